/*
 * Runs the entry form of a vendor invoice: the header and its account lines come from the shared
 * dmSales datasets, and the user's choices go on to VendInvoiceRules, VendInvoiceOrderLines and
 * the posting code. The boxes are bound to the current header row, so a click handler reads the
 * new choice and derives the rest from it. LastVendorId and LastOrderId hold the value from when a
 * box got the focus, and the handlers compare with them to decide whether old lines must go.
 * BrowseMode and NewDocumentMode set which boxes are open; lines on the invoice shut the vendor,
 * order, cash and currency boxes.
 */
#include "purchasing/ui/AccPayInvDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "foundation/ui/SelectRecordForm.h"
#include "ledger/Shared.h"
#include "ledger/ui/AccSearchForm.h"
#include "sales/CustInvoiceEntry.h"
#include "purchasing/VendInvoiceOrderLines.h"
#include "purchasing/VendInvoicePosting.h"
#include "purchasing/VendInvoiceRules.h"
#include "sales/CustInvoicePosting.h"
#include "purchasing/ui/ShortVendForm.h"
#include "reports/SalesPrint.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {
constexpr int VendorInvoiceListCommand = 27;
}

TfrAccPayInvDetail::TfrAccPayInvDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsVendInvoice, *dmSales->cdsVendInvItems, VendorInvoiceListCommand, RecordKind::VendorInvoice,
                     owner)
{
    setObjectName(QStringLiteral("frAccPayInvDetail"));
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        auto* box = new DBEdit(pnlMain);
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(MasterDs);
        box->setDataField(QString::fromLatin1(field));
        box->setReadOnly(readOnly);
        return box;
    };
    // A null list leaves the box without a source; the order box needs this because it switches
    // between two. A source made here belongs to the box and is deleted with it.
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        auto* box = new DBLookupComboBox(pnlMain);
        box->setObjectName(QString::fromLatin1(name));
        if (list)
            box->setListSource(new DataSource(list, box));
        box->setKeyField(QString::fromLatin1(key));
        box->setListField(QString::fromLatin1(shown));
        box->setDataSource(MasterDs);
        box->setDataField(QString::fromLatin1(field));
        return box;
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    DBEdit14 = edit("DBEdit14", "INVOICE_ID", true);
    cbCash = new DBCheckBox(pnlMain);
    cbCash->setObjectName(QStringLiteral("cbCash"));
    cbCash->setText(QStringLiteral("Cash"));
    cbCash->setDataSource(MasterDs);
    cbCash->setDataField(QStringLiteral("CASH"));
    dbluCashPaymentMethod =
        lookup("dbluCashPaymentMethod", "PAYMENT_METHOD", dmReport->cdsPaymentMethods, "CODE", "DESCRIPTION");
    dbluVendor = lookup("dbluVendor", "VENDOR_ID", dmSales->cdsVendors, "VENDOR_ID", "NAME");
    BitBtn2 = new QPushButton(QStringLiteral("New"), pnlMain);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    dblOrderNo = lookup("dblOrderNo", "ORDER_ID", nullptr, "ORDER_ID", "ORDER_ID");
    // Two sources serve one box: the list of all orders shows the order the invoice already has,
    // and the list of orders not yet invoiced is put in while the user chooses. With the second
    // alone, an order already invoiced could not be shown.
    m_allOrders = new DataSource(dmReport->cdsPurOrdLu, dblOrderNo);
    m_openOrders = new DataSource(dmSales->cdsNonInvoicedPurOrd, dblOrderNo);
    dblOrderNo->setListSource(m_allOrders);
    dblOrderNo->setEnabled(false);
    // The filter reports when the focus enters or leaves the box; eventFilter uses that to
    // remember the old value and to switch the list.
    dblOrderNo->installEventFilter(this);
    dbluVendor->installEventFilter(this);
    dbluCountCurr = lookup("dbluCountCurr", "CC_CURRENCY", dmMain->cdsContCurrData, "CURR_ID", "CURR_NAME");
    dbluCountCurr->setEnabled(false);
    edDescrip = edit("edDescrip", "DESCRIPTION");
    dbedDiscount = edit("dbedDiscount", "DISCOUNT");

    auto* left = new QFormLayout;
    auto* middle = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Invoice id"), DBEdit14);
    auto* vendorRow = new QHBoxLayout;
    vendorRow->addWidget(dbluVendor, 1);
    vendorRow->addWidget(BitBtn2);
    left->addRow(label("Vendor"), vendorRow);
    left->addRow(label("Purchase order"), dblOrderNo);
    left->addRow(QString(), cbCash);
    lblCashMethod = label("Cash method");
    left->addRow(lblCashMethod, dbluCashPaymentMethod);
    left->addRow(label("Currency"), dbluCountCurr);
    middle->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    dbluFiscalYear = lookup("dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo");
    middle->addRow(label("Year"), dbluFiscalYear);
    dbluPeriod = lookup("dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "END_DATE");
    dbluPeriod->installEventFilter(this);
    middle->addRow(label("Period"), dbluPeriod);
    middle->addRow(label("Reference"), edit("DBEdit1", "INTERNAL_REF"));
    DBDateTimePicker2 = edit("DBDateTimePicker2", "DUE_DATE");
    middle->addRow(label("Due date"), DBDateTimePicker2);
    middle->addRow(label("Description"), edDescrip);
    const auto organisation = [this](DBLookupComboBox* box, ClientDataSet* list, const char* key, const char* field) {
        box->setListSource(new DataSource(list, box));
        box->setKeyField(QString::fromLatin1(key));
        box->setListField(QStringLiteral("NAME"));
        box->setDataSource(MasterDs);
        box->setDataField(QString::fromLatin1(field));
    };
    // The department and division boxes and their labels are not created here; they only get their
    // list and field.
    organisation(dbluDep, dmReport->cdsBrDepLu, "DEP_ID", "BR_DEP_ID");
    organisation(dbluDiv, dmReport->cdsBrDivLu, "DIV_ID", "BR_DIV_ID");
    middle->addRow(lblDep, dbluDep);
    middle->addRow(lblDiv, dbluDiv);
    right->addRow(label("Amount"), edit("DBEdit4", "AMOUNT", true));
    right->addRow(label("Tax total"), edit("DBEdit5", "TOTAL_TAX", true));
    right->addRow(label("Payment"), edit("DBEdit2", "PAYMENT", true));
    right->addRow(label("Discount"), dbedDiscount);
    lblReturns = label("Returns");
    edReturns = edit("edReturns", "PUR_RET_AMOUNT", true);
    right->addRow(lblReturns, edReturns);
    right->addRow(label("Amount due"), edit("edDue", "Balance", true));
    btnFullInfo = new QPushButton(QStringLiteral("..."), pnlMain);
    btnFullInfo->setObjectName(QStringLiteral("btnFullInfo"));
    right->addRow(QString(), btnFullInfo);
    // Who entered and last changed the invoice, and its branch.
    auto* people = new QFormLayout;
    const auto shown = [this](const char* name, const char* field) {
        auto* text = new DBText(pnlMain);
        text->setObjectName(QString::fromLatin1(name));
        text->setDataSource(MasterDs);
        text->setDataField(QString::fromLatin1(field));
        return text;
    };
    DBText2 = shown("DBText2", "Creator");
    DBText1 = shown("DBText1", "Editer");
    DBText3 = shown("DBText3", "Branch");
    people->addRow(label("Entered by:"), DBText2);
    people->addRow(label("Last editor:"), DBText1);
    people->addRow(label("Branch:"), DBText3);
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addLayout(right);
    layout->addLayout(people);

    // The account as the user knows it, its number and name; the key stays
    // out of sight.
    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("Account")).setTitle(QStringLiteral("Account"));
    columns.add(QStringLiteral("Description")).setTitle(QStringLiteral("Account name"));
    columns.add(QStringLiteral("AMOUNT")).setTitle(QStringLiteral("Amount"));

    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    // The activated signal comes only from the user's choice, not from a value set in code, so the
    // handlers may write the field without calling themselves. It also comes when the same entry
    // is chosen again, which is why the handlers compare with the remembered value.
    connect(dbluVendor, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluVendorClick(); }); });
    connect(dbluFiscalYear, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluFiscalYearClick(); }); });
    // The clicked signal is not sent when the box changes with the data, so only the user's own
    // click passes true and writes to the header.
    connect(cbCash, &QCheckBox::clicked, this, [this] { runFormAction([this] { cbCashClick(true); }); });
    connect(dbluCashPaymentMethod, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluCashPaymentMethodClick(); }); });
    connect(dblOrderNo, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dblOrderNoClick(dblOrderNo->keyValue().toLongLong()); }); });
    connect(dbluDep, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { dbluDepClick(); }); });
    connect(btnFullInfo, &QPushButton::clicked, this, [this] { btnFullInfoClick(); });
    // A due date the user typed, once the box has written it.
    connect(DBDateTimePicker2, &QLineEdit::textEdited, this, [this] { m_dueDateTyped = true; });
    connect(DBDateTimePicker2, &QLineEdit::editingFinished, this, [this] {
        // The signal can come twice for one entry, at Enter and again when the focus leaves.
        // Taking the flag and clearing it in one step runs the rule once, and not at all when the
        // user only passed through the box.
        if (!std::exchange(m_dueDateTyped, false))
            return;
        // Queued, so the rule runs after the handlers of the present event have finished, the
        // box's own included.
        QMetaObject::invokeMethod(this, [this] { runFormAction([this] { DBDateTimePicker2Click(); }); }, Qt::QueuedConnection);
    });
    itemsGrid->installEventFilter(this);
    // One editor serves all lines. As a child of the viewport it shares the grid's cell
    // coordinates, so a cell's rectangle can be used as its geometry unchanged.
    m_accountEditor = new QLineEdit(itemsGrid->viewport());
    m_accountEditor->setObjectName(QStringLiteral("edAccount"));
    m_accountEditor->hide();
    m_accountEditor->installEventFilter(this);
    // Answers true only for a real account, so a category closed without one counts as a cancel.
    // It is held in a member that can be replaced or emptied; ItemDoubleClicked tests it before
    // the call.
    PickAccount = [](qint64& account) {
        int category = 0;
        return PickCategoryAccount(category, account) && account != 0;
    };
    FinishConstruction();
}

bool TfrAccPayInvDetail::DecideEditingIsAllowed()
{
    return VendInvoiceRules::EditingIsAllowed(Header());
}

// Opens and shuts the boxes to suit the row shown. Vendor, order, currency and cash must not
// change under existing lines, so any line shuts all four; the order also needs a vendor and the
// right to edit.
void TfrAccPayInvDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    const bool hasItems = Items().active() && !Items().isEmpty();
    const bool hasVendor = Header().active() && !Header().isEmpty() && !F(Header(), "VENDOR_ID").isNull();
    dbluVendor->setEnabled(!hasItems);
    BitBtn2->setEnabled(!hasItems && EditingIsAllowed);
    dblOrderNo->setEnabled(!hasItems && hasVendor && EditingIsAllowed);
    showOrderAmongAllOrders();
    cbCashClick(false);
    cbCash->setEnabled(!hasItems);
    // cbCashClick returns early when there is no header row and then leaves the currency box
    // untouched, so the box is shut here as well.
    if (hasItems)
        dbluCountCurr->setEnabled(false);
    const bool returns = Header().active() && !Header().isEmpty() && F(Header(), "DEBIT_MEMO_ID").asLargeInt() != 0;
    lblReturns->setVisible(returns);
    edReturns->setVisible(returns);
    if (Header().active() && !Header().isEmpty())
        SalesUi::SetRecordInfo(TranslateMessageText(QStringLiteral("INVOICE IS ")),
                               TranslateMessageText(F(Header(), "POSTED").asInteger() == 1 ? QStringLiteral("POSTED")
                                                                                         : QStringLiteral("NOT POSTED")),
                               {});
}

void TfrAccPayInvDetail::dbluDepClick()
{
    VendInvoiceRules::DepartmentChosen(Header());
}

// The period list is shared through dmMain. It is narrowed to the invoice's fiscal year only while
// the box has the focus; an empty filter text switches filtering off instead.
void TfrAccPayInvDetail::dbluPeriodEnter()
{
    ClientDataSet& periods = *dmMain->cdsPeriodLu;
    const QString filter = FiscalYearPeriodsFilter(F(Header(), "FISCAL_YEAR").value());
    periods.setFilter(filter);
    periods.setFiltered(!filter.isEmpty());
}

// Clears the filter and does not bring back an earlier one, so a filter set elsewhere on this list
// does not survive a visit to the box.
void TfrAccPayInvDetail::dbluPeriodExit()
{
    dmMain->cdsPeriodLu->setFiltered(false);
    dmMain->cdsPeriodLu->setFilter(QString());
}

void TfrAccPayInvDetail::DBDateTimePicker2Click()
{
    // The call arrives queued, so the state is checked now and not when the user typed: by this
    // time the header may be closed, empty or read-only.
    if (!EditingIsAllowed || Header().readOnly() || !Header().active() || Header().isEmpty())
        return;
    VendInvoiceRules::DueDateChosen(Header());
}

void TfrAccPayInvDetail::btnFullInfoClick()
{
    // Switches between two heights: a panel of 185 grows to 260, and one above 200 shrinks back to
    // 185.
    pnlMain->setFixedHeight(pnlMain->height() <= 200 ? 260 : 185);
}

QString TfrAccPayInvDetail::ItemKeyField() const
{
    return QStringLiteral("ACCOUNT_ID");
}

// False leaves a double click on another column unhandled. On the two account columns the answer
// is true even when editing is not allowed or the pick is cancelled, so the click counts as dealt
// with and the line stays as it was.
bool TfrAccPayInvDetail::ItemDoubleClicked(const Field& field)
{
    const QString name = field.fieldName();
    if (name != QLatin1String("Account") && name != QLatin1String("Description"))
        return false;
    ClientDataSet& items = Items();
    if (!EditingIsAllowed || items.readOnly() || !PickAccount)
        return true;
    qint64 account = 0;
    if (!PickAccount(account))
        return true;
    // A line already being inserted or edited takes the account as it is. From browsing, an empty
    // list has no row to edit and needs a new one.
    if (items.state() == DataSetState::Browse)
        items.isEmpty() ? items.append() : items.edit();
    F(items, "ACCOUNT_ID").setAsLargeInt(account);
    return true;
}

// Acts only when the shared year list stands on another year than the one chosen. It then moves
// the list there and empties PERIOD, because the old period end belongs to the former year. A year
// that is not found leaves the period alone.
void TfrAccPayInvDetail::dbluFiscalYearClick()
{
    ClientDataSet& header = Header();
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    const QVariant year = F(header, "FISCAL_YEAR").value();
    if (year.isNull() || !years.active() || years.isEmpty() || F(years, "FISCAL_YEAR_START").value() == year)
        return;
    if (!years.locate(QStringLiteral("FISCAL_YEAR_START"), year))
        return;
    if (header.state() == DataSetState::Browse)
        header.edit();
    F(header, "PERIOD").clear();
}

void TfrAccPayInvDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    dbluVendor->setEnabled(true);
    // An order can be chosen only once a vendor is set and while there are no lines, since taking
    // an order fills the lines.
    dblOrderNo->setEnabled(!F(Header(), "VENDOR_ID").isNull() && (!Items().active() || Items().isEmpty()));
    cbCash->setEnabled(true);
    cbCashClick(false);
    lblReturns->setVisible(false);
    edReturns->setVisible(false);
}

// Serves two purposes. With false, as the mode methods call it, it only adapts the boxes to the
// row and must not start an edit; with true it also writes the currency to the header.
void TfrAccPayInvDetail::cbCashClick(bool byUser)
{
    ClientDataSet& header = Header();
    if (!header.active() || header.isEmpty())
        return;
    const bool cash = F(header, "CASH").asInteger() == 1;
    const bool hasOrder = F(header, "ORDER_ID").asLargeInt() != 0;
    lblCashMethod->setVisible(cash);
    dbluCashPaymentMethod->setVisible(cash);
    dbedDiscount->setReadOnly(!cash);
    // The currency is free only for a cash invoice with neither an order nor lines. For example, a
    // cash invoice with ORDER_ID 15 keeps the box shut even before its first line.
    dbluCountCurr->setEnabled(cash && !hasOrder && (!Items().active() || Items().isEmpty()));
    if (!byUser)
        return;
    if (header.state() == DataSetState::Browse)
        header.edit();
    // Done on unticking as well as on ticking: CC_CURRENCY goes back to the one that matches the
    // header's CURRENCY_ID, so a currency picked by hand is lost. Without a vendor it is emptied.
    if (!F(header, "VENDOR_ID").isNull())
        F(header, "CC_CURRENCY").setAsInteger(GetCurrencyIsoId(F(header, "CURRENCY_ID").asInteger()));
    else
        F(header, "CC_CURRENCY").clear();
}

// Sends the payment method to the rule that sets the paying account, asking first for a bank or a
// card where the method needs one. Method 2 asks for a bank, method 5 for a card, and method 9
// clears the account.
void TfrAccPayInvDetail::dbluCashPaymentMethodClick()
{
    ClientDataSet& header = Header();
    const int method = F(header, "PAYMENT_METHOD").asInteger();
    // A pick list over a company list: the chosen row's key, 0 when none.
    const auto pick = [this](ClientDataSet& rows, const char* title, const char* field, const char* caption,
                             const char* key) {
        TfmSelectRecord select(this);
        select.setWindowTitle(TranslateMessageText(QString::fromLatin1(title)));
        select.showColumn(QString::fromLatin1(field), TranslateMessageText(QString::fromLatin1(caption)));
        if (!rows.active())
            rows.open();
        if (!select.Selected(rows, rows.fieldByName(QString::fromLatin1(field)).index()))
            return 0;
        return rows.fieldByName(QString::fromLatin1(key)).asInteger();
    };
    if (method == 1) {
        VendInvoiceRules::CashAccountChosen(header);
    } else if (method == 2 || method == 3) {
        // A cancelled list passes 0, which the rule answers with the cash account and not with an
        // unchanged invoice.
        VendInvoiceRules::BankChosen(header, pick(*dmMain->cdsBanks, "Select bank", "NAME", "Bank Name", "BANK_ID"));
    } else if (method >= 4 && method <= 8) {
        ClientDataSet& cards = *dmMain->cdsCreditCards;
        if (!cards.active())
            cards.open();
        int card = 0;
        {
            const QString filter = cards.filter();
            const bool filtered = cards.filtered();
            // Puts the shared card list's own filter back when the inner block ends, also when the
            // pick raises an error. The block closes before CardChosen, which therefore runs with
            // the list as it was.
            const auto restore = qScopeGuard([&] {
                cards.setFilter(filter);
                cards.setFiltered(filtered);
            });
            cards.setFilter(QStringLiteral("CARD_TYPE = 1"));
            cards.setFiltered(true);
            card = pick(cards, "Select card", "DESCRIPTION", "Card Description", "CARD_ID");
        }
        VendInvoiceRules::CardChosen(header, card);
    } else {
        VendInvoiceRules::PaymentMethodCleared(header);
    }
}

// Prepares the box for a choice: it remembers the present order for dblOrderNoClick, puts the
// vendor list on the invoice's vendor and switches the box to the orders not yet invoiced. On a
// posted invoice it sends the focus away before any of this.
void TfrAccPayInvDetail::dblOrderNoEnter()
{
    ClientDataSet& header = Header();
    if (F(header, "POSTED").asInteger() == 1) {
        ShowTranslatedMessage(QStringLiteral("Posted records, changes are not allowed"));
        edDescrip->setFocus();
        return;
    }
    LastOrderId = F(header, "ORDER_ID").asLargeInt();
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), F(header, "VENDOR_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
    ClientDataSet& orders = *dmSales->cdsNonInvoicedPurOrd;
    // Read afresh at each entry, so that orders placed or invoiced since the last visit are taken
    // into account.
    orders.active() ? orders.refresh() : orders.open();
    dblOrderNo->setListSource(m_openOrders);
    if (!orders.isEmpty())
        return;
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                              "None of the existing purchase orders belongs to this vendor. Do you want a list"
                                              " of outstanding purchase order vendors?"))))
        return;
    ShowTranslatedMessage(VendInvoiceOrderLines::OutstandingOrderVendors());
}

// The remembered order is good only for one visit to the box; the list of all orders comes back so
// that the chosen one can be shown.
void TfrAccPayInvDetail::dblOrderNoExit()
{
    showOrderAmongAllOrders();
    LastOrderId = 0;
}

// The box shows the invoice's order from the list of all orders, read
// again when the order is not in it (one placed since it was read).
void TfrAccPayInvDetail::showOrderAmongAllOrders()
{
    const QVariant order = Header().active() ? F(Header(), "ORDER_ID").value() : QVariant();
    ClientDataSet& all = *dmReport->cdsPurOrdLu;
    // An invoice without an order, or with order 0, does not cause a reading of the list.
    if (!order.isNull() && order.toLongLong() != 0
        && (!all.active() || all.lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("ORDER_ID")).isNull()))
        dmReport->UpdatePurOrdLookUp();
    dblOrderNo->setListSource(m_allOrders);
}

// Replaces the invoice's lines with those of the chosen order. If order 15 was there with lines
// and the user picks 20, he is asked first; No puts 15 back, Yes fills from 20 and shuts the boxes
// that depend on it.
void TfrAccPayInvDetail::dblOrderNoClick(qint64 orderId)
{
    ClientDataSet& header = Header();
    const qint64 previous = LastOrderId;
    // By now the field may hold the new choice, so each way of giving up must write the former
    // order back, or empty the field when there was none.
    const auto putBack = [&] {
        if (header.state() == DataSetState::Browse)
            header.edit();
        if (previous != 0)
            F(header, "ORDER_ID").setAsLargeInt(previous);
        else
            F(header, "ORDER_ID").clear();
    };
    if (F(header, "VENDOR_ID").isNull()) {
        dblOrderNo->setEnabled(false);
        putBack();
        ShowTranslatedMessage(QStringLiteral("Vendor has to be selected first"));
        dbluVendor->setFocus();
        return;
    }
    // Choosing the same order again must not fill the lines anew, as that would cost the user his
    // changes to them.
    if (orderId == 0 || orderId == previous) {
        edDescrip->setFocus();
        return;
    }
    if (previous != 0 && !Items().isEmpty()
        && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Old order items will be deleted. Continue?")))) {
        putBack();
        edDescrip->setFocus();
        return;
    }
    try {
        VendInvoiceOrderLines::FillFromPurchaseOrder(header, Items(), orderId);
    } catch (const AppError&) {
        // The order is put back before the error goes on, so the header does not name an order
        // whose lines were not taken.
        putBack();
        throw;
    }
    // Set before the box is disabled, because disabling a box that has the focus makes the focus
    // leave it, and dblOrderNoExit then resets the value.
    LastOrderId = orderId;
    dblOrderNo->setEnabled(false);
    dbluCountCurr->setEnabled(false);
    dbluVendor->setEnabled(false);
}

// Number and name are two views of the same ACCOUNT_ID, so typing in either column opens the
// account editor.
bool TfrAccPayInvDetail::accountColumnSelected() const
{
    const Field* field = itemsGrid->selectedField();
    return field && (field->fieldName() == QLatin1String("Account") || field->fieldName() == QLatin1String("Description"));
}

// Lays the editor over the current cell. The key that opened it becomes its first character, and
// setText leaves the cursor behind it, so the user types on without a gap.
void TfrAccPayInvDetail::showAccountEditor(const QString& typed)
{
    m_accountEditor->setGeometry(itemsGrid->visualRect(itemsGrid->currentIndex()));
    m_accountEditor->setText(typed);
    m_accountEditor->show();
    m_accountEditor->setFocus();
}

// Takes the typed text as the line's account. An empty text changes nothing, and an unknown one
// brings a message and leaves the line as it was.
void TfrAccPayInvDetail::accountEditorLeft()
{
    // Hiding the editor takes its focus away and so calls this method again from eventFilter. The
    // flag and the visibility test stop that second run; without them one entry could be looked up
    // and written twice.
    if (m_leavingAccountEditor || !m_accountEditor->isVisible())
        return;
    m_leavingAccountEditor = true;
    const auto done = qScopeGuard([this] { m_leavingAccountEditor = false; });
    const QString typed = m_accountEditor->text().trimmed();
    m_accountEditor->hide();
    if (typed.isEmpty())
        return;
    const qint64 account = VendInvoiceRules::TypedAccount(typed);
    if (account == 0) {
        ShowTranslatedMessage(QStringLiteral("The Account was not found"));
        return;
    }
    runFormAction([&] {
        ClientDataSet& items = Items();
        if (items.state() == DataSetState::Browse)
            items.isEmpty() ? items.append() : items.edit();
        F(items, "ACCOUNT_ID").setAsLargeInt(account);
    });
    itemsGrid->viewport()->update();
}

// True means the key is used up; false leaves it to the line editor.
bool TfrAccPayInvDetail::accountEditorKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        // Emptied before it is hidden: the loss of focus that follows ends in accountEditorLeft,
        // which then finds no text and writes no account.
        m_accountEditor->clear();
        m_accountEditor->hide();
        itemsGrid->setFocus();
        return true;
    }
    const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
    // Keys that change the text or move within it stay in the editor. Others, such as Tab, Enter
    // or the up arrow, go to the grid, which is given accountEditorLeft as the step that stores
    // the account.
    if (typing || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Left
        || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
        return false;
    itemsGrid->endCellTyping(*key, [this] { accountEditorLeft(); });
    return true;
}

bool TfrAccPayInvDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_accountEditor) {
        if (event->type() == QEvent::KeyPress)
            return accountEditorKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut)
            accountEditorLeft();
        return false;
    }
    if (watched == itemsGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter carries a text too, but not a printable one, so it does not open the editor. A
        // letter pressed with Ctrl or Alt is a shortcut and goes on to the grid.
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint()
                            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typing && accountColumnSelected() && EditingIsAllowed && !Items().readOnly()) {
            showAccountEditor(key->text());
            return true;
        }
    }
    // A box's own drop-down list neither enters nor leaves it.
    const bool entersOrLeaves = FocusEntersOrLeaves(watched, event);
    const bool enters = entersOrLeaves && event->type() == QEvent::FocusIn;
    // The vendor is noted on entry and forgotten on leaving, so dbluVendorClick can tell the
    // former vendor from the one the click has just put in the field.
    if (watched == dbluVendor && entersOrLeaves)
        LastVendorId = enters ? F(Header(), "VENDOR_ID").asInteger() : 0;
    else if (watched == dblOrderNo && entersOrLeaves)
        runFormAction([this, enters] { enters ? dblOrderNoEnter() : dblOrderNoExit(); });
    else if (watched == dbluPeriod && entersOrLeaves) {
        if (event->type() == QEvent::FocusIn)
            runFormAction([this] { dbluPeriodEnter(); });
        else
            dbluPeriodExit();
    }
    // Focus events are only observed here and still go on, so the boxes handle them as usual.
    return TDocumentFrame::eventFilter(watched, event);
}

void TfrAccPayInvDetail::CompleteDocumentFields()
{
    VendInvoiceRules::CompletePayment(Header());
}

// Besides the amount, this shuts the currency and cash boxes as soon as a line exists, without
// waiting for the next BrowseMode.
void TfrAccPayInvDetail::RecalculateTotals()
{
    VendInvoiceRules::RecalculateAmount(Header(), Items());
    if (Items().active() && !Items().isEmpty()) {
        dbluCountCurr->setEnabled(false);
        cbCash->setEnabled(false);
    }
}

bool TfrAccPayInvDetail::HeaderCompleteForItems()
{
    if (!F(Header(), "VENDOR_ID").isNull())
        return true;
    ShowTranslatedMessage(QStringLiteral("The Vendor number has to be selected before adding items"));
    dbluVendor->setFocus();
    return false;
}

// The buttons are set again after a failure too. The form is left only when the invoice was really
// posted; any other outcome keeps it open for the user.
void TfrAccPayInvDetail::btnPostClick()
{
    TInvoicePostOutcome outcome = TInvoicePostOutcome::Refused;
    try {
        outcome = PostVendorInvoice();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        SetBtns();
        return;
    }
    SetBtns();
    if (outcome == TInvoicePostOutcome::Posted)
        btnBackClick(false);
}

void TfrAccPayInvDetail::BtnPrintClick()
{
    PrintVendorInvoice();
}

// Carries a newly chosen vendor into the header. The old lines are settled first, since the user
// may still refuse there; only then are the due date, the discount date and, with withCurrency,
// the currency taken from the vendor.
void TfrAccPayInvDetail::dbluVendorClick(bool withCurrency)
{
    ClientDataSet& header = Header();
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (F(header, "VENDOR_ID").isNull())
        return;
    // Another vendor than the one shown before: the lines of the former go,
    // when the user agrees.
    const int previous = LastVendorId;
    // The same vendor chosen again changes nothing, so dates the user has altered by hand stay. A
    // previous value of 0 means none is remembered, and the vendor's terms are applied.
    if (previous != 0 && F(header, "VENDOR_ID").asInteger() == previous) {
        edDescrip->setFocus();
        return;
    }
    if (previous != 0 && Items().active() && !Items().isEmpty()) {
        if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Old order items will be deleted. Continue?")))) {
            ShowTranslatedMessage(QStringLiteral("changes aborted"));
            if (header.state() == DataSetState::Browse)
                header.edit();
            // The field already holds the new vendor, so a refusal has to write the former one
            // back.
            F(header, "VENDOR_ID").setAsInteger(previous);
            edDescrip->setFocus();
            return;
        }
        // A line still being edited is settled before the deletion. The loop never steps on,
        // because each deletion brings another row into place; it ends when none is left.
        Items().checkBrowseMode();
        for (Items().first(); !Items().isEmpty();)
            Items().deleteRecord();
    }
    LastVendorId = F(header, "VENDOR_ID").asInteger();
    // Leaves the vendor list on the chosen vendor; the days and the currency below are read from
    // that row.
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), F(header, "VENDOR_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Vendor was not found")));
    if (header.state() == DataSetState::Browse)
        header.edit();
    const QDate entry = F(header, "ENTRY_DATE").asDate();
    if (entry.isValid()) {
        // An entry date of 10 March with 30 DUE_DAYS gives 9 April, and with 10 DISCOUNT_DAYS a
        // discount date of 20 March. Without a valid entry date both stay as they are.
        F(header, "DUE_DATE").setAsDate(entry.addDays(F(vendors, "DUE_DAYS").asInteger()));
        F(header, "DISCOUNT_D").setAsDate(entry.addDays(F(vendors, "DISCOUNT_DAYS").asInteger()));
    }
    const QVariant currency = F(vendors, "CURRENCY_ID").value();
    // A currency the company does not keep, or none, leaves the header's currency unchanged.
    if (withCurrency && currency.toInt() > 0 && dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), currency)) {
        F(header, "CURRENCY_ID").setValue(currency);
        F(header, "CC_CURRENCY").setAsInteger(GetCurrencyIsoId(currency.toInt()));
    }
    dblOrderNo->setEnabled(Items().isEmpty());
}

// Finds a vendor by phone number, or has a new one entered, and puts it on the invoice. A number
// passed in skips the question; a blank answer ends it.
void TfrAccPayInvDetail::BitBtn2Click(const QString& mobile)
{
    QString number = mobile;
    if (number.isEmpty())
        number = Dialogs::instance()
                     .inputText(TranslateMessageText(QStringLiteral("Input vendor phone")),
                                TranslateMessageText(QStringLiteral("Enter vendor phone: ")), QString())
                     .trimmed();
    if (number.isEmpty())
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.locate(QStringLiteral("MOBILE"), number)) {
        if (!PartyRules::PartyCreationIsAllowed()) {
            ShowTranslatedMessage(QStringLiteral("You are not allowed to add vendors"));
            return;
        }
        vendors.setReadOnly(false);
        vendors.append();
        // Kept because the list may stand on another row after the form closes. Finding this key
        // again, with nothing pending, is the sign that the vendor was saved.
        const QVariant key = F(vendors, "VENDOR_ID").value();
        F(vendors, "MOBILE").setAsString(number);
        F(vendors, "CURRENCY_ID").setValue(CompanyCurrencyId());
        TfmShortVend form(this);
        SalesUi::ExecModal(form);
        // Cancelled, or not saved: the invoice keeps its vendor.
        if (vendors.hasPendingChanges() || !vendors.locate(QStringLiteral("VENDOR_ID"), key))
            return;
    }
    ClientDataSet& header = Header();
    // The button bypasses the vendor box, so the former vendor is noted here before the field
    // changes. Without it dbluVendorClick would see no previous vendor and leave the old lines in
    // place without asking.
    LastVendorId = F(header, "VENDOR_ID").asInteger();
    if (header.state() == DataSetState::Browse)
        header.edit();
    F(header, "VENDOR_ID").setValue(F(vendors, "VENDOR_ID").value());
    dbluVendorClick(true);
}
