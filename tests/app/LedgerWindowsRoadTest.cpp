// Roads through the general ledger's windows: the chart of accounts
// design, the workbook's categories, the owners' drawings and the currency
// conversion of a period, walked from the program's first run with mouse
// clicks and keys, in English and in Arabic.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using Language = Road::Language;

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// One of the rows a grid showed holds every one of the cells.
bool shownInARow(const QList<QStringList>& rows, const QStringList& cells)
{
    for (const QStringList& row : rows) {
        if (std::all_of(cells.begin(), cells.end(), [&row](const QString& cell) { return row.contains(cell); }))
            return true;
    }
    return false;
}

// Accounting utilities, Accounts, New: "Create Financial category" makes
// the travel category 4350 (an expense, debit, normal account), the account
// takes it with the head office as its branch, Update: back on the design
// window. Looked at: the dialogs' buttons whole, and their pictures.
void makeTheTravelAccount(Road& road, bool looked)
{
    const auto named = sampleNames(road);
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Accounts"));
    road.waitWindow(QStringLiteral("fmAccDesign"));
    road.click(QStringLiteral("btnNew"));
    road.waitWindow(QStringLiteral("fmAccountDetail"));
    road.click(QStringLiteral("Create Financial category"));
    road.waitWindow(QStringLiteral("fmFinanceDetail"));
    road.fill(QStringLiteral("edFINANCIAL_ID"), QStringLiteral("4350"));
    road.fill(QStringLiteral("edDESCRIPTION"), QStringLiteral("Travel"));
    road.pickFromList(QStringLiteral("Account class"), named("EXPENSE", "مصروفات"));
    road.pickFromList(QStringLiteral("Account group"), named("Normal Account", "حساب عادي"));
    road.pickFromList(QStringLiteral("Account normal type"), named("DEBIT", "مدين"));
    if (looked) {
        road.expectWholeButtons(QStringLiteral("fmFinanceDetail"));
        road.shot(QStringLiteral("design-new-category"));
    }
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmAccountDetail"));
    road.pickFromList(QStringLiteral("Branch"), named("Main Branch", "الفرع الرئيسي"));
    if (looked) {
        road.expectWholeButtons(QStringLiteral("fmAccountDetail"));
        road.shot(QStringLiteral("design-new-account"));
    }
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmAccDesign"));
}
}

// ---- The chart of accounts design.

class AccountDesignRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Accounts: on the accounts page, New; in the
// account's dialog "Create Financial category" makes the travel category
// 4350 (an expense, debit, normal account) and the account takes it; the
// head office picked as its branch, Update. The design's account list
// shows the new account 4350-00 with its category's class, and the book
// holds the category and the account of the head office.
TEST_P(AccountDesignRoad, AnAccountMadeWithItsNewCategoryIsInTheChartAndTheBook)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    makeTheTravelAccount(road, true);
    road.see(QStringLiteral("dbgAccount"), QStringLiteral("accounts"));
    road.shot(QStringLiteral("design-accounts"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(
                  QStringLiteral("SELECT DESCRIPTION, CLASS, NORMAL, \"GROUP\" FROM FINANCIAL WHERE FINANCIAL_ID = 4350"))),
              "Travel 4 2 1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT ACCOUNT_NAME, BRANCH_ID, COALESCE(SUSPENDED, 0) FROM ACCOUNTS WHERE FINANCIAL_ID = 4350"))),
              "4350-00 0 0");
    EXPECT_TRUE(shownInARow(road.rows(QStringLiteral("accounts")),
                       {QStringLiteral("4350-00"), QStringLiteral("Travel"), named("EXPENSE", "مصروفات")}))
        << Road::joined(road.rows(QStringLiteral("accounts")));
}

INSTANTIATE_TEST_SUITE_P(Roads, AccountDesignRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Account generation.

class AccountGenerationRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Accounts: the travel category 4350 and its head
// office account made as the design road makes them; Account Creation,
// Select financial catagory, every category ticked; Account Creation,
// Generate: OK to the structure's warning, Yes to the reminder, Generate
// for all branches (every other category has its branch's account), Yes to
// "Save the changes?". The design's list and the book hold the new account
// 4350-01 of branch 1; in the workbook a new journal voucher's line typed
// 4350-01 is named at once from the account lookups the save told of it.
TEST_P(AccountGenerationRoad, AGeneratedAccountIsInTheListTheBookAndTheLookups)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    makeTheTravelAccount(road, false);
    road.click(QStringLiteral("Account Creation"));
    road.click(QStringLiteral("Select financial category"));
    road.click(QStringLiteral("btnSelAll"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmAccDesign"));
    road.click(QStringLiteral("Account Creation"));
    road.click(QStringLiteral("Generate"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmGenerateAcc"));
    road.shot(QStringLiteral("generation"));
    road.click(QStringLiteral("btnGenerate"));
    road.expect(QStringLiteral("Save the changes?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmAccDesign"));
    road.see(QStringLiteral("dbgAccount"), QStringLiteral("accounts"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.newItemLine(true);
    road.typeAccount(QStringLiteral("4350-01"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("lines"));
    road.shot(QStringLiteral("generated-account-on-a-line"));
    road.click(QStringLiteral("Cancel"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT ACCOUNT_NAME, BRANCH_ID, ACCOUNT_SIGNATURE FROM ACCOUNTS WHERE FINANCIAL_ID = 4350 ORDER BY BRANCH_ID"))),
              "4350-00 0 00000\n4350-01 1 00000");
    EXPECT_TRUE(shownInARow(road.rows(QStringLiteral("accounts")), {QStringLiteral("4350-01"), QStringLiteral("Travel")}))
        << Road::joined(road.rows(QStringLiteral("accounts")));
    const QList<QStringList> lines = road.rows(QStringLiteral("lines"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(shownInARow(lines, {QStringLiteral("4350-01"), QStringLiteral("Travel:") + named("Jeddah Branch", "فرع جدة")}))
        << Road::joined(lines);
}

INSTANTIATE_TEST_SUITE_P(Roads, AccountGenerationRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The workbook's financial categories.

class CategoryRoad : public ::testing::TestWithParam<Language> {};

// General Ledger, Financial categories, New: the consulting revenue
// category 3300 (revenue, credit, normal account) typed and picked in the
// category's frame, Update: the list shows it with its class and type, and
// the book holds it.
TEST_P(CategoryRoad, ANewCategoryIsListedAndKept)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("&Financial categories"));
    road.click(QStringLiteral("&New"));
    road.fill(QStringLiteral("edFINANCIAL_ID"), QStringLiteral("3300"));
    road.fill(QStringLiteral("edDESCRIPTION"), QStringLiteral("Consulting"));
    road.pickFromList(QStringLiteral("Account class"), named("REVENUE", "إيرادات"));
    road.pickFromList(QStringLiteral("Account group"), named("Normal Account", "حساب عادي"));
    road.pickFromList(QStringLiteral("Account normal type"), named("CREDIT", "دائن"));
    road.shot(QStringLiteral("workbook-new-category"));
    road.click(QStringLiteral("&Update"));
    road.expect(QStringLiteral("Financial Id"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("categories"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(
                  QStringLiteral("SELECT DESCRIPTION, CLASS, NORMAL, \"GROUP\" FROM FINANCIAL WHERE FINANCIAL_ID = 3300"))),
              "Consulting 3 1 1");
    EXPECT_TRUE(shownInARow(road.rows(QStringLiteral("categories")),
                       {QStringLiteral("3300"), QStringLiteral("Consulting"), named("REVENUE", "إيرادات"),
                        named("CREDIT", "دائن")}))
        << Road::joined(road.rows(QStringLiteral("categories")));
}

INSTANTIATE_TEST_SUITE_P(Roads, CategoryRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Owners' drawings.

class MoneyDrawRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Money drawing, New entry (its date blank): 2500 drawn from the head
// office bank (picked with "..."), Update, Post; the notice to review the
// voucher answered; the list says the drawing is posted. In the workbook
// the drawing's voucher is opened from the journal vouchers and posted.
// The book holds the entry posted with its voucher: the dividends debited,
// the bank's account credited, the voucher balanced and posted.
TEST_P(MoneyDrawRoad, ADrawingBecomesItsVoucherWhichIsPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("&Money drawing"));
    road.waitWindow(QStringLiteral("fmMoneyDraw"));
    road.click(QStringLiteral("New entry"));
    road.fill(QStringLiteral("Draw amount"), QStringLiteral("2500"));
    road.read(QStringLiteral("date"));
    road.click(QStringLiteral("BitBtn7"));
    road.waitWindow(QStringLiteral("fmSelectRecord"));
    road.clickItem(named("Head office bank", "بنك المركز الرئيسي"));
    road.click(QStringLiteral("Select"));
    road.fill(QStringLiteral("remarks"), QStringLiteral("Road drawing"));
    road.expectWholeButtons(QStringLiteral("fmMoneyDraw"));
    road.shot(QStringLiteral("money-drawing"));
    road.click(QStringLiteral("&Update"));
    road.click(QStringLiteral("&Post"));
    road.expect(QStringLiteral("Review and post the created journal voucher"));
    road.click(QStringLiteral("Yes"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("drawings"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.clickItem(QStringLiteral("Money drawing by owners"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> entry = road.bookRows(QStringLiteral(
        "SELECT D.POSTED, CAST(D.AMOUNT AS INTEGER), D.VOUCHER_ID, V.POSTED FROM MONEY_DRAWS D"
        " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = D.VOUCHER_ID WHERE D.REMARKS = 'Road drawing'"));
    // The new entry's date is blank until one is picked.
    EXPECT_EQ(road.value(QStringLiteral("date")).trimmed(), QString()) << road.value(QStringLiteral("date")).toStdString();
    ASSERT_EQ(entry.size(), 1) << Road::joined(entry);
    EXPECT_EQ(entry[0][0], QStringLiteral("1"));
    EXPECT_EQ(entry[0][1], QStringLiteral("2500"));
    EXPECT_EQ(entry[0][3], QStringLiteral("1")) << "the drawing's voucher is posted";
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.FINANCIAL_ID, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHER_ITEMS I"
                  " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.VOUCHER_ID = %1 ORDER BY I.AMOUNT")
                                                     .arg(entry[0][2]))),
              "1005 -2500\n5300 2500");
    EXPECT_TRUE(shownInARow(road.rows(QStringLiteral("drawings")), {QStringLiteral("2,500.00"), named("YES", "نعم")}))
        << Road::joined(road.rows(QStringLiteral("drawings")));
}

INSTANTIATE_TEST_SUITE_P(Roads, MoneyDrawRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The currency conversion of a period being closed.

class CurrencyWizardRoad : public ::testing::TestWithParam<Language> {};

namespace {
// The Jeddah branch's last period on its check list: no voucher left
// unposted, "&Next", then "Currency Conversion Wizard".
void openCurrencyWizard(Road& road)
{
    road.openPeriodCheckList(sampleNames(road)("Jeddah Branch", "فرع جدة"));
    road.click(QStringLiteral("Check for unposted vouchers"));
    road.expect(QStringLiteral("All JV are posted"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("&Next"));
    road.click(QStringLiteral("Currency Conversion Wizard"));
    road.waitWindow(QStringLiteral("fmCurConvertJvWizard"));
}

// Create, and Yes to the question whether no more currency postings come.
void createConversion(Road& road)
{
    road.click(QStringLiteral("Create"));
    road.expect(QStringLiteral("You should not post anymore journal voucher records to this period that affects currency related"
                               " accounts. Posting such records will jeopardize the accuracy of the currency adjusting journal"
                               " voucher. Sure to continue?"));
    road.click(QStringLiteral("Yes"));
}

// Nothing to convert: the warning that the wizard covers the currency data
// only, then the word to go on with the closing.
void nothingConverted(Road& road)
{
    road.expect(QStringLiteral("or currency data, the user has to enter it manually"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Continue closing the period after posting the currency conversion record"));
    road.click(QStringLiteral("OK"));
}

// A voucher written: the user opens it at once (its lines seen as `as`),
// posts it, closes the wizard (named) and confirms the voucher to the
// check list.
void postTheWrittenVoucher(Road& road, const QString& wizard, const QString& as)
{
    road.expect(QStringLiteral("The currency conversion was created successfully."));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("or currency data, the user has to enter it manually"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Do you want to check, correct and post the voucher now in order to continue with period closing?."));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.see(QStringLiteral("itemsGrid"), as);
    road.shot(as);
    road.click(QStringLiteral("Post"));
    road.waitWindow(wizard);
    road.expectDisabled(QStringLiteral("Create"));
    road.click(QStringLiteral("Close"));
    road.expect(QStringLiteral("Currency journal voucher were created successfully?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmPerCloseCheckList"));
}

// The wizard's rate list (seen as `as`) under its titles in words: the
// dollar alone, under its own country, at 3.75.
void expectTheDollarAlone(const Road& road, const QString& as)
{
    const QStringList titles = road.titles(as);
    ASSERT_EQ(titles.size(), 2);
    if (road.arabic()) {
        for (const QString& title : titles)
            EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << title.toStdString();
    } else {
        EXPECT_EQ(titles, QStringList({QStringLiteral("Country"), QStringLiteral("Exchange rate")}));
    }
    const QList<QStringList> rates = road.rows(as);
    ASSERT_EQ(rates.size(), 1) << Road::joined(rates);
    EXPECT_TRUE(rates[0].last().startsWith(QStringLiteral("3.75"))) << Road::joined(rates);
    // The dollar's country is its own, not the first country paying in it.
    EXPECT_EQ(rates[0].first(), sampleNames(road)("United States", "الولايات المتّحدة")) << Road::joined(rates);
}
}

// Accounting utilities, Close period: the last period of the Jeddah branch
// (the earlier ones left as they are), "Close period"; on the check list
// "Check for unposted vouchers", "&Next", then "Currency Conversion
// Wizard": the wizard lists the dollar's rate under its own country (the
// United States); Create,
// the question answered Yes: nothing is owed in dollars, so the wizard
// warns that it covers the currency data only and says to go on with the
// closing; Close. The check list then offers no second wizard and leads on
// to the job costing page; the book holds no conversion voucher and the
// branch period at its currency step, not shut.
TEST_P(CurrencyWizardRoad, TheWizardIsRunToItsEndOnTheSample)
{
    Road road(GetParam());
    road.startAsSampleManager();
    openCurrencyWizard(road);
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("rates"));
    road.readLatin(QStringLiteral("fmCurConvertJvWizard"));
    road.shot(QStringLiteral("currency-wizard"));
    createConversion(road);
    nothingConverted(road);
    road.shot(QStringLiteral("currency-wizard-done"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmPerCloseCheckList"));
    road.expectDisabled(QStringLiteral("Currency Conversion Wizard"));
    road.click(QStringLiteral("btnNext1"));
    road.expect(QStringLiteral("continue"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    expectTheDollarAlone(road, QStringLiteral("rates"));
    // Nothing is owed in dollars: no voucher, and the currency step is done.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 106"))), "0");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CLOSING_FLAG, SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 1 AND END_DATE ="
                  " (SELECT MAX(END_DATE) FROM BRANCH_PERIODS WHERE BRANCH_ID = 1)"))),
              "1 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, CurrencyWizardRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class CardWizardRoad : public ::testing::TestWithParam<Language> {};

// The Jeddah branch's check list as in CurrencyWizardRoad: the currency
// wizard ends with nothing to convert, which leaves the credit card wizard
// to run: "Credit card Conversion Wizard". The company card's dollar
// account holds the sample's dollar charges, so the wizard lists the
// dollar's rate; Create, Yes: the card conversion voucher is written, the
// user opens it at once, posts it and confirms it to the check list, which
// offers the card wizard no more. The book holds the voucher posted and
// balanced: the card's dollar account moved by (rate - 1) x its balance,
// the dollar's exchange gain or loss the other way; the branch period at
// its card step.
TEST_P(CardWizardRoad, TheCompanyCardsDollarChargesAreRevalued)
{
    Road road(GetParam());
    road.startAsSampleManager();
    openCurrencyWizard(road);
    createConversion(road);
    nothingConverted(road);
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmPerCloseCheckList"));
    road.click(QStringLiteral("Credit card Conversion Wizard"));
    road.waitWindow(QStringLiteral("fmCardCurConvertJvWizard"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("card rates"));
    road.readLatin(QStringLiteral("fmCardCurConvertJvWizard"));
    road.shot(QStringLiteral("card-wizard"));
    createConversion(road);
    postTheWrittenVoucher(road, QStringLiteral("fmCardCurConvertJvWizard"), QStringLiteral("card conversion"));
    road.expectDisabled(QStringLiteral("Credit card Conversion Wizard"));
    road.shot(QStringLiteral("card-wizard-done"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    expectTheDollarAlone(road, QStringLiteral("card rates"));
    if (road.arabic()) {
        EXPECT_TRUE(road.latinTexts().isEmpty()) << road.latinTexts().join(u'|').toStdString();
    }

    // The conversion voucher posted in the period closed, its reversal
    // waiting in the next one.
    const QList<QStringList> vouchers = road.bookRows(QStringLiteral(
        "SELECT V.VOUCHER_ID, V.POSTED, V.BRANCH_ID FROM JOURNAL_VOUCHERS V WHERE V.SUB_LEDGER = 106 ORDER BY V.PERIOD"));
    ASSERT_EQ(vouchers.size(), 2) << Road::joined(vouchers);
    EXPECT_EQ(vouchers[0].mid(1, 2), QStringList({QStringLiteral("1"), QStringLiteral("1")})) << Road::joined(vouchers);
    EXPECT_EQ(vouchers[1][1], QStringLiteral("0")) << Road::joined(vouchers);
    // The card's dollar account at the end of the period, before the
    // voucher, moved by (3.75 - 1) times that balance.
    const QList<QStringList> balance = road.bookRows(
        QStringLiteral("SELECT CAST(SUM(I.AMOUNT) * 275 AS BIGINT) FROM JOURNAL_VOUCHER_ITEMS I"
                       " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                       " WHERE A.ACCOUNT_NAME = '2150-00-840' AND V.POSTED = 1 AND V.SUB_LEDGER <> 106"
                       " AND V.PERIOD <= (SELECT PERIOD FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1)")
            .arg(vouchers[0][0]));
    ASSERT_EQ(balance.size(), 1);
    const QList<QStringList> lines = road.bookRows(
        QStringLiteral("SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT * 100 AS BIGINT) FROM JOURNAL_VOUCHER_ITEMS I"
                       " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.VOUCHER_ID = %1 ORDER BY I.ITEM_NO")
            .arg(vouchers[0][0]));
    // The card's account is the head office's, the gain or loss the
    // branch's: the posting adds the lines between the two branches.
    ASSERT_GE(lines.size(), 2) << Road::joined(lines);
    EXPECT_EQ(lines[0], QStringList({QStringLiteral("2150-00-840"), balance[0][0]})) << Road::joined(lines);
    EXPECT_EQ(lines[1], QStringList({QStringLiteral("4700-01"), QString::number(-balance[0][0].toLongLong())}))
        << Road::joined(lines);
    qint64 sum = 0;
    for (const QStringList& line : lines)
        sum += line[1].toLongLong();
    EXPECT_EQ(sum, 0) << Road::joined(lines);
    bool shown = false;
    for (const QStringList& row : road.rows(QStringLiteral("card conversion")))
        shown = shown || row.contains(QStringLiteral("2150-00-840"));
    EXPECT_TRUE(shown) << Road::joined(road.rows(QStringLiteral("card conversion")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CLOSING_FLAG, SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 1 AND END_DATE ="
                  " (SELECT PERIOD FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1)").arg(vouchers[0][0]))),
              "2 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, CardWizardRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// What a Jeddah customer owes in dollars, 1000 riyals' worth, booked on a
// voucher of this month and posted; then the Jeddah branch's last period,
// its check list and the currency wizard: Create writes the conversion
// voucher, which the user opens at once, posts, and confirms to the check
// list. The book holds the voucher of the period and branch balanced and
// posted, the dollars' revaluation account debited with (3.75 - 1) x 1000
// and the exchange gain or loss credited with it, its reversal waiting in
// the next period, and the branch period at its currency step.
TEST_P(CurrencyWizardRoad, ADollarBalanceIsRevaluedByTheVoucherTheWizardWrites)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Dollar receivable"));
    const struct {
        const char* account;
        const char* column;
    } lines[] = {{"1120-01", "Debit"}, {"1010-01", "Credit"}};
    for (const auto& line : lines) {
        road.newItemLine(&line == lines);
        road.typeAccount(QString::fromLatin1(line.account));
        road.typeAmount(QString::fromLatin1(line.column), QStringLiteral("1000"));
    }
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("&Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    openCurrencyWizard(road);
    createConversion(road);
    postTheWrittenVoucher(road, QStringLiteral("fmCurConvertJvWizard"), QStringLiteral("conversion"));
    road.expectDisabled(QStringLiteral("Currency Conversion Wizard"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The conversion voucher in the period closed, and its reversal, left
    // unposted, in the next one.
    const QList<QStringList> vouchers = road.bookRows(QStringLiteral(
        "SELECT V.VOUCHER_ID, V.POSTED, V.BRANCH_ID, EXTRACT(MONTH FROM V.PERIOD), CAST(SUM(I.AMOUNT) * 100 AS BIGINT)"
        " FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
        " WHERE V.SUB_LEDGER = 106 GROUP BY V.VOUCHER_ID, V.POSTED, V.BRANCH_ID, V.PERIOD ORDER BY V.PERIOD"));
    ASSERT_EQ(vouchers.size(), 2) << Road::joined(vouchers);
    EXPECT_EQ(vouchers[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("0")}))
        << Road::joined(vouchers);
    EXPECT_EQ(vouchers[1].mid(1), QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}))
        << Road::joined(vouchers);
    const QString itemsOf = QStringLiteral("SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHER_ITEMS I"
                                         " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.VOUCHER_ID = %1 ORDER BY I.ITEM_NO");
    EXPECT_EQ(Road::joined(road.bookRows(itemsOf.arg(vouchers[0][0]))), "1130-01 2750\n4700-01 -2750");
    EXPECT_EQ(Road::joined(road.bookRows(itemsOf.arg(vouchers[1][0]))), "1130-01 -2750\n4700-01 2750");
    bool shown = false;
    for (const QStringList& row : road.rows(QStringLiteral("conversion")))
        shown = shown || (row.contains(QStringLiteral("1130-01")) && row.contains(QStringLiteral("2,750.00")));
    EXPECT_TRUE(shown) << Road::joined(road.rows(QStringLiteral("conversion")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CLOSING_FLAG, SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 1 AND END_DATE ="
                  " (SELECT PERIOD FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1)").arg(vouchers[0][0]))),
              "1 0");
}
