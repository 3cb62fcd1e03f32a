// Reconciling a bank: the ticked entries marked reconciled with their dates
// in one transaction (a failure on one leaves all as they were);
// "UnReconcile all records" clears only the chosen bank and leaves an audit
// row; a level-1 user without the ledger bit may do neither. The entries
// come from posted vouchers on the banks' accounts.

#include "banking/BankReconcile.h"
#include "banking/ui/BankReconcileFrame.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "tests/general_ledger/JournalBook.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace BankReconcile;

namespace {
// Bank K (7, City Bank) with entries of 100, -40 and 440; bank M (8, Port
// Bank) with entries of 70 and -25; each entry from a posted voucher
// against cash.
class BankReconcileTest : public ::testing::Test {
protected:
    // Accounts come first, then the bank that points at one, then the refreshes, then the
    // vouchers, since each step uses what the one before it made.
    void SetUp() override
    {
        // The account's key goes into the new BANKS row as GLACCOUNT_ID, so category and account
        // have to exist before the insert.
        j.book.addCategory(1160, QStringLiteral("Other banks"), 1);
        otherAccount = j.book.addAccount(1160, 1);
        j.book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (8, 'Port Bank', '8-8', %1)")
                                  .arg(otherAccount));
        // The bank was inserted by plain SQL, behind the datasets already open; without the reload
        // and the refresh below they would not hold the new account and bank when the vouchers are
        // posted.
        j.book.reloadLedger();
        j.book.dm().cdsBanks->opened().refresh();
        for (const char* amount : {"100", "-40", "440"})
            post(j.bank, amount);
        for (const char* amount : {"70", "-25"})
            post(otherAccount, amount);
    }

    // Enters a two-line voucher, the amount on the account and its negation on cash (-40 against
    // 40), so that it balances. PostJournalVoucher takes no key, so the voucher has to be shown
    // first.
    void post(qint64 account, const char* amount)
    {
        const Money value = money(amount);
        // Kept in a named variable because the line passed to enter holds only a pointer to these
        // bytes.
        const QByteArray opposite = (-value).toString().toLatin1();
        const qint64 voucher = j.enter({{account, amount}, {j.cash, opposite.constData()}});
        j.show(voucher);
        ScopedDialogScript script;
        ASSERT_EQ(PostJournalVoucher(), TPostOutcome::Posted);
    }
    // The keys come in ascending order, which is the order SetUp posted in: for bank 7, index 0 is
    // the entry of 100, 1 that of -40 and 2 that of 440. The tests pick entries by these
    // positions.
    QList<qint64> entries(int bank)
    {
        QList<qint64> keys;
        for (const QString& key : j.value(QStringLiteral("SELECT LIST(ENTRY_ID, ',') FROM (SELECT ENTRY_ID FROM BANK_RECONCILE"
                                                         " WHERE BANK_ID = %1 ORDER BY ENTRY_ID)")
                                              .arg(bank))
                                      .toString()
                                      .split(QLatin1Char(',')))
            keys << key.toLongLong();
        return keys;
    }
    // Each entry of the bank as "amount:reconciled:date".
    QString state(int bank)
    {
        // The COALESCE matters: a null R_DATE would make the whole concatenation null, and LIST
        // would drop the entry from the text. An unreconciled entry of 100 reads "100.0000:0:-".
        return j.value(QStringLiteral("SELECT LIST(AMOUNT || ':' || RECONCILED || ':' || COALESCE(R_DATE, '-'), ' ') FROM"
                                      " (SELECT * FROM BANK_RECONCILE WHERE BANK_ID = %1 ORDER BY ENTRY_ID)")
                           .arg(bank))
            .toString();
    }
    // The access bits are written straight to the table, so the employees dataset is refreshed
    // before the login; otherwise the login could go by the old bits.
    void logInAsClerk(int access)
    {
        j.book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = %1 WHERE EMPLOYEE_ID = 2").arg(access));
        j.book.mis().cdsEmployees->refresh();
        j.book.logIn(2);
    }

    JournalBook j;
    // Ledger account of bank 8, set in SetUp before its vouchers are posted.
    qint64 otherAccount = 0;
};
}

TEST_F(BankReconcileTest, TheTickedEntriesAreReconciledWithTheirDatesAndKeepThem)
{
    const QList<qint64> k = entries(7);
    ASSERT_EQ(k.size(), 3);
    // The result is the number of entries marked, here two of the three.
    EXPECT_EQ(ReconcileSelected(7, {{k[0], QDate(2019, 3, 28)}, {k[1], QDate(2019, 3, 30)}}), 2);
    EXPECT_EQ(state(7), QStringLiteral("100.0000:1:2019-03-28 -40.0000:1:2019-03-30 440.0000:0:-"));
    // The second call names only the third entry; the first two must keep the dates of the first
    // call.
    EXPECT_EQ(ReconcileSelected(7, {{k[2], QDate(2019, 4, 2)}}), 1);
    EXPECT_EQ(state(7), QStringLiteral("100.0000:1:2019-03-28 -40.0000:1:2019-03-30 440.0000:1:2019-04-02"));
}

TEST_F(BankReconcileTest, AFailureAtTheSecondTickedEntryReconcilesNone)
{
    const QList<qint64> k = entries(7);
    // A trigger that raises for one key makes the database itself fail in the middle of the work.
    // The refused entry is second of three, so the unchanged state covers a neighbour on each side
    // of it.
    j.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'the entry is refused'"));
    j.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_ENTRY FOR BANK_RECONCILE BEFORE UPDATE POSITION 50 AS"
                                               " BEGIN IF (NEW.ENTRY_ID = %1) THEN EXCEPTION TEST_REFUSED; END")
                                    .arg(k[1]));
    const QString before = state(7);
    const QString message = thrownMessage([&] { ReconcileSelected(7, {{k[0], QDate(2019, 3, 28)}, {k[1], {}}, {k[2], {}}}); });
    EXPECT_TRUE(message.contains(QStringLiteral("the entry is refused"))) << message.toStdString();
    EXPECT_EQ(state(7), before);
}

TEST_F(BankReconcileTest, AnEntryOfAnotherBankIsNotReconciledThroughThisOne)
{
    const QList<qint64> m = entries(8);
    const QString before = state(8);
    // A key that belongs to bank 8 but is passed with bank 7 must raise an error, not be skipped
    // silently.
    EXPECT_FALSE(thrownMessage([&] { ReconcileSelected(7, {{m[0], QDate(2019, 3, 28)}}); }).isEmpty());
    EXPECT_EQ(state(8), before);
}

TEST_F(BankReconcileTest, UnreconcilingOneBankLeavesTheOtherBanksEntriesAndWritesAnAuditRow)
{
    const QList<qint64> k = entries(7), m = entries(8);
    ReconcileSelected(7, {{k[0], QDate(2019, 3, 28)}, {k[2], QDate(2019, 3, 29)}});
    ReconcileSelected(8, {{m[1], QDate(2019, 3, 28)}});
    const QString otherBank = state(8);

    // Two and not three: the count covers the entries that were reconciled, and -40 never was.
    EXPECT_EQ(UnReconcileAll(7), 2);
    EXPECT_EQ(state(7), QStringLiteral("100.0000:0:- -40.0000:0:- 440.0000:0:-"));
    EXPECT_EQ(state(8), otherBank);
    // The audit row names the bank in its key, and its old value carries the same count that
    // UnReconcileAll returned.
    EXPECT_EQ(j.value(QStringLiteral("SELECT TABLE_NAME || '|' || RECORD_KEY || '|' || FIELD_NAME || '|' || OLD_VALUE || '|'"
                                     " || NEW_VALUE || '|' || EMPLOYEE_ID FROM AUDIT_LOG"))
                  .toString(),
              QStringLiteral("BANK_RECONCILE|BANK_ID=7|RECONCILED|2 reconciled|0|1"));
}

TEST_F(BankReconcileTest, OnlyAUserWithTheLedgerBitOrAboveLevelOneMayReconcileOrUnreconcile)
{
    const QList<qint64> k = entries(7);
    ReconcileSelected(7, {{k[0], QDate(2019, 3, 28)}});
    const QString before = state(7);
    // Access 4 sets a bit other than the ledger's 2, so having some access is shown not to be
    // enough.
    const struct {
        int access;
        bool allowed;
    } cases[] = {{0, false}, {4, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        logInAsClerk(c.access);
        EXPECT_EQ(MayReconcile(), c.allowed);
        {
            // Built anew for each case, after the login, because the buttons are checked as the
            // constructor leaves them.
            TfrBankReconcile frame(nullptr);
            EXPECT_EQ(frame.btnEdit->isEnabled(), c.allowed);
            EXPECT_EQ(frame.Button2->isEnabled(), c.allowed);
        }
        // The allowed case stops here without changing an entry; the refusals below apply to the
        // other two.
        if (c.allowed)
            continue;
        // Each lambda has its own type; wrapping them in std::function lets one loop run both.
        for (const auto& refused : {std::function<void()>([&] { ReconcileSelected(7, {{k[1], {}}}); }),
                                    std::function<void()>([&] { UnReconcileAll(7); })})
            EXPECT_EQ(thrownMessage(refused), QStringLiteral("You are not allowed to reconcile the bank's entries"));
        EXPECT_EQ(state(7), before);
        // No row at all, although an entry was reconciled at the start: reconciling writes no
        // audit row, and neither does a refused call.
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG")), 0);
    }
}

TEST_F(BankReconcileTest, TheTotalsFollowTheTicks)
{
    ClientDataSet& rows = j.book.dm().cdsBankReconcile->opened();
    // The entry rows follow the current bank, so the bank is located before they are refreshed.
    ASSERT_TRUE(j.book.dm().cdsBanks->locate(QStringLiteral("BANK_ID"), 7));
    rows.refresh();
    ASSERT_EQ(rows.recordCount(), 3);
    for (rows.first(); !rows.eof(); rows.next()) {
        const Money amount = rows.fieldByName(QStringLiteral("AMOUNT")).asMoney();
        if (amount == money("100") || amount == money("-40")) {
            rows.edit();
            rows.fieldByName(QStringLiteral("SELECTED")).setAsInteger(1);
            rows.post();
        }
    }
    // Balance is 100 - 40 + 440 = 500, Adjusted the ticked 100 - 40 = 60, and Outstanding the
    // difference, 440.
    const TTotals totals = Totals(rows);
    EXPECT_EQ(totals.Balance, money("500"));
    EXPECT_EQ(totals.Adjusted, money("60"));
    EXPECT_EQ(totals.Outstanding, money("440"));
    EXPECT_EQ(TickedRows(rows).size(), 2);
    // The ticks are pending edits in the dataset and are dropped here instead of being left for a
    // later save.
    rows.cancelUpdates();
}

namespace {
// Finds the column by its field name, so the tests do not depend on the order of the grid's
// columns.
QModelIndex cellOf(DBGrid* grid, int row, const char* field)
{
    GridColumns& columns = grid->columns();
    return grid->model()->index(row, columns.indexOf(columns.find(QString::fromLatin1(field))));
}

// visualRect is in viewport coordinates, so the events go to the viewport and not to the grid. The
// cell has to be in view for the point to hit it.
void doubleClick(DBGrid* grid, int row, const char* field)
{
    const QPoint centre = grid->visualRect(cellOf(grid, row, field)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

// Reads the text the model gives for display, such as the tick mark, not the stored value.
QString shown(DBGrid* grid, int row, const char* field)
{
    return grid->model()->data(cellOf(grid, row, field)).toString();
}
}

// The reconciliation screen in Arabic on bank K (entries 100, -40 and 440):
// ticking 100 and -40 shows Adjusted 60 and Outstanding 440 and a tick
// mark; a double-click on a ticked entry's date clears its date and tick;
// "UnReconcile all records" answered No changes nothing but drops the
// ticks; "Reconcile Selected" marks the ticked entries with today's date
// and leaves nothing ticked.
TEST_F(BankReconcileTest, InArabicTheTicksMoveTheTotalsAndReconcileSelectedMarksTheTickedEntries)
{
    FoundationTestHome& home = j.book.fixture.home().home;
    // Started before the frame is built, so that its captions and direction are set up in Arabic.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    ASSERT_TRUE(j.book.dm().cdsBanks->locate(QStringLiteral("BANK_ID"), 7));
    const QString before = state(7);
    {
        TfrBankReconcile frame(nullptr);
        frame.resize(1100, 500);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(frame.dbluBank->currentText(), QStringLiteral("City Bank"));
        // Reads the three boxes afresh at each call, in the order Balance, Adjusted, Outstanding.
        const auto totals = [&frame] {
            return QStringList{frame.edBalance->text(), frame.edAdjusted->text(), frame.edOutstanding->text()};
        };
        EXPECT_EQ(totals(), QStringList({"500.00", "0.00", "500.00"}));
        DBGrid* grid = frame.ItemsGrid;
        ASSERT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(shown(grid, 0, "FiscalYear"), QStringLiteral("2019"));
        EXPECT_EQ(shown(grid, 0, "Reference"), QStringLiteral("إيداع"));

        doubleClick(grid, 0, "Select");
        doubleClick(grid, 1, "Select");
        EXPECT_EQ(totals(), QStringList({"500.00", "60.00", "440.00"}));
        EXPECT_EQ(shown(grid, 0, "Select"), QStringLiteral("\u2713"));
        EXPECT_EQ(shown(grid, 2, "Select"), QString());
        // Unticking -40 raises Adjusted from 60 to 100 and lowers Outstanding from 440 to 400.
        doubleClick(grid, 1, "R_DATE");
        EXPECT_EQ(totals(), QStringList({"500.00", "100.00", "400.00"}));
        EXPECT_EQ(shown(grid, 1, "Select"), QString());
        EXPECT_TRUE(shown(grid, 1, "R_DATE").isEmpty());

        {
            ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("هل أنت متأكد من إلغاء تسوية جميع القيود"), DialogAnswer::No}});
            QTest::mouseClick(frame.Button2, Qt::LeftButton);
            // Fails if the question was never asked, which the unchanged entries alone would not
            // reveal.
            script->verifyFinished();
        }
        EXPECT_EQ(state(7), before);
        EXPECT_EQ(totals(), QStringList({"500.00", "0.00", "500.00"}));

        // Ticked again because the answer No has dropped the earlier ticks.
        doubleClick(grid, 0, "Select");
        doubleClick(grid, 1, "Select");
        QTest::mouseClick(frame.btnEdit, Qt::LeftButton);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        EXPECT_EQ(state(7), QStringLiteral("100.0000:1:%1 -40.0000:1:%1 440.0000:0:-").arg(today));
        // Balance still counts the reconciled entries, and Adjusted counts only ticks, so the
        // totals are back where they began.
        EXPECT_EQ(totals(), QStringList({"500.00", "0.00", "500.00"}));
    }
    // Ended only after the block above has destroyed the frame, so no translated window outlives
    // the translation.
    home.endTranslation();
}
