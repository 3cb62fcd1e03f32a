#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class ClientDataSet;

// The ledger's part services that the document postings call: the sale
// account of a part, the draw of sold quantities from the cost layers, the
// taxes of a line and the registration of an amount that crosses into the
// administrative department. They are dmMain's unless a test replaces
// them; a posting that needs one that is not set fails with a message
// naming it.

// The taxes of one document line: Kind 1 a sale line (the customer's taxes
// and their payable categories), any other a purchase line.
struct TLineTaxes {
    int Kind = 1;
    int Tax1FinanId = 0;
    int Tax2FinanId = 0;
    int Tax3FinanId = 0;
    Money Tax1Amount;
    Money Tax2Amount;
    Money Tax3Amount;
};

struct TPostingLedgerServices {
    // The part's sale account for the employee, branch, department and
    // division; 0 when none results.
    std::function<qint64(qint64 PartId, int EmpId, int BranchId, int DepId, int DivId)> PartSaleAccount;
    // Draws the stored items' quantities of the document on the header's
    // current row from the cost layers and fills dmMain->cdsSoldPartCostInfo;
    // with DrawingId the drawing's number comes back there for the caller to
    // write in the header's COST_ID.
    std::function<bool(const QString& HeaderTable, const QString& ItemTable, ClientDataSet& Header,
                       const QString& QuantityField, qint64* DrawingId)>
        DrawSoldPartsFromCostLayers;
    // The taxes of a line of the part (0: the current part of
    // dmMain->cdsInvParts) on the amount.
    std::function<bool(TLineTaxes& Taxes, qint64 PartId, Money Amount)> CalcPartLineTaxes;
    // Stages Amount of AccId in dmMain->cdsJvAccData when AccId and ContAccId
    // lie in different account departments; answers whether it did.
    std::function<bool(qint64 AccId, qint64 ContAccId, Money Amount)> AddQualifiedAdminTranAmount;
};

// One row of a posting's document read by its key (the parameter ID) on
// the program's connection, in the transaction when one is given: column
// name to value, empty when there is no such row.
QVariantMap ReadDocumentRow(const QString& sql, qint64 key, std::optional<int> transaction = std::nullopt);

// The ledger's own services (dmMain's), the process-wide set's start.
TPostingLedgerServices LedgerPostingServices();
// The process-wide set.
TPostingLedgerServices& PostingLedgerServices();

// "The ledger service " + name + " is not available" when the service is
// not set.
template <typename Service>
const Service& RequiredService(const Service& service, const char* name);
void RaiseMissingPostingService(const char* name);

template <typename Service>
const Service& RequiredService(const Service& service, const char* name)
{
    if (!service)
        RaiseMissingPostingService(name);
    return service;
}
