// The runs of a pay period over N employees (N = 200 and 2,000; three
// grades, 22 time-sheet days each), each against the raw Firebird client API
// writing the same rows in one transaction; and the time per employee at
// 2,000 against that at 200 (the runs should stay linear).
//
// The book: branch 1 (40 hours in five days) with the open monthly pay
// period of 1 to 22 March 2026, grades 1 to 3 with six leave types each (VL,
// SK, IA, UL, PL, MT), and N salaried employees spread over the grades,
// each with a balance of every leave type of his grade and a time sheet of
// the period's 22 days without hours (weekends, a sick day, a family day,
// present days).
//
// Each run section below times one run: ours, the program's routine on its
// own connection; raw, the same statements' rows written through prepared
// raw statements in one transaction (the inputs read as the routine reads
// them). The book is put back as it was before each timed run, untimed; the
// paths take turns and the figures are the medians of five.
//
//   bench_pay_period

#include "bench/payroll/PayPeriodRunsBench.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "payroll/LeaveRun.h"
#include "payroll/PayrollRunSink.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {

const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 22);
constexpr int Grades = 3;
constexpr qint64 Period = 1;
const char* const LeaveCodes[] = {"VL", "SK", "IA", "UL", "PL", "MT"};

// The day types of an employee's day: weekends, a sick day on the 4th, a
// family day (paid leave, subtype 2) on the 5th, present otherwise.
int dayType(const QDate& day)
{
    if (day.dayOfWeek() >= 6)
        return 3;
    return day.day() == 4 ? 6 : day.day() == 5 ? 13 : 1;
}

void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                      " FISCAL_YEAR, AMOUNT, POSTED) VALUES (:ID, 1, 1, :FIRST, :LAST, :LAST_DATE, :YEAR, 0, 0)"),
                       {{QStringLiteral("ID"), Period},
                        {QStringLiteral("FIRST"), First},
                        {QStringLiteral("LAST"), toDayNumber(Last)},
                        {QStringLiteral("LAST_DATE"), QDate(2026, 3, 31)},
                        {QStringLiteral("YEAR"), toDayNumber(QDate(2026, 1, 1))}});
    for (int grade = 1; grade <= Grades; ++grade) {
        connection.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (:G, 'Grade')"),
                           {{QStringLiteral("G"), grade}});
        int k = 0;
        for (const char* code : LeaveCodes)
            connection.execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY,"
                                              " ALLOTED_DAYS_PER_PERIOD, FIXED_LEAVE) VALUES (:ID, :CODE, :G, :CODE, 2, 1)"),
                               {{QStringLiteral("ID"), grade * 10 + k++},
                                {QStringLiteral("CODE"), QString::fromLatin1(code)},
                                {QStringLiteral("G"), grade}});
    }
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, EMPLOYMENT_TYPE, PAYROLL_WAGE_TYPE, PAY_PERIOD, GRADE_ID, SALARY, HIRE_DATE,"
                           " LAST_PAY_DATE) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1, 1, 1, ?, 30000000, DATE '2020-01-01',"
                           " DATE '2026-02-28')");
    RawInsert leave(fb, "INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, BALANCE)"
                        " VALUES (?, ?, 100000, 0, 0)");
    RawInsert day(fb, "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, PAID_LEAVE_SUBTYPE,"
                      " POSTED) VALUES (?, ?, ?, ?, ?, 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= employees + 1; ++id) {
        const QByteArray text = QByteArray::number(id);
        const int grade = id % Grades + 1;
        employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).set(3, grade).execute(transaction);
        for (int k = 0; k < 6; ++k)
            leave.set(0, grade * 10 + k).set(1, id).execute(transaction);
        for (QDate d = First; d <= Last; d = d.addDays(1)) {
            const int type = dayType(d);
            day.set(0, id).set(1, toDayNumber(d)).set(2, type).set(3, type).set(4, type == 13 ? 2 : 0).execute(transaction);
        }
    }
    transaction->commit(fb.status());
    fb.check();
}

DbConnection& connected(DbConnection& connection, const QString& file)
{
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    return connection;
}

// Reads the tables whole, so that the engine removes the row versions the
// reset left before the next timed run instead of during it.
void collectGarbage(DbConnection& connection, std::initializer_list<const char*> tables)
{
    for (const char* table : tables)
        connection.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE N BIGINT; BEGIN SELECT COUNT(*) FROM %1 INTO :N; END")
                               .arg(QString::fromLatin1(table)));
}

struct RunFigures {
    qint64 ours = 0;
    qint64 raw = 0;
};

// Five turns of ours and raw, each after `reset`; the medians.
RunFigures turns(const QString& file, const std::function<void(DbConnection&)>& reset,
                 const std::function<void(DbConnection&)>& ours, const std::function<void(RawFirebird&)>& raw)
{
    std::vector<qint64> oursTimes, rawTimes;
    for (int turn = 0; turn < 5; ++turn) {
        {
            DbConnection connection;
            reset(connected(connection, file));
            QElapsedTimer timer;
            timer.start();
            ours(connection);
            oursTimes.push_back(timer.nsecsElapsed());
            reset(connection);
        }
        RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
        QElapsedTimer timer;
        timer.start();
        raw(fb);
        rawTimes.push_back(timer.nsecsElapsed());
    }
    return {median(oursTimes), median(rawTimes)};
}

// ---- The leave run ----

// Before a leave run: no hours, no day counts, the balances as made, the
// period open.
void resetLeaveRun(DbConnection& connection)
{
    connection.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = NULL"));
    connection.execute(QStringLiteral("DELETE FROM PA_SALARY_DETAILS"));
    connection.execute(QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_EARNED = 10, BALANCE = 0"));
    connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 0"));
    collectGarbage(connection, {"PA_TIME_SHEETS", "PA_SALARY_DETAILS", "PA_EMP_LEAVES", "PA_PAY_PERIODS"});
}

void leaveRunOurs(DbConnection& connection, int employees)
{
    PayrollRunSink sink;
    LeaveRunOptions options;
    options.EmployeeCount = employees + 1;
    const LeaveRunOutcome outcome = RunLeaveProcessing(connection, Period, sink, options);
    if (outcome.Processed != employees)
        qFatal("The leave run processed %d of %d employees", outcome.Processed, employees);
}

// The rows the leave run writes: each employee's 22 days' hours (one statement), his day
// counts and his five changed balances (MT earns nothing without maternity
// days), and the period's state; read as the run reads: the employees, the
// time sheets of the period, each employee's balances.
void leaveRunRaw(RawFirebird& fb, int employees)
{
    ITransaction* tx = fb.startTransaction();
    RawStatement::Columns rows;
    RawStatement(fb, tx, QStringLiteral("SELECT EMPLOYEE_ID, NAME, LAST_NAME, PAYROLL_WAGE_TYPE, SALARY, HOURLY_RATE, ONDUTY_RATE,"
                                        " EXTRA_TIME_AS_RATE, HIRE_DATE, PAY_PERIOD, GRADE_ID, TERMINATED, STATUS, LAST_PAY_DATE,"
                                        " END_EMPLOYMENT_DATE, EMPLOYMENT_TYPE FROM EMPLOYEES WHERE BRANCH_ID = 1 AND PAY_PERIOD = 1"
                                        " ORDER BY EMPLOYEE_ID"))
        .fetch(tx, rows);
    const std::vector<qint64> ids = rows.numbers[0];
    if (qint64(ids.size()) != employees)
        qFatal("The raw path read %lld employees", qint64(ids.size()));
    RawStatement sheets(fb, tx, QStringLiteral("SELECT EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS,"
                                               " PAID_LEAVE_SUBTYPE, REPORT_TIME1, LEAVE_TIME1, REPORT_TIME2, LEAVE_TIME2, POSTED"
                                               " FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :F AND :L"
                                               " ORDER BY EMPLOYEE_ID, WORKED_DATE"));
    sheets.bind({{QStringLiteral("F"), toDayNumber(First)}, {QStringLiteral("L"), toDayNumber(Last)}});
    if (sheets.fetch(tx, rows) != qint64(ids.size()) * First.daysTo(Last) + qint64(ids.size()))
        qFatal("The raw path read too few time-sheet days");
    RawStatement balances(fb, tx, QStringLiteral("SELECT LEAVE_ID, YEARLY_EARNED, YEARLY_USED, BALANCE, LAST_AMOUNT,"
                                                 " SPECIAL_REPEATION_LIMIT FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :E ORDER BY LEAVE_ID + 0"));
    RawStatement hours(fb, tx, QStringLiteral("UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = IIF(PERIOD1_TYPE IN (4, 5), 0, 8)"
                                              " WHERE EMPLOYEE_ID = :E AND WORKED_DATE + 0 BETWEEN :F AND :L AND TOTAL_HOURS IS NULL"
                                              " AND PERIOD1_TYPE = PERIOD2_TYPE AND PERIOD1_TYPE IN (1, 3, 4, 5, 6, 7, 11, 12, 13)"));
    RawStatement counts(fb, tx, QStringLiteral("UPDATE OR INSERT INTO PA_SALARY_DETAILS (PERIOD_ID, EMPLOYEE_ID, REGULAR, ON_DUTY,"
                                               " EXTRA_HOURS, OVERTIME, DBL_TIME, UNPAID_LEAVE, ABSENCE, ILLNESS, EARNED_LEAVE, WEEKEND,"
                                               " HOLIDAYS, VACATION, MATERNITY_LEAVE, FAMILY_PAID, RELATIVE_PAID, COURSE, PRESENT_COUNT,"
                                               " PAID_LEAVE_COUNT) VALUES (:P, :E, :REGULAR, 0, 0, 0, 0, 0, 0, :ILLNESS, 0, :WEEKEND,"
                                               " 0, 0, 0, :FAMILY, 0, 0, :PRESENT, :PAID) MATCHING (PERIOD_ID, EMPLOYEE_ID)"));
    RawStatement sickness(fb, tx, QStringLiteral("UPDATE PA_SALARY_DETAILS SET UNPAID_SICKNESS = 0"
                                                 " WHERE PERIOD_ID = :P AND EMPLOYEE_ID = :E"));
    RawStatement balance(fb, tx, QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_EARNED = :Y, BALANCE = :B, LAST_AMOUNT = 0,"
                                                " SPECIAL_REPEATION_LIMIT = 0 WHERE LEAVE_ID = :L AND EMPLOYEE_ID = :E"));
    RawStatement state(fb, tx, QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 1 WHERE PERIOD_ID = :P AND COALESCE(POSTED, 0) = 0"));
    const Money two = Money::fromInt(2);
    for (const qint64 id : ids) {
        balances.bind({{QStringLiteral("E"), id}});
        RawStatement::Columns leaves;
        balances.fetch(tx, leaves);
        int present = 0, weekend = 0;
        for (QDate d = First; d <= Last; d = d.addDays(1)) {
            const int type = dayType(d);
            present += type == 1;
            weekend += type == 3;
        }
        hours.bind({{QStringLiteral("E"), id}, {QStringLiteral("F"), toDayNumber(First)}, {QStringLiteral("L"), toDayNumber(Last)}});
        hours.execute(tx);
        counts.bind({{QStringLiteral("P"), Period},
                     {QStringLiteral("E"), id},
                     {QStringLiteral("REGULAR"), QVariant::fromValue(Money::fromInt(present))},
                     {QStringLiteral("ILLNESS"), QVariant::fromValue(Money::fromInt(1))},
                     {QStringLiteral("WEEKEND"), QVariant::fromValue(Money::fromInt(weekend))},
                     {QStringLiteral("FAMILY"), QVariant::fromValue(Money::fromInt(1))},
                     {QStringLiteral("PRESENT"), present},
                     {QStringLiteral("PAID"), 2}});
        counts.execute(tx);
        sickness.bind({{QStringLiteral("P"), Period}, {QStringLiteral("E"), id}});
        sickness.execute(tx);
        for (size_t row = 0; row < leaves.numbers[0].size(); ++row) {
            if (row % 6 == 5)
                continue;  // MT
            const Money days = row % 6 == 3 ? Money() : row % 6 == 4 ? Money::fromInt(1) : two;
            balance.bind({{QStringLiteral("Y"), QVariant::fromValue(Money::fromInt(10) + days)},
                          {QStringLiteral("B"), QVariant::fromValue(days)},
                          {QStringLiteral("L"), leaves.numbers[0][row]},
                          {QStringLiteral("E"), id}});
            balance.execute(tx);
        }
    }
    state.bind({{QStringLiteral("P"), Period}});
    state.execute(tx);
    tx->commit(fb.status());
    fb.check();
}

// ---- The salary run and the posting with its closing: their own books
// (PayPeriodRunsBench.cpp). ----

void report(QTextStream& out, const char* run, int employees, const RunFigures& f)
{
    out << QStringLiteral("%1, %2 employees, embedded: %3 s (%4 ms an employee), raw client API writing the same rows %5 s,"
                          " ratio %6x (goal 3x)\n")
               .arg(QString::fromLatin1(run))
               .arg(employees)
               .arg(seconds(f.ours), 0, 'f', 3)
               .arg(double(f.ours) / 1e6 / employees, 0, 'f', 3)
               .arg(seconds(f.raw), 0, 'f', 3)
               .arg(ratio(f.ours, f.raw));
}

void linear(QTextStream& out, const char* run, const RunFigures& small, int smallCount, const RunFigures& large, int largeCount)
{
    const double perSmall = double(small.ours) / smallCount;
    const double perLarge = double(large.ours) / largeCount;
    const double rawGrowth = (double(large.raw) / largeCount) / (double(small.raw) / smallCount);
    out << QStringLiteral("%1, time an employee at %2 against at %3: ratio %4x (goal within 1.2x; the raw path %5x)\n")
               .arg(QString::fromLatin1(run))
               .arg(largeCount)
               .arg(smallCount)
               .arg(perLarge / perSmall, 0, 'f', 2)
               .arg(rawGrowth, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    std::map<int, RunFigures> leaveRuns;
    for (const int employees : {200, 2000}) {
        const QString file = folder.filePath(QStringLiteral("BOOK%1.FDB").arg(employees));
        makeBook(file, employees);
        leaveRuns[employees] = turns(
            file, resetLeaveRun, [&](DbConnection& c) { leaveRunOurs(c, employees); },
            [&](RawFirebird& fb) { leaveRunRaw(fb, employees); });
        report(out, "leave run", employees, leaveRuns[employees]);
    }
    linear(out, "leave run", leaveRuns[200], 200, leaveRuns[2000], 2000);
    BenchSalaryRunAndPosting(out, folder.path());
    return 0;
}
