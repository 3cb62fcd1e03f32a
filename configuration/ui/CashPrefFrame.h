#pragma once

#include "configuration/ui/BusinessPrefPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The POS preference page (section "CASH_INVOICE"): the customer of a new
// cash invoice, among the cash customers (contacts of CONTACT_TYPE 5), and
// how the cash invoice window behaves. "Create cash invoice default
// customer" adds a cash customer and chooses it.
class TfrCashPref : public TPrefPageOn<Globals::TCashPref> {
    Q_OBJECT

public:
    explicit TfrCashPref(QWidget* AOwner, WId AParentWnd = 0);

    TLookupBox* dbluCashDefaultCust;
    QCheckBox* cbCloseInvWindAfterUpdate;
    QCheckBox* cbOneJournaleEntry;
    QLineEdit* edRemarks;
    QPushButton* btnCreateCashCust;

    void btnCreateCashCustClick();

protected:
    void LoadStep() override;
    void TakeControls(Globals::TCashPref& part) const override;

private:
    void fillCashCustomers();
};
