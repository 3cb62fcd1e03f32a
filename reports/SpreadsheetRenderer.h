#pragma once

#include "platform/report/ReportRenderers.h"

// A report's figures as a workbook (".xlsx"): each line of the report's
// table (ReportDocument::rows) a row of the sheet, each text in the column
// of its place (every place the lines use, in reading order, is a column),
// figures as numbers in their formats, bold texts bold, the columns as wide
// as their texts, the sheet right to left for a right-to-left report. A
// report drawn in code keeps no table: it is refused in the user's
// language. A file that cannot be written raises AppError naming it.
class SpreadsheetRenderer : public ReportRenderer {
    Q_OBJECT
public:
    using ReportRenderer::ReportRenderer;
    QString displayName() const override;
    QStringList extensions() const override;
    void render(const ReportDocument& document, const QString& fileName) const override;
};
