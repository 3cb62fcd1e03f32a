#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;
class QWidget;

// The main window's work that runs without a window: its caption and
// status texts, the mail sender, the start-up steps (unfinished company
// set-up, demonstration book, printer, exchange rates, fiscal year), the
// options of the personal time sheet and leave request, the adjustment of
// the menus to the applications in use, and the password change.

// Which account outgoing mail uses: 1 the company's, 2 the branch's, 3 the
// current user's (set by ChooseMailSender).
extern int MailSenderKind;

namespace JcMain {

// "Accounting Books for: " (translated) followed by the company's NAME.
QString MainCaption();

// The three status-bar texts, translated: "User: " and the employee's full
// name (the administrator's login id for the database administrator),
// "Branch: " and the employee's branch number ("APPLICATION ADMINISTRATOR"
// for the database administrator), "Status: ". In panel order: user,
// branch, status in both languages: in Arabic the bar itself lays its
// panels out from the right, so the user comes first there too.
QStringList StatusPanelTexts();

// The lookups of departments, divisions and stores filtered to the user's
// branch, and the teller shifts of the job-costing module to the user.
void SetUserBranchFilters();

// The mail sender by EMAIL_PORT of the user's branch row: 0 the company
// (NAME, EMAIL_USER and its password), 1 the branch, any other the current
// user (full name, EMAIL and his password). Passwords come through the
// first data module's mail password routine, never from a clear column.
// Sets the sender of CurMailServer and MailSenderKind; returns the kind.
int ChooseMailSender();

// ---- Unfinished company set-up ----

// ApplicIniLevel below 3 and NewCompanyDbName not empty.
bool SetupIsUnfinished();
// The database path with its book folder (the folder that holds the
// database) replaced by newBook; the base folder stays as it is, even when
// it holds the old book's name.
QString ReplaceBookFolder(const QString& databaseName, const QString& newBook);
// Gives up the set-up: the list row of the new book goes, the list is
// saved ("COMPANIES.XML" and "COMPANIES.BAK"), and INITIALIZE/ApplicIniLevel
// := 5 and INITIALIZE/NewCompanyDbName := empty in the settings and the ini
// mirror.
void AbandonCompanySetup();

// ---- Demonstration book, printer, exchange rates, fiscal year ----

// The current book's name is "DEMO" (letter case ignored).
bool UsingDemoBook();
// INITIALIZE/ApplicIniLevel := 5 (the demo company is accepted).
void AcceptDemoCompany();
// The printer check's message (English), or empty: the preferred printer
// is not installed while the book has more than one journal voucher, or it
// is installed but cannot be made the program's printer.
QString PrinterProblem();
// Whether the unattended exchange-rate update is due today: only for a
// company with a credit card or at least two currencies; the option row
// "UpdatingXchngRate" (STATUS the day number of the last update, ST_GROUP
// the days between updates) missing or older than its interval. Changes
// nothing: the update itself moves STATUS once it has applied rates.
bool ExchangeRateUpdateDue(const QDate& today);
// No fiscal year in the ledger.
bool FiscalYearMissing();
// The fiscal-year list on the working year, when one is set.
void PositionWorkingFiscalYear();

// ---- Personal time sheet and leave request ----

// The option row ("PersonalTimeSheet" or "PersonalLeavRequest") is read
// afresh; a missing one is made with STATUS 0 and ST_GROUP 0 and applied.
// True when its STATUS is 1 (every employee may use it).
bool PersonalOptionAllows(const QString& option);

// ---- The workbook beside the main window ----

// Whether the main window's action (by name) runs while the workbook stays
// open: the payroll windows, the keyboard and password options, the print
// set-up and the financial statements (which only read the posted books)
// work on nothing the workbook's frames hold. Every other action (and the
// language switch) closes the workbook first.
bool RunsBesideWorkBook(const QString& action);

// ---- The menus and the applications in use ----

struct TMenuAdjustment {
    bool payrollMenu = true;          // Applications > Payroll
    bool administrationItem3 = true;  // the separator before Employees
    bool empTimeSheet = false;        // actEmpTimeSheet enabled
    bool jobTimeSheet = true;         // actJobTimeSheetEdt enabled
    bool payPeriods = false;          // actPayPeriods enabled
    bool jobCostingMenu = true;       // Applications > Job costing
    bool materialsMenu = true;        // Job costing > Materials
    bool iniImportedRecords = true;   // Setup > Initilize records
    bool initialSetup = true;         // Setup > Initial setup
};
TMenuAdjustment AdjustMenusToApplications();

// ---- Password change ----

enum class PasswordChange {
    NoDatabaseUser, // the employee has no login of his own: nothing changes
    Changed,        // the server user's password, then the stored hash
    Failed,         // nothing was written (or it was put back)
};
// The current user's password: the server user's password is changed
// first (TdmMis::ModifyDatabaseUser), then only the new salted hash is
// written to EMPLOYEES.PASWRD (the database keeps it where the
// administrator alone reads it). When the hash cannot be stored the server
// user gets the old password back. Raises "Employee was not found" when the
// current user is not in the employee list.
PasswordChange ChangePassword(const QString& newPassword);
// Whether the current user may change his password (has a login of his own).
bool HasDatabaseUser();

}

// Steps of other subsystems the main window runs, installed by the
// program's wiring; not installed, a step is skipped.
namespace ShellHooks {
// The unattended exchange-rate update (TfmShortCurrency.enter).
extern std::function<void()> UpdateExchangeRates;
// The branch-wide settings of the current branch row with a help page
// listing what is missing (TfmBranchAccSettings.AddHelpTabSheetAndShowForm).
extern std::function<void(QWidget* parent, const QString& missing)> ShowBranchSettingsHelp;
}
