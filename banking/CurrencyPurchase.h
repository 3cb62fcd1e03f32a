#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

// Buying a currency from a bank in the company currency: one journal
// voucher (ledger 1, sub-ledger 105, class 25, no source document) that
// debits the destination bank's account with the amount received, credits
// the source bank's account with the amount paid and puts the difference on
// the currency's exchange gain/loss account. The database moves the three
// accounts' period balances with the voucher's items, in the transaction
// that writes it; the voucher is left unposted for review.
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
// currency), else "<currency>: exchange gain/lose account category was not
// found, Order can not be posted"; a company without currency, or a bank
// not chosen or without account, "Edit company data and add a default bank ".
// Any failure while writing leaves no voucher, line or balance behind.
qint64 WriteCurrencyPurchaseVoucher(const TPurchase& purchase);

}
