// The layout of the financial statements on a company book: the layout rows
// of the categories, the shape of the tree the designer keeps (a heading
// holds headings or categories, never both), the moving of headings by
// their ids with everything below them following, and that each change is
// written whole or not at all.

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "reports/FinanLayout.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

using namespace FinanLayout;

namespace {
// A book with five categories of the classes 1 to 4 and a Layout working on it. The heading tables
// are filled by each test, and the categories have no layout rows until SyncLayoutCategories runs.
class LayoutBook : public ::testing::Test {
protected:
    LayoutBook() : layout(book.mis())
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Stock"), 1);
        book.addCategory(2100, QStringLiteral("Suppliers"), 2);
        book.addCategory(3100, QStringLiteral("Sales"), 3);
        book.addCategory(4100, QStringLiteral("Costs"), 4);
    }

    void exec(const QString& sql) { book.conn().execute(sql); }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    // Every heading as "id:parent" of the table, in id order.
    QStringList headings(const char* table, const char* key)
    {
        // The title comes along as a third part, as in "7:50:E1". A move exchanges ids, so the
        // title is what tells which heading now carries an id.
        QStringList list;
        DbQuery query(book.conn(), QStringLiteral("SELECT %1, COALESCE(PARENT_ID, 0), TITLE FROM %2 ORDER BY 1")
                                       .arg(QLatin1String(key), QLatin1String(table)));
        for (query.open(); !query.eof(); query.next())
            list << QStringLiteral("%1:%2:%3").arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
        return list;
    }
    QStringList majors()
    {
        QStringList list;
        DbQuery query(book.conn(), QStringLiteral("SELECT MAJOR_ID, TITLE FROM MAJOR_BAL_SHEET_ITEMS ORDER BY 1"));
        for (query.open(); !query.eof(); query.next())
            list << query.value(0).toString() + u':' + query.value(1).toString();
        return list;
    }
    // Every layout row as "category:level:parent:selected".
    QStringList rows()
    {
        QStringList list;
        // Level 0 with parent 0 is an unattached category; levels 1, 2 and 3 mean a parent among
        // the majors, minors and details. "1200:3:8:1" is category 1200, selected under detail 8.
        DbQuery query(book.conn(), QStringLiteral("SELECT FINANCIAL_ID, NODE_LEVEL, PARENT_ID, SELECTED FROM FINANCIAL_BAL_SHEET_ITEMS ORDER BY 1"));
        for (query.open(); !query.eof(); query.next())
            list << QStringLiteral("%1:%2:%3:%4").arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                                       query.value(3).toString());
        return list;
    }
    // Writes straight to the table, as minor() and detail() do, so that a test can choose the ids
    // itself; AddMajor and AddHeading hand out their own.
    void major(int id, const char* title, int type = 1)
    {
        book.conn().execute(QStringLiteral("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (:ID, :T, :A)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("T"), QString::fromUtf8(title)}, {QStringLiteral("A"), type}});
    }
    void minor(int id, int parent, const char* title)
    {
        book.conn().execute(QStringLiteral("INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (:ID, :P, :T)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("P"), parent}, {QStringLiteral("T"), QString::fromUtf8(title)}});
    }
    void detail(int id, int parent, const char* title)
    {
        book.conn().execute(QStringLiteral("INSERT INTO DETAIL_BAL_SHEET_ITEMS (DETAIL_ID, PARENT_ID, TITLE) VALUES (:ID, :P, :T)"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("P"), parent}, {QStringLiteral("T"), QString::fromUtf8(title)}});
    }

    // Majors 10 to 50 ("A" to "E"); major 30 holds category 1100 itself,
    // major 50 holds minor 7 with detail 8 holding 1200, and minor 9
    // holding 2100.
    void fiveMajors()
    {
        // Ids in steps of ten: i = 0 gives 10 for "A" and i = 4 gives 50 for "E".
        const char* titles[] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 5; ++i)
            major(10 * (i + 1), titles[i]);
        minor(7, 50, "E1");
        detail(8, 7, "E1a");
        minor(9, 50, "E2");
        // Has to come before the drops: it creates the layout rows, in which the drops then record
        // level and parent.
        layout.SyncLayoutCategories();
        layout.AssignDroppedCategories(MAJOR, 30, {1100});
        layout.AssignDroppedCategories(DETAIL, 8, {1200});
        // The result is 1100:1:30:1, 1200:3:8:1 and 2100:2:9:1, one category on each level, while
        // 3100 and 4100 stay unattached. The move tests start from these rows.
        layout.AssignDroppedCategories(MINOR, 9, {2100});
    }

    // Declared before layout, which is constructed from book.mis() and so needs the book to exist.
    LedgerBook book;
    FinanLayout::Layout layout;
};
}

TEST_F(LayoutBook, FirstOpeningGivesEachCategoryAnUnattachedRowAndLaterOnesOnlyTheNewCategories)
{
    layout.SyncLayoutCategories();
    EXPECT_EQ(rows(), QStringList({"1100:0:0:0", "1200:0:0:0", "2100:0:0:0", "3100:0:0:0", "4100:0:0:0"}));

    major(10, "Assets");
    layout.AssignDroppedCategories(MAJOR, 10, {1200, 1100});
    book.addCategory(1300, QStringLiteral("Prepaid"), 1);
    layout.SyncLayoutCategories();
    // The second call adds a row for the new 1300 alone; 1100 and 1200 keep the places they were
    // dropped on.
    EXPECT_EQ(rows(), QStringList({"1100:1:10:1", "1200:1:10:1", "1300:0:0:0", "2100:0:0:0", "3100:0:0:0", "4100:0:0:0"}));

    const StatementLayout read = layout.ReadLayout();
    ASSERT_EQ(read.majors.size(), 1);
    ASSERT_EQ(read.majors[0].categories.size(), 2);
    // Cash comes first although 1200 was dropped before 1100, so the order of the drop is not the
    // order of reading.
    EXPECT_EQ(read.majors[0].categories[0].description, QStringLiteral("Cash"));
    QStringList grid;
    for (const LayoutCategory& category : read.categories)
        grid << category.description;
    // The full list holds attached and unattached categories alike, sorted by description and not
    // by id: Costs (4100) stands before Stock (1200).
    EXPECT_EQ(grid, QStringList({"Cash", "Costs", "Prepaid", "Sales", "Stock", "Suppliers"}));
}

TEST_F(LayoutBook, ACategoryKeepsItsRowWhileTheRowLivesAndThenCanGo)
{
    layout.SyncLayoutCategories();
    // The key refuses the category's deletion while its layout row lives.
    EXPECT_FALSE(thrownMessage([&] { exec(QStringLiteral("DELETE FROM FINANCIAL WHERE FINANCIAL_ID = 4100")); }).isEmpty());
    // The layout row goes first, which frees the category for deletion. The sync that follows must
    // not bring a row for 4100 back.
    layout.DeleteLayoutRow(4100);
    exec(QStringLiteral("DELETE FROM FINANCIAL WHERE FINANCIAL_ID = 4100"));
    layout.SyncLayoutCategories();
    EXPECT_EQ(rows(), QStringList({"1100:0:0:0", "1200:0:0:0", "2100:0:0:0", "3100:0:0:0"}));
}

TEST_F(LayoutBook, MovingAMajorShiftsTheSiblingsBetweenAndEverythingBelowFollows)
{
    // One move of a major, with the table expected afterwards and two witnesses: a minor below "E"
    // and the category held by "C".
    struct Case {
        int source;
        int destination;
        QStringList majors;
        QString detailParent;   // minor 7 under its major
        QString cashRow;        // the category of old major 30
    };
    const Case cases[] = {
        // 30 onto 50: 40 and 50 become 30 and 40, the moved major 50.
        {30, 50, {"10:A", "20:B", "30:D", "40:E", "50:C"}, "7:40:E1", "1100:1:50:1"},
        // 50 onto 20: 20, 30 and 40 become 30, 40 and 50, the moved major 20.
        {50, 20, {"10:A", "20:E", "30:B", "40:C", "50:D"}, "7:20:E1", "1100:1:40:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " onto " << c.destination);
        // Clears what the case before left, from the bottom of the tree upwards, so that no row
        // loses its parent while it is still there. fiveMajors() can then use the same ids again.
        exec(QStringLiteral("DELETE FROM FINANCIAL_BAL_SHEET_ITEMS"));
        exec(QStringLiteral("DELETE FROM DETAIL_BAL_SHEET_ITEMS"));
        exec(QStringLiteral("DELETE FROM MINOR_BAL_SHEET_ITEMS"));
        exec(QStringLiteral("DELETE FROM MAJOR_BAL_SHEET_ITEMS"));
        fiveMajors();
        // In the first case "E" goes from 50 to 40, so minor 7 must name 40 as its parent, and
        // category 1100 follows "C" from 30 to 50.
        layout.MoveHeading(MAJOR, c.source, MAJOR, c.destination);
        EXPECT_EQ(majors(), c.majors);
        const QStringList minors = headings("MINOR_BAL_SHEET_ITEMS", "MINOR_ID");
        EXPECT_TRUE(minors.contains(c.detailParent)) << minors.join(u' ').toStdString();
        // Only the ids of majors change in this move. Detail 8 keeps minor 7 as its parent, and
        // the categories below minors and details keep their rows.
        EXPECT_EQ(headings("DETAIL_BAL_SHEET_ITEMS", "DETAIL_ID"), QStringList({"8:7:E1a"}));
        EXPECT_EQ(rows(), QStringList({c.cashRow, "1200:3:8:1", "2100:2:9:1", "3100:0:0:0", "4100:0:0:0"}));
    }
}

TEST_F(LayoutBook, MovingMinorsTakesTheirCategoriesAlong)
{
    fiveMajors();
    // "E2" takes id 7 and "E1" becomes 9, both still under major 50. Detail 8 hung on "E1" and so
    // changes its parent from 7 to 9, category 2100 follows "E2" from 9 to 7, and 1200 stays with
    // detail 8.
    layout.MoveHeading(MINOR, 9, MINOR, 7);
    EXPECT_EQ(headings("MINOR_BAL_SHEET_ITEMS", "MINOR_ID"), QStringList({"7:50:E2", "9:50:E1"}));
    EXPECT_EQ(headings("DETAIL_BAL_SHEET_ITEMS", "DETAIL_ID"), QStringList({"8:9:E1a"}));
    EXPECT_EQ(rows(), QStringList({"1100:1:30:1", "1200:3:8:1", "2100:2:7:1", "3100:0:0:0", "4100:0:0:0"}));
}

TEST_F(LayoutBook, AMoveToAnotherParentIsRefusedAndChangesNothing)
{
    fiveMajors();
    minor(11, 40, "D1");
    const QStringList before = rows();
    // Three wrong targets for minor 7: a minor of another major, its own major, and its own
    // detail. The message is the same for each.
    for (const auto& [level, id] : {std::pair{MINOR, 11}, std::pair{MAJOR, 50}, std::pair{DETAIL, 8}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(thrownMessage([&] { layout.MoveHeading(MINOR, 7, level, id); }), QStringLiteral("You must move nodes to the same level"));
    }
    EXPECT_EQ(headings("MINOR_BAL_SHEET_ITEMS", "MINOR_ID"), QStringList({"7:50:E1", "9:50:E2", "11:40:D1"}));
    EXPECT_EQ(majors(), QStringList({"10:A", "20:B", "30:C", "40:D", "50:E"}));
    EXPECT_EQ(rows(), before);
}

TEST_F(LayoutBook, AFailureInTheMiddleOfAMoveLeavesEveryIdAndAttachmentAsBefore)
{
    fiveMajors();
    const QStringList before = rows();
    // The database refuses the third change of the walk (old 50 taking 40),
    // after 30 went to -1 and 40 to 30 with their categories.
    exec(QStringLiteral("CREATE EXCEPTION LAYOUT_TEST_FAILURE 'forced failure'"));
    exec(QStringLiteral("CREATE TRIGGER LAYOUT_TEST_FAIL FOR MAJOR_BAL_SHEET_ITEMS BEFORE UPDATE AS BEGIN"
                        " IF (OLD.MAJOR_ID = 50) THEN EXCEPTION LAYOUT_TEST_FAILURE; END"));
    // Drops the statements prepared before the trigger existed, so that the move prepares its
    // updates anew.
    book.conn().clearStatementCache();
    // Only that some error arrives is checked, since the wording comes from the database. The
    // comparisons below show that the two changes made before it were taken back.
    EXPECT_FALSE(thrownMessage([&] { layout.MoveHeading(MAJOR, 30, MAJOR, 50); }).isEmpty());
    EXPECT_EQ(majors(), QStringList({"10:A", "20:B", "30:C", "40:D", "50:E"}));
    EXPECT_EQ(headings("MINOR_BAL_SHEET_ITEMS", "MINOR_ID"), QStringList({"7:50:E1", "9:50:E2"}));
    EXPECT_EQ(rows(), before);
}

TEST_F(LayoutBook, AHeadingHoldsHeadingsOrCategoriesNeverBoth)
{
    const QString refused = QStringLiteral("You can not add a header. You need to delete all of the major accounts to do that");
    // Builds the tree through the layout itself: Assets holds Current, which holds a detail;
    // Liabilities holds Owed with category 2100; Equity holds category 3100 directly. Each of the
    // four refusals below finds its heading here.
    layout.SyncLayoutCategories();
    const int assets = layout.AddMajor(1, QStringLiteral("Assets"));
    const int current = layout.AddHeading(MINOR, assets, QStringLiteral("Current"));
    const int cash = layout.AddHeading(DETAIL, current, QStringLiteral("Cash and banks"));
    const int liabilities = layout.AddMajor(2, QStringLiteral("Liabilities"));
    const int owed = layout.AddHeading(MINOR, liabilities, QStringLiteral("Owed"));
    const int equity = layout.AddMajor(5, QStringLiteral("Equity"));
    layout.AssignDroppedCategories(MINOR, owed, {2100});
    layout.AssignDroppedCategories(MAJOR, equity, {3100});
    const QStringList before = rows();

    struct Case {
        const char* what;
        std::function<void()> action;
    };
    // The rule is tried from both sides: categories onto a heading that has headings, and headings
    // under one that has categories. The message is the same either way.
    const Case cases[] = {
        {"drop on a major that has minors", [&] { layout.AssignDroppedCategories(MAJOR, assets, {1100}); }},
        {"drop on a minor that has details", [&] { layout.AssignDroppedCategories(MINOR, current, {1100}); }},
        {"minor under a major holding categories", [&] { layout.AddHeading(MINOR, equity, QStringLiteral("X")); }},
        {"detail under a minor holding categories", [&] { layout.AddHeading(DETAIL, owed, QStringLiteral("X")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(thrownMessage(c.action), refused);
    }
    EXPECT_EQ(rows(), before);
    // Still Current and Owed, and one detail: the refused headings left no row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MINOR_BAL_SHEET_ITEMS")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DETAIL_BAL_SHEET_ITEMS")), 1);

    // A category already under a heading is not taken by another, and a
    // refused drop of several attaches none of them.
    EXPECT_EQ(thrownMessage([&] { layout.AssignDroppedCategories(DETAIL, cash, {1100, 2100}); }),
              QStringLiteral("The category is already under a heading of the statements"));
    EXPECT_EQ(rows(), before);
    // Works now because the refused drop left 1100 free, although it stood before 2100 in that
    // list.
    layout.AssignDroppedCategories(DETAIL, cash, {1100, 1200});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL_BAL_SHEET_ITEMS WHERE NODE_LEVEL = 3 AND SELECTED = 1")), 2);
}

TEST_F(LayoutBook, NewHeadingsComeLastAndTitlesAreNeverEmpty)
{
    const int a = layout.AddMajor(3, QStringLiteral("Revenue"));
    // The blanks around the title are cut off before it is stored, as the comparison below shows.
    const int b = layout.AddMajor(4, QStringLiteral(" Expenses "));
    EXPECT_LT(a, b);
    EXPECT_EQ(majors(), QStringList({QString::number(a) + QStringLiteral(":Revenue"), QString::number(b) + QStringLiteral(":Expenses")}));
    // The account-type dialog closed without a choice gives type 0: no major.
    EXPECT_EQ(thrownMessage([&] { layout.AddMajor(0, QStringLiteral("Enter the title")); }), QStringLiteral("Invalid account type"));
    // A title of blanks counts as empty, and 401 characters are one more than the limit allows.
    // Renaming a heading that does not exist is an error and not a silent update of no rows.
    EXPECT_EQ(thrownMessage([&] { layout.RenameHeading(MAJOR, a, QStringLiteral("  ")); }), QStringLiteral("Enter the title"));
    EXPECT_EQ(thrownMessage([&] { layout.RenameHeading(MAJOR, a, QString(401, u'x')); }),
              QStringLiteral("The title may hold at most 400 characters"));
    EXPECT_EQ(thrownMessage([&] { layout.RenameHeading(MINOR, 999, QStringLiteral("X")); }), QStringLiteral("Minor record id was not found"));
    layout.RenameHeading(MAJOR, a, QStringLiteral("الإيرادات"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT TITLE FROM MAJOR_BAL_SHEET_ITEMS WHERE MAJOR_ID = %1").arg(a)).toString(),
              QStringLiteral("الإيرادات"));
    // Still the two majors from the start, so the refused type 0 added nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MAJOR_BAL_SHEET_ITEMS")), 2);
}

TEST_F(LayoutBook, RemovingAMajorReleasesEveryCategoryBelowIt)
{
    fiveMajors();
    // Takes minors 7 and 9 and detail 8 along with the major. The categories' layout rows are not
    // deleted: 1200 and 2100 go back to level 0 and parent 0, ready to be attached again, while
    // 1100 under major 30 keeps its place.
    layout.RemoveHeading(MAJOR, 50);
    EXPECT_EQ(majors(), QStringList({"10:A", "20:B", "30:C", "40:D"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MINOR_BAL_SHEET_ITEMS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DETAIL_BAL_SHEET_ITEMS")), 0);
    EXPECT_EQ(rows(), QStringList({"1100:1:30:1", "1200:0:0:0", "2100:0:0:0", "3100:0:0:0", "4100:0:0:0"}));
    // Releases a single category and leaves its heading in place.
    layout.DetachCategory(1100);
    EXPECT_EQ(rows().first(), QStringLiteral("1100:0:0:0"));
}

TEST_F(LayoutBook, OnlyUsersOfTheLedgerChangeTheLayout)
{
    book.logIn(2); // Omar, level 1, no applications
    EXPECT_EQ(thrownMessage([&] { layout.AddMajor(1, QStringLiteral("Assets")); }),
              QStringLiteral("You have no right to the financial statements"));
    EXPECT_FALSE(CurUserMayUseStatements());
    exec(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = 2 WHERE EMPLOYEE_ID = 2")); // the general ledger
    // The right is changed in the table, so the employees are read again before the second log-in;
    // the check that follows relies on both.
    book.mis().cdsEmployees->refresh();
    book.logIn(2);
    EXPECT_TRUE(CurUserMayUseStatements());
}

// Needs no book, as both functions work from their arguments alone. The lists are compared with
// their order, so the first class matters too.
TEST(LayoutGrid, TheClassesShownForAHeadingOrACategory)
{
    struct Case {
        bool byCategory;
        int value;       // the major's account type, or the category's class
        int majorType;   // for a category: its major's account type
        bool counter;
        QList<int> classes;
    };
    // Examples: account type 1 shows class 1, and with counter also class 2. A category of class 4
    // under a major of type 1 shows its own class first and then 2, giving {4, 2}.
    const Case cases[] = {
        {false, 1, 0, false, {1}},       {false, 1, 0, true, {1, 2}},      {false, 2, 0, false, {2, 1, 5}},
        {false, 3, 0, false, {3}},       {false, 3, 0, true, {3, 4}},      {false, 4, 0, true, {4}},
        {false, 5, 0, true, {5}},        {true, 2, 2, false, {2, 5}},      {true, 3, 3, true, {3, 4}},
        {true, 1, 1, true, {1, 2}},      {true, 4, 1, true, {4, 2}},       {true, 1, 1, false, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byCategory << ' ' << c.value << ' ' << c.counter);
        // majorType is used for categories only; the heading rows leave it at 0.
        EXPECT_EQ(c.byCategory ? ClassesForCategory(c.value, c.majorType, c.counter) : ClassesForAccountType(c.value, c.counter), c.classes);
    }
}

// "Current Fiscal year balance" of a category: each of its accounts with
// its year-to-date balance at the end of the working year, none for a
// category without accounts.
TEST_F(LayoutBook, TheYearBalancesOfACategorysAccounts)
{
    book.addCalendarYear(2019);
    // Both accounts belong to category 1100, but only the first gets a balance row, so the second
    // shows what an account without figures gives.
    const qint64 first = book.addAccount(1100, 1);
    const qint64 second = book.addAccount(1100, 2);
    book.createLedger();
    book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                                       " PERIOD12_BALANCE, PERIOD13_BALANCE) VALUES (%1, %2, 100, 10.25, -20.5, 7)")
                            .arg(first)
                            .arg(Year2019));
    const QList<AccountBalance> balances = CategoryYearBalances(1100);
    ASSERT_EQ(balances.size(), 2);
    // Keyed by account, so that the test does not depend on the order of the list.
    QHash<qint64, Money> amounts;
    for (const AccountBalance& balance : balances)
        amounts.insert(balance.accountId, balance.amount);
    // The year's twelve periods count; the closing entries of period 13 do not.
    EXPECT_EQ(amounts.value(first), money("89.75"));
    // An account without a balance row is listed with zero. A missing key would give Money() as
    // well, so it is the size check above that shows both accounts are there.
    EXPECT_EQ(amounts.value(second), Money());
    EXPECT_TRUE(CategoryYearBalances(4100).isEmpty());
}
