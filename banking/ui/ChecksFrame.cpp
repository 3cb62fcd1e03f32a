/*
 * Shows the cheques in a sortable list and ties File and View menu entries to the current one. The
 * constructor hands the columns, sort orders and menu bindings to the TDocListFrame base. From
 * then on each data change, and each print run, passes through updateIssueEntry, which asks
 * CheckMayBeIssued whether "Issue check" is offered.
 */
#include "banking/ui/ChecksFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"

#include <QAction>

namespace {
constexpr int CheckDetailCommand = 32;
}

TfrChecks::TfrChecks(QWidget* owner) : TDocListFrame(*dmSales->cdsChecks, CheckDetailCommand, owner)
{
    setObjectName(QStringLiteral("frChecks"));
    addColumn("CHECK_ID", "Cheque id");
    addColumn("Bank");
    addColumn("CHECK_NO", "Cheque number");
    addColumn("Vendor");
    addColumn("CHECK_DATE", "Date", true);
    addColumn("Amount", nullptr, true);
    addColumn("DISCOUNT_AMOUNT", "Discount", true);
    addColumn("NET_PAY_AMOUNT", "Net pay", true);
    addColumn("Posted_Status", "Posted");
    SortBy = {{QStringLiteral("CHECK_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("CHECK_DATE"), QStringLiteral("ndxDate")},
              {QStringLiteral("Vendor"), QStringLiteral("@VENDOR_ID")},
              {QStringLiteral("Bank"), QStringLiteral("@BANK_ID")}};
    ItemsDataSet = dmSales->cdsCheckItems;
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(6), ViewEntry(1)};
    showEntries({ViewEntry(2), ViewEntry(3), ViewEntry(4)}, false);
    bindEntry(FileEntry(4), QStringLiteral("Issue check"), [this] { PrintCheck(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Check Details"), [] { PrintCheckDetails(); });
    bindEntry(FileEntry(6), QStringLiteral("Print Check List"), PrintList(PayableFamily, "Check List"));
    BindNotPostedView();
    DataSource1->onDataChange = [this](DataSource&, const Field*) { updateIssueEntry(); };
    // Called once by hand, because the handler above runs only on later data changes.
    updateIssueEntry();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrChecks::~TfrChecks()
{
    // The handler captures this frame, so it is dropped before the frame's own part is gone. The
    // menu entry is then enabled again, since updateIssueEntry may have left it off for the last
    // cheque.
    DataSource1->onDataChange = nullptr;
    if (QAction* entry = FileEntry(4))
        entry->setEnabled(true);
}

void TfrChecks::updateIssueEntry()
{
    if (QAction* entry = FileEntry(4))
        entry->setEnabled(CheckMayBeIssued());
}

void TfrChecks::PrintCheck()
{
    ::PrintCheck();
    // Printing can change whether the cheque may be issued, so the entry is judged again.
    updateIssueEntry();
}
