/*
 * Builds the header controls and line grid of a purchase document and passes vendor and status
 * choices, completion and deletion on to PurOrderRules. The constructor binds the controls to the
 * header dataset, and the overridden scheme methods then adjust what may be edited. STATUS steers
 * most of this: BrowseMode fixes the vendor and the lines by it, and ExtraSetBtns derives buttons
 * and visible columns from it. PreStatus carries the status from before a choice into
 * dbluStatusClick, so it has to be taken before the status box writes a new one. Printing also
 * writes to the document, since the first print is recorded in the header.
 */
#include "purchasing/ui/PurOrderDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "inventory/ui/PartSearchForm.h"
#include "inventory/ui/PartShortDetailForm.h"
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
#include "platform/ui/GridColumns.h"
#include "purchasing/ui/HeaderControls.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/ui/DuplicateRfqVendSelectForm.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int PurchaseOrderListCommand = 21;

// An empty header reads as status 0, so callers can ask without checking for a row first.
int status(const ClientDataSet& header)
{
    return header.hasRows() ? F(header, "STATUS").asInteger() : 0;
}
}

TfrPurOrderDetail::TfrPurOrderDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsPurOrders, *dmSales->cdsPurOrdItems, PurchaseOrderListCommand, RecordKind::PurchaseOrder, owner)
{
    setObjectName(QStringLiteral("frPurOrderDetail"));
    auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    DBEdit1 = edit("DBEdit1", "ORDER_ID", true);
    dbluVendor = lookup("dbluVendor", "VENDOR_ID", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    dbluStore = lookup("dbluStore", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluStatus = lookup("dbluStatus", "STATUS", dmReport->cdsPurOrdStatus, "CODE", "DESCRIPTION");
    DBEdit6 = edit("DBEdit6", "TITLE");
    dbeVendRef = edit("dbeVendRef", "REFERENCE");
    btnSetToDone = new QPushButton(QStringLiteral("Complete"), this);
    btnSetToDone->setObjectName(QStringLiteral("btnSetToDone"));
    btnDuplicate = new QPushButton(QStringLiteral("Duplicate RFQ"), this);
    btnDuplicate->setObjectName(QStringLiteral("btnDuplicate"));
    btnPost->setVisible(false);

    auto* left = new QFormLayout;
    auto* middle = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Order No"), DBEdit1);
    left->addRow(label("Vendor"), dbluVendor);
    left->addRow(label("Store Name"), dbluStore);
    left->addRow(label("Status"), dbluStatus);
    middle->addRow(label("Order Date"), edit("DBDateTimePicker1", "ORDER_DATE"));
    middle->addRow(label("Shipping Date"), edit("DBDateTimePicker2", "SHIP_DATE"));
    middle->addRow(label("Project Title"), DBEdit6);
    middle->addRow(label("Delivery Remarks"), edit("DBEdit3", "REMARKS"));
    middle->addRow(lblDep, dbluDep);
    middle->addRow(lblDiv, dbluDiv);
    right->addRow(label("Currency"), lookup("dbluCurrency", "CURRENCY_ID", dmMain->cdsCurrency, "CURRENCY_ID", "DESCRIPTION"));
    right->addRow(label("Amount (tax not included)"), edit("DBEdit4", "ITEMS_TOTAL", true));
    right->addRow(label("Vendor Ref."), dbeVendRef);
    right->addRow(label("Reference"), edit("DBEdit5", "INTERNAL_REF"));
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addLayout(right);
    // Relies on the third entry of the parent's layout being the row that holds Delete. The index
    // of Delete is looked up anew for each insert, so the order becomes Complete, Duplicate RFQ,
    // Delete: with Delete at 3, Complete takes 3 and pushes it to 4, then Duplicate takes 4 and
    // pushes it to 5.
    if (auto* row = qobject_cast<QBoxLayout*>(btnDelete->parentWidget()->layout()->itemAt(2)->layout())) {
        row->insertWidget(row->indexOf(btnDelete), btnSetToDone);
        row->insertWidget(row->indexOf(btnDelete), btnDuplicate);
    }

    // ExtraSetBtns finds these columns again by field name to hide or retitle them, so a field
    // renamed here must be renamed there too.
    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("PART ID"));
    columns.add(QStringLiteral("VendPartNo")).setTitle(QStringLiteral("Vend Part No"));
    columns.add(QStringLiteral("Description"));
    columns.add(QStringLiteral("QUANTITY"));
    columns.add(QStringLiteral("Unit"));
    columns.add(QStringLiteral("COST"));
    columns.add(QStringLiteral("ItemTotal")).setTitle(QStringLiteral("Item Total"));
    columns.add(QStringLiteral("RECIEVED")).setReadOnly(true);
    GridColumn& remainder = columns.add(QStringLiteral("Remainder"));
    remainder.setTitle(QStringLiteral("B/O Quantity"));
    remainder.setReadOnly(true);
    columns.add(QStringLiteral("Done")).setReadOnly(true);
    columns.add(QStringLiteral("REMARKS"));

    // Complete and Delete of an order have their own rules; the scheme's
    // Delete is replaced.
    btnDelete->disconnect(this);
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnOrderDeleteClick(); }); });
    // The dialog's result is not looked at: the current document is refreshed whether or not the
    // user went through with the duplication.
    connect(btnDuplicate, &QPushButton::clicked, this, [this] {
        runFormAction([this] {
            TfmDuplicateRfqVendSelect dialog(this);
            SalesUi::ExecModal(dialog);
            MasterAfterScroll();
        });
    });
    connect(btnSetToDone, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSetToDoneClick(); }); });
    connect(dbluVendor, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { PurOrderRules::VendorChosen(Header()); }); });
    connect(dbluStatus, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { dbluStatusClick(); }); });
    // The filter notes the status when the box gains focus, because by the time activated fires
    // the field already holds the new choice.
    dbluStatus->installEventFilter(this);
    if (!dmReport->cdsPurOrdStatus->active())
        dmReport->cdsPurOrdStatus->open();
    // Comes after the controls, columns and connections, since the overrides of this class use
    // those pointers without testing them.
    FinishConstruction();
    if (status(Header()) == PurOrderRules::Rfq)
        dbeVendRef->setEnabled(false);
}

TfrPurOrderDetail::~TfrPurOrderDetail() = default;

// Only observes: the event still goes to the base class, so the status box handles its focus as
// usual.
bool TfrPurOrderDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbluStatus && event->type() == QEvent::FocusIn)
        PreStatus = status(Header());
    return TDocumentFrame::eventFilter(watched, event);
}

bool TfrPurOrderDetail::DecideEditingIsAllowed()
{
    return PurOrderRules::EditingIsAllowed(Header());
}

// The base class sets its own mode first; the two boxes are enabled afterwards so that its
// settings can't undo this. PreStatus starts from the new row, as the status box may not have had
// focus yet.
void TfrPurOrderDetail::NewDocumentMode()
{
    TDocumentFrame::NewDocumentMode();
    dbluStatus->setEnabled(true);
    dbluVendor->setEnabled(true);
    PreStatus = status(Header());
}

void TfrPurOrderDetail::ItemsLoaded()
{
    PurOrderRules::ShowVendorParts(Header());
    PurOrderRules::WarnOfNegativeCosts(status(Header()), Items());
}

// From OnOrder upwards the vendor can't be changed and the lines become read-only; below it the
// vendor stays open and the lines keep whatever the base class set.
void TfrPurOrderDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    const int current = status(Header());
    PreStatus = current;
    dbluVendor->setEnabled(current < PurOrderRules::OnOrder);
    if (current >= PurOrderRules::OnOrder)
        Items().setReadOnly(true);
}

void TfrPurOrderDetail::RecalculateTotals()
{
    SetItemsTotal();
}

// Runs on top of the scheme's own button settings. A locked document loses Update, Cancel and
// Delete but keeps Back, so the user can still leave it.
void TfrPurOrderDetail::ExtraSetBtns()
{
    ClientDataSet& header = Header();
    const bool locked = PurOrderRules::IsLocked(header);
    if (locked) {
        btnUpdate->setEnabled(false);
        btnCancel->setEnabled(false);
        btnBack->setEnabled(true);
    }
    btnDelete->setEnabled(!locked);
    btnPost->setEnabled(false);
    imgStatus->setVisible(false);
    btnDuplicate->setEnabled(status(header) < PurOrderRules::OnOrder);
    // An enabled Update stands for unsaved changes, which must not be printed. The lock above has
    // to come first: it switches Update off, and so leaves a locked document printable unless it
    // is invoiced.
    BtnPrint->setEnabled(!btnUpdate->isEnabled() && F(header, "INVOICED").asInteger() != 1);
    // The row test precedes the field reads, so an empty line set is never read. The open quantity
    // is tested for zero, not for its sign: 10 ordered and 4 received leaves 6 and allows
    // Complete, 10 and 10 does not.
    btnSetToDone->setEnabled(ChildeIsActive && Items().hasRows() && F(Items(), "COMPLETED").asInteger() == 0
                             && !(F(Items(), "QUANTITY").asMoney() - F(Items(), "RECIEVED").asMoney()).isZero()
                             && status(header) == PurOrderRules::OnOrder);
    // The columns of the document's stage, titled in the frame's language.
    const int current = status(header);
    const auto title = [this](const QString& english) { return FormLanguageIsArabic ? TranslateCaption(english) : english; };
    GridColumns& columns = itemsGrid->columns();
    // A request for quotation shows no prices, a quotation shows prices but no receiving columns,
    // and later stages show both. This is set again on each call because the status can change
    // while the frame is open.
    for (int i = 0; i < columns.count(); ++i) {
        GridColumn& column = columns.at(i);
        const QString name = column.fieldName();
        if (name == QLatin1String("COST") || name == QLatin1String("ItemTotal"))
            column.setVisible(current != PurOrderRules::Rfq);
        else if (name == QLatin1String("RECIEVED") || name == QLatin1String("Remainder") || name == QLatin1String("Done"))
            column.setVisible(current > PurOrderRules::Quotation);
        // A separate test, not part of the chain above, because the same column needs both its
        // visibility and its title set. Past the quotation stage the title "B/O Quantity" from the
        // constructor gives way to "REMAINDER".
        if (name == QLatin1String("RECIEVED"))
            column.setTitle(title(QStringLiteral("RECIEVED")));
        else if (name == QLatin1String("Remainder") && current > PurOrderRules::Quotation)
            column.setTitle(title(QStringLiteral("REMAINDER")));
    }
}

// Each refusal names the missing value and puts the focus on its box. A vendor of 0 counts as
// missing just like null, while the store is tested for null only.
bool TfrPurOrderDetail::HeaderCompleteForItems()
{
    ClientDataSet& header = Header();
    if (F(header, "VENDOR_ID").isNull() || F(header, "VENDOR_ID").asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("The Vendor has to be selected before adding items"));
        dbluVendor->setFocus();
        return false;
    }
    if (F(header, "STORE_ID").isNull()) {
        ShowTranslatedMessage(QStringLiteral("The store has to be selected before adding items"));
        dbluStore->setFocus();
        return false;
    }
    return true;
}

// Returns false only for columns that have no action here. True means the double click is dealt
// with, even if nothing opened because the line has no part or the document can't be edited.
bool TfrPurOrderDetail::ItemDoubleClicked(const Field& field)
{
    if (field.fieldName() == QLatin1String("COST") || field.fieldName() == QLatin1String("QUANTITY")) {
        const qint64 part = F(Items(), "PART_ID").asLargeInt();
        if (part == 0)
            return true;
        // The window is created on first use and reused for later parts. The QPointer turns null
        // if the window is destroyed, so the next double click makes a new one.
        if (!m_shortDetail)
            m_shortDetail = new TfmPartShortDetail(this);
        m_shortDetail->ShowPart(part);
        return true;
    }
    if (field.fieldName() != QLatin1String("VendPartNo") && field.fieldName() != QLatin1String("Description"))
        return false;
    if (!EditingIsAllowed || Items().readOnly())
        return true;
    TfmPartSearch search(this);
    search.HostCds = dmMain->cdsInvParts;
    search.Tag = QStringLiteral("TfrInvPartDetail");
    // Any result but 1 means no part was picked, and the line is left untouched without entering
    // edit mode.
    if (search.Select(F(Header(), "VENDOR_ID").asInteger()) != 1)
        return true;
    ClientDataSet& items = Items();
    // The field can only be written in an editing state. A line still being inserted must stay in
    // insert, so edit is called only when neither state is active.
    if (items.state() != DataSetState::Edit && items.state() != DataSetState::Insert)
        items.edit();
    F(items, "PART_ID").setAsLargeInt(search.PartId);
    return true;
}

void TfrPurOrderDetail::dbluStatusClick()
{
    ClientDataSet& header = Header();
    if (!header.hasRows() && header.state() != DataSetState::Insert)
        return;
    // The chosen status is already in the header field here, so a refusal has to cancel the change
    // as well as report it.
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This order can not be modified"));
        btnCancelClick(false);
        return;
    }
    const int chosen = F(header, "STATUS").asInteger();
    // The rules receive both the old and the chosen status, and their answer becomes the new
    // PreStatus. Without that, a second choice made while the box keeps its focus would be
    // compared with an outdated status, as no new focus event refreshes it.
    PreStatus = PurOrderRules::ChangeStatus(header, Items(), PreStatus, chosen, [this] { BtnPrintClick(); });
    SetBtns();
}

void TfrPurOrderDetail::btnSetToDoneClick()
{
    // An empty or unreadable answer gives no amount, which CompleteLine must be able to tell apart
    // from an entered 0. The dialog starts with the quantity CompleteLine passes in.
    const auto askAmount = [this](Money quantity) -> std::optional<Money> {
        const QString answer = Dialogs::instance().inputText(TranslateMessageText(QStringLiteral("Amount completed")),
                                                             TranslateMessageText(QStringLiteral("Enter the service completed quantity: ")),
                                                             quantity.toString(4));
        Money amount;
        if (answer.isEmpty() || !Money::tryParse(answer, amount))
            return std::nullopt;
        return amount;
    };
    if (PurOrderRules::CompleteLine(Header(), Items(), askAmount))
        SetBtns();
}

// ChildeIsActive decides the target: the current line when the lines are active, otherwise the
// whole document. Only a deleted document leads back to the list; a deleted line or a refusal
// stays here and refreshes the buttons.
void TfrPurOrderDetail::btnOrderDeleteClick()
{
    const bool gone = ChildeIsActive ? PurOrderRules::DeleteLine(Header(), Items()) : PurOrderRules::DeleteDocument(Header(), Items());
    if (gone && !ChildeIsActive)
        btnBackClick(false);
    else
        SetBtns();
}

// Prints first and records it afterwards, so a print that throws leaves PRINTED unset. Once the
// flag is 1, later prints don't save the header again.
void TfrPurOrderDetail::BtnPrintClick()
{
    PrintPurchaseOrder();
    ClientDataSet& header = Header();
    if (!header.hasRows() || F(header, "PRINTED").asInteger() == 1)
        return;
    // The header may be read-only at this stage, for example on a locked order, yet the flag must
    // be written. The earlier setting is remembered and put back after the save, whether it
    // succeeds or fails with an AppError.
    const bool readOnly = header.readOnly();
    header.setReadOnly(false);
    SkipDataChngEvent = true;
    header.edit();
    F(header, "PRINTED").setAsInteger(1);
    header.post();
    try {
        dmSales->UpdateServer(header);
    } catch (const AppError&) {
        SkipDataChngEvent = false;
        header.setReadOnly(readOnly);
        throw;
    }
    SkipDataChngEvent = false;
    header.setReadOnly(readOnly);
    // The refresh waits until SkipDataChngEvent is down and the read-only state is back, so it
    // works with the normal settings.
    MasterAfterScroll();
}
