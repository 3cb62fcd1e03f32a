// Whole data of a client dataset: creation, data packets, files, the change
// log and the delta.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/PacketTable.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

using RowState = DataPacket::RowState;

// The names are looked up by the enum's number, so their order must be that of FieldType; a type
// added there needs its name at the same place here.
QString typeName(FieldType type)
{
    static const char* const names[] = {"Unknown", "String", "SmallInt", "Integer", "LargeInt", "Byte",
                                        "Single", "Float", "Money", "Decimal", "Boolean", "Date",
                                        "Time", "DateTime", "Memo", "Blob"};
    return QLatin1String(names[int(type)]);
}

// Reads the field as it stands now into a definition by value, so that the definition can go into
// a store or a packet and outlive the field.
FieldDef defOf(const Field& f)
{
    FieldDef def;
    def.name = f.fieldName();
    def.type = f.dataType();
    def.size = f.size();
    def.scale = f.scale();
    def.required = f.required();
    def.readOnly = f.readOnly();
    def.providerFlags = f.providerFlags();
    return def;
}

// Brings the values of a packet's rows to their fields' types: values of
// another type are converted, and so are values of types narrower than
// their variant (small integers, bytes, decimals), to check them.
class PacketValues {
public:
    explicit PacketValues(const QList<FieldDef>& fields) : m_fields(fields)
    {
        for (const FieldDef& def : fields) {
            m_types.push_back(FieldValue::valueType(def.type));
            // For these types a matching variant type says too little: 300 given for a Byte field
            // may sit in a variant of the right type and still be out of range. They are marked
            // here so that convert sends them through the conversion even when the types agree.
            m_narrow.push_back(def.type == FieldType::SmallInt || def.type == FieldType::Byte
                               || def.type == FieldType::Decimal || def.type == FieldType::Single);
        }
    }

    void convert(DataPacket::Row& row) const
    {
        const int columns = int(m_fields.size());
        // Checked before the loop, which reads one value for each field and would otherwise run
        // past the end of a short row.
        if (int(row.values.size()) != columns)
            throw AppError(QStringLiteral("a row has %1 values for %2 fields").arg(row.values.size()).arg(columns));
        for (int c = 0; c < columns; ++c) {
            QVariant& v = row.values[size_t(c)];
            // An invalid variant stands for an empty cell and passes through untouched; a value
            // already of its field's type is left alone as well unless the type is marked narrow,
            // which spares most cells the conversion.
            if (v.isValid() && (m_narrow[size_t(c)] || v.metaType() != m_types[size_t(c)])) {
                const FieldDef& def = m_fields[c];
                v = FieldValue::convert(v, def.type, def.size, def.scale, def.name);
            }
        }
    }

private:
    // A reference and no copy: the packet's field list has to outlive this object, as it does in
    // withFieldTypes, where both are used within one call.
    const QList<FieldDef>& m_fields;
    std::vector<QMetaType> m_types;
    std::vector<bool> m_narrow;
};

} // namespace

// ---------------------------------------------------------------------------
// Stores

void ClientDataSetPrivate::attachStore(std::shared_ptr<DataStore> newStore)
{
    // The old store must lose its pointer to this dataset before the new one gets it. The store to
    // attach is held by the parameter meanwhile, so it survives even if it is the one being
    // detached.
    detachStore();
    store = std::move(newStore);
    store->cursors.push_back(this);
}

void ClientDataSetPrivate::detachStore()
{
    // The store keeps a bare pointer to each dataset that reads it; left in, it would point to a
    // dataset that no longer follows the store.
    if (store)
        std::erase(store->cursors, static_cast<StoreCursor*>(this));
    // Gives up this dataset's share only: the store lives on while someone else holds it. What
    // follows drops the view, whose row numbers mean nothing without that store.
    store.reset();
    source.reset();
    ownRows.clear();
    inView.clear();
    viewValid = false;
}

// What the dataset itself demands of its data. Data fields that were not made from a packet come
// first, and the field definitions count only when there are no such fields. An empty result means
// that any packet fits.
std::vector<FieldDef> ClientDataSetPrivate::ownDefinitions() const
{
    std::vector<FieldDef> defs;
    for (const auto& f : fields) {
        if (f->m_kind == FieldKind::Data && !f->m_dynamic)
            defs.push_back(defOf(*f));
    }
    // Definitions copied from an earlier packet are no demand of the dataset's own; counting them
    // would refuse a later packet with other fields.
    if (defs.empty() && !fieldDefsFromPacket)
        defs.assign(fieldDefs.begin(), fieldDefs.end());
    return defs;
}

// Returns the first misfit as text, or an empty string when the packet fits. Names and types are
// compared, not sizes or scales, and fields that the packet has beyond those demanded are no
// misfit.
QString ClientDataSetPrivate::fitError(const DataPacket& packet) const
{
    for (const FieldDef& def : ownDefinitions()) {
        const int i = packet.indexOf(def.name);
        if (i < 0)
            return QStringLiteral("field '%1' is missing").arg(def.name);
        const FieldType found = packet.fields[i].type;
        if (found != def.type) {
            return QStringLiteral("field '%1' is of type %2, not %3")
                .arg(def.name, typeName(found), typeName(def.type));
        }
    }
    return {};
}

namespace {

// Unmodified and Original both become Unmodified: the original half of a pair in a delta is no
// change in itself.
UpdateStatus statusOf(RowState state)
{
    switch (state) {
    case RowState::Modified: return UpdateStatus::Modified;
    case RowState::Inserted: return UpdateStatus::Inserted;
    case RowState::Deleted: return UpdateStatus::Deleted;
    default: return UpdateStatus::Unmodified;
    }
}

// Called for rows whose status is a change, so the default is reached by Modified alone.
DataStore::ChangeKind changeOf(RowState state)
{
    switch (state) {
    case RowState::Inserted: return DataStore::ChangeKind::Insert;
    case RowState::Deleted: return DataStore::ChangeKind::Delete;
    default: return DataStore::ChangeKind::Modify;
    }
}

// A delta row: its state, and a modified row paired with its original.
void addDeltaRow(DataStore& s, RowId id, RowState state, const QBitArray& changed, int columns)
{
    DataStore::DeltaInfo delta;
    delta.state = state;
    delta.changed = changed;
    if (state == RowState::Modified) {
        delta.changed.resize(columns); // a packet may leave out the bits of unchanged fields
        // The original values have to be the row directly before. With the original as row 4 and
        // the modified one as row 5, row 5 gets peer 4 and row 4 gets peer 5, and oldValue and
        // newValue go from one to the other by these. Without such a row before it no peer is set.
        const auto previous = s.deltaRows.find(id - 1);
        if (previous != s.deltaRows.end() && previous->second.state == RowState::Original) {
            delta.peer = id - 1;
            previous->second.peer = id;
        }
    }
    s.deltaRows[id] = delta;
    s.rows[size_t(id)].status = statusOf(state);
}

// Brings the values of a packet in row form to its fields' types.
DataPacket& withFieldTypes(DataPacket& packet)
{
    // A packet in column form is left as it is. In row form the values are changed in the packet
    // itself, so a value that cannot be converted raises an error before any store has taken a
    // row.
    if (!packet.table) {
        const PacketValues values(packet.fields);
        for (DataPacket::Row& row : packet.rows)
            values.convert(row);
    }
    return packet;
}

// The rows of a packet in either form, as a store takes them.
class PacketReader : public PacketRows {
public:
    // The conversion is done while the base class is being constructed, so the rows have their
    // types before anything is read through the reader. A caller whose values are already
    // converted passes typed and saves the second pass.
    explicit PacketReader(DataPacket& packet, bool typed = false)
        : PacketRows(typed ? packet : withFieldTypes(packet)), m_packet(packet)
    {
    }

    // A new base row of the store with the packet row's values.
    RowId append(DataStore& s, int r) const
    {
        if (m_packet.table) {
            const RowId id = s.appendBaseRow();
            s.table.copyRow(id, m_packet.table->values, r);
            return id;
        }
        const RowId id = s.appendBaseRow();
        const std::vector<QVariant>& values = m_packet.rows[size_t(r)].values;
        // Only the packet's own columns are written. The columns for calculated fields that a
        // store may have behind them stay as appendBaseRow made them until runInternalCalcOnRows
        // fills them.
        for (int c = 0; c < int(values.size()); ++c)
            s.setValue(id, c, values[size_t(c)]);
        return id;
    }
    // Lays down the values of packet row r as an image in the store and returns its number, by
    // which a log entry refers to the values a modified row had before.
    int image(DataStore& s, int r) const
    {
        return m_packet.table ? s.makeImage(m_packet.table->values, r) : s.makeImage(m_packet.rows[size_t(r)].values);
    }
    // Base rows alone, in a table no one else holds: the store takes it whole.
    bool canAdopt() const
    {
        // adoptRows gets the values by move, which would leave any other holder of the table with
        // emptied columns, hence the count of one. Deltas and changed rows need the pairing and
        // the log entries that fillStore makes, so they go row by row.
        return m_packet.table && !m_packet.isDelta && m_packet.table.use_count() == 1 && m_packet.table->allUnmodified();
    }

private:
    DataPacket& m_packet;
};

// The store's rows and change log from the packet's rows.
void fillStore(DataStore& s, const PacketReader& reader)
{
    std::vector<DataStore::LogEntry> entries; // with changeIndex in seq until sorted
    // The packet row holding the original values for the row that comes next, or -1.
    int pendingOriginal = -1;
    for (int r = 0; r < reader.count(); ++r) {
        const RowState state = reader.state(r);
        // Outside a delta the original values do not become a row. With an Original at packet row
        // 3 and its Modified at 4, row 3 is only remembered, row 4 is appended, and its log entry
        // gets an image made from row 3.
        if (state == RowState::Original && !s.isDelta) {
            pendingOriginal = r;
            continue;
        }
        const RowId id = reader.append(s, r);
        // A delta keeps both halves of a pair as rows of their own, with the state beside them,
        // and has no log entries.
        if (s.isDelta) {
            addDeltaRow(s, id, state, reader.changed(r), s.packetColumns);
            continue;
        }
        if (state == RowState::Modified && pendingOriginal < 0)
            ClientDataSetPrivate::fail(QStringLiteral("a modified row comes without its original values"));
        DataStore::RowInfo& info = s.rows[size_t(id)];
        info.status = statusOf(state);
        // A deleted row is still appended, since its values are needed to undo the deletion or to
        // hand it on in a delta; it is merely not alive.
        info.alive = state != RowState::Deleted;
        if (info.status != UpdateStatus::Unmodified) {
            const int image = state == RowState::Modified ? reader.image(s, pendingOriginal) : -1;
            // The packet's change number goes in as the entry's place in the log. Deleted rows
            // stand at the end of a packet, and this number is what puts their entries back among
            // the others in the order in which the changes were made.
            entries.push_back({reader.changeIndex(r), id, changeOf(state), UpdateStatus::Unmodified, image, -1});
            ++s.changeCount;
        }
        pendingOriginal = -1;
    }
    // An original in the last row has nothing after it to belong to, and the loop alone would drop
    // it in silence.
    if (pendingOriginal >= 0)
        ClientDataSetPrivate::fail(QStringLiteral("an original row comes without its modified row"));
    // For a delta the list is empty here, as the loop leaves its rows before an entry is made.
    s.setLog(std::move(entries));
}

} // namespace

// Builds a complete store from the packet without changing the dataset: it reads the fields, the
// index definitions and the log setting and writes none of them. installPacket relies on this to
// have a bad packet fail while the old data still stands.
std::shared_ptr<DataStore> ClientDataSetPrivate::storeFromPacket(DataPacket&& packet)
{
    const int columns = int(packet.fields.size());
    for (int i = 0; i < columns; ++i) {
        const FieldDef& def = packet.fields[i];
        if (def.name.trimmed().isEmpty() || def.type == FieldType::Unknown)
            fail(QStringLiteral("the data packet has a field without a name or type"));
        // indexOf gives the first field of that name. For ID, NAME, ID the third field is found at
        // 0 instead of 2, which shows the repetition.
        if (packet.indexOf(def.name) != i)
            fail(QStringLiteral("the data packet has the field '%1' twice").arg(def.name));
    }
    std::vector<FieldDef> definitions(packet.fields.begin(), packet.fields.end());
    // Internally calculated fields are stored too, in columns behind the packet's. One whose name
    // the packet already brings gets no second column.
    for (const auto& f : fields) {
        if (f->m_kind == FieldKind::InternalCalc && indexOfName(definitions, f->m_name, [](const FieldDef& d) { return d.name; }) < 0)
            definitions.push_back(defOf(*f));
    }
    auto s = std::make_shared<DataStore>(std::move(definitions));
    // The border between the two kinds of columns: below it lie the packet's values, from there up
    // to the stride the calculated ones. Conversion, packets and key checks all go by it.
    s->packetColumns = columns;
    s->logChanges = logChanges;
    s->isDelta = packet.isDelta;
    const PacketReader reader(packet);
    if (reader.canAdopt()) {
        s->adoptRows(std::move(packet.table->values));
    } else {
        s->table.reserve(reader.count());
        s->rows.reserve(size_t(reader.count()));
        fillStore(*s, reader);
    }
    // The indexes come last, when the rows and their states are in place.
    for (const NamedIndex& def : indexDefs)
        addIndexTo(*s, def);
    return s;
}

// Fits the dataset's fields to the packet. Data fields of the dataset's own are left entirely
// alone; definitions of its own decide which packet fields get a Field; with neither, every packet
// field gets a dynamic one unless another field has its name.
void ClientDataSetPrivate::adoptPacketFields(const QList<FieldDef>& defs, bool keepFields)
{
    const bool hasOwnDataFields = std::any_of(fields.begin(), fields.end(), [](const auto& f) {
        return f->m_kind == FieldKind::Data && !f->m_dynamic;
    });
    const bool ownDefs = !fieldDefsFromPacket && !fieldDefs.isEmpty();
    if (hasOwnDataFields)
        return;
    // The fields follow the packet: data fields first, in packet order.
    std::vector<std::unique_ptr<Field>> made;
    std::vector<std::unique_ptr<Field>> others;
    // Every pointer is moved out, so the list holds nulls until it is cleared. The dynamic fields
    // may be used again below; those left over in made are destroyed when the method returns.
    for (auto& f : fields)
        (f->m_dynamic ? made : others).push_back(std::move(f));
    fields.clear();
    for (const FieldDef& def : defs) {
        if (ownDefs && fieldDefs.indexOf(def.name) < 0)
            continue;
        // A field that is not dynamic, such as a calculated one, keeps its name to itself, and the
        // packet's column gets no Field.
        if (indexOfName(others, def.name, [](const auto& f) { return f->m_name; }) >= 0)
            continue;
        // A field used again has been moved out and leaves a null behind, which the test for f
        // passes over.
        const auto alike = std::find_if(made.begin(), made.end(), [&](const auto& f) {
            return f && f->m_name == def.name && f->m_type == def.type && f->m_size == def.size && f->m_scale == def.scale;
        });
        // Kept fields are the same objects as before, so pointers to them stay good over a
        // refresh. They also keep their required, readOnly and provider settings, which are not
        // taken from the new definition.
        if (keepFields && alike != made.end()) {
            fields.push_back(std::move(*alike));
            continue;
        }
        auto f = std::unique_ptr<Field>(new Field(*q, def.name, def.type, def.size, FieldKind::Data));
        f->m_scale = def.scale;
        f->m_required = def.required;
        f->m_readOnly = def.readOnly;
        f->m_providerFlags = def.providerFlags;
        // Fields made from the dataset's own definitions are not dynamic. From then on they count
        // as its own data fields, so the next packet leaves by the early return above and is
        // measured against them by fitError.
        f->m_dynamic = !ownDefs;
        fields.push_back(std::move(f));
    }
    for (auto& f : others)
        fields.push_back(std::move(f));
    // The order may have changed, so each field gets the number of its new place before
    // fieldsChanged is called.
    for (int i = 0; i < int(fields.size()); ++i)
        fields[size_t(i)]->m_index = i;
    fieldsChanged();
    if (!ownDefs) {
        fieldDefs.clear();
        for (const FieldDef& def : defs)
            fieldDefs.append(def);
        // Marks the definitions as borrowed, so that ownDefinitions passes over them and the next
        // packet may bring others.
        fieldDefsFromPacket = true;
    }
}

// Runs the handler once for each living row from the first number up to, but not including, the
// second. The fields must be bound to the attached store by then, as the handler works through
// them.
void ClientDataSetPrivate::runInternalCalcOnRows(RowId from, RowId to)
{
    const bool hasInternal = std::any_of(fields.begin(), fields.end(), [](const auto& f) {
        return f->m_kind == FieldKind::InternalCalc;
    });
    if (!hasInternal || !q->onCalcFields)
        return;
    for (RowId r = from; r < to; ++r) {
        if (store->rows[size_t(r)].alive) {
            // Puts the dataset on this row for the length of one handler call; the scope ends
            // before the next row is taken.
            ReadRowScope scope(*this, r, DataSetState::InternalCalc);
            q->onCalcFields(*q);
        }
    }
}

// Everything that can refuse the packet comes first: the fit and the building of the store. Only
// then is the edit dropped and the old store replaced, so a packet that fails leaves the dataset
// as it was.
void ClientDataSetPrivate::installPacket(DataPacket&& packet, bool keepFields)
{
    const QString misfit = fitError(packet);
    if (!misfit.isEmpty())
        fail(QStringLiteral("The data does not fit the dataset: %1").arg(misfit));
    // Copied before the packet is moved away, since the fields are adopted after the store has
    // been built.
    const QList<FieldDef> defs = packet.fields;
    std::shared_ptr<DataStore> s = storeFromPacket(std::move(packet));
    discardEdit();
    adoptPacketFields(defs, keepFields);
    attachStore(std::move(s));
    // Needs both the new fields and the new store, and must precede the calculation, whose handler
    // reads and writes through the bound fields.
    bindFields();
    runInternalCalcOnRows(0, store->rowCount());
    notify(DataSetEvent::LayoutChanged);
}

// Describes the packet's columns only, without the calculated ones behind them. Name, type, size
// and scale come from the store; what can be set on a Field while the dataset is open is taken
// from the field, if there is one.
QList<FieldDef> ClientDataSetPrivate::packetFields() const
{
    QList<FieldDef> defs;
    for (int c = 0; c < store->packetColumns; ++c) {
        FieldDef def = store->columns[size_t(c)];
        if (const Field* f = q->findField(def.name); f && f->isDataField()) {
            def.required = f->required();
            def.readOnly = f->readOnly();
            def.providerFlags = f->providerFlags();
        }
        defs.append(def);
    }
    return defs;
}

std::vector<QVariant> ClientDataSetPrivate::convertRowValues(const QVariantList& values) const
{
    std::vector<QVariant> out(size_t(store->packetColumns));
    convertRowValues(values, out);
    return out;
}

// Writes into a vector the caller can use again row after row. If a value cannot be converted, the
// error leaves the vector partly overwritten, so its contents count only after a normal return.
void ClientDataSetPrivate::convertRowValues(const QVariantList& values, std::vector<QVariant>& out) const
{
    if (values.size() != store->packetColumns)
        fail(QStringLiteral("%1 values given for %2 fields").arg(values.size()).arg(store->packetColumns));
    out.resize(size_t(store->packetColumns));
    for (int c = 0; c < store->packetColumns; ++c) {
        const FieldDef& def = store->columns[size_t(c)];
        out[size_t(c)] = FieldValue::convert(values[c], def.type, def.size, def.scale, def.name);
    }
}

// ---------------------------------------------------------------------------

void ClientDataSet::createDataSet()
{
    close();
    std::vector<FieldDef> defs(d->fieldDefs.begin(), d->fieldDefs.end());
    // Definitions of the dataset's own come first; those left from a packet describe old data, so
    // the data fields are asked instead.
    if (defs.empty() || d->fieldDefsFromPacket) {
        defs.clear();
        for (const auto& f : d->fields) {
            if (f->fieldKind() == FieldKind::Data)
                defs.push_back(defOf(*f));
        }
    }
    if (defs.empty())
        ClientDataSetPrivate::fail(QStringLiteral("No fields defined"));
    // Works the other way round from the creation of fields below: a data field without a
    // definition would have no column to be bound to.
    for (const auto& f : d->fields) {
        const bool defined = indexOfName(defs, f->fieldName(), [](const FieldDef& def) { return def.name; }) >= 0;
        if (f->fieldKind() == FieldKind::Data && !defined)
            ClientDataSetPrivate::fail(QStringLiteral("Field '%1' not found").arg(f->fieldName()));
    }
    // A packet with fields and no rows goes through the same checks as real data and gives an
    // empty store with its indexes.
    DataPacket packet;
    packet.fields = QList<FieldDef>(defs.begin(), defs.end());
    std::shared_ptr<DataStore> s = d->storeFromPacket(std::move(packet));
    for (const FieldDef& def : defs) {
        if (!findField(def.name)) {
            Field& f = d->createField(def.name, def.type, def.size, FieldKind::Data);
            f.m_scale = def.scale;
            f.m_required = def.required;
            f.m_readOnly = def.readOnly;
            f.m_providerFlags = def.providerFlags;
        }
    }
    d->fieldDefs.clear();
    for (const FieldDef& def : defs)
        d->fieldDefs.append(def);
    // The definitions now belong to the dataset, whether they were given or read from its fields,
    // and creating it again starts from them.
    d->fieldDefsFromPacket = false;
    d->attachStore(std::move(s));
    d->fire(beforeOpen);
    d->openWithStore();
}

// The whole data in column form: the rows in their natural order with
// their change state (a modified row after its original values), then the
// deleted rows.
DataPacket ClientDataSetPrivate::packetOfStore() const
{
    if (!store)
        fail(QStringLiteral("Missing data provider or data packet"));
    const DataStore& s = *store;
    DataPacket p;
    p.fields = packetFields();
    p.isDelta = s.isDelta;
    p.table = std::make_shared<PacketTable>(fieldTypes(p.fields));
    PacketTable& t = *p.table;
    t.values.reserve(s.rowCount());
    // Appends one row to the table with its state and change number. The values are those now in
    // the store, or those before the changes when original is set.
    const auto add = [&](RowId r, RowState state, int changeIndex, bool original) {
        const int at = t.appendRow(state, changeIndex);
        if (original)
            s.copyOriginalRow(r, t.values, at);
        else
            t.values.copyRow(at, s.table, r);
    };
    // An empty key stands for the rows' natural order. It may not be built yet, hence the next
    // call before its rows are read.
    SortedRows& natural = *store->sortedRows({});
    s.ensureBuilt(natural);
    if (s.isDelta) {
        for (RowId r : natural.rows) {
            const DataStore::DeltaInfo& info = s.deltaRows.at(r);
            add(r, info.state, -1, false);
            // One entry for each row, empty bits included, so that the place in this list is the
            // row's place in the table.
            t.changed.push_back(info.changed);
        }
        return p;
    }
    const std::vector<const DataStore::LogEntry*> firsts = s.firstEntries();
    std::unordered_map<RowId, int> changeIndex;
    // A row's change number is the place of its first log entry among those of all rows. fillStore
    // turns it back into the order of the log when the packet is loaded.
    for (int i = 0; i < int(firsts.size()); ++i)
        changeIndex[firsts[size_t(i)]->row] = i;
    for (RowId r : natural.rows) {
        const UpdateStatus status = s.rows[size_t(r)].status;
        if (status == UpdateStatus::Unmodified) {
            add(r, RowState::Unmodified, -1, false);
            continue;
        }
        // Every changed row must have a log entry, or at throws. With the number 2, a modified row
        // is written twice, first as Original and then as Modified, both with 2; an inserted row
        // is written once.
        const int ci = changeIndex.at(r);
        if (status == UpdateStatus::Modified)
            add(r, RowState::Original, ci, true);
        add(r, status == UpdateStatus::Modified ? RowState::Modified : RowState::Inserted, ci, false);
    }
    for (int i = 0; i < int(firsts.size()); ++i) {
        const RowId r = firsts[size_t(i)]->row;
        // A row that is gone but whose status is not Deleted is left out: there is no deletion to
        // hand on. For the others the values before the changes are written.
        if (!s.rows[size_t(r)].alive && s.rows[size_t(r)].status == UpdateStatus::Deleted)
            add(r, RowState::Deleted, i, true);
    }
    return p;
}

DataPacket ClientDataSet::data() const
{
    d->openIfPending();
    DataPacket p = d->packetOfStore();
    // The store is read out in column form, and callers of this method get rows. saveToFile leaves
    // out this step and hands the columns on as they are.
    toRowForm(p);
    return p;
}

// Gives the changes as rows to be applied, in the order of each row's first log entry: an Original
// and a Modified row for a change, one row for an insertion or a deletion. Changes outside the
// chosen part are left out.
DataPacket ClientDataSet::delta() const
{
    d->openIfPending();
    if (!d->store)
        ClientDataSetPrivate::fail(QStringLiteral("Missing data provider or data packet"));
    const DataStore& s = *d->store;
    DataPacket p;
    p.fields = d->packetFields();
    p.isDelta = true;
    const int columns = s.packetColumns;
    if (s.isDelta)
        return p;
    // Counts the changes handed out, not the log entries: if the second of three is skipped, the
    // other two get 0 and 1.
    int index = 0;
    const std::vector<const DataStore::LogEntry*> entries = s.firstEntries();
    p.rows.reserve(entries.size());
    for (const DataStore::LogEntry* first : entries) {
        const RowId r = first->row;
        const DataStore::RowInfo& info = s.rows[size_t(r)];
        if (!d->inApplyPart(info.status))
            continue;
        if (info.alive && info.status == UpdateStatus::Modified) {
            std::vector<QVariant> original = s.originalValues(r, columns);
            // Starts with empty values and no bits set. If only the second of three columns
            // differs, the row holds that one value and its bit; an empty value without its bit
            // means unchanged, not null. The row number at the end leads back to the store's row.
            DataPacket::Row changedRow{std::vector<QVariant>(size_t(columns)), RowState::Modified, index, QBitArray(columns), r};
            for (int c = 0; c < columns; ++c) {
                if (s.table.compareTo(r, c, original[size_t(c)], false) != 0) {
                    changedRow.changed.setBit(c);
                    changedRow.values[size_t(c)] = s.value(r, c);
                }
            }
            p.rows.push_back({std::move(original), RowState::Original, index, {}, r});
            p.rows.push_back(std::move(changedRow));
        } else if (info.alive && info.status == UpdateStatus::Inserted) {
            p.rows.push_back({s.rowValues(r, columns), RowState::Inserted, index, {}, r});
        } else if (!info.alive && info.status == UpdateStatus::Deleted) {
            // The values before any change, as a row may have been edited before it was deleted.
            p.rows.push_back({s.originalValues(r, columns), RowState::Deleted, index, {}, r});
        } else {
            continue;
        }
        ++index;
    }
    return p;
}

void ClientDataSet::setData(const DataPacket& packet)
{
    // The copy shares the packet's table with the caller, so canAdopt finds two holders and the
    // rows are copied into the store. Handing over the packet itself lets a table without changes
    // be taken whole.
    setData(DataPacket(packet));
}

void ClientDataSet::setData(DataPacket&& packet)
{
    if (packet.fields.isEmpty())
        ClientDataSetPrivate::fail(QStringLiteral("The data packet has no fields"));
    // A pending open is carried out before its data is replaced; left pending, it could still come
    // after the new data.
    d->openIfPending();
    d->installPacket(std::move(packet));
    d->fire(beforeOpen);
    d->openWithStore();
}

void ClientDataSet::saveToFile(const QString& fileName, DataFormat format) const
{
    d->openIfPending();
    DataPacketIO::saveToFile(d->packetOfStore(), fileName, format);
}

void ClientDataSet::loadFromFile(const QString& fileName)
{
    // Read before the dataset is touched, so a file that cannot be read leaves the open data in
    // place.
    DataPacket packet = DataPacketIO::loadFromFile(fileName);
    d->openIfPending();
    try {
        d->installPacket(std::move(packet));
    } catch (const AppError& e) {
        // Adds the file's name to errors about what the packet contains; errors from reading the
        // file come from the call above and pass on unchanged.
        throw AppError(QStringLiteral("Cannot load '%1': %2").arg(fileName, e.message()));
    }
    d->fire(beforeOpen);
    d->openWithStore();
}

// Fetches the data anew and returns to the same record, found by its key fields, or else to the
// same record number. The key has to be read before the new packet replaces the rows.
void ClientDataSet::refresh()
{
    d->checkActive();
    if (!d->liveProvider())
        ClientDataSetPrivate::fail(QStringLiteral("Missing data provider"));
    checkBrowseMode();
    // The new store comes with its own rows and log, so changes not yet applied would be lost with
    // the old one.
    if (changeCount() > 0)
        ClientDataSetPrivate::fail(QStringLiteral("Must apply updates before refreshing data"));
    d->fire(beforeRefresh);
    QStringList keyNames;
    QVariantList keyValues;
    for (const auto& f : d->fields) {
        if (f->isDataField() && (f->providerFlags() & ProviderFlag::InKey)) {
            keyNames.append(f->fieldName());
            keyValues.append(f->value());
        }
    }
    const int oldRecNo = recNo();
    d->installPacket(d->fetchFirstPacket(), true);
    d->prepareViews();
    d->fetchAllWhenOrderedOrFiltered();
    // Without key fields, or with a key value missing, the search could stop at some other record,
    // so the number is used instead.
    const bool keyed = !keyNames.isEmpty() && !keyValues.contains(QVariant());
    const auto find = [&] {
        // A single key is searched for as a plain value, several as a list in the order of the
        // names joined.
        return d->findPos(keyNames.join(u';'), keyValues.size() == 1 ? keyValues.first() : QVariant(keyValues), {});
    };
    int at = keyed ? find() : -1;
    if (keyed && at < 0 && d->moreRows && d->fetchOnDemand) { // the record is further down the list
        d->fetchRest(false);
        at = find();
    }
    // The record number counts from 1 and positions from 0: record 5 goes back to position 4.
    d->setPosition(at >= 0 ? at : oldRecNo - 1);
    d->fire(afterRefresh);
    d->notify(DataSetEvent::DataSetChanged);
}

// ---------------------------------------------------------------------------
// Fetching in packets

DataPacket ClientDataSetPrivate::fetchFirstPacket()
{
    // Asking for 50 and getting 50 leaves the question open, so more rows are assumed; 30 means
    // that the list has ended. Asking for none and getting none also means that rows are still to
    // come. A negative setting fetches everything at once.
    DataProvider& provider = *liveProvider();
    DataPacket packet = packetRecords < 0 ? provider.fetch(*q) : provider.fetchPacket(*q, packetRecords, true);
    // A provider that gave more than asked gave every row.
    moreRows = packetRecords >= 0 && packet.rowCount() == packetRecords && !(packetRecords == 0 && packet.rowCount() > 0);
    return packet;
}

// Adds a provider's rows, or rows already checked, behind the store's. The fields and every row's
// state are checked before the first row is appended, so a packet that does not fit adds nothing.
int ClientDataSetPrivate::appendPacket(DataPacket&& packet, bool typed, bool shown)
{
    const int count = packet.rowCount();
    if (count == 0)
        return 0;
    bool fits = packet.fields.size() == store->packetColumns && !packet.isDelta;
    // Columns are copied by their place, so names and types have to agree one by one in the same
    // order.
    for (int c = 0; fits && c < store->packetColumns; ++c)
        fits = sameName(packet.fields[c].name, store->columns[size_t(c)].name) && packet.fields[c].type == store->columns[size_t(c)].type;
    if (!fits)
        fail(QStringLiteral("The next rows from the provider do not fit the dataset's fields"));
    const PacketReader reader(packet, typed);
    for (int r = 0; r < count; ++r) {
        if (reader.state(r) != RowState::Unmodified)
            fail(QStringLiteral("The next rows from the provider carry changes"));
    }
    // The new rows run from this number to the end, which is all that showAppendedRows needs to
    // find them.
    const RowId first = store->rowCount();
    if (packet.table) {
        store->appendBaseRows(packet.table->values);
    } else {
        for (int r = 0; r < count; ++r)
            reader.append(*store, r);
    }
    showAppendedRows(first, shown);
    return count;
}

void ClientDataSetPrivate::showAppendedRows(RowId first, bool shown)
{
    // The calculated columns are filled before the rows are announced, so whoever learns of the
    // rows there finds their values complete.
    runInternalCalcOnRows(first, store->rowCount());
    operating = true;
    store->announceRows(first);
    operating = false;
    if (shown)
        showAddedRows();
    else
        invalidateView();
}

// Gives for each row the unique index it would violate, or null. The rows are first checked
// against the store, then against each other, as none of them is in the store yet.
std::vector<const NamedIndex*> ClientDataSetPrivate::keyViolations(const std::vector<DataPacket::Row>& rows) const
{
    std::vector<const NamedIndex*> violated(rows.size(), nullptr);
    if (!uniquelyIndexed())
        return violated;
    // As wide as a whole store row. The places for calculated columns stay empty, which is why
    // checkKeysOfDataFields refuses unique indexes that use them.
    std::vector<QVariant> cells(size_t(store->stride()));
    for (size_t r = 0; r < rows.size(); ++r) {
        std::copy(rows[r].values.begin(), rows[r].values.end(), cells.begin());
        violated[r] = store->findKeyViolation(cells.data(), NoRow);
    }
    for (const NamedIndex& ix : store->indexes) {
        if (!(ix.options & (IndexOption::Unique | IndexOption::Primary)))
            continue;
        const std::vector<KeyPart>& parts = ix.sorted->spec.parts;
        // Orders two rows by the parts of the key, the first difference deciding. Rows equal in
        // every part come out as neither before the other, and the loop below takes that for the
        // same key.
        const auto before = [&](size_t a, size_t b) {
            for (const KeyPart& p : parts) {
                const int c = FieldValue::compare(rows[a].values[size_t(p.column)], rows[b].values[size_t(p.column)], p.type,
                                                  p.caseInsensitive);
                if (c != 0)
                    return c < 0;
            }
            return false;
        };
        std::vector<size_t> sorted;
        // A row already refused is left out, so it cannot make another row with the same key fail.
        for (size_t r = 0; r < rows.size(); ++r)
            if (!violated[r])
                sorted.push_back(r);
        // Rows given in the index's order (a list read by its key) need
        // no sorting to find their neighbours.
        if (!std::is_sorted(sorted.begin(), sorted.end(), before))
            std::stable_sort(sorted.begin(), sorted.end(), before);
        // The sort keeps equal keys in the order given, so the first one stays and each later one
        // is refused. Keys 5, 3, 5 are sorted as rows 1, 0, 2, and row 2 is marked because row 0
        // is not before it.
        for (size_t i = 1; i < sorted.size(); ++i)
            if (!before(sorted[i - 1], sorted[i]))
                violated[sorted[i]] = &ix; // the key of an earlier row
    }
    return violated;
}

void ClientDataSetPrivate::checkKeysOfDataFields() const
{
    // Rows taken together have their keys checked before their calculated values exist; a key with
    // such a column could not be judged.
    const auto computed = [&](const KeyPart& p) { return p.column >= store->packetColumns; };
    const bool computedKey = std::any_of(store->indexes.begin(), store->indexes.end(), [&](const NamedIndex& ix) {
        return (ix.options & (IndexOption::Unique | IndexOption::Primary))
            && std::any_of(ix.sorted->spec.parts.begin(), ix.sorted->spec.parts.end(), computed);
    });
    if (computedKey)
        fail(QStringLiteral("A unique index of calculated fields takes its rows one by one"));
}

std::vector<DataPacket::Row> ClientDataSetPrivate::acceptedRows(const QList<QVariantList>& rows,
                                                              std::vector<ClientDataSet::RefusedRow>& refusals) const
{
    checkCanModify();
    q->checkBrowseMode();
    checkKeysOfDataFields();
    std::vector<DataPacket::Row> converted;
    converted.reserve(size_t(rows.size()));
    // Needed because refused rows leave gaps: if row 1 of four fails its conversion, this holds 0,
    // 2, 3, and a key violation at place 1 is reported for row 2.
    std::vector<int> given; // the index among the rows given of each converted row
    for (int r = 0; r < rows.size(); ++r) {
        try {
            std::vector<QVariant> cells = convertRowValues(rows[r]);
            validateRequired(cells);
            converted.push_back({std::move(cells), RowState::Unmodified, -1, {}, -1});
            given.push_back(r);
        } catch (const AppError& error) {
            // The error of one row is noted and the next row goes on; one bad row does not stop
            // the others.
            refusals.push_back({r, error.message()});
        }
    }
    return keptRows(std::move(converted), given, refusals);
}

// Parts the converted rows into those to keep and those refused by a unique index. The numbers in
// given must run parallel to the rows; they turn a place here into the index the caller knows.
std::vector<DataPacket::Row> ClientDataSetPrivate::keptRows(std::vector<DataPacket::Row>&& converted, const std::vector<int>& given,
                                                          std::vector<ClientDataSet::RefusedRow>& refusals) const
{
    const std::vector<const NamedIndex*> violated = keyViolations(converted);
    std::vector<DataPacket::Row> kept;
    kept.reserve(converted.size());
    for (size_t p = 0; p < converted.size(); ++p) {
        if (violated[p])
            refusals.push_back({given[p], QStringLiteral("Key violation (index %1)").arg(violated[p]->name)});
        else
            kept.push_back(std::move(converted[p]));
    }
    // Key violations were added behind the refusals from the conversion, so the list is put back
    // into the order of the rows given.
    std::sort(refusals.begin(), refusals.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    return kept;
}

void ClientDataSetPrivate::showAddedRows()
{
    // Rows enough to drop the order have it built again when the dataset
    // is next read, not now, unless a screen or an open detail follows it.
    if (followed() || (viewValid && whole && source && source->valid)) {
        resyncKeepingCurrent();
    } else {
        // Nobody is watching the order, so it is only marked as out of date and the change is made
        // known.
        invalidateView();
        notify(DataSetEvent::DataSetChanged);
    }
}

bool ClientDataSetPrivate::uniquelyIndexed() const
{
    return std::any_of(store->indexes.begin(), store->indexes.end(), [](const NamedIndex& ix) {
        return bool(ix.options & (IndexOption::Unique | IndexOption::Primary));
    });
}

// For stores without a unique index, where nothing has to be known about the other rows. Each row
// is converted and checked in a vector used again, and goes into the store only when both have
// passed.
void ClientDataSetPrivate::appendAccepted(const QList<QVariantList>& rows, std::vector<ClientDataSet::RefusedRow>& refusals)
{
    checkCanModify();
    q->checkBrowseMode();
    const RowId first = store->rowCount();
    std::vector<QVariant> cells(size_t(store->packetColumns)); // one row's converted values, used again
    for (int r = 0; r < rows.size(); ++r) {
        try {
            convertRowValues(rows[r], cells);
            validateRequired(cells);
        } catch (const AppError& error) {
            refusals.push_back({r, error.message()});
            continue;
        }
        const RowId id = store->appendBaseRow();
        for (int c = 0; c < store->packetColumns; ++c)
            store->setValue(id, c, cells[size_t(c)]);
    }
    if (store->rowCount() > first)
        showAppendedRows(first);
}

std::vector<ClientDataSet::RefusedRow> ClientDataSet::appendRows(const QList<QVariantList>& rows)
{
    std::vector<RefusedRow> refusals;
    // Without a unique index the rows can go straight in; otherwise all of them are converted and
    // compared first. On both ways they become base rows, without log entries, and those refused
    // do not hold back the rest.
    if (!d->uniquelyIndexed()) {
        d->appendAccepted(rows, refusals);
        return refusals;
    }
    DataPacket kept;
    kept.fields = d->packetFields();
    kept.rows = d->acceptedRows(rows, refusals);
    d->appendPacket(std::move(kept), true);
    return refusals;
}

// Inserts the rows as new records. Unlike appendRows it takes them all or none: a single refusal
// returns the list before anything is inserted.
std::vector<ClientDataSet::RefusedRow> ClientDataSet::insertRows(const QList<QVariantList>& rows)
{
    // The handlers expect each record to be posted by itself, which does not happen here.
    if (beforePost || afterPost)
        ClientDataSetPrivate::fail(QStringLiteral("A dataset with post handlers takes its new rows one by one"));
    std::vector<RefusedRow> refusals;
    std::vector<DataPacket::Row> kept = d->acceptedRows(rows, refusals);
    if (!refusals.empty() || kept.empty())
        return refusals;
    DataStore& store = *d->store;
    const RowId first = store.rowCount();
    const bool batch = store.worthBatch(int(kept.size()));
    if (batch)
        store.beginBatch();
    store.reserveInserts(int(kept.size()));
    std::vector<const Field*> defaulted; // the fields with the defaults an append gives, where the row gives nothing
    for (const auto& f : d->fields)
        if (f->m_kind == FieldKind::Data && f->m_slot >= 0 && !f->m_default.isNull())
            defaulted.push_back(f.get());
    d->operating = true;
    try {
        for (DataPacket::Row& row : kept) {
            std::vector<QVariant>& cells = row.values;
            for (const Field* f : defaulted)
                if (cells[size_t(f->m_slot)].isNull())
                    cells[size_t(f->m_slot)] = ClientDataSetPrivate::converted(*f, f->m_default);
            // insertRow takes a whole store row; the calculated places added here stay empty until
            // runInternalCalcOnRows has been through the new rows.
            cells.resize(size_t(store.stride()));
            store.insertRow(cells, ClientDataSetPrivate::NoRow);
        }
    } catch (...) {
        // Both the flag and the batch must be ended before the error goes on, or the dataset and
        // the store would stay in the middle of an operation.
        d->operating = false;
        if (batch)
            store.endBatch();
        throw;
    }
    d->operating = false;
    if (batch)
        store.endBatch();
    d->runInternalCalcOnRows(first, store.rowCount());
    d->showAddedRows();
    return refusals;
}

// Fetches until the view holds more than count rows. With packets of 50 and a count of 120 it
// stops at 150 rows, if no filter hides any. The largest int asks for everything and is served by
// one packet.
void ClientDataSetPrivate::fetchUntil(int count)
{
    if (count == std::numeric_limits<int>::max()) {
        fetchRest(true);
        return;
    }
    while (moreRows && fetchOnDemand && rows().size() <= count) {
        q->getNextPacket();
        // The loop's test reads the view's rows, so these must be brought up to date after each
        // packet.
        ensureView();
    }
}

// One packet of every row left, taken and shown once: packet after packet,
// each would be put into the orders and shown on its own.
void ClientDataSetPrivate::fetchRest(bool shown)
{
    if (!moreRows || !fetchOnDemand || !liveProvider())
        return;
    appendPacket(liveProvider()->fetchPacket(*q, -1, false), false, shown);
    // Asked for without a limit, so nothing is left whatever number of rows came.
    moreRows = false;
    if (shown)
        ensureView();
}

bool ClientDataSetPrivate::filterInForce() const
{
    // A filter text of blanks alone filters nothing; a handler counts even without a text.
    return filtered && (!filterText.trimmed().isEmpty() || q->onFilterRecord);
}

bool ClientDataSetPrivate::orderOtherThanPackets() const
{
    // An index with the name set as the packets' own order needs no further rows: they arrive in
    // that order and can be added at the end packet by packet.
    return !indexFieldNames.isEmpty() || (!indexName.isEmpty() && !sameName(indexName, packetIndexName));
}

// A filter or another order over part of the rows would leave out records or show them at places
// that change with the next packet, so the rest is fetched first.
void ClientDataSetPrivate::fetchAllWhenOrderedOrFiltered()
{
    if (moreRows && (filterInForce() || orderOtherThanPackets()))
        fetchRest(false);
}

int ClientDataSet::packetRecords() const
{
    return d->packetRecords;
}

void ClientDataSet::setPacketRecords(int count)
{
    // A pending open is carried out first and so still uses the old count. Any negative number is
    // kept as -1, for all rows at once; 0 stays 0 and gives a first packet without rows.
    d->openIfPending();
    d->packetRecords = count < 0 ? -1 : count;
}

bool ClientDataSet::fetchOnDemand() const
{
    return d->fetchOnDemand;
}

void ClientDataSet::setFetchOnDemand(bool on)
{
    d->openIfPending();
    d->fetchOnDemand = on;
}

bool ClientDataSet::hasMoreRows() const
{
    return active() && d->moreRows && d->liveProvider();
}

// Fetches the rest on request, even when fetching on demand is switched off, which is where it
// differs from fetchRest.
int ClientDataSet::fetchRemainingRows()
{
    d->checkActive();
    if (!hasMoreRows())
        return 0;
    const int count = d->appendPacket(d->liveProvider()->fetchPacket(*this, -1, false));
    d->moreRows = false;
    return count;
}

QString ClientDataSet::packetIndexName() const
{
    return d->packetIndexName;
}

void ClientDataSet::setPacketIndexName(const QString& name)
{
    d->packetIndexName = name;
}

int ClientDataSet::getNextPacket()
{
    d->checkActive();
    if (!hasMoreRows())
        return 0;
    // A setting of 0 holds back the rows at opening only; the first call here then fetches all of
    // them.
    const int asked = d->packetRecords > 0 ? d->packetRecords : -1;
    const int count = d->appendPacket(d->liveProvider()->fetchPacket(*this, asked, false));
    // A full packet may have been the last. For 100 rows in packets of 50 the second leaves this
    // true, and a third that brings nothing ends it.
    d->moreRows = asked > 0 && count == asked;
    return count;
}

// ---------------------------------------------------------------------------
// Change log

bool ClientDataSet::logChanges() const
{
    return d->logChanges;
}

void ClientDataSet::setLogChanges(bool on)
{
    d->openIfPending();
    d->logChanges = on;
    // The store has its own copy of the setting, so one that is open must be told as well.
    if (d->store)
        d->store->logChanges = on;
}

int ClientDataSet::changeCount() const
{
    d->openIfPending();
    if (!d->store)
        return 0;
    // The store keeps the count of all changes; for a part of them the rows have to be gone
    // through.
    if (d->applyPart == ClientDataSetPrivate::ApplyPart::All)
        return d->store->changeCount;
    return int(std::count_if(d->store->rows.begin(), d->store->rows.end(), [&](const DataStore::RowInfo& info) {
        return info.status != UpdateStatus::Unmodified && d->inApplyPart(info.status);
    }));
}

// Under InsertsAndChanges an unmodified row passes too, so a caller looking for changes must rule
// that status out itself.
bool ClientDataSetPrivate::inApplyPart(UpdateStatus status) const
{
    switch (applyPart) {
    case ApplyPart::InsertsAndChanges: return status != UpdateStatus::Deleted;
    case ApplyPart::Deletes: return status == UpdateStatus::Deleted;
    default: return true;
    }
}

// The row whose changes are meant. While a record is edited the active key is that of the buffer,
// and the row behind it is given; a record being inserted has no row yet and gives NoRow.
RowId ClientDataSetPrivate::changeRow()
{
    const RowId key = activeKey();
    if (key == BufferKey)
        return state == DataSetState::Edit ? editRow : NoRow;
    return key;
}

UpdateStatus ClientDataSet::updateStatus() const
{
    if (!active() || d->state == DataSetState::Insert)
        return d->state == DataSetState::Insert ? UpdateStatus::Inserted : UpdateStatus::Unmodified;
    const RowId row = d->changeRow();
    if (row < 0)
        return UpdateStatus::Unmodified;
    if (d->store->isDelta) {
        switch (d->store->deltaRows.at(row).state) {
        case RowState::Modified:
            return UpdateStatus::Modified;
        case RowState::Inserted:
            return UpdateStatus::Inserted;
        case RowState::Deleted:
            return UpdateStatus::Deleted;
        // The original half of a pair counts as no change, as in statusOf.
        default:
            return UpdateStatus::Unmodified;
        }
    }
    return d->store->rows[size_t(row)].status;
}

// The value before the changes, or an empty one where there was none, as for an inserted record.
// In a delta a modified row finds it in its peer and every other row in itself; elsewhere the
// store works it out. Fields without data of their own give their present value.
QVariant ClientDataSetPrivate::oldValue(const Field& field)
{
    if (!field.isDataField())
        return fieldValue(field);
    checkActive();
    const RowId row = changeRow();
    if (row < 0)
        return {};
    if (store->isDelta) {
        const DataStore::DeltaInfo& info = store->deltaRows.at(row);
        if (info.state == RowState::Inserted)
            return {};
        const RowId from = info.state == RowState::Modified ? info.peer : row;
        return from >= 0 ? store->value(from, field.m_slot) : QVariant();
    }
    if (store->rows[size_t(row)].status == UpdateStatus::Inserted)
        return {};
    return store->originalValue(row, field.m_slot);
}

// Matters for a delta only, where a modified row holds just its changed values; elsewhere it is
// the present value. Either half of a pair leads to the same modified row.
QVariant ClientDataSetPrivate::newValue(const Field& field)
{
    if (!field.isDataField() || !store || !store->isDelta)
        return fieldValue(field);
    const RowId row = changeRow();
    if (row < 0)
        return {};
    const DataStore::DeltaInfo& info = store->deltaRows.at(row);
    switch (info.state) {
    case RowState::Inserted:
        return store->value(row, field.m_slot);
    case RowState::Modified:
    case RowState::Original: {
        const RowId changedRow = info.state == RowState::Modified ? row : info.peer;
        if (changedRow < 0)
            return {};
        const QBitArray& bits = store->deltaRows.at(changedRow).changed;
        // An unchanged field gives an empty value, not the old one. The size is tested first, so
        // that the bit is not read beyond the array.
        if (field.m_slot >= bits.size() || !bits.testBit(field.m_slot))
            return {};
        return store->value(changedRow, field.m_slot);
    }
    default:
        return {};
    }
}

bool ClientDataSetPrivate::fieldChanged(const Field& field)
{
    if (!field.isDataField())
        return false;
    checkActive();
    const RowId row = changeRow();
    if (store->isDelta) {
        if (row < 0)
            return false;
        const DataStore::DeltaInfo& info = store->deltaRows.at(row);
        if (info.state == RowState::Inserted)
            return !store->table.isNull(row, field.m_slot);
        const RowId changedRow = info.state == RowState::Modified ? row : info.peer;
        if (info.state == RowState::Deleted || changedRow < 0)
            return false;
        const QBitArray& bits = store->deltaRows.at(changedRow).changed;
        return field.m_slot < bits.size() && bits.testBit(field.m_slot);
    }
    const QVariant now = fieldValue(field);
    // A new record has no earlier values to compare with, so every field that holds something
    // counts as changed.
    if (state == DataSetState::Insert || (row >= 0 && store->rows[size_t(row)].status == UpdateStatus::Inserted))
        return !now.isNull();
    const QVariant before = oldValue(field);
    // Nulls are compared apart from the values, so that going from null to 0 counts as a change
    // whatever compare makes of a null.
    return before.isNull() != now.isNull() || FieldValue::compare(before, now, field.m_type) != 0;
}

void ClientDataSet::mergeChangeLog()
{
    d->checkActive();
    checkBrowseMode();
    // With no part chosen the whole log goes at once; otherwise row by row, and changes outside
    // the part stay in the log.
    if (d->applyPart == ClientDataSetPrivate::ApplyPart::All) {
        d->store->mergeAll();
    } else {
        for (RowId r = 0; r < d->store->rowCount(); ++r) {
            const UpdateStatus status = d->store->rows[size_t(r)].status;
            if (status != UpdateStatus::Unmodified && d->inApplyPart(status))
                d->store->mergeRow(r);
        }
    }
    d->notify(DataSetEvent::RecordChanged);
}

// Places count from 1, and 0 means that the row is not in the view: a row at position 0 gives 1.
int ClientDataSetPrivate::placeInView(RowId row)
{
    ensureView();
    const int at = posOf(row);
    return at >= 0 ? at + 1 : 0;
}

// Finds the view place of a row that undoing back to seq will remove, provided that those entries
// all concern this one row and begin with its insertion; otherwise 0. It must be asked before the
// undoing, while the entries and the row are still there.
int ClientDataSetPrivate::placeOfInsertUndone(int seq)
{
    const std::vector<DataStore::LogEntry>& log = store->logEntries();
    RowId row = NoRow;
    bool inserted = false;
    for (size_t i = log.size(); i-- > 0 && log[i].seq >= seq;) {
        if (log[i].row < 0)
            continue;
        // A second row among the entries: more than one record changes, and no single place
        // describes that.
        if (row != NoRow && log[i].row != row)
            return 0;
        row = log[i].row;
        inserted = log[i].kind == DataStore::ChangeKind::Insert; // the row's oldest entry undone last
    }
    return inserted ? placeInView(row) : 0;
}

void ClientDataSet::cancelUpdates()
{
    d->openIfPending();
    if (!d->store)
        return;
    // An open edit is ended first, so that its buffer does not outlive the row it belongs to.
    cancel();
    const int removed = d->placeOfInsertUndone(0);
    d->operating = true;
    d->store->undoFrom(0);
    d->operating = false;
    d->removedPending = removed;
    d->resyncKeepingCurrent();
}

bool ClientDataSet::undoLastChange(bool followChange)
{
    d->checkActive();
    cancel();
    const DataStore::LogEntry* newest = d->store->lastEntry();
    if (!newest)
        return false;
    const DataStore::LogEntry& last = *newest;
    // Copied now, because undoFrom takes the entry that last refers to out of the log.
    const RowId row = last.row;
    const int removed = d->placeOfInsertUndone(last.seq);
    d->operating = true;
    d->store->undoFrom(last.seq);
    d->operating = false;
    d->removedPending = removed;
    d->resyncKeepingCurrent();
    // An insertion undone has no row left to go to; posOf then gives a negative place and the
    // position stays.
    const int at = followChange ? d->posOf(row) : -1;
    if (at >= 0 && at != d->pos)
        d->scrollTo(at);
    return true;
}

bool ClientDataSet::revertRecord()
{
    d->checkActive();
    cancel();
    const RowId row = d->changeRow();
    const bool logged = row >= 0 && d->store->hasLog(row);
    if (!logged)
        return false;
    revertRowChanges(row);
    return true;
}

// The number the next change will get. If it is 15, setSavePoint undoes the entries from 15 on and
// leaves 14 and those before it.
int ClientDataSet::savePoint() const
{
    d->openIfPending();
    return d->store ? d->store->nextSeq : 0;
}

void ClientDataSet::setSavePoint(int savePoint)
{
    d->checkActive();
    cancel();
    const int removed = d->placeOfInsertUndone(savePoint);
    d->operating = true;
    d->store->undoFrom(savePoint);
    d->operating = false;
    d->removedPending = removed;
    d->resyncKeepingCurrent();
}

RowId ClientDataSet::rowId() const
{
    return active() ? d->changeRow() : ClientDataSetPrivate::NoRow;
}

namespace {
void checkRow(const DataStore& store, RowId row)
{
    if (row < 0 || row >= store.rowCount())
        throw AppError(QStringLiteral("Record not found"));
}
}

void ClientDataSet::mergeRowChanges(RowId row)
{
    d->checkActive();
    checkRow(*d->store, row);
    d->store->mergeRow(row);
    d->notify(DataSetEvent::RecordChanged);
}

void ClientDataSet::revertRowChanges(RowId row)
{
    d->checkActive();
    checkRow(*d->store, row);
    // An inserted row reverted leaves the view; any other stays in it.
    const bool inserted = d->store->rows[size_t(row)].status == UpdateStatus::Inserted && d->store->isAlive(row);
    // Taken before the row is reverted, as it has no place in the view afterwards.
    const int removed = inserted ? d->placeInView(row) : 0;
    // The place from which the current record may move when its old values return; 0 for any other
    // row, or while a record is being edited or inserted.
    const int from = !inserted && d->state == DataSetState::Browse && row == d->current ? d->currentPlace() : 0;
    d->operating = true;
    d->store->revertRow(row);
    d->operating = false;
    d->ensureView();
    d->alonePending = from;
    d->removedPending = removed;
    d->notify(DataSetEvent::DataSetChanged);
}

void ClientDataSet::refreshRow(RowId row, const QVariantList& values)
{
    d->checkActive();
    checkRow(*d->store, row);
    // Converted before anything is reverted, so values that do not fit raise their error with the
    // row's changes still in place.
    std::vector<QVariant> cells = d->convertRowValues(values);
    const int from = d->state == DataSetState::Browse && row == d->current ? d->currentPlace() : 0;
    revertRowChanges(row);
    // Reverting an inserted row removes it, and there is nothing left to write the values to.
    if (!d->store->isAlive(row))
        return;
    // writeRow takes a whole store row, so the calculated columns are filled up with the values
    // they have.
    for (int c = d->store->packetColumns; c < d->store->stride(); ++c)
        cells.push_back(d->store->value(row, c));
    d->operating = true;
    d->store->writeRow(row, cells.data());
    d->operating = false;
    // Reverting has already announced one change and may have moved the dataset to another record,
    // so the row is compared with the current one again.
    d->alonePending = row == d->current ? from : 0;
    d->notify(DataSetEvent::DataSetChanged);
}

bool ClientDataSetPrivate::takesReadValues() const
{
    // The pending open must be tested first: changeCount would carry it out just to count.
    return !openPending && state == DataSetState::Browse && q->changeCount() == 0;
}

QVariant ClientDataSetPrivate::converted(const Field& field, const QVariant& value)
{
    return FieldValue::convert(value, field.m_type, field.m_size, field.m_scale, field.m_name);
}

bool ClientDataSet::refreshValuesByKey(const QString& keyField, const QString& field,
                                       const std::vector<std::pair<qint64, QVariant>>& values)
{
    // With rows still to be fetched, a key not found here might belong to one of them, so the
    // caller is told that nothing was done.
    if (!d->takesReadValues() || d->moreRows)
        return false;
    const Field& key = fieldByName(keyField);
    const Field& target = fieldByName(field);
    DataStore& store = *d->store;
    if (key.m_kind != FieldKind::Data || target.m_kind != FieldKind::Data || !IsWholeNumberType(key.m_type))
        return false;
    std::unordered_map<qint64, RowId> rowOfKey;
    for (RowId row = 0; row < store.rowCount(); ++row) {
        // If a key occurs twice, emplace keeps the row with the lower number.
        if (store.isAlive(row) && !store.table.isNull(row, key.m_slot))
            rowOfKey.emplace(store.table.word(row, key.m_slot), row);
    }
    // Gathered before anything is written: a key without a row, or a value that cannot be
    // converted, ends the call with the rows untouched.
    std::vector<std::pair<RowId, QVariant>> changes;
    for (const auto& [keyValue, value] : values) {
        const auto found = rowOfKey.find(keyValue);
        if (found == rowOfKey.end())
            return false;
        changes.emplace_back(found->second, ClientDataSetPrivate::converted(target, value));
    }
    d->operating = true;
    for (const auto& [row, value] : changes) {
        std::vector<QVariant> cells = store.rowValues(row);
        cells[size_t(target.m_slot)] = value;
        store.writeRow(row, cells.data());
    }
    d->operating = false;
    d->notify(DataSetEvent::DataSetChanged);
    return true;
}

bool ClientDataSet::refreshCurrentValues(const std::vector<std::pair<QString, QVariant>>& values)
{
    if (!d->takesReadValues() || isEmpty())
        return false;
    DataStore& store = *d->store;
    std::vector<QVariant> cells = store.rowValues(d->current);
    for (const auto& [name, value] : values) {
        const Field* field = findField(name);
        // The values are so far changed in the copy only, so an unknown field leaves the record as
        // it was.
        if (!field || field->m_kind != FieldKind::Data)
            return false;
        cells[size_t(field->m_slot)] = ClientDataSetPrivate::converted(*field, value);
    }
    const int from = d->currentPlace();
    d->operating = true;
    store.writeRow(d->current, cells.data());
    d->operating = false;
    d->alonePending = from;
    d->notify(DataSetEvent::DataSetChanged);
    return true;
}

// Writes new values over a living row without reverting it first, so its log entries stay, in
// contrast to refreshRow.
void ClientDataSet::correctRow(RowId row, const QVariantList& values)
{
    d->checkActive();
    checkRow(*d->store, row);
    if (!d->store->isAlive(row))
        ClientDataSetPrivate::fail(QStringLiteral("A deleted record cannot be corrected"));
    std::vector<QVariant> cells = d->convertRowValues(values);
    for (int c = d->store->packetColumns; c < d->store->stride(); ++c)
        cells.push_back(d->store->value(row, c));
    d->operating = true;
    d->store->writeRow(row, cells.data());
    d->operating = false;
    d->notify(DataSetEvent::DataSetChanged);
}

void ClientDataSet::rebaseRow(RowId row, const QVariantList& written, const QVariantList& database)
{
    d->checkActive();
    checkRow(*d->store, row);
    std::vector<QVariant> writtenCells;
    std::vector<QVariant> databaseCells;
    // Without values from the database both lists go on empty, and the written ones are not looked
    // at.
    if (!database.isEmpty()) {
        writtenCells = d->convertRowValues(written);
        databaseCells = d->convertRowValues(database);
    }
    d->operating = true;
    d->store->rebaseRow(row, writtenCells, databaseCells);
    d->operating = false;
    d->notify(DataSetEvent::DataSetChanged);
}

void ClientDataSetPrivate::rebaseRows(const std::vector<Rebase>& list)
{
    checkActive();
    // The whole list is checked before the first row is changed, so a wrong row number or count in
    // the middle does not leave half of it done. The values are passed on without conversion and
    // must already have their columns' types.
    for (const Rebase& r : list) {
        checkRow(*store, r.row);
        if (!r.database->empty() && (int(r.written->size()) != store->packetColumns || int(r.database->size()) != store->packetColumns))
            fail(QStringLiteral("%1 values given for %2 fields").arg(r.database->size()).arg(store->packetColumns));
    }
    // The store decides by the number of rows whether a batch pays; it must then be ended on both
    // ways out, by the error as well as normally.
    const bool batch = store->worthBatch(int(list.size()));
    if (batch)
        store->beginBatch();
    operating = true;
    try {
        for (const Rebase& r : list)
            store->rebaseRow(r.row, r.database->empty() ? std::vector<QVariant>() : *r.written, *r.database);
    } catch (...) {
        operating = false;
        if (batch)
            store->endBatch();
        throw;
    }
    operating = false;
    if (batch)
        store->endBatch();
    // One notice for the whole list, where rebaseRow gives one for each row.
    notify(DataSetEvent::DataSetChanged);
}
