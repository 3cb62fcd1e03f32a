/*
 * Builds the edit page of a vendor material request and plugs it, with the vendor request
 * datasets, into the job material frame. The page binds its fields and grid to the current header
 * row and that request's items, and hands saving, totals, customer cost and posting to functions
 * outside it, deciding only when each may run. An enabled btnUpdate stands for unsaved changes:
 * printing, mailing and posting wait until it is disabled again. The current rows of the projects
 * and jobs datasets in dmExtraSale also matter, since they decide whether customer cost is shown
 * and whether editing is allowed.
 */
#include "job_costing/ui/JobNonStockMaterialFrame.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MaterialRequest.h"
#include "job_costing/VendorRequestPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/ui/HeaderControls.h"
#include "reports/JobMaterialPrint.h"
#include "startup/ReportDm.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int VendorRequestNoList = 0; // back from the edit page sends no command
constexpr int VendorRequestRecordKind = 0; // the related-records viewer knows no vendor requests

// Reads the flag from the current projects row, so the answer follows the project the dataset
// stands on. A closed or empty dataset counts as no service order, and any value but 0 counts as
// one.
bool serviceWorkOrder()
{
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    return projects.active() && !projects.isEmpty() && F(projects, "SERVICE_WO").asInteger() != 0;
}
}

TfrVendRequestDetail::TfrVendRequestDetail(QWidget* owner)
    : TDocumentFrame(*dmExtraSale->cdsOsMatReqByJob, *dmExtraSale->cdsOsMatReqItems, VendorRequestNoList, VendorRequestRecordKind, owner)
{
    setObjectName(QStringLiteral("frVendRequestDetail"));
    btnBack->setVisible(false);
    BtnPrint->setText(QStringLiteral("Print request"));
    btnEmail = new QPushButton(QStringLiteral("Email PDF"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    btnSetCustCost = new QPushButton(QStringLiteral("Set customer cost"), this);
    btnSetCustCost->setObjectName(QStringLiteral("btnSetCustCost"));
    // Beside Print in the button row.
    for (QBoxLayout* row : layout()->findChildren<QBoxLayout*>())
        if (row->indexOf(BtnPrint) >= 0) {
            // indexOf gives -1 for a layout that does not hold Print, which singles out the button
            // row. With Print at position 2, Email goes to 3 and the cost button to 4, since the
            // second call asks for Email's new position.
            row->insertWidget(row->indexOf(BtnPrint) + 1, btnEmail);
            row->insertWidget(row->indexOf(btnEmail) + 1, btnSetCustCost);
        }
    connect(btnEmail, &QPushButton::clicked, this, [this] { runFormAction([this] { MailVendorMaterialRequest(); }); });
    connect(btnSetCustCost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSetCustCostClick(); }); });
    const auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    const auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dbluVendor = HeaderControls::Lookup(pnlMain, MasterDs, "dbluVendor", "VENDOR_ID", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    dbluVendor->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dbluJob = HeaderControls::Lookup(pnlMain, MasterDs, "dbluJob", "JOB_ID", dmExtraSale->cdsAllJobs, "JOB_ID", "DESCRIPTION");
    dbluJob->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires when the user picks an entry, not when the box changes because another
    // request is loaded, so browsing does not run the job check.
    connect(dbluJob, &QComboBox::activated, this, [this] { runFormAction([this] { JobChosen(); }); });
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Request No"), edit("edRequestId", "REQUEST_ID", true));
    left->addRow(label("Job"), dbluJob);
    left->addRow(label("Vendor"), dbluVendor);
    left->addRow(label("Description"), edit("edDescription", "DESCRIPTION"));
    left->addRow(label("Reference"), edit("edReference", "INTERNAL_REF"));
    // Both totals are read-only because they are worked out from the items through
    // RecalculateTotals.
    right->addRow(label("Items total"), edit("edItemsTotal", "ITEMS_TOTAL", true));
    right->addRow(label("Customer total"), edit("edCustTotal", "CUST_TOTAL", true));
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left, 2);
    layout->addLayout(right, 1);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("Part no"));
    columns.add(QStringLiteral("Description")).setReadOnly(true);
    columns.add(QStringLiteral("COST_ID")).setTitle(QStringLiteral("Cost center no"));
    columns.add(QStringLiteral("QUANTITY")).setTitle(QStringLiteral("Quantity"));
    columns.add(QStringLiteral("QUANTITY_RECIEVED")).setTitle(QStringLiteral("Q. Received"));
    columns.add(QStringLiteral("COST")).setTitle(QStringLiteral("Cost"));
    GridColumn& total = columns.add(QStringLiteral("ItemTotal"));
    total.setTitle(QStringLiteral("Item total"));
    total.setReadOnly(true);
    // The cost centre's name after the cost: its Arabic title is one the
    // dictionaries also give "Cost".
    GridColumn& centre = columns.add(QStringLiteral("CostCenter"));
    centre.setTitle(QStringLiteral("Cost center"));
    centre.setReadOnly(true);
    columns.add(QStringLiteral("CUST_COST")).setTitle(QStringLiteral("User cost"));
    // Comes last because ExtraSetBtns and the mode methods use these buttons, lookups and columns,
    // mostly without a null check, so they must exist before any of those methods can run.
    FinishConstruction();
}

// A refusal by the base class is final; the closed job is an additional bar. The job tested is the
// current row of cdsJobsByProject, not one looked up by the header's JOB_ID, so that dataset has
// to stand on the request's job. With no job row at hand this test does not block editing.
bool TfrVendRequestDetail::DecideEditingIsAllowed()
{
    if (!TDocumentFrame::DecideEditingIsAllowed())
        return false;
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    return !jobs.active() || jobs.isEmpty() || F(jobs, "CLOSED").asInteger() != 1;
}

void TfrVendRequestDetail::JobChosen()
{
    CheckMatReqJob(Header());
}

// A JOB_ID of 0 means that no job is chosen. The job has to come first because ExtraSetBtns locks
// the job list as soon as the request has an item. On refusal the focus goes to that list, so the
// user can choose at once.
bool TfrVendRequestDetail::HeaderCompleteForItems()
{
    if (F(Header(), "JOB_ID").asLargeInt() != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Job has to be selected before adding items"));
    dbluJob->setFocus();
    return false;
}

// A new request leaves the vendor open without asking EditingIsAllowed, unlike BrowseMode.
// Customer cost is decided again here because the project may have changed since the page was last
// used.
void TfrVendRequestDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    dbluVendor->setEnabled(true);
    showCustomerCost();
}

void TfrVendRequestDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    dbluVendor->setEnabled(EditingIsAllowed);
    showCustomerCost();
}

// The customer's cost is a service work order's only.
void TfrVendRequestDetail::showCustomerCost()
{
    const bool service = serviceWorkOrder();
    btnSetCustCost->setVisible(service);
    if (GridColumn* column = itemsGrid->columns().find(QStringLiteral("CUST_COST")))
        column->setVisible(service);
}

// A refused save returns before the lists are touched. After a successful one the request is shown
// on its job, which can differ from the job the list stood on because the header's job may have
// been changed here.
bool TfrVendRequestDetail::SaveDocument()
{
    if (!SaveVendorRequest(Header(), Items()))
        return false;
    ShowRequestOnItsJob(Header(), Items());
    return true;
}

void TfrVendRequestDetail::RecalculateTotals()
{
    SetVendorRequestTotals(Header(), Items());
}

// A part chosen proposes its average cost.
void TfrVendRequestDetail::ItemDataChange(const Field& field)
{
    // The tests run in this order on purpose: only a change of part, and not a cleared one, leads
    // to the lookup, and the lookup must succeed before AVRG_COST is read from the current
    // cdsInvParts row. An unknown part leaves the cost as it was. Writing COST below cannot start
    // this again, since that field name fails the first test.
    if (field.fieldName() != QLatin1String("PART_ID") || field.isNull() || !dmMain->LocateInvPart(field.asLargeInt()))
        return;
    F(Items(), "COST").setAsMoney(F(*dmMain->cdsInvParts, "AVRG_COST").asMoney());
}

void TfrVendRequestDetail::ExtraSetBtns()
{
    // The row checks come before the field is read, so an empty header counts as not posted.
    const bool posted = Header().active() && !Header().isEmpty() && F(Header(), "POSTED").asInteger() == 1;
    imgStatus->setVisible(false);
    btnDelete->setVisible(false);
    // Posting needs a saved, unposted request. With POSTED at 0 and btnUpdate disabled the button
    // is on; starting a change enables btnUpdate and turns it off.
    btnPost->setEnabled(!posted && !btnUpdate->isEnabled() && Header().active() && !Header().isEmpty());
    // What is printed and mailed is the request as saved.
    for (QPushButton* button : {BtnPrint, btnEmail})
        button->setEnabled(!btnUpdate->isEnabled() && Header().active() && !Header().isEmpty());
    // Depends on btnPost as set just above, so it must stay after that line. A posted request with
    // no pending change shows the label; the same request with btnUpdate enabled does not.
    lblStatus->setVisible(posted && !btnPost->isEnabled() && !btnUpdate->isEnabled());
    // The items are charged to the job's cost centres: the job stays once
    // the request has items.
    dbluJob->setEnabled(EditingIsAllowed && (!Items().active() || Items().isEmpty()));
}

void TfrVendRequestDetail::btnSetCustCostClick()
{
    // A notice the user may silence; its answer does not stop the step.
    TfmAcceptDefault().SelectOrSetDefaultAction(
        TranslateMessageText(QStringLiteral("This will set the customer price for all items You can later change the "
                                            "price of any item on individual bases as required")),
        QStringLiteral("ReConfirmVendMatReqItemPriceSetup"), QStringLiteral("USER_CONFIG"));
    const QString text = Dialogs::instance().inputText(
        TranslateMessageText(QStringLiteral("CUSTOMER COST FACTOR")),
        TranslateMessageText(QStringLiteral("Enter a multiplier to set the customer cost for each item (zero to abort): ")),
        QStringLiteral("1.1"));
    Money factor;
    // Spaces around the number are accepted, so " 1.1 " parses. Text that is not a number raises
    // an error before any item has been changed. Zero is a number too and is passed on like the
    // other factors.
    if (!Money::tryParse(text.trimmed(), factor))
        throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    SetVendorRequestCustomerCost(Header(), Items(), factor);
    // The step works on the header and items directly, so the buttons are set again to match their
    // state afterwards.
    SetBtns();
}

void TfrVendRequestDetail::BtnPrintClick()
{
    PrintVendorMaterialRequest();
}

void TfrVendRequestDetail::btnPostClick()
{
    // Repeats the rule ExtraSetBtns applies to the button, because this method is public and can
    // be called without a click.
    if (btnUpdate->isEnabled()) {
        ShowTranslatedMessage(QStringLiteral("Update or cancel changes before posting"));
        return;
    }
    // Only the outcome Posted is reported to RunPosting as success; each other outcome becomes
    // false.
    RunPosting([this] { return PostVendorRequest(Header(), Items()) == TVendorRequestPostOutcome::Posted; });
}

// The braces fill TKind by position: requests, items, name, title, edit page, table. A change to
// the order of that struct has to be repeated here. The two datasets are the same ones the edit
// page passes to its own base, so the list and the edit page share one current request. The edit
// page gets no parent here, as this widget does not exist yet while its base's arguments are
// evaluated.
TfrJobNonStockMaterial::TfrJobNonStockMaterial(QWidget* owner)
    : TfrJobMaterial(owner,
                     {dmExtraSale->cdsOsMatReqByJob, dmExtraSale->cdsOsMatReqItems, "frJobNonStockMaterial",
                      "VENDOR MATERIAL REQUESTS", "Edit Vendor Request", "OS_MATERIAL_REQUSITIONS"},
                     new TfrVendRequestDetail(nullptr))
{
}
