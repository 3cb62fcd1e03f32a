#pragma once

#include "platform/core/Money.h"

#include <QtGlobal>

class ClientDataSet;
namespace ReceivableLists {
struct TDocumentMail;
}

// A stock material request for a job (header and items of the job-costing
// module: cdsMatReqByJob, cdsMatReqItems), kept without a window. Saving
// moves the store's quantities in the save's transaction: the units still
// to hand out (QUANTITY - DELIVERED) are reserved (ALLOCATED) in the
// request's store and the units handed out (DELIVERED) leave its on-hand
// quantity; a changed store moves both, a deleted request gives them back
// (parts that keep no stock move nothing).

// The header's totals from its items: ITEMS_TOTAL the sum of COST x
// DELIVERED (each product rounded to four decimals, halves to even), TAX1
// the sum of TAX_TOTAL, CUST_TOTAL = ITEMS_TOTAL + TAX1. The header is put
// in edit only when one of them changes.
void SetMatReqTotals(ClientDataSet& Header, ClientDataSet& Items);

// The unit cost an item of the part is proposed at: for a part that keeps
// stock, the cost at which its first layer in its inventory account (for
// the request's originator, branch, department and division) would be
// drawn; without such a layer, and for a part that keeps none, its average
// cost.
Money ProposedItemCost(const ClientDataSet& Header, qint64 Part);

// Saves header and items with their quantities (the totals set first). A
// posted request is refused ("This order can not be modifed, Changes will be
// refert", its changes dropped), an item of quantity 0 or one that hands out
// more than it requests is refused with its message (the changes kept).
// True when committed.
bool SaveMatRequest(ClientDataSet& Header, ClientDataSet& Items);

// Deletes the open request with its items in one save, giving its store back
// the reserved and handed-out units; "Already posted" for a posted one; a
// failure is raised with nothing written.
void DeleteMatRequest(ClientDataSet& Header, ClientDataSet& Items);

// The request's mail to its project's customer: "The materail request was
// not found" without its project; the customer's address checked, the
// subject "MATERIAL REQUEST FOR PROJECT NO: " with the project, the sender
// checked (ReceivableLists::PlanCustomerMail). Raises AppError.
ReceivableLists::TDocumentMail PlanMatRequestMail(const ClientDataSet& Header);
