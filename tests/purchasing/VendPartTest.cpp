// Vendor parts and pickup requests without a window: who may change them,
// the cost per company unit, the list's filter, a refused save that keeps
// the record open; and purchase documents duplicated for other vendors.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/RfqDuplicate.h"
#include "purchasing/VendPartRules.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
// Checks the vendor-part and purchase-document rules against a test book. Tests that write to the
// database set their rows with SQL, open or refresh the data sets so that these see the rows, call
// the rule and read the result back with SQL, so a change still pending in a data set does not
// pass for a written one. Questions and messages are answered by a dialog script, either the
// fixture's or one scoped inside a test.
class VendPart : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        // Vendor 2 is the one in currency 2, which shows that a duplicated quotation takes its
        // vendor's currency and not the source's.
        book.addVendor(2, QStringLiteral("Dollar Traders"), 2);
        book.addVendor(3, QStringLiteral("Desert Tools"));
        book.addPart(10, QStringLiteral("Bolt"));
        book.addPart(11, QStringLiteral("Nut"));
        // Part 11 gets the maker's number MK11 and a last cost of 3, which the duplicated
        // quotation must carry into a new vendor-part row.
        book.conn().execute(QStringLiteral("UPDATE PARTS SET PART_MAKER_ID = 'MK' || PART_ID, LAST_COST = 3"));
    }
    void exec(const QString& sql) { book.conn().execute(sql); }

    // Declared before book, so it is built first and destroyed last, and covers the book's whole
    // life.
    ScopedDialogScript dialogs;
    SalesBook book;
};
}

// Vendor parts belong to no branch or department: the level and the
// login's head and manager flags decide, never a pickup request's row.
TEST_F(VendPart, WhoMayChangeVendorParts)
{
    book.createSales();
    // The flags are globals that outlive the fixture; the guard clears both however the test ends,
    // so no later test inherits them.
    const auto restore = qScopeGuard([] { CurUserIsDepHead = CurUserIsBranchManager = false; });
    // Employee 1 is above level 1 and passes with both flags off. Employee 2 is at level 1 and
    // needs one of the two flags; either is enough.
    const struct {
        int employee;
        bool head;
        bool manager;
        bool allowed;
    } cases[] = {
        {1, false, false, true}, {2, false, false, false}, {2, true, false, true}, {2, false, true, true},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for the failure text: employee 2 as head gives 22, as
        // manager 21.
        SCOPED_TRACE(c.employee * 10 + c.head * 2 + c.manager);
        book.logIn(c.employee);
        // Set after logIn, so the case's own flags hold whatever the login did to them.
        CurUserIsDepHead = c.head;
        CurUserIsBranchManager = c.manager;
        EXPECT_EQ(VendPartRules::EditingIsAllowed(), c.allowed);
    }
}

// A level-1 employee may not change another branch's pickup request.
TEST_F(VendPart, PickupRequestsOfAnotherBranch)
{
    exec(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (1, 'Fast Freight')"));
    exec(QStringLiteral("INSERT INTO PICKUP_REQUESTS (PICK_UP_ID, SHIPER_ID, BRANCH_ID, BR_DEP_ID) VALUES (1, 1, 2, 2)"));
    exec(QStringLiteral("INSERT INTO PICKUP_REQUESTS (PICK_UP_ID, SHIPER_ID, BRANCH_ID, BR_DEP_ID) VALUES (2, 1, 1, 2)"));
    book.createSales();
    book.logIn(2);
    // A one-row data set in memory, with only the branch and department columns, serves as the
    // current request; the test moves that row between branches.
    ClientDataSet requests;
    requests.fieldDefs().add(QStringLiteral("BRANCH_ID"), FieldType::SmallInt);
    requests.fieldDefs().add(QStringLiteral("BR_DEP_ID"), FieldType::SmallInt);
    requests.createDataSet();
    requests.appendRecord({2, 2});
    EXPECT_FALSE(VendPartRules::PickupEditingIsAllowed(requests));
    // Only the branch changes, from 2 to 1, while the department stays 2, so the answer turns on
    // the branch alone.
    requests.edit();
    requests.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(1);
    requests.post();
    EXPECT_TRUE(VendPartRules::PickupEditingIsAllowed(requests));
    // Back to branch 2, the request employee 2 was refused: employee 1's level lets him change it.
    book.logIn(1);
    requests.edit();
    requests.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(2);
    requests.post();
    EXPECT_TRUE(VendPartRules::PickupEditingIsAllowed(requests));
}

TEST_F(VendPart, CostPerCompanyUnitAndTheListFilter)
{
    // The text is divided by the money value: 120 over 12 is 10, and 10 over 3 reads 3.3333 at
    // four places.
    EXPECT_EQ(VendPartRules::CostPerCompanyUnit(QStringLiteral("120"), Money::fromInt(12)), Money::fromInt(10));
    EXPECT_EQ(VendPartRules::CostPerCompanyUnit(QStringLiteral("10"), Money::fromInt(3)).toString(4), QStringLiteral("3.3333"));
    EXPECT_THROW(VendPartRules::CostPerCompanyUnit(QStringLiteral("abc"), Money::fromInt(3)), AppError);
    EXPECT_THROW(VendPartRules::CostPerCompanyUnit(QStringLiteral("5"), Money()), AppError);
    // The vendor wins when both are given; the part counts only when the vendor is null, and with
    // neither the expression is empty, so nothing is filtered.
    EXPECT_EQ(VendPartRules::FilterExpression(7, 10), QStringLiteral("VENDOR_ID = 7"));
    EXPECT_EQ(VendPartRules::FilterExpression(QVariant(), 10), QStringLiteral("PART_ID = 10"));
    EXPECT_EQ(VendPartRules::FilterExpression(QVariant(), QVariant()), QString());
}

// A vendor part the database refuses stays pending, and the caller keeps the
// record open; a good one is written.
TEST_F(VendPart, ARefusedSaveKeepsTheRecord)
{
    book.createSales();
    ClientDataSet& parts = *book.sales().cdsVendParts;
    // The set may be open already; refresh then rereads it, while open serves a first use.
    parts.active() ? parts.refresh() : parts.open();
    parts.append();
    parts.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(10);
    parts.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(1);
    parts.fieldByName(QStringLiteral("VENDOR_PART_ID")).setAsString(QStringLiteral("B-1"));
    EXPECT_TRUE(VendPartRules::ApplyRecord(parts));
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = 10 AND VENDOR_ID = 1")).toString(),
              QStringLiteral("B-1"));

    exec(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused by the test'"));
    // The trigger refuses only the part number 'bad', so the refusal comes from the database
    // itself and the row above is unaffected.
    exec(QStringLiteral("CREATE TRIGGER TEST_REFUSED FOR PART_VENDORS BEFORE INSERT AS BEGIN"
                        " IF (NEW.VENDOR_PART_ID = 'bad') THEN EXCEPTION TEST_REFUSED; END"));
    parts.append();
    parts.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(11);
    parts.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(1);
    parts.fieldByName(QStringLiteral("VENDOR_PART_ID")).setAsString(QStringLiteral("bad"));
    // The two messages must come in this order. The first is given without a text, so only its
    // kind is stated.
    dialogs->expect({DialogKind::Message, {}});
    dialogs->expect({DialogKind::Message, QStringLiteral("The changes you made was not saved")});
    EXPECT_FALSE(VendPartRules::ApplyRecord(parts));
    // The one pending change is the refused row; the row saved earlier was applied and no longer
    // counts.
    EXPECT_EQ(parts.changeCount(), 1);
}

// A quotation with two lines copied for two vendors: two documents of its
// status, both lines at cost 0, references ending in their own keys, and
// vendor-part rows for the parts the vendors did not sell.
TEST_F(VendPart, AQuotationDuplicatedForTwoVendors)
{
    exec(QStringLiteral("UPDATE BRANCHES SET RFQ_PREFIX = 'RQ ' WHERE BRANCH_ID = 1"));
    exec(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE, CURRENCY_ID,"
                        " INTERNAL_REF, TITLE) VALUES (900, 1, 1, 1, 1, CURRENT_DATE, 1, 'SO12/7', 'Bolts and nuts')"));
    exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST) VALUES (900, 1, 10, 5, 4)"));
    exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST) VALUES (900, 2, 11, 8, 2)"));
    // Vendor 3 already sells part 10 and lacks only part 11, while vendor 2 sells neither. Both
    // must end with two rows, so existing rows are kept and only the gaps filled.
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 3, 0)"));
    book.createSales();
    // The prefix was written by SQL, behind the data set's back; without a refresh the references
    // could be built from the old one.
    book.mis().cdsBranches->refresh();
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    ClientDataSet& items = *book.sales().cdsPurOrdItems;
    orders.active() ? orders.refresh() : orders.open();
    if (!items.active())
        items.open();
    EXPECT_EQ(RfqDuplicate::DuplicateForVendors(orders, items, 900, {2, 3}), 2);
    // Three is the source and its two copies, which also shows that status and title are carried
    // over.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE STATUS = 1 AND TITLE = 'Bolts and nuts'")).toInt(), 3);
    for (int vendor : {2, 3}) {
        SCOPED_TRACE(vendor);
        // Finds the copy by its vendor, which is unambiguous because the source belongs to vendor
        // 1 and each other vendor has one document so far.
        const qint64 key = book.value(QStringLiteral("SELECT ORDER_ID FROM PURCHASE_ORDERS WHERE VENDOR_ID = %1").arg(vendor)).toLongLong();
        // SO12/7 keeps its text up to the slash. The rest gives way to the branch prefix, without
        // its trailing blank, and the digits made from the new document's key.
        EXPECT_EQ(book.value(QStringLiteral("SELECT INTERNAL_REF FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(key)).toString(),
                  QStringLiteral("SO12/RQ") + PurOrderRules::KeyLast3Digits(key));
        EXPECT_EQ(book.value(QStringLiteral("SELECT CURRENCY_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(key)).toInt(), vendor == 2 ? 2 : 1);
        // Two lines, quantities 5 + 8 = 13, and the source's costs 4 and 2 gone. COALESCE lets a
        // null cost count as 0 too.
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) || '/' || SUM(QUANTITY) || '/' || SUM(COALESCE(COST, 0))"
                                            " FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = %1").arg(key)).toString(),
                  QStringLiteral("2/13.0000/0.0000"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE VENDOR_ID = %1").arg(vendor)).toInt(), 2);
    }
    // The part number itself is MK11/2, so the first slash belongs to it. The cost 3 is the part's
    // LAST_COST, not the 2 on the quotation line.
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID || '/' || QUANTITY_PER_VEND_UNIT || '/' || COST FROM PART_VENDORS"
                                        " WHERE PART_ID = 11 AND VENDOR_ID = 2")).toString(),
              QStringLiteral("MK11/2/1.0000/3.0000"));
    EXPECT_EQ(RfqDuplicate::CreatedMessage(0), QStringLiteral("The on stock quantity is enough to cover the order... no purchase RFQ were created"));

    // A user who may not change vendor parts gets the document without the
    // vendor-part rows (the database would refuse them).
    exec(QStringLiteral("DELETE FROM PART_VENDORS WHERE PART_ID = 11 AND VENDOR_ID = 3"));
    book.logIn(2);
    // The premise of the counts below: were employee 2 allowed, they would say nothing about a
    // user without the right.
    ASSERT_FALSE(VendPartRules::EditingIsAllowed());
    EXPECT_EQ(RfqDuplicate::DuplicateForVendors(orders, items, 900, {3}), 1);
    // Vendor 3 has the copy from the first run and this one.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE VENDOR_ID = 3")).toInt(), 2);
    // Only the row for part 10 is left; 2 would mean that the deleted row for part 11 had been
    // written again.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE VENDOR_ID = 3")).toInt(), 1);
}

// Requests for quotation for a sale order's open, back-orderable quantities:
// a vendor that sells none of the parts gets nothing unless every part is
// to be included, when it gets vendor-part rows and the request.
TEST_F(VendPart, RequestsForQuotationOfASaleOrder)
{
    exec(QStringLiteral("UPDATE BRANCHES SET RFQ_PREFIX = 'RQ ' WHERE BRANCH_ID = 1"));
    book.addPart(12, QStringLiteral("Washer"));
    exec(QStringLiteral("UPDATE PARTS SET BACK_ORDERABLE = 0 WHERE PART_ID = 12"));
    exec(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, STORE_ID, INTERNAL_REF, ORDER_DATE, CURRENCY_ID)"
                        " VALUES (70, 1, 1, 2, 'SO12/7', CURRENT_DATE, 1)"));
    // Open quantity is ordered less delivered: 5 - 2 = 3 here and 4 - 4 = 0 on the next line,
    // which therefore asks for nothing.
    exec(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, DELIVERED) VALUES (70, 1, 10, 5, 2)"));
    exec(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, DELIVERED) VALUES (70, 2, 11, 4, 4)"));
    // All 6 are open, but part 12 is not back-orderable, so this line must stay out of the request
    // as well.
    exec(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, DELIVERED) VALUES (70, 3, 12, 6, 0)"));
    book.createSales();
    book.mis().cdsBranches->refresh();
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    ClientDataSet& items = *book.sales().cdsPurOrdItems;
    orders.active() ? orders.refresh() : orders.open();
    if (!items.active())
        items.open();
    // Vendor 1 sells none of the parts and the last argument is false, so 0 comes back and no
    // empty document may be left behind.
    EXPECT_EQ(RfqDuplicate::RfqForSaleOrder(orders, items, 70, 1, false), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS")).toInt(), 0);
    const qint64 key = RfqDuplicate::RfqForSaleOrder(orders, items, 70, 1, true);
    // 0 stands for no request made; the queries below need a real key.
    ASSERT_NE(key, 0);
    // Status 0, REQUEST_ID pointing back to sale order 70, and store 2 taken from that order. The
    // reference is formed as for a duplicated quotation.
    EXPECT_EQ(book.value(QStringLiteral("SELECT STATUS || '/' || REQUEST_ID || '/' || STORE_ID || '/' || INTERNAL_REF"
                                        " FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(key)).toString(),
              QStringLiteral("0/70/2/SO12/RQ") + PurOrderRules::KeyLast3Digits(key));
    // LIST joins all lines of the document into one text, so a line for part 11 or 12 would show
    // up here too.
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(PART_ID || ':' || QUANTITY) FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = %1")
                             .arg(key)).toString(),
              QStringLiteral("10:3.0000"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS WHERE VENDOR_ID = 1 AND PART_ID = 10")).toInt(), 1);
}

// The vendor a part is given to: the box's vendor on Yes, else a typed
// number; a text that is no integer is told and asked again, 0 or below
// asks again, a blank number or Cancel ends it with nothing chosen.
TEST_F(VendPart, TheVendorAPartIsGivenTo)
{
    const QString sure = QStringLiteral("You are adding the part to Gulf Supplies. Yes to continue!");
    const QString number = QStringLiteral("Enter another vendor number or blank to quit");
    // Steps stand in the order the dialogs must appear. With askFirst a YesNoCancel question comes
    // before the YesNo about the box's vendor, and a chosen 0 means no vendor.
    const struct {
        const char* name;
        bool askFirst;
        // Each rejected entry leads back to the YesNo question, not straight to the number box: x7
        // after a message, 0 without one. The blanks around 2 are ignored, and on Cancel the typed
        // 1 does not count.
        QList<DialogStep> steps;
        int chosen;
    } cases[] = {
        {"first question refused", true, {{DialogKind::YesNoCancel, QStringLiteral("do you want to add the selected part to Gulf"),
                                           DialogAnswer::No}}, 0},
        {"the box's vendor", true, {{DialogKind::YesNoCancel, {}, DialogAnswer::Yes}, {DialogKind::YesNo, sure, DialogAnswer::Yes}}, 1},
        {"a typed vendor", false, {{DialogKind::YesNo, sure, DialogAnswer::No}, {DialogKind::Input, number, DialogAnswer::Ok, "3"}}, 3},
        {"no integer, then zero, then one", false,
         {{DialogKind::YesNo, sure, DialogAnswer::No}, {DialogKind::Input, number, DialogAnswer::Ok, "x7"},
          {DialogKind::Message, QStringLiteral("You have to enter an integer only")},
          {DialogKind::YesNo, sure, DialogAnswer::No}, {DialogKind::Input, number, DialogAnswer::Ok, "0"},
          {DialogKind::YesNo, sure, DialogAnswer::No}, {DialogKind::Input, number, DialogAnswer::Ok, " 2 "}}, 2},
        {"blank", false, {{DialogKind::YesNo, sure, DialogAnswer::No}, {DialogKind::Input, number, DialogAnswer::Ok, ""}}, 0},
        {"cancelled", false, {{DialogKind::YesNo, sure, DialogAnswer::No}, {DialogKind::Input, number, DialogAnswer::Cancel, "1"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case, so steps left over from one cannot answer the next.
        ScopedDialogScript script(c.steps);
        EXPECT_EQ(VendPartRules::ChooseVendorForPart(1, QStringLiteral("Gulf Supplies"), QStringLiteral("Gulf Supplies"), c.askFirst),
                  c.chosen);
        // The returned vendor alone would not show that an expected question was never asked.
        script->verifyFinished();
    }
}

// The selected row copied to another vendor is written at once; a copy the
// database refuses (the vendor sells the part already) leaves nothing.
TEST_F(VendPart, APartGivenToAnotherVendor)
{
    book.createSales();
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, COST, SUSPENDED) VALUES (10, 1, 'B-10', 4, 0)"));
    ClientDataSet& parts = *book.sales().cdsVendParts;
    parts.active() ? parts.refresh() : parts.open();
    // The rule copies the current row, so vendor 1's row must be selected first.
    ASSERT_TRUE(parts.locate(QStringLiteral("VENDOR_ID"), 1));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Edit the inserted record")}});
        VendPartRules::GivePartToVendor(parts, 3);
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID || '/' || COST FROM PART_VENDORS WHERE PART_ID = 10 AND VENDOR_ID = 3"))
                  .toString(),
              QStringLiteral("B-10/4.0000"));
    // Selects the source row again, as the first copy may have left another row current.
    ASSERT_TRUE(parts.locate(QStringLiteral("VENDOR_ID"), 1));
    EXPECT_THROW(VendPartRules::GivePartToVendor(parts, 3), AppError);
    // Unlike a save refused in ApplyRecord, which stays pending, the failed copy is dropped, so a
    // later save cannot send it again.
    EXPECT_EQ(parts.changeCount(), 0);
    // The source row and the first copy.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS")).toInt(), 2);
}
