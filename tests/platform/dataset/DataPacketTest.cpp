// Data packets in files: XML and binary round trips, change logs, damaged
// and unfitting files, declared encodings.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/DataPacket.h"
#include "tests/platform/dataset/DataSetTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every type, with Arabic text, nulls, dates, money, a memo with line
// breaks and a change log: row 2 modified, row 3 deleted, row 4 inserted.
std::unique_ptr<ClientDataSet> everyType()
{
    auto ds = std::make_unique<ClientDataSet>();
    FieldDefs& defs = ds->fieldDefs();
    defs.add(QStringLiteral("CODE"), FieldType::SmallInt, 0, true);
    defs.add(QStringLiteral("DESCRIPTION"), FieldType::String, 200);
    defs.add(QStringLiteral("BIG"), FieldType::LargeInt);
    defs.add(QStringLiteral("SMALL"), FieldType::Byte);
    defs.add(QStringLiteral("RATE"), FieldType::Float);
    defs.add(QStringLiteral("AMOUNT"), FieldType::Money);
    defs.add(QStringLiteral("PRICE"), FieldType::Decimal).scale = 2;
    defs.add(QStringLiteral("POSTED"), FieldType::Boolean);
    defs.add(QStringLiteral("DAY"), FieldType::Date);
    defs.add(QStringLiteral("AT"), FieldType::Time);
    defs.add(QStringLiteral("ENTERED_ON"), FieldType::DateTime);
    defs.add(QStringLiteral("NOTES"), FieldType::Memo);
    defs.add(QStringLiteral("IMAGE"), FieldType::Blob);
    ds->createDataSet();
    ds->fieldByName(QStringLiteral("CODE")).setProviderFlags(ProviderFlag::InKey | ProviderFlag::InWhere);
    // With logging off, these three rows become the base data and leave no trace in the change
    // log. Logged here, they would add to the change count of 3 and the four delta rows that the
    // tests expect.
    ds->setLogChanges(false);
    // Values at the edges of their types: -9007199254740993 is one past the integers a double
    // holds exactly, so a detour through double would change it. The blob passes its length of 4
    // because it starts with a zero byte, which would otherwise end the literal at once.
    ds->appendRecord({1, QStringLiteral("الإثنين"), qlonglong(-9007199254740993LL), 255, 0.1,
                      QVariant::fromValue(money("-922337203685477.5807")), QVariant::fromValue(money("12.34")), true,
                      QDate(1899, 12, 30), QVariant::fromValue(TimeOfDay(23, 59, 59, 9999)),
                      QVariant::fromValue(Timestamp(QDate(2024, 2, 29), TimeOfDay(8, 0, 0, 1))),
                      QStringLiteral("سطر\nline 2 \"quoted\" <&>\ttab"), QByteArray("\x00\x01\xff<", 4)});
    ds->appendRecord({2, QStringLiteral("Tuesday"), {}, {}, {}, QVariant::fromValue(money("0.0001")), {}, false,
                      QDate(2024, 1, 1)});
    ds->appendRecord({3, QString()}); // empty text is not null
    // From here on each step is logged: one edit, one insert and one delete, three changes in all.
    ds->setLogChanges(true);
    ds->locate(QStringLiteral("CODE"), 2);
    ds->edit();
    ds->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("الثلاثاء"));
    ds->fieldByName(QStringLiteral("AMOUNT")).clear();
    ds->post();
    ds->appendRecord({4, QStringLiteral("friday")});
    // The append moved the cursor to the new row, so row 3 has to be located before the delete.
    ds->locate(QStringLiteral("CODE"), 3);
    ds->deleteRecord();
    return ds;
}

// An exact text of a value, with its type.
QString exact(const QVariant& v)
{
    // Null is told apart before any conversion, so an empty string gives "QString=" while a null
    // gives "<null>".
    if (v.isNull())
        return QStringLiteral("<null>");
    QString text;
    switch (v.metaType().id()) {
    case QMetaType::QTime:
        text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QByteArray:
        text = QString::fromLatin1(v.toByteArray().toHex());
        break;
    case QMetaType::Double:
        // 17 significant digits tell any two doubles apart; 0.1 becomes 0.10000000000000001, so an
        // error in the last bit shows up.
        text = QString::number(v.toDouble(), 'g', 17);
        break;
    default:
        // Money gets its type id at run time and cannot be a case label, hence the comparison
        // here. Its raw integer is printed, which keeps rounding out of the comparison.
        text = v.metaType() == QMetaType::fromType<Money>() ? QString::number(v.value<Money>().raw()) : v.toString();
    }
    // The type name in front makes a value that comes back as another type differ: "int=1" is not
    // "QString=1".
    return QString::fromLatin1(v.typeName()) + u'=' + text;
}

// Every value of every row the dataset shows, then its delta, as text.
QStringList contents(ClientDataSet& ds)
{
    QStringList out;
    // Walks the dataset with its own cursor and leaves it past the last row, so a caller that
    // needs a current row must position it again. Each line starts with the update status, so rows
    // with equal values but a different status do not match.
    auto dump = [&](ClientDataSet& d) {
        for (d.first(); !d.eof(); d.next()) {
            QString line = QString::number(int(d.updateStatus()));
            for (int i = 0; i < d.fieldCount(); ++i)
                line += u'|' + exact(d.field(i).value());
            out << line;
        }
    };
    dump(ds);
    // The delta is put into a dataset of its own, so the same walk serves both and the cursor of
    // ds is not needed for it.
    ClientDataSet delta;
    delta.setData(ds.delta());
    out << QStringLiteral("delta");
    dump(delta);
    return out;
}

class DataPacketFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // GoogleTest builds a new fixture for each test, so each test gets an empty directory, which
    // is removed with its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DataPacketFiles, RoundTripsAreExact)
{
    for (DataFormat format : {DataFormat::Xml, DataFormat::Binary}) {
        SCOPED_TRACE(int(format));
        // Built anew for each format, since cancelUpdates at the end of the loop body undoes the
        // changes.
        auto ds = everyType();
        const QStringList before = contents(*ds);
        // Rows 1, 2 and 4 are shown. In the delta the edit of row 2 takes two rows, the original
        // and the modified one, and the delete and the insert take one each.
        ASSERT_EQ(before.size(), 8); // three rows, "delta", four delta rows
        const QString file = path(format == DataFormat::Xml ? "every.xml" : "every.cds");
        ds->saveToFile(file, format);

        ClientDataSet loaded;
        // The load is given no format, so it has to work it out from the file.
        loaded.loadFromFile(file);
        EXPECT_EQ(contents(loaded), before);
        EXPECT_EQ(loaded.changeCount(), 3);
        // Checked separately because contents() compares values and statuses, not field settings.
        EXPECT_EQ(loaded.fieldByName(QStringLiteral("CODE")).providerFlags(), ProviderFlag::InKey | ProviderFlag::InWhere);
        loaded.cancelUpdates(); // the reloaded change log undoes the same changes as the live one
        ds->cancelUpdates();
        EXPECT_EQ(contents(loaded), contents(*ds));
    }
}

TEST_F(DataPacketFiles, XmlIsAPlainDataPacket)
{
    auto ds = makeItems({{1, "Bolt", "1.5", "2024-01-31", -1}});
    const QString file = path("items.xml");
    ds->saveToFile(file, DataFormat::Xml);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Only these pieces are fixed; the text between them may vary. The row piece ends right after
    // DAY, so a further attribute there would fail the test, and it shows the date written without
    // dashes.
    for (const char* piece : {"<?xml version=\"1.0\" encoding=\"UTF-8\"", "<DATAPACKET Version=\"2.0\">",
                              "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"40\"",
                              "fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"18\" SUBTYPE=\"Money\"",
                              "<ROW ID=\"1\" NAME=\"Bolt\" AMOUNT=\"1.5\" DAY=\"20240131\"/>"})
        EXPECT_TRUE(text.contains(QLatin1String(piece))) << piece << "\n" << text.toStdString();

    // A control character that XML cannot carry is refused, not written damaged.
    ds->edit();
    ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("bell\x07"));
    ds->post();
    EXPECT_THROW(ds->saveToFile(path("bell.xml"), DataFormat::Xml), AppError);
    EXPECT_FALSE(QFile::exists(path("bell.xml")));
    ds->saveToFile(path("bell.cds"), DataFormat::Binary);
    ClientDataSet loaded;
    loaded.loadFromFile(path("bell.cds"));
    EXPECT_EQ(loaded.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("bell\x07"));
}

TEST_F(DataPacketFiles, DeclaredEncodingIsHonoured)
{
    const QString file = path("latin1.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte E9 is é in ISO-8859-1 but malformed as UTF-8 before a quote, so the name comes out
    // right only if the declaration is followed.
    f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA>"
            "<ROWDATA><ROW NAME=\"Caf\xe9\"/></ROWDATA></DATAPACKET>");
    f.close();
    ClientDataSet ds;
    ds.loadFromFile(file);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Café"));
}

TEST_F(DataPacketFiles, DamagedOrUnfittingFilesLeaveTheDatasetAsItWas)
{
    auto good = makeItems({{1, "Bolt", "1.5", nullptr, -1}, {2, "Nut", nullptr, nullptr, -1}});
    good->saveToFile(path("good.xml"), DataFormat::Xml);
    good->saveToFile(path("good.cds"), DataFormat::Binary);
    auto other = std::make_unique<ClientDataSet>();
    // This file is sound, but its only field, ID, is text of width 10, which does not fit the
    // fields of the dataset that loads it.
    other->addField(QStringLiteral("ID"), FieldType::String, 10);
    other->createDataSet();
    other->saveToFile(path("other.xml"), DataFormat::Xml);

    // Writes a changed copy and leaves the good file alone. Both files close when the lambda
    // returns, so the copy is complete before it is loaded.
    auto damage = [&](const char* from, const char* to, const std::function<QByteArray(QByteArray)>& change) {
        QFile in(path(from));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(path(to));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(change(in.readAll()));
    };
    damage("good.xml", "cut.xml", [](QByteArray b) { return b.left(b.size() - 40); });
    damage("good.cds", "cut.cds", [](QByteArray b) { return b.left(b.size() - 7); });
    // One bit of the middle byte changes and the length stays the same, so the size cannot give
    // the damage away.
    damage("good.cds", "flipped.cds", [](QByteArray b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20); return b; });
    // The XML stays well formed; only turning "1,5" into an amount can fail.
    damage("good.xml", "badvalue.xml", [](QByteArray b) { return b.replace("AMOUNT=\"1.5\"", "AMOUNT=\"1,5\""); });
    damage("good.xml", "empty.xml", [](QByteArray) { return QByteArray(); });

    // missing.xml is never written, which covers a file that cannot be opened.
    for (const char* name : {"cut.xml", "cut.cds", "flipped.cds", "badvalue.xml", "empty.xml", "other.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        auto ds = makeItems({{7, "Kept", nullptr, nullptr, -1}});
        // One logged edit before the load, so the checks below also show that a failed load keeps
        // the change log and the edited value.
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Kept too"));
        ds->post();
        try {
            ds->loadFromFile(path(name));
            ADD_FAILURE() << "loaded";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(path(name))) << e.message().toStdString();
        }
        EXPECT_TRUE(ds->active());
        EXPECT_EQ(ids(*ds), std::vector<int>{7});
        EXPECT_EQ(ds->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Kept too"));
        EXPECT_EQ(ds->changeCount(), 1);
    }
}

TEST_F(DataPacketFiles, DeltaPacketsKeepTheirShape)
{
    auto ds = everyType();
    ClientDataSet delta;
    delta.setData(ds->delta());
    delta.saveToFile(path("delta.xml"), DataFormat::Xml);
    ClientDataSet loaded;
    loaded.loadFromFile(path("delta.xml"));
    // Record 2 of the delta is the modified row, the one whose fields have both an old and a new
    // value to compare.
    delta.setRecNo(2);
    loaded.setRecNo(2);
    EXPECT_EQ(loaded.updateStatus(), UpdateStatus::Modified);
    for (int i = 0; i < delta.fieldCount(); ++i) {
        EXPECT_EQ(loaded.field(i).changed(), delta.field(i).changed()) << i;
        EXPECT_EQ(loaded.field(i).oldValue(), delta.field(i).oldValue()) << i;
    }
    // AMOUNT went from 0.0001 to null. The file has to keep that apart from a field nobody
    // touched, or the change would be lost.
    EXPECT_TRUE(loaded.fieldByName(QStringLiteral("AMOUNT")).changed()); // changed to null
}

TEST_F(DataPacketFiles, QueryRowsTakeTheFieldTypes)
{
    // A provider fills a dataset from query rows and column definitions.
    DataPacket packet;
    packet.fields = {FieldDef{QStringLiteral("ID"), FieldType::SmallInt},
                     FieldDef{QStringLiteral("AMOUNT"), FieldType::Money},
                     FieldDef{QStringLiteral("DAY"), FieldType::Date}};
    auto addRow = [&](std::vector<QVariant> values) {
        DataPacket::Row row;
        row.values = std::move(values);
        packet.rows.push_back(std::move(row));
    };
    // None of these values has the type of its field: a 64-bit integer for SmallInt, a plain int
    // for Money and day-first text for Date. setData converts them, and the checks below read the
    // first row.
    addRow({qlonglong(7), 5, QStringLiteral("29-02-2024")});
    addRow({8, QStringLiteral("0.125"), QVariant()});
    ClientDataSet ds;
    ds.setData(packet);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).value().metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AMOUNT")).value().value<Money>(), money("5"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DAY")).value(), QVariant(QDate(2024, 2, 29)));
    // Rows that arrive in a packet like this one count as unchanged data, not as inserts.
    EXPECT_EQ(ds.changeCount(), 0);

    addRow({70000, QVariant(), QVariant()}); // does not fit a small integer
    // 70000 is above 32767, the largest 16-bit value. The whole packet is refused, and the dataset
    // still shows the two rows it had.
    EXPECT_THROW(ds.setData(packet), AppError);
    EXPECT_EQ(ids(ds), (std::vector<int>{7, 8}));
}
