#pragma once

#include "platform/dataset/DataModule.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class AppError;
class Money;
class ClientDataSet;
class DataSetProvider;
class NextKeyStatements;
class SqlDataSet;
struct BilingualRow;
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
    // The company books this workstation knows (CompanyBooks.h).
    ClientDataSet* cdsCompList;

    QTimer* Timer1;

    bool terminating = false;
    bool ApplicationInitialSetup = false;
    bool UpdateSelectedDatabaseServer = false;
    bool StopGlobalChecBoxEvent = false;
    bool MoreThanOneBranch = false;
    bool DontChangeUserBranch = false;
    quint32 FStartIdle = 0;
    QDateTime lastRegistryUpdate;
    // The book's tables and views, and its procedures but the private ones.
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
    // TblNameList and ProcNameList from the book (at each connect, and after
    // the update script made new ones).
    void LoadDbObjectNames();
    // Where this login reads the employees from: EMPLOYEES when the book
    // lets it read pay, else EMPLOYEES_SEEN, every column of theirs with pay
    // and bank accounts empty. Chosen at each connect; cdsEmployees and
    // cdsEmpLu read from it (cdsEmployees still writes EMPLOYEES), and so
    // does every read of employees on the roads of a user who may not read
    // pay.
    const QString& EmployeesSource() const { return m_employeesSource; }
    // Whether this login reads pay (the tables of pay, below): the program
    // opens and follows them only then.
    bool ReadsPay() const { return m_employeesSource == QLatin1String("EMPLOYEES"); }
    // True when the book is reached through a database server (so the
    // server checks every password); false for a local, embedded database.
    bool ConnectsThroughServer() const;
    // Whether password is the administrator's. Through a server: true (the
    // server checks it at the connect). On a local, embedded database, which
    // checks no password, the program does: it must be the stored one
    // (compared in constant time); with none stored, or one that cannot be
    // deciphered, no password is.
    bool AdminPasWrdAccepted(const QString& password) const;

    // Ends start-up: sets terminating and asks the application to terminate.
    void StopStartup();
    // Why a connect failed, as the user reads it: "Could not open the
    // database" with the database and the engine's own message (in Arabic
    // through the error-code tables where they have it). Also writes the
    // engine's message to the client error log.
    QString ConnectFailureReason(const AppError& error) const;

    // Connects as the administrator; on a failure the engine's reason is
    // shown with the way out (new connection data, a new administrator
    // password). Cancel gives up, as No does.
    bool ConnectAsAdmin();
    bool ProvideAdminPasWrdAndLogIn();
    // Connects sqlConn with an administrator login typed anew: on a local
    // book a password other than the stored one is refused (outside the
    // first-run set-up); once connected the login is stored. Raises the
    // refusal or the engine's error.
    void ConnectWithNewAdminLogin(const QString& loginId, const QString& password);
    bool SelectCompanyDatabase();
    bool GetAndSaveConnectionData(bool LoggedUser);
    void SetRegistryDataToWorkingData();
    void OpenAdminTbls();
    void OpenBasicTbls();
    int SelectEmployee();
    // Whether the book has the branch (cdsBranches is left on it); a book
    // without any branch yet has every one.
    bool BranchExists(int branch) const;
    // Puts cdsBranches on the logged-in employee's branch (cdsCurEmp).
    void LocateCurUserBranch();
    // Reopens cdsEmpAccess for the current row of cdsEmployees.
    void OpenEmpAccess();

    // ---- Options shared by the workstations of a book ----
    //
    // GLOBAL_CONFIG_DATA holds one option a row (DESCRIPTION its name,
    // STATUS its value, ST_GROUP: 0 personal, 1 set-up state, 5 operating,
    // 72 exchange-rate date); GLOBAL_CONFIG_STRINGS the texts options refer
    // to ("DateDispFormat" holds the CODE of its pattern).

    // At start-up and after idle periods: a workstation reaching its book
    // through a server reads the options from it, one on a local book
    // writes its own into it.
    void SyncConfiguration();
    // Reads the options into ConfigRec (a missing row leaves its field as
    // it is); the date pattern becomes the date display unless the original
    // date format is kept.
    void MoveConfigStringToRegistry();
    // Writes the operating options of ConfigRec, and the date pattern as a
    // text of its own.
    void SetGlobalOperatingConfig();
    // SetGlobalOperatingConfig, the set-up state, and the personal and
    // exchange-rate options when the book has none yet.
    void AddDbServerConfigString();
    // The text numbered aNum; empty when there is none.
    QString GetGlobalStrConfig(int aNum);
    // Replaces the text numbered aNum and saves it; false when there is none.
    bool ModifyGlobalStrConfig(int aNum, const QString& aStr);
    // Adds a text under a new number below every number in use (-2 for the
    // first), saves it and returns the number.
    int AddDetailConfigString(const QString& aStr);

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
    // The key taken in sqlConn's open transaction Transaction
    // (GetNextTableKeyIn): for a short transaction that writes its record
    // and ends.
    qint64 GetNextTableKeyIn(const QString& TableName, int Transaction);
    // The keys of several tables (name and start value) in one request,
    // one transaction of its own (GetNextTableKeys).
    std::vector<qint64> GetNextTableKeys(const std::vector<std::pair<QString, qint64>>& Tables);
    // A block of Count keys (KeyBlocks.h), in a transaction of its own or
    // in the open transaction Transaction; the first key is returned.
    qint64 GetNextTableKeyBlock(const QString& TableName, qint64 Count);
    qint64 GetNextTableKeyBlockIn(const QString& TableName, int Transaction, qint64 Count);
    qint64 PeekNextTableKey(const QString& TableName);
    QString GetTableKeyColumn(const QString& TableName);

private:
    // DbAdminPasWrd holds the stored administrator password.
    bool m_adminPasWrdStored = false;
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
    // dataset's delta while it has changes, else null; after the apply,
    // null when the provider refused nothing, else what it returned (the
    // refused rows).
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
    // refreshed (CDS2 first); with TransWasStarted their change logs are
    // merged (with the values the database set) when the caller commits,
    // and stay as they were when it rolls back. A failure shows its message ("Operation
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
    // and raises AbortError, with nothing of the log left written. The
    // applied log leaves the dataset when TransId commits.
    void ApplyDeltaToProvider(ClientDataSet& DataSet, DataSetProvider& Provider, std::optional<UpdateResult>& Delta,
                              int TransId);
    // Applies every change log in list order in transaction TransId and
    // stops at the first failure; ErrorText: empty on success, else the
    // failure's message. Starts, commits and rolls back nothing.
    void ApplyDeltas(const DataSetList& DataSets, DeltaList& Deltas, const ProviderList& Providers,
                     QString& ErrorText, int TransId);
    // The same in transaction 111 (a DbTransactionScope), committed on
    // success and rolled back on a failure (a failing commit included); 111
    // is never left open. A failure to start it reaches the caller.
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

    // ---- Organisation: company, branches, departments and divisions ----
    //
    // cdsCompany: at most two rows ("Only 2 company data records can be
    // added"); a new second row is the second-language row "NOT APPLICABLE";
    // never deleted. Calculated ComplexAccountStructure: COMPONENT_LOCATION
    // other than "00000". After it opens and before it is applied, its
    // header and footer images are written to the reports folder as
    // "HeaderLogo" / "FooterLogo" + their file extension.
    // cdsBranches: a new branch takes its key from KEYS and its accounts,
    // currency, pictures and working-time defaults from the company; branch
    // 0 is never deleted; DailyWorkHourCount (internally calculated) is the
    // length of its working day; ordered by NAME.
    // cdsDepartments / cdsDivisions (the kinds): keys from KEYS; after a
    // post or a delete "Changes were made. Update database server?" (Yes
    // applies, otherwise the change log is discarded); a kind the database
    // took gets a department (division) of that kind in the logged-in
    // employee's branch. cdsBrDepartments / cdsBrDivisions: keys from KEYS,
    // in the logged-in employee's branch. The company (after it opens and
    // after it is applied), the logged-in employee's branch and the employee
    // himself (after they are applied) choose the mail sender CurMailServer.

    // Mail passwords live in the table MAIL_PASSWORDS, which no user may
    // read: OwnerKind 'C' the company (OwnerId 0), 'B' a branch, 'E' an
    // employee. Read through the database's procedure, which gives the
    // connected user only his own, his branch's, and the company's while
    // his branch has none (the database administrator: any); empty when
    // there is none or he may not read it.
    QString MailSenderPasWrd(QChar OwnerKind, qint64 OwnerId);
    // Sets one (an empty password removes it): the employee his own, a user
    // of security level 2 or more and the administrator any. Raises the
    // database's refusal.
    void SetMailSenderPasWrd(QChar OwnerKind, qint64 OwnerId, const QString& PasWrd);
    // The BRANCH_ID of the logged-in employee (cdsCurEmp), 0 without one.
    int LoggedEmployeeBranch() const;

private:
    // The constructor's part: fields and handlers of the organisation datasets.
    void SetUpOrganisation();
    void cdsCompanyAfterOpen();
    void cdsCompanyAfterApplyUpdates();
    void cdsBranchesNewRecord();
    void cdsBranchesAfterApplyUpdates();
    void AskToUpdateKinds(ClientDataSet& Kinds);
    void AddBranchUnitOfNewKind(ClientDataSet& BranchUnits, const QString& KindKey, ClientDataSet& Delta);
    void WriteReportImages();

public:

    // ---- Employees and their database server users ----
    //
    // cdsEmployees holds the employees not terminated (all of them while its
    // parameter WITH_TERMINATED is 1), by LAST_NAME; its
    // internally calculated fields: FullName, LeaveAllocatedHours,
    // SalaryAmount (SALARY of salaried and management employees, else the
    // monthly pay from HOURLY_RATE), the social-insurance shares EmpGosi,
    // CompGosi, EmpUnImp, CompUnImp, IncedentContrib, and FixedSalary,
    // FixedHousingAllowance (filled by the payroll screens). A new employee
    // takes his key from KEYS, USER_ID the text of that key (no login yet),
    // STATUS 1 and the other defaults of a new hire.
    //
    // Applying cdsEmployees (applyUpdates) keeps the database server's users
    // in step with every changed row: an active employee with a login and
    // some application (SECURITY_PROFILE) has an active server user; one who
    // leaves that state, or is terminated, has his user deactivated (ALTER
    // USER ... INACTIVE, never a shared password); a deleted employee's user
    // is dropped; a login given up for another name is dropped once the
    // new one is made, and when the new one cannot be made the row takes
    // back its former login, which still works. Nobody but the database
    // administrator changes the rights columns of his own row ("You can not
    // change your own security level or rights"). A terminated employee is saved with STATUS 0. A user made
    // or reactivated takes a password typed for him (SetEmployeePasWrd, or
    // asked twice through the dialog seam before anything is applied), never
    // one kept for him: PASWRD takes the hash of a typed one, which the
    // database keeps apart (EMPLOYEE_PASSWORDS, read by the administrator
    // alone) and answers with '*'. The rows are applied first; the server
    // users change only for rows the database took, and every failure is
    // shown, written to the client error log and kept in
    // LastServerUserErrors. A book opened without a server (the embedded
    // engine, which checks no password) has no server users: the login
    // checks the hash (EmployeePasWrdHash).
    ClientDataSet* cdsEmpLu = nullptr;
    // Reloads cdsEmpLu: every employee, terminated ones included.
    void UpdateEmployeeLookUp();
    // A filter for cdsEmployees (onFilterRecord): TERMINATED is not 1.
    bool cdsEmpNoTerminatedRecord(ClientDataSet& DataSet) const;
    // Sets a new password for the current employee of cdsEmployees: PASWRD
    // takes its hash (the row is edited) and his server user takes the
    // password at the next apply. Raises when the two texts differ or are
    // empty.
    void SetEmployeePasWrd(const QString& PasWrd, const QString& Confirmation);
    // The hash of the employee's password (empty when none is kept), read
    // as the database administrator: on sqlConn while it is connected as
    // his, else on a second connection of his
    // (ConnectAsAdminToSecondConnection).
    QString EmployeePasWrdHash(qint64 EmployeeId);
    // The failures of the last apply's server-user changes.
    QStringList LastServerUserErrors;
    // The logged-in employee (the current row of cdsEmployees, his row)
    // whose password is a temporary one (PASWRD_CHANGE_DUE) is asked twice
    // for a new one, which must differ from temporary; his server user
    // takes it first, then his row its hash, which clears the flag. False,
    // with nothing changed, when he gave none.
    bool ReplaceTemporaryPasWrd(const QString& temporary);

    // The server's users themselves, through a connection of the database
    // administrator to the current book. Names are sent with their ASCII
    // letters upper-cased. Each shows its failure and returns false; a user
    // that exists already counts as added, one that does not as deleted. On
    // a book without a server they do nothing and return true.
    bool AddDbUserToDatabase(const QString& user, const QString& PasWrd, const QString& AnAdmin);
    bool ModifyDatabaseUser(const QString& user, const QString& PasWrd);
    bool DeleteDbUserFromDatabase(const QString& user, const QString& PasWrd);

private:
    // The constructor's part: fields and handlers of the employee datasets.
    void SetUpEmployees();
    void cdsEmployeesNewRecord(ClientDataSet& DataSet);
    void cdsEmployeesCalcFields(ClientDataSet& DataSet);
    void cdsEmployeesBeforeApplyUpdates(ClientDataSet& DataSet);
    void cdsEmployeesAfterApplyUpdates(ClientDataSet& DataSet);
    void SetEmployeeMailSender();
    struct ServerUserWork;
    std::shared_ptr<ServerUserWork> m_serverUsers;

public:

    // ---- Table and procedure rights ----
    //
    // Rights statements run on sqlConn, one by one, outside any transaction;
    // tables and procedures come from TblNameList / ProcNameList (never a
    // name with "$"), the grantee is the employee's USER_ID with its ASCII
    // letters upper-cased; all names are delimited identifiers. The table
    // MAIL_PASSWORDS is never granted. Per employee: EmpId 0 is the current
    // row of cdsEmployees, another number is located there first ("Employee
    // was not found": nothing runs). Each returns the messages of the
    // statements that failed, one a line, and writes each to the client
    // error log; the statements still due for that object are skipped.

    // The tables no rights service grants: users reach them through
    // procedures of their own.
    static bool IsPrivateTable(const QString& table);
    // The procedures no rights service grants, left out of ProcNameList:
    // only the database's own triggers run them.
    static bool IsPrivateProcedure(const QString& procedure);
    // The tables of pay: the employees with their salaries and bank
    // accounts, their pay heads, pay, loans, increases, checks and bank
    // wage lists, the beneficiaries. Only a user who reads pay (the book's
    // PAY_READER: no employee, or of level 2 and above, or holding the
    // payroll application) is given any right on them; the others read the
    // employees through EMPLOYEES_SEEN, without pay.
    // Grants the privileges (DbSecurity::TablePrivilege) on the table, less
    // what the database's own rules keep from users: of GL_ACC_BALANCES,
    // whose balances move only with the voucher items, a user updates only
    // the budget columns; of ERROR_LOG only a manager (level 4) changes or
    // deletes rows; of a table of pay a user who may not read pay gets
    // nothing. Every rights service grants tables through it, in the
    // transaction given (none: each statement commits at once).
    static void GrantTablePrivileges(DbConnection& connection, unsigned privileges, const QString& table, const QString& user,
                                     bool withGrantOption, bool manager, std::optional<int> transaction = std::nullopt);

    QString RevokeAccessOnTbls(int EmpId);
    QString RevokeAccessOnProc(int EmpId);
    // SELECT only: "View access internet users".
    QString GrantViewAccessOnTbls(int EmpId);
    // Every table privilege / EXECUTE, without the right to pass them on.
    QString GrantRegularAccessOnTbls(int EmpId);
    QString GrantRegularAccessOnProc(int EmpId);
    // The same with grant option: for the book's administrator only.
    QString GrantAdministratorAccessOnTbls(int EmpId);
    QString GrantAdministratorAccessOnProc(int EmpId);
    // The rights of a security level, as the employee edit window applies
    // them: 1 view (SELECT) and EXECUTE; 2 and 3 every table privilege and
    // EXECUTE, no grant option; 4, the only level that may change levels
    // and rights, the same with grant option; any other level revokes
    // everything. Levels
    // above 0 also get the all-applications authority, level 0 and below
    // lose it. Nothing for an employee without a login of his own; a null
    // level raises "You have to set the security level first". The failures
    // are shown and returned.
    QString ApplyEmpSecurityLevel(int EmpId);
    // For objects made after the employees have their rights (the update
    // script): the access of the user's security level (as
    // ApplyEmpSecurityLevel gives it) on table TblName
    // (every table when empty), nothing for a terminated employee or a
    // level of 0 or below, every table privilege for a user who is no
    // employee. With a name given, a failure is raised.
    QString GrantRegularAccessOnTblsToDbUser(const QString& UserId, const QString& TblName);
    QString GrantRegularAccessOnProcToDbUser(const QString& UserId, const QString& ProcName);
    // The tables of pay once the user's level or payroll application
    // changed: revoked from him, whoever granted them, then given again as
    // his level gives tables when he reads pay. The failures, one a line.
    QString ApplyPayReading(const QString& UserId);
    // Every privilege in every application (EMPLOYEE_AUTHORITY) given or
    // taken away; EmpId above 0 is located first (false when absent).
    bool GiveAnEmpAuthorityToUseAllApplications(int EmpId);
    bool RemoveAnEmpAuthorityToUseAllApplications(int EmpId);

private:
    void SetUpRights();
    bool SetEmpAuthorityForAllApplications(int EmpId, int Granted);
    // The codes of the applications list, in its order (loaded first when
    // it is not).
    QList<int> applicationCodes();

public:

    // ---- Bilingual lists ----
    //
    // Value lists in the language of the interface, each in a file of its
    // own (foundation/BilingualFiles.h: built from the program's rows when
    // the file is missing or unreadable): the supported languages (one file
    // for both, SetUpFolder + "SUPPORTED_LANGUAGES.XML": Code, Description),
    // the applications (CODE: the bit of APPLIC_ACCESS, DESCRIPTION; index
    // ndxId), the access levels (CODE, DESCRIPTION; index ndxId), the payroll
    // types and the kinds of family members (CODE, DESCRIPTION), each in the
    // data folder as "ENG_" / "ARB_" + its name; the country names (CONT_ID,
    // NAME: shipped with the program, never built) and the help index
    // (BinFolder + "HelpContext.xml": FILE_ID, FileName, IndexNo, FormName;
    // loaded only when it exists).
    ClientDataSet* cdsSupLanguages = nullptr;
    ClientDataSet* cdsApplic = nullptr;
    ClientDataSet* cdsAccessLevels = nullptr;
    ClientDataSet* cdsEmpPayrollTypes = nullptr;
    ClientDataSet* cdsFamilyMembers = nullptr;
    ClientDataSet* cdsCountryNames = nullptr;
    ClientDataSet* cdsHelpContext = nullptr;
    void LoadSupportedLanguages();
    // The folder name of a language code: 1 "ARABIC", 2 "ORDO", 3 "FARSI",
    // 4 "KURDI", 100 "ENGLISH"; other codes none.
    static QString GetLangFolder(int lang);
    // The applications and then the access levels, in English or in Arabic.
    void SetEnglishConfig();
    void SetArabicConfig();
    // cdsApplic and cdsAccessLevels in the interface language, loaded when
    // not open yet.
    void OpenApplicationLists();
    // The payroll types of the interface language (ArabicMode).
    void LoadPayrollTypes();
    // The country names and the family members of the language. The country
    // names come from the data folder's copy of the list when there is one,
    // else from the Bin folder's; a list that cannot be read raises.
    void SetCountryNames(bool Arabic);
    // Loads the help index when its file exists and gives the forms their
    // help context (FILE_ID by FormName, letter case ignored); a failure
    // shows "Help file index was not found" and goes no further.
    void LoadHelpContext(const QList<QObject*>& forms);
    void SetFormsHelpContext(const QList<QObject*>& forms);

    // ---- Organisation chart of the accounts ----
    //
    // Which organisation components the company's accounts carry, derived
    // from the signatures of its accounts: DepDivOrgChart "1" departments,
    // "12" departments then divisions, "2", "21", or empty for neither;
    // cdsAccountingDep / cdsAccountingDiv: cursors on the first and second
    // level's list (closed when there is none).
    QString CalculatedCompAccComponents;
    ClientDataSet* cdsAccountingDep = nullptr;
    ClientDataSet* cdsAccountingDiv = nullptr;
    void AdjustActualOrgStructureToDepDiv(bool NewComp);
    // The signature most of the first 50 accounts use ("00000" without
    // accounts); a company whose COMPONENT_LOCATION differs is told.
    QString CheckAccountStructure();
    // The unit that administers the branch (BranchId above 0 is located in
    // cdsBranches first): its ADMINISTERED_BY, negative for a division; 0
    // without an organisation chart.
    int GetBranchAdminOrgDep(int BranchId);

    // ---- Start-up's holders and lists ----
    //
    // One-row parameter holders of other screens, open and in edit state
    // after start-up: Key1 to Key9 of 16-bit, 32-bit and 64-bit integers and
    // of date-times.
    ClientDataSet* cdsDbLu16 = nullptr;
    ClientDataSet* cdsDbLu32 = nullptr;
    ClientDataSet* cdsDbLu64 = nullptr;
    ClientDataSet* cdsDbLuDt = nullptr;
    // In memory, open and empty after start-up: the item lines behind an
    // amount of the payroll (Master, ItemId, Description, Amount).
    ClientDataSet* cdsGenAmountItems = nullptr;
    QStringList CountNameCodeList;
    QStringList GridRowOnList;
    QStringList DbUsersList;

    // ---- Record and dataset utilities (startup/RecordUtils.h for the
    // plain routines) ----
    //
    // General working datasets on sqlConn: qGen/cdsGen and qTemp/cdsTemp
    // (an SQL dataset, its provider and client dataset each).
    SqlDataSet* qGen = nullptr;
    ClientDataSet* cdsGen = nullptr;
    SqlDataSet* qTemp = nullptr;
    ClientDataSet* cdsTemp = nullptr;
    // PRINT_FORMS (a new row takes FORM_ID from KEYS) and the second-language
    // texts SECOND_LANG_TBLS of one table (parameter TblName; a new row takes
    // TABLE_NAME from SecondLangTableName).
    ClientDataSet* cdsPrintForms = nullptr;
    ClientDataSet* cdsSecondLangTbl = nullptr;
    QString SecondLangTableName;
    // The main-language rows of one lookup table (its key as ID and its
    // name column), qMainLang's statement set per table.
    SqlDataSet* qMainLang = nullptr;
    ClientDataSet* cdsMainLang = nullptr;

    // Appends to Dist a row with each data field taken from Src's field of
    // the same name, and posts it.
    void AddRecordtoLookUp(ClientDataSet& Src, ClientDataSet& Dist);
    // Fills the dataset (no provider) with the rows of the statement; its
    // change log stays off.
    void PopulateClientDataSet(ClientDataSet& cdsNoProvider, const QString& qryDetail);
    // The check before deleting the row of TableName whose KeyField is
    // KeyValue: every foreign key that references that column is looked at;
    // the dependent rows found are shown (RecordScreens) and the user asked
    // whether to delete them. The result names the dependents left (for
    // each, "Table name: " T "; and Field Name: " C and " = " the texts of
    // its first two fields), and is empty when none is left: the row may
    // then be deleted. Stopping before every key was checked says so in the
    // result. Errors of the queries and deletes reach the caller.
    QString GetForignKeyConstraintOf(const QString& TableName, const QString& KeyField, const QVariant& KeyValue);
    // The check above as a screen's delete makes it: true when the row may
    // be deleted; otherwise "Before deleting you have to visit the following
    // records and " with the dependents left is shown, and false.
    bool DependentRecordsAllowDelete(const QString& TableName, const QString& KeyField, const QVariant& KeyValue);
    // True when the table holds exactly one row.
    bool FirstAddedRecord(const QString& TblName);
    // True when exactly one row of the table has the key in the key column:
    // the first employee given a salary head (PA_EMP_SALARY_HEADS, HEAD_ID)
    // or a leave type (PA_EMP_LEAVES, LEAVE_ID). The value is bound; any
    // other table or column is refused.
    bool FirstAddedRecord(const QString& TblName, const QString& KeyField, const QVariant& Key);
    // True when the statement aqry followed by keys returns a row.
    bool qGen_DetailRecWasFound(const QString& aqry, const QString& keys);
    // Shows the records in the generic grid window; the first field of the
    // record current when it closes, as an integer.
    int SelectTheExactRecord(ClientDataSet& aCds, const QString& FormCaption);
    // aMsg as an information the user may silence under RegKey of
    // "USER_CONFIG".
    void ConfirmSettingsAndContinue(const QString& aMsg, const QString& RegKey);
    // Opens acds; false when that fails (most likely no right to read
    // TableName): the user is told once per table, as long as the error log
    // holds its row for him.
    bool OpenTableAvoidingNoPermissionErr(ClientDataSet& acds, const QString& TableName);
    // Appends to aCds the rows pasted from the clipboard, its fields arranged
    // by the user; SkipKey leaves the primary-key columns to the new-record
    // handler. A value that does not fit its field ends the import before
    // any row is added (startup/PastedRows.h).
    void ImportFromClip(ClientDataSet& aCds, const QString& TblName, bool SkipKey);

private:
    void SetUpBilingualLists();
    void SetUpListLookups();
    void SetUpStartupHolders();
    void OpenParameterHolders();
    void SetUpRecordUtils();
    void loadApplicationLists(bool arabic);
    void loadBilingualList(ClientDataSet* list, const QString& fileName, std::span<const BilingualRow> rows,
                           bool arabic);
    QString dependentRecordsText(ClientDataSet& rows, const QString& table, const QString& column) const;

public:

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sqlConnLogin(DbLogin& login);
    void sqlConnAfterConnect();
    void chooseEmployeesSource();
    // The queries of cdsEmployees and cdsEmpLu over the source given.
    static QString employeesSql(const QString& source);
    static QString employeeLookupSql(const QString& source);
    QString m_employeesSource = QStringLiteral("EMPLOYEES");
    void decipherAdminPasWrd();
    void checkNewAdminPasWrd(const QString& password) const;
    void storeAdminLogin(const QString& loginId, const QString& password);
    void handleCommandLine();
    void askBranchNumber();
    void connectAtStartup();
    void reopen(ClientDataSet* dataSet);
    ClientDataSet* makeTable(const QString& name, const QString& sql);
    void defineCurEmp();
};

extern TdmMis* dmMis;

// The relation the logged-in user reads the employees from:
// dmMis->EmployeesSource(), EMPLOYEES without a first data module. Every
// read of employees on the roads of a user who may not read pay goes
// through it.
QString EmployeesReadFrom();

// A new record of dataSet takes the next key of table (GetNextTableKey) in
// keyField, then what more sets.
void KeyOnNewRecord(ClientDataSet* dataSet, const char* keyField, const char* table,
                    std::function<void(ClientDataSet&)> more = {});

// A column of the company row (dmMis->cdsCompany) as a whole number; 0
// while the company table is closed or empty.
int CompanyInteger(const char* column);

// A new password typed twice through the dialog seam, first after prompt;
// asked again while the two differ; empty when the user gave none.
QString AskPasWrdTwice(const QString& caption, const QString& prompt);
// A new password for the database user, typed twice through the dialog
// seam; empty when the user gave none.
QString AskEmployeePasWrd(const QString& user);

// The monthly pay of an hourly employee (the payroll's routine): EmpId above
// 0 is located in dmMis->cdsEmployees first ("Employee was not found"), 0 is
// its current row. The employee's branch ("Employee branch was not found")
// gives the working day, months of 30 or 26 days; times HOURLY_RATE. The
// current branch of cdsBranches stays where it is.
Money GetMonthlyPayFromHourlyRate(int EmpId);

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
// The engine's message of a refused change as the "Update Error" dialog
// shows it: on an Arabic interface its Arabic reading through the error
// code tables, with the engine's own text on the line under it; as the
// engine gave it otherwise, and when the tables know no reading.
QString ShownEngineMessage(const QString& engineMessage);
// Writes one value to the settings store and to the ini mirror.
void WriteSetting(const QString& section, const QString& key, const QString& value);
