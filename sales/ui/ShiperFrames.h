#pragma once

#include "foundation/ui/TranslateUi.h"
#include "sales/ui/DocListFrame.h"
#include "sales/ui/MasterRecordFrame.h"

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

// One shipping agent, saved at once (TMasterRecordFrame over
// dmSales->cdsShipers; Back sends the list's command 45): a new agent saved
// joins the shipper lookup list. Only the users of ShipperRules may change
// or delete an agent; Update refuses the others ("This customer can not be
// modifed") and drops their changes.
class TfrShiperDetail : public TMasterRecordFrame {
    Q_OBJECT
public:
    explicit TfrShiperDetail(QWidget* owner = nullptr);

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

protected:
    bool DecideEditingIsAllowed() override;
    bool DeleteNeedsTheRight() const override { return true; }
    bool MayUpdate() override;
    void RecordAdded() override;
    int BackCommand() const override;
};
