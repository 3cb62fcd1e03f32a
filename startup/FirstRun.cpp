/*
 * Leads the user through the first start of an installation. FirstRunSetup settles the language,
 * then SetDemoCompany either saves the connection data of an existing server database or makes a
 * book: SetupRemoteServerConnection asks for image, path and branch number, and
 * IntilizeDemoCompany connects as administrator, prepares the employees' users and appoints a
 * manager. The steps hand their results on through ConfigRec, the settings and the shared set-up
 * record, so their order matters. FirstTimeToRun is cleared only once SetDemoCompany has
 * succeeded; an abandoned run is therefore asked again at the next start.
 */
#include "startup/FirstRun.h"

#include "foundation/ApplicData.h"
#include "foundation/GenUtil.h"
#include "foundation/Globals.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/WinGenUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/DialogSeam.h"
#include "startup/BookCreation.h"
#include "startup/CompanyBooks.h"
#include "startup/EmployeeRules.h"
#include "startup/MisDm.h"
#include "startup/MisRules.h"
#include "startup/StartupMessages.h"
#include "startup/StartupScreens.h"

#include <QFileInfo>

using Globals::ConfigRec;
using Globals::PrefRec;
using Globals::SavedPrefRec;
using StartupMessages::dialogs;
using StartupMessages::inputOrCancel;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
const QString App = QStringLiteral("APPLICATION");
const QString Initialize = QStringLiteral("INITIALIZE");
// The book a first run makes: the folder "DEMO", unless the folder the user
// gives already names one.
const QString DemoBook = QStringLiteral("DEMO");
// The database administrator of Firebird.
const QString Administrator = QStringLiteral("SYSDBA");

// The set-up under way.
struct SetUp {
    // 0 is the empty company, 1 the Arabic sample and 2 the sample for other languages, as
    // ShowSelectDemoCompForm returns them.
    int image = 1;             // the database image of the new book
    // Tells makeBookAndConnect on a further try that this path is made already; on a server it
    // cannot look for the file itself.
    QString madeBook;          // the database path made so far
    bool branchAsked = false;  // the workstation's branch number was given
};
// SetupRemoteServerConnection has to fill this before IntilizeDemoCompany reads it; otherwise
// image 1 is assumed.
SetUp current;

// The user gave up: nothing is marked, the next start asks again.
void giveUp(TdmMis& dm)
{
    // A step may have stopped the program before its caller gets here, and the user should not be
    // told twice.
    if (dm.terminating)
        return;
    showMessage(translated("The first-run set-up was not finished: the program ends"));
    dm.StopStartup();
}

DialogAnswer ask(const char* question)
{
    return dialogs().askYesNoCancel({}, translated(question));
}

QString joined(std::initializer_list<const char*> pieces)
{
    // The pieces are translated one by one and joined with nothing between them, so each has to
    // bring its own spaces.
    QString text;
    for (const char* piece : pieces)
        text += translated(piece);
    return text;
}

void showExplanations()
{
    showMessage(joined({"If you are connecting to a standalone computer, Skip reading the rest of this explanation... If you are ",
                        "connecting to a database on the network, obtain its location path (for example 192.168.1.10/3050:/var/lib/firebird/data/DEMO/PRUX.FDB)"})
                + u'\n'
                + joined({"and the admin database user name and password, and the database. Skip reading if this is the case...  ",
                        "If not, you have many options to make a database path and have files copied to it. The best and simplest method is ",
                        "to install the application on the network server and have port 3050 opened if a firewall exists. When done, keep a record ",
                        "of the installation inputs to be used when installing the application on other computers... ",
                        "If you do not want to install the application on the network server, you have to download firebird database engin and install ",
                        "it on the server. Depending on your operating system, you might need to make a shared file but at least a domain user ",
                        "admin and password is needed to be used when installing the application on the rest of the computers."}));
    showMessage(joined({"Connecting to the database can be locally or remotely. For local connection, the application will be introduced to the user using accounting data for a company named \"DEMO\"",
                        ". You will be asked for a folder where its data will be kept under the company name DEMO (for example /home/me/Books/DEMO). ",
                        "The \"DEMO\" company file will be created in the path you supply. Later you can create your own company data from the \"Main menu/File/Create new database\"."}));
    showMessage(joined({"For remote connection, a server database is assumed to exists. Therefore, ",
                        "You have to provide connection data. If you do not know the server name, database path and server IP address, you have to quit installation and collect the required info."}));
}

// The built-in languages, when the program's list is not loaded.
void fillLanguages(ClientDataSet& languages)
{
    languages.fieldDefs().add(QStringLiteral("Code"), FieldType::Integer);
    languages.fieldDefs().add(QStringLiteral("Description"), FieldType::String, 50);
    languages.createDataSet();
    // FirstRunSetup takes a code below 100 as a choice of the Arabic interface and the rest as
    // English, so a language added here has to be numbered to suit.
    for (const auto& [code, name] : {std::pair{1, "عربي"}, {2, "أوردو"}, {3, "فارسي"}, {4, "كردي"}, {100, "ENGLISH"}})
        languages.appendRecord({code, QString::fromUtf8(name)});
    languages.setIndexFieldNames(QStringLiteral("Code"));
}

// "host", "host/port" or "host:port" as "APPLICATION"/"DatabaseServer"
// holds it: "host/port:".
QString databaseServerOf(QString address)
{
    address = address.trimmed();
    // The closing colon goes first: left in, it would be taken for the one before a port or be
    // doubled in the result.
    if (address.endsWith(u':'))
        address.chop(1);
    if (!address.contains(u'/') && address.count(u':') == 1)
        address.replace(u':', u'/');
    return address.contains(u'/') ? address + u':' : address + QStringLiteral("/3050:");
}

// The database of the book in folder: the folder itself when its name
// holds "DEMO" (in any letter case), else its DEMO sub-folder.
QString demoDatabaseIn(QString folder)
{
    // A backslash is used only when the path has one and no slash: "C:\Books" becomes
    // "C:\Books\DEMO\PRUX.FDB".
    const QChar separator = folder.contains(u'\\') && !folder.contains(u'/') ? u'\\' : u'/';
    if (!folder.endsWith(separator))
        folder += separator;
    // "/home/me/Books/DEMO" gives "/home/me/Books/DEMO/PRUX.FDB", while "/home/me/Books" gives
    // "/home/me/Books/DEMO/PRUX.FDB" by way of the line after this test.
    if (folder.contains(DemoBook, Qt::CaseInsensitive))
        return folder + QLatin1String(DatabaseFileName);
    return folder + DemoBook + separator + QLatin1String(DatabaseFileName);
}

Field& employeeField(TdmMis& dm, const char* name)
{
    // The field belongs to the row the cursor is on, so callers have to locate or append the
    // employee first.
    return dm.cdsEmployees->fieldByName(QString::fromLatin1(name));
}

// The company of an empty book and its main branch, so that its first
// employee has a branch.
void startEmptyCompany(TdmMis& dm)
{
    const QString book = GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
    // There is no way out at this question: a cancelled or blank answer falls back to the book's
    // name.
    const std::optional<QString> typed =
        inputOrCancel(translated("COMPANY NAME"), translated("Enter the company name or description: "), book);
    const QString name = typed && !typed->trimmed().isEmpty() ? typed->trimmed() : book;
    ClientDataSet& company = *dm.cdsCompany;
    company.close();
    company.open();
    company.append();
    company.fieldByName(QStringLiteral("BOOK_LOCATION")).setAsString(book.left(30));
    company.fieldByName(QStringLiteral("NAME")).setAsString(name.left(100));
    company.post();
    ClientDataSet& branches = *dm.cdsBranches;
    branches.close();
    branches.open();
    branches.append();
    // BRANCH_MANAGER is left null on purpose of the later steps: makeManager looks for that null
    // and enters the manager there.
    branches.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(0);
    branches.fieldByName(QStringLiteral("NAME")).setAsString(translated("Main Branch"));
    branches.post();
    for (ClientDataSet* dataSet : {&company, &branches}) {
        // A count above 0 means rows that were not saved. The exception travels through
        // IntilizeDemoCompany to SetDemoCompany, which shows it and ends the set-up.
        if (dataSet->applyUpdates(0) > 0)
            throw AppError(translated("The company of the new book could not be saved"));
    }
}

// The sample employees' rights by their security level and, on a server,
// their database users: inactive, with a random password nobody is told,
// until the administrator sets a password for them.
void setUpEmployeeUsers(TdmMis& dm)
{
    std::unique_ptr<DbConnection> admin;
    // Without a server, admin stays null: the employees still get their rights below, but no
    // database user is touched.
    if (dm.ConnectsThroughServer()) {
        admin = std::make_unique<DbConnection>();
        dm.ConnectAsAdminToSecondConnection(*admin);
    }
    ClientDataSet& employees = *dm.cdsEmployees;
    for (employees.first(); !employees.eof(); employees.next()) {
        EmployeeLoginState state;
        state.employeeId = employeeField(dm, "EMPLOYEE_ID").asLargeInt();
        state.userId = employeeField(dm, "USER_ID").asString();
        // An employee whose USER_ID is empty or just his number has no server user to prepare and
        // gets no rights here.
        if (!state.hasLogin())
            continue;
        // Works on the current row and comes before the test of admin, so that a local book gets
        // its rights as well.
        dm.ApplyEmpSecurityLevel(0);
        if (!admin)
            continue;
        const QString user = state.serverUser();
        const QString password = GenUtil::RandomLetterString(32);
        // The server may know the name already. That user is then kept, but with a new password
        // and, like a new one, inactive after this loop.
        if (DbSecurity::userExists(*admin, user))
            DbSecurity::changePassword(*admin, user, password);
        else
            DbSecurity::createUser(*admin, user, password);
        DbSecurity::setUserActive(*admin, user, false);
    }
}

// The current employee of cdsEmployees becomes the manager: every
// application at the global level, applied (his database user takes the
// password typed for him), and every right with grant option.
void makeManager(TdmMis& dm)
{
    ClientDataSet& employees = *dm.cdsEmployees;
    // After the short form the row may still be in insert or edit state; only a row at rest has to
    // be put in edit state.
    if (employees.state() == DataSetState::Browse)
        employees.edit();
    employeeField(dm, "SECURITY_LEVEL").setAsInteger(4);
    employeeField(dm, "SECURITY_PROFILE").setAsInteger(1);
    employeeField(dm, "APPLIC_ACCESS").setAsInteger(1);
    employeeField(dm, "STATUS").setAsInteger(1);
    employeeField(dm, "TERMINATED").setAsInteger(0);
    employees.post();
    // Nothing is sent when the post left no change, as for a row that held these values already.
    if (employees.changeCount() > 0 && employees.applyUpdates(0) > 0)
        throw AppError(translated("The manager could not be saved"));
    // A branch without a manager (an empty company's) gets this one.
    ClientDataSet& branches = *dm.cdsBranches;
    // The order of the tests matters: locate puts the cursor on the manager's branch, and only
    // then does the null test read the right row.
    if (branches.active() && branches.locate(QStringLiteral("BRANCH_ID"), employeeField(dm, "BRANCH_ID").value())
        && branches.fieldByName(QStringLiteral("BRANCH_MANAGER")).isNull()) {
        branches.edit();
        branches.fieldByName(QStringLiteral("BRANCH_MANAGER")).setValue(employeeField(dm, "EMPLOYEE_ID").value());
        branches.post();
        if (branches.applyUpdates(0) > 0)
            throw AppError(translated("The manager could not be saved"));
    }
    // The grants follow the saved row. Their failure texts are gathered and shown together at the
    // end rather than raised, so the set-up goes on with the manager in place.
    QString failures = dm.GrantAdministratorAccessOnProc(0);
    failures += dm.GrantAdministratorAccessOnTbls(0);
    dm.GiveAnEmpAuthorityToUseAllApplications(0);
    if (!failures.isEmpty())
        dialogs().showMessage(DialogKind::Error, {}, failures);
}

// The manager's rights on the current employee row, put in edit state.
void setManagerLevel(TdmMis& dm)
{
    // Callers set these values before the short form opens; makeManager writes them once more
    // after it, together with the status.
    if (dm.cdsEmployees->state() == DataSetState::Browse)
        dm.cdsEmployees->edit();
    employeeField(dm, "SECURITY_LEVEL").setAsInteger(4);
    employeeField(dm, "SECURITY_PROFILE").setAsInteger(1);
    employeeField(dm, "APPLIC_ACCESS").setAsInteger(1);
}

// The picked employee without a login of his own gets one in the short
// employee form, on his own row: he stays one employee. False when the
// user left the form.
bool giveLogin(TdmMis& dm)
{
    showMessage(translated("This employee has no login of his own: give him a login and a password"));
    setManagerLevel(dm);
    employeeField(dm, "STATUS").setAsInteger(1);
    // What stands here is empty or the employee's number, neither of which is a login, so the form
    // starts with a blank one.
    employeeField(dm, "USER_ID").clear();
    if (!StartupScreens::instance().shortEmployee(dm, true)) {
        // The form may have ended the edit itself. If not, cancelling takes back the level, the
        // status and the cleared USER_ID.
        if (dm.cdsEmployees->state() != DataSetState::Browse)
            dm.cdsEmployees->cancel();
        return false;
    }
    makeManager(dm);
    return true;
}

// An existing employee, picked and given a password (and a login when he
// has none), becomes the manager; false when the user picked none, typed
// no password or left the form.
bool pickManager(TdmMis& dm)
{
    const int picked = dm.SelectEmployee();
    // The selection returns a number, 0 for none; locate then moves the cursor to that employee,
    // on whose row the rest of the method works.
    if (picked == 0 || !dm.cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), picked)) {
        showMessage(translated("Employee was not selected, a new user will be added"));
        return false;
    }
    EmployeeLoginState state;
    state.userId = employeeField(dm, "USER_ID").asString();
    state.employeeId = picked;
    // hasLogin() needs just the two members filled above; the others keep their defaults.
    if (!state.hasLogin())
        return giveLogin(dm);
    const QString password = AskEmployeePasWrd(state.serverUser());
    // The row is still unchanged at this point, so the caller can go on to addManager without
    // undoing anything.
    if (password.isEmpty())
        return false;
    // Has to come before makeManager, which applies the row and with it the password typed.
    dm.SetEmployeePasWrd(password, password);
    makeManager(dm);
    return true;
}

// A new employee, entered in the short employee form, becomes the manager.
bool addManager(TdmMis& dm)
{
    showMessage(translated("You need to add a user to the database, which requires adding the user to the company employees")
                + u'\n' + translated("At least enter user name, user login id and password"));
    dm.cdsEmployees->append();
    setManagerLevel(dm);
    if (!StartupScreens::instance().shortEmployee(dm, true)) {
        // A row still being entered is dropped, so that no half-filled employee is left in the
        // dataset.
        if (dm.cdsEmployees->state() != DataSetState::Browse)
            dm.cdsEmployees->cancel();
        return false;
    }
    makeManager(dm);
    showMessage(translated("The added user has manager access. You can use this user to add new users in addition to working on the accounting records"));
    return true;
}

// The connection data dialog's work: the book made where its path says
// (when it is not there yet), then the administrator's connection.
void makeBookAndConnect(TdmMis& dm, const ConnectionData& entry)
{
    // Checked before ConfigRec changes, so a path that names no book leaves the earlier connection
    // data in place.
    const QString book = GetCompBookNameFromDbFilePath(entry.DatabaseName);
    if (book.isEmpty())
        throw AppError(translated("The database of a company book is the file PRUX.FDB in the book's own folder"));
    // ConfigRec is filled before the book is made, because MakeCompanyDatabase is handed the
    // book's name but neither its path nor its server.
    ConfigRec.App.DatabaseServer = entry.DatabaseServer;
    ConfigRec.App.ServerNetName = entry.ServerNetName;
    ConfigRec.App.DatabaseName = entry.DatabaseName;
    const bool remote = !entry.DatabaseServer.isEmpty();
    // A local book is made only where no file exists. For a server the file cannot be seen from
    // here, so madeBook alone decides: a second try with the same path after a refused login
    // connects without making the book again.
    if (current.madeBook != entry.DatabaseName && (remote || !QFileInfo::exists(entry.DatabaseName))) {
        dm.DbAdminLoginId = entry.DbAdminLoginId;
        dm.DbAdminPasWrd = entry.AdminPasWrd;
        // Assigned only when the call returns; after an exception the old value stays and the next
        // try makes the book again.
        current.madeBook = MakeCompanyDatabase(dm, {}, book, current.image);
    }
    dm.ConnectWithNewAdminLogin(entry.DbAdminLoginId, entry.AdminPasWrd);
}
}

void FirstRunSetup(TdmMis& dm)
{
    // A second run in the same process must not find the book or the branch answer of the first.
    current = {};
    PostStartupStatus(translated("Creating Database or connecting to SERVER"));
    const std::optional<int> language = ShowSelectLanguageForm(dm);
    if (!language) {
        giveUp(dm);
        return;
    }
    if (*language < 100) {
        if (!ArabicMode)
            SetArabicMode();
        // Set before the book steps, since ShowSelectDemoCompForm chooses the sample image by this
        // name.
        LanguageName = QStringLiteral("ARABIC");
    } else {
        LanguageName = QStringLiteral("ENGLISH");
    }
    // The preferences' own texts in the language chosen.
    Globals::ReadAllPrefs();
    // The message boxes that bring no caption of their own speak it too.
    setApplicationTitle(translated("QUILLMERE ACCOUNTING SYSTEM"));
    StartupScreens::instance().welcome();
    showExplanations();
    if (ask("Continue with application configuration?") != DialogAnswer::Yes) {
        giveUp(dm);
        return;
    }
    const std::optional<int> where = SetDemoCompany(dm);
    // The user has been told the reason by then, so this leaves without a message of its own.
    if (!where || dm.terminating)
        return;
    // Cleared in memory and in the settings only here: each earlier return leaves the mark, and
    // the set-up starts over next time.
    ConfigRec.Initialize.FirstTimeToRun = false;
    WriteSetting(Initialize, QStringLiteral("FirstTimeToRun"), QStringLiteral("0"));
    // The language chosen is the start-up language from now on, also for
    // the preferences read before it was chosen.
    const int startLanguage = LanguageName == QLatin1String("ARABIC") ? 1025 : 1033;
    PrefRec.App.ApplicLang = SavedPrefRec.App.ApplicLang = startLanguage;
    WriteSetting(App, QStringLiteral("ApplicLang"), QString::number(startLanguage));
    WriteSetting(QStringLiteral("Default"), QStringLiteral("WelcomeEntryWasShown"), QStringLiteral("1"));
    ConfigRec.Initialize.ApplicIniLevel = 5;
    WriteSetting(Initialize, QStringLiteral("ApplicIniLevel"), QStringLiteral("5"));
    if (*where == 1) {
        // Drops the books listed so far, so that the server's book, added below, is the only one
        // in the list.
        dm.cdsCompList->emptyDataSet();
        showMessage(translated("The connection to the database was established successfully. You can use the application normally from now on)"));
    } else {
        showMessage(translated("A demo company was created. To create your own company, Select \"Create new company database\" from "
                               "(Main menu/File)"));
    }
    // Has to precede SetAsDefaultCompany, which refuses a book that the list does not hold.
    AddCurrentBookToList(*dm.cdsCompList);
    // A book made here had its branch number asked already.
    SetAsDefaultCompany(*dm.cdsCompList, GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName),
                        !current.branchAsked);
}

std::optional<int> ShowSelectLanguageForm(TdmMis& dm, const std::function<bool(int code)>& offered)
{
    ClientDataSet builtIn;
    auto* loaded = qobject_cast<ClientDataSet*>(FindComponentByName(QStringLiteral("cdsSupLanguages"), dm));
    // The program's own list serves only when it exists and is open; a missing component or one of
    // another type gives null and leads to the built-in languages.
    ClientDataSet& supported = loaded && loaded->active() ? *loaded : builtIn;
    if (&supported == &builtIn)
        fillLanguages(builtIn);
    ClientDataSet chosen;
    if (offered) {
        // Called just for the fields and the index; the rows it brings are emptied at once and
        // replaced by those that offered accepts.
        fillLanguages(chosen);
        chosen.emptyDataSet();
        ClientDataSet rows;
        // The scan runs on a cursor of its own, so the position in the shared language list does
        // not move.
        rows.cloneCursor(supported, true);
        for (rows.first(); !rows.eof(); rows.next()) {
            const int code = rows.fieldByName(QStringLiteral("Code")).asInteger();
            if (offered(code))
                chosen.appendRecord({code, rows.fieldByName(QStringLiteral("Description")).asString()});
        }
        chosen.first();
    }
    ClientDataSet& languages = offered ? chosen : supported;
    if (!StartupScreens::instance().selectRecord(languages, QStringLiteral("Description"), translated("Language")))
        return std::nullopt;
    // The selection leaves the cursor on the chosen row, so the code is read from there.
    return languages.fieldByName(QStringLiteral("Code")).asInteger();
}

std::optional<int> SetDemoCompany(TdmMis& dm)
{
    const DialogAnswer onServer = ask("Are you connecting to a server established database?");
    if (onServer == DialogAnswer::Cancel) {
        giveUp(dm);
        return std::nullopt;
    }
    if (onServer == DialogAnswer::Yes) {
        const DialogAnswer create =
            ask("Normally the database have already been created. If not it needs to be created. Create database?");
        if (create == DialogAnswer::Cancel) {
            giveUp(dm);
            return std::nullopt;
        }
        if (create == DialogAnswer::No) {
            PostStartupStatus(translated("Building a new connection to the database"));
            // This path makes no book and appoints no manager: the database is expected to have
            // its users, and the user logs in as one of them.
            if (!dm.GetAndSaveConnectionData(false)) {
                giveUp(dm);
                return std::nullopt;
            }
            showMessage(translated("Connecting data was set and saved. Now you need to login as normal user. Contact the Database administrator if you do not have a user name and password"));
            // 1 stands for a book on a server and 0 for a local one; FirstRunSetup chooses its
            // closing message by it.
            return 1;
        }
    }
    const bool remote = onServer == DialogAnswer::Yes;
    showMessage(translated("A Demo company will be created. You can create your specific company files now or later"));
    PostStartupStatus(remote ? translated("Creating a DEMO company database on a remote server.")
                             : translated("Creating a DEMO company database locally."));
    bool made = false;
    try {
        // The second step runs only after the first has succeeded, as it needs the image, server
        // and path left by it. An AppError from either is shown and counts as a failure.
        made = SetupRemoteServerConnection(dm, remote) && IntilizeDemoCompany(dm);
    } catch (const AppError& error) {
        showMessage(error.message());
    }
    // Covers the failures that have not ended the program yet, such as a refused retry or a
    // manager form that was left; after giveUp this message would be a second one.
    if (!made && !dm.terminating) {
        showMessage(translated("Failed to create Demo company application will be terminated"));
        dm.StopStartup();
    }
    // Relies on StopStartup having set terminating; otherwise a failed set-up would be returned as
    // a success.
    if (dm.terminating)
        return std::nullopt;
    return remote ? 1 : 0;
}

bool SetupRemoteServerConnection(TdmMis& dm, bool Remote)
{
    const std::optional<int> image = ShowSelectDemoCompForm(dm);
    // Tests whether a choice was made, not its value: image 0, the empty company, is a valid
    // answer.
    if (!image) {
        giveUp(dm);
        return false;
    }
    current.image = *image;
    QString suggested;
    if (Remote) {
        const std::optional<QString> address =
            inputOrCancel(translated("SERVER IP ADDRESS"), translated("Enter the server IP address:"), QStringLiteral("192.168.1.10"));
        if (!address || address->trimmed().isEmpty()) {
            giveUp(dm);
            return false;
        }
        ConfigRec.App.DatabaseServer = databaseServerOf(*address);
        ConfigRec.App.ServerNetName.clear();
        suggested = QStringLiteral("/var/lib/firebird/3.0/data/");
    } else {
        // An empty DatabaseServer marks a local book, and IntilizeDemoCompany later tests for just
        // that.
        ConfigRec.App.DatabaseServer.clear();
        ConfigRec.App.ServerNetName = GetThisComputerName();
        // Accepted as it stands, this folder leads demoDatabaseIn to a DEMO folder below Books.
        suggested = ApplicData::DataFolder() + QStringLiteral("Books/");
    }
    const std::optional<QString> folder =
        inputOrCancel(translated("database file path"), translated("Enter the database file path: "), suggested);
    if (!folder || folder->trimmed().isEmpty()) {
        giveUp(dm);
        return false;
    }
    ConfigRec.App.DatabaseName = demoDatabaseIn(folder->trimmed());
    // A local book can be made right away. One on a server needs the administrator's login, which
    // IntilizeDemoCompany asks for, so makeBookAndConnect makes it there.
    if (!Remote)
        current.madeBook = MakeCompanyDatabase(dm, {}, GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName), current.image);
    const QString book = GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
    ConfigRec.Comp.CompBookLocation = book;
    ConfigRec.Comp.CompanyName = book;
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("CompBookLocation"), book);
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("CompanyName"), book);
    const std::optional<int> branch = AskBranchNumber();
    if (!branch) {
        giveUp(dm);
        return false;
    }
    ConfigRec.Comp.BRANCH_ID = qint16(*branch);
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QString::number(*branch));
    // Keeps FirstRunSetup from asking for the branch number again when it sets the default
    // company.
    current.branchAsked = true;
    return true;
}

std::optional<int> ShowSelectDemoCompForm(TdmMis&)
{
    ClientDataSet sets;
    sets.fieldDefs().add(QStringLiteral("NDX"), FieldType::SmallInt);
    sets.fieldDefs().add(QStringLiteral("DEMO"), FieldType::String, 100);
    sets.createDataSet();
    sets.appendRecord({1, translated("SAMPLE COMPANY WITH ITS DATA")});
    sets.appendRecord({2, translated("EMPTY COMPANY")});
    sets.setIndexFieldNames(QStringLiteral("NDX"));
    // The list opens on the sample company, not on the row added last.
    sets.first();
    if (!StartupScreens::instance().selectRecord(sets, QStringLiteral("DEMO"), translated("Company")))
        return std::nullopt;
    const int choice = sets.fieldByName(QStringLiteral("NDX")).asInteger();
    // The setting holds the row chosen, 1 or 2, not the image number returned below.
    ConfigRec.Initialize.SetupCompDemo = choice;
    WriteSetting(Initialize, QStringLiteral("SetupCompDemo"), QString::number(choice));
    if (choice == 2)
        return 0;
    // The sample comes in two languages: row 1 gives image 1 under Arabic and image 2 otherwise,
    // while row 2 has already returned 0.
    return LanguageName == QLatin1String("ARABIC") ? 1 : 2;
}

bool IntilizeDemoCompany(TdmMis& dm)
{
    dm.ApplicationInitialSetup = true;
    // The destructor clears the flag on each way out, including the early returns and an exception
    // from a later step.
    struct Reset {
        TdmMis& dm;
        ~Reset() { dm.ApplicationInitialSetup = false; }
    } reset{dm};
    showMessage(translated("NOTE: What you are about to enter is the database administrator information"));
    QString port;
    QString address = ExtractServerIpAndPort(ConfigRec.App.DatabaseServer, port);
    // Each part may still carry the separator of the "host/port:" form, which the dialog should
    // not show; chop(0) leaves the text as it is.
    address.chop(address.endsWith(u'/') ? 1 : 0);
    port.chop(port.endsWith(u':') ? 1 : 0);
    for (;;) {
        const auto entry = StartupScreens::instance().connectionData(
            address, port, ConfigRec.App.DatabaseName, Administrator, true,
            [&dm](const ConnectionData& typed) { makeBookAndConnect(dm, typed); });
        // Both are needed: an entry alone does not prove that the login worked. Another round
        // starts from the path in ConfigRec, which makeBookAndConnect may have changed.
        if (entry && dm.sqlConn.isConnected())
            break;
        if (ask("Do you want to try again?") != DialogAnswer::Yes)
            return false;
    }
    // Written only once the connection stands, so the values of a failed try do not reach these
    // settings.
    WriteSetting(App, QStringLiteral("DatabaseServer"), ConfigRec.App.DatabaseServer);
    WriteSetting(App, QStringLiteral("DatabaseName"), ConfigRec.App.DatabaseName);
    // An empty name is this computer: the book opens with the embedded engine.
    WriteSetting(App, QStringLiteral("ServerNetName"), ConfigRec.App.ServerNetName);

    // Has to come before the employee steps, as an empty book has no branch yet for its first
    // employee.
    if (current.image == 0)
        startEmptyCompany(dm);
    // Closing and opening reads the rows afresh from the book just connected, including a company
    // and branch added above.
    for (ClientDataSet* dataSet : {dm.cdsCompany, dm.cdsBranches, dm.cdsEmployees}) {
        dataSet->close();
        dataSet->open();
    }
    PostStartupStatus(translated("Giving the sample employees their rights on the book"));
    // Must run before a manager is chosen: on a server it gives each employee with a login a
    // random password and an inactive user, which would undo the manager's own.
    setUpEmployeeUsers(dm);
    bool managed = false;
    // Existing employees are offered only in a local book that has some; on a server, or in an
    // empty book, a new manager is entered.
    if (!dm.cdsEmployees->isEmpty() && ConfigRec.App.DatabaseServer.isEmpty()) {
        showMessage(translated("You are logged in as an administrator. You need to login as a regular user"));
        if (dialogs().askYesNoCancel({}, translated("You can create a new user or access using one of the current users.")
                                             + u' ' + translated("Do you want to relogin using one of the existing employees?"))
            == DialogAnswer::Yes)
            managed = pickManager(dm);
    }
    // Also the fallback when picking was given up, so the set-up does not end without a manager.
    if (!managed && !addManager(dm))
        return false;
    // Read while the manager's row is still current; the administrator's connection is then
    // closed, since the user is to log in under this name.
    const QString login = employeeField(dm, "USER_ID").asString();
    dm.sqlConn.disconnect();
    // The login isolated, so that an Arabic text keeps its closing bracket.
    showMessage(translated("As a reminder, During login, use the following credentials; (User: ") + QChar(0x2068) + login
                + QChar(0x2069) + u')');
    return true;
}
