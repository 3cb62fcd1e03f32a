/*
 * Reads monthly totals from text and turns one employee's totals into dated time sheet rows.
 * ReadMonthlyTime sorts the lines into accepted and rejected; SpreadMonthlyTime takes one line and
 * works through a Spreader, which keeps the rows by date and a current day that only moves
 * forward. The order of the fills matters: present days first, then leaves, whose part days need a
 * half-present day, then hours, which go onto second halves already marked regular. Running out of
 * free dates drops the employee's rows, while hours without a place are only logged.
 */
#include "payroll/MonthlyTimeImport.h"

#include "foundation/Translate.h"
#include "payroll/PayrollGen.h"

#include <map>

namespace {

constexpr Money Tolerance = Money::fromRaw(1);  // 0.0001
const QString Indent(9, QLatin1Char(' '));

// The line number goes in before the detail, so a percent sign in the file's own text is never
// taken for a place marker.
QString reason(const char* english, int lineNo, const QString& detail = {})
{
    QString text = tr(english).arg(lineNo);
    return detail.isNull() ? text : text.arg(detail);
}

// Reads one line; the reason it is refused, or none.
std::optional<QString> readLine(const QStringList& fields, const QLocale& locale, MonthlyTimeLine& line)
{
    bool ok = false;
    // Splitting yields at least one field even without a separator, so front() exists.
    line.EmployeeId = fields.front().trimmed().toInt(&ok);
    if (!ok || line.EmployeeId <= 0)
        return reason("Line %1: the employee number is missing or wrong", line.LineNo);
    // Value i sits in field i + 1: "12;20;;1" gives employee 12 Present 20, no OnDuty and WeekEnd
    // 1. A short line leaves the rest unset, which value() reads as zero.
    for (int i = 0; i < MonthlyTimeValueCount && i + 1 < fields.size(); ++i) {
        const QString text = fields[i + 1].trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<Money> value = ReadMonthlyTimeNumber(text, locale);
        if (!value)
            return reason("Line %1: \"%2\" is not a number", line.LineNo, text);
        if (*value < Money())
            return reason("Line %1: \"%2\" is below zero", line.LineNo, text);
        line.Values[size_t(i)] = value;
    }
    return std::nullopt;
}

} // namespace

// The first locale that accepts the text wins: a German one reads "7,5" as 7.5 but refuses
// "1234.56", which the C locale then reads.
std::optional<Money> ReadMonthlyTimeNumber(const QString& Text, const QLocale& Locale)
{
    bool ok = false;
    double value = Locale.toDouble(Text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(Text, &ok);
    return ok ? std::optional<Money>(Money::fromDouble(value)) : std::nullopt;
}

Money MonthlyTimeLine::Total() const
{
    using V = MonthlyTimeValue;
    Money total;
    for (V v : {V::Present, V::WeekEnd, V::UnpaidLeave, V::Absense, V::Sickness, V::Vacation, V::Holiday, V::Maternity})
        total += value(v);
    return total;
}

MonthlyTimeFile ReadMonthlyTime(const QString& Text, QChar Separator, const QLocale& Locale,
                                const std::function<bool(int)>& KnownEmployee)
{
    MonthlyTimeFile file;
    // The key finds repeated employees and also puts Lines in order of employee number.
    std::map<int, MonthlyTimeLine> lines;
    const QStringList texts = Text.split(QLatin1Char('\n'));
    for (int i = 0; i < texts.size(); ++i) {
        // Trimming removes the CR of a CRLF line end. Blank lines are skipped but still counted,
        // so LineNo matches the file.
        const QString text = texts[i].trimmed();
        if (text.isEmpty())
            continue;
        MonthlyTimeLine line;
        line.LineNo = i + 1;
        // Checks stop at the first refusal, so KnownEmployee is asked only about a line that could
        // be read.
        std::optional<QString> refused = readLine(text.split(Separator), Locale, line);
        if (!refused && !KnownEmployee(line.EmployeeId))
            refused = reason("Line %1: employee %2 was not found", line.LineNo, QString::number(line.EmployeeId));
        // The map holds accepted lines only: the first good line of an employee is kept, and an
        // earlier rejected one does not block it.
        if (!refused && lines.contains(line.EmployeeId))
            refused = reason("Line %1: employee %2 is listed twice", line.LineNo, QString::number(line.EmployeeId));
        if (refused)
            file.Rejected.push_back({line.LineNo, *refused});
        else
            lines.emplace(line.EmployeeId, line);
    }
    for (auto& [id, line] : lines)
        file.Lines.push_back(line);
    return file;
}

namespace {

// One employee's spreading: his rows by day and the next date to look at.
class Spreader {
public:
    Spreader(const PayPeriod& period, const std::vector<TimeSheetDay>& prepared, Money dailyHours,
             const PlacedDayTimes& times, const QString& name)
        : m_period(period), m_dailyHours(dailyHours), m_halfHours(dailyHours.dividedBy(Money::fromInt(2))),
          m_times(times), m_name(name), m_day(period.StartDate)
    {
        // Prepared rows share the map with placed days, so their dates count as taken, yet their
        // regular second halves can still receive hours.
        for (const TimeSheetDay& row : prepared)
            m_rows[row.WorkedDate] = row;
    }

    int HalfDays = 0;
    bool Failed = false;
    QStringList Log;

    void Fill(int kind, Money count);
    std::vector<TimeSheetDay> Rows() const
    {
        std::vector<TimeSheetDay> rows;
        for (const auto& [day, row] : m_rows)
            rows.push_back(row);
        return rows;
    }

private:
    bool nextFreeDay()
    {
        // Stops on a free date without taking it; placeDay takes it and steps on.
        while (m_day <= m_period.LastDate && m_rows.contains(m_day))
            ++m_day;
        return m_day <= m_period.LastDate;
    }
    void logHours(int kind, Money hours)
    {
        Log << tr("Error on hour count for employee: ") + m_name
            << Indent + tr("Time type: ") + GetDayTypeName(kind)
            << Indent + tr("Hour Count: ") + hours.toString(2);
    }
    void placeHours(int kind, Money hours);
    bool placeHalfLeave(int kind, Money hours);
    void placeDay(int kind, bool whole);

    const PayPeriod m_period;
    const Money m_dailyHours, m_halfHours;
    const PlacedDayTimes m_times;
    const QString m_name;
    int m_day;
    std::map<int, TimeSheetDay> m_rows;
};

// Hours on the second halves of the regular days, from the first.
void Spreader::placeHours(int kind, Money hours)
{
    for (auto& [day, row] : m_rows) {
        if (hours.isZero())
            break;
        if (row.Posted || row.Period2Type != 1)
            continue;
        // The new type also marks the half as used, since later kinds look for 1. With 8 daily
        // hours, 10 hours go out as 4, 4 and 2 over three days.
        row.Period2Type = kind;
        const Money placed = hours <= m_halfHours ? hours : m_halfHours;
        if (placed > Money())
            row.TotalHours = placed;
        hours -= placed;
    }
    if (!hours.isZero())
        logHours(kind, hours);
}

// A half day of leave on the second half of the latest half-present day.
bool Spreader::placeHalfLeave(int kind, Money hours)
{
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        TimeSheetDay& row = it->second;
        if (!row.Posted && row.Period1Type == 1 && row.Period2Type == 0) {
            // No longer 0, so the next part day of leave goes to an earlier half-present day.
            row.Period2Type = kind;
            row.TotalHours = hours;
            return true;
        }
    }
    logHours(kind, hours);
    return false;
}

void Spreader::placeDay(int kind, bool whole)
{
    TimeSheetDay row;
    row.WorkedDate = m_day++;
    row.Period1Type = kind;
    // Each half takes its times as a pair: without ReportToWorkAt the first is 8:00 to 12:00 even
    // if ReportOffWork1 is set, and without ReportOffWorkAt the second is 12:00 to 16:00.
    const bool noStart = !m_times.ReportToWorkAt;
    row.ReportTime1 = noStart ? 8 * 60 : *m_times.ReportToWorkAt;
    row.LeaveTime1 = noStart ? std::optional<int>(12 * 60) : m_times.ReportOffWork1;
    if (whole) {
        const bool noEnd = !m_times.ReportOffWorkAt;
        row.Period2Type = kind;
        row.ReportTime2 = noEnd ? std::optional<int>(12 * 60) : m_times.ReportToWork2;
        row.LeaveTime2 = noEnd ? 16 * 60 : *m_times.ReportOffWorkAt;
    }
    m_rows[row.WorkedDate] = row;
}

void Spreader::Fill(int kind, Money count)
{
    // Splits the count into whole days and the hours of its fraction: 2.5 days at 8 hours give
    // whole 2 and hours 4.
    std::int64_t whole = count.raw() / Money::Scale;
    Money hours = (count - Money::fromInt(whole)).multipliedBy(m_dailyHours);
    if (whole == 0 && hours.isZero())
        return;
    // These kinds take no dates, so whole days become hours too: 1.5 days at 8 hours are 12 hours,
    // filling three second halves.
    if (kind == 2 || kind == 8 || kind == 9)
        return placeHours(kind, hours + m_dailyHours.multipliedBy(whole));
    do {
        // The part day of a leave goes first and uses no new date; the whole days follow on later
        // passes.
        if (kind >= 4 && kind <= 7 && hours > Money()) {
            if (!placeHalfLeave(kind, hours))
                return;
            hours = Money();
            if (whole == 0)
                return;
            continue;
        }
        // With no whole day left, the pass places a half day: first for the count's own fraction,
        // then one for each of HalfDays.
        if (whole == 0) {
            if (hours > Money())
                hours = Money();
            else if (HalfDays > 0)
                --HalfDays;
            else
                return;
        }
        if (!nextFreeDay()) {
            Failed = true;
            return;
        }
        placeDay(kind, whole != 0);
        if (whole != 0)
            --whole;
    } while (whole != 0 || HalfDays != 0 || !hours.isZero());
}

bool hasFraction(Money value)
{
    return value.raw() % Money::Scale != 0;
}

} // namespace

MonthlyTimeSpread SpreadMonthlyTime(const MonthlyTimeLine& Line, const QString& Name, const PayPeriod& Period,
                                    std::vector<TimeSheetDay> Prepared, Money DailyHours,
                                    const PlacedDayTimes& Times)
{
    using V = MonthlyTimeValue;
    Spreader spreader(Period, Prepared, DailyHours, Times, Name.isEmpty() ? QString::number(Line.EmployeeId) : Name);
    // A fractional leave takes the second half of a present day; two such
    // halves give back one whole present day.
    Money present = Line.value(V::Present);
    for (V leave : {V::EarnedOff, V::Absense, V::Sickness})
        if (hasFraction(Line.value(leave)) && present >= Money::fromInt(1)) {
            present -= Money::fromInt(1);
            ++spreader.HalfDays;
        }
    // Present 20, sickness 0.5 and earned leave 1.5 arrive here as 18 with HalfDays 2; 2 / 2 adds
    // one back, giving 19 whole and 2 half days, still 20 present.
    if (spreader.HalfDays > 0) {
        // A fraction of present makes its own half day in Fill, so one set aside is returned: 20.5
        // with sickness 0.5 arrives as 19.5 and becomes 20.5 with HalfDays 0.
        if (present.raw() % Money::Scale > 10) {  // above 0.001
            --spreader.HalfDays;
            present += Money::fromInt(1);
        }
        present += Money::fromInt(spreader.HalfDays / 2);
    }
    spreader.Fill(1, present);
    // Weekend, vacation, holiday and maternity counts have no entry and place nothing. Kinds 2, 8
    // and 9 stand last because they need the regular days laid.
    const std::pair<int, V> kinds[] = {{4, V::UnpaidLeave}, {5, V::Absense},  {6, V::Sickness},  {7, V::EarnedOff},
                                       {2, V::OnDuty},      {8, V::ExtraWork}, {9, V::DoubleTime}};
    for (const auto& [kind, value] : kinds) {
        if (spreader.Failed)
            break;
        const Money count = Line.value(value);
        if (kind == 4 ? count.abs() > Tolerance : count > Tolerance)
            spreader.Fill(kind, count);
    }
    MonthlyTimeSpread spread;
    spread.Log = spreader.Log;
    // Rows stays empty here, but the lines logged so far are kept.
    if (spreader.Failed) {
        spread.Saved = false;
        spread.Log << tr("Data was not saved because it is not correct, For employee: ") + QString::number(Line.EmployeeId);
        return spread;
    }
    spread.Rows = spreader.Rows();
    return spread;
}
