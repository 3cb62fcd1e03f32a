#pragma once

#include "foundation/ui/LanguageDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Generate Accounts Form": builds one account for every combination of the
// categories and component values ticked in the selection lists of dmMain
// and the branches of the branch option (AccountChart::GenerateAccounts),
// skipping the combinations an account has; then "Save the changes?" (only
// Yes saves).
class TfmGenerateAcc : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmGenerateAcc(QWidget* parent = nullptr);

    QLineEdit* edFinTot;
    QLineEdit* edFinSel;
    QLineEdit* edDepTot;
    QLineEdit* edDepSel;
    QLineEdit* edDivTot;
    QLineEdit* edDivSel;
    QLineEdit* edFundtot;
    QLineEdit* edFundSel;
    // Hidden: jobs and cost centres are never ticked in the design window.
    QLineEdit* edJobTot;
    QLineEdit* edJobSel;
    QLineEdit* edCostTot;
    QLineEdit* edCostSel;
    QLabel* lblStructure;
    QRadioButton* rbAllBranches;
    QRadioButton* rbAllAndHeadOffice;
    QRadioButton* rbHeadOfficeOnly;
    QPushButton* btnGenerate;
    QLabel* StatusBar1;
    int BuiltAccounts = 0;

    void btnGenerateClick();

protected:
    void showEvent(QShowEvent* event) override;
};
