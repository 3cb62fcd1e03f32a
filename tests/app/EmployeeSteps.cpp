// The steps of the roads that work on a sample employee's login.
#include "tests/app/EmployeeSteps.h"

namespace EmployeeSteps {

void editSampleEmployeeAsManager(Road& road, const QString& name)
{
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Employees"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    // The name goes in before Edit is clicked, because Edit takes no name itself: what it opens
    // depends on the employee found here.
    road.fill(QStringLiteral("edTitle"), name);
    road.click(QStringLiteral("Edit"));
    road.waitWindow(QStringLiteral("fmEmpEd"));
}

// Nothing here keeps a password, so the caller must have kept the login's current one from the
// screen beforehand.
void changeUserWithKeptPassword(Road& road, const QString& login, const QString& newPassword)
{
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Change user"));
    road.waitWindow(QStringLiteral("fmUserLogin"));
    road.fill(QStringLiteral("Database user id"), login);
    road.fill(QStringLiteral("Database password"), Road::Kept);
    road.click(QStringLiteral("Ok"));
    // The same new password answers both prompts. Typing names no field and goes to the focus, so
    // each prompt is expected first.
    for (const char* prompt : {"Your password is a temporary one. Enter a new password:", "Enter the password again:"}) {
        road.expect(QString::fromLatin1(prompt));
        road.type(newPassword);
        road.click(QStringLiteral("OK"));
    }
    road.waitWindow(QStringLiteral("fmJcMain"));
}

}
