// The rules of the books the database keeps, tried on the test server as a
// clerk's own login with plain SQL, as an attacker would: a balance cell,
// a posted voucher and its items, an unbalanced voucher marked posted, a
// shut period, the error log and the key counters each stay as they are,
// while the program's own roads still work for him; a manager's own login
// may unpost and reopen.

#include "general_ledger/JournalEntry.h"
#include "general_ledger/JournalPosting.h"
#include "general_ledger/PeriodClosing.h"
#include "general_ledger/YearClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Each test runs on a fresh fixture: SetUp leaves one posted January voucher of 100, branch 2 with
// January shut and one row in the error log. The later figures count from there, so a change to
// these amounts changes the expected cash cell in the tests below.
class BooksRules : public ::testing::Test {
protected:
    // The book is built before SetUp can decide to skip, so it needs a database even when no
    // server is configured; the embedded one serves for that.
    BooksRules() : book(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded) {}

    void SetUp() override
    {
        // A skip in SetUp returns at once and keeps the test body from running, so without a
        // server nothing below is set up or tried.
        if (!TestDatabase::serverConfigured())
            GTEST_SKIP() << "no test server";
        // The last day of January of the current year: it is the END_DATE of the period and the
        // PERIOD of the vouchers, and it matches balance cell 1 of the fiscal year.
        january = QDate(QDate::currentDate().year(), 1, 31);
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4100, QStringLiteral("Revenue"), 3);
        cash = book.addAccount(1100, 1);
        revenue = book.addAccount(4100, 1);
        // Branch 2 has shut January.
        book.shutPeriods(2, january);
        book.createSales();
        // The journals must be open before post() starts a voucher on them.
        book.dm().cdsJournals->open();
        // Sara, the administrator's session, posts a voucher of 100 and
        // writes an error to the log, through the program.
        posted = post({{cash, "100"}, {revenue, "-100"}});
        // This first row of the log is what the clerk later tries to empty and change, and it
        // makes his own logged failure the second.
        book.mis().LogErrorToDb(QStringLiteral("JOURNAL_VOUCHERS"), QStringLiteral("1"), QStringLiteral("A logged failure"), {});
    }

    // A voucher of January entered, saved and posted on the entry rules.
    qint64 post(std::initializer_list<std::pair<qint64, const char*>> lines)
    {
        // The checks here are EXPECT and not ASSERT because a fatal assertion of GoogleTest needs
        // a function returning void, and this one returns the voucher number. A failed step is
        // therefore reported and the rest still runs.
        TJournalEntry entry;
        entry.MasterAfterScroll();
        ClientDataSet& journals = *book.dm().cdsJournals;
        ClientDataSet& items = *book.dm().cdsJournalItems;
        EXPECT_TRUE(StartNewJournalVoucher());
        journals.fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        journals.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
        journals.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Cash sale"));
        // This post() only puts the header row into the dataset; the posting to the ledger is
        // entry.Post() further down. The voucher's number is read after it and handed back to the
        // caller.
        journals.post();
        const qint64 voucher = journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
        // Each pair becomes one item, the amount given as text and turned into Money. The amounts
        // must add up to zero, as 100 and -100 do, or the voucher can not be posted.
        for (const auto& [account, amount] : lines) {
            items.append();
            items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
            items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
            items.post();
        }
        // The voucher is saved first and posted second; the last error text is printed if the
        // outcome is not Posted.
        EXPECT_TRUE(entry.Save());
        EXPECT_EQ(entry.Post(), TPostOutcome::Posted) << LastErrorText.toStdString();
        return voucher;
    }

    QVariant value(const QString& sql) { return book.value(sql); }
    // Period 1 of the current fiscal year. In the clerk's test it reads 100 after SetUp, 150 with
    // his unposted item of 50, 100 again once that is deleted, and 140 after his voucher of 40.
    Money cashInJanuary() { return book.cell(cash, book.yearStart(), 1); }

    // What the rules keep: the posted voucher, its items, the cash cell, the
    // shut period, the error log and the voucher key counter.
    QString kept()
    {
        // One row is joined from scalar subqueries, so a single comparison covers everything
        // listed. In SQL a null part makes the whole text null: if the voucher were deleted, the
        // result would turn empty and differ from the earlier one. The balance subquery names no
        // year, so the cash account may have only one balance row when this is called. The first
        // arg fills both places marked %1.
        return value(QStringLiteral("SELECT (SELECT DESCRIPTION || '|' || POSTED || '|' || PERIOD FROM JOURNAL_VOUCHERS"
                                    " WHERE VOUCHER_ID = %1) || '|' || (SELECT LIST(ITEM_NO || ':' || AMOUNT) FROM"
                                    " JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1) || '|' || (SELECT PERIOD1_BALANCE FROM"
                                    " GL_ACC_BALANCES WHERE ACCOUNT_ID = %2) || '|' || (SELECT SHUT_DOWN FROM BRANCH_PERIODS"
                                    " WHERE BRANCH_ID = 2 AND END_DATE = '%3') || '|' || (SELECT LIST(LOG_ENTRY_ID || ':' ||"
                                    " ERROR) FROM ERROR_LOG) FROM RDB$DATABASE")
                         .arg(posted)
                         .arg(cash)
                         .arg(january.toString(Qt::ISODate)))
            .toString();
    }

    SalesBook book;
    QDate january;
    // The posted member is the number of the voucher from SetUp, at which the refused statements
    // and the manager's unposting are aimed.
    qint64 cash = 0, revenue = 0, posted = 0;
};
}

TEST_F(BooksRules, AClerksOwnSqlIsRefusedAndHisRoadsStillWork)
{
    // The login is a local of the test, so it ends before the fixture's book is destroyed.
    ClerkLogin clerk(book, 2, {});
    DbConnection& sql = book.mis().sqlConn;
    // Taken before the first attempt and compared after each one.
    const QString before = kept();
    // The key counter is read on its own here, to be compared with the next key handed out near
    // the end of the test.
    const qint64 keyBefore = value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'")).toLongLong();
    const QString date = january.toString(Qt::ISODate);
    const QString period = QStringLiteral("END_DATE = '%1' AND BRANCH_ID = 2").arg(date);
    // Two kinds of refusal are expected: "no permission" is the server's answer to a login without
    // the privilege, the other texts are the messages of the database's own rules. The texts are
    // matched word for word, so rewording a message there means changing it here. The new balance
    // row is aimed at yearStart() + 366, so it is not the row of the current year.
    const struct {
        const char* attempt;
        QString statement;
        const char* refusal; // a part of the database's answer
    } attempts[] = {
        {"change a balance cell", QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = 1000000 WHERE ACCOUNT_ID = %1").arg(cash),
         "no permission"},
        {"make a balance row with balances",
         QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, PERIOD1_BALANCE) VALUES (%1, %2, 5)")
             .arg(revenue)
             .arg(book.yearStart() + 366),
         "The balances change only with the journal voucher items that move them"},
        {"delete a balance row", QStringLiteral("DELETE FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1").arg(cash),
         "The balances change only with the journal voucher items that move them"},
        {"move a balance cell through the ledger's procedure",
         QStringLiteral("EXECUTE PROCEDURE GL_BALANCE_MOVE(%1, 1000, '%2', %3)").arg(cash).arg(date).arg(book.yearStart()),
         "no permission"},
        {"set an opening balance",
         QStringLiteral("EXECUTE PROCEDURE SET_GL_OPENING_BALANCE(%1, %2, 1000)").arg(cash).arg(book.yearStart()),
         "Only a manager can set the opening balances"},
        {"change a posted voucher", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DESCRIPTION = 'Changed' WHERE VOUCHER_ID = %1").arg(posted),
         "The voucher is posted: it can not be changed or deleted"},
        {"move a posted voucher to another period",
         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET PERIOD = '%1' WHERE VOUCHER_ID = %2")
             .arg(january.addMonths(1).toString(Qt::ISODate))
             .arg(posted),
         "The voucher is posted: it can not be changed or deleted"},
        {"unpost a voucher", QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = %1").arg(posted),
         "Only a manager can unpost a voucher"},
        {"change a posted voucher's item", QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = 1 WHERE VOUCHER_ID = %1").arg(posted),
         "The voucher is posted: it can not be changed or deleted"},
        {"delete a posted voucher's items", QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(posted),
         "The voucher is posted: it can not be changed or deleted"},
        {"add an item to a posted voucher",
         QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (%1, 9, %2, 5)")
             .arg(posted)
             .arg(cash),
         "The voucher is posted: it can not be changed or deleted"},
        {"delete a posted voucher", QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(posted),
         "The voucher is posted: it can not be changed or deleted"},
        {"reopen a shut period", QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE %1").arg(period),
         "Only a manager can reopen a shut period"},
        {"delete a shut period", QStringLiteral("DELETE FROM BRANCH_PERIODS WHERE %1").arg(period),
         "Only a manager can reopen a shut period"},
        {"empty the error log", QStringLiteral("DELETE FROM ERROR_LOG"), "no permission"},
        {"change the error log", QStringLiteral("UPDATE ERROR_LOG SET ERROR = 'Nothing happened'"), "no permission"},
        {"set a key counter back", QStringLiteral("UPDATE KEYS SET NEW_KEY = 1 WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'"),
         "A key counter only moves forward"},
        {"delete a key counter", QStringLiteral("DELETE FROM KEYS WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'"),
         "A key counter only moves forward"},
    };
    // An attempt passes only if it throws a DbError, the message holds the expected part and the
    // kept state is the same as before. The failures are not fatal, so one accepted statement does
    // not hide the result of the next.
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.attempt);
        try {
            sql.execute(a.statement);
            ADD_FAILURE() << "not refused";
        } catch (const DbError& error) {
            // Only a part is looked for, because the server puts its own text around the message.
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(a.refusal))) << error.message().toStdString();
        }
        // Checked after a refusal too, so that a statement which failed but still left a change
        // behind is noticed.
        EXPECT_EQ(kept(), before);
    }

    // A voucher he writes himself and leaves unbalanced is his to keep
    // unposted (a saved voucher of the entry screen counts), never posted;
    // one he inserts posted takes no items.
    sql.execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, DESCRIPTION) VALUES"
                               " (9001, '%1', %2, 1, 'Unbalanced')")
                    .arg(date)
                    .arg(book.yearStart()));
    // The item counts at once although its voucher is unposted: 100 from SetUp and 50 here give
    // the 150 expected next.
    sql.execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (9001, 1, %1, 50)")
                    .arg(cash));
    EXPECT_EQ(cashInJanuary(), money("150"));
    // The items of 9001 add up to 50, not zero, so marking it posted is refused and it stays open
    // to the deletion below.
    EXPECT_TRUE(thrownMessage([&] { sql.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 9001")); })
                    .contains(QStringLiteral("The balance of all the items should be zero")));
    // A voucher without items may be inserted already posted, since it moves no balance; the rule
    // takes hold when an item is added to it.
    sql.execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, DESCRIPTION)"
                               " VALUES (9002, '%1', %2, 1, 1, 'Posted empty')")
                    .arg(date)
                    .arg(book.yearStart()));
    EXPECT_TRUE(thrownMessage([&] {
                    sql.execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                               " VALUES (9002, 1, %1, 70)")
                                    .arg(cash));
                }).contains(QStringLiteral("The voucher is posted: it can not be changed or deleted")));
    // The voucher is unposted, so he may delete its items and then the voucher itself; deleting
    // the item takes its 50 back out of the cell.
    sql.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = 9001"));
    sql.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = 9001"));
    // 150 less 50 is 100, which also shows that the refused item of 70 never reached the cell.
    EXPECT_EQ(cashInJanuary(), money("100"));
    EXPECT_EQ(book.balanceDifferences(), QStringList());

    // His roads: a voucher entered, saved and posted; a budget; an error
    // logged; the next key.
    post({{cash, "40"}, {revenue, "-40"}});
    EXPECT_EQ(cashInJanuary(), money("140"));
    ClientDataSet& totals = *book.dm().cdsGlAccTotalsByYear;
    // The dataset may already be open with rows read before these postings, so it is refreshed in
    // that case and opened otherwise.
    totals.active() ? totals.refresh() : totals.open();
    ASSERT_TRUE(totals.locate(QStringLiteral("ACCOUNT_ID"), cash));
    totals.edit();
    totals.fieldByName(QStringLiteral("PERIOD1_BUDGET")).setAsMoney(money("500"));
    totals.post();
    // post() keeps the edit in the dataset and applyUpdates sends it to the database; zero means
    // that no row failed.
    EXPECT_EQ(totals.applyUpdates(0), 0);
    // The budget stands in the same table whose balance cell he was refused above, so the
    // permission has to tell the two columns apart.
    EXPECT_EQ(value(QStringLiteral("SELECT PERIOD1_BUDGET FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1").arg(cash)).value<Money>(),
              money("500"));
    book.mis().LogErrorToDb(QStringLiteral("JOURNAL_VOUCHERS"), QStringLiteral("2"), QStringLiteral("His own failure"), {});
    // One row from SetUp and one of his own: he may add to the log though he may neither change
    // nor empty it.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ERROR_LOG")).toInt(), 2);
    // The next key lies above the one read before the attempts, which would not hold had the
    // counter been set back to 1.
    EXPECT_GT(book.mis().GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS")), keyBefore);
    EXPECT_EQ(book.balanceDifferences(), QStringList());

    // He closes January of his branch through the closing check list; the
    // period then stays shut for him.
    EXPECT_FALSE(BeginPeriodClosing(1, january));
    // The check list is shown, started and finished in this order; Finish is reached only if Start
    // succeeded.
    TPerCloseCheckList checkList;
    checkList.Show();
    ASSERT_TRUE(checkList.Start());
    checkList.Finish();
    const QString branch1 = QStringLiteral("END_DATE = '%1' AND BRANCH_ID = 1").arg(date);
    EXPECT_EQ(value(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE %1").arg(branch1)).toInt(), 1);
    // The same login has just shut this period, so the rule looks at the direction of the change:
    // from 0 to 1 is open to him, from 1 to 0 is not.
    EXPECT_TRUE(thrownMessage([&] { sql.execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE %1").arg(branch1)); })
                    .contains(QStringLiteral("Only a manager can reopen a shut period")));
}

TEST_F(BooksRules, AManagersOwnLoginUnpostsAndReopens)
{
    ClerkLogin manager(book, 1, {}, 4);
    DbConnection& sql = book.mis().sqlConn;
    // Unpost answered No: the voucher carries its negative, posted again.
    NegateAndRepostJournalVoucher(posted);
    // The cell goes from 100 to -100, not to 0: the voucher's own items change sign, whereas a
    // second, reversing voucher beside the first would have left 0.
    EXPECT_EQ(cashInJanuary(), money("-100"));
    sql.execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE BRANCH_ID = 2 AND END_DATE = '%1'")
                    .arg(january.toString(Qt::ISODate)));
    EXPECT_EQ(value(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 2 AND END_DATE = '%1'")
                        .arg(january.toString(Qt::ISODate)))
                  .toInt(),
              0);
    // The procedure that refused the clerk must run here without an exception.
    sql.execute(QStringLiteral("EXECUTE PROCEDURE SET_GL_OPENING_BALANCE(%1, %2, 25)").arg(cash).arg(book.yearStart()));
    sql.execute(QStringLiteral("DELETE FROM ERROR_LOG"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ERROR_LOG")).toInt(), 0);
    // Even he does not change a balance cell by hand.
    EXPECT_TRUE(thrownMessage([&] {
                    // The unposting above moved this cell through the voucher's items; a direct
                    // update is refused to the manager as it was to the clerk.
                    sql.execute(QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = 0 WHERE ACCOUNT_ID = %1").arg(cash));
                }).contains(QStringLiteral("no permission")));
    EXPECT_EQ(book.balanceDifferences(), QStringList());
}

// A manager's own login closes last year: its closing vouchers written,
// written again (the earlier ones unposted and taken away by the
// regeneration), and the new year's opening balances set.
TEST_F(BooksRules, AManagersOwnLoginClosesTheYear)
{
    const int lastYear = january.year() - 1;
    // Drawings gets a category but no account, and no drawings are booked in this test.
    for (const auto& [id, name] : {std::pair(5100, "Income summary"), std::pair(5200, "Retained earnings"), std::pair(5300, "Drawings")})
        book.addCategory(id, QString::fromLatin1(name), 5);
    book.addAccount(5100, 1);
    const qint64 retained = book.addAccount(5200, 1);
    // The company's settings name the categories, not the accounts made under them, whose numbers
    // come from addAccount.
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET INCOME_SUMMARY = 5100, RETAINED_EARNINGS = 5200, DIVIDEND = 5300"));
    book.addCalendarYear(lastYear);
    // A cash sale of last November, saved on the entry screen before the
    // year's periods were shut: its items count for the balances.
    const int lastYearStart = toDayNumber(QDate(lastYear, 1, 1));
    // The fiscal year is stored as the day number of its first day, here 1 January of last year,
    // while the period is the date of its last day.
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, DESCRIPTION)"
                                       " VALUES (8001, '%1-11-30', %2, 1, 'November sale')")
                            .arg(lastYear)
                            .arg(lastYearStart));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES"
                                       " (8001, 1, %1, 300)")
                            .arg(cash));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES"
                                       " (8001, 2, %1, -300)")
                            .arg(revenue));
    // This must follow the November voucher, which is entered while its period is still open.
    for (int branch = 0; branch <= 2; ++branch)
        book.shutPeriods(branch, QDate(lastYear, 12, 31));
    // The company's row and the periods were changed by SQL behind these datasets, so they are
    // closed and opened again to read the new values.
    for (ClientDataSet* dataSet : {book.mis().cdsCompany, book.mis().cdsBranches}) {
        dataSet->close();
        dataSet->open();
    }
    book.reloadLedger();

    ClerkLogin manager(book, 1, {}, 4);
    // The accounts carry no department or division.
    book.mis().DepDivOrgChart.clear();
    book.mis().cdsAccountingDep->close();
    book.mis().cdsAccountingDiv->close();
    TYearClosing state = PrepareYearClosing();
    // Year holds the day number of the year's first day, not a number such as 2020. The assertion
    // is fatal because everything after it would otherwise close the wrong year.
    ASSERT_EQ(state.Year, lastYearStart);
    ASSERT_TRUE(GenerateClosingVouchers(state, 1)) << LastErrorText.toStdString();
    {
        // The second run finds the year already closed and asks before doing it again. The script
        // answers Yes, and verifyFinished makes sure the question really came.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("reclose the year"), DialogAnswer::Yes}});
        ASSERT_TRUE(GenerateClosingVouchers(state, 1)) << LastErrorText.toStdString();
        script->verifyFinished();
    }
    SetOpeningBalances(state, 1);
    // The November sale left -300 on revenue in period 11; the closing puts 300 in period 13 to
    // bring the year to zero and moves -300 to retained earnings. After two runs the figures are
    // still 300 and not 600, so the first run's vouchers no longer count.
    EXPECT_EQ(book.cell(revenue, lastYearStart, 13), money("300"));
    EXPECT_EQ(book.cell(retained, lastYearStart, 13), money("-300"));
    // Equal counts mean that none of these vouchers was left unposted by the second run.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND POSTED = 1")).toInt(),
              value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107")).toInt());
    // Cash opens the new year with the 300 of last November; the 100 posted in January belongs to
    // the new year's own period and is not part of it.
    EXPECT_EQ(value(QStringLiteral("SELECT OPEN_BALANCE FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1 AND FISCAL_YEAR_START = %2")
                        .arg(cash)
                        .arg(book.yearStart()))
                  .value<Money>(),
              money("300"));
    EXPECT_EQ(book.balanceDifferences(), QStringList());
}
