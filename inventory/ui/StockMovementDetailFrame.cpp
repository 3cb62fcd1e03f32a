#include "inventory/ui/StockMovementDetailFrame.h"

#include "foundation/Translate.h"
#include "inventory/StockDocumentSave.h"
#include "inventory/StockPosting.h"
#include "inventory/StoreRules.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/ReceiptStock.h"
#include "purchasing/ui/HeaderControls.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int MovementListCommand = 57;
constexpr int MovementRecordKind = 35;

bool hasRows(const ClientDataSet& dataSet)
{
    return dataSet.active() && !dataSet.isEmpty();
}

// A movement may go to a store of any branch: the store lookup is not
// narrowed to the user's branch while the frame lives (the document
// frame lets it go).
void showAllStores()
{
    if (dmReport->cdsStoreLu->active())
        dmReport->cdsStoreLu->setFiltered(false);
}
}

TfrStockMovementDetail::TfrStockMovementDetail(QWidget* owner)
    : TDocumentFrame(*dmMain->cdsStockMovements, *dmMain->cdsStockMovItems, MovementListCommand, MovementRecordKind, owner)
{
    setObjectName(QStringLiteral("frStockMovementDetail"));
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dbluFromStore = lookup("dbluFromStore", "FROM_STORE", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluToStore = lookup("dbluToStore", "TO_STORE", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluFiscalYear = lookup("dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo");
    dbluPeriod = lookup("dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    memAddress = new QPlainTextEdit(pnlMain);
    memAddress->setObjectName(QStringLiteral("memAddress"));
    memAddress->setReadOnly(true);
    memAddress->setMaximumHeight(70);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Movement No"), edit("DBEdit1", "MOVEMENT_ID", true));
    left->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    left->addRow(label("From Store"), dbluFromStore);
    left->addRow(label("To Store"), dbluToStore);
    left->addRow(label("Address"), memAddress);
    right->addRow(label("Year"), dbluFiscalYear);
    right->addRow(label("Period"), dbluPeriod);
    right->addRow(label("Remarks"), edit("DBEdit2", "DESCRIPTION"));
    right->addRow(label("Charge %"), edit("DBEdit3", "COST_FACTOR"));
    auto* note = new QLabel(QStringLiteral("The originator of this should be any branch except the head office. From branch ")
                                + QStringLiteral("to branch should be done using two entries one to HO and the other from HO"),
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
    GridColumn& sent = columns.add(QStringLiteral("COST"));
    sent.setTitle(QStringLiteral("Sender Cost"));
    sent.setReadOnly(true);
    GridColumn& received = columns.add(QStringLiteral("TO_COST"));
    received.setTitle(QStringLiteral("Rec. Cost"));
    received.setReadOnly(true);

    connect(dbluFromStore, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluFromStoreClick(); }); });
    connect(dbluToStore, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluToStoreClick(); }); });
    connect(dbluFiscalYear, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { ReceiptFiscalYearChosen(Header()); }); });
    dbluPeriod->installEventFilter(this);
    FinishConstruction();
}

TfrStockMovementDetail::~TfrStockMovementDetail()
{
    PeriodBoxExit();
}

bool TfrStockMovementDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        runFormAction([this, in] { in ? PeriodBoxEnter() : PeriodBoxExit(); });
    }
    return TDocumentFrame::eventFilter(watched, event);
}

bool TfrStockMovementDetail::sameStores(DBLookupComboBox* chosen, const char* field)
{
    const Field& from = F(Header(), "FROM_STORE");
    const Field& to = F(Header(), "TO_STORE");
    if (from.isNull() || to.isNull() || from.asInteger() != to.asInteger())
        return false;
    ShowTranslatedMessage(QStringLiteral("The source and destination stores should not be the same"));
    F(Header(), field).clear();
    chosen->setFocus();
    return true;
}

void TfrStockMovementDetail::dbluFromStoreClick()
{
    sameStores(dbluFromStore, "FROM_STORE");
}

void TfrStockMovementDetail::dbluToStoreClick()
{
    if (!sameStores(dbluToStore, "TO_STORE"))
        showAddress();
}

void TfrStockMovementDetail::showAddress()
{
    const bool any = hasRows(Header()) || Header().state() == DataSetState::Insert;
    memAddress->setPlainText(any ? StoreRules::StoreAddress(F(Header(), "TO_STORE").asInteger()) : QString());
}

void TfrStockMovementDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    showAllStores();
    dbluFromStore->setEnabled(true);
    dbluToStore->setEnabled(true);
    showAddress();
}

void TfrStockMovementDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    showAllStores();
    // The stores stay once the movement has items.
    const bool noItems = !hasRows(Items());
    dbluFromStore->setEnabled(noItems);
    dbluToStore->setEnabled(noItems);
    showAddress();
}

bool TfrStockMovementDetail::HeaderCompleteForItems()
{
    if (F(Header(), "FROM_STORE").asInteger() != 0 && F(Header(), "TO_STORE").asInteger() != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Store has to be selected before adding items"));
    dbluFromStore->setFocus();
    return false;
}

bool TfrStockMovementDetail::ItemDoubleClicked(const Field& field)
{
    if (field.fieldName() != QLatin1String("Description"))
        return false;
    SearchPartForItem();
    return true;
}

void TfrStockMovementDetail::CompleteDocumentFields()
{
    m_save = std::make_unique<TStockDocumentSave>(Header(), Items(), TStockDocumentSave::MovementStores());
    if (!m_save->QuantitiesAreValid())
        throw AbortError();
}

void TfrStockMovementDetail::HeaderDeltaCallback()
{
    if (m_save)
        m_save->ParentDeltaCallback();
}

void TfrStockMovementDetail::ItemDeltaCallback()
{
    if (m_save)
        m_save->ChildDeltaCallback();
}

// The deletion goes through the movement's save, whose callbacks give the
// quantities back to both stores.
bool TfrStockMovementDetail::ApplyWholeDocumentDeletion()
{
    TStockDocumentSave save(Header(), Items(), TStockDocumentSave::MovementStores());
    return save.Save();
}

void TfrStockMovementDetail::ExtraSetBtns()
{
    const bool posted = hasRows(Header()) && F(Header(), "POSTED").asInteger() == 1;
    imgStatus->setVisible(false);
    lblStatus->setVisible(!btnPost->isEnabled() && !btnUpdate->isEnabled() && posted);
    BtnPrint->setEnabled(false);
}

void TfrStockMovementDetail::btnPostClick()
{
    // No input while the posting's transaction is open.
    setEnabled(false);
    const TStockPostOutcome outcome = PostStockMovement(Header(), Items());
    setEnabled(true);
    if (outcome == TStockPostOutcome::Posted)
        btnBackClick(false);
    else
        SetBtns();
}
