#pragma once

#include "platform/dataset/DataModule.h"
// moc reads this header as C++17 and cannot parse the comparisons of Money;
// it needs none of its members.
#ifndef Q_MOC_RUN
#include "platform/core/Money.h"
#endif

#include <QDate>
#include <QHash>
#include <optional>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ClientDataSet;
class DataSetProvider;
class DbQuery;
class SqlDataSet;
class TPartyBalances;
struct ReconcileError;
enum class ReconcileAction;
enum class UpdateKind;

// The sales data module: the trading parties (customers, vendors, shipping
// agents, their contacts, customers' shipping sites, the parts each vendor
// sells), every receivable, payable and payment document with its items,
// the parties' histories and period totals, and the receivable and payable
// report sets. The screens of the business modules work on its datasets;
// it holds no screen logic. One instance, dmSales, created after dmMis,
// dmReport and dmMain (app/DataModules.h).
//
// Each table is read through q<Name> (SQL dataset on dmMis->sqlConn),
// dsp<Name> (provider) and cds<Name>. Document lists hold the documents of
// the current branch row of dmMis->cdsBranches; items and a party's lists
// take their parameters from their master's current row each time they
// open or are refreshed (the master does not push its rows: the screens
// refresh them). Providers find the row to update or delete by its columns
// as they were read (memo and blob columns left out), so that a row another
// workstation changed meanwhile is refused.
//
// Keys of new rows come from KEYS (dmMis->GetNextTableKey) in the
// new-record events; a failing key or reference service makes the insert
// fail with its message. Amounts are Money, rounded half to even to four
// decimals at each product.
class TdmSales : public DataModule {
    Q_OBJECT
public:
    explicit TdmSales(QObject* parent = nullptr);
    ~TdmSales() override;

    // ---- The module (SalesDm.cpp) ----

    // The creation work at start-up: labels and formats of the fields,
    // lookup fields, then (unless a company set-up is pending or this is
    // the first run) the user's tables and the report's in-memory tables.
    void DataModuleCreate() override;
    // FromStartup false: the rerun after a change of user, which leaves the
    // fields as they are.
    void DataModuleCreate(bool FromStartup);
    // Opens the datasets of the current user's applications (the
    // administrator and levels 2 and up: every code 0 to 11; below, the
    // codes of his EMPLOYEE_AUTHORITY rows in their order), each at its
    // first use (ClientDataSet::openOnFirstUse).
    void OpenCurUserTbls();
    // The datasets of one application code, when it is 0 or listed in
    // dmMis->cdsApplic, each at its first use; a dataset open already
    // stays open.
    void OpenApplicationTables(int Code);
    void CloseAllTbls();
    void CloseBasicTbls();
    // A list's rows read again where it stands idle (open, browsing, no
    // pending change): documents a service wrote show in it at once.
    static void RereadIdleList(ClientDataSet& List);
    // The lookup lists of the module's lookup fields stay as they are.
    void RefreshLookupFieldValList();
    // cdsInvAmountItems, made or emptied.
    void CreateReportAuxlaryTbls();
    // True unless the last unchanged or deleted row of dmMis->cdsParentDelta
    // carries a STATUS above 1000.
    bool EditingIsAllowed();
    static int ConvertFiscalYearToInteger(const QDate& Date);
    static QString GetVoucherSource(int Ledger, qint64 SourceKey);
    // Applies the dataset's change log, no refused row tolerated (raising
    // the database's error); nothing while a report runs.
    void UpdateServer(ClientDataSet& DataSet);
    // The reconcile handler of the parties, contacts, vendor parts and
    // pickup requests: the "Update Error" dialog decides.
    void GeneralReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind Kind,
                               ReconcileAction& Action);
    // Opens a receivable or payable report set over query with the
    // statement the report page gives, through the shared provider
    // dspReport (report pages of the reports subsystem call it).
    void OpenReportSet(ClientDataSet& Set, SqlDataSet& Query, const QString& Sql, const QVariantMap& Params = {});
    // The statements of the invoice report sets: the columns their worked
    // out fields need, from the invoices that meet Where (none: all).
    static QString CustInvoiceSetStatement(const QString& Where = {});
    static QString VendInvoiceSetStatement(const QString& Where = {});
    // The cheques of the check register with their vendor's NAME, the
    // cheque table as "C".
    static QString CheckSetStatement(const QString& Where = {});

    // ---- Party ledger (SalesDmLedger.cpp). Statements run on
    // dmMis->sqlConn in the caller's transaction; none starts or commits
    // one. ----

    // A history line through INSERT_CUST_HISTORY / INSERT_VEND_HISTORY.
    void InsertCustHistoryEntry(Money Amount, int CustId, qint16 TransSource, qint64 TransSourceKey, qint64 JorVouchId,
                                int FY, const QDate& Period);
    void InsertVendHistoryEntry(int VendId, Money Amount, qint16 TransSource, qint64 TransSourceKey, qint64 JorVouchId,
                                int FY, const QDate& Period);
    // Adds Amount to the party's balance of Period's period (its number in
    // the fiscal year FiscalYearStart), making the year's row when
    // missing; party 0 does nothing. A guarded update (old value bound),
    // three tries.
    void UpdateArAccountBalance(int CustomerId, int FiscalYearStart, const QDate& Period, Money Amount);
    void UpdateApAccountBalance(int VendorId, int FiscalYearStart, const QDate& Period, Money Amount);
    // The party's balance from the start of the fiscal year to the end of
    // Period's period (its opening balance included); PeriodTotal: that
    // period's own balance. A party without a row for the year: 0 and 0.
    // "Fiscal year was not found" for a year that is not in the list.
    Money GetCustAccountTotals(Money& PeriodTotal, int CustId, int FiscalYear, const QDate& Period);
    Money GetVendAccountTotals(Money& PeriodTotal, int VendId, int FiscalYear, const QDate& Period);
    // The budgets of periods 1 to Period's; PeriodBudget: that period's.
    Money GetCustBudgetAmounts(Money& PeriodBudget, int CustId, int FiscalYear, const QDate& Period);
    Money GetVendBudgetAmounts(Money& PeriodBudget, int VendId, int FiscalYear, const QDate& Period);
    // The sums of the totals over the parties of a branch or a currency.
    Money GetBranchCustTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int BranchId);
    Money GetCurrencyCustTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int CurrencyId);
    Money GetBranchVendTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int BranchId);
    Money GetCurrencyVendTotals(Money& PeriodTotal, int FiscalYear, const QDate& Period, int CurrencyId);
    // cdsOutStandingInvoices on the party's posted invoices that owe more
    // than 0.009 (customer invoices also not void).
    void GetOutStandingCustInv(int CustId);
    void GetOutStandingVendInv(int VendorId);
    // The address block of the current customer or vendor, or of the
    // customer's site SiteId ("....." twice when it is not found).
    QStringList CustomerAddressLines();
    // The address block of that customer, the customers' cursor put on
    // him; none for a document without a customer (or with one not found).
    QStringList CustomerAddressLines(const QVariant& CustomerId);
    QStringList VendorAddressLines();
    QStringList SiteAddressLines(int SiteId);

    // The balance every customer's row shows in its calculated field
    // "Balance": the sum of his history lines, read again by this call;
    // false, and the field left empty, when the user may not read the
    // history.
    bool ReadCustomerBalances();

    // ---- Calculated fields and totals (SalesDmCalc.cpp) ----

    // Recomputes AMOUNT, TAX1, TAX2 and PAYMENT of the current customer
    // invoice from its items (the header is left in edit state). "Customer
    // was not found"; a part missing from dmMain->cdsInvParts shows "Part was
    // not found, Order can not be posted" and changes nothing.
    void SetCustInvCalculateTotals();
    // The items' total and taxes 1 and 2 for the customer CustomerId (its
    // taxes and exemptions): the lines of quantity x price, the taxes of
    // each part's tax code on the line less its discount. "Customer was not
    // found"; false, with "Part was not found, Order can not be posted"
    // shown, for a part missing from dmMain->cdsInvParts.
    bool CustomerLineTotals(const QVariant& CustomerId, ClientDataSet& Items, Money& Amount, Money (&Taxes)[2]);

    // The report page the report sets are worked out for: 1 invoice or
    // payment analysis, 2 overdue invoices, 3 aged accounts, 4 statement.
    int ReportPage = 0;
    // The report's fiscal year and its two period dates (the vendor list's
    // opening balances).
    int ReportFiscalYear = 0;
    QDate ReportFirstDate;
    QDate ReportSecondDate;
    // Stepped once a row by the vendor report sets when set; given the
    // row count first.
    std::function<void(int RowCount)> ReportProgressStart;
    std::function<void()> ReportProgressStep;

    // The owed amounts of payment and delivery lines are worked out while
    // the list that shows them says so (one query per line, memoised per
    // line in ProcessedOwingItemInv for cheques, receipts and shipments).
    enum OwedLines {
        PaymentLines = 0x1,   // cdsPayItems: the customer payment list or detail
        TransferLines = 0x2,  // cdsBankTransItems: the bank transfer list or detail
        ChequeLines = 0x4,    // cdsCheckItems: the cheque list
        ReceiptLines = 0x8,   // cdsReceiptItems: the receipt list
        ShipmentLines = 0x10, // cdsShipmentItems: the shipment list
    };
    int OwedLinesShown = 0;
    // Owed amounts worked out, by line: the cheque line's invoice, or the
    // receipt's (shipment's) key and item number. The cheque detail frame
    // empties it.
    QHash<QString, Money> ProcessedOwingItemInv;

    // Set by a caller that gives a new purchase order its INTERNAL_REF
    // itself; cleared by that caller once the order is set up.
    bool RfqReferenceIsSupplied = false;

    // ---- Datasets ----

    // Parties and their lists.
    ClientDataSet* cdsCustomers;
    ClientDataSet* cdsContByCust;
    ClientDataSet* cdsSitesByCust;
    ClientDataSet* cdsCustHistory;
    ClientDataSet* cdsInvByCust;
    ClientDataSet* cdsNonInvoicedSaleOrd;
    ClientDataSet* cdsCustAccTotals;
    ClientDataSet* cdsVendors;
    ClientDataSet* cdsContByVend;
    ClientDataSet* cdsVendPartsByVend;
    ClientDataSet* cdsVendPartLu;
    ClientDataSet* cdsVendHistory;
    ClientDataSet* cdsInvByVend;
    ClientDataSet* cdsNonInvoicedPurOrd;
    ClientDataSet* cdsVendAccTotals;
    ClientDataSet* cdsVendParts;
    ClientDataSet* cdsShipers;
    ClientDataSet* cdsContByShiper;
    // Documents, header then items.
    ClientDataSet* cdsSaleOrders;
    ClientDataSet* cdsSaleOrdItems;
    ClientDataSet* cdsShipments;
    ClientDataSet* cdsShipmentItems;
    ClientDataSet* cdsCustInvoices;
    ClientDataSet* cdsCustInvItems;
    ClientDataSet* cdsPayments;
    ClientDataSet* cdsPayItems;
    ClientDataSet* cdsCashPayments;
    ClientDataSet* cdsCashPayItems;
    ClientDataSet* cdsCreditNotes;
    ClientDataSet* cdsCreditNoteItems;
    ClientDataSet* cdsPurOrders;
    ClientDataSet* cdsPurOrdItems;
    ClientDataSet* cdsReceipts;
    ClientDataSet* cdsReceiptItems;
    ClientDataSet* cdsVendInvoice;
    ClientDataSet* cdsVendInvItems;
    ClientDataSet* cdsCashVendInv;
    ClientDataSet* cdsCashVendInvItems;
    ClientDataSet* cdsChecks;
    ClientDataSet* cdsCheckItems;
    ClientDataSet* cdsBankTrans;
    ClientDataSet* cdsBankTransItems;
    ClientDataSet* cdsDebitMemos;
    ClientDataSet* cdsDebitMemoItems;
    ClientDataSet* cdsPickupReq;
    // Report sets (opened by the report pages through OpenReportSet), the
    // lines of one invoice for the invoice reports, and in-memory work sets.
    ClientDataSet* cdsInvSelectedSet;
    ClientDataSet* cdsVendInvSelectedSet;
    ClientDataSet* cdsCustomerList;
    ClientDataSet* cdsVendorList;
    ClientDataSet* cdsCheckSelectedSet;
    ClientDataSet* cdsBankList;
    ClientDataSet* cdsInvAmountItems;
    ClientDataSet* cdsPayItemsByInvoice;
    ClientDataSet* cdsCrNoteItemsByInvoice;
    ClientDataSet* cdsDrMemoItemsByInv;
    ClientDataSet* cdsPayItemsByVendInv;
    ClientDataSet* cdsOutStandingInvoices;
    ClientDataSet* cdsSelectVendForRfq;
    ClientDataSet* cdsOrderItems;
    SqlDataSet* qInvSelectedSet;
    SqlDataSet* qVendInvSelectedSet;
    SqlDataSet* qCustomerList;
    SqlDataSet* qVendorList;
    SqlDataSet* qCheckSelectedSet;
    // The statements of the items of one invoice (parameter INVOICE_ID):
    // the cheque items and debit memos of a vendor invoice, the payment
    // items and credit notes of a customer invoice.
    SqlDataSet* qPayItemsByVendInv;
    SqlDataSet* qDrMemoItemsByInv;
    SqlDataSet* qPayItemsByInvoice;
    SqlDataSet* qCrNoteItemsByInvoice;
    DataSetProvider* dspReport;

private:
    // Construction (SalesDmSetUp.cpp): datasets, fields, indexes, links.
    ClientDataSet* makeTable(const QString& name, const QString& sql);
    ClientDataSet* makeMemoryTable(const QString& name);
    void SetUpParties();
    void SetUpDocuments();
    void SetUpReportSets();
    void SetUpLinks();
    void SetUpAggregates();
    void SetUpCalculatedFields();
    void SetUpLookupFields();
    void SetUpReportConnections();
    void MakeFieldLabelsReadable();

    // Events (SalesDmEvents.cpp): keys and defaults of new records,
    // checks before posting, details with their masters.
    void SetUpEvents();
    // Opens details after master opens (those not open yet) and closes the
    // ones given in closing before it closes.
    void openWith(ClientDataSet* master, QList<ClientDataSet*> opening, QList<ClientDataSet*> closing);
    QHash<const ClientDataSet*, QList<ClientDataSet*>> m_openedWith;
    // Opens a closed dataset at its first use, with the details its opening
    // opens.
    void openAtFirstUse(ClientDataSet* dataSet);
    void SetUpNewRecordEvents();
    void SetUpPartyNewRecords();
    void SetUpSaleDocumentNewRecords();
    void SetUpPurchaseDocumentNewRecords();
    void SetUpItemNewRecords();

    // Calculated fields (SalesDmCalc.cpp), by its steps.
    void SetUpCalcEvents();
    void SetUpDocumentCalcs();
    void SetUpPartyCalcs();
    void SetUpItemCalcs();
    void SetUpPaymentLineCalcs();
    void SetUpReportSetCalcs();
    Money LineOwing(ClientDataSet& Line, const QString& Kind, const char* Key, ClientDataSet* Header, DbQuery& Query);
    struct TOwing;
    std::shared_ptr<TOwing> m_owing;

    // A party's totals or budgets, and the totals of the parties of one
    // branch or currency (SalesDmLedger.cpp).
    Money PartySum(TPartyBalances& Balances, int Party, int FiscalYear, const QDate& Period, bool Budgets,
                   Money& PeriodValue);
    Money PartyGroupTotals(ClientDataSet& Parties, const char* PartyKey, const char* GroupField, int GroupValue,
                           Money& PeriodTotal, int FiscalYear, const QDate& Period, bool Vendors);
    void OpenOutstanding(const QString& Sql, int PartyId);

    std::unique_ptr<TPartyBalances> m_customerBalances;
    std::unique_ptr<TPartyBalances> m_vendorBalances;
    // The balances the customers' rows show (ReadCustomerBalances), by key.
    std::optional<QHash<int, Money>> m_customersShown;
    // The history procedures' calls, prepared at their first use.
    void InsertHistoryEntry(std::unique_ptr<DbQuery>& Call, const char* Procedure, const char* PartyParam, int Party,
                            Money Amount, qint16 TransSource, qint64 TransSourceKey, qint64 JorVouchId, int FY,
                            const QDate& Period);
    std::unique_ptr<DbQuery> m_custHistory;
    std::unique_ptr<DbQuery> m_vendHistory;
    SqlDataSet* qLu;
    DataSetProvider* dspLu;
};

extern TdmSales* dmSales;
