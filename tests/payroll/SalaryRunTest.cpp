// The salary run of a pay period: each employee's head amounts stored, his
// pay staged per grade, the paid marked, the period in state 2; all of it
// or nothing.

#include "ledger/MainDm.h"
#include "payroll/PayrollJournalBuffer.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

namespace {

// Runs the book's period with no dialog steps scripted and gives the error message, or an empty
// string on success. Employees who are passed over are not errors: they are listed in the sink and
// the run still counts as successful.
QString runSalaries(RecordingSink& sink)
{
    ScopedDialogScript none;
    try {
        ProcessSalaries(PayRunBook::Period, sink);
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}

QString runSalaries()
{
    RecordingSink sink;
    return runSalaries(sink);
}

// The staged lines of the grade's employee buffer: account, counter
// account, amount.
using StagedLine = std::tuple<qint64, qint64, Money>;
// Uses the data module's journal rows as scratch space, so they are emptied before filling and
// again after reading. Only the employee buffer of the grade asked for is added; a grade without
// one gives an empty list.
std::vector<StagedLine> employeeLines(PayRunBook& book, int grade)
{
    ClientDataSet& rows = *book.dm().cdsJournalRows;
    rows.emptyDataSet();
    // The stored buffers are read under a transaction id, so a transaction is opened for this
    // read.
    DbTransactionScope reading(book.conn());
    for (const GradeJournalBuffers& stored : ReadPeriodJournalBuffers(book.conn(), reading.id(), PayRunBook::Period))
        if (stored.GradeId == grade)
            AppendJournalBuffer(rows, stored.Employee);
    std::vector<StagedLine> lines;
    for (rows.first(); !rows.eof(); rows.next())
        lines.emplace_back(rows.fieldByName(QStringLiteral("AccId")).asLargeInt(),
                           rows.fieldByName(QStringLiteral("ContAccId")).asLargeInt(),
                           rows.fieldByName(QStringLiteral("Amount")).asMoney());
    rows.emptyDataSet();
    // Tuples sort by account, then counter account, then amount, so the expected lists do not
    // depend on the order in which the run staged its lines.
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

TEST(SalaryRun, PaysEachEmployeeStoresHisHeadsAndStagesTheGradesLines)
{
    PayRunBook book;
    // The second argument is the head's type: 2 is an earning, 1 a deduction and 4 the employer's
    // contribution. Net pay is 3000 less 375, which is 2625; the 330 does not touch it.
    book.addFlatHead(1, 2, "3000");        // basic pay, gross
    book.addFlatHead(2, 1, "375");         // a deduction
    book.addFlatHead(3, 4, "330");         // the employer's contribution
    for (const int head : {1, 2, 3})
        book.holdHead(1, head);
    RecordingSink sink;
    ASSERT_EQ(runSalaries(sink), QString());

    EXPECT_EQ(book.periodState(), 2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toDate(), QDate(2019, 3, 1));
    // The column name is put into the text because SQL cannot take a column as a bound parameter.
    // The first arg call fills %1 and the second %2.
    const auto stored = [&](int head, const char* column) {
        return book.amount(QStringLiteral("SELECT %1 FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 77 AND EMPLOYEE_ID = 1"
                                          " AND HEAD_ID = %2")
                               .arg(QLatin1String(column))
                               .arg(head));
    };
    EXPECT_EQ(stored(1, "AMOUNT"), money("3000"));
    EXPECT_EQ(stored(2, "AMOUNT"), money("375"));
    EXPECT_EQ(stored(3, "COMP_CONTRIBUTION"), money("330"));
    // The contribution has a column of its own, and AMOUNT must read as zero for that head so that
    // the 330 is not taken for pay.
    EXPECT_EQ(stored(3, "AMOUNT"), Money());
    // The deduction and the net pay against the wages; the employer's share
    // in the company buffer.
    EXPECT_EQ(employeeLines(book, 1), (std::vector<StagedLine>{{book.payable, book.wages, money("-2625")},
                                                                {book.deductions, book.wages, money("-375")}}));
    // Only employee 1 holds heads and his lines are staged under grade 1, so grade 2 has none.
    EXPECT_EQ(employeeLines(book, 2), std::vector<StagedLine>{});
    // Omar holds no head: paid nothing, his last pay date set a month back
    // by his first pay run.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS WHERE EMPLOYEE_ID = 2")).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toDate(), QDate(2019, 2, 28));
    EXPECT_TRUE(sink.Refused.isEmpty());

    // Run again: the amounts are replaced, not added.
    book.setPeriodState(2);
    ASSERT_EQ(runSalaries(), QString());
    // One row for each of the three heads held; a second run that added instead of replacing would
    // leave six.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS")).toInt(), 3);
    // The staged lines are replaced in the same way: still two, where appending would give four.
    EXPECT_EQ(employeeLines(book, 1).size(), 2u);
}

TEST(SalaryRun, TheEmployeesAmountSourceAndTheHeadsLimitBoundTheAmount)
{
    // The limit is optional because no limit and a limit of "0" mean different things: without one
    // the 650 is paid in full, with "0" nothing is paid.
    struct Case {
        const char* computed;
        int source;
        const char* own;
        std::optional<const char*> limit;
        const char* expected;  // nullptr: no row
    };
    const Case cases[] = {
        {"650", 2, "500", {}, "500"},   // at most the employee's amount
        {"400", 2, "500", {}, "400"},
        {"400", 3, "500", {}, "500"},   // at least
        {"650", 1, "120", {}, "120"},   // the employee's amount
        {"650", 0, nullptr, {}, "650"}, // no limit set: none
        {"650", 0, nullptr, "600", "600"},
        {"650", 0, nullptr, "0", nullptr},  // a limit of 0: nothing, no row
        {"0", 0, nullptr, {}, nullptr},     // a zero amount leaves no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.computed) + " source " + std::to_string(c.source) + " limit " + (c.limit ? *c.limit : "none"));
        // Each case gets a fresh book, so a row stored by an earlier case cannot satisfy a later
        // one.
        PayRunBook book;
        book.addFlatHead(1, 2, c.computed, true, c.limit);
        book.holdHead(1, 1, c.source, c.own);
        ASSERT_EQ(runSalaries(), QString());
        // When no row was stored the value is null. A stored zero would not be null, so the cases
        // without an expected amount also fail if the run writes a row of 0.
        const QVariant stored =
            book.value(QStringLiteral("SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 77 AND HEAD_ID = 1"));
        if (c.expected)
            EXPECT_EQ(moneyOf(stored), money(c.expected));
        else
            EXPECT_TRUE(stored.isNull());
    }
}

TEST(SalaryRun, AnEmployeeWithoutGrossPayKeepsHisLastPayDateAndGetsNoNetLine)
{
    PayRunBook book;
    // Without a WHERE clause this gives everybody the same earlier date, so an unchanged date can
    // be told from one that was never set.
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET LAST_PAY_DATE = '2019-02-28'"));
    book.addFlatHead(2, 1, "100");
    // The only head held is a deduction, so there is no gross pay to set the 100 against.
    book.holdHead(1, 2);
    ASSERT_EQ(runSalaries(), QString());
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toDate(), QDate(2019, 2, 28));
    EXPECT_EQ(book.amount(QStringLiteral("SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNTS WHERE EMPLOYEE_ID = 1 AND HEAD_ID = 2")),
              money("100"));
    // The deduction is still staged against the wages, but no line of -100 or any other net amount
    // goes to the payable account.
    EXPECT_EQ(employeeLines(book, 1), (std::vector<StagedLine>{{book.deductions, book.wages, money("-100")}}));
}

TEST(SalaryRun, RunsFromStateZeroToTwoAndRefusesFromThreeOn)
{
    for (const int state : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(state);
        PayRunBook book;
        book.addFlatHead(1, 2, "3000");
        book.holdHead(1, 1);
        book.setPeriodState(state);
        const QString outcome = runSalaries();
        // State 2 is accepted as well as 0 and 1, so a completed run can be repeated until the
        // period moves on to state 3.
        if (state <= 2) {
            EXPECT_EQ(outcome, QString());
            EXPECT_EQ(book.periodState(), 2);
        } else {
            EXPECT_EQ(outcome, QStringLiteral("Already processed"));
            EXPECT_EQ(book.periodState(), state);
            // A refused run must leave the state as it was and also store no amounts.
            EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS")).toInt(), 0);
        }
    }
}

TEST(SalaryRun, RefusedEmployeesAreListedAndSkipped)
{
    PayRunBook book;
    book.addFlatHead(1, 2, "3000");
    book.holdHead(1, 1);
    book.holdHead(2, 1);
    // Omar was paid up to the period's end already.
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET LAST_PAY_DATE = '2019-03-31' WHERE EMPLOYEE_ID = 2"));
    RecordingSink sink;
    ASSERT_EQ(runSalaries(sink), QString());
    // The refusal reaches the sink as a line naming the employee and the reason, while the run
    // itself succeeds. The counts below show that employee 2 got nothing and employee 1 was still
    // paid.
    EXPECT_EQ(sink.Refused, QStringList{QStringLiteral("Saleh; Omar: he is paid up to 2019-03-31, the end of this period or later")});
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS WHERE EMPLOYEE_ID = 2")).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS WHERE EMPLOYEE_ID = 1")).toInt(), 1);
}

TEST(SalaryRun, AFailureAtItsLastStatementLeavesNothing)
{
    PayRunBook book;
    book.addFlatHead(1, 2, "3000");
    book.addFlatHead(2, 1, "375");
    book.holdHead(1, 1);
    book.holdHead(1, 2);
    // The exception is created first because the trigger's text refers to it.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'The state change was refused'"));
    // The trigger fails only the update that sets state 2. By then the amounts, the staged journal
    // data and the last pay date have been written, so the checks below prove that all of them are
    // undone together.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_STATE FOR PA_PAY_PERIODS BEFORE UPDATE AS BEGIN"
                                             " IF (NEW.POSTED = 2) THEN EXCEPTION TEST_REFUSED; END"));
    EXPECT_TRUE(runSalaries().contains(QStringLiteral("The state change was refused")));
    EXPECT_EQ(book.periodState(), 1);
    for (const char* table : {"PA_EARN_DEDUT_AMOUNTS", "PA_PAY_PERIOD_JOURNAL_DATA"})
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    // The date was empty before the run and has to be empty again, so the employee does not count
    // as paid.
    EXPECT_TRUE(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).isNull());
}

TEST(SalaryRun, AHeadInUseWithoutAnAccountForItsCategoryStopsTheRunBeforeAnyWrite)
{
    struct Case {
        int type;
        const char* column;  // the category without an account
        const char* message;
    };
    // The type decides which accounts a head needs: a deduction the liability account, an earning
    // the expense account, and a contribution both. Type 4 therefore appears twice, each time with
    // the other account lacking.
    const Case cases[] = {
        {1, "LIABILITY_FINAN_CATID", "Operation aborted because system could not find liability accounts for: Head 2"},
        {2, "EXPENSE_FINAN_CATID", "Operation aborted because system could not find expense accounts for: Head 2"},
        {4, "LIABILITY_FINAN_CATID", "Operation aborted because system could not find liability accounts for: Head 2"},
        {4, "EXPENSE_FINAN_CATID", "Operation aborted because system could not find expense accounts for: Head 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.column);
        PayRunBook book;
        book.addFlatHead(1, 2, "3000");
        book.addFlatHead(2, c.type, "100", false);
        // The category is added without an account, and head 2 alone is pointed at it, so the
        // message must name that head only.
        book.addCategory(2999, QStringLiteral("No account"), 2);
        book.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET %1 = 2999 WHERE HEAD_ID = 2").arg(QLatin1String(c.column)));
        book.holdHead(1, 1);
        book.holdHead(1, 2);
        EXPECT_EQ(runSalaries(), QString::fromLatin1(c.message));
        EXPECT_EQ(book.periodState(), 1);
        // Head 1 is complete and could have been paid, yet nothing is stored for it either: the
        // accounts of the heads in use are checked before the first write.
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS")).toInt(), 0);
    }
}
