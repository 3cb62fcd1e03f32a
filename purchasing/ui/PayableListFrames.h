#pragma once

#include "sales/ui/DocListFrame.h"


class DataSource;
class QLabel;
class QPushButton;
class QShowEvent;

// The list frames of the payables and purchasing areas of the workbook,
// each a TDocListFrame over a dataset of dmSales (dmMain for supplies) that
// opens its area's detail frame.

// Vendors (list command 17, detail 16): History opens the vendor's
// transaction history.
class TfrVendors : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrVendors(QWidget* owner);
    ~TfrVendors() override;

    QPushButton* btnHistory;
    void btnNewClick() override;
    void btnEditClick() override;
    // Opens the transaction history window of the current vendor.
    void btnHistoryClick();
};

// Purchase orders and requests for quotation (21, detail 20): Email sends
// a request or an order on order as PDF to the vendor. The File menu prints
// the current document (named after its stage: "Print RFQ", "Print vendor
// offer", "Print purchase order"; offered while the list is browsing),
// every receipt of the current order, and the list (while the order's
// frame is open: the order's pickup request).
class TfrPurOrders : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrPurOrders(QWidget* owner);
    ~TfrPurOrders() override;

    QPushButton* btnEmail;
    void btnEmailClick();

protected:
    // While an order's frame is open, the File menu's sixth entry prints
    // the order's pickup request ("Print pickup request"); back at the list
    // it prints the list again.
    void ShowDetail() override;
    void showEvent(QShowEvent* event) override;

private:
    void updatePrintEntry();
    void bindSixthEntry(bool pickupRequest);
    DataSource* m_current = nullptr;
    bool m_pickupEntry = false;
};

// Vendor invoices (27, detail 26): the views Outstanding and Not Posted,
// Duplicate.
class TfrVendInvoices : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrVendInvoices(QWidget* owner);

    QPushButton* btnDuplicate;
    void btnDuplicateClick();
    // The views: checked puts the view's expression into the list's filter,
    // unchecked takes it out. Outstanding first checks the user's rights
    // ("Access is only allowed for users with AP/Purchasing authorization
    // or a manager"; false then, and the workbook closes its frames).
    bool actShowOutStandingVendInvoice(bool checked);
    void actViewNonePostedVendInv(bool checked);

private:
    bool m_outstanding = false;
    bool m_notPosted = false;
};

// Material receipts (25, detail 24): New only while an order is on order.
class TfrPurReceipts : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrPurReceipts(QWidget* owner);
    // Beside the refusals of every list: a receipt receives the goods of
    // a purchase order on order, so with none New is refused, the reason
    // shown beside the buttons (lblNoOrder) as well as New's hint.
    QString RefusalToAdd() override;
    QLabel* lblNoOrder;
};

// Purchase returns, the debit memos (124, detail 123).
class TfrPurReturns : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrPurReturns(QWidget* owner);
};

// Supply purchases (159, detail 160) over dmMain->cdsSupplyInvoices; New
// and Edit work on the supply rows dmMain->cdsSupplies. It may live in the
// workbook or in the modal host.
class TfrSupplies : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrSupplies(QWidget* owner);
    ~TfrSupplies() override;
    QPushButton* Button1; // "Add new type"
    QPushButton* Button2; // "Movement details"
    void btnNewClick() override;
    void btnEditClick() override;
    void Button1Click();
    void Button2Click();
    // New adds supply rows (the register's), not invoices.
    QString RefusalToAdd() override;

private:
    void openSupplies();
};
