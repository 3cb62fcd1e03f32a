#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TdmMis;

// "User Control Form": adds, changes the password of, or removes the
// database server user of the current employee of dmMis.cdsEmployees,
// with an administrator's login to the book's server. No password held by
// the program is ever shown here: the user's password is typed, and the
// administrator's is typed too, or, left empty by the database
// administrator or a user of level 4, the one of this session is used
// without being shown. A typed administrator password is forgotten after
// each request. On a book without a server (the embedded engine) there
// are no server users: a request succeeds at once, and the login checks
// the password stored with the employee.
//
// After it closes the caller reads ServerWasChanged (1 done, -1 the user
// exists already, 0 nothing done) and the user name and password boxes,
// and empties the password box.
class TfmUserControl : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmUserControl(TdmMis& dm, QWidget* parent = nullptr);

    QLabel* Label9;
    QLineEdit* edUserName;
    QLineEdit* edUserPasWrd;
    QLineEdit* edAdmin;
    QLineEdit* edAdminPasWrd;
    QLineEdit* edServer;
    QPushButton* Button1;
    QPushButton* Button2;
    int ServerWasChanged = 0;

    // Action: 1 add, 2 modify, 3 delete; IB_Protocol: 1 TCP/IP, 4 the
    // server on this computer, 0 none chosen (TCP/IP). Shows the dialog
    // modally for the current employee; returns when it closes.
    void SetUserAndPasWrdForCurEmp(int Action, int IB_Protocol);
    // The same without showing it.
    void Prepare(int Action, int IB_Protocol);
    // "&Add user" / "Modify User" / "Delete User".
    void Button1Click();
    // "&Close".
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    QString adminPasWrd() const;
    void request();

    TdmMis& m_dm;
    int Request = 1;
    int Protocol = 0;
    bool ReturnAfterAction = false;
};
