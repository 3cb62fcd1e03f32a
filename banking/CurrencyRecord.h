#pragma once

#include <QString>

// Saving and deleting the current currency of dmMain->cdsCurrency with the
// link between the currency and its rate row (CURRENCY.CONT_CODE is the
// rate row's ISO_CURR_ID; the rate row's CURRENCY_ID is the currency's):
// the link moves only inside the save, after the currency row applied and
// in the same transaction, so that a refused save or a cancelled edit
// leaves every rate row as it was.
namespace CurrencyRecord {

// Posts a pending edit and applies the currency's pending changes; then
// every rate row whose link no longer matches a currency (its id and ISO
// currency) is unlinked and the rate row of CONT_CODE linked to the
// currency, all in one transaction. Without an ISO currency: "You have to
// select the country currency" and nothing stored; a row the database
// refuses raises "The changes you made was not saved..." and nothing is
// stored (the changes stay pending). Returns the warning to show once when
// the company currency was saved without a gain/loss category, else empty.
QString SaveCurrency();

// Deletes the current currency and clears its rate row's link in one
// transaction; a refused delete leaves the currency in the list.
void DeleteCurrency();

}
