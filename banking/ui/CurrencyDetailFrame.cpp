#include "banking/ui/CurrencyDetailFrame.h"

#include "ledger/MainDm.h"

#include <QFormLayout>

TfrCurrencyDetail::TfrCurrencyDetail(QWidget* owner) : TRecordFrame(*dmMain->cdsCurrency, owner)
{
    setObjectName(QStringLiteral("frCurrencyDetail"));
    QFormLayout* currency = addPage(QStringLiteral("Currency"));
    addEdit(currency, "Currency number", "CURRENCY_ID");
    addEdit(currency, "Description", "DESCRIPTION");
    addEdit(currency, "Exchange rate", "EXCHANGE_RATE");
    QFormLayout* accounts = addPage(QStringLiteral("Accounts"));
    ClientDataSet* categories = dmMain->cdsFinancial;
    for (const auto& [caption, field] :
         {std::pair("Account receivable", "ACC_REC_ACCOUNT_ID"), std::pair("Receivable discount", "ACC_REC_DIS_ACC_ID"),
          std::pair("Receivable write offs", "DEF_ACC_REC_WRITE_OFFS"), std::pair("Account payable", "ACC_PAY_ACCOUNT_ID"),
          std::pair("Payable discount", "ACC_PAY_DIS_ACC_ID"), std::pair("Cash customers", "CASH_ACCOUNT_ID"),
          std::pair("Exchange gain/loss", "EXCHANGE_GAIN_LOSE_ACC_ID")})
        addLookup(accounts, caption, field, categories, "FINANCIAL_ID", "DESCRIPTION");
}
