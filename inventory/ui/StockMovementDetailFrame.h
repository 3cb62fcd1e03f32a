#pragma once

#include "inventory/ui/StockDocumentFrame.h"

class DBLookupComboBox;

// The stock movement frame (frame command 56; back to the list with 57)
// over dmMain->cdsStockMovements and its items cdsStockMovItems. The two
// stores (of any branch) are chosen before items and stay once the
// movement has items; Update moves the quantities from the sending to the
// receiving store; Post moves the value (PostStockMovement).
class TfrStockMovementDetail : public TStockDocumentFrame {
    Q_OBJECT
public:
    explicit TfrStockMovementDetail(QWidget* owner);

    DBLookupComboBox* dbluFromStore;
    DBLookupComboBox* dbluToStore;

    // The same store on both sides clears the box just chosen ("The
    // source and destination stores should not be the same"); the
    // receiving store's address is shown.
    void dbluFromStoreClick();
    void dbluToStoreClick();

protected:
    void NewDocumentMode() override;
    void BrowseMode() override;
    bool HeaderCompleteForItems() override;

private:
    bool sameStores(DBLookupComboBox* chosen, const char* field);
};
