/*
 * Lists the banks on the record list base and adds two buttons that open the bank book and the
 * reconciliation in the current host form. The frames are named by class name, so this code needs
 * neither of their headers.
 */
#include "banking/ui/BanksFrame.h"

#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "shell/ui/HostForm.h"

#include <QPushButton>

namespace {
constexpr int BankDetailCommand = 28;
}

TfrBanks::TfrBanks(QWidget* owner) : TRecordListFrame(*dmMain->cdsBanks, BankDetailCommand, "TfrBankDetail", owner)
{
    setObjectName(QStringLiteral("frBanks"));
    addColumn("BANK_ID", "Bank id");
    addColumn("NAME", "Bank name");
    addColumn("ACCOUNT_NO", "Account number");
    addColumn("EXCHANGE_RATE", "Exchange rate", true);
    addColumn("Currency");
    Button1 = addButton("Button1", "Bank book");
    Button2 = addButton("Button2", "Reconcile");
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    // Called after the columns and the extra buttons have been added.
    finishList();
}

// Both buttons do nothing when there is no current host to show the frame in.
void TfrBanks::Button1Click()
{
    if (TfmHost* host = currentHost())
        host->Enter(QStringLiteral("TfrBankBook"), -1, QString());
}

void TfrBanks::Button2Click()
{
    if (TfmHost* host = currentHost())
        host->Enter(QStringLiteral("TfrBankReconcile"), -1, QString());
}
