#include "foundation/ApplicData.h"

#include "platform/core/AppError.h"
#include "platform/core/LostRace.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ApplicData {

bool StartingUp = false;

namespace {
const QString LogHeader = QStringLiteral("   Date   \t   Time   \t           Error");
const QString LogSeparator = QStringLiteral("  ------  \t  ------- \t         ---------");
// A log this long moves to ".BAK" before the next entry.
constexpr qint64 MaxErrorLogBytes = 1024 * 1024;
// The project whose build tree selects the developer layout.
const QString ProjectName = QStringLiteral("ORBLEK");

struct Folders {
    QString exe, baseName, iniFileName;
    QString program, commonData, userData, temp;
    QString data, reports, txt, errorLog, bin, setUp, doc, packageReports, installedData;
    bool developerLayout = false;
};

struct State {
    Folders folders;
    std::unique_ptr<::SettingsStore> store;
    std::unique_ptr<IniFile> ini;
    // Where the settings live for this session when their folders cannot
    // be written, and why.
    std::unique_ptr<QTemporaryDir> sessionFolder;
    QStringList settingsProblems;
    QString errorLogFile;
    QStringList errorLogList;
};

State& state()
{
    static State s;
    return s;
}

QString withSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

QString created(const QString& folder)
{
    QDir().mkpath(folder);
    return folder;
}

// The user's own folder under the temporary folder, "QUILLMERE-" and the
// user's number: made private (0700) when missing, made private again when
// it is the user's own folder and others may enter it. A link, or a folder
// of another user, is refused: another user could read or replace the
// files the program leaves there.
QString privateTempRoot(const QString& temp)
{
    const QString root = temp + QStringLiteral("QUILLMERE-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(root);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw AppError(QStringLiteral("The temporary folder %1 cannot be made: %2").arg(root, qt_error_string(errno)));
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        throw AppError(QStringLiteral("The temporary folder %1 is not a folder of this user's own").arg(root));
    if ((status.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw AppError(QStringLiteral("The temporary folder %1 cannot be made private: %2").arg(root, qt_error_string(errno)));
    return root + u'/';
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
    return withSlash(QStandardPaths::writableLocation(location));
}

// The build folder at or above folder: it holds the CMakeCache.txt of our
// project, and the source folder that cache names still exists.
QString findBuildFolder(const QString& folder)
{
    const QString projectLine = QStringLiteral("CMAKE_PROJECT_NAME:STATIC=") + ProjectName;
    const QString homePrefix = QStringLiteral("CMAKE_HOME_DIRECTORY:INTERNAL=");
    for (QDir dir(folder);; ) {
        QFile cache(dir.filePath(QStringLiteral("CMakeCache.txt")));
        if (cache.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(cache.readAll()).split(u'\n');
            const auto home = std::find_if(lines.begin(), lines.end(),
                [&](const QString& line) { return line.startsWith(homePrefix); });
            if (lines.contains(projectLine) && home != lines.end()
                && QFileInfo::exists(home->mid(homePrefix.size()).trimmed() + QStringLiteral("/CMakeLists.txt")))
                return withSlash(dir.absolutePath());
        }
        if (!dir.cdUp())
            return {};
    }
}

// Empty when folder is a folder this process may write in; else the
// system's reason why it is not (or cannot be made).
QString unwritableFolderReason(const QString& folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir()) {
        if (::access(QFile::encodeName(clean).constData(), W_OK) == 0)
            return {};
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    QString missing = clean;
    QString existing = QFileInfo(missing).path();
    while (!QFileInfo::exists(existing) && existing != missing) {
        missing = existing;
        existing = QFileInfo(missing).path();
    }
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("\"%1\" is not a folder").arg(existing);
    // The first missing folder, made and removed again to learn why the
    // whole path could not be made.
    if (::mkdir(QFile::encodeName(missing).constData(), 0700) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::rmdir(QFile::encodeName(missing).constData());
    return QStringLiteral("it could not be created");
}

// The settings file at path; when its folder cannot be written, a file of
// the same name in a folder of this session only, holding what could be
// read of the real one, and the reason joins settingsProblems.
template <class File>
std::unique_ptr<File> openSettingsFile(const QString& path)
{
    State& s = state();
    const QString folder = QFileInfo(path).path();
    const QString reason = unwritableFolderReason(folder);
    if (reason.isEmpty())
        return std::make_unique<File>(path);
    s.settingsProblems.append(QStringLiteral("\"%1\": %2").arg(folder, reason));
    if (!s.sessionFolder)
        s.sessionFolder = std::make_unique<QTemporaryDir>();
    auto file = std::make_unique<File>(s.sessionFolder->filePath(QFileInfo(path).fileName()));
    if (QFileInfo(path).isReadable()) {
        try {
            file->copyFrom(File(path));
        } catch (const AppError& error) {
            s.settingsProblems.append(error.message());
        }
    }
    return file;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// Appends the lines to the file, each ended by a line feed; mode adds
// NewOnly when the file must not exist yet. Returns whether they reached it.
// The log's rows name tables, keys and the engine's words: the user's own,
// never readable by other users of the computer.
constexpr QFile::Permissions PrivateFile = QFile::ReadOwner | QFile::WriteOwner;

bool appendLines(const QString& path, const QStringList& lines, QIODevice::OpenMode mode = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | mode, PrivateFile)) {
        if (!(mode & QIODevice::NewOnly) || !file.exists())
            qWarning("Cannot write the client error log \"%s\": %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    const bool written = file.write((lines.join(u'\n') + u'\n').toUtf8()) >= 0 && file.flush();
    if (!written)
        qWarning("Cannot write the client error log \"%s\": %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    return written;
}

QString backupName(const QString& logFile)
{
    const QFileInfo info(logFile);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".BAK");
}

// Keeps the log under its cap: a full log becomes the ".BAK" file in one
// rename (which replaces the old ".BAK" at once), and a missing log starts
// with the header lines. A start killed at any point leaves every row in
// the log or in the ".BAK" file.
void rotateErrorLogWhenFull()
{
    State& s = state();
    if (QFileInfo(s.errorLogFile).size() >= MaxErrorLogBytes) {
        if (std::rename(QFile::encodeName(s.errorLogFile).constData(), QFile::encodeName(backupName(s.errorLogFile)).constData()) != 0)
            qWarning("Cannot rotate the client error log \"%s\": %s", qUtf8Printable(s.errorLogFile), std::strerror(errno));
        s.errorLogList.clear();
    }
    if (!QFileInfo::exists(s.errorLogFile) && appendLines(s.errorLogFile, {LogHeader, LogSeparator}, QIODevice::NewOnly))
        s.errorLogList = {LogHeader, LogSeparator};
}
}

void InitApplicData(const QString& exePath)
{
    FinalizeApplicData();
    StartingUp = true;
    BuildFolderLayout(exePath);
    State& s = state();
    s.ini = openSettingsFile<IniFile>(TxtFolder() + IniFileName());
    s.store = openSettingsFile<::SettingsStore>(::SettingsStore::defaultPath(ExeBaseName()));
    InitErrorLog();
    std::fesetround(FE_TONEAREST);
}

void FinalizeApplicData()
{
    State& s = state();
    s.store.reset();
    s.ini.reset();
    s.sessionFolder.reset();
    s.settingsProblems.clear();
    s.errorLogList.clear();
    s.errorLogFile.clear();
    s.folders = Folders();
}

void BuildFolderLayout(const QString& exePath)
{
    const QFileInfo exe(exePath);
    Folders f;
    f.exe = withSlash(exe.absolutePath());
    QDir::setCurrent(f.exe);
    f.baseName = exe.completeBaseName();
    f.iniFileName = f.baseName + QStringLiteral(".ini");
    const QString maker = QStringLiteral("QUILLMERE/") + f.baseName + u'/';
    const QString buildFolder = findBuildFolder(f.exe);
    f.developerLayout = !buildFolder.isEmpty();

    f.program = created(f.developerLayout ? buildFolder
                                          : withSlash(QDir::cleanPath(f.exe + QStringLiteral("../share"))) + maker);
    f.commonData = created(standardFolder(QStandardPaths::GenericDataLocation) + maker);
    f.userData = created(standardFolder(QStandardPaths::GenericConfigLocation) + maker);
    f.temp = created(privateTempRoot(GetTempFolder()) + f.baseName + u'/');

    const QString dataRoot = f.developerLayout ? buildFolder + QStringLiteral("RUN/") : f.commonData;
    f.data = created(dataRoot + QStringLiteral("Data/"));
    f.reports = created(dataRoot + QStringLiteral("Reports/"));
    f.txt = created(dataRoot + QStringLiteral("Txt/"));
    f.errorLog = created(dataRoot + QStringLiteral("Error Log/"));
    f.bin = created(f.program + QStringLiteral("Bin/"));
    f.setUp = created(f.program + QStringLiteral("SetUp/"));
    f.doc = created(f.program + QStringLiteral("Doc/"));
    f.packageReports = f.program + QStringLiteral("Reports/");
    if (f.developerLayout)
        created(dataRoot + QStringLiteral("DevWork/"));
    f.installedData = f.commonData + QStringLiteral("Data/");
    state().folders = f;
}

const QString& ExeFolder() { return state().folders.exe; }
const QString& ExeBaseName() { return state().folders.baseName; }
const QString& IniFileName() { return state().folders.iniFileName; }
const QString& ProgramFolder() { return state().folders.program; }
const QString& CommonDataFolder() { return state().folders.commonData; }
const QString& UserDataFolder() { return state().folders.userData; }
const QString& TempFolder() { return state().folders.temp; }
const QString& DataFolder() { return state().folders.data; }
const QString& ReportsFolder() { return state().folders.reports; }
const QString& TxtFolder() { return state().folders.txt; }
const QString& ErrorLogFolder() { return state().folders.errorLog; }
const QString& BinFolder() { return state().folders.bin; }
const QString& SetUpFolder() { return state().folders.setUp; }
const QString& DocFolder() { return state().folders.doc; }
const QString& PackageReportsFolder() { return state().folders.packageReports; }
const QString& InstalledDataFolder() { return state().folders.installedData; }
bool RunningUnderIde() { return state().folders.developerLayout; }

QString GetTempFolder()
{
    QStringList candidates = {qEnvironmentVariable("TMPDIR"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};
    candidates.removeAll(QString());
    candidates.removeDuplicates();
    for (const QString& folder : candidates) {
        if (QDir().mkpath(folder))
            return withSlash(QDir::cleanPath(folder));
    }
    throw AppError(QStringLiteral("No temporary folder can be created (%1): %2")
                       .arg(candidates.join(QStringLiteral(", ")), qt_error_string()));
}

::SettingsStore& SettingsStore()
{
    if (!state().store)
        throw AppError(QStringLiteral("The settings store is not open"));
    return *state().store;
}

IniFile& SettingsIniFile()
{
    if (!state().ini)
        throw AppError(QStringLiteral("The settings ini file is not open"));
    return *state().ini;
}

QString SettingsProblem()
{
    return state().settingsProblems.join(QStringLiteral("; "));
}

const QString& ErrorLogFile() { return state().errorLogFile; }
const QStringList& ErrorLogList() { return state().errorLogList; }

void InitErrorLog()
{
    State& s = state();
    s.errorLogFile = ErrorLogFolder() + QStringLiteral("ClientError.log");
    s.errorLogList.clear();
    if (!QDir().mkpath(ErrorLogFolder()))
        qWarning("Cannot create the client error log folder \"%s\"", qUtf8Printable(ErrorLogFolder()));
    // Logs written before they were made private become so.
    for (const QString& file : {s.errorLogFile, backupName(s.errorLogFile)}) {
        if (QFileInfo::exists(file) && !QFile::setPermissions(file, PrivateFile))
            qWarning("Cannot make the client error log \"%s\" private", qUtf8Printable(file));
    }
    if (QFileInfo::exists(s.errorLogFile))
        s.errorLogList = readLines(s.errorLogFile);
    rotateErrorLogWhenFull();
    LostRace::setLogWriter(&LogClientError);
}

void LogClientError(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString row = now.toString(QStringLiteral("dd-MM-yyyy")) + u'\t' + now.toString(QStringLiteral("HH:mm:ss"))
        + u'\t' + QString(text).replace(lineBreaks, QStringLiteral(" "));
    const QStringList entry = {LogSeparator, row};
    rotateErrorLogWhenFull();
    state().errorLogList += entry;
    appendLines(ErrorLogFile(), entry);
}

bool ImportClientPreSetup(bool force)
{
    if (!force && !SettingsIniFile().readBool(QStringLiteral("INITIALIZE"), QStringLiteral("ClientPreSetUp"), false))
        return false;
    SettingsStore().copyFrom(SettingsIniFile());
    return true;
}

void ExportSettingsToIni()
{
    SettingsIniFile().replaceWith(SettingsStore());
}

void ImportSettingsFromIni(const QString& path)
{
    if (path.isEmpty())
        throw AppError(QStringLiteral("File path was not found. لم أجد الملف"));
    SettingsStore().copyFrom(IniFile(path));
}

bool ImportSettingsAtStart(const QStringList& arguments)
{
    const QString wanted = IniFileName().toLower();
    for (const QString& argument : arguments) {
        if (argument.toLower().contains(wanted)) {
            ImportSettingsFromIni(argument);
            ImportClientPreSetup(true);
            return true;
        }
    }
    if (QFileInfo::exists(TxtFolder() + IniFileName()))
        ImportClientPreSetup(false);
    return false;
}

}
