/*
 * Collects one mail from the fields of a dialog and sends it over SMTP. The constructor fills host
 * and addresses from the settings ini, and hiding the window writes them back under the same keys.
 * Both send buttons hand the current field texts to SendSmtpMail, which builds a message, derives
 * an SMTP request from it and turns an AppError into a text. An empty text therefore means
 * success, and the click handlers work from that result alone.
 */
#include "foundation/ui/MailerForm.h"

#include "foundation/ApplicData.h"
#include "foundation/MailMessage.h"
#include "foundation/NetTransfer.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/DialogSeam.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The constructor reads and hideEvent writes under these section names, so a changed name loses
// the values kept so far.
const QString SmtpSection = QStringLiteral("SMTP");
const QString MailSection = QStringLiteral("MAIL");
}

QString SendSmtpMail(const QString& SenderEmail, const QString& Host, const QString& PasWrd, const QString&,
                     const QString& ToEmail, const QString& CcEmail, const QString& Subject, const QString& body,
                     const QString& Attachment, int Port)
{
    // Only an AppError becomes a returned text. An exception of another type passes through to the
    // caller.
    try {
        MailMessage message;
        message.From = SenderEmail.trimmed();
        message.To = SplitMailAddresses(ToEmail, QStringLiteral(",;"));
        message.Cc = SplitMailAddresses(CcEmail, QStringLiteral(",;"));
        message.Subject = Subject;
        message.Body = body;
        // An empty path, or one that names no existing file, is left out without an error: the
        // mail goes out unattached and the result is still empty.
        if (!Attachment.isEmpty() && QFile::exists(Attachment))
            message.Attachments << Attachment;
        NetTransfer::SmtpRequest request;
        request.Host = Host.trimmed();
        request.Port = Port;
        // The TLS mode follows from the port alone, so a caller that changes Port may change the
        // mode with it.
        request.Tls = NetTransfer::smtpTlsForPort(Port);
        request.UserName = message.From;
        // The password goes as typed, unlike host and sender, because a space at its ends may
        // belong to it.
        request.Password = PasWrd;
        request.From = message.From;
        // Recipients and the composed text are both taken from message, so its fields must be
        // complete before these two calls.
        request.Recipients = MailRecipients(message);
        request.Message = ComposeMailMessage(message);
        NetTransfer::sendMail(request);
        return {};
    } catch (const AppError& error) {
        return QStringLiteral("ERROR: ") + error.message();
    }
}

TfmMailer::TfmMailer(QWidget* parent)
    : LanguageDialog(parent),
      ledHost(namedEdit("ledHost")),
      ledFrom(namedEdit("ledFrom")),
      ledTo(namedEdit("ledTo")),
      ledCC(namedEdit("ledCC")),
      edPasWrd(maskedEdit("edPasWrd")),
      ledSubject(namedEdit("ledSubject")),
      ledAttachment(namedEdit("ledAttachment")),
      Body(new QPlainTextEdit),
      StatusMemo(new QPlainTextEdit(QStringLiteral("Status...")))
{
    setObjectName(QStringLiteral("fmMailer"));
    setWindowTitle(QStringLiteral("Mail sender Form"));
    Body->setObjectName(QStringLiteral("Body"));
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setReadOnly(true);
    // The ini is read once, at construction. A window that is hidden and shown again keeps what
    // its fields hold.
    const IniFile& ini = ApplicData::SettingsIniFile();
    ledHost->setText(ini.readString(SmtpSection, QStringLiteral("Host")));
    ledFrom->setText(ini.readString(MailSection, QStringLiteral("From")));
    ledTo->setText(ini.readString(MailSection, QStringLiteral("To")));
    ledCC->setText(ini.readString(MailSection, QStringLiteral("CC")));

    QPushButton* send = namedButton("btnSendMail", "Send Mail");
    QPushButton* test = namedButton("Button1", "test");
    QPushButton* browse = namedButton("btnAttachment", "...");
    connect(send, &QPushButton::clicked, this, &TfmMailer::btnSendMailClick);
    connect(test, &QPushButton::clicked, this, &TfmMailer::Button1Click);
    connect(browse, &QPushButton::clicked, this, &TfmMailer::btnAttachmentClick);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Host (SMTP server)"), ledHost);
    left->addRow(QStringLiteral("From"), ledFrom);
    left->addRow(QStringLiteral("To"), ledTo);
    left->addRow(QStringLiteral("CC"), ledCC);
    left->addRow(QStringLiteral("Password"), edPasWrd);
    auto* sendButtons = new QHBoxLayout;
    sendButtons->addWidget(send);
    sendButtons->addWidget(test);
    left->addRow(sendButtons);
    left->addRow(StatusMemo);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Subject"), ledSubject);
    auto* attachment = new QHBoxLayout;
    attachment->addWidget(ledAttachment, 1);
    attachment->addWidget(browse);
    right->addRow(QStringLiteral("Send this file attached"), attachment);
    right->addRow(Body);
    // This layout is installed on the window, so adding the two forms to it makes the window the
    // parent and owner of the widgets in them.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

TfmMailer::~TfmMailer() = default;

void TfmMailer::status(const QString& line)
{
    // Puts the new line on top: with "B" in the memo, the line "A" gives "A", a line break and
    // "B". An empty memo gets no trailing line break.
    StatusMemo->setPlainText(line + (StatusMemo->toPlainText().isEmpty() ? QString() : u'\n' + StatusMemo->toPlainText()));
}

void TfmMailer::btnSendMailClick()
{
    // Cleared first, so that the memo ends with just this send's two lines, the outcome above
    // "Sending mail to".
    StatusMemo->clear();
    status(QStringLiteral("Status: ") + TranslateMessageText(QStringLiteral("Sending mail to ")) + ledHost->text());
    const QString failure = SendSmtpMail(ledFrom->text(), ledHost->text(), edPasWrd->text(), {}, ledTo->text(),
                                         ledCC->text(), ledSubject->text(), Body->toPlainText(), ledAttachment->text(), Port);
    // A failure text already starts with "ERROR: " and is shown without the "Status: " prefix.
    status(failure.isEmpty() ? QStringLiteral("Status: ") + TranslateMessageText(QStringLiteral("Mail sent")) : failure);
}

void TfmMailer::Button1Click()
{
    StatusMemo->clear();
    // The returned text replaces the memo directly: a failure shows its "ERROR: " line, and a
    // success leaves the memo empty.
    StatusMemo->setPlainText(SendSmtpMail(ledFrom->text(), ledHost->text(), edPasWrd->text(),
                                          QStringLiteral("ORBLEK mail test"), ledTo->text(), ledCC->text(),
                                          ledSubject->text(), Body->toPlainText(), ledAttachment->text(), Port));
}

void TfmMailer::btnAttachmentClick()
{
    const QString file = Dialogs::instance().openFileName({}, ledAttachment->text(), QStringLiteral("*"));
    // An empty name means that no file was chosen, and the path entered earlier stays.
    if (!file.isEmpty())
        ledAttachment->setText(file);
}

void TfmMailer::hideEvent(QHideEvent* event)
{
    LanguageDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the window is minimized.
    // Only a hide made by the program itself, such as closing the dialog, stores the values.
    if (event->spontaneous())
        return;
    runFormAction([this] {
        IniFile& ini = ApplicData::SettingsIniFile();
        ini.writeString(SmtpSection, QStringLiteral("Host"), ledHost->text());
        ini.writeString(MailSection, QStringLiteral("From"), ledFrom->text());
        ini.writeString(MailSection, QStringLiteral("To"), ledTo->text());
        ini.writeString(MailSection, QStringLiteral("CC"), ledCC->text());
    });
}
