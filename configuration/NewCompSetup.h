#pragma once

#include <QString>
#include <functional>
#include <optional>

// The set-up of a new, empty company book without its window: the steps
// the new-company wizard runs one after the other, each writing what it
// makes into the open book (connected as the database administrator), and
// the set-up level that says how far a set-up came.
//
// Levels (INITIALIZE/ApplicIniLevel, written to the settings store and its
// ini mirror): 0 or below nothing done; 1 company, head office, template
// tables and employees; 2 accounts (or their building deferred); 3 fiscal
// years; 4 the bank step done (a first bank made, or banks found); 5 set-up finished. A step that
// raises stops the run: nothing of the level is written, the next run
// repeats the step; what earlier steps wrote stays.
//
// The screens a step opens (the company and branch records, the categories,
// the account design, the periods, the country pick list, the bank record,
// the configuration pages) are reached through TSetupScreens; a screen not
// installed is skipped. Questions and messages go through the dialog seam.
namespace NewCompSetup {

struct TSetupScreens {
    std::function<void()> editCompany;             // the company record, first page
    // The employee editor on a new row of the employees, its first page
    // only: true when the new employee was posted (not yet saved).
    std::function<bool()> newEmployee;
    // The employee list shown beside the wizard (true) or closed (false)
    // while the employees of the book left are kept or not.
    std::function<void(bool)> showEmployees;
    std::function<void()> editBranches;            // the branch records (head office first)
    std::function<void()> editFinancialCategories; // the categories list
    // The account-structure path: the structure of the account numbers,
    // one page of the design window (1 departments, 2 divisions, 3 funds,
    // 4 financial categories), and the design window with its help page
    // where the accounts are built.
    std::function<void()> editAccountNameFormat;
    std::function<void(int page)> enterDesignPage;
    std::function<void()> showDesignWithHelp;
    std::function<void()> editFiscalPeriods;       // the period set-up page
    std::function<void()> editBank;                // the bank record of the current bank
    std::function<void()> editAccountingControlFields; // company-wide and branch accounts
    std::function<void()> editBranchSettings;          // the head office's branch-wide settings
    std::function<void()> editConfiguration;
    std::function<void()> editPreferences;
    // Told the name of each employee given his rights, then an empty text
    // when the last one is done.
    std::function<void(const QString&)> status;
};
void SetSetupScreens(const TSetupScreens& screens);
TSetupScreens& SetupScreens();

// The template language and structure of the run.
struct TSetupChoice {
    int SetupLang = -1;       // the language code of the template tables
    bool ArabicSetup = false; // a language of the Arabic family (code below 100)
    QString Structure = QStringLiteral("S"); // "S", "D", "N" or "B"
    // The private folder of the employees saved from the book left.
    QString FilesFolder;
};
TSetupChoice& SetupChoice();
// The template language as the wizard settles it when shown: before the
// first run the language chooser decides (after a word on the template
// tables), from level 3 on no language is needed (99999), in between the
// stored INITIALIZE/DataBaseLanguage, the chooser deciding when there is
// none. A cancelled chooser gives 0. A code below 100 is of the Arabic
// family.
void SettleSetupLanguage(int currentLevel);
void SetSetupLanguage(int code);

// ---- The run ----

// Runs the steps from start level L (below 0: from the company record) and
// returns the level reached.
int ExecuteSetupStep(int L);
// One run from the current level (0 or below starts again with the company
// record); a level above 0 is written with the book being built
// (NewCompanyDbName, emptied from level 3 on), and DataBaseLanguage (-1
// from level 3 on). Returns the new level.
int ContinueSetup(int currentLevel);
// "Finish": level 5, no book being built.
void FinishSetup();

// ---- Steps ----

// The company row (NAME and BOOK_LOCATION from the current row of the
// company book list, COMPONENT_LOCATION "00000", COMPONENT_SEPERATOR
// "-0000", BRANCH_TYPE -1) and the head office, branch 0 "Head Office" with
// the company's address. A book that has its company row keeps it (its
// structure columns reset); one that has its head office keeps it.
void CreateCompanyRecord();
// The inter-branch categories (9000 head office current, 9100 stock from
// head office, 9200 branch income, 9900 + BB, 9910 + BB) and their
// accounts, the branches' columns set. Raises "First branch should be the
// head office branch. It must be created" without branch 0.
void CreateInterBranchAccounts();
// The folder of the template tables of the choice: SetUp folder, language
// folder, structure letter.
QString TemplateFolder(const TSetupChoice& choice);
// The seven template tables of the folder into the book (rows the book
// refuses, such as a second copy, are skipped; categories from 9000 up are
// never taken; an application's table or procedure the book does not hold
// is not taken); raises when a file is missing or a row was refused, the
// names not taken listed.
void LoadTemplateTables(const QString& folder);
// The same, a failure shown ("Some initialization tables already exist or
// were not read. ..."); the data modules' lists are refreshed.
void LoadTemplateTablesAndRefresh(const QString& folder);
// The basic salary head of a book without salary heads: "Basic salary", an
// earning paying the days of the employee's time sheet at his own salary or
// hourly rate, recurring, part of his basic, gross and net pay; the
// employees added later hold it from their hiring.
void CreateBasicSalaryHead();
// The employees of the book left ("EmpTempTbl.XML" in filesFolder) and
// their rights, kept one by one as the user says, then at least one
// administrator (SECURITY_LEVEL 4), who manages the branches without a
// manager.
void AddExistingEmpAndSystemAdministrator(const QString& filesFolder);
// The basic chart: every branch gets one account per category below 8000
// (category as four digits, "-", branch as two), and the company its
// default categories: every account the work book looks for, the average
// cost and a price factor of 1 (unless set), and no commission between
// departments.
bool CreateSimpleAccounts();
// The accounts through their design: the structure of the account numbers
// is set; each component it names (1 department, 2 division, 3 fund) is
// asked for until the company has one; a company without categories gets
// the English list ("ENG_FINANCIAL.XML" of the SetUp folder) to edit; then
// the accounts are built now in the design window (0) or at the next start
// (1), as the user says.
int ConfigureAccountStructure();
void LoadEnglishFinancialCategories();
void SetCompanyDefaultCategories();
// The company structure in the pick list: "S" one branch, "D" departments,
// "N" departments and divisions, "B" many branches; "S" when cancelled.
QString ChooseCompanyStructure();
// A new employee with his login: in the employee editor, then his database
// user and initial password asked ("Database Credentials"), the password
// masked; the password goes to his server user (or, without a server, its
// hash to the book) and must be changed at his first login. Without the
// editor, the short employee form. False when the user left the editor or
// gave no login ("Database user credentials were not set"; the employee is
// kept without a login).
bool AddNewEmployeeWithDbUser();
// The company currency: a new CURRENCY row keyed by the country picked in
// the country list (0 when the pick was cancelled), with the receivable,
// payable, discount, cash, write-off and exchange categories;
// returns its CURRENCY_ID. Raises when that currency exists. The first
// currency becomes the company's and that of the branches without one.
int CreateDomesticCurrency();
// The head office bank on category 1005 of branch 0 ("Head office bank",
// "10000000001"); returns its BANK_ID.
qint64 CreateHeadOfficeBank(int currency);

}
