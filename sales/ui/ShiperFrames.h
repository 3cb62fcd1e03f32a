#pragma once

#include "sales/ui/DocListFrame.h"
#include "sales/ui/RecordDetailFrame.h"

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;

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

// One shipping agent (a TRecordDetailFrame on dmSales->cdsShipers, back to
// the list with command 45): Update applies the row (a new agent joins the
// shipper lookup list), a failed apply says so and keeps the frame with the
// changes; Delete deletes at once. Only the users of ShipperRules may
// change or delete an agent.
class TfrShiperDetail : public TRecordDetailFrame {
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
    bool ApplyRecord() override;
    // Changes left behind on another row are told and dropped, not asked.
    bool RefreshRow() override;
};
