#include "platform/ui/DBGrid.h"

#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/UserAction.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
// Characters a column of the field is wide by default: its "DisplayWidth"
// property when it has one, else what its type usually shows.
int defaultCharacters(const Field* field)
{
    if (!field)
        return 10;
    const int displayWidth = field->property(QStringLiteral("DisplayWidth")).toInt();
    if (displayWidth > 0)
        return displayWidth;
    switch (field->dataType()) {
    case FieldType::String:
        return std::clamp(field->size(), 4, 30);
    case FieldType::Boolean:
    case FieldType::SmallInt:
    case FieldType::Byte:
        return 6;
    case FieldType::Memo:
        return 30;
    default:
        return 12;
    }
}

// Numbers, dates and times read left to right also in a right-to-left
// grid: "-20.00" must not show as "20.00-".
bool writtenLeftToRight(const Field* field)
{
    if (!field)
        return false;
    switch (field->dataType()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean:
    case FieldType::Blob:
        return false;
    default:
        return true;
    }
}

// The cell's alignment as it shows in the grid's direction, fixed there.
Qt::Alignment shownAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    return QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute;
}

// Figures in a right-to-left grid stand at the cell's right edge, under
// their titles: the units of a column's amounts line up, and a column the
// view cuts on its left keeps its figures in sight. A column centred or
// fixed to one side keeps its alignment.
Qt::Alignment rightToLeftFigures(Qt::Alignment alignment)
{
    if (alignment & (Qt::AlignAbsolute | Qt::AlignHCenter))
        return alignment;
    return (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight | Qt::AlignAbsolute;
}

// The title row: titles aligned to the leading side stand on the right in
// a right-to-left grid, as the cells below them do.
class TitleRow : public QHeaderView {
public:
    explicit TitleRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        option->textAlignment = shownAlignment(layoutDirection(), option->textAlignment);
    }
};
}

// Draws the cells (through the grid's draw handler when it has one) and
// gives the cells of a column with a pick list a drop-down editor.
class DBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DBGrid* grid) : QStyledItemDelegate(grid), grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cellOption = option;
        initStyleOption(&cellOption, index);
        GridColumn* column = grid->m_model->columnAt(index.column());
        if (!column)
            return;
        DrawStates state;
        if (grid->rowShownSelected(index.row())
            && (grid->m_options & (Option::RowSelect | Option::MultiSelect) || index == grid->currentIndex()))
            state |= DrawState::Selected;
        if (index == grid->currentIndex() && grid->hasFocus())
            state |= DrawState::Focused;
        cellOption.state.setFlag(QStyle::State_Selected, state.testFlag(DrawState::Selected));
        if (writtenLeftToRight(column->field()) && cellOption.direction == Qt::RightToLeft) {
            cellOption.displayAlignment = rightToLeftFigures(cellOption.displayAlignment);
            cellOption.direction = Qt::LeftToRight;
        }
        DrawCell cell{*painter, cellOption, index.row(), grid->m_model->recNoOfRow(index.row()), index.column(), *column,
                      state};
        if (grid->onDrawColumnCell)
            grid->onDrawColumnCell(*grid, cell);
        else
            grid->defaultDrawColumnCell(cell);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const GridColumn* column = grid->m_model->columnAt(index.column());
        if (!column || column->pickList().isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(column->pickList());
        return box;
    }

    // An editor for a number or a date takes its text left to right where
    // the cell shows it.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        const GridColumn* column = grid->m_model->columnAt(index.column());
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !column || !writtenLeftToRight(column->field()) || grid->layoutDirection() != Qt::RightToLeft)
            return;
        line->setLayoutDirection(Qt::LeftToRight);
        line->setAlignment(rightToLeftFigures(column->alignment()));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    // A cell editor writes its field only when the user changed its text:
    // one opened by a double click and closed again (a picker opened over
    // it) leaves the field as it was.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText());
        else if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DBGrid* grid;
};

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetTableModel(this))
{
    setModel(m_model);
    setSelectionModel(m_model->selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new Delegate(this));
    setHorizontalHeader(new TitleRow(this));
    // No order until a title is clicked: the dataset keeps its own.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    applyOptions();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_layingOut && m_model->columnAt(section))
            m_model->columnAt(section)->setWidth(size);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selected.clear();
        m_selectedSet.clear();
        m_anchor = {};
        applyColumnLayout(0, m_model->columnCount() - 1);
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { applyColumnLayout(first, last); });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    applyColumnLayout(first, last);
            });
    connect(m_model, &DataSetTableModel::updateRecordRequested, this, &DBGrid::commitOpenEditor);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DBGrid::currentCellChanged);
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::focusMoved);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        GridColumn* column = m_model->columnAt(index.column());
        if (column && onCellClick && m_model->moveToRow(index.row()))
            onCellClick(*this, *column);
    });
}

DBGrid::~DBGrid() = default;

DataSource* DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setDataSource(DataSource* source)
{
    m_model->setDataSource(source);
}

GridColumns& DBGrid::columns() const
{
    return m_model->columns();
}

void DBGrid::setOptions(Options options)
{
    m_options = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyOptions();
}

// Row selection and the read-only switch turn editing off.
bool DBGrid::editable() const
{
    return m_options.testFlag(Option::Editing) && !m_options.testFlag(Option::RowSelect) && !m_readOnly;
}

void DBGrid::applyOptions()
{
    setEditTriggers(editable() ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
    horizontalHeader()->setVisible(m_options.testFlag(Option::Titles));
    if (!m_options.testFlag(Option::MultiSelect))
        clearSelectedRows();
    viewport()->update();
}

// Widths and hidden columns follow the column list; a width the user drags
// goes back into it.
void DBGrid::applyColumnLayout(int first, int last)
{
    m_layingOut = true;
    for (int section = std::max(first, 0); section <= last; ++section) {
        const GridColumn* column = m_model->columnAt(section);
        if (!column)
            continue;
        setColumnHidden(section, !column->visible());
        horizontalHeader()->resizeSection(section, column->width() > 0 ? column->width() : defaultWidth(*column));
    }
    m_layingOut = false;
}

int DBGrid::defaultWidth(const GridColumn& column) const
{
    const QFontMetrics metrics = fontMetrics();
    const int text = defaultCharacters(column.field()) * metrics.averageCharWidth();
    const int title = horizontalHeader()->fontMetrics().horizontalAdvance(column.title());
    return std::max(text, title) + 2 * metrics.averageCharWidth();
}

void DBGrid::defaultDrawColumnCell(DrawCell& cell)
{
    const QWidget* widget = cell.option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell.option, &cell.painter, widget);
}

void DBGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}

// ---------------------------------------------------------------------------
// Columns and events

int DBGrid::selectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void DBGrid::setSelectedIndex(int index)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && index >= 0 && index < m_model->columnCount())
        setCurrentIndex(m_model->index(current.row(), index));
}

Field* DBGrid::selectedField() const
{
    return m_model->fieldAt(selectedIndex());
}

void DBGrid::titleClicked(int section)
{
    GridColumn* column = m_model->columnAt(section);
    if (!column)
        return;
    if (onTitleClick) {
        onTitleClick(*this, *column);
        return;
    }
    const Field* field = column->field();
    if (!field || !field->isDataField())
        return;
    m_sortOrder = section == m_sortedColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                  : Qt::AscendingOrder;
    m_sortedColumn = section;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(section, m_sortOrder);
    m_model->sort(section, m_sortOrder);
}

void DBGrid::currentCellChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (!current.isValid() || !previous.isValid() || current.column() == previous.column())
        return;
    // The handlers see the column they are about: left, then entered.
    if (onColExit) {
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        onColExit(*this);
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    if (onColEnter)
        onColEnter(*this);
}

void DBGrid::focusMoved(QWidget* from, QWidget* to)
{
    const auto inside = [this](QWidget* widget) { return widget && (widget == this || isAncestorOf(widget)); };
    // A window opened over the grid (a picker, a question) or the window
    // made inactive takes the focus for a while: the grid is not left, its
    // record stays as it is, and the focus coming back enters nothing.
    if (!to || to->window() != window()) {
        // The grid hidden with the focus in it: shown again, the focus
        // enters it anew.
        if (inside(from) && !isVisible())
            m_entered = false;
        return;
    }
    if (inside(to)) {
        if (m_entered)
            return;
        m_entered = true;
        if (onEnter && !(from && from->window() != window()))
            onEnter(*this);
        return;
    }
    if (!m_entered)
        return;
    m_entered = false;
    ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    if (m_options.testFlag(Option::CancelOnExit) && ds && ds->state() == DataSetState::Insert && !ds->modified())
        runUserAction([ds] { ds->cancel(); });
    if (onExit)
        onExit(*this);
}

// ---------------------------------------------------------------------------
// Keys and mouse

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState && editingKey(event))
        return;
    const bool multi = m_options.testFlag(Option::MultiSelect);
    if (multi && event->matches(QKeySequence::SelectAll)) {
        selectAllRows();
        return;
    }
    if (multi && event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
        toggleRow(currentIndex().row());
        return;
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const int after = currentIndex().row();
    if (!multi || after == before || after < 0)
        return;
    if (event->modifiers().testFlag(Qt::ShiftModifier))
        selectFromAnchor(after, false);
    else if (!event->modifiers().testFlag(Qt::ControlModifier))
        selectOnly(after);
}

// The dataset keys of an editable grid; true when the key was one of them.
bool DBGrid::editingKey(QKeyEvent* event)
{
    ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    if (!ds || !ds->active() || ds->readOnly() || !editable())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRecord();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Insert:
        runUserAction([ds] { ds->insert(); });
        return true;
    case Qt::Key_Escape:
        if (ds->state() == DataSetState::Browse)
            return false;
        runUserAction([ds] { ds->cancel(); });
        return true;
    case Qt::Key_Down:
        if (currentIndex().row() != m_model->rowCount() - 1
            || (ds->state() == DataSetState::Insert && !ds->modified()))
            return false;
        runUserAction([ds] { ds->append(); });
        return true;
    default:
        return false;
    }
}

void DBGrid::deleteCurrentRecord()
{
    ClientDataSet* ds = m_model->dataSource()->dataSet();
    if (ds->isEmpty() && ds->state() != DataSetState::Insert)
        return;
    if (m_options.testFlag(Option::ConfirmDelete) && !Dialogs::instance().askYesNo({}, uiText("Delete record?")))
        return;
    runUserAction([ds] {
        if (ds->state() == DataSetState::Insert)
            ds->cancel();
        else
            ds->deleteRecord();
    });
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (!m_options.testFlag(Option::MultiSelect) || !index.isValid() || event->button() != Qt::LeftButton)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier) && !event->modifiers().testFlag(Qt::ShiftModifier))
        toggleRow(index.row());
    else if (event->modifiers().testFlag(Qt::ShiftModifier))
        selectFromAnchor(index.row(), event->modifiers().testFlag(Qt::ControlModifier));
    else
        selectOnly(index.row());
}

// The handler finds the clicked row current in the dataset.
void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !m_model->moveToRow(index.row()))
        return;
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && onDblClick)
        onDblClick(*this);
}

// ---------------------------------------------------------------------------
// Selected rows

bool DBGrid::rowShownSelected(int row) const
{
    if (m_options.testFlag(Option::MultiSelect)) {
        const Bookmark bookmark = rowBookmark(row);
        return bookmark.isValid() && m_selectedSet.contains(bookmark.row);
    }
    return row == currentIndex().row();
}

Bookmark DBGrid::rowBookmark(int row) const
{
    const DataSource* source = m_model->dataSource();
    const int recNo = m_model->recNoOfRow(row);
    if (!source || !source->dataSet() || recNo <= 0)
        return {};
    return source->dataSet()->bookmarkAt(recNo);
}

QList<Bookmark> DBGrid::selectedRows() const
{
    const ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    QList<Bookmark> rows;
    for (const Bookmark& bookmark : m_selected) {
        if (ds && ds->bookmarkValid(bookmark))
            rows.append(bookmark);
    }
    return rows;
}

void DBGrid::setRowsSelected(const QList<Bookmark>& rows)
{
    m_selected.clear();
    m_selectedSet.clear();
    for (const Bookmark& bookmark : rows) {
        if (bookmark.isValid() && !m_selectedSet.contains(bookmark.row)) {
            m_selected.append(bookmark);
            m_selectedSet.insert(bookmark.row);
        }
    }
    viewport()->update();
}

bool DBGrid::currentRowSelected() const
{
    const Bookmark bookmark = rowBookmark(m_model->currentRow());
    return bookmark.isValid() && m_selectedSet.contains(bookmark.row);
}

void DBGrid::setCurrentRowSelected(bool selected)
{
    if (selected != currentRowSelected())
        toggleRow(m_model->currentRow());
}

void DBGrid::clearSelectedRows()
{
    setRowsSelected({});
}

void DBGrid::selectAllRows()
{
    QList<Bookmark> rows;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.append(rowBookmark(row));
    setRowsSelected(rows);
}

void DBGrid::selectOnly(int row)
{
    m_anchor = rowBookmark(row);
    setRowsSelected({m_anchor});
}

void DBGrid::toggleRow(int row)
{
    const Bookmark bookmark = rowBookmark(row);
    if (!bookmark.isValid())
        return;
    m_anchor = bookmark;
    QList<Bookmark> rows = m_selected;
    if (m_selectedSet.contains(bookmark.row))
        rows.removeAll(bookmark);
    else
        rows.append(bookmark);
    setRowsSelected(rows);
}

// The rows from the anchor to this one, in that order, after the rows
// already selected when keepOthers.
void DBGrid::selectFromAnchor(int row, bool keepOthers)
{
    const ClientDataSet* ds = m_model->dataSource() ? m_model->dataSource()->dataSet() : nullptr;
    const int anchorRecNo = ds ? ds->recNoOf(m_anchor) : 0;
    if (anchorRecNo == 0) {
        selectOnly(row);
        return;
    }
    // A record being inserted above the anchor pushes it one row down.
    const int anchorRow = m_model->recNoOfRow(anchorRecNo - 1) == anchorRecNo ? anchorRecNo - 1 : anchorRecNo;
    QList<Bookmark> rows = keepOthers ? m_selected : QList<Bookmark>();
    const int step = row >= anchorRow ? 1 : -1;
    for (int r = anchorRow;; r += step) {
        rows.append(rowBookmark(r));
        if (r == row)
            break;
    }
    setRowsSelected(rows);
}
