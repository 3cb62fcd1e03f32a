#pragma once

// Internals of ClientDataSet, shared by its .cpp files.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/DataStore.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/ExpressionCompiler.h"

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class ClientDataSetPrivate : public StoreCursor {
public:
    // Values of activeKey() besides row ids.
    static constexpr RowId NoRow = -1;
    static constexpr RowId BufferKey = -2;

    explicit ClientDataSetPrivate(ClientDataSet* q);
    ~ClientDataSetPrivate() override;
    static ClientDataSetPrivate& of(ClientDataSet& dataSet) { return *dataSet.d; }

    ClientDataSet* q;
    std::shared_ptr<DataStore> store;
    FieldDefs fieldDefs;
    bool fieldDefsFromPacket = false;
    std::vector<std::unique_ptr<Field>> fields;
    quint64 fieldsGeneration = 0; // see ClientDataSet::fieldsGeneration()
    void fieldsChanged();
    // A word-sized value of an internally calculated field written straight
    // into the row being calculated (what setFieldValue() does with a value
    // of the field's own type); false where setFieldValue() must do it.
    bool storeCalculatedWord(const Field& field, qint64 word);
    std::vector<std::unique_ptr<Field>> aggFields;
    DataSetState state = DataSetState::Inactive;
    bool openPending = false; // openOnFirstUse() waits for the first use
    // Changes waiting for the dataset's next use (changeAtNextUse), in order.
    mutable std::vector<std::function<void()>> changesAtNextUse;
    // Opens a dataset waiting for its first use and makes the changes
    // waiting for it; every call that needs the dataset open comes through
    // here or through one that does.
    void openIfPending() const;
    void makeWaitingChanges() const;
    // A screen (observer) shows the dataset or an open detail follows it.
    bool followed() const;
    bool readOnly = false;
    bool logChanges = true;

    // The view: the rows that pass link, range and filter, in order. With
    // none of them it is the store's order itself (`whole`); otherwise a
    // list of its own, kept in step with each row change, which after a
    // burst of changes nobody read is dropped and rebuilt once when next read.
    const RowSequence& rows() const { return whole && source ? source->rows : ownRows; }
    RowSequence ownRows;
    bool whole = false;
    std::vector<bool> inView; // by row id, for a view of its own
    bool viewValid = false;
    quint64 viewVersion = 0;
    int unreadChanges = 0;     // rows kept in step since the view was last read
    bool isInView(RowId row) const
    {
        if (whole && source)
            return store->isAlive(row);
        return row >= 0 && size_t(row) < inView.size() && inView[size_t(row)];
    }
    void setInView(RowId row, bool in);
    // The row changing in the store, between rowAboutToChange and rowChanged.
    struct PendingChange {
        RowId row = NoRow; // NoRow: not in the view
        bool moves = false; // its place in the order can move
        int pos = -1;       // its position before the change, when it may move or leave
    };
    PendingChange pending;
    // While controls are disabled nobody reads the view: it is dropped
    // after this many changes instead of being kept in step.
    static constexpr int BurstWhileDisabled = 256;
    std::shared_ptr<SortedRows> source; // the store's rows in the view's order
    OrderSpec order;                    // master link parts, then the index parts
    int linkParts = 0;
    int linkPrefix = 0;                 // link parts put before the index parts (0: the index leads with them)
    QString indexFieldNames;
    QString indexName;
    int pos = -1;
    RowId current = NoRow;
    bool bof = true;
    bool eof = true;
    bool operating = false;        // this cursor is changing rows (no DataSetChanged to itself)

    // Editing. An edit's buffer takes the row's values as they are read
    // or set (`loaded`), so that editing one field does not copy the row.
    std::vector<QVariant> buffer;
    std::vector<char> loaded;
    QVariant& bufferCell(int column);
    RowId editRow = NoRow;
    RowId insertBefore = NoRow;
    bool modified = false;
    quint64 bufferVersion = DataStore::freshVersion(); // changes with every change of the buffer
    void bufferChanged() { bufferVersion = DataStore::freshVersion(); }

    // Filter.
    QString filterText;
    bool filtered = false;
    FilterOptions filterOptions;
    Expression filterExpression;
    bool filterReady = false;
    Expression parseFilter(const QString& text) const;

    // Range on the index parts after the link parts.
    bool rangeActive = false;
    std::vector<QVariant> rangeStart;
    std::vector<QVariant> rangeEnd;

    // Index definitions, given to every store this dataset creates.
    std::vector<NamedIndex> indexDefs;
    void addIndexTo(DataStore& target, const NamedIndex& def) const;

    // Master/detail.
    ClientDataSet* master = nullptr;
    QString masterFieldNames;
    QString detailFieldNames;
    std::vector<QVariant> linkValues;
    bool linkEmpty = false; // linked to a master without a current record: no rows
    std::vector<ClientDataSetPrivate*> details;

    // Reads inside filter and calculation passes.
    RowId readRow = NoRow;

    // Values of calculated and lookup fields, kept for the rows read last
    // while the row (or the edit buffer) and the datasets its lookups read
    // stand as they were: a change recalculates only the row it touched.
    struct CalcEntry {
        RowId key = NoRow;
        quint64 version = 0; // of the row or the buffer
        quint64 sources = 0; // of the datasets the lookup fields read
        std::vector<QVariant> values;
    };
    static constexpr int CalcCacheRows = 128;
    std::vector<CalcEntry> calcCache; // a row's entry: its id modulo CalcCacheRows
    CalcEntry bufferCalc;
    CalcEntry* calcTarget = nullptr;  // the entry the calculation being run fills
    int calcSlots = 0;
    bool calculating = false;
    CalcEntry& ensureCalc(RowId key);
    // Changes whenever a dataset a lookup field reads changes (rows or view).
    quint64 lookupSources() const;

    // Aggregates: their totals follow the rows of the view as they come,
    // change and go; Min and Max are made again from the rows only when the
    // row with the extreme value leaves or changes.
    bool aggregatesActive = true;
    using GroupKey = std::vector<QVariant>;
    struct GroupLess {
        std::vector<KeyPart> parts;
        bool operator()(const GroupKey& a, const GroupKey& b) const;
    };
    struct AggregateState {
        AggregateExpression expression;
        bool parsed = false;
        quint64 sources = 0; // lookupSources() the totals were made with
        std::optional<AggregateTotals> whole; // grouping level 0: the whole view
        std::map<GroupKey, AggregateTotals, GroupLess> groups; // the groups read so far
    };
    std::vector<AggregateState> aggregates;
    void forgetAggregate(const Field& field);
    void forgetAggregateTotals();
    // The key parts of the order a field's grouping level covers.
    int groupParts(const Field& aggregate) const;
    GroupKey groupKeyOf(RowId key, int parts);
    // A row of the view leaves it, or comes into it.
    void aggregatesLeave(RowId row);
    void aggregatesEnter(RowId row);
    // The positions [first, end) of the view's rows that share the leading
    // `parts` key parts of the order with the key.
    std::pair<int, int> runOf(const GroupKey& key) const;

    // Nested details and the parts an apply goes in (applyUpdates): while
    // a part is being applied, delta(), changeCount() and mergeChangeLog()
    // cover only its rows.
    std::vector<QPointer<ClientDataSet>> nested;
    enum class ApplyPart { All, InsertsAndChanges, Deletes };
    ApplyPart applyPart = ApplyPart::All;
    bool inApplyPart(UpdateStatus status) const;
    int applyWithNested(int maxErrors);
    int applyPartOf(ApplyPart part, int maxErrors);
    void deleteNestedRows();

    // Screens and provider.
    std::vector<DataSetObserver*> observers;
    int disableCount = 0;
    bool changedWhileDisabled = false;
    // A change of the current record alone (changedRecordFrom): its place
    // before, given by the change for the DataSetChanged it sends next, and
    // the place told while that one is being sent.
    int alonePending = 0;
    int aloneFrom = 0;
    // One record gone from the view alone (removedRecordAt): its place,
    // pending and told, as above.
    int removedPending = 0;
    int removedAt = 0;
    // The place (recNo) of the one record in view whose insert undoing the
    // log's entries from seq on undoes, when they undo nothing else; 0
    // otherwise.
    int placeOfInsertUndone(int seq);
    // The row's place (recNo) in the view; 0 when it is not in it.
    int placeInView(RowId row);
    bool layoutChangedWhileDisabled = false;
    QString providerName;
    // The provider while it exists (a provider made for one print and freed
    // leaves no dangling pointer behind).
    DataProvider* liveProvider() const { return providerLifetime.expired() ? nullptr : providerRef; }
    DataProvider* providerRef = nullptr;
    std::weak_ptr<const int> providerLifetime;
    QVariantMap params;

    // StoreCursor
    void rowAboutToChange(RowId row) override;
    void rowChanged(RowId row) override;
    void storeReset() override;

    // Checks.
    void checkActive() const;
    void checkInactive() const;
    void checkCanModify() const;
    [[noreturn]] static void fail(const QString& message);

    // Fields and values.
    Field& createField(const QString& name, FieldType type, int size, FieldKind kind);
    void bindFields();
    RowId activeKey();
    // The active record's values: a stored row, or the edit buffer.
    bool hasRecord(RowId key) const { return key == BufferKey ? !buffer.empty() : key >= 0; }
    QVariant cellOf(RowId key, int column);
    QVariant fieldValue(const Field& field);
    void setFieldValue(Field& field, const QVariant& value);
    QVariant valueAt(RowId key, const Field& field);
    QVariant lookupValue(const Field& field);
    QVariant aggregateValue(const Field& field);
    ExpressionFieldResolver resolver() const;
    bool isLinkField(const Field& field) const;

    // The view.
    void ensureView();
    void buildView();
    bool passes(RowId row);
    bool passesFilter(RowId row);
    int posOf(RowId row) const;
    void invalidateView();
    void rebuildOrder();
    KeyPart keyPartFor(const QString& fieldName) const;
    void setPosition(int newPos);
    void resyncToFirst();
    void resyncKeepingCurrent();
    void masterChanged();
    bool masterHasNoRecord() const;
    void addLinkParts(const std::vector<KeyPart>& indexParts);
    // Rebuilds the order and the rows after a change of the master link;
    // undo() puts the old link back when the new one cannot be built.
    void relink(const std::function<void()>& undo);
    // Sets the master or detail field names and relinks.
    void setLinkNames(QString& names, const QString& value);
    std::vector<QVariant> currentLinkValues() const;

    // Moving.
    void scrollTo(int newPos);

    // Finding: the position in the view of the first match, or -1.
    int findPos(const QString& keyFields, const QVariant& keyValues, LocateOptions options);
    QString keyCacheNames; // the key fields of the last search, resolved
    std::vector<Field*> keyCache;
    // For finds that no order serves (a grid's lookup fields, a locate on
    // other fields): the first row of the view with each key, made in one
    // pass over the view and dropped when the rows or the view change.
    struct LookupCache {
        std::vector<int> columns;
        bool caseInsensitive = false;
        quint64 version = 0;     // the store's
        quint64 viewVersion = 0;
        std::unordered_multimap<size_t, RowId> firstRows; // by the hash of the key
    };
    LookupCache lookupCache;

    // Editing.
    void beginInsert(bool append);
    void writeBuffer();
    void validateRequired();
    // The same for a row's stored values (data fields by their column).
    void validateRequired(const std::vector<QVariant>& cells) const;
    // The same for a row of a table of the data fields.
    void validateRequired(const ColumnTable& rows, int row) const;
    // Values the database holds may go into rows as read values only while
    // the dataset has nothing of its own to lose: opened, browsing, no
    // changes logged.
    bool takesReadValues() const;
    // A value in the type, size and scale of its field.
    static QVariant converted(const Field& field, const QVariant& value);
    void runInternalCalc(RowId key);
    void discardEdit();

    // Data.
    std::vector<FieldDef> ownDefinitions() const;
    QString fitError(const DataPacket& packet) const;
    std::shared_ptr<DataStore> storeFromPacket(DataPacket&& packet);
    void attachStore(std::shared_ptr<DataStore> newStore);
    void detachStore();
    // keepFields (a refresh): the fields made from the last packet that the
    // new one defines alike stay, with their labels, visibility and formats.
    void adoptPacketFields(const QList<FieldDef>& defs, bool keepFields);
    void installPacket(DataPacket&& packet, bool keepFields = false);
    QList<FieldDef> packetFields() const;
    DataPacket packetOfStore() const;
    std::vector<QVariant> convertRowValues(const QVariantList& values) const;
    // The same into out, whose room a caller converting row after row uses again.
    void convertRowValues(const QVariantList& values, std::vector<QVariant>& out) const;
    void prepareViews();
    void openWithStore();
    void runInternalCalcOnRows(RowId from, RowId to);
    // The rows of appendRows and insertRows that the dataset takes: values
    // converted, required fields and unique keys checked (refusals sorted
    // by the index of the row given).
    std::vector<DataPacket::Row> acceptedRows(const QList<QVariantList>& rows, std::vector<ClientDataSet::RefusedRow>& refusals) const;
    // Refuses rows taken at once when a unique index has calculated fields:
    // its keys are known only once a row is posted.
    void checkKeysOfDataFields() const;
    // The converted rows (given: the index among the rows given of each)
    // whose keys no unique index holds yet, nor an earlier row of them;
    // the others refused.
    std::vector<DataPacket::Row> keptRows(std::vector<DataPacket::Row>&& converted, const std::vector<int>& given,
                                          std::vector<ClientDataSet::RefusedRow>& refusals) const;
    // appendRows into a store without a unique index: each row taken is
    // checked as acceptedRows checks it and written straight into the
    // store, no packet made of them.
    void appendAccepted(const QList<QVariantList>& rows, std::vector<ClientDataSet::RefusedRow>& refusals);
    bool uniquelyIndexed() const;
    // Rows added at the end of the store: the view follows them.
    void showAddedRows();
    // The same after the rows from `first` on were appended as read rows:
    // their internal calculated fields worked out and the store's other
    // datasets told first.
    void showAppendedRows(RowId first, bool shown = true);

    // Fetching in packets.
    int packetRecords = -1; // rows a packet holds; -1: every row at once
    bool fetchOnDemand = true;
    bool moreRows = false;  // the provider may have rows not fetched yet
    DataPacket fetchFirstPacket();
    // The packet's rows as read rows after the last; `typed`: its values
    // are of their fields' types already (converted as a post converts
    // them, or taken from a store of the same fields), not converted again.
    // `shown`: the view follows the rows and the screens hear of them;
    // otherwise the view is only dropped, for a caller that builds it anew
    // at once (a new order or filter) and tells the screens then.
    int appendPacket(DataPacket&& packet, bool typed = false, bool shown = true);
    // For each row, the unique index that already holds its key, or holds
    // it from an earlier one of the rows; null where none does. The unique
    // keys are of data fields only.
    std::vector<const NamedIndex*> keyViolations(const std::vector<DataPacket::Row>& rows) const;
    // Fetches on demand until the view holds more than `rows` rows or no
    // more come (every row: fetchRest).
    void fetchUntil(int rows);
    // Every row not fetched yet, asked of the provider at once (on demand
    // only), as appendPacket takes them.
    void fetchRest(bool shown);
    // An order or a filter sees every row: with one in force, the rows not
    // fetched yet come now (on demand only), for the caller to show with
    // the new order or filter.
    void fetchAllWhenOrderedOrFiltered();
    // A filter that can keep rows out: an expression or a handler.
    bool filterInForce() const;
    // The order in force is another than the provider gives the rows in.
    bool orderOtherThanPackets() const;
    QString packetIndexName;

    // After a commit: what the database holds for many rows at once
    // (ClientDataSet::rebaseRow for each, values in store order), in one
    // pass with one notification.
    struct Rebase {
        RowId row;
        const std::vector<QVariant>* written;
        const std::vector<QVariant>* database;
    };
    void rebaseRows(const std::vector<Rebase>& rows);

    // Change state of the active record.
    RowId changeRow();
    QVariant oldValue(const Field& field);
    QVariant newValue(const Field& field);
    bool fieldChanged(const Field& field);

    // Notifications.
    void fire(const ClientDataSet::Notify& handler);
    void notify(DataSetEvent event, const Field* field = nullptr);
    // The current record's place (1-based) in the view; 0 without one.
    int currentPlace();
};

// The calculated-field and filter passes read the row under test; this puts
// back the state and row they replaced.
class ReadRowScope {
public:
    ReadRowScope(ClientDataSetPrivate& d, RowId row, DataSetState state)
        : m_d(d), m_row(d.readRow), m_state(d.state)
    {
        d.readRow = row;
        d.state = state;
    }
    ~ReadRowScope()
    {
        m_d.readRow = m_row;
        m_d.state = m_state;
    }
    ReadRowScope(const ReadRowScope&) = delete;
    ReadRowScope& operator=(const ReadRowScope&) = delete;

private:
    ClientDataSetPrivate& m_d;
    RowId m_row;
    DataSetState m_state;
};
