/*
 * Finds a stored pay period that shares days with a proposed span and words the refusal that names
 * it. The span found by the first function is what the second one prints, so both work in day
 * numbers.
 */
#include "hr/PayPeriodDays.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbQuery.h"

// Two spans with both ends included share a day exactly when each starts no later than the other
// ends. A stored period of days 100 to 130 is found for 130 to 160, since 130 >= 130 and 100 <=
// 160, but not for 131 to 160.
std::optional<PayPeriodSpan> OverlappingPayPeriod(DbConnection& connection, qint64 periodId, const QVariant& branch,
                                                  const QVariant& type, int startDay, int lastDay)
{
    // START_DATE is a date, LAST_DATE a day number.
    DbQuery query(connection,
                  QStringLiteral("SELECT FIRST 1 PERIOD_ID, DATEDIFF(DAY FROM DATE '1899-12-30' TO START_DATE), LAST_DATE"
                                 " FROM PA_PAY_PERIODS WHERE PERIOD_ID <> :PERIOD_ID AND COALESCE(BRANCH_ID, -1) = :BRANCH_ID"
                                 " AND COALESCE(PERIOD_TYPE, 0) = :PERIOD_TYPE AND LAST_DATE >= :START_DAY"
                                 " AND START_DATE <= DATEADD(CAST(:LAST_DAY AS INTEGER) DAY TO DATE '1899-12-30')"
                                 " ORDER BY START_DATE"));
    // Null becomes -1 or 0 here just as COALESCE turns it in the SQL; the two defaults must stay
    // equal, or a null branch or kind would match no stored null.
    query.setParams({{QStringLiteral("PERIOD_ID"), periodId},
                     {QStringLiteral("BRANCH_ID"), branch.isNull() ? -1 : branch.toInt()},
                     {QStringLiteral("PERIOD_TYPE"), type.isNull() ? 0 : type.toInt()},
                     {QStringLiteral("START_DAY"), startDay},
                     {QStringLiteral("LAST_DAY"), lastDay}});
    query.open();
    if (query.eof())
        return std::nullopt;
    return PayPeriodSpan{query.value(0).toLongLong(), query.value(1).toInt(), query.value(2).toInt()};
}

QString PayPeriodOverlapRefusal(const PayPeriodSpan& other)
{
    // Each day isolated, so that an Arabic line keeps its digits in order.
    const auto day = [](int dayNumber) {
        return QChar(0x2068) + fromDayNumber(dayNumber).toString(Globals::ShortDateFormat) + QChar(0x2069);
    };
    return tr("The pay period shares days with pay period %1 (%2 - %3) of its branch and kind")
        .arg(other.PeriodId)
        .arg(day(other.StartDay), day(other.LastDay));
}
