/*
 * Puts a list of purchase orders and the page that edits one of them on two tabs. Both work on the
 * same dataset, so the row current in the grid is the order being edited and no order number is
 * passed between them. New and Edit turn to the second tab and have the detail page load the
 * current row; a posting refreshes the list and turns back. Turning back by hand is undone while
 * changes are pending, and closing is left to the owner through signals and OkToClose.
 */
#include "job_costing/ui/MatPurOrderFrame.h"

#include "foundation/Translate.h"
#include "job_costing/ui/JobCostUi.h"
#include "job_costing/ui/MatPurOrderDetailFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DataSource.h"
#include "reports/MatPurOrderPrint.h"
#include "sales/SalesDm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int OrdersPage = 0;
constexpr int OrderEditPage = 1;

ClientDataSet& orders()
{
    return *dmSales->cdsPurOrders;
}
}

TfrMatPurOrder::TfrMatPurOrder(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frMatPurOrder"));
    setProperty("FrameWi", 1000);
    setProperty("FrameHi", 560);
    // The sets are shared and may be open already; they are opened only if not, which keeps the
    // current row and any pending state.
    if (!orders().active())
        orders().open();
    if (!dmSales->cdsReceipts->active())
        dmSales->cdsReceipts->open();
    dsOrders = new DataSource(&orders(), this);
    auto* browsePage = new QWidget(this);
    grdOrders = JobCostUi::Grid(browsePage, dsOrders, "grdOrders",
                                {{"ORDER_ID", "Order Id"}, {"Vendor", "Vendor"}, {"Store", "Store"}, {"ORDER_DATE", "Date"},
                                 {"ITEMS_TOTAL", "Items total"}, {"AMOUNT_PAID", "Amount paid"}, {"DISCOUNT_TOTAL", "Discount"},
                                 {"REFERENCE", "Reference"}, {"InvIssued", "Invoiced"}, {"INTERNAL_REF", "Internal ref."},
                                 {"OrderStatus", "Status"}, {"Currency", "Currency"}},
                                true);
    btnNew = JobCostUi::Button(browsePage, "btnNew", "New");
    btnEdit = JobCostUi::Button(browsePage, "btnEdit", "Edit");
    btnPrint = JobCostUi::Button(browsePage, "btnPrint", "Print material purchase request");
    btnClose = JobCostUi::Button(browsePage, "btnClose", "Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnPrint);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* browseLayout = new QVBoxLayout(browsePage);
    browseLayout->addWidget(grdOrders, 1);
    browseLayout->addLayout(buttons);

    Detail = new TfrMatPurOrderDetail(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(browsePage, QStringLiteral("Browse"));
    PageControl1->addTab(Detail, QStringLiteral("View/Edit"));
    auto* title = new QLabel(QStringLiteral("MATERIAL DIRECT PURCHASE ORDER"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(PageControl1, 1);

    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { JobCostUi::RunPrint([this] { PrintMatRequest(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { emit closeRequested(); });
    grdOrders->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    // Hidden unless the owner shows it, as TfmMatPurOrder does; a click only emits closeRequested,
    // and the owner decides what closing means.
    btnClose->setVisible(false);
    connect(Detail, &TfrMatPurOrderDetail::orderPosted, this, [this] {
        // The refresh comes before the tab is turned, so that the list already shows the posted
        // order's new state. The signal goes out last, because the dialog closes on it.
        orders().refresh();
        PageControl1->setCurrentIndex(OrdersPage);
        emit orderPosted();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanging(index); });
    // Done at the end, when the controls of both tabs exist and can be switched together.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrMatPurOrder::~TfrMatPurOrder() = default;

void TfrMatPurOrder::btnNewClick()
{
    if (!JobCostUi::ActualEmployee())
        return;
    try {
        // Both sets must accept changes before the append: the order row is added here and its
        // lines follow on the edit page.
        orders().setReadOnly(false);
        dmSales->cdsPurOrdItems->setReadOnly(false);
        orders().append();
        // The focus goes to the vendor, not to the items of an order that
        // has no vendor yet.
        PageControl1->setFocus();
        PageControl1->setCurrentIndex(OrderEditPage);
        // Has the detail page take up the row just appended. The vendor gets the focus only
        // afterwards, when his box has been set up for the new order.
        Detail->MasterAfterScroll();
        Detail->dbluVendor->setFocus();
    } catch (const AppError& error) {
        // If starting the order fails, the user sees the error and may drop the changes made to
        // the orders.
        JobCostUi::ShowAndOfferCancel(error, [] { JobCostUi::DropChanges(orders()); });
    }
}

void TfrMatPurOrder::btnEditClick()
{
    if (!JobCostUi::ActualEmployee() || orders().isEmpty())
        return;
    // Takes the focus out of the grid before the tab turns. Otherwise Qt would carry it from the
    // old page into a field of the new one.
    PageControl1->setFocus();
    PageControl1->setCurrentIndex(OrderEditPage);
    Detail->MasterAfterScroll();
}

void TfrMatPurOrder::PrintMatRequest()
{
    PrintMatPurchaseOrder();
}

// Leaving the edit page with unsaved changes is refused.
void TfrMatPurOrder::pageChanging(int index)
{
    // The signal arrives when the tab has already changed, so leaving is undone rather than
    // prevented. Pending changes in either the header or the lines are enough.
    if (index == OrdersPage && (JobCostUi::Pending(orders()) || JobCostUi::Pending(*dmSales->cdsPurOrdItems))) {
        // Keeps the jump back from raising currentChanged a second time.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(OrderEditPage);
        ShowTranslatedMessage(QStringLiteral("Save or cancel updates first"));
    }
}

bool TfrMatPurOrder::OkToClose()
{
    return Detail->OkToClose();
}

void TfrMatPurOrder::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrMatPurOrder::event(QEvent* event)
{
    // The language handling sees each event first, and one it has dealt with goes no further.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
