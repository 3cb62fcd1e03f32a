/*
 * Edits one electronic payment: the boxes show the current row of cdsBankTrans and the grid shows
 * its lines in cdsBankTransItems, both shared with other frames through dmSales. The rules for
 * choosing a bank or card, checking a line, adding up, saving and posting are free functions that
 * work on those datasets; the methods here call them and then redraw. showPaidUsing is the common
 * redraw, run after a mode change, a new payment method and each recalculation. Handlers and
 * filters placed on the shared datasets last as long as the frame and are taken off in the
 * destructor.
 */
#include "banking/ui/BankTransDetailFrame.h"

#include "banking/CheckSave.h"
#include "banking/TransferPosting.h"
#include "banking/TransferSave.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/PosSelectForm.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/DocumentVoucher.h"
#include "sales/OutstandingInvoices.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int TransferListCommand = 53;

// Narrows to int, which suits the flags and keys read through it here; TRANSFER_ID is read with
// asLargeInt instead.
int headerInt(const ClientDataSet& header, const char* name)
{
    return int(SalesUi::RowInteger(header, name));
}

// A list filtered while the frame lives, put back as it was after.
struct KeptFilter {
    // The old filter and its on/off state are read in the initialiser list, before the body
    // overwrites them.
    KeptFilter(ClientDataSet& list, const QString& filter)
        : list(list), former(list.filter()), wasFiltered(list.filtered())
    {
        list.setFilter(filter);
        list.setFiltered(true);
    }
    // Two of these on one list must end in the reverse order of their creation, or the older
    // filter text would be put back too early.
    ~KeptFilter()
    {
        list.setFilter(former);
        list.setFiltered(wasFiltered);
    }
    // Held by reference, so the dataset must outlive this object.
    ClientDataSet& list;
    QString former;
    bool wasFiltered;
};
}

using SalesUi::Bound;
using SalesUi::Lookup;

// A line is checked before it is stored (a refused line stays in edit); a
// new line of a card payment takes its vendor; the company cards only are
// offered while the frame lives.
struct TfrBankTransDetail::Hooks {
    // The handlers are replaced for as long as this object lives. The card filter hides the other
    // cards from every user of cdsCreditCards meanwhile, not just from this frame's box.
    explicit Hooks(ClientDataSet& items)
        : beforePost(items.beforePost,
                     [](ClientDataSet&) {
                         // Throwing is what refuses the line: the exception leaves the post before
                         // the row is stored.
                         if (!TransferLineAccepted())
                             throw AbortError();
                     }),
          afterInsert(items.afterInsert, [](ClientDataSet&) { TransferLineInserted(); }),
          companyCards(dmMain->cdsCreditCards->opened(), QStringLiteral("CARD_TYPE = 1"))
    {
    }
    ScopedHandler<ClientDataSet::Notify> beforePost;
    ScopedHandler<ClientDataSet::Notify> afterInsert;
    KeptFilter companyCards;
};

TfrBankTransDetail::TfrBankTransDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsBankTrans, *dmSales->cdsBankTransItems, TransferListCommand, RecordKind::BankTransfer, owner)
{
    setObjectName(QStringLiteral("frBankTransDetail"));
    // One bit of a shared set of flags; the destructor clears the same bit and leaves the others
    // as they are.
    dmSales->OwedLinesShown |= TdmSales::TransferLines;
    // The lookup boxes below read from these lists, so they are opened first. A null list or one
    // already open is skipped.
    for (ClientDataSet* list : {dmReport->cdsBankLu, dmSales->cdsVendors, dmSales->cdsVendInvoice, dmMain->cdsBanks})
        if (list && !list->active())
            list->open();
    // Comes before the boxes are made, so that dbluCards is bound to a card list already narrowed
    // to company cards.
    m_hooks = std::make_unique<Hooks>(Items());
    auto* grid = new QGridLayout(pnlMain);
    // Each caption and box pair takes two grid columns: pair 0 uses columns 0 and 1, pair 2 uses
    // columns 4 and 5.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    DBEdit1 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit1", "TRANSFER_ID");
    DBEdit1->setReadOnly(true);
    DBDateTimePicker1 = Bound<DBEdit>(pnlMain, MasterDs, "DBDateTimePicker1", "ENTRY_DATE");
    dbluFiscalYear = Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START",
                            "YearNo");
    dbluPeriod = Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    rgPaymentMethod = Bound<DBRadioGroup>(pnlMain, MasterDs, "rgPaymentMethod", "CARD_PAID");
    rgPaymentMethod->setTitle(QStringLiteral("Payment Method"));
    rgPaymentMethod->setItems({QStringLiteral("Transfer"), QStringLiteral("Credit Card")});
    // These are the values stored in CARD_PAID, in the order of the captions above: "Credit Card"
    // stores 1, the number the rest of this code tests for.
    rgPaymentMethod->setValues({QStringLiteral("0"), QStringLiteral("1")});
    rgPaymentMethod->setColumns(2);
    dbluBanks = Lookup(pnlMain, MasterDs, "dbluBanks", "BANK_ID", dmReport->cdsBankLu, "BANK_ID", "NAME");
    dbluCards = Lookup(pnlMain, MasterDs, "dbluCards", "CARD_ID", dmMain->cdsCreditCards, "CARD_ID", "DESCRIPTION");
    // The width follows the longest entry and may not shrink below it, so a long bank or card name
    // is not cut off.
    for (QComboBox* box : {static_cast<QComboBox*>(dbluBanks), static_cast<QComboBox*>(dbluCards)}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
    }
    // Both boxes share one grid cell; showPaidUsing shows one of them at a time.
    auto* paidUsing = new QWidget(pnlMain);
    auto* paidUsingLayout = new QHBoxLayout(paidUsing);
    paidUsingLayout->setContentsMargins(0, 0, 0, 0);
    paidUsingLayout->addWidget(dbluBanks);
    paidUsingLayout->addWidget(dbluCards);
    dbeReference = Bound<DBText>(pnlMain, MasterDs, "dbeReference", "TRANSFER_NO");
    keepLeftToRight(dbeReference); // a card's "**** 1234" as it reads
    dbeTotalAmount = Bound<DBText>(pnlMain, MasterDs, "dbeTotalAmount", "NET_PAY_AMOUNT");
    dbeTotalDiscount = Bound<DBText>(pnlMain, MasterDs, "dbeTotalDiscount", "DISCOUNT_AMOUNT");
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    BitBtn3 = new QPushButton(QStringLiteral("Outstanding"), pnlMain);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));

    add(0, 0, "Number", DBEdit1);
    add(0, 1, "Date", DBDateTimePicker1);
    add(0, 2, "Year", dbluFiscalYear);
    add(1, 0, "Period", dbluPeriod);
    // Has its own title, so it covers the caption column as well as the box column of its pair.
    grid->addWidget(rgPaymentMethod, 1, 2, 1, 2);
    add(1, 2, "Paid using", paidUsing);
    add(2, 0, "Reference", dbeReference);
    add(2, 1, "Total Amount", dbeTotalAmount);
    add(2, 2, "Total Discount", dbeTotalDiscount);
    grid->addWidget(Memo1, 3, 0, 1, 5);
    grid->addWidget(BitBtn3, 3, 5);

    SalesUi::AddItemColumns(itemsGrid->columns(),
                            {{"Vendor", "Vendor", true}, {"INVOICE_ID", "INVOICE", true},
                             {"Owing", "Owing", true}, {"PAYMENT_AMOUNT", "Payment", false},
                             {"CASH_DISCOUNT", "Discount", false}, {"TRANS_REFERENCE", "REFERENCE", false}});

    // This signal and the activated signals below come from the user's own choice, not from a
    // value set by code, so showing another payment does not run the "chosen" rules again.
    if (auto* methods = rgPaymentMethod->findChild<QButtonGroup*>())
        connect(methods, &QButtonGroup::idClicked, this, [this] { runFormAction([this] { rgPaymentMethodClick(); }); });
    connect(dbluBanks, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluBanksClick(); }); });
    connect(dbluCards, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluCardsClick(); }); });
    connect(dbluFiscalYear, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { DocumentFiscalYearChosen(Header()); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    // The period box has to react to focus coming and going, which a combo box offers no signal
    // for; eventFilter does it.
    dbluPeriod->installEventFilter(this);
    FrameWi = 900;
    FrameHi = 520;
    // Comes last: the overrides of this class use the boxes made above, so they must exist before
    // the base can call on any of them.
    FinishConstruction();
}

TfrBankTransDetail::~TfrBankTransDetail()
{
    // Done while the frame is still whole, so that no line is checked on its behalf during the
    // rest of the teardown.
    m_hooks.reset();
    dmSales->OwedLinesShown &= ~TdmSales::TransferLines;
    // The list of open invoices is shared too; a filter left by the invoice picker would hide rows
    // from its next user.
    if (dmSales->cdsOutStandingInvoices->active())
        dmSales->cdsOutStandingInvoices->setFiltered(false);
}

bool TfrBankTransDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The focus change is only noted here; the event still goes on to the base and the box handles
    // it as usual.
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event))
        event->type() == QEvent::FocusIn ? PeriodBoxEnter() : PeriodBoxExit();
    return TDocumentFrame::eventFilter(watched, event);
}

bool TfrBankTransDetail::DecideEditingIsAllowed()
{
    return TransferEditingAllowed();
}

void TfrBankTransDetail::NewDocumentMode()
{
    // The base changes the mode first, because showPaidUsing reads the header row, the lines and
    // EditingIsAllowed.
    TDocumentFrame::NewDocumentMode();
    showPaidUsing();
}

void TfrBankTransDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    showPaidUsing();
}

// The bank or card box by the payment method; both, and the method, change
// only while the payment has no lines. The memo shows the bank's address.
void TfrBankTransDetail::showPaidUsing()
{
    // A closed or empty header counts as a transfer, so the bank box is the one shown when there
    // is no payment.
    const bool card = Header().active() && Header().hasRows() && headerInt(Header(), "CARD_PAID") == 1;
    dbluBanks->setVisible(!card);
    dbluCards->setVisible(card);
    // A closed line set counts as having no lines. With even one line present all three boxes
    // lock, since the vendors offered depend on the bank's currency or the card payment's first
    // line.
    const bool noLines = !Items().active() || Items().isEmpty();
    rgPaymentMethod->setEnabled(noLines && EditingIsAllowed);
    dbluBanks->setEnabled(noLines && EditingIsAllowed);
    dbluCards->setEnabled(noLines && EditingIsAllowed);
    SelectedVendor = TransferCardVendor();
    Memo1->setPlainText(TransferBankAddress());
}

void TfrBankTransDetail::rgPaymentMethodClick()
{
    // The header must carry the new method before the boxes are redrawn, because showPaidUsing
    // reads CARD_PAID back from it.
    TransferMethodChosen();
    showPaidUsing();
}

void TfrBankTransDetail::dbluBanksClick()
{
    // The call applies the chosen bank and returns the text for the memo.
    Memo1->setPlainText(TransferBankChosen());
}

void TfrBankTransDetail::dbluCardsClick()
{
    TransferCardChosen();
    Memo1->clear();
}

void TfrBankTransDetail::BitBtn3Click()
{
    SalesUi::ShowOutstandingInvoices(this, TOutstandingParty::Vendors);
}

// The lines need a bank or a card.
bool TfrBankTransDetail::HeaderCompleteForItems()
{
    // Tests only the key that goes with the method: a card payment needs CARD_ID, whatever BANK_ID
    // holds. Zero means nothing chosen, and the focus then moves to the box to fill in.
    const bool card = headerInt(Header(), "CARD_PAID") == 1;
    if (Header().fieldByName(QLatin1String(card ? "CARD_ID" : "BANK_ID")).asInteger() != 0)
        return true;
    (card ? static_cast<QWidget*>(dbluCards) : dbluBanks)->setFocus();
    return false;
}

QString TfrBankTransDetail::ItemKeyField() const
{
    return QStringLiteral("INVOICE_ID");
}

// Returns true when the click has been dealt with, false for a column that has no picker.
bool TfrBankTransDetail::ItemDoubleClicked(const Field& field)
{
    const bool vendor = field.fieldName() == QLatin1String("Vendor");
    if (!vendor && field.fieldName() != QLatin1String("INVOICE_ID"))
        return false;
    // On a payment that can't be edited the click is taken but nothing opens.
    if (!EditingIsAllowed || headerInt(Header(), "POSTED") == 1)
        return true;
    vendor ? pickVendor() : pickInvoice();
    return true;
}

// The picker over the vendors of the bank's currency (every vendor for a
// card payment); a card payment's vendor is that of its first line.
void TfrBankTransDetail::pickVendor()
{
    // Read afresh, as lines may have been added or removed since the last redraw. Any value but 0
    // means the vendor is already settled and there is nothing to pick.
    SelectedVendor = TransferCardVendor();
    if (SelectedVendor != 0)
        return;
    ClientDataSet& vendors = *dmSales->cdsVendors;
    const int bank = headerInt(Header(), "BANK_ID");
    // Without a bank the currency stays null and no filter is set; a bank whose CURRENCY_ID is 2
    // gives the filter "CURRENCY_ID = 2".
    const QVariant currency =
        bank != 0 ? dmMain->cdsBanks->lookup(QStringLiteral("BANK_ID"), bank, QStringLiteral("CURRENCY_ID")) : QVariant();
    // Held by pointer so it can be lifted early below; if the user cancels, leaving the method
    // lifts it.
    std::unique_ptr<KeptFilter> ofCurrency;
    if (!currency.isNull())
        ofCurrency = std::make_unique<KeptFilter>(vendors, QStringLiteral("CURRENCY_ID = %1").arg(currency.toInt()));
    TfmPosSelect picker(this);
    picker.placeAtPointer();
    if (!picker.Selected(vendors, vendors.fieldByName(QStringLiteral("NAME")).index(), captionText(QStringLiteral("Vendor"))))
        return;
    // The key is read while the filter still stands, since lifting the filter can move the list to
    // another row.
    const int chosen = vendors.fieldByName(QStringLiteral("VENDOR_ID")).asInteger();
    ofCurrency.reset();
    ClientDataSet& items = Items();
    // A line already being edited or inserted is used as it is; otherwise an empty payment gets
    // its first line and a filled one has its current line changed.
    if (items.state() == DataSetState::Browse)
        items.isEmpty() ? items.append() : items.edit();
    // An invoice belongs to one vendor, so a new vendor empties it. Picking the same vendor again
    // leaves the line untouched.
    if (items.fieldByName(QStringLiteral("VENDOR_ID")).asInteger() != chosen) {
        items.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(chosen);
        items.fieldByName(QStringLiteral("INVOICE_ID")).clear();
    }
}

// The picker over the line's vendor's posted invoices that still owe,
// less those already on the payment.
void TfrBankTransDetail::pickInvoice()
{
    ClientDataSet& items = Items();
    if (items.isEmpty() || items.fieldByName(QStringLiteral("VENDOR_ID")).asInteger() == 0) {
        pickVendor();
        // Asked again because the user may have closed the vendor picker without choosing.
        if (items.fieldByName(QStringLiteral("VENDOR_ID")).asInteger() == 0)
            return;
    }
    // Fills cdsOutStandingInvoices for the line's vendor; false means there is nothing left to
    // offer.
    if (!LoadTransferLineInvoices()) {
        tell("Invoices already been paid");
        return;
    }
    ClientDataSet& open = *dmSales->cdsOutStandingInvoices;
    TfmPosSelect picker(this);
    picker.placeAtPointer();
    if (!picker.Selected(open, open.fieldByName(QStringLiteral("INVOICE_ID")).index(), captionText(QStringLiteral("Invoice"))))
        return;
    // The picker leaves the list on the chosen row, so both the key and the amount owed are read
    // from there.
    TransferLineInvoiceChosen(open.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(), open.fieldByName(QStringLiteral("OWED")).asMoney());
    postPickedLine();
}

void TfrBankTransDetail::ItemColumnExit(const QString& fieldName)
{
    // The amounts are checked together, whichever column was left, so the name isn't needed.
    Q_UNUSED(fieldName);
    if (SkipDataChngEvent || headerInt(Header(), "POSTED") == 1)
        return;
    TransferLineAmountsAccepted();
}

void TfrBankTransDetail::CompleteDocumentFields()
{
    // A line still in edit may not have had its last cell left yet, so its amounts go through the
    // same check here.
    if (Items().editing())
        ItemColumnExit({});
}

void TfrBankTransDetail::RecalculateTotals()
{
    // No totals are worked out while dmMis is updating, but the boxes are redrawn even then,
    // because the number of lines decides whether they are locked.
    if (!dmMis->updating)
        CalcTransferTotals();
    showPaidUsing();
}

void TfrBankTransDetail::ExtraSetBtns()
{
    const bool posted = headerInt(Header(), "POSTED") == 1;
    BtnPrint->setEnabled(false);
    // The posted mark is the label, not the picture.
    lblStatus->setVisible(posted && !btnUpdate->isEnabled());
    imgStatus->setVisible(false);
    // What an invoice still owes matters while paying it, so the column goes once the payment is
    // posted.
    if (GridColumn* owing = itemsGrid->columns().find(QStringLiteral("Owing")))
        owing->setVisible(!posted);
}

bool TfrBankTransDetail::SaveDocument()
{
    // A refused save also cancels the edit, so the screen goes back to the stored payment.
    if (!EditingIsAllowed) {
        tell("This order can not be modified");
        btnCancelClick(false);
        return false;
    }
    return runFormAction(SaveTransfer);
}

void TfrBankTransDetail::btnPostClick()
{
    // The key is copied before posting begins, so the action does not depend on which row the
    // header stands on when it runs.
    const qint64 transfer = Header().fieldByName(QStringLiteral("TRANSFER_ID")).asLargeInt();
    // Only the outcome Posted counts as success; any other is passed on as a failure.
    RunPosting([transfer] { return PostBankTransfer(transfer) == TInvoicePostOutcome::Posted; });
}
