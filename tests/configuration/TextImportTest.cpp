// The delimited-text import on a fresh company book: reading the lines,
// who may import, which tables take rows, and the all-or-nothing write.

#include "configuration/TextImport.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace TextImport;

namespace {

// Runs a query and returns its rows as lists of text, one cell per selected column, so that a test
// can compare a whole result with a literal list. Rows keep the order the database gives them, so
// a query that may return several needs its own ORDER BY. A query without rows gives an empty
// list.
QList<QStringList> rowsOf(DbConnection& conn, const QString& sql)
{
    DbQuery query(conn, sql);
    QList<QStringList> rows;
    // The end is tested before the first row is read, so an empty result never reaches value().
    for (query.open(); !query.eof(); query.next()) {
        QStringList row;
        // NULL becomes the text "<null>", which keeps it apart from a stored empty string.
        for (int i = 0; i < query.columns().size(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        rows << row;
    }
    return rows;
}

// The value a line gives a column: its text, "<default>" when the column
// keeps its default.
QString valueOf(const TTable& table, const TParsedLine& line, const char* column)
{
    // The line holds its values by the column's place in the table, not by its place in the typed
    // text. An optional without a value means that the line sets nothing for the column, which
    // differs from a present but empty text. The column must exist in the table, since at() needs
    // an index in range.
    const std::optional<QString>& value = line.values.at(table.indexOf(QString::fromLatin1(column)));
    return value ? *value : QStringLiteral("<default>");
}

// Google Test builds a new fixture object for each test, so each test works on its own LedgerBook.
// The date format and the administrator flag are globals that outlive the fixture, which is why
// they are saved and put back.
class TextImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFormat = Globals::ConfigRec.App.ImpDataDateFormat;
        Globals::ConfigRec.App.ImpDataDateFormat = QStringLiteral("DD/MM/YYYY");
        // The separator is taken from the format, so this call has to follow the assignment.
        // TearDown repeats the pair in the same order; restoring the format alone would leave the
        // separator of the test behind.
        Globals::SetDateSeparatorFromFormat();
    }
    void TearDown() override
    {
        Globals::ConfigRec.App.ImpDataDateFormat = savedFormat;
        Globals::SetDateSeparatorFromFormat();
        // Runs even when a test ends early at a failed ASSERT, so a flag cleared by the permission
        // test does not reach the tests after it.
        CurUserIsDbAdmin = savedAdmin;
    }

    // Gives employee 1 the wanted security level and logs that employee in, so that
    // CurrentUserMayImport judges by this level.
    void logInAtLevel(int level)
    {
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = :LEVEL WHERE EMPLOYEE_ID = 1"),
                            {{QStringLiteral("LEVEL"), level}});
        // The UPDATE goes straight to the database and past this dataset, so the dataset is read
        // again before the login.
        book.mis().cdsEmployees->refresh();
        book.logIn(1);
    }

    // Imports with the permission argument fixed to true, so a refusal seen through this helper
    // comes from the data and not from the user's rights. The table description is read anew at
    // each call.
    TResult import(const QString& table, const QString& names, const QString& data, Separator sep = Separator::Semicolon,
                   qint64 offset = 0)
    {
        return Import(book.conn(), ReadTable(book.conn(), table), {names, data, sep, offset}, true);
    }

    LedgerBook book;
    QString savedFormat;
    // Members are initialised in the order they are declared, so the flag is read after the book
    // is built and before SetUp or the test body can change it.
    bool savedAdmin = CurUserIsDbAdmin;
};

TEST_F(TextImportTest, QuotedValueKeepsTheSeparatorAndUnknownNamesAreSkipped)
{
    // FOO is no column of the table, yet it still takes up a place in the line: x and y are read
    // under it and dropped, and the third value goes to DESCRIPTION. Without that place kept, "x"
    // would land in DESCRIPTION.
    const TResult result = import(QStringLiteral("PART_UNITS"), QStringLiteral("CODE;FOO;DESCRIPTION"),
                                  QStringLiteral("7;x;\"kg;gram\"\n8;y;Box\n"));
    EXPECT_TRUE(result.saved());
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(rowsOf(book.conn(), QStringLiteral("SELECT CODE, DESCRIPTION FROM PART_UNITS ORDER BY CODE")),
              (QList<QStringList>{{"7", "kg;gram"}, {"8", "Box"}}));
}

TEST_F(TextImportTest, MonthNameDatesAreReadWithTheImportFormatOthersStayAsTyped)
{
    const TTable table = ReadTable(book.conn(), QStringLiteral("PART_VENDORS"));
    const QList<TParsedLine> lines =
        Parse(table, {QStringLiteral("PART_ID;VENDOR_ID;COST_DATE"), QStringLiteral("1;1;12-JAN-20\n2;1;03.FEB.21\n3;1;05/01/2021"),
                      Separator::Semicolon, 0});
    ASSERT_EQ(lines.size(), 3);
    // Reads the parsed text back through the program's short date format, so the checks compare
    // days and do not depend on how the parser writes them.
    const auto date = [&](int i) { return QDate::fromString(valueOf(table, lines.at(i), "COST_DATE"), Globals::ShortDateFormat); };
    EXPECT_EQ(date(0), QDate(2020, 1, 12));
    EXPECT_EQ(date(1), QDate(2021, 2, 3));
    // This value has no month name, so the text itself is compared: it must come through
    // unchanged, not merely as the same day.
    EXPECT_EQ(valueOf(table, lines.at(2), "COST_DATE"), QStringLiteral("05/01/2021"));
}

TEST_F(TextImportTest, ValuesOfALine)
{
    const TTable table = ReadTable(book.conn(), QStringLiteral("PART_VENDORS"));
    struct Case {
        const char* what;
        const char* line;
        const char* column;
        const char* expected;
    } cases[] = {
        {"quoted value holding the separator", "1;\"a;b\";3", "VENDOR_PART_ID", "a;b"},
        {"the value after a quoted one", "1;\"a;b\";3", "COST", "3"},
        {"a quote left open runs to the end", "1;\"a;b;3", "VENDOR_PART_ID", "a;b;3"},
        {"[ keeps the column default", "1;x;[null]", "COST", "<default>"},
        {"empty in a NOT NULL column", ";x;3", "PART_ID", "0"},
        {"empty in a nullable column", "1;;3", "VENDOR_PART_ID", ""},
        {"missing trailing value", "1;x", "COST", ""},
        {"extra values are ignored", "1;x;3;4;5", "COST", "3"},
        {"a column not named keeps its default", "1;x;3", "COST_DATE", "<default>"},
    };
    for (const Case& c : cases) {
        const QList<TParsedLine> lines = Parse(table, {QStringLiteral("PART_ID;VENDOR_PART_ID;COST"),
                                                       QString::fromUtf8(c.line), Separator::Semicolon, 0});
        // The case's description is added to the failure message, since the line number is the
        // same for all cases. An ASSERT is needed here because first() must not be called on an
        // empty list.
        ASSERT_EQ(lines.size(), 1) << c.what;
        EXPECT_EQ(valueOf(table, lines.first(), c.column), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST_F(TextImportTest, EverySeparatorOfTheForm)
{
    const TTable table = ReadTable(book.conn(), QStringLiteral("PART_UNITS"));
    // The items are the positions of the separators on the form. The same character joins the
    // names and the values, so a wrong mapping in either function leaves DESCRIPTION without
    // "Box".
    for (int item : {0, 1, 2, 3}) {
        const QChar sep = SeparatorChar(SeparatorOfItem(item));
        const QList<TParsedLine> lines =
            Parse(table, {QStringLiteral("CODE%1DESCRIPTION").arg(sep), QStringLiteral("4%1Box").arg(sep), SeparatorOfItem(item), 0});
        EXPECT_EQ(valueOf(table, lines.first(), "DESCRIPTION"), QStringLiteral("Box")) << item;
    }
}

TEST_F(TextImportTest, OffsetMovesTheSingleKeyAndTheNextKey)
{
    // The typed key 5 is raised by the offset 1000 and stored as 1005.
    const TResult result = import(QStringLiteral("PART_UNITS"), QStringLiteral("CODE;DESCRIPTION"), QStringLiteral("5;Box"),
                                  Separator::Semicolon, 1000);
    ASSERT_TRUE(result.saved());
    EXPECT_EQ(rowsOf(book.conn(), QStringLiteral("SELECT CODE FROM PART_UNITS")), (QList<QStringList>{{"1005"}}));
    EXPECT_EQ(HighestKey(book.conn(), ReadTable(book.conn(), QStringLiteral("PART_UNITS"))).toLongLong(), 1005);
    int trans = 0;
    // The counter must have moved past the stored key, or the next new unit could be given 1005
    // again. Only "greater than" is checked, not an exact next value.
    EXPECT_GT(PeekNextTableKey(book.conn(), QStringLiteral("PART_UNITS"), trans), 1005);
}

TEST_F(TextImportTest, ACompositeKeyTakesNoOffsetAndNoNextKeyMove)
{
    // The key consists of two columns, so there is no single number to raise or to take a highest
    // value from: HighestKey returns an invalid value, and the offset 1000 given below leaves 5
    // and 6 as typed.
    const TTable table = ReadTable(book.conn(), QStringLiteral("PART_VENDORS"));
    EXPECT_EQ(table.keyColumns, (QStringList{"PART_ID", "VENDOR_ID"}));
    EXPECT_FALSE(OffsetApplies(table));
    EXPECT_FALSE(HighestKey(book.conn(), table).isValid());
    const QList<TParsedLine> lines = Parse(table, {QStringLiteral("PART_ID;VENDOR_ID"), QStringLiteral("5;6"), Separator::Semicolon, 1000});
    EXPECT_EQ(valueOf(table, lines.first(), "PART_ID"), QStringLiteral("5"));
    EXPECT_EQ(valueOf(table, lines.first(), "VENDOR_ID"), QStringLiteral("6"));
}

TEST_F(TextImportTest, OnlyTheAdministratorOrLevelThreeImports)
{
    // The flag is cleared first, because an administrator may import at any level and the levels
    // would then prove nothing.
    CurUserIsDbAdmin = false;
    // The limit lies between 2 and 3, so both sides of it are tried.
    for (const auto& [level, may] : {std::pair{1, false}, {2, false}, {3, true}, {4, true}}) {
        logInAtLevel(level);
        EXPECT_EQ(CurrentUserMayImport(book.mis()), may) << level;
    }
    // The administrator flag is enough by itself, even with level 0.
    EXPECT_TRUE(MayImport(0, true));
    logInAtLevel(2);
    const TTable table = ReadTable(book.conn(), QStringLiteral("PART_UNITS"));
    // Import acts on the permission passed to it. The line is a valid one and the table was read
    // beforehand, so the missing permission is what raises the error here.
    EXPECT_THROW(Import(book.conn(), table, {QStringLiteral("CODE"), QStringLiteral("1"), Separator::Tab, 0},
                        CurrentUserMayImport(book.mis())),
                 AppError);
    EXPECT_TRUE(rowsOf(book.conn(), QStringLiteral("SELECT CODE FROM PART_UNITS")).isEmpty());
}

TEST_F(TextImportTest, OnlyMasterAndLookupTablesAreOffered)
{
    // The list and ReadTable must agree: a table left out of the list is also refused when its
    // name is given directly, so the choice on the form is not the only barrier.
    const QStringList tables = ImportTables(book.conn());
    for (const char* open : {"PART_UNITS", "SHIFTS", "CUSTOMERS", "VENDORS", "CONTACTS", "PARTS", "PART_VENDORS", "STORES"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(open))) << open;
    for (const char* closed : {"JOURNAL_VOUCHERS", "KEYS", "EMPLOYEES", "TAXES", "ACCOUNTS"}) {
        EXPECT_FALSE(tables.contains(QString::fromLatin1(closed))) << closed;
        EXPECT_THROW(ReadTable(book.conn(), QString::fromLatin1(closed)), AppError) << closed;
    }
    // The name is matched as a whole, so an offered table's name with further SQL behind it is
    // refused like an unknown table.
    EXPECT_THROW(ReadTable(book.conn(), QStringLiteral("PART_UNITS\" ; DELETE FROM KEYS")), AppError);
}

TEST_F(TextImportTest, ADuplicateKeyStoresNoneAndNamesTheLine)
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("%1;Unit %1").arg(i == 60 ? 7 : i);
    const TResult result = import(QStringLiteral("PART_UNITS"), QStringLiteral("CODE;DESCRIPTION"), lines.join(u'\n'));
    EXPECT_FALSE(result.saved());
    EXPECT_EQ(result.stored, 0);
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_EQ(result.refused.first().line, 60);
    // The cause is recognised by the name of the primary key constraint. Case is ignored, and the
    // full text is printed when the name is not found.
    EXPECT_TRUE(result.refused.first().reason.contains(QStringLiteral("PK_PART_UNITS"), Qt::CaseInsensitive))
        << result.refused.first().reason.toStdString();
    EXPECT_TRUE(rowsOf(book.conn(), QStringLiteral("SELECT CODE FROM PART_UNITS")).isEmpty());
}

TEST_F(TextImportTest, ARefusedLastLineStoresNoLine)
{
    // The first two lines are good and only the last has a key that is no number, so the empty
    // table at the end shows that the good lines were not kept.
    const TResult result = import(QStringLiteral("PART_UNITS"), QStringLiteral("CODE;DESCRIPTION"),
                                  QStringLiteral("1;Box\n2;Bag\nthree;Crate"));
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_EQ(result.refused.first().line, 3);
    EXPECT_FALSE(result.refused.first().reason.isEmpty());
    EXPECT_TRUE(rowsOf(book.conn(), QStringLiteral("SELECT CODE FROM PART_UNITS")).isEmpty());
}

}

// Bad input, one kind a run: the line is named with its cause (the column
// and the value that does not fit it) and no line of the run is stored.
TEST_F(TextImportTest, BadValuesAreRefusedByLineAndNothingIsStored)
{
    // Limits are tried just past their edge where that matters: 401 characters for a column of
    // 400. The date 31-FEB-20 is reported as 31/02/2020 because a month name is first rewritten in
    // the import format and the day is checked afterwards. In two-line cases the first line is
    // good, so a line number of 2 also proves the counting.
    const struct {
        const char* what;
        const char* table;
        const char* names;
        QString data;
        int line; // the refused line
        QString reason; // how the reason begins
    } cases[] = {
        {"a key that is no number", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;Box\n2x;Bag"), 2,
         QStringLiteral("The value '2x' of the column CODE is not a whole number")},
        {"a number too large for its column", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;Box\n99999999;Bag"), 2,
         QStringLiteral("The value '99999999' of the column CODE is too large")},
        {"a text longer than its column", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;") + QString(401, u'x'), 1,
         QStringLiteral("The field DESCRIPTION is longer than 400 characters")},
        {"one line of a hundred thousand characters", "PART_UNITS", "CODE;DESCRIPTION",
         QStringLiteral("1;Box\n2;") + QString(100000, u'y'), 2, QStringLiteral("The field DESCRIPTION is longer than 400 characters")},
        {"a day that is no date", "PART_VENDORS", "PART_ID;VENDOR_ID;COST_DATE", QStringLiteral("1;1;31-FEB-20"), 1,
         QStringLiteral("'31/02/2020' is not a valid date")},
        {"a date that is no date at all", "PART_VENDORS", "PART_ID;VENDOR_ID;COST_DATE", QStringLiteral("1;1;soon"), 1,
         QStringLiteral("The value 'soon' of the column COST_DATE is not a date")},
        {"a price that is no number", "PART_VENDORS", "PART_ID;VENDOR_ID;COST", QStringLiteral("1;1;12,5.0"), 1,
         QStringLiteral("The value '12,5.0' of the column COST is not a number")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TResult result = import(QString::fromLatin1(c.table), QString::fromLatin1(c.names), c.data);
        EXPECT_EQ(result.stored, 0);
        ASSERT_EQ(result.refused.size(), 1);
        EXPECT_EQ(result.refused.first().line, c.line);
        // Only the beginning is compared, so the reason may go on with further detail.
        EXPECT_TRUE(result.refused.first().reason.startsWith(c.reason)) << result.refused.first().reason.toStdString();
        // Counted after each case, as several cases share a table and a row left by one would
        // spoil the next.
        EXPECT_EQ(rowsOf(book.conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.table))),
                  QList<QStringList>{{QStringLiteral("0")}});
    }
}

// The imported keys of a table's single key column leave room for the key
// its counter hands out next (the import moves the counter past them):
// a key at the top of its column's range, after the offset too, and a
// negative key are refused naming the line; a key just below the top is
// stored and the next new row takes the top.
TEST_F(TextImportTest, ImportedKeysLeaveRoomForTheNextOnes)
{
    // The refused keys sit exactly on the top of the range: 2147483647 for CUSTOMER_ID, and 7 +
    // 32760 = 32767 for CODE, which shows that the limit is applied after the offset. One less,
    // 2147483646, is stored.
    const struct {
        const char* what;
        const char* table;
        const char* names;
        const char* data;
        qint64 offset;
        QString reason; // empty: stored
    } cases[] = {
        {"a customer at the top of the column's range", "CUSTOMERS", "CUSTOMER_ID;NAME;CURRENCY_ID", "7;First;1\n2147483647;Last;1", 0,
         QStringLiteral("The key 2147483647 of the column CUSTOMER_ID leaves no room for the next keys: it must be below 2147483647")},
        {"a negative customer", "CUSTOMERS", "CUSTOMER_ID;NAME;CURRENCY_ID", "-5;Minus;1", 0,
         QStringLiteral("The key -5 of the column CUSTOMER_ID is negative")},
        {"a unit raised to the top by the offset", "PART_UNITS", "CODE;DESCRIPTION", "7;Box", 32760,
         QStringLiteral("The key 32767 of the column CODE leaves no room for the next keys: it must be below 32767")},
        {"a customer just below the top", "CUSTOMERS", "CUSTOMER_ID;NAME;CURRENCY_ID", "2147483646;Almost last;1", 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TResult result = import(QString::fromLatin1(c.table), QString::fromLatin1(c.names), QString::fromLatin1(c.data),
                                      Separator::Semicolon, c.offset);
        // An empty reason marks the case that must be stored; the checks on refusals do not apply
        // to it.
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(result.saved());
            continue;
        }
        ASSERT_EQ(result.refused.size(), 1);
        // The bad key is on the last line of its data, so the expected number is the count of line
        // breaks plus one: 2 for the first case, 1 for the other refused ones.
        EXPECT_EQ(result.refused.first().line, QString::fromLatin1(c.data).count(u'\n') + 1);
        EXPECT_EQ(result.refused.first().reason, c.reason);
    }
    // LIST joins the stored ids into one text. A single id shows that customer 7, the good first
    // line of the first case, was not stored either.
    EXPECT_EQ(rowsOf(book.conn(), QStringLiteral("SELECT LIST(CUSTOMER_ID) FROM CUSTOMERS")),
              QList<QStringList>{{QStringLiteral("2147483646")}});
    EXPECT_EQ(rowsOf(book.conn(), QStringLiteral("SELECT COUNT(*) FROM PART_UNITS")), QList<QStringList>{{QStringLiteral("0")}});
    // The counter moved to just behind the imported 2147483646, so the next key is the last one
    // the column can hold.
    EXPECT_EQ(book.mis().GetNextTableKey(QStringLiteral("CUSTOMERS")), 2147483647);
}

// Values their column cannot hold exactly, each refused with its line and
// column in the user's language before anything reaches the book: a control
// character (a NUL would cut the text), a number in any form but plain
// digits or with more digits before its point than the column keeps, a
// date that is no day of the years 1 to 9999.
TEST_F(TextImportTest, ValuesTheirColumnCannotHoldAreRefusedNamingLineAndColumn)
{
    // A string of one character with code 0, joined between literals so that it stands inside a
    // value.
    const QString nul(QChar(0));
    const struct {
        const char* what;
        const char* table;
        const char* names;
        QString data;
        int line;
        const char* reason;
    } cases[] = {
        {"a NUL in a text", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;Box\n2;Ba") + nul + QStringLiteral("g"), 2,
         "The value of the column DESCRIPTION holds a control character"},
        {"a bell in a text", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;Bo\x07x"), 1,
         "The value of the column DESCRIPTION holds a control character"},
        {"a carriage return inside a line", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;Box\r2;Bag\n3;Crate"), 1,
         "The value of the column DESCRIPTION holds a control character"},
        {"a NUL in a key", "PART_UNITS", "CODE;DESCRIPTION", QStringLiteral("1;Box\n2") + nul + QStringLiteral(";Bag"), 2,
         "The value of the column CODE holds a control character"},
        {"day zero", "PART_VENDORS", "PART_ID;VENDOR_ID;COST_DATE", QStringLiteral("1;1;0000-00-00"), 1,
         "The value '0000-00-00' of the column COST_DATE is not a date"},
        {"day zero of a date and time", "CUSTOMERS", "CUSTOMER_ID;NAME;CURRENCY_ID;LAST_INVOICE_DATE",
         QStringLiteral("1;Ali;1;2020-01-05\n2;Omar;1;0000-00-00 10:00:00"), 2,
         "The value '0000-00-00 10:00:00' of the column LAST_INVOICE_DATE is not a date"},
        {"an exponent", "PART_VENDORS", "PART_ID;VENDOR_ID;COST", QStringLiteral("1;1;1e300"), 1,
         "The value '1e300' of the column COST is not a number"},
        {"not a number by name", "PART_VENDORS", "PART_ID;VENDOR_ID;COST", QStringLiteral("1;1;NaN"), 1,
         "The value 'NaN' of the column COST is not a number"},
        {"infinity", "PART_VENDORS", "PART_ID;VENDOR_ID;COST", QStringLiteral("1;1;-inf"), 1,
         "The value '-inf' of the column COST is not a number"},
        {"more digits than the amount keeps", "PART_VENDORS", "PART_ID;VENDOR_ID;COST", QStringLiteral("1;1;123456789012345.5"), 1,
         "The value '123456789012345.5' of the column COST is too large"},
        {"not a number by name, a percentage", "PRICING_PERCENTAGES", "PERCENTAGE", QStringLiteral("inf"), 1,
         "The value 'inf' of the column PERCENTAGE is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TResult result = import(QString::fromLatin1(c.table), QString::fromLatin1(c.names), c.data);
        EXPECT_EQ(result.stored, 0);
        ASSERT_EQ(result.refused.size(), 1);
        EXPECT_EQ(result.refused.first().line, c.line);
        // The whole reason is compared here, not just its beginning.
        EXPECT_EQ(result.refused.first().reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(rowsOf(book.conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.table))),
                  QList<QStringList>{{QStringLiteral("0")}});
    }
    // Plain digits, leading zeros and all, are taken.
    const TResult taken = import(QStringLiteral("PART_VENDORS"), QStringLiteral("PART_ID;VENDOR_ID;COST;COST_DATE"),
                                 QStringLiteral("1;1;00012345678901234.5;0001-01-01\n2;1;-.5;2024-02-29"));
    // Leading zeros do not count as digits: 00012345678901234.5 has 14 digits that matter. The
    // other values are edges too: -.5 has no digit before its point, 0001-01-01 is the first day
    // allowed and 2024-02-29 is a leap day. The message tests for an empty list before it asks for
    // the first refusal.
    EXPECT_TRUE(taken.saved()) << (taken.refused.isEmpty() ? std::string() : taken.refused.first().reason.toStdString());
    // In Arabic the refusal reads in Arabic, the column as it is and the
    // value isolated in its own direction (a date is not turned around).
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const TResult arabic = import(QStringLiteral("PART_VENDORS"), QStringLiteral("PART_ID;VENDOR_ID;COST;COST_DATE"),
                                  QStringLiteral("3;1;1e300;2024-01-01\n4;1;1;0000-00-00"));
    // The translation ends before the checks, because a failed ASSERT leaves the test at once and
    // would otherwise skip this call.
    book.fixture.home().home.endTranslation();
    // Both lines are bad, and both are reported in one run, in the order of the lines.
    ASSERT_EQ(arabic.refused.size(), 2);
    // U+2068 opens the isolated stretch around the value and U+2069 closes it; both are part of
    // the expected text.
    EXPECT_EQ(arabic.refused.first().reason, QStringLiteral("القيمة '\u20681e300\u2069' في العمود COST ليست رقما"));
    EXPECT_EQ(arabic.refused.last().reason, QStringLiteral("القيمة '\u20680000-00-00\u2069' في العمود COST_DATE ليست تاريخا"));
}
