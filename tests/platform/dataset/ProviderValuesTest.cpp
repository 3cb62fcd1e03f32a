// Values through a provider and back: wall-clock times and date-times
// whole, in a time zone with daylight saving.

#include "platform/core/WallClock.h"
#include "tests/platform/dataset/ProviderTestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <ctime>

namespace {

// Runs the test in a time zone whose clocks skip an hour.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }

private:
    QByteArray m_saved;
};

using ProviderValues = ProviderTest;

} // namespace

TEST_P(ProviderValues, WallClockValuesComeBackWholeAndApplyUnderWhereAll)
{
    const TimeZoneScope beirut("Asia/Beirut"); // 31 March 2024 has no 00:00 to 00:59
    conn().executeDirect(QStringLiteral("CREATE TABLE SHIFTS (SHIFT_ID INTEGER NOT NULL PRIMARY KEY,"
                                        " STARTED TIMESTAMP, CLOCKED TIME, NOTE VARCHAR(20))"));
    conn().execute(QStringLiteral("INSERT INTO SHIFTS VALUES (1, '2024-03-31 00:30:00.1234', '10:00:00.1234', 'x')"));
    Trio shifts = trio("Shifts", "SELECT * FROM SHIFTS");
    ClientDataSet& cds = *shifts.dataSet;
    cds.open();
    const Timestamp inTheGap(QDate(2024, 3, 31), TimeOfDay(0, 30, 0, 1234));
    EXPECT_FALSE(QDateTime(inTheGap.date(), QTime(0, 30)).isValid()); // the local clock has no such time
    EXPECT_EQ(f(cds, "STARTED").asTimestamp(), inTheGap);
    EXPECT_EQ(f(cds, "CLOCKED").asTimeOfDay(), TimeOfDay(10, 0, 0, 1234));
    EXPECT_EQ(f(cds, "STARTED").displayText(), QStringLiteral("31-03-2024 00:30:00.1234"));

    cds.edit(); // every column is compared as it was read
    f(cds, "NOTE").setAsString(QStringLiteral("y"));
    cds.post();
    ASSERT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM SHIFTS")).toString(), QStringLiteral("y"));

    cds.edit(); // and written back whole
    f(cds, "STARTED").setAsTimestamp(Timestamp(QDate(2024, 3, 31), TimeOfDay(0, 59, 59, 9999)));
    cds.post();
    ASSERT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT STARTED FROM SHIFTS")).value<Timestamp>().toString(),
              QStringLiteral("2024-03-31T00:59:59.9999"));
}

INSTANTIATE_TEST_SUITE_P(Db, ProviderValues,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
