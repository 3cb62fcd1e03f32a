#include "platform/report/PrintUtil.h"

#include "platform/core/UiText.h"
#include "platform/report/ReportMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrintUtil {

// Dots per inch of the default printer; 0 means not read yet.
int PrinterPixelsPerInchX = 0;

namespace {
// Empty while the program has chosen none, in which case the system's default printer applies.
QString programDefaultPrinter;

// The printed width of the text in dots of the default printer, whose
// metrics are read first when they are not known yet.
double printerWidth(const QFont& font, const QString& text)
{
    if (PrinterPixelsPerInchX == 0)
        ReadPrinterMetrics();
    // The advance is turned into inches, then into dots: an advance of half MeasureDpi is half an
    // inch, 300 dots on a printer of 600 per inch.
    return ReportMetrics::metrics(font).horizontalAdvance(text) / ReportMetrics::MeasureDpi * PrinterPixelsPerInchX;
}

// The first character alone decides: "abc1" counts, while "1abc", "(abc" and an empty word do not.
bool isLatinWord(const QString& word)
{
    const QChar c = word.isEmpty() ? QChar() : word.front();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isMovableMark(char16_t c)
{
    if (c >= 0x100)
        return false;
    if (c >= 0x80)
        return c == 0x80 || (c >= 0x82 && c <= 0x89) || c == 0x8B || (c >= 0x91 && c <= 0x97) || c == 0x99
            || c == 0x9B || c == 0x9D || c == 0x9E || (c >= 0xA0 && c <= 0xA9) || (c >= 0xAB && c <= 0xBF)
            || c == 0xD7 || c >= 0xF0;
    // In ASCII this is every printable character, the space included, except letters and digits.
    return (c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// Strips every character up to code 32, control characters included, but keeps a no-break space
// (160), which QString::trimmed would remove.
QString trimmedWithControls(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}
}

namespace {
// Owned by the living ScopedPrinterList; null means the system's own printers.
const QStringList* standInPrinters = nullptr;
}

ScopedPrinterList::ScopedPrinterList(const QStringList& names) : m_defaultBefore(programDefaultPrinter)
{
    standInPrinters = new QStringList(names);
}

ScopedPrinterList::~ScopedPrinterList()
{
    delete standInPrinters;
    standInPrinters = nullptr;
    programDefaultPrinter = m_defaultBefore;
}

const QStringList& PrinterNames()
{
    if (standInPrinters)
        return *standInPrinters;
    static const QStringList names = QPrinterInfo::availablePrinterNames();
    return names;
}

namespace {
// The printers the print system has now (the stand-ins while they live).
QStringList installedPrinters()
{
    return standInPrinters ? *standInPrinters : QPrinterInfo::availablePrinterNames();
}

QString startFailureCause(const QPrinter& printer, const QString& printerName)
{
    // Output to a PDF file involves no installed printer, so its folder and file are looked at
    // before any printer name.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const QFileInfo file(printer.outputFileName());
        if (!file.absoluteDir().exists())
            return uiText("the folder \"%1\" does not exist").arg(QDir::toNativeSeparators(file.absolutePath()));
        return uiText("the file \"%1\" cannot be written").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    }
    const QString name = printerName.isEmpty() ? printer.printerName() : printerName;
    if (name.trimmed().isEmpty())
        return uiText("no printer is set up on this computer");
    if (!installedPrinters().contains(name))
        return uiText("the printer \"%1\" is not set up on this computer").arg(name);
    return uiText("the print system refused the job of the printer \"%1\"").arg(name);
}
}

QString PrinterStartFailure(const QPrinter& printer, const QString& printerName)
{
    return uiText("The printer could not start printing") + QStringLiteral(": ") + startFailureCause(printer, printerName);
}

// The name must match an installed one exactly, case included; otherwise the former choice and its
// metrics stay.
bool SetDefaultPrinter(const QString& Name)
{
    const QStringList installed = installedPrinters();
    if (Name.trimmed().isEmpty() || !installed.contains(Name))
        return false;
    programDefaultPrinter = Name;
    // Must follow the assignment, because the metrics are read from the printer
    // DefaultPrinterName() gives.
    ReadPrinterMetrics();
    return true;
}

QString DefaultPrinterName()
{
    return programDefaultPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : programDefaultPrinter;
}

void ReadPrinterMetrics()
{
    QPrinter printer(QPrinter::HighResolution);
    const QString name = DefaultPrinterName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    PrinterPixelsPerInchX = printer.resolution();
}

QString GetPrinterPort(const QString&)
{
    return {};
}

QString TruncateToPrinterWidth(const QString& Text, int FontSize, const QString& FontName, double Width)
{
    QFont font(FontName);
    font.setPointSize(FontSize);
    // Called for its side effect: it fills PrinterPixelsPerInchX, without which the first limit
    // would be 0 and the whole text would be cut away.
    printerWidth(font, QString());
    const double limit = PrinterPixelsPerInchX * Width;
    QString text = Text;
    while (!text.isEmpty() && printerWidth(font, text) > limit) {
        // Whole words go first, then single characters once no blank is left: "one two" becomes
        // "one", then "on".
        const qsizetype blank = text.lastIndexOf(u' ');
        if (blank >= 0) {
            text.truncate(blank);
            while (text.endsWith(u' '))
                text.chop(1);
        } else {
            text.chop(1);
        }
    }
    return text;
}

QString WrapTextToPrinterWidth(const QString& Text, double Width)
{
    // Text with no character above 127 is returned unwrapped, whatever its width.
    if (std::none_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() > 127; }))
        return Text;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(10);
    // This also reads the printer's metrics, which the limit below depends on.
    const double blank = printerWidth(font, QStringLiteral(" "));
    const double limit = PrinterPixelsPerInchX * Width - blank;
    QString result;
    QString line;
    qsizetype from = 0;
    while (from < Text.size()) {
        const qsizetype blank = Text.indexOf(u' ', from);
        // Each word keeps the blank after it, so the lines joined again give the original text. A
        // word is not split, even when it is wider than the limit.
        const qsizetype end = blank < 0 ? Text.size() : blank + 1;
        const QString word = Text.mid(from, end - from);
        from = end;
        if (printerWidth(font, line + word) > limit) {
            result += line + u'\n';
            line = word;
        } else {
            line += word;
        }
    }
    return result + line;
}

// Moves one mark only: "abc?!" becomes "!abc?". A single character stays as it is.
QString MoveTrailingPunctuationToFront(const QString& Word)
{
    if (Word.size() <= 1 || !isMovableMark(Word.back().unicode()))
        return Word;
    return Word.back() + Word.left(Word.size() - 1);
}

QString ReorderMixedTextForPrint(const QString& Text)
{
    const qsizetype firstHigh = std::find_if(Text.begin(), Text.end(), [](QChar c) { return c.unicode() > 190; })
        - Text.begin();
    // Also true when no character is above 190 or the text is empty, so the code below has at
    // least two characters to work on.
    if (firstHigh >= Text.size() - 1)
        return Text;
    QStringList output;
    QStringList latinRun;
    // A Latin run is stored backwards because the whole output is reversed at the end, which
    // restores its reading order. With X and Y for words of another script, "X abc def Y" is
    // stored as X, def, abc, Y and comes out as "Y abc def X".
    const auto flush = [&] {
        for (qsizetype i = latinRun.size() - 1; i >= 0; --i)
            output.append(latinRun[i]);
        latinRun.clear();
    };
    const QStringList pieces = Text.split(u' ');
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString& word = pieces[i];
        if (word.isEmpty())
            continue;
        if (isLatinWord(word)) {
            latinRun.append(word);
        } else {
            flush();
            output.append(MoveTrailingPunctuationToFront(word));
        }
    }
    // The last word keeps its punctuation in place; if it is Latin and follows a Latin run, it
    // joins that run.
    QString remainder = pieces.last();
    if (!latinRun.isEmpty()) {
        if (isLatinWord(remainder)) {
            latinRun.append(remainder);
            remainder.clear();
        }
        flush();
    }
    if (!remainder.isEmpty())
        output.append(remainder);
    QString result;
    for (qsizetype i = output.size() - 1; i >= 0; --i)
        result += output[i] + u' ';
    return trimmedWithControls(result);
}

}
