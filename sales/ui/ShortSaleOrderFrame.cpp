/*
 * Runs a counter sale on a document frame whose header and line datasets belong to an in-memory
 * TQuickSale. A customer or store chosen in the header reaches the sale through
 * MasterDs->onDataChange, and a part entered on a line reaches it through ItemDataChange.
 * SkipDataChngEvent keeps the header handler quiet while the frame itself rewrites the data.
 * Posting and clearing both end in showNextSale, which begins a fresh sale, lowers that flag and
 * redraws, so the frame stays ready for the next customer.
 */
#include "sales/ui/ShortSaleOrderFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/SearchForm.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "reports/DirectInvoicePrint.h"
#include "sales/QuickSale.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Posts a pending edit; a refused one is told, then "Because of an error,
// modification will be canceled" and the edit cancelled (false).
bool postOrCancel(ClientDataSet& dataSet)
{
    // A dataset that is not being edited counts as success, so callers can chain the lines and the
    // header with &&.
    if (!dataSet.editing())
        return true;
    try {
        dataSet.post();
        return true;
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        ShowTranslatedMessage(QStringLiteral("Because of an error, modification will be canceled"));
        dataSet.cancel();
        return false;
    }
}
}

// The sale has to exist before the base class is built, because TDocumentFrame takes references to
// its two datasets. Delegating to the private constructor lets one pointer serve both the base and
// the Sale member.
TfrShortSaleOrder::TfrShortSaleOrder(QWidget* owner) : TfrShortSaleOrder(new TQuickSale, owner) {}

TfrShortSaleOrder::TfrShortSaleOrder(TQuickSale* sale, QWidget* owner)
    : TDocumentFrame(*sale->cdsInvSaleOrd, *sale->cdsInvSaleOrdItems, SalesUi::CloseFramesCommand, RecordKind::CustomerInvoice,
                     owner),
      Sale(sale)
{
    // From here the frame owns the sale, which is deleted along with the frame's other children.
    Sale->setParent(this);
    setObjectName(QStringLiteral("frShortSaleOrder"));
    auto* grid = new QGridLayout(pnlMain);
    // Each logical column takes two grid columns, the caption and then its box: add(2, 2, ...)
    // puts the caption in grid column 4 and the box in column 5. Items that fill a whole row
    // therefore span 6.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    lblCountry = new QLabel(QStringLiteral("Creating an invoice if employee is not allowed to enter invoice form"), pnlMain);
    lblCountry->setObjectName(QStringLiteral("lblCountry"));
    edOrderId = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edOrderId", "ORDER_ID");
    edOrderId->setReadOnly(true);
    dbluCustomer = SalesUi::Lookup(pnlMain, MasterDs, "dbluCustomer", "CUSTOMER_ID", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    BitBtn6 = new QPushButton(QStringLiteral("..."), pnlMain);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    dbluStore = SalesUi::StoreLookup(pnlMain, MasterDs);
    dbluCurrency = SalesUi::Lookup(pnlMain, MasterDs, "dbluCurrency", "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID",
                                   "DESCRIPTION");
    dbluCurrency->setEnabled(false);
    edOrderDate = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edOrderDate", "ORDER_DATE");
    edDeliveryOn = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edDeliveryOn", "DELIVERY_ON");
    edTerms = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edTerms", "TERMS");
    // This check box is not bound to a field: showSale copies the sale's cash state into it, and
    // dbcbCashClick hands the user's choice back to the sale.
    dbcbCash = new QCheckBox(QStringLiteral("Cash"), pnlMain);
    dbcbCash->setObjectName(QStringLiteral("dbcbCash"));
    edDescription = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edDescription", "DESCRIPTION");
    edInternalRef = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edInternalRef", "INTERNAL_REF");
    txtItemsTotal = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtItemsTotal", "ITEMS_TOTAL");
    txtTax1 = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtTax1", "TAX1");
    txtTax2 = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtTax2", "TAX2");
    txtTotal = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtTotal", "OrderTotal");
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    btnClear = new QPushButton(QStringLiteral("Clear data"), pnlMain);
    btnClear->setObjectName(QStringLiteral("btnClear"));

    grid->addWidget(lblCountry, 0, 0, 1, 6);
    add(1, 0, "Sale No", edOrderId);
    add(1, 1, "Customer", dbluCustomer);
    // The customer's caption and box take grid columns 2 and 3 of this row, so the search button
    // goes into column 4 beside them.
    grid->addWidget(BitBtn6, 1, 4);
    add(2, 0, "Store", dbluStore);
    add(2, 1, "Order date", edOrderDate);
    add(2, 2, "Delivery on", edDeliveryOn);
    add(3, 0, "Currency", dbluCurrency);
    add(3, 1, "Terms", edTerms);
    grid->addWidget(dbcbCash, 3, 4);
    add(4, 0, "Description", edDescription);
    add(4, 1, "Internal reference", edInternalRef);
    grid->addWidget(Memo1, 5, 0, 1, 6);
    add(6, 0, "Items Total", txtItemsTotal);
    add(6, 1, "Tax 1", txtTax1);
    add(6, 2, "Tax 2", txtTax2);
    add(7, 0, "Total", txtTotal);
    grid->addWidget(btnClear, 7, 5);
    // The lines as on the sale invoice, without the sale's own keys.
    SalesUi::AddItemColumns(itemsGrid->columns(), {{"PART_ID", "PART ID", false, 55},
                                                   {"PartNo", "Bar code", true, 80},
                                                   {"Description", nullptr, true, 140},
                                                   {"QUANTITY", "Quantity", false, 65},
                                                   {"Unit", nullptr, true, 50},
                                                   {"PRICE", "Price", false, 80},
                                                   {"ItemTotal", "Item Total", true, 85},
                                                   {"REMARKS", "Override description", false, 110}});
    lblDep->hide();
    dbluDep->hide();
    lblDiv->hide();
    dbluDiv->hide();

    // The clicked signal comes from the user only; the setChecked call in showSale does not raise
    // it, so redrawing never writes the cash state back.
    connect(dbcbCash, &QCheckBox::clicked, this, [this] { runFormAction([this] { dbcbCashClick(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn6Click(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { runFormAction([this] { btnClearClick(); }); });
    // Update settles the edits only: the sale lives in memory until Post.
    btnUpdate->disconnect();
    // A disconnect() without arguments removes every receiver of the button's signals, so this
    // connection has to come after it.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    // A null field names no single column to react to. For a customer the sale is updated first
    // and the memo refilled after it; a store only needs the sale told.
    MasterDs->onDataChange = [this](DataSource&, const Field* changed) {
        if (!changed || SkipDataChngEvent)
            return;
        if (changed->fieldName() == QLatin1String("CUSTOMER_ID")) {
            runFormAction([this] {
                Sale->CustomerChosen();
                SalesUi::AddCustomerInfoToMemoBox(Memo1);
            });
        } else if (changed->fieldName() == QLatin1String("STORE_ID")) {
            runFormAction([this] { Sale->StoreChosen(); });
        }
    };
    // The first sale starts once the boxes and handlers exist, and showSale comes last because it
    // reads the sale's cash state and sets the buttons.
    Sale->NewSale();
    FinishConstruction();
    showSale();
}

TfrShortSaleOrder::~TfrShortSaleOrder()
{
    // The handler captures this frame, so it is removed before the frame's own part is gone; a
    // late change in the header would otherwise call into it.
    MasterDs->onDataChange = nullptr;
}

// Brings the parts that are not data-bound in line with a sale that has just begun. Terms can be
// typed only while the sale is not a cash sale, and the memo is emptied because it described the
// previous customer.
void TfrShortSaleOrder::showSale()
{
    const bool cash = Sale->IsCash();
    dbcbCash->setChecked(cash);
    edTerms->setEnabled(!cash);
    Memo1->clear();
    SetBtns();
}

// Both datasets stay writable when no edit is open, as the sale is still work in progress. One
// message is shown for each line below zero: of the prices 5, 0 and -1 only the last is told.
void TfrShortSaleOrder::BrowseMode()
{
    Header().setReadOnly(false);
    Items().setReadOnly(false);
    // A stored line below zero is a price to be looked at.
    ClientDataSet lines;
    // The walk uses a cursor of its own, so the line the user stands on in the grid does not move.
    lines.cloneCursor(Items(), true);
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.fieldByName(QStringLiteral("PRICE")).asMoney() < Money())
            ShowTranslatedMessage(TranslateMessageText(QStringLiteral("Wrong price for Part: "))
                                  + lines.fieldByName(QStringLiteral("Description")).asString());
}

// Returns true when the frame may close. Only rows still open in edit raise the question; Cancel
// keeps the frame, No drops the edits, and Yes closes only if both datasets could be posted.
bool TfrShortSaleOrder::OkToClose()
{
    if (!Items().editing() && !Header().editing())
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel)
        return false;
    if (answer == DialogAnswer::No) {
        btnCancelClick(false);
        return true;
    }
    // The line goes before the header, and && stops at the first refusal: if the line is refused
    // and cancelled, the header is left in its edit and the frame stays open.
    const bool posted = postOrCancel(Items()) && postOrCancel(Header());
    SetBtns();
    return posted;
}

// Unlike OkToClose, this does not catch a refused post: the error goes on to runFormAction,
// nothing here cancels the edit, and the steps after it are skipped.
void TfrShortSaleOrder::btnUpdateClick()
{
    // Read before SetBtns, because disabling the button takes the focus away from it.
    const bool focused = btnUpdate->hasFocus();
    if (Header().editing())
        Header().post();
    if (Items().editing())
        Items().post();
    SetBtns();
    // Update, now disabled, would hand its focus on to the next button still
    // enabled, Delete: it goes to Post, the sale's next step.
    if (focused && btnPost->isEnabled())
        btnPost->setFocus(Qt::OtherFocusReason);
}

void TfrShortSaleOrder::btnClearClick()
{
    // Raised before the edits are cancelled, so that neither the cancelling nor the clearing
    // counts as a choice of customer or store. showNextSale lowers it again.
    SkipDataChngEvent = true;
    if (Items().editing())
        Items().cancel();
    if (Header().editing())
        Header().cancel();
    Sale->Clear();
    showNextSale();
}

void TfrShortSaleOrder::dbcbCashClick()
{
    Sale->SetCash(dbcbCash->isChecked());
    edTerms->setEnabled(!dbcbCash->isChecked());
    SetBtns();
}

void TfrShortSaleOrder::BitBtn6Click()
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active())
        customers.open();
    TfmSearch search(dmMis->sqlConn, this);
    DataSource criteria(dmReport->cdsCustTypes);
    // Any result but 1 leaves the sale as it was.
    if (search.Select(customers, QStringLiteral("CUSTOMERS;NAME;CUSTOMER_KIND"), &criteria) != 1)
        return;
    // An edit already open is kept, together with what was typed into it. The customer is written
    // to the field and not handed to the sale directly, so that the header's change handler runs
    // CustomerChosen and refills the memo.
    if (!Header().editing())
        Header().edit();
    Header().fieldByName(QStringLiteral("CUSTOMER_ID")).setValue(search.KeyNo);
}

void TfrShortSaleOrder::btnPostClick()
{
    if (Dialogs::instance().askYesNoCancel(
            {}, TranslateMessageText(QStringLiteral("If you need a hard copy print before this. Creating the invoice will "
                                                    "delete this temporary record, Continue?")))
        != DialogAnswer::Yes)
        return;
    // Stays up through the posting and the start of the next sale. On a refusal it is lowered
    // here, the buttons are set again and the error goes on to the caller, with the same sale
    // still on screen.
    SkipDataChngEvent = true;
    try {
        Sale->Post();
    } catch (const AppError&) {
        SkipDataChngEvent = false;
        SetBtns();
        throw;
    }
    showNextSale();
}

// A new sale starts at its customer; the focus would otherwise fall from a
// button the empty sale disables to the next one still enabled, Delete.
void TfrShortSaleOrder::showNextSale()
{
    // Runs while the flag is still up, so the values a new sale starts with are not handled as if
    // the user had chosen them. Callers must have raised the flag beforehand.
    Sale->NewSale();
    SkipDataChngEvent = false;
    showSale();
    dbluCustomer->setFocus(Qt::OtherFocusReason);
}

void TfrShortSaleOrder::BtnPrintClick()
{
    // Prints from the sale in memory, so it has to happen before Post, after which the frame
    // already holds the next sale.
    PrintDirectCustomerInvoice(*Sale);
}

void TfrShortSaleOrder::RecalculateTotals()
{
    Sale->RecalculateTotals();
}

// Delete stays enabled even for an empty sale. Printing needs at least one line and no line open
// in edit, so that the paper shows settled lines only.
void TfrShortSaleOrder::ExtraSetBtns()
{
    imgStatus->setVisible(false);
    imgVoid->setVisible(false);
    btnDelete->setEnabled(true);
    BtnPrint->setEnabled(Items().active() && !Items().isEmpty() && !Items().editing());
}

bool TfrShortSaleOrder::HeaderCompleteForItems()
{
    return SalesUi::CustomerAndStoreChosen(Header(), dbluCustomer, dbluStore);
}

// Only a new part prices the line again; a change of quantity or price does not come past the
// first test. While the sale fills in the price the flag is up, so a header change made meanwhile
// passes the frame's handler without effect.
void TfrShortSaleOrder::ItemDataChange(const Field& changed)
{
    if (changed.fieldName() != QLatin1String("PART_ID"))
        return;
    SkipDataChngEvent = true;
    Sale->PriceCurrentLine();
    SkipDataChngEvent = false;
}
