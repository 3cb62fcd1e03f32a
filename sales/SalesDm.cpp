/*
 * Builds the shared sales module object and controls when its datasets open, close, reread and
 * save. The constructor reads the connection of dmMis, so dmMis must exist first; DataModuleCreate
 * then finishes the fields and prepares the current user's tables. That path runs from
 * OpenCurUserTbls through OpenApplicationTables, which turns an application code into datasets, to
 * openAtFirstUse, which follows m_openedWith down to the details. UpdateServer saves a dataset and
 * turns the first refusal into an AppError. OpenReportSet serves the report sets through one
 * provider, and the statement builders at the end supply SQL text.
 */
#include "sales/SalesDm.h"

#include "foundation/Globals.h"
#include "foundation/LanguageSwitch.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "ledger/PartyBalances.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

TdmSales* dmSales = nullptr;

namespace {
// The datasets each application code opens, in order (level is the
// employee's security level).
QList<ClientDataSet*> applicationTables(const TdmSales& dm, int code, int level)
{
    // Codes without a case, such as 0 or 4, give an empty list, so a caller can run through a
    // whole range without testing each code. The lists overlap (cdsVendors stands under 2, 5 and
    // 9), so the same dataset can be asked for more than once.
    switch (code) {
    case 1:
        return {dm.cdsChecks};
    case 2:
        return {dm.cdsVendors, dm.cdsContByVend, dm.cdsInvByVend, dm.cdsChecks, dm.cdsBankTrans, dm.cdsPurOrders,
                dm.cdsVendInvoice, dm.cdsDebitMemos};
    case 3:
        return {dm.cdsCustomers, dm.cdsContByCust, dm.cdsCustInvoices, dm.cdsInvByCust, dm.cdsSaleOrders,
                dm.cdsCreditNotes, dm.cdsPayments};
    case 5: {
        QList<ClientDataSet*> tables{dm.cdsVendors, dm.cdsPickupReq, dm.cdsPurOrders, dm.cdsReceipts, dm.cdsVendParts};
        // Level 0 or 1 gets no vendor invoices through code 5, but code 2 lists them whatever the
        // level.
        if (level > 1)
            tables << dm.cdsVendInvoice;
        return tables;
    }
    case 6: {
        QList<ClientDataSet*> tables{dm.cdsCustomers, dm.cdsShipers, dm.cdsSaleOrders, dm.cdsShipments};
        if (level > 1)
            tables << dm.cdsCustInvoices;
        return tables;
    }
    case 9:
        return {dm.cdsVendors};
    default:
        return {};
    }
}

// The description of an application code in the applications list; null
// when the list does not hold the code. Until the login loads the list,
// every code counts as present.
QVariant applicationDescription(int code)
{
    ClientDataSet* list = dmMis->cdsApplic;
    // The caller takes a null variant as "not listed", so this must return a variant holding an
    // empty string; a bare QVariant() would make OpenApplicationTables skip every code.
    if (!list || !list->active())
        return QString();
    const QVariant description = list->lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION"));
    // Code 0 passes even when the list lacks it, with an empty text in the start-up status.
    if (description.isNull() && code == 0)
        return QString();
    return description;
}

// The application codes of the employee's rights, in their order.
QList<int> employeeApplications(int employeeId)
{
    DbQuery access(dmMis->sqlConn, QStringLiteral("SELECT APPLICATION_ID FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = :ID"));
    access.setParam(QStringLiteral("ID"), employeeId);
    QList<int> codes;
    for (access.open(); !access.eof(); access.next())
        codes << access.value(0).toInt();
    return codes;
}

const QString CustInvoiceSetColumns = QStringLiteral(
    "INVOICE_ID, CURRENCY_ID, CUSTOMER_ID, AMOUNT, WRITE_OFF, DISCOUNT, TAX1, TAX2, ONTIME_PAY_DISCOUNT, PAYMENT,"
    " STORE_ID, EMPLOYEE_ID, DUE_DATE, PERIOD, FISCAL_YEAR, ENTRY_DATE");
const QString VendInvoiceSetColumns = QStringLiteral(
    "INVOICE_ID, CURRENCY_ID, VENDOR_ID, AMOUNT, DISCOUNT, PAYMENT, TOTAL_TAX, PUR_RET_AMOUNT, EMPLOYEE_ID, ENTRY_DATE,"
    " FISCAL_YEAR, PERIOD, DUE_DATE");

QString setStatement(const QString& columns, const char* table, const QString& where)
{
    // The condition is appended after arg() has run, so a percent sign in it, as in LIKE '%1', is
    // not taken for a placeholder. It goes in as written: the caller supplies valid SQL without
    // the word WHERE.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, QString::fromLatin1(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}
}

TdmSales::TdmSales(QObject* parent) : DataModule(QStringLiteral("dmSales"), parent)
{
    SetUpParties();
    SetUpDocuments();
    SetUpReportSets();
    SetUpLinks();
    SetUpAggregates();
    SetUpCalculatedFields();
    SetUpEvents();
    SetUpCalcEvents();
    SetUpReportConnections();
    m_customerBalances = std::make_unique<TPartyBalances>(dmMis->sqlConn, QStringLiteral("CUST_ACC_TOTALS"),
                                                          QStringLiteral("CUSTOMER_ID"));
    m_vendorBalances = std::make_unique<TPartyBalances>(dmMis->sqlConn, QStringLiteral("VEND_ACC_TOTALS"),
                                                        QStringLiteral("VENDOR_ID"));
    // The lists' "paid with" texts are kept with their rows: read again in
    // the new language, unless a row is being changed.
    AddLanguageSwitchStep(this, [this] {
        for (ClientDataSet* documents : {cdsCustInvoices, cdsVendInvoice, cdsBankTrans})
            RereadIdleList(*documents);
    });
}

void TdmSales::RereadIdleList(ClientDataSet& List)
{
    // A list that fails one of these tests is passed over, not queued: it keeps its old rows until
    // something else reads it again.
    if (List.active() && List.state() == DataSetState::Browse && !List.hasPendingChanges())
        List.refresh();
}

TdmSales::~TdmSales()
{
    // The datasets go before the statements they read.
    const QObjectList owned = children();
    // The loop runs over a copy because each deleted child takes itself off the parent's list.
    // Left to the QObject destructor, the children would go only after the module's own members,
    // such as the prepared queries, were destroyed.
    qDeleteAll(owned);
}

void TdmSales::DataModuleCreate()
{
    DataModuleCreate(true);
}

void TdmSales::DataModuleCreate(bool FromStartup)
{
    if (dmMis->terminating)
        return;
    if (FromStartup) {
        // The lookup fields come before the labels so that the label pass covers them too.
        SetUpLookupFields();
        MakeFieldLabelsReadable();
    }
    if (CompanySetupPending || Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening user tables")));
    OpenCurUserTbls();
    CreateReportAuxlaryTbls();
}

void TdmSales::MakeFieldLabelsReadable()
{
    for (ClientDataSet* dataSet : findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly))
        DataModule::MakeFieldLabelsReadable(*dataSet);
}

void TdmSales::OpenCurUserTbls()
{
    // Tested here as well as in DataModuleCreate because this method is public and can be called
    // on its own.
    if (Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    // The shipping agents are prepared for every user, whatever his applications.
    openAtFirstUse(cdsShipers);
    if (CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") >= 2) {
        for (int code = 0; code <= 11; ++code)
            OpenApplicationTables(code);
        return;
    }
    for (int code : employeeApplications(CurEmpInt("EMPLOYEE_ID")))
        OpenApplicationTables(code);
}

void TdmSales::OpenApplicationTables(int Code)
{
    const QVariant description = applicationDescription(Code);
    if (description.isNull())
        return;
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening sales tables for: ")) + description.toString());
    // The administrator counts as level 4, so the tests for a level above 1 pass without reading
    // his employee row.
    const int level = CurUserIsDbAdmin ? 4 : CurEmpInt("SECURITY_LEVEL");
    for (ClientDataSet* table : applicationTables(*this, Code, level))
        openAtFirstUse(table);
}

void TdmSales::openAtFirstUse(ClientDataSet* dataSet)
{
    dataSet->openOnFirstUse();
    // Details are followed recursively, so a detail's own details are reached too. The links in
    // m_openedWith must not form a circle, or this would not end.
    for (ClientDataSet* detail : m_openedWith.value(dataSet))
        openAtFirstUse(detail);
}

void TdmSales::CloseAllTbls()
{
    for (ClientDataSet* dataSet :
         {cdsVendPartsByVend, cdsVendParts, cdsCustInvoices, cdsPayments, cdsCustomers, cdsContByCust, cdsSitesByCust,
          cdsInvByCust, cdsSaleOrdItems, cdsSaleOrders, cdsCreditNotes, cdsDebitMemos, cdsVendors, cdsContByVend,
          cdsInvByVend, cdsChecks, cdsBankTrans, cdsPurOrdItems, cdsPurOrders, cdsReceiptItems, cdsReceipts,
          cdsVendInvoice, cdsShipers, cdsShipments})
        dataSet->close();
    if (dmMain)
        dmMain->cdsStores->close();
    cdsCashVendInv->close();
}

void TdmSales::CloseBasicTbls()
{
    cdsSitesByCust->close();
}

void TdmSales::RefreshLookupFieldValList() {}

void TdmSales::CreateReportAuxlaryTbls()
{
    // A rerun after a change of user finds the set already made and only empties it, keeping its
    // index.
    if (cdsInvAmountItems->active()) {
        cdsInvAmountItems->emptyDataSet();
        return;
    }
    cdsInvAmountItems->createDataSet();
    // The rows are working data with nowhere to be saved, so no change log is kept for them.
    cdsInvAmountItems->setLogChanges(false);
    if (!cdsInvAmountItems->indexNames().contains(QStringLiteral("ndxEntryDate")))
        cdsInvAmountItems->addIndex(QStringLiteral("ndxEntryDate"), QStringLiteral("EntryDate"));
    cdsInvAmountItems->setIndexName(QStringLiteral("ndxEntryDate"));
}

bool TdmSales::EditingIsAllowed()
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    if (!delta.active())
        return true;
    QVariant status;
    // Later rows overwrite earlier ones, and inserted or modified rows are passed over: an
    // unmodified row with STATUS 2 followed by a modified one with 1001 leaves 2, so editing is
    // allowed. With no row that counts, status stays null and the answer is also true.
    for (delta.first(); !delta.eof(); delta.next()) {
        const UpdateStatus kind = delta.updateStatus();
        if (kind == UpdateStatus::Unmodified || kind == UpdateStatus::Deleted)
            status = F(delta, "STATUS").value();
    }
    return status.isNull() || status.toInt() <= 1000;
}

int TdmSales::ConvertFiscalYearToInteger(const QDate& Date)
{
    return Date.year();
}

QString TdmSales::GetVoucherSource(int, qint64)
{
    return {};
}

void TdmSales::UpdateServer(ClientDataSet& DataSet)
{
    if (dmReport && dmReport->Reporting)
        return;
    // Settles a row still in edit before the changes are counted; counted first, that row could be
    // missed.
    DataSet.checkBrowseMode();
    if (DataSet.changeCount() == 0)
        return;
    QString failure;
    // Replaces the dataset's own reconcile handler for this save, so the refusal reaches the
    // caller as an exception instead of that handler's response. Only the first message is kept.
    // The handler refers to the local failure text, so it must not outlive this call.
    ScopedHandler guard(DataSet.onReconcileError,
                        [&failure](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction& action) {
                            if (failure.isEmpty())
                                failure = e.message;
                            action = ReconcileAction::Skip;
                        });
    if (DataSet.applyUpdates(0) > 0)
        throw AppError(failure);
}

void TdmSales::GeneralReconcileError(ClientDataSet& DataSet, const ReconcileError& E, UpdateKind Kind,
                                     ReconcileAction& Action)
{
    dmMis->GeneralReconcileError(DataSet, E, Kind, Action);
}

void TdmSales::OpenReportSet(ClientDataSet& Set, SqlDataSet& Query, const QString& Sql, const QVariantMap& Params)
{
    // The set is closed before its provider, statement and parameters change, and opened only once
    // all are in place.
    Set.close();
    // An empty Sql keeps the statement the query already has.
    if (!Sql.isEmpty())
        Query.setSql(Sql);
    // dspReport has one source at a time, so each call points it at the query of the set being
    // opened, away from the one before.
    dspReport->setDataSet(&Query);
    Set.setProvider(dspReport);
    for (auto it = Params.begin(); it != Params.end(); ++it)
        Set.setParam(it.key(), it.value());
    Set.open();
}

QString TdmSales::CustInvoiceSetStatement(const QString& Where)
{
    return setStatement(CustInvoiceSetColumns, "CUST_INVOICES", Where);
}

QString TdmSales::VendInvoiceSetStatement(const QString& Where)
{
    return setStatement(VendInvoiceSetColumns, "VENDOR_INVOICES", Where);
}

QString TdmSales::CheckSetStatement(const QString& Where)
{
    // The left join keeps cheques without a matching vendor, with NAME null. Both tables have a
    // VENDOR_ID, so a condition must name its table: "C.VENDOR_ID = 7", not "VENDOR_ID = 7".
    return setStatement(QStringLiteral("C.BANK_ID, C.CHECK_DATE, C.CHECK_ID, C.CHECK_NO, C.NET_PAY_AMOUNT, C.PERIOD,"
                                       " C.RECONCILED, C.VENDOR_ID, V.NAME"),
                        "CHECKS C LEFT JOIN VENDORS V ON V.VENDOR_ID = C.VENDOR_ID", Where);
}
