#pragma once

#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class AppError;
class ClientDataSet;
class DataSetProvider;
class QTimer;

// The first data module: the connection sqlConn to the current company
// book, the company-wide datasets opened with the administrator's login,
// and the start-up of the program up to the administrator connection
// (DataModuleCreate). One instance, dmMis, created first and freed last
// (app/DataModules.h).
class TdmMis : public QObject {
    Q_OBJECT
public:
    explicit TdmMis(QObject* parent = nullptr);
    ~TdmMis() override;

    // The one connection of the program. Every connect goes through
    // ReconnectDb, which runs the login handler and sqlConnAfterConnect.
    DbConnection sqlConn;

    // Company-wide datasets (opened by OpenAdminTbls and OpenBasicTbls).
    ClientDataSet* cdsPrimKeys;
    ClientDataSet* cdsCompany;
    ClientDataSet* cdsBranches;
    ClientDataSet* cdsErrorLog;
    ClientDataSet* cdsEmployees;
    ClientDataSet* cdsApplicTbls;
    ClientDataSet* cdsApplicStProc;
    ClientDataSet* cdsEmpAccess;
    ClientDataSet* cdsDepartments;
    ClientDataSet* cdsBrDepartments;
    ClientDataSet* cdsDivisions;
    ClientDataSet* cdsBrDivisions;
    ClientDataSet* cdsGlobalConfigData;
    ClientDataSet* cdsGlobalConfigDetails;
    // The logged-in employee: one row with the columns of cdsEmployees.
    ClientDataSet* cdsCurEmp;

    QTimer* Timer1;

    bool terminating = false;
    bool ApplicationInitialSetup = false;
    bool UpdateSelectedDatabaseServer = false;
    bool StopGlobalChecBoxEvent = false;
    bool MoreThanOneBranch = false;
    bool DontChangeUserBranch = false;
    quint32 FStartIdle = 0;
    QDateTime lastRegistryUpdate;
    QStringList TblNameList;
    QStringList ProcNameList;
    // Connection data: the administrator's for the run, and the login of
    // the next connect. Passwords live here only, never stored in clear.
    QString DbAdminPasWrd;
    QString DbAdminLoginId;
    QString CurUserDbUserId;
    QString CurUserDbPasWrd;
    QString DbServerVersion;
    QString SetupFilesPath;
    // The command-line arguments after the program's path.
    QStringList Arguments;
    QString DepDivOrgChart;

    // Start-up; each step runs only while terminating is false.
    void DataModuleCreate();
    // A status text for the splash window's status bar (section 1 or 2) or
    // its lines; lets the event loop run once.
    void ShowStartupDetailStatus(const QString& aMesg, int Section);

    // Disconnects and connects sqlConn with the current login (raises
    // DbError when the connect fails).
    void ReconnectDb();
    // True when the book is reached through a database server (so the
    // server checks every password); false for a local, embedded database.
    bool ConnectsThroughServer() const;

    bool ConnectAsAdmin();
    bool ProvideAdminPasWrdAndLogIn();
    bool SelectCompanyDatabase();
    bool GetAndSaveConnectionData(bool LoggedUser);
    void SetRegistryDataToWorkingData();
    void OpenAdminTbls();
    void OpenBasicTbls();
    int SelectEmployee();
    // Puts cdsBranches on the logged-in employee's branch (cdsCurEmp).
    void LocateCurUserBranch();
    // Reopens cdsEmpAccess for the current row of cdsEmployees.
    void OpenEmpAccess();

    // The idle synchronisation: runs every minute while the program is idle.
    void Timer1Timer();
    // Marks the start of an idle period (the event loop is about to wait).
    void ApplicationIdle();
    // Ends the idle period (user input).
    void ApplicationUserInput();
    // The tick count (milliseconds, wrapping) that FStartIdle is taken from.
    static quint32 TickCount();

    // An ERROR_LOG row; see the .cpp for what it does until the error log
    // service exists.
    void LogErrorToDb(const QString& Tables, const QString& RecordKey, const QString& Error, const QString& Sql);

    // ---- Next keys and SQL text helpers ----

    // ---- Multi-dataset apply and master/detail save ----

    // ---- Error log, database error texts, administrator connection ----

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sqlConnLogin(DbLogin& login);
    void sqlConnAfterConnect();
    void decipherAdminPasWrd();
    void storeAdminLogin(const QString& loginId, const QString& password);
    void handleCommandLine();
    void askBranchNumber();
    void connectAtStartup();
    void reopen(ClientDataSet* dataSet);
    ClientDataSet* makeTable(const QString& name, const QString& sql);
    void defineCurEmp();
};

extern TdmMis* dmMis;

// A new program version runs for the first time (set by DataModuleCreate).
extern bool NewProgramVersion;
// The folder of an update to install, from the online update check; the
// main window hands it to the external updater when not empty.
extern QString PendingUpdateFolder;
// Set by the main window while it switches company books; read by the login.
extern bool ChangingCompanyBook;
// Set by the main window while a new company's set-up is pending.
extern bool CompanySetupPending;

// The application is to end as soon as its message loop starts: the
// program body does not enter the loop once this was asked.
void TerminateApplication();
bool ApplicationTerminateRequested();
// Forgets a request (a new start in the same process: tests).
void ResetApplicationTerminate();

// The application's error display: the error's text, translated, in an
// error box.
void ShowApplicationError(const AppError& error);
// Writes one value to the settings store and to the ini mirror.
void WriteSetting(const QString& section, const QString& key, const QString& value);
