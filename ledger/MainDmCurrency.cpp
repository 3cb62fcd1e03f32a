// Conversions between the company currency and the currencies of
// documents.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "ledger/Prices.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

namespace {
bool isCompanyCurrency(int currency)
{
    return dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger() == currency;
}

// The rate of a foreign currency of the company; a currency without a row
// or without a rate is refused, so that nothing is divided by a missing rate.
Money foreignRate(ClientDataSet& currencies, int currency)
{
    if (!currencies.locate(QStringLiteral("CURRENCY_ID"), currency))
        throw AppError(TranslateMessageText(QStringLiteral("Currency was not found")));
    const Money rate = GetExchangeRate(currency);
    if (rate.isZero())
        throw AppError(TranslateMessageText(QStringLiteral("No exchange rate for currency ")) + QString::number(currency));
    return rate;
}
}

Money TdmMain::ToCompanyCurrency(Money Amount, Money XChngRate)
{
    return Amount.multipliedBy(XChngRate);
}

Money TdmMain::ToClientCurrency(Money Amount, Money XChngRate)
{
    if (XChngRate.isZero())
        throw AppError(TranslateMessageText(QStringLiteral("The exchange rate is zero")));
    return Amount.dividedBy(XChngRate);
}

// A list price in a document's currency, rounded to a price's decimals.
Money TdmMain::GetPriceNormalizedToCustTypeAndCurrency(Money price, int aCurrency)
{
    if (isCompanyCurrency(aCurrency))
        return RoundedPrice(price);
    return RoundedPrice(price.dividedBy(foreignRate(*cdsCurrency, aCurrency)));
}

Money TdmMain::ConvertAnAmountToLocalCurrency(Money Amount, int aCurrency)
{
    if (isCompanyCurrency(aCurrency))
        return Amount;
    return Amount.multipliedBy(foreignRate(*cdsCurrency, aCurrency));
}

Money TdmMain::ConvertAnAmountToForinCurrency(Money Amount, int aCurrency)
{
    if (isCompanyCurrency(aCurrency))
        return Amount;
    return Amount.dividedBy(foreignRate(*cdsCurrency, aCurrency));
}
