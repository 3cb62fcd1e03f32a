#pragma once

#include "sales/ui/DocumentFrame.h"

#include <memory>

class DBLookupComboBox;
class QPlainTextEdit;
class TStockDocumentSave;

// The stock movement frame (frame command 56; back to the list with 57)
// over dmMain->cdsStockMovements and its items cdsStockMovItems, a member
// of the document frame scheme. The two stores are chosen before items and
// stay once the movement has items; Update saves with the quantity moves
// of inventory/StockDocumentSave.h; Post moves the value
// (inventory/StockPosting.h).
class TfrStockMovementDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrStockMovementDetail(QWidget* owner);
    ~TfrStockMovementDetail() override;

    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dbluFromStore;
    DBLookupComboBox* dbluToStore;
    QPlainTextEdit* memAddress;

    // The same store on both sides clears the box just chosen ("The
    // source and destination stores should not be the same"); the
    // receiving store's address is shown.
    void dbluFromStoreClick();
    void dbluToStoreClick();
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
    bool sameStores(DBLookupComboBox* chosen, const char* field);
    void showAddress();
    std::unique_ptr<TStockDocumentSave> m_save;
};
