// A purchase return against a posted vendor invoice, against the raw
// Firebird client API.
//
// 100 debit memos of 20 lines (20 parts, one unit each at 10.0000, first in
// first out), each against its own completed, invoiced order whose vendor
// invoice is posted, posted one by one (PostDebitMemo: the checks and what
// is left to return of each part, the layers near the cost lowered, one
// voucher 2 / 203 / 28 with its goods and payable lines and the accounts'
// balances, the links, the vendor's history line and period balance, the
// invoice's returned amount, the order's memo, the memo marked), each in
// its own transaction; raw: the same rows written with statements prepared
// at the client API (the memo, its order and invoice and its items read,
// each part's layers read and the one near the cost lowered, the voucher
// with its items, totals and balances, the three links, the history line,
// the vendor's balance, the invoice, the order and the memo marked), one
// transaction per memo, on a second book.
//
// Each figure is the median of three runs of 100 memos.
//
//   bench_debit_memo       embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "purchasing/DebitMemoPosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

using namespace Firebird;

namespace {
// The sizes hang together. Runs * Memos = 300 memos are seeded in each book and every one is
// posted once, so no run meets a memo that an earlier run has posted. Each memo returns one unit
// of each of the 20 parts, so a part's layer must hold at least 300 units.
constexpr int Memos = 100;
constexpr int Lines = 20;
constexpr int Runs = 3;
constexpr int Vendors = 10;
// The raw posting uses these two account keys directly, with no lookup through the company or
// currency row, so makeBook has to create exactly these accounts.
constexpr qint64 InventoryAccount = 13001;
constexpr qint64 PayableAccount = 21001;
// Orders, their invoices and memos: keys from these up, one each a memo.
constexpr qint64 FirstOrder = 100001;
// Memo number m, counted from 0, joins order 100001 + m, invoice 200001 + m and memo 300001 + m.
// The ranges lie 100,000 apart, so the 300 keys of one kind can't run into those of the next.
constexpr qint64 FirstInvoice = 200001;
constexpr qint64 FirstMemo = 300001;

// A copy of the empty company image: branch 1 and its level-2 employee,
// the company currency with its payable category, first in first out, the
// inventory and payable accounts with their balance rows, this calendar
// year, the vendors with their balance rows, the 20 parts with one layer
// each, and for every memo its order (20 lines received), its posted
// invoice and the memo itself, saved (20 items of one unit).
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    // 1300 here and 2100 in the next statement are categories (FINANCIAL_ID), not accounts;
    // accounts 13001 and 21001 are put under them further down.
    c.execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300"));
    c.execute(QStringLiteral("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100 WHERE CURRENCY_ID = 1"));
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    AddBenchYear(c);
    // Invoices and memos all carry January as their period, whatever the day the bench runs. The
    // raw posting depends on that: its balance statements name PERIOD1_BALANCE outright.
    const QDate january = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    c.startTransaction(1);
    // Runs a literal statement in transaction 1, so its rows become permanent with the single
    // commit at the end of the method.
    const auto exec = [&c](const char* sql, const QVariantMap& params = {}) { c.execute(QString::fromLatin1(sql), params, 1); };
    exec("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1300, 'Inventory', 1, 2)");
    exec("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (2100, 'Payable', 2, 1)");
    for (const auto& [id, category] : {std::pair(InventoryAccount, 1300), std::pair(PayableAccount, 2100)}) {
        exec("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
             " VALUES (:ID, :NAME, :FIN, 1, '10000', 0)",
             {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)}, {QStringLiteral("FIN"), category}});
        // The raw posting moves balances with UPDATE alone. An account without a row for this year
        // would match nothing and its balance would stay put without an error. The vendors' rows
        // below are needed for the same reason.
        exec("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)",
             {{QStringLiteral("ID"), id}, {QStringLiteral("Y"), BenchYearStart()}});
    }
    for (int v = 1; v <= Vendors; ++v) {
        exec("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (:ID, :NAME, 1)",
             {{QStringLiteral("ID"), v}, {QStringLiteral("NAME"), QStringLiteral("Vendor %1").arg(v)}});
        exec("INSERT INTO VEND_ACC_TOTALS (VENDOR_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)",
             {{QStringLiteral("ID"), v}, {QStringLiteral("Y"), BenchYearStart()}});
    }
    for (int p = 1; p <= Lines; ++p) {
        exec("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD) VALUES (:ID, :D, 1, 0)",
             {{QStringLiteral("ID"), p}, {QStringLiteral("D"), QStringLiteral("Part %1").arg(p)}});
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (:ID, 1, 0)", {{QStringLiteral("ID"), p}});
        // The part's number serves as the layer's entry key too. Each layer starts with 1000 units
        // at 10; 300 memos taking one unit each leave 700.
        exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (:ID, :A, :ID, 10, 1000)",
             {{QStringLiteral("ID"), p}, {QStringLiteral("A"), InventoryAccount}});
    }
    // ITEMS_TOTAL here and AMOUNT in the invoice and the memo are the literal 200, that is 20
    // lines of one unit at 10. They don't follow Lines, so a change of the line count or the cost
    // has to be made in these texts as well.
    DbQuery order(c, QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, BRANCH_ID, STORE_ID, CURRENCY_ID, STATUS,"
                                    " INVOICED, INVOICE_ID, EMPLOYEE_ID, TITLE, ITEMS_TOTAL, RELEATED_REC_REF)"
                                    " VALUES (:ID, :V, 1, 1, 1, 3, 1, :INV, 1, 'Order', 200, :ID)"));
    DbQuery orderLine(c, QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                        " VALUES (:ID, :NO, :NO, 1, 10, 1)"));
    DbQuery invoice(c, QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, ORDER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                      " CURRENCY_ID, POSTED, CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT, XCHNG_RATE,"
                                      " RELEATED_REC_REF) VALUES (:ID, :V, :O, :P, :Y, 1, 1, 1, 0, 200, 0, 0, 0, 0, 1, :ID)"));
    DbQuery memo(c, QStringLiteral("INSERT INTO DEBIT_MEMOS (MEMO_ID, ORDER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, POSTED, AMOUNT,"
                                   " DISCOUNT, BRANCH_ID, ORIGINATOR, RELEATED_REC_REF) VALUES (:ID, :O, :P, :P, :Y, 0, 200, 0, 1, 1, 0)"));
    DbQuery memoLine(c, QStringLiteral("INSERT INTO DEBIT_MEMO_ITEMS (DEBIT_MEMO_ID, ITEM_NO, PART_ID, QUANTITY, DISCOUNT, COST)"
                                       " VALUES (:ID, :NO, :NO, 1, 0, 10)"));
    // These queries get their transaction here and not per call. Without it their rows would not
    // belong to the transaction that the commit below ends.
    for (DbQuery* q : {&order, &orderLine, &invoice, &memo, &memoLine})
        q->setTransaction(1);
    // Vendors take turns: m = 0 goes to vendor 1, m = 9 to vendor 10, m = 10 to vendor 1 again, so
    // each vendor has 30 of the 300 memos.
    for (int m = 0; m < Runs * Memos; ++m) {
        const int vendor = 1 + m % Vendors;
        order.setParams({{QStringLiteral("ID"), FirstOrder + m}, {QStringLiteral("V"), vendor}, {QStringLiteral("INV"), FirstInvoice + m}});
        order.execute();
        invoice.setParams({{QStringLiteral("ID"), FirstInvoice + m}, {QStringLiteral("V"), vendor}, {QStringLiteral("O"), FirstOrder + m},
                           {QStringLiteral("P"), january}, {QStringLiteral("Y"), BenchYearStart()}});
        invoice.execute();
        memo.setParams({{QStringLiteral("ID"), FirstMemo + m}, {QStringLiteral("O"), FirstOrder + m}, {QStringLiteral("P"), january},
                        {QStringLiteral("Y"), BenchYearStart()}});
        memo.execute();
        for (int n = 1; n <= Lines; ++n) {
            orderLine.setParams({{QStringLiteral("ID"), FirstOrder + m}, {QStringLiteral("NO"), n}});
            orderLine.execute();
            memoLine.setParams({{QStringLiteral("ID"), FirstMemo + m}, {QStringLiteral("NO"), n}});
            memoLine.execute();
        }
    }
    c.commit(1);
}

// The raw posting of one memo, statement by statement.
class RawPosting {
public:
    // All statements are built once, in a transaction the caller may commit straight afterwards:
    // Firebird ties a prepared statement to the attachment, not to the transaction it was prepared
    // in. Each post then only binds and executes. Parameters go by name, and a name may stand
    // twice, as :A does in the voucher's totals, where the credit is stored as the negative of the
    // debit.
    RawPosting(RawFirebird& fb, ITransaction* in)
        : take(fb, in, QStringLiteral("UPDATE DEBIT_MEMOS SET POSTED = 0 WHERE MEMO_ID = :ID AND COALESCE(POSTED, 0) = 0")),
          memo(fb, in, QStringLiteral("SELECT ORDER_ID, PERIOD, FISCAL_YEAR FROM DEBIT_MEMOS WHERE MEMO_ID = :ID")),
          order(fb, in, QStringLiteral("SELECT VENDOR_ID, INVOICE_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = :ID")),
          invoice(fb, in, QStringLiteral("SELECT POSTED, CASH, XCHNG_RATE FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID")),
          items(fb, in, QStringLiteral("SELECT PART_ID, QUANTITY, COST FROM DEBIT_MEMO_ITEMS WHERE DEBIT_MEMO_ID = :ID ORDER BY ITEM_NO")),
          layers(fb, in, QStringLiteral("SELECT ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :P"
                                        " AND INVENTORY_ID = :A ORDER BY ENTRY_ID DESC")),
          lower(fb, in, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = :Q WHERE ENTRY_ID = :E AND QUANTITY = :OLD")),
          header(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                        " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                        " AUTO_REVERSE) VALUES (:V, :P, :Y, :TODAY, :DESCRIPTION, :ID, 2, 203, 28, 1, 1, 1, 0)")),
          item(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :NO, :ACC, :A)")),
          totals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :A, CREDIT_AMOUNT = -:A WHERE VOUCHER_ID = :V")),
          balance(fb, in, QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                         " WHERE ACCOUNT_ID = :ACC AND FISCAL_YEAR_START = :Y")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                      " VALUES (:E, :I_AM, :MINE, :KIND, :REC)")),
          history(fb, in, QStringLiteral("INSERT INTO VEND_TRANS_HISTORY (ENTRY_DATE, VENDOR_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                         " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:AT, :VENDOR, :Y, :P, :A, 28, :ID, :V)")),
          vendorBalance(fb, in, QStringLiteral("UPDATE VEND_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                               " WHERE VENDOR_ID = :VENDOR AND FISCAL_YEAR_START = :Y")),
          returned(fb, in, QStringLiteral("UPDATE VENDOR_INVOICES SET PUR_RET_AMOUNT = COALESCE(PUR_RET_AMOUNT, 0) + :A,"
                                          " DEBIT_MEMO_ID = :ID WHERE INVOICE_ID = :INV AND POSTED = 1")),
          orderMemo(fb, in, QStringLiteral("UPDATE PURCHASE_ORDERS SET DBT_MEMO_ID = :ID WHERE ORDER_ID = :O")),
          posted(fb, in, QStringLiteral("UPDATE DEBIT_MEMOS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1 WHERE MEMO_ID = :ID"))
    {
    }

    // Posts one memo inside the transaction t and leaves the commit to the caller, so that all its
    // rows appear together or not at all. The caller also supplies the voucher's key, which must
    // be unused, and the time of the history line. The memo, its order and its invoice must exist,
    // as their first rows are read without asking whether there are any.
    void post(ITransaction* t, qint64 id, qint64 voucher, const QDateTime& at)
    {
        const QVariantMap key{{QStringLiteral("ID"), id}};
        // This update writes the POSTED value an unposted memo already has. Its use is the row
        // version it creates: the memo's row is held by this transaction until the commit. A null
        // POSTED counts as unposted.
        take.bind(key);
        take.execute(t);
        RawStatement::Columns head;
        memo.bind(key);
        memo.fetch(t, head);
        // Results are addressed as numbers[column][row], with the columns in the order of the
        // SELECT: 0 is ORDER_ID, 1 is PERIOD, 2 is FISCAL_YEAR. Reordering a select list means
        // changing these indexes.
        const qint64 orderId = head.numbers[0][0];
        // The client API gives a date as days since 17 November 1858, whose Julian day number is
        // 2400001. Adding that number turns the count into what QDate expects.
        const QDate period = QDate::fromJulianDay(head.numbers[1][0] + 2400001);
        const qint64 year = head.numbers[2][0];
        RawStatement::Columns orderRow;
        order.bind({{QStringLiteral("ID"), orderId}});
        order.fetch(t, orderRow);
        const qint64 vendor = orderRow.numbers[0][0];
        const qint64 invoiceId = orderRow.numbers[1][0];
        RawStatement::Columns invoiceRow;
        invoice.bind({{QStringLiteral("ID"), invoiceId}});
        invoice.fetch(t, invoiceRow);
        RawStatement::Columns rows;
        items.bind(key);
        items.fetch(t, rows);
        qint64 total = 0;
        for (size_t r = 0; r < rows.numbers[0].size(); ++r) {
            const qint64 quantity = rows.numbers[1][r];
            const qint64 cost = rows.numbers[2][r];
            RawStatement::Columns held;
            layers.bind({{QStringLiteral("P"), rows.numbers[0][r]}, {QStringLiteral("A"), InventoryAccount}});
            layers.fetch(t, held);
            // The layers come with the highest entry key first, and the first one close enough in
            // cost is taken. Costs are compared in raw units of four decimals, so 5000 allows a
            // difference of up to 0.5: for a cost of 10, layers from 9.5 to 10.5 qualify. The
            // break keeps a line from lowering a second layer.
            for (size_t l = 0; l < held.numbers[0].size(); ++l) {
                if (std::abs(held.numbers[1][l] - cost) > 5000)
                    continue;
                // The old quantity is part of the condition, so the update only matches while the
                // layer still holds what was read. For the first memo that is 1000 lowered to 999.
                lower.bind({{QStringLiteral("Q"), QVariant::fromValue(Money::fromRaw(held.numbers[2][l] - quantity))},
                            {QStringLiteral("E"), held.numbers[0][l]},
                            {QStringLiteral("OLD"), QVariant::fromValue(Money::fromRaw(held.numbers[2][l]))}});
                lower.execute(t);
                break;
            }
            // Both factors are raw values with four decimals, so a plain product would carry the
            // scale twice. Through Money, 1 (raw 10000) times 10 (raw 100000) gives 10 (raw
            // 100000), and 20 such lines make 200.
            total += Money::fromRaw(quantity).multipliedBy(Money::fromRaw(cost)).raw();
        }
        const QVariant sum = QVariant::fromValue(Money::fromRaw(total));
        const QVariant minus = QVariant::fromValue(Money::fromRaw(-total));
        // The voucher's row goes in first, before its items and before the update that writes its
        // totals, which needs the row to be there.
        header.bind({{QStringLiteral("V"), voucher}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), year},
                     {QStringLiteral("TODAY"), QDate::currentDate()},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("AP DEBIT MEMO ( %1); For Material Receipt: %2").arg(id).arg(orderId)},
                     {QStringLiteral("ID"), id}});
        header.execute(t);
        int no = 0;
        // The goods line is negative and the payable line positive, so the voucher adds up to
        // zero: -200 on 13001 and +200 on 21001. The balance of each account moves by the same
        // signed amount as its line.
        for (const auto& [account, amount] : {std::pair(InventoryAccount, minus), std::pair(PayableAccount, sum)}) {
            item.bind({{QStringLiteral("V"), voucher}, {QStringLiteral("NO"), ++no}, {QStringLiteral("ACC"), account},
                       {QStringLiteral("A"), amount}});
            item.execute(t);
            balance.bind({{QStringLiteral("A"), amount}, {QStringLiteral("ACC"), account}, {QStringLiteral("Y"), year}});
            balance.execute(t);
        }
        totals.bind({{QStringLiteral("A"), sum}, {QStringLiteral("V"), voucher}});
        totals.execute(t);
        const struct {
            int iAm;
            qint64 mine;
            int kind;
            qint64 rec;
        } links[] = {{28, id, 25, voucher}, {20, invoiceId, 28, id}, {28, id, 20, invoiceId}};
        // The table pairs each record key with its kind: 28 goes with the memo, 20 with the
        // invoice, 25 with the voucher. The memo points at the voucher, and invoice and memo point
        // at each other. All three rows share the voucher's key as ENTRY_ID, the value the memo
        // later keeps in RELEATED_REC_REF.
        for (const auto& l : links) {
            link.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("I_AM"), l.iAm}, {QStringLiteral("MINE"), l.mine},
                       {QStringLiteral("KIND"), l.kind}, {QStringLiteral("REC"), l.rec}});
            link.execute(t);
        }
        history.bind({{QStringLiteral("AT"), at}, {QStringLiteral("VENDOR"), vendor}, {QStringLiteral("Y"), year},
                      {QStringLiteral("P"), period}, {QStringLiteral("A"), sum}, {QStringLiteral("ID"), id}, {QStringLiteral("V"), voucher}});
        history.execute(t);
        // The vendor's balance goes up by the memo's total, with the same sign as the payable line
        // and the history line.
        vendorBalance.bind({{QStringLiteral("A"), sum}, {QStringLiteral("VENDOR"), vendor}, {QStringLiteral("Y"), year}});
        vendorBalance.execute(t);
        // Adds to what was returned before instead of replacing it, and only touches an invoice
        // that is posted; the seeded ones all are.
        returned.bind({{QStringLiteral("A"), sum}, {QStringLiteral("ID"), id}, {QStringLiteral("INV"), invoiceId}});
        returned.execute(t);
        orderMemo.bind({{QStringLiteral("ID"), id}, {QStringLiteral("O"), orderId}});
        orderMemo.execute(t);
        posted.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}});
        posted.execute(t);
    }

private:
    // Members are built in the order of this declaration, which matches the constructor's list.
    // They work on the attachment passed to the constructor, so that object has to outlive this
    // one.
    RawStatement take, memo, order, invoice, items, layers, lower, header, item, totals, balance, link, history, vendorBalance,
        returned, orderMemo, posted;
};

// Voucher items, their turnover and the layers' quantity left: the same
// for both paths.
QString summary(DbConnection& connection)
{
    // Absolute amounts are summed because the plain sum of balanced vouchers is zero. On the raw
    // book 300 memos give 600 items, a turnover of 300 * 400 = 120,000 and 20 * 700 = 14,000 units
    // left in the layers.
    DbQuery items(connection, QStringLiteral("SELECT COUNT(*), SUM(ABS(AMOUNT)) FROM JOURNAL_VOUCHER_ITEMS"));
    items.open();
    DbQuery layers(connection, QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS"));
    layers.open();
    return QStringLiteral("%1 items, turnover %2, layers %3")
        .arg(items.value(0).toLongLong())
        .arg(items.value(1).value<Money>().toString(2), layers.value(0).value<Money>().toString(0));
}
}

// Builds two equal books, posts the same 300 memos through the application in one and through the
// raw statements in the other, then prints the times with a summary of each book. The summaries
// are printed side by side for the reader to compare; a difference doesn't stop the program.
int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    OpenBenchModules(oursFile);
    dmSales->OpenCurUserTbls();
    ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
    QElapsedTimer timer;

    ClientDataSet& memos = *dmSales->cdsDebitMemos;
    if (!memos.active())
        memos.open();
    std::vector<qint64> ours;
    for (int run = 0; run < Runs; ++run) {
        qint64 elapsed = 0;
        for (qint64 id = FirstMemo + run * Memos; id < FirstMemo + (run + 1) * Memos; ++id) {
            // PostDebitMemo takes no key: it works on the list's current memo, so the memo must be
            // located first. The search lies before the timer's start and isn't counted.
            if (!memos.locate(QStringLiteral("MEMO_ID"), id))
                qFatal("Debit memo %lld is not listed", id);
            timer.start();
            // Any outcome but Posted ends the program, so a refused memo can't pass as a fast one.
            if (PostDebitMemo() != TInvoicePostOutcome::Posted)
                qFatal("Debit memo %lld was not posted", id);
            elapsed += timer.nsecsElapsed();
        }
        ours.push_back(elapsed);
    }
    const QString oursSummary = summary(dmMis->sqlConn);

    std::vector<qint64> raw;
    {
        // The block closes the raw statements and then their attachment before the book is opened
        // again for the summary.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting posting(fb, prepareIn);
        // The preparing is finished and committed before the timer starts, so it is not part of
        // the raw figure.
        prepareIn->commit(fb.status());
        fb.check();
        QDateTime at = QDateTime::currentDateTime();
        qint64 voucher = 1;
        for (int run = 0; run < Runs; ++run) {
            // One timer spans the whole batch, so starting and committing each memo's transaction
            // counts as raw time.
            timer.start();
            for (qint64 id = FirstMemo + run * Memos; id < FirstMemo + (run + 1) * Memos; ++id) {
                ITransaction* t = fb.startTransaction();
                // Voucher keys are simply counted from 1, and the time moves on by a second per
                // memo, so no two history lines carry the same time.
                posting.post(t, id, voucher++, at = at.addSecs(1));
                t->commit(fb.status());
                fb.check();
            }
            raw.push_back(timer.nsecsElapsed());
        }
    }
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    out << QStringLiteral("debit memos of %1 lines against posted invoices posted one by one, %2 a run, embedded: ours %3 s"
                          " (%4/s), raw %5 s, ratio %6x (goal 3x); %7 / %8\n")
               .arg(Lines).arg(Memos)
               .arg(seconds(median(ours)), 0, 'f', 3).arg(QString::number(Memos / seconds(median(ours)), 'f', 0))
               .arg(seconds(median(raw)), 0, 'f', 3).arg(QString::number(double(median(ours)) / double(median(raw)), 'f', 2))
               .arg(oursSummary, summary(rawCheck));
    out.flush();
    return 0;
}
