/*
 * Lists the productions and edits one of them, both frames working on the shared dataset
 * cdsProducts of dmExtraSale. The document frame leaves the flow of new, browse, save and post to
 * TStockDocumentFrame and fills in its hooks: SaveDocument hands over to SaveProduction, and
 * posting goes through the postProduction function given to the constructor. A chosen project
 * changes the header through ChooseProductionProject, after which the labels and the memo are read
 * again from the datasets.
 */
#include "job_costing/ui/AddProductsFrames.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/Production.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "ledger/MainDm.h"
#include "purchasing/ui/HeaderControls.h"
#include "reports/ProductionPrint.h"
#include "shell/ui/HostForm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each frame is given the command of the other: the list opens 121, the production goes back to
// 122.
constexpr int ProductionListCommand = 122;
constexpr int ProductionDetailCommand = 121;
constexpr int ProductionRecordKind = 32;

// Post from the screen: a failure is shown and "Try again to apply the
// updates, if not order has to be re-entered" asked; Yes posts again.
TStockPostOutcome postProduction(ClientDataSet& header, ClientDataSet& items)
{
    // Left only by a return: Posted or Refused as PostProduction decides, Refused on an
    // AbortError, Failed when the user answers No. After Yes the next round posts the same header
    // and items again.
    for (;;) {
        try {
            return PostProduction(header, items) == TProductionPostOutcome::Posted ? TStockPostOutcome::Posted
                                                                                   : TStockPostOutcome::Refused;
        } catch (const AbortError&) {
            // An abort gets no message here and no offer to try again, unlike the AppError below.
            return TStockPostOutcome::Refused;
        } catch (const AppError& error) {
            ShowTranslatedMessage(error.message());
            if (!Dialogs::instance().askYesNo({}, tr("Try again to apply the updates, if not order has to be re-entered")))
                return TStockPostOutcome::Failed;
        }
    }
}

QString moneyText(const QVariant& value)
{
    // A null amount is shown as the figure for zero, not as an empty text.
    return FieldValue::figureText(value.isNull() ? Money() : value.value<Money>());
}
}

TfrAddProducts::TfrAddProducts(QWidget* owner) : TDocListFrame(*dmExtraSale->cdsProducts, ProductionDetailCommand, owner)
{
    setObjectName(QStringLiteral("frAddProducts"));
    addColumn("PRODUCTION_ID", "Production id");
    addColumn("TOTAL_COST", "Total cost", true);
    addColumn("RECEIVED_ON", "Received on");
    addColumn("PERIOD", "Period");
    addColumn("Status", "Posted");
    ItemsDataSet = dmExtraSale->cdsProductItems;
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// The base class receives the datasets, the commands and the post function. It supplies the panel,
// the year and period boxes, the memo, the "..." button and the items grid, which are only laid
// out and set up here.
TfrAddProductsDetail::TfrAddProductsDetail(QWidget* owner)
    : TStockDocumentFrame(*dmExtraSale->cdsProducts, *dmExtraSale->cdsProductItems, ProductionListCommand, ProductionRecordKind,
                          TStockDocumentSave::AdjustmentStores(), postProduction, owner)
{
    setObjectName(QStringLiteral("frAddProductsDetail"));
    const auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    const auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dbluProject = HeaderControls::Lookup(pnlMain, MasterDs, "dbluProject", "PROJECT_ID", dmReport->cdsProjectLu, "PROJECT_ID",
                                         "DESCRIPTION");
    dbluStore = HeaderControls::Lookup(pnlMain, MasterDs, "dbluStore", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    for (DBLookupComboBox* box : {dbluProject, dbluStore})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblCostPerUnit = new QLabel(pnlMain);
    lblCostPerUnit->setObjectName(QStringLiteral("lblCostPerUnit"));
    lblItemsTotal = new QLabel(pnlMain);
    lblItemsTotal->setObjectName(QStringLiteral("lblItemsTotal"));
    auto* left = new QFormLayout;
    auto* middle = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Production No"), edit("edProductionId", "PRODUCTION_ID", true));
    left->addRow(label("Year"), dbluFiscalYear);
    left->addRow(label("Period"), dbluPeriod);
    left->addRow(label("Date"), edit("edReceivedOn", "RECEIVED_ON"));
    middle->addRow(label("Project"), dbluProject);
    middle->addRow(label("Store"), dbluStore);
    middle->addRow(label("Total units"), edit("edUnits", "UNITS"));
    // Read only, because the total cost comes from the chosen project and is not typed.
    middle->addRow(label("Total cost"), edit("edTotalCost", "TOTAL_COST", true));
    right->addRow(label("Cost per unit:"), lblCostPerUnit);
    right->addRow(label("Items total:"), lblItemsTotal);
    right->addRow(label("Logging Reference"), edit("edReference", "INTERNAL_REF"));
    right->addRow(label("Remarks"), edit("edRemarks", "REMARKS"));
    btnAddProduct = new QPushButton(QStringLiteral("Add product"), pnlMain);
    btnAddProduct->setObjectName(QStringLiteral("btnAddProduct"));
    right->addRow(btnLongInfo, btnAddProduct);
    auto* fields = new QHBoxLayout;
    fields->addLayout(left);
    fields->addLayout(middle);
    fields->addLayout(right);
    // The information memo below the fields, shown by the "..." button, high
    // enough for its seven lines.
    memAddress->setVisible(false);
    memAddress->setMaximumHeight(QWIDGETSIZE_MAX);
    // Seven text lines, the frame and the document margin at top and bottom, and 4 pixels to
    // spare. With a line spacing of 16, a frame of 1 and a margin of 4 this gives 112 + 10 + 4 =
    // 126.
    memAddress->setFixedHeight(memAddress->fontMetrics().lineSpacing() * 7
                               + 2 * (memAddress->frameWidth() + qRound(memAddress->document()->documentMargin())) + 4);
    btnLongInfo->setVisible(true);
    auto* layout = new QVBoxLayout(pnlMain);
    layout->addLayout(fields);
    layout->addWidget(memAddress);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("Part No"));
    columns.add(QStringLiteral("Description")).setReadOnly(true);
    columns.add(QStringLiteral("QUANTITY")).setTitle(QStringLiteral("Quantity"));
    columns.add(QStringLiteral("ITEM_UNITS")).setTitle(QStringLiteral("Item units"));
    GridColumn& total = columns.add(QStringLiteral("ItemTotal"));
    total.setTitle(QStringLiteral("Item total"));
    total.setReadOnly(true);

    // The cost per unit follows the total cost and the units as they change.
    MasterDs->onDataChange = [this](DataSource&, const Field*) { showFigures(); };
    // The activated signal comes only from a choice by the user, so a box that follows the dataset
    // to another row does not choose the project again.
    connect(dbluProject, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { dbluProjectClick(); }); });
    connect(dbluStore, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { showInformation(); }); });
    // Removes whatever this frame had connected to the button before, so that a click only toggles
    // the memo. It has to come before the connect below, which it would otherwise undo as well.
    disconnect(btnLongInfo, &QPushButton::clicked, this, nullptr);
    connect(btnLongInfo, &QPushButton::clicked, this, [this] { memAddress->setVisible(!memAddress->isVisible()); });
    connect(btnAddProduct, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAddProductClick(); }); });
    // Comes last, when the controls, columns and handlers above are in place.
    FinishConstruction();
}

TfrAddProductsDetail::~TfrAddProductsDetail() = default;

// Hands the chosen key to ChooseProductionProject, which changes the header or raises an AppError.
// On success the labels and the memo are read again; an empty choice changes nothing.
void TfrAddProductsDetail::dbluProjectClick()
{
    const QVariant chosen = dbluProject->keyValue();
    if (chosen.isNull())
        return;
    try {
        ChooseProductionProject(Header(), chosen.toLongLong());
    } catch (const AppError&) {
        // The box shows the production's own project again.
        if (Header().state() == DataSetState::Browse)
            Header().edit();
        // The failure may have left the header in browse state, where a field cannot be set, hence
        // the edit before this line. The old value is the project the row had before the change.
        F(Header(), "PROJECT_ID").setValue(F(Header(), "PROJECT_ID").oldValue());
        // Passed on so that the runFormAction around the click still learns of the failure.
        throw;
    }
    showFigures();
    showInformation();
}

// The new part is a row appended to the shared cdsInvParts, which the part details then work on.
// Whether it was saved is judged afterwards from the state and the row count of that dataset.
void TfrAddProductsDetail::btnAddProductClick()
{
    if (!fmHost)
        return;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        parts.open();
    // Counted before the append. With 10 parts before, a saved part leaves 11 and the lookup is
    // reloaded; a cancelled one leaves 10 again and the lookup stays as it is.
    const int before = parts.recordCount();
    parts.append();
    fmHost->Enter(QStringLiteral("TfrInvPartDetail"), 0, TranslateMessageText(QStringLiteral("Part Inventory Details")));
    // A part the details did not save is not left half made.
    if (parts.state() == DataSetState::Insert)
        parts.cancel();
    if (parts.recordCount() > before)
        dmReport->SetPartLookup();
}

void TfrAddProductsDetail::BtnPrintClick()
{
    PrintWorkOrder();
}

void TfrAddProductsDetail::NewDocumentMode()
{
    TStockDocumentFrame::NewDocumentMode();
    // A new production has no items yet, so project and store are open to choice. Set after the
    // base call, so that these lines have the last word.
    dbluProject->setEnabled(true);
    dbluStore->setEnabled(true);
    showFigures();
    showInformation();
}

void TfrAddProductsDetail::BrowseMode()
{
    TStockDocumentFrame::BrowseMode();
    // Once there are items, the project and the store are fixed: the items were entered for them.
    // All items have to go before either box opens again.
    dbluProject->setEnabled(EditingIsAllowed && !HasItems());
    dbluStore->setEnabled(EditingIsAllowed && !HasItems());
    showFigures();
    showInformation();
}

bool TfrAddProductsDetail::SaveDocument()
{
    return SaveProduction(Header(), Items());
}

// Returning false stops the adding of items. A project id that reads as 0 counts as not chosen,
// and the focus goes to the box that needs the choice.
bool TfrAddProductsDetail::HeaderCompleteForItems()
{
    if (F(Header(), "PROJECT_ID").asLargeInt() == 0) {
        ShowTranslatedMessage(QStringLiteral("The project number has to be selected before adding items"));
        dbluProject->setFocus();
        return false;
    }
    return true;
}

void TfrAddProductsDetail::RecalculateTotals()
{
    // Nothing is calculated or written here; the labels only show again what the datasets now
    // hold.
    showFigures();
}

void TfrAddProductsDetail::ExtraSetBtns()
{
    TStockDocumentFrame::ExtraSetBtns();
    // An enabled Update button is taken as the sign of unsaved changes, so printing waits until it
    // is disabled. It also needs a row to print.
    BtnPrint->setEnabled(Header().active() && !Header().isEmpty() && !btnUpdate->isEnabled());
    btnAddProduct->setEnabled(EditingIsAllowed);
}

void TfrAddProductsDetail::showFigures()
{
    // A new production counts as a row although the dataset may still be empty until it is posted;
    // without the test for Insert its figures would stay blank.
    const bool any = Header().active() && (!Header().isEmpty() || Header().state() == DataSetState::Insert);
    lblCostPerUnit->setText(any ? moneyText(F(Header(), "CostPerUnit").value()) : QString());
    // ItemsTotal is read from the items dataset, not the header, so it has its own test that the
    // dataset is open.
    lblItemsTotal->setText(Items().active() ? moneyText(Items().fieldByName(QStringLiteral("ItemsTotal")).value()) : QString());
}

void TfrAddProductsDetail::showInformation()
{
    const bool any = Header().active() && (!Header().isEmpty() || Header().state() == DataSetState::Insert);
    // The text is built anew from the header on each call, and emptied when there is no
    // production, so that the memo never shows the details of an earlier one.
    memAddress->setPlainText(any ? ProductionInformation(Header()) : QString());
}
