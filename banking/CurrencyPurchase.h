#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

// Buying a currency from a bank in the company currency: one journal
// voucher (ledger 1, sub-ledger 105, class 25) that debits the destination
// bank's account with the amount received, credits the source bank's
// account with the amount paid and puts the difference on the currency's
// exchange gain/loss account. The purchase has no record but its voucher,
// which is its own source document (SOURCE_KEY its key): left unposted for
// review, it moves the three accounts' period balances when the ledger
// posts it, as a document's voucher does. A period the branch of one of
// its accounts has shut refuses it ("Can not save to a closed period").
namespace CurrencyPurchase {

struct TPurchase {
    int CurrencyId = 0;       // the currency bought (CURRENCY.CURRENCY_ID)
    int SourceBank = 0;       // BANK_ID paid from, in the company currency
    int DestinationBank = 0;  // BANK_ID paid into, in the bought currency
    Money Amount;             // paid from the source bank
    Money NewAmount;          // received in the destination bank
    QString RateText;         // written into the description only
};

// Writes the voucher and returns its key. Before anything is written: a
// currency without gain/loss category lets the user pick one (stored in the
// currency), else "<currency>: exchange gain/loss account category was not
// found, Order can not be posted"; a company without currency, or a bank
// not chosen or without account, "Edit company data and add a default bank ".
// Any failure while writing leaves no voucher, line or balance behind.
qint64 WriteCurrencyPurchaseVoucher(const TPurchase& purchase);

}
