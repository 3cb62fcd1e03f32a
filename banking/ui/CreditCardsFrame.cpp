/*
 * Lists the credit cards through the TRecordListFrame base, which is given the card set, the
 * detail command and the detail frame's name, and adds a button that opens the reconciliation
 * frame.
 */
#include "banking/ui/CreditCardsFrame.h"

#include "ledger/MainDm.h"
#include "platform/ui/GridColumns.h"
#include "shell/ui/HostForm.h"

#include <QPushButton>

namespace {
constexpr int CardDetailCommand = 60;
}

TfrCreditCards::TfrCreditCards(QWidget* owner)
    : TRecordListFrame(*dmMain->cdsCreditCards, CardDetailCommand, "TfrCreditCardDetail", owner)
{
    setObjectName(QStringLiteral("frCreditCards"));
    if (!dmMain->cdsAccounts->active())
        dmMain->cdsAccounts->open();
    addColumn("CARD_ID", "Card id");
    addColumn("DESCRIPTION", "Card name");
    // Keeps the masked number in its reading order when the layout runs right to left.
    addColumn("CardNumber", "Card no").setLeftToRight(true);
    addColumn("FEE_RATE", "Fee %", true);
    addColumn("AccountNumber", "Account");
    Button2 = addButton("Button2", "Reconcile");
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    finishList();
}

void TfrCreditCards::Button2Click()
{
    // Without a current host the click does nothing.
    if (TfmHost* host = currentHost())
        host->Enter(QStringLiteral("TfrCardReconcile"), -1, QString());
}
