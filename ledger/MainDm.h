#pragma once

#include "platform/dataset/DataModule.h"
// moc reads this header as C++17 and cannot parse the comparisons of Money;
// it needs none of its members.
#ifndef Q_MOC_RUN
#include "platform/core/Money.h"
#endif

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ClientDataSet;
class DataSetProvider;
class DbConnection;
class DbQuery;
class Field;
class SqlDataSet;
class TJournalWriter;
struct ReconcileError;
enum class ReconcileAction;
enum class UpdateKind;

// The ledger's data module: the datasets of the general ledger, fiscal
// periods, currencies, banks and cards, inventory, fixed assets and
// contacts, the in-memory staging and selection tables of voucher
// building, the ledger and class code tables, and the ledger services that
// every posting of the program uses. One instance, dmMain, created after
// dmMis and dmReport (app/DataModules.h).
//
// Statements of the ledger services run on dmMis->sqlConn inside the
// caller's transaction (CallerTransaction) and start, commit or roll back
// none of their own. Amounts are Money (four decimals); keys 64-bit; fiscal
// years the day number of their first day; periods their end date.
class TdmMain : public DataModule {
    Q_OBJECT
public:
    explicit TdmMain(QObject* parent = nullptr);
    ~TdmMain() override;

    // ---- The module (MainDm.cpp) ----

    // The creation work at start-up (with the one-time field set-up).
    void DataModuleCreate() override;
    // FromStartup false: the rerun after a change of user, which leaves the
    // fields as they are.
    void DataModuleCreate(bool FromStartup);
    // Opens the datasets the current user may use (nothing on the first
    // run), each at its first use (ClientDataSet::openOnFirstUse) but the
    // fiscal years and the credit cards, whose opening has work of its own.
    void OpenCurUserTbls();
    // Opens the datasets of one application code (0..11) when dmMis's
    // applications list holds that code, as OpenCurUserTbls does; code 0
    // opens nothing.
    void OpenApplicationTables(int Code);
    // The datasets every user needs, the currency list and the fiscal years.
    void OpenCommonTables();
    void CloseAllTbls();
    // After a language switch: the code tables and the country-currency
    // list in the interface language.
    void RefreshLookupFieldValList();
    void CreateReportAuxlaryTbls();
    // After-post and after-delete handler: applies the change log, no
    // refused row tolerated.
    void UpdateServer(ClientDataSet& DataSet);
    // Puts cdsJournals on the voucher that the record TblKey of record kind
    // Tbl produced; "Journal voucher was not found" when there is none.
    void LocateRelatedJournal(qint16 Tbl, qint64 TblKey);
    static int GetYearOfFiscalYearAsInteger(int FYStart);
    static int ConvertToCalanderFiscalYear(const QDate& FiscalYear);
    // The FISCAL_YEAR_START of the fiscal year holding 1 January of a
    // calendar year (the working year when none does); a closed year is
    // refused below security level 2 and asked about above it.
    int ConvertFromCalanderFiscalYear(int FiscalYear);
    // The period end dates of the current row of cdsFiscalYears rise within
    // its twelve months.
    bool CheckFiscalYearPeriodDates();
    // Empties and fills the ledger and class code tables in the interface
    // language.
    void BuildCodeTables();
    // The text of a transaction class (a voucher's SUB_LEDGER) in the
    // interface language, whatever ledger the class list shows; empty for
    // an unknown class.
    static QString TransClassText(int classId);

    // ---- Journal voucher staging and writing (MainDmJournal.cpp) ----

    // Stages an amount of an account in cdsContJoVoItems (one row per
    // account); Control true closes the current control group with it.
    void InsertIntDepJorRow(qint64 AccId, Money AccAmount, bool Control);
    // Writes the staged rows (of cdsDepTransJoVoItems when DepTrans) as
    // items of the voucher, numbered from ItemNo + 1, per control group a
    // debit control account first, then the debit lines, the credit lines
    // and a credit control account; empties the set; returns the last
    // number used.
    int CreateJournalVochr(qint64 VoucherKey, bool DepTrans, int ItemNo);
    void InsertJournalRow(qint64 AccId, qint64 ContAccId, Money AccAmount);
    void InsertJournalRowTwo(qint64 AccId, qint64 ContAccId, Money AccAmount);
    // The sign-keyed set cdsJorVochItems of the payroll's salary run: a
    // debit row keeps its account negated, a credit row as is.
    void AddJorVouchLineForEachAcc(qint64 AccId, qint64 ContAccId, Money Amount);
    void AddJorVouchLineForAllAcc(qint64 AccId, qint64 ContAccId, Money Amount, bool FirstLast);
    void InsertJourItem(Money AccAmount, qint64 AccNmbr, qint64 key, int RecNo);
    // DEBIT_AMOUNT and CREDIT_AMOUNT of the voucher from its items, on the
    // administrator connection when one is given.
    void SetJornaleCreditAndDebitTotalFields(qint64 VoucherNo, DbConnection* AdminConnection = nullptr);
    // The module's voucher writer on dmMis->sqlConn, its statements kept
    // prepared from one voucher to the next.
    TJournalWriter& JournalWriter() { return *m_journal; }
    // Writes a voucher from the staged rows in the caller's transaction:
    // the header (its values by column name; a VOUCHER_ID of 0 or none takes
    // a new key) unposted, the staged items of both sets, the header
    // totals, then the posted mark when the header said POSTED 1. Returns
    // the voucher's key.
    qint64 WriteStagedJournalVoucher(const QVariantMap& Header);
    // The next document reference of this month for the branch prefix
    // column fld of dmMis->cdsBranches (asked for when empty): the prefix,
    // yy, mm and a counter of at least three digits.
    QString GetCommonRefKey(const QString& aPrefix, const QString& fld);
    static QString GetTheKeyLast3Digit(qint64 aKey);

    // ---- Voucher creation from a description (MainDmVoucherCreate.cpp;
    // the writer is CreateJournalVoucher, ledger/SharedVoucher.h) ----

    // The exchange rate by which a voucher line on CurAdjusmentAccId is to be
    // adjusted, 0 for none; with a rate, CurAdjusmentAccId becomes the
    // account that takes the adjustment (the account like it in the
    // currency's exchange gain/loss category).
    Money GetXchangeRateIfCurrencyAdjusmentIsRequired(qint64& CurAdjusmentAccId);

    // ---- Posted flag, related records, order references (MainDmLinks.cpp) ----

    // Marks the row of a document table posted (POSTED 1, with
    // RELEATED_REC_REF and EMPLOYEE_ID as RelRecordId and EmpId say). Table
    // and key column come from the program's list of document tables
    // (PostedDocumentTables), checked against the catalogue; values bound.
    void SetRecordAsPosted(const QString& TblName, const QString& KeyFieldName, qint64 RelRecordId, qint64 RecId,
                           int EmpId);
    // The value of ParentKeyFieldName in the row of TblName whose
    // KeyFieldName is RecId; 0 for no row or an empty value. The table is
    // one of the list's, the columns the catalogue's.
    qint64 GetRecordParentKey(const QString& TblName, const QString& KeyFieldName, const QString& ParentKeyFieldName,
                              qint64 RecId, DbConnection* AdminConnection = nullptr);
    // Links the record MyRecId of kind IamTblNo to the record RelRecId of
    // kind RelTblNo and returns the link's entry number: EntryId, or, for 0,
    // the next number of kind RelTblNo from KEYS ("RELATED_KIND_" + kind).
    // An entry that already holds the record keeps its link as it is (an
    // order's invoice, linked by the invoice's posting, is named again by a
    // debit memo's). NumberInTransaction takes a new number in the
    // caller's transaction (see TJorVochInfo::NumberInTransaction).
    qint64 InsertRecordRelatedRecords(qint64 EntryId, qint16 RelTblNo, qint64 RelRecId, qint64 MyRecId, qint16 IamTblNo,
                                      bool NumberInTransaction = false);
    // The KEYS counter of link numbers of kind RelTblNo: a new link number
    // is GetNextTableKey(Name, Start); Counting when the counter has its
    // KEYS row already. Read in the caller's transaction.
    struct TRelatedCounter {
        QString Name;
        qint64 Start = 1;
        bool Counting = false;
    };
    TRelatedCounter RelatedRecordsCounter(qint16 RelTblNo);
    // The order-invoice links of INS_SAL_ORD_INVOICE_REF and
    // INS_PUR_ORD_INVOICE_REF: the entry number used.
    qint64 InsertSalOrdInvRef(qint64 EntryId, qint64 InvId);
    qint64 InsertPurOrdInvRef(qint64 EntryId, qint64 InvId);
    // The current record of aCds has changes not yet applied.
    bool CurrentRecordWasChanged(ClientDataSet& aCds);
    // Refreshes the current record of aCds, settling unsaved changes with
    // the user first; false when the user goes back to the unsaved record.
    bool RefreshButCancelAllChangesIfNeccessay(ClientDataSet& aCds);
    // The document tables a posting marks, with their key columns.
    static const QList<std::pair<QString, QString>>& PostedDocumentTables();

    // ---- Inter-department transfers (MainDmDepTransfer.cpp) ----

    // The transfer account of the branch for an account-level department
    // (or division, by the organisation chart); 0 when none.
    qint64 GetInterDepTransferAccount(int aBranchId, int AdminOrgId);
    // AccId (or, for 0, any line account of aCds) is a transfer-kind account
    // (the company's transfer or gain/loss category, or c990..c999); false,
    // with a message, while the company lacks either category's accounts.
    bool InterDepTransferAccountsExist(qint64 AccId, ClientDataSet* aCds);
    bool AccRequiresDepTransfer(qint64 AdminAccId, qint64 CounterAccId, qint64& AccId);
    // The lines of aCds (ACCOUNT_ID) span at most two departments, one the
    // administrative one; fills JorItemsDepClassId. aCds does not move.
    bool CheckAccDepCount(ClientDataSet& aCds);
    // The lines span at most two branches, one of them branch 0; fills
    // JorItemsBranches. aCds does not move.
    bool CheckBranchesUsedByJorVoch(ClientDataSet& aCds);
    int GetBranchNo(qint64 Acc);
    // Writes the transfer lines of AdminTotalAmount between the voucher's
    // department and the administrative one into voucher key, numbered
    // from RecNo + 1 (RecNo left on the last).
    void InterDepTransferEntries(Money AdminTotalAmount, int JorVoDepId, int AdminDepId, qint64 key, int& RecNo);
    // The same lines staged in cdsDepTransJoVoItems; returns the commission.
    Money GetDepTransferEntries(Money AdminTotalAmount, int JorVoDepId, int AdminDepId, Money TransCurrency = {});
    // The transfer (or transfer gain/loss) account of a department in the
    // logged-in user's branch (department 0: the category's first account
    // there).
    qint64 GetDepTransferAccount(int Department);
    qint64 GetDepTransferGainLossAccount(int Department);
    // The commission of the current branch on a transfer of Amount.
    static Money DepTransferCommission(Money Amount);

    // ---- Account numbers and components (MainDmAccounts.cpp) ----

    QString GetAccNameFormat();
    QString SetAccountSymbolicName();
    QString GetAccountFullName(qint64 AccId);
    QString GetAccName(qint64 AccId);
    int GetAccFinanComp(qint64 AccId);
    int GetAccBranchId(qint64 AccId);
    // The rows of these accounts read in the caller's transaction, a block
    // of them a statement, where the Get... of each account finds them.
    void ReadAccounts(const QList<qint64>& accounts);
    // The account columns ReadAccounts reads; a statement that reads them
    // with other rows gives each account's to KeepAccountRow (by column
    // name), which keeps it for the transaction as ReadAccounts does.
    static const QStringList& AccountColumns();
    void KeepAccountRow(int Transaction, qint64 AccId, const QVariantMap& Row);
    int GetAccDepComp(qint64 AccId);
    int GetAccDivComp(qint64 AccId);
    qint64 GetAccFundComp(qint64 AccId);
    qint64 GetAccJobComp(qint64 AccId);
    qint64 GetAccCostComp(qint64 AccId);
    QString GetAccFinanCompAsStr(qint64 AccId);
    QString GetAccDepCompDescrip(qint64 AccId);
    QString GetAccDivCompDescrip(qint64 AccId);
    QString GetAccFundCompDescrip(qint64 AccId);
    int GetAccountClass(qint64 AccId);
    qint16 ConvertBranchDepToAccountDep(int BrDep);
    qint16 ConvertBranchDivToAccountDiv(int BrDiv);
    qint16 ConvertAccountDepToBranchDep(int AccDep, int BranchId);
    qint16 ConvertAccountDivToBranchDiv(int AccDiv, int BranchId);
    void CompareTwoAccounts(qint64 Acc1, qint64 Acc2);

    // ---- Account resolution (MainDmResolve.cpp) ----

    qint64 ConvertFinancialToAnAccount(int FinancialId, int Requester, int BranchNo, int AccDepId, int AccDivId,
                                       qint64 AccFundId, qint64 AccJobId, qint64 AccCostId);
    qint64 GetSimillarAccount(qint64 AccId, int FinanId);
    qint64 GetExactAccount(qint64 AccId, int FinanId);
    qint64 CreateExactAccount(qint64 AccId);
    qint64 AdjustToTransactionAccount(qint64 TransAccountId, int FinancialId);
    int CreateFinancialAccountsForCurEmp(int FinId, bool SingleAccount);
    int SelectFinancialCategory(const QString& CatName);
    int SetTaxFinancialCatagories(int& TaxPayblAccFinan, int& TaxExpAccFinan);
    int GetBranchAdminOrg(int BranchId);
    int GetBranchFinanAdminDep(int BranchId);
    void AddInterLedgerInfo1(qint64 AccId, qint64 JorVochId, Money Amount);
    qint64 GetBranchMainStore(int BranchNo);
    qint64 GetExchangeAdjusmentAcc(int CategoryId, qint64 AccId);

    // ---- Fiscal periods (MainDmPeriods.cpp) ----

    bool SetCurFiscalYearCds();
    int GetCurFiscalYear();
    QDate GetCurFiscalPeriod();
    int GetFiscalYearFromPeriod(const QDate& PeriodDate);
    // FY -1: the working year.
    QDate GetPeriodOfAdate(const QDate& aDate, int FY = -1);
    // 1 to PERIOD_COUNT for a period end date of the year, 13 for its
    // closing date; "The period was not found in the fiscal year" else.
    int GetPeriodNumber(const QDate& PeriodDate, int FY = -1);
    QDate GetPeriodDate(int PeriodNo, int FY = -1);
    static QDate GetPeriodDateNextToThisPeriod(const QDate& aPeriod, int NextBy);
    bool GetfiscalYearPeriodFeeldNames(const QDate& PeriodDate, QString& EndDate, QString& Desc, QString& ContTrans);
    static QString GetPeriodBalanceFieldName(int Period);
    bool PeriodIsNotClosed(const QDate& aPeriod);
    // Whether the current branch shut the period (closed it); a period the
    // branch does not have counts as shut.
    bool PeriodIsShut(const QDate& aPeriod);
    // The period a new record defaults to: the one aDate falls in when the
    // current branch has not shut it, else the branch's first period not
    // shut; an invalid date when it has none.
    QDate GetOpenPeriodOfAdate(const QDate& aDate);
    // PERIOD and FISCAL_YEAR of a new voucher or document: the posting
    // period and year of the user's preferences when he chose them (a
    // date), else today's period when not shut (GetOpenPeriodOfAdate) and
    // its year;
    // both cleared when the period is not in that year.
    void SetNewRecordPeriod(ClientDataSet& DataSet);
    bool PeriodIsClosed(int BranchId, const QDate& PeriodDate);
    bool BranchPeriodsAreClosed(int BranchNo);
    bool AllBranchesPeriodsAreClosed();
    bool PeriodIsClosedGlobaly(const QDate& PeriodDate);
    bool OkToModDelFiscalYear(int FiscalYear);
    int GetFiscalYearFirstMonth();

    // ---- Fiscal year maintenance (MainDmFiscalYears.cpp) ----

    void SetFiscalYearStatus(bool ForceFalse);
    bool OkToDeleteFiscalYear(int FYS);
    bool CheckActivePeriodValidity();

    // ---- Account balances (MainDmBalances.cpp) ----

    // The database moves the balances with the voucher items that count for
    // them, and makes an account's row of a year as they do.
    // The balance at the end of the period (the opening balance and the
    // periods up to it); PeriodTotal: the period's own balance.
    Money GetGlAccountBalanceSum(Money& PeriodTotal, qint64 AccountNo, const QDate& Period, int FiscalYearStart);

    // ---- Part accounts (MainDmPartAccounts.cpp) ----

    // Puts cdsInvParts on the part (opened when closed, read again once
    // when the part is not in it); false when there is no such part.
    bool LocateInvPart(qint64 PartId);
    // The same; "Part was not found, Order can not be posted" when missing.
    void LocatePartOrFail(qint64 PartId);
    // What a posting takes from a part's row.
    struct TPostingPart {
        int Group = 0;
        int DepId = 0;
        int DivId = 0;
        int MoneyTransFinancial = 0;
        int PricingMethod = 0;
        bool Sold = false;
        QString TaxCode;
    };
    // The part as the caller's transaction sees it, read once in it and
    // kept to its end (a savepoint gone back to forgets it): a part another
    // workstation changed since this one read its parts list posts as the
    // book holds it. Outside a transaction, the part's row of cdsInvParts.
    // None when there is no such part.
    std::optional<TPostingPart> PostingPart(qint64 PartId);
    // The same; "Part was not found, Order can not be posted" when missing.
    TPostingPart PostingPartOrFail(qint64 PartId);
    // The parts on the lines of a document (the rows of LinesTable whose
    // DocumentKey is DocumentId) read in one statement in the caller's
    // transaction and kept as PostingPart gives them, a missing part as
    // missing. Nothing outside a transaction.
    void KeepDocumentParts(const QString& LinesTable, const QString& DocumentKey, const QVariant& DocumentId);
    // The columns of a part PostingPart gives (of PARTS as P, its key
    // first), and the part of a row's columns from First kept as PostingPart
    // gives it in the caller's transaction (missing when the key is null).
    static const QString& PostingPartSelect();
    void KeepPostingPartAt(qint64 PartId, const DbQuery& Query, int First);
    // The general-ledger account of a part for a purpose: the company's
    // category of the part's group (the part's own MONEY_TRANS_FINANCIAL for
    // sale and return of other groups; no inventory or sale-cost account,
    // 0, for groups other than 1 and 2) resolved for the branch, by the
    // part's department and division when it has one, else by the
    // originator's (OrgDepId, OrgDivId: branch-level units). A category of 0
    // is asked for through the category picker for this call only.
    qint64 GetPartInventoryAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId);
    qint64 GetPartSaleCostAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId);
    qint64 GetPartSaleAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId);
    qint64 GetPartSaleReturnAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId);

    // ---- Document account amounts (MainDmDocAccounts.cpp) ----

    // Adds Amount to the account's row of cdsJvAccData (made when missing).
    void SaveDocAccountInfo(qint64 AccId, Money Amount);
    // The same on any dataset with the fields AccId and Amount.
    void SaveDocAccountInfoToTempCds(qint64 AccId, Money Amount, ClientDataSet& Cds);
    // Adds Amount to the account's row of cdsJvAccDataForInsert and sets its
    // section.
    void SaveExtraAccountInfo(qint64 AccId, Money Amount, const QString& DetailSection);
    // The account's number without its category: branch and components.
    QString GetDetailSectionFromAccount(qint64 AccId);
    // Stages Amount of AccId when ContAccId lies in another accounting
    // department, which must then be the branch's administrative one
    // ("Expecting admin department but another was found"); false when both
    // lie in one department (nothing staged).
    bool AddQualifiedAdminTranAmount(qint64 AccId, qint64 ContAccId, Money Amount);
    // Fills cdsJvAccDataForInsert with the counter entries in category
    // FinanId of the rows of cdsJvAccData (their accounts mapped to the
    // category, consecutive rows of one mapped account summed); when they
    // make one account, returns it and adds the transfer rows between its
    // section and every other section of cdsJvAccData (with the branch's
    // commission); else 0.
    qint64 CheckForTransferAccountRequiremnt(int FinanId);

    // ---- Store part quantities (MainDmStoreParts.cpp) ----
    // One quantity of a part in a store, changed in the caller's
    // transaction by a guarded update (three tries). A service part (group
    // 3) and, but for the back-ordered quantity, a part neither sold nor
    // purchased are left alone; a part of 0 or a quantity of 0 changes
    // nothing.

    // ON_HAND - Quantity (a negative quantity gives back).
    void DeductStorePartOnHand(int Store, Money Quantity, qint64 Part);
    // ON_HAND + Quantity; the quantity on hand written, none when nothing
    // changed.
    std::optional<Money> AddStorePartOnHand(qint64 Part, int Store, Money Quantity);
    void AddStorePartAllocated(int Store, Money Quantity, qint64 Part);
    void AddStorePartOnOrder(int Store, Money Quantity, qint64 Part);
    // BACK_ORDERED + Quantity, never below 0.
    void AddStorePartBackOrdered(int Store, Money Quantity, qint64 Part);
    // The four quantities of the store's row (0 without a row); returns on
    // hand less allocated and back-ordered, 0 when negative.
    Money GetStorePartQuantities(int Store, qint64 Part, Money& OnHandQty, Money& OnOrderQty, Money& AllocatedQty,
                                 Money& BackOrderedQty);
    // The same summed over the branch's stores; returns the sum of their
    // available quantities.
    Money GetBranchPartQuantities(int Branch, qint64 Part, Money& OnHandQty, Money& OnOrderQty, Money& AllocatedQty,
                                  Money& BackOrderedQty);
    // PART_GROUP of the part as PostingPart reads it ("Part was not found,
    // Order can not be posted"); for a part of 0 or below, of the part on
    // which cdsInvParts stands.
    int GetPartGroup(qint64 Part);

    // ---- Line taxes (MainDmLineTaxes.cpp) ----

    // The result of CalcPartLineTaxes; the caller sets Kind: 1 a sale line,
    // any other value a purchase line.
    struct TPartLineTaxes {
        int Kind = 0;
        int Tax1FinanId = 0;
        int Tax2FinanId = 0;
        int Tax3FinanId = 0;
        Money Tax1Amount;
        Money Tax2Amount;
        Money Tax3Amount;
    };
    // The taxes of a line of LineAmount of the part (0: the part on which
    // cdsInvParts stands): a sale takes the customer's taxes 1 and 2 (the
    // current row of Customer, else of the customers list the sales module
    // registered) unless exempted, with their payable categories; a
    // purchase the branch's taxes 1 to 3 with their receivable categories.
    // A tax applies when its code occurs in the part's TAX_CODE. A missing
    // category is asked for; refused, the posting fails. Always true.
    bool CalcPartLineTaxes(TPartLineTaxes& Result, qint64 PartId, Money LineAmount, ClientDataSet* Customer = nullptr);

    // ---- Account totals and budgets (MainDmTotals.cpp) ----

    // An account's year-to-date balance at the period (date) of the fiscal
    // year, and in PeriodTotal the period's own balance; 0 and 0 without a
    // balance row. "Fiscal year was not found".
    Money GetAccountTotals(qint64 AccountId, int FiscalYear, const QDate& Period, Money& PeriodTotal);
    // The same over the budgets: periods 1 to n.
    Money GetAccountTotalBudget(qint64 AccountId, int FiscalYear, const QDate& Period, Money& PeriodBudget);
    // The year-to-date figure up to period n of a balance row of
    // GL_ACC_BALANCES (its cells read by column name): balances from
    // OPEN_BALANCE, budgets from 0; the period's own in PeriodFigure.
    static Money BalanceRowFigures(const std::function<QVariant(const QString&)>& column, int n, bool budget,
                                   Money& PeriodFigure);
    // The figures of the row on which cdsGlAccTotalsByYear stands (AccountId
    // is not read).
    Money GetAccountTotalsZZZ(const QDate& Period, Money& PeriodTotal, qint64 AccountId, int FiscalYear);
    // Stores the current employee's accounts of a category or class, by
    // the branch, department and division of
    // dmReport->SaveAccOnServerStoreProcParams16 (-1 all); the count stored.
    // A failure of the category's raises; the class's is shown and counts
    // no account.
    qint64 StoreOneFinancialCategoryAccounts(int FinanCatag);
    qint64 StoreOneFinancialClassAccounts(int FinanClass);
    // The year-to-date total of a category's or class's stored accounts at
    // the period aPeriod of the working year, read in FiscalYear; its
    // period total in PeriodTotal.
    Money GetFinancialCatagGrandTotal(Money& PeriodTotal, int FinancialId, int FiscalYear, const QDate& aPeriod);
    Money GetFinancialClassGrandTotal(Money& PeriodTotal, int ClassId, int FiscalYear, const QDate& aPeriod);
    // Income before tax of a branch (of the company) up to period number
    // Period; PeriodIncome: that period's.
    Money GetBranchIncome(Money& PeriodIncome, int Branch, int Period, int FiscalYear);
    Money GetCompanyIncome(Money& PeriodIncome, int Period, int FY);
    // The year-end step that makes the new year's balance rows (opening
    // balance 0) for the accounts of the old year.
    void CreateResetNewYearGlAccBalance(int FiscalYear, int NewFiscalYear);
    // Opens aQry on the BRANCHES row of Branch ("record was not found").
    void SetActiveBranchCds(int Branch, SqlDataSet& aQry);

    // ---- Cost layers (MainDmCostLayers.cpp) ----
    // Stock valued per part and inventory account by the company's
    // COST_CALC_METHOD (1 average, 2 first in first out, 3 last in first
    // out), in the caller's transaction.

    // Adds Quantity at UnitCost; the layer that took it (0: average).
    qint64 AddPartToCostLayers(Money UnitCost, Money Quantity, qint64 Part, qint64 InventAcc);
    // Draws Quantity under drawing number DrawingId; its total cost. Drawing
    // more than there is fails before anything is drawn.
    Money DrawPartFromCostLayers(Money Quantity, qint64 Part, qint64 InventAcc, qint64 DrawingId);
    // Draws every part of the document (qDrawnParts, from its current row)
    // on InventAcc; appends "part=unit cost;" entries to PartList; the
    // total cost.
    Money DrawInventoryAccountPartsCost(ClientDataSet& Header, QString& PartList, qint64 DrawingId, qint64 InventAcc);
    // Costs every stock part of the document on Header's current row: its
    // items of ItemTable (quantity column QtyField) drawn from the layers,
    // their COST written, one cdsSoldPartCostInfo row per inventory
    // account, the drawing number in the header's COST_ID. Tables and
    // columns: only the documents' own (CostedDocuments), checked against
    // the catalogue. False when nothing was drawn. With DrawingId the
    // drawing number is handed back there instead (the caller writes it).
    bool DrawSoldPartsFromCostLayers(const QString& HeaderTable, const QString& ItemTable, ClientDataSet& Header,
                                     const QString& QtyField, qint64* DrawingId = nullptr);
    // A line of a sold document as its posting reads it.
    struct TSoldLine {
        qint64 ItemNo = 0;
        qint64 Part = 0;
        Money Quantity;
        Money Price;
        Money Discount;
    };
    // The lines of a sold document (the rows of ItemTable whose KeyField is
    // DocumentId: ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT), in the order
    // of their numbers, read in the caller's transaction by one statement
    // with their parts (kept as KeepDocumentParts keeps them) and, for a
    // document the posting costs (Costed), the stock-holding layers of its
    // parts when the company draws from layers: DrawSoldPartsFromCostLayers
    // of the same document in the transaction takes the lines and layers so
    // read, once, instead of reading them. Tables and columns: only the
    // documents' own (CostedDocuments), checked against the catalogue.
    QList<TSoldLine> ReadSoldLines(const QString& ItemTable, const QString& KeyField, const QVariant& DocumentId, bool Costed);
    // The unit cost a drawing would take first (0 when none).
    Money GetPartLayerCost(qint64 Part, qint64 InventAcc);
    bool UpdateAverageCostLayer(Money Quantity, Money UnitCost, qint64 Part, qint64 InventAcc);
    void SetItemCostId(const QString& TableName, const QString& KeyField, const QString& KeyValue, qint64 CostId);
    qint64 GetMaxCostDrawingEntryId();
    qint64 GetMaxAverageCostDrawingEntryId();
    // A new drawing number (a generator: unique and rising).
    qint64 NewCostDrawingId();
    // The documents whose items are costed: header table, key column, item
    // table, the item quantity columns.
    struct TCostedDocument {
        QString header;
        QString key;
        QString items;
        QStringList quantityColumns;
    };
    static const QList<TCostedDocument>& CostedDocuments();

    // ---- Currency (MainDmCurrency.cpp) ----

    static Money ToCompanyCurrency(Money Amount, Money XChngRate);
    // "No exchange rate for currency " + its code when the rate is 0.
    static Money ToClientCurrency(Money Amount, Money XChngRate);
    Money GetPriceNormalizedToCustTypeAndCurrency(Money price, int aCurrency);
    Money ConvertAnAmountToLocalCurrency(Money Amount, int aCurrency);
    Money ConvertAnAmountToForinCurrency(Money Amount, int aCurrency);

    // Before a store is posted: COUNTRY takes the name of COUNTRY_CODE's
    // country (dmMis->cdsCountryNames), when the code names one.
    static void cdsStoresBeforePost(ClientDataSet& DataSet);
    // The filter the workbook's "On Hand Quant Is Less" puts on
    // cdsStorePartsByStore: parts with more allocated than on hand.
    static bool cdsStorePartsFilterRecord(ClientDataSet& DataSet);

    // ---- Public state ----

    // What the general-ledger report chooser sets for the account list's
    // figures (cdsAccountList): mode 1 journals (OpeningBalance), 2 trial
    // balance (YtdBalance, Balance, YtdBudget, Budget and the balances as
    // debits and credits, SetTrialBalanceColumns), 0 none; the period
    // and fiscal year; and its progress bar, stepped once a row.
    struct TAccountListReport {
        int Mode = 0;
        QDate Period;
        int FiscalYear = 0;
        std::function<void(int RecordCount)> Progress;
    };
    TAccountListReport AccountListReport;
    // The trial balance's columns of the account list's current row: the
    // period's movement (Balance; Debit above zero, Credit below, shown
    // positive, the other side empty) and the balance to date (YtdBalance;
    // YtdDebit, YtdCredit).
    static void SetTrialBalanceColumns(ClientDataSet& List, Money Period, Money ToDate);

    bool CurFiscalYearIsUsed = false;
    bool SearchingInFiscalYears = false;
    // Counts the reads of cdsBranchPeriodsByYear that follow the fiscal-year
    // cursor: a writer of branch periods reads them again only when moving
    // the cursor did not.
    int BranchPeriodsFollowedYear = 0;
    // Branch, department, division, job, cost, fund: alike in the last
    // CompareTwoAccounts.
    std::array<bool, 6> AccountsAlikeComponents{};
    Money JournalItemsTotalCredit;
    Money JournalItemsTotalDebit;
    QString BankOperationDescription;
    int ContactCompany = 0;
    bool RfqReferenceIsSupplied = false;
    bool InvReferenceIsSupplied = false;
    // The first two branches and account-level departments met by the last
    // CheckBranchesUsedByJorVoch and CheckAccDepCount; -1 for none.
    std::array<int, 2> JorItemsBranches{-1, -1};
    std::array<int, 2> JorItemsDepClassId{-1, -1};

    // The transaction the ledger services run in: the connection's open
    // transaction scope, else dmMis's LastTrans while it is open, else none
    // (each statement in a transaction of its own).
    std::optional<int> CallerTransaction() const;

    // Seams to the screens, set by the program's wiring: the period set-up
    // frame shown in a modal host (when the working year's period dates are
    // wrong), and the financial-category picker (0 when cancelled).
    std::function<void()> ShowPeriodConfig;
    std::function<int(const QString& Caption)> PickFinancialCategory;

    // The fiscal years as the period services read them, by start; emptied
    // whenever the fiscal-year list changes.
    struct TYearCache;

    // ---- Datasets ----

    // General ledger.
    ClientDataSet* cdsGlAccounts;
    ClientDataSet* cdsAccounts;
    ClientDataSet* cdsFinancial;
    ClientDataSet* cdsFunds;
    ClientDataSet* cdsJournals;
    ClientDataSet* cdsJournalItems;
    ClientDataSet* cdsJorVochTemplet;
    ClientDataSet* cdsGlAccTotalsByYear;
    ClientDataSet* cdsInterJorVoch;
    ClientDataSet* cdsRelTblRecords;
    ClientDataSet* cdsRelEntryRecords;
    ClientDataSet* cdsTransLedgersxxx;
    ClientDataSet* cdsTransClassesxxx;
    ClientDataSet* cdsMoneyDraws;
    ClientDataSet* cdsGenRepFields;
    ClientDataSet* cdsAccountList;
    ClientDataSet* cdsJorVochSelectedSet;
    ClientDataSet* cdsAccVouchItems;
    ClientDataSet* cdsAccTotalByPeriod;
    ClientDataSet* cdsRepPeriodTotals;
    // Fiscal periods.
    ClientDataSet* cdsFiscalYears;
    ClientDataSet* cdsCurFiscalYear;
    ClientDataSet* cdsBranchPeriodsByYear;
    ClientDataSet* cdsPeriods;
    ClientDataSet* cdsPeriodLu;
    ClientDataSet* cdsBrYearlyStatusxxx;
    // Currency.
    ClientDataSet* cdsCurrency;
    ClientDataSet* cdsXchngRates;
    ClientDataSet* cdsContCurrData;
    // Each currency's own country (CURR_ID, NAME), made from cdsContCurrData.
    ClientDataSet* cdsCurrencyCountries;
    ClientDataSet* cdsCountriesxxx;
    ClientDataSet* cdsDatedXchngRates;
    // Banks and cards.
    ClientDataSet* cdsBanks;
    ClientDataSet* cdsBankBook;
    ClientDataSet* cdsBankReconcile;
    ClientDataSet* cdsCreditCards;
    ClientDataSet* cdsCardStatements;
    ClientDataSet* cdsStatementItems;
    ClientDataSet* cdsCardCosts;
    // Inventory.
    ClientDataSet* cdsInvParts;
    ClientDataSet* cdsP;
    ClientDataSet* cdsPhotos;
    ClientDataSet* cdsStores;
    ClientDataSet* cdsStorePartsByPart;
    ClientDataSet* cdsStorePartsByStore;
    ClientDataSet* cdsStorePartQuant;
    ClientDataSet* cdsStockMovements;
    ClientDataSet* cdsStockMovItems;
    ClientDataSet* cdsInvAdjustments;
    ClientDataSet* cdsInvAdjusItems;
    ClientDataSet* cdsInventPartAvrgCosts;
    ClientDataSet* cdsInvPartCosts;
    ClientDataSet* cdsInvPartCostsxxx;
    ClientDataSet* cdsInvCostByPart;
    ClientDataSet* cdsDrawnParts;
    ClientDataSet* cdsPartOverlapingCosts;
    ClientDataSet* cdsPartAccounts;
    ClientDataSet* cdsVatTaxes;
    ClientDataSet* cdsImportTaxes;
    SqlDataSet* spGetPartAvailableQuant;
    SqlDataSet* qDrawnParts;
    // Fixed assets and supplies.
    ClientDataSet* cdsAssetTypes;
    ClientDataSet* cdsAssets;
    ClientDataSet* cdsAssMovements;
    // The asset classes by their names (ID, Description), filled by the
    // asset list when it opens: what the lists show for CLASS.
    ClientDataSet* cdsAssetClasses;
    ClientDataSet* cdsSupplies;
    ClientDataSet* cdsSupplyInvoices;
    // Contacts.
    ClientDataSet* cdsContacts;
    // In-memory work tables.
    ClientDataSet* cdsJorVochRows;
    ClientDataSet* cdsJorVochItems;
    ClientDataSet* cdsJorVouchLines;
    ClientDataSet* cdsJournalRows;
    ClientDataSet* cdsJournalRowsTwo;
    ClientDataSet* cdsContJoVoItems;
    ClientDataSet* cdsDepTransJoVoItems;
    ClientDataSet* cdsJvAccData;
    ClientDataSet* cdsJvAccDataForInsert;
    ClientDataSet* cdsInterLedgerInfo1;
    ClientDataSet* cdsSoldPartCostInfo;
    ClientDataSet* cdsFundSelect;
    ClientDataSet* cdsDepSelect;
    ClientDataSet* cdsDivSelect;
    ClientDataSet* cdsFinanSelect;
    ClientDataSet* cdsAccSelect;
    ClientDataSet* cdsIntialPartCostSetup;
    ClientDataSet* cdsImported;
    ClientDataSet* cdsAnyData;
    // Code tables in the interface language.
    ClientDataSet* cdsTransLedgers;
    ClientDataSet* cdsTransClasses;

private:
    // Construction (MainDmSetUp.cpp): datasets, fields, indexes, links.
    ClientDataSet* makeTable(const QString& name, const QString& sql);
    ClientDataSet* makeMemoryTable(const QString& name);
    void SetUpGeneralLedger();
    void SetUpPeriods();
    void SetUpCurrencyAndBanks();
    void SetUpInventory();
    void SetUpAssetsAndContacts();
    void SetUpWorkTables();
    void SetUpCodeTables();
    void SetUpLookupFields();
    void MakeFieldLabelsReadable();
    void SeedExchangeRates();
    // The country-currency list in the interface language (the Arabic list,
    // else the English one); read again only when the language changed.
    void LoadCountryCurrencies();
    std::optional<bool> m_countryCurrenciesArabic;

    // Dataset events (MainDmEvents.cpp), by its steps.
    void SetUpEvents();
    void SetUpLedgerEvents();
    void SetUpFiscalYearEvents();
    void SetUpBankEvents();
    void SetUpInventoryEvents();
    void SetUpAssetEvents();
    // The details that master's opening opens and its closing closes.
    void openWith(ClientDataSet* master, std::initializer_list<ClientDataSet*> details);
    QHash<const ClientDataSet*, QList<ClientDataSet*>> m_openedWith;
    // Opens a closed dataset: from its provider at its first use, with the
    // details its opening opens; without a provider, empty in memory now.
    void openAtFirstUse(ClientDataSet* dataSet);
    void cdsJournalsNewRecord(ClientDataSet& DataSet);
    void cdsJournalsCalcFields(ClientDataSet& DataSet);
    void cdsJournalItemsNewRecord(ClientDataSet& DataSet);
    void cdsInvPartsNewRecord(ClientDataSet& DataSet);
    void cdsInvPartsBeforePost(ClientDataSet& DataSet);
    void SetPartGroupDefaultAccounts(ClientDataSet& DataSet);
    void SetDocumentOriginDefaults(ClientDataSet& DataSet);
    void cdsCardCostsAfterOpen(ClientDataSet& DataSet);
    void SeedCardCosts();
    void cdsAccountListCalcFields(ClientDataSet& DataSet);
    void cdsTransLedgersxxxNewRecord(ClientDataSet& DataSet);
    void cdsTransClassesxxxNewRecord(ClientDataSet& DataSet);
    void cdsAccountsNewRecord(ClientDataSet& DataSet);
    void dspFinancialBeforeUpdateRecord(ClientDataSet& Delta, UpdateKind Kind);
    // After a fiscal year is inserted, the fiscal-year lookup list of
    // dmReport reads the years again (once the apply's transaction commits).
    static void dspFiscalYearsAfterUpdateRecord(DataSetProvider& provider, UpdateKind Kind);
    void cdsMoneyDrawsReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind Kind,
                                     ReconcileAction& Action);
    qint64 NextKey(const QString& TableName);

    // Fiscal-year list events (MainDmFiscalYears.cpp).
    void cdsFiscalYearsAfterOpen();
    void cdsFiscalYearsAfterScroll();
    void cdsFiscalYearsAfterRefresh();
    void cdsFiscalYearsBeforeClose();
    void cdsFiscalYearsBeforePost(ClientDataSet& DataSet);
    void cdsFiscalYearsNewRecord(ClientDataSet& DataSet);
    void FiscalYearCalcFields(ClientDataSet& DataSet);
    // The period lists (MainDmPeriods.cpp).
    void LoadPeriodList(ClientDataSet& Source, ClientDataSet& Target, bool EmptyFirst);
    void NarrowToWorkingYear();

    std::shared_ptr<TYearCache> m_years;
    void ForgetFiscalYears();

    std::unique_ptr<TJournalWriter> m_journal;
    std::unique_ptr<DbQuery> m_balanceSum;
    std::unique_ptr<DbQuery> m_accInfo;
    // ReadAccounts' statements by block size: 1, 2, 4, 8 and 16 keys.
    static constexpr int AccRowsBlocks = 5;
    std::array<std::unique_ptr<DbQuery>, AccRowsBlocks> m_accRows;
    DbQuery& accRowsQuery(int power);
    // The row of cdsInvParts each part was last found on: a posting asks
    // for its parts in turn many times, and the row is taken again when it
    // still holds the part (else the part is searched for).
    QHash<qint64, int> m_partRows;

    // Store quantities (MainDmStoreParts.cpp).
    struct TStoreCounters;
    std::shared_ptr<TStoreCounters> m_storeCounters;
    // The quantity written, none when the part or quantity changes nothing.
    std::optional<Money> ChangeStorePartQuantity(const QString& Column, int Store, qint64 Part, Money Quantity, bool Deduct);
    // Account totals (MainDmTotals.cpp): the year-to-date figure of the
    // row on which cdsGlAccTotalsByYear stands, balances or budgets.
    Money RowTotals(int PeriodNo, bool Budget, Money& PeriodFigure);
    int TotalsPeriodNumber(const QDate& Period, int FiscalYear);
    Money AccountFigures(qint64 AccountId, int FiscalYear, const QDate& Period, bool Budget, Money& PeriodFigure);
    qint64 StoreAccounts(const char* Procedure, int Value);
    Money StoredAccountsTotal(Money& PeriodTotal, qint64 Count, int FiscalYear, const QDate& aPeriod);
};

extern TdmMain* dmMain;

// Datasets of later modules that the ledger reads or closes, registered by
// those modules when they are made (they are built on the ledger, not the
// other way round): the job-costing projects, jobs and cost centres
// (current rows give the job-costing account components), and the yearly
// totals datasets that follow dmMain->cdsFiscalYears.
void RegisterJobCostingDataSets(ClientDataSet* Projects, ClientDataSet* Jobs, ClientDataSet* Costs);
ClientDataSet* JobCostingProjects();
ClientDataSet* JobCostingJobs();
ClientDataSet* JobCostingCosts();
void RegisterFiscalYearTotals(ClientDataSet* Totals);
// The customers list (current row: the customer of a sale line) whose
// taxes CalcPartLineTaxes reads when its caller names none.
void RegisterCustomers(ClientDataSet* Customers);
QList<ClientDataSet*> FiscalYearTotals();
