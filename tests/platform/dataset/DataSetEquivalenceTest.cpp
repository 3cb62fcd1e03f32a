// Randomised equivalence: a detail dataset and a clone of it, driven with a
// fixed seed through appends, inserts, edits, deletes, undos, save points,
// reverts, filters, orders, ranges and master moves, checked after every
// step against a plain model of the rows and their change log; and the
// aggregates at every grouping level against a recomputation over the model.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/Money.h"
#include "platform/dataset/FieldValue.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <gtest/gtest.h>

namespace {

constexpr int Groups = 4;

struct Row {
    int id = 0;
    int grp = 0;
    std::optional<QString> name;
    std::optional<qint64> amount; // ten-thousandths
    std::optional<int> qty;
    bool alive = true;
};

// Three-way comparisons as the dataset orders values: null first, text by
// character code (or without letter case).
template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    if (!a || !b)
        return a.has_value() - b.has_value();
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int compareText(const std::optional<QString>& a, const std::optional<QString>& b, bool caseless)
{
    if (!a || !b)
        return a.has_value() - b.has_value();
    const int c = a->compare(*b, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return (c > 0) - (c < 0);
}

// One key part of an order in the model.
struct Part {
    enum Column { Id, Grp, Name, Amount, Qty } column;
    bool descending = false;
    bool caseless = false;
};

int comparePart(const Part& p, const Row& a, const Row& b)
{
    int c = 0;
    switch (p.column) {
    case Part::Id: c = compareOptional(std::optional<int>(a.id), std::optional<int>(b.id)); break;
    case Part::Grp: c = compareOptional(std::optional<int>(a.grp), std::optional<int>(b.grp)); break;
    case Part::Name: c = compareText(a.name, b.name, p.caseless); break;
    case Part::Amount: c = compareOptional(a.amount, b.amount); break;
    case Part::Qty: c = compareOptional(a.qty, b.qty); break;
    }
    return p.descending ? -c : c;
}

// The orders a cursor switches between: field names, or an index name.
struct OrderChoice {
    const char* fields;
    const char* index;
    std::vector<Part> parts;
};

const std::vector<OrderChoice>& orders()
{
    static const std::vector<OrderChoice> list = {
        {"", nullptr, {}},
        {"QTY", nullptr, {{Part::Qty}}},
        {"NAME;ID", nullptr, {{Part::Name}, {Part::Id}}},
        {"AMOUNT;QTY", nullptr, {{Part::Amount}, {Part::Qty}}},
        {nullptr, "ixGrp", {{Part::Grp}, {Part::Qty}, {Part::Name}}},
        {nullptr, "ixDesc", {{Part::Amount, true}}},
        {nullptr, "ixName", {{Part::Name, false, true}}},
    };
    return list;
}

struct FilterChoice {
    const char* text;
    std::function<bool(const Row&)> accepts;
};

const std::vector<FilterChoice>& filters()
{
    static const std::vector<FilterChoice> list = {
        {"QTY > 5", [](const Row& r) { return r.qty && *r.qty > 5; }},
        {"AMOUNT >= 10 OR QTY IS NULL", [](const Row& r) { return (r.amount && *r.amount >= 100000) || !r.qty; }},
        {"NAME = 'b*'", [](const Row& r) { return r.name && r.name->startsWith(u'b'); }},
        {"GRP IN (1, 3)", [](const Row& r) { return r.grp == 1 || r.grp == 3; }},
        {"NAME LIKE 'a%'", [](const Row& r) { return r.name && r.name->startsWith(u'a', Qt::CaseInsensitive); }},
    };
    return list;
}

// What one cursor shows, as the model sees it.
struct ViewSpec {
    int order = 0;
    int filter = -1;  // -1: none
    bool range = false;
    std::optional<int> rangeLow, rangeHigh; // on QTY, the order's only field
    bool linked = false;
};

// The rows and the change log as plain data, changed as the dataset is.
class Model {
public:
    enum class Kind { Insert, Modify, Delete };
    struct Entry {
        int seq;
        int id;
        Kind kind;
        Row before;
    };

    std::vector<Row> rows; // natural order, deleted rows kept in place
    std::vector<Entry> log;
    int nextSeq = 1;
    int nextId = 1;

    Row* find(int id)
    {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; });
        return it == rows.end() ? nullptr : &*it;
    }

    void insert(const Row& row, std::optional<int> beforeId)
    {
        auto at = rows.end();
        if (beforeId)
            at = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == *beforeId; });
        rows.insert(at, row);
        log.push_back({nextSeq++, row.id, Kind::Insert, row});
    }

    void modify(const Row& row)
    {
        Row& r = *find(row.id);
        log.push_back({nextSeq++, row.id, Kind::Modify, r});
        r = row;
    }

    void remove(int id)
    {
        Row& r = *find(id);
        log.push_back({nextSeq++, id, Kind::Delete, r});
        r.alive = false;
    }

    void undo(const Entry& e)
    {
        Row& r = *find(e.id);
        if (e.kind == Kind::Insert)
            r.alive = false;
        else
            r = e.before;
    }

    void undoFrom(int seq)
    {
        while (!log.empty() && log.back().seq >= seq) {
            undo(log.back());
            log.pop_back();
        }
    }

    void revert(int id)
    {
        for (auto i = log.size(); i-- > 0;) {
            if (log[i].id == id) {
                undo(log[i]);
                log.erase(log.begin() + qsizetype(i));
            }
        }
    }

    UpdateStatus status(int id) const
    {
        const auto first = std::find_if(log.begin(), log.end(), [&](const Entry& e) { return e.id == id; });
        if (first == log.end())
            return UpdateStatus::Unmodified;
        const bool alive = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; })->alive;
        if (first->kind == Kind::Insert)
            return alive ? UpdateStatus::Inserted : UpdateStatus::Unmodified;
        return alive ? UpdateStatus::Modified : UpdateStatus::Deleted;
    }

    int changeCount() const
    {
        int count = 0;
        for (const Row& r : rows)
            count += status(r.id) != UpdateStatus::Unmodified;
        return count;
    }

    // The rows a cursor shows, in its order.
    std::vector<const Row*> view(const ViewSpec& spec, std::optional<int> masterGrp) const
    {
        std::vector<const Row*> out;
        if (spec.linked && !masterGrp)
            return out;
        for (const Row& r : rows) {
            if (!r.alive || (spec.linked && r.grp != *masterGrp))
                continue;
            if (spec.range && (compareOptional(r.qty, spec.rangeLow) < 0 || compareOptional(r.qty, spec.rangeHigh) > 0))
                continue;
            if (spec.filter >= 0 && !filters()[size_t(spec.filter)].accepts(r))
                continue;
            out.push_back(&r);
        }
        const std::vector<Part>& parts = orders()[size_t(spec.order)].parts;
        std::stable_sort(out.begin(), out.end(), [&](const Row* a, const Row* b) {
            for (const Part& p : parts) {
                if (const int c = comparePart(p, *a, *b))
                    return c < 0;
            }
            return false;
        });
        return out;
    }
};

QVariant cell(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant cell(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant moneyCell(const std::optional<qint64>& v) { return v ? QVariant::fromValue(Money::fromRaw(*v)) : QVariant(); }

// The aggregates over a list of rows, as the dataset defines them.
struct Totals {
    QVariant sum, minQty, maxName, avg, spread;
    qint64 rows = 0, qtys = 0;
};

Totals totalsOf(const std::vector<const Row*>& rows)
{
    Totals t;
    std::optional<qint64> sum, low, high;
    qint64 amounts = 0;
    std::optional<int> minQty;
    std::optional<QString> maxName;
    for (const Row* r : rows) {
        ++t.rows;
        if (r->qty) {
            ++t.qtys;
            minQty = minQty ? std::min(*minQty, *r->qty) : *r->qty;
        }
        if (r->name && (!maxName || r->name->compare(*maxName) > 0))
            maxName = r->name;
        if (r->amount) {
            ++amounts;
            sum = sum.value_or(0) + *r->amount;
            low = low ? std::min(*low, *r->amount) : *r->amount;
            high = high ? std::max(*high, *r->amount) : *r->amount;
        }
    }
    t.sum = moneyCell(sum);
    t.minQty = minQty ? QVariant(qint64(*minQty)) : QVariant();
    t.maxName = cell(maxName);
    if (sum)
        t.avg = QVariant::fromValue(Money::fromRaw(*sum).dividedBy(Money::fromInt(amounts)));
    if (sum)
        t.spread = QVariant::fromValue(Money::fromRaw(*high - *low));
    return t;
}

void twice(ClientDataSet& ds)
{
    const Field& qty = ds.fieldByName(QStringLiteral("QTY"));
    if (!qty.isNull())
        ds.fieldByName(QStringLiteral("Twice")).setAsInteger(qty.asInteger() * 2);
}

bool same(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && (a.isNull() || FieldValue::compare(a, b, FieldType::Unknown) == 0);
}

// The detail dataset (linked to a master of groups), its clone, and the
// model they are checked against.
class Harness {
public:
    explicit Harness(unsigned seed) : random(seed)
    {
        master.addField(QStringLiteral("GRP"), FieldType::Integer);
        master.addField(QStringLiteral("TITLE"), FieldType::String, 20);
        master.createDataSet();
        for (int g = 1; g <= Groups + 1; ++g) // the last group never has rows
            master.appendRecord({g, QStringLiteral("Group %1").arg(g)});
        master.first();

        a.addField(QStringLiteral("ID"), FieldType::Integer);
        a.addField(QStringLiteral("GRP"), FieldType::Integer);
        a.addField(QStringLiteral("NAME"), FieldType::String, 20);
        a.addField(QStringLiteral("AMOUNT"), FieldType::Money);
        a.addField(QStringLiteral("QTY"), FieldType::Integer);
        a.addField(QStringLiteral("Twice"), FieldType::Integer, 0, FieldKind::Calculated);
        a.addField(QStringLiteral("Title"), FieldType::String, 20, FieldKind::Lookup)
            .setLookup(QStringLiteral("GRP"), &master, QStringLiteral("GRP"), QStringLiteral("TITLE"));
        a.onCalcFields = twice;
        a.addIndex(QStringLiteral("ixGrp"), QStringLiteral("GRP;QTY;NAME"));
        a.addIndex(QStringLiteral("ixDesc"), QStringLiteral("AMOUNT"), IndexOption::Descending);
        a.addIndex(QStringLiteral("ixName"), QStringLiteral("NAME"), IndexOption::CaseInsensitive);
        a.addAggregate(QStringLiteral("Total"), QStringLiteral("Sum(AMOUNT)"));
        a.addAggregate(QStringLiteral("Rows"), QStringLiteral("Count(*)"));
        a.addAggregate(QStringLiteral("Qtys"), QStringLiteral("Count(QTY)"));
        a.addAggregate(QStringLiteral("Low"), QStringLiteral("Min(QTY)"));
        a.addAggregate(QStringLiteral("High"), QStringLiteral("Max(NAME)"));
        a.addAggregate(QStringLiteral("Mean"), QStringLiteral("Avg(AMOUNT)"));
        a.addAggregate(QStringLiteral("Spread"), QStringLiteral("Max(AMOUNT) - Min(AMOUNT)"));
        a.addAggregate(QStringLiteral("G1"), QStringLiteral("Sum(AMOUNT)"), 1, QStringLiteral("ixGrp"));
        a.addAggregate(QStringLiteral("G2"), QStringLiteral("Max(AMOUNT) - Min(AMOUNT)"), 2, QStringLiteral("ixGrp"));
        a.addAggregate(QStringLiteral("G3"), QStringLiteral("Count(*)"), 3, QStringLiteral("ixGrp"));
        a.createDataSet();
        for (int i = 0; i < 40; ++i)
            append(a, specA);
        a.mergeChangeLog();
        model.log.clear();
        model.nextSeq = a.savePoint();
        b.cloneCursor(a, true);
        b.onCalcFields = twice;
        a.setMasterSource(&master);
        a.setMasterFields(QStringLiteral("GRP"));
        a.setDetailFields(QStringLiteral("GRP"));
        specA.linked = true;
    }

    void step()
    {
        const bool onA = pick(2) == 0;
        ClientDataSet& ds = onA ? a : b;
        ViewSpec& spec = onA ? specA : specB;
        const int op = pick(100);
        if (op < 14)
            append(ds, spec);
        else if (op < 22)
            insert(ds, spec);
        else if (op < 42)
            edit(ds, spec);
        else if (op < 50)
            remove(ds);
        else if (op < 62)
            move(ds);
        else if (op < 68)
            undoLast(ds);
        else if (op < 74)
            savePoints(ds);
        else if (op < 77)
            revert(ds);
        else if (op < 83)
            changeOrder(ds, spec);
        else if (op < 89)
            changeFilter(ds, spec);
        else if (op < 92 && !onA)
            changeRange(ds, spec);
        else if (op < 98)
            moveMaster();
        else if (op == 98)
            merge(ds);
        else if (pick(2) == 0)
            cancelAll(ds);
        else
            burst();
    }

    void check(int stepNo)
    {
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(stepNo).arg(lastOp).toStdString());
        checkView(a, specA);
        checkView(b, specB);
        ASSERT_EQ(a.changeCount(), model.changeCount());
    }

    ClientDataSet master, a, b;
    Model model;
    ViewSpec specA, specB;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::optional<int> masterGrp()
    {
        if (master.isEmpty())
            return std::nullopt;
        return master.fieldByName(QStringLiteral("GRP")).asInteger();
    }

    std::optional<int> currentId(ClientDataSet& ds)
    {
        if (ds.isEmpty())
            return std::nullopt;
        return ds.fieldByName(QStringLiteral("ID")).asInteger();
    }

    static const std::vector<std::optional<QString>>& nameChoices()
    {
        static const std::vector<std::optional<QString>> names = {
            std::nullopt, QString(), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b"),
            QStringLiteral("ab"), QStringLiteral("Ab"), QStringLiteral("bA"), QStringLiteral("قيد"),
            QStringLiteral("قيد ب")};
        return names;
    }

    void randomValues(Row& row, bool all)
    {
        const std::vector<std::optional<QString>>& names = nameChoices();
        static const std::vector<std::optional<qint64>> amounts = {std::nullopt, 0, 50000, 100000, 105000, -30000,
                                                                    1000001, 99999};
        if (all || pick(2))
            row.name = names[size_t(pick(int(names.size())))];
        if (all || pick(2))
            row.amount = amounts[size_t(pick(int(amounts.size())))];
        if (all || pick(2))
            row.qty = pick(12) == 0 ? std::nullopt : std::optional<int>(pick(10));
    }

    void setFields(ClientDataSet& ds, const Row& row, bool setGroup)
    {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(row.id);
        if (setGroup)
            ds.fieldByName(QStringLiteral("GRP")).setAsInteger(row.grp);
        ds.fieldByName(QStringLiteral("NAME")).setValue(cell(row.name));
        ds.fieldByName(QStringLiteral("AMOUNT")).setValue(moneyCell(row.amount));
        ds.fieldByName(QStringLiteral("QTY")).setValue(cell(row.qty));
    }

    // A new row: in a linked dataset it takes the master's group.
    Row newRow(const ViewSpec& spec)
    {
        Row row;
        row.id = model.nextId++;
        row.grp = 1 + pick(Groups);
        if (spec.linked && masterGrp())
            row.grp = *masterGrp();
        randomValues(row, true);
        return row;
    }

    void append(ClientDataSet& ds, const ViewSpec& spec)
    {
        lastOp = QStringLiteral("append");
        const Row row = newRow(spec);
        ds.append();
        setFields(ds, row, !spec.linked || !masterGrp());
        ds.post();
        model.insert(row, std::nullopt);
    }

    void insert(ClientDataSet& ds, const ViewSpec& spec)
    {
        lastOp = QStringLiteral("insert");
        const std::optional<int> before = currentId(ds);
        const Row row = newRow(spec);
        ds.insert();
        setFields(ds, row, !spec.linked || !masterGrp());
        ds.post();
        model.insert(row, before);
    }

    void edit(ClientDataSet& ds, const ViewSpec& spec)
    {
        lastOp = QStringLiteral("edit");
        const std::optional<int> id = currentId(ds);
        if (!id)
            return;
        Row row = *model.find(*id);
        randomValues(row, false);
        if (!spec.linked && pick(4) == 0)
            row.grp = 1 + pick(Groups);
        ds.edit();
        setFields(ds, row, !spec.linked);
        if (pick(8) == 0) {
            lastOp = QStringLiteral("edit cancelled");
            ds.cancel();
            return;
        }
        ds.post();
        model.modify(row);
    }

    void remove(ClientDataSet& ds)
    {
        lastOp = QStringLiteral("delete");
        const std::optional<int> id = currentId(ds);
        if (!id)
            return;
        ds.deleteRecord();
        model.remove(*id);
    }

    void move(ClientDataSet& ds)
    {
        lastOp = QStringLiteral("move");
        switch (pick(6)) {
        case 0: ds.first(); break;
        case 1: ds.last(); break;
        case 2: ds.next(); break;
        case 3: ds.prior(); break;
        case 4: ds.setRecNo(1 + pick(std::max(1, ds.recordCount()))); break;
        default: ds.locate(QStringLiteral("ID"), 1 + pick(model.nextId)); break;
        }
    }

    void undoLast(ClientDataSet& ds)
    {
        lastOp = QStringLiteral("undo");
        const bool undone = ds.undoLastChange(pick(2) == 0);
        ASSERT_EQ(undone, !model.log.empty());
        if (undone) {
            model.undo(model.log.back());
            model.log.pop_back();
        }
    }

    void savePoints(ClientDataSet& ds)
    {
        if (savePoints_.empty() || pick(2) == 0) {
            lastOp = QStringLiteral("take a save point");
            ASSERT_EQ(ds.savePoint(), model.nextSeq);
            savePoints_.push_back(ds.savePoint());
            return;
        }
        lastOp = QStringLiteral("go back to a save point");
        const int point = savePoints_[size_t(pick(int(savePoints_.size())))];
        ds.setSavePoint(point);
        model.undoFrom(point);
    }

    void revert(ClientDataSet& ds)
    {
        lastOp = QStringLiteral("revert record");
        const std::optional<int> id = currentId(ds);
        const bool logged = id && std::any_of(model.log.begin(), model.log.end(), [&](const Model::Entry& e) { return e.id == *id; });
        ASSERT_EQ(ds.revertRecord(), logged);
        if (logged)
            model.revert(*id);
    }

    void changeOrder(ClientDataSet& ds, ViewSpec& spec)
    {
        lastOp = QStringLiteral("order");
        spec.order = pick(int(orders().size()));
        const OrderChoice& o = orders()[size_t(spec.order)];
        if (o.index)
            ds.setIndexName(QString::fromLatin1(o.index));
        else
            ds.setIndexFieldNames(QString::fromLatin1(o.fields));
        spec.range = false;
    }

    void changeFilter(ClientDataSet& ds, ViewSpec& spec)
    {
        lastOp = QStringLiteral("filter");
        spec.filter = pick(int(filters().size()) + 1) - 1;
        if (spec.filter < 0) {
            ds.setFiltered(false);
            return;
        }
        ds.setFilter(QString::fromLatin1(filters()[size_t(spec.filter)].text));
        ds.setFiltered(true);
    }

    void changeRange(ClientDataSet& ds, ViewSpec& spec)
    {
        lastOp = QStringLiteral("range");
        if (spec.order != 1 || spec.range) {
            ds.cancelRange();
            spec.range = false;
            return;
        }
        spec.rangeLow = pick(5);
        spec.rangeHigh = *spec.rangeLow + pick(5);
        ds.setRange({*spec.rangeLow}, {*spec.rangeHigh});
        spec.range = true;
    }

    void moveMaster()
    {
        lastOp = QStringLiteral("master moves");
        switch (pick(4)) {
        case 0: master.next(); break;
        case 1: master.prior(); break;
        case 2: master.last(); break;
        default: master.locate(QStringLiteral("GRP"), 1 + pick(Groups)); break;
        }
    }

    // Many changes through one cursor while the other's controls are
    // disabled: nobody reads the other's view in between.
    void burst()
    {
        b.disableControls();
        for (int i = 0; i < 300; ++i) {
            if (a.recordCount() > 0)
                a.setRecNo(1 + pick(a.recordCount()));
            const int op = pick(3);
            if (op == 0)
                append(a, specA);
            else if (op == 1)
                edit(a, specA);
            else
                remove(a);
        }
        b.enableControls();
        lastOp = QStringLiteral("burst");
    }

    void merge(ClientDataSet& ds)
    {
        lastOp = QStringLiteral("merge");
        ds.mergeChangeLog();
        model.log.clear();
        savePoints_.clear();
    }

    void cancelAll(ClientDataSet& ds)
    {
        lastOp = QStringLiteral("cancel updates");
        ds.cancelUpdates();
        model.undoFrom(0);
    }

    void checkView(ClientDataSet& ds, const ViewSpec& spec)
    {
        const std::vector<const Row*> rows = model.view(spec, masterGrp());
        ASSERT_EQ(ds.recordCount(), int(rows.size()));
        Field& id = ds.fieldByName(QStringLiteral("ID"));
        for (int i = 0; i < int(rows.size()); ++i) {
            const Row& r = *rows[size_t(i)];
            ASSERT_EQ(ds.valueAt(i + 1, id).toInt(), r.id) << "record " << i + 1;
            ASSERT_TRUE(same(ds.valueAt(i + 1, ds.fieldByName(QStringLiteral("NAME"))), cell(r.name)));
            ASSERT_TRUE(same(ds.valueAt(i + 1, ds.fieldByName(QStringLiteral("AMOUNT"))), moneyCell(r.amount)));
            ASSERT_TRUE(same(ds.valueAt(i + 1, ds.fieldByName(QStringLiteral("Twice"))),
                             r.qty ? QVariant(*r.qty * 2) : QVariant()));
            ASSERT_EQ(ds.valueAt(i + 1, ds.fieldByName(QStringLiteral("Title"))).toString(),
                      QStringLiteral("Group %1").arg(r.grp));
        }
        checkFinds(ds, rows);
        if (!rows.empty()) {
            ASSERT_GE(ds.recNo(), 1);
            ASSERT_EQ(ds.bookmarkAt(ds.recNo()), ds.bookmark());
            ASSERT_EQ(ds.updateStatus(), model.status(id.asInteger()));
        }
        checkAggregates(ds, spec, rows);
    }

    // Lookups and locates find the first row of the view with the key.
    void checkFinds(ClientDataSet& ds, const std::vector<const Row*>& rows)
    {
        const std::vector<std::optional<QString>>& names = nameChoices();
        const std::optional<QString>& name = names[size_t(pick(int(names.size())))];
        const auto first = [&](bool caseless) {
            const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row* r) { return compareText(r->name, name, caseless) == 0; });
            return it == rows.end() ? QVariant() : QVariant((*it)->id);
        };
        ASSERT_TRUE(same(ds.lookup(QStringLiteral("NAME"), cell(name), QStringLiteral("ID")), first(false)));
        const Bookmark here = ds.bookmark();
        const bool found = ds.locate(QStringLiteral("NAME"), cell(name), LocateOption::CaseInsensitive);
        ASSERT_EQ(found, !first(true).isNull());
        if (found) {
            ASSERT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), first(true).toInt());
        }
        if (here.isValid())
            ds.gotoBookmark(here);
        const int id = 1 + pick(model.nextId);
        const auto byId = std::find_if(rows.begin(), rows.end(), [&](const Row* r) { return r->id == id; });
        ASSERT_TRUE(same(ds.lookup(QStringLiteral("ID"), id, QStringLiteral("QTY")), byId == rows.end() ? QVariant() : cell((*byId)->qty)));
    }

    void checkAggregates(ClientDataSet& ds, const ViewSpec& spec, const std::vector<const Row*>& rows)
    {
        const Totals all = totalsOf(rows);
        const auto value = [&](const char* name) { return ds.fieldByName(QString::fromLatin1(name)).value(); };
        ASSERT_TRUE(same(value("Total"), all.sum));
        ASSERT_EQ(value("Rows").toLongLong(), all.rows);
        ASSERT_EQ(value("Qtys").toLongLong(), all.qtys);
        ASSERT_TRUE(same(value("Low"), all.minQty));
        ASSERT_TRUE(same(value("High"), all.maxName));
        ASSERT_TRUE(same(value("Mean"), all.avg));
        ASSERT_TRUE(same(value("Spread"), all.spread));
        const bool grouped = orders()[size_t(spec.order)].index && QLatin1String(orders()[size_t(spec.order)].index) == QLatin1String("ixGrp");
        if (!grouped || rows.empty()) {
            ASSERT_TRUE(value("G1").isNull());
            return;
        }
        // Every row's groups, read as a grid reads them, at every level.
        const std::vector<Part>& parts = orders()[size_t(spec.order)].parts;
        for (int i = 0; i < int(rows.size()); ++i) {
            for (int level = 1; level <= 3; ++level) {
                std::vector<const Row*> group;
                for (const Row* r : rows) {
                    bool inGroup = true;
                    for (int p = 0; p < level && inGroup; ++p)
                        inGroup = comparePart(parts[size_t(p)], *r, *rows[size_t(i)]) == 0;
                    if (inGroup)
                        group.push_back(r);
                }
                const Totals t = totalsOf(group);
                const QVariant got = ds.valueAt(i + 1, ds.fieldByName(QStringLiteral("G%1").arg(level)));
                const QVariant want = level == 1 ? t.sum : level == 2 ? t.spread : QVariant(t.rows);
                ASSERT_TRUE(same(got, want)) << "record " << i + 1 << " level " << level << ": "
                                             << FieldValue::toText(got).toStdString() << " for "
                                             << FieldValue::toText(want).toStdString();
            }
        }
        // The current record's group state at every level.
        const int at = ds.recNo() - 1;
        for (int level = 0; level <= 3; ++level) {
            const auto sameGroup = [&](int other) {
                for (int p = 0; p < level; ++p) {
                    if (comparePart(parts[size_t(p)], *rows[size_t(other)], *rows[size_t(at)]) != 0)
                        return false;
                }
                return true;
            };
            GroupPositions want;
            if (at == 0 || !sameGroup(at - 1))
                want |= GroupPosition::First;
            if (at == int(rows.size()) - 1 || !sameGroup(at + 1))
                want |= GroupPosition::Last;
            ASSERT_EQ(ds.groupState(level), want ? want : GroupPositions(GroupPosition::Middle)) << "level " << level;
        }
    }

    std::mt19937 random;
    std::vector<int> savePoints_;
    QString lastOp;
};

} // namespace

TEST(DataSetEquivalence, TwoCursorsAgreeWithAPlainModelStepByStep)
{
    Harness h(20240611);
    h.check(0);
    for (int step = 1; step <= 3000 && !testing::Test::HasFatalFailure(); ++step) {
        h.step();
        if (testing::Test::HasFatalFailure())
            break;
        h.check(step);
    }
}
