#pragma once

#include <QString>
#include <QStringList>
#include <array>

class ClientDataSet;
class DbConnection;

// The rules of the company-wide accounting configuration, without its
// window: the account-name separators, who may edit the company row, the
// settings the company row misses, the income-tax account check before a
// save, and the save of the company row together with the current branch
// row (whose job-costing overhead values are edited beside it). Questions
// and messages go through the dialog seam.
namespace CompanyWideConfig {

// COMPONENT_SEPERATOR: one character per account-name component (financial,
// department, division, fund, job); "0" marks a component not in use.
constexpr int SeparatorCount = 5;
using SeparatorBoxes = std::array<QString, SeparatorCount>;

struct Separators {
    SeparatorBoxes boxes; // the character each shown box holds
    int shown = 1;        // boxes 1 to shown are in use, the rest hidden
};
// An empty text reads as "00000". The financial box always shows; each
// further box shows while every character before it is in use.
Separators ReadSeparators(const QString& stored);
// "00000" with each non-empty box's first character in its position.
QString BuildSeparators(const SeparatorBoxes& boxes);
// "Save changes": the built text into the company row, applied at once
// (no refused row tolerated: AppError). Like every save here, refused
// (AppError) to a user who may not edit the company row.
void SaveSeparators(ClientDataSet& company, const SeparatorBoxes& boxes);

// Level 2 or more, or the database administrator.
bool EditingIsAllowed(int securityLevel, bool dbAdmin);
// The logged-in user (dmMis->cdsCurEmp, CurUserIsDbAdmin).
bool CurrentUserMayEdit();

// The columns whose boxes are marked as missing on opening: an empty cost
// method, each empty part account the user does not accept to leave empty
// (asked once per opening, silenceable under its own key of "USER_CONFIG";
// opened by the work book's check, which asked the same questions, the
// check's answers stand), and the empty point-of-sale cash transfer and
// cheque till accounts.
QStringList MissingSettings(const ClientDataSet& company);

// Checks the income-tax categories of the company row against the accounts
// of every branch of the book, each by its own query: the accrued-tax
// category needs exactly one account per branch, the income-tax category
// at least one. Each problem is shown and its column emptied in the row
// (put into edit); an emptied column is not looked at again. Returns
// whether a problem was found.
bool CheckIncomeTaxAccounts(DbConnection& connection, ClientDataSet& company);

// Whether the company row or the branch row has a change not yet saved.
bool Pending(const ClientDataSet& company, const ClientDataSet& branches);
// Whether the user changed something not saved yet: a row being inserted,
// a value changed in a row being edited, or changes in a log. A row that
// was only put into edit (as the main window opens the page) is unchanged.
bool Changed(const ClientDataSet& company, const ClientDataSet& branches);
// Saves the company row and the branch row in one transaction: both or
// neither (a refused row rolls both back and keeps both change logs).
// Returns whether they were saved.
bool SaveCompanyAndBranch(DbConnection& connection, ClientDataSet& company, ClientDataSet& branches);
// "&Update": the income-tax check, then, when it found a problem, "Do you
// want to continue with data saving?" (anything but Yes stops with the
// emptied columns left in the edit), then the save. Returns whether saved.
bool Update(DbConnection& connection, ClientDataSet& company, ClientDataSet& branches);
// "&Cancel": drops the pending edits and changes of both rows.
void Cancel(ClientDataSet& company, ClientDataSet& branches);

// The categories whose accounts are made when chosen and none exists.
bool CreatesAccountsOnRequest(const QString& column);
// Makes the accounts of the category for the current employee's units
// when the ledger has none of it, saved tolerating refused rows: those are
// dropped after "Some records were not saved on the server". Returns the
// number of accounts made.
int CreateMissingAccounts(int financialId);

} // namespace CompanyWideConfig
