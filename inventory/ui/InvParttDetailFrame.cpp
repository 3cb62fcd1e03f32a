/*
 * Shows and edits one part on tabbed pages bound to the shared dmMain->cdsInvParts, whose current
 * row is the part on screen. The constructor builds the pages and then installs hooks: a scroll
 * runs ShowRecord, and a post first takes in the typed notes. Edits gather in the dataset, SetBtns
 * switches the buttons by its pending changes, and PartRecord does the saving, deleting and group
 * rules. Update, Cancel and Delete end by going back to the part list, while OkToClose settles
 * open changes first. The dmMis flags and the dataset's read-only flag live outside the frame and
 * must be put back.
 */
#include "inventory/ui/InvParttDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/PartRecord.h"
#include "inventory/ui/PartCostDetailForm.h"
#include "inventory/ui/PartFormUtil.h"
#include "inventory/ui/PartPhotoForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameDefaultButton.h"
#include "platform/ui/GridColumns.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using namespace PartForms;
// Back sends this number to the host; it has to stay the frame command of the part list.
constexpr int PartListCommand = 5;

// The dataset belongs to dmMain, not to the frame, so a state, a handler or a read-only flag set
// through this reference outlasts the frame unless it is undone.
ClientDataSet& parts()
{
    return *dmMain->cdsInvParts;
}

// The part on screen has not been saved yet.
bool newPart(const ClientDataSet& ds)
{
    // Two cases count as new: a row still being inserted, and one already posted to the dataset
    // but not yet sent on. Loading a picture into a new part posts it, so the state is Browse by
    // then and only the update status still tells that the part is new.
    return ds.state() == DataSetState::Insert || (!ds.isEmpty() && ds.updateStatus() == UpdateStatus::Inserted);
}

// The three flags are shared through dmMis, so leaving one set would make later code believe that
// an insert, edit or delete is still going on; ShowRecord, for one, skips the whole display while
// Deleting is set.
void clearEditFlags()
{
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}

QWidget* addPage(QTabWidget* pages, const char* name, const char* caption)
{
    auto* p = new QWidget(pages);
    p->setObjectName(QString::fromLatin1(name));
    pages->addTab(p, QString::fromLatin1(caption));
    return p;
}
}

// The part list's events while the frame lives: after scroll the frame's,
// before post the frame's notes step followed by the data module's rule.
struct TfrInvPartDetail::Hooks {
    // The before-post handler goes in empty at first, because the chained one needs the data
    // module's rule, which can be asked for through previous() only once the scoped handler has
    // taken its place. The second assignment then installs the pair.
    Hooks(ClientDataSet& ds, ClientDataSet::Notify scroll, ClientDataSet::Notify notes)
        : afterScroll(ds.afterScroll, std::move(scroll)), beforePost(ds.beforePost, ClientDataSet::Notify())
    {
        const ClientDataSet::Notify moduleRule = beforePost.previous();
        ds.beforePost = [notes = std::move(notes), moduleRule](ClientDataSet& part) {
            // The notes go into the record first, so the module's rule sees the row as it will be
            // posted.
            notes(part);
            if (moduleRule)
                moduleRule(part);
        };
    }
    // Both handlers are put back when Hooks is destroyed, so its lifetime is the time in which the
    // dataset calls into the frame.
    ScopedHandler<ClientDataSet::Notify> afterScroll;
    ScopedHandler<ClientDataSet::Notify> beforePost;
};

// The order counts: the data sources come before the controls that bind to them, the buttons
// before the state handlers that switch them, and the hooks before the first ShowRecord.
TfrInvPartDetail::TfrInvPartDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frInvPartDetail"));
    ClientDataSet& ds = parts();
    ds.opened();
    DataSource1 = new DataSource(&ds, this);
    dsCostLayers = new DataSource(dmMain->cdsInvCostByPart, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildGeneralPage();
    buildFinancialPage();
    buildSpecificationPage();
    buildTransactionsPage();
    buildButtons();
    FrameWi = 760;
    FrameHi = 520;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    dsCostLayers->onStateChange = [this](DataSource&) { SetBtns(); };
    // The scroll handler is called by the dataset and not by a button, so it wraps ShowRecord in
    // runFormAction itself, as the click handlers do.
    m_hooks = std::make_unique<Hooks>(
        ds, [this](ClientDataSet&) { runFormAction([this] { ShowRecord(); }); },
        [this](ClientDataSet&) { notesBeforePost(); });
    // With no row and no insert under way there is no SOLD to read, so the part counts as sold:
    // the Financial page shows and the expense panel hides. For a new part this is what decides on
    // the page, since ShowRecord leaves the pages alone during an insert.
    const bool sold = ds.isEmpty() && ds.state() != DataSetState::Insert ? true : F(ds, "SOLD").asInteger() != 0;
    PageControl1->setTabVisible(PageControl1->indexOf(tsFinancial), sold);
    pnlExpense->setVisible(!sold);
    // From here on SetBtns and cbSoldClick act; before this they return at once.
    DetailFrameWasCreated = true;
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
    // The tax boxes get their texts after the language switch, so they show the descriptions as
    // the tax data gives them.
    buildTaxBoxes();
    runFormAction([this] { ShowRecord(); });
    // The main window's text shows the description of the current part while the frame lives; the
    // destructor unbinds it, because DataSource1 goes with the frame.
    if (fmMainAcc) {
        fmMainAcc->dbTxt1->setDataSource(DataSource1);
        fmMainAcc->dbTxt1->setDataField(QStringLiteral("DESCRIPTION"));
        fmMainAcc->dbTxt1->show();
        fmMainAcc->dbTxtIsShown = true;
    }
    // With no part at all, ShowRecord has just disabled both buttons through SetBtns, as nothing
    // is pending. They are enabled again here, so this must stay after that call.
    if (ds.isEmpty() && ds.state() != DataSetState::Insert) {
        btnUpdate->setEnabled(true);
        btnCancel->setEnabled(true);
    }
}

// The handlers go first because they capture this: the data sources are child objects, deleted by
// the QObject base only after the frame's own members are gone. A state change arriving in between
// would reach a frame that is half destroyed.
TfrInvPartDetail::~TfrInvPartDetail()
{
    m_hooks.reset();
    DataSource1->onStateChange = nullptr;
    dsCostLayers->onStateChange = nullptr;
    // ShowRecord may have locked the shared dataset for a part that may not be edited; the next
    // user of the dataset must not inherit that lock.
    if (dmMain)
        parts().setReadOnly(false);
    if (fmMainAcc) {
        fmMainAcc->dbTxt1->hide();
        fmMainAcc->dbTxt1->setDataSource(nullptr);
        fmMainAcc->dbTxtIsShown = false;
    }
}

// The controls bind straight to fields of the part through DataSource1, so no code copies their
// values. The exceptions are the buttons, whose clicks are connected in buildButtons, and cbSold,
// whose click has side effects on the taxes.
void TfrInvPartDetail::buildGeneralPage()
{
    tsGeneral = addPage(PageControl1, "tsGeneral", "General");
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(Label(tsGeneral, "Part No"), Edit(tsGeneral, DataSource1, "PART_ID", true));
    left->addRow(Label(tsGeneral, "Description"), Edit(tsGeneral, DataSource1, "DESCRIPTION"));
    left->addRow(Label(tsGeneral, "Part Maker No"), Edit(tsGeneral, DataSource1, "PART_MAKER_ID"));
    btnPartUnit = namedButton(tsGeneral, "btnPartUnit", "...");
    left->addRow(Label(tsGeneral, "Part Unit"),
                 Row(tsGeneral, Lookup(tsGeneral, "dbluUnit", DataSource1, "PART_UNIT", dmReport->cdsPartUnits, "CODE", "DESCRIPTION"),
                     {btnPartUnit}));
    btnPartType = namedButton(tsGeneral, "btnPartType", "...");
    left->addRow(Label(tsGeneral, "Part Type"),
                 Row(tsGeneral, Lookup(tsGeneral, "dbluType", DataSource1, "PART_TYPE", dmReport->cdsPartTypes, "CODE", "DESCRIPTION"),
                     {btnPartType}));
    btnNewVendor = namedButton(tsGeneral, "btnNewVendor", "New vendor");
    dbluVendor = Lookup(tsGeneral, "dbluVendor", DataSource1, "BEST_VENDOR", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    left->addRow(Label(tsGeneral, "Best Vendor"), Row(tsGeneral, dbluVendor, {btnNewVendor}));
    btnPartField = namedButton(tsGeneral, "btnPartField", "...");
    left->addRow(Label(tsGeneral, "Part field"),
                 Row(tsGeneral, Lookup(tsGeneral, "dbluField", DataSource1, "PART_FIELD", dmReport->cdsPartFields, "CODE", "DESCRIPTION"),
                     {btnPartField}));
    left->addRow(Label(tsGeneral, "Bar Code"), Edit(tsGeneral, DataSource1, "PART_BAR_CODE"));
    cbSold = SalesUi::FieldCheck(tsGeneral, DataSource1, "SOLD", "Sold");
    cbPurchased = SalesUi::FieldCheck(tsGeneral, DataSource1, "PURCHASED", "Purchased");
    left->addRow(QString(), cbSold);
    left->addRow(QString(), cbPurchased);
    left->addRow(QString(), SalesUi::FieldCheck(tsGeneral, DataSource1, "DISCONTINUED", "Discontinued"));
    // The expense category of a part that is not a stock item.
    pnlExpense = new QWidget(tsGeneral);
    pnlExpense->setObjectName(QStringLiteral("pnlExpense"));
    auto* expense = new QFormLayout(pnlExpense);
    expense->setContentsMargins(0, 0, 0, 0);
    btnExpenseSearch = namedButton(pnlExpense, "btnExpenseSearch", "...");
    // This box and dbluExtraCategory on the Financial page write the same field,
    // MONEY_TRANS_FINANCIAL, so a choice in one is a choice in the other. showGroupControls
    // decides which of them is seen.
    dbluExpenseCategory = Lookup(pnlExpense, "dbluExpenseCategory", DataSource1, "MONEY_TRANS_FINANCIAL", dmReport->cdsFinanLu,
                                 "FINANCIAL_ID", "DESCRIPTION");
    // The event filter lets Enter close the drop-down list.
    dbluExpenseCategory->installEventFilter(this);
    expense->addRow(Label(pnlExpense, "Expense cost  account financial category"),
                    Row(pnlExpense, dbluExpenseCategory, {btnExpenseSearch}));
    expense->addRow(QString(), Edit(pnlExpense, DataSource1, "MONEY_TRANS_FINANCIAL"));
    left->addRow(pnlExpense);
    imgPhoto = new DBImage(tsGeneral);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setDataSource(DataSource1);
    imgPhoto->setDataField(QStringLiteral("PHOTO"));
    imgPhoto->setMinimumSize(180, 180);
    imgPhoto->setScaledContents(true);
    imgPhoto->setFrameShape(QFrame::StyledPanel);
    btnLoadPicture = namedButton(tsGeneral, "btnLoadPicture", "Load picture from file");
    right->addRow(imgPhoto);
    right->addRow(btnLoadPicture);
    auto* layout = new QHBoxLayout(tsGeneral);
    layout->addLayout(left, 2);
    layout->addLayout(right, 1);
}

void TfrInvPartDetail::buildFinancialPage()
{
    tsFinancial = addPage(PageControl1, "tsFinancial", "Financial");
    auto* left = new QFormLayout;
    auto* right = new QVBoxLayout;
    left->addRow(Label(tsFinancial, "List Price"), Edit(tsFinancial, DataSource1, "LIST_PRICE"));
    left->addRow(Label(tsFinancial, "Discount"), Edit(tsFinancial, DataSource1, "DISCOUNT"));
    left->addRow(Label(tsFinancial, "LowLimit"), Edit(tsFinancial, DataSource1, "LOW_LIMIT"));
    left->addRow(Label(tsFinancial, "Avrg Cost"), Edit(tsFinancial, DataSource1, "AVRG_COST"));
    left->addRow(Label(tsFinancial, "Last Cost"), Edit(tsFinancial, DataSource1, "LAST_COST"));
    dbluGroup = Lookup(tsFinancial, "dbluGroup", DataSource1, "PART_GROUP", &PartRecord::PartGroupList(), "ID", "Description");
    left->addRow(Label(tsFinancial, "Financial group"), dbluGroup);
    dbluPricing = Lookup(tsFinancial, "dbluPricing", DataSource1, "PRICING_METHOD", dmReport->cdsPricingPct, "CODE", "PERCENTAGE");
    left->addRow(Label(tsFinancial, "Pricing multiplier"), dbluPricing);
    left->addRow(QString(), Label(tsFinancial, "Set to zero or no value in order to"));
    left->addRow(QString(), Label(tsFinancial, "keep and use the last item price"));
    auto* taxes = new QGroupBox(QStringLiteral("Taxes"), tsFinancial);
    taxes->setObjectName(QStringLiteral("gbTaxes"));
    auto* taxLayout = new QVBoxLayout(taxes);
    // The three boxes are created hidden and without text; buildTaxBoxes shows as many as the
    // branch has taxes.
    for (int n = 1; n <= 3; ++n) {
        auto* box = new QCheckBox(taxes);
        box->setObjectName(QStringLiteral("cbTax%1").arg(n));
        box->hide();
        taxLayout->addWidget(box);
        TaxBoxes.append(box);
        // The signal is clicked, not toggled: ShowRecord and cbSoldClick set the ticks by code,
        // and that must not come back here as a change of TAX_CODE.
        connect(box, &QCheckBox::clicked, this, [this] { runFormAction([this] { TaxBoxClick(); }); });
    }
    right->addWidget(taxes);
    right->addWidget(SalesUi::FieldCheck(tsFinancial, DataSource1, "BACK_ORDERABLE", "Back Orderable"));
    btnCostLayers = namedButton(tsFinancial, "btnCostLayers", "Cost layers");
    right->addWidget(btnCostLayers);
    gbExtraExpenses = new QGroupBox(QStringLiteral("Extra expenses paid by customer"), tsFinancial);
    gbExtraExpenses->setObjectName(QStringLiteral("gbExtraExpenses"));
    auto* extra = new QVBoxLayout(gbExtraExpenses);
    btnExtraSearch = namedButton(gbExtraExpenses, "btnExtraSearch", "...");
    dbluExtraCategory = Lookup(gbExtraExpenses, "dbluExtraCategory", DataSource1, "MONEY_TRANS_FINANCIAL", dmReport->cdsFinanLu,
                               "FINANCIAL_ID", "DESCRIPTION");
    dbluExtraCategory->installEventFilter(this);
    extra->addWidget(Row(gbExtraExpenses, dbluExtraCategory, {btnExtraSearch}));
    auto* note = Label(gbExtraExpenses,
                       "You need to select a financial category. Taxes, list price, discount and .... no applicable");
    note->setWordWrap(true);
    extra->addWidget(note);
    right->addWidget(gbExtraExpenses);
    right->addStretch();
    auto* layout = new QHBoxLayout(tsFinancial);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    // The signal activated comes only from a choice by the user, so moving to another part does
    // not run the group rules on it.
    connect(dbluGroup, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { dbluGroupClick(); }); });
}

void TfrInvPartDetail::buildSpecificationPage()
{
    tsSpecification = addPage(PageControl1, "tsSpecification", "Specification");
    auto* form = new QFormLayout(tsSpecification);
    form->addRow(Label(tsSpecification, "weight"), Edit(tsSpecification, DataSource1, "WEIGHT"));
    auto* specification = new DBMemo(tsSpecification);
    specification->setObjectName(QStringLiteral("memSPECEFICATION"));
    specification->setDataSource(DataSource1);
    specification->setDataField(QStringLiteral("SPECEFICATION"));
    form->addRow(Label(tsSpecification, "Specification"), specification);
    form->addRow(Label(tsSpecification, "Measurements"), Edit(tsSpecification, DataSource1, "MEASUREMENTS"));
    form->addRow(Label(tsSpecification, "Shipping handling method"),
                 Lookup(tsSpecification, "dbluShipCare", DataSource1, "SHIPPING_CARE", dmReport->cdsShipCare, "CODE", "DESCRIPTION"));
    form->addRow(Label(tsSpecification, "Average Cost"), Edit(tsSpecification, DataSource1, "AVRG_COST", true));
    form->addRow(Label(tsSpecification, "Accumulated Quantities"), Edit(tsSpecification, DataSource1, "QUANTITY_ACCUM", true));
    btnPhotos = namedButton(tsSpecification, "btnPhotos", "Photos");
    form->addRow(QString(), btnPhotos);
}

void TfrInvPartDetail::buildTransactionsPage()
{
    tsTransactions = addPage(PageControl1, "tsTransactions", "Transactions and Notes");
    // The part's cost layers under titles in words, each document by its
    // kind and number.
    grdCostLayers = Grid(tsTransactions, "grdCostLayers", dsCostLayers,
                         {{"ENTRY_ID", "Entry"}, {"INVENTORY_ID", "Inventory"}, {"PART_ID", "Part"}, {"COST", "Cost"},
                          {"QUANTITY", "Quantity"}, {"Source", "Source"}, {"SOURCE_ID", "Source id"}});
    // This is a plain text box, not a data-bound one. loadNotes fills it, the handler below marks
    // it as changed, and notesBeforePost writes it back.
    memoNotes = new QPlainTextEdit(tsTransactions);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->installEventFilter(this);
    auto* layout = new QVBoxLayout(tsTransactions);
    layout->addWidget(grdCostLayers, 1);
    layout->addWidget(Label(tsTransactions, "Notes"));
    layout->addWidget(memoNotes, 1);
    connect(memoNotes, &QPlainTextEdit::textChanged, this, [this] {
        // Only the first change typed by the user matters. Text set by loadNotes arrives with
        // BlobEdit off, and once m_notesChanged is set the row is already in edit.
        if (!BlobEdit || m_notesChanged)
            return;
        runFormAction([this] {
            ClientDataSet& ds = parts();
            if (ds.readOnly())
                return;
            if (ds.state() == DataSetState::Browse) {
                ds.edit();
                // The row counts as changed even when only the notes are.
                F(ds, "SOLD").setValue(F(ds, "SOLD").value());
            }
            // The flag is set last, so if the dataset refuses the edit, the next keystroke tries
            // again.
            m_notesChanged = true;
        });
    });
}

void TfrInvPartDetail::buildButtons()
{
    btnNew = namedButton(this, "btnNew", "New");
    // New stays hidden until ShowNewInsteadOfBack swaps it for Back.
    btnNew->hide();
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    SetFrameDefaultButton(btnUpdate);
    btnDelete = namedButton(this, "btnDelete", "Delete");
    btnBack = namedButton(this, "btnBack", "Back");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNew);
    buttons->addStretch();
    for (QPushButton* b : {btnCancel, btnUpdate, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    for (QPushButton* search : {btnExpenseSearch, btnExtraSearch})
        connect(search, &QPushButton::clicked, this, [this, search] {
            // One handler serves both search buttons; the button clicked tells which category box
            // receives the account found.
            runFormAction([this, search] { SearchExpenseCategory(search == btnExtraSearch ? dbluExtraCategory : dbluExpenseCategory); });
        });
    const std::pair<QPushButton*, void (TfrInvPartDetail::*)()> clicks[] = {
        {btnNew, &TfrInvPartDetail::btnNewClick},
        {btnLoadPicture, &TfrInvPartDetail::btnLoadPictureClick},
        {btnNewVendor, &TfrInvPartDetail::btnNewVendorClick},
        {btnCostLayers, &TfrInvPartDetail::btnCostLayersClick},
        {btnPhotos, &TfrInvPartDetail::btnPhotosClick},
    };
    // Each lambda copies its member pointer, because the table is local and gone by the time a
    // button is clicked. A handler in this table has to take no arguments.
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    // These four take a FromButton argument with a default, which does not fit the pointer type of
    // the table above, so they are connected one by one.
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(cbSold, &QCheckBox::clicked, this, [this] { runFormAction([this] { cbSoldClick(); }); });
    const struct {
        QPushButton* button;
        int table;
        const char* caption;
    } setUps[] = {{btnPartUnit, 5, "Add/Edit Inventory Part Unit Form"},
                  {btnPartType, 4, "Add/Edit Inventory Part Type Form"},
                  {btnPartField, 13, "Add/Edit Inventory Part Field Form"}};
    // The lookup tables' editor comes with the configuration screens.
    const bool configurable = FrameRegistry::IsRegistered(QStringLiteral("TfrDatBasConfig"));
    // Each button carries the number of its configuration table and the window title to show.
    // Without the configuration frame registered, the buttons are hidden.
    for (const auto& setUp : setUps) {
        setUp.button->setVisible(configurable);
        connect(setUp.button, &QPushButton::clicked, this, [this, setUp] {
            runFormAction([this, setUp] { showSetUpList(setUp.table, setUp.caption, setUp.button); });
        });
    }
}

// The first three taxes of the branch, each box its tax's description.
void TfrInvPartDetail::buildTaxBoxes()
{
    // Box n stands for entry n of this list, and ShowRecord and TaxBoxClick rely on the same
    // order. A branch with two taxes shows the first two boxes and leaves the third hidden.
    const QList<PartRecord::TTaxBox> taxes = PartRecord::TaxBoxes();
    for (int n = 0; n < TaxBoxes.size(); ++n) {
        TaxBoxes[n]->setVisible(n < taxes.size());
        if (n < taxes.size())
            TaxBoxes[n]->setText(taxes[n].description);
    }
}

void TfrInvPartDetail::ShowNewInsteadOfBack()
{
    btnBack->hide();
    btnNew->show();
}

void TfrInvPartDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrInvPartDetail::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// The notes box edits the part while it has the focus; Enter closes the
// drop-down of a category box.
bool TfrInvPartDetail::eventFilter(QObject* watched, QEvent* event)
{
    // BlobEdit follows the focus of the notes box, and the event still goes on to the box itself.
    // It is how the textChanged handler tells typing from text set by code.
    if (watched == memoNotes && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        BlobEdit = event->type() == QEvent::FocusIn;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<DBLookupComboBox*>(watched)) {
            static_cast<DBLookupComboBox*>(watched)->hidePopup();
            // Returning true ends the key here, so neither the category box nor its parents act on
            // Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// BlobEdit is switched off while the text is set, since setPlainText raises textChanged at once
// and would put the part into edit just for being shown. The old value comes back afterwards, as
// the box may hold the focus during a scroll. Without a row, and with no insert under way, the box
// is emptied.
void TfrInvPartDetail::loadNotes()
{
    ClientDataSet& ds = parts();
    const bool focused = BlobEdit;
    BlobEdit = false;
    memoNotes->setPlainText(ds.active() && !(ds.isEmpty() && ds.state() != DataSetState::Insert) ? F(ds, "NOTES").asString()
                                                                                                  : QString());
    BlobEdit = focused;
    m_notesChanged = false;
}

// Called before each post of the part. Notes the user has not touched are left alone, so posting
// another field does not rewrite NOTES from the text box.
void TfrInvPartDetail::notesBeforePost()
{
    if (!m_notesChanged)
        return;
    F(parts(), "NOTES").setAsString(memoNotes->toPlainText());
    m_notesChanged = false;
}

// The boxes of the part's group and, with Pages, its pages: a stock part or
// service has no expense category, only customer paid costs name the
// customer's extra expenses, and the financial page shows for a sold vendor
// part, a product or a service.
void TfrInvPartDetail::showGroupControls(bool Pages)
{
    // Take a vendor part as the example. With SOLD 0 the expense panel hides, the Financial page
    // goes when Pages is set, and the pricing box is disabled. With SOLD 1 the page shows and
    // pricing follows GroupBoxes. The values are read from the record, so a new group must be
    // stored there before this is called.
    const ClientDataSet& ds = parts();
    const int group = F(ds, "PART_GROUP").asInteger();
    const bool sold = F(ds, "SOLD").asInteger() == 1;
    const PartRecord::TGroupBoxes boxes = PartRecord::GroupBoxes(group);
    gbExtraExpenses->setEnabled(group > 3);
    gbExtraExpenses->setVisible(group > 3);
    const bool stockOrService = group >= PartRecord::VendorPart && group <= PartRecord::Service;
    pnlExpense->setVisible(!stockOrService);
    // Choosing a group passes false: the group box itself stands on the Financial page, which
    // would otherwise vanish under the user's hand.
    if (Pages) {
        const bool financial = group == PartRecord::VendorPart ? sold : stockOrService;
        PageControl1->setTabVisible(PageControl1->indexOf(tsFinancial), financial);
    }
    dbluPricing->setEnabled(boxes.pricing && (group != PartRecord::VendorPart || sold));
    cbSold->setEnabled(boxes.sold);
    cbPurchased->setEnabled(boxes.purchased);
}

// Brings all controls that are not data-bound in line with the current row. It runs on each scroll
// and again after a change that must be shown, so it has to bear being called repeatedly.
void TfrInvPartDetail::ShowRecord()
{
    loadNotes();
    // While a report is running, a scroll changes nothing here but the notes.
    if (dmReport->Reporting)
        return;
    // During a delete the dataset scrolls to a neighbouring row; that row is not loaded, the
    // deletion is only noted and the buttons are set.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    ClientDataSet& ds = parts();
    EditingIsAllowed = PartRecord::EditingIsAllowed();
    SkipDataChngEvent = true;
    // The guard clears the flag on each way out, the early returns and exceptions included.
    const auto done = qScopeGuard([this] { SkipDataChngEvent = false; });
    if (ds.isEmpty() && ds.state() != DataSetState::Insert) {
        SetBtns();
        return;
    }
    if (ds.state() == DataSetState::Insert) {
        // A new part may be edited whatever the rule says about the row, so the lock left by the
        // part shown before is lifted.
        EditingIsAllowed = true;
        ds.setReadOnly(false);
        dmMis->Inserting = true;
        showGroupControls(false);
    } else {
        // A row being edited (the main window's "Edit part") or holding its
        // own changes is shown as it stands.
        if (ds.state() == DataSetState::Browse && !dmMain->CurrentRecordWasChanged(ds)) {
            // Only an unchanged row in Browse gets here, so re-reading it cannot lose the user's
            // work. The lock is lifted for the refresh and set again below from EditingIsAllowed.
            // The notes are loaded a second time because the refresh may have brought other text.
            PartyRules::CancelStrandedChanges(ds);
            ds.setReadOnly(false);
            refreshRecord(ds);
            loadNotes();
        }
        showGroupControls(true);
        ds.setReadOnly(!EditingIsAllowed);
    }
    memoNotes->setReadOnly(!EditingIsAllowed);
    // The ticks come in the order of TaxBoxes(). A box beyond the end of the list is unticked, so
    // a hidden box never adds a tax when TaxBoxClick collects the ticks.
    const QList<bool> ticked = PartRecord::TickedTaxes(F(ds, "TAX_CODE").asString(), PartRecord::TaxBoxes());
    for (int n = 0; n < TaxBoxes.size(); ++n) {
        TaxBoxes[n]->setChecked(n < ticked.size() && ticked[n]);
        TaxBoxes[n]->setEnabled(EditingIsAllowed);
    }
    ClientDataSet& layers = *dmMain->cdsInvCostByPart;
    // The cost layers are read again for each part shown, and opened on first use.
    layers.active() ? layers.refresh() : layers.open();
    SetBtns();
}

// Pending changes split the buttons into two sets: with changes only Update and Cancel work,
// without them only Back, Delete and New. So the user has to save or drop the changes before
// leaving by Back or starting another part.
void TfrInvPartDetail::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const ClientDataSet& ds = parts();
    const bool dirty = ds.hasPendingChanges();
    btnUpdate->setEnabled(dirty);
    btnCancel->setEnabled(dirty);
    btnBack->setEnabled(!dirty);
    btnDelete->setEnabled(!dirty);
    btnNew->setEnabled(!dirty);
}

void TfrInvPartDetail::TaxBoxClick()
{
    ClientDataSet& ds = parts();
    if (!EditingIsAllowed || ds.readOnly()) {
        // The click has already flipped the box, so a part that may not be edited is shown again
        // to restore the ticks from TAX_CODE.
        ShowRecord();
        return;
    }
    QList<bool> ticked;
    for (QCheckBox* box : TaxBoxes)
        ticked.append(box->isChecked());
    if (ds.state() == DataSetState::Browse)
        ds.edit();
    // The whole code is built anew from all the ticks rather than changed for the one box clicked,
    // so the field and the boxes cannot drift apart.
    F(ds, "TAX_CODE").setAsString(PartRecord::TaxCodeOf(PartRecord::TaxBoxes(), ticked));
    SetBtns();
}

void TfrInvPartDetail::cbSoldClick()
{
    ClientDataSet& ds = parts();
    if (!DetailFrameWasCreated || ds.readOnly())
        return;
    if (F(ds, "PART_GROUP").asInteger() == PartRecord::VendorPart && F(ds, "SOLD").asInteger() == 1)
        ShowTranslatedMessage(
            TranslateMessageText(QStringLiteral("This makes it a consumable item. Tax assigned to this item will be removed."))
            + QStringLiteral("\n") + TranslateMessageText(QStringLiteral("The tax amount should be included in the cost")));
    if (ds.state() == DataSetState::Browse)
        ds.edit();
    // The taxes are cleared on a click in either direction. The boxes have to be unticked by hand,
    // as they are not bound to the field; setChecked does not raise clicked, so TaxBoxClick stays
    // out of it.
    F(ds, "TAX_CODE").setAsString(QString());
    for (QCheckBox* box : TaxBoxes)
        box->setChecked(false);
    SetBtns();
}

void TfrInvPartDetail::dbluGroupClick()
{
    ClientDataSet& ds = parts();
    const QVariant group = dbluGroup->keyValue();
    if (ds.readOnly() || group.isNull())
        return;
    // ChooseGroup works on the record first, because showGroupControls reads the group back from
    // there.
    PartRecord::ChooseGroup(ds, group.toInt());
    showGroupControls(false);
}

void TfrInvPartDetail::SearchExpenseCategory(DBLookupComboBox* Box)
{
    if (!parts().readOnly())
        SalesUi::SearchForAccount(Box);
}

void TfrInvPartDetail::btnLoadPictureClick()
{
    ClientDataSet& ds = parts();
    if (ds.readOnly())
        return;
    const QString path = Dialogs::instance().openFileName(TranslateMessageText(QStringLiteral("Load picture from file")), QString(),
                                                          TranslateMessageText(QStringLiteral("Pictures")) +
                                                              QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"));
    // An empty path means that the user closed the dialog without choosing a file.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(TranslateMessageText(QStringLiteral("The file could not be read")) + QStringLiteral(": ") + path + QStringLiteral(" (")
                       + file.errorString() + QStringLiteral(")"));
    if (ds.state() == DataSetState::Browse)
        ds.edit();
    F(ds, "PHOTO").setValue(file.readAll());
    // Posting keeps the picture in the dataset as a pending change, and Update is still needed to
    // save the part. The post also runs the before-post hook, so notes typed so far go in with it.
    // ShowRecord then finds a changed row and does not refresh it.
    ds.post();
    ShowRecord();
}

void TfrInvPartDetail::showSetUpList(int ConfigTblIndex, const char* caption, QPushButton* button)
{
    if (!fmHost)
        return;
    fmHost->setWindowTitle(TranslateMessageText(QString::fromLatin1(caption)));
    fmHost->ConfigDataBase(ConfigTblIndex);
    fmHost->setWindowTitle(QString());
    // The button tells which lookup list may have changed in the editor; the last branch serves
    // btnPartField.
    ClientDataSet* list = button == btnPartUnit   ? dmReport->cdsPartUnits
                          : button == btnPartType ? dmReport->cdsPartTypes
                                                  : dmReport->cdsPartFields;
    // Changes still waiting in the part field list are sent before the list is read again.
    if (list == dmReport->cdsPartFields && list->changeCount() > 0)
        list->applyUpdates(0);
    list->active() ? list->refresh() : list->open();
}

void TfrInvPartDetail::btnNewVendorClick()
{
    if (parts().readOnly() || !fmHost)
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    vendors.opened();
    vendors.setReadOnly(false);
    // The vendor screen finds its new row already appended, so the append must come before Enter.
    // The read-only flag is lifted first for the same reason.
    vendors.append();
    fmHost->Enter(QStringLiteral("TfrVendorDetail"), -1, QString());
    // A row still in Insert after the return means that the vendor was not posted; it is cancelled
    // so that no blank vendor stays behind in the shared dataset.
    if (vendors.state() == DataSetState::Insert)
        vendors.cancel();
    // The lookup is read again in either case, so a new vendor can be chosen as best vendor at
    // once.
    dmReport->UpdateVendorLookUp();
}

void TfrInvPartDetail::btnCostLayersClick()
{
    const ClientDataSet& ds = parts();
    if (ds.isEmpty())
        return;
    TfmPartCostDetail layers(window());
    // The form learns its part only from PartNo, so it is set before the form is run.
    layers.PartNo = F(ds, "PART_ID").asString();
    SalesUi::ExecModal(layers);
}

void TfrInvPartDetail::btnPhotosClick()
{
    const ClientDataSet& ds = parts();
    // The photo form is refused for a part that has not been saved yet, including one already
    // posted but still marked as inserted.
    if (ds.isEmpty() || newPart(ds))
        return;
    TfmPartPhoto photos(window());
    SalesUi::ExecModal(photos);
}

void TfrInvPartDetail::btnNewClick()
{
    if (!OkToClose())
        return;
    ClientDataSet& ds = parts();
    // The part left behind may have been locked by ShowRecord, and a read-only dataset would not
    // take the append. The new row is then shown through the after-scroll hook; nothing here calls
    // ShowRecord.
    ds.setReadOnly(false);
    ds.append();
}

// Saves the part; FromButton tells whether to go back to the list afterwards. OkToClose passes
// false because its caller is already moving on.
void TfrInvPartDetail::btnUpdateClick(bool FromButton)
{
    ClientDataSet& ds = parts();
    const QString notice = PartRecord::GroupNotice(ds);
    // The notice only informs; the save goes on after it.
    if (!notice.isEmpty())
        ShowTranslatedMessage(notice);
    // PartRecord decides whether a vendor part number is needed and what to propose; this callback
    // only asks for it, which keeps the dialog out of the saving rules.
    const auto askVendorPartNo = [](const QString& proposed) {
        return Dialogs::instance().inputText(TranslateMessageText(QStringLiteral("Vendor Part Number")),
                                             TranslateMessageText(QStringLiteral("Enter the vendor Part Number")), proposed);
    };
    // Whether the part is new is worked out before the save, since a successful save changes the
    // row's update status. A refused save keeps the frame and the changes.
    if (!PartRecord::SavePart(newPart(ds), askVendorPartNo)) {
        SetBtns();
        SalesUi::ShowNotSaved();
        return;
    }
    dmMis->Inserting = false;
    if (FromButton)
        btnBackClick(false);
    else
        clearEditFlags();
    SetBtns();
}

void TfrInvPartDetail::btnCancelClick(bool FromButton)
{
    SalesUi::DropChanges(parts());
    // Without this, notes typed before the cancel would still be written by the next post.
    m_notesChanged = false;
    // Cancelling the only, new part can leave the list empty, and then there is no row to show.
    if (!parts().isEmpty())
        ShowRecord();
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TfrInvPartDetail::btnDeleteClick(bool FromButton)
{
    ClientDataSet& ds = parts();
    if (!EditingIsAllowed || ds.isEmpty())
        return;
    SkipDataChngEvent = true;
    // Deleting must be set before the row goes, since the scroll caused by the delete looks at it
    // in ShowRecord. The guard resets both flags, also after a refusal or an exception.
    dmMis->Deleting = true;
    const auto done = qScopeGuard([this] {
        SkipDataChngEvent = false;
        dmMis->Deleting = false;
    });
    if (!PartRecord::DeletePart()) {
        SetBtns();
        SalesUi::ShowNotSaved();
        return;
    }
    if (FromButton)
        btnBackClick(false);
    else
        clearEditFlags();
}

void TfrInvPartDetail::btnBackClick(bool FromButton)
{
    if (fmMainAcc)
        fmMainAcc->dbTxt1->hide();
    // False means that another action here has finished and is going back, so its flags are
    // cleared. A direct press of Back leaves them as they are.
    if (!FromButton)
        clearEditFlags();
    SetBtns();
    SalesUi::SendBackCommand(this, PartListCommand);
}

// Returns true when the frame may be left: nothing was pending, or the changes were saved or
// dropped. btnNewClick asks here too before it appends a row.
bool TfrInvPartDetail::OkToClose()
{
    ClientDataSet& ds = parts();
    if (!ds.active())
        return true;
    if (ds.editing()) {
        try {
            // An open edit is posted first, because changeCount counts only posted changes. If the
            // post is refused with an AppError, the edit is cancelled.
            ds.post();
        } catch (const AppError&) {
            ds.cancel();
        }
    }
    if (ds.changeCount() == 0)
        return true;
    // A save refused is told and keeps the frame.
    const auto save = [this, &ds] {
        try {
            // btnUpdateClick returns nothing, so success is read from the dataset afterwards: no
            // changes left and no edit open. That covers both a refusal it reports itself and an
            // error caught here.
            btnUpdateClick(false);
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
        }
        return ds.changeCount() == 0 && !ds.editing();
    };
    if (SaveOrDropChanges(save, [this] { btnCancelClick(false); }))
        return true;
    // The frame stays with its changes, so Update and Cancel have to be available again.
    SetBtns();
    return false;
}
