/*
 * Brings the program up to an open company database and keeps the session's shared state: the
 * settings in ConfigRec, the current database login and the datasets. The constructor builds the
 * datasets without opening them; DataModuleCreate then runs start-up in a fixed order, from
 * settings and stored password through the connect, the tables and the update script to the branch
 * and the shared options. A step that must end start-up sets terminating, which is tested between
 * the larger steps. sqlConnLogin takes login and address from CurUserDbUserId, CurUserDbPasWrd and
 * ConfigRec.App, so these are set before ReconnectDb. Later an idle timer repeats the option
 * synchronisation.
 */
#include "startup/MisDm.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/OnlineUpdate.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/VersionInfo.h"
#include "platform/core/AppError.h"
#include "platform/core/LostRace.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "startup/CompanyBooks.h"
#include "startup/FirstRun.h"
#include "startup/MisRules.h"
#include "startup/PasswordCodec.h"
#include "startup/PasswordCrypto.h"
#include "startup/RecordUtils.h"
#include "startup/StartupMessages.h"
#include "startup/StartupScreens.h"
#include "startup/UpdateScript.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

using Globals::ConfigRec;
using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

TdmMis* dmMis = nullptr;
bool NewProgramVersion = false;
QString PendingUpdateFolder;
bool ChangingCompanyBook = false;
bool CompanySetupPending = false;

void KeyOnNewRecord(ClientDataSet* dataSet, const char* keyField, const char* table, std::function<void(ClientDataSet&)> more)
{
    // dmMis is looked up when a record is added, not when the handler is set. keyField and table
    // are captured as bare pointers, so they must live as long as the handler, as string literals
    // do. more runs after the key is set and can read it.
    dataSet->onNewRecord = [keyField, table, more](ClientDataSet& ds) {
        ds.fieldByName(QString::fromLatin1(keyField)).setAsLargeInt(dmMis->GetNextTableKey(QString::fromLatin1(table)));
        if (more)
            more(ds);
    };
}

int CompanyInteger(const char* column)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // 0 stands for a closed or empty company table as well as for a stored 0, so a caller cannot
    // tell these apart. active() is tested first so that a closed dataset is not asked for its
    // rows.
    return company.active() && !company.isEmpty() ? company.fieldByName(QString::fromLatin1(column)).asInteger() : 0;
}

namespace {
bool terminateRequested = false;

const QString App = QStringLiteral("APPLICATION");
const QString Initialize = QStringLiteral("INITIALIZE");

// The system's tick count in milliseconds (wraps after 49.7 days).
quint32 tickCount()
{
    // The clock starts at the first call, so only differences between two counts mean anything.
    // Taken in quint32, a difference stays right across the wrap: 10 - 4294967290 gives 16.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return quint32(clock.elapsed());
}
}

void TerminateApplication()
{
    terminateRequested = true;
    // While start-up runs only the flag is set, and the start-up code has to ask for it. Later the
    // quit is queued, so the handler that called this finishes before the event loop ends.
    if (!ApplicData::StartingUp && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool ApplicationTerminateRequested()
{
    return terminateRequested;
}

void ResetApplicationTerminate()
{
    // Clears the flag only; a quit that TerminateApplication has already queued still runs.
    terminateRequested = false;
}

void ShowApplicationError(const AppError& error)
{
    // The engine's own message reads in Arabic through its error code
    // tables; a race lost to another workstation reads as the one clear
    // message.
    const QString localized = ArabicMode && dmMis && dynamic_cast<const DbError*>(&error)
                                      && !LostRace::holdsEngineWords(error.message())
                                  ? dmMis->LocalizeDBError(error.message())
                                  : QString();
    // localized is empty when any condition above fails or no translation was found; the text then
    // comes from ShownErrorText. dmMis is among the conditions because an error can be shown
    // before the module exists.
    dialogs().showMessage(DialogKind::Error, {}, localized.isEmpty() ? ShownErrorText(error.message()) : localized);
}

// Unlike ShowApplicationError, this keeps the engine's own words on a second line below the Arabic
// text. A lost race is tested first and gets its own text in either language.
QString ShownEngineMessage(const QString& engineMessage)
{
    if (LostRace::holdsEngineWords(engineMessage))
        return LostRace::shownText(engineMessage);
    const QString localized = ArabicMode && dmMis ? dmMis->LocalizeDBError(engineMessage) : QString();
    return localized.isEmpty() ? engineMessage : localized + u'\n' + engineMessage;
}

// Writes to the settings store and the ini file so that both hold the same value. ConfigRec is not
// touched: a caller that changes a setting for the running session sets the field itself.
void WriteSetting(const QString& section, const QString& key, const QString& value)
{
    ApplicData::SettingsStore().writeString(section, key, value);
    ApplicData::SettingsIniFile().writeString(section, key, value);
}

TdmMis::TdmMis(QObject* parent) : DataModule(QStringLiteral("dmMis"), parent)
{
    sqlConn.setLoginHook([this](DbLogin& login) { sqlConnLogin(login); });

    cdsPrimKeys = makeTable(QStringLiteral("PrimKeys"), QStringLiteral("SELECT * FROM KEYS"));
    cdsCompany = makeTable(QStringLiteral("Company"), QStringLiteral("SELECT * FROM COMPANY"));
    cdsBranches = makeTable(QStringLiteral("Branches"), QStringLiteral("SELECT * FROM BRANCHES ORDER BY BRANCH_ID"));
    cdsErrorLog = makeTable(QStringLiteral("ErrorLog"), QStringLiteral("SELECT * FROM ERROR_LOG ORDER BY LOG_ENTRY_ID"));
    cdsEmployees = makeTable(QStringLiteral("Employees"), employeesSql(m_employeesSource));
    // chooseEmployeesSource may switch the reading to EMPLOYEES_SEEN; naming the table here keeps
    // changes directed at EMPLOYEES whichever source the rows came from.
    dynamic_cast<DataSetProvider*>(cdsEmployees->provider())->setUpdateTableName(QStringLiteral("EMPLOYEES"));
    cdsEmployees->setParam(QStringLiteral("WITH_TERMINATED"), 0);
    // Both show the rows of the application current in cdsApplic.
    cdsApplicTbls = makeTable(QStringLiteral("ApplicTbls"), QStringLiteral("SELECT * FROM APPLICATION_TBLS"));
    cdsApplicStProc = makeTable(QStringLiteral("ApplicStProc"), QStringLiteral("SELECT * FROM APPLIC_STORED_PROC"));
    cdsEmpAccess = makeTable(QStringLiteral("EmpAccess"),
                             QStringLiteral("SELECT * FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = :EMPLOYEE_ID"));
    cdsDepartments = makeTable(QStringLiteral("Departments"), QStringLiteral("SELECT * FROM DEPARTMENTS ORDER BY DEPARTMENT_ID"));
    cdsBrDepartments = makeTable(QStringLiteral("BrDepartments"), QStringLiteral("SELECT * FROM BRANCH_DEPARTMENTS"));
    cdsDivisions = makeTable(QStringLiteral("Divisions"), QStringLiteral("SELECT * FROM DIVISIONS ORDER BY DIVISION_ID"));
    cdsBrDivisions = makeTable(QStringLiteral("BrDivisions"), QStringLiteral("SELECT * FROM BRANCH_DIVISIONS"));
    cdsGlobalConfigData = makeTable(QStringLiteral("GlobalConfigData"), QStringLiteral("SELECT * FROM GLOBAL_CONFIG_DATA"));
    cdsGlobalConfigDetails = makeTable(QStringLiteral("GlobalConfigDetails"),
                                       QStringLiteral("SELECT * FROM GLOBAL_CONFIG_STRINGS"));
    // Departments and divisions of the current branch.
    for (ClientDataSet* perBranch : {cdsBrDepartments, cdsBrDivisions}) {
        perBranch->setMasterSource(cdsBranches);
        perBranch->setMasterFields(QStringLiteral("BRANCH_ID"));
    }
    // The report projects read the module's datasets under these names;
    // rdcGenTxt has no dataset of its own here and reads no rows.
    ReportDataConnection::bindAll({{"rdcCompany", cdsCompany, false},
                                   {"rdcDepartments", cdsDepartments, false},
                                   {"rdcDivisions", cdsDivisions, false},
                                   {"rdcemployees", cdsEmployees, true},
                                   {"rdcGenTxt", nullptr, false}},
                                  this);
    // This dataset gets no provider and no fields here: defineCurEmp takes its fields from
    // cdsEmployees once that is open.
    cdsCurEmp = new ClientDataSet(this);
    cdsCurEmp->setObjectName(QStringLiteral("cdsCurEmp"));
    cdsCompList = new ClientDataSet(this);
    cdsCompList->setObjectName(QStringLiteral("cdsCompList"));
    DefineCompList(*cdsCompList);
    SetUpOrganisation();
    SetUpEmployees();
    SetUpRights();
    SetUpMultiDataSetApply();
    SetUpErrorLog();
    SetUpBilingualLists();
    SetUpListLookups();
    SetUpStartupHolders();
    SetUpRecordUtils();

    Timer1 = new QTimer(this);
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &TdmMis::Timer1Timer);
    // A filter on the application object sees the events of every object in the main thread, so
    // input in any window counts as activity.
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // aboutToBlock is emitted whenever the event loop is about to wait for events, which is what
    // counts as idle here. It comes many times in one idle period; ApplicationIdle allows for
    // that.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TdmMis::ApplicationIdle);
}

TdmMis::~TdmMis()
{
    // The datasets and queries go before the connection they run on.
    const QObjectList owned = children();
    // The list is copied first, because each deleted child removes itself from children(). Left to
    // QObject's own destructor, the children would go only after this class's members are
    // destroyed.
    qDeleteAll(owned);
    sqlConn.disconnect();
}

ClientDataSet* TdmMis::makeTable(const QString& name, const QString& sql)
{
    return DataModule::makeTable(sqlConn, name, sql);
}

void TdmMis::reopen(ClientDataSet* dataSet)
{
    dataSet->close();
    dataSet->open();
}

void TdmMis::DataModuleCreate()
{
    // Each step runs only while start-up goes on; an error stops the
    // handler at its step after it is shown.
    try {
        StopGlobalChecBoxEvent = true;
        PresentModuleFields(*this);
        MoreThanOneBranch = false;
        DontChangeUserBranch = false;
        CountNameCodeList.clear();
        GridRowOnList.clear();
        LoadPayrollTypes();
        ApplicationInitialSetup = false;
        DbUsersList.clear();
        sqlConn.disconnect();
        decipherAdminPasWrd();
        LoadCompanyBookList(*cdsCompList, ConfigRec.Initialize.FirstTimeToRun);
        LoadErrorCodeTables();
        OpenParameterHolders();
        LoadSupportedLanguages();

        auto& store = ApplicData::SettingsStore();
        // A missing entry reads as true and leaves ConfigRec as it was; only a stored false clears
        // the flag.
        if (!store.readBool(Initialize, QStringLiteral("FirstTimeToRun"), true))
            ConfigRec.Initialize.FirstTimeToRun = false;
        // Tested after the stored flag, so a forced set-up wins over it. The request is reset
        // before the set-up runs and therefore forces one run only, even when that run is broken
        // off.
        if (store.readBool(Initialize, QStringLiteral("ForceFirstTimeToRun"), false)) {
            WriteSetting(Initialize, QStringLiteral("ForceFirstTimeToRun"), QStringLiteral("0"));
            ConfigRec.Initialize.FirstTimeToRun = true;
        }
        UpdateSelectedDatabaseServer = false;
        NewProgramVersion = false;
        // Keeps the decision as it stands here for the test after the connect, whatever happens to
        // the ConfigRec flag in between.
        const bool firstRunSetUp = ConfigRec.Initialize.FirstTimeToRun;
        if (firstRunSetUp) {
            FirstRunSetup(*this);
        } else if (store.readInteger(Initialize, QStringLiteral("ApplicExeFileNewUpdate"), 0) != 0) {
            // A one-time mark: it is reset at once in the settings store, while
            // UpdateSelectedDatabaseServer carries it on to connectAtStartup, which logs a line if
            // the update script then reports that nothing was run.
            NewProgramVersion = true;
            store.writeInteger(Initialize, QStringLiteral("ApplicExeFileNewUpdate"), 0);
            UpdateSelectedDatabaseServer = true;
        }
        if (terminating)
            return;
        LoadHelpContext({StartupStatusWindow()});
        if (LanguageName == QLatin1String("ARABIC"))
            SetArabicConfig();
        else
            SetEnglishConfig();
        // The argument can replace the database name, so it is handled before the connect. The
        // language is set before both, because both can put translated questions to the user.
        handleCommandLine();
        if (terminating)
            return;
        connectAtStartup();
        if (terminating)
            return;
        SetCountryNames(ArabicMode);
        if (!firstRunSetUp) {
            CheckForUpdates(ApplicationGuid, PendingUpdateFolder);
            if (!PendingUpdateFolder.isEmpty()) {
                // A pending update ends start-up through this flag alone, without
                // TerminateApplication; PendingUpdateFolder keeps the folder. After a first-run
                // set-up the check is skipped.
                terminating = true;
                return;
            }
        }
        // Needs cdsBranches, opened during the connect, to check the number. It comes before the
        // synchronisation, so that runs with a branch already chosen.
        askBranchNumber();
        lastRegistryUpdate = QDateTime::currentDateTime();
        SyncConfiguration();
    } catch (const AbortError&) {
        // An AbortError ends start-up without a message, whereas an AppError is shown first.
        StopStartup();
    } catch (const AppError& error) {
        // Nobody is logged in yet: start-up cannot go on without this step.
        ShowApplicationError(error);
        StopStartup();
    }
}

void TdmMis::StopStartup()
{
    // Two flags are needed: terminating stops the remaining steps of this module, and
    // TerminateApplication records the request for code outside it.
    terminating = true;
    TerminateApplication();
}

QString TdmMis::ConnectFailureReason(const AppError& error) const
{
    const QString engineMessage = error.message();
    // The log gets the engine's untranslated words. Each call adds a log entry, so call this once
    // for each failed connect and reuse the returned text.
    ApplicData::LogClientError(QStringLiteral("Could not open the database \"%1\": %2")
                                   .arg(ConfigRec.App.DatabaseName, engineMessage));
    const QString arabic = ArabicMode ? LocalizeDBError(engineMessage) : QString();
    return translated("Could not open the database ") + u'"' + ConfigRec.App.DatabaseName + QStringLiteral("\": ")
        + (arabic.isEmpty() ? engineMessage : arabic);
}

void TdmMis::connectAtStartup()
{
    if (!ConnectAsAdmin()) {
        showMessage(translated("Program is terminating"));
        StopStartup();
        return;
    }
    // The administrative tables come first: OpenAdminTbls can end start-up when the book has no
    // company, and the update script must not run on such a book after that.
    OpenAdminTbls();
    if (terminating)
        return;
    OpenBasicTbls();
    // Sections the book lacks run at every start until it has them all, so
    // that a start stopped half-way resumes.
    if (!RunDatabaseUpdateScript(*this) && UpdateSelectedDatabaseServer)
        ApplicData::LogClientError(QStringLiteral("the new database sql commands were not executed"));
    if (terminating)
        return;
    AdjustActualOrgStructureToDepDiv(false);
}

void TdmMis::ShowStartupDetailStatus(const QString& aMesg, int Section)
{
    if (QObject* splash = StartupStatusWindow()) {
        // The text is handed over as a property and is set before the message is sent, so the
        // window finds it there. Sections other than 1 and 2 set the text only.
        splash->setProperty(StBarStrProperty, aMesg);
        if (Section == 1 || Section == 2)
            sendFrameMessage(splash, SHOW_SP_STATUS_BAR_INFO, Section, 1);
    }
    // Lets the window repaint during long steps. It also delivers other waiting events, so
    // handlers may run inside this call; it is made even without a splash window.
    QCoreApplication::processEvents();
}

void TdmMis::handleCommandLine()
{
    if (Arguments.isEmpty())
        return;
    const StartupArgument argument = ParseStartupArgument(Arguments.first());
    if (argument.kind == StartupArgument::Kind::NewSetUp) {
        FirstRunSetup(*this);
        return;
    }
    const QString candidate = StartupArgumentDatabase(argument, ConfigRec.App.DatabaseName);
    // Only the folder has to exist. A wrong file name in an existing folder passes here and shows
    // up at the connect; an argument with a missing folder is dropped without a message.
    if (candidate.isEmpty() || !QFileInfo(candidate).dir().exists())
        return;
    // Yes: this session only; No: the default company as well; Cancel: the
    // configured company, as if the argument had not been given.
    const DialogAnswer answer = dialogs().askYesNoCancel(
        {}, translated("Do you want to work on this company for this session only. Press \"No\" to make it the default company"));
    if (answer == DialogAnswer::Cancel)
        return;
    ConfigRec.App.DatabaseName = candidate;
    if (answer == DialogAnswer::No)
        WriteSetting(App, QStringLiteral("DatabaseName"), candidate);
}

void TdmMis::askBranchNumber()
{
    // -1 means that no branch has been chosen on this computer; any other value, 0 included, is
    // kept without asking or checking.
    if (ConfigRec.Comp.BRANCH_ID != -1)
        return;
    QString typed = QStringLiteral("0");
    for (;;) {
        const std::optional<QString> reply =
            StartupMessages::inputOrCancel(translated("Branch Number"), translated("Enter the branch number: "), typed);
        if (!reply) {
            // No branch, no start: nothing is stored.
            showMessage(translated("No branch number was given: the program ends"));
            StopStartup();
            return;
        }
        // The refused text is offered again in the next round, so the user can correct it instead
        // of retyping it.
        typed = *reply;
        const int branch = ParseBranchNumber(typed);
        // A negative result means that the text was refused. 0 is a number like any other and
        // still has to be found among the branches.
        if (branch < 0) {
            showMessage(translated("Only digits are allowed"));
        } else if (!BranchExists(branch)) {
            showMessage(translated("Branch was not found"));
        } else {
            ConfigRec.Comp.BRANCH_ID = qint16(branch);
            WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QString::number(branch));
            return;
        }
    }
}

// Besides answering, locate leaves cdsBranches on the branch it found, and the branch departments
// and divisions linked to it follow. Callers that need the old row must restore it.
bool TdmMis::BranchExists(int branch) const
{
    // A book without branches yet (a company still being set up) takes any.
    return cdsBranches->isEmpty() || cdsBranches->locate(QStringLiteral("BRANCH_ID"), branch);
}

// ---- Connection ----

void TdmMis::sqlConnLogin(DbLogin& login)
{
    login.user = CurUserDbUserId;
    login.password = CurUserDbPasWrd;
    // The address is composed from ConfigRec at each login, so a changed server or database name
    // takes effect at the next connect without further steps.
    const DatabaseAddress address = ComposeDatabaseAddress(ConfigRec.App.DatabaseServer, ConfigRec.App.ServerNetName,
                                                           ConfigRec.App.DatabaseName, QSysInfo::machineHostName());
    login.database = address.address;
    // clearServer marks an address that does not go through a server. The server name is then
    // emptied in memory and in the settings, so a connect can change ConfigRec;
    // GetAndSaveConnectionData relies on reading it back afterwards.
    if (address.clearServer) {
        ConfigRec.App.DatabaseServer.clear();
        WriteSetting(App, QStringLiteral("DatabaseServer"), {});
    }
}

// Composes the address from the present ConfigRec values and changes nothing, so it can be asked
// before a connect. The password rules below depend on the answer: put the new location into
// ConfigRec first.
bool TdmMis::ConnectsThroughServer() const
{
    return !ComposeDatabaseAddress(ConfigRec.App.DatabaseServer, ConfigRec.App.ServerNetName,
                                   ConfigRec.App.DatabaseName, QSysInfo::machineHostName())
                .clearServer;
}

void TdmMis::ReconnectDb()
{
    sqlConn.reconnect();
    // What depends on the server and on the user's rights is read anew after each reconnect. An
    // error in this part reaches the caller just like a failed connect.
    sqlConnAfterConnect();
}

void TdmMis::sqlConnAfterConnect()
{
    DbServerVersion = sqlConn.serverVersion();
    // Gives readers of DbServerVersion a version text even when the server reports none.
    if (DbServerVersion.isEmpty())
        DbServerVersion = QStringLiteral("0.0");
    LoadDbObjectNames();
    chooseEmployeesSource();
}

QString EmployeesReadFrom()
{
    // Before the module exists the base table is the answer; afterwards it is the source chosen at
    // the last connect.
    return dmMis ? dmMis->EmployeesSource() : QStringLiteral("EMPLOYEES");
}

// A null TERMINATED counts as 0, so an employee who was never marked is listed. WITH_TERMINATED =
// 1 makes the second condition true for each row and lists everyone. source is put into the
// statement as it stands, so it must be a name the program chose.
QString TdmMis::employeesSql(const QString& source)
{
    return QStringLiteral("SELECT * FROM %1 WHERE COALESCE(TERMINATED, 0) = 0 OR :WITH_TERMINATED = 1 ORDER BY LAST_NAME")
        .arg(source);
}

QString TdmMis::employeeLookupSql(const QString& source)
{
    // No filter on TERMINATED here, so the name of an employee who has left can still be looked up
    // for older records.
    return QStringLiteral("SELECT \"EMPLOYEE_ID\", \"LAST_NAME\", \"NAME\", \"BRANCH_ID\", \"DEPARTMENT_ID\", \"DIVISION_ID\","
                          " \"TERMINATED\" FROM %1")
        .arg(source);
}

void TdmMis::chooseEmployeesSource()
{
    m_employeesSource = QStringLiteral("EMPLOYEES");
    try {
        // FIRST 0 asks for no rows, so the probe costs little, yet the server still refuses it
        // when the user may not read the table.
        DbQuery probe(sqlConn, QStringLiteral("SELECT FIRST 0 EMPLOYEE_ID FROM EMPLOYEES"));
        probe.open();
    } catch (const DbError& error) {
        // Only a missing right selects the other source. Any other failure, such as a lost
        // connection, says nothing about rights and goes on to the caller.
        if (error.kind() != DbError::Kind::NoPermission)
            throw;
        m_employeesSource = QStringLiteral("EMPLOYEES_SEEN");
    }
    for (const auto& [dataSet, sql] : {std::pair(cdsEmployees, employeesSql(m_employeesSource)),
                                       std::pair(cdsEmpLu, employeeLookupSql(m_employeesSource))}) {
        auto* provider = dynamic_cast<DataSetProvider*>(dataSet->provider());
        // Only the statement text is replaced; nothing is reopened here. During start-up
        // OpenAdminTbls reopens cdsEmployees afterwards. Both datasets must already exist and have
        // a DataSetProvider, since the cast is not tested.
        provider->dataSet()->setSql(sql);
    }
}

void TdmMis::LoadDbObjectNames()
{
    const auto withoutSystemNames = [](QStringList names) {
        // A '$' anywhere in the name counts as the mark of a system object, so RDB$RELATIONS is
        // dropped. A table of the program's own must not have one in its name if it is to be
        // listed.
        names.removeIf([](const QString& name) { return name.contains(u'$'); });
        return names;
    };
    // The views are granted as the tables are.
    TblNameList = withoutSystemNames(DbMetadata::tables(sqlConn) + DbMetadata::views(sqlConn));
    // Tables and views were joined as two lists; sorting merges them into one order by name.
    TblNameList.sort();
    ProcNameList = withoutSystemNames(DbMetadata::procedures(sqlConn));
    ProcNameList.removeIf([](const QString& name) { return IsPrivateProcedure(name); });
}

void TdmMis::decipherAdminPasWrd()
{
    DbAdminPasWrd.clear();
    // Kept apart from the password itself, so that no stored password and a stored but empty one
    // can be told apart.
    m_adminPasWrdStored = false;
    DbAdminLoginId = ConfigRec.App.DbAdminLoginId;
    if (ConfigRec.App.EncrebtedAdminPasWrd.isEmpty())
        return;
    try {
        const StoredAdminPasWrd stored = DecipherStoredAdminPasWrd(ConfigRec.App.EncrebtedAdminPasWrd);
        DbAdminPasWrd = stored.password;
        m_adminPasWrdStored = true;
        // A non-empty text is the same password enciphered anew; it replaces the stored one in
        // memory and in the settings, so the next start reads the new form.
        if (!stored.reenciphered.isEmpty()) {
            ConfigRec.App.EncrebtedAdminPasWrd = stored.reenciphered;
            WriteSetting(App, QStringLiteral("EncrebtedAdminPasWrd"), stored.reenciphered);
        }
    } catch (const AppError& error) {
        // The connect then runs without a password and ends in the
        // recovery questions, where a new password can be given.
        ShowApplicationError(error);
    }
}

bool TdmMis::AdminPasWrdAccepted(const QString& password) const
{
    // Through a server the answer is left to the server's own login check. Without one the
    // password must equal the stored one, and when none is stored every password is turned down.
    if (ConnectsThroughServer())
        return true;
    return m_adminPasWrdStored && PasswordCrypto::samePassword(password, DbAdminPasWrd);
}

// A new administrator login typed for a local, embedded database: the
// engine checks no password, so one that differs from the stored one is
// refused here, before anything connects.
void TdmMis::checkNewAdminPasWrd(const QString& password) const
{
    // Without a stored password there is nothing to compare, so the login passes here; outside the
    // first-run set-up storeAdminLogin then does not keep its password.
    if (!ConnectsThroughServer() && m_adminPasWrdStored && !AdminPasWrdAccepted(password))
        throw AppError(translated("The database administrator password is wrong"));
}

// After a connect with a new administrator login. On a local, embedded
// database the password is stored only when it is the stored one or during
// the first-run set-up: otherwise nobody has vouched for it.
void TdmMis::storeAdminLogin(const QString& loginId, const QString& password)
{
    DbAdminLoginId = loginId;
    ConfigRec.App.DbAdminLoginId = loginId;
    WriteSetting(App, QStringLiteral("DbAdminLoginId"), loginId);
    // The login name above has already been stored when this returns; only the password is held
    // back, and DbAdminPasWrd keeps its old value.
    if (!ConnectsThroughServer() && !m_adminPasWrdStored && !ConfigRec.Initialize.FirstTimeToRun)
        return;
    DbAdminPasWrd = password;
    ConfigRec.App.EncrebtedAdminPasWrd = EncipherAdminPasWrd(password, CodecPassword());
    WriteSetting(App, QStringLiteral("EncrebtedAdminPasWrd"), ConfigRec.App.EncrebtedAdminPasWrd);
    m_adminPasWrdStored = true;
}

bool TdmMis::ConnectAsAdmin()
{
    CurUserDbUserId = ConfigRec.App.DbAdminLoginId;
    // Sets DbAdminPasWrd from the settings, so it must come before the copy into CurUserDbPasWrd,
    // which the login hook reads.
    decipherAdminPasWrd();
    CurUserDbPasWrd = DbAdminPasWrd;
    for (;;) {
        QString reason;
        try {
            ReconnectDb();
            return true;
        } catch (const AppError& error) {
            reason = ConnectFailureReason(error);
        }
        // The engine's own reason, then the way out; Cancel gives up as No
        // does, and changes nothing.
        if (dialogs().askYesNoCancel({}, reason + QStringLiteral("\n\n")
                                             + translated("Could not open the database , Do you want to enter administrator or connection info?"))
            != DialogAnswer::Yes) {
            // Only this refusal requests termination here. The other ways out return false and
            // leave it to the caller; connectAtStartup then calls StopStartup.
            TerminateApplication();
            return false;
        }
        const DialogAnswer way = dialogs().askYesNoCancel(
            {}, translated("Press \"Yes\" to change the database file path or \"No\" to enter a new Database administrator password?"));
        if (way == DialogAnswer::Cancel)
            return false;
        if (!(way == DialogAnswer::Yes ? SelectCompanyDatabase() : ProvideAdminPasWrdAndLogIn()))
            return false;
        // Both recovery functions return true only after a connect of their own, so this ends the
        // loop without connecting a second time.
        if (sqlConn.isConnected())
            return true;
    }
}

bool TdmMis::ProvideAdminPasWrdAndLogIn()
{
    showMessage(translated("NOTE: What you are about to enter is the database administrator information"));
    for (;;) {
        const auto entry = StartupScreens::instance().userLogin({});
        if (!entry)
            return false;
        CurUserDbUserId = entry->userId;
        CurUserDbPasWrd = entry->password;
        try {
            // The order matters: the check comes before the connect because an embedded engine
            // would accept any password, and storing comes after it so that a login that failed is
            // not kept.
            checkNewAdminPasWrd(entry->password);
            ReconnectDb();
            storeAdminLogin(entry->userId, entry->password);
            return true;
        } catch (const AppError& error) {
            if (dialogs().askYesNoCancel({}, ConnectFailureReason(error) + QStringLiteral("\n\n")
                                                 + translated("Could not open the database , Do you want to enter administrator info?"))
                != DialogAnswer::Yes)
                return false;
        }
    }
}

void TdmMis::ConnectWithNewAdminLogin(const QString& loginId, const QString& password)
{
    // In the first-run set-up the stored password does not bind the new one. There are no
    // questions here: an error goes to the caller, and nothing is stored unless the connect
    // succeeded.
    if (!ConfigRec.Initialize.FirstTimeToRun)
        checkNewAdminPasWrd(password);
    CurUserDbUserId = loginId;
    CurUserDbPasWrd = password;
    ReconnectDb();
    storeAdminLogin(loginId, password);
}

bool TdmMis::SelectCompanyDatabase()
{
    for (;;) {
        // Cleared in each round, so the dialog starts without the location that failed. Only
        // ConfigRec is emptied here; the new names are written to the settings after a connect.
        ConfigRec.App.DatabaseServer.clear();
        ConfigRec.App.DatabaseName.clear();
        if (!GetAndSaveConnectionData(false))
            return false;
        if (sqlConn.isConnected()) {
            RegisterCompanyBook(*cdsCompList);
            return true;
        }
        if (dialogs().askYesNoCancel({}, translated("Could not open the database , Do you want to enter administrator info?"))
            != DialogAnswer::Yes)
            return false;
    }
}

// With LoggedUser the stored administrator login is used; otherwise the one typed in the dialog is
// used and, after the connect, stored. Returns true only when the dialog gave an entry and the
// connection is open; the location is written to the settings only then.
bool TdmMis::GetAndSaveConnectionData(bool LoggedUser)
{
    if (!LoggedUser)
        showMessage(translated("NOTE: What you are about to enter is the database administrator information"));
    QString port;
    QString address = ExtractServerIpAndPort(ConfigRec.App.DatabaseServer, port);
    if (!port.isEmpty()) {
        address.chop(1);
        port.chop(1);
    }
    // The stored administrator login goes only to a server used before on
    // this computer, or to a new one the user agrees to.
    const QStringList knownServers =
        ApplicData::SettingsStore().readString(App, QStringLiteral("KnownDbServers")).split(u';', Qt::SkipEmptyParts);
    // Copied before the dialog opens, because connectWith overwrites ConfigRec at each try. The
    // question about a new server thus always compares with the server in use before the dialog.
    const QString serverBefore = ConfigRec.App.DatabaseServer;
    const auto connectWith = [this, LoggedUser, knownServers, serverBefore](const ConnectionData& entry) {
        if (LoggedUser && !entry.DatabaseServer.isEmpty()
            && entry.DatabaseServer.compare(serverBefore, Qt::CaseInsensitive) != 0
            && !knownServers.contains(entry.DatabaseServer, Qt::CaseInsensitive)
            && !dialogs().askYesNo({}, translated("The database server was not used before on this computer. Send the "
                                                  "database administrator's login to it?")
                                           + QStringLiteral("\n") + entry.DatabaseServer))
            throw AbortError();
        // A refusal above throws before this line, so it leaves the login and ConfigRec as they
        // were.
        CurUserDbUserId = LoggedUser ? DbAdminLoginId : entry.DbAdminLoginId;
        CurUserDbPasWrd = LoggedUser ? DbAdminPasWrd : entry.AdminPasWrd;
        ConfigRec.App.DatabaseServer = entry.DatabaseServer;
        ConfigRec.App.ServerNetName = entry.ServerNetName;
        ConfigRec.App.DatabaseName = entry.DatabaseName;
        // Must follow the three assignments: the check asks ConnectsThroughServer, which judges by
        // the location in ConfigRec. Done earlier, it would apply the rule for the previous
        // database.
        if (!LoggedUser)
            checkNewAdminPasWrd(entry.AdminPasWrd);
        ReconnectDb();
    };
    const auto entry = StartupScreens::instance().connectionData(
        address, port, ConfigRec.App.DatabaseName, ConfigRec.App.DbAdminLoginId, !LoggedUser, connectWith);
    if (!entry || !sqlConn.isConnected())
        return false;
    // Written from ConfigRec, not from entry, because sqlConnLogin may have emptied the server
    // name during the connect.
    WriteSetting(App, QStringLiteral("DatabaseServer"), ConfigRec.App.DatabaseServer);
    WriteSetting(App, QStringLiteral("DatabaseName"), ConfigRec.App.DatabaseName);
    // The old and the new server both join the list, compared without regard to case: "a;b" with
    // new server "C" becomes "a;b;C", while "A" adds nothing.
    QStringList known = knownServers;
    for (const QString& server : {serverBefore, ConfigRec.App.DatabaseServer}) {
        if (!server.isEmpty() && !known.contains(server, Qt::CaseInsensitive))
            known.append(server);
    }
    if (known != knownServers)
        ApplicData::SettingsStore().writeString(App, QStringLiteral("KnownDbServers"), known.join(u';'));
    if (!LoggedUser)
        storeAdminLogin(entry->DbAdminLoginId, entry->AdminPasWrd);
    // ServerNetName is kept only for a connection without DatabaseServer, so that the two do not
    // compete when the next address is composed.
    if (!ConfigRec.App.DatabaseServer.isEmpty())
        ConfigRec.App.ServerNetName.clear();
    WriteSetting(App, QStringLiteral("ServerNetName"), ConfigRec.App.ServerNetName);
    return true;
}

void TdmMis::SetRegistryDataToWorkingData()
{
    // The copy runs from ConfigRec to the settings, not the other way. The administrator login is
    // left out; storeAdminLogin writes that.
    const QString company = QStringLiteral("COMPANY");
    WriteSetting(company, QStringLiteral("CompBookLocation"), ConfigRec.Comp.CompBookLocation);
    WriteSetting(company, QStringLiteral("CompanyName"), ConfigRec.Comp.CompanyName);
    WriteSetting(company, QStringLiteral("BRANCH_ID"), QString::number(ConfigRec.Comp.BRANCH_ID));
    WriteSetting(App, QStringLiteral("DatabaseServer"), ConfigRec.App.DatabaseServer);
    WriteSetting(App, QStringLiteral("DatabaseName"), ConfigRec.App.DatabaseName);
    WriteSetting(App, QStringLiteral("ServerNetName"), ConfigRec.App.ServerNetName);
}

// ---- Datasets ----

void TdmMis::SetUpStartupHolders()
{
    const struct {
        ClientDataSet** holder;
        const char* name;
        FieldType type;
    } holders[] = {
        {&cdsDbLu16, "cdsDbLu16", FieldType::SmallInt},
        {&cdsDbLu32, "cdsDbLu32", FieldType::Integer},
        {&cdsDbLu64, "cdsDbLu64", FieldType::LargeInt},
        {&cdsDbLuDt, "cdsDbLuDt", FieldType::DateTime},
    };
    // The four holders differ only in the type of their fields Key1 to Key9. Only definitions are
    // added here; the datasets can be used after OpenParameterHolders has created them.
    for (const auto& [holder, name, type] : holders) {
        *holder = NewMemoryDataSet(*this, QString::fromLatin1(name));
        for (int key = 1; key <= 9; ++key)
            (*holder)->fieldDefs().add(QStringLiteral("Key%1").arg(key), type);
    }
    cdsAccountingDep = NewMemoryDataSet(*this, QStringLiteral("cdsAccountingDep"));
    cdsAccountingDiv = NewMemoryDataSet(*this, QStringLiteral("cdsAccountingDiv"));
    cdsGenAmountItems = NewMemoryDataSet(*this, QStringLiteral("cdsGenAmountItems"));
    cdsGenAmountItems->fieldDefs().add(QStringLiteral("Master"), FieldType::LargeInt);
    cdsGenAmountItems->fieldDefs().add(QStringLiteral("ItemId"), FieldType::Integer);
    cdsGenAmountItems->fieldDefs().add(QStringLiteral("Description"), FieldType::String, 200);
    cdsGenAmountItems->fieldDefs().add(QStringLiteral("Amount"), FieldType::Money);
}

void TdmMis::OpenParameterHolders()
{
    for (ClientDataSet* holder : {cdsDbLu16, cdsDbLu32, cdsDbLu64, cdsDbLuDt}) {
        holder->createDataSet();
        holder->setLogChanges(false);
        // Leaves each holder with one row in edit state, so its fields can be assigned at once.
        // Without the change log, repeated assignments do not pile up as changes.
        holder->append();
        holder->post();
        holder->edit();
    }
    cdsGenAmountItems->createDataSet();
    cdsGenAmountItems->setLogChanges(false);
}

void TdmMis::OpenAdminTbls()
{
    reopen(cdsPrimKeys);
    reopen(cdsCompany);
    // While a company is still being set up its table may be empty, so the search for the company
    // row and the question about a new company are skipped.
    if (!CompanySetupPending) {
        cdsCompany->first();
        const QString location = cdsCompany->isEmpty() ? QString()
                                                       : cdsCompany->fieldByName(QStringLiteral("BOOK_LOCATION")).asString();
        // A BOOK_LOCATION ending in '2' in the first row moves on to the next row, which then
        // stays current for readers such as CompanyInteger.
        if (location.endsWith(u'2'))
            cdsCompany->next();
        if (location.isEmpty() && cdsCompany->isEmpty()) {
            showMessage(translated("It seems that this is a new company. The application will terminate. Rerun and you will be able to create a new company"));
            if (dialogs().askYesNoCancel({}, translated("Do you want to create new company")) == DialogAnswer::Yes) {
                // DataModuleCreate reads this at the next start and runs the first-run set-up.
                // With any answer other than Yes, opening goes on with an empty company table.
                WriteSetting(Initialize, QStringLiteral("ForceFirstTimeToRun"), QStringLiteral("1"));
                WriteSetting(Initialize, QStringLiteral("ApplicIniLevel"), QStringLiteral("0"));
                StopStartup();
                return;
            }
        }
    }
    // The order matters: cdsBranches is the master of the two branch datasets opened below, and
    // cdsEmployees must be open before OpenEmpAccess reads its current row and defineCurEmp copies
    // its fields.
    for (ClientDataSet* dataSet : {cdsBranches, cdsErrorLog, cdsEmployees, cdsApplicTbls, cdsApplicStProc})
        reopen(dataSet);
    OpenEmpAccess();
    for (ClientDataSet* dataSet : {cdsDepartments, cdsBrDepartments, cdsDivisions, cdsBrDivisions})
        reopen(dataSet);
    defineCurEmp();
}

void TdmMis::OpenBasicTbls()
{
    reopen(cdsGlobalConfigData);
    reopen(cdsGlobalConfigDetails);
}

void TdmMis::OpenEmpAccess()
{
    cdsEmpAccess->close();
    // The rights are those of the employee current at this call. With no employees the id -1 is
    // used, so the dataset still opens with a value for its parameter.
    cdsEmpAccess->setParam(QStringLiteral("EMPLOYEE_ID"),
                           cdsEmployees->isEmpty() ? QVariant(-1)
                                                   : cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
    cdsEmpAccess->open();
}

void TdmMis::LocateCurUserBranch()
{
    // Before the login cdsCurEmp has no row, and the branch cursor then stays where it is.
    if (cdsCurEmp->active() && !cdsCurEmp->isEmpty())
        cdsBranches->locate(QStringLiteral("BRANCH_ID"), cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).value());
}

void TdmMis::defineCurEmp()
{
    // Defined once only: a later OpenAdminTbls must not wipe the row of the employee who is logged
    // in.
    if (cdsCurEmp->active())
        return;
    cdsCurEmp->fieldDefs().clear();
    for (const FieldDef& def : cdsEmployees->fieldDefs()) {
        // cdsCurEmp therefore lacks these two fields, and code that copies an employee field by
        // field must allow for that.
        if (def.name != QLatin1String("ADDRESS1") && def.name != QLatin1String("ADDRESS2"))
            cdsCurEmp->fieldDefs().append(def);
    }
    // The extra fields of cdsEmployees, copied at the login.
    for (int i = 0; i < cdsEmployees->fieldCount(); ++i) {
        const Field& extra = cdsEmployees->field(i);
        if (extra.fieldKind() == FieldKind::InternalCalc)
            cdsCurEmp->fieldDefs().add(extra.fieldName(), extra.dataType(), extra.size());
    }
    cdsCurEmp->createDataSet();
    cdsCurEmp->setLogChanges(false);
}

int TdmMis::SelectEmployee()
{
    // The list opens on its first employee, wherever the rights given to
    // the sample employees left the cursor.
    cdsEmployees->first();
    return StartupScreens::instance().selectEmployee(*cdsEmployees);
}

// ---- Idle synchronisation ----

bool TdmMis::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        ApplicationUserInput();
        break;
    default:
        break;
    }
    // The base filter returns false, so the event goes on to its receiver. Returning true would
    // swallow keys and clicks in the whole program.
    return QObject::eventFilter(watched, event);
}

void TdmMis::ApplicationIdle()
{
    // Only the first call of an idle period notes the time. The event loop also waits again after
    // each timer tick, and moving FStartIdle then would keep the idle time from ever growing.
    if (!Timer1->isActive()) {
        FStartIdle = tickCount();
        Timer1->start();
    }
}

void TdmMis::ApplicationUserInput()
{
    // Stopping the timer ends the idle period; the next ApplicationIdle starts a new one from
    // zero.
    Timer1->stop();
}

void TdmMis::Timer1Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!IdleSyncDue(tickCount() - FStartIdle, lastRegistryUpdate, now))
        return;
    // Noted before the connection test and the synchronisation, so a closed or failing connection
    // also waits until the next due time instead of being tried at each tick of the timer.
    lastRegistryUpdate = now;
    if (!sqlConn.isConnected())
        return;
    // A book that cannot be reached now is tried again at the next idle
    // period; the user working is not interrupted for it.
    try {
        SyncConfiguration();
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("The shared options could not be synchronised: ") + error.message());
    }
}

quint32 TdmMis::TickCount()
{
    // The same clock that sets FStartIdle, so the two values can be compared.
    return tickCount();
}
