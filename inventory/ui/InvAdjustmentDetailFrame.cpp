/*
 * Fits the general stock document frame to inventory adjustments: the constructor hands the base
 * the header and item datasets with the save and post routines, then lays out the header controls
 * and item columns. The mode overrides run the base version first and then set up the store box.
 * They share the lookup list dmReport->cdsStoreLu, which a new document narrows to the user's
 * branch and browsing opens again. The account list is filtered from construction to destruction.
 */
#include "inventory/ui/InvAdjustmentDetailFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/AdjustmentImport.h"
#include "inventory/ui/PartFormUtil.h"
#include "inventory/ui/SiteStoreFrame.h"
#include "ledger/ui/AccSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/ui/HeaderControls.h"
#include "sales/SalesDmShared.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int AdjustmentListCommand = 47;
constexpr int AdjustmentRecordKind = 34;

// The account lists keep to the user's branch when the company says so.
void filterAccountNames(bool on)
{
    // The destructor calls this too, so the data module and its list are tested before use. Just
    // the filtered flag changes; the filter itself has to be on the list already.
    if (Globals::ConfigRec.Operating.UserBranchAccountsOnly && dmReport && dmReport->cdsAccNameLu)
        dmReport->cdsAccNameLu->setFiltered(on);
}
}

TfrInvAdjustmentDetail::TfrInvAdjustmentDetail(QWidget* owner)
    : TStockDocumentFrame(*dmMain->cdsInvAdjustments, *dmMain->cdsInvAdjusItems, AdjustmentListCommand, AdjustmentRecordKind,
                          TStockDocumentSave::AdjustmentStores(), PostInvAdjustment, owner)
{
    setObjectName(QStringLiteral("frInvAdjustmentDetail"));
    // The three helpers bind their controls to the header through MasterDs and place them on
    // pnlMain; both come from the base, whose constructor has run by now.
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dblStoreNo = lookup("dblStoreNo", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    DBLookupComboBox4 = lookup("DBLookupComboBox4", "INVENTORY_ACC", dmReport->cdsAccNameLu, "ID", "Title");
    DBLookupComboBox1 = lookup("DBLookupComboBox1", "INVENT_COUNTER_ACC", dmReport->cdsAccNameLu, "ID", "Title");
    // Warehouse names are long: the box takes the width of the longest.
    dblStoreNo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    BitBtn3 = namedButton(pnlMain, "BitBtn3", "...");
    // The width is capped at that of four dots plus 16 pixels: if the dots measure 12 pixels, the
    // button is at most 28 wide.
    BitBtn3->setMaximumWidth(BitBtn3->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    btnAdd = namedButton(pnlMain, "btnAdd", "New store");
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Adjustment No"), edit("DBEdit1", "ADJUSMENT_ID", true));
    left->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    left->addRow(label("Store"), PartForms::Row(pnlMain, dblStoreNo, {btnAdd}));
    left->addRow(label("Address"), memAddress);
    right->addRow(label("Year"), dbluFiscalYear);
    right->addRow(label("Period"), dbluPeriod);
    right->addRow(label("Remarks"), edit("DBEdit2", "DESCRIPTION"));
    right->addRow(label("Inventory financial"), PartForms::Row(pnlMain, DBLookupComboBox4, {BitBtn3}));
    right->addRow(label("Part cost of sale financial or (a gain/loss expense)"), DBLookupComboBox1);
    auto* note = new QLabel(QStringLiteral("Parts could be positive or negative.. when inventory parts are lost they should be negative"),
                            pnlMain);
    note->setWordWrap(true);
    right->addRow(note);
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(right);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("Part no"));
    columns.add(QStringLiteral("Description"));
    columns.add(QStringLiteral("QUANTITY")).setTitle(QStringLiteral("Quantity"));

    // activated is sent for a choice made by the user, not for a change made by code, so the mode
    // methods call ShowAddress themselves.
    connect(dblStoreNo, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { ShowAddress("STORE_ID"); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAddClick(); }); });
    bindWorkbookImports();
    filterAccountNames(true);
    // This comes last, when the header controls and columns exist. A virtual call made inside the
    // base constructor would not reach the overrides of this class, which also need dblStoreNo.
    FinishConstruction();
}

TfrInvAdjustmentDetail::~TfrInvAdjustmentDetail()
{
    filterAccountNames(false);
}

// A result other than 1 or a zero key leaves the account as it was.
void TfrInvAdjustmentDetail::BitBtn3Click()
{
    TfmAccSearch picker(this);
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1 || picker.key64 == 0)
        return;
    // A field can be written only while its record is being edited or inserted. A header already
    // in one of those states is left in it, so a new record goes on as an insert.
    if (Header().state() == DataSetState::Browse)
        Header().edit();
    F(Header(), "INVENTORY_ACC").setAsLargeInt(picker.key64);
}

void TfrInvAdjustmentDetail::btnAddClick()
{
    EnterNewSiteStore();
}

bool TfrInvAdjustmentDetail::ConfirmLeavingHost()
{
    return Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to leave?")));
}

// The workbook's import actions act on this frame while it lives.
void TfrInvAdjustmentDetail::bindWorkbookImports()
{
    // Without the main window there are no import actions to bind, and the frame works without
    // them.
    if (!fmMainAcc)
        return;
    // Passing this as the context object makes Qt drop the connection when the frame is destroyed;
    // the actions belong to the main window and can outlive it.
    connect(fmMainAcc->actImportClipData, &QAction::triggered, this, [this] {
        runFormAction([this] {
            ImportInvAdjustmentFromClip(Header(), Items());
            // The import works on the datasets directly, so the buttons are brought up to date
            // afterwards.
            SetBtns();
        });
    });
    connect(fmMainAcc->actImportXmlData, &QAction::triggered, this,
            [] { ShowTranslatedMessage(QStringLiteral("Has not been implemented yet")); });
}

void TfrInvAdjustmentDetail::NewDocumentMode()
{
    TStockDocumentFrame::NewDocumentMode();
    // A new adjustment is of a store of the user's branch.
    ClientDataSet& stores = *dmReport->cdsStoreLu;
    // For a user of branch 3 the filter reads "BRANCH_ID = 3".
    stores.setFilter(QStringLiteral("BRANCH_ID = ") + QString::number(dmMis->LoggedEmployeeBranch()));
    stores.setFiltered(true);
    dblStoreNo->setEnabled(true);
    ShowAddress("STORE_ID");
}

// The branch filter is lifted so that the box can also show the name of a store of another branch.
// The store can be changed while the adjustment has no items; with items it is locked, since their
// quantities belong to that store.
void TfrInvAdjustmentDetail::BrowseMode()
{
    TStockDocumentFrame::BrowseMode();
    dmReport->cdsStoreLu->setFiltered(false);
    dblStoreNo->setEnabled(!HasItems());
    ShowAddress("STORE_ID");
}

// A store id of 0 means none is chosen: the user is told, the focus moves to the store box, and
// false refuses the items.
bool TfrInvAdjustmentDetail::HeaderCompleteForItems()
{
    if (F(Header(), "STORE_ID").asInteger() != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Store has to be selected before adding items"));
    dblStoreNo->setFocus();
    return false;
}
