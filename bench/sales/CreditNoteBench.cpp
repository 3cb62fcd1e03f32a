// Credit notes posted against the raw Firebird client API.
//
// (1) Credit notes of 20 lines returning 2 of the 5 units of each line of a
//     posted invoice whose stock was drawn first in, first out from layers
//     of 8 units (so that a line's drawing may span two layers), posted one
//     by one (PostCreditNote: the checks, the reversing voucher, the cost
//     given back to the layers newest first, the customer's history line
//     and balance, the note posted, the invoice voided and replaced by a
//     copy holding the kept quantities, the links), each in its own
//     transaction; raw: the same rows written with statements prepared at
//     the client API, one transaction per note (the note and invoice claimed,
//     the lines read, each part's drawings walked and lowered or deleted and
//     its layers raised, the voucher with its items, totals and the
//     accounts' balances, the history line, the customer's balance, the
//     replacement invoice and its items, the links, the note marked).
//
// Both paths run on one book, on notes of their own. Each figure is the
// median of five batches of 40 notes. What our posting asks of the engine a
// note (statements run, statements prepared, transactions) follows, to show
// where its time may go.
//
//   bench_credit_note      an embedded database copied from the empty
//                          company image, written without forced writes.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/CreditNotePosting.h"
#include "sales/CustInvoicePosting.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <vector>

using namespace Firebird;

namespace {
// Every invoice and every note has these 20 lines, line n being part n at a price of 10 + n.
constexpr int Lines = 20;
// Five runs of 40 make 200 notes for each path, hence 400 invoices in the book.
constexpr int NotesPerRun = 40;
constexpr int Runs = 5;
// Invoices 1 .. Invoices: the first half for our notes, the rest for raw.
constexpr int Invoices = 2 * Runs * NotesPerRun;
// Since 5 does not divide 8, the drawings shift along the layers: one invoice takes 5 units from a
// layer, the next takes its last 3 and 2 from the following one.
constexpr int LayerUnits = 8;
constexpr int Sold = 5;
constexpr int Returned = 2;
// These numbers are the FINANCIAL_ID values written by makeBook, not account keys; accountOf turns
// one into its account. The SQL texts of makeBook repeat some of them as literals, so a change
// here must be made there too.
enum Category { Receivable = 1100, Inventory = 1300, Payable = 2100, Sales = 4000, Returns = 4200, Discounts = 4300,
                CostOfSale = 5000, GainLoss = 4800, Cash = 1010 };

// Each category has exactly one account in this book, so the key can be computed instead of looked
// up: Inventory, 1300, is account 101300.
qint64 accountOf(int category)
{
    return 100000 + category;
}

// Money holds four decimals as a whole number, so units(5) has the raw value 50000. The same type
// carries quantities, prices and costs here. The widening to qint64 comes before the
// multiplication, so the product is not limited to int.
Money units(int n)
{
    return Money::fromRaw(qint64(n) * 10000);
}

// The company, this year, store 1, the accounts of the sale and its return
// with their balance rows, the currency's categories, costing first in,
// first out, customer 1 with its balance row, the parts 1 to 20 on hand.
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    // Everything below is written under transaction number 1 and becomes visible to other
    // connections only with the commit at the end.
    c.startTransaction(1);
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"), {}, 1);
    const struct {
        int id;
        const char* name;
        int cls;
    } categories[] = {{Cash, "Cash", 1},       {Receivable, "Receivable", 1}, {Inventory, "Inventory", 1},
                      {Payable, "Refunds", 2}, {Sales, "Sales", 3},           {Returns, "Returns", 3},
                      {Discounts, "Discounts", 3}, {CostOfSale, "Cost of sale", 4}, {GainLoss, "Gain/loss", 4}};
    // Each category gets one account and one balance row for the year. The raw posting only
    // updates GL_ACC_BALANCES and never inserts, so without the row its UPDATE would match nothing
    // and the amount would be lost silently.
    for (const auto& category : categories) {
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("D"), QString::fromLatin1(category.name)},
                   {QStringLiteral("C"), category.cls}, {QStringLiteral("N"), category.cls == 1 || category.cls == 4 ? 2 : 1}},
                  1);
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE,"
                                 " SUSPENDED) VALUES (:ID, :NAME, :FIN, 1, '12000', 0)"),
                  {{QStringLiteral("ID"), accountOf(category.id)}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category.id)},
                   {QStringLiteral("FIN"), category.id}},
                  1);
        c.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)"),
                  {{QStringLiteral("ID"), accountOf(category.id)}, {QStringLiteral("Y"), BenchYearStart()}}, 1);
    }
    // The columns are named after accounts but receive category numbers, the same ones as in the
    // enum above.
    c.execute(QStringLiteral("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, ACC_PAY_ACCOUNT_ID = 2100, ACC_REC_DIS_ACC_ID = 4300,"
                             " CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800 WHERE CURRENCY_ID = 1"),
              {}, 1);
    c.execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"), {}, 1);
    // Method 2 is the first in, first out costing this benchmark depends on; the other columns
    // name the categories for stock, sales, cost of sale and returns.
    c.execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
                             " VEND_PART_SALE_COST_ACC = 5000, VEND_PART_SALE_RETURN = 4200"),
              {}, 1);
    c.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (1, 'Gulf Trading', 1, 1)"),
              {}, 1);
    // The raw posting updates this row without inserting it, so it has to exist beforehand.
    c.execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (1, :Y)"),
              {{QStringLiteral("Y"), BenchYearStart()}}, 1);
    // The stock on hand covers all the sales: 400 invoices of 5 units make 2,000 of each part.
    for (int part = 1; part <= Lines; ++part) {
        c.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (:ID, :D, 1)"),
                  {{QStringLiteral("ID"), part}, {QStringLiteral("D"), QStringLiteral("Part %1").arg(part)}}, 1);
        c.execute(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, :ID, :Q)"),
                  {{QStringLiteral("ID"), part}, {QStringLiteral("Q"), QVariant::fromValue(units(Invoices * Sold))}}, 1);
    }
    // Invoices and notes share the January period. The raw posting adds to PERIOD1_BALANCE by
    // name, so moving the period would mean changing its statements as well.
    const QDate january = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    // The invoices are entered with POSTED 0; main posts them later through the program, which is
    // what draws their parts from the cost layers. The parameter :P fills both PERIOD and
    // ENTRY_DATE.
    DbQuery invoice(c, QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID,"
                                      " CURRENCY_ID, ORIGINATOR, VOID, CC_CURRENCY, ENTRY_DATE, CASH, POSTED, DESCRIPTION, AMOUNT,"
                                      " TAX1, TAX2, PAYMENT, DISCOUNT, ONTIME_PAY_DISCOUNT) VALUES (:ID, 1, :P, :Y, 1, 1, 1, 1, 0,"
                                      " 682, :P, 0, 0, :D, :A, 0, 0, 0, 0, 0)"));
    invoice.setTransaction(1);
    // The parameter :NO is both the line number and the part, so a part stands on one line only of
    // each invoice.
    DbQuery item(c, QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                   " VALUES (:ID, :NO, :NO, :Q, :PR, 0)"));
    item.setTransaction(1);
    for (int i = 1; i <= Invoices; ++i) {
        // The prices 11 to 30 add up to 410, so an invoice of 5 units a line comes to 2,050.00.
        Money amount;
        for (int n = 1; n <= Lines; ++n)
            amount += units(Sold).multipliedBy(units(10 + n));
        invoice.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("P"), january}, {QStringLiteral("Y"), BenchYearStart()},
                           {QStringLiteral("D"), QStringLiteral("Tower parts %1").arg(i)}, {QStringLiteral("A"), QVariant::fromValue(amount)}});
        invoice.execute();
        for (int n = 1; n <= Lines; ++n) {
            item.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("NO"), n}, {QStringLiteral("Q"), QVariant::fromValue(units(Sold))},
                            {QStringLiteral("PR"), QVariant::fromValue(units(10 + n))}});
            item.execute();
        }
    }
    c.commit(1);
}

// The raw posting of one note, statement by statement.
class RawPosting {
public:
    // Builds every statement once, in a transaction that serves only this purpose. Afterwards post
    // binds new values and runs them in whichever transaction it is given, so the figures hold no
    // repeated preparation. The member order matches this list, and the columns of each SELECT are
    // read by position in post, so a column added or moved here shifts the indexes there.
    RawPosting(RawFirebird& fb, ITransaction* in)
        : claim(fb, in, QStringLiteral("UPDATE CREDIT_NOTES SET POSTED = 1, EMPLOYEE_ID = 1 WHERE CREDIT_NOTE_ID = :ID AND POSTED = 0")),
          note(fb, in, QStringLiteral("SELECT N.INVOICE_ID, N.PERIOD, N.FISCAL_YEAR, N.AMOUNT, I.CUSTOMER_ID, I.COST_ID FROM CREDIT_NOTES N"
                                      " JOIN CUST_INVOICES I ON I.INVOICE_ID = N.INVOICE_ID WHERE N.CREDIT_NOTE_ID = :ID")),
          lines(fb, in, QStringLiteral("SELECT PART_ID, QUANTITY, PRICE FROM CREDIT_NOTE_ITEMS WHERE CREDIT_NOTE_ID = :ID ORDER BY ITEM_NO")),
          sold(fb, in, QStringLiteral("SELECT PART_ID, QUANTITY, PRICE FROM CUST_INV_ITEMS WHERE INVOICE_ID = :ID ORDER BY ITEM_NO")),
          voidInvoice(fb, in, QStringLiteral("UPDATE CUST_INVOICES SET VOID = 1 WHERE INVOICE_ID = :ID AND VOID = 0")),
          drawings(fb, in, QStringLiteral("SELECT D.COST_ENTRY_ID, D.QUANTITY, C.COST FROM INVENTORY_PART_COST_DRAWINGS D"
                                          " JOIN INVENTORY_PART_COSTS C ON C.ENTRY_ID = D.COST_ENTRY_ID"
                                          " WHERE D.ENTRY_ID = :E AND D.PART_ID = :P ORDER BY D.COST_ENTRY_ID DESC")),
          lower(fb, in, QStringLiteral("UPDATE INVENTORY_PART_COST_DRAWINGS SET QUANTITY = :Q WHERE ENTRY_ID = :E AND COST_ENTRY_ID = :L"
                                       " AND PART_ID = :P AND QUANTITY = :OLD")),
          remove(fb, in, QStringLiteral("DELETE FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = :E AND COST_ENTRY_ID = :L AND PART_ID = :P")),
          raise(fb, in, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = QUANTITY + :Q WHERE ENTRY_ID = :L")),
          header(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                                        " LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE)"
                                        " VALUES (:V, :P, :Y, :TODAY, :DESCRIPTION, :ID, 3, 303, 29, 1, 1, 1, 0)")),
          item(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :NO, :ACC, :A)")),
          voucherTotals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :A, CREDIT_AMOUNT = :MINUS WHERE VOUCHER_ID = :V")),
          balance(fb, in, QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                         " WHERE ACCOUNT_ID = :ACC AND FISCAL_YEAR_START = :Y")),
          history(fb, in, QStringLiteral("INSERT INTO CUST_TRANS_HISTORY (ENTRY_DATE, CUSTOMER_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                         " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:AT, :C, :Y, :P, :A, 29, :ID, :V)")),
          customerBalance(fb, in, QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                                 " WHERE CUSTOMER_ID = :C AND FISCAL_YEAR_START = :Y")),
          replacement(fb, in, QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID,"
                                             " CURRENCY_ID, ORIGINATOR, VOID, CC_CURRENCY, ENTRY_DATE, CASH, POSTED, DESCRIPTION, AMOUNT,"
                                             " TAX1, TAX2, PAYMENT, DISCOUNT, ONTIME_PAY_DISCOUNT, CREDIT_NOTE_ID, EMPLOYEE_ID, COST_ID)"
                                             " SELECT :NEW, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID, CURRENCY_ID, ORIGINATOR, 0,"
                                             " CC_CURRENCY, ENTRY_DATE, CASH, POSTED, DESCRIPTION || :SUFFIX, AMOUNT - :A, TAX1, TAX2,"
                                             " PAYMENT, DISCOUNT, ONTIME_PAY_DISCOUNT, :ID, 1, COST_ID FROM CUST_INVOICES WHERE INVOICE_ID = :OLD")),
          kept(fb, in, QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                      " VALUES (:ID, :NO, :P, :Q, :PR, 0)")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                      " VALUES (:E, :ME, :MY, :TBL, :REC)")),
          marked(fb, in, QStringLiteral("UPDATE CREDIT_NOTES SET NEW_INVOICE_ID = :NEW, RELEATED_REC_REF = :E, DISCOUNT = 0"
                                        " WHERE CREDIT_NOTE_ID = :ID"))
    {
    }

    // Writes one note completely but does not commit; the caller must do that, so that the note
    // stands or falls as a whole. The voucher and invoice keys come from the caller and must be
    // unused. Amounts, quantities and costs travel as raw qint64 values with four decimals and are
    // wrapped in Money again when bound.
    void post(ITransaction* t, qint64 id, qint64 voucher, qint64 newInvoice, const QDateTime& at)
    {
        const QVariantMap key{{QStringLiteral("ID"), id}};
        claim.bind(key);
        claim.execute(t);
        // The claim only matches a note whose POSTED is still 0. A changed count other than 1
        // therefore means it was posted before or does not exist, and the program stops before
        // anything else is written.
        if (claim.changed() != 1)
            qFatal("Note %lld was posted already", id);
        note.bind(key);
        RawStatement::Columns head;
        note.fetch(t, head);
        const qint64 invoice = head.numbers[0][0];
        // The client counts days from 17 November 1858, which is Julian day 2400001. Day 40587,
        // for example, gives 2440588, 1 January 1970.
        const QDate period = QDate::fromJulianDay(head.numbers[1][0] + 2400001);
        const qint64 year = head.numbers[2][0];
        const qint64 amount = head.numbers[3][0];
        const qint64 customer = head.numbers[4][0];
        // The invoice's COST_ID is the entry its drawings were recorded under; it selects them
        // below.
        const qint64 entry = head.numbers[5][0];
        voidInvoice.bind({{QStringLiteral("ID"), invoice}});
        voidInvoice.execute(t);
        lines.bind(key);
        RawStatement::Columns returned;
        lines.fetch(t, returned);
        // The cost given back, newest layer first.
        QHash<qint64, qint64> back;
        // Summed over all lines and layers, as a raw Money value, for the voucher's cost items.
        qint64 cost = 0;
        for (size_t r = 0; r < returned.numbers[0].size(); ++r) {
            const qint64 part = returned.numbers[0][r];
            // Adds up by part, so that several note lines of one part are taken together when the
            // kept quantities are worked out.
            back[part] += returned.numbers[1][r];
            qint64 rest = returned.numbers[1][r];
            // The drawings are read completely before the loop changes or deletes them. They are
            // read again for each line, so a second line of the same part would see what the first
            // one left.
            drawings.bind({{QStringLiteral("E"), entry}, {QStringLiteral("P"), part}});
            RawStatement::Columns drawn;
            drawings.fetch(t, drawn);
            // Takes as much as possible from the newest drawing, then goes to older ones until the
            // returned quantity is used up. If a line drew 4 units from one layer and 1 from the
            // next, returning 2 deletes the drawing of 1 and lowers the other from 4 to 3.
            for (size_t d = 0; d < drawn.numbers[0].size() && rest > 0; ++d) {
                const qint64 layer = drawn.numbers[0][d];
                const qint64 quantity = drawn.numbers[1][d];
                const qint64 given = std::min(rest, quantity);
                const QVariantMap where{{QStringLiteral("E"), entry}, {QStringLiteral("L"), layer}, {QStringLiteral("P"), part}};
                // A drawing given back in part keeps the remainder; one given back whole is
                // deleted, so no drawing of zero stays behind. The old quantity in the UPDATE's
                // condition makes it match only while the row still holds what was read.
                if (given < quantity) {
                    QVariantMap values = where;
                    values.insert(QStringLiteral("Q"), QVariant::fromValue(Money::fromRaw(quantity - given)));
                    values.insert(QStringLiteral("OLD"), QVariant::fromValue(Money::fromRaw(quantity)));
                    lower.bind(values);
                    lower.execute(t);
                } else {
                    remove.bind(where);
                    remove.execute(t);
                }
                // The layer gets back exactly what its drawing lost, which keeps the units on
                // layers and in drawings constant.
                raise.bind({{QStringLiteral("Q"), QVariant::fromValue(Money::fromRaw(given))}, {QStringLiteral("L"), layer}});
                raise.execute(t);
                // Each layer has its own cost, so the value is worked out layer by layer: 1 unit
                // at 7.00 and 1 at 6.00 give back 13.00. Going through Money keeps the scale
                // right, as multiplying two raw values directly would leave eight decimals.
                cost += Money::fromRaw(drawn.numbers[2][d]).multipliedBy(Money::fromRaw(given)).raw();
                rest -= given;
            }
            // The drawings ran out before the returned quantity did. The program ends here with
            // the transaction uncommitted.
            if (rest > 0)
                qFatal("Part %lld drew less than is returned", part);
        }
        header.bind({{QStringLiteral("V"), voucher}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), year},
                     {QStringLiteral("TODAY"), QDate::currentDate()},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("AR CREDIT NOTE ( %1); For Invoice: %2").arg(id).arg(invoice)},
                     {QStringLiteral("ID"), id}});
        header.execute(t);
        // Positive values are debits and negative ones credits. The four items cancel out in
        // pairs: the note's amount moves from the receivable to returns, the cost from cost of
        // sale back to stock.
        const std::pair<int, qint64> rows[] = {
            {Returns, amount}, {Receivable, -amount}, {CostOfSale, -cost}, {Inventory, cost}};
        int no = 0;
        for (const auto& [category, value] : rows) {
            const QVariant money = QVariant::fromValue(Money::fromRaw(value));
            item.bind({{QStringLiteral("V"), voucher}, {QStringLiteral("NO"), ++no}, {QStringLiteral("ACC"), accountOf(category)},
                       {QStringLiteral("A"), money}});
            item.execute(t);
            // The same signed value goes to the account's balance, so the balances move in step
            // with the voucher items.
            balance.bind({{QStringLiteral("A"), money}, {QStringLiteral("ACC"), accountOf(category)}, {QStringLiteral("Y"), year}});
            balance.execute(t);
        }
        // The debit total is the sum of the two positive items and the credit total its negative.
        // A note of 820.00 whose cost is 260.00 gives 1,080.00 and -1,080.00.
        voucherTotals.bind({{QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(amount + cost))},
                            {QStringLiteral("MINUS"), QVariant::fromValue(Money::fromRaw(-amount - cost))},
                            {QStringLiteral("V"), voucher}});
        voucherTotals.execute(t);
        // The customer owes less by the note's amount, so the history line and the balance both
        // take it negated.
        const QVariant minus = QVariant::fromValue(Money::fromRaw(-amount));
        history.bind({{QStringLiteral("AT"), at}, {QStringLiteral("C"), customer}, {QStringLiteral("Y"), year}, {QStringLiteral("P"), period},
                      {QStringLiteral("A"), minus}, {QStringLiteral("ID"), id}, {QStringLiteral("V"), voucher}});
        history.execute(t);
        customerBalance.bind({{QStringLiteral("A"), minus}, {QStringLiteral("C"), customer}, {QStringLiteral("Y"), year}});
        customerBalance.execute(t);
        // The row is copied inside the database from the invoice just voided. VOID is written as a
        // literal 0, so the copy is not void although its source is, while POSTED is copied. The
        // amount drops by the note's, 2,050.00 - 820.00 = 1,230.00, and the copied COST_ID ties
        // the replacement to the drawings that remain.
        replacement.bind({{QStringLiteral("NEW"), newInvoice}, {QStringLiteral("SUFFIX"), QStringLiteral(" (Replacement of: %1)").arg(invoice)},
                          {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(amount))}, {QStringLiteral("ID"), id},
                          {QStringLiteral("OLD"), invoice}});
        replacement.execute(t);
        sold.bind({{QStringLiteral("ID"), invoice}});
        RawStatement::Columns invoiced;
        sold.fetch(t, invoiced);
        int keptNo = 0;
        // Writes what the customer keeps: 5 sold less 2 returned leaves 3. Lines returned in full
        // are left out and the rest numbered without gaps. A part missing from the note counts as
        // 0 returned. The whole return of a part is taken off each line holding it, so this relies
        // on a part standing on one line per invoice.
        for (size_t r = 0; r < invoiced.numbers[0].size(); ++r) {
            const qint64 part = invoiced.numbers[0][r];
            const qint64 left = invoiced.numbers[1][r] - back.value(part);
            if (left <= 0)
                continue;
            kept.bind({{QStringLiteral("ID"), newInvoice}, {QStringLiteral("NO"), ++keptNo}, {QStringLiteral("P"), part},
                       {QStringLiteral("Q"), QVariant::fromValue(Money::fromRaw(left))},
                       {QStringLiteral("PR"), QVariant::fromValue(Money::fromRaw(invoiced.numbers[2][r]))}});
            kept.execute(t);
        }
        // Both links start from the note, 29 being the same code its history line carries, and
        // lead to the voucher and to the replacement invoice.
        const struct {
            int me;
            qint64 my;
            int table;
            qint64 record;
        } links[] = {{29, id, 25, voucher}, {29, id, 23, newInvoice}};
        for (const auto& l : links) {
            // The voucher's key doubles as the ENTRY_ID shared by the two links; the note stores
            // the same number in RELEATED_REC_REF below.
            link.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ME"), l.me}, {QStringLiteral("MY"), l.my},
                       {QStringLiteral("TBL"), l.table}, {QStringLiteral("REC"), l.record}});
            link.execute(t);
        }
        // Completes the note claimed at the start, now that the replacement and the links it
        // refers to are written.
        marked.bind({{QStringLiteral("NEW"), newInvoice}, {QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}});
        marked.execute(t);
    }

private:
    // Members are initialised in this order whatever the constructor's list says, so keep the two
    // alike.
    RawStatement claim, note, lines, sold, voidInvoice, drawings, lower, remove, raise, header, item, voucherTotals, balance,
        history, customerBalance, replacement, kept, link, marked;
};

// Moves the set to the wanted record. The posting functions take no key and are called right after
// this, so a miss must stop the program rather than let them run on another record.
void locate(ClientDataSet& set, const char* key, qint64 value)
{
    if (!set.locate(QString::fromLatin1(key), value))
        qFatal("%s %lld is not listed", key, value);
}

// A note for each invoice returning 2 of each line, saved as the frame
// saves it (the returned quantities back on hand); the notes' keys.
std::vector<qint64> enterNotes()
{
    ClientDataSet& notes = *dmSales->cdsCreditNotes;
    ClientDataSet& items = *dmSales->cdsCreditNoteItems;
    // An open set is read again and a closed one opened, so the notes start from the database's
    // present state.
    notes.active() ? notes.refresh() : notes.open();
    if (!items.active())
        items.open();
    const QDate january = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    std::vector<qint64> keys;
    // Notes are entered for both halves of the invoices, so the raw path works on rows saved by
    // the same code as ours. The key of invoice i's note ends up at index i - 1.
    for (int i = 1; i <= Invoices; ++i) {
        notes.append();
        notes.fieldByName(QStringLiteral("INVOICE_ID")).setAsLargeInt(i);
        notes.fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        notes.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
        notes.fieldByName(QStringLiteral("REFUND_METHOD")).setAsInteger(4);
        notes.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(Money());
        // Two units at each of the prices 11 to 30 make 820.00.
        Money amount;
        for (int n = 1; n <= Lines; ++n)
            amount += units(Returned).multipliedBy(units(10 + n));
        notes.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(amount);
        // The header is posted before its items are appended; the items are given no note key
        // here.
        notes.post();
        for (int n = 1; n <= Lines; ++n) {
            items.append();
            items.fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(n);
            items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(n);
            items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(units(Returned));
            items.fieldByName(QStringLiteral("PRICE")).setAsMoney(units(10 + n));
            items.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(Money());
            items.post();
        }
        // The key is read while the new note is still the current record, before it is saved.
        keys.push_back(notes.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt());
        SaveCreditNote();
    }
    return keys;
}

// Returns the first column of the first row as a whole number. It uses the modules' connection, so
// it works only between OpenBenchModules and CloseBenchModules.
qint64 scalar(const QString& sql)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.open();
    return query.value(0).toLongLong();
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString file = folder.filePath(QStringLiteral("BOOK.FDB"));
    makeBook(file);
    OpenBenchModules(file);
    dmSales->OpenCurUserTbls();
    dmMain->cdsXchngRates->refresh();
    dmMain->cdsCurrency->refresh();
    dmMis->cdsCompany->refresh();
    // Layers of 8 units: a line's 5 units are drawn from one or two layers.
    const int layers = Invoices * Sold / LayerUnits + 1;
    // For 400 invoices of 5 units this makes 251 layers, or 2,008 units of each part, just above
    // the 2,000 sold. The costs run 6, 7, 8 and start over, so neighbouring layers differ and a
    // give-back to the wrong layer would change the cost.
    for (int layer = 0; layer < layers; ++layer)
        for (int part = 1; part <= Lines; ++part)
            dmMain->AddPartToCostLayers(units(6 + layer % 3), units(LayerUnits), part, accountOf(Inventory));
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    invoices.refresh();
    dmSales->cdsCustomers->active() ? dmSales->cdsCustomers->refresh() : dmSales->cdsCustomers->open();
    // Posts the invoices of both halves in key order, outside the timing. This must come before
    // the notes, which return parts of posted invoices and need their drawings.
    for (int i = 1; i <= Invoices; ++i) {
        locate(invoices, "INVOICE_ID", i);
        if (PostCustomerInvoice() != TInvoicePostOutcome::Posted)
            qFatal("Invoice %d was not posted", i);
    }
    const std::vector<qint64> notes = enterNotes();
    // Counted after the invoices' own vouchers, so that the later difference holds the items of
    // our notes only.
    const qint64 itemsBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"));
    QElapsedTimer timer;

    ClientDataSet& noteSet = *dmSales->cdsCreditNotes;
    noteSet.refresh();
    std::vector<qint64> ours;
    const DbConnection::Activity before = dmMis->sqlConn.activity();
    for (int run = 0; run < Runs; ++run) {
        qint64 elapsed = 0;
        // Finding the record is left out of the time; only the posting call is measured and summed
        // over the batch.
        for (int n = run * NotesPerRun; n < (run + 1) * NotesPerRun; ++n) {
            locate(noteSet, "CREDIT_NOTE_ID", notes[size_t(n)]);
            timer.start();
            if (PostCreditNote() != TInvoicePostOutcome::Posted)
                qFatal("Note %lld was not posted", notes[size_t(n)]);
            elapsed += timer.nsecsElapsed();
        }
        ours.push_back(elapsed);
    }
    const DbConnection::Activity after = dmMis->sqlConn.activity();
    // Spreads a counter's growth over the 200 notes of the five runs.
    const auto perNote = [](quint64 from, quint64 to) { return QString::number(double(to - from) / (Runs * NotesPerRun), 'f', 1); };
    const qint64 oursItems = scalar(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")) - itemsBefore;

    std::vector<qint64> raw;
    {
        RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
        // Serves only to prepare the statements and is committed before the first timer starts. As
        // posting is declared after fb, it is also destroyed before the connection it uses.
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting posting(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        QDateTime at = QDateTime::currentDateTime();
        // The raw keys start well above the small keys of the book. They are raised before use, so
        // the first is 9000001 and the count below can pick out the raw vouchers with > 9000000.
        qint64 voucher = 9000000;
        qint64 newInvoice = 9000000;
        for (int run = 0; run < Runs; ++run) {
            // Here the timer spans the whole batch, including the start and commit of each note's
            // transaction.
            timer.start();
            // Takes the second half of the notes: run 0 covers indexes 200 to 239, the notes of
            // invoices 201 to 240.
            for (int n = (Runs + run) * NotesPerRun; n < (Runs + run + 1) * NotesPerRun; ++n) {
                ITransaction* t = fb.startTransaction();
                // The time moves on by a second for each note, so no two raw history lines carry
                // the same ENTRY_DATE.
                posting.post(t, notes[size_t(n)], ++voucher, ++newInvoice, at = at.addSecs(1));
                t->commit(fb.status());
                fb.check();
            }
            raw.push_back(timer.nsecsElapsed());
        }
    }
    // Each raw note writes 4 items, so 200 notes should show 800.
    const qint64 rawItems = scalar(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID > 9000000"));
    // Looks at every voucher in the book, those of the invoices included; a result other than 0
    // means some voucher's items do not cancel out.
    const qint64 unbalanced = scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS"
                                                    " GROUP BY VOUCHER_ID HAVING SUM(AMOUNT) <> 0)"));
    // Each arg call fills the lowest number still left in the text, so the calls must stay in the
    // order of the placeholders.
    out << QStringLiteral("credit notes of %1 lines with FIFO give-back posted one by one, %2 a run, embedded: ours %3 s (%4/s),"
                          " raw %5 s, ratio %6x (goal 3x); voucher items %7 / %8, unbalanced vouchers %9;"
                          " ours a note: %10 statements, %11 prepared, %12 transactions\n")
               .arg(Lines)
               .arg(NotesPerRun)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(QString::number(NotesPerRun / seconds(median(ours)), 'f', 0))
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(QString::number(double(median(ours)) / double(median(raw)), 'f', 2))
               .arg(oursItems)
               .arg(rawItems)
               .arg(unbalanced)
               .arg(perNote(before.statements, after.statements))
               .arg(perNote(before.prepares, after.prepares))
               .arg(perNote(before.transactions, after.transactions));
    out.flush();
    CloseBenchModules();
    return 0;
}
