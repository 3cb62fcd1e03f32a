#pragma once

#include "configuration/ui/BusinessPrefPage.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

// The Sales preference page (section "SALES"): the defaults of a new sale
// order and of inventory shipments. The e-mail texts sit in a hidden
// group: loaded, tested and stored, never shown.
class TfrSalePref : public TPrefPageOn<Globals::TSalesPref> {
    Q_OBJECT

public:
    explicit TfrSalePref(QWidget* AOwner, WId AParentWnd = 0);

    TLookupBox* dblShiper;
    TLookupBox* dbluSaleOrdShpMethod;
    QLineEdit* edProjectTitle;
    QPlainTextEdit* redDeliveryRemarks;
    TLookupBox* dbluSaleOrdCurrency;
    QGroupBox* grpInvoice;
    QPlainTextEdit* redSaleOrdEmailBody;
    QPlainTextEdit* redInvEmailBody;
    QLineEdit* edShipmentRemark;

protected:
    void LoadStep() override;
    void TakeControls(Globals::TSalesPref& part) const override;
};
