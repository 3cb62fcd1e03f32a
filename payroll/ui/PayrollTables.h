#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QTableWidget;
class QWidget;

// The read-only tables and fields the payment and pay details frames fill
// from their queries.
namespace PayrollTables {

// A table of whole rows, one selected at a time, not edited in place.
QTableWidget* Grid(QWidget* parent, const char* name, const QStringList& titles);
// A row of cells at the end; the key rides on its first cell (Qt::UserRole).
// The column takes the room left; the others their contents' width.
void StretchColumn(QTableWidget* table, int column);
void AddRow(QTableWidget* table, const QStringList& cells, const QVariant& key = {});
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name);
// A money value as the payroll screens show money (two decimals); empty
// for no value.
QString MoneyCell(const QVariant& value);
QString MoneyCell(Money value);

} // namespace PayrollTables
