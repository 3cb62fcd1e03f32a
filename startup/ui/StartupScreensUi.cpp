#include "startup/ui/StartupScreensUi.h"

#include "foundation/Translate.h"
#include "foundation/ui/ConnectionDataForm.h"
#include "foundation/ui/UserLoginForm.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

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
    QDialog form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("fmSelectRecord"));
    form.setWindowTitle(TranslateMessageText(QStringLiteral("NAME")));
    auto* list = new QListWidget(&form);
    const Bookmark current = employees.bookmark();
    for (employees.first(); !employees.eof(); employees.next()) {
        auto* item = new QListWidgetItem(employees.fieldByName(QStringLiteral("FullName")).asString(), list);
        item->setData(Qt::UserRole, employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger());
    }
    employees.gotoBookmark(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (form.exec() != QDialog::Accepted || !list->currentItem())
        return 0;
    return list->currentItem()->data(Qt::UserRole).toInt();
}
