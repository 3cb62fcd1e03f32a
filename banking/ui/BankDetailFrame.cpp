#include "banking/ui/BankDetailFrame.h"

#include "ledger/MainDm.h"

#include <QFormLayout>

TfrBankDetail::TfrBankDetail(QWidget* owner) : TRecordFrame(*dmMain->cdsBanks, owner)
{
    setObjectName(QStringLiteral("frBankDetail"));
    QFormLayout* bank = addPage(QStringLiteral("Bank"));
    addEdit(bank, "Bank name", "NAME");
    addEdit(bank, "Account number", "ACCOUNT_NO");
    addEdit(bank, "IBAN", "IBAN");
    addLookup(bank, "Currency", "CURRENCY_ID", dmMain->cdsCurrency, "CURRENCY_ID", "DESCRIPTION");
    addLookup(bank, "General ledger account", "GLACCOUNT_ID", dmMain->cdsAccounts, "ACCOUNT_ID", "ACCOUNT_NAME");
    addEdit(bank, "Cheque number prefix", "CHECK_NMBR_PREFIX");
    addEdit(bank, "Last cheque number", "LAST_CHECK_DIGIT");
    QFormLayout* address = addPage(QStringLiteral("Address"));
    addEdit(address, "Address", "ADRESS1");
    addEdit(address, "City", "CITY");
    addEdit(address, "Country", "COUNTRY");
    addEdit(address, "Phone", "PHONE");
    addEdit(address, "E-mail", "EMAIL");
}
