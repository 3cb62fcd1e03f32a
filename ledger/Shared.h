#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class DbQuery;

// Shared posting routines of the ledger: the three-try rule of direct
// writes, the voucher item insert of voucher creation, and the currency
// lookups on dmMain's currency datasets.

// Executes the query (in the transaction it was given) until it changes a
// row, three executions at most. After the third that changed nothing its
// statement is kept in LastFailedSql and AppError "Tried 3 times to apply
// this SQL Statement with no success, (" + statement + ")" is raised. A
// database error of an execution is not retried: it reaches the caller.
void ExecuteChangingARow(DbQuery& Query);
// The same message for a statement given as text.
[[noreturn]] void RaiseThreeTriesFailed(const QString& Statement);

// Rate percent of Amount (Amount x Rate / 100) in one step, rounded half
// to even to four decimals.
Money PercentOf(Money Amount, double Rate);

// Inserts one item (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT of Params) into
// JOURNAL_VOUCHER_ITEMS on dmMis->sqlConn in the caller's transaction,
// through the ledger's voucher writer (TJournalWriter: refused in a shut
// period).
void InsertJournalVoucherItem(const QVariantMap& Params);
// Marks the voucher posted on dmMis->sqlConn in the transaction given (none:
// the caller's), every item written: the database refuses it unless its
// items sum to 0, and moves a document's voucher's balances.
void MarkJournalVoucherPosted(qint64 VoucherId, std::optional<int> Transaction = std::nullopt);

// ---- Currency: dmMain->cdsXchngRates (CURRENCY_RATES) and cdsCurrency ----
// A currency argument below 28 is a CURRENCY_ID, from 28 on an ISO 4217
// numeric code. Lookups leave the datasets where they stand.

// XCHNG_RATE of the rate row of the company's currency CurrencyId; 0 when
// there is none.
Money GetExchangeRate(int CurrencyId);
// Amount x the rate, rounded to four decimals (0 without a rate).
Money ConvertToCompanyCurrency(int CurrencyId, Money Amount);
// ISO_CURR_ID of the rate row of CurrencyId; 0 when none.
int GetCurrencyIsoId(int CurrencyId);
// CURRENCY_ID of the rate row of the ISO code; 0 when none.
int GetCurrencyIdOfIso(int IsoId);
// The rate of the ISO currency (0 when it has no row); GainLossAcc: the
// exchange gain/loss category of the company currency (0 when none or no
// rate row).
Money GetRateAndGainLossAccountByIso(int IsoId, int& GainLossAcc);
// Value below 28: the company currency row Value (the current row of
// cdsCurrency for 0 or less; "The or currency is not specified, You have
// to reedit the or information" when there is no such row): its rate and
// its gain/loss category, both 0 when it has no gain/loss category or no
// rate row. Value 28 or more: as GetRateAndGainLossAccountByIso.
Money GetRateAndGainLossAccount(int Value, int& GainLossAcc);
