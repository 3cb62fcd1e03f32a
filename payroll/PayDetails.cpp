/*
 * Reads what a salary run stored for a pay period and turns it into the figures the pay details
 * show: paid leave, leave since January, a salary list with one line per employee, and cost sums
 * by department. The functions keep no state between calls and only read the database. The salary
 * list joins two sources: the design gives the columns and titles, while the amount rows, sorted
 * by employee, are added up head by head with AddToPayTotals.
 */
#include "payroll/PayDetails.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"

#include <QDate>

namespace {

struct DesignHead {
    int Location = 0;
    QString Name;
};

// Keyed by HEAD_ID, so that an amount row finds its column directly. If a head is listed twice
// within the range, the higher location wins, because the rows come in order of location.
std::map<int, DesignHead> designHeads(DbConnection& connection, int reportId)
{
    DbQuery query(connection, QStringLiteral("SELECT HEAD_ID, LOCATION, NAME FROM PA_REPORT_HEADS WHERE REPORT_ID = :R"
                                             " ORDER BY LOCATION"));
    query.setParam(QStringLiteral("R"), reportId);
    std::map<int, DesignHead> heads;
    for (query.open(); !query.eof(); query.next()) {
        const int location = query.value(1).toInt();
        // Columns 6 to 8 of a list line hold the calculated figures, so a location outside 1 to 5
        // must not get through: it would overwrite a total or run past the end of Titles.
        if (location >= 1 && location <= 5)
            heads[query.value(0).toInt()] = {location, query.value(2).toString()};
    }
    return heads;
}

} // namespace

bool AddToPayTotals(PayTotals& totals, Money amount, int role, bool basicComponent, bool grossComponent)
{
    // Only role 2 can raise two totals at once. A salary of 800 flagged as both components adds
    // 800 to Basic and Gross; an allowance of 100 flagged as gross alone then leaves Basic at 800
    // and brings Gross to 900. An unlisted role changes nothing, and the result is still true.
    switch (role) {
    case 1: totals.Deduction = totals.Deduction + amount; break;
    case 2:
        if (basicComponent)
            totals.Basic = totals.Basic + amount;
        if (grossComponent)
            totals.Gross = totals.Gross + amount;
        break;
    case 3: totals.StatDeduction = totals.StatDeduction + amount; break;
    case 4: totals.StatContribution = totals.StatContribution + amount; break;
    case 5: totals.OtherContribution = totals.OtherContribution + amount; break;
    default: break;
    }
    return true;
}

Money PaidLeaveOf(DbConnection& connection, qint64 period, int employee)
{
    DbQuery query(connection, QStringLiteral("SELECT COALESCE(FAMILY_PAID, 0) + COALESCE(COURSE, 0) + COALESCE(RELATIVE_PAID, 0)"
                                             " FROM PA_SALARY_DETAILS WHERE PERIOD_ID = :PERIOD AND EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.open();
    return query.eof() ? Money() : moneyOf(query.value(0));
}

YearToDateLeave YearToDateLeaveOf(DbConnection& connection, qint64 period, int employee)
{
    DbQuery chosen(connection, QStringLiteral("SELECT PERIOD_TYPE, BRANCH_ID, START_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = :P"));
    chosen.setParam(QStringLiteral("P"), period);
    chosen.open();
    // Without the period or its start date no year can be told, so all figures stay 0.
    if (chosen.eof() || chosen.value(2).isNull())
        return {};
    const QDate january(chosen.value(2).toDate().year(), 1, 1);
    // START_DATE is compared as a date but LAST_DATE as a day number, hence the same day passed in
    // two forms. If several periods match, the lowest PERIOD_ID is taken.
    DbQuery first(connection, QStringLiteral("SELECT FIRST 1 PERIOD_ID FROM PA_PAY_PERIODS WHERE START_DATE <= :JAN AND LAST_DATE >= :DAY"
                                             " AND PERIOD_TYPE = :TYPE AND BRANCH_ID = :BRANCH ORDER BY PERIOD_ID"));
    first.setParam(QStringLiteral("JAN"), january);
    first.setParam(QStringLiteral("DAY"), toDayNumber(january));
    first.setParam(QStringLiteral("TYPE"), chosen.value(0));
    first.setParam(QStringLiteral("BRANCH"), chosen.value(1));
    chosen.close();
    first.open();
    if (first.eof())
        return {};
    // The periods of the branch and type from that one to the chosen one,
    // by their days: their numbers need not follow their dates.
    DbQuery sums(connection, QStringLiteral("SELECT SUM(COALESCE(D.FAMILY_PAID, 0) + COALESCE(D.COURSE, 0)"
                                            " + COALESCE(D.RELATIVE_PAID, 0)), SUM(D.EXTRA_HOURS), SUM(D.EARNED_LEAVE)"
                                            " FROM PA_SALARY_DETAILS D JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = D.PERIOD_ID"
                                            " JOIN PA_PAY_PERIODS F ON F.PERIOD_ID = :FIRST JOIN PA_PAY_PERIODS C ON C.PERIOD_ID = :P"
                                            " WHERE D.EMPLOYEE_ID = :E AND P.BRANCH_ID = C.BRANCH_ID AND P.PERIOD_TYPE = C.PERIOD_TYPE"
                                            " AND P.START_DATE BETWEEN F.START_DATE AND C.START_DATE"));
    sums.setParam(QStringLiteral("FIRST"), first.value(0));
    sums.setParam(QStringLiteral("P"), period);
    sums.setParam(QStringLiteral("E"), employee);
    first.close();
    sums.open();
    // The cut to whole days comes after the summing: two periods with 0.5 day each give 1, and a
    // sum of 12.75 gives 12.
    const auto whole = [&](int column) { return sums.eof() ? qint64(0) : qint64(moneyOf(sums.value(column)).raw() / Money::Scale); };
    YearToDateLeave leave{whole(0), whole(1), whole(2), 0};
    // Taken from figures already cut: 10.5 earned and 2.75 extra become 10 and 2, so the balance
    // is 8.
    leave.Balance = leave.EarnedLeave - leave.ExtraTime;
    return leave;
}

SalaryList BuildSalaryList(DbConnection& connection, qint64 period, int branch, int reportId)
{
    const std::map<int, DesignHead> design = designHeads(connection, reportId);
    SalaryList list;
    for (const auto& [head, placed] : design)
        list.Titles[placed.Location] = placed.Name;
    // The left joins keep employees without an amount in the period; they get a line of zeros. The
    // loop relies on the order by employee to tell where one line ends and the next begins.
    DbQuery query(connection,
                  QStringLiteral("SELECT E.EMPLOYEE_ID, TRIM(COALESCE(E.NAME, '') || ' ' || COALESCE(E.LAST_NAME, '')),"
                                 " A.HEAD_ID, A.AMOUNT, A.COMP_CONTRIBUTION, H.HEAD_ID, H.PAY_HD_TYPE, H.BASIC_COMPONENT,"
                                 " H.GROSSPAY_COMPONENT FROM EMPLOYEES E"
                                 " LEFT JOIN PA_EARN_DEDUT_AMOUNTS A ON A.EMPLOYEE_ID = E.EMPLOYEE_ID AND A.PAY_PERIOD_ID = :PERIOD"
                                 " LEFT JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID"
                                 " WHERE E.BRANCH_ID = :BRANCH AND COALESCE(E.TERMINATED, 0) = 0"
                                 " ORDER BY E.EMPLOYEE_ID, A.HEAD_ID"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.setParam(QStringLiteral("BRANCH"), branch);
    PayTotals totals;
    // Writes the calculated columns into the last line. Gross 1000, deductions 50 and statutory
    // deductions 100 give 1000, 150 and 850.
    const auto close = [&] {
        if (list.Lines.empty())
            return;
        SalaryListLine& line = list.Lines.back();
        line.Val[6] = totals.Gross;
        line.Val[7] = totals.Deduction + totals.StatDeduction;
        line.Val[8] = totals.Gross - (totals.Deduction + totals.StatDeduction);
    };
    for (query.open(); !query.eof(); query.next()) {
        const int employee = query.value(0).toInt();
        if (list.Lines.empty() || list.Lines.back().EmployeeId != employee) {
            // The previous line must be closed before the totals are reset and a new line is
            // added, since close writes to the last line.
            close();
            totals = {};
            list.Lines.push_back({employee, query.value(1).toString(), {}});
        }
        if (query.value(2).isNull())
            continue;
        // The amount names a head that PA_SALARY_HEADS does not hold, so its role is unknown and
        // the whole list is refused.
        if (query.value(5).isNull())
            throw AppError(tr("Salary head was not found"));
        // A row without AMOUNT carries its value in COMP_CONTRIBUTION; an AMOUNT of 0 is a value
        // and is taken as it is.
        const Money value = query.value(3).isNull() ? moneyOf(query.value(4)) : moneyOf(query.value(3));
        const auto placed = design.find(query.value(2).toInt());
        if (placed != design.end())
            list.Lines.back().Val[placed->second.Location] = value;
        AddToPayTotals(totals, value, query.value(6).toInt(), query.value(7).toInt() == 1, query.value(8).toInt() == 1);
    }
    // No further row follows the last employee to close his line.
    close();
    return list;
}

std::map<int, Money> DepartmentCostTotals(DbConnection& connection, qint64 period, CostTotal kind)
{
    DbQuery query(connection, QStringLiteral("SELECT COALESCE(E.DEPARTMENT_ID, 0), ")
                                  + (kind == CostTotal::Overhead ? QStringLiteral("D.FOH_AMOUNT") : QStringLiteral("D.WIP_AMOUNT"))
                                  + QStringLiteral(" FROM PA_SALARY_DETAILS D JOIN EMPLOYEES E ON E.EMPLOYEE_ID = D.EMPLOYEE_ID"
                                                   " WHERE D.PERIOD_ID = :PERIOD AND COALESCE(E.SALARY_EXPENSE_TYPE, 0) <> 0"));
    query.setParam(QStringLiteral("PERIOD"), period);
    std::map<int, Money> totals;
    // Employees without a department are summed under key 0.
    for (query.open(); !query.eof(); query.next())
        totals[query.value(0).toInt()] = totals[query.value(0).toInt()] + moneyOf(query.value(1));
    return totals;
}
