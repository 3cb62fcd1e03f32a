#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One mail message as the program sends it, and its wire form.
struct MailMessage {
    QString From;              // the sender's address, no display name
    QStringList To;
    QStringList Cc;
    QStringList Bcc;           // envelope only: never written into the message
    QString Subject;
    QString Body;
    bool IsHtml = false;
    QStringList Attachments;   // file paths
};

// The pieces of text split at any of separators, blanks around each removed,
// empty pieces dropped: "a@x; b@x,c@x;;" at ";," gives three addresses.
QStringList SplitMailAddresses(const QString& text, const QString& separators);

// Every address of the envelope: To, then Cc, then Bcc.
QStringList MailRecipients(const MailMessage& message);

// Raises AppError "Invalid mail address: " + the address for an address that
// is empty, has no "@", or holds a blank, a control character, "<", ">",
// "," or ";": such a text could add recipients or header lines of its own.
void CheckMailAddress(const QString& address);

// The message in Internet mail form, lines ending with CR LF: the headers
// Date, Message-ID, From, To and Cc (when any), Subject (UTF-8 encoded words
// when it is not plain ASCII; line breaks become blanks) and MIME-Version;
// then the body, text/html or text/plain in UTF-8 (a plain body gets CR LF
// line ends, the last line included), base64 encoded. With attachments the
// message is multipart/mixed: the body first, then each file, base64
// encoded, named by its file name, typed "application/pdf" when its name
// ends in ".pdf" in any letter case, else by its extension. Every address is
// checked (CheckMailAddress); a file that cannot be read raises AppError
// "The attachment could not be read: " + its path + the system's reason.
QByteArray ComposeMailMessage(const MailMessage& message);
