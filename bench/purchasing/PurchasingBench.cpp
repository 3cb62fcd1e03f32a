// The payables side on a large book against the raw Firebird client API.
//
// (1) 200 credit vendor invoices of 20 lines over 30 expense accounts in
//     three departments, posted one by one (PostVendorInvoice: the checks,
//     one voucher with a payable line per department, the balances moved,
//     the link, the vendor's history line and period balance, the invoice
//     marked), each in its own transaction; raw: the same rows written with
//     statements prepared at the client API (the lines read, summed per
//     account, the voucher with its items and totals, the accounts'
//     balances, the link, the history line, the vendor's balance, the
//     invoice marked), one transaction per invoice, on a second book.
// (2) The payable aged set over 100,000 open vendor invoices (the vendor
//     invoice report set on its aged-accounts page), every row's four
//     buckets read; raw: one SELECT computing the amount owed and its
//     bucket. The bucket totals of both are printed and must agree.
//
// Each figure is a median: the posting's of its three batches of 200
// invoices, the aged set's of five reads of each path taking turns after
// an untimed read of each.
//
//   bench_purchasing       embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "purchasing/VendInvoicePosting.h"
#include "sales/CustInvoicePosting.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <vector>

using namespace Firebird;

namespace {
// The sizes tie in with the keys: open invoices take 1 to 100,000 and the invoices to post start
// at 1,000,001, so the two sets can't collide and a comparison with FirstPosted tells them apart.
// Departments must stay below 10, because a department is stored as the last digit of an account
// key.
constexpr int Vendors = 1000;
constexpr int OpenInvoices = 100000;
constexpr int Postings = 200;
constexpr int Lines = 20;
constexpr int Departments = 3;
constexpr int ExpenseCategories = 10;
constexpr int Runs = 3;
constexpr int AgedRuns = 5;
// The SQL texts in makeBook repeat 2100 as a literal, in the currency's row and in the category's
// own, so all three have to change together.
constexpr int PayableCategory = 2100;
// The invoices posted: keys from 1,000,001 up, Postings a run.
constexpr qint64 FirstPosted = 1000001;

// The expense account of a line and the payable account of a department.
qint64 expenseAccount(int category, int department)
{
    // Category 3 in department 2 gives 10032. With categories 0 to 9 and departments 1 to 3 the
    // keys run from 10001 to 10093, well below the payable accounts.
    return 10000 + category * 10 + department;
}
qint64 payableAccount(int department)
{
    return 20000 + department;
}
int departmentOf(qint64 account)
{
    // Undoes both key formulas, since each adds the department last to a multiple of ten: 10032
    // and 20002 both give 2.
    return int(account % 10);
}

// A copy of the empty company image: branch 1 and its level-2 employee, the
// company currency with its payable category, this calendar year with its
// branch periods, three departments with their expense and payable
// accounts and their balance rows, the vendors with their balance rows, the
// invoices to post (unposted, 20 lines each) and, with open, the 100,000
// open posted invoices.
void makeBook(const QString& file, bool open)
{
    // Both books must hold the same invoices to post, or the voucher items and turnover printed at
    // the end could not be compared. That rests on the fixed random seed and on drawing those
    // invoices first.
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    c.execute(QStringLiteral("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100 WHERE CURRENCY_ID = 1"));
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    AddBenchYear(c);
    const QDate start(QDate::currentDate().year(), 1, 1);
    c.startTransaction(1);
    // Creates an account together with its balance row for the year. The raw posting only updates
    // balances, so without that row its update would match nothing.
    const auto account = [&](qint64 id, int category, int department) {
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID,"
                                 " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, :FIN, 1, :DEP, '12000', 0)"),
                  {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("%1-01-%2").arg(category).arg(department)},
                   {QStringLiteral("FIN"), category}, {QStringLiteral("DEP"), department}}, 1);
        c.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)"),
                  {{QStringLiteral("ID"), id}, {QStringLiteral("Y"), BenchYearStart()}}, 1);
    };
    c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (2100, 'Payable', 2, 1)"), {}, 1);
    for (int category = 0; category < ExpenseCategories; ++category)
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, 5, 2)"),
                  {{QStringLiteral("ID"), 5100 + category}, {QStringLiteral("D"), QStringLiteral("Expense %1").arg(category)}}, 1);
    // Each department gets one payable account and ten expense accounts, 33 accounts in all.
    for (int d = 1; d <= Departments; ++d) {
        c.execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (:D, :N)"),
                  {{QStringLiteral("D"), d}, {QStringLiteral("N"), QStringLiteral("Department %1").arg(d)}}, 1);
        c.execute(QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, CLASS, NAME) VALUES (:D, 1, :D, :N)"),
                  {{QStringLiteral("D"), d}, {QStringLiteral("N"), QStringLiteral("Branch department %1").arg(d)}}, 1);
        account(payableAccount(d), PayableCategory, d);
        for (int category = 0; category < ExpenseCategories; ++category)
            account(expenseAccount(category, d), 5100 + category, d);
    }
    DbQuery vendor(c, QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (:ID, :NAME, 1)"));
    vendor.setTransaction(1);
    DbQuery totals(c, QStringLiteral("INSERT INTO VEND_ACC_TOTALS (VENDOR_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)"));
    totals.setTransaction(1);
    for (int v = 1; v <= Vendors; ++v) {
        vendor.setParams({{QStringLiteral("ID"), v}, {QStringLiteral("NAME"), QStringLiteral("Vendor %1").arg(v, 4, 10, QLatin1Char('0'))}});
        vendor.execute();
        totals.setParams({{QStringLiteral("ID"), v}, {QStringLiteral("Y"), BenchYearStart()}});
        totals.execute();
    }
    // The invoices to post are all of January, whatever the day of the run, and the raw posting
    // therefore adds to PERIOD1_BALANCE without working out a period.
    const QDate january = BenchMonthEnd(start);
    DbQuery invoice(c, QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, ENTRY_DATE, DUE_DATE, PERIOD, FISCAL_YEAR,"
                                      " BRANCH_ID, CURRENCY_ID, POSTED, CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT,"
                                      " ORIGINATOR) VALUES (:ID, :V, :D, :D, :P, :Y, 1, 1, :POSTED, 0, :A, :T, :PAID, 0, 0, 1)"));
    invoice.setTransaction(1);
    DbQuery line(c, QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                   " VALUES (:ID, :NO, :ACC, :A)"));
    line.setTransaction(1);
    // A fixed seed makes every call draw the same amounts. The open invoices draw from the same
    // generator, but only after the ones to post, so asking for them leaves the earlier amounts as
    // they are.
    QRandomGenerator random(2323);
    for (qint64 i = FirstPosted; i < FirstPosted + Runs * Postings; ++i) {
        // The amounts are drawn before the invoice is written, because its row carries their total
        // and is inserted ahead of its lines. Raw values from 100,000 to 9,999,999 are 10.0000 to
        // 999.9999.
        std::vector<Money> amounts;
        Money total;
        for (int n = 1; n <= Lines; ++n) {
            amounts.push_back(Money::fromRaw(qint64(random.bounded(100000, 10000000))));
            total += amounts.back();
        }
        invoice.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("V"), 1 + int(i % Vendors)},
                           {QStringLiteral("D"), start.addDays(5)}, {QStringLiteral("P"), january},
                           {QStringLiteral("Y"), BenchYearStart()}, {QStringLiteral("POSTED"), 0},
                           {QStringLiteral("A"), QVariant::fromValue(total)}, {QStringLiteral("T"), QVariant::fromValue(Money())},
                           {QStringLiteral("PAID"), QVariant::fromValue(Money())}});
        invoice.execute();
        for (int n = 1; n <= Lines; ++n) {
            line.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("NO"), n},
                            {QStringLiteral("ACC"), expenseAccount(n % ExpenseCategories, 1 + n % Departments)},
                            {QStringLiteral("A"), QVariant::fromValue(amounts[size_t(n - 1)])}});
            line.execute();
        }
    }
    if (open) {
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= OpenInvoices; ++i) {
            // The entry dates reach from today back 179 days, so all four ageing buckets get rows:
            // 31 of the 180 ages fall in the first bucket, 30 in the second, 30 in the third and
            // 89 in the last.
            const QDate day = today.addDays(-(i % 180));
            const Money amount = Money::fromRaw(qint64(random.bounded(1000000, 100000000)));
            // Early in the year some of these dates lie in the year before, so the fiscal year is
            // worked out from the invoice's own date. Tax is a twentieth of the amount and half
            // the amount is paid: 100 gets a tax of 5 and a payment of 50.
            invoice.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("V"), 1 + i % Vendors}, {QStringLiteral("D"), day},
                               {QStringLiteral("P"), BenchMonthEnd(day)}, {QStringLiteral("Y"), toDayNumber(QDate(day.year(), 1, 1))},
                               {QStringLiteral("POSTED"), 1}, {QStringLiteral("A"), QVariant::fromValue(amount)},
                               {QStringLiteral("T"), QVariant::fromValue(Money::fromRaw(amount.raw() / 20))},
                               {QStringLiteral("PAID"), QVariant::fromValue(Money::fromRaw(amount.raw() / 2))}});
            invoice.execute();
        }
    }
    c.commit(1);
}

// The raw posting of one invoice, statement by statement.
class RawPosting {
public:
    // Prepares every statement once; a Firebird statement belongs to its attachment, so it stays
    // usable after the transaction used for preparing has ended. The link's kinds, 20 for the
    // invoice and 25 for the voucher, are fixed in its text, as are the voucher's ledger numbers.
    RawPosting(RawFirebird& fb, ITransaction* prepareIn)
        : take(fb, prepareIn, QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 0 WHERE INVOICE_ID = :ID AND POSTED = 0")),
          invoice(fb, prepareIn, QStringLiteral("SELECT VENDOR_ID, PERIOD, FISCAL_YEAR, ORIGINATOR FROM VENDOR_INVOICES"
                                                " WHERE INVOICE_ID = :ID")),
          lines(fb, prepareIn, QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = :ID ORDER BY ITEM_NO")),
          header(fb, prepareIn, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                               " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                               " AUTO_REVERSE) VALUES (:V, :P, :Y, :TODAY, :DESCRIPTION, :ID, 2, 201, 20, 1, :O, 1, 0)")),
          item(fb, prepareIn, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                             " VALUES (:V, :NO, :ACC, :A)")),
          voucherTotals(fb, prepareIn, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT, CREDIT_AMOUNT = :CREDIT"
                                                      " WHERE VOUCHER_ID = :V")),
          balance(fb, prepareIn, QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                                " WHERE ACCOUNT_ID = :ACC AND FISCAL_YEAR_START = :Y")),
          link(fb, prepareIn, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL,"
                                             " RELEATED_REC) VALUES (:E, 20, :ID, 25, :V)")),
          history(fb, prepareIn, QStringLiteral("INSERT INTO VEND_TRANS_HISTORY (ENTRY_DATE, VENDOR_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                                " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:AT, :VENDOR, :Y, :P, :A, 20, :ID, :V)")),
          vendorBalance(fb, prepareIn, QStringLiteral("UPDATE VEND_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                                      " WHERE VENDOR_ID = :VENDOR AND FISCAL_YEAR_START = :Y")),
          posted(fb, prepareIn, QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1,"
                                               " XCHNG_RATE = 1 WHERE INVOICE_ID = :ID"))
    {
    }

    // Writes all rows of one posting inside t; the caller commits, so nothing of an invoice is
    // visible to others before it is complete. The invoice must exist, since its first row is read
    // unasked, and the voucher key must not be in use yet.
    void post(ITransaction* t, qint64 id, qint64 voucher, const QDateTime& at)
    {
        const QVariantMap key{{QStringLiteral("ID"), id}};
        // Sets POSTED to the 0 it already has. The update is there for its side effect: the
        // invoice's row stays held by this transaction until it ends.
        take.bind(key);
        take.execute(t);
        invoice.bind(key);
        RawStatement::Columns head;
        invoice.fetch(t, head);
        const int vendor = int(head.numbers[0][0]);
        const QDate period = fromDayNumberIsc(head.numbers[1][0]);
        const qint64 year = head.numbers[2][0];
        lines.bind(key);
        RawStatement::Columns rows;
        lines.fetch(t, rows);
        // The lines summed per account, in the order first met, then a
        // payable line per department.
        QList<qint64> order;
        // A QHash keeps no order, so the list beside it remembers in which order the accounts came
        // up; the item numbers follow that list.
        QHash<qint64, qint64> sums;
        // Indexed by department number itself, hence one element more than there are departments;
        // element 0 stays unused. The braces matter, as they start every sum at zero.
        std::array<qint64, Departments + 1> byDepartment{};
        qint64 total = 0;
        for (size_t r = 0; r < rows.numbers[0].size(); ++r) {
            const qint64 account = rows.numbers[0][r];
            const qint64 amount = rows.numbers[1][r];
            // The test has to come before the addition below, because operator[] on the hash
            // inserts a missing key and the account would then never get into the list.
            if (!sums.contains(account))
                order.append(account);
            sums[account] += amount;
            // The last digit of the account is used as an index, so an expense account outside
            // departments 1 to 3 must not occur in the lines.
            byDepartment[size_t(departmentOf(account))] += amount;
            total += amount;
        }
        for (int d = 1; d <= Departments; ++d)
            if (byDepartment[size_t(d)] != 0) {
                // A payable line is the negative of its department's expenses, which makes the
                // voucher add up to zero. Lines of 100 and 50 in department 1 and 30 in department
                // 2 give payables of -150 and -30; department 3, with nothing, gets no line.
                order.append(payableAccount(d));
                sums[payableAccount(d)] = -byDepartment[size_t(d)];
            }
        // QString::arg replaces every occurrence of the lowest marker, so the vendor's number
        // fills both places of %1 and the invoice's key then goes to %2.
        header.bind({{QStringLiteral("V"), voucher}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), year},
                     {QStringLiteral("TODAY"), QDate::currentDate()},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("AP INVOICE FOR: Vendor %1 for vendor (%1) Invoice (%2)").arg(vendor).arg(id)},
                     {QStringLiteral("ID"), id}, {QStringLiteral("O"), 1}});
        header.execute(t);
        int no = 0;
        qint64 debit = 0;
        // One item and one balance update per account. With the seeded lines that is 20 expense
        // and 3 payable accounts, 23 items a voucher. Summing first keeps an account that occurs
        // on several lines down to one item and one update.
        for (const qint64 account : order) {
            const Money amount = Money::fromRaw(sums.value(account));
            item.bind({{QStringLiteral("V"), voucher}, {QStringLiteral("NO"), ++no}, {QStringLiteral("ACC"), account},
                       {QStringLiteral("A"), QVariant::fromValue(amount)}});
            item.execute(t);
            balance.bind({{QStringLiteral("A"), QVariant::fromValue(amount)}, {QStringLiteral("ACC"), account}, {QStringLiteral("Y"), year}});
            balance.execute(t);
            // Only the positive items count as debit. As the items add up to zero, the credit is
            // the same sum with a minus: in the example of 100, 50 and 30 the totals are 180 and
            // -180.
            if (amount.raw() > 0)
                debit += amount.raw();
        }
        voucherTotals.bind({{QStringLiteral("DEBIT"), QVariant::fromValue(Money::fromRaw(debit))},
                            {QStringLiteral("CREDIT"), QVariant::fromValue(Money::fromRaw(-debit))}, {QStringLiteral("V"), voucher}});
        voucherTotals.execute(t);
        // The voucher is bound twice: as the entry's key and as the record linked to. The
        // invoice's RELEATED_REC_REF is set to the same key at the end.
        link.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}, {QStringLiteral("V"), voucher}});
        link.execute(t);
        // The vendor's history line and balance take the invoice's total as a negative amount, the
        // sign of the payable lines.
        const QVariant minus = QVariant::fromValue(Money::fromRaw(-total));
        history.bind({{QStringLiteral("AT"), at}, {QStringLiteral("VENDOR"), vendor}, {QStringLiteral("Y"), year},
                      {QStringLiteral("P"), period}, {QStringLiteral("A"), minus}, {QStringLiteral("ID"), id},
                      {QStringLiteral("V"), voucher}});
        history.execute(t);
        vendorBalance.bind({{QStringLiteral("A"), minus}, {QStringLiteral("VENDOR"), vendor}, {QStringLiteral("Y"), year}});
        vendorBalance.execute(t);
        posted.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}});
        posted.execute(t);
    }

private:
    // Firebird counts dates from 17 November 1858, Julian day 2400001, so day 0 maps to that date
    // and later days follow one by one.
    static QDate fromDayNumberIsc(qint64 isc)
    {
        return QDate::fromJulianDay(isc + 2400001);
    }

    // The order here is the order of construction and matches the constructor's list. The
    // attachment the statements were prepared on must live longer than this object.
    RawStatement take, invoice, lines, header, item, voucherTotals, balance, link, history, vendorBalance, posted;
};
}

// Part (1) posts the same 600 invoices in two books, one per path; part (2) lets both paths read
// the application's book. The order matters, as the postings have already changed that book when
// it is read. Failed checks in either part end the program through qFatal, while differing voucher
// or bucket totals are only printed.
int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    // Only this book gets the 100,000 open invoices, since both paths read the aged set from it.
    // The raw book serves the postings alone.
    makeBook(oursFile, true);
    makeBook(rawFile, false);
    OpenBenchModules(oursFile);
    dmSales->OpenCurUserTbls();
    // The notice before a posting has been seen.
    ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
    QElapsedTimer timer;

    // (1) Postings. Each invoice is made current by its place in the list,
    // as a user picks it, not by a search of the 100,000 rows (whose search
    // index every posting's refreshed row makes anew).
    ClientDataSet& invoices = *dmSales->cdsVendInvoice;
    // Built once, before the first posting. It holds only as long as the postings leave the list's
    // order alone, which the check of the key after each move confirms.
    QHash<qint64, int> places;
    // The reference stays on the field while the list moves, so each call of asLargeInt reads the
    // invoice that is current at that moment.
    const Field& invoiceId = invoices.fieldByName(QStringLiteral("INVOICE_ID"));
    for (invoices.first(); !invoices.eof(); invoices.next())
        if (invoiceId.asLargeInt() >= FirstPosted)
            places.insert(invoiceId.asLargeInt(), invoices.recNo());
    std::vector<qint64> ours;
    for (int run = 0; run < Runs; ++run) {
        qint64 elapsed = 0;
        for (qint64 id = FirstPosted + run * Postings; id < FirstPosted + (run + 1) * Postings; ++id) {
            // PostVendorInvoice takes no key and works on the current invoice. QHash::value gives
            // 0 for an invoice that isn't in the hash, and the comparison below then ends the run
            // instead of posting some other invoice.
            invoices.setRecNo(places.value(id));
            if (invoiceId.asLargeInt() != id)
                qFatal("Invoice %lld is not listed", id);
            // The timer starts after the move, so only the posting itself is added up.
            timer.start();
            if (PostVendorInvoice() != TInvoicePostOutcome::Posted)
                qFatal("Invoice %lld was not posted", id);
            elapsed += timer.nsecsElapsed();
        }
        ours.push_back(elapsed);
    }
    // The amounts are summed without their signs, because balanced vouchers would otherwise give
    // zero. 600 invoices of 23 items make 13,800 items on the raw side, and the turnover is twice
    // the invoices' total.
    DbQuery check(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*), SUM(ABS(AMOUNT)) FROM JOURNAL_VOUCHER_ITEMS"));
    check.open();
    const qint64 oursItems = check.value(0).toLongLong();
    const Money oursTurnover = check.value(1).value<Money>();

    std::vector<qint64> raw;
    {
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting posting(fb, prepareIn);
        // Preparing ends here, outside the timed loop; the statements go on to serve the
        // transactions of the single invoices.
        prepareIn->commit(fb.status());
        fb.check();
        QDateTime at = QDateTime::currentDateTime();
        qint64 voucher = 1;
        for (int run = 0; run < Runs; ++run) {
            // The timer covers the batch of 200 whole, with the start and commit of every
            // transaction.
            timer.start();
            for (qint64 id = FirstPosted + run * Postings; id < FirstPosted + (run + 1) * Postings; ++id) {
                ITransaction* t = fb.startTransaction();
                // Vouchers are numbered from 1 by this loop, and each history line is dated a
                // second after the one before.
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
    DbQuery rawItems(rawCheck, QStringLiteral("SELECT COUNT(*), SUM(ABS(AMOUNT)) FROM JOURNAL_VOUCHER_ITEMS"));
    rawItems.open();
    // The chain of arg calls fills the lowest marker still left, so the values must stand in the
    // order of their numbers, up to %11.
    out << QStringLiteral("vendor invoices of %1 lines in %2 departments posted one by one, %3 a run, embedded: ours %4 s"
                          " (%5/s), raw %6 s, ratio %7x (goal 3x); voucher items %8 / %9, turnover %10 / %11\n")
               .arg(Lines).arg(Departments).arg(Postings)
               .arg(seconds(median(ours)), 0, 'f', 3).arg(QString::number(Postings / seconds(median(ours)), 'f', 0))
               .arg(seconds(median(raw)), 0, 'f', 3).arg(ratio(median(ours), median(raw)))
               .arg(oursItems).arg(rawItems.value(0).toLongLong())
               .arg(oursTurnover.toString(2), rawItems.value(1).value<Money>().toString(2));
    out.flush();

    // (2) The payable aged set. Each path reads the set once untimed (the
    // engine's page cache and the process's memory then serve both alike),
    // then the paths take turns, AgedRuns times.
    const QString open = OwedAmount::VendorInvoiceSql() + QStringLiteral(" > 0");
    std::array<qint64, 4> oursBuckets{};
    qint64 rows = 0;
    // Opens the set anew on every call and adds up each row's four buckets. The sums are cleared
    // first, since the method runs six times. The fields are looked up once per read, after the
    // set is opened, which spares a search by name for every row and bucket.
    const auto oursRead = [&] {
        dmSales->ReportPage = 3;
        dmSales->OpenReportSet(*dmSales->cdsVendInvSelectedSet, *dmSales->qVendInvSelectedSet, TdmSales::VendInvoiceSetStatement(open));
        ClientDataSet& set = *dmSales->cdsVendInvSelectedSet;
        oursBuckets = {};
        const std::array<Field*, 4> fields{&set.fieldByName(QStringLiteral("Current")), &set.fieldByName(QStringLiteral("Over30")),
                                           &set.fieldByName(QStringLiteral("Over60")), &set.fieldByName(QStringLiteral("Over90"))};
        for (set.first(); !set.eof(); set.next())
            for (size_t b = 0; b < 4; ++b)
                oursBuckets[b] += fields[b]->asMoney().raw();
        rows = set.recordCount();
    };
    const QString owed = OwedAmount::VendorInvoiceSql();
    // The inner SELECT names the amount owed and the age so that the outer one can use them; arg
    // puts the owed expression in both places of %1. The CASE is tested from the top: age 95 gives
    // 4, 75 gives 3, 30 gives 1, and what is left, 31 to 60, gives 2.
    const QString agedSql =
        QStringLiteral("SELECT INVOICE_ID, VENDOR_ID, CURRENCY_ID, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT, DUE_DATE,"
                       " PERIOD, FISCAL_YEAR, ENTRY_DATE, OWED,"
                       " CASE WHEN AGE > 90 THEN 4 WHEN AGE > 60 THEN 3 WHEN AGE <= 30 THEN 1 ELSE 2 END"
                       " FROM (SELECT I.*, %1 AS OWED, DATEDIFF(DAY FROM ENTRY_DATE TO CURRENT_DATE) AS AGE FROM VENDOR_INVOICES I"
                       " WHERE %1 > 0)")
            .arg(owed);
    std::array<qint64, 4> rawBuckets{};
    qint64 rawRows = 0;
    RawFirebird fb(DbLogin{oursFile, QStringLiteral("SYSDBA"), {}, {}});
    // Starts its own transaction and prepares the statement again on each call, so both are part
    // of the raw time, as is adding up the buckets.
    const auto rawRead = [&] {
        ITransaction* transaction = fb.startTransaction();
        RawStatement query(fb, transaction, agedSql);
        RawStatement::Columns columns;
        rawRows = query.fetch(transaction, columns);
        transaction->commit(fb.status());
        fb.check();
        // The owed amount and the bucket number are found from the end of the columns, so they
        // have to remain the last two of the select list, in this order.
        const std::vector<qint64>& amounts = columns.numbers[columns.numbers.size() - 2];
        const std::vector<qint64>& buckets = columns.numbers.back();
        rawBuckets = {};
        // The SELECT numbers the buckets from 1 to 4 and the array from 0 to 3, so an amount in
        // bucket 4 goes to element 3.
        for (size_t r = 0; r < amounts.size(); ++r)
            rawBuckets[size_t(buckets[r] - 1)] += amounts[r];
    };
    oursRead();
    rawRead();
    std::vector<qint64> oursAged, rawAged;
    for (int run = 0; run < AgedRuns; ++run) {
        timer.start();
        oursRead();
        oursAged.push_back(timer.nsecsElapsed());
        timer.start();
        rawRead();
        rawAged.push_back(timer.nsecsElapsed());
    }
    // A different row count ends the program before any figure is printed, since the two times
    // would then stand for different work.
    if (rawRows != rows)
        qFatal("The raw SELECT read %lld rows, the set holds %lld", rawRows, rows);
    // The bucket totals are those of the last read of each path. They are compared as raw
    // integers, so even a difference in the fourth decimal shows as DIFFER.
    out << QStringLiteral("payable aged set over %1 open vendor invoices, four buckets read, embedded: ours %2 s, raw %3 s,"
                          " ratio %4x (goal 2x); bucket totals %5 / %6 / %7 / %8, %9\n")
               .arg(rows).arg(seconds(median(oursAged)), 0, 'f', 3).arg(seconds(median(rawAged)), 0, 'f', 3)
               .arg(ratio(median(oursAged), median(rawAged)))
               .arg(Money::fromRaw(oursBuckets[0]).toString(2), Money::fromRaw(oursBuckets[1]).toString(2),
                    Money::fromRaw(oursBuckets[2]).toString(2), Money::fromRaw(oursBuckets[3]).toString(2))
               .arg(oursBuckets == rawBuckets ? QStringLiteral("agree") : QStringLiteral("DIFFER"));
    out.flush();
    return 0;
}
