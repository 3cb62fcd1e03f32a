/*
 * Checks that numbers and dates become SQL text in one fixed form, and that imported dates are
 * read by their stated format, while the interface is Arabic. The fixture switches three
 * process-wide settings before a test and resets them afterwards: language, default locale and
 * short date format. The tests then call the helpers directly, building a one-field dataset where
 * a field is needed, and compare whole strings. Input that has no valid text is expected to end in
 * an AppError.
 */
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/GenDBUtil.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The helpers under an Arabic interface with an Arabic locale: values in
// statement text must not follow either.
class SqlTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArabicMode = true;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        // ConvertDateToLocalFormat writes its result in this format, so the expected dates below
        // read day, month, year.
        Globals::ShortDateFormat = QStringLiteral("dd-MM-yyyy");
    }
    void TearDown() override
    {
        // Language and locale go back to fixed values; only the date format is restored from a
        // saved copy.
        ArabicMode = false;
        QLocale::setDefault(QLocale::c());
        Globals::ShortDateFormat = m_savedFormat;
    }

private:
    // Initialised when the fixture object is built, which GoogleTest does before SetUp, so it
    // holds the format from before the change.
    QString m_savedFormat = Globals::ShortDateFormat;
};

TEST_F(SqlTextTest, FieldConditionWritesNumbersInvariantly)
{
    struct Case {
        FieldType type;
        QVariant value;
        const char* condition;
    };
    // Money is given in raw ten-thousandths, so -1234567 reads -123.4567 and 5 reads 0.0005. The
    // LargeInt is -(2^53 + 1), which a double cannot hold: a detour through floating point would
    // change its last digit.
    const Case cases[] = {
        {FieldType::Integer, QVariant(), " IS NULL"},
        {FieldType::Integer, 12, " = 12"},
        {FieldType::SmallInt, -7, " = -7"},
        {FieldType::LargeInt, qint64(-9007199254740993), " = -9007199254740993"},
        {FieldType::Money, QVariant::fromValue(Money::fromRaw(-1234567)), " = -123.4567"},
        {FieldType::Money, QVariant::fromValue(Money::fromRaw(5)), " = 0.0005"},
        {FieldType::Float, 0.1, " = 0.1"},
        {FieldType::Float, 1234567.25, " = 1234567.25"},
    };
    for (const Case& c : cases) {
        ClientDataSet ds;
        ds.fieldDefs().add(QStringLiteral("V"), c.type);
        ds.createDataSet();
        ds.appendRecord({c.value});
        EXPECT_EQ(GetFieldSqlCondition(ds.field(0)), QString::fromLatin1(c.condition)) << c.condition;
    }
}

TEST_F(SqlTextTest, FieldConditionRefusesTextFields)
{
    ClientDataSet ds;
    ds.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    ds.createDataSet();
    // Written unquoted after an equals sign, this text would make the condition true for all rows.
    ds.appendRecord({QStringLiteral("1 OR 1=1")});
    EXPECT_THROW(GetFieldSqlCondition(ds.field(0)), AppError);
}

TEST_F(SqlTextTest, DateLiteralsUseEnglishMonthsWhateverTheLanguage)
{
    EXPECT_EQ(GetDateSqlCondition(QDate(2024, 1, 5)), QStringLiteral(" = '5-Jan-2024'"));
    EXPECT_EQ(GetDateSqlCondition(QDate(2023, 12, 31)), QStringLiteral(" = '31-Dec-2023'"));
    // An empty date is day 0, never a null.
    EXPECT_EQ(GetDateSqlCondition(QDate()), QStringLiteral(" = '30-Dec-1899'"));
    // The operator brings its own spaces; the helper puts it in front of the literal as it stands.
    EXPECT_EQ(GetDateSqlComparison(QStringLiteral(" >= "), QDate(2024, 5, 9)), QStringLiteral(" >= '9-May-2024'"));
    // FormatSqlDate gives the bare literal, month first and padded with zeros, so year 987 becomes
    // 0987.
    EXPECT_EQ(FormatSqlDate(QDate(2024, 1, 31)), QStringLiteral("'01-31-2024'"));
    EXPECT_EQ(FormatSqlDate(QDate(987, 3, 4)), QStringLiteral("'03-04-0987'"));
}

// Values SQL cannot hold are refused, with the reason in the interface
// language, rather than written as " = nan" or '15-Mar--044'.
TEST_F(SqlTextTest, ValuesSqlCannotHoldAreRefused)
{
    const double refusedNumbers[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (FieldType type : {FieldType::Float, FieldType::Single}) {
        for (double value : refusedNumbers) {
            ClientDataSet ds;
            ds.fieldDefs().add(QStringLiteral("RATE"), type);
            ds.createDataSet();
            ds.appendRecord({value});
            // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
            try {
                GetFieldSqlCondition(ds.field(0));
                ADD_FAILURE() << value << " was written";
            } catch (const AppError& error) {
                // The expected opening goes through the same translation, so the test needs no
                // Arabic wording of its own.
                EXPECT_TRUE(error.message().startsWith(
                    TranslateMessageText(QStringLiteral("A number SQL cannot hold cannot be written into a statement: "))))
                    << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(QStringLiteral("RATE"))) << error.message().toStdString();
            }
        }
    }
    // One year on each side of the accepted range; the checks after the loop take its two ends,
    // years 1 and 9999.
    for (const QDate& date : {QDate(-44, 3, 15), QDate(10000, 1, 1)}) {
        EXPECT_THROW(GetDateSqlCondition(date), AppError) << date.year();
        EXPECT_THROW(GetDateSqlComparison(QStringLiteral(" < "), date), AppError) << date.year();
        EXPECT_THROW(FormatSqlDate(date), AppError) << date.year();
    }
    EXPECT_EQ(GetDateSqlCondition(QDate(1, 1, 1)), QStringLiteral(" = '1-Jan-0001'"));
    EXPECT_EQ(FormatSqlDate(QDate(9999, 12, 31)), QStringLiteral("'12-31-9999'"));
}

TEST_F(SqlTextTest, ImportedDatesInTheProgramsFormat)
{
    struct Case {
        const char* text;
        const char* format;
        const char* local;
    };
    // Format letters count in either case, single digits are accepted where the format has two
    // letters, and the two-digit year 24 is read as 2024.
    const Case cases[] = {
        {"03/15/2024", "MM/DD/YYYY", "15-03-2024"},
        {"3/5/2024", "mm/dd/yyyy", "05-03-2024"},
        {"2024.02.29", "YYYY.MM.DD", "29-02-2024"},
        {"15-03-24", "DD-MM-YY", "15-03-2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertDateToLocalFormat(QString::fromLatin1(c.text), QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.local))
            << c.text;
}

TEST_F(SqlTextTest, TextThatIsNoDateRaisesTheConversionError)
{
    // 30 February does not exist, 15 is no month, "3/15" lacks a year and "x3/15/2024" starts with
    // a letter.
    for (const char* text : {"02/30/2023", "15/03/2024", "3/15", "x3/15/2024", ""}) {
        try {
            ConvertDateToLocalFormat(QString::fromLatin1(text), QStringLiteral("MM/DD/YYYY"));
            ADD_FAILURE() << text << " was taken for a date";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().startsWith(u'\'' + QString::fromLatin1(text) + QStringLiteral("' ")))
                << error.message().toStdString();
        }
    }
}

}
