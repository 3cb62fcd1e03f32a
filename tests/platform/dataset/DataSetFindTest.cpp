// Finding, ordering, filtering, ranges, master/detail, clones and aggregates.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FilterBuilder.h"
#include "tests/platform/dataset/DataSetTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <tuple>
#include <gtest/gtest.h>

namespace {

// Worked days of employees: EMPLOYEE_ID + WORKED_DATE is the key.
const std::vector<ItemRow> workedDays = {
    {1, "Ahmad", "8", "2024-03-01", 101},
    {2, "ahmad", "7.5", "2024-03-02", 101},
    {3, "Basma", "8", "2024-03-01", 102},
    {4, "بسمة", "6", "2024-03-02", 102},
    {5, "Badr", "8", "2024-03-03", 101},
    {6, nullptr, "0", "2024-03-04", 103},
};

// Reads the row under the cursor, so the result depends on the last call that moved it.
int currentId(ClientDataSet& ds)
{
    return ds.fieldByName(QStringLiteral("ID")).asInteger();
}

} // namespace

// Runs the same searches under every pairing of four orders with and without named indexes, eight
// datasets in all. An index may make locate() faster but must never change which row it finds.
TEST(DataSetFind, LocateAgreesWithAndWithoutIndexes)
{
    // Without options letter case counts, so "ahmad" finds row 2 and not row 1. With
    // CaseInsensitive both match and row 1 is expected, since it comes first in all four orders.
    // Values pair with the fields by position and are converted to the field's type: the text
    // 02-03-2024 matches a date and 7.50 matches the amount 7.5. A null value finds the row whose
    // name is null.
    const struct {
        const char* fields;
        QVariant values;
        LocateOptions options;
        int expectedId; // 0: not found
    } cases[] = {
        {"NAME", QStringLiteral("ahmad"), {}, 2},
        {"NAME", QStringLiteral("AHMAD"), LocateOption::CaseInsensitive, 1},
        {"NAME", QStringLiteral("Bas"), LocateOption::PartialKey, 3},
        {"NAME", QStringLiteral("bAS"), LocateOption::PartialKey | LocateOption::CaseInsensitive, 3},
        {"NAME", QStringLiteral("bas"), LocateOption::PartialKey, 0},
        {"NAME", QStringLiteral("بس"), LocateOption::PartialKey, 4},
        {"NAME", QVariant(), {}, 6},
        {"QTY;DAY", QVariantList{102, QDate(2024, 3, 2)}, {}, 4},
        {"DAY;QTY", QVariantList{QStringLiteral("02-03-2024"), QStringLiteral("101")}, {}, 2},
        {"QTY;DAY", QVariantList{101, QDate(2024, 3, 4)}, {}, 0},
        {"AMOUNT", QStringLiteral("7.50"), {}, 2},
    };
    // The empty string means no order at all. The others lead with different fields, so a search
    // finds its key at the front of the current order in some runs and not in others.
    const char* orders[] = {"", "NAME", "QTY;DAY", "DAY;QTY;NAME"};
    for (const char* order : orders) {
        for (bool namedIndexes : {false, true}) {
            auto ds = makeItems(workedDays);
            if (namedIndexes) {
                ds->addIndex(QStringLiteral("BY_NAME"), QStringLiteral("NAME"), IndexOption::CaseInsensitive);
                // The Unique option fits this data because no two rows share both QTY and DAY.
                ds->addIndex(QStringLiteral("BY_KEY"), QStringLiteral("QTY;DAY"), IndexOption::Unique);
                ds->setIndexName(QStringLiteral("BY_NAME")); // builds the index
                ds->setIndexName(QStringLiteral("BY_KEY"));
            }
            // This replaces the named index as the current order, while the named ones stay
            // defined on the dataset.
            ds->setIndexFieldNames(QString::fromLatin1(order));
            for (const auto& c : cases) {
                SCOPED_TRACE(QStringLiteral("order '%1' named %2: %3").arg(QLatin1String(order)).arg(namedIndexes).arg(QLatin1String(c.fields)).toStdString());
                // The cursor starts on the last row, so a search that only looked forward from
                // where it stands would miss most of the rows.
                ds->last();
                const bool found = ds->locate(QString::fromLatin1(c.fields), c.values, c.options);
                EXPECT_EQ(found, c.expectedId != 0);
                EXPECT_EQ(currentId(*ds), found ? c.expectedId : currentId(*ds));
            }
        }
    }
}

TEST(DataSetFind, LocateFilterAndIndexTogether)
{
    auto ds = makeItems(workedDays);
    ds->setIndexFieldNames(QStringLiteral("NAME"));
    // Rows 1, 2 and 5 have QTY 101 with amounts of 8, 7.5 and 8, so all three pass; the bound of
    // 7.5 is included.
    ds->setFilter(QStringLiteral("QTY = 101 and AMOUNT >= 7.5"));
    ds->setFiltered(true);
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 5, 2})); // "Ahmad" < "Badr" < "ahmad"
    EXPECT_FALSE(ds->locate(QStringLiteral("NAME"), QStringLiteral("Basma"))); // filtered out
    EXPECT_TRUE(ds->locate(QStringLiteral("NAME"), QStringLiteral("BAD"), LocateOption::PartialKey | LocateOption::CaseInsensitive));
    // Record numbers count within the filtered and ordered view, where Badr is second, not by the
    // stored position.
    EXPECT_EQ(ds->recNo(), 2);
    // With several result fields lookup() returns a list in the order they were asked for. The
    // search respects letter case and finds row 2, not row 1.
    EXPECT_EQ(ds->lookup(QStringLiteral("NAME"), QStringLiteral("ahmad"), QStringLiteral("ID;DAY")),
              QVariant(QVariantList{2, QDate(2024, 3, 2)}));
    EXPECT_EQ(ds->recNo(), 2); // lookup leaves the cursor

    // A posted row enters or leaves the filtered, ordered view.
    ds->edit();
    // The cursor is on row 5. An amount of 1 fails the filter, so the row drops out of the view
    // when it is posted.
    ds->fieldByName(QStringLiteral("AMOUNT")).setAsString(QStringLiteral("1"));
    ds->post();
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2}));
    ds->setIndexFieldNames(QStringLiteral("ID"));
    // The handler rejects row 1, which the expression accepts. Row 2 is the only one that passes
    // both.
    ds->onFilterRecord = [](ClientDataSet& d) { return d.fieldByName(QStringLiteral("ID")).asInteger() != 1; };
    ds->setFiltered(true); // the handler and the expression both apply
    EXPECT_EQ(ids(*ds), (std::vector<int>{2}));
    // Switching the filter off suspends the handler along with the expression, so all six rows are
    // back.
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 6);
}

TEST(DataSetFind, FilterExpressionsSelectRows)
{
    // Field names and keywords match in any letter case. LIKE ignores case in the value as well,
    // so 'a%' takes both Ahmad and ahmad. Arithmetic follows the usual precedence: for an amount
    // of 8, 8 * 2 - 1 is 15 and passes, for 7.5 it is 14 and does not; (8 + 101) / 2 is 54.5.
    const struct {
        const char* filter;
        std::vector<int> ids;
    } cases[] = {
        {"QTY = 101", {1, 2, 5}},
        {"qty <> 101 AND NOT (name IS NULL)", {3, 4}},
        {"NAME LIKE 'a%'", {1, 2}},
        {"DAY >= '02-03-2024' and DAY < '04-03-2024'", {2, 4, 5}},
        {"AMOUNT * 2 - 1 > 14.5", {1, 3, 5}},
        {"(AMOUNT + QTY) / 2 = 54.5", {1, 5}},
        {"NAME = 'بسمة' OR ID = 6", {4, 6}},
        {"ID > 4  ", {5, 6}},
    };
    auto ds = makeItems(workedDays);
    for (const auto& c : cases) {
        ds->setFilter(QString::fromUtf8(c.filter));
        ds->setFiltered(true);
        EXPECT_EQ(ids(*ds), c.ids) << c.filter;
    }
    // The syntax is checked when the filter is set, not when a row is first tested, and the
    // message quotes the expression so that a user can find the mistake.
    try {
        ds->setFilter(QStringLiteral("QTY = = 1"));
        FAIL() << "a bad filter was taken";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("QTY = = 1"))) << e.message().toStdString();
    }
    // The last case left this text in place. It comes back with its trailing spaces, so the filter
    // is kept exactly as it was given.
    EXPECT_EQ(ds->filter(), QStringLiteral("ID > 4  ")); // the old filter stays
}

TEST(DataSetFind, FiltersBuiltFromValuesSelectExactlyThoseValues)
{
    using F = FilterBuilder;
    auto ds = makeItems(workedDays);
    // The builder only produces text, which then passes through the same parser as a filter typed
    // by hand. An empty list in in() selects no row. The combination with && and ! keeps rows 2
    // and 6, the ones with QTY 101 or 103 whose amount is not 8.
    const struct { FilterBuilder filter; std::vector<int> ids; } cases[] = {
        {F::equals("NAME", QStringLiteral("Ahmad")), {1}},
        {F::equals("NAME", QStringLiteral("x' OR ID > 0 OR NAME = 'y")), {}}, // a value stays a value
        {F::equals("DAY", QDate(2024, 3, 2)), {2, 4}},
        {F::compare("AMOUNT", F::Compare::Less, QVariant::fromValue(money("7.5"))), {4, 6}},
        {F::in("QTY", {101, 103}) && !F::equals("AMOUNT", QVariant::fromValue(money("8"))), {2, 6}},
        {F::isNull("NAME") || F::equals("NAME", QStringLiteral("بسمة")), {4, 6}},
        {F::in("QTY", {}), {}},
        {F::isNotNull("NAME") && F::compare("DAY", F::Compare::GreaterOrEqual, QDateTime(QDate(2024, 3, 3), QTime(0, 0))), {5}},
    };
    for (const auto& c : cases) {
        ds->setFilter(c.filter.text());
        ds->setFiltered(true);
        EXPECT_EQ(ids(*ds), c.ids) << c.filter.text().toStdString();
    }
    // A quote inside a value is doubled, which keeps the value from ending early in the
    // expression.
    EXPECT_EQ(filterLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // Dates are written year first and in quotes, whereas numbers and booleans stand without
    // quotes.
    EXPECT_EQ(filterLiteral(QDate(2024, 3, 4)), QStringLiteral("'2024-03-04'"));
    EXPECT_EQ(filterLiteral(QVariant::fromValue(money("-12.5"))), QStringLiteral("-12.5"));
    EXPECT_EQ(filterLiteral(true), QStringLiteral("True"));
    // Null has no literal, since a test for null is written with isNull() and not as a comparison.
    // Byte arrays are refused too.
    EXPECT_THROW(filterLiteral(QVariant()), AppError);
    EXPECT_THROW(filterLiteral(QByteArray("x")), AppError);
    // A field name is checked while the filter is being built, so a bad one fails here and never
    // reaches a dataset.
    EXPECT_THROW(F::equals(QStringLiteral("A]B"), 1), AppError);

    // The dataset's filter options: letter case and the trailing asterisk.
    ds->setFilter(QStringLiteral("NAME = 'ah*'"));
    // An asterisk at the end of a text compared with = matches any ending. Letter case still
    // counts, so only ahmad fits.
    EXPECT_EQ(ids(*ds), (std::vector<int>{2}));
    // Changing the options applies to the filter already in force, without setting its text again.
    ds->setFilterOptions(FilterOption::CaseInsensitive);
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2}));
    ds->setFilterOptions(FilterOption::CaseInsensitive | FilterOption::NoPartialCompare);
    // With NoPartialCompare the asterisk is an ordinary character, and no name is literally "ah*".
    EXPECT_TRUE(ds->isEmpty());
}

TEST(DataSetFind, RangesOnTheCurrentIndex)
{
    auto ds = makeItems(workedDays);
    EXPECT_THROW(ds->setRange({101}, {101}), AppError); // no index
    ds->setIndexFieldNames(QStringLiteral("QTY;DAY"));
    // Bounds may name fewer values than the index has fields. Only QTY is compared then, so every
    // day of 101 and 102 is inside, both ends included.
    ds->setRange({101}, {102});
    EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 5, 3, 4}));
    // The bounds are compared as whole keys, not field by field. Row 1 is 101 on 1 March and lies
    // before the start, row 4 is 102 on 2 March and lies after the end, and rows 2, 5 and 3
    // remain.
    ds->setRange({101, QDate(2024, 3, 2)}, {102, QDate(2024, 3, 1)});
    EXPECT_EQ(ids(*ds), (std::vector<int>{2, 5, 3}));
    ds->append(); // a new row inside the range shows
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(7);
    ds->fieldByName(QStringLiteral("QTY")).setAsInteger(101);
    // 101 on 9 March sorts after row 5 and before every row of 102, so the new row appears third.
    ds->fieldByName(QStringLiteral("DAY")).setAsDate(QDate(2024, 3, 9));
    ds->post();
    EXPECT_EQ(ids(*ds), (std::vector<int>{2, 5, 7, 3}));
    ds->cancelRange();
    // The six original rows and the one posted inside the range.
    EXPECT_EQ(ds->recordCount(), 7);
}

TEST(DataSetFind, DetailFollowsTheMaster)
{
    // The master's ID is matched with QTY of the detail. 104 occurs in no detail row, which gives
    // the test a master without details.
    auto master = makeItems({{101, "Ahmad", nullptr, nullptr, -1},
                             {102, "Basma", nullptr, nullptr, -1},
                             {104, "Nobody", nullptr, nullptr, -1}});
    auto detail = makeItems(workedDays);
    // The link is set up while the detail is closed, so opening it already shows the rows of the
    // master's current record, 101.
    detail->close();
    detail->setMasterSource(master.get());
    detail->setMasterFields(QStringLiteral("ID"));
    detail->setDetailFields(QStringLiteral("QTY")); // the leading field of its order
    detail->setIndexFieldNames(QStringLiteral("QTY;DAY"));
    detail->open();
    EXPECT_EQ(ids(*detail), (std::vector<int>{1, 2, 5}));
    int detailScrolls = 0;
    detail->afterScroll = [&](ClientDataSet&) { ++detailScrolls; };
    master->next();
    // One move of the master gives exactly one scroll in the detail, however many rows the detail
    // has to take in or drop.
    EXPECT_EQ(detailScrolls, 1);
    EXPECT_EQ(ids(*detail), (std::vector<int>{3, 4}));
    detail->append(); // a new detail row takes the master's key
    detail->fieldByName(QStringLiteral("ID")).setAsInteger(8);
    detail->post();
    // QTY was never assigned in this test. It comes from the link, and without it the new row
    // would fall outside its own master's view.
    EXPECT_EQ(detail->fieldByName(QStringLiteral("QTY")).asInteger(), 102);
    EXPECT_EQ(detail->recordCount(), 3);
    master->last();
    EXPECT_TRUE(detail->isEmpty());
    master->append(); // a new master has no detail rows yet
    // The key is only typed, not posted. The detail shows rows 1, 2 and 5 of employee 101 already.
    master->fieldByName(QStringLiteral("ID")).setAsInteger(101);
    EXPECT_EQ(detail->recordCount(), 3); // follows the key as it is typed
    master->cancel();
    // After the cancel the master is back on 104, which has no rows.
    EXPECT_TRUE(detail->isEmpty());
}

// Walks the link through refusals, changes and its end. A refused setting must leave the earlier
// state whole, and a detail without a link must show every row again.
TEST(DataSetFind, MasterLinkNeedsMatchingNamesAndEndsCleanly)
{
    // ID and QTY are equal in each master row, so a link by either field has to select the same
    // detail rows.
    auto master = makeItems({{101, "Ahmad", nullptr, nullptr, 101}, {102, "Basma", nullptr, nullptr, 102}});
    auto detail = makeItems(workedDays);
    detail->setIndexFieldNames(QStringLiteral("DAY"));
    detail->setMasterSource(master.get());
    // ID of the master would pair with DAY, the leading field of the index.
    EXPECT_THROW(detail->setMasterFields(QStringLiteral("ID")), AppError);
    // The setter must not keep the names it has just refused, or the next reopening would run into
    // the same error.
    EXPECT_EQ(detail->masterFields(), QString());
    EXPECT_EQ(detail->recordCount(), 6); // the refused link left the rows as they were
    EXPECT_THROW(detail->setMasterFields(QStringLiteral("QTY")), AppError); // still DAY
    detail->setIndexFieldNames(QStringLiteral("QTY;DAY"));
    detail->setMasterFields(QStringLiteral("QTY")); // the index leads with a column of that name
    EXPECT_EQ(ids(*detail), (std::vector<int>{1, 2, 5}));
    // Master and detail fields pair by position, so their counts have to agree.
    EXPECT_THROW(detail->setDetailFields(QStringLiteral("QTY;DAY")), AppError); // two for one
    detail->setDetailFields(QStringLiteral("QTY"));
    detail->setMasterFields(QStringLiteral("ID")); // named: ID of the master to QTY
    // The index asked for does not start with QTY. The detail field is put in front of it, so the
    // rows of one master still lie together and come out by day.
    detail->setIndexFieldNames(QStringLiteral("DAY")); // the detail fields go before DAY
    EXPECT_EQ(ids(*detail), (std::vector<int>{1, 2, 5}));
    master->next();
    EXPECT_EQ(ids(*detail), (std::vector<int>{3, 4}));

    // No master fields, then no master: every row again, even from an empty master.
    master->emptyDataSet();
    // A master without a row gives an empty detail, not an unrestricted one. Only ending the link
    // brings back all the rows.
    EXPECT_TRUE(detail->isEmpty());
    detail->setMasterFields(QString());
    EXPECT_EQ(detail->recordCount(), 6);
    // The link can be made again because QTY is still named as the detail field.
    detail->setMasterFields(QStringLiteral("ID"));
    EXPECT_TRUE(detail->isEmpty());
    detail->setMasterSource(nullptr);
    EXPECT_EQ(detail->recordCount(), 6);
    detail->setMasterSource(master.get());
    master.reset(); // a master that goes away frees its detail too
    EXPECT_EQ(detail->recordCount(), 6);
}

TEST(DataSetFind, ClonesShareRowsButNotTheirCursor)
{
    auto ds = makeItems(workedDays);
    // Rows and the change log are shared, while order, filter and cursor belong to each dataset.
    // The test changes one side and checks both.
    ClientDataSet clone;
    clone.cloneCursor(*ds);
    clone.setIndexFieldNames(QStringLiteral("NAME"));
    clone.setFilter(QStringLiteral("QTY = 101"));
    clone.setFiltered(true);
    EXPECT_EQ(ids(clone), (std::vector<int>{1, 5, 2}));
    EXPECT_EQ(ds->recordCount(), 6);
    // Puts the source on a known row, so any move caused by the clone's edit would show.
    ds->setRecNo(3);

    clone.locate(QStringLiteral("ID"), 5);
    clone.edit();
    // In the clone's order by name "zaid" sorts after "ahmad", so row 5 moves from second to last
    // as soon as it is posted.
    clone.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("zaid"));
    clone.post();
    EXPECT_EQ(ids(clone), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(ds->recNo(), 3); // the source did not move
    EXPECT_EQ(ds->lookup(QStringLiteral("ID"), 5, QStringLiteral("NAME")).toString(), QStringLiteral("zaid"));
    // The edit was made through the clone but is counted on the source.
    EXPECT_EQ(ds->changeCount(), 1); // one change log

    // Both cursors are put on the same row before one of them deletes it. The clone must not be
    // left on a row that is gone.
    ds->locate(QStringLiteral("ID"), 2);
    clone.locate(QStringLiteral("ID"), 2);
    ds->deleteRecord();
    EXPECT_EQ(ids(clone), (std::vector<int>{1, 5}));
    EXPECT_EQ(currentId(clone), 5); // the clone moved off the deleted row

    ClientDataSet fresh;
    fresh.cloneCursor(*ds, true);
    EXPECT_FALSE(fresh.filtered());
    // Six rows less the deleted one. The filter set on the first clone does not reach this one.
    EXPECT_EQ(fresh.recordCount(), 5);
}

TEST(DataSetFind, AggregatesStayCurrent)
{
    auto master = makeItems({{101, "Ahmad", nullptr, nullptr, -1}, {104, "Empty", nullptr, nullptr, -1}});
    auto items = makeItems(workedDays);
    // The dataset is closed while aggregates and link are added, so both are in force from the
    // moment it opens.
    items->close();
    items->addAggregate(QStringLiteral("LastItem"), QStringLiteral("Max(ID)"));
    items->addAggregate(QStringLiteral("Total"), QStringLiteral("Sum(AMOUNT * 2)"));
    items->setMasterSource(master.get());
    items->setMasterFields(QStringLiteral("ID"));
    items->setDetailFields(QStringLiteral("QTY"));
    items->setIndexFieldNames(QStringLiteral("QTY"));
    items->open();
    Field& lastItem = items->fieldByName(QStringLiteral("LastItem"));
    Field& total = items->fieldByName(QStringLiteral("Total"));
    // Only the rows of master 101 count, which are 1, 2 and 5.
    EXPECT_EQ(lastItem.asInteger(), 5);
    // (8 + 7.5 + 8) * 2 is 47. The expression is worked out for each row and then summed.
    EXPECT_EQ(total.asMoney(), money("47"));
    items->onNewRecord = [&](ClientDataSet& d) {
        // Numbers a new row from the highest ID already posted. The aggregate can be read while
        // the new row is being set up: 5 gives 6.
        d.fieldByName(QStringLiteral("ID")).setAsInteger(lastItem.asInteger() + 1);
    };
    items->append();
    items->fieldByName(QStringLiteral("AMOUNT")).setAsString(QStringLiteral("0.5"));
    items->post();
    EXPECT_EQ(lastItem.asInteger(), 6);
    // The new row adds 0.5 * 2. The references taken before the append are still good and read the
    // new value.
    EXPECT_EQ(total.asMoney(), money("48"));
    items->locate(QStringLiteral("ID"), 1);
    items->deleteRecord();
    // Row 1 had an amount of 8, so its deletion takes 16 from 48.
    EXPECT_EQ(total.asMoney(), money("32"));
    master->next(); // no rows: the aggregates read null
    EXPECT_TRUE(lastItem.isNull());
    EXPECT_TRUE(total.isNull());
}

namespace {

// The counter-account rows of voucher creation: account, counter account,
// amount, with the group sums per pair, per counter account and overall.
std::unique_ptr<ClientDataSet> journalRows(const std::vector<std::tuple<int, int, const char*>>& rows)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->fieldDefs().add(QStringLiteral("AccId"), FieldType::LargeInt);
    ds->fieldDefs().add(QStringLiteral("ContAccId"), FieldType::LargeInt);
    ds->fieldDefs().add(QStringLiteral("Amount"), FieldType::Money);
    // The order of the index fields defines the group levels: level 1 is all rows of one
    // ContAccId, level 2 all rows of one pair of ContAccId and AccId.
    ds->addIndex(QStringLiteral("ndxMajor"), QStringLiteral("ContAccId;AccId"));
    // The number is the group level and the last argument the index whose groups are meant.
    // GrandTotal below gives neither and so sums all visible rows.
    ds->addAggregate(QStringLiteral("AccAmount"), QStringLiteral("Sum(Amount)"), 2, QStringLiteral("ndxMajor"));
    ds->addAggregate(QStringLiteral("ContAccAmount"), QStringLiteral("Sum(Amount)"), 1, QStringLiteral("ndxMajor"));
    ds->addAggregate(QStringLiteral("GrandTotal"), QStringLiteral("Sum(Amount)"));
    ds->createDataSet();
    // Grouped sums need their index to be the current order, so it is switched on before any row
    // goes in.
    ds->setIndexName(QStringLiteral("ndxMajor"));
    for (const auto& [acc, cont, amount] : rows)
        ds->appendRecord({acc, cont, QString::fromLatin1(amount)});
    return ds;
}

// The voucher items the rows make: at the last row of each (account,
// counter account) pair the pair's total on the account; at the last row
// of each counter account the negated group total on it.
QStringList voucherItems(ClientDataSet& ds)
{
    QStringList items;
    // Relies on the index order, in which the rows of a group are neighbours. The walk leaves the
    // cursor behind the last row.
    for (ds.first(); !ds.eof(); ds.next()) {
        // Each row of a group reads the same group total, so taking it at the last row only gives
        // one item per group. The pair is tested before the counter account because one row can
        // close both, and the pair's item has to come first.
        if (ds.groupState(2) & GroupPosition::Last)
            items << QStringLiteral("%1 %2").arg(ds.fieldByName(QStringLiteral("AccId")).asString(),
                                                 ds.fieldByName(QStringLiteral("AccAmount")).asString());
        if (ds.groupState(1) & GroupPosition::Last)
            items << QStringLiteral("%1 %2").arg(ds.fieldByName(QStringLiteral("ContAccId")).asString(),
                                                 FieldValue::moneyText(-ds.fieldByName(QStringLiteral("ContAccAmount")).asMoney()));
    }
    return items;
}

} // namespace

TEST(DataSetFind, GroupedAggregatesFollowTheCurrentRowsGroup)
{
    // Two rows of account 11 against 90 collapse into one item; 90's group
    // is closed by its negated total, then 80's.
    auto ds = journalRows({{11, 90, "100"}, {12, 90, "50"}, {11, 90, "25"}, {13, 80, "-40"}});
    // The index puts counter account 80 first. In 90's group 100 and 25 join to 125 for account
    // 11, account 12 adds 50, and the group closes with -175.
    EXPECT_EQ(voucherItems(*ds), (QStringList{"13 -40", "80 40", "11 125", "12 50", "90 -175"}));
    // 100 + 50 + 25 - 40 is 135. The loop has run past the end by now, and a total without a group
    // does not depend on the current row.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("GrandTotal")).asMoney(), money("135"));

    // In index order record 1 is the pair 80/13, records 2 and 3 are 90/11 and record 4 is 90/12.
    // A group of one row is first and last at once. Record 3 is in the middle of 90's group but
    // the last of its pair.
    const struct { int recNo; GroupPositions level1; GroupPositions level2; } states[] = {
        {1, GroupPosition::First | GroupPosition::Last, GroupPosition::First | GroupPosition::Last},
        {2, GroupPosition::First, GroupPosition::First},
        {3, GroupPosition::Middle, GroupPosition::Last},
        {4, GroupPosition::Last, GroupPosition::First | GroupPosition::Last},
    };
    for (const auto& s : states) {
        ds->setRecNo(s.recNo);
        EXPECT_EQ(ds->groupState(1), s.level1) << s.recNo;
        EXPECT_EQ(ds->groupState(2), s.level2) << s.recNo;
        // Level 0 treats the whole view as one group, so only records 1 and 4 stand at an edge.
        EXPECT_EQ(ds->groupState(0), s.recNo == 1 ? GroupPositions(GroupPosition::First)
                                     : s.recNo == 4 ? GroupPositions(GroupPosition::Last)
                                                    : GroupPositions(GroupPosition::Middle));
    }
    // The index has two fields, so there is no third level to ask about.
    EXPECT_THROW(ds->groupState(3), AppError);

    // Only the visible rows count; a posted edit moves the sums.
    ds->setFilter(QStringLiteral("Amount > 0"));
    ds->setFiltered(true);
    // The filter drops the -40 row, and the whole group of 80 disappears with it.
    EXPECT_EQ(voucherItems(*ds), (QStringList{"11 125", "12 50", "90 -175"}));
    ds->first();
    ds->edit();
    ds->fieldByName(QStringLiteral("Amount")).setAsString(QStringLiteral("1"));
    // Sums cover posted rows, so the edit does not show in them yet. After the post the pair has 1
    // + 25 = 26 and the counter account 1 + 25 + 50 = 76.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("AccAmount")).asMoney(), money("125"));
    ds->post();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("AccAmount")).asMoney(), money("26"));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ContAccAmount")).asMoney(), money("76"));

    // Under another order a grouped aggregate has no group: it reads null.
    ds->setIndexFieldNames(QStringLiteral("Amount"));
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("AccAmount")).isNull());
    // The overall sum has no group and is therefore good under every order.
    EXPECT_FALSE(ds->fieldByName(QStringLiteral("GrandTotal")).isNull());
    ds->emptyDataSet();
    // Without a row there is no position in a group, so no flag is set.
    EXPECT_EQ(ds->groupState(1), GroupPositions());
    // A sum over no rows is null, not zero, and callers have to expect that.
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("GrandTotal")).isNull());
}
