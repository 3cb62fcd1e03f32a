// Stock movements without a window: what their save moves between the two
// stores (edits by the difference, a deletion gives all back, a line of 0
// is refused, a failed save moves nothing) and what their posting writes:
// within a branch only the mark; between branches the draws from the
// sending branch's layers, the receiving branch's new layers, one voucher
// through the head office, the link and the mark, all or nothing.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "inventory/StockDocumentSave.h"
#include "inventory/StockPosting.h"
#include "inventory/ui/StockDocumentLists.h"
#include "inventory/ui/StockMovementDetailFrame.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/SalesPrint.h"
#include "reports/StockMovementPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/inventory/ShownWorkbook.h"
#include "tests/sales/SalesBook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The tests choose branches through these: posting A to B writes no voucher, while H is inserted
// in SetUp for branch 0, so H to A crosses branches.
enum Store { A = 1, B = 2, H = 5 };
// The SQL texts below spell these numbers out (PART_ID = 10, STORE_ID = 5), so a value changed
// here has to be changed there too. S is the service part: it gets no STORE_PARTS row.
enum Part { X = 10, Y = 11, S = 12 };
// Repeated as plain numbers in the COMPANY and BRANCHES updates of SetUp, which is how the posting
// finds the accounts made under these categories.
enum Category { Inventory = 1300, HeadOfficeMovement = 9000, BranchMovement = 9001 };

// The tests drive one pair of datasets, header() and items(): newMovement fills them, save writes
// them to the database and moves the stock, and post works on the movement that is current in
// them. Expected values are then read back in SQL, past the datasets, so they show what was really
// stored.
class StockMovement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global that would outlast the test, hence the reset in TearDown.
        Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
        exec("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (5, 'Head office store', 0)");
        book.addPart(X, QStringLiteral("Bolt"));
        book.addPart(Y, QStringLiteral("Nut"));
        book.addPart(S, QStringLiteral("Fitting"), {}, 3);
        // Without a WHERE this reaches the parts that exist by now, so it has to follow the
        // addPart calls.
        exec("UPDATE PARTS SET PURCHASED = 1, SOLD = 1");
        // The opening stock from which the tests' figures are counted: 20 of X and 10 of Y in A,
        // 10 of X in H. B starts without a row.
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (10, 1, 20)");
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (11, 1, 10)");
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (10, 5, 10)");
        book.addCategory(Inventory, QStringLiteral("Inventory"), 1);
        book.addCategory(HeadOfficeMovement, QStringLiteral("Head office stock movement"), 1);
        book.addCategory(BranchMovement, QStringLiteral("Branch stock movement"), 1);
        // The account ids are kept because the voucher test compares its lines with them. The
        // second argument is the branch: inventory0 belongs to the head office, inventory1 to
        // branch 1.
        inventory0 = book.addAccount(Inventory, 0);
        inventory1 = book.addAccount(Inventory, 1);
        headOfficeFor1 = book.addAccount(HeadOfficeMovement, 1);
        branch1Movement = book.addAccount(BranchMovement, 1);
        // 1300 is the Inventory category from above, which ties the parts' stock to inventory0 and
        // inventory1.
        exec("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, COST_CALC_METHOD = 2");
        // Each branch points at its own movement category: 9000 leads to headOfficeFor1, 9001 to
        // branch1Movement.
        exec("UPDATE BRANCHES SET BRANCH_MANAGER = 1, STOCK_MOVEMENT_ACC = 9000 WHERE BRANCH_ID = 0");
        exec("UPDATE BRANCHES SET BRANCH_MANAGER = 1, STOCK_MOVEMENT_ACC = 9001 WHERE BRANCH_ID = 1");
        // The single cost layer: 10 of X at 4 each on the head office's inventory account. A
        // movement of 6 therefore costs 24 and leaves 4 at 4.
        book.conn().execute(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                           " VALUES (1, :ACC, 10, 4, 10)"),
                            {{QStringLiteral("ACC"), inventory0}});
        book.createModules();
        // The COMPANY row was changed in plain SQL, so the dataset has to read it again before a
        // posting relies on it.
        book.mis().cdsCompany->refresh();
        // The header dataset may be open already with older rows, so it is read again then and
        // opened otherwise.
        header().active() ? header().refresh() : header().open();
        if (!items().active())
            items().open();
    }
    void TearDown() override { Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false; }

    void exec(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    QVariant value(const QString& sql) { return book.value(sql); }
    // NULL reads as zero. A store without a row for the part, as B is at first, thus looks the
    // same as one that holds 0; a test that cares about the difference counts the rows instead.
    Money moneyValue(const QString& sql)
    {
        const QVariant v = value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    Money onHand(int part, int store)
    {
        return moneyValue(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = %1 AND STORE_ID = %2").arg(part).arg(store));
    }
    // Also serves to read a single number, such as a voucher's id or the posted mark; NULL comes
    // out as 0.
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }

    // The data module's own datasets, not copies: a locate, an edit or a cancel made here is what
    // the save, the posting and the frames see.
    ClientDataSet& header() { return *book.dm().cdsStockMovements; }
    ClientDataSet& items() { return *book.dm().cdsStockMovItems; }

    // Enters a movement in the datasets alone; the database has no trace of it until save(). The
    // movement's id and the line numbers are not set here but come from the datasets.
    qint64 newMovement(int from, int to, const QList<std::pair<qint64, const char*>>& lines)
    {
        header().append();
        header().fieldByName(QStringLiteral("FROM_STORE")).setAsInteger(from);
        header().fieldByName(QStringLiteral("TO_STORE")).setAsInteger(to);
        // The header is posted before the first line is appended, so that the lines have a
        // movement to belong to.
        header().post();
        for (const auto& [part, quantity] : lines) {
            items().append();
            items().fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
            items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
            items().post();
        }
        return header().fieldByName(QStringLiteral("MOVEMENT_ID")).asLargeInt();
    }
    // A new save object for each call: what is still pending lives in the datasets, so a movement
    // that was refused can be corrected and saved by calling this again.
    bool save()
    {
        TStockDocumentSave documentSave(header(), items(), TStockDocumentSave::MovementStores());
        return documentSave.Save();
    }
    bool deleteMovement()
    {
        // The lines go before their header. Each pass deletes the first one left, until the
        // dataset is empty.
        while (!items().isEmpty()) {
            items().first();
            items().deleteRecord();
        }
        // The flag has to cover both the header's deletion and the save that carries it out. The
        // result is held in a variable so that the flag is lowered again whether or not the save
        // succeeds.
        dmMis->Deleting = true;
        header().deleteRecord();
        const bool saved = save();
        dmMis->Deleting = false;
        return saved;
    }
    // Posted when the movement went through, Refused when it is posted already, Failed when the
    // writing broke off and the user declined to try again.
    TStockPostOutcome post() { return PostStockMovement(header(), items()); }

    // An empty script: no dialog is expected unless a test lays a script of its own over it for a
    // while. Declared before the book, it is destroyed after it and so still stands while the book
    // closes.
    ScopedDialogScript dialogs;
    SalesBook book;
    qint64 inventory0 = 0, inventory1 = 0, headOfficeFor1 = 0, branch1Movement = 0;
};
}

// The quantities: a movement from A to B, an edit, a deletion.
TEST_F(StockMovement, SaveMovesQuantitiesEditsByTheDifferenceAndDeletionGivesBack)
{
    const qint64 movement = newMovement(A, B, {{X, "5"}, {Y, "3"}, {S, "1"}});
    ASSERT_TRUE(save());
    EXPECT_EQ(onHand(X, A), money("15"));
    EXPECT_EQ(onHand(X, B), money("5"));
    EXPECT_EQ(onHand(Y, A), money("7"));
    EXPECT_EQ(onHand(Y, B), money("3"));
    // The service part S moved with the others but made no store row, neither in A nor in B.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE PART_ID = 12")), 0);

    // The line has to be current before it is edited. Going from 5 to 2 gives 3 back: A rises from
    // 15 to 18 and B falls from 5 to 2.
    ASSERT_TRUE(items().locate(QStringLiteral("PART_ID"), qint64(X)));
    items().edit();
    items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("2"));
    items().post();
    ASSERT_TRUE(save());
    EXPECT_EQ(onHand(X, A), money("18"));
    EXPECT_EQ(onHand(X, B), money("2"));

    // What comes back is the quantity last saved, not the one first entered: 18 + 2 = 20 for X and
    // 7 + 3 = 10 for Y.
    ASSERT_TRUE(deleteMovement());
    EXPECT_EQ(onHand(X, A), money("20"));
    EXPECT_EQ(onHand(Y, A), money("10"));
    EXPECT_EQ(onHand(X, B), Money());
    EXPECT_EQ(onHand(Y, B), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOCK_MOVEMENTS WHERE MOVEMENT_ID = %1").arg(movement)), 0);
    // Saving, editing and deleting touch quantities alone; a voucher is the posting's business.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// A store changed in the header moves the saved lines along.
TEST_F(StockMovement, ChangingTheReceivingStoreMovesTheSavedLines)
{
    newMovement(A, B, {{X, "4"}});
    ASSERT_TRUE(save());
    // Only the header changes, no line does. B must still give up its 4 and H go from 10 to 14,
    // while A stays at 20 - 4 = 16.
    header().edit();
    header().fieldByName(QStringLiteral("TO_STORE")).setAsInteger(H);
    header().post();
    ASSERT_TRUE(save());
    EXPECT_EQ(onHand(X, A), money("16"));
    EXPECT_EQ(onHand(X, B), Money());
    EXPECT_EQ(onHand(X, H), money("14"));
}

// A line of quantity 0, or a negative one (which would move the stock
// backwards at the save, and which the posting refuses), is refused at the
// save, before anything moves.
TEST_F(StockMovement, ALineOfQuantityZeroOrBelowIsRefusedAtSave)
{
    const struct {
        const char* quantity;
        const char* said;
    } cases[] = {{"0", "Quantity can not be 0"}, {"-2", "A quantity can not be negative"}};
    for (const auto& c : cases) {
        ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(c.said)}});
        // The first line is valid on purpose: if lines were checked one by one while moving, 5 of
        // X would have left A before the second was refused.
        newMovement(A, B, {{X, "5"}, {Y, c.quantity}});
        EXPECT_FALSE(save()) << c.quantity;
        script->verifyFinished();
        EXPECT_EQ(onHand(X, A), money("20"));
        EXPECT_EQ(onHand(Y, B), Money()) << c.quantity;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOCK_MOVEMENTS")), 0);
        // The refused header and lines are still pending in the datasets; left there, they would
        // go along with the next case's save.
        header().cancelUpdates();
        items().cancelUpdates();
    }
}

// The save refuses to take out of the sending store more than it holds for
// the movement, saying so with the store, the part and both quantities,
// and moves nothing; an edit counts what the movement took already; a
// service part and the receiving store are not asked.
TEST_F(StockMovement, ASaveTakingMoreThanTheSendingStoreHoldsIsRefused)
{
    // The scripted text must match what is said, and verifyFinished fails the test if the message
    // never came.
    const auto refused = [&](const char* said) {
        ScopedDialogScript script({{DialogKind::Message, QString::fromUtf8(said)}});
        EXPECT_FALSE(save());
        script->verifyFinished();
    };
    // Only Y is short, 10.5 against 10. X has enough, and the 99 of S are not held against any
    // stock, so the message names Y.
    newMovement(A, B, {{X, "5"}, {Y, "10.5"}, {S, "99"}});
    refused("The store \"Riyadh main store\" holds 10 of \"Nut\": the movement cannot take 10.5 out of it");
    EXPECT_EQ(onHand(X, A), money("20"));
    EXPECT_EQ(onHand(Y, A), money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOCK_MOVEMENTS")), 0);

    // The same movement, still pending after its refusal, is corrected and saved. Exactly 10 of 10
    // is allowed and leaves A at 0.
    ASSERT_TRUE(items().locate(QStringLiteral("PART_ID"), qint64(Y)));
    items().edit();
    items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("10"));
    items().post();
    ASSERT_TRUE(save());
    EXPECT_EQ(onHand(Y, A), Money());
    // The movement's own 10 count as held: 12 is refused, 10 kept.
    items().edit();
    items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("12"));
    items().post();
    refused("The store \"Riyadh main store\" holds 10 of \"Nut\": the movement cannot take 12 out of it");
    // The refused 12 exists in the dataset alone; the stores keep what the last successful save
    // moved.
    EXPECT_EQ(onHand(Y, A), Money());
    EXPECT_EQ(onHand(Y, B), money("10"));
}

// The failure is placed at the third line, when the header and two lines have already been sent,
// to show that the save is one transaction.
TEST_F(StockMovement, ASaveFailingAtItsLastLineMovesNothing)
{
    // The exception comes first because the trigger names it.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LAST_LINE 'the last line is refused'"));
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_LAST_LINE FOR STOCK_MOVEMENT_ITEMS BEFORE INSERT AS BEGIN"
                                             " IF (NEW.ITEM_NO = 3) THEN EXCEPTION TEST_LAST_LINE; END"));
    // The dialogs in the order they come: the database's message, then the offer to retry, then
    // whether to keep the changes, the last two answered No.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("the last line is refused")},
                               {DialogKind::YesNo, QStringLiteral("Do you want to apply changes again?"), DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("Changes can be kept or canceled"), DialogAnswer::No}});
    newMovement(A, B, {{X, "5"}, {Y, "3"}, {S, "1"}});
    EXPECT_FALSE(save());
    script->verifyFinished();
    EXPECT_EQ(onHand(X, A), money("20"));
    EXPECT_EQ(onHand(Y, A), money("10"));
    // Counted rather than read through onHand, which could not tell a leftover row of 0 from no
    // row at all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE STORE_ID = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STOCK_MOVEMENTS")), 0);
}

TEST_F(StockMovement, WithinABranchPostingOnlyMarksAndLinksToNothing)
{
    const qint64 movement = newMovement(A, B, {{X, "5"}});
    ASSERT_TRUE(save());
    ASSERT_EQ(post(), TStockPostOutcome::Posted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    // The layers stay at 10: within a branch the goods keep their inventory account, so no cost is
    // drawn.
    EXPECT_EQ(moneyValue(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS")), money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM STOCK_MOVEMENTS WHERE MOVEMENT_ID = %1").arg(movement)), 1);
    // The link row is written even though there is no voucher, with 0 where the posting between
    // branches puts the voucher's id.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 35 AND MY_REC_ID = %1"
                                   " AND RELEATED_TBL = 25 AND RELEATED_REC = 0")
                        .arg(movement)),
              1);
    // The mark must reach the open dataset as well as the table, or the movement would still look
    // unposted to whoever works on it.
    EXPECT_EQ(header().fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
}

// The transfer from the head office to branch 1.
TEST_F(StockMovement, BetweenBranchesPostingMovesTheCostThroughTheHeadOffice)
{
    const qint64 movement = newMovement(H, A, {{X, "6"}});
    ASSERT_TRUE(save());
    ASSERT_EQ(post(), TStockPostOutcome::Posted);

    // Asserted, because the queries below read JOURNAL_VOUCHERS without a condition and mean this
    // one voucher.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
    const qint64 voucher = count(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS"));
    EXPECT_EQ(value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY"
                                   " FROM JOURNAL_VOUCHERS"))
                  .toString(),
              QStringLiteral("4/403/35/%1").arg(movement));
    EXPECT_TRUE(value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString().startsWith(QStringLiteral("S. M.: From Branch: ")));
    struct Line {
        // The defaulted comparison lets the whole list be compared at once, order included.
        qint64 account;
        Money amount;
        bool operator==(const Line&) const = default;
    };
    QList<Line> lines;
    DbQuery query(book.conn(), QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS ORDER BY ITEM_NO"));
    for (query.open(); !query.eof(); query.next())
        lines.append({query.value(0).toLongLong(), query.value(1).value<Money>()});
    query.close();
    // 6 pieces at 4 make 24. Debits are positive and credits negative, and each pair balances
    // within its branch: branch 1's movement account is debited against the head office's
    // inventory, then branch 1's inventory against the head office's movement account for it.
    EXPECT_EQ(lines, (QList<Line>{{branch1Movement, money("24")}, {inventory0, money("-24")}, {inventory1, money("24")},
                                  {headOfficeFor1, money("-24")}}));
    // Two debits of 24 make 48; the credit total is stored with its minus sign.
    EXPECT_EQ(moneyValue(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS")), money("48"));
    EXPECT_EQ(moneyValue(QStringLiteral("SELECT CREDIT_AMOUNT FROM JOURNAL_VOUCHERS")), money("-48"));
    // The voucher is left to the ledger's posting: no balance moved.
    for (const qint64 account : {branch1Movement, inventory0, inventory1, headOfficeFor1})
        EXPECT_EQ(book.cell(account, book.yearStart(), QDate::currentDate().month()), Money()) << account;

    // 10 - 6 = 4 are left in the layer at their old cost. LIST would show a second layer after a
    // comma, so this also proves there is just one.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(QUANTITY || '@' || COST) FROM INVENTORY_PART_COSTS WHERE INVENTORY_ID = %1")
                        .arg(inventory0))
                  .toString(),
              QStringLiteral("4.0000@4.0000"));
    // The receiving branch gets a layer of its own, with the quantity moved and the cost it was
    // drawn at.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(QUANTITY || '@' || COST) FROM INVENTORY_PART_COSTS WHERE INVENTORY_ID = %1")
                        .arg(inventory1))
                  .toString(),
              QStringLiteral("6.0000@4.0000"));
    // The line keeps the cost on both sides, and they agree because the transfer adds nothing to
    // it.
    EXPECT_EQ(value(QStringLiteral("SELECT COST || '/' || TO_COST FROM STOCK_MOVEMENT_ITEMS")).toString(),
              QStringLiteral("4.0000/4.0000"));
    EXPECT_EQ(moneyValue(QStringLiteral("SELECT AMOUNT FROM STOCK_MOVEMENTS")), money("24"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 35 AND MY_REC_ID = %1"
                                   " AND RELEATED_TBL = 25 AND RELEATED_REC = %2")
                        .arg(movement)
                        .arg(voucher)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM STOCK_MOVEMENTS")), 1);

    // Posted once: a second Post is refused.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
    // The same movement is still current in the datasets, now carrying its mark, so the posting
    // turns it away before writing anything.
    EXPECT_EQ(post(), TStockPostOutcome::Refused);
    script->verifyFinished();
}

// A failure at the posted mark leaves nothing; the retry posts once.
TEST_F(StockMovement, AFailureAtThePostedMarkLeavesNothingAndTheRetryPostsOnce)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_MARK 'the mark is refused'"));
    // The trigger fails the first attempt to set the mark and lets later ones pass. It remembers
    // that in a USER_SESSION variable, which belongs to the connection and outlives the rollback;
    // a row in a table would be rolled back with the posting and the retry would fail too.
    book.conn().executeDirect(QStringLiteral(
        "CREATE TRIGGER TEST_MARK FOR STOCK_MOVEMENTS BEFORE UPDATE AS BEGIN"
        " IF (NEW.POSTED = 1 AND RDB$GET_CONTEXT('USER_SESSION', 'TEST_MARK') IS NULL) THEN BEGIN"
        " RDB$SET_CONTEXT('USER_SESSION', 'TEST_MARK', '1'); EXCEPTION TEST_MARK; END END"));
    // Saving the new movement does not trip the trigger, which waits for an update that sets
    // POSTED to 1.
    newMovement(H, A, {{X, "6"}});
    ASSERT_TRUE(save());
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("the mark is refused")},
                                   {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::No}});
        EXPECT_EQ(post(), TStockPostOutcome::Failed);
        script->verifyFinished();
    }
    // The mark comes after the other writes, so each table the posting fills is checked here:
    // voucher, lines, layers, drawings, link, mark and the line's cost.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(QUANTITY || '@' || COST) FROM INVENTORY_PART_COSTS")).toString(),
              QStringLiteral("10.0000@4.0000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM STOCK_MOVEMENTS")), 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT COST FROM STOCK_MOVEMENT_ITEMS")).isNull());

    // Posted again from the same datasets without re-entering anything, so the failed attempt must
    // not have left them marked or half changed.
    ASSERT_EQ(post(), TStockPostOutcome::Posted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
    // One layer, not two: nothing of the first attempt was added to the second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COSTS WHERE INVENTORY_ID = %1").arg(inventory1)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM STOCK_MOVEMENTS")), 1);
}

// Drawing beyond the layers is refused before anything is drawn, naming
// part, account, needed and available.
TEST_F(StockMovement, ADrawBeyondTheLayersIsRefusedNamingWhatIsMissing)
{
    // The store holds more than the layers carry.
    exec("UPDATE STORE_PARTS SET ON_HAND = 15 WHERE PART_ID = 10 AND STORE_ID = 5");
    // 12 fits the 15 now in the store, so the save passes, but not the 10 in the layers, so it is
    // the posting that fails.
    newMovement(H, A, {{X, "12"}});
    ASSERT_TRUE(save());
    // The message is scripted without its text; what it said is taken from asked() below and
    // checked piece by piece.
    ScopedDialogScript script({{DialogKind::Message, {}},
                               {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::No}});
    EXPECT_EQ(post(), TStockPostOutcome::Failed);
    const QString message = script->asked().at(0).text;
    EXPECT_TRUE(message.contains(QStringLiteral("Part: 10"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("0-00"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("needed: 12,"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("available: 10"))) << message.toStdString();
    EXPECT_EQ(moneyValue(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS")), money("10"));
}

// In Arabic: "Stock Movements", New, the two stores, one line, Update,
// Post; the list shows the movement posted and the stores hold it.
TEST_F(StockMovement, AMovementEnteredAndPostedFromTheWorkbookInArabic)
{
    // This month is the branch's working period.
    const QDate today = QDate::currentDate();
    // Shuts up to the last day of the previous month: in April, up to 31 March. In January there
    // is no earlier month of this year to shut.
    if (today.month() > 1)
        book.shutPeriods(1, QDate(today.year(), today.month(), 1).addDays(-1));
    // Set before the workbook is built, so that its frames come up in Arabic and from right to
    // left, and destroyed after it.
    const ArabicInterface arabic(book, true);
    book.report().cdsStoreLu->refresh();
    const ShownWorkbook<TfrStockMovements, TfrStockMovementDetail> workbook("actGoodsMovements");
    auto* list = workbook.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft);
    QApplication::processEvents();
    QTest::mouseClick(list->btnNew, Qt::LeftButton);
    auto* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand for whatever listens to it. A failed ASSERT inside leaves this lambda
    // alone, not the test.
    const auto choose = [](DBLookupComboBox* box, const char* store) {
        const int at = box->findText(QString::fromLatin1(store));
        ASSERT_GE(at, 0) << store;
        box->setCurrentIndex(at);
        emit box->activated(at);
    };
    choose(frame->dbluFromStore, "Riyadh main store");
    choose(frame->dbluToStore, "Riyadh south store");
    // The line as the grid enters it.
    frame->itemsGrid->setFocus();
    QApplication::processEvents();
    items().append();
    items().fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(X);
    items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("3"));
    items().post();
    QApplication::processEvents();
    // A click on a disabled button does nothing, so this is asserted first; otherwise the failure
    // would show up later as wrong quantities.
    ASSERT_TRUE(frame->btnUpdate->isEnabled());
    QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
    // The fixture's script is empty, so the update must have gone through without a message or a
    // question.
    dialogs->verifyFinished();
    EXPECT_EQ(onHand(X, A), money("17"));
    EXPECT_EQ(onHand(X, B), money("3"));

    QApplication::processEvents();
    QTest::mouseClick(list->btnEdit, Qt::LeftButton);
    // Asked for again after Edit rather than trusting the earlier pointer, which need not be the
    // frame shown now.
    frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->btnPost->isEnabled());
    QTest::mouseClick(frame->btnPost, Qt::LeftButton);
    dialogs->verifyFinished();
    // After posting, the workbook is back on the same list frame, not on a new one.
    EXPECT_EQ(workbook->MainFrame, list);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM STOCK_MOVEMENTS")), 1);
    const GridColumn* status = list->DBGrid1->columns().find(QStringLiteral("Status"));
    ASSERT_NE(status, nullptr);
    // Row 0 is the movement just posted, the only one in the book.
    const QString shown = list->DBGrid1->model()->data(list->DBGrid1->model()->index(0, status->index())).toString();
    // The expected word comes from the yes/no lookup for code 1 instead of a literal, so it holds
    // in whatever language the interface runs. Two empty texts would also be equal, hence the next
    // check.
    EXPECT_EQ(shown, book.report().cdsYesNo->lookup(QStringLiteral("CODE"), 1, QStringLiteral("DESCRIPTION")).toString());
    EXPECT_FALSE(shown.isEmpty());
}

namespace {
// Runs without windows: no setup window, no status lines.
}

// The movement prints its stores with their branches and its lines, in
// each printing language.
TEST_F(StockMovement, AMovementPrintsInBothLanguages)
{
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    // The interaction is global to the report system. The guard takes it back on each way out, a
    // failed ASSERT included, since that returns from the test early.
    const auto quiet = qScopeGuard([] { ReportSystem::setInteraction(nullptr); });
    ASSERT_TRUE(installReportFamilies({InvPartsFamily}, ApplicData::ReportsFolder()));
    // H starts with X alone; without these 2 of Y the save would refuse the movement's second
    // line.
    exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (11, 5, 2)");
    const qint64 movement = newMovement(H, A, {{X, "6"}, {Y, "2"}});
    ASSERT_TRUE(save());
    // PrintStockMovement is given just the file to write, so the movement has to be the current
    // one in the dataset.
    ASSERT_TRUE(header().locate(QStringLiteral("MOVEMENT_ID"), movement));
    const struct {
        int language;
        bool arabic;
        const char* expected[4];
    } cases[] = {{2, false, {"Stock Movement", "Head office store (Head Office)", "Riyadh main store (Riyadh)", "Bolt"}},
                 {1, true, {"حركة مخزون", "Head office store", "Nut", "6"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        // Lives for one pass of the loop, so the interface is put back before the next language
        // starts.
        ArabicInterface interface(book, c.arabic);
        // A file for each language, so that the second print cannot be checked against the text of
        // the first.
        const QString pdf = book.fixture.home().home.path(QStringLiteral("movement-%1.pdf").arg(c.language));
        PrintStockMovement(pdf);
        // simplified() turns line breaks and runs of blanks into single spaces; a store and its
        // branch broken over two lines in the PDF would not be found otherwise.
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.expected)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}
