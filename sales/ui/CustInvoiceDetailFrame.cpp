/*
 * The customer invoice frame binds its boxes to the invoice header and its grid to the items, then
 * turns user events into calls of the invoice rules. Handlers run inside runFormAction; a customer
 * change arrives through the header's data change callback, whoever wrote the field.
 * LastCustomerId and LastOrderId hold the earlier choice, so a refused change can be put back, and
 * SkipDataChngEvent keeps writes made by the handlers from starting them again. The remaining
 * overrides give TDocumentFrame this document's totals, stock callbacks, posting, printing and
 * editing rule.
 */
#include "sales/ui/CustInvoiceDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/SelectRecordForm.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "reports/SalesPrint.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/CustInvoicePosting.h"
#include "sales/CustInvoiceRules.h"
#include "sales/CustInvoiceStock.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/ShortCustForm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int InvoiceListCommand = 41;
}

// The user entering and leaving the payment-currency and invoice-currency
// boxes; the invoice-currency box takes the focus, never a change.
class TfrCustInvoiceDetail::BoxEvents : public QObject {
public:
    // The frame is the QObject parent, so the filter is deleted with the frame it points to.
    explicit BoxEvents(TfrCustInvoiceDetail* frame) : QObject(frame), m_frame(frame) {}

    // Swallows input that would change the invoice currency, and runs the enter and leave handlers
    // for focus events. The focus events themselves are passed on, since the boxes need them to
    // draw and track their own focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_frame->dbluCurrexxx && changesTheBox(event))
            return true;
        if (!FocusEntersOrLeaves(watched, event))
            return false;
        const bool in = type == QEvent::FocusIn;
        // The invoice currency box has a handler for entering alone; the payment currency box
        // needs both, because leaving it removes the filter that entering it set.
        if (watched == m_frame->dbluCurrexxx && in)
            runFormAction([this] { m_frame->dbluCurrexxxEnter(); });
        else if (watched == m_frame->dbluCountCurr)
            runFormAction([this, in] { in ? m_frame->dbluCountCurrEnter() : m_frame->dbluCountCurrExit(); });
        return false;
    }

private:
    // Mouse presses, double clicks, the wheel and keys count as changes. Key_Down is therefore
    // swallowed and cannot move the selection, while Key_Tab passes and moves the focus on.
    static bool changesTheBox(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            // Moving on and the window's own keys still work.
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && key != Qt::Key_Return
                   && key != Qt::Key_Enter;
        }
        default:
            return false;
        }
    }
    TfrCustInvoiceDetail* m_frame;
};

// dmSales is dereferenced for the base class and dmReport and dmMain for the lookups below, so all
// three data modules must exist before the frame is built.
TfrCustInvoiceDetail::TfrCustInvoiceDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsCustInvoices, *dmSales->cdsCustInvItems, InvoiceListCommand, RecordKind::CustomerInvoice, owner)
{
    setObjectName(QStringLiteral("frCustInvoiceDetail"));
    auto* grid = new QGridLayout(pnlMain);
    grid->setVerticalSpacing(2);
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(margins.left(), 2, margins.right(), 2);
    // A logical column takes two grid columns, caption then box: column 2 lands in grid columns 4
    // and 5. The three logical columns make the six that the totals row spans further down.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    edInvoiceId = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edInvoiceId", "INVOICE_ID");
    edInvoiceId->setReadOnly(true);
    dbluCustomer = SalesUi::Lookup(pnlMain, MasterDs, "dbluCustomer", "CUSTOMER_ID", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    BitBtn2 = new QPushButton(QStringLiteral("Phone"), pnlMain);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* customerRow = new QWidget(pnlMain);
    auto* customerLayout = new QHBoxLayout(customerRow);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    customerLayout->addWidget(dbluCustomer, 1);
    customerLayout->addWidget(BitBtn2);
    dblOrderNo = SalesUi::Lookup(pnlMain, MasterDs, "dblOrderNo", "ORDER_ID", dmReport->cdsSalOrdLu, "ORDER_ID", "ORDER_ID");
    // The order box has two lists. The one made by the lookup is kept here so that dblOrderNoExit
    // can give it back after dblOrderNoEnter has switched to the open orders.
    m_allOrders = dblOrderNo->listSource();
    m_openOrders = new DataSource(dmSales->cdsNonInvoicedSaleOrd, this);
    dbluStore = SalesUi::StoreLookup(pnlMain, MasterDs);
    edReference = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edReference", "INTERNAL_REF");
    edDate = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edDate", "ENTRY_DATE");
    dbluFiscalYear = SalesUi::Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu,
                                     "FISCAL_YEAR_START", "YearNo");
    dbluPeriod = SalesUi::Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    dbluCurrexxx =
        SalesUi::Lookup(pnlMain, MasterDs, "dbluCurrexxx", "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    edDescription = SalesUi::Bound<DBEdit>(pnlMain, MasterDs, "edDescription", "DESCRIPTION");
    cbCash = SalesUi::Bound<DBCheckBox>(pnlMain, MasterDs, "cbCash", "CASH");
    cbCash->setText(QStringLiteral("cash"));
    pnlCash = new QWidget(pnlMain);
    pnlCash->setObjectName(QStringLiteral("pnlCash"));
    auto* cash = new QHBoxLayout(pnlCash);
    cash->setContentsMargins(0, 0, 0, 0);
    dbluCashPaymentMethod = SalesUi::Lookup(pnlCash, MasterDs, "dbluCashPaymentMethod", "PAYMENT_METHOD",
                                            dmReport->cdsPaymentMethods, "CODE", "DESCRIPTION");
    edCardNo = SalesUi::Bound<DBEdit>(pnlCash, MasterDs, "edCardNo", "PAYMENT_CARD_NO");
    edCardNo->setReadOnly(true);
    // The card number is shown masked, and the box is read-only: the number is entered through the
    // prompt in dbluCashPaymentMethodClick.
    edCardNo->setEchoMode(QLineEdit::Password);
    cash->addWidget(new QLabel(QStringLiteral("Payment Method"), pnlCash));
    cash->addWidget(dbluCashPaymentMethod, 1);
    cash->addWidget(new QLabel(QStringLiteral("Card Number"), pnlCash));
    cash->addWidget(edCardNo, 1);
    dbluCountCurr =
        SalesUi::Lookup(pnlCash, MasterDs, "dbluCountCurr", "CC_CURRENCY", dmMain->cdsContCurrData, "CURR_ID", "CURR_NAME");
    cash->addWidget(new QLabel(QStringLiteral("Payment Currency"), pnlCash));
    cash->addWidget(dbluCountCurr, 1);
    CustInfoMemo = new QPlainTextEdit(pnlMain);
    CustInfoMemo->setObjectName(QStringLiteral("CustInfoMemo"));
    CustInfoMemo->setReadOnly(true);
    CustInfoMemo->setMaximumHeight(60);
    txtAmount = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtAmount", "AMOUNT");
    txtTaxTotal = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtTaxTotal", "TaxTotal");
    txtDiscount = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtDiscount", "DiscountTotal");
    txtPayment = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtPayment", "PAYMENT");
    txtBalance = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtBalance", "Balance");
    txtCreator = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtCreator", "Creator");
    txtEditor = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtEditor", "Editer");
    txtBranch = SalesUi::Bound<DBText>(pnlMain, MasterDs, "txtBranch", "Branch");

    add(0, 0, "Invoice id", edInvoiceId);
    add(0, 1, "Customer", customerRow);
    add(0, 2, "Sale order", dblOrderNo);
    add(1, 0, "Warehouse", dbluStore);
    add(1, 1, "Reference", edReference);
    add(1, 2, "Date", edDate);
    add(2, 0, "Year", dbluFiscalYear);
    add(2, 1, "Period", dbluPeriod);
    add(2, 2, "Invoice Currency", dbluCurrexxx);
    add(3, 0, "Description", edDescription);
    grid->addWidget(cbCash, 3, 2);
    grid->addWidget(pnlCash, 3, 3, 1, 3);
    // Who entered and changed the invoice beside the customer's address and
    // the totals on one line, so that the item grid keeps the height of
    // eight lines at the window's first size (in Arabic too, whose fields
    // are taller).
    grid->addWidget(CustInfoMemo, 4, 0, 1, 4);
    auto* entered = new QGridLayout;
    entered->setVerticalSpacing(0);
    int line = 0;
    for (const auto& [caption, text] :
         {std::pair{"Entered By:", txtCreator}, std::pair{"Last editor:", txtEditor}, std::pair{"Branch:", txtBranch}}) {
        entered->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), line, 0);
        entered->addWidget(text, line++, 1);
    }
    grid->addLayout(entered, 4, 4, 1, 2);
    // The grid's own spacing is split (vertical only), which a nested row
    // would take as none: each caption keeps a gap from its figure.
    auto* totals = new QHBoxLayout;
    // A Qt style may answer -1 for this metric when it spaces widgets individually; the fallback
    // of 6 pixels then keeps the gap.
    const int gap = pnlMain->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    totals->setSpacing(gap > 0 ? gap : 6);
    for (const auto& [caption, text] : {std::pair{"Items Total", txtAmount}, std::pair{"Tax total", txtTaxTotal},
                                        std::pair{"Discount", txtDiscount}, std::pair{"Payment", txtPayment},
                                        std::pair{"Balance", txtBalance}}) {
        totals->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain));
        totals->addWidget(text, 1);
    }
    grid->addLayout(totals, 5, 0, 1, 6);
    grid->addWidget(lblDep, 6, 0);
    grid->addWidget(dbluDep, 6, 1);
    grid->addWidget(lblDiv, 6, 2);
    grid->addWidget(dbluDiv, 6, 3);
    // The department and division boxes already exist at this point, so they are placed and bound
    // here but not created.
    dbluDep->setDataSource(MasterDs);
    dbluDep->setDataField(QStringLiteral("BR_DEP_ID"));
    dbluDiv->setDataSource(MasterDs);
    dbluDiv->setDataField(QStringLiteral("BR_DIV_ID"));

    // Every column in view at the frame's own width.
    SalesUi::AddItemColumns(itemsGrid->columns(), {{"PART_ID", "PART ID", false, 55},
                                                   {"BarCode", "Bar code", true, 80},
                                                   {"Description", nullptr, true, 140},
                                                   {"QUANTITY", "Quantity", false, 65},
                                                   {"Unit", nullptr, true, 50},
                                                   {"PRICE", "Price", false, 80},
                                                   {"DISCOUNT", "Discount", true, 65},
                                                   {"ItemTotal", "Item Total", true, 85},
                                                   {"REMARKS", "Override description", false, 110}});

    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    // The activated signal follows a choice by the user, so moving to another invoice, which also
    // changes what the box shows, does not count as choosing an order.
    connect(dblOrderNo, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dblOrderNoClick(); }); });
    connect(dbluFiscalYear, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluFiscalYearClick(); }); });
    // These two boxes report focus to the frame's own eventFilter; the two currency boxes go
    // through BoxEvents, which also has to block input.
    for (QWidget* box : {static_cast<QWidget*>(dblOrderNo), static_cast<QWidget*>(dbluPeriod)})
        box->installEventFilter(this);
    connect(cbCash, &QCheckBox::clicked, this, [this] { runFormAction([this] { cbCashClick(); }); });
    connect(dbluStore, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluStoreClick(); }); });
    connect(dbluDep, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluDepClick(); }); });
    m_boxEvents = new BoxEvents(this);
    for (QWidget* box : {static_cast<QWidget*>(dbluCurrexxx), static_cast<QWidget*>(dbluCountCurr)})
        box->installEventFilter(m_boxEvents);
    connect(dbluCashPaymentMethod, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluCashPaymentMethodClick(); }); });
    // A null field means that no single field changed, as when another row becomes current, so the
    // unbound address memo and the cash panel are refreshed. Of the single fields CUSTOMER_ID
    // alone has a reaction, and it is held back while SkipDataChngEvent is set.
    MasterDs->onDataChange = [this](DataSource&, const Field* changed) {
        if (!changed) {
            showCustomerAddress();
            showCashPanel();
            return;
        }
        if (SkipDataChngEvent || changed->fieldName() != QStringLiteral("CUSTOMER_ID"))
            return;
        runFormAction([this] { dbluCustomerClick(); });
    };
    // Left to the end, when the boxes that the overridden hooks use have been created.
    FinishConstruction();
}

// The callback captures this frame, so it is detached before the frame's members go. The currency
// dataset belongs to dmMain and outlives the frame, so a filter left by a focused payment currency
// box is removed as well.
TfrCustInvoiceDetail::~TfrCustInvoiceDetail()
{
    MasterDs->onDataChange = nullptr;
    if (dmMain)
        dbluCountCurrExit();
}

// Runs for any write to the header's CUSTOMER_ID outside a skipped section, whether by the box or
// by the phone button. It compares the new value with LastCustomerId, asks about existing items,
// lets the rules fill in the customer's data and then makes the new value the one to compare with.
void TfrCustInvoiceDetail::dbluCustomerClick()
{
    ClientDataSet& header = Header();
    const int chosen = SalesUi::RowInteger(header, "CUSTOMER_ID");
    if (chosen == LastCustomerId) {
        edDescription->setFocus();
        return;
    }
    // Held for the whole change, since putting the old customer back below writes CUSTOMER_ID and
    // would start this method again. The guard clears the flag on the early return and on an
    // exception too.
    SkipDataChngEvent = true;
    const auto skip = qScopeGuard([this] { SkipDataChngEvent = false; });
    // The question is asked when one customer replaces another and there are item rows. With
    // LastCustomerId 0 there was no earlier customer to return to, so the items stay without a
    // question.
    if (LastCustomerId != 0 && Items().active() && !Items().isEmpty()) {
        if (!CustInvLetItemsGoForAnotherCustomer()) {
            // LastCustomerId is left as it was, so it still matches the field after the refusal.
            header.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(LastCustomerId);
            return;
        }
        RecalculateTotals();
    }
    if (chosen != 0)
        CustInvCustomerChosen();
    LastCustomerId = chosen;
    showCustomerAddress();
    ClientDataSet& openOrders = *dmSales->cdsNonInvoicedSaleOrd;
    // A closed list needs nothing here, because dblOrderNoEnter opens it when the user gets there.
    if (openOrders.active())
        openOrders.refresh();
    // dblOrderNoClick disables the order box when no customer is chosen; this makes it usable
    // again.
    dblOrderNo->setEnabled(EditingIsAllowed);
}

void TfrCustInvoiceDetail::showCustomerAddress()
{
    const ClientDataSet& header = Header();
    // A closed header or a missing field gives a null customer, which is passed on as an empty
    // QVariant, so the memo is still updated and does not keep the previous address.
    const Field* customer = header.active() ? header.findField(QStringLiteral("CUSTOMER_ID")) : nullptr;
    SalesUi::AddCustomerInfoToMemoBox(CustInfoMemo, customer ? customer->value() : QVariant());
}

// The panel follows CASH and the card box follows PAYMENT_METHOD. With CASH 1 and method 2 the
// panel shows without the card number box; with method 4 both show.
void TfrCustInvoiceDetail::showCashPanel()
{
    const bool cash = SalesUi::RowInteger(Header(), "CASH") == 1;
    pnlCash->setVisible(cash);
    edCardNo->setVisible(SalesUi::RowInteger(Header(), "PAYMENT_METHOD") > 2);
    dbluCountCurr->setEnabled(cash && EditingIsAllowed);
}

void TfrCustInvoiceDetail::cbCashClick()
{
    // The rule runs before the panel is refreshed, because the panel reads its state from the
    // header fields.
    CustInvCashChanged();
    showCashPanel();
}

// The filter lasts while the box has the focus. It is computed on each entry, so it follows the
// invoice as it stands then.
void TfrCustInvoiceDetail::dbluCountCurrEnter()
{
    ClientDataSet& currencies = *dmMain->cdsContCurrData;
    currencies.setFilter(PaymentCurrencyFilter());
    currencies.setFiltered(true);
}

// The filter is dropped, not restored to an earlier one, so other users of this shared dataset
// should not rely on a filter of their own surviving a visit to the box. The destructor calls this
// too.
void TfrCustInvoiceDetail::dbluCountCurrExit()
{
    ClientDataSet& currencies = *dmMain->cdsContCurrData;
    currencies.setFiltered(false);
    currencies.setFilter(QString());
}

void TfrCustInvoiceDetail::dbluCurrexxxEnter()
{
    // Without items the focus may stay; with items the user is told why the currency is fixed and
    // sent on to the description.
    if (!Items().active() || Items().isEmpty())
        return;
    ShowTranslatedMessage(QStringLiteral("Currency can not be changed, delete all items first"));
    edDescription->setFocus();
}

void TfrCustInvoiceDetail::dbluStoreClick()
{
    CustInvStoreChosen();
}

void TfrCustInvoiceDetail::dbluDepClick()
{
    CustInvDepartmentChosen();
}

// Finds the customer by phone, or has a new one entered, and puts the key into the invoice. A
// number passed in skips the prompt; a blank one, after trimming, asks for it, and a blank answer
// ends the action with nothing changed.
void TfrCustInvoiceDetail::BitBtn2Click(const QString& mobile)
{
    if (!EditingIsAllowed)
        throw AppError(TranslateMessageText(QStringLiteral("Posted records, changes are not allowed")));
    QString phone = mobile.trimmed();
    if (phone.isEmpty())
        phone = Dialogs::instance()
                    .inputText(TranslateMessageText(QStringLiteral("Input customer phone")),
                               TranslateMessageText(QStringLiteral("Enter customer phone: ")), {})
                    .trimmed();
    if (phone.isEmpty())
        return;
    int customer = FindCustomerByPhone(phone);
    if (customer == 0) {
        // The new customer's key is kept from before the dialog, so the row can be found again
        // afterwards wherever the dataset then stands.
        customer = StartCustomerByPhone(phone);
        ClientDataSet& customers = *dmSales->cdsCustomers;
        TfmShortCust form(this);
        SalesUi::ExecModal(form);
        // Cancelled, or not saved: the invoice keeps its customer.
        if (customers.hasPendingChanges()) {
            SalesUi::DropChanges(customers);
            return;
        }
        // The invoice takes the key when the row is really there after the dialog; otherwise it
        // keeps its customer.
        if (!customers.locate(QStringLiteral("CUSTOMER_ID"), customer))
            return;
    }
    ClientDataSet& header = Header();
    // A field can be written in edit or insert state alone; a header already in one of them is
    // left in it, so a new invoice stays an insert.
    if (header.state() == DataSetState::Browse)
        header.edit();
    // This write reaches dbluCustomerClick through the data change callback, so the customer's
    // data, the address and the order list are updated without a call here.
    header.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(customer);
}

// Prepares the order box when the focus enters: it remembers the current order, brings the open
// orders up to date and makes them the box's list. If there are none, it offers a list of
// customers who have outstanding orders.
void TfrCustInvoiceDetail::dblOrderNoEnter()
{
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("Posted records, changes are not allowed"));
        edDescription->setFocus();
        return;
    }
    ClientDataSet& header = Header();
    const qint64 order = header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt();
    const qint64 project = header.fieldByName(QStringLiteral("PROJECT_ID")).asLargeInt();
    // With neither number set this is 0, which dblOrderNoClick reads as no earlier order.
    LastOrderId = order > 0 ? order : project > 0 ? project : 0;
    ClientDataSet& customers = *dmSales->cdsCustomers;
    const QVariant customer = header.fieldByName(QStringLiteral("CUSTOMER_ID")).value();
    if (!customer.isNull() && customers.active())
        customers.locate(QStringLiteral("CUSTOMER_ID"), customer);
    ClientDataSet& open = *dmSales->cdsNonInvoicedSaleOrd;
    // An open list is refreshed on each entry, because orders may have been invoiced since it was
    // read.
    open.active() ? open.refresh() : open.open();
    dblOrderNo->setListSource(m_openOrders);
    if (!open.isEmpty() || m_orderQuestionAsked)
        return;
    // Asked once while the box has the focus: the message boxes take it away.
    m_orderQuestionAsked = true;
    if (!Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("None of the existing purchase orders belongs to this customer. Do you want a "
                                                    "list of outstanding sale order customers?"))))
        return;
    const QString list = OutstandingSaleOrderCustomers();
    // An empty answer is replaced by a message of its own, so the user does not get a blank box.
    Dialogs::instance().showMessage(DialogKind::Message, {},
                                    list.isEmpty() ? TranslateMessageText(QStringLiteral("There are no more outstanding sale orders"))
                                                   : list);
}

// Undoes what entering set up: the full order list returns, and the remembered order and the asked
// flag are reset, so the next visit reads the header and may ask again.
void TfrCustInvoiceDetail::dblOrderNoExit()
{
    dblOrderNo->setListSource(m_allOrders);
    dmSales->cdsNonInvoicedSaleOrd->setFiltered(false);
    LastOrderId = 0;
    m_orderQuestionAsked = false;
}

// Copies the chosen order into the invoice. The bound box may already have written the new number
// to the header, so each way out that does not accept the order calls putBack first. LastOrderId
// must have been set by dblOrderNoEnter.
void TfrCustInvoiceDetail::dblOrderNoClick()
{
    ClientDataSet& header = Header();
    const QVariant chosen = dblOrderNo->keyValue();
    // Restores the remembered order: with LastOrderId 812 the field becomes 812 again, with 0 it
    // is cleared to null instead of holding a zero.
    const auto putBack = [&] {
        if (header.state() == DataSetState::Browse)
            header.edit();
        Field& order = header.fieldByName(QStringLiteral("ORDER_ID"));
        LastOrderId > 0 ? order.setAsLargeInt(LastOrderId) : order.clear();
    };
    if (header.fieldByName(QStringLiteral("CUSTOMER_ID")).asInteger() == 0) {
        putBack();
        // The box stays disabled until a customer is chosen; dbluCustomerClick enables it again.
        dblOrderNo->setEnabled(false);
        ShowTranslatedMessage(QStringLiteral("Customer has to be selected first"));
        dbluCustomer->setFocus();
        return;
    }
    if (chosen.isNull())
        return;
    // Choosing the same order again copies nothing, so items already changed by the user are kept.
    if (chosen.toLongLong() == LastOrderId) {
        edDescription->setFocus();
        return;
    }
    const bool hasItems = Items().active() && !Items().isEmpty();
    // Items typed in without an order also lead to the question, since they are deleted as well.
    if (LastOrderId > 0 || hasItems) {
        if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Old order items will be deleted. Continue?")))) {
            putBack();
            return;
        }
        // The old rows go before the new ones are copied, or the invoice would hold both sets.
        DeleteCustInvItems();
    }
    int copied = 0;
    // Copying the order may write header fields, and a write to CUSTOMER_ID would otherwise run
    // dbluCustomerClick and its question about the items in the middle of the copy.
    SkipDataChngEvent = true;
    try {
        copied = CustInvOrderChosen(chosen.toLongLong());
    } catch (const AppError&) {
        SkipDataChngEvent = false;
        // The order number is put back before the error goes on to runFormAction, which called
        // this handler.
        putBack();
        throw;
    }
    SkipDataChngEvent = false;
    // No line copied means the order has nothing left to invoice, so it is not accepted and the
    // focus returns to the box for another choice.
    if (copied == 0) {
        putBack();
        ShowTranslatedMessage(QStringLiteral("This Order items is fully covered, Select another order"));
        ChildeIsActive = false;
        dblOrderNo->setFocus();
        return;
    }
    LastOrderId = chosen.toLongLong();
    // Once an order is accepted its warehouse is fixed; ExtraSetBtns applies the same rule
    // whenever the buttons are set.
    dbluStore->setEnabled(false);
}

void TfrCustInvoiceDetail::dbluFiscalYearClick()
{
    CustInvFiscalYearChosen();
}

void TfrCustInvoiceDetail::dbluPeriodEnter()
{
    PeriodBoxEnter();
}

void TfrCustInvoiceDetail::dbluPeriodExit()
{
    PeriodBoxExit();
}

// Runs the enter or leave handler of the order and period boxes, then hands the event to the base
// class in any case, so the normal focus handling still takes place.
bool TfrCustInvoiceDetail::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == dblOrderNo || watched == dbluPeriod) && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == dblOrderNo)
            runFormAction([this, in] { in ? dblOrderNoEnter() : dblOrderNoExit(); });
        else
            runFormAction([this, in] { in ? dbluPeriodEnter() : dbluPeriodExit(); });
    }
    return TDocumentFrame::eventFilter(watched, event);
}

// Sets up the account behind the chosen payment method: 1 takes the cash account, 2 and 3 ask for
// a bank and a check number, a card method asks for a card and its number, and anything else has
// no account. The tests run in that order, so 1 to 3 never reach the card test.
void TfrCustInvoiceDetail::dbluCashPaymentMethodClick()
{
    const int method = SalesUi::RowInteger(Header(), "PAYMENT_METHOD");
    if (method == 1) {
        CustInvCashAccountChosen();
    } else if (method == 2 || method == 3) {
        TfmSelectRecord select(this);
        select.setWindowTitle(TranslateMessageText(QStringLiteral("Select bank")));
        select.showColumn(QStringLiteral("NAME"), TranslateMessageText(QStringLiteral("Bank Name")));
        ClientDataSet& banks = *dmMain->cdsBanks;
        if (!banks.active())
            banks.open();
        if (!select.Selected(banks, banks.fieldByName(QStringLiteral("NAME")).index())) {
            // Cancelling the choice passes bank 0 and no check number, so the rules are told that
            // no bank was chosen; the card branch does the same.
            CustInvBankChosen(0, {});
        } else {
            const QString check = Dialogs::instance().inputText(TranslateMessageText(QStringLiteral("Check no")),
                                                                TranslateMessageText(QStringLiteral("Énter customer check no: ")),
                                                                QStringLiteral("00"));
            // The chosen bank is read from the dataset itself, whose current row is the one the
            // dialog selected.
            CustInvBankChosen(banks.fieldByName(QStringLiteral("BANK_ID")).asInteger(), check);
        }
    } else if (IsCardPaymentMethod(method)) {
        TfmSelectRecord select(this);
        select.setWindowTitle(TranslateMessageText(QStringLiteral("Select card")));
        select.showColumn(QStringLiteral("DESCRIPTION"), TranslateMessageText(QStringLiteral("Card Description")));
        ClientDataSet& cards = *dmMain->cdsCreditCards;
        if (!cards.active())
            cards.open();
        // The filter sits on a dataset shared through dmMain, so it is taken off again as soon as
        // the choice has been read.
        cards.setFilter(QStringLiteral("CARD_TYPE = 0"));
        cards.setFiltered(true);
        const bool chosen = select.Selected(cards, cards.fieldByName(QStringLiteral("DESCRIPTION")).index());
        // The key is read while the filter is still on, because removing the filter may leave
        // another row current.
        const int card = chosen ? cards.fieldByName(QStringLiteral("CARD_ID")).asInteger() : 0;
        cards.setFiltered(false);
        if (!chosen) {
            CustInvBankChosen(0, {});
        } else {
            const QString number = Dialogs::instance().inputText(TranslateMessageText(QStringLiteral("card no")),
                                                                 TranslateMessageText(QStringLiteral("Énter customer card no: ")),
                                                                 QStringLiteral("00"));
            CustInvCardChosen(card, number);
        }
    } else {
        ClientDataSet& header = Header();
        if (header.state() == DataSetState::Browse)
            header.edit();
        // Clearing the field keeps an account chosen for an earlier payment method from staying on
        // the invoice.
        header.fieldByName(QStringLiteral("PAY_ACC_ID")).clear();
    }
    // The card number box depends on the payment method, so the panel is brought up to date after
    // each of the branches.
    showCashPanel();
}

void TfrCustInvoiceDetail::btnPostClick()
{
    // RunPosting is told just whether the invoice was posted: any outcome other than Posted counts
    // as not posted.
    RunPosting([] { return PostCustomerInvoice() == TInvoicePostOutcome::Posted; }, PostingReadsBack::Yes);
}

void TfrCustInvoiceDetail::BtnPrintClick()
{
    PrintCustomerInvoice();
}

bool TfrCustInvoiceDetail::DecideEditingIsAllowed()
{
    return CustInvoiceRules::EditingIsAllowed(Header());
}

void TfrCustInvoiceDetail::RecalculateTotals()
{
    dmSales->SetCustInvCalculateTotals();
}

void TfrCustInvoiceDetail::CompleteDocumentFields()
{
    // Prepares the stock side of the save from the header. The two delta callbacks below then do
    // the stock work for the header and the item rows.
    PrepareInvoiceStockSave(Header());
}

void TfrCustInvoiceDetail::HeaderDeltaCallback()
{
    InvoiceStockHeaderCallback();
}

void TfrCustInvoiceDetail::ItemDeltaCallback()
{
    InvoiceStockItemCallback();
}

// Reacts to a changed part or quantity; other fields need nothing here. The flag keeps header
// writes made by these rules from being taken for the user's, and it is cleared on failure too, or
// later customer changes would go unnoticed.
void TfrCustInvoiceDetail::ItemDataChange(const Field& changed)
{
    SkipDataChngEvent = true;
    try {
        if (changed.fieldName() == QStringLiteral("PART_ID"))
            CustInvItemPartChanged();
        else if (changed.fieldName() == QStringLiteral("QUANTITY"))
            CustInvItemQuantityChanged();
    } catch (const AppError&) {
        SkipDataChngEvent = false;
        throw;
    }
    SkipDataChngEvent = false;
}

// Checks the column being left. The part column completes the row; the quantity column compares
// the quantity with the warehouse's stock.
void TfrCustInvoiceDetail::ItemColumnExit(const QString& fieldName)
{
    // An empty item list still counts while a row is being inserted, since that is the first item
    // being typed and not yet posted.
    if (!EditingIsAllowed || !Items().active() || (Items().isEmpty() && Items().state() != DataSetState::Insert))
        return;
    if (fieldName == QLatin1String("PART_ID")) {
        SkipDataChngEvent = true;
        const auto skip = qScopeGuard([this] { SkipDataChngEvent = false; });
        CustInvPartColumnLeft();
    } else if (fieldName == QLatin1String("QUANTITY")) {
        const qint64 part = Items().fieldByName(QStringLiteral("PART_ID")).asLargeInt();
        if (part == 0) {
            // Column 0 is PART_ID, the first in the column list of the constructor: a quantity
            // without a part sends the user back there.
            itemsGrid->setSelectedIndex(0);
            return;
        }
        // A shortage is reported and the part's quantities elsewhere are shown, but the quantity
        // typed is left as it is.
        if (!CustInvQuantityIsShort())
            return;
        ShowTranslatedMessage(
            QStringLiteral("The required quantity is not available in this warehouse, other warehouses will be shown now"));
        SalesUi::ShowPartQuantities(this, part);
    }
}

// A posted invoice takes no items; an open one only once its header is
// ready for them, the box that lacks something given the focus.
bool TfrCustInvoiceDetail::HeaderCompleteForItems()
{
    // With editing closed there is nothing the user could fill in, so no box is given the focus.
    if (!EditingIsAllowed)
        return true;
    // Each missing part moves the focus and then leaves the switch for the common false below.
    switch (CustInvItemsBlock()) {
    case TInvoiceItemsBlock::None:
        return true;
    case TInvoiceItemsBlock::Warehouse:
        dbluStore->setFocus();
        break;
    case TInvoiceItemsBlock::Customer:
        dbluCustomer->setFocus();
        break;
    case TInvoiceItemsBlock::Order:
        dblOrderNo->setFocus();
        break;
    }
    return false;
}

// Runs after the base has set up the new document. LastCustomerId is read from the new row, or the
// first choice of a customer would be compared with the customer of the invoice shown before.
void TfrCustInvoiceDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    LastCustomerId = SalesUi::RowInteger(Header(), "CUSTOMER_ID");
    // Removes a replacement text that BrowseMode may have left from the previous invoice.
    lblStatus->clear();
    lblStatus->setVisible(false);
}

void TfrCustInvoiceDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    // Each invoice shown becomes the new basis of comparison for dbluCustomerClick, so a later
    // change is judged against this invoice's own customer.
    LastCustomerId = SalesUi::RowInteger(Header(), "CUSTOMER_ID");
    const QString replacement = ReplacementOfInvoiceText();
    lblStatus->setText(replacement);
    lblStatus->setVisible(!replacement.isEmpty());
}

// Sets the boxes that follow rules of their own. The customer can be chosen while the invoice is
// being inserted, and the warehouse while no order or project stands behind it: with ORDER_ID 120
// the warehouse box is disabled but the order box stays open to another choice.
void TfrCustInvoiceDetail::ExtraSetBtns()
{
    const ClientDataSet& header = Header();
    // An empty or closed header counts as having neither, and the test comes first so that no
    // field is read without a row.
    const bool ofOrderOrProject = header.active() && !header.isEmpty()
                                  && (header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt() > 0
                                      || header.fieldByName(QStringLiteral("PROJECT_ID")).asLargeInt() > 0);
    dbluCustomer->setEnabled(EditingIsAllowed && (header.state() == DataSetState::Insert || dmMis->Inserting));
    BitBtn2->setEnabled(EditingIsAllowed);
    dblOrderNo->setEnabled(EditingIsAllowed);
    dbluStore->setEnabled(EditingIsAllowed && !ofOrderOrProject);
    dbluCountCurr->setEnabled(EditingIsAllowed && SalesUi::RowInteger(header, "CASH") == 1);
}

void TfrCustInvoiceDetail::BeforeWholeDocumentDeleted()
{
    // The same preparation as for a save, made while the invoice's rows can still be read.
    PrepareInvoiceStockSave(Header());
}

bool TfrCustInvoiceDetail::ApplyWholeDocumentDeletion()
{
    // Deleting uses the same two stock callbacks as saving, so a change to either of them affects
    // both.
    return ApplyDeletionWith(InvoiceStockHeaderCallback, InvoiceStockItemCallback);
}
