// Account resolution: the one account of a financial category for a
// branch, department, division, fund, job and cost; its sisters that find
// the account of another category alike a given one; the accounts made for
// foreign currencies and job costing; the category picker; and the
// branch's administration and the company's tax categories.

#include "ledger/MainDm.h"
#include "ledger/CategoryAccount.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/AccountNumber.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QScopeGuard>

namespace {
const QString AccountId = QStringLiteral("ACCOUNT_ID");
// The order of this list is relied on. componentCriteria returns its criteria in this order,
// GetSimillarAccount takes entry 0 as the branch and narrows by the rest from left to right, and
// CreateExactAccount copies six values by position. A column added or moved here changes all
// three.
const char* const ComponentColumns[] = {"BRANCH_ID", "DEPARTMENT_ID", "DIVISION_ID", "JOB_ID", "COST_ID", "FUND_ID"};

// The filter of a dataset, put back as the caller had it when the scope
// ends (or cleared, for a caller that had none).
class FilterScope {
public:
    // With restore false the caller's filter is not remembered, so the dataset is left with an
    // empty filter switched off when the scope ends.
    explicit FilterScope(ClientDataSet& dataSet, bool restore = true)
        : m_dataSet(dataSet), m_text(restore ? dataSet.filter() : QString()), m_filtered(restore && dataSet.filtered())
    {
    }
    // Runs on an exception as well, so a refusal thrown while a search filter is set does not
    // leave cdsAccounts narrowed for the rest of the module.
    ~FilterScope()
    {
        // The filter is off while its text changes, and goes back on only if it was on when the
        // scope began.
        m_dataSet.setFiltered(false);
        m_dataSet.setFilter(m_text);
        m_dataSet.setFiltered(m_filtered);
    }
    // The rows that pass text.
    int apply(const QString& text)
    {
        // The old filter is switched off before the text is replaced, so the rows are filtered by
        // the new text only and the count belongs to it.
        m_dataSet.setFiltered(false);
        m_dataSet.setFilter(text);
        m_dataSet.setFiltered(true);
        return m_dataSet.recordCount();
    }
    // Moves the dataset to its first row. The callers use it only after apply has counted exactly
    // one row, so the first row is the answer.
    qint64 firstKey()
    {
        m_dataSet.first();
        return m_dataSet.fieldByName(AccountId).asLargeInt();
    }

private:
    ClientDataSet& m_dataSet;
    QString m_text;
    bool m_filtered;
};

// A job's own accounts never stand for an account or request without a
// job.
const QString NoJobCriterion = QStringLiteral("(JOB_ID IS NULL OR JOB_ID = 0)");

// A null value gives an empty string, which joined leaves out, so a missing component sets no
// condition at all instead of asking for null. A department of 12 gives "DEPARTMENT_ID = 12".
QString criterion(const char* column, const QVariant& value)
{
    return value.isNull() ? QString() : QString::fromLatin1(column) + QStringLiteral(" = ") + QString::number(value.toLongLong());
}

// Skipping the empty criteria keeps a stray "and" out of the filter: "BRANCH_ID = 2", "" and
// "FUND_ID = 7" become "BRANCH_ID = 2 and FUND_ID = 7". With nothing present the result is empty.
QString joined(const QStringList& criteria)
{
    QStringList present;
    for (const QString& c : criteria)
        if (!c.isEmpty())
            present << c;
    return present.join(QStringLiteral(" and "));
}

// The components of an account of cdsAccounts as filter criteria, in the
// order branch, department, division, job, cost, fund.
QStringList componentCriteria(ClientDataSet& accounts, qint64 accId)
{
    QStringList columns;
    for (const char* column : ComponentColumns)
        columns << QString::fromLatin1(column);
    // A lookup over several columns returns their values as one list in the order asked for, which
    // is what lets the loop below pair each value with its column name.
    const QVariant row = accounts.lookup(AccountId, accId, columns.join(u';'));
    if (row.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("The Account was not found")));
    QStringList criteria;
    const QVariantList values = row.toList();
    // Each column keeps its position, with an empty string for a null component. The job is the
    // exception: null or 0 becomes NoJobCriterion, because leaving it out would let the search for
    // a jobless account end on the account of some job.
    for (int i = 0; i < values.size(); ++i)
        criteria << (qstrcmp(ComponentColumns[i], "JOB_ID") == 0 && values.at(i).toLongLong() <= 0
                         ? NoJobCriterion
                         : criterion(ComponentColumns[i], values.at(i)));
    return criteria;
}

QString financialCriterion(int finanId)
{
    return QStringLiteral("FINANCIAL_ID = %1").arg(finanId);
}
}

namespace {
// An account of a category as the resolution narrows it.
struct CategoryAccount {
    qint64 id = 0;
    // Held as variants so that a component the account lacks (null) stays distinct from a number;
    // pickAccount tests for null when it prefers accounts without a job, cost or fund.
    QVariant department, division, fund, job, cost;
};

// The components a resolution asks for (0 or less: any).
struct AccountRequest {
    // userFund narrows the candidates by its value. fund is only tested for being above 0, which
    // switches off the preference for accounts without a fund.
    qint64 department = 0, division = 0, userFund = 0, job = 0, cost = 0, fund = 0;
};

// The null test comes first because a null variant converts to 0 and would otherwise equal a value
// of 0.
bool holds(const QVariant& component, qint64 value)
{
    return !component.isNull() && component.toLongLong() == value;
}

// The one account of the candidates (the category's accounts of the
// branch, a job's own left out unless a job is asked for) that the request
// narrows to: by department, division, the user's fund, job and cost while
// more than one is left, then preferring those without a job, cost or fund
// that were not asked for. None: -1 for a revenue or expense category, else
// 0; refused when more than one is left.
qint64 pickAccount(QList<CategoryAccount> candidates, const AccountRequest& request, bool revenueOrExpense)
{
    // The list is replaced even when no account passes, so a component that no candidate holds
    // empties it. The search then ends with the "none" answer and does not fall back to the wider
    // list.
    const auto narrow = [&candidates](const auto& keep) {
        QList<CategoryAccount> kept;
        for (const CategoryAccount& account : std::as_const(candidates))
            if (keep(account))
                kept << account;
        candidates = kept;
    };
    // The order decides the result, since narrowing stops as soon as one account is left. With
    // candidates in departments 3 and 5 and department 5 requested, the first step settles it and
    // the division is not looked at.
    const std::pair<qint64, QVariant CategoryAccount::*> narrowing[] = {
        {request.department, &CategoryAccount::department}, {request.division, &CategoryAccount::division},
        {request.userFund, &CategoryAccount::fund}, {request.job, &CategoryAccount::job}, {request.cost, &CategoryAccount::cost}};
    for (const auto& [value, component] : narrowing) {
        // Tested before each step, so a sole candidate is accepted without being compared with the
        // request: if the branch has one account, in department 3, a request for department 5
        // still gets it.
        if (candidates.size() <= 1)
            break;
        if (value > 0)
            narrow([&](const CategoryAccount& account) { return holds(account.*component, value); });
    }
    if (candidates.size() == 1)
        return candidates.first().id;
    if (candidates.size() > 1) {
        // Each preference applies only to a component that was not asked for. With one account
        // without a cost and one for cost 7, and no cost requested, the cost step keeps the first.
        const std::pair<bool, QVariant CategoryAccount::*> preferEmpty[] = {
            {request.job <= 0, &CategoryAccount::job}, {request.cost <= 0, &CategoryAccount::cost}, {request.fund <= 0, &CategoryAccount::fund}};
        for (const auto& [wanted, component] : preferEmpty) {
            if (!wanted)
                continue;
            narrow([&](const CategoryAccount& account) { return (account.*component).isNull(); });
            if (candidates.size() == 1)
                return candidates.first().id;
        }
        // The preferences can also empty the list; that case passes this test and gets the "none"
        // answer below. Only a real tie is refused, because posting to an arbitrary one of several
        // accounts would go unnoticed.
        if (candidates.size() > 1)
            throw AppError(TranslateMessageText(QStringLiteral("Returned account count should be one, Returned account count = "))
                           + QString::number(candidates.size()));
    }
    return revenueOrExpense ? -1 : 0;
}

void tellNoAccounts()
{
    Dialogs::instance().showMessage(DialogKind::Message, {},
                                    TranslateMessageText(QStringLiteral("There are no accounts for this financial category")));
}

// Gives 0 when no employee row is loaded, and pickAccount skips a fund of 0.
qint64 currentUserFund()
{
    return dmMis->cdsCurEmp->active() && !dmMis->cdsCurEmp->isEmpty()
               ? dmMis->cdsCurEmp->fieldByName(QStringLiteral("FUND_ID")).asLargeInt()
               : 0;
}
}

// Builds the request in layers: the requester's employee row gives defaults, arguments other than
// -1 replace them, and job and cost come from the arguments alone. The accounts of the category
// and branch are then copied into a list for pickAccount. The result is an account key, 0 or -1,
// or an AppError on a tie.
qint64 TdmMain::ConvertFinancialToAnAccount(int FinancialId, int Requester, int BranchNo, int AccDepId, int AccDivId,
                                            qint64 AccFundId, qint64 AccJobId, qint64 AccCostId)
{
    ClientDataSet& accounts = cdsAccounts->opened();
    FilterScope filter(accounts, false);
    // Drops whatever filter the dataset came with before the category is looked up.
    filter.apply(QString());
    // The class is read from an account row, because the query of cdsAccounts joins each account
    // to its category. A null therefore means that no account of this category was found.
    const QVariant cls = accounts.lookup(QStringLiteral("FINANCIAL_ID"), FinancialId, QStringLiteral("CLASS"));
    if (cls.isNull()) {
        tellNoAccounts();
        return 0;
    }
    // Classes 3 and 4 make pickAccount answer -1 instead of 0 when no account fits.
    const bool revenueOrExpense = cls.toInt() == 3 || cls.toInt() == 4;
    qint64 branch = 0;
    AccountRequest request;
    if (Requester >= 1) {
        const QVariant row = dmMis->cdsEmployees->lookup(QStringLiteral("EMPLOYEE_ID"), Requester,
                                                         QStringLiteral("BRANCH_ID;DEPARTMENT_ID;DIVISION_ID;FUND_ID"));
        if (!row.isNull()) {
            const QVariantList employee = row.toList();
            if (!employee.at(0).isNull())
                branch = employee.at(0).toLongLong();
            // The employee row holds a branch-level department number while accounts hold
            // account-level ones, so it is converted. AccDepId and AccDivId below are used
            // unconverted and must already be account-level.
            if (employee.at(1).toInt() > 0)
                request.department = ConvertBranchDepToAccountDep(employee.at(1).toInt());
            // The requester's fund is taken only together with a division.
            if (employee.at(2).toInt() > 0) {
                request.division = ConvertBranchDivToAccountDiv(employee.at(2).toInt());
                if (employee.at(3).toLongLong() > 0)
                    request.fund = employee.at(3).toLongLong();
            }
        }
    }
    // Only -1 means "not given". A 0 for the department, division or fund replaces the requester's
    // value and so removes that component from the request.
    if (BranchNo != -1)
        branch = BranchNo;
    if (AccDepId != -1)
        request.department = AccDepId;
    if (AccDivId != -1)
        request.division = AccDivId;
    if (AccFundId != -1)
        request.fund = AccFundId;
    request.job = AccJobId;
    request.cost = AccCostId;
    request.userFund = currentUserFund();

    // For category 12 in branch 2 without a job the filter reads "FINANCIAL_ID = 12 AND BRANCH_ID
    // = 2 AND (JOB_ID IS NULL OR JOB_ID = 0)".
    QString text = financialCriterion(FinancialId) + QStringLiteral(" AND BRANCH_ID = %1").arg(branch);
    // A job's own accounts never stand for the category of a request
    // without a job.
    if (AccJobId <= 0)
        text += QStringLiteral(" AND ") + NoJobCriterion;
    QList<CategoryAccount> candidates;
    filter.apply(text);
    // The rows are copied out first, so the narrowing works on the list and does not refilter the
    // dataset at each step.
    for (accounts.first(); !accounts.eof(); accounts.next()) {
        const auto component = [&accounts](const char* column) { return accounts.fieldByName(QString::fromLatin1(column)).value(); };
        candidates << CategoryAccount{accounts.fieldByName(AccountId).asLargeInt(), component("DEPARTMENT_ID"),
                                      component("DIVISION_ID"), component("FUND_ID"), component("JOB_ID"), component("COST_ID")};
    }
    return pickAccount(candidates, request, revenueOrExpense);
}

// Makes the same choice as ConvertFinancialToAnAccount for a request without job or cost, but
// queries the tables, in the caller's transaction when one is given, instead of the rows held in
// cdsAccounts. Department and division must be account-level numbers.
qint64 CategoryAccountInBook(int FinancialId, int BranchNo, int AccDepId, int AccDivId, std::optional<int> Transaction)
{
    // One row per account of the category in the branch, or a row without
    // an account when the category has accounts elsewhere only; no row when
    // it has none.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT F.CLASS, A.ACCOUNT_ID, A.DEPARTMENT_ID, A.DIVISION_ID, A.FUND_ID, A.JOB_ID,"
                                                 " A.COST_ID FROM FINANCIAL F LEFT JOIN ACCOUNTS A ON A.FINANCIAL_ID = F.FINANCIAL_ID"
                                                 " AND A.BRANCH_ID = :B AND (A.JOB_ID IS NULL OR A.JOB_ID = 0)"
                                                 " WHERE F.FINANCIAL_ID = :F AND EXISTS (SELECT 1 FROM ACCOUNTS X"
                                                 " WHERE X.FINANCIAL_ID = F.FINANCIAL_ID)"));
    query.setTransaction(Transaction);
    query.setParams({{QStringLiteral("F"), FinancialId}, {QStringLiteral("B"), BranchNo}});
    query.open();
    if (query.eof()) {
        tellNoAccounts();
        return 0;
    }
    // Read before the loop moves off the first row; the class comes from the category and is the
    // same on each row.
    const int cls = query.value(0).toInt();
    QList<CategoryAccount> candidates;
    // The row without an account adds no candidate, so a category with accounts only in other
    // branches ends as 0 or -1 without the message.
    for (; !query.eof(); query.next())
        if (!query.value(1).isNull())
            candidates << CategoryAccount{query.value(1).toLongLong(), query.value(2), query.value(3), query.value(4), query.value(5),
                                          query.value(6)};
    query.close();
    AccountRequest request;
    request.department = AccDepId;
    request.division = AccDivId;
    request.userFund = currentUserFund();
    request.job = -1;
    request.cost = -1;
    return pickAccount(candidates, request, cls == 3 || cls == 4);
}

// Starts from the source account's branch and the other category, then adds the source's remaining
// components one at a time until exactly one account passes. With accounts in departments 3 and 5
// and a source in department 5, the first filter counts 2 and the department step counts 1. Gives
// 0 if no step leaves a single account.
qint64 TdmMain::GetSimillarAccount(qint64 AccId, int FinanId)
{
    ClientDataSet& accounts = cdsAccounts->opened();
    // Read before the scope sets its filter; an unknown source account throws here.
    const QStringList criteria = componentCriteria(accounts, AccId);
    FilterScope filter(accounts);
    QStringList tried{criteria.at(0), financialCriterion(FinanId)};
    // A sole account of the category in the branch is taken without comparing its other
    // components.
    if (filter.apply(joined(tried)) == 1)
        return filter.firstKey();
    for (int i = 1; i < criteria.size(); ++i) {
        if (criteria.at(i).isEmpty())
            continue;
        tried << criteria.at(i);
        // The criteria only accumulate, so once the count has dropped to 0 it stays there and the
        // loop runs out to the 0 below.
        if (filter.apply(joined(tried)) == 1)
            return filter.firstKey();
    }
    return 0;
}

// Unlike GetSimillarAccount it applies all the criteria at once, and tells none (0) from several
// (-1). A component that is null in the source account sets no condition, apart from the job.
qint64 TdmMain::GetExactAccount(qint64 AccId, int FinanId)
{
    ClientDataSet& accounts = cdsAccounts->opened();
    QStringList criteria = componentCriteria(accounts, AccId);
    criteria.insert(1, financialCriterion(FinanId));
    FilterScope filter(accounts);
    const int count = filter.apply(joined(criteria));
    return count == 0 ? 0 : count > 1 ? -1 : filter.firstKey();
}

// Adds a copy of the account with the same category and components, under the name
// WithCurrencySuffix makes of the old one, and writes it to the database at once. Gives the new
// key, or 0 when saving fails; an unknown source account throws, as its lookup stands before the
// try.
qint64 TdmMain::CreateExactAccount(qint64 AccId)
{
    ClientDataSet& accounts = cdsAccounts->opened();
    // These three columns come first, so the components start at index 3: the branch is value 3
    // and the fund value 8. The copying loop below depends on that offset.
    QStringList columns{QStringLiteral("FINANCIAL_ID"), QStringLiteral("ACCOUNT_NAME"), QStringLiteral("ACCOUNT_SIGNATURE")};
    for (const char* column : ComponentColumns)
        columns << QString::fromLatin1(column);
    const QVariant row = accounts.lookup(AccountId, AccId, columns.join(u';'));
    if (row.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("The Account was not found")));
    const QVariantList values = row.toList();
    try {
        accounts.append();
        accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setValue(values.at(0));
        accounts.fieldByName(QStringLiteral("ACCOUNT_NAME"))
            .setAsString(AccountNumber::WithCurrencySuffix(values.at(1).toString(), values.at(2).toString(), {}));
        accounts.fieldByName(QStringLiteral("ACCOUNT_SIGNATURE")).setAsString(values.at(2).toString().trimmed());
        for (int i = 0; i < 6; ++i)
            if (!values.at(i + 3).isNull())
                accounts.fieldByName(columns.at(i + 3)).setValue(values.at(i + 3));
        // Read while the new row is still current; it is needed to find the row again if the
        // database refuses it.
        const qint64 key = accounts.fieldByName(AccountId).asLargeInt();
        accounts.post();
        // A refused row is already posted in memory, so it is located and reverted; otherwise it
        // would stay in the shared dataset as a pending insert.
        if (accounts.applyUpdates(0) > 0) {
            if (accounts.locate(AccountId, key))
                accounts.revertRecord();
            return 0;
        }
        return key;
    } catch (const AppError&) {
        // Cancels only a row still being entered. After a successful post there is no open insert
        // to cancel.
        if (accounts.state() == DataSetState::Insert)
            accounts.cancel();
        return 0;
    }
}

// Puts the other category into the transaction account's number and looks for an account with
// exactly that name. Failing that, it accepts the only account of the category in the number's
// branch, gives 0 when there is none and throws when there are several.
qint64 TdmMain::AdjustToTransactionAccount(qint64 TransAccountId, int FinancialId)
{
    ClientDataSet& accounts = cdsAccounts->opened();
    const QVariant row = accounts.lookup(AccountId, TransAccountId, QStringLiteral("ACCOUNT_NAME;ACCOUNT_SIGNATURE"));
    if (row.isNull())
        throw AppError(QStringLiteral("Account was not found"));
    AccountNumber::Parts parts = AccountNumber::Parse(row.toList().at(0).toString(), row.toList().at(1).toString());
    parts.category = AccountNumber::Category(FinancialId);
    const QString number = AccountNumber::Join(parts, {AccountNumber::Job, AccountNumber::Cost});
    const QVariant exact = accounts.lookup(QStringLiteral("ACCOUNT_NAME"), number, AccountId);
    if (!exact.isNull())
        return exact.toLongLong();
    FilterScope filter(accounts, false);
    const int count = filter.apply(financialCriterion(FinancialId) + QStringLiteral(" AND BRANCH_ID = ") + QString::number(parts.branch.toInt()));
    if (count > 1)
        throw AppError(TranslateMessageText(QStringLiteral(
            "An account matching the transaction account was not found,  but there were more than one account matching the "
            "financial category and the branch which should be only one matching account")));
    return count == 1 ? filter.firstKey() : 0;
}

// Adds accounts of the category in the current project's branch. SingleAccount makes one for the
// user's own department and division and returns makeAccount's result; otherwise the organisation
// chart decides how many are made and the result is 0. The rows are posted to cdsAccounts but not
// applied to the database here.
int TdmMain::CreateFinancialAccountsForCurEmp(int FinId, bool SingleAccount)
{
    ClientDataSet* projects = JobCostingProjects();
    ClientDataSet* jobs = JobCostingJobs();
    ClientDataSet* costs = JobCostingCosts();
    // A current project is required for its branch. The job and cost lists need only exist: closed
    // or empty ones give null values, and those columns stay unset.
    if (!projects || !jobs || !costs || !projects->active() || projects->isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Select a project first")));
    ClientDataSet& accounts = cdsAccounts->opened();
    const QString structure = dmMis->cdsCompany->fieldByName(QStringLiteral("COMPONENT_LOCATION")).asString().trimmed();
    const int branch = projects->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
    const auto currentValue = [](ClientDataSet* list, const char* key) {
        return list->active() && !list->isEmpty() ? list->fieldByName(QString::fromLatin1(key)).value() : QVariant();
    };
    // d and v: branch-level numbers, or account-level ones passed negated.
    const auto makeAccount = [&](int d, int v) {
        // A d of 4 is converted, a d of -7 is taken as account-level department 7, and 0 stays 0,
        // meaning no department. The same holds for v.
        const int department = d >= 1 ? ConvertBranchDepToAccountDep(d) : -d;
        const int division = v >= 1 ? ConvertBranchDivToAccountDiv(v) : -v;
        AccountNumber::ComponentValues values;
        if (department > 0)
            values[AccountNumber::Department] = department;
        if (division > 0)
            values[AccountNumber::Division] = division;
        QString signature;
        // Keeps the components up to the first 0: a structure of "1240" gives "124", which is
        // padded below to "12400". The job and cost are read only if their digits, 4 and 5, are in
        // the part kept.
        for (const QChar c : structure) {
            if (c == u'0')
                break;
            signature += c;
        }
        if (signature.contains(u'4'))
            values[AccountNumber::Job] = currentValue(jobs, "JOB_ID");
        if (signature.contains(u'5'))
            values[AccountNumber::Cost] = currentValue(costs, "COST_ID");
        signature = signature.leftJustified(5, u'0');
        accounts.append();
        accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(FinId);
        accounts.fieldByName(QStringLiteral("ACCOUNT_NAME"))
            .setAsString(AccountNumber::Build(FinId, branch, signature,
                                              dmMis->cdsCompany->fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).asString(), values));
        accounts.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(branch);
        accounts.fieldByName(QStringLiteral("ACCOUNT_SIGNATURE")).setAsString(signature);
        for (int code : {int(AccountNumber::Department), int(AccountNumber::Division), int(AccountNumber::Job), int(AccountNumber::Cost)}) {
            // Indexed by the component code, so it must stay in step with AccountNumber's codes.
            // Slots 0 and 3 have no column, and the codes of this loop must not reach them.
            static const char* const columns[] = {nullptr, "DEPARTMENT_ID", "DIVISION_ID", nullptr, "JOB_ID", "COST_ID"};
            if (!values[size_t(code)].isNull() && values[size_t(code)].toLongLong() > 0)
                accounts.fieldByName(QString::fromLatin1(columns[code])).setValue(values[size_t(code)]);
        }
        accounts.fieldByName(QStringLiteral("SUSPENDED")).setAsInteger(0);
        accounts.post();
        // One, plus one for a department and one for a division: an account with a department only
        // gives 2.
        return 1 + (department > 0 ? 1 : 0) + (division > 0 ? 1 : 0);
    };
    ClientDataSet& user = *dmMis->cdsCurEmp;
    const int userDepartment = user.fieldByName(QStringLiteral("DEPARTMENT_ID")).asInteger();
    const int userDivision = user.fieldByName(QStringLiteral("DIVISION_ID")).asInteger();
    const QString chart = dmMis->DepDivOrgChart;
    if (SingleAccount)
        return makeAccount(userDepartment, userDivision);
    // Walks the whole list and leaves its cursor at the end. The callers pass its keys negated, so
    // makeAccount takes them as account-level numbers.
    const auto eachOf = [](ClientDataSet* list, const char* key, const std::function<void(int)>& make) {
        ClientDataSet& rows = list->opened();
        for (rows.first(); !rows.eof(); rows.next())
            make(rows.fieldByName(QString::fromLatin1(key)).asInteger());
    };
    // An empty chart uses the user's department and division. "12" pairs the user's department
    // with each division, "1" uses the department alone, "21" pairs each department with the
    // user's division, and "2" uses the division alone.
    if (chart.isEmpty())
        makeAccount(userDepartment, userDivision);
    else if (chart.startsWith(u'1') && chart.contains(u'2'))
        eachOf(dmMis->cdsDivisions, "DIVISION_ID", [&](int division) { makeAccount(userDepartment, -division); });
    else if (chart.startsWith(u'1'))
        makeAccount(userDepartment, 0);
    else if (chart.contains(u'1'))
        eachOf(dmMis->cdsDepartments, "DEPARTMENT_ID", [&](int department) { makeAccount(-department, userDivision); });
    else
        makeAccount(0, userDivision);
    return 0;
}

// The picker is a callback that may not be set. The answer is then 0, which the callers here treat
// like a user who chose nothing.
int TdmMain::SelectFinancialCategory(const QString& CatName)
{
    if (!PickFinancialCategory)
        return 0;
    return PickFinancialCategory(CatName.isEmpty() ? TranslateMessageText(QStringLiteral("Searching for: ")) : QString());
}

int TdmMain::SetTaxFinancialCatagories(int& TaxPayblAccFinan, int& TaxExpAccFinan)
{
    // Takes the company's category, or one the user picks when it is missing. A picked category
    // serves this call only, as nothing here writes it to the company's row. Declining the
    // question and choosing nothing both end in the refusal.
    const auto category = [this](const char* field, const char* question, const char* refusal) {
        int value = CompanyInteger(field);
        if (value > 0)
            return value;
        if (GenUtil::ConfirmYesNoCancel(TranslateMessageText(QString::fromLatin1(question))))
            value = SelectFinancialCategory(QString());
        if (value <= 0)
            throw AppError(TranslateMessageText(QString::fromLatin1(refusal)));
        return value;
    };
    // Each result is assigned as soon as it is known, so a refusal of a later category leaves the
    // earlier ones already set in the caller's variables.
    TaxPayblAccFinan = category("ACCRUED_INCOME_TAX_ACC", "Accrued Tax account is missing. Do you want to select one?",
                                "Accrued Tax account  was not found, Order can not be posted");
    TaxExpAccFinan = category("INCOME_TAX_ACC", "Income Tax account is missing. Do you want to select one?",
                              "Income Tax account  was not found, Order can not be posted");
    return category("DEFFERED_TAX_ASSET_FINAN", "Deferred Tax asset account is missing. Do you want to select one?",
                    "Deferred Tax asset account  was not found, Order can not be posted");
}

// The number is a department or a division, depending on the organisation chart, as
// GetBranchFinanAdminDep shows. A null value throws, so callers get no "unset" answer.
int TdmMain::GetBranchAdminOrg(int BranchId)
{
    const QVariant admin = dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), BranchId, QStringLiteral("ADMINISTERED_BY"));
    if (admin.isNull())
        throw AppError(TranslateMessageText(
            QStringLiteral("Admin department was not set, set one of the departments as the admin department")));
    return admin.toInt();
}

// Gives the class of the unit that administers the branch, or 0 when the company has no department
// or division chart. In that case the administrator is not looked up, so an unset one raises no
// error.
int TdmMain::GetBranchFinanAdminDep(int BranchId)
{
    const QString chart = dmMis->DepDivOrgChart;
    if (chart.isEmpty())
        return 0;
    const int admin = GetBranchAdminOrg(BranchId);
    // The first character of the chart decides both the table searched and the wording of the
    // refusal.
    const bool byDepartment = chart.startsWith(u'1');
    DbQuery unit(dmMis->sqlConn, byDepartment ? QStringLiteral("SELECT CLASS FROM BRANCH_DEPARTMENTS WHERE BRANCH_ID = :B AND DEP_ID = :U")
                                              : QStringLiteral("SELECT CLASS FROM BRANCH_DIVISIONS WHERE BRANCH_ID = :B AND DIV_ID = :U"));
    unit.setParam(QStringLiteral("B"), BranchId);
    unit.setParam(QStringLiteral("U"), admin);
    unit.open();
    // A missing unit and a unit with a null class are treated alike. The value is taken before the
    // query closes.
    const QVariant cls = unit.eof() ? QVariant() : unit.value(0);
    unit.close();
    if (cls.isNull())
        throw AppError(TranslateMessageText(
            byDepartment ? QStringLiteral("Admin department was not found, set one of the departments as the admin department")
                         : QStringLiteral("Admin division was not found, set one of the divisions as the admin division")));
    return cls.toInt();
}

void TdmMain::AddInterLedgerInfo1(qint64 AccId, qint64 JorVochId, Money Amount)
{
    // SetUpWorkTables only defines this table's fields; it is created on first use.
    if (!cdsInterLedgerInfo1->active())
        cdsInterLedgerInfo1->createDataSet();
    // The values follow the field order Id, Amount, JorVochId, which is not the order of this
    // method's parameters.
    cdsInterLedgerInfo1->appendRecord({AccId, QVariant::fromValue(Amount), JorVochId});
}

// Gives 0 when the branch has no main store. The query has no order, so which one it returns is
// not fixed if several are flagged.
qint64 TdmMain::GetBranchMainStore(int BranchNo)
{
    DbQuery store(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 STORE_ID FROM STORES WHERE BRANCH_ID = :B AND BRANCH_MAIN_STORE = 1"));
    store.setParam(QStringLiteral("B"), BranchNo);
    store.open();
    const qint64 key = store.eof() ? 0 : store.value(0).toLongLong();
    store.close();
    return key;
}

// Without a configured category the user is asked for one, and the operation is aborted if none is
// chosen. The account then comes from GetSimillarAccount, so the result can still be 0 when no
// single account fits.
qint64 TdmMain::GetExchangeAdjusmentAcc(int CategoryId, qint64 AccId)
{
    int category = CategoryId;
    if (category <= 0) {
        if (GenUtil::ConfirmYesNoCancel(
                TranslateMessageText(QStringLiteral("EXCHANGE_GAIN_LOSE for this currency is missing. Do you want to select one?"))))
            category = SelectFinancialCategory(QString());
        if (category <= 0)
            throw AbortError();
    }
    return GetSimillarAccount(AccId, category);
}
