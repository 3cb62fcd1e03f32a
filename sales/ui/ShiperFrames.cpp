/*
 * Shows the rows of one dataset, dmSales->cdsShipers, both as a list and as a single record. The
 * list opens a new or the current row through OpenRecord; the record frame binds its boxes to that
 * same dataset, on the panel and data source of its base class. Its overrides take the right to
 * edit from ShipperRules, cancel the edit when an update is refused, and carry an added row into
 * the shipper lookup list.
 */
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
}

// ---- The list ----

TfrShipers::TfrShipers(QWidget* owner) : TDocListFrame(*dmSales->cdsShipers, ShiperDetailCommand, owner)
{
    setObjectName(QStringLiteral("frShipers"));
    for (const char* field : {"COMPANY", "CONTACT", "MOBILE", "COUNTRY", "CITY", "STATE", "PHONE"})
        addColumn(field);
    addColumn("PHONE_EXT", "Ext");
    addColumn("FAX");
    addColumn("CREDIT_LIMIT");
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

TfrShiperDetail::TfrShiperDetail(QWidget* owner) : TMasterRecordFrame(shipers(), owner)
{
    setObjectName(QStringLiteral("frShiperDetail"));
    QWidget* panel = Body();
    auto* grid = new QGridLayout(panel);
    int row = 0;
    // Places caption and box pairs two to a grid row; row counts the pairs, not the grid rows.
    // Title is the fourth pair, so row is 3 and it lands in grid row 1, caption in column 2 and
    // box in column 3.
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
    // The field keeps the CODE while the box shows the DESCRIPTION; Country below likewise keeps
    // CONT_ID and shows NAME.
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
    // Fifteen pairs were added, so row is 15 and the box goes to grid row 8, just below Credit
    // limit in row 7. It carries its own caption and so bypasses add.
    grid->addWidget(cbFemale, row / 2 + 1, 1);
    FrameWi = 620;
    FrameHi = 420;
    FinishConstruction();
    EnableSaveWithoutRows();
}

bool TfrShiperDetail::DecideEditingIsAllowed()
{
    return ShipperRules::EditingIsAllowed();
}

bool TfrShiperDetail::MayUpdate()
{
    if (EditingIsAllowed)
        return true;
    ShowTranslatedMessage(QStringLiteral("This customer can not be modified"));
    // The changes are dropped before false is returned, so a refused user is not left with an edit
    // that cannot be saved.
    btnCancelClick(false);
    return false;
}

void TfrShiperDetail::RecordAdded()
{
    // A lookup list that does not exist or is closed is skipped.
    if (dmReport->cdsShiperLu && dmReport->cdsShiperLu->active())
        dmMis->AddRecordtoLookUp(shipers(), *dmReport->cdsShiperLu);
}

int TfrShiperDetail::BackCommand() const
{
    return ShiperListCommand;
}
