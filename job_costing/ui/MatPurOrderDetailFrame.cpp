/*
 * Shows one purchase order for editing, its header in bound controls and its lines in a grid, and
 * applies the rules for what may be changed at each status. The base document frame holds the two
 * datasets and the common buttons, and the overrides here refine its modes, button states and
 * checks. Saving, deleting, posting and the vendor's cost and currency are left to MatPurOrder, so
 * these methods mostly decide when a call is allowed and what the page shows afterwards. The
 * header dataset is the shared state: status() reads it, vendorChosen and storeChosen fill in
 * fields that follow from a choice, and posting ends with a signal to the owner.
 */
#include "job_costing/ui/MatPurOrderDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/ListLookupCombo.h"
#include "foundation/ui/SelectYearPeriodForm.h"
#include "job_costing/MatPurOrder.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/ui/HeaderControls.h"
#include "reports/MatPurOrderPrint.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The edit page sends the job-costing window no list command.
constexpr int NoOrderListCommand = 0;

// Reads STATUS only when there is a row or one being inserted. For an empty header it answers 0,
// so callers can ask without checking for a row first.
int status(const ClientDataSet& header)
{
    return header.hasRows() || header.state() == DataSetState::Insert ? F(header, "STATUS").asInteger() : 0;
}
}

TfrMatPurOrderDetail::TfrMatPurOrderDetail(QWidget* owner)
    : TDocumentFrame(*dmSales->cdsPurOrders, *dmSales->cdsPurOrdItems, NoOrderListCommand, RecordKind::PurchaseOrder, owner)
{
    setObjectName(QStringLiteral("frMatPurOrderDetail"));
    btnBack->setVisible(false);
    BtnPrint->setText(QStringLiteral("Print material purchase request"));
    const auto edit = [this](const char* name, const char* field, bool readOnly = false) {
        return HeaderControls::Edit(pnlMain, MasterDs, name, field, readOnly);
    };
    const auto lookup = [this](const char* name, const char* field, ClientDataSet* list, const char* key, const char* shown) {
        return HeaderControls::Lookup(pnlMain, MasterDs, name, field, list, key, shown);
    };
    const auto label = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), pnlMain); };
    dbluVendor = lookup("dbluVendor", "VENDOR_ID", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    dbluStore = lookup("dbluStore", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluCurrency = lookup("dbluCurrency", "CURRENCY_ID", dmMain->cdsCurrency, "CURRENCY_ID", "DESCRIPTION");
    dbluContact = lookup("dbluContact", "CONTACT", dmSales->cdsContByVend, "CONTACT_ID", "NAME");
    dbeVendRef = edit("dbeVendRef", "REFERENCE");
    lblYearValue = new QLabel(pnlMain);
    lblYearValue->setObjectName(QStringLiteral("lblYearValue"));
    lblPeriodValue = new QLabel(pnlMain);
    lblPeriodValue->setObjectName(QStringLiteral("lblPeriodValue"));
    auto* left = new QFormLayout;
    auto* middle = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label("Order No"), edit("edOrderId", "ORDER_ID", true));
    left->addRow(label("Order date"), edit("edOrderDate", "ORDER_DATE"));
    left->addRow(label("Store Name"), dbluStore);
    left->addRow(label("Currency"), dbluCurrency);
    middle->addRow(label("Reference"), edit("edReference", "INTERNAL_REF"));
    middle->addRow(label("Year"), lblYearValue);
    middle->addRow(label("Period"), lblPeriodValue);
    middle->addRow(lblDep, dbluDep);
    middle->addRow(lblDiv, dbluDiv);
    right->addRow(label("Vendor Name"), dbluVendor);
    right->addRow(label("Vendor Contact"), dbluContact);
    right->addRow(label("Vendor Ref."), dbeVendRef);
    right->addRow(label("Amount"), edit("edAmount", "ITEMS_TOTAL", true));
    right->addRow(label("Status"), lookup("dbluStatus", "STATUS", dmReport->cdsPurOrdStatus, "CODE", "DESCRIPTION"));
    auto* layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left);
    layout->addLayout(middle);
    layout->addLayout(right);
    // The status box has no member of its own, so it is found by the name passed to lookup above;
    // the two names must match, or findChild returns null here. Disabled, the box shows the status
    // but offers no choice.
    pnlMain->findChild<DBLookupComboBox*>(QStringLiteral("dbluStatus"))->setEnabled(false);

    GridColumns& columns = itemsGrid->columns();
    columns.add(QStringLiteral("PART_ID")).setTitle(QStringLiteral("PART ID"));
    GridColumn& vendorPart = columns.add(QStringLiteral("VendPartNo"));
    vendorPart.setTitle(QStringLiteral("Vend Part No"));
    vendorPart.setReadOnly(true);
    columns.add(QStringLiteral("Description")).setReadOnly(true);
    columns.add(QStringLiteral("QUANTITY")).setTitle(QStringLiteral("Quantity"));
    columns.add(QStringLiteral("COST")).setTitle(QStringLiteral("Cost"));
    GridColumn& total = columns.add(QStringLiteral("ItemTotal"));
    total.setTitle(QStringLiteral("Item Total"));
    total.setReadOnly(true);
    columns.add(QStringLiteral("REMARKS")).setTitle(QStringLiteral("Remarks"));

    // Removes the connections from this button to this frame, so that a click runs only
    // btnOrderDeleteClick and not an earlier handler as well.
    btnDelete->disconnect(this);
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnOrderDeleteClick(); }); });
    // The activated signal comes only from a choice by the user. Scrolling to another order
    // changes the shown vendor or store without running these handlers.
    connect(dbluVendor, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { vendorChosen(); }); });
    connect(dbluStore, QOverload<int>::of(&QComboBox::activated), this, [this] { runFormAction([this] { storeChosen(); }); });
    if (!dmReport->cdsPurOrdStatus->active())
        dmReport->cdsPurOrdStatus->open();
    // Comes last, so that the controls the overrides touch, such as dbluVendor in BrowseMode and
    // the period labels in ExtraSetBtns, exist before the base class can reach them.
    FinishConstruction();
}

TfrMatPurOrderDetail::~TfrMatPurOrderDetail() = default;

bool TfrMatPurOrderDetail::DecideEditingIsAllowed()
{
    // Relies on the order of the status values: everything from Completed upwards is closed for
    // editing, the same bound that ExtraSetBtns uses for the buttons.
    return status(Header()) < PurOrderRules::Completed;
}

// The vendor step: the order's vendor made current, so that the items show
// his part numbers and descriptions and "Vendor Contact" his contacts.
void TfrMatPurOrderDetail::showVendorLists()
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.active())
        vendors.open();
    // With no vendor, or one missing from the vendor list, the method stops here and leaves the
    // part and contact lists as they were.
    const QVariant vendor = F(Header(), "VENDOR_ID").value();
    if (vendor.isNull() || !vendors.locate(QStringLiteral("VENDOR_ID"), vendor))
        return;
    // Both lists are fetched only after the vendor has been located, because they have to match
    // the vendor that is now current. A list that is already open needs a refresh to follow him.
    for (ClientDataSet* list : {dmSales->cdsVendPartLu, dmSales->cdsContByVend})
        list->active() ? list->refresh() : list->open();
}

void TfrMatPurOrderDetail::NewDocumentMode()
{
    // The base class goes first so that the settings below have the last word. BrowseMode may have
    // left both boxes disabled for the order shown before.
    TDocumentFrame::NewDocumentMode();
    dbluVendor->setEnabled(true);
    dbluStore->setEnabled(true);
}

void TfrMatPurOrderDetail::BrowseMode()
{
    TDocumentFrame::BrowseMode();
    showVendorLists();
    // The vendor stays while the order has parts of his list.
    dbluVendor->setEnabled(EditingIsAllowed && !Items().hasRows());
    dbluStore->setEnabled(EditingIsAllowed);
    // The vendor's reference stays closed on an existing order at status Rfq. A new order may take
    // one whatever its status, as it is still in the Insert state.
    dbeVendRef->setEnabled(status(Header()) != PurOrderRules::Rfq || Header().state() == DataSetState::Insert);
}

bool TfrMatPurOrderDetail::SaveDocument()
{
    return MatPurOrder::Save(Header(), Items());
}

void TfrMatPurOrderDetail::RecalculateTotals()
{
    SetItemsTotal();
}

void TfrMatPurOrderDetail::ExtraSetBtns()
{
    ClientDataSet& header = Header();
    const bool completed = status(header) >= PurOrderRules::Completed;
    // The enabled state of Update serves as the sign of unsaved changes. It has to be read before
    // the next block, which switches Update off for a completed order and would lose that sign.
    const bool changed = btnUpdate->isEnabled();
    if (completed) {
        btnUpdate->setEnabled(false);
        btnCancel->setEnabled(false);
    }
    btnDelete->setEnabled(!completed && header.hasRows());
    // Only a stored order with at least one line can be posted: no pending change, no open edit or
    // insert. Posting passes just the order's number on, so values still unsaved on the page would
    // not go with it.
    btnPost->setEnabled(!completed && !changed && header.hasRows() && header.state() == DataSetState::Browse && Items().hasRows());
    BtnPrint->setEnabled(!changed && header.hasRows());
    imgStatus->setVisible(false);
    lblStatus->setVisible(false);
    // The receipt period is asked for only when the order is completed. Any other order gets an
    // empty period, whose invalid dates turn into blank labels below.
    const MatPurOrder::TReceiptPeriod period =
        completed ? MatPurOrder::ReceiptPeriodOfOrder(F(header, "ORDER_ID").asLargeInt()) : MatPurOrder::TReceiptPeriod{};
    // Both values are dates, but only the year number of the first is shown. A year starting on 1
    // January 2024 reads "2024", and a period of 31 March 2024 reads "31/03/2024".
    lblYearValue->setText(period.year.isValid() ? QString::number(period.year.year()) : QString());
    lblPeriodValue->setText(period.period.isValid() ? period.period.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool TfrMatPurOrderDetail::HeaderCompleteForItems()
{
    // An id of 0 counts as not chosen. The vendor is checked before the store, and the focus goes
    // to the first box that still needs a choice.
    ClientDataSet& header = Header();
    if (F(header, "VENDOR_ID").asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("The Vendor has to be selected before adding items"));
        dbluVendor->setFocus();
        return false;
    }
    if (F(header, "STORE_ID").asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("The store has to be selected before adding items"));
        dbluStore->setFocus();
        return false;
    }
    return true;
}

void TfrMatPurOrderDetail::ItemDataChange(const Field& field)
{
    // Only a newly set part proposes a cost. The write to COST below is a change of another field,
    // so it would be dropped here if it came back to this method.
    if (field.fieldName() != QLatin1String("PART_ID") || field.isNull())
        return;
    // The cost depends on the order's vendor as well as on the part, which is why
    // HeaderCompleteForItems asks for the vendor before any line.
    F(Items(), "COST").setAsMoney(MatPurOrder::VendorCost(F(Header(), "VENDOR_ID").asInteger(), field.asLargeInt()));
}

// A new order takes the vendor's currency.
void TfrMatPurOrderDetail::vendorChosen()
{
    ClientDataSet& header = Header();
    // On an order that already exists the currency is left alone and only the vendor's lists
    // follow the choice.
    if (header.state() != DataSetState::Insert) {
        showVendorLists();
        return;
    }
    // A vendor without a currency gives null, and the order then keeps the currency it has.
    const QVariant currency = MatPurOrder::VendorCurrency(F(header, "VENDOR_ID").asInteger());
    if (!currency.isNull())
        F(header, "CURRENCY_ID").setValue(currency);
    showVendorLists();
}

// The order's branch is its store's.
void TfrMatPurOrderDetail::storeChosen()
{
    ClientDataSet& header = Header();
    const QVariant branch = dmReport->cdsStoreLu->lookup(QStringLiteral("STORE_ID"), F(header, "STORE_ID").value(),
                                                         QStringLiteral("BRANCH_ID"));
    if (branch.isNull()) {
        ShowTranslatedMessage(QStringLiteral("Store branch was not found"));
        return;
    }
    // A field can be written only while the row is being edited or inserted. An order that is
    // already in one of these states is left in it.
    if (header.state() == DataSetState::Browse)
        header.edit();
    F(header, "BRANCH_ID").setValue(branch);
}

void TfrMatPurOrderDetail::btnOrderDeleteClick()
{
    // Decides between one line and the whole order, and is kept in a variable so that the test
    // after the deletion uses the same answer as the deletion itself.
    const bool line = ChildeIsActive;
    const bool gone = line ? MatPurOrder::DeleteLine(Header(), Items()) : MatPurOrder::DeleteOrder(Header(), Items());
    // With the whole order gone another row is current, or none, and the page has to be loaded for
    // it. After a deleted line the order is still the same.
    if (gone && !line)
        MasterAfterScroll();
    SetBtns();
}

void TfrMatPurOrderDetail::btnPostClick()
{
    ClientDataSet& header = Header();
    const qint64 order = F(header, "ORDER_ID").asLargeInt();
    // Proposals for the posting: the current fiscal year and the period that contains the order
    // date. Answering No posts with these two, and Yes opens the dialog with both preset.
    int year = dmMain->GetCurFiscalYear();
    QDate period = dmMain->GetPeriodOfAdate(F(header, "ORDER_DATE").asDate());
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                             "The record date will be used to get the fiscal year and period. Do you want to"
                                             " enter other values?")))) {
        TfmSelectYearPeriod dialog(*dmMain->cdsFiscalYears, *dmMain->cdsPeriods, this);
        dialog.dbluYear->setKeyValue(year);
        dialog.dbluPeriod->setKeyValue(period);
        SalesUi::ExecModal(dialog);
        year = dialog.dbluYear->keyValue().toInt();
        period = dialog.dbluPeriod->keyValue().toDate();
    }
    // Switched off before the work starts, so that a second click cannot begin another posting of
    // the same order.
    btnPost->setEnabled(false);
    bool posted = false;
    // The result leaves the lambda through the captured reference as well as the return value,
    // because the signal below depends on it. Any outcome other than Posted counts as not posted.
    RunPosting([order, year, period, &posted] {
        posted = MatPurOrder::Post(order, year, period) == MatPurOrder::TPostOutcome::Posted;
        return posted;
    });
    // Sent last, since the owner answers by refreshing the orders and leaving this page.
    if (posted)
        emit orderPosted();
}

void TfrMatPurOrderDetail::BtnPrintClick()
{
    PrintMatPurchaseOrder();
}
