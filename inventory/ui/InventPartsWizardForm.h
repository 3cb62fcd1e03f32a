#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "inventory/InitialPartCosts.h"

class DataSource;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class QLabel;
class QLineEdit;
class QPushButton;

// The initial part-cost wizard ("Inventory Part Costs"): the opening
// quantity and unit cost of each vendor part and product, for one inventory
// account and one store, entered in the wizard list
// (dmMain->cdsIntialPartCostSetup) and saved as one initial set-up
// adjustment that the user then corrects and posts. Parts the account's
// cost layers already cost leave the list; "balance" is what of the
// account's ledger balance the layers and the list do not yet account for.
// The part boxes of the settings panel take the parts of a group, type or
// field off the list; the account search offers the company's inventory
// categories only; a company without a cost method chooses it first.
// Accepted after a successful save (Adjustment() is then the new record).
class TfmInventPartsWizard : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmInventPartsWizard(QWidget* parent = nullptr);
    ~TfmInventPartsWizard() override;

    // The vendor-part and product inventory accounts, filled by the caller;
    // the wizard does not use them.
    qint64 VendAccNo = 0;
    qint64 ProdAccNo = 0;

    DBLookupComboBox* dbluInvAccount;
    QPushButton* btnSearch;
    DBLookupComboBox* dbluStore;
    QPushButton* btnAddStore;
    QLineEdit* edInvAmount;
    QLineEdit* edEnteredCost;
    QLineEdit* edBalance;
    DBGrid* grdParts;
    QWidget* pnlSettings;
    DBLookupComboBox* dbluPartGroup;
    DBLookupComboBox* dbluPartType;
    DBLookupComboBox* dbluPartField;
    QPushButton* btnRemove;
    QPushButton* btnExpand;
    QLabel* lblCostMethod;
    DBLookupComboBox* dbluCostMethod;
    DBNavigator* navParts;
    QPushButton* btnPost;
    QPushButton* btnCancel;

    qint64 Adjustment() const { return m_adjustment; }
    // The rows of the wizard list.
    static QList<TInitialPartCostRow> ListRows();
    void InvAccountChosen();
    // The account picker over the financial categories and their accounts.
    void btnSearchClick();
    void btnPostClick();
    // The list's rows whose part is of a chosen group, type or field leave it.
    void btnRemoveClick();
    void btnExpandClick();
    // A new store in the site-store twin, in the modal host.
    void btnAddStoreClick();
    // Leaving the cost-method box: a method is required, and saved.
    void CostMethodExit();

protected:
    void showEvent(QShowEvent* event) override;
    // The list is entered only once the account and the store are chosen.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 chosenAccount() const;
    int chosenStore() const;
    void showBalance();
    void setPostEnabled();
    void askCostMethod();
    // The list's rows of these parts leave it; the balance follows.
    void removeParts(const QList<qint64>& removed);

    DataSource* m_list;
    TInventoryAccountCosts m_costs;
    qint64 m_adjustment = 0;
    bool m_removing = false;
};
