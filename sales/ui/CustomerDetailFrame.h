#pragma once

#include "sales/ui/PartyDetailFrame.h"

class ClientDataSet;
class DataSource;
class DBGrid;
class DBLookupComboBox;
class QPushButton;

// The customer detail frame (frame command 34 of the workbook) over the
// current row of dmSales->cdsCustomers: the pages "Main Page",
// "Accounting", "Contacts", "Delivery Sites", "Orders" and "Notes Page".
// It follows the detail frames' scheme: the customers' after-scroll event
// is the frame's while it lives (the row read again, its permission
// decided: above level 1 every customer, else only a branch-0 customer for
// a branch-0 head of department or branch manager); "&Update" saves and
// goes back to the list (frame command 35), "&Cancel" drops the changes
// and goes back, "Delete" deletes the customer at once; before the frame
// goes OkToClose asks about pending changes. Contacts and delivery sites
// are kept on their pages, each page saving its own rows; a page with
// changes is not left until they are saved or cancelled.
class TfrCustomerDetail : public TPartyDetailFrame {
    Q_OBJECT
public:
    explicit TfrCustomerDetail(QWidget* owner);

    QWidget* tsMain;
    QWidget* tsAccounting;
    QWidget* tsSites;
    QWidget* tsOrders;
    DataSource* dsSites;
    DBGrid* grdSites;
    DBGrid* grdOrders;
    DBLookupComboBox*& dbluCustType = dbluType;
    DBLookupComboBox*& dbluCustField = dbluField;
    QPushButton* btnListCont;
    QPushButton* btnNewSite;
    QPushButton* btnEditSite;
    QPushButton* btnDelSite;
    QPushButton* btnUpdateSite;
    QPushButton* btnCancelSite;

    void CustomerAfterScroll() { PartyAfterScroll(); }
    void btnListContClick();
    void btnNewSiteClick();
    void btnEditSiteClick();
    void btnDelSiteClick();
    void btnUpdateSiteClick();
    void btnCancelSiteClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    QList<ClientDataSet*> partyLists() const override;
    void setPageButtons() override;
    bool pageHasChanges(QWidget* page) const override;
    bool openSetUpOf(QObject* box) override;

private:
    void buildMainPage();
    void buildAccountingPage();
    void buildSitesPage();
    void buildOrdersPage();
};
