/*
 * Turns database paths into book names and folders, and keeps the user's list of company books as
 * one row per book, with a backup copy. At start-up the list comes from the main file, then from
 * the backup, then from a scan of the folders beside the current database. The other routines add
 * rows, match them to the folders found, or make a listed book the default in ConfigRec and the
 * stored settings. The list is matched by BOOK_LOCATION, the book's folder name, without regard to
 * letter case in most lookups. Routines that search the list also move its cursor, and some
 * callers depend on that.
 */
#include "startup/CompanyBooks.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/MisRules.h"
#include "startup/StartupMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using Globals::ConfigRec;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
const QString NameField = QStringLiteral("NAME");
const QString BookField = QStringLiteral("BOOK_LOCATION");

// Both separators count, whatever the local platform, because the path may belong to a database
// server on another system. The default -1 makes lastIndexOf search from the end; the result is -1
// when the path has no separator.
qsizetype lastSeparator(const QString& path, qsizetype before = -1)
{
    return std::max(path.lastIndexOf(u'/', before), path.lastIndexOf(u'\\', before));
}

bool endsWithDatabaseFile(const QString& path)
{
    // Without a separator this is mid(0), so a bare file name is compared whole.
    const QString file = path.mid(lastSeparator(path) + 1);
    return file.compare(QLatin1String(DatabaseFileName), Qt::CaseInsensitive) == 0;
}

// The path without its last part (and the separator before it).
QString withoutLastPart(const QString& path)
{
    const qsizetype separator = lastSeparator(path);
    return separator < 0 ? QString() : path.left(separator);
}

void addIndexes(ClientDataSet& list)
{
    list.addIndex(QStringLiteral("ndxName"), NameField, IndexOptions(IndexOption::Primary) | IndexOption::CaseInsensitive);
    list.addIndex(QStringLiteral("ndxBookLoc"), BookField,
                  IndexOptions(IndexOption::Unique) | IndexOption::CaseInsensitive);
}

// On success the cursor stays on the row found; SetAsDefaultCompany reads its fields from there.
bool holdsBook(ClientDataSet& list, const QString& book)
{
    return list.locate(BookField, book, LocateOption::CaseInsensitive);
}

// The settings ini mirror's row of the book, or empty.
QString bookSettings(const QString& book)
{
    QFile ini(ApplicData::TxtFolder() + ApplicData::IniFileName());
    if (!ini.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(ini.readAll()).split(u'\n');
    // ExtractCompanyBookRow narrows lines in place, so what is joined afterwards is the book's
    // part and not the whole ini.
    return Globals::ExtractCompanyBookRow(book, lines) ? lines.join(u'\n') : QString();
}
}

// "/data/ACME/PRUX.FDB" loses its file name and gives "ACME". A path that does not end in the
// database file name gives an empty string, which callers take as "no book".
QString GetCompBookNameFromDbFilePath(const QString& dbFilePath)
{
    if (!endsWithDatabaseFile(dbFilePath))
        return {};
    const QString folder = withoutLastPart(dbFilePath);
    return folder.mid(lastSeparator(folder) + 1);
}

// Accepts a database file or a book folder and keeps the trailing separator:
// "C:\books\ACME\PRUX.FDB" gives "C:\books\", from which BookDatabasePath sees which separator to
// use.
QString GetBasePathFromDbFilePath(const QString& dbFilePath)
{
    QString folder = endsWithDatabaseFile(dbFilePath) ? withoutLastPart(dbFilePath) : dbFilePath;
    // Without this, "/data/ACME/" would give itself back instead of "/data/".
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    const qsizetype separator = lastSeparator(folder);
    return separator < 0 ? QString() : folder.left(separator + 1);
}

// The inverse of the two functions above: "C:\books\" and "ACME" give "C:\books\ACME\PRUX.FDB".
// Backslashes are used only when baseFolder ends with one. An empty base gets no separator in
// front, so the path stays relative instead of starting at the root.
QString BookDatabasePath(const QString& baseFolder, const QString& book)
{
    const QChar separator = baseFolder.endsWith(u'\\') ? u'\\' : u'/';
    QString base = baseFolder;
    if (!base.isEmpty() && !base.endsWith(separator))
        base += separator;
    return base + book + separator + QLatin1String(DatabaseFileName);
}

QStringList ListBookFolders(const QString& baseFolder)
{
    QStringList books;
    // QDir takes an empty path as the current directory, which would then be scanned for books.
    if (baseFolder.isEmpty())
        return books;
    const QDir base(baseFolder);
    for (const QString& folder : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir book(base.filePath(folder));
        // QDir name filters ignore letter case by default, so a file spelled "prux.fdb" also marks
        // a book.
        if (!book.entryList({QLatin1String(DatabaseFileName)}, QDir::Files).isEmpty())
            books.append(folder);
    }
    return books;
}

// ---- The list ----

namespace {
// The user's own data folder, made when missing: each user keeps his list,
// also when the program runs from a build tree that several users share.
QString listFolder()
{
    const QString folder = ApplicData::InstalledDataFolder();
    if (!QDir().mkpath(folder))
        ApplicData::LogClientError(QStringLiteral("The folder of the company book list %1 cannot be made").arg(folder));
    return folder;
}
}

QString CompListFile()
{
    return listFolder() + QStringLiteral("COMPANIES.XML");
}

QString CompListBackupFile()
{
    return listFolder() + QStringLiteral("COMPANIES.BAK");
}

void DefineCompList(ClientDataSet& list)
{
    // Closing and clearing first lets a list that is already open be defined afresh.
    list.close();
    list.clearFields();
    list.fieldDefs().clear();
    list.fieldDefs().add(NameField, FieldType::String, 300, true);
    list.fieldDefs().add(BookField, FieldType::String, 180, true);
    list.fieldDefs().add(QStringLiteral("REG_DATA"), FieldType::Memo);
    list.createDataSet();
    list.setLogChanges(false);
    addIndexes(list);
}

void SaveCompList(const ClientDataSet& list)
{
    list.saveToFile(CompListFile(), DataFormat::Xml);
    SaveCompListBackup(list);
}

void SaveCompListBackup(const ClientDataSet& list)
{
    list.saveToFile(CompListBackupFile(), DataFormat::Xml);
}

// Reads into a scratch set first, so a damaged file leaves list as it was. True means the file was
// readable, not that it has rows; LoadCompanyBookList checks for emptiness itself.
bool LoadCompListFile(ClientDataSet& list, const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    ClientDataSet loaded;
    DefineCompList(loaded);
    try {
        loaded.loadFromFile(path);
        loaded.setLogChanges(false);
        addIndexes(loaded); // two rows of one book make the file unusable
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("The company book list %1 is damaged: %2").arg(path, error.message()));
        return false;
    }
    list.setData(loaded.data());
    list.setLogChanges(false);
    addIndexes(list);
    return true;
}

void LoadCompanyBookList(ClientDataSet& list, bool firstRun)
{
    DefineCompList(list);
    if (LoadCompListFile(list, CompListFile()) && !list.isEmpty())
        return;
    try {
        if (LoadCompListFile(list, CompListBackupFile()) && !list.isEmpty()) {
            ApplicData::LogClientError(QStringLiteral("The company book list was taken from ") + CompListBackupFile());
            // Only the main file is rewritten, since the backup is where the rows came from.
            list.saveToFile(CompListFile(), DataFormat::Xml);
            return;
        }
        // On a first run the folders are not scanned and the list stays empty.
        if (firstRun)
            return;
        PopulateCompListTbl(list);
        ApplicData::LogClientError(QStringLiteral("The company book list was rebuilt from the book folders"));
    } catch (const AppError& error) {
        // The list waits for a book: start-up goes on to its connection.
        ApplicData::LogClientError(QStringLiteral("The company book list could not be rebuilt: ") + error.message());
    }
}

// Rebuilds the list from nothing, so names given by the user are replaced by folder names. The
// blank path is refused before the list is emptied.
void PopulateCompListTbl(ClientDataSet& list)
{
    const QString database = ConfigRec.App.DatabaseName;
    if (database.isEmpty())
        throw AppError(translated("The path to the database files is blank"));
    const QString current = GetCompBookNameFromDbFilePath(database);
    // Books on a database server are not folders of this machine.
    const QStringList folders =
        ConfigRec.App.DatabaseServer.isEmpty() ? ListBookFolders(GetBasePathFromDbFilePath(database)) : QStringList();
    list.emptyDataSet();
    // Must come before the loop: AddCompanyBook reads each book's settings from this ini.
    ApplicData::ExportSettingsToIni();
    for (const QString& folder : folders) {
        if (holdsBook(list, folder)) // another spelling of a listed book
            ApplicData::LogClientError(QStringLiteral("The book folder %1 differs from another only in letter case").arg(folder));
        else
            AddCompanyBook(list, folder);
    }
    // Reached with a database server, where no folders are listed, or when the scan finds nothing;
    // the current book then becomes the single row.
    if (list.isEmpty() && !current.isEmpty())
        AddCompanyBook(list, current);
    SaveCompList(list);
}

void AddCompanyBook(ClientDataSet& list, const QString& book)
{
    list.append();
    list.fieldByName(NameField).setAsString(book);
    list.fieldByName(BookField).setAsString(book);
    const QString settings = bookSettings(book);
    if (!settings.isEmpty())
        list.fieldByName(QStringLiteral("REG_DATA")).setAsString(settings);
    try {
        list.post();
    } catch (const AppError&) {
        // Drops the half-made row, so that the list is not left in insert state when the caller
        // handles the error.
        list.cancel();
        throw;
    }
}

void AddCurrentBookToList(ClientDataSet& list)
{
    const QString book = GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
    if (book.isEmpty() || holdsBook(list, book))
        return;
    list.append();
    list.fieldByName(NameField).setAsString(ConfigRec.App.DatabaseName);
    list.fieldByName(BookField).setAsString(book);
    list.post();
    SaveCompList(list);
}

// Makes the rows match folders: with rows A and B and folders B and C, A is deleted, B keeps its
// name and settings, and C is added. Spelling must match exactly here, so a row "Acme" is replaced
// when the folder is "ACME". The result is not saved here.
void RefreshCompList(ClientDataSet& list, const QStringList& folders)
{
    // An empty scan may mean that the folders could not be read, and must not wipe the list.
    if (folders.isEmpty())
        return;
    // Deleting already brings another row under the cursor; calling next() as well would step over
    // a row not yet checked.
    for (list.first(); !list.eof();) {
        if (folders.contains(list.fieldByName(BookField).asString()))
            list.next();
        else
            list.deleteRecord();
    }
    for (const QString& folder : folders) {
        if (!list.locate(BookField, folder))
            AddCompanyBook(list, folder);
    }
}

// An empty result means the user cancelled, which differs from branch 0, a valid answer. A refused
// entry is offered again for correction.
std::optional<int> AskBranchNumber()
{
    QString typed = QStringLiteral("0");
    for (;;) {
        const std::optional<QString> reply =
            StartupMessages::inputOrCancel(translated("Branch Number"), translated("Enter the branch number: "), typed);
        if (!reply)
            return std::nullopt;
        typed = *reply;
        const int branch = ParseBranchNumber(typed);
        if (branch >= 0)
            return branch;
        showMessage(translated("Only digits are allowed"));
    }
}

bool SetAsDefaultCompany(ClientDataSet& list, const QString& BookLocation, bool askBranchNumber)
{
    if (!holdsBook(list, BookLocation))
        return false;
    // Asked before anything is written, so cancelling leaves the current default untouched.
    std::optional<int> branch;
    if (askBranchNumber) {
        branch = AskBranchNumber();
        if (!branch)
            return false;
    }
    ConfigRec.Comp.CompBookLocation = BookLocation;
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("CompBookLocation"), list.fieldByName(BookField).asString());
    ConfigRec.Comp.CompanyName = list.fieldByName(NameField).asString();
    WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("CompanyName"), ConfigRec.Comp.CompanyName);
    if (branch) {
        ConfigRec.Comp.BRANCH_ID = qint16(*branch);
        WriteSetting(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QString::number(*branch));
    }
    return true;
}

// A listed book becomes the default; an unlisted one is added under the name the user types,
// without being made the default here. Cancelling the question adds nothing.
void RegisterCompanyBook(ClientDataSet& list)
{
    const QString book = GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
    if (book.isEmpty())
        return;
    if (holdsBook(list, book)) {
        SetAsDefaultCompany(list, book);
        return;
    }
    const std::optional<QString> name = StartupMessages::inputOrCancel(
        translated("COMPANY NAME"), translated("Enter the company name or description: "), QString());
    if (name)
        AddNamedCompanyBook(list, *name, book);
}

// A blank name falls back to the book's folder name. A row that is refused is cancelled and shown,
// and gives false; an error while saving is outside the try and reaches the caller.
bool AddNamedCompanyBook(ClientDataSet& list, const QString& name, const QString& book)
{
    try {
        list.append();
        list.fieldByName(NameField).setAsString(name.trimmed().isEmpty() ? book : name.trimmed());
        list.fieldByName(BookField).setAsString(book);
        list.post();
    } catch (const AppError& error) {
        list.cancel();
        showMessage(error.message());
        return false;
    }
    SaveCompList(list);
    return true;
}
