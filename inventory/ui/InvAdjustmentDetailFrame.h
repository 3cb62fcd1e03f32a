#pragma once

#include "sales/ui/DocumentFrame.h"

#include <memory>

class DBLookupComboBox;
class QPlainTextEdit;
class TStockDocumentSave;

// The inventory adjustment frame (frame command 46; back to the list with
// 47) over dmMain->cdsInvAdjustments and its items cdsInvAdjusItems, a
// member of the document frame scheme: one store (chosen before items,
// kept once the adjustment has items), its inventory account and the
// counter account. Update saves with the quantity moves of
// inventory/StockDocumentSave.h; Post values the lines and writes the
// voucher (inventory/StockPosting.h).
class TfrInvAdjustmentDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrInvAdjustmentDetail(QWidget* owner);
    ~TfrInvAdjustmentDetail() override;

    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dblStoreNo;
    DBLookupComboBox* DBLookupComboBox4;
    DBLookupComboBox* DBLookupComboBox1;
    QPlainTextEdit* memAddress;

    void btnPostClick() override;

protected:
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    bool HeaderCompleteForItems() override;
    // A double click on the description searches the part too.
    bool ItemDoubleClicked(const Field& field) override;
    bool ApplyWholeDocumentDeletion() override;
    void ExtraSetBtns() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAddress();
    std::unique_ptr<TStockDocumentSave> m_save;
};
