#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TdmMis;
class TfmUserControl;

// "Database User Management Form": choose an employee, then add, change or
// remove his database user through the user control dialog; a request
// that went through is stored with the employee (his login and the hash
// of his password; after a removal, no login of his own). The password
// is shown masked only as being set, never as it is.
class TfmDbUserManagement : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmDbUserManagement(TdmMis& dm, QWidget* parent = nullptr);

    QComboBox* dbluEmp;
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* comProtocl;
    QPushButton* NewBtn;
    QPushButton* btnModify;
    QPushButton* DelBtn;
    QPushButton* Button4;

    TfmUserControl& fmUserControl() const { return *m_userControl; }

    void dbluEmpClick();
    void NewBtnClick();
    void btnModifyClick();
    void DelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void changeUser(int action);
    void showEmployee();

    TdmMis& m_dm;
    TfmUserControl* m_userControl;
};
