/*
 * Lays the program out in a home of its own, starts it with the driver plugin and reads back what
 * it did. The constructor puts the files in place for the chosen Start; start and startSteps then
 * write a script, build an environment and both end in startWith, which launches m_program. The
 * driver appends to m_log, and shown, wasShown and waitShown read that file afresh at each call. A
 * call of setProgram counts only for starts after it.
 */
#include "tests/app/ProgramRun.h"

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/DemoBook.h"
#include "tests/app/ProgramPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

namespace {
void copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    // QFile::copy refuses to overwrite, so an earlier file has to go first. The result is ignored
    // because usually there is none to remove.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw AppError(QStringLiteral("Cannot copy %1 to %2").arg(from, to));
}

// A link where the file system allows it, for large files the program
// only reads.
void linkFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    // A hard link fails across file systems or when the target exists; the copy covers both cases.
    // A linked file shares its content with the build's own, so a test must not write to it in
    // place.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        copyFile(from, to);
}
}

ProgramRun::ProgramRun(Start start)
    : m_log(home.path(QStringLiteral("driver.log"))), m_program(home.path(QStringLiteral("opt/orblek/bin/ORBLEK")))
{
    // No program file is put at m_program and bookPath stays empty, so setProgram has to name a
    // program before a start.
    if (start == Start::Nothing)
        return;
    const QString bin = ProgramPaths::binFolder() + u'/';
    linkFile(bin + QStringLiteral("ORBLEK"), m_program);
    const QStringList dataFiles = QDir(bin).entryList({QStringLiteral("*.XML"), QStringLiteral("*.ini")}, QDir::Files);
    for (const QString& file : dataFiles)
        copyFile(bin + file, binFolder() + file);
    if (start == Start::FirstRun) {
        // The images a first run makes its book from, and the update script.
        const QStringList images = QDir(bin).entryList({QStringLiteral("*_DB.FDB"), QStringLiteral("*.Sql")}, QDir::Files);
        for (const QString& file : images)
            linkFile(bin + file, binFolder() + file);
        // The report definitions, where an installed program reads them.
        const QString reports = ProgramPaths::reportsFolder() + u'/';
        for (const QString& file : QDir(reports).entryList({QStringLiteral("*.orpt")}, QDir::Files))
            copyFile(reports + file, home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Reports/")) + file);
        // The new company's template tables, beside the Bin folder.
        const QDir setUp(ProgramPaths::setUpFolder());
        for (QDirIterator it(setUp.path(), {QStringLiteral("*.XML")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            // The relative path keeps subfolders: A/x.XML below the set-up folder lands in
            // SetUp/A/x.XML beside Bin.
            linkFile(file, binFolder() + QStringLiteral("../SetUp/") + setUp.relativeFilePath(file));
        }
        // Leaves before the book and the settings are written; bookPath stays empty in this mode.
        return;
    }

    bookPath = CreateDemoBook(ProgramPaths::emptyDbImage(), home.path(QStringLiteral("books/ACME")),
                              QStringLiteral("ADMIN"), EmployeePassword);
    SettingsStore settings(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    settings.writeString(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName"), bookPath);
    settings.writeString(QStringLiteral("APPLICATION"), QStringLiteral("DbAdminLoginId"), QStringLiteral("SYSDBA"));
    settings.writeString(QStringLiteral("INITIALIZE"), QStringLiteral("FirstTimeToRun"), QStringLiteral("0"));
    settings.writeString(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QStringLiteral("0"));
}

ProgramRun::~ProgramRun()
{
    // The process ends here while home still exists, since members are destroyed only after this
    // body.
    kill();
}

QString ProgramRun::binFolder() const
{
    return home.path(QStringLiteral("opt/orblek/share/QUILLMERE/ORBLEK/Bin/"));
}

// The log is kept, unlike in startSteps: after a second start on the same object, shown still
// lists the windows of the first run.
void ProgramRun::start(const QStringList& answers, const QString& platform, const QString& display)
{
    const QString script = home.path(QStringLiteral("driver.script"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot write ") + script);
    file.write((answers.join(u'\n') + u'\n').toUtf8());
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORBLEK_DRIVER_SCRIPT"), script);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    startWith(environment);
}

void ProgramRun::startSteps(const QStringList& steps, const QString& shots)
{
    const QString script = home.path(QStringLiteral("driver.steps"));
    putFile(script, (steps.join(u'\n') + u'\n').toUtf8());
    // The driver opens its log for appending, so windows of an earlier run would otherwise count
    // as shown in this one.
    QFile::remove(m_log);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORBLEK_DRIVER_STEPS"), script);
    environment.insert(QStringLiteral("ORBLEK_DRIVER_SHOTS"), shots);
    // The screen the roads are walked on by hand, 1280x800 unless the road
    // says: windows that grow stop at its edge.
    const QString screens = home.path(QStringLiteral("screens.json"));
    putFile(screens, QStringLiteral(R"({"screens": [{"name": "Road", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    // ORBLEK_ROAD_DISPLAY: the road walked on that X display instead, where a
    // developer watches it.
    if (const QString display = qEnvironmentVariable("ORBLEK_ROAD_DISPLAY"); !display.isEmpty()) {
        // Replaces the offscreen value inserted above, so this has to come after it.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    // A print server that is not there: a road never reaches a printer of
    // the machine it runs on.
    environment.insert(QStringLiteral("CUPS_SERVER"), home.path(QStringLiteral("no-print-server")));
    startWith(environment);
}

void ProgramRun::startWith(QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), ProgramPaths::driverPluginFolder());
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("orblekdriver"));
    environment.insert(QStringLiteral("ORBLEK_DRIVER_LOG"), m_log);
    process.setProcessEnvironment(environment);
    // The program's error output appears among the test's own, while its standard output stays
    // readable through process.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_program, m_arguments);
    if (!process.waitForStarted(10000))
        throw AppError(m_program + QStringLiteral(" did not start: ") + process.errorString());
}

void ProgramRun::setProgram(const QString& path, const QStringList& arguments)
{
    m_program = path;
    m_arguments = arguments;
}

QString ProgramRun::employeeLogin()
{
    // Tabs part the window's name from its steps, which the driver takes from left to right: both
    // fields are filled before the button is clicked.
    return QStringLiteral("fmUserLogin\tEdit1=ADMIN\tedPasWrd=%1\tclick=btnOk").arg(EmployeePassword);
}

bool ProgramRun::waitShown(const QString& name, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (wasShown(name))
            return true;
        // The program may have logged the window and ended after the check above, so the log is
        // read once more before giving up.
        if (process.state() == QProcess::NotRunning)
            return wasShown(name);
        // Serves as the pause between two looks at the log, cut short when the program ends, and
        // lets QProcess notice that end without an event loop.
        process.waitForFinished(50);
    }
    return false;
}

QStringList ProgramRun::shown() const
{
    QStringList lines = QString::fromUtf8(fileBytes(m_log)).split(u'\n');
    // The newline that closes the last line leaves an empty string after the split.
    lines.removeAll(QString());
    return lines;
}

bool ProgramRun::wasShown(const QString& name) const
{
    for (const QString& line : shown()) {
        const QStringList parts = line.split(u'\t');
        // In "shown<TAB>QDialog<TAB>fmUserLogin<TAB>Login", parts[1] is the class and parts[2] the
        // object name, so either QDialog or fmUserLogin matches; the title is not compared.
        if (parts.size() >= 3 && (parts[1] == name || parts[2] == name))
            return true;
    }
    return false;
}

void ProgramRun::kill()
{
    if (process.state() != QProcess::NotRunning) {
        // A forced end gives the program no chance to close down, so tests of a clean end send a
        // signal instead. The wait keeps callers from going on while it still runs.
        process.kill();
        process.waitForFinished(10000);
    }
}

QString ProgramRun::openBookError() const
{
    try {
        DbConnection connection;
        connection.setLogin(DbLogin{bookPath, QStringLiteral("SYSDBA"), {}, {}});
        connection.connect();
        // Lets the book go at once, so that the probe itself does not keep the program or a later
        // probe out. An empty result means the book could be opened.
        connection.disconnect();
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}

QStringList ProgramRun::clientErrorLog() const
{
    return fileLines(home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Error Log/ClientError.log")));
}
