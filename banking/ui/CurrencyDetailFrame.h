#pragma once

#include "banking/ui/RecordFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The currency record frame over the ledger's currencies
// (dmMain->cdsCurrency). Page "Trading": the name, the entry of the fixed
// currency list (CURRENCY_ID), the ISO currency it stands for (CONT_CODE),
// the categories of its receivable, payable, discount, write-off and cash
// accounts, and the purchase of this currency from a bank in the company
// currency; page "Exchange": the exchange-adjustment and gain/loss
// categories and the currency's rate. A category box clears with Delete.
// Update saves through the currency record service (the rate row's link
// moves only with the save), Delete deletes the currency.
class TfrCurrencyDetail : public TRecordFrame {
    Q_OBJECT
public:
    explicit TfrCurrencyDetail(QWidget* owner);

    QComboBox* ComboBox1;         // the fixed currency list
    QLineEdit* edCurren;          // the rate, read only
    QPushButton* Button1;         // "Set exchange rate"
    QPushButton* btnDelete;
    QPushButton* btnBack;         // back to the list (or out of the host)
    QCheckBox* CheckBox1;         // "Convert and move currency between account"
    QWidget* pnlMoneyTrans;
    QLineEdit* edLocAmount;
    QComboBox* dbluSrcBank;
    QComboBox* dbluDstBank;
    QLineEdit* edRate;
    QLineEdit* edNewAmuont;
    // Off from the start of a purchase (also after a failed one) until the
    // user clicks into "Amount" again.
    QPushButton* btnConvert;

    void ComboBox1Click(int position);
    void CheckBox1Click(bool checked);
    void btnConvertClick();
    void btnDeleteClick();
    void Button1Click();
    void btnBackClick();

protected:
    bool saveRecord() override;
    // Back and Delete only while nothing is pending.
    void setButtons() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recordChanged();
};
