/*
 * Currency lookups, percentage rounding and the direct writes that finish a voucher. The rate
 * functions go through rateRow, which tells a missing rate row from an empty rate, and then reduce
 * both to 0 where the caller needs only a number. Voucher writes run in the transaction of
 * dmMain's caller unless another is given, and items must be inserted before the voucher is marked
 * posted.
 */
#include "ledger/Shared.h"

#include "foundation/Translate.h"
#include "ledger/JournalWriter.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <optional>

namespace {
QVariant companyCurrencyId()
{
    return dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).value();
}

int gainLossCategoryOf(const QVariant& currencyId)
{
    return dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"), currencyId, QStringLiteral("EXCHANGE_GAIN_LOSE_ACC_ID"))
        .toInt();
}

// The rate of the rate row whose keyField is key (an empty rate reads 0);
// none when there is no such row.
std::optional<Money> rateRow(const QString& keyField, int key)
{
    // The key column is asked for along with the rate so that a row whose rate is empty still
    // gives a list; looking up the rate alone would give null both for that row and for no row.
    // The rate is the second value of the list.
    const QVariant row = dmMain->cdsXchngRates->lookup(keyField, key, keyField + QStringLiteral(";XCHNG_RATE"));
    if (row.isNull())
        return std::nullopt;
    return moneyOf(row.toList().value(1));
}
}

[[noreturn]] void RaiseThreeTriesFailed(const QString& Statement)
{
    LastFailedSql = Statement;
    throw AppError(TranslateMessageText(QStringLiteral("Tried 3 times to apply this SQL Statement with no success, ("))
                   + Statement + u')');
}

void ExecuteChangingARow(DbQuery& Query)
{
    // Zero rows changed counts as a failed try, so a statement that may rightly match nothing must
    // not be run through here.
    for (int tries = 0; tries < 3; ++tries) {
        Query.execute();
        if (Query.rowsAffected() > 0)
            return;
    }
    RaiseThreeTriesFailed(Query.sql());
}

void InsertJournalVoucherItem(const QVariantMap& Params)
{
    // A key absent from Params gives an empty value, which converts to 0, so a misspelt key raises
    // no error at this point.
    const auto param = [&Params](const char* name) { return Params.value(QString::fromLatin1(name)); };
    dmMain->JournalWriter().insertItem(dmMain->CallerTransaction(), param("VOUCHER_ID").toLongLong(), param("ITEM_NO").toInt(),
                                       param("ACCOUNT_ID").toLongLong(), moneyOf(param("AMOUNT")));
}

void MarkJournalVoucherPosted(qint64 VoucherId, std::optional<int> Transaction)
{
    dmMis->sqlConn.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = :ID"),
                           {{QStringLiteral("ID"), VoucherId}},
                           Transaction ? Transaction : dmMain->CallerTransaction());
}

Money GetExchangeRate(int CurrencyId)
{
    return rateRow(QStringLiteral("CURRENCY_ID"), CurrencyId).value_or(Money());
}

Money ConvertToCompanyCurrency(int CurrencyId, Money Amount)
{
    return Amount.multipliedBy(GetExchangeRate(CurrencyId));
}

int GetCurrencyIsoId(int CurrencyId)
{
    return dmMain->cdsXchngRates->lookup(QStringLiteral("CURRENCY_ID"), CurrencyId, QStringLiteral("ISO_CURR_ID")).toInt();
}

int GetCurrencyIdOfIso(int IsoId)
{
    return dmMain->cdsXchngRates->lookup(QStringLiteral("ISO_CURR_ID"), IsoId, QStringLiteral("CURRENCY_ID")).toInt();
}

Money GetRateAndGainLossAccountByIso(int IsoId, int& GainLossAcc)
{
    GainLossAcc = 0;
    const std::optional<Money> rate = rateRow(QStringLiteral("ISO_CURR_ID"), IsoId);
    if (!rate)
        return {};
    // The rate belongs to the ISO currency asked for, but the gain/loss category is that of the
    // company's own currency.
    GainLossAcc = gainLossCategoryOf(companyCurrencyId());
    return *rate;
}

Money GetRateAndGainLossAccount(int Value, int& GainLossAcc)
{
    if (Value >= 28)
        return GetRateAndGainLossAccountByIso(Value, GainLossAcc);
    GainLossAcc = 0;
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    // locate moves cdsCurrency to the row of Value, and the fields below are read from there. For
    // 0 or less the search is skipped and the current row serves.
    if (Value > 0 && !currencies.locate(QStringLiteral("CURRENCY_ID"), Value))
        throw AppError(TranslateMessageText(
            QStringLiteral("The or currency is not specified, You have to reedit the or information")));
    const Field& gainLoss = currencies.fieldByName(QStringLiteral("EXCHANGE_GAIN_LOSE_ACC_ID"));
    // Without a gain/loss category the result is 0 even if the currency has a rate, so a rate
    // other than 0 from this branch comes with a category that is set.
    if (gainLoss.isNull())
        return {};
    const std::optional<Money> rate =
        rateRow(QStringLiteral("CURRENCY_ID"), currencies.fieldByName(QStringLiteral("CURRENCY_ID")).asInteger());
    if (!rate)
        return {};
    GainLossAcc = gainLoss.asInteger();
    return *rate;
}

Money PercentOf(Money Amount, double Rate)
{
    if (Rate == 0.0)
        return {};
    // Both raw values count ten-thousandths, so their product carries eight decimals; dividing by
    // 1000000 takes off four of them and the percent's 100 together. The 128-bit type keeps the
    // product of two 64-bit values from overflowing.
    const __int128 product = __int128(Amount.raw()) * Money::fromDouble(Rate).raw();
    const __int128 divisor = 1000000;
    __int128 quotient = product / divisor;
    const __int128 rest = product % divisor;
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    // Division cuts toward zero, so a rest above half moves the quotient one step away from zero,
    // and an exact half does so only from an odd quotient. At 1 percent, 0.0150 gives 1.5 units
    // and becomes 0.0002, while 0.0050 gives 0.5 and becomes 0. The sign comes from product
    // because a quotient of 0 has none.
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return Money::fromRaw(std::int64_t(quotient));
}
