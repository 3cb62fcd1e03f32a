#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;

// Tab-separated master and detail records read into two datasets (the
// journal voucher import of the voucher screen). The text:
//   line 1            the master field names, separated by tabs
//   following lines   one master record each, values in the order of the names
//   an empty line     ends the master part
//   the next line     the detail field names; then one detail record a line,
//                     up to the next empty line or the end
// A value beginning with "[" (as "[null]") leaves its field unset. In the
// columns named by the separator rule, each character equal to OldSep is
// replaced by NewSep first (dates written 30.11.2019 become 30-11-2019).
// Nothing in the text is executed: every value is assigned to a field.
namespace SqlTxtImport {

struct TSeparatorRule {
    QString OldSep = QStringLiteral(".");
    QString NewSep = QStringLiteral("-");
    // ";2;4;": the columns, counted from 0, whose values are changed.
    QString Columns = QStringLiteral(";2;4;");
};

// The names of the text: the master names, then the detail names (none
// without an empty line followed by one more line).
struct TFieldNames {
    QStringList Master;
    QStringList Detail;
};
TFieldNames FieldNames(const QStringList& Lines);

// Appends and posts one record per master line into Master and per detail
// line into Detail. A failure (a name that is no field of the dataset, a
// value the field cannot take, more values than names) undoes every record
// of this run in both datasets and raises the failure's message; records
// of earlier runs stay.
void Process(const QString& Text, ClientDataSet& Master, ClientDataSet& Detail, const TSeparatorRule& Rule);

// The rows of the arrangement grids: the master part (its names line and
// records) and the detail part (its names line and records), each line
// split at tabs.
QList<QStringList> MasterArrangement(const QStringList& Lines);
QList<QStringList> DetailArrangement(const QStringList& Lines);

// The sample text the form starts with: three journal vouchers and their items.
QString SampleText();

}
