// The financial statements on fresh company books: the amounts of the
// layout's headings as the drawn statement shows them in its tab columns,
// the income statement's running totals, the columns of "Compared to", the
// series per branch and department, the income-tax accrual that is worked
// out for the statement and never written, the right to print, the page
// break, and the window in Arabic printing to PDF.

#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportSystem.h"
#include "reports/FinanStatements.h"
#include "reports/ui/FinanReportsForm.h"
#include "startup/ReportDm.h"
#include "tests/support/TestEnvironment.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScopeGuard>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The statements a print makes, kept as the preview would get them.
struct KeptPrints : QuietPrints {
    QList<std::shared_ptr<const ReportDocument>>* documents = nullptr;
    void showPreview(std::shared_ptr<const ReportDocument> document, const ReportSystem&) override
    {
        documents->append(std::move(document));
    }
};

// One drawn line of a statement: the texts of the five tab columns (titles
// of majors, minors, details; the period amount; the last amount) and the
// texts centred on it, by where they stand on the page (English layout).
struct DrawnLine {
    int page = 0;
    double top = 0;
    QString columns[5];
    QStringList other;
};

QList<DrawnLine> drawnLines(const ReportDocument& document)
{
    constexpr double lefts[] = {1.0, 1.5, 2.0, 4.0, 5.5};
    QList<DrawnLine> lines;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const ReportItem& item : document.pages.at(page).items) {
            const ReportText* text = std::get_if<ReportText>(&item);
            if (!text)
                continue;
            // Texts of one base line: fonts of one family, ascent in proportion.
            const double base = text->rect.top() + 0.8 * text->rect.height();
            DrawnLine* line = nullptr;
            for (DrawnLine& candidate : lines)
                if (candidate.page == page && std::abs(candidate.top - base) < 0.06)
                    line = &candidate;
            if (!line) {
                lines.append(DrawnLine{page, base, {}, {}});
                line = &lines.last();
            }
            int column = -1;
            for (int n = 0; n < 5; ++n)
                if (std::abs(text->rect.left() - lefts[n]) < 0.01)
                    column = n;
            if (column < 0)
                line->other << text->text;
            else
                line->columns[column] += text->text;
        }
    }
    return lines;
}

class Statements : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.book.conn().execute(QStringLiteral("UPDATE COMPANY SET TAX_DUE_METHOD = 0, NAME = 'Orbit Trading'"));
        c.book.addCategory(2300, QStringLiteral("Category 2300"), 2);
        c.book.addCategory(3000, QStringLiteral("Category 3000"), 3);
        c.book.addCategory(4000, QStringLiteral("Category 4000"), 4);
        auto prints = std::make_unique<KeptPrints>();
        prints->documents = &documents;
        ReportSystem::setInteraction(std::move(prints));
    }
    void TearDown() override { ReportSystem::setInteraction(nullptr); }

    void major(int id, const char* title, int type)
    {
        exec("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (%1, '%2', %3)", id, title, type);
    }
    void minor(int id, int major, const char* title)
    {
        exec("INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (%1, %3, '%2')", id, title, major);
    }
    void detail(int id, int minor, const char* title)
    {
        exec("INSERT INTO DETAIL_BAL_SHEET_ITEMS (DETAIL_ID, PARENT_ID, TITLE) VALUES (%1, %3, '%2')", id, title, minor);
    }
    // Attaches the category to the heading of that level (1 major, 2 minor, 3 detail).
    void attach(int category, int level, int heading)
    {
        c.book.conn().execute(QStringLiteral("UPDATE OR INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED,"
                                             " NODE_LEVEL) VALUES (%1, %2, 1, %3) MATCHING (FINANCIAL_ID)")
                                  .arg(category)
                                  .arg(heading)
                                  .arg(level));
    }
    void exec(const char* sql, int a, const char* text, int b)
    {
        c.book.conn().execute(QString::fromLatin1(sql).arg(a).arg(QString::fromUtf8(text)).arg(b));
    }

    TStatementChoices choices(TStatementKind kind, const QDate& to, TCompareAgainst compare = TCompareAgainst::Normal)
    {
        TStatementChoices choices;
        choices.fiscalYear = ClosingBook::Year2019;
        choices.fromPeriod = ClosingBook::January;
        choices.toPeriod = to;
        choices.fromText = QStringLiteral("January");
        choices.toText = to.toString(QStringLiteral("MMMM"));
        choices.kind = kind;
        choices.compare = compare;
        return choices;
    }
    // Prints and gives the lines of each statement drawn.
    QList<QList<DrawnLine>> print(const TStatementChoices& choices)
    {
        documents.clear();
        ReportSystem system;
        system.setShowSetup(false);
        PrintSelectedStatements(choices, system);
        QList<QList<DrawnLine>> statements;
        for (const auto& document : documents)
            statements.append(drawnLines(*document));
        return statements;
    }
    // The line whose first title column holds the title (any of the three).
    static const DrawnLine* line(const QList<DrawnLine>& lines, const QString& title)
    {
        for (const DrawnLine& line : lines)
            for (int n = 0; n < 3; ++n)
                if (line.columns[n] == title)
                    return &line;
        return nullptr;
    }
    static QStringList amounts(const QList<DrawnLine>& lines, const QString& title)
    {
        const DrawnLine* found = line(lines, title);
        if (!found)
            return {QStringLiteral("no line ") + title};
        return {found->columns[3], found->columns[4]};
    }
    static bool centred(const QList<DrawnLine>& lines, const QString& text)
    {
        for (const DrawnLine& line : lines)
            if (line.other.contains(text))
                return true;
        return false;
    }

    ClosingBook c;
    QList<std::shared_ptr<const ReportDocument>> documents;
};

// The balance sheet shows the year through the to-period, signed by the
// major's side: an asset in credit and a liability in debit in
// parentheses, rounded half to the even unit, a zero as "(zero)".
TEST_F(Statements, BalanceSheetAmountsAreSignedByTheMajorsSide)
{
    const struct {
        int category;
        const char* amount;
        int major;
        const char* title;
        const char* shown;
    } cases[] = {
        {1100, "-1234.50", 1, "Cash", "(1,234)"},
        {2200, "-1234.50", 2, "Payables", "1,234"},
        {2900, "2.50", 2, "Tax due", "(2)"},
        {2300, "0.00", 2, "Loans", "(zero)"},
    };
    major(1, "Assets", 1);
    major(2, "Liabilities", 2);
    int id = 10;
    for (const auto& row : cases) {
        minor(++id, row.major, row.title);
        attach(row.category, 2, id);
        c.setCell(c.book.addAccount(row.category, 0), 1, row.amount);
    }
    c.create();
    const QList<QList<DrawnLine>> statements = print(choices(TStatementKind::BalanceSheet, ClosingBook::January));
    ASSERT_EQ(statements.size(), 1);
    const QList<DrawnLine>& lines = statements.first();
    for (const auto& row : cases)
        EXPECT_EQ(amounts(lines, QString::fromLatin1(row.title)).value(1), QString::fromLatin1(row.shown)) << row.title;
    EXPECT_TRUE(centred(lines, QStringLiteral("Balance sheet for Orbit Trading")));
    EXPECT_TRUE(centred(lines, QStringLiteral("Consolidated Report")));
}

// Whole units that add up: a major's total is its exact amount rounded
// (so that both sides of a balanced book show the same total), and the
// lines above a total add up to it, the unit rounding leaves over going to
// the first line it cut most; figures are grouped by thousands.
TEST_F(Statements, TheLinesAddUpToTotalsThatBalance)
{
    major(1, "Assets", 1);
    minor(11, 1, "Current assets");
    detail(21, 11, "Cash");
    attach(1100, 3, 21);
    detail(22, 11, "Stock");
    attach(1200, 3, 22);
    major(2, "Liabilities and equity", 2);
    minor(31, 2, "Payables");
    attach(2200, 2, 31);
    minor(32, 2, "Capital");
    attach(2300, 2, 32);
    c.setCell(c.book.addAccount(1100, 0), 1, "1000.50");
    c.setCell(c.book.addAccount(1200, 0), 1, "2000.50");
    c.setCell(c.book.addAccount(2200, 0), 1, "-1000.50");
    c.setCell(c.book.addAccount(2300, 0), 1, "-2000.50");
    c.create();
    const QList<DrawnLine> lines = print(choices(TStatementKind::BalanceSheet, ClosingBook::January)).value(0);
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"Cash", "1,001"},
        {"Stock", "2,000"},
        {"Total Current assets", "3,001"},
        {"Total Assets", "3,001"},
        {"Payables", "1,001"},
        {"Capital", "2,000"},
        {"Total Liabilities and equity", "3,001"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(amounts(lines, QString::fromLatin1(row.title)).value(1), QString::fromLatin1(row.shown)) << row.title;
}

// Figures that lack vouchers say so under the heading: the vouchers of the
// year through the to-period not posted yet (a later period's do not
// count), or that none is posted; a book whose vouchers are all posted
// shows no notice.
TEST_F(Statements, TheStatementNamesTheVouchersItDoesNotCount)
{
    major(1, "Assets", 1);
    attach(1100, 1, 1);
    c.setCell(c.book.addAccount(1100, 0), 1, "100");
    c.create();
    const auto voucher = [&](int id, const QDate& period, int posted) {
        c.book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED)"
                                             " VALUES (:ID, :PERIOD, :YEAR, 1, :POSTED)"),
                              {{QStringLiteral("ID"), id}, {QStringLiteral("PERIOD"), period},
                               {QStringLiteral("YEAR"), ClosingBook::Year2019}, {QStringLiteral("POSTED"), posted}});
    };
    const QString none = QStringLiteral("No voucher of these periods is posted yet");
    const auto statement = [&] { return print(choices(TStatementKind::BalanceSheet, ClosingBook::February)).value(0); };
    EXPECT_TRUE(centred(statement(), none));
    voucher(9001, ClosingBook::January, 0);
    voucher(9002, ClosingBook::February, 0);
    voucher(9003, ClosingBook::March, 0);
    const QString unposted = QStringLiteral("2 vouchers of these periods are not posted yet: their amounts are not included");
    EXPECT_TRUE(centred(statement(), unposted));
    c.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 9001"));
    EXPECT_TRUE(centred(statement(), QStringLiteral("One voucher of these periods is not posted yet: its amount is not included")));
    c.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = 9002"));
    const QList<DrawnLine> posted = statement();
    EXPECT_FALSE(centred(posted, unposted));
    EXPECT_FALSE(centred(posted, none));
    EXPECT_EQ(amounts(posted, QStringLiteral("Total Assets")).value(1), QStringLiteral("100"));
}

// Revenue, expenses, then a major without headings or categories: it
// shows the running totals (revenue less expenses) in both columns.
TEST_F(Statements, AnEmptyIncomeMajorShowsTheRunningTotals)
{
    major(1, "Revenue", 3);
    minor(11, 1, "Sales");
    attach(3000, 2, 11);
    major(2, "Expenses", 4);
    minor(21, 2, "Costs");
    attach(4000, 2, 21);
    major(3, "Gross result", 3);
    c.setCell(c.book.addAccount(3000, 0), 1, "-5000");
    c.setCell(c.book.addAccount(4000, 0), 1, "3000");
    c.create();
    const QList<DrawnLine> lines = print(choices(TStatementKind::IncomeStatement, ClosingBook::January)).value(0);
    EXPECT_EQ(amounts(lines, QStringLiteral("Gross result")), QStringList({"2,000", "2,000"}));
    EXPECT_EQ(amounts(lines, QStringLiteral("Total Revenue")), QStringList({"5,000", "5,000"}));
    EXPECT_EQ(amounts(lines, QStringLiteral("Total Expenses")), QStringList({"3,000", "3,000"}));
    EXPECT_TRUE(centred(lines, QStringLiteral("This Period")));
    EXPECT_TRUE(centred(lines, QStringLiteral("Year to date")));
    EXPECT_TRUE(centred(lines, QStringLiteral("STATEMENT OF INCOME AND EXPENSE FOR Orbit Trading")));
}

// An income statement whose layout holds no computed line ends with the
// net income, revenue less expenses (with a minus for a loss), once; a
// computed line followed by a major keeps its own net income line in place
// of that major's total, and a layout that ends on its computed line adds
// none.
TEST_F(Statements, TheIncomeStatementEndsWithItsNetIncome)
{
    c.setCell(c.book.addAccount(3000, 0), 1, "-5000");
    c.setCell(c.book.addAccount(4000, 0), 1, "3000");
    c.setCell(c.book.addAccount(4100, 0), 1, "3000");
    c.create();
    const struct {
        QList<int> expenses; // the categories under "Expenses"
        bool computedLine;   // "Gross result" after them
        bool majorAfter;     // then "Other", holding 4100
        QStringList netIncome;
        int lines;
    } cases[] = {
        {{4000}, false, false, {"2,000", "2,000"}, 1},
        {{4000, 4100}, false, false, {"-1,000", "-1,000"}, 1},
        {{4000}, true, true, {"2,000", "2,000"}, 1},
        {{4000}, true, false, {}, 0},
    };
    int run = 0;
    for (const auto& k : cases) {
        for (const char* table : {"FINANCIAL_BAL_SHEET_ITEMS", "MINOR_BAL_SHEET_ITEMS", "MAJOR_BAL_SHEET_ITEMS"})
            c.book.conn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)));
        major(1, "Revenue", 3);
        attach(3000, 1, 1);
        major(2, "Expenses", 4);
        for (const int category : k.expenses)
            attach(category, 1, 2);
        if (k.computedLine)
            major(3, "Gross result", 3);
        if (k.majorAfter) {
            major(4, "Other", 4);
            attach(4100, 1, 4);
        }
        const QList<DrawnLine> lines = print(choices(TStatementKind::IncomeStatement, ClosingBook::January)).value(0);
        const auto netIncome = std::count_if(lines.begin(), lines.end(),
                                             [](const DrawnLine& line) { return line.columns[0] == QStringLiteral("NET INCOME"); });
        EXPECT_EQ(netIncome, k.lines) << "case " << run;
        if (!k.netIncome.isEmpty()) {
            EXPECT_EQ(amounts(lines, QStringLiteral("NET INCOME")), k.netIncome) << "case " << run;
        }
        ++run;
    }
}

// "Compared to" gives the columns their captions and their amounts.
TEST_F(Statements, ComparedToChoosesTheColumns)
{
    major(1, "Expenses", 4);
    minor(11, 1, "Costs");
    attach(4000, 2, 11);
    c.book.addCalendarYear(2018);
    const qint64 costs = c.book.addAccount(4000, 0);
    c.setCell(costs, 1, "3000");
    c.setCell(costs, 2, "100");
    c.setCell(costs, 1, "700", 43101); // 1 January 2018
    c.book.conn().execute(QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD2_BUDGET = 900 WHERE ACCOUNT_ID = %1"
                                         " AND FISCAL_YEAR_START = %2").arg(costs).arg(ClosingBook::Year2019));
    c.create();
    const struct {
        TCompareAgainst compare;
        const char* first;
        const char* second;
        QStringList shown;
    } cases[] = {
        {TCompareAgainst::Normal, "This Period", "Year to date", {"100", "3,100"}},
        {TCompareAgainst::LastYear, "This Year", "Last Year", {"3,100", "700"}},
        {TCompareAgainst::Budget, "This Period", "Budget", {"100", "900"}},
    };
    for (const auto& row : cases) {
        const QList<DrawnLine> lines = print(choices(TStatementKind::IncomeStatement, ClosingBook::February, row.compare)).value(0);
        EXPECT_EQ(amounts(lines, QStringLiteral("Costs")), row.shown) << row.first << '/' << row.second;
        EXPECT_TRUE(centred(lines, QString::fromLatin1(row.first)));
        EXPECT_TRUE(centred(lines, QString::fromLatin1(row.second)));
    }
}

// A title too long for the room left of the amount columns is written
// smaller, so that it ends before the period amount; one too long even at
// the smallest size is cut with an ellipsis.
TEST_F(Statements, ALongTitleStopsBeforeTheAmounts)
{
    const struct {
        const char* minor;
        bool cut;
    } cases[] = {
        {"Operating expenses of the head office", false},
        {"Operating expenses of the head office and of each of the branches in the kingdom and abroad", true},
    };
    major(1, "Expenses", 4);
    int id = 10;
    for (const auto& row : cases) {
        minor(++id, 1, row.minor);
        detail(id + 10, id, "Staff");
        attach(id == 11 ? 4000 : 4100, 3, id + 10);
    }
    c.setCell(c.book.addAccount(4000, 0), 1, "122955");
    c.create();
    print(choices(TStatementKind::IncomeStatement, ClosingBook::January));
    ASSERT_EQ(documents.size(), 1);
    const ReportDocument& document = *documents.first();
    ReportDocument scratch;
    ReportCanvas measure(scratch);
    for (const auto& row : cases) {
        const QString total = QStringLiteral("Total ") + QString::fromLatin1(row.minor);
        const ReportText* found = nullptr;
        for (const ReportItem& item : document.pages.first().items)
            if (const ReportText* text = std::get_if<ReportText>(&item);
                text && (row.cut ? text->text.startsWith(total.left(50)) : text->text == total))
                found = text;
        ASSERT_TRUE(found) << row.minor;
        if (row.cut) {
            EXPECT_TRUE(found->text.endsWith(QChar(0x2026)) && total.startsWith(found->text.chopped(1))) << found->text.toStdString();
        }
        measure.setFont(document.fonts().at(found->font));
        EXPECT_LE(found->rect.left() + measure.textWidth(found->text), 4.0) << row.minor;
        EXPECT_LT(document.fonts().at(found->font).pointSizeF(), 12) << row.minor;
    }
    EXPECT_EQ(amounts(drawnLines(document), QStringLiteral("Total Operating expenses of the head office")),
              QStringList({"122,955", "122,955"}));
}

// A major holding categories itself carries their amounts on its total
// line; a detail titled "(Other)" shows as "Other".
TEST_F(Statements, AMajorsOwnCategoriesReachItsTotalAndOtherLosesItsParentheses)
{
    major(1, "Cash at hand", 1);
    attach(1100, 1, 1);
    major(2, "Stock", 1);
    minor(21, 2, "Goods");
    detail(31, 21, "(Other)");
    attach(1200, 3, 31);
    c.setCell(c.book.addAccount(1100, 0), 1, "250");
    c.setCell(c.book.addAccount(1200, 0), 1, "40");
    c.create();
    const QList<DrawnLine> lines = print(choices(TStatementKind::BalanceSheet, ClosingBook::January)).value(0);
    EXPECT_EQ(amounts(lines, QStringLiteral("Total Cash at hand")).value(1), QStringLiteral("250"));
    EXPECT_EQ(amounts(lines, QStringLiteral("Other")).value(1), QStringLiteral("40"));
    EXPECT_FALSE(line(lines, QStringLiteral("(Other)")));
}

// The second page starts once, before the first major that begins below
// the middle of the printable height; the later majors follow on it.
TEST_F(Statements, ThePageBreaksOnceBeforeTheFirstMajorBelowTheMiddle)
{
    for (int n = 1; n <= 8; ++n) {
        c.book.addCategory(1300 + n, QStringLiteral("Category %1").arg(1300 + n), 1);
        major(n, QStringLiteral("Asset group %1").arg(n).toLatin1().constData(), 1);
        minor(10 + n, n, QStringLiteral("Item %1").arg(n).toLatin1().constData());
        attach(1300 + n, 2, 10 + n);
    }
    c.create();
    const auto document = [&] {
        print(choices(TStatementKind::BalanceSheet, ClosingBook::January));
        return documents.value(0);
    }();
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 2);
    const QList<DrawnLine> lines = drawnLines(*document);
    const double half = (document->pageSize.height() - 2.0) / 2;
    int firstOnSecondPage = 0;
    int onSecondPage = 0;
    for (const DrawnLine& line : lines) {
        if (!line.columns[0].startsWith(QStringLiteral("Asset group")))
            continue;
        const int n = line.columns[0].mid(12).toInt();
        if (line.page == 0) {
            EXPECT_EQ(firstOnSecondPage, 0) << "major " << n << " back on the first page";
            continue;
        }
        if (firstOnSecondPage == 0)
            firstOnSecondPage = n;
        ++onSecondPage;
    }
    EXPECT_GT(firstOnSecondPage, 1);
    EXPECT_GE(onSecondPage, 2);
    // The page heading comes again; the last major of the first page began above the middle.
    EXPECT_TRUE(centred(lines, QStringLiteral("Balance sheet for Orbit Trading")));
    const DrawnLine* last = line(lines, QStringLiteral("Asset group %1").arg(firstOnSecondPage - 1));
    ASSERT_TRUE(last);
    EXPECT_LT(last->top - 0.6, half);
    const DrawnLine* lastOnSecond = line(lines, QStringLiteral("Asset group 8"));
    ASSERT_TRUE(lastOnSecond);
    EXPECT_EQ(lastOnSecond->page, 1);
    EXPECT_GT(lastOnSecond->top, half);
}

// The majors of the other statement do not break the page: a balance
// sheet ending below the middle, followed by an income major, keeps one
// page.
TEST_F(Statements, AMajorOfTheOtherStatementBreaksNoPage)
{
    major(1, "Asset group 1", 1);
    for (int n = 1; n <= 20; ++n) {
        c.book.addCategory(1300 + n, QStringLiteral("Category %1").arg(1300 + n), 1);
        minor(10 + n, 1, QStringLiteral("Item %1").arg(n).toLatin1().constData());
        attach(1300 + n, 2, 10 + n);
    }
    major(2, "Revenue", 3);
    minor(31, 2, "Sales");
    attach(3000, 2, 31);
    c.create();
    print(choices(TStatementKind::BalanceSheet, ClosingBook::January));
    ASSERT_EQ(documents.size(), 1);
    const QList<DrawnLine> lines = drawnLines(*documents.first());
    const DrawnLine* last = line(lines, QStringLiteral("Total Asset group 1"));
    ASSERT_TRUE(last);
    EXPECT_GT(last->top, (documents.first()->pageSize.height() - 2.0) / 2);
    EXPECT_EQ(documents.first()->pageCount(), 1);
}

// With the tax due on the period's income, the statement adds the accrual
// of each open branch period in memory: printed twice, the same amounts,
// and not one balance cell moved.
TEST_F(Statements, TheTaxAccrualIsShownAndNeverWritten)
{
    c.book.conn().execute(QStringLiteral("UPDATE COMPANY SET TAX_DUE_METHOD = 1"));
    major(1, "Liabilities", 2);
    minor(11, 1, "Accrued income tax");
    attach(2900, 2, 11);
    minor(12, 1, "Profit of the year");
    major(2, "Revenue", 3);
    minor(21, 2, "Sales");
    attach(3100, 2, 21);
    major(3, "Expenses", 4);
    minor(31, 3, "Income tax");
    attach(4900, 2, 31);
    c.setCell(c.book.addAccount(3100, 0), 3, "-1000");
    // Another branch's income: the consolidated net income is the whole
    // company's, not the logged-in employee's branch's (branch 1).
    c.setCell(c.book.addAccount(3100, 2), 3, "-500");
    c.book.addAccount(4900, 0);
    c.book.addAccount(2900, 0);
    c.book.addAccount(1900, 0);
    c.create();
    const auto cells = [&] {
        return c.value(QStringLiteral("SELECT LIST(ACCOUNT_ID || ':' || COALESCE(PERIOD3_BALANCE, 0), ' ') FROM GL_ACC_BALANCES"))
            .toString();
    };
    const QString before = cells();
    for (int run = 0; run < 2; ++run) {
        const QList<DrawnLine> balance = print(choices(TStatementKind::BalanceSheet, ClosingBook::March)).value(0);
        EXPECT_EQ(amounts(balance, QStringLiteral("Accrued income tax")).value(1), QStringLiteral("150")) << run;
        // Net income: revenue 1500 less the tax of 150.
        EXPECT_EQ(amounts(balance, QStringLiteral("Profit of the year")).value(1), QStringLiteral("1,350")) << run;
        const QList<DrawnLine> income = print(choices(TStatementKind::IncomeStatement, ClosingBook::March)).value(0);
        EXPECT_EQ(amounts(income, QStringLiteral("Income tax")), QStringList({"150", "150"})) << run;
        EXPECT_EQ(cells(), before) << run;
    }
}

// A statement of a series that fails stops the series, naming its branch.
TEST_F(Statements, AFailingBranchStopsTheSeriesWithItsName)
{
    struct FailingSecond : QuietPrints {
        int shown = 0;
        void showPreview(std::shared_ptr<const ReportDocument>, const ReportSystem&) override
        {
            if (++shown == 2)
                throw AppError(QStringLiteral("The printer is out of paper"));
        }
    };
    major(1, "Revenue", 3);
    minor(11, 1, "Sales");
    attach(3100, 2, 11);
    c.create();
    auto failing = std::make_unique<FailingSecond>();
    FailingSecond* prints = failing.get();
    ReportSystem::setInteraction(std::move(failing));
    TStatementChoices series = choices(TStatementKind::IncomeStatement, ClosingBook::January);
    series.consolidated = false;
    series.allBranches = true;
    ReportSystem system;
    system.setShowSetup(false);
    try {
        PrintSelectedStatements(series, system);
        ADD_FAILURE() << "no failure";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The statements stopped at the branch Riyadh: The printer is out of paper"));
    }
    EXPECT_EQ(prints->shown, 2);
}

// A user below the manager level needs the general-ledger application.
TEST_F(Statements, OnlyALedgerUserOrAManagerMayPrint)
{
    major(1, "Assets", 1);
    minor(11, 1, "Cash");
    attach(1100, 2, 11);
    c.create();
    const struct {
        int level;
        int access;
        bool prints;
    } cases[] = {{1, 0, false}, {1, 2, true}, {2, 0, true}};
    for (const auto& row : cases) {
        c.book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = %1, APPLIC_ACCESS = %2 WHERE EMPLOYEE_ID = 2")
                                  .arg(row.level)
                                  .arg(row.access));
        c.book.mis().cdsEmployees->refresh();
        c.book.logIn(2);
        documents.clear();
        QString refusal;
        try {
            print(choices(TStatementKind::BalanceSheet, ClosingBook::January));
        } catch (const AppError& error) {
            refusal = error.message();
        }
        EXPECT_EQ(documents.size(), row.prints ? 1 : 0) << row.level << '/' << row.access;
        EXPECT_EQ(refusal, row.prints ? QString()
                                      : QStringLiteral("Access is only allowed for users with general ledger authorization or a manager"));
    }
}

// The layout check names the heading where it stopped; a liability major
// may hold one empty heading (net income), a second one fails.
TEST_F(Statements, TheLayoutCheckStopsAtAnEmptyHeading)
{
    major(1, "Liabilities", 2);
    minor(11, 1, "Profit of the year");
    minor(12, 1, "Loans");
    attach(2300, 2, 12);
    c.create();
    EXPECT_EQ(CheckLayoutAssignments(ReadStatementLayout()), QStringList());
    minor(13, 1, "Reserves");
    major(2, "Assets", 1);
    minor(21, 2, "Goods");
    detail(31, 21, "Empty");
    EXPECT_EQ(CheckLayoutAssignments(ReadStatementLayout()), QStringList({"Liabilities", "Reserves", ""}));
    c.book.conn().execute(QStringLiteral("DELETE FROM MINOR_BAL_SHEET_ITEMS WHERE MINOR_ID = 13"));
    EXPECT_EQ(CheckLayoutAssignments(ReadStatementLayout()), QStringList({"Assets", "Goods", "Empty"}));
    try {
        print(choices(TStatementKind::BalanceSheet, ClosingBook::January));
        ADD_FAILURE() << "printed";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Go to the report designer and make sure that accounts are assigned to nodes"
                                                  " ... major, minor and detail info: Assets; Goods; Empty"));
    }
    EXPECT_TRUE(documents.isEmpty());
}

// The series: each branch's departments, then the branch as a whole; a
// branch without the department prints nothing for it.
TEST(StatementSeries, BranchesThenTheirDepartmentsInOrder)
{
    TStatementOrganisation organisation;
    organisation.branches = {{1, QStringLiteral("Riyadh")}, {2, QStringLiteral("Jeddah")}};
    organisation.departments = {{3, {{1, QStringLiteral("Sales")}}}, {5, {{1, QStringLiteral("Stores")}, {2, QStringLiteral("Depot")}}}};
    TStatementChoices choices;
    choices.consolidated = false;
    choices.allBranches = true;
    choices.printBranchRep = true;
    choices.allDepartments = true;
    choices.detail1Header = QStringLiteral("Department:");
    const struct {
        bool allDepartments;
        int department;
        bool printBranchRep;
        QStringList headers;
    } cases[] = {
        {true, 0, true,
         {"Branch: Riyadh/Department:Sales", "Branch: Riyadh/Department:Stores", "Branch: Riyadh", "Branch: Jeddah/Department:Depot",
          "Branch: Jeddah"}},
        {false, 3, true, {"Branch: Riyadh/Department:Sales", "Branch: Riyadh", "Branch: Jeddah"}},
        {false, 3, false, {"Branch: Riyadh/Department:Sales"}},
        {false, 0, false, {"Branch: Riyadh", "Branch: Jeddah"}},
    };
    for (const auto& row : cases) {
        choices.allDepartments = row.allDepartments;
        choices.department = row.department;
        choices.printBranchRep = row.printBranchRep;
        QStringList headers;
        for (const TStatementRun& run : StatementSeries(choices, organisation)) {
            headers << run.header;
            // A department's statement is restricted to it, the branch's to the branch alone.
            EXPECT_EQ(run.restriction.department, run.consBranch ? -1 : (run.header.endsWith(u"Sales") ? 3 : 5));
            EXPECT_EQ(run.restriction.branch, run.header.startsWith(u"Branch: Riyadh") ? 1 : 2);
        }
        EXPECT_EQ(headers, row.headers);
    }
}

// A series on the book: each statement restricted to its branch and
// department, headed with them.
TEST_F(Statements, ASeriesPrintsEachBranchsDepartmentsThenTheBranch)
{
    major(1, "Revenue", 3);
    minor(11, 1, "Sales");
    attach(3100, 2, 11);
    c.setCell(c.book.addAccount(3100, 1, 3), 1, "-100");
    c.setCell(c.book.addAccount(3100, 1, 5), 1, "-20");
    c.setCell(c.book.addAccount(3100, 2), 1, "-7");
    c.create();
    c.book.mis().cdsAccountingDep->cloneCursor(*c.book.mis().cdsDepartments, true);
    TStatementChoices series = choices(TStatementKind::IncomeStatement, ClosingBook::January);
    series.consolidated = false;
    series.allBranches = true;
    series.allDepartments = true;
    series.printBranchRep = true;
    series.detail1Header = QStringLiteral("Department:");
    QStringList shown;
    for (const QList<DrawnLine>& lines : print(series)) {
        QString heading;
        for (const DrawnLine& line : lines)
            for (const QString& text : line.other)
                if (text.startsWith(u"For "))
                    heading = text;
        shown << heading + QStringLiteral(" = ") + amounts(lines, QStringLiteral("Sales")).value(1);
    }
    EXPECT_EQ(shown, QStringList({"For Branch: Head Office = (zero)", "For Branch: Riyadh/Department:Riyadh sales = 100",
                                  "For Branch: Riyadh/Department:Riyadh service = 20", "For Branch: Riyadh = 120",
                                  "For Branch: Jeddah = 7"}));
}

} // namespace

namespace {
// The statements window offscreen in Arabic: laid out right to left, its
// Print button makes the balance sheet to PDF with the Arabic heading and
// the company's name.
TEST_F(Statements, TheArabicWindowPrintsTheBalanceSheetToPdf)
{
    major(1, "الأصول", 1);
    minor(11, 1, "النقد");
    attach(1100, 2, 11);
    c.setCell(c.book.addAccount(1100, 0), 1, "1500");
    c.create();
    FoundationTestHome& home = c.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto endArabic = qScopeGuard([&] { home.endTranslation(); });
    TdmReport report;
    dmReport = &report;
    const auto forget = qScopeGuard([] { dmReport = nullptr; });
    auto pdfs = std::make_unique<ToPdfFiles>();
    pdfs->folder = home.path(QStringLiteral("prints"));
    QDir().mkpath(pdfs->folder);
    ToPdfFiles* files = pdfs.get();
    ReportSystem::setInteraction(std::move(pdfs));

    TfmFinanReports window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window.rbBalanceSheet->text(), QStringLiteral("الميزانية العمومية"));
    // Consolidated: the branch box is cleared with the other boxes.
    EXPECT_TRUE(window.cbCompanyConsilidated->isChecked());
    EXPECT_EQ(window.dbluBranch->currentText(), QString());
    QTest::mouseClick(window.Button3, Qt::LeftButton);
    ASSERT_EQ(files->files.size(), 1);
    // The progress bars went through the one major and its one minor.
    EXPECT_EQ(std::pair(window.pbMajor->value(), window.pbMajor->maximum()), std::pair(1, 1));
    EXPECT_EQ(std::pair(window.pbMinor->value(), window.pbMinor->maximum()), std::pair(1, 1));
    const QString text = plainText(pdfText(files->files.first()));
    EXPECT_TRUE(text.contains(QStringLiteral("الميزانية العمومية"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Orbit Trading"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("النقد"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,500"))) << text.toStdString();
}

// The statements window in Arabic, with its taller script, leaves room on
// a laptop's screen 768 high for its title bar and the desktop's panel.
TEST_F(Statements, TheArabicWindowFitsALaptopsScreen)
{
    c.create();
    FoundationTestHome& home = c.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto endArabic = qScopeGuard([&] { home.endTranslation(); });
    TdmReport report;
    dmReport = &report;
    const auto forget = qScopeGuard([] { dmReport = nullptr; });
    TfmFinanReports window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.layoutDirection(), Qt::RightToLeft);
    EXPECT_LE(window.height(), 600);
    EXPECT_LE(window.minimumSizeHint().height(), 600);
}

// The report window proposes the destination of the user's "Send reports
// directly to:": the statements (drawn in code) go to the printer for
// "Printer" and to the preview for "Preview"; here the user then sends them
// into a file.
struct ProposedDestinations : ToPdfFiles {
    QList<ReportDestination> proposed;
    bool askSetup(ReportSetup& setup, const ReportSystem& system) override
    {
        proposed << setup.destination;
        return ToPdfFiles::askSetup(setup, system);
    }
};

TEST_F(Statements, ThePrintGoesWhereTheUserSendsReports)
{
    major(1, "Assets", 1);
    minor(11, 1, "Cash");
    attach(1100, 2, 11);
    c.setCell(c.book.addAccount(1100, 0), 1, "1500");
    c.create();
    TdmReport report;
    dmReport = &report;
    const auto forget = qScopeGuard([] { dmReport = nullptr; });
    ProposedDestinations* prints = installPdfPrints<ProposedDestinations>(c.book.fixture.home().home.path(QStringLiteral("sent")));
    const int kept = Globals::PrefRec.App.PrintingDestination;
    const auto back = qScopeGuard([kept] { Globals::PrefRec.App.PrintingDestination = kept; });
    TfmFinanReports window;
    window.show();
    for (const int destination : {1, 0}) {
        Globals::PrefRec.App.PrintingDestination = destination;
        QTest::mouseClick(window.Button3, Qt::LeftButton);
    }
    EXPECT_EQ(prints->proposed, (QList<ReportDestination>{ReportDestination::Preview, ReportDestination::Printer}));
    EXPECT_EQ(prints->files.size(), 2);
}
} // namespace
