/*
 * Keeps the headings of the balance sheet and income statement, and the categories attached to
 * them, in three heading tables plus one layout row per category. Each edit checks the user's
 * right, opens a Work transaction, tests that the change is allowed, writes and commits; a refusal
 * leaves before the commit, so nothing of it stays. SyncLayoutCategories has to run before a new
 * category can show up in ReadLayout or be attached, since both work on existing layout rows only.
 * The free functions at either end supply account balances and class filters for the grids.
 */
#include "reports/FinanLayout.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QHash>
#include <algorithm>

namespace FinanLayout {

namespace {
constexpr int GeneralLedgerBit = 1;
// The id a heading holds while its siblings move up or down.
constexpr int MovingId = -1;

// The table, key column and not-found message of a heading level.
struct HeadingTable {
    const char* table;
    const char* key;
    const char* notFound;
};

// The rows stand in the order of the enum from MAJOR on, so MINOR (2) picks index 1. ESTABLISHMENT
// and FINANCIAL have no heading table and are refused here, which also guards the callers that
// pass a level straight through.
const HeadingTable& headingTable(NodeLevelSet level)
{
    static const HeadingTable tables[] = {
        {"MAJOR_BAL_SHEET_ITEMS", "MAJOR_ID", "Major record id was not found"},
        {"MINOR_BAL_SHEET_ITEMS", "MINOR_ID", "Minor record id was not found"},
        {"DETAIL_BAL_SHEET_ITEMS", "DETAIL_ID", "Detail record id was not found"},
    };
    if (level < MAJOR || level > DETAIL)
        fail("Destination node was not found");
    return tables[level - MAJOR];
}

// The statement text with $T for the level's table and $K for its key.
QString sql(QString text, const HeadingTable& t)
{
    // Only the constant names of the table above are put into the text; ids and titles travel as
    // bound parameters. Every occurrence is replaced, so a statement can use $K several times.
    return text.replace(QLatin1String("$T"), QLatin1String(t.table)).replace(QLatin1String("$K"), QLatin1String(t.key));
}
QString sql(const char* text, const HeadingTable& t)
{
    return sql(QString::fromLatin1(text), t);
}

// Serves both directions of the same rule: a heading added under a parent with categories, and
// categories dropped on a parent with headings.
const char* const OccupiedParent = "You can not add a header. You need to delete all of the major accounts to do that";

// Trims before measuring, so a title of blanks counts as empty and outer blanks don't use up the
// limit. The length counts UTF-16 units: 400 pass, 401 fail. Callers must store the returned text,
// not their argument.
QString checkedTitle(const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        fail("Enter the title");
    if (trimmed.size() > TitleLength)
        fail("The title may hold at most 400 characters");
    return trimmed;
}

// The editing methods call this first, before a transaction is opened. SyncLayoutCategories and
// ReadLayout don't ask for the right.
void requireRight()
{
    if (!CurUserMayUseStatements())
        fail("You have no right to the financial statements");
}

// Reads within one numbered transaction.
class Work {
public:
    explicit Work(DbConnection& connection) : m_connection(connection), m_scope(connection) {}

    // Runs inside the scope's transaction, so later checks see earlier uncommitted writes. Callers
    // take a result of 0 to mean that no row matched.
    qint64 execute(const QString& text, const QVariantMap& params = {})
    {
        return m_connection.execute(text, params, m_scope.id());
    }
    // The first column of the first row; null without a row.
    QVariant value(const QString& text, const QVariantMap& params = {})
    {
        DbQuery query(m_connection, text);
        query.setTransaction(m_scope.id());
        query.setParams(params);
        query.open();
        // A NULL column and a missing row look alike to the caller. Existence tests therefore
        // select a constant, which is never NULL when a row is there.
        return query.eof() ? QVariant() : query.value(0);
    }
    // Reads the whole list before returning, so that callers can delete or renumber the same rows
    // while they walk it.
    QList<int> ints(const QString& text, const QVariantMap& params = {})
    {
        QList<int> list;
        DbQuery query(m_connection, text);
        query.setTransaction(m_scope.id());
        query.setParams(params);
        for (query.open(); !query.eof(); query.next())
            list.append(query.value(0).toInt());
        return list;
    }
    int id() const { return m_scope.id(); }
    void commit() { m_scope.commit(); }
    DbConnection& connection() { return m_connection; }

private:
    DbConnection& m_connection;
    DbTransactionScope m_scope;
};

// The parent of a heading (0 for a major); fails with the level's message
// when there is no such heading.
int parentOf(Work& work, NodeLevelSet level, int id)
{
    const HeadingTable& t = headingTable(level);
    // A major has no parent column to read, so the constant 0 stands in for it and still tells an
    // existing major from a missing one. Several callers use this function only for its failure
    // and drop the result.
    const QVariant parent = work.value(sql(level == MAJOR ? "SELECT 0 FROM $T WHERE $K = :ID" : "SELECT PARENT_ID FROM $T WHERE $K = :ID", t),
                                       {{QStringLiteral("ID"), id}});
    if (parent.isNull())
        fail(t.notFound);
    return parent.toInt();
}

// The level belongs in the condition because each heading table numbers its own rows: a major 3
// and a minor 3 can exist together, and PARENT_ID alone would mix up their categories.
bool holdsCategories(Work& work, NodeLevelSet level, int id)
{
    return !work.value(QStringLiteral("SELECT FIRST 1 1 FROM FINANCIAL_BAL_SHEET_ITEMS WHERE NODE_LEVEL = :L AND PARENT_ID = :ID"),
                       {{QStringLiteral("L"), int(level)}, {QStringLiteral("ID"), id}})
                .isNull();
}

bool holdsHeadings(Work& work, NodeLevelSet level, int id)
{
    // Nothing lies below a detail, and asking headingTable for the next level would fail.
    if (level == DETAIL)
        return false;
    const HeadingTable& child = headingTable(NodeLevelSet(level + 1));
    return !work.value(sql("SELECT FIRST 1 1 FROM $T WHERE PARENT_ID = :ID", child), {{QStringLiteral("ID"), id}}).isNull();
}

// ReleaseNodeCategories: the heading's categories become unattached.
void releaseNodeCategories(Work& work, NodeLevelSet level, int id)
{
    // All three columns go back together. SELECTED = 0 is what lets AssignDroppedCategories take
    // the category again; a row left at 1 would be refused there.
    work.execute(QStringLiteral("UPDATE FINANCIAL_BAL_SHEET_ITEMS SET PARENT_ID = 0, SELECTED = 0, NODE_LEVEL = 0"
                                " WHERE NODE_LEVEL = :L AND PARENT_ID = :ID"),
                 {{QStringLiteral("L"), int(level)}, {QStringLiteral("ID"), id}});
}

// ReparentNodeCategories
void reparentNodeCategories(Work& work, NodeLevelSet level, int oldParent, int newParent)
{
    work.execute(QStringLiteral("UPDATE FINANCIAL_BAL_SHEET_ITEMS SET PARENT_ID = :NEW_PARENT WHERE NODE_LEVEL = :L AND PARENT_ID = :OLD_PARENT"),
                 {{QStringLiteral("L"), int(level)}, {QStringLiteral("OLD_PARENT"), oldParent}, {QStringLiteral("NEW_PARENT"), newParent}});
}

// Deletes the heading after the headings below it, releasing the
// categories of each.
void removeHeading(Work& work, NodeLevelSet level, int id)
{
    // Works depth first, from a major through its minors to their details. A detail ends the
    // recursion.
    if (level < DETAIL) {
        const HeadingTable& child = headingTable(NodeLevelSet(level + 1));
        for (int childId : work.ints(sql("SELECT $K FROM $T WHERE PARENT_ID = :ID", child), {{QStringLiteral("ID"), id}}))
            removeHeading(work, NodeLevelSet(level + 1), childId);
    }
    // Must happen for each deleted heading, otherwise its categories would stay marked as selected
    // under an id that no longer exists.
    releaseNodeCategories(work, level, id);
    work.execute(sql("DELETE FROM $T WHERE $K = :ID", headingTable(level)), {{QStringLiteral("ID"), id}});
}

// Renumbers a heading and takes its categories along. The target id must be free at that level: if
// another heading still held it, the categories of both would end up under one id and could not be
// told apart afterwards.
void setHeadingId(Work& work, NodeLevelSet level, int from, int to)
{
    work.execute(sql("UPDATE $T SET $K = :TO_ID WHERE $K = :FROM_ID", headingTable(level)),
                 {{QStringLiteral("FROM_ID"), from}, {QStringLiteral("TO_ID"), to}});
    reparentNodeCategories(work, level, from, to);
}

// Reads by position, so the order must match the column list of the query in ReadLayout.
LayoutCategory categoryOf(const DbQuery& query)
{
    LayoutCategory category;
    category.financialId = query.value(0).toInt();
    category.description = query.value(1).toString();
    category.financialClass = query.value(2).toInt();
    category.normal = query.value(3).toInt();
    category.level = query.value(4).toInt() == 0 ? ESTABLISHMENT : NodeLevelSet(query.value(4).toInt());
    category.parentId = query.value(5).toInt();
    return category;
}
}

// Depends on the ledger data module's fiscal year record being the current one, and uses the
// global company connection rather than a Layout's. The accounts are collected first and their
// totals asked for afterwards, when the account query has been read to its end.
QList<AccountBalance> CategoryYearBalances(int financialId)
{
    ClientDataSet& year = *dmMain->cdsCurFiscalYear;
    const int fiscalYear = year.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger();
    const int last = year.fieldByName(QStringLiteral("PERIOD_COUNT")).asInteger();
    // The period count names the field: with 12 periods the date comes from PERIOD12_END_DATE.
    const QDate end = year.fieldByName(QStringLiteral("PERIOD%1_END_DATE").arg(last)).asDate();
    QList<AccountBalance> balances;
    DbQuery accounts(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, ACCOUNT_NAME FROM ACCOUNTS WHERE FINANCIAL_ID = :ID ORDER BY ACCOUNT_NAME"));
    accounts.setParam(QStringLiteral("ID"), financialId);
    for (accounts.open(); !accounts.eof(); accounts.next())
        balances.append({accounts.value(0).toLongLong(), accounts.value(1).toString(), Money()});
    for (AccountBalance& balance : balances) {
        // GetAccountTotals also fills in a period total, which is dropped here; the balance is its
        // return value.
        Money periodTotal;
        balance.amount = dmMain->GetAccountTotals(balance.accountId, fiscalYear, end, periodTotal);
    }
    return balances;
}

bool CurUserMayUseStatements()
{
    return Bits(App(GeneralLedgerBit)).passes(CurrentUserRights());
}

// Keeps a reference, so the data module must outlive the Layout. Nothing is cached between calls:
// each method starts its own transaction.
Layout::Layout(TdmMis& mis) : m_mis(mis) {}

// NOT EXISTS makes repeated calls harmless: rows already there, attached or not, are left as they
// are. New rows start with level, parent and SELECTED at 0, the unattached state.
void Layout::SyncLayoutCategories()
{
    Work work(m_mis.sqlConn);
    work.execute(QStringLiteral("INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED, NODE_LEVEL)"
                                " SELECT F.FINANCIAL_ID, 0, 0, 0 FROM FINANCIAL F WHERE NOT EXISTS"
                                " (SELECT 1 FROM FINANCIAL_BAL_SHEET_ITEMS I WHERE I.FINANCIAL_ID = F.FINANCIAL_ID)"));
    work.commit();
}

// All queries share one transaction. The tree is put together from the bottom up, because headings
// hold their children by value.
StatementLayout Layout::ReadLayout()
{
    Work work(m_mis.sqlConn);
    StatementLayout layout;
    // The categories of each heading, by level and id.
    QHash<std::pair<int, int>, QList<LayoutCategory>> attached;
    {
        // The order by id carries over into the lists of each heading, which are filled in this
        // loop before the flat list is sorted.
        DbQuery query(work.connection(), QStringLiteral("SELECT I.FINANCIAL_ID, F.DESCRIPTION, F.CLASS, F.NORMAL, I.NODE_LEVEL, I.PARENT_ID"
                                                        " FROM FINANCIAL_BAL_SHEET_ITEMS I JOIN FINANCIAL F ON F.FINANCIAL_ID = I.FINANCIAL_ID"
                                                        " ORDER BY I.FINANCIAL_ID"));
        query.setTransaction(work.id());
        for (query.open(); !query.eof(); query.next()) {
            const LayoutCategory category = categoryOf(query);
            layout.categories.append(category);
            // Unattached categories have level 0 and go into the flat list only.
            if (category.level >= MAJOR && category.level <= DETAIL)
                attached[{int(category.level), category.parentId}].append(category);
        }
    }
    // Sorted here rather than in the query to follow the user's locale. Categories with equal
    // descriptions come in no fixed order.
    std::sort(layout.categories.begin(), layout.categories.end(),
              [](const LayoutCategory& a, const LayoutCategory& b) { return a.description.localeAwareCompare(b.description) < 0; });

    const auto headings = [&](NodeLevelSet level) {
        QList<LayoutHeading> list;
        const HeadingTable& t = headingTable(level);
        // Both forms return id, parent, title and account type in the same places, with 0 for the
        // one a level lacks, so one loop reads either. The order by id is the display order.
        DbQuery query(work.connection(), sql(level == MAJOR ? "SELECT $K, 0, TITLE, ACCOUNT_T FROM $T ORDER BY $K"
                                                            : "SELECT $K, PARENT_ID, TITLE, 0 FROM $T ORDER BY $K",
                                             t));
        query.setTransaction(work.id());
        for (query.open(); !query.eof(); query.next()) {
            LayoutHeading heading;
            heading.level = level;
            heading.id = query.value(0).toInt();
            heading.parentId = query.value(1).toInt();
            heading.title = query.value(2).toString();
            heading.accountType = query.value(3).toInt();
            heading.categories = attached.value({int(level), heading.id});
            list.append(heading);
        }
        return list;
    };
    // Details must be in the minors before the minors are copied into the majors; a detail added
    // to a minor later would be missing from the major's copy. A heading whose parent isn't found
    // appears nowhere in the tree.
    const QList<LayoutHeading> details = headings(DETAIL);
    QList<LayoutHeading> minors = headings(MINOR);
    for (LayoutHeading& minor : minors)
        for (const LayoutHeading& detail : details)
            if (detail.parentId == minor.id)
                minor.children.append(detail);
    layout.majors = headings(MAJOR);
    for (LayoutHeading& major : layout.majors)
        for (const LayoutHeading& minor : minors)
            if (minor.parentId == major.id)
                major.children.append(minor);
    work.commit();
    return layout;
}

int Layout::AddMajor(int accountType, const QString& title)
{
    requireRight();
    if (accountType < 1 || accountType > AccountTypeCount)
        fail("Invalid account type");
    const QString text = checkedTitle(title);
    Work work(m_mis.sqlConn);
    // The key is drawn in the same transaction as the insert. As the id is also the place, a key
    // above the existing ones puts the major last; MoveHeading only swaps existing ids around and
    // so never raises the highest.
    const int id = int(m_mis.GetNextTableKeyIn(QStringLiteral("MAJOR_BAL_SHEET_ITEMS"), work.id()));
    work.execute(QStringLiteral("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (:ID, :TITLE, :T)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("TITLE"), text}, {QStringLiteral("T"), accountType}});
    work.commit();
    return id;
}

int Layout::AddHeading(NodeLevelSet level, int parentId, const QString& title)
{
    requireRight();
    const QString text = checkedTitle(title);
    const HeadingTable& t = headingTable(level);
    // headingTable accepts MAJOR, but a major has no parent and needs an account type, so it has
    // to come through AddMajor.
    if (level == MAJOR)
        fail(t.notFound);
    const NodeLevelSet parentLevel = NodeLevelSet(level - 1);
    Work work(m_mis.sqlConn);
    // Called for its failure when the parent doesn't exist; without it the new heading would hang
    // under nothing.
    parentOf(work, parentLevel, parentId);
    if (holdsCategories(work, parentLevel, parentId))
        fail(OccupiedParent);
    const int id = int(m_mis.GetNextTableKeyIn(QString::fromLatin1(t.table), work.id()));
    work.execute(sql("INSERT INTO $T ($K, PARENT_ID, TITLE) VALUES (:ID, :PARENT, :TITLE)", t),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("PARENT"), parentId}, {QStringLiteral("TITLE"), text}});
    work.commit();
    return id;
}

void Layout::RenameHeading(NodeLevelSet level, int id, const QString& title)
{
    requireRight();
    const QString text = checkedTitle(title);
    const HeadingTable& t = headingTable(level);
    Work work(m_mis.sqlConn);
    // The row count doubles as the existence test, so no separate lookup is needed.
    if (work.execute(sql("UPDATE $T SET TITLE = :TITLE WHERE $K = :ID", t), {{QStringLiteral("ID"), id}, {QStringLiteral("TITLE"), text}}) == 0)
        fail(t.notFound);
    work.commit();
}

void Layout::RemoveHeading(NodeLevelSet level, int id)
{
    requireRight();
    Work work(m_mis.sqlConn);
    // Turns an unknown id into a message; removeHeading by itself would delete nothing and report
    // nothing.
    parentOf(work, level, id);
    removeHeading(work, level, id);
    work.commit();
}

void Layout::AssignDroppedCategories(NodeLevelSet level, int headingId, const QList<int>& financialIds)
{
    requireRight();
    Work work(m_mis.sqlConn);
    parentOf(work, level, headingId);
    if (holdsHeadings(work, level, headingId))
        fail(OccupiedParent);
    for (int financialId : financialIds) {
        // The condition SELECTED = 0 tests and claims the category in one statement. No row
        // matches if it is already attached, has no layout row, or comes twice in the list: with
        // {7, 7} the first pass attaches 7, the second fails, and the whole drop is undone,
        // including the first 7.
        if (work.execute(QStringLiteral("UPDATE FINANCIAL_BAL_SHEET_ITEMS SET PARENT_ID = :PARENT, SELECTED = 1, NODE_LEVEL = :L"
                                        " WHERE FINANCIAL_ID = :ID AND SELECTED = 0"),
                         {{QStringLiteral("PARENT"), headingId}, {QStringLiteral("L"), int(level)}, {QStringLiteral("ID"), financialId}})
            == 0)
            fail("The category is already under a heading of the statements");
    }
    work.commit();
}

// A category that is unattached or unknown passes without an error.
void Layout::DetachCategory(int financialId)
{
    requireRight();
    Work work(m_mis.sqlConn);
    work.execute(QStringLiteral("UPDATE FINANCIAL_BAL_SHEET_ITEMS SET PARENT_ID = 0, SELECTED = 0, NODE_LEVEL = 0 WHERE FINANCIAL_ID = :ID"),
                 {{QStringLiteral("ID"), financialId}});
    work.commit();
}

// An attachment is lost with the row. Until the next sync ReadLayout leaves the category out, and
// after it the category is unattached.
void Layout::DeleteLayoutRow(int financialId)
{
    requireRight();
    Work work(m_mis.sqlConn);
    work.execute(QStringLiteral("DELETE FROM FINANCIAL_BAL_SHEET_ITEMS WHERE FINANCIAL_ID = :ID"), {{QStringLiteral("ID"), financialId}});
    work.commit();
}

// Renumbers by rotation, since order is nothing but the ids. With siblings 2, 5, 7, 9, moving 2 to
// 7 parks 2 at -1, then 5 becomes 2, 7 becomes 5, and the parked heading becomes 7. Moving 9 to 5
// walks down instead: 7 becomes 9, 5 becomes 7, and the source becomes 5.
void Layout::MoveHeading(NodeLevelSet level, int sourceId, NodeLevelSet destinationLevel, int destinationId)
{
    requireRight();
    if (level < MAJOR || level > DETAIL || destinationLevel != level)
        fail("You must move nodes to the same level");
    Work work(m_mis.sqlConn);
    const HeadingTable& t = headingTable(level);
    const int parent = parentOf(work, level, sourceId);
    // Doesn't use parentOf, because a missing destination has a message of its own.
    const QVariant destinationParent =
        work.value(sql(level == MAJOR ? "SELECT 0 FROM $T WHERE $K = :ID" : "SELECT PARENT_ID FROM $T WHERE $K = :ID", t),
                   {{QStringLiteral("ID"), destinationId}});
    if (destinationParent.isNull())
        fail("Destination node was not found");
    // Majors all report parent 0, so any two of them count as siblings.
    if (destinationParent.toInt() != parent)
        fail("You must move nodes to the same level");
    // Nothing has been written yet, so leaving without a commit loses nothing.
    if (sourceId == destinationId)
        return;
    // The siblings between, from the source's neighbour to the destination.
    const bool forward = sourceId < destinationId;
    // Leaves out the source and includes the destination. The sort runs away from the source in
    // either direction, so each heading moves into the id its predecessor has just freed.
    const QString between = forward ? QStringLiteral(" AND $K > :B AND $K <= :C ORDER BY $K")
                                    : QStringLiteral(" AND $K >= :C AND $K < :B ORDER BY $K DESC");
    // The 1 = 1 gives majors a condition for the following AND to join. Below them, ids belonging
    // to other parents may lie in the range; the parent condition keeps those out of the shift.
    const QString siblings = QStringLiteral("SELECT $K FROM $T WHERE ")
                             + (level == MAJOR ? QStringLiteral("1 = 1") : QStringLiteral("PARENT_ID = :P")) + between;
    QVariantMap params{{QStringLiteral("B"), sourceId}, {QStringLiteral("C"), destinationId}};
    // Bound only when the text contains :P.
    if (level != MAJOR)
        params.insert(QStringLiteral("P"), parent);
    const QList<int> walk = work.ints(sql(siblings, t), params);

    // Frees the source's id for the first sibling and keeps the source's categories apart under -1
    // until the end.
    setHeadingId(work, level, sourceId, MovingId);
    int freed = sourceId;
    for (int id : walk) {
        setHeadingId(work, level, id, freed);
        freed = id;
    }
    // The last sibling walked was the destination, so its id is free by now.
    setHeadingId(work, level, MovingId, destinationId);
    work.commit();
}

// The heading's own class comes first. Type 1 gives {1}, or {1, 2} with counter accounts; type 2
// gives {2, 1, 5} either way; type 3 gives {3}, or {3, 4}; types 4 and 5 give only themselves.
QList<int> ClassesForAccountType(int accountType, bool showCounterAccounts)
{
    QList<int> classes{accountType};
    if (accountType == 1 && showCounterAccounts)
        classes << 2;
    else if (accountType == 2)
        classes << 1 << 5;
    else if (accountType == 3 && showCounterAccounts)
        classes << 4;
    return classes;
}

// The first matching branch wins, and the category's class is tested before the major's type.
// Under a major of type 1 with counter accounts shown, class 1 gives {1, 2}, but class 3 gives {3,
// 4} and class 2 gives {2, 5}. Unlike ClassesForAccountType, class 2 doesn't bring in class 1.
QList<int> ClassesForCategory(int financialClass, int majorType, bool showCounterAccounts)
{
    QList<int> classes{financialClass};
    if (financialClass == 2)
        classes << 5;
    else if (financialClass == 3 && showCounterAccounts)
        classes << 4;
    else if (majorType == 1 && showCounterAccounts)
        classes << 2;
    return classes;
}

}
