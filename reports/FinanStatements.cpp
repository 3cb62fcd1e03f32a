/*
 * Turns the window's choices into a series of printed statements and keeps the figures apart from
 * the drawing. PrintSelectedStatements drives it: it checks the user's right, the layout and the
 * year, gets the tax accruals once, then computes and draws the runs of StatementSeries one after
 * another. For a run, TStatementFigures loads sums per category under the run's restriction, and
 * ComputeStatement writes them into its own copy of the layout for PrintFinancialStatement. The
 * layout and the accruals are shared by the runs and stay unchanged. The queries written here use
 * the connection of dmMis, and period numbers come from dmMain, so both must exist first.
 */
#include "reports/FinanStatements.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/TaxVouchers.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportSystem.h"
#include "reports/FinanLayout.h"
#include "reports/FinanStatementPrint.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QScopeGuard>
#include <functional>

namespace {
// Runs the query and hands each row to the reader.
void eachStatementRow(const QString& sql, const QVariantMap& params, const std::function<void(const DbQuery&)>& read)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.setParams(params);
    query.open();
    // The guard closes the query on every way out, also when the reader throws halfway through the
    // rows.
    const auto close = qScopeGuard([&] { query.close(); });
    for (; !query.eof(); query.next())
        read(query);
}

// Such a heading has no amounts of its own and nothing below it; CheckLayoutAssignments accepts
// one per liability major, as the place for net income.
bool isEmptyStatementHeading(const TStatementHeading& heading)
{
    return heading.children.isEmpty() && !heading.holdsCategories();
}

// The Arabic literals are UTF-8 in the source and the English ones plain Latin-1, hence the two
// conversions. The trailing blank belongs to the text, because callers append a name directly.
QString statementPrefix(const char* english, const char* arabic, bool arabicTexts)
{
    return arabicTexts ? QString::fromUtf8(arabic) : QString::fromLatin1(english);
}

// Copies a layout heading and, by recursion, the whole tree below it. The account type is passed
// in because it is read from the major alone; minors and details inherit it. The amounts stay at
// their defaults until fillStatementAmounts runs.
TStatementHeading statementHeading(const FinanLayout::LayoutHeading& source, int accountType)
{
    TStatementHeading heading;
    heading.id = source.id;
    heading.level = int(source.level);
    heading.title = source.title;
    heading.accountType = accountType;
    for (const FinanLayout::LayoutCategory& category : source.categories)
        heading.categories.append(category.financialId);
    for (const FinanLayout::LayoutHeading& child : source.children)
        heading.children.append(statementHeading(child, accountType));
    return heading;
}
} // namespace

TStatementLayout ReadStatementLayout()
{
    TStatementLayout majors;
    for (const FinanLayout::LayoutHeading& major : FinanLayout::Layout(*dmMis).ReadLayout().majors)
        majors.append(statementHeading(major, major.accountType));
    return majors;
}

QStringList CheckLayoutAssignments(const TStatementLayout& layout)
{
    for (const TStatementHeading& major : layout) {
        // The one heading of a liability major that prints net income.
        bool netIncomeTaken = major.accountType != 2;
        // Has a side effect: the first empty heading it accepts uses up the major's allowance.
        // With two empty minors under a liability major, the first passes and the second is
        // reported.
        const auto passes = [&](const TStatementHeading& heading) {
            if (!isEmptyStatementHeading(heading))
                return true;
            if (netIncomeTaken)
                return false;
            netIncomeTaken = true;
            return true;
        };
        for (const TStatementHeading& minor : major.children) {
            // A minor without details is judged itself. One with details is judged through them,
            // so the allowance may be spent on a detail under any minor, but once per major.
            if (minor.children.isEmpty()) {
                if (!passes(minor))
                    return {major.title, minor.title, QString()};
                continue;
            }
            for (const TStatementHeading& detail : minor.children)
                if (!passes(detail))
                    return {major.title, minor.title, detail.title};
        }
    }
    // An empty list means that the layout passed. A failure returns three entries even when the
    // detail title is blank, so callers can test isEmpty().
    return {};
}

TStatementOrganisation ReadStatementOrganisation()
{
    TStatementOrganisation organisation;
    eachStatementRow(QStringLiteral("SELECT BRANCH_ID, NAME FROM BRANCHES ORDER BY BRANCH_ID"), {},
            [&](const DbQuery& row) { organisation.branches.append({row.value(0).toInt(), row.value(1).toString()}); });
    // The branches' own units of each kind: BRANCH_DEPARTMENTS for the
    // accounting departments, BRANCH_DIVISIONS for the divisions.
    const auto units = [](ClientDataSet* list, const QString& table) {
        QList<TStatementUnit> result;
        // A list that is not open yields no units, and StatementSeries then makes no department or
        // division statements from it.
        if (!list || !list->active() || list->fieldCount() < 1)
            return result;
        const Field& id = list->field(0);
        // Records are counted from 1 here, and the id is taken from the first field, whatever its
        // name.
        for (int n = 1; n <= list->recordCount(); ++n)
            result.append(TStatementUnit{list->valueAt(n, id).toInt(), {}});
        // Keyed by CLASS, then by BRANCH_ID. One pass over the table serves all units, instead of
        // a query for each of them.
        QHash<int, QHash<int, QString>> names;
        eachStatementRow(QStringLiteral("SELECT CLASS, BRANCH_ID, NAME FROM %1").arg(table), {}, [&](const DbQuery& row) {
            names[row.value(0).toInt()].insert(row.value(1).toInt(), row.value(2).toString());
        });
        for (TStatementUnit& unit : result)
            unit.branchNames = names.value(unit.id);
        return result;
    };
    organisation.departments = units(dmMis->cdsAccountingDep, QStringLiteral("BRANCH_DEPARTMENTS"));
    organisation.divisions = units(dmMis->cdsAccountingDiv, QStringLiteral("BRANCH_DIVISIONS"));
    return organisation;
}

QList<TStatementRun> StatementSeries(const TStatementChoices& choices, const TStatementOrganisation& organisation)
{
    // The default run has -1 in all three restrictions, which takes the whole company. The
    // organisation is not looked at on this path, so the caller may pass an empty one.
    if (choices.consolidated)
        return {TStatementRun{}};
    QList<std::pair<int, QString>> branches;
    for (const auto& branch : organisation.branches)
        if (choices.allBranches || branch.first == choices.branch)
            branches.append(branch);
    // A chosen branch must also exist in the organisation. With all branches selected, an empty
    // organisation does not raise here; it gives an empty series.
    if (!choices.allBranches && (choices.branch < 0 || branches.isEmpty()))
        fail("Select all branches or a specific branch");
    const QString textForBranch = statementPrefix("Branch: ", "الفرع: ", choices.arabicTexts);
    // An id that matches no unit leaves the list empty. The branch loop then adds no department
    // runs, and the branch as a whole appears only if printBranchRep is set.
    const auto chosen = [](const QList<TStatementUnit>& units, bool all, int id) {
        QList<TStatementUnit> result;
        for (const TStatementUnit& unit : units)
            if (all || unit.id == id)
                result.append(unit);
        return result;
    };
    const QList<TStatementUnit> departments = chosen(organisation.departments, choices.allDepartments, choices.department);
    const QList<TStatementUnit> divisions = chosen(organisation.divisions, choices.allDivisions, choices.division);
    // Department and division use 0 for none chosen, unlike the branch, where 0 is accepted as an
    // id and -1 means none.
    const bool byDepartment = choices.allDepartments || choices.department > 0;
    const bool byDivision = choices.allDivisions || choices.division > 0;

    QList<TStatementRun> runs;
    for (const auto& [branchId, branchName] : branches) {
        const QString b = textForBranch + branchName;
        // Fixes the branch for the runs added below; -1 as department or division leaves that part
        // of the restriction open.
        const auto add = [&](const QString& header, int department, int division, bool consBranch, bool consDetail) {
            runs.append({header, branchName, consBranch, consDetail, {branchId, department, division}});
        };
        // Divisions are reached only through departments, so without a department choice the
        // division choices have no effect and the branch gets one statement as a whole.
        if (!byDepartment) {
            add(b, -1, -1, true, false);
            continue;
        }
        for (const TStatementUnit& department : departments) {
            if (!department.branchNames.contains(branchId))
                continue;
            // The header grows by one part per level. With detail1Header "Dep: " and detail2Header
            // "Div: ", a division's header reads "Branch: North/Dep: Sales/Div: Retail", each name
            // being the branch's own for that unit.
            const QString d = b + QLatin1Char('/') + choices.detail1Header + department.branchNames.value(branchId);
            if (byDivision) {
                for (const TStatementUnit& division : divisions) {
                    if (division.branchNames.contains(branchId))
                        add(d + QLatin1Char('/') + choices.detail2Header + division.branchNames.value(branchId),
                            department.id, division.id, false, false);
                }
                // The department as a whole follows its divisions. For a branch with two
                // departments of two divisions each and both consolidated options set, the series
                // is 2 * (2 + 1) + 1 = 7 statements.
                if (choices.printDepRep)
                    add(d, department.id, -1, false, true);
            } else {
                add(d, department.id, -1, false, true);
            }
        }
        if (choices.printBranchRep)
            add(b, -1, -1, true, false);
    }
    return runs;
}

// ---- Amounts ----

namespace {
// The balance cells through period n of a year, summed per category for
// the restriction: the period's cell, the year through it, the period's
// budget.
QHash<int, TCategoryFigures> readCategoryCells(int fiscalYear, int n, const TStatementRestriction& restriction)
{
    QHash<int, TCategoryFigures> cells;
    // A period number outside 1 to 13 gives no cells instead of a query on a column that may not
    // exist; headings then add up to zero-initialised figures.
    if (n < 1 || n > 13)
        return cells;
    // Builds one SQL expression for the year to date: for n = 3 it is the opening balance plus the
    // first three period columns. COALESCE on each term matters, since one null column would make
    // the whole row's sum null.
    QString toDate = QStringLiteral("COALESCE(B.OPEN_BALANCE, 0)");
    for (int period = 1; period <= n; ++period)
        toDate += QStringLiteral(" + COALESCE(B.%1, 0)").arg(TdmMain::GetPeriodBalanceFieldName(period));
    // The two-argument arg() fills %1 and %2 in one step, and the next arg() fills the remaining
    // %3, so n = 5 reads PERIOD5_BUDGET. The condition 1 = 1 lets the restrictions below be
    // appended with AND in any combination.
    QString sql = QStringLiteral("SELECT A.FINANCIAL_ID, SUM(COALESCE(B.%1, 0)), SUM(%2), SUM(COALESCE(B.PERIOD%3_BUDGET, 0))"
                                 " FROM ACCOUNTS A JOIN GL_ACC_BALANCES B ON B.ACCOUNT_ID = A.ACCOUNT_ID"
                                 " AND B.FISCAL_YEAR_START = :YEAR_START WHERE 1 = 1")
                      .arg(TdmMain::GetPeriodBalanceFieldName(n), toDate)
                      .arg(n);
    QVariantMap params{{QStringLiteral("YEAR_START"), fiscalYear}};
    if (restriction.branch >= 0) {
        sql += QStringLiteral(" AND A.BRANCH_ID = :BRANCH");
        params.insert(QStringLiteral("BRANCH"), restriction.branch);
    }
    // The company-wide categories (8000 and above) are not split by department or division.
    if (restriction.department >= 0 || restriction.division >= 0) {
        // The bracket opened here is closed after both optional conditions. The branch condition
        // stands outside it, so company-wide categories are still restricted by branch.
        sql += QStringLiteral(" AND (A.FINANCIAL_ID >= 8000 OR (1 = 1");
        if (restriction.department >= 0) {
            // An account without a department counts as -1. Since the restriction is 0 or more at
            // this point, such an account never matches.
            sql += QStringLiteral(" AND COALESCE(A.DEPARTMENT_ID, -1) = :DEP");
            params.insert(QStringLiteral("DEP"), restriction.department);
        }
        if (restriction.division >= 0) {
            sql += QStringLiteral(" AND COALESCE(A.DIVISION_ID, -1) = :DIV");
            params.insert(QStringLiteral("DIV"), restriction.division);
        }
        sql += QStringLiteral("))");
    }
    sql += QStringLiteral(" GROUP BY A.FINANCIAL_ID");
    eachStatementRow(sql, params, [&](const DbQuery& row) {
        // Plain assignment is enough, because GROUP BY delivers each category in a single row.
        // lastYear is left alone here; the TStatementFigures constructor fills it.
        TCategoryFigures& figures = cells[row.value(0).toInt()];
        figures.period = moneyOf(row.value(1));
        figures.toDate = moneyOf(row.value(2));
        figures.budget = moneyOf(row.value(3));
    });
    return cells;
}

// The same rule as the WHERE clause in readCategoryCells, applied in memory to the account of an
// accrual. Change both together, or accruals would land in statements whose balances leave that
// account out.
bool statementRestrictionTakes(const TStatementRestriction& restriction, int category, const QVariant& branch,
                      const QVariant& department, const QVariant& division)
{
    if (restriction.branch >= 0 && branch.toInt() != restriction.branch)
        return false;
    if (category >= 8000)
        return true;
    const auto orNone = [](const QVariant& value) { return value.isNull() ? -1 : value.toInt(); };
    return (restriction.department < 0 || orNone(department) == restriction.department)
           && (restriction.division < 0 || orNone(division) == restriction.division);
}
} // namespace

// Loads everything up front, so the two total methods work from memory. The order matters: the
// current year's cells are assigned first, then last year's figures and the accruals are merged
// into them. A balance sheet ignores the chosen comparison and uses Normal.
TStatementFigures::TStatementFigures(const TStatementChoices& choices, const TStatementRestriction& restriction,
                                     const QHash<qint64, Money>& accruals)
    : m_compare(choices.kind == TStatementKind::BalanceSheet ? TCompareAgainst::Normal : choices.compare)
{
    const int n = dmMain->GetPeriodNumber(choices.toPeriod, choices.fiscalYear);
    m_categories = readCategoryCells(choices.fiscalYear, n, restriction);
    if (m_compare == TCompareAgainst::LastYear) {
        // The previous year is the latest one starting before the chosen year, not a fixed number
        // of days back. MAX over no rows gives null, and the lastYear figures then keep their
        // defaults.
        const QVariant previous = SelectSingleValue(
            dmMis->sqlConn,
            QStringLiteral("SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START < :YEAR_START"),
            {{QStringLiteral("YEAR_START"), choices.fiscalYear}});
        if (!previous.isNull()) {
            const QHash<int, TCategoryFigures> last = readCategoryCells(previous.toInt(), n, restriction);
            // The previous year's amount through period n goes into lastYear. operator[] creates
            // an entry for a category with balances only in the previous year, so it is not lost
            // from the comparison.
            for (auto it = last.cbegin(); it != last.cend(); ++it)
                m_categories[it.key()].lastYear = it.value().toDate;
        }
    }
    // Accruals are held in memory and not in the balance cells, so each is looked up by account
    // and added by hand. It goes into both period and toDate, because the to-period is part of the
    // year through it; budget and lastYear are not touched.
    for (auto it = accruals.cbegin(); it != accruals.cend(); ++it) {
        eachStatementRow(QStringLiteral("SELECT FINANCIAL_ID, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID FROM ACCOUNTS WHERE ACCOUNT_ID = :ID"),
                {{QStringLiteral("ID"), it.key()}}, [&](const DbQuery& row) {
                    const int category = row.value(0).toInt();
                    if (!statementRestrictionTakes(restriction, category, row.value(1), row.value(2), row.value(3)))
                        return;
                    TCategoryFigures& figures = m_categories[category];
                    figures.period += it.value();
                    figures.toDate += it.value();
                });
    }
    // The classes are read for all categories, independent of the restriction; GetNetIncomeTotals
    // uses them to pick its categories.
    eachStatementRow(QStringLiteral("SELECT FINANCIAL_ID, CLASS FROM FINANCIAL"), {},
            [&](const DbQuery& row) { m_classes.insert(row.value(0).toInt(), row.value(1).toInt()); });
}

// The one place that maps the comparison to columns, so heading totals and net income use the same
// pair. For a balance sheet the second column is toDate, as m_compare is Normal there.
TStatementAmounts TStatementFigures::columns(const TCategoryFigures& figures) const
{
    switch (m_compare) {
    case TCompareAgainst::LastYear:
        return {figures.toDate, figures.lastYear};
    case TCompareAgainst::Budget:
        return {figures.period, figures.budget};
    case TCompareAgainst::Normal:
        break;
    }
    return {figures.period, figures.toDate};
}

// Adds the heading's own categories only; amounts of the headings below it are not included. A
// category without balance cells counts with default figures and adds no entry to the map.
TStatementAmounts TStatementFigures::GetNodeTotals(const TStatementHeading& heading) const
{
    TStatementAmounts total;
    for (int category : heading.categories)
        total += columns(m_categories.value(category));
    return total;
}

// Goes by category class and not by the layout, so a category that no heading holds still counts.
// Revenue of -1000 and expenses of 700 give -300, a profit of 300. A category missing from
// FINANCIAL gets class 0 and is left out.
TStatementAmounts TStatementFigures::GetNetIncomeTotals() const
{
    TStatementAmounts total;
    for (auto it = m_categories.cbegin(); it != m_categories.cend(); ++it) {
        const int cls = m_classes.value(it.key());
        if (cls == 3 || cls == 4)
            total += columns(it.value());
    }
    return total;
}

namespace {
void countStatementVouchers(TStatementData& data, const TStatementChoices& choices, const TStatementRestriction& restriction)
{
    // Each voucher falls into exactly one of the two sums: a null POSTED fails the test POSTED = 1
    // and counts as not posted. The outer COALESCE turns the null sum of an empty selection into
    // 0.
    QString sql = QStringLiteral("SELECT COALESCE(SUM(IIF(POSTED = 1, 1, 0)), 0), COALESCE(SUM(IIF(POSTED = 1, 0, 1)), 0)"
                                 " FROM JOURNAL_VOUCHERS WHERE FISCAL_YEAR = :YEAR_START AND PERIOD <= :TO_PERIOD");
    QVariantMap params{{QStringLiteral("YEAR_START"), choices.fiscalYear}, {QStringLiteral("TO_PERIOD"), choices.toPeriod}};
    // Vouchers are narrowed by branch alone, so a department or division statement shows the
    // counts of its whole branch.
    if (restriction.branch >= 0) {
        sql += QStringLiteral(" AND BRANCH_ID = :BRANCH");
        params.insert(QStringLiteral("BRANCH"), restriction.branch);
    }
    eachStatementRow(sql, params, [&](const DbQuery& row) {
        data.postedVouchers = row.value(0).toInt();
        data.unpostedVouchers = row.value(1).toInt();
    });
}

// Fills the amounts in place through the whole tree. The list passed in must be the statement's
// own copy, since the headings are overwritten.
void fillStatementAmounts(TStatementLayout& headings, const TStatementFigures& figures)
{
    for (TStatementHeading& heading : headings) {
        heading.amounts = figures.GetNodeTotals(heading);
        fillStatementAmounts(heading.children, figures);
    }
}
} // namespace

TStatementData ComputeStatement(const TStatementChoices& choices, const TStatementRun& run,
                                const TStatementLayout& layout, const QHash<qint64, Money>& accruals)
{
    const TStatementFigures figures(choices, run.restriction, accruals);
    TStatementData data;
    data.kind = choices.kind;
    // Repeats the balance sheet rule of the TStatementFigures constructor; the two must agree, or
    // the comparison given to the drawing would not match the amounts.
    data.compare = choices.kind == TStatementKind::BalanceSheet ? TCompareAgainst::Normal : choices.compare;
    data.consolidated = choices.consolidated;
    data.companyName = dmMis->cdsCompany->active() ? dmMis->cdsCompany->fieldByName(QStringLiteral("NAME")).asString()
                                                   : QString();
    data.header = run.header;
    data.fromText = choices.fromText;
    data.toText = choices.toText;
    data.toPeriod = choices.toPeriod;
    data.textForTotal = statementPrefix("Total ", "مجموع ", choices.arabicTexts);
    // The copy keeps the caller's layout free of amounts, so the next run of the series starts
    // from the same tree with its own restriction.
    data.layout = layout;
    fillStatementAmounts(data.layout, figures);
    data.netIncome = figures.GetNetIncomeTotals();
    countStatementVouchers(data, choices, run.restriction);
    return data;
}

// Unposted vouchers are tested first: with 0 posted and 3 unposted the notice names the 3. The
// last message therefore appears only when there are no vouchers at all in the range.
QString StatementVoucherNotice(const TStatementData& data)
{
    if (data.unpostedVouchers == 1)
        return TranslateMessageText(QStringLiteral("One voucher of these periods is not posted yet: its amount is not included"));
    if (data.unpostedVouchers > 1)
        return TranslateMessageText(QStringLiteral("%1 vouchers of these periods are not posted yet: their amounts are not included"))
            .arg(data.unpostedVouchers);
    if (data.postedVouchers == 0)
        return TranslateMessageText(QStringLiteral("No voucher of these periods is posted yet"));
    return {};
}

// Accruals need the due method 1 and both accounts set; otherwise the empty map makes the loop in
// TStatementFigures do nothing. The result is not narrowed to a run here, because the figures
// filter it by account.
QHash<qint64, Money> StatementAccruals(const TStatementChoices& choices)
{
    if (CompanyInteger("TAX_DUE_METHOD") != 1 || CompanyInteger("ACCRUED_INCOME_TAX_ACC") == 0
        || CompanyInteger("INCOME_TAX_ACC") == 0)
        return {};
    return CreateIncomeTaxAccruals(-1, choices.fiscalYear, choices.toPeriod);
}

QList<std::pair<int, QString>> StatementYears()
{
    QList<std::pair<int, QString>> years;
    eachStatementRow(QStringLiteral("SELECT FISCAL_YEAR_START FROM FISCAL_YEAR_PERIODS ORDER BY FISCAL_YEAR_START"), {},
            [&](const DbQuery& row) {
                const int start = row.value(0).toInt();
                // FISCAL_YEAR_START is a day number, not a calendar year, so it is converted to a
                // date first. The raw number stays in the pair as the key for the other queries.
                years.append({start, QString::number(fromDayNumber(start).year())});
            });
    return years;
}

QList<TStatementPeriod> StatementPeriods(int fiscalYear)
{
    // Fixes the column order the reader depends on: the count at 0, then an end date and a
    // description for each period. Period n is at 2n - 1 and 2n, so period 3 is read from columns
    // 5 and 6.
    QString columns = QStringLiteral("PERIOD_COUNT");
    for (int n = 1; n <= 12; ++n)
        columns += QStringLiteral(", PERIOD%1_END_DATE, PERIOD%1_DESCRIPTION").arg(n);
    QList<TStatementPeriod> periods;
    eachStatementRow(QStringLiteral("SELECT %1 FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = :YEAR_START").arg(columns),
            {{QStringLiteral("YEAR_START"), fiscalYear}}, [&](const DbQuery& row) {
                // The count is held to 0 to 12 because the query selects twelve pairs; a larger
                // value would read past the last column.
                const int count = qBound(0, row.value(0).toInt(), 12);
                for (int n = 1; n <= count; ++n)
                    periods.append({row.value(2 * n - 1).toDate(), row.value(2 * n).toString()});
            });
    return periods;
}

// Walks the periods from the first and stops at the first one the branch has not shut, then steps
// one back. The two tables are matched by the period's end date.
int DefaultToPeriod(int fiscalYear, int branch)
{
    const QList<TStatementPeriod> periods = StatementPeriods(fiscalYear);
    QHash<QDate, int> shut;
    eachStatementRow(QStringLiteral("SELECT END_DATE, SHUT_DOWN FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :YEAR_START"
                           " AND BRANCH_ID = :BRANCH"),
            {{QStringLiteral("YEAR_START"), fiscalYear}, {QStringLiteral("BRANCH"), branch}},
            [&](const DbQuery& row) { shut.insert(row.value(0).toDate(), row.value(1).toInt()); });
    int n = 0;
    // A period without a row in BRANCH_PERIODS yields 0 and counts as open. A shut period after an
    // open one is not reached.
    while (n < periods.size() && shut.value(periods.at(n).end) != 0)
        ++n;
    // With the first three of twelve periods shut, n is 3 and the index 2, the third period. None
    // shut gives -1, raised to 0; all shut gives 11. A year without periods also returns 0, which
    // is then no valid index into the list.
    return qBound(0, n - 1, qMax(0, int(periods.size()) - 1));
}

// The checks run before the first statement is drawn, so a refused user, a bad layout or a missing
// year produces no output. After that, each run is computed just before it is drawn, and a failure
// midway leaves the earlier statements already made.
int PrintSelectedStatements(const TStatementChoices& choices, ReportSystem& system, const TStatementProgress& progress)
{
    if (!FinanLayout::CurUserMayUseStatements())
        fail("Access is only allowed for users with general ledger authorization or a manager");
    const TStatementLayout layout = ReadStatementLayout();
    if (const QStringList failed = CheckLayoutAssignments(layout); !failed.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Go to the report designer and make sure that accounts are assigned to nodes"))
                       + TranslateMessageText(QStringLiteral(" ... major, minor and detail info: ")) + failed.join(QStringLiteral("; ")));
    if (SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = :YEAR_START"),
                          {{QStringLiteral("YEAR_START"), choices.fiscalYear}})
            .toInt()
        == 0)
        fail("Could not find the selected year record");
    // Calculated once for the whole series; each statement takes from it the accounts its own
    // restriction allows.
    const QHash<qint64, Money> accruals = StatementAccruals(choices);
    const QList<TStatementRun> runs =
        StatementSeries(choices, choices.consolidated ? TStatementOrganisation{} : ReadStatementOrganisation());
    int printed = 0;
    for (const TStatementRun& run : runs) {
        try {
            const TStatementData data = ComputeStatement(choices, run, layout, accruals);
            const bool done = system.execute(
                TranslateMessageText(QStringLiteral("Financial Statements")),
                [&](ReportDocument& document, const std::function<void(int)>& pageStarted) {
                    ReportCanvas canvas(document, 0.5, 1.0, 0.5, 1.0);
                    // The first page is announced by hand before the canvas is given the callback
                    // for the pages it starts later.
                    pageStarted(1);
                    canvas.setPageStarted(pageStarted);
                    // The page direction follows ArabicMode, while the prefixes in the data follow
                    // choices.arabicTexts; these are two separate settings.
                    PrintFinancialStatement(canvas, data, ArabicMode, progress);
                });
            // A false result ends the series without an error. The statement in hand is not
            // counted, but those before it remain in the returned number.
            if (!done)
                break;
            ++printed;
        } catch (const AbortError&) {
            throw;
        } catch (const AppError& error) {
            // A consolidated run has no branch name to report, so its error goes on as it is. For
            // a branch run, the original message is kept at the end of the new one.
            if (choices.consolidated)
                throw;
            throw AppError(TranslateMessageText(QStringLiteral("The statements stopped at the branch ")) + run.branchName
                           + QStringLiteral(": ") + error.message());
        }
    }
    return printed;
}
