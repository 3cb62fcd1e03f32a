/*
 * Writes values into a table of differently typed columns and reads them back, to pin down the Qt
 * type and the value each column yields. Some tests go through roundTrip(), which gives every
 * value a row of its own; others bind in place, use SQL literals or expect a DbError. The common
 * rules are that integers come back as qint64, decimals with a scale as Money, surplus decimals
 * are rounded half to even, and a value that cannot fit is refused.
 */
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <gtest/gtest.h>

namespace {
// Just fills the ten-character columns C and VC; one letter more is among the refused cases
// further down.
const QString TenArabicLetters = QStringLiteral("أبجدهوزحطي");

class DbValues : public DatabaseTest {
protected:
    void prepareDatabase() override
    {
        // The NUMERIC columns differ in scale to exercise the conversion to Money, which has four
        // decimals: AMOUNT matches it, N2 has fewer, N6 has more, and N0 reads as a plain integer.
        // Only ID is required, so a test can fill just the column it is about.
        conn().executeDirect(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, I INTEGER, BI BIGINT,"
            " AMOUNT NUMERIC(18,4), N2 NUMERIC(9,2), N0 NUMERIC(18,0), N6 NUMERIC(18,6),"
            " D DOUBLE PRECISION, F FLOAT, C CHAR(10), VC VARCHAR(10), DT DATE, TM TIME, TS TIMESTAMP,"
            " TB BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY, B BOOLEAN)"));
    }

    // Writes the value to the column of a new row and reads it back.
    QVariant roundTrip(const QString& column, const QVariant& value)
    {
        // A fresh key for each call keeps the rows of one test apart, and the read below picks out
        // just this one.
        const qint64 id = ++m_lastId;
        // The column name goes into the SQL text because a parameter can stand only for a value;
        // the value itself is bound.
        conn().execute(QStringLiteral("INSERT INTO T (ID, %1) VALUES (:ID, :V)").arg(column),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("V"), value}});
        DbQuery read(conn(), QStringLiteral("SELECT %1 FROM T WHERE ID = :ID").arg(column));
        read.setParam(QStringLiteral("ID"), id);
        read.open();
        EXPECT_FALSE(read.eof());
        return read.value(0);
    }

    qint64 rowCount()
    {
        DbQuery count(conn(), QStringLiteral("SELECT COUNT(*) FROM T"));
        count.open();
        return count.value(0).toLongLong();
    }

private:
    qint64 m_lastId = 0;
};

// Raw counts ten-thousandths: 12300 is 1.23 and 1 is 0.0001.
QVariant money(qint64 raw)
{
    return QVariant::fromValue(Money::fromRaw(raw));
}

// Runs through the byte values 0 to 255 the given number of times. 300 times make 76,800 bytes
// with zero bytes among them, so a read that stopped at a zero would show.
QByteArray everyByte(int times)
{
    QByteArray bytes;
    for (int i = 0; i < 256 * times; ++i)
        bytes.append(char(i % 256));
    return bytes;
}
}

TEST_P(DbValues, RoundTripEachTypeExactly)
{
    // 15 characters repeated 5,000 times: 75,000 characters, or 140,000 bytes in UTF-8.
    const QString longArabic = QStringLiteral("ميزان المراجعة ").repeated(5000);
    // The last argument counts ten-thousandths of a second, so this is 13:45:30.1234.
    const Timestamp timestamp(QDate(2024, 1, 15), TimeOfDay(13, 45, 30, 1234));
    // The type read depends on the column, not on what was written: the int 7 in AMOUNT comes back
    // as Money 7.0000. N6 holds six decimals, so reading rounds: 1.234550 is 12345.5
    // ten-thousandths and goes to the even 12346, while -1.234450 is -12344.5 and goes to -12344.
    // A QTime counts milliseconds, so its 1 becomes 10 ten-thousandths.
    const struct { const char* column; QVariant written; QVariant read; } cases[] = {
        {"SI", 32767, qint64(32767)},
        {"SI", -32768, qint64(-32768)},
        {"I", INT32_MIN, qint64(INT32_MIN)},
        {"BI", qint64(INT64_MAX), qint64(INT64_MAX)},
        {"BI", qint64(INT64_MIN), qint64(INT64_MIN)},
        {"AMOUNT", money(INT64_MAX), money(INT64_MAX)},             // 922337203685477.5807
        {"AMOUNT", money(-INT64_MAX), money(-INT64_MAX)},
        {"AMOUNT", money(1), money(1)},                             // 0.0001
        {"AMOUNT", money(-1), money(-1)},
        {"AMOUNT", QStringLiteral("-12.5"), money(-125000)},
        {"AMOUNT", 7, money(70000)},
        {"N2", money(123400), money(123400)},                       // 12.34 at two decimals
        {"N0", qint64(999999999999999999), qint64(999999999999999999)},
        {"N6", QStringLiteral("1.234550"), money(12346)},              // beyond Money: half to even
        {"N6", QStringLiteral("-1.234450"), money(-12344)},
        {"D", 1.5e300, 1.5e300},
        {"F", 0.5, 0.5},
        {"C", QStringLiteral("ab"), QStringLiteral("ab")},          // CHAR padding trimmed
        {"C", TenArabicLetters, TenArabicLetters},
        {"VC", TenArabicLetters, TenArabicLetters},                 // ten characters, twenty bytes
        {"VC", QStringLiteral(" kept  "), QStringLiteral(" kept  ")},   // VARCHAR blanks are data
        {"VC", QStringLiteral(""), QStringLiteral("")},             // empty text is not null
        {"DT", QDate(1899, 12, 30), QDate(1899, 12, 30)},
        {"DT", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"DT", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"DT", QDate(9999, 12, 31), QDate(9999, 12, 31)},
        {"TM", QVariant::fromValue(TimeOfDay(23, 59, 59, 9999)), QVariant::fromValue(TimeOfDay(23, 59, 59, 9999))},
        {"TM", QTime(0, 0, 0, 1), QVariant::fromValue(TimeOfDay(0, 0, 0, 10))},
        {"TM", QStringLiteral("07:05:09.1234"), QVariant::fromValue(TimeOfDay(7, 5, 9, 1234))},
        {"TS", QVariant::fromValue(timestamp), QVariant::fromValue(timestamp)},
        {"TS", QDate(2024, 6, 1), QVariant::fromValue(Timestamp(QDate(2024, 6, 1), TimeOfDay(0, 0)))},
        {"TS", QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC), QVariant::fromValue(Timestamp(QDate(2024, 6, 1), TimeOfDay(8, 0)))},
        {"TB", longArabic, longArabic},                             // read whole, past any segment
        {"BB", everyByte(300), everyByte(300)},
        {"B", true, true},
        {"B", false, false},
    };
    for (const auto& c : cases) {
        const QVariant read = roundTrip(QString::fromLatin1(c.column), c.written);
        // Compared apart from the value because QVariant can call an int and a qint64 equal, so a
        // wrong type could pass the next check.
        EXPECT_EQ(read.metaType(), c.read.metaType()) << c.column << " " << ::testing::PrintToString(c.written);
        EXPECT_EQ(read, c.read) << c.column << " " << ::testing::PrintToString(c.written);
    }
}

// Values bound where they lie (as an apply binds its change log's rows),
// each row through the same prepared statement: ASCII text and plain
// integers go into the message directly, anything else converted, and a
// row's values never leak into the next.
TEST_P(DbValues, ValuesBoundInPlaceRoundTripRowByRow)
{
    // The all-null row stands between full ones, so a value or a null left over from the row
    // before would show. In CHAR the trailing blank of " x " is lost with the padding while the
    // leading one stays. The last row writes other types than its columns have: the text 123 into
    // BI, and Money 2.0000 into SI, which reads as 2.
    struct Value { QVariant written; QVariant read; };
    // VARCHAR(10), CHAR(10), BIGINT, NUMERIC(18,4), SMALLINT.
    const std::array<Value, 5> rows[] = {
        {{{QStringLiteral("4210-01-03"), QStringLiteral("4210-01-03")}, {QStringLiteral("ab"), QStringLiteral("ab")},
          {qint64(INT64_MAX), qint64(INT64_MAX)}, {money(INT64_MAX), money(INT64_MAX)}, {32767, qint64(32767)}}},
        {{{TenArabicLetters, TenArabicLetters}, {QStringLiteral("بنك"), QStringLiteral("بنك")},
          {qint64(INT64_MIN), qint64(INT64_MIN)}, {money(-INT64_MAX), money(-INT64_MAX)}, {-32768, qint64(-32768)}}},
        {{{QStringLiteral(""), QStringLiteral("")}, {QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij")},
          {7, qint64(7)}, {money(1), money(1)}, {qint64(0), qint64(0)}}},
        {{{QVariant(), QVariant()}, {QVariant(), QVariant()}, {QVariant(), QVariant()}, {QVariant(), QVariant()},
          {QVariant(), QVariant()}}},
        {{{QStringLiteral("mixed كلمة"), QStringLiteral("mixed كلمة")}, {QStringLiteral(" x "), QStringLiteral(" x")},
          {qint64(-1), qint64(-1)}, {money(-1), money(-1)}, {1, qint64(1)}}},
        {{{QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij")}, {QStringLiteral("é"), QStringLiteral("é")},
          {QStringLiteral("123"), qint64(123)}, {QStringLiteral("-12.5"), money(-125000)}, {money(20000), qint64(2)}}},
    };
    DbQuery insert(conn(), QStringLiteral("INSERT INTO T (ID, VC, C, BI, AMOUNT, SI) VALUES (:ID, :VC, :C, :BI, :AMOUNT, :SI)"));
    // Declared outside the loop because bindAt() uses the value where it lies, so it has to live
    // until execute(); a temporary would be gone by then.
    QVariant id;
    for (size_t r = 0; r < std::size(rows); ++r) {
        id = qint64(r + 1);
        insert.bindAt(0, id);
        // Positions follow the parameters in the SQL text: ID is 0, so value c goes to c + 1. The
        // select below leaves ID out, and there c is the position itself.
        for (int c = 0; c < 5; ++c)
            insert.bindAt(c + 1, rows[r][size_t(c)].written);
        insert.execute();
    }
    // A value bound in place serves one run: the next needs its own.
    EXPECT_THROW(insert.execute(), DbError);

    DbQuery read(conn(), QStringLiteral("SELECT VC, C, BI, AMOUNT, SI FROM T WHERE ID = :ID"));
    for (size_t r = 0; r < std::size(rows); ++r) {
        read.setParam(QStringLiteral("ID"), qint64(r + 1));
        read.open();
        ASSERT_FALSE(read.eof()) << r;
        for (int c = 0; c < 5; ++c) {
            const QVariant& expected = rows[r][size_t(c)].read;
            EXPECT_EQ(read.value(c).metaType(), expected.metaType()) << "row " << r << " column " << c;
            EXPECT_EQ(read.value(c), expected) << "row " << r << " column " << c;
        }
    }
}

TEST_P(DbValues, NullRoundTripsInEveryType)
{
    // Lists the columns of T other than ID; a column added to the table has to be added here to be
    // covered.
    for (const char* column : {"SI", "I", "BI", "AMOUNT", "N2", "N0", "N6", "D", "F", "C", "VC", "DT", "TM", "TS", "TB", "BB", "B"}) {
        const QVariant read = roundTrip(QString::fromLatin1(column), QVariant());
        EXPECT_TRUE(read.isNull()) << column << " read " << ::testing::PrintToString(read);
    }
}

TEST_P(DbValues, RefusesValuesThatDoNotFitExactly)
{
    // The two VC cases break different limits: eleven Arabic letters are 22 bytes and fit the 40
    // that ten UTF-8 characters may take, so only counting characters catches them, while 41
    // letters x exceed even the bytes.
    const struct { const char* column; QVariant value; } cases[] = {
        {"AMOUNT", 1.5},                                 // never a double for money
        {"I", 2.5},                                      // nor a double that is not whole
        {"N2", money(INT64_MAX)},                        // out of NUMERIC(9,2)
        {"N2", QStringLiteral("1.2.3")},
        {"SI", 40000},
        {"I", QStringLiteral("12x")},
        {"BI", qulonglong(UINT64_MAX)},
        {"DT", QStringLiteral("31/12/2024")},            // only ISO text is a date
        {"B", QStringLiteral("yes")},
        {"VC", TenArabicLetters + u'ي'},                 // eleven characters in VARCHAR(10)
        {"VC", QString(41, u'x')},                       // more bytes than the parameter holds
        {"C", TenArabicLetters + u'ي'},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_THROW(conn().execute(QStringLiteral("INSERT INTO T (ID, %1) VALUES (1, :V)").arg(column),
                                    {{QStringLiteral("V"), c.value}}),
                     DbError)
            << c.column << " " << ::testing::PrintToString(c.value);
    }
    // Backs up the loop: had one value been accepted, its row would make the later inserts fail on
    // the duplicate key 1, also with a DbError, and only this count would tell.
    EXPECT_EQ(rowCount(), 0);
}

TEST_P(DbValues, DecimalsBeyondTheParameterRoundHalfToEven)
{
    const struct { const char* column; QVariant written; QVariant read; } cases[] = {
        {"N2", money(12345), money(12300)},              // 1.2345 -> 1.23
        {"N2", money(12350), money(12400)},              // 1.235 -> 1.24 (half, to the even 4)
        {"N2", money(12355), money(12400)},              // 1.2355 -> 1.24
        {"N2", money(12250), money(12200)},              // 1.225 -> 1.22
        {"N2", QStringLiteral("-1.235"), money(-12400)},
        {"N2", QStringLiteral("1.2350000000000000000001"), money(12400)},
        {"I", money(25000), qint64(2)},                  // 2.5 -> 2
        {"I", money(35000), qint64(4)},
        {"N0", QStringLiteral("-2.5"), qint64(-2)},
        {"AMOUNT", QStringLiteral("0.00005"), money(0)},
    };
    for (const auto& c : cases) {
        const QVariant read = roundTrip(QString::fromLatin1(c.column), c.written);
        EXPECT_EQ(read, c.read) << c.column << " " << ::testing::PrintToString(c.written);
    }
}

TEST_P(DbValues, NumericScalesReadAsMoney)
{
    // Literals in the SQL keep parameter conversion out of this test, so a failure points to the
    // reading side.
    conn().execute(QStringLiteral("INSERT INTO T (ID, AMOUNT, N2, N0, N6) VALUES (1, 1234.5678, 0.05, 42, 1.000001)"));
    DbQuery read(conn(), QStringLiteral("SELECT AMOUNT, N2, N0, N6, AMOUNT * AMOUNT, AMOUNT * 2, -N2 FROM T"));
    read.open();
    // Follows the order of the select list. A computed column brings its own scale, and reading
    // has to bring that to Money's four decimals as well.
    const QVariant expected[] = {
        money(12345678),
        money(500),                                      // 0.05 rescaled to four decimals
        qint64(42),
        money(10000),                                    // 1.000001 at four decimals
        money(15241576528),                              // 1524157.65279684: eight decimals, rounded
        money(24691356),
        money(-500),
    };
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_EQ(read.value(i), expected[i]) << "column " << i;
}

TEST_P(DbValues, TextSizesCountCharacters)
{
    DbQuery read(conn(), QStringLiteral("SELECT C, VC FROM T"));
    // The column descriptions are available before open(). ASSERT stops the test here if there are
    // not two, since the indexes below rely on them.
    ASSERT_EQ(read.columns().size(), 2);
    EXPECT_EQ(read.columns()[0].type, DbFieldType::Char);
    EXPECT_EQ(read.columns()[0].size, 10);
    EXPECT_EQ(read.columns()[1].type, DbFieldType::VarChar);
    EXPECT_EQ(read.columns()[1].size, 10);

    // Ten Arabic letters are twenty UTF-8 bytes and fit both columns; CHAR
    // comes back without its padding.
    conn().execute(QStringLiteral("INSERT INTO T (ID, C, VC) VALUES (1, :C, :VC)"),
                   {{QStringLiteral("C"), QStringLiteral("بنك")}, {QStringLiteral("VC"), TenArabicLetters}});
    read.open();
    EXPECT_EQ(read.value(QStringLiteral("C")).toString(), QStringLiteral("بنك"));
    EXPECT_EQ(read.value(QStringLiteral("VC")).toString(), TenArabicLetters);
}

// Runs the same expectations on both kinds of database, so embedded and server have to convert
// alike.
INSTANTIATE_TEST_SUITE_P(Db, DbValues,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
