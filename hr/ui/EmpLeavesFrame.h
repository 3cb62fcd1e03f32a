#pragma once

#include "hr/ui/PayrollListFrame.h"

class DataSetSettingsGuard;
class DBEdit;
class DBLookupComboBox;
class DBText;
class QCheckBox;
class QComboBox;

// The leave balances of one employee (PA_EMP_LEAVES, dmExtra's
// cdsEmpLeaves; title "EMPLOYEE LEAVE FORM"), on the payroll list-and-edit
// scheme, for the employees of the chosen branch and grade. Earned and used
// days are shown read only (the leave runs and the approved requests keep
// them); the days carried forward can be entered once, while empty. The
// first assignment of a leave type saved shows the button that gives it,
// at zero, to the other working employees of the grade in the branches the
// user may reach. A clerk below level 2 without application rights sees
// the rows read only; the payroll application bit lets him edit.
class TfrEmpLeaves : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrEmpLeaves(QWidget* owner);
    ~TfrEmpLeaves() override;

    DataSource* dsEmp;
    QComboBox* dbluBranches;
    QComboBox* dbluGrades;
    // "Show terminated", hidden: ticked, the list takes the employees who
    // left too.
    QCheckBox* cbShowTerminated;
    DBGrid* DBGrid2;
    DBLookupComboBox* dbluLeave;
    DBText* dbtEmployee;
    DBEdit* edEarned;
    DBEdit* edUsed;
    DBEdit* edForward;
    DBEdit* edBalance;
    QPushButton* btnDuplic;

    void dbluGradesClick();
    void btnDuplicClick();
    void cbShowTerminatedClick();

protected:
    bool DecideEditingIsAllowed() const override;
    void RecordAdded() override;
    void RecordShown() override;

private:
    DataSource* dsLeave;
    std::unique_ptr<DataSetSettingsGuard> m_employees;
};
