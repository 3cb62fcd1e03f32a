#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <algorithm>
#include <QSet>
#include <QTableView>
#include <functional>
#include <limits>
#include <memory>

class DataSetTableModel;
class QKeyEvent;
class DataSource;
class Field;
class GridColumn;
class GridColumns;
class KeptCellTexts;
class KeptFrame;
class KeptRows;
struct KeptRowsLook;
class QPainter;
class QStyleOptionViewItem;

// A grid over a data source's dataset: a table view of a DataSetTableModel
// whose current row is the dataset's current record. Its columns are a
// column list apart from the fields (GridColumns.h). Clicking a column
// title orders the rows on that field, unless the grid has a title-click
// handler; a post begun elsewhere (a navigator, a screen's Save) first
// takes the value of the cell being edited. Laid out right to left, the
// columns run from the right and alignments mirror.
//
//   Columns                                columns()
//   Options: dgEditing, dgTitles, dgRowSelect, dgMultiSelect,
//            dgConfirmDelete, dgCancelOnExit
//                                          setOptions(DBGrid::Option::Editing | ...)
//   ReadOnly                               readOnly() / setReadOnly()
//   SelectedIndex / SelectedField          selectedIndex() setSelectedIndex() / selectedField()
//   SelectedRows.Count / Items[i]          selectedRows().count() / selectedRows()[i]
//   SelectedRows.CurrentRowSelected        currentRowSelected() / setCurrentRowSelected()
//   SelectedRows.Clear / SelectAll         clearSelectedRows() / selectAllRows()
//   OnDrawColumnCell / DefaultDrawColumnCell
//                                          onDrawColumnCell / defaultDrawColumnCell(cell)
//   OnTitleClick / OnCellClick / OnDblClick
//                                          onTitleClick / onCellClick / onDblClick
//   OnColEnter / OnColExit / OnEnter / OnExit
//                                          onColEnter / onColExit / onEnter / onExit
//   Tag                                    tag() / setTag()
//
// Keys: with editing on (not with RowSelect), Insert inserts a record, Down on the last row
// appends one, Esc cancels the record's edit and Ctrl+Del deletes the
// current record (asking "Delete record?" first with ConfirmDelete).
// Ctrl+Home and Ctrl+End go to the dataset's first and last record, the
// rows of a list read in packets not fetched yet read first. With
// multiple selection, a click or a move selects that row alone,
// Ctrl+click and Ctrl+Space add or remove one, Shift+click and Shift with
// a move select the rows from the last one clicked, Ctrl+A selects all.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    enum class Option {
        Editing = 0x1,       // cells take typing (not with RowSelect or read-only)
        Titles = 0x2,        // the title row shows
        RowSelect = 0x4,     // the whole current row shows selected
        MultiSelect = 0x8,   // the user selects several rows (selectedRows)
        ConfirmDelete = 0x10, // Ctrl+Del asks before it deletes
        CancelOnExit = 0x20, // leaving the grid (onExit) drops an inserted record left unchanged
    };
    Q_DECLARE_FLAGS(Options, Option)

    enum class DrawState {
        Selected = 0x1, // the cell shows selected
        Focused = 0x2,  // the current cell of a grid that has the focus
    };
    Q_DECLARE_FLAGS(DrawStates, DrawState)

    // A cell about to be drawn. The default drawing uses option as it is
    // then: a handler may change its background brush, font or palette
    // before calling defaultDrawColumnCell, or paint the cell itself.
    struct DrawCell {
        QPainter& painter;
        QStyleOptionViewItem& option; // option.rect: the cell
        int row;                      // the grid's row
        int recNo;                    // the record shown; 0 for one being inserted
        int dataCol;                  // the column's index in columns()
        GridColumn& column;
        DrawStates state;
    };

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    DataSetTableModel* tableModel() const { return m_model; }
    GridColumns& columns() const;

    Options options() const { return m_options; }
    void setOptions(Options options);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // The cell editor open on the screen, if any, gives its text to the
    // record and closes, so that a later cancel of the record is not undone
    // by the editor when it closes on its own.
    void closeOpenEditor();
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // How much wider the view would have to be to show every column at its
    // natural width (as wide as its title and what it shows); 0 when it is
    // wide enough. A window that can grow asks its grids. The cells changed
    // since the last turn of the event loop are measured first.
    int missingWidth();
    // The last column takes the room the others leave, so that the columns
    // fill the view (a list in a window widened for another frame).
    void setFillsView(bool fills);
    // A list whose rows change only through its dataset (a document list
    // behind the document's entry frame) keeps its rows drawn: shown
    // again, it draws only the rows the dataset told changed (an edit, a
    // post, an insert, the current row moved) and puts the others back as
    // they were painted, moved with rows scrolled meanwhile; a lookup
    // dataset's rows changing tell all rows changed. A change no dataset
    // tells (a text calculated from another dataset but by a lookup, a
    // drawing handler's own state) then shows when its row is next drawn:
    // told changed, scrolled into view, or the list resized, sorted or
    // reset. A record's row that moved (a record inserted or deleted
    // above it) is put back from its picture drawn under the look of its
    // new place (onRowLook), once drawn there; a grid with a cell-drawing
    // handler and no onRowLook draws the rows that moved.
    void setKeepsRowsDrawn(bool keeps);

    // The current column (an index into columns()) and its field.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    Field* selectedField() const;
    // A frame's own editor over a cell, left by a key it does not take:
    // finish takes what was typed, the grid gets the focus back on the
    // column typed in, and the key, unless Return or Enter, goes on to it.
    void endCellTyping(const QKeyEvent& key, const std::function<void()>& finish);

    // The rows selected, in the order they were selected; rows no longer in
    // the dataset's view (deleted, filtered out) are left out.
    QList<Bookmark> selectedRows() const;
    bool currentRowSelected() const;
    void setCurrentRowSelected(bool selected);
    void clearSelectedRows();
    void selectAllRows();

    std::function<void(DBGrid&, DrawCell&)> onDrawColumnCell;
    void defaultDrawColumnCell(DrawCell& cell);
    // What of the look onDrawColumnCell gives a row comes from its place
    // rather than from its record (the record number given): the colour
    // of alternating rows. The rest of a row's look is to follow from its
    // record's values, the current row and the selection.
    std::function<int(DBGrid&, int recNo)> onRowLook;
    std::function<void(DBGrid&, GridColumn&)> onTitleClick;
    std::function<void(DBGrid&, GridColumn&)> onCellClick;
    std::function<void(DBGrid&)> onDblClick;
    // The current column changes: onColExit with the column left still
    // current, then onColEnter with the new one.
    std::function<void(DBGrid&)> onColEnter;
    std::function<void(DBGrid&)> onColExit;
    // The focus comes into the grid (or its cell editor) or leaves it for
    // another widget of its window; a window opened over the grid (a picker,
    // a question) and closed again neither leaves nor enters it.
    std::function<void(DBGrid&)> onEnter;
    std::function<void(DBGrid&)> onExit;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Delegate;
    void commitOpenEditor();
    bool paintKeptFrame();
    void paintRows(const QRegion& region);
    bool keptRowsLook(KeptRowsLook& look) const;
    QRegion changedRowsRegion() const;
    bool keepsRecordRows() const;
    int rowLook(int row);
    QRegion putBackRecordRows(QPainter& painter, const QRegion& left);
    void takeRecordRows(QPainter& painter, const QRegion& drawn);
    void rowsChanged(int first, int last);
    void rowsMoved(int first, int last);
    void forgetKeptRows();
    void connectKeptRows();
    bool editable() const;
    void applyOptions();
    void applyColumnLayout(int first, int last);
    void measureCells(int firstRow, int lastRow, int firstSection, int lastSection);
    void measureChanged();
    bool measureNow(int firstRow, int lastRow, int firstSection, int lastSection);
    bool measureRows(int firstRow, int lastRow, int firstSection, int lastSection);
    void measureRowsPastFirstScreens();
    void measureUnmeasuredInView();
    QList<int> shares(const QList<int>& sections, const QList<int>& natural, int missing, int room) const;
    int cellWidth(int textWidth) const;
    int charactersWidth(int characters) const;
    int titleWidth(int section) const;
    // keptFromEmpty: with the width the column had while the grid had no
    // row (room it gives up first where the view lacks it).
    int naturalWidth(int section, bool keptFromEmpty = true) const;
    int floorWidth(int section) const;
    int wholeTextWidth(int section) const;
    QList<int> shownSections() const;
    void fitColumns();
    void titleClicked(int column);
    void currentCellChanged(const QModelIndex& current, const QModelIndex& previous);
    void focusMoved(QWidget* from, QWidget* to);
    bool editingKey(QKeyEvent* event);
    // Ctrl+Home and Ctrl+End; true when the key was one of them.
    bool endKey(QKeyEvent* event);
    void deleteCurrentRecord();
    bool rowShownSelected(int row) const;
    Bookmark rowBookmark(int row) const;
    void selectOnly(int row);
    void toggleRow(int row);
    void selectFromAnchor(int row, bool keepOthers);
    void setRowsSelected(const QList<Bookmark>& rows);

    DataSetTableModel* m_model;
    Options m_options = Options(Option::Editing) | Option::Titles | Option::ConfirmDelete | Option::CancelOnExit;
    bool m_readOnly = false;
    int m_tag = 0;
    bool m_layingOut = false;
    bool m_fillsView = false;
    // The focus is in the grid as far as its window goes: entered and not
    // yet left for another control of that window.
    bool m_entered = false;
    // Per section, the widest cell text measured, the widest of figures, and
    // the width the column was laid out at while the grid had no row (the
    // least it keeps as rows come).
    struct ShownWidth {
        int text = 0;
        int figures = 0;
        int empty = 0;
    };
    QList<ShownWidth> m_shownWidth;
    // Per section, its title's width once measured (-1: not yet).
    mutable QList<int> m_titleWidths;
    // Rows and sections changed and not yet measured.
    struct Unmeasured {
        int firstRow = std::numeric_limits<int>::max();
        int lastRow = -1;
        int firstSection = std::numeric_limits<int>::max();
        int lastSection = -1;
        void widen(int fromRow, int toRow, int fromSection, int toSection)
        {
            firstRow = std::min(firstRow, fromRow);
            lastRow = std::max(lastRow, toRow);
            firstSection = std::min(firstSection, fromSection);
            lastSection = std::max(lastSection, toSection);
        }
    };
    // Those changed while the grid was hidden.
    Unmeasured m_unmeasured;
    // The rows and sections changed while the grid shows, measured once
    // when the event loop next turns (a save changes a document's lines
    // field by field).
    Unmeasured m_changed;
    // Columns laid out while the grid was hidden: every row measured when it
    // shows.
    bool m_layoutUnmeasured = false;
    int m_sortedColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<Bookmark> m_selected;
    QSet<RowId> m_selectedSet;
    Bookmark m_anchor;
    std::unique_ptr<KeptCellTexts> m_cellTexts;
    std::unique_ptr<KeptFrame> m_frame;
    // The rows kept drawn; none unless asked (setKeepsRowsDrawn).
    std::unique_ptr<KeptRows> m_keptRows;
};

// The window of the part widens, up to its screen's width, until the grids
// shown in the part have the room for all their columns; a window that then
// reaches past the screen's edge moves in.
void widenWindowForGrids(QWidget& part);

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::Options)
Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::DrawStates)
