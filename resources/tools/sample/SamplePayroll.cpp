#include "resources/tools/sample/SamplePayroll.h"

#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/LeaveRun.h"
#include "payroll/PayPayments.h"
#include "payroll/PayrollGen.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "payroll/TimeGrid.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QFile>
#include <QStringList>

namespace {

// What a run tells: a refused employee or a missing setting ends the build.
class SampleRunSink : public PayrollRunSink {
public:
    void refused(const QString& line) override { m_refused << line; }
    void check(const QString& run, const QDate& month) const
    {
        if (!m_refused.isEmpty())
            throw AppError(QStringLiteral("The %1 of %2 refused: %3").arg(run, month.toString(QStringLiteral("yyyy-MM")),
                                                                         m_refused.join(QStringLiteral("; "))));
    }

private:
    QStringList m_refused;
};

int loggedEmployee()
{
    return F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asInteger();
}

// The month's period of the manager's branch, as the pay periods' list
// adds it: the list's new row, its days, the ledger period holding them and
// the paying bank, saved.
qint64 addPeriod(const QDate& first, int payingBank)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    periods.refresh();
    periods.insert();
    const QDate last(first.year(), first.month(), first.daysInMonth());
    F(periods, "PERIOD_TYPE").setAsInteger(1);
    F(periods, "START_DATE").setAsDate(first);
    F(periods, "LAST_DATE").setAsInteger(toDayNumber(last));
    SetPayPeriodLedgerPeriod(periods, last);
    F(periods, "BANK_ID").setAsInteger(payingBank);
    const qint64 id = F(periods, "PERIOD_ID").asLargeInt();
    periods.post();
    if (periods.applyUpdates(0) > 0)
        throw AppError(QStringLiteral("The sample pay period of %1 was not saved").arg(first.toString(Qt::ISODate)));
    return id;
}

// The days of the grid's row that the calendar or a leave already took.
bool takenDay(const TimeGridDay& day)
{
    return day.First == QLatin1String("W") || day.First == QLatin1String("H") || day.First == QLatin1String("V")
           || day.First == QLatin1String("M");
}

// The row's second work day typed sick in both halves, as on the grid.
void markSickDay(TimeGridRow& row, const BranchWorkTime& branch)
{
    int workDays = 0;
    for (std::size_t position = 0; position < row.Days.size(); ++position) {
        if (takenDay(row.Days[position]) || ++workDays < 2)
            continue;
        SetDayLetters(row, int(position) + 1, QStringLiteral("S"), QStringLiteral("S"));
        SettleDayHours(row, int(position) + 1, branch);
        return;
    }
}

// The time sheets of the period as the all-employee time grid fills them:
// every missing day present, and in most months one employee of the branch
// off sick on the month's second work day, a different one each month.
void fillTimeSheets(qint64 period, int month)
{
    DbConnection& connection = dmMis->sqlConn;
    TimeGrid grid = LoadTimeGrid(connection, {period, QStringLiteral("P"), 0});
    if (grid.Rows.empty())
        throw AppError(QStringLiteral("The sample pay period %1 has no employees").arg(period));
    const std::size_t sickOne = std::size_t(month) % (grid.Rows.size() + 1);
    if (sickOne < grid.Rows.size())
        markSickDay(grid.Rows[sickOne], grid.Branch);
    if (SaveTimeGrid(connection, grid, loggedEmployee(), true, [](const TimeGridRow&, const TimeGridDay&) { return true; })
        != TimeGridSaveOutcome::Saved)
        throw AppError(QStringLiteral("The sample time sheets of period %1 were not saved").arg(period));
}


int employeesOf(qint64 period)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES E JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = :P"
                                                 " AND P.BRANCH_ID = E.BRANCH_ID WHERE COALESCE(E.TERMINATED, 0) = 0"));
    query.setParam(QStringLiteral("P"), period);
    query.open();
    return query.value(0).toInt();
}

} // namespace

SamplePayroll::SamplePayroll() : m_extra(std::make_unique<TdmExtra>())
{
    dmExtra = m_extra.get();
    m_extra->DataModuleCreate();
}

SamplePayroll::~SamplePayroll()
{
    dmExtra = nullptr;
}

void SamplePayroll::payMonth(const QDate& first, int payingBank)
{
    const qint64 period = addPeriod(first, payingBank);
    fillTimeSheets(period, first.month());
    SampleRunSink leaves;
    LeaveRunOptions options;
    options.EmployeeCount = employeesOf(period);
    options.JobCostList = dmMain->cdsJvAccData;
    RunLeaveProcessing(dmMis->sqlConn, period, leaves, options);
    leaves.check(QStringLiteral("leave run"), first);
    SampleRunSink salaries;
    ProcessSalaries(period, salaries);
    salaries.check(QStringLiteral("salary run"), first);
    SampleRunSink posting;
    PostAndClosePeriod(period, posting);
    const std::optional<PaymentGeneration> checks = GeneratePayments(period, [] { return false; });
    if (!checks || !checks->Failed.isEmpty())
        throw AppError(QStringLiteral("The sample checks of %1 were not generated: %2")
                           .arg(first.toString(QStringLiteral("yyyy-MM")), checks ? checks->Failed.join(QStringLiteral("; ")) : QString()));
    PostPayments(period);
}

void SamplePayroll::writeTimeFile(qint64 periodId, const QString& file)
{
    const TimeGrid grid = LoadTimeGrid(dmMis->sqlConn, {periodId, QStringLiteral("P"), 0});
    // What each employee of the file took beside his present days: on
    // duty, unpaid leave, absence and sick days, in the file's order.
    struct Taken {
        int employee;
        double onDuty, unpaid, absence, sick;
    };
    const Taken taken[] = {{2, 0.5, 0, 0, 0.5}, {3, 0, 1, 0, 1}, {4, 0.5, 0, 0.5, 0.5}, {5, 0, 0, 0, 0}};
    QStringList lines;
    for (const Taken& t : taken) {
        const auto row = std::find_if(grid.Rows.begin(), grid.Rows.end(), [&](const TimeGridRow& r) { return r.EmployeeId == t.employee; });
        if (row == grid.Rows.end())
            throw AppError(QStringLiteral("The sample's open pay period has no employee %1").arg(t.employee));
        int free = 0, weekend = 0;
        for (const TimeGridDay& day : row->Days) {
            if (!takenDay(day))
                ++free;
            else if (day.First == QLatin1String("W"))
                ++weekend;
        }
        QStringList fields{QString::number(t.employee), QString::number(free - t.unpaid - t.absence - t.sick)};
        if (t.onDuty + t.unpaid + t.absence + t.sick > 0)
            fields << QString::number(t.onDuty) << QString::number(weekend) << QString::number(t.unpaid)
                   << QString::number(t.absence) << QString::number(t.sick);
        lines << fields.join(u'\t');
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write((lines.join(u'\n') + u'\n').toUtf8()) < 0)
        throw AppError(QStringLiteral("The sample time file %1 could not be written: %2").arg(file, out.errorString()));
}
