#pragma once

#include "configuration/ui/BusinessPrefPage.h"

class QLineEdit;

// The Acc. Payable preference page (section "PAYABLE"): the defaults of a
// new vendor, of cheque numbers and of a new vendor invoice, and the
// bodies of e-mailed requests for quotation and purchase orders.
class TfrAccPayPref : public TPrefPageOn<Globals::TAccPayPref> {
    Q_OBJECT

public:
    explicit TfrAccPayPref(QWidget* AOwner, WId AParentWnd = 0);

    // dblDefaultVendType, dblDefaultCurrency, dblDefaultVendField, edDefCity,
    // edDefState, edDefCountry, edDefJobTitle, dbluContactMethod.
    TPartyDefaultControls Vendor;
    QLineEdit* edCheckPrefix;
    QLineEdit* edCheckNmbr;
    QLineEdit* edCheckPostFix;
    QLineEdit* edInvDescription;
    TLookupBox* dbluInvoiceCurrency;
    QLineEdit* edRfqMailBody;
    QLineEdit* edPoMailBody;

protected:
    void LoadStep() override;
    void TakeControls(Globals::TAccPayPref& part) const override;

private:
    static TPartyDefaultFields partyFields(Globals::TAccPayPref& part);
};
