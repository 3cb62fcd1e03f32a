// Fields: conversions, dates, calculated, internally calculated and lookup
// fields, properties by name, display formats, and what screens hear.

#include "platform/dataset/ClientDataSet.h"

#include "platform/core/AppError.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/FieldLookup.h"
#include "tests/platform/dataset/DataSetTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds the smallest dataset that can exercise one field type: a single field named F in one new
// row. The caller owns the dataset, so a Field reference taken from it is good only while the
// returned pointer lives.
std::unique_ptr<ClientDataSet> oneFieldOf(FieldType type, int size = 0, int scale = 0)
{
    auto ds = std::make_unique<ClientDataSet>();
    FieldDef def;
    def.name = QStringLiteral("F");
    def.type = type;
    def.size = size;
    def.scale = scale;
    ds->fieldDefs().append(def);
    ds->createDataSet();
    // The appended row is left unposted, so a test can assign F at once without calling edit()
    // first.
    ds->append();
    return ds;
}

} // namespace

// Each case feeds text through setAsString and compares the typed value that comes back. A refusal
// must be complete: an AppError that names the field, and a field that is still null afterwards.
TEST(DataSetField, TextConvertsToTheFieldTypeOrFails)
{
    // Ties round to the even digit: at scale 2, 2.345 gives 2.34 but 2.355 gives 2.36, and Money,
    // with four decimals, turns 12.34565 into 12.3456. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, so a conversion by way of double would lose the last digit. 40000 is
    // past the SmallInt limit of 32767. Fractions of a second count in ten-thousandths, so .5
    // becomes 5000.
    const struct {
        FieldType type;
        int size;
        int scale;
        const char* text;
        QVariant expected; // invalid: the text is refused
    } cases[] = {
        {FieldType::Integer, 0, 0, " 42 ", 42},
        {FieldType::Integer, 0, 0, "4.2", {}},
        {FieldType::SmallInt, 0, 0, "40000", {}},
        {FieldType::Byte, 0, 0, "-1", {}},
        {FieldType::LargeInt, 0, 0, "9007199254740993", qlonglong(9007199254740993LL)},
        {FieldType::Float, 0, 0, "1e3", 1000.0},
        {FieldType::Float, 0, 0, "1,5", {}},
        {FieldType::Money, 0, 0, "-0.00005", QVariant::fromValue(money("0"))},
        {FieldType::Money, 0, 0, "12.34565", QVariant::fromValue(money("12.3456"))},
        {FieldType::Decimal, 0, 2, "2.345", QVariant::fromValue(money("2.34"))},
        {FieldType::Decimal, 0, 2, "2.355", QVariant::fromValue(money("2.36"))},
        {FieldType::Money, 0, 0, "abc", {}},
        {FieldType::Boolean, 0, 0, "yes", true},
        {FieldType::Boolean, 0, 0, "maybe", {}},
        {FieldType::Date, 0, 0, "29-02-2024", QDate(2024, 2, 29)},
        {FieldType::Date, 0, 0, "31-02-2024", {}},
        {FieldType::DateTime, 0, 0, "01-03-2024 13:05", QVariant::fromValue(Timestamp(QDate(2024, 3, 1), TimeOfDay(13, 5)))},
        {FieldType::DateTime, 0, 0, "2024-03-31T00:30:00.1234", QVariant::fromValue(Timestamp(QDate(2024, 3, 31), TimeOfDay(0, 30, 0, 1234)))},
        {FieldType::Time, 0, 0, "7:05:09.5", QVariant::fromValue(TimeOfDay(7, 5, 9, 5000))},
        {FieldType::Time, 0, 0, "7:05:09.12345", {}},                   // a fifth decimal
        {FieldType::Time, 0, 0, "25:00", {}},
        {FieldType::String, 5, 0, "مرحبا بكم", {}},                  // too long: refused, never cut
        {FieldType::String, 5, 0, "مرحبا", QStringLiteral("مرحبا")},
        {FieldType::String, 2, 0, "😀😀", QStringLiteral("😀😀")},    // two characters in four code units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh dataset for each case keeps a value stored by an earlier one from upsetting the
        // null check below.
        auto ds = oneFieldOf(c.type, c.size, c.scale);
        Field& f = ds->fieldByName(QStringLiteral("F"));
        if (!c.expected.isValid()) {
            // EXPECT_THROW would discard the exception, and its message is needed here to check
            // that it quotes the field name.
            try {
                f.setAsString(QString::fromUtf8(c.text));
                // A non-fatal failure, so one wrongly accepted text does not hide the results of
                // the cases after it.
                ADD_FAILURE() << "accepted";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("'F'"))) << e.message().toStdString();
            }
            EXPECT_TRUE(f.isNull()); // the refused text left no value
            continue;
        }
        f.setAsString(QString::fromUtf8(c.text));
        EXPECT_EQ(f.value(), c.expected);
        // A null QString clears every type in the table except String, where it is kept as empty
        // text and the field does not read as null.
        f.setAsString(QString());
        EXPECT_EQ(f.isNull(), c.type != FieldType::String);
    }
}

TEST(DataSetField, ValidCharactersFollowTheType)
{
    // Characters are judged one by one, not as a whole text. Byte takes no minus because it has no
    // negative values, Money takes a sign and a point but no exponent, and Float takes the E as
    // well. Integer, Money and Float all refuse the comma, which agrees with the refusal of "1,5"
    // as Float text.
    const struct { FieldType type; const char* valid; const char* invalid; } cases[] = {
        {FieldType::Integer, "-7", ".,e"},
        {FieldType::Byte, "7", "-."},
        {FieldType::Money, "-12.5", ",eE"},
        {FieldType::Float, "1.5E-3", ","},
        {FieldType::String, "a ب,.-", ""},
    };
    for (const auto& c : cases) {
        auto ds = oneFieldOf(c.type, 10);
        const Field& f = ds->fieldByName(QStringLiteral("F"));
        for (QChar ch : QString::fromUtf8(c.valid))
            EXPECT_TRUE(f.isValidChar(ch)) << int(c.type) << ' ' << int(ch.unicode());
        // The String case has an empty list here, so this loop runs zero times for it.
        for (QChar ch : QString::fromUtf8(c.invalid))
            EXPECT_FALSE(f.isValidChar(ch)) << int(c.type) << ' ' << int(ch.unicode());
    }
    auto ds = oneFieldOf(FieldType::String, 10);
    Field& code = ds->fieldByName(QStringLiteral("F"));
    // The ValidChars property narrows one field beyond what its type allows, and it is matched by
    // exact letter case: B is in the list, b is not, although a String field without the property
    // takes lower case letters.
    code.setProperty(QStringLiteral("ValidChars"), QStringLiteral("ABC0123456789"));
    EXPECT_TRUE(code.isValidChar(u'B'));
    EXPECT_FALSE(code.isValidChar(u'b'));
}

TEST(DataSetField, ADeltaRowWithoutChangedBitsHasNoNewValues)
{
    // A change is carried as two rows, an Original row with the old values followed by a Modified
    // row with the new ones. The Modified row here marks no field as changed, so its nulls mean
    // "untouched" and must not be read as "set to null".
    DataPacket delta;
    delta.isDelta = true;
    delta.fields.append(FieldDef{QStringLiteral("ID"), FieldType::Integer});
    delta.fields.append(FieldDef{QStringLiteral("NAME"), FieldType::String, 20});
    delta.rows.push_back({{1, QStringLiteral("Bolt")}, DataPacket::RowState::Original, 0, {}, -1});
    delta.rows.push_back({{QVariant(), QVariant()}, DataPacket::RowState::Modified, 0, {}, -1}); // no bits at all
    ClientDataSet ds;
    ds.setData(delta);
    // Both rows of the pair are loaded as records of their own, and both must give the same
    // answers.
    for (int recNo : {1, 2}) {
        ds.setRecNo(recNo);
        EXPECT_TRUE(ds.fieldByName(QStringLiteral("NAME")).newValue().isNull());
        EXPECT_FALSE(ds.fieldByName(QStringLiteral("NAME")).changed());
        // Record 2 holds only nulls itself, so its old value Bolt has to come from the Original
        // row before it.
        EXPECT_EQ(ds.fieldByName(QStringLiteral("NAME")).oldValue().toString(), QStringLiteral("Bolt"));
    }
}

TEST(DataSetField, DatesConvertThroughDayNumbers)
{
    auto ds = oneFieldOf(FieldType::Date);
    Field& f = ds->fieldByName(QStringLiteral("F"));
    EXPECT_EQ(f.asDate(), QDate(1899, 12, 30)); // null reads as day 0
    EXPECT_EQ(f.asDayNumber(), 0);
    // A null date has empty text although asDate() returns a real day. Code that must tell null
    // from day 0 has to ask isNull() or look at the text.
    EXPECT_EQ(f.asString(), QString());
    // Day numbers count whole days from 30-12-1899. 1 January 2024 is day 45292, and 59 days
    // later, day 45351, is 29 February.
    f.setAsDayNumber(45351);
    EXPECT_EQ(f.asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(f.asString(), QStringLiteral("29-02-2024"));
    // asInteger() on a date gives the same day number as asDayNumber(), so the two can be mixed.
    EXPECT_EQ(f.asInteger(), 45351);
    // Numbers below zero are valid and count backwards from day 0.
    f.setAsDayNumber(-1);
    EXPECT_EQ(f.asDate(), QDate(1899, 12, 29));
}

TEST(DataSetField, CalculatedAndLookupFieldsFollowTheLookedUpRow)
{
    // The lookup fields keep the raw pointer parts.get(). Declaring parts before lines makes it
    // the later of the two to be destroyed, so the pointer stays good for as long as lines exists.
    auto parts = makeItems({{1, "Bolt", "1.5", nullptr, -1}, {2, "Nut", "0.25", nullptr, -1}});
    auto lines = std::make_unique<ClientDataSet>();
    lines->addField(QStringLiteral("LINE"), FieldType::Integer);
    lines->addField(QStringLiteral("PART_ID"), FieldType::Integer);
    lines->addField(QStringLiteral("QUANTITY"), FieldType::Integer);
    // A lookup takes the key field of this dataset, the other dataset, the key field there and the
    // field to show: PART_ID is searched in ID and gives NAME.
    lines->addField(QStringLiteral("PartName"), FieldType::String, 40, FieldKind::Lookup)
        .setLookup(QStringLiteral("PART_ID"), parts.get(), QStringLiteral("ID"), QStringLiteral("NAME"));
    lines->addField(QStringLiteral("Price"), FieldType::Money, 0, FieldKind::Lookup)
        .setLookup(QStringLiteral("PART_ID"), parts.get(), QStringLiteral("ID"), QStringLiteral("AMOUNT"));
    lines->addField(QStringLiteral("Total"), FieldType::Money, 0, FieldKind::Calculated);
    int passes = 0;
    // The handler reads a lookup field, Price, so lookups must already be resolved when it runs.
    // It counts its own runs, which lets the test tell a cached value from a recalculated one.
    lines->onCalcFields = [&](ClientDataSet& d) {
        ++passes;
        EXPECT_EQ(d.state(), DataSetState::CalcFields);
        const Money price = d.fieldByName(QStringLiteral("Price")).asMoney();
        d.fieldByName(QStringLiteral("Total")).setAsMoney(price.multipliedBy(d.fieldByName(QStringLiteral("QUANTITY")).asInteger()));
    };
    lines->createDataSet();
    lines->appendRecord({1, 2, 4});
    lines->appendRecord({2, 9, 1}); // no such part
    lines->first();
    EXPECT_EQ(lines->fieldByName(QStringLiteral("PartName")).asString(), QStringLiteral("Nut"));
    // Part 2 costs 0.25 and the line has a quantity of 4, so the total is 1.
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Total")).asMoney(), money("1"));
    // The count is compared with itself later rather than with a fixed number, because how many
    // passes the first read takes is not part of the rule.
    const int passesAfterFirstRead = passes;
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Total")).asMoney(), money("1"));
    EXPECT_EQ(passes, passesAfterFirstRead); // unchanged data: no second pass

    parts->locate(QStringLiteral("ID"), 2); // the looked-up row changes
    parts->edit();
    parts->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Hex nut"));
    parts->fieldByName(QStringLiteral("AMOUNT")).setAsString(QStringLiteral("0.3"));
    parts->post();
    // Nothing was called on lines since the part was posted, so a cached lookup or total has to
    // notice the change in the other dataset by itself: 0.3 times 4 is now 1.2.
    EXPECT_EQ(lines->fieldByName(QStringLiteral("PartName")).asString(), QStringLiteral("Hex nut"));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Total")).asMoney(), money("1.2"));

    int scrolls = 0; // a grid reads any row without moving the cursor
    lines->afterScroll = [&](ClientDataSet&) { ++scrolls; };
    lines->fieldByName(QStringLiteral("Total")).setDisplayFormat(QStringLiteral("0.00"));
    // Row 2 has no matching part, so its price is null, reads as zero money and still makes a
    // total that can be shown.
    EXPECT_EQ(lines->displayTextAt(2, lines->fieldByName(QStringLiteral("Total"))), QStringLiteral("0.00"));
    EXPECT_EQ(lines->valueAt(1, lines->fieldByName(QStringLiteral("PartName"))).toString(), QStringLiteral("Hex nut"));
    EXPECT_EQ(lines->displayTextAt(1, lines->fieldByName(QStringLiteral("Total"))), QStringLiteral("1.20"));
    // Reading other rows must leave the cursor where it was and fire no scroll handler, or
    // painting a grid would itself set off further work.
    EXPECT_EQ(lines->recNo(), 1);
    EXPECT_EQ(scrolls, 0);

    lines->edit(); // the edit buffer is calculated as it changes
    lines->fieldByName(QStringLiteral("PART_ID")).setAsInteger(1);
    // Part 1 costs 1.5, so the total is 6 before anything is posted. Lookups and calculated fields
    // follow the edit buffer, not the stored row.
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Total")).asMoney(), money("6"));
    // A calculated field can be assigned inside onCalcFields, as the handler above does, but not
    // from outside, even while the record is being edited.
    EXPECT_THROW(lines->fieldByName(QStringLiteral("Total")).setAsMoney(money("1")), AppError);
    lines->cancel();
    lines->next();
    // A key without a match gives a null lookup, not an error, and the total made from it is zero.
    EXPECT_TRUE(lines->fieldByName(QStringLiteral("PartName")).isNull());
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Total")).asMoney(), money("0"));
}

// Internally calculated fields are stored at post and follow the fields
// they are made of while the record is edited.
TEST(DataSetField, InternallyCalculatedFieldsAreStoredAtPost)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->addField(QStringLiteral("FISCAL_YEAR_START"), FieldType::Date);
    ds->addField(QStringLiteral("YearNo"), FieldType::Integer, 0, FieldKind::InternalCalc);
    ds->addField(QStringLiteral("Shown"), FieldType::String, 20, FieldKind::Calculated);
    // Records the state of each pass, so the InternalCalc passes can be counted apart from the
    // CalcFields ones.
    QList<DataSetState> passes;
    ds->onCalcFields = [&](ClientDataSet& d) {
        passes << d.state();
        // The same handler serves both kinds of pass. The stored field YearNo is set in the
        // InternalCalc pass alone, while Shown is set in every pass and is built from YearNo, so
        // YearNo has to be set first.
        if (d.state() == DataSetState::InternalCalc)
            d.fieldByName(QStringLiteral("YearNo")).setAsInteger(d.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asDate().year());
        d.fieldByName(QStringLiteral("Shown")).setAsString(QStringLiteral("Year %1").arg(d.fieldByName(QStringLiteral("YearNo")).asInteger()));
    };
    ds->createDataSet();
    // The years are out of order on purpose for the index check further down: insertion order is
    // 2024, 2021, 2023.
    for (int year : {2024, 2021, 2023}) {
        ds->append();
        ds->fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsDate(QDate(year, 7, 1));
        ds->post();
    }
    // Three rows, each with one pass when the date is set and one at the post, make 6.
    EXPECT_EQ(passes.count(DataSetState::InternalCalc), 6) << "a pass at each change and at each post";
    ds->edit();
    // The cursor is still on the row posted last, the one for 2023.
    ds->fieldByName(QStringLiteral("FISCAL_YEAR_START")).setAsDate(QDate(2022, 7, 1));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("YearNo")).asInteger(), 2022) << "before the post";
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Shown")).asString(), QStringLiteral("Year 2022"));
    ds->cancel();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("YearNo")).asInteger(), 2023) << "a cancel gives the stored value back";
    ds->setIndexFieldNames(QStringLiteral("YearNo")); // stored, so it can order the rows
    EXPECT_EQ(ids(*ds, "YearNo"), (std::vector<int>{2021, 2023, 2024}));
    ds->first();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("Shown")).asString(), QStringLiteral("Year 2021"));
    EXPECT_TRUE(passes.contains(DataSetState::CalcFields));

    ClientDataSet copy; // a loaded row is calculated when it arrives
    copy.addField(QStringLiteral("FISCAL_YEAR_START"), FieldType::Date);
    copy.addField(QStringLiteral("YearNo"), FieldType::Integer, 0, FieldKind::InternalCalc);
    // This handler adds one year, so the result shows whether the rows were calculated again or
    // the packet's YearNo was simply kept: 2024, 2021 and 2023 arrive and become 2025, 2022 and
    // 2024. The order also shows that the packet has its rows in stored order, not in that of the
    // source's index.
    copy.onCalcFields = [](ClientDataSet& d) {
        if (d.state() == DataSetState::InternalCalc)
            d.fieldByName(QStringLiteral("YearNo")).setAsInteger(d.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asDate().year() + 1);
    };
    copy.setData(ds->data());
    EXPECT_EQ(ids(copy, "YearNo"), (std::vector<int>{2025, 2022, 2024}));
}

// A value calculated for a row as it arrives is stored as a value set in an
// edit is: rounded to the field's scale, refused out of the field's range.
TEST(DataSetField, ArrivingRowsTakeCalculatedValuesAsAnEditWould)
{
    // The setter used does not always match the field type, so the conversion is tested too: an
    // integer becomes 3.0 in a Float field and a qlonglong in a LargeInt one, 2.355 rounds to 2.36
    // at scale 2, and 40000 does not fit a SmallInt.
    const struct {
        FieldType type;
        int scale;
        std::function<void(Field&)> set;
        QVariant expected; // invalid: the value is refused
    } cases[] = {
        {FieldType::Money, 0, [](Field& f) { f.setAsMoney(money("-12.3456")); }, QVariant::fromValue(money("-12.3456"))},
        {FieldType::Money, 0, [](Field& f) { f.setAsMoney(Money()); }, QVariant::fromValue(money("0"))},
        {FieldType::Decimal, 2, [](Field& f) { f.setAsMoney(money("2.355")); }, QVariant::fromValue(money("2.36"))},
        {FieldType::Integer, 0, [](Field& f) { f.setAsInteger(-7); }, -7},
        {FieldType::LargeInt, 0, [](Field& f) { f.setAsInteger(2147483647); }, qlonglong(2147483647)},
        {FieldType::SmallInt, 0, [](Field& f) { f.setAsInteger(40000); }, {}},
        {FieldType::Float, 0, [](Field& f) { f.setAsInteger(3); }, 3.0},
    };
    for (const auto& c : cases) {
        // The source has only ID, so the Calculated field gets nothing from the packet and its
        // value can come from the handler alone.
        ClientDataSet source;
        source.addField(QStringLiteral("ID"), FieldType::Integer);
        source.createDataSet();
        source.appendRecord({1});
        ClientDataSet ds;
        ds.addField(QStringLiteral("ID"), FieldType::Integer);
        // The field is added from a FieldDef because the definition can carry a scale, which the
        // Decimal case needs.
        FieldDef def;
        def.name = QStringLiteral("Calculated");
        def.type = c.type;
        def.scale = c.scale;
        ds.addField(def, FieldKind::InternalCalc);
        ds.onCalcFields = [&](ClientDataSet& d) { c.set(d.fieldByName(QStringLiteral("Calculated"))); };
        if (!c.expected.isValid()) {
            // The refusal has to come out of setData() itself: a value out of range stops the load
            // and is not quietly replaced by null.
            EXPECT_THROW(ds.setData(source.data()), AppError) << int(c.type);
            continue;
        }
        ds.setData(source.data());
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Calculated")).value(), c.expected) << int(c.type);
    }
}

// F() gives the field of that name again after the fields were made anew,
// wherever the new one lies, and searches again a name passed in a buffer
// that held another one.
TEST(DataSetField, ShortAccessFollowsTheFieldsAsTheyChange)
{
    ClientDataSet ds;
    ds.addField(QStringLiteral("AMOUNT"), FieldType::Money);
    ds.addField(QStringLiteral("TAX"), FieldType::Money);
    ds.createDataSet();
    ds.appendRecord({QVariant::fromValue(money("10")), QVariant::fromValue(money("1.5"))});
    // This first call finds TAX as the second field. After the rebuild below it is the first, so a
    // remembered position or pointer would give the wrong field.
    EXPECT_EQ(F(ds, "TAX").asMoney(), money("1.5"));
    const quint64 before = ds.fieldsGeneration();
    // The dataset is closed before its fields are dropped, and opened again by createDataSet()
    // once the new ones are in place.
    ds.close();
    ds.clearFields();
    ds.addField(QStringLiteral("TAX"), FieldType::Money);
    ds.addField(QStringLiteral("AMOUNT"), FieldType::Money);
    EXPECT_NE(ds.fieldsGeneration(), before);
    ds.createDataSet();
    // The values follow the new field order, so TAX is 2 and AMOUNT is 20. An access that still
    // used the old position of TAX would return 20.
    ds.appendRecord({QVariant::fromValue(money("2")), QVariant::fromValue(money("20"))});
    EXPECT_EQ(F(ds, "TAX").asMoney(), money("2"));
    EXPECT_EQ(F(ds, "AMOUNT").asMoney(), money("20"));
    // The buffer keeps its address while its text changes. A cache that compared only the pointer
    // would still return TAX, that is 2 instead of 20. Eight bytes hold AMOUNT with its
    // terminating zero.
    char name[8] = "TAX";
    EXPECT_EQ(F(ds, name).asMoney(), money("2"));
    std::strcpy(name, "AMOUNT");
    EXPECT_EQ(F(ds, name).asMoney(), money("20"));
    ds.close();
    ds.removeField(ds.fieldByName(QStringLiteral("TAX")));
    ds.open();
    // A field that was found before and then removed must raise an error, not give back the
    // remembered one.
    EXPECT_THROW(F(ds, "TAX"), AppError);

    ClientDataSet other; // a dataset's generations are its own
    other.addField(QStringLiteral("AMOUNT"), FieldType::Money);
    // Both datasets now have a single Money field named AMOUNT, yet their generations must differ.
    // Otherwise a field remembered for one dataset could be taken for a field of the other.
    EXPECT_NE(other.fieldsGeneration(), ds.fieldsGeneration());
}

TEST(DataSetField, PropertiesCopyByName)
{
    auto source = makeItems({});
    auto target = makeItems({});
    // The target is closed because a field is about to be added to it.
    target->close();
    Field& from = source->fieldByName(QStringLiteral("AMOUNT"));
    from.setDisplayLabel(QStringLiteral("المبلغ"));
    from.setDisplayFormat(QStringLiteral("#,##0.00"));
    from.setRequired(true);
    from.setProviderFlags(ProviderFlag::InUpdate | ProviderFlag::InKey);
    from.setProperty(QStringLiteral("EditMask"), QStringLiteral("999.99"));
    Field& to = target->addField(QStringLiteral("COPY"), from.dataType());
    to.assignProperties(from);
    // The loop asks the source for its property names, so a property added later is covered
    // without a change here.
    for (const QString& name : from.propertyNames())
        EXPECT_EQ(to.property(name), from.property(name)) << name.toStdString();
    // The name is what tells the two fields apart, so assignProperties() leaves it alone.
    EXPECT_EQ(to.fieldName(), QStringLiteral("COPY"));
    // Not everything about a field can be set by name: Size is refused with an error, not ignored.
    EXPECT_THROW(to.setProperty(QStringLiteral("Size"), 10), AppError);
}

TEST(DataSetField, DisplayFormats)
{
    // A 0 always shows a digit and a # only a needed one, so 0.5 under "#.##" is ".5" and 7 under
    // "000" is "007". The double 2.005 lies just below its decimal text and gives 2.00, while the
    // exact Money tie 1234567.125 goes to the even 2. A result that rounds to zero loses its
    // minus, and a minus stands next to the digits, after any leading text. In dates mm is the
    // month and nn the minutes.
    const struct {
        FieldType type;
        QVariant value;
        const char* format;
        const char* shown;
    } cases[] = {
        {FieldType::Float, 2.005, "#0.00", "2.00"},
        {FieldType::Float, -0.004, "#0.00", "0.00"},
        {FieldType::Money, QVariant::fromValue(money("1234567.125")), "#,##0.00", "1,234,567.12"},
        {FieldType::Money, QVariant::fromValue(money("-5")), "0.00", "-5.00"},
        {FieldType::Money, QVariant::fromValue(money("0.5")), "#.##", ".5"},
        {FieldType::Integer, 7, "000", "007"},
        {FieldType::Date, QDate(2024, 3, 9), "dd/mm/yyyy", "09/03/2024"},
        {FieldType::DateTime, QDateTime(QDate(2024, 3, 9), QTime(14, 7)), "yyyy-mm-dd hh:nn", "2024-03-09 14:07"},
        {FieldType::Money, QVariant::fromValue(money("3")), "", "3"},
        {FieldType::Money, QVariant::fromValue(money("-1234.5")), "SAR #,##0.00 net", "SAR -1,234.50 net"},
        {FieldType::Money, QVariant::fromValue(money("1234.5")), "#,##0.00", "1,234.50"},
        {FieldType::Money, QVariant::fromValue(money("-0.001")), "#,##0.00", "0.00"},
        {FieldType::Integer, 7, "none", "none"},
    };
    for (const auto& c : cases) {
        auto ds = oneFieldOf(c.type);
        Field& f = ds->fieldByName(QStringLiteral("F"));
        f.setValue(c.value);
        f.setDisplayFormat(QString::fromLatin1(c.format));
        EXPECT_EQ(f.displayText(), QString::fromLatin1(c.shown)) << c.format;
    }
}

namespace {
// Turns each notification into a line of text, with the field name after a colon when there is
// one, so a whole sequence can be compared in one go.
struct Recorder : DataSetObserver {
    QStringList events;
    void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field* field) override
    {
        // The event's number is the index into this array, so the names must stand in the order of
        // DataSetEvent, and a new event needs its name added at the same place.
        static const char* const names[] = {"Opened", "Closed", "DataSetChanged", "RecordChanged", "FieldChanged",
                                            "Scrolled", "StateChanged", "LayoutChanged", "UpdateRecord"};
        events << QString::fromLatin1(names[int(event)]) + (field ? u':' + field->fieldName() : QString());
    }
};
}

TEST(DataSetField, ObserversHearChanges)
{
    auto ds = makeItems({{1, "Bolt", nullptr, nullptr, -1}, {2, "Nut", nullptr, nullptr, -1}});
    Recorder screen;
    // The observer is added after the dataset was filled, so the events of opening and loading are
    // not in the list.
    ds->addObserver(&screen);
    ds->next();
    ds->edit();
    ds->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Hex nut"));
    ds->post();
    // The order counts as well as the set: the first StateChanged belongs to edit() and the second
    // to post(), and UpdateRecord comes before the state changes back.
    EXPECT_EQ(screen.events, (QStringList{QStringLiteral("Scrolled"), QStringLiteral("StateChanged"),
                                          QStringLiteral("FieldChanged:NAME"), QStringLiteral("UpdateRecord"),
                                          QStringLiteral("StateChanged"), QStringLiteral("DataSetChanged")}));
    screen.events.clear();
    // While controls are disabled events are dropped, not queued. Two rows are edited and posted
    // here, and enableControls() answers with a single DataSetChanged for all of it.
    ds->disableControls();
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->fieldByName(QStringLiteral("QTY")).setAsInteger(5);
        ds->post();
    }
    EXPECT_TRUE(screen.events.isEmpty());
    ds->enableControls();
    EXPECT_EQ(screen.events, QStringList{QStringLiteral("DataSetChanged")});
    // The dataset holds a plain pointer to screen, which is declared later and so destroyed first.
    // It has to be taken off before that happens.
    ds->removeObserver(&screen);
}

// A field is found by its name in any letter case, Arabic names included,
// and never by a name that only starts or ends like it.
TEST(DataSetField, FieldsAreFoundByNameInAnyLetterCaseOnly)
{
    ClientDataSet ds;
    // AMOUNT is the beginning of AMOUNT_DUE, so a search that compared only the start of a name
    // would show up below.
    for (const char* name : {"AMOUNT", "AMOUNT_DUE", "Debit", "المبلغ"}) {
        FieldDef def;
        def.name = QString::fromUtf8(name);
        def.type = FieldType::Integer;
        ds.fieldDefs().append(def);
    }
    ds.createDataSet();
    const struct {
        const char* asked;
        const char* found; // null: none
    } cases[] = {{"AMOUNT", "AMOUNT"},   {"amount", "AMOUNT"},         {"Amount_Due", "AMOUNT_DUE"}, {"DEBIT", "Debit"},
                 {"المبلغ", "المبلغ"}, {"AMOUNTS", nullptr},         {"AMOUN", nullptr},           {"AMOUNT DUE", nullptr},
                 {"", nullptr},          {"Debit ", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // findField() answers an unknown name with null, so the caller has to check before using
        // the result.
        const Field* field = ds.findField(QString::fromUtf8(c.asked));
        // A missing field is compared as an empty string. That is unambiguous because none of the
        // four fields has an empty name.
        EXPECT_EQ(field ? field->fieldName() : QString(), c.found ? QString::fromUtf8(c.found) : QString());
    }
}
