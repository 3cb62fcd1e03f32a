#pragma once

#include "sales/ui/MasterRecordFrame.h"

class DBEdit;
class DBLookupComboBox;
class QButtonGroup;
class QPushButton;

// One tax code of the current branch (dmMain->cdsVatTaxes), saved at once:
// "Tax ID" (the key, never typed), the description, the category that takes
// sales tax ("Sale  tax ", picker BitBtn11) and the one that takes purchase
// tax ("Purchase tax", picker BitBtn1), each with its number beside it, and
// "Tax Code" (Code 1 "G", Code 2 "H", Code 3 "P"; another letter shows no
// item and is kept). Delete empties a category box, Shift+Space opens its
// picker. A row may be changed by the users of TaxRecords::MayEditTax; new
// rows by whoever may add them. While the frame lives the workbook's
// "Import data from clipboard" pastes tax codes, for a user who may change
// every branch's rows.
class TfrTaxDetail : public TMasterRecordFrame {
    Q_OBJECT
public:
    explicit TfrTaxDetail(QWidget* owner = nullptr);

    DBEdit* DBLookupComboBox1;          // "Tax ID"
    DBEdit* DBEdit6;                    // "DESCRIPTION"
    DBLookupComboBox* DBLookupComboBox2; // sales tax category
    DBEdit* DBEdit4;
    QPushButton* BitBtn11;
    DBLookupComboBox* DBLookupComboBox3; // purchase tax category
    DBEdit* DBEdit1;
    QPushButton* BitBtn1;
    QButtonGroup* RadioGroup1;          // "Tax Code"
    bool TaxWasChanged = false;

    void BitBtn11Click();
    void BitBtn1Click();
    void RadioGroup1Click();
    void ImportClipData();

protected:
    bool DecideEditingIsAllowed() override;
    bool DeleteNeedsTheRight() const override { return true; }
    bool MayUpdate() override;
    int BackCommand() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCode();
    void PickCategory(const char* field);
    bool m_skip = false;
};
