#pragma once

#include "configuration/BusinessPrefs.h"
#include "configuration/ui/BusinessPrefPage.h"

// The Inventory preference page (section "INVENTORY"): the defaults of a
// new part and the default store of new documents, among the stores of
// the user's branch. Leaving it without a store keeps the previous one.
class TfrInvPref : public TPrefPageOn<Globals::TInventoryPref> {
    Q_OBJECT

public:
    explicit TfrInvPref(QWidget* AOwner, WId AParentWnd = 0);

    TPrefRadioGroup* rgPartGroup;
    TLookupBox* dbluWareHouse;
    TLookupBox* dbluPartUnit;
    TLookupBox* dbluPartType;

protected:
    void LoadStep() override;
    bool StoreStep() override;
    void TakeControls(Globals::TInventoryPref& part) const override;

private:
    BusinessPrefs::TInventoryChoice choice() const;
};
