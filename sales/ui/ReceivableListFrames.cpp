/*
 * Sets up the lists of customers, sale orders, customer invoices and shipments, and mails a
 * document of the current row as a PDF. Each constructor adds columns and binds workbook entries
 * to actions on the list's dmSales dataset. The invoice list goes furthest: it also takes over the
 * workbook's status boxes, view entries and filter place, and its destructor has to give them back
 * before its panels are released. The lists share their datasets with the detail frames, so some
 * steps here look at the frame the workbook holds or hold back its change events.
 */
#include "sales/ui/ReceivableListFrames.h"

#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "reports/SalesPrint.h"
#include "reports/ShipmentPrint.h"
#include "sales/ListViews.h"
#include "sales/OwedAmounts.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvFilterFrames.h"
#include "sales/ui/DocumentFrame.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/TransHistoryForm.h"
#include "shell/WorkBookTools.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>

namespace {
constexpr int InvoiceDetailCommand = 40;

// The current fiscal year made the current row of dmMain->cdsFiscalYears
// again when a list of documents goes.
void repositionFiscalYear()
{
    // The data module or its datasets may already be gone or closed when a list is destroyed, and
    // then there is no row to return to.
    if (!dmMain || !dmMain->cdsFiscalYears->active() || !dmMain->cdsCurFiscalYear->active())
        return;
    const QVariant year = dmMain->cdsCurFiscalYear->fieldByName(QStringLiteral("FISCAL_YEAR_START")).value();
    // A successful locate is itself the repositioning, as it moves the cursor to the found row;
    // the message is for a current year that is not among the fiscal years.
    if (!dmMain->cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), year))
        ShowTranslatedMessage(QStringLiteral("Could not find the current year record"));
}

// The detail frame the workbook holds, when it is a document frame.
TDocumentFrame* heldDocumentFrame()
{
    // The cast gives null for a detail frame of another kind, so callers need a single null test
    // for no workbook, no frame and a frame that is not a document.
    return fmMainAcc ? qobject_cast<TDocumentFrame*>(fmMainAcc->DetailFrame) : nullptr;
}
}

// Runs print, mail, confirm and mark in that order; a failed send or a "no" to the question leaves
// EMAILED untouched. The caller has to be on the document's row, because the flag is read from and
// written to the current row.
void DocumentMail::Send(ClientDataSet& documents, const ReceivableLists::TDocumentMail& mail, const QString& stem,
                        const std::function<void(const QString&)>& print)
{
    const bool emailed = documents.fieldByName(QStringLiteral("EMAILED")).asInteger() == 1;
    // Lives until the function returns, so the file is still there when the mail attaches it.
    const ReceivableLists::TPrivatePdf pdf(stem);
    print(pdf.Path());
    if (!SendDocumentMail(mail.Body, mail.Subject, mail.Recipient, QString(), QString(), true, {pdf.Path()})) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("Failed to send, error: ")) + LastMailError);
        return;
    }
    // A resent document has EMAILED at 1 already, so the question is skipped and nothing is
    // written.
    if (emailed || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Was email sending successful?"))))
        return;
    // Writing EMAILED changes the dataset a detail frame may be showing, so that frame's
    // SkipDataChngEvent is raised for the duration of the write.
    TDocumentFrame* detail = heldDocumentFrame();
    const bool skipped = detail && detail->SkipDataChngEvent;
    if (detail)
        detail->SkipDataChngEvent = true;
    // Puts the flag back to its earlier value, not simply to false, and does so even when
    // MarkEmailed throws. Without a detail frame it does nothing.
    struct Back {
        TDocumentFrame* frame;
        bool skipped;
        ~Back()
        {
            if (frame)
                frame->SkipDataChngEvent = skipped;
        }
    } back{detail, skipped};
    ReceivableLists::MarkEmailed(documents);
}

bool DocumentMail::MayResend(ClientDataSet& documents)
{
    // The question comes up only when EMAILED is 1; for other values the left side is already true
    // and the user is not asked.
    return documents.fieldByName(QStringLiteral("EMAILED")).asInteger() != 1
           || Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Email already been sent, Do you want to resend it?")));
}

// ---- Customers ----

TfrCustomers::TfrCustomers(QWidget* owner) : TDocListFrame(*dmSales->cdsCustomers, 34, owner)
{
    setObjectName(QStringLiteral("frCustomers"));
    // These columns are added without a title of their own, unlike Balance below.
    for (const char* field : {"CUSTOMER_ID", "NAME", "MAIN_CONTACT", "PHONE", "MOBILE", "DISCOUNT"})
        addColumn(field);
    // What each customer owes, for a user who may read the customers'
    // history.
    if (dmSales->ReadCustomerBalances())
        addColumn("Balance", "Balance", true);
    SortBy = {{QStringLiteral("CUSTOMER_ID"), QStringLiteral("@CUSTOMER_ID")},
              {QStringLiteral("NAME"), QStringLiteral("ndxName")},
              {QStringLiteral("PHONE"), QStringLiteral("@PHONE")},
              {QStringLiteral("EMAIL"), QStringLiteral("@EMAIL")},
              {QStringLiteral("MOBILE"), QStringLiteral("@MOBILE")}};
    btnHistory = addButton("btnHistory", "History");
    connect(btnHistory, &QPushButton::clicked, this, [this] { runFormAction([this] { btnHistoryClick(); }); });
    bindEntry(FileEntry(4), QStringLiteral("Print Customer List"), PrintList(SalesFamily, "Customer List"));
    showEntries({FileEntry(5), FileEntry(6)}, false);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

void TfrCustomers::btnNewClick()
{
    OpenPartyRecord(true, QStringLiteral("Print Customer Contact List"));
}

void TfrCustomers::btnEditClick()
{
    OpenPartyRecord(false, QStringLiteral("Print Customer Contact List"));
}

void TfrCustomers::btnHistoryClick()
{
    // Without a current customer there is no history to show.
    if (DataSet().isEmpty())
        return;
    TransHistoryForm().ShowCustomerHistory();
}

// ---- Sale orders ----

TfrSaleOrders::TfrSaleOrders(QWidget* owner) : TDocListFrame(*dmSales->cdsSaleOrders, 36, owner)
{
    setObjectName(QStringLiteral("frSaleOrders"));
    addColumn("ORDER_ID", "Order No");
    addColumn("Customer");
    addColumn("ORDER_DATE", "Date");
    addColumn("OrderStatus", "Status");
    addColumn("ITEMS_TOTAL", "Items Total");
    addColumn("Store");
    addColumn("TotalTax", "Tax Total");
    ItemsDataSet = dmSales->cdsSaleOrdItems;
    ClearFilterWhenFreed = true;
    btnEmail = addButton("btnEmail", "Email");
    connect(btnEmail, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEmailClick(); }); });
    bindEntry(FileEntry(4), QStringLiteral("Print"), [] { PrintSaleOrder(); });
    bindEntry(FileEntry(5), QStringLiteral("Print sale shipment list"), PrintList(SalesFamily, "Sale Shipment List"));
    bindEntry(FileEntry(6), QStringLiteral("Print Sale Order List"), PrintList(SalesFamily, "Sale Order List"));
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrSaleOrders::~TfrSaleOrders()
{
    // Runs while the frame is going, which is why the helper tests dmMain and its datasets before
    // using them.
    repositionFiscalYear();
}

// Refreshes the held frame if it already shows this order, then rebinds File entry 6 and leaves
// the opening to the base list. The login check comes first, so a refused user changes nothing.
void TfrSaleOrders::btnEditClick()
{
    if (RefuseDbAdmin())
        return;
    // The order saved last is shown again: its frame judges it afresh.
    TDocumentFrame* detail = heldDocumentFrame();
    // The ids alone are not enough: LastRecord could be 12 for a document of another kind.
    // Comparing the addresses of the two datasets makes sure that the held frame works on this
    // very list of orders.
    if (detail && fmMainAcc && !DataSet().isEmpty()
        && DataSet().fieldByName(QStringLiteral("ORDER_ID")).asLargeInt() == fmMainAcc->LastRecord
        && &detail->Header() == &DataSet())
        detail->MasterAfterScroll();
    turnToBillOfLading();
    TDocListFrame::btnEditClick();
}

void TfrSaleOrders::btnNewClick()
{
    turnToBillOfLading();
    TDocListFrame::btnNewClick();
}

// With the order's frame shown, entry 6 prints the bills of lading of the
// order's shipments.
void TfrSaleOrders::turnToBillOfLading()
{
    // Edit and New both come through here, so the entry may be rebound many times during the life
    // of one list.
    QAction* entry = FileEntry(6);
    if (!entry)
        return;
    // Cuts the entry's connections to this frame first; otherwise one click could run the earlier
    // binding as well as the new one.
    entry->disconnect(this);
    // The order number is read when the entry is clicked, not when it is bound, so it is that of
    // the row current at that moment.
    bindEntry(entry, QStringLiteral("Print bill of lading"), [this] {
        if (!DataSet().isEmpty())
            PrintShipmentsOfOrder(DataSet().fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), PrintBillOfLading);
    });
}

void TfrSaleOrders::btnEmailClick()
{
    ClientDataSet& orders = DataSet();
    // The empty test has to stand first, since MayResend reads EMAILED from the current row.
    if (orders.isEmpty() || !DocumentMail::MayResend(orders))
        return;
    DocumentMail::Send(orders, ReceivableLists::PlanQuotationMail(), QStringLiteral("Quotation"),
                 [](const QString& file) { PrintSaleOrder(file); });
}

// ---- Customer invoices ----

TfrCustInvoices::TfrCustInvoices(QWidget* owner) : TDocListFrame(*dmSales->cdsCustInvoices, InvoiceDetailCommand, owner)
{
    setObjectName(QStringLiteral("frCustInvoices"));
    addColumn("INVOICE_ID");
    addColumn("Customer");
    addColumn("ENTRY_DATE", "Date");
    addColumn("GrandTotal", "Total");
    addColumn("PAYMENT");
    addColumn("Balance");
    addColumn("Status", "Posted");
    addColumn("PeriodName", "Period");
    addColumn("ORDER_ID", "Order");
    addColumn("PaidUsing", "Paid With");
    // The list stays behind the invoice's entry frame: shown again after a
    // save or a posting, it draws only the rows that changed, the rows a
    // new invoice passed on its way to its place put back as drawn before.
    DBGrid1->setKeepsRowsDrawn(true);
    SortBy = {{QStringLiteral("INVOICE_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("ENTRY_DATE"), QStringLiteral("ndxDate")},
              {QStringLiteral("ORDER_ID"), QStringLiteral("@ORDER_ID")}};
    ItemsDataSet = dmSales->cdsCustInvItems;
    ClientDataSet& invoices = DataSet();
    // Pending changes left in the shared dataset are told to the user and dropped before the list
    // uses it, so they cannot be saved along with a later invoice.
    if (invoices.changeCount() > 0) {
        ShowTranslatedMessage(QStringLiteral("Some changes were made and most probably canceled, But cancellation did not go "
                                             "through. They will be canceled now"));
        invoices.cancelUpdates();
    }
    // Kept before filtering is switched on below; the destructor puts both values back, so the
    // views and panels of this list do not outlast it.
    SavedListFilter = invoices.filter();
    SavedListFiltered = invoices.filtered();
    btnEmail = addButton("btnEmail", "Email");
    btnDuplicate = addButton("btnDuplicate", "Duplicate");
    connect(btnEmail, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEmailClick(); }); });
    connect(btnDuplicate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDuplicateClick(); }); });
    bindWorkbook();
    invoices.setFiltered(true);
    // With a workbook the panels are children of its filter place and not of this frame, so they
    // would not go with the frame; the destructor releases them explicitly.
    PersonFilter = new TfrCustInvPersonFilter(fmMainAcc ? fmMainAcc->pnlSearchFilter : this);
    DateFilter = new TfrCustInvDateFilter(fmMainAcc ? fmMainAcc->pnlSearchFilter : this);
    PersonFilter->hide();
    DateFilter->hide();
    if (fmMainAcc) {
        fmMainAcc->CurFilterFrame = nullptr;
        // Captures which by value, because the binding is used long after this call has returned.
        // The numbers match the order of the panels in ShowFilter.
        const auto filterEntry = [this](QAction* entry, const char* caption, int which) {
            entry->setCheckable(true);
            entry->setChecked(false);
            bindEntry(entry, QString::fromLatin1(caption), [this, which] { ShowFilter(which); });
        };
        filterEntry(fmMainAcc->actFilter1, "Customers...", 1);
        filterEntry(fmMainAcc->actFilter2, "Dates...", 2);
        fmMainAcc->actFilter3->setVisible(false);
    }
    invoices.setReadOnly(false);
    dmSales->cdsCustInvItems->setReadOnly(false);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// The order matters. releaseWorkbook silences the check source and compares the workbook's current
// panel with the two panels, so it has to run while they still exist. The filter is put back last,
// when its change can no longer reach updatePrintEntry.
TfrCustInvoices::~TfrCustInvoices()
{
    releaseWorkbook();
    repositionFiscalYear();
    ReleaseFilterPanels(fmMainAcc, {PersonFilter, DateFilter});
    // DataSet() belongs to dmSales, so the module is tested before the dataset is touched.
    if (dmSales && DataSet().active()) {
        DataSet().setFilter(SavedListFilter);
        DataSet().setFiltered(SavedListFiltered);
    }
}

// Ties the workbook's entries and status boxes to this list; releaseWorkbook is its counterpart,
// and whatever is taken over here has to be given back there. Without a workbook the status boxes
// are left out.
void TfrCustInvoices::bindWorkbook()
{
    ListOnlyEntries = {FileEntry(5), FileEntry(6), ViewEntry(1), ViewEntry(2)};
    bindEntry(FileEntry(4), QStringLiteral("Print sale invoice"), [] { PrintCustomerInvoice(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Customer Invoices"), PrintList(ReceivableFamily, "Customer Invoices"));
    bindEntry(FileEntry(6), QStringLiteral("Print Invoice List"), PrintList(ReceivableFamily, "Customer Invoice List"));
    const char* views[] = {"Outstanding", "Not Posted", "Cash", "Void"};
    // Views count from 1 while the captions and m_views count from 0: view 3 has the caption
    // views[2], "Cash", and the state m_views[2].
    for (int view = 1; view <= 4; ++view) {
        QAction* entry = ViewEntry(view);
        if (!entry)
            continue;
        entry->setCheckable(true);
        entry->setChecked(false);
        // The wanted state is the opposite of m_views, so that array, not the entry's own check
        // mark, decides what a click does.
        bindEntry(entry, QString::fromLatin1(views[view - 1]), [this, view] { SetView(view, !m_views[view - 1]); });
    }
    // A second source on the same dataset: it feeds the status boxes and tells updatePrintEntry
    // when the row or its data changes.
    m_checkSource = new DataSource(&DataSet(), this);
    m_checkSource->onDataChange = [this](DataSource&, const Field*) { updatePrintEntry(); };
    if (!fmMainAcc)
        return;
    TfmMainAcc& book = *fmMainAcc;
    bindPreferencePage(QStringLiteral("TfrAccRecPref"));
    // Pairs each box with the workbook's flag for it, so that box and flag are set together in one
    // pass.
    const struct {
        DBCheckBox* box;
        bool* shown;
        const char* field;
        const char* caption;
    } checks[] = {{book.dbcb1, &book.dbcb1IsShown, "POSTED", "Posted"}, {book.dbcb2, &book.dbcb2IsShown, "PRINTED", "Printed"}};
    for (const auto& check : checks) {
        check.box->setDataSource(m_checkSource);
        check.box->setDataField(QString::fromLatin1(check.field));
        check.box->setText(captionText(QString::fromLatin1(check.caption)));
        // The boxes only show the state of the current invoice; they cannot be used to post it or
        // mark it printed.
        check.box->setEnabled(false);
        check.box->show();
        *check.shown = true;
    }
    // Sets the entry for the current row now instead of waiting for the next data change.
    updatePrintEntry();
}

void TfrCustInvoices::releaseWorkbook()
{
    // Done first and without regard to the workbook, so that later changes to the dataset do not
    // call back into a frame that is being destroyed.
    if (m_checkSource)
        m_checkSource->onDataChange = nullptr;
    releaseEntries();
    if (!fmMainAcc)
        return;
    TfmMainAcc& book = *fmMainAcc;
    for (int view = 1; view <= 4; ++view) {
        ViewEntry(view)->setChecked(false);
        ViewEntry(view)->setCheckable(false);
    }
    // Entry 3 is included although this list binds no filter to it, so the three are left in the
    // same state.
    for (QAction* filter : {book.actFilter1, book.actFilter2, book.actFilter3}) {
        filter->setChecked(false);
        filter->setCheckable(false);
        filter->setVisible(false);
    }
    book.actFormPref->setEnabled(false);
    for (DBCheckBox* box : {book.dbcb1, book.dbcb2}) {
        box->setDataSource(nullptr);
        box->hide();
    }
    book.dbcb1IsShown = book.dbcb2IsShown = false;
    // The filter place is emptied only if it holds one of this list's own panels; a panel of
    // another list stays. Clearing the pointer here keeps the workbook from holding on to a panel
    // the destructor is about to release.
    if (book.CurFilterFrame == PersonFilter || book.CurFilterFrame == DateFilter) {
        book.CurFilterFrame = nullptr;
        book.pnlSearchFilter->hide();
    }
}

void TfrCustInvoices::updatePrintEntry()
{
    // An invoice with PRINTED at 1 turns the entry off. An empty list leaves it on, and the empty
    // test also keeps the field from being read without a row.
    if (QAction* print = FileEntry(4))
        print->setEnabled(DataSet().isEmpty() || DataSet().fieldByName(QStringLiteral("PRINTED")).asInteger() != 1);
}

// Switches one view and keeps three things in step: the dataset's filter, m_views and the entry's
// check mark. On a refusal m_views is not touched, so the view still counts as off.
void TfrCustInvoices::SetView(int view, bool checked)
{
    // The outstanding invoices are for the users of receivables or sales;
    // the list also opens from job costing's service invoices.
    if (view == 1 && checked) {
        const WorkBookActions::TRightsAnswer answer =
            WorkBookTools::CheckOutstandingView(WorkBookTools::TOutstandingView::CustomerInvoices, CurrentUserRights());
        if (!answer.allowed) {
            ShowTranslatedMessage(answer.message);
            // Qt has already ticked a checkable entry by the time its click arrives, so a refusal
            // has to take the tick off again.
            if (QAction* entry = ViewEntry(view))
                entry->setChecked(false);
            if (fmMainAcc)
                SendCommand(SalesUi::CloseFramesCommand);
            return;
        }
    }
    // Same order as the View entries; the index below relies on it, so view 2 takes the not posted
    // expression.
    const QString expressions[] = {OwedAmount::OutstandingCustomerFilter(), ListViews::NotPostedView(),
                                   ReceivableLists::CashFilter(), ReceivableLists::VoidFilter()};
    ListViews::SetView(DataSet(), expressions[view - 1], checked);
    m_views[view - 1] = checked;
    if (QAction* entry = ViewEntry(view))
        entry->setChecked(checked);
}

void TfrCustInvoices::ShowFilter(int which)
{
    // The position in this list is the panel's number less one: 1 is customers, 2 is dates.
    const QList<QWidget*> panels = {PersonFilter, DateFilter};
    if (fmMainAcc)
        fmMainAcc->ShowFilterPanel(panels, which);
    else
        panels[which - 1]->show();
}

void TfrCustInvoices::btnNewClick()
{
    if (RefuseDbAdmin())
        return;
    // Clears the filter place before the invoice's entry frame opens; Edit does the same.
    if (fmMainAcc)
        fmMainAcc->pnlSearchFilter->hide();
    TDocListFrame::btnNewClick();
}

void TfrCustInvoices::btnEditClick()
{
    if (RefuseDbAdmin())
        return;
    if (fmMainAcc)
        fmMainAcc->pnlSearchFilter->hide();
    TDocListFrame::btnEditClick();
}

void TfrCustInvoices::btnDuplicateClick()
{
    // The copy is written only for a login that may then open it.
    if (RefuseDbAdmin() || DataSet().isEmpty())
        return;
    // The copy then opens by way of the Edit button's own method, so the filter place is hidden
    // for it too.
    ReceivableLists::DuplicateCustInvoice();
    btnEditClick();
}

void TfrCustInvoices::btnEmailClick()
{
    ClientDataSet& invoices = DataSet();
    if (invoices.isEmpty())
        return;
    // Tested before the resend question, so the user is not asked about an invoice that cannot go
    // out anyway.
    if (invoices.fieldByName(QStringLiteral("VOID")).asInteger() == 1)
        throw AppError(TranslateMessageText(QStringLiteral("The invoice is void")));
    if (!DocumentMail::MayResend(invoices))
        return;
    DocumentMail::Send(invoices, ReceivableLists::PlanCustInvoiceMail(), QStringLiteral("Invoice"),
                 [](const QString& file) { PrintCustomerInvoice(file); });
}

// ---- Shipments ----

TfrShipments::TfrShipments(QWidget* owner) : TDocListFrame(*dmSales->cdsShipments, 42, owner)
{
    setObjectName(QStringLiteral("frShipments"));
    addColumn("SHIPMENT_ID");
    addColumn("ORDER_ID", "Order No");
    addColumn("SHIPED_ON", "Shipped On");
    addColumn("PERIOD");
    addColumn("Status", "Posted");
    addColumn("Store");
    addColumn("REMARKS");
    ItemsDataSet = dmSales->cdsShipmentItems;
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(6)};
    bindEntry(FileEntry(4), QStringLiteral("Print sale shipment Detail"), [] { PrintSaleShipment(); });
    bindEntry(FileEntry(5), QStringLiteral("Print bill of lading"), [] { PrintBillOfLading(); });
    bindEntry(FileEntry(6), QStringLiteral("Print sale shipment list"), PrintList(SalesFamily, "Sale Shipment List"));
    // The entry may be null, and then the list simply has no such view.
    if (QAction* view = ViewEntry(1)) {
        view->setCheckable(true);
        view->setChecked(false);
        bindEntry(view, QStringLiteral("Not Posted"), [this] {
            // Flipped first, so SetView and the check mark both receive the new state: the first
            // click passes true.
            m_notPosted = !m_notPosted;
            ListViews::SetView(DataSet(), ListViews::NotPostedView(), m_notPosted);
            ViewEntry(1)->setChecked(m_notPosted);
        });
    }
    showEntries({ViewEntry(2), ViewEntry(3), ViewEntry(4)}, false);
    // Decided from the rows of cdsSaleOrders as they stand while the list is being built; one
    // order with STATUS 2 is enough.
    btnNew->setEnabled(ListViews::AnyRowMeets(*dmSales->cdsSaleOrders, QStringLiteral("STATUS = 2")));
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}
