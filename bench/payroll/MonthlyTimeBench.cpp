// The monthly time import for 200 and 2,000 employees: every employee's
// totals spread over the 30 days of the pay period and written in a
// transaction of his own (his unposted rows of the period replaced; the
// calendar's weekends, his leaves read), against the raw Firebird client
// API writing the same rows, one transaction an employee (his rows of the
// period deleted, then inserted). The time an employee should not grow with
// their number. The paths take turns; the figures are the medians of five.
//
//   bench_monthly_time

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "payroll/MonthlyTimeSaving.h"
#include "payroll/PayrollCoreData.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"

#include <QElapsedTimer>
#include <QTime>

using namespace Firebird;

namespace {

// Both ends are inclusive. makeBook also writes the period's start and end as literal dates in its
// SQL, so a change of month has to be made there too.
const QDate First(2026, 4, 1);
const QDate Last(2026, 4, 30);

// Fills a new book in two steps: the branch and pay period over a DbConnection, then the employees
// through the raw client in one transaction. Ids run from 2 to employees + 1; id 1 is left for the
// administrator that runOurs names. None of this is timed.
void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    // These settings agree with each other: 40 hours over five days is 8 a day, and 08:00 to 17:00
    // less the 60 minutes of lunch is 8 as well.
    connection.execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                                      " REPORT_TO_WORK_AT = '08:00', REPORT_OFF_WORK_AT = '17:00', LUNCH_BREAK_MINUTES = 60"));
    // LAST_DATE and FISCAL_YEAR are bound as day numbers, while START_DATE and PERIOD are written
    // as dates.
    connection.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                                      " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (1, 1, 1, '2026-04-01', :LAST, '2026-04-30',"
                                      " :YEAR, 0, 0)"),
                       {{QStringLiteral("LAST"), toDayNumber(Last)}, {QStringLiteral("YEAR"), toDayNumber(QDate(2026, 1, 1))}});
    connection.disconnect();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // The name is a literal, so parameter 0 is the id, 1 the last name and 2 the user id: employee
    // 2 becomes "No 2" with user "W2".
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 2; id <= employees + 1; ++id) {
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).execute(transaction);
    }
    // The commit reports through the status object, so the check has to follow it for a failed
    // commit to be noticed.
    transaction->commit(fb.status());
    fb.check();
}

// Each employee's month: 20.5 present days, half a sick day, an on-duty day.
std::vector<MonthlyTimeLine> lines(int employees)
{
    std::vector<MonthlyTimeLine> all;
    for (int id = 2; id <= employees + 1; ++id) {
        MonthlyTimeLine line;
        // Line numbers start at 1 although the ids start at 2.
        line.LineNo = id - 1;
        line.EmployeeId = id;
        // The three values add up to 22 days, as many as April 2026 has from Monday to Friday (30
        // less 8 weekend days).
        line.Values[size_t(MonthlyTimeValue::Present)] = Money::fromDouble(20.5);
        line.Values[size_t(MonthlyTimeValue::Sickness)] = Money::fromDouble(0.5);
        line.Values[size_t(MonthlyTimeValue::OnDuty)] = Money::fromInt(1);
        all.push_back(line);
    }
    return all;
}

// Returns the connection it was given, so that a call can stand inside another call's argument.
// The caller owns it and must keep it alive.
DbConnection& connectionTo(DbConnection& connection, const QString& file)
{
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    return connection;
}

// Times the saving alone: the connection is open before the timer starts, and the time is taken
// before the result is checked. A run that saved fewer employees than it was given ends the
// program, since its time would look too good.
qint64 runOurs(const QString& file, const std::vector<MonthlyTimeLine>& all)
{
    DbConnection connection;
    connectionTo(connection, file);
    QElapsedTimer timer;
    timer.start();
    PayPeriodUser administrator;
    administrator.EmployeeId = 1;
    administrator.DbAdmin = true;
    const MonthlyTimeSaved saved = SaveMonthlyTime(connection, all, 1, administrator);
    const qint64 elapsed = timer.nsecsElapsed();
    if (saved.Saved.size() != all.size())
        qFatal("Saved %zu employees of %zu: %s", saved.Saved.size(), all.size(), qPrintable(saved.Log.join(QLatin1Char(' '))));
    return elapsed;
}

// Turns minutes since midnight into text, 510 into "08:30". No value gives an empty text, which
// the insert in runRaw stores as NULL.
QByteArray timeText(const std::optional<int>& minutes)
{
    return minutes ? QTime(*minutes / 60, *minutes % 60).toString(QStringLiteral("HH:mm")).toLatin1() : QByteArray();
}

// The rows ours wrote, written again through the raw client API.
qint64 runRaw(const QString& file, const std::map<int, std::vector<TimeSheetDay>>& rows)
{
    // Attaching and setting up both statements come before the timer, as the connecting does in
    // runOurs.
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // RawInsert runs a delete here. The PLAN clause ties it to the primary key's index.
    RawInsert clear(fb, "DELETE FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = ? AND WORKED_DATE BETWEEN ? AND ?"
                        " PLAN (PA_TIME_SHEETS INDEX (PK_PA_TIME_SHEETS))");
    // Absent values are made NULL by the SQL itself: a type of 0 and an empty text both go through
    // NULLIF. Times and hours travel as text and are cast to the column's type; the inner cast to
    // VARCHAR(24) gives the parameter a text type.
    RawInsert insert(fb, "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, REPORT_TIME1, LEAVE_TIME1,"
                         " PERIOD2_TYPE, REPORT_TIME2, LEAVE_TIME2, TOTAL_HOURS, POSTED, LAST_EDITOR) VALUES (?, ?,"
                         " NULLIF(?, 0), CAST(NULLIF(CAST(? AS VARCHAR(24)), '') AS TIME), CAST(NULLIF(CAST(? AS VARCHAR(24)), '') AS TIME), NULLIF(?, 0),"
                         " CAST(NULLIF(CAST(? AS VARCHAR(24)), '') AS TIME), CAST(NULLIF(CAST(? AS VARCHAR(24)), '') AS TIME), CAST(NULLIF(CAST(? AS VARCHAR(24)), '') AS DOUBLE PRECISION), 0, 1)");
    QElapsedTimer timer;
    timer.start();
    for (const auto& [id, days] : rows) {
        ITransaction* transaction = fb.startTransaction();
        // The book still holds the rows that runOurs has just written, so they must go before the
        // same days are inserted again.
        clear.set(0, id).set(1, toDayNumber(First)).set(2, toDayNumber(Last)).execute(transaction);
        for (const TimeSheetDay& d : days)
            insert.set(0, id)
                .set(1, d.WorkedDate)
                .set(2, d.Period1Type)
                .setText(3, timeText(d.ReportTime1))
                .setText(4, timeText(d.LeaveTime1))
                .set(5, d.Period2Type)
                .setText(6, timeText(d.ReportTime2))
                .setText(7, timeText(d.LeaveTime2))
                .setText(8, d.TotalHours ? d.TotalHours->toString().toLatin1() : QByteArray())
                .execute(transaction);
        transaction->commit(fb.status());
        fb.check();
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    double perEmployee[2] = {};
    double rawPerEmployee[2] = {};
    // 0 stands for 200 employees and 1 for 2,000; the last line printed depends on this order.
    int index = 0;
    for (int employees : {200, 2000}) {
        const QString file = folder.filePath(QStringLiteral("BOOK%1.FDB").arg(employees));
        makeBook(file, employees);
        const std::vector<MonthlyTimeLine> all = lines(employees);
        std::vector<qint64> ours, raw;
        size_t rowCount = 0;
        for (int run = 0; run < 5; ++run) {
            // Ours goes first because the raw path needs its rows. In the first run it finds an
            // empty period; in the later ones it replaces what the raw path left.
            ours.push_back(runOurs(file, all));
            DbConnection connection;
            // Reads back what ours wrote, between the two timings, so that neither path pays for
            // it.
            const auto rows = ReadTimeSheetDays(connectionTo(connection, file), toDayNumber(First), toDayNumber(Last));
            connection.disconnect();
            // Set back for each run, so that the printed count is that of one run and not the sum
            // of five.
            rowCount = 0;
            for (const auto& [id, days] : rows)
                rowCount += days.size();
            raw.push_back(runRaw(file, rows));
        }
        perEmployee[index] = double(median(ours)) / employees;
        // The index moves on only here, after both arrays have been filled for this size.
        rawPerEmployee[index++] = double(median(raw)) / employees;
        out << QStringLiteral("monthly time import of %1 employees (%2 rows), one transaction an employee, embedded: %3 s,"
                              " raw client API inserting the same rows %4 s, ratio %5x (goal 3x)\n")
                   .arg(employees)
                   .arg(rowCount)
                   .arg(seconds(median(ours)), 0, 'f', 3)
                   .arg(seconds(median(raw)), 0, 'f', 3)
                   .arg(ratio(median(ours), median(raw)));
    }
    // With 0.4 s for 200 employees and 4 s for 2,000, both take 2 ms an employee and the ratio is
    // 1.00.
    out << QStringLiteral("time an employee at 2,000 against 200 employees: ratio %1x (goal within 1.2x; the raw path %2x)\n")
               .arg(perEmployee[1] / perEmployee[0], 0, 'f', 2)
               .arg(rawPerEmployee[1] / rawPerEmployee[0], 0, 'f', 2);
    return 0;
}
