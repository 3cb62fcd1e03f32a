#include "sales/ui/ShiperFrames.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "sales/ShipperRules.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int ShiperDetailCommand = 44;
constexpr int ShiperListCommand = 45;

ClientDataSet& shipers()
{
    return *dmSales->cdsShipers;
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
    OpenRecord(true);
}

void TfrShipers::btnEditClick()
{
    OpenRecord(false);
}

// ---- The record ----

TfrShiperDetail::TfrShiperDetail(QWidget* owner) : TRecordDetailFrame(shipers(), ShiperListCommand, owner)
{
    setObjectName(QStringLiteral("frShiperDetail"));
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
    dbluTitle = SalesUi::Lookup(panel, DataSource1, "dbluTitle", "TITLE", dmReport->cdsTitles, "CODE", "DESCRIPTION");
    add("Title", dbluTitle);
    edAddress1 = edit("edAddress1", "ADDRESS1", "Address 1");
    edAddress2 = edit("edAddress2", "ADDRESS2", "Address 2");
    edCity = edit("edCity", "CITY", "City");
    edState = edit("edState", "STATE", "State");
    edZip = edit("edZip", "ZIP", "ZIP");
    dbluCountry = SalesUi::Lookup(panel, DataSource1, "dbluCountry", "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
    add("Country", dbluCountry);
    edPhone = edit("edPhone", "PHONE", "Phone");
    edPhoneExt = edit("edPhoneExt", "PHONE_EXT", "Ext");
    edMobile = edit("edMobile", "MOBILE", "MOBILE");
    edFax = edit("edFax", "FAX", "FAX");
    edCreditLimit = edit("edCreditLimit", "CREDIT_LIMIT", "Credit limit");
    cbFemale = SalesUi::Bound<DBCheckBox>(panel, DataSource1, "cbFemale", "FEMALE");
    cbFemale->setText(QStringLiteral("Female"));
    grid->addWidget(cbFemale, row / 2 + 1, 1);
    Form->addRow(panel);
    btnBack->setText(QString());
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    FrameWi = 620;
    setProperty("FrameWi", FrameWi);
    FinishConstruction();
}

bool TfrShiperDetail::DecideEditingIsAllowed()
{
    return ShipperRules::EditingIsAllowed();
}

bool TfrShiperDetail::RefreshRow()
{
    ClientDataSet& agents = DataSet();
    if (agents.changeCount() > 0 && agents.updateStatus() == UpdateStatus::Unmodified) {
        ShowTranslatedMessage(
            QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go back to"
                           " the last edited record and correct any error"));
        btnCancelClick(false);
    }
    if (agents.changeCount() == 0)
        refreshRecord(agents);
    return true;
}

bool TfrShiperDetail::ApplyRecord()
{
    ClientDataSet& agents = DataSet();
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
    if (agents.hasPendingChanges()) {
        SalesUi::ShowNotSaved();
        return false;
    }
    if (inserted && dmReport->cdsShiperLu && dmReport->cdsShiperLu->active())
        dmMis->AddRecordtoLookUp(agents, *dmReport->cdsShiperLu);
    return true;
}
