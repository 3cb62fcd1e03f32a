/*
 * Turns pen calls in inches into items on the last page of a ReportDocument. The text calls end in
 * drawTextRect, while lines, boxes and pictures append their item directly; both ways pass x
 * through pageX, the one place where right-to-left positions are mirrored, so the pen and the tabs
 * stay in unmirrored coordinates. The current font is held as the index the document gave it, and
 * the measuring caches are kept under the same index. No drawing call starts a page by itself: the
 * caller tests lineFitsNot and calls newPage.
 */
#include "platform/report/ReportCanvas.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRectF>

#include <algorithm>

using ReportMetrics::MeasureDpi;

namespace {
// DirR is the class of Hebrew letters, DirAL that of Arabic ones. Arabic-Indic digits belong to
// neither, so a figure written only in them still counts as left to right.
bool holdsRightToLeftLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}
}

ReportCanvas::ReportCanvas(ReportDocument& document, double marginLeft, double marginTop, double marginRight,
                           double marginBottom)
    : m_document(document), m_marginLeft(marginLeft), m_marginTop(marginTop), m_marginRight(marginRight),
      m_marginBottom(marginBottom)
{
    // Must come before the first ascent() below: until a font is set m_fontIndex is -1, and
    // metrics() has no entry to read.
    setFont(QStringLiteral("DejaVu Sans"), 10);
    // A document that already has pages is continued on its last one, with the pen at the top
    // margin again.
    if (m_document.pages.isEmpty())
        m_document.pages.append(ReportPage());
    m_x = m_marginLeft;
    m_y = m_marginTop + ascent();
}

void ReportCanvas::setRightToLeft(bool rightToLeft)
{
    // Items already on a page stay where they are; only later calls are mirrored, so this belongs
    // before the first drawing.
    m_rightToLeft = rightToLeft;
    m_document.rightToLeft = rightToLeft;
}

double ReportCanvas::pageWidth() const { return m_document.pageSize.width(); }
double ReportCanvas::pageHeight() const { return m_document.pageSize.height(); }
int ReportCanvas::pageNumber() const { return m_document.pageCount(); }

void ReportCanvas::setFont(const QString& family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    setFont(font);
}

void ReportCanvas::setFont(const QFont& font)
{
    // The index test lets the very first call through even when the wanted font equals the default
    // m_font; otherwise the index would stay at -1.
    if (m_fontIndex >= 0 && font == m_font)
        return;
    m_font = font;
    m_fontIndex = m_document.addFont(font);
}

void ReportCanvas::setBold(bool bold)
{
    // Changes a copy, because setFont compares with m_font and would see no difference if that
    // were altered in place.
    QFont font = m_font;
    font.setBold(bold);
    setFont(font);
}

void ReportCanvas::setItalic(bool italic)
{
    QFont font = m_font;
    font.setItalic(italic);
    setFont(font);
}

void ReportCanvas::setUnderline(bool underline)
{
    QFont font = m_font;
    font.setUnderline(underline);
    setFont(font);
}

const QFontMetricsF& ReportCanvas::metrics() const
{
    // Fonts skipped over get empty entries, filled when they are first measured. The returned
    // reference points into this list, which may move when it grows, so it is for use at once.
    if (m_metrics.size() <= m_fontIndex)
        m_metrics.resize(m_fontIndex + 1);
    std::optional<QFontMetricsF>& metrics = m_metrics[m_fontIndex];
    if (!metrics)
        metrics = ReportMetrics::metrics(m_font);
    return *metrics;
}

double ReportCanvas::lineHeight() const { return metrics().lineSpacing() / MeasureDpi; }
double ReportCanvas::ascent() const { return metrics().ascent() / MeasureDpi; }

double ReportCanvas::textWidth(const QString& text) const
{
    constexpr qsizetype MostWidths = 4096;
    if (m_widths.size() <= m_fontIndex)
        m_widths.resize(m_fontIndex + 1);
    QHash<QString, double>& widths = m_widths[m_fontIndex];
    const auto known = widths.constFind(text);
    if (known != widths.constEnd())
        return *known;
    // A full table is emptied as a whole, which bounds the memory of a long report whose texts
    // rarely repeat.
    if (widths.size() >= MostWidths)
        widths.clear();
    const double width = metrics().horizontalAdvance(text) / MeasureDpi;
    widths.insert(text, width);
    return width;
}

void ReportCanvas::gotoXY(double x, double y)
{
    m_x = x;
    m_y = y;
}

void ReportCanvas::newLine()
{
    m_y += lineHeight();
    m_x = m_marginLeft;
    m_tabIndex = 0;
}

void ReportCanvas::newPage()
{
    m_document.pages.append(ReportPage());
    m_x = m_marginLeft;
    // The font current at the call sets the first base line. The pen stands there before the
    // callbacks run, so whatever a header moves it by is where the body goes on.
    m_y = m_marginTop + ascent();
    m_tabIndex = 0;
    if (m_pageStarted)
        m_pageStarted(pageNumber());
    if (onNewPage)
        onNewPage(*this);
}

double ReportCanvas::pageX(double x, double width) const
{
    // On a page 8.27 wide, a box at x 1 with width 2 gets its left edge at 8.27 - 1 - 2 = 5.27,
    // and so ends 1 inch from the right edge. Single points pass width 0.
    return m_rightToLeft ? pageWidth() - x - width : x;
}

// The text's box runs from left (canvas x, before mirroring) over width on
// the current line.
void ReportCanvas::placeText(double left, double width, const QString& text, ReportJustify justify)
{
    drawTextRect(QRectF(left, lineTop(), width, lineHeight()), text, justify);
}

void ReportCanvas::print(const QString& text)
{
    const double width = textWidth(text);
    placeText(m_x, width, text, ReportJustify::Left);
    m_x += width;
}

void ReportCanvas::printLeft(const QString& text, double x)
{
    placeText(x, textWidth(text), text, ReportJustify::Left);
}

void ReportCanvas::printRight(const QString& text, double x)
{
    const double width = textWidth(text);
    placeText(x - width, width, text, ReportJustify::Left);
}

void ReportCanvas::printCenter(const QString& text, double x)
{
    const double width = textWidth(text);
    placeText(x - width / 2, width, text, ReportJustify::Left);
}

void ReportCanvas::clearTabs()
{
    m_tabs.clear();
    m_tabIndex = 0;
}

void ReportCanvas::setTab(double position, ReportJustify justify, double width)
{
    m_tabs.append({position, justify, width});
}

void ReportCanvas::printTab(const QString& text)
{
    // Past the last stop the text simply follows at the pen.
    if (m_tabIndex >= m_tabs.size()) {
        print(text);
        return;
    }
    const ReportTab& tab = m_tabs.at(m_tabIndex++);
    const double width = tab.width > 0 ? tab.width : textWidth(text);
    double left = tab.position;
    // Without a column width the stop is a point: a text 1 inch wide on a right stop at 5 runs
    // from 4 to 5. With a width the stop is the column's near edge whatever the justification,
    // which is then applied inside the column.
    if (tab.width <= 0 && tab.justify == ReportJustify::Right)
        left -= width;
    else if (tab.width <= 0 && tab.justify == ReportJustify::Center)
        left -= width / 2;
    placeText(left, width, text, tab.width > 0 ? tab.justify : ReportJustify::Left);
    m_x = left + width;
}

void ReportCanvas::drawLine(double x1, double y1, double x2, double y2, double width)
{
    m_document.pages.last().items.append(ReportLine{QLineF(pageX(x1, 0), y1, pageX(x2, 0), y2), width});
}

void ReportCanvas::drawBox(double x, double y, double width, double height, double lineWidth, const QColor& fill)
{
    m_document.pages.last().items.append(ReportBox{QRectF(pageX(x, width), y, width, height), lineWidth, fill});
}

void ReportCanvas::drawPicture(double x, double y, double width, double height, const QImage& image)
{
    if (!image.isNull())
        m_document.pages.last().items.append(ReportPicture{QRectF(pageX(x, width), y, width, height), image});
}

void ReportCanvas::drawTextRect(const QRectF& rect, const QString& text, ReportJustify justify, bool wrap)
{
    if (text.isEmpty())
        return;
    // AlignAbsolute below keeps Qt from swapping the sides itself, so the swap happens here: while
    // right to left, Left becomes AlignRight and Right stays AlignLeft.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (justify == ReportJustify::Center)
        horizontal = Qt::AlignHCenter;
    else if ((justify == ReportJustify::Right) != m_rightToLeft)
        horizontal = Qt::AlignRight;
    ReportText item;
    item.rect = QRectF(pageX(rect.x(), rect.width()), rect.y(), rect.width(), rect.height());
    item.text = text;
    item.font = m_fontIndex;
    item.alignment = horizontal | Qt::AlignTop | Qt::AlignAbsolute;
    // A text without a right-to-left letter (a figure, a phone number, a
    // Latin name) reads left to right in a right-to-left report too:
    // "+966114402001", not "966114402001+"; "-1,500.00", not "1,500.00-".
    item.rightToLeft = m_rightToLeft && holdsRightToLeftLetter(text);
    item.wrap = wrap;
    // Only a centred or right-aligned single line has a start that depends on its width; the
    // others are spared the measuring.
    if (!wrap && horizontal != Qt::AlignLeft)
        item.advance = textWidth(text);
    m_document.pages.last().items.append(item);
}

double ReportCanvas::wrappedHeight(const QString& text, double width) const
{
    // The height of 1e9 is practically no limit, so the whole wrapped text is measured. An empty
    // text still takes one line.
    const QRectF box = metrics().boundingRect(QRectF(0, 0, width * MeasureDpi, 1e9),
                                                                   Qt::TextWordWrap, text);
    return qMax(box.height() / MeasureDpi, lineHeight());
}
