/*
 * Checks and saves the company's settings together with the branch rows, which callers pass in as
 * datasets. Update is the full path: it posts both datasets, checks the income tax accounts branch
 * by branch, asks whether to go on if something was wrong, and hands over to SaveCompanyAndBranch,
 * which applies both change logs in one transaction. Separators have their own save, and
 * MissingSettings lists the columns still to be filled. Messages and questions go through Dialogs
 * and TfmAcceptDefault, so several of these functions can wait for the user.
 */
#include "configuration/CompanyWideConfig.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <vector>

namespace CompanyWideConfig {

namespace {
const QString Unused = QStringLiteral("0");

bool editing(const ClientDataSet& ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

// Calling edit() only from outside an edit or insert keeps a row already being changed as it is,
// so callers may use this before each field they set.
void putInEdit(ClientDataSet& ds)
{
    if (!editing(ds))
        ds.edit();
}

// A part account column, the message shown when it is empty, and the key under which the user's
// default answer to that message is kept.
struct PartAccountQuestion {
    const char* column;
    const char* text;
    const char* key;
};

const PartAccountQuestion PartAccountQuestions[] = {
    {"VEND_PART_INVENTORY_ACC", "The company Vendor Part Inventory Account is missing", "ReConfirmCompanyVendPartInvAcc"},
    {"PROD_PART_INVENTORY_ACC", "The company Product Part Inventory Account is missing", "ReConfirmCompanyProdPartInvAcc"},
    {"VEND_PART_SALE_COST_ACC", "The company Vendor Part Cost of Sale Account is missing", "ReConfirmCompanyVendPartCostAcc"},
    {"PROD_PART_SALE_COST_ACC", "The company Product Part Cost of Sale Account is missing", "ReConfirmCompanyProdPartCostAcc"},
    {"VEND_PART_SALE_ACC", "The company Vendor Part Sale Account is missing", "ReConfirmCompanyVendPartSaleAcc"},
    {"PROD_PART_SALE_ACC", "The company Product Part Sale Account is missing", "ReConfirmCompanyProdPartSaleAcc"},
};

// Both null and 0 mean that no account or method is chosen. A column the dataset does not have
// counts as filled, so it is never reported as missing.
bool isEmpty(const ClientDataSet& company, const char* column)
{
    const Field* field = company.findField(QString::fromLatin1(column));
    return field && (field->isNull() || field->asInteger() == 0);
}

struct Branch {
    int id;
    QString name;
};

// The list is read to its end before it is returned, so the account counts made for each branch do
// not run while this query is open.
std::vector<Branch> branchesOfBook(DbConnection& connection)
{
    std::vector<Branch> branches;
    DbQuery query(connection, QStringLiteral("SELECT BRANCH_ID, NAME FROM BRANCHES ORDER BY BRANCH_ID"));
    for (query.open(); !query.eof(); query.next())
        branches.push_back({query.value(0).toInt(), query.value(1).toString()});
    return branches;
}

int accountsOf(DbConnection& connection, int financialId, int branch)
{
    DbQuery query(connection,
                  QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID = :FINANCIAL_ID AND BRANCH_ID = :BRANCH_ID"));
    query.setParam(QStringLiteral("FINANCIAL_ID"), financialId);
    query.setParam(QStringLiteral("BRANCH_ID"), branch);
    query.open();
    // COUNT(*) yields a row even when nothing matches, so the value can be read without testing
    // eof().
    return query.value(0).toInt();
}

// The service refuses a user the screen would have refused.
void checkEditRight()
{
    if (!CurrentUserMayEdit())
        throw AppError(TranslateMessageText(QStringLiteral("A manager is needed to modify this info")));
}

void emptyColumn(ClientDataSet& company, const QString& column)
{
    putInEdit(company);
    company.fieldByName(column).clear();
}
}

Separators ReadSeparators(const QString& stored)
{
    // Short text is padded with "0", the mark of an unused place: "-/" becomes "-/000", which
    // fills two boxes and gives shown = 2.
    const QString text = stored.isEmpty() ? QStringLiteral("00000") : stored.leftJustified(SeparatorCount, u'0');
    Separators result;
    // The first box is filled and shown whatever it holds, so empty text gives one box with "0";
    // from the second on, a "0" ends the reading.
    result.boxes[0] = text.at(0);
    result.shown = 1;
    for (int i = 1; i < SeparatorCount; ++i) {
        if (text.at(i) == u'0')
            break;
        result.boxes[size_t(i)] = text.at(i);
        result.shown = i + 1;
    }
    return result;
}

QString BuildSeparators(const SeparatorBoxes& boxes)
{
    // Starts with all places unused and must be at least SeparatorCount long, because the loop
    // writes by index. Only the first character of a box is taken: "-" and "/" with the rest empty
    // give "-/000".
    QString text = QStringLiteral("00000");
    for (int i = 0; i < SeparatorCount; ++i) {
        if (!boxes[size_t(i)].isEmpty())
            text[i] = boxes[size_t(i)].at(0);
    }
    return text;
}

void SaveSeparators(ClientDataSet& company, const SeparatorBoxes& boxes)
{
    checkEditRight();
    putInEdit(company);
    company.fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).setAsString(BuildSeparators(boxes));
    company.post();
    // applyUpdates returns the number of errors, so anything above 0 means the row was not
    // written.
    if (company.applyUpdates(0) > 0)
        throw AppError(TranslateMessageText(QStringLiteral("The account name separators could not be saved")));
}

// Unlike CompanyRecord::CompanyEditRule, level 2 is enough here whatever the user's branch.
bool EditingIsAllowed(int securityLevel, bool dbAdmin)
{
    return dbAdmin || securityLevel >= 2;
}

bool CurrentUserMayEdit()
{
    // Without the data module or a current employee row the level falls to 0, which leaves editing
    // to the database administrator alone.
    const ClientDataSet* employee = dmMis ? dmMis->cdsCurEmp : nullptr;
    const int level = employee && employee->active() && !employee->isEmpty()
                          ? employee->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger()
                          : 0;
    return EditingIsAllowed(level, CurUserIsDbAdmin);
}

// Returns the columns the user still has to fill, in a fixed order: the cost method, the part
// accounts, then the two point-of-sale accounts. A closed or empty dataset gives an empty list.
QStringList MissingSettings(const ClientDataSet& company)
{
    QStringList missing;
    if (!company.active() || company.isEmpty())
        return missing;
    if (isEmpty(company, "COST_CALC_METHOD"))
        missing << QStringLiteral("COST_CALC_METHOD");
    for (const PartAccountQuestion& question : PartAccountQuestions) {
        if (!isEmpty(company, question.column))
            continue;
        const QString topic = TranslateMessageText(QString::fromLatin1(question.text)) + u' '
                              + TranslateMessageText(QStringLiteral(
                                  "If not set, you have to enter this account for each vendor part manually, Continue?"));
        // An empty part account is listed only when the answer is not to continue without it; the
        // cost method and the point-of-sale accounts are listed without a question.
        if (!TfmAcceptDefault().SelectOrSetDefaultAction(topic, QString::fromLatin1(question.key), QStringLiteral("USER_CONFIG")))
            missing << QString::fromLatin1(question.column);
    }
    for (const char* column : {"POS_CASH_TRANSFER_ACC", "POS_CHEQUE_TILL_ACC"}) {
        if (isEmpty(company, column))
            missing << QString::fromLatin1(column);
    }
    return missing;
}

// Returns true when a problem was found. The accrued tax account must exist exactly once in each
// branch, the income tax account at least once: with counts of 1 in the first branch and 2 in the
// second, the accrued one fails and the income tax one passes. A failing column is emptied in the
// company row, which is left in edit.
bool CheckIncomeTaxAccounts(DbConnection& connection, ClientDataSet& company)
{
    const QString accrued = QStringLiteral("ACCRUED_INCOME_TAX_ACC");
    const QString incomeTax = QStringLiteral("INCOME_TAX_ACC");
    bool problem = false;
    for (const Branch& branch : branchesOfBook(connection)) {
        // Tested again for each branch because emptyColumn may have cleared the column for an
        // earlier one; this limits it to one message however many branches fail.
        if (!company.fieldByName(accrued).isNull()) {
            if (accountsOf(connection, company.fieldByName(accrued).asInteger(), branch.id) != 1) {
                Dialogs::instance().showMessage(
                    DialogKind::Error, {},
                    TranslateMessageText(QStringLiteral("\"Income Accrued Tax Account Error\".")) + u'\n'
                        + TranslateMessageText(QStringLiteral("There should be only one account per branch. If not created, add it. If "
                                                              "more than one, keep one and delete the rest")));
                emptyColumn(company, accrued);
                problem = true;
            }
        }
        if (!company.fieldByName(incomeTax).isNull()) {
            if (accountsOf(connection, company.fieldByName(incomeTax).asInteger(), branch.id) == 0) {
                Dialogs::instance().showMessage(
                    DialogKind::Error, {},
                    TranslateMessageText(QStringLiteral("No income tax account where found for branch: ")) + branch.name);
                emptyColumn(company, incomeTax);
                problem = true;
            }
        }
    }
    return problem;
}

// Broader than Changed: an edit that is open but untouched already counts here, while Changed
// waits for a modified field, an insert or a logged change.
bool Pending(const ClientDataSet& company, const ClientDataSet& branches)
{
    return editing(company) || company.changeCount() > 0 || editing(branches) || branches.changeCount() > 0;
}

bool Changed(const ClientDataSet& company, const ClientDataSet& branches)
{
    const auto changed = [](const ClientDataSet& rows) {
        return rows.state() == DataSetState::Insert || (rows.state() == DataSetState::Edit && rows.modified())
               || rows.changeCount() > 0;
    };
    return changed(company) || changed(branches);
}

bool SaveCompanyAndBranch(DbConnection& connection, ClientDataSet& company, ClientDataSet& branches)
{
    checkEditRight();
    // Both rows are posted before the transaction begins, so open edits reach the change logs that
    // the loop applies. After Update this also posts a column that the tax check has just emptied.
    company.checkBrowseMode();
    branches.checkBrowseMode();
    DbTransactionScope transaction(connection);
    for (ClientDataSet* rows : {&company, &branches}) {
        // A dataset without changes is skipped. An error in either one returns before commit(), so
        // the transaction is not committed for the other one either.
        if (rows->changeCount() > 0 && rows->applyUpdates(0) > 0)
            return false;
    }
    transaction.commit();
    return true;
}

bool Update(DbConnection& connection, ClientDataSet& company, ClientDataSet& branches)
{
    // What the boxes hold reaches the rows before they are judged.
    company.checkBrowseMode();
    branches.checkBrowseMode();
    // The question is asked only after a problem was found. Answering no returns false with
    // nothing applied, and the emptied columns stay in the company row until it is saved or
    // cancelled.
    if (CheckIncomeTaxAccounts(connection, company)
        && !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to continue with data saving?"))))
        return false;
    return SaveCompanyAndBranch(connection, company, branches);
}

void Cancel(ClientDataSet& company, ClientDataSet& branches)
{
    for (ClientDataSet* rows : {&company, &branches}) {
        // Leaving the edit comes before cancelUpdates(), so that both the typed values and the
        // logged changes are dropped, for each dataset in turn.
        if (editing(*rows))
            rows->cancel();
        rows->cancelUpdates();
    }
}

bool CreatesAccountsOnRequest(const QString& column)
{
    return column == QLatin1String("FACTORY_OVERHEAD_ACC") || column == QLatin1String("JOBCOST_PAYROLL_ACC");
}

int CreateMissingAccounts(int financialId)
{
    ClientDataSet& ledger = dmMain->cdsGlAccounts->opened();
    // An account with this FINANCIAL_ID already in the ledger list means there is nothing to make,
    // and 0 is returned.
    if (!ledger.lookup(QStringLiteral("FINANCIAL_ID"), financialId, QStringLiteral("ACCOUNT_ID")).isNull())
        return 0;
    ClientDataSet& accounts = dmMain->cdsAccounts->opened();
    const int made = dmMain->CreateFinancialAccountsForCurEmp(financialId, false);
    if (accounts.applyUpdates(-1) > 0) {
        Dialogs::instance().showMessage(DialogKind::Error, {},
                                        TranslateMessageText(QStringLiteral("Some records were not saved on the server")));
        // What could not be written is dropped from the log, so that a later save through the
        // shared cdsAccounts does not send it again.
        accounts.cancelUpdates();
    }
    // The ledger list is a separate dataset, so it is read again to show the new accounts; the
    // lookup above would otherwise still miss them on the next call.
    ledger.refresh();
    return made;
}

} // namespace CompanyWideConfig
