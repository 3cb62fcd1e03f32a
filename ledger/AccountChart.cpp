/*
 * Keeps the chart of accounts: how account numbers are composed, who may edit or delete, and how
 * accounts are generated, copied, saved and removed. A generation or copy loads the saved accounts
 * into a DuplicateCheck, makes whole rows in NewAccounts, and puts them into dmMain->cdsAccounts
 * together at the end, still pending. SaveAccounts then writes them and brings the lookups up to
 * date, or DropAccounts throws them away. Since the duplicate check reads the database and not the
 * pending rows, one run has to be saved or dropped before the next starts. The company's structure
 * text, one digit per position, decides which components a generated number has and in what order,
 * while an existing account keeps its own signature.
 */
#include "ledger/AccountChart.h"

#include "foundation/Translate.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QPointer>
#include <algorithm>
#include <QSet>

namespace AccountChart {

namespace {
// Indexed by component code, the digit used in the structure text; entry 0 is null because code 0
// means no component. In structure "31000" position 1 is FUND_ID and position 2 is DEPARTMENT_ID.
const char* const ColumnOfCode[] = {nullptr, "DEPARTMENT_ID", "DIVISION_ID", "FUND_ID", "JOB_ID", "COST_ID"};
// Runs parallel to ColumnOfCode, so both need the same order. The names are passed through tr()
// when shown.
const char* const ComponentNames[] = {nullptr, "Department", "Division", "Fund", "Job", "Cost"};

// Yields a null string when the company record is not loaded, so callers need no check of their
// own before reading a setting.
QString companyText(const char* field)
{
    ClientDataSet& company = *dmMis->cdsCompany;
    return company.active() && !company.isEmpty() ? F(company, field).asString() : QString();
}

// Positions count from 1. The result is 0 for a position past the end of the text, for the digit 0
// and for a character that is not 1 to 5, so a short or damaged structure reads as having fewer
// components instead of failing. "31000" gives 3, 1, 0, 0, 0.
int componentAt(const QString& structure, int position)
{
    if (position > structure.size())
        return 0;
    const int code = structure.at(position - 1).digitValue();
    return code >= 1 && code <= 5 ? code : 0;
}


// Without a current employee the level is 0, which fails the "above 1" tests below, so rights are
// refused until somebody is loaded.
int securityLevel()
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    return employee.active() && !employee.isEmpty() ? F(employee, "SECURITY_LEVEL").asInteger() : 0;
}

// Opens the account list on first need, so the runs, the save and the drop work even when no form
// has shown it yet.
ClientDataSet& accounts()
{
    ClientDataSet& rows = *dmMain->cdsAccounts;
    if (!rows.active())
        rows.open();
    return rows;
}

// The category's own columns that the accounts list shows beside an
// account (read only there), taken into a new or changed row.
void fillCategoryColumns(ClientDataSet& rows, qint64 category)
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (!categories.active())
        categories.open();
    const QVariant values = categories.lookup(QStringLiteral("FINANCIAL_ID"), category, QStringLiteral("DESCRIPTION;CLASS;NORMAL;GROUP"));
    // An unknown category leaves the row's columns as they were; they are not emptied.
    if (values.isNull())
        return;
    // The lookup returns its values in the order of the names asked for, so the array below must
    // keep the order of that text.
    const QVariantList list = values.toList();
    const char* const columns[] = {"DESCRIPTION", "CLASS", "NORMAL", "GROUP"};
    // A dataset that lacks one of the columns is served with the others.
    for (int i = 0; i < 4 && i < list.size(); ++i)
        if (Field* field = rows.findField(QString::fromLatin1(columns[i])))
            field->setValue(list.at(i));
}

// The keys of a run's new accounts: the next key of a block from the
// next-key service, a block holding the accounts still to come
// (`remaining`, counted down by the run; the keys of skipped ones stay
// unused), so that a run asks the service once, not once an account.
class KeyBlock {
public:
    // Holds a reference, so the run's counter must outlive this object and is read at the moment a
    // block is asked for, not now.
    explicit KeyBlock(const qint64& remaining) : m_remaining(remaining) {}
    qint64 next()
    {
        // Both ends start at 0, so the first call asks for a block, and a run whose accounts are
        // all duplicates never asks the service.
        if (m_next == m_end) {
            // The run lowers its counter before it asks for a key, so the account in hand is no
            // longer counted and is added back here. With 6 accounts of which the first is
            // skipped, the second arrives with 4 remaining: the block is 5 keys, enough for
            // accounts 2 to 6. The lower bound of 1 keeps the block from being empty.
            const qint64 size = std::max<qint64>(m_remaining + 1, 1);
            m_next = dmMis->GetNextTableKeyBlock(QStringLiteral("ACCOUNTS"), size);
            m_end = m_next + size;
        }
        return m_next++;
    }

private:
    const qint64& m_remaining;
    qint64 m_next = 0;
    qint64 m_end = 0;
};

// The accounts a run adds to cdsAccounts: each row made whole (its key,
// values and its category's columns, each category looked up once) as the
// run goes, and all put into the dataset's change log at once by insert(),
// pending as posted rows are.
class NewAccounts {
public:
    // Finds the column positions once, so that append() can fill plain value lists by index
    // without a name search for each row. The positions hold as long as the dataset's field
    // definitions stay the same.
    NewAccounts(ClientDataSet& rows, const qint64& remaining) : m_rows(rows), m_keys(remaining)
    {
        const FieldDefs& defs = rows.fieldDefs();
        m_width = defs.count();
        // For the columns an account cannot do without: a missing one stops the run here, before a
        // key is taken or a row made.
        const auto column = [&](const char* name) {
            const int at = defs.indexOf(QString::fromLatin1(name));
            if (at < 0)
                throw AppError(QStringLiteral("The account list has no field %1").arg(QString::fromLatin1(name)));
            return at;
        };
        m_key = column("ACCOUNT_ID");
        m_category = column("FINANCIAL_ID");
        m_branch = column("BRANCH_ID");
        m_name = column("ACCOUNT_NAME");
        m_signature = column("ACCOUNT_SIGNATURE");
        m_suspended = column("SUSPENDED");
        for (int code = 1; code <= 5; ++code)
            m_components[size_t(code)] = column(ColumnOfCode[code]);
        const char* const categoryColumns[] = {"DESCRIPTION", "CLASS", "NORMAL", "GROUP"};
        // These are only for display, so a missing one is kept as -1 and passed over in append().
        for (size_t i = 0; i < m_categoryColumns.size(); ++i)
            m_categoryColumns[i] = defs.indexOf(QString::fromLatin1(categoryColumns[i]));
    }

    // A new account with the given values and the next key; the check and
    // the run's count follow it.
    void append(const Tuple& tuple, const QString& name, const QString& signature, int suspended, DuplicateCheck& duplicates,
                RunResult& result)
    {
        // The caller must have lowered the remaining count for this account already, as the size
        // of a key block is worked out from it.
        const qint64 key = m_keys.next();
        // Columns not set below stay invalid variants. That is also how a component with value 0
        // is left: without a value, not as a zero.
        QVariantList row(m_width);
        row[m_key] = key;
        row[m_category] = tuple.category;
        row[m_branch] = tuple.branch;
        for (int code = 1; code <= 5; ++code)
            if (tuple.components[size_t(code)] != 0)
                row[m_components[size_t(code)]] = tuple.components[size_t(code)];
        row[m_name] = name;
        row[m_signature] = signature;
        row[m_suspended] = suspended;
        const QVariantList& category = categoryColumns(tuple.category);
        for (size_t i = 0; i < m_categoryColumns.size(); ++i)
            if (m_categoryColumns[i] >= 0 && qsizetype(i) < category.size())
                row[m_categoryColumns[i]] = category.at(qsizetype(i));
        m_added.append(std::move(row));
        // Registers the new account at once, so that a later account of the same run with the same
        // components or number is found as a duplicate although neither is saved.
        duplicates.add(tuple, name, key);
        ++result.built;
    }

    // The accounts made so far into the dataset, all or none: a value the
    // dataset refuses leaves none of them there.
    void insert()
    {
        // The exchange empties the collected list before the rows are handed over, so a second
        // call would not insert them again.
        const std::vector<ClientDataSet::RefusedRow> refused = m_rows.insertRows(std::exchange(m_added, {}));
        // Only the first refusal is reported, since one is enough to make the whole insert fail.
        if (!refused.empty())
            throw AppError(refused.front().message);
    }

private:
    // Looks a category up on its first use and keeps the answer; an unknown one is kept as an
    // empty list, so it is not searched for again. The reference points into the hash and must be
    // used before the next call, which may move the entries.
    const QVariantList& categoryColumns(qint64 category)
    {
        auto found = m_categoryValues.find(category);
        if (found == m_categoryValues.end()) {
            ClientDataSet& categories = *dmMain->cdsFinancial;
            if (!categories.active())
                categories.open();
            const QVariant values =
                categories.lookup(QStringLiteral("FINANCIAL_ID"), category, QStringLiteral("DESCRIPTION;CLASS;NORMAL;GROUP"));
            found = m_categoryValues.insert(category, values.isNull() ? QVariantList() : values.toList());
        }
        return *found;
    }

    ClientDataSet& m_rows;
    KeyBlock m_keys;
    int m_width = 0;
    int m_key = -1, m_category = -1, m_branch = -1, m_name = -1, m_signature = -1, m_suspended = -1;
    // Indexed by component code 1 to 5; slot 0 is unused.
    std::array<int, 6> m_components{};
    std::array<int, 4> m_categoryColumns{};
    QHash<qint64, QVariantList> m_categoryValues;
    QList<QVariantList> m_added;
};

// The table that holds a kind of chart record, and its key column.
struct Master {
    const char* table;
    const char* key;
};

// These names go into the where-used search as they stand, and DeleteChartRecord reads the key of
// the current row by the same column name, so they must match both the database and the datasets.
Master masterOf(ChartTable table)
{
    switch (table) {
    case ChartTable::Account:
        return {"ACCOUNTS", "ACCOUNT_ID"};
    case ChartTable::Category:
        return {"FINANCIAL", "FINANCIAL_ID"};
    case ChartTable::Department:
        return {"DEPARTMENTS", "DEPARTMENT_ID"};
    case ChartTable::Division:
        return {"DIVISIONS", "DIVISION_ID"};
    case ChartTable::Fund:
        return {"FUNDS", "FUND_ID"};
    }
    // Reached only by a value that has no case above.
    return {"", ""};
}

// Columns that hold the record's key under another name.
QList<std::pair<QString, QString>> knownReferences(ChartTable table)
{
    // WhereUsed looks each pair up in the database before counting, and one that is not there is
    // passed over without a message. A new entry must therefore be spelled exactly as the database
    // spells it, odd spellings included.
    QList<std::pair<const char*, const char*>> columns;
    switch (table) {
    case ChartTable::Account:
        columns = {{"BANKS", "GLACCOUNT_ID"},           {"BRANCHES", "STOCK_MOVEMENT_ACC"},
                   {"BRANCHES", "BRANCH_TRANSACTIION_ACC"}, {"PART_ADJUSMENTS", "INVENTORY_ACC"},
                   {"PART_ADJUSMENTS", "INVENT_COUNTER_ACC"}, {"ASSETS", "EXPENSE_ACC_ID"}};
        break;
    case ChartTable::Category:
        // Although many of these columns are named as accounts, they are searched for a category's
        // key, not an account's.
        columns = {{"CURRENCY", "ACC_REC_ACCOUNT_ID"},     {"CURRENCY", "ACC_REC_DIS_ACC_ID"},
                   {"CURRENCY", "ACC_PAY_ACCOUNT_ID"},     {"CURRENCY", "ACC_PAY_DIS_ACC_ID"},
                   {"CURRENCY", "CASH_ACCOUNT_ID"},        {"COMPANY", "VEND_PART_INVENTORY_ACC"},
                   {"COMPANY", "VEND_PART_SALE_ACC"},      {"COMPANY", "VEND_PART_SALE_COST_ACC"},
                   {"COMPANY", "PROD_PART_INVENTORY_ACC"}, {"COMPANY", "PROD_PART_SALE_ACC"},
                   {"COMPANY", "PROD_PART_SALE_COST_ACC"}, {"COMPANY", "SERVICE_SALE_ACC"},
                   {"COMPANY", "SERVICE_SALE_COST_ACC"},   {"COMPANY", "ACCRUED_INCOME_TAX_ACC"},
                   {"COMPANY", "INCOME_TAX_ACC"},          {"COMPANY", "INCOME_SUMMARY"},
                   {"COMPANY", "RETAINED_EARNINGS"},       {"COMPANY", "DIVIDEND"},
                   {"COMPANY", "SALARIES_AND_WAGES_ACC"}};
        break;
    case ChartTable::Department:
        // Here and for divisions the key is held in a column named CLASS, which the search by key
        // name cannot find.
        columns = {{"BRANCH_DEPARTMENTS", "CLASS"}};
        break;
    case ChartTable::Division:
        columns = {{"BRANCH_DIVISIONS", "CLASS"}};
        break;
    case ChartTable::Fund:
        break;
    }
    QList<std::pair<QString, QString>> result;
    for (const auto& [t, c] : columns)
        result.append({QString::fromLatin1(t), QString::fromLatin1(c)});
    return result;
}

// Columns named like a key that hold something else: the employees'
// department and division are the branch's units, not the chart's; the
// stock documents' lines name the cost layer they drew, not a cost centre.
bool notAReference(const QString& table, const QString& column)
{
    if (table == QLatin1String("EMPLOYEES"))
        return column == QLatin1String("DEPARTMENT_ID") || column == QLatin1String("DIVISION_ID");
    return (table == QLatin1String("STOCK_MOVEMENT_ITEMS") || table == QLatin1String("PART_ADJUSMENT_ITEMS"))
           && column == QLatin1String("COST_ID");
}

// Called after a deletion has been written. The key matters for accounts only; the other lookups
// are updated without it.
void reloadLookups(ChartTable table, qint64 key)
{
    // The report module need not exist, and then there are no lookups to bring up to date.
    if (!dmReport)
        return;
    switch (table) {
    case ChartTable::Account:
        // Both account lookups have to be open; if either is closed, nothing is done for the
        // account.
        if (dmReport->cdsAccNameLu->active() && dmReport->cdsAccNmbrLu->active())
            dmReport->UpdateGlAccountLookup(-key);
        break;
    case ChartTable::Category:
        dmReport->UpdateFinancialLookup();
        break;
    case ChartTable::Department:
        dmReport->UpdateDepLookup();
        break;
    case ChartTable::Division:
        dmReport->UpdateDivLookup();
        break;
    case ChartTable::Fund:
        dmReport->UpdatefUNDLookup();
        break;
    }
}
}

// ---- The account structure ----

QString FormatText(const QString& structure, const QString& separators)
{
    // Structure "31000" with "-" as its first two separators gives "Financial-Fund-Department"
    // before translation. The separator at a position stands before that position's component, and
    // an undefined position adds neither.
    const QString seps = AccountNumber::Separators(separators);
    QString format = tr("Financial");
    for (int position = 1; position <= 5; ++position) {
        if (const int code = componentAt(structure, position))
            format += seps.at(position - 1) + tr(ComponentNames[code]);
    }
    return format;
}

// Turns the five list choices and separator boxes of the design into the two texts the company
// record keeps, returned as structure first, separators second. A list index is the component code
// itself, 0 being "not defined" and a negative index no choice at all.
std::pair<QString, QString> BuildStructure(const std::array<int, 5>& lists, const std::array<QString, 5>& separatorBoxes)
{
    // A "0" marks a position without a separator. Only the first character of a box counts, and
    // boxes are taken even for positions that end up without a component.
    QString separators = QStringLiteral("00000");
    for (int i = 0; i < 5; ++i) {
        if (!separatorBoxes[size_t(i)].isEmpty())
            separators[i] = separatorBoxes[size_t(i)].at(0);
    }
    QString structure = QStringLiteral("00000");
    for (int i = 0; i < 5; ++i) {
        const int item = lists[size_t(i)];
        // Checked before the test for 0, so a list left without a choice is refused rather than
        // taken as the end of the structure. Lists after the first "not defined" are not looked
        // at.
        if (item < 0 || item > 5)
            throw AppError(tr("You have to select account components or \"not defined\" because blanks are not accepted"));
        // The first "not defined" ends the structure, so no gap can arise: choices 3, 1, 0, 2, 0
        // give "31000", and the 2 is dropped.
        if (item == 0)
            break;
        structure[i] = QChar(u'0' + item);
    }
    return {structure, separators};
}

// Works only while no account is saved. The question goes to the database and not to cdsAccounts,
// so it does not depend on what the list has loaded or filtered.
void SaveStructure(const QString& structure, const QString& separators)
{
    DbQuery any(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 ACCOUNT_ID FROM ACCOUNTS"));
    any.open();
    const bool accountsExist = !any.eof();
    any.close();
    if (accountsExist)
        throw AppError(tr("Account name structure will be shown. To change the structures all existing accounts have to be deleted"));
    ClientDataSet& company = *dmMis->cdsCompany;
    if (!company.active() || company.isEmpty())
        throw AppError(tr("The company record was not found"));
    company.edit();
    F(company, "COMPONENT_SEPERATOR").setAsString(separators);
    F(company, "COMPONENT_LOCATION").setAsString(structure);
    company.post();
    // applyUpdates returns the number of refused rows. After a refusal the pending change is
    // withdrawn, so the company record in memory does not go on showing a structure that was never
    // saved.
    if (company.applyUpdates(0) > 0) {
        company.cancelUpdates();
        throw AppError(tr("The account structure could not be saved"));
    }
}

// A company without a structure, or one not loaded, reads as five undefined positions, so an
// account is then just branch and category.
QString CompanyStructure()
{
    const QString structure = companyText("COMPONENT_LOCATION");
    return structure.isEmpty() ? QStringLiteral("00000") : structure;
}

// ---- Financial categories ----

bool IsReservedCategory(int financialId)
{
    // The thousands give the class and the rest the place within it: 2995 is class 2 with 995 and
    // is reserved, 2989 is not, and 6995 is not because 6 is no class.
    const int cls = financialId / 1000;
    return cls >= 1 && cls <= 5 && financialId % 1000 >= 990;
}

void CheckNewCategory(int financialId, int accountClass)
{
    static const char* const reserved[] = {
        nullptr,
        "Financial categories from 1900 to 1999 are reserved. Select another number",
        "Financial categories from 2900 to 2999 are reserved. Select another number",
        "Financial categories from 3900 to 3999 are reserved. Select another number",
        "Financial categories from 4900 to 4999 are reserved. Select another number",
        "Financial categories from 5900 to 5999 are reserved. Select another number",
    };
    // Must stay ahead of the next check, because the class is the index into the messages, whose
    // entry 0 is null.
    if (accountClass < 1 || accountClass > 5)
        throw AppError(tr("Invalid account type"));
    if (financialId >= accountClass * 1000 + 990)
        throw AppError(tr(reserved[accountClass]));
}

// ---- Editing rights ----

bool EditingIsAllowed()
{
    // Any one of the three is enough.
    return CurUserIsDepHead || CurUserIsBranchManager || securityLevel() > 1;
}

// Stricter than EditingIsAllowed(): for an employee at level 1 or below, an APPLIC_ACCESS of 0
// refuses even a department head or branch manager.
bool CategoryFrameEditingIsAllowed()
{
    if (securityLevel() > 1)
        return true;
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    const qint64 access = employee.active() && !employee.isEmpty() ? F(employee, "APPLIC_ACCESS").asLargeInt() : 0;
    if (access == 0)
        return false;
    // Tests the bit of value 2. An access of 6 passes by itself since 6 & 2 is 2, while with an
    // access of 4 the employee must be a department head or branch manager.
    return CurUserIsDepHead || CurUserIsBranchManager || (access & (1 << 1)) != 0;
}

// Heading a department or managing a branch gives the right to edit but not to delete.
bool CurUserMayDelete()
{
    return CurUserIsDbAdmin || securityLevel() > 1;
}

// ---- Duplicates ----

size_t qHash(const Tuple& tuple, size_t seed)
{
    // Must cover nothing that equality ignores, or equal tuples could land in different buckets.
    // The range takes in slot 0 of the components too, so that slot has to keep its initial value
    // everywhere.
    return qHashMulti(seed, tuple.category, tuple.branch, qHashRange(tuple.components.begin(), tuple.components.end()));
}

// Puts the row into the form DuplicateCheck compares. Components are placed by code, not by
// position in the number, so two accounts compare alike whatever structure each was made with.
Tuple TupleOf(const ClientDataSet& rows)
{
    Tuple tuple;
    tuple.category = F(rows, "FINANCIAL_ID").asLargeInt();
    tuple.branch = F(rows, "BRANCH_ID").asLargeInt();
    for (int code = 1; code <= 5; ++code)
        tuple.components[size_t(code)] = F(rows, ColumnOfCode[code]).asLargeInt();
    return tuple;
}

// Reads the whole ACCOUNTS table once and keeps it in memory, so a run can test thousands of
// accounts without further queries. It is a snapshot: accounts made afterwards are known only
// through add().
DuplicateCheck::DuplicateCheck()
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID,"
                                                 " DIVISION_ID, FUND_ID, JOB_ID, COST_ID FROM ACCOUNTS"));
    for (query.open(); !query.eof(); query.next()) {
        Tuple tuple;
        // A null converts to 0 here and below, so a component stored as null and one stored as 0
        // count as the same.
        tuple.category = query.value(2).toLongLong();
        tuple.branch = query.value(3).toLongLong();
        // Code 1 is read from column 4, DEPARTMENT_ID, and code 5 from column 8, COST_ID; the
        // order of the SELECT must follow the component codes.
        for (int code = 1; code <= 5; ++code)
            tuple.components[size_t(code)] = query.value(3 + code).toLongLong();
        add(tuple, query.value(1).toString(), query.value(0).toLongLong());
    }
}

namespace {
// A number as the check compares it: without blanks (no separator is a
// blank), letters upper-cased, Arabic-Indic digits as ASCII ones. A number
// as the builder writes it (ASCII digits, separators, capitals) is already
// so and is taken as it is, without a copy.
QString normalisedNumber(const QString& number)
{
    // True for visible ASCII other than small letters, which are exactly the characters the loop
    // below would leave unchanged.
    const auto plain = [](QChar c) { return c > u' ' && c < u'\x7f' && !(c >= u'a' && c <= u'z'); };
    if (std::all_of(number.begin(), number.end(), plain))
        return number;
    QString out;
    out.reserve(number.size());
    for (const QChar c : number) {
        if (c.isSpace())
            continue;
        // digitValue() is -1 for anything but a decimal digit, so digits of other scripts become
        // ASCII and the rest is upper-cased. "1001 - 02b" comes out as "1001-02B".
        const int digit = c.digitValue();
        out += digit >= 0 ? QChar(u'0' + digit) : c.toUpper();
    }
    return out;
}
}

// An account is a duplicate for either of two reasons: the same category, branch and components,
// or the same number once normalised, even if its components differ. Returns the key of the
// account found, or 0 for none. The exceptId lets an account already saved be checked without
// finding itself.
qint64 DuplicateCheck::duplicateOf(const Tuple& tuple, const QString& name, qint64 exceptId) const
{
    // Several accounts can share a tuple, so the search goes on past the excepted one; stopping at
    // the first hit could hide a real duplicate behind it.
    for (auto [it, end] = m_tuples.equal_range(tuple); it != end; ++it)
        if (*it != exceptId)
            return *it;
    for (auto [it, end] = m_names.equal_range(normalisedNumber(name)); it != end; ++it)
        if (*it != exceptId)
            return *it;
    return 0;
}

// Both indexes must be filled together, since duplicateOf() relies on either one to find the
// account.
void DuplicateCheck::add(const Tuple& tuple, const QString& name, qint64 id)
{
    m_tuples.insert(tuple, id);
    m_names.insert(normalisedNumber(name), id);
}

// Makes room for the new accounts on top of those already loaded, so the tables need not be
// rehashed again and again during a large run.
void DuplicateCheck::reserve(qsizetype accounts)
{
    m_tuples.reserve(m_tuples.size() + accounts);
    m_names.reserve(m_names.size() + accounts);
}

// Composes the number by the row's own ACCOUNT_SIGNATURE, not the company's present structure, but
// with the company's present separators.
QString NumberOf(const ClientDataSet& rows)
{
    AccountNumber::ComponentValues values;
    for (int code = 1; code <= 5; ++code)
        values[size_t(code)] = F(rows, ColumnOfCode[code]).value();
    return AccountNumber::Build(F(rows, "FINANCIAL_ID").asInteger(), F(rows, "BRANCH_ID").asInteger(),
                                F(rows, "ACCOUNT_SIGNATURE").asString(), companyText("COMPONENT_SEPERATOR"), values);
}

// Renews the number, the category's columns and then checks for a duplicate, leaving the row in
// edit or insert state for the caller to post. When it throws, the row already carries the new
// number and is still unposted.
void PrepareAccountForSave(ClientDataSet& rows)
{
    // A row already being inserted or edited stays in that state; only one at rest has to be
    // opened for writing.
    if (rows.state() == DataSetState::Browse)
        rows.edit();
    const QString number = NumberOf(rows);
    F(rows, "ACCOUNT_NAME").setAsString(number);
    if (rows.findField(QStringLiteral("DESCRIPTION")))
        fillCategoryColumns(rows, F(rows, "FINANCIAL_ID").asLargeInt());
    // Builds a fresh check, which reads the whole accounts table: right for saving a single
    // account, too slow inside a loop. The row's own key is excepted, so an unchanged account
    // passes.
    if (DuplicateCheck().duplicateOf(TupleOf(rows), number, F(rows, "ACCOUNT_ID").asLargeInt()) != 0)
        throw AppError(tr("this record is duplicate"));
}

void ShowCategoryOfNewAccount(ClientDataSet& accounts)
{
    // Acts only while a new row is being entered; an existing account gets its category's columns
    // in PrepareAccountForSave().
    if (accounts.state() == DataSetState::Insert && accounts.findField(QStringLiteral("DESCRIPTION")))
        fillCategoryColumns(accounts, F(accounts, "FINANCIAL_ID").asLargeInt());
}

// ---- Job-costing selections ----

namespace {
// These guard against the owner going first: a QPointer turns null when its dataset is destroyed,
// and the selections then read as empty. The datasets stay owned by whoever registered them.
QPointer<ClientDataSet> jobSelectList;
QPointer<ClientDataSet> costSelectList;
}

// The last registration wins, and passing null withdraws a list.
void RegisterJobCostingSelections(ClientDataSet* JobSelect, ClientDataSet* CostSelect)
{
    jobSelectList = JobSelect;
    costSelectList = CostSelect;
}

ClientDataSet* JobCostingJobSelect()
{
    return jobSelectList;
}

ClientDataSet* JobCostingCostSelect()
{
    return costSelectList;
}

// ---- Account list filter ----

QString AccountListFilter(const AccountFilterBoxes& boxes)
{
    // An empty box adds no condition, but a 0 does, because branch 0 is a real branch. With branch
    // 0 and category 1001 chosen there are two conditions joined by AND; with no choice the text
    // is empty.
    const std::pair<const char*, QVariant> parts[] = {{"BRANCH_ID", boxes.branch},     {"FINANCIAL_ID", boxes.category},
                                                     {"DIVISION_ID", boxes.division}, {"DEPARTMENT_ID", boxes.department},
                                                     {"FUND_ID", boxes.fund}};
    QStringList filter;
    for (const auto& [field, value] : parts)
        if (!value.isNull() && !value.toString().isEmpty())
            filter << FilterBuilder::equals(QString::fromLatin1(field), value.toLongLong()).text();
    return filter.join(QStringLiteral(" AND "));
}

QString CategoryListFilter(const QVariant& accountClass, const QVariant& group)
{
    QStringList filter;
    if (!accountClass.isNull() && !accountClass.toString().isEmpty())
        filter << FilterBuilder::equals(QStringLiteral("CLASS"), accountClass.toLongLong()).text();
    if (!group.isNull() && !group.toString().isEmpty())
        filter << FilterBuilder::equals(QStringLiteral("GROUP"), group.toLongLong()).text();
    return filter.join(QStringLiteral(" and "));
}

// ---- Generation ----

QList<qint64> TickedKeys(ClientDataSet* list)
{
    // Collects the keys of the rows ticked in a selection list, in the list's present order, which
    // becomes the order of generation. The key is read by position, field(1), so the selection
    // lists must keep it there.
    QList<qint64> keys;
    // A list that is null or closed counts as having nothing ticked; the job and cost lists are
    // null while none is registered.
    if (!list || !list->active())
        return keys;
    const Bookmark at = list->bookmark();
    for (list->first(); !list->eof(); list->next())
        if (F(*list, "SelectedAsInt").asInteger() == 1)
            keys.append(list->field(1).asLargeInt());
    // Walking the list moved its current row, so the user's place is put back if it still exists.
    if (list->bookmarkValid(at))
        list->gotoBookmark(at);
    return keys;
}

// Fills in the categories and components only. The choice of branches is not read here and keeps
// the request's defaults until the caller sets it.
GenerationRequest RequestFromSelections()
{
    GenerationRequest request;
    for (const qint64 category : TickedKeys(dmMain->cdsFinanSelect))
        request.categories.append(int(category));
    request.components[AccountNumber::Department] = TickedKeys(dmMain->cdsDepSelect);
    request.components[AccountNumber::Division] = TickedKeys(dmMain->cdsDivSelect);
    request.components[AccountNumber::Fund] = TickedKeys(dmMain->cdsFundSelect);
    request.components[AccountNumber::Job] = TickedKeys(JobCostingJobSelect());
    request.components[AccountNumber::Cost] = TickedKeys(JobCostingCostSelect());
    return request;
}

// Lets a run leave out components at the end of the structure, after a question, but not in the
// middle. With fund, department and division as the structure, ticking only funds leads to the
// question, while funds and divisions without departments are refused. Ticks for a component
// outside the structure are ignored here and in GenerateAccounts().
void CheckComponentSelection(const GenerationRequest& request)
{
    if (request.categories.isEmpty())
        throw AppError(tr("Select the financial component"));
    const QString structure = CompanyStructure();
    int components = 0;
    int leading = 0;
    bool gap = false;
    for (int position = 1; position <= 5; ++position) {
        const int code = componentAt(structure, position);
        if (code == 0)
            break;
        ++components;
        if (request.components[size_t(code)].isEmpty()) {
            gap = true;
        } else if (gap) {
            // Thrown on the first selected component that follows an unselected one.
            throw AppError(tr("One of the account components has not been selected"));
        } else {
            ++leading;
        }
    }
    // A "no" is turned into an error, so a caller that gets past this check may go on to generate.
    if (leading < components
        && !Dialogs::instance().askYesNo({}, tr("Selected components are less then design components. proceed with less components?")))
        throw AppError(tr("Operation was aborted"));
}

// Makes an account for each combination of branch, category and selected component values, apart
// from duplicates. Nothing is written to the database; the rows wait in cdsAccounts for
// SaveAccounts() or DropAccounts().
RunResult GenerateAccounts(const GenerationRequest& request, const std::function<void(int)>& progress)
{
    if (request.categories.isEmpty())
        throw AppError(tr("Financial components has to be selected first"));
    const QString structure = CompanyStructure();
    const QString separators = companyText("COMPONENT_SEPERATOR");
    // The components that take part, in structure order.
    QList<int> taken;
    for (int position = 1; position <= 5; ++position) {
        const int code = componentAt(structure, position);
        // A component without selected values is left out altogether; keeping it would make the
        // product of combinations zero.
        if (code != 0 && !request.components[size_t(code)].isEmpty())
            taken.append(code);
    }
    QList<qint64> branches;
    DbQuery branchQuery(dmMis->sqlConn, QStringLiteral("SELECT BRANCH_ID FROM BRANCHES ORDER BY BRANCH_ID"));
    for (branchQuery.open(); !branchQuery.eof(); branchQuery.next()) {
        const qint64 branch = branchQuery.value(0).toLongLong();
        // AllBranches leaves out branch 0 and HeadOfficeOnly keeps nothing else. When the choice
        // is not enabled, all branches take part, branch 0 included.
        if (request.branchChoiceEnabled) {
            if (request.branches == BranchChoice::AllBranches && branch == 0)
                continue;
            if (request.branches == BranchChoice::HeadOfficeOnly && branch != 0)
                continue;
        }
        branches.append(branch);
    }

    // The number of combinations: 2 branches, 3 categories, 4 departments and 5 funds make 2 * 3 *
    // 4 * 5 = 120. It must be complete before the first append, since the key block is sized by
    // it.
    qint64 remaining = qint64(branches.size()) * request.categories.size();
    for (const int code : taken)
        remaining *= request.components[size_t(code)].size();
    NewAccounts added(accounts(), remaining);
    DuplicateCheck duplicates;
    duplicates.reserve(remaining);
    RunResult result;
    for (const qint64 branch : branches) {
        for (const int category : request.categories) {
            // An odometer over the values of the components taken, the last
            // turning fastest.
            QList<int> at(taken.size(), 0);
            for (;;) {
                Tuple tuple;
                tuple.category = category;
                tuple.branch = branch;
                AccountNumber::ComponentValues values;
                for (int slot = 0; slot < taken.size(); ++slot) {
                    // The value goes both into the tuple, for the duplicate check and the row, and
                    // into the values from which the number is built; the two must agree.
                    const qint64 value = request.components[size_t(taken[slot])][at[slot]];
                    tuple.components[size_t(taken[slot])] = value;
                    values[size_t(taken[slot])] = value;
                }
                const QString name = AccountNumber::Build(category, int(branch), structure, separators, values);
                // Lowered for skipped accounts as well, and before append(), as KeyBlock counts
                // the account in hand on top of what remains.
                --remaining;
                if (duplicates.duplicateOf(tuple, name) != 0) {
                    ++result.skipped;
                } else {
                    added.append(tuple, name, structure, 0, duplicates, result);
                    // Reports at 10, 20, 30 and so on accounts built; skipped ones do not count,
                    // and a final total such as 25 is not reported.
                    if (progress && result.built % 10 == 0)
                        progress(result.built);
                }
                // Raises the last position and, when it is full, sets it to 0 and carries to the
                // one before. With 2 and 3 values the positions run 00, 01, 02, 10, 11, 12; then
                // all of them roll over, the slot becomes -1 and the loop ends. With no components
                // taken the slot starts at -1, so exactly one account is tried per branch and
                // category.
                int slot = int(taken.size()) - 1;
                while (slot >= 0 && ++at[slot] == request.components[size_t(taken[slot])].size())
                    at[slot--] = 0;
                if (slot < 0)
                    break;
            }
        }
    }
    // Left to the very end, so an error during the run leaves cdsAccounts without any part of it.
    added.insert();
    return result;
}

// Takes accounts already planned, with their numbers and signatures as given; it does not rebuild
// the numbers. Duplicates are skipped, against both the saved accounts and those earlier in the
// plan, and the rest are added as not suspended.
RunResult AppendAccounts(const QList<PlannedAccount>& planned)
{
    qint64 remaining = planned.size();
    NewAccounts added(accounts(), remaining);
    DuplicateCheck duplicates;
    RunResult result;
    for (const PlannedAccount& account : planned) {
        --remaining;
        if (duplicates.duplicateOf(account.tuple, account.name) != 0)
            ++result.skipped;
        else
            added.append(account.tuple, account.name, account.signature, 0, duplicates, result);
    }
    added.insert();
    return result;
}

namespace {
// The accounts an apply added, as the lookups name them; none when it
// changed or deleted any, or added one without its category's columns.
std::optional<QList<TAccountLookupRow>> onlyAdded(const UpdateResult& outcome)
{
    const DataPacket& log = outcome.delta;
    // With fewer rows in the delta than changes counted, the list of additions would be
    // incomplete, so the caller must read the lookups again.
    if (int(log.rows.size()) != outcome.changes) // rows written before in the same transaction
        return std::nullopt;
    const auto column = [&](const char* name) {
        return indexOfName(log.fields, QString::fromLatin1(name), [](const FieldDef& def) { return def.name; });
    };
    const int id = column("ACCOUNT_ID"), number = column("ACCOUNT_NAME"), branch = column("BRANCH_ID"),
              signature = column("ACCOUNT_SIGNATURE"), category = column("DESCRIPTION");
    std::array<int, 5> components{};
    for (int code = 1; code <= 5; ++code)
        components[size_t(code - 1)] = column(ColumnOfCode[code]);
    // A lookup row needs all of these columns, so a missing one also leads to a full reread.
    if (id < 0 || number < 0 || branch < 0 || signature < 0 || category < 0
        || std::find(components.begin(), components.end(), -1) != components.end())
        return std::nullopt;
    QList<TAccountLookupRow> added;
    added.reserve(qsizetype(log.rows.size()));
    for (const DataPacket::Row& row : log.rows) {
        // One changed or deleted row, or one without a category description, is enough to give up
        // the shortcut for the whole save.
        if (row.state != DataPacket::RowState::Inserted || row.values[size_t(category)].isNull())
            return std::nullopt;
        const auto whole = [&](int column) { return FieldValue::toInt64(row.values[size_t(column)], log.fields[column].name); };
        TAccountLookupRow account;
        account.id = whole(id);
        account.number = row.values[size_t(number)].toString();
        account.branch = whole(branch);
        for (size_t k = 0; k < 5; ++k)
            account.components[k] = whole(components[k]);
        account.signature = row.values[size_t(signature)].toString();
        account.category = row.values[size_t(category)].toString();
        added.append(account);
    }
    return added;
}
}

// Writes all pending changes of the account list and returns how many rows were refused. The
// lookups are brought up to date even when there was nothing to write.
int SaveAccounts(int maxErrors)
{
    ClientDataSet& rows = accounts();
    int refused = 0;
    // A row still being edited is not in the change log yet; without posting it first it would be
    // missed by the count below.
    if (rows.editing())
        rows.post();
    // A save that only adds accounts (a generation, a copy) gives the
    // lookups the rows it wrote; any other has them read again.
    std::optional<QList<TAccountLookupRow>> added;
    bool listed = false;
    if (rows.changeCount() > 0) {
        // Through the provider, which tells the rows it wrote: the log is
        // not read a second time for them, nor the account list whole.
        UpdateResult outcome;
        refused = findProvider(*dmMain, QStringLiteral("dspAccounts"))->applyUpdates(rows, maxErrors, outcome);
        added = onlyAdded(outcome);
        // The general account list takes the new rows directly when the save only added accounts;
        // if that does not succeed, the list is reread below.
        listed = added && appendAddedRows(*dmMain->cdsGlAccounts, QStringLiteral("ACCOUNT_ID"), rows, outcome);
    }
    if (!listed && dmMain->cdsGlAccounts->active())
        dmMain->cdsGlAccounts->refresh();
    if (dmReport) {
        // After any refusal the lookups are reread in full instead of being extended.
        if (added && refused == 0)
            dmReport->AddGlAccountsToLookup(*added);
        else
            dmReport->UpdateGlAccountLookup(0);
    }
    return refused;
}

// Gives up all pending changes of the account list, not just those of the last run. A row still in
// edit is cancelled first, since it is not part of the change log.
void DropAccounts()
{
    ClientDataSet& rows = accounts();
    if (rows.editing())
        rows.cancel();
    rows.cancelUpdates();
}

// ---- Copies ----

namespace {
// The saved accounts a copy starts from.
struct SourceAccount {
    Tuple tuple;
    QString name;
    QString signature;
    int suspended = 0;
};

// The condition is placed into the SQL text as it stands, so it must be fixed text, with values
// passed through the parameters. Sorting by key makes the copies receive their new keys in the
// order of their originals.
QList<SourceAccount> savedAccounts(const QString& condition, const QVariantMap& params)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID, FUND_ID, JOB_ID,"
                                                 " COST_ID, ACCOUNT_NAME, ACCOUNT_SIGNATURE, SUSPENDED FROM ACCOUNTS WHERE ")
                                      + condition + QStringLiteral(" ORDER BY ACCOUNT_ID"));
    query.setParams(params);
    QList<SourceAccount> sources;
    for (query.open(); !query.eof(); query.next()) {
        SourceAccount source;
        source.tuple.category = query.value(0).toLongLong();
        source.tuple.branch = query.value(1).toLongLong();
        // Code 1 is read from column 2, DEPARTMENT_ID, and code 5 from column 6, COST_ID.
        for (int code = 1; code <= 5; ++code)
            source.tuple.components[size_t(code)] = query.value(1 + code).toLongLong();
        source.name = query.value(7).toString();
        source.signature = query.value(8).toString();
        source.suspended = query.value(9).toInt();
        sources.append(source);
    }
    return sources;
}

// A component of 0 is left unset, so the number is built as if it had no value rather than with a
// zero.
AccountNumber::ComponentValues valuesOf(const Tuple& tuple)
{
    AccountNumber::ComponentValues values;
    for (int code = 1; code <= 5; ++code) {
        if (tuple.components[size_t(code)] != 0)
            values[size_t(code)] = tuple.components[size_t(code)];
    }
    return values;
}
}

// Copies a branch's accounts to another branch, optionally for one department or division, which
// can be replaced on the way. With departments (3, 7) only accounts of department 3 are copied,
// and the copies belong to department 7. Without such a pair the component is neither filtered nor
// changed.
RunResult CopyBranchAccounts(const CopyRequest& request)
{
    // Branch 0 is valid, so only a negative number means that nothing was chosen.
    if (request.sourceBranch < 0 || request.destinationBranch < 0)
        throw AppError(tr("Branch was not selected"));
    // Accounts tied to a job or a cost are left out; null and 0 both count as not tied.
    QString condition = QStringLiteral("(JOB_ID IS NULL OR JOB_ID = 0) AND (COST_ID IS NULL OR COST_ID = 0) AND BRANCH_ID = :SOURCE");
    QVariantMap params{{QStringLiteral("SOURCE"), request.sourceBranch}};
    if (request.departments) {
        condition += QStringLiteral(" AND DEPARTMENT_ID = :DEPARTMENT");
        params.insert(QStringLiteral("DEPARTMENT"), request.departments->first);
    }
    if (request.divisions) {
        condition += QStringLiteral(" AND DIVISION_ID = :DIVISION");
        params.insert(QStringLiteral("DIVISION"), request.divisions->first);
    }
    const QList<SourceAccount> sources = savedAccounts(condition, params);
    const QString separators = companyText("COMPONENT_SEPERATOR");
    qint64 remaining = sources.size();
    NewAccounts added(accounts(), remaining);
    DuplicateCheck duplicates;
    RunResult result;
    for (SourceAccount source : sources) {
        --remaining;
        source.tuple.branch = request.destinationBranch;
        if (request.departments)
            source.tuple.components[AccountNumber::Department] = request.departments->second;
        if (request.divisions)
            source.tuple.components[AccountNumber::Division] = request.divisions->second;
        // Built by the source account's own signature, so the copy has the same layout even if the
        // company's structure is now different; the separators are the company's present ones.
        const QString name = AccountNumber::Build(int(source.tuple.category), request.destinationBranch, source.signature,
                                                  separators, valuesOf(source.tuple));
        if (duplicates.duplicateOf(source.tuple, name) != 0) {
            ++result.skipped;
            continue;
        }
        // A copy of a suspended account is suspended too.
        added.append(source.tuple, name, source.signature, source.suspended, duplicates, result);
    }
    added.insert();
    return result;
}

// Repeats the accounts of one category under another, in all branches and with jobs and costs
// included, unlike CopyBranchAccounts(). A source or target of 0 or less yields an empty result
// without an error.
RunResult DuplicateCategoryAccounts(int source, int target)
{
    RunResult result;
    if (source <= 0 || target <= 0)
        return result;
    const QList<SourceAccount> sources =
        savedAccounts(QStringLiteral("FINANCIAL_ID = :SOURCE"), {{QStringLiteral("SOURCE"), source}});
    qint64 remaining = sources.size();
    NewAccounts added(accounts(), remaining);
    DuplicateCheck duplicates;
    for (SourceAccount account : sources) {
        --remaining;
        // The saved number is taken apart and joined again rather than built anew, so everything
        // but its category comes from that number and not from the company's present settings.
        AccountNumber::Parts parts = AccountNumber::Parse(account.name, account.signature);
        // Padded to four digits: 950 becomes "0950".
        parts.category = QStringLiteral("%1").arg(target, 4, 10, QLatin1Char('0'));
        const QString name = AccountNumber::Join(parts);
        account.tuple.category = target;
        if (duplicates.duplicateOf(account.tuple, name) != 0) {
            ++result.skipped;
            continue;
        }
        added.append(account.tuple, name, account.signature, account.suspended, duplicates, result);
    }
    added.insert();
    return result;
}

// ---- Where used and deletion ----

QList<Usage> WhereUsed(ChartTable table, const QVariant& key)
{
    // Adds what the schema search cannot discover, the columns that hold this key under other
    // names.
    const Master master = masterOf(table);
    return WhereUsed(QString::fromLatin1(master.table), QString::fromLatin1(master.key), key, knownReferences(table));
}

// Gathers candidate columns from three sources, the foreign keys, the columns named like the key
// and the known list, and then counts the rows holding the value in each. Columns without such
// rows are left out, so an empty result means no use was found.
QList<Usage> WhereUsed(const QString& masterTable, const QString& keyColumn, const QVariant& key,
                       const QList<std::pair<QString, QString>>& known)
{
    DbConnection& connection = dmMis->sqlConn;
    QList<std::pair<QString, QString>> references;
    QSet<QString> seen;
    const auto take = [&](const QString& t, const QString& c) {
        // The three sources overlap, so a column is taken once under "table.column"; otherwise its
        // rows would be listed twice. The master table itself is left out because the record would
        // find itself by its own key.
        if (t == masterTable || notAReference(t, c) || seen.contains(t + u'.' + c))
            return;
        seen.insert(t + u'.' + c);
        references.append({t, c});
    };
    // The foreign keys that refer to the key.
    DbQuery foreign(connection, QStringLiteral("SELECT TRIM(d.RDB$RELATION_NAME), TRIM(ds.RDB$FIELD_NAME)"
                                               " FROM RDB$RELATION_CONSTRAINTS d"
                                               " JOIN RDB$REF_CONSTRAINTS rc ON rc.RDB$CONSTRAINT_NAME = d.RDB$CONSTRAINT_NAME"
                                               " JOIN RDB$RELATION_CONSTRAINTS m ON m.RDB$CONSTRAINT_NAME = rc.RDB$CONST_NAME_UQ"
                                               " JOIN RDB$INDEX_SEGMENTS ms ON ms.RDB$INDEX_NAME = m.RDB$INDEX_NAME"
                                               " JOIN RDB$INDEX_SEGMENTS ds ON ds.RDB$INDEX_NAME = d.RDB$INDEX_NAME"
                                               " AND ds.RDB$FIELD_POSITION = ms.RDB$FIELD_POSITION"
                                               " WHERE m.RDB$RELATION_NAME = :MASTER AND ms.RDB$FIELD_NAME = :KEY_COLUMN"));
    // The query pairs the index segments by position, so for a key of several columns it names the
    // column that refers to this one and not its neighbours.
    foreign.setParam(QStringLiteral("MASTER"), masterTable);
    foreign.setParam(QStringLiteral("KEY_COLUMN"), keyColumn);
    for (foreign.open(); !foreign.eof(); foreign.next())
        take(foreign.value(0).toString(), foreign.value(1).toString());
    // The columns of tables (not views) named like the key.
    DbQuery named(connection, QStringLiteral("SELECT TRIM(f.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS f"
                                             " JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME"
                                             " WHERE f.RDB$FIELD_NAME = :KEY_COLUMN AND r.RDB$VIEW_BLR IS NULL"
                                             " AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    // Finds references that were never declared as foreign keys; the system flag and view tests
    // keep system tables and views out of the count.
    named.setParam(QStringLiteral("KEY_COLUMN"), keyColumn);
    for (named.open(); !named.eof(); named.next())
        take(named.value(0).toString(), keyColumn);
    // The known columns under other names, when the book has them.
    DbQuery exists(connection, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"));
    // Counting in a column that does not exist would fail the whole search, hence the test
    // beforehand.
    for (const auto& [t, c] : known) {
        exists.setParam(QStringLiteral("T"), t);
        exists.setParam(QStringLiteral("C"), c);
        exists.open();
        const bool found = !exists.eof();
        exists.close();
        if (found)
            take(t, c);
    }

    QList<Usage> uses;
    for (const auto& [t, c] : references) {
        // Table and column names cannot be parameters, so they are quoted into the text; the key
        // value is passed as a parameter.
        DbQuery count(connection, QStringLiteral("SELECT COUNT(*) FROM ") + quoteTableName(connection, t) + QStringLiteral(" WHERE ")
                                      + quoteColumnName(connection, t, c) + QStringLiteral(" = :KEY_VALUE"));
        count.setParam(QStringLiteral("KEY_VALUE"), key);
        count.open();
        // COUNT(*) gives one row even when nothing matches, so no test for the end is needed.
        const qint64 rows = count.value(0).toLongLong();
        count.close();
        if (rows > 0)
            uses.append({t, c, rows});
    }
    return uses;
}

// One line per column, for example "BANKS.GLACCOUNT_ID: 2".
QString UsageText(const QList<Usage>& uses)
{
    QStringList lines;
    for (const Usage& use : uses)
        lines.append(use.table + u'.' + use.column + QStringLiteral(": ") + QString::number(use.rows));
    return lines.join(u'\n');
}

// Saves at once. The save covers all pending changes of the dataset, and a refusal withdraws them
// all, so it should be called with no other changes waiting.
void SuspendAccount(ClientDataSet& rows)
{
    if (rows.state() == DataSetState::Browse)
        rows.edit();
    F(rows, "SUSPENDED").setAsInteger(1);
    rows.post();
    if (rows.applyUpdates(0) > 0) {
        rows.cancelUpdates();
        throw AppError(tr("The account was not suspended"));
    }
}

namespace {
// A category's layout row of the financial statements under no heading.
bool unattachedLayoutRow(ChartTable table, const Usage& use, const QVariant& key)
{
    // Such a row does not count as a use, because DeleteChartRecord() removes it together with the
    // category.
    if (table != ChartTable::Category || use.table != QLatin1String("FINANCIAL_BAL_SHEET_ITEMS"))
        return false;
    DbQuery attached(dmMis->sqlConn, QStringLiteral("SELECT SELECTED FROM FINANCIAL_BAL_SHEET_ITEMS WHERE FINANCIAL_ID = :ID"));
    attached.setParam(QStringLiteral("ID"), key);
    attached.open();
    return !attached.eof() && attached.value(0).toInt() == 0;
}
}

// Checks the right, then the uses, then asks, and only then deletes. Missing rights and a refused
// write are thrown as errors; the other ends are told by the outcome, so a caller has to look at
// both.
DeleteOutcome DeleteChartRecord(ChartTable table, ClientDataSet& rows)
{
    if (!CurUserMayDelete())
        throw AppError(tr("Only a manager can delete records of the chart of accounts"));
    if (!rows.active() || rows.isEmpty())
        return DeleteOutcome::Cancelled;
    // A row never posted has nothing in the database to check or delete; dropping the entry is all
    // that is needed.
    if (rows.state() == DataSetState::Insert) {
        rows.cancel();
        return DeleteOutcome::Cancelled;
    }
    rows.checkBrowseMode();
    // Taken now because the row is gone by the time the layout row is deleted and the lookups are
    // brought up to date.
    const QVariant key = F(rows, masterOf(table).key).value();
    DialogSeam& dialogs = Dialogs::instance();
    QList<Usage> uses = WhereUsed(table, key);
    uses.removeIf([&](const Usage& use) { return unattachedLayoutRow(table, use, key); });
    if (!uses.isEmpty()) {
        dialogs.showMessage(DialogKind::Information, {}, tr("This record is used and cannot be deleted:") + u'\n' + UsageText(uses));
        // Offered for accounts only, and not for one that is suspended already.
        if (table == ChartTable::Account && F(rows, "SUSPENDED").asInteger() != 1
            && dialogs.askYesNo({}, tr("Suspend the account instead?"))) {
            SuspendAccount(rows);
            return DeleteOutcome::Suspended;
        }
        return DeleteOutcome::InUse;
    }
    if (dialogs.askYesNoCancel({}, tr("Sure you want to delete?")) != DialogAnswer::Yes)
        return DeleteOutcome::Cancelled;
    // Takes the row out of the dataset and its change log; the database is reached by
    // applyUpdates() below. If the log holds no change afterwards, there is nothing to write.
    rows.deleteRecord();
    if (rows.changeCount() > 0) {
        // The layout row and the category go in one transaction, so that a refused category does
        // not lose its layout row.
        DbTransactionScope scope(dmMis->sqlConn);
        if (table == ChartTable::Category)
            dmMis->sqlConn.execute(QStringLiteral("DELETE FROM FINANCIAL_BAL_SHEET_ITEMS WHERE FINANCIAL_ID = :ID AND SELECTED = 0"),
                                   {{QStringLiteral("ID"), key}}, scope.id());
        if (rows.applyUpdates(0) > 0) {
            scope.rollback();
            // Puts the row back into the list, which would otherwise look as if the deletion had
            // worked.
            rows.cancelUpdates();
            throw AppError(tr("The record was not deleted"));
        }
        scope.commit();
    }
    // Comes after the commit, so that the lookups are read without the deleted record.
    reloadLookups(table, key.toLongLong());
    if (table == ChartTable::Account) {
        // The other open account lists still show the deleted account. One with pending changes is
        // left alone, because a reread would put those changes at risk.
        for (ClientDataSet* other : {dmMain->cdsAccounts, dmMain->cdsGlAccounts})
            if (other != &rows && other->active() && other->changeCount() == 0)
                other->refresh();
    }
    return DeleteOutcome::Deleted;
}
}
