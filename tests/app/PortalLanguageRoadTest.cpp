// The payroll and job-cost portals speak Arabic on every screen they host,
// and write their dates as every screen does.
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <QRegularExpression>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

// Latin words an Arabic screen may show: the program's name, and the
// book's own values written in Latin letters (document codes holding
// figures, e-mail addresses).
bool nameOrValue(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    if (text.contains(u'@') || text.contains(QRegularExpression(QStringLiteral("^\\S*\\d\\S*$"))))
        return true;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        if (it.next().captured() != QStringLiteral("QUILLMERE"))
            return false;
    }
    return true;
}

// Each action of the portal clicked in turn, the texts of the portal with
// its hosted screen read after each.
void walkActions(Road& road, const QString& portal, const QList<const char*>& actions)
{
    for (const char* action : actions) {
        road.click(QString::fromLatin1(action));
        road.readLatin(portal);
    }
}

// Payroll Portal: every screen hosted from its action list; Job Cost
// Portal: every screen hosted from its buttons. No caption, title, column
// or button is left in English.
TEST(PortalLanguageRoad, EveryHostedScreenOfThePayrollAndJobCostPortalsSpeaksArabic)
{
    Road road(Language::Arabic);
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    walkActions(road, QStringLiteral("fmMainPayroll"),
                {"Banks && Beneficiaries", "Employee Timesheet", "All employee timesheet", "Imported Time sheet", "Pay Processing",
                 "Salary Details", "Check Processing", "Payroll Checks", "Temporary assignments", "Leave Requests",
                 "Merits/Evaluations", "Loans/ Advances", "Reimbursement requests", "Personal Action Document", "Company Related"});
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Cost Portal"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    walkActions(road, QStringLiteral("fmMainJobCost"),
                {"Cost centers", "Projects", "Project jobs", "Job Material Request", "None Stock Request", "Purchase Order",
                 "Site/Store Details", "Time recording", "Job accounts", "Project Invoices"});
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    for (const QString& text : road.latinTexts())
        EXPECT_TRUE(nameOrValue(text)) << text.toStdString();
}
class TimeSheetPeriodRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal: the pay period box of the employee's timesheet, of all
// employees' timesheet and of the imported time sheet shows a period of the
// user's branch from its first to its last day, each date in the
// program's short date format ("dd-MM-yyyy", Western digits), as the pay
// period list and every other screen write dates, in either language.
TEST_P(TimeSheetPeriodRoad, ThePeriodBoxesWriteTheirDatesAsEveryScreenDoes)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    for (const char* action : {"Employee Timesheet", "All employee timesheet", "Imported Time sheet"}) {
        road.click(QString::fromLatin1(action));
        road.read(QStringLiteral("dbluPeriod"));
    }
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    QStringList periods;
    for (const QStringList& row : road.bookRows(QStringLiteral(
             "SELECT EXTRACT(YEAR FROM START_DATE), EXTRACT(MONTH FROM START_DATE), EXTRACT(DAY FROM START_DATE),"
             " DATEDIFF(DAY FROM DATE '1899-12-30' TO START_DATE), LAST_DATE FROM PA_PAY_PERIODS"
             " WHERE BRANCH_ID = (SELECT BRANCH_ID FROM EMPLOYEES WHERE USER_ID = 'KHALID')"))) {
        const QDate start(row[0].toInt(), row[1].toInt(), row[2].toInt());
        const QDate last = start.addDays(row[4].toInt() - row[3].toInt());
        periods << start.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" - ") + last.toString(QStringLiteral("dd-MM-yyyy"));
    }
    ASSERT_FALSE(periods.isEmpty());
    const QStringList shown = road.values(QStringLiteral("dbluPeriod"));
    ASSERT_EQ(shown.size(), 3);
    for (const QString& period : shown)
        EXPECT_TRUE(periods.contains(period)) << period.toStdString() << " not one of " << periods.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, TimeSheetPeriodRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
