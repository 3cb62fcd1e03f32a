#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

// The vendor check's entry and save, without a window: the check is the
// current row of dmSales->cdsChecks, its lines dmSales->cdsCheckItems. A
// line names one posted invoice of the check's vendor and what the check
// pays of it (PAYMENT_AMOUNT) and the cash discount that closes it
// (CASH_DISCOUNT). Saving applies the lines to their invoices (PAYMENT and
// DISCOUNT of VENDOR_INVOICES) in the save's own transaction; posting is a
// service of its own (CheckPosting.h). A posted check is read-only for
// everyone.

// ---- The header ----

// The vendor chosen (VENDOR_ID): "The check owner was not found, You have
// to enter it" for a vendor that is missing (false, nothing changed). A
// bank of another currency than the vendor's is replaced by the first bank
// of the vendor's currency ("The selected bank currency is not the same as
// the vendor's. Vendor currency will be used"; none: "The check owner
// currency is not specified, You have to reedit the vendor information"),
// a check without a bank takes that bank when there is one; the number is
// proposed for a bank so taken. TERMS the vendor's terms, e.g.
// "2.00% 10, NET: 30 DELAY: 5".
bool CheckVendorChosen();
// The bank chosen (BANK_ID): "Bank record was not found" for a missing bank;
// a bank in another currency than the vendor's is cleared with "Vendor and
// Bank currency have to be the same". Otherwise CHECK_NO is the bank's
// proposal (CheckNumberProposal).
void CheckBankChosen();
// The bank's next cheque number as the bank numbers them: the prefix with
// blanks trimmed, LAST_CHECK_DIGIT + 1 and the postfix; empty for a bank
// that is missing.
QString CheckNumberProposal(int BankId);
// Whether the logged-in employee may change the current check: never a
// posted one; an unposted one unless it belongs to another department he
// may not change (OutsideOwnDepartment) and his level is at most 1.
bool CheckEditingAllowed();

// ---- The lines ----

// The dataset filter of the invoices a line may name: the check vendor's
// posted invoices that still owe more than 0.009 (the one owed formula),
// and the invoices already on the check's lines.
QString CheckLineInvoiceFilter();
// The invoice picked for the current line: INVOICE_ID, and a line that
// pays nothing yet pays what the invoice owes (full payment proposed).
void CheckLineInvoiceChosen(qint64 InvoiceId);
// What the current line's invoice owed before this check: what it owes in
// the database plus what the line applied to it when it was saved (0 for
// a line without an invoice).
Money CheckLineOwing();
// On leaving a column: PAYMENT_AMOUNT + CASH_DISCOUNT above what the line
// may settle (CheckLineOwing) becomes PAYMENT_AMOUNT = that amount and
// CASH_DISCOUNT 0, and "Amount was not accepted. It was changed." is told
// (false).
bool CheckLineAmountsAccepted();
// Before a line is stored: a line that does not settle its invoice to
// within 0.009 is a partial payment; it is accepted without a discount and
// up to what is owed, refused above it ("Make sure numbers are conforming
// to invoice amounts...") and refused with a discount ("Discount amounts
// should be entered when closing the invoice"), so that a discount is only
// ever given on the line that closes an invoice. A refusal is told (false);
// the line stays in edit. True also for a line without an invoice (the
// caller cancels it).
bool CheckLineAccepted();
// NET_PAY_AMOUNT and DISCOUNT_AMOUNT of the check: the sums of its lines
// (the header left in edit).
void CalcCheckTotals();

// ---- The save ----

// The save's header callback: a new check takes its cheque number from its
// bank's counter in the save transaction, by a guarded update of
// BANKS.LAST_CHECK_DIGIT to n = the value read + 1 (three tries), when its
// number is empty or the bank's proposal form (prefix + k + postfix, or k
// alone, k at most n): it then holds the prefix + n + postfix. A number
// typed otherwise is kept and the counter left alone; a number the bank
// has used is refused by the database. Later saves never move the
// counter. A changed check that is posted meanwhile is refused ("Already
// posted").
void CheckHeaderCallback();
// The save's items callback: the lines' change log in dmMis->cdsChildDelta
// applied to the invoices. An inserted line adds its payment and discount
// to PAYMENT and DISCOUNT of its invoice, a deleted one takes them back, a
// changed one (payment, discount or invoice) takes back what it had and
// adds what it has; each invoice changed by a guarded update (the values
// read bound into its condition), tried three times ("Tried 3 times to
// apply this SQL Statement with no success, (" and the statement); a
// vanished invoice fails with "Could not find the record in vendor Invoice
// Items Table, (". Two lines on one invoice are refused before anything
// is written ("The invoice is already on line " and its number).
void CheckItemsCallback();
// The check and its lines saved; a failure rolls everything back (the
// invoices and the bank's counter as before) and raises with the reason
// (the changes stay pending). A save that lost the bank's counter or an
// invoice to another workstation's is made again (RunRetryingUpdateConflicts).
// A posted check is refused ("Already posted").
void SaveCheck();
// The whole unposted check deleted, its lines taken back from their
// invoices, in one transaction ("Already posted" for a posted one).
void DeleteCheck();
