#pragma once

#include "purchasing/ui/RecordDetailFrame.h"
#include "sales/ui/DocListFrame.h"

class DBLookupComboBox;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariant;
class TfmMainAcc;

// The vendor-part record (frame command 14; back to the list with 15) on
// dmSales->cdsVendParts. Changed by employees above level 1, department
// heads and branch managers. "Cost per Vendor Unit" divided by the units in
// one vendor unit becomes the cost. Beside the part box its search
// (BitBtn2) and new-part (BitBtn3) buttons, beside the vendor box its
// search (BitBtn1) and new-vendor (BitBtn5) buttons; the new-part button
// shows while the part record exists.
class TfrVendPartDetail : public TRecordDetailFrame {
    Q_OBJECT
public:
    explicit TfrVendPartDetail(QWidget* owner);
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn5;
    // Leaving "Cost per Vendor Unit" or the units box.
    void Edit1Exit();
    // The vendor search over the vendors, by their types.
    void BitBtn1Click();
    // The part search over every part.
    void BitBtn2Click();
    // A new part in the part record, then chosen.
    void BitBtn3Click();
    // A new vendor in the vendor record, then chosen.
    void BitBtn5Click();

protected:
    bool DecideEditingIsAllowed() override;

private:
    bool mayChangeRow();
};

// The filter panel of the vendor-part list: by vendor, else by part. The
// list places it in the workbook's filter area (inside itself elsewhere).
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
    // The workbook that shows the list (null in the modal host).
    TfmMainAcc* m_book = nullptr;
};

// The vendor-part list (frame command 15). In the workbook it fills the
// View menu with "Sort by part" and "Sort by vendor", the Filter menu with
// "Part/Vendor.." (its filter panel shown or hidden in the filter area) and
// the Action menu with "creating advance options" (parts associated with
// vendors), and gives all of them back when it goes. Choosing a vendor in
// its vendor box gives the selected part to a vendor too.
class TfrVendParts : public TDocListFrame {
    Q_OBJECT
public:
    enum TSortedBy { PartSort, VendorSort };
    explicit TfrVendParts(QWidget* owner);
    ~TfrVendParts() override;
    TfrVendPartFilter* Filter;
    DBLookupComboBox* dbluVendor;
    QPushButton* BitBtn1;
    QPushButton* c;
    TSortedBy SortedBy = VendorSort;
    void btnNewClick() override;
    void btnEditClick() override;
    // The vendor box: asks, then copies the selected row to the vendor.
    void dbluVendorClick();
    // The same without the first question.
    void cClick();
    // "Sort by part" / "Sort by vendor".
    void SortBy(TSortedBy order);
    // The filter menu's toggle of the panel in the workbook's filter area.
    void ToggleFilter();

private:
    void givePart(bool askFirst);
    QString m_savedFilter;
    bool m_savedFiltered = false;
    QAction* m_sortByPart = nullptr;
    QAction* m_sortByVendor = nullptr;
    // The workbook that shows the list (null in the modal host).
    TfmMainAcc* m_book = nullptr;
};

// The pickup request record (frame command 50; back to the list with 51) on
// dmSales->cdsPickupReq. Choosing the order fills the ship-to block from
// its store and the ship-from block from its vendor or contact; a new
// request takes its reference from the order's. Beside the agent box the
// new-agent button (BitBtn5).
class TfrPicupReqDetail : public TRecordDetailFrame {
    Q_OBJECT
public:
    explicit TfrPicupReqDetail(QWidget* owner);
    ~TfrPicupReqDetail() override;
    DBLookupComboBox* DBLookupComboBox2;
    QPushButton* BitBtn5;
    QLabel* lblShipTo;
    QLabel* lblShipFrom;
    void DBLookupComboBox2Click();
    // A new shipping agent in the agent record of the modal host ("Add/Edit
    // Shiper Information"); a saved one becomes the request's agent.
    void BitBtn5Click();

protected:
    bool DecideEditingIsAllowed() override;
};

// The pickup request list (frame command 51); its File entries print the
// current request and the list.
class TfrPickupReq : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrPickupReq(QWidget* owner);
};
