/*
 * Builds the customer's pages and handles the delivery sites; the scheme shared with other parties
 * comes from TPartyDetailFrame, which is told through customerParty which data sets to use. Sites
 * are changed in two ways: in the site dialog, or on the page, where changes wait for Update or
 * Cancel. After each site action setPageButtons compares the buttons with the pending changes, and
 * pageHasChanges reads the answer back from the Update button. The boxes with a "..." button lead
 * to their set-up lists through openSetUpOf.
 */
#include "sales/ui/CustomerDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustSiteDetailForm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Called while the base class is being constructed, so it is a free function that uses the data
// modules and no member of the frame. 35 is the frame command of the customer list, and the lookup
// list is null when dmReport is missing.
TPartyDetailFrame::Party customerParty()
{
    return {dmSales->cdsCustomers, dmSales->cdsContByCust, dmReport ? dmReport->cdsCustLu : nullptr, "CUSTOMER_ID", 35,
            "NAME: ", "CUSTOMER: ", " Contact info", "Print customer list"};
}
}

TfrCustomerDetail::TfrCustomerDetail(QWidget* owner) : TPartyDetailFrame(owner, customerParty())
{
    setObjectName(QStringLiteral("frCustomerDetail"));
    dsSites = new DataSource(dmSales->cdsSitesByCust, this);
    buildMainPage();
    buildAccountingPage();
    // Made ahead of its page because buildContactsPage takes the finished button and places it.
    btnListCont = namedButton(this, "btnListCont", "&List");
    buildContactsPage({{"CONTACT_ID", "ID"}, {"FullName", "Name"}, {"JOB_TITLE", nullptr}, {"DEPARTMENT", nullptr},
                       {"PHONE", nullptr}, {"MOBILE", nullptr}, {"FEMALE", nullptr}},
                      {btnListCont});
    connect(btnListCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnListContClick(); }); });
    buildSitesPage();
    buildOrdersPage();
    buildNotesPage();
    buildButtons();
    // The sites have a data source of their own, so their state changes must be passed on to the
    // page buttons here. setPageButtons returns at once while DetailFrameWasCreated is false,
    // which lets these handlers fire during construction.
    dsSites->onStateChange = [this](DataSource&) { setPageButtons(); };
    dsSites->onDataChange = [this](DataSource&, const Field* field) {
        // Notices without a field, or for a field that is not a data field, are passed over: they
        // do not mean that the user changed a stored value.
        if (field && field->isDataField())
            setPageButtons();
    };
    FinishConstruction();
}

void TfrCustomerDetail::buildMainPage()
{
    QFormLayout* left;
    QFormLayout* right;
    // addFormPage fills in left and right; both pointers are unset before this call.
    tsMain = addFormPage("tsMain", "Main Page", left, right);
    addKeyNameAndAddress(left, tsMain, "CUSTOMER_ID", "Customer id");
    right->addRow(label(tsMain, "Web Page"), SalesUi::FieldEdit(tsMain, DataSource1, "WEB_PAGE"));
    right->addRow(label(tsMain, "Main Contact"), SalesUi::FieldEdit(tsMain, DataSource1, "MAIN_CONTACT"));
    // The "..." buttons get no click handler here. openSetUpOf accepts a button as well as its
    // box, so either one opens the same set-up list.
    BitBtn2 = namedButton(tsMain, "BitBtn2", "...");
    // dbluCustType is a reference to the base member dbluType, so this assignment also gives the
    // base its type box; dbluCustField does the same for dbluField. The box must therefore be
    // assigned here and not replaced by a separate member.
    dbluCustType = SalesUi::FieldLookup(tsMain, DataSource1, "CUSTOMER_KIND", dmReport->cdsCustTypes, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Customer type"), withButton(tsMain, dbluCustType, BitBtn2));
    BitBtn3 = namedButton(tsMain, "BitBtn3", "...");
    dbluCustField = SalesUi::FieldLookup(tsMain, DataSource1, "CUSTOMER_FIELD", dmReport->cdsCustFields, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Customer field"), withButton(tsMain, dbluCustField, BitBtn3));
    right->addRow(label(tsMain, "Contact Method"),
                  SalesUi::FieldLookup(tsMain, DataSource1, "CONTACT_METHOD", dmReport->cdsContMethods, "CODE", "DESCRIPTION"));
    right->addRow(label(tsMain, "Job Title"), SalesUi::FieldEdit(tsMain, DataSource1, "CONTACT_JOB_TITLE"));
    BitBtn4 = namedButton(tsMain, "BitBtn4", "...");
    dbluTitle = SalesUi::FieldLookup(tsMain, DataSource1, "TITLE", dmReport->cdsTitles, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Contact title"), withButton(tsMain, dbluTitle, BitBtn4));
    right->addRow(label(tsMain, "EMail"), SalesUi::FieldEdit(tsMain, DataSource1, "EMAIL"));
    right->addRow(QString(), SalesUi::FieldCheck(tsMain, DataSource1, "FEMALE", "Female"));
}

void TfrCustomerDetail::buildAccountingPage()
{
    QFormLayout* left;
    QFormLayout* right;
    tsAccounting = addFormPage("tsAccounting", "Accounting", left, right);
    left->addRow(label(tsAccounting, "Credit Limit"), SalesUi::FieldEdit(tsAccounting, DataSource1, "CREDIT_LIMIT"));
    left->addRow(label(tsAccounting, "Discount"), SalesUi::FieldEdit(tsAccounting, DataSource1, "DISCOUNT"));
    left->addRow(label(tsAccounting, "Days for Discount"), SalesUi::FieldEdit(tsAccounting, DataSource1, "DISCOUNT_DAYS"));
    left->addRow(label(tsAccounting, "Net Days"), SalesUi::FieldEdit(tsAccounting, DataSource1, "NET_DAYS"));
    left->addRow(label(tsAccounting, "Back order"), SalesUi::FieldCheck(tsAccounting, DataSource1, "BACK_ORDER", "Allow"));
    BitBtn1 = namedButton(tsAccounting, "BitBtn1", "...");
    dbluCurrency =
        SalesUi::FieldLookup(tsAccounting, DataSource1, "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    left->addRow(label(tsAccounting, "Currency"), withButton(tsAccounting, dbluCurrency, BitBtn1));
    // Both tax boxes choose from this one list; without dmMain they are built with no list behind
    // them.
    ClientDataSet* taxes = dmMain ? dmMain->cdsVatTaxes : nullptr;
    right->addRow(label(tsAccounting, "Tax 1"),
                  SalesUi::FieldLookup(tsAccounting, DataSource1, "TAX1_ID", taxes, "ID", "DESCRIPTION"));
    right->addRow(label(tsAccounting, "Tax 2"),
                  SalesUi::FieldLookup(tsAccounting, DataSource1, "TAX2_ID", taxes, "ID", "DESCRIPTION"));
    right->addRow(label(tsAccounting, "Exemption 1"), SalesUi::FieldEdit(tsAccounting, DataSource1, "EXEMPTION1"));
    right->addRow(label(tsAccounting, "Exemption 2"), SalesUi::FieldEdit(tsAccounting, DataSource1, "EXEMPTION2"));
    right->addRow(label(tsAccounting, "Statement"), SalesUi::FieldCheck(tsAccounting, DataSource1, "PRINT_STAT", "Print"));
    auto* lastInvoice = SalesUi::FieldEdit(tsAccounting, DataSource1, "LAST_INVOICE_DATE");
    // The date is shown for information and cannot be typed over.
    lastInvoice->setReadOnly(true);
    right->addRow(label(tsAccounting, "Last Invoice Date"), lastInvoice);
    right->addRow(label(tsAccounting, "Cash on delivery"), SalesUi::FieldCheck(tsAccounting, DataSource1, "COD", "Delivery"));
    right->addRow(label(tsAccounting, "Business Id"), SalesUi::FieldEdit(tsAccounting, DataSource1, "BUSINESS_ID"));
    auto* interest = SalesUi::FieldEdit(tsAccounting, DataSource1, "INTEREST_REVENUE_ACCOUNT");
    // The box is bound to its field but has no row in the form; left visible, it would lie at the
    // page's top left corner over the other controls.
    interest->setVisible(false);
}

void TfrCustomerDetail::buildSitesPage()
{
    tsSites = new QWidget(PageControl1);
    tsSites->setObjectName(QStringLiteral("tsSites"));
    grdSites = grid(tsSites, "grdSites", dsSites,
                    {{"SITE_ID", nullptr}, {"NAME", nullptr}, {"SHIP_TO_PHONE", nullptr}, {"SHIP_TO_CITY", nullptr}});
    btnNewSite = namedButton(tsSites, "btnNewSite", "&New");
    btnEditSite = namedButton(tsSites, "btnEditSite", "&Edit");
    btnDelSite = namedButton(tsSites, "btnDelSite", "&Delete");
    btnUpdateSite = namedButton(tsSites, "btnUpdateSite", "Update");
    btnCancelSite = namedButton(tsSites, "btnCancelSite", "Cancel");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNewSite, btnEditSite, btnDelSite, btnUpdateSite, btnCancelSite})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(tsSites);
    layout->addWidget(grdSites);
    layout->addLayout(buttons);
    PageControl1->addTab(tsSites, QStringLiteral("Delivery Sites"));
    connect(btnNewSite, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewSiteClick(); }); });
    connect(btnEditSite, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditSiteClick(); }); });
    connect(btnDelSite, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDelSiteClick(); }); });
    connect(btnUpdateSite, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateSiteClick(); }); });
    connect(btnCancelSite, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelSiteClick(); }); });
    // This class does not override eventFilter, so the grid's events go to the inherited one.
    grdSites->installEventFilter(this);
}

void TfrCustomerDetail::btnListContClick()
{
    // The print starts from the first customer, which also takes the frame off the customer it was
    // showing.
    parties().first();
    PrintSalesList(SalesFamily, QStringLiteral("Customer List"));
}

// The order matters: append puts the sites into insert state, the customer's key is then written
// into the new row, and only then does the dialog open. The dialog finds the insert state and
// makes the site editable. For customer 120 the new site carries CUSTOMER_ID 120 before the user
// types anything; without that line it would belong to no customer. The buttons are set again
// however the dialog ends.
void TfrCustomerDetail::btnNewSiteClick()
{
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    sites.append();
    sites.fieldByName(QStringLiteral("CUSTOMER_ID")).setValue(parties().fieldByName(QStringLiteral("CUSTOMER_ID")).value());
    TfmCustSiteDetail dialog(this);
    SalesUi::ExecModal(dialog);
    setPageButtons();
}

void TfrCustomerDetail::btnEditSiteClick()
{
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    // Without a site there is no row to edit, and the dialog is not opened.
    if (sites.isEmpty())
        return;
    sites.edit();
    TfmCustSiteDetail dialog(this);
    SalesUi::ExecModal(dialog);
    setPageButtons();
}

// Deletes the row in the client data set only: it goes to the database with Update and comes back
// with Cancel. This differs from Delete in the site dialog, which is applied at once. No and
// Cancel both leave the site alone.
void TfrCustomerDetail::btnDelSiteClick()
{
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    if (sites.isEmpty())
        return;
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to delete?"))) != DialogAnswer::Yes)
        return;
    sites.deleteRecord();
    setPageButtons();
}

// The lookup of shipping sites is renewed after a successful save, so that other places can offer
// the new or changed sites. The buttons are set again in either case and go by what is still
// pending: after a refused save with changes left, Update stays enabled.
void TfrCustomerDetail::btnUpdateSiteClick()
{
    if (!SalesUi::PostAndApply(*dmSales->cdsSitesByCust))
        SalesUi::ShowNotSaved();
    else if (dmReport)
        dmReport->UpdateShipSiteLookup();
    setPageButtons();
}

void TfrCustomerDetail::btnCancelSiteClick()
{
    // Takes back all unsaved site changes at once, not just those of the current row.
    SalesUi::DropChanges(*dmSales->cdsSitesByCust);
    setPageButtons();
}

// The number picks the set-up list: 1 for customer types, 0 for customer fields and 6 for contact
// titles.
void TfrCustomerDetail::BitBtn2Click()
{
    showSetUpList(1, QStringLiteral("Add/Edit customer Type Form"));
}

void TfrCustomerDetail::BitBtn3Click()
{
    showSetUpList(0, QStringLiteral("Add/Edit customer Field Form"));
}

void TfrCustomerDetail::BitBtn4Click()
{
    showSetUpList(6, QStringLiteral("Add/Edit Contact Title Form"));
}

void TfrCustomerDetail::buildOrdersPage()
{
    tsOrders = new QWidget(PageControl1);
    tsOrders->setObjectName(QStringLiteral("tsOrders"));
    grdOrders = grid(tsOrders, "grdOrders", nullptr, {});
    (new QVBoxLayout(tsOrders))->addWidget(grdOrders);
    PageControl1->addTab(tsOrders, QStringLiteral("Orders"));
}

// The lists kept beside the customer's own row. The base learns of them through this call alone,
// so a further list with its own page has to be added here.
QList<ClientDataSet*> TfrCustomerDetail::partyLists() const
{
    return {dmSales->cdsSitesByCust, dmSales->cdsContByCust};
}

void TfrCustomerDetail::setPageButtons()
{
    // Data source events can arrive before the buttons exist; without this test they would reach
    // unset pointers.
    if (!DetailFrameWasCreated)
        return;
    TPartyDetailFrame::setPageButtons();
    const bool sites = dmSales->cdsSitesByCust->hasPendingChanges();
    btnUpdateSite->setEnabled(sites);
    btnCancelSite->setEnabled(sites);
}

// The Update button serves as the flag for unsaved sites, so the answer is right only while
// setPageButtons has run after the last change. After one site is deleted on the page,
// hasPendingChanges is true, the button is enabled and the sites page reports changes; once Update
// succeeds, the button goes off and the page reports none.
bool TfrCustomerDetail::pageHasChanges(QWidget* page) const
{
    return TPartyDetailFrame::pageHasChanges(page) || (page == tsSites && btnUpdateSite->isEnabled());
}

// Returns true when the box or button was one of this frame's own. Anything else, such as the
// currency box, is left to the base, whose answer is passed on.
bool TfrCustomerDetail::openSetUpOf(QObject* box)
{
    if (box == dbluCustType || box == BitBtn2)
        BitBtn2Click();
    else if (box == dbluCustField || box == BitBtn3)
        BitBtn3Click();
    else if (box == dbluTitle || box == BitBtn4)
        BitBtn4Click();
    else
        return TPartyDetailFrame::openSetUpOf(box);
    return true;
}
