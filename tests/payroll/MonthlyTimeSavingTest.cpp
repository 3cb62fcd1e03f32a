// The monthly time file saved into the time sheets of a pay period on a
// fresh book: every employee in a transaction of his own.

#include "payroll/MonthlyTimeSaving.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace monthly_time_saving_test {

// Branch 1: 40 hours in five days from Monday, 08:00 to 17:00 with an hour
// for lunch; the monthly pay period 7 of April 2024 (30 days, 8 weekend
// days); employees 11 to 16.
class MonthlyTimeBook : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and with it a new book, for each test, so states, leaves
    // and triggers set by one test do not reach the next.
    void SetUp() override
    {
        // These branch settings give the daily hours, 40 / 5 = 8, and the times of placed days:
        // 08:00 plus 4 hours is 12:00, and an hour of lunch later the second period starts at
        // 13:00.
        db().execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                                    " REPORT_TO_WORK_AT = '08:00', REPORT_OFF_WORK_AT = '17:00', LUNCH_BREAK_MINUTES = 60"
                                    " WHERE BRANCH_ID = 1"));
        // POSTED starts at 0, an open period; tests that need another state change it themselves.
        db().execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                                    " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (7, 1, 1, '2024-04-01', :LAST, '2024-04-30',"
                                    " :YEAR, 0, 0)"),
                     {{QStringLiteral("LAST"), toDayNumber(Last)}, {QStringLiteral("YEAR"), toDayNumber(QDate(2024, 1, 1))}});
        // Employee 99 is not among those added, so a line with that number is refused while the
        // text is read.
        for (int id = 11; id <= 16; ++id)
            db().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                        " STATUS, TERMINATED, PAY_PERIOD) VALUES (:ID, 'Worker', :LAST_NAME, :USER_ID, 1, 1, 1, 0, 1)"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("LAST_NAME"), QStringLiteral("No%1").arg(id)},
                          {QStringLiteral("USER_ID"), QStringLiteral("W%1").arg(id)}});
    }

    DbConnection& db() { return book.conn(); }
    // Serves as the predicate of ReadMonthlyTime, so a number without an employee row is rejected
    // before anything is saved.
    bool known(int id) { return readValue(db(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE EMPLOYEE_ID = %1").arg(id)).toInt() == 1; }
    // Reads tab separated text with a decimal point, checking the employee numbers against the
    // book.
    MonthlyTimeFile read(const char* text)
    {
        return ReadMonthlyTime(QString::fromLatin1(text), QLatin1Char('\t'), QLocale::c(), [this](int id) { return known(id); });
    }
    // Passes on only the lines that were accepted; rejected ones drop out unseen here, so a test
    // that cares about them calls read itself. The save runs as Sara.
    MonthlyTimeSaved save(const char* text) { return SaveMonthlyTime(db(), read(text).Lines, 7, Sara); }
    // The argument is a whole SQL condition, put into the statement as it stands.
    int count(const QString& where)
    {
        return readValue(db(), QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE ") + where).toInt();
    }
    int rowsOf(int employee) { return count(QStringLiteral("EMPLOYEE_ID = %1").arg(employee)); }
    // The tests use 0 for an open period, 2 for a processed one and 3 for a posted one.
    int state() { return readValue(db(), QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 7")).toInt(); }

    static inline const QDate Last = QDate(2024, 4, 30);
    // Sara (1) of branch 1, security level 4.
    static inline const PayPeriodUser Sara{1, 4, 1, false, false};
    LedgerBook book;
};

TEST_F(MonthlyTimeBook, RejectedLinesAreListedAndTheOthersSaved)
{
    const MonthlyTimeFile file = read("11\t20\n12\t21\n13\tabc\n14\t22\n99\t18\n16\t19\n");
    ASSERT_EQ(file.Rejected.size(), 2u);
    EXPECT_EQ(file.Rejected[0].LineNo, 3);
    EXPECT_EQ(file.Rejected[1].LineNo, 5);
    const MonthlyTimeSaved saved = SaveMonthlyTime(db(), file.Lines, 7, Sara);
    // Four of the six lines reach the save, which reports the employees in the order of the file.
    EXPECT_EQ(saved.Saved, (std::vector<int>{11, 12, 14, 16}));
    EXPECT_TRUE(saved.Log.isEmpty()) << saved.Log.join(QLatin1Char('\n')).toStdString();
    // 20 present days and the 8 weekend days of the calendar.
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1 AND PERIOD2_TYPE = 1")), 20);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 3")), 8);
    // A rejected employee gets no rows at all, not even weekend days.
    EXPECT_EQ(rowsOf(13), 0);
    // IS DISTINCT FROM also counts rows whose editor is null, which a plain <> would pass over.
    // The 1 is Sara's user number.
    EXPECT_EQ(count(QStringLiteral("LAST_EDITOR IS DISTINCT FROM 1")), 0);
}

// The import writes only into a period its user may change, as the pay
// period frame's edits: otherwise nothing is written and the state stays.
TEST_F(MonthlyTimeBook, OnlyAUserThePeriodRuleAllowsImports)
{
    // The user's fields are, in order, the number, the security level, the branch, the branch
    // manager flag and the database administrator flag. The cases pin that a manager may import
    // into his own branch's period in states 0 and 1 but not in 2, while level 2 and the
    // administrator may do so in state 2 and from another branch.
    struct Case {
        const char* who;
        PayPeriodUser user;
        int state;
        bool saved;
    };
    const Case cases[] = {
        {"clerk", {11, 1, 1, false, false}, 0, false},
        {"manager of the branch", {11, 1, 1, true, false}, 0, true},
        {"manager of the branch", {11, 1, 1, true, false}, 1, true},
        {"manager of the branch", {11, 1, 1, true, false}, 2, false},
        {"manager of another branch", {11, 1, 2, true, false}, 0, false},
        {"level 2 of another branch", {11, 2, 2, false, false}, 2, true},
        {"database administrator", {11, 1, 2, false, true}, 2, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.who) + " in state " + std::to_string(each.state));
        // All cases share one book: rows left by an earlier accepted case would make the check for
        // no rows fail in a refused one.
        db().execute(QStringLiteral("DELETE FROM PA_TIME_SHEETS"));
        db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = :STATE"), {{QStringLiteral("STATE"), each.state}});
        // Wrapped in a lambda so that the same call can be expected to succeed in one branch and
        // to throw in the other.
        const auto saving = [&] { return SaveMonthlyTime(db(), read("11\t20\n").Lines, 7, each.user); };
        if (each.saved) {
            EXPECT_EQ(saving().Saved, std::vector<int>{11});
            // An accepted import leaves the period open, whichever state it started from.
            EXPECT_EQ(state(), 0);
            continue;
        }
        try {
            saving();
            // ADD_FAILURE lets the test go on, where FAIL would return and skip the checks of rows
            // and state below.
            ADD_FAILURE() << "saved";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("You are not allowed to change this pay period's time sheets"));
        }
        EXPECT_EQ(rowsOf(11), 0);
        // The refusal comes without side effects: a period in state 2 is not reopened by an import
        // that was turned down.
        EXPECT_EQ(state(), each.state);
    }
}

TEST_F(MonthlyTimeBook, PlacedDaysTakeTheBranchHoursWithTheirInnerEnds)
{
    // One present day gives a single row of type 1, so the query below has just one row to read;
    // the weekend rows have type 3.
    save("11\t1\n");
    // Joining with || yields null as soon as one part is null, so a single missing time fails the
    // whole comparison.
    EXPECT_EQ(readValue(db(), QStringLiteral("SELECT REPORT_TIME1 || ' ' || LEAVE_TIME1 || ' ' || REPORT_TIME2 || ' ' ||"
                                             " LEAVE_TIME2 FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1"))
                  .toString(),
              QStringLiteral("08:00:00.0000 12:00:00.0000 13:00:00.0000 17:00:00.0000"));
}

TEST_F(MonthlyTimeBook, ALeaveDateIsPassedOverAndCountsBeyondThePeriodSaveNothing)
{
    db().execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, SHORT_KEY) VALUES (2, 'Sick', 'SK')"));
    // The leave falls on a Wednesday, a working day, so it really takes a date away from both
    // employees. The employee number serves as the entry's key as well.
    for (int employee : {11, 12})
        db().execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, BEGIN_DATE, END_DATE,"
                                    " APPROVED) VALUES (:ID, :ID, 2, '2024-04-03', '2024-04-03', 1)"),
                     {{QStringLiteral("ID"), employee}});
    // 22 working days less the leave: 21 fit, 22 do not.
    const MonthlyTimeSaved saved = save("11\t21\n12\t22\n");
    EXPECT_EQ(saved.Saved, (std::vector<int>{11}));
    ASSERT_EQ(saved.Log.size(), 1);
    // The log names the employee whose counts did not fit, by the number at its end.
    EXPECT_TRUE(saved.Log[0].endsWith(QStringLiteral(": 12")));
    const int leaveDay = toDayNumber(QDate(2024, 4, 3));
    // The approved leave becomes a row of type 6 on its own date, and the 21 present days lie
    // around it.
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND WORKED_DATE = %1 AND PERIOD1_TYPE = 6").arg(leaveDay)), 1);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1")), 21);
    // Employee 12 is one day over and gets nothing, neither his leave nor his weekends.
    EXPECT_EQ(rowsOf(12), 0);
    EXPECT_EQ(count(QStringLiteral("WORKED_DATE > %1").arg(toDayNumber(Last))), 0);
}

TEST_F(MonthlyTimeBook, AFailureAtAnEmployeesLastRowLeavesNoneOfHisRows)
{
    // The trigger refuses one row only, employee 12 on the 30th. The rows before it are already
    // inserted by then, so the test shows that they are rolled back and not merely never written.
    db().executeDirect(QStringLiteral("CREATE EXCEPTION ROW_REFUSED 'The row is refused'"));
    db().executeDirect(QStringLiteral("CREATE TRIGGER REFUSE_ROW FOR PA_TIME_SHEETS BEFORE INSERT AS BEGIN"
                                      " IF (NEW.EMPLOYEE_ID = 12 AND NEW.WORKED_DATE = %1) THEN EXCEPTION ROW_REFUSED; END")
                           .arg(toDayNumber(Last)));
    // Employee 12's 22 days end on the period's last day, its last row.
    const MonthlyTimeSaved saved = save("11\t22\n12\t22\n13\t22\n");
    // Employee 13 comes after the failure and is still saved: it undoes one employee's transaction
    // and does not end the import.
    EXPECT_EQ(saved.Saved, (std::vector<int>{11, 13}));
    EXPECT_EQ(rowsOf(12), 0);
    // 22 present days and 8 weekend days fill the whole month.
    EXPECT_EQ(rowsOf(11), 30);
    // The database's own exception text reaches the user's log, followed by the entry that names
    // the employee.
    EXPECT_TRUE(saved.Log.join(QLatin1Char(' ')).contains(QStringLiteral("The row is refused")));
    EXPECT_TRUE(saved.Log.last().endsWith(QStringLiteral(": 12")));
}

// State 2 goes back to 0 once time is imported. State 3 throws for the whole import and is not
// logged per employee, and it stops even Sara, whose imports pass in the other tests.
TEST_F(MonthlyTimeBook, AProcessedPeriodReturnsToOpenAndAPostedOneIsRefused)
{
    db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 2 WHERE PERIOD_ID = 7"));
    save("11\t20\n");
    EXPECT_EQ(state(), 0);
    db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 7"));
    try {
        save("12\t20\n");
        ADD_FAILURE() << "a posted period took the import";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Can not save to a closed period"));
    }
    EXPECT_EQ(rowsOf(12), 0);
}

TEST_F(MonthlyTimeBook, ASecondImportReplacesTheFirst)
{
    // The second import must clear the five dates that it no longer needs: 15 rows are expected,
    // where overwriting alone would leave 20.
    save("11\t20\n");
    save("11\t15\n");
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1")), 15);
}

} // namespace monthly_time_saving_test
