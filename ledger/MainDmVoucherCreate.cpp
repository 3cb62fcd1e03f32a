// The currency adjustment of a line of a voucher written from a voucher
// description: a line on an account of a foreign currency's receivable,
// payable, discount, write-off or cash category is adjusted by the
// currency's rate on the account like it in the currency's exchange
// gain/loss category.

#include "ledger/MainDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

namespace {
// The currency columns that hold a financial category, in the order they
// are looked through.
const char* const CategoryColumns[] = {"ACC_PAY_ACCOUNT_ID",         "ACC_REC_ACCOUNT_ID",
                                       "ACC_PAY_DIS_ACC_ID",         "ACC_REC_DIS_ACC_ID",
                                       "EXCHANGE_GAIN_LOSE_ACC_ID",  "DEF_ACC_REC_WRITE_OFFS",
                                       "CASH_ACCOUNT_ID",            "PAYABLE_EXCHANGE_ADJUSTMENT",
                                       "RECEIVABLE_EXCHANGE_ADJUSTMENT", "BANK_EXCHANGE_ADJUSTMENT"};

// The columns whose accounts are adjusted.
bool adjustedColumn(const QString& column)
{
    static const QStringList adjusted{QStringLiteral("ACC_PAY_ACCOUNT_ID"), QStringLiteral("ACC_REC_ACCOUNT_ID"),
                                      QStringLiteral("ACC_PAY_DIS_ACC_ID"), QStringLiteral("DEF_ACC_REC_WRITE_OFFS"),
                                      QStringLiteral("CASH_ACCOUNT_ID")};
    return adjusted.contains(column);
}

int currentCurrency(ClientDataSet* dataSet)
{
    return dataSet->active() && !dataSet->isEmpty() ? dataSet->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger() : 0;
}
}

Money TdmMain::GetXchangeRateIfCurrencyAdjusmentIsRequired(qint64& CurAdjusmentAccId)
{
    if (!cdsAccounts->active())
        cdsAccounts->open();
    const QVariant category = cdsAccounts->lookup(QStringLiteral("ACCOUNT_ID"), CurAdjusmentAccId, QStringLiteral("FINANCIAL_ID"));
    if (category.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Currency Adjustment: Account was not found")));
    ClientDataSet& currencies = *cdsCurrency;
    if (!currencies.active())
        return {};
    QString column;
    for (currencies.first(); !currencies.eof() && column.isEmpty(); ) {
        for (const char* name : CategoryColumns) {
            const Field& field = currencies.fieldByName(QString::fromLatin1(name));
            if (!field.isNull() && field.asInteger() == category.toInt()) {
                column = QString::fromLatin1(name);
                break;
            }
        }
        if (column.isEmpty())
            currencies.next();
    }
    if (column.isEmpty())
        return {};
    const int currency = currencies.fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    if (currency == currentCurrency(dmMis->cdsCompany) || currency == currentCurrency(dmMis->cdsBranches)
        || !adjustedColumn(column))
        return {};
    int gainLoss = currencies.fieldByName(QStringLiteral("EXCHANGE_GAIN_LOSE_ACC_ID")).asInteger();
    if (gainLoss <= 0) {
        if (GenUtil::ConfirmYesNoCancel(
                TranslateMessageText(QStringLiteral("EXCHANGE_GAIN_LOSE for this currency is missing. Do you want to select one?"))))
            gainLoss = SelectFinancialCategory(QString());
        if (gainLoss <= 0)
            throw AppError(TranslateMessageText(QStringLiteral("The exchange gain/loss category of the currency was not chosen")));
    }
    const qint64 adjustment = GetSimillarAccount(CurAdjusmentAccId, gainLoss);
    if (adjustment == 0)
        throw AppError(TranslateMessageText(QStringLiteral("Currency Adjustment: Account was not found")));
    CurAdjusmentAccId = adjustment;
    return GetExchangeRate(currency);
}
