// The master/detail save of a document: header and items with the screen's
// side effects in one transaction of the save's own, the retry and cancel
// questions after a refused row, and nothing left behind by a failure.

#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
// Runs the master/detail save against a real book and checks three things after each run: what the
// database holds, what the datasets' change logs still hold, and which dialogs came up. Rows
// posted to the header and item datasets stay in their change logs until a save writes them, so a
// test posts first, saves second, and then compares the logs with the tables. Side effects go
// through the callbacks into the save's own transaction, which makes a stray row in DEPARTMENTS
// the sign of an incomplete rollback. Dialogs are answered by a script that lists them in the
// expected order.
class MasterDetailSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addAccount(1100, 1, {}, {}, {}, {}, {}, Cash);
        book.addAccount(1100, 1, {}, {}, {}, {}, {}, Bank);
        book.addCalendarYear(2019);
        book.createLedger();
        journals().open();
    }

    ClientDataSet& journals() { return *book.dm().cdsJournals; }
    ClientDataSet& items() { return *book.dm().cdsJournalItems; }

    // The item is not given a voucher number here: it takes that of the current header, so a
    // header must be posted first. The post reaches the change log only, and the database sees the
    // row when a save runs.
    void addItem(qint64 account, const char* amount)
    {
        items().append();
        items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
        items().post();
    }

    // A new voucher with two items, saved.
    qint64 savedVoucher()
    {
        journals().append();
        journals().fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Cash to bank"));
        journals().post();
        items().refresh();
        // The two amounts cancel out, -100 + 100 = 0, so the voucher balances. A check is made
        // with EXPECT because the method returns a value, which the ASSERT macros do not allow.
        addItem(Cash, "-100");
        addItem(Bank, "100");
        EXPECT_TRUE(SaveMasterDetail(journals(), items(), {}, {}));
        return journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    }

    int count(const QString& sql) { return book.value(sql).toInt(); }

    // A side effect written by a callback in the save's transaction.
    void sideEffect()
    {
        // The key is fixed at 77, so a second insert is refused while the first one stands. The
        // tests rely on this to make a callback fail and to notice a row left by an earlier save.
        // Passing CallerTransaction() ties the row to the running save, so that it is rolled back
        // with it.
        book.conn().execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (77, 'side effect')"), {},
                            book.dm().CallerTransaction());
    }

    static constexpr qint64 Cash = 11, Bank = 12;
    LedgerBook book;
};
}

TEST_F(MasterDetailSave, ANewHeaderIsWrittenBeforeItsItemsAndTheCallbacksSeeBothChangeLogs)
{
    journals().append();
    journals().post();
    // The number is already there after the post, before anything is saved, which lets the items
    // and the count below refer to it.
    const qint64 voucher = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    addItem(Cash, "-40");
    addItem(Bank, "30");
    addItem(Bank, "10");
    QStringList seen;
    // Called once inside the child callback and once after the save. It gives 0 and then 3, which
    // shows that the callback runs before the items are written.
    const auto inDatabase = [&] {
        return book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)).toInt();
    };
    const bool saved = SaveMasterDetail(
        journals(), items(),
        [&] {
            ClientDataSet& delta = *book.mis().cdsParentDelta;
            seen << QStringLiteral("parent %1 %2").arg(delta.recordCount()).arg(delta.updateStatus() == UpdateStatus::Inserted);
            sideEffect();
        },
        [&] { seen << QStringLiteral("child %1, %2 in the database").arg(book.mis().cdsChildDelta->recordCount()).arg(inDatabase()); });
    EXPECT_TRUE(saved);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("parent 1 1"), QStringLiteral("child 3, 0 in the database")}));
    EXPECT_EQ(inDatabase(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS WHERE DEPARTMENT_ID = 77")), 1);
    // Neither count can be negative, so a sum of 0 means that both change logs are empty.
    EXPECT_EQ(journals().changeCount() + items().changeCount(), 0);
}

TEST_F(MasterDetailSave, OnlyTheChangedDatasetIsAppliedAndNoChangeStartsNothing)
{
    savedVoucher();
    // Both items are changed by the same amount, to -150 and 150, to keep the voucher balanced.
    // The header is not touched, so its callback must stay silent.
    items().first();
    items().edit();
    items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money("-150"));
    items().post();
    items().next();
    items().edit();
    items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money("150"));
    items().post();
    QStringList calls;
    EXPECT_TRUE(SaveMasterDetail(journals(), items(), [&] { calls << QStringLiteral("parent"); },
                                 [&] { calls << QStringLiteral("child"); }));
    EXPECT_EQ(calls, QStringList{QStringLiteral("child")});
    // The full sum would be 0 before and after the save. Taking the positive rows alone tells the
    // old 100 from the new 150.
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE AMOUNT > 0")).value<Money>(), money("150"));

    // The save above emptied the change logs, so this call has nothing to write. It still counts
    // as a success, but runs neither callback.
    calls.clear();
    EXPECT_TRUE(SaveMasterDetail(journals(), items(), [&] { calls << QStringLiteral("parent"); },
                                 [&] { calls << QStringLiteral("child"); }));
    EXPECT_TRUE(calls.isEmpty());
}

// Two good items are already stored when a third, with an unknown account, is refused. The first
// Yes runs the save again and meets the same refusal; the No then leads to the last question,
// whose answer decides both the result and the fate of the pending item.
TEST_F(MasterDetailSave, ARefusedItemCanBeDroppedOrKept)
{
    for (const bool drop : {true, false}) {
        const qint64 voucher = savedVoucher();
        addItem(987654, "5"); // no such account
        int callbacks = 0;
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("JVITEM_ACCID")},
                                   {DialogKind::YesNo, QStringLiteral("Do you want to apply changes again?"), DialogAnswer::Yes},
                                   {DialogKind::Message, QStringLiteral("JVITEM_ACCID")},
                                   {DialogKind::YesNo, QStringLiteral("Do you want to apply changes again?"), DialogAnswer::No},
                                   {DialogKind::YesNo, QStringLiteral("The detail table was not updated"),
                                    drop ? DialogAnswer::Yes : DialogAnswer::No}});
        // Dropping the item makes the save return true, yet the side effect is rolled back in both
        // passes. That is also why the second pass can insert key 77 again.
        EXPECT_EQ(SaveMasterDetail(journals(), items(), {}, [&] { ++callbacks, sideEffect(); }), drop);
        script->verifyFinished();
        EXPECT_EQ(callbacks, 1) << "the callbacks run once, not again on a retry";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS WHERE DEPARTMENT_ID = 77")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), 2);
        // Two saved items remain when the refused one is dropped, 2 + 1 = 3 when it is kept for
        // correction.
        EXPECT_EQ(items().recordCount(), drop ? 2 : 3);
        EXPECT_EQ(items().changeCount() > 0, !drop);
        items().cancelUpdates();
    }
}

// Both callbacks insert key 77, so the parent's succeeds and the child's is refused. The failure
// comes midway through the save, and must undo the first insert as well as the header. The change
// logs keep one row each, so the user's input is not lost with the transaction.
TEST_F(MasterDetailSave, AFailingCallbackLeavesNothingBehind)
{
    journals().append();
    journals().post();
    addItem(Cash, "1");
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("DEPARTMENTS")}});
    EXPECT_FALSE(SaveMasterDetail(
        journals(), items(), [&] { sideEffect(); }, [&] { sideEffect(); }));
    script->verifyFinished();
    EXPECT_FALSE(LastErrorText.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS WHERE DEPARTMENT_ID = 77")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(journals().changeCount(), 1);
    EXPECT_EQ(items().changeCount(), 1);
}

TEST_F(MasterDetailSave, AnotherRoutinesTransactionIsLeftAlone)
{
    // This transaction is opened before the save and ended after it. Had the save joined it, the
    // rollback would take the two items away; had the save committed it, department 88 would
    // survive.
    DbTransactionScope other(book.conn());
    book.conn().execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (88, 'other')"), {}, other.id());
    savedVoucher();
    EXPECT_TRUE(book.conn().inTransaction(other.id()));
    other.rollback();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENTS WHERE DEPARTMENT_ID = 88")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 2);
}

TEST_F(MasterDetailSave, TheSimpleFormAppliesOrRollsBackSilently)
{
    journals().append();
    journals().post();
    addItem(Cash, "3");
    EXPECT_TRUE(ApplyMasterAndDetail(journals(), items()));
    // The bad item is followed by a good one. Neither is stored, so the count stays at the 1 item
    // of the first save, and both remain in the change log. No dialog is scripted: the reason is
    // found in LastErrorText alone.
    addItem(987654, "5");
    addItem(Bank, "-3");
    EXPECT_FALSE(ApplyMasterAndDetail(journals(), items()));
    EXPECT_TRUE(LastErrorText.contains(QStringLiteral("JVITEM_ACCID"))) << LastErrorText.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 1);
    EXPECT_EQ(items().changeCount(), 2);
}

// The voucher's header held by another workstation's open transaction: no
// row is refused for it and no engine words are shown. The save runs
// again, and goes through once the other lets go; while the other holds
// on, every form of the save ends with the one clear message, nothing
// written and the change kept.
TEST_F(MasterDetailSave, ARaceLostToAnotherWorkstationRunsAgainThenSaysSoClearly)
{
    enum class Form { WithQuestions, Silent, Simple };
    const struct {
        const char* what;
        Form form;
        bool letsGo; // the other commits after the save's first run lost
    } cases[] = {
        {"with questions, let go", Form::WithQuestions, true},
        {"silent, let go", Form::Silent, true},
        {"with questions, held", Form::WithQuestions, false},
        {"silent, held", Form::Silent, false},
        {"simple, held", Form::Simple, false},
    };
    const QString clear =
        QStringLiteral("Another workstation was changing the same records at the same time. Nothing was posted; try again.");
    const qint64 voucher = savedVoucher();
    // Both transactions belong to this one thread. A save that waited for the lock would hold up
    // the very code that releases it, so the conflict has to come back at once.
    book.conn().setLockTimeout(0);
    const std::unique_ptr<DbConnection> other = book.fixture.db().connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The optional lets the transaction be ended by hand before the checks, while the
        // connection lives on for the next pass.
        std::optional<DbTransactionScope> holding(std::in_place, *other);
        // Setting the column to itself takes hold of the row without changing its text, so any new
        // description found later was written by the save.
        other->execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DESCRIPTION = DESCRIPTION WHERE VOUCHER_ID = :V"),
                       {{QStringLiteral("V"), voucher}}, holding->id());
        journals().edit();
        // Each case stores its own name, which shows whose save went through. In the held cases
        // the table still has "silent, let go", the text of the last save that succeeded.
        journals().fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QString::fromLatin1(c.what));
        journals().post();
        // Handed to the save as its last argument, to be run between a lost run and the next.
        // ApplyMasterAndDetail is called without such a hook, so the simple form has just the held
        // case.
        const auto letGo = [&] {
            if (c.letsGo && holding)
                holding->commit();
        };
        bool saved = false;
        switch (c.form) {
        case Form::WithQuestions: {
            // When the other lets go the user is to see nothing, hence the empty script; when it
            // holds on, one message and no retry question.
            ScopedDialogScript script(c.letsGo ? QList<DialogStep>{} : QList<DialogStep>{{DialogKind::Message, clear}});
            saved = SaveMasterDetail(journals(), items(), {}, {}, letGo);
            script->verifyFinished();
            break;
        }
        case Form::Silent:
            // This form returns nothing and reports failure by throwing, so reaching the next line
            // is the success. An exception of another type is not caught here and fails the test.
            try {
                SaveMasterDetailOrRaise(journals(), items(), {}, {}, letGo);
                saved = true;
            } catch (const AppError&) {
            }
            break;
        case Form::Simple:
            saved = ApplyMasterAndDetail(journals(), items());
            break;
        }
        // Ends the other's transaction if it is still open, so the row is free before the result
        // is read and the next case begins.
        holding.reset();
        EXPECT_EQ(saved, c.letsGo);
        const QString stored = book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher))
                                   .toString();
        EXPECT_EQ(stored == QString::fromLatin1(c.what), c.letsGo);
        if (!c.letsGo) {
            EXPECT_EQ(LastErrorText, clear);
            EXPECT_EQ(journals().changeCount(), 1);
            // The kept change has been checked; it is discarded so that the next case starts with
            // an empty log and again counts exactly 1.
            journals().cancelUpdates();
        }
    }
}
