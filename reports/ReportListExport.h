#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list of reports (name and description a row) saved as a workbook: the
// title across the two columns in bold, the column headings over a line,
// the rows sorted by name, the columns as wide as their texts, A4 paper,
// right to left when the interface runs in Arabic. The file gets the
// extension ".xlsx". Raises AppError in the user's language when it cannot
// be saved.
void ExportReportList(const QString& FileName, const QString& Title, QList<QStringList> Rows);
