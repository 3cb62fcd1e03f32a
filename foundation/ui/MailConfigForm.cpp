/*
 * Edits the stored mail settings and puts them to use as the current mail server. Showing the form
 * loads the settings into the fields; picking an item can replace the server fields with a preset,
 * and the two save buttons gather the input with fields(), write it and then set the server in
 * use. The item number ties this together: it is the button id, the index into ItemCaptions and
 * MailServerPresets, and the stored CurUsedEmail. The button handlers run through runFormAction,
 * so an application error is shown in a box instead of reaching Qt.
 */
#include "foundation/ui/MailConfigForm.h"

#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "platform/ui/DialogSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace MailConfig;

namespace {
// The position is the item number, so the order must match the MailKind constants and the ids
// given to the radio buttons.
const char* const ItemCaptions[] = {"None", "Gmail", "Hotmail", "Yahoo Mail", "Outlook", "Company"};
const QString DefaultSender = QStringLiteral("[default]");

QLineEdit* lineEdit(const char* name, bool port = false)
{
    QLineEdit* edit = namedEdit(name);
    if (port)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}
}

TfmMailConfig::TfmMailConfig(QWidget* parent)
    : LanguageDialog(parent),
      rgMailServer(new QButtonGroup(this)),
      btnSaveUserInfo(new QPushButton(QStringLiteral("Set current mail user"))),
      btnSaveServerInfo(new QPushButton(QStringLiteral("Save server settings"))),
      edSenderName(lineEdit("edSenderName")),
      edSenderEmail(lineEdit("edSenderEmail")),
      edPasWrd(maskedEdit("edPasWrd")),
      edSmtpServer(lineEdit("edSmtpServer")),
      edSmtpPort(lineEdit("edSmtpPort", true)),
      edPopServer(lineEdit("edPopServer")),
      edPopPort(lineEdit("edPopPort", true)),
      edImapServer(lineEdit("edImapServer")),
      edImapPort(lineEdit("edImapPort", true)),
      cbCmailAuthint(new QCheckBox(QStringLiteral("Smtp server needs authentication"))),
      cbCMailSecured(new QCheckBox(QStringLiteral("TLS Secure connection"))),
      m_lower(new QWidget)
{
    setObjectName(QStringLiteral("fmMailConfig"));
    setWindowTitle(QStringLiteral("Mail Configuration Form"));
    cbCmailAuthint->setObjectName(QStringLiteral("cbCmailAuthint"));
    cbCMailSecured->setObjectName(QStringLiteral("cbCMailSecured"));
    btnSaveUserInfo->setObjectName(QStringLiteral("btnSaveUserInfo"));
    btnSaveServerInfo->setObjectName(QStringLiteral("btnSaveServerInfo"));
    btnSaveServerInfo->setEnabled(false);
    connect(btnSaveUserInfo, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSaveUserInfoClick(); }); });
    connect(btnSaveServerInfo, &QPushButton::clicked, this,
            [this] { runFormAction([this] { btnSaveServerInfoClick(); }); });

    auto* group = new QGroupBox(QStringLiteral("User will provide settings for company mail only"));
    group->setObjectName(QStringLiteral("rgMailServer"));
    auto* items = new QGridLayout(group);
    for (int item = 0; item < 6; ++item) {
        auto* button = new QRadioButton(QString::fromLatin1(ItemCaptions[item]));
        button->setObjectName(QStringLiteral("rbMail%1").arg(item));
        rgMailServer->addButton(button, item);
        // Items run down two columns of three: item 4 goes to row 1, column 1.
        items->addWidget(button, item % 3, item / 3);
    }
    // idClicked comes from clicks and not from setChecked, so LoadMailSettings can mark the saved
    // item without raising the preset question.
    connect(rgMailServer, &QButtonGroup::idClicked, this, [this](int item) {
        runFormAction([this, item] { rgMailServerClick(item); });
    });
    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnSaveUserInfo);
    buttons->addWidget(btnSaveServerInfo);
    buttons->addStretch();
    top->addLayout(buttons);

    auto* page = new QWidget;
    auto* upper = new QFormLayout;
    upper->addRow(QStringLiteral("Email Sender Name"), edSenderName);
    upper->addRow(QStringLiteral("Sender Email "), edSenderEmail);
    upper->addRow(QStringLiteral("Email sender Password"), edPasWrd);
    auto* outgoing = new QHBoxLayout;
    outgoing->addWidget(edSmtpServer, 1);
    outgoing->addWidget(new QLabel(QStringLiteral("Out port")));
    outgoing->addWidget(edSmtpPort);
    upper->addRow(QStringLiteral("Email Server outgoing"), outgoing);
    auto* lower = new QFormLayout(m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    for (const auto& [server, port] : {std::pair{edPopServer, edPopPort}, std::pair{edImapServer, edImapPort}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(server, 1);
        row->addWidget(new QLabel(QStringLiteral("In port")));
        row->addWidget(port);
        lower->addRow(QStringLiteral("Email Server incoming"), row);
    }
    lower->addRow(cbCmailAuthint);
    lower->addRow(cbCMailSecured);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(upper);
    pageLayout->addWidget(m_lower);
    pageLayout->addStretch();
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(page, QStringLiteral("Company Mail"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    setExpanded(false);
}

TfmMailConfig::~TfmMailConfig() = default;

int TfmMailConfig::chosenItem() const
{
    return rgMailServer->checkedId();
}

bool TfmMailConfig::expanded() const
{
    // isHidden reports the widget's own hidden state, so the answer holds even before the dialog
    // is on screen, when isVisible would be false.
    return !m_lower->isHidden();
}

void TfmMailConfig::setExpanded(bool expanded)
{
    m_lower->setVisible(expanded);
    adjustSize();
}

TMailSettings TfmMailConfig::fields() const
{
    TMailSettings s;
    s.SmtpServer = edSmtpServer->text();
    s.SmtpPort = edSmtpPort->text();
    s.PopServer = edPopServer->text();
    s.PopPort = edPopPort->text();
    s.ImapServer = edImapServer->text();
    s.ImapPort = edImapPort->text();
    s.Authinticate = cbCmailAuthint->isChecked();
    s.Secured = cbCMailSecured->isChecked();
    s.SenderName = edSenderName->text();
    s.SenderEMail = edSenderEmail->text();
    s.SenderPasWrd = edPasWrd->text();
    // With nothing checked chosenItem gives -1, which is stored as 0, the item captioned None.
    s.CurUsedEmail = std::max(chosenItem(), 0);
    if (s.CurUsedEmail == MailKindNone) { // the program's own sender, none of its own
        // The name and address edits show a placeholder for this item, and clearing the values
        // here keeps that text out of the stored settings.
        s.SenderName.clear();
        s.SenderEMail.clear();
        s.SenderPasWrd.clear();
    }
    return s;
}

void TfmMailConfig::LoadMailSettings()
{
    const TMailSettings s = ReadMailSettings();
    edSmtpServer->setText(s.SmtpServer);
    edSmtpPort->setText(s.SmtpPort);
    edPopServer->setText(s.PopServer);
    edPopPort->setText(s.PopPort);
    edImapServer->setText(s.ImapServer);
    edImapPort->setText(s.ImapPort);
    cbCmailAuthint->setChecked(s.Authinticate);
    cbCMailSecured->setChecked(s.Secured);
    // For this item the stored sender is not shown; the placeholder stands in its place and the
    // password is left empty.
    const bool none = s.CurUsedEmail == MailKindNone;
    edSenderName->setText(none ? DefaultSender : s.SenderName);
    edSenderEmail->setText(none ? DefaultSender : s.SenderEMail);
    edPasWrd->setText(none ? QString() : s.SenderPasWrd);
    ApplyMailSettings(s);
    if (QAbstractButton* item = rgMailServer->button(s.CurUsedEmail))
        item->setChecked(true);
}

// Fills the server fields from the preset table for the items from Gmail to Outlook; for the
// others it empties them and unticks both boxes. Ports are numbers in the table and become text
// here. The sender fields are not touched, so callers set those themselves.
void TfmMailConfig::showPreset(int item)
{
    if (item >= MailKindGmail && item <= MailKindOutlook) {
        const TMailServer& preset = MailServerPresets[item];
        edPopServer->setText(preset.InPopServer);
        edPopPort->setText(QString::number(preset.POP3Port));
        edImapServer->setText(preset.InImapServer);
        edImapPort->setText(QString::number(preset.IMAPPort));
        edSmtpServer->setText(preset.OutgoingServer);
        edSmtpPort->setText(QString::number(preset.SMTPPort));
        cbCmailAuthint->setChecked(preset.Authinticate);
        cbCMailSecured->setChecked(preset.Secured);
        return;
    }
    for (QLineEdit* edit : {edSmtpServer, edSmtpPort, edPopServer, edPopPort, edImapServer, edImapPort})
        edit->clear();
    cbCmailAuthint->setChecked(false);
    cbCMailSecured->setChecked(false);
}

// Just the server fields depend on the answer. After a No they keep their old values, but the
// sender is still reset, the buttons are set and the form is expanded or collapsed for the new
// item.
void TfmMailConfig::rgMailServerClick(int item)
{
    const QString question = TranslateMessageText(QStringLiteral("Sure you want to set the values to the preset values of: "))
                             + captionText(QString::fromLatin1(ItemCaptions[item]));
    if (Dialogs::instance().askYesNo({}, question))
        showPreset(item);
    btnSaveServerInfo->setEnabled(true);
    const bool none = item == MailKindNone;
    // The condition covers both tests: for None the name and address get the placeholder and the
    // password is emptied, while for another item all three are emptied.
    for (QLineEdit* sender : {edSenderName, edSenderEmail, edPasWrd})
        sender->setText(none && sender != edPasWrd ? DefaultSender : QString());
    btnSaveUserInfo->setEnabled(item >= MailKindGmail && item <= MailKindOutlook);
    setExpanded(item == MailKindCompany);
}

void TfmMailConfig::btnSaveUserInfoClick()
{
    if (!Dialogs::instance().askYesNo(
            {}, TranslateMessageText(
                    QStringLiteral("This will keep the same email server but will change the sender info. Continue?"))))
        return;
    // An empty sender field keeps the current sender's value.
    TMailSettings s = fields();
    // Each pair joins a pointer into s with a copy of the current value, so the assignment changes
    // s itself. An empty name with a current name of "Office" saves "Office", while a typed name
    // is kept.
    for (auto [field, current] : {std::pair{&s.SenderName, CurMailServer.SenderName},
                                  std::pair{&s.SenderEMail, CurMailServer.SenderMail},
                                  std::pair{&s.SenderPasWrd, CurMailServer.SenderPasWrd}}) {
        if (field->isEmpty())
            *field = current;
    }
    // The settings are written before the server in use changes, so if the write throws, the
    // current sender stays as it was.
    WriteMailSettings(s);
    SetCurrentMailServer(quint8(s.CurUsedEmail), s.SenderEMail, s.SenderPasWrd, s.SenderName);
}

void TfmMailConfig::btnSaveServerInfoClick()
{
    const TMailSettings s = fields();
    WriteMailSettings(s);
    if (s.CurUsedEmail == MailKindNone) {
        CurMailServer = MailServerPresets[MailKindDefault];
    } else if (s.CurUsedEmail == MailKindCompany) {
        // The table entry is replaced as well as the current server, so later reads of the Company
        // preset give the saved values.
        MailServerPresets[MailKindCompany] = CompanyServer(s, s.Authinticate, s.Secured);
        CurMailServer = MailServerPresets[MailKindCompany];
    } else {
        SetCurrentMailServer(quint8(s.CurUsedEmail), s.SenderEMail, s.SenderPasWrd, s.SenderName);
    }
    // Reached just when nothing above threw, so after a failed save the button stays enabled for
    // another try.
    btnSaveServerInfo->setEnabled(false);
}

// Reloads the fields on each show, so unsaved edits from an earlier showing are dropped.
void TfmMailConfig::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] {
        LoadMailSettings();
        const int item = chosenItem();
        const bool preset = item >= MailKindGmail && item <= MailKindOutlook;
        // A preset item shows the table's server values over the ones just loaded; the sender
        // fields keep the stored values.
        if (preset)
            showPreset(item);
        // For None and Company both buttons start disabled; rgMailServerClick sets them again on a
        // pick.
        btnSaveUserInfo->setEnabled(preset);
        btnSaveServerInfo->setEnabled(preset);
        setExpanded(item == MailKindCompany);
    });
}
