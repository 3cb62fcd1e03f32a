#pragma once

#include <QTableView>

class DataSetTableModel;
class DataSource;

// A grid over a data source's dataset: a table view of a DataSetTableModel
// whose current row is the dataset's current record. Clicking a column
// title orders the rows on that field; a post begun elsewhere (a navigator,
// a screen's Save) first takes the value of the cell being edited.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    DataSetTableModel* tableModel() const { return m_model; }

private:
    void commitOpenEditor();

    DataSetTableModel* m_model;
};
