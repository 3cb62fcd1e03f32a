// The employee datasets of the first data module on a local company book
// (the embedded engine: no server users, the login checks the hash).
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "tests/startup/OrganisationBook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
QVariant fieldValue(ClientDataSet* dataSet, const char* name)
{
    return dataSet->fieldByName(QString::fromLatin1(name)).value();
}

Money money(ClientDataSet* dataSet, const char* name)
{
    return dataSet->fieldByName(QString::fromLatin1(name)).asMoney();
}

// GoogleTest makes a new fixture object for each test, so every test starts with a book of its
// own, and pending changes or closed datasets do not carry over.
class EmployeesTest : public ::testing::Test {
protected:
    TdmMis& dm() { return book.dm(); }
    DbConnection& conn() { return book.conn(); }
    ClientDataSet* employees() { return dm().cdsEmployees; }
    // The assertion macro returns from the function it stands in, which is why this helper gives
    // back nothing.
    void locate(int employeeId) { ASSERT_TRUE(employees()->locate(QStringLiteral("EMPLOYEE_ID"), employeeId)); }
    // Reads the table by SQL, past the dataset, and so shows what was really written and not a
    // change still pending in memory. A column name cannot be a query parameter, hence the text
    // substitution.
    QVariant stored(const QString& column, int employeeId)
    {
        return readValue(conn(), QStringLiteral("SELECT %1 FROM EMPLOYEES WHERE EMPLOYEE_ID = %2").arg(column).arg(employeeId));
    }
    OrganisationBook book;
};

TEST_F(EmployeesTest, ANewEmployeeHasNoLoginAndTheDefaultsOfANewHire)
{
    ScopedDialogScript none;
    employees()->append();
    // The number cannot come from the listed rows: the list ends at employee 2, and 3 is taken by
    // someone it does not show.
    EXPECT_EQ(fieldValue(employees(), "EMPLOYEE_ID"), QVariant(4));   // past the terminated employee 3
    // The employee's own number as login means that there is none, so the apply below has no
    // password to ask for.
    EXPECT_EQ(fieldValue(employees(), "USER_ID"), QVariant(QStringLiteral("4")));
    const struct {
        const char* field;
        int value;
    } defaults[] = {
        {"STATUS", 1}, {"TERMINATED", 0}, {"SECURITY_LEVEL", -1}, {"ACCESS_PROFILES", 0}, {"SECURITY_PROFILE", 0},
        {"BRANCH_ID", 0}, {"EXEMPT_FROM_TAXES", 0}, {"EXEMPT_FROM_INSURANCE", 0}, {"EMPLOYMENT_TYPE", 1},
        {"PERMANENT_EMPLOYEE", 1}, {"EXTRA_TIME_AS_RATE", 1}, {"PAY_PERIOD", 1},
        {"SALARY_EXPENSE_TYPE", 0}, {"PAYMENT_METHOD", 3}, {"WORK_SERVICE_DAYS_COUNTING", 1},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(fieldValue(employees(), d.field).toInt(), d.value) << d.field;
    EXPECT_EQ(fieldValue(employees(), "HIRE_DATE").toDate(), QDate::currentDate());
    // These stay null because there is no default for them; they are left for the user to fill in.
    for (const char* own : {"PAYROLL_WAGE_TYPE", "FEMALE", "BIRTH_DATE"})
        EXPECT_TRUE(employees()->fieldByName(QString::fromLatin1(own)).isNull()) << own;
    EXPECT_EQ(fieldValue(employees(), "NATIONALITY"), QVariant(QStringLiteral("Saudi")));
    EXPECT_EQ(fieldValue(employees(), "ORIGIN_COUNTRY_CODE").toInt(), 682);
    employees()->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Sara"));
    employees()->post();
    // The full name is calculated as first name, blank, last name, so with no last name the blank
    // remains at the end.
    EXPECT_EQ(fieldValue(employees(), "FullName"), QVariant(QStringLiteral("Sara ")));
    // The result is the number of refused records; zero means that the new row was written.
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    EXPECT_EQ(stored(QStringLiteral("USER_ID"), 4), QVariant(QStringLiteral("4")));
    EXPECT_TRUE(dm().LastServerUserErrors.isEmpty());
    none->verifyFinished();
}

TEST_F(EmployeesTest, ANewEmployeeWithoutDepartmentOrDivisionIsNoticed)
{
    // The test above saves a new employee without a department and is told nothing. Here both
    // tables get a row first, so that there is something to assign.
    conn().execute(QStringLiteral("INSERT INTO DEPARTMENTS VALUES (1, 'Sales')"));
    conn().execute(QStringLiteral("INSERT INTO DIVISIONS VALUES (1, 'North')"));
    // Rows inserted by SQL do not show in a dataset that is already open, so both have to be read
    // again.
    dm().cdsDepartments->refresh();
    dm().cdsDivisions->refresh();
    employees()->append();
    // With the division set and the department left open, the message may name the department
    // alone.
    employees()->fieldByName(QStringLiteral("DIVISION_ID")).setAsInteger(1);
    employees()->post();
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("you must assign a department to the employee")}});
        // The notice does not hold up the save: the row is written all the same.
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        script->verifyFinished();
    }
    // Not while the first-run set-up makes the book's employees.
    dm().ApplicationInitialSetup = true;
    // This employee lacks both the department and the division, so the silence below comes from
    // the set-up flag.
    employees()->append();
    employees()->post();
    ScopedDialogScript none;
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    none->verifyFinished();
}

TEST_F(EmployeesTest, PayAndSocialInsuranceAreCalculatedForEachEmployee)
{
    EXPECT_EQ(employees()->recordCount(), 2);   // the terminated employee is not listed
    locate(1);                                  // salaried, of the home country
    EXPECT_EQ(fieldValue(employees(), "FullName"), QVariant(QStringLiteral("Sara Haddad")));
    EXPECT_EQ(money(employees(), "SalaryAmount"), Money::fromInt(10000));
    EXPECT_EQ(money(employees(), "EmpGosi"), Money::fromInt(900));
    EXPECT_EQ(money(employees(), "CompGosi"), Money::fromInt(900));
    EXPECT_EQ(money(employees(), "EmpUnImp"), Money::fromInt(100));
    EXPECT_EQ(money(employees(), "CompUnImp"), Money::fromInt(100));
    EXPECT_EQ(money(employees(), "IncedentContrib"), Money::fromInt(200));
    EXPECT_EQ(money(employees(), "LeaveAllocatedHours"), Money::fromInt(10));

    locate(2);   // hourly 20 in Khobar: 45 hours over 6 days, months of 30 days
    // 45 hours over 6 days are 7.5 a day, and 7.5 x 30 x 20 = 4500.
    EXPECT_EQ(money(employees(), "SalaryAmount"), Money::fromInt(4500));
    // 9 percent of the calculated monthly pay of 4500, not of the hourly rate.
    EXPECT_EQ(money(employees(), "EmpGosi"), Money::fromInt(405));
    EXPECT_EQ(money(employees(), "LeaveAllocatedHours"), Money::fromInt(20));

    // Another country: the hazard contribution only; status 4: nothing.
    employees()->edit();
    employees()->fieldByName(QStringLiteral("COUNTRY_CODE")).setAsInteger(9);
    // Posting recalculates the figures at once. Nothing is applied in this test, so the table
    // keeps the old values.
    employees()->post();
    EXPECT_TRUE(fieldValue(employees(), "EmpGosi").isNull());
    // 2 percent of 4500.
    EXPECT_EQ(money(employees(), "IncedentContrib"), Money::fromInt(90));
    employees()->edit();
    employees()->fieldByName(QStringLiteral("STATUS")).setAsInteger(4);
    employees()->post();
    EXPECT_TRUE(fieldValue(employees(), "IncedentContrib").isNull());
    // Status 4 ends the contributions, but the pay itself is still shown.
    EXPECT_EQ(money(employees(), "SalaryAmount"), Money::fromInt(4500));
}

TEST_F(EmployeesTest, TheMonthlyPayOfAnHourlyEmployeeLeavesTheCurrentBranch)
{
    // The branch of employee 2 is needed for his hours; a known current branch is set first to
    // show that looking it up does not move the cursor.
    ASSERT_TRUE(dm().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 0));
    EXPECT_EQ(GetMonthlyPayFromHourlyRate(2), Money::fromInt(4500));
    // The employees dataset, unlike the branches, is left on the employee who was asked for.
    EXPECT_EQ(fieldValue(employees(), "EMPLOYEE_ID"), QVariant(2));
    EXPECT_EQ(fieldValue(dm().cdsBranches, "BRANCH_ID"), QVariant(qint16(0)));
    try {
        GetMonthlyPayFromHourlyRate(99);
        // Reached only if nothing was thrown; it fails the test and leaves it.
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Employee was not found"));
    }
    // An employee of a branch that is gone: the list still opens, without
    // his pay figures, and the routine names the cause.
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = 9 WHERE EMPLOYEE_ID = 2"));
    // The dataset still holds the old branch after the direct update, so it is opened anew.
    employees()->close();
    employees()->open();
    locate(2);
    EXPECT_TRUE(fieldValue(employees(), "SalaryAmount").isNull());
    try {
        // Zero is not searched for as a number: no employee 0 is in the book, yet the message is
        // about the branch, so the current employee 2 is the one calculated.
        GetMonthlyPayFromHourlyRate(0);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Employee branch was not found"));
    }
}

TEST_F(EmployeesTest, TheLookupListsEveryEmployee)
{
    dm().UpdateEmployeeLookUp();
    ClientDataSet* lookup = dm().cdsEmpLu;
    // Three with the terminated employee, where the working list holds two.
    EXPECT_EQ(lookup->recordCount(), 3);
    ASSERT_TRUE(lookup->locate(QStringLiteral("EMPLOYEE_ID"), 3));
    EXPECT_EQ(fieldValue(lookup, "LastFirst"), QVariant(QStringLiteral("Nasser Laila")));
    EXPECT_EQ(fieldValue(lookup, "FirstLast"), QVariant(QStringLiteral("Laila Nasser")));
}

TEST_F(EmployeesTest, ATerminatedEmployeeIsSavedInactiveAndLeavesTheList)
{
    // The data module supplies the rule, but the test has to attach it and switch filtering on.
    employees()->onFilterRecord = [this](ClientDataSet& ds) { return dm().cdsEmpNoTerminatedRecord(ds); };
    employees()->setFiltered(true);
    locate(2);
    employees()->edit();
    employees()->fieldByName(QStringLiteral("TERMINATED")).setAsInteger(1);
    employees()->post();
    EXPECT_EQ(employees()->recordCount(), 1);   // the filter hides him at once
    ScopedDialogScript none;
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    none->verifyFinished();
    EXPECT_EQ(stored(QStringLiteral("TERMINATED"), 2), QVariant(qint16(1)));
    // Only TERMINATED was set above; saving brought the status to 0 as well.
    EXPECT_EQ(stored(QStringLiteral("STATUS"), 2), QVariant(qint16(0)));
    // With the filter off, his absence after the new opening is due to the list's own query.
    employees()->setFiltered(false);
    employees()->close();
    employees()->open();
    EXPECT_FALSE(employees()->locate(QStringLiteral("EMPLOYEE_ID"), 2));   // the login finds him no more
}

TEST_F(EmployeesTest, APasswordIsStoredAsItsHashOnly)
{
    locate(1);
    // Two entries that differ and an empty password are both refused, and neither leaves a
    // password behind to be saved.
    EXPECT_THROW(dm().SetEmployeePasWrd(QStringLiteral("Sesame-1"), QStringLiteral("Sesame-2")), AppError);
    EXPECT_THROW(dm().SetEmployeePasWrd(QString(), QString()), AppError);
    dm().SetEmployeePasWrd(QStringLiteral("Sesame-1"), QStringLiteral("Sesame-1"));
    // The password call leaves the row in edit state, so it still has to be posted.
    employees()->post();
    locate(2);
    employees()->edit();   // a screen that writes the typed password into the row
    employees()->fieldByName(QStringLiteral("PASWRD")).setAsString(QStringLiteral("Omar-Pass-9"));
    employees()->post();
    // One apply covers both ways in, the password call and the direct write into the field, and
    // both must end up as hashes.
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Sesame-1"), dm().EmployeePasWrdHash(1)));
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Omar-Pass-9"), dm().EmployeePasWrdHash(2)));
    // The row every user reads, and the list, hold only the mark of a hash.
    EXPECT_EQ(stored(QStringLiteral("PASWRD"), 2), QVariant(QStringLiteral("*")));
    EXPECT_EQ(fieldValue(employees(), "PASWRD"), QVariant(QStringLiteral("*")));
}

TEST_F(EmployeesTest, AnActiveEmployeeWithALoginButNoPasswordIsNotSaved)
{
    employees()->append();
    employees()->fieldByName(QStringLiteral("USER_ID")).setAsString(QStringLiteral("nadia"));
    // A profile gives the employee applications, and the status is 1 by default. Together with a
    // login of his own, this makes a password necessary.
    employees()->fieldByName(QStringLiteral("SECURITY_PROFILE")).setAsInteger(3);
    employees()->post();
    // The password is asked for under the upper-case name, as the server would know the user.
    ScopedDialogScript script({{DialogKind::MaskedInput, QStringLiteral("NADIA"), DialogAnswer::Cancel}});
    try {
        employees()->applyUpdates(0);
        FAIL() << "applied without a password";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("User password is not set, Set it or set the Active property to false"));
    }
    script->verifyFinished();
    // The count is still three, so giving up at the password stops the row before it reaches the
    // table.
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES")).toInt(), 3);
    // The new employee stays pending, so the user can set a password or the status and apply
    // again.
    EXPECT_EQ(employees()->changeCount(), 1);
}
}
