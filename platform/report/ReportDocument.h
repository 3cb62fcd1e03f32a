#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <variant>

class QPainter;

// A generated report: pages of positioned items, lengths in inches from the
// page's top left corner. The report engine and the code-drawn canvas fill
// it; the PDF and HTML renderers, the printer and the preview paint it. It
// holds no reference to the data it was made from, so a preview stays valid
// after the datasets move on.
//
// Text is laid out when painted, through Qt's text layout: bidirectional
// reordering and Arabic shaping happen there, so texts are kept in logical
// order, as typed.
struct ReportText {
    QRectF rect;
    QString text;
    int font = 0; // index into ReportDocument::fonts()
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool rightToLeft = false;
    bool wrap = false;
    // The width of a one-line text in inches, when measured (negative when
    // not): lets the text be placed on its base line without a layout.
    double advance = -1;
};

struct ReportLine {
    QLineF line;
    double width = 0.01; // inches
};

struct ReportBox {
    QRectF rect;
    double width = 0.01; // inches of the border; 0 for none
    QColor fill;         // invalid: not filled
};

struct ReportPicture {
    QRectF rect;
    QImage image;
};

using ReportItem = std::variant<ReportText, ReportLine, ReportBox, ReportPicture>;

// One text of a report's line as a table holds it: where it stands (inches
// from the start of the printable area, in the report's reading
// direction), its text as printed and, for a figure, the number behind it
// with its number format ("#,##0.00"; empty: as it comes).
struct ReportCell {
    double x = 0;
    QString text;
    std::optional<double> number;
    QString format;
    bool bold = false;
};
using ReportRow = QList<ReportCell>;

struct ReportPage {
    QList<ReportItem> items;
};

class ReportDocument {
public:
    // The title names a print job and the file of an HTML page.
    QString title;
    // Page size in inches (A4 portrait by default).
    QSizeF pageSize{8.27, 11.69};

    // The index of the font in the document, adding it when new.
    int addFont(const QFont& font);
    const QList<QFont>& fonts() const { return m_fonts; }

    QList<ReportPage> pages;
    int pageCount() const { return int(pages.size()); }

    // The report's lines as a table (a spreadsheet), in the order printed:
    // each band's texts once, a band of texts at several heights as several
    // lines; the page header of the first page only, no page footer. Empty
    // for a report drawn in code.
    QList<ReportRow> rows;
    // The report reads right to left.
    bool rightToLeft = false;

    // Paints one page on a device of the given resolution (dots per inch),
    // the page's top left corner at origin (device pixels).
    void paintPage(int index, QPainter& painter, double dpiX, double dpiY, QPointF origin = {}) const;
    // Every text of the page, in the order drawn.
    QStringList pageTexts(int index) const;

private:
    QList<QFont> m_fonts;
};
