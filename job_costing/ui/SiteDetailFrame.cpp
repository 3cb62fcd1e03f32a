/*
 * Shows customers with their sites on one page and a site's fields on another, both bound to the
 * shared sales datasets. A customer scroll settles unsaved sites, rereads the sites and renews the
 * edit right. The buttons leave the change itself to WorkSites and then call SetBtns, which
 * derives their state from WorkSites::Pending and EditingIsAllowed. The constructor hooks the
 * frame into the datasets and the destructor unhooks it.
 */
#include "job_costing/ui/SiteDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "job_costing/WorkSites.h"
#include "job_costing/ui/JobCostUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameDefaultButton.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Must match the order of the addTab calls: the list is 0, the site's fields 1.
constexpr int SitePage = 1;

ClientDataSet& customerSites()
{
    return *dmSales->cdsSitesByCust;
}
}

TfrSiteDetail::TfrSiteDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frSiteDetail"));
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 520);
    dsCustomers = new DataSource(dmSales->cdsCustomers, this);
    dsSites = new DataSource(&customerSites(), this);
    auto* title = new QLabel(QStringLiteral("Customer\\Project sites"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));

    auto* listPage = new QWidget(this);
    grdCustomers = JobCostUi::Grid(listPage, dsCustomers, "grdCustomers", {{"CUSTOMER_ID", "Id"}, {"NAME", "Name"}}, true);
    grdSites = JobCostUi::Grid(listPage, dsSites, "grdSites",
                               {{"SITE_ID", "SITE_ID"}, {"NAME", "Name"}, {"SHIP_TO_CONTACT", "CONTACT"}, {"SHIP_TO_PHONE", "PHONE"},
                                {"SHIP_TO_FAX", "FAX"}, {"SHIP_TO_MOBILE", "MOBILE"}},
                               true);
    btnNew = JobCostUi::Button(listPage, "btnNew", "&New");
    btnEdit = JobCostUi::Button(listPage, "btnEdit", "&Edit");
    auto* grids = new QHBoxLayout;
    grids->addWidget(grdCustomers, 1);
    grids->addWidget(grdSites, 2);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(btnNew);
    listButtons->addWidget(btnEdit);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(grids, 1);
    listLayout->addLayout(listButtons);

    auto* sitePage = new QWidget(this);
    auto* form = new QFormLayout;
    // The contact is one of the customer's contacts, kept by name as the
    // customer's site form keeps it; the country is one of the country list;
    // the other columns are typed.
    for (const char* column : {"SITE_ID", "CUSTOMER_ID", "NAME", "SHIP_TO_CONTACT", "SHIP_TO_ADDR1", "SHIP_TO_ADDR2", "SHIP_TO_CITY",
                               "SHIP_TO_STATE", "SHIP_TO_ZIP", "SHIP_TO_COUNTRY", "SHIP_TO_PHONE"}) {
        // Captions are the column names themselves, except that NAME reads "SITE NAME".
        const QString caption = QString::fromLatin1(qstrcmp(column, "NAME") == 0 ? "SITE NAME" : column);
        if (qstrcmp(column, "SHIP_TO_CONTACT") == 0) {
            dbluContact = SalesUi::Lookup(sitePage, dsSites, "dbluContact", column, dmSales->cdsContByCust, "NAME", "NAME");
            form->addRow(caption, dbluContact);
            continue;
        }
        if (qstrcmp(column, "SHIP_TO_COUNTRY") == 0) {
            // The loop's column gives only the caption and the place in the form here; the field
            // bound is COUNTRY_CODE, which receives the CONT_ID of the country picked by its name.
            dbluCountry = SalesUi::Lookup(sitePage, dsSites, "dbluCountry", "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
            form->addRow(caption, dbluCountry);
            continue;
        }
        auto* edit = SalesUi::Bound<DBEdit>(sitePage, dsSites, column, column);
        // The suffix makes SITE_ID and CUSTOMER_ID read-only, while a column such as SHIP_TO_ZIP
        // stays open to typing.
        const bool key = QByteArray(column).endsWith("_ID");
        edit->setReadOnly(key);
        form->addRow(caption, edit);
    }
    btnUpdate = JobCostUi::Button(sitePage, "btnUpdate", "&Update");
    SetFrameDefaultButton(btnUpdate);
    btnCancel = JobCostUi::Button(sitePage, "btnCancel", "&Cancel");
    auto* siteButtons = new QHBoxLayout;
    siteButtons->addStretch();
    siteButtons->addWidget(btnUpdate);
    siteButtons->addWidget(btnCancel);
    auto* siteLayout = new QVBoxLayout(sitePage);
    siteLayout->addLayout(form);
    siteLayout->addStretch();
    siteLayout->addLayout(siteButtons);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(listPage, QStringLiteral("Customer/Sites"));
    PageControl1->addTab(sitePage, QStringLiteral("Site Details"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(PageControl1, 1);

    // The click handlers catch nothing themselves, so the buttons and the double click reach them
    // through runFormAction.
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    grdSites->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    // The handlers are set once all the widgets exist, because customerScrolled ends in SetBtns,
    // which touches the buttons. They hold this, so they must not outlast the frame.
    dmSales->cdsCustomers->afterScroll = [this](ClientDataSet&) { customerScrolled(); };
    // A post can change what is pending without a button of this frame being clicked, so the
    // buttons are worked out again.
    customerSites().afterPost = [this](ClientDataSet&) { SetBtns(); };
    // No scroll has reached the frame yet; this first call reads the sites of the current customer
    // and sets EditingIsAllowed.
    customerScrolled();
    // Comes last, when the child widgets to be switched have been built.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrSiteDetail::~TfrSiteDetail()
{
    // With the sales module already gone there are no datasets left to unhook.
    if (!dmSales)
        return;
    dmSales->cdsCustomers->afterScroll = nullptr;
    customerSites().afterPost = nullptr;
}

// Another customer: unsaved sites of the one left ask to be saved first.
void TfrSiteDetail::customerScrolled()
{
    // Must come before Reread: the pending sites belong to the customer just left, and the reread
    // is for the new one.
    if (WorkSites::Pending()) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Data was modified. Do you want to save?"))))
            WorkSites::Save();
        else
            WorkSites::Cancel();
    }
    JobCostUi::Reread(customerSites());
    // The right is asked for again after every reread; its result decides whether "New" and "Edit"
    // can be used.
    EditingIsAllowed = WorkSites::ApplyAccess();
    SetBtns();
}

void TfrSiteDetail::btnNewClick()
{
    // The page turns only after New has returned, so an exception leaves the user on the list.
    // btnEditClick keeps the same order.
    WorkSites::New();
    PageControl1->setCurrentIndex(SitePage);
    SetBtns();
}

void TfrSiteDetail::btnEditClick()
{
    WorkSites::Edit();
    PageControl1->setCurrentIndex(SitePage);
    SetBtns();
}

void TfrSiteDetail::btnUpdateClick()
{
    // The page stays on the site after saving. An exception skips SetBtns, so "Update" and
    // "Cancel" keep their state for another try.
    WorkSites::Save();
    SetBtns();
}

void TfrSiteDetail::btnCancelClick()
{
    WorkSites::Cancel();
    SetBtns();
}

void TfrSiteDetail::SetBtns()
{
    // Pending changes allow only "Update" and "Cancel". Without them and with the edit right, a
    // customer who has no sites gets "New" but not "Edit".
    const bool pending = WorkSites::Pending();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnNew->setEnabled(EditingIsAllowed && !pending);
    btnEdit->setEnabled(EditingIsAllowed && !pending && customerSites().hasRows());
}

bool TfrSiteDetail::OkToClose()
{
    return JobCostUi::OkToClose(
        customerSites(),
        [] {
            // The callback must report whether the save succeeded; an exception from Save never
            // reaches the return, so true is right for the remaining case.
            WorkSites::Save();
            return true;
        },
        [] { WorkSites::Cancel(); });
}

void TfrSiteDetail::showEvent(QShowEvent* event)
{
    // The language hook sees the show event before the base class does.
    onShow(this, event);
    QWidget::showEvent(event);
}

bool TfrSiteDetail::event(QEvent* event)
{
    // An event taken by the language handling ends here; QWidget gets only the rest.
    if (handleEvent(this, event))
        return true;
    return QWidget::event(event);
}
