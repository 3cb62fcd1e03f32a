// The posting of vendor invoices: one balanced voucher of the payables
// ledger per invoice with its lines, exchange difference and payable or
// paying account; the vendor's history and period balance; the transfers
// through the administrative department; the purchase order's link; and
// refusals and failures that leave nothing behind.

#include "foundation/ApplicData.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/settings/SettingsStore.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/VendInvoicePosting.h"
#include "purchasing/ui/AccPayInvDetailFrame.h"
#include "sales/CustInvoicePosting.h"
#include "sales/PostingServices.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <QHash>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
// Categories of branch 1.
enum Category {
    Cash = 1010,
    Card = 1020,
    Payable = 2100,
    PayableUsd = 2101,
    GainLoss = 4800,
    GainLossUsd = 4810,
    Supplies = 5100,
    Rent = 5200,
    Transfers = 1995,
    TransferGainLoss = 3995,
};

struct Line {
    qint64 account;
    const char* amount;
};

class VendInvoicePosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        year = QDate::currentDate().year();
        january = QDate(year, 1, 31);
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Cash, "Cash", 1},          {Card, "Card", 1},         {Payable, "Payable", 2},
                          {PayableUsd, "Payable USD", 2}, {GainLoss, "Gain/loss", 4}, {GainLossUsd, "Gain/loss USD", 4},
                          {Supplies, "Supplies", 5},  {Rent, "Rent", 5}};
        for (const auto& c : categories) {
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
            accounts.insert(c.id, book.addAccount(c.id, 1));
        }
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 1");
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2101, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4810"
             " WHERE CURRENCY_ID = 2");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 2, 3.75)");
        exec("UPDATE COMPANY SET CURRENCY_ID = 1");
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Dollar Traders"), 2);
        // An invoice so described fails at the posting's last step.
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LAST_STEP 'refused at the last step'"));
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_LAST_STEP FOR VENDOR_INVOICES BEFORE UPDATE AS BEGIN"
            " IF (NEW.XCHNG_RATE IS NOT NULL AND NEW.DESCRIPTION = 'fail at the last step') THEN EXCEPTION TEST_LAST_STEP; END"));
        book.createSales();
        book.mis().cdsCompany->refresh();
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        PostingLedgerServices() = LedgerPostingServices();
        // The one-time notice has been seen (its own test shows it).
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }

    // A saved, unposted invoice of branch 1 in January with its lines.
    void addInvoice(qint64 id, int vendor, const QVariantMap& columns, const QList<Line>& lines)
    {
        QVariantMap values{{QStringLiteral("ENTRY_DATE"), QDate(year, 1, 10)},
                           {QStringLiteral("CURRENCY_ID"), vendor == 2 ? 2 : 1},
                           {QStringLiteral("ORIGINATOR"), 1},
                           {QStringLiteral("CASH"), 0}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        QString names = QStringLiteral("INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED");
        QString params = QStringLiteral(":ID, :VENDOR, :PERIOD, :YEAR, 1, 0");
        QVariantMap bound{{QStringLiteral("ID"), id},
                          {QStringLiteral("VENDOR"), vendor},
                          {QStringLiteral("PERIOD"), january},
                          {QStringLiteral("YEAR"), book.yearStart()}};
        for (auto it = values.begin(); it != values.end(); ++it) {
            names += QStringLiteral(", ") + it.key();
            params += QStringLiteral(", :") + it.key();
            bound.insert(it.key(), it.value());
        }
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (%1) VALUES (%2)").arg(names, params), bound);
        int itemNo = 0;
        for (const Line& line : lines)
            book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                               " VALUES (:ID, :NO, :ACC, :AMOUNT)"),
                                {{QStringLiteral("ID"), id},
                                 {QStringLiteral("NO"), ++itemNo},
                                 {QStringLiteral("ACC"), line.account},
                                 {QStringLiteral("AMOUNT"), QVariant::fromValue(money(line.amount))}});
    }

    // The invoice current in the sales module, as a frame leaves it.
    void select(qint64 id)
    {
        for (ClientDataSet* set : {book.sales().cdsVendors, book.sales().cdsVendInvoice})
            set->active() ? set->refresh() : set->open();
        ASSERT_TRUE(book.sales().cdsVendInvoice->locate(QStringLiteral("INVOICE_ID"), id));
    }
    TInvoicePostOutcome post(qint64 id)
    {
        select(id);
        return PostVendorInvoice();
    }

    qint64 voucherOf(qint64 invoice)
    {
        return book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = %1").arg(invoice)).toLongLong();
    }
    Money sumOf(const QString& sql)
    {
        const QVariant v = book.value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    Money onAccount(qint64 voucher, qint64 acc)
    {
        return sumOf(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                         .arg(voucher)
                         .arg(acc));
    }
    Money voucherSum(qint64 voucher)
    {
        return sumOf(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher));
    }
    Money historySum(int vendor)
    {
        return sumOf(QStringLiteral("SELECT SUM(AMOUNT) FROM VEND_TRANS_HISTORY WHERE VENDOR_ID = %1").arg(vendor));
    }
    Money periodBalance(int vendor)
    {
        return sumOf(QStringLiteral("SELECT PERIOD1_BALANCE FROM VEND_ACC_TOTALS WHERE VENDOR_ID = %1").arg(vendor));
    }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    void expectNothingWritten(qint64 invoice)
    {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_ACC_TOTALS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(POSTED, 0) FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice)), 0);
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    int year = 0;
    QDate january;
    QHash<int, qint64> accounts;
};
}

// Whole vouchers: the lines, the difference and the payable or paying
// account, the history, the period balance and the rate kept.
TEST_F(VendInvoicePosting, WholeVouchers)
{
    const struct {
        const char* name;
        qint64 id;
        int vendor;
        QVariantMap columns;
        QList<Line> lines;
        QList<std::pair<int, const char*>> expected; // category, amount on the voucher
        const char* history;
        int historyLines;
        const char* balance;
        const char* rate;
    } cases[] = {
        {"credit, 100 at 3.75", 701, 2, {}, {{0, "100"}}, {{Supplies, "375"}, {GainLossUsd, "-275"}, {PayableUsd, "-100"}},
         "-100", 1, "-100", "3.75"},
        {"credit, two lines of one department", 702, 1, {}, {{0, "60"}, {1, "40.5"}},
         {{Supplies, "60"}, {Rent, "40.5"}, {Payable, "-100.5"}}, "-100.5", 1, "-100.5", "1"},
        {"cash by method 1", 703, 1,
         {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}, {QStringLiteral("AMOUNT"), 1000},
          {QStringLiteral("TOTAL_TAX"), 50}, {QStringLiteral("DISCOUNT"), 20}},
         {{0, "1050"}}, {{Supplies, "1050"}, {Cash, "-1050"}, {Payable, "0"}}, "0", 2, "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Line> lines;
        for (const Line& line : c.lines)
            lines.append({line.account == 0 ? account(Supplies) : account(Rent), line.amount});
        QVariantMap columns = c.columns;
        if (columns.contains(QStringLiteral("CASH")))
            columns.insert(QStringLiteral("PAY_ACC_ID"), account(Cash));
        addInvoice(c.id, c.vendor, columns, lines);
        const Money historyBefore = historySum(c.vendor);
        const Money balanceBefore = periodBalance(c.vendor);
        ASSERT_EQ(post(c.id), TInvoicePostOutcome::Posted);
        const qint64 voucher = voucherOf(c.id);
        ASSERT_GT(voucher, 0);
        EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS"
                                            " WHERE VOUCHER_ID = %1")
                                 .arg(voucher))
                      .toString(),
                  QStringLiteral("2/201/20"));
        for (const auto& [category, amount] : c.expected)
            EXPECT_EQ(onAccount(voucher, account(category)), money(amount)) << category;
        EXPECT_EQ(voucherSum(voucher), Money());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 20 AND SOURCE_ID = %1"
                                       " AND JOR_VOUCH_ID = %2")
                            .arg(c.id)
                            .arg(voucher)),
                  c.historyLines);
        EXPECT_EQ(historySum(c.vendor) - historyBefore, money(c.history));
        EXPECT_EQ(periodBalance(c.vendor) - balanceBefore, money(c.balance));
        EXPECT_EQ(periodBalance(c.vendor), historySum(c.vendor));
        EXPECT_EQ(sumOf(QStringLiteral("SELECT XCHNG_RATE FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(c.id)), money(c.rate));
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(c.id)), 1);
        const qint64 entry =
            book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(c.id)).toLongLong();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND I_AM_TBL = 20"
                                       " AND MY_REC_ID = %2 AND RELEATED_TBL = 25 AND RELEATED_REC = %3")
                            .arg(entry)
                            .arg(c.id)
                            .arg(voucher)),
                  1);
        EXPECT_EQ(book.sales().cdsVendInvoice->fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
    }
    EXPECT_EQ(sumOf(QStringLiteral("SELECT PAYMENT FROM VENDOR_INVOICES WHERE INVOICE_ID = 703")), money("1030"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = 702")).toString(),
              QStringLiteral("AP INVOICE FOR: Gulf Supplies for vendor (1) Invoice (702)"));
    // Posting twice is refused.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(post(702), TInvoicePostOutcome::Refused);
    script->verifyFinished();
}

// A credit and a cash invoice posted, their vouchers deleted in the
// ledger, and posted again: after each step the vendor's period balance is
// the sum of his history and the cells of the ledger agree with their items.
TEST_F(VendInvoicePosting, DeletingTheVoucherTakesTheInvoiceOutOfTheBalanceAndHistoryAlike)
{
    const struct {
        qint64 invoice;
        QVariantMap columns;
        const char* owed; // what the posted invoice adds to the vendor's balance
    } invoices[] = {
        {706, {}, "-100"},
        {707, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}, {QStringLiteral("AMOUNT"), 100},
               {QStringLiteral("PAY_ACC_ID"), account(Cash)}}, "0"},
    };
    for (const auto& i : invoices) {
        SCOPED_TRACE(i.invoice);
        const Money before = periodBalance(1);
        addInvoice(i.invoice, 1, i.columns, {{account(Supplies), "100"}});
        const auto expectAgreement = [&](Money balance, int posted) {
            EXPECT_EQ(book.balanceDifferences(), QStringList());
            EXPECT_EQ(periodBalance(1), balance);
            EXPECT_EQ(periodBalance(1), historySum(1));
            EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(i.invoice)), posted);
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
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_ID = %1").arg(i.invoice)), 0);
        expectAgreement(before, 0);
        ASSERT_EQ(post(i.invoice), TInvoicePostOutcome::Posted);
        expectAgreement(before + money(i.owed), 1);
    }
}

// Refused before anything is written: already posted, a missing purchase
// order, a closed period, changes not saved.
TEST_F(VendInvoicePosting, RefusalsWriteNothing)
{
    addInvoice(720, 1, {}, {{account(Supplies), "100"}});
    addInvoice(721, 1, {{QStringLiteral("ORDER_ID"), 99}}, {{account(Supplies), "100"}});
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The purchase order was not find")}});
        EXPECT_EQ(post(721), TInvoicePostOutcome::Refused);
        script->verifyFinished();
    }
    exec("UPDATE VENDOR_INVOICES SET POSTED = 1 WHERE INVOICE_ID = 720");
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
        EXPECT_EQ(post(720), TInvoicePostOutcome::Refused);
        script->verifyFinished();
    }
    exec("UPDATE VENDOR_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 720");
    {
        select(720);
        ClientDataSet& invoices = *book.sales().cdsVendInvoice;
        invoices.edit();
        invoices.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("not saved"));
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Press update button first")}});
        EXPECT_EQ(PostVendorInvoice(), TInvoicePostOutcome::Refused);
        script->verifyFinished();
        invoices.cancel();
    }
    book.shutPeriods(1, january);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The period is closed")}});
        EXPECT_EQ(post(720), TInvoicePostOutcome::Refused);
        script->verifyFinished();
    }
    expectNothingWritten(720);
    expectNothingWritten(721);
}

// A failure at the posting's last step rolls back everything; the posting
// is possible again once its cause is gone.
TEST_F(VendInvoicePosting, FailureAtTheLastStepLeavesNothing)
{
    addInvoice(730, 1,
               {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}, {QStringLiteral("PAY_ACC_ID"), account(Cash)},
                {QStringLiteral("DESCRIPTION"), QStringLiteral("fail at the last step")}},
               {{account(Supplies), "100"}});
    select(730);
    EXPECT_THROW(PostVendorInvoice(), AppError);
    expectNothingWritten(730);
    exec("UPDATE VENDOR_INVOICES SET DESCRIPTION = 'Paper' WHERE INVOICE_ID = 730");
    EXPECT_EQ(post(730), TInvoicePostOutcome::Posted);
}

// The invoice of a purchase order links the order in the posting's
// transaction: its INVOICE_ID and link entry.
TEST_F(VendInvoicePosting, OrderInvoiceLinksTheOrder)
{
    exec("INSERT INTO STORES (STORE_ID, BRANCH_ID) VALUES (7, 1)", {});
    book.dm().cdsStores->active() ? book.dm().cdsStores->refresh() : book.dm().cdsStores->open();
    exec("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, BRANCH_ID, STORE_ID, CURRENCY_ID, RELEATED_REC_REF)"
         " VALUES (70, 1, 1, 7, 1, 0)");
    addInvoice(740, 1, {{QStringLiteral("ORDER_ID"), 70}}, {{account(Supplies), "100"}});
    ASSERT_EQ(post(740), TInvoicePostOutcome::Posted);
    EXPECT_EQ(count(QStringLiteral("SELECT INVOICE_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 70")), 740);
    const qint64 entry = book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM PURCHASE_ORDERS WHERE ORDER_ID = 70")).toLongLong();
    EXPECT_GT(entry, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND I_AM_TBL = 21"
                                   " AND MY_REC_ID = 70 AND RELEATED_TBL = 20 AND RELEATED_REC = 740")
                        .arg(entry)),
              1);
    // The procedure marks only the order of a posted invoice.
    addInvoice(741, 1, {{QStringLiteral("ORDER_ID"), 70}}, {{account(Supplies), "1"}});
    EXPECT_ANY_THROW(exec("EXECUTE PROCEDURE MARK_PURCHASE_ORDER_INVOICED(741, 1)"));
    EXPECT_EQ(count(QStringLiteral("SELECT INVOICE_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 70")), 740);
}

// A cash invoice with lines of two departments: the lines of the other
// department than the paying account's cross through the administrative
// department; a paying account outside it refuses the posting.
TEST_F(VendInvoicePosting, TwoDepartmentsCrossThroughTheAdminDepartment)
{
    book.addCategory(Transfers, QStringLiteral("Transfers"), 1);
    book.addCategory(TransferGainLoss, QStringLiteral("Transfer gain or loss"), 3);
    const qint64 cash3 = book.addAccount(Cash, 1, 3, 1);
    const qint64 cash5 = book.addAccount(Cash, 1, 5, 1);
    const qint64 supplies3 = book.addAccount(Supplies, 1, 3, 1);
    const qint64 supplies5 = book.addAccount(Supplies, 1, 5, 1);
    const qint64 transfer3 = book.addAccount(Transfers, 1, 3, 1);
    const qint64 transfer5 = book.addAccount(Transfers, 1, 5, 1);
    book.addAccount(TransferGainLoss, 1, 3, 1);
    book.addAccount(TransferGainLoss, 1, 5, 1);
    exec("UPDATE COMPANY SET TRANSFER_FINAN_ID = 1995, TRANSFER_GAIN_LOSE_FINAN_ID = 3995, COMPONENT_LOCATION = '12000'");
    book.mis().cdsCompany->refresh();
    {
        ScopedDialogScript quiet;
        book.mis().AdjustActualOrgStructureToDepDiv(false);
    }
    book.reloadLedger();
    CurBranchAdministeredBy = 1;
    CurBranchAdminClass = 3;
    const auto reset = qScopeGuard([] { CurBranchAdministeredBy = CurBranchAdminClass = 0; });

    const QVariantMap cash{{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}};
    QVariantMap outside = cash;
    outside.insert(QStringLiteral("PAY_ACC_ID"), cash5);
    addInvoice(750, 1, outside, {{supplies3, "30"}, {supplies5, "70"}});
    select(750);
    try {
        PostVendorInvoice();
        ADD_FAILURE() << "posted with the paying account outside the admin department";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Expecting admin department but another was found"));
    }
    expectNothingWritten(750);

    QVariantMap inside = cash;
    inside.insert(QStringLiteral("PAY_ACC_ID"), cash3);
    addInvoice(751, 1, inside, {{supplies3, "30"}, {supplies5, "70"}});
    ASSERT_EQ(post(751), TInvoicePostOutcome::Posted);
    const qint64 voucher = voucherOf(751);
    EXPECT_EQ(onAccount(voucher, supplies3), money("30"));
    EXPECT_EQ(onAccount(voucher, supplies5), money("70"));
    EXPECT_EQ(onAccount(voucher, cash3), money("-100"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                        .arg(voucher)
                        .arg(cash3)),
              1);
    EXPECT_EQ(onAccount(voucher, transfer3), money("70"));
    EXPECT_EQ(onAccount(voucher, transfer5), money("-70"));
    EXPECT_EQ(voucherSum(voucher), Money());
}

// A card purchase in dollars: the card account's dollar twin is made once,
// named with the currency's number, and pays every department's group.
TEST_F(VendInvoicePosting, CardPurchaseInAForeignCurrencyMakesItsAccountOnce)
{
    const QVariantMap card{{QStringLiteral("CASH"), 1},
                           {QStringLiteral("PAYMENT_METHOD"), 4},
                           {QStringLiteral("PAY_ACC_ID"), account(Card)},
                           {QStringLiteral("CC_CURRENCY"), 840}};
    const QString twins = QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID = 1020 AND COST_ID = 840");
    addInvoice(760, 2, card, {{account(Supplies), "10"}, {account(Rent), "20"}});
    ASSERT_EQ(post(760), TInvoicePostOutcome::Posted);
    ASSERT_EQ(count(twins), 1);
    const qint64 twin = book.value(QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = 1020 AND COST_ID = 840"))
                            .toLongLong();
    const auto number = [this](qint64 id) {
        return book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(id)).toString().trimmed();
    };
    EXPECT_EQ(number(twin), number(account(Card)) + QStringLiteral("-840"));
    qint64 voucher = voucherOf(760);
    EXPECT_EQ(onAccount(voucher, twin), money("-30"));
    EXPECT_EQ(onAccount(voucher, account(Supplies)), money("37.5"));
    EXPECT_EQ(onAccount(voucher, account(Rent)), money("75"));
    EXPECT_EQ(onAccount(voucher, account(GainLossUsd)), money("-82.5"));
    EXPECT_EQ(onAccount(voucher, account(Card)), Money());
    addInvoice(761, 2, card, {{account(Supplies), "4"}});
    ASSERT_EQ(post(761), TInvoicePostOutcome::Posted);
    EXPECT_EQ(count(twins), 1);
    EXPECT_EQ(onAccount(voucherOf(761), twin), money("-4"));
}

// The frame's Post posts the invoice shown and goes back to the list.
TEST_F(VendInvoicePosting, FramePostsTheShownInvoice)
{
    addInvoice(770, 1, {}, {{account(Supplies), "100"}});
    select(770);
    TfrAccPayInvDetail frame(nullptr);
    frame.btnPostClick();
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM VENDOR_INVOICES WHERE INVOICE_ID = 770")), 1);
    EXPECT_EQ(historySum(1), money("-100"));
}

// The notice "(only posted invoices will be listed for payment)" comes
// before the posting until the user ticks it away; a refusal comes before
// it.
TEST_F(VendInvoicePosting, TheNoticeIsShownUntilTheUserTicksItAway)
{
    SettingsStore& store = ApplicData::SettingsStore();
    store.writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), false);
    const QString notice = QStringLiteral("(only posted invoices will be listed for payment)");
    addInvoice(780, 1, {}, {{account(Supplies), "10"}});
    addInvoice(781, 1, {}, {{account(Supplies), "20"}});
    addInvoice(782, 1, {}, {{account(Supplies), "30"}});
    exec("UPDATE VENDOR_INVOICES SET POSTED = 1 WHERE INVOICE_ID = 782");
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
        EXPECT_EQ(post(782), TInvoicePostOutcome::Refused);
        script->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::Warning, notice, DialogAnswer::Ok}});
        EXPECT_EQ(post(780), TInvoicePostOutcome::Posted);
        script->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::Warning, notice, DialogAnswer::Ok, {}, true}});
        EXPECT_EQ(post(781), TInvoicePostOutcome::Posted);
        script->verifyFinished();
    }
    EXPECT_TRUE(store.readBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), false));
    addInvoice(783, 1, {}, {{account(Supplies), "40"}});
    ScopedDialogScript silent;
    EXPECT_EQ(post(783), TInvoicePostOutcome::Posted);
    silent->verifyFinished();
}

// A cheque paying a posted invoice in full, written as the payments post it
// (the invoice's PAYMENT raised, a history line of kind 26 and the balance
// moved): the invoice leaves the Outstanding view and the payable aged set,
// and the vendor's history sums to 0.
TEST_F(VendInvoicePosting, AChequePayingInFullClearsTheInvoice)
{
    const QDate today = QDate::currentDate();
    const QDate period = january;
    addInvoice(790, 1,
               {{QStringLiteral("AMOUNT"), 100}, {QStringLiteral("PAYMENT"), 0}, {QStringLiteral("DISCOUNT"), 0},
                {QStringLiteral("TOTAL_TAX"), 0}, {QStringLiteral("PUR_RET_AMOUNT"), 0}, {QStringLiteral("ENTRY_DATE"), today},
                {QStringLiteral("DUE_DATE"), today}},
               {{account(Supplies), "100"}});
    ASSERT_EQ(post(790), TInvoicePostOutcome::Posted);
    EXPECT_EQ(historySum(1), money("-100"));

    ClientDataSet& invoices = *book.sales().cdsVendInvoice;
    ClientDataSet& aged = *book.sales().cdsVendInvSelectedSet;
    const auto outstanding = [&] {
        invoices.refresh();
        invoices.setFilter(QStringLiteral("((AMOUNT + TOTAL_TAX - PAYMENT - DISCOUNT - PUR_RET_AMOUNT) > 0.09)"));
        invoices.setFiltered(true);
        const bool shown = invoices.locate(QStringLiteral("INVOICE_ID"), 790);
        invoices.setFiltered(false);
        return shown;
    };
    const auto agedOwing = [&] {
        book.sales().ReportPage = 3;
        book.sales().OpenReportSet(aged, *book.sales().qVendInvSelectedSet,
                                   TdmSales::VendInvoiceSetStatement(OwedAmount::VendorInvoiceSql() + QStringLiteral(" > 0")));
        Money owing;
        for (aged.first(); !aged.eof(); aged.next())
            if (aged.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt() == 790)
                owing += aged.fieldByName(QStringLiteral("Current")).asMoney() + aged.fieldByName(QStringLiteral("Over30")).asMoney()
                         + aged.fieldByName(QStringLiteral("Over60")).asMoney() + aged.fieldByName(QStringLiteral("Over90")).asMoney();
        return owing;
    };
    EXPECT_TRUE(outstanding());
    EXPECT_EQ(agedOwing(), money("100"));

    // The cheque's posting, as the payments write it: in one transaction.
    {
        DbTransactionScope scope(book.mis().sqlConn);
        book.mis().sqlConn.execute(QStringLiteral("UPDATE VENDOR_INVOICES SET PAYMENT = PAYMENT + 100 WHERE INVOICE_ID = 790"), {},
                                   scope.id());
        book.sales().InsertVendHistoryEntry(1, money("100"), 26, 55, 0, book.yearStart(), period);
        book.sales().UpdateApAccountBalance(1, book.yearStart(), period, money("100"));
        scope.commit();
    }
    EXPECT_FALSE(outstanding());
    EXPECT_EQ(agedOwing(), Money());
    EXPECT_EQ(historySum(1), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 26 AND VENDOR_ID = 1")), 1);
    EXPECT_EQ(periodBalance(1), Money());
}
