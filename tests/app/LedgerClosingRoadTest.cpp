// Roads of the general ledger's closing and asset windows, walked in the
// real program from its first run with mouse clicks and keys, in English
// and in Arabic: a period shut through its check list, the year closed to
// its end, an asset entered and moved.
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "tests/app/ProgramPaths.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace closing_roads {
using Language = Road::Language;

using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// The texts with Latin words the windows a road read showed, other than
// the program's name and the texts the road typed itself.
QStringList latinTexts(const Road& road, const QStringList& typed = {})
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (const QString& text : road.latinTexts()) {
        if (typed.contains(text))
            continue;
        for (auto it = word.globalMatch(text); it.hasNext();)
            if (it.next().captured() != QStringLiteral("QUILLMERE")) {
                found << text;
                break;
            }
    }
    return found;
}

// The sample book is made with every month of its year shut but the month
// it was made in, in each branch; the periods still open are that month's
// and the ones after it.
int firstOpenMonth()
{
    return QDate::currentDate().month();
}

// On the period closing window: the period of that month closed through
// its check list, page by page: "Start", the currency page, "continue" on
// the job costing page, "&Finish" on the income tax page.
void closePeriodThroughItsCheckList(Road& road, int month)
{
    road.clickCell(QStringLiteral("dbgPeriods"), month, QStringLiteral("Description"));
    road.click(QStringLiteral("Close period"));
    road.waitWindow(QStringLiteral("fmPerCloseCheckList"));
    road.click(QStringLiteral("Start"));
    road.readLatin(QStringLiteral("fmPerCloseCheckList"));
    road.expectWholeButtons(QStringLiteral("fmPerCloseCheckList"));
    road.click(QStringLiteral("btnNext0"));
    road.click(QStringLiteral("btnNext1"));
    road.readLatin(QStringLiteral("fmPerCloseCheckList"));
    road.click(QStringLiteral("continue"));
    road.click(QStringLiteral("btnNext2"));
    road.readLatin(QStringLiteral("fmPerCloseCheckList"));
    road.expectWholeButtons(QStringLiteral("fmPerCloseCheckList"));
    road.click(QStringLiteral("&Finish"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
}

// Accounting utilities, Close period: every open period of the branch shut
// through its check list, the window left open.
void closeOpenPeriods(Road& road, const QString& branch)
{
    road.pickFromList(QStringLiteral("dbluBranch"), branch);
    for (int month = firstOpenMonth(); month <= 12; ++month)
        closePeriodThroughItsCheckList(road, month);
}

// The journal vouchers the sample company leaves unposted (the documents
// of its last month), read from a copy of the sample book the first run
// starts from.
int unpostedSampleVouchers(const Road& road)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("SAMPLE.FDB"));
    const QString image = ProgramPaths::binFolder()
                          + (road.arabic() ? QStringLiteral("/ARABIC_DB.FDB") : QStringLiteral("/ENGLISH_DB.FDB"));
    if (!QFile::copy(image, copy))
        return -1;
    DbConnection connection;
    connection.setLogin(DbLogin{copy, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    DbQuery query(connection, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE POSTED = 0"));
    query.open();
    const int count = query.value(0).toInt();
    query.close();
    connection.disconnect();
    return count;
}

// In the workbook's journal vouchers, viewing the unposted ones: each
// opened from the top of the list and posted, which brings the list back.
void postTheUnpostedVouchers(Road& road, int count)
{
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("&View"));
    road.click(QStringLiteral("Not Posted"));
    for (int n = 0; n < count; ++n) {
        road.doubleClickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Description"));
        road.click(QStringLiteral("btnPost"));
    }
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("unposted"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
}

// The rows the query reads from the book after the walk, as one text.
std::string inBook(const Road& road, const QString& sql)
{
    return Road::joined(road.bookRows(sql));
}

const QString CurrentYear = QStringLiteral("(SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START <="
                                           " DATEDIFF(DAY FROM DATE '1899-12-30' TO CURRENT_DATE))");

// ---- A period shut through its check list.

class PeriodClosingRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Close period: the Jeddah branch's period of this
// month (the sample's first open one) picked, "Close period", and its check
// list walked to "&Finish". The list shows the period shut; the book holds
// it shut with its closing step reset, the next period still open.
TEST_P(PeriodClosingRoad, TheMonthsPeriodIsShutThroughItsCheckList)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Close period"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    road.pickFromList(QStringLiteral("dbluBranch"), sampleNames(road)("Jeddah Branch", "فرع جدة"));
    road.see(QStringLiteral("dbgPeriods"), QStringLiteral("before"));
    closePeriodThroughItsCheckList(road, firstOpenMonth());
    road.see(QStringLiteral("dbgPeriods"), QStringLiteral("after"));
    road.shot(QStringLiteral("period-closed"));
    road.readLatin(QStringLiteral("fmFiscalPeriodDetail"));
    road.expectWholeButtons(QStringLiteral("fmFiscalPeriodDetail"));
    road.expectDisabled(QStringLiteral("Close period"));
    road.click(QStringLiteral("Close"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const int month = firstOpenMonth();
    const QString yes = sampleNames(road)("Yes", "نعم");
    const QString no = sampleNames(road)("No", "لا");
    const QList<QStringList> before = road.rows(QStringLiteral("before"));
    const QList<QStringList> after = road.rows(QStringLiteral("after"));
    ASSERT_EQ(before.size(), 12) << Road::joined(before);
    ASSERT_EQ(after.size(), 12) << Road::joined(after);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(before[n - 1].value(2), n < month ? yes : no) << Road::joined(before);
        EXPECT_EQ(after[n - 1].value(2), n <= month ? yes : no) << Road::joined(after);
    }
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT SHUT_DOWN, CLOSING_FLAG FROM BRANCH_PERIODS WHERE BRANCH_ID = 1 AND FISCAL_YEAR_START = %1"
                  " AND EXTRACT(MONTH FROM END_DATE) = %2").arg(CurrentYear).arg(month)),
              "1 0");
    if (road.arabic()) {
        EXPECT_EQ(latinTexts(road), QStringList());
    }
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1 AND SHUT_DOWN = 1 AND"
                  " (BRANCH_ID = 1 AND EXTRACT(MONTH FROM END_DATE) > %2 OR BRANCH_ID = 0 AND EXTRACT(MONTH FROM END_DATE) >= %2)")
                                             .arg(CurrentYear)
                                             .arg(month)),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Roads, PeriodClosingRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The year closed to its end.

class YearClosingRoad : public ::testing::TestWithParam<Language> {};

// The open periods of the year shut in both branches (Jeddah first, then
// the main branch, whose closing needs the other branches shut), then
// Accounting utilities, Close year: for each branch "&Generate vouchers"
// (the new year made with the same periods), "Set accounts opening
// balances" and "Close year". The book holds the year closed, its closing
// vouchers posted and balanced, and the new year's opening balances: the
// balance-sheet accounts' year-end balances, nothing on revenue and
// expense, the year's income in the retained earnings, summing to zero.
TEST_P(YearClosingRoad, TheYearIsClosedAndItsBalancesOpenTheNewYear)
{
    Road road(GetParam());
    const int unposted = unpostedSampleVouchers(road);
    ASSERT_GE(unposted, 0);
    road.startAsSampleManager();
    postTheUnpostedVouchers(road, unposted);
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Close period"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    closeOpenPeriods(road, sampleNames(road)("Jeddah Branch", "فرع جدة"));
    closeOpenPeriods(road, sampleNames(road)("Main Branch", "الفرع الرئيسي"));
    road.click(QStringLiteral("Close"));
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("C&lose year"));
    road.waitWindow(QStringLiteral("fmYearCloseCheckList"));
    for (const QString& branch : {sampleNames(road)("Jeddah Branch", "فرع جدة"), sampleNames(road)("Main Branch", "الفرع الرئيسي")}) {
        road.pickFromList(QStringLiteral("dbluBranch"), branch);
        road.click(QStringLiteral("&Generate vouchers"));
        if (branch == sampleNames(road)("Jeddah Branch", "فرع جدة")) {
            road.expect(QStringLiteral("new year fiscal periods will be created with the same arrangement as the past year unless you want to change"));
            road.click(QStringLiteral("OK"));
            road.expect(QStringLiteral("Do you want to keep the same arrangements?"));
            road.click(QStringLiteral("Yes"));
        } else {
            road.expect(QStringLiteral("The year is already closed. Do you want to reclose the year?"));
            road.click(QStringLiteral("Yes"));
        }
        road.click(QStringLiteral("Set accounts opening balances"));
        road.click(QStringLiteral("Close year"));
        road.expect(QStringLiteral("The active working year was set to the new year, You may want to go to the preferences and"
                                   " change the default period"));
        road.click(QStringLiteral("OK"));
    }
    road.read(QStringLiteral("Memo1"));
    road.shot(QStringLiteral("year-closed"));
    road.readLatin(QStringLiteral("fmYearCloseCheckList"));
    road.expectWholeButtons(QStringLiteral("fmYearCloseCheckList"));
    road.click(QStringLiteral("Close"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString year = QStringLiteral("(SELECT MIN(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS)");
    const QString next = QStringLiteral("(SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS)");
    if (road.arabic()) {
        EXPECT_EQ(latinTexts(road), QStringList());
    }
    EXPECT_TRUE(road.rows(QStringLiteral("unposted")).isEmpty()) << Road::joined(road.rows(QStringLiteral("unposted")));
    EXPECT_EQ(inBook(road, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE POSTED = 0")), "0");
    EXPECT_EQ(inBook(road, QStringLiteral("SELECT COUNT(*), SUM(YEAR_IS_CLOSED) FROM FISCAL_YEAR_PERIODS")), "2 1");
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1 AND (SHUT_DOWN <> 1 OR CLOSING_FLAG <> 0)")
                                             .arg(year)),
              "0");
    // The closing vouchers of both branches: posted, each balanced.
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT COUNT(DISTINCT V.BRANCH_ID), MIN(V.POSTED) FROM JOURNAL_VOUCHERS V WHERE V.FISCAL_YEAR = %1"
                  " AND V.PERIOD_NO = 13").arg(year)),
              "2 1");
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT COUNT(*) FROM JOURNAL_VOUCHERS V WHERE V.FISCAL_YEAR = %1 AND V.PERIOD_NO = 13 AND"
                  " (SELECT SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = V.VOUCHER_ID) <> 0").arg(year)),
              "0");
    // The new year's opening balances: each balance-sheet account opens with
    // its balance at the year's end (its period-13 entries only for the
    // retained earnings), revenue and expense open at nothing, and the
    // opening balances sum to zero.
    const QString yearEnd = QStringLiteral(
        "COALESCE(G.OPEN_BALANCE, 0) + COALESCE(G.PERIOD1_BALANCE, 0) + COALESCE(G.PERIOD2_BALANCE, 0)"
        " + COALESCE(G.PERIOD3_BALANCE, 0) + COALESCE(G.PERIOD4_BALANCE, 0) + COALESCE(G.PERIOD5_BALANCE, 0)"
        " + COALESCE(G.PERIOD6_BALANCE, 0) + COALESCE(G.PERIOD7_BALANCE, 0) + COALESCE(G.PERIOD8_BALANCE, 0)"
        " + COALESCE(G.PERIOD9_BALANCE, 0) + COALESCE(G.PERIOD10_BALANCE, 0) + COALESCE(G.PERIOD11_BALANCE, 0)"
        " + COALESCE(G.PERIOD12_BALANCE, 0)");
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT COUNT(*) FROM GL_ACC_BALANCES G JOIN ACCOUNTS A ON A.ACCOUNT_ID = G.ACCOUNT_ID JOIN FINANCIAL F ON"
                  " F.FINANCIAL_ID = A.FINANCIAL_ID LEFT JOIN GL_ACC_BALANCES N ON N.ACCOUNT_ID = G.ACCOUNT_ID AND"
                  " N.FISCAL_YEAR_START = %2 WHERE G.FISCAL_YEAR_START = %1 AND F.CLASS IN (1, 2) AND A.FINANCIAL_ID NOT IN"
                  " (SELECT RETAINED_EARNINGS FROM COMPANY) AND A.FINANCIAL_ID NOT IN (SELECT INCOME_SUMMARY FROM COMPANY)"
                  " AND A.FINANCIAL_ID NOT IN (SELECT DIVIDEND FROM COMPANY) AND A.FINANCIAL_ID NOT IN (SELECT"
                  " ACCRUED_INCOME_TAX_ACC FROM COMPANY) AND A.FINANCIAL_ID NOT IN (SELECT TRANSFER_FINAN_ID FROM COMPANY)"
                  " AND COALESCE(N.OPEN_BALANCE, 0) <> %3")
                                             .arg(year, next, yearEnd)),
              "0");
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT COUNT(*) FROM GL_ACC_BALANCES N JOIN ACCOUNTS A ON A.ACCOUNT_ID = N.ACCOUNT_ID JOIN FINANCIAL F ON"
                  " F.FINANCIAL_ID = A.FINANCIAL_ID WHERE N.FISCAL_YEAR_START = %1 AND F.CLASS IN (3, 4) AND"
                  " COALESCE(N.OPEN_BALANCE, 0) <> 0").arg(next)),
              "0");
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT IIF(COUNT(*) > 0 AND SUM(N.OPEN_BALANCE) = 0, 'balanced', 'not balanced') FROM GL_ACC_BALANCES N"
                  " WHERE N.FISCAL_YEAR_START = %1 AND N.OPEN_BALANCE <> 0").arg(next)),
              "balanced");
    // The year's income, revenue less expense, went into the retained
    // earnings' opening balance.
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT IIF((SELECT COALESCE(SUM(N.OPEN_BALANCE), 0) FROM GL_ACC_BALANCES N JOIN ACCOUNTS A ON A.ACCOUNT_ID ="
                  " N.ACCOUNT_ID WHERE N.FISCAL_YEAR_START = %2 AND A.FINANCIAL_ID = (SELECT RETAINED_EARNINGS FROM COMPANY))"
                  " - (SELECT COALESCE(SUM(%3), 0) FROM GL_ACC_BALANCES G JOIN ACCOUNTS A ON A.ACCOUNT_ID = G.ACCOUNT_ID"
                  " WHERE G.FISCAL_YEAR_START = %1 AND A.FINANCIAL_ID = (SELECT RETAINED_EARNINGS FROM COMPANY))"
                  " = (SELECT COALESCE(SUM(%3), 0) FROM GL_ACC_BALANCES G JOIN ACCOUNTS A ON A.ACCOUNT_ID = G.ACCOUNT_ID"
                  " JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID WHERE G.FISCAL_YEAR_START = %1 AND F.CLASS IN (3, 4)),"
                  " 'income carried', 'income lost') FROM RDB$DATABASE")
                                             .arg(year, next, yearEnd)),
              "income carried");
    // The window's log tells the steps done.
    for (const char* step : {"General preparation", "Creating voucher to move revenue to equity"})
        EXPECT_TRUE(road.value(QStringLiteral("Memo1")).contains(road.shown(QString::fromLatin1(step))))
            << step << "\n" << road.value(QStringLiteral("Memo1")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, YearClosingRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- An asset entered and moved.

class AssetRoad : public ::testing::TestWithParam<Language> {};

// Workbook, General, Assets: the list shows the sample's assets. "&New"
// opens the record at once (the sample has asset types); its name, class (a
// consumable), type of that class, quantity and cost typed and picked (the
// dates not entered show blank), "&Update". Then "Movement details" on the
// list: "&New", three of them issued to a department, "&Update". Both lists
// name the class and the departments. The book
// holds the asset with seven left and its movement.
TEST_P(AssetRoad, AConsumableIsEnteredAndPartOfItIssued)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Assets"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("sample assets"));
    road.click(QStringLiteral("btnNew"));
    road.fill(QStringLiteral("edNAME"), QStringLiteral("Printer paper"));
    road.fill(QStringLiteral("edDESCRIPTION"), QStringLiteral("A4 boxes"));
    road.pickFromList(QStringLiteral("Class"), sampleNames(road)("Consumable", "مستهلكات"));
    road.pickFromList(QStringLiteral("Type"), sampleNames(road)("Stationery", "قرطاسية"));
    road.fill(QStringLiteral("edQUANTITY_LEFT"), QStringLiteral("10"));
    road.fill(QStringLiteral("edPURCHASE_COST"), QStringLiteral("250"));
    road.read(QStringLiteral("dtpACQUIRED_DATE"));
    road.shot(QStringLiteral("asset-record"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("btnUpdate"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("assets"));
    road.click(QStringLiteral("Movement details"));
    road.waitWindow(QStringLiteral("fmAssetMvmnt"));
    road.click(QStringLiteral("btnNew"));
    road.fill(QStringLiteral("edQUANTITY"), QStringLiteral("3"));
    road.fill(QStringLiteral("edCOMMENTS"), QStringLiteral("For the office"));
    road.pickFromList(QStringLiteral("Department"), sampleNames(road)("Accounts", "الحسابات"));
    road.read(QStringLiteral("dtpMOVEMENT_DATE"));
    road.shot(QStringLiteral("asset-movement"));
    road.readLatin(QStringLiteral("fmAssetMvmnt"));
    road.expectWholeButtons(QStringLiteral("fmAssetMvmnt"));
    road.click(QStringLiteral("btnUpdate"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("movements"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT CLASS, CATAGORY, CAST(QUANTITY_LEFT AS INTEGER), CAST(PURCHASE_COST AS INTEGER), COALESCE(CAST(ACQUIRED_DATE AS"
                  " VARCHAR(10)), 'no date') FROM ASSETS WHERE NAME = 'Printer paper'")),
              "1 1 7 250 no date");
    EXPECT_EQ(inBook(road, QStringLiteral(
                  "SELECT CAST(M.QUANTITY AS INTEGER), M.COMMENTS FROM ASSET_MOVEMENTS M JOIN ASSETS A ON A.ASSET_ID = M.ASSET_ID"
                  " WHERE A.NAME = 'Printer paper'")),
              "3 For the office");
    if (road.arabic()) {
        EXPECT_EQ(latinTexts(road, {QStringLiteral("Printer paper"), QStringLiteral("A4 boxes"), QStringLiteral("For the office")}),
                  QStringList());
        // The movements' column titles are Arabic words, none left in English.
        for (const QString& title : road.titles(QStringLiteral("movements")))
            EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << title.toStdString();
    }
    // Dates not entered show blank, not as day 0.
    EXPECT_EQ(road.value(QStringLiteral("dtpACQUIRED_DATE")).trimmed(), QString());
    EXPECT_EQ(road.value(QStringLiteral("dtpMOVEMENT_DATE")).trimmed(), QString());
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("assets")))
        listed = listed || row.contains(QStringLiteral("Printer paper"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("assets")));
    const QString laptop = sampleNames(road)("Accounts laptop", "حاسوب الحسابات");
    bool sampleListed = false;
    for (const QStringList& row : road.rows(QStringLiteral("sample assets")))
        sampleListed = sampleListed || row.contains(laptop);
    EXPECT_TRUE(sampleListed) << Road::joined(road.rows(QStringLiteral("sample assets")));
    EXPECT_EQ(road.rows(QStringLiteral("movements")).size(), 1) << Road::joined(road.rows(QStringLiteral("movements")));
    // The lists name the class and the departments, not their numbers.
    for (const QStringList& row : road.rows(QStringLiteral("sample assets")))
        if (row.contains(laptop)) {
            for (const QString& name : {sampleNames(road)("Tools", "أدوات"), sampleNames(road)("Accounts", "الحسابات")})
                EXPECT_TRUE(row.contains(name)) << row.join(u'|').toStdString();
        }
    EXPECT_TRUE(road.rows(QStringLiteral("movements")).value(0).contains(sampleNames(road)("Accounts", "الحسابات")))
        << Road::joined(road.rows(QStringLiteral("movements")));
}

INSTANTIATE_TEST_SUITE_P(Roads, AssetRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

} // namespace closing_roads
