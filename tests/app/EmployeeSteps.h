#pragma once

#include "tests/app/Road.h"

#include <QString>

// The steps of the roads that work on a sample employee's login.
namespace EmployeeSteps {

// The sample manager's first run and login, then Applications > Payroll >
// Employees: the employee found by his name and opened for editing.
void editSampleEmployeeAsManager(Road& road, const QString& name);
// "Change user": the login given the password kept from the screen, then
// asked twice for a new one of his own, to the main window.
void changeUserWithKeptPassword(Road& road, const QString& login, const QString& newPassword);

}
