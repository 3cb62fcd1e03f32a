#pragma once

#include "sales/DocumentVoucher.h"

#include <QtGlobal>

class ClientDataSet;

// Customer returns: the credit note's stock on save and its posting,
// without a window.
//
// Save: the returned quantities go back on hand in the store of the
// returned invoice (a line added puts its quantity in, a deleted line takes
// it out again, a changed line takes the old quantity out and puts the new
// one in), in the save's transaction; a posted note is not saved again.
//
// Posting (the note on the current row of dmSales->cdsCreditNotes, as
// saved): checks and questions first, before anything is written (posted,
// pending changes, the open period, the fiscal year, the invoice and its
// customer, rates, the counter category of a cash invoice paid in an
// unknown way, how much of the on-time payment discount is taken back and
// its category, the quantities left on the invoice). Then, in one
// transaction: the voucher 3 / 303 / 29 reversing the sale of the returned
// items (return accounts, taxes, the discount taken back once, the card
// fee, the receivable, the refund owed or the pay account, the cost of
// sale back into inventory), checked to balance; the drawn cost given back
// to the layers it came from; the customer's history line (and for a cash
// invoice the line of the money paid back) and receivable balance; the
// note posted with its discount and replacement invoice; the returned
// invoice void and replaced by a posted copy holding the quantities kept.
// Any failure rolls all of it back.

TInvoicePostOutcome PostCreditNote();

// The save of the credit note on the current rows of dmSales->cdsCreditNotes
// and cdsCreditNoteItems: header and items in one transaction with their
// stock; refused ("Already posted") for a posted note and ("Invoice was
// not found") without its invoice. Raises the save's failure.
void SaveCreditNote();

// The save of the note on the header's current row prepared: refused
// ("Already posted") for a posted note; the store of the returned invoice
// ("Invoice was not found") and the note's period and fiscal year in
// DocumentSaveContext for the stock of the items.
void PrepareCreditNoteSave(ClientDataSet& Header);

// Whether the current user may change a note of the department: never once
// it is posted (its saves would move stock again); otherwise a user of
// security level 2 or above, a head of his department or branch, or anyone
// whose branch does not restrict views to the department or whose
// department it is.
bool CreditNoteEditingIsAllowed(bool Posted, int Department);

// AMOUNT, TAX1 and TAX2 of the note on the current row of
// dmSales->cdsCreditNotes from its items, with the taxes of the customer
// of the returned invoice ("Customer was not found"); DISCOUNT is left as
// it is. A part missing from the parts shows "Part was not found, Order
// can not be posted" and changes nothing.
void CalcCreditNoteTotals();

// Deletes the note on the current row with its items and saves: their
// quantities leave ON_HAND again. Refused for a posted note.
void DeleteCreditNote();

// The posted invoice InvoiceId chosen for the note being edited on the
// current row of dmSales->cdsCreditNotes: its refund method, originator,
// description (when empty), branch, department, division and on-time
// payment discount, and its stocked items (PART_GROUP below 3) appended as
// sold. False, with the message "This invoice items is fully covered,
// Select another invoice", when it has none; "Sale INVOICE was not found"
// for an invoice not posted, and a voided invoice is refused.
bool CreditNoteInvoiceChosen(qint64 InvoiceId);

// The master/detail save's item callback (dmMis->cdsChildDelta): the
// returned quantities on hand in DocumentSaveContext.NewStore.
void CreditNoteStockItemCallback();

// How much of the on-time payment discount a credit note takes back: 0 all
// of it, 1 the part of the returned amount, 2 none. The setting
// "CustOnTimePayDiscount" of GLOBAL_CONFIG_DATA; asked once and stored.
int GetCustOnTimePayDiscountMode();

// Gives the returned quantity of a part back to the cost layers drawn by
// the drawing entries (newest layer first within an entry, the quantity
// left carried from entry to entry); answers the cost given back. A
// first-in-first-out or last-in-first-out walk that ends with quantity
// left fails naming the part. An average-cost part takes the quantity back
// at the unit cost drawn. In the posting's transaction.
Money RestorePartCostLayers(const QList<qint64>& Entries, qint64 Part, Money Quantity, qint64& InventAcc);

// The refund still owed on a credit note (REFUND_METHOD 3, "For refund")
// paid from the bank BankId (0: none chosen, "No selection, cash account
// will be used" and nothing written): one voucher 3 / 303 / 29 debiting the
// payable account of the invoice's currency and crediting the bank's
// account by the note's balance, its link, and REFUND_METHOD 4, in one
// transaction. "Refund was given" for a note not waiting for a refund.
TInvoicePostOutcome PayCreditNoteRefund(qint64 NoteId, int BankId);
