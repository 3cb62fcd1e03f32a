/*
 * Works out the hours of a time-sheet day from its two half-day types, asking the user only where
 * the types do not settle them. AskHoursDuration tests the types in order, and askHours repeats
 * its dialog until it gets a usable number or a blank answer. An empty result means there is
 * nothing to store, which differs from a result of 0 hours.
 */
#include "payroll/PayrollQuestions.h"

#include "foundation/Translate.h"
#include "platform/ui/DialogSeam.h"

#include <algorithm>

namespace {

bool dayTypeIn(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The hours typed, asked again after a text that is no number; none after
// a blank answer.
std::optional<Money> askHours(Money DefaultHours)
{
    QString preset = DefaultHours.toString(2);
    for (;;) {
        const QString answer =
            Dialogs::instance().inputText(tr("Activity time duration"), tr("Enter hours duration: "), preset).trimmed();
        if (answer.isEmpty())
            return std::nullopt;
        Money hours;
        // Zero is accepted; a negative number is refused like text.
        if (Money::tryParse(answer, hours) && hours >= Money())
            return hours;
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        tr("Invalid input, only numbers are allowed. To abort, enter a blank line"));
        preset = QStringLiteral("1");
    }
}

} // namespace

std::optional<Money> AskHoursDuration(const TimeSheetDay& day, const BranchWorkTime& branch, Money DefaultHours)
{
    const Money daily = branch.DailyWorkHourCount;
    if (dayTypeIn(day.Period1Type, {1, 3, 10})) {
        if (dayTypeIn(day.Period2Type, {2, 8, 9}))
            return askHours(DefaultHours);
        if (dayTypeIn(day.Period2Type, {4, 5, 6, 7, 13})) {
            // With 8 daily hours this gives 4 and no question.
            if (branch.UseMinimumPresentTime)
                return daily.dividedBy(Money::fromInt(2));
            const std::optional<Money> away = askHours(DefaultHours);
            if (!away)
                return std::nullopt;
            // With 8 daily hours and 3 hours away, 5 are returned.
            return daily - *away;
        }
    }
    // Days such as 1/1 also get here, as neither list above holds their second half. Hours already
    // set are left alone.
    if (day.Period1Type == day.Period2Type && !day.TotalHours) {
        if (dayTypeIn(day.Period1Type, {1, 3, 6, 7, 11, 12, 13}))
            return daily;
        if (dayTypeIn(day.Period1Type, {4, 5}))
            return Money();
    }
    return std::nullopt;
}
