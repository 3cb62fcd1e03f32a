// Binary data packets (".CDS" files):
//   "ORBLKCDS"  magic, 8 bytes
//   quint32     format version (1)
//   quint64     payload length
//   payload     QDataStream (Qt 6.4 form): flags, fields, rows
//   quint32     CRC-32 of the payload
// Each row: state, change index, changed-field bits (delta rows), null bits,
// then the non-null values in their field's binary form.

#include "platform/dataset/DataPacketFormats.h"

#include "platform/core/Money.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <array>

namespace {

constexpr quint32 FormatVersion = 1;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

[[noreturn]] void bad(const QString& reason)
{
    throw PacketFormatError{reason};
}

quint32 crc32(const QByteArray& data)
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
        out << qint32(v.toTime().msecsSinceStartOfDay());
        break;
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        out << qint64(dt.date().toJulianDay()) << qint32(dt.time().msecsSinceStartOfDay());
        break;
    }
    case FieldType::Blob:
        out << v.toByteArray();
        break;
    case FieldType::Unknown:
        break;
    }
}

QVariant readValue(QDataStream& in, FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        QString s;
        in >> s;
        return s;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte: {
        qint32 v = 0;
        in >> v;
        return int(v);
    }
    case FieldType::LargeInt: {
        qint64 v = 0;
        in >> v;
        return qlonglong(v);
    }
    case FieldType::Single:
    case FieldType::Float: {
        double v = 0;
        in >> v;
        return v;
    }
    case FieldType::Money:
    case FieldType::Decimal: {
        qint64 v = 0;
        in >> v;
        return QVariant::fromValue(Money::fromRaw(v));
    }
    case FieldType::Boolean: {
        quint8 v = 0;
        in >> v;
        return v != 0;
    }
    case FieldType::Date: {
        qint64 v = 0;
        in >> v;
        return QDate::fromJulianDay(v);
    }
    case FieldType::Time: {
        qint32 v = 0;
        in >> v;
        return QTime::fromMSecsSinceStartOfDay(v);
    }
    case FieldType::DateTime: {
        qint64 day = 0;
        qint32 ms = 0;
        in >> day >> ms;
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case FieldType::Blob: {
        QByteArray b;
        in >> b;
        return b;
    }
    case FieldType::Unknown:
        break;
    }
    return {};
}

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

DataPacket packetOf(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    DataPacket packet;
    quint8 flags = 0;
    quint32 fieldCount = 0;
    in >> flags >> fieldCount;
    if (in.status() != QDataStream::Ok || fieldCount == 0 || fieldCount > 100000)
        bad(QStringLiteral("it has no fields"));
    packet.isDelta = flags & 1;
    for (quint32 i = 0; i < fieldCount; ++i) {
        FieldDef def;
        quint8 type = 0, attributes = 0, providerFlags = 0;
        qint32 size = 0, scale = 0;
        in >> def.name >> type >> size >> scale >> attributes >> providerFlags;
        if (type == 0 || type > quint8(FieldType::Blob))
            bad(QStringLiteral("a field has an unknown type"));
        def.type = FieldType(type);
        def.size = size;
        def.scale = scale;
        def.required = attributes & 1;
        def.readOnly = attributes & 2;
        def.providerFlags = ProviderFlags::fromInt(providerFlags);
        packet.fields.append(def);
    }
    quint64 rowCount = 0;
    in >> rowCount;
    if (in.status() != QDataStream::Ok || rowCount > quint64(bytes.size()))
        bad(QStringLiteral("the row count is wrong"));
    packet.rows.reserve(size_t(rowCount));
    QBitArray nulls;
    for (quint64 r = 0; r < rowCount && in.status() == QDataStream::Ok; ++r) {
        DataPacket::Row row;
        quint8 state = 0;
        qint32 changeIndex = -1;
        in >> state >> changeIndex >> row.changed >> nulls;
        if (nulls.size() != int(fieldCount))
            bad(QStringLiteral("row %1 is damaged").arg(r + 1));
        row.state = DataPacket::RowState(state);
        row.changeIndex = changeIndex;
        row.values.resize(fieldCount);
        for (quint32 c = 0; c < fieldCount; ++c) {
            if (!nulls.testBit(int(c)))
                row.values[c] = readValue(in, packet.fields[int(c)].type);
        }
        packet.rows.push_back(std::move(row));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        bad(QStringLiteral("its rows are damaged"));
    return packet;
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
    out << crc32(payload);
    if (out.status() != QDataStream::Ok)
        bad(QStringLiteral("the data packet could not be written"));
}

DataPacket read(QIODevice& device)
{
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    char magic[sizeof Magic] = {};
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) || !std::equal(magic, magic + sizeof magic, Magic))
        bad(QStringLiteral("it is not a client dataset file"));
    quint32 version = 0;
    quint64 length = 0;
    in >> version >> length;
    if (in.status() != QDataStream::Ok)
        bad(QStringLiteral("it is cut short"));
    if (version != FormatVersion)
        bad(QStringLiteral("its format version %1 is not known").arg(version));
    if (length > quint64(device.bytesAvailable()) && !device.isSequential())
        bad(QStringLiteral("it is cut short"));
    QByteArray payload(qsizetype(length), Qt::Uninitialized);
    if (in.readRawData(payload.data(), int(length)) != int(length))
        bad(QStringLiteral("it is cut short"));
    quint32 crc = 0;
    in >> crc;
    if (in.status() != QDataStream::Ok)
        bad(QStringLiteral("it is cut short"));
    if (crc != crc32(payload))
        bad(QStringLiteral("its checksum does not match"));
    return packetOf(payload);
}

} // namespace DataPacketBinary
