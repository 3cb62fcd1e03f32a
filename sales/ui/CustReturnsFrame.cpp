/*
 * Sets up the credit note list on the shared data set dmSales->cdsCreditNotes. The constructor
 * names the columns, the sort keys and the workbook entries, and TDocListFrame does the rest:
 * opening the detail, sorting, and handing the entries back. The three views share one filter on
 * the data set, and m_views remembers which of them are on. SetView is the one place that changes
 * filter, flag and check mark, so the three stay in step.
 */
#include "sales/ui/CustReturnsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "reports/SalesPrint.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "sales/ui/ReceivableListFrames.h"
#include "shell/ui/MainAccForm.h"

#include <QAction>
#include <QPushButton>

namespace {
constexpr int CreditNoteDetailCommand = 58;
}

TfrCustReturns::TfrCustReturns(QWidget* owner) : TDocListFrame(*dmSales->cdsCreditNotes, CreditNoteDetailCommand, owner)
{
    setObjectName(QStringLiteral("frCustReturns"));
    addColumn("CREDIT_NOTE_ID", "Credit note No");
    for (const char* field : {"INVOICE_ID", "ENTRY_DATE"})
        addColumn(field);
    addColumn("PeriodName", "Period");
    // The year as its number and the states in words, not as the book keeps them.
    addColumn("YearNo", "Fiscal year");
    for (const char* field : {"DESCRIPTION", "AMOUNT", "DISCOUNT"})
        addColumn(field);
    addColumn("TAX1", "Tax");
    addColumn("PrintedStatus", "Printed");
    addColumn("Status", "Posted");
    addColumn("INTERNAL_REF", "Reference");
    addColumn("balance");
    addColumn("Creater", "Originated By");
    addColumn("Editor", "Edited By");
    // Each key column orders by its own key.
    SortBy = {{QStringLiteral("CREDIT_NOTE_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("INVOICE_ID"), QStringLiteral("@INVOICE_ID")},
              {QStringLiteral("ENTRY_DATE"), QStringLiteral("ndxDate")}};
    // With the items named here, InsertDocument in the base also cancels unsaved item rows before
    // a new note is begun.
    ItemsDataSet = dmSales->cdsCreditNoteItems;
    // The view filter sits on a data set that belongs to dmSales; the base destructor clears it,
    // else it would still hide rows after this list is gone.
    ClearFilterWhenFreed = true;
    ClientDataSet& notes = DataSet();
    if (notes.changeCount() > 0) {
        ShowTranslatedMessage(QStringLiteral("Some changes were made and most probably canceled, But cancellation did not go "
                                             "through. They will be canceled now"));
        notes.cancelUpdates();
    }
    btnEmail = addButton("btnEmail", "Email");
    connect(btnEmail, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEmailClick(); }); });
    // The base hides these two entries when New or Edit leaves the list for the detail.
    ListOnlyEntries = {FileEntry(5), ViewEntry(1)};
    bindEntry(FileEntry(4), QStringLiteral("Customer Credit Note"), [] { PrintCustomerCreditNote(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Credit Note List"), PrintList(ReceivableFamily, "Credit Note List"));
    showEntries({FileEntry(6), ViewEntry(4)}, false);
    const char* views[] = {"Not posted", "Coupons", "Outstanding"};
    for (int view = 1; view <= 3; ++view) {
        QAction* entry = ViewEntry(view);
        if (!entry)
            continue;
        entry->setCheckable(true);
        entry->setChecked(false);
        // The handler goes by m_views, not by the check mark, because a checkable action has
        // already flipped itself when it is triggered. With view 2 off, m_views[1] is false, so
        // the click runs SetView(2, true).
        bindEntry(entry, QString::fromLatin1(views[view - 1]), [this, view] { SetView(view, !m_views[view - 1]); });
    }
    ShowPostedBox();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrCustReturns::~TfrCustReturns()
{
    if (!fmMainAcc)
        return;
    for (int view = 1; view <= 3; ++view) {
        ViewEntry(view)->setChecked(false);
        ViewEntry(view)->setCheckable(false);
    }
}

// The last argument of ToggleListFilter is the reverse of checked: true takes the view's condition
// off the filter, false puts it on. Views count from 1 and m_views from 0.
void TfrCustReturns::SetView(int view, bool checked)
{
    ReceivableLists::ToggleListFilter(DataSet(), ReceivableLists::CreditNoteViewFilter(view), !checked);
    m_views[view - 1] = checked;
    if (QAction* entry = ViewEntry(view))
        entry->setChecked(checked);
}

void TfrCustReturns::actShowNonePostedExecute()
{
    SetView(1, !m_views[0]);
}

void TfrCustReturns::actViewCopounsDeffRefundExecute()
{
    SetView(2, !m_views[1]);
}

void TfrCustReturns::actShowOutStandingExecute()
{
    SetView(3, !m_views[2]);
}

void TfrCustReturns::btnEmailClick()
{
    // The empty list is tested first, so MayResend is asked about an existing note only.
    if (DataSet().isEmpty() || !DocumentMail::MayResend(DataSet()))
        return;
    DocumentMail::Send(DataSet(), ReceivableLists::PlanCreditNoteMail(), QStringLiteral("CreditNote"),
                       [](const QString& file) { PrintCustomerCreditNote(file); });
}
