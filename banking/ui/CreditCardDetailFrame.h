#pragma once

#include "sales/ui/MasterRecordFrame.h"

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// One credit card of dmMain->cdsCreditCards, saved at once. Page "Credit
// card info": the name, the kind ("Customer payment processing": the
// card-service bank that receives the customers' payments, the fee rate,
// debit card; "Company purchase payment": the card number, typed whole and
// kept as its last four digits, shown "**** 1234", the limit and the expiry
// date) and the card's account (the fee expense account, or the card
// payable account), picked by name or in the account search (BitBtn2).
// Page "transactions": the card's card-book rows, read-only. Page
// "Accounts": "New Account" starts a financial category, numbered and named
// by the user, and "Save" stores it with its account of the user's branch
// (shown in the card's account box from then on). "Import" brings in the
// cards of a file (CreditCardImport). Back sends
// the card list's command 61 in the workbook and closes the modal host
// elsewhere.
//
// Update refuses a card service without bank or fee rate ("The Bank and
// the card fee rate are required") and a user without the right ("This
// record can not be modifed", the changes dropped). The right: a
// department head, a branch manager or a security level above 1.
class TfrCreditCardDetail : public TMasterRecordFrame {
    Q_OBJECT
public:
    explicit TfrCreditCardDetail(QWidget* owner = nullptr);
    ~TfrCreditCardDetail() override;

    QTabWidget* PageControl1;
    DBEdit* edDescription;
    DBRadioGroup* rgCardPayType;
    QLabel* lblAccount;
    DBLookupComboBox* dbluAccount;
    QPushButton* BitBtn2;
    QWidget* pnlCardService;
    DBLookupComboBox* dbluBank;
    DBEdit* edFeeRate;
    DBCheckBox* cbDebitCard;
    QWidget* pnlOwnCard;
    QLineEdit* edCardNo;
    DBEdit* edLimit;
    DBEdit* edExpireDate;
    QTableWidget* grdTransactions;
    QWidget* pnlCategory;
    DBEdit* edCategoryId;
    DBEdit* edCategoryName;
    QPushButton* Button4; // "New Account"
    QPushButton* Button7; // "Save"
    QPushButton* btnImport;

    // The kind panels; ByUser: the user's choice, which clears what the
    // other kind kept.
    void rgCardPayTypeClick(bool ByUser);
    void BitBtn2Click();
    void edCardNoEditingFinished();
    void Button4Click();
    void Button7Click();
    // Pending changes saved or dropped first (the user's choice), then the
    // cards of a file the user picks (FileName when given) imported whole
    // or not at all; the refused rows are reported with their file.
    void btnImportClick(const QString& FileName = {});

protected:
    bool DecideEditingIsAllowed() override;
    bool DeleteNeedsTheRight() const override { return true; }
    bool MayUpdate() override;
    int BackCommand() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCard();
    void setCategoryBoxes();
    bool m_categorySaved = false;
    void showTransactions();
};
