// The general-ledger reports of the report frames: the lists they fill from
// the frames' choices and the reports read back from PDF.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportSystem.h"
#include "reports/GlReportLists.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Builds a small 2019 book, fills the general-ledger report lists from it and compares them with
// expected rows, or prints them to PDF and searches the text read back. Vouchers and balance cells
// are written by plain SQL; the fill functions then load the client datasets of book.dm(), which
// the row helpers walk through. Tests that write balance cells directly call reloadLedger before
// the next fill, and the account list is filled before the voucher items. The report data module,
// the printing language and the open report family are globals, so the fixture sets them for each
// test.
constexpr int GlReportYear = 43466; // FISCAL_YEAR_START of 2019

// Googletest builds a new fixture for each test, so accounts, vouchers and categories added by one
// test are not seen by the next. Cash and rent belong to branch 1 and bank to branch 2; the branch
// cases depend on that split.
class GlReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // dmReport is a raw global pointer. The fixture owns the object from here until TearDown
        // deletes it.
        dmReport = new TdmReport;
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // The value is process-wide and would otherwise carry over from whichever test ran before.
        OpenReportFamily = -1;
        // 2 prints in English and 1 in Arabic, as the language cases at the end show. The English
        // texts searched for in most tests rely on this default.
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        // The sample file is asked for only to find its folder; the definitions are then copied by
        // name. The name is appended directly to ReportsFolder(), so that path has to end with a
        // separator.
        const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
        for (const char* family : {"ENG_GENERAL_LEDGER.orpt", "ENG_ACCOUNTS.orpt", "ARB_GENERAL_LEDGER.orpt", "ARB_ACCOUNTS.orpt"})
            QFile::copy(sources.filePath(QString::fromLatin1(family)), ApplicData::ReportsFolder() + QString::fromLatin1(family));
        // The last argument is the financial class. Class 1 gets two categories and class 5 none,
        // which the selection by class needs for its two-part and its empty condition.
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Bank"), 1);
        book.addCategory(4100, QStringLiteral("Rent"), 4);
        cash = book.addAccount(1100, 1);
        bank = book.addAccount(1200, 2);
        rent = book.addAccount(4100, 1);
        book.addCalendarYear(2019);
        book.createLedger();
    }
    // The interaction is removed before the module is deleted, and the pointer is cleared so that
    // no later test finds a dangling one.
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        delete dmReport;
        dmReport = nullptr;
    }

    // A voucher written as it stands in the book: its items on the accounts
    // with the amounts given.
    qint64 voucher(const char* description, const QDate& period, std::initializer_list<std::pair<qint64, const char*>> items)
    {
        // The number is raised before use, so the first voucher of a test is 501 and later calls
        // get higher numbers.
        const qint64 key = ++m_nextVoucher;
        // The place marker %2 occurs twice and one arg call fills both, so a voucher counts as
        // entered at 10:00 on its period's day. The description is pasted between quotes and must
        // not contain a quote itself.
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON,"
                                           " DESCRIPTION, LEDGER_ID, SUB_LEDGER, BRANCH_ID, POSTED)"
                                           " VALUES (%1, '%2', %3, '%2 10:00:00', '%4', 1, 101, 1, 0)")
                                .arg(key)
                                .arg(period.toString(Qt::ISODate))
                                .arg(GlReportYear)
                                .arg(QString::fromLatin1(description)));
        int item = 0;
        // Items are numbered from 1 in the order given, and an account may occur more than once.
        // Amounts go into the statement as text, so "10.25" does not pass through a binary
        // floating-point value. Nothing here requires the items to add up to zero.
        for (const auto& [account, amount] : items)
            book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                               " VALUES (%1, %2, %3, %4)")
                                    .arg(key)
                                    .arg(++item)
                                    .arg(account)
                                    .arg(QString::fromLatin1(amount)));
        return key;
    }

    // Sets the opening balance and the first period's balance and budget of one account. On an
    // existing row the other period cells keep their values, because the statement names only
    // these three.
    void totalsRow(qint64 account, const char* open, const char* period1, const char* budget1)
    {
        book.conn().execute(QStringLiteral("UPDATE OR INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE,"
                                           " PERIOD1_BALANCE, PERIOD1_BUDGET) VALUES (%1, %2, %3, %4, %5)")
                                .arg(account)
                                .arg(GlReportYear)
                                .arg(QString::fromLatin1(open), QString::fromLatin1(period1), QString::fromLatin1(budget1)));
    }

    // A period is known by the last day of its month: the first of the month, one month on, one
    // day back. Period 2 gives 2019-02-28, and period 12 passes through 2020-01-01 to 2019-12-31.
    // Months must be 1 to 12. The window stays in period mode unless a test sets DateMode.
    static GlReportWindow periods(int from, int to)
    {
        GlReportWindow window;
        window.FiscalYear = GlReportYear;
        window.FromPeriod = QDate(2019, from, 1).addMonths(1).addDays(-1);
        window.ToPeriod = QDate(2019, to, 1).addMonths(1).addDays(-1);
        return window;
    }

    // The rows of cdsAccVouchItems as "account voucher debit credit".
    QStringList voucherRows()
    {
        // An empty debit or credit leaves its place empty, so a credit row has two spaces before
        // the amount and a debit row ends in a space. Expected rows must keep those spaces. The
        // rows come in the dataset's own order, so comparing them also checks the sorting.
        QStringList rows;
        ClientDataSet& items = *book.dm().cdsAccVouchItems;
        for (items.first(); !items.eof(); items.next())
            rows.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(items.fieldByName(QStringLiteral("AccountId")).asLargeInt())
                            .arg(items.fieldByName(QStringLiteral("JvId")).asLargeInt())
                            .arg(items.fieldByName(QStringLiteral("Debit")).asString(),
                                 items.fieldByName(QStringLiteral("Credit")).asString()));
        return rows;
    }

    // Returns the numbers in list order, so a comparison checks the sorting as well as the choice.
    // The cursor is left at the end of the list.
    QStringList listedAccounts(ClientDataSet& list)
    {
        QStringList ids;
        for (list.first(); !list.eof(); list.next())
            ids.append(list.fieldByName(QStringLiteral("ACCOUNT_ID")).asString());
        return ids;
    }

    QString file(const char* name) { return book.fixture.home().home.path(QString::fromLatin1(name)); }

    LedgerBook book;
    qint64 cash = 0, bank = 0, rent = 0;
    qint64 m_nextVoucher = 500;
};
}

// Two items of one voucher on one account make one row with their sum.
TEST_F(GlReports, AnAccountsItemsOfOneVoucherMakeOneRowWithTheirSum)
{
    // The two rent items must merge to 100 + 50 = 150, while the cash item stays a row of its own.
    const qint64 march = voucher("March rent", QDate(2019, 3, 31), {{rent, "100"}, {rent, "50"}, {cash, "-150"}});
    // A voucher with a zero amount still makes a row. Its 0 stands in the credit column, since
    // only a sum above zero counts as a debit.
    const qint64 zero = voucher("Nothing moved", QDate(2019, 3, 31), {{rent, "0"}});
    GlAccountSelection all;
    FillAccountList(all, periods(3, 3), 1);
    // This call takes the window but no selection; the accounts were chosen by the list filled
    // just before.
    FillAccountVoucherItems(periods(3, 3));
    const QString c = QString::number(cash), r = QString::number(rent), m = QString::number(march);
    EXPECT_EQ(voucherRows(), (QStringList{c + u' ' + m + QStringLiteral("  -150"), r + u' ' + m + QStringLiteral(" 150 "),
                                          r + u' ' + QString::number(zero) + QStringLiteral("  0")}));

    const QString pdf = file("balance.pdf");
    PrintAccountBalance(all, periods(3, 3), QStringLiteral("Consolidated report"), pdf);
    // Simplifying turns line breaks and runs of spaces into single spaces, so cells printed side
    // by side can be searched as one phrase.
    const QString text = pdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Ledger Test Co"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Consolidated report")));
    // A window of one period is named by that period alone; a longer one prints as "From Period: 1
    // To Period: 2", as in the trial balance.
    EXPECT_TRUE(text.contains(QStringLiteral("For Period: 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("March rent 150.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("March rent -150.00"))) << text.toStdString();
    // The lists are emptied and closed after the run.
    EXPECT_FALSE(book.dm().cdsAccountList->active());
    EXPECT_EQ(book.dm().cdsAccVouchItems->recordCount(), 0);
}

// Each account lists its vouchers in the order they were entered, not by
// their numbers; an account with no voucher in the window lists none.
TEST_F(GlReports, AnAccountsVouchersFollowTheirEntry)
{
    // Late gets the lower number, 501, and Early gets 502. Sorting by number would therefore put
    // them the wrong way round.
    const qint64 late = voucher("Late", QDate(2019, 3, 31), {{rent, "30"}, {cash, "-30"}});
    const qint64 early = voucher("Early", QDate(2019, 3, 31), {{rent, "20"}, {cash, "-20"}});
    // Only the entry time moves; the period remains March, so the voucher stays inside the window.
    book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET ENTERED_ON = '2019-03-02 10:00:00' WHERE VOUCHER_ID = %1").arg(early));
    // This is the bank account's only voucher and it lies after the window, so no bank row may
    // appear below.
    voucher("April", QDate(2019, 4, 30), {{bank, "5"}});
    FillAccountList({}, periods(3, 3), 1);
    FillAccountVoucherItems(periods(3, 3));
    const QString c = QString::number(cash), r = QString::number(rent);
    const QString l = QString::number(late), e = QString::number(early);
    EXPECT_EQ(voucherRows(), (QStringList{c + u' ' + e + QStringLiteral("  -20"), c + u' ' + l + QStringLiteral("  -30"),
                                          r + u' ' + e + QStringLiteral(" 20 "), r + u' ' + l + QStringLiteral(" 30 ")}));
}

// The window in period mode runs from the first day of the from-period's
// month to the to-period's end; in date mode between the entry dates.
TEST_F(GlReports, TheVoucherWindowByPeriodsOrByDates)
{
    const qint64 january = voucher("January", QDate(2019, 1, 31), {{rent, "10"}});
    const qint64 february = voucher("February", QDate(2019, 2, 28), {{rent, "20"}});
    const qint64 march = voucher("March", QDate(2019, 3, 31), {{rent, "30"}});
    GlAccountSelection one{std::nullopt, GlAccountSelection::OneAccount, rent};
    // The second field of a row is the voucher number. An empty debit or credit comes after it and
    // cannot shift it.
    const auto vouchers = [&] {
        QStringList ids;
        for (const QString& row : voucherRows())
            ids.append(row.section(u' ', 1, 1));
        return ids;
    };
    FillAccountList(one, periods(2, 3), 1);
    // The balance before the from-period: January's.
    EXPECT_EQ(book.dm().cdsAccountList->fieldByName(QStringLiteral("OpeningBalance")).asMoney(), Money::fromInt(10));
    FillAccountVoucherItems(periods(2, 3));
    EXPECT_EQ(vouchers(), (QStringList{QString::number(february), QString::number(march)}));

    // The periods are left at January on purpose: if they still counted in date mode, the February
    // voucher would be missing from the result.
    GlReportWindow dates = periods(1, 1);
    dates.DateMode = true;
    dates.FromDate = QDate(2019, 1, 31);
    // The February voucher was entered at 10:00 on this day, so the closing date has to include
    // the whole day and not stop at midnight.
    dates.ToDate = QDate(2019, 2, 28);
    FillAccountVoucherItems(dates);
    EXPECT_EQ(vouchers(), (QStringList{QString::number(january), QString::number(february)}));
}

// The opening balance of the account balance report: the year's opening
// cell and the periods before the from-period; an account without cells
// in the year opens at zero.
TEST_F(GlReports, TheOpeningBalanceAddsTheYearsOpeningAndThePeriodsBefore)
{
    // With 500 as opening, 100 in period 1 and 40 in period 2, the report opens at 500 from period
    // 1, at 600 from period 2 and at 640 from period 3. The budget of 90 must not enter any of
    // these sums.
    totalsRow(rent, "500", "100", "90");
    book.conn().execute(QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD2_BALANCE = 40 WHERE ACCOUNT_ID = %1").arg(rent));
    book.reloadLedger();
    struct Case {
        qint64 account;
        int fromPeriod;
        int opening;
    };
    for (const Case& c : {Case{rent, 1, 500}, Case{rent, 2, 600}, Case{rent, 3, 640}, Case{cash, 2, 0}}) {
        FillAccountList({std::nullopt, GlAccountSelection::OneAccount, c.account}, periods(c.fromPeriod, 3), 1);
        // Stops the test if the account is missing, since the next check reads the current record.
        ASSERT_EQ(book.dm().cdsAccountList->recordCount(), 1);
        EXPECT_EQ(book.dm().cdsAccountList->fieldByName(QStringLiteral("OpeningBalance")).asMoney(), Money::fromInt(c.opening))
            << c.account << " from period " << c.fromPeriod;
    }
}

// The account list by branch, account, category or class: values are bound,
// each part bracketed; a class without categories lists no account.
TEST_F(GlReports, TheAccountListFollowsTheSelection)
{
    const QString c = QString::number(cash), b = QString::number(bank), r = QString::number(rent);
    // A selection reads as branch, kind, key and order. Bank is in branch 2, so asking for it
    // within branch 1 gives an empty list: both conditions must hold. Ordered by description the
    // list runs Bank, Cash, Rent instead of by number.
    const struct {
        GlAccountSelection selection;
        QStringList accounts;
    } cases[] = {
        {{}, {c, b, r}},
        {{1}, {c, r}},
        {{std::nullopt, GlAccountSelection::OneAccount, bank}, {b}},
        {{1, GlAccountSelection::OneAccount, bank}, {}},
        {{std::nullopt, GlAccountSelection::Financial, 4100}, {r}},
        {{std::nullopt, GlAccountSelection::FinancialClass, 1}, {c, b}},
        {{std::nullopt, GlAccountSelection::FinancialClass, 5}, {}},
        {{std::nullopt, GlAccountSelection::All, 0, GlAccountSelection::ByDescription}, {b, c, r}},
    };
    for (const auto& k : cases) {
        FillAccountList(k.selection, periods(1, 1), 0);
        EXPECT_EQ(listedAccounts(*book.dm().cdsAccountList), k.accounts) << AccountListStatement(k.selection).Text.toStdString();
    }
    // Each category of the class gets its own numbered parameter. The outer brackets keep the "or"
    // together when the condition is joined to others with "and".
    EXPECT_EQ(BuildFinancialClassCondition(1).Text, QStringLiteral("(FI.FINANCIAL_ID = :FIN0 or FI.FINANCIAL_ID = :FIN1)"));
    EXPECT_EQ(BuildFinancialClassCondition(1).Params.value(QStringLiteral("FIN1")).toInt(), 1200);
    // A class without categories gives a condition that is false for each row; leaving the
    // condition out would list every account instead.
    EXPECT_EQ(BuildFinancialClassCondition(5).Text, QStringLiteral("(1 = 0)"));
}

// The trial balance up to February: each account with a balance, its
// February movement and its balance to date as a debit or a credit, by
// number; every column totalled, debits equal to credits on a balanced
// book. The cash account moved nothing and is left out.
TEST_F(GlReports, TheTrialBalanceListsDebitsAndCreditsThatAgree)
{
    book.addCategory(5100, QStringLiteral("Capital"), 5);
    const qint64 capital = book.addAccount(5100, 1);
    book.reloadLedger();
    // The budget of 77 is put in the period being reported, so it would show up in the print if a
    // budget column were mistaken for a balance.
    const auto cells = [&](qint64 account, const char* open, const char* january, const char* february) {
        book.conn().execute(QStringLiteral("UPDATE OR INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE,"
                                           " PERIOD1_BALANCE, PERIOD2_BALANCE, PERIOD2_BUDGET) VALUES (%1, %2, %3, %4, %5, 77)")
                                .arg(account)
                                .arg(GlReportYear)
                                .arg(QString::fromLatin1(open), QString::fromLatin1(january), QString::fromLatin1(february)));
    };
    // Bank: 1000 - 100 - 40 = 860 to date, a debit, with a February credit of 40. Rent: 0 + 100 +
    // 40 = 140 to date, with a February debit of 40. Capital stays at a credit of 1000. Opening,
    // January and February each add up to zero over the accounts, which is why the totals can
    // agree.
    cells(bank, "1000", "-100", "-40");
    cells(capital, "-1000", "0", "0");
    cells(rent, "0", "100", "40");
    cells(cash, "0", "0", "0");
    book.reloadLedger();

    GlAccountSelection all;
    // Leaves out accounts whose figures are all zero, here cash.
    all.OnlyWithFigures = true;
    // The window covers January and February, yet the movement columns hold only the to-period:
    // bank shows 40, not 140.
    FillAccountList(all, periods(1, 2), 2);
    ClientDataSet& list = *book.dm().cdsAccountList;
    QStringList rows;
    for (list.first(); !list.eof(); list.next()) {
        QStringList row{list.fieldByName(QStringLiteral("ACCOUNT_NAME")).asString()};
        for (const char* column : {"Debit", "Credit", "YtdDebit", "YtdCredit"})
            row.append(list.fieldByName(QString::fromLatin1(column)).asString());
        rows.append(row.join(u'|'));
    }
    // A zero amount leaves both of its columns empty, as in capital's movement.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1200-02||40|860|"), QStringLiteral("4100-01|40||140|"),
                                 QStringLiteral("5100-01||||1000")}));

    const QString pdf = file("trial.pdf");
    // The selection is passed without OnlyWithFigures, and cash must still be missing from the
    // print.
    PrintTrialBalance({}, periods(1, 2), pdf);
    const QString text = pdfText(pdf).simplified();
    // The totals are 40 against 40 for the movement, and 860 + 140 = 1,000 against capital's 1,000
    // to date.
    for (const char* line : {"Trial Balance", "From Period: 1 To Period: 2", "1200-02 Bank 40.00 860.00", "4100-01 Rent 40.00 140.00",
                             "5100-01 Capital 1,000.00", "Totals 40.00 40.00 1,000.00 1,000.00"})
        EXPECT_TRUE(text.contains(QLatin1StringView(line))) << line << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1100-01"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("77.00"))) << "no budget: " << text.toStdString();
}

// Account totals: the filter holds the branch and the account part, each
// bracketed; accounts without totals in the year are left out.
TEST_F(GlReports, AccountTotalsListOnlyTheChosenAccountsWithTotals)
{
    // Clears the existing rows, so that only the accounts given cells below have totals and bank
    // has none.
    book.conn().execute(QStringLiteral("DELETE FROM GL_ACC_BALANCES"));
    totalsRow(cash, "5", "7", "8");
    totalsRow(rent, "100", "10.25", "30");
    book.reloadLedger();
    const QString c = QString::number(cash), r = QString::number(rent);
    // An empty selection gives an empty filter and lists each account that has totals. The last
    // case names a category whose only account has none, so a valid filter still yields an empty
    // list.
    const struct {
        GlAccountTotalsSelection selection;
        QString filter;
        QStringList accounts;
    } cases[] = {
        {{1, GlAccountTotalsSelection::OneAccount, rent},
         QStringLiteral("([BRANCH_ID] = 1) AND ([ACCOUNT_ID] = %1)").arg(rent),
         {r}},
        {{}, {}, {c, r}}, // the bank account has no totals row
        {{std::nullopt, GlAccountTotalsSelection::Financial, 1200}, QStringLiteral("([FINANCIAL_ID] = 1200)"), {}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(AccountTotalsFilter(k.selection), k.filter);
        FillAccountPeriodTotals(k.selection, GlReportYear, true);
        EXPECT_EQ(listedAccounts(*book.dm().cdsGlAccounts), k.accounts) << k.filter.toStdString();
        // Each fill is released before the next case, so every case starts without the previous
        // filter and rows.
        ReleaseAccountPeriodTotals();
    }
    const QString pdf = file("totals.pdf");
    PrintAccountTotalList({1, GlAccountTotalsSelection::OneAccount, rent}, GlReportYear, true, 0, pdf);
    const QString text = pdfText(pdf).simplified();
    // The opening balance stands in both columns; in the period line below, the budget of 30.00
    // comes before the balance of 10.25.
    EXPECT_TRUE(text.contains(QStringLiteral("Opening Balance 100.00 100.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30.00 10.25"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1100-01")));
    EXPECT_FALSE(book.dm().cdsGlAccounts->filtered());
    EXPECT_EQ(book.dm().cdsRepPeriodTotals->recordCount(), 0);

    // A voucher's accounts, each once.
    const qint64 twice = voucher("Two on rent", QDate(2019, 1, 31), {{rent, "1"}, {rent, "2"}, {cash, "-3"}});
    // Three items name two accounts. The filter lists them by account number, although rent was
    // entered first.
    EXPECT_EQ(BuildVoucherAccountsFilter(twice).text(), QStringLiteral("[ACCOUNT_ID] IN (%1, %2)").arg(cash).arg(rent));
    // An unknown voucher gives a filter that matches nothing, not an empty one that would let all
    // accounts through.
    EXPECT_EQ(BuildVoucherAccountsFilter(99999).text(), QStringLiteral("False"));
}

// The Arabic definitions print the same lists right to left.
TEST_F(GlReports, TheArabicReportsPrintTheSameLists)
{
    voucher("March rent", QDate(2019, 3, 31), {{rent, "150"}, {cash, "-150"}});
    Globals::PrefRec.PrintJob.PrintingLanguage = 1;
    const QString pdf = file("balance-ar.pdf");
    PrintAccountBalance({}, periods(3, 3), QStringLiteral("Riyadh"), pdf);
    // Text read from a PDF may hold Arabic letters in their joined presentation forms.
    // Normalization form KC turns these into the plain letters used in the expected strings.
    const QString text = plainText(pdfText(pdf)).simplified().normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains(QStringLiteral("كشف أرصدة الحسابات"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("150.00")));
}

// "Period" speaks the language of the print, in period and in date mode,
// whatever the interface speaks.
TEST_F(GlReports, ThePeriodSpeaksThePrintsLanguage)
{
    const FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Ends the translation when the test leaves its scope, even after a failed or thrown exit, so
    // that later tests do not run with an Arabic interface.
    struct English {
        const FoundationTestHome& home;
        ~English() { home.endTranslation(); }
    } english{home};
    voucher("March rent", QDate(2019, 3, 31), {{rent, "150"}, {cash, "-150"}});
    GlReportWindow dates = periods(3, 3);
    dates.DateMode = true;
    dates.FromDate = QDate(2019, 3, 1);
    dates.ToDate = QDate(2019, 3, 31);
    // Each case names a phrase the print must hold and one from the other language that it must
    // not. The interface stays Arabic throughout, so the cases with language 2 prove that the
    // printing language decides.
    const struct {
        int language;
        GlReportWindow window;
        const char* said;
        const char* notSaid;
    } cases[] = {
        {1, periods(3, 3), "للفترة", "For Period"},
        {1, periods(2, 3), "من الفترة 2", "From Period"},
        {1, dates, "إلى تاريخ", "From date"},
        {2, periods(3, 3), "For Period: 3", "للفترة"},
        {2, dates, "From date:", "من تاريخ"},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        // All cases write to the same file, so its text is read before the next case prints.
        const QString pdf = file("period.pdf");
        PrintAccountBalance({}, c.window, QStringLiteral("Riyadh"), pdf);
        const QString text = plainText(pdfText(pdf)).simplified().normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << c.said << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.notSaid))) << c.notSaid;
    }
}
