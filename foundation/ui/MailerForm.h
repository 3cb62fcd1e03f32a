#pragma once

#include "foundation/ui/LanguageDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Mail sender Form": a stand-alone window that sends one test mail
// through an SMTP server (TLS required, the certificate checked, as every
// mail of the program). Host (ledHost), From (ledFrom, also the login),
// To, CC, the password (edPasWrd, masked, never kept), Subject, the body
// and a file to attach ("..." browses for it). "Send Mail" and "test" send;
// the status memo shows what happened, the newest line first ("Status: ",
// or "ERROR: " and the reason). Host, From, To and CC are kept in the ini
// mirror (sections "SMTP" and "MAIL") from one use to the next.
class TfmMailer : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmMailer(QWidget* parent = nullptr);
    ~TfmMailer() override;

    QLineEdit* ledHost;
    QLineEdit* ledFrom;
    QLineEdit* ledTo;
    QLineEdit* ledCC;
    QLineEdit* edPasWrd;
    QLineEdit* ledSubject;
    QLineEdit* ledAttachment;
    QPlainTextEdit* Body;
    QPlainTextEdit* StatusMemo;
    // The server's port (25 unless set).
    int Port = 25;

    void btnSendMailClick();
    void Button1Click();
    void btnAttachmentClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void status(const QString& line);
};

// Sends one plain-text mail from SenderEmail (also the login, with PasWrd)
// through Host and Port to ToEmail and CcEmail (addresses separated by ","
// or ";"), attaching the file Attachment when it exists. Returns an empty
// text when the server took the mail, else "ERROR: " and the reason.
QString SendSmtpMail(const QString& SenderEmail, const QString& Host, const QString& PasWrd, const QString& SenderName,
                     const QString& ToEmail, const QString& CcEmail, const QString& Subject, const QString& body,
                     const QString& Attachment, int Port);
