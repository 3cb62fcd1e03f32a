/*
 * Prints a table view on a printer in one pass. The column places are worked out once, then each
 * page starts with title and header, and the visible rows follow until the next one would pass the
 * page's bottom. Places are kept in 1/600 inch and multiplied by the printer's unit only when
 * drawing, so the layout is the same at any resolution.
 */
#include "foundation/ui/GenUtilUi.h"

#include "platform/core/AppError.h"
#include "platform/report/PrintUtil.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GenUtil {

namespace {
// Places of the printed page, in 1/600 inch.
constexpr double TitleTop = 100;
constexpr double HeaderTop = 300;
constexpr double RowHeight = 150;
constexpr double TextIndent = 50;
constexpr double ColumnGap = 30;
constexpr double WidthFactor = 5;

// Edges in 1/600 inch, with the model's column number to fetch the texts by.
struct PrintedColumn {
    int logical;
    double left;
    double right;
};

class GridPrinter {
public:
    // At 1200 dots per inch the unit is 2, so the header's 300 becomes 600 device pixels. The
    // resolution is read here once and must be set beforehand.
    GridPrinter(const QTableView& grid, const QString& title, QPrinter& printer)
        : m_grid(grid), m_title(title), m_printer(printer), m_unit(printer.resolution() / 600.0)
    {
    }

    void print()
    {
        // The job name has to be set before the painter begins, as that starts the job.
        m_printer.setDocName(m_title);
        if (!m_painter.begin(&m_printer))
            throw AppError(PrintUtil::PrinterStartFailure(m_printer, m_printer.printerName()));
        m_painter.setPen(Qt::black);
        layColumns();
        printPageTop();
        int line = 1;
        const QAbstractItemModel* model = m_grid.model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (m_grid.isRowHidden(row))
                continue;
            if ((HeaderTop + RowHeight * (line + 1)) * m_unit > m_painter.device()->height()) {
                m_printer.newPage();
                printPageTop();
                line = 1;
            }
            printRow(line++, [&](int column) { return model->index(row, column).data().toString(); });
        }
        m_painter.end();
    }

private:
    // The visible columns in the order the grid shows them from the left.
    void layColumns()
    {
        const QHeaderView* header = m_grid.horizontalHeader();
        QList<int> order;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                order.append(logical);
        }
        // In a right-to-left grid the first visual section is the right-most, so the order is
        // turned round to run from the left.
        if (m_grid.layoutDirection() == Qt::RightToLeft)
            std::reverse(order.begin(), order.end());
        double left = 0;
        for (int logical : order) {
            // A column 100 pixels wide takes 500 units: with left at 0 its right edge is 470, and
            // the next column starts at 500.
            const double width = WidthFactor * m_grid.columnWidth(logical);
            m_columns.append({logical, left, left + width - ColumnGap});
            left += width;
        }
    }

    void printPageTop()
    {
        QFont title(u"Times New Roman"_s, 14);
        title.setBold(true);
        title.setUnderline(true);
        m_painter.setFont(title);
        m_painter.drawText(QRectF(0, TitleTop * m_unit, m_painter.device()->width(), 2 * RowHeight * m_unit),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_title);
        // Starts from the title's font, so the header keeps its family and bold.
        QFont cell = m_painter.font();
        cell.setPointSize(7);
        cell.setUnderline(false);
        m_painter.setFont(cell);
        const QAbstractItemModel* model = m_grid.model();
        printRow(0, [&](int column) {
            return model ? model->headerData(column, Qt::Horizontal).toString() : QString();
        });
        // The rows that follow on this page use the font left here.
        cell.setBold(false);
        m_painter.setFont(cell);
    }

    // Line 0 is the header; each cell is clipped to its column.
    template <typename CellText>
    void printRow(int line, CellText cellText)
    {
        const double top = (HeaderTop + RowHeight * line + TextIndent) * m_unit;
        for (const PrintedColumn& c : m_columns) {
            const double left = (c.left + TextIndent) * m_unit;
            const double width = (c.right - c.left - TextIndent) * m_unit;
            // The gap and indent take 80 units, so a column of 16 pixels or less has no room for
            // text and is skipped.
            if (width <= 0)
                continue;
            m_painter.drawText(QRectF(left, top, width, (RowHeight - TextIndent) * m_unit),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cellText(c.logical));
        }
    }

    // Grid and printer are held by reference and must outlive the printing.
    const QTableView& m_grid;
    const QString m_title;
    QPrinter& m_printer;
    const double m_unit;
    QPainter m_painter;
    QList<PrintedColumn> m_columns;
};
}

void PrintStringGrid(const QTableView& Grid, const QString& Title, QPrinter& Printer)
{
    GridPrinter(Grid, Title, Printer).print();
}

}
