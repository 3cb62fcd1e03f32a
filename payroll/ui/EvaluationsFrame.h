#pragma once

#include "foundation/ui/TranslateUi.h"
#include "hr/ui/PayrollListFrame.h"

#include <array>

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class QComboBox;
class QLabel;
class TDBDateTimePicker;

// The merit bands of a grade (PA_MERITES, dmExtra->cdsMerits): each band's
// pay range, the increase percent of each evaluation code 1 to 5 and the
// date its rates were last revised (today for a new band).
class TfrMeritBands : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrMeritBands(QWidget* owner);

    // The grade whose bands are listed; a new band takes it.
    QComboBox* dbluGrades;
    DBEdit* edtLowerLimit;
    DBEdit* edtUpperLimit;
    std::array<DBEdit*, 5> edtRates{};
    std::array<QLabel*, 5> lblCodes{};
    TDBDateTimePicker* dtpUpdatedOn;

protected:
    void NewRecordDefaults() override;

private:
    void dbluGradesClick();
};

// The evaluations and salary increases (PA_EMP_INCREASES,
// dmExtra->cdsEmpIncrease): choosing the employee or the evaluation code
// shows the pay before and the new pay proposed from the grade's bands;
// Update saves through MeritIncreases::Save, which writes the new pay
// only in the named approver's own approval. An approved increase is read
// only.
class TfrEmpIncreases : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrEmpIncreases(QWidget* owner);

    // The employee whose increases are listed (none: everybody's).
    QComboBox* dbluEmp;
    DBLookupComboBox* dbluSelectedEmp;
    DBEdit* edtSalary;
    DBEdit* edtNewSalary;
    DBLookupComboBox* DBLookupComboBox10;
    DBMemo* edtRemarks;
    DBLookupComboBox* dbluEvaluatedBy;
    DBLookupComboBox* dbluApprovedBy;
    DBCheckBox* cbApproved;

protected:
    bool DecideEditingIsAllowed() const override;
    void NewRecordDefaults() override;
    void ApplyChanges() override;
    void RecordShown() override;

private:
    void dbluEmpClick();
    void dbluApprovedByExit();
    void ShowProposal();
};

// "Merits and Evaluations": the merit bands and the evaluations, each on
// its page with its own list, edit boxes and buttons.
class TfrEvaluations : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrEvaluations(QWidget* owner);

    QTabWidget* PageControl1;
    TfrMeritBands* frMerits;
    TfrEmpIncreases* frEvaluations;

    Q_INVOKABLE bool OkToClose();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
};
