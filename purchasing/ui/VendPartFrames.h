#pragma once

#include "purchasing/ui/RecordDetailFrame.h"
#include "sales/ui/DocListFrame.h"

class DBLookupComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;

// The vendor-part record (frame command 14; back to the list with 15) on
// dmSales->cdsVendParts. Changed by employees above level 1, department
// heads and branch managers. "Cost per Vendor Unit" divided by the units in
// one vendor unit becomes the cost.
class TfrVendPartDetail : public TRecordDetailFrame {
    Q_OBJECT
public:
    explicit TfrVendPartDetail(QWidget* owner);
    QLineEdit* Edit1;
    // Leaving "Cost per Vendor Unit" or the units box.
    void Edit1Exit();

protected:
    bool DecideEditingIsAllowed() override;
};

// The filter panel of the vendor-part list: by vendor, else by part.
class TfrVendPartFilter : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    TfrVendPartFilter(ClientDataSet& list, QWidget* owner);
    DBLookupComboBox* dbluVendor;
    DBLookupComboBox* dbluPart;
    QCheckBox* cbKeepExisting;
    QPushButton* btnGo;
    bool btnGoDown = false;
    // Applies the panel, or clears it.
    void btnGoClick();
    void Apply();

private:
    ClientDataSet& m_list;
    QString m_savedFilter;
    bool m_savedFiltered = false;
};

// The vendor-part list (frame command 15) with its filter panel.
class TfrVendParts : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrVendParts(QWidget* owner);
    ~TfrVendParts() override;
    TfrVendPartFilter* Filter;
    void btnNewClick() override;
    void btnEditClick() override;

private:
    QString m_savedFilter;
    bool m_savedFiltered = false;
};

// The pickup request record (frame command 50; back to the list with 51) on
// dmSales->cdsPickupReq. Choosing the order fills the ship-to block from
// its store and the ship-from block from its vendor or contact; a new
// request takes its reference from the order's.
class TfrPicupReqDetail : public TRecordDetailFrame {
    Q_OBJECT
public:
    explicit TfrPicupReqDetail(QWidget* owner);
    ~TfrPicupReqDetail() override;
    DBLookupComboBox* DBLookupComboBox2;
    QLabel* lblShipTo;
    QLabel* lblShipFrom;
    void DBLookupComboBox2Click();

protected:
    bool DecideEditingIsAllowed() override;
};

// The pickup request list (frame command 51).
class TfrPickupReq : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrPickupReq(QWidget* owner);
};
