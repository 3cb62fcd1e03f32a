#pragma once

#include "inventory/ui/StockDocumentFrame.h"

class DBLookupComboBox;

// The inventory adjustment frame (frame command 46; back to the list with
// 47) over dmMain->cdsInvAdjustments and its items cdsInvAdjusItems: one
// store (chosen before items, kept once the adjustment has items), its
// inventory account and the counter account. Update moves the signed
// quantities into the store; Post values the lines and writes the voucher
// (PostInvAdjustment). The workbook's clipboard import pastes adjustments
// or their items (inventory/AdjustmentImport.h).
class TfrInvAdjustmentDetail : public TStockDocumentFrame {
    Q_OBJECT
public:
    explicit TfrInvAdjustmentDetail(QWidget* owner);

    DBLookupComboBox* dblStoreNo;
    DBLookupComboBox* DBLookupComboBox4;
    DBLookupComboBox* DBLookupComboBox1;

protected:
    void NewDocumentMode() override;
    void BrowseMode() override;
    bool HeaderCompleteForItems() override;

private:
    void bindWorkbookImports();
};
