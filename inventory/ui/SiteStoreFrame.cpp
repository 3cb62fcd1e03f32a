/*
 * Answers the questions the store record frame leaves open when a store is edited in the modal
 * host: who may edit, whether the record is new, and what follows a save or a cancel.
 * EnterNewSiteStore appends a row to the shared stores dataset before it enters the frame, and
 * IsNewRecord knows that row by the insert state.
 */
#include "inventory/ui/SiteStoreFrame.h"

#include "inventory/StoreRules.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DbControls.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "startup/ReportDm.h"

#include <QApplication>

TfrSiteStore::TfrSiteStore(QWidget* owner) : TStoreRecordFrame(owner, true)
{
    setObjectName(QStringLiteral("frSiteStore"));
    edCountry = addEdit("edCountry", "Country", "COUNTRY");
    edCountry->setReadOnly(true);
    FinishConstruction();
}

bool TfrSiteStore::DecideEditingIsAllowed()
{
    ClientDataSet& stores = StoresDataSet();
    const QVariant branch = stores.hasRows() ? stores.fieldByName(QStringLiteral("BRANCH_ID")).value() : QVariant();
    return StoreRules::SiteEditingIsAllowed(branch);
}

bool TfrSiteStore::IsNewRecord() const
{
    return StoresDataSet().state() == DataSetState::Insert;
}

void TfrSiteStore::RecordAdded()
{
    dmReport->UpdateStoreLookup();
}

void TfrSiteStore::ChangesRemain()
{
    SalesUi::SendFrameCommand(this, 23);
    btnBackClick();
}

void TfrSiteStore::CancelChanges()
{
    ClientDataSet& stores = StoresDataSet();
    // A count of 0 can still go with an open edit or insert, which the state shows.
    if (stores.changeCount() == 0) {
        if (stores.active() && stores.state() != DataSetState::Browse)
            stores.cancel();
    } else {
        SalesUi::DropChanges(stores);
    }
    QApplication::processEvents();
}

void EnterNewSiteStore()
{
    // Tested before the append, so that no inserted row is left behind without a frame to finish
    // it.
    if (!fmHost)
        return;
    ClientDataSet& stores = *dmMain->cdsStores;
    if (!stores.active())
        stores.open();
    stores.append();
    fmHost->Enter(QStringLiteral("TfrSiteStore"), -1, QString());
}
