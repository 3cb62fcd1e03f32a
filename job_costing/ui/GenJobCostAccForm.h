#pragma once

#include "foundation/ui/LanguageDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Generate Accounts Form": the job accounts of the ticked jobs and cost
// centres of the job-costing module's selection lists (no cost centre
// ticked: every cost centre of each job), for the branch given. Generate
// makes them pending and closes; closing with accounts pending asks "Save
// the changes?": Yes saves them all or none, No drops them.
class TfmGenJobCostAcc : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmGenJobCostAcc(QWidget* parent = nullptr);

    // Set by the caller before showing: the branch of the accounts, and the
    // project's department and division (for the structure shown only).
    int BranchNo = 0;
    int DepNo = 0;
    int DivNo = 0;

    QLineEdit* edFinTot;
    QLineEdit* edFinSel;
    QLineEdit* edJobTot;
    QLineEdit* edJobSel;
    QLineEdit* edCostTot;
    QLineEdit* edCostSel;
    QLabel* lblStructure;
    // The job the accounts are made for, when the caller names one.
    QLabel* lblJob;
    QCheckBox* cbWipForJob;
    QPushButton* btnGenerate;

    void btnGenerateClick();
    // Names the job the dialog is shown for: its number and description.
    void ShowJob(qint64 Job);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
