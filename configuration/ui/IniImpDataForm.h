#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class DataSource;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class QPushButton;
class QTabWidget;
class TOpeningBalances;

// "Initialize records": the opening balances and history lines of the
// vendors ("Vendors") and customers ("Customers"), and the open bank book and
// reconciliation lines of the banks ("Bank"), entered once when books are
// taken over. The rules are TOpeningBalances'; the window shows the data
// sets of the sales and ledger modules and forwards its buttons.
class TfmIniImpData : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmIniImpData(QWidget* parent = nullptr);
    ~TfmIniImpData() override;

    QTabWidget* pcMaster;
    QTabWidget* pcVendors;   // "Opening balance", "Opening History"
    QTabWidget* pcCustomers; // the same for the customers
    QTabWidget* pcBanks;     // "Bank book", "Bank reconcile"
    DataSource* DataSource1; // the list of the current page
    DataSource* dsTotals;
    DataSource* dsHistory;
    DataSource* dsBankBook;
    DataSource* dsBankReconcile;
    DBGrid* grdVendors;
    DBGrid* grdCustomers;
    DBGrid* grdBanks;
    DBEdit* edVendOpenBalance;
    DBEdit* edCustOpenBalance;
    DBLookupComboBox* dbluFiscalYear;      // the vendor history's year
    DBLookupComboBox* DBLookupComboBox4;   // the customer history's year
    DBEdit* edCheckNo;       // the bank book line's "Check/Transaction no"
    DBEdit* edBookAmount;
    DBGrid* grdBankBook;
    DBEdit* edReconcileCheckNo;
    DBEdit* edReconcileAmount;
    DBGrid* grdBankReconcile;
    QPushButton* btnNew;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;   // "Don't show the form again"
    DBNavigator* DBNavigator1;

    void btnNewClick();
    void btnUpdateClick();
    void btnCancelClick();
    void pcMasterChange();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct PartyPage;
    QWidget* partyPage(const char* name, PartyPage& page);
    QWidget* bankPage();
    QTabWidget* subPages() const;
    void subPageChange(QTabWidget* pages);
    void showState();
    void dataChange();

    std::unique_ptr<TOpeningBalances> m_entry;
    bool FormCreated = false;
    int m_shownPage = 0;
};
