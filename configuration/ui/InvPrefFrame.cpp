#include "configuration/ui/InvPrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TfrInvPref::TfrInvPref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(BusinessPrefs::Inventory, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frInvPref"));
    auto* body = new QWidget(this);
    rgPartGroup = new QGroupBox(QStringLiteral("Part Group"), body);
    rgPartGroup->setObjectName(QStringLiteral("rgPartGroup"));
    PartGroupItems = new QButtonGroup(rgPartGroup);
    auto* items = new QVBoxLayout(rgPartGroup);
    int item = 0;
    for (const char* caption : {"Vendor Item", "Product", "Service", "Labor", "Fright", "Sundry Item"}) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), rgPartGroup);
        PartGroupItems->addButton(button, item++);
        items->addWidget(button);
    }
    dbluWareHouse = new TLookupBox(body, "dbluWareHouse", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    dbluWareHouse->RowFilter = [](ClientDataSet& list, int recNo) {
        return list.valueAt(recNo, list.fieldByName(QStringLiteral("BRANCH_ID"))).toInt() == CurBranchId;
    };
    dbluPartUnit = new TLookupBox(body, "dbluPartUnit", dmReport->cdsPartUnits, "CODE", "DESCRIPTION");
    dbluPartType = new TLookupBox(body, "dbluPartType", dmReport->cdsPartTypes, "CODE", "DESCRIPTION");
    auto* grid = new QGridLayout(body);
    grid->addWidget(rgPartGroup, 0, 0, 1, 2);
    AddRow(grid, "Default WhareHouse", dbluWareHouse);
    AddRow(grid, "Default units", dbluPartUnit);
    AddRow(grid, "Default type", dbluPartType);
    placeBody(body);
}

void TfrInvPref::LoadPage()
{
    const Globals::TInventoryPref& part = section().current();
    for (TLookupBox* box : {dbluWareHouse, dbluPartUnit, dbluPartType})
        box->refill();
    if (QAbstractButton* button = PartGroupItems->button(part.PartGroup - 1))
        button->setChecked(true);
    dbluWareHouse->showKey(part.WareHouse);
    dbluPartUnit->showKey(part.PartUnit);
    dbluPartType->showKey(part.PartType);
}

void TfrInvPref::StorePage()
{
    if (!BusinessPrefs::TakeInventoryChoice(section().current(), choice()))
        ShowTranslatedMessage(QStringLiteral("You must select a default warehouse"));
}

void TfrInvPref::TakeControls(Globals::TInventoryPref& part) const
{
    BusinessPrefs::TakeInventoryChoice(part, choice());
}

BusinessPrefs::TInventoryChoice TfrInvPref::choice() const
{
    return {std::max(0, PartGroupItems->checkedId()), dbluWareHouse->chosenKey(), dbluPartUnit->chosenKey(),
            dbluPartType->chosenKey()};
}
