#pragma once

#include "sales/ui/DocumentFrame.h"

class DBEdit;
class DBLookupComboBox;
class DBText;
class QPlainTextEdit;
class QPushButton;

// The sale document frame: a request for quotation, the quotation, the
// order and its end, over dmSales->cdsSaleOrders and cdsSaleOrdItems. The
// status box drives the workflow (the rules of sales/SaleOrderRules.h),
// Complete closes the current line, Create makes the order's invoices
// (completed or closed) or the purchase orders of its short parts. It
// writes no voucher: there is no Post. Frame command 36 (the list is 37).
class TfrSaleOrderDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrSaleOrderDetail(QWidget* owner = nullptr);
    ~TfrSaleOrderDetail() override;

    DBEdit* edOrderId;
    DBLookupComboBox* dbluCustomer;
    DBLookupComboBox* dbluStore;
    DBLookupComboBox* dbluStatus;
    DBLookupComboBox* dbluCurrency;
    DBEdit* edOrderDate;
    DBEdit* edDeliveryOn;
    DBEdit* edTitle;
    DBEdit* edInternalRef;
    DBEdit* edReference;
    DBText* txtItemsTotal;
    DBText* txtTax1;
    DBText* txtTax2;
    QPlainTextEdit* Memo1;
    QPushButton* btnSetToDone;
    QPushButton* btnCreate;
    QPushButton* btnOrdInv;

    // The state the order had when it was loaded or last changed.
    int PreStatus = 0;

    void dbluStatusClick();
    void btnSetToDoneClick();
    void btnCreateClick();
    void BtnPrintClick() override;

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void ItemDeltaCallback() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    void ItemDataChange(const Field& field) override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;

private:
    int m_deletedStore = 0;
};
