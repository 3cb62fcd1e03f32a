#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

class DataSource;
class Field;
class GridColumn;
class GridColumns;
class QItemSelectionModel;

// A table model over the dataset of a data source, for grids. Its columns
// are a column list (GridColumns.h): by default one per visible field,
// titled with its display label, or the columns code made, each with its
// title, alignment, colour and read-only switch; one row per record of the
// dataset's view (filter, range, order and master link applied), plus the
// record being inserted, shown before the current record (insert) or at the
// end (append) until it is posted.
//
// It is live and cheap: it follows the dataset's changes and reads only the
// rows a view asks for, through the display format. A field relabelled
// retitles its columns; a field shown or hidden brings or takes away its
// default column (columns made by code keep their own visibility). Editing
// a cell writes the field's text through the dataset: a browsing record is edited and
// posted at once, a record already in edit or insert state just takes the
// value. A value the field refuses is shown through the dialog seam and the
// record is left as it was. Read-only columns and fields, calculated and
// lookup fields and a read-only dataset give read-only cells, but for the
// lookup field of a column that picks (GridColumn::picksLookup): its cell
// takes one of the lookup's results and writes the matching key. sort() orders the dataset on
// the column's field (ascending, or descending through an index "DESC_<field>").
//
// Cursor and selection: give selectionModel() to the view (after setModel)
// and the view's current row follows the dataset's current record, while a
// row the user makes current becomes the current record (posting a pending
// edit first; when that fails the error is shown and the row goes back). The
// move waits for the event loop, after the view has committed an open editor.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The one role of a dataChanged told for rows whose records only moved
    // by a place (those between a record's place before its post and its
    // place after): each shows another record, one it showed a row away,
    // whose values did not change.
    static constexpr int MovedRowRole = Qt::UserRole + 1;

    explicit DataSetTableModel(QObject* parent = nullptr);
    explicit DataSetTableModel(DataSource* source, QObject* parent = nullptr);
    ~DataSetTableModel() override;

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    QItemSelectionModel* selectionModel() const;

    GridColumns& columns() const;
    // The column shown at a model column; null out of range.
    GridColumn* columnAt(int column) const;
    // Its field; null without one.
    Field* fieldAt(int column) const;
    int columnOf(const Field* field) const; // -1 when the field has no column
    // The row of the dataset's current record; -1 when there is none.
    int currentRow() const;
    // The record number (1-based) shown in a row; 0 for the record being
    // inserted, -1 for a row on its way out.
    int recNoOfRow(int row) const;
    // Makes the record in the row current; false (after showing why) when
    // the pending edit could not be posted or the move was refused.
    bool moveToRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    // A dataset read in packets on demand: a view scrolled to its last row
    // asks for the next packet (while the dataset browses).
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Retitles a column: the column's own title when it has one, else the
    // field's display label.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The results a lookup field's picking column offers, in the lookup
    // dataset's order through its view; empty for a field that cannot pick.
    static QStringList lookupChoices(const Field& field);
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A negative column leaves the order as it is.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // A post begins: a view commits its open editor now.
    void updateRecordRequested();

private:
    QString refusalName(const Field& field, int column) const;
    class Private;
    std::unique_ptr<Private> d;
};
