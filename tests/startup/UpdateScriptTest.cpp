#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/UpdateScript.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
const QString BackupQuestion = QStringLiteral("Do you want to backup first?");

// Three sections: a table, a procedure body with its own terminator and a
// row written as it stands, and a column.
const char* const Script = R"(-- The update script of a test.
1:
CREATE TABLE BOOK_NOTES (ID INTEGER NOT NULL, NOTE VARCHAR(50));
2:
/* a procedure: its body holds ";" */
SET TERM ^ ;
CREATE PROCEDURE NOTE_COUNT RETURNS (N INTEGER) AS
BEGIN
  SELECT COUNT(*) FROM BOOK_NOTES INTO :N;
  SUSPEND;
END^
SET TERM ; ^
INSERT INTO BOOK_NOTES (ID, NOTE)
    VALUES (1, 'Mixed Case; kept');
3:
ALTER TABLE BOOK_NOTES ADD WRITTEN_ON DATE;
)";

class UpdateScriptTest : public ::testing::Test {
protected:
    void SetUp() override { conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 0)")); }

    DbConnection& conn() { return book.dm().sqlConn; }
    void writeScript(const QString& text) { putFile(DatabaseUpdateScriptFile(), text.toUtf8()); }
    QVariant value(const QString& sql) { return readValue(conn(), sql); }
    int applied() { return value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(); }
    bool hasTable(const char* name) { return DbMetadata::tables(conn()).contains(QString::fromLatin1(name)); }
    // What a run can change: the objects and the rows of the book.
    QString state()
    {
        return DbMetadata::tables(conn()).join(u',') + u'|' + DbMetadata::procedures(conn()).join(u',') + u'|'
            + QString::number(DbMetadata::tableColumns(conn(), QStringLiteral("BOOK_NOTES")).size()) + u'|'
            + value(QStringLiteral("SELECT LIST(NOTE) FROM BOOK_NOTES")).toString() + u'|'
            + QString::number(applied());
    }

    MisDmOnDatabase book;
};

const struct {
    const char* script;
    const char* error;
} BadScripts[] = {
    {"CREATE TABLE T (A INTEGER);\n1:\n", "before the first section header"},
    {"2:\nCREATE TABLE T (A INTEGER);\n1:\nCREATE TABLE U (A INTEGER);\n", "line 3: section 1 follows section 2"},
    {"1:\nCREATE TABLE T (A INTEGER)\n", "line 2: the statement does not end"},
    {"1:\nINSERT INTO T VALUES ('open;\n", "line 2: the string is not closed"},
};
}

TEST(UpdateScriptFile, SectionsKeepTheirStatementsAsWrittenAtTheirLines)
{
    const QList<UpdateScriptSection> sections =
        ParseUpdateScript(QChar(0xFEFF) + QString::fromUtf8(Script), QStringLiteral("FireBirdChngs.Sql"));
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(GetScriptLastSectionNumber(sections), 3);
    EXPECT_EQ(sections[1].line, 4);
    ASSERT_EQ(sections[1].statements.size(), 2);
    EXPECT_TRUE(sections[1].statements[0].text.contains(QStringLiteral("INTO :N;\n  SUSPEND;")));
    EXPECT_EQ(sections[1].statements[1].line, 13);
    EXPECT_TRUE(sections[1].statements[1].text.contains(QStringLiteral("'Mixed Case; kept'")));
    EXPECT_EQ(GetPendingScriptStatements(sections, 1).size(), 2);
    EXPECT_EQ(GetScriptLastSectionNumber(ParseUpdateScript(QStringLiteral("-- nothing yet\n"), {})), 0);
    for (const auto& bad : BadScripts) {
        const QString message = thrownMessage([&] { ParseUpdateScript(QString::fromUtf8(bad.script), QStringLiteral("S.Sql")); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(bad.error))) << bad.script << " gave: " << message.toStdString();
    }
}

TEST_F(UpdateScriptTest, NoScriptOrANewBookRunsNothing)
{
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    EXPECT_EQ(applied(), 0);
    // A book that never recorded a section is taken to be current.
    conn().execute(QStringLiteral("DELETE FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'"));
    writeScript(QString::fromUtf8(Script));
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    EXPECT_EQ(applied(), 3);
    EXPECT_FALSE(hasTable("BOOK_NOTES"));
}

TEST_F(UpdateScriptTest, AppliedTwiceChangesNothingTheSecondTime)
{
    writeScript(QString::fromUtf8(Script));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
    }
    EXPECT_EQ(applied(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT NOTE FROM BOOK_NOTES")).toString(), QStringLiteral("Mixed Case; kept"));
    EXPECT_EQ(value(QStringLiteral("SELECT N FROM NOTE_COUNT")).toInt(), 1);
    const QString after = state();

    ScopedDialogScript script; // no question: nothing is pending
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    script->verifyFinished();
    EXPECT_EQ(state(), after);
}

TEST_F(UpdateScriptTest, AScriptInterruptedInItsSecondSectionResumesThere)
{
    QString broken = QString::fromUtf8(Script);
    broken.replace(QStringLiteral("INSERT INTO BOOK_NOTES (ID, NOTE)"), QStringLiteral("INSERT INTO BOOK_NOTE (ID, NOTE)"));
    writeScript(broken);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        const QString message = thrownMessage([&] { RunDatabaseUpdateScript(book.dm()); });
        script->verifyFinished();
        EXPECT_TRUE(message.contains(QStringLiteral("FireBirdChngs.Sql, section 2, line 13"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("BOOK_NOTE"))) << message.toStdString();
    }
    // Section 1 stays applied and recorded; nothing of section 2 is left.
    EXPECT_EQ(applied(), 1);
    EXPECT_TRUE(hasTable("BOOK_NOTES"));
    EXPECT_FALSE(DbMetadata::procedures(conn()).contains(QStringLiteral("NOTE_COUNT")));
    EXPECT_TRUE(ApplicData::ErrorLogList().join(u'\n').contains(QStringLiteral("section 2")));

    // Mended, the next start goes on from section 2 (section 1 again would
    // fail: its table exists).
    writeScript(QString::fromUtf8(Script));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    script->verifyFinished();
    EXPECT_EQ(applied(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BOOK_NOTES")).toInt(), 1);
}

TEST_F(UpdateScriptTest, BackingUpFirstOrCancellingRunsNothingAndEndsTheStart)
{
    writeScript(QString::fromUtf8(Script));
    for (const DialogAnswer answer : {DialogAnswer::Cancel, DialogAnswer::Yes}) {
        book.dm().terminating = false;
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, answer},
                                   {DialogKind::Message, answer == DialogAnswer::Yes ? QStringLiteral("Backup your data")
                                                                                     : QStringLiteral("were not run")}});
        EXPECT_FALSE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
        EXPECT_TRUE(book.dm().terminating);
        EXPECT_EQ(applied(), 0);
        EXPECT_FALSE(hasTable("BOOK_NOTES"));
    }
    ResetApplicationTerminate();
}

TEST_F(UpdateScriptTest, NewTablesAndProceduresAreGrantedToTheEmployeesUsers)
{
    conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                  " VALUES (1, 'Clerk', 'clerk', 1, 1, 0)"));
    conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                  " VALUES (2, 'No login', '2', 4, 1, 0)"));
    writeScript(QString::fromUtf8(Script));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    script->verifyFinished();
    const auto privileges = [&](const char* user, const char* object) {
        return value(QStringLiteral("SELECT LIST(TRIM(RDB$PRIVILEGE), '') FROM RDB$USER_PRIVILEGES"
                                    " WHERE RDB$USER = '%1' AND RDB$RELATION_NAME = '%2'")
                         .arg(QString::fromLatin1(user), QString::fromLatin1(object)))
            .toString();
    };
    // Level 1 views only.
    EXPECT_EQ(privileges("CLERK", "BOOK_NOTES"), QStringLiteral("S"));
    EXPECT_EQ(privileges("CLERK", "NOTE_COUNT"), QStringLiteral("X"));
    EXPECT_TRUE(privileges("2", "BOOK_NOTES").isEmpty());
    EXPECT_TRUE(book.dm().TblNameList.contains(QStringLiteral("BOOK_NOTES")));
}

// ---- The shared options ----

TEST_F(UpdateScriptTest, OptionsOfALocalBookAreWrittenAndReadBack)
{
    conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('PersonalTimeSheet', 1, 0)"));
    book.dm().OpenBasicTbls();
    ConfigRec.Operating.WarnForTransEntryB4 = 12;
    ConfigRec.Operating.UserBranchAccountsOnly = false;
    ConfigRec.Operating.DateDispFormat = QStringLiteral("Y-M-D");
    ConfigRec.Initialize.SetupCompDemo = 3;
    book.dm().AddDbServerConfigString();

    const auto option = [&](const char* name) {
        return value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = '%1'").arg(QString::fromLatin1(name)));
    };
    EXPECT_EQ(option("WarnForTransEntryB4").toInt(), 12);
    EXPECT_EQ(option("UserBranchAccountsOnly").toInt(), 0);
    EXPECT_EQ(option("DateDispFormat").toInt(), -2);   // the first text of the book
    EXPECT_EQ(book.dm().GetGlobalStrConfig(-2), QStringLiteral("Y-M-D"));
    EXPECT_EQ(option("PersonalTimeSheet").toInt(), 1); // kept
    EXPECT_EQ(option("DoubleTimeForHolidaysWork").toInt(), 0);
    EXPECT_EQ(option("UpdatingXchngRate").toInt(), toDayNumber(QDate::currentDate()));
    EXPECT_EQ(option("SetupCompDemo").toInt(), 3);

    // Written again: the text changes in place; read back by a server
    // workstation into its settings.
    ConfigRec.Operating.DateDispFormat = QStringLiteral("D.M.Y");
    book.dm().AddDbServerConfigString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GLOBAL_CONFIG_STRINGS")).toInt(), 1);
    ConfigRec.Operating = {};
    ConfigRec.Initialize.SetupCompDemo = 0;
    book.dm().MoveConfigStringToRegistry();
    EXPECT_EQ(ConfigRec.Operating.WarnForTransEntryB4, 12);
    EXPECT_FALSE(ConfigRec.Operating.UserBranchAccountsOnly);
    EXPECT_EQ(ConfigRec.Operating.DateDispFormat, QStringLiteral("D.M.Y"));
    EXPECT_EQ(ConfigRec.Initialize.SetupCompDemo, 3);
}

TEST_F(UpdateScriptTest, NewTextsAreNumberedBelowTheTextsInUse)
{
    // An option may hold any number; the texts' own numbers decide.
    conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_STRINGS (CODE, DESCRIPTION) VALUES (-5, 'old')"));
    conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('Other', -40, 5)"));
    book.dm().OpenBasicTbls();
    EXPECT_EQ(book.dm().AddDetailConfigString(QStringLiteral("new")), -6);
    EXPECT_FALSE(book.dm().ModifyGlobalStrConfig(-99, QStringLiteral("none")));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(CODE) FROM GLOBAL_CONFIG_STRINGS")).toString().split(u',').size(), 2);
}
