// The files a user picks to import, read whole before anything is taken
// from them: each bad file is refused with its cause, in Arabic in an
// Arabic session.

#include "foundation/ImportFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
class ImportFileTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endProgram(); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.path(name);
        putFile(path, bytes);
        return path;
    }
    // A data packet of one row: a number and an Arabic name.
    QString packet(const QString& name)
    {
        ClientDataSet rows;
        rows.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer, 0);
        rows.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 40);
        rows.createDataSet();
        rows.append();
        rows.field(0).setValue(7);
        rows.field(1).setValue(QStringLiteral("مؤسسة الأطلس"));
        rows.post();
        const QString path = home.path(name);
        rows.saveToFile(path, DataFormat::Xml);
        return path;
    }

    FoundationTestHome home;
};

const QByteArray Junk("\x7f" "ELF\x02\x01\x01\x00\x00\x00\xff\xfe\x03\x00\x3e\x00", 16);
// "Present days" in Arabic, as the older Windows code page writes it.
const QByteArray CodePage1256("\xc7\xe1\xc3\xc7\xe3 \xc7\xe1\xcd\xc7\xd6\xd1\xc9\t20\n");
}

TEST_F(ImportFileTest, EveryBadFileIsRefusedWithItsCause)
{
    const QString good = packet(QStringLiteral("vendors.xml"));
    QByteArray cut = fileBytes(good);
    cut.chop(cut.size() / 3);
    QDir(home.root()).mkdir(QStringLiteral("folder.txt"));
    const QString tooLarge = write(QStringLiteral("large.txt"), QByteArray(int(ImportFile::MaxBytes) + 1, 'a'));
    const struct {
        const char* what;
        QString path;
        const char* textRefusal;   // empty: the text is read
        const char* packetRefusal; // empty: the packet is read
    } cases[] = {
        {"no file of the name", home.path(QStringLiteral("missing.txt")), "The file missing.txt cannot be read",
         "The file missing.txt cannot be read"},
        {"a folder", home.path(QStringLiteral("folder.txt")), "The file folder.txt cannot be read",
         "The file folder.txt cannot be read"},
        {"no name", QString(), "A file has to be selected", "A file has to be selected"},
        {"empty", write(QStringLiteral("empty.txt"), {}), "The file empty.txt is empty", "The file empty.txt is empty"},
        {"binary junk", write(QStringLiteral("junk.txt"), Junk), "The file junk.txt is not a text file",
         "The file junk.txt is damaged or is not a data packet"},
        {"UTF-16 text", write(QStringLiteral("wide.txt"), QByteArray("\xff\xfe" "1\0\t\0" "2\0" "0\0", 10)),
         "The file wide.txt is not a text file", "The file wide.txt is damaged or is not a data packet"},
        {"not UTF-8", write(QStringLiteral("arabic.txt"), CodePage1256),
         "The file arabic.txt is not UTF-8 text: save it as UTF-8 and import it again",
         "The file arabic.txt is damaged or is not a data packet"},
        {"larger than an import reads", tooLarge, "The file large.txt is larger than 16 MB", "The file large.txt is larger than 16 MB"},
        {"a data packet cut short", write(QStringLiteral("cut.xml"), cut), "",
         "The file cut.xml is damaged or is not a data packet"},
        {"a good data packet", good, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(thrownMessage([&] { ImportFile::ReadText(c.path); }), QString::fromUtf8(c.textRefusal));
        ClientDataSet rows;
        EXPECT_EQ(thrownMessage([&] { ImportFile::LoadDataPacket(rows, c.path); }), QString::fromUtf8(c.packetRefusal));
        EXPECT_EQ(rows.active() ? rows.recordCount() : 0, *c.packetRefusal ? 0 : 1);
    }
}

TEST_F(ImportFileTest, TextIsReadWholeWithoutItsByteOrderMark)
{
    const QByteArray text = "\xef\xbb\xbf" "11;19.5\r\n" + QStringLiteral("١٢;حاضر").toUtf8() + "\n" + QByteArray(100000, '9');
    EXPECT_EQ(ImportFile::ReadText(write(QStringLiteral("april.txt"), text)), QString::fromUtf8(text.mid(3)));
}

TEST_F(ImportFileTest, InArabicTheCauseIsArabic)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    const struct {
        QString path;
        QString refusal;
    } cases[] = {
        {write(QStringLiteral("empty.txt"), {}), QStringLiteral("الملف empty.txt فارغ")},
        {write(QStringLiteral("junk.txt"), Junk), QStringLiteral("الملف junk.txt ليس ملفا نصيا")},
        {write(QStringLiteral("arabic.txt"), CodePage1256),
         QStringLiteral("الملف arabic.txt ليس نصا بترميز UTF-8: احفظه بترميز UTF-8 ثم استورده مرة أخرى")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thrownMessage([&] { ImportFile::ReadText(c.path); }), c.refusal);
    ClientDataSet rows;
    EXPECT_EQ(thrownMessage([&] { ImportFile::LoadDataPacket(rows, cases[1].path); }),
              QStringLiteral("الملف junk.txt تالف أو ليس حزمة بيانات"));
    home.endTranslation();
}
