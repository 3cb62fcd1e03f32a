#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "startup/UpdateScriptFile.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <tuple>
#include <gtest/gtest.h>

// The sample company images, one a language: a consistent company, current
// with the update script that ships with them, its texts in its language.
namespace {
const QString Bin = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/';

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of one image, connected.
class ImageCopy {
public:
    explicit ImageCopy(const QString& image)
    {
        const QString copy = folder.filePath(QStringLiteral("PRUX.FDB"));
        if (!QFile::copy(Bin + image, copy))
            throw AppError(QStringLiteral("No image %1").arg(image));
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

    // The texts of one column, in key order.
    QStringList texts(const QString& sql)
    {
        DbQuery query(book, sql);
        QStringList found;
        for (query.open(); !query.eof(); query.next())
            found.append(query.value(0).toString());
        return found;
    }

    QTemporaryDir folder;
    DbConnection book;
};

bool hasArabicLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// The Arabic image, whose company name is in Arabic.
class SampleImageTest : public ::testing::Test {
protected:
    QVariant value(const QString& sql) { return image.value(sql); }

    ImageCopy image{QStringLiteral("ARABIC_DB.FDB")};
    DbConnection& book = image.book;
};
}

// Each language has its image: the same company, table by table the same
// rows, its names in its own language and no text left in both.
TEST(SampleImages, EachLanguageHasItsImageOfTheSameCompany)
{
    ImageCopy english(QStringLiteral("ENGLISH_DB.FDB"));
    ImageCopy arabic(QStringLiteral("ARABIC_DB.FDB"));
    for (const char* file : {"ENGLISH_DB.FBK", "ARABIC_DB.FBK"})
        EXPECT_FALSE(bytesOf(Bin + QString::fromLatin1(file)).isEmpty()) << file;
    const QStringList tables = english.texts(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"
                                                            " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"
                                                            " ORDER BY 1"));
    ASSERT_FALSE(tables.isEmpty());
    for (const QString& table : tables) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + quoteIdentifier(table);
        EXPECT_EQ(english.value(count).toInt(), arabic.value(count).toInt()) << table.toStdString();
    }
    // The names an accountant reads, row by row of the same keys.
    const char* const names[] = {
        "SELECT NAME FROM COMPANY",
        "SELECT NAME FROM BRANCHES ORDER BY BRANCH_ID",
        "SELECT NAME FROM STORES ORDER BY STORE_ID",
        "SELECT NAME FROM BANKS ORDER BY BANK_ID",
        "SELECT DESCRIPTION FROM FINANCIAL ORDER BY FINANCIAL_ID",
        "SELECT NAME FROM CUSTOMERS ORDER BY CUSTOMER_ID",
        "SELECT CITY FROM CUSTOMERS ORDER BY CUSTOMER_ID",
        "SELECT NAME FROM VENDORS ORDER BY VENDOR_ID",
        "SELECT NAME || ' ' || LAST_NAME FROM CONTACTS ORDER BY CONTACT_ID",
        "SELECT NATIONALITY FROM EMPLOYEES ORDER BY EMPLOYEE_ID",
        "SELECT DESCRIPTION FROM PARTS ORDER BY PART_ID",
        "SELECT DESCRIPTION FROM PART_UNITS ORDER BY CODE",
        "SELECT DESCRIPTION FROM CUSTOMER_TYPES ORDER BY CODE",
        "SELECT DESCRIPTION FROM CURRENCY ORDER BY CURRENCY_ID",
        // The card costs named after the currencies of the country list.
        "SELECT DESCRIPTION FROM COSTS WHERE COST_ID < 1001 ORDER BY COST_ID",
    };
    for (const char* sql : names) {
        const QStringList inEnglish = english.texts(QString::fromLatin1(sql));
        const QStringList inArabic = arabic.texts(QString::fromLatin1(sql));
        ASSERT_FALSE(inEnglish.isEmpty()) << sql;
        ASSERT_EQ(inEnglish.size(), inArabic.size()) << sql;
        for (qsizetype i = 0; i < inEnglish.size(); ++i) {
            EXPECT_FALSE(hasArabicLetter(inEnglish.at(i))) << sql << ": " << inEnglish.at(i).toStdString();
            EXPECT_TRUE(hasArabicLetter(inArabic.at(i))) << sql << ": " << inArabic.at(i).toStdString();
        }
    }
    // No text of either image keeps both halves.
    for (ImageCopy* image : {&english, &arabic}) {
        DbQuery columns(image->book, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME)"
                                                    " FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R"
                                                    " ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME JOIN RDB$FIELDS F"
                                                    " ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                                    " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"
                                                    " AND F.RDB$FIELD_TYPE IN (14, 37)"));
        QList<std::pair<QString, QString>> textColumns;
        for (columns.open(); !columns.eof(); columns.next())
            textColumns.append({columns.value(0).toString(), columns.value(1).toString()});
        for (const auto& [table, column] : textColumns)
            EXPECT_EQ(image->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE POSITION('|' IN %2) > 0")
                                       .arg(quoteIdentifier(table), quoteIdentifier(column)))
                          .toInt(),
                      0)
                << table.toStdString() << '.' << column.toStdString();
    }
}

TEST_F(SampleImageTest, IsCurrentWithTheShippedUpdateScript)
{
    const int last = GetScriptLastSectionNumber(ReadUpdateScriptFile(Bin + QStringLiteral("FireBirdChngs.Sql")));
    EXPECT_EQ(value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(), last);
    ImageCopy english(QStringLiteral("ENGLISH_DB.FDB"));
    EXPECT_EQ(english.value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(), last);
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

// The Arabic book reads Arabic: no text of any table holds an English word,
// but for what is no word of the company's language: mail addresses and
// codes holding figures anywhere, and the columns below.
TEST_F(SampleImageTest, HoldsNoEnglishWordButItsCodes)
{
    const QStringList codes{
        // The program's own names of tables, procedures and settings keys.
        QStringLiteral("KEYS.TABLE_NAME"), QStringLiteral("APPLIC_STORED_PROC.STORED_PROC_NAME"),
        QStringLiteral("PARTY_HISTORY_LOCKS.HISTORY_TABLE"), QStringLiteral("GLOBAL_CONFIG_DATA.DESCRIPTION"),
        QStringLiteral("SECOND_LANG_TBLS.TABLE_NAME"),
        // Logins, the book's folder, file name extensions, and the prefixes
        // of the branches' document references.
        QStringLiteral("EMPLOYEES.USER_ID"), QStringLiteral("COMPANY.BOOK_LOCATION"), QStringLiteral("COMPANY.HEADER_FILE_EXT"),
        QStringLiteral("COMPANY.FOOTER_FILE_EXT"), QStringLiteral("BRANCHES.HEADER_FILE_EXT"),
        QStringLiteral("BRANCHES.FOOTER_FILE_EXT"), QStringLiteral("EMP_EXP_DOCUMENTS.PHOTO_EXT"),
        QStringLiteral("BRANCHES.DEL_NOTE_PREFIX"), QStringLiteral("BRANCHES.INV_PREFIX"), QStringLiteral("BRANCHES.OFFER_PREFIX"),
        QStringLiteral("BRANCHES.PICKUP_PREFIX"), QStringLiteral("BRANCHES.PROJ_COMM_PREFIX"),
        QStringLiteral("BRANCHES.PUR_ORD_PREFIX"), QStringLiteral("BRANCHES.RFQ_PREFIX"),
        // The second language of the Arabic book is English.
        QStringLiteral("SECOND_LANG_TBLS.DESCRIPTION"),
        // Words the program stores and reads itself, and shows in the
        // interface language: a bank entry's "deposit", a pay head's
        // equation, a cheque's terms (shown nowhere).
        QStringLiteral("BANK_BOOK.CHECK_NO"), QStringLiteral("BANK_RECONCILE.CHECK_NO"),
        QStringLiteral("PA_EARNNING_CALCULATIONS.SOURCES_OPERATIONS"), QStringLiteral("CHECKS.TERMS")};
    static const QRegularExpression notWords(QStringLiteral("\\S+@\\S+|\\S*\\d\\S*")),
        word(QStringLiteral("\\b[A-Za-z]{3,}\\b"));
    DbQuery columns(book, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF"
                                         " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                                         " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                         " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"
                                         " AND F.RDB$FIELD_TYPE IN (14, 37) ORDER BY 1, 2"));
    QList<std::pair<QString, QString>> textColumns;
    for (columns.open(); !columns.eof(); columns.next())
        textColumns.append({columns.value(0).toString(), columns.value(1).toString()});
    ASSERT_GT(textColumns.size(), 100);
    for (const auto& [table, column] : textColumns) {
        if (codes.contains(table + u'.' + column))
            continue;
        for (const QString& text : image.texts(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 SIMILAR TO '%[A-Za-z]{3}%'")
                                                   .arg(quoteIdentifier(column), quoteIdentifier(table)))) {
            EXPECT_FALSE(QString(text).remove(notWords).contains(word))
                << table.toStdString() << '.' << column.toStdString() << ": " << text.toStdString();
        }
    }
}

// What an accountant finds to work with in each branch: customers and
// vendors with their contact persons, goods and services, a warehouse and a
// bank, and every lookup list filled.
TEST_F(SampleImageTest, HoldsPartiesPartsWarehousesAndBanksInBothBranches)
{
    const struct {
        const char* sql;
        int expected;
    } counts[] = {
        {"SELECT COUNT(*) FROM CUSTOMERS", 20},
        {"SELECT COUNT(DISTINCT BRANCH_ID) FROM CUSTOMERS", 2},
        {"SELECT COUNT(*) FROM VENDORS", 15},
        {"SELECT COUNT(*) FROM CUSTOMERS C WHERE NOT EXISTS (SELECT 1 FROM CONTACTS K WHERE K.CONTACT_TYPE = 1"
         " AND K.COMPANY_ID = C.CUSTOMER_ID)", 0},
        {"SELECT COUNT(*) FROM VENDORS V WHERE NOT EXISTS (SELECT 1 FROM CONTACTS K WHERE K.CONTACT_TYPE = 2"
         " AND K.COMPANY_ID = V.VENDOR_ID)", 0},
        {"SELECT COUNT(*) FROM PARTS WHERE PART_GROUP = 1 AND SOLD = 1 AND PURCHASED = 1", 45},
        {"SELECT COUNT(*) FROM PARTS WHERE PART_GROUP = 3", 5},
        {"SELECT COUNT(*) FROM PARTS P WHERE PART_GROUP = 1 AND NOT EXISTS (SELECT 1 FROM PART_VENDORS V"
         " WHERE V.PART_ID = P.PART_ID AND V.VENDOR_ID = P.BEST_VENDOR)", 0},
        {"SELECT COUNT(DISTINCT BRANCH_ID) FROM STORES", 2},
        {"SELECT COUNT(DISTINCT A.BRANCH_ID) FROM BANKS B JOIN ACCOUNTS A ON A.ACCOUNT_ID = B.GLACCOUNT_ID", 2},
        {"SELECT COUNT(*) FROM PARTS P WHERE NOT EXISTS (SELECT 1 FROM PART_UNITS U WHERE U.CODE = P.PART_UNIT)"
         " OR NOT EXISTS (SELECT 1 FROM PART_TYPES T WHERE T.CODE = P.PART_TYPE)", 0},
        {"SELECT COUNT(*) FROM CUSTOMERS C WHERE NOT EXISTS (SELECT 1 FROM CUSTOMER_TYPES T WHERE T.CODE = C.CUSTOMER_KIND)"
         " OR NOT EXISTS (SELECT 1 FROM CUSTOMER_FIELDS F WHERE F.CODE = C.CUSTOMER_FIELD)", 0},
        {"SELECT COUNT(*) FROM VENDORS V WHERE NOT EXISTS (SELECT 1 FROM VENDOR_TYPES T WHERE T.CODE = V.VENDOR_KIND)"
         " OR NOT EXISTS (SELECT 1 FROM VENDOR_FIELDS F WHERE F.CODE = V.VENDOR_FIELD)", 0},
    };
    for (const auto& c : counts)
        EXPECT_EQ(value(QString::fromLatin1(c.sql)).toInt(), c.expected) << c.sql;
}

// A table's counter is past its highest key, a record kind's link counter
// past its highest link entry; the other counters (document references of
// a month) number what is not kept as a key.
TEST_F(SampleImageTest, EveryKeyCounterIsPastTheHighestKey)
{
    DbQuery counters(book, QStringLiteral("SELECT TRIM(K.TABLE_NAME), K.NEW_KEY, IIF(EXISTS (SELECT 1 FROM RDB$RELATIONS R"
                                          " WHERE R.RDB$RELATION_NAME = K.TABLE_NAME), 1, 0) FROM KEYS K"
                                          " WHERE K.TABLE_NAME <> 'FIREBIRD'"));
    QList<std::tuple<QString, qint64, bool>> rows;
    for (counters.open(); !counters.eof(); counters.next())
        rows.append({counters.value(0).toString(), counters.value(1).toLongLong(), counters.value(2).toInt() == 1});
    ASSERT_FALSE(rows.isEmpty());
    const QString linkCounter = QStringLiteral("RELATED_KIND_");
    for (const auto& [name, next, table] : rows) {
        QString highest;
        if (table) {
            const QString key = DbMetadata::tableColumns(book, name).first().name;
            highest = QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoteIdentifier(key), quoteIdentifier(name));
        } else if (name.startsWith(linkCounter)) {
            highest = QStringLiteral("SELECT MAX(ENTRY_ID) FROM RECORDS_RELEATED_TO_ME WHERE RELEATED_TBL = %1")
                          .arg(name.mid(linkCounter.size()).toInt());
        } else {
            continue;
        }
        EXPECT_GT(next, value(highest).toLongLong()) << name.toStdString();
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
