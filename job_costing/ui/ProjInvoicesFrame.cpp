/*
 * Lists projects with their invoices and edits one invoice and its items, over three data sets
 * that belong to dmExtraSale. The constructor builds both pages and hooks the data sets'
 * callbacks; the destructor takes these off again. A scroll to another invoice runs
 * invoiceChanged, which settles read-only state, status and visible fields and ends in SetBtns,
 * while edits reach SetBtns through the data sources. A new invoice first waits in the
 * m_newInvoice state, which ends when WorkOrderChosen has stored it or an existing invoice is
 * opened.
 */
#include "job_costing/ui/ProjInvoicesFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "job_costing/ProjectInvoice.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "reports/ProjInvoicePrint.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// This and the next two accessors go through dmExtraSale at each call, so they need it to exist;
// the destructor checks that before using them.
ClientDataSet& billedProjects()
{
    return *dmExtraSale->cdsProjects;
}

ClientDataSet& projectInvoices()
{
    return *dmExtraSale->cdsCustInvByProject;
}

ClientDataSet& invoiceItems()
{
    return *dmExtraSale->cdsProjectInvItems;
}

DBEdit* invoiceFieldEdit(QWidget* parent, DataSource* source, const char* name, const char* field, bool readOnly)
{
    auto* edit = new DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(QString::fromLatin1(field));
    edit->setReadOnly(readOnly);
    return edit;
}
}

TfrProjInvoices::TfrProjInvoices(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frProjInvoices"));
    setProperty("FrameWi", 1000);
    setProperty("FrameHi", 520);
    // A list that is already open is left alone and keeps its current row.
    for (ClientDataSet* rows : {&billedProjects(), &projectInvoices()})
        if (!rows->active())
            rows->open();
    dsProjects = new DataSource(&billedProjects(), this);
    dsInvoices = new DataSource(&projectInvoices(), this);
    dsItems = new DataSource(&invoiceItems(), this);

    auto* caption = new QLabel(QStringLiteral("PROJECT INVOICE"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* listPage = new QWidget(PageControl1);
    grdProjects = JobCostUi::Grid(listPage, dsProjects, "grdProjects", {{"PROJECT_ID", "Id"}, {"DESCRIPTION", "Name"}}, true);
    grdInvoices = JobCostUi::Grid(listPage, dsInvoices, "grdInvoices",
                                  {{"INVOICE_ID", "Invoice id"}, {"ENTRY_DATE", "DATE"}, {"AMOUNT", "AMOUNT"}, {"PAYMENT", "PAYMENT"},
                                   {"Balance", "Balance"}, {"POSTED", "POSTED"}, {"PERIOD", "PERIOD"}},
                                  true);
    // A double click does the same as the Edit Job button.
    grdInvoices->onDblClick = [this](DBGrid&) { btnEditJobClick(); };
    btnNewInvoice = JobCostUi::Button(listPage, "btnNewInvoice", "&New Invoice");
    btnEditJob = JobCostUi::Button(listPage, "btnEditJob", "&Edit Job");
    auto* grids = new QHBoxLayout;
    grids->addWidget(grdProjects, 1);
    grids->addWidget(grdInvoices, 2);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(btnNewInvoice);
    listButtons->addWidget(btnEditJob);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(grids, 1);
    listLayout->addLayout(listButtons);
    PageControl1->addTab(listPage, QStringLiteral("Project/Job List"));

    auto* editPage = new QWidget(PageControl1);
    dbluWorkOrder = new QComboBox(editPage);
    dbluWorkOrder->setObjectName(QStringLiteral("dbluWorkOrder"));
    edInvoiceId = invoiceFieldEdit(editPage, dsInvoices, "edInvoiceId", "INVOICE_ID", true);
    edDescription = invoiceFieldEdit(editPage, dsInvoices, "edDescription", "DESCRIPTION", false);
    edAmount = invoiceFieldEdit(editPage, dsInvoices, "edAmount", "AMOUNT", true);
    lblStatus = new QLabel(editPage);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    auto* header = new QFormLayout;
    header->addRow(new QLabel(QStringLiteral("Work Order"), editPage), dbluWorkOrder);
    header->addRow(new QLabel(QStringLiteral("Invoice id"), editPage), edInvoiceId);
    header->addRow(new QLabel(QStringLiteral("Description"), editPage), edDescription);
    header->addRow(new QLabel(QStringLiteral("Items Total"), editPage), edAmount);
    header->addRow(lblStatus);
    grdItems = JobCostUi::Grid(editPage, dsItems, "grdItems",
                               {{"Job", "Job"},
                                {"Cost", "Cost"},
                                {"LABOR_COST", "Labor cost"},
                                {"OS_MAT_COST", "Vend M. Cost"},
                                {"STOCK_MAT_COST", "Stock M. Cost"},
                                {"CUST_LABOR_COST", "Billing Labor"},
                                {"CUST_OS_MAT_COST", "Billing Vend. M."},
                                {"CUST_STOCK_MAT_COST", "Billing Stock M."},
                                {"REMARKS", "REMARKS"}},
                               false);
    // Columns 0 to 4, from Job to Stock M. Cost, are shown only. Columns 5 to 8, the three billing
    // amounts and the remarks, can be typed. The limit goes by position, so a column added or
    // moved in the list above must move it too.
    for (int column = 0; column < 5; ++column)
        grdItems->columns().at(column).setReadOnly(true);
    btnDelete = JobCostUi::Button(editPage, "btnDelete", "&Delete");
    btnUpdate = JobCostUi::Button(editPage, "btnUpdate", "&Update");
    btnCancel = JobCostUi::Button(editPage, "btnCancel", "&Cancel");
    btnCloseJob = JobCostUi::Button(editPage, "btnCloseJob", "Close job");
    btnPrint = JobCostUi::Button(editPage, "btnPrint", "Print sale invoice");
    btnEmail = JobCostUi::Button(editPage, "btnEmail", "Email");
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    for (QPushButton* button : {btnDelete, btnUpdate, btnCancel, btnCloseJob, btnPrint, btnEmail})
        editButtons->addWidget(button);
    auto* editLayout = new QVBoxLayout(editPage);
    editLayout->addLayout(header);
    editLayout->addWidget(new QLabel(QStringLiteral("INVOICE ITEMS"), editPage));
    editLayout->addWidget(grdItems, 1);
    editLayout->addLayout(editButtons);
    PageControl1->addTab(editPage, QStringLiteral("Edit/Insert jobs"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(PageControl1, 1);

    // Each entry carries its PROJECT_ID as item data; WorkOrderChosen reads the id from there and
    // invoiceChanged finds the entry by it.
    JobCostUi::FillBox(dbluWorkOrder, &billedProjects(), "PROJECT_ID");
    // The activated signal comes from the user's choice only. The setCurrentIndex calls in this
    // frame do not raise it, so showing an invoice cannot create one.
    connect(dbluWorkOrder, &QComboBox::activated, this, &TfrProjInvoices::WorkOrderChosen);
    connect(btnNewInvoice, &QPushButton::clicked, this, &TfrProjInvoices::btnNewInvoiceClick);
    connect(btnEditJob, &QPushButton::clicked, this, &TfrProjInvoices::btnEditJobClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrProjInvoices::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrProjInvoices::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrProjInvoices::btnDeleteClick);
    connect(btnCloseJob, &QPushButton::clicked, this, &TfrProjInvoices::btnCloseJobClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrProjInvoices::btnPrintClick);
    connect(btnEmail, &QPushButton::clicked, this, &TfrProjInvoices::btnEmailClick);
    // Typing in the header or the items has to reach the buttons at once, since Update and Cancel
    // depend on pending changes in either set.
    for (DataSource* source : {dsInvoices, dsItems}) {
        source->onStateChange = [this](DataSource&) { SetBtns(); };
        source->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    }
    // The invoice amount follows from its items, so it is worked out again after an item is posted
    // or deleted. That is also why edAmount is read-only.
    const auto amount = [](ClientDataSet&) { SetProjectInvoiceAmount(projectInvoices(), invoiceItems()); };
    invoiceItems().afterPost = amount;
    invoiceItems().afterDelete = amount;
    projectInvoices().afterScroll = [this](ClientDataSet&) { invoiceChanged(); };
    // SetBtns does nothing before this flag is set, so it must precede the first invoiceChanged,
    // which gives the fields and buttons their starting state.
    FrameWasCreated = true;
    invoiceChanged();
    // The language switch comes last, when all the widgets it has to handle exist.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrProjInvoices::~TfrProjInvoices()
{
    // At shutdown the data module may already be gone, and its data sets with it.
    if (!dmExtraSale)
        return;
    JobCostUi::DropChanges(invoiceItems());
    JobCostUi::DropChanges(projectInvoices());
    // The scroll hook holds a pointer to this frame and would be called on a destroyed object at
    // the next scroll, as the data sets live on.
    invoiceItems().afterPost = nullptr;
    invoiceItems().afterDelete = nullptr;
    projectInvoices().afterScroll = nullptr;
    // invoiceChanged may have left the items read-only for the last invoice; the next user of
    // these sets must find them writable.
    projectInvoices().setReadOnly(false);
    invoiceItems().setReadOnly(false);
}

// A new invoice shows nothing of the invoice before it until its work
// order is chosen.
void TfrProjInvoices::showInvoice(bool shown)
{
    // The casts give the list one element type; with the mixed pointer types it would not compile.
    for (QWidget* part : {static_cast<QWidget*>(edInvoiceId), static_cast<QWidget*>(edDescription), static_cast<QWidget*>(edAmount),
                          static_cast<QWidget*>(grdItems)})
        part->setVisible(shown);
    if (!shown)
        lblStatus->setText(TranslateMessageText(QStringLiteral("Select a project ...")));
}

// Returns 0 when the list is empty, which callers take as "no invoice".
qint64 TfrProjInvoices::currentInvoice() const
{
    return projectInvoices().isEmpty() ? 0 : F(projectInvoices(), "INVOICE_ID").asLargeInt();
}

// Brings the page in line with the current invoice. Scrolling calls it, and so do the actions that
// can change the invoice without a scroll, such as saving.
void TfrProjInvoices::invoiceChanged()
{
    if (SkipDataChngEvent)
        return;
    const bool any = !projectInvoices().isEmpty();
    // With an empty list EditingIsAllowed is true; otherwise ProjectInvoiceEditable decides, and
    // the items' read-only flag follows it.
    EditingIsAllowed = !any || ProjectInvoiceEditable(projectInvoices());
    invoiceItems().setReadOnly(!EditingIsAllowed);
    lblStatus->setText(!any ? QString()
                            : TranslateMessageText(QStringLiteral("INVOICE IS ")) +
                                  TranslateMessageText(F(projectInvoices(), "POSTED").asInteger() == 1 ? QStringLiteral("POSTED")
                                                                                               : QStringLiteral("NOT POSTED")));
    showInvoice(!m_newInvoice);
    // While a new invoice waits for its work order the box is left alone, or a scroll would
    // overwrite what the user is choosing. Otherwise it shows the invoice's project, or nothing
    // (-1) when there is no invoice.
    if (!m_newInvoice)
        dbluWorkOrder->setCurrentIndex(any ? dbluWorkOrder->findData(F(projectInvoices(), "PROJECT_ID").value()) : -1);
    dbluWorkOrder->setEnabled(m_newInvoice || (any && invoiceItems().isEmpty()));
    SetBtns();
}

void TfrProjInvoices::SetBtns()
{
    if (!FrameWasCreated)
        return;
    // Unsaved changes in either set enable Update and Cancel and disable Delete, Print and Email,
    // so these three work on stored data. For example, one typed remark turns printing off until
    // it is saved or cancelled.
    const bool changed = JobCostUi::Pending(projectInvoices()) || JobCostUi::Pending(invoiceItems());
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
    // While a new invoice waits, the list still stands on an older one with a valid id. The second
    // test keeps Delete and the prints off that hidden invoice.
    const bool invoice = currentInvoice() != 0 && !m_newInvoice;
    btnDelete->setEnabled(!changed && invoice);
    for (QPushButton* button : {btnPrint, btnEmail})
        button->setEnabled(!changed && invoice);
}

bool TfrProjInvoices::OkToClose()
{
    // btnUpdateClick returns nothing, so the save callback tells success from failure by whether
    // the items are still pending afterwards. A failed save leaves them pending and the callback
    // returns false.
    return JobCostUi::OkToClose(
        invoiceItems(),
        [this] {
            btnUpdateClick();
            return !JobCostUi::Pending(invoiceItems());
        },
        [this] { btnCancelClick(); });
}

void TfrProjInvoices::btnNewInvoiceClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    // Edits of the invoice shown before are dropped without a question, so they cannot mix with
    // the new one.
    btnCancelClick();
    // Nothing is stored yet, only the flag is set. Leaving the page now leaves no empty invoice
    // behind.
    m_newInvoice = true;
    showInvoice(false);
    dbluWorkOrder->setEnabled(true);
    dbluWorkOrder->setCurrentIndex(-1);
    PageControl1->setCurrentIndex(1);
    SetBtns();
}

void TfrProjInvoices::btnEditJobClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    // Has to come before invoiceChanged, which hides the fields and keeps the work order box as it
    // is while the flag is set.
    m_newInvoice = false;
    runFormAction([] { invoiceItems().refresh(); });
    invoiceChanged();
    PageControl1->setCurrentIndex(1);
}

void TfrProjInvoices::WorkOrderChosen(int index)
{
    // Index -1 means no work order. A choice made outside the waiting state must not create an
    // invoice.
    if (index < 0 || !m_newInvoice)
        return;
    const qint64 project = dbluWorkOrder->itemData(index).toLongLong();
    runFormAction([this, project] {
        const qint64 invoice = CreateProjectInvoice(project, dmExtraSale->Today());
        // Reached only when the invoice was created. After an error the flag stays set and the
        // user can choose another work order.
        m_newInvoice = false;
        // The locates and refreshes below scroll the invoice list. Without the flag invoiceChanged
        // would run for rows passed on the way, with items not yet loaded.
        SkipDataChngEvent = true;
        // The order matters: the project first, then its invoices read again so that the new one
        // is among them, then that invoice made current, and its items last.
        billedProjects().locate(QStringLiteral("PROJECT_ID"), project);
        projectInvoices().refresh();
        projectInvoices().locate(QStringLiteral("INVOICE_ID"), invoice);
        invoiceItems().refresh();
        SkipDataChngEvent = false;
    });
    // Cleared a second time because an error inside the action jumps over the first reset; left
    // set, it would make invoiceChanged ignore all later scrolls.
    SkipDataChngEvent = false;
    invoiceChanged();
}

void TfrProjInvoices::btnUpdateClick()
{
    // The invoice's state is worked out again only after a successful save. After a failure the
    // edits stay, and SetBtns alone refreshes the buttons.
    if (runFormAction([] { SaveProjectInvoice(projectInvoices(), invoiceItems()); }))
        invoiceChanged();
    SetBtns();
}

void TfrProjInvoices::btnCancelClick()
{
    // The items go before the invoice they belong to, the same order as in the destructor.
    JobCostUi::DropChanges(invoiceItems());
    JobCostUi::DropChanges(projectInvoices());
    SetBtns();
}

void TfrProjInvoices::btnDeleteClick()
{
    if (currentInvoice() == 0)
        return;
    // The wording depends on whether items will go with the invoice.
    const QString question = invoiceItems().isEmpty() ? QStringLiteral("Record will be deleted, Ok to delete them?")
                                               : QStringLiteral("All items records will be deleted, Ok to delete them?");
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(question)))
        return;
    runFormAction([] { DeleteProjectInvoice(projectInvoices(), invoiceItems()); });
    // Another invoice, or none, is now current, so fields, status and buttons must be set again.
    invoiceChanged();
}

void TfrProjInvoices::btnCloseJobClick()
{
    runFormAction([] { CloseJob(*dmExtraSale); });
}

void TfrProjInvoices::btnPrintClick()
{
    // The id is taken before printing starts and copied into the action, so the print does not
    // depend on the row the list stands on later.
    const qint64 invoice = currentInvoice();
    JobCostUi::RunPrint([invoice] { PrintProjectInvoice(invoice); });
}

void TfrProjInvoices::btnEmailClick()
{
    const qint64 invoice = currentInvoice();
    runFormAction([invoice] { MailProjectInvoice(invoice); });
}

void TfrProjInvoices::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrProjInvoices::event(QEvent* event)
{
    // handleEvent sees the event first; one it reports as handled does not go on to QWidget.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
