#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class ClientDataSet;

// The rules of the chart of accounts that the chart screens run: the
// company's account structure, the financial categories' reserved numbers,
// the one duplicate check of accounts, account generation, the copies of a
// branch's or a category's accounts, and the guarded deletion of accounts,
// categories, departments, divisions and funds. Everything works on the
// datasets of dmMain and dmMis and runs without a window; questions go
// through the dialog seam. Account numbers are built and read only through
// AccountNumber.
namespace AccountChart {

// ---- The account structure ----

// The format text of a structure (five component digits) and its
// separators: "Financial", then for each position up to the first "0" its
// separator and the component's name, in the interface language.
QString FormatText(const QString& structure, const QString& separators);
// The structure and separators of the structure dialog: each list's item
// index (0 "Not defined" ... 5 "Cost"; -1 for no selection) and each
// separator box's text. "You have to select account components or "not
// defined" because blanks are not accepted" for a list without selection.
std::pair<QString, QString> BuildStructure(const std::array<int, 5>& lists, const std::array<QString, 5>& separatorBoxes);
// Writes the structure into the company row and applies it at once;
// refused ("To change the structures all existing accounts have to be
// deleted") while any account exists.
void SaveStructure(const QString& structure, const QString& separators);
// The company's structure, "00000" when it has none.
QString CompanyStructure();

// ---- Financial categories ----

// c990 to c999 of a class c from 1 to 5.
bool IsReservedCategory(int financialId);
// The check of a new category: its number below c990 of its class
// ("Financial categories from 1900 to 1999 are reserved. Select another
// number", ...), "Invalid account type" for a class outside 1 to 5.
void CheckNewCategory(int financialId, int accountClass);

// ---- Editing rights ----

// The editing rule of the account and category screens: the user heads his
// department, manages the current branch or has a security level above 1.
bool EditingIsAllowed();
// The category frame's rule: level above 1; none when APPLIC_ACCESS is 0;
// else the department head, the branch manager or the general-ledger bit.
bool CategoryFrameEditingIsAllowed();
// Only a manager (security level above 1) or the database administrator
// deletes records of the chart.
bool CurUserMayDelete();

// ---- Duplicates ----

// An account's category, branch and five components (index by component
// code, 1 department to 5 cost; index 0 unused), a null value as 0.
struct Tuple {
    qint64 category = 0;
    qint64 branch = 0;
    std::array<qint64, 6> components{};
    bool operator==(const Tuple&) const = default;
};
size_t qHash(const Tuple& tuple, size_t seed = 0);
// The current row of a dataset of ACCOUNTS rows.
Tuple TupleOf(const ClientDataSet& accounts);
// The number of the current row of a dataset of ACCOUNTS rows, built from
// its category, branch, components and own ACCOUNT_SIGNATURE with the
// company's separators.
QString NumberOf(const ClientDataSet& accounts);

// The one duplicate check of the account screens, the generation and the
// copies: an account duplicates another when its tuple is the same, or its
// number (ACCOUNT_NAME, letter case, blanks and the digits' script ignored:
// numbers compared by a hash, not one by one). Made from the book's saved
// accounts; what a run adds is added as it goes.
class DuplicateCheck {
public:
    DuplicateCheck();
    // The key of the account that the tuple or the name duplicates (the
    // account exceptId left out); 0 for none.
    qint64 duplicateOf(const Tuple& tuple, const QString& name, qint64 exceptId = 0) const;
    void add(const Tuple& tuple, const QString& name, qint64 id);
    // Room for that many more accounts, made at once before a run adds them.
    void reserve(qsizetype accounts);

private:
    QMultiHash<Tuple, qint64> m_tuples;
    QMultiHash<QString, qint64> m_names;
};

// The current row of dmMain->cdsAccounts (edited or inserted) takes its
// number from its components (SetAccountSymbolicName); "this record is
// duplicate" when another account has its components or its number.
void PrepareAccountForSave(ClientDataSet& accounts);

// A new account of dmMain->cdsAccounts shows its category's description,
// class and normal side as soon as its category is chosen (a saved
// account keeps them until it is saved again).
void ShowCategoryOfNewAccount(ClientDataSet& accounts);

// ---- Job-costing selections ----

// The job-costing module's selection lists of jobs and cost centres
// (JobId / CostId), which the generation reads; registered by that module
// when it is made (it is built on the ledger), null until then. The lists
// are filled from its jobs and cost centres (JobCostingJobs,
// JobCostingCosts).
void RegisterJobCostingSelections(ClientDataSet* JobSelect, ClientDataSet* CostSelect);
ClientDataSet* JobCostingJobSelect();
ClientDataSet* JobCostingCostSelect();

// ---- The design window's list filters ----

// The values of the account page's filter boxes; null or empty: not used.
struct AccountFilterBoxes {
    QVariant branch;
    QVariant category;
    QVariant division;
    QVariant department;
    QVariant fund;
};
// The filter of dmMain->cdsAccounts: the boxes holding a value, in the
// order branch, category, division, department, fund, joined by " AND ";
// empty when none holds one.
QString AccountListFilter(const AccountFilterBoxes& boxes);
// The filter of dmMain->cdsFinancial from the class and group boxes.
QString CategoryListFilter(const QVariant& accountClass, const QVariant& group);

// ---- Generation ----

enum class BranchChoice { AllBranches, AllAndHeadOffice, HeadOfficeOnly };

struct GenerationRequest {
    QList<int> categories;
    // The values chosen for each component (index by component code); an
    // empty list takes no part.
    std::array<QList<qint64>, 6> components;
    BranchChoice branches = BranchChoice::AllBranches;
    // False (a single branch): every branch is taken.
    bool branchChoiceEnabled = true;
};

struct RunResult {
    int built = 0;    // rows inserted into dmMain->cdsAccounts
    int skipped = 0;  // combinations an account already had
};

// The keys (a list's second field) of the rows of a selection list whose
// SelectedAsInt is 1, in list order; none for a closed list. The list's
// current row stays.
QList<qint64> TickedKeys(ClientDataSet* list);
// The request made from what is ticked in the selection lists of dmMain
// (cdsFinanSelect, cdsDepSelect, cdsDivSelect, cdsFundSelect) and in the
// job-costing lists of jobs and cost centres when that module registered
// them (RegisterJobCostingSelections): the rows whose SelectedAsInt is 1,
// their key the list's second field.
GenerationRequest RequestFromSelections();
// The checks before a generation: "Select the financial component" without
// categories; following the structure, a component chosen after one left
// without values raises "One of the account components has not been
// selected"; fewer components than the structure has asks "Selected
// components are less then design components. proceed with less
// components?", and anything but Yes raises "Operation was aborted".
void CheckComponentSelection(const GenerationRequest& request);

// One account for every combination of a category, a branch taken and the
// chosen values of the components of the company's structure, in structure
// order (a component without values takes no part), inserted into
// dmMain->cdsAccounts and left pending; a combination that an account has
// (or that this run built) is skipped. "Financial components has to be
// selected first" without categories. progress is told the count built
// every tenth account.
RunResult GenerateAccounts(const GenerationRequest& request, const std::function<void(int)>& progress = {});

// An account a caller has worked out whole: its tuple, number and
// structure (ACCOUNT_SIGNATURE).
struct PlannedAccount {
    Tuple tuple;
    QString name;
    QString signature;
};
// The planned accounts inserted into dmMain->cdsAccounts in order and left
// pending, their keys taken in blocks; one whose tuple or number an
// account has (or one this call added) is skipped.
RunResult AppendAccounts(const QList<PlannedAccount>& planned);

// Applies the pending rows of dmMain->cdsAccounts (each refused row goes
// to the dataset's reconcile handling, the others are saved), then
// refreshes cdsGlAccounts and the account lookups. Returns the refused
// count. With maxErrors 0 the rows are written all or none: one refused
// row leaves every row unwritten and pending.
int SaveAccounts(int maxErrors = -1);
// Drops what is pending in dmMain->cdsAccounts.
void DropAccounts();

// ---- Copies ----

struct CopyRequest {
    int sourceBranch = -1;
    int destinationBranch = -1;
    // Source and destination department, and division; absent: not chosen.
    std::optional<std::pair<int, int>> departments;
    std::optional<std::pair<int, int>> divisions;
};
// Copies the saved accounts of the source branch (of the chosen department
// and division) without job or cost into the destination branch (with the
// destination department and division), pending in dmMain->cdsAccounts;
// copies an account has already are skipped. "Branch was not selected"
// without both branches.
RunResult CopyBranchAccounts(const CopyRequest& request);

// Copies the saved accounts of category source into category target (same
// branch, components, structure and suspension; the number's category part
// replaced), pending in dmMain->cdsAccounts; copies an account has already
// are skipped.
RunResult DuplicateCategoryAccounts(int source, int target);

// ---- Where used and deletion ----

enum class ChartTable { Account, Category, Department, Division, Fund };

struct Usage {
    QString table;
    QString column;
    qint64 rows = 0;
};
// Every row of the book that refers to the record: the foreign keys to its
// key, the columns of other tables named like its key, and the known
// columns that hold such keys under other names (those the book has).
QList<Usage> WhereUsed(ChartTable table, const QVariant& key);
// The same for a row of any master table: the foreign keys to its key
// column, the columns named like it, and the known columns given (table,
// column) that hold its key under other names, those the book has.
QList<Usage> WhereUsed(const QString& masterTable, const QString& keyColumn, const QVariant& key,
                       const QList<std::pair<QString, QString>>& known = {});
// One line per use: "TABLE.COLUMN: n".
QString UsageText(const QList<Usage>& uses);

enum class DeleteOutcome { Deleted, Suspended, InUse, Cancelled };

// The delete command of the chart screens on the current row of rows (of
// dmMain->cdsAccounts or cdsGlAccounts, cdsFinancial, dmMis->cdsDepartments,
// cdsDivisions or dmMain->cdsFunds). Only a manager deletes ("Only a manager
// can delete records of the chart of accounts"). A record that any row
// refers to is never deleted: "This record is used and cannot be deleted:"
// and where it is used are shown, and for an account "Suspend the account
// instead?" is asked (Yes suspends it). Otherwise "Sure you want to
// delete?" is asked and Yes deletes the row and applies at once; the
// lookups follow. Dependent rows are never deleted here, except a
// category's layout row of the financial statements while it is under no
// heading: it is no use of the category and goes with it.
DeleteOutcome DeleteChartRecord(ChartTable table, ClientDataSet& rows);
// Sets SUSPENDED 1 on the current account row and applies at once.
void SuspendAccount(ClientDataSet& rows);

}
