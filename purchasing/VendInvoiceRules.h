#pragma once

#include <QtGlobal>

class ClientDataSet;
class QString;

// The rules of a vendor invoice that hold without a window: its amounts
// and who may change it. They work on the current row of the vendor
// invoices (dmSales->cdsVendInvoice) and its items.
namespace VendInvoiceRules {

// AMOUNT := the items' sum less TOTAL_TAX (0 without items).
void RecalculateAmount(ClientDataSet& header, ClientDataSet& items);
// PAYMENT := AMOUNT + TOTAL_TAX - DISCOUNT for a cash invoice, else 0.
void CompletePayment(ClientDataSet& header);
// A posted invoice is read-only for everyone (a correction deletes its
// voucher in the ledger, which returns it to unposted); otherwise a head
// of department or branch manager, and any user above level 1, may change
// it; below that a user of a branch restricted to its departments only
// the invoices of his own department.
bool EditingIsAllowed(ClientDataSet& header);

// The account a cash invoice is paid from (PAY_ACC_ID), by its method.
// Cash (1): the account of the invoice currency's cash category for the
// invoice's branch, department and division; a currency without one asks
// "The invoice currency Cash Account catagory for this currency is
// missing. Do you want to select one?" (No: "The invoice currency Cash
// Account catagory for invoice not found").
void CashAccountChosen(ClientDataSet& header);
// Cheque or transfer (2, 3): the bank's ledger account ("Bank was not
// found"). Bank 0, none chosen: "No selection, cash account will be used"
// and the cash account as for method 1.
void BankChosen(ClientDataSet& header, int BankId);
// A card (4 to 8): the company card's account; card 0 as bank 0.
void CardChosen(ClientDataSet& header, int CardId);
// Any other method: no paying account.
void PaymentMethodCleared(ClientDataSet& header);

// The department chosen (BR_DEP_ID), when the organisation uses
// departments and it is not the user's own: ORIGINATOR := its head, or,
// for a department without one, the first employee of the user's branch
// and department; with neither the originator stays.
void DepartmentChosen(ClientDataSet& header);
// The due date chosen: the discount date follows it (DISCOUNT_D :=
// DUE_DATE).
void DueDateChosen(ClientDataSet& header);

// The account a user typed on a line (ACCOUNT_ID), among the accounts the
// lines show (dmReport's lists of numbers and names): the account of that
// number, else the first whose name starts with the text, else the first
// whose number does (letter case aside); 0 when none does.
qint64 TypedAccount(const QString& typed);

}
