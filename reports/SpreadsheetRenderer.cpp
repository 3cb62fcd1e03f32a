/*
 * Turns the rows of a report into a worksheet. A first pass over the cells gathers the distinct
 * horizontal places, which become the columns; a second pass writes each cell into the column of
 * its place.
 */
#include "reports/SpreadsheetRenderer.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/report/ReportDocument.h"
#include "reports/XlsxWriter.h"

#include <QList>
#include <algorithm>

namespace {
// A place on the line, in hundredths of an inch: texts of one column share it.
qint64 placeOf(const ReportCell& cell)
{
    // Rounding lets tiny differences share a column: 1.234 and 1.2341 inches both give 123.
    return qRound64(cell.x * 100);
}
}

QString SpreadsheetRenderer::displayName() const
{
    return tr("Spreadsheet (XLSX)");
}

QStringList SpreadsheetRenderer::extensions() const
{
    return {QStringLiteral("xlsx")};
}

void SpreadsheetRenderer::render(const ReportDocument& document, const QString& fileName) const
{
    if (document.rows.isEmpty())
        throw AppError(tr("This report cannot be saved as a spreadsheet: choose another file format"));
    QList<qint64> places;
    for (const ReportRow& row : document.rows)
        for (const ReportCell& cell : row)
            places.append(placeOf(cell));
    // unique drops only neighbouring duplicates, so the sort must come first; the search below
    // needs the order too.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());

    XlsxWriter xl;
    xl.NewXlWorkBook();
    xl.RightToLeft = document.rightToLeft;
    xl.SetPage(1);
    int r = 0;
    for (const ReportRow& row : document.rows) {
        ++r;
        for (const ReportCell& cell : row) {
            // With places 50, 200 and 350, a cell at 2 inches is found at index 1 and goes to
            // column 2, as sheet columns count from 1.
            const int c = int(std::lower_bound(places.cbegin(), places.cend(), placeOf(cell)) - places.cbegin()) + 1;
            if (cell.number)
                xl.XlNumberToCell(r, c, *cell.number);
            else
                xl.XlTextToCell(r, c, cell.text, 11, false);
            if (cell.bold || (cell.number && !cell.format.isEmpty()))
                xl.XlSetRangeFormat(r, c, r, c, cell.bold, cell.number ? cell.format : QString());
        }
    }
    // Widths are fitted only after every row is written, since they depend on the contents.
    for (int c = 1; c <= places.size(); ++c)
        xl.XlAutoFitCol(1, c);
    if (!xl.SaveXlFile(fileName, false))
        throw AppError(tr("The file could not be saved:") + u' ' + fileName + u' ' + xl.LastError());
}
