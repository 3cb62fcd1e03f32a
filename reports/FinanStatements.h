#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class ReportSystem;

// The financial statements without a window: the layout of headings read
// from the book, the check of that layout, the series of statements one
// print makes, and the amounts of each heading of one statement, computed
// into plain values that the drawing (FinanStatementPrint) puts on a page.

enum class TStatementKind { BalanceSheet, IncomeStatement };
// "Compared to": what the income statement's two amount columns hold.
// Normal: the to-period and the year through it; LastYear: the year through
// the to-period and the previous fiscal year through the same period
// number; Budget: the to-period and its budget.
enum class TCompareAgainst { Normal, LastYear, Budget };

// The two amount columns of a heading. The balance sheet prints only the
// second (the year through the to-period).
struct TStatementAmounts {
    Money first;
    Money second;
    TStatementAmounts& operator+=(const TStatementAmounts& other)
    {
        first += other.first;
        second += other.second;
        return *this;
    }
};

// One heading of the layout: a major (level 1), minor (2) or detail (3),
// with the categories attached to it and the headings below it in id order.
struct TStatementHeading {
    int id = 0;
    int level = 1;
    QString title;
    int accountType = 0; // majors: 1 assets, 2 liabilities, 3 revenue, 4 expenses, 5 equity (0 unset)
    QList<int> categories;
    QList<TStatementHeading> children;
    // Filled for one statement: the sum of the categories' amounts.
    TStatementAmounts amounts;

    bool holdsCategories() const { return !categories.isEmpty(); }
};
using TStatementLayout = QList<TStatementHeading>;

// The layout as the layout service reads it: majors in id order, their
// minors and details in id order, each heading's attached categories; the
// major's account type carried down to its headings.
TStatementLayout ReadStatementLayout();

// The layout check before a print: every minor of a major with minors
// holds details or categories, every detail holds categories. A major of
// account type 2 may hold one minor (or one detail under a minor) holding
// neither: it prints the year's net income. Majors without minors are not
// examined (they hold categories, print net income or a running total).
// Empty when the layout passes; else the titles of the major, minor and
// detail where it failed.
QStringList CheckLayoutAssignments(const TStatementLayout& layout);

// The amounts of one statement are restricted to a branch, department and
// division (-1: no restriction), as the category totals of the ledger are.
struct TStatementRestriction {
    int branch = -1;
    int department = -1;
    int division = -1;
};

// The window's choices.
struct TStatementChoices {
    int fiscalYear = 0; // FISCAL_YEAR_START
    QDate fromPeriod;   // period end dates
    QDate toPeriod;
    QString fromText;   // the periods as the boxes show them
    QString toText;
    TStatementKind kind = TStatementKind::BalanceSheet;
    TCompareAgainst compare = TCompareAgainst::Normal;
    bool consolidated = true;
    bool printBranchRep = false;
    bool allBranches = false;
    int branch = -1; // -1: none chosen
    bool printDepRep = false;
    bool allDepartments = false;
    int department = 0; // 0: none chosen
    bool allDivisions = false;
    int division = 0;
    QString detail1Header;
    QString detail2Header;
    // Arabic prefixes ("مجموع ", "الفرع: ") instead of English ones.
    bool arabicTexts = false;
};

// One statement of a series.
struct TStatementRun {
    QString header; // ReportHeaderBrDepName: branch, department and division part of the heading
    QString branchName;
    bool consBranch = false; // PrintConsBranch
    bool consDetail = false; // PrintConsDetail
    TStatementRestriction restriction;
};

// An accounting department or division as the series sees it: its id
// (DEPARTMENT_ID or DIVISION_ID, the kind the accounts carry) and each
// branch's own unit of that kind (BRANCH_ID -> NAME).
struct TStatementUnit {
    int id = 0;
    QHash<int, QString> branchNames;
};
struct TStatementOrganisation {
    QList<std::pair<int, QString>> branches; // BRANCH_ID, NAME in id order
    QList<TStatementUnit> departments;       // the accounting departments (first level)
    QList<TStatementUnit> divisions;         // the accounting divisions (second level)
};
// The organisation from the book: branches, and the accounting departments
// and divisions of dmMis (cdsAccountingDep, cdsAccountingDiv) with the
// branches' own units of each.
TStatementOrganisation ReadStatementOrganisation();

// The statements one print makes, in order: one consolidated; else per
// branch its departments (each with its divisions, then the department as a
// whole when "Print consolidated report for :" is ticked or no divisions
// are chosen), then the branch as a whole when "Print branch report for :"
// is ticked or no departments are chosen. A branch without a unit of the
// kind prints nothing for it. Raises "Select all branches or a specific
// branch" when neither is chosen.
QList<TStatementRun> StatementSeries(const TStatementChoices& choices, const TStatementOrganisation& organisation);

// Per category: the figures of one statement's restriction.
struct TCategoryFigures {
    Money period;    // the to-period's balance
    Money toDate;    // the year's opening balance and periods through the to-period
    Money lastYear;  // the previous fiscal year through the same period number
    Money budget;    // the to-period's budget
};

// The amounts of the headings of one statement.
class TStatementFigures {
public:
    // Reads the balance cells of every category for the restriction in one
    // pass (and the previous year's when compared to last year), adding the
    // income-tax accruals (account -> amount) of the accounts that the
    // restriction takes.
    TStatementFigures(const TStatementChoices& choices, const TStatementRestriction& restriction,
                      const QHash<qint64, Money>& accruals);

    // Period amount and amount through the period of a heading's categories,
    // in the columns that "Compared to" asks for.
    TStatementAmounts GetNodeTotals(const TStatementHeading& heading) const;
    // The same for classes 3 and 4: the net income (negative for a profit).
    TStatementAmounts GetNetIncomeTotals() const;

private:
    TStatementAmounts columns(const TCategoryFigures& figures) const;

    TCompareAgainst m_compare;
    QHash<int, TCategoryFigures> m_categories;
    QHash<int, int> m_classes;
};

// A statement ready to draw: the layout with its headings' amounts, the net
// income, and the texts of its page heading.
struct TStatementData {
    TStatementKind kind = TStatementKind::BalanceSheet;
    TCompareAgainst compare = TCompareAgainst::Normal;
    bool consolidated = true;
    QString companyName;
    QString header; // ReportHeaderBrDepName
    QString fromText;
    QString toText;
    QDate toPeriod;
    QString textForTotal; // "Total "
    TStatementLayout layout;
    TStatementAmounts netIncome;
    // The vouchers of the fiscal year through the to-period (of the
    // statement's branch): the balances count only the posted ones.
    int postedVouchers = 0;
    int unpostedVouchers = 0;
};

// The notice a statement prints under its heading when its figures lack
// vouchers: the count of those not posted yet, or that none is posted;
// empty when every voucher is posted.
QString StatementVoucherNotice(const TStatementData& data);

TStatementData ComputeStatement(const TStatementChoices& choices, const TStatementRun& run,
                                const TStatementLayout& layout, const QHash<qint64, Money>& accruals);

// The income-tax accruals a statement adds in memory: with the company's
// TAX_DUE_METHOD 1 and both income-tax categories set, the accrued tax of
// the to-period of every branch whose period is open; otherwise none.
// Nothing is written to the balances.
QHash<qint64, Money> StatementAccruals(const TStatementChoices& choices);

// Told while a statement is drawn: the majors written of all, and the
// minors written of the current major's.
struct TStatementProgress {
    std::function<void(int done, int count)> majors;
    std::function<void(int done, int count)> minors;
};

// The fiscal years (FISCAL_YEAR_START, shown as the year of its first day)
// and the working periods of one year.
struct TStatementPeriod {
    QDate end;
    QString description;
};
QList<std::pair<int, QString>> StatementYears();
QList<TStatementPeriod> StatementPeriods(int fiscalYear);
// The to-period a year starts with: the period before the branch's first
// open one (the first period when none is shut, the last when all are);
// an index into StatementPeriods.
int DefaultToPeriod(int fiscalYear, int branch);

// The print: refused without the right to the statements (the
// general-ledger application, the manager level or the administrator); the layout checked ("Go to the
// report designer and make sure that accounts are assigned to nodes ...");
// then each statement of the series drawn by the report system (1 inch top
// and bottom margins). A failure of one branch's statement stops the series
// with a message naming the branch. Returns the number of statements made.
int PrintSelectedStatements(const TStatementChoices& choices, ReportSystem& system,
                            const TStatementProgress& progress = {});
