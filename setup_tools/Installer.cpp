/*
 * Installs a package in three stages: plan, check, carry out. The plan turns setup.ini and the
 * manifests into a list of copies without writing anything; the check compares the sources with
 * the package's checksums and makes sure the planned targets are free. An Installation object then
 * writes the files and remembers what it made, so that an exception at any point before the end
 * removes it again. The record's ini file is written last, and its presence is what counts as
 * installed.
 */
#include "setup_tools/Installer.h"

#include "foundation/OnlineUpdate.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "setup_tools/InstallManifest.h"
#include "setup_tools/InstallRoots.h"
#include "setup_tools/SetupIni.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString InstalledApplicFolder = QStringLiteral("FILES/INSTALLED APPLIC/");
const QString CommonApplicFolder = QStringLiteral("FILES/COMMON APPLIC/");

// Just the English part goes through translation; the path or name is appended as it is.
[[noreturn]] void refuse(const char* english, const QString& what)
{
    throw AppError(tr(english) + u' ' + what);
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse("Source file not found:", path);
    return file.readAll();
}

// SHA256SUMS: path from the package folder -> hash.
QHash<QString, QString> readSums(const QString& package)
{
    QFile file(package + QStringLiteral("SHA256SUMS"));
    if (!file.open(QIODevice::ReadOnly))
        refuse("The package has no list of checksums:", file.fileName());
    // A line is 64 hex digits, a space, then a space or asterisk (the text or binary mark of
    // sha256sum), then the path.
    static const QRegularExpression line(QStringLiteral("\\A([0-9a-fA-F]{64}) [ *](.+)\\z"));
    QHash<QString, QString> sums;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(raw).remove(u'\r');
        if (text.isEmpty())
            continue;
        const auto match = line.match(text);
        // One malformed line refuses the whole list instead of being skipped.
        if (!match.hasMatch())
            refuse("The list of checksums cannot be read:", text);
        // Paths are cleaned so that "./setup.ini" and "setup.ini" share a key, and hashes lowered
        // to match the output of sha256(). A later line for the same path replaces the earlier
        // one.
        sums.insert(QDir::cleanPath(match.captured(2)), match.captured(1).toLower());
    }
    return sums;
}

struct Copy {
    QString source; // from the package folder
    QString target;
};

// Everything decided before the first write. An empty programTarget means that no manifest entry
// matched the program file; an empty desktopEntry means no shortcut was asked for.
struct Plan {
    TSetupIni ini;
    QList<Copy> copies;
    QList<Copy> recordCopies; // into the record, listed
    QString programTarget;
    QString uninstallerSource;
    QStringList notices;
    QString menuEntry, desktopEntry;
    QString record;
};

// Names from the package become parts of target paths, so each is checked before it is joined to a
// folder.
void requireComponent(const QString& name)
{
    if (!IsSinglePathComponent(name))
        refuse("A name of the package is not a single file or folder name:", name);
}

// Fills the caller's plan through a reference. The plan's ini must already be read, since the
// target folders and the recognition of the program file depend on it.
class Planner {
public:
    Planner(const QString& package, Plan& plan) : m_package(package), m_plan(plan) {}

    void applic(const TManifestApplic& a)
    {
        // The leading slash is tested before the kind, so such an application is copied as a whole
        // tree whatever its ACCOUNT_T says.
        if (a.Title.startsWith(u'/'))
            return extraTree(a);
        switch (a.Kind) {
        case InstalledApplic: return files(a, InstalledApplicFolder);
        case CommonApplic: return files(a, CommonApplicFolder);
        case DatabaseServer:
        case ThirdPartyApplic:
        case SystemFiles:
            m_plan.notices.append(tr("Not installed: the distribution's packages provide") + u' ' + a.Title);
            return;
        // An unknown kind is passed over without a notice.
        default: return;
        }
    }

private:
    // Callers first skip function ids that have no root; with an empty root the result would be a
    // relative path.
    QString base(int functionId) const
    {
        return InstallRoots::LocationRoot(functionId) + QStringLiteral("QUILLMERE/") + m_plan.ini.ExeBaseName() + u'/';
    }

    // The planner's copies all enter the plan here, so none gets in with a target outside the
    // install folders.
    void add(const QString& source, const QString& target)
    {
        if (!InstallRoots::Contains(target))
            refuse("A target lies outside the install folders:", target);
        m_plan.copies.append({source, target});
    }

    void files(const TManifestApplic& a, const QString& category)
    {
        for (const TManifestLocation& l : a.Locations) {
            if (InstallRoots::LocationRoot(l.FunctionId).isEmpty())
                continue;
            // Without folders the location's own title names the target folder; otherwise the
            // folder titles do and the location's title stays out of the path. With function id 1,
            // base name "Sales" and folder "Reports", files go to
            // ~/.local/share/QUILLMERE/Sales/Reports/.
            if (l.Folders.isEmpty()) {
                requireComponent(l.Title);
                folderFiles(category, base(l.FunctionId) + l.Title + u'/', l.Files);
            }
            for (const TManifestFolder& f : l.Folders) {
                requireComponent(f.Title);
                folderFiles(category, base(l.FunctionId) + f.Title + u'/', f.Files);
            }
        }
    }

    void folderFiles(const QString& category, const QString& target, const QStringList& names)
    {
        for (const QString& name : names) {
            // An empty name ends the list; names after it are not planned.
            if (name.isEmpty())
                return;
            requireComponent(name);
            // The program file is recognised regardless of case and goes to "bin/" instead of its
            // manifest folder, keeping the manifest's spelling. The uninstaller is then expected
            // beside it in the same category folder.
            if (name.compare(m_plan.ini.ApplicExeName, Qt::CaseInsensitive) == 0) {
                m_plan.programTarget = InstallRoots::Prefix() + QStringLiteral("bin/") + name;
                m_plan.uninstallerSource = category + InstallRecord::Uninstaller;
                add(category + name, m_plan.programTarget);
            } else {
                add(category + name, target + name);
            }
        }
    }

    // The files come from the disk, not from the manifest, which contributes just the tree's name
    // and its locations. Empty subfolders are not recreated, and a file found here but absent from
    // SHA256SUMS stops the installation in checkPlan.
    void extraTree(const TManifestApplic& a)
    {
        const QString name = a.Title.mid(1);
        requireComponent(name);
        const QString source = QStringLiteral("files/") + name + u'/';
        QStringList handled;
        for (const TManifestLocation& l : a.Locations) {
            // Function ids 1 and 2 share a root, so two locations can yield the same base;
            // planning the tree twice would make the second copy fail on an existing file.
            if (InstallRoots::LocationRoot(l.FunctionId).isEmpty() || handled.contains(base(l.FunctionId)))
                continue;
            handled.append(base(l.FunctionId));
            QDirIterator it(m_package + source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            QStringList found;
            while (it.hasNext())
                found.append(QDir(m_package + source).relativeFilePath(it.next()));
            // The iterator promises no order; sorting makes the copies and the recorded list come
            // out the same each time.
            found.sort();
            for (const QString& relative : found)
                add(source + relative, base(l.FunctionId) + name + u'/' + relative);
        }
    }

    QString m_package;
    Plan& m_plan;
};

QString desktopQuoted(const QString& path)
{
    QString quoted = path;
    // The backslash has to come first, or the backslashes put before the other characters would be
    // doubled as well.
    for (const char* special : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1StringView(special), u'\\' + QLatin1StringView(special));
    return u'"' + quoted + u'"';
}

QByteArray desktopEntry(const Plan& plan)
{
    QString name = plan.ini.ApplicFullName.isEmpty() ? plan.ini.ExeBaseName() : plan.ini.ApplicFullName;
    // A line break in the name would end the Name key and start a new line of the entry.
    name.replace(QRegularExpression(QStringLiteral("[\\r\\n]")), QStringLiteral(" "));
    QString exec = desktopQuoted(plan.programTarget);
    // Second layer of escaping, over the quoting: a$b is first quoted as "a\$b" and then written
    // as "a\\$b".
    exec.replace(u'\\', QStringLiteral("\\\\")); // the entry's own escape of the string value
    // Both values are filled in by one arg call, so a "%2" inside the name is not taken for a
    // placeholder.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\nCategories=Office;Finance;\n")
        .arg(name, exec)
        .toUtf8();
}

Plan makePlan(const QString& package, const TInstallOptions& options)
{
    Plan plan;
    plan.ini = ReadSetupIni(package + QStringLiteral("setup.ini"));
    // The identifier is checked before it is used to look up the record and to form the record's
    // folder.
    if (!IsBracedGuid(plan.ini.GuidId))
        refuse("The application identifier is not a GUID in braces:", plan.ini.GuidId);
    requireComponent(plan.ini.ApplicExeName);
    if (InstallRecord::Exists(plan.ini.GuidId))
        fail("The program is already installed");

    Planner planner(package, plan);
    for (const TManifestApplic& a : ReadInstallManifests(package + QStringLiteral("data/")))
        planner.applic(a);
    // Without the program file the menu entry would have nothing to start, and the uninstaller's
    // source would be unset.
    if (plan.programTarget.isEmpty())
        refuse("The package's manifests do not name the program file", plan.ini.ApplicExeName);

    const QString base = plan.ini.ExeBaseName();
    // The base name is lowered, so "Sales" gives quillmere-sales.desktop.
    plan.menuEntry = InstallRoots::ApplicationsFolder() + QStringLiteral("quillmere-") + base.toLower() + QStringLiteral(".desktop");
    if (options.AddShortCut) {
        // The full name stands in for an empty shortcut name; either one becomes a file name and
        // must pass the component check.
        const QString name = options.DskTopShortCutName.isEmpty() ? plan.ini.ApplicFullName : options.DskTopShortCutName;
        requireComponent(name);
        plan.desktopEntry = InstallRoots::DesktopFolder() + name + QStringLiteral(".desktop");
    }
    plan.record = OnlineUpdate::InstallFolder(plan.ini.GuidId);
    // These three are required: if one is absent from the package, checkPlan refuses. The language
    // files below are optional and join just when present.
    plan.recordCopies = {{QStringLiteral("setup.ini"), plan.record + InstallRecord::SetupIni},
                         {InstalledApplicFolder + QStringLiteral("U_DicFile.XML"), plan.record + InstallRecord::Captions},
                         {InstalledApplicFolder + QStringLiteral("U_MsgFile.XML"), plan.record + InstallRecord::Messages}};
    for (const QString& language : InstallRecord::LanguageFiles)
        if (QFileInfo::exists(package + InstalledApplicFolder + language))
            plan.recordCopies.append({InstalledApplicFolder + language, plan.record + language});
    return plan;
}

// Every file to copy and the package's own description match the sums, and
// no target is in the way.
void checkPlan(const QString& package, const Plan& plan)
{
    const QHash<QString, QString> sums = readSums(package);
    // The description files and the uninstaller are named here because they do not all occur in
    // the copy lists, yet the plan was built from them or needs them.
    QStringList sources{QStringLiteral("setup.ini"), QStringLiteral("data/tblApplics.xml"),
                        QStringLiteral("data/tblLocations.xml"), QStringLiteral("data/tblFolders.xml"),
                        QStringLiteral("data/tblFiles.xml"), plan.uninstallerSource};
    QStringList targets{plan.menuEntry, plan.desktopEntry};
    for (const QList<Copy>* list : {&plan.copies, &plan.recordCopies})
        for (const Copy& c : *list) {
            sources.append(c.source);
            targets.append(c.target);
        }
    for (const QString& source : sources) {
        // Cleaned in the same way as the keys in readSums, or the lookup would miss.
        const QString hash = sums.value(QDir::cleanPath(source));
        if (hash.isEmpty())
            refuse("A file of the package has no checksum:", source);
        if (sha256(readAll(package + source)) != hash)
            refuse("A file of the package does not match its checksum:", source);
    }
    // Looked at before anything is written, so a conflict found here leaves the disk as it was.
    // The empty entry of an unwanted shortcut is skipped.
    for (const QString& target : targets)
        if (!target.isEmpty() && QFileInfo(target).exists())
            refuse("A file is in the way of the installation:", target);
}

// What the installation made so far, taken away again when it fails.
class Installation {
public:
    Installation(const QString& package, const QHash<QString, QString>& sums) : m_package(package), m_sums(sums) {}
    // Runs on an exception too, as the stack unwinds; unless keep() was called, everything made is
    // removed.
    ~Installation()
    {
        if (!m_done)
            rollback();
    }

    void makeFolder(const QString& folder)
    {
        QStringList missing;
        // Climbs to the nearest existing ancestor, collecting the missing folders outermost first,
        // since mkdir makes one level at a time. Folders that were already there are not recorded,
        // so a rollback does not touch them.
        for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f); f = QFileInfo(f).path())
            missing.prepend(f);
        for (const QString& f : missing) {
            if (!QDir().mkdir(f))
                refuse("The folder could not be created:", f);
            m_folders.append(f);
        }
        // The climb also stops at an existing plain file, which this test turns into a refusal.
        if (!QFileInfo(folder).isDir())
            refuse("The folder could not be created:", folder);
    }

    void copy(const Copy& c, bool listed)
    {
        // The hash is taken again from the very bytes about to be written, so a source changed
        // since checkPlan is still caught.
        const QByteArray bytes = readAll(m_package + c.source);
        if (sha256(bytes) != m_sums.value(QDir::cleanPath(c.source)))
            refuse("A file of the package does not match its checksum:", c.source);
        write(c.target, bytes, listed);
        // Carries over the source's mode, including the executable bit that the program and the
        // uninstaller need.
        QFile::setPermissions(c.target, QFile::permissions(m_package + c.source));
    }

    void write(const QString& target, const QByteArray& bytes, bool listed)
    {
        makeFolder(QFileInfo(target).path());
        QFile file(target);
        // NewOnly makes the open itself fail on an existing file, so one that appeared after the
        // check is not overwritten.
        if (file.exists() || !file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            refuse("Error executing copyFile", target + u' ' + file.errorString());
        // Recorded before the bytes go out, so a half-written file is removed as well.
        m_files.append(target);
        if (file.write(bytes) != bytes.size() || !file.flush())
            refuse("Error executing copyFile", target + u' ' + file.errorString());
        // Path and hash are appended together; the record pairs the two lists by index.
        if (listed) {
            m_listed.append(target);
            m_hashes.append(sha256(bytes));
        }
    }

    const QStringList& listed() const { return m_listed; }
    const QStringList& hashes() const { return m_hashes; }
    void keep() { m_done = true; }

private:
    void rollback()
    {
        // Files go before folders and inner folders before outer ones, since rmdir removes just
        // empty folders. A folder that has meanwhile received something else stays.
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it)
            QFile::remove(*it);
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            QDir().rmdir(*it);
    }

    QString m_package;
    QHash<QString, QString> m_sums;
    QStringList m_files, m_folders, m_listed, m_hashes;
    bool m_done = false;
};

} // namespace

// The ini file decides, not the folder: a record folder without it does not count as an
// installation.
bool InstallRecord::Exists(const QString& guid)
{
    return QFileInfo::exists(OnlineUpdate::InstallFolder(guid) + RecordIni);
}

// Feeds the file to the hash as a device instead of loading it whole. A file that cannot be opened
// gives an empty string, not an exception.
QString FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

TInstallResult InstallPackage(const QString& packageFolder, const TInstallOptions& options, const TInstallProgress& progress)
{
    const auto report = [&](const QString& status, int percent) {
        if (progress)
            progress(status, percent);
    };
    // Made absolute and given one closing slash, because paths inside the package are simply
    // appended to it.
    const QString package = QDir::cleanPath(QFileInfo(packageFolder).absoluteFilePath()) + u'/';
    report(tr("Checking the package"), 0);
    const Plan plan = makePlan(package, options);
    checkPlan(package, plan);

    report(tr("Creating program folders"), 0);
    Installation work(package, readSums(package));
    // One step more than the copies, for the menu entry: with three copies the reports read 0, 25
    // and 50, then 75 for the menu.
    const int total = int(plan.copies.size()) + 1;
    for (int i = 0; i < plan.copies.size(); ++i) {
        // An exception from the progress callback here passes through work and undoes the
        // installation like any other failure.
        report(tr("Copying:") + u' ' + plan.copies[i].source, 100 * i / total);
        work.copy(plan.copies[i], true);
    }
    report(tr("Adding the program to the menu"), 100 * plan.copies.size() / total);
    const QByteArray entry = desktopEntry(plan);
    work.write(plan.menuEntry, entry, true);
    if (!plan.desktopEntry.isEmpty()) {
        work.write(plan.desktopEntry, entry, true);
        // Many desktops start an entry lying on the desktop just when it is executable.
        QFile::setPermissions(plan.desktopEntry, QFile::permissions(plan.desktopEntry) | QFile::ExeOwner);
    }
    for (const Copy& c : plan.recordCopies)
        work.copy(c, true);
    // The uninstaller's copy, the file list and the record's ini are written unlisted, so they
    // appear neither in the list nor among the hashes.
    work.copy({plan.uninstallerSource, plan.record + InstallRecord::Uninstaller}, false);
    // Has to follow the last listed write, because it takes the list as it stands at this moment.
    work.write(plan.record + OnlineUpdate::InstallerFileListName, work.listed().join(u'\n').toUtf8() + '\n', false);

    // The record's ini file is written last, whole, then counted as made.
    QString display = plan.ini.ApplicFullName;
    // A line break in the name would start a new line in the ini text.
    display.replace(QRegularExpression(QStringLiteral("[\\r\\n]")), QStringLiteral(" "));
    QString text = QStringLiteral("[Record]\nDisplayName=%1\nInstallLocation=%2\nPublisher=%3\n[Files]\n")
                       .arg(display.trimmed(), plan.record, InstallRecord::Publisher);
    for (int i = 0; i < work.listed().size(); ++i)
        text += QStringLiteral("%1=%2 %3\n").arg(i + 1).arg(work.hashes()[i], work.listed()[i]);
    work.write(plan.record + InstallRecord::RecordIni, text.toUtf8(), false);
    // From here on nothing is rolled back, so this must stay behind the last write.
    work.keep();
    report(tr("Program was installed successfully"), 100);
    return {plan.record, work.listed(), plan.notices};
}
