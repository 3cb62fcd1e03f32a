// The purchasing roads that enter documents, walked in the real program from
// its first run with mouse clicks and keys, in English and in Arabic.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;

using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

QString gulfComputers(const Road& road)
{
    return sampleNames(road)("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب");
}

QString laptop(const Road& road)
{
    return sampleNames(road)("Laptop 14 inch", "حاسوب محمول 14 بوصة");
}

QString mouse(const Road& road)
{
    return sampleNames(road)("Wireless mouse", "فأرة لاسلكية");
}

QString externalDisk(const Road& road)
{
    return sampleNames(road)("External disk 1 TB", "قرص صلب خارجي 1 تيرابايت");
}

QString riyadhWarehouse(const Road& road)
{
    return sampleNames(road)("Riyadh main warehouse", "مستودع الرياض الرئيسي");
}

}

// ---- A vendor and the part he sells.

class VendorRoad : public ::testing::TestWithParam<Language> {};

// Vendors, New: a vendor with his name, city and phone, Update (in the
// company's currency, which a new vendor takes); then Vendor
// parts, New: the wireless mouse of that vendor with his part number and
// cost, Update. Both lists show the new rows; the book holds the vendor and
// the part he sells at that cost.
TEST_P(VendorRoad, ANewVendorAndThePartHeSellsAreSaved)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Vendors"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("Road Supplies"));
    road.fill(QStringLiteral("City"), QStringLiteral("Riyadh"));
    road.fill(QStringLiteral("Phone"), QStringLiteral("+966114409999"));
    // A new vendor takes the company's currency: nothing more to enter.
    road.click(QStringLiteral("Update"));
    road.shot(QStringLiteral("vendor"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendors"));
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Vendor parts"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Part No"), mouse(road));
    road.pickFromList(QStringLiteral("Vendor No"), QStringLiteral("Road Supplies"));
    road.fill(QStringLiteral("Vendor Part #"), QStringLiteral("RS-100"));
    road.fill(QStringLiteral("Cost"), QStringLiteral("40"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendor parts"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> vendor =
        road.bookRows(QStringLiteral("SELECT V.VENDOR_ID, V.CITY, V.PHONE, IIF(V.CURRENCY_ID = C.CURRENCY_ID, 'company', 'other')"
                                     " FROM VENDORS V CROSS JOIN COMPANY C WHERE V.NAME = 'Road Supplies'"));
    ASSERT_EQ(vendor.size(), 1);
    EXPECT_EQ(vendor[0].mid(1), QStringList({QStringLiteral("Riyadh"), QStringLiteral("+966114409999"), QStringLiteral("company")}));
    const QList<QStringList> sold = road.bookRows(
        QStringLiteral("SELECT P.DESCRIPTION, V.VENDOR_PART_ID, CAST(V.COST AS INTEGER) FROM PART_VENDORS V"
                       " JOIN PARTS P ON P.PART_ID = V.PART_ID WHERE V.VENDOR_ID = %1")
            .arg(vendor[0][0]));
    ASSERT_EQ(sold.size(), 1) << Road::joined(sold);
    EXPECT_EQ(sold[0][1], QStringLiteral("RS-100"));
    EXPECT_EQ(sold[0][2], QStringLiteral("40"));
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("vendors")))
        listed = listed || row.contains(QStringLiteral("Road Supplies"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("vendors")));
    listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("vendor parts")))
        listed = listed || row.contains(QStringLiteral("RS-100"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("vendor parts")));
}

INSTANTIATE_TEST_SUITE_P(Roads, VendorRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A purchase order, its receipt and its debit memo.

class PurchaseOrderRoad : public ::testing::TestWithParam<Language> {};

// Purchase orders, New: the computer distributor, the main warehouse, two
// lines (two laptops at 2,500, five mice at 40), Update, then its status
// set to On Order. Receipts, New: the order picked, its lines received in
// full, Update, Post. The book holds the order completed with its lines
// received, the receipt posted and the parts on hand; the order's lines
// are returned in part on a debit memo, saved and posted, its voucher
// balanced.
TEST_P(PurchaseOrderRoad, AnOrderIsPlacedReceivedPostedAndPartlyReturned)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Purchase orders"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Vendor"), gulfComputers(road));
    road.pickFromList(QStringLiteral("Store Name"), riyadhWarehouse(road));
    road.fill(QStringLiteral("Project Title"), QStringLiteral("Road order"));
    const struct {
        QString part;
        const char* quantity;
        const char* cost;
    } lines[] = {{laptop(road), "2", "2500"}, {externalDisk(road), "4", "190"}};
    for (const auto& line : lines) {
        road.newItemLine(&line == lines);
        road.pickPart(line.part);
        road.typeAmount(QStringLiteral("Quantity"), QString::fromLatin1(line.quantity));
    }
    road.click(QStringLiteral("Update"));
    // The request for quotation becomes a quotation: no hard copy first.
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("Status"), sampleNames(road)("Quote", "عرض"));
    road.expect(QStringLiteral("Do you want to have a hard copy before proceeding from \"request for quotation\" to quotation?"));
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("The Form will be changed from \"Request for Quotation\" to \"ORDER\",  Are you sure?"));
    road.click(QStringLiteral("Yes"));
    road.shot(QStringLiteral("quotation"));
    for (const auto& line : lines) {
        road.clickCell(QStringLiteral("itemsGrid"), &line == lines ? 1 : 2, QStringLiteral("Cost"));
        road.type(QString::fromLatin1(line.cost));
        road.press(QStringLiteral("Return"));
    }
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("order lines"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("Status"), sampleNames(road)("On Order", "تحت الطلب"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("placed lines"));
    road.shot(QStringLiteral("placed"));
    // Its receipt: the order picked by its title fills the lines.
    road.click(QStringLiteral("Receipts"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Order No"), QStringLiteral("Road order"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("receipt lines"));
    road.shot(QStringLiteral("receipt"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.shot(QStringLiteral("receipt-posted"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    // A debit memo returns one laptop of the completed order.
    road.click(QStringLiteral("Vend Purchase Return"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Vendor"), gulfComputers(road));
    // The newest order heads the list.
    road.clickInto(QStringLiteral("dblOrderNo"));
    road.press(QStringLiteral("Home"));
    road.press(QStringLiteral("Return"));
    road.clickCell(QStringLiteral("itemsGrid"), 1, QStringLiteral("Quantity"));
    road.type(QStringLiteral("1"));
    road.press(QStringLiteral("Return"));
    road.clickCell(QStringLiteral("itemsGrid"), 2, QStringLiteral("Quantity"));
    road.click(QStringLiteral("Delete"));
    road.shot(QStringLiteral("memo-delete"));
    road.click(QStringLiteral("Yes"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("memo lines"));
    road.read(QStringLiteral("Grand Total"));
    road.shot(QStringLiteral("memo"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.shot(QStringLiteral("memo-posted"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The placed order's lines show the vendor's part numbers and the parts.
    const QList<QStringList> placed = road.rows(QStringLiteral("placed lines"));
    ASSERT_EQ(placed.size(), 2) << Road::joined(placed);
    for (const auto& [n, vendorPart] : {std::pair(0, "V1-001"), std::pair(1, "V1-012")}) {
        EXPECT_TRUE(placed[n].contains(lines[n].part)) << placed[n].join(u'|').toStdString();
        EXPECT_TRUE(placed[n].contains(QString::fromLatin1(vendorPart))) << placed[n].join(u'|').toStdString();
    }
    // The order completed by its receipt, then lowered by the laptop
    // returned before it was invoiced: 1 x 2,500 + 4 x 190.
    const QList<QStringList> order = road.bookRows(QStringLiteral(
        "SELECT ORDER_ID, STATUS, VENDOR_ID, STORE_ID, CAST(ITEMS_TOTAL AS INTEGER) FROM PURCHASE_ORDERS WHERE TITLE = 'Road order'"));
    ASSERT_EQ(order.size(), 1);
    const QString id = order[0][0];
    EXPECT_EQ(order[0].mid(1), QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3260")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PART_ID, CAST(QUANTITY AS INTEGER), CAST(COST AS INTEGER),"
                                                         " CAST(RECIEVED AS INTEGER) FROM PURCHASE_ORDER_ITEMS"
                                                         " WHERE ORDER_ID = %1 ORDER BY ITEM_NO").arg(id))),
              "1 1 2500 1\n12 4 190 4");
    // The receipt posted with the order's lines in full.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT R.POSTED, I.PART_ID, CAST(I.QUANTITY AS INTEGER) FROM RECEIPTS R"
                                                         " JOIN RECEIPT_ITEMS I ON I.RECEIPT_ID = R.RECEIPT_ID"
                                                         " WHERE R.ORDER_ID = %1 ORDER BY I.ITEM_NO").arg(id))),
              "1 1 2\n1 12 4");
    // The memo posted with its one laptop, named by the order.
    const QList<QStringList> memo = road.bookRows(QStringLiteral(
        "SELECT M.MEMO_ID, M.POSTED, CAST(M.AMOUNT AS INTEGER), (SELECT LIST(I.PART_ID || ':' || CAST(I.QUANTITY AS INTEGER))"
        " FROM DEBIT_MEMO_ITEMS I WHERE I.DEBIT_MEMO_ID = M.MEMO_ID), (SELECT O.DBT_MEMO_ID FROM PURCHASE_ORDERS O"
        " WHERE O.ORDER_ID = M.ORDER_ID) FROM DEBIT_MEMOS M WHERE M.ORDER_ID = %1").arg(id));
    ASSERT_EQ(memo.size(), 1) << Road::joined(memo);
    EXPECT_EQ(memo[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("2500"), QStringLiteral("1:1"), memo[0][0]}));
    EXPECT_EQ(road.value(QStringLiteral("Grand Total")), QStringLiteral("2,500.00"));
    // Every document's lines under titles of the road's language.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]")), fieldName(QStringLiteral("_|^[A-Z][a-z]+total$"));
    for (const char* grid : {"placed lines", "receipt lines", "memo lines"}) {
        const QStringList titles = road.titles(QString::fromLatin1(grid));
        EXPECT_FALSE(titles.isEmpty()) << grid;
        for (const QString& title : titles)
            EXPECT_FALSE(title.contains(road.arabic() ? latin : fieldName)) << grid << ": " << title.toStdString();
    }
    // The receipt, entered and posted, speaks the road's language.
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road, {QStringLiteral("Road order")}), QStringList());
    EXPECT_EQ(road.narrowBoxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, PurchaseOrderRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A debit memo against a posted vendor invoice.

class DebitMemoRoad : public ::testing::TestWithParam<Language> {};

namespace {
// A vendor's balance over the whole year (what the book owes him is below
// zero).
const QString vendorBalance = QStringLiteral(
    "SELECT CAST(SUM(COALESCE(OPEN_BALANCE, 0) + COALESCE(PERIOD1_BALANCE, 0) + COALESCE(PERIOD2_BALANCE, 0)"
    " + COALESCE(PERIOD3_BALANCE, 0) + COALESCE(PERIOD4_BALANCE, 0) + COALESCE(PERIOD5_BALANCE, 0) + COALESCE(PERIOD6_BALANCE, 0)"
    " + COALESCE(PERIOD7_BALANCE, 0) + COALESCE(PERIOD8_BALANCE, 0) + COALESCE(PERIOD9_BALANCE, 0) + COALESCE(PERIOD10_BALANCE, 0)"
    " + COALESCE(PERIOD11_BALANCE, 0) + COALESCE(PERIOD12_BALANCE, 0) + COALESCE(PERIOD13_BALANCE, 0)) AS NUMERIC(18, 2))"
    " FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1");
}

// Vend Purchase Return, New: the computer distributor, the order of his
// newest posted invoice on credit (received and invoiced in full), one
// piece of its goods returned, Update, then Edit and Post. The list shows
// the memo posted with its amount; the book holds the voucher 2 / 203 / 28
// crediting the inventory and debiting the payables by the return,
// balanced, the vendor's history line, his balance owed lowered by the
// return and the invoice's returns grown by it.
TEST_P(DebitMemoRoad, GoodsOfAPostedVendorInvoiceAreReturned)
{
    // The invoice as the sample company holds it: its order (of one line),
    // the part and its cost.
    const QList<QStringList> invoiced = Road::sampleRows(
        GetParam(), QStringLiteral("SELECT FIRST 1 I.INVOICE_ID, I.ORDER_ID, P.DESCRIPTION, CAST(L.COST AS NUMERIC(18, 2))"
                                   " FROM VENDOR_INVOICES I JOIN PURCHASE_ORDER_ITEMS L ON L.ORDER_ID = I.ORDER_ID"
                                   " JOIN PARTS P ON P.PART_ID = L.PART_ID WHERE I.VENDOR_ID = 1 AND I.POSTED = 1 AND I.CASH = 0"
                                   " AND I.PAYMENT = 0 AND I.DEBIT_MEMO_ID IS NULL AND L.RECIEVED = L.QUANTITY"
                                   " AND (SELECT COUNT(*) FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = I.ORDER_ID) = 1"
                                   " AND I.BRANCH_ID = (SELECT BRANCH_ID FROM EMPLOYEES WHERE USER_ID = 'KHALID')"
                                   " ORDER BY I.INVOICE_ID DESC"));
    ASSERT_EQ(invoiced.size(), 1);
    const QString invoice = invoiced[0][0], order = invoiced[0][1], part = invoiced[0][2], cost = invoiced[0][3];
    const QString balanceBefore = Road::sampleRows(GetParam(), vendorBalance).value(0).value(0);

    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Vend Purchase Return"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Vendor"), gulfComputers(road));
    road.pickFromList(QStringLiteral("Order No"), order);
    road.shot(QStringLiteral("memo-order"));
    road.clickCell(QStringLiteral("itemsGrid"), 1, QStringLiteral("Quantity"));
    road.type(QStringLiteral("1"));
    road.press(QStringLiteral("Return"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("memo lines"));
    road.read(QStringLiteral("Grand Total"));
    road.shot(QStringLiteral("memo"));
    road.click(QStringLiteral("Update"));
    // The new memo heads the list.
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("(only posted invoices will be listed for payment)"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("memos"));
    road.shot(QStringLiteral("memo-posted"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The line the order gave, of the order's vendor.
    const QList<QStringList> lines = road.rows(QStringLiteral("memo lines"));
    ASSERT_EQ(lines.size(), 1) << Road::joined(lines);
    EXPECT_TRUE(lines[0].contains(part)) << Road::joined(lines);
    EXPECT_EQ(road.value(QStringLiteral("Grand Total")), Road::figure(cost));
    const QList<QStringList> memo = road.bookRows(
        QStringLiteral("SELECT MEMO_ID, POSTED, CAST(AMOUNT AS NUMERIC(18, 2)), (SELECT LIST(CAST(QUANTITY AS INTEGER))"
                       " FROM DEBIT_MEMO_ITEMS WHERE DEBIT_MEMO_ID = MEMO_ID) FROM DEBIT_MEMOS WHERE ORDER_ID = %1")
            .arg(order));
    ASSERT_EQ(memo.size(), 1) << Road::joined(memo);
    const QString id = memo[0][0];
    EXPECT_EQ(memo[0].mid(1), QStringList({QStringLiteral("1"), cost, QStringLiteral("1")}));
    // The list shows it posted in words, with its amount.
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("memos")))
        listed = listed
                 || (row.value(0) == id && row.contains(Road::figure(cost)) && row.value(6) == RoadLanguages::sampleNames(road)("YES", "نعم"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("memos")));
    // Its voucher: inventory (1300) credited and payables (2000) debited
    // by the return, balanced.
    const QList<QStringList> voucher = road.bookRows(
        QStringLiteral("SELECT J.LEDGER_ID || '/' || J.SUB_LEDGER || '/' || J.CLASS_ID, A.FINANCIAL_ID,"
                       " CAST(SUM(I.AMOUNT) AS NUMERIC(18, 2)) FROM VEND_TRANS_HISTORY H"
                       " JOIN JOURNAL_VOUCHERS J ON J.VOUCHER_ID = H.JOR_VOUCH_ID JOIN JOURNAL_VOUCHER_ITEMS I ON"
                       " I.VOUCHER_ID = J.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                       " WHERE H.SOURCE_TYPE = 28 AND H.SOURCE_ID = %1 GROUP BY 1, 2 ORDER BY 2")
            .arg(id));
    EXPECT_EQ(Road::joined(voucher), QStringLiteral("2/203/28 1300 -%1\n2/203/28 2000 %1").arg(cost).toStdString());
    // The vendor's history line and balance, and the invoice's returns.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(AMOUNT AS NUMERIC(18, 2)) FROM VEND_TRANS_HISTORY"
                                                         " WHERE SOURCE_TYPE = 28 AND SOURCE_ID = %1").arg(id))),
              cost.toStdString());
    const QString balanceAfter = road.bookRows(vendorBalance).value(0).value(0);
    EXPECT_NEAR(balanceAfter.toDouble() - balanceBefore.toDouble(), cost.toDouble(), 0.005)
        << balanceBefore.toStdString() << " -> " << balanceAfter.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(PUR_RET_AMOUNT AS NUMERIC(18, 2)), DEBIT_MEMO_ID"
                                                         " FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice))),
              QStringLiteral("%1 %2").arg(cost, id).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, DebitMemoRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Supplies bought.

class SupplyPurchaseRoad : public ::testing::TestWithParam<Language> {};

// Supply purchasing, New: toner cartridges of the printing supplies vendor
// bought as consumables on the utilities account, Update, then Post
// delivers them; the vendor invoice they made is opened from the payable
// invoices and posted. The book holds the supply row of the part and its
// invoice posted with a balanced voucher debiting the account.
TEST_P(SupplyPurchaseRoad, ConsumablesBoughtBecomeTheVendorsInvoice)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Supply purchasing"));
    road.click(QStringLiteral("New"));
    road.shot(QStringLiteral("supply-new"));
    road.pickFromList(QStringLiteral("Vendor"), sampleNames(road)("Print Pro Supplies", "برنت برو للمستلزمات"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road supplies"));
    road.pickFromList(QStringLiteral("Expense account"), sampleNames(road)("Utilities:Main Branch", "المرافق والخدمات:الفرع الرئيسي"));
    road.pickFromList(QStringLiteral("Category"), QStringLiteral("Consumable"));
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("PART ID"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(sampleNames(road)("Toner cartridge", "خرطوشة حبر ليزر"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("6"));
    road.typeAmount(QStringLiteral("Total Cost"), QStringLiteral("1080"));
    road.shot(QStringLiteral("supply-line"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("supplies"));
    road.click(QStringLiteral("Update"));
    // Delivered: Post.
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.shot(QStringLiteral("supply-delivered"));
    // The vendor's invoice the supplies made, posted.
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Invoices"));
    // The newest invoice heads the list.
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Vendor"));
    road.click(QStringLiteral("Edit"));
    road.expectExactly(road.shown(QStringLiteral("CONSUMABLE PURCHASE:")) + QStringLiteral(" Road supplies"));
    road.shot(QStringLiteral("supply-invoice"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("(only posted invoices will be listed for payment)"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> supply = road.bookRows(QStringLiteral(
        "SELECT A.NAME, A.PART_ID, CAST(A.QUANTITY_LEFT AS INTEGER), CAST(A.PURCHASE_COST AS INTEGER), A.CLASS, A.INVOICE_ID"
        " FROM ASSETS A WHERE A.DESCRIPTION = 'Road supplies'"));
    ASSERT_EQ(supply.size(), 1) << Road::joined(supply);
    EXPECT_EQ(supply[0].mid(0, 5), QStringList({sampleNames(road)("Toner cartridge", "خرطوشة حبر ليزر"), QStringLiteral("10"),
                                                QStringLiteral("6"), QStringLiteral("1080"), QStringLiteral("1")}));
    // The invoice posted: the expense account debited with the supplies'
    // cost, the voucher balanced.
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT I.VENDOR_ID, I.POSTED, CAST(I.AMOUNT AS INTEGER), (SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS J"
        " WHERE J.VOUCHER_ID = H.JOR_VOUCH_ID), (SELECT SUM(J.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS J WHERE J.VOUCHER_ID = H.JOR_VOUCH_ID),"
        " (SELECT CAST(SUM(J.AMOUNT) AS INTEGER) FROM JOURNAL_VOUCHER_ITEMS J JOIN ASSETS A ON A.EXPENSE_ACC_ID = J.ACCOUNT_ID"
        "  WHERE J.VOUCHER_ID = H.JOR_VOUCH_ID AND A.DESCRIPTION = 'Road supplies')"
        " FROM VENDOR_INVOICES I JOIN VEND_TRANS_HISTORY H ON H.SOURCE_TYPE = 20 AND H.SOURCE_ID = I.INVOICE_ID"
        " WHERE I.INVOICE_ID = %1").arg(supply[0][5]));
    ASSERT_EQ(invoice.size(), 1) << Road::joined(invoice);
    EXPECT_EQ(invoice[0].mid(0, 3), QStringList({QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("1080")}));
    EXPECT_GE(invoice[0][3].toInt(), 2);
    EXPECT_EQ(invoice[0][4].toDouble(), 0.0);
    EXPECT_EQ(invoice[0][5], QStringLiteral("1080"));
    // The line shows the part the supplies are.
    const QList<QStringList> shown = road.rows(QStringLiteral("supplies"));
    ASSERT_EQ(shown.size(), 1) << Road::joined(shown);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("1,080.00"))) << Road::joined(shown);
    EXPECT_TRUE(shown[0].contains(sampleNames(road)("Toner cartridge", "خرطوشة حبر ليزر"))) << Road::joined(shown);
}

INSTANTIATE_TEST_SUITE_P(Roads, SupplyPurchaseRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A shipping agent and a pickup request.

class PickupRequestRoad : public ::testing::TestWithParam<Language> {};

// Shippers, New: a shipping agent with his company name and city, Update.
// Pick up request, New: the computer distributor's placed order picked by
// its number, the new agent, the weight and the dimensions, Update. The
// book holds the agent and the request for that order by him.
TEST_P(PickupRequestRoad, ANewAgentPicksUpAPlacedOrder)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Shippers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Company"), QStringLiteral("Road Couriers"));
    road.fill(QStringLiteral("City"), QStringLiteral("Jeddah"));
    road.click(QStringLiteral("Update"));
    road.shot(QStringLiteral("agent"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("agents"));
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Pick up request"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Order No"), QStringLiteral("44"));
    road.pickFromList(QStringLiteral("Shipper"), QStringLiteral("Road Couriers"));
    road.fill(QStringLiteral("Weight"), QStringLiteral("35"));
    road.fill(QStringLiteral("Dimensions"), QStringLiteral("120x80x60"));
    road.shot(QStringLiteral("pickup"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("pickups"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> agent =
        road.bookRows(QStringLiteral("SELECT SHIPER_ID, CITY FROM SHIPERS WHERE COMPANY = 'Road Couriers'"));
    ASSERT_EQ(agent.size(), 1);
    EXPECT_EQ(agent[0][1], QStringLiteral("Jeddah"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT ORDER_ID, CAST(WEIGHT AS INTEGER), DIMENSIONS FROM PICKUP_REQUESTS"
                                                         " WHERE SHIPER_ID = %1").arg(agent[0][0]))),
              "44 35 120x80x60");
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("agents")))
        listed = listed || row.contains(QStringLiteral("Road Couriers"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("agents")));
}

INSTANTIATE_TEST_SUITE_P(Roads, PickupRequestRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The vendor list.

class VendorListRoad : public ::testing::TestWithParam<Language> {};

// Purchasing, Vendors: the list shows every sample vendor with his type,
// field and contact method by their names from their lookup tables, under
// column titles that are words.
TEST_P(VendorListRoad, TheVendorsAreListedWithTheirTypeAndFieldByName)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Vendors"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendors"));
    road.shot(QStringLiteral("vendor-list"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QStringList titles = road.titles(QStringLiteral("vendors"));
    ASSERT_FALSE(titles.isEmpty());
    for (const QString& title : titles) {
        EXPECT_FALSE(title.contains(u'_')) << title.toStdString();
        if (road.arabic()) {
            EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << title.toStdString();
        }
    }
    const int type = titles.indexOf(road.shown(QStringLiteral("Vendor Type")));
    const int field = titles.indexOf(road.shown(QStringLiteral("Vendor Field")));
    ASSERT_GE(type, 0) << titles.join(u'|').toStdString();
    ASSERT_GE(field, 0) << titles.join(u'|').toStdString();
    const QList<QStringList> vendors = road.bookRows(
        QStringLiteral("SELECT V.NAME, T.DESCRIPTION, F.DESCRIPTION FROM VENDORS V JOIN VENDOR_TYPES T ON T.CODE = V.VENDOR_KIND"
                       " JOIN VENDOR_FIELDS F ON F.CODE = V.VENDOR_FIELD"));
    const QList<QStringList> shown = road.rows(QStringLiteral("vendors"));
    ASSERT_EQ(shown.size(), vendors.size()) << Road::joined(shown);
    for (const QStringList& vendor : vendors) {
        bool listed = false;
        for (const QStringList& row : shown)
            listed = listed || (row.contains(vendor[0]) && row.value(type) == vendor[1] && row.value(field) == vendor[2]);
        EXPECT_TRUE(listed) << Road::joined({vendor}) << "\n" << Road::joined(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, VendorListRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The purchasing lists' current row.

class PurchaseListsRoad : public ::testing::TestWithParam<Language> {};

// Purchase orders, Receipts, then the vendors' Invoices: each list opens
// on its newest document, highlighted in view. On the order list the tool
// bar's First, Last, Prior and Next move the highlighted row and keep it
// in view, and Edit opens the order they moved to; Edit on the receipt
// list opens the receipt it opened on.
TEST_P(PurchaseListsRoad, EachListOpensOnItsNewestDocumentInViewAndTheToolBarMovesIt)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Purchase orders"));
    road.readCurrent(QStringLiteral("DBGrid1"), QStringLiteral("orders"));
    const QStringList moves{QStringLiteral("First"), QStringLiteral("Last"), QStringLiteral("Prior"), QStringLiteral("Next")};
    for (const QString& move : moves) {
        road.click(move);
        road.readCurrent(QStringLiteral("DBGrid1"), move);
    }
    road.shot(QStringLiteral("order-list-last"));
    road.click(QStringLiteral("Edit"));
    road.read(QStringLiteral("Order No"));
    road.click(QStringLiteral("Receipts"));
    road.readCurrent(QStringLiteral("DBGrid1"), QStringLiteral("receipts"));
    road.shot(QStringLiteral("receipt-list"));
    road.click(QStringLiteral("Edit"));
    road.read(QStringLiteral("Receipt No"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Invoices"));
    road.readCurrent(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The lists hold the documents of the manager's branch.
    const QString branch = QStringLiteral("BRANCH_ID = (SELECT BRANCH_ID FROM EMPLOYEES WHERE USER_ID = 'KHALID')");
    const auto first = [&](const char* table, const char* key, const char* order) {
        return road.bookRows(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 ORDER BY %4")
                                 .arg(QString::fromLatin1(key), QString::fromLatin1(table), branch, QString::fromLatin1(order)))
            .value(0)
            .value(0);
    };
    const QString newestOrder = first("PURCHASE_ORDERS", "ORDER_ID", "ORDER_DATE DESC, ORDER_ID DESC");
    const QString oldestOrder = first("PURCHASE_ORDERS", "ORDER_ID", "ORDER_DATE, ORDER_ID");
    const QString newestReceipt = first("RECEIPTS", "RECEIPT_ID", "RECEIVED_ON DESC, RECEIPT_ID DESC");
    const int orders = road.bookRows(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE ") + branch).value(0).value(0).toInt();
    ASSERT_GT(orders, 2);
    const struct {
        const char* read;
        int row;
        QString document;
    } lists[] = {{"orders", 1, newestOrder},
                 {"First", 1, newestOrder},
                 {"Last", orders, oldestOrder},
                 {"Prior", orders - 1, {}},
                 {"Next", orders, oldestOrder},
                 {"receipts", 1, newestReceipt},
                 {"invoices", 1, first("VENDOR_INVOICES", "INVOICE_ID", "ENTRY_DATE DESC, INVOICE_ID DESC")}};
    for (const auto& list : lists) {
        const Road::CurrentRow current = road.current(QString::fromLatin1(list.read));
        EXPECT_EQ(current.row, list.row) << list.read;
        EXPECT_TRUE(current.shown) << list.read;
        if (!list.document.isEmpty()) {
            EXPECT_EQ(current.cells.value(0), list.document) << list.read << ": " << current.cells.join(u'|').toStdString();
        }
    }
    EXPECT_EQ(road.value(QStringLiteral("Order No")), oldestOrder);
    EXPECT_EQ(road.value(QStringLiteral("Receipt No")), newestReceipt);
}

INSTANTIATE_TEST_SUITE_P(Roads, PurchaseListsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
