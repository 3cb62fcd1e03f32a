// Binary data packets (".CDS" files):
//   "ORBLKCDS"  magic, 8 bytes
//   quint32     format version (2: times in ten-thousandths of a second)
//   quint64     payload length
//   payload     QDataStream (Qt 6.4 form): flags, fields, rows
//   quint32     CRC-32 of the payload
// Each row: state, change index, changed-field bits (delta rows), null bits,
// then the non-null values in their field's binary form. The reader takes
// nothing on trust: every count and length is checked against the bytes
// that are left before anything is allocated for it.

#include "platform/dataset/DataPacketFormats.h"

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/PacketTable.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The reader accepts exactly this number, so a change to the payload's layout needs a new one
// here.
constexpr quint32 FormatVersion = 2;
// Fixed so that the layout does not follow the Qt library in use. The Reader below depends on it,
// for instance on a bit array's length being a quint64.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

} // namespace

quint32 DataPacketBinary::checksum(const QByteArray& data)
{
    // CRC-32 (the polynomial of zip files), eight bytes at a step.
    static const auto tables = [] {
        // tables[0] is the usual one-byte table; tables[k][i] is the effect of byte i followed by
        // k zero bytes, got from the entry for k - 1 by one more byte step. For i = 128 seven
        // shifts leave 1, and the eighth gives 0xEDB88320.
        std::array<std::array<quint32, 256>, 8> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i) {
            for (size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        }
        return t;
    }();
    // The register starts as all ones and is inverted at the end, so empty data has the checksum
    // 0.
    quint32 crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    qsizetype left = data.size();
    for (; left >= 8; p += 8, left -= 8) {
        // memcpy because p need not be aligned. The bytes are taken as little-endian on any
        // machine, and the running CRC is mixed into the first four. The first byte has seven more
        // behind it in the step, hence tables[7]; the last has none, hence tables[0].
        quint32 low = 0, high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        low = qFromLittleEndian(low) ^ crc;
        high = qFromLittleEndian(high);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24]
            ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^ tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
    }
    // The last 0 to 7 bytes go one at a time; the result is the same as if all the data had gone
    // this way.
    for (; left > 0; ++p, --left)
        crc = tables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace {

// A value in its field's binary form, from the column form.
void writeValue(QDataStream& out, const ColumnTable& t, int row, int column)
{
    const qint64 w = t.word(row, column);
    switch (t.type(column)) {
    case FieldType::String:
    case FieldType::Memo: {
        // As QDataStream writes a QString: its length in bytes, then UTF-16, big-endian.
        const QStringView text = t.text(row, column);
        // "Ab" gives the length 4, then 0x0041 and 0x0062. Null values do not come here, as
        // payloadOf marks them in the null bits, so a length of 0 is an empty text.
        out << quint32(text.size() * 2);
        for (QChar c : text)
            out << quint16(c.unicode());
        break;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
        // The narrow integers also take four bytes; Reader::value reads a qint32 for all three and
        // checks the narrow ones against their type.
        out << qint32(w);
        break;
    case FieldType::LargeInt:
    case FieldType::Money:
    case FieldType::Decimal:
    case FieldType::Date:
        out << qint64(w);
        break;
    case FieldType::Single:
    case FieldType::Float:
        // The word holds the bits of a double, for a Single too, so both types take eight bytes.
        out << std::bit_cast<double>(w);
        break;
    case FieldType::Boolean:
        out << quint8(w != 0);
        break;
    case FieldType::Time:
        out << qint32(w);
        break;
    case FieldType::DateTime: {
        // The single word is split into a day (8 bytes) and a time of day (4 bytes), in the order
        // in which Reader::value takes them.
        const Timestamp stamp = Timestamp::fromTicks(w);
        out << qint64(stamp.date().toJulianDay()) << qint32(stamp.time().ticks());
        break;
    }
    case FieldType::Blob:
        out << t.value(row, column).toByteArray();
        break;
    case FieldType::Unknown:
        break;
    }
}

// Reads the payload as QDataStream (Qt 6.4, big-endian) wrote it, checking
// every length against what is left.
class Reader {
public:
    // Keeps a pointer into the array and no copy, so the array must outlive the reader.
    explicit Reader(const QByteArray& bytes) : m_at(bytes.constData()), m_left(bytes.size()) {}

    qsizetype left() const { return m_left; }

    template <typename T>
    T number()
    {
        using Bits = std::conditional_t<sizeof(T) == 8, quint64, std::conditional_t<sizeof(T) == 4, quint32,
                                        std::conditional_t<sizeof(T) == 2, quint16, quint8>>>;
        // The bytes go through an unsigned integer of the same size, since the byte order is
        // turned on integers; bit_cast then gives the wanted type, a double included. take()
        // checks the length before anything is copied.
        Bits bits;
        std::memcpy(&bits, take(sizeof(T)), sizeof bits);
        return std::bit_cast<T>(qFromBigEndian(bits));
    }

    QString text()
    {
        const quint32 length = number<quint32>();
        // QDataStream writes this length for a null string; a length of 0 is an empty one.
        if (length == 0xFFFFFFFFu)
            return {};
        if (length % 2 != 0)
            badPacket(QStringLiteral("a text has an odd length"));
        const uchar* p = take(length);
        // May stay uninitialized because the loop sets every character.
        QString s(qsizetype(length / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
        return s;
    }

    // A text straight into the column form (a null text stays null).
    void text(ColumnTable& t, int row, int column)
    {
        const quint32 length = number<quint32>();
        if (length == 0xFFFFFFFFu)
            return;
        if (length % 2 != 0)
            badPacket(QStringLiteral("a text has an odd length"));
        const uchar* p = take(length);
        const qsizetype count = qsizetype(length / 2);
        // Turned from big-endian right into the room beginText gives, with no QString between;
        // endText is then told the same count.
        qFromBigEndian<quint16>(p, count, t.beginText(row, column, count));
        t.endText(row, column, count);
    }

    QByteArray bytes()
    {
        const quint32 length = number<quint32>();
        if (length == 0xFFFFFFFFu)
            return {};
        return QByteArray(reinterpret_cast<const char*>(take(length)), qsizetype(length));
    }

    QBitArray bits()
    {
        const uchar* p = nullptr;
        const qsizetype count = bitCount(p);
        QBitArray out{count};
        // Bit i lies in byte i / 8, lowest bit first: bit 10 is bit 2 of the second byte.
        for (qsizetype i = 0; i < count; ++i)
            out.setBit(i, (p[i / 8] >> (i % 8)) & 1);
        return out;
    }

    // A bit array in place: its length, and its bytes at `bytes`.
    qsizetype bitCount(const uchar*& bytes)
    {
        const quint64 count = number<quint64>();
        // Must come before the rounding below: a count near the top of quint64 would wrap in count
        // + 7 and pass as a few bytes. With 2 bytes left at most 16 bits are accepted, and 10 bits
        // take (10 + 7) / 8 = 2 bytes.
        if (count > quint64(m_left) * 8)
            badPacket(QStringLiteral("a bit array is longer than the data"));
        bytes = take(qsizetype((count + 7) / 8));
        return qsizetype(count);
    }

    // Reads a value of the field into the row of the column form; the
    // narrow types (small integers, bytes, decimals, singles) are checked
    // as any value written to such a field is.
    void value(ColumnTable& t, int row, int column, const FieldDef& def)
    {
        switch (def.type) {
        case FieldType::String:
        case FieldType::Memo:
            return text(t, row, column);
        case FieldType::Integer:
            return t.setWord(row, column, number<qint32>());
        case FieldType::SmallInt:
        case FieldType::Byte:
            return t.setValue(row, column, FieldValue::convert(int(number<qint32>()), def.type, 0, 0, def.name));
        case FieldType::LargeInt:
        case FieldType::Money:
            return t.setWord(row, column, number<qint64>());
        case FieldType::Decimal:
            // Rounded to the field's scale, so the column does not hold more decimals than its
            // definition states. packetOf has checked the scale by then.
            return t.setWord(row, column, Money::fromRaw(number<qint64>()).rounded(def.scale).raw());
        case FieldType::Single:
            // Going through float brings the number to single precision, whatever the eight bytes
            // held.
            return t.setReal(row, column, double(float(number<double>())));
        case FieldType::Float:
            return t.setReal(row, column, number<double>());
        case FieldType::Boolean:
            return t.setWord(row, column, number<quint8>() != 0);
        case FieldType::Date:
            return t.setWord(row, column, validDate(number<qint64>()).toJulianDay());
        case FieldType::Time:
            return t.setWord(row, column, timeOfDay(number<qint32>()).ticks());
        case FieldType::DateTime: {
            // Read in a statement of its own: as two arguments of one call, the date and the time
            // could be read in either order, and the date comes first in the stream.
            const QDate date = validDate(number<qint64>());
            return t.setValue(row, column, QVariant::fromValue(Timestamp(date, timeOfDay(number<qint32>()))));
        }
        case FieldType::Blob:
            return t.setBytes(row, column, bytes());
        case FieldType::Unknown:
            break;
        }
    }

private:
    const uchar* take(qsizetype count)
    {
        // Every read passes through here, so this one check keeps the reader inside the payload.
        // The position moves only after it has passed.
        if (count < 0 || count > m_left)
            badPacket(QStringLiteral("its rows are damaged"));
        const uchar* p = reinterpret_cast<const uchar*>(m_at);
        m_at += count;
        m_left -= count;
        return p;
    }

    static QDate validDate(qint64 julianDay)
    {
        // fromJulianDay gives an invalid date for a day outside QDate's range, so a damaged number
        // is refused here and not stored.
        const QDate date = QDate::fromJulianDay(julianDay);
        if (!date.isValid())
            badPacket(QStringLiteral("a date is out of range"));
        return date;
    }

    static TimeOfDay timeOfDay(qint32 ticks)
    {
        const TimeOfDay t = TimeOfDay::fromTicks(ticks);
        if (!t.isValid())
            badPacket(QStringLiteral("a time of day is out of range"));
        return t;
    }

    const char* m_at;
    qsizetype m_left;
};

// Builds the payload in memory. The order of the fields' and rows' parts here is the order in
// which packetOf reads them; a change to one needs the same change in the other.
QByteArray payloadOf(const DataPacket& packet)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    // Bit 0 of the flags marks a delta; packetOf looks at that bit alone.
    out << quint8(packet.isDelta ? 1 : 0) << quint32(packet.fields.size());
    for (const FieldDef& def : packet.fields) {
        out << def.name << quint8(def.type) << qint32(def.size) << qint32(def.scale)
            << quint8((def.required ? 1 : 0) | (def.readOnly ? 2 : 0)) << quint8(def.providerFlags.toInt());
    }
    // Declared outside the block, because source may point to it until the end of the function.
    DataPacket columns;
    const DataPacket* source = &packet;
    if (!packet.table) { // rows in row form go through the column form
        columns.fields = packet.fields;
        columns.table = std::make_shared<PacketTable>(fieldTypes(packet.fields));
        for (const DataPacket::Row& row : packet.rows) {
            const int r = columns.table->appendRow(row.state, row.changeIndex);
            // One entry for each row, empty or not, so that the entries keep step with the row
            // numbers.
            columns.table->changed.push_back(row.changed);
            for (int c = 0; c < int(row.values.size()); ++c)
                columns.table->values.setValue(r, c, row.values[size_t(c)]);
        }
        source = &columns;
    }
    const PacketRows rows(*source);
    const ColumnTable& table = *rows.table();
    out << quint64(rows.count());
    const int count = int(packet.fields.size());
    // One array serves all rows: setBit with a value clears as well as sets, so nothing is left
    // over from the row before.
    QBitArray nulls(count);
    for (int r = 0; r < rows.count(); ++r) {
        out << quint8(rows.state(r)) << qint32(rows.changeIndex(r)) << rows.changed(r);
        for (int c = 0; c < count; ++c)
            nulls.setBit(c, table.isNull(r, c));
        // The null bits stand before the values, as a null value leaves no bytes and the reader
        // must know which fields to pass over.
        out << nulls;
        for (int c = 0; c < count; ++c) {
            if (!nulls.testBit(c))
                writeValue(out, table, r, c);
        }
    }
    return bytes;
}

// The least bytes a field definition and a row take.
constexpr qsizetype FieldBytes = 4 + 1 + 4 + 4 + 1 + 1;
// State 1, change index 4, and the two quint64 lengths of the bit arrays: 21 bytes. It is a lower
// bound, since the bits and values come on top.
constexpr qsizetype RowBytes = 1 + 4 + 8 + 8;

DataPacket packetOf(const QByteArray& bytes)
{
    Reader in(bytes);
    DataPacket packet;
    const quint8 flags = in.number<quint8>();
    const quint32 fieldCount = in.number<quint32>();
    // A definition takes at least 15 bytes, so with 40 bytes left a count of 3 is refused before
    // the loop starts. A packet without fields is refused too.
    if (fieldCount == 0 || qsizetype(fieldCount) > in.left() / FieldBytes)
        badPacket(QStringLiteral("its field count is wrong"));
    packet.isDelta = flags & 1;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef def;
        def.name = in.text();
        const quint8 type = in.number<quint8>();
        def.size = in.number<qint32>();
        def.scale = in.number<qint32>();
        const quint8 attributes = in.number<quint8>();
        def.providerFlags = ProviderFlags::fromInt(in.number<quint8>());
        // Checked while still a plain number, before the cast to FieldType below; Blob counts as
        // the highest type.
        if (type == 0 || type > quint8(FieldType::Blob))
            badPacket(QStringLiteral("a field has an unknown type"));
        if (def.size < 0 || def.scale < 0 || def.scale > Money::Decimals)
            badPacket(QStringLiteral("a field has a wrong size or scale"));
        def.type = FieldType(type);
        def.required = attributes & 1;
        def.readOnly = attributes & 2;
        packet.fields.append(def);
    }
    const quint64 rowCount = in.number<quint64>();
    // Keeps a damaged count from driving the loop: with 100 bytes left at most 100 / 21 = 4 rows
    // are believed.
    if (rowCount > quint64(in.left() / RowBytes))
        badPacket(QStringLiteral("the row count is wrong"));
    packet.table = std::make_shared<PacketTable>(fieldTypes(packet.fields));
    PacketTable& t = *packet.table;
    t.values.reserve(int(std::min<quint64>(rowCount, 4096))); // rows take room as they are read
    for (quint64 r = 0; r < rowCount; ++r) {
        // A state is one of the enum's values, not a mix of bits: 3 would be Original and Deleted
        // at once and is refused.
        const quint8 state = in.number<quint8>();
        if (state != 0 && state != 1 && state != 2 && state != 4 && state != 8)
            badPacket(QStringLiteral("row %1 has the unknown row state %2").arg(r + 1).arg(state));
        const int changeIndex = in.number<qint32>();
        const int row = t.appendRow(DataPacket::RowState(state), changeIndex);
        const QBitArray changed = in.bits();
        const uchar* nulls = nullptr;
        // bitCount comes first in the condition, as it moves the reader on and points nulls at the
        // bytes used below. Both arrays must have one bit for each field; the changed bits may
        // also be missing altogether.
        if (in.bitCount(nulls) != qsizetype(fieldCount) || (!changed.isEmpty() && changed.size() != qsizetype(fieldCount)))
            badPacket(QStringLiteral("row %1 is damaged").arg(r + 1));
        if (packet.isDelta)
            t.changed.push_back(changed);
        // A field marked null has no bytes in the stream, so its cell is left as appendRow made
        // it.
        for (quint32 c = 0; c < fieldCount; ++c) {
            if (!((nulls[c / 8] >> (c % 8)) & 1))
                in.value(t.values, row, int(c), packet.fields[int(c)]);
        }
    }
    // Bytes left over mean that the row count and the rows do not agree.
    if (in.left() != 0)
        badPacket(QStringLiteral("its rows are damaged"));
    return packet;
}

// The next bytes of the device; a sequential device is read in steps as
// its bytes arrive, so that a length it does not hold allocates nothing big.
QByteArray readExactly(QIODevice& device, quint64 length)
{
    if (length > quint64(std::numeric_limits<qsizetype>::max())
        || (!device.isSequential() && length > quint64(device.bytesAvailable())))
        badPacket(QStringLiteral("it is cut short"));
    QByteArray bytes;
    if (!device.isSequential()) { // a file: read at once into the room it takes, no piece copied on
        // Sized only after the length was compared with what the device has, so a false length in
        // the file's head allocates nothing.
        bytes.resize(qsizetype(length));
        if (device.read(bytes.data(), qint64(length)) != qint64(length))
            badPacket(QStringLiteral("it is cut short"));
        return bytes;
    }
    constexpr quint64 Step = 1 << 20;
    while (quint64(bytes.size()) < length) {
        // At most 1 MiB at a time and never beyond length, so what follows in the stream stays
        // there for the next call.
        const QByteArray chunk = device.read(qint64(std::min(Step, length - quint64(bytes.size()))));
        // An empty read is no end yet: the device gets up to 30 seconds to deliver more, counted
        // anew at each empty read.
        if (chunk.isEmpty() && !device.waitForReadyRead(30000))
            badPacket(QStringLiteral("it is cut short"));
        bytes += chunk;
    }
    return bytes;
}

} // namespace

namespace DataPacketBinary {

// Exactly eight characters with no closing zero, so it must be used with sizeof and not as a C
// string.
const char Magic[8] = {'O', 'R', 'B', 'L', 'K', 'C', 'D', 'S'};

void write(const DataPacket& packet, QIODevice& device)
{
    // Built whole before anything is written, because its length goes in front of it; if payloadOf
    // throws, the device is still untouched.
    const QByteArray payload = payloadOf(packet);
    QDataStream out(&device);
    out.setVersion(StreamVersion);
    out.writeRawData(Magic, sizeof Magic);
    out << FormatVersion << quint64(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    out << checksum(payload);
    // A QDataStream keeps its first error, so one look at the end covers all the writes above.
    if (out.status() != QDataStream::Ok)
        badPacket(QStringLiteral("the data packet could not be written"));
}

DataPacket read(QIODevice& device)
{
    // Magic 8, version 4 and length 8 make 20 bytes. The three are judged in that order, so the
    // length of an unknown version is not acted on.
    QDataStream head(readExactly(device, sizeof Magic + 4 + 8));
    char magic[sizeof Magic] = {};
    head.readRawData(magic, sizeof magic);
    if (!std::equal(magic, magic + sizeof magic, Magic))
        badPacket(QStringLiteral("it is not a client dataset file"));
    quint32 version = 0;
    quint64 length = 0;
    head >> version >> length;
    if (version != FormatVersion)
        badPacket(QStringLiteral("its format version %1 is not known").arg(version));
    const QByteArray payload = readExactly(device, length);
    quint32 crc = 0;
    QDataStream(readExactly(device, 4)) >> crc;
    // Compared before the payload is taken apart, so accidental damage is reported as such and not
    // as some odd value in a row.
    if (crc != checksum(payload))
        badPacket(QStringLiteral("its checksum does not match"));
    try {
        // PacketFormatError is not an AppError, so packetOf's own refusals pass the catch below
        // unchanged, and both kinds leave as PacketFormatError.
        return packetOf(payload);
    } catch (const AppError& e) { // a value its field cannot hold
        badPacket(e.message());
    }
}

} // namespace DataPacketBinary
