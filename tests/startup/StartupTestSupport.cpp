/*
 * Takes the user's place during a start-up and builds the machine it runs on. StartupTestHome
 * installs a ScriptedScreens in its constructor, and the program then calls that object whenever
 * it needs a form. Each call takes the next queue entry and throws AppError if there is none, so
 * the queues must be filled before the program starts. The settings, the dictionary and the books
 * are written as files below the test's home, also before the start that is to read them.
 */
#include "tests/startup/StartupTestSupport.h"

#include "foundation/DictionaryFormat.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/DemoBook.h"
#include "startup/MisDm.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

std::optional<UserLoginEntry> ScriptedScreens::userLogin(const QString& caption)
{
    // Noted before the queue is checked, so the caption is recorded even for a form nobody
    // expected.
    loginCaptions.append(caption);
    if (logins.isEmpty())
        throw AppError(QStringLiteral("Unexpected login dialog: ") + caption);
    return logins.takeFirst();
}

std::optional<ConnectionData> ScriptedScreens::connectionData(const QString&, const QString&, const QString&,
                                                              const QString&, bool, const ConnectFunction& connect)
{
    if (connections.isEmpty())
        throw AppError(QStringLiteral("Unexpected connection data dialog"));
    // An empty entry stands for a user who leaves the dialog without trying to connect.
    const auto entry = connections.takeFirst();
    if (!entry)
        return std::nullopt;
    try {
        // The connection is really tried here, inside the dialog, so the caller gets an entry back
        // only after it has worked.
        connect(*entry);
    } catch (const AppError&) {
        return std::nullopt;
    }
    return entry;
}

int ScriptedScreens::selectEmployee(ClientDataSet& employees)
{
    // Must be read before anything moves the cursor: it records the row on which the list was
    // opened.
    openedOn.append(employees.fieldByName(QStringLiteral("FullName")).asString());
    if (employeePicks.isEmpty())
        throw AppError(QStringLiteral("Unexpected employee pick list"));
    return employeePicks.takeFirst();
}

void ScriptedScreens::welcome()
{
    ++welcomes;
}

bool ScriptedScreens::selectRecord(ClientDataSet& rows, const QString& field, const QString& title)
{
    pickTitles.append(title);
    openedOn.append(rows.fieldByName(field).asString());
    if (picks.isEmpty())
        throw AppError(QStringLiteral("Unexpected pick list: ") + title);
    const std::optional<QString> choice = picks.takeFirst();
    if (!choice)
        return false;
    // The choice is handed back through the cursor: locate() leaves rows on the chosen record, and
    // the return value only tells chosen from cancelled.
    if (!rows.locate(field, *choice))
        throw AppError(QStringLiteral("The pick list %1 has no row %2").arg(title, *choice));
    return true;
}

bool ScriptedScreens::shortEmployee(TdmMis& dm, bool administrator)
{
    shortEmployeeAsAdministrator.append(administrator);
    if (shortEmployees.isEmpty())
        throw AppError(QStringLiteral("Unexpected short employee form"));
    const std::optional<ShortEmployeeEntry> entry = shortEmployees.takeFirst();
    if (!entry)
        return false;
    // As the form does when it closes.
    ClientDataSet& employees = *dm.cdsEmployees;
    // Only a dataset at rest is switched to editing. If the caller has already begun a new record,
    // the values go into that one.
    if (employees.state() == DataSetState::Browse)
        employees.edit();
    employees.fieldByName(QStringLiteral("NAME")).setAsString(entry->name);
    employees.fieldByName(QStringLiteral("LAST_NAME")).setAsString(entry->lastName);
    employees.fieldByName(QStringLiteral("USER_ID")).setAsString(entry->userId);
    dm.SetEmployeePasWrd(entry->password, entry->password);
    employees.post();
    // No errors are tolerated, and a count above 0 means that the row did not reach the database.
    if (employees.applyUpdates(0) > 0)
        throw AppError(QStringLiteral("The employee was not saved"));
    return true;
}

QList<DialogStep> FirstRunToExistingBook(ScriptedScreens& screens)
{
    // A side effect on the queue: each call adds one language choice, so call this once for each
    // first run.
    screens.picks.append(QStringLiteral("ENGLISH"));
    // The steps stand in the order in which the program asks. Declining "Create database?" is what
    // leads to the connection data form, and the final input gives branch 0.
    return {
        {DialogKind::Message, QStringLiteral("If you are connecting to a standalone computer")},
        {DialogKind::Message, QStringLiteral("Connecting to the database can be locally or remotely")},
        {DialogKind::Message, QStringLiteral("For remote connection")},
        {DialogKind::YesNoCancel, QStringLiteral("Continue with application configuration?"), DialogAnswer::Yes},
        {DialogKind::YesNoCancel, QStringLiteral("Are you connecting to a server established database?"), DialogAnswer::Yes},
        {DialogKind::YesNoCancel, QStringLiteral("Create database?"), DialogAnswer::No},
        {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
        {DialogKind::Message, QStringLiteral("Connecting data was set and saved")},
        {DialogKind::Message, QStringLiteral("The connection to the database was established successfully")},
        {DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Ok, QStringLiteral("0")},
    };
}

std::unique_ptr<DbConnection> connectToBook(const QString& database)
{
    auto connection = std::make_unique<DbConnection>();
    connection->setLogin(DbLogin{database, QStringLiteral("SYSDBA"), {}, {}});
    connection->connect();
    return connection;
}

// exe is computed from home, so home must stay declared before exe in the class.
StartupTestHome::StartupTestHome() : exe(home.installedExe())
{
    auto installed = std::make_unique<ScriptedScreens>();
    // The plain pointer is taken before ownership moves to install(); tests use it to fill the
    // queues and must not delete it.
    screens = installed.get();
    m_previous = StartupScreens::install(std::move(installed));
    // Gives the program the pass phrase for the stored administrator password. It is written here
    // so that it is in place before any start.
    putFile(binFolder() + QStringLiteral("Installation.ini"), "[APPLICATION]\nCodecPasWrd=test codec pass\n");
    // The lists the program ships in its Bin folder (the country-currency
    // list the ledger's data module reads at start among them).
    for (const char* shipped : {"ENG_CONT_NAMES.XML", "ARB_CONT_NAMES.XML", "CONT_CURR_DATA.XML", "ARB_CONT_CURR_DATA.XML"})
        QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + QLatin1String(shipped), binFolder() + QLatin1String(shipped));
}

StartupTestHome::~StartupTestHome()
{
    // Takes the scripted object out of use again; screens must not be used after this.
    StartupScreens::install(std::move(m_previous));
}

QString StartupTestHome::binFolder() const
{
    // Ends with a slash, because the callers append the file name directly.
    return home.path(QStringLiteral("opt/orblek/share/QUILLMERE/ORBLEK/Bin/"));
}

QString StartupTestHome::makeBook(const QString& name) const
{
    // The name becomes the folder below books/, so two names give two separate books in one home,
    // each with the same ADMIN login.
    return CreateDemoBook(TestEnvironment::buildPath(ORBLEK_EMPTY_DB_IMAGE), home.path(QStringLiteral("books/") + name),
                          QStringLiteral("ADMIN"), EmployeePassword);
}

void StartupTestHome::presetSettings(const QList<QPair<QString, QString>>& sectionKeyValues, const QString& section) const
{
    // Uses the default path for ORBLEK, so the program finds these values when it starts.
    SettingsStore store(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    for (const auto& [key, value] : sectionKeyValues)
        store.writeString(section, key, value);
}

void StartupTestHome::configureWorkstation(const QString& database) const
{
    // One call writes to one section only, hence three calls: the database and administrator go to
    // APPLICATION, the first-run mark to INITIALIZE and the branch to COMPANY.
    presetSettings({{QStringLiteral("DatabaseName"), database}, {QStringLiteral("DbAdminLoginId"), QStringLiteral("SYSDBA")}});
    presetSettings({{QStringLiteral("FirstTimeToRun"), QStringLiteral("0")}}, QStringLiteral("INITIALIZE"));
    presetSettings({{QStringLiteral("BRANCH_ID"), QStringLiteral("0")}}, QStringLiteral("COMPANY"));
}

void StartupTestHome::writeMessageDictionary(const QList<QPair<QString, QString>>& rows) const
{
    // File name, field names and width come from the shared format description, so the file keeps
    // in step with that definition.
    const DictionaryFormat& format = MessageDictionaryFormat;
    ClientDataSet dictionary;
    dictionary.fieldDefs().add(QString::fromLatin1(format.englishField), FieldType::String, format.width);
    dictionary.fieldDefs().add(QString::fromLatin1(format.arabicField), FieldType::String, format.width);
    dictionary.createDataSet();
    for (const auto& [english, arabic] : rows)
        dictionary.appendRecord({english, arabic});
    // Folds the appended rows into the data itself, so the file does not carry them as pending
    // changes.
    dictionary.mergeChangeLog();
    dictionary.saveToFile(binFolder() + QString::fromLatin1(format.fileName), DataFormat::Xml);
}
