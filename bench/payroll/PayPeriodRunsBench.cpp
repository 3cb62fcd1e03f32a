// The salary run and the posting with its closing of bench_pay_period, for
// N employees (200 and 2,000), each against the raw Firebird client API
// writing the same rows in one transaction per run; and the time per
// employee at 2,000 against that at 200.
//
// The books: N salaried employees of branch 1 in three grades, each with
// eight heads (basic, housing 25 % of the fixed basic pay, transport, the
// social insurance's 9 % and 11 %, a loan instalment tied to a loan, a
// flat deduction and a flat employer's contribution), a leave balance and
// 22 time-sheet days of March; pay period 77 of March in state 1. Ours:
// ProcessSalaries five times (the median), then PostAndClosePeriod once (it
// ends the period), the row versions the salary runs left collected before
// it on both books. The paths take turns run by run, so that a change of
// the machine's load falls on both. Raw: the head amounts, the
// paid marks, the time-sheet flags, the grades' buffers (the bytes ours
// stored) and the period's state; then the two vouchers with the items
// ours wrote, their link group, the loans, the frozen time sheets, the
// cleared balances, the last pay dates, the closing mark and the state.

#include "bench/payroll/PayPeriodRunsBench.h"
#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <functional>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {

// The SQL in makeBook and runTurns spells this id out as the literal 77, so a change here has to
// be made in those strings as well.
constexpr qint64 Period = 77;
// Sizes HeadRows. Another head needs its row there, and the report line prints "8 heads" as fixed
// text.
constexpr int Heads = 8;
// The salary run is timed this often on the same book (a run made again
// replaces the amounts of the one before): the median.
constexpr int SalaryRuns = 5;

// The year comes from the clock, so the books move along with the current year. The period's last
// day is derived from this date in several places as plus one month, minus one day: 31 March.
QDate march1()
{
    return QDate(QDate::currentDate().year(), 3, 1);
}

// The heads: id, type, method, amount, gross, liability, expense; head 1
// is the basic pay.
struct HeadRow {
    // Method 1 goes with a flat sum in amount, method 2 with a percentage: head 2 holds 25 for 25
    // %.
    int id, type, method;
    int amount;
    int gross;
    // Financial categories. A 0 means none and is stored as null by makeBook.
    int liability, expense;
};
// The ids matter beyond this table: makeBook marks id 1 as the basic component and gives id 6 the
// loan. Each category named here must also be in makeBook's category list, or the head points at a
// category with no account.
const HeadRow HeadRows[Heads] = {
    {1, 2, 1, 3000, 1, 0, 0}, {2, 2, 2, 25, 1, 0, 0},     {3, 2, 1, 300, 1, 0, 0},  {4, 3, 2, 9, 0, 2150, 0},
    {5, 4, 2, 11, 0, 2160, 4200}, {6, 1, 1, 375, 0, 2150, 0}, {7, 1, 1, 100, 0, 2150, 0}, {8, 5, 1, 50, 0, 2160, 4200},
};

// Called once for each path's file, so that both start from the same rows. The few master rows go
// through DbConnection; the rows that grow with the number of employees go through prepared raw
// inserts in a single transaction, which keeps the set-up short.
void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto exec = [&](const QString& sql, const QVariantMap& params = {}) { connection.execute(sql, params); };
    exec(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5"));
    // Raised before each use, so the seven accounts get the ids 1001 (category 4100) to 1007
    // (category 2400).
    qint64 account = 1000;
    // One account for each category that the company row and the heads refer to.
    for (const int category : {4100, 2100, 2150, 2160, 4200, 4300, 2400}) {
        // Class and normal side follow from the number: 4100 gets class 4 and normal 2, 2150 gets
        // class 2 and normal 1.
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
             {{QStringLiteral("ID"), category}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(category)},
              {QStringLiteral("C"), category >= 4000 ? 4 : 2}, {QStringLiteral("N"), category >= 4000 ? 2 : 1}});
        exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                            " VALUES (:ID, :NAME, :F, 1, '12000', 0)"),
             {{QStringLiteral("ID"), ++account}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)},
              {QStringLiteral("F"), category}});
    }
    // These four categories have to be among those inserted above.
    exec(QStringLiteral("UPDATE COMPANY SET SALARIES_AND_WAGES_ACC = 4100, SALARIES_PAYABLE_ACC = 2100,"
                        " FACTORY_OVERHEAD_ACC = 4300, JOBCOST_PAYROLL_ACC = 2400"));
    for (int grade = 1; grade <= 3; ++grade)
        exec(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (:G, 'Grade')"), {{QStringLiteral("G"), grade}});
    // A category of 0 is bound as an empty QVariant and so becomes null; head 1, for instance, has
    // neither liability nor expense.
    for (const HeadRow& h : HeadRows)
        exec(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD,"
                            " AMOUNT, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, LIABILITY_FINAN_CATID, EXPENSE_FINAN_CATID)"
                            " VALUES (:ID, 'Head', :T, 2, :M, :A, 1, :B, :G, :L, :E)"),
             {{QStringLiteral("ID"), h.id}, {QStringLiteral("T"), h.type}, {QStringLiteral("M"), h.method},
              {QStringLiteral("A"), h.amount}, {QStringLiteral("B"), h.id == 1 ? 1 : 0}, {QStringLiteral("G"), h.gross},
              {QStringLiteral("L"), h.liability ? QVariant(h.liability) : QVariant()},
              {QStringLiteral("E"), h.expense ? QVariant(h.expense) : QVariant()}});
    // The last day is stored twice, as a day number in LAST_DATE and as a date in PERIOD. POSTED
    // starts at 1, the old state that the first raw salary run asks for.
    exec(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, FISCAL_YEAR,"
                        " AMOUNT, POSTED, PERIOD_CYCLE) VALUES (77, 1, 1, :S, :L, :P, :Y, 0, 1, 1)"),
         {{QStringLiteral("S"), march1()}, {QStringLiteral("L"), toDayNumber(march1().addMonths(1).addDays(-1))},
          {QStringLiteral("P"), march1().addMonths(1).addDays(-1)}, {QStringLiteral("Y"), BenchYearStart()}});
    // Employee 1 is expected in the book already: the insert loop below skips this id, so the
    // existing row gets its payroll settings here. It goes into grade 1.
    connection.execute(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 1, PAYROLL_WAGE_TYPE = 1, SALARY = 3000, GRADE_ID = 1,"
                                      " HIRE_DATE = '2020-01-01', SALARY_EXPENSE_TYPE = 0 WHERE EMPLOYEE_ID = 1"));
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // The four placeholders are, in order, the id, the last name, the user id and the grade.
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAYROLL_WAGE_TYPE, SALARY, PAY_PERIOD, GRADE_ID, HIRE_DATE, SALARY_EXPENSE_TYPE)"
                           " VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1, 30000000, 1, ?, '2020-01-01', 0)");
    RawInsert head(fb, "INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT_SOURCE)"
                       " VALUES (?, ?, '2020-01-01', 0)");
    // The same insert with a loan id added, for head 6 only.
    RawInsert loanHead(fb, "INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT_SOURCE, LOAN_ID)"
                           " VALUES (?, ?, '2020-01-01', 0, ?)");
    RawInsert loan(fb, "INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, TOTAL_PAID, LOAN_TYPE) VALUES (?, ?, 90000000, 0, 2)");
    RawInsert leave(fb, "INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, BALANCE) VALUES (1, ?, 120000, 25000)");
    RawInsert day(fb, "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, POSTED) VALUES (?, ?, 1, 1, 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 1; id <= employees; ++id) {
        // Employee 1 has a row already, but still gets the heads, loan, leave balance and days
        // below.
        if (id > 1) {
            const QByteArray text = QByteArray::number(id);
            // Spreads the employees over the three grades by the remainder: id 2 goes to grade 3,
            // id 3 to grade 1, id 4 to grade 2.
            employee.set(0, id).setText(1, "No " + text).setText(2, text).set(3, 1 + id % 3).execute(transaction);
        }
        // The loan head carries the employee's own id as its loan id, which is the id the loan
        // gets just below.
        for (const HeadRow& h : HeadRows)
            h.id == 6 ? loanHead.set(0, id).set(1, h.id).set(2, id).execute(transaction)
                      : head.set(0, id).set(1, h.id).execute(transaction);
        loan.set(0, id).set(1, id).execute(transaction);
        leave.set(0, id).execute(transaction);
        int days = 0;
        // Counts weekdays only (dayOfWeek is 1 for Monday to 5 for Friday) until 22 are stored.
        // When 1 March is a Monday, the last one is the 30th.
        for (QDate d = march1(); days < 22; d = d.addDays(1))
            if (d.dayOfWeek() < 6) {
                // WORKED_DATE holds a day number, not a date, and so the ranges in runTurns are
                // bound as numbers too.
                day.set(0, id).set(1, toDayNumber(d)).execute(transaction);
                ++days;
            }
    }
    // All rows of the loop become visible together here; the check then looks at the status the
    // commit was given.
    transaction->commit(fb.status());
    fb.check();
}

// Reads the tables the salary runs rewrote whole, so that the engine
// removes the row versions they left before the posting is timed instead of
// during it (on both paths' books alike).
void collectGarbage(const QString& file)
{
    // Uses a connection of its own that ends with the function, so its reading leaves no
    // transaction open during the timing that follows.
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    // Firebird counts rows by visiting the records, and that visit is what clears old versions.
    // Versions an open transaction may still need stay, so the salary runs must be committed
    // before this. A table that the runs start to rewrite has to be added to the list.
    for (const char* table : {"PA_EARN_DEDUT_AMOUNTS", "PA_TIME_SHEETS", "EMPLOYEES", "PA_PAY_PERIOD_JOURNAL_DATA", "PA_PAY_PERIODS"})
        connection.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE N BIGINT; BEGIN SELECT COUNT(*) FROM %1 INTO :N; END")
                               .arg(QString::fromLatin1(table)));
}

// Overrides nothing, so both runs get the base class's own handling of whatever they report.
class Quiet : public PayrollRunSink {};

// What ours wrote that the raw path writes again as it stands.
struct Written {
    // Must stay sorted by employee: runTurns walks it with a single index alongside its employee
    // loop.
    std::vector<std::tuple<qint64, int, Money, bool>> amounts;  // employee, head, amount, employer
    std::vector<std::tuple<int, QByteArray, QByteArray>> buffers;   // grade, employee, company
    std::vector<std::tuple<qint64, QString>> vouchers;              // id, description
    std::vector<std::tuple<qint64, int, qint64, Money>> items;      // voucher, no, account, amount
    // The loan and its total paid after the posting, not the instalment.
    std::vector<std::pair<qint64, Money>> loans;
};

// Takes the tables whole, with no filter on the period, which works because each book is built new
// for the benchmark. It is called after the first salary run for the amounts and buffers, and
// again after the posting for the vouchers, items and loans; each call returns a complete new set.
Written readWritten(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    Written w;
    // Folds the two amount columns into one value and a flag. A row with AMOUNT null and
    // COMP_CONTRIBUTION 50 is read as 50 with the flag 1, and runTurns unfolds it again.
    DbQuery q(connection, QStringLiteral("SELECT A.EMPLOYEE_ID, A.HEAD_ID, COALESCE(A.AMOUNT, A.COMP_CONTRIBUTION),"
                                         " IIF(A.AMOUNT IS NULL, 1, 0) FROM PA_EARN_DEDUT_AMOUNTS A ORDER BY 1, 2"));
    for (q.open(); !q.eof(); q.next())
        w.amounts.emplace_back(q.value(0).toLongLong(), q.value(1).toInt(), moneyOf(q.value(2)), q.value(3).toInt() == 1);
    q.setSql(QStringLiteral("SELECT GRADE_ID, EMP_VOUCH_FILE, COMP_JOUR_VOUCH_FILE FROM PA_PAY_PERIOD_JOURNAL_DATA ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        w.buffers.emplace_back(q.value(0).toInt(), q.value(1).toByteArray(), q.value(2).toByteArray());
    q.setSql(QStringLiteral("SELECT VOUCHER_ID, DESCRIPTION FROM JOURNAL_VOUCHERS ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        w.vouchers.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    // Ordered by voucher and item number, so the raw path inserts the items in the order of their
    // numbers.
    q.setSql(QStringLiteral("SELECT VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS ORDER BY 1, 2"));
    for (q.open(); !q.eof(); q.next())
        w.items.emplace_back(q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong(), moneyOf(q.value(3)));
    q.setSql(QStringLiteral("SELECT LOAN_ID, TOTAL_PAID FROM PA_EMP_LOANS ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        w.loans.emplace_back(q.value(0).toLongLong(), moneyOf(q.value(1)));
    return w;
}

// The medians of ours and raw.
struct Figures {
    // Nanoseconds. The salaries figure is a median of SalaryRuns timings; the posting is a single
    // timing, since it ends the period.
    qint64 salaries = 0, posting = 0;
};
struct Turns {
    Figures ours, raw;
};

// Our side of a turn: a timed salary run (the run's number), or the timed
// posting; each first fills in what the raw path writes after it.
struct OursPath {
    // Gets the run's number from 0 and returns the nanoseconds of the run alone. Run 0 has to fill
    // the Written that runTurns holds by reference, before it returns.
    std::function<qint64(int)> salaryRun;
    // Has to refill the same Written, this time with the vouchers, items and loan totals.
    std::function<qint64()> posting;
};

// The paths take turns: each salary run of ours is followed by the same run
// of raw, then ours posts and raw writes the same rows.
Turns runTurns(const QString& file, const Written& w, int employees, const OursPath& ours)
{
    // Stays open through all the raw runs, so connecting is not part of any timing. Being declared
    // before the statements, it is also destroyed after them.
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // Serves only to prepare the statements. It is committed before the first run, and each
    // execute is then given the transaction of its own run.
    ITransaction* prepareIn = fb.startTransaction();
    const auto statement = [&](const char* sql) { return std::make_unique<RawStatement>(fb, prepareIn, QString::fromLatin1(sql)); };
    auto clearAmounts = statement("DELETE FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 77 AND EMPLOYEE_ID = :E");
    // Only one of :A and :C is filled for a row; the other is bound as null.
    auto amount = statement("INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT, COMP_CONTRIBUTION)"
                            " VALUES (77, :E, :H, :A, :C)");
    auto paid = statement("UPDATE EMPLOYEES SET LAST_PAY_DATE = :D WHERE EMPLOYEE_ID = :E");
    // The "+ 0" keeps Firebird from using an index on WORKED_DATE, so the rows are looked up by
    // employee. Days already at 0 or 1 are left alone; as makeBook stores 0, the statement
    // searches here without changing a row.
    auto sheets = statement("UPDATE PA_TIME_SHEETS SET POSTED = 0 WHERE EMPLOYEE_ID = :E AND WORKED_DATE + 0 BETWEEN :F AND :L"
                            " AND (POSTED IS NULL OR POSTED NOT IN (0, 1))");
    // Run 0 inserts a row for each grade; the later runs match on period and grade and overwrite
    // it.
    auto buffers = statement("UPDATE OR INSERT INTO PA_PAY_PERIOD_JOURNAL_DATA (PERIOD_ID, GRADE_ID, EMP_VOUCH_FILE,"
                             " COMP_JOUR_VOUCH_FILE) VALUES (77, :G, :EMP, :COMP) MATCHING (PERIOD_ID, GRADE_ID)");
    // Changes the state only if the period is still in the expected one, with null counted as 0.
    // In any other state it touches no row.
    auto state = statement("UPDATE PA_PAY_PERIODS SET POSTED = :NEW WHERE PERIOD_ID = 77 AND COALESCE(POSTED, 0) = :OLD");
    auto header = statement("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                            " LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE)"
                            " VALUES (:ID, :P, :Y, :AT, :D, 77, 8, 801, 10, 1, 1, 1, 0)");
    auto item = statement("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, :NO, :A, :AMOUNT)");
    // The group number 1 is the one the next statement stores in the period, which ties the period
    // to its vouchers.
    auto link = statement("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                          " VALUES (1, 25, :V, 10, 77)");
    auto reference = statement("UPDATE PA_PAY_PERIODS SET RELEATED_REC_REF = 1 WHERE PERIOD_ID = 77");
    auto loan = statement("UPDATE PA_EMP_LOANS SET TOTAL_PAID = :P WHERE LOAN_ID = :L");
    // One statement covers the whole branch, unlike the salary run's updates by employee. Days
    // with no mark count as open.
    auto freeze = statement("UPDATE PA_TIME_SHEETS SET POSTED = 1 WHERE WORKED_DATE BETWEEN :F AND :L AND COALESCE(POSTED, 0) = 0"
                            " AND EMPLOYEE_ID IN (SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE BRANCH_ID = 1 AND PAY_PERIOD = 1)");
    auto balances = statement("UPDATE PA_EMP_LEAVES SET BALANCE = 0 WHERE EMPLOYEE_ID IN (SELECT EMPLOYEE_ID FROM EMPLOYEES"
                              " WHERE BRANCH_ID = 1 AND PAY_PERIOD = 1)");
    auto closing = statement("UPDATE PA_PAY_PERIODS SET CLOSING_PENDING = :C WHERE PERIOD_ID = 77");
    // Moves only employees whose last pay date is the :F that the salary run wrote through "paid";
    // others keep their date.
    auto lastPaid = statement("UPDATE EMPLOYEES SET LAST_PAY_DATE = :L WHERE BRANCH_ID = 1 AND PAY_PERIOD = 1 AND LAST_PAY_DATE = :F");
    prepareIn->commit(fb.status());
    fb.check();

    // Day numbers for comparing with WORKED_DATE. Columns that hold dates are given a QDate
    // instead.
    const int first = toDayNumber(march1());
    const int last = toDayNumber(march1().addMonths(1).addDays(-1));
    Turns turns;
    QElapsedTimer timer;
    std::vector<qint64> runs, oursRuns;
    ITransaction* in = nullptr;
    for (int run = 0; run < SalaryRuns; ++run) {
        // Has to come before the raw half: w is the caller's variable and is empty until run 0 of
        // ours has filled it.
        oursRuns.push_back(ours.salaryRun(run));
        // Started before the transaction and read after the commit, so both are part of the raw
        // time, as is the binding.
        timer.restart();
        in = fb.startTransaction();
        // Moves once through all amounts during the employee loop. With eight amounts each,
        // employee 1 takes 0 to 7 and employee 2 starts at 8; an employee without amounts leaves
        // it where it is.
        std::size_t at = 0;
        for (int e = 1; e <= employees; ++e) {
            clearAmounts->bind({{QStringLiteral("E"), e}});
            clearAmounts->execute(in);
            for (; at < w.amounts.size() && std::get<0>(w.amounts[at]) == e; ++at) {
                const auto& [employee, head, value, employer] = w.amounts[at];
                // The flag decides the column: 50 with employer true goes to COMP_CONTRIBUTION and
                // leaves AMOUNT null, otherwise the other way round.
                amount->bind({{QStringLiteral("E"), employee}, {QStringLiteral("H"), head},
                              {QStringLiteral("A"), employer ? QVariant() : QVariant::fromValue(value)},
                              {QStringLiteral("C"), employer ? QVariant::fromValue(value) : QVariant()}});
                amount->execute(in);
            }
            // The first of March stands as the pay date until the closing replaces it with the
            // last day; lastPaid searches for exactly this value.
            paid->bind({{QStringLiteral("D"), march1()}, {QStringLiteral("E"), e}});
            paid->execute(in);
            sheets->bind({{QStringLiteral("F"), first}, {QStringLiteral("L"), last}, {QStringLiteral("E"), e}});
            sheets->execute(in);
        }
        for (const auto& [grade, employee, company] : w.buffers) {
            buffers->bind({{QStringLiteral("G"), grade}});
            // The blobs are written in the run's own transaction, so they are committed or lost
            // together with the row that refers to them.
            buffers->bindBlob(QStringLiteral("EMP"), in, employee);
            buffers->bindBlob(QStringLiteral("COMP"), in, company);
            buffers->execute(in);
        }
        // The first run takes the period from 1 to 2; the later ones find it at 2 and write 2
        // again.
        state->bind({{QStringLiteral("NEW"), 2}, {QStringLiteral("OLD"), run == 0 ? 1 : 2}});
        state->execute(in);
        in->commit(fb.status());
        fb.check();
        runs.push_back(timer.nsecsElapsed());
    }
    turns.raw.salaries = median(runs);
    turns.ours.salaries = median(oursRuns);

    // Cleans the raw book outside the timing. The posting of ours does the same for its own book
    // before it starts its timer.
    collectGarbage(file);
    // Must run before the raw posting, because it replaces the contents of w with the vouchers,
    // items and loans to be written below.
    turns.ours.posting = ours.posting();
    timer.restart();
    in = fb.startTransaction();
    // The posting accepts only a period that the salary runs left in state 2.
    state->bind({{QStringLiteral("NEW"), 3}, {QStringLiteral("OLD"), 2}});
    state->execute(in);
    const QDate period = march1().addMonths(1).addDays(-1);
    for (const auto& [id, description] : w.vouchers) {
        header->bind({{QStringLiteral("ID"), id}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), BenchYearStart()},
                      {QStringLiteral("AT"), QDate::currentDate()}, {QStringLiteral("D"), description}});
        header->execute(in);
        // Goes through all items for each voucher and picks its own. This is inside the timed
        // part, and stays small because there are few vouchers.
        for (const auto& [voucher, no, account, value] : w.items)
            if (voucher == id) {
                item->bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("A"), account},
                            {QStringLiteral("AMOUNT"), QVariant::fromValue(value)}});
                item->execute(in);
            }
        link->bind({{QStringLiteral("V"), id}});
        link->execute(in);
    }
    reference->execute(in);
    // Sets the final totals as they were read from our book, so nothing is added up here.
    for (const auto& [id, total] : w.loans) {
        loan->bind({{QStringLiteral("P"), QVariant::fromValue(total)}, {QStringLiteral("L"), id}});
        loan->execute(in);
    }
    freeze->bind({{QStringLiteral("F"), first}, {QStringLiteral("L"), last}});
    freeze->execute(in);
    balances->execute(in);
    // The mark is committed with the posting and removed in the second transaction together with
    // the last pay dates. A stop between the two leaves the period posted, with CLOSING_PENDING
    // still at 1.
    closing->bind({{QStringLiteral("C"), 1}});
    closing->execute(in);
    in->commit(fb.status());
    fb.check();
    in = fb.startTransaction();
    closing->bind({{QStringLiteral("C"), 0}});
    closing->execute(in);
    lastPaid->bind({{QStringLiteral("L"), period}, {QStringLiteral("F"), march1()}});
    lastPaid->execute(in);
    in->commit(fb.status());
    fb.check();
    // Covers both transactions, the posting and the closing.
    turns.raw.posting = timer.nsecsElapsed();
    return turns;
}

} // namespace

// For each size it builds two equal books, opens the modules on ours, and lets runTurns alternate
// the paths through the two callbacks. The figures of both sizes are kept until the end, because
// the last lines compare the time per employee between them.
void BenchSalaryRunAndPosting(QTextStream& out, const QString& folder)
{
    // First index: the size (0 for 200, 1 for 2,000 employees). Second index: 0 for the salary
    // run, 1 for posting and closing. Values are nanoseconds per employee.
    double perEmployee[2][2] = {};
    double rawPerEmployee[2][2] = {};
    const int sizes[2] = {200, 2000};
    for (int s = 0; s < 2; ++s) {
        const int n = sizes[s];
        const QString oursFile = folder + QStringLiteral("/OURS%1.FDB").arg(n);
        const QString rawFile = folder + QStringLiteral("/RAW%1.FDB").arg(n);
        makeBook(oursFile, n);
        makeBook(rawFile, n);
        // The runs below are given only the period and the sink, not a file, so the modules must
        // be open on our book before the first of them.
        OpenBenchLedgerModules(oursFile);
        StopAtAnyQuestion();
        Quiet sink;
        // Shared by reference between the two callbacks, which assign it, and runTurns, which
        // reads it. It has to outlive the call to runTurns.
        Written written;
        QElapsedTimer timer;
        OursPath oursPath;
        oursPath.salaryRun = [&](int run) {
            timer.restart();
            ProcessSalaries(Period, sink);
            // Taken before readWritten, so that reading the book back does not count as salary run
            // time.
            const qint64 elapsed = timer.nsecsElapsed();
            // Once is enough, since the later runs only replace the same amounts.
            if (run == 0)
                written = readWritten(oursFile);
            return elapsed;
        };
        oursPath.posting = [&] {
            // Before the timer, so that the posting does not pay for the row versions the five
            // salary runs left.
            collectGarbage(oursFile);
            timer.restart();
            PostAndClosePeriod(Period, sink);
            const qint64 elapsed = timer.nsecsElapsed();
            // Reads the amounts again too, so the counts printed below come from the finished
            // book.
            written = readWritten(oursFile);
            return elapsed;
        };
        const Turns turns = runTurns(rawFile, written, n, oursPath);
        // Closes our book before the next size opens the modules on another file.
        CloseBenchModules();
        const Figures& ours = turns.ours;
        const Figures& raw = turns.raw;
        out << QStringLiteral("salary run, %1 employees, 8 heads, 3 grades, embedded: %2 s, raw %3 s, ratio %4x (goal 3x); %5 head amounts\n")
                   .arg(n)
                   .arg(seconds(ours.salaries), 0, 'f', 3)
                   .arg(seconds(raw.salaries), 0, 'f', 3)
                   .arg(ratio(ours.salaries, raw.salaries))
                   .arg(written.amounts.size());
        out << QStringLiteral("posting and closing, %1 employees, embedded: %2 s, raw %3 s, ratio %4x (goal 3x); %5 vouchers, %6 items\n")
                   .arg(n)
                   .arg(seconds(ours.posting), 0, 'f', 3)
                   .arg(seconds(raw.posting), 0, 'f', 3)
                   .arg(ratio(ours.posting, raw.posting))
                   .arg(written.vouchers.size())
                   .arg(written.items.size());
        out.flush();
        // Dividing by the number of employees makes the two sizes comparable: 2.4 s for 2,000 is
        // 1.2 ms each, 0.2 s for 200 is 1.0 ms each, which gives a ratio of 1.20, just at the
        // goal.
        perEmployee[s][0] = double(ours.salaries) / n;
        perEmployee[s][1] = double(ours.posting) / n;
        rawPerEmployee[s][0] = double(raw.salaries) / n;
        rawPerEmployee[s][1] = double(raw.posting) / n;
    }
    // The index picks the second dimension of both arrays. The division by 1e6 turns nanoseconds
    // into milliseconds; the ratios need none. The raw path's own ratio is printed beside ours to
    // show how much of the growth the database has by itself.
    for (const auto& [run, index] : {std::pair("salary run", 0), std::pair("posting and closing", 1)})
        out << QStringLiteral("%1, time per employee at 2000 against 200: %2 ms against %3 ms, ratio %4x (goal at most 1.2x;"
                              " the raw path %5x)\n")
                   .arg(QLatin1String(run))
                   .arg(perEmployee[1][index] / 1e6, 0, 'f', 3)
                   .arg(perEmployee[0][index] / 1e6, 0, 'f', 3)
                   .arg(perEmployee[1][index] / perEmployee[0][index], 0, 'f', 2)
                   .arg(rawPerEmployee[1][index] / rawPerEmployee[0][index], 0, 'f', 2);
}
