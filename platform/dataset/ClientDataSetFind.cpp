// Finding rows by key values: locate and lookup, by binary search where an
// order serves the key, else through the lookup cache or a scan.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/FieldValue.h"

#include <algorithm>
#include <limits>

namespace {

using FieldValue::isText;

// The key fields and values of one find, the values brought to the
// fields' types.
struct KeySearch {
    std::vector<Field*> fields;
    std::vector<int> columns; // stored column of each field, -1 for calculated ones
    std::vector<QVariant> values;
    bool caseInsensitive = false;
    bool partial = false;

    // Calculated fields have no column in the store, so one of them among the key fields rules out
    // both the binary searches and the cache, and find() scans through valueAt().
    bool stored() const
    {
        return std::all_of(columns.begin(), columns.end(), [](int column) { return column >= 0; });
    }
};

// Whether the leading parts of an order (after `skip` link parts) are the
// key fields, so that a binary search finds the key. perm[i] is the key
// field of part skip + i.
bool orderServes(const OrderSpec& spec, int skip, const KeySearch& k, std::vector<int>& perm)
{
    const int n = int(k.fields.size());
    // The order may have more parts than the key: one on A, B, C serves a key on A, B, whose
    // matches then still lie side by side.
    if (int(spec.parts.size()) < skip + n)
        return false;
    perm.assign(size_t(n), -1);
    int textParts = 0;
    for (int i = 0; i < n; ++i) {
        const KeyPart& part = spec.parts[size_t(skip + i)];
        // The key fields may be named in another sequence than the order's: a key on "B;A" against
        // parts A, B gives perm {1, 0}.
        for (int f = 0; f < n; ++f) {
            if (k.columns[size_t(f)] == part.column)
                perm[size_t(i)] = f;
        }
        if (perm[size_t(i)] < 0)
            return false;
        if (isText(part.type)) {
            // Rows differing only in case need not be neighbours in a case-sensitive order. The
            // opposite mix is accepted, since the run is then merely too wide and matches()
            // narrows it.
            if (k.caseInsensitive && !part.caseInsensitive)
                return false;
            ++textParts;
            // Texts with a common beginning form one run only in the last part searched, and the
            // prefix sorts ahead of them only when ascending; descending, "abc" would come before
            // "ab" and be passed over.
            if (k.partial && (i != n - 1 || part.descending))
                return false;
        }
    }
    return !k.partial || textParts <= 1;
}

// Finds in one dataset's rows.
class Finder {
public:
    Finder(ClientDataSetPrivate& d, KeySearch k) : m_d(d), m_k(std::move(k)) {}

    // Tries the ways from cheapest to dearest; each gives the lowest view position that matches,
    // or -1.
    int find()
    {
        std::vector<int> perm;
        const bool stored = m_k.stored();
        // The view's own order starts with the link parts, so they are skipped here and filled
        // from linkValues by searchRun().
        if (stored && !(m_d.master && m_d.linkEmpty) && orderServes(m_d.order, m_d.linkParts, m_k, perm))
            return findInView(perm);
        if (stored) {
            for (NamedIndex& ix : m_d.store->indexes) {
                if (ix.sorted->valid && orderServes(ix.sorted->spec, 0, m_k, perm))
                    return findInIndex(ix.sorted->rows, ix.sorted->spec, perm);
            }
        }
        // Partial keys cannot use the cache, because its hashes are made of whole values.
        if (stored && !m_k.partial && m_d.rows().size() > SmallView)
            return findCached();
        int at = 0;
        for (RowId row : m_d.rows()) {
            if (matches(row))
                return at;
            ++at;
        }
        return -1;
    }

private:
    // Below this many rows a scan costs less than making the cache.
    static constexpr int SmallView = 64;

    bool matches(RowId row) const
    {
        for (size_t i = 0; i < m_k.fields.size(); ++i) {
            const QVariant v = m_d.valueAt(row, *m_k.fields[i]);
            const QVariant& key = m_k.values[i];
            // A null key matches only null values, in a partial find too, where it does not count
            // as a prefix of everything.
            if (key.isNull()) {
                if (!v.isNull())
                    return false;
            } else if (m_k.partial && isText(m_k.fields[i]->dataType())) {
                if (!FieldValue::startsWith(v, key, m_k.caseInsensitive))
                    return false;
            } else if (FieldValue::compare(v, key, m_k.fields[i]->dataType(), m_k.caseInsensitive) != 0) {
                return false;
            }
        }
        return true;
    }

    // The run of rows of a sorted list that can match, found by binary
    // search; take(position, row) is told of each match and returns true
    // to stop.
    template <typename Take>
    void searchRun(const RowSequence& rows, const OrderSpec& spec, int skip, const std::vector<int>& perm, Take take) const
    {
        const DataStore& store = *m_d.store;
        // The search key follows the order's parts: with one link value 7, key values (x, y) and
        // perm {1, 0}, it becomes {7, y, x}.
        std::vector<QVariant> key(m_d.linkValues.begin(), m_d.linkValues.begin() + skip);
        for (int f : perm)
            key.push_back(m_k.values[size_t(f)]);
        const int count = int(key.size());
        const KeyPart& last = spec.parts[size_t(count - 1)];
        const bool prefix = m_k.partial && isText(last.type);
        // The first row not sorting before the key; for the prefix "ab" that is where the texts
        // beginning with "ab" start.
        int at = rows.partitionPoint([&](RowId r) { return store.compareRowToKey(spec, r, key.data(), count) < 0; });
        for (auto it = rows.at(at); at < rows.size(); ++it, ++at) {
            if (prefix) {
                // The parts before the last must be equal, and only the last may go on beyond the
                // key.
                if (store.compareRowToKey(spec, *it, key.data(), count - 1) != 0
                    || !store.table.startsWith(*it, last.column, key.back(), last.caseInsensitive))
                    break;
            } else if (store.compareRowToKey(spec, *it, key.data(), count) != 0) {
                break;
            }
            // A case-insensitive order puts "ABC" and "abc" in one run, so an exact find must test
            // each row again.
            if (matches(*it) && take(at, *it))
                return;
        }
    }

    int findInView(const std::vector<int>& perm) const
    {
        int found = -1;
        searchRun(m_d.rows(), m_d.order, m_d.linkParts, perm, [&](int at, RowId) {
            found = at;
            return true;
        });
        return found;
    }

    // The match that comes first in the view.
    int findInIndex(const RowSequence& rows, const OrderSpec& spec, const std::vector<int>& perm) const
    {
        int best = -1;
        // The index sorts differently from the view and also holds rows outside it, for which
        // posOf() is negative. The whole run is therefore visited: matches at view positions 9, -1
        // and 4 give 4.
        searchRun(rows, spec, 0, perm, [&](int, RowId row) {
            const int p = m_d.posOf(row);
            if (p >= 0 && (best < 0 || p < best))
                best = p;
            return false;
        });
        return best;
    }

    // Must mix the same columns in the same sequence and with the same case rule as hashOfKey(),
    // or a stored key would not be found. The sequence counts: part hashes 2, 3 give 2000005, but
    // 3, 2 give 3000011.
    size_t hashOfRow(RowId row) const
    {
        size_t h = 0;
        for (size_t i = 0; i < m_k.columns.size(); ++i)
            h = h * 1000003 ^ m_d.store->table.hash(row, m_k.columns[i], m_k.caseInsensitive);
        return h;
    }

    // The counterpart of hashOfRow() for the values searched for, which findPos() has already
    // brought to the fields' types.
    size_t hashOfKey() const
    {
        size_t h = 0;
        for (size_t i = 0; i < m_k.values.size(); ++i)
            h = h * 1000003 ^ ColumnTable::hashOf(m_k.values[i], m_k.fields[i]->dataType(), m_k.caseInsensitive);
        return h;
    }

    // Tells apart rows whose different keys share a hash while the cache is filled.
    bool sameKey(RowId a, RowId b) const
    {
        for (size_t i = 0; i < m_k.columns.size(); ++i) {
            if (m_d.store->table.compare(m_k.columns[i], a, b, m_k.caseInsensitive) != 0)
                return false;
        }
        return true;
    }

    // Makes the cache on the first find and answers later ones from it, whatever their key values,
    // until the key columns, the case rule, the store or the view change.
    int findCached() const
    {
        ClientDataSetPrivate::LookupCache& cache = m_d.lookupCache;
        if (cache.columns != m_k.columns || cache.caseInsensitive != m_k.caseInsensitive
            || cache.version != m_d.store->version || cache.viewVersion != m_d.viewVersion) {
            cache.firstRows.clear();
            cache.firstRows.reserve(size_t(m_d.rows().size()));
            // Rows come in view order and a key already present is not added again, so the entry
            // kept for a key is its first row in the view.
            for (RowId row : m_d.rows()) {
                const size_t h = hashOfRow(row);
                const auto [from, to] = cache.firstRows.equal_range(h);
                if (std::none_of(from, to, [&](const auto& entry) { return sameKey(entry.second, row); }))
                    cache.firstRows.emplace(h, row);
            }
            cache.columns = m_k.columns;
            cache.caseInsensitive = m_k.caseInsensitive;
            cache.version = m_d.store->version;
            cache.viewVersion = m_d.viewVersion;
        }
        const auto [from, to] = cache.firstRows.equal_range(hashOfKey());
        // An equal hash does not prove an equal key, so each candidate is compared by value.
        for (auto it = from; it != to; ++it) {
            if (matches(it->second))
                return m_d.posOf(it->second);
        }
        return -1;
    }

    ClientDataSetPrivate& m_d;
    KeySearch m_k;
};

} // namespace

int ClientDataSetPrivate::findPos(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    checkActive();
    // The view must be up to date before Finder reads its rows, order and version.
    ensureView();
    if (keyFields != keyCacheNames || keyCache.empty()) {
        // Resolved into a local list first, so that a failure leaves keyCache and keyCacheNames
        // still belonging together.
        std::vector<Field*> resolved;
        for (const QString& name : splitFieldNames(keyFields))
            resolved.push_back(&q->fieldByName(name));
        if (resolved.empty())
            fail(QStringLiteral("No key fields given"));
        keyCache = std::move(resolved);
        keyCacheNames = keyFields;
    }
    const int n = int(keyCache.size());
    // A single key field takes a bare value or a list of one; with two fields, a bare 5 becomes an
    // empty list and fails the count below.
    const bool oneValue = n == 1 && keyValues.metaType().id() != QMetaType::QVariantList;
    const QVariantList list = oneValue ? QVariantList() : keyValues.toList();
    if (!oneValue && list.size() != n)
        fail(QStringLiteral("%1 key values given for the key fields '%2'").arg(list.size()).arg(keyFields));

    KeySearch k;
    k.caseInsensitive = options & LocateOption::CaseInsensitive;
    k.partial = options & LocateOption::PartialKey;
    for (int i = 0; i < n; ++i) {
        Field& f = *keyCache[size_t(i)];
        k.fields.push_back(&f);
        k.columns.push_back(f.m_slot);
        const QVariant& v = oneValue ? keyValues : list[i];
        // Nulls skip conversion and stay null, which matches() relies on.
        if (v.isNull())
            k.values.emplace_back();
        else if (isText(f.m_type))
            k.values.emplace_back(FieldValue::toText(v));
        else
            k.values.push_back(FieldValue::convert(v, f.m_type, 0, f.m_scale, f.m_name));
    }
    return Finder(*this, std::move(k)).find();
}

bool ClientDataSet::locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    d->checkActive();
    checkBrowseMode();
    // A match may lie in rows not fetched yet, so all of them are asked for before searching.
    d->fetchUntil(std::numeric_limits<int>::max());
    const int at = d->findPos(keyFields, keyValues, options);
    // Without a match the cursor stays where it was.
    if (at < 0)
        return false;
    d->scrollTo(at);
    // Neither flag is set after a find, even when the match is the first or last row.
    d->bof = d->eof = false;
    return true;
}

// Reads the found row by its id, without moving the cursor as locate() does. Keys are compared
// whole and case-sensitively.
QVariant ClientDataSet::lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    d->checkActive();
    d->ensureView();
    d->fetchUntil(std::numeric_limits<int>::max());
    const int at = d->findPos(keyFields, keyValues, {});
    if (at < 0)
        return {};
    const RowId row = d->rows()[at];
    const QStringList names = splitFieldNames(resultFields);
    // One result field gives its bare value; several give a list in the sequence of the names.
    if (names.size() == 1)
        return d->valueAt(row, fieldByName(names.first()));
    QVariantList result;
    for (const QString& name : names)
        result.append(d->valueAt(row, fieldByName(name)));
    return result;
}

