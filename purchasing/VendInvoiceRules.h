#pragma once

class ClientDataSet;

// The rules of a vendor invoice that hold without a window: its amounts
// and who may change it. They work on the current row of the vendor
// invoices (dmSales->cdsVendInvoice) and its items.
namespace VendInvoiceRules {

// AMOUNT := the items' sum less TOTAL_TAX (0 without items).
void RecalculateAmount(ClientDataSet& header, ClientDataSet& items);
// PAYMENT := AMOUNT + TOTAL_TAX - DISCOUNT for a cash invoice, else 0.
void CompletePayment(ClientDataSet& header);
// A posted invoice is read-only for everyone (a correction deletes its
// voucher in the ledger, which returns it to unposted); otherwise a head
// of department or branch manager, and any user above level 1, may change
// it; below that a user of a branch restricted to its departments only
// the invoices of his own department.
bool EditingIsAllowed(ClientDataSet& header);

}
