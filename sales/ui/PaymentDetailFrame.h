#pragma once

#include "sales/ui/DocumentFrame.h"

class DBEdit;
class DBLookupComboBox;
class DBText;
class QPlainTextEdit;
class QPushButton;

// The customer payment frame: the document frame scheme over
// dmSales->cdsPayments and cdsPayItems. The header names the paying
// customer, the method (cash, cheque, transfer or a customer card), the
// bank or card, the year and period; each line names one of the customer's
// open invoices, picked by a double click in its Invoice column, and what
// the payment settles of it: payment, early-payment discount and write-off.
// Update saves the payment and applies its lines to their invoices in one
// transaction. A posted payment is read-only for employees of level 1 and
// below. Frame command 48 (the list is 49); the modal host and the
// related-records viewer show it too.
class TfrPaymentDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrPaymentDetail(QWidget* owner = nullptr);
    ~TfrPaymentDetail() override;

    DBEdit* DBEdit14;
    DBEdit* DBDateTimePicker2;
    DBLookupComboBox* dbluCustomer;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBText* DBEdit4;
    DBText* DBEdit12;
    DBText* DBEdit1;
    DBLookupComboBox* dbluPaymentMethod;
    DBEdit* dbeCheckNo;
    DBEdit* edCardNo;
    DBLookupComboBox* dbluBank;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn3;
    DBText* DBText2;
    DBText* DBText1;
    DBText* DBText3;

    void dbluCustomerClick();
    // The method chosen; a card method asks for the card ("Select card")
    // and its number.
    void dbluPaymentMethodClick();
    void dbluBankClick();
    void dbluFiscalYearClick();
    // "Outstanding": the customers of the branch's invoices that still owe.
    void BitBtn3Click();

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void ItemDeltaCallback() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    void btnPostClick() override;
    void BtnPrintClick() override;
    bool HeaderCompleteForItems() override;
    void ItemColumnExit(const QString& fieldName) override;
    QString ItemKeyField() const override;
    bool ItemDoubleClicked(const Field& field) override;
    bool ApplyWholeDocumentDeletion() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picker under the pointer over the customer's open invoices.
    void pickInvoice();
    void showCustomerAddress();
    void enableHeaderBoxes();
};
