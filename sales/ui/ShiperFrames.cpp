#include "sales/ui/ShiperFrames.h"

#include "startup/ui/AdminFormUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "sales/ShipperRules.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int ShiperDetailCommand = 44;
constexpr int ShiperListCommand = 45;

ClientDataSet& shipers()
{
    return *dmSales->cdsShipers;
}

bool editing(const ClientDataSet& dataSet)
{
    return dataSet.active() && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert);
}

void clearEditFlags()
{
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}
}

// ---- The list ----

TfrShipers::TfrShipers(QWidget* owner) : TDocListFrame(*dmSales->cdsShipers, ShiperDetailCommand, owner)
{
    setObjectName(QStringLiteral("frShipers"));
    for (const char* field : {"COMPANY", "CONTACT", "MOBILE", "COUNTRY", "CITY", "STATE", "PHONE", "PHONE_EXT", "FAX", "CREDIT_LIMIT"})
        addColumn(field);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrShipers::~TfrShipers() = default;

void TfrShipers::btnNewClick()
{
    try {
        DataSet().setReadOnly(false);
        DataSet().append();
        SendCommand(DetailCommand());
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
            SalesUi::DropChanges(DataSet());
    }
}

void TfrShipers::btnEditClick()
{
    try {
        if (DataSet().changeCount() == 0 && !DataSet().isEmpty())
            refreshRecord(DataSet());
        SendCommand(DetailCommand());
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
            SalesUi::DropChanges(DataSet());
    }
}

// ---- The record ----

struct TfrShiperDetail::Hooks {
    explicit Hooks(ClientDataSet::Notify scroll) : afterScroll(shipers().afterScroll, std::move(scroll)) {}
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TfrShiperDetail::TfrShiperDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frShiperDetail"));
    DataSource1 = new DataSource(&shipers(), this);
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    int row = 0;
    const auto add = [&](const char* caption, QWidget* box) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), panel), row / 2, (row % 2) * 2);
        grid->addWidget(box, row / 2, (row % 2) * 2 + 1);
        ++row;
    };
    edShiperId = SalesUi::Bound<DBEdit>(panel, DataSource1, "edShiperId", "SHIPER_ID");
    edShiperId->setEnabled(false);
    add("Shipper id", edShiperId);
    const auto edit = [&](const char* name, const char* field, const char* caption) {
        DBEdit* box = SalesUi::Bound<DBEdit>(panel, DataSource1, name, field);
        add(caption, box);
        return box;
    };
    edCompany = edit("edCompany", "COMPANY", "Company");
    edContact = edit("edContact", "CONTACT", "Contact");
    dbluTitle = SalesUi::Bound<DBLookupComboBox>(panel, DataSource1, "dbluTitle", "TITLE");
    if (dmReport->cdsTitles)
        dbluTitle->setListSource(new DataSource(dmReport->cdsTitles, dbluTitle));
    dbluTitle->setKeyField(QStringLiteral("CODE"));
    dbluTitle->setListField(QStringLiteral("DESCRIPTION"));
    add("Title", dbluTitle);
    edAddress1 = edit("edAddress1", "ADDRESS1", "Address 1");
    edAddress2 = edit("edAddress2", "ADDRESS2", "Address 2");
    edCity = edit("edCity", "CITY", "City");
    edState = edit("edState", "STATE", "State");
    edZip = edit("edZip", "ZIP", "ZIP");
    dbluCountry = SalesUi::Bound<DBLookupComboBox>(panel, DataSource1, "dbluCountry", "COUNTRY_CODE");
    if (dmMis->cdsCountryNames)
        dbluCountry->setListSource(new DataSource(dmMis->cdsCountryNames, dbluCountry));
    dbluCountry->setKeyField(QStringLiteral("CONT_ID"));
    dbluCountry->setListField(QStringLiteral("NAME"));
    add("Country", dbluCountry);
    edPhone = edit("edPhone", "PHONE", "Phone");
    edPhoneExt = edit("edPhoneExt", "PHONE_EXT", "Ext");
    edMobile = edit("edMobile", "MOBILE", "MOBILE");
    edFax = edit("edFax", "FAX", "FAX");
    edCreditLimit = edit("edCreditLimit", "CREDIT_LIMIT", "Credit limit");
    cbFemale = SalesUi::Bound<DBCheckBox>(panel, DataSource1, "cbFemale", "FEMALE");
    cbFemale->setText(QStringLiteral("Female"));
    grid->addWidget(cbFemale, row / 2 + 1, 1);

    btnBack = new QPushButton(this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnUpdate = new QPushButton(QStringLiteral("&Update"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnUpdate->setEnabled(false);
    btnCancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    DataSource1->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };

    FrameWi = 620;
    FrameHi = 420;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    m_hooks = new Hooks([this](ClientDataSet&) { runFormAction([this] { afterScroll(); }); });
    DetailFrameWasCreated = true;
    runFormAction([this] { afterScroll(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
    if (!shipers().active() || (shipers().isEmpty() && shipers().state() != DataSetState::Insert)) {
        btnUpdate->setEnabled(true);
        btnCancel->setEnabled(true);
    }
}

TfrShiperDetail::~TfrShiperDetail()
{
    delete m_hooks;
    DataSource1->onStateChange = nullptr;
    DataSource1->onDataChange = nullptr;
    shipers().setReadOnly(false);
}

void TfrShiperDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrShiperDetail::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TfrShiperDetail::afterScroll()
{
    if (dmReport->Reporting)
        return;
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    clearEditFlags();
    EditingIsAllowed = ShipperRules::EditingIsAllowed();
    SkipDataChngEvent = true;
    ClientDataSet& agents = shipers();
    if (agents.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        agents.setReadOnly(false);
        dmMis->Inserting = true;
    } else if (agents.active() && !agents.isEmpty()) {
        if (agents.changeCount() > 0 && agents.updateStatus() == UpdateStatus::Unmodified) {
            ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go back to"
                                                 " the last edited record and correct any error"));
            btnCancelClick(false);
        }
        if (agents.changeCount() == 0)
            refreshRecord(agents);
        agents.setReadOnly(!EditingIsAllowed);
    }
    SkipDataChngEvent = false;
    SetBtns();
}

void TfrShiperDetail::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const bool changing = SalesUi::Pending(shipers());
    btnUpdate->setEnabled(changing);
    btnCancel->setEnabled(changing);
    btnBack->setEnabled(!changing);
    btnDelete->setEnabled(!changing && EditingIsAllowed);
}

bool TfrShiperDetail::btnUpdateClick(bool FromButton)
{
    ClientDataSet& agents = shipers();
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This customer can not be modifed"));
        btnCancelClick(false);
        return false;
    }
    const bool inserted = dmMis->Inserting || agents.state() == DataSetState::Insert;
    try {
        SalesUi::PostAndApply(agents);
    } catch (const AppError& error) {
        // The reason first, then what to do; the frame stays with the changes.
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    if (agents.changeCount() > 0 || editing(agents)) {
        SalesUi::ShowNotSaved();
        SetBtns();
        return false;
    }
    if (inserted && dmReport->cdsShiperLu && dmReport->cdsShiperLu->active())
        dmMis->AddRecordtoLookUp(agents, *dmReport->cdsShiperLu);
    if (FromButton)
        btnBackClick();
    else
        clearEditFlags();
    SetBtns();
    return true;
}

void TfrShiperDetail::btnCancelClick(bool FromButton)
{
    SkipDataChngEvent = true;
    SalesUi::DropChanges(shipers());
    SkipDataChngEvent = false;
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TfrShiperDetail::btnDeleteClick(bool FromButton)
{
    if (!EditingIsAllowed || shipers().isEmpty())
        return;
    bool applied = false;
    {
        SkipDataChngEvent = true;
        dmMis->Deleting = true;
        try {
            shipers().deleteRecord();
            applied = SalesUi::PostAndApply(shipers());
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        }
        dmMis->Deleting = false;
        SkipDataChngEvent = false;
    }
    if (!applied) {
        SalesUi::ShowNotSaved();
        SetBtns();
        return;
    }
    if (FromButton)
        btnBackClick();
}

void TfrShiperDetail::btnBackClick(bool FromButton)
{
    if (!FromButton)
        clearEditFlags();
    SetBtns();
    SalesUi::SendBackCommand(this, ShiperListCommand);
}

bool TfrShiperDetail::OkToClose()
{
    ClientDataSet& agents = shipers();
    if (editing(agents)) {
        try {
            agents.post();
        } catch (const AppError&) {
            agents.cancel();
        }
    }
    if (agents.changeCount() == 0)
        return true;
    if (SaveOrDropChanges([this] { return btnUpdateClick(false); }, [this] { btnCancelClick(false); }))
        return true;
    SetBtns();
    return false;
}
