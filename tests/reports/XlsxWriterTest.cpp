/*
 * Tests the workbook writer and the report renderer by the files they leave behind. A test fills a
 * sheet and saves it in a temporary directory; the helpers then unzip its XML parts and resolve
 * the style indexes of the cells, so expectations can speak of bold text or thick edges. Saving
 * ends the workbook, so a test that saves twice starts a new one in between. Address conversion,
 * grid sorting and running a program are tested without a workbook.
 */
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/report/ReportDocument.h"
#include "reports/RptConn.h"
#include "reports/SpreadsheetRenderer.h"
#include "reports/XlsxWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkbookCells.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// One part of a saved workbook, as the zip holds it.
QByteArray workbookPart(const QString& file, const QString& part)
{
    // Needs an unzip program on the search path. With -p it sends the bare contents to standard
    // output and its complaints to the error stream, so a part the workbook lacks comes back as an
    // empty array.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// The defaults describe a plain number cell. A lookup in a const hash returns the same for an
// address the sheet does not hold, so an absent cell passes as unformatted.
struct SavedCell {
    QString type;    // the cell's "t": "s" for a shared text, empty for a number
    bool formula = false;
    bool bold = false;
    QHash<QString, QString> edges; // "left", "right", "top", "bottom" -> line style
};

// The cells of the saved workbook's first sheet with their fonts and borders.
QHash<QString, SavedCell> savedCells(const QString& file)
{
    // Cells refer to an xf by position, and the xf to a font and a border by position. These lists
    // must keep the file's order and take plain entries too, or the indexes shift.
    QList<bool> fontBold;
    QList<QHash<QString, QString>> borders;
    QList<QPair<int, int>> xfs; // font, border
    QXmlStreamReader styles(workbookPart(file, QStringLiteral("xl/styles.xml")));
    // The collection last entered. Element names repeat in the style part: an xf stands under
    // cellStyleXfs as well as cellXfs, and only the latter are what cells point to.
    QString list;
    while (!styles.atEnd()) {
        // False means a closing tag or an error, not yet the end of the part, so the walk goes on
        // until atEnd.
        if (!styles.readNextStartElement())
            continue;
        const QStringView name = styles.name();
        if (name == u"fonts" || name == u"borders" || name == u"cellXfs" || name == u"cellStyleXfs")
            list = name.toString();
        else if (name == u"font" && list == u"fonts")
            fontBold.append(false);
        else if (name == u"b" && list == u"fonts")
            fontBold.last() = true;
        else if (name == u"border" && list == u"borders")
            borders.append(QHash<QString, QString>());
        else if (list == u"borders" && styles.attributes().hasAttribute(QLatin1StringView("style")))
            borders.last().insert(name.toString(), styles.attributes().value(QLatin1StringView("style")).toString());
        else if (name == u"xf" && list == u"cellXfs")
            xfs.append(qMakePair(styles.attributes().value(QLatin1StringView("fontId")).toInt(), styles.attributes().value(QLatin1StringView("borderId")).toInt()));
    }
    QHash<QString, SavedCell> cells;
    QXmlStreamReader sheet(workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString current;
    while (!sheet.atEnd()) {
        if (!sheet.readNextStartElement())
            continue;
        if (sheet.name() == u"c") {
            current = sheet.attributes().value(QLatin1StringView("r")).toString();
            SavedCell& cell = cells[current];
            cell.type = sheet.attributes().value(QLatin1StringView("t")).toString();
            // A cell without the s attribute reads as index 0, the default format. With s = 2 the
            // third xf applies; if that holds fontId 1 and borderId 0, the cell gets the second
            // font and the first border.
            const auto xf = xfs.value(sheet.attributes().value(QLatin1StringView("s")).toInt());
            cell.bold = fontBold.value(xf.first);
            cell.edges = borders.value(xf.second);
        } else if (sheet.name() == u"f") {
            cells[current].formula = true;
        }
    }
    return cells;
}

class XlsxWriterTest : public ::testing::Test {
protected:
    // The name is fixed, so a second save replaces the first file, and whatever a test needs from
    // that one must be read before. ASSERT cannot be used in a function that returns a value.
    QString save()
    {
        const QString file = dir.filePath(QStringLiteral("sheet.xlsx"));
        EXPECT_TRUE(xl.SaveXlFile(file, false)) << xl.LastError().toStdString();
        return file;
    }
    QTemporaryDir dir;
    XlsxWriter xl;
};

TEST(XlsxAddresses, CellToLetters)
{
    // Letters count from 1 without a zero digit: 26 is still Z, 53 = 2 * 26 + 1 gives BA, and 702
    // = 26 * 26 + 26 gives ZZ.
    const struct { int row, col; const char* address; } cases[] = {
        {1, 1, "A1"}, {1, 26, "Z1"}, {1, 27, "AA1"}, {3, 52, "AZ3"}, {7, 53, "BA7"}, {100, 702, "ZZ100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XlsxWriter::XlConvToAlphaCell(c.row, c.col), QString::fromLatin1(c.address)) << c.col;
}

TEST(XlsxAddresses, LettersToColumn)
{
    // Spaces around the letters and lower case are accepted. An empty text, a digit or a third
    // letter answers 0, which is no column.
    const struct { const char* text; int col; } cases[] = {
        {"A", 1}, {" C ", 3}, {"Z", 26}, {"AA", 27}, {"AZ", 52}, {"BA", 53}, {"ba", 53}, {"", 0}, {"A1", 0}, {"ABC", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XlsxWriter::XlConvAlphaColToNum(QString::fromLatin1(c.text)), c.col) << c.text;
}

TEST(XlsxAddresses, AddressToRowAndColumn)
{
    int row = -1, col = -1;
    EXPECT_TRUE(XlsxWriter::XlConvFromAlphaCell(QStringLiteral("AB12"), row, col));
    EXPECT_EQ(col, 28);
    EXPECT_EQ(row, 12);

    for (const char* bad : {"ABC", "12", "A1X"}) {
        // A refused address is also reported in a dialog, so the expected message must be scripted
        // before the call. The cases lack a row, lack a column, or go on after the row.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("This is not a cell address: ") + QLatin1StringView(bad)}});
        row = col = -1;
        EXPECT_FALSE(XlsxWriter::XlConvFromAlphaCell(QString::fromLatin1(bad), row, col)) << bad;
        EXPECT_EQ(row, -1);
        script->verifyFinished();
    }
}

// The text methods store a shared string even where the text looks like a formula; XlFormulaToCell
// is the call that writes one. Otherwise the text would be calculated when the file is opened.
TEST_F(XlsxWriterTest, TextStartingWithEqualsStaysText)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlTextToRange(QStringLiteral("=1+1"), 1, 1, 1, 1, 10, {});
    xl.XlTextToCell(2, 1, QStringLiteral("=SUM(A1:A1)"), 10, false);
    xl.XlNumberToCell(3, 1, 12.5);
    xl.XlFormulaToCell(4, 1, QStringLiteral("=A3*2"));
    const auto cells = savedCells(save());
    EXPECT_EQ(cells[QStringLiteral("A1")].type, QStringLiteral("s"));
    EXPECT_FALSE(cells[QStringLiteral("A1")].formula);
    EXPECT_EQ(cells[QStringLiteral("A2")].type, QStringLiteral("s"));
    EXPECT_FALSE(cells[QStringLiteral("A2")].formula);
    EXPECT_EQ(cells[QStringLiteral("A3")].type, QString());
    EXPECT_TRUE(cells[QStringLiteral("A4")].formula);
}

// XlvBoldText is used up by the range that applies a font: row 1 takes it for both of its cells
// and row 2 is plain again. A caller must set it anew before the next bold range.
TEST_F(XlsxWriterTest, BoldAppliesToOneRangeOnly)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlvBoldText = true;
    xl.XlTextToRange(QStringLiteral("first"), 1, 1, 1, 2, 10, QStringLiteral("Arial"));
    xl.XlTextToRange(QStringLiteral("second"), 2, 1, 2, 2, 10, {});
    // Without a font size the flag waits for the next range that sets one.
    xl.XlvBoldText = true;
    xl.XlTextToRange(QStringLiteral("no font"), 3, 1, 3, 1, 0, {});
    xl.XlTextToRange(QStringLiteral("font"), 4, 1, 4, 1, 11, {});
    const auto cells = savedCells(save());
    EXPECT_TRUE(cells[QStringLiteral("A1")].bold);
    EXPECT_TRUE(cells[QStringLiteral("B1")].bold);
    EXPECT_FALSE(cells[QStringLiteral("A2")].bold);
    EXPECT_FALSE(cells[QStringLiteral("A3")].bold);
    EXPECT_TRUE(cells[QStringLiteral("A4")].bold);
}

TEST_F(XlsxWriterTest, EdgeLinesDrawOneEdge)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlTextToCell(2, 2, QStringLiteral("x"), 10, false);
    // The range is A1 to C2 and the line belongs to its lower edge, so the three cells of row 2
    // get it and A1 stays bare.
    xl.DrawBottomLine(1, 1, 2, 3, XlsxWriter::xlContinuous);
    xl.XlSetRangeBorder(5, 1, 5, 1, true, false);
    // Drawing xlNone takes the bottom line off the frame drawn just before and must leave its
    // other three edges thick.
    xl.DrawBottomLine(5, 1, 5, 1, XlsxWriter::xlNone);
    const auto cells = savedCells(save());
    for (const char* ref : {"A2", "B2", "C2"})
        EXPECT_EQ(cells[QLatin1StringView(ref)].edges, (QHash<QString, QString>{{QStringLiteral("bottom"), QStringLiteral("thin")}}))
            << ref;
    EXPECT_TRUE(cells[QStringLiteral("A1")].edges.isEmpty());
    EXPECT_EQ(cells[QStringLiteral("A5")].edges,
              (QHash<QString, QString>{{QStringLiteral("left"), QStringLiteral("thick")},
                                       {QStringLiteral("right"), QStringLiteral("thick")},
                                       {QStringLiteral("top"), QStringLiteral("thick")}}));
}

TEST_F(XlsxWriterTest, OnlyPageOneSetsA4)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlTextToCell(1, 1, QStringLiteral("x"), 10, false);
    // The value 2 writes no paper size and leaves the margins as they are; the value 1 below
    // writes size 9, the format's code for A4.
    xl.SetPage(2);
    const QByteArray unchanged = workbookPart(save(), QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(unchanged.contains("paperSize"));
    EXPECT_TRUE(unchanged.contains("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\""));

    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlTextToCell(1, 1, QStringLiteral("x"), 10, false);
    xl.SetPage(1);
    const QByteArray a4 = workbookPart(save(), QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(a4.contains("paperSize=\"9\""));
    EXPECT_TRUE(a4.contains("top=\"0.5\" bottom=\"0.5\" header=\"0\" footer=\"0\""));
}

TEST_F(XlsxWriterTest, MergesPicturesAndWidthsReachTheFile)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlvCellMerge = true;
    xl.XlvTextHorizAllign = XlsxWriter::xlCenter;
    xl.XlTextToRange(QStringLiteral("Heading"), 1, 1, 1, 4, 14, {});
    xl.XlTextToCell(3, 2, QStringLiteral("a rather long text"), 10, false);
    // The order here is first row, last row, first column, last column, unlike the corner pairs of
    // XlTextToRange. Rows 5 and 6 are merged separately, into A5:B5 and A6:B6, not into one block.
    xl.XlMergeCells(5, 6, 1, 2);
    xl.XlAutoFitCol(1, 2);
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    EXPECT_TRUE(xl.XlAddPicture(picture, 10, 20));
    EXPECT_FALSE(xl.XlAddPicture(dir.filePath(QStringLiteral("missing.png")), 0, 0));
    const QString file = save();
    const QByteArray sheet = workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A1:D1\"/>"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A5:B5\"/>"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A6:B6\"/>"));
    // The pattern stops inside the number, so further digits after 20.7 are left open.
    EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"2\" width=\"20.7"));
    EXPECT_FALSE(workbookPart(file, QStringLiteral("xl/media/image1.png")).isEmpty());
}

TEST_F(XlsxWriterTest, WhatAWriterCannotDoAnswersUnsupported)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    int value = 0;
    // Initialisers in braces run in the order written, so the error text checked below is the one
    // left by the last call, the save to copy.pdf.
    const bool results[] = {
        xl.OpenXlWorkBook(QStringLiteral("any.xlsx")), xl.XlDeleteRow(1), xl.XlCopyRow(10, 0),
        xl.XlCopyCellRange(1, 1, 2, 1, 2, 0), xl.XlCopyCell(1, 1, 0, 1), xl.XlRowSizeInPixls(1, value),
        xl.XlRowLocInPixls(2, 1, value), xl.XlSetWorkSheetInfo(9, 0.5, 0.5, 0, 0),
        xl.SaveXlFile(dir.filePath(QStringLiteral("copy.pdf")), true),
    };
    for (bool result : results)
        EXPECT_FALSE(result);
    EXPECT_EQ(xl.LastError(), QStringLiteral("unsupported"));
    EXPECT_FALSE(QDir(dir.path()).exists(QStringLiteral("copy.pdf")));
    EXPECT_EQ(xl.XlvPageRowCount, 0);
}

TEST_F(XlsxWriterTest, SaveNamesTheFileXlsxAndEndsTheWorkbook)
{
    ASSERT_TRUE(xl.NewXlWorkBook());
    xl.XlTextToCell(1, 1, QStringLiteral("x"), 10, false);
    EXPECT_EQ(xl.XlGetCellValue(1, 1), QStringLiteral("x"));
    ASSERT_TRUE(xl.SaveXlFile(dir.filePath(QStringLiteral("list.xls")), false));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("list.xlsx"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.xlsx")});
    // The save has already ended the workbook, so there is nothing left to close and the answer is
    // false.
    EXPECT_FALSE(xl.CloseExcel());
}

TEST(StringGridSortTest, SortsRowsBelowTheHeading)
{
    QList<QStringList> headingOnly{{QStringLiteral("Name"), QStringLiteral("Code")}};
    StringGridSort(headingOnly, 1);
    EXPECT_EQ(headingOnly, (QList<QStringList>{{QStringLiteral("Name"), QStringLiteral("Code")}}));

    QList<QStringList> grid{{QStringLiteral("Name"), QStringLiteral("Code")},
                            {QStringLiteral("b@x"), QStringLiteral("2")},
                            {QStringLiteral("C"), QStringLiteral("1")},
                            {QStringLiteral("a"), QStringLiteral("3")}};
    // Row 0 stays on top and the others move whole, ordered without regard to case. By character
    // code C (67) would come before a (97) and b (98).
    StringGridSort(grid, 0);
    EXPECT_EQ(grid, (QList<QStringList>{{QStringLiteral("Name"), QStringLiteral("Code")},
                                        {QStringLiteral("a"), QStringLiteral("3")},
                                        {QStringLiteral("b@x"), QStringLiteral("2")},
                                        {QStringLiteral("C"), QStringLiteral("1")}}));
}

TEST(ExecAndWaitTest, WaitsForTheProgramAndFailsWhenItCannotStart)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("done"));
    // The delay gives the test its force: had the call returned at once, the marker would not
    // exist yet. The double quotes keep the script one argument for the shell, the single quotes
    // protect the path.
    EXPECT_TRUE(ExecAndWait(QStringLiteral("/bin/sh"), QStringLiteral("-c \"sleep 0.2; touch '%1'\"").arg(marker)));
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_FALSE(ExecAndWait(dir.filePath(QStringLiteral("no-such-program")), {}));
}

} // namespace

namespace {

TEST(XlsxCellPlaces, CellsOutsideTheSheetAreRefused)
{
    XlsxWriter xl;
    xl.NewXlWorkBook();
    // Rows run from 1 to 1048576 and columns from 1 to 16384; the last two places lie one past
    // each limit.
    const struct { int row, col; } places[] = {{0, 1}, {1, 0}, {-3, 2}, {1048577, 1}, {1, 16385}};
    for (const auto& p : places) {
        QString message;
        try {
            xl.XlTextToCell(p.row, p.col, QStringLiteral("x"), 10, false);
        } catch (const AppError& error) {
            message = error.message();
        }
        // The refusal is an exception, not a false result. If nothing is thrown, the message stays
        // empty and the comparison fails.
        EXPECT_EQ(message, QStringLiteral("The cell is outside the sheet: %1, %2").arg(p.row).arg(p.col));
    }
    xl.XlTextToCell(1048576, 16384, QStringLiteral("last"), 10, false);
    EXPECT_EQ(xl.XlGetCellValue(1048576, 16384), QStringLiteral("last"));
    EXPECT_EQ(xl.XlGetCellValue(5, 5), QString());
}

} // namespace

namespace {

// A report's table as a workbook: each line a row, each place a column in
// reading order (the title's place is the first column's), figures as
// numbers in their formats, bold kept; right to left for such a report. A
// report without a table is refused and no file is made.
TEST(SpreadsheetRendererTest, TheReportsLinesBecomeRowsAndItsPlacesColumns)
{
    QTemporaryDir dir;
    ReportDocument document;
    document.rightToLeft = true;
    // An item holds its place, its text and, where given, its number, format and bold. The places
    // 0, 1.5, 3.07 and 4.07 become columns A to D for the whole report, so Debit lands in C
    // because Totals in the last line claims B.
    document.rows = {
        {{0, QStringLiteral("Trial Balance"), std::nullopt, {}, true}},
        {{0, QStringLiteral("Number")}, {3.07, QStringLiteral("Debit")}, {4.07, QStringLiteral("Credit")}},
        {{0, QStringLiteral("1005-00")}, {3.07, QStringLiteral("1,250.50"), 1250.5, QStringLiteral("#,##0.00")}},
        {{0, QStringLiteral("5100-00")}, {4.07, QStringLiteral("1,250.50"), 1250.5, QStringLiteral("#,##0.00")}},
        {{1.5, QStringLiteral("Totals"), std::nullopt, {}, true}, {3.07, QStringLiteral("1,250.50"), 1250.5, QStringLiteral("#,##0.00"), true},
         {4.07, QStringLiteral("1,250.50"), 1250.5, QStringLiteral("#,##0.00"), true}},
    };
    SpreadsheetRenderer renderer;
    const QString file = dir.filePath(QStringLiteral("trial.xlsx"));
    renderer.render(document, file);
    const QHash<QString, QString> values = WorkbookCells(file);
    // Figures come back as the bare 1250.5, not as the text 1,250.50: the number is stored, and
    // its separators are left to the cell's format.
    const QHash<QString, QString> expected{
        {"A1", "Trial Balance"}, {"A2", "Number"},  {"C2", "Debit"}, {"D2", "Credit"}, {"A3", "1005-00"},
        {"C3", "1250.5"},        {"A4", "5100-00"}, {"D4", "1250.5"}, {"B5", "Totals"}, {"C5", "1250.5"}, {"D5", "1250.5"},
    };
    EXPECT_EQ(values, expected);
    const auto cells = savedCells(file);
    EXPECT_EQ(cells[QStringLiteral("C3")].type, QString()) << "a number";
    EXPECT_TRUE(cells[QStringLiteral("A1")].bold);
    EXPECT_TRUE(cells[QStringLiteral("C5")].bold);
    EXPECT_FALSE(cells[QStringLiteral("C3")].bold);
    EXPECT_TRUE(workbookPart(file, QStringLiteral("xl/styles.xml")).contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(workbookPart(file, QStringLiteral("xl/worksheets/sheet1.xml")).contains("rightToLeft=\"1\""));

    ReportDocument drawn;
    drawn.pages.append(ReportPage{});
    QString refusal;
    try {
        renderer.render(drawn, dir.filePath(QStringLiteral("drawn.xlsx")));
    } catch (const AppError& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("This report cannot be saved as a spreadsheet: choose another file format"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("drawn.xlsx"))));
}

} // namespace
