// Purchase returns without a window: the debit memo's save (the returned
// stock leaves the order's store), what is left to return, and its posting
// on the ledger's own services: the cost layers, and the money side by how
// far the order has come (the order reduced, the unposted vendor invoice
// adjusted, or a balanced payables voucher with the vendor's history and
// balance); failures that leave nothing behind.

#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/DebitMemoPosting.h"
#include "purchasing/DebitMemoSave.h"
#include "purchasing/ui/PurReturnDetailFrame.h"
#include "inventory/ui/PartSearchForm.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"
#include "platform/ui/DbControls.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "platform/db/DbError.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <QScopeGuard>
#include <QHash>
#include <gtest/gtest.h>

namespace {
enum Category { Cash = 1010, Inventory = 1300, Payable = 2100, InputTax = 2310, GainLoss = 4800 };

struct Line {
    qint64 part;
    const char* quantity;
};

class DebitMemos : public ::testing::Test {
protected:
    explicit DebitMemos(TestDatabase::Where where = TestDatabase::Where::Embedded) : book(where) {}
    void SetUp() override
    {
        january = QDate(QDate::currentDate().year(), 1, 31);
        for (const auto& [id, name, cls] : {std::tuple(Cash, "Cash", 1), std::tuple(Inventory, "Inventory", 1),
                                            std::tuple(Payable, "Payable", 2), std::tuple(InputTax, "Input VAT", 1),
                                            std::tuple(GainLoss, "Gain/loss", 4)}) {
            book.addCategory(id, QString::fromLatin1(name), cls);
            accounts.insert(id, book.addAccount(id, 1));
        }
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 1");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("UPDATE COMPANY SET CURRENCY_ID = 1, COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300");
        exec("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_RECEIVABLE_CATAG_ID) VALUES (1, 'VAT', 10, 'V', 1, 2310)");
        exec("UPDATE BRANCHES SET TAX1_ID = 1 WHERE BRANCH_ID = 1");
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addPart(10, QStringLiteral("Bolt"));
        book.addPart(11, QStringLiteral("Paint"), QStringLiteral("V"));
        book.addPart(13, QStringLiteral("Fitting service"), {}, 3);
        exec("UPDATE PARTS SET SOLD = 1");
        book.createSales();
        for (ClientDataSet* set : {book.mis().cdsCompany, book.mis().cdsBranches, book.dm().cdsCurrency, book.dm().cdsXchngRates})
            set->refresh();
        for (ClientDataSet* set : {book.dm().cdsInvParts, book.dm().cdsStores, book.mis().cdsEmployees})
            set->active() ? set->refresh() : set->open();
        PostingLedgerServices() = LedgerPostingServices();
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    Money money(const QString& sql)
    {
        const QVariant v = book.value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    static void open(ClientDataSet* set) { set->active() ? set->refresh() : set->open(); }

    // A completed order of store 1 (vendor 1, entered by Sara): one line per
    // part, each of 10 ordered and received at 8.0000; the stock on hand
    // and a first-in-first-out layer at the line's cost.
    void addOrder(qint64 id, const QList<qint64>& parts, int invoiced = 0)
    {
        exec("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, BRANCH_ID, STORE_ID, CURRENCY_ID, STATUS, INVOICED, EMPLOYEE_ID,"
             " TITLE, ITEMS_TOTAL, RELEATED_REC_REF) VALUES (:ID, 1, 1, 1, 1, 3, :INV, 1, 'Order', :TOTAL, 0)",
             {{QStringLiteral("ID"), id},
              {QStringLiteral("INV"), invoiced},
              {QStringLiteral("TOTAL"), QVariant::fromValue(::money("80").multipliedBy(qint64(parts.size())))}});
        int itemNo = 0;
        for (qint64 part : parts) {
            exec("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                 " VALUES (:ID, :NO, :P, 10, 8, 10)",
                 {{QStringLiteral("ID"), id}, {QStringLiteral("NO"), ++itemNo}, {QStringLiteral("P"), part}});
            exec("UPDATE OR INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (:P, 1, 10) MATCHING (PART_ID, STORE_ID)",
                 {{QStringLiteral("P"), part}});
            if (book.dm().GetPartGroup(part) < 3)
                book.dm().AddPartToCostLayers(::money("8"), ::money("10"), part, account(Inventory));
        }
    }
    // The order's vendor invoice: its goods (80 a part) on the inventory
    // account and the VAT of part 11 on its own line.
    void addInvoice(qint64 id, qint64 order, int posted, int cash = 0, const QList<qint64>& parts = {10})
    {
        Money goods, tax;
        for (qint64 part : parts) {
            goods += ::money("80");
            if (part == 11)
                tax += ::money("8");
        }
        exec("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, ORDER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, CURRENCY_ID, POSTED,"
             " CASH, PAYMENT_METHOD, PAY_ACC_ID, AMOUNT, TOTAL_TAX, XCHNG_RATE, RELEATED_REC_REF)"
             " VALUES (:ID, 1, :O, :P, :Y, 1, 1, :POSTED, :CASH, :METHOD, :PAY, :A, :T, 1, 0)",
             {{QStringLiteral("ID"), id},
              {QStringLiteral("O"), order},
              {QStringLiteral("P"), january},
              {QStringLiteral("Y"), book.yearStart()},
              {QStringLiteral("POSTED"), posted},
              {QStringLiteral("CASH"), cash},
              {QStringLiteral("METHOD"), cash ? 1 : 0},
              {QStringLiteral("PAY"), cash ? account(Cash) : 0},
              {QStringLiteral("A"), QVariant::fromValue(goods)},
              {QStringLiteral("T"), QVariant::fromValue(tax)}});
        exec("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, 1, :A, :G)",
             {{QStringLiteral("ID"), id}, {QStringLiteral("A"), account(Inventory)}, {QStringLiteral("G"), QVariant::fromValue(goods)}});
        if (!tax.isZero())
            exec("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, 2, :A, :T)",
                 {{QStringLiteral("ID"), id}, {QStringLiteral("A"), account(InputTax)}, {QStringLiteral("T"), QVariant::fromValue(tax)}});
        exec("UPDATE PURCHASE_ORDERS SET INVOICED = 1, INVOICE_ID = :ID WHERE ORDER_ID = :O",
             {{QStringLiteral("ID"), id}, {QStringLiteral("O"), order}});
    }

    ClientDataSet& header() { return *book.sales().cdsDebitMemos; }
    ClientDataSet& items() { return *book.sales().cdsDebitMemoItems; }
    // A new memo of branch 1 in January for the order, filled from it as
    // the frame fills it; then the proposed quantities replaced by lines'
    // (parts not named are removed).
    qint64 newMemo(qint64 order, const QList<Line>& lines)
    {
        open(&header());
        if (!items().active())
            items().open();
        header().append();
        header().fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        header().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
        header().fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(1);
        header().fieldByName(QStringLiteral("ORIGINATOR")).setAsInteger(1);
        items().refresh();
        EXPECT_TRUE(FillDebitMemoFromOrder(header(), items(), order));
        for (items().first(); !items().eof();) {
            const qint64 part = items().fieldByName(QStringLiteral("PART_ID")).asLargeInt();
            const auto line = std::find_if(lines.begin(), lines.end(), [part](const Line& l) { return l.part == part; });
            if (line == lines.end()) {
                items().deleteRecord();
                continue;
            }
            items().edit();
            items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money(line->quantity));
            items().post();
            items().next();
        }
        return header().fieldByName(QStringLiteral("MEMO_ID")).asLargeInt();
    }
    bool save()
    {
        TDebitMemoSave memoSave(header(), items());
        return memoSave.Save();
    }
    qint64 saveNew(qint64 order, const QList<Line>& lines)
    {
        const qint64 memo = newMemo(order, lines);
        EXPECT_TRUE(save());
        return memo;
    }
    TInvoicePostOutcome post(qint64 memo)
    {
        open(&header());
        EXPECT_TRUE(header().locate(QStringLiteral("MEMO_ID"), memo));
        items().refresh();
        return PostDebitMemo();
    }

    Money onHand(qint64 part)
    {
        return money(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 1 AND PART_ID = %1").arg(part));
    }
    Money layers(qint64 part)
    {
        return money(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS WHERE PART_ID = %1").arg(part));
    }
    qint64 voucherOf(qint64 memo)
    {
        return book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 28 AND SOURCE_KEY = %1").arg(memo))
            .toLongLong();
    }
    QHash<int, Money> voucherLines(qint64 voucher)
    {
        QHash<int, Money> byCategory;
        for (auto it = accounts.begin(); it != accounts.end(); ++it) {
            const Money amount = money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1"
                                                      " AND ACCOUNT_ID = %2")
                                           .arg(voucher)
                                           .arg(it.value()));
            if (!amount.isZero())
                byCategory.insert(it.key(), amount);
        }
        return byCategory;
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    QDate january;
    QHash<int, qint64> accounts;
};

// The same book on the test server (embedded when none is configured; the
// tests skip then).
class DebitMemosByClerk : public DebitMemos {
protected:
    DebitMemosByClerk()
        : DebitMemos(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded)
    {
    }
};
}

// The three ways a return is settled: 2 of 10 of part 10 (8.0000) and, on
// invoiced orders, 2 of part 11 with its 10% VAT (16.0000 + 1.6000).
TEST_F(DebitMemos, ThreePathsSettleTheReturn)
{
    // Order not invoiced: the order is reduced, no voucher.
    {
        addOrder(100, {10});
        const qint64 memo = saveNew(100, {{10, "2"}});
        EXPECT_EQ(onHand(10), ::money("8"));
        ASSERT_EQ(post(memo), TInvoicePostOutcome::Posted);
        EXPECT_EQ(money(QStringLiteral("SELECT QUANTITY FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 100")), ::money("8"));
        EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 100")), ::money("8"));
        EXPECT_EQ(money(QStringLiteral("SELECT ITEMS_TOTAL FROM PURCHASE_ORDERS WHERE ORDER_ID = 100")), ::money("64"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT DBT_MEMO_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 100")).toLongLong(), memo);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(memo)), 1);
        EXPECT_EQ(layers(10), ::money("8"));
        // What the order received is what is left to return: the posted
        // memo is not counted twice.
        EXPECT_EQ(DebitMemoLeftToReturn(100, 10, 0), ::money("8"));
    }
    // Order invoiced, invoice not posted: negative lines, AMOUNT and
    // TOTAL_TAX lowered, the invoice names the memo.
    {
        addOrder(200, {10, 11});
        addInvoice(201, 200, 0, 0, {10, 11});
        const qint64 memo = saveNew(200, {{10, "2"}, {11, "2"}});
        dialogs->expect({DialogKind::Message, QStringLiteral("Invoice no: 201 has been modified to adjust its amounts....")});
        ASSERT_EQ(post(memo), TInvoicePostOutcome::Posted);
        EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = 201")), ::money("128"));
        EXPECT_EQ(money(QStringLiteral("SELECT TOTAL_TAX FROM VENDOR_INVOICES WHERE INVOICE_ID = 201")), ::money("6.4"));
        EXPECT_EQ(money(QStringLiteral("SELECT COALESCE(PUR_RET_AMOUNT, 0) FROM VENDOR_INVOICES WHERE INVOICE_ID = 201")), Money());
        EXPECT_EQ(book.value(QStringLiteral("SELECT DEBIT_MEMO_ID FROM VENDOR_INVOICES WHERE INVOICE_ID = 201")).toLongLong(), memo);
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = 201 AND AMOUNT < 0"
                                       " AND ACCOUNT_ID = %1").arg(account(Inventory))),
                  ::money("-32"));
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = 201 AND AMOUNT < 0"
                                       " AND ACCOUNT_ID = %1").arg(account(InputTax))),
                  ::money("-1.6"));
        // The invoice still adds up: its lines are AMOUNT + TOTAL_TAX.
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = 201")), ::money("134.4"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT DBT_MEMO_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 200")).toLongLong(), memo);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
        EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 200 AND PART_ID = 10")),
                  ::money("10"));
        EXPECT_EQ(layers(11), ::money("8"));
    }
    // Invoice posted, on credit and paid cash: the voucher 2 / 203 / 28
    // credits goods and VAT and debits the payable (or the cash paid).
    const struct {
        const char* name;
        qint64 order;
        int cash;
        Category counter;
        const char* balance;
        int historyLines;
    } posted[] = {{"credit", 300, 0, Payable, "17.6", 1}, {"cash", 400, 1, Cash, "0", 2}};
    for (const auto& c : posted) {
        SCOPED_TRACE(c.name);
        addOrder(c.order, {11});
        addInvoice(c.order + 1, c.order, 1, c.cash, {11});
        const Money balanceBefore = money(QStringLiteral("SELECT PERIOD1_BALANCE FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1"));
        const qint64 memo = saveNew(c.order, {{11, "2"}});
        ASSERT_EQ(post(memo), TInvoicePostOutcome::Posted);
        const qint64 voucher = voucherOf(memo);
        ASSERT_GT(voucher, 0);
        EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS"
                                            " WHERE VOUCHER_ID = %1").arg(voucher)).toString(),
                  QStringLiteral("2/203/28"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toString(),
                  QStringLiteral("AP DEBIT MEMO ( %1); For Material Receipt: %2").arg(memo).arg(c.order));
        const QHash<int, Money> expected{{Inventory, ::money("-16")}, {InputTax, ::money("-1.6")}, {c.counter, ::money("17.6")}};
        EXPECT_EQ(voucherLines(voucher), expected);
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), Money());
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 28 AND SOURCE_ID = %1"
                                       " AND AMOUNT > 0").arg(memo)),
                  ::money("17.6"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_ID = %1").arg(memo)),
                  c.historyLines);
        EXPECT_EQ(money(QStringLiteral("SELECT PERIOD1_BALANCE FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 1")) - balanceBefore,
                  ::money(c.balance));
        EXPECT_EQ(money(QStringLiteral("SELECT PUR_RET_AMOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(c.order + 1)),
                  ::money("17.6"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT DEBIT_MEMO_ID FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(c.order + 1))
                      .toLongLong(),
                  memo);
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(memo)), 1);
    }
    dialogs->verifyFinished();
}

// What is left to return: the order's received quantity less the other
// memos that did not lower it. The memo proposes it, an item above it is
// cut back, and a save or posting above it is refused with nothing moved.
TEST_F(DebitMemos, QuantitiesAboveWhatIsLeftAreRefused)
{
    addOrder(100, {10});
    const qint64 first = saveNew(100, {{10, "4"}});
    EXPECT_EQ(onHand(10), ::money("6"));

    // The saved memo counts: 6 are proposed, 8 typed become 6.
    const qint64 second = newMemo(100, {{10, "6"}});
    items().first();
    EXPECT_EQ(items().fieldByName(QStringLiteral("QUANTITY")).asMoney(), ::money("6"));
    {
        ScopedDialogScript script(
            {{DialogKind::Message, QStringLiteral("The quantity is more than the order quantity, it will be changed")}});
        items().edit();
        items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money("8"));
        EXPECT_TRUE(CapDebitMemoQuantity(items(), 100, second));
        items().post();
        script->verifyFinished();
    }
    EXPECT_EQ(items().fieldByName(QStringLiteral("QUANTITY")).asMoney(), ::money("6"));

    // Saved above what is left: refused, nothing moves, the edits stay.
    items().edit();
    items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money("7"));
    items().post();
    try {
        save();
        ADD_FAILURE() << "the save was not refused";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The returned quantity is more than what is left to return of part no: 10"));
    }
    EXPECT_EQ(onHand(10), ::money("6"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(second)), 0);
    items().cancelUpdates();
    header().cancel();
    header().cancelUpdates();

    // The first memo posted against the order lowers what was received:
    // it is no longer counted apart, 6 are left.
    ASSERT_EQ(post(first), TInvoicePostOutcome::Posted);
    EXPECT_EQ(DebitMemoLeftToReturn(100, 10, 0), ::money("6"));
    // A memo saved before another one grew past it is refused at posting.
    const qint64 third = saveNew(100, {{10, "6"}});
    exec("UPDATE DEBIT_MEMO_ITEMS SET QUANTITY = 7 WHERE DEBIT_MEMO_ID = :M", {{QStringLiteral("M"), third}});
    dialogs->expect({DialogKind::Message, QStringLiteral("The returned quantity is more than what is left to return of part no: 10")});
    EXPECT_EQ(post(third), TInvoicePostOutcome::Refused);
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(POSTED, 0) FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(third)), 0);
    EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 100")), ::money("6"));
    dialogs->verifyFinished();
}

// First in first out: the layers near the memo's cost (within 0.5) give
// the quantity, newest first; when they hold too little the posting fails
// naming the part and writes nothing.
TEST_F(DebitMemos, FifoReturnTakesNearLayersNewestFirstOrFailsNamingThePart)
{
    addOrder(100, {10});
    exec("DELETE FROM INVENTORY_PART_COSTS");
    const struct {
        qint64 entry;
        const char* cost;
        const char* quantity;
    } layerRows[] = {{1, "8", "5"}, {2, "8.3", "3"}, {3, "12", "4"}};
    for (const auto& l : layerRows)
        exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (:E, :A, 10, :C, :Q)",
             {{QStringLiteral("E"), l.entry}, {QStringLiteral("A"), account(Inventory)},
              {QStringLiteral("C"), QVariant::fromValue(::money(l.cost))}, {QStringLiteral("Q"), QVariant::fromValue(::money(l.quantity))}});
    const auto layer = [this](qint64 entry) {
        return money(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE ENTRY_ID = %1").arg(entry));
    };
    // 3 and, on a second line of the part, 2.
    const qint64 memo = saveNew(100, {{10, "3"}});
    exec("INSERT INTO DEBIT_MEMO_ITEMS (DEBIT_MEMO_ID, ITEM_NO, PART_ID, QUANTITY, DISCOUNT, COST) VALUES (:M, 2, 10, 2, 0, 8)",
         {{QStringLiteral("M"), memo}});
    ASSERT_EQ(post(memo), TInvoicePostOutcome::Posted);
    EXPECT_EQ(layer(3), ::money("4")); // far from the cost: untouched
    EXPECT_EQ(layer(2), Money());
    EXPECT_EQ(layer(1), ::money("3"));

    // No layer near the cost of 20.0000.
    exec("UPDATE PURCHASE_ORDER_ITEMS SET COST = 20 WHERE ORDER_ID = 100");
    const qint64 far = saveNew(100, {{10, "1"}});
    exec("UPDATE DEBIT_MEMO_ITEMS SET COST = 20 WHERE DEBIT_MEMO_ID = :M", {{QStringLiteral("M"), far}});
    try {
        post(far);
        ADD_FAILURE() << "the posting did not fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The cost layers near the returned cost hold less than is returned of part no: 10"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(POSTED, 0) FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(far)), 0);
    EXPECT_EQ(layer(1), ::money("3"));
    EXPECT_EQ(layer(3), ::money("4"));
    EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 100")), ::money("5"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DBT_MEMO_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 100")).toLongLong(), memo);
}

// Average cost: what remains is valued at the rest of its value; a row
// emptied keeps its last cost.
TEST_F(DebitMemos, AverageCostOfWhatRemains)
{
    exec("UPDATE COMPANY SET COST_CALC_METHOD = 1");
    book.mis().cdsCompany->refresh();
    const struct {
        const char* returned;
        const char* cost;
        const char* quantity;
        const char* average;
    } cases[] = {{"2", "5", "8", "6.25"}, {"10", "5", "0", "6"}, {"0.5", "6", "9.5", "6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returned);
        exec("DELETE FROM INVENTORY_PART_AVRG_COSTS");
        exec("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY) VALUES (10, :A, 6, 10)",
             {{QStringLiteral("A"), account(Inventory)}});
        RemovePartFromCostLayers(account(Inventory), 10, ::money(c.returned), ::money(c.cost), 1);
        EXPECT_EQ(money(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = 10")), ::money(c.quantity));
        EXPECT_EQ(money(QStringLiteral("SELECT COST FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = 10")), ::money(c.average));
    }
}

// The save: lines of 3 and 2 take 5 out of the order's store; 3 changed to
// 1 gives 2 back; deleting the memo gives the rest back. A service part
// keeps no stock.
TEST_F(DebitMemos, SaveMovesTheReturnedQuantitiesOffHand)
{
    addOrder(100, {10, 11, 13});
    newMemo(100, {{10, "3"}, {11, "2"}, {13, "1"}});
    ASSERT_TRUE(save());
    EXPECT_EQ(onHand(10), ::money("7"));
    EXPECT_EQ(onHand(11), ::money("8"));
    EXPECT_EQ(onHand(13), ::money("10"));
    EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM DEBIT_MEMOS")), ::money("48"));

    ASSERT_TRUE(items().locate(QStringLiteral("PART_ID"), 10));
    items().edit();
    items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money("1"));
    items().post();
    ASSERT_TRUE(save());
    EXPECT_EQ(onHand(10), ::money("9"));
    EXPECT_EQ(onHand(11), ::money("8"));

    DeleteDebitMemo(header(), items());
    EXPECT_EQ(onHand(10), ::money("10"));
    EXPECT_EQ(onHand(11), ::money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEBIT_MEMOS")), 0);
}

// Through the frame: only completed and closed orders are offered; the
// chosen order fills the items with what is left to return; Update takes
// the stock out, Post settles the return and leaves the memo read-only;
// deleting a saved memo gives the stock back.
TEST_F(DebitMemos, AMemoThroughTheFrame)
{
    addOrder(100, {10, 11});
    addOrder(101, {10});
    exec("UPDATE PURCHASE_ORDERS SET STATUS = 2 WHERE ORDER_ID = 101");
    exec("UPDATE VENDORS SET ADDRESS1 = 'King Road 4', CITY = 'Jeddah', PHONE = '555' WHERE VENDOR_ID = 1");
    for (ClientDataSet* set : {book.sales().cdsPurOrders, book.sales().cdsVendors})
        open(set);
    open(&header());
    header().append();
    header().fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
    header().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
    header().fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(1);
    {
        TfrPurReturnDetail frame(nullptr);
        EXPECT_TRUE(book.sales().cdsPurOrders->filtered());
        EXPECT_TRUE(book.sales().cdsPurOrders->locate(QStringLiteral("ORDER_ID"), 100));
        EXPECT_FALSE(book.sales().cdsPurOrders->locate(QStringLiteral("ORDER_ID"), 101));
        header().fieldByName(QStringLiteral("ORDER_ID")).setAsLargeInt(100);
        frame.dblOrderNoClick();
        EXPECT_EQ(items().recordCount(), 2);
        EXPECT_EQ(header().fieldByName(QStringLiteral("AMOUNT")).asMoney(), ::money("160"));
        EXPECT_TRUE(frame.memoVendor->toPlainText().startsWith(QStringLiteral("Gulf Supplies\nKing Road 4\nJeddah")));
        ASSERT_TRUE(items().locate(QStringLiteral("PART_ID"), 11));
        items().edit();
        items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money("2"));
        items().post();
        EXPECT_EQ(header().fieldByName(QStringLiteral("AMOUNT")).asMoney(), ::money("96"));
        ASSERT_TRUE(frame.btnUpdateClick(false));
    }
    EXPECT_EQ(onHand(10), Money());
    EXPECT_EQ(onHand(11), ::money("8"));
    const qint64 memo = header().fieldByName(QStringLiteral("MEMO_ID")).asLargeInt();
    {
        // Deleted and made again: the stock comes back, then goes again.
        TfrPurReturnDetail frame(nullptr);
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
        frame.btnDeleteClick();
        script->verifyFinished();
    }
    EXPECT_EQ(onHand(10), ::money("10"));
    EXPECT_EQ(onHand(11), ::money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(memo)), 0);

    const qint64 again = saveNew(100, {{11, "2"}});
    open(&header());
    ASSERT_TRUE(header().locate(QStringLiteral("MEMO_ID"), again));
    TfrPurReturnDetail frame(nullptr);
    EXPECT_TRUE(frame.EditingIsAllowed);
    frame.btnPostClick();
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(again)), 1);
    ASSERT_TRUE(header().locate(QStringLiteral("MEMO_ID"), again));
    frame.MasterAfterScroll();
    EXPECT_FALSE(frame.EditingIsAllowed);
    EXPECT_FALSE(frame.btnPost->isEnabled());
    EXPECT_TRUE(frame.imgStatus->isVisibleTo(&frame));
    EXPECT_EQ(SalesUi::RecordInfo[0] + SalesUi::RecordInfo[1], QStringLiteral("VENDOR PURCHASE RETURN IS POSTED"));
    dialogs->verifyFinished();
}

// The lines show the part numbers and descriptions the order's vendor sells
// the parts under, whichever vendor the vendor list was on.
TEST_F(DebitMemos, TheLinesShowThePartsOfTheOrdersVendor)
{
    book.addVendor(2, QStringLiteral("Other Supplies"));
    addOrder(100, {10});
    exec("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID) VALUES (10, 1, 'G-10')");
    for (ClientDataSet* set : {book.sales().cdsPurOrders, book.sales().cdsVendors})
        open(set);
    ASSERT_TRUE(book.sales().cdsVendors->locate(QStringLiteral("VENDOR_ID"), 2));
    for (ClientDataSet* set : {book.sales().cdsVendPartsByVend, book.sales().cdsVendPartLu})
        open(set);
    open(&header());
    header().append();
    header().fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
    header().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
    TfrPurReturnDetail frame(nullptr);
    header().fieldByName(QStringLiteral("ORDER_ID")).setAsLargeInt(100);
    frame.dblOrderNoClick();
    ASSERT_EQ(items().recordCount(), 1);
    EXPECT_EQ(items().fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Bolt"));
    EXPECT_EQ(items().fieldByName(QStringLiteral("VendorPart")).asString(), QStringLiteral("G-10"));
    frame.btnCancelClick(false);
}

// An order completed by a receipt posted after the order list was read is
// offered to a new memo.
TEST_F(DebitMemos, AnOrderCompletedSinceTheListWasReadIsOffered)
{
    addOrder(100, {10});
    exec("UPDATE PURCHASE_ORDERS SET STATUS = 2 WHERE ORDER_ID = 100");
    for (ClientDataSet* set : {book.sales().cdsPurOrders, book.sales().cdsVendors})
        open(set);
    exec("UPDATE PURCHASE_ORDERS SET STATUS = 3 WHERE ORDER_ID = 100");
    open(&header());
    header().append();
    TfrPurReturnDetail frame(nullptr);
    EXPECT_TRUE(book.sales().cdsPurOrders->locate(QStringLiteral("ORDER_ID"), 100));
}

// The record in English and Arabic: the record-info bar says the memo is
// not posted; entering the Discount column shows its help note until the
// user silences it; the header toggles between its two heights; a double
// click on a line's description searches only the parts the vendor sells.
TEST_F(DebitMemos, TheRecordInBothLanguages)
{
    addOrder(100, {10, 11});
    exec("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID) VALUES (11, 1)");
    const qint64 memo = saveNew(100, {{10, "2"}});
    for (ClientDataSet* set : {book.sales().cdsPurOrders, book.sales().cdsVendors})
        open(set);
    const struct {
        bool arabic;
        const char* info;
        const char* notPosted;
        const char* note;
    } languages[] = {{false, "VENDOR PURCHASE RETURN IS", "NOT POSTED", "Enter the amount given to the customer"},
                     {true, "مرتجعات المشتريات إلى المورد", "غير مرحلة", "أدخل المبلغ الممنوح للعميل"}};
    FoundationTestHome& home = book.fixture.home().home;
    for (const auto& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        if (language.arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        const auto back = qScopeGuard([&] {
            if (language.arabic)
                home.endTranslation();
        });
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("ReConfirmCustReturnDiscountPurp"), false);
        open(&header());
        ASSERT_TRUE(header().locate(QStringLiteral("MEMO_ID"), memo));
        TfrPurReturnDetail frame(nullptr);
        EXPECT_EQ(SalesUi::RecordInfo[0].trimmed(), QString::fromUtf8(language.info));
        EXPECT_EQ(SalesUi::RecordInfo[1], QString::fromUtf8(language.notPosted));

        // Into the Discount column twice: the note once, silenced.
        DBGrid& grid = *frame.itemsGrid;
        const int discount = grid.columns().indexOf(grid.columns().find(QStringLiteral("DISCOUNT")));
        dialogs->expect({DialogKind::Information, QString::fromUtf8(language.note), DialogAnswer::Ok, {}, true});
        for (int time = 0; time < 2; ++time) {
            grid.setCurrentIndex(grid.model()->index(0, 0));
            grid.setCurrentIndex(grid.model()->index(0, discount));
        }
        dialogs->verifyFinished();

        frame.pnlMain->setFixedHeight(150);
        for (const int height : {220, 130, 220}) {
            frame.btnLongInfo->click();
            EXPECT_EQ(frame.pnlMain->height(), height);
        }
    }

    // The vendor sells part 11 alone: the search offers it alone.
    open(&header());
    ASSERT_TRUE(header().locate(QStringLiteral("MEMO_ID"), memo));
    TfrPurReturnDetail frame(nullptr);
    DBGrid& grid = *frame.itemsGrid;
    grid.setCurrentIndex(grid.model()->index(0, grid.columns().indexOf(grid.columns().find(QStringLiteral("Description")))));
    int offered = -1;
    whenModal<TfmPartSearch>([&offered](TfmPartSearch& search) {
        offered = search.DBGrid1->model()->rowCount();
        search.SelectCurrent();
    });
    grid.onDblClick(grid);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(items().fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 11);
    items().cancel();
}

// A failure at the posting's last step (the invoice's returned amount)
// leaves the memo unposted, the invoice and order without it, the voucher,
// the vendor's history and balance and the layers as they were: all of it
// is one transaction.
TEST_F(DebitMemos, FailureAtTheLastStepLeavesTheInvoiceAsItWas)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LAST_STEP 'refused at the last step'"));
    book.conn().executeDirect(QStringLiteral(
        "CREATE TRIGGER TEST_LAST_STEP FOR VENDOR_INVOICES BEFORE UPDATE AS BEGIN"
        " IF (NEW.PUR_RET_AMOUNT IS DISTINCT FROM OLD.PUR_RET_AMOUNT) THEN EXCEPTION TEST_LAST_STEP; END"));
    addOrder(300, {11});
    addInvoice(301, 300, 1, 0, {11});
    const qint64 memo = saveNew(300, {{11, "2"}});
    EXPECT_THROW(post(memo), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(POSTED, 0) FROM DEBIT_MEMOS WHERE MEMO_ID = %1").arg(memo)), 0);
    EXPECT_EQ(money(QStringLiteral("SELECT COALESCE(PUR_RET_AMOUNT, 0) FROM VENDOR_INVOICES WHERE INVOICE_ID = 301")), Money());
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DEBIT_MEMO_ID FROM VENDOR_INVOICES WHERE INVOICE_ID = 301")).isNull());
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DBT_MEMO_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 300")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY")), 0);
    EXPECT_EQ(money(QStringLiteral("SELECT COALESCE(SUM(PERIOD1_BALANCE), 0) FROM VEND_ACC_TOTALS")), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")), 0);
    EXPECT_EQ(layers(11), ::money("10"));
}

// A clerk of level 2 whose applications give him no change of the orders
// and vendor invoices posts memos of all three kinds on his own login: the
// order and invoices change in his posting's transaction through the
// settlement procedures, no administrator connection is opened, and
// neither his own change of those tables nor a second settlement of a
// posted memo is let through.
TEST_F(DebitMemosByClerk, AClerkPostsThroughTheSettlementProceduresWithoutTheAdministrator)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    addOrder(100, {10});
    addOrder(200, {10, 11});
    addInvoice(201, 200, 0, 0, {10, 11});
    addOrder(300, {11});
    addInvoice(301, 300, 1, 0, {11});
    const qint64 reduced = saveNew(100, {{10, "2"}});
    const qint64 adjusted = saveNew(200, {{10, "2"}, {11, "2"}});
    const qint64 returned = saveNew(300, {{11, "2"}});

    const QStringList refused{QStringLiteral("PURCHASE_ORDERS"), QStringLiteral("PURCHASE_ORDER_ITEMS"),
                              QStringLiteral("VENDOR_INVOICES"), QStringLiteral("VENDOR_INVOICE_ITEMS")};
    ClerkLogin clerk(book, 2, refused);
    for (ClientDataSet* set : {book.dm().cdsInvParts, book.dm().cdsStores, book.mis().cdsEmployees})
        open(set);
    const int administratorsBefore = clerk.administratorAttachments();

    ASSERT_EQ(post(reduced), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->expect({DialogKind::Message, QStringLiteral("Invoice no: 201 has been modified to adjust its amounts....")});
    ASSERT_EQ(post(adjusted), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    ASSERT_EQ(post(returned), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    dialogs->verifyFinished();
    EXPECT_EQ(clerk.administratorAttachments(), administratorsBefore);

    EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 100")), ::money("8"));
    EXPECT_EQ(money(QStringLiteral("SELECT ITEMS_TOTAL FROM PURCHASE_ORDERS WHERE ORDER_ID = 100")), ::money("64"));
    EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = 201")), ::money("128"));
    EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = 201")), ::money("134.4"));
    EXPECT_EQ(money(QStringLiteral("SELECT PUR_RET_AMOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = 301")), ::money("17.6"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE ORDER_ID IN (100, 200, 300) AND DBT_MEMO_ID IS NOT NULL")),
              3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEBIT_MEMOS WHERE POSTED = 1")), 3);

    // Neither his own change nor the procedures outside a posting.
    DbConnection& own = book.mis().sqlConn;
    for (const QString& table : refused)
        EXPECT_THROW(own.execute(QStringLiteral("DELETE FROM %1").arg(table)), DbError) << table.toStdString();
    const QVariantMap memo{{QStringLiteral("M"), reduced}};
    EXPECT_THROW(own.execute(QStringLiteral("EXECUTE PROCEDURE RETURN_TO_PURCHASE_ORDER(:M)"), memo), DbError);
    EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 100")), ::money("8"));
}
