#pragma once

#include "configuration/ui/BusinessPrefPage.h"

#include <array>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

// The Purchase preference page (section "PURCHASING"): the defaults of a
// new purchase order and of inventory receipts. The ship-to address and
// the e-mail texts sit in hidden groups: loaded, tested and stored, never
// shown.
class TfrPurPref : public TPrefPageOn<Globals::TPurchasePref> {
    Q_OBJECT

public:
    explicit TfrPurPref(QWidget* AOwner, WId AParentWnd = 0);

    TLookupBox* dblPurOrdPayTerms;
    TLookupBox* dbluPurOrdShpMethod;
    QLineEdit* edProjectTitle;
    QPlainTextEdit* redDeliveryRemarks;
    TLookupBox* dbluPurOrdCurrency;
    QLineEdit* edRecetRemark;
    QGroupBox* grpShipTo;
    // ShipToAddr11, ShipToAddr2, ShipToCity, ShipToState, ShipToZip,
    // ShipToCountry, ShipToPhone, ShipToMobile, ShipToFax.
    std::array<QLineEdit*, 9> edShipTo;
    QGroupBox* grpEmail;
    QPlainTextEdit* redPurOrdEmailBody;
    QPlainTextEdit* redRfqEmailBody;

protected:
    void LoadStep() override;
    void TakeControls(Globals::TPurchasePref& part) const override;
};
