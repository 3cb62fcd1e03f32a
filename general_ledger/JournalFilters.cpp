/*
 * Builds filter texts by plain string work and touches no dataset. Each condition function makes
 * one fragment per chosen criterion, an unchosen one staying empty, and the fragments are then
 * joined with AND. The list function combines such a condition with an earlier filter, while the
 * two view functions edit a finished filter as text, so a term must be spelled alike when added
 * and when removed.
 */
#include "general_ledger/JournalFilters.h"

#include "platform/dataset/FilterBuilder.h"

#include <QStringList>

namespace {
QString joined(const QStringList& parts)
{
    QStringList present;
    for (const QString& part : parts)
        if (!part.isEmpty())
            present << part;
    return present.join(QStringLiteral(" AND "));
}

QString equalsNumber(const char* field, std::optional<int> value)
{
    // Presence decides, not the value: a chosen 0 still gives a condition.
    return value ? FilterBuilder::equals(QString::fromLatin1(field), *value).text() : QString();
}
}

QString JorVouchPersonCondition(const std::optional<QString>& description, std::optional<int> originator,
                                std::optional<int> editor)
{
    QString text;
    if (description && !description->isEmpty())
        text = QStringLiteral("UPPER(DESCRIPTION) LIKE ") + filterLiteral(u'%' + description->toUpper() + u'%');
    return joined({text, equalsNumber("ORIGINATOR", originator), equalsNumber("EMPLOYEE_ID", editor)});
}

QString JorVouchDateCondition(bool byPeriod, const QDate& from, const QDate& to)
{
    using C = FilterBuilder::Compare;
    // Period bounds are both inclusive. For entry times the upper bound is exclusive: a last day
    // of 31 March becomes "before 1 April 00:00", which keeps a voucher entered at 23:59.
    if (byPeriod)
        return (FilterBuilder::compare(QStringLiteral("PERIOD"), C::GreaterOrEqual, from)
                && FilterBuilder::compare(QStringLiteral("PERIOD"), C::LessOrEqual, to))
            .text();
    // ENTERED_ON holds the time of day: the last day counts whole.
    return (FilterBuilder::compare(QStringLiteral("ENTERED_ON"), C::GreaterOrEqual, from.startOfDay())
            && FilterBuilder::compare(QStringLiteral("ENTERED_ON"), C::Less, to.addDays(1).startOfDay()))
        .text();
}

QString JorVouchMisCondition(std::optional<std::pair<Money, Money>> amount, bool reversable, bool reversed, bool local)
{
    using C = FilterBuilder::Compare;
    QString range;
    if (amount)
        range = (FilterBuilder::compare(QStringLiteral("DEBIT_AMOUNT"), C::GreaterOrEqual, QVariant::fromValue(amount->first))
                 && FilterBuilder::compare(QStringLiteral("DEBIT_AMOUNT"), C::LessOrEqual, QVariant::fromValue(amount->second)))
                    .text();
    return joined({range, reversable ? QStringLiteral("AUTO_REVERSE = 1") : QString(),
                   reversed ? QStringLiteral("REVERSAL_GL_TRANS_ID <> 0") : QString(),
                   local ? QStringLiteral("SOURCE_KEY = 0") : QString()});
}

QString JorVouchListFilter(const QString& condition, bool keepExisting, const QString& saved)
{
    if (!keepExisting || saved.isEmpty())
        return condition;
    // The parentheses keep an OR inside either part from regrouping across the AND.
    return u'(' + condition + QStringLiteral(") AND (") + saved + u')';
}

QString AddViewFilterTerm(const QString& filter, const QString& term)
{
    return filter.trimmed().isEmpty() ? term : term + QStringLiteral(" AND ") + filter;
}

QString RemoveViewFilterTerm(const QString& filter, const QString& term)
{
    // From "(POSTED = 0) AND (AUTO_REVERSE = 1)", the first pattern removes a leading term; the
    // second is needed for the last one, which has no AND behind it. One occurrence goes per call,
    // and a filter without the term comes back unchanged.
    for (const QString& joined : {term + QStringLiteral(" AND "), QStringLiteral(" AND ") + term}) {
        if (filter.contains(joined))
            return QString(filter).remove(filter.indexOf(joined), joined.size()).trimmed();
    }
    return filter.trimmed() == term ? QString() : filter;
}
