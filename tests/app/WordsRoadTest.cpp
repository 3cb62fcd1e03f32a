// The words a new user reads on the sample company: the comparison of the
// financial statements, a statement printed into a file, and the period
// list of check processing.
#include "tests/app/RoadLanguages.h"

#include <QFile>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class StatementWordsRoad : public ::testing::TestWithParam<Language> {};

// Statements: the income statement's "Compared to" offers "Normal" (this
// period and the year to date), which in Arabic reads as the usual
// comparison, not as the chart's normal balance side. Printed into a PDF
// file chosen in the setup, a box says where the file was saved.
TEST_P(StatementWordsRoad, TheComparisonReadsRightAndAPrintedFileSaysWhereItIs)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.click(QStringLiteral("Income statement"));
    road.expectExactly(road.arabic() ? QStringLiteral("عادي") : QStringLiteral("Normal"));
    if (road.arabic())
        road.expectNo(QStringLiteral("الطبيعة"));
    road.shot(QStringLiteral("statements"));
    road.click(QStringLiteral("Print"));
    road.waitWindow(QStringLiteral("ReportSetupDialog"));
    road.click(QStringLiteral("File"));
    const QString pdf = road.homeFile(QStringLiteral("income.pdf"));
    road.fill(QStringLiteral("File name"), pdf);
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("The report was saved as"));
    road.expect(pdf);
    road.shot(QStringLiteral("statement-saved"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.expectNo(QStringLiteral("The report was saved as"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

INSTANTIATE_TEST_SUITE_P(Roads, StatementWordsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class CheckProcessingWordsRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, Check Processing: each pay period of the list shows its
// first day under "Period start date", then the ledger period its payments
// post in (known by its last day) under "Period".
TEST_P(CheckProcessingWordsRoad, EachPeriodReadsUnderItsTitle)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Check Processing"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("periods"));
    road.shot(QStringLiteral("check-processing"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QStringList titles = road.titles(QStringLiteral("periods"));
    ASSERT_GE(titles.size(), 3) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.mid(0, 3), QStringList({road.shown(QStringLiteral("Pay ID")), road.shown(QStringLiteral("Period start date")),
                                             road.shown(QStringLiteral("Period"))}));
    const QList<QStringList> book = road.bookRows(QStringLiteral(
        "SELECT PERIOD_ID, LPAD(EXTRACT(DAY FROM START_DATE), 2, '0') || '-' || LPAD(EXTRACT(MONTH FROM START_DATE), 2, '0')"
        " || '-' || EXTRACT(YEAR FROM START_DATE), LPAD(EXTRACT(DAY FROM PERIOD), 2, '0') || '-'"
        " || LPAD(EXTRACT(MONTH FROM PERIOD), 2, '0') || '-' || EXTRACT(YEAR FROM PERIOD) FROM PA_PAY_PERIODS"));
    const QList<QStringList> shown = road.rows(QStringLiteral("periods"));
    ASSERT_FALSE(shown.isEmpty());
    for (const QStringList& row : shown) {
        const auto period = std::find_if(book.begin(), book.end(), [&](const QStringList& b) { return b.value(0) == row.value(0); });
        ASSERT_NE(period, book.end()) << row.join(u' ').toStdString();
        EXPECT_EQ(row.mid(0, 3), *period) << Road::joined(shown) << "\n" << Road::joined(book);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, CheckProcessingWordsRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });
}
