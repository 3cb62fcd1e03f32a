#pragma once

#include "platform/dataset/DataModule.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class AppError;
class ClientDataSet;
class DataSetProvider;
class NextKeyStatements;
struct ReconcileError;
struct UpdateResult;
enum class ReconcileAction;
enum class UpdateKind;
class QTimer;

// The first data module: the connection sqlConn to the current company
// book, the company-wide datasets opened with the administrator's login,
// and the start-up of the program up to the administrator connection
// (DataModuleCreate). One instance, dmMis, created first and freed last
// (app/DataModules.h).
class TdmMis : public DataModule {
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
    void DataModuleCreate() override;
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

    // ---- Next keys and SQL text helpers ----

    // The next-key service of GenDBUtil.h on sqlConn, numbered from
    // LastTrans: the key of a new row of TableName (a new-record handler
    // calls it with the start value 1), and the key it would hand out now.
    qint64 GetNextTableKey(const QString& TableName, qint64 StartValue = 1);
    qint64 PeekNextTableKey(const QString& TableName);
    QString GetTableKeyColumn(const QString& TableName);

private:
    // sqlConn's prepared statements of the service, made on first use.
    std::shared_ptr<NextKeyStatements> m_keyStatements;

public:

    // ---- Multi-dataset apply and master/detail save ----

    // What became of a multi-dataset apply.
    enum class ApplyOutcome {
        Applied,         // every change log reached the database (with TransWasStarted, the
                         // caller's transaction), or there was none
        FailedKept,      // it failed; the change logs stay for another attempt
        FailedDiscarded, // it failed and the user chose to cancel the modifications
    };
    // One entry per dataset, in the order given. A change log: the
    // dataset's (delta, change count) while it has changes, else null;
    // after the apply, null when the provider refused nothing, else what
    // it returned (the refused rows).
    using DataSetList = QList<ClientDataSet*>;
    using DeltaList = QList<std::optional<UpdateResult>>;
    using ProviderList = QList<DataSetProvider*>;

    // The transaction number of ApplyDeltasInTransaction.
    static constexpr int MultiDataSetTransId = 111;

    // Edit-state flags, all false at start; the screens set and clear them.
    // Deleting: a deletion is being applied (the screens' data-change and
    // scroll handlers skip their work); Inserting: a new record is being
    // applied; editing: a record is being edited; updating: a changed
    // record is being applied; PrevRecordHasBeenDeleted: a scroll handler
    // skipped its work because Deleting was set; ReAppliedUpdates: a second
    // apply of the same change log, the collecting handlers stay silent.
    bool Deleting = false;
    bool Inserting = false;
    bool editing = false;
    bool updating = false;
    bool PrevRecordHasBeenDeleted = false;
    bool ReAppliedUpdates = false;
    // The rows the user merged or corrected in OneKeyReconcileError (the
    // text of the row's first field) and TwoKeysReconcileError (its first
    // two); emptied by the code that starts a collecting apply.
    QStringList arOneKeyReconcilCorrectedErrors;
    QList<std::pair<QString, QString>> arTwoKeysReconcilCorrectedErrors;
    // The transaction counter of the shared services: incremented before a
    // transaction takes its number. A caller's transaction started for
    // UpdateMasterDetail (TransWasStarted) is the one numbered LastTrans.
    int LastTrans = 0;
    // Change-log holders of the master/detail save (no provider).
    ClientDataSet* cdsParentDelta = nullptr;
    ClientDataSet* cdsChildDelta = nullptr;

    // Applies the change logs of CDS1 and then CDS2 (may be null) in one
    // transaction: number 111 of its own, or, with TransWasStarted, the
    // caller's transaction LastTrans, which the caller commits or rolls back
    // (also after a failure). On success both datasets are merged and
    // refreshed (CDS2 first). A failure shows its message ("Operation
    // aborted" for a refused row) and asks "Do you want to cancel
    // modifications?": Yes discards both change logs. An error before the
    // apply (a field's validation) is shown and leaves the logs.
    ApplyOutcome UpdateMasterDetail(ClientDataSet* CDS1, ClientDataSet* CDS2, bool TransWasStarted);
    // Posts a pending edit of each dataset, then takes its change log.
    DeltaList CollectDeltas(const DataSetList& DataSets);
    // Each dataset's provider (AppError "Missing data provider" without one).
    ProviderList CollectProviders(const DataSetList& DataSets);
    // Applies one change log (none: nothing) in transaction TransId with no
    // refused row tolerated: a refused row leaves the refused rows in Delta
    // and raises AbortError.
    void ApplyDeltaToProvider(ClientDataSet& DataSet, DataSetProvider& Provider, std::optional<UpdateResult>& Delta,
                              int TransId);
    // Applies every change log in list order in transaction TransId and
    // stops at the first failure; ErrorText: empty on success, else the
    // failure's message. Starts, commits and rolls back nothing.
    void ApplyDeltas(const DataSetList& DataSets, DeltaList& Deltas, const ProviderList& Providers,
                     QString& ErrorText, int TransId);
    // The same in transaction 111, committed on success and rolled back on
    // a failure (a failing commit included); 111 is never left open. A
    // failure to start it reaches the caller.
    void ApplyDeltasInTransaction(const DataSetList& DataSets, DeltaList& Deltas, const ProviderList& Providers,
                                  QString& ErrorText);
    // After an apply: the first dataset whose entry is not null is
    // reconciled with it (its reconcile-error handler sees the refused
    // rows), nothing else. With every entry null, from the last dataset to
    // the first: its change log is merged and it is refreshed.
    void ReconcileDeltas(const DataSetList& DataSets, const DeltaList& Deltas, const ProviderList& Providers);

    // Reconcile-error handlers (ClientDataSet::onReconcileError). General:
    // the "Update Error" dialog decides. OneKey and TwoKeys (for the data
    // import): silent while ReAppliedUpdates is set; else the dialog
    // decides, and a row merged or corrected is recorded in
    // arOneKeyReconcilCorrectedErrors / arTwoKeysReconcilCorrectedErrors.
    void GeneralReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                               ReconcileAction& Action);
    void OneKeyReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                              ReconcileAction& Action);
    void TwoKeysReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                               ReconcileAction& Action);
    // Sets the flag of the update kind (updating, Inserting, Deleting);
    // never clears one.
    void SetDbUpdateAction(UpdateKind UpdateKind);
    // After-post and after-delete handler of list datasets: applies the
    // change log with no refused row tolerated; a failure is shown.
    void UpdateServer(ClientDataSet& DataSet);

private:
    // The constructor's part: the holders and the general handler of the
    // company-wide datasets.
    void SetUpMultiDataSetApply();

public:

    // ---- Error log, database error texts, administrator connection ----
    // (LastErrorText, the text of the last error caught, is in GenDBUtil.h.)

    // The error-code tables, read from the Bin folder by LoadErrorCodeTables
    // (a missing file leaves its dataset empty): ErrorNo/Error patterns of
    // database messages in English and Arabic, ErrID/Error of engine codes.
    ClientDataSet* cdsSqlErrorCodes = nullptr;
    ClientDataSet* cdsArabicSqlErrorCodes = nullptr;
    ClientDataSet* cdsIBErrorCodes = nullptr;
    ClientDataSet* cdsArabicIBErrorCodes = nullptr;
    void LoadErrorCodeTables();

    // Writes one ERROR_LOG row (key from KEYS, now, the logged employee,
    // "TABLE: " + TblName + "; " + RecordKey, Sql, Err; texts cut to their
    // columns) and applies it at once; LastErrorText becomes Err. When the
    // row cannot be written, the entry goes to the client error log with the
    // reason, and AppError "The error could not be written to the error log: "
    // + reason is raised: a lost log entry is never silent.
    void LogErrorToDb(const QString& TblName, const QString& RecordKey, const QString& Err, const QString& Sql);
    // A reconcile-error handler that logs the refused row (its first field's
    // text as key, the dataset's name and the kind of change as place) and
    // leaves it in the change log (Skip).
    void LogReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind UpdateKind,
                           ReconcileAction& Action);
    // The Arabic form of a database message through the error-code tables
    // (placeholders filled with the message's values), or an empty text
    // when no pattern fits. Never raises for an unknown message.
    QString LocalizeDBError(const QString& Error) const;

    // Sets Connection up to log in as the database administrator
    // (DbAdminLoginId, DbAdminPasWrd) to the database sqlConn works on, and
    // connects it; a failure raises the database's error.
    void ConnectAsAdminToSecondConnection(DbConnection& Connection);
    // Runs Sql on a connection of its own, logged in as the database
    // administrator, executing it again while it changes no row, three
    // executions at most; the third one that changes nothing raises "Tried 3
    // times to apply this SQL Statement with no success, (" + Sql + ")".
    // Contract: each execution commits on that connection at once, and
    // nothing the caller later rolls back on sqlConn undoes it. Call it only
    // after the caller's own transaction has been committed, never from
    // inside one (the caller may also hold the very row it updates: the
    // statement would then wait for the caller).
    void UpdateDbUsingAdminDbConnectin(const QString& Sql);

private:
    // The constructor's part: the error-code datasets and the key of a new
    // ERROR_LOG row.
    void SetUpErrorLog();

public:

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
