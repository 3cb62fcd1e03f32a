#pragma once

#include "sales/ui/MasterRecordFrame.h"

class DBEdit;
class DBLookupComboBox;
class QPushButton;

// One bank of the ledger's banks (dmMain->cdsBanks), saved at once: name,
// account number, IBAN, currency and rate, the general-ledger account of
// the bank (a lookup by name, its number beside it, and the account picker
// on BitBtn2 or Shift+Space), the cheque numbering and the address. Back
// sends the bank list's command 29 in the workbook and closes the modal
// host elsewhere.
//
// Update refuses a bank without currency or ledger account ("You must
// enter the currency and the General Ledger Bank Account", nothing
// written) and a user without the right ("This record can not be
// modifed", the changes dropped). The right: a security level above 1;
// below it only the department heads and branch managers of the head
// office. A new bank saved joins the bank lookup of the other screens.
class TfrBankDetail : public TMasterRecordFrame {
    Q_OBJECT
public:
    explicit TfrBankDetail(QWidget* owner = nullptr);

    DBEdit* edBankId;
    DBEdit* edName;
    DBEdit* edAccountNo;
    DBLookupComboBox* dbluCurrency;
    DBLookupComboBox* DBLookupComboBox2;
    DBEdit* edAccountNumber;
    QPushButton* BitBtn2;

    // The account picker: the chosen account into GLACCOUNT_ID.
    void BitBtn2Click();
    // The edit right of the user for the banks.
    static bool BankEditingIsAllowed();

protected:
    bool DecideEditingIsAllowed() override;
    bool DeleteNeedsTheRight() const override { return true; }
    bool MayUpdate() override;
    void RecordAdded() override;
    int BackCommand() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
