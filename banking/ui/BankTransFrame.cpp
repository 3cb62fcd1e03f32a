/*
 * Sets up the list of electronic payments on the list frame base: the constructor clears leftovers
 * from the shared cdsBankTrans, then declares columns, sort orders, menu entries and the "Not
 * Posted" view. The base does the rest from these settings. The detail frame edits the same
 * dataset, which is why leftovers can turn up here.
 */
#include "banking/ui/BankTransFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/GridColumns.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"

#include <QPushButton>

namespace {
constexpr int TransferDetailCommand = 52;
}

TfrBankTrans::TfrBankTrans(QWidget* owner) : TDocListFrame(*dmSales->cdsBankTrans, TransferDetailCommand, owner)
{
    setObjectName(QStringLiteral("frBankTrans"));
    ClientDataSet& transfers = DataSet();
    // Two kinds of leftover count: changes stored in the set but not yet applied, and a row still
    // open in edit or insert. A closed set can only have the first.
    if (transfers.changeCount() > 0 || (transfers.active() && transfers.state() != DataSetState::Browse)) {
        ShowTranslatedMessage(QStringLiteral("Some changes were made and most probably canceled, But cancellation did not go "
                                             "through. They will be canceled now"));
        // Dropped before the list is set up, so the user sees stored payments only.
        SalesUi::DropChanges(transfers);
    }
    addColumn("TRANSFER_ID", "Transfer id");
    addColumn("Bank");
    addColumn("TRANSFER_NO", "Transfer number").setLeftToRight(true);
    addColumn("ENTRY_DATE", "Date", true);
    addColumn("PeriodName", "Period");
    addColumn("FiscalYear", "Fiscal year");
    addColumn("DISCOUNT_AMOUNT", "Discount", true);
    addColumn("NET_PAY_AMOUNT", "Net pay", true);
    addColumn("Amount", nullptr, true);
    addColumn("PaidUsing", "Paid using");
    addColumn("Status", "Posted");
    SortBy = {{QStringLiteral("TRANSFER_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("ENTRY_DATE"), QStringLiteral("ndxDate")},
              {QStringLiteral("Bank"), QStringLiteral("@BANK_ID")}};
    ItemsDataSet = dmSales->cdsBankTransItems;
    // The dataset outlives this list, so a filter set here must not stay on for the detail frame.
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(5), ViewEntry(1)};
    btnEmail = addButton("btnEmail", "Email");
    btnEmail->setToolTip(QStringLiteral("email to vendor"));
    showEntries({FileEntry(6)}, false);
    bindEntry(FileEntry(4), QStringLiteral("Print Money Transfer"), [] { PrintMoneyTransfer(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Money Transfer List"),
              PrintList(PayableFamily, "Electronic Bank Transfer List"));
    BindNotPostedView();
    ShowPostedBox();
    // Runs last, when the captions and buttons to be turned into the other language exist.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}
