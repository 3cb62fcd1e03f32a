#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;

// The plain-text sources the build turns into data packets in the Bin
// folder: UTF-8 text, one row a line (a CR at a line's end is dropped),
// "#" lines and empty lines skipped, a row's two columns split at the
// line's first tab.

struct TextTableRow {
    QString key;  // the text before the first tab
    QString text; // the text after it
};

// A tool's own check of one row on the given line of its source: an empty
// text keeps the row, any other text says what is wrong with it.
using TextTableCheck = std::function<QString(const TextTableRow& row, int line)>;

// The rows of the source at path that check keeps, in their order. A line
// without a tab is faulty ("no tab between <columns>"); each faulty line
// adds "<path>:<line>: <what is wrong>" to faults. AppError when the file
// cannot be read or is not UTF-8 text.
QList<TextTableRow> readTextTable(const QString& path, const QString& columns, const TextTableCheck& check,
                                  QStringList& faults);

// Prints each fault on a line of its own to the standard error; true when
// there is any.
bool printFaults(const QStringList& faults);

// Saves table, its changes merged, as an XML data packet in the file
// output, making the file's folder when it is missing. AppError on failure.
void saveDataPacket(ClientDataSet& table, const QString& output);
