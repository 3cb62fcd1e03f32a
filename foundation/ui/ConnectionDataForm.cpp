/*
 * Asks for the database path, administrator and server, and tries the connection through the
 * function given to the constructor. The constructor fills the server boxes from the shared
 * Globals::ConfigRec; connectClicked normalises the path, gathers the boxes into m_entry, writes
 * the server and path back to ConfigRec and calls the function while a Busy object locks the form.
 * An AppError from it leads to a retry question, and success closes the form with accept. The free
 * functions at the end build and take apart the server and path texts.
 */
#include "foundation/ui/ConnectionDataForm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/PasswordEdit.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QString t(const char* english)
{
    return TranslateMessageText(QString::fromUtf8(english));
}

// While the book is made or connected to (a first start copies and
// prepares a whole book): the form says so under a wait cursor and takes no
// input.
class Busy {
public:
    Busy(QWidget& form, QLabel& note) : m_form(form), m_note(note)
    {
        m_note.setText(t("Making the company's book ready and connecting to it. Please wait..."));
        m_note.show();
        m_form.setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The connection attempt blocks this thread, so pending paint events are handled now or
        // the note would not appear. User input is held back, so no click can start a second
        // attempt from here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Runs when the connection throws as well, and before the catch block is entered, so the error
    // box appears with the normal cursor and an enabled form.
    ~Busy()
    {
        QApplication::restoreOverrideCursor();
        m_form.setEnabled(true);
        m_note.hide();
    }
    // A copy would restore the cursor twice for one override, so copying is ruled out.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    QWidget& m_form;
    QLabel& m_note;
};

QLineEdit* lineEdit(const char* name, const QString& text = {})
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// An example path reads best on one line: the dialog takes its width.
QLabel* exampleLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The index of the last "/" or "\" of text, -1 when it has none.
qsizetype lastSeparator(const QString& text)
{
    // Searches from the end and accepts both kinds of separator in one text: "C:\DB\A.FDB" gives
    // 5, and an empty text starts at -1 and returns it.
    qsizetype i = text.size() - 1;
    while (i >= 0 && !isSeparator(text[i]))
        --i;
    return i;
}
}

TfmConnectionData::TfmConnectionData(ConnectFunction connectFunction, QWidget* parent)
    : QDialog(parent),
      m_connect(std::move(connectFunction)),
      m_admin(lineEdit("edDbAdmin", QStringLiteral("SYSDBA"))),
      m_password(new PasswordEdit(QStringLiteral("edAdminPasWrd"))),
      m_path(lineEdit("edDbFilePath")),
      m_address(lineEdit("edSrverIpAddress")),
      m_port(lineEdit("edPort", QStringLiteral("3050"))),
      m_hostName(lineEdit("edHostName")),
      m_busy(new QLabel)
{
    setObjectName(QStringLiteral("fmConnectionData"));
    setWindowTitle(QStringLiteral("Database connection"));

    auto* local = new QFormLayout;
    local->addRow(QStringLiteral("Administrator name"), m_admin);
    local->addRow(QStringLiteral("and password"), m_password);
    local->addRow(QStringLiteral("Database file path"), m_path);
    // A path and an address read left to right in an Arabic window too.
    for (QWidget* leftToRight : {m_path, m_address, m_port})
        keepLeftToRight(leftToRight);

    auto* remote = new QFormLayout;
    remote->addRow(wrappedLabel(QStringLiteral("To connect remotely")));
    remote->addRow(wrappedLabel(QStringLiteral("provide IP and DB port")));
    remote->addRow(QStringLiteral("Server IP"), m_address);
    remote->addRow(QStringLiteral("Port"), m_port);
    remote->addRow(wrappedLabel(QStringLiteral("For intranet connection")));
    remote->addRow(QStringLiteral("Computer name"), m_hostName);

    auto* connectButton = new QPushButton(QStringLiteral("Connect"));
    connectButton->setObjectName(QStringLiteral("BitBtn1"));
    connectButton->setDefault(true);
    connect(connectButton, &QPushButton::clicked, this, &TfmConnectionData::connectClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(local);
    layout->addWidget(
        exampleLabel(QStringLiteral(R"(Example of windows local host, database path: "C:\DB\FIREBIRD\EMPLOYEE.FDB")"),
                     "lblWindowsExample"));
    layout->addWidget(
        exampleLabel(QStringLiteral(R"(Example of Linux local host, database path: "/DB/FIREBIRD/EMPLOYEE.FDB")"),
                     "lblLinuxExample"));
    layout->addWidget(wrappedLabel(QStringLiteral(
        "If the database server is local, fill the upper section only, otherwise provide server IP and Port")));
    layout->addLayout(remote);
    m_busy->setObjectName(QStringLiteral("lblBusy"));
    m_busy->hide();
    layout->addWidget(m_busy);
    layout->addWidget(connectButton, 0, Qt::AlignRight);

    Globals::TAppConfigRec& app = Globals::ConfigRec.App;
    // A computer name and a server address are alternatives, and a configured name wins. In that
    // case building the form already empties DatabaseServer in the shared configuration, before
    // anything is entered.
    if (!app.ServerNetName.isEmpty()) {
        m_hostName->setText(app.ServerNetName);
        app.DatabaseServer.clear();
        m_port->clear();
    } else {
        m_address->setText(ServerPartOf(app.DatabaseServer));
    }
}

TfmConnectionData::~TfmConnectionData() = default;

void TfmConnectionData::setDatabasePath(const QString& path, bool editable)
{
    m_path->setText(path);
    m_path->setEnabled(editable);
}

void TfmConnectionData::setServerAddress(const QString& address, const QString& port)
{
    m_address->setText(address);
    m_port->setText(port);
}

// With editable false the name is masked and both boxes are locked, so enteredData returns this
// login id with an empty password. The password box is cleared in either case, so no earlier entry
// remains.
void TfmConnectionData::setAdministrator(const QString& loginId, bool editable)
{
    m_admin->setText(loginId);
    m_admin->setEnabled(editable);
    m_admin->setEchoMode(editable ? QLineEdit::Normal : QLineEdit::Password);
    m_password->edit()->clear();
    m_password->setEnabled(editable);
}

// An address takes precedence over the computer name: address "srv", port "3050" and name "PC1"
// give DatabaseServer "srv/3050:" and an empty ServerNetName. The password is not trimmed, because
// spaces may belong to it; the path is taken as it stands, since connectClicked has already
// trimmed it.
TConnectionEntry TfmConnectionData::enteredData() const
{
    const QString address = m_address->text().trimmed();
    TConnectionEntry entry;
    entry.DbAdminLoginId = m_admin->text().trimmed();
    entry.AdminPasWrd = m_password->text();
    entry.DatabaseServer = ComposeDatabaseServer(address, m_port->text().trimmed());
    entry.ServerNetName = address.isEmpty() ? m_hostName->text().trimmed() : QString();
    entry.DatabaseName = m_path->text();
    return entry;
}

void TfmConnectionData::connectClicked()
{
    if (m_path->text().trimmed().isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        t("Database file path is required... enter the missing data"));
        return;
    }
    // The normalised path goes back into the box first, because enteredData reads it from there;
    // the user also sees the path that is really used.
    m_path->setText(NormaliseDatabasePath(m_path->text().trimmed()));
    m_entry = enteredData();
    // The shared configuration is written before the attempt, so code called through m_connect
    // finds the new values there. They stay in place when the attempt fails.
    Globals::TAppConfigRec& app = Globals::ConfigRec.App;
    app.ServerNetName = m_entry.ServerNetName;
    app.DatabaseServer = m_entry.DatabaseServer;
    app.DatabaseName = m_entry.DatabaseName;
    try {
        const Busy busy(*this, *m_busy);
        m_connect(m_entry);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        // Yes leaves the form open with its entries for another try; No and Cancel both end it
        // with ResultNo. Exceptions other than AppError are not handled here and pass on to the
        // caller.
        if (Dialogs::instance().askYesNoCancel({}, t("Provided connection data is not correct. Try again?"))
            != DialogAnswer::Yes)
            done(ResultNo);
        return;
    }
    accept();
}

void TfmConnectionData::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

void TfmConnectionData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; stopping here keeps the first-run note from appearing again each time.
    if (event->spontaneous())
        return;
    onShow(this, event);
    const QString note = FirstRunConnectionNote(Globals::ConfigRec.Initialize.FirstTimeToRun);
    if (!note.isEmpty())
        Dialogs::instance().showMessage(DialogKind::Information, {}, note);
}

// Builds the "host/port:" text that goes before a path in a Firebird connection. Without an
// address the result is empty whatever the port, which stands for a local database or a computer
// name.
QString ComposeDatabaseServer(const QString& address, const QString& port)
{
    return address.isEmpty() ? QString() : address + u'/' + port + u':';
}

// Gives "srv" for "srv/3050:"; a text without a slash comes back whole, and an empty one stays
// empty.
QString ServerPartOf(const QString& databaseServer)
{
    return databaseServer.section(u'/', 0, 0);
}

// Accepts a file or a folder: a last part with a dot counts as a file, anything else as a folder
// that gets the default file name. "C:\DB\" becomes "C:\DB\PRUX.FDB", while "C:\DB\A.FDB" is
// returned unchanged. A folder whose own name has a dot is therefore taken for a file.
QString NormaliseDatabasePath(const QString& path)
{
    QString base = path;
    while (!base.isEmpty() && isSeparator(base.back()))
        base.chop(1);
    if (base.mid(lastSeparator(base) + 1).contains(u'.'))
        return base;
    // Looked up in the untrimmed path, so the user's style of separator is kept: "C:\" is trimmed
    // to "C:", which has none left, yet still gives "C:\PRUX.FDB". A plain "data" has none at all
    // and gets "/".
    const qsizetype sep = lastSeparator(path);
    const QChar separator = sep >= 0 ? path[sep] : QChar(u'/');
    return base + separator + QStringLiteral("PRUX.FDB");
}

// An empty result means there is nothing to show, and showEvent tests for that. The login name is
// joined on outside the translated text, so it reads the same in either language.
QString FirstRunConnectionNote(bool firstTimeToRun)
{
    if (!firstTimeToRun)
        return {};
    return t("Normally firebird admin = ") + QStringLiteral("sysdba") + u'\n'
           + t("for local installed database, the ip = 127.0.0.1");
}
