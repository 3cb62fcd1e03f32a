#pragma once

#include "platform/core/Money.h"
#include "sales/DocumentVoucher.h"

#include <QList>
#include <QtGlobal>

// The posting of a saved customer payment without a window: the payment
// PaymentId as the database holds it (its invoices were settled when it was
// saved; the posting leaves CUST_INVOICES alone) becomes one journal
// voucher of the receivables ledger (3 / 306 / 30, source the payment), the
// customer's history lines and period balance (record kind 30), the link
// from the payment to its voucher and POSTED = 1, all in one transaction
// on dmMis->sqlConn.
//
// Checks before the transaction (each refusal shown through the dialog
// seam, nothing written): the payment and its lines, not posted yet, the
// current fiscal year (asked), the customer, the invoices (one branch,
// posted), the bank and currency, the rate and gain/loss category of a
// foreign card payment, the card's fee category and rate (the card row
// CARD_ID names; an older payment's code after the "/" of its card
// number), the discount and write-off categories (asked for when missing),
// and the sales lines of the voucher of each invoice whose line carries a
// discount, a write-off or a card fee: an invoice whose voucher has none,
// or whose sales lines sum to 0, is refused by name.
//
// The voucher: the pay account (cash, bank or the card's bank) debited with
// the payments less card fees; per sales line of an invoice its share of
// the line's write-off, discount and card fee on the account of the sales
// line's components in the write-off, discount and card-fee categories;
// for a card payment in a foreign currency every amount but the
// receivable's converted at the currency's rate with the difference on
// the exchange gain/loss account; the receivable account credited with all
// payments, discounts and write-offs; department transfers. Shares are
// spread by largest remainder, so that they add up exactly, and the items
// must sum to exactly 0 before the commit. The posted mark changes the one
// unposted row of the payment or the posting fails ("Already posted"); a
// second workstation posting the same payment at the same time gets that.
// Any failure inside the transaction rolls everything back and is raised
// (AppError, its text in LastErrorText).
TInvoicePostOutcome PostCustomerPayment(qint64 PaymentId);

// Amount spread over the weights in proportion (Amount x weight / the sum
// of the weights), each share in ten-thousandths by largest remainder: the
// shares add up to Amount exactly, and of equal remainders the later share
// takes the unit, so the last share takes what is left. Empty when the
// weights sum to 0.
QList<Money> SpreadByLargestRemainder(Money Amount, const QList<Money>& Weights);
