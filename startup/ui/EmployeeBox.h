#pragma once

class QComboBox;
class TdmMis;

// The employee choice of the database user windows: every employee of
// dmMis.cdsEmpLu, terminated ones too, by first and last name, none chosen.
void FillEmployeeBox(QComboBox& box, TdmMis& dm);
// Puts dmMis.cdsEmployees on the employee chosen in the box; raises
// AppError "Employee was not found" when he is not there (terminated).
// False when none is chosen.
bool LocateChosenEmployee(const QComboBox& box, TdmMis& dm);
