#pragma once

enum class TInvoicePostOutcome;

// The posting of a vendor invoice without a window: the invoice on the
// current row of dmSales->cdsVendInvoice, as saved (its account lines are
// read from the database), becomes one journal voucher of the payables
// ledger (2 / 201 / 20), the vendor's history line and period balance, the
// link between invoice and voucher, POSTED = 1 with the invoice's rate
// (and for a cash invoice its PAYMENT), and for an invoice of a purchase
// order the order's INVOICE_ID and link, all in one transaction on
// dmMis->sqlConn, through the document-voucher writer the customer invoice
// posting uses (period rule, balance check).
//
// Refused before anything is written (told through the dialog seam):
// already posted, changes not saved ("Press update button first"), a
// closed period, another fiscal year (asked), the currency's accounts and
// rate, a missing purchase order or its store, and a payable category the
// user declines to choose. Before the transaction the notice "(only
// posted invoices will be listed for payment)" is shown until the user
// ticks it away (USER_CONFIG/wPostedInvWarningWasShown).
//
// The journal rows, per group of lines whose accounts share an account
// department: the lines (debit, at the company's value), the exchange
// difference of a foreign invoice, the payable or paying account (credit,
// in the invoice currency) and the transfers through the administrative
// department of amounts in another department than the paying account.
// A card purchase in a foreign currency is paid from the card account's
// twin of that currency, made once when missing.
TInvoicePostOutcome PostVendorInvoice();
