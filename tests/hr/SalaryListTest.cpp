// The salary list of the employee list: its totals from the employees as
// the list holds them, and its print to PDF in both languages.

#include "foundation/ApplicData.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportSystem.h"
#include "reports/EmpSalaryListPrint.h"
#include "reports/EmpTimeSheetPrint.h"
#include "platform/core/DayNumber.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Parses an amount literal. A text that does not parse is reported with EXPECT rather than ASSERT,
// because a fatal gtest assertion needs a function returning void; the caller then goes on with
// whatever the value holds.
Money amountOf(const char* text)
{
    Money value;
    EXPECT_TRUE(Money::tryParse(QString::fromLatin1(text), value)) << text;
    return value;
}

// Sara (employee 1) and Omar (employee 2) of branch 1 on monthly salaries,
// the branch in country 966.
class SalaryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The branch's country decides who counts as national: an employee with code 966 falls on
        // the national side, one with another code on the other side.
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET COUNTRY_CODE = 966 WHERE BRANCH_ID = 1"));
        setEmployee(1, 966, "10000");
        setEmployee(2, 20, "5000");
    }
    // Writes straight to the table, past the open data sets, so a change is seen only after they
    // are refreshed, which totals() does.
    void setEmployee(int employee, int country, const char* salary)
    {
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET COUNTRY_CODE = :C, SALARY = :S, PAYROLL_WAGE_TYPE = 3,"
                                           " STATUS = 1 WHERE EMPLOYEE_ID = :E"),
                            {{QStringLiteral("C"), country},
                             {QStringLiteral("S"), QVariant::fromValue(amountOf(salary))},
                             {QStringLiteral("E"), employee}});
    }
    // Both data sets are refreshed before computing, since SetUp and setEmployee changed the
    // branch and the employees by SQL.
    SalaryListTotals totals()
    {
        book.mis().cdsBranches->refresh();
        book.mis().cdsEmployees->refresh();
        return EmployeeSalaryListTotals();
    }

    LedgerBook book;
};
}

TEST_F(SalaryList, TheTotalsSplitNationalsFromOthers)
{
    // Social insurance is 18% of the nationals' 10,000 = 1,800 and unemployment 2% of it = 200,
    // while the hazard contribution is 2% of both salaries, 15,000, = 300.
    const SalaryListTotals mixed = totals();
    EXPECT_EQ(mixed.NationalSalaryTotal, amountOf("10000"));
    EXPECT_EQ(mixed.OtherSalaryTotal, amountOf("5000"));
    EXPECT_EQ(mixed.SocialInsTotal, amountOf("1800"));
    EXPECT_EQ(mixed.UnImployment, amountOf("200"));
    EXPECT_EQ(mixed.DangerCont, amountOf("300"));

    // Omar becomes a national, so the other total falls to zero. The odd 55 hundredths show that
    // the contribution is not rounded to two decimals: 2% of 15,000.55 is 300.011.
    setEmployee(2, 966, "5000.55");
    const SalaryListTotals nationals = totals();
    EXPECT_EQ(nationals.NationalSalaryTotal, amountOf("15000.55"));
    EXPECT_EQ(nationals.OtherSalaryTotal, Money());
    EXPECT_EQ(nationals.DangerCont, amountOf("300.011"));
}

// Without a branch or company country the first employee of the list
// decides who counts as national.
TEST(SalaryListCountry, TheBranchThenTheCompanyThenTheFirstEmployeeGiveTheNationalCountry)
{
    // The first positive code wins in the order branch, company, first employee. Both 0 and -1
    // count as no country, and with none anywhere the result is 0.
    const struct {
        int branch, company, firstEmployee, expected;
    } cases[] = {{966, 20, 30, 966}, {0, 20, 30, 20}, {-1, 0, 30, 30}, {0, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SalaryListNationalCountry(c.branch, c.company, c.firstEmployee), c.expected)
            << c.branch << ' ' << c.company << ' ' << c.firstEmployee;
    // Neither branch nor company gives a country, so the first row's 30 is taken: 700 is national
    // and the row of country 40 gives the other 300. Calling front() needs a list with at least
    // one row.
    const std::vector<EmployeeSalaryRow> rows{{30, Money::fromInt(700)}, {40, Money::fromInt(300)}};
    const SalaryListTotals byFirst = ComputeSalaryListTotals(rows, SalaryListNationalCountry(0, 0, rows.front().countryCode));
    EXPECT_EQ(byFirst.NationalSalaryTotal, Money::fromInt(700));
    EXPECT_EQ(byFirst.OtherSalaryTotal, Money::fromInt(300));
}

TEST_F(SalaryList, ThePrintCarriesTheTotalsInBothLanguages)
{
    // The interaction is shared by the whole process, so it is taken back with nullptr at the end
    // of the test.
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    OpenReportFamily = -1;
    ASSERT_TRUE(installReportFamilies({PayrollFamily}, ApplicData::ReportsFolder()));
    // The target folder has to exist before the dictionaries are copied, because QFile::copy
    // creates no directories. Both dictionaries come from the build's bin folder.
    QDir().mkpath(ApplicData::BinFolder());
    for (const DictionaryFormat* format : {&MessageDictionaryFormat, &CaptionDictionaryFormat})
        QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + u'/' + QString::fromLatin1(format->fileName),
                    ApplicData::BinFolder() + QString::fromLatin1(format->fileName));
    FinalizeTranslate();
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Contracting'"));
    book.mis().cdsCompany->refresh();
    // Called for its refreshes; the returned totals are dropped, since the print is what gets
    // checked.
    totals();
    TdmReport report;
    // The global points at a local object, so it is cleared before that object goes out of scope.
    dmReport = &report;
    report.LoadEngSetUpData();

    // Language 2 is the English print and 1 the Arabic one. Names and amounts are expected alike
    // in both, and the figures are those of the totals test: 1,800, 200 and 300.
    const struct {
        int language;
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, "salaries-en.pdf",
         {"Salary List", "Orbit Contracting", "Sara", "Omar", "Nationals 10,000.00", "Others 5,000.00",
          "Social insurance 18% 1,800.00", "Unemployment 2% 200.00", "Hazard contribution 2% 300.00"}},
        {1, "salaries-ar.pdf", {"قائمة الرواتب", "Sara", "Omar", "10,000.00", "5,000.00", "1,800.00", "200.00", "300.00",
                                 "التأمينات الاجتماعية"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = book.fixture.home().home.path(QString::fromLatin1(c.file));
        PrintEmployeeSalaryList(pdf);
        // Collapsing runs of white space lets a caption and its amount, set apart on the page,
        // match as "Others 5,000.00" with one blank.
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.file << ": " << expected << "\n" << text.toStdString();
    }
    ReportSystem::setInteraction(nullptr);
    FinalizeTranslate();
    dmReport = nullptr;
}

// The time sheets of a pay period printed to PDF in both languages: the
// title, the employee and his days with their halves and hours.
TEST_F(SalaryList, TheTimeSheetPrintListsThePeriodsDays)
{
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    OpenReportFamily = -1;
    ASSERT_TRUE(installReportFamilies({PayrollFamily}, ApplicData::ReportsFolder()));
    DbConnection& db = book.conn();
    // Period 7 covers April 2024 in branch 1. LAST_DATE is bound as a day number, unlike the date
    // literals beside it, and WORKED_DATE below uses the same form.
    db.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                              " FISCAL_YEAR, AMOUNT, POSTED) VALUES (7, 1, 1, '2024-04-01', :LAST, '2024-04-30', 0, 0, 0)"),
               {{QStringLiteral("LAST"), toDayNumber(QDate(2024, 4, 30))}});
    // The employee is looked up in the period's own branch instead of being assumed, and the name
    // is read too because the print is searched for it.
    const int employee = readValue(db, QStringLiteral("SELECT MIN(EMPLOYEE_ID) FROM EMPLOYEES WHERE BRANCH_ID = 1")).toInt();
    const QString name = readValue(db, QStringLiteral("SELECT NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = %1").arg(employee)).toString();
    // Day 1 has the same type in both halves and null hours; day 2 has type 6 in its second half
    // and 4 hours, which gives the "4.00" expected in the print.
    for (const auto& [day, second, hours] : {std::tuple(1, 1, QVariant()), std::tuple(2, 6, QVariant(4.0))})
        db.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS)"
                                  " VALUES (:E, :D, 1, :T, :H)"),
                   {{QStringLiteral("E"), employee},
                    {QStringLiteral("D"), toDayNumber(QDate(2024, 4, day))},
                    {QStringLiteral("T"), second},
                    {QStringLiteral("H"), hours}});
    TdmReport report;
    dmReport = &report;
    report.LoadEngSetUpData();
    const struct {
        int language;
        const char* file;
        const char* title;
    } cases[] = {{2, "timesheet-en.pdf", "Employee TimeSheet"}, {1, "timesheet-ar.pdf", "سجل دوام الموظفين"}};
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = book.fixture.home().home.path(QString::fromLatin1(c.file));
        PrintEmployeeTimeSheet(7, pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        // The dates, "Sickness" and the hours are expected in the same form in both languages; the
        // title is what differs.
        for (const QString& expected : {QString::fromUtf8(c.title), name, QStringLiteral("2024-04-01"),
                                        QStringLiteral("2024-04-02"), QStringLiteral("Sickness"), QStringLiteral("4.00")})
            EXPECT_TRUE(text.contains(expected)) << c.file << ": " << expected.toStdString() << "\n" << text.toStdString();
    }
    ReportSystem::setInteraction(nullptr);
    dmReport = nullptr;
}
