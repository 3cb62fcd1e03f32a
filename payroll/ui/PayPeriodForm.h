#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DataSource;
class QDateEdit;
class QLabel;
class QPushButton;
class TDBDateTimePicker;

// "Payroll Pay Period and Salary Payment Form": one row of the current
// branch's pay periods (dmExtra->cdsPayPeriods), as its caller left it: a
// record being inserted is a new period, any other the period to look at
// or change. The start and end pickers are not bound: leaving one stores
// its day; choosing a type or another start sets the end by the type.
// A user whom the period rule does not allow sees the period read-only.
// "&Update" saves the period at once (a refusal is shown and the dialog
// stays; a new period that duplicates one already stored may be dropped),
// "&Cancel" drops the changes, "Close" closes an unchanged period.
class TfmPayPeriod : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPayPeriod(QWidget* parent = nullptr);
    ~TfmPayPeriod() override;

    DBEdit* dbedPeriodId;
    QDateEdit* dtpStarting;
    QDateEdit* dtpEnding;
    DBEdit* dbedAmount;
    DBLookupComboBox* dbluPeriodType;
    DBLookupComboBox* dbluPeriod;
    DBLookupComboBox* dbluYear;
    TDBDateTimePicker* dtpCheckDate;
    DBRadioGroup* rgPeriodCycle;
    DBLookupComboBox* dbluBranch;
    QLabel* lblStatus;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QPushButton* btnClose;

    // Whether the dialog may close: a pending change is saved (Yes), dropped
    // (No) or kept with the dialog open (Cancel).
    bool OkToClose();
    // Shows the dialog modally; the PERIOD_ID of a new period it saved, else 0.
    qint64 Execute();
    void btnUpdateClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void recordChanged();
    void setButtons();
    void storeDate(const char* field, const QDate& day);
    void setEndByType();
    void save();
    bool modified() const;

    DataSource* m_source;
    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;
    qint64 m_savedId = 0;
};

// Shows the dialog on a new period of the current branch (BRANCH_ID
// `branchId` when above 0), from the day after the last period (the first
// one: the present month), monthly; the new PERIOD_ID once it is saved, 0
// when the user cancelled.
qint64 NewPayPeriod(QWidget* parent, int branchId = 0);
