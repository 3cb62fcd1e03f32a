#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

class ClientDataSet;

// The lines a vendor invoice takes from the purchase order it bills,
// without a window: the stock received on the order at its cost, the
// branch taxes of parts sold on, and the order's import tax.
namespace VendInvoiceOrderLines {

// The import tax of the order: over all its items QUANTITY x COST x the
// rate of the part's import tax code / 100 (a code without a rate adds
// nothing). "Order was not found"; an item whose part is missing: "Part
// was not found, Order can not be posted".
Money ImportTaxOfOrder(qint64 OrderId);

// Fills the current vendor invoice (header, in insert or edit) from the
// order: its item rows are replaced, the header takes the order's number,
// title (when it has no description), originator, department, division and
// currency; a vendor who pays import tax gives TOTAL_TAX the order's import
// tax. Each stock part's received quantity x cost adds to the stock line
// (on the company's vendor part inventory category); the branch taxes of the
// order's store are added to it, except for parts marked sold, whose taxes 1
// and 2 become lines of their own (TOTAL_TAX their sum, replacing the import
// tax). Other parts give nothing. Lines are written only when not 0; a
// category the company lacks is asked for ("the ory financial for this
// company is missing. Do you want to select one?"). AMOUNT follows.
// Refusals: "Vendor has to be selected first", "Purchase order was not
// found" (also an order of another vendor), "Vendor was not found", "The
// employee who entered the purchase order was not found".
void FillFromPurchaseOrder(ClientDataSet& header, ClientDataSet& items, qint64 OrderId);

// The vendors of the branch's received orders not yet invoiced, as one
// text: the heading " ID      NAME ", then a line per order with its
// vendor's key, four blanks and name; "There are no more outstanding
// purchase orders" when there is none (texts translated).
QString OutstandingOrderVendors();

}
