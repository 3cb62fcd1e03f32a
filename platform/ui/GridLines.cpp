/*
 * Paints a table view's grid lines one region rectangle at a time. Each rectangle is cut to the
 * extent of the rows and columns, its edges are turned into ranges of visual indexes through the
 * two headers, and a line is drawn for each shown row and column in those ranges, with the leading
 * lines last. Positions are in viewport pixels, which is why the headers' offsets are subtracted
 * from their lengths.
 */
#include "platform/ui/GridLines.h"

#include <QHeaderView>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QTableView>
#include <utility>

namespace {
// Draws one-pixel lines across or down: the cells' lines filled where the
// pixels are the device's, else stroked through the pixels' centres; the
// leading lines stroked on the pixels' edges, as the view strokes them.
class LinePainter {
public:
    LinePainter(QPainter& painter, const QColor& color)
        : m_painter(painter), m_color(color), m_filled(painter.device()->devicePixelRatio() == 1.0)
    {
    }

    void line(int x1, int y1, int x2, int y2)
    {
        if (m_filled) {
            // QRect takes both corners as inclusive, so equal y values still give a rectangle one
            // pixel high: (0, 59) to (99, 59) fills 100 by 1.
            m_painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), m_color);
        } else {
            m_painter.setPen(QPen(m_color, 1, Qt::SolidLine));
            m_painter.drawLine(QLineF(x1, y1, x2, y2).translated(0.5, 0.5));
        }
    }

    void leadingLine(int x1, int y1, int x2, int y2)
    {
        // The painter keeps this pen afterwards; nothing here restores the caller's.
        m_painter.setPen(QPen(m_color, 1, Qt::SolidLine));
        m_painter.drawLine(x1, y1, x2, y2);
    }

private:
    QPainter& m_painter;
    QColor m_color;
    bool m_filled;
};

// The first visual row whose line the view draws for a painted part whose
// top is at top: the row there, or, with alternating colours and hidden
// rows, the first row scrolled into view.
int firstRow(const QTableView& view, const QHeaderView& rows, int top, int bottom)
{
    if (!view.alternatingRowColors() || !rows.sectionsHidden())
        return rows.visualIndexAt(top);
    int first = 0;
    // Adds up heights until they pass the scroll offset; a hidden row adds 0 and is stepped over.
    // With rows 20 high and an offset of 40, y goes 20, 40, 60 and first ends at 2.
    for (int y = 0; (y += rows.sectionSize(first)) <= rows.offset() && first < bottom; ++first) {
    }
    return first;
}
}

void drawGridLines(const QTableView& view, QPainter& painter, const QRegion& region, const QColor& color,
                   bool leadingLinesWhenHidden)
{
    const QHeaderView& rows = *view.verticalHeader();
    const QHeaderView& columns = *view.horizontalHeader();
    if (columns.count() == 0 || rows.count() == 0)
        return;
    const bool rightToLeft = view.isRightToLeft();
    // Left to right this is the last column's final pixel. Right to left it is the visible length,
    // measured back from the right edge: with 200 of columns, no offset and a viewport of 300,
    // parts start at 100 or later.
    const int lastX = columns.length() - columns.offset() - (rightToLeft ? 0 : 1);
    const int lastY = rows.length() - rows.offset() - 1;
    const int viewportWidth = view.viewport()->width();
    LinePainter lines(painter, color);
    for (QRect part : region) {
        part.setBottom(std::min(part.bottom(), lastY));
        if (rightToLeft)
            part.setLeft(std::max(part.left(), viewportWidth - lastX));
        else
            part.setRight(std::min(part.right(), lastX));
        // A part wholly below the last row or beyond the last column has become invalid by the
        // cuts above.
        if (!part.isValid())
            continue;
        int left = columns.visualIndexAt(part.left());
        int right = columns.visualIndexAt(part.right());
        // Right to left, the part's left edge has the higher visual index, while the loop below
        // counts upwards.
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns.count() - 1;
        int bottom = rows.visualIndexAt(part.bottom());
        if (bottom == -1)
            bottom = rows.count() - 1;
        const int top = firstRow(view, rows, part.top(), bottom);
        if (top == -1 || top > bottom)
            continue;
        while (bottom > top && rows.isSectionHidden(rows.logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows.logicalIndex(visual);
            if (rows.isSectionHidden(row))
                continue;
            // The row's bottom pixel: a row at 40, 20 high, has its line at 59. This may lie below
            // the part when the row runs on past it.
            const int y = view.rowViewportPosition(row) + view.rowHeight(row) - 1;
            lines.line(part.left(), y, part.right(), y);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns.logicalIndex(visual);
            if (columns.isSectionHidden(column))
                continue;
            // The line is on the column's trailing side, which right to left is its left pixel.
            const int x = view.columnViewportPosition(column) + (rightToLeft ? 0 : view.columnWidth(column) - 1);
            lines.line(x, part.top(), x, part.bottom());
        }
        if (!leadingLinesWhenHidden)
            continue;
        if (columns.isHidden()) {
            const int row = rows.logicalIndex(top);
            const int y = view.rowViewportPosition(row);
            // Only a part that starts exactly at the row's top gets this line; one starting
            // partway down a row does not.
            if (!rows.isSectionHidden(row) && y == part.top())
                lines.leadingLine(part.left(), y, part.right(), y);
        }
        if (rows.isHidden()) {
            const int column = columns.logicalIndex(left);
            if (!columns.isSectionHidden(column)) {
                const int x = view.columnViewportPosition(column) + (rightToLeft ? view.columnWidth(left) - 1 : 0);
                if (x == (rightToLeft ? part.right() : part.left()))
                    lines.leadingLine(x, part.top(), x, part.bottom());
            }
        }
    }
}
