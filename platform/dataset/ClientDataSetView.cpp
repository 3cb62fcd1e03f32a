// The cursor's view of the rows (order, filter, range, master link), field
// values of the active record, calculated fields, finding and aggregates.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/FieldValue.h"

#include <algorithm>
#include <limits>

namespace {

// Lets a parsed filter or aggregate expression read one row. The index is the field's position in
// d.fields, the same number resolver() hands out, and values come through valueAt, so calculated
// and lookup fields can be used in expressions as well as stored columns.
class RowAdaptor : public ExpressionRow {
public:
    RowAdaptor(ClientDataSetPrivate& d, RowId row) : m_d(d), m_row(row) {}
    QVariant fieldValue(int fieldIndex) const override
    {
        return m_d.valueAt(m_row, *m_d.fields[size_t(fieldIndex)]);
    }

private:
    ClientDataSetPrivate& m_d;
    RowId m_row;
};

} // namespace

// ---------------------------------------------------------------------------
// Fields and values

void ClientDataSetPrivate::bindFields()
{
    // Data fields are tied to a store column; the others get consecutive places in the calculated
    // values of a row. With fields data, calculated, data, lookup, the calculated one gets 0, the
    // lookup gets 1 and calcSlots becomes 2.
    int calc = 0;
    for (const auto& f : fields) {
        f->m_slot = -1;
        f->m_calcSlot = -1;
        if (f->isDataField()) {
            f->m_slot = store->columnIndex(f->m_name);
            if (f->m_slot < 0)
                fail(QStringLiteral("Field '%1' not found").arg(f->m_name));
        } else {
            f->m_calcSlot = calc++;
        }
    }
    calcSlots = calc;
    // Without calculated fields the cache stays empty. That is enough because valueAt reaches
    // ensureCalc only for a field that was given a calc slot above.
    calcCache.assign(calc > 0 ? size_t(CalcCacheRows) : 0, CalcEntry());
    bufferCalc = CalcEntry();
    keyCache.clear();
    // Clearing also drops the parsed expressions. They hold positions in the field list, so they
    // must be parsed again once the fields are bound anew.
    aggregates.clear();
    aggregates.resize(aggFields.size());
    // For an aggregate field m_calcSlot is its place in aggregates, numbered apart from the
    // calculated fields. The two lists stay parallel, which aggregatesLeave and aggregatesEnter
    // rely on when they use one index for both.
    for (size_t i = 0; i < aggFields.size(); ++i)
        aggFields[i]->m_calcSlot = int(i);
}

// Decides which record field reads refer to. A row set by a read scope comes first, then the edit
// buffer, then the cursor's row. Only the last case touches the view, so handlers that run inside
// a scope can read fields while the view is still being built.
RowId ClientDataSetPrivate::activeKey()
{
    if (readRow != NoRow)
        return readRow;
    if (state == DataSetState::Edit || state == DataSetState::Insert)
        return BufferKey;
    ensureView();
    return current;
}

// The edit buffer is filled column by column: a cell is copied from editRow the first time it is
// asked for and kept from then on. The result is a reference, so assigning to it changes the
// buffer.
QVariant& ClientDataSetPrivate::bufferCell(int column)
{
    if (!loaded[size_t(column)]) {
        buffer[size_t(column)] = store->value(editRow, column);
        loaded[size_t(column)] = 1;
    }
    return buffer[size_t(column)];
}

// Reads a stored column from the buffer or from a row. A buffer that holds no cells and a negative
// key other than BufferKey both give a null value.
QVariant ClientDataSetPrivate::cellOf(RowId key, int column)
{
    if (key == BufferKey)
        return buffer.empty() ? QVariant() : bufferCell(column);
    return key >= 0 ? store->value(key, column) : QVariant();
}

QVariant ClientDataSetPrivate::fieldValue(const Field& field)
{
    openIfPending();
    // Aggregates are answered before checkActive because aggregateValue returns null for a closed
    // dataset, where other fields fail.
    if (field.m_kind == FieldKind::Aggregate)
        return aggregateValue(field);
    checkActive();
    return valueAt(activeKey(), field);
}

// Stored columns are read directly, while a calculated or lookup field may first run the
// calculation for the whole row. For an aggregate the key plays no part: aggregateValue picks its
// group from the active record.
QVariant ClientDataSetPrivate::valueAt(RowId key, const Field& field)
{
    if (key == NoRow)
        return {};
    if (field.m_slot >= 0)
        return cellOf(key, field.m_slot);
    if (field.m_kind == FieldKind::Aggregate)
        return aggregateValue(field);
    return ensureCalc(key).values[size_t(field.m_calcSlot)];
}

// Writes a field by one of three routes: into the calculated values being filled, straight into a
// row or the buffer for internally calculated fields, or as a user's edit. Only the edit is
// validated, marks the record modified and notifies.
void ClientDataSetPrivate::setFieldValue(Field& field, const QVariant& value)
{
    checkActive();
    const bool passes = state == DataSetState::CalcFields || state == DataSetState::InternalCalc;
    if (field.m_kind == FieldKind::Calculated || field.m_kind == FieldKind::Lookup) {
        if (!passes)
            fail(QStringLiteral("Field '%1' cannot be modified").arg(field.m_name));
        // A post's pass stores only the internally calculated fields; the
        // others are calculated when read.
        if (calcTarget)
            calcTarget->values[size_t(field.m_calcSlot)] = converted(field, value);
        return;
    }
    if (field.m_kind == FieldKind::Aggregate)
        fail(QStringLiteral("Field '%1' cannot be modified").arg(field.m_name));
    if (state == DataSetState::InternalCalc && field.m_kind == FieldKind::InternalCalc) {
        // The buffer being posted, or a row arriving, not yet in any order.
        if (readRow == BufferKey)
            bufferCell(field.m_slot) = converted(field, value);
        else
            store->setValue(readRow, field.m_slot, converted(field, value));
        return;
    }
    // Inside a read scope fields refer to another record than the one being edited, so an edit is
    // refused there even in Edit or Insert state.
    if ((state != DataSetState::Edit && state != DataSetState::Insert) || readRow != NoRow)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.m_readOnly)
        fail(QStringLiteral("Field '%1' cannot be modified").arg(field.m_name));
    QVariant& cell = bufferCell(field.m_slot);
    // The conversion runs before the exchange, so a value that cannot be converted throws with the
    // old cell intact. The new value is in place before onValidate because the handler reads it
    // through the field.
    QVariant old = std::exchange(cell, converted(field, value));
    bufferChanged();
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            // A rejected value is taken out again. bufferChanged is called a second time because
            // the buffer was already reported as changed with that value in it.
            cell = old;
            bufferChanged();
            throw;
        }
    }
    modified = true;
    // The stored calculations follow the fields they are made of while the
    // record is edited, as they do at post.
    if (field.m_kind == FieldKind::Data) {
        runInternalCalc(BufferKey);
        // The calculation writes its cells through the InternalCalc branch above, which does not
        // call bufferChanged itself.
        bufferChanged();
    }
    if (field.onChange)
        field.onChange(field);
    notify(DataSetEvent::FieldChanged, &field);
}

// Makes one number from the versions of the datasets that lookup fields read, so cached values can
// be checked for age with one comparison. It is 0 without lookup fields.
quint64 ClientDataSetPrivate::lookupSources() const
{
    quint64 sources = 0;
    for (const auto& f : fields) {
        const ClientDataSet* target = f->m_kind == FieldKind::Lookup ? f->m_lookupDataSet.data() : nullptr;
        if (target && !target->d->changesAtNextUse.empty()) // a value read before them is read again
            target->d->makeWaitingChanges();
        // The multiplier makes the order of the targets count. A single target with store version
        // 5 and view version 2 gives 5 * 31 + 2 = 157. Overflow just wraps, as the number is only
        // compared for equality.
        if (target && target->d->store)
            sources = sources * 1000003 + target->d->store->version * 31 + target->d->viewVersion;
    }
    return sources;
}

// Returns the calculated values of a record, running lookups and onCalcFields only when the cached
// entry is out of date. The reference points into the cache, so the values are to be read before
// another row takes the same entry.
ClientDataSetPrivate::CalcEntry& ClientDataSetPrivate::ensureCalc(RowId key)
{
    if (calculating && calcTarget)
        return *calcTarget; // a handler reading calculated fields reads those it has set so far
    // Each row has one possible entry, chosen by remainder: rows 3 and 3 + CalcCacheRows displace
    // each other, and the key stored in the entry tells which of them it holds. The edit buffer
    // has an entry of its own.
    CalcEntry& entry = key == BufferKey ? bufferCalc : calcCache[size_t(key) % CalcCacheRows];
    const quint64 version = key == BufferKey ? bufferVersion : store->rows[size_t(key)].version;
    const quint64 sources = lookupSources();
    if (entry.key == key && entry.version == version && entry.sources == sources)
        return entry;
    // The entry matches no record while it is being filled. If a lookup or the handler throws, the
    // half-filled values are not taken for valid ones later.
    entry.key = NoRow;
    entry.values.assign(size_t(calcSlots), QVariant());
    calculating = true;
    calcTarget = &entry;
    // Makes this record the active one and sets the state in which setFieldValue accepts
    // calculated fields. The lookups and the handler below both depend on it.
    ReadRowScope scope(*this, key, DataSetState::CalcFields);
    try {
        // Lookups are filled before the handler runs, so the handler can calculate from them.
        for (const auto& f : fields) {
            if (f->m_kind == FieldKind::Lookup)
                entry.values[size_t(f->m_calcSlot)] = lookupValue(*f);
        }
        if (q->onCalcFields)
            q->onCalcFields(*q);
    } catch (...) {
        calculating = false;
        calcTarget = nullptr;
        throw;
    }
    calculating = false;
    calcTarget = nullptr;
    entry.key = key;
    // These versions were taken before the calculation. If the record or a lookup source changed
    // while it ran, they no longer match and the next read calculates again.
    entry.version = version;
    entry.sources = sources;
    return entry;
}

// Reads the key fields from the active record, so ensureCalc calls it inside a read scope. A
// closed target or a null in any key field gives null without a search.
QVariant ClientDataSetPrivate::lookupValue(const Field& field)
{
    ClientDataSet* target = field.m_lookupDataSet;
    if (!target || !target->active())
        return {};
    QVariantList keys;
    for (const QString& name : splitFieldNames(field.m_keyFields)) {
        const QVariant v = fieldValue(q->fieldByName(name));
        if (v.isNull())
            return {};
        keys.append(v);
    }
    // One key field is passed as a plain value, several as a list: 3 alone stays 3, while 3 and 7
    // become the list (3, 7).
    const QVariant keyValues = keys.size() == 1 ? keys.first() : QVariant(keys);
    return target->lookup(field.m_lookupKeyFields, keyValues, field.m_lookupResultField);
}

// Drops the parsed expression along with the totals, so the next read parses the field's
// expression again. forgetAggregateTotals keeps the parsed expression and drops only what was
// computed from rows.
void ClientDataSetPrivate::forgetAggregate(const Field& field)
{
    if (field.m_kind == FieldKind::Aggregate && field.m_calcSlot >= 0 && size_t(field.m_calcSlot) < aggregates.size())
        aggregates[size_t(field.m_calcSlot)] = {};
}

void ClientDataSetPrivate::forgetAggregateTotals()
{
    for (AggregateState& a : aggregates) {
        a.whole.reset();
        a.groups.clear();
    }
}

// Orders group keys part by part with the type and case rule of the current order, so with a
// case-insensitive part "ab" and "AB" are one group. Descending is ignored, since the map needs
// only a consistent order.
bool ClientDataSetPrivate::GroupLess::operator()(const GroupKey& a, const GroupKey& b) const
{
    for (size_t i = 0; i < parts.size(); ++i) {
        const int c = FieldValue::compare(a[i], b[i], parts[i].type, parts[i].caseInsensitive);
        if (c != 0)
            return c < 0;
    }
    return false;
}

// Levels count from the first field after linkPrefix, the link fields that were put before the
// index. With linkPrefix 2, level 1 groups by three parts. Link fields that the index itself leads
// with are counted in the level.
int ClientDataSetPrivate::groupParts(const Field& aggregate) const
{
    return aggregate.m_groupingLevel > 0 ? linkPrefix + aggregate.m_groupingLevel : 0;
}

ClientDataSetPrivate::GroupKey ClientDataSetPrivate::groupKeyOf(RowId key, int parts)
{
    GroupKey values;
    for (int i = 0; i < parts; ++i)
        values.push_back(cellOf(key, order.parts[size_t(i)].column));
    return values;
}

// Positions in the view of the rows whose leading order fields equal the key, as a half-open pair:
// the first one and the one after the last.
std::pair<int, int> ClientDataSetPrivate::runOf(const GroupKey& key) const
{
    return store->runOf(rows(), order, key.data(), int(key.size()));
}

// Takes a row out of the cached totals. It must run while the store still holds the old values, as
// both the group and the amounts are read from the row. A sum of 100 whose row goes from 10 to 15
// becomes 90 here and 105 in aggregatesEnter.
void ClientDataSetPrivate::aggregatesLeave(RowId row)
{
    for (size_t i = 0; i < aggregates.size(); ++i) {
        AggregateState& a = aggregates[i];
        // When remove reports that it could not take the row out, the total is dropped and the
        // next read computes it from the rows.
        if (a.whole && !a.expression.remove(*a.whole, RowAdaptor(*this, row)))
            a.whole.reset();
        if (a.groups.empty())
            continue;
        const auto group = a.groups.find(groupKeyOf(row, groupParts(*aggFields[i])));
        if (group != a.groups.end() && !a.expression.remove(group->second, RowAdaptor(*this, row)))
            a.groups.erase(group);
    }
}

// The counterpart of aggregatesLeave, run once the store holds the new values. Only totals already
// computed are updated; a group not in the map is totalled from the view when it is read, and this
// row is then among its rows.
void ClientDataSetPrivate::aggregatesEnter(RowId row)
{
    for (size_t i = 0; i < aggregates.size(); ++i) {
        AggregateState& a = aggregates[i];
        if (a.whole)
            a.expression.add(*a.whole, RowAdaptor(*this, row));
        if (a.groups.empty())
            continue;
        const auto group = a.groups.find(groupKeyOf(row, groupParts(*aggFields[i])));
        if (group != a.groups.end())
            a.expression.add(group->second, RowAdaptor(*this, row));
    }
}

QVariant ClientDataSetPrivate::aggregateValue(const Field& field)
{
    // Aggregates that are switched off and a closed dataset give null.
    if (!aggregatesActive || state == DataSetState::Inactive)
        return {};
    AggregateState& a = aggregates[size_t(field.m_calcSlot)];
    if (!a.parsed) {
        a.expression = AggregateExpression::parse(field.m_expression, resolver());
        a.parsed = true;
        a.whole.reset();
        a.groups.clear();
    }
    // This may rebuild the view and so drop totals, which is why it comes before any total is
    // looked at.
    ensureView();
    // An expression may read lookup fields, whose values change without a change to any row here.
    // Totals made from older lookup data are dropped.
    if (const quint64 sources = lookupSources(); sources != a.sources) {
        a.whole.reset();
        a.groups.clear();
        a.sources = sources;
    }
    // Adds up the rows at positions first to end - 1. An empty run gives the empty totals.
    const auto totalOf = [&](int first, int end) {
        AggregateTotals totals = a.expression.emptyTotals();
        for (auto it = rows().at(first); first < end; ++it, ++first)
            a.expression.add(totals, RowAdaptor(*this, *it));
        return totals;
    };
    if (field.m_groupingLevel == 0) {
        if (!a.whole)
            a.whole = totalOf(0, rows().size());
        return a.expression.result(*a.whole);
    }
    // An aggregate made for a named index has no value while another order is in force.
    if (!field.m_indexName.isEmpty() && !sameName(field.m_indexName, indexName))
        return {};
    const int parts = groupParts(field);
    if (parts > int(order.parts.size()))
        fail(QStringLiteral("The grouping level %1 of field '%2' is deeper than the fields of the current order")
                 .arg(field.m_groupingLevel).arg(field.m_name));
    // The group is that of the active record. During an edit the key comes from the buffer, so
    // changing a grouping field shows the total of the new group, while the totals themselves are
    // made from the stored rows.
    const RowId key = activeKey();
    if (!hasRecord(key))
        return {};
    GroupKey group = groupKeyOf(key, parts);
    // The comparer carries the parts of the order, and one without parts would treat all keys as
    // equal. So the first group is stored in a map made for the current order; changing the order
    // empties the map, and it is made again here.
    if (a.groups.empty())
        a.groups = std::map<GroupKey, AggregateTotals, GroupLess>(GroupLess{{order.parts.begin(), order.parts.begin() + parts}});
    auto found = a.groups.find(group);
    if (found == a.groups.end()) {
        const auto [first, end] = runOf(group);
        found = a.groups.emplace(std::move(group), totalOf(first, end)).first;
    }
    return a.expression.result(found->second);
}

// Gives expressions the position of a field in fields and its value type. RowAdaptor uses that
// position as it stands, so a parsed expression is good only for the field list it was parsed
// with. An unknown name gives a default ExpressionField.
ExpressionFieldResolver ClientDataSetPrivate::resolver() const
{
    return [this](const QString& name) {
        const int i = indexOfName(fields, name, [](const std::unique_ptr<Field>& f) { return f->m_name; });
        return i < 0 ? ExpressionField{} : ExpressionField{i, FieldValue::valueType(fields[size_t(i)]->m_type)};
    };
}

bool ClientDataSetPrivate::isLinkField(const Field& field) const
{
    const QStringList names = splitFieldNames(masterFieldNames);
    return names.contains(field.fieldName(), Qt::CaseInsensitive);
}

namespace {
// Runs a read with the record at recNo as the active record.
template <typename Read>
auto readAt(ClientDataSetPrivate& d, int recNo, Read read)
{
    d.checkActive();
    d.ensureView();
    // Record numbers start at 1, view positions at 0.
    if (recNo < 1 || recNo > d.rows().size())
        ClientDataSetPrivate::fail(QStringLiteral("Record number %1 out of range").arg(recNo));
    const RowId row = d.rows()[recNo - 1];
    // The row being edited is read without a scope, so activeKey gives the buffer and the unposted
    // values are seen.
    if (row == d.current && d.state == DataSetState::Edit)
        return read();
    // Any other row is read from the store by making it the active row. The state is passed on
    // unchanged.
    ReadRowScope scope(d, row, d.state);
    return read();
}
}

QVariant ClientDataSet::valueAt(int recNo, const Field& field)
{
    return readAt(*d, recNo, [&] { return field.value(); });
}

QString ClientDataSet::displayTextAt(int recNo, const Field& field)
{
    return readAt(*d, recNo, [&] { return field.displayText(); });
}

// ---------------------------------------------------------------------------
// The view

void ClientDataSetPrivate::invalidateView()
{
    // Only marks the view as out of date; ensureView builds it when it is next needed. The new
    // version makes lookup values and totals that other datasets took from this one count as old.
    viewValid = false;
    ++viewVersion;
    forgetAggregateTotals();
}

// Must come before any use of rows(), pos or current. It opens a pending dataset, notices that the
// store dropped the shared order and builds the view if needed.
void ClientDataSetPrivate::ensureView()
{
    openIfPending();
    if (viewValid && whole && !source->valid)
        invalidateView(); // the store dropped the order after a burst of changes
    if (viewValid) {
        // The view is being read, so the count of changes since the last read starts again.
        // rowChanged compares that count with its burst limit.
        unreadChanges = 0;
        if (whole)
            source->unread = 0;
    } else if (state != DataSetState::Inactive && store) {
        buildView();
    }
}

// A row must satisfy both the filter text and the handler; whichever is missing accepts it. The
// handler reads the fields of the active record and needs a scope, while the expression gets its
// row from the adaptor.
bool ClientDataSetPrivate::passesFilter(RowId row)
{
    if (!filtered)
        return true;
    if (!filterExpression.isEmpty() && !filterExpression.accepts(RowAdaptor(*this, row)))
        return false;
    if (q->onFilterRecord) {
        ReadRowScope scope(*this, row, DataSetState::Filter);
        return q->onFilterRecord(*q);
    }
    return true;
}

namespace {
// The key that bounds the view from below (start) or above (end): the
// master's link values, then the range's start or end values.
std::vector<QVariant> boundKey(const ClientDataSetPrivate& d, bool start)
{
    // With link value 7 and a range from 3 to 5 the bounds are (7, 3) and (7, 5). Without a range
    // both are (7), which selects just the master's rows. A key may be shorter than the order, and
    // then only the leading fields are compared.
    std::vector<QVariant> key = d.linkValues;
    if (d.rangeActive) {
        const auto& part = start ? d.rangeStart : d.rangeEnd;
        key.insert(key.end(), part.begin(), part.end());
    }
    return key;
}
}

// Decides for a single changed row what buildView decides for all rows. The two must apply the
// same link, range and filter rules, or a row would come or go at the next rebuild.
bool ClientDataSetPrivate::passes(RowId row)
{
    if (master && linkEmpty)
        return false;
    const std::vector<QVariant> low = boundKey(*this, true);
    if (!low.empty() && store->compareRowToKey(order, row, low.data(), int(low.size())) < 0)
        return false;
    const std::vector<QVariant> high = boundKey(*this, false);
    if (!high.empty() && store->compareRowToKey(order, row, high.data(), int(high.size())) > 0)
        return false;
    return passesFilter(row);
}

// Builds the view from the store's order. An unbounded, unfiltered view uses the store's rows
// themselves; any other gets its own list in the same order, with inView telling which rows are in
// it.
void ClientDataSetPrivate::buildView()
{
    if (filtered && !filterReady) {
        filterExpression = parseFilter(filterText);
        filterReady = true;
    }
    source = store->sortedRows(order);
    store->ensureBuilt(*source);
    const std::vector<QVariant> low = boundKey(*this, true);
    const std::vector<QVariant> high = boundKey(*this, false);
    // A whole view shares the sequence that the store keeps sorted, so nothing is copied and
    // rowChanged has no list of its own to correct.
    whole = !filtered && low.empty() && high.empty() && !(master && linkEmpty);
    ownRows.clear();
    inView.clear();
    if (!whole && !(master && linkEmpty)) {
        const RowSequence& sorted = source->rows;
        // The bounds take in all rows equal to them. For keys 1, 2, 2, 4, 5 and a range from 2 to
        // 4, the run of 2 starts at 1 and the run of 4 ends at 4, which selects 2, 2, 4.
        int lo = low.empty() ? 0 : store->runOf(sorted, order, low.data(), int(low.size())).first;
        const int hi = high.empty() ? sorted.size() : store->runOf(sorted, order, high.data(), int(high.size())).second;
        std::vector<RowId> list;
        list.reserve(size_t(std::max(0, hi - lo)));
        for (auto it = sorted.at(lo); lo < hi; ++it, ++lo) {
            if (!filtered || passesFilter(*it))
                list.push_back(*it);
        }
        ownRows.assign(list);
        inView.assign(size_t(store->rowCount()), false);
        for (RowId r : list)
            inView[size_t(r)] = true;
    }
    // Must be set before the cursor is placed, since posOf returns -1 for an invalid view.
    viewValid = true;
    unreadChanges = 0;
    ++viewVersion;
    // The cursor stays on its row if the view still has it. Otherwise it keeps its position, held
    // within the rows: position 8 in a view of 5 rows becomes 4.
    const int at = current >= 0 ? posOf(current) : -1;
    setPosition(at >= 0 ? at : std::min(pos, rows().size() - 1));
}

// Searches by the row's stored key values first and goes through the rows one by one if that finds
// nothing. Returns -1 for a row outside the view.
int ClientDataSetPrivate::posOf(RowId row) const
{
    if (!viewValid || !isInView(row))
        return -1;
    const int at = store->positionIn(rows(), order, row);
    return at >= 0 ? at : rows().find(row);
}

void ClientDataSetPrivate::setInView(RowId row, bool in)
{
    // Rows added since the view was built lie beyond the end of the flags.
    if (size_t(row) >= inView.size())
        inView.resize(size_t(store->rowCount()), false);
    inView[size_t(row)] = in;
}

// Keeps pos and current in step. A position outside the rows is moved to the nearest end, and an
// empty view gives -1 and NoRow.
void ClientDataSetPrivate::setPosition(int newPos)
{
    const int size = rows().size();
    pos = size == 0 ? -1 : std::clamp(newPos, 0, size - 1);
    current = pos >= 0 ? rows()[pos] : NoRow;
}

// Used when the set of visible rows is defined anew. It counts as a scroll and so fires
// afterScroll, which resyncKeepingCurrent does not.
void ClientDataSetPrivate::resyncToFirst()
{
    invalidateView();
    ensureView();
    setPosition(0);
    bof = true;
    eof = rows().empty();
    fire(q->afterScroll);
    notify(DataSetEvent::DataSetChanged);
}

void ClientDataSetPrivate::resyncKeepingCurrent()
{
    ensureView(); // in step with the rows already, unless rebuilt
    notify(DataSetEvent::DataSetChanged);
}

KeyPart ClientDataSetPrivate::keyPartFor(const QString& fieldName) const
{
    const int column = store->columnIndex(fieldName);
    // Both cases fail, but the message tells an unknown name from a field that has no column in
    // the store, such as a calculated one.
    if (column < 0) {
        const Field* f = q->findField(fieldName);
        if (!f)
            fail(QStringLiteral("Field '%1' not found").arg(fieldName));
        fail(QStringLiteral("Field '%1' cannot be used in an index").arg(fieldName));
    }
    KeyPart part;
    part.column = column;
    part.type = store->columns[size_t(column)].type;
    return part;
}

void ClientDataSetPrivate::addIndexTo(DataStore& target, const NamedIndex& def) const
{
    const QStringList names = splitFieldNames(def.fields);
    if (names.isEmpty())
        fail(QStringLiteral("Index '%1' has no fields").arg(def.name));
    const QStringList desc = splitFieldNames(def.descFields);
    const QStringList caseless = splitFieldNames(def.caseInsFields);
    NamedIndex ix = def;
    ix.sorted = std::make_shared<SortedRows>();
    for (const QString& name : names) {
        const int column = target.columnIndex(name);
        if (column < 0)
            fail(QStringLiteral("Field '%1' not found").arg(name));
        KeyPart part;
        part.column = column;
        part.type = target.columns[size_t(column)].type;
        // A field is descending, and below case-insensitive, if the option is set for the whole
        // index or the field is named in the matching list.
        part.descending = (def.options & IndexOption::Descending) || desc.contains(name, Qt::CaseInsensitive);
        part.caseInsensitive = (def.options & IndexOption::CaseInsensitive) || caseless.contains(name, Qt::CaseInsensitive);
        ix.sorted->spec.parts.push_back(part);
    }
    // An index of the same name is replaced only after all field names were found, so a bad
    // definition leaves the old one in place.
    std::erase_if(target.indexes, [&](const NamedIndex& i) { return sameName(i.name, def.name); });
    target.indexes.push_back(std::move(ix));
}

// Puts together the full sort order: link fields if they must be added, then the index. A named
// index is used in preference to indexFieldNames.
void ClientDataSetPrivate::rebuildOrder()
{
    std::vector<KeyPart> indexParts;
    if (!indexName.isEmpty()) {
        const NamedIndex* ix = store->findIndex(indexName);
        if (!ix)
            fail(QStringLiteral("Index '%1' not found").arg(indexName));
        indexParts = ix->sorted->spec.parts;
    } else {
        for (const QString& name : splitFieldNames(indexFieldNames))
            indexParts.push_back(keyPartFor(name));
    }
    // From here a failure in addLinkParts leaves the order incomplete. Callers that catch one
    // restore the old names and call rebuildOrder again.
    order.parts.clear();
    linkParts = 0;
    linkPrefix = 0;
    // With a link on A and an index on B the order becomes A, B, with linkParts and linkPrefix
    // both 1. With an index on A, B the order is left as it is, linkParts is 1 and linkPrefix 0.
    if (master)
        addLinkParts(indexParts);
    order.parts.insert(order.parts.end(), indexParts.begin(), indexParts.end());
    source.reset();
    invalidateView();
}

// The detail fields (given, else named as the master fields) are the
// leading fields of the current index when it leads with them; otherwise
// they go before the index fields. An index that leads with other columns
// is taken for the link only when the detail fields name them.
void ClientDataSetPrivate::addLinkParts(const std::vector<KeyPart>& indexParts)
{
    const QStringList names = splitFieldNames(masterFieldNames);
    if (names.isEmpty())
        return;
    const QStringList given = splitFieldNames(detailFieldNames);
    if (!given.isEmpty() && given.size() != names.size())
        fail(QStringLiteral("The detail fields '%1' do not pair with the master fields '%2'").arg(detailFieldNames, masterFieldNames));
    const QStringList detailNames = given.isEmpty() ? names : given;
    std::vector<KeyPart> parts;
    for (const QString& name : detailNames)
        parts.push_back(keyPartFor(name));
    linkParts = int(parts.size());
    // Only the columns are compared, so an index that leads with the link fields keeps its own
    // direction and case rules for them.
    bool indexLeads = indexParts.size() >= parts.size();
    for (size_t i = 0; indexLeads && i < parts.size(); ++i)
        indexLeads = indexParts[i].column == parts[i].column;
    if (indexLeads)
        return;
    // Refused only if the index is long enough to pair with the master fields. With master fields
    // A, B and an index on C alone, the link goes in front and the order is A, B, C.
    if (indexParts.size() >= parts.size() && given.isEmpty()) {
        QStringList leading;
        for (size_t i = 0; i < parts.size(); ++i)
            leading.append(store->columns[size_t(indexParts[i].column)].name);
        fail(QStringLiteral("The master fields '%1' would link to the detail fields '%2' of its index: "
                            "name the detail fields to link them")
                 .arg(masterFieldNames, leading.join(u';')));
    }
    order.parts = std::move(parts);
    linkPrefix = linkParts;
}

// Reads the link values from the master's active record, including unposted edits, and converts
// them to the types of the detail columns they are compared with. In either layout the link fields
// are the first linkParts parts of the order.
std::vector<QVariant> ClientDataSetPrivate::currentLinkValues() const
{
    std::vector<QVariant> values;
    const QStringList names = splitFieldNames(masterFieldNames);
    for (int i = 0; i < names.size() && i < linkParts; ++i) {
        const QVariant v = master->d->fieldValue(master->fieldByName(names[i]));
        const KeyPart& part = order.parts[size_t(i)];
        const FieldDef& def = store->columns[size_t(part.column)];
        values.push_back(FieldValue::convert(v, def.type, 0, def.scale, def.name));
    }
    return values;
}

bool ClientDataSetPrivate::masterHasNoRecord() const
{
    return !master->active() || master->d->activeKey() == NoRow;
}

// Brings the detail rows in line with the master's record. Without link fields there are no values
// and linkEmpty is false, so all rows show; a master without a record shows none.
void ClientDataSetPrivate::masterChanged()
{
    if (state == DataSetState::Inactive)
        return;
    const bool empty = linkParts > 0 && masterHasNoRecord();
    const std::vector<QVariant> values = linkParts == 0 || empty ? std::vector<QVariant>() : currentLinkValues();
    // A master that moves to a record with equal link values leaves the detail and its cursor
    // alone. An invalid view never counts as the same, so a changed order always leads to a
    // resync.
    bool same = viewValid && empty == linkEmpty && values.size() == linkValues.size();
    for (size_t i = 0; same && i < values.size(); ++i)
        same = FieldValue::compare(values[i], linkValues[i], order.parts[i].type) == 0;
    if (same)
        return;
    // Comes before the new link values are set, so a record still being edited is dealt with under
    // the link it belongs to.
    q->checkBrowseMode();
    linkValues = values;
    linkEmpty = empty;
    resyncToFirst();
}

// ---------------------------------------------------------------------------
// Row changes made through any cursor of the store

// The store tells the cursors of a change before it takes the row out of
// its orders, and after it put it back in: a cursor whose view is the
// store's order finds the row's old and new places there.
void ClientDataSetPrivate::rowAboutToChange(RowId row)
{
    // Records where the row stands now, because its old place cannot be found from the new values.
    // A row outside the view leaves pending empty, and rowChanged then takes it as a possible
    // newcomer.
    pending = {};
    if (!viewValid || !isInView(row))
        return;
    pending.row = row;
    pending.moves = store->changeMoves(order);
    // The position is needed only if the row can leave its place, through a changed key or a
    // filter that no longer accepts it.
    if (pending.moves || filtered)
        pending.pos = posOf(row);
    aggregatesLeave(row);
}

void ClientDataSetPrivate::rowChanged(RowId row)
{
    const PendingChange change = std::exchange(pending, {});
    if (state == DataSetState::Inactive)
        return;
    const int burst = disableCount > 0 ? BurstWhileDisabled : store->burstLimit();
    // After many changes without a read, it is cheaper to rebuild once at the next read than to go
    // on correcting the list. A whole view depends on the store's order being valid; other views
    // count their own changes.
    if (viewValid && ((whole && !source->valid) || (!whole && ++unreadChanges > burst)))
        invalidateView();
    if (!viewValid) {
        if (!operating)
            notify(DataSetEvent::DataSetChanged);
        return;
    }
    const bool was = change.row == row;
    // A row that stays in its place and passes no filter stays in the view.
    const bool now = was && !change.moves && !filtered ? true : store->isAlive(row) && (whole || passes(row));
    // The row keeps its place, so only its new values have to be added to the totals.
    if (was && now && !change.moves) {
        aggregatesEnter(row);
    } else if (was || now) {
        bool displaced = false;
        if (was) {
            if (!whole) {
                ownRows.erase(change.pos);
                setInView(row, false);
            }
            // Keeps the cursor on its record as rows move around it. With the cursor at 5, a row
            // going from 2 to 7 makes it 4, and the later insertion behind it changes nothing.
            if (change.pos < pos)
                --pos;
            else
                displaced = change.pos == pos;
        }
        if (now) {
            // The row's new place. In a whole view the store has already put it there; an own list
            // needs the insertion. A row going from 7 to 2 moves a cursor at 5 to 6, and if the
            // cursor's own row moved, the cursor goes with it.
            int j = 0;
            if (whole) {
                j = posOf(row);
            } else {
                j = store->insertionPoint(ownRows, order, row);
                ownRows.insert(j, row);
                setInView(row, true);
            }
            if (displaced)
                pos = j;
            else if (pos >= 0 && j <= pos)
                ++pos;
            aggregatesEnter(row);
        }
        ++viewVersion;
        // If the current row left the view, pos now denotes the row that followed it, or the last
        // row if it was at the end. A view that was empty starts at 0.
        setPosition(pos < 0 ? 0 : pos);
    }
    if (!operating)
        notify(DataSetEvent::DataSetChanged);
}

void ClientDataSetPrivate::storeReset()
{
    invalidateView();
    if (!operating && state != DataSetState::Inactive)
        notify(DataSetEvent::DataSetChanged);
}

// ---------------------------------------------------------------------------
// Order, indexes, ranges, filters, master/detail

QString ClientDataSet::indexFieldNames() const
{
    return d->indexFieldNames;
}

void ClientDataSet::setIndexFieldNames(const QString& fieldNames)
{
    changeOrder(fieldNames, QString());
}

// Switches to an ad-hoc order (field names) or a named index; a bad order
// leaves the previous one in force.
void ClientDataSet::changeOrder(const QString& fieldNames, const QString& indexName)
{
    if (active())
        checkBrowseMode();
    const QString oldNames = d->indexFieldNames;
    const QString oldName = d->indexName;
    // A closed dataset only keeps the names. An open one applies them at once and, if that fails,
    // goes back to the old names and order.
    d->indexFieldNames = fieldNames;
    d->indexName = indexName;
    if (!active())
        return;
    try {
        d->fetchAllWhenOrderedOrFiltered();
        d->rebuildOrder();
    } catch (...) {
        d->indexFieldNames = oldNames;
        d->indexName = oldName;
        d->rebuildOrder();
        throw;
    }
    // The range values belong to the fields of the previous order, so they are dropped before the
    // view is built again.
    d->rangeActive = false;
    d->resyncKeepingCurrent();
}

QString ClientDataSet::indexName() const
{
    return d->indexName;
}

void ClientDataSet::setIndexName(const QString& name)
{
    changeOrder(QString(), name);
}

void ClientDataSet::addIndex(const QString& name, const QString& fields, IndexOptions options,
                             const QString& descFields, const QString& caseInsFields)
{
    d->openIfPending();
    NamedIndex def{name, fields, options, descFields, caseInsFields, nullptr};
    // The store is changed first, so a definition that fails there is not kept in indexDefs.
    // Without a store the field names are not checked here.
    if (d->store)
        d->addIndexTo(*d->store, def);
    std::erase_if(d->indexDefs, [&](const NamedIndex& i) { return sameName(i.name, name); });
    d->indexDefs.push_back(def);
}

void ClientDataSet::deleteIndex(const QString& name)
{
    d->openIfPending();
    auto named = [&](const NamedIndex& i) { return sameName(i.name, name); };
    std::erase_if(d->indexDefs, named);
    if (d->store)
        std::erase_if(d->store->indexes, named);
    // Deleting the index in use returns the cursor to an order without an index.
    if (sameName(d->indexName, name))
        setIndexName(QString());
}

QStringList ClientDataSet::indexNames() const
{
    d->openIfPending();
    QStringList names;
    if (d->store) {
        for (const NamedIndex& ix : d->store->indexes)
            names.append(ix.name);
    } else {
        for (const NamedIndex& ix : d->indexDefs)
            names.append(ix.name);
    }
    return names;
}

QString ClientDataSet::indexFields(const QString& name) const
{
    const int i = indexOfName(d->indexDefs, name, [](const NamedIndex& ix) { return ix.name; });
    if (i < 0)
        ClientDataSetPrivate::fail(QStringLiteral("Index '%1' not found").arg(name));
    return d->indexDefs[size_t(i)].fields;
}

void ClientDataSet::setRange(const QVariantList& startValues, const QVariantList& endValues)
{
    d->checkActive();
    checkBrowseMode();
    // Range values start after the link fields, which the master determines. An order of three
    // fields with one link field leaves two for the range.
    const int available = int(d->order.parts.size()) - d->linkParts;
    if (available <= 0)
        ClientDataSetPrivate::fail(QStringLiteral("No index currently active"));
    if (startValues.size() > available || endValues.size() > available)
        ClientDataSetPrivate::fail(QStringLiteral("The range has more values than the index has fields"));
    // Brings the values to the column types of the order. Fewer values than fields bound only the
    // leading ones, and an empty list leaves that side open within the master's rows.
    auto convert = [&](const QVariantList& values) {
        std::vector<QVariant> out;
        for (int i = 0; i < values.size(); ++i) {
            const FieldDef& def = d->store->columns[size_t(d->order.parts[size_t(d->linkParts + i)].column)];
            out.push_back(FieldValue::convert(values[i], def.type, 0, def.scale, def.name));
        }
        return out;
    };
    d->rangeStart = convert(startValues);
    d->rangeEnd = convert(endValues);
    d->rangeActive = true;
    d->resyncToFirst();
}

void ClientDataSet::cancelRange()
{
    if (!d->rangeActive)
        return;
    d->rangeActive = false;
    if (active()) {
        checkBrowseMode();
        d->resyncToFirst();
    }
}

QString ClientDataSet::filter() const
{
    return d->filterText;
}

void ClientDataSet::setFilter(const QString& expression)
{
    if (active() && d->filtered) {
        checkBrowseMode();
        // Parsed before the text is stored, so an expression that fails leaves the previous filter
        // in force. When the filter is not in use, the text is only kept and is parsed once it is
        // needed.
        d->filterExpression = d->parseFilter(expression);
        d->filterText = expression;
        d->filterReady = true;
        d->fetchAllWhenOrderedOrFiltered();
        d->resyncToFirst();
        return;
    }
    d->filterText = expression;
    d->filterReady = false;
}

bool ClientDataSet::filtered() const
{
    return d->filtered;
}

FilterOptions ClientDataSet::filterOptions() const
{
    return d->filterOptions;
}

void ClientDataSet::setFilterOptions(FilterOptions options)
{
    if (active() && d->filtered) {
        checkBrowseMode();
        // parseFilter reads the options from the member, so they must be set before parsing and
        // put back if it throws.
        const FilterOptions old = std::exchange(d->filterOptions, options);
        try {
            d->filterExpression = d->parseFilter(d->filterText);
        } catch (...) {
            d->filterOptions = old;
            throw;
        }
        d->filterReady = true;
        d->resyncToFirst();
        return;
    }
    d->filterOptions = options;
    d->filterReady = false;
}

Expression ClientDataSetPrivate::parseFilter(const QString& text) const
{
    ExpressionOptions options;
    options.caseInsensitive = filterOptions.testFlag(FilterOption::CaseInsensitive);
    // Partial comparison is on unless NoPartialCompare turns it off.
    options.partialCompare = !filterOptions.testFlag(FilterOption::NoPartialCompare);
    return Expression::parse(text, resolver(), options);
}

void ClientDataSet::setFiltered(bool on)
{
    if (!active()) {
        d->filtered = on;
        return;
    }
    checkBrowseMode();
    // Parsing comes before the switch, so a bad filter text throws with filtering still off.
    if (on && !d->filterReady) {
        d->filterExpression = d->parseFilter(d->filterText);
        d->filterReady = true;
    }
    d->filtered = on;
    d->fetchAllWhenOrderedOrFiltered();
    d->resyncToFirst();
}

ClientDataSet* ClientDataSet::masterSource() const
{
    return d->master;
}

void ClientDataSet::setMasterSource(ClientDataSet* master)
{
    d->openIfPending();
    if (master == d->master)
        return;
    // Walks up from the new master and refuses a chain that leads back here. With links kept free
    // of circles, the walk comes to an end.
    for (ClientDataSet* m = master; m; m = m->d->master) {
        if (m == this)
            ClientDataSetPrivate::fail(QStringLiteral("Circular master/detail link"));
    }
    if (active())
        checkBrowseMode();
    ClientDataSet* const old = d->master;
    // Changes both sides of the link together: the old master forgets this detail before the new
    // one lists it. The same step in reverse serves as the undo for relink.
    auto attach = [this](ClientDataSet* to) {
        if (d->master)
            std::erase(d->master->d->details, d.get());
        d->master = to;
        if (to)
            to->d->details.push_back(d.get());
    };
    attach(master);
    d->relink([&] { attach(old); });
}

// Applies a changed link that is already stored. If the new order cannot be built, undo restores
// the old setting and the order is rebuilt from it before the error goes on.
void ClientDataSetPrivate::relink(const std::function<void()>& undo)
{
    if (state == DataSetState::Inactive)
        return;
    try {
        rebuildOrder();
    } catch (...) {
        undo();
        rebuildOrder();
        throw;
    }
    // rebuildOrder left the view invalid, so this resyncs even if the link values are equal. A
    // null master is not touched, as linkParts is then 0.
    masterChanged();
}

QString ClientDataSet::masterFields() const
{
    return d->masterFieldNames;
}

void ClientDataSet::setMasterFields(const QString& fieldNames)
{
    d->openIfPending();
    d->setLinkNames(d->masterFieldNames, fieldNames);
}

void ClientDataSetPrivate::setLinkNames(QString& names, const QString& value)
{
    if (state != DataSetState::Inactive)
        q->checkBrowseMode();
    // names is the member itself, so the new value is in force when relink rebuilds the order, and
    // the undo writes the old one back to it.
    const QString old = std::exchange(names, value);
    relink([&] { names = old; });
}

QString ClientDataSet::detailFields() const
{
    return d->detailFieldNames;
}

void ClientDataSet::setDetailFields(const QString& fieldNames)
{
    d->openIfPending();
    d->setLinkNames(d->detailFieldNames, fieldNames);
}

// ---------------------------------------------------------------------------
// Aggregates and clones

Field& ClientDataSet::addAggregate(const QString& name, const QString& expression, int groupingLevel,
                                   const QString& indexName)
{
    Field& f = addField(name, FieldType::Unknown, 0, FieldKind::Aggregate);
    f.setExpression(expression);
    f.setGroupingLevel(groupingLevel);
    f.setIndexName(indexName);
    return f;
}

QList<Field*> ClientDataSet::aggregateFields() const
{
    QList<Field*> list;
    for (const auto& f : d->aggFields)
        list.append(f.get());
    return list;
}

bool ClientDataSet::aggregatesActive() const
{
    return d->aggregatesActive;
}

void ClientDataSet::setAggregatesActive(bool on)
{
    d->openIfPending();
    // Affects reading only. Totals already computed are still kept up to date with row changes
    // while this is off.
    d->aggregatesActive = on;
}

// Tells where the cursor stands in its group, or in the whole view for level 0. Levels count as in
// groupParts.
GroupPositions ClientDataSet::groupState(int level) const
{
    d->checkActive();
    d->ensureView();
    const int parts = level > 0 ? d->linkPrefix + level : 0;
    if (parts > int(d->order.parts.size()))
        ClientDataSetPrivate::fail(QStringLiteral("The grouping level %1 is deeper than the fields of the current order").arg(level));
    const int pos = d->pos;
    if (pos < 0)
        return {};
    const auto [first, end] = parts == 0 ? std::pair<int, int>{0, d->rows().size()}
                                         : d->runOf(d->groupKeyOf(d->rows()[pos], parts));
    GroupPositions state;
    // In a group at positions 4 to 6, 4 is First, 5 is Middle and 6 is Last. A group of one row is
    // both First and Last.
    if (pos == first)
        state |= GroupPosition::First;
    if (pos == end - 1)
        state |= GroupPosition::Last;
    return state ? state : GroupPositions(GroupPosition::Middle);
}

void ClientDataSet::cloneCursor(ClientDataSet& source, bool reset, bool keepSettings)
{
    if (&source == this)
        return;
    source.d->checkActive();
    close();
    clearFields();
    for (const auto& list : {&source.d->fields, &source.d->aggFields}) {
        for (const auto& f : *list) {
            // The fields are created anew because each cursor binds its own slots and handlers
            // work on its own Field objects.
            Field& copy = d->createField(f->m_name, f->m_type, f->m_size, f->m_kind);
            copy.m_scale = f->m_scale;
            copy.m_dynamic = f->m_dynamic;
            copy.assignProperties(*f);
        }
    }
    d->fieldDefs = source.d->fieldDefs;
    d->fieldDefsFromPacket = source.d->fieldDefsFromPacket;
    // With neither flag the source's filter and order are copied. reset clears them, also when
    // keepSettings is given too; keepSettings alone leaves this cursor's own settings as they are.
    if (!reset && !keepSettings) {
        d->filterText = source.d->filterText;
        d->filtered = source.d->filtered;
        d->filterOptions = source.d->filterOptions;
        d->indexFieldNames = source.d->indexFieldNames;
        d->indexName = source.d->indexName;
    } else if (reset) {
        d->filterText.clear();
        d->filtered = false;
        d->filterOptions = {};
        d->indexFieldNames.clear();
        d->indexName.clear();
    }
    d->rangeActive = false;
    // Both cursors now work on the same rows, so a change made through one concerns the other.
    d->attachStore(source.d->store);
    d->current = reset ? ClientDataSetPrivate::NoRow : source.d->current;
    d->fire(beforeOpen);
    d->openWithStore();
    if (!reset && !keepSettings && source.d->rangeActive) {
        // The range values are already converted for the source's order, whose index settings were
        // copied above. They go in after opening, so the view must be marked for rebuilding.
        d->rangeStart = source.d->rangeStart;
        d->rangeEnd = source.d->rangeEnd;
        d->rangeActive = true;
        d->invalidateView();
    }
    if (!reset && source.d->current >= 0) {
        // Opening may have moved the cursor. Setting the row and rebuilding makes buildView find
        // its position, or fall back to the nearest one if the view does not contain it.
        d->current = source.d->current;
        d->invalidateView();
        d->ensureView();
    }
}
