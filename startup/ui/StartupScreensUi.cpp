/*
 * Each method builds one form on the stack, parented to the window active at that moment, and runs
 * it modally with exec(), so the call blocks until the user is done. What was entered is read from
 * the form before it goes out of scope. A dismissed form comes back as std::nullopt, 0 or false,
 * depending on the method, and the class keeps no state between calls.
 */
#include "startup/ui/StartupScreensUi.h"

#include "foundation/ui/ConnectionDataForm.h"
#include "foundation/ui/SelectRecordForm.h"
#include "foundation/ui/UserLoginForm.h"
#include "foundation/ui/WelcomeForm.h"
#include "startup/ui/ShortEmpForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QLabel>

std::optional<UserLoginEntry> StartupScreensUi::userLogin(const QString& caption)
{
    TfmUserLogin form(QApplication::activeWindow());
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return UserLoginEntry{form.userId(), form.password()};
}

std::optional<ConnectionData> StartupScreensUi::connectionData(const QString& serverAddress, const QString& port,
                                                               const QString& databaseName, const QString& adminLoginId,
                                                               bool adminEditable, const ConnectFunction& connect)
{
    // Used twice: for each attempt made through the connect callback while the form is open, and
    // for the entry returned after it is accepted.
    const auto toData = [](const TConnectionEntry& entry) {
        return ConnectionData{entry.DbAdminLoginId, entry.AdminPasWrd, entry.DatabaseServer, entry.ServerNetName,
                              entry.DatabaseName};
    };
    TfmConnectionData form([&](const TConnectionEntry& entry) { connect(toData(entry)); }, QApplication::activeWindow());
    // With an empty address the port is ignored too, and the form keeps what it starts with.
    if (!serverAddress.isEmpty())
        form.setServerAddress(serverAddress, port);
    form.setDatabasePath(databaseName);
    // adminLoginId reaches the form only here; when the administrator may be edited, the passed
    // login is not used.
    if (!adminEditable)
        form.setAdministrator(adminLoginId, false);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return toData(form.entry());
}

namespace {
// The pick list with its window title and its one column.
bool pick(ClientDataSet& rows, const QString& field, const QString& columnTitle, const QString& windowTitle)
{
    TfmSelectRecord form(QApplication::activeWindow());
    form.setWindowTitle(windowTitle);
    form.DataSource1->setDataSet(&rows);
    form.showColumn(field, columnTitle);
    // Accepting an empty list counts as no choice, so after true the caller can read the current
    // row of rows.
    return form.exec() == QDialog::Accepted && !rows.isEmpty();
}
}

int StartupScreensUi::selectEmployee(ClientDataSet& employees)
{
    if (!pick(employees, QStringLiteral("FullName"), QStringLiteral("Name"), QStringLiteral("Employees")))
        return 0;
    // The choice is the row the dataset is left on.
    return employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
}

void StartupScreensUi::welcome()
{
    TfmWelcome form(QApplication::activeWindow());
    form.exec();
}

bool StartupScreensUi::selectRecord(ClientDataSet& rows, const QString& field, const QString& title)
{
    return pick(rows, field, title, title);
}

bool StartupScreensUi::shortEmployee(TdmMis& dm, bool administrator)
{
    // The empty Lists leaves all three of its dataset pointers null.
    TfmShortEmp form(dm, {}, QApplication::activeWindow());
    if (administrator) {
        form.dbluSecurityLevel->hide();
        form.lblSecurityLevel->setText(QStringLiteral("Database Administrator"));
        form.lblSecurityLevel->show();
    }
    return form.exec() == QDialog::Accepted;
}
