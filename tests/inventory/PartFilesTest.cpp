// The vendors' part files: a faulty file is refused whole, naming its line
// and column in the user's language; the maker list names files of its own
// folder only; the parts of a file are saved with their store rows all
// together or not at all, a bar code the book knows passed over.

#include "inventory/PartFiles.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A maker's file: the declaration on lines 1 to 6, each row on a line of
// its own from line 7.
QString makerFile(const QStringList& rows, const QString& fields = QStringLiteral(
                                               R"(<FIELD attrname="PART_ID" fieldtype="string" WIDTH="20"/>)"
                                               R"(<FIELD attrname="product_name" fieldtype="string" WIDTH="60"/>)"
                                               R"(<FIELD attrname="brand" fieldtype="string" WIDTH="60"/>)"
                                               R"(<FIELD attrname="net_weight" fieldtype="string" WIDTH="20"/>)"
                                               R"(<FIELD attrname="pic1" fieldtype="bin.hex" SUBTYPE="Binary"/>)"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAPACKET Version=\"2.0\">\n<METADATA><FIELDS>\n")
           + fields + QStringLiteral("\n</FIELDS><PARAMS/></METADATA>\n<ROWDATA>\n") + rows.join(u'\n')
           + QStringLiteral("\n</ROWDATA></DATAPACKET>\n");
}

// Each test writes its own XML into a temporary folder, loads it through PartFiles and then looks
// at the thrown message, at the dataset returned or, by SQL, at the book. Rows reach the book in
// two steps, LoadMakerFile() and then AddParts(), so a test can change the user or the database
// between them.
class PartFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.createSales();
        // parts() goes through dmMain, so it may be called only once that module exists. A list
        // that is already open is read again, so that it starts from this test's book.
        parts().active() ? parts().refresh() : parts().open();
    }
    void write(const QString& name, const QString& text)
    {
        // WriteOnly empties a file that is already there, so a test may write the same name again
        // and again. The QFile closes when it leaves scope, which puts the text on disk before a
        // loader reads it.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes have to be UTF-8, because that is the encoding the declaration written by
        // makerFile() names.
        file.write(text.toUtf8());
    }
    // The refusal of the maker's file; empty when it was taken.
    QString refusalOf(const QStringList& rows)
    {
        write(QStringLiteral("Maker.xml"), makerFile(rows));
        try {
            // The rows returned are dropped, since only the refusal matters here. An exception
            // other than AppError is not caught and fails the test.
            PartFiles::LoadMakerFile(folder.path(), QStringLiteral("Maker"));
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }
    QString value(const QString& sql) { return book.value(sql).toString(); }
    ClientDataSet& parts() { return *dmMain->cdsInvParts; }

    SalesBook book;
    QTemporaryDir folder;
};
}

// Each fault refuses the whole file, naming where it is: the row's tag, or
// the value the fault is in.
TEST_F(PartFilesTest, AFaultyRowRefusesTheFileNamingItsLineAndColumn)
{
    const QString good = QStringLiteral(R"(<ROW PART_ID="6281000000017" product_name="Green tea"/>)");
    // Columns count from 1 and point at the start of an attribute's name. In <ROW PART_ID="112"
    // product_name=...> the tag and its space take 5 characters, so PART_ID stands at column 6;
    // its 13 characters and a space put product_name at column 20. A fault of the row as a whole
    // is given at column 1, its tag.
    const struct {
        // The lengths tried, 401 and 81, are one above the limits of 400 and 80. Those limits are
        // not the WIDTH of 60 and 20 that makerFile() declares, so a value longer than its
        // declared width is not refused for that alone.
        QString row;
        const char* refusal;
    } cases[] = {
        {QStringLiteral(R"(<ROW product_name="Rice"/>)"), "line 8, column 1: the bar code (PART_ID) is missing"},
        {QStringLiteral(R"(<ROW PART_ID="6281000000017" product_name="Tea"/>)"),
         "line 8, column 6: the bar code 6281000000017 is given twice"},
        {QStringLiteral(R"(<ROW PART_ID="112" product_name="   "/>)"), "line 8, column 20: the product name (product_name) is missing"},
        {QStringLiteral(R"(<ROW PART_ID="113" product_name="%1"/>)").arg(QString(401, u'x')),
         "line 8, column 20: product_name is longer than 400 characters"},
        {QStringLiteral(R"(<ROW PART_ID="%1" product_name="Long code"/>)").arg(QString(81, u'7')),
         "line 8, column 6: PART_ID is longer than 80 characters"},
        {QStringLiteral(R"(<ROW PART_ID="114" product_name="Salt" colour="red"/>)"),
         "line 8, column 40: colour is not one of the fields the file declares"},
        {QStringLiteral(R"(<ROW PART_ID="115" product_name="Salt" pic1="@@@"/>)"), "line 8, column 40: pic1 is not Base64 data"},
        {QStringLiteral(R"(<ROW RowState="2" PART_ID="116" product_name="Salt"/>)"),
         "line 8, column 6: the row holds a change that was not saved into the file"},
        {QStringLiteral(R"(<ROW PART_ID="117" product_name="Salt">)"), "the XML is damaged here"},
        {QStringLiteral(R"(<ITEM PART_ID="118" product_name="Salt"/>)"), "line 8, column 1: ITEM is not a row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const QString refusal = refusalOf({good, c.row});
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("The part file Maker.xml was not taken: "))) << refusal.toStdString();
        // Only the start and the end are compared, because the case of the unclosed ROW gives no
        // position: where damaged XML is noticed is left to the parser.
        EXPECT_TRUE(refusal.endsWith(QString::fromLatin1(c.refusal))) << refusal.toStdString();
    }
    // The row is good but the declaration lacks product_name. The message expected has no line or
    // column, as a missing field has no place in the file, and it comes before any complaint that
    // the row uses an undeclared field.
    write(QStringLiteral("Maker.xml"), makerFile({good}, QStringLiteral(R"(<FIELD attrname="PART_ID" fieldtype="string"/>)")));
    EXPECT_THROW(
        {
            try {
                PartFiles::LoadMakerFile(folder.path(), QStringLiteral("Maker"));
            } catch (const AppError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("The part file Maker.xml was not taken: it has no field product_name"));
                // The message is checked first and the exception thrown on, so that EXPECT_THROW
                // still sees it. Without this the outer check would report that nothing was
                // thrown.
                throw;
            }
        },
        AppError);
    const QString twice = QStringLiteral(R"(<FIELD attrname="PART_ID" fieldtype="string"/>)");
    write(QStringLiteral("Maker.xml"), makerFile({good}, twice + twice));
    try {
        PartFiles::LoadMakerFile(folder.path(), QStringLiteral("Maker"));
        ADD_FAILURE() << "taken";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The part file Maker.xml was not taken: line 4, column %1: the field PART_ID is declared"
                                                  " without a name or twice")
                                       .arg(twice.size() + 1));
    }
    // The good row alone is taken, which shows that the refusals above came from the second row
    // and not from the one they share.
    EXPECT_EQ(refusalOf({good}), QString());
    // Loading on its own writes no part, not even for the file just taken; that is left to
    // AddParts().
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PARTS")), QStringLiteral("0"));
}

// In Arabic the refusal is Arabic, its line and column as numbers.
TEST_F(PartFilesTest, TheRefusalIsInTheUsersLanguage)
{
    // The object has to live to the end of the test, since the message is put together while
    // refusalOf() runs.
    const ArabicInterface arabic(book, true);
    const QString refusal = refusalOf({QStringLiteral(R"(<ROW PART_ID="1" product_name="Tea"/>)"),
                                       QStringLiteral(R"(<ROW product_name="Rice"/>)")});
    EXPECT_TRUE(refusal.contains(QStringLiteral("Maker.xml"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(u'8') && refusal.contains(u'1')) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("line"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("missing"))) << refusal.toStdString();
}

// The maker list names files of its own folder, each once; a name that
// leads out of it refuses the list at that name.
TEST_F(PartFilesTest, TheMakerListNamesFilesOfItsFolderOnly)
{
    const auto list = [](const QStringList& names) {
        QStringList rows;
        for (const QString& name : names)
            rows << QStringLiteral(R"(<ROW FileName="%1"/>)").arg(name);
        // The list has the same layout as a maker's file but declares the single field FileName,
        // so the row positions of makerFile() hold here too.
        return makerFile(rows, QStringLiteral(R"(<FIELD attrname="FileName" fieldtype="string" WIDTH="60"/>)"));
    };
    write(QStringLiteral("PartFiles.xml"), list({QStringLiteral("Sample Foods"), QStringLiteral("Dates Co"), QStringLiteral("Sample Foods")}));
    // The name given twice is kept where it first stood, and the order of the file is kept, not an
    // alphabetical one.
    EXPECT_EQ(PartFiles::Makers(folder.path()), (QStringList{QStringLiteral("Sample Foods"), QStringLiteral("Dates Co")}));
    // The four names are a step up, an absolute path, the parent folder itself and a backslash,
    // which is refused on every platform and not only where it separates folders.
    for (const char* outside : {"../outside", "/etc/passwd", "..", "sub\\file"}) {
        SCOPED_TRACE(outside);
        write(QStringLiteral("PartFiles.xml"), list({QStringLiteral("Sample Foods"), QString::fromLatin1(outside)}));
        try {
            PartFiles::Makers(folder.path());
            ADD_FAILURE() << "taken";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The part file PartFiles.xml was not taken: line 8, column 6: %1 is not the name of a "
                                                      "file of the folder")
                                           .arg(QString::fromLatin1(outside)));
        }
    }
    // LoadMakerFile() takes its name straight from the caller, so a path in it has to end in an
    // AppError there too, without help from Makers().
    EXPECT_THROW(PartFiles::LoadMakerFile(folder.path(), QStringLiteral("../Maker")), AppError);
    QFile::remove(folder.filePath(QStringLiteral("PartFiles.xml")));
    // A folder without its list is an error, not an empty list of makers.
    EXPECT_THROW(PartFiles::Makers(folder.path()), AppError);
}

// The rows make parts with their pictures and their store rows; a bar code
// a part has already is passed over.
TEST_F(PartFilesTest, TheRowsMakePartsWithTheirStoreRows)
{
    book.addPart(5, QStringLiteral("Green tea"));
    // The bar code is written by SQL after SetUp() loaded the part list, with no refresh here, so
    // passing the row over cannot rest on that earlier load.
    book.conn().execute(QStringLiteral("UPDATE PARTS SET PART_BAR_CODE = '6281000000017' WHERE PART_ID = 5"));
    // The length is given as 12 bytes. The first byte lies outside ASCII, so the comparison with
    // PHOTO below would fail if the picture went through UTF-8 text on its way.
    const QByteArray picture("\x89PNG picture", 12);
    write(QStringLiteral("Maker.xml"),
          makerFile({QStringLiteral(R"(<ROW PART_ID="6281000000017" product_name="Green tea"/>)"),
                     QStringLiteral(R"(<ROW PART_ID="6281000000024" product_name=" Date syrup " brand="Palm" net_weight="450 g" pic1="%1"/>)")
                         .arg(QString::fromLatin1(picture.toBase64())),
                     QStringLiteral(R"(<ROW PART_ID="6281000000031" product_name="Basmati rice"/>)")}));
    std::unique_ptr<ClientDataSet> rows = PartFiles::LoadMakerFile(folder.path(), QStringLiteral("Maker"));
    // The known bar code is still among the rows loaded; it is AddParts() that leaves it out.
    ASSERT_EQ(rows->recordCount(), 3);
    const PartFiles::TAdded added = PartFiles::AddParts(*rows);
    EXPECT_EQ(added.added, 2);
    EXPECT_EQ(added.passedOver, 1);
    EXPECT_EQ(parts().changeCount(), 0);
    // The name loses its outer spaces, "450 g" gives the unit g, and the specification is maker,
    // "/" and brand, here "/Palm" as no manufacturer is declared. Rice has neither brand nor
    // weight, yet its columns must be empty text: one null would make the joined text null and
    // LIST would skip the part.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DESCRIPTION || ':' || SPECEFICATION || ':' || MEASUREMENTS, '|') FROM"
                                   " (SELECT * FROM PARTS WHERE PART_ID <> 5 ORDER BY PART_BAR_CODE)")),
              QStringLiteral("Date syrup:/Palm:g|Basmati rice:/:"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PHOTO FROM PARTS WHERE PART_BAR_CODE = '6281000000024'")).toByteArray(), picture);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS S JOIN PARTS P ON P.PART_ID = S.PART_ID"
                                   " WHERE P.PART_BAR_CODE IN ('6281000000024', '6281000000031')")),
              QStringLiteral("2"));
    // The same dataset can be given again wherever its cursor was left. All three bar codes are in
    // the book by now, so all three are passed over.
    EXPECT_EQ(PartFiles::AddParts(*rows).passedOver, 3);
}

// A user who may not change parts adds none, and is told why.
TEST_F(PartFilesTest, AUserWhoMayNotChangePartsAddsNone)
{
    write(QStringLiteral("Maker.xml"), makerFile({QStringLiteral(R"(<ROW PART_ID="6281000000017" product_name="Green tea"/>)")}));
    std::unique_ptr<ClientDataSet> rows = PartFiles::LoadMakerFile(folder.path(), QStringLiteral("Maker"));
    // The level is lowered only after the file was loaded, so the refusal has to come from
    // AddParts(), which looks at the current user's record when it is called.
    ClientDataSet& user = *book.mis().cdsCurEmp;
    user.edit();
    user.fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(1);
    user.post();
    try {
        PartFiles::AddParts(*rows);
        ADD_FAILURE() << "added";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Parts are added only by a user who may change them: a manager, a department head or"
                                                  " the branch manager"));
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PARTS")), QStringLiteral("0"));
}

// The book refusing one part, or one store row, leaves nothing of the file
// in the book and nothing pending in the part list.
TEST_F(PartFilesTest, ARefusedPartLeavesNothingOfTheFile)
{
    // The part that will be refused comes second, so that the first has already been dealt with
    // when the refusal arrives and has to be undone.
    write(QStringLiteral("Maker.xml"), makerFile({QStringLiteral(R"(<ROW PART_ID="6281000000017" product_name="Green tea"/>)"),
                                                  QStringLiteral(R"(<ROW PART_ID="6281000000024" product_name="Refused"/>)")}));
    std::unique_ptr<ClientDataSet> rows = PartFiles::LoadMakerFile(folder.path(), QStringLiteral("Maker"));
    // The exception has to exist before the triggers, since both name it.
    book.conn().execute(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused by the test'"));
    // The first trigger stops the part's own row. The second stops its store row, and can do so
    // only when the part is already in PARTS, so there the part rows have to be taken back as
    // well.
    const char* refusing[] = {"CREATE TRIGGER TEST_REFUSE FOR PARTS BEFORE INSERT AS BEGIN"
                              " IF (NEW.DESCRIPTION = 'Refused') THEN EXCEPTION TEST_REFUSED; END",
                              "CREATE TRIGGER TEST_REFUSE FOR STORE_PARTS BEFORE INSERT AS BEGIN"
                              " IF (EXISTS (SELECT 1 FROM PARTS WHERE PART_ID = NEW.PART_ID AND DESCRIPTION = 'Refused'))"
                              " THEN EXCEPTION TEST_REFUSED; END"};
    for (const char* trigger : refusing) {
        SCOPED_TRACE(trigger);
        book.conn().execute(QString::fromLatin1(trigger));
        EXPECT_THROW(PartFiles::AddParts(*rows), AppError);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PARTS")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS")), QStringLiteral("0"));
        // The part list is checked apart from the tables, because new rows left in it could be
        // sent to the book by a later save.
        EXPECT_EQ(parts().changeCount(), 0);
        EXPECT_EQ(parts().recordCount(), 0);
        // Both triggers bear the same name, so the first has to go before the second can be
        // created.
        book.conn().execute(QStringLiteral("DROP TRIGGER TEST_REFUSE"));
    }
}

// The part files the program ships with its set-up folder are taken whole.
TEST_F(PartFilesTest, TheShippedSampleFileIsTaken)
{
    const QString setUp = TestEnvironment::buildPath(ORBLEK_SETUP_DIR);
    // The names and counts here are those of the sample file itself, so a change to that file
    // needs the same change here.
    EXPECT_EQ(PartFiles::Makers(setUp), QStringList{QStringLiteral("Sample Foods")});
    std::unique_ptr<ClientDataSet> rows = PartFiles::LoadMakerFile(setUp, QStringLiteral("Sample Foods"));
    EXPECT_EQ(rows->recordCount(), 5);
    // No record is looked up first, so this reads the one the dataset stands on after loading,
    // which has to have a picture.
    EXPECT_FALSE(rows->fieldByName(QStringLiteral("pic1")).isNull());
}
