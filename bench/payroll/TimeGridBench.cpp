// The all-employee time grid of a 31-day pay period for 200 and 2,000
// employees, half of whose days are stored:
// - loading: the period, the branch, the employees, their stored days, the
//   calendar's marks and the defaults filled, the letters put into the
//   grid's in-memory dataset, against the raw Firebird client API reading
//   the same employees and days into plain vectors;
// - saving: every row changed (all days present), written in one
//   transaction, against the raw client API updating the same stored days
//   and inserting the others with prepared statements in one transaction.
// The time an employee should not grow with their number. The paths take
// turns (the loads going first each in turn), the row versions the saves
// left collected before the loads; the figures are the medians of five
// turns, three loads of each path a turn (fifteen loads, five saves).
//
//   bench_time_grid

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "payroll/TimeGrid.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProcessMemory.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {

const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 31);
constexpr int StoredDays = 15;
constexpr int LoadsPerTurn = 3;

void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                                      " REPORT_TO_WORK_AT = '08:00', REPORT_OFF_WORK_AT = '16:00'"));
    connection.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                                      " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (1, 1, 1, '2026-03-01', :LAST, '2026-03-31',"
                                      " :YEAR, 0, 0)"),
                       {{QStringLiteral("LAST"), toDayNumber(Last)}, {QStringLiteral("YEAR"), toDayNumber(QDate(2026, 1, 1))}});
    connection.disconnect();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAY_PERIOD) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1)");
    RawInsert day(fb, "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                      " VALUES (?, ?, 1, 1, 8, 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= employees + 1; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).execute(transaction);
        for (int d = 0; d < StoredDays; ++d)
            day.set(0, id).set(1, toDayNumber(First) + d).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

DbConnection& connectionTo(DbConnection& connection, const QString& file)
{
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    return connection;
}

// The grid's in-memory dataset, as the data module makes it.
void makeWorkDays(ClientDataSet& workDays)
{
    workDays.fieldDefs().add(QStringLiteral("EMPLOYEE_ID"), FieldType::Integer, 0, true);
    for (int day = 1; day <= 31; ++day)
        for (const char* half : {"A", "B"})
            workDays.fieldDefs().add(QStringLiteral("D%1%2").arg(day).arg(QLatin1String(half)), FieldType::String, 1);
    workDays.fieldDefs().add(QStringLiteral("InsertedDays"), FieldType::Boolean);
    workDays.createDataSet();
}

// Reads the time sheets whole, so that the engine removes the row versions
// the saves left before the loads are timed instead of during the first of
// them (whichever path that is).
void collectGarbage(DbConnection& connection)
{
    connection.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE N BIGINT; BEGIN SELECT COUNT(*) FROM PA_TIME_SHEETS INTO :N; END"));
}

// A load's time: the wall clock and the processor time of its thread,
// where the embedded engine works too (less shaken by a loaded machine).
struct LoadTime {
    qint64 wall = 0;
    qint64 cpu = 0;
};

LoadTime loadOurs(DbConnection& connection, ClientDataSet& workDays, size_t employees)
{
    const qint64 cpu = threadCpu();
    QElapsedTimer timer;
    timer.start();
    TimeGridLoad load;
    load.PeriodId = 1;
    const TimeGrid grid = LoadTimeGrid(connection, load);
    ShowTimeGrid(workDays, grid);
    const LoadTime elapsed{timer.nsecsElapsed(), threadCpu() - cpu};
    if (grid.Rows.size() != employees || workDays.recordCount() != int(employees))
        qFatal("Loaded %zu employees of %zu", grid.Rows.size(), employees);
    return elapsed;
}

// The same employees and days read into plain vectors.
LoadTime loadRaw(RawFirebird& fb, size_t employees)
{
    const qint64 cpu = threadCpu();
    QElapsedTimer timer;
    timer.start();
    ITransaction* transaction = fb.startTransaction();
    RawStatement people(fb, transaction,
                        QStringLiteral("SELECT EMPLOYEE_ID, TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, '')) FROM EMPLOYEES"
                                       " WHERE BRANCH_ID = 1 AND PAY_PERIOD = 1 AND COALESCE(STATUS, 0) < 4 ORDER BY EMPLOYEE_ID"));
    RawStatement::Columns who;
    people.fetch(transaction, who);
    // Unsorted, as ours reads them: neither path needs the database's sort.
    RawStatement days(fb, transaction,
                      QStringLiteral("SELECT EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED"
                                     " FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY"));
    days.bind({{QStringLiteral("FIRST_DAY"), toDayNumber(First)}, {QStringLiteral("LAST_DAY"), toDayNumber(Last)}});
    RawStatement::Columns rows;
    days.fetch(transaction, rows);
    transaction->commit(fb.status());
    fb.check();
    const LoadTime elapsed{timer.nsecsElapsed(), threadCpu() - cpu};
    if (who.numbers.empty() || who.numbers[0].size() != employees)
        qFatal("Read %zu employees of %zu", who.numbers.empty() ? size_t(0) : who.numbers[0].size(), employees);
    return elapsed;
}

qint64 saveOurs(DbConnection& connection)
{
    TimeGridLoad load;
    load.PeriodId = 1;
    TimeGrid grid = LoadTimeGrid(connection, load);
    for (TimeGridRow& row : grid.Rows)
        SetRowDayType(row, QStringLiteral("P"));
    QElapsedTimer timer;
    timer.start();
    if (SaveTimeGrid(connection, grid, 1, true, {}) != TimeGridSaveOutcome::Saved)
        qFatal("The grid was not saved");
    return timer.nsecsElapsed();
}

// Every day of every employee written again: the stored ones updated, the
// others inserted, one transaction.
qint64 saveRaw(RawFirebird& fb, int employees)
{
    RawInsert update(fb, "UPDATE PA_TIME_SHEETS SET PERIOD1_TYPE = 1, PERIOD2_TYPE = 1, REPORT_TIME1 = '08:00',"
                         " LEAVE_TIME1 = '16:00', TOTAL_HOURS = 8, LAST_EDITOR = 1"
                         " WHERE EMPLOYEE_ID = ? AND WORKED_DATE = ? AND COALESCE(POSTED, 0) <> 1");
    QElapsedTimer timer;
    timer.start();
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= employees + 1; ++id)
        for (int d = toDayNumber(First); d <= toDayNumber(Last); ++d)
            update.set(0, id).set(1, d).execute(transaction);
    transaction->commit(fb.status());
    fb.check();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: the loads reuse the memory the ones before freed.
    KeepFreedMemoryForReuse();
    auto&& [folder, app, out] = BenchStart(argc, argv);
    double loadPer[2] = {}, savePer[2] = {}, rawLoadPer[2] = {}, rawSavePer[2] = {};
    int index = 0;
    for (int employees : {200, 2000}) {
        const QString file = folder.filePath(QStringLiteral("GRID%1.FDB").arg(employees));
        makeBook(file, employees);
        DbConnection connection;
        connectionTo(connection, file);
        RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
        ClientDataSet workDays;
        makeWorkDays(workDays);
        // The first save writes the missing days; the timed ones rewrite all.
        saveOurs(connection);
        std::vector<qint64> loads, rawLoads, loadCpus, rawLoadCpus, saves, rawSaves;
        const auto keep = [](const LoadTime& time, std::vector<qint64>& walls, std::vector<qint64>& cpus) {
            walls.push_back(time.wall);
            cpus.push_back(time.cpu);
        };
        for (int run = 0; run < 5; ++run) {
            collectGarbage(connection);
            // The first read after a save pays for what the collection
            // left: each path goes first in turn. A few loads a turn, so
            // that a 200-employee figure is not one short reading.
            for (int pair = 0; pair < LoadsPerTurn; ++pair) {
                if ((run + pair) % 2 == 0) {
                    keep(loadOurs(connection, workDays, size_t(employees)), loads, loadCpus);
                    keep(loadRaw(fb, size_t(employees)), rawLoads, rawLoadCpus);
                } else {
                    keep(loadRaw(fb, size_t(employees)), rawLoads, rawLoadCpus);
                    keep(loadOurs(connection, workDays, size_t(employees)), loads, loadCpus);
                }
            }
            saves.push_back(saveOurs(connection));
            rawSaves.push_back(saveRaw(fb, employees));
        }
        loadPer[index] = double(median(loads)) / employees;
        rawLoadPer[index] = double(median(rawLoads)) / employees;
        savePer[index] = double(median(saves)) / employees;
        rawSavePer[index++] = double(median(rawSaves)) / employees;
        out << QStringLiteral("time grid load, %1 employees of a 31-day period, embedded: %2 s, raw client API reading the same"
                              " rows into vectors %3 s, ratio %4x (goal 1.3x)\n")
                   .arg(employees)
                   .arg(seconds(median(loads)), 0, 'f', 3)
                   .arg(seconds(median(rawLoads)), 0, 'f', 3)
                   .arg(ratio(median(loads), median(rawLoads)));
        out << QStringLiteral("time grid load, %1 employees, processor time of the working thread: %2 s, raw %3 s, ratio %4x\n")
                   .arg(employees)
                   .arg(seconds(median(loadCpus)), 0, 'f', 3)
                   .arg(seconds(median(rawLoadCpus)), 0, 'f', 3)
                   .arg(ratio(median(loadCpus), median(rawLoadCpus)));
        out << QStringLiteral("time grid save, %1 employees, every row changed, one transaction, embedded: %2 s, raw prepared"
                              " updates in one transaction %3 s, ratio %4x (goal 3x)\n")
                   .arg(employees)
                   .arg(seconds(median(saves)), 0, 'f', 3)
                   .arg(seconds(median(rawSaves)), 0, 'f', 3)
                   .arg(ratio(median(saves), median(rawSaves)));
    }
    out << QStringLiteral("time an employee at 2,000 against 200 employees: load ratio %1x, save ratio %2x (goal within 1.2x;"
                          " the raw paths %3x and %4x)\n")
               .arg(loadPer[1] / loadPer[0], 0, 'f', 2)
               .arg(savePer[1] / savePer[0], 0, 'f', 2)
               .arg(rawLoadPer[1] / rawLoadPer[0], 0, 'f', 2)
               .arg(rawSavePer[1] / rawSavePer[0], 0, 'f', 2);
    return 0;
}
