/*
 * Logs a user into the company book and derives from his records the global values that describe
 * him and his branch. DataModuleCreate starts the login through ConnectToDatabase; the login
 * dialog's entry is checked, the database reconnected, and the employee's row copied into
 * cdsCurEmp. SetCurUserData then reads that row and the branch on which cdsBranches stands, so it
 * must come after SetCurUserDataRecords. The methods share the positions of dmMis's datasets: a
 * locate in one decides which row the next one reads.
 */
#include "startup/ReportDm.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/InetUtl.h"
#include "foundation/StartupStatus.h"
#include "platform/core/AppError.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/PasswordCrypto.h"
#include "startup/PasswordHash.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"
#include "startup/StartupScreens.h"

#include <QDateTime>
#include <QScopedValueRollback>
#include <QTimer>
#include <utility>

using Globals::ConfigRec;
using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

TdmReport* dmReport = nullptr;
bool ClearReportParamsPending = false;
// The login to return to. ConnectToDatabase(1) saves it, and a later call with a status other than
// 0 and 1 restores and clears it. While the id is empty, giving up the login dialog counts as
// giving up at start-up.
QString PrevUserDbUserId;
QString PrevUserDbPasWrd;
bool CurUserLoggedIn = false;
bool CurUserIsDbAdmin = false;
// SetCurUserData resets this value and the branch and role values below, then fills them again
// from the current branch and employee rows.
QString CurBranchName;
int CurBranchId = 0;
int CurBranchCurrencyId = 0;
bool CurUserIsBranchManager = false;
bool CurUserIsDepHead = false;
bool CurUserIsDivHead = false;
qint16 CurBranchAdministeredBy = 0;
qint16 CurBranchAdminClass = 0;

namespace {
Field& field(ClientDataSet* dataSet, const char* name)
{
    return dataSet->fieldByName(QString::fromLatin1(name));
}

void stopStartup()
{
    dmMis->StopStartup();
}

// Clears a flag when the scope ends, also on an error.
struct FlagScope {
    // The destructor sets false and not the earlier value, so two scopes on the same flag must not
    // be nested.
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
}

// Members are initialised in the order of their declaration, so RvSystem1 must be declared before
// the project and the two renderers, which take it in their constructors.
TdmReport::TdmReport(QObject* parent)
    : DataModule(QStringLiteral("dmReport"), parent), RvSystem1(new ReportSystem(this)),
      RvProject(new ReportProject(RvSystem1, this)), RvRenderPDF1(new PdfRenderer(RvSystem1)), RvRenderHTML1(new HtmlRenderer(RvSystem1))
{
    RvSystem1->onBeforePrint = [this] { RvSystem1BeforePrint(); };
    RvSystem1->onAfterPrint = [this] { RvSystem1AfterPrint(); };
    SetUpSetupTables();
    SetUpLookupLists();
    SetUpGeneralTables();
}

TdmReport::~TdmReport()
{
    // The datasets go before the connection they may run on, the latest
    // made first.
    const QObjectList owned = children();
    // The loop runs over a copy of the child list, because each deleted child removes itself from
    // the real one. A connection in m_withoutBook is a member and therefore outlives this loop.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        delete *it;
}

// Without dmMis the datasets still need a connection object to refer to, so one is made at the
// first request and kept for later ones.
DbConnection& TdmReport::database()
{
    if (dmMis)
        return dmMis->sqlConn;
    if (!m_withoutBook)
        m_withoutBook = std::make_unique<DbConnection>();
    return *m_withoutBook;
}

void TdmReport::RvSystem1BeforePrint()
{
    Reporting = true;
}

void TdmReport::RvSystem1AfterPrint()
{
    ClearReportParamsPending = true;
    Reporting = false;
}

void TdmReport::DataModuleCreate()
{
    if (cdsDbLuCom->active())
        cdsDbLuCom->emptyDataSet();
    // The lists are read with the administrator's rights: while the login
    // dialog waits for the user, at the latest before the login's
    // reconnect; without a login, now.
    m_adminListsDue = true;
    if (ConfigRec.Initialize.FirstTimeToRun)
        loadAdminLists();
    PostStartupStatus(translated("Connecting to the database"));
    try {
        // A false result is written to the error log as a login failure. The two exceptions end
        // start-up without that entry: an abort silently, an error after it has been shown.
        if (!ConnectToDatabase(0)) {
            stopStartup();
            dmMis->LogErrorToDb(QStringLiteral("NA."), QStringLiteral("NA."),
                                QStringLiteral("Login failure on: ")
                                    + QDateTime::currentDateTime().toString(Globals::ShortDateFormat + QStringLiteral(" hh:mm:ss")),
                                QStringLiteral("NA."));
        }
    } catch (const AbortError&) {
        stopStartup();
    } catch (const AppError& error) {
        // Nobody is logged in: start-up ends.
        ShowApplicationError(error);
        stopStartup();
    }
    // A timer queued by the login dialog may fire after this point; with the flag down, its
    // loadAdminLists call does nothing.
    m_adminListsDue = false;
    if (dmMis->terminating)
        return;
    // The week days stay filled in both languages: the payroll set-up
    // offers them as the first day of the week.
    cdsStrBlobs->emptyDataSet();
    CreateLookupKeyFields();
}

void TdmReport::loadAdminLists()
{
    // The flag is taken down before the work starts, so the timer and the direct call after the
    // dialog cannot both load the lists. A load that failed is not tried again either.
    if (!std::exchange(m_adminListsDue, false))
        return;
    // A failure is shown and the login still runs.
    try {
        BusyScope busy;
        PresentModuleFields(*this);
        PostStartupStatus(translated("Loading configuration database tables"));
        if (LanguageName == QLatin1String("ARABIC"))
            LoadArbSetUpData();
        else
            LoadEngSetUpData();
        AdminLoadLookUpData(-1);
        AdminLoadFilterLookUpData();
        OpenGenLookUpTbls();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}

bool TdmReport::isAdminId(const QString& userId) const
{
    // An empty user id is never the administrator, even if the configured id were empty too. Case
    // does not count.
    return !userId.isEmpty() && userId.toUpper() == ConfigRec.App.DbAdminLoginId.toUpper();
}

// Judges the row on which cdsEmployees stands, so the caller must have located the employee first.
bool TdmReport::employeeMayLogIn(const QString& password) const
{
    // Only an active employee who is not terminated logs in, whatever the
    // book: an embedded engine has no server user to refuse him.
    ClientDataSet* employees = dmMis->cdsEmployees;
    if (field(employees, "STATUS").asInteger() != 1 || field(employees, "TERMINATED").asInteger() == 1)
        return false;
    // A server checks the password itself at the reconnect.
    if (dmMis->ConnectsThroughServer())
        return true;
    const qint64 employee = field(employees, "EMPLOYEE_ID").asLargeInt();
    // A login already checked in this attempt is accepted without a second key derivation. The
    // employee's id is compared as well, so the stored check does not cover another employee who
    // has the same password.
    if (m_checkedLogin && m_checkedLogin->employee == employee
        && PasswordCrypto::samePassword(m_checkedLogin->password, password))
        return true;
    return VerifyUserPasWrd(password, dmMis->EmployeePasWrdHash(employee));
}

// Status 0 is the login at start-up or after a change of the company book, 1 lets another user log
// in while the program runs, and any other value goes back to the user saved by status 1. Every
// path that succeeds ends in commonEnd.
bool TdmReport::ConnectToDatabase(int RequestStatus)
{
    if (RequestStatus == 0) {
        CurUserLoggedIn = false;
        // Another book has its own employees and branches. They are read through an administrator
        // connection first, because the login below looks the user up in them.
        if (ChangingCompanyBook) {
            dmMis->sqlConn.disconnect();
            if (!dmMis->ConnectAsAdmin()) {
                stopStartup();
                return false;
            }
            dmMis->OpenAdminTbls();
            dmMis->AdjustActualOrgStructureToDepDiv(false);
            AdminLoadLookUpData(-1);
            AdminLoadFilterLookUpData();
        }
        // On the first run nobody is asked to log in, and control goes straight to commonEnd.
        if (!ConfigRec.Initialize.FirstTimeToRun && !ProvidePasWrdAndLogInAsUser()) {
            stopStartup();
            return false;
        }
    } else if (RequestStatus == 1) {
        // While this flag is up, an administrator who logs in keeps CurBranchId and is not asked
        // for a branch.
        FlagScope changing(dmMis->DontChangeUserBranch);
        PrevUserDbUserId = dmMis->CurUserDbUserId;
        PrevUserDbPasWrd = dmMis->CurUserDbPasWrd;
        if (!ProvidePasWrdAndLogInAsUser())
            return false;
        if (!LogedUserIsCompanyEmployee())
            TerminateApplication();
    } else {
        dmMis->CurUserDbUserId = PrevUserDbUserId;
        dmMis->CurUserDbPasWrd = PrevUserDbPasWrd;
        PrevUserDbUserId.clear();
        PrevUserDbPasWrd.clear();
        bool connected = false;
        while (!connected) {
            try {
                dmMis->ReconnectDb();
                connected = true;
            } catch (const AppError& error) {
                if (dialogs().askYesNoCancel({}, dmMis->ConnectFailureReason(error) + QStringLiteral("\n\n")
                                                     + translated("Could not open the database , Do you want to enter administrator info?"))
                    != DialogAnswer::Yes)
                    throw AppError(translated("Could not connect to db"));
            }
        }
        if (isAdminId(dmMis->CurUserDbUserId)) {
            // CurBranchId still holds the branch of the user who is leaving, as SetCurUserData
            // resets it only later, in commonEnd.
            setAdminCurUser(CurBranchId);
        } else {
            if (!dmMis->cdsEmployees->locate(QStringLiteral("USER_ID"), dmMis->CurUserDbUserId, LocateOption::CaseInsensitive))
                throw AppError(translated("Could not find employee"));
            SetCurUserDataRecords(field(dmMis->cdsEmployees, "EMPLOYEE_ID").asInteger(),
                                  field(dmMis->cdsEmployees, "BRANCH_ID").asInteger());
        }
    }
    commonEnd();
    return true;
}

// The order matters: the user's values are set before the basic tables open, and the logged-in
// flag goes up last, so an error in either step leaves the flag as it was.
void TdmReport::commonEnd()
{
    PostStartupStatus(translated("Setting current user info."));
    SetCurUserData(isAdminId(dmMis->CurUserDbUserId));
    PostStartupStatus(translated("Opening general lookup tables"));
    OpenBasicTbls();
    CurUserLoggedIn = true;
}

bool TdmReport::ProvidePasWrdAndLogInAsUser()
{
    QString caption = translated("Company: ");
    try {
        caption += Globals::GetDatabaseFolderName(ConfigRec.App.DatabaseName);
    } catch (const AppError&) {
        // A database file without a book folder: the caption names none.
    }
    ClientDataSet* employees = dmMis->cdsEmployees;
    // Giving up at start-up ends the program, and the user is told.
    const auto giveUp = [] {
        if (PrevUserDbUserId.isEmpty())
            showMessage(translated("Application will be terminated"));
        return false;
    };
    for (;;) {
        // The dialog's wait for the user reads the lists (loadAdminLists).
        if (m_adminListsDue)
            QTimer::singleShot(0, this, [this] { loadAdminLists(); });
        const auto entry = StartupScreens::instance().userLogin(caption);
        if (!entry)
            return giveUp();
        loadAdminLists();
        // The entry is stored before it is accepted, because LogedUserIsCompanyEmployee later
        // checks the values held in dmMis and not the entry.
        dmMis->CurUserDbUserId = entry->userId;
        dmMis->CurUserDbPasWrd = entry->password;
        const bool admin = isAdminId(entry->userId);
        // The order of the conditions counts: locate puts cdsEmployees on the user's row, and
        // employeeMayLogIn and the field reads below work on that row. An empty user id is refused
        // before the search.
        bool accepted = admin ? dmMis->AdminPasWrdAccepted(entry->password)
                              : (!entry->userId.isEmpty()
                                 && employees->locate(QStringLiteral("USER_ID"), entry->userId, LocateOption::CaseInsensitive)
                                 && employeeMayLogIn(entry->password));
        if (accepted) {
            try {
                dmMis->ReconnectDb();
            } catch (const AppError& error) {
                showMessage(translated("Error connecting: ") + dmMis->ConnectFailureReason(error));
                accepted = false;
            }
        }
        if (accepted) {
            // Every successful login rebuilds the current user, "Change
            // user" included, so that no screen runs with another user's
            // rights. The administrator keeps the current branch then; when
            // he cancels the branch prompt, the login dialog comes back.
            if (!admin) {
                // A temporary password gives way to a new one before the
                // program opens; without one nobody is logged in.
                if (field(employees, "PASWRD_CHANGE_DUE").asInteger() == 1
                    && !dmMis->ReplaceTemporaryPasWrd(entry->password))
                    return giveUp();
                // SetCurUserDataRecords checks the login again through employeeMayLogIn, which
                // finds this entry; the rollback removes it when the block ends. The password is
                // taken from dmMis, not from the dialog's entry, because a temporary one may just
                // have been replaced.
                const QScopedValueRollback checked(
                    m_checkedLogin,
                    std::optional(CheckedLogin{field(employees, "EMPLOYEE_ID").asLargeInt(), dmMis->CurUserDbPasWrd}));
                SetCurUserDataRecords(field(employees, "EMPLOYEE_ID").asInteger(), field(employees, "BRANCH_ID").asInteger());
                return true;
            }
            const std::optional<int> branch = dmMis->DontChangeUserBranch ? CurBranchId : askActiveBranch();
            if (branch) {
                setAdminCurUser(*branch);
                return true;
            }
            continue;
        }
        // Yes tries again; No offers the connection data before giving up;
        // Cancel gives up at once.
        const DialogAnswer again = dialogs().askYesNoCancel({}, translated("You entered either a wrong password or wrong user name, try again?"));
        if (again == DialogAnswer::Cancel
            || (again == DialogAnswer::No
                && (!dialogs().askYesNo({}, translated("Would you like to enter connection data?"))
                    || !dmMis->GetAndSaveConnectionData(false))))
            return giveUp();
    }
}

// Gives the branch the administrator works in, or nullopt when he cancels. A book with a single
// branch uses number 0 without asking.
std::optional<int> TdmReport::askActiveBranch() const
{
    if (!dmMis->MoreThanOneBranch)
        return 0;
    QString typed = QStringLiteral("0");
    for (;;) {
        const std::optional<QString> reply =
            StartupMessages::inputOrCancel(QStringLiteral("Active Branch"), QStringLiteral("Enter the branch number: "), typed);
        if (!reply)
            return std::nullopt;
        // The typed text is kept so that the next prompt offers it again. With branches 0 and 7,
        // "7" is returned, "abc" brings the message about numbers, and "5" brings "Branch was not
        // found".
        typed = *reply;
        bool isNumber = false;
        const int branch = typed.trimmed().toInt(&isNumber);
        if (!isNumber)
            showMessage(translated("Only number from 0 to 99 are accepted."));
        else if (branch >= 0 && branch <= 99 && dmMis->BranchExists(branch))
            return branch;
        else if (branch >= 0 && branch <= 99)
            showMessage(translated("Branch was not found"));
    }
}

// The administrator works under an employee's record: the branch manager's if there is one,
// otherwise that of an employee he picks. Each refusal on the way stops start-up. The locate also
// leaves cdsBranches on the branch that SetCurUserData reads afterwards.
void TdmReport::setAdminCurUser(int branch)
{
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), branch))
        throw AppError(translated("Branch was not found"));
    const QVariant manager = field(dmMis->cdsBranches, "BRANCH_MANAGER").value();
    if (!manager.isNull() && dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), manager)) {
        SetCurUserDataRecords(manager.toInt(), branch);
        return;
    }
    if (dialogs().askYesNoCancel({}, translated("A branch manager was not assigned. Continue anyway?")) != DialogAnswer::Yes) {
        stopStartup();
        return;
    }
    showMessage(translated("Try to assign a branch manager later"));
    if (!dmMis->cdsEmployees->isEmpty()) {
        const int chosen = dmMis->SelectEmployee();
        // Zero means that no employee was chosen.
        if (chosen == 0)
            stopStartup();
        else
            SetCurUserDataRecords(chosen, branch);
        return;
    }
    if (dialogs().askYesNoCancel({}, translated("At least one employee or user should exists. Continue anyway?")) != DialogAnswer::Yes) {
        stopStartup();
        return;
    }
    // No employee row is copied on this path. If cdsCurEmp is empty, SetCurUserData fills the
    // branch values and stops there.
    showMessage(translated("Try to add an employee with manager authority later"));
}

// For an ordinary user the check moves cdsEmployees to the row of the login, so a caller that
// stood on another employee must locate him again. For the administrator the position is not
// changed here.
bool TdmReport::LogedUserIsCompanyEmployee()
{
    if (isAdminId(dmMis->CurUserDbUserId) ? dmMis->AdminPasWrdAccepted(dmMis->CurUserDbPasWrd)
                                         : dmMis->cdsEmployees->locate(QStringLiteral("USER_ID"), dmMis->CurUserDbUserId,
                                                                       LocateOption::CaseInsensitive)
                                               && employeeMayLogIn(dmMis->CurUserDbPasWrd))
        return true;
    showMessage(translated("You entered either a wrong password or wrong user name, try again?"));
    return false;
}

void TdmReport::SetCurUserDataRecords(int EmpId, int Branch)
{
    ClientDataSet* branches = dmMis->cdsBranches;
    ClientDataSet* employees = dmMis->cdsEmployees;
    // This leaves cdsBranches on the user's branch, and SetCurUserData takes the branch values
    // from that row without searching for it.
    if (!branches->locate(QStringLiteral("BRANCH_ID"), Branch))
        throw AppError(translated("User branch was not found"));
    if (field(branches, "BRANCH_MANAGER").asInteger() == 0)
        dmMis->ConfirmSettingsAndContinue(
            translated("Work Flow: ") + translated(" Branch manager is not set; Edit the branch to set the manager for correct operations"),
            QStringLiteral("WorkFlowBranchManagerNotSet"));
    // An unknown employee ends the method here, with cdsCurEmp left as it was.
    if (!employees->locate(QStringLiteral("EMPLOYEE_ID"), EmpId))
        return;
    if (!LogedUserIsCompanyEmployee()) {
        stopStartup();
        return;
    }
    // The administrator may work as another employee: the row is found again.
    employees->locate(QStringLiteral("EMPLOYEE_ID"), EmpId);
    PostStartupStatus(translated("User: ") + field(employees, "FullName").asString() + translated(" successfully logged to system"));
    ClientDataSet* current = dmMis->cdsCurEmp;
    // cdsCurEmp is emptied first so that it holds one row, the current user's. Its fields are
    // matched by name, and those that the employee row lacks or has as null are cleared.
    current->emptyDataSet();
    current->append();
    for (int i = 0; i < current->fieldCount(); ++i) {
        Field& target = current->field(i);
        if (const Field* source = employees->findField(target.fieldName()); source && !source->isNull())
            target.setValue(source->value());
        else
            target.clear();
    }
    // An employee without a branch of his own gets the one he logs in to, so that filters on
    // BRANCH_ID have a value to compare.
    if (field(current, "BRANCH_ID").isNull())
        field(current, "BRANCH_ID").setAsInteger(Branch);
    current->post();
}

void TdmReport::SetCurUserData(bool DbAdmin)
{
    // Everything is reset before the first early return, so a missing branch or employee row
    // leaves no role or branch of the previous user behind.
    CurUserIsDbAdmin = DbAdmin;
    CurBranchName.clear();
    CurBranchId = 0;
    CurBranchCurrencyId = 0;
    CurUserIsBranchManager = CurUserIsDepHead = CurUserIsDivHead = false;
    CurBranchAdministeredBy = CurBranchAdminClass = 0;

    ClientDataSet* branches = dmMis->cdsBranches;
    ClientDataSet* current = dmMis->cdsCurEmp;
    if (!branches->active() || branches->isEmpty())
        return;
    CurBranchName = field(branches, "NAME").asString();
    CurBranchId = field(branches, "BRANCH_ID").asInteger();
    CurBranchCurrencyId = field(branches, "CURRENCY_ID").asInteger();
    if (!current->active() || current->isEmpty())
        return;
    const QVariant employee = field(current, "EMPLOYEE_ID").value();
    const auto isEmployee = [&employee](const QVariant& value) {
        // The null test is needed because toLongLong turns null into 0: without it, an unset
        // manager or head would match an employee id of 0.
        return !value.isNull() && value.toLongLong() == employee.toLongLong();
    };
    CurUserIsBranchManager = isEmployee(field(branches, "BRANCH_MANAGER").value());
    const QVariant depHead = dmMis->cdsBrDepartments->lookup(QStringLiteral("DEP_ID"), field(current, "DEPARTMENT_ID").value(),
                                                             QStringLiteral("HEAD_ID"));
    CurUserIsDepHead = isEmployee(depHead);
    const QVariant divHead = dmMis->cdsBrDivisions->lookup(QStringLiteral("DIV_ID"), field(current, "DIVISION_ID").value(),
                                                           QStringLiteral("HEAD_ID"));
    CurUserIsDivHead = isEmployee(divHead);
    // The first character of DepDivOrgChart chooses the table: with "1" the administering unit's
    // class is looked up among the departments, with any other among the divisions. An empty value
    // leaves both numbers at 0.
    if (!dmMis->DepDivOrgChart.isEmpty()) {
        CurBranchAdministeredBy = qint16(field(branches, "ADMINISTERED_BY").asInteger());
        const QVariant adminClass =
            dmMis->DepDivOrgChart.startsWith(u'1')
                ? dmMis->cdsBrDepartments->lookup(QStringLiteral("DEP_ID"), CurBranchAdministeredBy, QStringLiteral("CLASS"))
                : dmMis->cdsBrDivisions->lookup(QStringLiteral("DIV_ID"), CurBranchAdministeredBy, QStringLiteral("CLASS"));
        CurBranchAdminClass = qint16(adminClass.toInt());
    }
    dmMis->OpenEmpAccess();
    const qint64 employeeId = field(current, "EMPLOYEE_ID").asLargeInt();
    const QString mail = field(current, "EMAIL").asString();
    const QString mailPasWrd = mail.isEmpty() ? QString() : dmMis->MailSenderPasWrd(u'E', employeeId);
    if (!mailPasWrd.isEmpty()) {
        CurMailServer.SenderName = field(current, "FullName").asString();
        CurMailServer.SenderMail = mail;
        CurMailServer.SenderPasWrd = mailPasWrd;
    }
    // The scope comes last because it reads the manager and head flags set above.
    setEmployeeLookupScope(DbAdmin);
}

// Limits the rows of cdsEmpLu to the employees the user may pick. The old filter is removed first,
// so an administrator or a user of level 4 and above sees the whole list.
void TdmReport::setEmployeeLookupScope(bool DbAdmin)
{
    ClientDataSet* employees = dmMis->cdsEmpLu;
    employees->setFiltered(false);
    employees->onFilterRecord = nullptr;
    ClientDataSet* current = dmMis->cdsCurEmp;
    const int level = field(current, "SECURITY_LEVEL").asInteger();
    if (DbAdmin || level >= 4)
        return;
    // The columns that must equal the user's own: his branch for a branch
    // user or manager, with his department or division for its head, and
    // himself for anybody else.
    QStringList same;
    // The first case that fits decides, from the widest scope to the narrowest: a branch manager
    // who also heads a department keeps the whole branch. A department head of level 2 in branch 4
    // and department 12 sees the rows with BRANCH_ID 4 and DEPARTMENT_ID 12.
    if (level == 3 || CurUserIsBranchManager)
        same = {QStringLiteral("BRANCH_ID")};
    else if (CurUserIsDepHead)
        same = {QStringLiteral("BRANCH_ID"), QStringLiteral("DEPARTMENT_ID")};
    else if (CurUserIsDivHead)
        same = {QStringLiteral("BRANCH_ID"), QStringLiteral("DIVISION_ID")};
    else
        same = {QStringLiteral("EMPLOYEE_ID")};
    QVariantList values;
    for (const QString& column : same)
        values.append(current->fieldByName(column).value());
    // The filter owns copies of the column names and values, since it runs long after this method
    // has returned. A later change in cdsCurEmp has no effect until the scope is set again.
    employees->onFilterRecord = [same, values](ClientDataSet& ds) {
        for (qsizetype i = 0; i < same.size(); ++i) {
            if (ds.fieldByName(same[i]).value() != values[i])
                return false;
        }
        return true;
    };
    employees->setFiltered(true);
}

// Logs in with a given user id and password, without the login dialog. A false result does not
// bring back the former id and password in dmMis, so the caller has to deal with them.
bool TdmReport::ReConnectUserToDatabaseAndSetHisInfo(const QString& User, const QString& PasWrd)
{
    dmMis->CurUserDbUserId = User;
    dmMis->CurUserDbPasWrd = PasWrd;
    for (;;) {
        try {
            dmMis->ReconnectDb();
            break;
        } catch (const AppError& error) {
            if (dialogs().askYesNoCancel({}, dmMis->ConnectFailureReason(error) + QStringLiteral("\n\n")
                                                 + translated("Could not open the database , Do you want to enter administrator info?"))
                != DialogAnswer::Yes)
                return false;
            // The new id and password are used by the next pass of the loop. They may belong to
            // somebody other than User, which is why the administrator test after the loop looks
            // at dmMis.
            dmMis->CurUserDbUserId = dialogs().inputText(translated("Admin Login info"), translated("Enter admin user id: "), QStringLiteral("0"));
            dmMis->CurUserDbPasWrd = dialogs().maskedInput(translated("Admin Login info"), translated("Enter admin password: "), QString());
        }
    }
    ClientDataSet* employees = dmMis->cdsEmployees;
    const bool admin = isAdminId(dmMis->CurUserDbUserId);
    if (!admin) {
        if (field(employees, "PASWRD_CHANGE_DUE").asInteger() == 1 && !dmMis->ReplaceTemporaryPasWrd(PasWrd))
            return false;
        SetCurUserDataRecords(field(employees, "EMPLOYEE_ID").asInteger(), field(employees, "BRANCH_ID").asInteger());
    } else {
        const std::optional<int> branch = askActiveBranch();
        if (!branch)
            return false;
        if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), *branch))
            throw AppError(translated("Branch was not found"));
        const QVariant manager = field(dmMis->cdsBranches, "BRANCH_MANAGER").value();
        // Here a branch without a known manager is an error, whereas setAdminCurUser offers to go
        // on with another employee.
        if (manager.isNull() || !employees->locate(QStringLiteral("EMPLOYEE_ID"), manager))
            throw AppError(translated("Branch manage was not found"));
        SetCurUserDataRecords(manager.toInt(), *branch);
    }
    // Runs after SetCurUserDataRecords has filled cdsCurEmp and placed cdsBranches. Unlike
    // commonEnd, this path neither opens the basic tables nor sets CurUserLoggedIn.
    SetCurUserData(admin);
    return true;
}
