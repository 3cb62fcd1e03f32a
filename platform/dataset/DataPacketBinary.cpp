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

#include "platform/core/Money.h"
#include "platform/core/WallClock.h"

#include <QDataStream>
#include <QIODevice>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr quint32 FormatVersion = 2;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

[[noreturn]] void bad(const QString& reason)
{
    throw PacketFormatError{reason};
}

} // namespace

quint32 DataPacketBinary::checksum(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace {

void writeValue(QDataStream& out, const QVariant& v, FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        out << v.toString();
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
        out << qint32(v.toInt());
        break;
    case FieldType::LargeInt:
        out << qint64(v.toLongLong());
        break;
    case FieldType::Single:
    case FieldType::Float:
        out << v.toDouble();
        break;
    case FieldType::Money:
    case FieldType::Decimal:
        out << qint64(v.value<Money>().raw());
        break;
    case FieldType::Boolean:
        out << quint8(v.toBool());
        break;
    case FieldType::Date:
        out << qint64(v.toDate().toJulianDay());
        break;
    case FieldType::Time:
        out << qint32(v.value<TimeOfDay>().ticks());
        break;
    case FieldType::DateTime: {
        const Timestamp t = v.value<Timestamp>();
        out << qint64(t.date().toJulianDay()) << qint32(t.time().ticks());
        break;
    }
    case FieldType::Blob:
        out << v.toByteArray();
        break;
    case FieldType::Unknown:
        break;
    }
}

// Reads the payload as QDataStream (Qt 6.4, big-endian) wrote it, checking
// every length against what is left.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_at(bytes.constData()), m_left(bytes.size()) {}

    qsizetype left() const { return m_left; }

    template <typename T>
    T number()
    {
        const uchar* p = take(sizeof(T));
        quint64 v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v = (v << 8) | p[i];
        T out;
        std::memcpy(&out, &v, sizeof out); // the low bytes: little-endian hosts only
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        return out;
    }

    QString text()
    {
        const quint32 length = number<quint32>();
        if (length == 0xFFFFFFFFu)
            return {};
        if (length % 2 != 0)
            bad(QStringLiteral("a text has an odd length"));
        const uchar* p = take(length);
        QString s(qsizetype(length / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
        return s;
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
        const quint64 count = number<quint64>();
        if (count > quint64(m_left) * 8)
            bad(QStringLiteral("a bit array is longer than the data"));
        const uchar* p = take(qsizetype((count + 7) / 8));
        QBitArray out{qsizetype(count)};
        for (qsizetype i = 0; i < out.size(); ++i)
            out.setBit(i, (p[i / 8] >> (i % 8)) & 1);
        return out;
    }

    QVariant value(FieldType type)
    {
        switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return text();
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Byte:
            return int(number<qint32>());
        case FieldType::LargeInt:
            return qlonglong(number<qint64>());
        case FieldType::Single:
        case FieldType::Float:
            return number<double>();
        case FieldType::Money:
        case FieldType::Decimal:
            return QVariant::fromValue(Money::fromRaw(number<qint64>()));
        case FieldType::Boolean:
            return number<quint8>() != 0;
        case FieldType::Date:
            return validDate(number<qint64>());
        case FieldType::Time:
            return QVariant::fromValue(timeOfDay(number<qint32>()));
        case FieldType::DateTime: {
            const QDate date = validDate(number<qint64>());
            return QVariant::fromValue(Timestamp(date, timeOfDay(number<qint32>())));
        }
        case FieldType::Blob:
            return bytes();
        case FieldType::Unknown:
            break;
        }
        return {};
    }

private:
    const uchar* take(qsizetype count)
    {
        if (count < 0 || count > m_left)
            bad(QStringLiteral("its rows are damaged"));
        const uchar* p = reinterpret_cast<const uchar*>(m_at);
        m_at += count;
        m_left -= count;
        return p;
    }

    static QDate validDate(qint64 julianDay)
    {
        const QDate date = QDate::fromJulianDay(julianDay);
        if (!date.isValid())
            bad(QStringLiteral("a date is out of range"));
        return date;
    }

    static TimeOfDay timeOfDay(qint32 ticks)
    {
        const TimeOfDay t = TimeOfDay::fromTicks(ticks);
        if (!t.isValid())
            bad(QStringLiteral("a time of day is out of range"));
        return t;
    }

    const char* m_at;
    qsizetype m_left;
};

QByteArray payloadOf(const DataPacket& packet)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << quint8(packet.isDelta ? 1 : 0) << quint32(packet.fields.size());
    for (const FieldDef& def : packet.fields) {
        out << def.name << quint8(def.type) << qint32(def.size) << qint32(def.scale)
            << quint8((def.required ? 1 : 0) | (def.readOnly ? 2 : 0)) << quint8(def.providerFlags.toInt());
    }
    out << quint64(packet.rows.size());
    const int columns = int(packet.fields.size());
    QBitArray nulls(columns);
    for (const DataPacket::Row& row : packet.rows) {
        out << quint8(row.state) << qint32(row.changeIndex) << row.changed;
        for (int c = 0; c < columns; ++c)
            nulls.setBit(c, row.values[size_t(c)].isNull());
        out << nulls;
        for (int c = 0; c < columns; ++c) {
            if (!nulls.testBit(c))
                writeValue(out, row.values[size_t(c)], packet.fields[c].type);
        }
    }
    return bytes;
}

// The least bytes a field definition and a row take.
constexpr qsizetype FieldBytes = 4 + 1 + 4 + 4 + 1 + 1;
constexpr qsizetype RowBytes = 1 + 4 + 8 + 8;

DataPacket packetOf(const QByteArray& bytes)
{
    Reader in(bytes);
    DataPacket packet;
    const quint8 flags = in.number<quint8>();
    const quint32 fieldCount = in.number<quint32>();
    if (fieldCount == 0 || qsizetype(fieldCount) > in.left() / FieldBytes)
        bad(QStringLiteral("its field count is wrong"));
    packet.isDelta = flags & 1;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef def;
        def.name = in.text();
        const quint8 type = in.number<quint8>();
        def.size = in.number<qint32>();
        def.scale = in.number<qint32>();
        const quint8 attributes = in.number<quint8>();
        def.providerFlags = ProviderFlags::fromInt(in.number<quint8>());
        if (type == 0 || type > quint8(FieldType::Blob))
            bad(QStringLiteral("a field has an unknown type"));
        if (def.size < 0 || def.scale < 0 || def.scale > Money::Decimals)
            bad(QStringLiteral("a field has a wrong size or scale"));
        def.type = FieldType(type);
        def.required = attributes & 1;
        def.readOnly = attributes & 2;
        packet.fields.append(def);
    }
    const quint64 rowCount = in.number<quint64>();
    if (rowCount > quint64(in.left() / RowBytes))
        bad(QStringLiteral("the row count is wrong"));
    packet.rows.reserve(size_t(std::min<quint64>(rowCount, 4096))); // rows take room as they are read
    for (quint64 r = 0; r < rowCount; ++r) {
        DataPacket::Row row;
        const quint8 state = in.number<quint8>();
        if (state != 0 && state != 1 && state != 2 && state != 4 && state != 8)
            bad(QStringLiteral("row %1 has the unknown row state %2").arg(r + 1).arg(state));
        row.state = DataPacket::RowState(state);
        row.changeIndex = in.number<qint32>();
        row.changed = in.bits();
        const QBitArray nulls = in.bits();
        if (nulls.size() != qsizetype(fieldCount) || (!row.changed.isEmpty() && row.changed.size() != nulls.size()))
            bad(QStringLiteral("row %1 is damaged").arg(r + 1));
        row.values.resize(fieldCount);
        for (quint32 c = 0; c < fieldCount; ++c) {
            if (!nulls.testBit(c))
                row.values[c] = in.value(packet.fields[int(c)].type);
        }
        packet.rows.push_back(std::move(row));
    }
    if (in.left() != 0)
        bad(QStringLiteral("its rows are damaged"));
    return packet;
}

// The next bytes of the device; a sequential device is read in steps as
// its bytes arrive, so that a length it does not hold allocates nothing big.
QByteArray readExactly(QIODevice& device, quint64 length)
{
    if (length > quint64(std::numeric_limits<qsizetype>::max())
        || (!device.isSequential() && length > quint64(device.bytesAvailable())))
        bad(QStringLiteral("it is cut short"));
    constexpr quint64 Step = 1 << 20;
    QByteArray bytes;
    if (!device.isSequential())
        bytes.reserve(qsizetype(length));
    while (quint64(bytes.size()) < length) {
        const QByteArray chunk = device.read(qint64(std::min(Step, length - quint64(bytes.size()))));
        if (chunk.isEmpty() && !device.waitForReadyRead(30000))
            bad(QStringLiteral("it is cut short"));
        bytes += chunk;
    }
    return bytes;
}

} // namespace

namespace DataPacketBinary {

const char Magic[8] = {'O', 'R', 'B', 'L', 'K', 'C', 'D', 'S'};

void write(const DataPacket& packet, QIODevice& device)
{
    const QByteArray payload = payloadOf(packet);
    QDataStream out(&device);
    out.setVersion(StreamVersion);
    out.writeRawData(Magic, sizeof Magic);
    out << FormatVersion << quint64(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    out << checksum(payload);
    if (out.status() != QDataStream::Ok)
        bad(QStringLiteral("the data packet could not be written"));
}

DataPacket read(QIODevice& device)
{
    QDataStream head(readExactly(device, sizeof Magic + 4 + 8));
    char magic[sizeof Magic] = {};
    head.readRawData(magic, sizeof magic);
    if (!std::equal(magic, magic + sizeof magic, Magic))
        bad(QStringLiteral("it is not a client dataset file"));
    quint32 version = 0;
    quint64 length = 0;
    head >> version >> length;
    if (version != FormatVersion)
        bad(QStringLiteral("its format version %1 is not known").arg(version));
    const QByteArray payload = readExactly(device, length);
    quint32 crc = 0;
    QDataStream(readExactly(device, 4)) >> crc;
    if (crc != checksum(payload))
        bad(QStringLiteral("its checksum does not match"));
    return packetOf(payload);
}

} // namespace DataPacketBinary
