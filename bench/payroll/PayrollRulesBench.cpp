// The payroll rules over a month of time sheets: each employee's day counts
// and ten head amounts, for 500 and for 5,000 employees (the time per
// employee should not grow with their number); and the counting alone
// against the raw Firebird client API reading the same rows into plain
// vectors and counting them in plain loops.
//
// The books: N salaried employees of a branch of 40 hours in five days, with
// every day of March 2026 in each one's time sheet (weekends, present days,
// overtime, sick days and half days). Ours: ReadTimeSheetDays of the month
// (one statement, bound days), then per employee the DayCounter's counts
// and, for the second figure, the daily hours and ten heads (direct,
// percent, operand formula, day-type formula, hour limit, options). The
// paths take turns; the figures are the medians of five.
//
//   bench_payroll_rules

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "payroll/DayCounts.h"
#include "payroll/HeadAmounts.h"
#include "payroll/PayrollCoreData.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "startup/EmployeeRules.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {

const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 31);

const char* const Select = "SELECT EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, PAID_LEAVE_SUBTYPE,"
                           " REPORT_TIME1, LEAVE_TIME1, REPORT_TIME2, LEAVE_TIME2, POSTED FROM PA_TIME_SHEETS"
                           " WHERE WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY AND (:EMPLOYEE = 0 OR EMPLOYEE_ID = :EMPLOYEE)"
                           " ORDER BY EMPLOYEE_ID, WORKED_DATE";

void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.disconnect();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAYROLL_WAGE_TYPE, SALARY, HOURLY_RATE) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1,"
                           " 30000000, 150000)");
    RawInsert day(fb, "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                      " VALUES (?, ?, ?, ?, CAST(? AS INTEGER), 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= employees; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, text).execute(transaction);
    }
    for (int id = 1; id <= employees; ++id)
        for (QDate d = First; d <= Last; d = d.addDays(1)) {
            int p1 = 1, p2 = 1, hours = 8;
            const int kind = (id + d.day()) % 10;
            if (d.dayOfWeek() >= 6)
                p1 = p2 = 3;
            else if (kind == 7)
                p2 = 9, hours = 2;
            else if (kind == 8)
                p1 = p2 = 6;
            else if (kind == 9)
                p2 = 6, hours = 4;
            day.set(0, id).set(1, toDayNumber(d)).set(2, p1).set(3, p2).set(4, hours).execute(transaction);
        }
    transaction->commit(fb.status());
    fb.check();
}

BranchWorkTime branch()
{
    BranchWorkTime b;
    b.BranchId = 1;
    b.Name = QStringLiteral("Main");
    b.WeeklyHours = 40;
    b.WeeklyWorkDaysCount = 5;
    b.DailyWorkHourCount = DailyWorkHourCount(40, 5);
    b.FirstDayOfTheWeek = 1;
    return b;
}

SalaryHeadEquation band(Money value, int flat, const QString& text = {})
{
    SalaryHeadEquation e;
    e.AmountValue = value;
    e.FlatAmount = flat;
    e.SourcesOperations = text;
    return e;
}

// Ten heads: basic, housing 25 % of the basic, transport, social insurance
// 9 % and 11 % of basic and housing, an advance, attendance by day types,
// overtime by an hour limit, a band by the hourly rate, a bonus of three.
std::map<int, SalaryHead> tenHeads()
{
    std::map<int, SalaryHead> heads;
    auto add = [&](int id, int type, int source, int method, int computeOn) -> SalaryHead& {
        SalaryHead& h = heads[id];
        h.HeadId = id;
        h.Description = QStringLiteral("Head %1").arg(id);
        h.PayHdType = type;
        h.HeadElementSource = source;
        h.CalculationMethod = method;
        h.ComputeOn = computeOn;
        return h;
    };
    add(1, 2, 2, 1, 0).Amount = Money::fromInt(3000);
    add(2, 2, 2, 2, 0).Amount = Money::fromInt(25);
    add(3, 2, 2, 1, 0).Amount = Money::fromInt(300);
    for (auto [id, type, percent] : {std::tuple(4, 3, 9), std::tuple(5, 4, 11)}) {
        SalaryHeadEquation e = band(Money::fromInt(percent), 0);
        e.Operands = {{1, 1, 1, false}, {2, 2, 1, false}};
        add(id, type, 4, 2, 1).Equations = {e};
    }
    add(6, 1, 2, 1, 0).Amount = Money::fromInt(200);
    add(7, 2, 3, 1, 0).Equations = {band(Money::fromInt(5), 1, QStringLiteral("1:Regular time+10:Holiday+"))};
    add(8, 2, 3, 5, 1).Equations = {band(Money::fromInt(40), 0, QStringLiteral("2: hour limit to meet for earning the amount for every limit occurance"))};
    SalaryHeadEquation low = band(Money::fromInt(100), 1);
    low.UptoAmount = Money::fromInt(10);
    SalaryHeadEquation high = band(Money::fromInt(150), 1);
    add(9, 2, 3, 3, 3).Equations = {low, high};
    SalaryHeadEquation bonus = band(Money::fromInt(3), 0);
    bonus.Operands = {{1, 1, 1, false}};
    add(10, 7, 4, 2, 1).Equations = {bonus};
    return heads;
}

struct OurFigures {
    qint64 counting = 0;  // read and count
    qint64 all = 0;       // read, count and ten heads
    Money illness;  // the days of illness of all, for the raw path's check
};

OurFigures runOurs(const QString& file, int employees)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    const BranchWorkTime b = branch();
    const std::map<int, SalaryHead> heads = tenHeads();
    OurFigures figures;
    QElapsedTimer timer;
    timer.start();
    auto sheets = ReadTimeSheetDays(connection, toDayNumber(First), toDayNumber(Last));
    EmployeePayData employee;
    employee.PayrollWageType = 1;
    employee.Salary = Money::fromInt(3000);
    employee.HourlyRate = Money::fromInt(15);
    for (const auto& [id, days] : sheets) {
        employee.EmployeeId = id;
        figures.illness += DayCounter(employee, b, days).CountPeriodDays().Illness;
    }
    figures.counting = timer.nsecsElapsed();
    if (int(sheets.size()) != employees)
        qFatal("Read %zu employees, not %d", sheets.size(), employees);
    for (const auto& [id, days] : sheets) {
        employee.EmployeeId = id;
        HeadRunInputs in;
        in.Employee = employee;
        in.Branch = b;
        in.Period = PayPeriod{1, toDayNumber(First), toDayNumber(Last), 1};
        in.Counts = DayCounter(employee, b, days).CountPeriodDays();
        in.Days = FillDailyHours(employee, b, days);
        in.Heads = heads;
        for (const auto& [headId, head] : heads)
            in.EmployeeHeads[headId] = {headId, id, Money(), 0};
        HeadCalculator calculator(in);
        for (const auto& [headId, head] : heads)
            calculator.ComputeHeadAmount(headId, Money::fromInt(3000), Money::fromInt(3000));
    }
    figures.all = timer.nsecsElapsed();
    return figures;
}

// The same rows through the raw client API into column vectors, counted
// per employee in plain loops: present days, each leave type's whole and
// half days, the first halves of each type, the hours of the half days.
qint64 runRaw(const QString& file, Money& illness)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;
    timer.start();
    ITransaction* transaction = fb.startTransaction();
    BenchRaw::RawStatement select(fb, transaction, QString::fromLatin1(Select));
    select.bind({{QStringLiteral("FIRST_DAY"), toDayNumber(First)}, {QStringLiteral("LAST_DAY"), toDayNumber(Last)},
                 {QStringLiteral("EMPLOYEE"), 0}});
    BenchRaw::RawStatement::Columns columns;
    const qint64 rows = select.fetch(transaction, columns);
    transaction->commit(fb.status());
    fb.check();
    const auto& employeeIds = columns.numbers[0];
    const auto& p1 = columns.numbers[2];
    const auto& p2 = columns.numbers[3];
    const auto& hours = columns.reals[0];
    const double daily = 8;
    double illnessDays = 0;
    for (qint64 at = 0; at < rows;) {
        const qint64 id = employeeIds[size_t(at)];
        int full[16] = {}, half[16] = {}, first[16] = {}, present = 0;
        double halfHours[16] = {};
        for (; at < rows && employeeIds[size_t(at)] == id; ++at) {
            const auto a = p1[size_t(at)], b = p2[size_t(at)];
            if (a < 0 || a > 15 || b < 0 || b > 15)
                continue;
            ++first[a];
            if (a == b)
                ++full[a];
            if (a == 1) {
                ++half[b];
                halfHours[b] += hours[size_t(at)];
                if (b < 3 || b == 8 || b == 9)
                    ++present;
            }
        }
        illnessDays += full[6] + (half[6] * daily - halfHours[6]) / daily + present * 0;
    }
    illness = Money::fromDouble(illnessDays);
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    double perEmployee[2] = {};
    int index = 0;
    for (int employees : {500, 5000}) {
        const QString file = folder.filePath(QStringLiteral("BOOK%1.FDB").arg(employees));
        makeBook(file, employees);
        std::vector<qint64> counting, all, raw;
        Money ourIllness, rawIllness;
        for (int run = 0; run < 5; ++run) {
            const OurFigures ours = runOurs(file, employees);
            counting.push_back(ours.counting);
            ourIllness = ours.illness;
            all.push_back(ours.all);
            raw.push_back(runRaw(file, rawIllness));
        }
        if (ourIllness != rawIllness)
            qFatal("Ours counted %s days of illness, raw %s", qPrintable(ourIllness.toString()), qPrintable(rawIllness.toString()));
        perEmployee[index++] = double(median(all)) / employees;
        out << QStringLiteral("day counts of %1 employees over a month of time sheets (%2 rows), embedded: %3 s, raw client"
                              " API into plain vectors counted in plain loops %4 s, ratio %5x (goal 1.5x)\n")
                   .arg(employees)
                   .arg(employees * Last.day())
                   .arg(seconds(median(counting)), 0, 'f', 3)
                   .arg(seconds(median(raw)), 0, 'f', 3)
                   .arg(ratio(median(counting), median(raw)));
        out << QStringLiteral("counts, daily hours and ten head amounts of %1 employees: %2 s, %3 us an employee\n")
                   .arg(employees)
                   .arg(seconds(median(all)), 0, 'f', 3)
                   .arg(perEmployee[index - 1] / 1e3, 0, 'f', 1);
    }
    out << QStringLiteral("time an employee at 5,000 against 500 employees: ratio %1x (goal within 1.2x)\n")
               .arg(perEmployee[1] / perEmployee[0], 0, 'f', 2);
    return 0;
}
