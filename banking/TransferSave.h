#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

// The electronic payment's entry and save, without a window: the payment
// is the current row of dmSales->cdsBankTrans, its lines
// dmSales->cdsBankTransItems. A payment pays posted vendor invoices either
// by a transfer from one bank (CARD_PAID 0, several vendors, one per line)
// or with one company purchase card (CARD_PAID 1, one vendor). Saving
// stores the payment only: the invoices are paid when it is posted
// (TransferPosting.h).

// ---- The header ----

// "**** 1234": a card number shown with its last four digits only.
QString MaskedCardNumber(const QString& CardNumber);
// The payment method changed (CARD_PAID): a card payment forgets the
// bank, a transfer the card and its number.
void TransferMethodChosen();
// The card chosen (CARD_ID): a company purchase card ("Credit card was
// not found" for any other); TRANSFER_NO becomes its masked number.
void TransferCardChosen();
// The bank chosen (BANK_ID): "bank was not found" for a missing one.
// Answers the bank's address, phone and fax, one a line.
QString TransferBankChosen();
// The bank's address, phone and fax of the current payment, one a line
// (empty for a card payment or a missing bank).
QString TransferBankAddress();
// Whether the logged-in employee may change the current payment: never a
// posted one (its vouchers and invoices are written); an unposted one
// unless it belongs to another department he may not change and his level
// is at most 1.
bool TransferEditingAllowed();
// The vendor of a card payment's lines (0 for a transfer or a card payment
// without lines): every line of a card payment pays him.
int TransferCardVendor();

// ---- The lines ----

// A new line of a card payment takes the vendor of its other lines.
void TransferLineInserted();
// dmSales->cdsOutStandingInvoices on the current line's vendor's posted
// invoices of the payment's branch that still owe, less every invoice
// already on the payment.
// False when none is left.
bool LoadTransferLineInvoices();
// The invoice picked for the current line: INVOICE_ID, and PAYMENT_AMOUNT
// what it owes.
void TransferLineInvoiceChosen(qint64 InvoiceId, Money Owed);
// What the current line's invoice owes now (0 without an invoice).
Money TransferLineOwing();
// On leaving a column: PAYMENT_AMOUNT + CASH_DISCOUNT above what the
// invoice owes becomes PAYMENT_AMOUNT = that amount and CASH_DISCOUNT 0,
// and "Amount was not accepted. It was changed." is told (false).
bool TransferLineAmountsAccepted();
// Before a line is stored: a discount on a line that leaves more than 0.09
// of its invoice owing is turned into a full payment without discount, told
// ("Amount was not accepted. If payment is correct, make sure discount is
// enteted only in the final payment."); false, the line stays in edit.
bool TransferLineAccepted();
// NET_PAY_AMOUNT and DISCOUNT_AMOUNT of the payment: the sums of its lines.
void CalcTransferTotals();

// ---- The save ----

// The payment and its lines saved in one transaction, nothing else
// written; a posted payment is refused ("Already posted"), so is a line on
// an invoice another line names ("The invoice is already on line ").
void SaveTransfer();
// The whole unposted payment deleted in one transaction.
void DeleteTransfer();
