#pragma once

#include "hr/ui/PayrollListFrame.h"

class DataSetSettingsGuard;
class DBEdit;
class DBLookupComboBox;
class DBRadioGroup;
class DBText;
class QComboBox;
class QLabel;
class TDBDateTimePicker;

// The salary heads of one employee (PA_EMP_SALARY_HEADS, dmExtra's
// cdsEmpSalaryHeads; title "EMPLOYEE SALARY HEAD"), on the payroll
// list-and-edit scheme. The browse page lists the heads of the employee
// chosen below them from the employees of the user's branch and the chosen
// grade; the edit page gives a head its dates (a new one starts on the
// hiring date, the empty END BY picker clicked gives fifty years from the
// start), an amount that overrides the calculated one as the amount source
// says ("No overriding" clears it), and the beneficiary registration of a
// statutory head. The first assignment of a head saved shows the buttons
// that give it, as it is, to the other working employees (of the same
// grade, or all) of the branches the user may reach.
class TfrEmpSalHeads : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrEmpSalHeads(QWidget* owner);
    ~TfrEmpSalHeads() override;

    DataSource* dsEmp;
    QComboBox* dbluGrades;
    DBGrid* DBGrid2;
    DBLookupComboBox* dbluHead;
    DBText* dbtEmployee;
    TDBDateTimePicker* DBDateTimePicker1;
    TDBDateTimePicker* DBDateTimePicker2;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QWidget* pnlFixedAmount;
    DBEdit* edAmount;
    DBRadioGroup* rdAmounSrc;
    QWidget* pnlBeneficiary;
    DBEdit* edBenef;
    QLabel* lblUsage;
    QPushButton* btnDuplic;
    QPushButton* BitBtn3;
    // "Copy all heads to selected employees", under the lists.
    QPushButton* Button1;

    void dbluGradesClick();
    void rdAmounSrcClick();
    void DBDateTimePicker1Click();
    void DBDateTimePicker2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void btnDuplicClick();
    void BitBtn3Click();
    void Button1Click();

protected:
    void NewRecordDefaults() override;
    void RecordAdded() override;
    void RecordShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeadKind();
    void dbluHeadClick();
    void duplicate(bool sameGrade);
    void setDate(const char* field, const QDate& date);

    DataSource* dsHead;
    std::unique_ptr<DataSetSettingsGuard> m_employees;
};
