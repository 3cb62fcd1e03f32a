#include "startup/ui/StartupScreensUi.h"

#include "foundation/ui/ConnectionDataForm.h"
#include "foundation/ui/TranslateUi.h"
#include "foundation/ui/UserLoginForm.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListView>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// The pick list of the employees, switching its language as every form. Its
// list is a plain view on a model: the names are data, never translated.
class SelectEmployeeForm : public QDialog, public FormLanguage {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        onShow(this, event);
    }
    void customEvent(QEvent* event) override
    {
        if (!handleEvent(this, event))
            QDialog::customEvent(event);
    }
};
}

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
    SelectEmployeeForm form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("fmSelectRecord"));
    form.setWindowTitle(QStringLiteral("Employees"));
    auto* names = new QStandardItemModel(&form);
    const Bookmark current = employees.bookmark();
    for (employees.first(); !employees.eof(); employees.next()) {
        auto* item = new QStandardItem(employees.fieldByName(QStringLiteral("FullName")).asString());
        item->setData(employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), Qt::UserRole);
        item->setEditable(false);
        names->appendRow(item);
    }
    employees.gotoBookmark(current);
    auto* list = new QListView(&form);
    list->setModel(names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (form.exec() != QDialog::Accepted || !list->currentIndex().isValid())
        return 0;
    return list->currentIndex().data(Qt::UserRole).toInt();
}
