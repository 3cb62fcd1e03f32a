/*
 * Tests of the connection, login, welcome and status forms that a user meets at startup. Controls
 * are found by object name, filled and clicked as a user would, while a scripted dialog list
 * answers message boxes and a fake connect function stands in for the database. Results are read
 * from the form, the recorded connect calls and the process-wide ConfigRec. The language tests set
 * ArabicMode or start the translation, show the forms, then send a language reset and compare with
 * what was noted before. The fixture undoes the global language state after its tests, so their
 * order does not matter.
 */
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/ConnectionDataForm.h"
#include "foundation/ui/PasswordEdit.h"
#include "foundation/ui/SplashForm.h"
#include "foundation/ui/UserLoginForm.h"
#include "foundation/ui/WelcomeForm.h"
#include "platform/core/AppError.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using Globals::ConfigRec;

namespace {
// Throws instead of returning null, so a renamed or missing control fails the test with its object
// name and callers can dereference the result without a check.
template <class T>
T* child(QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw AppError(QStringLiteral("no control ") + QString::fromLatin1(name));
    return found;
}

QLineEdit* edit(QWidget& form, const char* name)
{
    return child<QLineEdit>(form, name);
}

// Reaches QPushButton controls only; a QToolButton such as SpeedButton1 is not one and has to be
// fetched with child().
void click(QWidget& form, const char* name)
{
    child<QPushButton>(form, name)->click();
}

// Fills the connection dialog as a user would.
struct ConnectionInput {
    QString admin, password, address, port, hostName, path;
};

// Every box is overwritten, even with empty text, so nothing the form put there at creation
// reaches the entry. For example, the port box starts as 3050 when no computer name is configured.
void fill(TfmConnectionData& form, const ConnectionInput& in)
{
    edit(form, "edDbAdmin")->setText(in.admin);
    edit(form, "edAdminPasWrd")->setText(in.password);
    edit(form, "edSrverIpAddress")->setText(in.address);
    edit(form, "edPort")->setText(in.port);
    edit(form, "edHostName")->setText(in.hostName);
    edit(form, "edDbFilePath")->setText(in.path);
}

// A connect function that records its calls and fails the first `failures` times.
struct FakeConnect {
    int failures = 0;
    QList<TConnectionEntry> calls;
    // The returned function holds a pointer to this object, not a copy. The FakeConnect must
    // therefore outlive the form, which is why the tests declare it first.
    TfmConnectionData::ConnectFunction function()
    {
        return [this](const TConnectionEntry& entry) {
            // Recorded before the possible throw, so failed attempts count too: one failure
            // followed by a success leaves two calls.
            calls.append(entry);
            // The counter drops on every call. With failures = 1 the first call sees 1 and throws,
            // the second sees 0 and succeeds.
            if (failures-- > 0)
                throw AppError(QStringLiteral("Your user name and password are not defined"));
        };
    }
};

// A text the user sees on a form: its title, or a label's or button's text,
// or a widget's hint.
struct ShownText {
    // Not owned. The list is usable only while the form that holds the widget is alive.
    QWidget* widget;
    bool hint;
    QString english;
};

// Reads the same property at any time, so a text noted before the form is shown can be compared
// with what that widget shows later. Widgets that are neither windows, labels nor buttons yield an
// empty string unless the hint is asked for.
QString shownText(const QWidget* widget, bool hint)
{
    if (hint)
        return widget->toolTip();
    // Tested before the casts, because a form's visible text is its title whatever its class is.
    if (widget->isWindow())
        return widget->windowTitle();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

// The form's texts as it was built (in English). Edit boxes hold data.
QList<ShownText> designedTexts(QWidget* form)
{
    QList<ShownText> texts;
    QWidgetList widgets = form->findChildren<QWidget*>();
    // findChildren returns descendants only; without this the form's own title and hint would be
    // left out.
    widgets.prepend(form);
    for (QWidget* widget : widgets) {
        // A widget can give two entries, its text and its tool tip, and each is translated and
        // checked on its own.
        for (bool hint : {false, true}) {
            if (const QString text = shownText(widget, hint); !text.isEmpty())
                texts.append({widget, hint, text});
        }
    }
    return texts;
}

// One character of Arabic script is enough, so a caption that mixes Arabic with a Latin name still
// counts as Arabic.
bool writesArabic(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// The connection dialog's path, address and port read left to right in
// either language.
bool keptLeftToRight(const QWidget* widget)
{
    // Matched by object name, so renaming one of these boxes in the form means changing it here as
    // well; otherwise the direction checks would expect it to follow the form.
    static const QStringList names{QStringLiteral("edDbFilePath"), QStringLiteral("edSrverIpAddress"),
                                   QStringLiteral("edPort")};
    return names.contains(widget->objectName());
}

// Checks the form and all its descendants, since a child with a direction of its own does not
// follow its parent. The object names in the message tell which widget differs.
void expectDirection(QWidget* form, Qt::LayoutDirection direction)
{
    EXPECT_EQ(form->layoutDirection(), direction) << form->objectName().toStdString();
    for (const QWidget* widget : form->findChildren<QWidget*>())
        EXPECT_EQ(widget->layoutDirection(), keptLeftToRight(widget) ? Qt::LeftToRight : direction)
            << form->objectName().toStdString() << " " << widget->objectName().toStdString();
}

class StartupDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        // On a first run the connection dialog opens a note when it is shown. Turning the flag off
        // spares the tests that script no such dialog; those that want the note set it to true
        // themselves.
        ConfigRec.Initialize.FirstTimeToRun = false;
    }
    void TearDown() override
    {
        // The translation, ArabicMode and the application's layout direction belong to the whole
        // process and would carry over into the next test. This runs before the home member is
        // destroyed.
        FinalizeTranslate();
        ArabicMode = false;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The dictionaries the build made, in the program's Bin folder, and the
    // interface language Arabic.
    void startInArabicWithTheBuiltDictionaries()
    {
        home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
        ASSERT_TRUE(ArabicMode);
    }

    FoundationTestHome home;
};
}

TEST(ConnectionData, NormaliseDatabasePath)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {R"(D:\Books\ACME)", R"(D:\Books\ACME\PRUX.FDB)"},
        {R"(D:\Books\ACME\)", R"(D:\Books\ACME\PRUX.FDB)"},
        {R"(D:\Books\ACME\PRUX.FDB\)", R"(D:\Books\ACME\PRUX.FDB)"},
        {R"(D:\)", R"(D:\PRUX.FDB)"},
        {"/srv/books/ACME", "/srv/books/ACME/PRUX.FDB"},
        {"/srv/books/ACME/", "/srv/books/ACME/PRUX.FDB"},
        {"/srv/books/ACME/shop.fdb//", "/srv/books/ACME/shop.fdb"},
        {"/home/u/.local/share/QUILLMERE/Data/شركة", "/home/u/.local/share/QUILLMERE/Data/شركة/PRUX.FDB"},
        {"/srv/v1.2/ACME", "/srv/v1.2/ACME/PRUX.FDB"},        // only the last name counts
        {"ACME", "ACME/PRUX.FDB"},
        {"employee.fdb", "employee.fdb"},
    };
    // The table holds plain char literals with Arabic names in them, so both sides are decoded as
    // UTF-8 before they are compared.
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseDatabasePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

// The composed form is address, slash, port, colon. Without an address the port alone yields an
// empty server, and splitting gives back the address only; text without a slash, such as fbserver,
// comes back unchanged.
TEST(ConnectionData, ServerAddressComposesAndSplitsBack)
{
    EXPECT_EQ(ComposeDatabaseServer(QStringLiteral("10.0.0.5"), QStringLiteral("3050")), QStringLiteral("10.0.0.5/3050:"));
    EXPECT_EQ(ComposeDatabaseServer(QString(), QStringLiteral("3050")), QString());
    EXPECT_EQ(ServerPartOf(QStringLiteral("10.0.0.5/3050:")), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(ServerPartOf(QStringLiteral("fbserver")), QStringLiteral("fbserver"));
    EXPECT_EQ(ServerPartOf(QString()), QString());
}

// Two languages play a part: the keyboard's picks which name is shown, the form's picks the
// language that name is written in. The choice goes by language and not by script, so Urdu counts
// as local although it is written in Arabic letters.
TEST(PasswordEdit, KeyboardHintNamesTheKeyboardLanguage)
{
    const struct {
        QLocale::Language keyboard;
        bool arabicForm;
        const char* expected;
    } cases[] = {
        {QLocale::English, false, "KEYBOARD: English"},
        {QLocale::Arabic, false, "KEYBOARD: Arabic"},
        {QLocale::French, false, "KEYBOARD: Local"},
        {QLocale::English, true, "KEYBOARD: إنكليزي"},
        {QLocale::Arabic, true, "KEYBOARD: عربي"},
        {QLocale::Urdu, true, "KEYBOARD: محلي"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyboardHintText(QStringLiteral("KEYBOARD"), c.keyboard, c.arabicForm), QString::fromUtf8(c.expected));
}

// Follows one click on BitBtn1 from the boxes to the connect call, the form's entry and ConfigRec,
// which must all agree. An address wins over the computer name, which is used when the address is
// empty. Blanks around the admin name, address and path are trimmed, but the password keeps its
// own, as they may be part of it.
TEST_F(StartupDialogsTest, ConnectComposesTheEntryAndConfigRecAndCloses)
{
    const struct {
        ConnectionInput in;
        TConnectionEntry expected;
    } cases[] = {
        {{"SYSDBA", "m4st3r", "10.0.0.5", "3050", "", R"(D:\Books\ACME)"},
         {"SYSDBA", "m4st3r", "10.0.0.5/3050:", "", R"(D:\Books\ACME\PRUX.FDB)"}},
        {{"SYSDBA", "m4st3r", "10.0.0.5", "3050", "", R"(D:\Books\ACME\PRUX.FDB\)"},
         {"SYSDBA", "m4st3r", "10.0.0.5/3050:", "", R"(D:\Books\ACME\PRUX.FDB)"}},
        {{"admin", "", "", "3050", "ACCOUNTS-PC", "/srv/books/ACME"},            // no address: the computer name
         {"admin", "", "", "ACCOUNTS-PC", "/srv/books/ACME/PRUX.FDB"}},
        {{" SYSDBA ", " pw with blanks ", " 192.168.1.10 ", "3051", "ignored", " /srv/books/شركة/ "},
         {"SYSDBA", " pw with blanks ", "192.168.1.10/3051:", "", "/srv/books/شركة/PRUX.FDB"}},
    };
    for (const auto& c : cases) {
        ScopedDialogScript script;
        FakeConnect connect;
        // A leftover name that must go. Cases with an address expect an empty ServerNetName, which
        // would prove nothing if it had been empty from the start.
        ConfigRec.App.ServerNetName = QStringLiteral("OLD-SERVER");
        TfmConnectionData form(connect.function());
        form.show();
        fill(form, c.in);
        click(form, "BitBtn1");

        EXPECT_EQ(form.result(), QDialog::Accepted) << c.in.path.toStdString();
        EXPECT_FALSE(form.isVisible());
        ASSERT_EQ(connect.calls.size(), 1);
        EXPECT_EQ(connect.calls[0], c.expected) << c.in.path.toStdString();
        EXPECT_EQ(form.entry(), c.expected);
        // The box itself shows the completed path after the connect, for example
        // D:\Books\ACME\PRUX.FDB where D:\Books\ACME was typed.
        EXPECT_EQ(edit(form, "edDbFilePath")->text(), c.expected.DatabaseName);
        EXPECT_EQ(ConfigRec.App.DatabaseServer, c.expected.DatabaseServer);
        EXPECT_EQ(ConfigRec.App.ServerNetName, c.expected.ServerNetName);
        EXPECT_EQ(ConfigRec.App.DatabaseName, c.expected.DatabaseName);
        // The script was given no dialogs, so a successful connect has to pass without any message
        // box.
        EXPECT_NO_THROW(script->verifyFinished());
    }
}

// A path of blanks counts as missing. The check comes before the connect function is called and
// before ConfigRec is written, so both stay untouched and the dialog remains open for the user to
// complete.
TEST_F(StartupDialogsTest, MissingPathIsAskedForAndNothingConnects)
{
    ScopedDialogScript script({{DialogKind::Message, "Database file path is required... enter the missing data"}});
    FakeConnect connect;
    TfmConnectionData form(connect.function());
    form.show();
    fill(form, {"SYSDBA", "m4st3r", "10.0.0.5", "3050", "", "   "});
    click(form, "BitBtn1");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(connect.calls.isEmpty());
    EXPECT_EQ(ConfigRec.App.DatabaseName, QString());
    EXPECT_NO_THROW(script->verifyFinished());
}

// A failed connect brings two dialogs in a fixed order, first the error's own text and then the
// question. Yes keeps the form open, while No and Cancel both close it with ResultNo, so a caller
// cannot tell those two apart.
TEST_F(StartupDialogsTest, FailedConnectShowsTheErrorAndAsksToTryAgain)
{
    const struct {
        DialogAnswer answer;
        int expectedResult;
    } cases[] = {
        {DialogAnswer::Yes, QDialog::Accepted},     // stays; the second Connect succeeds
        {DialogAnswer::No, TfmConnectionData::ResultNo},
        {DialogAnswer::Cancel, TfmConnectionData::ResultNo},
    };
    for (const auto& c : cases) {
        ScopedDialogScript script({
            {DialogKind::Error, "Your user name and password are not defined"},
            {DialogKind::YesNoCancel, "Provided connection data is not correct. Try again?", c.answer},
        });
        FakeConnect connect;
        // One failure is enough for all three answers: after Yes the second click finds the
        // counter used up and connects.
        connect.failures = 1;
        TfmConnectionData form(connect.function());
        form.show();
        fill(form, {"SYSDBA", "wrong", "10.0.0.5", "3050", "", "/srv/books/ACME"});
        click(form, "BitBtn1");
        if (c.answer == DialogAnswer::Yes) {
            EXPECT_TRUE(form.isVisible());
            // What was typed survives the failure, so only the wrong password is entered again
            // before the second attempt.
            EXPECT_EQ(edit(form, "edSrverIpAddress")->text(), QStringLiteral("10.0.0.5"));
            edit(form, "edAdminPasWrd")->setText(QStringLiteral("right"));
            click(form, "BitBtn1");
            ASSERT_EQ(connect.calls.size(), 2);
            EXPECT_EQ(connect.calls[1].AdminPasWrd, QStringLiteral("right"));
            EXPECT_EQ(connect.calls[1].DatabaseServer, QStringLiteral("10.0.0.5/3050:"));
        }
        // Holds for all three answers, because in the Yes case the second click has already closed
        // the form.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.expectedResult);
        EXPECT_NO_THROW(script->verifyFinished());
    }
}

TEST_F(StartupDialogsTest, CreationTakesTheServerFromConfigRec)
{
    const struct {
        const char* serverNetName;
        const char* databaseServer;
        const char* address, *port, *hostName, *databaseServerAfter;
    } cases[] = {
        {"FBSERVER", "10.0.0.5/3050:", "", "", "FBSERVER", ""},      // cleared in memory
        {"", "10.0.0.5/3051:", "10.0.0.5", "3050", "", "10.0.0.5/3051:"},
        {"", "fbserver", "fbserver", "3050", "", "fbserver"},
        {"", "", "", "3050", "", ""},
    };
    for (const auto& c : cases) {
        ConfigRec.App.ServerNetName = QString::fromUtf8(c.serverNetName);
        ConfigRec.App.DatabaseServer = QString::fromUtf8(c.databaseServer);
        FakeConnect connect;
        TfmConnectionData form(connect.function());
        EXPECT_EQ(edit(form, "edSrverIpAddress")->text(), QString::fromUtf8(c.address)) << c.databaseServer;
        EXPECT_EQ(edit(form, "edPort")->text(), QString::fromUtf8(c.port)) << c.databaseServer;
        EXPECT_EQ(edit(form, "edHostName")->text(), QString::fromUtf8(c.hostName)) << c.databaseServer;
        EXPECT_EQ(ConfigRec.App.DatabaseServer, QString::fromUtf8(c.databaseServerAfter)) << c.databaseServer;
        EXPECT_EQ(edit(form, "edDbAdmin")->text(), QStringLiteral("SYSDBA"));
    }
}

// The note comes up while the form is being shown, so the script has to expect it before show() is
// called.
TEST_F(StartupDialogsTest, FirstRunNoteIsShownOnlyOnTheFirstRunAndNamesNoPassword)
{
    for (bool firstTime : {true, false}) {
        ConfigRec.Initialize.FirstTimeToRun = firstTime;
        ScopedDialogScript script;
        if (firstTime)
            script->expect({DialogKind::Information, "Normally firebird admin = sysdba"});
        FakeConnect connect;
        TfmConnectionData form(connect.function());
        form.show();
        EXPECT_NO_THROW(script->verifyFinished()) << firstTime;
        if (firstTime) {
            // The scripted text is only the beginning of the note; the full wording, with its
            // second line about the local address, is compared through the record of what was
            // asked.
            ASSERT_EQ(script->asked().size(), 1);
            EXPECT_EQ(script->asked()[0].text,
                      QStringLiteral("Normally firebird admin = sysdba\nfor local installed database, the ip = 127.0.0.1"));
        }
    }
    // Asks for the note's text directly and ignores case, so the word is caught however it is
    // written.
    EXPECT_FALSE(FirstRunConnectionNote(true).contains(QStringLiteral("password"), Qt::CaseInsensitive));
}

// Uses the password in a real connect, has the settings and the log written, and then searches
// every file under the test home for it.
TEST_F(StartupDialogsTest, AdministratorPasswordIsMaskedEmptyAndNeverReachesTheSettings)
{
    // Distinctive enough not to turn up in a file by chance, and with Arabic letters so that text
    // beyond ASCII is covered too.
    const QString secret = QStringLiteral("Zq7-ثابت-Secret");
    ConfigRec.Initialize.FirstTimeToRun = true;
    // A marker for a value stored earlier. Connecting must leave it alone, neither clearing it nor
    // replacing it with the new password.
    ConfigRec.App.EncrebtedAdminPasWrd = QStringLiteral("U2FsdGVkX1+stored");
    ScopedDialogScript script({{DialogKind::Information, "Normally firebird admin"}});
    FakeConnect connect;
    TfmConnectionData form(connect.function());
    form.show();

    QLineEdit* password = edit(form, "edAdminPasWrd");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->text().isEmpty());
    // The button is checked while the password is masked, so the first click shows the text and
    // the second hides it again.
    auto* show = child<QToolButton>(form, "SpeedButton1");
    EXPECT_TRUE(show->isChecked());
    show->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    show->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Address, port and computer name are empty, and the database path lies inside the test home.
    fill(form, {"SYSDBA", secret, "", "", "", home.path("books/ACME")});
    click(form, "BitBtn1");
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.entry().AdminPasWrd, secret);
    EXPECT_EQ(ConfigRec.App.EncrebtedAdminPasWrd, QStringLiteral("U2FsdGVkX1+stored"));

    // What the caller stores after a connect: the settings records, the ini mirror.
    Globals::WriteAppConfig();
    Globals::WriteCompanyConfig();
    ApplicData::ExportSettingsToIni();
    // Logging is included so that whatever it writes under the home is searched as well. All
    // writing has to come before the search, which sees only what is on disk by then.
    ApplicData::LogClientError(QStringLiteral("connected"));
    int files = 0;
    // Hidden files and subfolders have to be asked for explicitly, or the iterator would pass them
    // over.
    for (QDirIterator it(home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        ++files;
        // Files are compared as raw bytes, so the password is searched in its UTF-8 form.
        EXPECT_FALSE(fileBytes(file).contains(secret.toUtf8())) << file.toStdString();
    }
    // Without this an empty home would pass, as the loop would have checked nothing.
    EXPECT_GT(files, 0);
    EXPECT_NO_THROW(script->verifyFinished());
}

TEST_F(StartupDialogsTest, ReadOnlyAdministratorKeepsTheBoxesLockedAndEmpty)
{
    ScopedDialogScript script;
    FakeConnect connect;
    TfmConnectionData form(connect.function());
    form.setAdministrator(QStringLiteral("SYSDBA"), false);
    form.setDatabasePath(QStringLiteral("/srv/books/ACME/PRUX.FDB"), false);
    form.setServerAddress(QStringLiteral("10.0.0.7"), QStringLiteral("3052"));
    form.show();
    EXPECT_FALSE(edit(form, "edDbAdmin")->isEnabled());
    EXPECT_EQ(edit(form, "edDbAdmin")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(edit(form, "edAdminPasWrd")->isEnabled());
    EXPECT_TRUE(edit(form, "edAdminPasWrd")->text().isEmpty());
    EXPECT_FALSE(edit(form, "edDbFilePath")->isEnabled());
    click(form, "BitBtn1");
    ASSERT_EQ(connect.calls.size(), 1);
    EXPECT_EQ(connect.calls[0],
              (TConnectionEntry{"SYSDBA", "", "10.0.0.7/3052:", "", "/srv/books/ACME/PRUX.FDB"}));
}

// Both buttons close the form and leave the typed text readable, so userId and password alone do
// not say whether the user agreed. A caller has to look at result() first.
TEST_F(StartupDialogsTest, LoginReturnsWhatWasTypedOnOkOnly)
{
    for (const char* button : {"btnOk", "btnCancel"}) {
        TfmUserLogin form;
        form.setWindowTitle(QStringLiteral("Company: ACME"));
        form.show();
        QLineEdit* password = edit(form, "edPasWrd");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_TRUE(edit(form, "Edit1")->text().isEmpty());
        edit(form, "Edit1")->setText(QStringLiteral("ahmad"));
        password->setText(QStringLiteral("كلمة سر"));
        click(form, button);
        EXPECT_FALSE(form.isVisible());
        const bool ok = QByteArray(button) == "btnOk";
        EXPECT_EQ(form.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form.userId(), QStringLiteral("ahmad"));
        EXPECT_EQ(form.password(), QStringLiteral("كلمة سر"));
    }
}

// ArabicMode is set directly and no dictionaries are loaded, so this covers direction and the
// language flag, not the texts.
TEST_F(StartupDialogsTest, FormsShownInArabicAreRightToLeftAndTheLanguageResetPutsThemBack)
{
    ArabicMode = true;
    ScopedDialogScript script;
    FakeConnect connect;
    TfmSplash splash;
    TfmConnectionData connection(connect.function());
    TfmUserLogin login;
    TfmWelcome welcome;
    // Every form has a flag of its own, so a pointer to it is kept beside the widget to let one
    // loop check all four.
    const QList<std::pair<QWidget*, bool*>> forms = {{&splash, &splash.FormLanguageIsArabic},
                                                      {&connection, &connection.FormLanguageIsArabic},
                                                      {&login, &login.FormLanguageIsArabic},
                                                      {&welcome, &welcome.FormLanguageIsArabic}};
    for (auto [form, flag] : forms) {
        form->show();
        EXPECT_TRUE(*flag) << form->metaObject()->className();
        for (QWidget* w : form->findChildren<QWidget*>())
            EXPECT_EQ(w->layoutDirection(), keptLeftToRight(w) ? Qt::LeftToRight : Qt::RightToLeft)
                << form->metaObject()->className() << " " << w->objectName().toStdString();
    }

    // The status window and the connection dialog take the language reset.
    ArabicMode = false;
    for (QWidget* form : {static_cast<QWidget*>(&splash), static_cast<QWidget*>(&connection)}) {
        // The message's argument decides, not ArabicMode: 2 leaves the form right to left although
        // ArabicMode is already false, and 1 turns it left to right.
        sendFrameMessage(form, RESET_FORM_LANGUAGE, 2);
        EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
        sendFrameMessage(form, RESET_FORM_LANGUAGE, 1);
        EXPECT_EQ(form->layoutDirection(), Qt::LeftToRight);
        // No exception is needed here, since the boxes that keep their direction in Arabic already
        // read left to right.
        for (QWidget* w : form->findChildren<QWidget*>())
            EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight);
    }
    EXPECT_FALSE(splash.FormLanguageIsArabic);
    EXPECT_FALSE(connection.FormLanguageIsArabic);
}

// Notes the English texts and fonts of all four forms before they are shown, compares the shown
// texts with the dictionary, then resets the language and expects exactly what was noted. Showing
// a form is what translates it, so the notes must be taken first.
TEST_F(StartupDialogsTest, FormsShownInArabicTakeTheirCaptionsFromTheCaptionDictionaryAndTheResetBringsBackEnglish)
{
    startInArabicWithTheBuiltDictionaries();
    ScopedDialogScript script;
    FakeConnect connect;
    TfmSplash splash;
    TfmConnectionData connection(connect.function());
    TfmUserLogin login;
    TfmWelcome welcome;
    const QList<std::pair<QWidget*, FormLanguage*>> forms = {
        {&splash, &splash}, {&connection, &connection}, {&login, &login}, {&welcome, &welcome}};
    // Names are not translated; the show-password button shows a star.
    const QStringList untranslated = {QStringLiteral("QUILLMERE"), QStringLiteral("*")};
    // Looked up and read on each call, because the text changes with the language. The welcome
    // text is checked apart from the others, as shownText does not read a text browser.
    const auto welcomeText = [&] { return welcome.findChild<QTextBrowser*>(QStringLiteral("welcomeText"))->toPlainText(); };
    const QString englishWelcome = welcomeText();

    QHash<QWidget*, QList<ShownText>> designed;
    QHash<QWidget*, QFont> englishFonts;
    for (auto [form, language] : forms) {
        // Taken before show(); afterwards the texts would already be Arabic and there would be
        // nothing to look up or to compare the reset with.
        designed[form] = designedTexts(form);
        for (const ShownText& text : designed[form])
            EXPECT_FALSE(writesArabic(text.english)) << "built in Arabic: " << text.english.toStdString();
        englishFonts[form] = form->font();
        form->show();
        EXPECT_TRUE(language->FormLanguageIsArabic) << form->objectName().toStdString();
        EXPECT_EQ(language->FormFontName, ArabicFontFamily());
        expectDirection(form, Qt::RightToLeft);
        for (const ShownText& text : designed[form]) {
            const QString shown = shownText(text.widget, text.hint);
            // A caption shows without mnemonics and with its Latin runs in their own order.
            const bool caption = !text.hint && !text.widget->isWindow();
            // The expected text comes from the dictionary, not from literals, so new controls are
            // covered without changing the test. Labels and buttons then lose their mnemonics and
            // get their Latin runs isolated; titles and hints are shown as translated.
            const QString arabic = TranslateCaption(text.english);
            EXPECT_EQ(shown, caption ? isolateLeftToRightRuns(withoutMnemonics(arabic)) : arabic)
                << text.english.toStdString();
            if (!untranslated.contains(text.english)) {
                // An entry missing from the dictionary would otherwise pass, if the lookup gave
                // the English text back and both sides were equal.
                EXPECT_NE(shown, text.english) << "not in the caption dictionary: " << text.english.toStdString();
            }
        }
    }
    EXPECT_EQ(connection.windowTitle(), QStringLiteral("الاتصال بقاعدة البيانات"));
    EXPECT_EQ(login.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), QStringLiteral("موافق"));
    EXPECT_EQ(connection.findChild<QLabel*>(QStringLiteral("lblLinuxExample"))->text(),
              QStringLiteral("مثال لمسار قاعدة البيانات على حاسب محلي بنظام لينكس: \u2066\"/DB/FIREBIRD/EMPLOYEE.FDB\"\u2069"));
    EXPECT_EQ(splash.findChild<QStatusBar*>()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(welcomeText(), LookupMessageTranslation(englishWelcome));
    // Guards the line above, which would also hold if the lookup returned its input unchanged.
    EXPECT_NE(welcomeText(), englishWelcome);

    // The main window switches the program to English.
    ArabicMode = false;
    // Compares the same widgets with the texts noted before, so the original wording must return
    // in full, mnemonics included.
    for (auto [form, language] : forms) {
        sendFrameMessage(form, RESET_FORM_LANGUAGE, 1);
        EXPECT_FALSE(language->FormLanguageIsArabic) << form->objectName().toStdString();
        expectDirection(form, Qt::LeftToRight);
        EXPECT_EQ(form->font(), englishFonts[form]) << form->objectName().toStdString();
        for (const ShownText& text : designed[form])
            EXPECT_EQ(shownText(text.widget, text.hint), text.english);
    }
    EXPECT_EQ(welcomeText(), englishWelcome);
    EXPECT_NO_THROW(script->verifyFinished());
}

// The welcome text in Arabic reads right to left with every line ending at
// the box's right edge, as the lines of a right-to-left paragraph do (the
// short last line too).
TEST_F(StartupDialogsTest, TheArabicWelcomeTextStandsAtTheRight)
{
    // Has to run before the form is shown, because showing it is what puts the Arabic text in.
    startInArabicWithTheBuiltDictionaries();
    ScopedDialogScript script;
    TfmWelcome welcome;
    welcome.show();
    // Lets pending events run so that the text is laid out at its final width before its lines are
    // measured.
    QCoreApplication::processEvents();
    auto* text = welcome.findChild<QTextBrowser*>(QStringLiteral("welcomeText"));
    ASSERT_NE(text, nullptr);
    const QTextBlock paragraph = text->document()->firstBlock();
    // At least two lines are needed, or there would be no shorter last line to test.
    ASSERT_TRUE(paragraph.layout() && paragraph.layout()->lineCount() > 1);
    EXPECT_TRUE(paragraph.textDirection() == Qt::RightToLeft);
    for (int i = 0; i < paragraph.layout()->lineCount(); ++i) {
        // Where the line's reading starts: its right end.
        const QTextLine line = paragraph.layout()->lineAt(i);
        // cursorToX of the line's first character gives the place where reading begins. A line at
        // x 4 with width 300 must start within 2 of 304; a line set at the left would start short
        // of that.
        EXPECT_NEAR(line.cursorToX(line.textStart()), line.x() + line.width(), 2) << "line " << i;
    }
}

TEST_F(StartupDialogsTest, QtsOwnButtonsSpeakTheInterfaceLanguageWithoutMnemonicsInArabic)
{
    // Builds new boxes on each call, so the buttons take their texts from the language in force at
    // that moment. The texts are returned as copies, since the boxes are gone when the lambda
    // ends.
    const auto buttonTexts = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text(), buttons.button(QDialogButtonBox::Ok)->text()};
    };
    // Read before the translation starts, to be compared again at the end when the program is back
    // in English.
    const QStringList english = buttonTexts();
    EXPECT_EQ(english, (QStringList{"&Yes", "&No", "Cancel", "OK"}));

    startInArabicWithTheBuiltDictionaries();
    const QStringList arabic = buttonTexts();
    for (int i = 0; i < arabic.size(); ++i) {
        EXPECT_TRUE(writesArabic(arabic[i])) << arabic[i].toStdString();
        EXPECT_FALSE(arabic[i].contains(u'&')) << arabic[i].toStdString();
    }
    EXPECT_EQ(arabic[0], QStringLiteral("نعم"));

    // The stored language has to change before InitTranslate runs, since the fixture's Arabic
    // start is still in effect up to here.
    ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"),
                                            QStringLiteral("1033"));
    InitTranslate(QLocale(QLocale::English));
    EXPECT_EQ(buttonTexts(), english);
}
