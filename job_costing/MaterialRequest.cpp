#include "job_costing/MaterialRequest.h"

#include "foundation/Translate.h"
#include "inventory/StockDocumentSave.h"
#include "job_costing/JobDocuments.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "sales/ReceivableLists.h"
#include "sales/SettlementSave.h"
#include "startup/MisDm.h"

using namespace JobDocuments;

void SetMatReqTotals(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    Money items;
    Money taxes;
    if (Items.active()) {
        const int at = Items.recNo();
        for (Items.first(); !Items.eof(); Items.next()) {
            items += amountOf(Items, "COST").multipliedBy(amountOf(Items, "DELIVERED"));
            taxes += amountOf(Items, "TAX_TOTAL");
        }
        if (at > 0)
            Items.setRecNo(at);
    }
    const std::pair<const char*, Money> totals[] = {{"ITEMS_TOTAL", items}, {"TAX1", taxes}, {"CUST_TOTAL", items + taxes}};
    for (const auto& [column, value] : totals) {
        if (!F(Header, column).isNull() && amountOf(Header, column) == value)
            continue;
        if (Header.state() == DataSetState::Browse)
            Header.edit();
        F(Header, column).setAsMoney(value);
    }
}

Money ProposedItemCost(const ClientDataSet& Header, qint64 Part)
{
    dmMain->LocatePartOrFail(Part);
    const ClientDataSet& part = *dmMain->cdsInvParts;
    const Money average = amountOf(part, "AVRG_COST");
    if (F(part, "PART_GROUP").asInteger() >= 3)
        return average;
    const qint64 account = dmMain->GetPartInventoryAccount(Part, F(Header, "ORIGINATOR").asInteger(), F(Header, "BRANCH_ID").asInteger(),
                                                           F(Header, "BR_DEP_ID").asInteger(), F(Header, "BR_DIV_ID").asInteger());
    const Money layer = account > 0 ? dmMain->GetPartLayerCost(Part, account) : Money();
    return layer > Money() ? layer : average;
}

bool SaveMatRequest(ClientDataSet& Header, ClientDataSet& Items)
{
    postPending(Items);
    postPending(Header);
    const qint64 request = F(Header, "REQUEST_ID").asLargeInt();
    if (F(Header, "POSTED").asInteger() == 1 || JobDocuments::postedInBook("MATERIAL_REQUSITIONS", "REQUEST_ID", request)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be modifed, Changes will be refert"));
        Items.cancelUpdates();
        Header.cancelUpdates();
        return false;
    }
    SetMatReqTotals(Header, Items);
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
    DbQuery project(dmMis->sqlConn, QStringLiteral("SELECT P.PROJECT_ID, C.EMAIL FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID"
                                                   " LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID WHERE J.JOB_ID = :JOB"));
    project.setParam(QStringLiteral("JOB"), F(Header, "JOB_ID").asLargeInt());
    project.open();
    if (project.eof())
        fail("The materail request was not found");
    return ReceivableLists::PlanCustomerMail(
        project.value(1).toString(), TranslateMessageText(QStringLiteral("MATERIAL REQUEST FOR PROJECT NO: ")) + project.value(0).toString());
}
