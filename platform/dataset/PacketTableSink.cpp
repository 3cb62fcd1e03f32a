/*
 * Writes a query's values into the current row of a table's typed columns. Apart from null(), the
 * methods test the column's field type: a value of the matching kind is stored directly, and
 * others go as a QVariant through converted(), octets by way of text(). beginRow() must come
 * before the first value, since writes go to m_row, which is -1 until then.
 */
#include "platform/dataset/PacketTableSink.h"

#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/FieldValue.h"

#include <QDate>

void PacketTableSink::converted(int column, const QVariant& value)
{
    // The sink knows column types but not field names, so the name passed for errors is empty.
    m_values.setValue(m_row, column, FieldValue::convert(value, m_values.type(column), 0, Money::Decimals, QString()));
}

void PacketTableSink::null(int column)
{
    m_values.setNull(m_row, column);
}

void PacketTableSink::integer(int column, qint64 value)
{
    if (IsWholeNumberType(m_values.type(column)))
        m_values.setWord(m_row, column, value);
    else
        converted(column, QVariant(value));
}

void PacketTableSink::money(int column, qint64 tenThousandths)
{
    const FieldType type = m_values.type(column);
    // Both types hold their word in ten-thousandths, so 12.5 arrives and is stored as 125000.
    if (type == FieldType::Money || type == FieldType::Decimal)
        m_values.setWord(m_row, column, tenThousandths);
    else
        converted(column, QVariant::fromValue(Money::fromRaw(tenThousandths)));
}

void PacketTableSink::real(int column, double value)
{
    const FieldType type = m_values.type(column);
    // Narrowing to float and back gives a Single column float precision: 0.1 is stored as about
    // 0.100000001.
    if (type == FieldType::Float || type == FieldType::Single)
        m_values.setReal(m_row, column, type == FieldType::Single ? double(float(value)) : value);
    else
        converted(column, value);
}

void PacketTableSink::text(int column, const char* utf8, qsizetype size)
{
    const FieldType type = m_values.type(column);
    if (type != FieldType::String && type != FieldType::Memo) {
        converted(column, QString::fromUtf8(utf8, size));
        return;
    }
    qsizetype ascii = 0;
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // for ASCII.
    while (ascii < size && static_cast<unsigned char>(utf8[ascii]) < 0x80)
        ++ascii;
    // ASCII takes one UTF-16 unit per byte, so the length is known without decoding.
    if (ascii == size) {
        char16_t* out = m_values.beginText(m_row, column, size);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = char16_t(utf8[i]);
        m_values.endText(m_row, column, size);
        return;
    }
    // requiredSpace() is an upper bound, so endText() gets the length really written: the two
    // bytes C3 A9 give one unit.
    auto* out = reinterpret_cast<QChar*>(m_values.beginText(m_row, column, m_utf8.requiredSpace(size)));
    const QChar* end = m_utf8.appendToBuffer(out, QByteArrayView(utf8, size));
    m_values.endText(m_row, column, end - out);
}

void PacketTableSink::bytes(int column, const char* data, qsizetype size)
{
    if (m_values.type(column) == FieldType::Blob)
        m_values.setBytes(m_row, column, QByteArray(data, size));
    else
        text(column, data, size); // text kept as octets reads as UTF-8, as values of other kinds do
}

void PacketTableSink::date(int column, qint64 julianDay)
{
    if (m_values.type(column) == FieldType::Date)
        m_values.setWord(m_row, column, julianDay);
    else
        converted(column, QDate::fromJulianDay(julianDay));
}

void PacketTableSink::time(int column, qint32 ticks)
{
    if (m_values.type(column) == FieldType::Time)
        m_values.setWord(m_row, column, ticks);
    else
        converted(column, QVariant::fromValue(TimeOfDay::fromTicks(ticks)));
}

void PacketTableSink::timestamp(int column, qint64 julianDay, qint32 ticks)
{
    const QVariant value = QVariant::fromValue(Timestamp(QDate::fromJulianDay(julianDay), TimeOfDay::fromTicks(ticks)));
    // A DateTime column takes the Timestamp as it is; other types, such as Date, need the
    // conversion.
    if (m_values.type(column) == FieldType::DateTime)
        m_values.setValue(m_row, column, value);
    else
        converted(column, value);
}

void PacketTableSink::boolean(int column, bool value)
{
    if (m_values.type(column) == FieldType::Boolean)
        m_values.setWord(m_row, column, value ? 1 : 0);
    else
        converted(column, value);
}
