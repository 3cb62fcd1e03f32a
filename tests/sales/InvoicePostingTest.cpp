// The posting of customer invoices: one balanced voucher per invoice with
// its sales, taxes, receivable or cash, exchange difference and cost of
// sale; the customer's history and period balance; the links and marks of
// the invoice, its sale order or project; refusals that write nothing and
// failures that leave nothing behind.

#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/CustInvoicePosting.h"
#include "sales/CustInvoiceStock.h"
#include "sales/DocumentVoucher.h"
#include "sales/PartyHistory.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "sales/ui/RecordDialog.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/TransHistoryForm.h"
#include <QDialog>
#include <QPushButton>
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/GridScreen.h"
#include "tests/support/TestDatabase.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {
// Categories and their accounts of branch 1.
enum Category {
    Cash = 1010,
    Receivable = 1100,
    ReceivableUsd = 1101,
    Inventory = 1300,
    TaxPayable = 2200,
    Sales = 4000,
    OtherSales = 4100,
    CostOfSale = 5000,
    GainLoss = 4800,
    GainLossUsd = 4810,
    CardFees = 5100,
    ProductInventory = 1310,
    ProductCostOfSale = 5010,
};

struct CostRow {
    const char* cost;
    qint64 inventAcc;
    qint64 inventCostAcc;
    qint64 saleAcc;
};

class InvoicePosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        year = QDate::currentDate().year();
        january = QDate(year, 1, 31);
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Cash, "Cash", 1},          {Receivable, "Receivable", 1}, {ReceivableUsd, "Receivable USD", 1},
                          {Inventory, "Inventory", 1}, {TaxPayable, "Tax", 2},         {Sales, "Sales", 3},
                          {OtherSales, "Other", 3},    {CostOfSale, "COS", 4},        {GainLoss, "Gain/loss", 4},
                          {GainLossUsd, "Gain/loss USD", 4}, {CardFees, "Card fees", 4},
                          {ProductInventory, "Product inventory", 1}, {ProductCostOfSale, "Product COS", 4}};
        for (const auto& c : categories) {
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
            accounts.insert(c.id, book.addAccount(c.id, 1));
        }
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 1");
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1101, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4810"
             " WHERE CURRENCY_ID = 2");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 2, 1.5)");
        book.addCustomer(1, QStringLiteral("Local customer"));
        book.addCustomer(2, QStringLiteral("Dollar customer"), 1, 2);
        book.addPart(1, QStringLiteral("P1"));
        book.addPart(2, QStringLiteral("P2"));
        // An invoice so described fails at the posting's last step.
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LAST_STEP 'refused at the last step'"));
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_LAST_STEP FOR CUST_INVOICES BEFORE UPDATE AS BEGIN"
            " IF (NEW.XCHNG_RATE IS NOT NULL AND NEW.DESCRIPTION = 'fail at the last step') THEN EXCEPTION TEST_LAST_STEP; END"));
        book.createSales();
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        saleAccount = {{1, account(Sales)}, {2, account(Sales)}};
        TPostingLedgerServices& services = PostingLedgerServices();
        services.PartSaleAccount = [this](qint64 part, int, int, int, int) { return saleAccount.value(part); };
        services.DrawSoldPartsFromCostLayers = [this](const QString&, const QString&, ClientDataSet&, const QString&, qint64*) {
            ClientDataSet& info = *dmMain->cdsSoldPartCostInfo;
            for (const CostRow& row : drawn)
                info.appendRecord({QVariant::fromValue(money(row.cost)), row.inventAcc, row.inventCostAcc, row.saleAcc});
            // The unit costs drawn, written into the invoice's items as the
            // cost layers' drawing writes them.
            const qint64 invoice = book.sales().cdsCustInvoices->fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt();
            for (auto it = unitCost.cbegin(); it != unitCost.cend(); ++it)
                dmMis->sqlConn.execute(QStringLiteral("UPDATE CUST_INV_ITEMS SET COST = :COST WHERE INVOICE_ID = :ID AND PART_ID = :PART"),
                                       {{QStringLiteral("COST"), QVariant::fromValue(money(it.value()))},
                                        {QStringLiteral("ID"), invoice},
                                        {QStringLiteral("PART"), it.key()}});
            ++draws;
            return !drawn.isEmpty();
        };
        services.CalcPartLineTaxes = [this](TLineTaxes& taxes, qint64, Money amount) {
            taxes.Tax1Amount = amount.multipliedBy(taxRate);
            taxes.Tax1FinanId = taxRate.isZero() ? 0 : int(TaxPayable);
            return true;
        };
        services.AddQualifiedAdminTranAmount = [](qint64, qint64, Money) { return false; };
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }

    // A saved, unposted invoice of branch 1 in January with its items
    // (part, quantity, price, discount).
    void addInvoice(qint64 id, int customer, const QVariantMap& columns,
                    const QList<std::tuple<qint64, const char*, const char*, const char*>>& items)
    {
        QVariantMap values{{QStringLiteral("ENTRY_DATE"), QDate(year, 1, 10)},
                           {QStringLiteral("CURRENCY_ID"), customer == 2 ? 2 : 1},
                           {QStringLiteral("ORIGINATOR"), 1},
                           {QStringLiteral("CASH"), 0}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        QString names = QStringLiteral("INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, VOID");
        QString params = QStringLiteral(":ID, :CUSTOMER, :PERIOD, :YEAR, 1, 0, 0");
        QVariantMap bound{{QStringLiteral("ID"), id},
                          {QStringLiteral("CUSTOMER"), customer},
                          {QStringLiteral("PERIOD"), january},
                          {QStringLiteral("YEAR"), book.yearStart()}};
        for (auto it = values.begin(); it != values.end(); ++it) {
            names += QStringLiteral(", ") + it.key();
            params += QStringLiteral(", :") + it.key();
            bound.insert(it.key(), it.value());
        }
        book.conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (%1) VALUES (%2)").arg(names, params), bound);
        int itemNo = 0;
        for (const auto& [part, quantity, price, discount] : items)
            book.conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                               " VALUES (:ID, :NO, :PART, :Q, :P, :D)"),
                                {{QStringLiteral("ID"), id},
                                 {QStringLiteral("NO"), ++itemNo},
                                 {QStringLiteral("PART"), part},
                                 {QStringLiteral("Q"), QVariant::fromValue(money(quantity))},
                                 {QStringLiteral("P"), QVariant::fromValue(money(price))},
                                 {QStringLiteral("D"), QVariant::fromValue(money(discount))}});
    }

    // The invoice current in the sales module, as a frame leaves it.
    void select(qint64 id)
    {
        for (ClientDataSet* set : {book.sales().cdsCustomers, book.sales().cdsCustInvoices})
            set->active() ? set->refresh() : set->open();
        ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), id));
    }

    TInvoicePostOutcome post(qint64 id)
    {
        select(id);
        return PostCustomerInvoice();
    }

    qint64 voucherOf(qint64 invoice)
    {
        return book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = %1").arg(invoice)).toLongLong();
    }
    // The voucher's amount on an account (summed over its rows).
    Money onAccount(qint64 voucher, qint64 acc)
    {
        const QVariant v = book.value(
            QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2").arg(voucher).arg(acc));
        return v.isNull() ? Money() : v.value<Money>();
    }
    Money voucherSum(qint64 voucher)
    {
        const QVariant v = book.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher));
        return v.isNull() ? Money() : v.value<Money>();
    }
    Money historySum(int customer)
    {
        const QVariant v = book.value(QStringLiteral("SELECT SUM(AMOUNT) FROM CUST_TRANS_HISTORY WHERE CUSTOMER_ID = %1").arg(customer));
        return v.isNull() ? Money() : v.value<Money>();
    }
    Money periodBalance(int customer)
    {
        const QVariant v = book.value(QStringLiteral("SELECT PERIOD1_BALANCE FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = %1").arg(customer));
        return v.isNull() ? Money() : v.value<Money>();
    }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    // Nothing of a posting in the book.
    void expectNothingWritten(qint64 invoice)
    {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_ACC_TOTALS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(invoice)), 0);
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    int year = 0;
    QDate january;
    QHash<int, qint64> accounts;
    QHash<qint64, qint64> saleAccount;
    QList<CostRow> drawn;
    // Part: the unit cost its drawing writes into the invoice's items.
    QHash<qint64, const char*> unitCost;
    int draws = 0;
    Money taxRate;
};
}

// Company currency, first in first out: P1 2 x 50 and P2 1 x 100 of one
// sale account, drawn from layers at 30 and 60 of one inventory account.
TEST_F(InvoicePosting, CreditInvoiceWritesOneBalancedVoucherWithHistoryAndBalance)
{
    drawn = {{"120", account(Inventory), account(CostOfSale), account(Sales)}};
    addInvoice(501, 1, {}, {{1, "2", "50", "0"}, {2, "1", "100", "0"}});
    ASSERT_EQ(post(501), TInvoicePostOutcome::Posted);

    EXPECT_EQ(draws, 1);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
    const qint64 voucher = voucherOf(501);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS")).toString(),
              QStringLiteral("3/301/23"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS")).value<Money>(), money("320"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT CREDIT_AMOUNT FROM JOURNAL_VOUCHERS")).value<Money>(), money("-320"));
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString().startsWith(
        QStringLiteral("AR INVOICE ( 501); for customer id: 1")));
    EXPECT_EQ(onAccount(voucher, account(Sales)), money("-200"));
    EXPECT_EQ(onAccount(voucher, account(Receivable)), money("200"));
    EXPECT_EQ(onAccount(voucher, account(CostOfSale)), money("120"));
    EXPECT_EQ(onAccount(voucher, account(Inventory)), money("-120"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 4);

    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = 501")), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT XCHNG_RATE FROM CUST_INVOICES WHERE INVOICE_ID = 501")).value<Money>(), money("1"));
    const qint64 entry = book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM CUST_INVOICES WHERE INVOICE_ID = 501")).toLongLong();
    EXPECT_GT(entry, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND I_AM_TBL = 23"
                                   " AND MY_REC_ID = 501 AND RELEATED_TBL = 25 AND RELEATED_REC = %2")
                      .arg(entry)
                      .arg(voucher)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE CUSTOMER_ID = 1 AND SOURCE_TYPE = 23"
                                   " AND SOURCE_ID = 501 AND AMOUNT = 200 AND JOR_VOUCH_ID = %1")
                      .arg(voucher)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY")), 1);
    EXPECT_EQ(periodBalance(1), money("200"));
    // The frame's row shows the posting.
    EXPECT_EQ(book.sales().cdsCustInvoices->fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
}

// After the posting the invoice list stands on the posted invoice, among
// others, and shows it posted; its frames are told once that the list went
// to it, as when the user picks an invoice, and take it as posted.
TEST_F(InvoicePosting, TheListStandsOnThePostedInvoiceAndItsFramesHearOfIt)
{
    drawn = {{"120", account(Inventory), account(CostOfSale), account(Sales)}};
    addInvoice(501, 1, {}, {{1, "2", "50", "0"}, {2, "1", "100", "0"}});
    addInvoice(502, 1, {}, {{1, "1", "50", "0"}});
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    select(501);
    QList<qint64> heard;
    invoices.afterScroll = [&heard](ClientDataSet& set) { heard << set.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(); };
    ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted);
    EXPECT_EQ(heard, QList<qint64>{501});
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), 501);
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
    invoices.afterScroll = {};
}

// The invoice list keeps its rows drawn behind the invoice's entry frame:
// shown again after each posting it draws the posted invoice's row alone,
// its Posted column and balance among the cells, the other rows put back
// as drawn; and the screen shows what the list paints anew (a picture
// taken of it is painted whole).
TEST_F(InvoicePosting, TheInvoiceListShownAgainAfterAPostingDrawsThePostedRowAlone)
{
    drawn = {{"120", account(Inventory), account(CostOfSale), account(Sales)}};
    for (qint64 id = 501; id <= 512; ++id)
        addInvoice(id, 1, {}, {{1, "1", "50", "0"}});
    select(505);
    QWidget window;
    auto* list = new TfrCustInvoices(&window);
    (new QVBoxLayout(&window))->addWidget(list);
    DBGrid* grid = list->DBGrid1;
    int cells = 0;
    grid->onDrawColumnCell = [&cells](DBGrid& shown, DBGrid::DrawCell& cell) {
        ++cells;
        shown.defaultDrawColumnCell(cell);
    };
    grid->onRowLook = [](DBGrid&, int) { return 0; }; // its rows take one colour
    window.resize(900, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    const auto stale = [&] {
        settle();
        return RowsShownStale(grid);
    };
    settle();
    ASSERT_EQ(stale(), QList<int>());
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    const int columns = grid->tableModel()->columnCount();
    // Posted behind the list hidden, the list shown again: the cells drawn.
    const auto postedUnseen = [&](qint64 id) {
        EXPECT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), id));
        settle();
        list->hide();
        settle();
        EXPECT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted);
        cells = 0;
        list->show();
        settle();
        return cells;
    };
    // The list opens filtered without a filter, which the first posting
    // turns off (every row told changed), and the first return after it
    // opened draws it whole.
    postedUnseen(501);
    EXPECT_EQ(stale(), QList<int>());
    for (const qint64 id : {503, 505, 509, 507}) {
        SCOPED_TRACE(id);
        EXPECT_LE(postedUnseen(id), 2 * columns) << "the posted invoice's row, and at most one more";
        EXPECT_EQ(invoices.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), id);
        EXPECT_EQ(invoices.fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
        EXPECT_EQ(grid->tableModel()->index(invoices.recNo() - 1, 6).data().toString(),
                  invoices.fieldByName(QStringLiteral("Status")).displayText())
            << "its Posted column";
        EXPECT_EQ(stale(), QList<int>());
    }
}

// The posting gives an invoice without a due date the customer's terms:
// dated 10 January, due 30 days later, on the day itself with no or empty
// net days; a due date the user gave is kept. The list's row shows it.
TEST_F(InvoicePosting, PostingSetsTheDueDateFromTheCustomersNetDays)
{
    const struct {
        qint64 invoice;
        QVariant netDays;
        QVariant typed;
        QDate due;
    } cases[] = {
        {601, 30, QVariant(), QDate(year, 2, 9)},
        {602, 0, QVariant(), QDate(year, 1, 10)},
        {603, QVariant(), QVariant(), QDate(year, 1, 10)},
        {604, 30, QDate(year, 3, 1), QDate(year, 3, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        exec("UPDATE CUSTOMERS SET NET_DAYS = :N WHERE CUSTOMER_ID = 1", {{QStringLiteral("N"), c.netDays}});
        addInvoice(c.invoice, 1, {{QStringLiteral("DUE_DATE"), c.typed}}, {{1, "1", "10", "0"}});
        ASSERT_EQ(post(c.invoice), TInvoicePostOutcome::Posted);
        EXPECT_EQ(book.value(QStringLiteral("SELECT DUE_DATE FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(c.invoice)).toDate(), c.due);
        EXPECT_EQ(book.sales().cdsCustInvoices->fieldByName(QStringLiteral("DUE_DATE")).asDate(), c.due);
    }
}

// Rate 1.5, a net line of 100: the sales at the company's value, the
// difference on the gain/loss account, the receivable in dollars.
TEST_F(InvoicePosting, ForeignInvoiceBooksTheExchangeDifference)
{
    addInvoice(502, 2, {}, {{1, "1", "100", "0"}});
    ASSERT_EQ(post(502), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(502);
    EXPECT_EQ(onAccount(voucher, account(Sales)), money("-150"));
    EXPECT_EQ(onAccount(voucher, account(GainLossUsd)), money("50"));
    EXPECT_EQ(onAccount(voucher, account(ReceivableUsd)), money("100"));
    EXPECT_EQ(voucherSum(voucher), Money());
    EXPECT_EQ(book.value(QStringLiteral("SELECT XCHNG_RATE FROM CUST_INVOICES WHERE INVOICE_ID = 502")).value<Money>(), money("1.5"));
    EXPECT_EQ(historySum(2), money("100"));
}

// Awkward rates and sub-cent lines: every voucher sums to zero, whatever
// rounding and the removal of rows under one cent leave.
TEST_F(InvoicePosting, ForeignVouchersAlwaysBalance)
{
    const struct {
        const char* rate;
        const char* quantity;
        const char* price;
        const char* discount;
        const char* tax;
    } cases[] = {{"3.7512", "3", "33.3333", "0", "0"},     {"0.0037", "7", "1.1111", "0.0001", "0.05"},
                 {"1.0001", "1", "0.0049", "0", "0.15"},   {"12.3456", "0.3333", "0.0301", "0", "0"},
                 {"0.3333", "1000", "9.9999", "12.5", "0.05"}, {"2", "1", "0.0001", "0", "0"}};
    qint64 id = 600;
    for (const auto& c : cases) {
        exec("UPDATE CURRENCY_RATES SET XCHNG_RATE = :R WHERE CURRENCY_ID = 2", {{QStringLiteral("R"), QVariant::fromValue(money(c.rate))}});
        book.dm().cdsXchngRates->refresh();
        taxRate = money(c.tax);
        ++id;
        addInvoice(id, 2, {}, {{1, c.quantity, c.price, c.discount}, {2, "1", "0.0049", "0"}});
        ASSERT_EQ(post(id), TInvoicePostOutcome::Posted) << c.rate;
        EXPECT_EQ(voucherSum(voucherOf(id)), Money()) << c.rate << " " << c.price;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND AMOUNT = 0").arg(voucherOf(id))),
                  0);
    }
}

// A foreign invoice's lines over two sale accounts, met in turn, one line
// below zero: each line converted and rounded on its own, the voucher's
// rows in the order the accounts were met.
TEST_F(InvoicePosting, ForeignLinesOfTwoSaleAccountsAreEachConverted)
{
    book.addPart(3, QStringLiteral("P3"));
    book.addPart(4, QStringLiteral("P4"));
    saleAccount = {{1, account(Sales)}, {2, account(OtherSales)}, {3, account(Sales)}, {4, account(OtherSales)}};
    addInvoice(505, 2, {}, {{1, "1", "33.3333", "0"}, {2, "1", "10", "0"}, {3, "1", "33.3333", "0"}, {4, "1", "10", "12.0001"}});
    ASSERT_EQ(post(505), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(505);
    // 33.3333 at 1.5 is 50.0000 a line (66.6666 at once would be 99.9999);
    // the other account 15 less 3.0002.
    EXPECT_EQ(onAccount(voucher, account(Sales)), money("-100"));
    EXPECT_EQ(onAccount(voucher, account(OtherSales)), money("-11.9998"));
    EXPECT_EQ(voucherSum(voucher), Money());
    DbQuery rows(book.conn(), QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V ORDER BY ITEM_NO"));
    rows.setParam(QStringLiteral("V"), voucher);
    QList<std::pair<qint64, Money>> written;
    for (rows.open(); !rows.eof(); rows.next())
        written.append({rows.value(0).toLongLong(), rows.value(1).value<Money>()});
    // The exchange differences 16.6666 + 5 + 16.6666 - 1, and last the
    // ten-thousandth the conversions leave, settled on the gain/loss account.
    const QList<std::pair<qint64, Money>> expected{{account(ReceivableUsd), money("74.6665")},
                                                   {account(GainLossUsd), money("37.3332")},
                                                   {account(Sales), money("-100")},
                                                   {account(OtherSales), money("-11.9998")},
                                                   {account(GainLossUsd), money("0.0001")}};
    EXPECT_EQ(written, expected);
}

// Taxes go to the payable account of their category.
TEST_F(InvoicePosting, TaxesAreCreditedToTheTaxAccount)
{
    taxRate = money("0.05");
    addInvoice(503, 1, {}, {{1, "2", "50", "20"}});
    ASSERT_EQ(post(503), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(503);
    EXPECT_EQ(onAccount(voucher, account(Sales)), money("-80"));
    EXPECT_EQ(onAccount(voucher, account(TaxPayable)), money("-4"));
    EXPECT_EQ(onAccount(voucher, account(Receivable)), money("84"));
    EXPECT_EQ(historySum(1), money("84"));
}

// A cash invoice is paid at once: two history lines, and the period
// balance moved by both, so that it equals the history's sum.
// A credit and a cash invoice posted, their vouchers deleted in the
// ledger, and posted again: after each step the customer's period balance
// is the sum of his history, the cells of the ledger agree with their items,
// and the invoice owes what it owed.
TEST_F(InvoicePosting, DeletingTheVoucherTakesTheInvoiceOutOfTheBalanceAndHistoryAlike)
{
    const struct {
        qint64 invoice;
        QVariantMap columns;
        const char* owed; // what the posted invoice adds to the customer's balance
    } invoices[] = {
        {506, {}, "100"},
        {507, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}, {QStringLiteral("PAY_ACC_ID"), account(Cash)}}, "0"},
    };
    for (const auto& i : invoices) {
        SCOPED_TRACE(i.invoice);
        const Money before = periodBalance(1);
        addInvoice(i.invoice, 1, i.columns, {{1, "1", "100", "0"}});
        const auto expectAgreement = [&](Money balance, int posted) {
            EXPECT_EQ(book.balanceDifferences(), QStringList());
            EXPECT_EQ(periodBalance(1), balance);
            EXPECT_EQ(periodBalance(1), historySum(1));
            EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(i.invoice)), posted);
        };
        ASSERT_EQ(post(i.invoice), TInvoicePostOutcome::Posted);
        expectAgreement(before + money(i.owed), 1);
        {
            ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Record the following information")},
                                       {DialogKind::Message, QStringLiteral("The link was removed")}});
            DeleteDocumentJournalVoucher(voucherOf(i.invoice));
            script->verifyFinished();
        }
        EXPECT_EQ(voucherOf(i.invoice), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE SOURCE_ID = %1").arg(i.invoice)), 0);
        expectAgreement(before, 0);
        ASSERT_EQ(post(i.invoice), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
        expectAgreement(before + money(i.owed), 1);
    }
}

TEST_F(InvoicePosting, CashInvoiceLeavesTheBalanceEqualToTheHistory)
{
    addInvoice(504, 1, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1},
                        {QStringLiteral("PAY_ACC_ID"), account(Cash)}},
               {{1, "1", "100", "0"}});
    ASSERT_EQ(post(504), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(504);
    EXPECT_EQ(onAccount(voucher, account(Cash)), money("100"));
    EXPECT_EQ(onAccount(voucher, account(Receivable)), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE SOURCE_ID = 504")), 2);
    EXPECT_EQ(historySum(1), Money());
    EXPECT_EQ(periodBalance(1), historySum(1));
}

// A card payment: the fee of the card row the invoice names goes to the
// fee category's account like the sale account; the cash account gets the
// rest. An older invoice keeps category and fee in its card text.
TEST_F(InvoicePosting, CardFeeComesFromTheCardRow)
{
    exec("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID, FEE_RATE) VALUES (1, 'Visa', 0, :A, 2.5)",
         {{QStringLiteral("A"), account(CardFees)}});
    book.dm().cdsCreditCards->active() ? book.dm().cdsCreditCards->refresh() : book.dm().cdsCreditCards->open();
    const struct {
        qint64 id;
        QVariant cardId;
        const char* text;
        const char* fee;
    } cases[] = {{511, 1, "1234/", "2.5"}, {512, QVariant(), "1234/5100.0300", "3"}, {513, QVariant(), "1234/5100.0000", "0"}};
    for (const auto& c : cases) {
        addInvoice(c.id, 1,
                   {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 4}, {QStringLiteral("PAY_ACC_ID"), account(Cash)},
                    {QStringLiteral("PAYMENT_CARD_NO"), QString::fromLatin1(c.text)}, {QStringLiteral("CARD_ID"), c.cardId}},
                   {{1, "1", "100", "0"}});
        ASSERT_EQ(post(c.id), TInvoicePostOutcome::Posted) << c.id;
        const qint64 voucher = voucherOf(c.id);
        EXPECT_EQ(onAccount(voucher, account(CardFees)), money(c.fee)) << c.id;
        EXPECT_EQ(onAccount(voucher, account(Cash)), money("100") - money(c.fee)) << c.id;
        EXPECT_EQ(voucherSum(voucher), Money()) << c.id;
    }
}

// Refusals before the transaction write nothing.
TEST_F(InvoicePosting, RefusalsWriteNothing)
{
    addInvoice(520, 1, {}, {{1, "1", "100", "0"}});
    addInvoice(521, 1, {{QStringLiteral("CURRENCY_ID"), 2}}, {{1, "1", "100", "0"}});
    {
        ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("The invoice currency is no the same as the customer currency")}});
        EXPECT_EQ(post(521), TInvoicePostOutcome::Refused);
    }
    exec("UPDATE CUST_INVOICES SET POSTED = 1 WHERE INVOICE_ID = 520");
    {
        ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("Already posted")}});
        EXPECT_EQ(post(520), TInvoicePostOutcome::Refused);
    }
    exec("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 520");
    book.shutPeriods(1, january);
    {
        ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("The period is closed")}});
        EXPECT_EQ(post(520), TInvoicePostOutcome::Refused);
    }
    EXPECT_EQ(draws, 0);
    expectNothingWritten(520);
}

// The book's own refusals come from the posting's transaction, before it
// writes: an invoice posted, or its period shut, by another workstation
// since the list was read is refused, with nothing written and no key
// taken for a voucher or a link.
TEST_F(InvoicePosting, RefusalsReadInThePostingsTransactionTakeNoKey)
{
    addInvoice(522, 1, {}, {{1, "1", "100", "0"}});
    const auto keys = [&] {
        return book.value(QStringLiteral("SELECT LIST(TABLE_NAME || '=' || COALESCE(NEW_KEY, 0)) FROM KEYS")).toString();
    };
    const QString keysBefore = keys();
    select(522);
    exec("UPDATE CUST_INVOICES SET POSTED = 1 WHERE INVOICE_ID = 522");
    {
        ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("Already posted")}});
        EXPECT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Refused);
    }
    exec("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 522");
    select(522);
    book.shutPeriods(1, january);
    {
        ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("The period is closed")}});
        EXPECT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Refused);
    }
    EXPECT_EQ(draws, 0);
    expectNothingWritten(522);
    EXPECT_EQ(keys(), keysBefore);
}

// A failure at the posting's last step rolls back everything.
TEST_F(InvoicePosting, FailureAtTheLastStepLeavesNothing)
{
    drawn = {{"120", account(Inventory), account(CostOfSale), account(Sales)}};
    addInvoice(530, 1, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}, {QStringLiteral("PAY_ACC_ID"), account(Cash)},
                        {QStringLiteral("DESCRIPTION"), QStringLiteral("fail at the last step")}},
               {{1, "2", "50", "0"}});
    select(530);
    EXPECT_THROW(PostCustomerInvoice(), AppError);
    expectNothingWritten(530);
    EXPECT_TRUE(dmMain->cdsSoldPartCostInfo->isEmpty());
    // The posting is possible again once the cause is gone.
    exec("UPDATE CUST_INVOICES SET DESCRIPTION = 'Tower' WHERE INVOICE_ID = 530");
    drawn.clear();
    EXPECT_EQ(post(530), TInvoicePostOutcome::Posted);
}

// An order's invoice books the cost of sale its shipments handed over,
// summed by account triple, and marks the order invoiced in the posting's
// transaction.
TEST_F(InvoicePosting, OrderInvoiceTakesTheShipmentsCostAndMarksTheOrder)
{
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED, RELEATED_REC_REF) VALUES (70, 1, 1, 1, 0, 0)");
    ClientDataSet handOver;
    handOver.addField(QStringLiteral("Cost"), FieldType::Money);
    handOver.addField(QStringLiteral("InventAcc"), FieldType::LargeInt);
    handOver.addField(QStringLiteral("InventCostAcc"), FieldType::LargeInt);
    handOver.addField(QStringLiteral("SaleAcc"), FieldType::LargeInt);
    handOver.createDataSet();
    const qint64 inv = account(Inventory), cos = account(CostOfSale), sale = account(Sales);
    const QList<QList<CostRow>> shipments = {{{"10", inv, cos, sale}},
                                             {{"20.5", inv, cos, sale}, {"7", account(Cash), cos, sale}},
                                             {{"0.25", inv, cos, sale}}};
    int shipment = 80;
    for (const QList<CostRow>& rows : shipments) {
        handOver.emptyDataSet();
        for (const CostRow& row : rows)
            handOver.appendRecord({QVariant::fromValue(money(row.cost)), row.inventAcc, row.inventCostAcc, row.saleAcc});
        book.conn().execute(QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, POSTED,"
                                           " SALE_COST_INVOICE_DATA) VALUES (:S, 70, :P, :Y, 1, :DATA)"),
                            {{QStringLiteral("S"), ++shipment},
                             {QStringLiteral("P"), january},
                             {QStringLiteral("Y"), book.yearStart()},
                             {QStringLiteral("DATA"), ShipmentCostOfSaleHandOver(handOver)}});
    }
    addInvoice(540, 1, {{QStringLiteral("ORDER_ID"), 70}}, {{1, "1", "100", "0"}});
    ASSERT_EQ(post(540), TInvoicePostOutcome::Posted);
    EXPECT_EQ(draws, 0);
    const qint64 voucher = voucherOf(540);
    EXPECT_EQ(onAccount(voucher, cos), money("37.75"));
    EXPECT_EQ(onAccount(voucher, inv), money("-30.75"));
    EXPECT_EQ(onAccount(voucher, account(Cash)), money("-7"));
    EXPECT_EQ(voucherSum(voucher), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 70")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 22 AND MY_REC_ID = 70"
                                   " AND RELEATED_TBL = 23 AND RELEATED_REC = 540")),
              1);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString().contains(QStringLiteral("Order: 70")));
}

// An invoice naming an order that is not there is refused before anything
// is written; the mark procedure refuses an invoice that is not posted.
TEST_F(InvoicePosting, MissingOrderIsRefusedAndTheMarkNeedsAPostedInvoice)
{
    addInvoice(541, 1, {{QStringLiteral("ORDER_ID"), 71}}, {{1, "1", "100", "0"}});
    {
        ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("Failed to locate sale order to insert related invoice id")}});
        EXPECT_EQ(post(541), TInvoicePostOutcome::Refused);
    }
    expectNothingWritten(541);
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED) VALUES (71, 1, 1, 1, 0)");
    EXPECT_ANY_THROW(exec("EXECUTE PROCEDURE MARK_SALE_ORDER_INVOICED(541)"));
    EXPECT_EQ(count(QStringLiteral("SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 71")), 0);
}

// A project's invoice sets the project's INVOICE_ID and links the two.
TEST_F(InvoicePosting, ProjectInvoiceMarksTheProject)
{
    exec("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, RELEATED_REC_REF) VALUES (90, 'Tower', 0)");
    addInvoice(550, 1, {{QStringLiteral("PROJECT_ID"), 90}}, {{1, "1", "100", "0"}});
    ASSERT_EQ(post(550), TInvoicePostOutcome::Posted);
    EXPECT_EQ(count(QStringLiteral("SELECT INVOICE_ID FROM PROJECTS WHERE PROJECT_ID = 90")), 550);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 17 AND MY_REC_ID = 90"
                                   " AND RELEATED_TBL = 23 AND RELEATED_REC = 550")),
              1);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString().contains(QStringLiteral("WO project: 90")));
}

// The voucher writer keeps a difference as one row on the gain/loss
// account (after dropping the rows under a cent); with none to take it the
// posting fails. The header's totals are its items' debits and credits.
TEST_F(InvoicePosting, UnbalancedVoucherIsSettledOnTheGainLossAccountOrRefused)
{
    const auto write = [&](int currency, const char* underACent = nullptr) {
        ClearPostingStaging();
        dmMain->InsertIntDepJorRow(account(Sales), money("-99.995"), false);
        if (underACent)
            dmMain->InsertIntDepJorRow(account(OtherSales), money(underACent), false);
        dmMain->InsertIntDepJorRow(account(Receivable), money("100"), true);
        TDocumentVoucherHeader header;
        header.SourceKey = 1;
        header.LedgerId = 3;
        header.SubLedger = 301;
        header.ClassId = 23;
        header.Period = january;
        header.FiscalYear = book.yearStart();
        header.CurrencyId = currency;
        header.DifferenceBranch = 1;
        TPostingTransaction transaction;
        const qint64 voucher = WriteDocumentVoucher(header, transaction.id());
        transaction.commit();
        return voucher;
    };
    const auto totalsOf = [&](qint64 voucher) {
        return book.value(QStringLiteral("SELECT IIF(V.DEBIT_AMOUNT = (SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS"
                                         " WHERE VOUCHER_ID = V.VOUCHER_ID AND AMOUNT > 0) AND V.CREDIT_AMOUNT = (SELECT SUM(AMOUNT)"
                                         " FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = V.VOUCHER_ID AND AMOUNT < 0), V.DEBIT_AMOUNT, -1)"
                                         " FROM JOURNAL_VOUCHERS V WHERE V.VOUCHER_ID = %1")
                              .arg(voucher))
            .value<Money>();
    };
    const qint64 voucher = write(1);
    EXPECT_EQ(onAccount(voucher, account(GainLoss)), money("-0.005"));
    EXPECT_EQ(voucherSum(voucher), Money());
    EXPECT_EQ(totalsOf(voucher), money("100"));
    // A row under a cent is dropped: the difference it leaves is settled too.
    const qint64 dropped = write(1, "-0.004");
    EXPECT_EQ(onAccount(dropped, account(GainLoss)), money("-0.005"));
    EXPECT_EQ(voucherSum(dropped), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(dropped)), 3);
    EXPECT_EQ(totalsOf(dropped), money("100"));
    exec("UPDATE CURRENCY SET EXCHANGE_GAIN_LOSE_ACC_ID = NULL WHERE CURRENCY_ID = 1");
    book.dm().cdsCurrency->refresh();
    EXPECT_THROW(write(1), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 2);
}

// The stock of a stand-alone invoice follows its saves: an item taken from
// the warehouse, a changed quantity, a change of warehouse, a new item with
// a change of warehouse back, and the deletion of the whole invoice, which
// gives everything back in its own transaction. Quantities on hand of
// parts 1 and 2 in stores 1 and 2, each starting at 10.
TEST_F(InvoicePosting, StandAloneInvoiceStockFollowsItsSaves)
{
    for (int store : {1, 2})
        for (int part : {1, 2})
            book.conn().execute(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (:S, :P, 10)"),
                                {{QStringLiteral("S"), store}, {QStringLiteral("P"), part}});
    addInvoice(700, 1, {{QStringLiteral("STORE_ID"), 1}}, {});
    select(700);
    ClientDataSet& header = *book.sales().cdsCustInvoices;
    ClientDataSet& items = *book.sales().cdsCustInvItems;
    items.active() ? items.refresh() : items.open();
    const auto setItem = [&](bool append, qint64 part, const char* quantity) {
        append ? items.append() : items.edit();
        if (append)
            items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
        items.post();
    };
    const auto setStore = [&](int store) {
        header.edit();
        header.fieldByName(QStringLiteral("STORE_ID")).setAsInteger(store);
        header.post();
    };
    const struct {
        const char* step;
        std::function<void()> change;
        int onHand[4]; // part 1 store 1, part 2 store 1, part 1 store 2, part 2 store 2
    } steps[] = {
        {"take 3 of part 1", [&] { setItem(true, 1, "3"); }, {7, 10, 10, 10}},
        {"quantity 3 to 5", [&] { items.first(); setItem(false, 1, "5"); }, {5, 10, 10, 10}},
        {"warehouse 1 to 2", [&] { setStore(2); }, {10, 10, 5, 10}},
        {"part 2 added, warehouse back to 1", [&] { setItem(true, 2, "1"); setStore(1); }, {5, 9, 10, 10}},
        {"the whole invoice deleted", [&] {
             items.first();
             while (!items.isEmpty())
                 items.deleteRecord();
             header.deleteRecord();
         }, {10, 10, 10, 10}},
    };
    for (const auto& step : steps) {
        PrepareInvoiceStockSave(header);
        step.change();
        SaveMasterDetailOrRaise(header, items, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
        int i = 0;
        for (int store : {1, 2})
            for (int part : {1, 2})
                EXPECT_EQ(book.value(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = %1 AND PART_ID = %2")
                                         .arg(store)
                                         .arg(part))
                              .value<Money>(),
                          Money::fromInt(step.onHand[i++]))
                    << step.step << ", store " << store << ", part " << part;
    }
}

// One save takes every line from the warehouse: a part on two lines twice,
// a part whose quantity on hand is empty from 0, and a part without a row
// in the warehouse from a row made for it.
TEST_F(InvoicePosting, OneSaveTakesEveryLineFromTheWarehouse)
{
    book.addPart(3, QStringLiteral("P3"));
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 10)");
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID) VALUES (1, 2)");
    addInvoice(702, 1, {{QStringLiteral("STORE_ID"), 1}}, {});
    select(702);
    ClientDataSet& header = *book.sales().cdsCustInvoices;
    ClientDataSet& items = *book.sales().cdsCustInvItems;
    items.active() ? items.refresh() : items.open();
    PrepareInvoiceStockSave(header);
    for (const auto& [part, quantity] : {std::pair(1, "3"), std::pair(2, "4"), std::pair(1, "2"), std::pair(3, "1")}) {
        items.append();
        items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
        items.post();
    }
    SaveMasterDetailOrRaise(header, items, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
    for (const auto& [part, onHand] : {std::pair(1, "5"), std::pair(2, "-4"), std::pair(3, "-1")})
        EXPECT_EQ(book.value(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 1 AND PART_ID = %1").arg(part))
                      .value<Money>(),
                  money(onHand))
            << "part " << part;
}

// An order's invoice leaves the stock alone: it left with the shipments.
TEST_F(InvoicePosting, OrderInvoiceSaveMovesNoStock)
{
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 10)");
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED) VALUES (72, 1, 1, 1, 0)");
    addInvoice(701, 1, {{QStringLiteral("STORE_ID"), 1}, {QStringLiteral("ORDER_ID"), 72}}, {});
    select(701);
    ClientDataSet& header = *book.sales().cdsCustInvoices;
    ClientDataSet& items = *book.sales().cdsCustInvItems;
    items.active() ? items.refresh() : items.open();
    PrepareInvoiceStockSave(header);
    items.append();
    items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(1);
    items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("4"));
    items.post();
    SaveMasterDetailOrRaise(header, items, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
    EXPECT_EQ(book.value(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 1 AND PART_ID = 1")).value<Money>(),
              money("10"));
}

// Item entry: a part's list price and discount rate with the invoice's
// extra rate, then the invoice's totals and taxes on the net lines.
TEST_F(InvoicePosting, ItemEntryPricesAndDiscountsTheLine)
{
    exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID) VALUES (1, 'VAT', 5, 'G ', 1, 2200)");
    exec("UPDATE CUSTOMERS SET TAX1_ID = 1 WHERE CUSTOMER_ID = 1");
    const struct {
        const char* name;
        const char* extraRate;
        double partDiscount;
        const char* quantity;
        const char* listPrice;
        const char* exemption;
        const char* price;
        const char* discount;
        const char* itemTotal;
        const char* itemNet;
        const char* tax1;
    } cases[] = {
        {"extra rate 2, part rate 5", "2", 5, "3", "100", "", "100", "21", "300", "279", "13.95"},
        {"part rate 20, taxed", "0", 20, "2", "50", "", "50", "20", "100", "80", "4"},
        {"part rate 20, exempt", "0", 20, "2", "50", "X", "50", "20", "100", "80", "0"},
        {"quantity 0", "2", 5, "0", "100", "", "100", "0", "0", "0", "0"},
        {"sub-cent discount rounds half to even", "0", 0.5, "1", "0.01", "", "0.01", "0.0000", "0.01", "0.01", "0.0005"},
    };
    book.dm().cdsVatTaxes->close();
    book.dm().cdsVatTaxes->open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        book.conn().execute(QStringLiteral("UPDATE PARTS SET LIST_PRICE = :P, DISCOUNT = :D, TAX_CODE = 'GS' WHERE PART_ID = 1"),
                            {{QStringLiteral("P"), QVariant::fromValue(money(c.listPrice))}, {QStringLiteral("D"), c.partDiscount}});
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET EXEMPTION1 = :E WHERE CUSTOMER_ID = 1"),
                            {{QStringLiteral("E"), QString::fromLatin1(c.exemption)}});
        book.dm().cdsInvParts->refresh();
        book.sales().cdsCustomers->refresh();
        ClientDataSet& invoices = *book.sales().cdsCustInvoices;
        ClientDataSet& items = *book.sales().cdsCustInvItems;
        invoices.append();
        invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
        invoices.fieldByName(QStringLiteral("CURRENCY_ID")).setAsInteger(1);
        invoices.fieldByName(QStringLiteral("EXTRA_DISCOUNT_RATE")).setAsMoney(money(c.extraRate));
        items.append();
        items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(1);
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(c.quantity));
        CustInvItemPartChanged();
        CustInvItemQuantityChanged();
        items.post();
        EXPECT_EQ(items.fieldByName(QStringLiteral("PRICE")).asMoney(), money(c.price));
        EXPECT_EQ(items.fieldByName(QStringLiteral("DISCOUNT")).asMoney(), money(c.discount));
        EXPECT_EQ(items.fieldByName(QStringLiteral("ItemTotal")).asMoney(), money(c.itemTotal));
        EXPECT_EQ(items.fieldByName(QStringLiteral("ItemNetTotal")).asMoney(), money(c.itemNet));
        book.sales().SetCustInvCalculateTotals();
        EXPECT_EQ(invoices.fieldByName(QStringLiteral("TAX1")).asMoney(), money(c.tax1));
        EXPECT_EQ(invoices.fieldByName(QStringLiteral("PAYMENT")).asMoney(), Money());
        items.cancelUpdates();
        invoices.cancel();
        invoices.cancelUpdates();
    }
}

// The card text keeps the card number's last four digits only, and its
// category and fee (the card's FEE_RATE, a percentage, as a share of the
// amount) read back whatever the locale.
TEST(InvoiceCardText, KeepsTheLastFourDigitsAndAPointDecimal)
{
    const struct {
        const char* number;
        int category;
        QVariant feeRate;
        const char* text;
    } cases[] = {{"4111 1111 1111 1234", 5100, 2.5, "1234/5100.0250"},
                 {"12", 0, 0, "12/0.0000"},
                 {"5500-0000-0000-0004", 1010, 12.345, "0004/1010.1234"},
                 {"5500-0000-0000-0005", 1010, 1.125, "0005/1010.0112"},
                 {"", 7, 0.01, "/7.0001"},
                 {"99", 7, QVariant(), "99/7.0000"}};
    for (const auto& c : cases) {
        const QString text = CardPaymentText(QString::fromLatin1(c.number), c.category, CardFeeShare(c.feeRate));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.number;
        int category = 0;
        Money share;
        ASSERT_TRUE(ReadCardPaymentText(text, category, share)) << c.number;
        EXPECT_EQ(category, c.category) << c.number;
        EXPECT_EQ(share, CardFeeShare(c.feeRate)) << c.number;
    }
}

// On the server: a clerk who may post invoices marks the order invoiced
// only through the procedure, in his posting's transaction, only for an
// invoice being posted; his own update of the orders is refused.
TEST(InvoiceOrderMark, AClerkMarksTheOrderOnlyThroughThePosting)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    DbConnection& admin = db.connection();
    const QDate period(QDate::currentDate().year(), 1, 31);
    admin.execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, CURRENCY_ID, INVOICED) VALUES (70, 1, 1, 0)"));
    admin.execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, ORDER_ID, POSTED)"
                                 " VALUES (540, 1, :P, 1, 70, 0)"),
                  {{QStringLiteral("P"), period}});
    const QString clerkLogin = QStringLiteral("MARK%1").arg(QCoreApplication::applicationPid() % 1000000);
    db.addUser(clerkLogin, QStringLiteral("Secret-1"));
    DbSecurity::grantOnTable(admin, DbSecurity::Select | DbSecurity::Update, QStringLiteral("CUST_INVOICES"), clerkLogin);
    DbSecurity::grantOnTable(admin, DbSecurity::Select, QStringLiteral("SALE_ORDERS"), clerkLogin);
    DbSecurity::grantExecute(admin, QStringLiteral("MARK_SALE_ORDER_INVOICED"), clerkLogin);
    const std::unique_ptr<DbConnection> clerk = db.connect(clerkLogin, QStringLiteral("Secret-1"));
    const auto invoiced = [&] { return readValue(admin, QStringLiteral("SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 70")).toInt(); };

    EXPECT_THROW(clerk->execute(QStringLiteral("UPDATE SALE_ORDERS SET INVOICED = 1 WHERE ORDER_ID = 70")), DbError);
    EXPECT_THROW(clerk->execute(QStringLiteral("EXECUTE PROCEDURE MARK_SALE_ORDER_INVOICED(540)")), DbError);
    EXPECT_EQ(invoiced(), 0);
    for (const bool commit : {false, true}) {
        clerk->startTransaction(7);
        clerk->execute(QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 1, RELEATED_REC_REF = 9 WHERE INVOICE_ID = 540"), {}, 7);
        clerk->execute(QStringLiteral("EXECUTE PROCEDURE MARK_SALE_ORDER_INVOICED(540)"), {}, 7);
        commit ? clerk->commit(7) : clerk->rollback(7);
        EXPECT_EQ(invoiced(), commit ? 1 : 0);
    }
}

// The history window: the customer's lines with his balance; a year or
// "All"; the voucher cell and the source cell open their frames.
TEST_F(InvoicePosting, HistoryWindowShowsTheLinesAndOpensWhatIsBehindThem)
{
    addInvoice(560, 1, {}, {{1, "1", "100", "0"}});
    ASSERT_EQ(post(560), TInvoicePostOutcome::Posted);
    // A line of last year (an opening payment).
    exec("INSERT INTO CUST_TRANS_HISTORY (ENTRY_DATE, CUSTOMER_ID, FISCAL_YEAR_START, PERIOD, AMOUNT, SOURCE_TYPE, SOURCE_ID)"
         " VALUES ('2001-01-01 10:00:00', 1, 1, '2001-01-31', -30, 30, 9)");
    book.addCustomer(3, QStringLiteral("Quiet customer"));
    ClientDataSet& customers = *book.sales().cdsCustomers;
    customers.refresh();
    ClientDataSet& journals = *book.dm().cdsJournals;
    journals.active() ? journals.refresh() : journals.open();
    ASSERT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), 1));

    TfmTransHistory form;
    QStringList shown;
    form.ShowFrame = [&shown](const QString& frame) { shown << frame; };
    form.OpenForCustomer();
    ClientDataSet& history = *form.History();
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("70.00"));
    EXPECT_TRUE(form.Label1->text().endsWith(QStringLiteral("Local customer")));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(history.recordCount(), 2);
    form.dbluFiscalYear->setEnabled(true);
    form.SetYear(book.yearStart());
    form.dbluFiscalYearClick();
    EXPECT_EQ(history.recordCount(), 1);
    form.CheckBox1->setChecked(true);
    form.CheckBox1Click();
    EXPECT_EQ(history.recordCount(), 2);
    EXPECT_FALSE(form.dbluFiscalYear->isEnabled());

    ASSERT_TRUE(history.locate(QStringLiteral("SOURCE_ID"), 560));
    form.Button1Click();
    ASSERT_TRUE(history.locate(QStringLiteral("SOURCE_ID"), 560));
    form.Button2Click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TfrJornaleDetail"), QStringLiteral("TfrCustInvoiceDetail")}));
    EXPECT_EQ(journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), voucherOf(560));
    // The payment line's document is not loaded: its message, nothing shown.
    ASSERT_TRUE(history.locate(QStringLiteral("SOURCE_ID"), 9));
    EXPECT_THROW(form.Button2Click(), AppError);
    EXPECT_EQ(shown.size(), 2);
    form.Close();

    ASSERT_TRUE(customers.locate(QStringLiteral("CUSTOMER_ID"), 3));
    form.OpenForCustomer();
    EXPECT_EQ(form.Edit1->text(), QString());
    EXPECT_EQ(form.History()->recordCount(), 0);
    form.Close();
}

// A payment written as the payments subsystem posts it (the invoice's
// PAYMENT raised, a history line of kind 30, the balance moved) takes the
// invoice off the outstanding list and lowers the history's balance; a
// part payment leaves it on, less than a cent owed counts as settled.
TEST_F(InvoicePosting, PaymentTakesThePostedInvoiceOffTheOutstandingList)
{
    addInvoice(570, 1, {{QStringLiteral("AMOUNT"), QVariant::fromValue(money("100"))}}, {{1, "2", "50", "0"}});
    ASSERT_EQ(post(570), TInvoicePostOutcome::Posted);
    const auto outstanding = [&] {
        book.sales().GetOutStandingCustInv(1);
        return book.sales().cdsOutStandingInvoices->recordCount();
    };
    EXPECT_EQ(outstanding(), 1);
    const struct {
        const char* paid;
        int outstanding;
    } steps[] = {{"60", 1}, {"99.90", 1}, {"99.995", 0}, {"100", 0}};
    Money before;
    for (const auto& step : steps) {
        const Money paid = money(step.paid) - before;
        before = money(step.paid);
        TPostingTransaction transaction;
        book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET PAYMENT = COALESCE(PAYMENT, 0) + :P WHERE INVOICE_ID = 570"),
                            {{QStringLiteral("P"), QVariant::fromValue(paid)}}, transaction.id());
        book.sales().InsertCustHistoryEntry(-paid, 1, 30, 9, 0, book.yearStart(), january);
        book.sales().UpdateArAccountBalance(1, book.yearStart(), january, -paid);
        transaction.commit();
        EXPECT_EQ(outstanding(), step.outstanding) << step.paid;
    }
    EXPECT_EQ(PartyHistoryBalance(true, 1), QStringLiteral("0.00"));
    EXPECT_EQ(periodBalance(1), historySum(1));
}

// The same posting on the ledger's own services: the parts' company
// categories give the sale, inventory and cost-of-sale accounts, the
// first-in-first-out layers at 30 and 60 give the cost of sale, and the
// invoice names their drawing. The list's row holds what the posting wrote,
// as read rows.
TEST_F(InvoicePosting, PostsWithTheLedgersOwnServices)
{
    PostingLedgerServices() = LedgerPostingServices();
    exec("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
         " VEND_PART_SALE_COST_ACC = 5000");
    book.mis().cdsCompany->refresh();
    TdmMain& dm = book.dm();
    dm.AddPartToCostLayers(money("30"), money("5"), 1, account(Inventory));
    dm.AddPartToCostLayers(money("60"), money("5"), 2, account(Inventory));
    addInvoice(580, 1, {}, {{1, "2", "50", "0"}, {2, "1", "100", "0"}});
    ASSERT_EQ(post(580), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(580);
    EXPECT_EQ(onAccount(voucher, account(Sales)), money("-200"));
    EXPECT_EQ(onAccount(voucher, account(Receivable)), money("200"));
    EXPECT_EQ(onAccount(voucher, account(CostOfSale)), money("120"));
    EXPECT_EQ(onAccount(voucher, account(Inventory)), money("-120"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS")).value<Money>(), money("320"));
    const qint64 drawing = book.value(QStringLiteral("SELECT COST_ID FROM CUST_INVOICES WHERE INVOICE_ID = 580")).toLongLong();
    EXPECT_GT(drawing, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = %1").arg(drawing)), 2);
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), 580);
    const auto stored = [this](const char* column) {
        return book.value(QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = 580").arg(QString::fromLatin1(column)));
    };
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("RELEATED_REC_REF")).asLargeInt(), stored("RELEATED_REC_REF").toLongLong());
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), stored("EMPLOYEE_ID").toInt());
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("XCHNG_RATE")).asMoney(), money("1"));
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("COST_ID")).asLargeInt(), drawing);
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("DUE_DATE")).asDate(), stored("DUE_DATE").toDate());
    EXPECT_EQ(invoices.changeCount(), 0);
}

// The costing draws on the lines and layers the posting read, by each
// method: P1 on two lines (2 and 3) over layers of 3 at 30 and 5 at 40, P2
// on one line over a layer of 5 at 60. A line more than its part's stock
// is refused with the draw's message and writes nothing.
TEST_F(InvoicePosting, CostsTheLinesByEachMethodAndRefusesAShortLine)
{
    PostingLedgerServices() = LedgerPostingServices();
    const struct {
        int method;
        const char* cost;
        const char* firstLayerLeft;
        const char* p1UnitCost;
    } cases[] = {{1, "241.25", "3", "36.25"}, {2, "230", "0", "34"}, {3, "260", "3", "40"}};
    qint64 id = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        exec(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = %1, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
                            " VEND_PART_SALE_COST_ACC = 5000")
                 .arg(c.method)
                 .toLatin1()
                 .constData());
        exec("DELETE FROM INVENTORY_PART_COSTS");
        exec("DELETE FROM INVENTORY_PART_AVRG_COSTS");
        book.mis().cdsCompany->refresh();
        TdmMain& dm = book.dm();
        const qint64 oldest = dm.AddPartToCostLayers(money("30"), money("3"), 1, account(Inventory));
        dm.AddPartToCostLayers(money("40"), money("5"), 1, account(Inventory));
        dm.AddPartToCostLayers(money("60"), money("5"), 2, account(Inventory));
        addInvoice(id, 1, {}, {{1, "2", "50", "0"}, {2, "1", "100", "0"}, {1, "3", "50", "0"}});
        ASSERT_EQ(post(id), TInvoicePostOutcome::Posted);
        const qint64 voucher = voucherOf(id);
        EXPECT_EQ(onAccount(voucher, account(CostOfSale)), money(c.cost));
        EXPECT_EQ(onAccount(voucher, account(Inventory)), -money(c.cost));
        EXPECT_EQ(onAccount(voucher, account(Sales)), money("-350"));
        const QString costs = QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 AND PART_ID = %2 AND COST = %3");
        EXPECT_EQ(count(costs.arg(id).arg(1).arg(QString::fromLatin1(c.p1UnitCost))), 2);
        EXPECT_EQ(count(costs.arg(id).arg(2).arg(60)), 1);
        if (c.method != 1) {
            EXPECT_EQ(book.value(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE ENTRY_ID = %1").arg(oldest))
                          .value<Money>(),
                      money(c.firstLayerLeft));
        }

        addInvoice(id + 1, 1, {}, {{2, "1", "100", "0"}, {1, "4", "50", "0"}});
        select(id + 1);
        try {
            PostCustomerInvoice();
            ADD_FAILURE() << "A line over its part's stock was posted";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Part inventory quantity is less then the drawn quantity")))
                << error.message().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE INVOICE_ID = %1 AND POSTED = 1").arg(id + 1)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), int(id - 600) / 2 + 1);
        id += 2;
    }
}

// Another workstation moves P1 to the products' group and gives it a tax
// code, and deletes P2, after this one read its parts list: the posting
// takes its parts as the book holds them in its own transaction. P1's sale,
// cost of sale and stock go to the products' accounts with the tax its code
// now carries; the invoice of P2 is refused and writes nothing.
TEST_F(InvoicePosting, PostsThePartsAsTheBookHoldsThemNotAsTheListShowsThem)
{
    PostingLedgerServices() = LedgerPostingServices();
    exec("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
         " VEND_PART_SALE_COST_ACC = 5000, PROD_PART_INVENTORY_ACC = 1310, PROD_PART_SALE_ACC = 4100,"
         " PROD_PART_SALE_COST_ACC = 5010");
    exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID) VALUES (1, 'VAT', 5, 'G', 1, 2200)");
    exec("UPDATE CUSTOMERS SET TAX1_ID = 1 WHERE CUSTOMER_ID = 1");
    book.mis().cdsCompany->refresh();
    TdmMain& dm = book.dm();
    dm.cdsVatTaxes->close();
    dm.cdsVatTaxes->open();
    // P1's stock under both groups' inventory accounts, at different costs.
    dm.AddPartToCostLayers(money("30"), money("5"), 1, account(ProductInventory));
    dm.AddPartToCostLayers(money("40"), money("5"), 1, account(Inventory));
    addInvoice(590, 1, {}, {{1, "2", "50", "0"}});
    addInvoice(591, 1, {}, {{2, "1", "100", "0"}});
    ClientDataSet& parts = *dm.cdsInvParts;
    parts.active() ? parts.refresh() : parts.open();
    ASSERT_TRUE(parts.locate(QStringLiteral("PART_ID"), 2));
    const std::unique_ptr<DbConnection> other = book.fixture.db().connect();
    other->execute(QStringLiteral("UPDATE PARTS SET PART_GROUP = 2, TAX_CODE = 'G' WHERE PART_ID = 1"));
    other->execute(QStringLiteral("DELETE FROM PARTS WHERE PART_ID = 2"));

    ASSERT_EQ(post(590), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(590);
    const struct {
        Category category;
        const char* amount;
    } expected[] = {{OtherSales, "-100"}, {TaxPayable, "-5"},     {Receivable, "105"}, {ProductCostOfSale, "60"},
                    {ProductInventory, "-60"}, {Sales, "0"}, {CostOfSale, "0"},    {Inventory, "0"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.category);
        EXPECT_EQ(onAccount(voucher, account(e.category)), money(e.amount));
    }

    select(591);
    try {
        PostCustomerInvoice();
        ADD_FAILURE() << "The invoice of a deleted part was posted";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Part was not found, Order can not be posted"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = 591")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

// The invoice frame: Post posts the invoice shown, which then is
// read-only; the item's part and quantity price and discount the line.
TEST_F(InvoicePosting, InvoiceFramePostsTheShownInvoice)
{
    exec("UPDATE PARTS SET LIST_PRICE = 40, DISCOUNT = 10 WHERE PART_ID = 2");
    book.dm().cdsInvParts->refresh();
    addInvoice(590, 1, {{QStringLiteral("STORE_ID"), 1}}, {{1, "1", "100", "0"}});
    select(590);
    TfrCustInvoiceDetail frame;
    EXPECT_TRUE(frame.EditingIsAllowed);
    ClientDataSet& items = *book.sales().cdsCustInvItems;
    items.append();
    items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(2);
    items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("2"));
    items.post();
    EXPECT_EQ(items.fieldByName(QStringLiteral("PRICE")).asMoney(), money("40"));
    EXPECT_EQ(items.fieldByName(QStringLiteral("DISCOUNT")).asMoney(), money("8"));
    frame.btnCancelClick(false);
    ASSERT_TRUE(frame.btnPost->isEnabled());
    frame.btnPostClick();
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = 590")), 1);
    ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), 590));
    EXPECT_FALSE(frame.EditingIsAllowed);
    EXPECT_FALSE(frame.btnPost->isEnabled());
}

// The items open for the posted invoice hold the costs its posting wrote,
// as the book holds them, with nothing pending: posted from the invoice
// frame (which then takes no more changes) or by the service alone.
TEST_F(InvoicePosting, ThePostedInvoicesItemsHoldTheCostsItsPostingWrote)
{
    drawn = {{"210", account(Inventory), account(CostOfSale), account(Sales)}};
    unitCost = {{1, "30"}, {2, "90"}};
    for (const bool fromFrame : {true, false}) {
        SCOPED_TRACE(fromFrame ? "from the frame" : "by the service");
        const qint64 id = fromFrame ? 591 : 592;
        addInvoice(id, 1, {{QStringLiteral("STORE_ID"), 1}}, {{1, "2", "50", "0"}, {2, "1", "100", "0"}, {1, "3", "50", "0"}});
        select(id);
        ClientDataSet& items = *book.sales().cdsCustInvItems;
        std::unique_ptr<TfrCustInvoiceDetail> frame;
        if (fromFrame) {
            frame = std::make_unique<TfrCustInvoiceDetail>();
            ASSERT_TRUE(frame->btnPost->isEnabled());
            frame->btnPostClick();
            EXPECT_FALSE(frame->EditingIsAllowed);
            EXPECT_FALSE(frame->btnPost->isEnabled());
            EXPECT_TRUE(items.readOnly());
        } else {
            items.active() ? items.refresh() : items.open();
            ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted);
        }
        EXPECT_EQ(book.sales().cdsCustInvoices->fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
        ASSERT_EQ(items.recordCount(), 3);
        EXPECT_EQ(items.changeCount(), 0);
        for (items.first(); !items.eof(); items.next()) {
            const qint64 itemNo = items.fieldByName(QStringLiteral("ITEM_NO")).asLargeInt();
            SCOPED_TRACE(itemNo);
            EXPECT_EQ(items.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), id);
            EXPECT_EQ(items.fieldByName(QStringLiteral("COST")).asMoney(),
                      book.value(QStringLiteral("SELECT COST FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 AND ITEM_NO = %2")
                                     .arg(id)
                                     .arg(itemNo))
                          .value<Money>());
            EXPECT_EQ(items.fieldByName(QStringLiteral("COST")).asMoney(),
                      money(unitCost.value(items.fieldByName(QStringLiteral("PART_ID")).asLargeInt())));
        }
    }
}

// The customer choice saves a customer's missing currency, and the phone
// search adds a customer, only for an employee who may change customers.
TEST_F(InvoicePosting, CustomerChoiceAndPhoneSearchFollowTheCustomerRights)
{
    exec("UPDATE CUSTOMERS SET CURRENCY_ID = 0 WHERE CUSTOMER_ID = 1");
    exec("UPDATE BRANCHES SET CURRENCY_ID = 1 WHERE BRANCH_ID = 1");
    book.mis().cdsBranches->refresh();
    book.mis().LocateCurUserBranch();
    ClientDataSet& customers = *book.sales().cdsCustomers;
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    customers.refresh();
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS"));

    book.logIn(2); // level 1, heads nothing
    invoices.append();
    invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    EXPECT_THROW(CustInvCustomerChosen(), AppError);
    EXPECT_THROW(InsertCustomerByPhone(QStringLiteral("0555 123")), AppError);
    invoices.cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT CURRENCY_ID FROM CUSTOMERS WHERE CUSTOMER_ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS")), before);

    book.logIn(1);
    invoices.append();
    invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    CustInvCustomerChosen();
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("CURRENCY_ID")).asInteger(), 1);
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("CC_CURRENCY")).asInteger(), 682);
    EXPECT_EQ(count(QStringLiteral("SELECT CURRENCY_ID FROM CUSTOMERS WHERE CUSTOMER_ID = 1")), 1);
    invoices.cancel();
    const int added = InsertCustomerByPhone(QStringLiteral(" 0555 123 "));
    EXPECT_GT(added, 0);
    EXPECT_EQ(FindCustomerByPhone(QStringLiteral("0555 123")), added);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS")), before + 1);
}

// The sale order chosen for an invoice: only its fully delivered or
// completed items come over, at the delivered quantity and the order's
// price, with the order's warehouse, department and title; an order with
// nothing delivered leaves the invoice as it was; an order without items
// is refused.
TEST_F(InvoicePosting, TheSaleOrderChoiceCopiesTheDeliveredItems)
{
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, STATUS, INVOICED, STORE_ID, TITLE, BR_DEP_ID,"
         " ORIGINATOR) VALUES (80, 1, 1, 1, 3, 0, 2, 'Pipes', 1, 2)");
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, STATUS, INVOICED) VALUES (81, 1, 1, 1, 3, 0)");
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, STATUS, INVOICED) VALUES (82, 1, 1, 1, 4, 0)");
    const struct {
        qint64 order;
        int item;
        qint64 part;
        const char* quantity;
        const char* delivered;
        int completed;
        const char* price;
    } lines[] = {{80, 1, 1, "5", "5", 0, "20"}, {80, 2, 2, "4", "2", 0, "30"}, {80, 3, 2, "3", "1", 1, "35"},
                 {81, 1, 1, "5", "0", 0, "20"}};
    for (const auto& l : lines)
        exec("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, DELIVERED, COMPLETED, PRICE)"
             " VALUES (:O, :N, :P, :Q, :D, :C, :PR)",
             {{QStringLiteral("O"), l.order}, {QStringLiteral("N"), l.item}, {QStringLiteral("P"), l.part},
              {QStringLiteral("Q"), QVariant::fromValue(money(l.quantity))}, {QStringLiteral("D"), QVariant::fromValue(money(l.delivered))},
              {QStringLiteral("C"), l.completed}, {QStringLiteral("PR"), QVariant::fromValue(money(l.price))}});
    book.sales().cdsSaleOrders->refresh();
    addInvoice(710, 1, {{QStringLiteral("STORE_ID"), 1}}, {});
    select(710);
    ClientDataSet& header = *book.sales().cdsCustInvoices;
    ClientDataSet& items = *book.sales().cdsCustInvItems;
    items.active() ? items.refresh() : items.open();

    EXPECT_EQ(CustInvOrderChosen(81), 0);
    EXPECT_EQ(header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 0);
    EXPECT_TRUE(items.isEmpty());
    try {
        CustInvOrderChosen(82);
        ADD_FAILURE() << "an order without items was taken";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No items were found for sale order: 82"));
    }
    ASSERT_EQ(CustInvOrderChosen(80), 2);
    EXPECT_EQ(header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 80);
    EXPECT_EQ(header.fieldByName(QStringLiteral("STORE_ID")).asInteger(), 2);
    EXPECT_EQ(header.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Pipes"));
    EXPECT_EQ(header.fieldByName(QStringLiteral("ORIGINATOR")).asInteger(), 2);
    EXPECT_EQ(header.fieldByName(QStringLiteral("AMOUNT")).asMoney(), money("135"));
    QList<std::tuple<qint64, Money, Money>> copied;
    for (items.first(); !items.eof(); items.next())
        copied.append({items.fieldByName(QStringLiteral("PART_ID")).asLargeInt(), items.fieldByName(QStringLiteral("QUANTITY")).asMoney(),
                       items.fieldByName(QStringLiteral("PRICE")).asMoney()});
    EXPECT_EQ(copied, (QList<std::tuple<qint64, Money, Money>>{{1, money("5"), money("20")}, {2, money("1"), money("35")}}));
    // Another order replaces them once the old items are deleted.
    DeleteCustInvItems();
    EXPECT_TRUE(items.isEmpty());
    items.cancelUpdates();
    header.cancel();
}

// The phone search: a new number makes the customer in the quick form,
// which the invoice then takes; the form cancelled makes nothing.
TEST_F(InvoicePosting, APhoneNumberMakesTheCustomerInTheQuickForm)
{
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    invoices.append();
    TfrCustInvoiceDetail frame(nullptr);
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS"));
    SalesUi::ModalRunner = [](QDialog& dialog) {
        static_cast<TRecordDialog&>(dialog).btnCancelClick();
        return dialog.result();
    };
    {
        ScopedDialogScript none;
        frame.BitBtn2Click(QStringLiteral("0551234567"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS")), before);
    EXPECT_TRUE(invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).isNull());
    SalesUi::ModalRunner = [](QDialog& dialog) {
        dmSales->cdsCustomers->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Corner shop"));
        static_cast<TRecordDialog&>(dialog).btnUpdateClick();
        return dialog.result();
    };
    frame.BitBtn2Click(QStringLiteral("0551234567"));
    SalesUi::ModalRunner = nullptr;
    const int made = book.value(QStringLiteral("SELECT CUSTOMER_ID FROM CUSTOMERS WHERE MOBILE = '0551234567'")).toInt();
    EXPECT_GT(made, 2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM CUSTOMERS WHERE CUSTOMER_ID = %1").arg(made)).toString(),
              QStringLiteral("Corner shop"));
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).asInteger(), made);
    // A known number picks its customer.
    frame.BitBtn2Click(QStringLiteral("0551234567"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS")), before + 1);
    invoices.cancel();
}

// The period box lists the periods of the invoice's fiscal year only.
TEST_F(InvoicePosting, ThePeriodBoxListsTheInvoicesYear)
{
    EXPECT_EQ(FiscalYearPeriodsFilter(QVariant()), QString());
    ClientDataSet& periods = *book.dm().cdsPeriodLu;
    ASSERT_GT(periods.recordCount(), 0);
    const int all = periods.recordCount();
    const QDate start(year, 1, 1);
    periods.setFilter(FiscalYearPeriodsFilter(book.yearStart()));
    periods.setFiltered(true);
    EXPECT_EQ(periods.recordCount(), all);
    for (periods.first(); !periods.eof(); periods.next()) {
        const QDate end = periods.fieldByName(QStringLiteral("END_DATE")).asDate();
        EXPECT_TRUE(end > start && end < start.addMonths(12)) << end.toString(Qt::ISODate).toStdString();
    }
    periods.setFilter(FiscalYearPeriodsFilter(book.yearStart() - 366));
    EXPECT_EQ(periods.recordCount(), 0);
    periods.setFiltered(false);
    periods.setFilter(QString());
}

// Sale accounts of two account departments: the items are staged group by
// group, and the cash account of the administering department takes the
// other department's amount through the transfer accounts, so that each
// department balances on its own; a cash account outside the
// administering department is refused and nothing is written.
TEST_F(InvoicePosting, TwoSaleDepartmentsCrossThroughTheAdminDepartment)
{
    constexpr int Transfers = 1995;
    constexpr int TransferGainLoss = 3995;
    book.addCategory(Transfers, QStringLiteral("Transfers"), 1);
    book.addCategory(TransferGainLoss, QStringLiteral("Transfer gain or loss"), 3);
    const qint64 cash3 = book.addAccount(Cash, 1, 3, 1);
    const qint64 cash5 = book.addAccount(Cash, 1, 5, 1);
    const qint64 sale3 = book.addAccount(Sales, 1, 3, 1);
    const qint64 sale5 = book.addAccount(Sales, 1, 5, 1);
    for (int department : {3, 5}) {
        book.addAccount(Transfers, 1, department, 1);
        book.addAccount(TransferGainLoss, 1, department, 1);
        book.addAccount(Receivable, 1, department, 1);
    }
    exec("UPDATE COMPANY SET TRANSFER_FINAN_ID = 1995, TRANSFER_GAIN_LOSE_FINAN_ID = 3995, COMPONENT_LOCATION = '12000'");
    book.mis().cdsCompany->refresh();
    {
        ScopedDialogScript quiet;
        book.mis().AdjustActualOrgStructureToDepDiv(false);
    }
    book.reloadLedger();
    book.dm().cdsXchngRates->refresh();
    book.dm().cdsCurrency->refresh();
    CurBranchAdministeredBy = 1;
    CurBranchAdminClass = 3;
    const auto reset = qScopeGuard([] { CurBranchAdministeredBy = CurBranchAdminClass = 0; });
    saleAccount = {{1, sale3}, {2, sale5}};
    PostingLedgerServices().AddQualifiedAdminTranAmount = LedgerPostingServices().AddQualifiedAdminTranAmount;

    const QVariantMap cash{{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}};
    QVariantMap outside = cash;
    outside.insert(QStringLiteral("PAY_ACC_ID"), cash5);
    addInvoice(720, 1, outside, {{1, "1", "100", "0"}, {2, "2", "100", "0"}});
    select(720);
    EXPECT_THROW(PostCustomerInvoice(), AppError);
    expectNothingWritten(720);

    QVariantMap inside = cash;
    inside.insert(QStringLiteral("PAY_ACC_ID"), cash3);
    addInvoice(721, 1, inside, {{1, "1", "100", "0"}, {2, "2", "100", "0"}});
    ASSERT_EQ(post(721), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(721);
    EXPECT_EQ(onAccount(voucher, sale3), money("-100"));
    EXPECT_EQ(onAccount(voucher, sale5), money("-200"));
    EXPECT_EQ(onAccount(voucher, cash3), money("300"));
    EXPECT_EQ(voucherSum(voucher), Money());
    for (int department : {3, 5})
        EXPECT_EQ(book.value(QStringLiteral("SELECT COALESCE(SUM(I.AMOUNT), 0) FROM JOURNAL_VOUCHER_ITEMS I JOIN ACCOUNTS A"
                                            " ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.VOUCHER_ID = %1 AND A.DEPARTMENT_ID = %2")
                                 .arg(voucher)
                                 .arg(department))
                      .value<Money>(),
                  Money())
            << department;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                                   " WHERE I.VOUCHER_ID = %1 AND A.FINANCIAL_ID = 1995")
                        .arg(voucher)),
              2);

    // Two lines on the sale account outside the payment's department: both
    // cross, the department still balances.
    book.addPart(3, QStringLiteral("P3"));
    saleAccount.insert(3, sale5);
    addInvoice(722, 1, inside, {{2, "2", "100", "0"}, {1, "1", "100", "0"}, {3, "1", "50", "0"}});
    ASSERT_EQ(post(722), TInvoicePostOutcome::Posted);
    const qint64 twoLines = voucherOf(722);
    EXPECT_EQ(onAccount(twoLines, sale5), money("-250"));
    EXPECT_EQ(onAccount(twoLines, cash3), money("350"));
    for (int department : {3, 5})
        EXPECT_EQ(book.value(QStringLiteral("SELECT COALESCE(SUM(I.AMOUNT), 0) FROM JOURNAL_VOUCHER_ITEMS I JOIN ACCOUNTS A"
                                            " ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.VOUCHER_ID = %1 AND A.DEPARTMENT_ID = %2")
                                 .arg(twoLines)
                                 .arg(department))
                      .value<Money>(),
                  Money())
            << department;
}
