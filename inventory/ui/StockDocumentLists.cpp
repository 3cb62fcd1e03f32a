/*
 * Sets up two document lists over shared datasets of dmMain. Each constructor gives TDocListFrame
 * its header dataset and the command of the frame that edits a document, then adds the columns and
 * names the items dataset. The Arabic switch comes last, when the columns are there to be
 * translated.
 */
#include "inventory/ui/StockDocumentLists.h"

#include "foundation/ui/TranslateUi.h"
#include "inventory/ui/StockDocumentFrame.h"
#include "ledger/MainDm.h"
#include "reports/StockMovementPrint.h"
#include "startup/MisDm.h"

TfrStockMovements::TfrStockMovements(QWidget* owner) : TDocListFrame(*dmMain->cdsStockMovements, 56, owner)
{
    setObjectName(QStringLiteral("frStockMovements"));
    ShowStoresOfAllBranches();
    addColumn("MOVEMENT_ID", "ID");
    addColumn("ENTRY_DATE", "Date");
    addColumn("FromStore", "From Store");
    addColumn("ToStore", "To Store");
    addColumn("PeriodName", "Period");
    addColumn("YearNo", "Year");
    addColumn("DESCRIPTION", "Remarks");
    // The last argument marks a column of figures, here the amount and the charge.
    addColumn("AMOUNT", "Amount", true);
    addColumn("COST_FACTOR", "Charge %", true);
    addColumn("Status", "Posted");
    ItemsDataSet = dmMain->cdsStockMovItems;
    bindEntry(FileEntry(4), QStringLiteral("Print Stock Movement"), [] { PrintStockMovement(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrInvAdjustments::TfrInvAdjustments(QWidget* owner) : TDocListFrame(*dmMain->cdsInvAdjustments, 46, owner)
{
    setObjectName(QStringLiteral("frInvAdjustments"));
    // The first argument is a field name, so its spelling has to stay that of the dataset.
    addColumn("ADJUSMENT_ID", "ID");
    addColumn("DESCRIPTION", "Description");
    addColumn("Store", "Store");
    addColumn("PeriodName", "Period");
    addColumn("ENTRY_DATE", "Date");
    addColumn("Status", "Posted");
    ItemsDataSet = dmMain->cdsInvAdjusItems;
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}
