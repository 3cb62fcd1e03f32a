#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QImage;
class QRectF;
class ReportDocument;

// How a text stands at its position or tab. While the canvas is right to
// left, left and right swap, as positions do: Left is the reading start.
enum class ReportJustify { Left, Right, Center };

// One tab stop of the canvas: the position (inches from the page's left
// edge, or from its right edge while the canvas is right to left), how the
// text stands on it, and the width of its column (0: as wide as the text).
struct ReportTab {
    double position = 0;
    ReportJustify justify = ReportJustify::Left;
    double width = 0;
};

// The code-drawn report canvas: a pen that writes texts, lines, boxes and
// pictures onto the pages of a ReportDocument, with every length in inches.
// The pen has a position: xPos from the page's left edge (from the right
// edge while right to left), yPos the base line of the current line from the
// page's top. newLine moves down by lineHeight and back to the left margin;
// newPage starts a page and puts the pen on the first line inside the top
// margin. The first page starts with the canvas.
class ReportCanvas {
public:
    // Margins in inches; the document's page size gives the page.
    ReportCanvas(ReportDocument& document, double marginLeft = 0.5, double marginTop = 0.5,
                 double marginRight = 0.5, double marginBottom = 0.5);

    ReportDocument& document() { return m_document; }
    double pageWidth() const;
    double pageHeight() const;
    double marginLeft() const { return m_marginLeft; }
    double marginTop() const { return m_marginTop; }
    double marginRight() const { return m_marginRight; }
    double marginBottom() const { return m_marginBottom; }
    // The bottom of the printable area.
    double pageBottom() const { return pageHeight() - m_marginBottom; }
    int pageNumber() const;

    // Texts and x positions mirror: positions count from the right edge and
    // texts run right to left; the document reads right to left.
    void setRightToLeft(bool rightToLeft);
    bool rightToLeft() const { return m_rightToLeft; }

    void setFont(const QString& family, double points);
    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }
    void setBold(bool bold);
    void setItalic(bool italic);
    void setUnderline(bool underline);
    // The distance between two base lines of the current font, in inches.
    double lineHeight() const;
    double ascent() const;
    // The width of the text in the current font, in inches (shaped as drawn).
    double textWidth(const QString& text) const;

    double xPos() const { return m_x; }
    double yPos() const { return m_y; }
    void gotoXY(double x, double y);
    // The top of the current line.
    double lineTop() const { return m_y - ascent(); }
    // The base line one line further down, at the left margin, first tab.
    void newLine();
    // True when one more line of the current font no longer fits the page.
    bool lineFitsNot() const { return m_y + lineHeight() - ascent() > pageBottom(); }
    void newPage();
    // Called by newPage after the page is started (headers of code-drawn reports).
    std::function<void(ReportCanvas&)> onNewPage;
    // Told each new page's number before onNewPage (the engine's status).
    void setPageStarted(std::function<void(int page)> pageStarted) { m_pageStarted = std::move(pageStarted); }

    // Texts on the current base line.
    void print(const QString& text);              // at xPos, moves xPos past it
    void printLeft(const QString& text, double x);
    void printRight(const QString& text, double x);
    void printCenter(const QString& text, double x);

    // Tabs: printTab writes at the next tab stop of the line.
    void clearTabs();
    void setTab(double position, ReportJustify justify, double width = 0);
    const QList<ReportTab>& tabs() const { return m_tabs; }
    void printTab(const QString& text);
    void resetTab() { m_tabIndex = 0; }

    void drawLine(double x1, double y1, double x2, double y2, double width = 0.01);
    void drawBox(double x, double y, double width, double height, double lineWidth = 0.01, const QColor& fill = {});
    void drawPicture(double x, double y, double width, double height, const QImage& image);
    // A text in a rectangle (page coordinates; x mirrored while right to
    // left) standing as justified; wrap breaks it at blanks into lines.
    void drawTextRect(const QRectF& rect, const QString& text, ReportJustify justify, bool wrap = false);
    // The height the text takes when wrapped at the width.
    double wrappedHeight(const QString& text, double width) const;

private:
    double pageX(double x, double width) const;
    const QFontMetricsF& metrics() const;
    void placeText(double left, double width, const QString& text, ReportJustify justify);

    ReportDocument& m_document;
    double m_marginLeft;
    double m_marginTop;
    double m_marginRight;
    double m_marginBottom;
    bool m_rightToLeft = false;
    QFont m_font;
    int m_fontIndex = -1;
    double m_x = 0;
    double m_y = 0;
    QList<ReportTab> m_tabs;
    int m_tabIndex = 0;
    std::function<void(int)> m_pageStarted;
    // The metrics of each font of the document, measured once.
    mutable QList<std::optional<QFontMetricsF>> m_metrics;
    // Widths already measured, per font: a list repeats its figures and
    // words, and measuring shapes the text each time.
    mutable QList<QHash<QString, double>> m_widths;
};
