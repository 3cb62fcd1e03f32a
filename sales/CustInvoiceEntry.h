#pragma once

#include <QString>

class ClientDataSet;

// The entry rules of a customer invoice's items and payment, without a
// window: the frame calls them when the user changes an item or picks a
// card.

// The item's part changed (the current row of dmSales->cdsCustInvItems, in
// edit): a part that carries stock (PART_GROUP below 3) takes its list price
// in the invoice currency as PRICE; every part sets DISCOUNT (below). "Part
// was not found" when the part is missing.
void CustInvItemPartChanged();
// The item's quantity changed: DISCOUNT := QUANTITY x PRICE x (the part's
// DISCOUNT + the invoice's EXTRA_DISCOUNT_RATE) / 100, rounded to four
// decimals (the part's rate 0 when the part is missing).
void CustInvItemQuantityChanged();

// PAYMENT_CARD_NO of a card payment: only the card number's last four
// digits, "/", and the money text (point as decimal separator) of the
// card's financial category + its fee rate / 1000000. The card itself is
// recorded in CARD_ID.
QString CardPaymentText(const QString& CardNumber, int Category, double FeeRate);

// The invoice's customer chosen (CUSTOMER_ID of the current row of
// dmSales->cdsCustInvoices, in edit): the invoice takes the customer's
// currency and, as payment currency, its international number. A
// customer without a currency first gets the branch's, saved at once, when
// the employee may change that customer (PartyRules); otherwise the choice
// is refused ("You are not allowed to change this customer, its currency is
// not set"). "Customer was not found", "The or currency is not specified,
// You have to reedit the or information".
void CustInvCustomerChosen();

// A new customer for the phone search: inserted with the mobile number and
// the company currency, when the employee may add customers of his branch
// (refused otherwise with "You are not allowed to add customers"); answers
// its key.
int InsertCustomerByPhone(const QString& Mobile);
// The same row appended to dmSales->cdsCustomers but not posted, for the
// quick customer form to complete and save; answers its key.
int StartCustomerByPhone(const QString& Mobile);
// The customer whose MOBILE is the number; 0 when none.
int FindCustomerByPhone(const QString& Mobile);

// The cash invoice's payment method chosen: cash (code 1) takes the
// account of the invoice currency's cash category for the invoice's branch,
// department and division as PAY_ACC_ID (a missing category is asked for:
// "The invoice currency Cash Account catagory for this currency is
// missing. Do you want to select one?", No fails with "The invoice currency
// Cash Account catagory for invoice not found").
void CustInvCashAccountChosen();
// Into a bank (codes 2 and 3): the bank's ledger account, and the cheque or
// transfer number in PAYMENT_CARD_NO. Bank 0: no choice, the cash account is
// left to the posting ("No selection, cash account will be used").
void CustInvBankChosen(int BankId, const QString& CheckNo);
// A card (codes 4 to 8): the card's bank account, CARD_ID, and the card
// text (CardPaymentText). "Bank was not found".
void CustInvCardChosen(int CardId, const QString& CardNumber);

// The invoice's sale order chosen (the current invoice of
// dmSales->cdsCustInvoices; its items are expected empty): the order is
// located ("Sale order was not found") and read again; the invoice takes
// its ORDER_ID, department, division and originator, and its TITLE as
// description when that is empty. The order's items
// ("No items were found for sale order: " and the number when it has
// none) that are fully delivered or completed become invoice items (the
// delivered quantity at the order's price, no discount); then the invoice
// takes the order's currency and warehouse and its totals are worked out.
// Answers the number of items copied; none: the invoice's order and item
// changes are given back.
int CustInvOrderChosen(qint64 OrderId);
// Every item of the current invoice deleted (in the change log).
void DeleteCustInvItems();
// The customers with sale orders completed or closed and not yet invoiced:
// " ID      NAME ", a line break, then per order the customer's key, four
// blanks and name, one a line; empty when there are none.
QString OutstandingSaleOrderCustomers();

// The invoice's fiscal year chosen: dmMain->cdsFiscalYears moved to it and
// PERIOD cleared, when it is not that list's current year already.
void CustInvFiscalYearChosen();
// The filter of dmMain->cdsPeriodLu to the periods of a fiscal year (its
// first day's number): the end dates after the first day and before the
// day twelve months later; empty for no year.
QString FiscalYearPeriodsFilter(const QVariant& FiscalYearStart);
