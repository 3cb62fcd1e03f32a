#include "startup/ui/StartupScreensUi.h"

#include "foundation/ui/ConnectionDataForm.h"
#include "foundation/ui/SelectRecordForm.h"
#include "foundation/ui/UserLoginForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"

#include <QApplication>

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
    const auto toData = [](const TConnectionEntry& entry) {
        return ConnectionData{entry.DbAdminLoginId, entry.AdminPasWrd, entry.DatabaseServer, entry.ServerNetName,
                              entry.DatabaseName};
    };
    TfmConnectionData form([&](const TConnectionEntry& entry) { connect(toData(entry)); }, QApplication::activeWindow());
    if (!serverAddress.isEmpty())
        form.setServerAddress(serverAddress, port);
    form.setDatabasePath(databaseName);
    if (!adminEditable)
        form.setAdministrator(adminLoginId, false);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return toData(form.entry());
}

int StartupScreensUi::selectEmployee(ClientDataSet& employees)
{
    TfmSelectRecord form(QApplication::activeWindow());
    form.setWindowTitle(QStringLiteral("Employees"));
    form.DataSource1->setDataSet(&employees);
    form.showColumn(QStringLiteral("FullName"), QStringLiteral("NAME"));
    if (form.exec() != QDialog::Accepted || employees.isEmpty())
        return 0;
    return employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger();
}
