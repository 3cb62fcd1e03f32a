/*
 * Works out costs, taxes and totals of material requests, checks whether they may be changed, and
 * saves or deletes them. SaveMatRequest shows the full path: open edits are posted, the right to
 * change is checked, item taxes are set, the header totals are summed from them, and
 * TStockDocumentSave stores the result. The tax functions share the general dataset dmMis->cdsGen,
 * which openProjectCustomer fills with the customer and its callers close again, so nothing else
 * may use it in between.
 */
#include "job_costing/MaterialRequest.h"

#include "foundation/Translate.h"
#include "inventory/StockDocumentSave.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobDocuments.h"
#include "job_costing/ProjectRules.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"

#include <QScopeGuard>

using namespace JobDocuments;

namespace {
// The project's customer row in the general dataset, open; false for a
// project without a customer that is no service work order.
bool openProjectCustomer(const ClientDataSet& header)
{
    DbQuery project(dmMis->sqlConn, QStringLiteral("SELECT SERVICE_WO, CUSTOMER_ID FROM PROJECTS WHERE PROJECT_ID = :ID"));
    project.setParam(QStringLiteral("ID"), F(header, "PROJECT_ID").asLargeInt());
    project.open();
    const qint64 customer = project.eof() ? 0 : project.value(1).toLongLong();
    // Only a project that is missing or is no service work order ends here without a customer.
    // Every other case goes on and must find a customer row, or it fails below.
    if (customer == 0 && (project.eof() || project.value(0).toInt() != 1))
        return false;
    ClientDataSet& general = *dmMis->cdsGen;
    // Closed before its query gets a new text, as an open dataset would go on showing the rows of
    // the former one.
    general.close();
    dmMis->qGen->setSql(QStringLiteral("SELECT * FROM CUSTOMERS WHERE CUSTOMER_ID = :ID"));
    general.setParam(QStringLiteral("ID"), customer);
    general.open();
    if (general.isEmpty())
        fail("Customer was not found");
    return true;
}

Money itemTax(qint64 part, Money lineAmount, ClientDataSet& customer)
{
    TdmMain::TPartLineTaxes taxes;
    taxes.Kind = 1;
    dmMain->CalcPartLineTaxes(taxes, part, lineAmount, &customer);
    return taxes.Tax1Amount + taxes.Tax2Amount;
}

Money lineAmountOf(const ClientDataSet& items)
{
    // Counts what was delivered, not what was requested: 3 delivered at a cost of 2.50 make 7.50.
    return amountOf(items, "DELIVERED").multipliedBy(amountOf(items, "COST"));
}
}

void SetMatReqTotals(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    Money items;
    Money taxes;
    if (Items.active()) {
        const int at = Items.recNo();
        for (Items.first(); !Items.eof(); Items.next()) {
            items += lineAmountOf(Items);
            taxes += amountOf(Items, "TAX_TOTAL");
        }
        if (at > 0)
            Items.setRecNo(at);
    }
    // TAX_TOTAL of an item already holds both of its taxes, so TAX1 of the header takes them
    // together. Items of 100 with taxes of 15 give a CUST_TOTAL of 115.
    const std::pair<const char*, Money> totals[] = {{"ITEMS_TOTAL", items}, {"TAX1", taxes}, {"CUST_TOTAL", items + taxes}};
    for (const auto& [column, value] : totals) {
        // Equal values are not written, so a header whose totals are right is not put into edit; a
        // null is replaced even by 0.
        if (!F(Header, column).isNull() && amountOf(Header, column) == value)
            continue;
        if (Header.state() == DataSetState::Browse)
            Header.edit();
        F(Header, column).setAsMoney(value);
    }
}

Money ProposedItemCost(const ClientDataSet& Header, qint64 Part)
{
    // Makes the part the current row of cdsInvParts, from which the average cost and the group are
    // read below.
    dmMain->LocatePartOrFail(Part);
    const ClientDataSet& part = *dmMain->cdsInvParts;
    const Money average = amountOf(part, "AVRG_COST");
    if (F(part, "PART_GROUP").asInteger() >= 3)
        return average;
    const qint64 account = dmMain->GetPartInventoryAccount(Part, F(Header, "ORIGINATOR").asInteger(), F(Header, "BRANCH_ID").asInteger(),
                                                           F(Header, "BR_DEP_ID").asInteger(), F(Header, "BR_DIV_ID").asInteger());
    // The layer cost is asked for only with an account, and it counts only above 0. With no layer
    // and an average of 4.20 the proposal is 4.20.
    const Money layer = account > 0 ? dmMain->GetPartLayerCost(Part, account) : Money();
    return layer > Money() ? layer : average;
}

Money MatReqItemTax(const ClientDataSet& Header, qint64 Part, Money LineAmount)
{
    if (!openProjectCustomer(Header))
        return Money();
    const auto close = qScopeGuard([] { dmMis->cdsGen->close(); });
    return itemTax(Part, LineAmount, *dmMis->cdsGen);
}

bool MatReqQuantityIsShort(const ClientDataSet& Header, qint64 Part, Money Quantity)
{
    const double available = GetPartAvailableQuant(Part, F(Header, "STORE_ID").asInteger());
    // An available quantity of -1 is never reported as short. Rounding to 4 decimals removes the
    // noise of the double, so that 2.99999999 available is enough for a quantity of 3.
    return available != -1 && Quantity > Money::fromDouble(available).rounded(4);
}

void SetMatReqItemTaxes(const ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    if (!Items.active() || Items.isEmpty())
        return;
    // The customer is opened once for all items. Without one every item gets a tax of 0, which
    // also clears taxes left from before.
    const bool customer = openProjectCustomer(Header);
    const auto close = qScopeGuard([] { dmMis->cdsGen->close(); });
    const int at = Items.recNo();
    for (Items.first(); !Items.eof(); Items.next()) {
        const qint64 part = F(Items, "PART_ID").asLargeInt();
        const Money tax = customer && part != 0 ? itemTax(part, lineAmountOf(Items), *dmMis->cdsGen) : Money();
        // Items whose tax is already right are not touched and so do not become pending changes.
        if (!F(Items, "TAX_TOTAL").isNull() && amountOf(Items, "TAX_TOTAL") == tax)
            continue;
        Items.edit();
        F(Items, "TAX_TOTAL").setAsMoney(tax);
        Items.post();
    }
    if (at > 0)
        Items.setRecNo(at);
}

bool MatReqOutsideUsersDepartment(const ClientDataSet& Header)
{
    // The department limit holds for security levels up to 1; from 2 on a request of another
    // department passes.
    return CurrentUserRights().SecurityLevel <= 1 && OutsideOwnDepartment(F(Header, "BR_DEP_ID").asInteger());
}

bool MatReqMayBeChanged(const ClientDataSet& Header)
{
    return F(Header, "POSTED").asInteger() != 1 && JobCostEditingAllowed() && !MatReqOutsideUsersDepartment(Header);
}

QString MatReqJobRefusal(const ClientDataSet& Header)
{
    // The job has to belong to the request's project; an existing job of another project is
    // reported as not found. An empty text means the job can be used.
    DbQuery job(dmMis->sqlConn, QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = :JOB AND PROJECT_ID = :PROJECT"));
    job.setParam(QStringLiteral("JOB"), F(Header, "JOB_ID").asLargeInt());
    job.setParam(QStringLiteral("PROJECT"), F(Header, "PROJECT_ID").asLargeInt());
    job.open();
    if (job.eof())
        return QStringLiteral("job was not found");
    if (job.value(0).toInt() == 1)
        return QStringLiteral("This job is already closed");
    return {};
}

void CheckMatReqJob(ClientDataSet& Header)
{
    const QString refusal = MatReqJobRefusal(Header);
    if (refusal.isEmpty())
        return;
    ShowTranslatedMessage(refusal);
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    // The refused job is taken out of the request, and the header stays in edit so that another
    // can be chosen.
    F(Header, "JOB_ID").clear();
}

void ShowRequestOnItsJob(ClientDataSet& Header, ClientDataSet& Items)
{
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    const qint64 job = F(Header, "JOB_ID").asLargeInt();
    // The locate at the end also moves the jobs list to the request's job. When the list is
    // closed, already stands there or lacks the job, nothing is read again.
    if (!jobs.active() || F(jobs, "JOB_ID").asLargeInt() == job || !jobs.locate(QStringLiteral("JOB_ID"), job))
        return;
    // Kept before the refresh, which may leave the header on another row; the items are read again
    // only once the request is current.
    const QVariant request = F(Header, "REQUEST_ID").value();
    Header.refresh();
    Header.locate(QStringLiteral("REQUEST_ID"), request);
    Items.refresh();
}

bool SaveMatRequest(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    postPending(Header);
    const qint64 request = F(Header, "REQUEST_ID").asLargeInt();
    // The loaded header may be older than the stored one, so POSTED is asked for by key as well.
    if (!MatReqMayBeChanged(Header) || PostedInBook(QStringLiteral("MATERIAL_REQUSITIONS"), QStringLiteral("REQUEST_ID"), request)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be modified, Changes will be reverted"));
        Items.cancelUpdates();
        Header.cancelUpdates();
        return false;
    }
    // Taxes come before totals, because the totals add up TAX_TOTAL of the items.
    SetMatReqItemTaxes(Header, Items);
    SetMatReqTotals(Header, Items);
    // SetMatReqTotals may have put the header into edit again, so it is posted a second time.
    postPending(Header);
    TStockDocumentSave save(Header, Items, TStockDocumentSave::RequestStores());
    return save.Save();
}

void DeleteMatRequest(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    TStockDocumentSave save(Header, Items, TStockDocumentSave::RequestStores());
    DeleteUnpostedDocument(Header, Items, [&save] { save.ParentDeltaCallback(); }, [&save] { save.ChildDeltaCallback(); });
}

ReceivableLists::TDocumentMail PlanMatRequestMail(const ClientDataSet& Header)
{
    // The left join keeps a project without a customer, whose address is then empty; only a
    // missing job or project fails.
    DbQuery project(dmMis->sqlConn, QStringLiteral("SELECT P.PROJECT_ID, C.EMAIL FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID"
                                                   " LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID WHERE J.JOB_ID = :JOB"));
    project.setParam(QStringLiteral("JOB"), F(Header, "JOB_ID").asLargeInt());
    project.open();
    if (project.eof())
        fail("The material request was not found");
    return ReceivableLists::PlanCustomerMail(
        project.value(1).toString(), TranslateMessageText(QStringLiteral("MATERIAL REQUEST FOR PROJECT NO: ")) + project.value(0).toString());
}
