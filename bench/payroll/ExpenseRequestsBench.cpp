// 1,000 assignments paid with the salary, each approved in its own
// transaction (the approval checks, the reimbursement head, the voucher to
// the reimbursement payable and its link, the assignment marked), against
// the raw Firebird client API writing the same rows in one transaction an
// assignment.
//
// The book: branch 1 managed by employee 1, who approves; employee 2 of
// branch 1 asks; the travel expenses (4200), the reimbursement payable
// (2200, also the expense category of head 9) and cash (1010), each with an
// account of branch 1; 2,000 assignments of employee 2, not yet approved.
//
// Ours: ExpenseRequests::ApproveAssignment on assignments 1 to 1,000. Raw:
// on assignments 1,001 to 2,000, the statements ours reads, then the rows
// ours wrote for the assignment 1,000 before (its voucher, items and link
// under new keys).
//
//   bench_expense_requests

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "payroll/ExpenseRequests.h"
#include "platform/db/DbColumn.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <memory>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {

// Each path approves this many, so makeBook writes twice the number: ids 1 to 1,000 go to runOurs
// and 1,001 to 2,000 to runRaw. Both paths work in one file, which is why their ids must not
// overlap. runRaw also takes it as the exact number of vouchers and links it has to find.
constexpr int Assignments = 1000;

// The 10th keeps the trip, which ends on the 13th, inside one month; runRaw derives the head's
// span from it, 1 March to 1 April.
QDate tripDay()
{
    return QDate(QDate::currentDate().year(), 3, 10);
}

// Builds the ledger side through DbConnection and the assignments through the raw API, all before
// any timer runs. Branch 1 and employee 1 are not inserted here: the UPDATE of the branch needs
// them to exist once the new book is connected.
void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto exec = [&](const QString& sql, const QVariantMap& params = {}) { connection.execute(sql, params); };
    // Raised before each use, so category 4200 gets account 1001, 2200 gets 1002 and 1010 gets
    // 1003.
    qint64 account = 1000;
    for (const int category : {4200, 2200, 1010}) {
        // The class comes out as the thousands digit of the category: 4 for 4200, 2 for 2200, 1
        // for 1010.
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
             {{QStringLiteral("ID"), category}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(category)},
              {QStringLiteral("C"), category / 1000 == 4 ? 4 : category / 1000}});
        exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                            " VALUES (:ID, :NAME, :F, 1, '12000', 0)"),
             {{QStringLiteral("ID"), ++account}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)},
              {QStringLiteral("F"), category}});
    }
    exec(QStringLiteral("UPDATE COMPANY SET EMPLOYEE_TRAVEL_EXPENSES = 4200, EMPLOYEE_REIMBURSEMENT = 2200, CASHIER_ACC_CAT = 1010"));
    exec(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1 WHERE BRANCH_ID = 1"));
    exec(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED)"
                        " VALUES (2, 'Traveller', 'X', 'TRAVELLER', 1, 1, 1, 0)"));
    // runRaw names head 9 and employee 2 as literals in its PA_EMP_SALARY_HEADS statement, so a
    // change of either number here has to be made there too.
    exec(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD,"
                        " COMPUTE_ON, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, EXPENSE_FINAN_CATID)"
                        " VALUES (9, 'Reimbursement', 2, 2, 6, 1, 1, 0, 0, 2200)"));
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert trip(fb, "INSERT INTO PA_ASSIGNMENTS (ASSIGNMENT_ID, EMPLOYEE_ID, DESCRIPTION, ENTRY_DATE, START_DATE, LAST_DATE,"
                       " TRAVEL_COST, OTHER_COSTS, APPROVED_BY, APPROVED, PAID, BRANCH_ID) VALUES (?, 2, 'Trip', ?, ?, ?, ?, ?, 1,"
                       " 0, 0, 1)");
    ITransaction* transaction = fb.startTransaction();
    // Firebird counts its dates in days from 17 November 1858, Qt from the Julian epoch; the
    // difference of the two Julian days is the number the raw column takes. For 10 March 2026 that
    // is 2461110 - 2400001 = 61109.
    const qint64 day = tripDay().toJulianDay() - QDate(1858, 11, 17).toJulianDay();
    // The id is added to the travel cost so that no two assignments have the same total: with the
    // other costs, id 1 comes to 1500001 and id 2 to 1500002, in the column's raw units. Entry is
    // two days before the start, the last day three days after it.
    for (int id = 1; id <= 2 * Assignments; ++id)
        trip.set(0, id).set(1, day - 2).set(2, day).set(3, day + 3).set(4, 1200000 + id).set(5, 300000).execute(transaction);
    transaction->commit(fb.status());
    fb.check();
}

// Opening the modules comes first because the approvals run on dmMis->sqlConn, and it stays
// outside the timer, as does closing them. The rows left in the file are what runRaw later reads
// as its patterns.
qint64 runOurs(const QString& file)
{
    OpenBenchLedgerModules(file);
    StopAtAnyQuestion();
    QElapsedTimer timer;
    timer.start();
    for (int id = 1; id <= Assignments; ++id)
        ExpenseRequests::ApproveAssignment(dmMis->sqlConn, id, 1, 0, {});
    const qint64 elapsed = timer.nsecsElapsed();
    CloseBenchModules();
    return elapsed;
}

// A row ours wrote: its columns with values, to write again under new keys.
using Row = QVariantMap;

// Returns the rows in the order of the query, which callers rely on to find a row by its position.
// Columns are keyed by name, so a query must not return two columns of the same name.
std::vector<Row> readRows(DbConnection& connection, const QString& sql)
{
    DbQuery q(connection, sql);
    std::vector<Row> rows;
    for (q.open(); !q.eof(); q.next()) {
        Row row;
        const QList<DbColumn>& columns = q.columns();
        // A null column is left out of the row, so insertOf does not name it and the new row gets
        // the column's default or null.
        for (int i = 0; i < columns.size(); ++i)
            if (!q.value(i).isNull())
                row.insert(columns[i].name, q.value(i));
        rows.push_back(row);
    }
    return rows;
}

// Columns and parameter marks are built from the same key list, which QVariantMap keeps sorted, so
// they pair up by position. A row with AMOUNT and ITEM_NO gives "(AMOUNT, ITEM_NO) VALUES
// (:AMOUNT, :ITEM_NO)".
QString insertOf(const QString& table, const Row& row)
{
    const QStringList columns = row.keys();
    QStringList marks;
    for (const QString& column : columns)
        marks << u':' + column;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Has to run after runOurs on the same file, since it copies the rows written there. Reading them
// and preparing the statements are done before the timer starts, so that only the transactions
// themselves are measured.
qint64 runRaw(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    // Sorted by the assignment's id, so vouchers[n] belongs to assignment n + 1. The items and
    // links below are sorted to match, and the loop pairs the three lists by position alone.
    const std::vector<Row> vouchers = readRows(connection, QStringLiteral("SELECT * FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 808"
                                                                          " ORDER BY SOURCE_KEY"));
    const std::vector<Row> items = readRows(connection, QStringLiteral("SELECT I.* FROM JOURNAL_VOUCHER_ITEMS I JOIN"
                                                                       " JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                                                                       " WHERE V.SUB_LEDGER = 808 ORDER BY V.SOURCE_KEY, I.ITEM_NO"));
    const std::vector<Row> links = readRows(connection, QStringLiteral("SELECT * FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 222"
                                                                       " ORDER BY MY_REC_ID"));
    connection.disconnect();
    // qFatal ends the program here, before the division below by the number of vouchers and before
    // the loop indexes the lists up to Assignments - 1.
    if (vouchers.size() != std::size_t(Assignments) || links.size() != std::size_t(Assignments))
        qFatal("Ours wrote %zu vouchers and %zu links for %d assignments", vouchers.size(), links.size(), Assignments);
    // Takes it that each voucher has the same number of lines: 2,000 items over 1,000 vouchers
    // would be 2 each, and the lines of voucher n start at n * 2.
    const std::size_t itemsEach = items.size() / vouchers.size();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // This transaction serves only to prepare the statements. They stay prepared after its commit,
    // and the loop executes them in transactions of its own.
    ITransaction* prepareIn = fb.startTransaction();
    const auto statement = [&](const QString& sql) { return std::make_unique<RawStatement>(fb, prepareIn, sql); };
    auto request = statement(QStringLiteral("SELECT R.APPROVED_BY, R.EMPLOYEE_ID, R.ENTERED_BY, COALESCE(R.APPROVED, 0), E.BRANCH_ID"
                                            " FROM PA_ASSIGNMENTS R LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                            " WHERE R.ASSIGNMENT_ID = :ID"));
    // Has no parameters, since employee 1 approves all of them in branch 1, so the loop fetches it
    // without a bind.
    auto approver = statement(QStringLiteral("SELECT E.SECURITY_PROFILE, (SELECT COUNT(*) FROM BRANCHES B WHERE B.BRANCH_ID = 1"
                                             " AND B.BRANCH_MANAGER = E.EMPLOYEE_ID) FROM EMPLOYEES E WHERE E.EMPLOYEE_ID = 1"));
    auto trip = statement(QStringLiteral("SELECT A.EMPLOYEE_ID, E.BRANCH_ID, COALESCE(A.PAID, 0), A.EXPENSE_FINAN_CAT,"
                                         " COALESCE(A.TRAVEL_COST, 0) + COALESCE(A.OTHER_COSTS, 0), A.START_DATE, A.LAST_DATE,"
                                         " A.PAID_ON, COALESCE(A.RELEATED_REC_REF, 0) FROM PA_ASSIGNMENTS A"
                                         " LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = A.EMPLOYEE_ID WHERE A.ASSIGNMENT_ID = :ID"));
    auto paidOn = statement(QStringLiteral("UPDATE PA_ASSIGNMENTS SET PAID_ON = :PAID_ON WHERE ASSIGNMENT_ID = :ID"));
    // Employee and head are fixed, so the assignments all write the same single row: it is
    // inserted if absent and otherwise updated.
    auto head = statement(QStringLiteral("UPDATE OR INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY,"
                                         " AMOUNT_SOURCE, AMOUNT) VALUES (2, 9, :STARTED, :ENDS, 0, 0)"
                                         " MATCHING (EMPLOYEE_ID, HEAD_ID)"));
    // The three inserts are prepared once from the first row of their list, so the later rows must
    // have the same columns filled as that first one.
    auto header = statement(insertOf(QStringLiteral("JOURNAL_VOUCHERS"), vouchers.front()));
    auto item = statement(insertOf(QStringLiteral("JOURNAL_VOUCHER_ITEMS"), items.front()));
    auto link = statement(insertOf(QStringLiteral("RECORDS_RELEATED_TO_ME"), links.front()));
    auto approve = statement(QStringLiteral("UPDATE PA_ASSIGNMENTS SET APPROVED = 1, ENTERED_BY = 1, RELEATED_REC_REF = :REF"
                                            " WHERE ASSIGNMENT_ID = :ID"));
    prepareIn->commit(fb.status());
    fb.check();

    // Ours' rows are still in the file, so copied keys need a range of their own: voucher 5 is
    // written again as 10000005.
    const qint64 keyShift = 10000000;
    const QDate first(tripDay().year(), tripDay().month(), 1);
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < Assignments; ++n) {
        // n = 0 gives assignment 1001 and n = 999 gives 2000, while the patterns at n come from
        // assignments 1 to 1,000.
        const qint64 id = Assignments + n + 1;
        ITransaction* in = fb.startTransaction();
        // Takes the fetched rows, whose values are not used; the reads are there for the time they
        // cost.
        RawStatement::Columns rows;
        request->bind({{QStringLiteral("ID"), id}});
        request->fetch(in, rows);
        approver->fetch(in, rows);
        trip->bind({{QStringLiteral("ID"), id}});
        trip->fetch(in, rows);
        // The trip's last day, the 13th, as makeBook set it.
        paidOn->bind({{QStringLiteral("PAID_ON"), tripDay().addDays(3)}, {QStringLiteral("ID"), id}});
        paidOn->execute(in);
        head->bind({{QStringLiteral("STARTED"), first}, {QStringLiteral("ENDS"), first.addMonths(1)}});
        head->execute(in);
        // A copy, because the keys are replaced in it. The remaining values stay those of the
        // pattern.
        Row voucher = vouchers[std::size_t(n)];
        const qint64 voucherId = voucher.value(QStringLiteral("VOUCHER_ID")).toLongLong() + keyShift;
        voucher[QStringLiteral("VOUCHER_ID")] = voucherId;
        voucher[QStringLiteral("SOURCE_KEY")] = id;
        header->bind(voucher);
        header->execute(in);
        // With 2 lines a voucher, n = 2 takes items 4 and 5. Only the voucher's key changes; the
        // line numbers are kept.
        for (std::size_t i = 0; i < itemsEach; ++i) {
            Row line = items[std::size_t(n) * itemsEach + i];
            line[QStringLiteral("VOUCHER_ID")] = voucherId;
            item->bind(line);
            item->execute(in);
        }
        // The link joins the new voucher to this assignment and gets a shifted key of its own.
        Row linked = links[std::size_t(n)];
        const qint64 entry = linked.value(QStringLiteral("ENTRY_ID")).toLongLong() + keyShift;
        linked[QStringLiteral("ENTRY_ID")] = entry;
        linked[QStringLiteral("RELEATED_REC")] = voucherId;
        linked[QStringLiteral("MY_REC_ID")] = id;
        link->bind(linked);
        link->execute(in);
        // The assignment refers to the link's ENTRY_ID, not to the voucher, which is reached
        // through the link.
        approve->bind({{QStringLiteral("REF"), entry}, {QStringLiteral("ID"), id}});
        approve->execute(in);
        in->commit(fb.status());
        fb.check();
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString file = folder.filePath(QStringLiteral("TRIPS.FDB"));
    makeBook(file);
    const qint64 ours = runOurs(file);
    const qint64 raw = runRaw(file);
    // The times are in nanoseconds: 2e9 for 1,000 assignments prints as 2.000 s and, divided by
    // 1e6 and by 1,000, as 2.000 ms each.
    out << QStringLiteral("%1 assignments approved and paid with the salary (head, voucher, link), one transaction each,"
                          " embedded: %2 s (%3 ms an assignment), raw client API writing the same rows %4 s, ratio %5x"
                          " (goal 3x)\n")
               .arg(Assignments)
               .arg(seconds(ours), 0, 'f', 3)
               .arg(double(ours) / 1e6 / Assignments, 0, 'f', 3)
               .arg(seconds(raw), 0, 'f', 3)
               .arg(ratio(ours, raw));
    return 0;
}
