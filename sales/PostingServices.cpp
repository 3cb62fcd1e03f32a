/*
 * Connects the document postings to the ledger through a set of replaceable functions, and reads
 * single document rows by key. The default functions forward to dmMain, and PostingLedgerServices
 * hands out one shared set by reference, so a function replaced there serves all later users of
 * that set.
 */
#include "sales/PostingServices.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/db/DbColumn.h"
#include "platform/db/DbQuery.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

TPostingLedgerServices LedgerPostingServices()
{
    TPostingLedgerServices services;
    // The lambdas look up dmMain when they are called, so the set can be built before the data
    // module exists.
    services.PartSaleAccount = [](qint64 PartId, int EmpId, int BranchId, int DepId, int DivId) {
        return dmMain->GetPartSaleAccount(PartId, EmpId, BranchId, DepId, DivId);
    };
    services.DrawSoldPartsFromCostLayers = [](const QString& HeaderTable, const QString& ItemTable, ClientDataSet& Header,
                                              const QString& QuantityField, qint64* DrawingId) {
        return dmMain->DrawSoldPartsFromCostLayers(HeaderTable, ItemTable, Header, QuantityField, DrawingId);
    };
    services.CalcPartLineTaxes = [](TLineTaxes& Taxes, qint64 PartId, Money Amount) {
        // The ledger has its own tax type: Kind is copied in and the six results are copied back,
        // also when the calculation answers false.
        TdmMain::TPartLineTaxes result;
        result.Kind = Taxes.Kind;
        const bool done = dmMain->CalcPartLineTaxes(result, PartId, Amount, dmSales ? dmSales->cdsCustomers : nullptr);
        Taxes.Tax1FinanId = result.Tax1FinanId;
        Taxes.Tax2FinanId = result.Tax2FinanId;
        Taxes.Tax3FinanId = result.Tax3FinanId;
        Taxes.Tax1Amount = result.Tax1Amount;
        Taxes.Tax2Amount = result.Tax2Amount;
        Taxes.Tax3Amount = result.Tax3Amount;
        return done;
    };
    services.AddQualifiedAdminTranAmount = [](qint64 AccId, qint64 ContAccId, Money Amount) {
        return dmMain->AddQualifiedAdminTranAmount(AccId, ContAccId, Amount);
    };
    return services;
}

TPostingLedgerServices& PostingLedgerServices()
{
    // Built at the first call; later calls return the same object with its replacements.
    static TPostingLedgerServices services = LedgerPostingServices();
    return services;
}

void RaiseMissingPostingService(const char* name)
{
    throw AppError(TranslateMessageText(QStringLiteral("The ledger service is not available: ")) + QString::fromLatin1(name));
}

QVariantMap ReadDocumentRow(const QString& sql, qint64 key, std::optional<int> transaction)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), key);
    query.open();
    // Only the first row is read. Null columns keep their names as keys, so an empty map means no
    // row.
    QVariantMap row;
    if (query.eof())
        return row;
    const QList<DbColumn>& columns = query.columns();
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns[i].name, query.value(i));
    return row;
}
