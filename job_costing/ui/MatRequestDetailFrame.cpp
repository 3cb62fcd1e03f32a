/*
 * Edits one material request of a job: header, dates, fiscal period and item lines, with printing,
 * mailing and posting. The base document frame drives the page over the request and item datasets,
 * while the overrides decide who may edit, keep cost, tax and totals in step, and hand saving and
 * posting to the material request functions. EditingIsAllowed is the switch most handlers share;
 * it is worked out by DecideEditingIsAllowed and applied to the header controls by BrowseMode, so
 * the two belong together in that order. The fiscal year dataset is shared with the rest of the
 * program and is put back on the current year when the frame goes.
 */
#include "job_costing/ui/MatRequestDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/StockDocumentSave.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MaterialRequest.h"
#include "job_costing/MaterialRequestPosting.h"
#include "job_costing/ui/JobCostUi.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/ui/HeaderControls.h"
#include "reports/JobMaterialPrint.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "startup/ReportDm.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {
// Back from the edit page sends nothing the job-costing window acts on.
constexpr int NoListCommand = 0;
constexpr int RequestRecordKind = 11;
}

TfrMatRequestDetail::TfrMatRequestDetail(QWidget* owner)
    : TDocumentFrame(*dmExtraSale->cdsMatReqByJob, *dmExtraSale->cdsMatReqItems, NoListCommand, RequestRecordKind, owner)
{
    setObjectName(QStringLiteral("frMatRequestDetail"));
    btnBack->setVisible(false);
    BtnPrint->setText(QStringLiteral("Print request"));
    btnPrintInvoice = new QPushButton(QStringLiteral("Print invoice"), this);
    btnPrintInvoice->setObjectName(QStringLiteral("btnPrintInvoice"));
    btnEmail = new QPushButton(QStringLiteral("Email PDF"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    // Beside Print in the button row.
    for (QBoxLayout* row : layout()->findChildren<QBoxLayout*>())
        if (const int print = row->indexOf(BtnPrint); print >= 0) {
            // Only the row that contains Print gets here, as indexOf gives -1 for the others. With
            // Print at position 3, the invoice button goes to 4 and the mail button to 5.
            row->insertWidget(print + 1, btnPrintInvoice);
            row->insertWidget(print + 2, btnEmail);
        }
    connect(btnPrintInvoice, &QPushButton::clicked, this, [] { runFormAction([] { PrintMaterialInvoice(); }); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEmailClick(); }); });
    const auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    const auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dbluStore = HeaderControls::Lookup(pnlMain, MasterDs, "dbluStore", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluStore->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnAddStore = new QPushButton(QStringLiteral("New store"), pnlMain);
    btnAddStore->setObjectName(QStringLiteral("btnAddStore"));
    btnAddStore->setVisible(false);
    connect(btnAddStore, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAddStoreClick(); }); });
    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(dbluStore, 1);
    storeRow->addWidget(btnAddStore);
    // The request stores the year's FISCAL_YEAR_START and only displays YearNo. The period below
    // works the same way, stored as END_DATE and shown by its description.
    dbluFiscalYear = HeaderControls::Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu,
                                            "FISCAL_YEAR_START", "YearNo");
    connect(dbluFiscalYear, &QComboBox::activated, this, [this] { runFormAction([this] { FiscalYearChosen(); }); });
    dbluPeriod = HeaderControls::Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    // The period box has work to do when it gains and when it loses the focus, which no combo box
    // signal reports; eventFilter picks up both.
    dbluPeriod->installEventFilter(this);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Request No"), edit("edRequestId", "REQUEST_ID", true));
    dbluJob = HeaderControls::Lookup(pnlMain, MasterDs, "dbluJob", "JOB_ID", dmExtraSale->cdsAllJobs, "JOB_ID", "DESCRIPTION");
    dbluJob->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(dbluJob, &QComboBox::activated, this, [this] { runFormAction([this] { JobChosen(); }); });
    left->addRow(label("Job"), dbluJob);
    left->addRow(label("Store"), storeRow);
    left->addRow(label("Description"), edit("edDescription", "DESCRIPTION"));
    left->addRow(label("Reference"), edit("edReference", "INTERNAL_REF"));
    // Each date with its clear button.
    const auto date = [this, &right, &label](const char* caption, const char* name, const char* field, const char* clearName) {
        auto* picker = JobCostUi::DatePicker(pnlMain, MasterDs, name, field);
        auto* clear = new QPushButton(QStringLiteral("Clear"), pnlMain);
        clear->setObjectName(QString::fromLatin1(clearName));
        // The field name is captured as a bare pointer and used long after the constructor has
        // ended. This holds because the callers below pass string literals; a temporary string
        // would dangle.
        connect(clear, &QPushButton::clicked, this, [this, field] { runFormAction([this, field] { ClearDate(field); }); });
        auto* row = new QHBoxLayout;
        row->addWidget(picker, 1);
        row->addWidget(clear);
        right->addRow(label(caption), row);
        return clear;
    };
    btnClearRequestDate = date("Request date", "dtpRequestDate", "REQUEST_DATE", "btnClearRequestDate");
    btnClearDeliveryDate = date("Delivery date", "dtpDeliveryDate", "DELIVERY_DATE", "btnClearDeliveryDate");
    right->addRow(label("Fiscal year"), dbluFiscalYear);
    right->addRow(label("Period"), dbluPeriod);
    // The three totals are read-only because they are worked out from the items by
    // RecalculateTotals.
    right->addRow(label("Job total"), edit("edItemsTotal", "ITEMS_TOTAL", true));
    right->addRow(label("Tax"), edit("edTax", "TAX1", true));
    right->addRow(label("Customer total"), edit("edCustTotal", "CUST_TOTAL", true));
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left, 2);
    layout->addLayout(right, 1);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("COST_ID")).setTitle(QStringLiteral("Cost center no"));
    {
        GridColumn& centre = columns.add(QStringLiteral("CostCenter"));
        centre.setTitle(QStringLiteral("Cost center"));
        centre.setReadOnly(true);
    }
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("PART ID"));
    columns.add(QStringLiteral("Description")).setReadOnly(true);
    columns.add(QStringLiteral("Unit")).setReadOnly(true);
    columns.add(QStringLiteral("COST")).setTitle(QStringLiteral("Cost"));
    columns.add(QStringLiteral("QUANTITY")).setTitle(QStringLiteral("Quantity"));
    columns.add(QStringLiteral("DELIVERED")).setTitle(QStringLiteral("Delivered"));
    {
        GridColumn& tax = columns.add(QStringLiteral("TAX_TOTAL"));
        tax.setTitle(QStringLiteral("Tax total"));
        tax.setReadOnly(true);
    }
    GridColumn& total = columns.add(QStringLiteral("ItemTotal"));
    total.setTitle(QStringLiteral("Total"));
    total.setReadOnly(true);
    // Called once all controls exist, since the overrides for modes and buttons use them without a
    // null check.
    FinishConstruction();
}

TfrMatRequestDetail::~TfrMatRequestDetail()
{
    // Run here as well, in case the frame goes while the period box still has the focus.
    PeriodBoxExit();
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    ClientDataSet& current = *dmMain->cdsCurFiscalYear;
    // Without both sets open and a current year to go to, there is nothing to restore.
    if (!years.active() || !current.active() || current.isEmpty())
        return;
    const QVariant year = F(current, "FISCAL_YEAR_START").value();
    // The cursor is moved only if it stands on another year. The message appears when the current
    // year is not among the fiscal years.
    if (F(years, "FISCAL_YEAR_START").value() != year && !years.locate(QStringLiteral("FISCAL_YEAR_START"), year))
        ShowTranslatedMessage(QStringLiteral("The current fiscal year was not found"));
}

// A request hidden from the user by his department shows no header.
bool TfrMatRequestDetail::DecideEditingIsAllowed()
{
    // A new request, a closed set and an empty one all count as shown. They are tested first, so
    // the department check is made only for an existing row.
    const bool shown = Header().state() == DataSetState::Insert || !Header().active() || Header().isEmpty()
                       || !MatReqOutsideUsersDepartment(Header());
    // Asking whether editing is allowed also shows or hides the header, so this method has to run
    // again whenever another request becomes current.
    pnlMain->setVisible(shown);
    if (!TDocumentFrame::DecideEditingIsAllowed() || !MatReqMayBeChanged(Header()))
        return false;
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    // The job can only forbid: a closed or empty job set does not stand in the way, while a job
    // whose CLOSED is 1 makes its requests read-only.
    return !jobs.active() || jobs.isEmpty() || F(jobs, "CLOSED").asInteger() != 1;
}

void TfrMatRequestDetail::JobChosen()
{
    CheckMatReqJob(Header());
}

void TfrMatRequestDetail::FiscalYearChosen()
{
    if (EditingIsAllowed)
        DocumentFiscalYearChosen(Header());
}

// A store made in the store detail frame of the modal host; one left
// unsaved is dropped.
void TfrMatRequestDetail::btnAddStoreClick()
{
    ClientDataSet& stores = *dmMain->cdsStores;
    if (!stores.active())
        stores.open();
    stores.append();
    // Runs on every way out, including an exception from the host form. A store that was saved
    // there is no longer in the Insert state and is therefore kept.
    const auto dropUnsaved = qScopeGuard([&stores] {
        if (stores.state() == DataSetState::Insert)
            stores.cancel();
    });
    TfmHost host(window());
    host.Enter(QStringLiteral("TfrStoreDetail"), -1, TranslateMessageText(QStringLiteral("Add/Edit Inventory Part Store Form")));
    // The store box reads its own lookup list, which has to be brought up to date before the new
    // store can be chosen.
    dmReport->UpdateStoreLookup();
}

bool TfrMatRequestDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The focus event is only observed. It still goes on to the base class below, so the box gets
    // its normal focus handling.
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        runFormAction([this, in] { in ? PeriodBoxEnter() : PeriodBoxExit(); });
    }
    return TDocumentFrame::eventFilter(watched, event);
}

void TfrMatRequestDetail::ClearDate(const char* field)
{
    if (!EditingIsAllowed)
        return;
    // The field can be cleared only in an edited or inserted row. A request already in one of
    // these states stays in it.
    if (Header().state() == DataSetState::Browse)
        Header().edit();
    F(Header(), field).clear();
}

QList<QWidget*> TfrMatRequestDetail::headerChoices() const
{
    // The one list of header controls that NewDocumentMode and BrowseMode switch. A control added
    // to the header for choosing a value belongs here too, or it would stay usable on a read-only
    // request.
    return {dbluStore, btnAddStore, dbluJob, btnClearRequestDate, btnClearDeliveryDate, dbluFiscalYear, dbluPeriod};
}

void TfrMatRequestDetail::NewDocumentMode()
{
    // The base class goes first, then the boxes are opened, because the request shown before may
    // have left them disabled.
    TDocumentFrame::NewDocumentMode();
    for (QWidget* box : headerChoices())
        box->setEnabled(true);
}

void TfrMatRequestDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    for (QWidget* box : headerChoices())
        box->setEnabled(EditingIsAllowed);
}

bool TfrMatRequestDetail::SaveDocument()
{
    // A failed save returns before the job's view is touched, so ShowRequestOnItsJob only ever
    // works with a request that was stored.
    if (!SaveMatRequest(Header(), Items()))
        return false;
    ShowRequestOnItsJob(Header(), Items());
    return true;
}

void TfrMatRequestDetail::RecalculateTotals()
{
    SetMatReqTotals(Header(), Items());
}

// A chosen part proposes its cost; the part, its cost and the delivered
// units give the item's tax.
void TfrMatRequestDetail::ItemDataChange(const Field& field)
{
    const QString name = field.fieldName();
    // QUANTITY is missing on purpose from this test: the tax is taken on the delivered units, so a
    // change of the ordered quantity leaves it as it is.
    if (name != QLatin1String("PART_ID") && name != QLatin1String("COST") && name != QLatin1String("DELIVERED"))
        return;
    const qint64 part = F(Items(), "PART_ID").asLargeInt();
    // A line without a part has neither a cost to propose nor a tax to work out.
    if (part == 0)
        return;
    // Raised while this method writes COST and TAX_TOTAL itself, so that these writes are not
    // treated as further changes by the user. The guard lowers it again even if one of the calls
    // throws.
    SkipDataChngEvent = true;
    const auto skip = qScopeGuard([this] { SkipDataChngEvent = false; });
    if (name == QLatin1String("PART_ID"))
        F(Items(), "COST").setAsMoney(ProposedItemCost(Header(), part));
    // COST is read after the proposal above, so a newly chosen part is taxed on its new cost. With
    // 5 ordered, 3 delivered and a cost of 12.50, the tax is worked out on 37.50.
    const Money line = F(Items(), "DELIVERED").asMoney().multipliedBy(F(Items(), "COST").asMoney());
    F(Items(), "TAX_TOTAL").setAsMoney(MatReqItemTax(Header(), part, line));
}

// Leaving the quantity beyond what the request's store has warns and shows
// the part's quantities in every store; the quantity stays as entered.
void TfrMatRequestDetail::ItemColumnExit(const QString& fieldName)
{
    if (fieldName != QLatin1String("QUANTITY") || !EditingIsAllowed || !Items().active() || Items().isEmpty())
        return;
    const qint64 part = F(Items(), "PART_ID").asLargeInt();
    if (part == 0) {
        // There is no part to check the quantity for, so the selection goes back to the first
        // column, from where the line can be filled in.
        itemsGrid->setSelectedIndex(0);
        return;
    }
    if (!MatReqQuantityIsShort(Header(), part, F(Items(), "QUANTITY").asMoney()))
        return;
    ShowTranslatedMessage(QStringLiteral("The required quantity is not available in this warehouse, other warehouses will be shown now"));
    SalesUi::ShowPartQuantities(this, part);
}

bool TfrMatRequestDetail::HeaderCompleteForItems()
{
    // Only the store is demanded before items are added, since the check on leaving a quantity
    // compares it with what that store has.
    if (F(Header(), "STORE_ID").asInteger() != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("Select a store first"));
    return false;
}

// The request's items and header are deleted already: the save gives the
// store back what they held.
bool TfrMatRequestDetail::ApplyWholeDocumentDeletion()
{
    TStockDocumentSave save(Header(), Items(), TStockDocumentSave::RequestStores());
    return save.Save();
}

void TfrMatRequestDetail::ExtraSetBtns()
{
    const bool posted = Header().active() && !Header().isEmpty() && F(Header(), "POSTED").asInteger() == 1;
    imgStatus->setVisible(false);
    // The posted mark is shown only when neither Post nor Update is available. It reads the
    // buttons as they stand, so their state must be settled before this runs.
    lblStatus->setVisible(posted && !btnPost->isEnabled() && !btnUpdate->isEnabled());
}

void TfrMatRequestDetail::BtnPrintClick()
{
    PrintMaterialRequest();
}

void TfrMatRequestDetail::btnEmailClick()
{
    MailMaterialRequest();
}

void TfrMatRequestDetail::btnPostClick()
{
    // Switched off before the posting starts, so that a second click cannot begin it again.
    btnPost->setEnabled(false);
    // Posted, the request stays on the page, read-only from then on.
    RunPosting([this] {
        // Any other outcome reports failure and leaves the page's editing state as it was.
        if (PostMatRequest(Header(), Items()) != TMatReqPostOutcome::Posted)
            return false;
        // The permission has to be worked out anew before BrowseMode, which enables or disables
        // the header controls by it. In the other order the boxes would keep the state from before
        // the posting.
        EditingIsAllowed = DecideEditingIsAllowed();
        BrowseMode();
        return true;
    });
}
