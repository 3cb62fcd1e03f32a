/*
 * Tests the user's right to the current vendor row once the dialog is shown, drops the row's
 * changes and closes if it is refused, and resets the shared editing flags when the dialog really
 * closes.
 */
#include "purchasing/ui/ShortVendForm.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/PartyRules.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QTimer>

TfmShortVend::TfmShortVend(QWidget* parent)
    : TRecordDialog(dmSales->cdsVendors, QStringLiteral("Do you want cancel modifications?"), parent)
{
    setObjectName(QStringLiteral("fmShortVend"));
    setWindowTitle(QStringLiteral("Vendor quick form"));
    setWindowFlag(Qt::Tool);
    addEdit("Vendor No", "VENDOR_ID", true)->setEnabled(false);
    addEdit("Name", "NAME");
    addEdit("Mobile", "MOBILE");
}

bool TfmShortVend::MayChangeVendor()
{
    const ClientDataSet& vendors = *dmSales->cdsVendors;
    // A vendor still being typed is in Insert state; one posted locally but not yet applied is
    // back in Browse with status Inserted. Both count as creation.
    if (vendors.state() == DataSetState::Insert || vendors.updateStatus() == UpdateStatus::Inserted)
        return PartyRules::PartyCreationIsAllowed();
    return PartyRules::PartyEditingIsAllowed(vendors.fieldByName(QStringLiteral("BRANCH_ID")).asInteger());
}

void TfmShortVend::showEvent(QShowEvent* event)
{
    TRecordDialog::showEvent(event);
    if (MayChangeVendor())
        return;
    ShowTranslatedMessage(QStringLiteral("You are not allowed to add vendors"));
    SalesUi::DropChanges(*DataSet());
    setButtons();
    // Rejecting waits for the next turn of the event loop, so the dialog is not closed inside its
    // own show event.
    QTimer::singleShot(0, this, [this] { reject(); });
}

// A new vendor joins the vendor lookup list.
void TfmShortVend::saved(bool newRecord)
{
    if (newRecord && dmReport)
        dmMis->AddRecordtoLookUp(*DataSet(), *dmReport->cdsVendLu);
}

void TfmShortVend::done(int result)
{
    TRecordDialog::done(result);
    // If the base class left the dialog open, the row is still in use and the flags must stay.
    if (isVisible())
        return;
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    DataSet()->setReadOnly(false);
}
