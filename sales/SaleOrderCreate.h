#pragma once

// The documents a sale order makes (its Create button), without a window.

// The current order of dmSales->cdsSaleOrders (state 3 or 4) billed: one
// invoice per account department of its lines' sale accounts (through
// ledger/CreateCustomerInvoice.h), each line billing what was DELIVERED
// (lines with nothing delivered left out), the group's amount and taxes by
// the order tax rule. The order keeps its own totals. Answers the invoices
// written; a failure ends the loop (the invoices written stay) and raises
// its reason.
int CreateInvoicesFromOrder();

// Purchase orders for the current order's lines the stock does not cover
// (BACK_ORDERABLE parts; the available stock of every branch, or of the
// user's branch only): one purchase order per vendor, the part's best
// vendor first, parts without a best vendor joining the first vendor in the
// walk that sells them; each header and its lines applied together in one
// transaction. Shows "No purchase orders were created because all parts are
// in stock" or the count " purchase orders were created". Answers the
// count; a failing order raises its reason (the orders applied stay, the
// failing one is dropped).
int CreatePurOrdersForShortParts(bool UserBranchOnly);
