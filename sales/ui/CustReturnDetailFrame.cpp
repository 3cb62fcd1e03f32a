/*
 * Runs the screen of a customer credit note over the shared cdsCreditNotes and cdsCreditNoteItems
 * datasets; the base document frame drives it and the overrides here supply what is special to a
 * credit note. A note starts from an invoice, picked in the box or typed in Edit1, and both ways
 * end in dbluInvoiceNoClick, which clears the items and has CreditNoteInvoiceChosen take the
 * invoice up. Customer, warehouse and currency are not bound to the note but looked up from that
 * invoice. While the invoice box has the focus it filters the shared cdsCustInvoices, so each
 * entry must be matched by an exit that puts the old filter back. Saving, posting and paying the
 * refund are left to service functions, and the frame only reacts to their outcome.
 */
#include "sales/ui/CustReturnDetailFrame.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "foundation/ui/SelectRecordForm.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/RecordKinds.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "reports/SalesPrint.h"
#include "sales/CreditNotePosting.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int CreditNoteListCommand = 59;
// Must stay in step with FillRefundMethodList, where code 3 is the third text, "For refund", and
// with the filter in dbluRefundEnter, which keeps this code out of the user's choices.
constexpr int ForRefund = 3;

using SalesUi::Bound;
using SalesUi::Lookup;

// Gives 0 for a closed or empty dataset and for an unknown field, so a test such as POSTED == 1 is
// simply false when there is no record. A caller cannot tell a stored 0 from a missing value.
int intValue(const ClientDataSet& dataSet, const char* name)
{
    const Field* f = dataSet.active() && !dataSet.isEmpty() ? dataSet.findField(QString::fromLatin1(name)) : nullptr;
    return f ? f->asInteger() : 0;
}

// Zero stands for "no invoice yet" throughout the frame. The number is read as 64 bits, so it must
// not go through intValue.
qint64 noteInvoice(const ClientDataSet& header)
{
    const Field* f = header.active() ? header.findField(QStringLiteral("INVOICE_ID")) : nullptr;
    return f ? f->asLargeInt() : 0;
}

// Turns a key into its display text. A missing or closed list and a null key all give an empty
// text, so callers can pass the result of a failed lookup straight on.
QString listText(ClientDataSet* list, const char* key, const QVariant& value, const char* shown)
{
    if (!list || !list->active() || value.isNull())
        return {};
    return list->lookup(QString::fromLatin1(key), value, QString::fromLatin1(shown)).toString();
}

// Holds a flag up for one scope and lowers it on every way out, an exception included. It lowers
// to false and not to the earlier value, so two of these over the same flag must not be nested.
template <class Flag>
struct Raised {
    Flag& flag;
    explicit Raised(Flag& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
};
}

// The order matters in two places: the refund list is made before the box that shows it, and
// FinishConstruction comes after all controls exist.
TfrCustReturnDetail::TfrCustReturnDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsCreditNotes, *dmSales->cdsCreditNoteItems, CreditNoteListCommand, RecordKind::CreditNote, owner)
{
    setObjectName(QStringLiteral("frCustReturnDetail"));
    FillRefundMethodList();
    auto* grid = new QGridLayout(pnlMain);
    // Each logical column takes two grid columns, caption then box: column 2 puts its caption in
    // grid column 4 and its box in 5. Grid column 6 is therefore free for Edit1, the cash box and
    // the small button.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    DBEdit14 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit14", "CREDIT_NOTE_ID");
    DBDateTimePicker2 = Bound<DBEdit>(pnlMain, MasterDs, "DBDateTimePicker2", "ENTRY_DATE");
    dbluFiscalYear = Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START",
                            "YearNo");
    dbluPeriod = Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    // The box lists the shared invoice dataset itself, so a filter set on that dataset narrows the
    // choices here.
    dbluInvoiceNo = Lookup(pnlMain, MasterDs, "dbluInvoiceNo", "INVOICE_ID", dmSales->cdsCustInvoices, "INVOICE_ID", "INVOICE_ID");
    dbluInvoiceNo->setEnabled(false);
    Edit1 = new QLineEdit(pnlMain);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DBEdit5 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit5", "INTERNAL_REF");
    DBEdit3 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit3", "DESCRIPTION");
    // A plain line edit, since the currency belongs to the invoice and not to the note;
    // showInvoiceFacts fills it.
    dbluCurren = new QLineEdit(pnlMain);
    dbluCurren->setObjectName(QStringLiteral("dbluCurren"));
    dbluCurren->setReadOnly(true);
    dbcbCash = Bound<DBCheckBox>(pnlMain, MasterDs, "dbcbCash", "Cash");
    dbcbCash->setText(QStringLiteral("cash"));
    dbcbCash->setEnabled(false);
    DBEdit6 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit6", "NEW_INVOICE_ID");
    dbluRefund = Lookup(pnlMain, MasterDs, "dbluRefund", "REFUND_METHOD", RefundMethods, "CODE", "DESCRIPTION");
    DBEdit4 = Bound<DBText>(pnlMain, MasterDs, "DBEdit4", "AMOUNT");
    DBEdit2 = Bound<DBText>(pnlMain, MasterDs, "DBEdit2", "TaxTotal");
    edDiscount = Bound<DBEdit>(pnlMain, MasterDs, "edDiscount", "DISCOUNT");
    // Masked, the discount shows a dash for each of its characters, not the
    // dots of a password.
    edDiscount->setStyleSheet(QStringLiteral("lineedit-password-character: 45"));
    DBEdit7 = Bound<DBText>(pnlMain, MasterDs, "DBEdit7", "balance");
    for (DBEdit* readOnly : {DBEdit14, DBEdit6, edDiscount})
        readOnly->setReadOnly(true);
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    lblStore = new QLabel(pnlMain);
    lblStore->setObjectName(QStringLiteral("lblStore"));
    Creater = Bound<DBText>(pnlMain, MasterDs, "Creater", "Creater");
    Editor = Bound<DBText>(pnlMain, MasterDs, "Editor", "Editor");
    Branch = Bound<DBText>(pnlMain, MasterDs, "Branch", "Branch");
    BitBtn4 = new QPushButton(QStringLiteral("..."), pnlMain);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    imgPosted = imgStatus;

    add(0, 0, "Credit note no", DBEdit14);
    add(0, 1, "Date", DBDateTimePicker2);
    add(0, 2, "Invoice no", dbluInvoiceNo);
    grid->addWidget(Edit1, 0, 6);
    add(1, 0, "Year", dbluFiscalYear);
    add(1, 1, "Period", dbluPeriod);
    add(1, 2, "Invoice Currency", dbluCurren);
    grid->addWidget(dbcbCash, 1, 6);
    add(2, 0, "Reference", DBEdit5);
    add(2, 1, "Description", DBEdit3);
    add(2, 2, "Refund", dbluRefund);
    add(3, 0, "New invoice", DBEdit6);
    add(3, 1, "Warehouse", lblStore);
    grid->addWidget(BitBtn4, 3, 6);
    grid->addWidget(Memo1, 4, 0, 1, 6);
    add(5, 0, "Items Total", DBEdit4);
    add(5, 1, "Tax total", DBEdit2);
    add(5, 2, "Discount", edDiscount);
    add(6, 2, "Balance", DBEdit7);
    add(7, 0, "Created by", Creater);
    add(7, 1, "Edited by", Editor);
    add(7, 2, "Branch", Branch);

    btnPayment = new QPushButton(QStringLiteral("Create payment voucher"), this);
    btnPayment->setObjectName(QStringLiteral("btnPayment"));
    btnPayment->setVisible(false);
    // Relies on the base frame's layout: the third item beside the print button must be a box
    // layout. If it is not, the cast gives null and the button stays a child of the frame without
    // a place in the row.
    if (auto* buttons = qobject_cast<QBoxLayout*>(BtnPrint->parentWidget()->layout()->itemAt(2)->layout()))
        buttons->insertWidget(buttons->indexOf(BtnPrint), btnPayment);

    SalesUi::AddItemColumns(itemsGrid->columns(),
                            {{"PART_ID", "Part No", true}, {"Description", nullptr, true},
                             {"QUANTITY", "Quantity", false}, {"PRICE", "Price", true},
                             {"DISCOUNT", "Discount", false}, {"ItemTotal", "Item Total", true}});

    // btnPaymentClick can throw AppError, so it is run through runFormAction and not called
    // directly from the slot.
    connect(btnPayment, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPaymentClick(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    itemsGrid->onColEnter = [this](DBGrid&) { runFormAction([this] { itemsGridColEnter(); }); };
    // The activated signal comes only from a user's choice. A signal that also fired when a record
    // is loaded would run dbluInvoiceNoClick and delete the loaded items.
    connect(dbluInvoiceNo, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluInvoiceNoClick(); }); });
    connect(dbluFiscalYear, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluFiscalYearClick(); }); });
    // textEdited is not sent for setText or clear, so the code can fill or empty Edit1 without
    // setting off Edit1Change.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { runFormAction([this] { Edit1Change(); }); });
    for (QWidget* box : {static_cast<QWidget*>(dbluInvoiceNo), static_cast<QWidget*>(dbluRefund),
                         static_cast<QWidget*>(dbluPeriod), static_cast<QWidget*>(Edit1)})
        box->installEventFilter(this);
    FinishConstruction();
}

// A frame destroyed while the invoice box has the focus would leave its filter on the shared
// invoice list. The child controls still exist at this point, so the exit handler can use them.
TfrCustReturnDetail::~TfrCustReturnDetail()
{
    if (m_invoiceBoxFiltered)
        dbluInvoiceNoExit();
}

// Builds the list in memory with codes 1 to 4. The codes are what REFUND_METHOD stores, so
// changing the order of the texts would change the meaning of saved notes.
void TfrCustReturnDetail::FillRefundMethodList()
{
    RefundMethods = new ClientDataSet(this);
    RefundMethods->setObjectName(QStringLiteral("RefundMethods"));
    RefundMethods->addField(QStringLiteral("CODE"), FieldType::Integer);
    RefundMethods->addField(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
    RefundMethods->createDataSet();
    const char* texts[] = {"Cash", "Coupon", "For refund", "Refunded"};
    // The texts count from 0 and the codes from 1: code 2 takes texts[1], "Coupon".
    for (int code = 1; code <= 4; ++code) {
        RefundMethods->append();
        RefundMethods->fieldByName(QStringLiteral("CODE")).setAsInteger(code);
        RefundMethods->fieldByName(QStringLiteral("DESCRIPTION"))
            .setAsString(TranslateMessageText(QString::fromLatin1(texts[code - 1])));
        RefundMethods->post();
    }
    RefundMethods->setFiltered(false);
}

// Turns focus changes of four boxes into their enter and exit handlers. The event is still passed
// on to the base, so the boxes handle their focus as usual. Edit1 has a handler for leaving only.
bool TfrCustReturnDetail::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == dbluInvoiceNo || watched == dbluRefund || watched == dbluPeriod || watched == Edit1)
        && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == dbluInvoiceNo)
            runFormAction([this, in] { in ? dbluInvoiceNoEnter() : dbluInvoiceNoExit(); });
        else if (watched == dbluRefund)
            runFormAction([this, in] { in ? dbluRefundEnter() : dbluRefundExit(); });
        else if (watched == dbluPeriod)
            runFormAction([this, in] { in ? dbluPeriodEnter() : dbluPeriodExit(); });
        else if (!in)
            runFormAction([this] { Edit1Exit(); });
    }
    return TDocumentFrame::eventFilter(watched, event);
}

// The decision rests on two header values, posted or not and BR_DEP_ID; both read as 0 when there
// is no record.
bool TfrCustReturnDetail::DecideEditingIsAllowed()
{
    return CreditNoteEditingIsAllowed(intValue(Header(), "POSTED") == 1, intValue(Header(), "BR_DEP_ID"));
}

void TfrCustReturnDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    Memo1->clear();
    lblStore->clear();
    dbluInvoiceNo->setEnabled(true);
    btnPayment->setVisible(false);
    // Without a header being inserted, the typed number, the refund box and the discount mask are
    // left as they were.
    if (Header().state() != DataSetState::Insert)
        return;
    Edit1->clear();
    Edit1->setEnabled(true);
    dbluRefund->setEnabled(true);
    maskDiscount(true);
    dbluCurren->clear();
}

// Sets the controls from the stored note. The base goes first, so that the settings made here are
// the ones that last.
void TfrCustReturnDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    dbluInvoiceNo->setEnabled(false);
    const qint64 invoice = noteInvoice(Header());
    const int method = intValue(Header(), "REFUND_METHOD");
    if (invoice != 0) {
        ShowCustomerAddress();
        const QVariantList facts = dmSales->cdsCustInvoices->lookup(QStringLiteral("INVOICE_ID"), invoice,
                                                                   QStringLiteral("PAYMENT;CASH"))
                                       .toList();
        // A refund method already stored is fixed. Otherwise the box opens only for a cash invoice
        // with a payment: payment 50 and CASH 1 opens it, while payment 0 or CASH 0 keeps it
        // closed.
        if (method != 0)
            dbluRefund->setEnabled(false);
        else
            dbluRefund->setEnabled(facts.value(0).value<Money>().isZero() ? false : facts.value(1).toInt() == 1);
    } else {
        // A note without an invoice may still take one, but only while it has no items.
        dbluInvoiceNo->setEnabled(Items().isEmpty());
        Memo1->clear();
        lblStore->clear();
    }
    // The refund still owed is paid once the note is posted.
    btnPayment->setVisible(method == ForRefund && intValue(Header(), "POSTED") == 1);
    btnPayment->setEnabled(EditingIsAllowed || intValue(Header(), "POSTED") == 1);
    showInvoiceFacts();
    Edit1->setText(invoice != 0 ? QString::number(invoice) : QString());
    Edit1->setEnabled(false);
    // The discount stays masked until the note is posted.
    maskDiscount(intValue(Header(), "POSTED") != 1);
}

// Changes only how the value is displayed; the bound field keeps its value.
void TfrCustReturnDetail::maskDiscount(bool masked)
{
    edDiscount->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TfrCustReturnDetail::showInvoiceFacts()
{
    const qint64 invoice = noteInvoice(Header());
    const QVariant currency = invoice != 0 && dmSales->cdsCustInvoices->active()
                                  ? dmSales->cdsCustInvoices->lookup(QStringLiteral("INVOICE_ID"), invoice,
                                                                     QStringLiteral("CURRENCY_ID"))
                                  : QVariant();
    dbluCurren->setText(listText(dmReport->cdsCurrenLu, "CURRENCY_ID", currency, "DESCRIPTION"));
}

// Both controls are cleared first, so an early return leaves them blank and not showing the
// previous note's customer.
void TfrCustReturnDetail::ShowCustomerAddress()
{
    Memo1->clear();
    lblStore->clear();
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    const QVariantList facts =
        invoices.lookup(QStringLiteral("INVOICE_ID"), noteInvoice(Header()), QStringLiteral("CUSTOMER_ID;STORE_ID")).toList();
    if (facts.isEmpty())
        return;
    lblStore->setText(listText(dmReport->cdsStoreLu, "STORE_ID", facts.value(1), "NAME"));
    ClientDataSet& customers = *dmSales->cdsCustomers;
    // The helper below gets only the memo box, so the customer must be the current record of
    // cdsCustomers before it is called.
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), facts.value(0)))
        return;
    SalesUi::AddCustomerInfoToMemoBox(Memo1);
}

bool TfrCustReturnDetail::HeaderCompleteForItems()
{
    if (noteInvoice(Header()) != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("Select an invoice "));
    return false;
}

// Narrows the invoice list to posted invoices while the box has the focus, after keeping the
// filter it had.
void TfrCustReturnDetail::dbluInvoiceNoEnter()
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    // A second entry without an exit would save "POSTED = 1" as the old filter, and the exit would
    // then never bring the full list back.
    if (m_invoiceBoxFiltered)
        return;
    m_savedInvoiceFilter = invoices.filter();
    m_savedInvoiceFiltered = invoices.filtered();
    invoices.setFilter(QStringLiteral("POSTED = 1"));
    invoices.setFiltered(true);
    m_invoiceBoxFiltered = true;
}

void TfrCustReturnDetail::dbluInvoiceNoExit()
{
    if (m_invoiceBoxFiltered) {
        ClientDataSet& invoices = *dmSales->cdsCustInvoices;
        invoices.setFilter(m_savedInvoiceFilter);
        invoices.setFiltered(m_savedInvoiceFiltered);
        m_invoiceBoxFiltered = false;
    }
    // With an invoice on the note, its number is shown in Edit1 and typing another is closed off.
    const qint64 invoice = noteInvoice(Header());
    if (invoice != 0) {
        Edit1->setText(QString::number(invoice));
        Edit1->setEnabled(false);
    }
}

// Expects INVOICE_ID to be in the header already, put there by the box or by Edit1Change.
void TfrCustReturnDetail::dbluInvoiceNoClick()
{
    const qint64 invoice = noteInvoice(Header());
    if (invoice == 0)
        return;
    ClientDataSet& items = Items();
    bool chosen = false;
    {
        // Keeps the item change handling quiet while the items are swapped. The block ends before
        // the totals are calculated, so the flag is down again by then.
        Raised<bool> skip(SkipDataChngEvent);
        // Another invoice chosen for the new note: the items of the first go.
        for (items.first(); !items.isEmpty();)
            items.deleteRecord();
        chosen = CreditNoteInvoiceChosen(invoice);
    }
    // The invoice was not accepted: the focus returns to the box for another choice, and address,
    // currency and totals are not touched.
    if (!chosen) {
        ChildeIsActive = false;
        dbluInvoiceNo->setFocus();
        SetBtns();
        return;
    }
    ShowCustomerAddress();
    showInvoiceFacts();
    Edit1->setText(QString::number(invoice));
    Edit1->setEnabled(false);
    RecalculateTotals();
    SetBtns();
}

// Runs at each keystroke and only sets the invoice number. With invoices 120 and 1204 both listed,
// typing 1204 sets the header at 120 and again at 1204, which is why the items wait for Edit1Exit.
void TfrCustReturnDetail::Edit1Change()
{
    if (!Edit1->isEnabled())
        return;
    bool ok = false;
    const qint64 typed = Edit1->text().trimmed().toLongLong(&ok);
    // Text that is not a whole number, an empty one included, empties the box.
    if (!ok) {
        Edit1->clear();
        return;
    }
    // Only an invoice of the branch's own list is taken.
    if (!dmSales->cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), typed))
        return;
    ClientDataSet& header = Header();
    // A field can be written only in edit or insert state; a note being inserted is left in that
    // state.
    if (header.state() == DataSetState::Browse)
        header.edit();
    header.fieldByName(QStringLiteral("INVOICE_ID")).setAsLargeInt(typed);
}

// Completes a typed invoice. Once it is accepted Edit1 is disabled, and the first test then stops
// a later exit from loading the items again.
void TfrCustReturnDetail::Edit1Exit()
{
    if (!Edit1->isEnabled() || noteInvoice(Header()) == 0 || !Items().isEmpty())
        return;
    dbluInvoiceNoClick();
}

// Offers only codes 1 and 2, Cash and Coupon, to choose from; 3 and 4 cannot be picked by hand.
void TfrCustReturnDetail::dbluRefundEnter()
{
    Raised<bool> skip(SkipDataChngEvent);
    RefundMethods->setFilter(QStringLiteral("CODE < 3"));
    RefundMethods->setFiltered(true);
}

// The full list must return, or a note with method 3 or 4 would find no text for its code.
void TfrCustReturnDetail::dbluRefundExit()
{
    Raised<bool> skip(SkipDataChngEvent);
    RefundMethods->setFiltered(false);
    RefundMethods->setFilter(QString());
}

void TfrCustReturnDetail::dbluPeriodEnter()
{
    PeriodBoxEnter();
}

void TfrCustReturnDetail::dbluPeriodExit()
{
    PeriodBoxExit();
}

// Another year makes the chosen period void, so it is cleared. When the years dataset already
// stands on the chosen year, nothing changes and the period stays.
void TfrCustReturnDetail::dbluFiscalYearClick()
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    ClientDataSet& header = Header();
    const QVariant chosen = header.fieldByName(QStringLiteral("FISCAL_YEAR")).value();
    if (years.active() && !years.isEmpty() && years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).value() == chosen)
        return;
    if (years.active())
        years.locate(QStringLiteral("FISCAL_YEAR_START"), chosen);
    if (header.state() == DataSetState::Browse)
        header.edit();
    header.fieldByName(QStringLiteral("PERIOD")).clear();
}

// Switches between two minimum heights: a panel 210 high goes to a minimum of 130, and one 130
// high goes back to 210.
void TfrCustReturnDetail::BitBtn4Click()
{
    pnlMain->setMinimumHeight(pnlMain->height() > 200 ? 130 : 210);
}

// Reminds the user what the discount means as the cursor enters that column; other columns pass
// without a message.
void TfrCustReturnDetail::itemsGridColEnter()
{
    const Field* field = itemsGrid->selectedField();
    if (!field || field->fieldName() != QLatin1String("DISCOUNT"))
        return;
    TfmAcceptDefault().ShowHelpInformationAgain(
        TranslateMessageText(QStringLiteral("Enter the amount given to the customer for on date payment... "))
            + TranslateMessageText(QStringLiteral("Make sure amount is correct regarding the number of returned parts!")),
        QStringLiteral("ReConfirmCustReturnDiscountPurp"), QStringLiteral("USER_CONFIG"));
}

void TfrCustReturnDetail::CompleteDocumentFields()
{
    PrepareCreditNoteSave(Header());
}

void TfrCustReturnDetail::ItemDeltaCallback()
{
    CreditNoteStockItemCallback();
}

// Without an invoice there is nothing to calculate from, so the totals are left alone.
void TfrCustReturnDetail::RecalculateTotals()
{
    if (noteInvoice(Header()) != 0)
        CalcCreditNoteTotals();
}

void TfrCustReturnDetail::ExtraSetBtns()
{
    // No void picture and no print rule: the note prints at any time.
    imgVoid->setVisible(false);
    BtnPrint->setEnabled(Header().active() && !Header().isEmpty() && Header().state() == DataSetState::Browse);
}

void TfrCustReturnDetail::BeforeWholeDocumentDeleted()
{
    PrepareCreditNoteSave(Header());
}

// Deleting the whole note runs the same stock callback for its items as ItemDeltaCallback does on
// a save.
bool TfrCustReturnDetail::ApplyWholeDocumentDeletion()
{
    return ApplyDeletionWith({}, CreditNoteStockItemCallback);
}

void TfrCustReturnDetail::btnPostClick()
{
    // Only the Posted outcome counts as success; any other is reported to RunPosting as false.
    RunPosting([] { return PostCreditNote() == TInvoicePostOutcome::Posted; });
}

void TfrCustReturnDetail::BtnPrintClick()
{
    PrintCustomerCreditNote();
}

// Pays the refund of a note whose method is code 3, from a bank the user selects. The method is
// checked before anything is opened or asked.
void TfrCustReturnDetail::btnPaymentClick()
{
    ClientDataSet& header = Header();
    if (intValue(header, "REFUND_METHOD") != ForRefund)
        throw AppError(TranslateMessageText(QStringLiteral("Refund was given")));
    ClientDataSet& banks = *dmMain->cdsBanks;
    if (!banks.active())
        banks.open();
    TfmSelectRecord select(this);
    select.setWindowTitle(TranslateMessageText(QStringLiteral("Select bank")));
    select.showColumn(QStringLiteral("NAME"), TranslateMessageText(QStringLiteral("Bank Name")));
    const bool chosen = select.Selected(banks, banks.fieldByName(QStringLiteral("NAME")).index());
    // BANK_ID is read from the record the selection form leaves current; a cancelled selection
    // gives 0.
    const int bank = chosen ? banks.fieldByName(QStringLiteral("BANK_ID")).asInteger() : 0;
    // No bank: the service says so and writes nothing.
    const qint64 note = header.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt();
    if (PayCreditNoteRefund(note, bank) != TInvoicePostOutcome::Posted)
        return;
    // Reached only after a successful payment. The header is read again to show what the service
    // stored, and the button is disabled so that the same refund is not paid twice.
    btnPost->setEnabled(false);
    refreshRecord(header);
    btnPayment->setEnabled(false);
}
