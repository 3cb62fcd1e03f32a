#pragma once

#include "sales/ui/DocumentFrame.h"

class DBEdit;
class DBLookupComboBox;
class QLabel;

// The edit page of a material purchase order ("View/Edit"), a member of the
// document frame scheme over dmSales->cdsPurOrders and cdsPurOrdItems: the
// vendor, the receiving store, the currency and the parts ordered (the cost
// proposed from the vendor's part list). Update saves with the store's
// quantities on order, Post receives everything outstanding in one step
// (job_costing/MatPurOrder.h); a completed order is read-only and shows
// the fiscal year and period of its receipt.
class TfrMatPurOrderDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrMatPurOrderDetail(QWidget* owner);
    ~TfrMatPurOrderDetail() override;

    DBLookupComboBox* dbluVendor;
    DBLookupComboBox* dbluStore;
    DBLookupComboBox* dbluCurrency;
    DBLookupComboBox* dbluContact;
    DBEdit* dbeVendRef;
    QLabel* lblYearValue;
    QLabel* lblPeriodValue;

    void btnPostClick() override;
    void BtnPrintClick() override;

signals:
    void orderPosted();

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    bool SaveDocument() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    void ItemDataChange(const Field& field) override;

private:
    void btnOrderDeleteClick();
    void vendorChosen();
    void showVendorLists();
    void storeChosen();
};
