#pragma once

#include <functional>

class QComboBox;
class QWidget;
class TdmMis;

// Small routines the administration windows share.

// Runs a button's work with the wait cursor; its failure is shown in the
// user's language (an abort stays silent). False when it failed.
bool RunShowingFailure(const std::function<void()>& work);
// Back in English: each grid of the form that selects single cells starts
// at its first column again.
void SelectFirstColumns(QWidget& form);

// The employee choice of the database user windows: every employee of
// dmMis.cdsEmpLu, terminated ones too, by first and last name, none chosen.
void FillEmployeeBox(QComboBox& box, TdmMis& dm);
// Puts dmMis.cdsEmployees on the employee chosen in the box; raises
// AppError "Employee was not found" when he is not there (terminated).
// False when none is chosen.
bool LocateChosenEmployee(const QComboBox& box, TdmMis& dm);
