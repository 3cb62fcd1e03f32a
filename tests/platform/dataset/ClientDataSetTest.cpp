#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/ScopedHandler.h"
#include "tests/platform/dataset/DataSetTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <variant>

namespace {

const std::vector<ItemRow> threeItems = {
    {1, "Bolt", "1.5", "2024-01-31", 10},
    {2, "Nut", "0.25", "2024-02-29", 20},
    {3, "Washer", "0.1", nullptr, -1},
};

QString name(ClientDataSet& ds)
{
    return ds.fieldByName(QStringLiteral("NAME")).asString();
}

// Hands out rows as a provider does after running its query.
class PacketProvider : public DataProvider {
public:
    DataPacket packet;
    int fetches = 0;
    DataPacket fetch(ClientDataSet&) override
    {
        ++fetches;
        return packet;
    }
    int applyUpdates(ClientDataSet&, int) override { return 0; }
};

} // namespace

TEST(ClientDataSet, CursorMovesAndInsertsInNaturalOrder)
{
    auto ds = makeItems(threeItems);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->moveBy(2), 2);
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_FALSE(ds->eof()); // Eof only after trying to pass the last row
    ds->next();
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->moveBy(-5), -2);
    EXPECT_TRUE(ds->bof());
    ds->setRecNo(2);
    ds->insert(); // before the current row
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(9);
    ds->post();
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 9, 2, 3}));
    EXPECT_EQ(ds->recNo(), 2);
    ds->last();
    ds->deleteRecord(); // the last row: the cursor falls back and Eof is set
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_TRUE(ds->eof());
    ds->first();
    ds->deleteRecord(); // the cursor moves on to the next row
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInteger(), 9);
    EXPECT_EQ(ids(*ds), (std::vector<int>{9, 2}));
}

TEST(ClientDataSet, RowsAppendedToLoadedRowsComeAfterThem)
{
    ClientDataSet ds;
    ds.setData(makeItems(threeItems)->data());
    ds.appendRecord({4, QStringLiteral("Pin")});
    ds.setRecNo(2);
    ds.insertRecord({5, QStringLiteral("Nail")}); // before the second row
    EXPECT_EQ(ids(ds), (std::vector<int>{1, 5, 2, 3, 4}));
}

TEST(ClientDataSet, DeltaOfAModifiedRowIsOriginalThenChangedFields)
{
    auto ds = makeItems(threeItems);
    ds->locate(QStringLiteral("ID"), 2);
    ds->edit();
    ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Hex nut"));
    ds->fieldByName(QStringLiteral("AMOUNT")).clear(); // a change to null
    ds->post();
    ds->edit(); // a second change of the same row stays one pair
    ds->fieldByName(QStringLiteral("QTY")).setAsInteger(21);
    ds->post();
    ds->append();
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(4);
    ds->post();
    ds->append(); // inserted then deleted: no trace in the delta
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(5);
    ds->post();
    ds->deleteRecord();
    ds->locate(QStringLiteral("ID"), 1);
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 3);

    ClientDataSet delta;
    delta.setData(ds->delta());
    struct Expected {
        UpdateStatus status;
        int id;
        const char* name; // null: null
        bool nameChanged;
        bool amountChanged;
        bool qtyChanged;
    };
    const Expected expected[] = {
        {UpdateStatus::Unmodified, 2, "Nut", true, true, true},
        {UpdateStatus::Modified, -1, "Hex nut", true, true, true},
        {UpdateStatus::Inserted, 4, nullptr, false, false, false},
        {UpdateStatus::Deleted, 1, "Bolt", false, false, false},
    };
    ASSERT_EQ(delta.recordCount(), 4);
    delta.first();
    for (const Expected& e : expected) {
        SCOPED_TRACE(delta.recNo());
        EXPECT_EQ(delta.updateStatus(), e.status);
        Field& id = delta.fieldByName(QStringLiteral("ID"));
        Field& nm = delta.fieldByName(QStringLiteral("NAME"));
        Field& amount = delta.fieldByName(QStringLiteral("AMOUNT"));
        Field& qty = delta.fieldByName(QStringLiteral("QTY"));
        if (e.id < 0) {
            EXPECT_TRUE(id.isNull()); // unchanged fields of the changed row are null
        } else {
            EXPECT_EQ(id.asInteger(), e.id);
        }
        EXPECT_EQ(nm.value().isNull(), e.name == nullptr);
        if (e.name) {
            EXPECT_EQ(nm.asString(), QString::fromUtf8(e.name));
        }
        EXPECT_EQ(nm.changed(), e.nameChanged);
        EXPECT_EQ(amount.changed(), e.amountChanged);
        EXPECT_EQ(qty.changed(), e.qtyChanged);
        EXPECT_FALSE(id.changed() && e.status != UpdateStatus::Inserted);
        delta.next();
    }
    // Old and new values of the modified pair, read on its changed row.
    delta.setRecNo(2);
    EXPECT_EQ(delta.fieldByName(QStringLiteral("NAME")).oldValue().toString(), QStringLiteral("Nut"));
    EXPECT_EQ(delta.fieldByName(QStringLiteral("NAME")).newValue().toString(), QStringLiteral("Hex nut"));
    EXPECT_EQ(delta.fieldByName(QStringLiteral("AMOUNT")).oldValue().value<Money>(), money("0.25"));
    EXPECT_TRUE(delta.fieldByName(QStringLiteral("AMOUNT")).newValue().isNull());
    EXPECT_EQ(delta.fieldByName(QStringLiteral("ID")).oldValue().toInt(), 2);
}

TEST(ClientDataSet, ChangeLogOffWritesBaseData)
{
    auto ds = makeItems(threeItems);
    ds->setLogChanges(false);
    ds->edit();
    ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Big bolt"));
    ds->post();
    ds->append();
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(4);
    ds->post();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    ds->setLogChanges(true);
    ds->cancelUpdates();
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 3, 4}));
    ds->first();
    EXPECT_EQ(name(*ds), QStringLiteral("Big bolt"));
}

TEST(ClientDataSet, RevertCancelSavePointAndMerge)
{
    auto ds = makeItems(threeItems);
    auto change = [&](int id, const char* newName) {
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), id));
        ds->edit();
        ds->fieldByName(QStringLiteral("NAME")).setAsString(QString::fromLatin1(newName));
        ds->post();
    };
    auto nameOf = [&](int id) { return ds->lookup(QStringLiteral("ID"), id, QStringLiteral("NAME")).toString(); };

    change(1, "A");
    const int savePoint = ds->savePoint();
    change(2, "B");
    ds->append();
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(7);
    ds->post();
    ds->locate(QStringLiteral("ID"), 3);
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 4);

    ds->setSavePoint(savePoint); // undoes what came after the save point only
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(nameOf(1), QStringLiteral("A"));
    EXPECT_EQ(nameOf(2), QStringLiteral("Nut"));
    EXPECT_EQ(ds->changeCount(), 1);

    change(2, "B");
    ds->locate(QStringLiteral("ID"), 1);
    EXPECT_TRUE(ds->revertRecord());
    EXPECT_EQ(name(*ds), QStringLiteral("Bolt"));
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_FALSE(ds->revertRecord()); // nothing left to revert
    EXPECT_EQ(ds->changeCount(), 1);

    ds->mergeChangeLog();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_TRUE(ds->delta().rows.empty());
    ds->cancelUpdates(); // nothing to cancel after a merge
    EXPECT_EQ(nameOf(2), QStringLiteral("B"));

    ds->deleteRecord();
    ds->cancelUpdates(); // a deleted row comes back
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 3}));
}

// The refusal of an empty required field speaks the interface language:
// its sentence from the messages, the field's label from the captions.
TEST(ClientDataSet, AnEmptyRequiredFieldIsNamedInTheInterfaceLanguage)
{
    auto ds = makeItems(threeItems);
    ds->fieldByName(QStringLiteral("ID")).setDisplayLabel(QStringLiteral("Customer Id"));
    setUiTextTranslator([](const QString& text) {
        return text == QLatin1String("Field '%1' must have a value") ? QStringLiteral("يجب أن يكون للحقل '%1' قيمة") : text;
    });
    setUiCaptionTranslator([](const QString& text) { return text == QLatin1String("Customer Id") ? QStringLiteral("رقم العميل") : text; });
    ds->append();
    QString refusal;
    try {
        ds->post();
    } catch (const AppError& e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("يجب أن يكون للحقل 'رقم العميل' قيمة"));
    setUiTextTranslator(nullptr);
    setUiCaptionTranslator(nullptr);
    ds->cancel();
}

TEST(ClientDataSet, RequiredFieldAndUniqueIndexAreCheckedAtPost)
{
    auto ds = makeItems(threeItems);
    ds->addIndex(QStringLiteral("BY_ID"), QStringLiteral("ID"), IndexOption::Unique);
    ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"), IndexOption::Unique | IndexOption::CaseInsensitive);
    ds->append();
    try {
        ds->post();
        FAIL() << "a row without ID was posted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'ID' must have a value"));
    }
    EXPECT_EQ(ds->state(), DataSetState::Insert);

    const struct {
        int id;
        const char* name;
        bool violates;
    } cases[] = {
        {2, "Pin", true},     // ID of another row
        {8, "NUT", true},     // NAME of another row, letter case aside
        {8, "Pin", false},
    };
    for (const auto& c : cases) {
        ds->fieldByName(QStringLiteral("ID")).setAsInteger(c.id);
        ds->fieldByName(QStringLiteral("NAME")).setAsString(QString::fromLatin1(c.name));
        bool violated = false;
        try {
            ds->post();
        } catch (const AppError& e) {
            violated = e.message().startsWith(QStringLiteral("Key violation"));
        }
        EXPECT_EQ(violated, c.violates) << c.id << c.name;
    }
    EXPECT_EQ(ds->recordCount(), 4);
    ds->locate(QStringLiteral("ID"), 1);
    ds->edit(); // a row keeps its own key
    ds->fieldByName(QStringLiteral("QTY")).setAsInteger(11);
    EXPECT_NO_THROW(ds->post());
}

TEST(ClientDataSet, RowsAppendedInKeyOrderFindTheirTwinsToo)
{
    auto ds = makeItems(threeItems);
    ds->addIndex(QStringLiteral("BY_ID"), QStringLiteral("ID"), IndexOption::Primary | IndexOption::Unique);
    ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"), IndexOption::Unique | IndexOption::CaseInsensitive);
    const QVariant none;
    // In the order of both indexes: the second 21 is a twin by ID; the
    // second Gamma follows a refused row, so it is the first Gamma taken.
    const std::vector<ClientDataSet::RefusedRow> refused = ds->appendRows({
        {20, QStringLiteral("Alpha"), none, none, none},
        {21, QStringLiteral("Beta"), none, none, none},
        {21, QStringLiteral("Gamma"), none, none, none},
        {22, QStringLiteral("Gamma"), none, none, none},
        {23, QStringLiteral("gamma"), none, none, none},
    });
    ASSERT_EQ(refused.size(), size_t(2));
    EXPECT_EQ(refused[0].index, 2);
    EXPECT_EQ(refused[0].message, QStringLiteral("Key violation (index BY_ID)"));
    EXPECT_EQ(refused[1].index, 4);
    EXPECT_EQ(refused[1].message, QStringLiteral("Key violation (index BY_NAME)"));
    EXPECT_EQ(ds->recordCount(), 6);
}

// Many new rows inserted at once stand in the change log as posted rows do:
// an undo of them all drops them, their fields' defaults filled where they
// give nothing, the cursor left where it stood, and the rows shown in the
// list's order. One refused row (a value that does not fit, an empty
// required field, a key held already or twice among them) leaves all of
// them out; a dataset with post handlers takes its rows one by one.
TEST(ClientDataSet, ManyNewRowsInsertedAtOnceAreLoggedAllOrNone)
{
    const QVariant none;
    auto ds = makeItems(threeItems);
    ds->addIndex(QStringLiteral("BY_ID"), QStringLiteral("ID"), IndexOption::Primary | IndexOption::Unique);
    ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"));
    ds->setIndexName(QStringLiteral("BY_NAME"));
    ds->fieldByName(QStringLiteral("QTY")).setDefaultValue(7);
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
    QList<QVariantList> rows;
    for (int id = 100; id < 400; ++id)
        rows.append({id, QStringLiteral("Part %1").arg(id), none, none, id == 100 ? QVariant(1) : none});
    EXPECT_TRUE(ds->insertRows(rows).empty());
    EXPECT_EQ(name(*ds), QStringLiteral("Nut"));
    EXPECT_EQ(ds->changeCount(), 300);
    EXPECT_EQ(ds->recordCount(), 303);
    EXPECT_EQ(ds->lookup(QStringLiteral("ID"), 100, QStringLiteral("QTY")).toInt(), 1);
    EXPECT_EQ(ds->lookup(QStringLiteral("ID"), 399, QStringLiteral("QTY")).toInt(), 7);
    ds->first();
    EXPECT_EQ(name(*ds), QStringLiteral("Bolt"));
    ds->next();
    EXPECT_EQ(name(*ds), QStringLiteral("Nut"));
    ds->next();
    EXPECT_EQ(name(*ds), QStringLiteral("Part 100"));
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 250));
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    ds->cancelUpdates();
    EXPECT_EQ(ds->recordCount(), 3);

    const struct {
        const char* refusal;
        QVariantList row;
    } refusals[] = {
        {"a value that does not fit", {500, QStringLiteral("Pin"), QStringLiteral("many"), none, none}},
        {"an empty required field", {none, QStringLiteral("Pin"), none, none, none}},
        {"a key held already", {2, QStringLiteral("Pin"), none, none, none}},
        {"a key given twice", {400, QStringLiteral("Pin"), none, none, none}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.refusal);
        const std::vector<ClientDataSet::RefusedRow> refused =
            ds->insertRows({{400, QStringLiteral("Nail"), none, none, none}, r.row});
        ASSERT_EQ(refused.size(), size_t(1));
        EXPECT_EQ(refused[0].index, 1);
        EXPECT_EQ(ds->recordCount(), 3);
        EXPECT_EQ(ds->changeCount(), 0);
    }

    ds->beforePost = [](ClientDataSet&) {};
    EXPECT_THROW(ds->insertRows({{400, QStringLiteral("Nail"), none, none, none}}), AppError);
    EXPECT_EQ(ds->recordCount(), 3);
}

// Rows enough to drop a list's order, appended at once, are read in the
// list's order with the cursor on the record it stood on, whether a screen
// follows the list (told at once, in order at the telling) or not.
TEST(ClientDataSet, ManyRowsAppendedAtOnceAreReadInTheListsOrder)
{
    struct Screen : DataSetObserver {
        ClientDataSet* list = nullptr;
        std::vector<int> recNos;
        void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field*) override
        {
            if (event == DataSetEvent::DataSetChanged)
                recNos.push_back(list->recNo());
        }
    };
    for (const bool followed : {false, true}) {
        SCOPED_TRACE(followed ? "followed" : "alone");
        auto ds = makeItems(threeItems);
        ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"));
        ds->setIndexName(QStringLiteral("BY_NAME"));
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 2));
        Screen screen;
        screen.list = ds.get();
        if (followed)
            ds->addObserver(&screen);
        QList<QVariantList> rows;
        for (int id = 100; id < 400; ++id)
            rows.append({id, QStringLiteral("N%1").arg((id * 7919) % 1000, 3, 10, QLatin1Char('0')), {}, {}, {}});
        ASSERT_TRUE(ds->appendRows(rows).empty());

        std::vector<QString> names;
        const Bookmark here = ds->bookmark();
        for (ds->first(); !ds->eof(); ds->next())
            names.push_back(ds->fieldByName(QStringLiteral("NAME")).asString());
        ds->gotoBookmark(here);
        EXPECT_EQ(names.size(), size_t(303));
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInteger(), 2);
        const int at = int(std::find(names.begin(), names.end(), ds->fieldByName(QStringLiteral("NAME")).asString()) - names.begin());
        EXPECT_EQ(ds->recNo(), at + 1);
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 150));
        EXPECT_EQ(ds->recNoOf(ds->bookmark()), ds->recNo());
        if (followed) {
            ds->removeObserver(&screen);
            ASSERT_FALSE(screen.recNos.empty());
            EXPECT_EQ(screen.recNos.front(), at + 1);
        }
    }
}

// Rows appended at once are refused as appendRecord refuses them one by
// one, with and without unique indexes (a dataset without one takes them
// straight into its store), and taken as rows read, not as changes.
TEST(ClientDataSet, RowsAppendedAtOnceAreRefusedAsOneByOne)
{
    struct Case {
        bool keyed;
        size_t refused;
        QStringList shown; // NAME/AMOUNT in the dataset's order
    };
    const Case cases[] = {
        {true, 6, {QStringLiteral("Anchor/"), QStringLiteral("Bolt/1.5"), QStringLiteral("Nut/0.25"), QStringLiteral("Pin/2.5"),
                   QStringLiteral("Washer/0.1")}},
        {false, 3, {QStringLiteral("Bolt/1.5"), QStringLiteral("Nut/0.25"), QStringLiteral("Washer/0.1"), QStringLiteral("Pin/2.5"),
                    QStringLiteral("Clip/"), QStringLiteral("pin/"), QStringLiteral("Anchor/"), QStringLiteral("Spring/")}},
    };
    const QVariant none;
    const QList<QVariantList> rows = {
        {7, QStringLiteral("Pin"), QStringLiteral("2.5"), none, 4},
        {2, QStringLiteral("Clip"), none, none, none},            // ID of a held row
        {8, QStringLiteral("pin"), none, none, none},             // NAME of an earlier row, letter case aside
        {none, QStringLiteral("Rivet"), none, none, none},        // required ID empty
        {9, QString(41, u'x'), none, none, none},                 // longer than the field
        {10, QStringLiteral("Hook"), QStringLiteral("abc"), none, none}, // not an amount
        {11, QStringLiteral("Anchor"), none, QDate(2024, 3, 1), 2},
        {7, QStringLiteral("Spring"), none, none, none},          // ID of an earlier row
    };
    const auto shown = [](ClientDataSet& ds) {
        QStringList names;
        for (ds.first(); !ds.eof(); ds.next())
            names.append(name(ds) + u'/' + ds.fieldByName(QStringLiteral("AMOUNT")).asString());
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyed ? "unique indexes" : "no index");
        // Twins: one takes the rows by appendRows, the other by appendRecord.
        const auto twin = [&] {
            auto ds = makeItems(threeItems);
            if (c.keyed) {
                ds->addIndex(QStringLiteral("BY_ID"), QStringLiteral("ID"), IndexOption::Primary | IndexOption::Unique);
                ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"), IndexOption::Unique | IndexOption::CaseInsensitive);
                ds->setIndexName(QStringLiteral("BY_NAME"));
            }
            ds->setLogChanges(true);
            return ds;
        };
        auto atOnce = twin();
        const std::vector<ClientDataSet::RefusedRow> refused = atOnce->appendRows(rows);
        auto oneByOne = twin();
        std::vector<std::pair<int, QString>> expected;
        for (int r = 0; r < rows.size(); ++r) {
            try {
                oneByOne->appendRecord(rows[r]);
            } catch (const AppError& e) {
                expected.emplace_back(r, e.message());
            }
        }
        std::vector<std::pair<int, QString>> got;
        for (const ClientDataSet::RefusedRow& row : refused)
            got.emplace_back(row.index, row.message);
        EXPECT_EQ(got, expected);
        ASSERT_EQ(expected.size(), c.refused);
        EXPECT_EQ(atOnce->data().rows.size(), oneByOne->data().rows.size());
        EXPECT_EQ(shown(*atOnce), shown(*oneByOne));
        EXPECT_EQ(shown(*atOnce), c.shown);
        EXPECT_EQ(atOnce->changeCount(), 0); // as rows read, not as changes
        EXPECT_TRUE(atOnce->locate(QStringLiteral("ID"), 11));
        EXPECT_EQ(atOnce->fieldByName(QStringLiteral("DAY")).asDate(), QDate(2024, 3, 1));
    }
}

// Rows appended with their values written as they lie are the rows
// appendRows takes from the same values: the same refusals with the same
// messages, the same values and nulls, the same events, as rows read; into
// a dataset holding rows or emptied, with unique indexes or without. A
// value of another kind than its field's is converted as appendRows does.
TEST(ClientDataSet, RowsAppendedAsTheyLieAreThoseAppendRowsTakes)
{
    using Cell = std::variant<std::monostate, qint64, QString, bool, QVariant>;
    const Cell none;
    const QList<QList<Cell>> rows = {
        {qint64(7), QStringLiteral("Pin"), QVariant(QStringLiteral("2.5")), none, qint64(4)},
        {qint64(2), QStringLiteral("Clip"), none, none, none},               // ID of a held row
        {qint64(8), QStringLiteral("pin"), none, none, none},                // NAME of an earlier row, letter case aside
        {none, QStringLiteral("Rivet"), none, none, none},                   // required ID empty
        {qint64(9), QString(41, u'x'), none, none, none},                    // longer than the field
        {qint64(10), QStringLiteral("Hook"), QVariant(QStringLiteral("abc")), none, none}, // not an amount
        {qint64(11), QStringLiteral("مسمار"), none, QVariant(QDate(2024, 3, 1)), qint64(-2)},
        {qint64(7), QStringLiteral("Spring"), none, none, none},             // ID of an earlier row
        {qint64(12), QStringLiteral("Big"), none, none, qint64(3000000000)}, // beyond a 32-bit integer
        {qint64(13), qint64(42), none, none, true},                          // a number for a text, a truth for a number
        {qint64(14), QString(), none, none, QStringLiteral("15")},           // an empty text, a number as text
    };
    const auto asVariant = [](const Cell& cell) {
        return std::visit([](const auto& v) -> QVariant {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<V, qint64>)
                return QVariant(qlonglong(v));
            else
                return QVariant(v);
        }, cell);
    };
    const auto appendAsTheyLie = [&](ClientDataSet& ds) {
        ClientDataSet::RowAppender appender(ds);
        for (const QList<Cell>& row : rows) {
            appender.beginRow();
            for (int field = 0; field < row.size(); ++field) {
                const Cell& cell = row[field];
                if (const auto* number = std::get_if<qint64>(&cell))
                    appender.setInteger(field, *number);
                else if (const auto* text = std::get_if<QString>(&cell))
                    appender.setText(field, *text);
                else if (const auto* truth = std::get_if<bool>(&cell))
                    appender.setBoolean(field, *truth);
                else if (const auto* value = std::get_if<QVariant>(&cell))
                    appender.setValue(field, *value);
            }
            appender.endRow();
        }
        return appender.finish();
    };
    struct Events : DataSetObserver {
        std::vector<DataSetEvent> heard;
        void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field*) override { heard.push_back(event); }
    };
    const auto shown = [](ClientDataSet& ds) {
        QStringList cells;
        for (ds.first(); !ds.eof(); ds.next())
            for (int f = 0; f < ds.fieldCount(); ++f)
                cells.append(ds.field(f).isNull() ? QStringLiteral("null") : ds.field(f).asString());
        return cells;
    };
    for (const bool keyed : {true, false}) {
        for (const bool emptied : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(keyed ? u"unique indexes" : u"no index", emptied ? u"emptied" : u"holding rows")
                             .toStdString());
            const auto twin = [&] {
                auto ds = makeItems(threeItems);
                if (keyed) {
                    ds->addIndex(QStringLiteral("BY_ID"), QStringLiteral("ID"), IndexOption::Primary | IndexOption::Unique);
                    ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"), IndexOption::Unique | IndexOption::CaseInsensitive);
                    ds->setIndexName(QStringLiteral("BY_NAME"));
                }
                if (emptied)
                    ds->emptyDataSet();
                return ds;
            };
            auto typed = twin();
            Events typedEvents;
            typed->addObserver(&typedEvents);
            const std::vector<ClientDataSet::RefusedRow> refused = appendAsTheyLie(*typed);
            typed->removeObserver(&typedEvents);
            auto given = twin();
            Events givenEvents;
            given->addObserver(&givenEvents);
            QList<QVariantList> values;
            for (const QList<Cell>& row : rows) {
                QVariantList cells;
                for (const Cell& cell : row)
                    cells.append(asVariant(cell));
                values.append(cells);
            }
            const std::vector<ClientDataSet::RefusedRow> expected = given->appendRows(values);
            given->removeObserver(&givenEvents);

            std::vector<std::pair<int, QString>> got, wanted;
            for (const ClientDataSet::RefusedRow& row : refused)
                got.emplace_back(row.index, row.message);
            for (const ClientDataSet::RefusedRow& row : expected)
                wanted.emplace_back(row.index, row.message);
            EXPECT_EQ(got, wanted);
            EXPECT_EQ(wanted.size(), keyed ? size_t(emptied ? 6 : 7) : size_t(4)); // emptied: the held ID 2 is gone
            EXPECT_EQ(typedEvents.heard, givenEvents.heard);
            EXPECT_EQ(shown(*typed), shown(*given));
            EXPECT_EQ(typed->changeCount(), 0); // as rows read, not as changes
            // The rows taken are the dataset's own: found, edited, logged.
            ASSERT_TRUE(typed->locate(QStringLiteral("ID"), 11));
            EXPECT_EQ(name(*typed), QStringLiteral("مسمار"));
            EXPECT_EQ(typed->fieldByName(QStringLiteral("DAY")).asDate(), QDate(2024, 3, 1));
            typed->edit();
            typed->fieldByName(QStringLiteral("QTY")).setAsInteger(5);
            typed->post();
            EXPECT_EQ(typed->changeCount(), 1);
            ASSERT_TRUE(typed->locate(QStringLiteral("ID"), 13));
            EXPECT_EQ(name(*typed), QStringLiteral("42"));
        }
    }
    // Rows begun and not finished leave the dataset as it was.
    auto ds = makeItems(threeItems);
    {
        ClientDataSet::RowAppender appender(*ds);
        EXPECT_THROW(appender.setInteger(0, 1), AppError); // no row begun
        appender.beginRow();
        appender.setInteger(0, 20);
        appender.endRow();
        appender.beginRow();
        EXPECT_THROW(appender.setText(5, u"x"), AppError); // no such data field
    }
    EXPECT_EQ(shown(*ds), shown(*makeItems(threeItems)));
    ds->appendRecord({20, QStringLiteral("Pin")});
    EXPECT_EQ(ds->recordCount(), 4);
    ds->setReadOnly(true);
    EXPECT_THROW(ClientDataSet::RowAppender{*ds}, AppError);
}

TEST(ClientDataSet, PostErrorHandlerCanRetry)
{
    auto ds = makeItems(threeItems);
    ds->onPostError = [](ClientDataSet& d, const AppError&, DataAction& action) {
        d.fieldByName(QStringLiteral("ID")).setAsInteger(42);
        action = DataAction::Retry;
    };
    ds->append();
    ds->post();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInteger(), 42);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}

TEST(ClientDataSet, HandlerSwappedInAndRestored)
{
    auto ds = makeItems(threeItems);
    QStringList calls;
    ds->beforePost = [&](ClientDataSet&) { calls << QStringLiteral("screen"); };
    auto post = [&] {
        ds->edit();
        ds->fieldByName(QStringLiteral("QTY")).setAsInteger(ds->fieldByName(QStringLiteral("QTY")).asInteger() + 1);
        ds->post();
    };
    try {
        ScopedHandler guard(ds->beforePost, [&](ClientDataSet&) { calls << QStringLiteral("frame"); });
        post();
        throw AppError(QStringLiteral("leaving the frame"));
    } catch (const AppError&) {
    }
    post();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("frame"), QStringLiteral("screen")}));
}

// A window keeps a shared list's settings around a frame that changes them
// and fails: filter, record filter, order, read-only flag and scroll handler
// are back as they were, and the frame's handler is not called on the way.
TEST(ClientDataSet, SettingsGuardPutsASharedListBackAfterAFailure)
{
    auto ds = makeItems(threeItems);
    int screenScrolls = 0;
    ds->afterScroll = [&](ClientDataSet&) { ++screenScrolls; };
    ds->setFilter(QStringLiteral("QTY > 0"));
    ds->setFiltered(true);
    ds->addIndex(QStringLiteral("BY_QTY_DOWN"), QStringLiteral("QTY"), {}, QStringLiteral("QTY"));
    ds->setIndexName(QStringLiteral("BY_QTY_DOWN"));
    const std::vector<int> before = ids(*ds);
    int frameScrolls = 0;
    try {
        DataSetSettingsGuard keep({ds.get(), nullptr});
        ds->afterScroll = [&](ClientDataSet&) { ++frameScrolls; };
        ds->setFiltered(false);
        ds->setFilter(QStringLiteral("ID = 2"));
        ds->onFilterRecord = [](ClientDataSet& d) { return d.fieldByName(QStringLiteral("ID")).asInteger() != 3; };
        ds->setFiltered(true);
        ds->setIndexFieldNames(QStringLiteral("ID"));
        ds->setReadOnly(true);
        frameScrolls = 0;
        throw AppError(QStringLiteral("the frame failed"));
    } catch (const AppError&) {
    }
    EXPECT_EQ(frameScrolls, 0);
    EXPECT_EQ(ds->filter(), QStringLiteral("QTY > 0"));
    EXPECT_TRUE(ds->filtered());
    EXPECT_FALSE(ds->onFilterRecord);
    EXPECT_EQ(ds->indexName(), QStringLiteral("BY_QTY_DOWN"));
    EXPECT_FALSE(ds->readOnly());
    EXPECT_EQ(ids(*ds), before);
    screenScrolls = 0;
    ds->first();
    ds->next();
    EXPECT_EQ(screenScrolls, 2);
}

TEST(ClientDataSet, BeforeScrollAbortsTheMoveSilently)
{
    auto ds = makeItems(threeItems);
    int after = 0;
    ds->afterScroll = [&](ClientDataSet&) { ++after; };
    ds->beforeScroll = [](ClientDataSet& d) {
        if (d.fieldByName(QStringLiteral("ID")).asInteger() == 2)
            throw AbortError();
    };
    ds->next();
    EXPECT_EQ(after, 1);
    EXPECT_THROW(ds->next(), AbortError);
    EXPECT_THROW(ds->locate(QStringLiteral("ID"), 3), AbortError);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(after, 1);
}

TEST(ClientDataSet, CloseAndReopenKeepsRowsAndChanges)
{
    auto ds = makeItems(threeItems);
    ds->edit();
    ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Changed"));
    ds->post();
    ds->close();
    EXPECT_THROW(ds->fieldByName(QStringLiteral("NAME")).asString(), AppError);
    ds->open();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(name(*ds), QStringLiteral("Changed"));
    ds->emptyDataSet();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(ClientDataSet, ProviderFetchesOnOpenAndRefreshKeepsTheRecord)
{
    auto database = makeItems(threeItems);
    PacketProvider provider;
    auto publish = [&] {
        database->mergeChangeLog();
        provider.packet = database->data();
        provider.packet.fields[0].providerFlags |= ProviderFlag::InKey;
    };
    publish();
    ClientDataSet ds;
    ds.setProvider(&provider);
    ds.open();
    EXPECT_EQ(provider.fetches, 1);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.locate(QStringLiteral("ID"), 2);

    database->first(); // another workstation adds a row before it and changes it
    database->insert();
    database->fieldByName(QStringLiteral("ID")).setAsInteger(0);
    database->post();
    database->locate(QStringLiteral("ID"), 2);
    database->edit();
    database->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Hex nut"));
    database->post();
    publish();
    // The fields stay through a refresh, as the screens set them.
    Field& nameField = ds.fieldByName(QStringLiteral("NAME"));
    nameField.setDisplayLabel(QStringLiteral("الاسم"));
    nameField.setVisible(false);
    ds.refresh();
    EXPECT_EQ(name(ds), QStringLiteral("Hex nut"));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(&ds.fieldByName(QStringLiteral("NAME")), &nameField);
    EXPECT_EQ(nameField.displayLabel(), QStringLiteral("الاسم"));
    EXPECT_FALSE(nameField.visible());

    database->deleteRecord(); // the record is gone: the cursor keeps its place
    publish();
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 3);

    ds.edit();
    ds.fieldByName(QStringLiteral("QTY")).setAsInteger(1);
    ds.post();
    EXPECT_THROW(ds.refresh(), AppError); // changes must be applied first
    EXPECT_EQ(provider.fetches, 3);
}

TEST(ClientDataSet, AProviderThatIsGoneIsNoLongerUsed)
{
    ClientDataSet ds;
    {
        auto database = makeItems(threeItems);
        PacketProvider printOnly; // made for one print, then freed
        printOnly.packet = database->data();
        ds.setProvider(&printOnly);
        ds.open();
        EXPECT_EQ(ds.provider(), &printOnly);
    }
    EXPECT_EQ(ds.provider(), nullptr);
    EXPECT_EQ(ds.recordCount(), 3); // the rows stay
    ds.edit();
    ds.fieldByName(QStringLiteral("QTY")).setAsInteger(1);
    ds.post();
    try {
        ds.applyUpdates(0);
        FAIL() << "applied through a freed provider";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Missing data provider"));
    }
    EXPECT_THROW(ds.refresh(), AppError);
    EXPECT_EQ(ds.changeCount(), 1);
}

namespace {

// A provider over threeItems that counts its fetches and can refuse them.
struct CountingProvider : PacketProvider {
    QString refusal; // not empty: every fetch fails with it
    CountingProvider()
    {
        packet = makeItems(threeItems)->data();
        packet.fields[0].providerFlags |= ProviderFlag::InKey;
    }
    DataPacket fetch(ClientDataSet& target) override
    {
        if (!refusal.isEmpty()) {
            ++fetches;
            throw AppError(refusal);
        }
        return PacketProvider::fetch(target);
    }
};

} // namespace

// A dataset waiting for its first use reads nothing until a call needs it
// open; that call opens it once, with its handlers, and then answers as an
// open dataset would.
TEST(ClientDataSet, ADatasetOpensAtItsFirstUse)
{
    const struct {
        const char* call;
        std::function<void(ClientDataSet&)> use;
    } uses[] = {
        {"active", [](ClientDataSet& ds) { EXPECT_TRUE(ds.active()); }},
        {"state", [](ClientDataSet& ds) { EXPECT_EQ(ds.state(), DataSetState::Browse); }},
        {"recordCount", [](ClientDataSet& ds) { EXPECT_EQ(ds.recordCount(), 3); }},
        {"isEmpty", [](ClientDataSet& ds) { EXPECT_FALSE(ds.isEmpty()); }},
        {"eof", [](ClientDataSet& ds) { EXPECT_FALSE(ds.eof()); }},
        {"recNo", [](ClientDataSet& ds) { EXPECT_EQ(ds.recNo(), 1); }},
        {"fieldCount", [](ClientDataSet& ds) { EXPECT_EQ(ds.fieldCount(), 5); }},
        {"fieldByName", [](ClientDataSet& ds) { EXPECT_EQ(name(ds), QStringLiteral("Bolt")); }},
        {"fieldDefs", [](ClientDataSet& ds) { EXPECT_EQ(ds.fieldDefs().count(), 5); }},
        {"last", [](ClientDataSet& ds) { ds.last(); EXPECT_EQ(name(ds), QStringLiteral("Washer")); }},
        {"locate", [](ClientDataSet& ds) { EXPECT_TRUE(ds.locate(QStringLiteral("ID"), 2)); }},
        {"lookup",
         [](ClientDataSet& ds) {
             EXPECT_EQ(ds.lookup(QStringLiteral("ID"), 3, QStringLiteral("NAME")).toString(), QStringLiteral("Washer"));
         }},
        {"append",
         [](ClientDataSet& ds) {
             ds.appendRecord({4, QStringLiteral("Pin")});
             EXPECT_EQ(ids(ds), (std::vector<int>{1, 2, 3, 4}));
             EXPECT_EQ(ds.changeCount(), 1);
         }},
        {"changeCount", [](ClientDataSet& ds) { EXPECT_EQ(ds.changeCount(), 0); }},
        {"data", [](ClientDataSet& ds) { EXPECT_EQ(ds.data().rowCount(), 3); }},
        {"setParam", [](ClientDataSet& ds) { ds.setParam(QStringLiteral("BRANCH"), 1); }},
        // A change meets the dataset open, as an open at the mark left it.
        {"setFilter", [](ClientDataSet& ds) { ds.setFilter(QStringLiteral("QTY > 15")); }},
        {"setFiltered", [](ClientDataSet& ds) { ds.setFiltered(true); }},
        {"addIndex", [](ClientDataSet& ds) { ds.addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME")); }},
        {"setReadOnly", [](ClientDataSet& ds) { ds.setReadOnly(true); }},
        {"setLogChanges", [](ClientDataSet& ds) { ds.setLogChanges(true); }},
        {"a clone of it",
         [](ClientDataSet& ds) {
             ClientDataSet clone;
             clone.cloneCursor(ds, true);
             EXPECT_EQ(clone.recordCount(), 3);
         }},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.call);
        CountingProvider provider;
        ClientDataSet ds;
        ds.setProvider(&provider);
        int opened = 0;
        ds.beforeOpen = [&](ClientDataSet& self) { EXPECT_EQ(self.fieldCount(), 0); };
        ds.afterOpen = [&](ClientDataSet&) { ++opened; };
        ds.openOnFirstUse();
        ds.openOnFirstUse(); // waiting already
        EXPECT_EQ(provider.fetches, 0);
        u.use(ds);
        EXPECT_EQ(provider.fetches, 1);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(ds.recordCount(), ds.changeCount() == 1 ? 4 : 3);
        EXPECT_EQ(provider.fetches, 1);
    }
}

// Until its first use a waiting dataset costs nothing: closing it ends the
// wait without its close handlers, and a master moving leaves a waiting
// detail waiting; a change to it meets it open, after its opening's
// handlers. A failure to open reaches the call that opened, and the
// dataset stays closed.
TEST(ClientDataSet, AWaitingDatasetReadsNothingBeforeItsFirstUse)
{
    CountingProvider provider;
    ClientDataSet ds;
    ds.setProvider(&provider);
    int closings = 0;
    ds.beforeClose = [&](ClientDataSet&) { ++closings; };
    ds.openOnFirstUse();
    ds.close();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(provider.fetches, 0);
    EXPECT_EQ(closings, 0);

    ds.afterOpen = [](ClientDataSet& self) { self.setReadOnly(true); };
    ds.openOnFirstUse();
    ds.setReadOnly(false); // after the opening's handler, as after an open
    EXPECT_EQ(provider.fetches, 1);
    ds.appendRecord({4, QStringLiteral("Pin")});
    ds.afterOpen = nullptr;
    ds.close();
    EXPECT_EQ(closings, 1);

    auto master = makeItems(threeItems);
    ds.setFiltered(false);
    ds.setMasterSource(master.get());
    ds.setMasterFields(QStringLiteral("ID"));
    ds.openOnFirstUse();
    master->last();
    master->prior();
    EXPECT_EQ(provider.fetches, 1);
    EXPECT_EQ(ids(ds), (std::vector<int>{2})); // the master's row when it opened
    EXPECT_EQ(provider.fetches, 2);

    ClientDataSet refused;
    CountingProvider locked;
    locked.refusal = QStringLiteral("lock conflict on no wait transaction");
    refused.setProvider(&locked);
    refused.openOnFirstUse();
    try {
        refused.recordCount();
        FAIL() << "opened without its rows";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), locked.refusal);
    }
    EXPECT_FALSE(refused.active());
    EXPECT_EQ(locked.fetches, 1);

    // Without a provider there is nothing to wait for: it opens at once.
    auto memory = makeItems(threeItems);
    memory->close();
    memory->openOnFirstUse();
    EXPECT_EQ(memory->state(), DataSetState::Browse);
}

// A lookup field reads its list at its first use, and a detail reading its
// master's row opens a waiting master; a dataset that a screen or an open
// detail follows opens at once, as they would be told it opened.
TEST(ClientDataSet, LinkedDatasetsOpenAWaitingDatasetTheyRead)
{
    CountingProvider partsProvider;
    ClientDataSet parts;
    parts.setProvider(&partsProvider);
    auto lines = std::make_unique<ClientDataSet>();
    lines->addField(QStringLiteral("LINE"), FieldType::Integer);
    lines->addField(QStringLiteral("PART_ID"), FieldType::Integer);
    lines->addField(QStringLiteral("PartName"), FieldType::String, 40, FieldKind::Lookup)
        .setLookup(QStringLiteral("PART_ID"), &parts, QStringLiteral("ID"), QStringLiteral("NAME"));
    lines->createDataSet();
    lines->appendRecord({1, 3});
    parts.openOnFirstUse();
    EXPECT_EQ(partsProvider.fetches, 0);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("PartName")).asString(), QStringLiteral("Washer"));
    EXPECT_EQ(partsProvider.fetches, 1);

    CountingProvider masterProvider;
    ClientDataSet master;
    master.setProvider(&masterProvider);
    auto detail = makeItems(threeItems);
    detail->close();
    detail->setMasterSource(&master);
    detail->setMasterFields(QStringLiteral("ID"));
    master.openOnFirstUse();
    EXPECT_EQ(masterProvider.fetches, 0);
    detail->open();
    EXPECT_EQ(masterProvider.fetches, 1);
    EXPECT_EQ(ids(*detail), (std::vector<int>{1})); // the master's first row

    master.close(); // the open detail follows it: it opens at once
    master.openOnFirstUse();
    EXPECT_EQ(masterProvider.fetches, 2);
    EXPECT_EQ(ids(*detail), (std::vector<int>{1}));

    struct Screen : DataSetObserver {
        std::vector<DataSetEvent> events;
        void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field*) override { events.push_back(event); }
    } screen;
    parts.close();
    parts.addObserver(&screen);
    parts.openOnFirstUse();
    EXPECT_EQ(partsProvider.fetches, 2);
    EXPECT_EQ(screen.events.back(), DataSetEvent::Opened);
    parts.removeObserver(&screen);
}

// A change given for a list's next use waits until a call reads or changes
// the list; that call meets the list changed, every change made once and in
// the order given, before the call's own work (an emptying empties the rows
// the changes added too).
TEST(ClientDataSet, AChangeWaitsForTheListsNextUse)
{
    const struct {
        const char* call;
        std::function<void(ClientDataSet&)> use;
    } uses[] = {
        {"active", [](ClientDataSet& ds) { EXPECT_TRUE(ds.active()); }},
        {"recordCount", [](ClientDataSet& ds) { EXPECT_EQ(ds.recordCount(), 5); }},
        {"lookup", [](ClientDataSet& ds) { EXPECT_EQ(ds.lookup(QStringLiteral("ID"), 5, QStringLiteral("NAME")).toString(), "Nail"); }},
        {"locate", [](ClientDataSet& ds) { EXPECT_TRUE(ds.locate(QStringLiteral("ID"), 4)); }},
        {"last", [](ClientDataSet& ds) {
             ds.last();
             EXPECT_EQ(name(ds), QStringLiteral("Nail"));
         }},
        {"a field's value", [](ClientDataSet& ds) { EXPECT_EQ(name(ds), QStringLiteral("Bolt")); }},
        {"setFilter", [](ClientDataSet& ds) {
             ds.setFilter(QStringLiteral("ID > 3"));
             ds.setFiltered(true);
             EXPECT_EQ(ids(ds), (std::vector<int>{4, 5}));
         }},
        {"emptyDataSet", [](ClientDataSet& ds) {
             ds.emptyDataSet();
             EXPECT_EQ(ds.recordCount(), 0);
         }},
        {"a clone of it", [](ClientDataSet& ds) {
             ClientDataSet clone;
             clone.cloneCursor(ds, true);
             EXPECT_EQ(clone.recordCount(), 5);
         }},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.call);
        auto ds = makeItems(threeItems);
        ds->setLogChanges(false);
        std::vector<int> made;
        ds->changeAtNextUse([&] {
            made.push_back(4);
            ds->appendRows({{4, QStringLiteral("Pin"), {}, {}, {}}});
        });
        ds->changeAtNextUse([&] {
            made.push_back(5);
            ds->appendRows({{5, QStringLiteral("Nail"), {}, {}, {}}});
        });
        EXPECT_TRUE(made.empty());
        u.use(*ds);
        EXPECT_EQ(made, (std::vector<int>{4, 5}));
        ds->recordCount();
        EXPECT_EQ(made, (std::vector<int>{4, 5}));
    }
}

// A lookup field that read a list before a change waits for it reads the
// list changed; a list that is closed, that a screen follows or whose rows
// a clone shares is changed at once.
TEST(ClientDataSet, AChangeIsMadeAtOnceWhereTheListIsReadWithoutAsking)
{
    auto parts = makeItems(threeItems);
    parts->setLogChanges(false);
    auto lines = std::make_unique<ClientDataSet>();
    lines->addField(QStringLiteral("LINE"), FieldType::Integer);
    lines->addField(QStringLiteral("PART_ID"), FieldType::Integer);
    lines->addField(QStringLiteral("PartName"), FieldType::String, 40, FieldKind::Lookup)
        .setLookup(QStringLiteral("PART_ID"), parts.get(), QStringLiteral("ID"), QStringLiteral("NAME"));
    lines->createDataSet();
    lines->appendRecord({1, 4});
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("PartName")).isNull()); // no part 4 yet
    parts->changeAtNextUse([&] { parts->appendRecord({4, QStringLiteral("Pin")}); });
    EXPECT_EQ(lines->fieldByName(QStringLiteral("PartName")).asString(), QStringLiteral("Pin"));

    struct Screen : DataSetObserver {
        void dataSetChanged(ClientDataSet&, DataSetEvent, const Field*) override {}
    } screen;
    const struct {
        const char* kind;
        std::function<void(ClientDataSet&)> make;
    } cases[] = {
        {"closed", [](ClientDataSet& ds) { ds.close(); }},
        {"on a screen", [&screen](ClientDataSet& ds) { ds.addObserver(&screen); }},
        {"cloned", [](ClientDataSet& ds) { auto clone = new ClientDataSet(&ds); clone->cloneCursor(ds, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto ds = makeItems(threeItems);
        c.make(*ds);
        bool made = false;
        ds->changeAtNextUse([&] { made = true; });
        EXPECT_TRUE(made);
        ds->removeObserver(&screen);
    }
}

// A list read again "at its next use" reads nothing until a call needs it,
// and then shows the provider's rows as they are at that call; one on a
// screen, or holding changes, is read again at once as refresh() reads it
// (staying on its record, or refused as refresh() refuses it); a closed or
// waiting one stays as it is.
TEST(ClientDataSet, AListIsReadAgainAtItsNextUse)
{
    CountingProvider provider;
    const auto rowsNow = [&provider](const std::vector<ItemRow>& rows) {
        provider.packet = makeItems(rows)->data();
        provider.packet.fields[0].providerFlags |= ProviderFlag::InKey;
    };
    ClientDataSet ds;
    ds.setProvider(&provider);
    ds.open();
    ds.locate(QStringLiteral("ID"), 3);
    rowsNow({threeItems[0], threeItems[2]});
    ds.refreshOnNextUse();
    ds.refreshOnNextUse(); // waiting already
    EXPECT_EQ(provider.fetches, 1);
    EXPECT_EQ(ids(ds), (std::vector<int>{1, 3}));
    EXPECT_EQ(provider.fetches, 2);

    struct Screen : DataSetObserver {
        void dataSetChanged(ClientDataSet&, DataSetEvent, const Field*) override {}
    } screen;
    ds.addObserver(&screen);
    ds.locate(QStringLiteral("ID"), 3);
    rowsNow(threeItems);
    ds.refreshOnNextUse();
    EXPECT_EQ(provider.fetches, 3);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.removeObserver(&screen);

    ds.edit();
    ds.fieldByName(QStringLiteral("QTY")).setAsInteger(7);
    ds.post();
    try {
        ds.refreshOnNextUse();
        FAIL() << "changes dropped by a read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Must apply updates before refreshing data"));
    }
    EXPECT_EQ(ds.changeCount(), 1);
    ds.cancelUpdates();

    ds.close();
    ds.refreshOnNextUse();
    EXPECT_FALSE(ds.active());
    ds.openOnFirstUse();
    ds.refreshOnNextUse();
    EXPECT_EQ(provider.fetches, 3);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(provider.fetches, 4);
}

// Values a caller has just written to the database go into the open list
// by their key, as read rows: nothing is read again, the order and totals
// follow, the change log stays empty. A list that cannot take them so is
// left as it was for the caller to read again.
TEST(ClientDataSet, ValuesJustWrittenArePutIntoTheListByTheirKey)
{
    const std::vector<std::pair<qint64, QVariant>> written{{2, 5}, {3, 40}};
    CountingProvider provider;
    ClientDataSet ds;
    ds.setProvider(&provider);
    Field& total = ds.addAggregate(QStringLiteral("TotalQty"), QStringLiteral("Sum(QTY)"));
    ds.open();
    ds.setIndexFieldNames(QStringLiteral("QTY"));
    EXPECT_EQ(ids(ds), (std::vector<int>{3, 1, 2})); // the null first
    int changes = 0;
    ds.afterPost = [&changes](ClientDataSet&) { ++changes; };
    ASSERT_TRUE(ds.refreshValuesByKey(QStringLiteral("ID"), QStringLiteral("QTY"), written));
    EXPECT_EQ(ids(ds), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(total.asInteger(), 55);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(provider.fetches, 1);

    const struct {
        const char* what;
        std::function<void(ClientDataSet&)> before;
        std::vector<std::pair<qint64, QVariant>> values;
    } refused[] = {
        {"a key it does not hold", [](ClientDataSet&) {}, {{2, 5}, {9, 1}}},
        {"changes of its own",
         [](ClientDataSet& list) {
             list.locate(QStringLiteral("ID"), 1);
             list.edit();
             list.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Screw"));
             list.post();
         },
         written},
        {"a record being edited", [](ClientDataSet& list) { list.edit(); }, written},
        {"waiting for its first use", [](ClientDataSet& list) { list.refreshOnNextUse(); }, written},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        ClientDataSet list;
        list.setProvider(&provider);
        list.open();
        r.before(list);
        const int fetches = provider.fetches;
        EXPECT_FALSE(list.refreshValuesByKey(QStringLiteral("ID"), QStringLiteral("QTY"), r.values));
        EXPECT_EQ(provider.fetches, fetches);
        list.cancel();
        list.cancelUpdates();
        EXPECT_EQ(list.lookup(QStringLiteral("ID"), 2, QStringLiteral("QTY")).toInt(), 20);
    }
}

// Values a caller has just written to the database for the current row
// go into it as read values: nothing is read again, the order and totals
// follow, the change log stays empty, the cursor stays on the row. A list
// that cannot take them so is left as it was for the caller to read again.
TEST(ClientDataSet, ValuesJustWrittenArePutIntoTheCurrentRow)
{
    const std::vector<std::pair<QString, QVariant>> written{{QStringLiteral("QTY"), 50},
                                                            {QStringLiteral("NAME"), QStringLiteral("Big bolt")}};
    CountingProvider provider;
    ClientDataSet ds;
    ds.setProvider(&provider);
    Field& total = ds.addAggregate(QStringLiteral("TotalQty"), QStringLiteral("Sum(QTY)"));
    ds.open();
    ds.setIndexFieldNames(QStringLiteral("QTY"));
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), 1));
    int changes = 0;
    ds.afterPost = [&changes](ClientDataSet&) { ++changes; };
    ASSERT_TRUE(ds.refreshCurrentValues(written));
    EXPECT_EQ(ids(ds), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Big bolt"));
    EXPECT_EQ(total.asInteger(), 70);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(provider.fetches, 1);

    const struct {
        const char* what;
        std::function<void(ClientDataSet&)> before;
        std::vector<std::pair<QString, QVariant>> values;
    } refused[] = {
        {"a field it does not hold", [](ClientDataSet&) {}, {{QStringLiteral("QTY"), 50}, {QStringLiteral("PRICE"), 1}}},
        {"a field that is not a data field",
         [](ClientDataSet&) {},
         {{QStringLiteral("QTY"), 50}, {QStringLiteral("TotalQty"), 1}}},
        {"changes of its own",
         [](ClientDataSet& list) {
             list.locate(QStringLiteral("ID"), 1);
             list.edit();
             list.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Screw"));
             list.post();
         },
         written},
        {"a record being edited", [](ClientDataSet& list) { list.edit(); }, written},
        {"waiting for its first use", [](ClientDataSet& list) { list.refreshOnNextUse(); }, written},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        ClientDataSet list;
        list.setProvider(&provider);
        list.addAggregate(QStringLiteral("TotalQty"), QStringLiteral("Sum(QTY)"));
        list.open();
        r.before(list);
        const int fetches = provider.fetches;
        EXPECT_FALSE(list.refreshCurrentValues(r.values));
        EXPECT_EQ(provider.fetches, fetches);
        list.cancel();
        list.cancelUpdates();
        EXPECT_EQ(list.lookup(QStringLiteral("ID"), 1, QStringLiteral("QTY")).toInt(), 10);
    }
}

namespace {

// Hands out rows in packets, as a provider that keeps its query open would.
class PagingProvider : public DataProvider {
public:
    DataPacket all;
    size_t next = 0;
    std::vector<int> asked; // the count of every packet asked for
    DataPacket fetch(ClientDataSet&) override { return all; }
    DataPacket fetchPacket(ClientDataSet&, int count, bool restart) override
    {
        asked.push_back(count);
        if (restart)
            next = 0;
        DataPacket packet;
        packet.fields = all.fields;
        const size_t end = count < 0 ? all.rows.size() : std::min(all.rows.size(), next + size_t(count));
        for (; next < end; ++next)
            packet.rows.push_back(all.rows[next]);
        return packet;
    }
    int applyUpdates(ClientDataSet&, int) override { return 0; }
};

std::vector<ItemRow> tenItems()
{
    std::vector<ItemRow> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({i, "Part", "1", nullptr, i});
    return rows;
}

} // namespace

TEST(ClientDataSet, RowsComeInPacketsAsTheCursorNeedsThem)
{
    PagingProvider provider;
    provider.all = makeItems(tenItems())->data();
    ClientDataSet ds;
    ds.setProvider(&provider);
    ds.setPacketRecords(3);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_TRUE(ds.hasMoreRows());
    ds.edit(); // a change to a fetched row survives later packets
    ds.fieldByName(QStringLiteral("QTY")).setAsInteger(100);
    ds.post();
    ds.setRecNo(3);
    ds.next(); // past the last fetched row: the next packet comes
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.getNextPacket(), 3);
    EXPECT_EQ(ds.recordCount(), 9);
    ds.last(); // every row: the rest asked for at once
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 10);
    EXPECT_FALSE(ds.hasMoreRows());
    EXPECT_EQ(ds.getNextPacket(), 0);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(ds.lookup(QStringLiteral("ID"), 1, QStringLiteral("QTY")).toInt(), 100);
    EXPECT_EQ(provider.asked, (std::vector<int>{3, 3, 3, -1}));

    // No rows until asked; then, without fetch on demand, only when asked.
    ds.close();
    ds.setPacketRecords(0);
    ds.setFetchOnDemand(false);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.fieldCount(), 5);
    ds.last();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.getNextPacket(), 10); // the rest at once
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_FALSE(ds.locate(QStringLiteral("ID"), 11));

    // A provider that cannot read in packets gives every row at once.
    PacketProvider whole;
    whole.packet = provider.all;
    ClientDataSet plain;
    plain.setProvider(&whole);
    plain.setPacketRecords(3);
    plain.open();
    EXPECT_EQ(plain.recordCount(), 10);
    EXPECT_FALSE(plain.hasMoreRows());
}

// An order or a filter over a list read in packets sees every row, not only
// the rows fetched so far: set at the opening, before it, or after it.
TEST(ClientDataSet, AnOrderOrAFilterSeesEveryRowOfAListReadInPackets)
{
    const struct {
        const char* what;
        std::function<void(ClientDataSet&)> beforeOpen;
        std::function<void(ClientDataSet&)> afterOpen;
        std::vector<int> expected;
    } cases[] = {
        {"no order, no filter: the first packet", {}, {}, {1, 2, 3}},
        {"an index made current", {}, [](ClientDataSet& ds) { ds.setIndexName(QStringLiteral("ndxQtyDown")); },
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"an order by field names", {}, [](ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("QTY")); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a filter turned on",
         {},
         [](ClientDataSet& ds) {
             ds.setFilter(QStringLiteral("QTY > 7"));
             ds.setFiltered(true);
         },
         {8, 9, 10}},
        {"a filter changed while on",
         {},
         [](ClientDataSet& ds) {
             ds.setFilter(QStringLiteral("QTY < 2"));
             ds.setFiltered(true);
             ds.setFilter(QStringLiteral("QTY = 9"));
         },
         {9}},
        {"a filter set before the opening",
         [](ClientDataSet& ds) {
             ds.setFilter(QStringLiteral("QTY >= 9"));
             ds.setFiltered(true);
         },
         {},
         {9, 10}},
        {"filtering turned on without a filter: the first packet, the rest as the list scrolls",
         {},
         [](ClientDataSet& ds) { ds.setFiltered(true); },
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PagingProvider provider;
        provider.all = makeItems(tenItems())->data();
        ClientDataSet ds;
        ds.setProvider(&provider);
        ds.setPacketRecords(3);
        if (c.beforeOpen)
            c.beforeOpen(ds);
        ds.open();
        ds.addIndex(QStringLiteral("ndxQtyDown"), QStringLiteral("QTY"), IndexOption::Descending);
        if (c.afterOpen)
            c.afterOpen(ds);
        // Counted before a walk, which fetches on demand as it goes.
        EXPECT_EQ(ds.recordCount(), int(c.expected.size()));
        if (ds.hasMoreRows())
            EXPECT_EQ(ids(ds).size(), 10u);
        else
            EXPECT_EQ(ids(ds), c.expected);
    }
}

// A provider that gives the rows in the order of an index: with that index
// in force the list shows its rows in order as they come, the rest read as
// it scrolls; another order, a search or a refresh that stays on a record
// further down reads them first; fetchRemainingRows() reads the rest and
// leaves the cursor where it was.
TEST(ClientDataSet, AListGivenInAnIndexOrderShowsItsRowsAsTheyComeWithThatIndexInForce)
{
    PagingProvider provider;
    auto items = makeItems(tenItems());
    items->addIndex(QStringLiteral("ndxQtyDown"), QStringLiteral("QTY"), IndexOption::Descending);
    items->setIndexName(QStringLiteral("ndxQtyDown"));
    provider.all = items->data();
    std::reverse(provider.all.rows.begin(), provider.all.rows.end()); // as its statement orders them
    provider.all.fields[0].providerFlags |= ProviderFlag::InKey; // a refresh finds its record by ID
    ClientDataSet ds;
    ds.setProvider(&provider);
    ds.setPacketRecords(3);
    ds.setPacketIndexName(QStringLiteral("ndxQtyDown"));
    ds.afterOpen = [](ClientDataSet& list) {
        list.addIndex(QStringLiteral("ndxQtyDown"), QStringLiteral("QTY"), IndexOption::Descending);
        list.addIndex(QStringLiteral("ndxId"), QStringLiteral("ID"));
        list.setIndexName(QStringLiteral("ndxQtyDown"));
    };
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 10);
    ds.setRecNo(3);
    ds.next();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 7);

    // A refresh on a record beyond the first packet stays on it.
    ds.refresh();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 7);
    EXPECT_EQ(ds.recordCount(), 10);
    ds.first();
    ds.refresh(); // the first record: the first packet alone
    ASSERT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.fetchRemainingRows(), 7);
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID")).asInteger(), 10);

    // Another order sees every row.
    ds.first();
    ds.refresh();
    ASSERT_EQ(ds.recordCount(), 3);
    ds.setIndexName(QStringLiteral("ndxId"));
    EXPECT_EQ(ids(ds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// A row edited field by field, corrected and changed with the log off keeps
// the values it had before each logged change: its old values are those
// before the first, and each undo gives back the whole row as it stood
// before that change, corrections and unlogged changes made since included.
TEST(ClientDataSet, EachLoggedChangeKeepsTheRowAsItStoodBeforeIt)
{
    auto ds = makeItems(threeItems);
    const auto setField = [&ds](const char* field, const QVariant& value) {
        ds->edit();
        ds->fieldByName(QString::fromLatin1(field)).setValue(value);
        ds->post();
    };
    const auto row = [&ds] {
        return QStringList{ds->fieldByName(QStringLiteral("NAME")).asString(), ds->fieldByName(QStringLiteral("AMOUNT")).asString(),
                           ds->fieldByName(QStringLiteral("QTY")).asString()};
    };
    ds->locate(QStringLiteral("ID"), 2);
    setField("QTY", 21);
    setField("NAME", QStringLiteral("Nut M6"));
    setField("QTY", 22);
    ds->correctRow(ds->rowId(), {2, QStringLiteral("Nut M8"), QVariant::fromValue(money("0.25")), QDate(2024, 2, 29), 22});
    ds->setLogChanges(false);
    setField("AMOUNT", QVariant::fromValue(money("0.3")));
    ds->setLogChanges(true);
    ds->locate(QStringLiteral("ID"), 2);
    EXPECT_EQ(row(), (QStringList{QStringLiteral("Nut M8"), QStringLiteral("0.3"), QStringLiteral("22")}));
    const auto oldValue = [&ds](const char* field) { return ds->fieldByName(QString::fromLatin1(field)).oldValue(); };
    EXPECT_EQ(oldValue("NAME").toString(), QStringLiteral("Nut"));
    EXPECT_EQ(oldValue("AMOUNT").value<Money>(), money("0.25"));
    EXPECT_EQ(oldValue("QTY").toInt(), 20);
    const DataPacket delta = ds->delta();
    ASSERT_EQ(delta.rows.size(), 2u); // the row before and after
    EXPECT_EQ(delta.rows[0].values[1].toString(), QStringLiteral("Nut"));
    EXPECT_EQ(delta.rows[0].values[4].toInt(), 20);

    const QStringList before[] = {
        {QStringLiteral("Nut M6"), QStringLiteral("0.25"), QStringLiteral("21")},
        {QStringLiteral("Nut"), QStringLiteral("0.25"), QStringLiteral("21")},
        {QStringLiteral("Nut"), QStringLiteral("0.25"), QStringLiteral("20")},
    };
    for (const QStringList& values : before) {
        ASSERT_TRUE(ds->undoLastChange(true));
        EXPECT_EQ(row(), values);
    }
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(ClientDataSet, UndoLastChangeStepsBackThroughTheLog)
{
    auto ds = makeItems(threeItems);
    ds->addIndex(QStringLiteral("ndxName"), QStringLiteral("NAME;QTY"));
    EXPECT_EQ(ds->indexFields(QStringLiteral("NDXNAME")), QStringLiteral("NAME;QTY"));
    EXPECT_THROW(ds->indexFields(QStringLiteral("ndxNone")), AppError);
    EXPECT_FALSE(ds->undoLastChange(true));
    ds->locate(QStringLiteral("ID"), 2);
    ds->edit();
    ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Hex nut"));
    ds->post();
    ds->appendRecord({4, QStringLiteral("Screw")});
    ds->first();
    ds->deleteRecord();
    ds->last();
    EXPECT_TRUE(ds->undoLastChange(true)); // the delete: the cursor goes to the row back
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(ds->undoLastChange(false)); // the insert
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInteger(), 1); // the cursor stayed
    ds->edit(); // a pending edit is cancelled, not undone into the log
    ds->fieldByName(QStringLiteral("QTY")).setAsInteger(7);
    EXPECT_TRUE(ds->undoLastChange(true)); // the edit of row 2
    EXPECT_EQ(name(*ds), QStringLiteral("Nut"));
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_FALSE(ds->undoLastChange(true));
}

// One record gone from the view alone (deleted, its insert cancelled,
// undone or reverted) is told with the place it had, in the view's filter
// and order; the records after it are those that were there. A change that
// also changed or moved other records, or one made while the controls
// were off, is told as a change of every record (0); a record being
// inserted and cancelled leaves no row and tells no change of the rows.
TEST(ClientDataSet, ARecordGoneAloneIsToldWithThePlaceItHad)
{
    const std::vector<ItemRow> fourItems = {threeItems[0], threeItems[1], threeItems[2], {4, "Pin", "0.05", nullptr, 5}};
    const auto insertAt = [](ClientDataSet& ds, int recNo) {
        ds.setRecNo(recNo);
        ds.insertRecord({9, QStringLiteral("New")});
    };
    const auto deleteAt = [](ClientDataSet& ds, int recNo) {
        ds.setRecNo(recNo);
        ds.deleteRecord();
    };
    int point = 0;
    const struct {
        const char* change;
        std::function<void(ClientDataSet&)> before;
        std::function<void(ClientDataSet&)> make;
        std::vector<int> told;  // each DataSetChanged's removedRecordAt()
        std::vector<int> after; // the ids shown afterwards
    } cases[] = {
        {"the first record deleted", {}, [&](ClientDataSet& ds) { deleteAt(ds, 1); }, {1}, {2, 3, 4}},
        {"a record in the middle deleted", {}, [&](ClientDataSet& ds) { deleteAt(ds, 3); }, {3}, {1, 2, 4}},
        {"the last record deleted", {}, [&](ClientDataSet& ds) { deleteAt(ds, 4); }, {4}, {1, 2, 3}},
        {"the only record deleted",
         [](ClientDataSet& ds) {
             ds.setFilter(QStringLiteral("ID = 2"));
             ds.setFiltered(true);
         },
         [&](ClientDataSet& ds) { deleteAt(ds, 1); }, {1}, {}},
        {"deleted in a filtered view",
         [](ClientDataSet& ds) {
             ds.setFilter(QStringLiteral("ID > 1"));
             ds.setFiltered(true);
         },
         [&](ClientDataSet& ds) { deleteAt(ds, 2); }, {2}, {2, 4}},
        {"deleted in a sorted view", [](ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("QTY")); },
         [&](ClientDataSet& ds) { deleteAt(ds, 2); }, {2}, {3, 1, 2}},
        {"records deleted one after another", {},
         [&](ClientDataSet& ds) {
             deleteAt(ds, 1);
             deleteAt(ds, 2);
         },
         {1, 2}, {2, 4}},
        {"an insert cancelled with the log", [&](ClientDataSet& ds) { insertAt(ds, 2); },
         [](ClientDataSet& ds) { ds.cancelUpdates(); }, {2}, {1, 2, 3, 4}},
        {"an insert undone", [&](ClientDataSet& ds) { insertAt(ds, 3); },
         [](ClientDataSet& ds) { ds.undoLastChange(true); }, {3}, {1, 2, 3, 4}},
        {"an inserted record edited, then reverted",
         [&](ClientDataSet& ds) {
             insertAt(ds, 1);
             ds.edit();
             ds.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Renamed"));
             ds.post();
         },
         [](ClientDataSet& ds) { ds.revertRecord(); }, {1}, {1, 2, 3, 4}},
        {"back to a save point before an insert",
         [&](ClientDataSet& ds) {
             point = ds.savePoint();
             insertAt(ds, 4);
         },
         [&](ClientDataSet& ds) { ds.setSavePoint(point); }, {4}, {1, 2, 3, 4}},
        {"a record being inserted cancelled", [](ClientDataSet& ds) { ds.setRecNo(2); },
         [](ClientDataSet& ds) {
             ds.insert();
             ds.cancel();
         },
         {}, {1, 2, 3, 4}},
        {"an edit undone",
         [](ClientDataSet& ds) {
             ds.edit();
             ds.fieldByName(QStringLiteral("QTY")).setAsInteger(7);
             ds.post();
         },
         [](ClientDataSet& ds) { ds.undoLastChange(true); }, {0}, {1, 2, 3, 4}},
        {"two inserts cancelled",
         [&](ClientDataSet& ds) {
             insertAt(ds, 1);
             ds.insertRecord({8, QStringLiteral("Other")});
         },
         [](ClientDataSet& ds) { ds.cancelUpdates(); }, {0}, {1, 2, 3, 4}},
        {"an insert and an edit of another record cancelled",
         [&](ClientDataSet& ds) {
             insertAt(ds, 1);
             ds.setRecNo(3);
             ds.edit();
             ds.fieldByName(QStringLiteral("QTY")).setAsInteger(7);
             ds.post();
         },
         [](ClientDataSet& ds) { ds.cancelUpdates(); }, {0}, {1, 2, 3, 4}},
        {"a delete whose handler edits another record",
         [](ClientDataSet& ds) {
             ds.afterDelete = [](ClientDataSet& list) {
                 list.first();
                 list.edit();
                 list.fieldByName(QStringLiteral("QTY")).setAsInteger(7);
                 list.post();
             };
         },
         [&](ClientDataSet& ds) { deleteAt(ds, 3); }, {0, 0}, {1, 2, 4}},
        {"a delete while the controls are off", {},
         [&](ClientDataSet& ds) {
             ds.disableControls();
             deleteAt(ds, 2);
             ds.enableControls();
         },
         {0}, {1, 3, 4}},
    };
    struct Screen : DataSetObserver {
        std::vector<int> told;
        void dataSetChanged(ClientDataSet& ds, DataSetEvent event, const Field*) override
        {
            if (event == DataSetEvent::DataSetChanged)
                told.push_back(ds.removedRecordAt());
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        auto ds = makeItems(fourItems);
        if (c.before)
            c.before(*ds);
        Screen screen;
        ds->addObserver(&screen);
        c.make(*ds);
        ds->removeObserver(&screen);
        EXPECT_EQ(screen.told, c.told);
        EXPECT_EQ(ds->removedRecordAt(), 0) << "told only while the change is sent";
        ds->afterDelete = {};
        EXPECT_EQ(ids(*ds), c.after);
    }
}
