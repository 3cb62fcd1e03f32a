#pragma once

// The in-memory client dataset: rows with a change log, a cursor, fields,
// indexes, filters, ranges, master/detail links, aggregates, clones, events
// and data-packet files. Screens work on it; a provider fills it and applies
// its change log to the database.
//
// The program's code is written with the classic dataset calls; each maps to
// one call here:
//
//   cds.Active := True / Open / Close      setActive(true) / open() / close()
//   cds.State (dsBrowse, dsEdit, ...)      state() (DataSetState::Browse, ...)
//   cds.FieldDefs.Add(...)                 fieldDefs().add(name, type, size, required)
//   cds.FieldDefs.Assign(o.FieldDefs)      fieldDefs() = o.fieldDefs()
//   cds.CreateDataSet                      createDataSet()
//   cds.Fields[i] / FieldCount             field(i) / fieldCount()
//   F.FieldName / DataType / FieldKind     fieldName() / dataType() / fieldKind()
//   cds.FieldByName('X') / FindField       fieldByName("X") / findField("X")
//   TField.Create (fkCalculated ...)       addField(name, type, size, FieldKind::Calculated)
//   F.AsString / AsInteger / AsFloat       asString() / asInteger() / asFloat()
//   F.AsCurrency / AsDateTime / Value      asMoney() / asDateTime() (asDate, asDayNumber) / value()
//   F.AsString := 'x'                      setAsString("x")  (setValue, setAsInteger, ...)
//   F.IsNull / F.Clear                     isNull() / clear()
//   F.OldValue / F.NewValue                oldValue() / newValue() (changed())
//   F.OnValidate / F.OnChange              onValidate / onChange
//   First Last Next Prior MoveBy           first() last() next() prior() moveBy(n)
//   RecNo / RecordCount / Bof / Eof        recNo() setRecNo() / recordCount() / bof() / eof()
//   IsEmpty                                isEmpty()
//   Append Insert Edit Post Cancel Delete  append() insert() edit() post() cancel() deleteRecord()
//   AppendRecord([..]) / InsertRecord      appendRecord({..}) / insertRecord({..})
//   CheckBrowseMode / Modified             checkBrowseMode() / modified()
//   GetBookmark / GotoBookmark             bookmark() / gotoBookmark(b)
//   DisableControls / EnableControls       disableControls() / enableControls()
//   ReadOnly                               readOnly() / setReadOnly()
//   EmptyDataSet                           emptyDataSet()
//   Refresh                                refresh()
//   Locate('A;B', VarArrayOf([..]), [loCaseInsensitive, loPartialKey])
//                                          locate("A;B", QVariantList{..}, LocateOption::CaseInsensitive | ...)
//   Lookup('A', v, 'B')                    lookup("A", v, "B")
//   IndexFieldNames / IndexName            setIndexFieldNames("A;B") / setIndexName("IX")
//   AddIndex(name, fields, [ixUnique..])   addIndex(name, fields, IndexOption::Unique | ...)
//   SetRange([..], [..]) / CancelRange     setRange({..}, {..}) / cancelRange()
//   Filter / Filtered / OnFilterRecord     setFilter("...") / setFiltered(true) / onFilterRecord
//   FilterOptions ([foCaseInsensitive])    setFilterOptions(FilterOption::CaseInsensitive)
//   MasterSource / MasterFields            setMasterSource(&master) / setMasterFields("A;B")
//                                          (setDetailFields("C;D") where the names differ)
//   Aggregates.Add / AggregatesActive      addAggregate(name, expr, level, index) / setAggregatesActive()
//   GetGroupState(Level)                   groupState(level) (GroupPosition::First | ...)
//   CloneCursor(src, Reset, KeepSettings)  cloneCursor(src, reset, keepSettings)
//   LogChanges / ChangeCount               setLogChanges() / changeCount()
//   UpdateStatus                           updateStatus()
//   Delta                                  delta() (a DataPacket; setData() it into a dataset to walk it)
//   MergeChangeLog / CancelUpdates         mergeChangeLog() / cancelUpdates()
//   RevertRecord / SavePoint               revertRecord() / savePoint() setSavePoint()
//   UndoLastChange(True)                   undoLastChange(true)
//   PacketRecords / GetNextPacket          setPacketRecords(n) / getNextPacket() (fetchOnDemand())
//   IndexDefs.Find('IX').Fields            indexFields("IX")
//   cds.Data := other.Data                 setData(other.data())
//   SaveToFile(f, dfXML) / LoadFromFile    saveToFile(f, DataFormat::Xml) / loadFromFile(f)
//   ProviderName / ApplyUpdates(n)         setProviderName() setProvider() / applyUpdates(n)
//   Params.ParamByName('X').Value          param("X") / setParam("X", v)
//   BeforePost, AfterScroll, OnNewRecord, OnCalcFields, OnReconcileError, ...
//                                          beforePost, afterScroll, onNewRecord, onCalcFields,
//                                          onReconcileError, ... (std::function members)
//   Abort (in a Before... handler)         throw AbortError() ("Operation aborted", silent)
//
// Structure: the rows live in a store shared by the dataset and its clones;
// each dataset is a cursor on it with its own fields, filter, order, range,
// position and events.

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"

#include <QObject>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>

class AppError;
class DataProvider;
class DataSetObserver;
class ClientDataSetPrivate;
class ColumnTable;

// A row the database refused, for the reconcile-error handler: the
// database's message and codes; the delta row itself is current in `delta`.
struct ReconcileError {
    QString message;
    int sqlCode = 0;
    int engineCode = 0;
    ClientDataSet* delta = nullptr;
    RowId row = -1; // the refused row in the dataset being reconciled
};

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // Structure. Fields are added while the dataset is closed.
    FieldDefs& fieldDefs();
    const FieldDefs& fieldDefs() const;
    Field& addField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field& addField(const FieldDef& def, FieldKind kind = FieldKind::Data);
    void removeField(Field& field);
    void clearFields();
    int fieldCount() const;
    Field& field(int index) const;
    Field& fieldByName(const QString& name) const; // raises "Field 'X' not found"
    Field* findField(const QString& name) const;
    // Changes whenever a field is added or removed, or the fields are made
    // anew for an open, and never comes back (on this or another dataset):
    // what a field found once and kept is checked against.
    quint64 fieldsGeneration() const;
    // An empty, open dataset of fieldDefs() (or of the data fields when
    // there are no definitions), with a data field for every definition.
    void createDataSet();

    // Opening. Closing keeps the rows and their change state; opening again
    // shows them. With a provider, open() fetches the rows anew.
    void open();
    void close();
    // Opens the dataset at its first use rather than now: a closed dataset
    // with a provider reads nothing until a call needs it open or changes
    // it (active(), state(), its fields, rows, cursor, finding, order,
    // filter, links, parameters, change log or data), which opens it first
    // as open() does, handlers and all, so that the call meets the dataset
    // as it would have after an open at the mark; a failure to open reaches
    // that call and leaves the dataset closed. Closing it before then only
    // ends the wait. A dataset without a provider, or one that a screen
    // (observer) or an open detail follows, opens now; one open or already
    // waiting stays as it is.
    void openOnFirstUse();
    bool active() const;
    // The dataset, opened first when it is closed.
    ClientDataSet& opened();
    // Open and holding rows.
    bool hasRows() const;
    void setActive(bool active);
    DataSetState state() const;
    // Fetches the rows again from the provider, staying on the same record
    // where it still exists (found by the fields flagged InKey).
    void refresh();
    // The rows are read again: now, as refresh() reads them, when a screen
    // or an open detail follows the dataset, or it is being changed or holds
    // changes; otherwise its rows go and it is read again at its next use,
    // as openOnFirstUse() opens it (on its first row). A closed dataset, or
    // one waiting for its first use, stays as it is.
    void refreshOnNextUse();
    // A change of an open dataset that nobody follows (rows added to a list
    // no screen shows) made at its next use rather than now: the first call
    // that reads or changes the dataset, as openOnFirstUse() waits for
    // (active() among them), makes it before it does its own work, and so
    // does a dataset whose lookup fields read this one. Changes given
    // before then are made in the order given, each once. A closed dataset,
    // one waiting for its first use, one that a screen (observer) or an
    // open detail follows, or one whose rows a clone shares, is changed now.
    void changeAtNextUse(std::function<void()> change);

    // Cursor.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    int recNo() const;        // 1-based, 0 when there is no current record
    // While a DataSetChanged is sent for a change of the current record
    // alone (its post, its refresh, its changes undone or reconciled with
    // the database), the other records keeping their values and their order
    // among themselves: the place (recNo) the record had before, or -1 when
    // it was being inserted; the records between that place and its place
    // now moved by one. 0 for any other change, which may have changed or
    // moved any record.
    int changedRecordFrom() const;
    // While a DataSetChanged is sent for one record gone from the view
    // alone (deleted, or its insert undone or reverted), the other records
    // keeping their values and their order among themselves: the place
    // (recNo) it had; the records after it moved up by one. 0 for any
    // other change.
    int removedRecordAt() const;
    void setRecNo(int recNo);
    int recordCount() const;  // the rows that pass filter, range and master link
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    // Reads a field of the record at recNo (1-based) without moving the
    // cursor or calling handlers other than the calculation: grids paint
    // their rows this way. The current record reads its edit buffer.
    QVariant valueAt(int recNo, const Field& field);
    QString displayTextAt(int recNo, const Field& field);
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;
    // The bookmark of the record at recNo (1-based; none out of range) and
    // the record number of a bookmark (0 when its row is not in the view),
    // without moving the cursor: grids keep their selected rows this way.
    Bookmark bookmarkAt(int recNo) const;
    int recNoOf(const Bookmark& bookmark) const;

    // Editing.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();
    // The controls of a record being edited write their pending changes
    // into it, as a post has them do first.
    void updateRecord();
    void appendRecord(const QVariantList& values);
    void insertRecord(const QVariantList& values);
    // Many rows appended at once, as rows read from a provider: not in the
    // change log, no events a post fires, the order and indexes made once.
    // Each row holds the data fields' values in store order; it is refused,
    // as appendRecord would refuse it, when a value does not fit its field,
    // a required field is empty or a unique index already holds its key
    // (an earlier row of the same call included). The refused rows' indexes
    // with their messages; the others are appended. A dataset with a unique
    // index of internally calculated fields refuses the call.
    struct RefusedRow {
        int index;
        QString message;
    };
    std::vector<RefusedRow> appendRows(const QList<QVariantList>& rows);
    // The same rows appended with their values written as they lie, not a
    // QVariant a cell: beginRow(), its values by field number (store order;
    // the others stay null), endRow(), and finish() appends them as
    // appendRows would (refused alike, the same events). A value of another
    // kind than its field's is converted as appendRows converts it.
    class RowAppender {
    public:
        explicit RowAppender(ClientDataSet& dataSet);
        ~RowAppender();
        RowAppender(const RowAppender&) = delete;
        RowAppender& operator=(const RowAppender&) = delete;
        void beginRow();
        void setInteger(int field, qint64 value);
        void setText(int field, QStringView text);
        void setBoolean(int field, bool value);
        void setValue(int field, const QVariant& value);
        void endRow();
        std::vector<RefusedRow> finish();

    private:
        // The value converted as appendRows converts it; a failure refuses the row.
        void convertInto(int field, const QVariant& value);

        ClientDataSet& m_dataSet;
        std::unique_ptr<ColumnTable> m_rows;
        std::vector<int> m_given; // the index among the rows given of each row taken
        std::vector<RefusedRow> m_refused;
        QString m_refusal; // of the row under way
        int m_row = -1;
        int m_count = 0;
    };
    // Many new rows at once, each in the change log as its post would put
    // it there (an apply writes them, cancelUpdates() drops them), at the
    // end of the natural order, without the events an append and a post
    // fire: the caller gives every value, its keys among them; a field with
    // a default takes it where its value is null. Refused as appendRows
    // refuses, but all or none: when any row is refused, none is inserted.
    // The cursor stays where it was. A dataset with post handlers refuses
    // the call.
    std::vector<RefusedRow> insertRows(const QList<QVariantList>& rows);
    bool modified() const;
    // A record being inserted or edited (state Insert or Edit).
    bool editing() const;
    // Open, and a record being edited or changes in the log not applied
    // yet: what a save would write or a cancel would drop.
    bool hasPendingChanges() const;
    // While inserting: the new record goes at the end (append) rather than
    // before the current record (insert). Grids show it there.
    bool appending() const;
    bool readOnly() const;
    // A change is told to observers as StateChanged.
    void setReadOnly(bool readOnly);
    // Removes every row and the change log.
    void emptyDataSet();
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Finding. keyValues: one value, or a QVariantList with one per field.
    bool locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    // The result field(s) of the first matching row (a QVariantList for
    // several "A;B"), null when none matches; the cursor stays.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // Order, indexes and ranges. Text orders by character code (upper case
    // before lower case) unless the index is caseless; equal keys keep the
    // natural order (append at the end, insert before the current row).
    QString indexFieldNames() const;
    void setIndexFieldNames(const QString& fieldNames);
    QString indexName() const;
    void setIndexName(const QString& name);
    // Named indexes belong to the data (clones share them). descFields and
    // caseInsFields pick fields of `fields` for descending or caseless order.
    // A post that gives two rows the same key of a Unique or Primary index
    // raises "Key violation".
    void addIndex(const QString& name, const QString& fields, IndexOptions options = {},
                  const QString& descFields = {}, const QString& caseInsFields = {});
    void deleteIndex(const QString& name);
    QStringList indexNames() const;
    // The fields of a named index ("A;B"); raises "Index 'X' not found".
    QString indexFields(const QString& name) const;
    // Keeps the rows whose leading fields of the current order lie between
    // the two keys (inclusive; fewer values than fields compare the leading ones).
    void setRange(const QVariantList& startValues, const QVariantList& endValues);
    void cancelRange();

    // Filters: the expression (Expression.h; code builds it with
    // FilterBuilder) and the handler both must accept a row.
    QString filter() const;
    void setFilter(const QString& expression);
    bool filtered() const;
    void setFiltered(bool filtered);
    // Text compared without letter case; 'abc*' taken as it stands rather
    // than as a prefix.
    FilterOptions filterOptions() const;
    void setFilterOptions(FilterOptions options);

    // Master/detail: this dataset keeps the rows whose detail fields equal
    // the master fields of the master's current record. The detail fields
    // are those given, else the fields named as the master fields; the
    // current index serves the link when it leads with them, otherwise they
    // go before its fields. A link that would pair master fields with index
    // fields of other names is refused unless the detail fields name them.
    // No master, or no master fields, shows every row again.
    ClientDataSet* masterSource() const;
    void setMasterSource(ClientDataSet* master);
    QString masterFields() const;
    void setMasterFields(const QString& fieldNames);
    QString detailFields() const;
    void setDetailFields(const QString& fieldNames);

    // Aggregates over the rows of the view, current after every change;
    // with a grouping level, over the active record's group of the index
    // (see Field::groupingLevel). Sum, Min, Max and Avg over no row read null.
    Field& addAggregate(const QString& name, const QString& expression, int groupingLevel = 0,
                        const QString& indexName = {});
    QList<Field*> aggregateFields() const;
    bool aggregatesActive() const;
    void setAggregatesActive(bool active);
    // Where the current record stands among the rows of the view that share
    // the first `level` fields of the current order with it (level 0: all
    // rows of the view). Empty when there is no current record.
    GroupPositions groupState(int level) const;

    // Clones: a cursor over source's rows with its own position, filter
    // and order. reset false takes source's filter, order and range, and its
    // position; keepSettings keeps this dataset's own. Fields are copied with
    // their properties; handlers are not.
    void cloneCursor(ClientDataSet& source, bool reset = false, bool keepSettings = false);

    // Change log.
    bool logChanges() const;
    void setLogChanges(bool logChanges);
    int changeCount() const;
    UpdateStatus updateStatus() const;
    DataPacket delta() const;
    void mergeChangeLog();
    void cancelUpdates();
    // Undoes every change of the current row; false when it had none.
    bool revertRecord();
    // Undoes the last change of the log (a posted edit, an insert or a
    // delete); with followChange the cursor goes to the row it touched.
    // False when the log is empty.
    bool undoLastChange(bool followChange);
    int savePoint() const;
    // Undoes the changes made after the save point was taken.
    void setSavePoint(int savePoint);

    // Row-level change-log work for providers, by stable row id (see
    // ReconcileError::row and rowId()): the row's changes leave the log as
    // applied; are undone; or are replaced by the given values of the data
    // fields (in store order), as database values (refresh) or as a
    // correction that stays in the log.
    RowId rowId() const;
    void mergeRowChanges(RowId row);
    void revertRowChanges(RowId row);
    void refreshRow(RowId row, const QVariantList& values);
    void correctRow(RowId row, const QVariantList& values);
    // After an apply: the database holds `database` for the row, written
    // from its values `written` (both empty: it deleted the row). The row
    // takes the database's values where it still holds what was written
    // (a key or default the database set), keeps any change made since,
    // and stays in the change log only as far as it differs from them.
    void rebaseRow(RowId row, const QVariantList& written, const QVariantList& database);
    // The database now holds these values of `field` for the rows of these
    // keys (an integer key field), written by the caller: the rows take
    // them as read rows, outside the change log, with one DataSetChanged.
    // False, nothing changed, when the dataset cannot take them so (closed
    // or waiting for its first use, not browsing, holding changes, rows
    // still to fetch, a key it does not hold): the caller reads it again.
    bool refreshValuesByKey(const QString& keyField, const QString& field, const std::vector<std::pair<qint64, QVariant>>& values);
    // The database now holds these values of these fields for the current
    // row, written by the caller: the row takes them as read, outside the
    // change log, with one DataSetChanged (a change of that row alone).
    // False, nothing changed, when the dataset cannot take them so (closed
    // or waiting for its first use, not browsing, empty, holding changes, a
    // field it lacks or that is not a data field): the caller reads the row
    // again.
    bool refreshCurrentValues(const std::vector<std::pair<QString, QVariant>>& values);

    // Whole data, change log included. Setting data gives the
    // dataset rows of its own: clones of it keep the rows they shared.
    DataPacket data() const;
    void setData(const DataPacket& packet);
    void setData(DataPacket&& packet);

    // Files. Loading fails (AppError naming the file, dataset unchanged)
    // when the file is damaged or its fields do not fit this dataset's.
    void saveToFile(const QString& fileName, DataFormat format = DataFormat::Binary) const;
    void loadFromFile(const QString& fileName);

    // Provider.
    QString providerName() const;
    void setProviderName(const QString& name);
    // The provider while it exists: one destroyed since reads as none.
    DataProvider* provider() const;
    void setProvider(DataProvider* provider);
    QVariant param(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    QVariantMap params() const;
    void clearParams();
    // Fetching in packets: opening (and refresh) asks the provider for
    // packetRecords() rows (-1, the default: every row; 0: the field
    // definitions alone); getNextPacket() adds the next packet at the end
    // and returns its rows. With fetch on demand (the default) moving past
    // the last fetched row fetches the next packet, and last(), locate() and
    // lookup() fetch every row first, as an order or a filter put in force
    // does (refresh() too, when the record it stays on is not among the
    // rows of the first packet).
    int packetRecords() const;
    void setPacketRecords(int count);
    bool fetchOnDemand() const;
    void setFetchOnDemand(bool on);
    bool hasMoreRows() const;
    int getNextPacket();
    // Every row not fetched yet at once, the cursor staying on its record;
    // returns the rows read.
    int fetchRemainingRows();
    // The named index whose order the provider gives the rows in (its
    // statement orders them so): with it in force and no filter, the rows
    // of a list read in packets show in order as they come, the rest read
    // as the list scrolls, rather than every row read first.
    QString packetIndexName() const;
    void setPacketIndexName(const QString& name);
    // Posts a pending edit, runs the apply-updates handlers around the
    // provider's apply and returns the number of refused rows. With nested
    // details it applies in three parts (see addNestedDetail) and stops at
    // the first part that has refused rows, returning their number.
    int applyUpdates(int maxErrors);

    // Nested details: rows that belong to this dataset's rows, as a
    // project's team belongs to the project and an equation's operands to
    // the equation. They are kept as a master/detail pair, each dataset
    // with its own provider, change log and flat data packets: the detail
    // is linked to this dataset (setMasterSource, setMasterFields) and then
    // declared here. Deleting a record here deletes the detail rows linked
    // to it. applyUpdates() here applies this dataset's inserted and changed
    // rows first, then each nested detail's change log, then this dataset's
    // deleted rows: a new master row is in the database before its detail
    // rows, and detail rows leave before their master. Each part goes
    // through the provider's apply; inside a DbTransactionScope the parts
    // commit or roll back together (without one, each commits on its own).
    void addNestedDetail(ClientDataSet& detail);
    void removeNestedDetail(ClientDataSet& detail);
    QList<ClientDataSet*> nestedDetails() const;

    // Screens.
    void addObserver(DataSetObserver* observer);
    void removeObserver(DataSetObserver* observer);

    // Events. Each can be replaced at run time (ScopedHandler puts the
    // previous one back). A Before... handler stops the operation by
    // throwing (AbortError for a silent stop).
    using Notify = std::function<void(ClientDataSet&)>;
    Notify beforeOpen, afterOpen, beforeClose, afterClose;
    Notify beforeInsert, afterInsert, beforeEdit, afterEdit;
    Notify beforePost, afterPost, beforeCancel, afterCancel;
    Notify beforeDelete, afterDelete, beforeScroll, afterScroll;
    Notify beforeRefresh, afterRefresh, beforeApplyUpdates, afterApplyUpdates;
    Notify onNewRecord;
    // Runs for every read of a record with calculated fields (state
    // CalcFields) and for every post when there are internally calculated
    // fields (state InternalCalc).
    Notify onCalcFields;
    // Returns whether the row under test passes.
    std::function<bool(ClientDataSet&)> onFilterRecord;
    std::function<void(ClientDataSet&, const AppError&, DataAction&)> onPostError;
    std::function<void(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction&)> onReconcileError;

private:
    void changeOrder(const QString& fieldNames, const QString& indexName);
    void postValues(const QVariantList& values);
    friend class Field;
    friend class ClientDataSetPrivate;
    std::unique_ptr<ClientDataSetPrivate> d;
};
