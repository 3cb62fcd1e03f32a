#pragma once

#include <QVariant>
#include <functional>

class ClientDataSet;
class DataSource;
class DBGrid;
class QComboBox;
class QWidget;

// What the employee heads and leaves frames share: the grade and branch
// combos, the grid of the employees chosen by them, and the employee filter.
namespace EmpFrameParts {

// A combo of the pay grades (cdsPayGrades of dmExtra), on the current grade.
QComboBox* GradeCombo(const char* name);
// A combo of the branches (cdsBranches of dmMis), on the user's branch.
QComboBox* BranchCombo(const char* name);
// A combo of a payroll code list (CODE, DESCRIPTION) for a filter: an
// empty first entry (no condition), then the codes.
QComboBox* CodeFilterCombo(const char* name, ClientDataSet& codes);
// The employee grid: number and name; a title click orders the employees
// by that column.
DBGrid* EmployeeGrid(const char* name, DataSource* employees);
// The employee editor, modal, on the current employee. The frame's dataset
// and the employees get back their filters, order and scroll handlers
// afterwards, also when the editor fails.
void OpenEmployeeEditor(QWidget* parent, ClientDataSet& records);
// Reads dmMis->cdsEmployees again with or without the terminated employees.
void ShowTerminatedEmployees(bool show);
// Shows in dmMis->cdsEmployees only the employees of the branch and grade.
void FilterEmployees(const QVariant& branch, const QVariant& grade);
// The branch of the logged-in employee (-1 without one).
int UserBranch();
// Asks "Changes were maded, Save Changes?" when the dataset of the frame
// holds changes (a pending edit posted first); Yes saves, any other answer
// drops them.
void SaveOrDropOnMove(ClientDataSet& records, const std::function<bool()>& save, const std::function<void()>& drop);

}
