#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <memory>

class ClientDataSet;
class DataSource;
class DBGrid;
class DBLookupComboBox;
class QPushButton;
class QTabWidget;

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
class TfrCustomerDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrCustomerDetail(QWidget* owner);
    ~TfrCustomerDetail() override;

    QTabWidget* PageControl1;
    QWidget* tsMain;
    QWidget* tsAccounting;
    QWidget* tsContacts;
    QWidget* tsSites;
    QWidget* tsOrders;
    QWidget* tsNotes;
    DataSource* DataSource1;
    DataSource* dsContacts;
    DataSource* dsSites;
    DBGrid* grdContacts;
    DBGrid* grdSites;
    DBGrid* grdOrders;
    DBLookupComboBox* dbluCountry;
    DBLookupComboBox* dbluTitle;
    DBLookupComboBox* dbluCustType;
    DBLookupComboBox* dbluCustField;
    DBLookupComboBox* dbluCurrency;
    QPushButton* btnBack;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QPushButton* btnNewCont;
    QPushButton* btnEditCont;
    QPushButton* btnDelCont;
    QPushButton* btnListCont;
    QPushButton* btnUpdateContact;
    QPushButton* btnCancelContact;
    QPushButton* btnNewSite;
    QPushButton* btnEditSite;
    QPushButton* btnDelSite;
    QPushButton* btnUpdateSite;
    QPushButton* btnCancelSite;
    QPushButton* BitBtn1; // currencies
    QPushButton* BitBtn2; // customer types
    QPushButton* BitBtn3; // customer fields
    QPushButton* BitBtn4; // contact titles

    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    bool SkipDataChngEvent = false;
    int FrameHi = 0;
    int FrameWi = 0;

    // True when the frame may go: nothing pending, or the changes saved
    // (a save that fails is told and keeps the frame) or dropped.
    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void CustomerAfterScroll();
    // FromButton false: the frame's own call (OkToClose), which stays.
    void btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnBackClick(bool FromButton = true);
    void btnDeleteClick(bool FromButton = true);
    void btnNewContClick();
    void btnEditContClick();
    void btnDelContClick();
    void btnUpdateContactClick();
    void btnCancelContactClick();
    void btnListContClick();
    void btnNewSiteClick();
    void btnEditSiteClick();
    void btnDelSiteClick();
    void btnUpdateSiteClick();
    void btnCancelSiteClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainPage();
    void buildAccountingPage();
    void buildContactsPage();
    void buildSitesPage();
    void buildOrdersAndNotesPages();
    void buildButtons();
    void PageControl1Change(int index);
    void setPageButtons();
    void showPrintListEntry(bool visible);
    void showSetUpList(int listIndex, const QString& caption);
    ClientDataSet& customers() const;
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    int m_page = 0;
    bool m_turningBack = false;
};
