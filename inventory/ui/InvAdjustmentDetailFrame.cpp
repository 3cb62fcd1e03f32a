#include "inventory/ui/InvAdjustmentDetailFrame.h"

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
constexpr int AdjustmentListCommand = 47;
constexpr int AdjustmentRecordKind = 34;

bool anyRow(const ClientDataSet& dataSet)
{
    return dataSet.active() && !dataSet.isEmpty();
}
}

TfrInvAdjustmentDetail::TfrInvAdjustmentDetail(QWidget* owner)
    : TDocumentFrame(*dmMain->cdsInvAdjustments, *dmMain->cdsInvAdjusItems, AdjustmentListCommand, AdjustmentRecordKind, owner)
{
    setObjectName(QStringLiteral("frInvAdjustmentDetail"));
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dblStoreNo = lookup("dblStoreNo", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluFiscalYear = lookup("dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo");
    dbluPeriod = lookup("dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    DBLookupComboBox4 = lookup("DBLookupComboBox4", "INVENTORY_ACC", dmReport->cdsAccNameLu, "ID", "Title");
    DBLookupComboBox1 = lookup("DBLookupComboBox1", "INVENT_COUNTER_ACC", dmReport->cdsAccNameLu, "ID", "Title");
    memAddress = new QPlainTextEdit(pnlMain);
    memAddress->setObjectName(QStringLiteral("memAddress"));
    memAddress->setReadOnly(true);
    memAddress->setMaximumHeight(70);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Adjustment No"), edit("DBEdit1", "ADJUSMENT_ID", true));
    left->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    left->addRow(label("Store"), dblStoreNo);
    left->addRow(label("Address"), memAddress);
    right->addRow(label("Year"), dbluFiscalYear);
    right->addRow(label("Period"), dbluPeriod);
    right->addRow(label("Remarks"), edit("DBEdit2", "DESCRIPTION"));
    right->addRow(label("Inventory financial"), DBLookupComboBox4);
    right->addRow(label("Part cost of sale financial or (a gain/lose expense)"), DBLookupComboBox1);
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

    connect(dblStoreNo, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { showAddress(); }); });
    connect(dbluFiscalYear, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { ReceiptFiscalYearChosen(Header()); }); });
    dbluPeriod->installEventFilter(this);
    FinishConstruction();
}

TfrInvAdjustmentDetail::~TfrInvAdjustmentDetail()
{
    PeriodBoxExit();
}

bool TfrInvAdjustmentDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        runFormAction([this, in] { in ? PeriodBoxEnter() : PeriodBoxExit(); });
    }
    return TDocumentFrame::eventFilter(watched, event);
}

void TfrInvAdjustmentDetail::showAddress()
{
    const bool any = anyRow(Header()) || Header().state() == DataSetState::Insert;
    memAddress->setPlainText(any ? StoreRules::StoreAddress(F(Header(), "STORE_ID").asInteger()) : QString());
}

void TfrInvAdjustmentDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    dblStoreNo->setEnabled(true);
    showAddress();
}

void TfrInvAdjustmentDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    dblStoreNo->setEnabled(!anyRow(Items()));
    showAddress();
}

bool TfrInvAdjustmentDetail::HeaderCompleteForItems()
{
    if (F(Header(), "STORE_ID").asInteger() != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Store has to be selected before adding items"));
    dblStoreNo->setFocus();
    return false;
}

bool TfrInvAdjustmentDetail::ItemDoubleClicked(const Field& field)
{
    if (field.fieldName() != QLatin1String("Description"))
        return false;
    SearchPartForItem();
    return true;
}

void TfrInvAdjustmentDetail::CompleteDocumentFields()
{
    m_save = std::make_unique<TStockDocumentSave>(Header(), Items(), TStockDocumentSave::AdjustmentStores());
    if (!m_save->QuantitiesAreValid())
        throw AbortError();
}

void TfrInvAdjustmentDetail::HeaderDeltaCallback()
{
    if (m_save)
        m_save->ParentDeltaCallback();
}

void TfrInvAdjustmentDetail::ItemDeltaCallback()
{
    if (m_save)
        m_save->ChildDeltaCallback();
}

// The deletion goes through the adjustment's save, whose callbacks take
// its quantities back out of the store.
bool TfrInvAdjustmentDetail::ApplyWholeDocumentDeletion()
{
    TStockDocumentSave save(Header(), Items(), TStockDocumentSave::AdjustmentStores());
    return save.Save();
}

void TfrInvAdjustmentDetail::ExtraSetBtns()
{
    const bool posted = anyRow(Header()) && F(Header(), "POSTED").asInteger() == 1;
    imgStatus->setVisible(false);
    lblStatus->setVisible(!btnPost->isEnabled() && !btnUpdate->isEnabled() && posted);
    BtnPrint->setEnabled(false);
}

void TfrInvAdjustmentDetail::btnPostClick()
{
    // No input while the posting's transaction is open.
    setEnabled(false);
    const TStockPostOutcome outcome = PostInvAdjustment(Header(), Items());
    setEnabled(true);
    if (outcome == TStockPostOutcome::Posted)
        btnBackClick(false);
    else
        SetBtns();
}
