/*
 * Drives the entry, browsing, saving and posting of one debit memo through its header panel and
 * items grid. ShowOrderInfo derives StoreId, VendorId and the vendor text from the memo's order,
 * and the part search later uses that VendorId. Item posts are checked against the order, except
 * while dblOrderNoClick fills the lines in bulk. Saving and whole-document deletion each build a
 * new TDebitMemoSave, which the delta callbacks then pass their calls to. The order list
 * cdsPurOrders is shared: entering a new memo filters it, and browse mode and the destructor take
 * the filter off again.
 */
#include "purchasing/ui/PurReturnDetailFrame.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/ui/PartSearchForm.h"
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
#include "purchasing/DebitMemoPosting.h"
#include "purchasing/DebitMemoSave.h"
#include "purchasing/ui/HeaderControls.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Handed to the base frame as its list command; it has to match the command the return list
// answers to.
constexpr int PurReturnListCommand = 124;

QString commaJoined(const QString& first, const QString& second)
{
    // A blank second part leaves no dangling comma: "Dallas" and "TX" give "Dallas, TX", while
    // "Dallas" and "  " give "Dallas".
    return second.trimmed().isEmpty() ? first : first + QStringLiteral(", ") + second;
}
}

// The items' before-post check while the frame lives.
struct TfrPurReturnDetail::Hooks {
    Hooks(ClientDataSet& items, ClientDataSet::Notify cap) : beforePost(items.beforePost, std::move(cap)) {}
    ScopedHandler<ClientDataSet::Notify> beforePost;
    // False only while dblOrderNoClick fills the items from the order, so that the filled lines
    // are not checked one by one.
    bool capOn = true;
};

TfrPurReturnDetail::TfrPurReturnDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsDebitMemos, *dmSales->cdsDebitMemoItems, PurReturnListCommand, RecordKind::DebitMemo, owner)
{
    setObjectName(QStringLiteral("frPurReturnDetail"));
    // The check tests m_returnHooks before using it because the pointer is null until make_unique
    // returns, and again while the destructor tears the hooks down. Deletion and SkipDataChngEvent
    // also pass it by, so rows that are being removed or filled in bulk are not capped.
    m_returnHooks = std::make_unique<Hooks>(Items(), [this](ClientDataSet& items) {
        if (m_returnHooks && m_returnHooks->capOn && !dmMis->Deleting && !SkipDataChngEvent) {
            // Without an order there is nothing to measure the line against, so order 0 raises an
            // error instead of letting the quantity through.
            const qint64 order = SalesUi::HeaderKey(Header(), "ORDER_ID");
            if (order == 0)
                throw AppError(TranslateMessageText(QStringLiteral("Receipt was not found")));
            CapDebitMemoQuantity(items, order, SalesUi::HeaderKey(Header(), "MEMO_ID"));
        }
    });
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    // ORDER_ID is both the stored key and the shown text here. The rows offered depend on the
    // filter that filterOrders puts on the shared list.
    dblOrderNo = lookup("dblOrderNo", "ORDER_ID", dmSales->cdsPurOrders, "ORDER_ID", "ORDER_ID");
    // The vendor box narrows the order list and shows the order's vendor;
    // the memo has no vendor of its own.
    dbluVendor = new DBLookupComboBox(pnlMain);
    dbluVendor->setObjectName(QStringLiteral("dbluVendor"));
    // The lookup list is opened on first use only. ShowOrderInfo later searches the box by vendor
    // name, so the list has to be open by then.
    if (!dmReport->cdsVendLu->active())
        dmReport->cdsVendLu->open();
    dbluVendor->setListSource(new DataSource(dmReport->cdsVendLu, dbluVendor));
    dbluVendor->setKeyField(QStringLiteral("VENDOR_ID"));
    dbluVendor->setListField(QStringLiteral("NAME"));
    lblStore = new QLabel(pnlMain);
    lblStore->setObjectName(QStringLiteral("lblStore"));
    memoVendor = new QPlainTextEdit(pnlMain);
    memoVendor->setObjectName(QStringLiteral("memoVendor"));
    memoVendor->setReadOnly(true);
    memoVendor->setMaximumHeight(90);
    auto* left = new QFormLayout;
    auto* middle = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Memo No"), edit("DBEdit1", "MEMO_ID", true));
    left->addRow(label("Vendor"), dbluVendor);
    left->addRow(label("Order No"), dblOrderNo);
    left->addRow(label("Date"), edit("DBDateTimePicker1", "ENTRY_DATE"));
    left->addRow(label("Store Name"), lblStore);
    // The stored key differs from the shown text: FISCAL_YEAR receives FISCAL_YEAR_START while the
    // user sees YearNo, and PERIOD below receives END_DATE while DESCRIPTION is seen. Code that
    // reads these fields gets the keys.
    middle->addRow(label("Year"),
                   lookup("dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo"));
    middle->addRow(label("Period"), lookup("dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION"));
    middle->addRow(label("Reference"), edit("DBEdit2", "INTERNAL_REF"));
    middle->addRow(label("Remarks"), edit("DBEdit3", "DESCRIPTION"));
    middle->addRow(label("Grand Total"), edit("DBEdit4", "AMOUNT", true));
    middle->addRow(label("Tax will be added if applicable"));
    right->addRow(memoVendor);
    // The button and the dep and div controls come from the base frame; they are only given their
    // place here.
    right->addRow(btnLongInfo);
    right->addRow(lblDep, dbluDep);
    right->addRow(lblDiv, dbluDiv);
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addLayout(right);

    // The field names are also matched as text elsewhere: ItemDoubleClicked looks for VendorPart
    // and Description, and the column handler below for DISCOUNT. Renaming a column means changing
    // those too.
    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("VendorPart")).setTitle(QStringLiteral("Vendor Part"));
    columns.add(QStringLiteral("Description"));
    columns.add(QStringLiteral("QUANTITY"));
    columns.add(QStringLiteral("COST"));
    columns.add(QStringLiteral("DISCOUNT")).setTitle(QStringLiteral("Discount"));
    GridColumn& total = columns.add(QStringLiteral("ItemTotal"));
    total.setTitle(QStringLiteral("Item Total"));
    total.setReadOnly(true);

    // The header's own heights.
    btnLongInfo->setVisible(true);
    // Drops whatever this button's click was already connected to on this frame; otherwise one
    // click would run the earlier handler as well as BitBtn4Click.
    disconnect(btnLongInfo, &QPushButton::clicked, this, nullptr);
    connect(btnLongInfo, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    itemsGrid->onColEnter = [this](DBGrid& grid) {
        if (const Field* field = grid.selectedField(); field && field->fieldName() == QLatin1String("DISCOUNT"))
            runFormAction([this] { DiscountColumnEntered(); });
    };

    // The activated signal comes from a choice by the user and not from setCurrentIndex.
    // ShowOrderInfo can therefore set the vendor box without starting dbluVendorClick and
    // filtering the orders again.
    connect(dblOrderNo, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dblOrderNoClick(); }); });
    connect(dbluVendor, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluVendorClick(); }); });
    // Comes last because overrides such as BrowseMode and NewDocumentMode use dblOrderNo, lblStore
    // and memoVendor, which have no value before this point.
    FinishConstruction();
}

TfrPurReturnDetail::~TfrPurReturnDetail()
{
    // The item check goes first, as it captures this frame. The rest hands the shared datasets
    // back unfiltered and writable, for they belong to dmSales and not to the frame.
    m_returnHooks.reset();
    if (dmSales->cdsPurOrders->active())
        dmSales->cdsPurOrders->setFiltered(false);
    Header().setReadOnly(false);
    Items().setReadOnly(false);
}

// Everything shown is cleared and both ids are zeroed before the first return, so a memo without
// an order, or a closed order list, never keeps the data of the order shown before.
void TfrPurReturnDetail::ShowOrderInfo()
{
    const qint64 order = SalesUi::HeaderKey(Header(), "ORDER_ID");
    memoVendor->clear();
    lblStore->clear();
    StoreId = VendorId = 0;
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    if (order == 0 || !orders.active())
        return;
    const QVariant vendor = orders.lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("VENDOR_ID"));
    // A null vendor means that the order could not be found in the list, which is an error, unlike
    // the memo that has no order yet.
    if (vendor.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Material receipt was not found")));
    VendorId = vendor.toInt();
    StoreId = orders.lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("STORE_ID")).toInt();
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    // The vendor becomes the current row of the shared cdsVendors before the part lists are read
    // again, so this also moves the row for other users of that dataset.
    if (vendors.locate(QStringLiteral("VENDOR_ID"), VendorId)) {
        // The lines show the part numbers and descriptions of this vendor.
        for (ClientDataSet* parts : {dmSales->cdsVendPartsByVend, dmSales->cdsVendPartLu})
            parts->active() ? parts->refresh() : parts->open();
        const auto text = [&vendors](const char* column) { return vendors.fieldByName(QString::fromLatin1(column)).asString().trimmed(); };
        // For CITY "Dallas", STATE "TX", ZIP "75201" and COUNTRY "USA" the last two lines are
        // "Dallas, TX" and "75201 USA". Without a ZIP the trim removes the leading space and
        // leaves "USA".
        QStringList lines{text("NAME"), commaJoined(text("ADDRESS1"), text("ADDRESS2")), commaJoined(text("CITY"), text("STATE")),
                          (text("ZIP") + u' ' + text("COUNTRY")).trimmed()};
        QString phone = TranslateMessageText(QStringLiteral("Phone: ")) + text("PHONE");
        if (!text("FAX").isEmpty())
            phone += TranslateMessageText(QStringLiteral(", Fax: ")) + text("FAX");
        lines << phone;
        // Address parts that are blank gave empty strings, which would show as gaps in the box.
        // The phone line carries its label and so stays even without a number.
        lines.removeAll(QString());
        memoVendor->setPlainText(lines.join(u'\n'));
    }
    // The box is matched by the vendor's shown name. When no entry has it, findText gives -1 and
    // the box is left with no choice.
    const int at = dbluVendor->findText(vendors.lookup(QStringLiteral("VENDOR_ID"), VendorId, QStringLiteral("NAME")).toString());
    dbluVendor->setCurrentIndex(at);
    if (dmMain->cdsStores->active())
        lblStore->setText(dmMain->cdsStores->lookup(QStringLiteral("STORE_ID"), StoreId, QStringLiteral("NAME")).toString());
}

// Completed and closed orders, of the vendor chosen when one is, read
// again: a receipt posted since the list was read may have completed one.
void TfrPurReturnDetail::filterOrders()
{
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    orders.active() ? orders.refresh() : orders.open();
    // The parentheses matter, since AND binds tighter than OR. For vendor 7 the filter becomes
    // (STATUS = 3 OR STATUS = 4) AND VENDOR_ID = 7; without them, orders with status 3 of other
    // vendors would be offered too.
    QString filter = QStringLiteral("(STATUS = 3 OR STATUS = 4)");
    const QVariant vendor = dbluVendor->keyValue();
    if (!vendor.isNull() && vendor.toInt() != 0)
        filter += QStringLiteral(" AND VENDOR_ID = %1").arg(vendor.toInt());
    orders.setFilter(filter);
    orders.setFiltered(true);
}

void TfrPurReturnDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    filterOrders();
    dblOrderNo->setEnabled(true);
    memoVendor->clear();
    lblStore->clear();
}

void TfrPurReturnDetail::BrowseMode()
{
    // The filter comes off before ShowOrderInfo, so that looking up the memo's order does not
    // depend on the vendor last chosen for a new memo.
    TDocumentFrame::BrowseMode();
    if (dmSales->cdsPurOrders->active())
        dmSales->cdsPurOrders->setFiltered(false);
    // The order stays fixed once there are items, because their quantities were filled and capped
    // against it.
    dblOrderNo->setEnabled(EditingIsAllowed && !Items().hasRows());
    ShowOrderInfo();
    if (Header().hasRows())
        SalesUi::SetRecordInfo(TranslateMessageText(QStringLiteral("VENDOR PURCHASE RETURN IS ")),
                               TranslateMessageText(F(Header(), "POSTED").asInteger() == 1 ? QStringLiteral("POSTED")
                                                                                         : QStringLiteral("NOT POSTED")));
}

void TfrPurReturnDetail::BitBtn4Click()
{
    // Any height up to 200 counts as small: 130 grows to 220, and 220 goes back to 130.
    pnlMain->setFixedHeight(pnlMain->height() <= 200 ? 220 : 130);
}

// Entering the Discount column shows its help note until the user silences
// it.
void TfrPurReturnDetail::DiscountColumnEntered()
{
    TfmAcceptDefault().ShowHelpInformationAgain(
        TranslateMessageText(QStringLiteral("Enter the amount given to the customer such as on date payment... "))
            + TranslateMessageText(QStringLiteral("Make sure amount is correct regarding the number of returned parts!")),
        QStringLiteral("ReConfirmCustReturnDiscountPurp"), QStringLiteral("USER_CONFIG"));
}

// The part of a line is searched among the parts the order's vendor sells.
bool TfrPurReturnDetail::ItemDoubleClicked(const Field& field)
{
    // False is returned for other columns only. For these two the answer is true even when editing
    // is not allowed or the search ends without a choice.
    if (field.fieldName() != QLatin1String("Description") && field.fieldName() != QLatin1String("VendorPart"))
        return false;
    if (!EditingIsAllowed)
        return true;
    TfmPartSearch search(this);
    if (search.Select(VendorId) != 1)
        return true;
    ClientDataSet& items = Items();
    // A line already being edited or inserted keeps its state; any other is put into edit before
    // PART_ID is written. The line is not posted here, so the quantity check waits until it is.
    if (items.state() != DataSetState::Edit && items.state() != DataSetState::Insert)
        items.edit();
    items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(search.PartId);
    return true;
}

void TfrPurReturnDetail::dbluVendorClick()
{
    // With the order box disabled the order is settled, and filtering would only put back the
    // filter that BrowseMode took off.
    if (dblOrderNo->isEnabled())
        filterOrders();
}

bool TfrPurReturnDetail::HeaderCompleteForItems()
{
    if (SalesUi::HeaderKey(Header(), "ORDER_ID") != 0)
        return true;
    ShowTranslatedMessage(QStringLiteral("The receipt number has to be selected before adding items"));
    dblOrderNo->setFocus();
    return false;
}

void TfrPurReturnDetail::dblOrderNoClick()
{
    ClientDataSet& header = Header();
    const qint64 chosen = F(header, "ORDER_ID").asLargeInt();
    if (chosen == 0)
        return;
    // Both switches go off before the fill and must come back on whether it succeeds or raises an
    // AppError; otherwise lines typed later would go in uncapped.
    m_returnHooks->capOn = false;
    SkipDataChngEvent = true;
    try {
        ShowOrderInfo();
        // When the fill returns false the focus goes back to the order box, so that another order
        // can be chosen.
        if (!FillDebitMemoFromOrder(header, Items(), chosen))
            dblOrderNo->setFocus();
    } catch (const AppError&) {
        m_returnHooks->capOn = true;
        SkipDataChngEvent = false;
        throw;
    }
    m_returnHooks->capOn = true;
    SkipDataChngEvent = false;
    // One recalculation after the fill covers all the new lines.
    RecalculateTotals();
    SetBtns();
}

void TfrPurReturnDetail::RecalculateTotals()
{
    // A new memo may have no rows yet while its header is still being inserted, so that state is
    // accepted as well. Without either there is no row to take the totals.
    if (Header().active() && (Header().hasRows() || Header().state() == DataSetState::Insert))
        SetDebitMemoTotals(Header(), Items());
}

void TfrPurReturnDetail::CompleteDocumentFields()
{
    // The entry is cancelled before AbortError leaves the method, so neither the totals nor a save
    // object is made for a memo without an order. A deletion skips this test.
    if (!dmMis->Deleting && SalesUi::HeaderKey(Header(), "ORDER_ID") == 0) {
        ShowTranslatedMessage(QStringLiteral("Can not save since no purchase order no was entered"));
        btnCancelClick(false);
        throw AbortError();
    }
    // The totals are brought up to date before the save object is built and checked, so that the
    // check sees the final header.
    RecalculateTotals();
    m_save = std::make_unique<TDebitMemoSave>(Header(), Items());
    m_save->Check();
}

void TfrPurReturnDetail::HeaderDeltaCallback()
{
    // Without a prepared save there is nothing to tell, and the call does nothing.
    if (m_save)
        m_save->ParentDeltaCallback();
}

void TfrPurReturnDetail::ItemDeltaCallback()
{
    if (m_save)
        m_save->ChildDeltaCallback();
}

// The save is made on the memo's row, before its rows go; its callbacks
// give the quantities back to the order's store.
void TfrPurReturnDetail::BeforeWholeDocumentDeleted()
{
    m_save = std::make_unique<TDebitMemoSave>(Header(), Items());
    m_save->Check();
}

bool TfrPurReturnDetail::ApplyWholeDocumentDeletion()
{
    // Relies on BeforeWholeDocumentDeleted having prepared m_save; without it the result is false
    // and nothing is applied.
    return m_save && m_save->Save();
}

void TfrPurReturnDetail::ExtraSetBtns()
{
    const bool posted = Header().hasRows() && F(Header(), "POSTED").asInteger() == 1;
    // The enabled states of btnPost and btnUpdate are read here, so they have to be set before
    // this runs. The image needs both buttons off and POSTED at 1.
    imgStatus->setVisible(!btnPost->isEnabled() && !btnUpdate->isEnabled() && posted);
    lblStatus->setVisible(false);
    BtnPrint->setEnabled(false);
}

void TfrPurReturnDetail::btnPostClick()
{
    // Each AppError is shown and followed by the question: yes goes round to post again, no
    // returns to the list. An outcome other than Posted ends the loop but keeps the frame open.
    for (;;) {
        try {
            const TInvoicePostOutcome outcome = PostDebitMemo();
            SetBtns();
            if (outcome == TInvoicePostOutcome::Posted)
                btnBackClick(false);
            return;
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
            if (!Dialogs::instance().askYesNo(
                    {}, TranslateMessageText(QStringLiteral("Try again to apply the updates, if not order has to be re-entered")))) {
                SetBtns();
                btnBackClick(false);
                return;
            }
        }
    }
}

#include "purchasing/ui/moc_PurReturnDetailFrame.cpp"
