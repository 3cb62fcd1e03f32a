#pragma once

#include "sales/ui/DocListFrame.h"

class DBLookupComboBox;
class QCheckBox;
class QLabel;
class QProgressBar;

// The part list (the workbook's "Inventory items", frame command 5) over
// dmMain->cdsInvParts, read-only; New and Edit open the part record (frame
// command 4). In the workbook it puts "Print Part Details" and "Print Part
// List" into the File menu, the views "On discount parts", "Product Parts"
// and "Vendor Parts" into the View menu, "Admin Part Vendors", "Duplicate
// Part data", "Set Part Maker" and "Admin Part Financials" into the Action
// menu, and binds the workbook's check boxes to PURCHASED, SOLD and
// DISCONTINUED; it gives them back when it goes. A click on the number,
// description or bar-code title orders the list by it. The bulk panel
// ("Set part accounts for a group of parts", a company whose accounts
// carry departments or divisions) gives a group of parts a department and
// division.
class TfrInvParts : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrInvParts(QWidget* owner);
    ~TfrInvParts() override;

    QWidget* Panel2;
    QPushButton* btnPrint;
    QPushButton* btnPurchaseCost;
    QPushButton* btnQuantity;
    QPushButton* btnSetAccounts;
    QPushButton* btnImport;
    QPushButton* btnAdvance;
    QPushButton* btnNewPartVendor;
    QPushButton* btnDuplicate;
    QPushButton* btnSetMaker;
    QPushButton* btnFinancials;
    QWidget* pnlBulk;
    DBLookupComboBox* dbluFirst;
    DBLookupComboBox* dbluSecond;
    QLabel* lblFirst;
    QLabel* lblSecond;
    DBLookupComboBox* dbluBulkGroup;
    DBLookupComboBox* dbluBulkType;
    QCheckBox* cbOnlyGroup;
    QCheckBox* cbOnlyType;
    QPushButton* btnStart;
    QProgressBar* ProgressBar1;
    bool ProductParts = false;
    bool VendorParts = false;
    bool OnDiscountParts = false;

    void btnNewClick() override;
    // The part list's own rule first (PartList::RefusalToAddParts).
    QString RefusalToAdd() override;
    void btnEditClick() override;
    void btnPrintClick();
    void btnPurchaseCostClick();
    void btnQuantityClick();
    void btnSetAccountsClick();
    void btnStartClick();
    void btnImportClick();
    void DuplicatePartClick();
    void SetPartMakerClick();
    void AdminPartFinancialsClick();
    void PrintPartListClick();
    // The three views, each toggled.
    void ToggleProductParts();
    void ToggleVendorParts();
    void ToggleOnDiscountParts();

private:
    void buildBulkPanel();
    void bindWorkBook();
    void applyViews();
    bool departmentsFirst() const;
    QAction* m_product = nullptr;
    QAction* m_vendor = nullptr;
    QAction* m_discount = nullptr;
};
