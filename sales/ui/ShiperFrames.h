#pragma once

#include "foundation/ui/TranslateUi.h"
#include "sales/ui/DocListFrame.h"

#include <QWidget>

class DataSource;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class QPushButton;

// The shipping agents' list (frame command 45): a plain list over
// dmSales->cdsShipers whose New and Edit open the agent (command 44).
class TfrShipers : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrShipers(QWidget* owner = nullptr);
    ~TfrShipers() override;
    void btnNewClick() override;
    void btnEditClick() override;
};

// One shipping agent, saved at once: Update applies the row (a new agent
// joins the shipper lookup list), a failed apply says so and keeps the
// frame with the changes; Delete deletes at once; Back returns to the list.
// Only the users of ShipperRules may change or delete an agent.
class TfrShiperDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrShiperDetail(QWidget* owner = nullptr);
    ~TfrShiperDetail() override;

    DataSource* DataSource1;
    DBEdit* edShiperId;
    DBEdit* edCompany;
    DBEdit* edContact;
    DBEdit* edAddress1;
    DBEdit* edAddress2;
    DBEdit* edCity;
    DBEdit* edState;
    DBEdit* edZip;
    DBEdit* edPhone;
    DBEdit* edPhoneExt;
    DBEdit* edMobile;
    DBEdit* edFax;
    DBEdit* edCreditLimit;
    DBLookupComboBox* dbluTitle;
    DBLookupComboBox* dbluCountry;
    DBCheckBox* cbFemale;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnBack;

    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    bool SkipDataChngEvent = false;
    int FrameHi = 0;
    int FrameWi = 0;

    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    // FromButton false: the frame's own call, which stays.
    bool btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnDeleteClick(bool FromButton = true);
    void btnBackClick(bool FromButton = true);

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void afterScroll();
    struct Hooks;
    Hooks* m_hooks = nullptr;
};
