// The rights of the workbook's module actions and of the main window's
// actions, and the frame commands' table, as tables of users and actions.

#include "shell/FrameCommands.h"
#include "shell/MainWindowRights.h"
#include "shell/WorkBookActions.h"
#include "shell/WorkBookTools.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Builds a user from bit numbers, not from a mask: {5} sets the value 32, and {1, 3} sets 2 | 8 =
// 10. An empty list gives a user who can pass by level or as administrator alone.
TUserRights user(std::initializer_list<int> bits, int level, bool admin = false)
{
    TUserRights rights;
    for (int bit : bits)
        rights.ApplicAccess |= qint32(1) << bit;
    rights.SecurityLevel = level;
    rights.IsDbAdmin = admin;
    return rights;
}

// Looks the action up by name and applies its rule. A name that is not in the table throws, so a
// misspelt row in a test fails with that name instead of using a null pointer.
WorkBookActions::TRightsAnswer check(const char* action, const TUserRights& rights)
{
    const TWorkBookAction* entry = WorkBookActions::Find(QString::fromLatin1(action));
    if (!entry)
        throw std::runtime_error(std::string("no action ") + action);
    return WorkBookActions::Check(*entry, rights);
}

// The names of the actions whose rule tests rights, taken from the table itself, so an action
// added later is covered by the test below without a change here.
QStringList checkedActions()
{
    QStringList names;
    for (const TWorkBookAction& action : WorkBookActions::All()) {
        if (action.rule.checked)
            names << QString::fromLatin1(action.name);
    }
    return names;
}

const QString MessageA = QStringLiteral("Access is only allowed for users with general ledger authorization or a manager");
const QString MessageB =
    QStringLiteral("Access is only allowed for users with general ledger/Account payable authorization or a manager access");
}

TEST(WorkBookRights, EachUserOpensWhatHisBitsLevelOrAdministrationAllow)
{
    // Each row is one user trying one action, and no row depends on another. The message is
    // compared as well as the answer: an allowed action must give an empty one, written {} here,
    // and a refusal must give the exact text, so changing a message means changing these rows.
    struct Case {
        const char* who;
        TUserRights rights;
        const char* action;
        bool allowed;
        QString message;
    } const cases[] = {
        // Purchasing alone opens the payables and purchasing lists.
        {"bit 5", user({5}, 1), "actVendors", true, {}},
        {"bit 5", user({5}, 1), "accVendInv", true, {}},
        {"bit 5", user({5}, 1), "accCheques", true, {}},
        {"bit 5", user({5}, 1), "actBankTrans", true, {}},
        {"bit 5", user({5}, 1), "actSupply", true, {}},
        {"bit 5", user({5}, 1), "actPurOrders", true, {}},
        {"bit 5", user({5}, 1), "actVendParts", true, {}},
        {"bit 5", user({5}, 1), "actPicupReq", true, {}},
        {"bit 5", user({5}, 1), "actVendPurReturn", true, {}},
        {"bit 5", user({5}, 1), "actPurReports", true, {}},
        {"bit 5", user({5}, 1), "actApAccTotals", false, MessageB},
        {"bit 5", user({5}, 1), "accGlAccounts", false, MessageA},
        {"bit 5", user({5}, 1), "actSaleReports", false,
         QStringLiteral("Access is only allowed for users with sales authorization or a manager")},
        // Unchecked once, now purchasing's: a user without it is refused.
        {"bit 6", user({6}, 1), "actPurOrders", false,
         QStringLiteral("Access is only allowed for users with AP/Purchasing authorization or a manager")},
        {"bit 6", user({6}, 1), "actSaleReports", true, {}},
        {"bit 1", user({1}, 1), "actGenLegReports", true, {}},
        {"bit 1", user({1}, 1), "actApAccTotals", true, {}},
        // Stores, shipping agents and the company record: managers only.
        {"all bits", user({1, 2, 3, 4, 5, 6, 9}, 1), "Action3", false, MessageA},
        {"all bits", user({1, 2, 3, 4, 5, 6, 9}, 1), "accShipers", false, MessageA},
        {"all bits", user({1, 2, 3, 4, 5, 6, 9}, 1), "accCompanyInfo", false, MessageA},
        {"level 2", user({}, 2), "Action3", true, {}},
        {"administrator", user({}, 0, true), "accCompanyInfo", true, {}},
        // Bit 0 ("all applications") and bit 31 open nothing by themselves.
        {"bits 0 and 31", user({0, 31}, 1), "accGlAccounts", false, MessageA},
    };
    // EXPECT and not ASSERT, so one wrong row does not hide the rows after it; the user's label
    // and the action name the row that failed.
    for (const Case& c : cases) {
        const WorkBookActions::TRightsAnswer answer = check(c.action, c.rights);
        EXPECT_EQ(answer.allowed, c.allowed) << c.who << " " << c.action;
        EXPECT_EQ(answer.message, c.message) << c.who << " " << c.action;
    }
}

TEST(WorkBookRights, AManagerPassesEveryActionAndLevelOneWithoutBitsNone)
{
    const QStringList checked = checkedActions();
    // Every module and report action tests rights; only the preferences (kept
    // per user) and the actions that do nothing are left open. The
    // configuration writes the book's keys and options: a manager's.
    for (const TWorkBookAction& action : WorkBookActions::All()) {
        // qstrcmp gives 0 for equal names, so "!= 0" reads as "is not actConfig". This takes the
        // configuration out of the open settings and makes the test demand a rule for it.
        const bool settings = action.kind == TWorkBookAction::Kind::Settings && qstrcmp(action.name, "actConfig") != 0;
        const bool open = settings || action.kind == TWorkBookAction::Kind::Nothing;
        // Compared in both directions: an action that should be guarded and is not fails here, and
        // so does an open one that has gained a rule.
        EXPECT_EQ(action.rule.checked, !open) << action.name;
    }
    // Three users try each guarded action: level 2 without bits, an administrator of level 0
    // without bits, and level 1 without bits. The first two show that level and administration
    // each suffice alone. The third must be refused, and with some text, since a silent refusal
    // would leave the user without a reason.
    for (const QString& name : checked) {
        EXPECT_TRUE(check(qPrintable(name), user({}, 2)).allowed) << qPrintable(name);
        EXPECT_TRUE(check(qPrintable(name), user({}, 0, true)).allowed) << qPrintable(name);
        const WorkBookActions::TRightsAnswer refused = check(qPrintable(name), user({}, 1));
        EXPECT_FALSE(refused.allowed) << qPrintable(name);
        EXPECT_FALSE(refused.message.isEmpty()) << qPrintable(name);
    }
}

TEST(WorkBookRights, StatusTextsNameTheMode)
{
    // The comparison is exact, down to "Status:" against "STATUS:", so the case of each action's
    // text is part of what is kept. Find() is used without a null test, so the three names have to
    // stay in the table.
    EXPECT_EQ(WorkBookActions::StatusText(*WorkBookActions::Find(QStringLiteral("actGenVouch")), false),
              QStringLiteral("Status: Browsing Mode"));
    EXPECT_EQ(WorkBookActions::StatusText(*WorkBookActions::Find(QStringLiteral("actInventReports")), false),
              QStringLiteral("STATUS: Browsing Mode"));
    EXPECT_EQ(WorkBookActions::StatusText(*WorkBookActions::Find(QStringLiteral("actadjusment")), false),
              QStringLiteral("Status: Editing Mode"));
}

TEST(MainWindowRights, ClosingDrawingImportsAndTheChartNeedAManagerTheRestTheirBitAndNoRuleRefuses)
{
    const QString manager = QStringLiteral("A manager is needed to modify this info");
    const QString payroll = QStringLiteral("A manager or employee with payroll access is needed");
    // Rows for one action stand together to show where its limit lies. actImportData refuses level
    // 2 even with bit 11 but takes level 3 or the administrator, so a manager's level is not
    // enough for everything. actReports opens with bit 2 or 6 and not with bit 8.
    struct Case {
        const char* action;
        TUserRights rights;
        bool allowed;
        QString message;
    } const cases[] = {
        {"actCloseYear", user({1, 2, 3, 4, 5, 6, 8, 9, 11}, 1), false, manager},
        {"actCloseYear", user({}, 2), true, {}},
        {"actClosePeriod", user({1}, 1), false, manager},
        {"actMoneyDraw", user({1}, 1), false, manager},
        {"actImportData", user({11}, 2), false,
         QStringLiteral("Only the database administrator or a user of security level 3 may import data")},
        {"actImportData", user({}, 3), true, {}},
        {"actImportData", user({}, 0, true), true, {}},
        {"actIniImportedRecords", user({11}, 1), false, manager},
        {"actAccounts", user({1, 3}, 1), false, manager},
        {"actAccounts", user({}, 0, true), true, {}},
        {"actPeriods", user({1}, 1), true, {}},
        {"actPeriods", user({2}, 1), false,
         QStringLiteral("Access is only allowed for users with general ledger authorization or a manager")},
        {"actDatabasetbls", user({11}, 1), true, {}},
        {"actDatabasetbls", user({}, 1), false, QStringLiteral("You are not authorized to change application settings")},
        {"actPayPeriods", user({8}, 1), true, {}},
        {"actPayPeriods", user({9}, 1), false, payroll},
        {"actEmployees", user({8}, 1), true, {}},
        {"actReports", user({}, 1), false,
         QStringLiteral("The report book needs the rights of one of its groups or a manager")},
        {"actReports", user({8}, 1), false,
         QStringLiteral("The report book needs the rights of one of its groups or a manager")},
        {"actReports", user({2}, 1), true, {}},
        {"actReports", user({6}, 1), true, {}},
        {"actReports", user({}, 2), true, {}},
        {"actProjJobs", user({9}, 1), true, {}},
        {"actMatOrder", user({4}, 1), false,
         QStringLiteral("Access is only allowed for users with job costing authorization or a manager access")},
        {"actEditBanks", user({1}, 1), false, QStringLiteral("Not allowed")},
        {"actAuthority", user({}, 1), false, {}},      // refused without a word
        {"actStatements", user({}, 1), false,
         QStringLiteral("Access is only allowed for users with general ledger authorization or a manager")},
        {"actStatements", user({1}, 1), true, {}},
        {"actStatements", user({}, 2), true, {}},
        {"actMainPayroll", user({9}, 1), false, payroll},
        {"actMainPayroll", user({8}, 1), true, {}},
        {"actChngPasWrd", user({}, 0), true, {}},      // open to every user
        {"actNoSuchAction", user({}, 4), false, QStringLiteral("Not allowed")}, // no rule: refused
    };
    for (const Case& c : cases) {
        // Takes the name as it is, without the lookup that check() does above, because a name
        // without a rule is itself a case here: it has to come back refused with "Not allowed",
        // even for a user of level 4.
        const MainWindowRights::TAnswer answer = MainWindowRights::Check(QString::fromLatin1(c.action), c.rights);
        EXPECT_EQ(answer.allowed, c.allowed) << c.action;
        // Compared apart from the answer, because a refusal may carry no text: actAuthority is
        // refused with an empty message, which the answer alone would not show.
        EXPECT_EQ(answer.message, c.message) << c.action;
    }
}

TEST(MainWindowRights, TheAdministratorActionsAreForLevelThreeAndTheAdministrator)
{
    // Adding or removing an administrator action changes this number, so the list cannot grow or
    // shrink unnoticed.
    EXPECT_EQ(MainWindowRights::AdministratorActions().size(), 9);
    // Eight application bits and a manager's level together do not open these actions. The two
    // lines below pass without any bits, which shows that level 3 or administration decides.
    EXPECT_FALSE(MainWindowRights::AdministratorActionsEnabled(user({1, 2, 3, 4, 5, 6, 8, 9}, 2)));
    EXPECT_TRUE(MainWindowRights::AdministratorActionsEnabled(user({}, 3)));
    EXPECT_TRUE(MainWindowRights::AdministratorActionsEnabled(user({}, 0, true)));
}

TEST(FrameCommands, EveryCodeNamesAnActionThatExistsAndOtherCodesAreNone)
{
    using K = TFrameCommand::Kind;
    int listed = 0;
    // The scan starts below zero and runs to 210, so that codes outside the table are tried too. A
    // command given a code above 210 would be missed, and the range would have to grow with it.
    for (int code = -1; code <= 210; ++code) {
        const TFrameCommand* command = FrameCommands::Find(code);
        if (!command)
            continue;
        // Counted before the kinds without rights are skipped, so the total of 89 below takes in
        // the Background and Ignored commands as well.
        ++listed;
        // These two kinds are not checked for an action, so their rightsOf is not looked at.
        if (command->kind == K::Background || command->kind == K::Ignored)
            continue;
        // The list, detail and report frames pass the rights of an existing action.
        EXPECT_NE(WorkBookActions::Find(QString::fromLatin1(command->rightsOf)), nullptr) << code;
        // For a list command the frame to open and the action whose rights are tested bear the
        // same name. Other kinds may open one frame under the rights of another action.
        if (command->kind == K::List) {
            EXPECT_EQ(QString::fromLatin1(command->target), QString::fromLatin1(command->rightsOf)) << code;
        }
    }
    EXPECT_EQ(listed, 89);
    // A sample of codes that stand for no command. Giving one of them a meaning later means
    // changing this list and the total above.
    for (int code : {0, 6, 9, 31, 54, 62, 100, 125, 154, 203, -1})
        EXPECT_EQ(FrameCommands::Find(code), nullptr) << code;
    // An ignored code is still found and has an entry of its own, unlike the codes above, for
    // which Find() returns null. A caller can thus tell "known, do nothing" from "unknown".
    EXPECT_EQ(FrameCommands::Find(150)->kind, K::Ignored);
    EXPECT_EQ(FrameCommands::OtherOfTotalsPair(QStringLiteral("TfrApAccTotalsDetail")), QStringLiteral("TfrApAccBudjetDetail"));
    // A frame that belongs to no pair gives an empty name, so the caller has to test for that
    // before it opens anything.
    EXPECT_EQ(FrameCommands::OtherOfTotalsPair(QStringLiteral("TfrBankDetail")), QString());
}

// The outstanding-invoice views: the customer one by the receivables and
// sales rights with message I, the vendor one by payables and purchasing.
TEST(WorkBookTools, TheOutstandingViewsCheckTheirRights)
{
    using WorkBookTools::TOutstandingView;
    const QString messageI = QStringLiteral("Access is only allowed for users with AR/Sales authorization or a manager");
    const QString messageE = QStringLiteral("Access is only allowed for users with AP/Purchasing authorization or a manager");
    // The rows set each view against the rights of the other side: payables alone does not open
    // the customer view, and sales alone does not open the vendor view. The sales user of level 0
    // passes, so the bit is enough without any level.
    const struct {
        const char* label;
        TUserRights rights;
        TOutstandingView view;
        bool allowed;
        QString message;
    } cases[] = {
        {"receivables", user({3}, 1), TOutstandingView::CustomerInvoices, true, {}},
        {"sales", user({6}, 0), TOutstandingView::CustomerInvoices, true, {}},
        {"payables only", user({2}, 1), TOutstandingView::CustomerInvoices, false, messageI},
        {"none", user({}, 1), TOutstandingView::CustomerInvoices, false, messageI},
        {"manager", user({}, 2), TOutstandingView::CustomerInvoices, true, {}},
        {"administrator", user({}, 0, true), TOutstandingView::CustomerInvoices, true, {}},
        {"purchasing", user({5}, 1), TOutstandingView::VendorInvoices, true, {}},
        {"sales only", user({6}, 1), TOutstandingView::VendorInvoices, false, messageE},
    };
    for (const auto& c : cases) {
        // Both views go through one function, and the view decides which bits count and which
        // message a refusal gives. Mixing up the two rules would show in the "only" rows.
        const WorkBookActions::TRightsAnswer answer = WorkBookTools::CheckOutstandingView(c.view, c.rights);
        EXPECT_EQ(answer.allowed, c.allowed) << c.label;
        EXPECT_EQ(answer.message, c.message) << c.label;
    }
}

// The Preferences tool: the preference frame of the list shown; none for a
// list without one (the account list).
TEST(WorkBookTools, PreferencesOpenTheFrameOfTheListShown)
{
    // An empty list name stands for no list shown and gives the application's preferences, the
    // same as TfrBackGround. An empty preference is the opposite case: the list is shown but has
    // no frame of its own, as with TfrGlAccount and TfrAssets, and the tool must not fall back to
    // TfrAppPref.
    const struct {
        const char* list;
        const char* preference;
    } cases[] = {
        {"", "TfrAppPref"},           {"TfrBackGround", "TfrAppPref"},    {"TfrJornales", "TfrAccPref"},
        {"TfrVendInvoices", "TfrAccPayPref"}, {"TfrPurReceipts", "TfrPurPref"}, {"TfrSaleOrders", "TfrSalePref"},
        {"TfrPayments", "TfrAccRecPref"}, {"TfrGlAccount", ""},           {"TfrAssets", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkBookTools::PreferenceFrameFor(QString::fromLatin1(c.list)), QString::fromLatin1(c.preference)) << c.list;
}
