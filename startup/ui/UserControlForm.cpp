/*
 * Runs one add, modify or delete request for a database server user, taking the name and texts
 * from the current employee and the chosen action. Prepare must set the action before the form is
 * shown, because showEvent fills and enables the boxes by it. Button1Click then runs request(),
 * which checks the input, asks for confirmation, calls the server and turns the result code into a
 * message. The outcome stays in ServerWasChanged and the boxes, where the caller reads it after
 * closing.
 */
#include "startup/ui/UserControlForm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/MisDm.h"
#include "startup/ServerUsers.h"
#include "startup/StartupMessages.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QFontMetricsF>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using Globals::ConfigRec;
using StartupMessages::translated;

namespace {
// The room a line edit leaves on each side of its text inside its contents.
constexpr int LineEditTextMargin = 2;

QLineEdit* edit(const char* name, bool password = false)
{
    auto* line = new QLineEdit;
    line->setObjectName(QString::fromLatin1(name));
    if (password)
        line->setEchoMode(QLineEdit::Password);
    return line;
}

// The box is made wide enough to show its hint whole, in the font and
// language it has now: what the style keeps for its frame and margins
// beside the hint's width.
void showWholePlaceholder(QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    // The style's share is the full width less the contents width, so the box's present size
    // cancels out. With 6 pixels taken by the style, no text margins and 2 on each side of the
    // text, around is 10, and a hint of 250 gives a minimum width of 260.
    const int around = option.rect.width() - edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width()
                       + margins.left() + margins.right() + 2 * LineEditTextMargin;
    // Rounded up, since a hint 180.2 pixels wide would lose its edge in 180.
    const int hint = int(std::ceil(QFontMetricsF(edit.font()).horizontalAdvance(edit.placeholderText())));
    edit.setMinimumWidth(hint + around);
}

// Gives an empty text when the employees are closed or have no row, so the form can still be shown
// without a current employee.
QString employeeField(TdmMis& dm, const char* name)
{
    ClientDataSet& employees = *dm.cdsEmployees;
    return employees.active() && !employees.isEmpty() ? employees.fieldByName(QString::fromLatin1(name)).asString()
                                                      : QString();
}

// Indexed by Request - 1, so the order must stay add, modify, delete. The English texts are also
// what is handed to the translation, so rewording one affects its lookup.
const struct {
    const char* caption;
    const char* button;
    const char* question;
} Requests[] = {
    {"Add New User Form", "&Add user", "Are you sure you want to ADD this user"},
    {"Modify User Form", "Modify User", "Are you sure you want to MODIFY this user"},
    {"Delete User Form", "Delete User", "Are you sure you want to DELETE this user"},
};
}

TfmUserControl::TfmUserControl(TdmMis& dm, QWidget* parent)
    : QDialog(parent), Label9(new QLabel), edUserName(edit("edUserName")), edUserPasWrd(edit("edUserPasWrd", true)),
      edAdmin(edit("edAdmin")), edAdminPasWrd(edit("edAdminPasWrd", true)), edServer(edit("edServer")),
      Button1(new QPushButton(QStringLiteral("&Add user"))), Button2(new QPushButton(QStringLiteral("&Close"))), m_dm(dm)
{
    setObjectName(QStringLiteral("fmUserControl"));
    setWindowTitle(QStringLiteral("User Control Form"));
    Label9->setObjectName(QStringLiteral("Label9"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    edServer->setText(QStringLiteral("LocalHost"));

    auto* affected = new QHBoxLayout;
    affected->addWidget(new QLabel(QStringLiteral("The data will affect:")));
    affected->addWidget(Label9, 1);
    auto* user = new QGroupBox(QStringLiteral("User information"));
    auto* userRows = new QFormLayout(user);
    userRows->addRow(QStringLiteral("User Name"), edUserName);
    userRows->addRow(QStringLiteral("User Password"), edUserPasWrd);
    auto* admin = new QGroupBox(QStringLiteral("Administrator information"));
    auto* adminRows = new QFormLayout(admin);
    adminRows->addRow(QStringLiteral("Administrator"), edAdmin);
    adminRows->addRow(QStringLiteral("Password"), edAdminPasWrd);
    auto* server = new QFormLayout;
    server->addRow(QStringLiteral("Server"), edServer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(affected);
    layout->addWidget(user);
    layout->addWidget(admin);
    layout->addLayout(server);
    layout->addLayout(buttons);
    resize(269, 303);

    connect(Button1, &QPushButton::clicked, this, &TfmUserControl::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfmUserControl::Button2Click);
}

void TfmUserControl::Prepare(int Action, int IB_Protocol)
{
    // Keeps Requests[Request - 1] within the table: 0 becomes 1 (add) and 7 becomes 3 (delete).
    Request = std::clamp(Action, 1, 3);
    Protocol = IB_Protocol;
    // Texts set on a form already switched to Arabic are its Arabic ones.
    const auto caption = [this](const char* english) {
        const QString text = QString::fromLatin1(english);
        return FormLanguageIsArabic ? TranslateCaption(text) : text;
    };
    setWindowTitle(caption(Requests[Request - 1].caption));
    Button1->setText(caption(Requests[Request - 1].button));
}

void TfmUserControl::SetUserAndPasWrdForCurEmp(int Action, int IB_Protocol)
{
    // Set only while exec() runs: it makes request() close the dialog after a success or when the
    // user exists already. Other errors leave it open for another try.
    ReturnAfterAction = true;
    Prepare(Action, IB_Protocol);
    exec();
    ReturnAfterAction = false;
}

void TfmUserControl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimized
    // window. Going on would wipe the typed passwords and reset ServerWasChanged in the middle of
    // the work.
    if (event->spontaneous())
        return;
    ServerWasChanged = 0;
    onShow(this, event);
    // A trailing colon is dropped, so "office:" is shown as "office". With no configured server
    // the box keeps its text, at first LocalHost.
    if (!ConfigRec.App.DatabaseServer.isEmpty())
        edServer->setText(ConfigRec.App.DatabaseServer.endsWith(u':') ? ConfigRec.App.DatabaseServer.chopped(1)
                                                                      : ConfigRec.App.DatabaseServer);
    Label9->setText(employeeField(m_dm, "FullName"));
    edUserName->setEnabled(Request == 1);
    edUserPasWrd->setEnabled(Request != 3);
    // When adding, the name box keeps what it already holds; the other actions work on the
    // employee's own USER_ID, which cannot be edited.
    if (Request != 1)
        edUserName->setText(employeeField(m_dm, "USER_ID"));
    edUserPasWrd->clear();
    // An administrator name left from an earlier showing is kept.
    if (edAdmin->text().isEmpty())
        edAdmin->setText(m_dm.DbAdminLoginId);
    edAdminPasWrd->clear();
    // The hint appears under the same condition that lets adminPasWrd() fall back to a session
    // password that is not empty. Change the two together, or the hint will promise something
    // request() refuses.
    edAdminPasWrd->setPlaceholderText(
        AccessControl::MayChangeRights() && !m_dm.DbAdminPasWrd.isEmpty()
            ? translated("Empty: the administrator's password of this session")
            : QString());
    // Measured last, once the hint is set and onShow has run, because both the text and the font
    // decide the width.
    showWholePlaceholder(*edAdminPasWrd);
}

void TfmUserControl::hideEvent(QHideEvent* event)
{
    // The user's password is left alone here, since the caller may still read it after closing.
    edAdminPasWrd->clear();
    QDialog::hideEvent(event);
}

void TfmUserControl::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

// The typed administrator password, else the session's for those who may
// use it.
QString TfmUserControl::adminPasWrd() const
{
    if (!edAdminPasWrd->text().isEmpty())
        return edAdminPasWrd->text();
    return AccessControl::MayChangeRights() ? m_dm.DbAdminPasWrd : QString();
}

void TfmUserControl::Button1Click()
{
    // request() reports missing data by throwing, so it is not called directly from the button's
    // signal.
    RunShowingFailure([this] { request(); });
}

void TfmUserControl::request()
{
    const QString user = edUserName->text().trimmed();
    // Names and the server are trimmed, but passwords are taken exactly as typed because spaces
    // count in them.
    const QString password = edUserPasWrd->text();
    const QString admin = edAdmin->text().trimmed();
    const QString adminPassword = adminPasWrd();
    const QString server = edServer->text().trimmed();
    // Deleting needs no user password; its box is disabled then.
    if (user.isEmpty() || (Request != 3 && password.isEmpty()) || admin.isEmpty() || adminPassword.isEmpty()
        || server.isEmpty())
        throw AppError(QStringLiteral("make sure required data is entered"));
    DialogSeam& dialogs = Dialogs::instance();
    // No and Cancel both end here with the boxes untouched, so the request can be repeated without
    // retyping.
    if (dialogs.askYesNoCancel({}, translated(Requests[Request - 1].question)) != DialogAnswer::Yes)
        return;
    // Without a server no call is made, and the default-constructed result goes through the same
    // switch below.
    ServerUserResult result;
    if (m_dm.ConnectsThroughServer()) {
        const QString& book = ConfigRec.App.DatabaseName;
        result = Request == 1   ? AddServerUser(user, password, admin, Protocol, server, adminPassword, book)
                 : Request == 2 ? ModifyServerUser(user, password, admin, Protocol, server, adminPassword, book)
                                : DeleteServerUser(user, admin, Protocol, server, adminPassword, book);
    }
    // Emptied before any message is shown; a further request needs it typed again unless the
    // session's password applies.
    edAdminPasWrd->clear();
    switch (result.code) {
    case ServerUserCode::Success:
        dialogs.showMessage(DialogKind::Message, {}, translated("Request was done successfully"));
        ServerWasChanged = 1;
        if (ReturnAfterAction)
            accept();
        // Returning here skips the clearing at the end, so after a success the caller can still
        // read the new password.
        return;
    case ServerUserCode::CommunicationProtocol:
        dialogs.showMessage(DialogKind::Error, {}, translated("communication protocol could be wrong"));
        break;
    case ServerUserCode::BadProtocol:
        dialogs.showMessage(DialogKind::Error, {}, translated("bad protocol"));
        break;
    case ServerUserCode::UserExists:
        dialogs.showMessage(
            DialogKind::Error, {},
            translated("user exists in the database, if you do not want to add more users just close the form"));
        // Breaking rather than returning empties the user's password, while the name stays for the
        // caller.
        ServerWasChanged = -1;
        if (ReturnAfterAction)
            reject();
        break;
    default:
        dialogs.showMessage(DialogKind::Error, {},
                            translated("There was an error, check the supplied info. Error code = ")
                                + QString::number(result.code) + u'\n' + result.message);
        break;
    }
    edUserPasWrd->clear();
}

void TfmUserControl::Button2Click()
{
    // Closing with nothing done leaves both boxes empty for the caller. After 1 or -1 they stay as
    // request() left them.
    if (ServerWasChanged == 0) {
        edUserName->clear();
        edUserPasWrd->clear();
    }
    reject();
}
