// The job-costing data module: what it opens for whom, the defaults of new
// rows, its calculated fields and running sums, the project numbers and the
// item types list; and the rules of projects and jobs.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// A name that matches no aggregate field gives an invalid QVariant, which value<Money>() turns
// into a default Money. A misspelt name therefore shows up as a wrong sum, not as a crash.
QVariant aggregate(ClientDataSet& ds, const char* name)
{
    for (Field* field : ds.aggregateFields())
        if (field->fieldName() == QLatin1String(name))
            return field->value();
    return {};
}

// The order of the datasets here is the order of the flags in the expected lists. A dataset added
// or moved here needs the same change in those lists.
QList<bool> opened(TdmExtraSale& module)
{
    QList<bool> states;
    for (ClientDataSet* ds : {module.cdsProjects, module.cdsJobsByProject, module.cdsJobCosts, module.cdsCashCustInv,
                              module.cdsTellerShifts, module.cdsDetailedWorkHours})
        states.append(ds->active());
    return states;
}
}

TEST(ExtraSaleOpening, AUserOpensTheDatasetsOfHisApplicationsOnly)
{
    // The grants work by application number: 9 opens projects, jobs and job costs, 10 opens cash
    // invoices and shifts. Worked hours stay closed for employee 2 in these cases. Employee 1 gets
    // all six with nothing granted, so the grant list alone does not decide.
    const struct {
        int employee;
        std::initializer_list<int> granted;
        QList<bool> opened; // projects, jobs, job costs, cash invoices, shifts, worked hours
    } cases[] = {
        {2, {9}, {true, true, true, false, false, false}},
        {2, {10}, {false, false, false, true, true, false}},
        {2, {}, {false, false, false, false, false, false}},
        {1, {}, {true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.employee);
        // A new book per case keeps the grants and open datasets of one case out of the next.
        JobCostingBook jc;
        jc.book.logIn(c.employee);
        giveAccess(jc.book, c.employee, c.granted);
        // The modules are opened last, because the login and the grants must be in place when the
        // data module decides what to open.
        jc.openModules();
        EXPECT_EQ(opened(jc.module()), c.opened);
    }
}

TEST(ExtraSaleOpening, AnApplicationMissingFromTheListOpensNothing)
{
    JobCostingBook jc;
    // With 9 absent from the list, the three datasets that 9 opens in the test above stay closed,
    // while the others open as usual.
    applicationsList(jc.book.mis(), {8, 10});
    jc.openModules();
    EXPECT_EQ(opened(jc.module()), (QList<bool>{false, false, false, true, true, true}));
}

// GoogleTest builds a new fixture for each test, so every test starts from its own book with the
// modules already open. Rows that a test then adds by SQL are not in the open datasets until these
// are refreshed.
class ExtraSaleRows : public ::testing::Test {
protected:
    void SetUp() override { jc.openModules(); }
    TdmExtraSale& dm() { return jc.module(); }
    JobCostingBook jc;
};

TEST_F(ExtraSaleRows, ANewItemNumbersOnFromTheHighest)
{
    ClientDataSet& requests = *dm().cdsMatReqByJob;
    requests.append();
    F(requests, "JOB_ID").setAsLargeInt(10);
    F(requests, "DESCRIPTION").setAsString(QStringLiteral("Cables"));
    requests.post();
    ClientDataSet& items = *dm().cdsMatReqItems;
    // The items are reopened once the request is posted, so the numbering starts from the new
    // request's empty list and the first number is 1.
    items.close();
    items.open();
    QList<int> numbers;
    for (int i = 0; i < 3; ++i) {
        items.append();
        numbers.append(F(items, "ITEM_NO").asInteger());
        F(items, "PART_ID").setAsLargeInt(1);
        // The third row is offered 3, which is recorded, and is then renumbered to 5 before the
        // post. The next row must get 6: counting the rows would give 4, the highest number plus
        // one gives 6.
        if (i == 2)
            F(items, "ITEM_NO").setAsInteger(5);
        items.post();
    }
    items.append();
    numbers.append(F(items, "ITEM_NO").asInteger());
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 6}));
    // The new line already carries the key of its request before it is posted.
    EXPECT_EQ(F(items, "REQUEST_ID").asLargeInt(), F(requests, "REQUEST_ID").asLargeInt());
    EXPECT_EQ(F(items, "QUANTITY").asMoney(), Money());
    items.cancel();
}

TEST_F(ExtraSaleRows, AProductionWithoutUnitsHasNoCostPerUnit)
{
    // The total cost is 100 in each case. Four units give 25, three give 33.3333, as the amount
    // keeps four decimals, and zero units give no quotient at all.
    const struct {
        const char* units;
        bool costed;
        const char* itemCost;
    } cases[] = {{"0", false, "0"}, {"4", true, "25"}, {"3", true, "33.3333"}};
    ClientDataSet& products = *dm().cdsProducts;
    ClientDataSet& items = *dm().cdsProductItems;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        products.append();
        F(products, "PROJECT_ID").setAsLargeInt(1);
        F(products, "TOTAL_COST").setAsMoney(money("100"));
        F(products, "UNITS").setAsMoney(money(c.units));
        products.post();
        // With zero units CostPerUnit must be null, not zero, so that a missing cost can be told
        // from a cost of nothing.
        EXPECT_EQ(F(products, "CostPerUnit").isNull(), !c.costed);
        items.append();
        // A new item takes its unit cost from the current production. Where CostPerUnit is null
        // the item starts at 0.
        EXPECT_EQ(F(items, "UNIT_COST").asMoney(), money(c.itemCost));
        EXPECT_EQ(F(items, "PRODUCTION_ID").asLargeInt(), F(products, "PRODUCTION_ID").asLargeInt());
        // The item is dropped before the next production is appended, so no half-entered line
        // hangs on the previous one.
        items.cancel();
        EXPECT_EQ(F(products, "BRANCH_ID").asInteger(), 1);
        EXPECT_EQ(F(products, "ORIGINATOR").asInteger(), 1);
        EXPECT_EQ(F(products, "POSTED").asInteger(), 0);
    }
}

TEST_F(ExtraSaleRows, ARequestTakesThePreferredPeriodOnlyInsideItsYear)
{
    // The preferred period is a global that outlives this test, so it is kept here and put back at
    // the end. A failed EXPECT does not leave the function, so the restore is still reached after
    // one.
    const int saved = Globals::PrefRec.Acc.ActivePostingPeriod;
    const struct {
        QDate preferred;
        QDate period; // null: left empty with the year
    } cases[] = {
        {QDate(), QDate(2019, 3, 31)},                       // today's period: 15 March 2019
        {QDate(2019, 6, 30), QDate(2019, 6, 30)},
        {QDate(2018, 12, 31), QDate()},                      // before the year
        {QDate(2020, 1, 31), QDate()},                       // twelve months on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferred.toString(Qt::ISODate).toStdString());
        // Zero stands for no preference, and the request then falls back on the period of today.
        Globals::PrefRec.Acc.ActivePostingPeriod = c.preferred.isValid() ? toDayNumber(c.preferred) : 0;
        // The material requests, the outside requests and the cash invoices follow the same rule,
        // so one expectation serves the three.
        for (ClientDataSet* requests : {dm().cdsMatReqByJob, dm().cdsOsMatReqByJob, dm().cdsCashCustInv}) {
            requests->append();
            // A null date reads as 30 December 1899, day zero of the day numbers. The value alone
            // could be taken for a real date, which is why isNull is checked as well.
            EXPECT_EQ(F(*requests, "PERIOD").asDate(), c.period.isValid() ? c.period : QDate(1899, 12, 30));
            EXPECT_EQ(F(*requests, "PERIOD").isNull(), !c.period.isValid());
            EXPECT_EQ(F(*requests, "FISCAL_YEAR").isNull(), !c.period.isValid());
            if (c.period.isValid()) {
                // FISCAL_YEAR holds the day number of the year's first day, here 1 January 2019,
                // and not the number 2019.
                EXPECT_EQ(F(*requests, "FISCAL_YEAR").asInteger(), toDayNumber(QDate(2019, 1, 1)));
            }
            requests->cancel();
        }
    }
    Globals::PrefRec.Acc.ActivePostingPeriod = saved;
}

TEST_F(ExtraSaleRows, TheCustomerTotalCountsEachTaxOnceAndTheBalanceWhatIsOwed)
{
    ClientDataSet& requests = *dm().cdsMatReqByJob;
    requests.append();
    // The customer total is entered with the first tax already inside it: 100 + 5 = 105. Adding
    // the second tax gives the expected 107, while adding both taxes to CUST_TOTAL would count
    // TAX1 twice and give 112.
    F(requests, "JOB_ID").setAsLargeInt(10);
    F(requests, "ITEMS_TOTAL").setAsMoney(money("100"));
    F(requests, "TAX1").setAsMoney(money("5"));
    F(requests, "CUST_TOTAL").setAsMoney(money("105"));
    F(requests, "TAX2").setAsMoney(money("2"));
    requests.post();
    EXPECT_EQ(F(requests, "CustTotal").asMoney(), money("107"));
    EXPECT_EQ(F(requests, "Total").asMoney(), money("107"));
    // Its lines: the cost and the customer's amount of what was handed over.
    ClientDataSet& items = *dm().cdsMatReqItems;
    items.refresh();
    // The first line costs 2.5 × 4 = 10 and the second 0.3333 × 3 = 0.9999, so the running cost is
    // 10.9999. The second line has four decimals to show that the product is not rounded to cents.
    for (const auto& [cost, delivered, customer] : {std::tuple("2.5", "4", "3"), std::tuple("0.3333", "3", "0.5")}) {
        items.append();
        F(items, "PART_ID").setAsLargeInt(1);
        F(items, "COST").setAsMoney(money(cost));
        F(items, "DELIVERED").setAsMoney(money(delivered));
        F(items, "TAX_TOTAL").setAsMoney(money(customer));
        items.post();
    }
    // The current row is the second line, the last one posted. Its customer amount is 0.5 × 3 =
    // 1.5.
    EXPECT_EQ(F(items, "ItemTotal").asMoney(), money("0.9999"));
    EXPECT_EQ(F(items, "CustItemTotal").asMoney(), money("1.5"));
    EXPECT_EQ(aggregate(items, "ItemsCostTotal").value<Money>(), money("10.9999"));
    // TaxTotal adds up the TAX_TOTAL values as entered, 3 + 0.5 = 3.5. Multiplied by the delivered
    // quantities they would come to 13.5.
    EXPECT_EQ(aggregate(items, "TaxTotal").value<Money>(), money("3.5"));
    // The lines served the sums alone, so they are thrown away without being written.
    items.cancelUpdates();

    // The balance is the amount plus both taxes, less payment and discount: 100 + 5 + 2 - 50 - 3 =
    // 54. A payment without an amount gives -10, so the balance is not cut off at zero. In the
    // last case the fractions of the two taxes make up exactly 1, and 19.99 + 1 - 0.99 = 20.
    const struct {
        const char* amount;
        const char* tax1;
        const char* tax2;
        const char* payment;
        const char* discount;
        const char* balance;
    } invoices[] = {
        {"100", "5", "2", "50", "3", "54"},
        {"100", "0", "0", "100", "0", "0"},
        {"0", "0", "0", "10", "0", "-10"},
        {"19.99", "0.9995", "0.0005", "0", "0.99", "20"},
    };
    ClientDataSet& cash = *dm().cdsCashCustInv;
    for (const auto& c : invoices) {
        SCOPED_TRACE(c.balance);
        cash.append();
        F(cash, "AMOUNT").setAsMoney(money(c.amount));
        F(cash, "TAX1").setAsMoney(money(c.tax1));
        F(cash, "TAX2").setAsMoney(money(c.tax2));
        F(cash, "PAYMENT").setAsMoney(money(c.payment));
        F(cash, "DISCOUNT").setAsMoney(money(c.discount));
        cash.post();
        EXPECT_EQ(F(cash, "Balance").asMoney(), money(c.balance));
        EXPECT_EQ(F(cash, "TotalTax").asMoney(), money(c.tax1) + money(c.tax2));
    }
}

TEST_F(ExtraSaleRows, ProjectsOfAMonthShareTheirNumberAndTheNextMonthCountsAgain)
{
    ClientDataSet& projects = *dm().cdsProjects;
    QStringList references;
    for (const QDate& day : {QDate(2019, 3, 15), QDate(2019, 3, 28), QDate(2019, 4, 2)}) {
        // The date is set before the append, because the new row builds its reference from year
        // and month at that moment: March 2019 gives PRJ1903 and then a counter of three digits.
        dm().SetToday(day);
        projects.append();
        references.append(F(projects, "REFERENCE").asString());
        EXPECT_EQ(F(projects, "CLOSED").asInteger(), 0);
        EXPECT_EQ(F(projects, "ORIGINATOR").asInteger(), 1);
        // The row is cancelled, yet the next March project gets 002. The counter moves on when a
        // number is handed out, not when a project is stored. April starts again at 001.
        projects.cancel();
    }
    EXPECT_EQ(references, (QStringList{QStringLiteral("PRJ1903001"), QStringLiteral("PRJ1903002"), QStringLiteral("PRJ1904001")}));
}

TEST(ExtraSaleItemTypes, AMissingOrDamagedListIsRebuiltInTheLanguageOfTheStart)
{
    JobCostingBook jc;
    jc.openModules();
    // ArabicMode is a global shared with the other tests, so its value is kept and restored after
    // the loop.
    const bool arabic = ArabicMode;
    // The language picks both the file name and the texts. The damaged file holds an opening tag
    // that is never finished, so it exists but cannot be read as XML.
    const struct {
        bool arabic;
        const char* file;
        const char* damage; // written into the file first; null: no file
        const char* first;
    } cases[] = {
        {false, "ENG_JOB_COST_ITEM_TYPES.XML", nullptr, "Service total amount"},
        {false, "ENG_JOB_COST_ITEM_TYPES.XML", "<DATAPACKET", "Service total amount"},
        {true, "ARB_JOB_COST_ITEM_TYPES.XML", nullptr, "مجموع قيمة الخدمةات"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = ApplicData::DataFolder() + QString::fromLatin1(c.file);
        // A list left by an earlier run or case would be loaded instead of rebuilt, so it is
        // removed first.
        QFile::remove(path);
        if (c.damage) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.damage);
        }
        // The language has to be set before the load, which chooses the file and the wording by
        // it.
        ArabicMode = c.arabic;
        jc.module().LoadExpTypes();
        ClientDataSet& types = *jc.module().cdsExpTypes;
        EXPECT_EQ(types.recordCount(), 4);
        types.first();
        EXPECT_EQ(F(types, "DESCRIPTION").asString(), QString::fromUtf8(c.first));
        // The rebuilt list is also saved, so the file is there again whether it was missing or
        // damaged.
        EXPECT_TRUE(QFile::exists(path));
        // A file that loads is used as it stands.
        types.last();
        EXPECT_EQ(F(types, "CODE").asInteger(), 4);
    }
    ArabicMode = arabic;
}

class ProjectsAndJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows go in before the modules open, so the datasets read them at once. Project 2 is
        // closed, and employee 2 is in the team of project 1 while employee 1 is not. The tests
        // below rely on these three facts.
        jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED)"
                                  " VALUES (2, 'Port', 'PRJ1903002', 1, 1, 1)"));
        jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (1, 2, 0)"));
        jc.openModules();
    }
    TdmExtraSale& dm() { return jc.module(); }
    JobCostingBook jc;
};

TEST_F(ProjectsAndJobs, AManagerAlreadyInTheTeamAddsNoSecondRow)
{
    ClientDataSet& projects = *dm().cdsProjects;
    ClientDataSet& team = *dm().cdsProjEmployees;
    ASSERT_EQ(team.recordCount(), 1);
    // Manager 2 is already in the team and adds nothing, manager 1 adds a row, and naming 1 again
    // adds none. One row at the start therefore becomes two.
    for (const int manager : {2, 1, 1}) {
        projects.edit();
        F(projects, "PROJECT_MANAGER").setAsInteger(manager);
        projects.post();
        AddManagerToTeam(dm());
    }
    EXPECT_EQ(team.recordCount(), 2);
    EXPECT_TRUE(team.locate(QStringLiteral("EMPLOYEE_ID"), 1));
    EXPECT_EQ(F(team, "PROJECT_ID").asLargeInt(), 1);
    EXPECT_EQ(F(team, "CLOSED").asInteger(), 0);
    // The count in the table is taken after the updates are applied, so it shows that the new row
    // is stored and not just held in the dataset.
    EXPECT_EQ(team.applyUpdates(0), 0);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PROJECT_EMPLOYEES WHERE PROJECT_ID = 1")).toInt(), 2);
}

TEST_F(ProjectsAndJobs, AClosedProjectIsNeitherEditedNorClosed)
{
    ClientDataSet& projects = *dm().cdsProjects;
    ASSERT_TRUE(projects.locate(QStringLiteral("PROJECT_ID"), 2));
    // The answer belongs to the current project, so the function is called after each move. It
    // also switches the dataset to read-only, and edit() then raises an AppError.
    EXPECT_FALSE(ApplyProjectAccess(dm()));
    EXPECT_TRUE(projects.readOnly());
    EXPECT_THROW(projects.edit(), AppError);
    ASSERT_TRUE(projects.locate(QStringLiteral("PROJECT_ID"), 1));
    // Moving back to an open project and calling again lifts the read-only state that the closed
    // project left behind.
    EXPECT_TRUE(ApplyProjectAccess(dm()));
    EXPECT_FALSE(projects.readOnly());
    // Omar (level 1) may edit an open project only with the job-costing bit.
    jc.book.logIn(2);
    EXPECT_FALSE(ApplyProjectAccess(dm()));
    // 512 is 2 to the power 9, and 9 is the application that opens the projects in the opening
    // test. The employees are refreshed and the user logs in again, so that the new mask is in
    // force for the next check.
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = 512 WHERE EMPLOYEE_ID = 2"));
    jc.book.mis().cdsEmployees->refresh();
    jc.book.logIn(2);
    EXPECT_TRUE(ApplyProjectAccess(dm()));
}

TEST_F(ProjectsAndJobs, TheChooserListsOpenProjectsOnly)
{
    ClientDataSet& projects = *dm().cdsProjects;
    ASSERT_EQ(projects.recordCount(), 2);
    // The chooser hides the closed project without removing it: switching the option off brings
    // the count back to 2.
    ShowOpenProjectsOnly(dm(), true);
    EXPECT_EQ(projects.recordCount(), 1);
    EXPECT_EQ(F(projects, "PROJECT_ID").asLargeInt(), 1);
    ShowOpenProjectsOnly(dm(), false);
    EXPECT_EQ(projects.recordCount(), 2);
}

TEST_F(ProjectsAndJobs, ANewJobTakesTheProjectsDates)
{
    NewProjectJob(dm());
    ClientDataSet& jobs = *dm().cdsJobsByProject;
    EXPECT_EQ(F(jobs, "START_DATE").asDate(), QDate(2019, 3, 1));
    EXPECT_EQ(F(jobs, "CLOSE_DATE").asDate(), QDate(2019, 6, 30));
    EXPECT_EQ(F(jobs, "PROJECT_ID").asLargeInt(), 1);
    EXPECT_EQ(F(jobs, "CLOSED").asInteger(), 0);
    // The job has its key as soon as the row is appended, before any post, so cost rows could
    // refer to it.
    EXPECT_GT(F(jobs, "JOB_ID").asLargeInt(), 0);
    jobs.cancel();
}

TEST_F(ProjectsAndJobs, AJobAndItsCostsGoTogetherOrNotAtAll)
{
    jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (10, 1002, 8)"));
    jc.execute(QStringLiteral("CREATE EXCEPTION JOB_KEPT 'The job is kept'"));
    // The trigger refuses the job itself while its cost rows could still be deleted. If the two
    // steps did not share one transaction, the costs would be gone and the result would be 1/0.
    jc.execute(QStringLiteral("CREATE TRIGGER JOB_KEEPING FOR JOBS BEFORE DELETE AS BEGIN EXCEPTION JOB_KEPT; END"));
    ClientDataSet& costs = *dm().cdsJobCosts;
    costs.refresh();
    ASSERT_EQ(costs.recordCount(), 2);
    // Counts straight from the tables as "jobs/costs", independent of what the datasets show.
    // RDB$DATABASE is Firebird's one-row table, used to select a single value.
    const auto rows = [&] {
        return jc.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM JOBS WHERE JOB_ID = 10) || '/' || (SELECT COUNT(*) FROM JOB_COSTS"
                                       " WHERE JOB_ID = 10) FROM RDB$DATABASE"))
            .toString();
    };
    EXPECT_THROW(DeleteProjectJob(dm()), AppError);
    EXPECT_EQ(rows(), QStringLiteral("1/2"));
    // After the refusal the datasets must still show the rows that the database kept.
    EXPECT_EQ(costs.recordCount(), 2);
    EXPECT_EQ(dm().cdsJobsByProject->recordCount(), 1);

    jc.execute(QStringLiteral("DROP TRIGGER JOB_KEEPING"));
    DeleteProjectJob(dm());
    EXPECT_EQ(rows(), QStringLiteral("0/0"));
}

TEST(ExtraSaleCostGroups, AGroupsCostCentresAreWrittenAsSoonAsTheyChange)
{
    JobCostingBook jc;
    jc.execute(QStringLiteral("INSERT INTO COST_GROUPS (COST_GROUP_ID, DESCRIPTION) VALUES (1, 'Site')"));
    jc.execute(QStringLiteral("INSERT INTO COST_GROUP_ITEMS (GROUP_ID, COST_ID) VALUES (1, 1001)"));
    jc.openModules();
    ClientDataSet& items = *jc.module().cdsCostGroupItems;
    ASSERT_EQ(items.recordCount(), 1);
    const auto written = [&] { return jc.value(QStringLiteral("SELECT LIST(COST_ID, ',') FROM COST_GROUP_ITEMS")).toString(); };
    items.append();
    F(items, "GROUP_ID").setAsInteger(1);
    F(items, "COST_ID").setAsLargeInt(1002);
    items.post();
    // No change is left waiting after the post, so the row went to the table without a separate
    // applyUpdates.
    EXPECT_EQ(items.changeCount(), 0);
    // The order of LIST is not fixed, so the entries are counted and not compared as text.
    EXPECT_EQ(written().split(u',').size(), 2);
    items.first();
    items.deleteRecord();
    EXPECT_EQ(written(), QStringLiteral("1002"));
    // A row the database refuses is raised.
    jc.execute(QStringLiteral("INSERT INTO COST_GROUP_ITEMS (GROUP_ID, COST_ID) VALUES (1, 1003)"));
    items.append();
    F(items, "GROUP_ID").setAsInteger(1);
    F(items, "COST_ID").setAsLargeInt(1003);
    // Cost centre 1003 was added by SQL behind the open dataset, which cannot know about it. The
    // duplicate is therefore refused by the database, and the failure has to come out of post().
    EXPECT_THROW(items.post(), AppError);
}

TEST(ExtraSaleLookUps, JobAccountsAndTheJobsOfRequestsAndProjects)
{
    JobCostingBook jc;
    // The account is tied to job 10 and cost centre 1001. The look-ups below go from that pair to
    // the account and back.
    const qint64 jobAccount = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, JOB_ID) VALUES (5, 10)"));
    jc.execute(QStringLiteral("INSERT INTO OS_MATERIAL_REQUSITIONS (REQUEST_ID, JOB_ID) VALUES (6, 10)"));
    jc.book.reloadLedger();
    jc.openModules();
    TdmExtraSale& dm = jc.module();

    EXPECT_EQ(dm.GetAccIdFromJobAndCostxxx(10, 1001), jobAccount);
    // Cost centre 1002 has no account for this job, and the look-up raises an error instead of
    // returning 0.
    EXPECT_THROW(dm.GetAccIdFromJobAndCostxxx(10, 1002), AppError);
    qint64 job = -1;
    EXPECT_EQ(dm.GetCostAndJobFromAccId(jobAccount, job), 1001);
    EXPECT_EQ(job, 10);
    // For an unknown account both results are cleared. The job is still 10 from the call before,
    // so the 0 afterwards shows that the reference is written in this case too.
    EXPECT_EQ(dm.GetCostAndJobFromAccId(424242, job), 0);
    EXPECT_EQ(job, 0);
    // Request 5 exists in one table and request 6 in the other. Asking each look-up for the
    // other's key must give 0, which would fail if the two tables were mixed up.
    const struct {
        qint64 (TdmExtraSale::*lookUp)(qint64);
        qint64 key;
        qint64 found;
    } keys[] = {{&TdmExtraSale::GetMatJobId, 5, 10},   {&TdmExtraSale::GetMatJobId, 6, 0},
                {&TdmExtraSale::GetOsMatJobId, 6, 10}, {&TdmExtraSale::GetOsMatJobId, 5, 0},
                {&TdmExtraSale::GetJobProjectId, 10, 1}, {&TdmExtraSale::GetJobProjectId, 11, 0}};
    for (const auto& k : keys)
        EXPECT_EQ((dm.*k.lookUp)(k.key), k.found) << k.key;

    // Without a work-in-process category the user is asked for one; No refuses.
    jc.execute(QStringLiteral("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = NULL"));
    jc.book.mis().cdsCompany->refresh();
    // The same look-up succeeded earlier in this test, so the category is consulted on each call
    // and not just when an account is missing.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Do you want to supply an account?"), DialogAnswer::No}});
    QString refusal;
    try {
        dm.GetAccIdFromJobAndCostxxx(10, 1001);
    } catch (const AppError& error) {
        refusal = error.message();
    }
    // Fails if the question was not put to the user, which the error message alone would not show.
    script->verifyFinished();
    EXPECT_EQ(refusal, QStringLiteral("Work in process  account was not found, Order can not be posted"));
}
