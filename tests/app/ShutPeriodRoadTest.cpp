// A shut period met on a posting road, walked in the real program from its
// first run with mouse clicks and keys, in English and in Arabic: the
// Jeddah branch shuts this month's period through its check list, then a
// stock movement of the head office's into the Jeddah warehouse, whose
// voucher has lines of both branches, is refused when it is posted.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <gtest/gtest.h>

namespace shut_period_roads {
using Language = Road::Language;

using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::otherLanguageShown;
using RoadLanguages::sampleNames;

// The sample book is made with every month of its year shut but the month
// it was made in, in each branch: this month's period is each branch's open
// one.
int thisMonth()
{
    return QDate::currentDate().month();
}

class ShutPeriodRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Close period: the Jeddah branch's period of this
// month closed through its check list ("Start", the pages, "&Finish").
// Then Inventory, Stock Movements, New: one laptop from the head office's
// warehouse to the Jeddah warehouse, Update (the head office's period is
// open: no question), Edit, Post: "Can not save to a closed period", and
// Back to the list. The book holds the movement saved and not posted, and
// nothing of its posting: no voucher, no link, no cost layer drawn or
// added; the Jeddah period stays shut and the head office's open.
TEST_P(ShutPeriodRoad, AMovementIntoABranchThatShutThePeriodIsRefused)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const QString layers = QStringLiteral("SELECT COUNT(*), SUM(QUANTITY) FROM INVENTORY_PART_COSTS");
    const QList<QStringList> layersBefore = Road::sampleRows(GetParam(), layers);
    road.startAsSampleManager();
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Close period"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    road.pickFromList(QStringLiteral("dbluBranch"), named("Jeddah Branch", "فرع جدة"));
    road.clickCell(QStringLiteral("dbgPeriods"), thisMonth(), QStringLiteral("Description"));
    road.click(QStringLiteral("Close period"));
    road.waitWindow(QStringLiteral("fmPerCloseCheckList"));
    road.click(QStringLiteral("Start"));
    road.click(QStringLiteral("btnNext0"));
    road.click(QStringLiteral("btnNext1"));
    road.click(QStringLiteral("continue"));
    road.click(QStringLiteral("btnNext2"));
    road.click(QStringLiteral("&Finish"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    road.see(QStringLiteral("dbgPeriods"), QStringLiteral("jeddah periods"));
    road.click(QStringLiteral("Close"));

    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Movements"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("From Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.pickFromList(QStringLiteral("To Store"), named("Jeddah warehouse", "مستودع جدة"));
    road.fill(QStringLiteral("Remarks"), QStringLiteral("Into a shut period"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Description"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("1"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("Can not save to a closed period"));
    road.shot(QStringLiteral("shut-period-refused"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("movements"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> periods = road.rows(QStringLiteral("jeddah periods"));
    ASSERT_EQ(periods.size(), 12) << Road::joined(periods);
    EXPECT_EQ(periods[thisMonth() - 1].value(2), named("Yes", "نعم")) << Road::joined(periods);
    if (road.arabic()) {
        EXPECT_EQ(otherLanguageShown(road, {QStringLiteral("Into a shut period")}), QStringList());
    }

    const QList<QStringList> movement = road.bookRows(QStringLiteral(
        "SELECT MOVEMENT_ID, COALESCE(POSTED, 0), COALESCE(RELEATED_REC_REF, 0) FROM STOCK_MOVEMENTS"
        " WHERE DESCRIPTION = 'Into a shut period'"));
    ASSERT_EQ(movement.size(), 1);
    EXPECT_EQ(movement[0].mid(1), QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 35 AND SOURCE_KEY = %1),"
                  " (SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 35 AND MY_REC_ID = %1)"
                  " FROM RDB$DATABASE").arg(movement[0][0]))),
              "0 0");
    EXPECT_EQ(road.bookRows(layers), layersBefore);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT BRANCH_ID, SHUT_DOWN FROM BRANCH_PERIODS WHERE EXTRACT(MONTH FROM END_DATE) = %1"
                  " AND FISCAL_YEAR_START = (SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS) ORDER BY BRANCH_ID")
                                                .arg(thisMonth()))),
              "0 0\n1 1");
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("movements")))
        listed = listed || row.contains(movement[0][0]);
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("movements")));
}

INSTANTIATE_TEST_SUITE_P(Roads, ShutPeriodRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

}
