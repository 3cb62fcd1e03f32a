#pragma once

#include <QHash>
#include <QString>

// The cells of a saved workbook's first sheet as the file holds them: each
// address ("B3") with its value, a text as it reads (shared texts looked
// up), a number as written. Read with unzip; empty when the file cannot be
// read.
QHash<QString, QString> WorkbookCells(const QString& file);
