/*
 * Holds the settings of one column of a ClientDataSet and gives typed access to its value. The
 * value itself stays with the data set: getters fetch it through value and convert it with
 * FieldValue, and setters wrap theirs in a variant for setValue, except where storeCalculatedWord
 * takes an integer or amount directly. property and setProperty reach the settings by name in any
 * letter case and keep unknown names in a map; assignProperties copies a field's settings through
 * them. Changes to label or visibility are announced to the data set's listeners, and changes to
 * expression, grouping level or index name make it forget the field's aggregate.
 */
#include "platform/dataset/Field.h"

#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/core/UiText.h"
#include "platform/dataset/FieldValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {
// Properties with a typed member; every other name is kept as given.
const QStringList& namedProperties()
{
    // This list must agree with the branches of property and setProperty. propertyNames starts
    // from it, so a name with a branch but no entry here would be passed over by assignProperties.
    static const QStringList names{
        QStringLiteral("DisplayLabel"), QStringLiteral("DisplayFormat"), QStringLiteral("Required"),
        QStringLiteral("ReadOnly"), QStringLiteral("Visible"), QStringLiteral("DefaultValue"),
        QStringLiteral("ProviderFlags"), QStringLiteral("KeyFields"), QStringLiteral("LookupDataSet"),
        QStringLiteral("LookupKeyFields"), QStringLiteral("LookupResultField"), QStringLiteral("Expression"),
        QStringLiteral("GroupingLevel"), QStringLiteral("IndexName"), QStringLiteral("ValidChars"),
        QStringLiteral("Size")};
    return names;
}

// The name search of the dataset layer (sameName), without a copy of the
// property's name.
bool is(const QString& name, const char* property)
{
    return name.compare(QLatin1StringView(property), Qt::CaseInsensitive) == 0;
}
}

Field::Field(ClientDataSet& dataSet, const QString& name, FieldType type, int size, FieldKind kind)
    : m_dataSet(&dataSet), m_name(name), m_type(type), m_kind(kind), m_size(size)
{
    // Lookup and calculated fields start without provider flags, whatever the member's default;
    // setProperty can still give them some.
    if (kind == FieldKind::Lookup || kind == FieldKind::Calculated)
        m_providerFlags = {};
}

ClientDataSet* Field::lookupDataSet() const
{
    return m_lookupDataSet.data();
}

// The screens hear of this field alone, and only of a real change.
void Field::setDisplayLabel(const QString& label)
{
    if (label == m_displayLabel)
        return;
    // Stored before the notice goes out, so that a listener reading the field sees the new label.
    m_displayLabel = label;
    m_dataSet->d->notify(DataSetEvent::LayoutChanged, this);
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_dataSet->d->notify(DataSetEvent::LayoutChanged, this);
}

// Takes the four parts of a lookup together and stores them as given; the field names are not
// checked against either data set here.
void Field::setLookup(const QString& keyFields, ClientDataSet* lookupDataSet, const QString& lookupKeyFields,
                      const QString& lookupResultField)
{
    m_keyFields = keyFields;
    m_lookupDataSet = lookupDataSet;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = lookupResultField;
}

// Unlike the label, the expression is not compared with the old one: each call makes the data set
// forget this field's aggregate, even for the same text. The grouping level and index name work
// alike.
void Field::setExpression(const QString& expression)
{
    m_expression = expression;
    m_dataSet->d->forgetAggregate(*this);
}

void Field::setGroupingLevel(int level)
{
    // Refused before anything changes, so the old level stays in force after the error. Zero is
    // allowed.
    if (level < 0)
        throw AppError(QStringLiteral("The grouping level of field '%1' cannot be negative").arg(m_name));
    m_groupingLevel = level;
    m_dataSet->d->forgetAggregate(*this);
}

void Field::setIndexName(const QString& name)
{
    m_indexName = name;
    m_dataSet->d->forgetAggregate(*this);
}

// Tries the named properties first, then the extra ones. An unknown name gives an invalid variant
// rather than an error; asString relies on this when DisplayValues has not been set.
QVariant Field::property(const QString& name) const
{
    if (is(name, "DisplayLabel"))
        return m_displayLabel;
    if (is(name, "DisplayFormat"))
        return m_displayFormat;
    if (is(name, "Required"))
        return m_required;
    if (is(name, "ReadOnly"))
        return m_readOnly;
    if (is(name, "Visible"))
        return m_visible;
    if (is(name, "DefaultValue"))
        return m_default;
    if (is(name, "ProviderFlags"))
        return int(m_providerFlags.toInt());
    if (is(name, "KeyFields"))
        return m_keyFields;
    // Handed out as a QObject pointer because setProperty asks the variant for exactly that type
    // before casting it back.
    if (is(name, "LookupDataSet"))
        return QVariant::fromValue(static_cast<QObject*>(m_lookupDataSet.data()));
    if (is(name, "LookupKeyFields"))
        return m_lookupKeyFields;
    if (is(name, "LookupResultField"))
        return m_lookupResultField;
    if (is(name, "Expression"))
        return m_expression;
    if (is(name, "GroupingLevel"))
        return m_groupingLevel;
    if (is(name, "IndexName"))
        return m_indexName;
    // Gives the characters in force, which may be the default for the type rather than a set of
    // the field's own.
    if (is(name, "ValidChars"))
        return validChars();
    if (is(name, "Size"))
        return m_size;
    // The keys keep the spelling they were stored with, so each is compared by sameName; a direct
    // lookup would miss a name in other letter case.
    for (auto it = m_extraProperties.begin(); it != m_extraProperties.end(); ++it) {
        if (sameName(it.key(), name))
            return it.value();
    }
    return {};
}

// Settings with side effects go through their setters, so setting "Visible" by name also tells the
// listeners, and a negative "GroupingLevel" throws. An object that is not a ClientDataSet leaves
// the lookup data set null. An unknown name is kept as an extra property.
void Field::setProperty(const QString& name, const QVariant& value)
{
    if (is(name, "DisplayLabel"))
        setDisplayLabel(value.toString());
    else if (is(name, "DisplayFormat"))
        m_displayFormat = value.toString();
    else if (is(name, "Required"))
        m_required = value.toBool();
    else if (is(name, "ReadOnly"))
        m_readOnly = value.toBool();
    else if (is(name, "Visible"))
        setVisible(value.toBool());
    else if (is(name, "DefaultValue"))
        m_default = value;
    else if (is(name, "ProviderFlags"))
        m_providerFlags = ProviderFlags::fromInt(value.toInt());
    else if (is(name, "KeyFields"))
        m_keyFields = value.toString();
    else if (is(name, "LookupDataSet"))
        m_lookupDataSet = qobject_cast<ClientDataSet*>(value.value<QObject*>());
    else if (is(name, "LookupKeyFields"))
        m_lookupKeyFields = value.toString();
    else if (is(name, "LookupResultField"))
        m_lookupResultField = value.toString();
    else if (is(name, "Expression"))
        setExpression(value.toString());
    else if (is(name, "GroupingLevel"))
        setGroupingLevel(value.toInt());
    else if (is(name, "IndexName"))
        setIndexName(value.toString());
    else if (is(name, "ValidChars"))
        setValidChars(value.toString());
    else if (is(name, "Size"))
        throw AppError(QStringLiteral("The size of field '%1' is set when it is made").arg(m_name));
    else
        m_extraProperties.insert(name, value);
}

// The named properties are listed even when they were never set, so a copy made from this list
// also carries default values over.
QStringList Field::propertyNames() const
{
    QStringList names = namedProperties();
    names += m_extraProperties.keys();
    return names;
}

// Each property passes through this field's setProperty, so its notices and aggregate resets
// happen here too. Extra properties that only this field has stay as they are.
void Field::assignProperties(const Field& source)
{
    for (const QString& name : source.propertyNames()) {
        // setProperty throws for Size, which would break off the copy halfway.
        if (!is(name, "Size"))
            setProperty(name, source.property(name));
    }
}

QString Field::validChars() const
{
    // A set given explicitly wins over the type's default, even an empty one, which isValidChar
    // takes as no restriction.
    if (m_validChars)
        return *m_validChars;
    // The defaults follow what a number of the type may contain: Byte has no minus sign, only
    // Money, Decimal and the floating types allow a point, and only the floating types an
    // exponent's E or e.
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QStringLiteral("+-0123456789");
    case FieldType::Byte:
        return QStringLiteral("+0123456789");
    case FieldType::Money:
    case FieldType::Decimal:
        return QStringLiteral("+-0123456789.");
    case FieldType::Single:
    case FieldType::Float:
        return QStringLiteral("+-0123456789.Ee");
    default:
        return {};
    }
}

// Judges one character at a time, not the text as a whole: an Integer field refuses a point, but
// each character of "1-2" passes.
bool Field::isValidChar(QChar c) const
{
    const QString chars = validChars();
    return chars.isEmpty() || chars.contains(c);
}

QVariant Field::value() const
{
    return m_dataSet->d->fieldValue(*this);
}

void Field::setValue(const QVariant& value)
{
    m_dataSet->d->setFieldValue(*this, value);
}

bool Field::isNull() const
{
    return value().isNull();
}

void Field::clear()
{
    setValue(QVariant());
}

// DisplayValues holds the texts for true and false in that order, split by a semicolon: with
// "Yes;No" a true value reads "Yes". Unless there are exactly two parts, or when the value is
// null, the general conversion applies.
QString Field::asString() const
{
    const QVariant v = value();
    if (m_type == FieldType::Boolean && !v.isNull()) {
        const QStringList shown = property(QStringLiteral("DisplayValues")).toString().split(u';');
        if (shown.size() == 2)
            return v.toBool() ? shown[0] : shown[1];
    }
    return FieldValue::toText(v);
}

void Field::setAsString(const QString& text)
{
    // A refusal names the field as the user sees it.
    setAsString(text, uiCaption(displayLabel()));
}

// The reverse of asString for Booleans: a text equal to either display value, in any letter case,
// stores that truth value. Other texts go on to the general conversion, so a Boolean may still be
// given in the forms that one reads.
void Field::setAsString(const QString& text, const QString& shownName)
{
    if (m_type == FieldType::Boolean) {
        const QStringList shown = property(QStringLiteral("DisplayValues")).toString().split(u';');
        // Empty text is kept out of the match because a part may itself be empty: with "X;" it
        // would otherwise store false.
        if (shown.size() == 2 && !text.isEmpty()) {
            if (shown[0].compare(text, Qt::CaseInsensitive) == 0) {
                setValue(true);
                return;
            }
            if (shown[1].compare(text, Qt::CaseInsensitive) == 0) {
                setValue(false);
                return;
            }
        }
    }
    // A field of unknown type takes the text as a string.
    setValue(FieldValue::fromText(text, m_type == FieldType::Unknown ? FieldType::String : m_type, m_size, m_scale,
                                  shownName));
}

// Reads in 64 bits and checks the range before narrowing, so 3000000000 raises an error instead of
// wrapping to a negative number.
int Field::asInteger() const
{
    const qint64 v = FieldValue::toInt64(value(), m_name);
    if (v < INT32_MIN || v > INT32_MAX)
        throw AppError(QStringLiteral("Value %1 of field '%2' does not fit an integer").arg(v).arg(m_name));
    return int(v);
}

void Field::setAsInteger(int value)
{
    // The data set may take the number directly and says so by returning true; the value is then
    // stored and setValue must not run again. When it declines, or for other field types, the
    // number takes the ordinary route.
    if ((m_type == FieldType::Integer || m_type == FieldType::LargeInt) && m_dataSet->d->storeCalculatedWord(*this, value))
        return;
    setValue(value);
}

qint64 Field::asLargeInt() const
{
    return FieldValue::toInt64(value(), m_name);
}

void Field::setAsLargeInt(qint64 value)
{
    setValue(QVariant(qlonglong(value)));
}

double Field::asFloat() const
{
    return FieldValue::toDouble(value(), m_name);
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

Money Field::asMoney() const
{
    return FieldValue::toMoney(value(), m_name);
}

// The shortcut passes the bare raw count, which has the right meaning only in a field whose own
// type is Money; a Decimal field gets the amount through setValue.
void Field::setAsMoney(Money value)
{
    // An amount calculated for a row as it arrives takes no conversion.
    if (m_type == FieldType::Money && m_dataSet->d->storeCalculatedWord(*this, value.raw()))
        return;
    setValue(QVariant::fromValue(value));
}

bool Field::asBoolean() const
{
    return FieldValue::toBool(value(), m_name);
}

void Field::setAsBoolean(bool value)
{
    setValue(value);
}

QDate Field::asDate() const
{
    return FieldValue::toDate(value(), m_name);
}

// An invalid date clears the field instead of being stored as a value. The setters for times and
// date-times do the same.
void Field::setAsDate(const QDate& date)
{
    setValue(date.isValid() ? QVariant(date) : QVariant());
}

QTime Field::asTime() const
{
    return FieldValue::toTime(value(), m_name);
}

void Field::setAsTime(const QTime& time)
{
    setValue(time.isValid() ? QVariant(time) : QVariant());
}

QDateTime Field::asDateTime() const
{
    return FieldValue::toDateTime(value(), m_name);
}

TimeOfDay Field::asTimeOfDay() const
{
    return FieldValue::toTimeOfDay(value(), m_name);
}

void Field::setAsTimeOfDay(TimeOfDay time)
{
    // TimeOfDay is not one of Qt's built-in variant types, so it needs fromValue where a QTime
    // converts by constructor.
    setValue(time.isValid() ? QVariant::fromValue(time) : QVariant());
}

Timestamp Field::asTimestamp() const
{
    return FieldValue::toTimestamp(value(), m_name);
}

void Field::setAsTimestamp(const Timestamp& timestamp)
{
    setValue(timestamp.isValid() ? QVariant::fromValue(timestamp) : QVariant());
}

void Field::setAsDateTime(const QDateTime& dateTime)
{
    setValue(dateTime.isValid() ? QVariant(dateTime) : QVariant());
}

int Field::asDayNumber() const
{
    return toDayNumber(asDate());
}

void Field::setAsDayNumber(int dayNumber)
{
    setValue(fromDayNumber(dayNumber));
}

QByteArray Field::asBytes() const
{
    return FieldValue::toBytes(value());
}

void Field::setAsBytes(const QByteArray& bytes)
{
    setValue(bytes);
}

// A Boolean is shown by its DisplayValues through asString, and its display format plays no part;
// other types are laid out by type and format.
QString Field::displayText() const
{
    if (m_type == FieldType::Boolean)
        return asString();
    return FieldValue::format(value(), m_type, m_displayFormat);
}

QVariant Field::oldValue() const
{
    return m_dataSet->d->oldValue(*this);
}

QVariant Field::newValue() const
{
    return m_dataSet->d->newValue(*this);
}

// The data set answers this, as it does for oldValue and newValue, since the field keeps no copy
// of a row's values to compare.
bool Field::changed() const
{
    return m_dataSet->d->fieldChanged(*this);
}
