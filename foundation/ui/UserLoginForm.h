#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class PasswordEdit;

// The login dialog ("Password Form"): a database user id ("Edit1") and its
// password ("edPasWrd", masked). "&Ok" accepts, "&Cancel" rejects; the caller
// reads userId() and password() after Accepted and sets the caption it wants.
// The password stays in memory: the dialog never stores it.
class TfmUserLogin : public QDialog {
    Q_OBJECT

public:
    explicit TfmUserLogin(QWidget* parent = nullptr);
    ~TfmUserLogin() override;

    QString userId() const;
    QString password() const;

    bool FormLanguageIsArabic = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_userId;
    PasswordEdit* m_password;
};
