/*
 * Holds the printing helpers to exact results: strings reordered so that right-to-left text comes
 * out right when printed left to right, texts cut and wrapped by measured width, and printer
 * questions answered from the installed list. The reordering tests are plain string tables. The
 * width tests share PrinterPixelsPerInchX, which the first measure fills, so one test zeroes it to
 * bring back the unread state. The last test lets real painters fail to begin and then asks
 * PrinterStartFailure for the cause.
 */
#include "platform/report/PrintUtil.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PrintUtil;

namespace {

// Two different Arabic words, so that a swapped order shows in the expected strings.
const QString W1 = QStringLiteral("مرحبا");
const QString W2 = QStringLiteral("بالعالم");

TEST(PrintUtilTest, TrailingMarksMoveToTheFront)
{
    // The two Arabic letters guard against comparing one byte only: 0x0621 ends in 0x21, the code
    // of an exclamation mark, yet it is a letter and stays last. A digit stays too, and a lone
    // mark or an empty string comes back unchanged.
    const struct {
        QString word;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc,"), QStringLiteral(",abc")},
        {QStringLiteral("abc9"), QStringLiteral("abc9")},
        {QStringLiteral("ab1"), QStringLiteral("ab1")},
        {QStringLiteral("."), QStringLiteral(".")},
        {QString(), QString()},
        {QStringLiteral("abc") + QChar(0x00BB), QChar(0x00BB) + QStringLiteral("abc")},
        {QStringLiteral("بس") + QChar(0x0621), QStringLiteral("بس") + QChar(0x0621)},
        // An Arabic letter whose low byte is a mark's stays where it is.
        {QStringLiteral("بس") + QChar(0x06A9), QStringLiteral("بس") + QChar(0x06A9)},
        {W1 + QStringLiteral(":"), QStringLiteral(":") + W1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveTrailingPunctuationToFront(c.word), c.expected) << c.word.toStdString();
}

TEST(PrintUtilTest, MixedLinesAreReorderedForLeftToRightPrinting)
{
    // A text that begins with Latin is left alone. One that begins with Arabic has its runs
    // reversed, while a Latin run keeps its inner order: W1 "abc def" W2 becomes W2 "abc def" W1.
    // Outer blanks go, inner ones shrink to one, and a comma after W1 moves before it.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("plain latin words"), QStringLiteral("plain latin words")},
        {QStringLiteral("abc def"), QStringLiteral("abc def")},
        {QString(), QString()},
        {QStringLiteral("abc ") + QChar(0x0628), QStringLiteral("abc ") + QChar(0x0628)},
        {W1 + QStringLiteral(" abc"), QStringLiteral("abc ") + W1},
        {W1 + QStringLiteral(" abc def"), QStringLiteral("abc def ") + W1},
        {W1 + QStringLiteral(" abc def ") + W2, W2 + QStringLiteral(" abc def ") + W1},
        {W1 + QStringLiteral(" abc "), QStringLiteral("abc ") + W1},
        {QStringLiteral("  ") + W1 + QStringLiteral("   ") + W2 + QStringLiteral(" "), W2 + u' ' + W1},
        {W1 + QStringLiteral(", ") + W2, W2 + QStringLiteral(" ,") + W1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReorderMixedTextForPrint(c.text), c.expected) << c.text.toStdString();
}

TEST(PrintUtilTest, TextsAreCutAndWrappedToThePrintedWidth)
{
    EXPECT_EQ(TruncateToPrinterWidth(QStringLiteral("Ten"), 10, QStringLiteral("DejaVu Sans"), 4), "Ten");
    // The cut falls between words and leaves no blank at the end.
    EXPECT_EQ(TruncateToPrinterWidth(QStringLiteral("Seventy Thousand Riyals"), 10, QStringLiteral("DejaVu Sans"), 1.1),
              "Seventy");
    // A width too small for a single character gives an empty text, not an endless search.
    EXPECT_EQ(TruncateToPrinterWidth(QStringLiteral("Seventy"), 10, QStringLiteral("DejaVu Sans"), 0.001), "");
    EXPECT_GT(PrinterPixelsPerInchX, 0);

    // Pure ASCII comes back whole even at half an inch; the Arabic text below is the one that
    // wraps.
    const QString ascii = QStringLiteral("a plain text wider than any line of two inches, never wrapped");
    EXPECT_EQ(WrapTextToPrinterWidth(ascii, 0.5), ascii);
    const QString arabic = QStringLiteral("هذا وصف طويل لحساب المشروع يلتف على عدة أسطر عند العرض المحدد للطابعة");
    const QStringList lines = WrapTextToPrinterWidth(arabic, 1.5).split(u'\n');
    EXPECT_GT(lines.size(), 1);
    // Joining without a separator restores the text, so the wrap may add line breaks but must not
    // drop the blanks where it breaks.
    EXPECT_EQ(lines.join(QString()), arabic);
}

// The first measure reads the printer's metrics: a wrap before anything
// else has read them breaks the text into lines that fit, not into one
// word a line after an empty one.
TEST(PrintUtilTest, TheFirstWrapReadsThePrintersMetrics)
{
    // Another test in the same process may have filled this already; zero makes the wrap below the
    // first measure again.
    PrinterPixelsPerInchX = 0;
    const QString arabic = QStringLiteral("وصف طويل لحساب المشروع يلتف على سطرين");
    const QStringList lines = WrapTextToPrinterWidth(arabic, 2.5).split(u'\n');
    EXPECT_GT(PrinterPixelsPerInchX, 0);
    EXPECT_FALSE(lines.first().isEmpty());
    // Seven words must take fewer than seven lines, which fails if the width counts as zero and
    // each word gets its own line.
    EXPECT_LT(lines.size(), arabic.split(u' ').size());
    EXPECT_EQ(lines.join(QString()), arabic);
}

// A word alone too wide for the line is cut by characters, and the cut ends.
TEST(PrintUtilTest, AWordWithoutBlanksIsCutByCharacters)
{
    const QString word = QStringLiteral("Seventythousandriyalsandfiftyhalalas");
    const QString cut = TruncateToPrinterWidth(word, 10, QStringLiteral("DejaVu Sans"), 0.8);
    EXPECT_FALSE(cut.isEmpty());
    EXPECT_LT(cut.size(), word.size());
    EXPECT_TRUE(word.startsWith(cut));
}

// Printers here have no ports of their own.
TEST(PrintUtilTest, APrintersPortIsEmpty)
{
    // The name need not belong to an installed printer.
    EXPECT_EQ(GetPrinterPort(QStringLiteral("Office laser")), QString());
    for (const QString& name : PrinterNames())
        EXPECT_EQ(GetPrinterPort(name), QString());
}

TEST(PrintUtilTest, OnlyAnInstalledPrinterBecomesTheDefault)
{
    const QString before = DefaultPrinterName();
    EXPECT_FALSE(SetDefaultPrinter(QStringLiteral("No such printer 4711")));
    EXPECT_FALSE(SetDefaultPrinter(QStringLiteral("  ")));
    EXPECT_EQ(DefaultPrinterName(), before);
    // This part depends on the machine: without printers the last check compares two empty lists.
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (!installed.isEmpty()) {
        EXPECT_TRUE(SetDefaultPrinter(installed.last()));
        EXPECT_EQ(DefaultPrinterName(), installed.last());
    }
    EXPECT_EQ(PrinterNames(), installed);
}

// A print that cannot start says why: the printer by its name, or the
// file and the folder it was to write.
TEST(PrintUtilTest, APrintThatCannotStartNamesItsCause)
{
    // Puts the name on the list of known printers, so the third case gets past the "not set up"
    // answer and reaches the refusal by the print system.
    const ScopedPrinterList printers({QStringLiteral("Office laser")});
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no folder"));
    const struct {
        const char* what;
        QString name;
        QString cause;
    } cases[] = {
        {"no printer", {}, QStringLiteral("no printer is set up on this computer")},
        {"a printer not set up", QStringLiteral("Ghost 4711"),
         QStringLiteral("the printer \"Ghost 4711\" is not set up on this computer")},
        {"a printer the print system refuses", QStringLiteral("Office laser"),
         QStringLiteral("the print system refused the job of the printer \"Office laser\"")},
    };
    for (const auto& c : cases) {
        QPrinter printer;
        printer.setPrinterName(c.name);
        QPainter painter;
        // The cause is asked for after begin has failed, on the same printer object.
        ASSERT_FALSE(painter.begin(&printer)) << c.what;
        EXPECT_EQ(PrinterStartFailure(printer, c.name), QStringLiteral("The printer could not start printing: ") + c.cause)
            << c.what;
    }
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // The folder is a path inside the temporary one that is never created, so the cause is the
    // folder and not a printer.
    pdf.setOutputFileName(missing + QStringLiteral("/out.pdf"));
    QPainter painter;
    ASSERT_FALSE(painter.begin(&pdf));
    EXPECT_EQ(PrinterStartFailure(pdf, {}),
              QStringLiteral("The printer could not start printing: the folder \"%1\" does not exist").arg(missing));
}

}
