/*
 * Builds and fills plain Qt tables and fields that show query results and take no typing. A caller
 * makes a table with Grid, may give one column the spare width, then appends rows of ready text,
 * with MoneyCell turning amounts into that text.
 */
#include "payroll/ui/PayrollTables.h"

#include "platform/dataset/FieldValue.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace PayrollTables {

QTableWidget* Grid(QWidget* parent, const char* name, const QStringList& titles)
{
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(titles);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void StretchColumn(QTableWidget* table, int column)
{
    // The order matters: the last column must stop stretching first, and the mode for the whole
    // header must come before that of the one column, or it would overwrite it.
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(column, QHeaderView::Stretch);
}

void AddRow(QTableWidget* table, const QStringList& cells, const QVariant& key)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    // The key needs an item in column 0, so cells must hold at least one text.
    table->item(row, 0)->setData(Qt::UserRole, key);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

QString MoneyCell(const QVariant& value)
{
    // Null gives an empty cell, while a zero amount is formatted as a figure.
    return value.isNull() ? QString() : MoneyCell(FieldValue::toMoney(value, QString()));
}

QString MoneyCell(Money value)
{
    return FieldValue::figureText(value);
}

} // namespace PayrollTables
