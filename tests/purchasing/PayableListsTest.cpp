// The payable lists: the views of the vendor invoice list and who may use
// the outstanding one, the duplicate of a vendor invoice, the purchase
// order e-mail's recipient and subject, and every member opening on its
// dataset.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/NetTransfer.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/PayableLists.h"
#include "purchasing/ui/PayableListFrames.h"
#include "sales/ListViews.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"
#include "tests/sales/TestMailPeer.h"

#include <QDate>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
// The tests insert their rows first and call book.createSales() afterwards, then locate in its
// datasets without opening them. A row changed by SQL after that call needs a refresh of its
// dataset before the lists can show the change.
class PayableList : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Desert Tools"));
    }
    // A vendor invoice of branch 1 in this year's period of today; amounts
    // not given are 0.
    void addInvoice(qint64 id, QVariantMap values)
    {
        // A NULL in an SQL sum makes the whole sum NULL, so the amounts a test leaves out are
        // written as real zeros. The map is taken by value, so the caller's copy stays as it was.
        for (const char* amount : {"AMOUNT", "PAYMENT", "TOTAL_TAX", "DISCOUNT", "PUR_RET_AMOUNT"})
            if (!values.contains(QString::fromLatin1(amount)))
                values.insert(QString::fromLatin1(amount), QVariant::fromValue(Money()));
        const QDate today = QDate::currentDate();
        // The period is the last day of the current month: on 12 April it is 30 April.
        QVariantMap params{{QStringLiteral("ID"), id},
                           {QStringLiteral("PERIOD"), QDate(today.year(), today.month(), today.daysInMonth())},
                           {QStringLiteral("YEAR"), book.yearStart()},
                           {QStringLiteral("ENTRY"), today}};
        QString columns = QStringLiteral("INVOICE_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE, BRANCH_ID, CURRENCY_ID");
        QString marks = QStringLiteral(":ID, :PERIOD, :YEAR, :ENTRY, 1, 1");
        // Each key is used twice, as the column name and as the name of its parameter: VENDOR_ID
        // adds ", VENDOR_ID" to one list and ", :VENDOR_ID" to the other. The keys must therefore
        // be real column names, and none of the six fixed ones, which would then be named twice.
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns += QStringLiteral(", ") + it.key();
            marks += QStringLiteral(", :") + it.key();
            params.insert(it.key(), it.value());
        }
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (%1) VALUES (%2)").arg(columns, marks), params);
    }
    ClientDataSet& invoices() { return *book.sales().cdsVendInvoice; }
    // Walks the dataset as it is filtered at the moment and sorts the keys, so the result does not
    // depend on the list's order. The walk leaves the dataset at its end; code that needs a
    // current record has to locate it again.
    QList<qint64> shownInvoices()
    {
        QList<qint64> keys;
        for (invoices().first(); !invoices().eof(); invoices().next())
            keys.append(invoices().fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    SalesBook book;
};
}

// A view joins the filter in front with " AND " and leaves it again with
// the "and" that joined it.
TEST(ListViews, AViewJoinsAndLeavesTheFilter)
{
    // Both texts come from the code under test, so the cases check how views are joined and taken
    // out, not the wording of the conditions.
    const QString out = OwedAmount::OutstandingVendorFilter();
    const QString notPosted = ListViews::NotPostedView();
    // The cases in turn: the view is the whole filter, stands last, stands first, is followed by a
    // lower-case "and" with a condition of another kind, and is not in the filter at all, which
    // leaves the text unchanged.
    const struct {
        QString filter;
        QString removed;
        QString rest;
    } cases[] = {
        {out, out, QString()},
        {notPosted + QStringLiteral(" AND ") + out, out, notPosted},
        {notPosted + QStringLiteral(" AND ") + out, notPosted, out},
        {out + QStringLiteral(" and VENDOR_ID = 2"), out, QStringLiteral("VENDOR_ID = 2")},
        {QStringLiteral("VENDOR_ID = 2"), out, QStringLiteral("VENDOR_ID = 2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(ListViews::RemoveView(c.filter, c.removed), c.rest);
    }
    // An empty filter takes the view without any " AND ". Otherwise the added view goes in front
    // of what is there.
    EXPECT_EQ(ListViews::AddView(QString(), out), out);
    EXPECT_EQ(ListViews::AddView(out, notPosted), notPosted + QStringLiteral(" AND ") + out);
}

// Outstanding shows invoices owing more than 0.09 (returns, payments and
// discount taken off, tax added); Not Posted the unposted ones; both
// together their intersection; a user without the payables or purchasing
// application is refused the outstanding view.
TEST_F(PayableList, TheViewsOfTheVendorInvoiceList)
{
    // Owes 100 - 100 = 0, so it is in neither view.
    addInvoice(1, {{QStringLiteral("VENDOR_ID"), 1}, {QStringLiteral("AMOUNT"), QVariant::fromValue(money("100"))}, {QStringLiteral("PAYMENT"), QVariant::fromValue(money("100"))},
                   {QStringLiteral("POSTED"), 1}});
    // Owes 100 - 99.95 = 0.05, which is under the 0.09 limit: not outstanding although not fully
    // paid, but still unposted.
    addInvoice(2, {{QStringLiteral("VENDOR_ID"), 1}, {QStringLiteral("AMOUNT"), QVariant::fromValue(money("100"))}, {QStringLiteral("PAYMENT"), QVariant::fromValue(money("99.95"))},
                   {QStringLiteral("POSTED"), 0}});
    // Owes 100 + 15 - 100 - 4.90 = 10.10. Without the tax it would not be outstanding, so this row
    // shows that tax is counted.
    addInvoice(3, {{QStringLiteral("VENDOR_ID"), 2}, {QStringLiteral("AMOUNT"), QVariant::fromValue(money("100"))}, {QStringLiteral("TOTAL_TAX"), QVariant::fromValue(money("15"))},
                   {QStringLiteral("PAYMENT"), QVariant::fromValue(money("100"))}, {QStringLiteral("PUR_RET_AMOUNT"), QVariant::fromValue(money("4.90"))}, {QStringLiteral("POSTED"), 1}});
    // Owes 50 - 5 = 45 and is unposted, the one invoice that belongs to both views.
    addInvoice(4, {{QStringLiteral("VENDOR_ID"), 2}, {QStringLiteral("AMOUNT"), QVariant::fromValue(money("50"))}, {QStringLiteral("DISCOUNT"), QVariant::fromValue(money("5"))},
                   {QStringLiteral("POSTED"), 0}});
    book.createSales();
    TfrVendInvoices list(nullptr);
    EXPECT_TRUE(list.actShowOutStandingVendInvoice(true));
    EXPECT_EQ(shownInvoices(), (QList<qint64>{3, 4}));
    // Added on top of the outstanding view: of 3 and 4 just 4 is unposted. The view added last
    // stands first in the filter text, which the startsWith below relies on.
    list.actViewNonePostedVendInv(true);
    EXPECT_EQ(shownInvoices(), (QList<qint64>{4}));
    EXPECT_TRUE(invoices().filter().startsWith(ListViews::NotPostedView()));
    // The result tells whether the view is on, so switching it off gives false. The other view
    // must stay behind alone, with no leftover "and".
    EXPECT_FALSE(list.actShowOutStandingVendInvoice(false));
    EXPECT_EQ(invoices().filter(), ListViews::NotPostedView());
    EXPECT_EQ(shownInvoices(), (QList<qint64>{2, 4}));
    list.actViewNonePostedVendInv(false);
    // With the last view gone the dataset is no longer filtered at all, instead of being filtered
    // by an empty text.
    EXPECT_FALSE(invoices().filtered());

    // User 2 stands for someone without the needed applications. The refusal shows exactly one
    // message, returns false and must leave the dataset unfiltered, as it was.
    book.logIn(2);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Access is only allowed for users with AP/Purchasing")}});
    EXPECT_FALSE(list.actShowOutStandingVendInvoice(true));
    script->verifyFinished();
    EXPECT_FALSE(invoices().filtered());
}

// A local invoice's copy: new key, today's period, unposted and unpaid, no
// tax total, returns, debit memo or voucher reference, its items copied;
// the source unchanged. An invoice of a purchase order is refused.
TEST_F(PayableList, DuplicatingAVendorInvoice)
{
    book.addCategory(5100, QStringLiteral("Rent"), 5);
    const qint64 account = book.addAccount(5100, 1);
    // The fields the copy must reset all hold something here, so a value carried over by mistake
    // would show up in the checks below.
    addInvoice(7, {{QStringLiteral("VENDOR_ID"), 1}, {QStringLiteral("AMOUNT"), QVariant::fromValue(money("250"))}, {QStringLiteral("PAYMENT"), QVariant::fromValue(money("265"))},
                   {QStringLiteral("TOTAL_TAX"), QVariant::fromValue(money("15"))}, {QStringLiteral("DISCOUNT"), QVariant::fromValue(money("3"))}, {QStringLiteral("PUR_RET_AMOUNT"), QVariant::fromValue(money("10"))},
                   {QStringLiteral("DEBIT_MEMO_ID"), 4}, {QStringLiteral("RELEATED_REC_REF"), 99}, {QStringLiteral("POSTED"), 1},
                   {QStringLiteral("DESCRIPTION"), QStringLiteral("Office rent")}});
    // The items come to 125 and 225. Their sum of 350 differs from the header's 250, so the check
    // on the copied items cannot be met by the header's amount.
    for (int item : {1, 2})
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                           " VALUES (7, :N, :A, :M)"),
                            {{QStringLiteral("N"), item}, {QStringLiteral("A"), account}, {QStringLiteral("M"), QVariant::fromValue(Money::fromInt(item * 100 + 25))}});
    // The ORDER_ID alone marks this invoice as one that came from a purchase order.
    addInvoice(8, {{QStringLiteral("VENDOR_ID"), 1}, {QStringLiteral("AMOUNT"), QVariant::fromValue(money("10"))}, {QStringLiteral("ORDER_ID"), 5},
                   {QStringLiteral("POSTED"), 0}});
    book.createSales();
    // DuplicateVendInvoice takes no key and works on the current invoice, so each call is preceded
    // by a locate.
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 8));
    try {
        PayableLists::DuplicateVendInvoice();
        // FAIL returns from the test, so this line is reached just when no exception came. The
        // handler takes AppError alone.
        FAIL() << "an order's invoice was duplicated";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Only locally generated invoices can be duplicated"));
    }
    ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), 7));
    PayableLists::DuplicateVendInvoice();
    // After the call the dataset stands on the copy, so the new key is read from the current
    // record.
    const qint64 copy = invoices().fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt();
    ASSERT_NE(copy, 7);
    // Invoices 7 and 8 and the copy: the refused attempt has left no row behind.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICES")).toInt(), 3);
    // Filled in two steps. The first arg replaces %1 with the column, the second %2 with the key,
    // as arg takes the lowest marker still in the text.
    const QString row = QStringLiteral("SELECT %1 FROM VENDOR_INVOICES WHERE INVOICE_ID = %2");
    EXPECT_EQ(book.value(row.arg(QStringLiteral("DESCRIPTION")).arg(copy)).toString(), QStringLiteral("Office rent"));
    EXPECT_EQ(book.value(row.arg(QStringLiteral("POSTED")).arg(copy)).toInt(), 0);
    EXPECT_EQ(book.value(row.arg(QStringLiteral("PAYMENT")).arg(copy)).value<Money>(), Money());
    EXPECT_EQ(book.value(row.arg(QStringLiteral("TOTAL_TAX")).arg(copy)).value<Money>(), Money());
    // The discount is carried over, unlike the payment and the tax total.
    EXPECT_EQ(book.value(row.arg(QStringLiteral("DISCOUNT")).arg(copy)).value<Money>(), money("3"));
    // These must be NULL in the copy, whereas the payment and tax total above are zero amounts.
    for (const char* cleared : {"PUR_RET_AMOUNT", "DEBIT_MEMO_ID", "RELEATED_REC_REF"})
        EXPECT_TRUE(book.value(row.arg(QString::fromLatin1(cleared)).arg(copy)).isNull()) << cleared;
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(copy)).value<Money>(), money("350"));
    // The source keeps its two items and its reference 99, so the copying neither moved nor
    // cleared anything of it.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = 7")).toInt(), 2);
    EXPECT_EQ(book.value(row.arg(QStringLiteral("RELEATED_REC_REF")).arg(7)).toInt(), 99);
}

// The purchase order e-mail goes to the order's contact, else to the
// vendor; only requests and orders on order are sent; one address only.
TEST_F(PayableList, ThePurchaseOrderMailsRecipientAndSubject)
{
    book.conn().execute(QStringLiteral("UPDATE VENDORS SET EMAIL = 'sales@gulf.example' WHERE VENDOR_ID = 1"));
    book.conn().execute(QStringLiteral("UPDATE VENDORS SET EMAIL = 'a@desert.example; b@desert.example' WHERE VENDOR_ID = 2"));
    // The contact's address differs from that of vendor 1, so the recipient tells which of the two
    // was used.
    book.conn().execute(QStringLiteral("INSERT INTO CONTACTS (CONTACT_ID, NAME, E_MAIL, COMPANY_ID, CONTACT_TYPE)"
                                       " VALUES (30, 'Khalid', 'khalid@gulf.example', 1, 2)"));
    // Status 0 goes out as a request and 2 as an order, while 1 and 3 are refused. Order 15 has a
    // status that may be sent, but its vendor's address field holds two addresses, so it fails on
    // the address instead.
    const struct {
        qint64 order;
        int vendor;
        int status;
        QVariant contact;
        const char* recipient; // empty: refused with message
        const char* message;
        const char* subject;
    } cases[] = {
        {11, 1, 0, 30, "khalid@gulf.example", "", "RFQ No: 11"},
        {12, 1, 2, QVariant(), "sales@gulf.example", "", "PURCHASE ORDER No: 12"},
        {13, 1, 1, QVariant(), "", "Vendor offer Emails can not be sent", ""},
        {14, 1, 3, QVariant(), "", "Vendor offer Emails can not be sent", ""},
        {15, 2, 2, QVariant(), "", "the vendor contact email is not valid", ""},
    };
    // An empty QVariant is stored as NULL, which is how an order without a contact looks. Order 11
    // is the one that names contact 30.
    for (const auto& c : cases)
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, CONTACT, BRANCH_ID, ORDER_DATE)"
                                           " VALUES (:O, :V, :S, :C, 1, CURRENT_DATE)"),
                            {{QStringLiteral("O"), c.order}, {QStringLiteral("V"), c.vendor}, {QStringLiteral("S"), c.status},
                             {QStringLiteral("C"), c.contact}});
    book.createSales();
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), c.order));
        // An empty recipient marks a case that must throw. The rest of the loop is skipped for it,
        // as there is no mail to compare.
        if (*c.recipient == 0) {
            try {
                PayableLists::PlanPurOrderMail();
                ADD_FAILURE() << "sent";
            } catch (const AppError& error) {
                EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
            }
            continue;
        }
        const PayableLists::PurOrderMail mail = PayableLists::PlanPurOrderMail();
        EXPECT_EQ(mail.recipient, QString::fromLatin1(c.recipient));
        EXPECT_EQ(mail.subject, QString::fromLatin1(c.subject));
        // The body comes from the preferences, chosen by the same status that decides the subject.
        EXPECT_EQ(mail.body, c.status == 0 ? Globals::PrefRec.AccPay.RfqMailBody : Globals::PrefRec.AccPay.POMailBody);
    }
}

// Every payable list opens on its dataset with its columns; New of the
// receipts waits for an order on order.
TEST_F(PayableList, EveryListOpensOnItsDataset)
{
    // Status 3 is not on order, so at first there is nothing a receipt could be made for.
    book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, ORDER_DATE)"
                                       " VALUES (21, 1, 3, 1, CURRENT_DATE)"));
    book.createSales();
    {
        TfrVendors vendors(nullptr);
        EXPECT_EQ(&vendors.DataSet(), book.sales().cdsVendors);
        // The column counts in this test are fixed, so adding a column to one of these lists or
        // removing one means changing the number here.
        EXPECT_EQ(vendors.DBGrid1->columns().count(), 16);
    }
    {
        TfrPurReceipts receipts(nullptr);
        EXPECT_FALSE(receipts.btnNew->isEnabled());
        // The user is told why, beside the buttons and as New's hint.
        const QString why = QStringLiteral("No purchase order is on order: a receipt receives the goods of one. Place an order"
                                           " first (Purchasing, Purchase orders, its status set to On Order)");
        EXPECT_EQ(receipts.lblNoOrder->text(), why);
        // The frame itself is not shown, so isVisible would be false in either case. isHidden asks
        // about the label's own state.
        EXPECT_FALSE(receipts.lblNoOrder->isHidden());
        EXPECT_EQ(receipts.btnNew->toolTip(), why);
    }
    // Order 21 is the only one, so no WHERE is needed. The update bypasses the dataset, hence the
    // refresh.
    book.conn().execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET STATUS = 2"));
    book.sales().cdsPurOrders->refresh();
    {
        // A new frame is built after the change, so the test covers the state that New takes when
        // the list is opened.
        TfrPurReceipts receipts(nullptr);
        EXPECT_TRUE(receipts.btnNew->isEnabled());
        EXPECT_TRUE(receipts.lblNoOrder->isHidden());
        // The dataset is shared with the purchase order list, so looking for an order on order
        // must not leave a filter on it.
        EXPECT_FALSE(book.sales().cdsPurOrders->filtered());
    }
    TfrPurOrders orders(nullptr);
    TfrPurReturns returns(nullptr);
    TfrSupplies supplies(nullptr);
    EXPECT_EQ(orders.DBGrid1->columns().count(), 7);
    EXPECT_EQ(returns.DBGrid1->columns().count(), 8);
    EXPECT_EQ(supplies.DBGrid1->columns().count(), 4);
}

// The vendor list shows a vendor's type, field, contact method and
// suspension by the names their lookup lists give them, not by codes; a
// code no list knows shows nothing rather than a number.
TEST_F(PayableList, TheVendorListShowsTheNamesOfItsCodes)
{
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("INSERT INTO VENDOR_TYPES (CODE, DESCRIPTION) VALUES (3, 'Importer')"));
    db.execute(QStringLiteral("INSERT INTO VENDOR_FIELDS (CODE, DESCRIPTION) VALUES (4, 'Computers')"));
    db.execute(QStringLiteral("UPDATE VENDORS SET VENDOR_KIND = 3, VENDOR_FIELD = 4, CONTACT_METHOD = 1, SUSPENDED = 1"
                              " WHERE VENDOR_ID = 1"));
    // Code 9 is in neither lookup list, and this vendor has no contact method. All three cells are
    // expected to be empty, while SUSPENDED = 0 is a known code and shows its word.
    db.execute(QStringLiteral("UPDATE VENDORS SET VENDOR_KIND = 9, VENDOR_FIELD = 9, SUSPENDED = 0 WHERE VENDOR_ID = 2"));
    book.createSales();
    dmReport->OpenGenLookUpTbls(); // as the login opens them
    TfrVendors vendors(nullptr);
    // The expected words are read from the lookup lists themselves, so the test does not depend on
    // how they are phrased.
    const QString method = dmReport->cdsContMethods->lookup(QStringLiteral("CODE"), 1, QStringLiteral("DESCRIPTION")).toString();
    const QString yes = dmReport->cdsYesNo->lookup(QStringLiteral("CODE"), 1, QStringLiteral("DESCRIPTION")).toString();
    const QString no = dmReport->cdsYesNo->lookup(QStringLiteral("CODE"), 0, QStringLiteral("DESCRIPTION")).toString();
    // If a word were empty, an empty cell would match it and the comparison below would prove
    // nothing.
    ASSERT_FALSE(method.isEmpty());
    ASSERT_FALSE(yes.isEmpty());
    const struct {
        int vendor;
        QStringList shown; // type, field, contact method, suspended
    } cases[] = {
        {1, {QStringLiteral("Importer"), QStringLiteral("Computers"), method, yes}},
        {2, {QString(), QString(), QString(), no}},
    };
    DBGrid& grid = *vendors.DBGrid1;
    // Finds a column by its visible title, so a changed column order does not matter. The lambda
    // returns a value, where gtest's fatal assertions cannot be used, so an unknown title is
    // recorded as a failure and gives -1.
    const auto column = [&](const char* title) {
        for (int i = 0; i < grid.columns().count(); ++i)
            if (grid.model()->headerData(i, Qt::Horizontal).toString() == QLatin1String(title))
                return i;
        ADD_FAILURE() << "no column " << title;
        return -1;
    };
    // The same order as the shown list of the cases; the two are compared position by position.
    const int columns[] = {column("Vendor Type"), column("Vendor Field"), column("Contact Method"), column("Suspended")};
    for (const auto& c : cases) {
        int row = 0;
        // The first column holds the vendor's key. If no row matches, the loop stops at rowCount,
        // which the ASSERT below turns into a failure.
        while (row < grid.model()->rowCount() && grid.model()->data(grid.model()->index(row, 0)).toInt() != c.vendor)
            ++row;
        ASSERT_LT(row, grid.model()->rowCount()) << c.vendor;
        QStringList shown;
        for (int col : columns)
            shown << grid.model()->data(grid.model()->index(row, col)).toString();
        EXPECT_EQ(shown, c.shown) << c.vendor;
    }
}

// The debit memo list says whether each memo is posted in words, as the
// other document lists do, not by the flag's number.
TEST_F(PayableList, TheDebitMemoListSaysPostedInWords)
{
    const QDate today = QDate::currentDate();
    // One memo of each kind: 31 is posted and 32 is not.
    for (const int memo : {31, 32})
        book.conn().execute(QStringLiteral("INSERT INTO DEBIT_MEMOS (MEMO_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED)"
                                           " VALUES (:ID, :ENTRY, :PERIOD, :YEAR, 1, :POSTED)"),
                            {{QStringLiteral("ID"), memo},
                             {QStringLiteral("ENTRY"), today},
                             {QStringLiteral("PERIOD"), QDate(today.year(), today.month(), today.daysInMonth())},
                             {QStringLiteral("YEAR"), book.yearStart()},
                             {QStringLiteral("POSTED"), memo == 31 ? 1 : 0}});
    book.createSales();
    dmReport->OpenGenLookUpTbls(); // as the login opens them
    TfrPurReturns returns(nullptr);
    const auto word = [](int code) {
        return dmReport->cdsYesNo->lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION")).toString();
    };
    const struct {
        int memo;
        QString shown;
    } cases[] = {{31, word(1)}, {32, word(0)}};
    DBGrid& grid = *returns.DBGrid1;
    // The column is looked up under the name "Status", although its title reads "Posted".
    const GridColumn* posted = grid.columns().find(QStringLiteral("Status"));
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->title(), QStringLiteral("Posted"));
    const int column = grid.columns().indexOf(posted);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        // An empty word would equal an empty cell, so both words must exist before the cells are
        // compared.
        ASSERT_FALSE(c.shown.isEmpty());
        int row = 0;
        // Finds the memo by its key in the first column, so the order of the rows does not matter.
        while (row < grid.model()->rowCount() && grid.model()->data(grid.model()->index(row, 0)).toInt() != c.memo)
            ++row;
        ASSERT_LT(row, grid.model()->rowCount());
        EXPECT_EQ(grid.model()->data(grid.model()->index(row, column)).toString(), c.shown);
    }
}

// An order on order is mailed as PDF through the test SMTP server to the
// vendor, and marked e-mailed once the user confirms; a quotation is not
// sent. (Skipped without the network peers that ./test.sh starts.)
TEST_F(PayableList, APurchaseOrderIsMailedToItsVendor)
{
    const TestMailPeer peer({"ENG_PURCHASING.orpt", "ARB_PURCHASING.orpt"});
    if (!peer.available())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    // The PDF goes below the fixture's own home, and the folder is created before the mailing
    // needs it.
    Globals::PrefRec.PrintJob.EmailPathForPdfDoc = book.fixture.home().home.path(QStringLiteral("mail"));
    Globals::PrefRec.PrintJob.EmailFileForPdfDoc = QStringLiteral("order.pdf");
    QDir().mkpath(Globals::PrefRec.PrintJob.EmailPathForPdfDoc);
    // The message is looked up later by its subject, which contains this number. A random key from
    // 7000 to 1006999 keeps it apart from mail that earlier runs may have left with the server.
    const qint64 order = 7000 + QRandomGenerator::global()->bounded(1000000);
    book.conn().execute(QStringLiteral("UPDATE VENDORS SET EMAIL = 'sales@gulf.example' WHERE VENDOR_ID = 1"));
    // The first order is on order and can be sent; the one with the next number has status 1, a
    // vendor's offer, which is refused.
    for (const auto& [key, status] : {std::pair(order, 2), std::pair(order + 1, 1)})
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, ORDER_DATE, EMAILED)"
                                           " VALUES (:O, 1, :S, 1, CURRENT_DATE, 0)"),
                            {{QStringLiteral("O"), key}, {QStringLiteral("S"), status}});
    book.createSales();
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    TfrPurOrders list(nullptr);
    ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), order + 1));
    // No dialog is scripted at this point: the refusal comes as an exception before the user is
    // asked anything.
    EXPECT_THROW(list.btnEmailClick(), AppError);
    ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), order));
    {
        // The question comes after the sending, and the answer Yes is what sets EMAILED, checked
        // below.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Was email sending successful?"), DialogAnswer::Yes}});
        list.btnEmailClick();
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT EMAILED FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(order)).toInt(), 1);
    // The PDF is just a means of sending, so it must be gone from the mail folder afterwards.
    EXPECT_FALSE(QFile::exists(book.fixture.home().home.path(QStringLiteral("mail/order.pdf"))));
    // An empty object means that no message with this subject was found. The check comes first so
    // that the header is read from a real message.
    const QJsonObject message = TestMailPeer::Received(QStringLiteral("PURCHASE ORDER No: %1").arg(order));
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(message[QStringLiteral("headers")].toObject()[QStringLiteral("To")].toString().contains(
        QStringLiteral("sales@gulf.example")));
}
