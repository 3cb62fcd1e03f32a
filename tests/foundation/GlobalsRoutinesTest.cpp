/*
 * Tests the shared routines for bit sets, month limits, date texts, database paths, company book
 * rows and dataset fields. Most cases stand in tables of input and expected result, and several
 * look at limits such as the sign bit, day 0 and an empty text. Two routines change the argument
 * they are given, ConvertMonthNameDate and ExtractCompanyBookRow, so both the return value and the
 * text left behind are checked. The date text tests depend on the global ImportDateSeparator,
 * which their fixture sets and puts back.
 */
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace Globals;
using namespace Qt::StringLiterals;

namespace {
// Import date separator "/" for the test, the previous one back afterwards.
class GlobalsDateTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = ImportDateSeparator;
        ImportDateSeparator = u'/';
    }
    void TearDown() override { ImportDateSeparator = m_saved; }

private:
    QChar m_saved;
};
}

TEST(GlobalsBitSets, BitsCountModulo32)
{
    struct Case {
        qint32 set;
        int n;
        bool isSet;
        qint32 afterSet;
        qint32 afterClear;
    };
    // Only the remainder by 32 counts: 33 is bit 1, 36 is bit 4 and 255 is bit 31. Bit 31 is the
    // sign, so setting it in 0 gives INT_MIN and clearing it in -1 gives INT_MAX. Both result
    // columns start from the original set, not from each other.
    const Case cases[] = {
        {0, 0, false, 1, 0},
        {1, 0, true, 1, 0},
        {0, 31, false, INT_MIN, 0},                // the sign bit
        {-1, 31, true, -1, INT_MAX},
        {2, 33, true, 2, 0},                       // 33 is bit 1
        {0, 255, false, INT_MIN, 0},               // 255 is bit 31
        {0x10, 4, true, 0x10, 0},
        {0x10, 36, true, 0x10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " bit " << c.n);
        EXPECT_EQ(IsBitSet(c.set, c.n), c.isSet);
        EXPECT_EQ(SetBit(c.set, c.n), c.afterSet);
        EXPECT_EQ(ClearBit(c.set, c.n), c.afterClear);
    }
}

TEST(GlobalsBitSets, AllBitsSetLooksAtTheLowCountBits)
{
    struct Case {
        qint32 set;
        int count;
        bool expected;
    };
    // 7 has its three low bits set, so a count of 3 holds and 4 does not. Counts of 0 and below
    // are false instead of trivially true, and 40 is taken as 32. INT_MAX fails at 32 because its
    // sign bit is clear. In 0b1011 the clear bit 2 lies outside the two bits asked for.
    const Case cases[] = {{7, 3, true}, {7, 4, false}, {7, 0, false}, {7, -1, false}, {0, 1, false},
                          {-1, 32, true}, {-1, 40, true}, {INT_MAX, 32, false}, {0b1011, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(AllBitsSet(c.set, c.count), c.expected) << c.set << " count " << c.count;
}

TEST(GlobalsMonths, FirstAndLastDayOfTheMonth)
{
    struct Case {
        QDate date;
        QDate first;
        QDate last;
    };
    const Case cases[] = {
        {QDate(2024, 2, 1), QDate(2024, 2, 1), QDate(2024, 2, 29)},    // leap year
        {QDate(2024, 2, 29), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 2, 14), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(1900, 2, 10), QDate(1900, 2, 1), QDate(1900, 2, 28)},   // century, no leap day
        {QDate(2000, 2, 10), QDate(2000, 2, 1), QDate(2000, 2, 29)},   // 400th year
        {QDate(2023, 12, 15), QDate(2023, 12, 1), QDate(2023, 12, 31)}, // into next January and back
        {QDate(2023, 4, 30), QDate(2023, 4, 1), QDate(2023, 4, 30)},
        {QDate(1899, 12, 30), QDate(1899, 12, 1), QDate(1899, 12, 31)}, // day 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FirstDayOfMonth(c.date), c.first);
        EXPECT_EQ(LastDayOfMonth(c.date), c.last);
        // The overload for day numbers must agree with the one for dates, also for dates on and
        // before day 0.
        EXPECT_EQ(FirstDayOfMonth(toDayNumber(c.date)), toDayNumber(c.first));
        EXPECT_EQ(LastDayOfMonth(toDayNumber(c.date)), toDayNumber(c.last));
    }
    EXPECT_EQ(LastDayOfMonth(45337), 45351); // 14-02-2024 -> 29-02-2024 as day numbers
    // Day numbers go below zero before 30-12-1899, so 0 must not be treated as "no date" here.
    EXPECT_EQ(FirstDayOfMonth(0), -29);      // 30-12-1899 -> 01-12-1899
    // An invalid date comes back invalid; it does not raise.
    EXPECT_FALSE(LastDayOfMonth(QDate()).isValid());
}

TEST_F(GlobalsDateTexts, DateTexts)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // Only the shape is looked at: digits with exactly two separators, and nothing else. "//"
    // therefore passes although it names no day, and a trailing blank is enough to fail. True does
    // not mean that the text converts to a date.
    const Case cases[] = {{"01/02/2020", true}, {"1/2/20", true}, {"01/02", false}, {"01-02-2020", false},
                          {"", false}, {"1/2/3/4", false}, {"01/02/2020 ", false}, {"//", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDateText(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_FALSE(IsDateText(u"١/٢/2020"_s)); // Arabic-Indic digits are not digits here
}

TEST_F(GlobalsDateTexts, MonthNameDatesBecomeNumericDates)
{
    struct Case {
        const char* text;
        bool converted;
        const char* result;
    };
    // The order of the parts is kept, and the month name is merely replaced by its number:
    // "15-JAN-2020" stays day first, while "JAN.5.20" becomes "01/05/2020" with the month first.
    // Days and months are padded to two digits, two-digit years are filled up to four, and the
    // separator becomes the import separator whatever it was before.
    const Case cases[] = {
        {"15-JAN-2020", true, "15/01/2020"},
        {"15-jan-2020", true, "15/01/2020"},    // found through the upper-cased copy
        {"JAN.5.20", true, "01/05/2020"},
        {"JAN-5-2020", true, "01/05/2020"},
        {"5-Dec-19", true, "05/12/2019"},
        {"31.OCT.2021", true, "31/10/2021"},
        {"5/1/20", true, "05/01/2020"},         // numeric date, padded
        {"05/01/2020", true, "05/01/2020"},
        {"15 JAN 2020", false, "15 JAN 2020"},  // no token: stops at the blank
        {"5/1", false, "5/1"},
        {"", false, ""},
        {"hello", false, "hello"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, because the routine rewrites its argument. On false the text must
        // come back as it was.
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ConvertMonthNameDate(text), c.converted) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.result)) << c.text;
    }
}

TEST(GlobalsPaths, DatabaseFolderName)
{
    struct Case {
        const char* path;
        const char* folder; // null: "wrong database file name"
    };
    // The result is the folder directly above the file, with slashes and backslashes both taken as
    // separators. "C:\A\PRUX.FDB" gives "A", but with the file right under the root there is no
    // folder left, and a doubled backslash leaves an empty name; both raise the error.
    const Case cases[] = {
        {R"(C:\Books\ACME\PRUX.FDB)", "ACME"},
        {"/srv/books/ACME/PRUX.FDB", "ACME"},
        {"server:/data/شركة/PRUX.FDB", "شركة"},
        {"/srv/PRUX.FDB", "srv"},
        {R"(C:\A\PRUX.FDB)", "A"},
        {R"(C:\PRUX.FDB)", nullptr},
        {"/PRUX.FDB", nullptr},
        {"PRUX.FDB", nullptr},
        {R"(C:\Books\\PRUX.FDB)", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        if (c.folder) {
            EXPECT_EQ(GetDatabaseFolderName(path), QString::fromUtf8(c.folder)) << c.path;
            continue;
        }
        try {
            GetDatabaseFolderName(path);
            // Reached only when nothing was raised; without this line a routine that accepts a bad
            // path would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), u"wrong database file name"_s) << c.path;
        }
    }
}

TEST(GlobalsCompanyBooks, ExtractCompanyBookRowKeepsTheRowWithTheBooksName)
{
    const QStringList text{
        u"<ROWDATA>"_s,
        u"<ROW NAME=\"Other\" BOOK_LOCATION=\"OTHER\" X=1 CompanyName=Other co/>"_s,
        u"<ROW NAME=\"Acme\" BOOK_LOCATION=\"ACME\" X=1 CompanyName=Acme Trading BRANCH=2/>"_s,
        u"</ROWDATA>"_s,
    };
    QStringList lines = text;
    ASSERT_TRUE(ExtractCompanyBookRow(u"ACME"_s, lines));
    // Of the four lines only the row holding BOOK_LOCATION="ACME" remains, followed by one empty
    // line. The book's name replaces two values in it: the one just before CompanyName, so X=1
    // becomes X=ACME, and the first word of the company name, so Acme becomes ACME. "Trading" and
    // BRANCH=2 stay.
    EXPECT_EQ(lines, QStringList({u"<ROW NAME=\"Acme\" BOOK_LOCATION=\"ACME\" X=ACME CompanyName=ACME Trading BRANCH=2/>"_s,
                                  QString()}));

    struct Case {
        const char* why;
        QString book;
        QStringList lines;
    };
    // Apart from the first, these texts hold the book but lack one of the marks the routine steers
    // by. It must find them all before it changes anything, since on false the caller's lines have
    // to be untouched.
    const Case unchanged[] = {
        {"no such book", u"NONE"_s, text},
        {"no < before", u"ACME"_s, {u"BOOK_LOCATION=\"ACME\" X=1 CompanyName=A B<"_s}},
        {"no < after", u"ACME"_s, {u"<ROW BOOK_LOCATION=\"ACME\" X=1 CompanyName=A B"_s}},
        {"no CompanyName", u"ACME"_s, {u"<ROW BOOK_LOCATION=\"ACME\" X=1 />"_s, u"<"_s}},
        {"no = before CompanyName", u"ACME"_s, {u"<CompanyName=A B BOOK_LOCATION=\"ACME\" <"_s}},
        {"no blank after CompanyName", u"ACME"_s, {u"<ROW BOOK_LOCATION=\"ACME\" CompanyName=AB<"_s}},
    };
    for (const Case& c : unchanged) {
        QStringList lines = c.lines;
        EXPECT_FALSE(ExtractCompanyBookRow(c.book, lines)) << c.why;
        EXPECT_EQ(lines, c.lines) << c.why;
    }
}

TEST(GlobalsDataSets, LookupFieldIsAddedOnceAndLooksUp)
{
    ClientDataSet departments;
    departments.addField(u"DEP_ID"_s, FieldType::Integer);
    departments.addField(u"NAME"_s, FieldType::String, 40);
    departments.createDataSet();
    departments.appendRecord({10, u"Sales"_s});
    departments.appendRecord({20, u"Stores"_s});

    ClientDataSet accounts;
    accounts.fieldDefs().add(u"ACC_ID"_s, FieldType::LargeInt);
    accounts.fieldDefs().add(u"AccId"_s, FieldType::Integer);
    accounts.createDataSet();
    // The account points to department 20, which is the second record, so a lookup that merely
    // took the first one would answer "Sales" below.
    accounts.appendRecord({qint64(1), 20});
    // Closed again because lookup fields can be added to a closed dataset only; the definitions
    // and fields remain.
    accounts.close();

    CreateMissingFields(accounts); // fields exist: nothing to add
    EXPECT_EQ(accounts.fieldCount(), 2);
    AddLookupField(accounts, u"DepName"_s, &departments, u"AccId"_s, u"DEP_ID"_s, u"NAME"_s);
    // The repeated call finds DepName and adds nothing, so the count below is 3 and not 4.
    AddLookupField(accounts, u"DepName"_s, &departments, u"AccId"_s, u"DEP_ID"_s, u"NAME"_s);
    ASSERT_EQ(accounts.fieldCount(), 3);
    // The reference is taken while the dataset is closed and read again after open(), so opening
    // must keep the field objects and not build new ones.
    const Field& dep = accounts.fieldByName(u"DepName"_s);
    EXPECT_EQ(dep.fieldKind(), FieldKind::Lookup);
    EXPECT_EQ(dep.dataType(), FieldType::String);
    // The lookup field has a size of its own, 50, and does not take over the 40 of NAME.
    EXPECT_EQ(dep.size(), 50);

    accounts.open();
    EXPECT_EQ(dep.asString(), u"Stores"_s);
    EXPECT_THROW(AddLookupField(accounts, u"Other"_s, &departments, u"AccId"_s, u"DEP_ID"_s, u"NAME"_s),
                 AppError); // fields are added to a closed dataset only
}

TEST(GlobalsDataSets, CreateMissingFieldsMakesAFieldPerDefinition)
{
    ClientDataSet ds;
    ds.fieldDefs().add(u"A"_s, FieldType::Integer);
    ds.fieldDefs().add(u"B"_s, FieldType::String, 12);
    // A has its field already, so only B is missing. Making a field for both definitions would
    // give three fields or a second A.
    ds.addField(u"A"_s, FieldType::Integer);
    CreateMissingFields(ds);
    ASSERT_EQ(ds.fieldCount(), 2);
    // Size and kind come from the definition, so the new field can hold the data of the record
    // added below.
    EXPECT_EQ(ds.fieldByName(u"B"_s).size(), 12);
    EXPECT_EQ(ds.fieldByName(u"B"_s).fieldKind(), FieldKind::Data);
    ds.createDataSet();
    ds.appendRecord({1, u"x"_s});
    EXPECT_EQ(ds.fieldByName(u"B"_s).asString(), u"x"_s);
}
