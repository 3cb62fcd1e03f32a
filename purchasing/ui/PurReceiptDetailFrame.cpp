/*
 * Lets the user enter a material receipt against a purchase order, saves it and posts it. Choosing
 * an order fills the lines through FillReceiptFromOrder, and a before-post hook then caps
 * quantities typed by hand. On saving, CompleteDocumentFields creates the TReceiptSave that the
 * two delta callbacks hand their work to, so it must run before them. The frame filters the order
 * and period lists, which belong to shared data modules, and therefore has to lift those filters
 * again when it leaves a mode, a box or the screen.
 */
#include "purchasing/ui/PurReceiptDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/ui/HeaderControls.h"
#include "purchasing/ReceiptPosting.h"
#include "purchasing/ReceiptStock.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/SettlementSave.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int ReceiptListCommand = 25;
}

// The items' before-post cap while the frame lives, and the receipt lines'
// owed quantities shown.
struct TfrPurReceiptDetail::Hooks {
    Hooks(ClientDataSet& items, ClientDataSet::Notify cap) : beforePost(items.beforePost, std::move(cap)) {}
    ScopedHandler<ClientDataSet::Notify> beforePost;
    // Lowered by dblOrderNoClick while it fills the lines from an order, so that the hook stays
    // installed but does nothing.
    bool capOn = true;
};

TfrPurReceiptDetail::TfrPurReceiptDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsReceipts, *dmSales->cdsReceiptItems, ReceiptListCommand, RecordKind::MaterialReceipt, owner)
{
    setObjectName(QStringLiteral("frPurReceiptDetail"));
    // One bit in a shared set of flags: the destructor clears just this bit and leaves the others
    // as they are.
    dmSales->OwedLinesShown |= TdmSales::ReceiptLines;
    // The pointer is tested because the handler sits inside the object it points to:
    // m_receiptHooks is still null while Hooks is being built and null again while it is being
    // reset. Lines posted during a deletion are not capped.
    m_receiptHooks = std::make_unique<Hooks>(Items(), [this](ClientDataSet& items) {
        if (m_receiptHooks && m_receiptHooks->capOn && !dmMis->Deleting)
            CapReceiptQuantity(items, SalesUi::HeaderKey(Header(), "ORDER_ID"));
    });
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dblOrderNo = lookup("dblOrderNo", "ORDER_ID", dmSales->cdsPurOrders, "ORDER_ID", "TITLE");
    lblStore = new QLabel(pnlMain);
    lblStore->setObjectName(QStringLiteral("lblStore"));
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Order No"), dblOrderNo);
    left->addRow(label("Receipt No"), edit("DBEdit1", "RECEIPT_ID", true));
    left->addRow(label("Date"), edit("DBDateTimePicker1", "RECEIVED_ON"));
    left->addRow(label("Store Name"), lblStore);
    dbluFiscalYear = lookup("dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo");
    dbluPeriod = lookup("dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    right->addRow(label("Year"), dbluFiscalYear);
    right->addRow(label("Period"), dbluPeriod);
    right->addRow(label("Logging Reference"), edit("DBEdit2", "INTERNAL_REF"));
    right->addRow(label("Remarks"), edit("DBEdit3", "REMARKS"));
    right->addRow(lblDep, dbluDep);
    right->addRow(lblDiv, dbluDiv);
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(right);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("VendorPart")).setTitle(QStringLiteral("Vendor Part"));
    columns.add(QStringLiteral("Description"));
    columns.add(QStringLiteral("Unit"));
    columns.add(QStringLiteral("QUANTITY"));
    GridColumn& owing = columns.add(QStringLiteral("Owing"));
    owing.setTitle(QStringLiteral("Reminder"));
    owing.setReadOnly(true);

    connect(dblOrderNo, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dblOrderNoClick(); }); });
    connect(dbluFiscalYear, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluFiscalYearClick(); }); });
    // The period list is narrowed to the fiscal year only while this box has the focus; the filter
    // catches both entering and leaving.
    dbluPeriod->installEventFilter(this);
    FinishConstruction();
}

// The hook goes first, so the changes to the datasets below can't call back into a frame that is
// being destroyed. The period and order lists outlive the frame, and a filter left on them would
// hide rows from their other users.
TfrPurReceiptDetail::~TfrPurReceiptDetail()
{
    m_receiptHooks.reset();
    dmSales->OwedLinesShown &= ~TdmSales::ReceiptLines;
    dbluPeriodExit();
    if (dmSales->cdsPurOrders->active())
        dmSales->cdsPurOrders->setFiltered(false);
}

void TfrPurReceiptDetail::dbluFiscalYearClick()
{
    ReceiptFiscalYearChosen(Header());
}

// An empty filter text switches filtering off, so all periods are offered then.
void TfrPurReceiptDetail::dbluPeriodEnter()
{
    ClientDataSet& periods = *dmMain->cdsPeriodLu;
    const QString filter = FiscalYearPeriodsFilter(F(Header(), "FISCAL_YEAR").value());
    periods.setFilter(filter);
    periods.setFiltered(!filter.isEmpty());
}

void TfrPurReceiptDetail::dbluPeriodExit()
{
    ClientDataSet& periods = *dmMain->cdsPeriodLu;
    periods.setFiltered(false);
    periods.setFilter(QString());
}

// Entering and leaving share one path: FocusEntersOrLeaves decides which focus events count, and
// the event type then selects between setting and lifting the filter.
bool TfrPurReceiptDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        runFormAction([this, in] { in ? dbluPeriodEnter() : dbluPeriodExit(); });
    }
    return TDocumentFrame::eventFilter(watched, event);
}

// Goes from the order to its store number and from there to the store's name. A missing order, a
// closed dataset or a failed lookup yields an empty variant, whose text is empty, so the label is
// cleared and doesn't keep the name of the previous store.
void TfrPurReceiptDetail::showOrderInfo()
{
    const qint64 order = SalesUi::HeaderKey(Header(), "ORDER_ID");
    const QVariant store = order != 0 && dmSales->cdsPurOrders->active()
                               ? dmSales->cdsPurOrders->lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("STORE_ID"))
                               : QVariant();
    const QVariant name = !store.isNull() && dmMain->cdsStores->active()
                              ? dmMain->cdsStores->lookup(QStringLiteral("STORE_ID"), store, QStringLiteral("NAME"))
                              : QVariant();
    lblStore->setText(name.toString());
}

// EditingIsAllowed was decided earlier, so the book is asked again at the moment of the call: the
// receipt may have been posted since.
bool TfrPurReceiptDetail::EditingStillAllowed()
{
    return EditingIsAllowed
           && !PostedInBook(QStringLiteral("RECEIPTS"), QStringLiteral("RECEIPT_ID"), SalesUi::HeaderKey(Header(), "RECEIPT_ID"));
}

QString TfrPurReceiptDetail::RefusedSaveText() const
{
    return QStringLiteral("This receipt can not be modified, Changes will be revert");
}

void TfrPurReceiptDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    // Zero means no earlier order, so the first choice on a new receipt doesn't ask about deleting
    // old lines.
    LastOrderId = 0;
    // Only placed orders are open for receipt.
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    if (!orders.active())
        orders.open();
    orders.setFilter(QStringLiteral("STATUS = 2"));
    orders.setFiltered(true);
    dblOrderNo->setEnabled(true);
}

void TfrPurReceiptDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    LastOrderId = SalesUi::HeaderKey(Header(), "ORDER_ID");
    // Lifts the filter set by NewDocumentMode before showOrderInfo looks up the order, as the
    // order of an existing receipt may no longer have status 2.
    if (dmSales->cdsPurOrders->active())
        dmSales->cdsPurOrders->setFiltered(false);
    // Once there are lines the order is fixed, because they belong to it; the box opens again when
    // the receipt has none.
    dblOrderNo->setEnabled(!Items().hasRows());
    showOrderInfo();
}

bool TfrPurReceiptDetail::HeaderCompleteForItems()
{
    if (SalesUi::HeaderKey(Header(), "ORDER_ID") != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Order number has to be selected before adding items"));
    dblOrderNo->setFocus();
    return false;
}

// The box has already written the choice into the header. With LastOrderId 15 and a choice of 18
// the user is asked first: No puts 15 back and keeps the lines, Yes deletes them all before 18
// fills the receipt.
void TfrPurReceiptDetail::dblOrderNoClick()
{
    ClientDataSet& header = Header();
    ClientDataSet& items = Items();
    const qint64 chosen = F(header, "ORDER_ID").asLargeInt();
    if (LastOrderId != 0 && chosen != LastOrderId) {
        if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Old order items will be deleted. Continue?")))) {
            F(header, "ORDER_ID").setAsLargeInt(LastOrderId);
            return;
        }
        items.first();
        while (!items.isEmpty())
            items.deleteRecord();
    }
    // The filled lines come from the order itself, so the cap is off while they are posted. Both
    // flags are put back before an AppError travels on; otherwise later entries by hand would go
    // uncapped.
    m_receiptHooks->capOn = false;
    SkipDataChngEvent = true;
    try {
        if (!FillReceiptFromOrder(header, items, chosen))
            dblOrderNo->setFocus();
    } catch (const AppError&) {
        m_receiptHooks->capOn = true;
        SkipDataChngEvent = false;
        throw;
    }
    m_receiptHooks->capOn = true;
    SkipDataChngEvent = false;
    showOrderInfo();
    SetBtns();
}

// A receipt without an order is cancelled, and the exception then keeps the caller from going on
// with the save. A deletion skips this test. Each save gets a new TReceiptSave, so nothing is
// carried over from the one before.
void TfrPurReceiptDetail::CompleteDocumentFields()
{
    if (!dmMis->Deleting && SalesUi::HeaderKey(Header(), "ORDER_ID") == 0) {
        ShowTranslatedMessage(QStringLiteral("Can not save since no order no was entered"));
        btnCancelClick(false);
        throw AbortError();
    }
    m_save = std::make_unique<TReceiptSave>(Header(), Items());
}

// Does nothing until CompleteDocumentFields has created the save object; the same holds for the
// lines below.
void TfrPurReceiptDetail::HeaderDeltaCallback()
{
    if (m_save)
        m_save->ParentDeltaCallback();
}

void TfrPurReceiptDetail::ItemDeltaCallback()
{
    if (m_save)
        m_save->ChildDeltaCallback();
}

// The deletion goes through the receipt's save, whose callbacks take the
// quantities back from the store and the order.
bool TfrPurReceiptDetail::ApplyWholeDocumentDeletion()
{
    // Uses a save object of its own, because this path calls Save itself instead of waiting for
    // the scheme's callbacks through m_save.
    TReceiptSave save(Header(), Items());
    return save.Save();
}

void TfrPurReceiptDetail::ExtraSetBtns()
{
    const bool posted = Header().hasRows() && F(Header(), "POSTED").asInteger() == 1;
    imgStatus->setVisible(false);
    // The posted mark appears only when neither Post nor Update is on offer, so it never stands
    // beside a button that could still change the receipt.
    lblStatus->setVisible(!btnPost->isEnabled() && !btnUpdate->isEnabled() && posted);
    BtnPrint->setEnabled(false);
}

// Only the outcome Posted leaves for the list. With any other outcome the receipt stays open and
// its buttons are worked out again.
void TfrPurReceiptDetail::btnPostClick()
{
    if (PostMaterialReceipt(Header(), Items()) == TReceiptPostOutcome::Posted)
        btnBackClick(false);
    else
        SetBtns();
}
