// The copies of an employee's salary head and leave type to the employees
// of his grade: only to employees still working in the branch given, never
// over a row an employee has already, leave copies starting at zero.

#include "hr/EmpPayrollCopies.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Sara (1) holds head 7 and leave type 3 with her figures. Grade 1 also
// has Omar (2, branch 1), Huda (3, terminated), Ali (4, branch 2) and Noor
// (5, who has head 7 and leave type 3 already); Adel (6) is of grade 2.
class EmpCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbConnection& db = book.conn();
        db.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')"));
        db.execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (2, 'Managers')"));
        db.execute(QStringLiteral("UPDATE EMPLOYEES SET GRADE_ID = 1"));
        const struct {
            int id;
            const char* name;
            int branch, terminated, grade;
        } others[] = {{3, "Huda", 1, 1, 1}, {4, "Ali", 2, 0, 1}, {5, "Noor", 1, 0, 1}, {6, "Adel", 1, 0, 2}};
        for (const auto& e : others)
            db.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, BRANCH_ID, STATUS, TERMINATED,"
                                      " GRADE_ID, SECURITY_LEVEL, USER_ID) VALUES (:ID, :NAME, 'X', :BRANCH, 1, :TERMINATED, :GRADE, 1, :NAME)"),
                       {{QStringLiteral("ID"), e.id},
                        {QStringLiteral("NAME"), QString::fromLatin1(e.name)},
                        {QStringLiteral("BRANCH"), e.branch},
                        {QStringLiteral("TERMINATED"), e.terminated},
                        {QStringLiteral("GRADE"), e.grade}});
        db.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (7, 'Housing')"));
        db.execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY, AMOUNT,"
                                  " AMOUNT_SOURCE, BENEFICIARY_REGISTRATION_NO) VALUES (1, 7, '2024-03-01', '2074-03-01', 750, 1,"
                                  " 'R-1')"));
        db.execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT, AMOUNT_SOURCE)"
                                  " VALUES (5, 7, 100, 2)"));
        db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED,"
                                  " BALANCE) VALUES (3, 1, 21, 4, 5, 1.75)"));
        db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED) VALUES (3, 5, 9)"));
    }
    QString rows(const QString& sql) { return book.value(sql).toString(); }

    LedgerBook book;
};
}

TEST_F(EmpCopies, AHeadReachesTheWorkingEmployeesOfTheGradeAndBranchWithItsDatesAndAmount)
{
    const QString heads = QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || COALESCE(STARTED_ON, '-') || ':' ||"
                                         " COALESCE(END_BY, '-') || ':' || AMOUNT || ':' || AMOUNT_SOURCE || ':' ||"
                                         " COALESCE(BENEFICIARY_REGISTRATION_NO, '-'), ' ') FROM (SELECT * FROM"
                                         " PA_EMP_SALARY_HEADS WHERE HEAD_ID = 7 ORDER BY EMPLOYEE_ID)");
    EXPECT_EQ(EmpPayrollCopies::DuplicateEmpHead(book.conn(), 1, 7, true, 1), 1);
    EXPECT_EQ(rows(heads), QStringLiteral("1:2024-03-01:2074-03-01:750.0000:1:R-1 2:2024-03-01:2074-03-01:750.0000:1:R-1"
                                          " 5:-:-:100.0000:2:-"));
    // Every branch, every grade: Ali and Adel too, still not Huda.
    EXPECT_EQ(EmpPayrollCopies::DuplicateEmpHead(book.conn(), 1, 7, false, std::nullopt), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT LIST(EMPLOYEE_ID, ' ') FROM (SELECT EMPLOYEE_ID FROM PA_EMP_SALARY_HEADS"
                                  " WHERE HEAD_ID = 7 ORDER BY EMPLOYEE_ID)")),
              QStringLiteral("1 2 4 5 6"));
}

TEST_F(EmpCopies, ALeaveCopyStartsAtZeroWithForwardedDaysStillToEnter)
{
    EXPECT_EQ(EmpPayrollCopies::DuplicateEmpLeave(book.conn(), 1, 3, std::nullopt), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || YEARLY_EARNED || ':' || COALESCE(YEARLY_USED, '-') || ':'"
                                  " || COALESCE(FORWARDED, '-') || ':' || COALESCE(BALANCE, '-'), ' ') FROM (SELECT * FROM"
                                  " PA_EMP_LEAVES WHERE LEAVE_ID = 3 ORDER BY EMPLOYEE_ID)")),
              QStringLiteral("1:21.0000:4.0000:5.0000:1.7500 2:0.0000:0.0000:-:0.0000 4:0.0000:0.0000:-:0.0000"
                             " 5:9.0000:-:-:-"));
}

// The logged-in clerk of level 1 reaches his own branch only; a manager of
// level 4 every branch.
TEST_F(EmpCopies, TheCopyBranchFollowsTheUsersLevel)
{
    EXPECT_EQ(EmpPayrollCopies::CopyBranchOfCurrentUser(), std::nullopt);
    book.logIn(2);
    EXPECT_EQ(EmpPayrollCopies::CopyBranchOfCurrentUser(), std::optional<int>(1));
}

// Sara's heads (7 with a registration but no beneficiary, 8 with beneficiary
// 4) copied to the employees chosen: Omar gets both, the beneficiary and
// its registration only with head 8; Noor keeps her own head 7 and gets
// 8; Huda (terminated), Ali (another branch) and Sara herself get nothing.
TEST_F(EmpCopies, AllHeadsGoToTheChosenEmployeesWithinReach)
{
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (8, 'Insurance')"));
    db.execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT, AMOUNT_SOURCE, BENEFICIARY_ID,"
                              " BENEFICIARY_REGISTRATION_NO) VALUES (1, 8, 30, 3, 4, 'S-77')"));
    const QString heads = QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || HEAD_ID || ':' || COALESCE(STARTED_ON, '-') || ':'"
                                         " || AMOUNT || ':' || AMOUNT_SOURCE || ':' || COALESCE(BENEFICIARY_ID, '-') || ':' ||"
                                         " COALESCE(BENEFICIARY_REGISTRATION_NO, '-'), ' ') FROM (SELECT * FROM"
                                         " PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID <> 1 ORDER BY EMPLOYEE_ID, HEAD_ID)");
    EXPECT_EQ(EmpPayrollCopies::CopyEmpHeads(db, 1, {2, 3, 4, 5, 1}, 1), 3);
    EXPECT_EQ(rows(heads), QStringLiteral("2:7:2024-03-01:750.0000:1:-:- 2:8:-:30.0000:3:4:S-77 5:7:-:100.0000:2:-:-"
                                          " 5:8:-:30.0000:3:4:S-77"));
    // Copied again: nothing new. Without a branch Ali is reached.
    EXPECT_EQ(EmpPayrollCopies::CopyEmpHeads(db, 1, {2, 5}, 1), 0);
    EXPECT_EQ(EmpPayrollCopies::CopyEmpHeads(db, 1, {4}, std::nullopt), 2);
}

// A copy the book refuses for one of the chosen employees leaves none of
// them with a copied head.
TEST_F(EmpCopies, ACopyRefusedForOneEmployeeWritesNone)
{
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("CREATE EXCEPTION E_NO_COPY 'no copy for Noor'"));
    db.execute(QStringLiteral("CREATE TRIGGER T_NO_COPY FOR PA_EMP_SALARY_HEADS BEFORE INSERT AS BEGIN"
                              " IF (NEW.EMPLOYEE_ID = 2 AND NEW.HEAD_ID = 9) THEN EXCEPTION E_NO_COPY; END"));
    db.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (9, 'Transport')"));
    db.execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID) VALUES (1, 9)"));
    EXPECT_ANY_THROW(EmpPayrollCopies::CopyEmpHeads(db, 1, {5, 2}, std::nullopt));
    EXPECT_EQ(rows(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || HEAD_ID, ' ') FROM (SELECT * FROM PA_EMP_SALARY_HEADS"
                                  " ORDER BY EMPLOYEE_ID, HEAD_ID)")),
              QStringLiteral("1:7 1:9 5:7"));
}

// The days carried forward are entered once, whoever writes the row: Noor's
// empty figure takes 2, then neither hers nor Sara's 5 changes, while the
// other figures of both rows still do.
TEST_F(EmpCopies, TheBookKeepsForwardedDaysOnceEntered)
{
    const struct {
        const char* set;
        int employee;
        bool refused;
    } cases[] = {
        {"FORWARDED = 2", 5, false},     {"FORWARDED = 3", 5, true},   {"FORWARDED = NULL", 5, true},
        {"FORWARDED = 6", 1, true},      {"YEARLY_USED = 6", 1, false}, {"YEARLY_EARNED = 10, FORWARDED = 2", 5, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.set);
        const QString sql = QStringLiteral("UPDATE PA_EMP_LEAVES SET %1 WHERE LEAVE_ID = 3 AND EMPLOYEE_ID = %2")
                                .arg(QString::fromLatin1(each.set))
                                .arg(each.employee);
        if (!each.refused) {
            EXPECT_NO_THROW(book.conn().execute(sql));
            continue;
        }
        try {
            book.conn().execute(sql);
            ADD_FAILURE() << "not refused";
        } catch (const std::exception& error) {
            EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("The days carried forward were entered already")), -1)
                << error.what();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || FORWARDED || ':' || COALESCE(YEARLY_USED, '-'), ' ') FROM"
                                  " (SELECT * FROM PA_EMP_LEAVES WHERE LEAVE_ID = 3 ORDER BY EMPLOYEE_ID)")),
              QStringLiteral("1:5.0000:6.0000 5:2.0000:-"));
}

// The bulk assignment refuses a clerk of level 1 without the payroll
// application whatever screen calls it; Sara (level 4) gives Omar and Noor
// the head, Noor's row staying as it was.
TEST_F(EmpCopies, TheBulkAssignmentIsRefusedToAClerkWithoutThePayrollApplication)
{
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = 2 WHERE EMPLOYEE_ID = 2"));
    book.mis().cdsEmployees->refresh();
    book.logIn(2);
    EXPECT_THROW(EmpPayrollCopies::AssignToEmployees(book.conn(), EmpPayrollCopies::Feature::SalaryHead, {2, 5}, {7}), AppError);
    book.logIn(1);
    EXPECT_EQ(EmpPayrollCopies::AssignToEmployees(book.conn(), EmpPayrollCopies::Feature::SalaryHead, {2, 5}, {7}), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(EMPLOYEE_ID || '/' || AMOUNT_SOURCE, ' ') FROM"
                                        " (SELECT * FROM PA_EMP_SALARY_HEADS ORDER BY EMPLOYEE_ID)"))
                  .toString(),
              QStringLiteral("1/1 2/0 5/2"));
}
