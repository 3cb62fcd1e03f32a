// The roads of the users and their rights, and of the branches' settings,
// in English and in Arabic.
#include "tests/app/EmployeeSteps.h"
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// Reads the texts of the window with Latin letters, checks that its buttons
// show their whole texts and takes its picture.
void look(Road& road, const QString& window, const QString& picture)
{
    road.readLatin(window);
    road.expectWholeButtons(window);
    road.shot(picture);
}
}

// ---- The windows of the users' rights.

class RightsWindowsRoad : public ::testing::TestWithParam<Language> {};

// The sample manager opens Administration, Access, Authority and looks at
// each of its pages, then Security; then the operating settings, whose
// entry dates read day first from the left as the grids write them; then
// Branch wide accounts of Jeddah and the branch editor, each of their
// pages, each window left unchanged with no question. Every window shows
// its buttons whole, and on the Arabic road no English.
TEST_P(RightsWindowsRoad, EveryPageShowsInTheUsersLanguage)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Access"));
    road.click(QStringLiteral("Authority"));
    road.waitWindow(QStringLiteral("fmAccessControl"));
    look(road, QStringLiteral("fmAccessControl"), QStringLiteral("access-control"));
    road.click(QStringLiteral("Report Access"));
    look(road, QStringLiteral("fmAccessControl"), QStringLiteral("access-control-reports"));
    road.click(QStringLiteral("Application Tables"));
    look(road, QStringLiteral("fmAccessControl"), QStringLiteral("access-control-tables"));
    road.click(QStringLiteral("Application Procedures"));
    look(road, QStringLiteral("fmAccessControl"), QStringLiteral("access-control-procedures"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Access"));
    road.click(QStringLiteral("Security"));
    road.waitWindow(QStringLiteral("fmDbUserManagement"));
    look(road, QStringLiteral("fmDbUserManagement"), QStringLiteral("db-users"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Application"));
    road.click(QStringLiteral("Operating"));
    road.waitWindow(QStringLiteral("fmHost"));
    look(road, QStringLiteral("fmHost"), QStringLiteral("operating-settings"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Branch wide accounts"));
    road.open(named("Jeddah Branch", "فرع جدة"));
    road.waitWindow(QStringLiteral("fmBranchAccSettings"));
    look(road, QStringLiteral("fmBranchAccSettings"), QStringLiteral("branch-settings-accounting"));
    road.click(QStringLiteral("Payroll"));
    look(road, QStringLiteral("fmBranchAccSettings"), QStringLiteral("branch-settings-payroll"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Branches"));
    road.waitWindow(QStringLiteral("fmBranches"));
    look(road, QStringLiteral("fmBranches"), QStringLiteral("branch-list"));
    road.clickItem(named("Jeddah Branch", "فرع جدة"));
    road.click(QStringLiteral("Edit"));
    road.waitWindow(QStringLiteral("fmBranchEd"));
    look(road, QStringLiteral("fmBranchEd"), QStringLiteral("branch-general"));
    // The sample's organisation chart has no departments or divisions: their
    // pages are not shown.
    for (const char* page : {"Accounting", "Authorized Employee", "Logo"}) {
        road.click(QString::fromLatin1(page));
        look(road, QStringLiteral("fmBranchEd"), QStringLiteral("branch-") + QString::fromLatin1(page).toLower().replace(u' ', u'-'));
    }
    road.click(QStringLiteral("Back"));
    road.waitWindow(QStringLiteral("fmBranches"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The operating settings' entry dates read as the grids write them.
    EXPECT_EQ(road.mirroredDates(), QStringList());
    // The sample Jeddah branch's document prefixes are its data, in Latin letters.
    if (road.arabic()) {
        EXPECT_EQ(RoadLanguages::englishShown(road, {QStringLiteral("JIN JOF JPO JRQ JDN JPU JPJ")}), QStringList());
    }
}

// On a new company of two branches made with the wizard, its first user
// opens Authority and Security, then Branch wide accounts of Jeddah, whose
// inter-branch lists show the categories the wizard made by their names,
// each whole, and the branch list. Every window shows its buttons whole,
// and on the Arabic road no English but the branch's name.
TEST_P(RightsWindowsRoad, TheNewCompanysWindowsShowItsOwnRightsAndBranches)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road, NewCompanySteps::Branches::Two);
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Access"));
    road.click(QStringLiteral("Authority"));
    road.waitWindow(QStringLiteral("fmAccessControl"));
    road.see(QStringLiteral("dbgEmployee"), QStringLiteral("employees"));
    look(road, QStringLiteral("fmAccessControl"), QStringLiteral("new-company-access-control"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Access"));
    road.click(QStringLiteral("Security"));
    road.waitWindow(QStringLiteral("fmDbUserManagement"));
    look(road, QStringLiteral("fmDbUserManagement"), QStringLiteral("new-company-db-users"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Branch wide accounts"));
    road.open(QStringLiteral("Jeddah"));
    road.waitWindow(QStringLiteral("fmBranchAccSettings"));
    for (const char* list : {"dbluTransactionAcc", "dbluStockMovementAcc"}) {
        road.read(QString::fromLatin1(list));
        road.expectWholeRows(QString::fromLatin1(list));
    }
    look(road, QStringLiteral("fmBranchAccSettings"), QStringLiteral("new-company-branch-settings"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Branches"));
    road.waitWindow(QStringLiteral("fmBranches"));
    look(road, QStringLiteral("fmBranches"), QStringLiteral("new-company-branch-list"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(Road::joined(road.rows(QStringLiteral("employees"))).find("Lina Road") != std::string::npos)
        << Road::joined(road.rows(QStringLiteral("employees")));
    for (const auto& [list, column] : {std::pair("dbluTransactionAcc", "BRANCH_TRANSACTIION_ACC"), std::pair("dbluStockMovementAcc", "STOCK_MOVEMENT_ACC")})
        EXPECT_EQ(road.value(QString::fromLatin1(list)).toStdString(),
                  Road::joined(road.bookRows(QStringLiteral("SELECT F.DESCRIPTION FROM BRANCHES B JOIN FINANCIAL F ON F.FINANCIAL_ID = B.%1"
                                                            " WHERE B.BRANCH_ID = 1").arg(QString::fromLatin1(column)))))
            << list;
    if (road.arabic()) {
        EXPECT_EQ(RoadLanguages::englishShown(road, {QStringLiteral("Jeddah Lina Road")}), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RightsWindowsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A login given an application right.

class UserRightsRoad : public ::testing::TestWithParam<Language> {};

// The sample manager edits Layla (a user of the view level), on
// "Application access" ticks Payroll and cancels, then ticks General ledger
// and gives her a random password on the Admin page (which saves her). Layla
// logs in with it: the Payroll Portal refuses her and says why, so do the
// branch wide accounts, which need a manager; the ledger's Periods opens,
// with "Set" and "Add New Fiscal Year" disabled, and a double click on a
// period is refused: her year's active period stays where it was.
// The book holds her rights with the ledger's bit and without the
// payroll's.
TEST_P(UserRightsRoad, TheLedgerRightTickedOpensThePeriodsAndTheCancelledPayrollRightIsRefused)
{
    Road road(GetParam());
    road.answerAlways(QStringLiteral("Employee grade was not set, it will be set to lowest grade and salary will be cleared."),
                      QStringLiteral("OK"));
    EmployeeSteps::editSampleEmployeeAsManager(road, QStringLiteral("ليلى"));
    road.click(QStringLiteral("Application access"));
    road.click(QStringLiteral("A8"));
    road.click(QStringLiteral("Cancel"));
    road.shot(QStringLiteral("user-rights-cancelled"));
    road.click(QStringLiteral("A1"));
    road.shot(QStringLiteral("user-rights-ticked"));
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.expect(QStringLiteral("Changing the password will save any already made modifications, Sure to continue?"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("layla"), QStringLiteral("Layla-own-73"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.expect(QStringLiteral("A manager or employee with payroll access is needed"));
    road.shot(QStringLiteral("user-rights-refused"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Branch wide accounts"));
    road.expect(QStringLiteral("A manager is needed to modify this info"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("Periods"));
    road.see(QStringLiteral("grdPeriods"), QStringLiteral("periods"));
    road.shot(QStringLiteral("user-rights-allowed"));
    // She sees the periods but may not change them: the buttons are
    // disabled, a double click on a period is refused and says why.
    road.expectDisabled(QStringLiteral("Set"));
    road.expectDisabled(QStringLiteral("Add New Fiscal Year"));
    road.doubleClickCell(QStringLiteral("grdPeriods"), 3, QStringLiteral("Description"));
    road.expect(QStringLiteral("A manager is needed to modify this info"));
    road.shot(QStringLiteral("user-rights-periods-refused"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT TRIM(USER_ID), SECURITY_LEVEL, BIN_AND(APPLIC_ACCESS, 2), BIN_AND(APPLIC_ACCESS, 256), PASWRD_CHANGE_DUE"
                  " FROM EMPLOYEES WHERE EMPLOYEE_ID = 4"))),
              "LAYLA 1 2 0 0");
    EXPECT_FALSE(road.rows(QStringLiteral("periods")).isEmpty());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT IIF(ACTIVE_PERIOD = PERIOD3_END_DATE, 'third', 'other') FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START ="
                  " (SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS WHERE YEAR_IS_CLOSED = 0)"))),
              "other");
}

INSTANTIATE_TEST_SUITE_P(Roads, UserRightsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A branch's accounts and a voucher of two branches.

class BranchAccountsRoad : public ::testing::TestWithParam<Language> {};

// Setup, Configuration, Branch wide accounts of Jeddah: its inter-branch
// accounts are listed by their categories' names, each name whole in its
// list; the current account's
// category picked in its list, Update. Then a voucher of both branches in
// the work book: Jeddah's rent (4300-01) paid from the head office's bank
// (1005-00), Update, Post. The voucher is posted with the inter-branch
// lines through the two branches' current accounts, each branch balanced.
TEST_P(BranchAccountsRoad, TheCurrentAccountPickedByItsCategoryCarriesAVoucherOfBothBranches)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Branch wide accounts"));
    road.open(named("Jeddah Branch", "فرع جدة"));
    road.waitWindow(QStringLiteral("fmBranchAccSettings"));
    road.read(QStringLiteral("dbluStockMovementAcc"));
    road.expectWholeRows(QStringLiteral("dbluStockMovementAcc"));
    road.expectWholeRows(QStringLiteral("dbluTransactionAcc"));
    road.pickFromList(QStringLiteral("dbluTransactionAcc"), named("Inter-branch current", "جاري الفروع"));
    road.read(QStringLiteral("dbluTransactionAcc"));
    road.shot(QStringLiteral("branch-accounts"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.postTypedVoucher(QStringLiteral("Jeddah rent"), QStringLiteral("4300-01"), QStringLiteral("1005-00"),
                          QStringLiteral("700"));
    road.shot(QStringLiteral("branch-accounts-voucher"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("dbluTransactionAcc")), named("Inter-branch current", "جاري الفروع"));
    EXPECT_EQ(road.value(QStringLiteral("dbluStockMovementAcc")), named("Stock moved between branches", "بضاعة منقولة بين الفروع"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT BRANCH_TRANSACTIION_ACC FROM BRANCHES WHERE BRANCH_ID = 1"))), "9000");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), V.POSTED FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'Jeddah rent' ORDER BY I.ITEM_NO"))),
              "4300-01 700 1\n1005-00 -700 1\n9000-00 700 1\n9000-01 -700 1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.BRANCH_ID, CAST(SUM(I.AMOUNT) AS INTEGER) FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'Jeddah rent' GROUP BY A.BRANCH_ID ORDER BY A.BRANCH_ID"))),
              "0 0\n1 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, BranchAccountsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Application and report rights in the access control window.

class AccessControlRoad : public ::testing::TestWithParam<Language> {};

// The cells after the application's name in its row of the rights grid
// (View, Update, Insert, Delete); none when no row shows it.
QStringList applicationRights(const QList<QStringList>& rows, const QString& application)
{
    for (const QStringList& row : rows) {
        if (row.contains(application))
            return row.mid(row.indexOf(application) + 1);
    }
    return {};
}

// Administration, Access, Authority: Sara chosen in the list, her general
// ledger's View cleared with a click on its box, then Cancel: the box is
// ticked again. Cleared again and Update. On "Report Access" Layla's ledger
// reports ticked and set. Closed and opened again, Sara's general ledger
// shows View cleared. The book holds it so, her other rights as they were,
// and Layla's ledger report bit.
TEST_P(AccessControlRoad, AClearedViewRightCancelledThenUpdatedAndAReportRightAreKept)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const QString sara = QStringLiteral("سارة القحطاني");
    // The application's Arabic name as the system spells it.
    const QString ledger = named("GENERAL LEDGER", "الأستاد العام");
    road.startAsSampleManager();
    const auto openAuthority = [&road, &sara] {
        road.click(QStringLiteral("Administration"));
        road.click(QStringLiteral("Access"));
        road.click(QStringLiteral("Authority"));
        road.waitWindow(QStringLiteral("fmAccessControl"));
        road.clickItem(sara);
    };
    openAuthority();
    road.see(QStringLiteral("dbgAccess"), QStringLiteral("given"));
    road.clickCell(QStringLiteral("dbgAccess"), 2, QStringLiteral("View"));
    road.click(QStringLiteral("Cancel"));
    road.see(QStringLiteral("dbgAccess"), QStringLiteral("cancelled"));
    road.clickCell(QStringLiteral("dbgAccess"), 2, QStringLiteral("View"));
    road.click(QStringLiteral("Update"));
    road.shot(QStringLiteral("access-control-updated"));
    road.click(QStringLiteral("Report Access"));
    road.clickItem(QStringLiteral("ليلى الدوسري"));
    road.click(QStringLiteral("GL Reports"));
    road.click(QStringLiteral("Set Employee Report Access"));
    road.shot(QStringLiteral("access-control-report-set"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    openAuthority();
    road.see(QStringLiteral("dbgAccess"), QStringLiteral("reopened"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QStringList given = applicationRights(road.rows(QStringLiteral("given")), ledger);
    EXPECT_EQ(given, QStringList({"1", "1", "1", "1"})) << Road::joined(road.rows(QStringLiteral("given")));
    EXPECT_EQ(applicationRights(road.rows(QStringLiteral("cancelled")), ledger), given);
    EXPECT_EQ(applicationRights(road.rows(QStringLiteral("reopened")), ledger), QStringList({"0", "1", "1", "1"}))
        << Road::joined(road.rows(QStringLiteral("reopened")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT APPLICATION_ID, VIEW_PRIV, UPDATE_PRIV FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = 2 AND APPLICATION_ID IN (1, 2)"
                  " ORDER BY APPLICATION_ID"))),
              "1 0 1\n2 1 1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT BIN_AND(ACCESS_PROFILES, 511) FROM EMPLOYEES WHERE EMPLOYEE_ID = 4"))), "4");
}

// Administration, Access, Authority: Sara chosen, a new row given the
// general ledger she already has, Update. The engine refuses the second
// row, and the "Update Error" dialog says so in the road's language; OK
// leaves her with the one ledger row she had.
TEST_P(AccessControlRoad, AnApplicationGivenTwiceIsRefusedInTheUsersLanguage)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Access"));
    road.click(QStringLiteral("Authority"));
    road.waitWindow(QStringLiteral("fmAccessControl"));
    road.clickItem(QStringLiteral("سارة القحطاني"));
    road.click(QStringLiteral("+"));
    road.pickFromList(QStringLiteral("dbluApplication"), named("GENERAL LEDGER", "الأستاد العام"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmReconcileError"));
    road.read(QStringLiteral("meErrorMessage"));
    road.shot(QStringLiteral("access-control-twice"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // On the Arabic road the engine's own text stays, under its reading.
    const QString engine = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint");
    const QString shown = road.value(QStringLiteral("meErrorMessage"));
    EXPECT_TRUE(shown.startsWith(road.arabic() ? QStringLiteral("انتهاك قيد المفتاح الأساسي أو الفريد") : engine)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(engine)) << shown.toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = 2 AND APPLICATION_ID = 1"))),
              "1");
}

INSTANTIATE_TEST_SUITE_P(Roads, AccessControlRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A database user given in the Security window.

class DbUserRoad : public ::testing::TestWithParam<Language> {};

// Administration, Access, Security: Layla picked, Modify User, the user
// control window closed without a request: her login is left as it was and
// the window says so. James (who has no login) picked, New User, his login
// and password typed (the administrator's password box shows its whole
// hint), Add user, Yes: the request is done, and the window
// shows his login and a hidden password. James, never granted access, tries
// to log in: the engine's refusal is shown in the road's language and the
// manager stays logged in. The book holds James's login with a password,
// Layla's as it was.
TEST_P(DbUserRoad, ALoginIsGivenToAnEmployeeWithoutOneAndAClosedRequestChangesNothing)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Access"));
    road.click(QStringLiteral("Security"));
    road.waitWindow(QStringLiteral("fmDbUserManagement"));
    road.pickFromList(QStringLiteral("dbluEmp"), QStringLiteral("ليلى الدوسري"));
    road.click(QStringLiteral("Modify User"));
    road.waitWindow(QStringLiteral("fmUserControl"));
    road.click(QStringLiteral("Close"));
    road.expect(QStringLiteral("Database user credentials were not set"));
    road.click(QStringLiteral("OK"));
    road.pickFromList(QStringLiteral("dbluEmp"), named("James Carter", "جيمس كارتر"));
    road.expectDisabled(QStringLiteral("Modify User"));
    road.click(QStringLiteral("New User"));
    road.waitWindow(QStringLiteral("fmUserControl"));
    look(road, QStringLiteral("fmUserControl"), QStringLiteral("db-user-control"));
    road.fill(QStringLiteral("edUserName"), QStringLiteral("james"));
    road.fill(QStringLiteral("edUserPasWrd"), QStringLiteral("James-pass-5"));
    road.click(QStringLiteral("Add user"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Request was done successfully"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmDbUserManagement"));
    road.read(QStringLiteral("Label1"));
    road.read(QStringLiteral("Label2"));
    road.expectDisabled(QStringLiteral("New User"));
    road.shot(QStringLiteral("db-user-shown"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    // James has a login but was never granted access: the engine refuses
    // him, and he is told so in the interface's language.
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Change user"));
    road.waitWindow(QStringLiteral("fmUserLogin"));
    road.fill(QStringLiteral("Database user id"), QStringLiteral("james"));
    road.fill(QStringLiteral("Database password"), QStringLiteral("James-pass-5"));
    road.click(QStringLiteral("Ok"));
    road.expectExactly(road.arabic() ? QStringLiteral("لا توجد صلاحية اختيار على ") + QChar(0x2066)
                                           + QStringLiteral("TABLE EMPLOYEE_AUTHORITY") + QChar(0x2069)
                                     : QStringLiteral("no permission for SELECT access to TABLE EMPLOYEE_AUTHORITY"));
    road.shot(QStringLiteral("db-user-refused"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("Label1")), QStringLiteral("james"));
    EXPECT_EQ(road.value(QStringLiteral("Label2")), QStringLiteral("********"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT EMPLOYEE_ID, UPPER(TRIM(USER_ID)), IIF(COALESCE(PASWRD, '') = '', 'none', 'set') FROM EMPLOYEES"
                  " WHERE EMPLOYEE_ID IN (4, 5) ORDER BY EMPLOYEE_ID"))),
              "4 LAYLA none\n5 JAMES set");
    // The administrator's password box shows its hint whole.
    EXPECT_EQ(road.narrowBoxes(), QStringList());
    if (road.arabic()) {
        EXPECT_EQ(RoadLanguages::englishShown(road, {QStringLiteral("SYSDBA LocalHost")}), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DbUserRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A branch's store.

class BranchStoreRoad : public ::testing::TestWithParam<Language> {};

// Work book, General, Stores: the main warehouse opened, its phone typed
// and Cancel, back to the list; opened again it shows the phone it had.
// Typed again and Update, back to the list; opened again it shows the new
// phone, its branch the manager's. The book holds the new phone.
TEST_P(BranchStoreRoad, AStoresPhoneCancelledThenUpdatedIsKept)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const QString store = named("Riyadh main warehouse", "مستودع الرياض الرئيسي");
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Stores"));
    road.open(store);
    road.read(QStringLiteral("edPhone"));
    road.fill(QStringLiteral("edPhone"), QStringLiteral("0115550999"));
    road.click(QStringLiteral("Cancel"));
    road.open(store);
    road.read(QStringLiteral("edPhone"));
    road.fill(QStringLiteral("edPhone"), QStringLiteral("0115550999"));
    road.click(QStringLiteral("Update"));
    road.open(store);
    road.read(QStringLiteral("edPhone"));
    road.read(QStringLiteral("dbluBranch"));
    road.shot(QStringLiteral("branch-store"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QStringList phones = road.values(QStringLiteral("edPhone"));
    ASSERT_EQ(phones.size(), 3) << phones.join(u'|').toStdString();
    EXPECT_EQ(phones[1], phones[0]);
    EXPECT_NE(phones[0], QStringLiteral("0115550999"));
    EXPECT_EQ(phones[2], QStringLiteral("0115550999"));
    EXPECT_EQ(road.value(QStringLiteral("dbluBranch")), named("Main Branch", "الفرع الرئيسي"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PHONE, BRANCH_ID FROM STORES WHERE STORE_ID = 1"))), "0115550999 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, BranchStoreRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
