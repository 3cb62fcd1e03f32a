// Windows that keep to themselves, on the sample company in English and in
// Arabic: a list's File menu holds only its own entries after another list
// filled it, and the statements window leaves the open work book as it was.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
} // namespace

class TidyRoad : public ::testing::TestWithParam<Language> {};

// The manager looks at the parts, then opens an invoice and goes back to
// the invoices, whose File menu offers their list's print again; then a
// stock adjustment, and back to their list: its File menu offers no print
// of the parts or of the invoices (nor an empty entry given back with them). He opens the statements from the
// main window and closes them: the work book still shows the adjustments.
TEST_P(TidyRoad, EachListKeepsItsOwnMenusAndTheWorkBookOutlivesTheStatements)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("parts"));
    road.click(QStringLiteral("File"));
    road.expect(QStringLiteral("Print Part List"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("File"));
    road.expect(QStringLiteral("Print Invoice List"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Adjustments"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("btnBack"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("adjustments"));
    road.click(QStringLiteral("File"));
    road.shot(QStringLiteral("tidy-adjustments-file-menu"));
    for (const char* other : {"Print Part List", "Print Part Details", "Print Invoice List"})
        road.expectNo(QString::fromLatin1(other));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.shot(QStringLiteral("tidy-statements"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("adjustments again"));
    road.expect(QStringLiteral("Stock Adjustments"));
    road.shot(QStringLiteral("tidy-work-book-after-statements"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_FALSE(road.rows(QStringLiteral("adjustments")).isEmpty());
    EXPECT_EQ(road.rows(QStringLiteral("adjustments again")), road.rows(QStringLiteral("adjustments")));
}

INSTANTIATE_TEST_SUITE_P(Roads, TidyRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
