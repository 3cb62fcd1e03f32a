// The text import of keys: a customer imported with the largest key its
// column holds would leave the next new customer no key; the import refuses
// it naming the line, stores nothing, and takes the line once its key is
// mended.

#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {

using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class KeyImportRoad : public ::testing::TestWithParam<Language> {};

// Setup, Import data, CUSTOMERS with ";": a customer of key 2147483647
// saved. The import says no line was saved; "Not saved" lists the line with
// its reason in the user's language. Back on "Main" the key mended to 5000,
// saved again: the table was copied. The book holds customer 5000 and no
// customer of the refused key, and the customers' counter is above 5000.
TEST_P(KeyImportRoad, AKeyThatLeavesNoRoomIsRefusedAndTheMendedLineTaken)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Import data"));
    road.waitWindow(QStringLiteral("fmImportTxtData"));
    road.clickItem(QStringLiteral("CUSTOMERS"));
    road.click(QStringLiteral("Semicolon"));
    road.fill(QStringLiteral("memFldNames"), QStringLiteral("CUSTOMER_ID;NAME;CURRENCY_ID"));
    road.fill(QStringLiteral("memTblData"), QStringLiteral("2147483647;Last customer;1"));
    road.click(QStringLiteral("Save list text data to DB"));
    road.expect(QStringLiteral("No line was saved. Correct the lines listed on \"Not saved\" and save again"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("DBGrid2"));
    road.shot(QStringLiteral("key-refused"));
    road.click(QStringLiteral("Main"));
    road.fill(QStringLiteral("memTblData"), QStringLiteral("5000;Last customer;1"));
    road.click(QStringLiteral("Save list text data to DB"));
    road.expect(QStringLiteral("Table was copied"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> refused = road.rows(QStringLiteral("DBGrid2"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().value(0), QStringLiteral("1"));
    EXPECT_EQ(refused.first().value(1),
              road.shown(QStringLiteral("The key %1 of the column %2 leaves no room for the next keys: it must be below %3"))
                  .arg(QStringLiteral("2147483647"), QStringLiteral("CUSTOMER_ID"), QStringLiteral("2147483647")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CUSTOMER_ID, NAME FROM CUSTOMERS WHERE CUSTOMER_ID >= 5000"))),
              Road::joined({{"5000", "Last customer"}}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT IIF(COALESCE(NEW_KEY, 5001) > 5000 AND COALESCE(NEW_KEY, 0) < 2147483647, 'room', NEW_KEY) FROM RDB$DATABASE"
                  " LEFT JOIN KEYS ON TABLE_NAME = 'CUSTOMERS'"))),
              "room");
}

INSTANTIATE_TEST_SUITE_P(Roads, KeyImportRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

}
