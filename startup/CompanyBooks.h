#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class ClientDataSet;

// Company books. A book is one company's database "PRUX.FDB" in a folder
// named after the book, under a base folder that holds the installation's
// books side by side: <base folder>/<book>/PRUX.FDB. Paths keep their letter
// case (Linux file names are case-sensitive); book names compare without
// it. A path of a database server may use "\" (a Windows server): the
// helpers take either separator and keep the one the path uses.
//
// Each workstation keeps the books it knows in cdsCompList (NAME: display
// name, BOOK_LOCATION: the book's folder name, REG_DATA: a copy of the
// settings for the book), saved in the user's own data folder
// (ApplicData::InstalledDataFolder, in both layouts) as "COMPANIES.XML" with
// the copy "COMPANIES.BAK", the last known good list.

inline constexpr const char* DatabaseFileName = "PRUX.FDB";

// The book folder's name of a database path (case kept); empty when the
// path does not end in PRUX.FDB (letter case aside).
QString GetCompBookNameFromDbFilePath(const QString& dbFilePath);
// The base folder, with its separator at the end: the path up to the book
// folder (the last folder when the path names no PRUX.FDB); empty when there
// is none.
QString GetBasePathFromDbFilePath(const QString& dbFilePath);
// The database of book `book` under baseFolder (ending with its separator).
QString BookDatabasePath(const QString& baseFolder, const QString& book);
// The folders under baseFolder that hold a company database, by name.
QStringList ListBookFolders(const QString& baseFolder);

// ---- The company book list ----

QString CompListFile();
QString CompListBackupFile();
// Gives list its fields and indexes (NAME and BOOK_LOCATION unique without
// letter case), empty and open, with change logging off.
void DefineCompList(ClientDataSet& list);
// Saves the list as "COMPANIES.XML" and "COMPANIES.BAK" (each replaced only
// once written whole).
void SaveCompList(const ClientDataSet& list);
void SaveCompListBackup(const ClientDataSet& list);
// Reads a list file into list; false (list unchanged, the reason in the
// client error log) when the file is missing or damaged.
bool LoadCompListFile(ClientDataSet& list, const QString& path);
// The list at start-up: "COMPANIES.XML"; when that is missing, damaged or
// empty, "COMPANIES.BAK" (written back as "COMPANIES.XML"); failing that,
// rebuilt from the book folders (PopulateCompListTbl) unless this is a
// first run, which adds its book itself. A rebuild that cannot be made (no
// book configured) is logged and leaves the list as it is.
void LoadCompanyBookList(ClientDataSet& list, bool firstRun);
// Rebuilds the list from the book folders beside the current book
// (ConfigRec.App.DatabaseName), or the current book alone when its books lie
// on a database server or no folder holds a book; saves it. Raises "The
// path to the database files is blank" without a current book.
void PopulateCompListTbl(ClientDataSet& list);
// Appends a book (NAME and BOOK_LOCATION the book name; REG_DATA from the
// settings' ini mirror when it holds a row of the book). A name or book the
// list holds already is refused ("Key violation").
void AddCompanyBook(ClientDataSet& list, const QString& book);
// Appends a book under the name given (the book name when it is empty),
// and saves the list; a name or book listed already is shown and refused
// (false).
bool AddNamedCompanyBook(ClientDataSet& list, const QString& name, const QString& book);
// Appends the current book (NAME: its database path) unless the list holds
// it, and saves the list.
void AddCurrentBookToList(ClientDataSet& list);
// Brings the list in step with the book folders: rows whose book has no
// folder go, folders without a row come (AddCompanyBook). Compared with
// letter case, so a row follows its folder's spelling. No folders: nothing
// changes. Not saved.
void RefreshCompList(ClientDataSet& list, const QStringList& folders);

// A book reached through new connection data (the current book): made the
// default company when the list holds it; otherwise added to the list
// under a name asked of the user (the book name when none is typed;
// nothing when the question is cancelled) and saved.
void RegisterCompanyBook(ClientDataSet& list);

// Asks the workstation's branch number ("Branch Number") until a whole
// number of 0 or more is given ("Only digits are allowed" otherwise); none
// when the question is cancelled.
std::optional<int> AskBranchNumber();

// Makes the listed book the default company ("COMPANY"/"CompBookLocation"
// with the list's spelling, "CompanyName", and, when askBranch, the branch
// number asked until a whole number of 0 or more is given). False, and
// nothing changed, when the book is not listed or the question is
// cancelled.
bool SetAsDefaultCompany(ClientDataSet& list, const QString& BookLocation, bool askBranch = true);
