#include "platform/ui/DBGrid.h"

#include "platform/ui/DataSetTableModel.h"

#include <QHeaderView>

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetTableModel(this))
{
    setModel(m_model);
    setSelectionModel(m_model->selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No order until a title is clicked: the dataset keeps its own.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(m_model, &DataSetTableModel::updateRecordRequested, this, &DBGrid::commitOpenEditor);
}

DataSource* DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setDataSource(DataSource* source)
{
    m_model->setDataSource(source);
}

void DBGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}
