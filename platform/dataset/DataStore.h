#pragma once

// The rows of a client dataset, shared by the dataset and its clones: the
// cells, each row's change state, the change log, the named indexes, and the
// cursors that watch the rows. Internal to platform/dataset.

#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/RowSequence.h"

#include <QBitArray>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct KeyPart {
    int column = -1;
    FieldType type = FieldType::String;
    bool descending = false;
    bool caseInsensitive = false;
};

// An order of rows: the key parts, then the natural order.
struct OrderSpec {
    std::vector<KeyPart> parts;
    QString signature() const;
};

// Row ids sorted by an order; kept in step with every row change while
// valid, rebuilt on demand when not. One that is not read while many rows
// change (a burst of changes) is dropped and rebuilt once when next read.
struct SortedRows {
    OrderSpec spec;
    RowSequence rows;
    bool valid = false;
    int unread = 0; // rows kept in step since it was last read
};

struct NamedIndex {
    QString name;
    QString fields;
    IndexOptions options;
    QString descFields;
    QString caseInsFields;
    std::shared_ptr<SortedRows> sorted;
};

// What a cursor hears of row changes made through any cursor of the store.
class StoreCursor {
public:
    virtual ~StoreCursor() = default;
    virtual void rowAboutToChange(RowId row) = 0;
    virtual void rowChanged(RowId row) = 0;
    // Many rows changed at once: views are rebuilt when next needed.
    virtual void storeReset() = 0;
};

class DataStore {
public:
    struct RowInfo {
        qint64 order = 0;    // natural order
        quint64 version = 0; // the store's version when the row last changed
        int firstLog = -1;   // the row's first and last entries in the change log
        int lastLog = -1;
        UpdateStatus status = UpdateStatus::Unmodified;
        bool alive = true; // false: deleted (kept for the change log) or undone
    };
    enum class ChangeKind : quint8 { Insert, Modify, Delete };
    struct LogEntry {
        int seq = 0;
        RowId row = -1; // -1: taken out of the log
        ChangeKind kind = ChangeKind::Modify;
        UpdateStatus statusBefore = UpdateStatus::Unmodified;
        int image = -1;    // Modify: the row's values before the change, among the images (see m_keptInRow)
        int previous = -1; // the row's entry before this one
    };
    // Rows loaded from a delta keep their delta shape.
    struct DeltaInfo {
        DataPacket::RowState state = DataPacket::RowState::Unmodified;
        RowId peer = -1; // the other row of a modified pair
        QBitArray changed;
    };

    // A number no store has had before, for versions: a value cached
    // against a version is never taken for another store's.
    static quint64 freshVersion();

    explicit DataStore(std::vector<FieldDef> columns);

    const std::vector<FieldDef> columns;
    ColumnTable table; // the rows' values, a row of it for each row here
    // Changes with every change of a row or of the store's structure;
    // values cached against it (calculated fields, lookups) stay valid
    // while it stands.
    quint64 version = freshVersion();
    int packetColumns = 0; // leading columns carried in packets; the rest are internally calculated
    std::vector<RowInfo> rows;
    int nextSeq = 1;
    int changeCount = 0;
    bool logChanges = true;
    bool isDelta = false;
    std::unordered_map<RowId, DeltaInfo> deltaRows;
    std::vector<NamedIndex> indexes;
    std::vector<StoreCursor*> cursors;

    int stride() const { return int(columns.size()); }
    int rowCount() const { return int(rows.size()); }
    bool isAlive(RowId row) const { return row >= 0 && row < rowCount() && rows[size_t(row)].alive; }
    int columnIndex(const QString& name) const;
    QVariant value(RowId row, int column) const { return table.value(row, column); }
    // The row's values of the first `count` columns (-1: all).
    std::vector<QVariant> rowValues(RowId row, int count = -1) const;

    // Orders and indexes.
    int compareRows(const OrderSpec& spec, RowId a, RowId b) const;
    // The position of a row in rows sorted by the order (the view of a
    // cursor, an index); -1 when it is not among them.
    int positionIn(const RowSequence& sorted, const OrderSpec& spec, RowId row) const;
    // Where a row goes among rows sorted by the order.
    int insertionPoint(const RowSequence& sorted, const OrderSpec& spec, RowId row) const;
    // The positions [first, end) of the sorted rows whose leading key parts
    // equal the key (count values).
    std::pair<int, int> runOf(const RowSequence& sorted, const OrderSpec& spec, const QVariant* key, int count) const;
    // Compares the first `count` key parts of a row with key values.
    int compareRowToKey(const OrderSpec& spec, RowId row, const QVariant* key, int count) const;
    std::shared_ptr<SortedRows> sortedRows(const OrderSpec& spec);
    void ensureBuilt(SortedRows& sorted) const;
    NamedIndex* findIndex(const QString& name);
    bool hasUniqueIndex() const;
    // A row other than `self` whose key in a unique index equals the values'.
    const NamedIndex* findKeyViolation(const QVariant* values, RowId self);

    // Row changes through the change log (or around it when logging is off).
    RowId insertRow(const std::vector<QVariant>& values, RowId before);
    // Room for that many more rows and their log entries, made at once
    // before a batch of insertRow().
    void reserveInserts(int count);
    // The values of the columns `given` marks (all without it) replace the row's.
    void modifyRow(RowId row, const QVariant* values, const char* given = nullptr);
    void deleteRow(RowId row);
    // Rewrites a row's values without logging (corrections, refreshes).
    void writeRow(RowId row, const QVariant* values);
    // The database now holds `database` for the row (packet columns; empty:
    // no such row), written from the row's values `written`: the row takes
    // the database's values where it still holds what was written, keeps
    // the changes made since, and its log becomes the difference from the
    // database.
    void rebaseRow(RowId row, const std::vector<QVariant>& written, const std::vector<QVariant>& database);
    void revertRow(RowId row);
    void mergeRow(RowId row);
    void mergeAll();
    void undoFrom(int seq);
    void removeAll();
    // A row's value, or its values of the first `count` columns, before its
    // logged changes (null, or none, when it was inserted).
    QVariant originalValue(RowId row, int column) const;
    std::vector<QVariant> originalValues(RowId row, int count) const;
    // The same into a row of another table (for the columns it has).
    void copyOriginalRow(RowId row, ColumnTable& to, int toRow) const;

    // The change log, oldest first: entries taken out of it are skipped.
    const std::vector<LogEntry>& logEntries() const { return m_log; }
    // An image of values for an entry of setLog().
    int makeImage(const std::vector<QVariant>& values);
    int makeImage(const ColumnTable& from, int row);
    // Replaces the log (a loaded packet's), ordered by seq, renumbered from nextSeq.
    void setLog(std::vector<LogEntry>&& entries);
    // The newest entry; null when the log is empty.
    const LogEntry* lastEntry() const;
    bool hasLog(RowId row) const { return rows[size_t(row)].firstLog >= 0; }
    // The first entry of every row whose change state is not Unmodified, in log order.
    std::vector<const LogEntry*> firstEntries() const;

    // Rows read from the provider after the first ones: base data at the
    // end of the natural order, outside the change log. A row made by
    // appendBaseRow() is filled in place (table), then announceRows() from
    // the first one made puts them in the orders and tells the cursors.
    RowId appendBaseRow();
    // The rows of a table (of the packet columns) at once; the first made.
    RowId appendBaseRows(const ColumnTable& from);
    // The table's rows become the store's, which has none yet.
    void adoptRows(ColumnTable&& from);
    void announceRows(RowId first);
    // A value written in place, outside the change log and the orders: for
    // rows not yet announced.
    void setValue(RowId row, int column, const QVariant& value) { table.setValue(row, column, value); }

    // While a row changes (between the cursors' rowAboutToChange and
    // rowChanged): whether its place in the order can move, because it
    // comes or goes or a key part's value changes.
    bool changeMoves(const OrderSpec& spec) const;
    // How many rows kept in step without a read of them make a burst: the
    // order is dropped and rebuilt once when next read.
    int burstLimit() const;

    // Bulk changes: cursors and indexes rebuild afterwards.
    void reset();
    // Many changes in one go: rows change without the orders and cursors
    // being kept in step, and endBatch() has them rebuilt once. Worth it
    // when `changes` is many rows, also for the store's size.
    bool worthBatch(int changes) const;
    void beginBatch() { m_bulk = true; }
    void endBatch();

private:
    void sortByLeadingWord(const OrderSpec& spec, std::vector<RowId>& alive) const;
    void setStatus(RowInfo& info, UpdateStatus status);
    // The row is about to be alive or not, and to take the values given
    // (none: its values stay): which columns change is noted for the
    // orders and cursors, then they hear of it.
    void aboutToChange(RowId row, bool aliveAfter, const QVariant* after = nullptr, const char* given = nullptr);
    void aboutToTakeImage(RowId row, int image);
    void startChange(RowId row, bool aliveAfter);
    void announceChange();
    void changed(RowId row);
    void keepInStep(SortedRows& sorted, bool take, RowId row);
    void undo(const LogEntry& entry);
    void appendLog(RowId row, ChangeKind kind, UpdateStatus statusBefore, int image = -1);
    // The image of the change under way: the values of the columns it
    // changes; the others are kept in the row.
    int imageOfChange(RowId row);
    int freeImageSlot();
    bool keptInRow(int image, int column) const { return m_keptInRow[size_t(image) * size_t(stride()) + size_t(column)]; }
    // Where the value a column held before the entry at `at` lives: the
    // entry's image, a later image of the row, or the row itself.
    const ColumnTable& valueBefore(int at, int column, int& from) const;
    // Before the row's values change outside the change under way's image:
    // its images take the values they keep in the row for the columns that
    // change.
    void holdKeptValues(RowId row);
    void freeImage(int image);
    // Takes the row's entries out of the log.
    void dropRowLog(RowId row);
    // Takes the newest entry out of the log.
    void popLog();
    // Drops the entries taken out from the end of the log.
    void trimLog();
    void compactLog();
    qint64 orderBefore(RowId row);
    void renumberOrder();
    void forEachLiveIndex(const std::function<void(SortedRows&)>& fn);
    void writeValues(RowId row, const QVariant* values);
    // Only the columns the change under way changes.
    void writeChangedValues(RowId row, const QVariant* values);
    void clearRow(RowId row);

    // The change under way.
    struct Change {
        RowId row = -1;
        bool aliveBefore = false;
        bool aliveAfter = false;
        std::vector<char> columns; // which columns change value
    };
    Change m_change;
    std::vector<SortedRows*> m_takenOut; // the orders the changing row was taken out of
    std::vector<LogEntry> m_log;
    int m_droppedEntries = 0; // entries of m_log taken out
    ColumnTable m_images;     // rows' values before logged changes
    // By image and column: the value did not change with the image's entry,
    // so it is the value after it, held by a later image of the row or by
    // the row itself; a row's edit copies only what it changes.
    std::vector<bool> m_keptInRow;
    std::vector<int> m_freeImages;
    std::vector<std::weak_ptr<SortedRows>> m_adhoc;
    std::shared_ptr<SortedRows> m_natural;
    qint64 m_lastOrder = 0;
    bool m_bulk = false;
};
