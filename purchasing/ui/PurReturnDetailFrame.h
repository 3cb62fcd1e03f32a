#pragma once

#include "sales/ui/DocumentFrame.h"

#include <memory>

class DBLookupComboBox;
class QLabel;
class QPlainTextEdit;
class TDebitMemoSave;

// The purchase return (debit memo) frame (frame command 123; back to the
// list with 124) over dmSales->cdsDebitMemos and its items
// cdsDebitMemoItems, a member of the document frame scheme. Choosing a
// completed or closed order (of the vendor chosen, when one is) fills the
// items with what is left to return of each part; an item above that is cut
// back. Update saves with the stock moves of purchasing/DebitMemoSave.h;
// Post settles the return (purchasing/DebitMemoPosting.h) and, after a
// failure, offers to try again. The record-info bar says whether the memo
// is posted; a double click on a line's part searches the vendor's parts.
class TfrPurReturnDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrPurReturnDetail(QWidget* owner);
    ~TfrPurReturnDetail() override;

    DBLookupComboBox* dblOrderNo;
    DBLookupComboBox* dbluVendor;
    QLabel* lblStore;
    QPlainTextEdit* memoVendor;
    // Store and vendor of the chosen order.
    int StoreId = 0;
    int VendorId = 0;

    void dblOrderNoClick();
    void dbluVendorClick();
    void btnPostClick() override;
    // The header panel between 220 and 130 pixels high.
    void BitBtn4Click();
    // Entering the Discount column: its help note.
    void DiscountColumnEntered();

protected:
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    void RecalculateTotals() override;
    bool HeaderCompleteForItems() override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;
    void ExtraSetBtns() override;
    bool ItemDoubleClicked(const Field& field) override;

private:
    void ShowOrderInfo();
    void filterOrders();
    std::unique_ptr<TDebitMemoSave> m_save;
    struct Hooks;
    std::unique_ptr<Hooks> m_returnHooks;
};
