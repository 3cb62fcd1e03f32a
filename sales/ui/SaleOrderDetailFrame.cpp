/*
 * Binds the sale order's header and lines to boxes and passes the order's decisions on to
 * SaleOrderRules. TDocumentFrame runs the document and reaches this frame through the overrides:
 * BrowseMode and NewDocumentMode set PreStatus and m_invIssued, which ExtraSetBtns reads to enable
 * the buttons and lay out the item columns. The header's STATUS can already hold the user's new
 * choice while PreStatus still holds the settled one, so the two are not interchangeable. Clicks
 * that reach the rules run inside runFormAction, and an AppError is left to travel up to it.
 */
#include "sales/ui/SaleOrderDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/ui/PartCostDetailForm.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "reports/SalesPrint.h"
#include "sales/SaleOrderCreate.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int SaleOrderListCommand = 37;
}

std::function<TRfqVendChoice(QWidget*)> TfrSaleOrderDetail::RfqVendSelect;

TfrSaleOrderDetail::TfrSaleOrderDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsSaleOrders, *dmSales->cdsSaleOrdItems, SaleOrderListCommand, RecordKind::SaleOrder, owner)
{
    setObjectName(QStringLiteral("frSaleOrderDetail"));
    btnPost->setVisible(false);
    auto* grid = new QGridLayout(pnlMain);
    // Each caption and its box take two grid columns: column 2 puts the label in grid column 4 and
    // the box in 5.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    edOrderId = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edOrderId", "ORDER_ID");
    edOrderId->setReadOnly(true);
    dbluCustomer = SalesUi::Lookup(pnlMain, MasterDs, "dbluCustomer", "CUSTOMER_ID", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    dbluStore = SalesUi::StoreLookup(pnlMain, MasterDs);
    dbluStatus = SalesUi::Lookup(pnlMain, MasterDs, "dbluStatus", "STATUS", dmReport->cdsSaleOrdStatus, "CODE", "DESCRIPTION");
    dbluCurrency = SalesUi::Lookup(pnlMain, MasterDs, "dbluCurrency", "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    edOrderDate = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edOrderDate", "ORDER_DATE");
    edDeliveryOn = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edDeliveryOn", "DELIVERY_ON");
    edTitle = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edTitle", "TITLE");
    edInternalRef = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edInternalRef", "INTERNAL_REF");
    edReference = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edReference", "REFERENCE");
    txtItemsTotal = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtItemsTotal", "ITEMS_TOTAL");
    txtTax1 = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtTax1", "TAX1");
    txtTax2 = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtTax2", "TAX2");
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    Edit1 = new QLineEdit(pnlMain);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    BitBtn2 = namedButton(pnlMain, "BitBtn2", "...");
    btnSetToDone = namedButton(pnlMain, "btnSetToDone", "Complete");
    btnCreate = namedButton(pnlMain, "btnCreate", "Create RFQ");
    btnOrdInv = namedButton(pnlMain, "btnOrdInv", "Show");

    add(0, 0, "Quote No", edOrderId);
    add(0, 1, "Customer", dbluCustomer);
    add(0, 2, "Status", dbluStatus);
    add(1, 0, "Store", dbluStore);
    add(1, 1, "Order date", edOrderDate);
    add(1, 2, "Delivery on", edDeliveryOn);
    add(2, 0, "Currency", dbluCurrency);
    add(2, 1, "Title", edTitle);
    add(2, 2, "Reference", edReference);
    add(3, 0, "Internal reference", edInternalRef);
    grid->addWidget(Memo1, 3, 2, 1, 4);
    add(4, 0, "Items Total", txtItemsTotal);
    add(4, 1, "Tax 1", txtTax1);
    add(4, 2, "Tax 2", txtTax2);
    add(3, 1, "Terms", Edit1);
    grid->addWidget(btnSetToDone, 5, 0);
    grid->addWidget(btnCreate, 5, 1);
    grid->addWidget(btnOrdInv, 5, 2);
    grid->addWidget(BitBtn2, 5, 5);
    grid->addWidget(lblDep, 6, 0);
    grid->addWidget(dbluDep, 6, 1);
    grid->addWidget(lblDiv, 6, 2);
    grid->addWidget(dbluDiv, 6, 3);
    // The department and division boxes are the base frame's; here they are only placed and bound
    // to the header's fields.
    dbluDep->setDataSource(MasterDs);
    dbluDep->setDataField(QStringLiteral("BR_DEP_ID"));
    dbluDiv->setDataSource(MasterDs);
    dbluDiv->setDataField(QStringLiteral("BR_DIV_ID"));

    // activated comes from the user's choice in the box and not from a value set in code, so
    // showing another order does not start the status rule. The other boxes below rely on the
    // same.
    connect(dbluStatus, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluStatusClick(); }); });
    connect(btnSetToDone, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSetToDoneClick(); }); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCreateClick(); }); });
    connect(btnOrdInv, &QPushButton::clicked, this, [this] { runFormAction([this] { btnOrdInvClick(); }); });
    // Only changes the panel's height and touches no data, so it goes without runFormAction.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(dbluCustomer, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluCustomerClick(); }); });
    connect(dbluDep, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluDepClick(); }); });
    connect(dbluStore, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([] { SaleOrderRules::StoreChosen(); }); });
    // A null field stands for a change not tied to one field, and the customer's boxes are then
    // filled again. A change of any field but CUSTOMER_ID skips that work.
    MasterDs->onDataChange = [this](DataSource&, const Field* changed) {
        if (!changed || changed->fieldName() == QStringLiteral("CUSTOMER_ID"))
            showCustomer();
    };
    FinishConstruction();
}

TfrSaleOrderDetail::~TfrSaleOrderDetail()
{
    // The handler captures this frame, while MasterDs belongs to the base, so it is taken off
    // before this part of the object is gone.
    MasterDs->onDataChange = nullptr;
    // The item fields as the data module made them.
    showItemColumns(SaleOrderRules::OnOrder, false);
}

// Works on the fields of the shared items dataset, not on the grid, so what it sets stays in force
// until the next call. A field the dataset lacks is passed over.
void TfrSaleOrderDetail::showItemColumns(int status, bool arabic)
{
    // A status that is neither of these two gets the order's layout with all five columns visible;
    // the destructor counts on that when it passes OnOrder.
    const bool request = status == SaleOrderRules::RequestForQuote;
    const bool quotation = status == SaleOrderRules::Quote;
    const struct {
        const char* field;
        bool visible;
        const char* title;
    } columns[] = {
        {"PRICE", !request, "PRICE"},
        {"Amount", !request, "Amount"},
        {"DELIVERED", !request, quotation ? "Back Ord" : "DELIVERED"},
        {"Remainder", !request, quotation ? "On hand" : "Remainder"},
        {"Done", !request && !quotation, "Done"},
    };
    for (const auto& c : columns) {
        Field* field = Items().findField(QString::fromLatin1(c.field));
        if (!field)
            continue;
        // Built from the literal each time, not from the field's present label, so a repeated call
        // never translates a title already translated.
        const QString title = QString::fromLatin1(c.title);
        field->setDisplayLabel(arabic ? TranslateCaption(title) : title);
        field->setVisible(c.visible);
    }
}

bool TfrSaleOrderDetail::DecideEditingIsAllowed()
{
    // Without a header row both values arrive as 0, and the rule decides on those.
    return SaleOrderRules::EditingIsAllowed(SalesUi::RowInteger(Header(), "STATUS"), SalesUi::RowInteger(Header(), "BR_DEP_ID"));
}

void TfrSaleOrderDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    // Nothing of the order shown before may carry over: PreStatus is handed to the status and
    // release rules, m_invIssued to the rule for Create.
    PreStatus = 0;
    m_invIssued = false;
    showCustomer();
}

void TfrSaleOrderDetail::ItemsLoaded()
{
    SaleOrderRules::WarnOfNegativePrices(SalesUi::RowInteger(Header(), "STATUS"), Items());
}

// Takes the settled state from the row once the base has done its part. The items are made
// read-only last, so that this holds whatever the base set for them.
void TfrSaleOrderDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    PreStatus = SalesUi::RowInteger(Header(), "STATUS");
    // Asked here and kept, because ExtraSetBtns needs the answer whenever it sets the buttons. An
    // empty header has no order to ask about, and counts as not invoiced.
    m_invIssued = !Header().isEmpty() && SaleOrderRules::InvoiceIssued(Header().fieldByName(QStringLiteral("ORDER_ID")).asLargeInt());
    showCustomer();
    // From the order on, the lines are the order's.
    if (PreStatus >= SaleOrderRules::OnOrder)
        Items().setReadOnly(true);
}

// The box has already written the choice to the header, so STATUS is the wanted state and
// PreStatus the one to leave. ChangeStatus gets both, and PreStatus follows only when it returns
// true. Either way BrowseMode then reads the state from the row again and settles the item lock.
// On an AppError PreStatus keeps the old state, the buttons are set and the error goes on to the
// caller.
void TfrSaleOrderDetail::dbluStatusClick()
{
    const int chosen = SalesUi::RowInteger(Header(), "STATUS");
    // Up while the rule works on the data. It has to come down on the error path too, or it would
    // stay set for the user's later edits.
    SkipDataChngEvent = true;
    try {
        if (SaleOrderRules::ChangeStatus(chosen, PreStatus))
            PreStatus = chosen;
    } catch (const AppError&) {
        SkipDataChngEvent = false;
        SetBtns();
        throw;
    }
    SkipDataChngEvent = false;
    BrowseMode();
    SetBtns();
}

void TfrSaleOrderDetail::btnSetToDoneClick()
{
    SkipDataChngEvent = true;
    try {
        SaleOrderRules::CompleteCurrentItem();
    } catch (const AppError&) {
        SkipDataChngEvent = false;
        throw;
    }
    SkipDataChngEvent = false;
    // Read again in case completing the line moved the whole order to another state; SetBtns lays
    // out the columns by PreStatus.
    PreStatus = SalesUi::RowInteger(Header(), "STATUS");
    SetBtns();
}

void TfrSaleOrderDetail::btnCreateClick()
{
    // An enabled Update stands for unsaved changes. Invoices and purchase orders are made only
    // from an order without them.
    if (btnUpdate->isEnabled()) {
        ShowTranslatedMessage(QStringLiteral("Apply updates first"));
        return;
    }
    const int status = SalesUi::RowInteger(Header(), "STATUS");
    if (status == SaleOrderRules::Completed || status == SaleOrderRules::Closed) {
        CreateInvoicesFromOrder();
        return;
    }
    ClientDataSet& customers = *dmSales->cdsCustomers;
    // Moves the shared customer dataset to the order's customer, as BACK_ORDER is read from its
    // current row. A customer not found there stops the action.
    if (!customers.locate(QStringLiteral("CUSTOMER_ID"), Header().fieldByName(QStringLiteral("CUSTOMER_ID")).value()))
        throw AppError(TranslateMessageText(QStringLiteral("The customer was not found")));
    if (customers.fieldByName(QStringLiteral("BACK_ORDER")).asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("Customer does not allow back orders"));
        return;
    }
    // A selection that returns the struct's defaults, both false, creates nothing; the fallback
    // used without a selector is true and false.
    const TRfqVendChoice choice = RfqVendSelect ? RfqVendSelect(this) : TRfqVendChoice{true, false};
    if (choice.FromPreferredVendors)
        CreatePurOrdersForShortParts(choice.UserBranchOnly);
}

void TfrSaleOrderDetail::showCustomer()
{
    SalesUi::AddCustomerInfoToMemoBox(Memo1);
    // An inactive or empty header clears the terms instead of leaving those of the customer shown
    // before.
    Edit1->setText(Header().active() && !Header().isEmpty()
                       ? SaleOrderRules::TermsText(Header().fieldByName(QStringLiteral("CUSTOMER_ID")).value())
                       : QString());
}

void TfrSaleOrderDetail::dbluCustomerClick()
{
    // The rule runs first because it fills header fields from the customer; the boxes and buttons
    // then show the result.
    SaleOrderRules::CustomerChosen();
    showCustomer();
    SetBtns();
}

void TfrSaleOrderDetail::dbluDepClick()
{
    SaleOrderRules::DepartmentChosen();
}

void TfrSaleOrderDetail::BitBtn2Click()
{
    // The limit of 170 lies just above the short height: a panel at 165 grows to 325, and one at
    // 325, or at any other height over 170, shrinks to 165.
    pnlMain->setFixedHeight(pnlMain->height() <= 170 ? 325 : 165);
}

void TfrSaleOrderDetail::itemsGridDblClick()
{
    const Field* field = itemsGrid->selectedField();
    if (!field)
        return;
    const QString name = field->fieldName();
    // Handled before the checks below, so a part can be searched for even when the list is empty
    // or the line has no part yet.
    if (name == QLatin1String("PART_ID") || name == QLatin1String("BarCode") || name == QLatin1String("Description")) {
        SearchPartForItem();
        return;
    }
    const bool quantity = name == QLatin1String("QUANTITY");
    // Past this point the line must have a part, and the column is either QUANTITY or PRICE; a
    // double click elsewhere does nothing.
    if ((!quantity && name != QLatin1String("PRICE")) || Items().isEmpty() || Items().fieldByName(QStringLiteral("PART_ID")).isNull())
        return;
    const qint64 part = Items().fieldByName(QStringLiteral("PART_ID")).asLargeInt();
    if (quantity) {
        SalesUi::ShowPartQuantities(this, part);
        return;
    }
    TfmPartCostDetail costs(this);
    costs.PartNo = QString::number(part);
    SalesUi::ExecModal(costs);
}

void TfrSaleOrderDetail::BtnPrintClick()
{
    // Printed before it is marked, so a print that raises an error leaves the order unmarked.
    PrintSaleOrder();
    SaleOrderRules::MarkPrinted();
}

void TfrSaleOrderDetail::ItemDeltaCallback()
{
    // Passes the settled state rather than STATUS, which may hold a choice not yet accepted.
    SaleOrderRules::ReleaseDeletedItems(PreStatus, SalesUi::RowInteger(Header(), "STORE_ID"));
}

void TfrSaleOrderDetail::RecalculateTotals()
{
    SaleOrderRules::RecalculateTotals();
}

// Decides the buttons from three sources: STATUS in the row, the pending changes of header and
// lines, and the values kept by BrowseMode. A missing header row reads as status 0. Print waits
// until neither dataset has changes, so that paper and database agree.
void TfrSaleOrderDetail::ExtraSetBtns()
{
    const int status = SalesUi::RowInteger(Header(), "STATUS");
    const bool locked = SalesUi::RowInteger(Header(), "RELEATED_REC_REF") > 0 && status > SaleOrderRules::OnOrder;
    const bool dirty = Header().hasPendingChanges() || Items().hasPendingChanges();
    btnPost->setVisible(false);
    imgStatus->setVisible(false);
    btnDelete->setEnabled(EditingIsAllowed && !locked && status <= SaleOrderRules::OnOrder);
    BtnPrint->setEnabled(!dirty);
    btnOrdInv->setEnabled(status > SaleOrderRules::OnOrder);
    btnCreate->setText(SaleOrderRules::CreateCaption(status));
    // The row is tested first, since the customer's back order setting is looked up by the
    // header's CUSTOMER_ID.
    btnCreate->setEnabled(Header().active() && !Header().isEmpty()
                          && SaleOrderRules::CreateIsEnabled(
                              m_invIssued, SaleOrderRules::CustomerBackOrder(Header().fieldByName(QStringLiteral("CUSTOMER_ID")).value())));
    // Uses PreStatus, so the columns do not switch until a new status has been accepted.
    showItemColumns(PreStatus, FormLanguageIsArabic);
    const ClientDataSet& items = Items();
    // Complete needs a current line that is not completed yet, in an order whose status is exactly
    // OnOrder.
    btnSetToDone->setEnabled(ChildeIsActive && items.active() && !items.isEmpty() && status == SaleOrderRules::OnOrder
                             && SalesUi::RowInteger(items, "COMPLETED") != 1);
    dbluCustomer->setEnabled(status < SaleOrderRules::OnOrder);
}

bool TfrSaleOrderDetail::HeaderCompleteForItems()
{
    return SalesUi::CustomerAndStoreChosen(Header(), dbluCustomer, dbluStore);
}

void TfrSaleOrderDetail::ItemDataChange(const Field& changed)
{
    // Only a new part sets a price. Changes of other fields return here, so a price typed by the
    // user stays.
    if (changed.fieldName() != QStringLiteral("PART_ID"))
        return;
    ClientDataSet& items = Items();
    ClientDataSet& parts = *dmMain->cdsInvParts;
    SkipDataChngEvent = true;
    // The list price is converted for the customer type and the header's currency. A part not
    // found, or a closed parts dataset, gives a zero price instead of keeping the previous part's.
    // The locate also moves the shared parts dataset.
    const Money price =
        parts.active() && parts.locate(QStringLiteral("PART_ID"), changed.value())
            ? dmMain->GetPriceNormalizedToCustTypeAndCurrency(parts.fieldByName(QStringLiteral("LIST_PRICE")).asMoney(),
                                                              SalesUi::RowInteger(Header(), "CURRENCY_ID"))
            : Money();
    items.fieldByName(QStringLiteral("PRICE")).setAsMoney(price);
    SkipDataChngEvent = false;
}

void TfrSaleOrderDetail::BeforeWholeDocumentDeleted()
{
    // Kept now, because after the deletion the header no longer has the row to read STORE_ID from.
    m_deletedStore = SalesUi::RowInteger(Header(), "STORE_ID");
    if (SalesUi::RowInteger(Header(), "STATUS") == SaleOrderRules::OnOrder)
        for (Items().first(); !Items().eof(); Items().next())
            if (!Items().fieldByName(QStringLiteral("DELIVERED")).asMoney().isZero())
                throw AppError(TranslateMessageText(
                    QStringLiteral("At least one order item shows received materials, Go to Receipts and edit before deleting")));
}

bool TfrSaleOrderDetail::ApplyWholeDocumentDeletion()
{
    // Copied into locals so that the callback carries its own values and does not read the deleted
    // header row.
    const int status = PreStatus;
    const int store = m_deletedStore;
    try {
        SaveMasterDetailOrRaise(Header(), Items(), {}, [status, store] { SaleOrderRules::ReleaseDeletedItems(status, store); });
        return true;
    } catch (const AppError& error) {
        // Turns the failure into a return value and leaves its text in LastErrorText, so no
        // AppError leaves this override.
        LastErrorText = error.message();
        return false;
    }
}
