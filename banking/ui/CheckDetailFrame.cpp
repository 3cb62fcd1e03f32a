/*
 * Shows one vendor check in an editable form and passes the decisions about it to free functions
 * such as CheckVendorChosen, CheckLineAccepted and SaveCheck. The constructor binds the boxes to
 * the header dataset and hooks the line dataset; after that the document frame base drives the
 * form through the overrides here. Choosing an invoice for a line goes from the double click
 * through a filtered picker to CheckLineInvoiceChosen. The datasets, the owed-lines flags and the
 * processed-invoice list live in dmSales, outside the form, so the form resets the flag and the
 * list when it goes away.
 */
#include "banking/ui/CheckDetailFrame.h"

#include "banking/CheckPosting.h"
#include "banking/CheckSave.h"
#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/PosSelectForm.h"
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
#include "reports/SalesPrint.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/DocumentVoucher.h"
#include "sales/OutstandingInvoices.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int CheckListCommand = 33;

// Narrows the row's integer to int, which suits small flags; here it reads POSTED, where 1 means
// posted.
int checkInt(const ClientDataSet& header, const char* name)
{
    return int(SalesUi::RowInteger(header, name));
}
}

using SalesUi::Bound;
using SalesUi::Lookup;

// A line is checked before it is stored; a refused line stays in edit.
struct TfrCheckDetail::Hooks {
    explicit Hooks(ClientDataSet& items)
        : beforePost(items.beforePost, [](ClientDataSet&) {
              // Throwing is what stops the post: a handler that merely returned would let the
              // refused line be stored.
              if (!CheckLineAccepted())
                  throw AbortError();
          })
    {
    }
    ScopedHandler<ClientDataSet::Notify> beforePost;
};

TfrCheckDetail::TfrCheckDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsChecks, *dmSales->cdsCheckItems, CheckListCommand, RecordKind::VendorCheck, owner)
{
    setObjectName(QStringLiteral("frCheckDetail"));
    // The flag is one bit in a set held by dmSales, so it is added with OR and the destructor
    // takes away just that bit, leaving the others as they were.
    dmSales->OwedLinesShown |= TdmSales::ChequeLines;
    // The lookup boxes, the vendor address and the invoice picker read these lists. A missing list
    // is skipped, and one already open is left alone so that its position is not disturbed.
    for (ClientDataSet* list : {dmReport->cdsVendLu, dmReport->cdsBankLu, dmSales->cdsVendors, dmSales->cdsVendInvoice})
        if (list && !list->active())
            list->open();
    auto* grid = new QGridLayout(pnlMain);
    // Places a caption and its box as a pair, so a logical column takes two grid columns: column 2
    // puts the caption in grid column 4 and the box in 5.
    const auto add = [&](int row, int column, const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), pnlMain), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    DBEdit14 = Bound<DBEdit>(pnlMain, MasterDs, "DBEdit14", "CHECK_ID");
    DBEdit14->setReadOnly(true);
    dbluVendor = Lookup(pnlMain, MasterDs, "dbluVendor", "VENDOR_ID", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    DBDateTimePicker1 = Bound<DBEdit>(pnlMain, MasterDs, "DBDateTimePicker1", "CHECK_DATE");
    dbluFiscalYear = Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START",
                            "YearNo");
    dbluPeriod = Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    dblubank = Lookup(pnlMain, MasterDs, "dblubank", "BANK_ID", dmReport->cdsBankLu, "BANK_ID", "NAME");
    // A bank shows its name with its account number, a vendor his whole
    // name: the boxes take the width of the longest, never less.
    for (QComboBox* box : {static_cast<QComboBox*>(dblubank), static_cast<QComboBox*>(dbluVendor)}) {
        // The two settings work together: AdjustToContents makes the size hint follow the longest
        // entry, and the Minimum policy forbids the layout to go below that hint. The vertical
        // policy is kept as it was.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
    }
    dbeCheckNo = Bound<DBEdit>(pnlMain, MasterDs, "dbeCheckNo", "CHECK_NO");
    DBCheckBox1 = Bound<DBCheckBox>(pnlMain, MasterDs, "DBCheckBox1", "VOID");
    DBCheckBox1->setText(QStringLiteral("Void"));
    DBEdit4 = Bound<DBText>(pnlMain, MasterDs, "DBEdit4", "Amount");
    Memo1 = new QPlainTextEdit(pnlMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    BitBtn3 = new QPushButton(QStringLiteral("Outstanding"), pnlMain);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    DBText2 = Bound<DBText>(pnlMain, MasterDs, "DBText2", "Creator");
    DBText1 = Bound<DBText>(pnlMain, MasterDs, "DBText1", "Editer");
    DBText3 = Bound<DBText>(pnlMain, MasterDs, "DBText3", "Branch");

    add(0, 0, "Check no", DBEdit14);
    add(0, 1, "Vendor", dbluVendor);
    add(0, 2, "Date", DBDateTimePicker1);
    add(1, 0, "Year", dbluFiscalYear);
    add(1, 1, "Period", dbluPeriod);
    add(1, 2, "Bank", dblubank);
    add(2, 0, "Cheque no", dbeCheckNo);
    add(2, 1, "Amount", DBEdit4);
    // The check box carries its own text, so it goes straight into grid column 4, where a caption
    // of the third pair would stand.
    grid->addWidget(DBCheckBox1, 2, 4);
    // The memo spans grid columns 0 to 4, which leaves column 5 of the same row for the
    // Outstanding button.
    grid->addWidget(Memo1, 3, 0, 1, 5);
    grid->addWidget(BitBtn3, 3, 5);
    add(4, 0, "Entered by:", DBText2);
    add(4, 1, "Last editor:", DBText1);
    add(4, 2, "Branch:", DBText3);

    SalesUi::AddItemColumns(itemsGrid->columns(),
                            {{"INVOICE_ID", "Invoice", true}, {"InvDate", "Date", true},
                             {"Owing", "Owing", true}, {"PAYMENT_AMOUNT", "Payment", false},
                             {"CASH_DISCOUNT", "Cash discount", false}, {"DueDate", "Due Date", true}});

    // The activated signal comes only from a choice made by the user, so the handlers do not run
    // when a box changes because the header moved to another row.
    connect(dbluVendor, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dbluVendorClick(); }); });
    connect(dblubank, qOverload<int>(&QComboBox::activated), this, [this](int) { runFormAction([this] { dblubankClick(); }); });
    connect(dbluFiscalYear, qOverload<int>(&QComboBox::activated), this,
            [this](int) { runFormAction([this] { dbluFiscalYearClick(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    // A combo box has no signal for gaining or losing focus, so the period box is watched through
    // eventFilter.
    dbluPeriod->installEventFilter(this);
    m_hooks = std::make_unique<Hooks>(Items());
    // Must stay last: by now the boxes and hooks exist, and virtual calls made from this
    // constructor body reach this class's overrides, which they could not do from the base
    // constructor.
    FinishConstruction();
}

TfrCheckDetail::~TfrCheckDetail()
{
    // The hooks are on a line dataset that belongs to dmSales, not to the form, so they are
    // dropped first, while the rest of the form is still whole.
    m_hooks.reset();
    dmSales->OwedLinesShown &= ~TdmSales::ChequeLines;
    dmSales->ProcessedOwingItemInv.clear();
}

bool TfrCheckDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The focus change is only observed: the event still goes on to the base filter, whose result
    // is returned.
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event))
        event->type() == QEvent::FocusIn ? PeriodBoxEnter() : PeriodBoxExit();
    return TDocumentFrame::eventFilter(watched, event);
}

bool TfrCheckDetail::DecideEditingIsAllowed()
{
    return CheckEditingAllowed();
}

void TfrCheckDetail::NewDocumentMode()
{
    // Invoices remembered for the previous check must not carry over to the new one, so the list
    // is emptied before the base switches mode.
    dmSales->ProcessedOwingItemInv.clear();
    TDocumentFrame::NewDocumentMode();
    Memo1->clear();
    enableHeaderBoxes();
}

void TfrCheckDetail::BrowseMode()
{
    dmSales->ProcessedOwingItemInv.clear();
    TDocumentFrame::BrowseMode();
    // Runs after the base has switched mode, so that the vendor box and the address follow the
    // check now shown.
    enableHeaderBoxes();
    showVendorAddress();
}

// The vendor changes only while the check has no lines.
void TfrCheckDetail::enableHeaderBoxes()
{
    // A closed line dataset counts as having no lines, and testing that first avoids asking a
    // closed set whether it is empty.
    dbluVendor->setEnabled(!Items().active() || Items().isEmpty());
}

void TfrCheckDetail::showVendorAddress()
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    const QVariant vendor = Header().active() && Header().hasRows() ? Header().fieldByName(QStringLiteral("VENDOR_ID")).value()
                                                                    : QVariant();
    // The locate also moves cdsVendors to the check's vendor before the memo is filled, as the
    // helper is handed only the memo. With no header row, no vendor or no match the memo is
    // cleared, so an earlier address does not linger.
    if (vendor.isNull() || !vendors.active() || !vendors.locate(QStringLiteral("VENDOR_ID"), vendor)) {
        Memo1->clear();
        return;
    }
    SalesUi::AddVendorInfoToMemoBox(Memo1);
}

void TfrCheckDetail::dbluVendorClick()
{
    // When the choice is not accepted, the memo keeps the address it had.
    if (CheckVendorChosen())
        SalesUi::AddVendorInfoToMemoBox(Memo1);
}

void TfrCheckDetail::dblubankClick()
{
    CheckBankChosen();
}

void TfrCheckDetail::dbluFiscalYearClick()
{
    DocumentFiscalYearChosen(Header());
}

void TfrCheckDetail::BitBtn3Click()
{
    SalesUi::ShowOutstandingInvoices(this, TOutstandingParty::Vendors);
}

// The lines need the cheque number; once per frame the user is reminded
// that only posted invoices are offered.
bool TfrCheckDetail::HeaderCompleteForItems()
{
    // A number made only of blanks counts as missing.
    if (Header().fieldByName(QStringLiteral("CHECK_NO")).asString().trimmed().isEmpty()) {
        tell("the check number should be entered");
        dbeCheckNo->setFocus();
        return false;
    }
    if (!PostedInvWarningWasShown) {
        PostedInvWarningWasShown = true;
        fmWarning->ShowConfirmationAgain(::tr("(only posted invoices will be listed for payment)"),
                                         QStringLiteral("wPostedInvWarningWasShown"), QStringLiteral("USER_CONFIG"));
    }
    return true;
}

QString TfrCheckDetail::ItemKeyField() const
{
    return QStringLiteral("INVOICE_ID");
}

bool TfrCheckDetail::ItemDoubleClicked(const Field& field)
{
    if (field.fieldName() != QLatin1String("INVOICE_ID"))
        return false;
    if (EditingIsAllowed)
        pickInvoice();
    // The double click is reported as handled for the invoice column even when editing is not
    // allowed and no picker opens.
    return true;
}

// The picker over the vendor's posted invoices that still owe (and those
// already on the check).
void TfrCheckDetail::pickInvoice()
{
    ClientDataSet& invoices = *dmSales->cdsVendInvoice;
    // The invoice list is shared through dmSales, so its own filter and filtered state are kept
    // here and put back whether the list proves empty, the picker is cancelled or an invoice is
    // chosen.
    const QString filter = invoices.filter();
    const bool filtered = invoices.filtered();
    invoices.setFilter(CheckLineInvoiceFilter());
    invoices.setFiltered(true);
    const auto restore = [&] {
        invoices.setFilter(filter);
        invoices.setFiltered(filtered);
    };
    if (invoices.isEmpty()) {
        restore();
        tell("There are no more outstanding purchase orders");
        return;
    }
    TfmPosSelect picker(this);
    picker.placeAtPointer();
    const bool chosen =
        picker.Selected(invoices, invoices.fieldByName(QStringLiteral("INVOICE_ID")).index(), captionText(QStringLiteral("Invoice")));
    // Read before restore(), because changing the filter can move the current row. Zero stands for
    // nothing chosen, so a cancelled picker leaves the line untouched.
    const qint64 invoice = chosen ? invoices.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt() : 0;
    restore();
    if (invoice != 0) {
        CheckLineInvoiceChosen(invoice);
        postPickedLine();
    }
}

void TfrCheckDetail::ItemColumnExit(const QString& fieldName)
{
    Q_UNUSED(fieldName);
    // Amounts are left alone while data-change handling is suspended and on a posted check.
    if (SkipDataChngEvent || checkInt(Header(), "POSTED") == 1)
        return;
    CheckLineAmountsAccepted();
}

// The line being edited when Update is pressed is checked as if its column
// were left.
void TfrCheckDetail::CompleteDocumentFields()
{
    // The empty name is harmless, since ItemColumnExit ignores which column was left.
    if (Items().editing())
        ItemColumnExit({});
}

void TfrCheckDetail::HeaderDeltaCallback()
{
    CheckHeaderCallback();
}

void TfrCheckDetail::ItemDeltaCallback()
{
    CheckItemsCallback();
}

void TfrCheckDetail::RecalculateTotals()
{
    // Totals wait while dmMis is updating, but the vendor box is still refreshed, because the
    // number of lines may have changed.
    if (!dmMis->updating)
        CalcCheckTotals();
    enableHeaderBoxes();
}

void TfrCheckDetail::ExtraSetBtns()
{
    const bool posted = checkInt(Header(), "POSTED") == 1;
    // The label needs both conditions: a posted check whose Update button is still enabled does
    // not show it. The Owing column is hidden once the check is posted.
    BtnPrint->setEnabled(CheckMayBeIssued());
    // One posted mark, the label, as a transfer shows it.
    lblStatus->setVisible(posted && !btnUpdate->isEnabled());
    imgStatus->setVisible(false);
    GridColumns& columns = itemsGrid->columns();
    if (GridColumn* owing = columns.find(QStringLiteral("Owing")))
        owing->setVisible(!posted);
}

// The check's own save, made again when another workstation took the
// bank's counter or an invoice meanwhile; a refusal is shown, the changes
// kept.
bool TfrCheckDetail::SaveDocument()
{
    return runFormAction(SaveCheck);
}

void TfrCheckDetail::BtnPrintClick()
{
    PrintCheck();
    // Printing can change whether the check may still be issued, so the buttons are worked out
    // again afterwards.
    SetBtns();
}

void TfrCheckDetail::btnPostClick()
{
    // The id is read first and captured by value, so the posting does not depend on where the
    // header stands when it runs. Any outcome other than Posted is passed on as false.
    const qint64 check = Header().fieldByName(QStringLiteral("CHECK_ID")).asLargeInt();
    RunPosting([check] { return PostVendorCheck(check) == TInvoicePostOutcome::Posted; });
}

bool TfrCheckDetail::ApplyWholeDocumentDeletion()
{
    // Deletion goes through the same two callbacks as the header and item deltas of an ordinary
    // save.
    return ApplyDeletionWith(CheckHeaderCallback, CheckItemsCallback);
}
