/*
 * Derives the days of pay periods and carries a period through its states. The stored POSTED value
 * becomes a state, the rule functions decide from it which run is allowed and which state follows,
 * and the database functions apply these rules to the row. ChangePayPeriodState needs the state
 * that CheckPayPeriodRun read, and writes only while it still stands. Several rules compare states
 * with < and <=, so they rely on the order of the enum's values.
 */
#include "payroll/PayPeriods.h"

#include "foundation/Translate.h"
#include "ledger/JobLabour.h"
#include "payroll/PayrollValues.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"

#include <algorithm>

PayPeriodState PayPeriodStateOf(const QVariant& posted)
{
    if (posted.isNull())
        return PayPeriodState::Open;
    const int value = posted.toInt();
    // The range is tested before the cast, so a number outside the known states reads as open,
    // like a null.
    return value >= 0 && value <= int(PayPeriodState::PaymentsPosted) ? PayPeriodState(value) : PayPeriodState::Open;
}

QString PayPeriodStatusText(PayPeriodState state)
{
    switch (state) {
    case PayPeriodState::Open:
        return {};
    case PayPeriodState::LeavesProcessed:
        return tr("Leave processing completed");
    case PayPeriodState::SalaryProcessed:
        return tr("Salary processing completed");
    case PayPeriodState::Posted:
        return tr("Salary processing posted");
    case PayPeriodState::PaymentsProcessed:
        return tr("payment processing completed");
    case PayPeriodState::PaymentsPosted:
        return tr("payment processing posted");
    }
    return {};
}

// The start day counts as the first day, so fourteen days add 13 and a week adds 6. A semi-monthly
// period ends on the 15th or at the month's end: 16 February 2023 gives 28 February.
QDate PayPeriodLastDate(PayPeriodType type, const QDate& start)
{
    QDate last;
    switch (type) {
    case PayPeriodType::SemiMonthly:
        last = QDate(start.year(), start.month(), start.day() <= 15 ? 15 : start.daysInMonth());
        break;
    case PayPeriodType::FourteenDays:
        last = start.addDays(13);
        break;
    case PayPeriodType::Weekly:
        last = start.addDays(6);
        break;
    case PayPeriodType::Monthly:
    default:
        // addMonths clips to the length of the target month: 1 March gives 31 March, but 31
        // January 2023 goes to 28 February and so ends on the 27th.
        last = start.addMonths(1).addDays(-1);
        break;
    }
    return std::max(last, start);
}

bool IsPayPeriodType(int type)
{
    return type >= int(PayPeriodType::Monthly) && type <= int(PayPeriodType::Weekly);
}

PayPeriodDays NextPayPeriodDays(std::optional<QDate> lastEnd, int type, const QDate& today)
{
    if (!IsPayPeriodType(type))
        fail("Unknown pay period type");
    // Without an earlier period the first one is today's whole calendar month, whatever the type.
    if (!lastEnd)
        return {QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())};
    // Periods follow without a gap: after a semi-monthly one ending on 15 March comes 16 to 31
    // March.
    const QDate start = lastEnd->addDays(1);
    return {start, PayPeriodLastDate(PayPeriodType(type), start)};
}

bool PayPeriodDaysTaken(DbConnection& connection, qint64 periodId, const QVariant& branch, const QVariant& startDate,
                        const QVariant& lastDay)
{
    // Only a period with the same first and the same last day counts, not one that merely
    // overlaps. Its own id is excluded, so a period never clashes with itself. A null branch or
    // day matches no row, as in SQL nothing equals null.
    DbQuery query(connection, QStringLiteral("SELECT 1 FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH_ID AND PERIOD_ID <> :PERIOD_ID"
                                             " AND START_DATE = :START_DATE AND LAST_DATE = :LAST_DATE"));
    query.setParams({{QStringLiteral("PERIOD_ID"), periodId}, {QStringLiteral("BRANCH_ID"), branch},
                     {QStringLiteral("START_DATE"), startDate}, {QStringLiteral("LAST_DATE"), lastDay}});
    query.open();
    return !query.eof();
}

bool PayPeriodEditAllowed(int securityLevel, int userBranch, int periodBranch, bool branchManagerOrHead)
{
    return securityLevel >= 2 || (userBranch == 0 && periodBranch == 0 && branchManagerOrHead);
}

bool PayPeriodChangeAllowed(const PayPeriodUser& user, int periodBranch, PayPeriodState state)
{
    if (user.DbAdmin || user.SecurityLevel >= 2)
        return true;
    return user.ManagerOrHead && state < PayPeriodState::SalaryProcessed && periodBranch == user.BranchId;
}

bool PayPeriodRunAllowed(PayPeriodRun run, PayPeriodState state)
{
    switch (run) {
    case PayPeriodRun::Leaves:
    case PayPeriodRun::Salary:
        // Both runs may be repeated until posting, whereas posting needs exactly the state the
        // salary run leaves.
        return state <= PayPeriodState::SalaryProcessed;
    case PayPeriodRun::Posting:
        return state == PayPeriodState::SalaryProcessed;
    }
    return false;
}

QString PayPeriodRunRefusal(PayPeriodRun run, PayPeriodState state)
{
    if (PayPeriodRunAllowed(run, state))
        return {};
    if (run == PayPeriodRun::Leaves)
        return tr("Salaries have already been processed");
    if (state >= PayPeriodState::Posted)
        return tr("Already processed");
    return tr("Salary processing is not completed");
}

// The result depends on the run alone, so a period can also move back: leaves run again after the
// salary run give LeavesProcessed, and posting is then refused until the salary run is repeated.
PayPeriodState PayPeriodStateAfter(PayPeriodRun run)
{
    switch (run) {
    case PayPeriodRun::Leaves:
        return PayPeriodState::LeavesProcessed;
    case PayPeriodRun::Salary:
        return PayPeriodState::SalaryProcessed;
    case PayPeriodRun::Posting:
        return PayPeriodState::Posted;
    }
    return PayPeriodState::Open;
}

PayPeriod PayPeriodRecord::rulesPeriod() const
{
    PayPeriod period;
    period.PeriodId = PeriodId;
    period.StartDate = StartDate;
    period.LastDate = LastDate;
    period.PeriodCycle = PeriodCycle;
    return period;
}

TPayPeriod PayPeriodRecord::ledgerPeriod() const
{
    TPayPeriod period;
    period.PERIOD_ID = PeriodId;
    period.PERIOD = Period;
    period.START_DATE = fromDayNumber(StartDate);
    period.LAST_DATE = fromDayNumber(LastDate);
    period.BRANCH_ID = BranchId;
    return period;
}

namespace {

// With locked set, the row is kept from other writers until the transaction ends. A null number
// reads as 0, except the cycle, which becomes 1.
PayPeriodRecord readPeriod(DbConnection& connection, qint64 periodId, std::optional<int> transaction, bool locked)
{
    DbQuery query(connection, QStringLiteral("SELECT PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                             " FISCAL_YEAR, PERIOD_CYCLE, POSTED, CLOSING_PENDING"
                                             " FROM PA_PAY_PERIODS WHERE PERIOD_ID = :PERIOD_ID")
                                  + (locked ? QStringLiteral(" WITH LOCK") : QString()));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("PERIOD_ID"), periodId);
    try {
        query.open();
    } catch (const DbError& error) {
        // Another workstation's run holds the period.
        if (error.kind() == DbError::Kind::LockConflict)
            fail("Already processed");
        throw;
    }
    if (query.eof())
        fail("Pay period was not found");
    PayPeriodRecord period;
    period.PeriodId = query.value(0).toLongLong();
    period.BranchId = query.value(1).toInt();
    period.PeriodType = query.value(2).toInt();
    // START_DATE is stored as a date and LAST_DATE as a day number; the record keeps both as day
    // numbers.
    period.StartDate = toDayNumber(query.value(3).toDate());
    period.LastDate = query.value(4).toInt();
    period.Period = query.value(5).toDate();
    period.FiscalYear = query.value(6).toInt();
    period.PeriodCycle = query.value(7).isNull() ? 1 : query.value(7).toInt();
    period.State = PayPeriodStateOf(query.value(8));
    period.ClosingPending = query.value(9).toInt() == 1;
    query.close();
    return period;
}

} // namespace

PayPeriodRecord ReadPayPeriod(DbConnection& connection, qint64 periodId, std::optional<int> transaction)
{
    return readPeriod(connection, periodId, transaction, false);
}

PayPeriodRecord LockPayPeriod(DbConnection& connection, qint64 periodId, int transaction)
{
    return readPeriod(connection, periodId, transaction, true);
}

PayPeriodRecord CheckPayPeriodRun(DbConnection& connection, qint64 periodId, PayPeriodRun run, std::optional<int> transaction)
{
    // The row is locked only when the caller brings a transaction; without one the state may
    // change right after the check.
    const PayPeriodRecord period = readPeriod(connection, periodId, transaction, transaction.has_value());
    if (const QString refusal = PayPeriodRunRefusal(run, period.State); !refusal.isEmpty())
        throw AppError(refusal);
    return period;
}

// Moves the state with one conditional update, whose count of changed rows decides. When two
// posting runs have both read SalaryProcessed, one changes the row and the other changes none or
// meets the lock, and is refused.
void ChangePayPeriodState(DbConnection& connection, int transaction, qint64 periodId, PayPeriodRun run, PayPeriodState from)
{
    qint64 changed = 0;
    try {
        changed = connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = :NEW_STATE"
                                                    " WHERE PERIOD_ID = :PERIOD_ID AND COALESCE(POSTED, 0) = :OLD_STATE"),
                                     {{QStringLiteral("NEW_STATE"), int(PayPeriodStateAfter(run))},
                                      {QStringLiteral("PERIOD_ID"), periodId},
                                      {QStringLiteral("OLD_STATE"), int(from)}},
                                     transaction);
    } catch (const DbError& error) {
        if (error.kind() == DbError::Kind::LockConflict)
            fail("Already processed");
        throw;
    }
    if (changed == 1)
        return;
    // Moved by another workstation since the run read it (or gone).
    const PayPeriodRecord now = ReadPayPeriod(connection, periodId, transaction);
    const QString refusal = PayPeriodRunRefusal(run, now.State);
    // The refusal is empty when the state read now would still allow the run, as after another
    // salary run moved LeavesProcessed to SalaryProcessed. The run is refused all the same,
    // because its own update changed nothing.
    throw AppError(refusal.isEmpty() ? tr("Already processed") : refusal);
}

void SetPayPeriodClosingPending(DbConnection& connection, int transaction, qint64 periodId, bool pending)
{
    // POSTED stays as it is, and the flag stands or falls with the caller's transaction.
    connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET CLOSING_PENDING = :PENDING WHERE PERIOD_ID = :PERIOD_ID"),
                       {{QStringLiteral("PENDING"), pending ? 1 : 0}, {QStringLiteral("PERIOD_ID"), periodId}}, transaction);
}
