// Posting and closing a pay period: the pay's vouchers from the grades'
// buffers, the loans repaid, the period's time sheets frozen and leave
// balances cleared, the job labour and the overhead vouchers; all of it or
// nothing, once.

#include "ledger/MainDm.h"
#include "payroll/PayrollJournalBuffer.h"
#include "payroll/LeaveRun.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/ReportDm.h"
#include "tests/payroll/PayRunBook.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Runs a callable and turns its end into text: an empty string when it returns, the message when
// it throws an AppError. That is why the tests compare with QString() for success. Another kind of
// exception is not caught here and fails the test. The empty dialog script stays in scope for the
// whole run.
template <typename Run>
QString outcome(Run run)
{
    ScopedDialogScript none;
    try {
        run();
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}

// Brings the period to state 2, the one state from which post() goes through. The sink lives for
// this one call, so employees the run refuses do not show in the result; only an AppError does.
QString runSalaries(PayRunBook&)
{
    RecordingSink sink;
    return outcome([&] { ProcessSalaries(PayRunBook::Period, sink); });
}

// Posts the book's period. By default the employer's lines get a voucher of their own; with
// mixedJournal they go into the employees' voucher.
QString post(bool mixedJournal = false)
{
    RecordingSink sink;
    return outcome([&] { PostAndClosePeriod(PayRunBook::Period, sink, mixedJournal); });
}

// Runs only the second part of the closing, for a period that post() left with CLOSING_PENDING at
// 1. Once that mark is back to 0 the answer is "Already processed".
QString finishClosing()
{
    RecordingSink sink;
    return outcome([&] { FinishClosing(PayRunBook::Period, sink); });
}

// Finds vouchers by the start of their description, since the tests cannot know the ids
// beforehand. STARTING WITH is case-sensitive and knows no wildcards, so a changed wording in the
// posting code shows up here as an empty list.
std::vector<qint64> vouchers(PayRunBook& book, const char* startingWith = "")
{
    DbQuery query(book.conn(), QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE DESCRIPTION STARTING WITH :D"
                                              " ORDER BY VOUCHER_ID"));
    query.setParam(QStringLiteral("D"), QString::fromLatin1(startingWith));
    std::vector<qint64> found;
    for (query.open(); !query.eof(); query.next())
        found.push_back(query.value(0).toLongLong());
    return found;
}

// Every voucher's items sum to zero.
void expectBalanced(PayRunBook& book)
{
    // Each voucher is summed by itself, because one total over all of them would hide two vouchers
    // that are off by opposite amounts. With no voucher the loop checks nothing, so the tests
    // assert the number of vouchers separately.
    for (const qint64 voucher : vouchers(book))
        EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)),
                  Money())
            << voucher;
}

// A time sheet day and a leave balance for each employee, and a third
// employee of the weekly pay period in the same branch.
void addDaysAndLeaves(PayRunBook& book)
{
    // Employee 3 is in branch 1 like the pay's own employees, so a closing that selected by branch
    // alone would wrongly take this one too.
    book.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                                " TERMINATED, PAY_PERIOD, PAYROLL_WAGE_TYPE, SALARY, GRADE_ID) VALUES (3, 'Huda', 'Nasser', '3', 1, 1,"
                                " 1, 0, 4, 1, 1000, 1)"));
    for (const int employee : {1, 2, 3}) {
        // The day is 4 March, inside the period and still unposted, so that the closing has
        // something to freeze.
        book.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, POSTED)"
                                    " VALUES (:E, :D, 1, 1, 0)"),
                     {{QStringLiteral("E"), employee}, {QStringLiteral("D"), PayRunBook::March1 + 3}});
        // Each balance is 2.5, which makes 7.5 for the three employees while nothing has been
        // cleared.
        book.execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, BALANCE) VALUES (1, :E, 12, 2.5)"),
                     {{QStringLiteral("E"), employee}});
    }
}

} // namespace

// The full path of one posting: vouchers, links, frozen days, cleared leaves and last pay dates,
// then a second attempt that must change nothing.
TEST(PeriodPosting, WritesThePaysVouchersLinkedWithThePeriodAndClosesIt)
{
    PayRunBook book;
    book.addFlatHead(1, 2, "3000");
    book.addFlatHead(2, 1, "375");
    book.addFlatHead(3, 4, "330");
    // Employee 1 holds all three heads and employee 2 only the first, so gross pay comes from two
    // employees but the deduction and the employer's share from one.
    for (const int head : {1, 2, 3})
        book.holdHead(1, head);
    book.holdHead(2, 1);
    addDaysAndLeaves(book);
    ASSERT_EQ(runSalaries(book), QString());
    ASSERT_EQ(post(), QString());

    // Two marks are needed for a finished period: state 3 says that the posting was committed,
    // CLOSING_PENDING 0 that the second part of the closing went through as well.
    EXPECT_EQ(book.periodState(), 3);
    EXPECT_EQ(book.value(QStringLiteral("SELECT CLOSING_PENDING FROM PA_PAY_PERIODS")).toInt(), 0);
    const std::vector<qint64> pay = vouchers(book, "Branch employee salaries for Pay period no: 77; For Branch: Riyadh");
    const std::vector<qint64> employer = vouchers(book, "Branch salary employee statutory deduction");
    ASSERT_EQ(pay.size(), 1u);
    ASSERT_EQ(employer.size(), 1u);
    EXPECT_EQ(vouchers(book).size(), 2u);  // no overhead employee: no overhead voucher
    // Wages are 2 x 3,000 = 6,000. The 375 deducted from employee 1 goes to its own account, which
    // leaves 6,000 - 375 = 5,625 payable. The employer's 330 must not appear here.
    EXPECT_EQ(book.items(pay[0]), (QList<std::pair<qint64, Money>>{{book.wages, money("6000")},
                                                                    {book.payable, money("-5625")},
                                                                    {book.deductions, money("-375")}}));
    EXPECT_EQ(book.items(employer[0]),
              (QList<std::pair<qint64, Money>>{{book.employerExpense, money("330")}, {book.employerPayable, money("-330")}}));
    // The source key is the period's id, 77, and the voucher is dated with the period's last day,
    // not with the day of posting.
    EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY || '/'"
                                        " || PERIOD || '/' || BRANCH_ID FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1")
                             .arg(pay[0]))
                  .toString(),
              QStringLiteral("8/801/10/77/2019-03-31/1"));
    expectBalanced(book);
    // One link group holds both vouchers, each linked with the period.
    const qint64 group = book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM PA_PAY_PERIODS")).toLongLong();
    EXPECT_GT(group, 0);
    // The count is 2 only if both vouchers are in the same group and both rows name period 77 as
    // their owner.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND I_AM_TBL = 10"
                                        " AND MY_REC_ID = 77 AND RELEATED_REC IN (%2, %3)")
                             .arg(group)
                             .arg(pay[0])
                             .arg(employer[0]))
                  .toInt(),
              2);

    // The period's employees are closed; the weekly employee is not.
    for (const auto& [employee, posted, balance] :
         {std::tuple(1, 1, "0"), std::tuple(2, 1, "0"), std::tuple(3, 0, "2.5")}) {
        SCOPED_TRACE(employee);
        EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = %1").arg(employee)).toInt(), posted);
        EXPECT_EQ(book.amount(QStringLiteral("SELECT BALANCE FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = %1").arg(employee)),
                  money(balance));
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toDate(), QDate(2019, 3, 31));
    // Employee 3 was inserted without a last pay date, so a value here would mean that the closing
    // reached beyond its own pay period type.
    EXPECT_TRUE(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 3")).isNull());

    // The refusal alone is not enough: the count shows that the second attempt wrote no further
    // voucher before it was refused.
    EXPECT_EQ(post(), QStringLiteral("Already processed"));
    EXPECT_EQ(vouchers(book).size(), 2u);
}

// The deductions come from two heads and two employees but share one pair of accounts, so they
// must come out as a single debit and a single credit.
TEST(PeriodPosting, LinesOfOnePairCollapseAndNoLineOfANegativeCounterAccountIsBooked)
{
    PayRunBook book;
    // A deduction of 100 and one of 50 on the same accounts, no gross pay.
    book.addFlatHead(2, 1, "100");
    book.addFlatHead(4, 1, "50");
    book.addFlatHead(3, 4, "330");
    book.holdHead(1, 2);
    book.holdHead(2, 4);
    book.holdHead(1, 3);
    ASSERT_EQ(runSalaries(book), QString());
    {
        // A company line of grade 2 that is no journal line.
        TdmMain& dm = *dmMain;
        // The two row sets belong to the shared data module. They are emptied first so that the
        // save below stores the one row added here and no leftovers.
        dm.cdsJournalRows->emptyDataSet();
        dm.cdsJournalRowsTwo->emptyDataSet();
        // The counter account is -5, which marks the row as no journal line. If it were booked, an
        // extra 10 on the overhead account would appear in a voucher.
        dm.InsertJournalRowTwo(book.overhead, -5, money("10"));
        // The row has to be committed before post() is called, as the posting is to find it among
        // the stored buffers.
        DbTransactionScope scope(book.conn());
        SaveGradeJournalBuffers(book.conn(), scope.id(), PayRunBook::Period, 2, *dm.cdsJournalRows, *dm.cdsJournalRowsTwo);
        scope.commit();
        // Emptied again, so the row can reach the posting only through what was stored, not
        // through the data module.
        dm.cdsJournalRowsTwo->emptyDataSet();
    }
    ASSERT_EQ(post(), QString());
    const std::vector<qint64> pay = vouchers(book, "Branch employee salaries");
    const std::vector<qint64> employer = vouchers(book, "Branch salary employee statutory deduction");
    ASSERT_EQ(pay.size(), 1u);
    ASSERT_EQ(employer.size(), 1u);
    // 100 + 50 = 150 on each side. There is no payable line, because without gross pay nothing is
    // left to pay out.
    EXPECT_EQ(book.items(pay[0]), (QList<std::pair<qint64, Money>>{{book.wages, money("150")}, {book.deductions, money("-150")}}));
    EXPECT_EQ(book.items(employer[0]),
              (QList<std::pair<qint64, Money>>{{book.employerExpense, money("330")}, {book.employerPayable, money("-330")}}));
    expectBalanced(book);
}

// The repayment is the smaller of the head's stored amount and the loan's open balance, and it is
// booked a single time.
TEST(PeriodPosting, ALoanTiedToAHeadIsCreditedWithTheStoredAmountAtMostItsBalanceOnce)
{
    // A null paid stands for a loan whose TOTAL_PAID is NULL, which must count as nothing paid
    // yet.
    struct Case {
        const char* total;
        const char* paid;
        bool refused;  // the salary run refused the employee
        const char* expectedPaid;
    };
    // First case: 375 of an open 9,000 is repaid in full. Second: 1,100 - 1,000 leaves 100 open,
    // so only 100 of the 375 is credited and the paid total stops at 1,100. Third: a refused
    // employee has no stored amount, so the total stays 0.
    const Case cases[] = {
        {"9000", nullptr, false, "375"},
        {"1100", "1000", false, "1100"},  // a balance of 100
        {"9000", "0", true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.total) + (c.refused ? " refused" : ""));
        PayRunBook book;
        book.addFlatHead(1, 2, "3000");
        book.addFlatHead(5, 1, "375");
        book.holdHead(1, 1);
        // The last argument ties the head to loan 900. Loan 901 below has no head and must stay
        // untouched, although it belongs to the same employee.
        book.holdHead(1, 5, 0, nullptr, 900);
        // Employee 2 keeps the period worth posting in the case where employee 1 is refused.
        book.holdHead(2, 1);
        book.execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, TOTAL_PAID, LOAN_TYPE)"
                                    " VALUES (900, 1, :T, :P, 2)"),
                     {{QStringLiteral("T"), QString::fromLatin1(c.total)},
                      {QStringLiteral("P"), c.paid ? QVariant(QString::fromLatin1(c.paid)) : QVariant()}});
        // A later loan of the same employee is not the head's.
        book.execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, LOAN_TYPE) VALUES (901, 1, 500, 0)"));
        // Status 4 makes the salary run refuse the employee. The run itself still ends without an
        // error, so the period can be posted.
        if (c.refused)
            book.execute(QStringLiteral("UPDATE EMPLOYEES SET STATUS = 4 WHERE EMPLOYEE_ID = 1"));
        ASSERT_EQ(runSalaries(book), QString());
        ASSERT_EQ(post(), QString());
        // A second posting that got through would credit the first case's loan again, giving 750
        // instead of 375.
        EXPECT_EQ(post(), QStringLiteral("Already processed"));
        EXPECT_EQ(book.amount(QStringLiteral("SELECT COALESCE(TOTAL_PAID, 0) FROM PA_EMP_LOANS WHERE LOAN_ID = 900")),
                  money(c.expectedPaid));
        EXPECT_TRUE(book.value(QStringLiteral("SELECT TOTAL_PAID FROM PA_EMP_LOANS WHERE LOAN_ID = 901")).isNull());
        expectBalanced(book);
    }
}

// State 2 is missing from the list because it is the one that may be posted: 0 and 1 come before
// the salary run has finished, 3 and above after the posting.
TEST(PeriodPosting, PostsOnlyAPeriodWhoseSalariesWereProcessed)
{
    for (const auto& [state, refusal] :
         {std::pair(0, "Salary processing is not completed"), std::pair(1, "Salary processing is not completed"),
          std::pair(3, "Already processed"), std::pair(4, "Already processed"), std::pair(5, "Already processed")}) {
        SCOPED_TRACE(state);
        PayRunBook book;
        book.setPeriodState(state);
        EXPECT_EQ(post(), QString::fromLatin1(refusal));
        // A refusal must leave the period as it was, or the next run would meet a wrong state.
        EXPECT_EQ(book.periodState(), state);
        EXPECT_TRUE(vouchers(book).empty());
    }
}

// Lets the posting do all its work and fails it at the end, then looks at each table it writes to.
// Anything left behind would mean a write outside the one transaction.
TEST(PeriodPosting, AFailureAtItsLastStatementLeavesNothing)
{
    PayRunBook book;
    book.addFlatHead(1, 2, "3000");
    book.addFlatHead(5, 1, "375");
    book.holdHead(1, 1);
    book.holdHead(1, 5, 0, nullptr, 900);
    book.execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, LOAN_TYPE) VALUES (900, 1, 9000, 2)"));
    addDaysAndLeaves(book);
    ASSERT_EQ(runSalaries(book), QString());
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'The closing mark was refused'"));
    // The trigger fires only when CLOSING_PENDING is set to 1, the posting's last statement, so
    // the vouchers, links, loans, time sheets and leaves have been written by then. The exception
    // has to exist before the trigger that names it.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_MARK FOR PA_PAY_PERIODS BEFORE UPDATE AS BEGIN"
                                             " IF (NEW.CLOSING_PENDING = 1) THEN EXCEPTION TEST_REFUSED; END"));
    EXPECT_TRUE(post().contains(QStringLiteral("The closing mark was refused")));
    // Still state 2, so the period can be posted again once the cause is gone.
    EXPECT_EQ(book.periodState(), 2);
    EXPECT_TRUE(vouchers(book).empty());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")).toInt(), 0);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT TOTAL_PAID FROM PA_EMP_LOANS")).isNull());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE POSTED = 1")).toInt(), 0);
    // 3 x 2.5 = 7.5: no balance was cleared.
    EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(BALANCE) FROM PA_EMP_LEAVES")), money("7.5"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toDate(), QDate(2019, 3, 1));
}

// Shows that closing has two transactions. The first posts the pay and sets CLOSING_PENDING; the
// second writes the job labour and overhead vouchers and the last pay dates. When the second
// fails, the first stands and finishClosing() completes the rest.
TEST(PeriodPosting, AFailedClosingIsFinishedOnceLater)
{
    PayRunBook book;
    // Sara's salary is charged to overhead, partly taken by a job's hours.
    book.addCategory(1400, QStringLiteral("Work in process"), 1);
    const qint64 wip = book.addAccount(1400, 1);
    book.execute(QStringLiteral("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1400"));
    // The company row was changed by SQL behind the client dataset's back; without the refresh,
    // code that reads the dataset would not see the new account category.
    book.mis().cdsCompany->refresh();
    book.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID) VALUES (1, 'Tower', 1)"));
    book.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (10, 1, 'Wiring', 0)"));
    book.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (10, 1, 40)"));
    // 10 hours at a rate of 100 and a factor of 1, worked on 5 March: 1,000 of the month's salary
    // belongs to job 10.
    book.execute(QStringLiteral("INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID, WORKED_HOURS,"
                                " RATE, RATE_FACTOR) VALUES (:D, 1, 1, 10, 1, 10, 100, 1)"),
                 {{QStringLiteral("D"), PayRunBook::March1 + 4}});
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET SALARY_EXPENSE_TYPE = 1 WHERE EMPLOYEE_ID = 1"));
    book.addFlatHead(1, 2, "3000");
    book.holdHead(1, 1);
    book.holdHead(2, 1);
    ASSERT_EQ(runSalaries(book), QString());
    // Kept without a leave run before: the salary run makes the row.
    EXPECT_EQ(book.amount(QStringLiteral("SELECT FOH_AMOUNT FROM PA_SALARY_DETAILS WHERE EMPLOYEE_ID = 1")), money("3000"));

    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'The last voucher was refused'"));
    // Only the adjustment voucher is refused, so the pay's vouchers of the first part are
    // committed before the failure.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_VOUCHER FOR JOURNAL_VOUCHERS BEFORE INSERT AS BEGIN"
                                             " IF (NEW.DESCRIPTION STARTING WITH 'Adjustment') THEN EXCEPTION TEST_REFUSED; END"));
    EXPECT_TRUE(post().contains(QStringLiteral("The last voucher was refused")));
    // The error is reported although the posting itself holds: state 3 with the pending mark at 1
    // is the condition that finishClosing() picks up.
    EXPECT_EQ(book.periodState(), 3);
    EXPECT_EQ(book.value(QStringLiteral("SELECT CLOSING_PENDING FROM PA_PAY_PERIODS")).toInt(), 1);
    // The other overhead voucher is absent too, and the last pay date below is unchanged: the
    // second part is kept or dropped as a whole.
    EXPECT_TRUE(vouchers(book, "Recording salary overhead").empty());
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toDate(), QDate(2019, 3, 1));

    book.conn().executeDirect(QStringLiteral("DROP TRIGGER TEST_REFUSE_VOUCHER"));
    ASSERT_EQ(finishClosing(), QString());
    EXPECT_EQ(book.value(QStringLiteral("SELECT CLOSING_PENDING FROM PA_PAY_PERIODS")).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toDate(), QDate(2019, 3, 31));
    // 1,000 of the 3,000 went to the job: 2,000 stays overhead.
    EXPECT_EQ(book.amount(QStringLiteral("SELECT WIP_AMOUNT FROM PA_SALARY_DETAILS WHERE EMPLOYEE_ID = 1")), money("1000"));
    EXPECT_EQ(book.amount(QStringLiteral("SELECT FOH_AMOUNT FROM PA_SALARY_DETAILS WHERE EMPLOYEE_ID = 1")), money("2000"));
    const std::vector<qint64> indirect = vouchers(book, "Recording salary overhead");
    const std::vector<qint64> adjustment = vouchers(book, "Adjustment of factory overhead");
    ASSERT_EQ(indirect.size(), 1u);
    ASSERT_EQ(adjustment.size(), 1u);
    EXPECT_EQ(book.items(indirect[0]), (QList<std::pair<qint64, Money>>{{book.overhead, money("2000")}, {book.jobs, money("-2000")}}));
    // Taken together, the jobs account ends at 3,000 - 2,000 - 1,000 = 0, and the 3,000 of wages
    // moves to overhead (2,000) and work in process (1,000).
    EXPECT_EQ(book.items(adjustment[0]), (QList<std::pair<qint64, Money>>{{book.wages, money("-3000")}, {book.jobs, money("3000")}}));
    const std::vector<qint64> labour = vouchers(book, "Direct labour");
    ASSERT_EQ(labour.size(), 1u);
    EXPECT_EQ(book.items(labour[0]), (QList<std::pair<qint64, Money>>{{book.jobs, money("-1000")}, {wip, money("1000")}}));
    expectBalanced(book);

    // The pending mark is 0 now, so finishing again is refused and the overhead is not recorded
    // twice.
    EXPECT_EQ(finishClosing(), QStringLiteral("Already processed"));
    EXPECT_EQ(vouchers(book, "Recording salary overhead").size(), 1u);
}

// An ordinary user gets only the period asked for; the administrator also gets processed periods
// of other branches whose last day is near today.
TEST(PeriodPosting, TheAdministratorAlsoPostsEveryBranchsProcessedPeriodsEndingAboutToday)
{
    PayRunBook book;
    const int today = toDayNumber(QDate::currentDate());
    // Periods 80 and 81 qualify, ending in two days and yesterday. 82 falls out because its
    // salaries are not processed, 83 because it ended three days ago, and 84 because it is already
    // posted. The days are counted from today, as the choice depends on the current date.
    for (const auto& [id, branch, lastDay, state] :
         {std::tuple(80, 2, today + 2, 2), std::tuple(81, 0, today - 1, 2), std::tuple(82, 2, today, 0),
          std::tuple(83, 2, today - 3, 2), std::tuple(84, 1, today, 3)})
        book.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, POSTED)"
                                    " VALUES (:ID, :B, 1, :S, :L, :P)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("B"), branch},
                      {QStringLiteral("S"), fromDayNumber(lastDay)},
                      {QStringLiteral("L"), lastDay},
                      {QStringLiteral("P"), state}});
    // The flag is global, so it is put back however the test ends; otherwise later tests would run
    // as administrator.
    const auto restore = qScopeGuard([] { CurUserIsDbAdmin = false; });
    CurUserIsDbAdmin = false;
    EXPECT_EQ(PeriodsToPost(77), std::vector<qint64>{77});
    CurUserIsDbAdmin = true;
    // The period asked for comes first, then 81 before 80, which is the order of their last days
    // and not of their ids.
    EXPECT_EQ(PeriodsToPost(77), (std::vector<qint64>{77, 81, 80}));
}

namespace {
// Its presence tells a process that it is a workstation's run, and its value is the database file
// to open.
const char* const BookVariable = "ORBLEK_PAY_PERIOD_BOOK";
// The mark separates a workstation's own words from the test framework's output, which arrives in
// the same stream.
const QString Said = QStringLiteral("workstation\t");

// In a workstation's run: opens the book, says "ready", waits for "go",
// posts the period and says how it went ("posted" or the refusal).
void postAsWorkstation()
{
    LedgerBook book(qEnvironmentVariable(BookVariable));
    book.createLedger();
    // std::endl also flushes. The parent waits for this line through a pipe, and a buffered
    // "ready" would leave both sides waiting for each other.
    std::cout << (Said + QStringLiteral("ready")).toStdString() << std::endl;
    std::string go;
    // Blocks until the parent writes its line, which keeps this run from posting as soon as its
    // book is open.
    std::getline(std::cin, go);
    const QString told = post();
    std::cout << (Said + (told.isEmpty() ? QStringLiteral("posted") : told)).toStdString() << std::endl;
}

// Runs the current test again as two workstations on the book, lets them
// post at once and returns what each said.
QStringList postFromTwoWorkstations(const QString& bookFile)
{
    const ::testing::TestInfo& current = *::testing::UnitTest::GetInstance()->current_test_info();
    // The full name, suite and test, goes into the filter so that each child runs this one test
    // and no other.
    const QString test = QString::fromLatin1(current.test_suite_name()) + u'.' + QString::fromLatin1(current.name());
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int w = 0; w < 2; ++w) {
        // A QProcess cannot be copied or moved, so the vector holds pointers.
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(BookVariable), bookFile);
        run->setProcessEnvironment(environment);
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        runs.push_back(std::move(run));
    }
    QStringList outputs(2);
    // Searches backwards for the latest marked line and returns it without the mark, or an empty
    // string if there is none yet. Trimming also removes a carriage return at the line's end.
    const auto saidLast = [&](int w) {
        const QStringList lines = outputs[w].split(u'\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
            if (line->startsWith(Said))
                return line->mid(Said.size()).trimmed();
        return QString();
    };
    for (int w = 0; w < 2; ++w) {
        // Output may come in pieces, so it is collected until the last marked line reads "ready".
        // The check on the state ends the loop when a child stops early, which then shows up as a
        // wrong answer and not as a hang.
        while (saidLast(w) != QLatin1String("ready") && runs[w]->state() != QProcess::NotRunning) {
            runs[w]->waitForReadyRead(1000);
            outputs[w] += QString::fromUtf8(runs[w]->readAll());
        }
    }
    // Sent only after both loops have ended, so neither run is released while the other is still
    // opening its book.
    for (auto& run : runs)
        run->write("go\n");
    QStringList said;
    for (int w = 0; w < 2; ++w) {
        runs[w]->waitForFinished(120000);
        outputs[w] += QString::fromUtf8(runs[w]->readAll());
        said << saidLast(w);
    }
    // Which run wins is not fixed. Sorting puts "Already processed" before "posted", capitals
    // coming first, so the caller can compare with one fixed list.
    said.sort();
    return said;
}
} // namespace

// This body runs in three processes: the parent, which prepares the book and checks the result,
// and the two children it starts from the same executable.
TEST(PeriodPosting, OfTwoWorkstationsPostingOnePeriodOnePostsItTheOtherIsTold)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    // Has to come before the book is built: a child that went past this point would create a book
    // of its own and start two more children.
    if (qEnvironmentVariableIsSet(BookVariable)) {
        postAsWorkstation();
        return;
    }
    // The database is on the server because several processes have to open it at the same time.
    PayRunBook book(TestDatabase::Where::Server);
    book.addFlatHead(1, 2, "3000");
    book.addFlatHead(5, 1, "375");
    book.holdHead(1, 1);
    book.holdHead(1, 5, 0, nullptr, 900);
    book.holdHead(2, 1);
    book.execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, LOAN_TYPE) VALUES (900, 1, 9000, 2)"));
    // The salaries are processed before the children start, so both find the period ready for
    // posting and only the posting itself is contested.
    ASSERT_EQ(runSalaries(book), QString());

    EXPECT_EQ(postFromTwoWorkstations(book.fixture.db().file()),
              (QStringList{QStringLiteral("Already processed"), QStringLiteral("posted")}));
    EXPECT_EQ(book.periodState(), 3);
    EXPECT_EQ(vouchers(book).size(), 1u);
    // 375 and not 750: the run that was told "Already processed" has repaid nothing. The single
    // voucher above says the same for the journal.
    EXPECT_EQ(book.amount(QStringLiteral("SELECT TOTAL_PAID FROM PA_EMP_LOANS WHERE LOAN_ID = 900")), money("375"));
    expectBalanced(book);
}

// The other tests prepare the state they need; this one takes the period from 0 through the leave
// run (1), the salary run (2) and the posting (3), each relying on the state the one before it
// left.
TEST(PeriodPosting, ANewPeriodGoesThroughItsThreeRunsFromStateZeroToThree)
{
    PayRunBook book;
    book.setPeriodState(0);
    book.addFlatHead(1, 2, "3000");
    book.addFlatHead(2, 1, "375");
    for (const int employee : {1, 2}) {
        book.holdHead(employee, 1);
        book.holdHead(employee, 2);
        for (int day = PayRunBook::March1; day <= PayRunBook::March31; ++day) {
            // Saturdays and Sundays get type 3, the other days type 1, so that each day of March
            // has a time sheet row for both employees.
            const int type = fromDayNumber(day).dayOfWeek() >= 6 ? 3 : 1;
            book.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, POSTED)"
                                        " VALUES (:E, :D, :T, :T, 0)"),
                         {{QStringLiteral("E"), employee}, {QStringLiteral("D"), day}, {QStringLiteral("T"), type}});
        }
    }
    RecordingSink sink;
    LeaveRunOptions options;
    options.EmployeeCount = 2;
    ASSERT_EQ(outcome([&] { RunLeaveProcessing(book.conn(), PayRunBook::Period, sink, options); }), QString());
    EXPECT_EQ(book.periodState(), 1);
    ASSERT_EQ(runSalaries(book), QString());
    EXPECT_EQ(book.periodState(), 2);
    ASSERT_EQ(post(), QString());
    EXPECT_EQ(book.periodState(), 3);
    // This sink was given only to the leave run, so the check covers employees refused there; the
    // salary run and the posting use sinks of their own.
    EXPECT_TRUE(sink.Refused.isEmpty());
    const std::vector<qint64> pay = vouchers(book, "Branch employee salaries");
    ASSERT_EQ(pay.size(), 1u);
    // Two employees with the same heads: wages 2 x 3,000 = 6,000, deductions 2 x 375 = 750, and
    // 5,250 left to pay.
    EXPECT_EQ(book.items(pay[0]), (QList<std::pair<qint64, Money>>{{book.wages, money("6000")},
                                                                    {book.payable, money("-5250")},
                                                                    {book.deductions, money("-750")}}));
    // 2 employees x 31 days = 62, so the weekend days are frozen as well.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE POSTED = 1")).toInt(), 62);
    expectBalanced(book);
}

// The same kind of heads would give two vouchers by default. Here the employer's pair of 330
// follows the employee's pair of 100 in one voucher, and each pair balances by itself.
TEST(PeriodPosting, OneJournalForBothPutsTheEmployersLinesIntoTheEmployeeVoucher)
{
    PayRunBook book;
    book.addFlatHead(2, 1, "100");
    book.addFlatHead(3, 4, "330");
    book.holdHead(1, 2);
    book.holdHead(1, 3);
    ASSERT_EQ(runSalaries(book), QString());
    ASSERT_EQ(post(true), QString());
    const std::vector<qint64> pay = vouchers(book, "Branch employee salaries");
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(vouchers(book).size(), 1u);
    EXPECT_EQ(book.items(pay[0]), (QList<std::pair<qint64, Money>>{{book.wages, money("100")},
                                                                    {book.deductions, money("-100")},
                                                                    {book.employerExpense, money("330")},
                                                                    {book.employerPayable, money("-330")}}));
}
