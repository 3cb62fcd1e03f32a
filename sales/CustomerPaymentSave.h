#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

class ClientDataSet;

// The customer payment's entry and save, without a window: the payment is
// the current row of dmSales->cdsPayments, its lines dmSales->cdsPayItems.
// A line names one posted invoice of the payment's customer and what it
// settles of it: PAYMENT, DISCOUNT (early payment) and WRITE_OFF_AMOUNT.
// Saving the payment applies the lines to their invoices (PAYMENT,
// ONTIME_PAY_DISCOUNT, WRITE_OFF of CUST_INVOICES) in the save's own
// transaction; posting is a service of its own.

// ---- The header ----

// The payment method chosen (PAYMENT_METHOD): "Select a customer" without a
// customer (false: nothing changed); "Set the customer currency" for a
// customer without one. Cash (1): PAY_ACC_ID the account of the customer
// currency's cash category for the payment's branch, department and
// division, the bank cleared (a missing category is asked for: "The
// customer currency Cash Account catagory for this currency is missing. Do
// you want to select one?"; No fails with "The customer currency Cash
// Account catagory for customer not found"). Cheque or transfer (2, 3):
// PAY_ACC_ID 0 until a bank is chosen, CHECK_NO "XXX.XXX". Cards (4 to 8)
// are chosen by CustPaymentCardChosen. Any other code: no account.
bool CustPaymentMethodChosen();
// The customer card chosen for a card method: CARD_ID the card, BANK_ID
// its bank, PAY_ACC_ID the bank's ledger account, PAYMENT_CARD_NO the last
// four digits of the number typed. Card 0: "No selection, cash account will
// be used", PAY_ACC_ID 0. "Bank was not found" for a card whose bank is
// missing.
void CustPaymentCardChosen(int CardId, const QString& CardNumber);
// The bank chosen for a cheque or transfer (BANK_ID): "Bank record was not
// found"; a bank in another currency than the customer's is cleared with
// "Customer and Bank currency have to be the same". Otherwise CHECK_NO is
// proposed from the bank's cheque numbering and PAY_ACC_ID is the bank's
// ledger account.
void CustPaymentBankChosen();
// The bank list (dmReport->cdsBankLu) as the payment's bank box is entered
// with the payment's method: a card method (4 to 8) the banks a card
// service pays into; another method (a cheque or a transfer may go into any
// bank, the card service's too), or no card on any bank, leaves the list as
// it was. Leaving the box, ClearBankListFilter shows every bank again.
void FilterPaymentBanks(int Method);
// The last four digits of a card number as typed.
QString CardNumberTail(const QString& CardNumber);

// ---- The lines ----

// dmSales->cdsOutStandingInvoices on what the payment's customer may still
// be paid for: his open invoices (the one owed formula) less those on the
// payment's other lines than the current one. False when none is left.
bool LoadPaymentLineInvoices();
// The invoice picked for the current line: INVOICE_ID, and PAYMENT what it
// owes.
void PaymentLineInvoiceChosen(qint64 InvoiceId, Money Owed);
// What the current line may settle of its invoice: what the invoice owes in
// the database, plus what this line applied to it when it was saved.
Money PaymentLineAvailable();
// The current line's PAYMENT + DISCOUNT checked against what it may
// settle: above it, DISCOUNT becomes 0 and PAYMENT the available amount,
// and the answer is false (the caller tells "Amount was not accepted. It
// was changed.").
bool PaymentLineAmountsAccepted();
// AMOUNT, DISCOUNT_AMOUNT and WRITE_OFF_AMOUNT of the payment: the sums of
// its lines (the header left in edit).
void CalcCustPaymentTotals();

// ---- The save ----

// The save's items callback: the lines' change log in dmMis->cdsChildDelta
// applied to the invoices, each column's change on its own. A line that
// names an invoice of an earlier line is refused before anything is
// written ("The invoice is already on line " and that line's number). Each
// invoice is changed by one guarded update (the three values read bound
// into its condition), tried three times ("Tried 3 times to apply this SQL
// Statement with no success, (" and the statement); a vanished invoice
// fails with "Could not find the record in PUR ORD ITEMS TABLE, (".
void CustPaymentItemsCallback();
// The payment and its lines saved as the frame saves them; a failure rolls
// everything back and raises with the reason (the changes stay pending).
void SaveCustomerPayment();
// The whole unposted payment deleted, its lines taken back from their
// invoices, in one transaction ("Already posted" for a posted one).
void DeleteCustomerPayment();
