/*
 * Keeps the rows of a dataset in a column table with a RowInfo beside each, a log of changes that
 * can be undone, and the sorted orders that cursors read. A change to an existing row is announced
 * while the table still holds the old values, so that the row can be found in the orders; then it
 * is written, and changed() puts the row back and tells the cursors. Row ids are positions in the
 * table, so a deleted row only loses its alive flag. The log entries of one row are linked from
 * newest to oldest and undone in that direction.
 */
#include "platform/dataset/DataStore.h"

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/VectorRoom.h"

#include <algorithm>
#include <atomic>

namespace {
// Distance between the order numbers of rows appended one after the other: the gap leaves room to
// insert between them without renumbering.
constexpr qint64 OrderStep = 1024;
// Above this many undone changes the views are rebuilt once instead of
// being kept in step row by row.
constexpr int BulkUndoThreshold = 64;
}

quint64 DataStore::freshVersion()
{
    // One counter for the stores of the whole process, so that two stores do not give out the same
    // number; atomic, so that concurrent calls differ too.
    static std::atomic<quint64> last{0};
    return ++last;
}

// Equal for orders with the same columns in the same sequence, direction and case rule;
// sortedRows() shares orders by it.
QString OrderSpec::signature() const
{
    QString s;
    for (const KeyPart& p : parts)
        s += QStringLiteral("%1%2%3;").arg(p.column).arg(p.descending ? u'd' : u'a').arg(p.caseInsensitive ? u'i' : u's');
    return s;
}

namespace {
std::vector<FieldType> typesOf(const std::vector<FieldDef>& columns)
{
    std::vector<FieldType> types;
    for (const FieldDef& def : columns)
        types.push_back(def.type);
    return types;
}
}

// The tables take their types from `columns`, not from the parameter, which has been moved from by
// then.
DataStore::DataStore(std::vector<FieldDef> definitions)
    : columns(std::move(definitions)), table(typesOf(columns)), m_images(typesOf(columns))
{
}

int DataStore::columnIndex(const QString& name) const
{
    return indexOfName(columns, name, [](const FieldDef& def) -> const QString& { return def.name; });
}

std::vector<QVariant> DataStore::rowValues(RowId row, int count) const
{
    const int columns = count < 0 ? stride() : count;
    std::vector<QVariant> values;
    values.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c)
        values.push_back(table.value(row, c));
    return values;
}

// Ties are broken by the order number and then the row id, ascending even when the parts descend.
// Two different rows therefore never compare equal, which lets positionIn() find a row by binary
// search.
int DataStore::compareRows(const OrderSpec& spec, RowId a, RowId b) const
{
    for (const KeyPart& p : spec.parts) {
        const int c = table.compare(p.column, a, b, p.caseInsensitive);
        if (c != 0)
            return p.descending ? -c : c;
    }
    const qint64 oa = rows[size_t(a)].order, ob = rows[size_t(b)].order;
    if (oa != ob)
        return oa < ob ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares only the first `count` parts, so the key may be a prefix of the order; `count` must not
// exceed the order's parts.
int DataStore::compareRowToKey(const OrderSpec& spec, RowId row, const QVariant* key, int count) const
{
    for (int i = 0; i < count; ++i) {
        const KeyPart& p = spec.parts[size_t(i)];
        const int r = table.compareTo(row, p.column, key[i], p.caseInsensitive);
        if (r != 0)
            return p.descending ? -r : r;
    }
    return 0;
}

// Gives callers with the same order one shared SortedRows: the natural one for an order without
// parts, else that of a matching named index, else an ad-hoc one. The store holds ad-hoc orders
// weakly, so they live as long as a caller keeps the pointer. The result may not be built yet:
// ensureBuilt() comes before reading its rows.
std::shared_ptr<SortedRows> DataStore::sortedRows(const OrderSpec& spec)
{
    if (spec.parts.empty()) {
        if (!m_natural)
            m_natural = std::make_shared<SortedRows>();
        return m_natural;
    }
    const QString sig = spec.signature();
    for (const NamedIndex& ix : indexes) {
        if (ix.sorted->spec.signature() == sig)
            return ix.sorted;
    }
    // Expired orders go first, so that lock() below finds the remaining ones alive.
    std::erase_if(m_adhoc, [](const std::weak_ptr<SortedRows>& w) { return w.expired(); });
    for (const auto& w : m_adhoc) {
        auto s = w.lock();
        if (s->spec.signature() == sig)
            return s;
    }
    auto s = std::make_shared<SortedRows>();
    s->spec = spec;
    m_adhoc.push_back(s);
    return s;
}

// To be called before an order is read: it restarts the count of changes since the last reading,
// which keepInStep() checks, and sorts the living rows only when the order is marked invalid.
void DataStore::ensureBuilt(SortedRows& sorted) const
{
    sorted.unread = 0;
    if (sorted.valid)
        return;
    std::vector<RowId> alive;
    alive.reserve(rows.size());
    for (RowId r = 0; r < rowCount(); ++r) {
        if (rows[size_t(r)].alive)
            alive.push_back(r);
    }
    const OrderSpec& spec = sorted.spec;
    const auto before = [&](RowId a, RowId b) { return compareRows(spec, a, b) < 0; };
    if (!spec.parts.empty() && table.ordersByWord(spec.parts.front().column))
        sortByLeadingWord(spec, alive);
    else if (!std::is_sorted(alive.begin(), alive.end(), before)) // rows appended in order need no sort
        std::sort(alive.begin(), alive.end(), before);
    sorted.rows.assign(alive);
    sorted.valid = true;
}

// The rows' values of the order's first part taken out beside them first,
// so that most comparisons read two words instead of going through the
// table: equal values (many rows of a day) fall back to the whole order.
void DataStore::sortByLeadingWord(const OrderSpec& spec, std::vector<RowId>& alive) const
{
    const KeyPart& first = spec.parts.front();
    struct Keyed {
        bool notNull;
        qint64 word;
        RowId row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(alive.size());
    for (const RowId r : alive) {
        // Nulls get the word 0, so that two of them tie on this part.
        const bool null = table.isNull(r, first.column);
        keyed.push_back({!null, null ? 0 : table.word(r, first.column), r});
    }
    const bool onePart = spec.parts.size() == 1;
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.notNull != b.notNull || a.word != b.word) {
            // Null sorts before a value. As the two differ here, negating still gives a strict
            // order: null, 3, 5 ascending becomes 5, 3, null descending.
            const bool less = a.notNull != b.notNull ? b.notNull : a.word < b.word;
            return first.descending ? !less : less;
        }
        // With one part only the tie-break of compareRows() is left, done here without reading the
        // table.
        if (!onePart)
            return compareRows(spec, a.row, b.row) < 0;
        const qint64 oa = rows[size_t(a.row)].order, ob = rows[size_t(b.row)].order;
        return oa != ob ? oa < ob : a.row < b.row;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        alive[i] = keyed[i].row;
}

// Searches by the row's present values, so it must run before they change; -1 when the row is not
// where they place it.
int DataStore::positionIn(const RowSequence& sorted, const OrderSpec& spec, RowId row) const
{
    const int at = sorted.partitionPoint([&](RowId r) { return compareRows(spec, r, row) < 0; });
    return at < sorted.size() && sorted[at] == row ? at : -1;
}

int DataStore::insertionPoint(const RowSequence& sorted, const OrderSpec& spec, RowId row) const
{
    return sorted.partitionPoint([&](RowId r) { return compareRows(spec, r, row) < 0; });
}

// Gives the half-open range of rows whose first `count` parts equal the key. In 3, 5, 5, 8 the key
// 5 gives {1, 3}; the missing key 6 gives the empty range {3, 3}.
std::pair<int, int> DataStore::runOf(const RowSequence& sorted, const OrderSpec& spec, const QVariant* key, int count) const
{
    const int first = sorted.partitionPoint([&](RowId r) { return compareRowToKey(spec, r, key, count) < 0; });
    const int end = sorted.partitionPoint([&](RowId r) { return compareRowToKey(spec, r, key, count) <= 0; });
    return {first, end};
}

NamedIndex* DataStore::findIndex(const QString& name)
{
    const int i = indexOfName(indexes, name, [](const NamedIndex& ix) { return ix.name; });
    return i < 0 ? nullptr : &indexes[size_t(i)];
}

bool DataStore::hasUniqueIndex() const
{
    return std::any_of(indexes.begin(), indexes.end(), [](const NamedIndex& ix) {
        return bool(ix.options & (IndexOption::Unique | IndexOption::Primary));
    });
}

// Looks in the unique and primary indexes for a living row with the same key as `values`, a whole
// row indexed by column. `self` is passed over, so that an edited row does not clash with its own
// stored key.
const NamedIndex* DataStore::findKeyViolation(const QVariant* values, RowId self)
{
    for (NamedIndex& ix : indexes) {
        if (!(ix.options & (IndexOption::Unique | IndexOption::Primary)))
            continue;
        SortedRows& s = *ix.sorted;
        ensureBuilt(s);
        std::vector<QVariant> key;
        for (const KeyPart& p : s.spec.parts)
            key.push_back(values[p.column]);
        const auto [first, end] = runOf(s.rows, s.spec, key.data(), int(key.size()));
        for (auto it = s.rows.at(first); first < end && it != s.rows.at(end); ++it) {
            if (*it != self)
                return &ix;
        }
    }
    return nullptr;
}

// The natural order has no parts, so only a row that appears or disappears touches it.
bool DataStore::changeMoves(const OrderSpec& spec) const
{
    if (m_change.aliveBefore != m_change.aliveAfter)
        return true;
    return std::any_of(spec.parts.begin(), spec.parts.end(),
                       [&](const KeyPart& p) { return m_change.columns[size_t(p.column)] != 0; });
}

// A row that moves within an order counts twice there, once taken out and once put back.
int DataStore::burstLimit() const
{
    return std::max(4096, rowCount() / 4);
}

// Takes the changing row out of the sorted rows, or puts it back in; an
// order not read for a burst of changes is dropped instead.
void DataStore::keepInStep(SortedRows& sorted, bool take, RowId row)
{
    if (++sorted.unread > burstLimit()) {
        sorted.valid = false;
        sorted.rows.clear();
        return;
    }
    if (!take) {
        sorted.rows.insert(insertionPoint(sorted.rows, sorted.spec, row), row);
        return;
    }
    // When the row does not stand where its values say, it is looked for by its id.
    int at = positionIn(sorted.rows, sorted.spec, row);
    if (at < 0)
        at = sorted.rows.find(row);
    if (at >= 0)
        sorted.rows.erase(at);
    // changed() puts the row back into the orders listed here. One dropped above is not listed: it
    // is sorted anew when next read.
    m_takenOut.push_back(&sorted);
}

// Orders marked invalid are passed over: ensureBuilt() sorts them from scratch, so they need no
// upkeep.
void DataStore::forEachLiveIndex(const std::function<void(SortedRows&)>& fn)
{
    if (m_natural && m_natural->valid)
        fn(*m_natural);
    for (NamedIndex& ix : indexes) {
        if (ix.sorted->valid)
            fn(*ix.sorted);
    }
    for (const auto& w : m_adhoc) {
        if (auto s = w.lock(); s && s->valid)
            fn(*s);
    }
}

void DataStore::startChange(RowId row, bool aliveAfter)
{
    m_change.row = row;
    m_change.aliveBefore = rows[size_t(row)].alive;
    m_change.aliveAfter = aliveAfter;
    m_change.columns.assign(size_t(stride()), 0);
}

// Must run before the table or the alive flag changes, since a row's place in an order is found by
// its old values. A row not alive stands in no order, so nothing is taken out for it.
void DataStore::announceChange()
{
    m_takenOut.clear();
    if (m_bulk || !m_change.aliveBefore)
        return;
    const RowId row = m_change.row;
    for (StoreCursor* c : cursors) // before the orders change: they may read them
        c->rowAboutToChange(row);
    forEachLiveIndex([&](SortedRows& s) {
        if (changeMoves(s.spec))
            keepInStep(s, true, row);
    });
}

// `after` holds the new values by column (null: no value changes), `given` marks the columns that
// count (null: all). A column whose value stays equal is not flagged, so it is neither written nor
// moves the row; a change of letter case does count.
void DataStore::aboutToChange(RowId row, bool aliveAfter, const QVariant* after, const char* given)
{
    startChange(row, aliveAfter);
    for (int c = 0; after && c < stride(); ++c)
        m_change.columns[size_t(c)] = (!given || given[c]) && table.compareTo(row, c, after[c], false) != 0;
    announceChange();
}

// Flags the columns for which the image has a value of its own that differs from the row's; a
// column marked as kept in the row has nothing to bring back.
void DataStore::aboutToTakeImage(RowId row, int image)
{
    startChange(row, rows[size_t(row)].alive);
    for (int c = 0; c < stride(); ++c)
        m_change.columns[size_t(c)] = !keptInRow(image, c) && !table.sameValue(row, c, m_images, image);
    announceChange();
}

void DataStore::changed(RowId row)
{
    rows[size_t(row)].version = version = freshVersion();
    const bool known = m_change.row == row;
    if (!m_bulk) {
        // A row alive before and after returns to the orders it was taken out of; the others never
        // lost it. An inserted or undeleted row is in none yet and enters each live order. A
        // deleted one stays out.
        if (rows[size_t(row)].alive && known && m_change.aliveBefore) {
            for (SortedRows* s : m_takenOut) {
                if (s->valid)
                    keepInStep(*s, false, row);
            }
        } else if (rows[size_t(row)].alive) {
            forEachLiveIndex([&](SortedRows& s) { keepInStep(s, false, row); });
        }
        m_takenOut.clear();
        for (StoreCursor* c : cursors)
            c->rowChanged(row);
    }
    // Forgets the announcement, so that a row inserted later, which is not announced, is not taken
    // for this one.
    m_change.row = -1;
}

// Keeps changeCount, the number of rows not Unmodified, in step: Unmodified to Modified adds one,
// Modified to Deleted leaves it. Setting `status` directly would put the count wrong.
void DataStore::setStatus(RowInfo& info, UpdateStatus status)
{
    auto counts = [](UpdateStatus s) { return s != UpdateStatus::Unmodified; };
    changeCount += int(counts(status)) - int(counts(info.status));
    info.status = status;
}

// Gives a number halfway between the row and its predecessor: 1536 between 1024 and 2048, or 0
// before a first row at 1024. Inserting repeatedly before the same row halves the gap; after ten
// rows it is 1, so the living rows are renumbered and the second attempt finds a gap of 1024.
qint64 DataStore::orderBefore(RowId row)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        SortedRows& natural = *sortedRows({});
        ensureBuilt(natural);
        const int at = insertionPoint(natural.rows, natural.spec, row);
        const qint64 high = rows[size_t(row)].order;
        const qint64 low = at == 0 ? high - 2 * OrderStep : rows[size_t(natural.rows[at - 1])].order;
        if (high - low >= 2)
            return low + (high - low) / 2;
        renumberOrder();
    }
    return rows[size_t(row)].order;
}

// The rows keep their sequence, so orders already built stay valid although their ties are broken
// by these numbers.
void DataStore::renumberOrder()
{
    SortedRows& natural = *sortedRows({});
    ensureBuilt(natural);
    qint64 order = 0;
    for (RowId r : natural.rows)
        rows[size_t(r)].order = order += OrderStep;
    m_lastOrder = order;
}

void DataStore::writeValues(RowId row, const QVariant* values)
{
    for (int c = 0; c < stride(); ++c)
        table.setValue(row, c, values[c]);
}

// Writes the columns flagged by the last announcement, which must have been for this row and these
// values.
void DataStore::writeChangedValues(RowId row, const QVariant* values)
{
    holdKeptValues(row);
    for (int c = 0; c < stride(); ++c) {
        if (m_change.columns[size_t(c)])
            table.setValue(row, c, values[c]);
    }
}

// Puts the row just before `before`, or at the end when that is negative or no longer alive. Log
// and orders hear of it only after the values went in, so a failing value leaves just the two
// appended records to remove.
RowId DataStore::insertRow(const std::vector<QVariant>& values, RowId before)
{
    const RowId id = table.appendRow();
    RowInfo info;
    if (before >= 0 && isAlive(before)) {
        info.order = orderBefore(before);
    } else {
        info.order = m_lastOrder += OrderStep;
    }
    rows.push_back(info);
    try {
        writeValues(id, values.data());
    } catch (...) {
        rows.pop_back(); // a value the table cannot hold: the row never was
        table.popRow();
        throw;
    }
    if (logChanges) {
        appendLog(id, ChangeKind::Insert, UpdateStatus::Unmodified);
        setStatus(rows.back(), UpdateStatus::Inserted);
    }
    changed(id);
    return id;
}

void DataStore::reserveInserts(int count)
{
    table.reserve(rowCount() + count);
    makeRoom(rows, rows.size() + size_t(count));
    if (logChanges)
        makeRoom(m_log, m_log.size() + size_t(count));
}

// Adds a row without logging it as a change. Orders and cursors are not told: announceRows() or
// reset() does that once the values are in.
RowId DataStore::appendBaseRow()
{
    RowInfo info;
    info.order = m_lastOrder += OrderStep;
    info.version = version;
    rows.push_back(info);
    return table.appendRow();
}

// Returns the id of the first row added, as announceRows() takes it.
RowId DataStore::appendBaseRows(const ColumnTable& from)
{
    const RowId first = rowCount();
    for (int r = 0; r < from.rowCount(); ++r) {
        RowInfo info;
        info.order = m_lastOrder += OrderStep;
        info.version = version;
        rows.push_back(info);
    }
    table.appendRows(from, 0, from.rowCount());
    return first;
}

// Takes the table over instead of copying it. The store must hold no rows before, since ids count
// from 0 in the new table while the row records are appended. Columns missing at the end are added
// with their defined types.
void DataStore::adoptRows(ColumnTable&& from)
{
    for (int c = from.columnCount(); c < stride(); ++c)
        from.addColumn(columns[size_t(c)].type);
    table = std::move(from);
    rows.reserve(size_t(table.rowCount()));
    for (int r = 0; r < table.rowCount(); ++r) {
        RowInfo info;
        info.order = m_lastOrder += OrderStep;
        info.version = version;
        rows.push_back(info);
    }
}

// Many rows cost one rebuild instead of an insertion each, yet still get versions of their own, as
// changed() would give them.
void DataStore::announceRows(RowId first)
{
    if (worthBatch(rowCount() - first)) {
        for (RowId r = first; r < rowCount(); ++r)
            rows[size_t(r)].version = version = freshVersion();
        reset();
        return;
    }
    for (RowId r = first; r < rowCount(); ++r)
        changed(r);
}

// The old values go into the log's image before the new ones are written. An inserted row stays
// Inserted when edited.
void DataStore::modifyRow(RowId row, const QVariant* values, const char* given)
{
    aboutToChange(row, true, values, given);
    RowInfo& info = rows[size_t(row)];
    if (logChanges) {
        appendLog(row, ChangeKind::Modify, info.status, imageOfChange(row));
        if (info.status == UpdateStatus::Unmodified)
            setStatus(info, UpdateStatus::Modified);
    }
    writeChangedValues(row, values);
    changed(row);
}

void DataStore::deleteRow(RowId row)
{
    aboutToChange(row, false);
    RowInfo& info = rows[size_t(row)];
    if (logChanges) {
        appendLog(row, ChangeKind::Delete, info.status);
        // A row inserted and deleted again is no change and stops counting; its log entries stay,
        // so that undoing can bring it back.
        setStatus(info, info.status == UpdateStatus::Inserted ? UpdateStatus::Unmodified : UpdateStatus::Deleted);
    } else {
        setStatus(info, UpdateStatus::Unmodified);
    }
    info.alive = false;
    changed(row);
}

// Writes values without a log entry or a new status. Older images first get the values they had
// left in the row, so that a later undo still finds them.
void DataStore::writeRow(RowId row, const QVariant* values)
{
    aboutToChange(row, rows[size_t(row)].alive, values);
    writeChangedValues(row, values);
    changed(row);
}

// Replaces the row's log by its difference from `database`, what the database holds now (empty: no
// such row). A column still equal to `written` was not edited since and takes the database's
// value; another keeps its edit. With written 5 and database 6, a row at 5 becomes 6 and
// Unmodified, while a row at 7 stays 7 and Modified, with 6 as its original value.
void DataStore::rebaseRow(RowId row, const std::vector<QVariant>& written, const std::vector<QVariant>& database)
{
    const bool alive = rows[size_t(row)].alive;
    std::vector<QVariant> after = rowValues(row);
    if (database.empty() && !alive) {
        std::fill(after.begin(), after.end(), QVariant());
    } else if (!alive) {
        std::copy(database.begin(), database.end(), after.begin());
    } else {
        for (size_t c = 0; c < database.size(); ++c) {
            if (table.compareTo(row, int(c), written[c], false) == 0)
                after[c] = database[c];
        }
    }
    aboutToChange(row, alive, after.data());
    dropRowLog(row);
    RowInfo& info = rows[size_t(row)];
    if (database.empty()) {
        if (alive)
            appendLog(row, ChangeKind::Insert, UpdateStatus::Unmodified);
        setStatus(info, alive ? UpdateStatus::Inserted : UpdateStatus::Unmodified);
    } else if (!alive) {
        appendLog(row, ChangeKind::Delete, UpdateStatus::Unmodified);
        setStatus(info, UpdateStatus::Deleted);
    } else {
        // The log keeps the difference from what the database holds.
        std::vector<QVariant> before(after);
        bool differs = false;
        // Columns beyond the database's values are not compared; the image takes them as the row
        // has them.
        for (size_t c = 0; c < database.size(); ++c) {
            differs = differs || FieldValue::compare(after[c], database[c], columns[c].type) != 0;
            before[c] = database[c];
        }
        if (differs)
            appendLog(row, ChangeKind::Modify, UpdateStatus::Unmodified, makeImage(before));
        setStatus(info, differs ? UpdateStatus::Modified : UpdateStatus::Unmodified);
    }
    writeChangedValues(row, after.data());
    changed(row);
}

// The entry must be the newest of its row, and the caller removes it afterwards. A deletion left
// the values in the table, so undoing it only needs the alive flag and the status.
void DataStore::undo(const LogEntry& e)
{
    RowInfo& info = rows[size_t(e.row)];
    switch (e.kind) {
    case ChangeKind::Insert:
        aboutToChange(e.row, false);
        info.alive = false;
        setStatus(info, UpdateStatus::Unmodified);
        break;
    case ChangeKind::Modify:
        // The row's last entry: the values it keeps in the row are the row's now.
        aboutToTakeImage(e.row, e.image);
        // Older images need no saving here: one that left this column in the row means the very
        // value now put back.
        for (int c = 0; c < stride(); ++c) {
            if (m_change.columns[size_t(c)])
                table.copyValue(e.row, c, m_images, e.image, c);
        }
        setStatus(info, e.statusBefore);
        break;
    case ChangeKind::Delete:
        aboutToChange(e.row, true);
        info.alive = true;
        setStatus(info, e.statusBefore);
        break;
    }
    changed(e.row);
}

// Entries are linked by position in the log, so whatever moves them must mend the links, as
// compactLog() does.
void DataStore::appendLog(RowId row, ChangeKind kind, UpdateStatus statusBefore, int image)
{
    RowInfo& info = rows[size_t(row)];
    const int at = int(m_log.size());
    m_log.push_back({nextSeq++, row, kind, statusBefore, image, info.lastLog});
    info.lastLog = at;
    if (info.firstLog < 0)
        info.firstLog = at;
}

// Images and flags grow together: the flag of a column is at image * stride() + column, so with 5
// columns image 2, column 3 is at 13.
int DataStore::freeImageSlot()
{
    if (m_freeImages.empty()) {
        m_keptInRow.resize(m_keptInRow.size() + size_t(stride()), false);
        return m_images.appendRow();
    }
    const int image = m_freeImages.back();
    m_freeImages.pop_back();
    return image;
}

// Saves only the old values of the changed columns and marks the others as kept in the row, which
// spares copying them at each edit. Must run before the new values are written.
int DataStore::imageOfChange(RowId row)
{
    const int image = freeImageSlot();
    for (int c = 0; c < stride(); ++c) {
        if (m_change.columns[size_t(c)])
            m_images.copyValue(image, c, table, row, c);
        else
            m_keptInRow[size_t(image) * size_t(stride()) + size_t(c)] = true;
    }
    return image;
}

// Finds the table and row (`from`) that hold the column's value before the Modify entry `at`. If
// its own image left the column out, the walk from the newest entry back to `at` ends on the next
// change of the column, else on the row itself. Example: QTY goes from 1 to 2, then NAME from A to
// B; the first image lacks NAME, so A comes from the second.
const ColumnTable& DataStore::valueBefore(int at, int column, int& from) const
{
    const LogEntry& entry = m_log[size_t(at)];
    if (!keptInRow(entry.image, column)) {
        from = entry.image;
        return m_images;
    }
    // The value after the entry: before the row's next change of the column.
    const ColumnTable* holder = &table;
    from = entry.row;
    for (int later = rows[size_t(entry.row)].lastLog; later != at; later = m_log[size_t(later)].previous) {
        const LogEntry& e = m_log[size_t(later)];
        if (e.kind == ChangeKind::Modify && !keptInRow(e.image, column)) {
            holder = &m_images;
            from = e.image;
        }
    }
    return *holder;
}

// Copies values about to be overwritten into the images that had left them in the row. It stops at
// an image holding the column itself, since older ones find their value there. After a logged edit
// the newest image already holds it, so nothing is copied.
void DataStore::holdKeptValues(RowId row)
{
    for (int c = 0; c < stride(); ++c) {
        if (!m_change.columns[size_t(c)])
            continue;
        for (int at = rows[size_t(row)].lastLog; at >= 0; at = m_log[size_t(at)].previous) {
            const LogEntry& e = m_log[size_t(at)];
            if (e.kind != ChangeKind::Modify)
                continue;
            if (!keptInRow(e.image, c))
                break;
            m_images.copyValue(e.image, c, table, row, c);
            m_keptInRow[size_t(e.image) * size_t(stride()) + size_t(c)] = false;
        }
    }
}

int DataStore::makeImage(const std::vector<QVariant>& values)
{
    const int image = freeImageSlot();
    for (int c = 0; c < stride(); ++c)
        m_images.setValue(image, c, size_t(c) < values.size() ? values[size_t(c)] : QVariant());
    return image;
}

int DataStore::makeImage(const ColumnTable& from, int row)
{
    const int image = freeImageSlot();
    m_images.copyRow(image, from, row);
    return image;
}

// Values and flags are cleared now because freeImageSlot() hands the slot out again as it is.
void DataStore::freeImage(int image)
{
    if (image < 0)
        return;
    for (int c = 0; c < stride(); ++c)
        m_images.setNull(image, c);
    std::fill_n(m_keptInRow.begin() + qsizetype(image) * stride(), stride(), false);
    m_freeImages.push_back(image);
}

// Forgets the row's changes without undoing them. Its entries are blanked in place, as erasing
// them would shift the positions that other rows' links use.
void DataStore::dropRowLog(RowId row)
{
    RowInfo& info = rows[size_t(row)];
    for (int at = info.lastLog; at >= 0;) {
        LogEntry& e = m_log[size_t(at)];
        at = e.previous;
        freeImage(e.image);
        e = LogEntry();
        ++m_droppedEntries;
    }
    info.firstLog = info.lastLog = -1;
    trimLog();
    compactLog();
}

// Keeps a real entry at the end of the log, which lastEntry(), popLog() and undoFrom() rely on.
void DataStore::trimLog()
{
    while (!m_log.empty() && m_log.back().row < 0) {
        m_log.pop_back();
        --m_droppedEntries;
    }
}

// The last entry of the log is also the newest of its row, so the row's chain just steps back by
// one.
void DataStore::popLog()
{
    const LogEntry& e = m_log.back();
    RowInfo& info = rows[size_t(e.row)];
    info.lastLog = e.previous;
    if (e.previous < 0)
        info.firstLog = -1;
    freeImage(e.image);
    m_log.pop_back();
    trimLog();
}

// Closes the gaps of the entries taken out once they are most of the log.
void DataStore::compactLog()
{
    // 300 blanks among 500 entries are closed, 300 among 700 wait.
    if (m_droppedEntries < 256 || m_droppedEntries * 2 < int(m_log.size()))
        return;
    std::vector<int> moved(m_log.size(), -1);
    int kept = 0;
    for (size_t i = 0; i < m_log.size(); ++i) {
        if (m_log[i].row < 0)
            continue;
        moved[i] = kept;
        m_log[size_t(kept++)] = std::move(m_log[i]);
    }
    m_log.resize(size_t(kept));
    m_droppedEntries = 0;
    // A row's entries are blanked all together or from the newest down, so the `previous` of a
    // kept entry was kept too and has a new position.
    for (LogEntry& e : m_log) {
        if (e.previous >= 0)
            e.previous = moved[size_t(e.previous)];
    }
    for (RowInfo& info : rows) {
        if (info.firstLog >= 0) {
            info.firstLog = moved[size_t(info.firstLog)];
            info.lastLog = moved[size_t(info.lastLog)];
        }
    }
}

// Rebuilds the log from entries whose images must already be in the image table. They are sorted
// first because appendLog() links them in the sequence it gets them, with new numbers. The rows'
// statuses are left as they are.
void DataStore::setLog(std::vector<LogEntry>&& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const LogEntry& a, const LogEntry& b) { return a.seq < b.seq; });
    m_log.clear();
    m_droppedEntries = 0;
    for (RowInfo& info : rows)
        info.firstLog = info.lastLog = -1;
    for (const LogEntry& e : entries)
        appendLog(e.row, e.kind, e.statusBefore, e.image);
}

const DataStore::LogEntry* DataStore::lastEntry() const
{
    return m_log.empty() ? nullptr : &m_log.back();
}

// One entry per changed row, in the order the rows were first changed; a row inserted and deleted
// again is Unmodified and left out. The pointers go stale once the log changes.
std::vector<const DataStore::LogEntry*> DataStore::firstEntries() const
{
    std::vector<const LogEntry*> firsts;
    for (size_t i = 0; i < m_log.size(); ++i) {
        const LogEntry& e = m_log[i];
        if (e.row >= 0 && rows[size_t(e.row)].firstLog == int(i) && rows[size_t(e.row)].status != UpdateStatus::Unmodified)
            firsts.push_back(&e);
    }
    return firsts;
}

// Undoes the row's changes newest first, wherever they stand in the log. Compacting waits until
// after the loop, which works with positions.
void DataStore::revertRow(RowId row)
{
    while (rows[size_t(row)].lastLog >= 0) {
        const int at = rows[size_t(row)].lastLog;
        undo(m_log[size_t(at)]);
        RowInfo& info = rows[size_t(row)];
        info.lastLog = m_log[size_t(at)].previous;
        if (info.lastLog < 0)
            info.firstLog = -1;
        freeImage(m_log[size_t(at)].image);
        m_log[size_t(at)] = LogEntry();
        ++m_droppedEntries;
    }
    trimLog();
    compactLog();
}

// Takes the row's present state as its base. A living row's values do not change, so orders and
// cursors are not told; a deleted row loses its values but keeps its id.
void DataStore::mergeRow(RowId row)
{
    dropRowLog(row);
    RowInfo& info = rows[size_t(row)];
    setStatus(info, UpdateStatus::Unmodified);
    if (!info.alive)
        clearRow(row);
    info.version = version = freshVersion();
}

// Does the work of mergeRow() for the whole store, dropping log and images at once. Living rows
// without a change keep their version.
void DataStore::mergeAll()
{
    for (RowId r = 0; r < rowCount(); ++r) {
        RowInfo& info = rows[size_t(r)];
        info.firstLog = info.lastLog = -1;
        if (info.status == UpdateStatus::Unmodified && info.alive)
            continue;
        setStatus(info, UpdateStatus::Unmodified);
        if (!info.alive)
            clearRow(r);
        info.version = freshVersion();
    }
    m_log.clear();
    m_droppedEntries = 0;
    m_images.clear();
    m_keptInRow.clear();
    m_freeImages.clear();
    version = freshVersion();
}

// Undoes the entries numbered `seq` or higher, of whatever row, newest first. They are counted
// beforehand: a large number runs as a batch, during which orders and cursors are left alone until
// endBatch().
void DataStore::undoFrom(int seq)
{
    int count = 0;
    for (auto i = m_log.size(); i-- > 0 && m_log[i].seq >= seq;)
        count += m_log[i].row >= 0;
    const bool bulk = worthBatch(count);
    if (bulk)
        beginBatch();
    // popLog() also removes blanks behind the entry, so back() is a real entry each time.
    while (!m_log.empty() && m_log.back().seq >= seq) {
        undo(m_log.back());
        popLog();
    }
    if (bulk)
        endBatch();
}

// Row ids start again at 0, so ids held from before no longer name the same rows. The indexes stay
// defined and are built anew when read.
void DataStore::removeAll()
{
    table.clear();
    rows.clear();
    m_images.clear();
    m_keptInRow.clear();
    m_freeImages.clear();
    m_log.clear();
    m_droppedEntries = 0;
    deltaRows.clear();
    changeCount = 0;
    m_lastOrder = 0;
    reset();
}

void DataStore::clearRow(RowId row)
{
    for (int c = 0; c < stride(); ++c)
        table.setNull(row, c);
}

// The value before the row's first logged change, or an invalid one for an inserted row. A
// deletion leaves the values in the table, so a row only deleted is read like an unchanged one.
QVariant DataStore::originalValue(RowId row, int column) const
{
    const int first = rows[size_t(row)].firstLog;
    if (first >= 0) {
        const LogEntry& e = m_log[size_t(first)];
        if (e.kind == ChangeKind::Insert)
            return {};
        if (e.kind == ChangeKind::Modify) {
            int from = -1;
            return valueBefore(first, column, from).value(from, column);
        }
    }
    return table.value(row, column);
}

// Unlike originalValues(), which returns nothing for an inserted row, this copies such a row as it
// stands.
void DataStore::copyOriginalRow(RowId row, ColumnTable& to, int toRow) const
{
    const int first = rows[size_t(row)].firstLog;
    if (first < 0 || m_log[size_t(first)].kind != ChangeKind::Modify) {
        to.copyRow(toRow, table, row);
        return;
    }
    for (int c = 0; c < std::min(stride(), to.columnCount()); ++c) {
        int from = -1;
        const ColumnTable& holder = valueBefore(first, c, from);
        to.copyValue(toRow, c, holder, from, c);
    }
}

std::vector<QVariant> DataStore::originalValues(RowId row, int count) const
{
    const int first = rows[size_t(row)].firstLog;
    if (first >= 0 && m_log[size_t(first)].kind == ChangeKind::Insert)
        return {};
    std::vector<QVariant> values(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c)
        values[size_t(c)] = originalValue(row, c);
    return values;
}

// In 1000 rows 65 changes are enough (more than 64 and 62); in 3200 rows it takes 201.
bool DataStore::worthBatch(int changes) const
{
    return changes > BulkUndoThreshold && changes > rowCount() / 16;
}

void DataStore::endBatch()
{
    m_bulk = false;
    reset();
}

// Orders are only marked invalid and sorted when next read. The cursors are told last, so that an
// order they read then is built from the new state.
void DataStore::reset()
{
    version = freshVersion();
    if (m_natural)
        m_natural->valid = false;
    for (NamedIndex& ix : indexes)
        ix.sorted->valid = false;
    for (const auto& w : m_adhoc) {
        if (auto s = w.lock())
            s->valid = false;
    }
    for (StoreCursor* c : cursors)
        c->storeReset();
}
