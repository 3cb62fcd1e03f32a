// Vendor checks: the line rules, what a saved check does to the invoices it
// pays and to its bank's cheque numbers, and its posting (the payables
// voucher, the vendor's history and balance, the link and the posted
// mark); refusals and failures that leave nothing behind. The invoices are
// posted by the vendor invoice posting; every check is entered and saved as
// the frame does it, and once in the frame itself in both languages.

#include "banking/CheckPosting.h"
#include "banking/CheckSave.h"
#include "banking/ui/CheckDetailFrame.h"
#include "foundation/ui/PosSelectForm.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/VendInvoicePosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/ui/ShowRefrencedInfoForm.h"
#include "sales/ui/TransHistoryForm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "platform/ui/FrameMessages.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/sales/SalesBook.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QHash>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
enum Category {
    Bank = 1020,
    Inventory = 1300,
    Payable = 2100,
    PayableEur = 2101,
    Discount = 4500,
    GainLoss = 4800,
    Supplies = 5100,
    Rent = 5200,
};

// Divisions of department 3: supplies 1, rent 2, inventory 3; the discount
// and gain/loss accounts alongside each.
constexpr int SuppliesDivision = 1;
constexpr int RentDivision = 2;
constexpr int InventoryDivision = 3;

struct Item {
    int category;
    const char* amount;
};

struct Line {
    qint64 invoice;
    const char* payment;
    const char* discount;
};

class Checks : public ::testing::Test {
protected:
    void SetUp() override
    {
        january = QDate(QDate::currentDate().year(), 1, 31);
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Bank, "Bank", 1},        {Inventory, "Inventory", 1}, {Payable, "Payable", 2},
                          {PayableEur, "Payable EUR", 2}, {Discount, "Discounts", 4}, {GainLoss, "Gain/loss", 4},
                          {Supplies, "Supplies", 5}, {Rent, "Rent", 5}};
        for (const auto& c : categories)
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
        for (int category : {Bank, Payable, PayableEur})
            accounts.insert(category, book.addAccount(category, 1, 3));
        bankEur = book.addAccount(Bank, 1, 3, 9);
        accounts.insert(Supplies, book.addAccount(Supplies, 1, 3, SuppliesDivision));
        accounts.insert(Rent, book.addAccount(Rent, 1, 3, RentDivision));
        accounts.insert(Inventory, book.addAccount(Inventory, 1, 3, InventoryDivision));
        for (int division : {SuppliesDivision, RentDivision, InventoryDivision})
            discounts.insert(division, book.addAccount(Discount, 1, 3, division));
        // The one gain/loss account, alongside the inventory account.
        gainLoss = book.addAccount(GainLoss, 1, 3, InventoryDivision);
        exec("UPDATE COMPANY SET CURRENCY_ID = 1, VEND_PART_INVENTORY_ACC = 1300");
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100, ACC_PAY_DIS_ACC_ID = 4500, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 1");
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2101, ACC_PAY_DIS_ACC_ID = 4500, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 2");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (978, 2, 3.75)");
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID, CHECK_NMBR_PREFIX, LAST_CHECK_DIGIT,"
             " CHECK_NMBR_POSTFIX) VALUES (1, 'Local bank', '1', 1, :A, ' CH-', 100, '/A')",
             {{QStringLiteral("A"), account(Bank)}});
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID, LAST_CHECK_DIGIT)"
             " VALUES (2, 'Euro bank', '2', 2, :A, 0)",
             {{QStringLiteral("A"), bankEur}});
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, LAST_CHECK_DIGIT) VALUES (3, 'Unbooked bank', '3', 1, 0)");
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Euro Traders"), 2);
        exec("UPDATE VENDORS SET DISCOUNT = 2, DISCOUNT_DAYS = 10, NET_DAYS = 30, DUE_DAYS = 5 WHERE VENDOR_ID = 1");
        // A balance move of 77 fails (the posting's last call); an invoice
        // paid up to 33.33 fails the save (its last line).
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_FORCED 'forced failure'"));
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_LAST_CALL FOR VEND_ACC_TOTALS BEFORE UPDATE AS BEGIN"
            " IF (NEW.PERIOD1_BALANCE - OLD.PERIOD1_BALANCE = 77) THEN EXCEPTION TEST_FORCED; END"));
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_LAST_LINE FOR VENDOR_INVOICES BEFORE UPDATE AS BEGIN"
            " IF (NEW.PAYMENT = 33.33) THEN EXCEPTION TEST_FORCED; END"));
        book.createSales();
        book.mis().cdsCompany->refresh();
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        ClientDataSet& banks = *book.dm().cdsBanks;
        banks.active() ? banks.refresh() : banks.open();
        PostingLedgerServices() = LedgerPostingServices();
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
        for (ClientDataSet* set : {sales().cdsVendors, sales().cdsChecks})
            set->active() ? set->refresh() : set->open();
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    TdmSales& sales() { return book.sales(); }
    ClientDataSet& checks() { return *sales().cdsChecks; }
    ClientDataSet& lines() { return *sales().cdsCheckItems; }
    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }
    Money sum(const QString& sql)
    {
        return moneyOf(book.value(sql));
    }
    int count(const QString& sql) { return book.value(sql).toInt(); }

    // An invoice of branch 1 in January with its items, posted by the
    // vendor invoice posting.
    void postedInvoice(qint64 id, int vendor, const QList<Item>& items)
    {
        Money amount;
        for (const Item& item : items)
            amount += money(item.amount);
        exec("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, ENTRY_DATE,"
             " DUE_DATE, CURRENCY_ID, ORIGINATOR, CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT)"
             " VALUES (:ID, :V, :P, :Y, 1, 0, :D, :D, :C, 1, 0, :A, 0, 0, 0, 0)",
             {{QStringLiteral("ID"), id},
              {QStringLiteral("V"), vendor},
              {QStringLiteral("P"), january},
              {QStringLiteral("Y"), book.yearStart()},
              {QStringLiteral("D"), january.addDays(-20)},
              {QStringLiteral("C"), vendor == 2 ? 2 : 1},
              {QStringLiteral("A"), QVariant::fromValue(amount)}});
        int itemNo = 0;
        for (const Item& item : items)
            exec("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, :NO, :ACC, :A)",
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("NO"), ++itemNo},
                  {QStringLiteral("ACC"), account(item.category)},
                  {QStringLiteral("A"), QVariant::fromValue(money(item.amount))}});
        ClientDataSet& invoices = *sales().cdsVendInvoice;
        invoices.active() ? invoices.refresh() : invoices.open();
        ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), id));
        ASSERT_EQ(PostVendorInvoice(), TInvoicePostOutcome::Posted);
    }

    // New in the list, the vendor chosen (his currency's first bank with its
    // proposed number), the period of January.
    void newCheck(int vendor)
    {
        checks().insert();
        // The detail frame reads the new check's lines: none.
        lines().refresh();
        F(checks(), "VENDOR_ID").setAsInteger(vendor);
        ASSERT_TRUE(CheckVendorChosen());
        F(checks(), "PERIOD").setAsDate(january);
        F(checks(), "FISCAL_YEAR").setAsInteger(book.yearStart());
    }
    // A line on the invoice with the amounts typed, the column check run as
    // the user leaves it and the line check as the line is stored.
    bool addLine(const Line& line)
    {
        lines().append();
        F(lines(), "INVOICE_ID").setAsLargeInt(line.invoice);
        F(lines(), "PAYMENT_AMOUNT").setAsMoney(money(line.payment));
        F(lines(), "CASH_DISCOUNT").setAsMoney(money(line.discount));
        CheckLineAmountsAccepted();
        if (!CheckLineAccepted())
            return false;
        lines().post();
        CalcCheckTotals();
        return true;
    }
    qint64 savedCheck(int vendor, const QList<Line>& checkLines)
    {
        newCheck(vendor);
        for (const Line& line : checkLines)
            EXPECT_TRUE(addLine(line));
        SaveCheck();
        return checkId();
    }
    qint64 checkId() { return F(checks(), "CHECK_ID").asLargeInt(); }
    static Field& F(ClientDataSet& set, const char* name) { return set.fieldByName(QString::fromLatin1(name)); }

    QList<Money> paid(qint64 invoice)
    {
        return {sum(QStringLiteral("SELECT PAYMENT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice)),
                sum(QStringLiteral("SELECT DISCOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice))};
    }
    qint64 voucherOf(qint64 check)
    {
        return book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 26 AND SOURCE_KEY = %1").arg(check))
            .toLongLong();
    }
    // The voucher's amounts by account (each account's sum).
    QHash<qint64, Money> voucherLines(qint64 voucher)
    {
        QHash<qint64, Money> amounts;
        DbQuery items(book.conn(), QStringLiteral("SELECT ACCOUNT_ID, SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :V"
                                                  " GROUP BY ACCOUNT_ID"));
        items.setParam(QStringLiteral("V"), voucher);
        for (items.open(); !items.eof(); items.next())
            amounts.insert(items.value(0).toLongLong(), moneyOf(items.value(1)));
        return amounts;
    }
    Money balance(int vendor)
    {
        return sum(QStringLiteral("SELECT PERIOD1_BALANCE FROM VEND_ACC_TOTALS WHERE VENDOR_ID = %1").arg(vendor));
    }
    Money counter(int bank) { return sum(QStringLiteral("SELECT LAST_CHECK_DIGIT FROM BANKS WHERE BANK_ID = %1").arg(bank)); }
    QString numberOf(qint64 check)
    {
        return book.value(QStringLiteral("SELECT CHECK_NO FROM CHECKS WHERE CHECK_ID = %1").arg(check)).toString();
    }
    // Nothing of a posting of the check: voucher, history, link, mark.
    void expectNotPosted(qint64 check, Money balanceBefore, int vendor = 1)
    {
        EXPECT_EQ(voucherOf(check), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 26")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 26")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CHECKS WHERE CHECK_ID = %1").arg(check)), 0);
        EXPECT_EQ(balance(vendor), balanceBefore);
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    QDate january;
    QHash<int, qint64> accounts;
    QHash<int, qint64> discounts;
    qint64 gainLoss = 0;
    qint64 bankEur = 0;
};
}

// The line rules on a posted invoice of 100, nothing paid: what is
// accepted, refused (the line stays in edit) or cut back as the user
// leaves the column, and what an accepted line's save and the check's
// deletion do to the invoice.
TEST_F(Checks, LineRulesAndWhatTheSaveAppliesToTheInvoice)
{
    postedInvoice(601, 1, {{Inventory, "100"}});
    const struct {
        const char* payment;
        const char* discount;
        const char* told;
        bool accepted;
        const char* keptPayment;
        const char* keptDiscount;
    } cases[] = {
        {"60", "0", nullptr, true, "60", "0"},
        {"60", "10", "Discount amounts should be entered when closing the invoice", false, "60", "10"},
        {"95", "5", nullptr, true, "95", "5"},
        {"120", "0", "Amount was not accepted. It was changed.", true, "100", "0"},
        {"100.0001", "0", "Amount was not accepted. It was changed.", true, "100", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.payment, c.discount).toStdString());
        newCheck(1);
        QList<DialogStep> steps;
        if (c.told)
            steps.append({DialogKind::Message, QString::fromLatin1(c.told)});
        {
            ScopedDialogScript told(steps);
            EXPECT_EQ(addLine({601, c.payment, c.discount}), c.accepted);
            told->verifyFinished();
        }
        EXPECT_EQ(F(lines(), "PAYMENT_AMOUNT").asMoney(), money(c.keptPayment));
        EXPECT_EQ(F(lines(), "CASH_DISCOUNT").asMoney(), money(c.keptDiscount));
        if (!c.accepted) {
            EXPECT_EQ(lines().state(), DataSetState::Insert);
            lines().cancel();
            checks().cancel();
            continue;
        }
        SaveCheck();
        EXPECT_EQ(paid(601), (QList<Money>{money(c.keptPayment), money(c.keptDiscount)}));
        EXPECT_EQ(sum(QStringLiteral("SELECT NET_PAY_AMOUNT + DISCOUNT_AMOUNT FROM CHECKS WHERE CHECK_ID = %1").arg(checkId())),
                  money(c.keptPayment) + money(c.keptDiscount));
        DeleteCheck();
        EXPECT_EQ(paid(601), (QList<Money>{Money(), Money()}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHECKS")), 0);
    }
}

// A saved line changed: its discount removed (the line no longer closes
// the invoice) or its payment moved to another invoice; the invoices
// follow each save, the discount included.
TEST_F(Checks, AChangedLineTakesBackWhatItApplied)
{
    postedInvoice(601, 1, {{Inventory, "100"}});
    postedInvoice(602, 1, {{Inventory, "300"}});
    savedCheck(1, {{601, "95", "5"}});
    lines().first();
    lines().edit();
    F(lines(), "CASH_DISCOUNT").setAsMoney(Money());
    ASSERT_TRUE(CheckLineAccepted());
    lines().post();
    SaveCheck();
    EXPECT_EQ(paid(601), (QList<Money>{money("95"), Money()}));

    lines().edit();
    F(lines(), "INVOICE_ID").setAsLargeInt(602);
    F(lines(), "PAYMENT_AMOUNT").setAsMoney(money("250"));
    ASSERT_TRUE(CheckLineAccepted());
    lines().post();
    SaveCheck();
    EXPECT_EQ(paid(601), (QList<Money>{Money(), Money()}));
    EXPECT_EQ(paid(602), (QList<Money>{money("250"), Money()}));
    EXPECT_EQ(sum(QStringLiteral("SELECT NET_PAY_AMOUNT FROM CHECKS WHERE CHECK_ID = %1").arg(checkId())), money("250"));
}

// The posted checks' vouchers, with the bank credited with the payments
// and each discount on the discount account alongside the invoice's
// inventory account (in EUR at 3.75 converted, the difference on the
// gain/loss account), the vendor's history of kind 26 from the check, his
// balance, the link and the posted mark.
TEST_F(Checks, PostingWritesTheVoucherHistoryBalanceAndLink)
{
    postedInvoice(601, 1, {{Inventory, "100"}});
    postedInvoice(602, 1, {{Supplies, "300"}});
    postedInvoice(603, 1, {{Rent, "200"}});
    postedInvoice(611, 2, {{Inventory, "100"}});
    const struct {
        const char* name;
        int vendor;
        QList<Line> lines;
        QList<std::pair<qint64, const char*>> voucher;
        QList<const char*> history;
    } cases[] = {
        {"95/5 in riyal", 1, {{601, "95", "5"}},
         {{account(Bank), "-95"}, {discounts.value(InventoryDivision), "-5"}, {account(Payable), "100"}}, {"95", "5"}},
        {"two undiscounted lines", 1, {{602, "300", "0"}, {603, "200", "0"}},
         {{account(Bank), "-500"}, {account(Payable), "500"}}, {"300", "200"}},
        {"90/10 in euro at 3.75", 2, {{611, "90", "10"}},
         {{bankEur, "-90"}, {discounts.value(InventoryDivision), "-37.5"}, {gainLoss, "27.5"},
          {account(PayableEur), "100"}},
         {"90", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 check = savedCheck(c.vendor, c.lines);
        const Money balanceBefore = balance(c.vendor);
        ASSERT_EQ(PostVendorCheck(check), TInvoicePostOutcome::Posted);
        const qint64 voucher = voucherOf(check);
        ASSERT_GT(voucher, 0);
        EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS"
                                            " WHERE VOUCHER_ID = %1")
                                 .arg(voucher))
                      .toString(),
                  QStringLiteral("2/206/26"));
        QHash<qint64, Money> expected;
        for (const auto& [on, amount] : c.voucher)
            expected.insert(on, money(amount));
        EXPECT_EQ(voucherLines(voucher), expected);
        QList<Money> history;
        DbQuery lines(book.conn(), QStringLiteral("SELECT AMOUNT FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 26 AND SOURCE_ID = :C"
                                                  " AND JOR_VOUCH_ID = :V AND VENDOR_ID = :VEND ORDER BY AMOUNT DESC"));
        lines.setParam(QStringLiteral("C"), check);
        lines.setParam(QStringLiteral("V"), voucher);
        lines.setParam(QStringLiteral("VEND"), c.vendor);
        for (lines.open(); !lines.eof(); lines.next())
            history.append(moneyOf(lines.value(0)));
        QList<Money> expectedHistory;
        Money total;
        for (const char* amount : c.history) {
            expectedHistory.append(money(amount));
            total += money(amount);
        }
        EXPECT_EQ(history, expectedHistory);
        EXPECT_EQ(balance(c.vendor) - balanceBefore, total);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME R JOIN CHECKS C"
                                       " ON C.RELEATED_REC_REF = R.ENTRY_ID AND C.CHECK_ID = R.MY_REC_ID"
                                       " WHERE R.I_AM_TBL = 26 AND R.RELEATED_TBL = 25 AND R.RELEATED_REC = %1")
                            .arg(voucher)),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CHECKS WHERE CHECK_ID = %1").arg(check)), 1);
        EXPECT_EQ(F(checks(), "POSTED").asInteger(), 1);
    }
    // Posting again is refused.
    ScopedDialogScript again({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(PostVendorCheck(checkId()), TInvoicePostOutcome::Refused);
    again->verifyFinished();
}

// An invoice without an inventory account, items 600 and 400, 500 paid by
// an earlier check: the closing line 480/20 credits the bank with 480 and
// spreads the discount over the items' accounts, 12 and 8.
TEST_F(Checks, ADiscountWithoutInventoryAccountIsSpreadOverTheItems)
{
    postedInvoice(621, 1, {{Supplies, "600"}, {Rent, "400"}});
    ASSERT_EQ(PostVendorCheck(savedCheck(1, {{621, "500", "0"}})), TInvoicePostOutcome::Posted);
    const qint64 check = savedCheck(1, {{621, "480", "20"}});
    EXPECT_EQ(paid(621), (QList<Money>{money("980"), money("20")}));
    ASSERT_EQ(PostVendorCheck(check), TInvoicePostOutcome::Posted);
    const QHash<qint64, Money> expected{{account(Bank), money("-480")},
                                        {discounts.value(SuppliesDivision), money("-12")},
                                        {discounts.value(RentDivision), money("-8")},
                                        {account(Payable), money("500")}};
    EXPECT_EQ(voucherLines(voucherOf(check)), expected);
    EXPECT_EQ(balance(1), Money());
}

// Cheque numbers: a check saved with the bank's proposal takes the bank's
// next number, also when another check took the proposed one meanwhile;
// a later save moves neither; a typed number is kept and leaves the
// counter alone; a number the bank used already is refused.
TEST_F(Checks, TheBankGivesEachNumberOnce)
{
    postedInvoice(601, 1, {{Inventory, "1000"}});
    newCheck(1);
    EXPECT_EQ(F(checks(), "BANK_ID").asInteger(), 1);
    EXPECT_EQ(F(checks(), "CHECK_NO").asString(), QStringLiteral("CH-101/A"));
    EXPECT_EQ(F(checks(), "TERMS").asString(), QStringLiteral("2.00% 10, NET: 30 DELAY: 5"));
    addLine({601, "10", "0"});
    SaveCheck();
    const qint64 first = checkId();
    EXPECT_EQ(numberOf(first), QStringLiteral("CH-101/A"));
    EXPECT_EQ(counter(1), money("101"));

    // The workstation still proposes 101: the save gives 102.
    const qint64 second = savedCheck(1, {{601, "20", "0"}});
    EXPECT_EQ(numberOf(second), QStringLiteral("CH-102/A"));
    EXPECT_EQ(F(checks(), "CHECK_NO").asString(), QStringLiteral("CH-102/A"));
    EXPECT_EQ(counter(1), money("102"));

    lines().first();
    lines().edit();
    F(lines(), "PAYMENT_AMOUNT").setAsMoney(money("25"));
    lines().post();
    SaveCheck();
    EXPECT_EQ(numberOf(second), QStringLiteral("CH-102/A"));
    EXPECT_EQ(counter(1), money("102"));

    newCheck(1);
    F(checks(), "CHECK_NO").setAsString(QStringLiteral("X-77"));
    addLine({601, "30", "0"});
    SaveCheck();
    EXPECT_EQ(numberOf(checkId()), QStringLiteral("X-77"));
    EXPECT_EQ(counter(1), money("102"));

    newCheck(1);
    F(checks(), "CHECK_NO").setAsString(QStringLiteral("X-77"));
    addLine({601, "40", "0"});
    EXPECT_THROW(SaveCheck(), AppError);
    EXPECT_EQ(counter(1), money("102"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHECKS")), 3);
    EXPECT_EQ(paid(601).value(0), money("65"));
    lines().cancelUpdates();
    checks().cancelUpdates();
}

// A posted check is read-only for a manager and an employee of level 3
// alike: the frame shows it read-only, a save and a delete are refused, and
// the book refuses a change of its lines or its amounts from any
// connection; its print mark still changes.
TEST_F(Checks, APostedCheckIsReadOnlyForEveryone)
{
    postedInvoice(601, 1, {{Inventory, "100"}});
    const qint64 check = savedCheck(1, {{601, "95", "5"}});
    ASSERT_EQ(PostVendorCheck(check), TInvoicePostOutcome::Posted);
    exec("UPDATE EMPLOYEES SET SECURITY_LEVEL = 3 WHERE EMPLOYEE_ID = 2");
    // In the frame, for the manager (level 4) and the clerk (level 3):
    // read-only, nothing to post or delete, no Owing column, its one posted
    // mark the label.
    for (int employee : {1, 2}) {
        SCOPED_TRACE(employee);
        book.logIn(employee);
        checks().refresh();
        ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), check));
        TfrCheckDetail frame(nullptr);
        EXPECT_FALSE(frame.EditingIsAllowed);
        EXPECT_TRUE(checks().readOnly());
        EXPECT_TRUE(lines().readOnly());
        EXPECT_FALSE(frame.btnPost->isEnabled());
        EXPECT_FALSE(frame.btnDelete->isEnabled());
        EXPECT_FALSE(frame.itemsGrid->columns().find(QStringLiteral("Owing"))->visible());
        EXPECT_TRUE(frame.lblStatus->isVisibleTo(&frame));
        EXPECT_FALSE(frame.imgStatus->isVisibleTo(&frame));
        EXPECT_TRUE(frame.OkToClose());
    }
    // Past the frame (a screen that let the lines be edited): the save and
    // the delete refuse it too.
    checks().setReadOnly(false);
    lines().setReadOnly(false);
    EXPECT_FALSE(CheckEditingAllowed());
    lines().first();
    lines().edit();
    F(lines(), "PAYMENT_AMOUNT").setAsMoney(money("50"));
    lines().post();
    try {
        SaveCheck();
        ADD_FAILURE() << "the save went through";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Already posted"));
    }
    lines().cancelUpdates();
    EXPECT_THROW(DeleteCheck(), AppError);
    checks().cancelUpdates();
    lines().cancelUpdates();
    for (const char* change : {"UPDATE CHECK_ITEMS SET PAYMENT_AMOUNT = 50", "DELETE FROM CHECK_ITEMS",
                               "UPDATE CHECKS SET NET_PAY_AMOUNT = 50", "DELETE FROM CHECKS"})
        EXPECT_THROW(exec(change), AppError) << change;
    exec("UPDATE CHECKS SET PRINTED = 1");
    EXPECT_EQ(paid(601), (QList<Money>{money("95"), money("5")}));
}

// A posted check is reopened read-only in the modal host from the vendor's
// history (its line's source, kind 26 keyed by CHECK_ID) and from the
// related-records viewer of a record linked to it.
TEST_F(Checks, TheHistoryAndTheRelatedRecordsReopenAPostedCheckReadOnly)
{
    postedInvoice(611, 1, {{Inventory, "100"}});
    postedInvoice(612, 1, {{Inventory, "40"}});
    const qint64 check = savedCheck(1, {{611, "95", "5"}});
    ASSERT_EQ(PostVendorCheck(check), TInvoicePostOutcome::Posted);
    // Another check is current when either window opens the posted one.
    const qint64 other = savedCheck(1, {{612, "40", "0"}});
    FrameRegistry::Register<TfrCheckDetail>();
    fmHost = new TfmHost;
    const auto done = qScopeGuard([] {
        delete fmHost;
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrCheckDetail"));
    });
    // What the host showed: the check's key, whether its panel or the
    // check could be changed.
    struct Shown {
        qint64 check = 0;
        bool editable = true;
    };
    const auto shownBy = [this, other](const std::function<void()>& open) {
        Shown shown;
        whenModal<TfmHost>([this, &shown](TfmHost& host) {
            auto* frame = qobject_cast<TfrCheckDetail*>(host.Frame());
            if (frame) {
                shown.check = checkId();
                shown.editable = host.pnlMain->isEnabled() || frame->EditingIsAllowed || !checks().readOnly();
            }
            sendFrameMessage(&host, HANDLE_FRAME_COMMAND, 1);
        });
        EXPECT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), other));
        open();
        return shown;
    };

    ASSERT_TRUE(sales().cdsVendors->locate(QStringLiteral("VENDOR_ID"), 1));
    TfmTransHistory history;
    history.OpenForVendor();
    ClientDataSet& lines = *history.History();
    ASSERT_TRUE(lines.locate(QStringLiteral("SOURCE_TYPE;SOURCE_ID"), QVariantList{26, check}));
    Shown fromHistory = shownBy([&history] { history.Button2Click(); });
    EXPECT_EQ(fromHistory.check, check);
    EXPECT_FALSE(fromHistory.editable);
    history.Close();

    // A record that links to the check (kind 26), as the ledger links one.
    const qint64 voucher = voucherOf(check);
    const qint64 entry = book.dm().InsertRecordRelatedRecords(0, RecordKind::VendorCheck, check, voucher, RecordKind::Voucher);
    TfmShowRefrencedInfo viewer;
    viewer.ShowRecords(entry, RecordKind::Voucher, voucher);
    ClientDataSet& links = *book.dm().cdsRelEntryRecords;
    ASSERT_TRUE(links.locate(QStringLiteral("RELEATED_TBL;RELEATED_REC"), QVariantList{26, check}));
    Shown fromViewer = shownBy([&viewer] { viewer.DBGridDblClick(); });
    EXPECT_EQ(fromViewer.check, check);
    EXPECT_FALSE(fromViewer.editable);
}

// All or nothing: a posting failing at its last call leaves no voucher,
// history, balance, link or mark (the invoice keeps what the save
// applied); a save failing at its last line leaves the invoices and the
// bank's counter as before.
TEST_F(Checks, FailuresLeaveNothingBehind)
{
    postedInvoice(631, 1, {{Inventory, "77"}});
    postedInvoice(632, 1, {{Inventory, "100"}});
    postedInvoice(633, 1, {{Inventory, "100"}});
    const qint64 check = savedCheck(1, {{631, "77", "0"}});
    const Money before = balance(1);
    EXPECT_THROW(PostVendorCheck(check), AppError);
    expectNotPosted(check, before);
    EXPECT_EQ(paid(631), (QList<Money>{money("77"), Money()}));

    newCheck(1);
    addLine({632, "50", "0"});
    addLine({633, "33.33", "0"});
    EXPECT_THROW(SaveCheck(), AppError);
    EXPECT_EQ(paid(632), (QList<Money>{Money(), Money()}));
    EXPECT_EQ(counter(1), money("101"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHECKS")), 1);
    lines().cancelUpdates();
    checks().cancelUpdates();
}

// A bank without its ledger account: the posting is refused with the
// reason and writes nothing.
TEST_F(Checks, ABankWithoutLedgerAccountIsRefused)
{
    postedInvoice(601, 1, {{Inventory, "100"}});
    newCheck(1);
    F(checks(), "BANK_ID").setAsInteger(3);
    CheckBankChosen();
    EXPECT_EQ(F(checks(), "CHECK_NO").asString(), QStringLiteral("1"));
    addLine({601, "100", "0"});
    SaveCheck();
    const Money before = balance(1);
    ScopedDialogScript told({{DialogKind::Message, QStringLiteral("You must enter the currency and the General Ledger Bank Account")}});
    EXPECT_EQ(PostVendorCheck(checkId()), TInvoicePostOutcome::Refused);
    told->verifyFinished();
    expectNotPosted(checkId(), before);
}

// The road of a check in its frame, English then Arabic: a new check, the
// vendor chosen (his bank and its next number proposed), a new line in the
// grid, a double click in its Invoice column opens the picker, Enter takes
// the invoice with what it owes, Update saves the check with its number
// and pays the invoice, Post writes the voucher.
// The bank box of a check entered keeps every bank, the bank a card
// service pays into (bank 3) too: a cheque may go out of it.
TEST_F(Checks, EnteringTheBankBoxKeepsTheBanksOfCards)
{
    exec("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, BANK_ID, FEE_RATE) VALUES (7, 'Visa', 0, 3, 2.5)");
    book.report().UpdateBankLookup();
    ScopedDialogScript silent;
    checks().insert();
    TfrCheckDetail frame(nullptr);
    frame.dbluVendor->setFocus();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QComboBox& bank = *frame.dblubank;
    const int all = bank.count();
    ASSERT_EQ(all, 3);
    bank.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(bank.hasFocus());
    EXPECT_EQ(bank.count(), all);
    EXPECT_GE(bank.findText(QStringLiteral("Unbooked"), Qt::MatchContains), 0);
    frame.dbluVendor->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(bank.count(), all);
    checks().cancel();
}

// "Outstanding" of a check lists the branch's vendor invoices that still
// owe, each with its vendor and what it owes, in a list window; an invoice
// paid in full is left out and nothing is asked.
TEST_F(Checks, OutstandingListsTheVendorInvoicesThatStillOweInAWindow)
{
    postedInvoice(661, 1, {{Inventory, "100"}});
    postedInvoice(662, 1, {{Inventory, "40"}});
    exec("UPDATE VENDOR_INVOICES SET PAYMENT = AMOUNT WHERE INVOICE_ID = 662");
    checks().insert();
    TfrCheckDetail frame(nullptr);
    ScopedDialogScript nothingAsked;
    QStringList shown;
    whenModal<QDialog>([&](QDialog& list) {
        ClientDataSet& rows = *list.findChild<DBGrid*>(QStringLiteral("DBGrid1"))->dataSource()->dataSet();
        for (rows.first(); !rows.eof(); rows.next())
            shown << rows.fieldByName(QStringLiteral("INVOICE_ID")).asString() + u' '
                         + rows.fieldByName(QStringLiteral("OWED")).asMoney().toString(2);
        list.accept();
    });
    frame.BitBtn3->click();
    nothingAsked->verifyFinished();
    EXPECT_EQ(shown, QStringList{QStringLiteral("661 100.00")});
    checks().cancel();
}

TEST_F(Checks, ACheckIsEnteredSavedAndPostedInItsFrameInBothLanguages)
{
    const struct {
        bool arabic;
        qint64 invoice;
        const char* owingTitle;
        const char* number;
        const char* note;
    } languages[] = {{false, 651, "Owing", "CH-101/A", "(only posted"}, {true, 652, "المستحق", "CH-102/A", "(لن تظهر"}};
    postedInvoice(651, 1, {{Inventory, "100"}});
    postedInvoice(652, 1, {{Inventory, "250"}});
    // A bank shown with a long name and account number.
    exec("UPDATE BANKS SET NAME = 'National Commercial Bank, King Fahd Road branch', ACCOUNT_NO = '10000000001'"
         " WHERE BANK_ID = 1");
    book.report().UpdateBankLookup();
    for (const auto& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        const ArabicInterface arabic(book, language.arabic);
        // The note on paying posted invoices only, once, in the user's
        // language; nothing else is asked.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), false);
        ScopedDialogScript silent({{DialogKind::Warning, QString::fromUtf8(language.note)}});
        checks().insert();
        TfrCheckDetail frame(nullptr);
        frame.resize(900, 600);
        frame.show();
        EXPECT_EQ(frame.layoutDirection(), language.arabic ? Qt::RightToLeft : Qt::LeftToRight);
        GridColumns& columns = frame.itemsGrid->columns();
        EXPECT_EQ(columns.find(QStringLiteral("Owing"))->title(), QString::fromUtf8(language.owingTitle));
        const int invoiceColumn = columns.indexOf(columns.find(QStringLiteral("INVOICE_ID")));
        F(checks(), "VENDOR_ID").setAsInteger(1);
        frame.dbluVendorClick();
        EXPECT_EQ(F(checks(), "BANK_ID").asInteger(), 1);
        EXPECT_EQ(F(checks(), "CHECK_NO").asString(), QStringLiteral("CH-101/A"));
        // The bank and the vendor shown whole.
        QApplication::processEvents();
        for (QComboBox* box : {static_cast<QComboBox*>(frame.dblubank), static_cast<QComboBox*>(frame.dbluVendor)})
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->currentText())) << box->objectName().toStdString();
        F(checks(), "PERIOD").setAsDate(january);
        F(checks(), "FISCAL_YEAR").setAsInteger(book.yearStart());

        frame.itemsGrid->setFocus();
        QTest::keyClick(frame.itemsGrid, Qt::Key_Insert);
        ASSERT_EQ(lines().state(), DataSetState::Insert);
        QApplication::processEvents();
        whenModal<TfmPosSelect>([&language](TfmPosSelect& shown) {
            ASSERT_TRUE(shown.DataSource1->dataSet()->locate(QStringLiteral("INVOICE_ID"), language.invoice));
            QTest::keyClick(shown.DBGrid1, Qt::Key_Return);
        });
        const QRect cell = frame.itemsGrid->visualRect(frame.itemsGrid->model()->index(0, invoiceColumn));
        QTest::mouseDClick(frame.itemsGrid->viewport(), Qt::LeftButton, {}, cell.center());
        const Money owed = money(language.invoice == 651 ? "100" : "250");
        EXPECT_EQ(F(lines(), "INVOICE_ID").asLargeInt(), language.invoice);
        EXPECT_EQ(F(lines(), "PAYMENT_AMOUNT").asMoney(), owed);

        ASSERT_TRUE(frame.btnUpdate->isEnabled());
        QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
        const qint64 check = checkId();
        EXPECT_EQ(paid(language.invoice), (QList<Money>{owed, Money()}));
        EXPECT_EQ(numberOf(check), QString::fromLatin1(language.number));
        EXPECT_EQ(checks().changeCount(), 0);
        // Entered by the logged-in employee, who is shown as such.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHECKS WHERE CHECK_ID = %1 AND ORIGINATOR = 1 AND EMPLOYEE_ID = 1")
                            .arg(check)),
                  1);

        ASSERT_TRUE(checks().locate(QStringLiteral("CHECK_ID"), check));
        TfrCheckDetail again(nullptr);
        again.show();
        EXPECT_FALSE(again.DBText2->text().isEmpty());
        EXPECT_EQ(again.DBText2->text(), again.DBText1->text());
        ASSERT_TRUE(again.btnPost->isEnabled());
        QTest::mouseClick(again.btnPost, Qt::LeftButton);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CHECKS WHERE CHECK_ID = %1").arg(check)), 1);
        EXPECT_EQ(voucherLines(voucherOf(check)).value(account(Payable)), owed);
        silent->verifyFinished();
    }
}
