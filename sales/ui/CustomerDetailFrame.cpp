#include "sales/ui/CustomerDetailFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "reports/SalesPrint.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/ContactDetailForm.h"
#include "sales/ui/CustSiteDetailForm.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/GridRowColors.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int CustomerListCommand = 35;

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

DBEdit* edit(QWidget* page, DataSource* source, const char* field)
{
    auto* box = new DBEdit(page);
    box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

DBCheckBox* check(QWidget* page, DataSource* source, const char* field, const char* caption)
{
    auto* box = new DBCheckBox(page);
    box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(field));
    box->setText(QString::fromLatin1(caption));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

DBLookupComboBox* lookup(QWidget* page, DataSource* source, const char* field, ClientDataSet* list, const char* key,
                         const char* shown)
{
    auto* box = new DBLookupComboBox(page);
    box->setObjectName(QStringLiteral("dblu") + QString::fromLatin1(field));
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

QLabel* label(QWidget* page, const char* caption)
{
    return new QLabel(QString::fromLatin1(caption), page);
}

// A lookup box with the button that opens the set-up of its list.
QWidget* withButton(QWidget* page, QWidget* box, QPushButton* setUp)
{
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    setUp->setParent(row);
    setUp->setFixedWidth(28);
    layout->addWidget(setUp);
    return row;
}

DBGrid* grid(QWidget* page, const char* name, DataSource* source,
             std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* g = new DBGrid(page);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    g->setReadOnly(true);
    g->setOptions(DBGrid::Option::RowSelect);
    for (const auto& [field, title] : columns) {
        GridColumn& column = g->columns().add(QString::fromLatin1(field));
        if (title)
            column.setTitle(QString::fromLatin1(title));
    }
    g->onDrawColumnCell = AlternatingDrawColumnCell;
    return g;
}

bool editing(const ClientDataSet& dataSet)
{
    return dataSet.active() && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert);
}
}

// The customers' after-scroll event, the frame's while it lives.
struct TfrCustomerDetail::Hooks {
    Hooks(ClientDataSet& customers, ClientDataSet::Notify scroll) : afterScroll(customers.afterScroll, std::move(scroll)) {}
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TfrCustomerDetail::TfrCustomerDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frCustomerDetail"));
    DataSource1 = new DataSource(dmSales->cdsCustomers, this);
    dsContacts = new DataSource(dmSales->cdsContByCust, this);
    dsSites = new DataSource(dmSales->cdsSitesByCust, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildMainPage();
    buildAccountingPage();
    buildContactsPage();
    buildSitesPage();
    buildOrdersAndNotesPages();
    buildButtons();
    FrameWi = 720;
    FrameHi = 470;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);

    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    dsContacts->onStateChange = [this](DataSource&) { setPageButtons(); };
    dsContacts->onDataChange = [this](DataSource&, const Field* field) {
        if (field && field->isDataField())
            setPageButtons();
    };
    dsSites->onStateChange = dsContacts->onStateChange;
    dsSites->onDataChange = dsContacts->onDataChange;
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrCustomerDetail::PageControl1Change);

    m_hooks = std::make_unique<Hooks>(customers(), [this](ClientDataSet&) { CustomerAfterScroll(); });
    if (PageControl1->currentWidget() == tsContacts)
        showPrintListEntry(true);
    DetailFrameWasCreated = true;
    runFormAction([this] { CustomerAfterScroll(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
}

TfrCustomerDetail::~TfrCustomerDetail()
{
    m_hooks.reset();
    if (dmSales)
        dmSales->cdsCustomers->setReadOnly(false);
}

ClientDataSet& TfrCustomerDetail::customers() const
{
    return *dmSales->cdsCustomers;
}

void TfrCustomerDetail::buildMainPage()
{
    tsMain = new QWidget(PageControl1);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    auto* number = edit(tsMain, DataSource1, "CUSTOMER_ID");
    number->setReadOnly(true);
    left->addRow(label(tsMain, "Customer id"), number);
    left->addRow(label(tsMain, "Name"), edit(tsMain, DataSource1, "NAME"));
    left->addRow(label(tsMain, "Address 1"), edit(tsMain, DataSource1, "ADDRESS1"));
    left->addRow(label(tsMain, "Address 2"), edit(tsMain, DataSource1, "ADDRESS2"));
    left->addRow(label(tsMain, "City"), edit(tsMain, DataSource1, "CITY"));
    left->addRow(label(tsMain, "State"), edit(tsMain, DataSource1, "STATE"));
    left->addRow(label(tsMain, "Zip code"), edit(tsMain, DataSource1, "ZIP"));
    dbluCountry = lookup(tsMain, DataSource1, "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
    left->addRow(label(tsMain, "Country"), dbluCountry);
    left->addRow(label(tsMain, "Phone"), edit(tsMain, DataSource1, "PHONE"));
    left->addRow(label(tsMain, "Mobile"), edit(tsMain, DataSource1, "MOBILE"));
    left->addRow(label(tsMain, "FAX"), edit(tsMain, DataSource1, "FAX"));
    right->addRow(label(tsMain, "Web Page"), edit(tsMain, DataSource1, "WEB_PAGE"));
    right->addRow(label(tsMain, "Main Contact"), edit(tsMain, DataSource1, "MAIN_CONTACT"));
    BitBtn2 = button(tsMain, "BitBtn2", "...");
    dbluCustType = lookup(tsMain, DataSource1, "CUSTOMER_KIND", dmReport->cdsCustTypes, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Customer type"), withButton(tsMain, dbluCustType, BitBtn2));
    BitBtn3 = button(tsMain, "BitBtn3", "...");
    dbluCustField = lookup(tsMain, DataSource1, "CUSTOMER_FIELD", dmReport->cdsCustFields, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Customer field"), withButton(tsMain, dbluCustField, BitBtn3));
    right->addRow(label(tsMain, "Contact Method"),
                  lookup(tsMain, DataSource1, "CONTACT_METHOD", dmReport->cdsContMethods, "CODE", "DESCRIPTION"));
    right->addRow(label(tsMain, "Job Title"), edit(tsMain, DataSource1, "CONTACT_JOB_TITLE"));
    BitBtn4 = button(tsMain, "BitBtn4", "...");
    dbluTitle = lookup(tsMain, DataSource1, "TITLE", dmReport->cdsTitles, "CODE", "DESCRIPTION");
    right->addRow(label(tsMain, "Contact title"), withButton(tsMain, dbluTitle, BitBtn4));
    right->addRow(label(tsMain, "EMail"), edit(tsMain, DataSource1, "EMAIL"));
    right->addRow(QString(), check(tsMain, DataSource1, "FEMALE", "Female"));
    auto* layout = new QHBoxLayout(tsMain);
    layout->addLayout(left);
    layout->addLayout(right);
    PageControl1->addTab(tsMain, QStringLiteral("Main Page"));
    for (DBLookupComboBox* box : {dbluTitle, dbluCustType, dbluCustField})
        box->installEventFilter(this);
}

void TfrCustomerDetail::buildAccountingPage()
{
    tsAccounting = new QWidget(PageControl1);
    tsAccounting->setObjectName(QStringLiteral("tsAccounting"));
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(label(tsAccounting, "Credit Limit"), edit(tsAccounting, DataSource1, "CREDIT_LIMIT"));
    left->addRow(label(tsAccounting, "Discount"), edit(tsAccounting, DataSource1, "DISCOUNT"));
    left->addRow(label(tsAccounting, "Days for Discount"), edit(tsAccounting, DataSource1, "DISCOUNT_DAYS"));
    left->addRow(label(tsAccounting, "Net Days"), edit(tsAccounting, DataSource1, "NET_DAYS"));
    left->addRow(label(tsAccounting, "Back order"), check(tsAccounting, DataSource1, "BACK_ORDER", "Allow"));
    BitBtn1 = button(tsAccounting, "BitBtn1", "...");
    dbluCurrency = lookup(tsAccounting, DataSource1, "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    left->addRow(label(tsAccounting, "Currency"), withButton(tsAccounting, dbluCurrency, BitBtn1));
    dbluCurrency->installEventFilter(this);
    ClientDataSet* taxes = dmMain ? dmMain->cdsVatTaxes : nullptr;
    right->addRow(label(tsAccounting, "Tax 1"), lookup(tsAccounting, DataSource1, "TAX1_ID", taxes, "ID", "DESCRIPTION"));
    right->addRow(label(tsAccounting, "Tax 2"), lookup(tsAccounting, DataSource1, "TAX2_ID", taxes, "ID", "DESCRIPTION"));
    right->addRow(label(tsAccounting, "Exemption 1"), edit(tsAccounting, DataSource1, "EXEMPTION1"));
    right->addRow(label(tsAccounting, "Exemption 2"), edit(tsAccounting, DataSource1, "EXEMPTION2"));
    right->addRow(label(tsAccounting, "Statement"), check(tsAccounting, DataSource1, "PRINT_STAT", "Print"));
    auto* lastInvoice = edit(tsAccounting, DataSource1, "LAST_INVOICE_DATE");
    lastInvoice->setReadOnly(true);
    right->addRow(label(tsAccounting, "Last Invoice Date"), lastInvoice);
    right->addRow(label(tsAccounting, "Cash on delivery"), check(tsAccounting, DataSource1, "COD", "Delivery"));
    right->addRow(label(tsAccounting, "Business Id"), edit(tsAccounting, DataSource1, "BUSINESS_ID"));
    auto* interest = edit(tsAccounting, DataSource1, "INTEREST_REVENUE_ACCOUNT");
    interest->setVisible(false);
    auto* layout = new QHBoxLayout(tsAccounting);
    layout->addLayout(left);
    layout->addLayout(right);
    PageControl1->addTab(tsAccounting, QStringLiteral("Accounting"));
}

void TfrCustomerDetail::buildContactsPage()
{
    tsContacts = new QWidget(PageControl1);
    tsContacts->setObjectName(QStringLiteral("tsContacts"));
    grdContacts = grid(tsContacts, "grdContacts", dsContacts,
                       {{"CONTACT_ID", "ID"}, {"FullName", "Name"}, {"JOB_TITLE", nullptr}, {"DEPARTMENT", nullptr},
                        {"PHONE", nullptr}, {"MOBILE", nullptr}, {"FEMALE", nullptr}});
    btnNewCont = button(tsContacts, "btnNewCont", "&New");
    btnEditCont = button(tsContacts, "btnEditCont", "&Edit");
    btnDelCont = button(tsContacts, "btnDelCont", "&Delete");
    btnListCont = button(tsContacts, "btnListCont", "&List");
    btnUpdateContact = button(tsContacts, "btnUpdateContact", "Update");
    btnCancelContact = button(tsContacts, "btnCancelContact", "Cancel");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNewCont, btnEditCont, btnDelCont, btnListCont, btnUpdateContact, btnCancelContact})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(tsContacts);
    layout->addWidget(grdContacts);
    layout->addLayout(buttons);
    PageControl1->addTab(tsContacts, QStringLiteral("Contacts"));
    connect(btnNewCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewContClick(); }); });
    connect(btnEditCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditContClick(); }); });
    connect(btnDelCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDelContClick(); }); });
    connect(btnListCont, &QPushButton::clicked, this, [this] { runFormAction([this] { btnListContClick(); }); });
    connect(btnUpdateContact, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateContactClick(); }); });
    connect(btnCancelContact, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelContactClick(); }); });
    grdContacts->installEventFilter(this);
}

void TfrCustomerDetail::buildSitesPage()
{
    tsSites = new QWidget(PageControl1);
    tsSites->setObjectName(QStringLiteral("tsSites"));
    grdSites = grid(tsSites, "grdSites", dsSites,
                    {{"SITE_ID", nullptr}, {"NAME", nullptr}, {"SHIP_TO_PHONE", nullptr}, {"SHIP_TO_CITY", nullptr}});
    btnNewSite = button(tsSites, "btnNewSite", "&New");
    btnEditSite = button(tsSites, "btnEditSite", "&Edit");
    btnDelSite = button(tsSites, "btnDelSite", "&Delete");
    btnUpdateSite = button(tsSites, "btnUpdateSite", "Update");
    btnCancelSite = button(tsSites, "btnCancelSite", "Cancel");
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
    grdSites->installEventFilter(this);
}

void TfrCustomerDetail::buildOrdersAndNotesPages()
{
    tsOrders = new QWidget(PageControl1);
    tsOrders->setObjectName(QStringLiteral("tsOrders"));
    grdOrders = grid(tsOrders, "grdOrders", nullptr, {});
    (new QVBoxLayout(tsOrders))->addWidget(grdOrders);
    PageControl1->addTab(tsOrders, QStringLiteral("Orders"));
    tsNotes = new QWidget(PageControl1);
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    auto* notes = new DBMemo(tsNotes);
    notes->setObjectName(QStringLiteral("memNOTES"));
    notes->setDataSource(DataSource1);
    notes->setDataField(QStringLiteral("NOTES"));
    (new QVBoxLayout(tsNotes))->addWidget(notes);
    PageControl1->addTab(tsNotes, QStringLiteral("Notes Page"));
}

void TfrCustomerDetail::buildButtons()
{
    btnBack = button(this, "btnBack", "");
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUpdate = button(this, "btnUpdate", "&Update");
    btnCancel = button(this, "btnCancel", "&Cancel");
    btnDelete = button(this, "btnDelete", "Delete");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn4Click(); }); });
}

void TfrCustomerDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrCustomerDetail::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

// The set-up keys of the lookup boxes (Shift+Space opens the list's
// set-up, Enter closes the drop-down and goes no further) and the grids'
// remembered rows.
bool TfrCustomerDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ShiftModifier)) {
            if (watched == dbluCurrency)
                runFormAction([this] { BitBtn1Click(); });
            else if (watched == dbluCustType)
                runFormAction([this] { BitBtn2Click(); });
            else if (watched == dbluCustField)
                runFormAction([this] { BitBtn3Click(); });
            else if (watched == dbluTitle)
                runFormAction([this] { BitBtn4Click(); });
            else
                return false;
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<DBLookupComboBox*>(watched)) {
            static_cast<DBLookupComboBox*>(watched)->hidePopup();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* g = qobject_cast<DBGrid*>(watched))
            GetGridCurRowColor(*g);
    } else if (event->type() == QEvent::FocusOut) {
        if (auto* g = qobject_cast<DBGrid*>(watched))
            SaveGridCurRowColor(*g);
    }
    return QWidget::eventFilter(watched, event);
}

void TfrCustomerDetail::CustomerAfterScroll()
{
    if (dmReport->Reporting)
        return;
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        return;
    }
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    ClientDataSet& ds = customers();
    if (!ds.active())
        return;
    EditingIsAllowed = PartyRules::PartyEditingIsAllowed(ds.fieldByName(QStringLiteral("BRANCH_ID")).asInteger());
    SkipDataChngEvent = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{SkipDataChngEvent};
    if (ds.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        ds.setReadOnly(false);
        dmMis->Inserting = true;
    } else if (ds.isEmpty()) {
        SetBtns();
        return;
    } else {
        if (PartyRules::CancelStrandedChanges(ds))
            btnCancelClick(false);
        ds.setReadOnly(false);
        refreshRecord(ds);
        ds.setReadOnly(!EditingIsAllowed);
        SalesUi::SetRecordInfo(TranslateMessageText(QStringLiteral("NAME: ")) + ds.fieldByName(QStringLiteral("NAME")).asString());
    }
    for (ClientDataSet* list : {dmSales->cdsSitesByCust, dmSales->cdsContByCust})
        if (list->active())
            list->refresh();
        else
            list->open();
    SetBtns();
}

void TfrCustomerDetail::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const bool dirty = SalesUi::Pending(customers());
    btnUpdate->setEnabled(dirty);
    btnCancel->setEnabled(dirty);
    btnBack->setEnabled(!dirty);
    btnDelete->setEnabled(!dirty);
    setPageButtons();
}

void TfrCustomerDetail::setPageButtons()
{
    if (!DetailFrameWasCreated)
        return;
    const bool contacts = SalesUi::Pending(*dmSales->cdsContByCust);
    btnUpdateContact->setEnabled(contacts);
    btnCancelContact->setEnabled(contacts);
    const bool sites = SalesUi::Pending(*dmSales->cdsSitesByCust);
    btnUpdateSite->setEnabled(sites);
    btnCancelSite->setEnabled(sites);
}

bool TfrCustomerDetail::OkToClose()
{
    ClientDataSet& ds = customers();
    if (!ds.active())
        return true;
    try {
        ds.checkBrowseMode();
    } catch (const AppError&) {
        ds.cancel();
    }
    if (ds.changeCount() == 0)
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel) {
        SetBtns();
        return false;
    }
    if (answer == DialogAnswer::No) {
        btnCancelClick(false);
        return true;
    }
    btnUpdateClick(false);
    return ds.changeCount() == 0;
}

void TfrCustomerDetail::btnUpdateClick(bool FromButton)
{
    ClientDataSet& ds = customers();
    const bool newCustomer = ds.state() == DataSetState::Insert || ds.updateStatus() == UpdateStatus::Inserted;
    try {
        SalesUi::PostAndApply(ds);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    if (ds.changeCount() > 0 || editing(ds)) {
        SalesUi::ShowNotSaved();
        SetBtns();
        return;
    }
    if (newCustomer)
        dmMis->AddRecordtoLookUp(ds, *dmReport->cdsCustLu);
    if (FromButton)
        btnBackClick(false);
    else
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    SetBtns();
}

void TfrCustomerDetail::btnCancelClick(bool FromButton)
{
    SalesUi::DropChanges(customers());
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TfrCustomerDetail::btnBackClick(bool FromButton)
{
    if (!FromButton)
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    SetBtns();
    SalesUi::SendFrameCommand(this, CustomerListCommand);
    if (fmMainAcc) {
        if (QAction* entry = fmMainAcc->menuItem(0, 3)) {
            entry->setText(captionText(QStringLiteral("Print customer list")));
            entry->setVisible(true);
        }
    }
}

void TfrCustomerDetail::btnDeleteClick(bool FromButton)
{
    ClientDataSet& ds = customers();
    if (!EditingIsAllowed || ds.isEmpty())
        return;
    const QVariant key = ds.fieldByName(QStringLiteral("CUSTOMER_ID")).value();
    SkipDataChngEvent = true;
    dmMis->Deleting = true;
    struct Clear {
        bool& skip;
        ~Clear()
        {
            skip = false;
            dmMis->Deleting = false;
        }
    } clear{SkipDataChngEvent};
    ds.deleteRecord();
    try {
        ds.applyUpdates(0);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    if (ds.changeCount() > 0) {
        SalesUi::ShowNotSaved();
        return;
    }
    ClientDataSet& lookupList = *dmReport->cdsCustLu;
    if (lookupList.active() && lookupList.locate(QStringLiteral("CUSTOMER_ID"), key))
        lookupList.deleteRecord();
    if (FromButton)
        btnBackClick(false);
}

// Leaving the contacts or the delivery-sites page with changes that are
// neither saved nor cancelled is refused; the print-list entry belongs to
// the contacts page.
void TfrCustomerDetail::PageControl1Change(int index)
{
    if (m_turningBack)
        return;
    QWidget* left = PageControl1->widget(m_page);
    if ((left == tsContacts && btnUpdateContact->isEnabled()) || (left == tsSites && btnUpdateSite->isEnabled())) {
        ShowTranslatedMessage(QStringLiteral("changes were made to contacts, You have to save or cancel before moving out"));
        m_turningBack = true;
        PageControl1->setCurrentIndex(m_page);
        m_turningBack = false;
        return;
    }
    m_page = index;
    showPrintListEntry(PageControl1->widget(index) == tsContacts);
}

void TfrCustomerDetail::showPrintListEntry(bool visible)
{
    if (!fmMainAcc)
        return;
    if (QAction* entry = fmMainAcc->menuItem(0, 3))
        entry->setVisible(visible);
}

void TfrCustomerDetail::btnNewContClick()
{
    ClientDataSet& contacts = *dmSales->cdsContByCust;
    contacts.append();
    btnEditContClick();
}

void TfrCustomerDetail::btnEditContClick()
{
    ClientDataSet& contacts = *dmSales->cdsContByCust;
    if (contacts.state() == DataSetState::Browse) {
        if (contacts.isEmpty())
            return;
        contacts.edit();
    }
    TfmContactDetail dialog(this);
    dialog.DataSource1->setDataSet(&contacts);
    dialog.setWindowTitle(TranslateMessageText(QStringLiteral("CUSTOMER: ")) + customers().fieldByName(QStringLiteral("NAME")).asString()
                          + TranslateMessageText(QStringLiteral(" Contact info")));
    SalesUi::ExecModal(dialog);
    setPageButtons();
}

void TfrCustomerDetail::btnDelContClick()
{
    ClientDataSet& contacts = *dmSales->cdsContByCust;
    if (contacts.isEmpty())
        return;
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to delete?"))) != DialogAnswer::Yes)
        return;
    contacts.deleteRecord();
    setPageButtons();
}

void TfrCustomerDetail::btnUpdateContactClick()
{
    if (!SalesUi::PostAndApply(*dmSales->cdsContByCust))
        SalesUi::ShowNotSaved();
    setPageButtons();
}

void TfrCustomerDetail::btnCancelContactClick()
{
    SalesUi::DropChanges(*dmSales->cdsContByCust);
    setPageButtons();
}

void TfrCustomerDetail::btnListContClick()
{
    customers().first();
    PrintSalesList(SalesFamily, QStringLiteral("Customer List"));
}

void TfrCustomerDetail::btnNewSiteClick()
{
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    sites.append();
    sites.fieldByName(QStringLiteral("CUSTOMER_ID")).setValue(customers().fieldByName(QStringLiteral("CUSTOMER_ID")).value());
    TfmCustSiteDetail dialog(this);
    SalesUi::ExecModal(dialog);
    setPageButtons();
}

void TfrCustomerDetail::btnEditSiteClick()
{
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    if (sites.isEmpty())
        return;
    sites.edit();
    TfmCustSiteDetail dialog(this);
    SalesUi::ExecModal(dialog);
    setPageButtons();
}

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
    SalesUi::DropChanges(*dmSales->cdsSitesByCust);
    setPageButtons();
}

// A set-up list in the modal host, with its caption for the call.
void TfrCustomerDetail::showSetUpList(int listIndex, const QString& caption)
{
    if (!fmHost)
        return;
    fmHost->setWindowTitle(captionText(caption));
    fmHost->ConfigDataBase(listIndex);
    fmHost->setWindowTitle(QString());
}

void TfrCustomerDetail::BitBtn1Click()
{
    if (!fmHost)
        return;
    fmHost->Enter(QStringLiteral("TfrCurrencyDetail"), -1, captionText(QStringLiteral("Add/Edit Currency data Form")));
    fmHost->setWindowTitle(QString());
    dmMain->cdsCurrency->refresh();
    dmReport->UpdateCurrencyLookup();
}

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
