/*
 * Shows the inventory defaults in four controls and takes them back into the record that current()
 * gives. LoadStep fills the controls from the record. choice() gathers them into one value, which
 * StoreStep and TakeControls both hand to BusinessPrefs::TakeInventoryChoice, so the two read the
 * controls alike; they differ in the record they fill and in whether a refusal is told to the
 * user.
 */
#include "configuration/ui/InvPrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/ReportDm.h"

#include <QGridLayout>

TfrInvPref::TfrInvPref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(&Globals::TPrefRec::Inventory, Globals::WriteInventoryPrefs, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frInvPref"));
    auto* body = new QWidget(this);
    rgPartGroup = new TPrefRadioGroup("rgPartGroup", QStringLiteral("Part Group"),
                                      {QStringLiteral("Vendor Item"), QStringLiteral("Product"), QStringLiteral("Service"),
                                       QStringLiteral("Labor"), QStringLiteral("Fright"), QStringLiteral("Sundry Item")},
                                      body);
    dbluWareHouse = new TLookupBox(body, "dbluWareHouse", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    // CurBranchId is read whenever the filter runs, not once when the page is built.
    dbluWareHouse->RowFilter = [](ClientDataSet& list, int recNo) {
        return list.valueAt(recNo, list.fieldByName(QStringLiteral("BRANCH_ID"))).toInt() == CurBranchId;
    };
    dbluPartUnit = new TLookupBox(body, "dbluPartUnit", dmReport->cdsPartUnits, "CODE", "DESCRIPTION");
    dbluPartType = new TLookupBox(body, "dbluPartType", dmReport->cdsPartTypes, "CODE", "DESCRIPTION");
    auto* grid = new QGridLayout(body);
    grid->addWidget(rgPartGroup, 0, 0, 1, 2);
    AddRow(grid, "Default Warehouse", dbluWareHouse);
    AddRow(grid, "Default units", dbluPartUnit);
    AddRow(grid, "Default type", dbluPartType);
    Body->addWidget(body);
    Body->addStretch();
}

void TfrInvPref::LoadStep()
{
    const Globals::TInventoryPref& part = current();
    // The lists are refilled first, so the keys below are shown against the rows of this moment.
    for (TLookupBox* box : {dbluWareHouse, dbluPartUnit, dbluPartType})
        box->refill();
    // The record counts groups from 1, the radio items from 0: a stored 3 shows item 2, "Service".
    rgPartGroup->setItemIndex(part.PartGroup - 1);
    dbluWareHouse->showKey(part.WareHouse);
    dbluPartUnit->showKey(part.PartUnit);
    dbluPartType->showKey(part.PartType);
}

// A missing store is told and the previous one kept; the other values
// are taken and the step goes on.
bool TfrInvPref::StoreStep()
{
    if (!BusinessPrefs::TakeInventoryChoice(current(), choice()))
        ShowTranslatedMessage(QStringLiteral("You must select a default warehouse"));
    return true;
}

void TfrInvPref::TakeControls(Globals::TInventoryPref& part) const
{
    // The answer is dropped, so a missing store gives no message here.
    BusinessPrefs::TakeInventoryChoice(part, choice());
}

BusinessPrefs::TInventoryChoice TfrInvPref::choice() const
{
    // With no item marked the index is -1, which max() turns into 0, "Vendor Item".
    return {std::max(0, rgPartGroup->itemIndex()), dbluWareHouse->chosenKey(), dbluPartUnit->chosenKey(),
            dbluPartType->chosenKey()};
}
