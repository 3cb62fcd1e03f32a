#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPushButton;
class TdmMis;

// "Authority Form": for the employee chosen, one of three privilege sets on
// every table of the book ("Set Security": browse and view, edit and
// insert, edit and delete), and the way to the access control window ("Set
// authority"). The responsibility level shown is the employee's security
// level; it is not stored from here.
class TfmAuthority : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmAuthority(TdmMis& dm, QWidget* parent = nullptr);

    QComboBox* dbluEmp;
    QButtonGroup* rbAuthority;
    QButtonGroup* rbSecurity;
    QPushButton* Button1;
    QPushButton* Button2;

    void dbluEmpClick();
    // "Set authority": the access control window, modally.
    void Button1Click();
    // "Set Security".
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    TdmMis& m_dm;
};
