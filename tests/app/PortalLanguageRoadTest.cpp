// The payroll and job-cost portals speak Arabic on every screen they host.
#include "tests/app/RoadLanguages.h"

#include <QRegularExpression>

namespace {
using Language = Road::Language;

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
                 "Merits/Evaluations", "Loans/ Advances", "Rembursment requests", "Personal A Document", "Company Releated"});
    road.click(QStringLiteral("Exit"));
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
}
