#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <optional>

class ClientDataSet;

// The life of a sale document without a window: a customer's request for
// quotation (state 0), the quotation (1), the order (2) that reserves its
// parts in the order's store, and its end as completed (3), closed (4) or
// cancelled (5). States move forward only. The rules act on the current
// row of dmSales->cdsSaleOrders and its items in cdsSaleOrdItems; every
// question goes through the dialog seam.
//
// The store counters an order moves (STORE_PARTS of the order's store):
//   placing (2):  ALLOCATED + QUANTITY, BACK_ORDERED + the line's shortfall
//                 (what the quotation found short), kept on the line in
//                 SALE_ORDER_ITEMS.BACK_ORDERED;
//   cancel (5), Complete of a line, a line deleted, the order closed:
//                 ALLOCATED - (QUANTITY - DELIVERED), the unshipped rest,
//                 and BACK_ORDERED - the line's shortfall;
// always in the one transaction that also writes the order's change (its
// state, its lines): a save that fails moves no counter.
namespace SaleOrderRules {

enum State { RequestForQuote = 0, Quote = 1, OnOrder = 2, Completed = 3, Closed = 4, Canceled = 5 };

// Whether the current user may change the order (its state and
// department): level 2 and up always; else not once it is completed,
// closed or cancelled; department heads and branch managers may; others
// not another department's order where the branch restricts viewing.
bool EditingIsAllowed(int Status, int OrderDepartment);

// The order tax rule over a set of items (QUANTITY, PRICE, PART_ID) sold to
// the customer: taxes 1 and 2 of the customer (unless exempt) on the parts
// whose TAX_CODE holds the tax's trimmed code. "Customer was not found"
// raised; a part missing from dmMain->cdsInvParts shows "Part was not
// found, Order can not be posted" and gives nullopt.
struct Taxes {
    Money Tax1;
    Money Tax2;
};
std::optional<Taxes> OrderTaxes(int CustomerId, ClientDataSet& Items);

// ITEMS_TOTAL, TAX1 and TAX2 of the current order from its items (the
// header left in edit).
void RecalculateTotals();

// Opening a quotation (Status 1): "Check price for Part: " and the part's
// description for every line priced below zero; other states say nothing.
void WarnOfNegativePrices(int Status, ClientDataSet& Items);

// The quotation's back orders: each line's DELIVERED := available -
// QUANTITY (a number not above 0) when the branch's available stock does
// not cover it, else 0. "Store was not found".
void ComputeQuoteBackOrders();

// The state chosen in the status box (Old: the state the order had). The
// refusals and questions of the workflow are shown; true when the state
// changed and was saved, false when it stays Old (the order's STATUS is
// put back). A failing save raises AppError with the database's reason;
// the order's own changes are then dropped and nothing is written.
bool ChangeStatus(int NewStatus, int Old);

// The Complete button on the current line (see the class comment): the
// line's counters, the line and the order's closing (state 3 when every
// line is shipped, 4 when every line short of it is completed, with
// CLOSED_ON) in one transaction. "Part was not found, item can not be set
// as completed". True when something was written.
bool CompleteCurrentItem();

// The save of the order's own changes (header and items) in one
// transaction; lines deleted from an order in state 2 give back their
// reservation in it. Raises AppError with the reason when it fails (the
// changes stay).
void Save();

// The reservation counters the deleted lines of an order in state 2 give
// back, for a save's items callback (dmMis->cdsChildDelta); Store is the
// order's store.
void ReleaseDeletedItems(int Status, int Store);

// The state an order reaches from its lines: 3 when every line's rest
// (QUANTITY - DELIVERED, its whole units) is 0, 4 when each line with a
// rest is COMPLETED, else nullopt (no line, or nothing shipped yet when
// CountShipped).
std::optional<int> StateFromItems(ClientDataSet& Items, bool RequireDelivery);

// The shortfall every line of the order still holds leaves the store's
// BACK_ORDERED and the lines keep none, in the caller's transaction (the
// order is closed).
void ReleaseOrderShortfall(qint64 OrderId, int Store);

// PRINTED := 1 for the current order, written at once, and the row read
// again.
void MarkPrinted();

// The status box's caption of the Create button, by state.
QString CreateCaption(int Status);

// Whether an invoice was made from the order (its related records hold an
// invoice).
bool InvoiceIssued(qint64 OrderId);
// Create is offered unless an invoice was made from the order, and always
// for a customer who takes no back orders (CustomerBackOrder 0).
bool CreateIsEnabled(bool InvIssued, int CustomerBackOrder);

// The customer's BACK_ORDER (1 when the customer is not listed).
int CustomerBackOrder(const QVariant& CustomerId);

// "Order no: " + the order's key + " for vendor: " + the customer's key,
// both texts translated: the title a new order takes.
QString OrderTitle(qint64 OrderId, const QVariant& CustomerId);

// The terms box of a customer: DISCOUNT with two decimals and "% " when
// not zero, then DISCOUNT_DAYS when not zero or after a discount, then
// " Net " and NET_DAYS when not zero or after text. The word is Arabic
// (" الصافي ") when documents print in Arabic: printing language 1, or 0
// (the interface's) with an Arabic interface.
QString TermsText(const QVariant& CustomerId);

// The user chose the customer of the current order (in edit): CURRENCY_ID
// the customer's currency, or the order's branch's when the customer has
// none; an empty TITLE becomes OrderTitle.
void CustomerChosen();

// The user chose the department of the current order (in edit): where the
// company keeps departments and it is not the user's own, ORIGINATOR
// becomes that department's head, or without one the first employee of the
// user's branch and department, or nobody.
void DepartmentChosen();

// The user chose the store of the current order (in edit): BRANCH_ID
// becomes the store's branch; a store without one is refused ("Store
// branch was not found").
void StoreChosen();

}
