// Purchase documents without a window: the forward moves of their status
// with the store counters they move (placing, cancelling, completing,
// deleting), all in the save's transaction, and the references of
// generated documents.

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/PurOrderRules.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// The four counters of one part in one store. The defaulted comparison covers all four, so a test
// expecting one counter to move also proves that the others stood still.
struct Counters {
    Money onHand, onOrder, allocated, backOrdered;
    bool operator==(const Counters&) const = default;
};

// GoogleTest finds this function by its name and the argument's type and uses it to show both
// sides of a failed comparison, here with four decimals instead of raw bytes.
void PrintTo(const Counters& c, std::ostream* os)
{
    *os << "{on hand " << c.onHand.toString(4).toStdString() << ", on order " << c.onOrder.toString(4).toStdString()
        << ", allocated " << c.allocated.toString(4).toStdString() << ", back-ordered "
        << c.backOrdered.toString(4).toStdString() << "}";
}

// Fixture for the purchase order rules. Documents and counters are written by SQL, select() reads
// a document into the header and item datasets, the rules work on those datasets, and status() and
// column() query the database again. The checks therefore see what was really saved, not what a
// dataset still shows.
class PurOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addPart(10, QStringLiteral("Bolt"));
        book.addPart(11, QStringLiteral("Nut"));
        // Part 12, added with a 3 as its last argument, is the service part of the completion
        // test; the two others are stock parts.
        book.addPart(12, QStringLiteral("Fitting"), {}, 3);
        // A document so titled is refused by the database when saved.
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused by the test'"));
        // The trigger fires on update and delete but not on insert, so addOrder can still create
        // the document. It looks at OLD.TITLE, which means the title already stored decides, not
        // the one being saved.
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_REFUSED FOR PURCHASE_ORDERS BEFORE UPDATE OR DELETE AS BEGIN"
            " IF (OLD.TITLE = 'refuse') THEN EXCEPTION TEST_REFUSED; END"));
        book.createSales();
    }

    void exec(const QString& sql, const QVariantMap& params = {}) { book.conn().execute(sql, params); }

    // A document of branch 1 in store 1 with lines {part, quantity, cost,
    // received}.
    struct L {
        // Amounts are given as text and turned into Money by money(), so no floating-point literal
        // comes between the test's figure and the database.
        qint64 part;
        const char* quantity;
        const char* cost;
        const char* received;
    };
    // Vendor, branch, store and currency are fixed at 1. A request of 0 means the order was not
    // raised for a sale order, and an empty title becomes "Order 101" for order 101.
    void addOrder(qint64 id, int status, const QList<L>& lines, qint64 request = 0, const QString& title = {})
    {
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                            " REQUEST_ID, TITLE, PRINTED, CURRENCY_ID) VALUES (:ID, 1, :S, 1, 1, CURRENT_DATE, :R, :T, 1, 1)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("S"), status}, {QStringLiteral("R"), request},
              {QStringLiteral("T"), title.isEmpty() ? QStringLiteral("Order %1").arg(id) : title}});
        // Lines are numbered from 1 in the order given, since the number is raised before it is
        // used; tests locate a line by this ITEM_NO.
        int no = 0;
        for (const L& line : lines)
            exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                " VALUES (:ID, :NO, :P, :Q, :C, :R)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("NO"), ++no}, {QStringLiteral("P"), line.part},
                  {QStringLiteral("Q"), QVariant::fromValue(money(line.quantity))},
                  {QStringLiteral("C"), QVariant::fromValue(money(line.cost))},
                  {QStringLiteral("R"), QVariant::fromValue(money(line.received))}});
    }
    void setCounters(qint64 part, const Counters& c)
    {
        // An existing row for the part in store 1 is overwritten and a missing one inserted, so a
        // test may set the same part's counters again for each case.
        exec(QStringLiteral("UPDATE OR INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ON_ORDER, ALLOCATED, BACK_ORDERED)"
                            " VALUES (:P, 1, :H, :O, :A, :B) MATCHING (PART_ID, STORE_ID)"),
             {{QStringLiteral("P"), part}, {QStringLiteral("H"), QVariant::fromValue(c.onHand)},
              {QStringLiteral("O"), QVariant::fromValue(c.onOrder)}, {QStringLiteral("A"), QVariant::fromValue(c.allocated)},
              {QStringLiteral("B"), QVariant::fromValue(c.backOrdered)}});
    }
    Counters counters(qint64 part)
    {
        Counters c;
        book.dm().GetStorePartQuantities(1, part, c.onHand, c.onOrder, c.allocated, c.backOrdered);
        return c;
    }
    // Returns the first column of the first row. No row at all gives an invalid QVariant, which
    // isNull() reports just like a stored NULL; the deletion test relies on this.
    QVariant column(const QString& sql, const QVariantMap& params = {})
    {
        DbQuery query(book.conn(), sql);
        query.setParams(params);
        query.open();
        const QVariant value = query.eof() ? QVariant() : query.value(0);
        query.close();
        return value;
    }
    int status(qint64 order)
    {
        // An order that does not exist reads as 0, because an invalid QVariant converts to 0.
        return column(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = :ID"), {{QStringLiteral("ID"), order}})
            .toInt();
    }
    ClientDataSet& header() { return *book.sales().cdsPurOrders; }
    ClientDataSet& items() { return *book.sales().cdsPurOrdItems; }
    // The document current in the sales module as the frame leaves it.
    void select(qint64 id)
    {
        // Orders are inserted by SQL, so the header is read again before the search. The items
        // follow only once the order is current, so that they are read for that order.
        header().active() ? header().refresh() : header().open();
        ASSERT_TRUE(header().locate(QStringLiteral("ORDER_ID"), id));
        items().active() ? items().refresh() : items().open();
    }
    // The user picks newStatus in the status box.
    int choose(qint64 id, int newStatus)
    {
        select(id);
        // The old status must be taken before the field is overwritten, because ChangeStatus is
        // handed both.
        const int pre = header().fieldByName(QStringLiteral("STATUS")).asInteger();
        header().edit();
        header().fieldByName(QStringLiteral("STATUS")).setAsInteger(newStatus);
        // At this point the header is in edit mode with the new status already in the field.
        // ChangeStatus returns the status that holds afterwards: the new one if the move went
        // through, the old one if it was refused.
        return PurOrderRules::ChangeStatus(header(), items(), pre, newStatus);
    }

    // Declared before the book, so it is built first and destroyed last: a script is in place for
    // as long as the book exists, including its setup and teardown.
    ScopedDialogScript dialogs;
    SalesBook book;
};
}

// Placing moves the open quantities onto ON_ORDER (and, for an order raised
// for a sale order, off BACK_ORDERED); cancelling gives back exactly that.
TEST_F(PurOrder, PlacingAndCancellingMoveTheStoreCounters)
{
    // The line is for 10 pieces. The plain order takes ON_ORDER from 2 to 12 and leaves
    // BACK_ORDERED alone; the order raised for sale order 77 takes ON_ORDER from 0 to 10 and
    // BACK_ORDERED from 10 to 0.
    const struct {
        const char* name;
        qint64 request;
        Counters before;
        Counters placed;
    } cases[] = {
        {"plain order", 0, {money("5"), money("2"), money("1"), money("0")}, {money("5"), money("12"), money("1"), money("0")}},
        {"raised for a sale order", 77, {money("0"), money("0"), money("0"), money("10")},
         {money("0"), money("10"), money("0"), money("0")}},
    };
    qint64 id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        setCounters(10, c.before);
        // Nothing is received yet, so the whole 10 is open. The cost must not be zero, or placing
        // would be refused.
        addOrder(id, PurOrderRules::Quotation, {{10, "10", "2.5", "0"}}, c.request);
        EXPECT_EQ(choose(id, PurOrderRules::OnOrder), PurOrderRules::OnOrder);
        EXPECT_EQ(status(id), PurOrderRules::OnOrder);
        EXPECT_EQ(counters(10), c.placed);

        // Only cancelling asks for confirmation. The script lives for one pass of the loop, so
        // each case must show its own question.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure you want to cancel this order?"), DialogAnswer::Yes}});
        EXPECT_EQ(choose(id, PurOrderRules::Canceled), PurOrderRules::Canceled);
        script->verifyFinished();
        EXPECT_EQ(status(id), PurOrderRules::Canceled);
        // For the sale order's case this also means that BACK_ORDERED is back at 10, not merely
        // that ON_ORDER is 0 again.
        EXPECT_EQ(counters(10), c.before);
    }
}

// Refusals keep the old status and move nothing.
TEST_F(PurOrder, RefusedStatusMovesKeepTheStatusAndTheCounters)
{
    // With all counters at zero, any quantity moved by mistake shows up at once.
    setCounters(10, {money("0"), money("0"), money("0"), money("0")});
    // Each order carries one obstacle: 201 has a zero cost, 202 a zero quantity, and 203 is
    // already placed with 4 of its 10 received.
    addOrder(201, PurOrderRules::Quotation, {{10, "10", "0", "0"}});
    addOrder(202, PurOrderRules::Quotation, {{10, "0", "3", "0"}});
    addOrder(203, PurOrderRules::OnOrder, {{10, "10", "3", "4"}});
    const struct {
        qint64 order;
        int chosen;
        // The messages are listed in the order they must appear; cancelling the partly received
        // order 203 gives two.
        QList<DialogStep> told;
    } cases[] = {
        {201, PurOrderRules::OnOrder, {{DialogKind::Message, QStringLiteral("zero cost. Old status will be kept")}}},
        {202, PurOrderRules::OnOrder, {{DialogKind::Message, QStringLiteral("zero quantity. Old status will be kept")}}},
        {201, PurOrderRules::Canceled, {{DialogKind::Message, QStringLiteral("Delete order if not complete")}}},
        {201, PurOrderRules::Completed, {{DialogKind::Message, QStringLiteral("Orders can not be set complete by the user")}}},
        {201, PurOrderRules::Closed, {{DialogKind::Message, QStringLiteral("except from the complete button")}}},
        {203, PurOrderRules::Quotation, {{DialogKind::Message, QStringLiteral("The status can not be changed")}}},
        {203, PurOrderRules::Canceled,
         {{DialogKind::Message, QStringLiteral("shows received materials")},
          {DialogKind::Message, QStringLiteral("Orders can not be canceled set it to completed")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const int before = status(c.order);
        ScopedDialogScript script(c.told);
        EXPECT_EQ(choose(c.order, c.chosen), before);
        script->verifyFinished();
        // choose() had put the new status into the field, so a refusal must also write the old one
        // back for the user to see.
        EXPECT_EQ(header().fieldByName(QStringLiteral("STATUS")).asInteger(), before);
        // Drops the edit that choose() opened, so that the next case starts from a header that is
        // not being edited.
        header().cancel();
        EXPECT_EQ(status(c.order), before);
        // The extra parentheses are needed: without them the macro would take the commas between
        // the braces as separators of its own arguments.
        EXPECT_EQ(counters(10), (Counters{money("0"), money("0"), money("0"), money("0")}));
    }
}

// A save the database refuses leaves the counters as they were: the moves
// ride in the save's transaction.
TEST_F(PurOrder, ASaveThatFailsLeavesTheCountersAsTheyWere)
{
    // Had the moves survived the failed save, ON_ORDER would read 11 and BACK_ORDERED 0, so both
    // directions are covered.
    const Counters before{money("3"), money("1"), money("0"), money("10")};
    setCounters(10, before);
    // The title sets off the trigger made in SetUp, and request 55 brings BACK_ORDERED into play
    // as well.
    addOrder(301, PurOrderRules::Quotation, {{10, "10", "2", "0"}}, 55, QStringLiteral("refuse"));
    // The refusal is shown first; then the user declines to try again and also declines to drop
    // the changes.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("refused by the test")},
                               {DialogKind::YesNo, QStringLiteral("apply changes again"), DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("Do you want to cancel changes?"), DialogAnswer::No}});
    EXPECT_EQ(choose(301, PurOrderRules::OnOrder), PurOrderRules::Quotation);
    EXPECT_EQ(status(301), PurOrderRules::Quotation);
    EXPECT_EQ(counters(10), before);
}

// Complete of a partly received line gives back only its rest; the order
// closes once every short line is completed.
TEST_F(PurOrder, CompleteReleasesOnlyTheUnreceivedRest)
{
    // Receipts took 4 of line 1 and all of line 2 off ON_ORDER already.
    setCounters(10, {money("4"), money("6"), money("0"), money("0")});
    addOrder(401, PurOrderRules::OnOrder, {{10, "10", "2", "4"}, {11, "5", "1", "5"}}, 66);
    select(401);
    // CompleteLine works on the item that is current, so the line has to be located first.
    ASSERT_TRUE(items().locate(QStringLiteral("ITEM_NO"), 1));
    // This stock line is completed with an empty callback; the service line below passes one that
    // supplies an amount.
    EXPECT_TRUE(PurOrderRules::CompleteLine(header(), items(), {}));
    // ON_ORDER loses the 6 still open, BACK_ORDERED gets them back.
    EXPECT_EQ(counters(10), (Counters{money("4"), money("0"), money("0"), money("6")}));
    // An order ended with goods still missing becomes Closed and gets a closing date, whereas the
    // fully received one below becomes Completed.
    EXPECT_EQ(status(401), PurOrderRules::Closed);
    EXPECT_FALSE(column(QStringLiteral("SELECT CLOSED_ON FROM PURCHASE_ORDERS WHERE ORDER_ID = 401")).isNull());
    EXPECT_EQ(column(QStringLiteral("SELECT COMPLETED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 401 AND ITEM_NO = 1")).toInt(), 1);

    // A service line: the completed amount entered is its receipt.
    addOrder(402, PurOrderRules::OnOrder, {{12, "8", "5", "0"}});
    select(402);
    // The callback stands for the user's entry and returns the quantity it is handed unchanged, so
    // all 8 count as received.
    EXPECT_TRUE(PurOrderRules::CompleteLine(header(), items(), [](Money quantity) { return std::optional<Money>(quantity); }));
    EXPECT_EQ(status(402), PurOrderRules::Completed);
    EXPECT_EQ(column(QStringLiteral("SELECT COMPLETED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 402")).toInt(), 0);
}

// Deleting a placed order after declining to cancel it gives every line back
// with the deletion.
TEST_F(PurOrder, DeletingAPlacedOrderGivesItsLinesBack)
{
    setCounters(10, {money("0"), money("7"), money("0"), money("0")});
    addOrder(501, PurOrderRules::OnOrder, {{10, "7", "2", "0"}});
    select(501);
    // Two questions come in turn: No to cancelling instead, then Yes to deleting the item records.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("cancel instead of deleting"), DialogAnswer::No},
                               {DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
    EXPECT_TRUE(PurOrderRules::DeleteDocument(header(), items()));
    script->verifyFinished();
    // The row itself is gone: a query without a row gives a null value here.
    EXPECT_TRUE(column(QStringLiteral("SELECT ORDER_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 501")).isNull());
    // ON_ORDER held exactly this order's 7, so giving the line back must leave a default Money,
    // which is zero.
    EXPECT_EQ(counters(10).onOrder, Money());
}

// References of generated documents: the source's reference up to its first
// "/", the prefix without blanks and the last three digits of the new key.
TEST_F(PurOrder, GeneratedReferences)
{
    // Short keys are filled with zeros on the left and longer ones lose their leading digits, so
    // the result is three characters in both cases.
    EXPECT_EQ(PurOrderRules::KeyLast3Digits(5), QStringLiteral("005"));
    EXPECT_EQ(PurOrderRules::KeyLast3Digits(123456), QStringLiteral("456"));
    // From "SO12/7" the part up to and including "/" is kept, "RQ " loses its blank and 7042 gives
    // 042, making SO12/RQ042. A source without "/" adds nothing, so "SO127" gives just RQ042, and
    // an empty source behaves the same way.
    const struct {
        const char* source;
        const char* prefix;
        qint64 key;
        const char* reference;
    } cases[] = {
        {"SO12/7", "RQ ", 7042, "SO12/RQ042"},
        {"SO127", "RQ ", 7042, "RQ042"},
        {"PO7/12", "PK", 1005, "PO7/PK005"},
        {"", " PK ", 3, "PK003"},
        {"أم/5", "طلب", 12, "أم/طلب012"},
    };
    // The texts are decoded as UTF-8 because the last case has an Arabic source and prefix.
    for (const auto& c : cases)
        EXPECT_EQ(PurOrderRules::GeneratedReference(QString::fromUtf8(c.source), QString::fromUtf8(c.prefix), c.key),
                  QString::fromUtf8(c.reference));
}
