#include "payroll/HeadAmounts.h"

#include "foundation/Translate.h"
#include "payroll/PayRates.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"

#include <QDate>

namespace {

const Money NoUpperLimit = Money::fromInt(999999999999LL);

Money percentOf(Money base, Money percent)
{
    return base.multipliedBy(percent).dividedBy(Money::fromInt(100));
}

bool holdsRate(const SalaryHeadEquation& equation, Money rate)
{
    const Money upto = equation.UptoAmount.value_or(Money());
    return equation.FromAmount <= rate && (upto.isZero() || rate <= upto);
}

Money operandSigned(int method, Money amount)
{
    if (method == 0 || method == 1)
        return amount;
    if (method == 4)
        return -amount;
    return {};
}

} // namespace

HeadCalculator::HeadCalculator(HeadRunInputs& inputs) : m_in(inputs) {}

Money HeadCalculator::ComputeBandValue(const SalaryHeadEquation& equation, Money X)
{
    const Money upto = equation.UptoAmount.value_or(Money());
    const Money upper = upto.isZero() ? NoUpperLimit : upto;
    const Money capped = X <= upper ? X : upper;
    if (equation.FromAmount > capped)
        return {};
    return equation.FlatAmount != 0 ? equation.AmountValue : percentOf(capped, equation.AmountValue);
}

Money HeadCalculator::ComputeHeadAmount(int HeadId, Money FixedBasicPay, Money ActualBasicPay)
{
    const auto found = m_in.Heads.find(HeadId);
    if (found == m_in.Heads.end())
        throw AppError(tr("Salary head %1 was not found").arg(HeadId));
    const SalaryHead& head = found->second;
    FormulaEvalGuard::Scope scope(m_guard, head.HeadId, SalaryHeadName(head));
    CheckSourcesOperations(head);
    const Bases bases{FixedBasicPay.abs(), FixedBasicPay < Money(), ActualBasicPay};

    const int cycle = m_in.Period.PeriodCycle;
    if (cycle > 0 && head.Recurring % cycle != 0)
        return {};
    const auto own = m_in.EmployeeHeads.find(HeadId);
    const int amountSource = own != m_in.EmployeeHeads.end() ? own->second.AmountSource : 0;
    const Money ownAmount = own != m_in.EmployeeHeads.end() ? own->second.Amount : Money();
    if (amountSource == 1)
        return ownAmount;
    const Money computed = computeByDefinition(head, bases);
    if (amountSource == 2)
        return std::min(computed, ownAmount);
    if (amountSource >= 3)
        return std::max(computed, ownAmount);
    return computed;
}

Money HeadCalculator::computeByDefinition(const SalaryHead& head, const Bases& bases)
{
    const int type = head.PayHdType, source = head.HeadElementSource, method = head.CalculationMethod;
    const bool formulaOrOption = method == 2 || method == 3;
    auto formulaOrOptionValue = [&] { return method == 2 ? computeFormulaValue(head, bases) : computeOptionValue(head); };
    if (source == 2 && (type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 8))
        return computeDirectAmount(head, bases);
    if (type == 2 && source == 1) {
        if (method == 1) {
            if (AttendanceStale) {
                AttendanceStale = false;
                return computeAttendancePay(head);
            }
            return Attendance.OnDutyPay + Attendance.OvertimePay;
        }
        if (method == 5)
            return head.ComputeOn == 1 ? Attendance.OvertimePay : head.ComputeOn == 2 ? Attendance.OnDutyPay : Money();
        return formulaOrOption ? formulaOrOptionValue() : Money();
    }
    if (type == 2 && source == 3) {
        if (method == 1)
            return evaluateDayTypeFormula(head, bases);
        if (method == 5)
            return computeHourLimitAmount(head, bases);
    }
    if (source == 3 && (type == 1 || (type >= 2 && type <= 5) || type == 7 || type == 8))
        return formulaOrOption ? formulaOrOptionValue() : Money();
    if (source == 4) {
        if (type == 1 || type == 6)
            return method == 3 ? computeOptionValue(head) : Money();
        if ((type >= 2 && type <= 5) || type == 7 || type == 8)
            return formulaOrOption ? formulaOrOptionValue() : Money();
    }
    return {};
}

Money HeadCalculator::computeDirectAmount(const SalaryHead& head, const Bases& bases)
{
    const Money limit = head.AmountLimitTo;
    auto limited = [&](Money amount) { return !limit.isZero() && amount > limit ? limit : amount; };
    Money amount;
    switch (head.CalculationMethod) {
    case 1:
        amount = head.Amount;
        break;
    case 2: {
        const auto prepared = m_in.PreparedAmounts.find(head.HeadId);
        amount = prepared != m_in.PreparedAmounts.end() ? prepared->second : limited(percentOf(bases.FixedBasic, head.Amount));
        break;
    }
    case 3:
        amount = percentOf(bases.ActualBasic, head.Amount);
        if (!limit.isZero() && amount > limit)
            amount = percentOf(limit, head.Amount);
        break;
    case 4:
        amount = limited(percentOf(m_in.GrossPay, head.Amount));
        break;
    case 5:
        amount = limited(percentOf(m_in.EarnedBasicPay, head.Amount));
        break;
    case 6: {
        Money sum;
        SummedReimbursements.clear();
        if (head.ComputeOn == 1)
            for (const ExpenseReimbursement& request : m_in.Reimbursements)
                if (request.Approved && !request.Paid) {
                    sum += request.Rembursement;
                    SummedReimbursements.push_back(request.EntryId);
                }
        return sum;
    }
    default:
        return {};
    }
    // Days of the period not filled in are not paid.
    const int unset = m_in.Counts.FirstHalfUnsetDays;
    if (unset != 0) {
        const int monthDays = fromDayNumber(m_in.Period.StartDate).daysInMonth();
        amount = amount.multipliedBy(monthDays - unset).dividedBy(Money::fromInt(monthDays));
    }
    return amount;
}

Money HeadCalculator::computeFormulaValue(const SalaryHead& head, const Bases& bases)
{
    if (head.ComputeOn != 1 && head.ComputeOn != 4)
        return {};
    if (head.Equations.empty())
        return {};
    const SourcesFormula first = ReadSourcesOperations(head, head.Equations.front());
    if (const auto* days = std::get_if<DayTypeFormula>(&first); days && days->Bracketed)
        return evaluateDayTypeFormula(head, bases);
    Money result;
    for (const SalaryHeadEquation& equation : head.Equations) {
        Money X;
        for (const SalaryHeadOperand& operand : equation.Operands)
            X += operandSigned(operand.CalculationMethod, operandAmount(head, operand));
        result += ComputeBandValue(equation, X);
    }
    return result;
}

Money HeadCalculator::operandAmount(const SalaryHead& head, const SalaryHeadOperand& operand)
{
    const auto known = m_in.PeriodAmounts.find(operand.HeadId);
    if (known != m_in.PeriodAmounts.end())
        return known->second;
    if (!m_in.EmployeeHeads.count(operand.HeadId))
        throw AppError(tr("Pay earning of head %1 is not set for employee %2, head %3 uses it")
                           .arg(operand.HeadId)
                           .arg(m_in.Employee.displayName(), SalaryHeadName(head)));
    const Money amount = ComputeHeadAmount(operand.HeadId, Money(), Money());
    m_in.PeriodAmounts[operand.HeadId] = amount;
    ComputedOperandAmounts[operand.HeadId] = amount;
    return amount;
}

Money HeadCalculator::sumEquationSources(const SalaryHeadEquation& equation) const
{
    Money sum;
    for (const SalaryHeadOperand& operand : equation.Operands) {
        const auto known = m_in.PeriodAmounts.find(operand.HeadId);
        if (known != m_in.PeriodAmounts.end())
            sum += operandSigned(operand.CalculationMethod, known->second);
    }
    return sum;
}

const SalaryHeadEquation* HeadCalculator::bandHoldingHourlyRate(const SalaryHead& head) const
{
    const Money rate = m_in.Employee.HourlyRate.value_or(Money());
    for (const SalaryHeadEquation& equation : head.Equations)
        if (holdsRate(equation, rate))
            return &equation;
    return nullptr;
}

void HeadCalculator::refuseDivision(const SalaryHead& head) const
{
    throw AppError(tr("Salary head %1 divides by zero for employee %2").arg(SalaryHeadName(head), m_in.Employee.displayName()));
}

Money HeadCalculator::evaluateDayTypeFormula(const SalaryHead& head, const Bases& bases)
{
    if (head.Equations.empty() || head.Equations.front().SourcesOperations.trimmed().isEmpty())
        return {};
    const SalaryHeadEquation* equation = bandHoldingHourlyRate(head);
    if (!equation)
        return {};
    return evaluateDayTypes(head, *equation, bases.RatesOnly);
}

Money HeadCalculator::evaluateDayTypes(const SalaryHead& head, const SalaryHeadEquation& equation, bool ratesOnly)
{
    if (ratesOnly)
        return equation.AmountValue;
    const SourcesFormula read = ReadSourcesOperations(head, equation);
    const auto* formula = std::get_if<DayTypeFormula>(&read);
    if (!formula)
        return {};
    const Money daily = m_in.Branch.DailyWorkHourCount;
    Money total;
    for (const DailyHours& day : m_in.Days) {
        if (day.DayType.isEmpty())
            continue;
        const int code = day.DayType.toInt();
        FormulaOp op = FormulaOp::Add;
        const DayTypeTerm* term = nullptr;
        for (const DayTypeTerm& candidate : formula->Terms) {
            if (candidate.Code == code) {
                term = &candidate;
                break;
            }
            op = candidate.Op;
        }
        if (!term)
            continue;
        Money value = equation.AmountValue;
        if (equation.FlatAmount != 1) {
            if (daily.isZero())
                refuseDivision(head);
            value = day.RegularHours.multipliedBy(equation.AmountValue).dividedBy(daily);
        }
        switch (op) {
        case FormulaOp::Add:
            total += value;
            break;
        case FormulaOp::Subtract:
            total -= value;
            break;
        case FormulaOp::Multiply:
            total = total.multipliedBy(value);
            break;
        case FormulaOp::Divide:
            if (value.isZero())
                refuseDivision(head);
            total = total.dividedBy(value);
            break;
        }
    }
    return total;
}

Money HeadCalculator::computeHourLimitAmount(const SalaryHead& head, const Bases& bases)
{
    if (head.Equations.empty() || head.Equations.front().SourcesOperations.trimmed().isEmpty())
        return {};
    const SalaryHeadEquation* equation = bandHoldingHourlyRate(head);
    if (!equation)
        return {};
    if (bases.RatesOnly)
        return equation->AmountValue;
    const SourcesFormula read = ReadSourcesOperations(head, *equation);
    const auto* limit = std::get_if<HourLimitFormula>(&read);
    if (!limit)
        return {};
    const Money hoursLimit = Money::fromInt(limit->Hours);
    Money total;
    for (const DailyHours& day : m_in.Days) {
        if (day.OvertimeHours.isZero() && day.OnDutyHours.isZero())
            continue;
        const Money hours = head.ComputeOn == 1 ? day.OvertimeHours : head.ComputeOn == 2 ? day.OnDutyHours : day.RegularHours;
        const std::int64_t blocks = hours.raw() / hoursLimit.raw();
        if (limit->OnceOnly) {
            if (blocks != 0)
                total += equation->AmountValue;
        } else {
            total += equation->AmountValue.multipliedBy(blocks);
        }
    }
    return total;
}

Money HeadCalculator::computeOptionValue(const SalaryHead& head)
{
    switch (head.ComputeOn) {
    case 1: {
        const Money months = MonthsOfServiceAt(m_in.Employee, m_in.Period.LastDate);
        const SalaryHeadEquation* band = nullptr;
        for (const SalaryHeadEquation& equation : head.Equations)
            if (!equation.UptoAmount || *equation.UptoAmount > months) {
                band = &equation;
                break;
            }
        if (!band)
            return {};
        const auto own = m_in.EmployeeHeads.find(head.HeadId);
        if (own == m_in.EmployeeHeads.end())
            throw AppError(tr("Employee salary head %1 was not found for employee %2")
                               .arg(SalaryHeadName(head), m_in.Employee.displayName()));
        EmployeeHeadRow& row = own->second;
        const Money p = band->AmountValue;
        if ((p > Money() && row.Amount > p) || (p <= Money() && row.Amount < p.abs())) {
            row.Amount = p;
            ModifiedEmployeeHeads.push_back(row);
        }
        return percentOf(row.Amount.abs(), sumEquationSources(*band));
    }
    case 3: {
        const SalaryHeadEquation* band = bandHoldingHourlyRate(head);
        if (!band)
            return {};
        if (head.Equations.front().Operands.empty())
            return band->AmountValue;
        const Money X = sumEquationSources(*band);
        return band->FlatAmount == 1 ? X : percentOf(X, band->AmountValue);
    }
    case 4: {
        GenAmountItems.clear();
        SummedAssignments.clear();
        Money sum;
        for (const EmployeeAssignment& assignment : m_in.Assignments) {
            if (!assignment.Approved || assignment.Paid || assignment.LastDate <= m_in.Period.StartDate)
                continue;
            SummedAssignments.push_back(assignment.AssignmentId);
            const Money amount = assignment.TravelCost + assignment.OtherCosts;
            GenAmountItems.push_back({assignment.AssignmentId, int(GenAmountItems.size()) + 1,
                                      QStringLiteral("AssignmentId: %1; %2").arg(assignment.AssignmentId).arg(assignment.Description),
                                      amount});
            sum += amount;
        }
        return sum;
    }
    default:
        return {};
    }
}

Money HeadCalculator::computeAttendancePay(const SalaryHead& head)
{
    Attendance = {};
    const EmployeePayData& employee = m_in.Employee;
    const BranchWorkTime& branch = m_in.Branch;
    const SalaryDayCounts& c = m_in.Counts;
    const OvertimeRates extra = GetOvertimeRates(employee, branch);
    if (!employee.salaried()) {
        const Money hourly = employee.HourlyRate.value_or(Money());
        const Money dayRate = branch.DailyWorkHourCount.multipliedBy(hourly);
        Attendance.VacationPay = c.Vacation.multipliedBy(dayRate);
        Attendance.MaternityPay = c.MaternityLeave.multipliedBy(dayRate);
        Attendance.HolidayPay = c.Holidays.multipliedBy(dayRate);
        Attendance.DoubleTimePay = c.DblTime.multipliedBy(extra.DoubleTime);
        Money result;
        for (const DailyHours& day : m_in.Days) {
            result += hourly.multipliedBy(day.RegularHours);
            Attendance.OvertimePay += day.OvertimeAmount;
        }
        return result;
    }
    const Money salary = employee.Salary.value_or(Money());
    const Money dayRate = GetSalariedRates(employee, branch).Daily;
    Attendance.IllnessPay = c.Illness.multipliedBy(dayRate);
    Attendance.UnpaidSicknessPay = c.UnpaidSickness.multipliedBy(dayRate);
    const Money unpaidDays = c.UnpaidLeave + c.UnpaidSickness + c.Absence + Money::fromInt(c.UnsetDays);
    Attendance.OnDutyPay = c.OnDuty.multipliedBy(employee.OndutyRate);
    Attendance.VacationPay = c.Vacation.multipliedBy(dayRate);
    Attendance.MaternityPay = c.MaternityLeave.multipliedBy(dayRate);
    Attendance.HolidayPay = c.Holidays.multipliedBy(dayRate);
    Attendance.OvertimePay = c.Overtime.multipliedBy(extra.Overtime);
    Attendance.DoubleTimePay = c.DblTime.multipliedBy(extra.DoubleTime);
    if (head.ComputeOn == 2)
        return salary - dayRate.multipliedBy(unpaidDays);
    // Positive attendance: the salary's share of the paid days among the
    // period's work days. A day is paid once: present (or its present
    // half), or on paid leave of any kind, never both.
    const std::int64_t workDays = m_in.Period.dayCount() - c.Weekend.raw() / Money::Scale;
    if (workDays <= 0)
        throw AppError(tr("The pay period has no work days for employee %1").arg(employee.displayName()));
    const auto shareOf = [&](Money days) {
        return Money::fromRaw(std::int64_t(Money::divideRounded(__int128(salary.raw()) * days.raw(),
                                                                __int128(workDays) * Money::Scale, Rounding::HalfEven)));
    };
    Attendance.VacationPay = shareOf(c.Vacation);
    Attendance.MaternityPay = shareOf(c.MaternityLeave);
    Attendance.HolidayPay = shareOf(c.Holidays);
    Attendance.IllnessPay = shareOf(c.Illness);
    return shareOf(c.Regular + c.Illness + c.Holidays + c.MaternityLeave + c.Vacation + c.EarnedLeave + c.Course + c.FamilyPaid
                   + c.RelativePaid);
}
