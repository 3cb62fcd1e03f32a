// The roads a new user walks first, on a laptop's screen of 1280x800 (the
// roads' screen), in English and in Arabic: the sample company's work book and the main
// window beside it, a sample employee without a login made the manager,
// and the work book of a company the new-company wizard made. Every window
// of the walk stays inside the screen.
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// No window of the walk went past the screen's edge.
void expectEveryWindowInside(const Road& road)
{
    EXPECT_TRUE(road.windowsOutside().isEmpty()) << road.windowsOutside().join(u'\n').toStdString();
}

// The customers list (Account Receivable, Customers) and the first
// customer's history: his balance under its label.
void seeTheCustomersAndTheirBalance(Road& road)
{
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    road.click(QStringLiteral("History"));
    road.waitWindow(QStringLiteral("fmTransHistory"));
    road.read(QStringLiteral("lblBalance"));
    road.read(QStringLiteral("Edit1"));
    road.shot(QStringLiteral("new-user-history"));
    road.press(QStringLiteral("Escape"));
}

// The column of the customers' balances (under that title) shows each
// customer's figure as the book sums his history, the thousands grouped.
void expectTheCustomersBalances(const Road& road, const QString& title)
{
    const QStringList titles = road.titles(QStringLiteral("customers"));
    const qsizetype balance = titles.indexOf(title);
    ASSERT_GE(balance, 0) << titles.join(u'|').toStdString();
    for (const QStringList& row : road.rows(QStringLiteral("customers"))) {
        const QList<QStringList> sum = road.bookRows(
            QStringLiteral("SELECT CAST(COALESCE(SUM(AMOUNT), 0) AS NUMERIC(18,2)) FROM CUST_TRANS_HISTORY WHERE CUSTOMER_ID = %1")
                .arg(row.value(0)));
        EXPECT_EQ(row.value(balance), Road::figure(sum.value(0).value(0))) << row.join(u'|').toStdString();
    }
    EXPECT_TRUE(road.cutColumns(QStringLiteral("customers")).isEmpty())
        << road.cutColumns(QStringLiteral("customers")).join(u'|').toStdString();
}
}

// ---- The sample company's work book and the main window beside it.

class NewUserSampleRoad : public ::testing::TestWithParam<Language> {};

// The sample's manager opens the work book on a laptop's screen and looks
// at the customers with their balances, a customer's history, a new
// invoice (the work book widens for it), a voucher's lines, the parts and
// a part's cost layers. With the work book open, the main window's menus
// still work: the payroll portal opens beside it, its list of pay periods
// whole, and the work book is still there when it closes; Options turns the
// interface to the other language, the work book closed first and opened
// again in that language; Accounting utilities, Close period closes the
// work book first. Every window stays inside the
// screen; the figures show their thousands grouped; the history's balance
// has its label and two decimals; "Back Orderable" is ticked or not, not
// "1"; the cost layers' columns have titles in words.
TEST_P(NewUserSampleRoad, TheWorkBookAndTheMainWindowFitALaptopAndWorkSideBySide)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    // Texts in the language the walk starts in (it turns to the other).
    const QString balance = road.shown(QStringLiteral("Balance"));
    const QString backOrderableTitle = road.shown(QStringLiteral("Back Orderable"));
    road.startAsSampleManager();
    road.openWorkBook();
    seeTheCustomersAndTheirBalance(road);
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.readPlace(QStringLiteral("fmMainAcc"));
    road.shot(QStringLiteral("new-user-invoice"));
    road.click(QStringLiteral("Cancel"));
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("Edit"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("voucher lines"));
    road.shot(QStringLiteral("new-user-voucher"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("parts"));
    road.clickItem(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Transactions and Notes"));
    road.see(QStringLiteral("grdCostLayers"), QStringLiteral("cost layers"));
    road.shot(QStringLiteral("new-user-cost-layers"));
    road.click(QStringLiteral("btnBack"));
    // The main window beside the open work book.
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Pay Processing"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("pay periods"));
    road.shot(QStringLiteral("new-user-pay-periods"));
    // One "Exit" leaves the pay periods with the portal.
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.expect(QStringLiteral("Inventory items"));
    // Options, the other language: the work book closes, and opens again
    // in that language.
    road.answerAlways(QStringLiteral("To start application using Arabic language, set application language from Main menu/preference/application"),
                      QStringLiteral("No"));
    road.answerAlways(QStringLiteral("Will be set to arabic for this session only"), QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("To start using application English language, set application language from Main menu/preference/application"),
                      QStringLiteral("OK"));
    road.click(QStringLiteral("Options"));
    road.click(road.arabic() ? QStringLiteral("English") : QStringLiteral("Arabic"));
    road.switchTo(road.arabic() ? Language::English : Language::Arabic);
    road.expectNo(QStringLiteral("Inventory items"));
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.expectTitle(QStringLiteral("fmMainAcc"), QStringLiteral("Work book"));
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Close period"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    road.expectNo(QStringLiteral("Journal vouchers"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    expectEveryWindowInside(road);
    expectTheCustomersBalances(road, balance);
    // The history's balance: its label, two decimals, the thousands grouped.
    EXPECT_EQ(road.value(QStringLiteral("lblBalance")), balance);
    const QList<QStringList> first = road.bookRows(QStringLiteral(
        "SELECT CAST(SUM(AMOUNT) AS NUMERIC(18,2)) FROM CUST_TRANS_HISTORY WHERE CUSTOMER_ID = (SELECT MIN(CUSTOMER_ID) FROM CUSTOMERS)"));
    EXPECT_EQ(road.value(QStringLiteral("Edit1")), Road::figure(first.value(0).value(0)));
    // The voucher keeps eight lines in view.
    EXPECT_GE(road.gridView(QStringLiteral("voucher lines")).first, 8);
    // The parts list ticks "Back Orderable" rather than writing 1.
    const QStringList partTitles = road.titles(QStringLiteral("parts"));
    const qsizetype backOrderable = partTitles.indexOf(backOrderableTitle);
    ASSERT_GE(backOrderable, 0) << partTitles.join(u'|').toStdString();
    for (const QStringList& row : road.rows(QStringLiteral("parts")))
        EXPECT_TRUE(row.value(backOrderable).isEmpty()) << row.join(u'|').toStdString();
    // The cost layers under titles in words (in the road's language), the
    // document by its kind.
    const QStringList layerTitles = road.titles(QStringLiteral("cost layers"));
    if (GetParam() == Language::Arabic) {
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        EXPECT_EQ(layerTitles.size(), 7);
        EXPECT_FALSE(layerTitles.join(u' ').contains(latin)) << layerTitles.join(u'|').toStdString();
    } else {
        EXPECT_EQ(layerTitles, (QStringList{QStringLiteral("Entry"), QStringLiteral("Inventory"), QStringLiteral("Part"),
                                            QStringLiteral("Cost"), QStringLiteral("Quantity"), QStringLiteral("Source"),
                                            QStringLiteral("Source id")}));
    }
    // The pay periods whole beside the employees.
    EXPECT_TRUE(road.cutColumns(QStringLiteral("pay periods")).isEmpty())
        << road.cutColumns(QStringLiteral("pay periods")).join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, NewUserSampleRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A sample employee without a login made the manager.

// The first run on the sample company with James Carter picked as its
// manager: he has no login of his own, so the short employee form opens on
// his own row, where he is given one and a password. The reminder names
// his login; he logs in with it. The book holds one James Carter, with that
// login, its manager. The main window's status bar names him in its first
// panel, the one a reader meets first (at the right in Arabic).
TEST_P(NewUserSampleRoad, AnEmployeeWithoutALoginPickedAsManagerIsGivenOne)
{
    Road road(GetParam());
    const QString james = sampleNames(road)("James Carter", "جيمس كارتر");
    road.firstRunGivingLogin(james, QStringLiteral("james"));
    road.expect(QStringLiteral("james"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.login(QStringLiteral("james"));
    road.expect(james);
    road.read(QStringLiteral("statusPanel0"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    expectEveryWindowInside(road);
    const QString firstPanel = road.value(QStringLiteral("statusPanel0"));
    EXPECT_TRUE(firstPanel.startsWith(road.shown(QStringLiteral("User:"))) && firstPanel.endsWith(james))
        << firstPanel.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT EMPLOYEE_ID, TRIM(USER_ID), SECURITY_LEVEL FROM EMPLOYEES WHERE LAST_NAME IN ('Carter', 'كارتر')"))),
              "5 james 4");
}

// ---- The work book of a company the wizard made.

class NewUserWizardRoad : public ::testing::TestWithParam<Language> {};

// A new company made by the new-company wizard on a laptop's screen: its
// first user logs in without a word on a branch manager and opens the work
// book with no question, warning or Missing page; the customers list and
// the parts list open. Every window of the wizard and the work book stays
// inside the screen.
TEST_P(NewUserWizardRoad, TheWizardsCompanyOpensItsWorkBookWithoutAQuestion)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.expectNo(QStringLiteral("Missing"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.shot(QStringLiteral("new-user-wizard-work-book"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    expectEveryWindowInside(road);
    EXPECT_TRUE(road.titles(QStringLiteral("customers")).contains(road.shown(QStringLiteral("Balance"))))
        << road.titles(QStringLiteral("customers")).join(u'|').toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT COUNT(*) FROM BRANCHES B JOIN EMPLOYEES E ON E.EMPLOYEE_ID = B.BRANCH_MANAGER WHERE E.NAME = 'Lina'"))),
              "1");
}

INSTANTIATE_TEST_SUITE_P(Roads, NewUserWizardRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
