#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "startup/UpdateScriptFile.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The sample company images: one file for both languages, a consistent
// company, current with the update script that ships with them.
namespace {
const QString Bin = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/';

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SampleImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString copy = folder.filePath(QStringLiteral("PRUX.FDB"));
        ASSERT_TRUE(QFile::copy(Bin + QStringLiteral("ARABIC_DB.FDB"), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        book.setLogin(DbLogin{copy, QStringLiteral("SYSDBA"), {}, {}});
        book.connect();
    }

    QVariant value(const QString& sql)
    {
        DbQuery query(book, sql);
        query.open();
        return query.eof() ? QVariant() : query.value(0);
    }

    QTemporaryDir folder;
    DbConnection book;
};
}

TEST_F(SampleImageTest, EnglishAndArabicImagesAreOneFile)
{
    const QByteArray arabic = bytesOf(Bin + QStringLiteral("ARABIC_DB.FDB"));
    ASSERT_FALSE(arabic.isEmpty());
    EXPECT_EQ(arabic, bytesOf(Bin + QStringLiteral("ENGLISH_DB.FDB")));
    EXPECT_EQ(bytesOf(Bin + QStringLiteral("ARABIC_DB.FBK")), bytesOf(Bin + QStringLiteral("ENGLISH_DB.FBK")));
}

TEST_F(SampleImageTest, IsCurrentWithTheShippedUpdateScript)
{
    const int last = GetScriptLastSectionNumber(ReadUpdateScriptFile(Bin + QStringLiteral("FireBirdChngs.Sql")));
    EXPECT_EQ(value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(), last);
    EXPECT_FALSE(QFile(Bin + QStringLiteral("FireBirdChngs.Sql")).permissions() & QFile::WriteOwner);
}

TEST_F(SampleImageTest, HoldsOneConsistentCompany)
{
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = 0")).toInt(), 1);
    // Every employee, department and division of a branch that exists; the
    // date pattern of the options is there; no login has a password.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES E WHERE NOT EXISTS"
                                   " (SELECT 1 FROM BRANCHES B WHERE B.BRANCH_ID = E.BRANCH_ID)")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_DEPARTMENTS D WHERE NOT EXISTS"
                                   " (SELECT 1 FROM DEPARTMENTS K WHERE K.DEPARTMENT_ID = D.CLASS)")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GLOBAL_CONFIG_DATA C JOIN GLOBAL_CONFIG_STRINGS S"
                                   " ON S.CODE = C.STATUS WHERE C.DESCRIPTION = 'DateDispFormat'")).toInt(), 1);
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE USER_ID <> CAST(EMPLOYEE_ID AS VARCHAR(10))")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE PASWRD IS NOT NULL")).toInt(), 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT NAME FROM COMPANY")).toString().contains(QStringLiteral("الشركة")));
}

TEST_F(SampleImageTest, EveryKeyCounterIsPastTheHighestKey)
{
    DbQuery counters(book, QStringLiteral("SELECT TABLE_NAME, NEW_KEY FROM KEYS WHERE TABLE_NAME <> 'FIREBIRD'"));
    QList<std::pair<QString, qint64>> rows;
    for (counters.open(); !counters.eof(); counters.next())
        rows.append({counters.value(0).toString().trimmed(), counters.value(1).toLongLong()});
    ASSERT_FALSE(rows.isEmpty());
    for (const auto& [table, next] : rows) {
        const QString key = DbMetadata::tableColumns(book, table).first().name;
        const qint64 highest = value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoteIdentifier(key), quoteIdentifier(table)))
                                   .toLongLong();
        EXPECT_GT(next, highest) << table.toStdString();
    }
}

// The procedures that postings call are listed with the applications whose
// users post, and every procedure an application lists exists.
TEST_F(SampleImageTest, ThePostingProceduresBelongToThePostingApplications)
{
    const struct {
        const char* procedure;
        const char* applications;
    } procedures[] = {{"MARK_SALE_ORDER_INVOICED", "3,6"}, {"MARK_PROJECT_INVOICED", "3,9"}, {"MARK_PURCHASE_ORDER_INVOICED", "2,5"}};
    for (const auto& p : procedures) {
        DbQuery query(book, QStringLiteral("SELECT APPLICATION_ID FROM APPLIC_STORED_PROC WHERE STORED_PROC_NAME = :P"
                                           " ORDER BY APPLICATION_ID"));
        query.setParam(QStringLiteral("P"), QString::fromLatin1(p.procedure));
        QStringList applications;
        for (query.open(); !query.eof(); query.next())
            applications.append(query.value(0).toString());
        EXPECT_EQ(applications.join(u','), QString::fromLatin1(p.applications)) << p.procedure;
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM APPLIC_STORED_PROC A WHERE NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES P"
                                   " WHERE P.RDB$PROCEDURE_NAME = A.STORED_PROC_NAME)")).toInt(), 0);
}
