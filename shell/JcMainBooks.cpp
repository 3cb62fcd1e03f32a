/*
 * Manages the company books: it switches between them, creates new ones and changes the user. A
 * switch stores the settings snapshot of the book being left, writes the target's database name,
 * places the company list on its row and calls ReconnectCompanyBook, which closes the tables, asks
 * for the branch, connects and logs in. The cursor of the list is shared state:
 * ReconnectCompanyBook takes the company from the current row, so the row must be found first. A
 * failed switch tries to reconnect to the previous book. CreatingBasicCompany and
 * CompanySetupPending select how the reconnection logs in.
 */
#include "shell/JcMainBooks.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/QueryDataSet.h"
#include "foundation/Translate.h"
#include "ledger/GenShared.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/SettingsText.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ShellRights.h"
#include "startup/AccessControl.h"
#include "startup/BookCreation.h"
#include "startup/CompanyBooks.h"
#include "startup/FirstRun.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "startup/StartupMessages.h"
#include "startup/StartupScreens.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <optional>

using Globals::ConfigRec;

namespace JcMainBooks {

// createBasicCompany sets this for its whole run. ReconnectCompanyBook tests it before
// CompanySetupPending, which is set as well during a creation, so a basic company gets the
// administrator's lookups and its user tables at once.
bool CreatingBasicCompany = false;
// Takes the set-up level to start from and returns the level reached; 3 or more counts as
// finished. It may be empty, so it is tested before the call.
std::function<int(int level)> NewCompanyWizard;

namespace {
const QString NameField = QStringLiteral("NAME");
const QString BookField = QStringLiteral("BOOK_LOCATION");
const QString RegDataField = QStringLiteral("REG_DATA");

TModuleTables& moduleTables()
{
    static TModuleTables tables;
    return tables;
}

// True between a successful change to another user and the step back; ChangeUser reads it to
// choose the direction.
bool previousUserState = false;

DialogSeam& dialogs()
{
    return Dialogs::instance();
}

bool ask(const QString& text)
{
    return dialogs().askYesNo({}, text);
}

// Sets a flag for a scope and puts its old value back at the end.
class FlagSet {
public:
    // m_old is read in the initialiser list, before the body overwrites the flag. Nested guards on
    // one flag therefore unwind correctly: ReconnectCompanyBook sets ChangingCompanyBook to true
    // inside a caller that has done the same, and the inner guard puts back true, not false.
    FlagSet(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    // Runs on exceptions too, and overrides assignments made meanwhile, such as createCompanyBook
    // clearing CompanySetupPending.
    ~FlagSet() { m_flag = m_old; }
    FlagSet(const FlagSet&) = delete;
    FlagSet& operator=(const FlagSet&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// ---- Snapshot text ----

// The preference sections that travel whole with a book.
const QStringList SnapshotSections = {
    QStringLiteral("ACCOUNTS"),     QStringLiteral("PAYABLE"),  QStringLiteral("PURCHASING"), QStringLiteral("RECEIVABLE"),
    QStringLiteral("SALES"),        QStringLiteral("INVENTORY"), QStringLiteral("CASH_INVOICE"), QStringLiteral("MIS_PREF"),
    QStringLiteral("PRINT_JOB"),    QStringLiteral("OPERATING"), QStringLiteral("USER_CONFIG"),
};
// The application's own preferences of the section APPLICATION, which
// also holds the connection.
const QStringList SnapshotApplicationKeys = {
    QStringLiteral("PrinterName"),       QStringLiteral("AcroPrinterName"),   QStringLiteral("ReportPrinterName"),
    QStringLiteral("SalesPrinterName"),  QStringLiteral("StorePrinterName"),  QStringLiteral("CashPrinterName"),
    QStringLiteral("ApplicLang"),        QStringLiteral("ReportingLangIsArabic"), QStringLiteral("PrintingDestination"),
    QStringLiteral("ApplicArabicFont"),  QStringLiteral("ApplicEnglishFont"), QStringLiteral("SecondLanguage"),
    QStringLiteral("CompanyEmail"),      QStringLiteral("BranchEmail"),
};

// ---- The list ----

ClientDataSet& compList()
{
    return *dmMis->cdsCompList;
}

// Besides answering, this moves the list to the book's row, and several callers use it for that
// alone before edit() or a reconnection. An empty name is refused without touching the cursor.
bool holdsBook(ClientDataSet& list, const QString& book)
{
    return !book.isEmpty() && list.locate(BookField, book, LocateOption::CaseInsensitive);
}

void postBookRow(ClientDataSet& list, const QString& name, const QString& book, const QString& snapshot = {})
{
    list.append();
    try {
        list.fieldByName(NameField).setAsString(name);
        list.fieldByName(BookField).setAsString(book);
        if (!snapshot.isEmpty())
            list.fieldByName(RegDataField).setAsString(snapshot);
        list.post();
    } catch (const AppError&) {
        // Takes the half-filled row out again, so the list is not left in insert state when the
        // caller handles the error.
        list.cancel();
        throw;
    }
}

// Edits the row the cursor is on; the caller has to find the book first. SaveCompList is also left
// to the caller.
void setRegData(ClientDataSet& list, const QString& snapshot)
{
    list.edit();
    list.fieldByName(RegDataField).setAsString(snapshot);
    list.post();
}

// Changes ConfigRec and the stored setting together. currentBookName and BookDatabaseName read the
// value in memory, so a switch takes effect for them from here on.
void writeDatabaseName(const QString& database)
{
    ConfigRec.App.DatabaseName = database;
    WriteSetting(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName"), database);
}

void writeCompany(const QString& book, const QString& name)
{
    ConfigRec.Comp.CompBookLocation = book;
    ConfigRec.Comp.CompanyName = name;
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("CompBookLocation"), book);
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("CompanyName"), name);
}

void writeInitialize(int level)
{
    ConfigRec.Initialize.ApplicIniLevel = level;
    WriteSetting(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), QString::number(level));
}

void clearInitialInventory()
{
    ConfigRec.Initialize.InitialInvSetUpData = false;
    WriteSetting(QStringLiteral("INITIALIZE"), QStringLiteral("InitialInvSetUpData"), QStringLiteral("0"));
}

// The book is derived from the database path, not from CompBookLocation, so after
// writeDatabaseName it already names the new book.
QString currentBookName()
{
    return GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
}

// An empty id is refused explicitly; otherwise it would equal an administrator id that is not
// configured.
bool isAdministratorId(const QString& userId)
{
    return !userId.isEmpty() && userId.compare(ConfigRec.App.DbAdminLoginId, Qt::CaseInsensitive) == 0;
}

// ---- Tables of the data modules ----

void closeTables()
{
    dmMis->sqlConn.disconnect();
    if (dmMain) {
        if (dmMain->cdsPeriods->active())
            dmMain->cdsPeriods->emptyDataSet();
        dmMain->CloseAllTbls();
    }
    dmReport->CloseBasicTbls();
    dmReport->CloseGenLookUpTbls();
    if (moduleTables().closeAll)
        moduleTables().closeAll();
}

void openUserTables()
{
    dmReport->OpenBasicTbls();
    dmReport->OpenGenLookUpTbls();
    if (dmMain)
        dmMain->OpenCurUserTbls();
    if (moduleTables().openForUser)
        moduleTables().openForUser();
    dmMis->AdjustActualOrgStructureToDepDiv(false);
}

// The administrator's connection with his tables and lookups; false when
// he gave up.
bool connectAdministrator(bool withLookups)
{
    if (!dmMis->ConnectAsAdmin())
        return false;
    dmMis->OpenAdminTbls();
    if (withLookups) {
        dmMis->AdjustActualOrgStructureToDepDiv(false);
        dmReport->AdminLoadLookUpData(-1);
        dmReport->AdminLoadFilterLookUpData();
    }
    return true;
}

// The login of the person at the keyboard on the book just connected. A
// login given up here ends only the switch, not the program.
bool logInUser()
{
    CurUserLoggedIn = false;
    const QString remembered = PrevUserDbUserId;
    // The login runs with a non-empty PrevUserDbUserId: the value already there, else the present
    // user's id, else "-". The remembered value comes back afterwards, on an exception as well, so
    // the temporary one does not outlast the call.
    if (PrevUserDbUserId.isEmpty())
        PrevUserDbUserId = dmMis->CurUserDbUserId.isEmpty() ? QStringLiteral("-") : dmMis->CurUserDbUserId;
    bool loggedIn = false;
    try {
        loggedIn = dmReport->ProvidePasWrdAndLogInAsUser();
    } catch (...) {
        PrevUserDbUserId = remembered;
        throw;
    }
    PrevUserDbUserId = remembered;
    if (!loggedIn)
        return false;
    dmReport->SetCurUserData(isAdministratorId(dmMis->CurUserDbUserId));
    CurUserLoggedIn = true;
    return true;
}

// ---- Switching ----

struct TBookPlace {
    QString database;
    QString book;
    QString name;
};

TBookPlace currentPlace()
{
    return {ConfigRec.App.DatabaseName, ConfigRec.Comp.CompBookLocation, ConfigRec.Comp.CompanyName};
}

// Goes back to a book after a switch failed; the program ends when even
// that book cannot be reached.
// ReconnectCompanyBook; a failure is shown (a cancel is not) and gives false.
bool reconnectOrTell()
{
    try {
        return ReconnectCompanyBook();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    return false;
}

void returnTo(const TBookPlace& place)
{
    writeDatabaseName(place.database);
    // The row must be current before the reconnection, which copies its book and name into the
    // settings. If the remembered book is not listed, the book name derived from the old database
    // path is tried instead.
    if (!holdsBook(compList(), place.book))
        compList().locate(BookField, GetCompBookNameFromDbFilePath(place.database), LocateOption::CaseInsensitive);
    inform("Switching back to the previous company");
    const bool back = reconnectOrTell();
    if (!back) {
        inform("Could not connect to the database as administrator");
        dmMis->StopStartup();
    }
}

// After the reconnection: the company row names this book, and the book's
// snapshot is entered (or, when it has none, taken).
void settleEnteredBook(ClientDataSet& list)
{
    const QString book = currentBookName();
    ClientDataSet& company = *dmMis->cdsCompany;
    if (company.active() && !company.isEmpty()
        && company.fieldByName(BookField).asString().compare(book, Qt::CaseInsensitive) != 0) {
        inform("The application shows to different company book location. It will be changed to the selected");
        company.edit();
        company.fieldByName(BookField).setAsString(book);
        company.post();
        dmMis->UpdateServer(company);
    }
    if (!holdsBook(list, book))
        return;
    const QString snapshot = list.fieldByName(RegDataField).asString();
    // A listed book without a snapshot takes over the settings now in force; otherwise its own are
    // replayed.
    if (snapshot.isEmpty()) {
        setRegData(list, TakeSettingsSnapshot());
        SaveCompList(list);
    } else {
        EnterSettingsSnapshot(snapshot);
    }
}

// The first user of a basic company: the current employee row of the new
// book gets the names and the login the user types.
void createFirstUser()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.isEmpty())
        employees.append();
    else
        employees.edit();
    employees.fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(1);
    employees.fieldByName(QStringLiteral("LAST_NAME"))
        .setAsString(dialogs().inputText(tr("New Employee"), tr("Enter user last name: "), {}));
    employees.fieldByName(QStringLiteral("NAME")).setAsString(dialogs().inputText(tr("New Employee"), tr("Enter user name: "), {}));
    inform("You will enter your user and password, Write them down in order to use them when starting the application");
    // Repeats until the employee row is saved and the database login exists, or the user stops.
    // The names typed above are kept between rounds; just the id and password are asked again.
    for (;;) {
        const QString user = dialogs().inputText(tr("New Employee"), tr("Enter user database ID: "), {}).trimmed();
        const QString password = dialogs().maskedInput(tr("New Employee"), tr("Enter user database password: "), {});
        bool made = false;
        try {
            // After a failed round the row may have been posted already and has to be reopened; in
            // the first round it is still in edit or insert state.
            if (employees.state() == DataSetState::Browse)
                employees.edit();
            employees.fieldByName(QStringLiteral("USER_ID")).setAsString(user);
            employees.post();
            dmMis->SetEmployeePasWrd(password, password);
            if (employees.state() != DataSetState::Browse)
                employees.post();
            dmMis->UpdateServer(employees);
            // A change count of 0 means the server took the employee row. The login is created
            // after that check, so a rejected row does not leave a database user without an
            // employee.
            made = employees.changeCount() == 0 && dmMis->AddDbUserToDatabase(user, password, {});
        } catch (const AbortError&) {
        } catch (const AppError& error) {
            ShowApplicationError(error);
        }
        if (made) {
            AccessControl(*dmMis).SetAsAdmin();
            dmMis->CurUserDbUserId = user;
            dmMis->CurUserDbPasWrd = password;
            return;
        }
        // Refusing another try throws; createCompanyBook shows the message and returns to the
        // previous company.
        if (!ask(tr("Error, do you want to try again")))
            throw AppError(tr("Operation was aborted by user"));
    }
}

// The fiscal year of the calendar year with its periods and the branch
// periods.
void createCalendarYear()
{
    if (!dmMain)
        return;
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (!years.active())
        years.open();
    // Comparing the counts tells whether a year was added. With 0 years before and 1 after,
    // periods and branch periods are made; if the calendar year already existed the counts are
    // equal and they are not made again.
    const int before = years.recordCount();
    EnsureCalendarFiscalYear();
    if (years.recordCount() > before) {
        if (!dmMain->cdsBranchPeriodsByYear->active())
            dmMain->cdsBranchPeriodsByYear->open();
        StorePeriodsInFiscalYear();
        CreateBranchPeriods();
    }
    dmMain->SetCurFiscalYearCds();
}

// Chooses the employee who manages the new company and asks his password:
// his login is checked by the server, or by the stored hash on a book
// without one. False when the user gives up.
bool reconnectAsChosenEmployee()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.isEmpty())
        return false;
    for (;;) {
        const QString user = employees.fieldByName(QStringLiteral("USER_ID")).asString();
        const QString password = dialogs().maskedInput(tr("Login"), tr("Enter the password of the user ") + user + u':', {});
        if (password.isEmpty())
            return false;
        // On a server book this is true without a check, because the server judges the login in
        // the reconnection below. Without a server the typed password is compared with the stored
        // hash first.
        const bool accepted = dmMis->ConnectsThroughServer()
                              || VerifyUserPasWrd(password, dmMis->EmployeePasWrdHash(
                                                                employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asLargeInt()));
        if (accepted && dmReport->ReConnectUserToDatabaseAndSetHisInfo(user, password))
            return true;
        if (!ask(tr("You entered either a wrong password or wrong user name, try again?")))
            return false;
    }
}

// The previous company of a creation.
struct TPreviousCompany {
    QString book;
    QString name;
    QString database;
};

void addNewBookToList(ClientDataSet& list, const QString& book)
{
    if (holdsBook(list, book))
        return;
    postBookRow(list, book, book);
    SaveCompList(list);
}

TPreviousCompany rememberPreviousCompany(ClientDataSet& list, const QString& book, const QString& newDatabase)
{
    TPreviousCompany previous;
    previous.book = currentBookName();
    previous.name = ConfigRec.Comp.CompanyName;
    previous.database = ConfigRec.App.DatabaseName;
    // The snapshot has to be taken while the settings still belong to the previous book.
    if (holdsBook(list, previous.book))
        StoreSnapshotOfBook(list, previous.book);
    // Storing the snapshot moved the cursor; the list must stand on the new book for the
    // reconnection that follows.
    holdsBook(list, book);
    writeCompany(book, book);
    writeDatabaseName(newDatabase);
    return previous;
}

void switchBackToPrevious(ClientDataSet& list, const TPreviousCompany& previous)
{
    // Without a listed row there is nothing to reconnect to, and the settings stay as they are.
    // The call also puts the cursor on the row that the reconnection reads.
    if (!holdsBook(list, previous.book))
        return;
    writeCompany(previous.book, previous.name);
    writeDatabaseName(previous.database);
    inform("Switching back to the previous company");
    CompanySetupPending = false;
    try {
        FlagSet switching(ChangingCompanyBook, true);
        if (!ReconnectCompanyBook())
            dmMis->StopStartup();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    clearInitialInventory();
}

// The company row's name asked (basic company) or read (empty company);
// the list row takes it with a snapshot of the settings.
void nameCompany(ClientDataSet& list, const QString& book, bool askName)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    if (company.isEmpty())
        company.append();
    else
        company.edit();
    if (askName)
        company.fieldByName(NameField).setAsString(dialogs().inputText(tr("New Company"), tr("Enter the name of your company: "), {}));
    company.fieldByName(BookField).setAsString(book);
    company.post();
    dmMis->UpdateServer(company);
    const QString name = company.fieldByName(NameField).asString();
    // Puts the cursor on the book's row before edit(); a missing row ends the set-up with an
    // error.
    if (!holdsBook(list, book))
        throw AppError(tr("Company was not found"));
    list.edit();
    if (!name.isEmpty())
        list.fieldByName(NameField).setAsString(name);
    list.fieldByName(RegDataField).setAsString(TakeSettingsSnapshot());
    list.post();
    SaveCompList(list);
    writeCompany(book, name.isEmpty() ? book : name);
}

// Makes the book from the image, lists it, enters it as the database
// administrator with CompanySetupPending set and runs the set-up; a set-up
// that fails or is given up goes back to the previous company. The book's
// name when the set-up finished.
QString createCompanyBook(ClientDataSet& list, const QString& book, int image, const std::function<bool()>& setUp)
{
    // Nothing has been listed or switched yet, so an empty result can simply return.
    const QString database = CreateDatabase(*dmMis, {}, book, image);
    if (database.isEmpty())
        return {};
    addNewBookToList(list, book);
    const TPreviousCompany previous = rememberPreviousCompany(list, book, database);
    FlagSet setup(CompanySetupPending, true);
    clearInitialInventory();
    try {
        {
            // The inner block ends the switching flag before setUp runs, while CompanySetupPending
            // stays set.
            FlagSet switching(ChangingCompanyBook, true);
            if (!ReconnectCompanyBook())
                throw AbortError();
        }
        // setUp has three outcomes: true finishes, false goes back quietly, and an exception goes
        // back after an AppError has been shown. AbortError stands for giving up and shows
        // nothing.
        if (!setUp()) {
            switchBackToPrevious(list, previous);
            return {};
        }
        // Cleared before the user's tables are opened, since the set-up is over; the guard above
        // restores the earlier value on return.
        CompanySetupPending = false;
        openUserTables();
    } catch (const AbortError&) {
        switchBackToPrevious(list, previous);
        return {};
    } catch (const AppError& error) {
        ShowApplicationError(error);
        switchBackToPrevious(list, previous);
        return {};
    }
    return book;
}

// A basic company: the sample image, named, its first user and the
// calendar year's periods; then the program logs in as that user.
QString createBasicCompany(ClientDataSet& list, const QString& book)
{
    FlagSet basic(CreatingBasicCompany, true);
    return createCompanyBook(list, book, 1, [&list, &book] {
        nameCompany(list, book, true);
        createFirstUser();
        createCalendarYear();
        dmMis->sqlConn.disconnect();
        if (!dmReport->ReConnectUserToDatabaseAndSetHisInfo(dmMis->CurUserDbUserId, dmMis->CurUserDbPasWrd))
            throw AbortError();
        return true;
    });
}

// An empty company: the empty image, finished by the new-company wizard;
// below level 3 the program goes back to the previous company.
QString createEmptyCompany(ClientDataSet& list, const QString& book)
{
    return createCompanyBook(list, book, 0, [&list, &book] {
        // Without a wizard the level is 0, so the book is made but the program goes back to the
        // previous company.
        const int level = NewCompanyWizard ? NewCompanyWizard(0) : 0;
        if (!NewCompanyWizard)
            inform("The new company wizard is not available yet");
        if (level < 1)
            return false;
        // Runs from level 1 on, so at level 1 or 2 a manager is still chosen although the set-up
        // then counts as unfinished.
        const bool chosen = ChooseSystemManager();
        if (level < 3)
            return false;
        const bool asChosen = chosen && ask(tr("Do you want to relogin using the selected employee?"));
        // Tries the chosen employee first. If none was chosen, the offer was declined or that
        // login was given up, the ordinary login follows, and failing that too aborts the
        // creation.
        if (!(asChosen && reconnectAsChosenEmployee()) && !dmReport->ProvidePasWrdAndLogInAsUser())
            throw AbortError();
        nameCompany(list, book, false);
        return true;
    });
}
}

// ---- Book names and paths ----

QString TypedBookNameProblem(const QString& book)
{
    // Stricter than BookDatabaseName, because this checks a name typed for a new book, while that
    // one also has to accept DemoBook. The text is returned untranslated; callers here pass it to
    // TranslateMessageText.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,30}$"));
    if (book.compare(DemoBook, Qt::CaseInsensitive) == 0)
        return QStringLiteral("DEMO is reserved by the system");
    if (!allowed.match(book).hasMatch())
        return QStringLiteral("A company identifier holds 1 to 30 of the letters A to Z, the digits 0 to 9, \"_\" and \"-\"");
    return {};
}

QString BookDatabaseName(const QString& book)
{
    const QString database = ConfigRec.App.DatabaseName;
    if (database.isEmpty())
        throw AppError(tr("The path to the database files is blank"));
    // Rejects whatever could make the name other than one folder level: separators, the two dot
    // names, a drive colon or a NUL character.
    if (book.isEmpty() || book == QLatin1String(".") || book == QLatin1String("..") || book.contains(u'/')
        || book.contains(u'\\') || book.contains(u':') || book.contains(QChar(0)))
        throw AppError(tr("Wrong company name"));
    const QString base = GetBasePathFromDbFilePath(database);
    if (base.isEmpty())
        throw AppError(tr("Wrong company name"));
    // A path with backslashes on a server follows that machine's rules, which std::filesystem here
    // need not share, so it is joined as text.
    if (!ConfigRec.App.DatabaseServer.isEmpty() && base.contains(u'\\'))
        return BookDatabasePath(base, book); // a Windows server's path
    namespace fs = std::filesystem;
    const fs::path basePath = fs::path(base.toStdString()).lexically_normal();
    const fs::path bookPath = (basePath / book.toStdString() / DatabaseFileName).lexically_normal();
    // With base /data and book ACME the relative path begins with ACME and passes. If normalising
    // led outside the base, it would begin with ".." and be refused.
    const fs::path relative = bookPath.lexically_relative(basePath);
    if (relative.empty() || *relative.begin() == "..")
        throw AppError(tr("Wrong company name"));
    return QString::fromStdString(bookPath.string());
}

// ---- Settings snapshot ----

bool IsSnapshotKey(const QString& section, const QString& key)
{
    // The pattern matches anywhere in the key and is applied before the section is looked at:
    // DatabaseName is refused through "database", while CompanyEmail in APPLICATION passes. Both
    // taking and entering a snapshot use this test.
    static const QRegularExpression secret(QStringLiteral("pas|pwd|secret|codec|login|database|server|user"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (key.isEmpty() || secret.match(key).hasMatch())
        return false;
    if (section.compare(QLatin1String("APPLICATION"), Qt::CaseInsensitive) == 0)
        return SnapshotApplicationKeys.contains(key, Qt::CaseInsensitive);
    return SnapshotSections.contains(section, Qt::CaseInsensitive);
}

QString TakeSettingsSnapshot()
{
    const SettingsStore& store = ApplicData::SettingsStore();
    QString text;
    for (const QString& section : store.sections()) {
        QString lines;
        for (const QString& key : store.keys(section)) {
            // Values are escaped because the snapshot is read back line by line, and a raw line
            // break inside a value would cut it in two.
            if (IsSnapshotKey(section, key))
                lines += key + u'=' + SettingsText::escape(store.readString(section, key)) + u'\n';
        }
        if (!lines.isEmpty())
            text += u'[' + section + QStringLiteral("]\n") + lines;
    }
    return text;
}

void EnterSettingsSnapshot(const QString& snapshot)
{
    QString section;
    for (QString line : snapshot.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // The first equals sign ends the key, so the value may contain more of them:
        // "PrinterName=a=b" gives the value "a=b".
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || section.isEmpty())
            continue;
        const QString key = line.left(equals);
        // The filter applies on entry as well, so a DatabaseName line in the stored text cannot
        // move the connection to another database.
        if (IsSnapshotKey(section, key))
            WriteSetting(section, key, SettingsText::unescape(QStringView(line).mid(equals + 1)));
    }
    // Brings the preferences in memory in line with what was just written. Settings the snapshot
    // does not mention keep their present value.
    Globals::ReadAllPrefs();
    Globals::ReadOperatingConfig();
}

void StoreSnapshotOfBook(ClientDataSet& list, const QString& book)
{
    // Throws for an unlisted book, which is why callers unsure of the row test holdsBook
    // beforehand. Afterwards the cursor stands on this book.
    if (!holdsBook(list, book))
        throw AppError(tr("Company was not found"));
    setRegData(list, TakeSettingsSnapshot());
    SaveCompList(list);
}

// ---- Switching books ----

void SetModuleTables(const TModuleTables& tables)
{
    moduleTables() = tables;
}

bool ReconnectCompanyBook()
{
    FlagSet switching(ChangingCompanyBook, true);
    closeTables();
    ClientDataSet& list = compList();
    WriteSetting(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName"), ConfigRec.App.DatabaseName);
    // The company settings come from the current row, so the caller must have placed the list on
    // the book that DatabaseName points to.
    if (!list.isEmpty())
        writeCompany(list.fieldByName(BookField).asString(), list.fieldByName(NameField).asString());
    const std::optional<int> branch = AskBranchNumber();
    // Giving up here leaves the tables closed; the caller has to go back to a reachable book.
    if (!branch)
        return false;
    ConfigRec.Comp.BRANCH_ID = qint16(*branch);
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QString::number(*branch));
    if (CreatingBasicCompany) {
        if (!connectAdministrator(true))
            return false;
        CurUserIsDbAdmin = true;
    } else if (CompanySetupPending) {
        // This path returns before openUserTables and without a user login. createCompanyBook
        // opens those tables after the set-up.
        if (!connectAdministrator(false))
            return false;
        CurUserIsDbAdmin = true; // the set-up works as the database administrator
        return true;
    } else if (!connectAdministrator(true) || !logInUser()) {
        return false;
    }
    openUserTables();
    return true;
}

QString CurrentListedBook(ClientDataSet& list)
{
    const QString book = currentBookName().toUpper();
    if (book.isEmpty())
        throw AppError(tr("Company was not found"));
    if (holdsBook(list, book))
        return list.fieldByName(BookField).asString();
    // Declining gives an empty name, which callers take as a cancelled switch.
    if (!ask(tr("The company configuration data record was not found, Continue anyhow?")))
        return {};
    postBookRow(list, book, book);
    SaveCompList(list);
    return book;
}

bool OpenCompanyBook(const QString& book)
{
    ClientDataSet& list = compList();
    const QString current = CurrentListedBook(list);
    if (current.isEmpty())
        return false;
    const TBookPlace left = currentPlace();
    // An empty book means that DatabaseName has already been set by the caller, as
    // SelectDemoCompany does, so just the reconnection remains.
    if (!book.isEmpty()) {
        // Checked before the switch begins: a bad name throws while the settings still name the
        // current book.
        const QString database = BookDatabaseName(book);
        StoreSnapshotOfBook(list, current);
        if (!holdsBook(list, book)) {
            // The snapshot argument is read before postBookRow appends, while the cursor is still
            // on the book being left. A new book thus starts with a copy of the current settings
            // text.
            postBookRow(list, book, book, list.fieldByName(RegDataField).asString());
            SaveCompList(list);
        }
        holdsBook(list, book);
        writeDatabaseName(database);
    }
    const bool entered = reconnectOrTell();
    if (!entered) {
        returnTo(left);
        return false;
    }
    settleEnteredBook(list);
    return true;
}

bool ResumeCompanySetup()
{
    ClientDataSet& list = compList();
    const QString newBook = GetCompBookNameFromDbFilePath(ConfigRec.Initialize.NewCompanyDbName);
    if (newBook.isEmpty())
        throw AppError(tr("Company was not found"));
    const QString database = BookDatabaseName(newBook);
    const TBookPlace previous = currentPlace();
    const QString previousBook = currentBookName();
    if (holdsBook(list, previousBook))
        StoreSnapshotOfBook(list, previousBook);
    if (!holdsBook(list, newBook)) {
        postBookRow(list, newBook, newBook);
        SaveCompList(list);
    }
    holdsBook(list, newBook);
    writeDatabaseName(database);
    inform("When asked to log in, use DB system administrator credentials");
    bool connected = false;
    {
        // The flag covers the reconnection alone, so that it stops at the administrator's
        // connection and asks for no user login; the login follows once the wizard has finished.
        FlagSet setup(CompanySetupPending, true);
        connected = reconnectOrTell();
    }
    int level = 0;
    if (connected) {
        if (NewCompanyWizard)
            level = NewCompanyWizard(ConfigRec.Initialize.ApplicIniLevel);
        else
            inform("The new company wizard is not available yet");
    }
    if (level > 2) {
        inform("The new company is active now!");
        if (logInUser())
            openUserTables();
        return true;
    }
    if (!holdsBook(list, GetCompBookNameFromDbFilePath(previous.database))) {
        inform("previous Company was not found");
        return false;
    }
    returnTo(previous);
    return false;
}

bool UseDemoCompany()
{
    if (!ask(tr("Sure you want to change current company to the supplied sample company?")))
        return false;
    return OpenCompanyBook(DemoBook);
}

bool SelectDemoCompany()
{
    if (!ask(tr("Sure you want to select another demo company?")))
        return false;
    const std::optional<int> choice = ShowSelectDemoCompForm(*dmMis);
    if (!choice)
        return false;
    ClientDataSet& list = compList();
    const QString current = CurrentListedBook(list);
    if (current.isEmpty())
        return false;
    StoreSnapshotOfBook(list, current);
    // Taken before writeDatabaseName, so a failed creation can return to the book that was open.
    const TBookPlace left = currentPlace();
    // DEMO may be the book now in use, so the tables are closed before its database is made again.
    closeTables();
    const QString database = CreateDatabase(*dmMis, {}, DemoBook, *choice);
    if (database.isEmpty()) {
        returnTo(left);
        throw AppError(tr("Error:  Operation canceled"));
    }
    writeDatabaseName(database);
    if (!holdsBook(list, DemoBook)) {
        postBookRow(list, DemoBook, DemoBook);
        SaveCompList(list);
    }
    return OpenCompanyBook({});
}

bool ConnectElsewhere()
{
    ClientDataSet& list = compList();
    const TBookPlace left = currentPlace();
    // TBookPlace has no server, so it is remembered separately and goBack restores it before
    // returnTo reconnects.
    const QString leftServer = ConfigRec.App.DatabaseServer;
    const QString oldBase = GetBasePathFromDbFilePath(left.database);
    if (const QString current = currentBookName(); holdsBook(list, current))
        StoreSnapshotOfBook(list, current);
    const auto goBack = [&] {
        ConfigRec.App.DatabaseServer = leftServer;
        WriteSetting(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseServer"), leftServer);
        returnTo(left);
    };
    // Repeats until the connection data works or the user declines another try. An abort shows no
    // message but leads to the same question.
    for (;;) {
        bool connected = false;
        try {
            connected = dmMis->GetAndSaveConnectionData(true);
        } catch (const AbortError&) {
        } catch (const AppError& error) {
            ShowApplicationError(error);
        }
        if (connected)
            break;
        if (!ask(tr("login failed... maybe wrong credential or wrong database path, Try again?"))) {
            goBack();
            return false;
        }
    }
    const QString book = currentBookName();
    const QString newBase = GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName);
    if (book.isEmpty()) {
        goBack();
        throw AppError(tr("wrong database file name"));
    }
    // The list describes books under one base path. When the base changes, its rows no longer
    // apply and are rebuilt for the new one.
    if (newBase != oldBase) {
        list.emptyDataSet();
        QStringList books;
        // Folders are listed when no server is set, since the base is then a path on this machine.
        // In other cases, or when nothing is found, the list gets the connected book as its one
        // row.
        if (ask(tr("Path change. Do you want to edit company name table?")) && ConfigRec.App.DatabaseServer.isEmpty())
            books = ListBookFolders(newBase);
        if (books.isEmpty())
            books.append(book);
        bool direct = false;
        bool asked = false;
        for (const QString& each : books) {
            // Asked in the first round and remembered for the rest: "Yes" postpones the
            // descriptions and the identifier serves as the name, "No" asks for a description per
            // book.
            if (!asked) {
                direct = !ask(tr("To edit company description later select \"Yes\",  or \"No\" for direct editing"));
                asked = true;
            }
            QString name = each;
            if (direct) {
                name = dialogs().inputText(tr("Company Description"), tr("Enter Description:"), each).trimmed();
                if (name.isEmpty())
                    name = each;
            }
            try {
                // A row that cannot be posted is logged and skipped, so the other books still get
                // in.
                postBookRow(list, name, each);
            } catch (const AppError& error) {
                ApplicData::LogClientError(error.message());
            }
        }
        SaveCompList(list);
    } else if (!holdsBook(list, book)) {
        postBookRow(list, book, book);
        SaveCompList(list);
    }
    holdsBook(list, book);
    const bool entered = reconnectOrTell();
    if (!entered) {
        goBack();
        return false;
    }
    settleEnteredBook(list);
    return true;
}

bool AddCompToList(ClientDataSet& list)
{
    // Adds a list row and nothing more; no database is created and the current book stays open.
    const QString name = dialogs().inputText(tr("COMPANY NAME"), tr("Enter the company name: "), {}).trimmed();
    if (name.isEmpty()) {
        inform("no value was entered, operation will be canceled");
        return false;
    }
    const QString book =
        dialogs()
            .inputText(tr("Enter The COMPANY book location"),
                       tr("Enter an identifier for the new company. (Not more than 30 characters): "), {})
            .trimmed();
    if (book.isEmpty()) {
        inform("no value was entered, operation will be canceled");
        return false;
    }
    if (const QString problem = TypedBookNameProblem(book); !problem.isEmpty()) {
        dialogs().showMessage(DialogKind::Error, {}, TranslateMessageText(problem));
        return false;
    }
    try {
        postBookRow(list, name, book);
    } catch (const AppError& error) {
        dialogs().showMessage(DialogKind::Error, {}, error.message());
        return false;
    }
    SaveCompList(list);
    return true;
}

// ---- New company ----

TCreateRefusal CreateCompanyRefusal()
{
    const TUserRights rights = CurrentUserRights();
    TCreateRefusal refusal;
    // A database administrator passes at once. Level 1 or below is refused, without a message if
    // bit 11 of ApplicAccess is set; level 2 is refused with a message; level 3 and above pass.
    if (rights.IsDbAdmin)
        return refusal;
    if (rights.SecurityLevel <= 1) {
        refusal.refused = true;
        refusal.silent = Globals::IsBitSet(rights.ApplicAccess, 11);
        if (!refusal.silent)
            refusal.message = QStringLiteral("You are not authorized to create company book files");
    } else if (rights.SecurityLevel == 2) {
        refusal.refused = true;
        refusal.message = QStringLiteral("You are not authorized to create a new company");
    }
    return refusal;
}

QString WizardFilesFolder()
{
    const QString folder = ApplicData::TempFolder() + QStringLiteral("NewCompany/");
    QDir().mkpath(folder);
    // Owner-only access, because the files hold employee records and access rights.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void SaveEmployeesForWizard()
{
    const QString folder = WizardFilesFolder();
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.active() && !employees.isEmpty()) {
        // The logins stay behind, and with them a password's temporary flag.
        static const QStringList secrets = {QStringLiteral("PASWRD"), QStringLiteral("EMAIL_PASSWORD"), QStringLiteral("USER_ID"),
                                            QStringLiteral("PASWRD_CHANGE_DUE")};
        static const QStringList emptied = {QStringLiteral("BANK_ID"), QStringLiteral("GRADE_ID")};
        ClientDataSet copy;
        QStringList names;
        for (int i = 0; i < employees.fieldCount(); ++i) {
            const Field& field = employees.field(i);
            // Calculated and other non-data fields are left out along with the secret ones. names
            // ends up in the same order as the field definitions of the copy, which appendRecord
            // depends on.
            if (field.fieldKind() != FieldKind::Data || secrets.contains(field.fieldName(), Qt::CaseInsensitive))
                continue;
            copy.fieldDefs().add(field.fieldName(), field.dataType(), field.size());
            names.append(field.fieldName());
        }
        copy.createDataSet();
        // The loop moves the cursor of the shared employee table, so the position is saved here
        // and put back after it.
        const int keep = employees.recNo();
        for (employees.first(); !employees.eof(); employees.next()) {
            QVariantList values;
            for (const QString& name : names)
                values.append(emptied.contains(name, Qt::CaseInsensitive) ? QVariant() : employees.fieldByName(name).value());
            copy.appendRecord(values);
        }
        if (keep > 0)
            employees.setRecNo(keep);
        copy.saveToFile(folder + QStringLiteral("EmpTempTbl.XML"), DataFormat::Xml);
        QFile::setPermissions(folder + QStringLiteral("EmpTempTbl.XML"), QFile::ReadOwner | QFile::WriteOwner);
    }
    QueryDataSet authority(dmMis->sqlConn, QStringLiteral("EmpAccessTemp"));
    authority.open(QStringLiteral("SELECT * FROM EMPLOYEE_AUTHORITY"));
    const ClientDataSet& access = *authority.cds();
    if (access.active() && !access.isEmpty()) {
        access.saveToFile(folder + QStringLiteral("EmpAccessTempTbl.XML"), DataFormat::Xml);
        QFile::setPermissions(folder + QStringLiteral("EmpAccessTempTbl.XML"), QFile::ReadOwner | QFile::WriteOwner);
    }
}

void DeleteWizardFiles()
{
    // The path is built here rather than through WizardFilesFolder, which would create the folder.
    // Removing a file that does not exist merely returns false.
    const QString folder = ApplicData::TempFolder() + QStringLiteral("NewCompany/");
    QFile::remove(folder + QStringLiteral("EmpTempTbl.XML"));
    QFile::remove(folder + QStringLiteral("EmpAccessTempTbl.XML"));
}

QString CreateCompany()
{
    ClientDataSet& list = compList();
    const QString book =
        dialogs()
            .inputText(tr("NEW COMPANY"), tr("Enter an identifier for the new company. (Not more than 30 characters): "), {})
            .trimmed();
    if (book.isEmpty())
        return {};
    if (const QString problem = TypedBookNameProblem(book); !problem.isEmpty()) {
        dialogs().showMessage(DialogKind::Error, {}, TranslateMessageText(problem));
        return {};
    }
    BookDatabaseName(book); // the path stays in the base folder
    if (holdsBook(list, book) && !ask(tr("The selected company book name exists. Do you want to continue?")))
        return {};
    writeInitialize(-1);
    // The destructor deletes the files on each way out from here, exceptions included. The object
    // is declared before SaveEmployeesForWizard runs, so a partly written set goes too.
    struct WizardFiles {
        ~WizardFiles() { DeleteWizardFiles(); }
    } wizardFiles;
    SaveEmployeesForWizard();
    PrevUserDbUserId = dmMis->CurUserDbUserId;
    PrevUserDbPasWrd = dmMis->CurUserDbPasWrd;
    inform("Basic company is a company where simple account chart is created for you. In addition,  currency and bank will be "
           "added. You can modify all the data later");
    const bool basic = ask(tr("Do you want to create a basic company or empty company? Press \"Yes\" for Basic Company"));
    QString made;
    {
        // Clears the previous login as soon as the creation ends, whether it succeeds, is given up
        // or throws, so that the remembered credentials do not affect later logins.
        struct ForgetPrevious {
            ~ForgetPrevious()
            {
                PrevUserDbUserId.clear();
                PrevUserDbPasWrd.clear();
            }
        } forget;
        made = basic ? createBasicCompany(list, book) : createEmptyCompany(list, book);
    }
    return made;
}

void OfferAuthorities()
{
    if (!ask(tr("Manager and administration authorities can be given to the same user or to different users. Do you want to "
                "give the user manager authorities?"))) {
        inform("Later, set application access for this user");
        return;
    }
    // ChooseSystemManager reads SECURITY_LEVEL again after this returns, so a grant that raises
    // the level ends its loop.
    AccessControl rights(*dmMis);
    if (ask(tr("(Manager = all data manipulation). Do you want to add database manager user?")))
        rights.SetAsManager(false);
    if (ask(tr("(Administrator = Users and database manipulation). Do you want to add Database administrator user?")))
        rights.SetAsAdmin();
    inform("Administration account was created on the database");
}

bool ChooseSystemManager()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.active())
        employees.close();
    employees.open();
    if (employees.isEmpty())
        return false;
    const auto pick = [&employees] {
        return StartupScreens::instance().selectRecord(employees, QStringLiteral("FullName"), tr("NAME"));
    };
    const auto level = [&employees] { return employees.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger(); };
    inform("Select a user account to continue working on the system configuration. You need to select a system manager or any "
           "user which will be the system manager");
    if (!pick())
        return false;
    // The loop ends with true when the chosen employee is above level 1 or the user agrees to go
    // on without a manager, and with false when the selection is cancelled. True therefore does
    // not prove that a manager exists.
    while (level() <= 1) {
        OfferAuthorities();
        if (level() > 1)
            break;
        inform("At least you need one user set as system manager. But a system manager can be set any time provided using the "
               "database administrator credential when logging in");
        if (ask(tr("The selected employee is not an admin,  Do you want to continue with out setting a system manager?")))
            break;
        if (!pick())
            return false;
    }
    return true;
}

// ---- Change of user ----

QString ChangeUser()
{
    // 1 asks for another user, 2 returns to the earlier one. A first successful call uses 1 and
    // returns "Previous user"; the next one uses 2 and returns "Change user".
    const int request = previousUserState ? 2 : 1;
    if (dmMain)
        dmMain->CloseAllTbls();
    if (moduleTables().closeAll)
        moduleTables().closeAll();
    dmMis->sqlConn.disconnect();
    bool changed = false;
    try {
        changed = dmReport->ConnectToDatabase(request);
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    if (request == 1 && changed) {
        previousUserState = true;
    } else {
        // A failed change connects again with request 2, because the connection was dropped above.
        // After a return the state is cleared whatever its outcome.
        if (request == 1)
            dmReport->ConnectToDatabase(2);
        previousUserState = false;
    }
    if (dmMain)
        dmMain->OpenCurUserTbls();
    if (moduleTables().openForUser)
        moduleTables().openForUser();
    return previousUserState ? QStringLiteral("Previous user") : QStringLiteral("Change user");
}

bool InPreviousUserState()
{
    return previousUserState;
}

void ResetChangeUser()
{
    previousUserState = false;
}
}
