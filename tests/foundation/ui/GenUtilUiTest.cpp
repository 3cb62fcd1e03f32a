/*
 * Prints a small table grid to PDF through GenUtil::PrintStringGrid and judges the result from the
 * file's raw bytes. The helpers fill a model, print its view to a path and hand the bytes back, so
 * that a test can count pages and search for the title. The last test gives the printer a path in
 * a folder that is not there and expects an AppError.
 */
#include "foundation/ui/GenUtilUi.h"
#include "platform/core/AppError.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// A time-sheet-like grid: a name column and day columns.
void fill(QStandardItemModel& model, int rows)
{
    // Rows are appended, so a second call on the same model adds to it: 5 and then 200 give 205.
    model.setColumnCount(4);
    model.setHorizontalHeaderLabels({u"Employee"_s, u"1"_s, u"2"_s, u"3"_s});
    for (int r = 0; r < rows; ++r) {
        model.appendRow({new QStandardItem(u"موظف %1 Employee"_s.arg(r)), new QStandardItem(u"P"_s),
                         new QStandardItem(u"A"_s), new QStandardItem(u"-"_s)});
    }
}

int pageCount(const QByteArray& pdf)
{
    // The newline keeps the page tree's "/Type /Pages" entry out of the count.
    return int(pdf.count("/Type /Page\n"));
}

// The document title as the PDF's information holds it: UTF-16, big end first.
QByteArray pdfText(const QString& text)
{
    QByteArray bytes;
    // "T" is 0x0054 and becomes the bytes 00 54.
    for (QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return bytes;
}

QByteArray printToPdf(const QTableView& grid, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    GenUtil::PrintStringGrid(grid, u"Time Sheet"_s, printer);
    QFile file(path);
    // A file that cannot be opened comes back as an empty array, which the callers' check for %PDF
    // then rejects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

TEST(GenUtilPrint, GridPrintsToAPdfAndLongGridsGoOnFurtherPages)
{
    QTemporaryDir dir;
    QStandardItemModel model;
    fill(model, 5);
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(3, true);

    const QByteArray small = printToPdf(grid, dir.filePath(u"small.pdf"_s));
    ASSERT_TRUE(small.startsWith("%PDF"));
    EXPECT_EQ(pageCount(small), 1);
    EXPECT_TRUE(small.contains(pdfText(u"Time Sheet"_s))); // the job's name is the document title

    fill(model, 200); // 205 rows do not fit on one page
    grid.setLayoutDirection(Qt::RightToLeft);
    const QByteArray large = printToPdf(grid, dir.filePath(u"large.pdf"_s));
    ASSERT_TRUE(large.startsWith("%PDF"));
    EXPECT_GT(pageCount(large), 1);
}

TEST(GenUtilPrint, APrinterThatCannotStartRaises)
{
    QStandardItemModel model;
    fill(model, 1);
    QTableView grid;
    grid.setModel(&model);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(u"/nonexistent-folder/x/out.pdf"_s);
    EXPECT_THROW(GenUtil::PrintStringGrid(grid, u"Time Sheet"_s, printer), AppError);
}
