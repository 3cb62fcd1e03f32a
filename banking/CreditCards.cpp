#include "banking/CreditCards.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "sales/CustomerPaymentSave.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace CardRules {
ClientDataSet& cardRow()
{
    return *dmMain->cdsCreditCards;
}

void editCardRow(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}
}

using namespace CardRules;

bool CardEditingAllowed()
{
    return CurUserIsDbAdmin || CurUserIsDepHead || CurUserIsBranchManager || CurEmpInt("SECURITY_LEVEL") > 1;
}

void CardKindChosen()
{
    ClientDataSet& c = cardRow();
    editCardRow(c);
    F(c, "FEE_RATE").clear();
    F(c, "BANK_ID").clear();
    if (F(c, "CARD_TYPE").asInteger() == 0)
        F(c, "CARD_NO").clear();
}

void CardNumberTyped(const QString& Number)
{
    ClientDataSet& c = cardRow();
    editCardRow(c);
    const QString tail = CardNumberTail(Number);
    if (tail.isEmpty())
        F(c, "CARD_NO").clear();
    else
        F(c, "CARD_NO").setAsString(tail);
}

bool CreditCardComplete()
{
    const ClientDataSet& c = cardRow();
    if (F(c, "CARD_TYPE").asInteger() != 0)
        return true;
    if (F(c, "BANK_ID").asInteger() != 0 && F(c, "FEE_RATE").asFloat() != 0.0)
        return true;
    tell("The Bank and the card fee rate are required");
    return false;
}
