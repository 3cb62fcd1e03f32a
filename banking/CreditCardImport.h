#pragma once

#include "ledger/DocumentImport.h"

#include <QString>

// The import of credit cards from a client-dataset file the user picks (an
// XML data packet or the dataset layer's binary form) whose rows carry
// columns of CREDIT_CARDS. Every row is checked first: a name, a kind of 0
// or 1 (none: a purchase card), texts within their columns' sizes, a card
// service with a bank the company keeps and a fee rate ("The Bank and the
// card fee rate are required"), an account the company keeps. The file is
// taken whole or not at all: when a row is refused nothing is saved, and
// the refused rows are written, with the reason in REJECT_REASON, to a
// file beside the imported one (its name with ".rejected.xml") to be
// corrected; otherwise every card is saved with a key of its own in one
// transaction. A purchase card's number keeps its last four digits only.
// The file's own CARD_ID and columns CREDIT_CARDS lacks are ignored.
namespace CreditCardImport {

using Result = ImportResult;

// Imports the file. Fails (AppError) before saving anything when the user
// may not edit cards ("You are not allowed to add cards"), the name is not
// a readable file, or the file cannot be read as a data packet; a card the
// book refuses fails the whole, nothing saved.
Result ImportCards(const QString& fileName);

}
