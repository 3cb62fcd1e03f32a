/*
 * Edits one shipment header and its item rows on top of TDocumentFrame, leaving the stock and
 * posting work to ShipmentRules. Choosing an order is the main path: dblOrderNoClick clears the
 * lines of a former order, FillFromOrder fills the shipment, and LastOrderId remembers the order.
 * SkipDataChngEvent switches the line quantity check off meanwhile. New-document mode filters the
 * shared cdsSaleOrders dataset, so browse mode and the destructor take that filter off again.
 */
#include "sales/ui/ShipmentDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/SettlementSave.h"
#include "sales/ShipmentRules.h"
#include "sales/ui/SalesUi.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

namespace {
constexpr int ShipmentListCommand = 43;

// The quantity check of a shipment line before it is posted, while the
// frame lives.
std::unique_ptr<ScopedHandler<ClientDataSet::Notify>> s_beforePost;
}

TfrShipmentDetail::TfrShipmentDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsShipments, *dmSales->cdsShipmentItems, ShipmentListCommand, RecordKind::Shipment, owner)
{
    setObjectName(QStringLiteral("frShipmentDetail"));
    auto* grid = new QGridLayout(pnlMain);
    // column counts caption and box pairs, three to a row: Period at column 2 has its caption in
    // grid column 4 and its box in 5, which is why Memo1 below spans 6 columns.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    edShipmentId = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edShipmentId", "SHIPMENT_ID");
    edShipmentId->setReadOnly(true);
    dblOrderNo = SalesUi::Lookup(pnlMain, MasterDs, "dblOrderNo", "ORDER_ID", dmSales->cdsSaleOrders, "ORDER_ID", "ORDER_ID");
    dbluStore = SalesUi::StoreLookup(pnlMain, MasterDs);
    dbluStore->setEnabled(false);
    edShipedOn = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edShipedOn", "SHIPED_ON");
    dbluFiscalYear = SalesUi::Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START",
                            "YearNo");
    dbluPeriod = SalesUi::Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    edInternalRef = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edInternalRef", "INTERNAL_REF");
    edRemarks = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edRemarks", "REMARKS");
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    add(0, 0, "Shipment id", edShipmentId);
    add(0, 1, "Order no", dblOrderNo);
    add(0, 2, "Store", dbluStore);
    add(1, 0, "Shipped on", edShipedOn);
    add(1, 1, "Year", dbluFiscalYear);
    add(1, 2, "Period", dbluPeriod);
    add(2, 0, "Logging Reference", edInternalRef);
    add(2, 1, "Remarks", edRemarks);
    grid->addWidget(Memo1, 3, 0, 1, 6);
    grid->addWidget(lblDep, 4, 0);
    grid->addWidget(dbluDep, 4, 1);
    grid->addWidget(lblDiv, 4, 2);
    grid->addWidget(dbluDiv, 4, 3);
    dbluDep->setDataSource(MasterDs);
    dbluDep->setDataField(QStringLiteral("BR_DEP_ID"));
    dbluDiv->setDataSource(MasterDs);
    dbluDiv->setDataField(QStringLiteral("BR_DIV_ID"));

    // activated fires only on a choice by the user, so moving to another record or setting the
    // field from code does not ask about the old order's items.
    connect(dblOrderNo, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dblOrderNoClick(); }); });
    s_beforePost = std::make_unique<ScopedHandler<ClientDataSet::Notify>>(
        dmSales->cdsShipmentItems->beforePost, [this](ClientDataSet& items) {
            // The check stays out while an order's lines are being replaced and while a deletion
            // runs.
            if (!SkipDataChngEvent && !dmMis->Deleting)
                ShipmentRules::CheckItemQuantity(items);
        });
    FinishConstruction();
}

TfrShipmentDetail::~TfrShipmentDetail()
{
    // The handler captures this, so it has to be gone before the frame is.
    s_beforePost.reset();
    if (dmSales->cdsSaleOrders->filtered())
        dmSales->cdsSaleOrders->setFiltered(false);
}

bool TfrShipmentDetail::DecideEditingIsAllowed()
{
    // A header without a row reads as 0 and so counts as not posted; the department's rule then
    // decides.
    return SalesUi::RowInteger(Header(), "POSTED") != 1
           && SaleOrderRules::EditingIsAllowed(SaleOrderRules::OnOrder, int(SalesUi::RowInteger(Header(), "BR_DEP_ID")));
}

bool TfrShipmentDetail::EditingStillAllowed()
{
    return EditingIsAllowed
           && !PostedInBook(QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ID"), SalesUi::RowInteger(Header(), "SHIPMENT_ID"));
}

QString TfrShipmentDetail::RefusedSaveText() const
{
    return QStringLiteral("This shipment record can not be modified, Changes will be revert");
}

void TfrShipmentDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    LastOrderId = SalesUi::RowInteger(Header(), "ORDER_ID");
    ClientDataSet& orders = *dmSales->cdsSaleOrders;
    if (!orders.active())
        orders.open();
    orders.setFilter(QStringLiteral("STATUS = 2"));
    orders.setFiltered(true);
    dblOrderNo->setEnabled(true);
    fillMemo();
}

void TfrShipmentDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    LastOrderId = SalesUi::RowInteger(Header(), "ORDER_ID");
    if (dmSales->cdsSaleOrders->filtered())
        dmSales->cdsSaleOrders->setFiltered(false);
    // In browse mode the order can be changed only while the shipment has no lines. A new document
    // keeps the box enabled even with lines, and dblOrderNoClick deals with them.
    dblOrderNo->setEnabled(EditingIsAllowed && Items().isEmpty());
    SalesUi::SetRecordInfo(TranslateMessageText(QStringLiteral("SHIPMENT IS ")),
                           TranslateMessageText(SalesUi::RowInteger(Header(), "POSTED") == 1 ? QStringLiteral("POSTED")
                                                                                             : QStringLiteral("NOT POSTED")),
                           {});
    fillMemo();
}

// Goes from the order to its customer, then makes that customer the current row of cdsCustomers,
// because AddCustomerInfoToMemoBox without an id writes the current one; callers must expect that
// row to move. Without an order or a customer found, or with cdsCustomers closed, the memo is
// emptied so that no former address remains.
void TfrShipmentDetail::fillMemo()
{
    const qint64 order = SalesUi::RowInteger(Header(), "ORDER_ID");
    const QVariant customer = order != 0 ? dmSales->cdsSaleOrders->lookup(QStringLiteral("ORDER_ID"), order,
                                                                          QStringLiteral("CUSTOMER_ID"))
                                         : QVariant();
    if (!customer.isNull() && dmSales->cdsCustomers->active()
        && dmSales->cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), customer))
        SalesUi::AddCustomerInfoToMemoBox(Memo1);
    else
        Memo1->clear();
}

void TfrShipmentDetail::dblOrderNoClick()
{
    // The header already holds the new choice, so LastOrderId is what still names the former
    // order. With 12 there and 15 chosen the user is asked: any answer but Yes puts 12 back and
    // leaves the lines alone, while Yes deletes them before the fill. With 0 there is no former
    // order and the fill runs at once.
    const qint64 chosen = SalesUi::RowInteger(Header(), "ORDER_ID");
    if (LastOrderId != 0 && chosen != LastOrderId) {
        if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Old order items will be deleted. Continue?")))
            != DialogAnswer::Yes) {
            Header().fieldByName(QStringLiteral("ORDER_ID")).setAsLargeInt(LastOrderId);
            return;
        }
        SkipDataChngEvent = true;
        Items().first();
        while (!Items().isEmpty())
            Items().deleteRecord();
        SkipDataChngEvent = false;
    }
    SkipDataChngEvent = true;
    try {
        ShipmentRules::FillFromOrder(chosen);
    } catch (const AppError&) {
        // Without this reset a failed fill would leave the quantity check off for lines entered
        // afterwards. LastOrderId is not yet changed and still names the former order.
        SkipDataChngEvent = false;
        throw;
    }
    SkipDataChngEvent = false;
    LastOrderId = chosen;
    fillMemo();
    SetBtns();
}

void TfrShipmentDetail::btnPostClick()
{
    const ShipmentRules::TPostOutcome outcome = ShipmentRules::Post();
    // The buttons are refreshed whatever the outcome; only a completed post goes back.
    SetBtns();
    if (outcome == ShipmentRules::TPostOutcome::Posted)
        btnBackClick(false);
}

void TfrShipmentDetail::CompleteDocumentFields()
{
    // A shipment being deleted may lack an order; otherwise the throw ends the save before
    // PrepareSave runs.
    if (!dmMis->Deleting && SalesUi::RowInteger(Header(), "ORDER_ID") == 0)
        throw AppError(TranslateMessageText(QStringLiteral("Can not save since no order no was entered")));
    ShipmentRules::PrepareSave(Header());
}

void TfrShipmentDetail::HeaderDeltaCallback()
{
    ShipmentRules::HeaderCallback();
}

void TfrShipmentDetail::ItemDeltaCallback()
{
    ShipmentRules::ItemsCallback();
}

bool TfrShipmentDetail::HeaderCompleteForItems()
{
    if (SalesUi::RowInteger(Header(), "ORDER_ID") != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The Order number has to be selected before adding items"));
    dblOrderNo->setFocus();
    return false;
}

void TfrShipmentDetail::BeforeWholeDocumentDeleted()
{
    ShipmentRules::PrepareSave(Header());
}

bool TfrShipmentDetail::ApplyWholeDocumentDeletion()
{
    // The caller learns of a failure by the result, so an AppError becomes false with its text
    // kept in LastErrorText; other exceptions pass through.
    try {
        SaveMasterDetailOrRaise(Header(), Items(), ShipmentRules::HeaderCallback, ShipmentRules::ItemsCallback);
        return true;
    } catch (const AppError& error) {
        LastErrorText = error.message();
        return false;
    }
}
