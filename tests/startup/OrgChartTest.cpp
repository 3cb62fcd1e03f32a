// The organisation chart of the accounts, derived from the signatures of
// the company's accounts, and the field labels the data modules show.
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/MisRules.h"
#include "startup/ReportDm.h"
#include "tests/startup/ListsBook.h"

#include <gtest/gtest.h>

namespace {
// Each expected chart is what remains of the signature when everything but its 1s and 2s is
// dropped, order kept: 30200 loses its zeros and the 3 and leaves "2", and 00021 gives "21". An
// empty or two-character signature must work as well as a full one.
TEST(OrgChartRules, TheChartFollowsTheComponentsOfTheSignature)
{
    const struct {
        const char* signature;
        const char* chart;
    } cases[] = {
        {"00000", ""}, {"01200", "12"}, {"02100", "21"}, {"00010", "1"}, {"00021", "21"}, {"00001", "1"},
        {"12", "12"},  {"", ""},        {"30200", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DepDivOrgChartOf(QString::fromLatin1(c.signature)), QString::fromLatin1(c.chart)) << c.signature;

    // The less frequent signature comes first in the list, so taking the first one seen would give
    // 10000; 40 against 10 must give 12000. An empty list falls back to 00000, which the cases
    // above chart as empty.
    QStringList signatures(10, QStringLiteral("10000"));
    signatures += QStringList(40, QStringLiteral("12000"));
    EXPECT_EQ(MajorityAccountSignature(signatures), QStringLiteral("12000"));
    EXPECT_EQ(MajorityAccountSignature({}), QStringLiteral("00000"));
}

// Underscores become spaces and words keep only their first capital, so a mixed-case name loses
// its inner one: " FullName " is trimmed to "Fullname". The D of "R&D_COST" stays a capital after
// the ampersand.
TEST(OrgChartRules, FieldLabelsReadAsWords)
{
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"EMPLOYEE_ID", "Employee Id"}, {"CUST_NAME", "Cust Name"}, {" FullName ", "Fullname"},
        {"R&D_COST", "R&D Cost"},       {"X", "X"},                 {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldDisplayLabel(QString::fromLatin1(c.name)), QString::fromLatin1(c.label)) << c.name;
}

class OrgChartTest : public ::testing::Test {
protected:
    TdmMis& mis() { return book.mis(); }
    // Writes the signature the company itself claims, to be set against those of its accounts, and
    // the FINANCIAL row 1110 that accounts() refers to; the tests therefore call this first.
    void company(const char* componentLocation)
    {
        book.execute({QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR,"
                                     " MAIN_ACTIVITY) VALUES ('ACME', 'Acme', 1, '%1', '-0000', 0)")
                          .arg(QLatin1String(componentLocation)),
                      QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1110, 'Cash', 1, 2)")});
    }
    // Adds accounts numbered first to first + count - 1, all of branch 0 and of one signature. A
    // second call needs a range of its own: after (1, 10) the next one starts at 11.
    void accounts(int first, int count, const char* signature)
    {
        // The first arg() fills both %1 places, so account 3 is named 1110-00-3; the signature
        // then goes into %2.
        for (int id = first; id < first + count; ++id)
            book.execute({QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID,"
                                         " ACCOUNT_SIGNATURE) VALUES (%1, '1110-00-%1', 1110, 0, '%2')")
                              .arg(id)
                              .arg(QLatin1String(signature))});
    }
    ListsBook book;
};

// In 02100 the 2 stands before the 1, so divisions fill cdsAccountingDep and departments
// cdsAccountingDiv, the reverse of what the names suggest. The differing row counts, two divisions
// and one department, show which table went where.
TEST_F(OrgChartTest, DivisionsFirstMakeTheDivisionsTheFirstAccountingLevel)
{
    company("02100");
    accounts(1, 3, "02100");
    book.execute({QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME, ADMINISTERED_BY) VALUES (0, 'Head', 4)"),
                  QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (1, 'Main')"),
                  QStringLiteral("INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (4, 'Retail')"),
                  QStringLiteral("INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (5, 'Wholesale')"),
                  QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (1, 'Sales')"),
                  QStringLiteral("INSERT INTO BRANCH_DIVISIONS (DIV_ID, BRANCH_ID, NAME, CLASS) VALUES (1, 0, 'Retail', 4)")});
    mis().OpenAdminTbls();
    // The current branch has divisions but no department.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("At least one department has to be added")}});
    mis().AdjustActualOrgStructureToDepDiv(false);
    script->verifyFinished();
    EXPECT_EQ(mis().DepDivOrgChart, QStringLiteral("21"));
    EXPECT_EQ(mis().CalculatedCompAccComponents, QStringLiteral("02100"));
    EXPECT_TRUE(mis().MoreThanOneBranch);
    EXPECT_EQ(mis().cdsAccountingDep->recordCount(), 2);   // the divisions
    EXPECT_EQ(mis().cdsAccountingDiv->recordCount(), 1);   // the departments
    // ADMINISTERED_BY is 4 for this branch, and the division's id comes back negated.
    EXPECT_EQ(mis().GetBranchAdminOrgDep(0), -4);          // administered by a division

    // A new company offers no level until the book is opened again.
    ScopedDialogScript silent;
    // The rows are all still in the database; passing true alone empties the chart, closes the
    // first level and turns the administrator from -4 into 0.
    mis().AdjustActualOrgStructureToDepDiv(true);
    EXPECT_TRUE(mis().DepDivOrgChart.isEmpty());
    EXPECT_FALSE(mis().cdsAccountingDep->active());
    EXPECT_EQ(mis().GetBranchAdminOrgDep(0), 0);
    silent->verifyFinished();
}

TEST_F(OrgChartTest, MostAccountsDecideAndACompanyOfAnotherStructureIsTold)
{
    company("00000");
    book.execute({QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (0, 'Head')")});
    mis().OpenAdminTbls();
    {
        // The block ends this script before the one that expects messages is set up.
        ScopedDialogScript silent;   // no accounts: no chart and nothing to tell
        mis().AdjustActualOrgStructureToDepDiv(false);
        EXPECT_TRUE(mis().DepDivOrgChart.isEmpty());
        EXPECT_FALSE(mis().MoreThanOneBranch);
        silent->verifyFinished();
    }
    // These accounts arrive after OpenAdminTbls(), which isn't called again, so the second
    // adjustment has to read the signatures anew. Forty of the fifty say 10000 while the company
    // row says 00000.
    accounts(1, 10, "00010");
    accounts(11, 40, "10000");
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The company account structure is not similar")},
                               {DialogKind::Message, QStringLiteral("At least one department has to be added")}});
    mis().AdjustActualOrgStructureToDepDiv(false);
    script->verifyFinished();
    EXPECT_EQ(mis().DepDivOrgChart, QStringLiteral("1"));
    // A chart of one digit has one level, so the second level's data set stays closed.
    EXPECT_FALSE(mis().cdsAccountingDiv->active());
}
TEST_F(OrgChartTest, AKindAddedWhileAReportRunsIsLeftForLater)
{
    // The flag has to be up before post(), the step that would otherwise bring the question.
    book.report().Reporting = true;
    ClientDataSet* kinds = mis().cdsDepartments;
    kinds->open();
    ScopedDialogScript silent;   // no "Update database server?" while a report runs
    kinds->append();
    kinds->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Audit"));
    kinds->post();
    silent->verifyFinished();
    // The appended row is still held as a pending change in the data set.
    EXPECT_EQ(kinds->changeCount(), 1);
    book.report().Reporting = false;
}
}
