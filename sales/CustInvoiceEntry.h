#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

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
// card's financial category + its fee share (CardFeeShare). The card itself
// is recorded in CARD_ID.
QString CardPaymentText(const QString& CardNumber, int Category, Money FeeShare);
// The card-fee category and the fee as a share of the amount that an older
// document keeps after the first "/" of its PAYMENT_CARD_NO (category.share,
// a point as decimal separator whatever the locale); false, and both 0,
// when the text holds none.
bool ReadCardPaymentText(const QString& Text, int& Category, Money& Share);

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
// The same for any document with FISCAL_YEAR and PERIOD (its current row).
void DocumentFiscalYearChosen(ClientDataSet& Document);
// The filter of dmMain->cdsPeriodLu to the periods of a fiscal year (its
// first day's number): the end dates after the first day and before the
// day twelve months later; empty for no year.
QString FiscalYearPeriodsFilter(const QVariant& FiscalYearStart);

// ---- The entry rules of the invoice frame's header and grid ----

// Another customer chosen for an invoice that has items: the user is asked
// "Old order items will be deleted. Continue?"; Yes deletes the items and
// empties the invoice's sale order (true); No tells "changes aborted"
// (false: the caller puts the earlier customer back).
bool CustInvLetItemsGoForAnotherCustomer();

// What keeps the user from entering items; None when the header is ready.
enum class TInvoiceItemsBlock { None, Warehouse, Customer, Order };
// The header checked as the items grid is entered: a warehouse ("Select a
// warehouse "), a customer ("Select a customer ") who is in the customer
// list ("Customer was not found"); an invoice without currency takes the
// customer's, else the company's. With a sale order or items already the
// header is ready; otherwise the user confirms an invoice of no sale order
// ("Sure you want to enter an Invoice not related to an existing sale
// order?", the answer may be remembered under ReConfirmInvoiceBlankWO of
// USER_CONFIG); No blocks with Order.
TInvoiceItemsBlock CustInvItemsBlock();

// Leaving the part column of the current item: a part that carries stock
// (PART_GROUP below 3) takes its list price in the invoice currency as
// PRICE; a list price not above its last cost is warned of ("WARNING: List
// price is less than item cost").
void CustInvPartColumnLeft();
// Leaving the quantity column: true when the item's part carries stock and
// the invoice's warehouse has less of it available than QUANTITY.
bool CustInvQuantityIsShort();

// The user ticked or cleared the cash box: a cash invoice with a customer
// is paid in the invoice currency (CC_CURRENCY its international number);
// an invoice on credit has no paying account or card (PAY_ACC_ID,
// PAYMENT_CARD_NO cleared).
void CustInvCashChanged();
// The payment-currency box's list while it has the focus: the invoice
// currency's and the company currency's rows of dmMain->cdsContCurrData,
// by the currency's country (CONT_CODE) or else its international number
// ("Currency was not found" when it has neither).
QString PaymentCurrencyFilter();

// The invoice's department chosen: an invoice of a sale order keeps the
// order's ("Error: you can not change the sale order department", the
// order's department put back); a department other than the employee's
// own makes its head (or, without one, the first employee of the
// employee's department) the invoice's originator, when there is one.
void CustInvDepartmentChosen();
// The invoice's warehouse chosen while the inventory preferences name no
// default warehouse: asked "Do you want to set this Warehouse as the
// default warehouse"; Yes makes it the default (section INVENTORY).
void CustInvStoreChosen();

// The status text of an invoice that replaces a returned one: "Replacement
// of invoice: " and the returned invoice's number (the invoice of the
// credit note CREDIT_NOTE_ID); empty for any other invoice.
QString ReplacementOfInvoiceText();
