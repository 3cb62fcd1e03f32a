#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

class DbConnection;
struct PayPeriod;
struct TPayPeriod;

// A pay period of a branch (PA_PAY_PERIODS) and the order of its runs,
// without a window: the state kept in POSTED, the runs each state allows,
// the guarded move from one state to the next and the end date of a new
// period by its type.

// The values of POSTED; null counts as Open.
enum class PayPeriodState {
    Open = 0,
    LeavesProcessed = 1,
    SalaryProcessed = 2,
    Posted = 3,
    PaymentsProcessed = 4,  // shown, set by no run
    PaymentsPosted = 5,
};

// PERIOD_TYPE (and PAY_PERIOD of EMPLOYEES).
enum class PayPeriodType {
    Monthly = 1,
    SemiMonthly = 2,
    FourteenDays = 3,
    Weekly = 4,
};

// The runs of a pay period, in their order.
enum class PayPeriodRun {
    Leaves,
    Salary,
    Posting,
};

// The state a stored POSTED value stands for (null and 0 are Open).
PayPeriodState PayPeriodStateOf(const QVariant& posted);
// The status line of a state in the user's language; empty for Open.
QString PayPeriodStatusText(PayPeriodState state);

// The last day of a period of `type` starting on `start`: monthly the day
// before the same day a month on, fourteen days +13, weekly +6,
// semi-monthly the 15th for a start up to the 15th, else the month's end;
// never before the start.
QDate PayPeriodLastDate(PayPeriodType type, const QDate& start);

// The first and last day of a new period.
struct PayPeriodDays {
    QDate Start;
    QDate Last;
};

// Whether `type` is one of the four period types.
bool IsPayPeriodType(int type);

// The days of the period after one ending on `lastEnd`: from the day after,
// to PayPeriodLastDate by `type`. Without a period before it, the present
// month of `today`, whatever the type. A type outside 1 to 4 is refused
// ("Unknown pay period type").
PayPeriodDays NextPayPeriodDays(std::optional<QDate> lastEnd, int type, const QDate& today);

// Whether the branch holds a stored period other than `periodId` of these
// days (START_DATE the first day, LAST_DATE the last as a day number): a
// period saved with them would duplicate that one.
bool PayPeriodDaysTaken(DbConnection& connection, qint64 periodId, const QVariant& branch, const QVariant& startDate,
                        const QVariant& lastDay);

// Whether a user may change a pay period: security level 2 and above, or a
// branch manager or department head of no branch on a period of no branch.
bool PayPeriodEditAllowed(int securityLevel, int userBranch, int periodBranch, bool branchManagerOrHead);

// Who changes a stored pay period, as the period rule weighs him.
struct PayPeriodUser {
    int EmployeeId = 0;
    int SecurityLevel = 0;
    int BranchId = -1;
    bool ManagerOrHead = false;  // a branch manager or department head
    bool DbAdmin = false;
};

// Whether `user` may change a stored period of `periodBranch` in `state`
// (the pay period frame's edits, and the time import into the period): the
// database administrator and security level 2 and above; a branch manager
// or department head only his own branch's periods before the salary run.
bool PayPeriodChangeAllowed(const PayPeriodUser& user, int periodBranch, PayPeriodState state);

// Whether `run` may start on a period in `state`: the leave and salary runs
// in Open to SalaryProcessed, posting only in SalaryProcessed; nothing from
// Posted on.
bool PayPeriodRunAllowed(PayPeriodRun run, PayPeriodState state);
// The refusal of `run` in `state`, in the user's language (empty when the
// run is allowed): "Salaries have already been processed" for the leave
// run, "Already processed" for the salary run and posting from Posted on,
// "Salary processing is not completed" for posting before it.
QString PayPeriodRunRefusal(PayPeriodRun run, PayPeriodState state);
// The state a run leaves its period in.
PayPeriodState PayPeriodStateAfter(PayPeriodRun run);

// One pay period as the runs read it.
struct PayPeriodRecord {
    qint64 PeriodId = 0;
    int BranchId = 0;
    int PeriodType = 0;
    int StartDate = 0;  // day numbers, both days included
    int LastDate = 0;
    QDate Period;  // end of the ledger period of its vouchers
    int FiscalYear = 0;  // day number of the fiscal year's first day
    int PeriodCycle = 1;
    PayPeriodState State = PayPeriodState::Open;
    // A posting whose closing steps failed after its commit: "Finish
    // closing" writes them.
    bool ClosingPending = false;

    // The period as the payroll rules and the job labour posting take it.
    PayPeriod rulesPeriod() const;
    TPayPeriod ledgerPeriod() const;
};

// The stored period `periodId`, read in `transaction` (none: a short one of
// its own); "Pay period was not found" when there is none.
PayPeriodRecord ReadPayPeriod(DbConnection& connection, qint64 periodId, std::optional<int> transaction = std::nullopt);

// The stored period `periodId`, read and held in `transaction` until it
// ends ("Already processed" while another workstation's run holds it).
PayPeriodRecord LockPayPeriod(DbConnection& connection, qint64 periodId, int transaction);

// Refuses (AppError with PayPeriodRunRefusal) `run` on `period` as stored
// now; returns the period. Read in a run's `transaction`, the period's row
// stays locked until it ends, so that another workstation's run of the
// period waits and is refused with "Already processed" (none: a short
// read of its own, no lock).
PayPeriodRecord CheckPayPeriodRun(DbConnection& connection, qint64 periodId, PayPeriodRun run,
                                  std::optional<int> transaction = std::nullopt);

// The end of a run, inside its transaction: moves the period from `from`
// (stored null counts as Open) to the state the run leaves. Exactly one row
// must change; otherwise another workstation moved the period since the
// run read it and the run's refusal in the state now stored is raised, so
// that the caller rolls back.
void ChangePayPeriodState(DbConnection& connection, int transaction, qint64 periodId, PayPeriodRun run,
                          PayPeriodState from);

// Sets or clears the period's pending-closing mark in `transaction`.
void SetPayPeriodClosingPending(DbConnection& connection, int transaction, qint64 periodId, bool pending);
