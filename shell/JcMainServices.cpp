/*
 * Runs the main window's start-up, status, menu and password steps against the shared data modules
 * dmMis, dmMain and dmReport, and hands back plain texts, flags or enum values for a window to act
 * on. Much of the work happens through dataset cursors: a routine locates a row and the next read
 * takes its fields from there, so the order of calls matters. The option routines share the cursor
 * of cdsGlobalConfigData, and ChangePassword works on the employee row that HasDatabaseUser found.
 * Set-up state is kept twice, in the stored settings and in ConfigRec, and the routines that
 * change it update both.
 */
#include "shell/JcMainServices.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/report/PrintUtil.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "shell/ShellModules.h"
#include "shell/ShellRights.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"

using Globals::ConfigRec;
using Globals::PrefRec;

// Starts on the company's account, which is also what ChooseMailSender picks when the user has no
// branch row.
int MailSenderKind = 1;

namespace ShellHooks {
// Both hooks are empty until assigned. Calling an empty std::function throws
// std::bad_function_call, so test a hook before running it.
std::function<void()> UpdateExchangeRates;
std::function<void(QWidget* parent, const QString& missing)> ShowBranchSettingsHelp;
}

namespace {
const QString Initialize = QStringLiteral("INITIALIZE");

// Gives an empty string when no employee row is loaded, so callers that convert the result to a
// number get 0.
QString curEmp(const char* name)
{
    ClientDataSet* employee = dmMis->cdsCurEmp;
    return employee && employee->hasRows() ? F(*employee, name).asString() : QString();
}


// Throws when applyUpdates reports more than zero errors. With no pending change the database is
// not touched.
void applyOptions(ClientDataSet& options)
{
    if (options.changeCount() > 0 && options.applyUpdates(0) > 0)
        throw AppError(QStringLiteral("The shared options could not be saved in the database"));
}

// The option row, read afresh; a missing one is made with STATUS and
// ST_GROUP as given. The dataset stands on it.
ClientDataSet& optionRow(const QString& option, int status, int group)
{
    ClientDataSet& options = *dmMis->cdsGlobalConfigData;
    options.close();
    options.open();
    if (!options.locate(QStringLiteral("DESCRIPTION"), option)) {
        options.append();
        F(options, "DESCRIPTION").setAsString(option);
        F(options, "STATUS").setAsInteger(status);
        F(options, "ST_GROUP").setAsInteger(group);
        options.post();
        // Saved at once, before the row is handed out. A failed save throws, so no caller reads an
        // option that exists only in memory.
        applyOptions(options);
        options.locate(QStringLiteral("DESCRIPTION"), option);
    }
    return options;
}

// COUNT(*) yields one row even for an empty table, so the value is read without a test for rows.
qint64 journalVoucherCount()
{
    DbQuery count(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"));
    count.open();
    return count.value(0).toLongLong();
}

// A module or dataset that the lookup does not find is skipped silently.
void openIfPresent(const char* module, const char* dataSet)
{
    if (ClientDataSet* records = ShellModules::DataSet(QString::fromLatin1(module), QString::fromLatin1(dataSet)))
        records->open();
}
}

namespace JcMain {

QString MainCaption()
{
    ClientDataSet* company = dmMis->cdsCompany;
    const QString name = company && company->hasRows() ? F(*company, "NAME").asString() : QString();
    return TranslateMessageText(QStringLiteral("Accounting Books for: ")) + name;
}

QStringList StatusPanelTexts()
{
    QString user;
    QString branch;
    if (CurUserIsDbAdmin) {
        user = ConfigRec.App.DbAdminLoginId;
        branch = TranslateMessageText(QStringLiteral("APPLICATION ADMINISTRATOR"));
    } else {
        user = curEmp("FullName");
        branch = curEmp("BRANCH_ID");
    }
    const QString userText = TranslateMessageText(QStringLiteral("User: ")) + user;
    const QString branchText = TranslateMessageText(QStringLiteral("Branch: ")) + branch;
    const QString statusText = TranslateMessageText(QStringLiteral("Status: "));
    return {userText, branchText, statusText};
}

void SetUserBranchFilters()
{
    dmReport->FilterBranchLookups(dmMis->LoggedEmployeeBranch());
    ClientDataSet* shifts = ShellModules::DataSet(QStringLiteral("dmExtraSale"), QStringLiteral("cdsTellerShifts"));
    // The id goes into the filter text as it is, for example "EMPLOYEE_ID = 12". Without an
    // employee row the expression would lack its right side, so the filter is then not touched.
    if (shifts && dmMis->cdsCurEmp && dmMis->cdsCurEmp->hasRows()) {
        shifts->setFilter(QStringLiteral("EMPLOYEE_ID = ") + curEmp("EMPLOYEE_ID"));
        shifts->setFiltered(true);
    }
}

int ChooseMailSender()
{
    ClientDataSet* company = dmMis->cdsCompany;
    ClientDataSet* branches = dmMis->cdsBranches;
    // Must come before the port is read: the branch fields below are taken from whatever row
    // cdsBranches stands on.
    dmMis->LocateCurUserBranch();
    // A missing branch row counts as port 0 and so selects the company's account. The two later
    // cases therefore need no row test of their own.
    const int port = branches && branches->hasRows() ? F(*branches, "EMAIL_PORT").asInteger() : 0;
    if (port == 0) {
        MailSenderKind = 1;
        if (company && company->hasRows()) {
            CurMailServer.SenderName = F(*company, "NAME").asString();
            CurMailServer.SenderMail = F(*company, "EMAIL_USER").asString();
            CurMailServer.SenderPasWrd = dmMis->MailSenderPasWrd(u'C', 0);
        }
    } else if (port == 1) {
        MailSenderKind = 2;
        CurMailServer.SenderName = F(*branches, "NAME").asString();
        CurMailServer.SenderMail = F(*branches, "EMAIL_USER").asString();
        // The letter says whose password is wanted and the number is that owner's id: the branch
        // here, the employee below, and 0 for the company.
        CurMailServer.SenderPasWrd = dmMis->MailSenderPasWrd(u'B', F(*branches, "BRANCH_ID").asInteger());
    } else {
        MailSenderKind = 3;
        CurMailServer.SenderName = curEmp("FullName");
        CurMailServer.SenderMail = curEmp("EMAIL");
        CurMailServer.SenderPasWrd = dmMis->MailSenderPasWrd(u'E', curEmp("EMPLOYEE_ID").toLongLong());
    }
    return MailSenderKind;
}

// Both conditions must hold, so raising the level to 5 is enough to end the set-up state, even
// while a database name is still stored.
bool SetupIsUnfinished()
{
    return ConfigRec.Initialize.ApplicIniLevel < 3 && !ConfigRec.Initialize.NewCompanyDbName.isEmpty();
}

QString ReplaceBookFolder(const QString& databaseName, const QString& newBook)
{
    const QString base = GetBasePathFromDbFilePath(databaseName);
    // Without a base folder there is nothing to build the new path on, so the name comes back
    // unchanged.
    if (base.isEmpty())
        return databaseName;
    return BookDatabasePath(base, newBook);
}

void AbandonCompanySetup()
{
    ClientDataSet& list = *dmMis->cdsCompList;
    // Taken from ConfigRec before the name is cleared at the end; afterwards the list row could no
    // longer be found.
    const QString newBook = GetCompBookNameFromDbFilePath(ConfigRec.Initialize.NewCompanyDbName);
    if (!newBook.isEmpty() && list.active()
        && list.locate(QStringLiteral("BOOK_LOCATION"), newBook, LocateOption::CaseInsensitive)) {
        list.deleteRecord();
        SaveCompList(list);
    }
    WriteSetting(Initialize, QStringLiteral("ApplicIniLevel"), QStringLiteral("5"));
    WriteSetting(Initialize, QStringLiteral("NewCompanyDbName"), {});
    // The copy in memory follows the stored values, so SetupIsUnfinished answers false at once in
    // the running program.
    ConfigRec.Initialize.ApplicIniLevel = 5;
    ConfigRec.Initialize.NewCompanyDbName.clear();
}

bool UsingDemoBook()
{
    return GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName).toUpper() == QLatin1String("DEMO");
}

// Leaves NewCompanyDbName alone; the level by itself makes SetupIsUnfinished false.
void AcceptDemoCompany()
{
    ApplicData::SettingsStore().writeInteger(Initialize, QStringLiteral("ApplicIniLevel"), 5);
    ConfigRec.Initialize.ApplicIniLevel = 5;
}

QString PrinterProblem()
{
    const QString printer = PrefRec.App.PrinterName;
    if (!PrintUtil::PrinterNames().contains(printer)) {
        // The vouchers are counted only when the printer is missing. A book with none or one gets
        // no message.
        if (journalVoucherCount() > 1)
            return QStringLiteral("The selected printer was not found. Try to set one later");
        return {};
    }
    if (!printer.isEmpty() && !PrintUtil::SetDefaultPrinter(printer))
        return QStringLiteral("The selected printer was not set. Try to set one later");
    return {};
}

bool ExchangeRateUpdateDue(const QDate& today)
{
    // A dataset that is absent or empty counts as 0. No card and one currency stops here, while
    // one card alone, or two currencies, goes on to the option row.
    const int cards = dmMain->cdsCreditCards && dmMain->cdsCreditCards->hasRows() ? dmMain->cdsCreditCards->recordCount() : 0;
    const int currencies = dmMain->cdsCurrency && dmMain->cdsCurrency->hasRows() ? dmMain->cdsCurrency->recordCount() : 0;
    if (cards < 1 && currencies < 2)
        return false;
    ClientDataSet& options = *dmMis->cdsGlobalConfigData;
    // An open dataset is used as it stands, without the fresh read that optionRow makes.
    if (!options.active())
        options.open();
    if (!options.locate(QStringLiteral("DESCRIPTION"), QStringLiteral("UpdatingXchngRate")))
        return true;
    // The interval must be exceeded, not just reached. With STATUS 45000 and ST_GROUP 7, day 45007
    // gives 7 > 7 and is not due; day 45008 gives 8 > 7 and is.
    return toDayNumber(today) - F(options, "STATUS").asInteger() > F(options, "ST_GROUP").asInteger();
}

// Opens the list when needed and leaves it open, which PositionWorkingFiscalYear depends on
// because it does not open the list itself.
bool FiscalYearMissing()
{
    ClientDataSet* years = dmMain->cdsFiscalYears;
    if (!years->active())
        years->open();
    return years->isEmpty();
}

void PositionWorkingFiscalYear()
{
    ClientDataSet* current = dmMain->cdsCurFiscalYear;
    if (!(current && current->hasRows()) || !dmMain->cdsFiscalYears->active())
        return;
    // A start of 0 or less means no working year is set, and the list keeps its position.
    const int start = F(*current, "FISCAL_YEAR_START").asInteger();
    if (start > 0)
        dmMain->cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), start);
}

// A row made by this call has STATUS 0, so the first answer for a new option is false. The call
// also reopens cdsGlobalConfigData and moves its cursor.
bool PersonalOptionAllows(const QString& option)
{
    return F(optionRow(option, 0, 0), "STATUS").asInteger() == 1;
}

bool RunsBesideWorkBook(const QString& action)
{
    // Names are compared exactly, letter case included. An action added to the program counts as
    // one that closes the workbook until it is listed here.
    static const QStringList beside{
        QStringLiteral("actMainPayroll"), QStringLiteral("actEmployees"),  QStringLiteral("actEmpTimeSheet"),
        QStringLiteral("actLeaveReq"),    QStringLiteral("actPayPeriods"), QStringLiteral("actPayMasterSetup"),
        QStringLiteral("actSetArbKeys"),  QStringLiteral("actSetEngKeys"), QStringLiteral("actChngPasWrd"),
        QStringLiteral("FilePrintSetup1"), QStringLiteral("actWorkBook"),  QStringLiteral("actStatements")};
    return beside.contains(action);
}

TMenuAdjustment AdjustMenusToApplications()
{
    // Starts from the defaults in TMenuAdjustment, and the branches below override only some of
    // them. With application 8 but InitialPayroll 0, for example, empTimeSheet and payPeriods are
    // simply left false.
    TMenuAdjustment menus;
    if (ApplicationInList(8)) {
        menus.administrationItem3 = false;
        if (ConfigRec.Initialize.InitialPayroll != 0) {
            ClientDataSet& options = *dmMis->cdsGlobalConfigData;
            if (!options.active())
                options.open();
            // Without the time-sheet option nothing lets pay periods open.
            const bool exists = options.locate(QStringLiteral("DESCRIPTION"), QStringLiteral("PersonalTimeSheet"));
            const int status = exists ? F(options, "STATUS").asInteger() : 0;
            // Any value of the row leaves time recording open: the action
            // itself decides who may record (rights, or the value 1).
            menus.empTimeSheet = exists;
            menus.jobTimeSheet = exists;
            menus.payPeriods = exists && Globals::AllBitsSet(status, 3);
        } else {
            menus.jobTimeSheet = false;
        }
    } else {
        menus.payrollMenu = false;
    }
    if (ApplicationInList(9)) {
        // Materials disappears only when applications 4 and 5 are both in use; with just one of
        // them it stays.
        menus.materialsMenu = !(ApplicationInList(4) && ApplicationInList(5));
        // The inventory's first-use check is offered while it has work.
        if (ApplicationInList(4))
            menus.initialSetup = InitialInventorySetupIsRequired();
    } else {
        menus.jobCostingMenu = false;
    }
    // "Initialize records" stays while the opening balances are not declared
    // done, whichever applications the book has.
    ClientDataSet* customers = ShellModules::DataSet(QStringLiteral("dmSales"), QStringLiteral("cdsCustomers"));
    ClientDataSet* totals = ShellModules::DataSet(QStringLiteral("dmSales"), QStringLiteral("cdsCustAccTotals"));
    ClientDataSet* vendors = ShellModules::DataSet(QStringLiteral("dmSales"), QStringLiteral("cdsVendors"));
    if (customers && customers->hasRows() && totals && totals->hasRows()) {
        // A setting that was never written reads as false, so the menu entry stays until the
        // balances are declared done.
        const bool balancesDone =
            ApplicData::SettingsStore().readBool(Initialize, QStringLiteral("InitialAccBalanceDone"), false);
        menus.iniImportedRecords = (vendors && vendors->hasRows() && !(totals && totals->hasRows())) || !balancesDone;
    }
    // These datasets are opened after the flags are settled, so opening them changes nothing in
    // this call's result.
    if (!ApplicationInList(3))
        openIfPresent("dmSales", "cdsCustomers");
    if (!ApplicationInList(2))
        openIfPresent("dmSales", "cdsVendors");
    return menus;
}

// Besides answering, this leaves cdsEmployees on the current user's row. Without a loaded employee
// the id searched for is 0.
bool HasDatabaseUser()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (!employees.locate(QStringLiteral("EMPLOYEE_ID"), curEmp("EMPLOYEE_ID").toLongLong()))
        throw AppError(TranslateMessageText(QStringLiteral("Employee was not found")));
    const QString userId = F(employees, "USER_ID").asString();
    // A USER_ID equal to the employee number, such as 17 and 17, does not count as a login of
    // one's own, and neither does an empty PASWRD.
    return userId != F(employees, "EMPLOYEE_ID").asString() && !F(employees, "PASWRD").asString().isEmpty();
}

PasswordChange ChangePassword(const QString& newPassword)
{
    if (!HasDatabaseUser())
        return PasswordChange::NoDatabaseUser;
    // Already on the right row, because HasDatabaseUser has just located it. Moving the cursor in
    // between would write the hash to another employee.
    ClientDataSet& employees = *dmMis->cdsEmployees;
    const QString userId = F(employees, "USER_ID").asString();
    // Kept before the server is changed, since putBack needs it to restore the login.
    const QString oldPassword = dmMis->CurUserDbPasWrd;
    if (!dmMis->ModifyDatabaseUser(userId, newPassword))
        return PasswordChange::Failed;
    // The server already takes the new password: when the hash cannot be
    // stored, it gets the old one back and the row stays as it was.
    const auto putBack = [&] {
        employees.cancelUpdates();
        dmMis->ModifyDatabaseUser(userId, oldPassword);
    };
    try {
        employees.edit();
        F(employees, "PASWRD").setAsString(HashUserPasWrd(newPassword));
        employees.post();
        // Storing can fail in two ways: an error count, which becomes Failed, or an AppError,
        // which is passed on to the caller. Both restore the old password first.
        if (employees.applyUpdates(0) > 0) {
            putBack();
            return PasswordChange::Failed;
        }
    } catch (const AppError&) {
        putBack();
        throw;
    }
    // Updated only after server and row have both accepted the change, so it keeps matching the
    // login and can serve as the old password next time.
    dmMis->CurUserDbPasWrd = newPassword;
    return PasswordChange::Changed;
}

}
