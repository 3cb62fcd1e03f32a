#pragma once

#include "platform/core/Money.h"
#include "platform/dataset/DataSetTypes.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class ClientDataSet;
class QDate;
class QDateTime;
class QTime;
class TimeOfDay;
class Timestamp;

// One field of a client dataset: a column of its rows, or a calculated,
// internally calculated, lookup or aggregate value. Fields belong to their
// dataset (ClientDataSet::addField, createDataSet) and read and write the
// dataset's active record: the current row, the edit buffer while editing,
// the row under test inside the filter and calculation handlers.
//
// Reads of a null value give the type's zero ("" / 0 / false), and a null
// date read as a date gives day 0 (30-12-1899). Times and date-times are
// wall-clock values without a time zone (TimeOfDay, Timestamp) held to the
// ten-thousandth of a second. Writes convert to the field's
// type and raise AppError when the value does not convert; text longer than
// the field's size is refused (AppError naming the field), never cut. An
// empty text written to a field that is not a text field makes it null.
//
// Rounding: a value with more decimals than the field holds (Money and
// Decimal fields: four, or the Decimal's scale; integer fields: none) is
// rounded half to even to the field's decimals when it is written. Database
// parameters follow the same rule (DbQuery).
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    ClientDataSet& dataSet() const { return *m_dataSet; }
    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    int size() const { return m_size; }
    int scale() const { return m_scale; }
    // Position among the dataset's fields (aggregate fields are apart: -1).
    int index() const { return m_index; }
    bool isDataField() const { return m_kind == FieldKind::Data || m_kind == FieldKind::InternalCalc; }

    // Properties.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label);
    // "#0.00" style for numbers (0 a digit, # an optional digit, "," groups
    // thousands), "dd/mm/yyyy hh:nn" style for dates and times.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // Given to the field of a new record before the new-record handler runs.
    QVariant defaultValue() const { return m_default; }
    void setDefaultValue(const QVariant& value) { m_default = value; }
    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags flags) { m_providerFlags = flags; }
    // The characters a user may type into the field: by default digits and
    // signs for integers, also "." for amounts and "." and "E" for floats;
    // any character (an empty text) for the other types.
    QString validChars() const;
    void setValidChars(const QString& chars) { m_validChars = chars; }
    bool isValidChar(QChar c) const;

    // Lookup fields: the value of lookupResultField in lookupDataSet's row
    // whose lookupKeyFields equal this dataset's keyFields.
    void setLookup(const QString& keyFields, ClientDataSet* lookupDataSet,
                   const QString& lookupKeyFields, const QString& lookupResultField);
    QString keyFields() const { return m_keyFields; }
    ClientDataSet* lookupDataSet() const;
    QString lookupKeyFields() const { return m_lookupKeyFields; }
    QString lookupResultField() const { return m_lookupResultField; }

    // Aggregate fields: "Max(ITEM_NO)", "Sum(COST*QUANTITY)". Grouping
    // level 0 (the default) covers every row of the view; level n covers the
    // run of rows that share the first n fields of the index named
    // indexName() with the active record. A grouped aggregate reads null
    // while another order than its index is current (an empty index name
    // stands for whatever order is current).
    QString expression() const { return m_expression; }
    void setExpression(const QString& expression);
    int groupingLevel() const { return m_groupingLevel; }
    void setGroupingLevel(int level);
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString& name);

    // Every property by its name, so that one field's properties can be
    // copied onto another: the ones above ("DisplayLabel", "DisplayFormat",
    // "Required", "ReadOnly", "Visible", "DefaultValue", "ProviderFlags",
    // "KeyFields", "LookupDataSet", "LookupKeyFields", "LookupResultField",
    // "Expression", "Size" (read only)) and any other name, kept as given
    // ("EditMask", "DisplayWidth", "Alignment", "DisplayValues", ...).
    QVariant property(const QString& name) const;
    void setProperty(const QString& name, const QVariant& value);
    QStringList propertyNames() const;
    // Copies every property of source except its name, type, size and kind.
    void assignProperties(const Field& source);

    // Values of the active record.
    QVariant value() const;
    void setValue(const QVariant& value);
    bool isNull() const;
    void clear();
    QString asString() const;
    void setAsString(const QString& text);
    // As setAsString; a refusal names the field shownName (the label of the
    // box the text was typed in).
    void setAsString(const QString& text, const QString& shownName);
    int asInteger() const;
    void setAsInteger(int value);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value);
    double asFloat() const;
    void setAsFloat(double value);
    Money asMoney() const;
    void setAsMoney(Money value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QDate asDate() const;
    void setAsDate(const QDate& date);
    QTime asTime() const;
    void setAsTime(const QTime& time);
    // Local time reading the wall clock of the value, to the millisecond
    // (invalid inside a daylight-saving gap); setting takes the date and time
    // of day as they read, whatever the time spec.
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& dateTime);
    // Times and date-times exactly, to the ten-thousandth of a second, as
    // value() holds them (WallClock.h).
    TimeOfDay asTimeOfDay() const;
    void setAsTimeOfDay(TimeOfDay time);
    Timestamp asTimestamp() const;
    void setAsTimestamp(const Timestamp& timestamp);
    int asDayNumber() const;
    void setAsDayNumber(int dayNumber);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& bytes);
    // The value as screens show it, through the display format.
    QString displayText() const;

    // Change state of the active record. In a dataset: the value before the
    // row's first logged change (null for an inserted row) and the current
    // value. In a delta dataset (data set from delta()): on either row of a
    // modified pair, the original and the new value; changed() tells whether
    // the field really changed (a change to null is a change).
    QVariant oldValue() const;
    QVariant newValue() const;
    bool changed() const;

    // Called after a new value is in the field and before it stays there: a
    // handler that throws rejects the value and the old one comes back.
    std::function<void(Field&)> onValidate;
    // Called after a new value stays in the field.
    std::function<void(Field&)> onChange;

private:
    friend class ClientDataSet;
    friend class ClientDataSetPrivate;
    Field(ClientDataSet& dataSet, const QString& name, FieldType type, int size, FieldKind kind);

    ClientDataSet* m_dataSet;
    QString m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    int m_scale = 0;
    int m_index = -1;
    int m_slot = -1;     // column of the stored rows (data and internal calc)
    int m_calcSlot = -1; // place in the calculation buffer (calculated and lookup)
    bool m_dynamic = false; // made from a packet's definitions, replaced by the next packet
    QString m_displayLabel;
    QString m_displayFormat;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    QVariant m_default;
    std::optional<QString> m_validChars;
    ProviderFlags m_providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    QString m_keyFields;
    QPointer<ClientDataSet> m_lookupDataSet;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    QString m_expression;
    int m_groupingLevel = 0;
    QString m_indexName;
    QVariantMap m_extraProperties;
};
