// Account components and resolution on a company book: the structure text
// and its repair, the components of an account, display names,
// department and division conversions, and the one account of a category
// for a branch, department, division, fund, job and cost.

#include "job_costing/ExtraSaleDm.h"
#include "ledger/CategoryAccount.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
class Accounts : public ::testing::Test {
protected:
    Accounts() : book(TestDatabase::Where::Embedded, QStringLiteral("12000")) {}

    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1110, QStringLiteral("Receivables"), 1);
        book.addCategory(4100, QStringLiteral("Salaries"), 4);
        book.addCategory(4210, QStringLiteral("Travel"), 4);
        salariesBranch1 = book.addAccount(4100, 1);
        cashDep3 = book.addAccount(1100, 1, 3);
        cashDep5 = book.addAccount(1100, 1, 5);
        receivables = book.addAccount(1110, 1, 3, 1);
    }

    qint64 resolve(int category, int requester, int branch, int department, int division = -1, qint64 fund = -1,
                   qint64 job = 0, qint64 cost = 0)
    {
        return book.dm().ConvertFinancialToAnAccount(category, requester, branch, department, division, fund, job, cost);
    }

    LedgerBook book;
    qint64 salariesBranch1 = 0, cashDep3 = 0, cashDep5 = 0, receivables = 0;
};
}

TEST_F(Accounts, ACategoryResolvesToItsOneAccount)
{
    book.createLedger();
    EXPECT_EQ(resolve(4100, 0, 2, -1), -1);   // revenue or expense without account: -1
    EXPECT_EQ(resolve(1110, 0, 2, -1), 0);    // any other category: 0
    EXPECT_EQ(resolve(1100, 0, 1, 5), cashDep5);
    EXPECT_EQ(resolve(1100, 0, 1, 7), 0);
    EXPECT_EQ(thrownMessage([&] { resolve(1100, 0, 1, -1); }),
              QStringLiteral("Returned account count should be one, Returned account count = 2"));
    // One account in the branch: whatever department and division are asked.
    EXPECT_EQ(resolve(4100, 0, 1, 3, 2), salariesBranch1);
    // The requester's branch and departments: Omar works in branch 1,
    // department 2 (kind 5) and division 1 (kind 1).
    EXPECT_EQ(resolve(1100, 2, -1, -1), cashDep5);
    // No requester and no branch: the head office.
    const qint64 headOffice = book.addAccount(1110, 0);
    book.reloadLedger();
    EXPECT_EQ(resolve(1110, 0, -1, -1), headOffice);
    EXPECT_TRUE(book.dm().cdsAccounts->filter().isEmpty());
    EXPECT_FALSE(book.dm().cdsAccounts->filtered());
}

TEST_F(Accounts, AmongSeveralAccountsTheOneWithoutJobCostOrFundIsPreferred)
{
    const qint64 plain = book.addAccount(4210, 1, 3);
    book.addAccount(4210, 1, 3, {}, {}, 7);
    book.addAccount(4210, 1, 3, {}, 9);
    book.createLedger();
    EXPECT_EQ(resolve(4210, 0, 1, 3), plain);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("There are no accounts for this financial category")}});
    EXPECT_EQ(resolve(9999, 0, 1, 3), 0);
    script->verifyFinished();
}

// The category's account of the branch beside the job accounts of the
// category: a request without a job (Omar's, of department 2) finds it.
TEST_F(Accounts, AJobsAccountsNeverStandForTheirCategory)
{
    book.addCategory(1400, QStringLiteral("Work in process"), 1);
    const qint64 plain = book.addAccount(1400, 1);
    book.addAccount(1400, 1, {}, {}, {}, 7);
    book.addAccount(1400, 1, {}, {}, {}, 7, 1001);
    book.createLedger();
    EXPECT_EQ(resolve(1400, 2, -1, -1, -1, -1, -1, -1), plain);
    EXPECT_EQ(resolve(1400, 0, 1, -1), plain);
}

TEST_F(Accounts, AccountsAlikeAGivenOne)
{
    const qint64 travelDep3 = book.addAccount(4210, 1, 3);
    book.addAccount(4210, 1, 5);
    book.createLedger();
    TdmMain& dm = book.dm();
    EXPECT_EQ(dm.GetSimillarAccount(cashDep3, 4210), travelDep3);
    EXPECT_EQ(dm.GetExactAccount(cashDep3, 4210), travelDep3);
    EXPECT_EQ(dm.GetExactAccount(cashDep3, 4100), 0);
    // A component the given account lacks does not narrow: any division matches.
    EXPECT_EQ(dm.GetExactAccount(cashDep3, 1110), receivables);
    book.addAccount(4210, 1, 3);
    book.reloadLedger();
    EXPECT_EQ(dm.GetExactAccount(cashDep3, 4210), -1);
    EXPECT_EQ(dm.GetSimillarAccount(cashDep3, 4210), 0);
    EXPECT_EQ(thrownMessage([&] { dm.GetSimillarAccount(424242, 4210); }), QStringLiteral("The Account was not found"));
}

// The travel account alike the branch's salaries account, beside the
// travel accounts of a job (as a paid-back invoice's return account finds
// its sale account beside the job accounts of the sample company): the
// job's are never alike an account without a job.
TEST_F(Accounts, AJobsAccountsAreNeverAlikeAnAccountWithoutAJob)
{
    const qint64 travel = book.addAccount(4210, 1);
    book.addAccount(4210, 1, {}, {}, {}, 7);
    book.addAccount(4210, 1, {}, {}, {}, 7, 1001);
    book.createLedger();
    TdmMain& dm = book.dm();
    EXPECT_EQ(dm.GetSimillarAccount(salariesBranch1, 4210), travel);
    EXPECT_EQ(dm.GetExactAccount(salariesBranch1, 4210), travel);
}

TEST_F(Accounts, ComponentsOfAnAccountAndTheirTexts)
{
    book.createLedger();
    TdmMain& dm = book.dm();
    EXPECT_EQ(dm.GetAccDepComp(receivables), 3);
    EXPECT_EQ(dm.GetAccDivComp(receivables), 1);
    EXPECT_EQ(dm.GetAccDepComp(salariesBranch1), 0);
    EXPECT_EQ(dm.GetAccDepComp(424242), -1);
    EXPECT_EQ(dm.GetAccFinanCompAsStr(receivables), QStringLiteral("1110"));
    EXPECT_EQ(dm.GetAccFinanCompAsStr(424242), QString());
    EXPECT_EQ(dm.GetAccDepCompDescrip(receivables), QStringLiteral("Sales"));
    EXPECT_EQ(dm.GetAccDepCompDescrip(424242), QString());
    EXPECT_EQ(dm.GetAccountClass(salariesBranch1), 4);
    EXPECT_EQ(dm.GetAccountFullName(receivables), QStringLiteral("Riyadh-Receivables-Sales-North"));
    EXPECT_EQ(dm.GetAccNameFormat(), QStringLiteral("Financial-Department-Division"));
    EXPECT_EQ(dm.ConvertBranchDepToAccountDep(2), 5);
    EXPECT_EQ(dm.ConvertAccountDepToBranchDep(5, 1), 2);
    EXPECT_EQ(dm.ConvertAccountDepToBranchDep(4, 1), 0);
    EXPECT_EQ(dm.ConvertAccountDivToBranchDiv(2, 1), 2);
    dm.CompareTwoAccounts(receivables, receivables);
    EXPECT_EQ(dm.AccountsAlikeComponents, (std::array<bool, 6>{true, true, true, true, true, true}));
    dm.CompareTwoAccounts(cashDep3, cashDep5);
    EXPECT_EQ(dm.AccountsAlikeComponents, (std::array<bool, 6>{true, false, true, true, true, true}));
    dm.CompareTwoAccounts(424242, 434343);
    EXPECT_EQ(dm.AccountsAlikeComponents, (std::array<bool, 6>{true, true, true, true, true, true}));
}

// The accounts of a document's lines read at once, a block of them a
// statement, answer each line's questions as a read of each alone would;
// an account the book lacks is still told apart, by its own key.
TEST_F(Accounts, AccountsReadAtOnceAnswerAsEachReadAlone)
{
    book.createLedger();
    TdmMain& dm = book.dm();
    QList<qint64> lines{cashDep3, receivables, cashDep3}; // an account on two lines
    QHash<qint64, int> departments{{cashDep3, 3}, {receivables, 3}};
    for (int n = 0; n < 20; ++n) {
        const qint64 account = book.addAccount(4210, 1, 1 + n % 6);
        lines << account;
        departments.insert(account, 1 + n % 6);
    }
    constexpr qint64 Missing = 424242;
    lines << Missing;
    DbTransactionScope scope(book.conn());
    const quint64 before = book.conn().activity().statements;
    dm.ReadAccounts(lines);
    EXPECT_EQ(book.conn().activity().statements - before, 2u) << "22 accounts, 16 a statement";
    for (auto found = departments.cbegin(); found != departments.cend(); ++found) {
        EXPECT_EQ(dm.GetAccDepComp(found.key()), found.value()) << found.key();
        EXPECT_EQ(dm.GetAccBranchId(found.key()), 1) << found.key();
    }
    EXPECT_EQ(book.conn().activity().statements - before, 2u) << "each line's account at hand";
    EXPECT_EQ(dm.GetAccBranchId(Missing), -1);
    scope.commit();
}

// A document reads its accounts in blocks of 1, 2, 4, 8 or 16 keys (the
// last key repeated to fill one), never more than it has lines for: at
// each block's edge every line's account answers as read alone.
TEST_F(Accounts, AccountsReadInBlocksAnswerAtEveryBlocksEdge)
{
    book.createLedger();
    TdmMain& dm = book.dm();
    QList<qint64> made;
    for (int n = 0; n < 33; ++n)
        made << book.addAccount(4210, 1, 1 + n % 6);
    const struct {
        int accounts;
        quint64 statements;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {5, 1}, {16, 1}, {17, 2}, {33, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accounts);
        const QList<qint64> lines = made.mid(0, c.accounts);
        DbTransactionScope scope(book.conn());
        const quint64 before = book.conn().activity().statements;
        dm.ReadAccounts(lines);
        EXPECT_EQ(book.conn().activity().statements - before, c.statements);
        for (int n = 0; n < c.accounts; ++n)
            EXPECT_EQ(dm.GetAccDepComp(lines[n]), 1 + n % 6) << lines[n];
        EXPECT_EQ(book.conn().activity().statements - before, c.statements) << "each line's account at hand";
        scope.commit();
    }
}

TEST_F(Accounts, AStructureWithBlanksIsRepairedAndSaved)
{
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '1 2  '"));
    book.createLedger();
    book.mis().cdsCompany->refresh();
    EXPECT_EQ(book.dm().GetAccNameFormat(), QStringLiteral("Financial-Department-Division"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COMPONENT_LOCATION FROM COMPANY")).toString(), QStringLiteral("10200"));
}

TEST_F(Accounts, NumbersFollowTheAccountsOwnStructure)
{
    const qint64 travel = book.addAccount(4210, 1, 3, 12);
    book.createLedger();
    TdmMain& dm = book.dm();
    book.conn().execute(QStringLiteral("UPDATE ACCOUNTS SET ACCOUNT_NAME = '4210-01-03-07', ACCOUNT_SIGNATURE = '14000',"
                                       " JOB_ID = 7 WHERE ACCOUNT_ID = %1").arg(travel));
    book.reloadLedger();
    EXPECT_EQ(dm.GetAccName(travel), QStringLiteral("4210-01-03"));
    EXPECT_EQ(dm.AdjustToTransactionAccount(travel, 1110), receivables);
    EXPECT_EQ(thrownMessage([&] { dm.GetAccName(424242); }), QStringLiteral("Account was not found"));

    ClientDataSet& accounts = *dm.cdsAccounts;
    accounts.append();
    accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(4210);
    accounts.fieldByName(QStringLiteral("DIVISION_ID")).setAsInteger(2);
    EXPECT_EQ(dm.SetAccountSymbolicName(), QStringLiteral("4210-01--02"));
    accounts.cancel();
}

TEST_F(Accounts, AForeignCurrencyCopyAndAJobCostingAccount)
{
    book.conn().execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID) VALUES (1, 'Tower', 1)"));
    book.conn().execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION) VALUES (7, 1, 'Piling')"));
    book.conn().execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1001, 'Labour')"));
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '12450'"));
    book.createLedger();
    applicationsList(book.mis(), {9});
    TdmExtraSale extraSale;
    dmExtraSale = &extraSale;
    extraSale.OpenCurUserTbls();
    TdmMain& dm = book.dm();
    book.mis().cdsCompany->refresh();

    const qint64 copy = dm.CreateExactAccount(receivables);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(copy)).toString(),
              QStringLiteral("1110-01-03-01-"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DEPARTMENT_ID FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(copy)).toInt(), 3);

    // Omar (department 2, division 1) on job 7, cost 1001 of project 1.
    book.logIn(2);
    EXPECT_EQ(dm.CreateFinancialAccountsForCurEmp(4210, true), 3);
    ClientDataSet& accounts = *dm.cdsAccounts;
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("ACCOUNT_NAME")).asString(), QStringLiteral("4210-01-05-01-07-1001"));
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("JOB_ID")).asLargeInt(), 7);
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("COST_ID")).asLargeInt(), 1001);
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("ACCOUNT_SIGNATURE")).asString(), QStringLiteral("12450"));
    EXPECT_EQ(accounts.applyUpdates(0), 0);
    EXPECT_EQ(dm.GetAccountFullName(accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt()),
              QStringLiteral("Riyadh-Travel-Service-North-Piling-Labour"));
    dmExtraSale = nullptr;
}

TEST_F(Accounts, ARenumberedCategoryTakesItsAccountsNumbersWithIt)
{
    book.addCategory(1101, QStringLiteral("Petty cash"), 1);
    const qint64 petty = book.addAccount(1101, 1, 3, 1);
    book.createLedger();
    ClientDataSet& categories = *book.dm().cdsFinancial;
    ASSERT_TRUE(categories.locate(QStringLiteral("FINANCIAL_ID"), 1101));
    categories.edit();
    categories.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1105);
    categories.post();
    ASSERT_EQ(categories.applyUpdates(0), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(petty)).toString(),
              QStringLiteral("1105-01-03-01"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT FINANCIAL_ID FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(petty)).toInt(), 1105);
}

TEST_F(Accounts, BranchAdministrationAndTaxCategories)
{
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET ADMINISTERED_BY = 2 WHERE BRANCH_ID = 1"));
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET ACCRUED_INCOME_TAX_ACC = 2100, INCOME_TAX_ACC = 4900"));
    book.createLedger();
    TdmMain& dm = book.dm();
    book.mis().cdsBranches->refresh();
    book.mis().cdsCompany->refresh();
    book.mis().DepDivOrgChart = QStringLiteral("12");
    EXPECT_EQ(dm.GetBranchAdminOrg(1), 2);
    EXPECT_EQ(dm.GetBranchFinanAdminDep(1), 5);
    EXPECT_EQ(thrownMessage([&] { dm.GetBranchAdminOrg(2); }).left(31), QStringLiteral("Admin department was not set, s"));
    book.mis().DepDivOrgChart.clear();
    EXPECT_EQ(dm.GetBranchFinanAdminDep(1), 0);

    // The deferred-tax category is missing: the user declines to pick one.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Deferred Tax asset account is missing"), DialogAnswer::No}});
    int payable = 0, expense = 0;
    EXPECT_EQ(thrownMessage([&] { dm.SetTaxFinancialCatagories(payable, expense); }),
              QStringLiteral("Deferred Tax asset account  was not found, Order can not be posted"));
    EXPECT_EQ(payable, 2100);
    EXPECT_EQ(expense, 4900);
    script->verifyFinished();
    // Picking a category cancelled gives 0.
    EXPECT_EQ(dm.SelectFinancialCategory(QString()), 0);
}

// A job's accounts of a category beside the branch's own: asked without a
// job, the branch's account, also for a requester whose department no
// account of the category carries.
TEST_F(Accounts, JobAccountsBesideTheBranchAccountDoNotHideIt)
{
    book.addCategory(1350, QStringLiteral("Work in process"), 1);
    const qint64 branchAccount = book.addAccount(1350, 1);
    book.addAccount(1350, 1, {}, {}, {}, 7, 1002);
    book.addAccount(1350, 1, {}, {}, {}, 7, 1003);
    book.createLedger();
    EXPECT_EQ(resolve(1350, 0, 1, -1), branchAccount);
    EXPECT_EQ(resolve(1350, 2, -1, -1), branchAccount); // Omar: branch 1, department 2
}

// The category's account read by key from the book answers as the open
// account list does, for each kind of request, and leaves the chart unread.
TEST_F(Accounts, AnAccountReadByKeyFromTheBookAnswersAsTheListDoes)
{
    const qint64 plain = book.addAccount(4210, 1, 3);
    book.addAccount(4210, 1, 3, {}, {}, 7);
    book.addAccount(4210, 1, 3, {}, 9);
    book.addAccount(4210, 1, {}, {}, {}, 7, 1004);
    book.createLedger();
    struct Case {
        int category, branch, department, division;
        qint64 expected;
    };
    const Case cases[] = {
        {4100, 2, -1, -1, -1},             // revenue or expense without account: -1
        {1110, 2, -1, -1, 0},              // any other category: 0
        {1100, 1, 5, -1, cashDep5},        // narrowed by department
        {1100, 1, 7, -1, 0},               // narrowed to none
        {4100, 1, 3, 2, salariesBranch1},  // the one account, whatever is asked
        {4210, 1, 3, -1, plain},           // without job, cost or fund preferred
        {4210, 1, 0, 0, plain},            // a job's own account never stands for it
    };
    book.dm().cdsAccounts->close();
    for (const Case& c : cases)
        EXPECT_EQ(CategoryAccountInBook(c.category, c.branch, c.department, c.division, std::nullopt), c.expected)
            << c.category << " branch " << c.branch << " department " << c.department;
    EXPECT_EQ(thrownMessage([&] { CategoryAccountInBook(1100, 1, -1, -1, std::nullopt); }),
              QStringLiteral("Returned account count should be one, Returned account count = 2"));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("There are no accounts for this financial category")}});
        EXPECT_EQ(CategoryAccountInBook(9999, 1, 3, -1, std::nullopt), 0);
        script->verifyFinished();
    }
    EXPECT_FALSE(book.dm().cdsAccounts->active());
    for (const Case& c : cases)
        EXPECT_EQ(resolve(c.category, 0, c.branch, c.department, c.division, -1, -1, -1), c.expected) << c.category;
}
