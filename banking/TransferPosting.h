#pragma once

#include <QtGlobal>

enum class TInvoicePostOutcome;

// The posting of a saved electronic payment without a window: the payment
// TransferId as the database holds it becomes one payables voucher per
// vendor of its lines (2 / 207 / 27 for a transfer, 2 / 208 / 27 for a card
// payment, source the payment, described with the vendor), each vendor's
// history lines (kind 27, the payment as their source) and period balance,
// the invoices' PAYMENT and DISCOUNT raised by their lines, one link group
// from the payment to all its vouchers and POSTED = 1, all vendors in one
// transaction on dmMis->sqlConn: a failure anywhere leaves nothing of any
// vendor.
//
// Checks before the transaction (each refusal told through the dialog
// seam, nothing written): the payment, not posted yet, the current fiscal
// year (asked), the company purchase card or the bank with its ledger
// account, the vendors, the lines' invoices (found, of one branch,
// posted, of one currency, that of their vendor), a bank of the invoices'
// currency, the currency's accounts, a foreign currency's rate and
// gain/loss category, the payable discount category (asked for when
// missing).
//
// A card payment credits the card's account; for invoices in a foreign
// currency the card's account of that currency (the card account's number
// followed by the currency's ISO number, its cost component), made by the
// first such payment, in the posting's transaction, and reused after.
TInvoicePostOutcome PostBankTransfer(qint64 TransferId);

// The card's account of a currency: the account of the card account's
// category whose cost component is the currency's ISO number, or a copy of
// the card account made for it (its number followed by the ISO number; the
// cost component made first when the card costs lack it), Made then set.
// Raises AppError: a currency without ISO number, an account not made.
qint64 GetCardCurrencyAccount(qint64 CardAccount, int Currency, int Transaction, bool* Made = nullptr);
