#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <initializer_list>
#include <memory>
#include <utility>

class ClientDataSet;
class DataSource;
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;

// What the customer and vendor detail frames share, over the current row of
// a party dataset (dmSales->cdsCustomers, dmSales->cdsVendors): the party's
// after-scroll event while the frame lives (the row read again and its
// permission decided: above level 1 every party, else only a branch-0 party
// for a branch-0 head of department or branch manager), "&Update" saving and
// going back to the list, "&Cancel" dropping the changes and going back,
// "Delete" deleting the party at once, OkToClose asking about pending
// changes (a save that fails is told and keeps the frame), the contacts
// page with its own Update and Cancel (a page with changes is not left until
// they are saved or cancelled), and the set-up buttons of the lookup lists.
// A derived frame builds its pages with the builders below and then calls
// FinishConstruction.
class TPartyDetailFrame : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    // The party's texts and the datasets the frame works on.
    struct Party {
        ClientDataSet* parties;
        ClientDataSet* contacts;     // the party's contacts
        ClientDataSet* lookupList;   // where a new party is added
        const char* keyField;        // "CUSTOMER_ID"
        int listCommand;             // the list's frame command
        const char* infoCaption;     // "NAME: "
        const char* contactCaption;  // "CUSTOMER: "
        const char* contactSuffix;   // " Contact info"
        const char* printListEntry;  // "Print customer list"
    };
    TPartyDetailFrame(QWidget* owner, const Party& party);
    ~TPartyDetailFrame() override;

    QTabWidget* PageControl1;
    QWidget* tsContacts = nullptr;
    DataSource* DataSource1;
    DataSource* dsContacts;
    DBGrid* grdContacts = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnNewCont = nullptr;
    QPushButton* btnEditCont = nullptr;
    QPushButton* btnDelCont = nullptr;
    QPushButton* btnUpdateContact = nullptr;
    QPushButton* btnCancelContact = nullptr;
    QPushButton* BitBtn1 = nullptr; // currencies
    QPushButton* BitBtn2 = nullptr; // party types
    QPushButton* BitBtn3 = nullptr; // party fields
    QPushButton* BitBtn4 = nullptr; // contact titles
    DBLookupComboBox* dbluCountry = nullptr;
    DBLookupComboBox* dbluCurrency = nullptr;
    DBLookupComboBox* dbluTitle = nullptr;
    DBLookupComboBox* dbluType = nullptr;
    DBLookupComboBox* dbluField = nullptr;

    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    bool SkipDataChngEvent = false;
    int FrameHi = 0;
    int FrameWi = 0;

    // True when the frame may go: nothing pending, or the changes saved
    // (a save that fails is told and keeps the frame) or dropped.
    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void PartyAfterScroll();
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
    void BitBtn1Click();

protected:
    // Builders of the pages' boxes (the fields' boxes: SalesUi).
    static QLabel* label(QWidget* page, const char* caption);
    // A lookup box with the button that opens the set-up of its list.
    static QWidget* withButton(QWidget* page, QWidget* box, QPushButton* setUp);
    static DBGrid* grid(QWidget* page, const char* name, DataSource* source,
                        std::initializer_list<std::pair<const char*, const char*>> columns);
    // A page of two form columns, added to PageControl1.
    QWidget* addFormPage(const char* name, const char* caption, QFormLayout*& left, QFormLayout*& right);
    // The read-only key and the name, then the address rows.
    void addKeyNameAndAddress(QFormLayout* form, QWidget* page, const char* keyField, const char* keyCaption);
    // The address rows of the main page: addresses, city, state, zip code,
    // country (dbluCountry), phone, mobile and fax.
    void addAddressRows(QFormLayout* form, QWidget* page);
    // The contacts page with its grid and buttons (extra buttons after the
    // delete button), and the notes page.
    void buildContactsPage(std::initializer_list<std::pair<const char*, const char*>> columns,
                           std::initializer_list<QPushButton*> extra = {});
    void buildNotesPage();
    // The bottom row (extra buttons after Delete) under the pages.
    void buildButtons(std::initializer_list<QPushButton*> extra = {});
    // Installs the scroll event, runs it once and switches the language.
    void FinishConstruction();

    ClientDataSet& parties() const { return *m_party.parties; }
    const Party& party() const { return m_party; }
    // The lists of the party refreshed after a scroll (the contacts).
    virtual QList<ClientDataSet*> partyLists() const;
    // Enables the pages' Update and Cancel buttons.
    virtual void setPageButtons();
    // A page that holds changes neither saved nor cancelled.
    virtual bool pageHasChanges(QWidget* page) const;
    // The set-up list in the modal host, with its caption for the call.
    void showSetUpList(int listIndex, const QString& caption);
    void showPrintListEntry(bool visible);

    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shift+Space in a lookup box opens its list's set-up.
    virtual bool openSetUpOf(QObject* box);

private:
    void PageControl1Change(int index);
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    Party m_party;
    int m_page = 0;
    bool m_turningBack = false;
};
