#pragma once

#include "configuration/ui/BusinessPrefPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The Acc. Receivable preference page (section "RECEIVABLE"): the defaults
// of a new customer, of a new customer invoice and of payments, and the
// bodies of e-mailed invoices and offers. The cash payment method list
// shows only while "Cash" is ticked; it and the invoice currency are two
// settings, each held by its own list.
class TfrAccRecPref : public TPrefPageOn<Globals::TAccRecPref> {
    Q_OBJECT

public:
    explicit TfrAccRecPref(QWidget* AOwner, WId AParentWnd = 0);

    // dblDefaultCustType, dblDefaultCurrency, dblDefaultCustField, edDefCity,
    // edDefState, edDefCountry, edDefJobTitle, dbluContactMethod.
    TPartyDefaultControls Customer;
    QLineEdit* edInvDescription;
    TLookupBox* dbluInvoiceCurrency;
    QComboBox* comCustInvoiceForm;
    QCheckBox* cbCash;
    TLookupBox* dbluPayMethod;
    TLookupBox* dbluDefaultBank;
    TLookupBox* dbluPayPayMethod;
    QLineEdit* edInvMailBody;
    QLineEdit* edOffMailBody;

protected:
    void LoadStep() override;
    void TakeControls(Globals::TAccRecPref& part) const override;

private:
    static TPartyDefaultFields partyFields(Globals::TAccRecPref& part);
};
