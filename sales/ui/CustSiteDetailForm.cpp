/*
 * Edits one delivery site in a dialog over the current row of the shared sites data set. Showing
 * the dialog puts SiteAfterScroll on that data set's scroll event and runs it once; it decides
 * whether the row may be edited and sets the data set's read-only state to match. Closing takes
 * the handler off and undoes the read-only state and the dmMis flags, since other frames use the
 * same objects. Saving and deleting both end in saved, which renews the site lookup.
 */
#include "sales/ui/CustSiteDetailForm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "sales/PartyRules.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

// The sites' after-scroll event, the frame's while it is shown.
struct TfmCustSiteDetail::Hooks {
    explicit Hooks(ClientDataSet& sites, std::function<void(ClientDataSet&)> scroll)
        : afterScroll(sites.afterScroll, std::move(scroll))
    {
    }
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TfmCustSiteDetail::TfmCustSiteDetail(QWidget* parent)
    : TRecordDialog(dmSales->cdsSitesByCust, QStringLiteral("Do you want cancel modifications?"), parent)
{
    setObjectName(QStringLiteral("fmCustSiteDetail"));
    setWindowTitle(QStringLiteral("Shipping Site Detail Form"));
    lblCustomer = new QLabel(this);
    lblCustomer->setObjectName(QStringLiteral("lblCustomer"));
    Form->addRow(lblCustomer);
    addEdit("Site No", "SITE_ID", true);
    addEdit("Name", "NAME");
    addEdit("Contact", "SHIP_TO_CONTACT");
    addEdit("Address 1", "SHIP_TO_ADDR1");
    addEdit("Address 2", "SHIP_TO_ADDR2");
    addEdit("City", "SHIP_TO_CITY");
    addEdit("State", "SHIP_TO_STATE");
    addEdit("Zip code", "SHIP_TO_ZIP");
    addLookup("Country", "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
    addEdit("Phone", "SHIP_TO_PHONE");
    addEdit("FAX", "SHIP_TO_FAX");
    addEdit("Mobile", "SHIP_TO_MOBILE");
    addEdit("EMAIL", "SHIP_TO_EMAIL");
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnBack = new QPushButton(QStringLiteral("Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    Buttons->addWidget(btnDelete);
    Buttons->addWidget(btnBack);
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
}

TfmCustSiteDetail::~TfmCustSiteDetail() = default;

void TfmCustSiteDetail::showEvent(QShowEvent* event)
{
    TRecordDialog::showEvent(event);
    ClientDataSet& customers = *dmSales->cdsCustomers;
    lblCustomer->setText(customers.active() && !customers.isEmpty()
                             ? customers.fieldByName(QStringLiteral("NAME")).asString()
                             : QString());
    // A dialog can get more than one show event, so the handler is installed once and kept until
    // done.
    if (!m_hooks)
        m_hooks = std::make_unique<Hooks>(*DataSet(), [this](ClientDataSet&) { SiteAfterScroll(); });
    // Showing the dialog moves no row, so the scroll work is run by hand for the site it opens on.
    runFormAction([this] { SiteAfterScroll(); });
}

void TfmCustSiteDetail::done(int result)
{
    TRecordDialog::done(result);
    // A dialog still visible after the base call has not closed, so its handler and flags must
    // stay in force.
    if (isVisible())
        return;
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    m_hooks.reset();
    if (ClientDataSet* sites = DataSet())
        sites->setReadOnly(false);
}

void TfmCustSiteDetail::SiteAfterScroll()
{
    ClientDataSet& sites = *DataSet();
    if ((dmReport && dmReport->Reporting) || !sites.active())
        return;
    // While a delete is running the row is not read again; the flag records that this scroll was
    // passed over.
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    // An empty list has no row to read again, except that a site being inserted must go on to the
    // next step.
    if (sites.isEmpty() && sites.state() != DataSetState::Insert)
        return;
    if (sites.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        // An existing site visited before may have left the data set read-only.
        sites.setReadOnly(false);
        dmMis->Inserting = true;
    } else {
        // Leftover changes are dropped before the row is read again, so that the fresh values do
        // not meet old edits.
        PartyRules::CancelStrandedChanges(sites);
        refreshRecord(sites);
        EditingIsAllowed = PartyRules::SiteEditingIsAllowed();
        sites.setReadOnly(!EditingIsAllowed);
    }
    setButtons();
}

// Delete is offered just when Update is not, so a site with unsaved edits must be saved or
// cancelled before it can be deleted.
void TfmCustSiteDetail::setButtons()
{
    TRecordDialog::setButtons();
    btnDelete->setEnabled(!btnUpdate->isEnabled());
}

void TfmCustSiteDetail::saved(bool)
{
    if (dmReport)
        dmReport->UpdateShipSiteLookup();
}

void TfmCustSiteDetail::btnDeleteClick()
{
    ClientDataSet& sites = *DataSet();
    if (!EditingIsAllowed || sites.isEmpty())
        return;
    sites.deleteRecord();
    if (!SalesUi::PostAndApply(sites)) {
        SalesUi::ShowNotSaved();
        return;
    }
    // The delete does not go through the Update button, so the lookup is renewed from here, and
    // only after the database took the delete.
    saved(false);
    setButtons();
}
