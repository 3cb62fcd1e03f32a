#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The general routines of the spreadsheet export window.

// Sorts the rows of a grid below the first (the heading, which stays) by
// the text of column SortCol, letter case ignored; rows whose texts match
// are ordered by their whole text the same way. A row without that column
// sorts as an empty text.
void StringGridSort(QList<QStringList>& Grid, int SortCol);

// Starts the program ExecuteFile with the arguments of ParamString (split
// as a command line, no shell in between) and waits for its end while the
// program's events go on; false when it cannot be started. Its exit code
// does not count.
bool ExecAndWait(const QString& ExecuteFile, const QString& ParamString);
