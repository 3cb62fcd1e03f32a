/*
 * Sends finished report pages to a PDF file, an HTML file or a printer. PDF and printing work
 * alike: a QPainter is started on the device and the document paints each page at that device's
 * resolution, with positions counted from the paper's edge. HTML instead turns each item into
 * markup placed in inches. Both file formats write through QSaveFile, so the target is replaced
 * only by the final commit and an earlier exception leaves an existing file untouched.
 */
#include "platform/report/ReportRenderers.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/report/PrintUtil.h"
#include "platform/report/ReportDocument.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {
constexpr double PdfDpi = 1200;

// ExactMatch keeps the document's own size in inches instead of snapping it to a near standard
// paper size.
QPageSize pageSizeOf(const ReportDocument& document)
{
    return QPageSize(document.pageSize, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

[[noreturn]] void cannotWrite(const QString& fileName, const QString& reason)
{
    throw AppError(QStringLiteral("%1 %2: %3").arg(uiText("Cannot write the file"), fileName, reason));
}

void commit(QSaveFile& file)
{
    if (!file.commit())
        cannotWrite(file.fileName(), file.errorString());
}

// Fixed three decimals with a point in any locale, as CSS requires: 8.26772 becomes "8.268in".
QString inches(double value) { return QString::number(value, 'f', 3) + QStringLiteral("in"); }

QString htmlText(const ReportText& text, const QFont& font)
{
    // Centre is tested before right, and anything else, justified text included, falls back to
    // left.
    const QString align = text.alignment & Qt::AlignHCenter ? QStringLiteral("center")
                          : text.alignment & Qt::AlignRight  ? QStringLiteral("right")
                                                             : QStringLiteral("left");
    // The values go in through one arg call, which fills all places at once, so a "%1" inside a
    // font name is not taken for a place.
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-family:'%5';font-size:%6pt;text-align:%7;")
                        .arg(inches(text.rect.x()), inches(text.rect.y()), inches(text.rect.width()),
                             inches(text.rect.height()), font.family().toHtmlEscaped(),
                             QString::number(font.pointSizeF()), align);
    if (font.bold())
        style += QStringLiteral("font-weight:bold;");
    if (font.italic())
        style += QStringLiteral("font-style:italic;");
    if (font.underline())
        style += QStringLiteral("text-decoration:underline;");
    if (!text.wrap)
        style += QStringLiteral("white-space:nowrap;");
    return QStringLiteral("<div dir=\"%1\" style=\"%2\">%3</div>\n")
        .arg(text.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"), style, text.text.toHtmlEscaped());
}

QString htmlPicture(const ReportPicture& picture)
{
    // The picture travels inside the page as base64 PNG, so the HTML needs no image files beside
    // it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.image.save(&buffer, "PNG");
    return QStringLiteral("<img alt=\"\" style=\"left:%1;top:%2;width:%3;height:%4\" src=\"data:image/png;base64,%5\">\n")
        .arg(inches(picture.rect.x()), inches(picture.rect.y()), inches(picture.rect.width()),
             inches(picture.rect.height()), QString::fromLatin1(png.toBase64()));
}

QString svgShape(const ReportItem& item)
{
    if (const auto* line = std::get_if<ReportLine>(&item))
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"black\" stroke-width=\"%5\"/>")
            .arg(line->line.x1())
            .arg(line->line.y1())
            .arg(line->line.x2())
            .arg(line->line.y2())
            .arg(line->width);
    // std::get throws for any other alternative, so callers must sort out texts and pictures
    // first, as htmlPage does.
    const auto& box = std::get<ReportBox>(item);
    // An invalid fill gives an unfilled box, and a width of 0 an unstroked one.
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>")
        .arg(box.rect.x())
        .arg(box.rect.y())
        .arg(box.rect.width())
        .arg(box.rect.height())
        .arg(box.fill.isValid() ? box.fill.name() : QStringLiteral("none"),
             box.width > 0 ? QStringLiteral("black") : QStringLiteral("none"))
        .arg(box.width);
}

QString htmlPage(const ReportDocument& document, const ReportPage& page)
{
    const QString width = inches(document.pageSize.width());
    const QString height = inches(document.pageSize.height());
    QString shapes;
    QString html = QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(width, height);
    for (const ReportItem& item : page.items) {
        if (const auto* text = std::get_if<ReportText>(&item))
            html += htmlText(*text, document.fonts().value(text->font));
        else if (const auto* picture = std::get_if<ReportPicture>(&item))
            html += htmlPicture(*picture);
        else
            shapes += svgShape(item);
    }
    // One SVG layer holds the page's lines and boxes. Its viewBox is the page size in inches, so
    // one unit is one inch and svgShape can write coordinates and line widths unconverted: a width
    // of 0.01 is 0.01 inch.
    if (!shapes.isEmpty())
        html += QStringLiteral("<svg style=\"left:0;top:0;width:%1;height:%2\" viewBox=\"0 0 %3 %4\">%5</svg>\n")
                    .arg(width, height)
                    .arg(document.pageSize.width())
                    .arg(document.pageSize.height())
                    .arg(shapes);
    return html + QStringLiteral("</div>\n");
}
}

QString PdfRenderer::displayName() const { return uiText("PDF Document (PDF)"); }
QStringList PdfRenderer::extensions() const { return {QStringLiteral("pdf")}; }

void PdfRenderer::render(const ReportDocument& document, const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, file.errorString());
    {
        // The inner scope ends the painter and then the writer before commit, so the PDF's closing
        // data reaches the file first.
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("ORBLEK"));
        writer.setResolution(int(PdfDpi));
        writer.setPageSize(pageSizeOf(document));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            cannotWrite(fileName, uiText("The PDF writer could not start"));
        for (int i = 0; i < document.pageCount(); ++i) {
            // The writer already starts on its first page; a call for index 0 would put a blank
            // page in front.
            if (i > 0)
                writer.newPage();
            document.paintPage(i, painter, PdfDpi, PdfDpi);
        }
        painter.end();
    }
    commit(file);
}

QString HtmlRenderer::displayName() const { return uiText("Web Page (HTML)"); }
QStringList HtmlRenderer::extensions() const { return {QStringLiteral("html"), QStringLiteral("htm")}; }

void HtmlRenderer::render(const ReportDocument& document, const QString& fileName) const
{
    // .page is relative so that its absolutely placed children count from its own corner, not from
    // the window's.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                       "body{background:#ddd}\n"
                       ".page{position:relative;margin:0.2in auto;background:#fff;overflow:hidden}\n"
                       ".page>*{position:absolute;margin:0;overflow:hidden}\n"
                       "</style>\n</head>\n<body>\n")
                       .arg(document.title.toHtmlEscaped());
    for (const ReportPage& page : document.pages)
        html += htmlPage(document, page);
    html += QStringLiteral("</body>\n</html>\n");
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, file.errorString());
    // The result needs no check here: QSaveFile remembers a failed write and commit then returns
    // false.
    file.write(html.toUtf8());
    commit(file);
}

void printReportDocument(const ReportDocument& document, const QString& printerName, const QString& jobTitle,
                         int copies, const std::function<bool(int page)>& pageStatus)
{
    QPrinter printer(QPrinter::HighResolution);
    // When no default is found either, the name stays empty and QPrinter keeps the printer it
    // chose itself.
    const QString name = printerName.isEmpty() ? PrintUtil::DefaultPrinterName() : printerName;
    if (!name.isEmpty())
        printer.setPrinterName(name);
    printer.setDocName(jobTitle);
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(document));
    printer.setCopyCount(qMax(1, copies));
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(PrintUtil::PrinterStartFailure(printer, name));
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    for (int i = 0; i < document.pageCount(); ++i) {
        // Asked before newPage, so a stop adds no further sheet. abort drops the job before the
        // exception unwinds the painter, which would otherwise finish it.
        if (pageStatus && !pageStatus(i + 1)) {
            printer.abort();
            throw AbortError();
        }
        if (i > 0)
            printer.newPage();
        document.paintPage(i, painter, dpiX, dpiY);
    }
    painter.end();
}
