#pragma once

#include "sales/ui/DocumentFrame.h"

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class QPushButton;

// The vendor invoice frame (frame command 26; back to the list with 27)
// over dmSales->cdsVendInvoice and its account lines cdsVendInvItems, a
// member of the document frame scheme. AMOUNT follows the lines (their sum
// less TOTAL_TAX); the save completes PAYMENT of a cash invoice (AMOUNT +
// TOTAL_TAX - DISCOUNT, else 0) and moves no ledger balance: balances move
// once, when the invoice's voucher is posted. A posted invoice is read-only
// for everyone. "New" beside the vendor finds a vendor by mobile number or
// makes one in the quick vendor form, under the vendor frame's rule.
class TfrAccPayInvDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrAccPayInvDetail(QWidget* owner);

    DBEdit* DBEdit14;
    DBCheckBox* cbCash;
    DBLookupComboBox* dbluCashPaymentMethod;
    DBLookupComboBox* dbluVendor;
    QPushButton* BitBtn2;
    DBLookupComboBox* dblOrderNo;
    DBEdit* edDescrip;
    DBEdit* dbedDiscount;

    // Post: the payables posting of the invoice shown (changes not yet
    // saved are refused, "Press update button first"); a failure is shown,
    // a posted invoice takes the frame back to the list.
    void btnPostClick() override;
    // The vendor chosen: due and discount dates from the vendor's days;
    // withCurrency (a user's choice): the vendor's currency.
    void dbluVendorClick(bool withCurrency = true);
    // A vendor found by mobile number, or made in the quick vendor form
    // (mobile given stands for the user's answer).
    void BitBtn2Click(const QString& mobile = {});

protected:
    bool DecideEditingIsAllowed() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void RecalculateTotals() override;
    bool HeaderCompleteForItems() override;
};
