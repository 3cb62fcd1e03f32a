// Time recording opened on a pay period of 100,000 hour items against the
// raw Firebird client API reading the same rows into plain vectors.
//
// Ours: the employee chosen as the time recording does when it opens
// (EmpJobHours::ChooseEmployee): his projects read, the pay periods of his
// branch and type filtered, the period's days read and filtered to him and
// the items of his last day read.
// Raw: the same statements, prepared and fetched into column vectors.
//
// The book: 100 employees with a day sheet on each day of this month and
// 100,000 hour items spread over those days.
//
//   bench_time_recording [items]   default 100000

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "payroll/EmpJobHours.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {
// Employees 1 to 100 get sheets and hour items, but both paths open only employee 1; the rest is
// the bulk they have to read past.
constexpr int Employees = 100;
// An odd number gives the sorted times one middle value. The first run, with nothing cached yet,
// is timed like the others, and the median keeps it from setting the figure.
constexpr int Runs = 11;

// The pay period, the day sheets, the hour items and the raw path's parameters all take their days
// from this date, so that they fall in the same month.
QDate monthStart()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

int firstDay()
{
    return toDayNumber(monthStart());
}

// The last day belongs to the period, which is why the count of days in makeBook adds 1.
int lastDay()
{
    return toDayNumber(BenchMonthEnd(monthStart()));
}

// Writes the few master rows through DbConnection and the many sheets and hour items through
// prepared raw inserts in one transaction, which keeps the untimed preparation short.
void makeBook(const QString& file, int items)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto execute = [&](const char* sql, const QVariantMap& params = {}) {
        connection.execute(QString::fromLatin1(sql), params);
    };
    // Period type 1 and branch 1 of the pay period inserted below have to fit this employee, as
    // the periods are filtered by both.
    execute("UPDATE EMPLOYEES SET HOURLY_RATE = 15, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1");
    execute("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED) VALUES (1, 'Tower', 'P1', 1, 1, 0)");
    // The projects of an employee are found through this table; without the row the project query
    // would return nothing for him.
    execute("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (1, 1, 0)");
    execute("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (1, 1, 'Wiring', 0)");
    execute("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1001, 'Labour')");
    execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, LABOR_COST) VALUES (1, 1001, 0)");
    execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
            " VALUES (1, 1, 1, :START, :LAST, :PERIOD, 0)",
            {{QStringLiteral("START"), monthStart()},
             {QStringLiteral("LAST"), lastDay()},
             {QStringLiteral("PERIOD"), BenchMonthEnd(monthStart())}});
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert sheet(fb, "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                        " VALUES (?, ?, 1, 1, 8, 0)");
    RawInsert item(fb, "INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID, WORKED_HOURS, RATE,"
                       " RATE_FACTOR, LABOR_COSTED) VALUES (?, ?, ?, 1, 1001, 10000, 150000, 10000, 0)");
    ITransaction* transaction = fb.startTransaction();
    // A month from the 1st to the 30th gives 30 days, and so 100 x 30 = 3,000 sheets.
    const int days = lastDay() - firstDay() + 1;
    for (int employee = 1; employee <= Employees; ++employee)
        for (int day = 0; day < days; ++day)
            sheet.set(0, employee).set(1, firstDay() + day).execute(transaction);
    const int sheets = Employees * days;
    // Deals the items out in rounds, one to each sheet before any sheet gets a second. In a 30-day
    // month item 3031 has at = 31, which is day 2 of employee 2, and as 3031 / 3000 = 1 it is his
    // ITEM_NO 2 there. Employee, day and item number together therefore never repeat. The first
    // round reaches employee 1's last day at i = days - 1, so fewer items than days leave that day
    // empty and both paths stop with qFatal.
    for (int i = 0; i < items; ++i) {
        const int at = i % sheets;
        item.set(0, firstDay() + at % days).set(1, at / days + 1).set(2, i / sheets + 1).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

// Returns the median time of ChooseEmployee and hands back in daysRead how many day sheets the
// last run left in the data set. Creating the modules and opening their tables is done once,
// outside the clock.
qint64 openOurs(const QString& file, int& daysRead)
{
    OpenBenchLedgerModules(file);
    auto* extra = new TdmExtra;
    dmExtra = extra;
    extra->OpenCurUserTbls();
    auto* module = new TdmExtraSale;
    dmExtraSale = module;
    // The sale module works on the day sheets of the other module's data set, so that module has
    // to exist first and this pointer is set before the tables are opened.
    module->TimeSheets = extra->cdsTimeSheetsByPeriod;
    module->OpenCurUserTbls();
    std::vector<qint64> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        EmpJobHours::ChooseEmployee(1, false);
        times.push_back(timer.nsecsElapsed());
    }
    daysRead = extra->cdsTimeSheetsByPeriod->recordCount();
    // Guards the comparison: had the choice of the employee not reached the items of his last day,
    // the time would cover less work than the raw path does.
    if (module->cdsDetailedWorkHours->recordCount() == 0)
        qFatal("The last day's hour items were not read");
    // Taken down in the reverse order of creation, because module still points to a data set that
    // belongs to extra.
    dmExtraSale = nullptr;
    delete module;
    dmExtra = nullptr;
    delete extra;
    CloseBenchModules();
    return median(times);
}

// Attaches once, then repeats the whole reading in a new transaction for each run. The statements
// are prepared anew every time, inside the clock, and released only after the time has been taken.
qint64 openRaw(const QString& file)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    std::vector<qint64> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        BenchRaw::RawStatement::Columns rows;
        BenchRaw::RawStatement projects(fb, transaction,
                                        QStringLiteral("SELECT * FROM PROJECTS WHERE PROJECT_ID IN (SELECT PROJECT_ID FROM"
                                                       " PROJECT_EMPLOYEES WHERE EMPLOYEE_ID = :EMPLOYEE_ID) ORDER BY PROJECT_ID"));
        projects.bind({{QStringLiteral("EMPLOYEE_ID"), 1}});
        projects.fetch(transaction, rows);
        BenchRaw::RawStatement periods(fb, transaction,
                                       QStringLiteral("SELECT * FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH_ID ORDER BY START_DATE DESC"));
        periods.bind({{QStringLiteral("BRANCH_ID"), 1}});
        periods.fetch(transaction, rows);
        // Reads the sheets of all employees in the period, 3,000 rows in a 30-day month, since
        // ours also reads the period's days first and then filters them to the one employee.
        BenchRaw::RawStatement sheets(fb, transaction,
                                      QStringLiteral("SELECT * FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :START_DAY AND"
                                                     " :LAST_DAY ORDER BY WORKED_DATE"));
        sheets.bind({{QStringLiteral("START_DAY"), firstDay()}, {QStringLiteral("LAST_DAY"), lastDay()}});
        sheets.fetch(transaction, rows);
        BenchRaw::RawStatement items(fb, transaction,
                                     QStringLiteral("SELECT * FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = :EMPLOYEE_ID AND"
                                                    " WORKED_DATE = :WORKED_DATE ORDER BY ITEM_NO"));
        // The same day that ours ends on, the last of the month; for 100,000 items in a 30-day
        // month it holds 34 rows of employee 1.
        items.bind({{QStringLiteral("EMPLOYEE_ID"), 1}, {QStringLiteral("WORKED_DATE"), lastDay()}});
        if (items.fetch(transaction, rows) == 0)
            qFatal("The raw path read no hour items");
        transaction->commit(fb.status());
        fb.check();
        times.push_back(timer.nsecsElapsed());
    }
    return median(times);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    int items = 100000;
    // Text that is not a number converts to 0 and is passed over, as are zero and negative
    // numbers; of several positive ones the last counts.
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 0)
            items = arg.toInt();
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile, items);
    makeBook(rawFile, items);
    int daysRead = 0;
    const qint64 ours = openOurs(oursFile, daysRead);
    const qint64 raw = openRaw(rawFile);
    // Times are kept in nanoseconds and divided by 1e6 for the milliseconds shown. The number of
    // days comes from our path, through daysRead.
    out << QStringLiteral("time recording opened, pay period of %1 hour items (%2 days of the employee), embedded: %3 ms,"
                          " raw %4 ms, ratio %5x (goal 1.3x)\n")
               .arg(items)
               .arg(daysRead)
               .arg(double(ours) / 1e6, 0, 'f', 1)
               .arg(double(raw) / 1e6, 0, 'f', 1)
               .arg(ratio(ours, raw));
    return 0;
}
