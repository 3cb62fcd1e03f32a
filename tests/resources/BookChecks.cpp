/*
 * Looks for contradictions in an accounting database and returns them as text lines, so an empty
 * list means none was found. Some checks recount stored figures, such as period balances, voucher
 * totals and labour costs, from the rows behind them; others pair posted records with their
 * vouchers and look for a missing partner. Where SQL can find the faults itself, the query goes
 * through lines(); the period tables go through cellDifferences(), which compares in memory.
 * allFaults() joins all the lists.
 */
#include "tests/resources/BookChecks.h"

#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "ledger/JobLabour.h"
#include "platform/db/DbQuery.h"

#include <QDate>
#include <QHash>
#include <map>
#include <tuple>

namespace {
// The number of each period end date in each fiscal year, as the ledger
// numbers them: periods 1 to PERIOD_COUNT up to the first without an end
// date, the closing date (PERIOD13_END_DATE, else the day after the last
// period) 13.
QHash<int, QHash<QDate, int>> periodNumbers(DbConnection& book)
{
    // The column order matters below: 0 is the year, 1 the period count and 2 to 14 the end dates,
    // so the date of period n is read at 1 + n.
    QString columns = QStringLiteral("FISCAL_YEAR_START, PERIOD_COUNT");
    for (int n = 1; n <= 13; ++n)
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(n);
    QHash<int, QHash<QDate, int>> years;
    DbQuery rows(book, QStringLiteral("SELECT %1 FROM FISCAL_YEAR_PERIODS").arg(columns));
    for (rows.open(); !rows.eof(); rows.next()) {
        // A null count reads as 0 and, like a number out of range, is taken as 13; the first
        // missing date then ends the periods.
        int count = rows.value(1).toInt();
        if (count < 1 || count > 13)
            count = 13;
        QHash<QDate, int>& numbers = years[rows.value(0).toInt()];
        QDate last;
        for (int n = 1; n <= count && rows.value(1 + n).toDate().isValid(); ++n)
            numbers.insert(last = rows.value(1 + n).toDate(), n);
        // With twelve periods ending on 31 December and no thirteenth date, the closing date is 1
        // January. If a period already ends on the closing date, that date keeps the period's
        // number.
        const QDate closing = rows.value(14).toDate().isValid() ? rows.value(14).toDate() : last.addDays(1);
        if (!numbers.contains(closing))
            numbers.insert(closing, 13);
    }
    return years;
}

// The cells of a totals table (its key column, FISCAL_YEAR_START and
// PERIODn_BALANCE) against the amounts that count for them (key, fiscal
// year, period end date, amount, and optionally a period number 13 that
// puts the amount in the year's period-13 cell whatever its date).
QStringList cellDifferences(DbConnection& book, const QString& what, const QString& totals, const QString& key,
                            const QString& amounts)
{
    using Cell = std::tuple<qint64, int, int>; // key, fiscal year, period number
    const QHash<int, QHash<QDate, int>> numbers = periodNumbers(book);
    // Filled from both sides, so a cell known to one side alone is still compared, against an
    // empty amount. The map's order sorts the report by key, year and period.
    std::map<Cell, std::pair<Money, Money>> cells; // the cell, what counts for it
    DbQuery counted(book, amounts);
    for (counted.open(); !counted.eof(); counted.next()) {
        const int year = counted.value(1).toInt();
        // A year that is not defined, or a date that ends no period in it, gives 0. The totals
        // table is read for periods 1 to 13 only, so such an amount finds no counterpart and is
        // reported under period 0 unless it sums to zero.
        int period = numbers.value(year).value(counted.value(2).toDate(), 0);
        // The fifth column is optional. It moves an amount dated, say, at the end of period 12
        // into cell 13, but leaves an unknown date at 0 so that it still shows up.
        if (period != 0 && counted.columns().size() > 4 && counted.value(4).toInt() == 13)
            period = 13;
        cells[Cell(counted.value(0).toLongLong(), year, period)].second += moneyOf(counted.value(3));
    }
    QString columns = key + QStringLiteral(", FISCAL_YEAR_START");
    for (int n = 1; n <= 13; ++n)
        columns += QStringLiteral(", PERIOD%1_BALANCE").arg(n);
    DbQuery rows(book, QStringLiteral("SELECT %1 FROM %2").arg(columns, totals));
    for (rows.open(); !rows.eof(); rows.next())
        for (int n = 1; n <= 13; ++n)
            cells[Cell(rows.value(0).toLongLong(), rows.value(1).toInt(), n)].first += moneyOf(rows.value(1 + n));
    QStringList differences;
    for (const auto& [cell, amounts] : cells) {
        const auto& [id, year, period] = cell;
        if (amounts.first != amounts.second)
            differences << QStringLiteral("%1 %2, year %3, period %4: cell %5, counted %6")
                               .arg(what)
                               .arg(id)
                               .arg(year)
                               .arg(period)
                               .arg(amounts.first.toString(), amounts.second.toString());
    }
    return differences;
}

// A kind of document and the class of its voucher; a posted one has its
// voucher where voucherWhen holds (on the document's row D).
struct PostedDocument {
    const char* table;
    const char* key;
    int voucherClass;
    // An SQL condition pasted into the query as it stands, so it must use the alias D; 1 = 1 asks
    // for a voucher from every posted row.
    const char* voucherWhen;
};

// halfPostedDocuments() runs two queries for each entry. The condition limits only the search for
// missing vouchers: 1 = 0 switches that off, yet a voucher of class 11 must still belong to a
// posted request.
const PostedDocument PostedDocuments[] = {
    // The invoice a credit note puts in place of the one it voids takes
    // no voucher of its own.
    {"CUST_INVOICES", "INVOICE_ID", 23, "D.CREDIT_NOTE_ID IS NULL"},
    {"VENDOR_INVOICES", "INVOICE_ID", 20, "1 = 1"},
    {"CREDIT_NOTES", "CREDIT_NOTE_ID", 29, "1 = 1"},
    // A return settles the money in a voucher when its order's invoice was
    // posted (the invoice's returned amount grows); before, the order or
    // the invoice lose its lines.
    {"DEBIT_MEMOS", "MEMO_ID", 28,
     "EXISTS (SELECT 1 FROM VENDOR_INVOICES I WHERE I.DEBIT_MEMO_ID = D.MEMO_ID AND I.PUR_RET_AMOUNT > 0)"},
    {"PAYMENTS", "PAYMENT_ID", 30, "1 = 1"},
    {"CHECKS", "CHECK_ID", 26, "1 = 1"},
    {"BANK_TRANSFERS", "TRANSFER_ID", 27, "1 = 1"},
    {"PART_ADJUSMENTS", "ADJUSMENT_ID", 34, "1 = 1"},
    // Only a movement between branches carries its cost in a voucher.
    {"STOCK_MOVEMENTS", "MOVEMENT_ID", 35,
     "(SELECT BRANCH_ID FROM STORES WHERE STORE_ID = D.FROM_STORE)"
     " <> (SELECT BRANCH_ID FROM STORES WHERE STORE_ID = D.TO_STORE)"},
    // A request whose material is all still to come draws nothing.
    {"MATERIAL_REQUSITIONS", "REQUEST_ID", 11, "1 = 0"},
};

// Runs a query whose rows are the faults themselves and joins the columns of each into one line;
// the labels come from the SQL text.
QStringList lines(DbConnection& book, const QString& sql)
{
    QStringList found;
    DbQuery rows(book, sql);
    for (rows.open(); !rows.eof(); rows.next()) {
        QStringList values;
        for (int i = 0; i < rows.columns().size(); ++i)
            values << rows.value(i).toString();
        found << values.join(QStringLiteral(", "));
    }
    return found;
}
}

namespace BookChecks {

// Item amounts are signed, debits above zero and credits below, and the voucher's credit total is
// stored as a negative too. Items of 100, -60 and -40 sum to 0 and need a debit of 100 and a
// credit of -100. The left join keeps vouchers without items, which pass when their totals are
// zero or null.
QStringList unbalancedVouchers(DbConnection& book)
{
    return lines(book, QStringLiteral("SELECT 'voucher ' || V.VOUCHER_ID, 'items ' || COALESCE(SUM(I.AMOUNT), 0),"
                                      " 'debit ' || COALESCE(V.DEBIT_AMOUNT, 0), 'credit ' || COALESCE(V.CREDIT_AMOUNT, 0)"
                                      " FROM JOURNAL_VOUCHERS V LEFT JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
                                      " GROUP BY V.VOUCHER_ID, V.DEBIT_AMOUNT, V.CREDIT_AMOUNT"
                                      " HAVING COALESCE(SUM(I.AMOUNT), 0) <> 0"
                                      " OR COALESCE(SUM(IIF(I.AMOUNT > 0, I.AMOUNT, 0)), 0) <> COALESCE(V.DEBIT_AMOUNT, 0)"
                                      " OR COALESCE(SUM(IIF(I.AMOUNT < 0, I.AMOUNT, 0)), 0) <> COALESCE(V.CREDIT_AMOUNT, 0)"));
}

// A voucher counts when it has no source document or has been posted, and when both its period and
// its year are set. Grouping by the fifth column keeps period-13 amounts apart from ordinary ones
// of the same date. The customer and vendor histories have no such column, so there the date alone
// decides.
QStringList balanceDifferences(DbConnection& book)
{
    return cellDifferences(book, QStringLiteral("account"), QStringLiteral("GL_ACC_BALANCES"), QStringLiteral("ACCOUNT_ID"),
                           QStringLiteral("SELECT I.ACCOUNT_ID, V.FISCAL_YEAR, V.PERIOD, SUM(I.AMOUNT), IIF(V.PERIOD_NO = 13, 13, 0)"
                                          " FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                                          " WHERE (COALESCE(V.SOURCE_KEY, 0) = 0 OR V.POSTED = 1)"
                                          " AND V.PERIOD IS NOT NULL AND V.FISCAL_YEAR IS NOT NULL GROUP BY 1, 2, 3, 5"))
           + cellDifferences(book, QStringLiteral("customer"), QStringLiteral("CUST_ACC_TOTALS"), QStringLiteral("CUSTOMER_ID"),
                             QStringLiteral("SELECT CUSTOMER_ID, FISCAL_YEAR_START, PERIOD, SUM(AMOUNT) FROM CUST_TRANS_HISTORY"
                                            " GROUP BY 1, 2, 3"))
           + cellDifferences(book, QStringLiteral("vendor"), QStringLiteral("VEND_ACC_TOTALS"), QStringLiteral("VENDOR_ID"),
                             QStringLiteral("SELECT VENDOR_ID, FISCAL_YEAR_START, PERIOD, SUM(AMOUNT) FROM VEND_TRANS_HISTORY"
                                            " GROUP BY 1, 2, 3"));
}

// Cost layers know their inventory account, not their store, so both sides are summed by part and
// branch: 5 and 3 on hand in two stores of a branch match layers of 8. The full join keeps a part
// found on one side only.
QStringList stockDifferences(DbConnection& book)
{
    // UNION ALL is needed for the two layer tables, because a plain UNION would drop rows that
    // happen to be equal and lose their quantity.
    return lines(book, QStringLiteral(
        "SELECT 'part ' || COALESCE(H.PART_ID, L.PART_ID), 'branch ' || COALESCE(H.BRANCH_ID, L.BRANCH_ID),"
        " 'on hand ' || COALESCE(H.QUANTITY, 0), 'layers ' || COALESCE(L.QUANTITY, 0) FROM"
        " (SELECT SP.PART_ID, S.BRANCH_ID, SUM(COALESCE(SP.ON_HAND, 0)) AS QUANTITY FROM STORE_PARTS SP"
        "  JOIN STORES S ON S.STORE_ID = SP.STORE_ID GROUP BY 1, 2) H"
        " FULL JOIN"
        " (SELECT C.PART_ID, A.BRANCH_ID, SUM(C.QUANTITY) AS QUANTITY FROM"
        "  (SELECT PART_ID, INVENTORY_ID, QUANTITY FROM INVENTORY_PART_COSTS"
        "   UNION ALL SELECT PART_ID, INVENTORY_ID, QUANTITY FROM INVENTORY_PART_AVRG_COSTS) C"
        "  JOIN ACCOUNTS A ON A.ACCOUNT_ID = C.INVENTORY_ID GROUP BY 1, 2) L"
        " ON L.PART_ID = H.PART_ID AND L.BRANCH_ID = H.BRANCH_ID"
        " WHERE COALESCE(H.QUANTITY, 0) <> COALESCE(L.QUANTITY, 0)"));
}

// Checks both directions: a posted document without its voucher, and a voucher of that class
// without a posted document. In the second, a voucher with no source key matches nothing and is
// listed with key 0.
QStringList halfPostedDocuments(DbConnection& book)
{
    QStringList found;
    for (const PostedDocument& d : PostedDocuments) {
        const QString table = QString::fromLatin1(d.table);
        const QString key = QString::fromLatin1(d.key);
        // The first arg call fills %1 and %2 together, and each later one takes the lowest number
        // left. The class must therefore come before the condition, although %4 stands first in
        // the text.
        found << lines(book, QStringLiteral("SELECT '%1 ' || D.%2, 'posted without its voucher' FROM %1 D WHERE D.POSTED = 1"
                                            " AND %4 AND NOT EXISTS (SELECT 1 FROM JOURNAL_VOUCHERS V"
                                            " WHERE V.SOURCE_KEY = D.%2 AND V.CLASS_ID = %3)")
                                 .arg(table, key)
                                 .arg(d.voucherClass)
                                 .arg(QString::fromLatin1(d.voucherWhen)))
              << lines(book, QStringLiteral("SELECT 'voucher ' || V.VOUCHER_ID, 'of %1 ' || COALESCE(V.SOURCE_KEY, 0),"
                                            " 'not posted' FROM JOURNAL_VOUCHERS V WHERE V.CLASS_ID = %3 AND NOT EXISTS"
                                            " (SELECT 1 FROM %1 D WHERE D.%2 = V.SOURCE_KEY AND D.POSTED = 1)")
                                 .arg(table, key)
                                 .arg(d.voucherClass));
    }
    return found;
}

QStringList halfClosedJobs(DbConnection& book)
{
    // The record kinds of the labour links: a voucher (25) of a job (18).
    std::map<std::pair<qint64, qint64>, Money> costed;
    DbQuery items(book, QStringLiteral("SELECT JOB_ID, COST_ID, WORKED_HOURS, RATE, RATE_FACTOR FROM PA_WORKED_DAY_HOURS"
                                       " WHERE LABOR_COSTED = 1"));
    // The labour is worked out row by row with HourItemLabour and summed by job and cost centre.
    for (items.open(); !items.eof(); items.next())
        costed[{items.value(0).toLongLong(), items.value(1).toLongLong()}] +=
            HourItemLabour(moneyOf(items.value(2)), moneyOf(items.value(3)), moneyOf(items.value(4)));
    QStringList found;
    DbQuery costs(book, QStringLiteral("SELECT JOB_ID, COST_ID, LABOR_COST FROM JOB_COSTS"));
    for (costs.open(); !costs.eof(); costs.next()) {
        const std::pair<qint64, qint64> key{costs.value(0).toLongLong(), costs.value(1).toLongLong()};
        const Money labour = moneyOf(costs.value(2));
        // A cost centre without costed hours gets an empty amount from costed[key], so any labour
        // cost stored there is reported.
        if (labour != costed[key])
            found << QStringLiteral("job %1, cost centre %2: labour cost %3, costed hours %4")
                         .arg(key.first)
                         .arg(key.second)
                         .arg(labour.toString(), costed[key].toString());
    }
    // A link counts for a job only if its ENTRY_ID equals the job's present RELEATED_REC_REF, so a
    // link left under another reference does not. In the last query a link from a pay period also
    // excuses the voucher. There the 10 in CLASS_ID is a voucher class, while the 10 in I_AM_TBL
    // is a record kind.
    return found
           + lines(book, QStringLiteral("SELECT 'job ' || J.JOB_ID, 'costed hours without its labour voucher' FROM JOBS J"
                                        " WHERE EXISTS (SELECT 1 FROM PA_WORKED_DAY_HOURS H WHERE H.JOB_ID = J.JOB_ID"
                                        " AND H.LABOR_COSTED = 1) AND NOT EXISTS (SELECT 1 FROM RECORDS_RELEATED_TO_ME R"
                                        " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = R.RELEATED_REC WHERE R.I_AM_TBL = 18"
                                        " AND R.RELEATED_TBL = 25 AND R.MY_REC_ID = J.JOB_ID AND R.ENTRY_ID = J.RELEATED_REC_REF)"))
           + lines(book, QStringLiteral("SELECT 'voucher ' || V.VOUCHER_ID, 'labour of no job' FROM JOURNAL_VOUCHERS V"
                                        " WHERE V.LEDGER_ID = 8 AND V.CLASS_ID = 10 AND NOT EXISTS (SELECT 1"
                                        " FROM RECORDS_RELEATED_TO_ME R JOIN JOBS J ON J.JOB_ID = R.MY_REC_ID"
                                        " AND J.RELEATED_REC_REF = R.ENTRY_ID WHERE R.I_AM_TBL = 18 AND R.RELEATED_TBL = 25"
                                        " AND R.RELEATED_REC = V.VOUCHER_ID) AND NOT EXISTS (SELECT 1 FROM RECORDS_RELEATED_TO_ME P"
                                        " WHERE P.I_AM_TBL = 10 AND P.RELEATED_TBL = 25 AND P.RELEATED_REC = V.VOUCHER_ID)"));
}

// POSTED moves through stages: at 2 the salaries are run and their lines must exist, at 3 the
// voucher must exist under the period's present reference. Below 3 any voucher link is a fault,
// whatever its reference.
QStringList halfPostedPayPeriods(DbConnection& book)
{
    // The record kinds of the pay links: a voucher (25) of a pay period (10).
    return lines(book, QStringLiteral("SELECT 'pay period ' || P.PERIOD_ID, 'posted without its voucher' FROM PA_PAY_PERIODS P"
                                      " WHERE P.POSTED = 3 AND NOT EXISTS (SELECT 1 FROM RECORDS_RELEATED_TO_ME R"
                                      " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = R.RELEATED_REC WHERE R.I_AM_TBL = 10"
                                      " AND R.RELEATED_TBL = 25 AND R.MY_REC_ID = P.PERIOD_ID AND R.ENTRY_ID = P.RELEATED_REC_REF)"))
           + lines(book, QStringLiteral("SELECT 'voucher ' || R.RELEATED_REC, 'of pay period ' || P.PERIOD_ID, 'not posted'"
                                        " FROM RECORDS_RELEATED_TO_ME R JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = R.MY_REC_ID"
                                        " WHERE R.I_AM_TBL = 10 AND R.RELEATED_TBL = 25 AND COALESCE(P.POSTED, 0) < 3"))
           + lines(book, QStringLiteral("SELECT 'pay period ' || P.PERIOD_ID, 'salaries run without their lines' FROM PA_PAY_PERIODS P"
                                        " WHERE P.POSTED = 2 AND NOT EXISTS (SELECT 1 FROM PA_PAY_PERIOD_JOURNAL_DATA J"
                                        " WHERE J.PERIOD_ID = P.PERIOD_ID)"));
}

// Only the audit entry with the highest AUDIT_ID counts: after changes to 1.2 and then 1.25, the
// stored rate must be 1.25. The audit keeps values as text, hence the cast to four decimals before
// comparing. A rate without an audit entry drops out through the join.
QStringList ratesApartFromTheirAudit(DbConnection& book)
{
    return lines(book, QStringLiteral("SELECT 'rate of ' || R.ISO_CURR_ID, 'stored ' || COALESCE(R.XCHNG_RATE, 0),"
                                      " 'last audited ' || A.NEW_VALUE FROM CURRENCY_RATES R JOIN AUDIT_LOG A"
                                      " ON A.TABLE_NAME = 'CURRENCY_RATES' AND A.FIELD_NAME = 'XCHNG_RATE'"
                                      " AND A.RECORD_KEY = CAST(R.ISO_CURR_ID AS VARCHAR(60)) WHERE A.AUDIT_ID = (SELECT MAX(L.AUDIT_ID)"
                                      " FROM AUDIT_LOG L WHERE L.TABLE_NAME = A.TABLE_NAME AND L.FIELD_NAME = A.FIELD_NAME"
                                      " AND L.RECORD_KEY = A.RECORD_KEY) AND COALESCE(R.XCHNG_RATE, 0)"
                                      " <> CAST(A.NEW_VALUE AS NUMERIC(18, 4))"));
}

QStringList allFaults(DbConnection& book)
{
    return allFaultsButStock(book) + stockDifferences(book);
}

// A check added here reaches allFaults() as well, which puts the stock differences after this
// list.
QStringList allFaultsButStock(DbConnection& book)
{
    return unbalancedVouchers(book) + balanceDifferences(book) + halfPostedDocuments(book) + halfClosedJobs(book)
           + halfPostedPayPeriods(book) + ratesApartFromTheirAudit(book);
}
}
