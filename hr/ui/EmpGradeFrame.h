#pragma once

#include "hr/ui/PayrollListFrame.h"

class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBText;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The pay grades of many employees and the pay data of one (title
// "EMPLOYEE GRADES AND PAYROLL DATA"), on the payroll list-and-edit scheme
// over the employees of the user's branch. The page "Set employee grade"
// narrows the employees by pay period type, employment type and "Female",
// and gives the grade chosen in the grade grid to the selected employees or
// to all of the list: after "Sure to keep changes?" every one of them is
// moved by the employee editor's own grade rules (pay held in the grade's
// limits, the grade's leave types), all in one transaction. The page "Edit
// employee data" edits the current employee's pay columns and shows his
// vacation figures read-only.
class TfrEmpGrade : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrEmpGrade(QWidget* owner);
    ~TfrEmpGrade() override;

    DataSource* dsMaster;
    DataSource* dsGrades;
    DBGrid* dbgEmp;
    DBGrid* dbgGrade;
    QComboBox* dbluPeriodType;
    QComboBox* dbluEmpType;
    QCheckBox* cbFemale;
    QWidget* rgEmp;
    QRadioButton* rbSelected;
    QRadioButton* rbAll;
    QPushButton* Button2;
    DBText* DBText1;
    DBLookupComboBox* dbluGrade;
    QLineEdit* edLeaveDays;
    QLineEdit* edLeaveTaken;
    QLineEdit* edBalance;

    void dbluEmpTypeClick();
    void Button2Click();

protected:
    void RecordShown() override;
    // A grade changed on the pay page moves the employee by the grade rules
    // in the transaction that saves his row.
    void ApplyChanges() override;

private:
    bool showVacation();
};
