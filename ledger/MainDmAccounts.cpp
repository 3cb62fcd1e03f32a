// Account numbers and components: the company's account structure, the
// numbers built and read through AccountNumber, the components of an
// account, their descriptions, and the conversions between branch-level and
// account-level departments and divisions.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "ledger/AccountChart.h"
#include "ledger/AccountNumber.h"
#include "ledger/TransactionMemo.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

namespace {
// Builds account number formats and account names from the company's structure string, and answers
// questions about single accounts by key. The component getters and GetAccName go through
// accountRow, which looks first in the rows remembered for the caller's transaction and queries
// only on a miss. ReadAccounts and KeepAccountRow fill the same memory, so calling them before a
// posting asks for its accounts saves statements. The conversions between branch and account units
// use the branch lists in dmMis instead and take no part in the transaction.
const QString Location = QStringLiteral("COMPONENT_LOCATION");
const QString Separators = QStringLiteral("COMPONENT_SEPERATOR");

// Gives an empty text when the company data set is closed or has no row, so callers can't tell
// that from a blank field.
QString companyText(const QString& field)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    return company.active() && !company.isEmpty() ? company.fieldByName(field).asString() : QString();
}

// The description of a component value: the list and its key column.
QString describe(ClientDataSet* list, const char* keyField, const QVariant& value)
{
    // A component of null or 0 means the account has none, so it gets no description and no lookup
    // is made.
    if (!list || !list->active() || value.isNull() || value.toLongLong() == 0)
        return {};
    return list->lookup(QString::fromLatin1(keyField), value, QStringLiteral("DESCRIPTION")).toString();
}

// The lists live in different places: departments and divisions in dmMis, funds in dmMain, jobs
// and costs behind the job costing functions. Any other code gives an empty text.
QString componentDescription(int code, const QVariant& value)
{
    switch (code) {
    case AccountNumber::Department:
        return describe(dmMis->cdsDepartments, "DEPARTMENT_ID", value);
    case AccountNumber::Division:
        return describe(dmMis->cdsDivisions, "DIVISION_ID", value);
    case AccountNumber::Fund:
        return describe(dmMain->cdsFunds, "FUND_ID", value);
    case AccountNumber::Job:
        return describe(JobCostingJobs(), "JOB_ID", value);
    case AccountNumber::Cost:
        return describe(JobCostingCosts(), "COST_ID", value);
    default:
        return {};
    }
}

// Keys may name several fields separated by semicolons, with values in the same order. The result
// is 0 for a closed list and also for no match, because a null lookup converts to 0.
qint16 branchUnitValue(ClientDataSet* units, const QString& keys, const QVariant& values, const char* result)
{
    if (!units->active())
        return 0;
    return qint16(units->lookup(keys, values, QString::fromLatin1(result)).toInt());
}
}

// Returns the format text for the five-place component structure, and writes a damaged structure
// back to the company row on the way. Calling it can therefore update the database.
QString TdmMain::GetAccNameFormat()
{
    QString structure = companyText(Location);
    bool repaired = structure.size() < 5;
    // Pads with zeros and also cuts to five places: "12" becomes "12000". Only a short text or a
    // bad character marks the structure for saving, so a longer one is cut for this call alone.
    structure = structure.leftJustified(5, u'0', true);
    for (QChar& c : structure) {
        // isDigit accepts digits of other scripts as well, hence the second test: only 0 to 9 may
        // stay. For example "1A300" becomes "10300".
        if (!c.isDigit() || c > u'9') {
            c = u'0';
            repaired = true;
        }
    }
    // Without an open company row there is nothing to write to, and the repaired structure serves
    // this call only.
    if (repaired && dmMis->cdsCompany->active() && !dmMis->cdsCompany->isEmpty()) {
        ClientDataSet& company = *dmMis->cdsCompany;
        company.edit();
        company.fieldByName(Location).setAsString(structure);
        company.post();
        // applyUpdates returns the number of failed records, so anything above 0 means the repair
        // did not reach the database.
        if (company.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("The account structure could not be saved")));
    }
    return AccountChart::FormatText(structure, companyText(Separators));
}

// Returns the number that AccountChart makes from cdsAccounts; nothing is assigned in this method
// itself.
QString TdmMain::SetAccountSymbolicName()
{
    return AccountChart::NumberOf(*cdsAccounts);
}

// Joins the branch name, the financial category and the component descriptions in structure order.
// An account found in neither data set gives an empty text instead of an error.
QString TdmMain::GetAccountFullName(qint64 AccId)
{
    // The order matters: the values are read by position below, and both sources of the row must
    // follow it.
    const QString columns = QStringLiteral("BRANCH_ID;FINANCIAL_ID;DEPARTMENT_ID;DIVISION_ID;FUND_ID;JOB_ID;COST_ID");
    QVariant row = cdsGlAccounts->active() ? cdsGlAccounts->lookup(QStringLiteral("ACCOUNT_ID"), AccId, columns) : QVariant();
    // Falls back to the current record of cdsAccounts, which is used only if it is the account
    // asked for. The cursor is not moved.
    if (row.isNull() && cdsAccounts->active() && !cdsAccounts->isEmpty()
        && cdsAccounts->fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt() == AccId) {
        QVariantList current;
        for (const QString& column : columns.split(u';'))
            current << cdsAccounts->fieldByName(column).value();
        row = current;
    }
    if (row.isNull())
        return {};
    const QVariantList values = row.toList();
    // Only the first separator is used, between all parts of the name.
    const QString separator = AccountNumber::Separators(companyText(Separators)).left(1);
    const QString branch = dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), values.at(0), QStringLiteral("NAME")).toString();
    // Branch and category always take a place in the name, so a missing description is replaced by
    // a fixed code. Components without a description are left out.
    QString name = branch.isEmpty() ? QStringLiteral("BR00") : branch;
    const QString category = cdsFinancial->active()
                                 ? cdsFinancial->lookup(QStringLiteral("FINANCIAL_ID"), values.at(1), QStringLiteral("DESCRIPTION")).toString()
                                 : QString();
    name += separator + (category.isEmpty() ? QStringLiteral("FC00") : category);
    const QString structure = companyText(Location);
    for (const QChar c : structure) {
        const int code = c.digitValue();
        // Zeros in the structure are unused places and are skipped.
        if (code < 1 || code > 5)
            continue;
        // Branch and category fill positions 0 and 1, so digit 1 reads position 2 (DEPARTMENT_ID)
        // and digit 5 reads position 6 (COST_ID).
        const QString description = componentDescription(code, values.at(code + 1));
        if (!description.isEmpty())
            name += separator + description;
    }
    return name;
}

namespace {
// The account rows a transaction has read: a posting asks for the parts of
// the same few accounts again and again.
using ReadAccountRows = TransactionMemo<qint64, QVariantMap>;

// Its address is the key that marks this memo; the value is not read.
const char ReadAccountRowsKey = 0;

// The result can be null, and callers then work without remembered rows.
ReadAccountRows* readAccountRows(std::optional<int> transaction)
{
    return transactionMemo<qint64, QVariantMap>(dmMis->sqlConn, transaction, &ReadAccountRowsKey);
}
}

// The parts of an account row the ledger asks for.
const QStringList& TdmMain::AccountColumns()
{
    // This one list gives both the column text of the block queries and the keys of the remembered
    // rows. Every query passed to accountValues must return all of these columns.
    static const QStringList columns{QStringLiteral("ACCOUNT_NAME"), QStringLiteral("FINANCIAL_ID"), QStringLiteral("BRANCH_ID"),
                                     QStringLiteral("DEPARTMENT_ID"), QStringLiteral("DIVISION_ID"), QStringLiteral("FUND_ID"),
                                     QStringLiteral("JOB_ID"), QStringLiteral("COST_ID"), QStringLiteral("ACCOUNT_SIGNATURE")};
    return columns;
}

static QVariantMap accountValues(const DbQuery& query)
{
    QVariantMap row;
    for (const QString& column : TdmMain::AccountColumns())
        row.insert(column, query.value(column));
    return row;
}

// The account's row as the caller's transaction sees it (read once in it),
// or none when no account has that key.
static std::optional<QVariantMap> accountRow(DbQuery& query, qint64 AccId)
{
    const std::optional<int> transaction = dmMain->CallerTransaction();
    ReadAccountRows* read = readAccountRows(transaction);
    if (read) {
        // A remembered row is returned without asking the database again.
        const auto found = read->values.constFind(AccId);
        if (found != read->values.constEnd())
            return *found;
    }
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ACCOUNT_ID"), AccId);
    query.open();
    std::optional<QVariantMap> row;
    if (!query.eof())
        row = accountValues(query);
    query.close();
    // A missing account is not remembered, so one inserted later in the same transaction is found
    // by the next call.
    if (read && row)
        read->values.insert(AccId, *row);
    return row;
}

// Reads the rows of many accounts ahead, so that the getters then find them in memory. Without a
// memo there is nowhere to keep them, and it returns at once.
void TdmMain::ReadAccounts(const QList<qint64>& accounts)
{
    ReadAccountRows* read = readAccountRows(CallerTransaction());
    if (!read)
        return;
    QList<qint64> missing;
    // Accounts already remembered and repeated keys are dropped here; if nothing remains, no
    // statement runs.
    for (qint64 account : accounts)
        if (!read->values.contains(account) && !missing.contains(account))
            missing << account;
    // A block of 1, 2, 4, 8 or 16 keys a statement, the last key repeated to
    // fill it: one statement text a block size, each prepared once, and no
    // more keys looked up than the document has accounts (up to 16).
    for (qsizetype from = 0; from < missing.size();) {
        int power = 0;
        // Finds the smallest block that holds the remaining keys, up to the largest size. With 5
        // left, power stops at 3 for a block of 8; with 20 left, a block of 16 is followed by one
        // of 4.
        while (power < AccRowsBlocks - 1 && (qsizetype(1) << power) < missing.size() - from)
            ++power;
        const qsizetype block = qsizetype(1) << power;
        DbQuery& query = accRowsQuery(power);
        query.setTransaction(CallerTransaction());
        // Every parameter needs a value. With 5 keys in a block of 8, A6 to A8 repeat the fifth
        // key, which adds no rows to an IN list.
        for (qsizetype k = 0; k < block; ++k)
            query.setParam(QStringLiteral("A%1").arg(k + 1), missing[std::min(from + k, missing.size() - 1)]);
        for (query.open(); !query.eof(); query.next())
            read->values.insert(query.value(QStringLiteral("ACCOUNT_ID")).toLongLong(), accountValues(query));
        query.close();
        from += block;
    }
}

// Replaces any row remembered for the account, so later reads in the transaction get this one. Row
// should carry all of AccountColumns, since an absent key reads as null and so as 0.
void TdmMain::KeepAccountRow(int Transaction, qint64 AccId, const QVariantMap& Row)
{
    if (ReadAccountRows* read = readAccountRows(Transaction))
        read->values.insert(AccId, Row);
}

// Creates the query for a block on first use and keeps it. Power 2 gives the parameters A1 to A4;
// power must be a valid index of m_accRows.
DbQuery& TdmMain::accRowsQuery(int power)
{
    std::unique_ptr<DbQuery>& query = m_accRows[size_t(power)];
    if (!query) {
        QStringList keys;
        for (qsizetype k = 1; k <= (qsizetype(1) << power); ++k)
            keys << QStringLiteral(":A%1").arg(k);
        query = std::make_unique<DbQuery>(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, %1 FROM ACCOUNTS WHERE ACCOUNT_ID IN (%2)")
                                                              .arg(AccountColumns().join(QStringLiteral(", ")), keys.join(QStringLiteral(", "))));
    }
    return *query;
}

// Throws for an unknown account, where the component getters return -1.
QString TdmMain::GetAccName(qint64 AccId)
{
    const std::optional<QVariantMap> row = accountRow(*m_accInfo, AccId);
    if (!row)
        throw AppError(QStringLiteral("Account was not found"));
    const QString number = row->value(QStringLiteral("ACCOUNT_NAME")).toString();
    // Without a job or cost the stored number is returned as it is; otherwise it is parsed with
    // its signature and joined again.
    if (row->value(QStringLiteral("JOB_ID")).toLongLong() == 0 && row->value(QStringLiteral("COST_ID")).toLongLong() == 0)
        return number;
    return AccountNumber::Join(AccountNumber::Parse(number, row->value(QStringLiteral("ACCOUNT_SIGNATURE")).toString()),
                               {AccountNumber::Job, AccountNumber::Cost});
}

// One component of the account: its value (null as 0), -1 when no account
// has that key.
static qint64 accountComponent(DbQuery& query, qint64 AccId, const char* column)
{
    const std::optional<QVariantMap> row = accountRow(query, AccId);
    return row ? row->value(QString::fromLatin1(column)).toLongLong() : -1;
}

int TdmMain::GetAccFinanComp(qint64 AccId)
{
    return int(accountComponent(*m_accInfo, AccId, "FINANCIAL_ID"));
}

int TdmMain::GetAccBranchId(qint64 AccId)
{
    return int(accountComponent(*m_accInfo, AccId, "BRANCH_ID"));
}

int TdmMain::GetAccDepComp(qint64 AccId)
{
    return int(accountComponent(*m_accInfo, AccId, "DEPARTMENT_ID"));
}

int TdmMain::GetAccDivComp(qint64 AccId)
{
    return int(accountComponent(*m_accInfo, AccId, "DIVISION_ID"));
}

qint64 TdmMain::GetAccFundComp(qint64 AccId)
{
    return accountComponent(*m_accInfo, AccId, "FUND_ID");
}

qint64 TdmMain::GetAccJobComp(qint64 AccId)
{
    return accountComponent(*m_accInfo, AccId, "JOB_ID");
}

qint64 TdmMain::GetAccCostComp(qint64 AccId)
{
    return accountComponent(*m_accInfo, AccId, "COST_ID");
}

// Here null and an unknown account both give an empty text, where GetAccFinanComp gives 0 and -1.
QString TdmMain::GetAccFinanCompAsStr(qint64 AccId)
{
    const std::optional<QVariantMap> row = accountRow(*m_accInfo, AccId);
    return row ? row->value(QStringLiteral("FINANCIAL_ID")).toString() : QString();
}

QString TdmMain::GetAccDepCompDescrip(qint64 AccId)
{
    return componentDescription(AccountNumber::Department, GetAccDepComp(AccId));
}

QString TdmMain::GetAccDivCompDescrip(qint64 AccId)
{
    return componentDescription(AccountNumber::Division, GetAccDivComp(AccId));
}

QString TdmMain::GetAccFundCompDescrip(qint64 AccId)
{
    return componentDescription(AccountNumber::Fund, GetAccFundComp(AccId));
}

// Goes from the account to its financial category and from there to CLASS. A closed category list
// and a lookup without a value end in the same error.
int TdmMain::GetAccountClass(qint64 AccId)
{
    const int category = GetAccFinanComp(AccId);
    const QVariant cls = cdsFinancial->active()
                             ? cdsFinancial->lookup(QStringLiteral("FINANCIAL_ID"), category, QStringLiteral("CLASS"))
                             : QVariant();
    if (cls.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Could not find the account financial info")));
    return cls.toInt();
}

// In the branch lists, CLASS holds the account-level unit and DEP_ID or DIV_ID the branch's own.
qint16 TdmMain::ConvertBranchDepToAccountDep(int BrDep)
{
    return branchUnitValue(dmMis->cdsBrDepartments, QStringLiteral("DEP_ID"), BrDep, "CLASS");
}

qint16 TdmMain::ConvertBranchDivToAccountDiv(int BrDiv)
{
    return branchUnitValue(dmMis->cdsBrDivisions, QStringLiteral("DIV_ID"), BrDiv, "CLASS");
}

// The way back needs the branch too, because several branches can share one account-level unit.
qint16 TdmMain::ConvertAccountDepToBranchDep(int AccDep, int BranchId)
{
    return branchUnitValue(dmMis->cdsBrDepartments, QStringLiteral("CLASS;BRANCH_ID"), QVariantList{AccDep, BranchId}, "DEP_ID");
}

qint16 TdmMain::ConvertAccountDivToBranchDiv(int AccDiv, int BranchId)
{
    return branchUnitValue(dmMis->cdsBrDivisions, QStringLiteral("CLASS;BRANCH_ID"), QVariantList{AccDiv, BranchId}, "DIV_ID");
}

// Leaves its answer in AccountsAlikeComponents, in the order branch, department, division, job,
// cost, fund. Null and 0 count as alike, since the getters return 0 for both.
void TdmMain::CompareTwoAccounts(qint64 Acc1, qint64 Acc2)
{
    AccountsAlikeComponents = {GetAccBranchId(Acc1) == GetAccBranchId(Acc2), GetAccDepComp(Acc1) == GetAccDepComp(Acc2),
                               GetAccDivComp(Acc1) == GetAccDivComp(Acc2),   GetAccJobComp(Acc1) == GetAccJobComp(Acc2),
                               GetAccCostComp(Acc1) == GetAccCostComp(Acc2), GetAccFundComp(Acc1) == GetAccFundComp(Acc2)};
}
