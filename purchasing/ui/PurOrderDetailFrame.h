#pragma once

#include "sales/ui/DocumentFrame.h"

#include <QPointer>

class DBEdit;
class DBLookupComboBox;
class QPushButton;
class TfmPartShortDetail;

// The purchase document frame (frame command 20; back to the list with 21)
// over dmSales->cdsPurOrders and its lines cdsPurOrdItems, a member of the
// document frame scheme: a request for quotation, a quotation or an order.
// Its status moves forward through the status box under the rules of
// purchasing/PurOrderRules.h, which save the document with the store
// counters it moves; Complete closes the current line; a document a receipt
// followed, or past "On Order", is locked. It has no Post.
class TfrPurOrderDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrPurOrderDetail(QWidget* owner);
    ~TfrPurOrderDetail() override;

    DBEdit* DBEdit1;
    DBLookupComboBox* dbluVendor;
    DBLookupComboBox* dbluStore;
    DBLookupComboBox* dbluStatus;
    DBEdit* DBEdit6;
    DBEdit* dbeVendRef;
    QPushButton* btnSetToDone;
    QPushButton* btnDuplicate;

    // The status shown when the user entered the status box.
    int PreStatus = 0;
    // The user chose a status in the status box.
    void dbluStatusClick();
    void btnSetToDoneClick();
    void btnOrderDeleteClick();
    void BtnPrintClick() override;

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void ItemsLoaded() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool HeaderCompleteForItems() override;
    // A double click on a line's vendor part number or description searches
    // the parts the document's vendor sells; on its cost or quantity it
    // shows the line's part in the short part window, without waiting.
    bool ItemDoubleClicked(const Field& field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TfmPartShortDetail> m_shortDetail;
};
