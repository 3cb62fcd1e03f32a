#pragma once

#include "inventory/ui/StockDocumentFrame.h"

class DBLookupComboBox;
class QPushButton;

// The inventory adjustment frame (frame command 46; back to the list with
// 47) over dmMain->cdsInvAdjustments and its items cdsInvAdjusItems: one
// store (chosen before items, kept once the adjustment has items), its
// inventory account and the counter account. Update moves the signed
// quantities into the store; Post values the lines and writes the voucher
// (PostInvAdjustment). The workbook's clipboard import pastes adjustments
// or their items (inventory/AdjustmentImport.h).
//
// A new adjustment's store box offers the stores of the user's branch; the
// account boxes the accounts of his branch when the company keeps users to
// their branch's accounts (both lists as they were once the frame goes).
// Shown in the modal host (the initial set-up's "Correct and post
// record"), going back asks before the host closes.
class TfrInvAdjustmentDetail : public TStockDocumentFrame {
    Q_OBJECT
public:
    explicit TfrInvAdjustmentDetail(QWidget* owner);
    ~TfrInvAdjustmentDetail() override;

    DBLookupComboBox* dblStoreNo;
    DBLookupComboBox* DBLookupComboBox4;
    DBLookupComboBox* DBLookupComboBox1;
    // The inventory account's search and a new store.
    QPushButton* BitBtn3;
    QPushButton* btnAdd;

    // The account picker over the financial categories; the account chosen
    // becomes the inventory account.
    void BitBtn3Click();
    void btnAddClick();

protected:
    void NewDocumentMode() override;
    void BrowseMode() override;
    bool HeaderCompleteForItems() override;
    bool ConfirmLeavingHost() override;

private:
    void bindWorkbookImports();
};
