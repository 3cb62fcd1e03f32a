#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class PasswordEdit;

// The login dialog (title "Login"): a database user id ("Edit1") and its
// password ("edPasWrd", masked). "&Ok" accepts, "&Cancel" rejects; the caller
// reads userId() and password() after Accepted and sets the caption it wants.
// The password stays in memory: the dialog never stores it. It switches its
// language when shown and takes the language message (FormLanguage).
class TfmUserLogin : public QDialog, public FormLanguage {
    Q_OBJECT

public:
    explicit TfmUserLogin(QWidget* parent = nullptr);
    ~TfmUserLogin() override;

    QString userId() const;
    QString password() const;

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_userId;
    PasswordEdit* m_password;
};
