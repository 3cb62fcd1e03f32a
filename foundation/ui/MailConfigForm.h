#pragma once

#include "foundation/MailConfig.h"
#include "foundation/ui/LanguageDialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// "Mail Configuration Form": the mail server documents go through and the
// sender account. rgMailServer ("User will provide settings for company
// mail only") picks None, Gmail, Hotmail, Yahoo Mail, Outlook or Company;
// the page "Company Mail" holds the sender ("Email Sender Name", "Sender
// Email ", "Email sender Password", masked) and the outgoing server with its
// port; below them, shown while the form is expanded, the incoming servers,
// their ports and the two check boxes. "Set current mail user"
// (btnSaveUserInfo) saves and applies only the sender (an empty sender
// field keeps the current value); "Save server
// settings" (btnSaveServerInfo) saves and applies server and sender.
//
// Picking an item asks whether to set the fields to that item's preset
// (None and Company empty them); whatever the answer, None shows
// "[default]" as sender (the program's own sender) and Company expands the
// form for typing its server. Saving None keeps no sender of its own and
// puts the program's own sender back.
class TfmMailConfig : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmMailConfig(QWidget* parent = nullptr);
    ~TfmMailConfig() override;

    QButtonGroup* rgMailServer;
    QPushButton* btnSaveUserInfo;
    QPushButton* btnSaveServerInfo;
    QLineEdit* edSenderName;
    QLineEdit* edSenderEmail;
    QLineEdit* edPasWrd;
    QLineEdit* edSmtpServer;
    QLineEdit* edSmtpPort;
    QLineEdit* edPopServer;
    QLineEdit* edPopPort;
    QLineEdit* edImapServer;
    QLineEdit* edImapPort;
    QCheckBox* cbCmailAuthint;
    QCheckBox* cbCMailSecured;

    int chosenItem() const;
    // The incoming servers and check boxes are in view.
    bool expanded() const;

    void rgMailServerClick(int item);
    void btnSaveUserInfoClick();
    void btnSaveServerInfoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadMailSettings();
    MailConfig::TMailSettings fields() const;
    void showPreset(int item);
    void setExpanded(bool expanded);

    QWidget* m_lower;
};
