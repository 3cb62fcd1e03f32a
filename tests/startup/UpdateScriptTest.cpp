/*
 * Checks how numbered update sections bring a book's database up to date, first on small scripts
 * written in the tests and then on the script that comes with the build. A run compares the
 * section number in the KEYS row FIREBIRD with the script's sections, asks about a backup, applies
 * the sections above that number and records how far it came. The fixture tests start from a
 * current schema stamped 0, while the tests of older books build an earlier schema from the
 * numbered schema scripts, stamp it and fill it before the run. The dialogs a run may show are
 * scripted beforehand, so the scripted answers must be in place before the runner is called.
 * Further tests cover the options and texts a book shares with its workstations, which pass
 * between ConfigRec, the settings and the two GLOBAL_CONFIG tables.
 */
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/SqlScript.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/UpdateScript.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
// The scripted dialogs expect this wording, so it has to agree with the question the runner puts
// before it applies pending sections.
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

// Gtest constructs the fixture anew for every TEST_F, so the tables, rows and stamp one test
// leaves in its book do not reach the next.
class UpdateScriptTest : public ::testing::Test {
protected:
    // Stamp 0 makes sections 1 to 3 of Script pending. The row itself matters too: a book without
    // it is taken as current, and its sections would be recorded without being run.
    void SetUp() override { conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 0)")); }

    // The reference points into book, so it is valid only as long as the fixture lives.
    DbConnection& conn() { return book.dm().sqlConn; }
    // Writes to the path the runner reads from, replacing the script of an earlier call; the
    // mended script of the interrupted run relies on that.
    void writeScript(const QString& text) { putFile(DatabaseUpdateScriptFile(), text.toUtf8()); }
    QVariant value(const QString& sql) { return readValue(conn(), sql); }
    // A null value also turns into 0 here, so a result of 0 alone does not tell a missing FIREBIRD
    // row from one that holds 0.
    int applied() { return value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(); }
    // The name has to be given in upper case, as the engine stores unquoted identifiers that way
    // and the list is searched for the exact text.
    bool hasTable(const char* name) { return DbMetadata::tables(conn()).contains(QString::fromLatin1(name)); }
    // What a run can change: the objects and the rows of the book.
    QString state()
    {
        // Reads BOOK_NOTES itself, so it can be called only once section 1 has been applied. After
        // a full run of Script the last three parts are 3 columns (ID, NOTE, WRITTEN_ON), the one
        // note and the stamp 3.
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

// Needs no database: the parser works on text alone, which is why this is a plain TEST and not one
// on the fixture.
TEST(UpdateScriptFile, SectionsKeepTheirStatementsAsWrittenAtTheirLines)
{
    // The byte order mark put in front must not hide the comment on the first line or shift the
    // line numbers checked below.
    const QList<UpdateScriptSection> sections =
        ParseUpdateScript(QChar(0xFEFF) + QString::fromUtf8(Script), QStringLiteral("FireBirdChngs.Sql"));
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(GetScriptLastSectionNumber(sections), 3);
    EXPECT_EQ(sections[1].line, 4);
    // The procedure and the INSERT. The two SET TERM lines only switch the terminator and do not
    // count as statements.
    ASSERT_EQ(sections[1].statements.size(), 2);
    // Semicolons inside the body survive because the terminator is ^ at that point, and the line
    // break and indentation are kept as written.
    EXPECT_TRUE(sections[1].statements[0].text.contains(QStringLiteral("INTO :N;\n  SUSPEND;")));
    EXPECT_EQ(sections[1].statements[1].line, 13);
    // The semicolon within the quotes must not split the INSERT, nor may its letters change case.
    EXPECT_TRUE(sections[1].statements[1].text.contains(QStringLiteral("'Mixed Case; kept'")));
    // Sections 2 and 3 lie above 1. They hold three statements between them (2 + 1), so the
    // expected 2 agrees with the number of sections and not of statements.
    EXPECT_EQ(GetPendingScriptStatements(sections, 1).size(), 2);
    // A script with comments alone has no section, and its last number is then 0, the same as the
    // stamp of a book to which nothing was applied.
    EXPECT_EQ(GetScriptLastSectionNumber(ParseUpdateScript(QStringLiteral("-- nothing yet\n"), {})), 0);
    for (const auto& bad : BadScripts) {
        // The message is caught as text so that its wording and line number can be compared; the
        // file name passed in plays no part in the comparison.
        const QString message = thrownMessage([&] { ParseUpdateScript(QString::fromUtf8(bad.script), QStringLiteral("S.Sql")); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(bad.error))) << bad.script << " gave: " << message.toStdString();
    }
}

TEST_F(UpdateScriptTest, NoScriptOrANewBookRunsNothing)
{
    // This test has written no script yet. Having nothing to run counts as success, so the start
    // may go on, and the stamp stays as it was.
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    EXPECT_EQ(applied(), 0);
    // A book that never recorded a section is taken to be current.
    conn().execute(QStringLiteral("DELETE FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'"));
    writeScript(QString::fromUtf8(Script));
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    // Without a FIREBIRD row the book gets the script's last number, 3, as its stamp. The missing
    // table below shows that the sections were only recorded, and no dialog is scripted because
    // none is expected.
    EXPECT_EQ(applied(), 3);
    EXPECT_FALSE(hasTable("BOOK_NOTES"));
}

TEST_F(UpdateScriptTest, AppliedTwiceChangesNothingTheSecondTime)
{
    writeScript(QString::fromUtf8(Script));
    {
        // The answer No means going on without a backup. The block ends this dialog script before
        // the next one is set up for the second run.
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        // Confirms that the question was really asked; without this a run that skipped the dialog
        // would go unnoticed.
        script->verifyFinished();
    }
    EXPECT_EQ(applied(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT NOTE FROM BOOK_NOTES")).toString(), QStringLiteral("Mixed Case; kept"));
    // Selecting from the procedure works because its body ends in SUSPEND, which hands out the
    // row. The 1 counts the INSERT of the same section, so both statements took effect.
    EXPECT_EQ(value(QStringLiteral("SELECT N FROM NOTE_COUNT")).toInt(), 1);
    // Taken after the first run and compared after the second; a repeated INSERT or a changed
    // stamp would show in this text.
    const QString after = state();

    ScopedDialogScript script; // no question: nothing is pending
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    script->verifyFinished();
    EXPECT_EQ(state(), after);
}

TEST_F(UpdateScriptTest, AScriptInterruptedInItsSecondSectionResumesThere)
{
    QString broken = QString::fromUtf8(Script);
    // Misspells the table in the INSERT only, so section 1 and the CREATE PROCEDURE ahead of it
    // still succeed. QString::replace leaves the text alone when it finds no match, so the
    // searched words must follow the INSERT line of Script.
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
    // The procedure was created by a statement that succeeded, yet it is gone: the statements of a
    // section are undone together, which lets the section be run again from its beginning.
    EXPECT_FALSE(DbMetadata::procedures(conn()).contains(QStringLiteral("NOTE_COUNT")));
    // Besides being thrown, the failure is found in the application's error log.
    EXPECT_TRUE(ApplicData::ErrorLogList().join(u'\n').contains(QStringLiteral("section 2")));

    // Mended, the next start goes on from section 2 (section 1 again would
    // fail: its table exists).
    writeScript(QString::fromUtf8(Script));
    // The question comes again because sections 2 and 3 are still pending.
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    script->verifyFinished();
    EXPECT_EQ(applied(), 3);
    // Exactly one row: the INSERT of section 2 took effect once over both starts.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BOOK_NOTES")).toInt(), 1);
}

TEST_F(UpdateScriptTest, BackingUpFirstOrCancellingRunsNothingAndEndsTheStart)
{
    writeScript(QString::fromUtf8(Script));
    // Both answers refuse the run. Yes does so because the user is sent off to make the backup
    // first and the sections wait for a later start.
    for (const DialogAnswer answer : {DialogAnswer::Cancel, DialogAnswer::Yes}) {
        // The round before leaves this flag true, so without clearing it the check below would
        // pass in the second round whatever the run did.
        book.dm().terminating = false;
        // Two dialogs are expected in this order: the question, then a message whose wording
        // depends on the answer.
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, answer},
                                   {DialogKind::Message, answer == DialogAnswer::Yes ? QStringLiteral("Backup your data")
                                                                                     : QStringLiteral("were not run")}});
        EXPECT_FALSE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
        EXPECT_TRUE(book.dm().terminating);
        // The stamp is still 0, so the next start finds the same sections pending and asks again.
        EXPECT_EQ(applied(), 0);
        EXPECT_FALSE(hasTable("BOOK_NOTES"));
    }
    // The book with its terminating flag goes away with the fixture. The application's own
    // terminate state lies outside it and is reset for the tests that follow.
    ResetApplicationTerminate();
}

TEST_F(UpdateScriptTest, NewTablesAndProceduresAreGrantedToTheEmployeesUsers)
{
    // The user id is written in lower case here, while the privileges below are looked up under
    // CLERK, the form in which the engine keeps the unquoted name.
    conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                  " VALUES (1, 'Clerk', 'clerk', 1, 1, 0)"));
    // Level 4 would give this employee more than the clerk, but the user id is merely the
    // employee's own number, which stands for having no login. The run must therefore grant him
    // nothing.
    conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                  " VALUES (2, 'No login', '2', 4, 1, 0)"));
    writeScript(QString::fromUtf8(Script));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
    script->verifyFinished();
    // Joins the one-letter codes of the privileges without a separator. In the engine's catalogue
    // S stands for SELECT and X for EXECUTE, and RDB$RELATION_NAME also holds the names of
    // procedures.
    const auto privileges = [&](const char* user, const char* object) {
        return value(QStringLiteral("SELECT LIST(TRIM(RDB$PRIVILEGE), '') FROM RDB$USER_PRIVILEGES"
                                    " WHERE RDB$USER = '%1' AND RDB$RELATION_NAME = '%2'")
                         .arg(QString::fromLatin1(user), QString::fromLatin1(object)))
            .toString();
    };
    // Level 1 views only.
    EXPECT_EQ(privileges("CLERK", "BOOK_NOTES"), QStringLiteral("S"));
    // A procedure has no view right, so even the lowest level gets EXECUTE on it.
    EXPECT_EQ(privileges("CLERK", "NOTE_COUNT"), QStringLiteral("X"));
    EXPECT_TRUE(privileges("2", "BOOK_NOTES").isEmpty());
    // The data module's own list of table names has to take in what the script created; the grants
    // alone would not show that.
    EXPECT_TRUE(book.dm().TblNameList.contains(QStringLiteral("BOOK_NOTES")));
}

// ---- The shared options ----

TEST_F(UpdateScriptTest, OptionsOfALocalBookAreWrittenAndReadBack)
{
    // A row that stands in the book before the options are written, to show that writing them
    // leaves it alone.
    conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('PersonalTimeSheet', 1, 0)"));
    // Opened after the INSERT, so that the tables read here already contain that row.
    book.dm().OpenBasicTbls();
    ConfigRec.Operating.WarnForTransEntryB4 = 12;
    ConfigRec.Operating.UserBranchAccountsOnly = false;
    ConfigRec.Operating.DateDispFormat = QStringLiteral("Y-M-D");
    ConfigRec.Initialize.SetupCompDemo = 3;
    // Carries the values set in ConfigRec above into the book's option rows.
    book.dm().AddDbServerConfigString();

    // Asks the database and not the open datasets, so a change that was never posted to the book
    // would not be found.
    const auto option = [&](const char* name) {
        return value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = '%1'").arg(QString::fromLatin1(name)));
    };
    EXPECT_EQ(option("WarnForTransEntryB4").toInt(), 12);
    EXPECT_EQ(option("UserBranchAccountsOnly").toInt(), 0);
    // STATUS is a number, so an option that is a text holds the code of a row in
    // GLOBAL_CONFIG_STRINGS. These codes are negative and start at -2 in a book without texts.
    EXPECT_EQ(option("DateDispFormat").toInt(), -2);   // the first text of the book
    EXPECT_EQ(book.dm().GetGlobalStrConfig(-2), QStringLiteral("Y-M-D"));
    EXPECT_EQ(option("PersonalTimeSheet").toInt(), 1); // kept
    EXPECT_EQ(option("DoubleTimeForHolidaysWork").toInt(), 0);
    // Holds today's date as a day number, since STATUS takes no date.
    EXPECT_EQ(option("UpdatingXchngRate").toInt(), toDayNumber(QDate::currentDate()));
    EXPECT_EQ(option("SetupCompDemo").toInt(), 3);

    // Written again: the text changes in place; read back by a server
    // workstation into its settings.
    ConfigRec.Operating.DateDispFormat = QStringLiteral("D.M.Y");
    book.dm().AddDbServerConfigString();
    // The option keeps its code and the row behind it gets the new text; adding a text at every
    // save would give 2 here.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GLOBAL_CONFIG_STRINGS")).toInt(), 1);
    // Emptied on purpose: whatever is found in ConfigRec after the next call can only have come
    // from the book.
    ConfigRec.Operating = {};
    ConfigRec.Initialize.SetupCompDemo = 0;
    // The opposite direction of AddDbServerConfigString: option numbers go back into ConfigRec,
    // and for a text the code is followed to its row.
    book.dm().MoveConfigStringToRegistry();
    EXPECT_EQ(ConfigRec.Operating.WarnForTransEntryB4, 12);
    EXPECT_FALSE(ConfigRec.Operating.UserBranchAccountsOnly);
    EXPECT_EQ(ConfigRec.Operating.DateDispFormat, QStringLiteral("D.M.Y"));
    EXPECT_EQ(ConfigRec.Initialize.SetupCompDemo, 3);
}

// A local book's payroll mark: a book whose payroll was set up marks the
// workstation; this workstation's own mark (its settings) goes into a book
// without one; a mark an earlier book gave in this run does not.
TEST_F(UpdateScriptTest, APayrollSetUpInTheBookMarksTheWorkstation)
{
    book.dm().OpenBasicTbls();
    // The result is 1 when the book or the settings hold 1, and 0 otherwise. Neither source can
    // clear the other's mark: the book's "0" with a setting of 1 gives 1, and so does the book's
    // "1" with a setting of 0.
    const struct {
        const char* book; // null: no row
        int settings;
        int marked;
    } cases[] = {{nullptr, 0, 0}, {"0", 0, 0}, {"1", 0, 1}, {"0", 1, 1}, {nullptr, 1, 1}};
    for (const auto& c : cases) {
        // Takes away the row the previous case left or wrote, so that a null in the book column
        // really means no row.
        conn().execute(QStringLiteral("DELETE FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'InitialPayroll'"));
        if (c.book)
            conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('InitialPayroll', %1, 1)")
                               .arg(QString::fromLatin1(c.book)));
        // The rows were changed by SQL behind the open dataset, which would otherwise still show
        // those of the previous case.
        book.dm().cdsGlobalConfigData->refresh();
        ApplicData::SettingsStore().writeInteger(QStringLiteral("INITIALIZE"), QStringLiteral("InitialPayroll"), c.settings);
        // Set to 1 in every round. The first two cases expect 0, so they fail if this leftover
        // value is taken for the workstation's own mark.
        ConfigRec.Initialize.InitialPayroll = 1; // what a book opened before gave
        book.dm().AddDbServerConfigString();
        // Names the case in a failure message, for example "none/1" for no row in the book and a
        // setting of 1.
        const QString trace = QStringLiteral("%1/%2").arg(QString::fromLatin1(c.book ? c.book : "none")).arg(c.settings);
        EXPECT_EQ(ConfigRec.Initialize.InitialPayroll, c.marked) << trace.toStdString();
        // The book must agree with ConfigRec. For the first case a missing row and a row with 0
        // both pass, as either reads as 0.
        EXPECT_EQ(value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'InitialPayroll'")).toInt(), c.marked)
            << trace.toStdString();
    }
    // The settings and ConfigRec are not part of the fixture's book, so the mark has to be taken
    // out of both by hand.
    ApplicData::SettingsStore().deleteKey(QStringLiteral("INITIALIZE"), QStringLiteral("InitialPayroll"));
    ConfigRec.Initialize.InitialPayroll = 0;
}

TEST_F(UpdateScriptTest, NewTextsAreNumberedBelowTheTextsInUse)
{
    // An option may hold any number; the texts' own numbers decide.
    conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_STRINGS (CODE, DESCRIPTION) VALUES (-5, 'old')"));
    // Its -40 looks like a text code but is an ordinary option value. Counting it as a code in use
    // would make the next number -41.
    conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('Other', -40, 5)"));
    book.dm().OpenBasicTbls();
    // One below the lowest code in GLOBAL_CONFIG_STRINGS: -5 is there, so the new text becomes -6.
    EXPECT_EQ(book.dm().AddDetailConfigString(QStringLiteral("new")), -6);
    // Changing a text that does not exist is refused and must not add it; the count below, 2,
    // covers -5 and -6 only.
    EXPECT_FALSE(book.dm().ModifyGlobalStrConfig(-99, QStringLiteral("none")));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(CODE) FROM GLOBAL_CONFIG_STRINGS")).toString().split(u',').size(), 2);
}

// ---- Books made before later schema scripts ----

namespace {
// The rows of a catalogue query, each one line of its values.
QStringList catalogueRows(DbConnection& connection, const QString& sql)
{
    // Reads the columns by position, so it serves queries of any shape. Catalogue names can come
    // back padded with blanks, hence the trimming; a null value becomes an empty part, which keeps
    // the number of separators in the line constant.
    DbQuery query(connection, sql);
    QStringList rows;
    for (query.open(); !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.columns().size(); ++i)
            values.append(query.value(i).toString().trimmed());
        rows.append(values.join(u'|'));
    }
    return rows;
}

// What a book's catalogue holds of its own objects, one line an item:
// tables and views, columns with their types, nullability and defaults,
// indexes with their columns, procedures with their parameters and bodies,
// triggers, exceptions, generators and the grants. The names the engine
// makes up (RDB$...) are left out where the object's content says it all.
QStringList catalogue(DbConnection& connection)
{
    // The type description shared by the column and the parameter query, put in at their %1. It
    // relies on both giving RDB$FIELDS the alias F.
    const QString type = QStringLiteral(
        "F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION,"
        " F.RDB$CHARACTER_LENGTH, F.RDB$CHARACTER_SET_ID");
    // The leading word tells the kinds of lines apart once they are mixed in one list. System
    // objects are left out by their flag, where null counts as 0. A column's position is not part
    // of its line, so a column that an update adds at the end equals one the schema scripts
    // declare earlier. The index query orders its segments before joining them, because the order
    // of the columns is part of what an index is.
    const QString queries[] = {
        QStringLiteral("SELECT 'relation', RDB$RELATION_NAME, RDB$RELATION_TYPE, CAST(RDB$VIEW_SOURCE AS VARCHAR(8000))"
                       " FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT 'column', RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, %1,"
                       " COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),"
                       " CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(1000)),"
                       " CAST(F.RDB$COMPUTED_SOURCE AS VARCHAR(8000)),"
                       " IIF(RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', RF.RDB$FIELD_SOURCE)"
                       " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                       " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                       " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0")
            .arg(type),
        QStringLiteral("SELECT 'index', I.RDB$RELATION_NAME,"
                       " IIF(I.RDB$INDEX_NAME STARTING WITH 'RDB$', '', I.RDB$INDEX_NAME),"
                       " I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, I.RDB$INDEX_INACTIVE, I.RDB$FOREIGN_KEY,"
                       " (SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM"
                       "  (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                       "   ORDER BY RDB$FIELD_POSITION) S)"
                       " FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT 'procedure', RDB$PROCEDURE_NAME, RDB$PROCEDURE_TYPE,"
                       " CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(8000))"
                       " FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT 'parameter', P.RDB$PROCEDURE_NAME, P.RDB$PARAMETER_NAME, P.RDB$PARAMETER_TYPE,"
                       " P.RDB$PARAMETER_NUMBER, %1, COALESCE(P.RDB$NULL_FLAG, 0)"
                       " FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE"
                       " WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0")
            .arg(type),
        QStringLiteral("SELECT 'trigger', RDB$RELATION_NAME,"
                       " IIF(RDB$TRIGGER_NAME STARTING WITH 'CHECK_', '', RDB$TRIGGER_NAME),"
                       " RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE,"
                       " CAST(RDB$TRIGGER_SOURCE AS VARCHAR(8000))"
                       " FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT 'exception', RDB$EXCEPTION_NAME, RDB$MESSAGE FROM RDB$EXCEPTIONS"
                       " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT 'generator', RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
        QStringLiteral("SELECT 'grant', RDB$USER, RDB$USER_TYPE, RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$RELATION_NAME,"
                       " RDB$FIELD_NAME, RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES"
                       " WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND RDB$RELATION_NAME NOT STARTING WITH 'MON$'"
                       "   AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$'"),
    };
    // All kinds of items end up in this one list.
    QStringList items;
    for (const QString& sql : queries)
        items += catalogueRows(connection, sql);
    // The queries have no ORDER BY for their rows, so sorting gives two books with the same
    // objects the same list.
    items.sort();
    return items;
}

// Runs the schema scripts whose number is below `before` and the scripts
// named in `plus` ("120 130"), in the order of their numbers.
void buildFromSchemaScripts(DbConnection& connection, int before, const QString& plus)
{
    // With before 107 and "120 130", for example, the scripts up to 106 run and then 120 and 130.
    // An empty text gives an empty list, and then the limit alone decides.
    const QStringList more = plus.split(u' ', Qt::SkipEmptyParts);
    // Sorting by name is a sorting of text, so it follows the numbers only while they have the
    // same count of digits: "99" would come after "100".
    const QDir folder(TestEnvironment::buildPath(ORBLEK_SCHEMA_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        // The part before the first underscore. A name that does not begin with a number turns
        // into 0 and so counts as below any positive limit.
        const QString number = name.section(u'_', 0, 0);
        if (number.toInt() >= before && !more.contains(number))
            continue;
        // One transaction a script: the scripts hold no rows, and the engine
        // takes a script's definitions in one transaction as it takes them
        // one by one, only faster.
        QFile file(folder.filePath(name));
        // A fatal assertion only leaves this function, and gtest allows it here because the
        // function returns void. The caller goes on, with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The 1 names the transaction and has to be the same here, in executeDirect and in commit.
        // Committing after each script makes its tables visible to the scripts that build on them.
        connection.startTransaction(1);
        for (const SqlStatement& statement : SqlScript::split(QString::fromUtf8(file.readAll())))
            connection.executeDirect(statement.text, 1);
        connection.commit(1);
    }
}

// A list's lines that the other list lacks, for a failure message.
QString missingFrom(const QStringList& list, const QStringList& other)
{
    // An empty result means that the first list is contained in the second. Repeated lines are not
    // counted, so two lists match as sets when both directions come back empty.
    QStringList missing;
    for (const QString& line : list) {
        if (!other.contains(line))
            missing.append(line);
    }
    return missing.join(u'\n');
}

// Books as the program made them while the schema grew: the schema scripts
// of their day, the update section they were stamped with, an object they
// lack and one they hold (the second holds some of what the sections make).
const struct {
    // Appears in the trace of a failure and tells which book it concerns.
    const char* book;
    int before;         // the schema scripts below this number
    const char* plus;   // and these
    // The stamp must fit the schema scripts chosen above: a lower one would run sections whose
    // objects already exist, a higher one would skip sections the book needs.
    int stamped;
    // The bar at the end belongs to the prefix: it closes the name, so that a longer name
    // beginning alike does not match.
    const char* lacks;  // catalogue lines starting so
    const char* holds;
} OlderBooks[] = {
    {"before the party ledgers", 102, "", 0, "relation|CUST_TRANS_HISTORY|", "relation|CUST_INVOICES|"},
    {"with the invoice postings and the labour tables, before the receipts", 107, "120", 10180,
     "procedure|INCREASE_PART_STOCK|", "relation|PA_WORKED_DAY_HOURS|"},
};

// Compares only the beginning of a line, so the type and source that follow the name need not be
// spelled out in the table above.
bool holds(const QStringList& catalogue, const char* start)
{
    return std::any_of(catalogue.begin(), catalogue.end(),
                       [&](const QString& line) { return line.startsWith(QString::fromLatin1(start)); });
}
}

TEST(UpdateScriptOfOlderBooks, BringsEachToWhatTheSchemaScriptsBuild)
{
    // Built straight from the current schema, this is the measure for every older book.
    TestDatabase fresh(TestDatabase::Where::Embedded, TestDatabase::Content::Schema);
    const QStringList current = catalogue(fresh.connection());
    for (const auto& older : OlderBooks) {
        SCOPED_TRACE(older.book);
        // The function given here prepares the database for the data module: first the old schema,
        // then the stamp, since KEYS must exist before a row can go in.
        MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
            buildFromSchemaScripts(connection, older.before, QString::fromLatin1(older.plus));
            connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', :STAMPED)"),
                               {{QStringLiteral("STAMPED"), older.stamped}});
        });
        const QStringList before = catalogue(book.dm().sqlConn);
        // The two checks make sure the book really is as old as described. If it already had
        // everything, the comparison after the update would prove nothing.
        ASSERT_FALSE(holds(before, older.lacks));
        ASSERT_TRUE(holds(before, older.holds));
        // QFile::copy does not overwrite, so a script left at the target has to go first or the
        // copy would fail.
        QFile::remove(DatabaseUpdateScriptFile());
        ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"),
                                DatabaseUpdateScriptFile()));
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();

        const QStringList updated = catalogue(book.dm().sqlConn);
        // Compared in both directions: the first finds what the sections forgot to make, the
        // second what they made differently or failed to drop. A changed column shows up in both,
        // once in its old and once in its new form.
        EXPECT_EQ(missingFrom(current, updated), QString()) << "lacking after the update";
        EXPECT_EQ(missingFrom(updated, current), QString()) << "left over after the update";
        // The stamp must be the last section of the very script that was run, so the test needs no
        // change when sections are added.
        EXPECT_EQ(readValue(book.dm().sqlConn, QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(),
                  GetScriptLastSectionNumber(ReadUpdateScriptFile(DatabaseUpdateScriptFile())));
    }
}

// A book of the day before the ledger's own rules, whose clerk and manager
// held every privilege on the balance rows and the error log: after the
// update both update only the budgets of a balance row, and only the
// manager changes or deletes error log rows.
TEST(UpdateScriptOfOlderBooks, TheLedgerRulesNarrowWhatUsersChange)
{
    // The scripts below 160 and the stamp 10900 belong together as the state of that day. GRANT
    // ALL on a table gives five privileges: SELECT, INSERT, UPDATE, DELETE and REFERENCES.
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 160, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 10900)"));
        connection.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                          " VALUES (1, 'Clerk', 'CLERK', 2, 1, 0)"));
        connection.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED)"
                                          " VALUES (2, 'Manager', 'BOSS', 4, 1, 0)"));
        for (const char* user : {"CLERK", "BOSS"})
            for (const char* table : {"GL_ACC_BALANCES", "ERROR_LOG"})
                connection.executeDirect(QStringLiteral("GRANT ALL ON %1 TO %2").arg(QString::fromLatin1(table), QString::fromLatin1(user)));
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
    }
    // The table's privileges, then the columns updated.
    const auto privileges = [&](const char* user, const char* table) {
        // A row without a field name is a privilege on the whole table and adds its letter; a row
        // with one is a privilege on a single column and adds that column.
        DbQuery rows(book.dm().sqlConn, QStringLiteral("SELECT TRIM(RDB$PRIVILEGE), TRIM(RDB$FIELD_NAME) FROM RDB$USER_PRIVILEGES"
                                                       " WHERE RDB$USER = :U AND RDB$RELATION_NAME = :T"));
        rows.setParams({{QStringLiteral("U"), QString::fromLatin1(user)}, {QStringLiteral("T"), QString::fromLatin1(table)}});
        QString whole;
        QStringList columns;
        for (rows.open(); !rows.eof(); rows.next())
            rows.value(1).isNull() ? void(whole += rows.value(0).toString()) : columns.append(rows.value(1).toString());
        // The catalogue promises no order of rows, so letters and columns are sorted to make the
        // result comparable, as in "DIRS" followed by the columns.
        std::sort(whole.begin(), whole.end());
        columns.sort();
        // A table without column privileges would end in a blank, which the trimming removes;
        // hence the plain "IRS" expected for the error log.
        return (whole + u' ' + columns.join(u',')).trimmed();
    };
    QStringList budgets;
    for (int n = 1; n <= 13; ++n)
        budgets << QStringLiteral("PERIOD%1_BUDGET").arg(n);
    // Sorted as text like the columns above, which puts PERIOD10_BUDGET to PERIOD13_BUDGET ahead
    // of PERIOD1_BUDGET, because a digit comes before the underscore. Comparing in the order of
    // the loop would fail.
    budgets.sort();
    // The letters lack U: updating the table as a whole is gone, and the thirteen budget columns
    // carry it one by one.
    EXPECT_EQ(privileges("CLERK", "GL_ACC_BALANCES"), QStringLiteral("DIRS ") + budgets.join(u','));
    EXPECT_EQ(privileges("BOSS", "GL_ACC_BALANCES"), QStringLiteral("DIRS ") + budgets.join(u','));
    // Of the five letters the clerk loses D and U and can still add and read rows. The manager, at
    // level 4, keeps all five.
    EXPECT_EQ(privileges("CLERK", "ERROR_LOG"), QStringLiteral("IRS"));
    EXPECT_EQ(privileges("BOSS", "ERROR_LOG"), QStringLiteral("DIRSU"));
    // The trigger comes with the same update; without it the narrowed grants would be only a part
    // of the ledger's rules.
    EXPECT_TRUE(readValue(book.dm().sqlConn, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'JOURNAL_ITEM_BALANCES'"))
                    .toInt()
                == 1);
}

// A book of the day before pay was kept from those the program shows it
// not to, whose view-only clerk without the payroll application held
// SELECT on the employees and their heads, given by the administrator and
// by the manager: after the update he holds none of it and reads the
// employees without pay; the payroll clerk keeps his.
TEST(UpdateScriptOfOlderBooks, AUserWhoMayNotReadPayLosesItsTables)
{
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 430, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 13120)"));
        // The last number of each tuple is APPLIC_ACCESS. The two clerks share level 1 and differ
        // there by 256 (258 = 256 + 2), which is what sets the payroll clerk apart. The closing
        // bracket is replaced to add STATUS 1 and TERMINATED 0.
        for (const char* employee : {"(1, 'Boss', 'BOSS', 4, 1)", "(2, 'Clerk', 'CLERK', 1, 2)", "(3, 'Payroll', 'PAYCLERK', 1, 258)"})
            connection.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, APPLIC_ACCESS,"
                                              " STATUS, TERMINATED) VALUES %1")
                                   .arg(QString::fromLatin1(employee).replace(u')', QStringLiteral(", 1, 0)"))));
        // The grant option has to come first, since BOSS can pass on a privilege further down only
        // if he holds it with that option.
        connection.executeDirect(QStringLiteral("GRANT ALL ON EMPLOYEES TO BOSS WITH GRANT OPTION"));
        for (const char* user : {"CLERK", "PAYCLERK"})
            for (const char* table : {"EMPLOYEES", "PA_EMP_SALARY_HEADS"})
                connection.executeDirect(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(QLatin1String(table), QLatin1String(user)));
        // Recorded with BOSS as grantor, unlike the two SELECT grants. The engine keeps grants by
        // grantor, so a revoke made in one grantor's name would leave the other's in place.
        connection.executeDirect(QStringLiteral("GRANT UPDATE ON EMPLOYEES TO CLERK GRANTED BY BOSS"));
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
    }
    // DISTINCT folds a privilege given by several grantors into one entry, and the ordering inside
    // the subquery fixes the order of the joined text.
    const auto privileges = [&](const char* user) {
        return readValue(book.dm().sqlConn, QStringLiteral("SELECT LIST(T, ' ') FROM (SELECT DISTINCT TRIM(RDB$RELATION_NAME) || ':'"
                                                           " || TRIM(RDB$PRIVILEGE) AS T FROM RDB$USER_PRIVILEGES"
                                                           " WHERE RDB$USER = '%1' AND RDB$RELATION_NAME IN ('EMPLOYEES',"
                                                           " 'PA_EMP_SALARY_HEADS', 'EMPLOYEES_SEEN') ORDER BY 1)")
                                                .arg(QLatin1String(user)))
            .toString();
    };
    // Neither of his SELECTs nor the UPDATE given by BOSS is left; EMPLOYEES_SEEN is what he reads
    // instead.
    EXPECT_EQ(privileges("CLERK"), QStringLiteral("EMPLOYEES_SEEN:S"));
    EXPECT_EQ(privileges("PAYCLERK"), QStringLiteral("EMPLOYEES:S EMPLOYEES_SEEN:S PA_EMP_SALARY_HEADS:S"));
}

// A book holding whole card numbers (a company card's, and a card
// payment's reference): the update keeps their last four digits, the
// reference masked; a transfer's reference stays as it is.
TEST(UpdateScriptOfOlderBooks, CardNumbersAreKeptAsTheirLastFourDigits)
{
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 190, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 11440)"));
        connection.execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, CARD_NO)"
                                          " VALUES (2, 'Company card', 1, '4111 1111 1111 4321')"));
        // Three kinds of reference: a card payment with the whole number, a transfer that is no
        // card payment (CARD_PAID 0), and a card payment already masked. The replaced bracket
        // supplies the period, the fiscal year and the two amounts.
        for (const char* transfer : {"(1, 1, '4111 1111 1111 4321')", "(2, 0, 'TRF-2024-000123')", "(3, 1, '**** 9876')"})
            connection.execute(QStringLiteral("INSERT INTO BANK_TRANSFERS (TRANSFER_ID, CARD_PAID, TRANSFER_NO, PERIOD, FISCAL_YEAR,"
                                              " DISCOUNT_AMOUNT, NET_PAY_AMOUNT) VALUES %1")
                                   .arg(QString::fromLatin1(transfer).replace(u')', QStringLiteral(", CURRENT_DATE, 1, 0, 0)"))));
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
    }
    // The company card keeps the bare digits, without the asterisks a payment's reference gets.
    EXPECT_EQ(readValue(book.dm().sqlConn, QStringLiteral("SELECT CARD_NO FROM CREDIT_CARDS")).toString(), QStringLiteral("4321"));
    // Ordered by id, so the three parts answer the three rows above. The third shows that masking
    // a masked reference changes nothing.
    EXPECT_EQ(readValue(book.dm().sqlConn, QStringLiteral("SELECT LIST(TRANSFER_NO, '|') FROM"
                                                           " (SELECT TRANSFER_NO FROM BANK_TRANSFERS ORDER BY TRANSFER_ID)"))
                  .toString(),
              QStringLiteral("**** 4321|TRF-2024-000123|**** 9876"));
}

// Books whose cost-centre counter stood below 1001 (the card currencies'
// costs hold the numbers up to 1000): the update raises it to 1001 and
// leaves a higher one as it is.
TEST(UpdateScriptOfOlderBooks, TheCostCentreCounterIsRaisedTo1001)
{
    // 1000 is the last number below the limit, 1 lies far below it, and 1500 is above and must not
    // be lowered. A new book is built for each pair, as the update runs only once on a book.
    for (const auto& [before, after] : {std::pair{1000, 1001}, {1, 1001}, {1500, 1500}}) {
        SCOPED_TRACE(before);
        // The copy before = before is needed because a structured binding cannot be captured by
        // reference in a lambda before C++20.
        MisDmOnDatabase book(TestDatabase::Where::Embedded, [&, before = before](DbConnection& connection) {
            buildFromSchemaScripts(connection, 190, QString());
            connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 11440)"));
            connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('COSTS', :KEY)"),
                               {{QStringLiteral("KEY"), before}});
        });
        QFile::remove(DatabaseUpdateScriptFile());
        ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"),
                                DatabaseUpdateScriptFile()));
        ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
        EXPECT_TRUE(RunDatabaseUpdateScript(book.dm()));
        script->verifyFinished();
        // The counter is raised to a minimum and not added to: 1 and 1000 both end at 1001.
        EXPECT_EQ(readValue(book.dm().sqlConn, QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'COSTS'")).toInt(), after);
    }
}

// An older book's origin countries held as names, chosen in either
// language: each known name becomes its country's code, the old default
// "Saudi" that of Saudi Arabia; a name the list lacks stays as it was. The
// employee list opened before the update has the code afterwards.
TEST(UpdateScriptOfOlderBooks, OriginCountryNamesBecomeTheirCodes)
{
    // The codes are the numeric ones of ISO 3166-1. A row expects either a code or a kept name,
    // and the one without a name expects neither. The blanks and small letters of " saudi " check
    // that the lookup ignores both.
    const struct {
        int employee;
        const char* name;
        QVariant code;
        QVariant kept;
    } rows[] = {
        {1, "Jordan", 400, {}},           {2, "الأردن", 400, {}},
        {3, " saudi ", 682, {}},          {4, "Côte d'Ivoire", 384, {}},
        {5, "Atlantis", {}, QStringLiteral("Atlantis")}, {6, nullptr, {}, {}},
    };
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 160, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 10900)"));
        // The parameter ID is used twice, as the employee's number and as the user id. With level
        // 1 and no real login, these rows bring no grants into the test.
        for (const auto& row : rows)
            connection.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED,"
                                              " ORIGIN_COUNTRY) VALUES (:ID, 'Worker', :ID, 1, 1, 0, :ORIGIN)"),
                               {{QStringLiteral("ID"), row.employee},
                                {QStringLiteral("ORIGIN"), row.name ? QVariant(QString::fromUtf8(row.name)) : QVariant()}});
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    // The employees read at the start, before the update, are read again
    // with the new column.
    book.dm().cdsEmployees->open();
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    ASSERT_TRUE(RunDatabaseUpdateScript(book.dm()));
    // The column did not exist when the dataset was opened, so finding the field shows that the
    // update had the dataset read again.
    EXPECT_TRUE(book.dm().cdsEmployees->findField(QStringLiteral("ORIGIN_COUNTRY_CODE")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.employee);
        const QString where = QStringLiteral(" FROM EMPLOYEES WHERE EMPLOYEE_ID = %1").arg(row.employee);
        const QVariant code = readValue(book.dm().sqlConn, QStringLiteral("SELECT ORIGIN_COUNTRY_CODE") + where);
        // Reduced to an int or an empty QVariant first, because the integer type the database
        // returns need not be the one written in the table above.
        EXPECT_EQ(code.isNull() ? QVariant() : QVariant(code.toInt()), row.code);
        // The old name is cleared once its code is set, and stays only where no code was found, as
        // with "Atlantis".
        EXPECT_EQ(readValue(book.dm().sqlConn, QStringLiteral("SELECT ORIGIN_COUNTRY") + where), row.kept);
    }
}

// The statement layout's keys: rows of an older book that no heading or
// category owns go, the rest stay and from then on hang together.
TEST(UpdateScriptOfOlderBooks, TheLayoutKeepsItsHeadingsAndLosesWhatNothingOwns)
{
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 160, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 10900)"));
        // PARENT_ID points one level up. The sound chain is category 1100 under detail 3, under
        // minor 2, under major 1. Minor 4 names major 99, which does not exist, so detail 5 loses
        // its owner as soon as minor 4 goes. Category 1200 has no row in FINANCIAL.
        for (const char* sql : {
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1100, 'Cash', 1, 2)",
                 "INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (1, 'Assets', 1)",
                 "INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (2, 1, 'Current')",
                 "INSERT INTO DETAIL_BAL_SHEET_ITEMS (DETAIL_ID, PARENT_ID, TITLE) VALUES (3, 2, 'Cash')",
                 // A minor of a major gone, with its detail.
                 "INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (4, 99, 'Lost')",
                 "INSERT INTO DETAIL_BAL_SHEET_ITEMS (DETAIL_ID, PARENT_ID, TITLE) VALUES (5, 4, 'Lost too')",
                 "INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED, NODE_LEVEL) VALUES (1100, 3, 1, 3)",
                 // The row of a category gone.
                 "INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED, NODE_LEVEL) VALUES (1200, 0, 0, 0)",
             })
            connection.execute(QString::fromLatin1(sql));
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    ASSERT_TRUE(RunDatabaseUpdateScript(book.dm()));
    DbConnection& connection = book.dm().sqlConn;
    // Gives the first column of a query as one text, which compares both the values and their
    // number in a single check.
    const auto ids = [&](const char* sql) {
        QStringList list;
        DbQuery query(connection, QString::fromLatin1(sql));
        for (query.open(); !query.eof(); query.next())
            list << query.value(0).toString();
        return list.join(u' ');
    };
    EXPECT_EQ(ids("SELECT MINOR_ID FROM MINOR_BAL_SHEET_ITEMS ORDER BY 1"), QStringLiteral("2"));
    EXPECT_EQ(ids("SELECT DETAIL_ID FROM DETAIL_BAL_SHEET_ITEMS ORDER BY 1"), QStringLiteral("3"));
    EXPECT_EQ(ids("SELECT FINANCIAL_ID FROM FINANCIAL_BAL_SHEET_ITEMS ORDER BY 1"), QStringLiteral("1100"));
    // A major's new id reaches its minor; a major with minors stays.
    connection.execute(QStringLiteral("UPDATE MAJOR_BAL_SHEET_ITEMS SET MAJOR_ID = 7 WHERE MAJOR_ID = 1"));
    EXPECT_EQ(ids("SELECT PARENT_ID FROM MINOR_BAL_SHEET_ITEMS"), QStringLiteral("7"));
    // Minor 2 still refers to the major, so the key refuses the deletion. Changes are passed down,
    // deletions are not.
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM MAJOR_BAL_SHEET_ITEMS")), DbError);
}

// Posted customer invoices of an older book without a due date fall due on
// their customer's net days (30; none: on the invoice date); a due date
// given is kept, and an unposted invoice waits for its posting.
TEST(UpdateScriptOfOlderBooks, PostedCustomerInvoicesFallDueOnTheirCustomersTerms)
{
    // The first three rows differ only in the customer: 30 net days, 0 and none given. For invoice
    // 1, 5 January plus 30 days is 4 February 2024; the other two fall due on 5 January itself.
    const struct {
        int invoice;
        int customer;
        int posted;
        // Null means that the invoice has no due date before the update.
        const char* due;
        // Null means that it has none afterwards either, as for invoice 5, which is not posted.
        const char* after;
    } rows[] = {
        {1, 1, 1, nullptr, "2024-02-04"}, {2, 2, 1, nullptr, "2024-01-05"}, {3, 3, 1, nullptr, "2024-01-05"},
        {4, 1, 1, "2024-03-01", "2024-03-01"}, {5, 1, 0, nullptr, nullptr},
    };
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 160, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 10900)"));
        for (const char* sql : {"INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, NET_DAYS) VALUES (1, 'Thirty days', 1, 30)",
                                "INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, NET_DAYS) VALUES (2, 'Cash', 1, 0)",
                                "INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID) VALUES (3, 'No terms', 1)"})
            connection.execute(QString::fromLatin1(sql));
        // The entry date (5 January) and the period's end (31 January) differ on purpose, so that
        // counting the net days from the wrong one would show.
        for (const auto& row : rows)
            connection.execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                              " POSTED, DUE_DATE) VALUES (:ID, :CUSTOMER, '2024-01-05', '2024-01-31', 2024, :POSTED, :DUE)"),
                               {{QStringLiteral("ID"), row.invoice},
                                {QStringLiteral("CUSTOMER"), row.customer},
                                {QStringLiteral("POSTED"), row.posted},
                                {QStringLiteral("DUE"), row.due ? QVariant(QDate::fromString(QString::fromLatin1(row.due), Qt::ISODate)) : QVariant()}});
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    ASSERT_TRUE(RunDatabaseUpdateScript(book.dm()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.invoice);
        const QVariant due = readValue(book.dm().sqlConn, QStringLiteral("SELECT DUE_DATE FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(row.invoice));
        // A null QString equals an empty one, so a missing due date matches the empty text used
        // for a null expectation.
        EXPECT_EQ(due.isNull() ? QString() : due.toDate().toString(Qt::ISODate), QString::fromLatin1(row.after ? row.after : ""));
    }
}

// The second-language names of an older book: a row without a name goes,
// the others stay and take names as long as the lookup names; the book
// gets its own table of shipping methods.
TEST(UpdateScriptOfOlderBooks, SecondLanguageNamesWidenAndLoseTheEmptyOnes)
{
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        buildFromSchemaScripts(connection, 160, QString());
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 10900)"));
        // The second row leaves out DESCRIPTION, which the old table still allows.
        for (const char* sql : {"INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE, DESCRIPTION) VALUES ('BANKS', 1, 'Bank one')",
                                "INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE) VALUES ('BANKS', 2)"})
            connection.execute(QString::fromLatin1(sql));
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    ASSERT_TRUE(RunDatabaseUpdateScript(book.dm()));
    DbConnection& connection = book.dm().sqlConn;
    // Only code 1 is left, with its name unchanged, so widening the column did not cost the row
    // that had a name.
    EXPECT_EQ(readValue(connection, QStringLiteral("SELECT LIST(CODE || ' ' || DESCRIPTION) FROM SECOND_LANG_TBLS")).toString(),
              QStringLiteral("1 Bank one"));
    // Both the table name and the description are filled with 200 characters, and the description
    // is read back in full to rule out that it was cut.
    const QString longName(200, u'n');
    connection.execute(QStringLiteral("INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE, DESCRIPTION) VALUES (:T, 3, :D)"),
                       {{QStringLiteral("T"), QString(200, u'T')}, {QStringLiteral("D"), longName}});
    EXPECT_EQ(readValue(connection, QStringLiteral("SELECT DESCRIPTION FROM SECOND_LANG_TBLS WHERE CODE = 3")).toString(), longName);
    // The same kind of row that was accepted before the update is now refused, so rows without a
    // name cannot come back.
    EXPECT_ANY_THROW(connection.execute(QStringLiteral("INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE) VALUES ('BANKS', 4)")));
    // The query would fail if the table did not exist; the 0 says further that it starts empty.
    EXPECT_EQ(readValue(connection, QStringLiteral("SELECT COUNT(*) FROM SHIPING_METHODS")).toInt(), 0);
}

// The inter-branch categories of an older book, made without a group,
// become clearing accounts: those the branches' inter-branch accounts
// belong to and the branch result category the head office holds. A
// category of the user's own numbered alike, and a group already given,
// stay as they are.
TEST(UpdateScriptOfOlderBooks, TheInterBranchCategoriesBecomeClearingAccounts)
{
    MisDmOnDatabase book(TestDatabase::Where::Embedded, [&](DbConnection& connection) {
        // The schema of that day: the scripts before the sections that
        // followed it.
        buildFromSchemaScripts(connection, 430, QString());
        // With this stamp the sections above 13080 are the ones to run, among them the one that
        // gives the categories their group.
        connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('FIREBIRD', 13080)"));
        // BRANCH_TRANSACTIION_ACC holds an account, whose category is then looked up: account 1
        // leads to 9000 and account 2 to 9901. BRANCH_INCOME_ACC holds the category 9200 directly.
        // Account 3 belongs to no branch's link, so 9500 must be left alone although its number is
        // alike. GROUP is a reserved word and needs the quotes.
        for (const char* sql : {
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1005, 'Cash at bank', 1, 2)",
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (9000, 'Head office current', 2, 1)",
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL, \"GROUP\") VALUES (9100, 'Stock', 2, 1, 1)",
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (9200, 'Branch Income/Lose', 3, 2)",
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (9500, 'Own category', 1, 2)",
                 "INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (9901, 'Branch Riyadh Current', 1, 2)",
                 "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE) VALUES (1, '9000-01', 9000, 1, '00000')",
                 "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE) VALUES (2, '9901-00', 9901, 0, '00000')",
                 "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE) VALUES (3, '9500-00', 9500, 0, '00000')",
                 "INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_TRANSACTIION_ACC, BRANCH_INCOME_ACC) VALUES (0, 'Head office', 1, 9200)",
                 "INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_TRANSACTIION_ACC) VALUES (1, 'Riyadh', 2)"})
            connection.execute(QString::fromLatin1(sql));
    });
    QFile::remove(DatabaseUpdateScriptFile());
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/FireBirdChngs.Sql"), DatabaseUpdateScriptFile()));
    ScopedDialogScript script({{DialogKind::YesNoCancel, BackupQuestion, DialogAnswer::No}});
    ASSERT_TRUE(RunDatabaseUpdateScript(book.dm()));
    // A category without a group is shown as 0. The three that the branches point to end in group
    // 2, 9100 keeps the 1 it was given, and 1005 and 9500 still have none.
    EXPECT_EQ(readValue(book.dm().sqlConn, QStringLiteral("SELECT LIST(FINANCIAL_ID || ':' || COALESCE(\"GROUP\", 0), ' ') FROM "
                                                          "(SELECT FINANCIAL_ID, \"GROUP\" FROM FINANCIAL WHERE FINANCIAL_ID IN"
                                                          " (1005, 9000, 9100, 9200, 9500, 9901) ORDER BY 1)"))
                  .toString(),
              QStringLiteral("1005:0 9000:2 9100:1 9200:2 9500:0 9901:2"));
}
