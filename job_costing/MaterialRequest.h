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

// The tax of an item of the part on the line amount DELIVERED x COST: the
// taxes 1 and 2 of the request's project customer that apply to the part
// by its tax code and that the customer is not exempted from (the ledger's
// line taxes). A project without a customer pays none, except that a
// service work order without one raises "Customer was not found".
Money MatReqItemTax(const ClientDataSet& Header, qint64 Part, Money LineAmount);

// True when a stocked part's Quantity exceeds what the request's store has
// available (on hand less allocated).
bool MatReqQuantityIsShort(const ClientDataSet& Header, qint64 Part, Money Quantity);

// Sets TAX_TOTAL of every item from its part, COST and DELIVERED.
void SetMatReqItemTaxes(const ClientDataSet& Header, ClientDataSet& Items);

// Whether a branch that restricts views to departments hides the request
// from the logged-in user: one of SECURITY_LEVEL 1 or less who neither
// heads his department nor manages his branch, the request being of
// another department (BR_DEP_ID).
bool MatReqOutsideUsersDepartment(const ClientDataSet& Header);
// Whether the user may change the request: not posted, the job-costing
// editing right (JobCostEditingAllowed) and not outside his department.
bool MatReqMayBeChanged(const ClientDataSet& Header);

// The refusal (untranslated) of the header's JOB_ID, empty when it is a job of the
// request's project that is not closed: "job was not found", "This job is
// already closed".
QString MatReqJobRefusal(const ClientDataSet& Header);
// The job just chosen in a request's header (stock or vendor request):
// refused, the refusal is shown and JOB_ID cleared.
void CheckMatReqJob(ClientDataSet& Header);
// A request (stock or vendor) just saved on a job of its project other
// than the current one of dmExtraSale->cdsJobsByProject: that job made
// current, and the requests (Header, the job's) and their items read again
// on the request, which the job's requests hold.
void ShowRequestOnItsJob(ClientDataSet& Header, ClientDataSet& Items);

// Saves header and items with their quantities (the item taxes and the
// totals set first). A request the user may not change, and a posted one,
// is refused ("This order can not be modified, Changes will be reverted", its
// changes dropped), an item of quantity 0 or one that hands out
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
