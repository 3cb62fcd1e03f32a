/*
 * Builds filter conditions as text, with field names in brackets and values as literals of the
 * filter grammar. A comparison goes through field(), operatorText() and filterLiteral(), so an
 * unusable name or a value without a literal raises AppError before a FilterBuilder exists. The
 * logical operators join finished texts into a new one and leave their operands unchanged.
 */
#include "platform/dataset/FilterBuilder.h"

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/FieldValue.h"

#include <QDateTime>
#include <cmath>

namespace {

// O'Brien becomes 'O''Brien'; without the doubling, the inner quote would end the literal early.
QString quoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}

QString field(const QString& name)
{
    // A ] would close the bracket early, so it is refused. Trimming serves this test alone: an
    // accepted name goes in as given, outer spaces included.
    if (name.trimmed().isEmpty() || name.contains(u']'))
        throw AppError(QStringLiteral("'%1' cannot name a field in a filter").arg(name));
    return u'[' + name + u']';
}

QString operatorText(FilterBuilder::Compare op)
{
    switch (op) {
    case FilterBuilder::Compare::Equal: return QStringLiteral(" = ");
    case FilterBuilder::Compare::NotEqual: return QStringLiteral(" <> ");
    case FilterBuilder::Compare::Less: return QStringLiteral(" < ");
    case FilterBuilder::Compare::LessOrEqual: return QStringLiteral(" <= ");
    case FilterBuilder::Compare::Greater: return QStringLiteral(" > ");
    case FilterBuilder::Compare::GreaterOrEqual: return QStringLiteral(" >= ");
    }
    return {};
}

} // namespace

QString filterLiteral(const QVariant& value)
{
    if (value.isNull())
        throw AppError(QStringLiteral("A null value has no filter literal: test the field with IS NULL"));
    const QMetaType type = value.metaType();
    // Money, Timestamp and TimeOfDay are compared as QMetaType objects because the ids of custom
    // types are assigned at run time and can't be case labels in the switch below.
    if (type == QMetaType::fromType<Money>())
        return FieldValue::moneyText(value.value<Money>());
    if (type == QMetaType::fromType<Timestamp>() || type == QMetaType::fromType<QDateTime>()) {
        const Timestamp t = type == QMetaType::fromType<Timestamp>() ? value.value<Timestamp>()
                                                                    : Timestamp::fromDateTime(value.toDateTime());
        return quoted(t.date().toString(Qt::ISODate) + u' ' + t.time().toString());
    }
    if (type == QMetaType::fromType<TimeOfDay>() || type == QMetaType::fromType<QTime>())
        return quoted(FieldValue::toTimeOfDay(value, QString()).toString());
    switch (type.id()) {
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::QDate:
        return quoted(value.toDate().toString(Qt::ISODate));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw AppError(QStringLiteral("%1 has no filter literal").arg(d));
        // 17 significant digits are enough for a double to read back as the same value; 0.1 gives
        // 0.10000000000000001.
        return QString::number(d, 'g', 17);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toString();
    default:
        throw AppError(QStringLiteral("A value of type %1 has no filter literal").arg(QLatin1String(value.typeName())));
    }
}

FilterBuilder FilterBuilder::compare(const QString& name, Compare op, const QVariant& value)
{
    return FilterBuilder(field(name) + operatorText(op) + filterLiteral(value));
}

FilterBuilder FilterBuilder::equals(const QString& name, const QVariant& value)
{
    return compare(name, Compare::Equal, value);
}

FilterBuilder FilterBuilder::isNull(const QString& name)
{
    return FilterBuilder(field(name) + QStringLiteral(" IS NULL"));
}

FilterBuilder FilterBuilder::isNotNull(const QString& name)
{
    return FilterBuilder(field(name) + QStringLiteral(" IS NOT NULL"));
}

FilterBuilder FilterBuilder::in(const QString& name, const QVariantList& values)
{
    if (values.isEmpty())
        return FilterBuilder(QStringLiteral("False"));
    QStringList literals;
    // A null in the list makes filterLiteral() throw, so no filter is built from the rest. Values
    // 1 and 2 for PAY_PERIOD give [PAY_PERIOD] IN (1, 2).
    for (const QVariant& v : values)
        literals.append(filterLiteral(v));
    return FilterBuilder(field(name) + QStringLiteral(" IN (") + literals.join(QStringLiteral(", ")) + u')');
}

FilterBuilder FilterBuilder::operator&&(const FilterBuilder& other) const
{
    // Both sides are bracketed so that they keep their grouping whatever the grammar's precedence:
    // (a || b) && c gives ((a) OR (b)) AND (c). Being overloaded, && evaluates both operands,
    // unlike the built-in operator.
    return FilterBuilder(u'(' + m_text + QStringLiteral(") AND (") + other.m_text + u')');
}

FilterBuilder FilterBuilder::operator||(const FilterBuilder& other) const
{
    return FilterBuilder(u'(' + m_text + QStringLiteral(") OR (") + other.m_text + u')');
}

FilterBuilder FilterBuilder::operator!() const
{
    // The brackets make NOT cover the whole condition, not just its first comparison.
    return FilterBuilder(QStringLiteral("NOT (") + m_text + u')');
}
