/*
 * Manages the database login of a chosen employee. Choosing one places the shared employee data
 * set on his row and decides which buttons are available. The three buttons lead to changeUser,
 * which lets the owned TfmUserControl dialog make the server request and then stores the result
 * with the employee. The order matters: the employee record is updated only after the dialog
 * reports success in ServerWasChanged, so a request that did not go through leaves the record
 * alone.
 */
#include "startup/ui/DbUserManagementForm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/MisDm.h"
#include "startup/ServerUsers.h"
#include "startup/StartupMessages.h"
#include "startup/ui/AdminFormUtil.h"
#include "startup/ui/UserControlForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using StartupMessages::translated;

namespace {
// These numbers are passed as plain integers to SetUserAndPasWrdForCurEmp, so they must stay in
// step with what it expects.
enum Action { AddUser = 1, ModifyUser = 2, DeleteUser = 3 };
}

// The user control dialog is created once, with this window as its parent, and used again for each
// request. Whatever it holds after one request is still there at the next unless changeUser clears
// it.
TfmDbUserManagement::TfmDbUserManagement(TdmMis& dm, QWidget* parent)
    : QDialog(parent), dbluEmp(new QComboBox), Label1(new QLabel), Label2(new QLabel), comProtocl(new QComboBox),
      NewBtn(NamedButton("NewBtn", "&New User", false)), btnModify(NamedButton("btnModify", "&Modify User", false)),
      DelBtn(NamedButton("DelBtn", "&Delete User", false)), Button4(new QPushButton(QStringLiteral("&Close"))), m_dm(dm),
      m_userControl(new TfmUserControl(dm, this))
{
    setObjectName(QStringLiteral("fmDbUserManagement"));
    setWindowTitle(QStringLiteral("Database User Management Form"));
    dbluEmp->setObjectName(QStringLiteral("dbluEmp"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    comProtocl->setObjectName(QStringLiteral("comProtocl"));
    Button4->setObjectName(QStringLiteral("Button4"));
    // The networks of the server-user requests that exist here.
    comProtocl->addItem(QStringLiteral("Remote using tcpip"), 1);
    // The second argument is the item's data, which changeUser hands to the user control dialog;
    // the position in the box is not used for that.
    comProtocl->addItem(QStringLiteral("local database server"), 4);
    // With no network chosen, currentData() is an invalid QVariant and its toInt() gives 0, which
    // is what changeUser then passes on.
    comProtocl->setCurrentIndex(-1);

    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Select an employee"), dbluEmp);
    rows->addRow(QStringLiteral("DB User Name"), Label1);
    rows->addRow(QStringLiteral("User Password"), Label2);
    rows->addRow(QStringLiteral("Select IB Protocol"), comProtocl);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {NewBtn, btnModify, DelBtn, Button4})
        buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    resize(352, 211);

    // The activated signal comes from a choice by the user, not from code, so filling the box or
    // resetting its index does not run dbluEmpClick.
    connect(dbluEmp, &QComboBox::activated, this, &TfmDbUserManagement::dbluEmpClick);
    connect(NewBtn, &QPushButton::clicked, this, &TfmDbUserManagement::NewBtnClick);
    connect(btnModify, &QPushButton::clicked, this, &TfmDbUserManagement::btnModifyClick);
    connect(DelBtn, &QPushButton::clicked, this, &TfmDbUserManagement::DelBtnClick);
    connect(Button4, &QPushButton::clicked, this, &QDialog::close);
}

void TfmDbUserManagement::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Filling the box leaves nobody chosen. A failure is shown as a message here, because an
    // exception must not escape through a Qt event handler.
    RunShowingFailure([this] { FillEmployeeBox(*dbluEmp, m_dm); });
    // With nobody chosen there is nothing to act on; without this, a second showing would keep the
    // buttons of the employee chosen before.
    for (QPushButton* each : {NewBtn, btnModify, DelBtn})
        each->setEnabled(false);
    Label1->clear();
    Label2->clear();
    onShow(this, event);
}

void TfmDbUserManagement::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

// Sets buttons and labels for the chosen employee. changeUser calls it too, to bring the window up
// to date after a change.
void TfmDbUserManagement::dbluEmpClick()
{
    RunShowingFailure([this] {
        if (!LocateChosenEmployee(*dbluEmp, m_dm))
            return;
        ClientDataSet& employees = *m_dm.cdsEmployees;
        DbUserChoice choice = DbUserChoiceFor(employees.fieldByName(QStringLiteral("USER_ID")).asString(),
                                              employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asLargeInt());
        // Settles the open case before the buttons are set: Yes treats him as a new user, and any
        // other answer as one that exists.
        if (choice == DbUserChoice::AskToAdd)
            choice = Dialogs::instance().askYesNoCancel(
                         {}, translated("Error in user id, If the database server is new, the user needs to be added. "
                                        "Do you want to add the user?"))
                             == DialogAnswer::Yes
                         ? DbUserChoice::NewUser
                         : DbUserChoice::ChangeUser;
        // NewUser allows adding only, while ChangeUser allows modifying and deleting. Any other
        // value leaves the three buttons off.
        NewBtn->setEnabled(choice == DbUserChoice::NewUser);
        btnModify->setEnabled(choice == DbUserChoice::ChangeUser);
        DelBtn->setEnabled(choice == DbUserChoice::ChangeUser);
        showEmployee();
    });
}

void TfmDbUserManagement::showEmployee()
{
    ClientDataSet& employees = *m_dm.cdsEmployees;
    Label1->setText(employees.fieldByName(QStringLiteral("USER_ID")).asString());
    // The mask has a fixed length of eight, so it tells that a password is set but not how long it
    // is.
    Label2->setText(employees.fieldByName(QStringLiteral("PASWRD")).asString().isEmpty() ? QString()
                                                                                          : QStringLiteral("********"));
}

void TfmDbUserManagement::NewBtnClick()
{
    changeUser(AddUser);
}

void TfmDbUserManagement::btnModifyClick()
{
    changeUser(ModifyUser);
}

void TfmDbUserManagement::DelBtnClick()
{
    changeUser(DeleteUser);
}

// Carries out one of the three actions. Each step runs inside RunShowingFailure, so a failure
// raised on the way ends the action with a message and skips the steps after it.
void TfmDbUserManagement::changeUser(int action)
{
    RunShowingFailure([this, action] {
        // The employee is located again because the data set is shared and may have moved since he
        // was chosen.
        if (!LocateChosenEmployee(*dbluEmp, m_dm)) {
            Dialogs::instance().showMessage(DialogKind::Message, {}, translated("You have to select a user first"));
            return;
        }
        // A login that carries a level of 2 or more is changed only by those
        // who may change rights: nothing is asked of the server otherwise.
        if (m_dm.cdsEmployees->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 2)
            AccessControl::CheckMayChangeRights();
        TfmUserControl& userControl = *m_userControl;
        userControl.SetUserAndPasWrdForCurEmp(action, comProtocl->currentData().toInt());
        // A removal must store an empty login, so the names the dialog still holds are cleared.
        // The empty name also keeps the account message at the end from showing.
        if (action == DeleteUser) {
            userControl.edUserName->clear();
            userControl.edUserPasWrd->clear();
        }
        // The password is taken out and the field cleared before the result is checked, so it does
        // not stay in the reused dialog even when the request failed.
        const QString password = userControl.edUserPasWrd->text();
        userControl.edUserPasWrd->clear();
        // Only the value 1 counts as a request that went through; otherwise nothing is stored.
        if (userControl.ServerWasChanged != 1) {
            Dialogs::instance().showMessage(DialogKind::Message, {}, translated("Database user credentials were not set"));
            return;
        }
        // Reset because the dialog is used again: the 1 of this request must not be read as the
        // answer to the next one.
        userControl.ServerWasChanged = 0;
        const QString userName = userControl.edUserName->text().trimmed();
        UpdateEmpDatabaseCredintials(m_dm, userName, password);
        dbluEmpClick();
        if (!userName.isEmpty())
            Dialogs::instance().showMessage(DialogKind::Message, {},
                                            translated("An account for the employee was created on the database"));
    });
}
