#pragma once

#include <QVariant>
#include <functional>
#include <initializer_list>

class ClientDataSet;
class DataSource;
class DBGrid;
class QComboBox;
class QGroupBox;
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
// A group of exclusive choices (each a radio button named after the group
// and its position, the first checked), given its title.
QGroupBox* RadioChoice(const char* name, const char* title, std::initializer_list<const char*> items);
// The position of the checked choice of the group.
int ChoiceIndex(const QGroupBox* group);
// The keys of the rows the grid has selected, in selection order.
QList<qint64> SelectedKeys(const DBGrid& grid, const char* keyField);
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
// The SECURITY_LEVEL of the logged-in employee (0 without one).
int UserLevel();
// True when the company has more than one branch.
bool SeveralBranches();
// Asks "Changes were made, Save Changes?" when the dataset of the frame
// holds changes (a pending edit posted first); Yes saves, any other answer
// drops them.
void SaveOrDropOnMove(ClientDataSet& records, const std::function<bool()>& save, const std::function<void()>& drop);

}
