#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;
class TimeSheetMatrix;

// One employee's hours of a month by kind of hours: a row for regular time
// and one per ticked kind (overtime, sickness, paid leave, unpaid leave,
// absence, and when ticked earned leave and extra hours), a column per day
// from the start date, weekends sky blue. "Get data and set new days to"
// builds it from the branch's daily hours and the employee's rows of
// dmExtra->cdsTimeSheetsByPeriod; a typed cell keeps the day balanced.
// A working view: nothing is saved, and each showing starts empty.
class TfmEmpMonthHours : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmEmpMonthHours(QWidget* parent = nullptr);
    ~TfmEmpMonthHours() override;

    QComboBox* dbluEmp;
    QDateEdit* DateTimePicker1;
    QPushButton* btnRefresh;
    // "Over time", "Sickness", "paid leave", "Unpaid leave", "Absence",
    // "Earned Off", "Extra time".
    QList<QCheckBox*> TypeBoxes;
    QTableWidget* StringGrid1;  // the legend
    QTableWidget* DBGrid1;

    // Shows the month of employee EmpId from the day number StDate, modally.
    void Enter(int EmpId, int StDate);
    void btnRefreshClick();
    const TimeSheetMatrix* Matrix() const { return m_matrix.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillLegend();
    void showMatrix();
    void cellEdited(int row, int column);

    int m_employee = 0;
    bool SkipDataChngEvent = false;
    std::unique_ptr<TimeSheetMatrix> m_matrix;
};

// The month hours of an employee from a pay period's first day, for the
// all-employee time grid's "Inspect".
void ShowEmpMonthHours(int employeeId, int startDate, QWidget* parent);
