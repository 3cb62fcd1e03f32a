#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;

// The main window's company-book work without the window: switching the
// running program from one book to another, the demonstration book, a book
// added to the list by hand, a new basic or empty company, the change of
// user, and the settings snapshot each book keeps in its list row.
//
// Every switch closes the tables of the data modules, rewrites the
// connection settings, reconnects and opens the tables again. A book's
// path is always its base folder (the folder of the current book) and its
// name: a name is never a path, and a book path that would leave the base
// folder is refused. The snapshot of a book holds only the preferences
// (a fixed list of sections and keys): no connection value, login or
// password ever travels with it, so a list file cannot move the program to
// another database or server.
namespace JcMainBooks {

// ---- Book names and paths ----

// Why a book identifier the user typed cannot be used (English, to be
// translated), or empty: it must be 1 to 30 of the characters A-Z, a-z,
// 0-9, "_" and "-", and not "DEMO" in any letter case ("DEMO is reserved by
// the system").
QString TypedBookNameProblem(const QString& book);
// The database of the book under the base folder of the current book
// ("APPLICATION"/"DatabaseName"). Raises AppError "Wrong company name" for a
// name that holds a separator, is "." or "..", or would leave the base
// folder, and "The path to the database files is blank" without a current
// book.
QString BookDatabaseName(const QString& book);

// ---- Settings snapshot ----

// Whether a settings key travels with a book's snapshot: the keys of the
// preference sections and the application's printer, language and font
// preferences; never a connection, login, password or set-up state key.
bool IsSnapshotKey(const QString& section, const QString& key);
// The snapshot keys of the settings store, as settings text ("[SECTION]"
// lines, "Key=value" lines; backslash, line feed and carriage return
// written "\\", "\n", "\r").
QString TakeSettingsSnapshot();
// Writes the snapshot keys of the text into the settings store and its ini
// mirror, and reads the preferences again. Every other line is ignored.
void EnterSettingsSnapshot(const QString& snapshot);
// The snapshot of the settings into the list row of `book` (which must
// exist: "Company was not found"); the list is saved.
void StoreSnapshotOfBook(ClientDataSet& list, const QString& book);

// ---- Switching books ----

// Steps of modules built after the shell, installed by the program's
// wiring; a missing one is skipped.
struct TModuleTables {
    std::function<void()> closeAll; // the tables of sales, payroll and job costing
    std::function<void()> openForUser;
};
void SetModuleTables(const TModuleTables& tables);

// A basic company is being created: the reconnection logs in as the
// database administrator and nothing more.
extern bool CreatingBasicCompany;

// Reconnects to the book of the current list row: the tables of the data
// modules are closed, the connection settings written (the database, the
// row's BOOK_LOCATION and NAME), the branch number asked, then the login
// runs (the administrator's only while a company is being created or set
// up) and the tables are opened again. Runs with ChangingCompanyBook set.
// False when the branch question or the login was cancelled.
bool ReconnectCompanyBook();
// Switches to the listed (or named) book: the current book's settings go
// into its snapshot, the connection moves to the book under the base
// folder, and the book's own snapshot is entered (one is taken when it has
// none). An empty name reconnects to the current book. False when the
// user stopped it; on a failure of the new book's login the program goes
// back to the book it left.
bool OpenCompanyBook(const QString& book);
// The current book's name (upper-cased), with the list row made when the
// user agrees ("The company configuration data record was not found,
// Continue anyhow?"); empty when he does not.
QString CurrentListedBook(ClientDataSet& list);

// "Use sample company database": after "Sure you want to change current
// company to the supplied sample company?", the switch to the book "DEMO".
bool UseDemoCompany();
// "Select sample company database" (while the demo book is open): after
// "Sure you want to select another demo company?", the sample chosen in the
// pick list replaces the demo book, which is entered again. Raises
// "Error:  Operation canceled" when no book was made.
bool SelectDemoCompany();
// "Connect to different path": the connection dialog (as the logged user)
// until it connects or the user gives up (back to the book he left). A new
// base folder lists its books anew (asked); the book is entered with its
// snapshot (one is taken when it has none).
bool ConnectElsewhere();

// Continues an unfinished company set-up (the start-up question): the
// book being built ("INITIALIZE"/"NewCompanyDbName", its folder under the
// base folder) is entered as the database administrator and the
// new-company wizard continues it. A wizard that ends below level 3 goes
// back to the book left, with the user's login. True when the new company
// is active.
bool ResumeCompanySetup();

// "Add an existing company to company list": the company's name and book
// identifier are asked; an empty answer shows "no value was entered,
// operation will be canceled" and changes nothing. A typed identifier that
// is not allowed is shown and refused. No database is opened or made.
bool AddCompToList(ClientDataSet& list);

// ---- New company ----

// Why the current user may not create a company book (English), or empty.
// silent: refused without a message (bit 11 of APPLIC_ACCESS).
struct TCreateRefusal {
    bool refused = false;
    bool silent = false;
    QString message;
};
TCreateRefusal CreateCompanyRefusal();

// The employees of the book being left, for the new-company wizard: the
// private temporary folder (owner only) of the wizard's files, and the
// files "EmpTempTbl.XML" (no password, mail password or login id; BANK_ID
// and GRADE_ID empty) and "EmpAccessTempTbl.XML" (EMPLOYEE_AUTHORITY).
QString WizardFilesFolder();
void SaveEmployeesForWizard();
void DeleteWizardFiles();

// The new-company wizard of the configuration subsystem, installed by the
// program's wiring: shows it on the new book from the set-up level given
// (0 for a book just made, the stored level when a stopped set-up resumes)
// and returns the level it reached (0 when it is not installed).
extern std::function<int(int level)> NewCompanyWizard;

// After an empty company's wizard: the system manager is chosen in the
// employees' pick list ("NAME"); while the one chosen is below manager
// level the authorities are offered, and the user may go on without a
// manager or choose again. False when the pick list was cancelled (or
// there is no employee); cdsEmployees stays on the one chosen.
bool ChooseSystemManager();
// "Do you want to give the user manager authorities?": the manager (level
// 2) and the administrator (level 4) rights of the current employee of
// cdsEmployees, each on its own question.
void OfferAuthorities();

// The user's choices in creating a company, asked through the dialog seam.
// Returns the new book's name when a book was made and entered, else empty.
QString CreateCompany();

// ---- Change of user ----

// "Change user" / "Previous user": logs in as another user (remembering
// the present one), or back to the remembered one. Returns the caption the
// action takes next ("Change user" or "Previous user", English).
QString ChangeUser();
// Whether the program runs as a changed user that "Previous user" returns
// from.
bool InPreviousUserState();
void ResetChangeUser();

// The demo book's name.
inline const QString DemoBook = QStringLiteral("DEMO");

}
