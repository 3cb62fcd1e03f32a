#pragma once

#include <QString>
#include <QStringList>

class IniFile;
class SettingsStore;

// The program's folders, its settings store with the ini mirror, and the
// client error log. The first of the program's own units to start.
//
// Folders (each ends with "/"; compared with letter case). <base> is
// ExeBaseName, <maker> is "QUILLMERE/<base>/":
//   ProgramFolder     <prefix>/share/<maker> for a program in <prefix>/bin/
//   CommonDataFolder  <XDG data home>/<maker>   (~/.local/share/...)
//   UserDataFolder    <XDG config home>/<maker> (~/.config/..., beside the settings store)
//   TempFolder        <temporary folder>/QUILLMERE-<user's number>/<base>/, private
//                     to the user (0700; a link or another user's folder is refused)
//   DataFolder, ReportsFolder, TxtFolder, ErrorLogFolder: "Data/", "Reports/",
//   "Txt/", "Error Log/" under CommonDataFolder; BinFolder, SetUpFolder,
//   DocFolder: "Bin/", "SetUp/", "Doc/" under ProgramFolder.
//   PackageReportsFolder: "Reports/" under ProgramFolder, the report
//   definitions a system package lays beside Bin/; named, not created.
// Developer layout, when the program runs from a build tree (a folder at or
// above ExeFolder holds the CMakeCache.txt of project ORBLEK whose source
// folder exists): ProgramFolder is the build folder, so BinFolder is the
// build's "Bin/", where the build puts the program and its data files, and
// SetUp/ and Doc/ sit beside it as in an installed program folder. The
// writable data folders (Data/, Reports/, Txt/, Error Log/, and DevWork/)
// go under the build folder's "RUN/", so the source tree stays clean.
// CommonDataFolder, UserDataFolder, TempFolder, InstalledDataFolder and the
// settings store keep their normal places.
//
// The settings store (platform/settings, under the XDG configuration folder)
// is the settings' home; all reads are made from it. The ini mirror is
// TxtFolder + ExeBaseName + ".ini".
//
// The client error log is ErrorLogFolder + "ClientError.log", UTF-8 text. A
// new log starts with two header lines; each entry is the separator line and
// a row "dd-MM-yyyy<tab>hh:mm:ss<tab>text" (24-hour time; line breaks inside
// the text become blanks). Entries are only ever appended, each reaching the
// file as it is logged, so a run that is killed loses nothing. The log grows
// across runs up to 1 MiB; then, at a start or before the next entry, it is
// renamed to "ClientError.BAK" (replacing the previous one) and a new log
// begins. Nothing ever rewrites a log, so a start killed while it rotates
// leaves every row in the log or in the ".BAK" file.
//
// SettingsStore() shares its name with the class: call it qualified,
// ApplicData::SettingsStore().
namespace ApplicData {

// Starts the unit: StartingUp := true, BuildFolderLayout, opens the ini mirror
// and the settings store, InitErrorLog, and sets the floating-point rounding
// mode to round-to-nearest. Running it again starts afresh (a new start).
void InitApplicData(const QString& exePath);
// Closes the store objects and forgets the folders. The error log is on
// disk already.
void FinalizeApplicData();

// True from InitApplicData until the program body clears it just before the
// main message loop.
extern bool StartingUp;

// Sets the current folder to the executable's folder, computes every folder
// below and creates the missing ones (failures are not reported: later file
// operations fail in their own way).
void BuildFolderLayout(const QString& exePath);
const QString& ExeFolder();
const QString& ExeBaseName();
const QString& IniFileName();
const QString& ProgramFolder();
const QString& CommonDataFolder();
const QString& UserDataFolder();
const QString& TempFolder();
const QString& DataFolder();
const QString& ReportsFolder();
const QString& TxtFolder();
const QString& ErrorLogFolder();
const QString& BinFolder();
const QString& SetUpFolder();
const QString& DocFolder();
const QString& PackageReportsFolder();
// CommonDataFolder + "Data/" in both layouts; named, not created.
const QString& InstalledDataFolder();
// True when the program runs from a build tree (the developer layout).
bool RunningUnderIde();

// The temporary folder with "/" at the end: the first of TMPDIR (when set),
// "/tmp" and "/var/tmp" that exists or can be created. Raises AppError when
// none can.
QString GetTempFolder();

// The process-wide store objects; AppError when the unit has not started.
// When the folder of one cannot be written (a home whose configuration or
// data folder cannot be made), that file lives in a folder of this session
// only, starting with what could be read of the real one, and is removed
// at the end; SettingsProblem() then says which folder and why.
::SettingsStore& SettingsStore();
IniFile& SettingsIniFile();
// Empty while the settings are kept where they belong; else each folder
// that cannot be written with the system's reason, for the user.
QString SettingsProblem();

const QString& ErrorLogFile();
// The lines of the log file, the earlier runs' entries since the last
// rotation included.
const QStringList& ErrorLogList();
// Starts the log: creates its folder, loads the log, rotates it when it is
// full and starts a new one with the header lines when there is none.
void InitErrorLog();
// Adds one entry to the list and appends it to the file at once. A file that
// cannot be written is reported as a warning on standard error.
void LogClientError(const QString& text);

// When force is true, or the ini mirror's "INITIALIZE"/"ClientPreSetUp" is
// true, copies every section and key of the ini mirror into the store and
// returns true; otherwise changes nothing and returns false.
bool ImportClientPreSetup(bool force);
// Replaces the ini mirror by a copy of the store.
void ExportSettingsToIni();
// Copies every section and key of the ini file at path into the store; an
// empty path raises "File path was not found. لم أجد الملف".
void ImportSettingsFromIni(const QString& path);
// The settings import at start. The first of arguments (the program path
// first) whose lower-cased text contains the lower-cased IniFileName is an
// ini file to import: ImportSettingsFromIni with it, then
// ImportClientPreSetup(true); returns true. Otherwise, when the ini mirror
// exists, ImportClientPreSetup(false); returns false. A relative path is
// taken from ExeFolder, the current folder by then.
bool ImportSettingsAtStart(const QStringList& arguments);

}
