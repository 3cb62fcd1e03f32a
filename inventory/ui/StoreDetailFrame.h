#pragma once

#include "inventory/ui/StoreRecordFrame.h"

class DBCheckBox;

// The store record of the workbook (frame command 22; Back sends the store
// list's command 23). Changed by a manager, the head of the user's
// department or the manager of his branch (StoreRules). Showing a store
// clears the edit flags of the first data module. Its country is chosen in
// the list of countries; "Branch Main Store" flags the branch's main store.
// A new store saved joins the store lookup list; a save that leaves changes
// pending says so and keeps them. "Import" brings in the stores kept in the
// file "STORES.CDS" of the temporary folder, each saved as Update saves it,
// after asking to save or drop the changes of the store shown.
class TfrStoreDetail : public TStoreRecordFrame {
    Q_OBJECT
public:
    explicit TfrStoreDetail(QWidget* owner = nullptr);

    DBLookupComboBox* dbluCountry;
    DBCheckBox* cbMainStore;
    QPushButton* btnImport;

    void btnImportClick();

protected:
    bool DecideEditingIsAllowed() override;
    bool IsNewRecord() const override;
    void RecordAdded() override;
    int BackCommand() const override { return 23; }
};
