// The working week of a branch stored without one: six work days from
// Saturday, 08:00 to 17:00, eight hours a work day, and so a Friday weekend
// in the branch's working calendar, whatever wrote the branch.

#include "payroll/LeaveDays.h"
#include "payroll/WorkCalendar.h"
#include "platform/db/DbConnection.h"
#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <gtest/gtest.h>

// Each branch written, then read back with its weekend as the employee's
// calendar finds it.
TEST(BranchWorkWeek, ABranchStoredWithoutItsWeekGetsSixDaysFromSaturday)
{
    const struct {
        const char* what;
        const char* sql; // :ID is the branch
        const char* stored; // work days, first day, report at, off at, weekly hours
        std::vector<int> weekend;
    } cases[] = {
        {"a new branch with its name only", "INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (:ID, 'Dammam')",
         "6 6 08:00 17:00 48", {5}},
        {"no work days but a first day", "INSERT INTO BRANCHES (BRANCH_ID, NAME, WEEKLY_WORK_DAYS_COUNT, FIRST_DAY_OF_THE_WEEK,"
                                         " REPORT_TO_WORK_AT) VALUES (:ID, 'Dammam', 0, 7, '07:30')",
         "6 7 07:30 17:00 48", {6}},
        {"a week of its own", "INSERT INTO BRANCHES (BRANCH_ID, NAME, WEEKLY_WORK_DAYS_COUNT, FIRST_DAY_OF_THE_WEEK)"
                              " VALUES (:ID, 'Dammam', 5, 1)",
         "5 1 - - 40", {6, 7}},
        {"a week and hours of its own", "INSERT INTO BRANCHES (BRANCH_ID, NAME, WEEKLY_WORK_DAYS_COUNT, FIRST_DAY_OF_THE_WEEK,"
                                        " WEEKLY_HOURS) VALUES (:ID, 'Dammam', 5, 1, 37)",
         "5 1 - - 37", {6, 7}},
        {"hours cleared later", "UPDATE BRANCHES SET WEEKLY_HOURS = 0, FIRST_DAY_OF_THE_WEEK = 1 WHERE BRANCH_ID = 1", "5 1 - - 40",
         {6, 7}},
        {"work days cleared later", "UPDATE BRANCHES SET WEEKLY_WORK_DAYS_COUNT = NULL WHERE BRANCH_ID = 1",
         "6 6 08:00 17:00 40", {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LedgerBook book;
        const int branch = QString::fromLatin1(c.sql).startsWith(QLatin1String("UPDATE")) ? 1 : 9;
        book.conn().execute(QString::fromLatin1(c.sql).replace(QLatin1String(":ID"), QString::number(branch)));
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = :B WHERE EMPLOYEE_ID = 2"), {{QStringLiteral("B"), branch}});
        EXPECT_EQ(book.value(QStringLiteral("SELECT WEEKLY_WORK_DAYS_COUNT || ' ' || FIRST_DAY_OF_THE_WEEK || ' ' ||"
                                            " COALESCE(SUBSTRING(CAST(REPORT_TO_WORK_AT AS VARCHAR(13)) FROM 1 FOR 5), '-') || ' ' ||"
                                            " COALESCE(SUBSTRING(CAST(REPORT_OFF_WORK_AT AS VARCHAR(13)) FROM 1 FOR 5), '-') || ' ' ||"
                                            " COALESCE(WEEKLY_HOURS, '-')"
                                            " FROM BRANCHES WHERE BRANCH_ID = %1")
                                 .arg(branch))
                      .toString()
                      .toStdString(),
                  c.stored);
        EXPECT_EQ(BranchWeekendDays(LeaveRequestDays::BranchOfEmployee(book.conn(), 2)), c.weekend);
    }
}
