/*
 * Builds the list frames for vendors, purchase orders, vendor invoices, receipts, purchase returns
 * and supply purchases. Each constructor hands TDocListFrame a shared dataset and a command
 * number, then adds its columns and whatever buttons and menu entries the list needs. The menu
 * entries belong to the main form and not to a frame, so what an entry prints depends on the frame
 * that bound it last. The supplies frame works on two datasets: one is listed, the other is added
 * to and edited.
 */
#include "purchasing/ui/PayableListFrames.h"

#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "general_ledger/ui/AssetMvmntForm.h"
#include "general_ledger/ui/AssetTypesForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/PayableLists.h"
#include "reports/PickupPrint.h"
#include "reports/SalesPrint.h"
#include "sales/ListViews.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "sales/ui/TransHistoryForm.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/TableRights.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {
// Sent by the vendor invoice list when the outstanding view is refused to the user.
constexpr int CloseFramesCommand = 1;

// The cancel question after a failed New or Edit of the party lists.
void askToCancel(ClientDataSet& dataSet, const AppError& error)
{
    // The cause is shown before the question, so the user knows what a Yes gives up; on No the
    // changes stay in the dataset.
    Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
        SalesUi::DropChanges(dataSet);
}

}

// ---- Vendors ----


TfrVendors::TfrVendors(QWidget* owner) : TDocListFrame(*dmSales->cdsVendors, 16, owner)
{
    setObjectName(QStringLiteral("frVendors"));
    // Pairs of field and caption; where the caption is null, as for NAME, addColumn is given none.
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{"VENDOR_ID", "Vendor No"},         {"NAME", nullptr},
                   {"MAIN_CONTACT", nullptr},          {"PHONE", nullptr},
                   {"MOBILE", nullptr},                {"EMAIL", nullptr},
                   {"BUSINUSS_ID", "Business Id"},     {"SuspendedStatus", "Suspended"},
                   {"CREDIT_LIMIT", nullptr},          {"VendorType", "Vendor Type"},
                   {"VendorField", "Vendor Field"},    {"DISCOUNT", nullptr},
                   {"DISCOUNT_DAYS", "Discount days"}, {"NET_DAYS", nullptr},
                   {"ContactMethod", "Contact Method"}, {"LAST_INVOICE_DATE", nullptr}};
    for (const auto& column : columns)
        addColumn(column.field, column.title);
    btnHistory = addButton("btnHistory", "History");
    connect(btnHistory, &QPushButton::clicked, this, [this] { runFormAction([this] { btnHistoryClick(); }); });
    bindEntry(FileEntry(4), QStringLiteral("Print Vendor List"), PrintList(PurchasingFamily, "Vendor List"));
    showEntries({FileEntry(5), FileEntry(6)}, false);
    // The switch comes last in the constructor, when the columns and buttons it has to cover
    // already exist.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrVendors::~TfrVendors() = default;

void TfrVendors::btnNewClick()
{
    // New and Edit share OpenPartyRecord; the flag alone tells them apart, true for a new vendor
    // and false for the current one.
    OpenPartyRecord(true, QStringLiteral("Print Contact List"));
}

void TfrVendors::btnEditClick()
{
    OpenPartyRecord(false, QStringLiteral("Print Contact List"));
}

void TfrVendors::btnHistoryClick()
{
    // The history is that of the current vendor, and an empty list has none.
    if (DataSet().isEmpty())
        return;
    TransHistoryForm().ShowVendorHistory();
}

// ---- Purchase orders ----

TfrPurOrders::TfrPurOrders(QWidget* owner) : TDocListFrame(*dmSales->cdsPurOrders, 20, owner)
{
    setObjectName(QStringLiteral("frPurOrders"));
    addColumn("ORDER_ID", "Order No");
    addColumn("Vendor");
    addColumn("Store");
    addColumn("ORDER_DATE", "Date");
    addColumn("OrderStatus", "Status");
    addColumn("ITEMS_TOTAL", "Items Total");
    addColumn("TAX_TOTAL", "Tax Total");
    SortBy = {{QStringLiteral("ORDER_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("ORDER_DATE"), QStringLiteral("ndxDate")},
              {QStringLiteral("Vendor"), QStringLiteral("@Vendor")}};
    ItemsDataSet = dmSales->cdsPurOrdItems;
    ClearFilterWhenFreed = true;
    btnEmail = addButton("btnEmail", "Email");
    connect(btnEmail, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEmailClick(); }); });
    bindEntry(FileEntry(4), QStringLiteral("Print purchase order"), [] { PrintPurchaseOrder(); });
    bindEntry(FileEntry(5), QStringLiteral("Print purchase receipt list"), [] { PrintOrderPurchaseReceipts(); });
    bindSixthEntry(false);
    // Watches the orders so that the fourth entry follows both a move to another row and a change
    // between browsing and editing. The direct call below sets the entry for the row that is
    // current already.
    m_current = new DataSource(&DataSet(), this);
    m_current->onDataChange = [this](DataSource&, const Field*) { updatePrintEntry(); };
    m_current->onStateChange = [this](DataSource&) { updatePrintEntry(); };
    updatePrintEntry();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrPurOrders::~TfrPurOrders()
{
    // The handlers hold this frame, while m_current, its child, is deleted only after this
    // destructor has run. Cleared here, they cannot be called on a frame that is already half
    // destroyed.
    m_current->onDataChange = nullptr;
    m_current->onStateChange = nullptr;
}

void TfrPurOrders::bindSixthEntry(bool pickupRequest)
{
    // Gives the sixth file entry one of two meanings: the pickup request while an order's detail
    // is open, the order list otherwise. m_pickupEntry remembers which one is bound. Without the
    // entry nothing is bound and the flag keeps its value.
    QAction* entry = FileEntry(6);
    if (!entry)
        return;
    // The earlier connections from the entry to this frame go first; left in place, a click could
    // run the old printout as well as the new one.
    entry->disconnect(this);
    m_pickupEntry = pickupRequest;
    if (pickupRequest)
        bindEntry(entry, QStringLiteral("Print pickup request"), [] { PrintPickUpRequest(true); });
    else
        bindEntry(entry, QStringLiteral("Print purchase order list"), PrintList(PurchasingFamily, "Purchase Orders List"));
}

void TfrPurOrders::ShowDetail()
{
    // Switched before the base class opens the detail, so the entry already fits the order when
    // the detail appears.
    bindSixthEntry(true);
    TDocListFrame::ShowDetail();
}

void TfrPurOrders::showEvent(QShowEvent* event)
{
    TDocListFrame::showEvent(event);
    // Coming back from the detail restores the list printout. On the first showing the flag is
    // still false, so the constructor's binding stays.
    if (m_pickupEntry)
        bindSixthEntry(false);
}

// The current document's print entry: named after its stage, offered while
// the list is not being changed.
void TfrPurOrders::updatePrintEntry()
{
    QAction* entry = FileEntry(4);
    if (!entry)
        return;
    const ClientDataSet& orders = DataSet();
    // A closed or empty list counts as status 2. Status 0 gives "Print RFQ", 1 gives "Print vendor
    // offer", and any other value, so also 2, "Print purchase order". The active test must come
    // first, before the rows are looked at.
    const int status = orders.active() && !orders.isEmpty() ? orders.fieldByName(QStringLiteral("STATUS")).asInteger() : 2;
    entry->setText(captionText(status == 0   ? QStringLiteral("Print RFQ")
                               : status == 1 ? QStringLiteral("Print vendor offer")
                                             : QStringLiteral("Print purchase order")));
    // While a row is being inserted or edited the entry is disabled; onStateChange brings it back
    // when browsing resumes.
    entry->setEnabled(orders.active() && orders.state() == DataSetState::Browse);
}

// The order printed to PDF and sent to the vendor; EMAILED set once the
// user confirms the send. The PDF is deleted afterwards.
void TfrPurOrders::btnEmailClick()
{
    ClientDataSet& orders = DataSet();
    if (orders.isEmpty())
        return;
    const PayableLists::PurOrderMail mail = PayableLists::PlanPurOrderMail();
    // Read once before sending, as it decides twice: whether to ask about sending again, and
    // whether the flag still has to be set afterwards.
    const bool emailed = orders.fieldByName(QStringLiteral("EMAILED")).asInteger() == 1;
    if (emailed
        && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Email already been sent, Do you want to resend it?"))))
        return;
    // Password and sender address are checked before the PDF is made, so a missing setting leaves
    // no file behind.
    if (CurMailServer.SenderPasWrd.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("the user password is not set")));
    if (CurMailServer.SenderMail.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("the user email is not set")));
    const QString pdf = PrintDocumentToPdfFile(3);
    if (pdf.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Pdf document was not generated, No email will be sent")));
    // The destructor deletes the file on every way out from here: a failed send, an answer of No,
    // a finished update or an exception.
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{pdf};
    if (!SendDocumentMail(mail.body, mail.subject, mail.recipient, QString(), QString(), true, {pdf})) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("Failed to send, error: ")) + LastMailError);
        return;
    }
    // An order sent before already has EMAILED at 1, so a repeated send ends here without a
    // question or a write. For a first send only a Yes goes on to set the flag.
    if (emailed || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Was email sending successful?"))))
        return;
    const bool readOnly = orders.readOnly();
    // Puts the list's read-only setting back even when the update below throws. It must be
    // declared before setReadOnly(false), with the old value already taken.
    struct Back {
        ClientDataSet& ds;
        bool readOnly;
        ~Back() { ds.setReadOnly(readOnly); }
    } back{orders, readOnly};
    orders.setReadOnly(false);
    orders.edit();
    orders.fieldByName(QStringLiteral("EMAILED")).setAsInteger(1);
    // A false result becomes an error, so the user learns that the mail has gone out but the order
    // does not show it.
    if (!SalesUi::PostAndApply(orders))
        throw AppError(TranslateMessageText(QStringLiteral("The changes you made was not saved")));
}

// ---- Vendor invoices ----

TfrVendInvoices::TfrVendInvoices(QWidget* owner) : TDocListFrame(*dmSales->cdsVendInvoice, 26, owner)
{
    setObjectName(QStringLiteral("frVendInvoices"));
    addColumn("INVOICE_ID", "Invoice No");
    addColumn("Vendor");
    addColumn("ENTRY_DATE", "Date", true);
    addColumn("AMOUNT");
    addColumn("PAYMENT");
    addColumn("Balance");
    addColumn("Status", "Posted");
    addColumn("ORDER_ID", "Order");
    addColumn("DUE_DATE", "Due Date", true);
    addColumn("PaidUsing", "Paid With");
    SortBy = {{QStringLiteral("INVOICE_ID"), QStringLiteral("ndxId")},
              {QStringLiteral("ENTRY_DATE"), QStringLiteral("ndxDate")},
              {QStringLiteral("ORDER_ID"), QStringLiteral("@ORDER_ID")}};
    ItemsDataSet = dmSales->cdsVendInvItems;
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(5), FileEntry(6), ViewEntry(1), ViewEntry(2)};
    btnDuplicate = addButton("btnDuplicate", "Duplicate");
    connect(btnDuplicate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDuplicateClick(); }); });
    bindEntry(FileEntry(4), QStringLiteral("Print Invoice"), [] { PrintVendorInvoice(); });
    bindEntry(FileEntry(5), QStringLiteral("Print vendor invoices"), PrintList(PayableFamily, "Vendor Invoices"));
    bindEntry(FileEntry(6), QStringLiteral("Print Invoice List"), PrintList(PayableFamily, "Vendor Invoice List"));
    // The two view toggles tick actions of the main form, so they are bound only when that form
    // exists.
    if (fmMainAcc) {
        fmMainAcc->actView1->setCheckable(true);
        fmMainAcc->actShowPostedRecords->setCheckable(true);
        bindEntry(ViewEntry(1), QStringLiteral("Outstanding"), [this] {
            // The tick follows what the function returns, not the click. A user without the right
            // who clicks an unticked entry gets false back, so m_outstanding stays false and the
            // action is unticked again.
            m_outstanding = actShowOutStandingVendInvoice(!m_outstanding);
            fmMainAcc->actView1->setChecked(m_outstanding);
        }, false);
        bindEntry(ViewEntry(2), QStringLiteral("Not Posted"), [this] {
            // No right is asked for this view, so the flag is simply reversed and the action set
            // to match it.
            m_notPosted = !m_notPosted;
            actViewNonePostedVendInv(m_notPosted);
            fmMainAcc->actShowPostedRecords->setChecked(m_notPosted);
        });
    }
    // Opening this list empties the imported rows held in dmMain, provided that dataset exists and
    // is open.
    if (dmMain && dmMain->cdsImported && dmMain->cdsImported->active())
        dmMain->cdsImported->emptyDataSet();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

bool TfrVendInvoices::actShowOutStandingVendInvoice(bool checked)
{
    // The right is asked only when the view is switched on; switching it off always goes through.
    // A refusal returns before SetView, so the list's filter stays as it was.
    if (checked && !PayableLists::MayViewOutstandingVendInvoices()) {
        ShowTranslatedMessage(QStringLiteral("Access is only allowed for users with AP/Purchasing authorization or a manager"));
        if (fmMainAcc)
            SendCommand(CloseFramesCommand);
        return false;
    }
    // The filter is added or removed under its own text, so the same text must be passed both
    // times.
    ListViews::SetView(DataSet(), OwedAmount::OutstandingVendorFilter(), checked);
    return checked;
}

void TfrVendInvoices::actViewNonePostedVendInv(bool checked)
{
    ListViews::SetView(DataSet(), ListViews::NotPostedView(), checked);
}

void TfrVendInvoices::btnDuplicateClick()
{
    // The edit opens at once on the row the duplication leaves current, so the order of the two
    // calls matters.
    PayableLists::DuplicateVendInvoice();
    btnEditClick();
}

// ---- Material receipts ----

TfrPurReceipts::TfrPurReceipts(QWidget* owner) : TDocListFrame(*dmSales->cdsReceipts, 24, owner)
{
    setObjectName(QStringLiteral("frPurReceipts"));
    addColumn("RECEIPT_ID", "Receipt No");
    addColumn("ORDER_ID", "Order No");
    addColumn("RECEIVED_ON", "Received On");
    addColumn("PERIOD");
    addColumn("Status", "Posted");
    addColumn("REMARKS");
    ItemsDataSet = dmSales->cdsReceiptItems;
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(5)};
    bindEntry(FileEntry(4), QStringLiteral("Print purchase receipt"), [] { PrintPurchaseReceipt(); });
    bindEntry(FileEntry(5), QStringLiteral("Print purchase receipt list"), PrintList(PurchasingFamily, "Purchase Receipt List"));
    bindEntry(FileEntry(6), QStringLiteral("Print debit memo"), [] { PrintDebitMemo(); });
    // Says on the panel why New is disabled, so the user need not find the tooltip; it is hidden
    // when there is no reason.
    lblNoOrder = new QLabel(Panel1);
    lblNoOrder->setObjectName(QStringLiteral("lblNoOrder"));
    lblNoOrder->setWordWrap(true);
    Panel1->layout()->addWidget(lblNoOrder);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    // An empty text means adding is allowed. Otherwise the same text disables New and fills both
    // tooltip and label. Called from this constructor, it is this class's version that runs, so
    // the check for orders on order is included. This is worked out once, when the frame is made.
    const QString refusal = RefusalToAdd();
    btnNew->setEnabled(refusal.isEmpty());
    btnNew->setToolTip(refusal);
    lblNoOrder->setText(refusal);
    lblNoOrder->setVisible(!refusal.isEmpty());
}

QString TfrPurReceipts::RefusalToAdd()
{
    // The general refusal of the base class wins; the orders are looked at only when it has none.
    // An order on order therefore gives back the empty text, which allows adding.
    const QString refusal = TDocListFrame::RefusalToAdd();
    if (!refusal.isEmpty() || PayableLists::AnyOrderOnOrder())
        return refusal;
    return TranslateMessageText(QStringLiteral("No purchase order is on order: a receipt receives the goods of one. Place an order"
                                               " first (Purchasing, Purchase orders, its status set to On Order)"));
}

// ---- Purchase returns ----

TfrPurReturns::TfrPurReturns(QWidget* owner) : TDocListFrame(*dmSales->cdsDebitMemos, 123, owner)
{
    setObjectName(QStringLiteral("frPurReturns"));
    addColumn("MEMO_ID", "Debit memo No");
    addColumn("ENTRY_DATE", "Date");
    addColumn("DESCRIPTION", "Description");
    addColumn("AMOUNT", "Amount");
    addColumn("PERIOD", "Period");
    addColumn("YearNo", "Year");
    addColumn("Status", "Posted");
    addColumn("INTERNAL_REF", "Reference");
    ItemsDataSet = dmSales->cdsDebitMemoItems;
    ClearFilterWhenFreed = true;
    ListOnlyEntries = {FileEntry(5), ViewEntry(1)};
    bindEntry(FileEntry(4), QStringLiteral("Print debit memo"), [] { PrintDebitMemo(); });
    bindEntry(FileEntry(5), QStringLiteral("Print Debit Memo List"), PrintList(PayableFamily, "Debit Memo List"));
    showEntries({FileEntry(6)}, false);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

// ---- Supply purchases ----

TfrSupplies::TfrSupplies(QWidget* owner) : TDocListFrame(*dmMain->cdsSupplyInvoices, 160, owner)
{
    setObjectName(QStringLiteral("frSupplies"));
    // The list's dataset must not stay the main form's current master after the base constructor
    // has run. The comparison leaves a master set to some other dataset alone.
    if (fmMainAcc && fmMainAcc->CurMasterDataSet == &DataSet())
        fmMainAcc->CurMasterDataSet = nullptr;
    addColumn("INVOICE_ID", "Invoice No");
    addColumn("DESCRIPTION", "Description");
    addColumn("ENTRY_DATE", "Date");
    addColumn("Posted");
    Button1 = addButton("Button1", "Add new type");
    Button2 = addButton("Button2", "Movement details");
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    // Both are needed open: the first fills this list, the second holds the records that New, Edit
    // and the movement details work on.
    for (ClientDataSet* ds : {dmMain->cdsSupplyInvoices, dmMain->cdsSupplies})
        if (!ds->active())
            ds->open();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrSupplies::~TfrSupplies()
{
    // Both datasets are closed with the frame, whoever opened them; dmMain is tested because it
    // may already be gone.
    if (dmMain) {
        dmMain->cdsSupplyInvoices->close();
        dmMain->cdsSupplies->close();
    }
}

void TfrSupplies::openSupplies()
{
    SendCommand(DetailCommand());
}

QString TfrSupplies::RefusalToAdd()
{
    // The right is checked on cdsSupplies, where New appends its record, and not on the dataset
    // listed here.
    return TableRights::RefusalToAdd(*dmMain->cdsSupplies);
}

void TfrSupplies::btnNewClick()
{
    if (RefuseToAdd())
        return;
    ClientDataSet& supplies = *dmMain->cdsSupplies;
    try {
        // The lock has to be lifted before the append below. The listed dataset is closed, and the
        // supplies are brought up to date before the new row is added, so the refresh never meets
        // a row being inserted.
        supplies.setReadOnly(false);
        dmMain->cdsSupplyInvoices->close();
        if (supplies.active())
            supplies.refresh();
        else
            supplies.open();
        supplies.append();
        // The detail opens with the new row already begun. An AppError from any step ends in the
        // cancel question, where Yes drops the supplies' changes.
        openSupplies();
    } catch (const AppError& error) {
        askToCancel(supplies, error);
    }
}

void TfrSupplies::btnEditClick()
{
    ClientDataSet& supplies = *dmMain->cdsSupplies;
    try {
        // The rows are fetched again only when no change is pending, so unsaved changes do not
        // meet a refresh; with changes left over the detail opens on them as they are.
        if (supplies.changeCount() == 0)
            supplies.refresh();
        openSupplies();
    } catch (const AppError& error) {
        askToCancel(supplies, error);
    }
}

void TfrSupplies::Button1Click()
{
    TfmAssetTypes(this).exec();
}

// The movements are those of the asset register's current row: the
// register is put on the current supply first.
void TfrSupplies::Button2Click()
{
    ClientDataSet& supplies = *dmMain->cdsSupplies;
    ClientDataSet& assets = *dmMain->cdsAssets;
    // The active test comes first because only an open dataset can be asked for rows.
    if (!supplies.active() || supplies.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Select an asset first"));
        return;
    }
    if (!assets.active())
        assets.open();
    // The form goes by the register's current row, so opening it without a match would show
    // another asset's movements. A supply whose ASSET_ID is not in the register gets the same
    // message as no selection.
    if (!assets.locate(QStringLiteral("ASSET_ID"), supplies.fieldByName(QStringLiteral("ASSET_ID")).value())) {
        ShowTranslatedMessage(QStringLiteral("Select an asset first"));
        return;
    }
    TfmAssetMvmnt(this).ShowForCurrentAsset();
}
