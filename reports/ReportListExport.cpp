/*
 * Writes a two-column list of reports to a workbook, with the title in row 1, headings in row 3
 * and the reports from row 4 on.
 */
#include "reports/ReportListExport.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "reports/RptConn.h"
#include "reports/XlsxWriter.h"

void ExportReportList(const QString& FileName, const QString& Title, QList<QStringList> Rows)
{
    // The headings join the list before the sort, and the loop below takes row 0 as the headings,
    // so the sort has to leave the first row in place.
    Rows.prepend({tr("Report"), tr("Description")});
    StringGridSort(Rows, 0);
    XlsxWriter xl;
    xl.NewXlWorkBook();
    xl.RightToLeft = ArabicMode;
    xl.SetPage(1);
    xl.XlvCellMerge = true;
    xl.XlvBoldText = true;
    xl.XlvTextHorizAllign = XlsxWriter::xlCenter;
    xl.XlTextToRange(Title, 1, 1, 1, 2, 14, {});
    for (int r = 0; r < Rows.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            // The offset of 3 skips the title and a blank row: entry 0 lands in row 3, entry 1 in
            // row 4.
            if (r == 0)
                xl.XlBoldTextToCell(r + 3, c + 1, Rows[r].value(c), 12, false);
            else
                xl.XlTextToCell(r + 3, c + 1, Rows[r].value(c), 11, false);
        }
    xl.DrawBottomLine(3, 1, 3, 2, XlsxWriter::xlContinuous);
    xl.XlAutoFitCol(3, 1);
    xl.XlAutoFitCol(3, 2);
    if (!xl.SaveXlFile(FileName, false))
        throw AppError(tr("The file could not be saved:") + u' ' + FileName + u' ' + xl.LastError());
}
