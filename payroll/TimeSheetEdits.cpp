/*
 * Decides whether a period's time sheets may be changed, saves pending dataset edits under a lock
 * on the period, and converts between a day's stored pair of types and a matrix of hours. The
 * matrix has one row per day type and one column per day, with regular time in row 0. Days are
 * laid into it first, keepAsLaid then takes the snapshot, and setHours applies edits. After that
 * columnChanged tells which days differ from the snapshot and dayPair turns a column back into two
 * types and a total.
 */
#include "payroll/TimeSheetEdits.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <algorithm>

namespace {
constexpr int RegularTime = 1;
constexpr int UnpaidLeave = 4;
constexpr int Absence = 5;

// On duty, extra hours and double time: hours worked besides the day.
bool isWorkedKind(int type)
{
    return type == 2 || type == 8 || type == 9;
}
}

QString TimeSheetEditRefusal(PayPeriodState state, bool userAllowed)
{
    // Tested before the permission, so userAllowed can not open a period that is Posted or beyond.
    if (state >= PayPeriodState::Posted)
        return tr("The period is closed, its time sheets can not be changed");
    if (state != PayPeriodState::Open && !userAllowed)
        return tr("Salaries were processed for this period, you may not change its time sheets");
    return {};
}

bool CurUserMayChangePeriod(int periodBranch)
{
    if (CurUserIsDbAdmin)
        return true;
    ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    if (!user || !user->active() || user->isEmpty())
        return false;
    return PayPeriodEditAllowed(F(*user, "SECURITY_LEVEL").asInteger(), F(*user, "BRANCH_ID").asInteger(), periodBranch,
                                CurUserIsBranchManager || CurUserIsDepHead);
}

PayPeriodUser CurrentPayPeriodUser()
{
    PayPeriodUser current;
    current.DbAdmin = CurUserIsDbAdmin;
    current.ManagerOrHead = CurUserIsBranchManager || CurUserIsDepHead;
    ClientDataSet* user = dmMis ? dmMis->cdsCurEmp : nullptr;
    // Without a current employee record the two role flags are still returned; the ids and level
    // keep their defaults.
    if (!user || !user->active() || user->isEmpty())
        return current;
    current.EmployeeId = F(*user, "EMPLOYEE_ID").asInteger();
    current.SecurityLevel = F(*user, "SECURITY_LEVEL").asInteger();
    if (!F(*user, "BRANCH_ID").isNull())
        current.BranchId = F(*user, "BRANCH_ID").asInteger();
    return current;
}

bool SaveTimeSheetChanges(DbConnection& connection, ClientDataSet& sheets, qint64 periodId, bool userAllowed)
{
    DbTransactionScope scope(connection);
    // Held until the end, so that no run of the period starts meanwhile.
    const PayPeriodRecord period = LockPayPeriod(connection, periodId, scope.id());
    if (const QString refusal = TimeSheetEditRefusal(period.State, userAllowed); !refusal.isEmpty())
        throw AppError(refusal);
    // The refusal above has ruled out Posted and later, so a state other than Open here lies
    // before Posted and the user is permitted to set it back.
    const bool reopened = period.State != PayPeriodState::Open;
    if (reopened)
        connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 0 WHERE PERIOD_ID = :PERIOD_ID"),
                           {{QStringLiteral("PERIOD_ID"), periodId}}, scope.id());
    // No error is tolerated: a single failed row raises before the commit is reached.
    if (sheets.changeCount() > 0 && sheets.applyUpdates(0) > 0)
        fail("The time sheet was not saved");
    scope.commit();
    return reopened;
}

TimeSheetMatrix::TimeSheetMatrix(double dailyHours, std::vector<int> types, int days)
    : m_dailyHours(dailyHours), m_types(std::move(types)), m_days(days)
{
    // Row 0 has to be regular time, since the other methods index it directly: types 4, 5 become
    // 1, 4, 5.
    if (m_types.empty() || m_types.front() != RegularTime)
        m_types.insert(m_types.begin(), RegularTime);
    m_hours.assign(m_types.size(), std::vector<double>(std::size_t(days), 0.0));
    std::fill(m_hours[0].begin(), m_hours[0].end(), dailyHours);
}

// Gives -1 for a type without a row and 0 for regular time, hence the callers' test for a row
// above 0.
int TimeSheetMatrix::rowOf(int type) const
{
    const auto found = std::find(m_types.begin(), m_types.end(), type);
    return found == m_types.end() ? -1 : int(found - m_types.begin());
}

void TimeSheetMatrix::layDay(int column, int period1Type, int period2Type, double totalHours)
{
    if (column < 0 || column >= m_days)
        return;
    for (std::size_t row = 1; row < m_hours.size(); ++row)
        m_hours[row][column] = 0.0;
    double& regular = m_hours[0][column];
    if (period1Type == RegularTime && period2Type == RegularTime) {
        regular = totalHours;
        return;
    }
    const bool halfPresent = period1Type == RegularTime || period2Type == RegularTime;
    const int other = period2Type != RegularTime ? period2Type : period1Type;
    const int row = rowOf(other);
    // Worked hours come on top of the day: with 8 daily hours, types 1 and 2 and a total of 3 give
    // 8 regular and 3 of type 2.
    if (isWorkedKind(other)) {
        regular = halfPresent ? m_dailyHours : 0.0;
        if (row > 0)
            m_hours[row][column] = totalHours;
        return;
    }
    // Here the total is the time present and the leave gets the rest: 5 of 8 daily hours lays 5
    // regular and 3 leave. The clamp keeps both between 0 and the daily hours.
    if (row > 0 && halfPresent) {
        regular = std::max(0.0, std::min(totalHours, m_dailyHours));
        m_hours[row][column] = m_dailyHours - regular;
        return;
    }
    if (row > 0 && period1Type == period2Type) {
        regular = 0.0;
        m_hours[row][column] = m_dailyHours;
        return;
    }
    // Reached by a type without a row or by two different types that are both not regular; the
    // latter leaves the column empty.
    regular = halfPresent ? totalHours : 0.0;
}

void TimeSheetMatrix::keepAsLaid()
{
    m_laid = m_hours;
}

bool TimeSheetMatrix::columnChanged(int column) const
{
    // Until a snapshot is taken, every day counts as changed.
    if (m_laid.empty())
        return true;
    for (std::size_t row = 0; row < m_hours.size(); ++row)
        if (m_hours[row][column] != m_laid[row][column])
            return true;
    return false;
}

std::optional<TimeSheetMatrix::DayPair> TimeSheetMatrix::dayPair(int column, int restType) const
{
    if (column < 0 || column >= m_days)
        return std::nullopt;
    const double regular = m_hours[0][column];
    // The first row with hours above 0 settles the pair, which relies on a day holding at most one
    // type besides regular time.
    for (std::size_t row = 1; row < m_hours.size(); ++row) {
        const double hours = m_hours[row][column];
        if (hours <= 0.0)
            continue;
        const int type = m_types[row];
        // A rest day of type 3 or 10 stays the first half when worked: restType 3 with 4 hours of
        // type 2 gives 3, 2 and 4.
        if (isWorkedKind(type))
            return DayPair{restType == 3 || restType == 10 ? restType : RegularTime, type, hours};
        if (hours >= m_dailyHours)
            return DayPair{type, type, type == UnpaidLeave || type == Absence ? 0.0 : m_dailyHours};
        // Reverses the split made by layDay: 3 leave hours of 8 daily give a total of 5.
        return DayPair{RegularTime, type, m_dailyHours - hours};
    }
    if (regular > 0.0)
        return DayPair{RegularTime, RegularTime, regular};
    return std::nullopt;
}

void TimeSheetMatrix::layMonthDay(int column, int period1Type, int period2Type, double totalHours)
{
    // A day whose first half is neither regular time nor type 3 keeps what its column holds.
    if (column < 0 || column >= m_days || (period1Type != RegularTime && period1Type != 3))
        return;
    const auto clearOthers = [&] {
        for (std::size_t row = 1; row < m_hours.size(); ++row)
            m_hours[row][column] = 0.0;
    };
    const auto typeRow = [&](double regular) {
        m_hours[0][column] = regular;
        if (const int row = rowOf(period2Type); row > 0)
            m_hours[row][column] = totalHours;
        else
            clearOthers();
    };
    switch (period2Type) {
    case 1:
    case 3:
    case 6:
        m_hours[0][column] = totalHours;
        clearOthers();
        break;
    case 2:
    case 9:
    case 13:
        typeRow(m_dailyHours);
        break;
    case UnpaidLeave:
    case Absence:
        // Unlike in layDay, the total here is the time missed: 3 of 8 daily hours leaves 5
        // regular.
        typeRow(m_dailyHours - totalHours);
        break;
    default:
        break;
    }
}

void TimeSheetMatrix::setHours(int row, int column, double hours)
{
    // An unchanged value returns early, so entering the same hours again does not clear the day's
    // other types.
    if (row < 0 || row >= int(m_types.size()) || column < 0 || column >= m_days || m_hours[row][column] == hours)
        return;
    m_hours[row][column] = hours;
    if (row == 0)
        return;
    const int type = m_types[row];
    // Only these two types reduce regular time, never below 0: 10 hours against 8 daily gives 0.
    if (type == UnpaidLeave || type == Absence)
        m_hours[0][column] = std::max(0.0, m_dailyHours - hours);
    // Keeps one type besides regular time per day, as dayPair expects.
    for (std::size_t other = 1; other < m_hours.size(); ++other)
        if (int(other) != row)
            m_hours[other][column] = 0.0;
}
