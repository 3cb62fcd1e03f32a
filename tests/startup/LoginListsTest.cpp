// The login on a local (embedded) book refuses employees who are not
// active, and a logged-in user has every list of the first two data
// modules in his language.
#include "app/ProgramBody.h"
#include "foundation/ApplicData.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "tests/startup/StartupTestFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// A clerk of branch 0 (status given), with the rights a level-1 user has.
void addClerk(const QString& book, int status, int terminated)
{
    const auto direct = connectToBook(book);
    direct->execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, PASWRD, SECURITY_LEVEL,"
                                   " BRANCH_ID, STATUS, TERMINATED) VALUES (2, 'Sara', 'Clerk', 'CLERK', :P, 1, 0, :S, :T)"),
                    {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("clerk-pw"), 1000)},
                     {QStringLiteral("S"), status},
                     {QStringLiteral("T"), terminated}});
    for (const QString& table : DbMetadata::tables(*direct)) {
        if (table != QLatin1String("MAIL_PASSWORDS"))
            DbSecurity::grantOnTable(*direct, DbSecurity::Select, table, QStringLiteral("CLERK"));
    }
}

TEST_F(StartupTest, AnEmployeeWhoIsNotActiveCannotLogInOnALocalBook)
{
    StartupTestHome home;
    const QString book = home.makeBook();
    addClerk(book, 0, 0);
    home.configureWorkstation(book);
    home.screens->logins = {UserLoginEntry{QStringLiteral("clerk"), QStringLiteral("clerk-pw")}};
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("You entered either a wrong password or wrong user name"),
                                DialogAnswer::Cancel},
                               {DialogKind::Message, QStringLiteral("Application will be terminated")}});
    EXPECT_FALSE(StartProgram(home.exe, {}));
    script->verifyFinished();
    EXPECT_FALSE(CurUserLoggedIn);
    EndProgram();
}

// Unpaid leave leaves an employee's login as it was: on a local book he
// logs in ("Change user") as an active one does.
TEST_F(StartupTest, AnEmployeeOnUnpaidLeaveKeepsHisLogin)
{
    const QString book = t.makeBook();
    addClerk(book, 4, 0);
    t.configureWorkstation(book);
    t.screens->logins = {employee()};
    ScopedDialogScript script;
    ASSERT_TRUE(start());
    t.screens->logins = {UserLoginEntry{QStringLiteral("clerk"), QStringLiteral("clerk-pw")}};
    EXPECT_TRUE(dmReport->ConnectToDatabase(1));
    script->verifyFinished();
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("CLERK"));
}

TEST_F(StartupTest, ALoggedInUserHasEveryListInHisLanguage)
{
    const QString book = t.makeBook();
    addClerk(book, 1, 0);
    t.configureWorkstation(book);
    t.screens->logins = {employee()};
    ScopedDialogScript script;
    ASSERT_TRUE(start());
    script->verifyFinished();

    // Set-up tables, lookup lists and the holders of the report screens.
    EXPECT_EQ(dmReport->cdsWeekDays->recordCount(), 7);
    EXPECT_EQ(dmReport->cdsTblNames->recordCount(), 36);
    // One of them the job-cost item types of the job-costing module, and
    // the sixteen code lists of the payroll module.
    EXPECT_EQ(QDir(ApplicData::DataFolder()).entryList({QStringLiteral("ENG_*.XML")}).size(), 19 + 4 + 1 + 16);
    EXPECT_TRUE(QFile::exists(ApplicData::DataFolder() + QStringLiteral("ENG_WORK_HOURS_TYPES.XML")));
    EXPECT_TRUE(QFile::exists(ApplicData::DataFolder() + QStringLiteral("ENG_JOB_COST_ITEM_TYPES.XML")));
    EXPECT_TRUE(dmReport->cdsBranchLu->active());
    EXPECT_EQ(dmReport->cdsDbLuCom->recordCount(), 1);
    EXPECT_EQ(dmReport->cdsDbLuCom->fieldByName(QStringLiteral("Key1")).asInteger(), 0);
    EXPECT_TRUE(dmReport->cdsPricingPct->locate(QStringLiteral("CODE"), 0));
    EXPECT_EQ(dmMis->cdsDbLu32->state(), DataSetState::Edit);
    EXPECT_EQ(dmMis->cdsApplic->recordCount(), 11);
    EXPECT_EQ(dmMis->cdsCountryNames->lookup(QStringLiteral("CONT_ID"), 682, QStringLiteral("NAME")).toString(),
              QStringLiteral("Saudi Arabia"));
    EXPECT_EQ(dmMis->cdsEmployees->fieldByName(QStringLiteral("EMPLOYEE_ID")).displayLabel(), QStringLiteral("Employee Id"));
    // The administrator's employee of level 4 sees every employee.
    EXPECT_EQ(dmMis->cdsEmpLu->recordCount(), 2);

    // A clerk of level 1 who heads nothing sees himself only.
    t.screens->logins = {UserLoginEntry{QStringLiteral("clerk"), QStringLiteral("clerk-pw")}};
    ASSERT_TRUE(dmReport->ConnectToDatabase(1));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("CLERK"));
    EXPECT_EQ(dmMis->cdsEmpLu->recordCount(), 1);
    EXPECT_EQ(dmMis->cdsEmpLu->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 2);
    script->verifyFinished();
}
}
