#pragma once

#include "sales/ui/DocumentFrame.h"

class DBEdit;
class DBLookupComboBox;
class QPlainTextEdit;

// The shipment frame: the delivery of an order's parts from its store,
// over dmSales->cdsShipments and cdsShipmentItems. The order box offers
// the orders in state 2 and fills the shipment; a save moves the stock and
// the order's delivered quantities, Post stores the cost of sale for the
// order's invoice (sales/ShipmentRules.h). Frame command 42 (the list is
// 43).
class TfrShipmentDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrShipmentDetail(QWidget* owner = nullptr);
    ~TfrShipmentDetail() override;

    DBEdit* edShipmentId;
    DBLookupComboBox* dblOrderNo;
    DBLookupComboBox* dbluStore;
    DBEdit* edShipedOn;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBEdit* edInternalRef;
    DBEdit* edRemarks;
    QPlainTextEdit* Memo1;

    // The order the shipment had when it was loaded (0: none).
    qint64 LastOrderId = 0;

    void dblOrderNoClick();
    void btnPostClick() override;

protected:
    bool DecideEditingIsAllowed() override;
    // Not once the shipment is posted in the book, by this workstation or
    // another since it was loaded.
    bool EditingStillAllowed() override;
    QString RefusedSaveText() const override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void HeaderDeltaCallback() override;
    void ItemDeltaCallback() override;
    bool HeaderCompleteForItems() override;
    void BeforeWholeDocumentDeleted() override;
    bool ApplyWholeDocumentDeletion() override;

private:
    void fillMemo();
};
