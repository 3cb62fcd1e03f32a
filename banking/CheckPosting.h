#pragma once

#include <QtGlobal>

enum class TInvoicePostOutcome;

// The posting of a saved vendor check without a window: the check CheckId
// as the database holds it (its invoices were paid when it was saved; the
// posting leaves VENDOR_INVOICES alone) becomes one journal voucher of the
// payables ledger (2 / 206 / 26, source the check), the vendor's history
// lines (kind 26, the check as their source) and period balance, the link
// from the check to its voucher and POSTED = 1, all in one transaction on
// dmMis->sqlConn.
//
// Checks before the transaction (each refusal told through the dialog
// seam, nothing written): the check, not posted yet, the current fiscal
// year (asked), the vendor, the bank with its currency and ledger account
// ("You must enter the currency and the General Ledger Bank Account"), a
// vendor of another currency than the bank (asked; the bank's is used),
// the currency's accounts, the rate and gain/loss category of a foreign
// currency, the lines' invoices (found, of one branch, posted, in the
// bank's currency), the payable discount category (asked for when
// missing).
//
// The voucher: the bank's account credited with the payments; each
// discount credited on the payable discount account alongside the
// invoice's inventory account, or, for an invoice without one, spread over
// the accounts of the invoice's items (with its debit memo's voucher lines
// added) by largest remainder; in a foreign currency each discount
// converted at the rate with the difference on the exchange gain/loss
// account alongside; the payable account debited with all payments and
// discounts; department transfers. The items must sum to exactly 0 before
// the commit. The posted mark changes the one unposted row of the check or
// the posting fails ("Already posted"). Any failure inside the transaction
// rolls everything back and is raised (AppError, its text in
// LastErrorText).
TInvoicePostOutcome PostVendorCheck(qint64 CheckId);
