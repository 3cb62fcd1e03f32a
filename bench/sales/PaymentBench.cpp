// Customer payments against the raw Firebird client API.
//
// (1) Payments of 20 lines, each line paying an invoice with an on-time
//     discount that is spread over the invoice's 4 sales lines, posted one
//     by one (PostCustomerPayment: the checks, the invoices' sales lines
//     read, the shares staged, the voucher 3 / 306 / 30 with its items and
//     totals checked to balance, the link, the guarded posted mark, the
//     customer's history lines and balance), each in its own transaction;
//     raw: the same rows written with statements prepared at the client
//     API, one transaction per payment (the payment marked, its header and
//     lines read, each invoice's voucher lines read, the voucher with its
//     items and totals, the link, a history line and a balance update per
//     amount). The payments are saved before the timing, as the payment's
//     save leaves them: the save is not part of the figure.
// (2) The same payment entered as in its frame (customer, cash, 20 lines
//     picked with their amounts checked), then saved (SaveCustomerPayment:
//     the header and lines applied, each invoice changed by its guarded
//     update) and posted; the entry is not timed. Raw: the header, the
//     lines and the invoice updates in one transaction, then the posting of
//     (1) in another.
// (3) The payment list opened over 100,000 payments of the branch (the
//     list's dataset and its statement); raw: the same statement fetched
//     into plain vectors.
//
// Both paths run on one book, on payments of their own; in (2) and (3) they
// take turns. Each figure of (1) and (2) is the median of five batches of
// 20 payments, (3) the best of five openings.
//
//   bench_payments     an embedded database copied from the empty company
//                      image, written without forced writes.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/CustomerPaymentPosting.h"
#include "sales/CustomerPaymentSave.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <vector>

using namespace Firebird;

namespace {
constexpr int Lines = 20;
constexpr int SalesLines = 4;
constexpr int PaymentsPerRun = 20;
constexpr int Runs = 5;
// Payments 1 .. Payments: the first half for ours, the rest for raw.
constexpr int Payments = 2 * Runs * PaymentsPerRun;
// The raw path's saved payments, down from this key (the program's new
// payments take the keys above the highest), and the list's payments.
constexpr qint64 RawSavedFrom = 900000;
constexpr qint64 ListFrom = 1000000;
constexpr int ListPayments = 100000;
// Each sales line of an invoice, large enough for every payment of the
// bench to settle 100 of the invoice.
constexpr int SalesLineAmount = 100000;
enum Category { Cash = 1010, Receivable = 1100, Sales = 4000, GainLoss = 4800, Discounts = 5200 };

// The account of a category, and of a sales or discount category for a
// sales line (its division).
qint64 accountOf(int category, int division = 0)
{
    return 100000 + qint64(category) * 10 + division;
}

Money units(int n)
{
    return Money::fromInt(n);
}

// The company, this year, the accounts, customer 1 with its balance row,
// the invoices 1 .. Lines posted, each with a voucher of 4 sales lines of
// 100,000 (by division) against the receivable, and the payments saved:
// each line pays 90 of an invoice with a discount of 10.
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    c.startTransaction(1);
    // Each statement takes the values it names.
    const auto exec = [&c](const QString& sql, const QVariantMap& params) {
        QVariantMap named;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (sql.contains(u':' + it.key()))
                named.insert(it.key(), it.value());
        c.execute(sql, named, 1);
    };
    const struct {
        int id;
        const char* name;
        int cls;
        int divisions;
    } categories[] = {{Cash, "Cash", 1, 0},
                      {Receivable, "Receivable", 1, 0},
                      {Sales, "Sales", 3, SalesLines},
                      {GainLoss, "Gain/loss", 4, 0},
                      {Discounts, "Discounts", 4, SalesLines}};
    for (const auto& category : categories) {
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
             {{QStringLiteral("ID"), category.id},
              {QStringLiteral("D"), QString::fromLatin1(category.name)},
              {QStringLiteral("C"), category.cls},
              {QStringLiteral("N"), category.cls == 1 || category.cls == 4 ? 2 : 1}});
        for (int division = category.divisions == 0 ? 0 : 1; division <= category.divisions; ++division)
            exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DIVISION_ID,"
                                " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, :FIN, 1, :DIV, '12000', 0)"),
                 {{QStringLiteral("ID"), accountOf(category.id, division)},
                  {QStringLiteral("NAME"), QStringLiteral("%1-01-%2").arg(category.id).arg(division)},
                  {QStringLiteral("FIN"), category.id},
                  {QStringLiteral("DIV"), division != 0 ? QVariant(division) : QVariant()}});
    }
    exec(QStringLiteral("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, ACC_REC_DIS_ACC_ID = 5200, CASH_ACCOUNT_ID = 1010,"
                        " EXCHANGE_GAIN_LOSE_ACC_ID = 4800 WHERE CURRENCY_ID = 1"),
         {});
    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"), {});
    exec(QStringLiteral("UPDATE COMPANY SET VEND_PART_SALE_ACC = 4000"), {});
    exec(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (1, 'Gulf Trading', 1, 1)"), {});
    exec(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (1, :Y)"),
         {{QStringLiteral("Y"), BenchYearStart()}});
    const QDate january = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    const QVariantMap when{{QStringLiteral("P"), january}, {QStringLiteral("Y"), BenchYearStart()}};
    for (int invoice = 1; invoice <= Lines; ++invoice) {
        QVariantMap row = when;
        row.insert(QStringLiteral("ID"), invoice);
        row.insert(QStringLiteral("V"), 1000 + invoice);
        row.insert(QStringLiteral("A"), QVariant::fromValue(units(SalesLineAmount * SalesLines)));
        exec(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, CURRENCY_ID,"
                            " ORIGINATOR, VOID, ENTRY_DATE, CASH, POSTED, AMOUNT, PAYMENT, DISCOUNT, ONTIME_PAY_DISCOUNT, WRITE_OFF)"
                            " VALUES (:ID, 1, :P, :Y, 1, 1, 1, 0, :P, 0, 1, :A, 0, 0, 0, 0)"),
             row);
        exec(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                            " LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE, POSTED)"
                            " VALUES (:V, :P, :Y, :P, 'AR INVOICE', :ID, 3, 301, 23, 1, 1, 1, 0, 0)"),
             row);
        QList<std::pair<qint64, Money>> items{{accountOf(Receivable), units(SalesLineAmount * SalesLines)}};
        for (int division = 1; division <= SalesLines; ++division)
            items.append({accountOf(Sales, division), -units(SalesLineAmount)});
        int no = 0;
        for (const auto& [account, amount] : items)
            exec(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :NO, :ACC, :A)"),
                 {{QStringLiteral("V"), 1000 + invoice},
                  {QStringLiteral("NO"), ++no},
                  {QStringLiteral("ACC"), account},
                  {QStringLiteral("A"), QVariant::fromValue(amount)}});
        exec(QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                            " VALUES (:V, 23, :ID, 25, :V)"),
             row);
    }
    for (int payment = 1; payment <= Payments; ++payment) {
        QVariantMap row = when;
        row.insert(QStringLiteral("ID"), payment);
        row.insert(QStringLiteral("A"), QVariant::fromValue(units(90 * Lines)));
        row.insert(QStringLiteral("D"), QVariant::fromValue(units(10 * Lines)));
        row.insert(QStringLiteral("CASH"), accountOf(Cash));
        exec(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, AMOUNT, DISCOUNT_AMOUNT,"
                            " WRITE_OFF_AMOUNT, POSTED, PAYMENT_METHOD, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, RELEATED_REC_REF, PAY_ACC_ID)"
                            " VALUES (:ID, 1, :P, :P, :Y, :A, :D, 0, 0, 1, 1, 1, 1, 0, :CASH)"),
             row);
        for (int line = 1; line <= Lines; ++line)
            exec(QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT)"
                                " VALUES (:ID, :NO, :NO, 90, 10, 0)"),
                 {{QStringLiteral("ID"), payment}, {QStringLiteral("NO"), line}});
    }
    exec(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('PAYMENTS', :K) MATCHING (TABLE_NAME)"),
         {{QStringLiteral("K"), Payments + 1}});
    c.commit(1);
}

// The list's payments of the branch, written in one transaction.
void addListPayments(RawFirebird& fb)
{
    ITransaction* t = fb.startTransaction();
    {
        RawStatement insert(fb, t, QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                                  " AMOUNT, DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, POSTED, PAYMENT_METHOD, EMPLOYEE_ID,"
                                                  " ORIGINATOR, BRANCH_ID, RELEATED_REC_REF, PAY_ACC_ID, CHECK_NO)"
                                                  " VALUES (:ID, 1, :P, :P, :Y, :A, :D, 0, :POSTED, :METHOD, 1, 1, 1, 0, :CASH, :NO)"));
        const QDate period = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
        for (int n = 0; n < ListPayments; ++n) {
            insert.bind({{QStringLiteral("ID"), ListFrom + n},
                         {QStringLiteral("P"), period},
                         {QStringLiteral("Y"), BenchYearStart()},
                         {QStringLiteral("A"), QVariant::fromValue(units(100 + n % 900))},
                         {QStringLiteral("D"), QVariant::fromValue(units(n % 7))},
                         {QStringLiteral("POSTED"), n % 2},
                         {QStringLiteral("METHOD"), 1 + n % 3},
                         {QStringLiteral("CASH"), accountOf(Cash)},
                         {QStringLiteral("NO"), QStringLiteral("CHK-%1").arg(n)}});
            insert.execute(t);
        }
    }
    t->commit(fb.status());
    fb.check();
}

// A payment of the raw path saved: its header and lines written and each
// line's amounts added to its invoice, in one transaction.
class RawSave {
public:
    RawSave(RawFirebird& fb, ITransaction* in)
        : header(fb, in, QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, AMOUNT,"
                                        " DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, POSTED, PAYMENT_METHOD, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                        " RELEATED_REC_REF, PAY_ACC_ID) VALUES (:ID, 1, :P, :P, :Y, :A, :D, 0, 0, 1, 1, 1, 1, 0, :CASH)")),
          line(fb, in, QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT)"
                                      " VALUES (:ID, :NO, :INV, :A, :D, 0)")),
          invoice(fb, in, QStringLiteral("UPDATE CUST_INVOICES SET PAYMENT = COALESCE(PAYMENT, 0) + :A,"
                                         " ONTIME_PAY_DISCOUNT = COALESCE(ONTIME_PAY_DISCOUNT, 0) + :D WHERE INVOICE_ID = :INV"))
    {
    }

    void save(ITransaction* t, qint64 id, const QDate& period)
    {
        const QVariant paid = QVariant::fromValue(units(90));
        const QVariant discount = QVariant::fromValue(units(10));
        header.bind({{QStringLiteral("ID"), id},
                     {QStringLiteral("P"), period},
                     {QStringLiteral("Y"), BenchYearStart()},
                     {QStringLiteral("A"), QVariant::fromValue(units(90 * Lines))},
                     {QStringLiteral("D"), QVariant::fromValue(units(10 * Lines))},
                     {QStringLiteral("CASH"), accountOf(Cash)}});
        header.execute(t);
        for (int no = 1; no <= Lines; ++no) {
            line.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("INV"), no},
                       {QStringLiteral("A"), paid}, {QStringLiteral("D"), discount}});
            line.execute(t);
            invoice.bind({{QStringLiteral("INV"), no}, {QStringLiteral("A"), paid}, {QStringLiteral("D"), discount}});
            invoice.execute(t);
            if (invoice.changed() != 1)
                qFatal("Invoice %d was not found", no);
        }
    }

private:
    RawStatement header, line, invoice;
};

// A new payment of customer 1 entered as in its frame: cash, a line on
// each invoice with 90 paid and 10 of discount, each checked as the user
// leaves it; its key.
qint64 enterPayment()
{
    ClientDataSet& payments = *dmSales->cdsPayments;
    ClientDataSet& lines = *dmSales->cdsPayItems;
    payments.insert();
    // The lines of the new payment, none yet.
    lines.refresh();
    payments.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    payments.fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(1);
    if (!CustPaymentMethodChosen())
        qFatal("The payment took no cash account");
    for (int invoice = 1; invoice <= Lines; ++invoice) {
        lines.append();
        PaymentLineInvoiceChosen(invoice, units(90));
        lines.fieldByName(QStringLiteral("PAYMENT")).setAsMoney(units(90));
        lines.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(units(10));
        lines.fieldByName(QStringLiteral("WRITE_OFF_AMOUNT")).setAsMoney(Money());
        if (!PaymentLineAmountsAccepted())
            qFatal("The line on invoice %d was cut", invoice);
        lines.post();
    }
    CalcCustPaymentTotals();
    return payments.fieldByName(QStringLiteral("PAYMENT_ID")).asLargeInt();
}

// The raw posting of one payment, statement by statement.
class RawPosting {
public:
    RawPosting(RawFirebird& fb, ITransaction* in)
        : mark(fb, in, QStringLiteral("UPDATE PAYMENTS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1"
                                      " WHERE PAYMENT_ID = :ID AND POSTED = 0")),
          head(fb, in, QStringLiteral("SELECT CUSTOMER_ID, PERIOD, FISCAL_YEAR, PAY_ACC_ID FROM PAYMENTS WHERE PAYMENT_ID = :ID")),
          lines(fb, in, QStringLiteral("SELECT INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT FROM PAYMENT_ITEMS WHERE PAYMENT_ID = :ID"
                                       " ORDER BY ITEM_NO")),
          sales(fb, in, QStringLiteral("SELECT I.ACCOUNT_ID, I.AMOUNT FROM RECORDS_RELEATED_TO_ME R JOIN JOURNAL_VOUCHER_ITEMS I"
                                       " ON I.VOUCHER_ID = R.RELEATED_REC WHERE R.I_AM_TBL = 23 AND R.MY_REC_ID = :ID"
                                       " AND R.RELEATED_TBL = 25 ORDER BY I.VOUCHER_ID, I.ITEM_NO")),
          header(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                                        " LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE, POSTED)"
                                        " VALUES (:V, :P, :Y, :TODAY, :DESCRIPTION, :ID, 3, 306, 30, 1, 1, 1, 0, 0)")),
          item(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :NO, :ACC, :A)")),
          voucherTotals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :A, CREDIT_AMOUNT = :MINUS WHERE VOUCHER_ID = :V")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                      " VALUES (:E, 30, :ID, 25, :V)")),
          history(fb, in, QStringLiteral("INSERT INTO CUST_TRANS_HISTORY (ENTRY_DATE, CUSTOMER_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                         " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:AT, :C, :Y, :P, :A, 30, :ID, :V)")),
          customerBalance(fb, in, QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                                 " WHERE CUSTOMER_ID = :C AND FISCAL_YEAR_START = :Y"))
    {
    }

    void post(ITransaction* t, qint64 id, qint64 voucher, const QDateTime& at)
    {
        const QVariantMap key{{QStringLiteral("ID"), id}};
        mark.bind({{QStringLiteral("ID"), id}, {QStringLiteral("E"), voucher}});
        mark.execute(t);
        if (mark.changed() != 1)
            qFatal("Payment %lld was posted already", id);
        head.bind(key);
        RawStatement::Columns payment;
        head.fetch(t, payment);
        const qint64 customer = payment.numbers[0][0];
        const QDate period = QDate::fromJulianDay(payment.numbers[1][0] + 2400001);
        const qint64 year = payment.numbers[2][0];
        const qint64 cash = payment.numbers[3][0];
        lines.bind(key);
        RawStatement::Columns paid;
        lines.fetch(t, paid);
        // The voucher by account: the discount of each line spread over its
        // invoice's sales lines (of equal amounts here), the receivable.
        QMap<qint64, qint64> amounts;
        qint64 total = 0;
        for (size_t r = 0; r < paid.numbers[0].size(); ++r) {
            const qint64 payment = paid.numbers[1][r];
            const qint64 discount = paid.numbers[2][r];
            total += payment + discount + paid.numbers[3][r];
            amounts[cash] += payment;
            sales.bind({{QStringLiteral("ID"), paid.numbers[0][r]}});
            RawStatement::Columns invoice;
            sales.fetch(t, invoice);
            for (size_t s = 0; s < invoice.numbers[0].size(); ++s)
                if (invoice.numbers[1][s] < 0)
                    amounts[invoice.numbers[0][s] - qint64(Sales) * 10 + qint64(Discounts) * 10] += discount / SalesLines;
        }
        amounts[accountOf(Receivable)] -= total;
        header.bind({{QStringLiteral("V"), voucher},
                     {QStringLiteral("P"), period},
                     {QStringLiteral("Y"), year},
                     {QStringLiteral("TODAY"), QDate::currentDate()},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("AR PAYMENT (%1) for Gulf Trading Customer(%2)").arg(id).arg(customer)},
                     {QStringLiteral("ID"), id}});
        header.execute(t);
        int no = 0;
        qint64 debit = 0;
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            item.bind({{QStringLiteral("V"), voucher},
                       {QStringLiteral("NO"), ++no},
                       {QStringLiteral("ACC"), it.key()},
                       {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(it.value()))}});
            item.execute(t);
            if (it.value() > 0)
                debit += it.value();
        }
        voucherTotals.bind({{QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(debit))},
                            {QStringLiteral("MINUS"), QVariant::fromValue(Money::fromRaw(-debit))},
                            {QStringLiteral("V"), voucher}});
        voucherTotals.execute(t);
        link.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}, {QStringLiteral("V"), voucher}});
        link.execute(t);
        for (size_t r = 0; r < paid.numbers[0].size(); ++r) {
            for (int column = 1; column <= 3; ++column) {
                if (paid.numbers[size_t(column)][r] == 0)
                    continue;
                const QVariant minus = QVariant::fromValue(Money::fromRaw(-paid.numbers[size_t(column)][r]));
                history.bind({{QStringLiteral("AT"), at},
                              {QStringLiteral("C"), customer},
                              {QStringLiteral("Y"), year},
                              {QStringLiteral("P"), period},
                              {QStringLiteral("A"), minus},
                              {QStringLiteral("ID"), id},
                              {QStringLiteral("V"), voucher}});
                history.execute(t);
                customerBalance.bind({{QStringLiteral("A"), minus}, {QStringLiteral("C"), customer}, {QStringLiteral("Y"), year}});
                customerBalance.execute(t);
            }
        }
    }

private:
    RawStatement mark, head, lines, sales, header, item, voucherTotals, link, history, customerBalance;
};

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
    dmMain->cdsXchngRates->refresh();
    dmMain->cdsCurrency->refresh();
    dmMain->cdsAccounts->refresh();
    dmMis->cdsCompany->refresh();
    StopAtAnyQuestion();
    QElapsedTimer timer;

    std::vector<qint64> ours;
    const DbConnection::Activity before = dmMis->sqlConn.activity();
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        for (int p = run * PaymentsPerRun + 1; p <= (run + 1) * PaymentsPerRun; ++p)
            if (PostCustomerPayment(p) != TInvoicePostOutcome::Posted)
                qFatal("Payment %d was not posted", p);
        ours.push_back(timer.nsecsElapsed());
    }
    const DbConnection::Activity after = dmMis->sqlConn.activity();
    const auto perPayment = [](quint64 from, quint64 to) { return QString::number(double(to - from) / (Runs * PaymentsPerRun), 'f', 1); };
    const qint64 oursItems = scalar(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                                                   " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.CLASS_ID = 30 AND V.VOUCHER_ID < 9000000"));

    std::vector<qint64> raw;
    {
        RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting posting(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        QDateTime at = QDateTime::currentDateTime();
        qint64 voucher = 9000000;
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            for (int p = (Runs + run) * PaymentsPerRun + 1; p <= (Runs + run + 1) * PaymentsPerRun; ++p) {
                ITransaction* t = fb.startTransaction();
                posting.post(t, p, ++voucher, at = at.addSecs(1));
                t->commit(fb.status());
                fb.check();
            }
            raw.push_back(timer.nsecsElapsed());
        }
    }
    const qint64 rawItems = scalar(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID > 9000000"));
    const qint64 unbalanced = scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS"
                                                    " GROUP BY VOUCHER_ID HAVING SUM(AMOUNT) <> 0)"));
    const double oursEach = seconds(median(ours)) * 1000 / PaymentsPerRun;
    const double rawEach = seconds(median(raw)) * 1000 / PaymentsPerRun;
    out << QStringLiteral("customer payments of %1 lines, each with a discount spread over %2 sales lines, posted one by one"
                          " (saved before the timing), embedded: ours %3 ms (%4/s), raw %5 ms, ratio %6x (goal 3x);"
                          " voucher items %7 / %8, unbalanced vouchers %9; ours a payment: %10 statements, %11 prepared,"
                          " %12 transactions\n")
               .arg(Lines)
               .arg(SalesLines)
               .arg(oursEach, 0, 'f', 2)
               .arg(QString::number(1000.0 / oursEach, 'f', 0))
               .arg(rawEach, 0, 'f', 2)
               .arg(ratio(median(ours), median(raw)))
               .arg(oursItems)
               .arg(rawItems)
               .arg(unbalanced)
               .arg(perPayment(before.statements, after.statements))
               .arg(perPayment(before.prepares, after.prepares))
               .arg(perPayment(before.transactions, after.transactions));
    out.flush();

    // (2) Saved, then posted; the paths take turns batch by batch, so that
    // the load of a shared machine falls on both alike.
    ClientDataSet& payments = *dmSales->cdsPayments;
    for (ClientDataSet* set : {dmSales->cdsCustomers, &payments, dmSales->cdsPayItems})
        set->active() ? set->refresh() : set->open();
    std::vector<qint64> oursSaved;
    std::vector<qint64> rawSaved;
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    {
        ITransaction* prepareIn = fb.startTransaction();
        RawSave saving(fb, prepareIn);
        RawPosting posting(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        const QDate period = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
        QDateTime at = QDateTime::currentDateTime().addDays(1);
        // Downwards too, below the vouchers of (1).
        qint64 voucher = 8900000;
        qint64 id = RawSavedFrom;
        for (int run = 0; run < Runs; ++run) {
            qint64 spent = 0;
            for (int p = 0; p < PaymentsPerRun; ++p) {
                const qint64 entered = enterPayment();
                timer.start();
                SaveCustomerPayment();
                if (PostCustomerPayment(entered) != TInvoicePostOutcome::Posted)
                    qFatal("Payment %lld was not posted", entered);
                spent += timer.nsecsElapsed();
            }
            oursSaved.push_back(spent);
            timer.start();
            for (int p = 0; p < PaymentsPerRun; ++p) {
                ITransaction* t = fb.startTransaction();
                saving.save(t, --id, period);
                t->commit(fb.status());
                fb.check();
                t = fb.startTransaction();
                posting.post(t, id, --voucher, at = at.addSecs(1));
                t->commit(fb.status());
                fb.check();
            }
            rawSaved.push_back(timer.nsecsElapsed());
        }
    }
    // Each invoice settled by every payment of both paths, the same amount.
    const qint64 applied = scalar(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE PAYMENT = %1 AND ONTIME_PAY_DISCOUNT = %2")
                                      .arg(90 * 2 * Runs * PaymentsPerRun)
                                      .arg(10 * 2 * Runs * PaymentsPerRun));
    const double oursSavedEach = seconds(median(oursSaved)) * 1000 / PaymentsPerRun;
    const double rawSavedEach = seconds(median(rawSaved)) * 1000 / PaymentsPerRun;
    out << QStringLiteral("customer payment of %1 lines saved (the invoices changed) and posted, embedded: ours %2 ms (%3/s),"
                          " raw %4 ms, ratio %5x (goal 3x); invoices settled alike %6 of %1\n")
               .arg(Lines)
               .arg(oursSavedEach, 0, 'f', 2)
               .arg(QString::number(1000.0 / oursSavedEach, 'f', 0))
               .arg(rawSavedEach, 0, 'f', 2)
               .arg(ratio(median(oursSaved), median(rawSaved)))
               .arg(applied);
    out.flush();

    // (3) The payment list over 100,000 payments.
    addListPayments(fb);
    auto* provider = dynamic_cast<DataSetProvider*>(payments.provider());
    if (!provider || !provider->dataSet())
        qFatal("The payment list has no statement");
    const QString listSql = provider->dataSet()->sql();
    QVariantMap listParams;
    const QVariantMap values = provider->dataSet()->paramValues(payments.params());
    for (auto it = values.begin(); it != values.end(); ++it)
        listParams.insert(it.key().toUpper(), it.value());
    // Each opening of the list is followed by the raw read, in turns.
    qint64 oursList = INT64_MAX;
    qint64 rawList = INT64_MAX;
    qint64 rows = 0;
    qint64 rawRows = 0;
    for (int run = 0; run < Runs; ++run) {
        payments.close();
        timer.start();
        payments.open();
        oursList = std::min(oursList, timer.nsecsElapsed());
        rows = payments.recordCount();
        timer.start();
        ITransaction* t = fb.startTransaction();
        RawStatement query(fb, t, listSql);
        query.bind(listParams);
        RawStatement::Columns columns;
        rawRows = query.fetch(t, columns);
        t->commit(fb.status());
        fb.check();
        rawList = std::min(rawList, timer.nsecsElapsed());
    }
    if (rawRows != rows)
        qFatal("The raw statement read %lld payments, the list holds %lld", rawRows, rows);
    out << QStringLiteral("payment list opened over %1 payments of the branch, embedded: ours %2 s, raw %3 s, ratio %4x (goal 1.3x)\n")
               .arg(rows)
               .arg(seconds(oursList), 0, 'f', 3)
               .arg(seconds(rawList), 0, 'f', 3)
               .arg(ratio(oursList, rawList));
    out.flush();
    CloseBenchModules();
    return 0;
}
