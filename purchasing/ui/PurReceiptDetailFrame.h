#pragma once

#include "sales/ui/DocumentFrame.h"

#include <memory>

class DBLookupComboBox;
class QLabel;
class TReceiptSave;

// The material receipt frame (frame command 24; back to the list with 25)
// over dmSales->cdsReceipts and its items cdsReceiptItems, a member of the
// document frame scheme. Choosing an order (only placed ones are offered to
// a new receipt) fills the items with its open lines; an item above what
// its line still owes is cut back. Update saves with the stock moves of
// purchasing/ReceiptStock.h; Post records the cost
// (purchasing/ReceiptPosting.h).
class TfrPurReceiptDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrPurReceiptDetail(QWidget* owner);
    ~TfrPurReceiptDetail() override;

    DBLookupComboBox* dblOrderNo;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    QLabel* lblStore;
    // The order of the receipt as it was loaded (0 for a new one).
    qint64 LastOrderId = 0;

    void dblOrderNoClick();
    // The year chosen: another year clears the period.
    void dbluFiscalYearClick();
    // Entering the period box offers the periods of the receipt's year
    // only; leaving it offers all again.
    void dbluPeriodEnter();
    void dbluPeriodExit();
    void btnPostClick() override;

protected:
    // Not once the receipt is posted in the book, by this workstation or
    // another since it was loaded.
    bool EditingStillAllowed() override;
    QString RefusedSaveText() const override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    bool HeaderCompleteForItems() override;
    bool ApplyWholeDocumentDeletion() override;
    void ExtraSetBtns() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOrderInfo();
    std::unique_ptr<TReceiptSave> m_save;
    struct Hooks;
    std::unique_ptr<Hooks> m_receiptHooks;
};
