/*
 * Fills the shared list frame with the currency columns and one extra button, whose click leads
 * through a row-count check to the modal rate form.
 */
#include "banking/ui/CurrencyFrame.h"

#include "banking/ui/FrameHelp.h"
#include "banking/ui/ShortCurrencyForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"

#include <QPushButton>

namespace {
constexpr int CurrencyDetailCommand = 18;

int rowsOf(ClientDataSet* dataSet)
{
    if (!dataSet)
        return 0;
    ClientDataSet& rows = dataSet->opened();
    return rows.isEmpty() ? 0 : rows.recordCount();
}
}

TfrCurrency::TfrCurrency(QWidget* owner)
    : TRecordListFrame(*dmMain->cdsCurrency, CurrencyDetailCommand, "TfrCurrencyDetail", owner)
{
    // Set before GiveFrameHelpContext below, which finds the frame's help row by this name.
    setObjectName(QStringLiteral("frCurrency"));
    addColumn("CURRENCY_ID", "Currency id");
    addColumn("DESCRIPTION", "Description");
    addColumn("CONT_CODE", "ISO currency", true);
    btnUpdXchngRate = addButton("btnUpdXchngRate", "Update rates");
    connect(btnUpdXchngRate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdXchngRateClick(); }); });
    finishList();
    GiveFrameHelpContext(this);
}

void TfrCurrency::btnUpdXchngRateClick()
{
    // Returns silently only when both counts fall short: one card with one currency still opens
    // the form. A null dataset counts as 0.
    if (rowsOf(dmMain->cdsCreditCards) < 1 && rowsOf(dmMain->cdsCurrency) < 2)
        return;
    TfmShortCurrency form(window());
    form.exec();
}
