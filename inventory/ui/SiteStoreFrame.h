#pragma once

#include "inventory/ui/StoreRecordFrame.h"

// The store as the inventory adjustment and the part-cost wizard show it
// in the modal host (TfmHost::Enter "TfrSiteStore"): the store record's
// twin, titled as a site, its country shown by name. A manager changes any
// store; the head of the user's department and the manager of his branch
// only a store of their own branch. A new store saved rebuilds the store
// lookup list. A save that leaves changes pending sends the store list's
// command 23 to the host and goes Back; Cancel drops the store's edit, or
// all pending changes when there are some. Back closes the host.
class TfrSiteStore : public TStoreRecordFrame {
    Q_OBJECT
public:
    explicit TfrSiteStore(QWidget* owner = nullptr);

    DBEdit* edCountry;

protected:
    bool DecideEditingIsAllowed() override;
    bool ClearsFlagsWhenShown() const override { return false; }
    bool IsNewRecord() const override;
    void RecordAdded() override;
    void ChangesRemain() override;
    void CancelChanges() override;
    int BackCommand() const override { return 1; }
};

// A new store entered in the site-store frame in the modal host (nothing
// without a host); saved, the store lookup offers it.
void EnterNewSiteStore();
