// Correcting the dates of an approved leave on a fresh book: the days are
// counted again and the balance moves by the difference, or nothing moves.

#include "payroll/LeaveDays.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// Each test starts from a fresh book in which SetUp stores one approved leave and the balance it
// was charged to. A test then calls ChangeDates on request 40 and compares state(), which joins
// the request's dates and days with the employee's used days, so a change to only one of the two
// tables shows up.
class LeaveDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbConnection& db = book.conn();
        db.execute(QStringLiteral("UPDATE BRANCHES SET FIRST_DAY_OF_THE_WEEK = 7 WHERE BRANCH_ID = 1"));
        // YEARLY_USED starts at the 3 days the request below has charged, so the two rows agree
        // before any change.
        db.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED)"
                                  " VALUES (7, 2, 21, 3)"));
        // Sunday 1 to Tuesday 3 March 2026, approved, 3 days charged.
        db.execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE,"
                                  " END_DATE, APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID) VALUES (40, 2, 7, 3,"
                                  " '2026-03-01', '2026-03-03', 1, 1, 1, 1)"));
    }

    // A NULL in any of the four columns makes the whole concatenation NULL, and the text comes
    // back empty.
    QString state()
    {
        return readValue(book.conn(), QStringLiteral("SELECT R.BEGIN_DATE || ' ' || R.END_DATE || ' ' || R.ACTUAL_DAYS || ' ' ||"
                                                     " L.YEARLY_USED FROM PA_LEAVE_REQUESTS R JOIN PA_EMP_LEAVES L"
                                                     " ON L.LEAVE_ID = R.LEAVE_ID AND L.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                                     " WHERE R.ENTRY_ID = 40"))
            .toString();
    }

    LedgerBook book;
};
}

TEST_F(LeaveDates, AThreeDayLeaveShortenedToTwoGivesADayBack)
{
    LeaveRequestDays::ChangeDates(book.conn(), 40, QDate(2026, 3, 1), QDate(2026, 3, 2));
    // Used days go from 3 to 3 - (3 - 2) = 2. The comparison is on text, so the decimals of both
    // columns count.
    EXPECT_EQ(state(), QStringLiteral("2026-03-01 2026-03-02 2.00 2.0000"));
}

TEST_F(LeaveDates, RefusedChangesMoveNothing)
{
    const QString before = state();
    EXPECT_THROW(LeaveRequestDays::ChangeDates(book.conn(), 40, QDate(2026, 3, 3), QDate(2026, 3, 1)), AppError);
    EXPECT_EQ(state(), before);

    // The dates tried next are the ones accepted in the test above; here a period with POSTED 2
    // starts on the leave's first day.
    book.conn().execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, START_DATE, BRANCH_ID, POSTED)"
                                       " VALUES (1, '2026-03-01', 1, 2)"));
    EXPECT_THROW(LeaveRequestDays::ChangeDates(book.conn(), 40, QDate(2026, 3, 1), QDate(2026, 3, 2)), AppError);
    EXPECT_EQ(state(), before);

    // state() does not read APPROVED, so the earlier snapshot still holds after this update.
    book.conn().execute(QStringLiteral("UPDATE PA_LEAVE_REQUESTS SET APPROVED = 0"));
    book.conn().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 1"));
    EXPECT_THROW(LeaveRequestDays::ChangeDates(book.conn(), 40, QDate(2026, 3, 1), QDate(2026, 3, 2)), AppError);
    EXPECT_EQ(state(), before);
}
