#pragma once

#include "foundation/ui/LanguageDialog.h"

class QLineEdit;

// "Password Confirmation", a sizeable tool window: a new password typed in
// "New password" (Edit1) and again in "Confirm password" (Edit2), both
// masked; "Set" (default) and "&Cancel". Entering either box shows the
// active keyboard's language over Edit2. "Set" refuses an empty password
// ("An empty password is not accepted") and two different entries
// ("password and the confirmed password are not the same"), keeping the
// window open; otherwise PassWord is the password and the window closes
// with OK. PassWord is emptied at every showing and lives in memory only.
class TfmConfirmPasWrd : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmConfirmPasWrd(QWidget* parent = nullptr);
    ~TfmConfirmPasWrd() override;

    QString PassWord;
    QString keyBoardHint;
    QLineEdit* Edit1;
    QLineEdit* Edit2;

    void btnSetClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
