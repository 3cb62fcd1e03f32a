/*
 * Lists the tax codes in a grid, gives the base class the command and name of the record frame,
 * and lets only users who may manage taxes add one.
 */
#include "configuration/ui/TaxesFrame.h"

#include "configuration/TaxRecords.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"

namespace {
constexpr int TaxDetailCommand = 38;
}

TfrTaxes::TfrTaxes(QWidget* owner) : TRecordListFrame(*dmMain->cdsVatTaxes, TaxDetailCommand, "TfrTaxDetail", owner)
{
    setObjectName(QStringLiteral("frTaxes"));
    addColumn("ID", "Tax");
    addColumn("DESCRIPTION", "DESCRIPTION");
    addColumn("RATE", "RATE", true);
    addColumn("TAX_PAYABLE_CATAG_ID", "Payable Tax", true);
    addColumn("TAX_RECEIVABLE_CATAG_ID", "Receivable Tax", true);
    addColumn("TaxCode", "Tax Code");
    btnNew->setEnabled(TaxRecords::CurrentUserMayManageTaxes());
    finishList();
}

void TfrTaxes::btnNewClick()
{
    // The button's state was set once, in the constructor; the right is asked again here for each
    // call.
    if (!TaxRecords::CurrentUserMayManageTaxes()) {
        ShowTranslatedMessage(QStringLiteral("A manager is needed to modify this info"));
        return;
    }
    TRecordListFrame::btnNewClick();
}
