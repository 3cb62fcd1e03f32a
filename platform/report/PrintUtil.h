#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// The printing utilities: the printers the program knows, the printer it
// prints on, measures of text on that printer, and the old word reordering
// of Arabic lines for output that cannot lay text out right to left.
//
// The desktop's default printer is never changed: SetDefaultPrinter makes a
// printer the program's own default for the run (reports print there unless
// a run names another). The preferred printer itself is kept in the
// settings by the preference pages ("APPLICATION"/"PrinterName"), which
// hand it to SetDefaultPrinter.
namespace PrintUtil {

// The installed printers in the order the print system gives them, read
// once, at the first call, and not refreshed: the print system and the
// libraries it brings along are not loaded at every start of the program.
const QStringList& PrinterNames();

// Stands in for the print system's printers while it lives: PrinterNames
// and SetDefaultPrinter know these names only. The program's default
// printer is put back when it ends. For a machine or a test run without a
// print system; one at a time.
class ScopedPrinterList {
public:
    explicit ScopedPrinterList(const QStringList& names);
    ~ScopedPrinterList();
    ScopedPrinterList(const ScopedPrinterList&) = delete;
    ScopedPrinterList& operator=(const ScopedPrinterList&) = delete;

private:
    QString m_defaultBefore;
};

// Why a print on the printer could not start, in the interface language:
// "The printer could not start printing: " and the cause: the PDF file it
// was to write (and its folder when that is missing), no printer set up, a
// printer by that name not set up on this computer, or the print system
// refusing the job of a printer it has. printerName is the printer the
// print asked for (empty: the printer's own name): a printer the print
// system does not know leaves the printer without its name.
QString PrinterStartFailure(const QPrinter& printer, const QString& printerName);

// The horizontal resolution of the program's default printer in dots per
// inch; 0 until ReadPrinterMetrics has run.
extern int PrinterPixelsPerInchX;

// Makes the installed printer Name the program's default printer, reads its
// metrics and returns true. A name that no installed printer has (or a
// blank one) changes nothing and returns false.
bool SetDefaultPrinter(const QString& Name);
// The printer SetDefaultPrinter chose, else the desktop's default printer
// (empty when there is none).
QString DefaultPrinterName();
// PrinterPixelsPerInchX := the default printer's resolution. Nothing prints.
// The measures below read it on their first use.
void ReadPrinterMetrics();
// The port of the named printer. The print system here reaches its
// printers through their queues, never through a port of their own, so the
// answer is always empty.
QString GetPrinterPort(const QString& Name);

// The text cut before its last blanks until it fits Width inches in the
// font on the default printer (PrinterPixelsPerInchX). A word alone that
// does not fit is cut by characters.
QString TruncateToPrinterWidth(const QString& Text, int FontSize, const QString& FontName, double Width);
// A text with any character above 127 broken into lines (line feeds) that
// fit Width inches on the default printer in "MS Sans Serif" 10 points,
// less one blank; other texts come back unchanged. The lines stay in
// reading order: the report engine lays them out right to left itself.
QString WrapTextToPrinterWidth(const QString& Text, double Width);

// For output that lays text strictly left to right (no bidirectional
// layout), never for texts the report engine draws:
// a trailing mark of a word (ASCII punctuation and symbols, blank included,
// and the Latin-1 marks U+0080 to U+00FF of the print code page's list)
// moved to its front; words of 0 or 1 character and digits stay.
QString MoveTrailingPunctuationToFront(const QString& Word);
// An Arabic line in left-to-right printing order: reversed word by word,
// each run of Latin words kept in its own order, trailing marks moved.
// Texts without a character above U+00BE (or whose only one is the last
// character) come back unchanged.
QString ReorderMixedTextForPrint(const QString& Text);

}
