#pragma once

#include "platform/dataset/DataModule.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>

class ClientDataSet;
class DbConnection;
class SqlDataSet;
class ReportProject;
class ReportRenderer;
class ReportSystem;

// An account as the account lookups name it: its number, branch and
// components, and its financial category's description.
struct TAccountLookupRow {
    qint64 id = 0;
    QString number;
    qint64 branch = 0;
    std::array<qint64, 5> components{}; // department, division, fund, job, cost
    QString signature;
    QString category;
};

// The second data module: the login of the person at the keyboard and the
// current user. One instance, dmReport, created right after dmMis.
//
// Passwords: the database keeps a salted hash of each employee's password
// (startup/PasswordHash.h), never the password, where the administrator
// alone reads it (TdmMis::EmployeePasWrdHash). On a book reached through a
// database server, the reconnect with the employee's login is the proof of
// his password (the server checks it); on a local, embedded database,
// which checks no password, the typed password must match the hash. The administrator
// (the user id of "APPLICATION"/"DbAdminLoginId", any letter case) needs no
// employee row: a server checks his password at the connect, and on an
// embedded database it must be the stored one (TdmMis::AdminPasWrdAccepted).
class TdmReport : public DataModule {
    Q_OBJECT
public:
    explicit TdmReport(QObject* parent = nullptr);
    ~TdmReport() override;

    // The start's lists (read with the administrator's rights, while the
    // login dialog waits for the user), then the login (ConnectToDatabase(0)).
    void DataModuleCreate() override;
    // 0: log in; 1: log in as another user, remembering the present one
    // ("Change user"); other values: back to the remembered user ("Previous
    // user"). True when a user is logged in. Every successful login
    // rebuilds cdsCurEmp and the current-user values.
    bool ConnectToDatabase(int RequestStatus);
    bool ProvidePasWrdAndLogInAsUser();
    bool LogedUserIsCompanyEmployee();
    void SetCurUserDataRecords(int EmpId, int Branch);
    void SetCurUserData(bool DbAdmin);
    // Connects again as the user (the current employee of cdsEmployees, or
    // the administrator with the branch asked) and makes him the current
    // user, as a login does: a temporary password gives way to a new one
    // first (false when he gave none).
    bool ReConnectUserToDatabaseAndSetHisInfo(const QString& User, const QString& PasWrd);

    // Report engine objects, alive for the whole run: the engine (preview
    // at start, setup window on), the project every print opens, and the
    // PDF and HTML renderers of file output.
    ReportSystem* RvSystem1;
    ReportProject* RvProject;
    ReportRenderer* RvRenderPDF1;
    ReportRenderer* RvRenderHTML1;
    // True while a report runs; data-change handlers of frames do nothing then.
    bool Reporting = false;
    // The engine's handlers: before a print Reporting := true; after it
    // ClearReportParamsPending := true and Reporting := false.
    void RvSystem1BeforePrint();
    void RvSystem1AfterPrint();
    // ---- Set-up value tables ----
    //
    // Nineteen code-to-text lists in the interface language (CODE,
    // DESCRIPTION; the record kinds cdsTblNames also Name, the table of the
    // kind, and KeyField, its key columns separated by ";"). Each is cached
    // in the data folder as "ENG_" / "ARB_" + its file name and built from
    // the program's rows when its file is missing or unreadable
    // (foundation/BilingualFiles.h); a rebuilt list that cannot be written
    // raises, leaving the lists after it as they were.
    ClientDataSet* cdsWeekDays = nullptr;
    ClientDataSet* cdsSecurityLevels = nullptr;
    ClientDataSet* cdsAccessProfiles = nullptr;
    ClientDataSet* cdsTblNames = nullptr;
    ClientDataSet* cdsYesNo = nullptr;
    ClientDataSet* cdsTrueFalse = nullptr;
    ClientDataSet* cdsAccClasses = nullptr;
    ClientDataSet* cdsPaymentMethods = nullptr;
    ClientDataSet* cdsPurOrdStatus = nullptr;
    ClientDataSet* cdsSaleOrdStatus = nullptr;
    ClientDataSet* cdsApArTransType = nullptr;
    ClientDataSet* cdsCompRate = nullptr;
    ClientDataSet* cdsContTypes = nullptr;
    ClientDataSet* cdsShipingMethods = nullptr;
    ClientDataSet* cdsContMethods = nullptr;
    ClientDataSet* cdsFinanCatTypes = nullptr;
    ClientDataSet* cdsFinanCatGroups = nullptr;
    ClientDataSet* cdsInvCostMethod = nullptr;
    ClientDataSet* cdsCheckStatus = nullptr;
    void LoadEngSetUpData();
    void LoadArbSetUpData();
    // Around report printing in the other language: the program's English
    // texts and a left-to-right application (ArabicMode unchanged); back to
    // Arabic (ArabicMode set).
    void SetToEnglish();
    void SetToArabic();
    // Before a report run: in an Arabic session, SetToEnglish and the open
    // report project opened again with its file; true then, and the caller
    // calls SetToArabic after the run. False in an English session, which
    // changes nothing.
    bool LoadEngResForReports();

    // ---- Lookup lists ----
    //
    // Key-to-name lists that lookup fields and lookup combo boxes read, each
    // reloaded from the database by its method (a screen that changed the
    // table calls it). A reload whose statement fails raises; the list stays
    // closed.
    ClientDataSet* cdsJobOsMatLu = nullptr;
    ClientDataSet* cdsJobMatLu = nullptr;
    ClientDataSet* cdsEmpJobLu = nullptr;
    ClientDataSet* cdsBrDepLu = nullptr;
    ClientDataSet* cdsBrDivLu = nullptr;
    ClientDataSet* cdsEmpFamilyLu = nullptr;
    ClientDataSet* cdsPurOrdLu = nullptr;
    ClientDataSet* cdsSalOrdLu = nullptr;
    ClientDataSet* cdsShiperLu = nullptr;
    ClientDataSet* cdsVendLu = nullptr;
    ClientDataSet* cdsBranchLu = nullptr;
    ClientDataSet* cdsFiscalYearLu = nullptr;
    ClientDataSet* cdsCustLu = nullptr;
    ClientDataSet* cdsStoreLu = nullptr;
    ClientDataSet* cdsProductPartLu = nullptr;
    ClientDataSet* cdsDivLu = nullptr;
    ClientDataSet* cdsLeaveLu = nullptr;
    ClientDataSet* cdsEmpLeaveLu = nullptr;
    ClientDataSet* cdsDepLu = nullptr;
    ClientDataSet* cdsFundLu = nullptr;
    ClientDataSet* cdsCostlu = nullptr;
    ClientDataSet* cdsCostGroupLu = nullptr;
    ClientDataSet* cdsJoblu = nullptr;
    ClientDataSet* cdsSalaryHeadLu = nullptr;
    ClientDataSet* cdsPayGradeLu = nullptr;
    ClientDataSet* cdsTaskLu = nullptr;
    ClientDataSet* cdsBenfBankLu = nullptr;
    ClientDataSet* cdsBeneficiaryLu = nullptr;
    ClientDataSet* cdsProjectLu = nullptr;
    ClientDataSet* cdsSiteLu = nullptr;
    ClientDataSet* cdsBankLu = nullptr;
    ClientDataSet* cdsCardLu = nullptr;
    ClientDataSet* cdsPayPeriodLu = nullptr;
    ClientDataSet* cdsPickupLu = nullptr;
    ClientDataSet* cdsCurrenLu = nullptr;
    ClientDataSet* cdsFinanLu = nullptr;
    // Filled row by row: every part (PART_ID, DESCRIPTION / BAR_CODE), and
    // the general-ledger and job-cost accounts (ID, Title, Nmbr; shown by
    // the index ndxTitle): Title is the full account name in the name lists
    // and the account number in the number lists.
    ClientDataSet* cdsPartLu = nullptr;
    ClientDataSet* cdsBarCodeLu = nullptr;
    ClientDataSet* cdsAccNameLu = nullptr;
    ClientDataSet* cdsAccNmbrLu = nullptr;
    ClientDataSet* cdsJcAccNameLu = nullptr;
    ClientDataSet* cdsJcAccNmbrLu = nullptr;
    // The one-row parameter holder of the report screens: Key1, key2,
    // Key3 to Key9 (32-bit), Key10, Key11, key12 (date-times), Key21,
    // key22, key23 (four decimals), key60 to key64 (64-bit).
    ClientDataSet* cdsDbLuCom = nullptr;

    void UpdateJobOsMatRequests();
    void UpdateJobMatRequests();
    void UpdateEmploymentJobs();
    void UpdateBrDepLuLookUp();
    void UpdateBrDivLuLookUp();
    void UpdateEmpFamilyMemeber();
    void UpdatePurOrdLookUp();
    void UpdateSalOrdLookUp();
    void UpdateShiperLookup();
    void UpdateVendorLookUp();
    void UpdateBranchLookUp();
    void UpdateFiscalYearLookUp();
    void UpdateCustomerLookup();
    void UpdateStoreLookup();
    void UpdateProductPartLookup();
    void UpdateDivLookup();
    void UpdateLeaveLu();
    void UpdateEmpLeaveLu();
    void UpdateDepLookup();
    void UpdatefUNDLookup();
    void UpdateCostLookup();
    void UpdateCostGroupLookup();
    void UpdateJobLookup();
    void UpdateSalaryHeadLu();
    void UpdatePayGradeLu();
    void UpdateTaskLookup();
    void UpdateBenefBankLookup();
    void UpdateBeneficiaryLookup();
    void UpdateProjectLookup();
    void UpdateShipSiteLookup();
    void UpdateBankLookup();
    void UpdateCardLookup();
    void UpdatePayrolPeriodLu();
    void UpdatePickupLookup();
    void UpdateCurrencyLookup();
    // The categories' names in the second language (SECOND_LANG_TBLS) while
    // the preference SecondLanguage is on and that table has them, else
    // those of FINANCIAL.
    void UpdateFinancialLookup();
    void SetPartLookup();
    // AccId 0 rebuilds both general-ledger account lists, a positive AccId
    // adds that account, a negative one removes the account -AccId.
    void UpdateGlAccountLookup(qint64 AccId);
    // Adds accounts a save has just written to both general-ledger account
    // lists (all read when the lists are not made yet). The lists take them
    // at their next use (ClientDataSet::changeAtNextUse): a run of many
    // accounts names them once a screen or a look-up reads the lists, at
    // once when a screen shows one.
    void AddGlAccountsToLookup(const QList<TAccountLookupRow>& Rows);
    void UpdateJcAccountLookup();
    // -1 or 0: every list (in a fixed order, the employees' lookup of the
    // first data module among them); other values nothing.
    void AdminLoadLookUpData(int TimeRange);
    // The lists that screens filter by a master record.
    void AdminLoadFilterLookUpData();
    // Filters the lists of one branch (departments, divisions, stores) to
    // the branch.
    void FilterBranchLookups(int BranchId);
    void OpenGenLookUpTbls();
    void CloseGenLookUpTbls();
    void CreateLookupKeyFields();

    // ---- General tables, financial-statement design, report services ----
    //
    // Code tables edited in place (CODE and DESCRIPTION, shown by
    // DESCRIPTION; cdsPricingPct: CODE and PERCENTAGE): a new row takes its
    // CODE from its KEYS row, and each post or delete is applied at once
    // (not cdsPartFields: the part screens apply it). The pricing factor 0
    // (the company-wide one) cannot be deleted; an empty PART_UNITS gets the
    // unit "Piece" with code 1.
    ClientDataSet* cdsTitles = nullptr;
    ClientDataSet* cdsContractTerms = nullptr;
    ClientDataSet* cdsCustTypes = nullptr;
    ClientDataSet* cdsCustFields = nullptr;
    ClientDataSet* cdsPaymentTerms = nullptr;
    ClientDataSet* cdsPartUnits = nullptr;
    ClientDataSet* cdsShipCare = nullptr;
    ClientDataSet* cdsVendFields = nullptr;
    ClientDataSet* cdsVendTypes = nullptr;
    ClientDataSet* cdsVendRates = nullptr;
    ClientDataSet* cdsPartTypes = nullptr;
    ClientDataSet* cdsPartFields = nullptr;
    ClientDataSet* cdsShifts = nullptr;
    ClientDataSet* cdsPricingPct = nullptr;
    ClientDataSet* cdsTerms = nullptr;
    // The company's shipping methods (SHIPING_METHODS): while it holds rows
    // the set-up list cdsShipingMethods shows them, in the book's words, in
    // place of its built-in values (ShipingMethodsFromBook, after each post
    // or delete and each load of the set-up lists).
    ClientDataSet* cdsShipMethods = nullptr;
    void ShipingMethodsFromBook();
    // The lines of the financial statements: major items, the minor items
    // of the current major item, the detail items of the current minor item
    // (keys from KEYS, parent from the master), the categories under them
    // not yet placed (SELECTED 0, with the category's texts) and all of them.
    ClientDataSet* cdsMajor = nullptr;
    ClientDataSet* cdsMinor = nullptr;
    ClientDataSet* cdsDetail = nullptr;
    ClientDataSet* cdsFinanItems = nullptr;
    ClientDataSet* cdsAllFinItems = nullptr;
    // The categories placed at a level under a parent (NodeLevel, ParentId).
    SqlDataSet* qNodeFinanItems = nullptr;
    // Report data of the report units: datasets over queries they set.
    ClientDataSet* cdsRep = nullptr;
    ClientDataSet* cdsRep1 = nullptr;
    ClientDataSet* cdsRep2 = nullptr;
    ClientDataSet* cdsRep3 = nullptr;
    // Which long text fields of parts were written since the part screens
    // last emptied the list (RecKey: PART_ID, Title: the field, Posted).
    ClientDataSet* cdsStrBlobs = nullptr;
    std::array<QString, 4> BlobFieldNames;
    std::array<bool, 4> BlobWasChanged{};
    // Values the account services keep between their calls.
    std::array<qint16, 5> SaveAccOnServerStoreProcParams16{-1, -1, -1, -1, -1};
    std::array<qint64, 3> SaveAccOnServerStoreProcParams64{};

    void OpenBasicTbls();
    void CloseBasicTbls();
    // A new dataset (the caller owns it) with SrcCds's field definitions,
    // filled by sql, with a lookup field Name + "LkUpFld" copying the lookup
    // of SrcCds's field Name for each name of Lookupfld (";" between), the
    // statement's parameters bound to Params; null when anything fails.
    ClientDataSet* CreateReportCds(ClientDataSet& SrcCds, const QString& sql, const QString& Lookupfld,
                                   const QVariantMap& Params = {});
    // The ParentKeyName of the row of TblName whose ChildeKeyName is ChildId
    // (names checked against the catalogue); "Parent key was not found"
    // without a row.
    qint64 GetRecordParent(qint64 ChildId, const QString& TblName, const QString& ParentKeyName,
                           const QString& ChildeKeyName);
    void AddOneRecordToStrblobCds(qint64 Rec, const QString& Field);
    void RemoveRecordFromStrblobCds(qint64 Rec);

private:
    // The book's connection (dmMis->sqlConn), or, for a module made without
    // the first data module (the report engine's tests), one that never
    // connects.
    DbConnection& database();
    std::unique_ptr<DbConnection> m_withoutBook;
    void SetUpSetupTables();
    void SetUpLookupLists();
    void SetUpGeneralTables();
    ClientDataSet* makeLookup(const QString& name, const QString& sql, const QString& order);
    void reloadLookup(ClientDataSet* list);
    void loadSetUpData(bool arabic);
    // The set-up list of shipping methods holds the book's rows.
    bool m_shipMethodsFromBook = false;
    void buildAccountLists(bool jobCost, qint64 AccId);
    void appendAccountRows(bool jobCost, const QList<TAccountLookupRow>& rows);
    // The accounts given to AddGlAccountsToLookup that the lists have not
    // taken yet, and their taking: those not in the lists already.
    QList<TAccountLookupRow> m_accountsToAdd;
    void addWaitingAccounts();
    ClientDataSet* makeGeneralTable(const QString& name, const QString& table, const QString& keysRow, bool applied);

    bool isAdminId(const QString& userId) const;
    // The employee on which cdsEmployees stands is active, not terminated,
    // and (on an embedded book) password is his.
    bool employeeMayLogIn(const QString& password) const;
    // The employee whose password the login in progress has just checked
    // against the stored hash, with that password: the check of the current
    // user after the login's reconnect (SetCurUserDataRecords) takes its
    // word instead of reading the hash again through a second
    // administrator connection. Set only while that check runs.
    struct CheckedLogin {
        qint64 employee = 0;
        QString password;
    };
    std::optional<CheckedLogin> m_checkedLogin;
    void setAdminCurUser(int branch);
    // The administrator's branch: 0 with one branch; else asked ("Active
    // Branch") until an existing branch from 0 to 99 is given; nullopt when
    // the prompt is cancelled.
    std::optional<int> askActiveBranch() const;
    void commonEnd();
    // The set-up tables and lookup lists that the start reads while the
    // administrator is connected, each read once: LoadEngSetUpData (or the
    // Arabic), AdminLoadLookUpData, AdminLoadFilterLookUpData,
    // OpenGenLookUpTbls. Due from DataModuleCreate until read.
    void loadAdminLists();
    bool m_adminListsDue = false;
    // Filters the employee lookup to the employees within the user's scope.
    void setEmployeeLookupScope(bool DbAdmin);
};

extern TdmReport* dmReport;

// Set after every print of the engine; the document print routines clear
// the report parameters first when it is set, and clear it.
extern bool ClearReportParamsPending;

// The login in use before a "Change user"; empty when none is under way.
extern QString PrevUserDbUserId;
extern QString PrevUserDbPasWrd;

// A user logged in at start-up (or at the last opening of a company book)
// and the current-user values are his.
extern bool CurUserLoggedIn;
// The current user, set by SetCurUserData.
extern bool CurUserIsDbAdmin;
extern QString CurBranchName;
extern int CurBranchId;
extern int CurBranchCurrencyId;
extern bool CurUserIsBranchManager;
extern bool CurUserIsDepHead;
extern bool CurUserIsDivHead;
extern qint16 CurBranchAdministeredBy;
extern qint16 CurBranchAdminClass;
