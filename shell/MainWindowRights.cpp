/*
 * Decides from fixed tables whether a user may run an action of the main window. Check looks the
 * action up by name, applies the rule of its row to the user's rights and returns either a
 * permission or a refusal with that row's message. HasRule uses the same lookup without judging a
 * user. The administrator list and the preference codes are separate tables, so a change to one
 * does not carry over to the others.
 */
#include "shell/MainWindowRights.h"

#include <QList>

namespace {
// Check converts these texts with fromLatin1, so they must stay within Latin-1. Several rows share
// one text, and rewording it changes the message for all of them.
constexpr const char* Payroll = "A manager or employee with payroll access is needed";
constexpr const char* NeedManager = "A manager is needed to modify this info";
constexpr const char* Settings = "You are not authorized to change application settings";
constexpr const char* NotAllowed = "Not allowed";
constexpr const char* ImportRight = "Only the database administrator or a user of security level 3 may import data";
constexpr const char* Ledger = "Access is only allowed for users with general ledger authorization or a manager";
// The report book opens for a user who may see one of its groups: the
// rights of the ledger, payables, receivables, sales or purchasing reports.
constexpr const char* ReportBook = "The report book needs the rights of one of its groups or a manager";
constexpr const char* JobCosting = "Access is only allowed for users with job costing authorization or a manager access";

struct Entry {
    // Must match the action's name exactly, letter case included, or the action is treated as
    // having no rule.
    const char* action;
    TRightsRule rule;
    const char* message; // null: refused silently
};

// A new action needs a row here even when it is open to everyone, because a name that is not found
// is refused. The search stops at the first match, so a second row with the same name would have
// no effect. The list is built during static initialization, so Check and HasRule must not be
// called from another file's static initializers.
const QList<Entry> Entries = {
    // Open to every user: the company book and login, the program's own
    // settings, the languages, keyboards, help and password, and the
    // personal preferences; the workbook, the time sheet, the leave
    // request and the inventory's first-use check make their own checks
    // when they run.
    {"actSelectCompany", NoCheck, nullptr},
    {"actCreateCompany", NoCheck, nullptr},
    {"actUseDemo", NoCheck, nullptr},
    {"actSelectDemo", NoCheck, nullptr},
    {"actConnect", NoCheck, nullptr},
    {"actAddCompToList", NoCheck, nullptr},
    {"actChangeUser", NoCheck, nullptr},
    {"FilePrintSetup1", NoCheck, nullptr},
    {"FileExit1", NoCheck, nullptr},
    {"actWorkBook", NoCheck, nullptr},
    {"actEmpTimeSheet", NoCheck, nullptr},
    {"actLeaveReq", NoCheck, nullptr},
    {"InitialSetup", NoCheck, nullptr},
    {"actEmployerContrib", NoCheck, nullptr},
    {"actAppPref", NoCheck, nullptr},
    {"actAccPref", NoCheck, nullptr},
    {"actInvPref", NoCheck, nullptr},
    {"actSalesPref", NoCheck, nullptr},
    {"actAccRecPref", NoCheck, nullptr},
    {"actPurPref", NoCheck, nullptr},
    {"actAccPayPref", NoCheck, nullptr},
    {"actPosPref", NoCheck, nullptr},
    {"actPrintPref", NoCheck, nullptr},
    {"actEnglish", NoCheck, nullptr},
    {"actArabic", NoCheck, nullptr},
    {"actSetArbKeys", NoCheck, nullptr},
    {"actSetEngKeys", NoCheck, nullptr},
    {"actChngPasWrd", NoCheck, nullptr},
    {"ActHelpContntTbl", NoCheck, nullptr},
    {"actHelpIndex", NoCheck, nullptr},
    {"actHelpAbout", NoCheck, nullptr},
    {"actReports", Bits(App(1) | App(2) | App(3) | App(5) | App(6)), ReportBook},
    {"actStatements", Bits(App(1)), Ledger},
    {"actMainPayroll", Bits(App(8)), Payroll},
    {"actEmployees", Bits(App(8)), Payroll},
    {"actPayMasterSetup", Bits(App(8)), Payroll},
    {"actPayPeriods", Bits(App(8)), Payroll},
    {"actAccounts", Manager, NeedManager},
    {"actPeriods", Bits(App(1)), Ledger},
    {"actConfigFiscalPeriods", Bits(App(1)), Ledger},
    {"actClosePeriod", Manager, NeedManager},
    {"actCloseYear", Manager, NeedManager},
    {"actVatReturn", Manager, NeedManager},
    {"actMoneyDraw", Manager, NeedManager},
    {"actImportData", Administrator, ImportRight},
    {"actIniImportedRecords", Manager, NeedManager},
    {"actDatabasetbls", Bits(App(11)), Settings},
    {"actOperating", Manager, NeedManager},
    {"actRunning", Manager, NeedManager},
    {"actCompWideConfig", Manager, NeedManager},
    {"actBranchWideConfig", Manager, NeedManager},
    {"actConfigComp", Manager, NeedManager},
    {"actBranches", Manager, NeedManager},
    {"actEditCurrency", Manager, NotAllowed},
    {"actEditBanks", Manager, NotAllowed},
    {"actEditTaxes", Manager, NotAllowed},
    {"actAssets", Manager, NotAllowed},
    {"actVendParts", Manager, NotAllowed},
    {"actAuthority", Manager, nullptr},
    {"actSecurity", Administrator, nullptr},
    {"actErrorList", Administrator, nullptr},
    {"actDBfixes", Administrator, nullptr},
    {"actProjJobs", Bits(App(9)), JobCosting},
    {"acNewPart", Bits(App(9)), JobCosting},
    {"actEditPart", Bits(App(9)), JobCosting},
    {"actPartSupply", Bits(App(9)), JobCosting},
    {"actWorkSite", Bits(App(9)), JobCosting},
    {"actMatRequest", Bits(App(9)), JobCosting},
    {"actMatOrder", Bits(App(9)), JobCosting},
    {"actJobTimeSheetEdt", Bits(App(9)), JobCosting},
    {"actTaskByEmp", Bits(App(9)), JobCosting},
    {"actCostCenter", Bits(App(9)), JobCosting},
    {"actJobAccDesign", Bits(App(9)), JobCosting},
};

// Returns a pointer into the constant table, so the caller neither owns nor frees it; null means
// the name has no row.
const Entry* find(const QString& action)
{
    for (const Entry& entry : Entries) {
        if (action == QLatin1String(entry.action))
            return &entry;
    }
    return nullptr;
}

struct Preference {
    const char* action;
    int application;
};
// Holds only the pages tied to an application. Codes must not be 0, since PreferenceApplication
// uses 0 to say that none is needed.
constexpr Preference Preferences[] = {
    {"actInvPref", 4}, {"actSalesPref", 6}, {"actPurPref", 5}, {"actPosPref", 10}};
}

namespace MainWindowRights {

TAnswer Check(const QString& action, const TUserRights& user)
{
    const Entry* entry = find(action);
    // Unknown names are refused, not let through, so a forgotten row shows up as a blocked action.
    if (!entry)
        return {false, QString::fromLatin1(NotAllowed)};
    // The empty braces take the defaults of TAnswer: allowed, with no message.
    if (entry->rule.passes(user))
        return {};
    // A null message becomes an empty string. A refused actAuthority thus gives false and no text,
    // while a refused actPeriods gives false and the ledger text.
    return {false, entry->message ? QString::fromLatin1(entry->message) : QString()};
}

// Tells a missing rule from a real refusal, which Check alone cannot: an unknown name and a
// refused actEditBanks both give "Not allowed".
bool HasRule(const QString& action)
{
    return find(action) != nullptr;
}

// Independent of the rules in Entries. actEmployees is listed here although its rule asks for the
// bit of application 8, and actCreateCompany although its rule is NoCheck. Adding a name here does
// not change what Check answers for it. The list is built on the first call and the reference
// stays valid afterwards.
const QStringList& AdministratorActions()
{
    static const QStringList actions = {
        QStringLiteral("actEmployees"), QStringLiteral("actSecurity"),      QStringLiteral("actAuthority"),
        QStringLiteral("actErrorList"), QStringLiteral("actDBfixes"),       QStringLiteral("actConfigComp"),
        QStringLiteral("actBranches"),  QStringLiteral("actCreateCompany"), QStringLiteral("actAddCompToList"),
    };
    return actions;
}

// Applies the same Administrator rule as rows such as actSecurity, giving one answer for the whole
// list above.
bool AdministratorActionsEnabled(const TUserRights& user)
{
    return Administrator.passes(user);
}

// For example actSalesPref gives 6 and actAppPref gives 0. A misspelled name also gives 0, so it
// looks like a page without a requirement.
int PreferenceApplication(const QString& action)
{
    for (const Preference& preference : Preferences) {
        if (action == QLatin1String(preference.action))
            return preference.application;
    }
    return 0;
}

int VendPartsPage()
{
    // Asks the company's application list, not the user's rights; whether the user may open the
    // window is settled by the actVendParts rule.
    return ApplicationInList(4) ? -1 : 0;
}

}
