// Damaged data packets, binary and XML: a fixed corpus of mutants of good
// packets, and crafted lengths and counts. Loading one either works or
// fails with a clear error; it never crashes, reads out of bounds or
// allocates what the packet merely claims. Built with AddressSanitizer.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketFormats.h"

#include <QBuffer>
#include <QDataStream>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace {

// A packet of every type with a change log, and its delta.
DataPacket goodPacket(bool delta)
{
    ClientDataSet ds;
    FieldDefs& defs = ds.fieldDefs();
    defs.add(QStringLiteral("CODE"), FieldType::SmallInt, 0, true);
    defs.add(QStringLiteral("NAME"), FieldType::String, 20);
    defs.add(QStringLiteral("BIG"), FieldType::LargeInt);
    defs.add(QStringLiteral("RATE"), FieldType::Float);
    defs.add(QStringLiteral("AMOUNT"), FieldType::Money);
    defs.add(QStringLiteral("POSTED"), FieldType::Boolean);
    defs.add(QStringLiteral("DAY"), FieldType::Date);
    defs.add(QStringLiteral("AT"), FieldType::Time);
    defs.add(QStringLiteral("ENTERED"), FieldType::DateTime);
    defs.add(QStringLiteral("NOTES"), FieldType::Memo);
    defs.add(QStringLiteral("IMAGE"), FieldType::Blob);
    ds.createDataSet();
    ds.setLogChanges(false);
    for (int i = 1; i <= 4; ++i) {
        ds.appendRecord({i, QStringLiteral("صف %1").arg(i), qlonglong(i) << 40, i / 3.0,
                         QVariant::fromValue(Money::fromRaw(i * 12345)), i % 2 == 0, QDate(2024, 2, i),
                         QVariant::fromValue(TimeOfDay(i, 0, 0, i)),
                         QVariant::fromValue(Timestamp(QDate(2024, 3, i), TimeOfDay(8, i))),
                         QStringLiteral("line\nnext"), QByteArray("\x00\x7f\xff", 3)});
    }
    ds.setLogChanges(true);
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("changed"));
    ds.post();
    ds.last();
    ds.deleteRecord();
    ds.appendRecord({9});
    return delta ? ds.delta() : ds.data();
}

QByteArray written(const DataPacket& packet, DataFormat format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DataPacketIO::write(packet, buffer, format);
    return buffer.data();
}

// A binary packet around the payload, with its length and checksum right.
QByteArray binaryFile(const QByteArray& payload)
{
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.writeRawData(DataPacketBinary::Magic, sizeof DataPacketBinary::Magic);
    out << quint32(2) << quint64(payload.size());
    out.writeRawData(payload.constData(), int(payload.size()));
    out << DataPacketBinary::checksum(payload);
    return file;
}

constexpr int HeadBytes = 8 + 4 + 8;

QByteArray payloadOf(const QByteArray& file)
{
    return file.mid(HeadBytes, file.size() - HeadBytes - 4);
}

// A device that cannot seek or tell its size, as a pipe or socket.
class SequentialBuffer : public QIODevice {
public:
    explicit SequentialBuffer(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_at);
        std::copy_n(m_bytes.constData() + m_at, count, data);
        m_at += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// Loads the bytes into a dataset and reads every value and change state.
// True when it loaded; false when it was refused with a clear error.
bool load(const QByteArray& bytes, bool sequential = false)
{
    try {
        QBuffer plain;
        plain.setData(bytes);
        plain.open(QIODevice::ReadOnly);
        SequentialBuffer stream(bytes);
        QIODevice& device = sequential ? static_cast<QIODevice&>(stream) : plain;
        ClientDataSet ds;
        ds.setData(DataPacketIO::read(device, QStringLiteral("mutant")));
        for (ds.first(); !ds.eof(); ds.next()) {
            for (int f = 0; f < ds.fieldCount(); ++f) {
                const Field& field = ds.field(f);
                field.displayText();
                field.oldValue();
                field.newValue();
                field.changed();
            }
        }
        ds.delta();
        ds.data();
        return true;
    } catch (const AppError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        return false;
    }
}

QByteArray mutated(QByteArray bytes, std::mt19937& random)
{
    auto at = [&](qsizetype room) { return qsizetype(random() % quint32(std::max<qsizetype>(1, bytes.size() - room))); };
    switch (random() % 5) {
    case 0: // a few bytes flipped
        for (int i = 0, n = 1 + int(random() % 4); i < n && !bytes.isEmpty(); ++i)
            bytes[at(0)] = char(random());
        break;
    case 1: { // a number overwritten with an extreme value
        static const char fills[] = {'\xff', '\x00', '\x7f', '\x80'};
        const qsizetype width = random() % 2 ? 8 : 4;
        if (bytes.size() > width)
            bytes.replace(at(width), width, QByteArray(width, fills[random() % 4]));
        break;
    }
    case 2: // cut short
        bytes.truncate(at(0));
        break;
    case 3: { // a slice repeated
        const qsizetype from = at(0);
        bytes.insert(at(0), bytes.mid(from, 1 + qsizetype(random() % 16)));
        break;
    }
    default: // a slice removed
        bytes.remove(at(0), 1 + qsizetype(random() % 16));
        break;
    }
    return bytes;
}

} // namespace

TEST(PacketFuzz, BinaryMutantsWithAValidChecksumLoadOrFailCleanly)
{
    std::mt19937 random(20240331);
    int loaded = 0;
    for (bool delta : {false, true}) {
        const QByteArray payload = payloadOf(written(goodPacket(delta), DataFormat::Binary));
        ASSERT_TRUE(load(binaryFile(payload)));
        for (int i = 0; i < 200; ++i) {
            const QByteArray mutant = binaryFile(mutated(payload, random));
            loaded += load(mutant, i % 4 == 0) ? 1 : 0;
        }
    }
    EXPECT_LT(loaded, 400); // most mutants are refused
}

TEST(PacketFuzz, XmlMutantsLoadOrFailCleanly)
{
    std::mt19937 random(31032024);
    for (bool delta : {false, true}) {
        const QByteArray xml = written(goodPacket(delta), DataFormat::Xml);
        ASSERT_TRUE(load(xml));
        for (int i = 0; i < 150; ++i)
            load(mutated(xml, random), i % 4 == 0);
    }
}

TEST(PacketFuzz, LengthsAndCountsBeyondTheDataAreRefused)
{
    const QByteArray payload = payloadOf(written(goodPacket(false), DataFormat::Binary));
    // The payload: flags, the field count, the fields (the first one's name
    // length first), the row count, then the rows. The row count ends what
    // a packet without rows holds.
    DataPacket noRows = goodPacket(false);
    noRows.rows.clear();
    const qsizetype rowCountAt = payloadOf(written(noRows, DataFormat::Binary)).size() - 8;
    const struct { const char* what; qsizetype at; QByteArray bytes; } crafted[] = {
        {"field count", 1, QByteArray("\x7f\xff\xff\xff", 4)},
        {"name length", 5, QByteArray("\x7f\xff\xff\xfe", 4)},
        {"row count", rowCountAt, QByteArray("\x00\x00\x00\x00\x7f\xff\xff\xff", 8)},
        {"changed bits of -1", rowCountAt + 8 + 1 + 4, QByteArray(8, '\xff')},
        {"null bits of 2^40", rowCountAt + 8 + 1 + 4 + 8, QByteArray("\x00\x00\x01\x00\x00\x00\x00\x00", 8)},
    };
    for (const auto& c : crafted) {
        QByteArray bad = payload;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_FALSE(load(binaryFile(bad))) << c.what;
        EXPECT_FALSE(load(binaryFile(bad), true)) << c.what;
    }

    // A head that claims 400 MB of payload before a few bytes, on a stream.
    QByteArray claim = binaryFile(payload).left(HeadBytes + 100);
    claim.replace(12, 8, QByteArray("\x00\x00\x00\x00\x19\x00\x00\x00", 8)); // the length after magic and version
    try {
        SequentialBuffer stream(claim);
        DataPacketIO::read(stream, QStringLiteral("claim"));
        ADD_FAILURE() << "a payload the stream does not hold was taken";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cut short"))) << e.message().toStdString();
    }
}
