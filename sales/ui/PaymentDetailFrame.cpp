/*
 * Runs the customer payment document: a header of bound boxes over the payments dataset and a grid
 * of invoice lines over the payment items. The constructor gives both datasets to TDocumentFrame
 * and builds and wires the boxes, and the overrides further down supply what is particular to
 * payments. A choice in a header box goes through runFormAction to a click handler, which leaves
 * the payment rules to functions outside the frame and then refreshes the boxes. The frame also
 * touches shared state, namely the owed-lines mask, the bank and card list filters and the
 * outstanding invoices dataset, and undoes its changes when done.
 */
#include "sales/ui/PaymentDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/PosSelectForm.h"
#include "foundation/ui/SelectRecordForm.h"
#include "ledger/DocumentImport.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "reports/SalesPrint.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/OutstandingInvoices.h"
#include "sales/CustomerPaymentPosting.h"
#include "sales/CustomerPaymentSave.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int PaymentListCommand = 49;
constexpr int PaymentRecordKind = 30;

// Gives 0 when the dataset is closed, has no row and is not inserting, or lacks the field. Callers
// can therefore test POSTED or PAYMENT_METHOD without checking the dataset first. The Insert test
// lets a new payment be read before its row is stored.
int paymentInt(const ClientDataSet& header, const char* name)
{
    const Field* f = header.active() && (header.hasRows() || header.state() == DataSetState::Insert)
                         ? header.findField(QString::fromLatin1(name))
                         : nullptr;
    return f ? f->asInteger() : 0;
}
}

using SalesUi::Bound;
using SalesUi::Lookup;

TfrPaymentDetail::TfrPaymentDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsPayments, *dmSales->cdsPayItems, PaymentListCommand, PaymentRecordKind, owner)
{
    setObjectName(QStringLiteral("frPaymentDetail"));
    // One bit of a shared mask, held for the life of the frame; the destructor clears the same bit
    // and leaves the others as they were.
    dmSales->OwedLinesShown |= TdmSales::PaymentLines;
    for (ClientDataSet* list : {dmReport->cdsCustLu, dmReport->cdsPaymentMethods, dmReport->cdsBankLu})
        if (list && !list->active())
            list->open();
    auto* grid = new QGridLayout(pnlMain);
    // Each logical column takes two grid columns, the caption and then its box: column 2 puts the
    // caption in grid column 4 and the box in 5.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    DBEdit14 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit14", "PAYMENT_ID");
    DBEdit14->setReadOnly(true);
    DBDateTimePicker2 = Bound<DBEdit>(pnlMain, MasterDs, "DBDateTimePicker2", "ENTRY_DATE");
    dbluCustomer = Lookup(pnlMain, MasterDs, "dbluCustomer", "CUSTOMER_ID", dmReport->cdsCustLu, "CUSTOMER_ID", "NAME");
    dbluFiscalYear = Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START",
                            "YearNo");
    dbluPeriod = Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    DBEdit4 = Bound<DBText>(pnlMain, MasterDs, "DBEdit4", "AMOUNT");
    DBEdit12 = Bound<DBText>(pnlMain, MasterDs, "DBEdit12", "DISCOUNT_AMOUNT");
    DBEdit1 = Bound<DBText>(pnlMain, MasterDs, "DBEdit1", "WRITE_OFF_AMOUNT");
    dbluPaymentMethod =
        Lookup(pnlMain, MasterDs, "dbluPaymentMethod", "PAYMENT_METHOD", dmReport->cdsPaymentMethods, "CODE", "DESCRIPTION");
    dbeCheckNo = Bound<DBEdit>(pnlMain, MasterDs, "dbeCheckNo", "CHECK_NO");
    edCardNo = Bound<DBEdit>(pnlMain, MasterDs, "edCardNo", "PAYMENT_CARD_NO");
    // The number is not typed here but asked for in dbluPaymentMethodClick; the box only shows it
    // masked.
    edCardNo->setReadOnly(true);
    edCardNo->setEchoMode(QLineEdit::Password);
    dbluBank = Lookup(pnlMain, MasterDs, "dbluBank", "BANK_ID", dmReport->cdsBankLu, "BANK_ID", "NAME");
    // Disabled until enableHeaderBoxes has looked at the payment method and the lines.
    dbluBank->setEnabled(false);
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    BitBtn3 = new QPushButton(QStringLiteral("Outstanding"), pnlMain);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    DBText2 = Bound<DBText>(pnlMain, MasterDs, "DBText2", "Creator");
    DBText1 = Bound<DBText>(pnlMain, MasterDs, "DBText1", "Editor");
    DBText3 = Bound<DBText>(pnlMain, MasterDs, "DBText3", "Branch");

    add(0, 0, "Payment no", DBEdit14);
    add(0, 1, "Date", DBDateTimePicker2);
    add(0, 2, "Customer", dbluCustomer);
    add(1, 0, "Year", dbluFiscalYear);
    add(1, 1, "Period", dbluPeriod);
    add(1, 2, "Payment method", dbluPaymentMethod);
    add(2, 0, "Bank", dbluBank);
    add(2, 1, "Reference", dbeCheckNo);
    add(2, 2, "Card no", edCardNo);
    // Spans grid columns 0 to 4, which leaves column 5 of the row for the button.
    grid->addWidget(Memo1, 3, 0, 1, 5);
    grid->addWidget(BitBtn3, 3, 5);
    add(4, 0, "Amount", DBEdit4);
    add(4, 1, "Discount", DBEdit12);
    add(4, 2, "Write off", DBEdit1);
    add(5, 0, "Entered by:", DBText2);
    add(5, 1, "Last editor:", DBText1);
    add(5, 2, "Branch", DBText3);

    SalesUi::AddItemColumns(itemsGrid->columns(),
                            {{"INVOICE_ID", "Invoice", true}, {"InvDate", "Date", true},
                             {"Owing", "Owing", true}, {"PAYMENT", "Payment", false},
                             {"DISCOUNT", "Discount", false}, {"WRITE_OFF_AMOUNT", "Write off  A.", false}});

    // QComboBox emits activated only for a choice by the user, so moving to another payment, which
    // changes the boxes from the dataset, does not run these handlers.
    connect(dbluCustomer, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluCustomerClick(); }); });
    connect(dbluPaymentMethod, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluPaymentMethodClick(); }); });
    connect(dbluBank, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluBankClick(); }); });
    connect(dbluFiscalYear, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluFiscalYearClick(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    dbluPeriod->installEventFilter(this);
    dbluBank->installEventFilter(this);
    // Stays last: enableHeaderBoxes and showCustomerAddress, reached from the mode overrides, use
    // the boxes without a null check.
    FinishConstruction();
}

TfrPaymentDetail::~TfrPaymentDetail()
{
    dmSales->OwedLinesShown &= ~TdmSales::PaymentLines;
    dmSales->cdsOutStandingInvoices->close();
}

bool TfrPaymentDetail::eventFilter(QObject* watched, QEvent* event)
{
    // FocusEntersOrLeaves lets only focus changes through, so whatever is not FocusIn here counts
    // as leaving.
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event))
        event->type() == QEvent::FocusIn ? PeriodBoxEnter() : PeriodBoxExit();
    if (watched == dbluBank && FocusEntersOrLeaves(watched, event)) {
        // The bank list belongs to dmReport and is shared, so it is narrowed to the payment method
        // only while this box has the focus.
        if (event->type() == QEvent::FocusIn)
            FilterPaymentBanks(paymentInt(Header(), "PAYMENT_METHOD"));
        else
            ClearBankListFilter();
    }
    return TDocumentFrame::eventFilter(watched, event);
}

// Posted payments are decided by level alone, others by level and department. Level 1 gets false
// on a posted payment and on an unposted one outside the own department, but true on an unposted
// one inside it; level 2 gets true in all three cases.
bool TfrPaymentDetail::DecideEditingIsAllowed()
{
    // Level 2 and up may still open a posted payment for editing; its save
    // is refused all the same.
    const bool lowLevel = CurEmpInt("SECURITY_LEVEL") <= 1;
    if (paymentInt(Header(), "POSTED") == 1)
        return !lowLevel;
    return !(lowLevel && OutsideOwnDepartment(paymentInt(Header(), "BR_DEP_ID")));
}

void TfrPaymentDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    // The memo is not bound to the dataset, so the address of the payment shown before would
    // otherwise stay.
    Memo1->clear();
    enableHeaderBoxes();
}

void TfrPaymentDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    enableHeaderBoxes();
    showCustomerAddress();
}

// The customer and the bank change only while the payment has no lines; the
// bank box serves cheques and transfers.
void TfrPaymentDetail::enableHeaderBoxes()
{
    // A closed items dataset counts as having no lines.
    const bool noLines = !Items().active() || Items().isEmpty();
    const int method = paymentInt(Header(), "PAYMENT_METHOD");
    dbluCustomer->setEnabled(noLines);
    // With method 2 and no lines the bank can be chosen; after the first line is added, or with
    // method 1, it cannot.
    dbluBank->setEnabled(noLines && (method == 2 || method == 3));
}

void TfrPaymentDetail::showCustomerAddress()
{
    const QVariant customer = Header().active() && Header().hasRows() ? Header().fieldByName(QStringLiteral("CUSTOMER_ID")).value()
                                                                      : QVariant();
    SalesUi::AddCustomerInfoToMemoBox(Memo1, customer);
}

void TfrPaymentDetail::dbluCustomerClick()
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    const QVariant customer = Header().fieldByName(QStringLiteral("CUSTOMER_ID")).value();
    // The locate also moves the customers dataset to the chosen customer, and must come before the
    // memo is filled: that call passes no customer, unlike the one in showCustomerAddress.
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), customer)) {
        tell("The check owner was not found, You have to enter it");
        return;
    }
    SalesUi::AddCustomerInfoToMemoBox(Memo1);
    // A bank chosen earlier is put through the same step as a fresh choice, now with the new
    // customer.
    if (!Header().fieldByName(QStringLiteral("BANK_ID")).isNull())
        CustPaymentBankChosen();
}

// A refused method ends the handler at once. An accepted one updates the bank box, and a card
// method goes on to ask for the card and its number.
void TfrPaymentDetail::dbluPaymentMethodClick()
{
    if (!CustPaymentMethodChosen())
        return;
    enableHeaderBoxes();
    if (!IsCardPaymentMethod(paymentInt(Header(), "PAYMENT_METHOD")))
        return;
    ClientDataSet& cards = *dmMain->cdsCreditCards;
    if (!cards.active())
        cards.open();
    // The card list is shared through dmMain, so its own filter is kept here and put back after
    // the choice.
    const QString filter = cards.filter();
    const bool filtered = cards.filtered();
    cards.setFilter(QStringLiteral("CARD_TYPE = 0"));
    cards.setFiltered(true);
    TfmSelectRecord select(this);
    select.setWindowTitle(tr("Select card"));
    select.showColumn(QStringLiteral("DESCRIPTION"), tr("Card Description"));
    const bool chosen = !cards.isEmpty() && select.Selected(cards, cards.fieldByName(QStringLiteral("DESCRIPTION")).index());
    // Read before the old filter returns, since changing the filter can move the current row. An
    // empty list or a cancelled choice gives card 0.
    const int card = chosen ? cards.fieldByName(QStringLiteral("CARD_ID")).asInteger() : 0;
    cards.setFilter(filter);
    cards.setFiltered(filtered);
    const QString number =
        card == 0 ? QString()
                  : Dialogs::instance().inputText(tr("card no"), tr("Énter customer card no: "), QStringLiteral("00"));
    // Called for card 0 too, then with no number, as the number is asked for only after a card is
    // chosen.
    CustPaymentCardChosen(card, number);
}

void TfrPaymentDetail::dbluBankClick()
{
    CustPaymentBankChosen();
}

void TfrPaymentDetail::dbluFiscalYearClick()
{
    DocumentFiscalYearChosen(Header());
}

void TfrPaymentDetail::BitBtn3Click()
{
    SalesUi::ShowOutstandingInvoices(this, TOutstandingParty::Customers);
}

// A missing customer holds back the lines only for a card method, and the focus then goes to the
// customer box.
bool TfrPaymentDetail::HeaderCompleteForItems()
{
    if (!Header().fieldByName(QStringLiteral("CUSTOMER_ID")).isNull())
        return true;
    if (IsCardPaymentMethod(paymentInt(Header(), "PAYMENT_METHOD"))) {
        dbluCustomer->setFocus();
        return false;
    }
    return true;
}

QString TfrPaymentDetail::ItemKeyField() const
{
    return QStringLiteral("INVOICE_ID");
}

// A double click on the invoice column counts as handled even when editing is not allowed; other
// columns are left to the caller.
bool TfrPaymentDetail::ItemDoubleClicked(const Field& field)
{
    if (field.fieldName() != QLatin1String("INVOICE_ID"))
        return false;
    if (EditingIsAllowed)
        pickInvoice();
    return true;
}

void TfrPaymentDetail::pickInvoice()
{
    if (!LoadPaymentLineInvoices()) {
        tell("Invoices already been paid");
        return;
    }
    ClientDataSet& open = *dmSales->cdsOutStandingInvoices;
    TfmPosSelect picker(this);
    picker.placeAtPointer();
    if (!picker.Selected(open, open.fieldByName(QStringLiteral("INVOICE_ID")).index(), captionText(QStringLiteral("Invoice"))))
        return;
    // The picker works on the dataset itself, so after a choice its current row is the invoice
    // picked. A cancelled picker returns earlier and leaves the line untouched.
    PaymentLineInvoiceChosen(open.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(),
                             open.fieldByName(QStringLiteral("OWED")).asMoney());
    postPickedLine();
}

// The column left does not matter, because the amounts of the line are checked together; that is
// why CompleteDocumentFields can call this without a name.
void TfrPaymentDetail::ItemColumnExit(const QString& fieldName)
{
    Q_UNUSED(fieldName);
    if (SkipDataChngEvent || paymentInt(Header(), "POSTED") == 1)
        return;
    if (!PaymentLineAmountsAccepted())
        tell("Amount was not accepted. It was changed.");
}

// The line being edited when Update is pressed is checked as if its column
// were left.
void TfrPaymentDetail::CompleteDocumentFields()
{
    if (Items().editing())
        ItemColumnExit({});
}

void TfrPaymentDetail::ItemDeltaCallback()
{
    CustPaymentItemsCallback();
}

void TfrPaymentDetail::RecalculateTotals()
{
    if (!dmMis->updating)
        CalcCustPaymentTotals();
    // Runs even while the totals are held back, because adding or deleting a line changes which
    // boxes are open: deleting the last line frees the customer again.
    enableHeaderBoxes();
}

// The posted label gives way once Update is enabled, so a posted payment being edited at level 2
// does not show it.
void TfrPaymentDetail::ExtraSetBtns()
{
    // The payment prints once it is saved, posted or not.
    BtnPrint->setEnabled(Header().active() && !Header().isEmpty() && Header().state() == DataSetState::Browse
                         && !Header().hasPendingChanges() && !Items().hasPendingChanges());
    // One posted mark, the label.
    lblStatus->setVisible(paymentInt(Header(), "POSTED") == 1 && !btnUpdate->isEnabled());
    imgStatus->setVisible(false);
}

void TfrPaymentDetail::BtnPrintClick()
{
    PrintCustomerPayment();
}

void TfrPaymentDetail::btnPostClick()
{
    // The number is read first and captured by value, so the posting does not depend on where the
    // header dataset stands when it runs. Any outcome but Posted is reported to RunPosting as
    // false.
    const qint64 payment = Header().fieldByName(QStringLiteral("PAYMENT_ID")).asLargeInt();
    RunPosting([payment] { return PostCustomerPayment(payment) == TInvoicePostOutcome::Posted; });
}

bool TfrPaymentDetail::ApplyWholeDocumentDeletion()
{
    // Deletion hands over the same items callback that ItemDeltaCallback runs.
    return ApplyDeletionWith({}, CustPaymentItemsCallback);
}
