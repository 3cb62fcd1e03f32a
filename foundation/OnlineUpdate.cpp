/*
 * Looks for newer program files and, when there are some, leaves checked copies in a work folder
 * whose path the caller gets back. CheckForUpdates first settles the outcome of the last
 * hand-over, then either records the published list as the installed one (first check) or compares
 * the two and downloads what changed. A fetched list is parsed only after its signature is
 * verified, and a file is kept only if its hash matches. Between runs the state lives in list
 * files in the work folder and a counter in the settings. UpdateRefused marks a failed proof and
 * ends in a warning to the user.
 */
#include "foundation/OnlineUpdate.h"

#include "foundation/ApplicData.h"
#include "foundation/FileUtil.h"
#include "foundation/InetUtl.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "foundation/VersionInfo.h"
#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace OnlineUpdate {

namespace {
const QString Initialize = QStringLiteral("INITIALIZE");
// The counter: 0 before the first check, 1 after it, and one more for each update handed over.
const QString NetUpdateNo = QStringLiteral("NetUpdateNo");

// An update that must not be handed over: a list or a file that does not
// prove to be the maker's.
class UpdateRefused : public AppError {
public:
    using AppError::AppError;
};

QString t(const char* text)
{
    return TranslateMessageText(QString::fromLatin1(text));
}

void post(const QString& text)
{
    PostStartupStatus(text);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(t("The file could not be read: ") + path + QStringLiteral(" (") + file.errorString() + u')');
    return file.readAll();
}

// Replaces the file as a whole or not at all, as QSaveFile drops its temporary file unless commit
// succeeds. An empty list gives an empty file, which readLines turns back into an empty list.
void writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    QByteArray text = lines.join(u'\n').toUtf8();
    if (!lines.isEmpty())
        text += '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw AppError(t("The file could not be written: ") + path + QStringLiteral(" (") + file.errorString() + u')');
}

// Trims each line and skips blank ones, so a carriage return or the final line break does not
// count as a difference when lists are compared.
QStringList readLines(const QString& path)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(readFile(path)).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

QStringList itemTexts(const QList<TFileItem>& items)
{
    QStringList texts;
    for (const TFileItem& item : items)
        texts << item.text();
    return texts;
}

// A name that leads out of the update folder: a path, a parent, or a
// drive ("C:x.exe" is x.exe in the current folder of drive C).
bool leavesTheFolder(const QString& name)
{
    // ".." is looked for anywhere in the name, so a..b.exe is refused too.
    return name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")) || name.contains(u':');
}

// A name that is no file's: empty, the folder itself, or holding a control
// character (a NUL cuts it, a line break splits the lists kept one item a
// line).
bool plainName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral("."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The name with its control characters written out, to be shown.
QString shownName(const QString& name)
{
    QString shown;
    // A line break, for example, is shown as \x0a and so cannot split the log or the message.
    for (QChar c : name)
        shown += c.category() == QChar::Other_Control ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return shown;
}

// Fetches name from the update site into path.
void fetch(const QString& name, const QString& path)
{
    // The name serves the status text; DownloadFile is given the target path alone.
    post(t("Start downloading: ") + name);
    DownloadFile(path);
}

// Refuses path unless its content has the item's hash; the file goes.
void checkHash(const QString& path, const TFileItem& item)
{
    if (QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256) == item.Sha256)
        return;
    QFile::remove(path);
    throw UpdateRefused(t("The downloaded file does not match its published hash: ") + item.Name);
}

// The signed list of the update site, fetched into W and verified.
TFileList fetchSignedList(const QString& work)
{
    if (UpdatePublicKey.isEmpty())
        throw UpdateRefused(t("The program carries no update key"));
    fetch(RemoteFileListName, work + RemoteFileListName);
    fetch(SignatureName, work + SignatureName);
    // The list is read once, and the bytes that were verified are the bytes that are parsed.
    // Parsing comes second, so unsigned text never reaches the parser.
    const QByteArray list = readFile(work + RemoteFileListName);
    VerifySignature(list, readFile(work + SignatureName), UpdatePublicKey);
    return ParseRemoteFileList(QString::fromUtf8(list));
}

// The match is exact, letter case included. The result points into items and is valid only while
// that list lives unchanged.
const TFileItem* findItem(const QList<TFileItem>& items, const QString& name)
{
    for (const TFileItem& item : items) {
        if (item.Name == name)
            return &item;
    }
    return nullptr;
}

// The updater's own files are fetched and checked apart by fetchUpdater, so they are kept out of
// the local and pending lists and out of "files/".
QList<TFileItem> withoutUpdater(const QList<TFileItem>& items)
{
    QList<TFileItem> files;
    for (const TFileItem& item : items) {
        if (!IsUpdaterFile(item.Name))
            files << item;
    }
    return files;
}

// The version of an item as an integer, or nothing (logged) when it is none.
std::optional<qint64> versionOf(const TFileItem& item)
{
    bool ok = false;
    // The whole text must be an integer: "120" is one, "1.2" and an empty text are not.
    const qint64 version = item.Version.toLongLong(&ok);
    if (ok)
        return version;
    ApplicData::LogClientError(t("Error with this file version") + u' ' + item.Name);
    return std::nullopt;
}

// The published files that are new or of a higher version than installed.
QList<TFileItem> changedFiles(const QList<TFileItem>& published, const QList<TFileItem>& installed)
{
    QList<TFileItem> changed;
    for (const TFileItem& item : published) {
        const std::optional<qint64> version = versionOf(item);
        if (!version)
            continue;
        const TFileItem* local = findItem(installed, item.Name);
        if (!local) {
            changed << item;
            continue;
        }
        const std::optional<qint64> localVersion = versionOf(*local);
        // Compared as numbers, so 10 is newer than 9. An equal or lower published version leaves
        // the installed file as it is.
        if (localVersion && *localVersion < *version)
            changed << item;
    }
    return changed;
}

QList<TFileItem> parseLines(const QStringList& lines)
{
    QList<TFileItem> items;
    for (const QString& line : lines)
        items << ParseItem(line);
    return items;
}

// The update that the updater took over last time: its list becomes the
// installed one when the updater reported success, else it is dropped.
void settlePreviousUpdate(const QString& work)
{
    const QString pending = work + PendingFileListName;
    if (!QFile::exists(pending))
        return;
    const QString report = work + UpdaterReportName;
    // Runs on every way out, also when writeLines throws, so one hand-over is settled only once.
    // As it runs last, pending can still be read below.
    const auto clear = qScopeGuard([&] {
        QFile::remove(pending);
        QFile::remove(report);
    });
    const bool installed = QFile::exists(report) && readLines(report).value(0) == QLatin1String("SUCCESS");
    if (!installed) {
        // The local list stays as it was, so the next comparison finds the same differences again.
        ApplicData::LogClientError(QStringLiteral("The updater did not report the last update as installed; "
                                                  "its files will be looked for again"));
        return;
    }
    writeLines(work + LocalFileListName, readLines(pending));
}

void prepareWorkFolder(const QString& work)
{
    // Files left from an earlier download must not be handed over with the new ones.
    FileUtil::DeleteFolderTree(work + QStringLiteral("files/"));
    QDir().mkpath(work + QStringLiteral("files/"));
}

void copyInstallerFileList(const QString& AppGuid, const QString& work)
{
    const QString install = InstallFolder(AppGuid);
    QDir().mkpath(install);
    // QFile::copy does not overwrite, so the old copy has to go first.
    QFile::remove(work + InstallerFileListName);
    QFile source(install + InstallerFileListName);
    if (source.copy(work + InstallerFileListName))
        return;
    Dialogs::instance().showMessage(DialogKind::Error, {}, t("Error executing copyFile") + u' ' + source.errorString());
    if (!ApplicData::RunningUnderIde())
        throw AppError(t("Installation is not complete"));
}

// Runs one step of the search for an update: a transfer that fails is
// logged and ends the search (false); a refusal goes on to the caller.
bool searchStep(const std::function<void()>& step)
{
    // UpdateRefused derives from AppError, so its handler must stand first; otherwise a refusal
    // would be logged as a failed transfer and the user would get no warning.
    try {
        step();
        return true;
    } catch (const UpdateRefused&) {
        throw;
    } catch (const AppError& error) {
        ApplicData::LogClientError(error.message());
        post(t("Error searching for files to update...."));
        post(t("Updating aborted... application will be started...."));
        return false;
    }
}

void fetchUpdater(const QString& work, const TFileList& remote)
{
    // Each updater file must be in the signed list, since its hash there is what checkHash
    // compares with. A missing entry refuses the whole update.
    for (const QString& updater : UpdaterFiles) {
        const TFileItem* item = findItem(remote.Items, updater);
        if (!item)
            throw UpdateRefused(t("The file list does not list the updater file ") + updater);
        fetch(updater, work + updater);
        checkHash(work + updater, *item);
    }
}

// The list comparison: the published list when there is something to
// install (the updater files fetched and checked), else nothing.
std::optional<TFileList> compareLists(const QString& work)
{
    if (!IsOnline(UpdateBaseUrl)) {
        ApplicData::LogClientError(QStringLiteral("Was not able to connect for new updates"));
        return std::nullopt;
    }
    post(t("Start downloading: ") + work + QStringLiteral("RemoteFileList"));
    TFileList remote;
    if (!searchStep([&] { remote = fetchSignedList(work); }))
        return std::nullopt;
    // The published list belongs to an older major version than the running program, so nothing is
    // offered. A header that is no number counts as 0.
    const bool belowProgram = remote.HeaderNumber.toInt() < ShortVersionInfo.VersionMajNo;
    const QString localList = work + LocalFileListName;
    // Without a local list the published one is taken as installed, and the comparison below then
    // finds no update. For an older published list an empty one is written instead, so that a
    // later list shows all its files as new.
    if (!QFile::exists(localList))
        writeLines(localList, belowProgram ? QStringList() : itemTexts(withoutUpdater(remote.Items)));
    // Compares name, version and hash as text and in order. A mere change of order therefore
    // passes as a difference, and downloadChangedFiles may then find nothing to fetch.
    if (belowProgram || itemTexts(withoutUpdater(remote.Items)) == readLines(localList)) {
        post(t("no updates were found...."));
        return std::nullopt;
    }
    if (!searchStep([&] { fetchUpdater(work, remote); }))
        return std::nullopt;
    return remote;
}

// Fetches and checks the changed files into W + "files/"; returns how many.
int downloadChangedFiles(const QString& work, const TFileList& remote)
{
    post(t("New updates were found..."));
    const QList<TFileItem> files = withoutUpdater(remote.Items);
    const QList<TFileItem> changed = changedFiles(files, parseLines(readLines(work + LocalFileListName)));
    // A failure in this loop is not caught here: it goes up to CheckForUpdates, which empties
    // "files/".
    for (const TFileItem& item : changed) {
        const QString path = work + QStringLiteral("files/") + item.Name;
        fetch(QStringLiteral("files/") + item.Name, path);
        checkHash(path, item);
        post(t("Finished downloading: ") + item.Name);
    }
    // Written after the last file has passed its check, and with all published files, not just the
    // changed ones, because it replaces the whole local list once the update is reported as
    // installed.
    writeLines(work + PendingFileListName, itemTexts(files));
    return int(changed.size());
}

void firstCheck(const QString& work)
{
    // Set before the fetch, so if that fails the next run is a later check, where compareLists
    // creates the missing local list.
    ApplicData::SettingsStore().writeInteger(Initialize, NetUpdateNo, 1);
    const TFileList remote = fetchSignedList(work);
    writeLines(work + LocalFileListName, itemTexts(withoutUpdater(remote.Items)));
}

bool laterCheck(const QString& work, qint64 checks)
{
    post(t("Looking for new updates...."));
    post(t("Preparation...."));
    post(t("Copying preparation files...."));
    const std::optional<TFileList> remote = compareLists(work);
    if (!remote)
        return false;
    // Under the IDE the question is skipped and the download goes ahead.
    if (!ApplicData::RunningUnderIde()
        && !Dialogs::instance().askYesNo({}, t("Updates were found. Do you want to install the new updates?")))
        return false;
    if (downloadChangedFiles(work, *remote) == 0) {
        // Nothing is handed over, so a pending list left here would be logged at the next run as
        // an update that was not installed.
        QFile::remove(work + PendingFileListName);
        return false;
    }
    ApplicData::SettingsStore().writeInteger(Initialize, NetUpdateNo, checks + 1);
    return true;
}

void refuse(const QString& work, const AppError& refusal)
{
    // All that was fetched is removed before the user is told. The refusal is not thrown on, so
    // the caller simply gets no update folder.
    prepareWorkFolder(work);
    for (const QString& updater : UpdaterFiles)
        QFile::remove(work + updater);
    QFile::remove(work + PendingFileListName);
    const QString text = t("The update was refused: ") + refusal.message();
    ApplicData::LogClientError(text);
    post(text);
    Dialogs::instance().showMessage(DialogKind::Warning, {}, text);
}
}

// The counterpart of ParseItem: name=version, followed by =hash in lower-case hex when there is
// one.
QString TFileItem::text() const
{
    QString line = Name + u'=' + Version;
    if (!Sha256.isEmpty())
        line += u'=' + QString::fromLatin1(Sha256.toHex());
    return line;
}

QStringList FileItems(const QString& Text)
{
    // Items start after the first ";". Without one, indexOf gives -1 and the whole text is taken:
    // "n=7;a=1,b=2" yields a=1 and b=2, and so does "a=1,b=2".
    const int header = Text.indexOf(u';');
    QStringList items;
    for (const QString& part : Text.mid(header + 1).split(QRegularExpression(QStringLiteral("[;,]")))) {
        if (const QString item = part.trimmed(); !item.isEmpty())
            items << item;
    }
    return items;
}

// Checks nothing: missing parts become empty, and fromHex skips characters that are not hex.
// ParseRemoteFileList does the strict tests for a published list.
TFileItem ParseItem(const QString& Item)
{
    const QStringList parts = Item.split(u'=');
    TFileItem item;
    item.Name = parts.value(0).trimmed();
    item.Version = parts.value(1).trimmed();
    item.Sha256 = QByteArray::fromHex(parts.value(2).trimmed().toLatin1());
    return item;
}

TFileList ParseRemoteFileList(const QString& Text)
{
    TFileList list;
    const int header = Text.indexOf(u';');
    // "n=7;..." gives "7". The max turns a missing ";" into an empty header.
    list.HeaderNumber = Text.left(std::max(header, 0)).section(u'=', 1).trimmed();
    QSet<QString> names;
    for (const QString& text : FileItems(Text)) {
        const QStringList parts = text.split(u'=');
        const QString hash = parts.value(2).trimmed();
        // As fromHex skips bad characters, the bytes are turned back into hex and compared with
        // the input. 64 digits are the 32 bytes of a SHA-256 hash.
        const bool hexHash = hash.size() == 64 && QByteArray::fromHex(hash.toLatin1()).toHex() == hash.toLower().toLatin1();
        const TFileItem item = ParseItem(text);
        if (parts.size() != 3 || item.Version.isEmpty() || !hexHash)
            throw UpdateRefused(t("The file list has an item without version or hash: ") + text);
        if (leavesTheFolder(item.Name))
            throw UpdateRefused(t("The file list names a file outside the update folder: ") + shownName(item.Name));
        if (!plainName(item.Name))
            throw UpdateRefused(t("The file list holds a name that is not a plain file name: ") + shownName(item.Name));
        // Two names that differ only in letter case are one file where the
        // program is installed.
        if (names.contains(item.Name.toCaseFolded()))
            throw UpdateRefused(t("The file list names a file twice: ") + item.Name);
        // Case-folded, so that App.exe and app.exe meet as the same name.
        names.insert(item.Name.toCaseFolded());
        list.Items << item;
    }
    return list;
}

void VerifySignature(const QByteArray& data, const QByteArray& signature, const QString& publicKey)
{
    // A bad character makes the decoding return an empty array, which is refused below. The text
    // is trimmed first, as a line break at its end would count as one.
    const QByteArray der =
        QByteArray::fromBase64(publicKey.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // d2i_PUBKEY moves the pointer it is given, so it gets this one and der stays untouched.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &bytes, long(der.size())),
                                                             &EVP_PKEY_free);
    if (der.isEmpty() || !key)
        throw UpdateRefused(t("The program's update key is not valid"));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const int type = EVP_PKEY_get_base_id(key.get());
    // Ed25519 and Ed448 hash the data themselves, and OpenSSL requires a null digest for them;
    // other key types are used with SHA-256.
    const EVP_MD* digest = type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448 ? nullptr : EVP_sha256();
    // EVP_DigestVerify returns 0 for a wrong signature and may return a negative value for an
    // error, so only a 1 is accepted.
    const bool valid =
        context && EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size()))
               == 1;
    if (!valid)
        throw UpdateRefused(t("The file list is not signed with the program's update key"));
}

bool IsUpdaterFile(const QString& Name)
{
    return UpdaterFiles.contains(Name);
}

namespace {
// The maker's folder above the common data folder: ".../QUILLMERE/".
QString makerFolder()
{
    // Drops the final "/" and then the last folder: "/data/maker/program/" gives "/data/maker/".
    QString folder = ApplicData::CommonDataFolder();
    folder.chop(1);
    return folder.left(folder.lastIndexOf(u'/') + 1);
}
}

// One folder for each executable name. The path ends with "/", and callers append file names to it
// directly.
QString WorkFolder()
{
    return makerFolder() + QStringLiteral("Updater/Data/") + ApplicData::ExeBaseName() + u'/';
}

QString InstallFolder(const QString& AppGuid)
{
    return makerFolder() + QStringLiteral("Install/") + AppGuid + u'/';
}

QString ProgramLockPath(const QString& AppGuid)
{
    return makerFolder() + AppGuid + QStringLiteral(".lock");
}

}

void CheckForUpdates(const QString& AppGuid, QString& UpdateFolder)
{
    using namespace OnlineUpdate;
    // Cleared first, so the caller sees an empty path on every outcome but an update that is
    // ready.
    UpdateFolder.clear();
    if (UpdateBaseUrl.isEmpty())
        return;
    const QString work = WorkFolder();
    QDir().mkpath(work);
    // Must come before the comparison, because it may replace the local list that the comparison
    // reads.
    settlePreviousUpdate(work);
    prepareWorkFolder(work);
    copyInstallerFileList(AppGuid, work);
    if (!UpdateBaseUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        ApplicData::LogClientError(QStringLiteral("The update site is not an https address; no update is looked for"));
        return;
    }
    if (!IsOnline(UpdateBaseUrl))
        return;
    try {
        // A count of 0 means that no list was ever recorded; the first check then only stores one
        // and offers nothing.
        const qint64 checks = ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"),
                                                                      QStringLiteral("NetUpdateNo"), 0);
        if (checks == 0)
            firstCheck(work);
        else if (laterCheck(work, checks))
            UpdateFolder = work;
    } catch (const UpdateRefused& refusal) {
        refuse(work, refusal);
    } catch (const AppError&) {
        // Partial downloads and the pending list are removed before the error goes on, so the next
        // run does not take them for a finished update.
        prepareWorkFolder(work);
        QFile::remove(work + PendingFileListName);
        throw;
    }
}
