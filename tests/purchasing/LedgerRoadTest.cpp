// The ledger's road from the documents: a customer invoice and its credit
// note, a vendor invoice and a debit memo against it, each posted by its
// own module, leave unposted vouchers that the "Not Posted" view shows and
// the period closing counts; posted on the journal voucher posting, each
// reaches the trial balance, and every balance is the sum of its items.

#include "foundation/ApplicData.h"
#include "general_ledger/JournalPosting.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/DebitMemoPosting.h"
#include "purchasing/DebitMemoSave.h"
#include "purchasing/VendInvoicePosting.h"
#include "sales/CreditNotePosting.h"
#include "sales/CustInvoicePosting.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

// Names of their own: the file is compiled together with others that
// use the same names for their helpers.
namespace ledger_road_test {

namespace {
// The numbers serve as category ids and as keys of the accounts map. SetUp repeats several of them
// as literals in its SQL (1100, 2100, 4300 and so on), so a value changed here has to change there
// too.
enum Category {
    Cash = 1010,
    Receivable = 1100,
    Inventory = 1300,
    Payable = 2100,
    Sales = 4000,
    SaleReturns = 4200,
    Discounts = 4300,
    GainLoss = 4800,
    CostOfSale = 5000,
};

// The helpers build on each other: postCreditNote needs invoice 501 from postCustomerInvoice, and
// postDebitMemo needs order 700 and its invoice from postVendorInvoice. An ASSERT in a helper ends
// just that helper, and the test body goes on with its next call.
class LedgerRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The documents share this one period end, so a single date serves the closing's count and
        // the trial balance.
        january = QDate(QDate::currentDate().year(), 1, 31);
        // Each category gets one account. Its id is whatever addAccount returns, so later code
        // goes through account(category) and does not use the category number as an account id.
        for (const auto& [id, name, cls] :
             {std::tuple(Cash, "Cash", 1), std::tuple(Receivable, "Receivable", 1), std::tuple(Inventory, "Inventory", 1),
              std::tuple(Payable, "Payable", 2), std::tuple(Sales, "Sales", 3), std::tuple(SaleReturns, "Returns", 3),
              std::tuple(Discounts, "Discounts", 3), std::tuple(GainLoss, "Gain/loss", 4), std::tuple(CostOfSale, "COS", 4)}) {
            book.addCategory(id, QString::fromLatin1(name), cls);
            accounts.insert(id, book.addAccount(id, 1));
        }
        // Currency 1 is the one the invoices below carry.
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, ACC_PAY_ACCOUNT_ID = 2100, ACC_REC_DIS_ACC_ID = 4300,"
             " CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800 WHERE CURRENCY_ID = 1");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("UPDATE COMPANY SET CURRENCY_ID = 1, COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
             " VEND_PART_SALE_COST_ACC = 5000, VEND_PART_SALE_RETURN = 4200");
        book.addCustomer(1, QStringLiteral("Local customer"));
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addPart(1, QStringLiteral("Pump"));
        book.addPart(10, QStringLiteral("Bolt"));
        exec("UPDATE PARTS SET SOLD = 1");
        book.createSales();
        // The SQL above wrote straight to the database, so these sets are read again to pick up
        // the accounts, the currency and its rate before a posting uses them.
        for (ClientDataSet* set : {book.mis().cdsCompany, book.mis().cdsBranches, book.dm().cdsCurrency, book.dm().cdsXchngRates})
            set->refresh();
        for (ClientDataSet* set : {book.dm().cdsInvParts, book.dm().cdsStores, book.mis().cdsEmployees})
            open(set);
        // The services are shared by the whole process. They are set to the defaults here and
        // again in TearDown, so a replacement made by another test does not reach this one, nor
        // one made here the next.
        PostingLedgerServices() = LedgerPostingServices();
        // Marks the warning as already shown, because this fixture's dialog script holds no
        // entries to answer one.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    // A category that SetUp did not add gives 0, the hash's default, not an error.
    qint64 account(int category) const { return accounts.value(category); }
    // Works for a set in either state: an active one is read again, a closed one opened. The
    // helpers call it after direct SQL so that the locate that follows finds the new rows.
    static void open(ClientDataSet* set) { set->active() ? set->refresh() : set->open(); }
    static Money amount(const char* text) { return ::money(text); }

    // Customer invoice 501 of 5 pumps at 10.0000, drawn from a layer at
    // 6.0000, posted by the sales module.
    void postCustomerInvoice()
    {
        // The layer has to exist before the sale, as the sale takes its cost from it: 5 pumps at 6
        // make a cost of 30, which the expected balances at the end rely on.
        book.dm().AddPartToCostLayers(amount("6"), amount("10"), 1, account(Inventory));
        exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 5)");
        exec("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID, CURRENCY_ID, ORIGINATOR,"
             " VOID, CC_CURRENCY, ENTRY_DATE, CASH, POSTED, DESCRIPTION, AMOUNT)"
             " VALUES (501, 1, :P, :Y, 1, 1, 1, 1, 0, 682, :P, 0, 0, 'Pumps', 50)",
             {{QStringLiteral("P"), january}, {QStringLiteral("Y"), book.yearStart()}});
        exec("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (501, 1, 1, 5, 10, 0)");
        open(book.sales().cdsCustomers);
        open(book.sales().cdsCustInvoices);
        // PostCustomerInvoice takes no key; it works on the current record, so the locate decides
        // what is posted.
        ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), 501));
        ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    }

    // A credit note for 2 of the invoice's pumps, saved and posted.
    void postCreditNote()
    {
        ClientDataSet& header = *book.sales().cdsCreditNotes;
        ClientDataSet& lines = *book.sales().cdsCreditNoteItems;
        open(&header);
        if (!lines.active())
            lines.open();
        header.append();
        // The amount agrees with the line added below: 2 pumps at 10 make 20. The note's own key
        // is not set here but read from the header after the post.
        const std::pair<const char*, QVariant> columns[] = {
            {"INVOICE_ID", 501},   {"PERIOD", january},        {"FISCAL_YEAR", book.yearStart()},
            {"BRANCH_ID", 1},      {"ORIGINATOR", 1},          {"REFUND_METHOD", 4},
            {"DISCOUNT", QVariant::fromValue(Money())},       {"AMOUNT", QVariant::fromValue(amount("20"))}};
        for (const auto& [name, value] : columns)
            header.fieldByName(QString::fromLatin1(name)).setValue(value);
        header.post();
        lines.append();
        lines.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(1);
        lines.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(amount("2"));
        lines.fieldByName(QStringLiteral("PRICE")).setAsMoney(amount("10"));
        lines.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(Money());
        lines.post();
        // The key is taken while the header still stands on the new note. The header is read again
        // after the save, and the note is then found by this key.
        const qint64 note = header.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt();
        SaveCreditNote();
        open(book.sales().cdsCustomers);
        open(&header);
        ASSERT_TRUE(header.locate(QStringLiteral("CREDIT_NOTE_ID"), note));
        ASSERT_EQ(PostCreditNote(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    }

    // Purchase order 700 of 10 bolts received at 8.0000 and invoiced; its
    // vendor invoice 701 (80.0000 on the inventory account) posted by the
    // payables module.
    void postVendorInvoice()
    {
        // The order names invoice 701 before that row exists; the insert further down supplies it.
        // The figures have to agree: 10 bolts at 8 make 80, the order's total, the invoice's
        // amount and its single item.
        exec("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, BRANCH_ID, STORE_ID, CURRENCY_ID, STATUS, INVOICED, INVOICE_ID,"
             " EMPLOYEE_ID, TITLE, ITEMS_TOTAL, RELEATED_REC_REF) VALUES (700, 1, 1, 1, 1, 3, 1, 701, 1, 'Order', 80, 0)");
        exec("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED) VALUES (700, 1, 10, 10, 8, 10)");
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (10, 1, 10)");
        // These bolts lie at cost 8, so the debit memo's 3 take 24 off inventory.
        book.dm().AddPartToCostLayers(amount("8"), amount("10"), 10, account(Inventory));
        exec("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, ORDER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, CURRENCY_ID, POSTED,"
             " CASH, PAYMENT_METHOD, PAY_ACC_ID, AMOUNT, TOTAL_TAX, ORIGINATOR, ENTRY_DATE, RELEATED_REC_REF)"
             " VALUES (701, 1, 700, :P, :Y, 1, 1, 0, 0, 0, 0, 80, 0, 1, :P, 0)",
             {{QStringLiteral("P"), january}, {QStringLiteral("Y"), book.yearStart()}});
        exec("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (701, 1, :A, 80)",
             {{QStringLiteral("A"), account(Inventory)}});
        open(book.sales().cdsVendors);
        open(book.sales().cdsVendInvoice);
        ASSERT_TRUE(book.sales().cdsVendInvoice->locate(QStringLiteral("INVOICE_ID"), 701));
        open(book.sales().cdsVendInvItems);
        ASSERT_EQ(PostVendorInvoice(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    }

    // A debit memo returning 3 of the order's bolts, saved and posted
    // against the posted invoice.
    void postDebitMemo()
    {
        ClientDataSet& header = *book.sales().cdsDebitMemos;
        ClientDataSet& items = *book.sales().cdsDebitMemoItems;
        open(&header);
        if (!items.active())
            items.open();
        header.append();
        header.fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        header.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
        header.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(1);
        header.fieldByName(QStringLiteral("ORIGINATOR")).setAsInteger(1);
        // The items are read again with the new memo current, before the order's lines are filled
        // in.
        items.refresh();
        ASSERT_TRUE(FillDebitMemoFromOrder(header, items, 700));
        // The order has one line, so the first item is the bolts. Its quantity is cut to 3 before
        // the save, which makes this a partial return.
        items.first();
        items.edit();
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(amount("3"));
        items.post();
        // As with the credit note, the key is kept before the save so that the memo can be found
        // again once the header is re-read.
        const qint64 memo = header.fieldByName(QStringLiteral("MEMO_ID")).asLargeInt();
        ASSERT_TRUE(TDebitMemoSave(header, items).Save());
        open(&header);
        ASSERT_TRUE(header.locate(QStringLiteral("MEMO_ID"), memo));
        items.refresh();
        ASSERT_EQ(PostDebitMemo(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    }

    // The documents' vouchers, in the order written.
    QList<qint64> documentVouchers()
    {
        QList<qint64> vouchers;
        // LIST joins the keys into one comma-separated text. With no such voucher the text is
        // empty, and SkipEmptyParts then gives an empty list instead of one key 0. Vouchers whose
        // SOURCE_KEY is 0 or NULL are left out.
        const QString keys = book.value(QStringLiteral("SELECT LIST(VOUCHER_ID) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS"
                                                       " WHERE SOURCE_KEY <> 0 ORDER BY VOUCHER_ID)"))
                                 .toString();
        for (const QString& key : keys.split(u',', Qt::SkipEmptyParts))
            vouchers << key.toLongLong();
        return vouchers;
    }

    // The account's balance at the end of January as the trial balance
    // reads it.
    Money trialBalance(int category)
    {
        // The call needs this variable as an argument, but just the returned total is used. Debits
        // come out positive and credits negative.
        Money period;
        return book.dm().GetAccountTotals(account(category), book.yearStart(), january, period);
    }

    // Declared before the book, so it is in place while the book is built and until after the book
    // is destroyed.
    ScopedDialogScript dialogs;
    SalesBook book;
    QDate january;
    QHash<int, qint64> accounts;
};
}

TEST_F(LedgerRoad, DocumentsReachTheTrialBalanceThroughTheirPostedVouchers)
{
    postCustomerInvoice();
    postCreditNote();
    postVendorInvoice();
    postDebitMemo();

    const QList<qint64> vouchers = documentVouchers();
    // At least one voucher for each of the four documents; a document may write more than one.
    ASSERT_GE(vouchers.size(), 4);
    // Written unposted: the closing counts them and the "Not Posted" view
    // lists them; no balance has moved yet.
    EXPECT_EQ(CountUnpostedVouchers(1, january), vouchers.size());
    ClientDataSet& journals = *book.dm().cdsJournals;
    open(&journals);
    journals.setFilter(QStringLiteral("(POSTED = 0)"));
    journals.setFiltered(true);
    EXPECT_EQ(journals.recordCount(), vouchers.size());
    // The filter is taken off so that the locates below search all journals, posted or not.
    journals.setFiltered(false);
    EXPECT_EQ(trialBalance(Receivable), Money());
    EXPECT_EQ(book.balanceDifferences(), QStringList());

    for (qint64 voucher : vouchers) {
        SCOPED_TRACE(voucher);
        // PostJournalVoucher also works on the current record, so each voucher is made current
        // first.
        ASSERT_TRUE(journals.locate(QStringLiteral("VOUCHER_ID"), voucher));
        ASSERT_EQ(PostJournalVoucher(), TPostOutcome::Posted) << LastErrorText.toStdString();
        EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 1);
    }
    dialogs->verifyFinished();
    EXPECT_EQ(CountUnpostedVouchers(1, january), 0);

    // Sold 5 at 10 (cost 6 each), 2 returned; bought 10 bolts at 8, 3
    // returned.
    const QHash<int, Money> expected{{Receivable, amount("30")}, {Sales, amount("-50")},     {SaleReturns, amount("20")},
                                     {CostOfSale, amount("18")}, {Inventory, amount("38")},  {Payable, amount("-56")}};
    Money sum;
    // Accounts with no entry in expected, such as cash and discounts, are compared with a default
    // Money, so they must have stayed at zero.
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        SCOPED_TRACE(it.key());
        EXPECT_EQ(trialBalance(it.key()), expected.value(it.key()));
        sum += trialBalance(it.key());
    }
    // Debits and credits cancel: 30 - 50 + 20 + 18 + 38 - 56 = 0.
    EXPECT_EQ(sum, Money());
    EXPECT_EQ(book.balanceDifferences(), QStringList());

    // Unpost's "No" on the invoice's voucher: it carries its negative now,
    // and the balances follow it.
    NegateAndRepostJournalVoucher(vouchers.first());
    EXPECT_EQ(trialBalance(Receivable), amount("-70"));
    EXPECT_EQ(trialBalance(Sales), amount("50"));
    EXPECT_EQ(book.balanceDifferences(), QStringList());
}

} // namespace ledger_road_test
