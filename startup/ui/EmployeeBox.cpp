/*
 * Fills a combo box with employees, keeping each id as the item's data, and later uses that id to
 * place the employee data set on the chosen person.
 */
#include "startup/ui/EmployeeBox.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

#include <QComboBox>

void FillEmployeeBox(QComboBox& box, TdmMis& dm)
{
    if (!dm.cdsEmpLu->active())
        dm.UpdateEmployeeLookUp();
    box.clear();
    ClientDataSet employees;
    // The clone has its own position, so walking through it does not move the row that other users
    // of cdsEmpLu stand on.
    employees.cloneCursor(*dm.cdsEmpLu, true);
    for (employees.first(); !employees.eof(); employees.next())
        box.addItem(employees.fieldByName(QStringLiteral("FirstLast")).asString(),
                    employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
    box.setCurrentIndex(-1);
}

bool LocateChosenEmployee(const QComboBox& box, TdmMis& dm)
{
    if (box.currentIndex() < 0)
        return false;
    if (!dm.cdsEmployees->active())
        dm.cdsEmployees->open();
    if (!dm.cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), box.currentData()))
        throw AppError(QStringLiteral("Employee was not found"));
    return true;
}
