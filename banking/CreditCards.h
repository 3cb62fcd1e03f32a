#pragma once

#include <QString>

// The company's credit cards (dmMain->cdsCreditCards), without a window:
// kind 0 a card service its customers pay through (the card-service bank
// that receives their payments, the fee rate, the fee expense account),
// kind 1 a company purchase card (its number kept as its last four digits
// only, limit, expiry date and payable account).

// The edit right: a department head, a branch manager or an employee whose
// security level is above 1.
bool CardEditingAllowed();
// The kind chosen by the user (CARD_TYPE): a purchase card forgets the fee
// rate and the bank; a card service also the card number.
void CardKindChosen();
// A card number as typed: CARD_NO keeps its last four digits.
void CardNumberTyped(const QString& Number);
// Whether the current card may be saved: a card service needs a bank and
// a fee rate ("The Bank and the card fee rate are required", told).
bool CreditCardComplete();

// The "Accounts" page's "New Account": a new financial category row in
// dmMain->cdsFinancial (CLASS 1, NORMAL 1) for the user to number and
// name.
void NewCardCategory();
// Its "Save", in one transaction: the new category, and its account of
// the user's branch (the category, the separator, the branch in two
// digits and, where the company's accounts carry departments (or
// divisions), the separator and the account-level department (division)
// of the branch's administering one, also its DEPARTMENT_ID). Refused
// without a category number ("The financial category number is
// required"); a row the book refuses fails the whole ("The financial
// category was not saved", "The account was not saved"). Answers the new
// account.
qint64 SaveCardCategoryAccount();
