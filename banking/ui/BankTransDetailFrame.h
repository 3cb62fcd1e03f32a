#pragma once

#include "sales/ui/DocumentFrame.h"

#include <memory>

class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DBText;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The electronic payment frame: the document frame scheme over
// dmSales->cdsBankTrans and cdsBankTransItems. The header says how the
// payment is made ("Transfer" from a bank, or "Credit Card" with a company
// purchase card, its number shown masked as the reference), the date, year
// and period; each line names a vendor (a double click in its Vendor
// column picks him among the vendors of the bank's currency; a card
// payment's lines all pay the vendor of its first line) and one of his
// posted invoices that still owe (a double click in its INVOICE column;
// the invoices already on the payment are left out), what it pays and the
// discount of the line that closes the invoice. Update saves the payment
// only; Post pays the invoices and writes one payables voucher per vendor.
// A posted payment is read-only. Frame command 52 (the list is 53); the
// vendor history and the related-records viewer show it too.
class TfrBankTransDetail : public TDocumentFrame {
    Q_OBJECT
public:
    explicit TfrBankTransDetail(QWidget* owner = nullptr);
    ~TfrBankTransDetail() override;

    DBEdit* DBEdit1;
    DBEdit* DBDateTimePicker1;
    DBLookupComboBox* dbluFiscalYear;
    DBLookupComboBox* dbluPeriod;
    DBRadioGroup* rgPaymentMethod;
    DBLookupComboBox* dbluBanks;
    DBLookupComboBox* dbluCards;
    DBText* dbeReference;
    DBText* dbeTotalAmount;
    DBText* dbeTotalDiscount;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn3;

    int SelectedVendor = 0;

    void rgPaymentMethodClick();
    void dbluBanksClick();
    void dbluCardsClick();
    void BitBtn3Click();

protected:
    bool DecideEditingIsAllowed() override;
    void NewDocumentMode() override;
    void BrowseMode() override;
    void CompleteDocumentFields() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;
    bool SaveDocument() override;
    void btnPostClick() override;
    bool HeaderCompleteForItems() override;
    void ItemColumnExit(const QString& fieldName) override;
    QString ItemKeyField() const override;
    bool ItemDoubleClicked(const Field& field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickVendor();
    void pickInvoice();
    void showPaidUsing();
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
};
