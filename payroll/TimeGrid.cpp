/*
 * Loads the time sheets of a pay period as a grid of employees by days, changes it in memory,
 * shows it in a dataset and saves it. LoadTimeGrid sets the stored days beside those
 * PrepareTimeSheet returns and flags the rows that differ. The setters change only the row they
 * are given; SaveTimeGrid writes flagged rows in one transaction and hands its working copy back
 * after the commit. The dataset is for display: the save reads the TimeGrid, so an edit has to
 * reach the grid first. Dates are day numbers, and positions count from 1 at the period's first
 * day.
 */
#include "payroll/TimeGrid.h"

#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/Translate.h"
#include "payroll/MonthTimeSheet.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollQuestions.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/WorkCalendar.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbValueSink.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QTime>
#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace time_grid_rules {

// Valid codes run from 0 to 13 and index Globals::DayTypeLetters directly, so the two must be
// changed together.
constexpr int DayTypeCount = 14;
constexpr int PaidLeave = 13;

bool codeIn(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Missing hours become a typed null, which is stored as NULL and so stays distinct from zero
// hours.
QVariant hoursOf(const std::optional<Money>& hours)
{
    return hours ? QVariant(hours->toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

// Positions count from 1, so the first day is position 1 and lies at index 0. Anything outside the
// row's days is refused before the list is touched.
TimeGridDay& dayAt(TimeGridRow& row, int position)
{
    if (position < 1 || position > int(row.Days.size()))
        fail("Click on time data only");
    return row.Days[size_t(position - 1)];
}

// The letter of a code, made once: a grid row shares it.
const QString& sharedLetter(int code)
{
    // The extra last slot holds the "?" of unknown codes, so -1 and 20 both lead to index 14.
    static const std::array<QString, DayTypeCount + 1> letters = [] {
        std::array<QString, DayTypeCount + 1> made;
        for (int n = 0; n <= DayTypeCount; ++n)
            made[size_t(n)] = DayTypeLetter(n < DayTypeCount ? n : -1);
        return made;
    }();
    return letters[size_t(code >= 0 && code < DayTypeCount ? code : DayTypeCount)];
}

// The letters of a stored pair into a day: paid leave shows in both halves.
void putStoredLetters(TimeGridDay& day, int first, int second)
{
    day.First = sharedLetter(first);
    // A pair stored as 13 and 1 shows the letter of 13 twice, and a later save of the row takes
    // its codes from the letters shown.
    day.Second = sharedLetter(first == PaidLeave ? first : second);
}

struct GridEmployee {
    int EmployeeId = 0;
    QString Name;
};

// An employee terminated on or after the period's first day is still listed. One marked terminated
// without a date is left out, because the comparison with null makes the whole condition unknown.
// SaveTimeGrid writes STATUS 4 for an extra vacation, which the test for a status below 4 then
// leaves out.
std::vector<GridEmployee> readEmployees(DbConnection& connection, int tx, const PayPeriodRecord& period, int only)
{
    DbQuery query(connection,
                  QStringLiteral("SELECT EMPLOYEE_ID, TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, ''))"
                                 " FROM %1 WHERE BRANCH_ID = :BRANCH AND PAY_PERIOD = :TYPE AND COALESCE(STATUS, 0) < 4"
                                 " AND NOT (COALESCE(TERMINATED, 0) = 1 AND TERMINATION_DATE < :START_DAY)")
                          .arg(EmployeesReadFrom())
                      + (only > 0 ? QStringLiteral(" AND EMPLOYEE_ID = :EMPLOYEE") : QString())
                      + QStringLiteral(" ORDER BY EMPLOYEE_ID"));
    query.setTransaction(tx);
    query.setParam(QStringLiteral("BRANCH"), period.BranchId);
    query.setParam(QStringLiteral("TYPE"), period.PeriodType);
    query.setParam(QStringLiteral("START_DAY"), fromDayNumber(period.StartDate));
    if (only > 0)
        query.setParam(QStringLiteral("EMPLOYEE"), only);
    std::vector<GridEmployee> employees;
    for (query.open(); !query.eof(); query.next())
        employees.push_back({query.value(0).toInt(), query.value(1).toString()});
    return employees;
}

// The stored days from FirstDay to LastDay (of one employee when above 0),
// by employee: what the grid shows of them, read into place without a
// QVariant a value.
class StoredDaysSink : public DbValueSink {
public:
    // days: how many an employee can have.
    explicit StoredDaysSink(int days) : m_perEmployee(size_t(std::max(days, 0))) {}

    std::unordered_map<int, std::vector<TimeSheetDay>> Days;

    // The rows come mostly by employee: his list is looked up when he
    // changes, and made with room for all his days.
    void row()
    {
        // The null test covers the first row, as m_daysOf starts at 0. The pointer may be kept
        // while other employees are added, because an unordered_map doesn't move its values when
        // it grows.
        if (!m_days || m_employee != m_daysOf) {
            m_days = &Days[m_employee];
            m_days->reserve(m_perEmployee);
            m_daysOf = m_employee;
        }
        m_days->push_back(m_day);
    }
    // A null type or POSTED counts as 0; only the hours keep the difference between null and zero.
    void null(int column) override
    {
        if (column == 4)
            m_day.TotalHours.reset();
        else
            integer(column, 0);
    }
    void integer(int column, qint64 value) override
    {
        // The numbers are the column positions of the SELECT in readStoredDays and must change
        // with it. Column 0 opens a new row and clears the day left from the last one, so it has
        // to arrive before the others.
        switch (column) {
        case 0: m_employee = int(value); m_day = TimeSheetDay(); break;
        case 1: m_day.WorkedDate = int(value); break;
        case 2: m_day.Period1Type = int(value); break;
        case 3: m_day.Period2Type = int(value); break;
        case 5: m_day.Posted = value == 1; break;
        default: break;
        }
    }
    // The raw value counts ten-thousandths, so 10000 is passed on as 1.
    void money(int column, qint64 tenThousandths) override { integer(column, tenThousandths / 10000); }
    void real(int column, double value) override
    {
        if (column == 4)
            m_day.TotalHours = Money::fromDouble(value);
    }
    void text(int, const char*, qsizetype) override {}
    void bytes(int, const char*, qsizetype) override {}
    void date(int, qint64) override {}
    void time(int, qint32) override {}
    void timestamp(int, qint64, qint32) override {}
    void boolean(int, bool) override {}

private:
    size_t m_perEmployee;
    int m_employee = 0;
    TimeSheetDay m_day;
    std::vector<TimeSheetDay>* m_days = nullptr;
    int m_daysOf = 0;
};

std::unordered_map<int, std::vector<TimeSheetDay>> readStoredDays(DbConnection& connection, int tx, int firstDay, int lastDay, int only)
{
    // One employee's days through the key alone, every employee's through
    // the day index; in the order the engine finds them, unsorted: the grid
    // puts a day by its date and the calendar's preparation orders them.
    DbQuery query(connection, QStringLiteral("SELECT EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED"
                                             " FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY")
                                  + (only > 0 ? QStringLiteral(" AND EMPLOYEE_ID = :EMPLOYEE PLAN (PA_TIME_SHEETS INDEX"
                                                               " (PK_PA_TIME_SHEETS))")
                                              : QString()));
    query.setTransaction(tx);
    query.setParam(QStringLiteral("FIRST_DAY"), firstDay);
    query.setParam(QStringLiteral("LAST_DAY"), lastDay);
    if (only > 0)
        query.setParam(QStringLiteral("EMPLOYEE"), only);
    // Both ends belong to the range, hence the 1: days 100 to 130 make room for 31 entries an
    // employee.
    StoredDaysSink sink(lastDay - firstDay + 1);
    for (query.open(); !query.eof(); query.next()) {
        // readRow fills the sink's current day, and row() then files it under its employee;
        // without the second call the next row would overwrite it.
        query.readRow(sink);
        sink.row();
    }
    // Days is a member of a local object, which a plain return would copy, so it is moved
    // explicitly.
    return std::move(sink.Days);
}

// The approved leaves of every employee touching the days, in one statement.
std::map<int, std::vector<LeaveRequest>> readLeaves(DbConnection& connection, int tx, int firstDay, int lastDay)
{
    // A leave counts when it overlaps the range at all: 28 March to 3 April is found for April,
    // since it begins before the last day and ends after the first. A leave without an end date
    // lasts one day.
    DbQuery query(connection,
                  QStringLiteral("SELECT R.EMPLOYEE_ID, R.BEGIN_DATE, COALESCE(R.END_DATE, R.BEGIN_DATE), COALESCE(R.LEAVE_CODE, 0),"
                                 " L.SHORT_KEY FROM PA_LEAVE_REQUESTS R LEFT JOIN PAYROLL_LEAVES L ON L.LEAVE_ID = R.LEAVE_ID"
                                 " WHERE R.APPROVED = 1 AND R.BEGIN_DATE <= :LAST_DAY"
                                 " AND COALESCE(R.END_DATE, R.BEGIN_DATE) >= :FIRST_DAY ORDER BY R.EMPLOYEE_ID, R.BEGIN_DATE"));
    query.setTransaction(tx);
    query.setParams({{QStringLiteral("FIRST_DAY"), fromDayNumber(firstDay)}, {QStringLiteral("LAST_DAY"), fromDayNumber(lastDay)}});
    std::map<int, std::vector<LeaveRequest>> leaves;
    for (query.open(); !query.eof(); query.next())
        leaves[query.value(0).toInt()].push_back({toDayNumber(query.value(1).toDate()), toDayNumber(query.value(2).toDate()),
                                                  true, query.value(4).toString(), query.value(3).toInt()});
    return leaves;
}

// The branch's clock times into the grid, and whether the company wants a
// work day beside a vacation's weekend (what the days' preparation asks), in
// one statement.
bool readClockTimesAndVacationRule(DbConnection& connection, int tx, TimeGrid& grid)
{
    DbQuery query(connection, QStringLiteral("SELECT B.REPORT_TO_WORK_AT, B.REPORT_OFF_WORK_AT,"
                                             " (SELECT FIRST 1 C.VACATION_WEEKEND_REQ_1_WORK_DAY FROM COMPANY C)"
                                             " FROM BRANCHES B WHERE B.BRANCH_ID = :BRANCH"));
    query.setTransaction(tx);
    query.setParam(QStringLiteral("BRANCH"), grid.Period.BranchId);
    query.open();
    // Without a branch row the grid keeps its initial clock times and the vacation rule is off; a
    // null rule is off as well.
    if (query.eof())
        return false;
    grid.ReportToWorkAt = ClockMinutes(query.value(0));
    grid.ReportOffWorkAt = ClockMinutes(query.value(1));
    return query.value(2).toInt() == 1;
}

// Flags tell the save what to do: a day in neither list sets Changed and InsertedDays in an open
// grid, a prepared day that differs from the store sets Marked. When the caller passes the stored
// days as the prepared ones too, no row gets Marked.
TimeGridRow gridRow(const TimeGrid& grid, const GridEmployee& employee, const std::vector<TimeSheetDay>& stored,
                    const std::vector<TimeSheetDay>& prepared, int positions, const QString& defaultLetter)
{
    TimeGridRow row;
    row.EmployeeId = employee.EmployeeId;
    row.Name = employee.Name;
    const bool closed = grid.readOnly();
    // A closed grid shows the letter of code 0 for a day without data, since the default letter is
    // meant for days that can still be written.
    const QString missing = closed ? sharedLetter(0) : defaultLetter;
    // Each position's stored and prepared day (a grid has 31 positions at most).
    std::array<const TimeSheetDay*, 31> storedAt{}, preparedAt{};
    // The index is the distance from the period's first day; a date before it or past the last
    // position is passed over. Only pointers are kept, so both lists must outlive the row's
    // building. If a date occurs twice, the later entry shows.
    const auto place = [&](std::array<const TimeSheetDay*, 31>& at, const std::vector<TimeSheetDay>& days) {
        for (const TimeSheetDay& day : days)
            if (const int n = day.WorkedDate - grid.Period.StartDate; n >= 0 && n < positions)
                at[size_t(n)] = &day;
    };
    place(storedAt, stored);
    place(preparedAt, prepared);
    row.Days.resize(size_t(positions));
    for (int n = 0; n < positions; ++n) {
        TimeGridDay& cell = row.Days[size_t(n)];
        cell.Date = grid.Period.StartDate + n;
        const TimeSheetDay* was = storedAt[size_t(n)];
        cell.Stored = was != nullptr;
        // The hours stay empty here; for such a day dayWrite looks up the default of its letters
        // when the grid is saved.
        if (!preparedAt[size_t(n)]) {
            cell.First = cell.Second = missing;
            cell.ReadOnly = closed;
            if (!closed)
                row.Changed = row.InsertedDays = true;
            continue;
        }
        const TimeSheetDay& day = *preparedAt[size_t(n)];
        putStoredLetters(cell, day.Period1Type, day.Period2Type);
        cell.Hours = day.TotalHours;
        cell.Posted = day.Posted;
        // The lock is judged on the types after preparation, not on the stored ones.
        DayLockFacts facts;
        facts.PeriodState = int(grid.Period.State);
        facts.RowPosted = day.Posted;
        facts.Period1Type = day.Period1Type;
        facts.Period2Type = day.Period2Type;
        cell.ReadOnly = DayIsReadOnly(DayLockReasons(facts), true);
        // Only the types are compared; a difference in hours alone doesn't mark the row.
        if (!cell.Stored || was->Period1Type != day.Period1Type || was->Period2Type != day.Period2Type)
            row.Marked = true;
    }
    return row;
}

// The stored pair and hours of a day about to be written; none when the
// save is to be abandoned.
struct DayWrite {
    int First = 0;
    int Second = 0;
    std::optional<Money> Hours;
    // Set when the first letter is "-": the day is then written without clock times, and its hours
    // go in as they stand, with no default looked up.
    bool TypesOnly = false;
};

std::optional<DayWrite> dayWrite(const TimeGrid& grid, const TimeGridRow& row, TimeGridDay& day,
                                 const TimeGridHoursQuestion& ask)
{
    // The codes are used without a test because SaveTimeGrid has already passed over days whose
    // letters have none.
    DayWrite write{*DayTypeCode(day.First), *DayTypeCode(day.Second), day.Hours, false};
    if (day.First == u'-') {
        write.TypesOnly = true;
        return write;
    }
    // Zero hours are treated like missing ones and may be replaced by the pair's default, while
    // other hours stay as entered. A pair that has to be asked about returns nothing when there is
    // no question function or it answers false, and that abandons the whole save.
    if (!write.Hours || write.Hours->isZero()) {
        const PairHours pair = DefaultPairHours(write.First, write.Second, grid.Branch);
        if (pair.kind == PairHours::Set)
            write.Hours = pair.hours;
        else if (pair.kind == PairHours::Ask && !(ask && ask(row, day)))
            return std::nullopt;
    }
    day.Hours = write.Hours;
    return write;
}

// A stored day is updated first and inserted only when the update hits no row, so a day deleted
// since the load is put back. Posted rows are kept out of the update by its condition.
void writeDay(DbConnection& connection, int tx, const TimeGrid& grid, int employee, const TimeGridDay& day,
              const DayWrite& write, int editor)
{
    QVariantMap params{{QStringLiteral("EMPLOYEE"), employee},
                       {QStringLiteral("DAY"), day.Date},
                       {QStringLiteral("TYPE1"), write.First},
                       {QStringLiteral("TYPE2"), write.Second},
                       {QStringLiteral("EDITOR"), editor}};
    params.insert(QStringLiteral("HOURS"), hoursOf(write.Hours));
    if (write.TypesOnly) {
        if (day.Stored
            && connection.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET PERIOD1_TYPE = :TYPE1, PERIOD2_TYPE = :TYPE2,"
                                                 " TOTAL_HOURS = :HOURS, LAST_EDITOR = :EDITOR WHERE EMPLOYEE_ID = :EMPLOYEE"
                                                 " AND WORKED_DATE = :DAY AND COALESCE(POSTED, 0) <> 1"),
                                  params, tx) > 0)
            return;
        connection.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE,"
                                          " TOTAL_HOURS, POSTED, LAST_EDITOR) VALUES (:EMPLOYEE, :DAY, :TYPE1, :TYPE2, :HOURS, 0, :EDITOR)"),
                           params, tx);
        return;
    }
    params.insert(QStringLiteral("REPORT1"), ClockTime(grid.ReportToWorkAt));
    params.insert(QStringLiteral("LEAVE1"), ClockTime(grid.ReportOffWorkAt));
    // Where a bound clock time is null, COALESCE keeps the time already in the row; the insert
    // below has no earlier time to keep and stores the null.
    if (day.Stored
        && connection.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET PERIOD1_TYPE = :TYPE1, PERIOD2_TYPE = :TYPE2,"
                                             " REPORT_TIME1 = COALESCE(:REPORT1, REPORT_TIME1), LEAVE_TIME1 = COALESCE(:LEAVE1, LEAVE_TIME1),"
                                             " TOTAL_HOURS = :HOURS, LAST_EDITOR = :EDITOR"
                                             " WHERE EMPLOYEE_ID = :EMPLOYEE AND WORKED_DATE = :DAY AND COALESCE(POSTED, 0) <> 1"),
                              params, tx) > 0)
        return;
    connection.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE,"
                                      " REPORT_TIME1, LEAVE_TIME1, TOTAL_HOURS, POSTED, LAST_EDITOR)"
                                      " VALUES (:EMPLOYEE, :DAY, :TYPE1, :TYPE2, :REPORT1, :LEAVE1, :HOURS, 0, :EDITOR)"),
                       params, tx);
}

// Each day of the row that may change.
template <typename Change>
void changeOpenDays(TimeGridRow& row, Change change)
{
    for (TimeGridDay& day : row.Days)
        if (!day.ReadOnly)
            change(day);
    // Set even if every day was read-only, so the row is looked at by the next save in any case;
    // posted days are passed over there.
    row.Changed = true;
}

} // namespace time_grid_rules

QString DayTypeLetter(int code)
{
    if (code < 0 || code >= time_grid_rules::DayTypeCount)
        return QStringLiteral("?");
    return QString::fromLatin1(Globals::DayTypeLetters[code]);
}

// Case doesn't matter, and the search goes up from 0, so a letter shared by two codes would give
// the lower one.
std::optional<int> DayTypeCode(const QString& letter)
{
    for (int code = 0; code < time_grid_rules::DayTypeCount; ++code)
        if (letter.compare(QLatin1String(Globals::DayTypeLetters[code]), Qt::CaseInsensitive) == 0)
            return code;
    return std::nullopt;
}

// The shorter of the period and the month it starts in: 31 days from 1 February of a common year
// give 28 positions, a period of 7 days gives 7. The upper limit of 31 is what gridRow's fixed
// arrays rely on.
int TimeGridPositions(const PayPeriod& period)
{
    const int monthLength = fromDayNumber(period.StartDate).daysInMonth();
    return std::clamp(std::min(monthLength, period.dayCount()), 0, 31);
}

PairHours DefaultPairHours(int first, int second, const BranchWorkTime& branch)
{
    const Money daily = branch.DailyWorkHourCount;
    // Tested before the equal pairs, so 8 with 8 is asked about too and gets no default.
    if (time_grid_rules::codeIn(second, {2, 8, 9}))
        return {PairHours::Ask, {}};
    // With a daily count of 8, the pair 1 and 1 gets 8 hours, and 4 and 4 gets zero as a set
    // value.
    if (first == second) {
        if (time_grid_rules::codeIn(first, {1, 3, 6, 7, 10, 11, 12, 13}))
            return {PairHours::Set, daily};
        if (time_grid_rules::codeIn(first, {4, 5}))
            return {PairHours::Set, Money()};
        return {};
    }
    if (!time_grid_rules::codeIn(first, {1, 3, 10}))
        return {};
    // Half a day's hours: 1 with 4 at a daily count of 8 gives 4, but only if the branch uses the
    // minimum present time.
    if (time_grid_rules::codeIn(second, {4, 5, 6, 7, 13}))
        return branch.UseMinimumPresentTime ? PairHours{PairHours::Set, daily.dividedBy(Money::fromInt(2))} : PairHours{};
    // What is left is a first half of 1, 3 or 10 with a different second half that has no rule,
    // such as 1 with 3.
    return {PairHours::Ask, {}};
}

// Marked rows don't count here: a grid in which only the preparation altered types reports no
// change, although SaveTimeGrid would write those rows.
bool TimeGrid::changed() const
{
    return std::any_of(Rows.begin(), Rows.end(), [](const TimeGridRow& row) { return row.Changed; });
}

// The pointer leads into Rows and must not be kept across a successful SaveTimeGrid, which
// replaces the grid's contents. An unknown employee gives null.
TimeGridRow* TimeGrid::row(int employeeId)
{
    const auto found = std::find_if(Rows.begin(), Rows.end(), [&](const TimeGridRow& row) { return row.EmployeeId == employeeId; });
    return found == Rows.end() ? nullptr : &*found;
}

TimeGrid LoadTimeGrid(DbConnection& connection, const TimeGridLoad& load)
{
    if (!DayTypeCode(load.DefaultLetter))
        fail("Only the day type letters can be entered");
    // The reads share one transaction. It ends without a commit because loading writes nothing.
    DbTransactionScope scope(connection);
    const int tx = scope.id();
    TimeGrid grid;
    grid.Period = ReadPayPeriod(connection, load.PeriodId, tx);
    grid.Branch = ReadBranchWorkTime(connection, tx, grid.Period.BranchId);
    const bool vacationWeekendNeedsWorkDay = time_grid_rules::readClockTimesAndVacationRule(connection, tx, grid);
    const int positions = TimeGridPositions(grid.Period.rulesPeriod());
    PayPeriod span = grid.Period.rulesPeriod();
    // The range is cut to the positions shown: from day 100 with 28 positions it ends at day 127,
    // so nothing past the grid is read or prepared.
    span.LastDate = span.StartDate + positions - 1;
    const std::vector<time_grid_rules::GridEmployee> employees = time_grid_rules::readEmployees(connection, tx, grid.Period, load.OnlyEmployee);
    std::unordered_map<int, std::vector<TimeSheetDay>> stored =
        time_grid_rules::readStoredDays(connection, tx, span.StartDate, span.LastDate, load.OnlyEmployee);
    // From the posted state on the days are shown just as stored, so neither the calendar nor the
    // leaves are needed.
    const bool prepare = grid.Period.State < PayPeriodState::Posted;
    WorkCalendar calendar;
    std::map<int, std::vector<LeaveRequest>> leaves;
    TimeSheetPreparation options;
    if (prepare) {
        calendar = BuildWorkCalendar(grid.Branch, ReadBranchHolidays(connection, grid.Period.BranchId, span.StartDate, span.LastDate, tx),
                                     span.StartDate, span.LastDate);
        leaves = time_grid_rules::readLeaves(connection, tx, span.StartDate, span.LastDate);
        options.VacationWeekendNeedsWorkDay = vacationWeekendNeedsWorkDay;
    }
    grid.Rows.reserve(employees.size());
    const QString defaultLetter = load.DefaultLetter.toUpper();
    for (const time_grid_rules::GridEmployee& employee : employees) {
        // An employee without stored days gets an empty list here, and the preparation starts from
        // that.
        const std::vector<TimeSheetDay>& days = stored[employee.EmployeeId];
        std::vector<TimeSheetDay> prepared;
        bool isPrepared = false;
        if (prepare) {
            try {
                // An empty list made for an employee without leaves: looked up with find()
                // instead, the freed heap went back to the system after each
                // load and a 2,000-employee load faulted about 1,200 pages in again.
                prepared = PrepareTimeSheet(grid.Branch, calendar, span, days, leaves[employee.EmployeeId], options);
                isPrepared = true;
            } catch (const AppError& error) {
                // His days stay as stored; the others are still prepared.
                grid.Warnings << QString::number(employee.EmployeeId) + QStringLiteral(": ") + error.message();
            }
        }
        // After a failed preparation the stored days stand in for the prepared ones, so the row
        // compares equal and isn't marked.
        grid.Rows.push_back(time_grid_rules::gridRow(grid, employee, days, isPrepared ? prepared : days, positions, defaultLetter));
    }
    return grid;
}

// All checks come before the first change, so a refused entry leaves the day as it was. The hours
// aren't touched here; SettleDayHours deals with them.
void SetDayLetters(TimeGridRow& row, int position, const QString& first, const QString& second)
{
    TimeGridDay& day = time_grid_rules::dayAt(row, position);
    if (day.ReadOnly)
        fail("This day can not be changed");
    if (!DayTypeCode(first) || !DayTypeCode(second))
        fail("Only the day type letters can be entered");
    const QString a = first.toUpper(), b = second.toUpper();
    // Compared in capitals, so typing the same letters in lower case doesn't flag the row for
    // saving.
    if (a == day.First && b == day.Second)
        return;
    day.First = a;
    day.Second = b;
    row.Changed = true;
}

// The day's letters must have codes, which SetDayLetters ensures for what it enters; they are used
// here without a test.
bool SettleDayHours(TimeGridRow& row, int position, const BranchWorkTime& branch)
{
    TimeGridDay& day = time_grid_rules::dayAt(row, position);
    TimeSheetDay sheet;
    sheet.WorkedDate = day.Date;
    sheet.Period1Type = *DayTypeCode(day.First);
    sheet.Period2Type = *DayTypeCode(day.Second);
    // A new day without hours starts from the branch's daily count, and that is what the question
    // gets as the sheet's hours.
    if (!day.Stored && !day.Hours)
        day.Hours = branch.DailyWorkHourCount;
    sheet.TotalHours = day.Hours;
    if (const std::optional<Money> hours = AskHoursDuration(sheet, branch, day.Stored ? day.Hours.value_or(Money()) : Money())) {
        day.Hours = hours;
        return true;
    }
    // Without an answer the day can stand only if both halves have the same type; for a mixed pair
    // false tells the caller that its hours are not settled.
    return sheet.Period1Type == sheet.Period2Type;
}

// Clearing the hours matters: the old ones belong to the old type, and an empty value makes
// dayWrite take the default of the new pair. Read-only days keep both letters and hours.
void SetRowDayType(TimeGridRow& row, const QString& letter)
{
    if (!DayTypeCode(letter))
        fail("Only the day type letters can be entered");
    time_grid_rules::changeOpenDays(row, [&](TimeGridDay& day) {
        day.First = day.Second = letter.toUpper();
        day.Hours.reset();
    });
}

// Zero doesn't count as entered hours at the save: for a pair with a default, dayWrite puts the
// default in its place.
void SetRowHours(TimeGridRow& row, Money hours)
{
    time_grid_rules::changeOpenDays(row, [&](TimeGridDay& day) { day.Hours = hours; });
}

// Stored days keep their hours and change only their letters; days not yet stored get the daily
// hours given. A code outside 0 to 13 would enter "?" as the letter.
void SetRowDaysCode(TimeGridRow& row, int code, Money dailyHours)
{
    const QString letter = DayTypeLetter(code);
    time_grid_rules::changeOpenDays(row, [&](TimeGridDay& day) {
        day.First = day.Second = letter;
        if (!day.Stored)
            day.Hours = dailyHours;
    });
}

void SetRowExtraVacation(TimeGridRow& row, Money dailyHours)
{
    SetRowDaysCode(row, 0, dailyHours);
    // Only noted here; SaveTimeGrid sets the employee's status together with the days, so an
    // abandoned save leaves the status alone.
    row.ExtraVacation = true;
}

TimeGridSaveOutcome SaveTimeGrid(DbConnection& connection, TimeGrid& grid, int editor, bool userAllowed,
                                 const TimeGridHoursQuestion& ask)
{
    // All changes go to a copy, so a failure or an abandoned save leaves the caller's grid and its
    // flags as they were, in step with the uncommitted database.
    TimeGrid work = grid;
    DbTransactionScope scope(connection);
    const int tx = scope.id();
    // The state is read anew under the lock, because the period may have moved on since the grid
    // was loaded.
    const PayPeriodRecord period = LockPayPeriod(connection, work.Period.PeriodId, tx);
    if (const QString refusal = TimeSheetEditRefusal(period.State, userAllowed); !refusal.isEmpty())
        throw AppError(refusal);
    // A period in a later state that may still be edited goes back to state 0 in the same
    // transaction as the days.
    if (period.State != PayPeriodState::Open)
        connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 0 WHERE PERIOD_ID = :PERIOD_ID"),
                           {{QStringLiteral("PERIOD_ID"), period.PeriodId}}, tx);
    for (TimeGridRow& row : work.Rows) {
        // Marked rows are written although the user changed nothing in them, which is how the
        // types set by the preparation reach the store.
        if (!row.Changed && !row.Marked)
            continue;
        for (TimeGridDay& day : row.Days) {
            if (day.Posted || !DayTypeCode(day.First) || !DayTypeCode(day.Second))
                continue;
            const std::optional<time_grid_rules::DayWrite> write = time_grid_rules::dayWrite(work, row, day, ask);
            if (!write)
                return TimeGridSaveOutcome::Abandoned;
            time_grid_rules::writeDay(connection, tx, work, row.EmployeeId, day, *write, editor);
            // Lets the next save try an update first instead of inserting the day a second time.
            day.Stored = true;
        }
        if (row.ExtraVacation)
            connection.execute(QStringLiteral("UPDATE EMPLOYEES SET STATUS = 4 WHERE EMPLOYEE_ID = :EMPLOYEE"),
                               {{QStringLiteral("EMPLOYEE"), row.EmployeeId}}, tx);
        row.Changed = row.Marked = row.InsertedDays = row.ExtraVacation = false;
    }
    scope.commit();
    // The grid still carries the state it was loaded with, so it is brought in line with the
    // database before it is handed back.
    work.Period.State = PayPeriodState::Open;
    grid = std::move(work);
    return TimeGridSaveOutcome::Saved;
}

// Covers the whole period, which can be longer than the positions the grid shows. Posted days
// stay, and if nothing was left to delete the call fails before its commit.
int DeleteEmployeeTimeSheet(DbConnection& connection, qint64 periodId, int employeeId)
{
    DbTransactionScope scope(connection);
    const PayPeriodRecord period = LockPayPeriod(connection, periodId, scope.id());
    if (const QString refusal = TimeSheetEditRefusal(period.State, true); !refusal.isEmpty())
        throw AppError(refusal);
    const qint64 deleted =
        connection.execute(QStringLiteral("DELETE FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE"
                                          " AND WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY AND COALESCE(POSTED, 0) = 0"),
                           {{QStringLiteral("EMPLOYEE"), employeeId},
                            {QStringLiteral("FIRST_DAY"), period.StartDate},
                            {QStringLiteral("LAST_DAY"), period.LastDate}},
                           scope.id());
    if (deleted == 0)
        fail("Error deleting");
    scope.commit();
    return int(deleted);
}

namespace time_grid_rules {

// Two halves for each of 31 days.
constexpr size_t LetterCellCount = 62;

// D1A, D1B, D2A ... D31B, made once.
const std::array<QString, LetterCellCount>& letterCellNames()
{
    static const std::array<QString, LetterCellCount> names = [] {
        std::array<QString, LetterCellCount> made;
        // Even places are first halves and odd ones second halves: place 0 is D1A, and place 5
        // gives 5 / 2 + 1 = 3 and so D3B.
        for (size_t n = 0; n < LetterCellCount; ++n)
            made[n] = QStringLiteral("D%1%2").arg(n / 2 + 1).arg(QLatin1Char(n % 2 == 0 ? 'A' : 'B'));
        return made;
    }();
    return names;
}

// The store place of each letter cell: the grid's dataset defines them one
// after the other, so each is first looked for just after the one before.
std::array<int, LetterCellCount> letterCells(const FieldDefs& defs)
{
    const std::array<QString, LetterCellCount>& names = letterCellNames();
    std::array<int, LetterCellCount> cells{};
    int next = defs.indexOf(names[0]);
    for (size_t n = 0; n < LetterCellCount; ++n) {
        // The guess is checked by name, so fields in another order are still found by the full
        // search. A missing field gives -1, and the next name is then searched in full as well.
        const bool there = next >= 0 && next < defs.count() && defs.at(next).name.compare(names[n], Qt::CaseInsensitive) == 0;
        cells[n] = there ? next : defs.indexOf(names[n]);
        next = cells[n] < 0 ? -1 : cells[n] + 1;
    }
    return cells;
}

void putLetters(ClientDataSet& workDays, const TimeGridRow& row)
{
    const std::array<QString, LetterCellCount>& names = letterCellNames();
    // Stops at the row's last day or at the last cell pair, whichever comes first; cells beyond a
    // short row keep what they held.
    for (size_t n = 0; n < row.Days.size() && 2 * n + 1 < LetterCellCount; ++n) {
        workDays.fieldByName(names[2 * n]).setAsString(row.Days[n].First);
        workDays.fieldByName(names[2 * n + 1]).setAsString(row.Days[n].Second);
    }
    workDays.fieldByName(QStringLiteral("InsertedDays")).setAsBoolean(row.InsertedDays);
}

} // namespace time_grid_rules

void ShowTimeGrid(ClientDataSet& workDays, const TimeGrid& grid)
{
    if (!workDays.active())
        workDays.createDataSet();
    // Field places are looked up once for the whole grid, after the dataset has been created, so
    // that each row is filled by index instead of by name.
    const FieldDefs& defs = workDays.fieldDefs();
    const int employee = defs.indexOf(QStringLiteral("EMPLOYEE_ID"));
    const int inserted = defs.indexOf(QStringLiteral("InsertedDays"));
    const std::array<int, time_grid_rules::LetterCellCount> cells = time_grid_rules::letterCells(defs);
    workDays.disableControls();
    const bool readOnly = workDays.readOnly();
    // Both switches come before the emptying: a read-only dataset would refuse the rows, and with
    // the log on the refill would count as changes by the user.
    workDays.setReadOnly(false);
    workDays.setLogChanges(false);
    workDays.emptyDataSet();
    // Appended as read rows are: no change log, no post events.
    ClientDataSet::RowAppender rows(workDays);
    for (const TimeGridRow& row : grid.Rows) {
        rows.beginRow();
        rows.setInteger(employee, row.EmployeeId);
        rows.setBoolean(inserted, row.InsertedDays);
        for (size_t n = 0; n < row.Days.size() && 2 * n + 1 < cells.size(); ++n) {
            rows.setText(cells[2 * n], row.Days[n].First);
            rows.setText(cells[2 * n + 1], row.Days[n].Second);
        }
        rows.endRow();
    }
    // Refused rows are only collected here. The error is thrown at the end, after the log, the
    // read-only state and the controls are back, so a bad row doesn't leave the dataset half
    // switched off.
    const std::vector<ClientDataSet::RefusedRow> refused = rows.finish();
    workDays.setLogChanges(true);
    workDays.setReadOnly(readOnly);
    workDays.first();
    workDays.enableControls();
    if (!refused.empty())
        throw AppError(refused.front().message);
}

void ShowTimeGridRow(ClientDataSet& workDays, const TimeGridRow& row)
{
    // An employee who isn't in the dataset is passed over without an error. A found row becomes
    // the current one, and the edit below applies to it.
    if (!workDays.locate(QStringLiteral("EMPLOYEE_ID"), row.EmployeeId))
        return;
    workDays.edit();
    time_grid_rules::putLetters(workDays, row);
    workDays.post();
}

// An administrator or a level above 3 is never limited. Anyone else is limited inside a modal
// host, and outside it unless bit 7 is set: level 3 with the bit set sees all rows in a normal
// window but only his own in a modal one.
bool TimeGridLimitedToOwnRow(bool dbAdmin, int securityLevel, qint32 applicAccess, bool inModalHost)
{
    if (dbAdmin || securityLevel > 3)
        return false;
    return inModalHost || !Globals::IsBitSet(applicAccess, 7);
}
