// XML data packets:
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS><FIELD attrname="CODE" fieldtype="i2" required="true"/> ...</FIELDS>
//       <PARAMS/>
//     </METADATA>
//     <ROWDATA><ROW CODE="1" DESCRIPTION="Monday"/> ...</ROWDATA>
//   </DATAPACKET>
// One attribute per non-null field; the change state in RowState (1 original,
// 2 deleted, 4 inserted, 8 modified), ChangeIndex (change-log order) and, in
// a delta, ChangedFields (hexadecimal bits of the changed fields). Values are
// locale-independent: dates yyyymmdd, times hh:mm:ss[.ffff] (up to four
// decimals of the second), numbers with "."
// decimals, Booleans TRUE/FALSE, binary data in Base64.

#include "platform/dataset/DataPacketFormats.h"

#include "platform/core/DateText.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/PacketTable.h"

#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// These attributes stand beside the field values in a ROW element, so checkName refuses fields of
// the same names.
const QString RowStateAttr = QStringLiteral("RowState");
const QString ChangeIndexAttr = QStringLiteral("ChangeIndex");
const QString ChangedFieldsAttr = QStringLiteral("ChangedFields");

// subtype is null where a type is written without a SUBTYPE attribute.
struct TypeName {
    FieldType type;
    const char* name;
    const char* subtype;
};

// "fixed" and "bin.hex" each stand for two types, so typeOf cannot go by the name alone for them.
// A new field type needs a row here, or nameOf refuses to write it.
const TypeName typeNames[] = {
    {FieldType::String, "string", nullptr},   {FieldType::SmallInt, "i2", nullptr},
    {FieldType::Integer, "i4", nullptr},      {FieldType::LargeInt, "i8", nullptr},
    {FieldType::Byte, "ui1", nullptr},        {FieldType::Single, "r4", nullptr},
    {FieldType::Float, "r8", nullptr},        {FieldType::Money, "fixed", "Money"},
    {FieldType::Decimal, "fixed", nullptr},   {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Date, "date", nullptr},       {FieldType::Time, "time", nullptr},
    {FieldType::DateTime, "dateTime", nullptr}, {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::Blob, "bin.hex", "Binary"},
};

const TypeName& nameOf(FieldType type)
{
    for (const TypeName& t : typeNames) {
        if (t.type == type)
            return t;
    }
    badPacket(QStringLiteral("a field has no type"));
}

FieldType typeOf(QStringView name, QStringView subtype)
{
    // The shared names are settled before the search, which would stop at the first row and make
    // every "fixed" a Money. Without a known subtype "fixed" is a Decimal and "bin.hex" a Memo.
    if (name == u"fixed")
        return subtype == u"Money" ? FieldType::Money : FieldType::Decimal;
    if (name == u"bin.hex")
        return subtype == u"Binary" ? FieldType::Blob : FieldType::Memo;
    for (const TypeName& t : typeNames) {
        if (name == QLatin1String(t.name))
            return t.type;
    }
    badPacket(QStringLiteral("unknown field type '%1'").arg(name));
}


// XML 1.0 cannot carry most control characters, even escaped.
void checkXmlText(const QString& text, const QString& fieldName)
{
    // Tab, line feed and carriage return pass; a character such as U+0001 is refused here, as a
    // file holding it could not be read again.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            badPacket(
                QStringLiteral("field '%1' holds the control character %2, which XML cannot carry").arg(fieldName).arg(int(u)));
    }
}

// The text form of a non-null value, the counterpart of parseValue; a change to one form must be
// made in both.
QString valueText(const QVariant& v, const FieldDef& def)
{
    const FieldType type = def.type;
    switch (type) {
    case FieldType::Single:
    case FieldType::Float:
        // 17 significant digits bring a double back exactly. A Single is widened first, so 0.1 in
        // such a field is written as 0.10000000149011612.
        return QString::number(v.toDouble(), 'g', 17);
    case FieldType::Money:
    case FieldType::Decimal:
        return FieldValue::moneyText(v.value<Money>());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time:
        return v.value<TimeOfDay>().toString();
    case FieldType::DateTime: {
        const Timestamp t = v.value<Timestamp>();
        // The "T" lands at position 8 and the time starts at 9, where parseValue looks for them:
        // "20240305T14:07:09".
        return t.date().toString(QStringLiteral("yyyyMMdd")) + u'T' + t.time().toString();
    }
    case FieldType::Blob:
        // Base64, although the type is written as "bin.hex".
        return QString::fromLatin1(v.toByteArray().toBase64());
    default: {
        // Texts, memos and whole numbers come here. The texts can hold any character, hence the
        // check before they reach the writer.
        QString text = FieldValue::toText(v);
        checkXmlText(text, def.name);
        return text;
    }
    }
}

// yyyymmdd
QDate parseDate(QStringView s)
{
    // Any other length gives an invalid date, which parseValue then refuses.
    if (s.size() != 8)
        return {};
    return QDate(DateText::digitsValue(s.mid(0, 4), 4, 4), DateText::digitsValue(s.mid(4, 2), 2, 2),
                 DateText::digitsValue(s.mid(6, 2), 2, 2));
}

TimeOfDay parseTime(QStringView s)
{
    // The shape is checked before fromString sees the text: at least 8 characters with colons at
    // positions 2 and 5, so "7:05:00" with its 7 characters is turned away here.
    if (s.size() < 8 || s[2] != u':' || s[5] != u':')
        return {};
    return TimeOfDay::fromString(s);
}

QVariant parseValue(QStringView text, const FieldDef& def)
{
    // Each branch parses and leaves its verdict in ok, so a bad value is refused in one place
    // below, with the field's name. Texts return at once, as any text is valid for them.
    bool ok = true;
    QVariant v;
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        return text.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
        v = text.toInt(&ok);
        break;
    case FieldType::LargeInt:
        v = text.toLongLong(&ok);
        break;
    case FieldType::Single:
    case FieldType::Float:
        // The C locale takes "." as the decimal sign whatever the user's settings are.
        v = QLocale::c().toDouble(text, &ok);
        break;
    case FieldType::Money:
    case FieldType::Decimal: {
        Money m;
        ok = Money::tryParse(text.toString(), m);
        v = QVariant::fromValue(m);
        break;
    }
    case FieldType::Boolean:
        // Just these two spellings count; "true" or "1" is refused, not read as false.
        ok = text == u"TRUE" || text == u"FALSE";
        v = text == u"TRUE";
        break;
    case FieldType::Date: {
        const QDate d = parseDate(text);
        ok = d.isValid();
        v = d;
        break;
    }
    case FieldType::Time: {
        const TimeOfDay t = parseTime(text);
        ok = t.isValid();
        v = QVariant::fromValue(t);
        break;
    }
    case FieldType::DateTime: {
        // "20240305T14:07:09" splits into "20240305" and "14:07:09". The size is tested first, so
        // that position 8 exists when it is looked at.
        const Timestamp t(parseDate(text.left(8)), text.size() > 9 && text[8] == u'T' ? parseTime(text.mid(9)) : TimeOfDay());
        ok = t.isValid();
        v = QVariant::fromValue(t);
        break;
    }
    case FieldType::Blob: {
        // Without this option Qt skips characters that are not Base64 and would return altered
        // data with no sign of it.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        v = decoded.decoded;
        break;
    }
    case FieldType::Unknown:
        ok = false;
        break;
    }
    if (!ok)
        badPacket(QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, def.name));
    // The parsing above is wider than some fields: a ui1 field is read as an int, and a Decimal
    // may have more digits than its scale. convert brings the value to the field's own type and
    // scale.
    return FieldValue::convert(v, def.type, 0, def.scale, def.name);
}

// Called on the start of a FIELD element and leaves the reader at its end, as the loop in read()
// needs to find the next one.
FieldDef readField(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    FieldDef def;
    def.name = a.value(QLatin1String("attrname")).toString();
    if (def.name.isEmpty())
        badPacket(QStringLiteral("a field has no name"));
    def.type = typeOf(a.value(QLatin1String("fieldtype")), a.value(QLatin1String("SUBTYPE")));
    // WIDTH counts for strings alone; on the fixed types write() puts it too, but it is not read
    // back.
    if (def.type == FieldType::String)
        def.size = a.value(QLatin1String("WIDTH")).toInt();
    // A missing DECIMALS reads as 0, and a number outside the range is brought to the nearer end,
    // so the scale is one Money can hold.
    if (def.type == FieldType::Decimal)
        def.scale = std::clamp(a.value(QLatin1String("DECIMALS")).toInt(), 0, Money::Decimals);
    def.required = a.value(QLatin1String("required")) == u"true";
    def.readOnly = a.value(QLatin1String("readonly")) == u"true";
    // Without the attribute the field keeps the default flags of a FieldDef.
    if (a.hasAttribute(QLatin1String("PROVFLAGS")))
        def.providerFlags = ProviderFlags::fromInt(a.value(QLatin1String("PROVFLAGS")).toInt());
    xml.skipCurrentElement();
    return def;
}

// Reads the rows into the packet's column form.
class RowReader {
public:
    // Needs the complete field list, since both the name index and the column types are taken from
    // it. The packet is held by reference and must outlive the reader.
    explicit RowReader(DataPacket& packet) : m_packet(packet)
    {
        for (int i = 0; i < packet.fields.size(); ++i)
            m_index.insert(packet.fields[i].name, i);
        // A further ROWDATA element finds the table already there and adds its rows to it.
        if (!packet.table)
            packet.table = std::make_shared<PacketTable>(fieldTypes(packet.fields));
    }

    void read(const QXmlStreamAttributes& attributes)
    {
        PacketTable& t = *m_packet.table;
        const int columns = int(m_packet.fields.size());
        const int row = t.appendRow();
        // Counted from 1 for the messages.
        const qsizetype rowNumber = row + 1;
        QBitArray changed;
        // The field expected next. Null fields have no attribute, so it can miss: with fields A,
        // B, C and attributes A and C, A matches at once, C is not B and is looked up by name, and
        // next becomes 3.
        int next = 0;
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView name = attribute.name();
            const QStringView text = attribute.value();
            // Attributes usually come in field order: try the next field first.
            int column = -1;
            // next can equal columns after the last field, so the bound is tested before the list
            // is indexed.
            if (next < columns && name == m_packet.fields[next].name)
                column = next;
            else if (name == RowStateAttr)
                t.states[size_t(row)] = rowState(text, rowNumber);
            else if (name == ChangeIndexAttr)
                t.changeIndexes[size_t(row)] = text.toInt();
            else if (name == ChangedFieldsAttr)
                changed = changedBits(text, columns, rowNumber);
            else
                column = m_index.value(name.toString(), -2);
            // -1 means that the attribute was one of the three of the row's own and there is no
            // value to store; -2 means that no field has this name.
            if (column == -2)
                badPacket(QStringLiteral("row %1 has the unknown field '%2'").arg(rowNumber).arg(name));
            if (column >= 0) {
                const FieldDef& def = m_packet.fields[column];
                // Texts go straight from the parser's buffer into the column, with no QString or
                // QVariant between.
                if (def.type == FieldType::String || def.type == FieldType::Memo)
                    t.values.setText(row, column, text);
                else
                    t.values.setValue(row, column, parseValue(text, def));
                next = column + 1;
            }
        }
        // Added for each delta row, even when empty, so that the entries keep step with the row
        // numbers.
        if (m_packet.isDelta)
            t.changed.push_back(changed);
    }

private:
    static DataPacket::RowState rowState(QStringView text, qsizetype rowNumber)
    {
        // The states are single values, not bits to combine, so 3 is refused although 1 and 2 are
        // both known.
        const int v = text.toInt();
        if (v != 0 && v != 1 && v != 2 && v != 4 && v != 8)
            badPacket(QStringLiteral("row %1 has the unknown row state %2").arg(rowNumber).arg(text));
        return DataPacket::RowState(v);
    }

    static QBitArray changedBits(QStringView text, int columns, qsizetype rowNumber)
    {
        // The last digit stands for fields 0 to 3, the one before it for fields 4 to 7. "12" thus
        // marks field 1 (digit 2, bit 1) and field 4 (digit 1, bit 0).
        QBitArray bits(columns);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int nibble = QStringView(text.mid(text.size() - 1 - i, 1)).toInt(nullptr, 16);
            for (int b = 0; b < 4; ++b) {
                const int column = int(i) * 4 + b;
                if (nibble & (1 << b)) {
                    // Checked for set bits alone: with 6 fields the upper two bits of the second
                    // digit have no field and must be 0.
                    if (column >= columns)
                        badPacket(QStringLiteral("row %1 marks a change of a field it does not have").arg(rowNumber));
                    bits.setBit(column);
                }
            }
        }
        return bits;
    }

    DataPacket& m_packet;
    // From a field's name to its position, for attributes that are not the expected next field.
    QHash<QString, int> m_index;
};

QString changedText(const QBitArray& bits)
{
    QString hex;
    // Four fields make one digit, and each later digit goes in front. With 6 fields, of which 1
    // and 4 changed, the digits are 2 and then 1, so the text is "12", as changedBits reads it.
    for (int i = 0; i < bits.size(); i += 4) {
        int nibble = 0;
        for (int b = 0; b < 4 && i + b < bits.size(); ++b)
            nibble |= bits.testBit(i + b) ? 1 << b : 0;
        hex.prepend(QString::number(nibble, 16));
    }
    return hex;
}

// A field's name becomes an attribute name in each ROW. One of the reserved names would be mixed
// up with the row's own attributes, so it is refused even though XML would allow it.
void checkName(const QString& name)
{
    if (name == RowStateAttr || name == ChangeIndexAttr || name == ChangedFieldsAttr)
        badPacket(QStringLiteral("the field name '%1' is reserved in data packets").arg(name));
    // A letter or "_" first, then letters, digits, "_", "-" and ".": "2ND" and "ACCOUNT NAME" are
    // refused.
    bool valid = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        valid = valid && (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.');
    if (!valid)
        badPacket(QStringLiteral("the field name '%1' cannot be written to an XML data packet").arg(name));
}

} // namespace

namespace DataPacketXml {

void write(const DataPacket& packet, QIODevice& device)
{
    // All names are checked before the writer puts out anything, so a name that cannot be written
    // leaves the device untouched.
    for (const FieldDef& def : packet.fields)
        checkName(def.name);
    QXmlStreamWriter xml(&device);
    // The line breaks and indents fall between elements; the values are in attributes, so they are
    // not affected.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef& def : packet.fields) {
        const TypeName& t = nameOf(def.type);
        xml.writeStartElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), def.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(t.name));
        if (def.type == FieldType::String)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(def.size));
        if (def.type == FieldType::Money || def.type == FieldType::Decimal) {
            // Money is written with its full number of decimals; for a Decimal this is the scale
            // that readField takes back.
            xml.writeAttribute(QStringLiteral("DECIMALS"),
                               QString::number(def.type == FieldType::Money ? Money::Decimals : def.scale));
            xml.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("18"));
        }
        if (t.subtype)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(t.subtype));
        if (def.required)
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (def.readOnly)
            xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        xml.writeAttribute(QStringLiteral("PROVFLAGS"), QString::number(def.providerFlags.toInt()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("PARAMS"));
    // PARAMS must stay ahead of ROWDATA: RowReader keeps the changed-field bits only if the packet
    // is already known to be a delta.
    if (packet.isDelta)
        xml.writeAttribute(QStringLiteral("DATASET_DELTA"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    // Gives the same view of both forms of a packet, so the loop need not know whether the rows or
    // the table hold the data.
    const PacketRows rows(packet);
    for (int r = 0; r < rows.count(); ++r) {
        xml.writeStartElement(QStringLiteral("ROW"));
        // An unmodified row gets no RowState and a negative change index no attribute, so a plain
        // unchanged row is just its values.
        if (rows.state(r) != DataPacket::RowState::Unmodified)
            xml.writeAttribute(RowStateAttr, QString::number(int(rows.state(r))));
        if (rows.changeIndex(r) >= 0)
            xml.writeAttribute(ChangeIndexAttr, QString::number(rows.changeIndex(r)));
        if (const QBitArray changed = rows.changed(r); !changed.isEmpty())
            xml.writeAttribute(ChangedFieldsAttr, changedText(changed));
        for (int c = 0; c < packet.fields.size(); ++c) {
            // Leaving the attribute out is how a null is told from an empty text, which is written
            // as an empty attribute.
            if (!rows.isNull(r, c))
                xml.writeAttribute(packet.fields[c].name, valueText(rows.value(r, c), packet.fields[c]));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer remembers a failed write to the device, so one check at the end is enough.
    if (xml.hasError())
        badPacket(QStringLiteral("the data packet could not be written"));
}

DataPacket read(QIODevice& device)
{
    QXmlStreamReader xml(&device);
    DataPacket packet;
    bool sawFields = false;
    bool sawRows = false;
    if (!xml.readNextStartElement() || xml.name() != u"DATAPACKET")
        badPacket(xml.hasError() ? xml.errorString() : QStringLiteral("it is not a data packet"));
    // readNextStartElement returns false at the end of the current element. Each branch must
    // therefore use up its element to the end, or the next call would step into its children.
    // Unknown elements are skipped whole.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"METADATA") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"FIELDS") {
                    sawFields = true;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"FIELD")
                            packet.fields.append(readField(xml));
                        else
                            xml.skipCurrentElement();
                    }
                } else if (xml.name() == u"PARAMS") {
                    packet.isDelta = xml.attributes().value(QLatin1String("DATASET_DELTA")) == u"1";
                    xml.skipCurrentElement();
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == u"ROWDATA") {
            // RowReader builds its columns from the field list, so rows ahead of it could not be
            // placed.
            if (!sawFields)
                badPacket(QStringLiteral("the rows come before the fields"));
            sawRows = true;
            RowReader rows(packet);
            while (xml.readNextStartElement()) {
                // Unlike elsewhere, a strange element is refused here, since skipping it could
                // lose a row unnoticed.
                if (xml.name() != u"ROW")
                    badPacket(QStringLiteral("unexpected element '%1' among the rows").arg(xml.name()));
                rows.read(xml.attributes());
                // The values are all in the attributes; this moves to the end of the ROW, so that
                // the next call finds its sibling.
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // The loops above stop in the same way at an error and at the end of an element, so a file cut
    // off in the middle shows only here.
    if (xml.hasError())
        badPacket(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    // Steps past the end of DATAPACKET. Blanks and comments may follow; anything else is refused,
    // so two packets in one file do not pass as the first alone.
    xml.readNext();
    while (!xml.atEnd() && !xml.hasError() && (xml.isWhitespace() || xml.isComment()))
        xml.readNext();
    if (xml.hasError() || !xml.atEnd())
        badPacket(QStringLiteral("line %1: %2")
                      .arg(xml.lineNumber())
                      .arg(xml.hasError() ? xml.errorString() : QStringLiteral("text after the data packet")));
    if (!sawFields || packet.fields.isEmpty())
        badPacket(QStringLiteral("it has no fields"));
    // An empty ROWDATA is a valid packet without rows; a missing one is refused.
    if (!sawRows)
        badPacket(QStringLiteral("it has no ROWDATA"));
    return packet;
}

} // namespace DataPacketXml
