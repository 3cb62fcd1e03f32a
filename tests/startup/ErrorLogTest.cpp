/*
 * Checks what happens to a failure in a data module that works on a real database: how it is
 * stored, how it is put into words and how it reaches the user. One path goes through LogErrorToDb
 * into ERROR_LOG, with the client's text file as the place a refused entry ends up. Another takes
 * the engine's English message through LocalizeDBError to the error dialogs. The last runs
 * administrator statements, which are tried again while they change no row. The tests share the
 * global ArabicMode, so each one that needs a language sets it before the call, and the fixture
 * puts it back.
 */
#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/LostRace.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ui/ReconcileErrorForm.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Arabic error text, so that the same characters are compared both as a column value and as UTF-8
// bytes in the client log.
const QString Arabic = QStringLiteral("تعذر ترحيل القيد");

// Gives each test its own database and data module, with a small message dictionary in place of a
// full one.
class ErrorLogTest : public ::testing::Test {
protected:
    // The dictionary is written before InitTranslate, so that the Arabic wordings the tests expect
    // are there when translation is set up.
    ErrorLogTest()
    {
        // Two of the keys are openings of messages, not whole ones: the caller adds the engine's
        // text after the colon, or the SQL statement after the bracket. A change to the wording in
        // the program has to be made here as well, or the Arabic expectations fail.
        fixture.home().writeMessageDictionary(
            {{QStringLiteral("The error could not be written to the error log:"), QStringLiteral("تعذر تسجيل الخطأ في سجل الأخطاء:")},
             {QStringLiteral("Tried 3 times to apply this SQL Statement with no success, ("),
              QStringLiteral("تمت محاولة تنفيذ جملة SQL هذه 3 مرات دون نجاح، (")},
             {QStringLiteral("Your rights do not let you read \"%1\"."), QStringLiteral("صلاحياتك لا تسمح لك بقراءة \"%1\".")},
             {QStringLiteral("A manager gives rights in the \"Access Control\" window."),
              QStringLiteral("يمنح المدير الصلاحيات في نافذة \"التحكم في الصلاحيات\".")}});
        InitTranslate(QLocale::c());
    }
    // ArabicMode is global and outlives the fixture. Putting it back here also covers a test that
    // a failed ASSERT leaves before its own last line.
    ~ErrorLogTest() override { ArabicMode = false; }

    TdmMis& dm() { return fixture.dm(); }
    DbConnection& conn() { return fixture.dm().sqlConn; }

    // The engine's message for a second row of one key in KEYS.
    QString keyViolation()
    {
        // The row ('A', 1) stays in KEYS, so this helper works once per test: on a second call
        // this first INSERT would be refused, outside the try.
        conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('A', 1)"));
        try {
            // NEW_KEY differs but TABLE_NAME repeats, and that is enough for the refusal.
            conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('A', 2)"));
        } catch (const DbError& error) {
            return error.message();
        }
        // Reached when the engine took the duplicate. The callers assert on the text, so an empty
        // one stops them.
        return {};
    }

    // The columns stay QVariant so that a null, such as the user when nobody is logged in, can be
    // told from 0 or an empty text.
    struct LogRow {
        QVariant id, time, user, tables, sql, error;
    };
    // Reads the log back from the database and not from cdsErrorLog, so a row seen here was really
    // stored and is not just waiting in the client dataset.
    QList<LogRow> logRows()
    {
        // USER is a reserved word in Firebird and must be quoted. The order of the columns is the
        // order of LogRow's members, which are filled by position below.
        DbQuery query(conn(), QStringLiteral("SELECT LOG_ENTRY_ID, ENTRY_TIME, \"USER\", TABLES, SQL, ERROR"
                                             " FROM ERROR_LOG ORDER BY LOG_ENTRY_ID"));
        QList<LogRow> rows;
        for (query.open(); !query.eof(); query.next())
            rows.append({query.value(0), query.value(1), query.value(2), query.value(3), query.value(4), query.value(5)});
        return rows;
    }
    // Builds the current-employee dataset by hand with the one field the log needs. The field has
    // to be defined before createDataSet, and the dataset must exist before a record is appended.
    void logInEmployee(int employeeId)
    {
        dm().cdsCurEmp->fieldDefs().add(QStringLiteral("EMPLOYEE_ID"), FieldType::Integer);
        dm().cdsCurEmp->createDataSet();
        dm().cdsCurEmp->appendRecord({employeeId});
    }

    MisDmOnDatabase fixture;
};

TEST_F(ErrorLogTest, LogErrorToDbWritesTheRowAtOnce)
{
    logInEmployee(7);
    // One second of slack on both sides of the call: if the stored time loses its fraction,
    // 10:00:00.900 comes back as 10:00:00.000, which would otherwise look earlier than the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    dm().LogErrorToDb(QStringLiteral("CUSTOMER_INVOICES"), QStringLiteral("42"), Arabic, QStringLiteral("UPDATE X"));
    // The second entry has an empty key and an empty statement, and shows that the number moves on
    // from 1 to 2.
    dm().LogErrorToDb(QStringLiteral("PA_PAY_PERIODS"), QString(), QStringLiteral("second"), QString());

    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, QVariant(qint64(1)));
    EXPECT_EQ(rows[1].id, QVariant(qint64(2)));
    // KEYS holds the next free number, not the last one used: after entries 1 and 2 it stands at
    // 3.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ERROR_LOG'")), QVariant(qint64(3)));
    EXPECT_EQ(rows[0].user, QVariant(qint64(7)));
    EXPECT_EQ(rows[0].tables, QVariant(QStringLiteral("TABLE: CUSTOMER_INVOICES; 42")));
    EXPECT_EQ(rows[0].sql, QVariant(QStringLiteral("UPDATE X")));
    EXPECT_EQ(rows[0].error, QVariant(Arabic));
    EXPECT_GE(rows[0].time.toDateTime(), before);
    EXPECT_LE(rows[0].time.toDateTime(), QDateTime::currentDateTime().addSecs(1));
    // An empty record key leaves the separator; an empty statement stays empty.
    EXPECT_EQ(rows[1].tables, QVariant(QStringLiteral("TABLE: PA_PAY_PERIODS; ")));
    // Compared as text, so a null column and an empty one both pass.
    EXPECT_EQ(rows[1].sql.toString(), QString());
    EXPECT_EQ(LastErrorText, QStringLiteral("second"));
    // No pending change but two records: both entries were applied to the database and the dataset
    // still holds them.
    EXPECT_EQ(dm().cdsErrorLog->changeCount(), 0);
    EXPECT_EQ(dm().cdsErrorLog->recordCount(), 2);
}

TEST_F(ErrorLogTest, LongTextsAreCutToTheirColumns)
{
    // "TABLE: " (7), the 60 letters and "; 1" (3) make 70 characters, of which 50 are kept. The
    // error goes from 300 to 250 and the statement from 600 to 500. The Arabic letter takes two
    // bytes in UTF-8, so the 250 is a count of characters, not bytes.
    dm().LogErrorToDb(QString(60, u'T'), QStringLiteral("1"), QString(300, u'ع'), QString(600, u'S'));
    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].tables.toString().size(), 50);
    EXPECT_EQ(rows[0].error.toString(), QString(250, u'ع'));
    EXPECT_EQ(rows[0].sql.toString().size(), 500);
    EXPECT_TRUE(rows[0].user.isNull()); // nobody logged in yet
    // The cut applies to the stored row; the text kept in memory stays whole.
    EXPECT_EQ(LastErrorText, QString(300, u'ع'));
}

TEST_F(ErrorLogTest, RowTheDatabaseRefusesIsReportedAndKeptInTheClientLog)
{
    // Entry numbers start at 1, so no entry can satisfy this check. Its name turns up in the
    // engine's message, which lets the test see that the cause was passed on.
    conn().executeDirect(QStringLiteral("ALTER TABLE ERROR_LOG ADD CONSTRAINT CK_NO_ENTRIES CHECK (LOG_ENTRY_ID < 0)"));
    ArabicMode = true;
    try {
        dm().LogErrorToDb(QStringLiteral("JOURNAL_VOUCHERS"), QStringLiteral("88"), Arabic, QString());
        FAIL() << "a refused log row went unreported";
    } catch (const AppError& error) {
        // The translated opening comes first, then a blank, then the engine's own text with the
        // name of the constraint.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("تعذر تسجيل الخطأ في سجل الأخطاء: "))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("CK_NO_ENTRIES"))) << error.message().toStdString();
    }
    EXPECT_TRUE(logRows().isEmpty());
    // The refused row is taken out of the dataset too. Left there as a pending change, it would be
    // sent again with the next entry.
    EXPECT_EQ(dm().cdsErrorLog->changeCount(), 0);
    EXPECT_EQ(dm().cdsErrorLog->recordCount(), 0);
    const QByteArray clientLog = fileBytes(ApplicData::ErrorLogFolder() + QStringLiteral("ClientError.log"));
    EXPECT_TRUE(clientLog.contains("TABLE: JOURNAL_VOUCHERS; 88")) << clientLog.toStdString();
    EXPECT_TRUE(clientLog.contains(Arabic.toUtf8()));
    // The original error is remembered even though logging it failed; the failure of the log does
    // not replace it.
    EXPECT_EQ(LastErrorText, Arabic);
}

TEST_F(ErrorLogTest, KeyThatCannotBeTakenIsReportedToo)
{
    // Opened while the connection still works, so that the failure comes from taking the number
    // and not from opening the dataset.
    dm().cdsErrorLog->open();
    conn().disconnect();
    EXPECT_THROW(dm().LogErrorToDb(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("lost"), QString()), AppError);
    // Browse state means that no half-filled insert was left behind, and the zero below that
    // nothing waits to be applied.
    EXPECT_EQ(dm().cdsErrorLog->state(), DataSetState::Browse);
    EXPECT_EQ(dm().cdsErrorLog->changeCount(), 0);
    const QByteArray clientLog = fileBytes(ApplicData::ErrorLogFolder() + QStringLiteral("ClientError.log"));
    EXPECT_TRUE(clientLog.contains("TABLE: T; 1")) << clientLog.toStdString();
}

TEST_F(ErrorLogTest, ReconcileErrorIsLoggedAndTheRowStays)
{
    ClientDataSet invoices;
    // The object name goes into the log text. With this one the part before the key is exactly 50
    // characters long, so the key 55 drops off whole.
    invoices.setObjectName(QStringLiteral("cdsInv"));
    invoices.fieldDefs().add(QStringLiteral("INVOICE_ID"), FieldType::LargeInt);
    invoices.createDataSet();
    invoices.appendRecord({qint64(55)});
    ReconcileError refused;
    refused.message = QStringLiteral("violation of FOREIGN KEY constraint");
    // Starts as Abort so that the Skip below can only have come from the call.
    ReconcileAction action = ReconcileAction::Abort;
    dm().LogReconcileError(invoices, refused, UpdateKind::Insert, action);
    EXPECT_EQ(action, ReconcileAction::Skip);
    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    // "TABLE: cds name : cdsInv; SQL OP: Record is new ; 55", cut to 50.
    EXPECT_EQ(rows[0].tables, QVariant(QStringLiteral("TABLE: cds name : cdsInv; SQL OP: Record is new ; ")));
    EXPECT_EQ(rows[0].error, QVariant(refused.message));
}

// The engine's own message, turned into its Arabic pattern with its values.
TEST_F(ErrorLogTest, LocalizeDBErrorFillsTheArabicPattern)
{
    const QString engineMessage = keyViolation();
    ASSERT_TRUE(engineMessage.startsWith(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"))) << engineMessage.toStdString();
    const QString expected = QStringLiteral("انتهاك قيد المفتاح الأساسي أو الفريد \"PK_KEYS\" في الجدول \"KEYS\"");
    // The method translates whatever the interface language is; choosing whether to show the
    // result is left to its callers.
    for (bool arabic : {false, true}) {
        ArabicMode = arabic;
        EXPECT_EQ(dm().LocalizeDBError(engineMessage), expected) << "ArabicMode " << arabic;
    }

    struct Case {
        QString error;
        QString localized;
    };
    // An empty result means that no pattern fitted. The dialog test below relies on this: an
    // unknown message is shown there as the engine wrote it.
    const Case cases[] = {
        // A whole message that is a pattern: the part before a colon, a blank, the pattern.
        {QStringLiteral("Post: deadlock"), QStringLiteral(" حالة جمود بين المعاملات")},
        // The part of the error before its colon leads, untranslated without an entry.
        {QStringLiteral("Apply: violation of FOREIGN KEY constraint \"FK_A\" on table \"B\""),
         QStringLiteral("Apply:انتهاك قيد المفتاح الخارجي \"FK_A\" في الجدول \"B\"")},
        {QStringLiteral("no permission for UPDATE access to TABLE KEYS"),
         QStringLiteral("لا توجد صلاحية UPDATE على TABLE KEYS")},
        {QStringLiteral("nothing the tables know about"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dm().LocalizeDBError(c.error), c.localized) << c.error.toStdString();
}

// A failure shown to the user: the engine's message in the interface's
// language, the program's own messages as before.
TEST_F(ErrorLogTest, AnEnginesFailureIsShownInArabicOnAnArabicInterface)
{
    // The table name in this refusal has to reappear in place of %1 in both languages.
    const QString refusal = QStringLiteral("no permission for SELECT access to TABLE EMPLOYEE_AUTHORITY");
    // The last case passes the same text as a plain AppError and expects the same Arabic as for a
    // DbError.
    const struct {
        bool arabic;
        bool engine;
        QString shown;
    } cases[] = {
        {true, true,
         QStringLiteral("صلاحياتك لا تسمح لك بقراءة \"EMPLOYEE_AUTHORITY\". يمنح المدير الصلاحيات في نافذة \"التحكم في الصلاحيات\".")},
        {false, true,
         QStringLiteral("Your rights do not let you read \"EMPLOYEE_AUTHORITY\". A manager gives rights in the \"Access Control\" window.")},
        {true, false,
         QStringLiteral("صلاحياتك لا تسمح لك بقراءة \"EMPLOYEE_AUTHORITY\". يمنح المدير الصلاحيات في نافذة \"التحكم في الصلاحيات\".")},
    };
    for (const auto& c : cases) {
        ArabicMode = c.arabic;
        // A new script for each case, with a single expected dialog. verifyFinished then fails if
        // the error was never shown.
        ScopedDialogScript script({{DialogKind::Error, c.shown}});
        if (c.engine)
            ShowApplicationError(DbError(refusal, DbError::Kind::NoPermission));
        else
            ShowApplicationError(AppError(refusal));
        script->verifyFinished();
    }
    // A race lost to another workstation is never the engine's words, in
    // either language: not even their Arabic reading ("Post: deadlock"
    // above), but the one clear message in the interface language.
    const QString lost = QStringLiteral("deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 77");
    for (const bool arabic : {true, false}) {
        ArabicMode = arabic;
        // The expected text is fetched after ArabicMode is set, because it follows the interface
        // language.
        ScopedDialogScript script({{DialogKind::Error, LostRace::userText()}});
        ShowApplicationError(DbError(lost, DbError::Kind::LockConflict));
        script->verifyFinished();
        EXPECT_FALSE(script->asked().value(0).text.contains(QStringLiteral("حالة جمود")));
    }
    ArabicMode = false;
}

// A change the engine refuses, as the "Update Error" dialog shows it: on an
// Arabic interface the engine's reading in Arabic, its own text under it.
TEST_F(ErrorLogTest, TheUpdateErrorDialogShowsTheEnginesMessageInTheInterfacesLanguage)
{
    const QString engineMessage = keyViolation();
    ASSERT_FALSE(engineMessage.isEmpty());
    const QString arabic = QStringLiteral("انتهاك قيد المفتاح الأساسي أو الفريد \"PK_KEYS\" في الجدول \"KEYS\"");
    const QString unknown = QStringLiteral("nothing the tables know about");
    // The Arabic reading goes above the engine's text, parted by a line break. An unknown message
    // has no reading and must appear alone, without an empty first line.
    const struct {
        bool arabic;
        QString engine;
        QString shown;
    } cases[] = {
        {true, engineMessage, arabic + u'\n' + engineMessage},
        {false, engineMessage, engineMessage},
        {true, unknown, unknown},
    };
    for (const auto& c : cases) {
        ArabicMode = c.arabic;
        ReconcileError refused;
        refused.message = c.engine;
        ReconcileErrorForm form(refused, UpdateKind::Insert, ReconcileAction::Abort);
        // The form is read straight after construction, so the text must be in place before it is
        // shown. The edit is found by its object name; renaming it would make findChild return
        // null here.
        EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("meErrorMessage"))->toPlainText(), c.shown)
            << "ArabicMode " << c.arabic;
    }
    ArabicMode = false;
}

TEST_F(ErrorLogTest, ErrorCodeTablesAreLoadedFromTheBinFolder)
{
    EXPECT_GT(dm().cdsSqlErrorCodes->recordCount(), 10);
    // The two tables must match in size, so a code added to one language needs its entry in the
    // other.
    EXPECT_EQ(dm().cdsArabicSqlErrorCodes->recordCount(), dm().cdsSqlErrorCodes->recordCount());
    EXPECT_TRUE(dm().cdsIBErrorCodes->locate(QStringLiteral("ErrID"), QStringLiteral("335544665")));
    EXPECT_TRUE(dm().cdsArabicIBErrorCodes->locate(QStringLiteral("ErrID"), QStringLiteral("335544665")));
}

TEST_F(ErrorLogTest, AdminStatementChangingARowRunsOnce)
{
    conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('A', 1)"));
    // The sequence counts executions: NEXT VALUE FOR in the WHERE clause moves it by one each time
    // the row is tested, and a rollback does not move it back. GEN_ID with a step of 0 reads it
    // without counting.
    conn().executeDirect(QStringLiteral("CREATE SEQUENCE TRIES"));
    dm().UpdateDbUsingAdminDbConnectin(QStringLiteral("UPDATE KEYS SET NEW_KEY = 2 WHERE TABLE_NAME = 'A' AND NEXT VALUE FOR TRIES > 0"));
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'A'")), QVariant(qint64(2)));
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT GEN_ID(TRIES, 0) FROM RDB$DATABASE")), QVariant(qint64(1)));
}

TEST_F(ErrorLogTest, AdminStatementChangingARowOnTheSecondTryRaisesNothing)
{
    conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('A', 1)"));
    conn().executeDirect(QStringLiteral("CREATE SEQUENCE TRIES"));
    // The first run draws 1, which fails the condition and changes no row; the second draws 2 and
    // changes it. The sequence at 2 below proves that there was no third run.
    dm().UpdateDbUsingAdminDbConnectin(QStringLiteral("UPDATE KEYS SET NEW_KEY = 2 WHERE TABLE_NAME = 'A' AND NEXT VALUE FOR TRIES >= 2"));
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'A'")), QVariant(qint64(2)));
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT GEN_ID(TRIES, 0) FROM RDB$DATABASE")), QVariant(qint64(2)));
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(ErrorLogTest, AdminStatementChangingNoRowThreeTimesRaises)
{
    conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('A', 1)"));
    conn().executeDirect(QStringLiteral("CREATE SEQUENCE TRIES"));
    // The drawn numbers are positive, so this condition is never met and all the tries are used
    // up.
    const QString sql = QStringLiteral("UPDATE KEYS SET NEW_KEY = 2 WHERE TABLE_NAME = 'A' AND NEXT VALUE FOR TRIES < 0");
    for (bool arabic : {false, true}) {
        ArabicMode = arabic;
        try {
            dm().UpdateDbUsingAdminDbConnectin(sql);
            FAIL() << "no error after three tries";
        } catch (const AppError& error) {
            const QString opening = arabic ? QStringLiteral("تمت محاولة تنفيذ جملة SQL هذه 3 مرات دون نجاح، (")
                                           : QStringLiteral("Tried 3 times to apply this SQL Statement with no success, (");
            // The statement is quoted unchanged in both languages; just the opening is translated.
            EXPECT_EQ(error.message(), opening + sql + u')');
        }
    }
    // Three executions per call, in each language.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT GEN_ID(TRIES, 0) FROM RDB$DATABASE")), QVariant(qint64(6)));
    EXPECT_TRUE(logRows().isEmpty());
}

// The contract: the administrator's statement is committed on its own
// connection; the caller's rollback does not undo it.
TEST_F(ErrorLogTest, AdminStatementOutlivesTheCallersRollback)
{
    // Stored outside the caller's transaction, so the administrator's connection can see the row.
    conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('A', 1)"));
    dm().LastTrans = 1;
    conn().startTransaction(dm().LastTrans);
    // The row 'B' belongs to the caller's open transaction. The administrator's statement touches
    // 'A' alone, so the two do not block each other.
    conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('B', 1)"), {}, dm().LastTrans);
    dm().UpdateDbUsingAdminDbConnectin(QStringLiteral("UPDATE KEYS SET NEW_KEY = 5 WHERE TABLE_NAME = 'A'"));
    conn().rollback(dm().LastTrans);
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'A'")), QVariant(qint64(5)));
    // Shows that the rollback really took place; without this the test would prove nothing about
    // the surviving change.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM KEYS WHERE TABLE_NAME = 'B'")), QVariant(qint64(0)));
}

}
