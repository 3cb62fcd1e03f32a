// The general-ledger prints read back from PDF: a journal voucher with its
// items and totals, and an account's transactions over a range of periods.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/report/ReportSystem.h"
#include "ledger/ui/AccTotalsFrames.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/ChartPrint.h"
#include "reports/LedgerPrint.h"
#include "reports/RptShared.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Sets up a 2019 book with a cash and a rent account in branch 1, and makes prints run without a
// user. Tests write vouchers with post(), bring the datasets up to date, print to a PDF in the
// book's home folder and check the text read back from it. The language, the open report family
// and the dataset's filter are state the prints depend on, so tests set them before printing.
class LedgerPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module is owned by hand here; TearDown() deletes it.
        dmReport = new TdmReport;
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // With -1 no report family counts as open, so the first print opens its definition from
        // this book's folder and not one left over from an earlier test.
        OpenReportFamily = -1;
        // 2 prints in English and 1 in Arabic.
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
        // Only the English definitions are copied. A test that prints in Arabic copies the ARB
        // file itself, which lets another test check what happens without it.
        for (const char* family : {"ENG_GENERAL_LEDGER.orpt", "ENG_ACCOUNTS.orpt"})
            QFile::copy(sources.filePath(QString::fromLatin1(family)), ApplicData::ReportsFolder() + QString::fromLatin1(family));
        // Categories, accounts and the year are written before createLedger() so that the module's
        // datasets find them when they open.
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4100, QStringLiteral("Rent"), 4);
        cash = book.addAccount(1100, 1);
        rent = book.addAccount(4100, 1);
        book.addCalendarYear(2019);
        book.createLedger();
    }
    // Runs while the book is still alive, so the report module goes before the database under it.
    // The pointer is cleared so that nothing reaches the deleted module.
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        delete dmReport;
        dmReport = nullptr;
    }

    // Writes a balanced voucher: the amount is debited to rent and the same amount, negated, goes
    // to cash. The period must be the last day of a month of 2019, as the fiscal year is fixed to
    // 43466, the day number of 1 January 2019. Returns the key of the new voucher.
    qint64 post(const char* description, const QDate& period, const char* amount)
    {
        TdmMain& dm = book.dm();
        dm.InsertIntDepJorRow(rent, money(amount), false);
        dm.InsertIntDepJorRow(cash, -money(amount), true);
        // The scope covers the writing of the voucher with its items, and commit() makes them
        // permanent together. The two staged rows are prepared before it begins.
        DbTransactionScope scope(book.conn());
        const qint64 key = dm.WriteStagedJournalVoucher({{QStringLiteral("BRANCH_ID"), 1},
                                                         {QStringLiteral("DESCRIPTION"), QString::fromLatin1(description)},
                                                         {QStringLiteral("PERIOD"), period},
                                                         {QStringLiteral("FISCAL_YEAR"), 43466},
                                                         {QStringLiteral("LEDGER_ID"), 1},
                                                         {QStringLiteral("SUB_LEDGER"), 101},
                                                         {QStringLiteral("POSTED"), 1}});
        scope.commit();
        return key;
    }

    // As a member of the fixture the book is built before SetUp() and destroyed after TearDown().
    LedgerBook book;
    qint64 cash = 0, rent = 0;
};
}

TEST_F(LedgerPrint, AJournalVoucherPrintsItsItemsAndTotals)
{
    const qint64 voucher = post("March rent", QDate(2019, 3, 31), "1250.50");
    ClientDataSet& journals = *book.dm().cdsJournals;
    // post() does not go through this dataset, so the list is refreshed before the new voucher can
    // be located.
    journals.refresh();
    // PrintJournalVoucher() is given only a file name and prints the current voucher, so the right
    // row must be current.
    ASSERT_TRUE(journals.locate(QStringLiteral("VOUCHER_ID"), voucher));
    const QString file = book.fixture.home().home.path(QStringLiteral("voucher.pdf"));
    PrintJournalVoucher(file);
    // simplified() reduces each run of spaces and line breaks to one space, which lets the checks
    // match a whole printed row as one string.
    const QString text = pdfText(file).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("March rent"))) << text.toStdString();
    // The company at its top; the period as the screens write it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ledger Test Co"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("31-03-2019")));
    EXPECT_TRUE(text.contains(QStringLiteral("GENERAL LEDGER")));
    EXPECT_TRUE(text.contains(QStringLiteral("General")));
    // The rent debit and the cash credit are each 1,250.50, and the credit is printed without its
    // sign.
    EXPECT_TRUE(text.contains(QStringLiteral("Totals 1,250.50 1,250.50"))) << text.toStdString();
}

// "Print List" prints the rows the list's filter leaves, in either printing
// language, and the current voucher stays current.
TEST_F(LedgerPrint, TheVoucherListPrintsTheFilteredRowsInEitherLanguage)
{
    // SetUp() copied the English definition only; the second round below needs the Arabic one.
    const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
    QFile::copy(sources.filePath(QStringLiteral("ARB_GENERAL_LEDGER.orpt")),
                ApplicData::ReportsFolder() + QStringLiteral("ARB_GENERAL_LEDGER.orpt"));
    // The filter keeps the two rent vouchers, 100 + 250.25 = 350.25. If the water voucher of 40
    // slipped through, the total would be 390.25 and the count 3.
    post("January rent", QDate(2019, 1, 31), "100");
    const qint64 february = post("February rent", QDate(2019, 2, 28), "250.25");
    post("Office water", QDate(2019, 3, 31), "40");
    ClientDataSet& journals = *book.dm().cdsJournals;
    journals.refresh();
    journals.setFilter(QStringLiteral("DESCRIPTION LIKE '%rent%'"));
    journals.setFiltered(true);
    // Makes a known voucher current, so the check after each print can tell whether the printing
    // moved the list and left it there.
    ASSERT_TRUE(journals.locate(QStringLiteral("VOUCHER_ID"), february));
    const struct {
        int language;
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, "list-en.pdf", {"Journal Voucher List", "January rent", "February rent", "Vouchers 2", "350.25"}},
        {1, "list-ar.pdf", {"January rent", "February rent", "250.25", "350.25", "قائمة قيود اليومية", "البيان"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        OpenReportFamily = -1; // the family is opened again in the printing language
        const QString file = book.fixture.home().home.path(QString::fromLatin1(c.file));
        PrintJournalVoucherList(file);
        const QString text = plainText(pdfText(file)).simplified();
        // The expected texts are UTF-8 because the Arabic headings are among them. The vouchers'
        // own descriptions stay as they were entered in both languages.
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.file << ": " << expected << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Office water"))) << c.file;
        EXPECT_EQ(journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), february);
    }
    // A filter that leaves no voucher prints nothing.
    journals.setFilter(QStringLiteral("DESCRIPTION = 'none'"));
    // The refusal comes as an exception whose text is compared in full.
    EXPECT_EQ(thrownMessage([] { PrintJournalVoucherList(QStringLiteral("none.pdf")); }),
              QStringLiteral("There is no journal voucher to print"));
    // The filter is lifted again after the last print.
    journals.setFiltered(false);
}

TEST_F(LedgerPrint, AnAccountsTransactionsOverARangeOfPeriods)
{
    // Each voucher lies in a month of its own, so the range alone decides which are printed:
    // January and February are inside, April is after its end.
    post("January rent", QDate(2019, 1, 31), "100");
    post("February rent", QDate(2019, 2, 28), "200");
    post("April rent", QDate(2019, 4, 30), "400");
    const QString file = book.fixture.home().home.path(QStringLiteral("account.pdf"));
    // Both ends of the range are period end dates, and the first is included: the voucher of 31
    // January is expected in the print.
    ASSERT_TRUE(PrintAccountTransactionList(QDate(2019, 1, 31), QDate(2019, 3, 31), rent, file));
    const QString text = pdfText(file).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("January rent")));
    EXPECT_TRUE(text.contains(QStringLiteral("February rent")));
    EXPECT_FALSE(text.contains(QStringLiteral("April rent")));
    // Only the vouchers in the range count: 100 + 200 = 300. With April it would be 700.
    EXPECT_TRUE(text.contains(QStringLiteral("Net movement 300.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4100-01")));
    // No items in the period: nothing runs.
    EXPECT_FALSE(PrintAccountTransactionList(QDate(2019, 6, 30), {}, rent, file + QStringLiteral(".none")));
    // The print was refused before a file was made, so not even an empty PDF is left behind.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".none")));
}

TEST_F(LedgerPrint, TheChartsListsInEitherLanguageAndNoneWithoutADefinition)
{
    const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
    QFile::copy(sources.filePath(QStringLiteral("ARB_ACCOUNTS.orpt")), ApplicData::ReportsFolder() + QStringLiteral("ARB_ACCOUNTS.orpt"));
    const QString accounts = book.fixture.home().home.path(QStringLiteral("accounts.pdf"));
    // Whether a language can be printed depends on its definition being in the reports folder.
    ASSERT_TRUE(ChartPrintingAvailable(2));
    PrintAccountList(2, accounts);
    QString text = pdfText(accounts).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Account List"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1100-01")));
    EXPECT_TRUE(text.contains(QStringLiteral("4100-01")));
    // The count at the end covers the cash and the rent account made in SetUp().
    EXPECT_TRUE(text.contains(QStringLiteral("Accounts 2"))) << text.toStdString();
    const QString categories = book.fixture.home().home.path(QStringLiteral("categories.pdf"));
    // Prints in Arabic. The category was given a single name, so "Rent" is expected in this list
    // too.
    PrintFinancialList(1, categories);
    text = pdfText(categories).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Rent"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1100")));
    // Without the Arabic definition there is no Arabic printing.
    QFile::remove(ApplicData::ReportsFolder() + QStringLiteral("ARB_ACCOUNTS.orpt"));
    // The answer follows the folder as it is now: Arabic was printed a moment ago and is refused
    // once its file is gone, while English is unaffected.
    EXPECT_FALSE(ChartPrintingAvailable(1));
    EXPECT_TRUE(ChartPrintingAvailable(2));
    // Printing without asking first ends in an exception, not in a print in the other language.
    EXPECT_EQ(thrownMessage([] { PrintFinancialList(1, QStringLiteral("none.pdf")); }), QStringLiteral("Report file was not found"));
}

TEST_F(LedgerPrint, AccountTotalsFollowTheListInEitherLanguage)
{
    const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
    QFile::copy(sources.filePath(QStringLiteral("ARB_ACCOUNTS.orpt")), ApplicData::ReportsFolder() + QStringLiteral("ARB_ACCOUNTS.orpt"));
    // The movement takes in period 13 as well: 10.25 - 20.5 + 5 = -5.25, and 100 - 5.25 closes at
    // 94.75. The budget adds the two cells that are filled, 30 + 12 = 42; the cells left out count
    // as zero.
    book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                                       " PERIOD2_BALANCE, PERIOD13_BALANCE, PERIOD1_BUDGET, PERIOD12_BUDGET)"
                                       " VALUES (%1, 43466, 100, 10.25, -20.5, 5, 30, 12)").arg(rent));
    // Another year's row counts for nothing.
    book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE)"
                                       " VALUES (%1, 43831, 999)").arg(cash));
    ClientDataSet& list = *book.dm().cdsGlAccounts;
    // The balance rows were written straight to the database, so the account list is refreshed
    // before it is printed.
    list.refresh();
    const QString english = book.fixture.home().home.path(QStringLiteral("totals.pdf"));
    PrintAccountTotals(2, 43466, english);
    QString text = pdfText(english).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Account Totals"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/01/2019")));
    // Rent: opening 100, movement -5.25, closing 94.75, budget 42.
    EXPECT_TRUE(text.contains(QStringLiteral("4100-01 Rent 100.00 -5.25 94.75 42.00"))) << text.toStdString();
    // Cash has a row for 43831 only, the day number of 1 January 2020. An account without a row
    // for the printed year is still listed, with zeros.
    EXPECT_TRUE(text.contains(QStringLiteral("1100-01 Cash 0.00 0.00 0.00 0.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Accounts 2")));

    // The list filtered on the cash category: only that account, in Arabic.
    list.setFilter(QStringLiteral("FINANCIAL_ID = 1100"));
    // The print follows the filter of the dataset, so it must stay on until the print has been
    // made and is lifted right after.
    list.setFiltered(true);
    const QString arabic = book.fixture.home().home.path(QStringLiteral("totals-ar.pdf"));
    PrintAccountTotals(1, 43466, arabic);
    list.setFiltered(false);
    text = pdfText(arabic).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("1100-01"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("4100-01")));
    // The Arabic shapes read back as their letters.
    text = text.normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains(QStringLiteral("مجاميع الحسابات"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("عدد الحسابات")));
}

TEST_F(LedgerPrint, TheTotalsListPrintsTheChosenPeriodOrTheWholeYear)
{
    post("January rent", QDate(2019, 1, 31), "100");
    post("February rent", QDate(2019, 2, 28), "200");
    // The vouchers were posted after the module opened its datasets, so these are reopened before
    // the frame is built on them.
    book.reloadLedger();
    // The script stands in for the user at message boxes and has to exist before the first dialog
    // can appear.
    ScopedDialogScript script;
    TfrGlAccTotals list(nullptr);
    ASSERT_TRUE(list.btnPeriodTotals->isEnabled());
    // The year is chosen before the period list is used, since its twelve rows belong to the
    // selected year and the current account.
    list.SelectYear(43466);
    ASSERT_TRUE(book.dm().cdsGlAccounts->locate(QStringLiteral("ACCOUNT_ID"), rent));
    ClientDataSet& periods = *book.dm().cdsAccTotalByPeriod;
    ASSERT_EQ(periods.recordCount(), 12);
    // Record numbers count from 1, so record 2 is February and record 5 further down is May.
    periods.setRecNo(2);
    const QString february = book.fixture.home().home.path(QStringLiteral("february.pdf"));
    // Takes the account from the current row of the account list and the period from the current
    // row of the period list, which is why both were set above.
    ASSERT_TRUE(list.btnPeriodTotalsClick(february));
    QString text = pdfText(february).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("February rent"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("January rent")));
    const QString year = book.fixture.home().home.path(QStringLiteral("year.pdf"));
    // Uses the whole year whatever period is current: January's 100 and February's 200 give the
    // net movement of 300.
    ASSERT_TRUE(list.btnYearTotalsClick(year));
    text = pdfText(year).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("January rent")));
    EXPECT_TRUE(text.contains(QStringLiteral("Net movement 300.00"))) << text.toStdString();
    // A period without transactions says so and prints nothing.
    periods.setRecNo(5);
    // The message is announced before the click, as the dialog is answered while the click runs.
    // verifyFinished() afterwards fails if it never appeared.
    script->expect({DialogKind::Information, QStringLiteral("no transactions")});
    EXPECT_FALSE(list.btnPeriodTotalsClick(book.fixture.home().home.path(QStringLiteral("may.pdf"))));
    script->verifyFinished();
    // The list's totals for the year.
    const QString totals = book.fixture.home().home.path(QStringLiteral("list.pdf"));
    // Prints the totals of the year chosen with SelectYear(), not those of the current period.
    list.btnPrintClick(totals);
    text = pdfText(totals).simplified();
    // Opening 0, movement 100 + 200 = 300, closing 300, and no budget was entered.
    EXPECT_TRUE(text.contains(QStringLiteral("4100-01 Rent 0.00 300.00 300.00 0.00"))) << text.toStdString();
}
