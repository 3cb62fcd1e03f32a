#pragma once

#include "sales/DocumentVoucher.h"

#include <QByteArray>
#include <QtGlobal>

class ClientDataSet;

// The posting of a customer invoice without a window: the invoice on the
// current row of dmSales->cdsCustInvoices, as saved (its items are read
// from the database), becomes one journal voucher of the receivables
// ledger (3 / 301 / 23), the customer's history line and period balance,
// the links between invoice, voucher and the sale order or project it came
// from, the sale order's INVOICED flag or the project's INVOICE_ID, the
// drawn cost layers of a stand-alone invoice, and POSTED = 1 with the
// invoice's rate, all in one transaction on dmMis->sqlConn.
//
// Checks before the transaction (each refusal shown through the dialog
// seam; nothing written): not posted yet as the list shows it, the current
// fiscal year (asked), the customer and the invoice currency, the rates
// and gain/loss categories, the sale order or project the invoice names,
// and, for a cash invoice paid in an unknown way, the receivable category
// the user picks. The book's own checks come first in the transaction,
// before it writes or takes a key: the open period, and the invoice not
// posted yet (its row taken for this posting); their refusal rolls it
// back and is shown as the others. After them every failure rolls back
// everything and is raised (AppError, its text in LastErrorText).
//
// The journal rows, per group of items whose sale accounts share an
// account department: the sales (credit), taxes (credit), the exchange
// difference of a foreign invoice, the card fee of a card payment, the
// receivable or cash account (debit, in the currency the customer pays
// in) as the group's control row, the cost of sale (debit) against the
// inventory (credit), and the department transfers.
//
// Once posted, the invoice's row of the list takes the columns the posting
// set and the items open for it the costs it wrote, before the list goes back
// to the invoice as a locate does: the frames that hear of it find the
// invoice as the posting left it, with nothing more to read.

TInvoicePostOutcome PostCustomerInvoice();

// Fills dmMain->cdsSoldPartCostInfo with the cost-of-sale hand-overs of the
// order's shipments (SALE_COST_INVOICE_DATA, read in the transaction
// given), summing the cost of equal account triples; answers true.
bool LoadShipmentCostOfSale(qint64 OrderId, int Transaction);
// Adds the rows of one hand-over (an XML data packet: Cost, InventAcc,
// InventCostAcc, SaleAcc) to CostInfo by account triple; a damaged
// hand-over raises AppError.
void AddShipmentCostOfSale(ClientDataSet& CostInfo, const QByteArray& HandOver);
// The hand-over a shipment's posting stores: the rows of CostInfo as an
// XML data packet.
QByteArray ShipmentCostOfSaleHandOver(const ClientDataSet& CostInfo);
