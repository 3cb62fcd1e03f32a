#include "platform/ui/DataSetTableModel.h"

#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/UserAction.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QPointer>
#include <algorithm>
#include <functional>

namespace {
// The other datasets a dataset's lookup fields read their values from:
// their rows changing (a title edited, a row deleted, the rows read
// again) changes the values shown, which no event of the dataset itself
// tells.
class LookupSources : private DataSetObserver {
public:
    explicit LookupSources(std::function<void()> changed) : m_changed(std::move(changed)) {}
    ~LookupSources() override { watch(nullptr); }
    LookupSources(const LookupSources&) = delete;
    LookupSources& operator=(const LookupSources&) = delete;

    // Those of the dataset; none without one.
    void watch(const ClientDataSet* dataSet)
    {
        for (const QPointer<ClientDataSet>& source : std::as_const(m_sources)) {
            if (source)
                source->removeObserver(this);
        }
        m_sources.clear();
        for (int i = 0; dataSet && i < dataSet->fieldCount(); ++i) {
            ClientDataSet* source = dataSet->field(i).fieldKind() == FieldKind::Lookup ? dataSet->field(i).lookupDataSet() : nullptr;
            if (source && source != dataSet && !m_sources.contains(source)) {
                source->addObserver(this);
                m_sources.append(source);
            }
        }
    }

private:
    void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field*) override
    {
        switch (event) {
        case DataSetEvent::Opened:
        case DataSetEvent::Closed:
        case DataSetEvent::DataSetChanged:
        case DataSetEvent::RecordChanged:
        case DataSetEvent::LayoutChanged:
            m_changed();
            break;
        default: // a record moved to or being edited: the values read stay
            break;
        }
    }

    std::function<void()> m_changed;
    QList<QPointer<ClientDataSet>> m_sources;
};
}

class DataSetTableModel::Private : public DataLink {
public:
    explicit Private(DataSetTableModel* q)
        : q(q), selection(new QItemSelectionModel(q, q)),
          columns({[this] { resetColumns(); }, [this](int column, bool cells) { columnChanged(column, cells); }}),
          lookups([this] { allCellsChanged(); })
    {
    }

    void dataEvent(DataSetEvent event, const Field* field) override;
    void dataSetChanged(int insertedAt);
    void allCellsChanged();
    void fieldChanged(const Field* field);
    void fieldLayoutChanged(const Field& field);
    void columnChanged(int column, bool cells);
    int columnCount() const;
    void resetModel();
    void resetColumns();
    void syncRows();
    void syncSelection();
    void followSelection();
    int insertPosition() const;
    QVariant cell(int recNo, Field& field, int role) const;

    DataSetTableModel* q;
    QItemSelectionModel* selection;
    GridColumns columns;
    int rowCount = 0;            // the rows the views know of, the insert row included
    int insertRow = -1;          // the row of the record being inserted
    int lastCurrentRow = -1;
    // While views hear of removed rows the dataset no longer has them: the
    // rows after them read their records from this many places back.
    int removedFirst = -1;
    int removedCount = 0;
    // The row the record being inserted showed in, from the event that
    // saw it posted (the state left Insert) to the next.
    int postedInsertRow = -1;
    bool followPending = false;
    LookupSources lookups;
};

void DataSetTableModel::Private::dataEvent(DataSetEvent event, const Field* field)
{
    const int insertedAt = std::exchange(postedInsertRow, -1);
    switch (event) {
    case DataSetEvent::LayoutChanged:
        if (field) {
            fieldLayoutChanged(*field);
            break;
        }
        [[fallthrough]];
    case DataSetEvent::Opened:
    case DataSetEvent::Closed:
        resetModel();
        break;
    case DataSetEvent::StateChanged:
        syncRows();
        break;
    case DataSetEvent::DataSetChanged:
        dataSetChanged(insertedAt);
        break;
    case DataSetEvent::RecordChanged:
        if (const int row = q->currentRow(); row >= 0 && columnCount() > 0)
            emit q->dataChanged(q->index(row, 0), q->index(row, columnCount() - 1));
        break;
    case DataSetEvent::FieldChanged:
        fieldChanged(field);
        break;
    case DataSetEvent::Scrolled:
        break;
    case DataSetEvent::UpdateRecord:
        emit q->updateRecordRequested();
        return;
    }
    syncSelection();
}

// A change of the current record alone (its post, its refresh) changes the
// rows from its place before to its place now, the others keeping theirs:
// the views read those again, and a hidden grid measures only them when it
// shows. A record gone alone changes the current row alone (the record
// after a deleted current one takes its place as current): its row is
// removed, the rows after it move up. Any other change: every row.
void DataSetTableModel::Private::dataSetChanged(int insertedAt)
{
    const int rowsBefore = rowCount;
    syncRows();
    const int columns = columnCount();
    if (rowCount == 0 || columns == 0)
        return;
    const int now = q->currentRow();
    if (dataSet()->removedRecordAt() > 0 && insertRow < 0 && rowCount == rowsBefore - 1) {
        if (now >= 0)
            emit q->dataChanged(q->index(now, 0), q->index(now, columns - 1));
        return;
    }
    const int from = dataSet()->changedRecordFrom();
    const int before = from > 0 ? from - 1 : from < 0 ? insertedAt : -1;
    if (before >= 0 && now >= 0 && insertRow < 0 && rowCount == rowsBefore) {
        const int last = std::min(std::max(before, now), rowCount - 1);
        const int first = std::min({before, now, last});
        emit q->dataChanged(q->index(now, 0), q->index(now, columns - 1));
        if (first < now)
            emit q->dataChanged(q->index(first, 0), q->index(now - 1, columns - 1), {MovedRowRole});
        if (now < last)
            emit q->dataChanged(q->index(now + 1, 0), q->index(last, columns - 1), {MovedRowRole});
        return;
    }
    allCellsChanged();
}

void DataSetTableModel::Private::allCellsChanged()
{
    if (rowCount > 0 && columnCount() > 0)
        emit q->dataChanged(q->index(0, 0), q->index(rowCount - 1, columnCount() - 1));
}

// The field's cell and the calculated ones of the current row (those the
// row keeps among them), one by one: a view refreshes an open editor in a
// changed range, and the user's text in another cell of the row must stay.
void DataSetTableModel::Private::fieldChanged(const Field* field)
{
    const int row = q->currentRow();
    if (row < 0)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        const Field* shown = columns[column].field();
        if (shown && (shown == field || shown->fieldKind() != FieldKind::Data))
            emit q->dataChanged(q->index(row, column), q->index(row, column));
    }
}

// A field relabelled, shown or hidden: among the default columns its own
// column comes or goes; else the titles of the columns that show it change.
// Rows, the current cell, an open editor and the selection stay.
void DataSetTableModel::Private::fieldLayoutChanged(const Field& field)
{
    const bool ownField = active() && &field.dataSet() == dataSet() && field.index() >= 0;
    GridColumn* shown = ownField ? columns.find(field.fieldName()) : nullptr;
    if (ownField && columns.state() == GridColumns::State::Default && field.visible() != (shown != nullptr)) {
        if (shown) {
            const int column = columns.indexOf(shown);
            q->beginRemoveColumns({}, column, column);
            columns.bind(dataSet());
            q->endRemoveColumns();
        } else {
            int column = 0;
            for (int i = 0; i < field.index(); ++i)
                column += dataSet()->field(i).visible() ? 1 : 0;
            q->beginInsertColumns({}, column, column);
            columns.bind(dataSet());
            q->endInsertColumns();
        }
        return;
    }
    for (int column = 0; column < columnCount(); ++column) {
        if (columns[column].field() == &field)
            emit q->headerDataChanged(Qt::Horizontal, column, column);
    }
}

void DataSetTableModel::Private::columnChanged(int column, bool cells)
{
    if (column >= columnCount())
        return;
    emit q->headerDataChanged(Qt::Horizontal, column, column);
    if (cells && rowCount > 0)
        emit q->dataChanged(q->index(0, column), q->index(rowCount - 1, column));
}

// Default columns show while their dataset is open; columns made by code
// show their titles also over a closed one.
int DataSetTableModel::Private::columnCount() const
{
    return columns.state() == GridColumns::State::Customized || active() ? columns.count() : 0;
}

void DataSetTableModel::Private::resetModel()
{
    q->beginResetModel();
    columns.bind(dataSet());
    insertRow = active() && dataSet()->state() == DataSetState::Insert ? insertPosition() : -1;
    rowCount = active() ? dataSet()->recordCount() + (insertRow >= 0 ? 1 : 0) : 0;
    lastCurrentRow = -1;
    lookups.watch(active() ? dataSet() : nullptr);
    q->endResetModel();
}

// Columns added, removed or moved by code: the views read the model anew
// and keep showing the dataset's current row as current.
void DataSetTableModel::Private::resetColumns()
{
    resetModel();
    syncSelection();
}

int DataSetTableModel::Private::insertPosition() const
{
    const ClientDataSet& ds = *dataSet();
    return ds.appending() ? ds.recordCount() : std::max(ds.recNo() - 1, 0);
}

// Brings the rows the views know of in line with the dataset, telling them
// where rows came or went: the record being inserted appears or goes at its
// place, a record gone alone at its place, another row gone at the current
// row (a delete); other changes of the count are put at the end.
void DataSetTableModel::Private::syncRows()
{
    if (!active()) {
        if (rowCount > 0)
            resetModel();
        return;
    }
    ClientDataSet& ds = *dataSet();
    const bool inserting = ds.state() == DataSetState::Insert;
    if (!inserting && insertRow >= 0) {
        const int row = insertRow;
        if (ds.recordCount() < rowCount) {
            q->beginRemoveRows({}, row, row);
            insertRow = -1;
            --rowCount;
            q->endRemoveRows();
        } else {
            insertRow = -1;
            postedInsertRow = row;
        }
    }
    if (inserting && insertRow < 0) {
        const int row = insertPosition();
        q->beginInsertRows({}, row, row);
        insertRow = row;
        ++rowCount;
        q->endInsertRows();
    }
    const int target = ds.recordCount() + (insertRow >= 0 ? 1 : 0);
    if (target == rowCount)
        return;
    if (insertRow >= 0) {
        resetModel();
    } else if (target > rowCount) {
        q->beginInsertRows({}, rowCount, target - 1);
        rowCount = target;
        q->endInsertRows();
    } else {
        // Many rows gone (a filter, a range): from the end, so that no view
        // moves its current row past the rows taken away, to the end of the
        // list, before the dataset's current row is shown.
        const int gone = ds.removedRecordAt();
        const int one = gone > 0 && rowCount - target == 1 ? gone - 1 : lastCurrentRow;
        removedFirst = std::clamp(rowCount - target == 1 ? one : target, 0, target);
        removedCount = rowCount - target;
        q->beginRemoveRows({}, removedFirst, removedFirst + removedCount - 1);
        rowCount = target;
        removedCount = 0;
        q->endRemoveRows();
    }
}

void DataSetTableModel::Private::syncSelection()
{
    const int row = q->currentRow();
    lastCurrentRow = row;
    if (row < 0 || columnCount() == 0) {
        selection->clearCurrentIndex();
        return;
    }
    const int column = std::max(selection->currentIndex().column(), 0);
    const QModelIndex index = q->index(row, std::min(column, q->columnCount() - 1));
    if (selection->currentIndex() != index)
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataSetTableModel::Private::followSelection()
{
    followPending = false;
    const QModelIndex index = selection->currentIndex();
    if (index.isValid())
        q->moveToRow(index.row());
}

namespace {
// A timestamp column reads one way in every row: the date and the time to
// the second, also at midnight and without the second's fraction.
QString timestampCell(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return {};
    const Timestamp stamp = FieldValue::toTimestamp(value, fieldName);
    const TimeOfDay time = stamp.time();
    return DateText::formatDate(stamp.date())
           + QStringLiteral(" %1:%2:%3")
                 .arg(time.hour(), 2, 10, QLatin1Char('0'))
                 .arg(time.minute(), 2, 10, QLatin1Char('0'))
                 .arg(time.second(), 2, 10, QLatin1Char('0'));
}

// The key field a lookup field's choice writes: its one key field, when
// that is a writable data field and the lookup has a dataset; else null.
Field* pickedKey(const Field& field)
{
    if (field.fieldKind() != FieldKind::Lookup || !field.lookupDataSet() || field.keyFields().contains(u';')
        || field.lookupKeyFields().contains(u';'))
        return nullptr;
    Field* key = field.dataSet().findField(field.keyFields());
    return key && key->isDataField() && !key->readOnly() ? key : nullptr;
}

// The lookup dataset with every row, a list read in packets read to its
// end: a choice is among all of them.
ClientDataSet& wholeList(const Field& field)
{
    ClientDataSet& list = *field.lookupDataSet();
    list.fetchRemainingRows();
    return list;
}

// The lookup row (1-based, through the lookup dataset's view) whose
// result reads text; 0 when none does.
int lookupRowOf(const Field& field, const QString& text)
{
    ClientDataSet& list = wholeList(field);
    const Field& result = list.fieldByName(field.lookupResultField());
    for (int recNo = 1; recNo <= list.recordCount(); ++recNo)
        if (list.displayTextAt(recNo, result) == text)
            return recNo;
    return 0;
}
}

QStringList DataSetTableModel::lookupChoices(const Field& field)
{
    QStringList choices;
    if (!pickedKey(field))
        return choices;
    ClientDataSet& list = wholeList(field);
    const Field& result = list.fieldByName(field.lookupResultField());
    for (int recNo = 1; recNo <= list.recordCount(); ++recNo)
        choices << list.displayTextAt(recNo, result);
    return choices;
}

QVariant DataSetTableModel::Private::cell(int recNo, Field& field, int role) const
{
    ClientDataSet& ds = *dataSet();
    if (role == Qt::DisplayRole && field.dataType() == FieldType::DateTime && field.displayFormat().isEmpty())
        return timestampCell(recNo == 0 ? field.value() : ds.valueAt(recNo, field), field.fieldName());
    if (role == Qt::DisplayRole || field.dataType() == FieldType::Boolean)
        return recNo == 0 ? field.displayText() : ds.displayTextAt(recNo, field);
    return FieldValue::toText(recNo == 0 ? field.value() : ds.valueAt(recNo, field));
}

// ---------------------------------------------------------------------------

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent), d(std::make_unique<Private>(this))
{
    connect(d->selection, &QItemSelectionModel::currentRowChanged, this, [this] {
        if (d->followPending)
            return;
        d->followPending = true;
        QMetaObject::invokeMethod(this, [this] { d->followSelection(); }, Qt::QueuedConnection);
    });
}

DataSetTableModel::DataSetTableModel(DataSource* source, QObject* parent) : DataSetTableModel(parent)
{
    setDataSource(source);
}

DataSetTableModel::~DataSetTableModel() = default;

DataSource* DataSetTableModel::dataSource() const
{
    return d->dataSource();
}

void DataSetTableModel::setDataSource(DataSource* source)
{
    d->setDataSource(source);
}

QItemSelectionModel* DataSetTableModel::selectionModel() const
{
    return d->selection;
}

GridColumns& DataSetTableModel::columns() const
{
    return d->columns;
}

GridColumn* DataSetTableModel::columnAt(int column) const
{
    return column >= 0 && column < d->columnCount() ? &d->columns[column] : nullptr;
}

Field* DataSetTableModel::fieldAt(int column) const
{
    const GridColumn* shown = columnAt(column);
    return shown ? shown->field() : nullptr;
}

int DataSetTableModel::columnOf(const Field* field) const
{
    for (int column = 0; field && column < d->columnCount(); ++column) {
        if (d->columns[column].field() == field)
            return column;
    }
    return -1;
}

int DataSetTableModel::currentRow() const
{
    if (!d->active())
        return -1;
    if (d->insertRow >= 0)
        return d->insertRow;
    return d->dataSet()->recNo() - 1;
}

int DataSetTableModel::recNoOfRow(int row) const
{
    if (d->removedCount > 0 && row >= d->removedFirst)
        return row < d->removedFirst + d->removedCount ? -1 : row + 1 - d->removedCount;
    if (d->insertRow < 0 || row < d->insertRow)
        return row + 1;
    return row == d->insertRow ? 0 : row;
}

bool DataSetTableModel::moveToRow(int row)
{
    if (row < 0 || row >= d->rowCount || row == currentRow())
        return true;
    // Posting the pending edit may move rows; the persistent index follows
    // the row the user chose.
    const QPersistentModelIndex target(index(row, 0));
    ClientDataSet& ds = *d->dataSet();
    const bool moved = runUserAction([&] {
        ds.checkBrowseMode();
        if (target.isValid())
            ds.setRecNo(recNoOfRow(target.row()));
    });
    d->syncSelection();
    return moved;
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->rowCount;
}

// Not while a record is being inserted or edited: the record being
// appended shows after the last row read, and more rows read would only
// move it on, the grid laid out anew for each packet.
bool DataSetTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && d->active() && d->dataSet()->state() == DataSetState::Browse && d->dataSet()->fetchOnDemand()
           && d->dataSet()->hasMoreRows();
}

void DataSetTableModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        d->dataSet()->getNextPacket(); // the rows come in through the dataset's change
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->columnCount();
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    const GridColumn* column = columnAt(index.column());
    Field* field = column ? column->field() : nullptr;
    const int recNo = recNoOfRow(index.row());
    if (!column || !d->active() || recNo < 0 || recNo > d->dataSet()->recordCount())
        return {};
    if (column->checkBox()) {
        if (role != Qt::CheckStateRole || !field)
            return role == Qt::BackgroundRole ? column->color() : QVariant();
        const QVariant value = recNo == 0 ? field->value() : d->dataSet()->valueAt(recNo, *field);
        return value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!field)
            return {};
        // A failing read (a calculation handler) shows its message in the cell.
        try {
            return d->cell(recNo, *field, role);
        } catch (const AppError& e) {
            return role == Qt::DisplayRole ? QVariant(e.message()) : QVariant();
        }
    case Qt::TextAlignmentRole:
        return QVariant(int(column->alignment()));
    case Qt::BackgroundRole:
        return column->color();
    default:
        return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const GridColumn* column = orientation == Qt::Horizontal ? columnAt(section) : nullptr;
    if (!column)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return column->title();
    case Qt::TextAlignmentRole:
        return QVariant(int(column->titleAlignment()));
    case Qt::FontRole:
        if (column->titleBold()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

// A title set on the column changes there; else the field's label does,
// which other columns and screens showing the field follow.
bool DataSetTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    GridColumn* column = orientation == Qt::Horizontal ? columnAt(section) : nullptr;
    if (!column || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    if (column->hasTitle() || !column->field())
        column->setTitle(value.toString());
    else
        column->field()->setDisplayLabel(value.toString());
    return true;
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    const GridColumn* column = columnAt(index.column());
    if (!column)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Field* field = column->field();
    const bool writable = field && !column->readOnly() && !field->dataSet().readOnly();
    if (column->checkBox())
        return writable && field->isDataField() && !field->readOnly() ? flags | Qt::ItemIsUserCheckable : flags;
    if (writable && ((field->isDataField() && !field->readOnly()) || (column->picksLookup() && pickedKey(*field))))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// How a refusal of typed text names the cell's field: its label in the
// interface language, or, when that language has no caption for it (a label
// made from a column name), the title of its column.
QString DataSetTableModel::refusalName(const Field& field, int column) const
{
    const QString label = field.displayLabel();
    const QString title = headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return uiCaptionMissing(label) && !title.isEmpty() ? title : uiCaption(label);
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A check box cell writes 1 ticked, 0 cleared.
    const bool tick = role == Qt::CheckStateRole && (flags(index) & Qt::ItemIsUserCheckable);
    if (!tick && (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)))
        return false;
    if (!moveToRow(index.row()))
        return false;
    const QVariant written = tick ? QVariant(value.toInt() == Qt::Checked ? 1 : 0) : value;
    Field& field = *fieldAt(index.column());
    ClientDataSet& ds = field.dataSet();
    // A lookup takes only one of its results.
    Field* key = pickedKey(field);
    const int picked = key ? lookupRowOf(field, written.toString()) : 0;
    if (key && picked == 0)
        return false;
    return runUserAction([&] {
        const bool ownEdit = ds.state() == DataSetState::Browse;
        if (ownEdit)
            ds.edit();
        try {
            if (key) {
                ClientDataSet& list = *field.lookupDataSet();
                key->setValue(list.valueAt(picked, list.fieldByName(field.lookupKeyFields())));
            } else if (written.typeId() == QMetaType::QString) {
                field.setAsString(written.toString(), refusalName(field, index.column()));
            } else {
                field.setValue(written);
            }
            if (ownEdit)
                ds.post();
        } catch (const AppError&) {
            if (ownEdit)
                ds.cancel();
            throw;
        }
    });
}

void DataSetTableModel::sort(int column, Qt::SortOrder order)
{
    const Field* field = fieldAt(column);
    if (!field || !field->isDataField() || !d->active())
        return;
    ClientDataSet& ds = *d->dataSet();
    runUserAction([&] {
        if (order == Qt::AscendingOrder) {
            ds.setIndexFieldNames(field->fieldName());
            return;
        }
        const QString name = QStringLiteral("DESC_") + field->fieldName();
        if (!ds.indexNames().contains(name, Qt::CaseInsensitive))
            ds.addIndex(name, field->fieldName(), IndexOption::Descending);
        ds.setIndexName(name);
    });
}
