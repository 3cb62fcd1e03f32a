// A pay period's states and the runs each allows, its guarded move to the
// next state, its end date by type, the journal buffers kept per grade, the
// refused-employee limit of a run and the loan repayment procedure, on
// fresh books.

#include "ledger/MainDm.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollJournalBuffer.h"
#include "payroll/PayrollRunSink.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/ledger/LedgerBook.h"

#include <QStringList>
#include <optional>
#include <gtest/gtest.h>

namespace {

QString message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}

void addPeriod(DbConnection& db, qint64 id, QVariant posted, int branch = 1)
{
    db.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                              " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (:ID, :BRANCH, 1, '2024-03-01', :LAST, '2024-03-31',"
                              " :YEAR, 0, :POSTED)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("BRANCH"), branch},
                {QStringLiteral("LAST"), toDayNumber(QDate(2024, 3, 31))},
                {QStringLiteral("YEAR"), toDayNumber(QDate(2024, 1, 1))},
                {QStringLiteral("POSTED"), posted}});
}

QVariant posted(DbConnection& db, qint64 id)
{
    return readValue(db, QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1").arg(id));
}

// A run's end in a transaction of its own: the guarded state change.
void endRun(DbConnection& db, qint64 id, PayPeriodRun run, PayPeriodState from)
{
    DbTransactionScope scope(db);
    ChangePayPeriodState(db, scope.id(), id, run, from);
    scope.commit();
}

// The stored rows of a journal buffer as "AccId ContAccId Amount" lines.
QStringList rowsOf(ClientDataSet& buffer)
{
    QStringList rows;
    for (buffer.first(); !buffer.eof(); buffer.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(buffer.fieldByName(QStringLiteral("AccId")).asLargeInt())
                    .arg(buffer.fieldByName(QStringLiteral("ContAccId")).asLargeInt())
                    .arg(buffer.fieldByName(QStringLiteral("Amount")).asMoney().toString());
    return rows;
}

}

// Which run each state allows and what a refused one says.
TEST(PayPeriodStates, EachStateAllowsItsRunsAndRefusesTheOthersInWords)
{
    const QString leavesRefused = QStringLiteral("Salaries have already been processed");
    const QString done = QStringLiteral("Already processed");
    const QString notYet = QStringLiteral("Salary processing is not completed");
    struct Case {
        PayPeriodState state;
        QString leaves, salary, posting;
    };
    const Case cases[] = {
        {PayPeriodState::Open, {}, {}, notYet},
        {PayPeriodState::LeavesProcessed, {}, {}, notYet},
        {PayPeriodState::SalaryProcessed, {}, {}, {}},
        {PayPeriodState::Posted, leavesRefused, done, done},
        {PayPeriodState::PaymentsProcessed, leavesRefused, done, done},
        {PayPeriodState::PaymentsPosted, leavesRefused, done, done},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PayPeriodRunRefusal(PayPeriodRun::Leaves, c.state), c.leaves) << int(c.state);
        EXPECT_EQ(PayPeriodRunRefusal(PayPeriodRun::Salary, c.state), c.salary) << int(c.state);
        EXPECT_EQ(PayPeriodRunRefusal(PayPeriodRun::Posting, c.state), c.posting) << int(c.state);
    }
    EXPECT_EQ(PayPeriodStateOf(QVariant()), PayPeriodState::Open);
    EXPECT_TRUE(PayPeriodStatusText(PayPeriodState::Open).isEmpty());
    EXPECT_EQ(PayPeriodStatusText(PayPeriodState::LeavesProcessed), QStringLiteral("Leave processing completed"));
    EXPECT_EQ(PayPeriodStatusText(PayPeriodState::PaymentsProcessed), QStringLiteral("payment processing completed"));
}

TEST(PayPeriodStates, ANewPeriodEndsByItsType)
{
    struct Case {
        PayPeriodType type;
        QDate start, last;
    };
    const Case cases[] = {
        {PayPeriodType::Weekly, QDate(2024, 3, 1), QDate(2024, 3, 7)},
        {PayPeriodType::FourteenDays, QDate(2024, 3, 1), QDate(2024, 3, 14)},
        {PayPeriodType::Monthly, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {PayPeriodType::Monthly, QDate(2024, 1, 15), QDate(2024, 2, 14)},
        {PayPeriodType::Monthly, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {PayPeriodType::SemiMonthly, QDate(2024, 2, 1), QDate(2024, 2, 15)},
        {PayPeriodType::SemiMonthly, QDate(2024, 2, 15), QDate(2024, 2, 15)},
        {PayPeriodType::SemiMonthly, QDate(2024, 2, 16), QDate(2024, 2, 29)},
        {PayPeriodType::SemiMonthly, QDate(2023, 2, 16), QDate(2023, 2, 28)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PayPeriodLastDate(c.type, c.start), c.last) << int(c.type) << " " << c.start.toString().toStdString();
}

// The next period's days: none yet, the present month whatever the type;
// else from the day after the last one, ending by the type.
TEST(PayPeriodStates, TheNextPeriodFollowsTheLastOne)
{
    const QDate march14(2025, 3, 14);
    struct Case {
        std::optional<QDate> lastEnd;
        int type;
        QDate start, last;
    };
    const Case cases[] = {
        {std::nullopt, 1, QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {std::nullopt, 4, QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {QDate(2025, 3, 31), 1, QDate(2025, 4, 1), QDate(2025, 4, 30)},
        {QDate(2025, 3, 31), 2, QDate(2025, 4, 1), QDate(2025, 4, 15)},
        {QDate(2025, 4, 15), 2, QDate(2025, 4, 16), QDate(2025, 4, 30)},
        {QDate(2025, 3, 31), 3, QDate(2025, 4, 1), QDate(2025, 4, 14)},
        {QDate(2025, 3, 31), 4, QDate(2025, 4, 1), QDate(2025, 4, 7)},
        // A period ending before the present month is followed all the same.
        {QDate(2024, 12, 31), 1, QDate(2025, 1, 1), QDate(2025, 1, 31)},
    };
    for (const Case& c : cases) {
        const PayPeriodDays days = NextPayPeriodDays(c.lastEnd, c.type, march14);
        EXPECT_EQ(days.Start, c.start) << c.type;
        EXPECT_EQ(days.Last, c.last) << c.type;
    }
    for (const int type : {0, 5, -1})
        EXPECT_EQ(message([&] { NextPayPeriodDays(QDate(2025, 3, 31), type, march14); }),
                  QStringLiteral("Unknown pay period type"))
            << type;
}

// Who may change a period: level 2 and above; a manager or head of no
// branch only on a period of no branch.
TEST(PayPeriodStates, WhoMayChangeAPeriod)
{
    struct Case {
        int level, userBranch, periodBranch;
        bool head, allowed;
    };
    const Case cases[] = {{2, 1, 1, false, true}, {4, 1, 0, false, true}, {1, 1, 1, false, false}, {1, 1, 1, true, false},
                          {1, 0, 0, true, true},  {1, 0, 0, false, false}, {1, 0, 1, true, false}, {0, 0, 0, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PayPeriodEditAllowed(c.level, c.userBranch, c.periodBranch, c.head), c.allowed)
            << c.level << " " << c.userBranch << " " << c.periodBranch << " " << c.head;
}

// A period goes 0, 1, 2, 3 through the three runs; a repeated leave run in
// state 2 takes it back to 1.
TEST(PayPeriodStates, ThePeriodMovesUpThroughTheRuns)
{
    LedgerBook book;
    DbConnection& db = book.conn();
    addPeriod(db, 7, QVariant());
    PayPeriodRecord period = CheckPayPeriodRun(db, 7, PayPeriodRun::Leaves);
    EXPECT_EQ(period.State, PayPeriodState::Open);
    EXPECT_EQ(period.StartDate, toDayNumber(QDate(2024, 3, 1)));
    EXPECT_EQ(period.LastDate, toDayNumber(QDate(2024, 3, 31)));
    EXPECT_EQ(period.Period, QDate(2024, 3, 31));
    endRun(db, 7, PayPeriodRun::Leaves, period.State);
    EXPECT_EQ(posted(db, 7).toInt(), 1);
    endRun(db, 7, PayPeriodRun::Salary, CheckPayPeriodRun(db, 7, PayPeriodRun::Salary).State);
    EXPECT_EQ(posted(db, 7).toInt(), 2);
    endRun(db, 7, PayPeriodRun::Leaves, CheckPayPeriodRun(db, 7, PayPeriodRun::Leaves).State);
    EXPECT_EQ(posted(db, 7).toInt(), 1);
    endRun(db, 7, PayPeriodRun::Salary, PayPeriodState::LeavesProcessed);
    endRun(db, 7, PayPeriodRun::Posting, CheckPayPeriodRun(db, 7, PayPeriodRun::Posting).State);
    EXPECT_EQ(posted(db, 7).toInt(), 3);

    EXPECT_EQ(message([&] { CheckPayPeriodRun(db, 7, PayPeriodRun::Leaves); }),
              QStringLiteral("Salaries have already been processed"));
    for (const int state : {3, 4, 5}) {
        db.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = %1 WHERE PERIOD_ID = 7").arg(state));
        EXPECT_EQ(message([&] { CheckPayPeriodRun(db, 7, PayPeriodRun::Salary); }), QStringLiteral("Already processed"))
            << state;
    }
    EXPECT_EQ(message([&] { CheckPayPeriodRun(db, 99, PayPeriodRun::Leaves); }), QStringLiteral("Pay period was not found"));

    // A posting whose closing steps failed marks the period until they are written.
    EXPECT_FALSE(ReadPayPeriod(db, 7).ClosingPending);
    for (const bool pending : {true, false}) {
        DbTransactionScope scope(db);
        SetPayPeriodClosingPending(db, scope.id(), 7, pending);
        scope.commit();
        EXPECT_EQ(ReadPayPeriod(db, 7).ClosingPending, pending);
    }
}

// A run that read the period before another workstation moved it changes
// nothing: its state change finds no row in the state it read, says why
// and its transaction rolls back with its other writes.
TEST(PayPeriodStates, ARunEndingOnAPeriodMovedSinceRollsBack)
{
    LedgerBook book;
    DbConnection& db = book.conn();
    addPeriod(db, 7, 2);
    addPeriod(db, 8, 1, 2);
    const PayPeriodState read = CheckPayPeriodRun(db, 7, PayPeriodRun::Posting).State;
    endRun(db, 7, PayPeriodRun::Posting, read);  // the other workstation
    EXPECT_EQ(message([&] {
                  DbTransactionScope scope(db);
                  db.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET AMOUNT = 5 WHERE PERIOD_ID = 7"), {}, scope.id());
                  ChangePayPeriodState(db, scope.id(), 7, PayPeriodRun::Posting, read);
                  scope.commit();
              }),
              QStringLiteral("Already processed"));
    EXPECT_EQ(posted(db, 7).toInt(), 3);
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT AMOUNT FROM PA_PAY_PERIODS WHERE PERIOD_ID = 7")).toInt(), 0);
    // A leave run that read state 0 of a period now in 1 is refused as well.
    EXPECT_EQ(message([&] { endRun(db, 8, PayPeriodRun::Leaves, PayPeriodState::Open); }), QStringLiteral("Already processed"));
    EXPECT_EQ(posted(db, 8).toInt(), 1);
}

// A grade's buffers go to their blobs as XML data packets and come back
// with their lines as stored; the company buffer's rows that are no journal
// lines (negative counter account) stay out when posting reads them.
TEST(PayrollJournalBuffers, AGradesBuffersComeBackFromTheirBlobsAsStored)
{
    LedgerBook book;
    book.createLedger();
    DbConnection& db = book.conn();
    addPeriod(db, 7, 1);
    TdmMain& dm = book.dm();
    ClientDataSet& employee = *dm.cdsJournalRows;
    ClientDataSet& company = *dm.cdsJournalRowsTwo;
    dm.InsertJournalRow(101, 300, money("-100"));
    dm.InsertJournalRow(101, 300, money("-50"));
    dm.InsertJournalRowTwo(102, 301, money("25.5"));
    dm.InsertJournalRowTwo(103, -5, money("40"));
    {
        DbTransactionScope scope(db);
        SaveGradeJournalBuffers(db, scope.id(), 7, 1, employee, company);
        SaveGradeJobCostList(db, scope.id(), 7, 1, *dm.cdsJvAccData);  // empty: nothing kept
        scope.commit();
    }
    employee.emptyDataSet();
    company.emptyDataSet();
    EXPECT_TRUE(readValue(db, QStringLiteral("SELECT EMP_VOUCH_FILE FROM PA_PAY_PERIOD_JOURNAL_DATA WHERE GRADE_ID = 1"))
                    .toByteArray()
                    .startsWith("<?xml"));
    EXPECT_TRUE(readValue(db, QStringLiteral("SELECT JOBCOST_JV_FILE FROM PA_PAY_PERIOD_JOURNAL_DATA WHERE GRADE_ID = 1")).isNull());

    DbTransactionScope scope(db);
    const std::vector<GradeJournalBuffers> grades = ReadPeriodJournalBuffers(db, scope.id(), 7);
    ASSERT_EQ(grades.size(), 1u);
    EXPECT_EQ(grades[0].GradeId, 1);
    AppendJournalBuffer(employee, grades[0].Employee);
    AppendJournalBuffer(company, grades[0].Company, true);
    EXPECT_EQ(rowsOf(employee), (QStringList{QStringLiteral("101 300 -100.0000"), QStringLiteral("101 300 -50.0000")}));
    EXPECT_EQ(rowsOf(company), QStringList{QStringLiteral("102 301 25.5000")});
    // Both rows of the pair sum to one amount on the account.
    employee.first();
    EXPECT_EQ(moneyOf(employee.fieldByName(QStringLiteral("AccAmount")).value()), money("-150"));
    EXPECT_EQ(message([&] { AppendJournalBuffer(employee, QByteArray("<?xml version=\"1.0\"?><broken")); })
                  .startsWith(QStringLiteral("The journal lines of the pay period are damaged: ")),
              true);
    EXPECT_EQ(employee.recordCount(), 2);

    // The grade's job-cost list is kept while it holds rows, and cleared.
    dm.cdsJvAccData->open();
    dm.cdsJvAccData->appendRecord({qint64(500), QVariant::fromValue(money("75")), QStringLiteral("Labour")});
    SaveGradeJobCostList(db, scope.id(), 7, 1, *dm.cdsJvAccData);
    EXPECT_TRUE(ReadPeriodJournalBuffers(db, scope.id(), 7)[0].JobCost.contains("Labour"));
    ClearGradeJobCostList(db, scope.id(), 7, 1);
    EXPECT_TRUE(ReadPeriodJournalBuffers(db, scope.id(), 7)[0].JobCost.isEmpty());
}

// A repeated salary run replaces a grade's buffers and leaves the other
// grades' as they were; clearing one grade clears only its lines.
TEST(PayrollJournalBuffers, ARepeatedRunReplacesOnlyItsGradesBuffers)
{
    LedgerBook book;
    book.createLedger();
    DbConnection& db = book.conn();
    addPeriod(db, 7, 1);
    TdmMain& dm = book.dm();
    const auto store = [&](int grade, const char* amount) {
        dm.cdsJournalRows->emptyDataSet();
        dm.InsertJournalRow(100 + grade, 300, money(amount));
        DbTransactionScope scope(db);
        SaveGradeJournalBuffers(db, scope.id(), 7, grade, *dm.cdsJournalRows, *dm.cdsJournalRowsTwo);
        scope.commit();
    };
    store(1, "10");
    store(2, "20");
    store(1, "11");
    dm.cdsJournalRows->emptyDataSet();
    DbTransactionScope scope(db);
    for (const GradeJournalBuffers& grade : ReadPeriodJournalBuffers(db, scope.id(), 7))
        AppendJournalBuffer(*dm.cdsJournalRows, grade.Employee);
    EXPECT_EQ(rowsOf(*dm.cdsJournalRows), (QStringList{QStringLiteral("101 300 11.0000"), QStringLiteral("102 300 20.0000")}));
    ClearGradeJournalBuffers(db, scope.id(), 7, 2);
    dm.cdsJournalRows->emptyDataSet();
    for (const GradeJournalBuffers& grade : ReadPeriodJournalBuffers(db, scope.id(), 7))
        AppendJournalBuffer(*dm.cdsJournalRows, grade.Employee);
    EXPECT_EQ(rowsOf(*dm.cdsJournalRows), QStringList{QStringLiteral("101 300 11.0000")});
}

// EmployeeCount 7: three refusals let the run go on, the fourth stops it at
// the next employee.
TEST(PayrollRunLimits, TheFourthRefusedOfSevenStopsTheRunAtTheNextEmployee)
{
    struct Lines : PayrollRunSink {
        QStringList lines;
        void refused(const QString& line) override { lines << line; }
    } sink;
    RefusedEmployees refused(sink, 7);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NO_THROW(refused.checkBeforeNext());
        refused.refuse(QStringLiteral("Employee %1").arg(i));
    }
    refused.note(QStringLiteral("A setting is missing"));
    EXPECT_NO_THROW(refused.checkBeforeNext());
    refused.refuse(QStringLiteral("Employee 4"));
    EXPECT_EQ(message([&] { refused.checkBeforeNext(); }),
              QStringLiteral("failure processing more than half the employees... find out why!"));
    EXPECT_EQ(refused.count(), 4);
    EXPECT_EQ(sink.lines.size(), 5);
}

// The repayment adds to what was paid, null counting as 0; a loan that is
// not there changes nothing.
TEST(PayrollLoans, ARepaymentAddsToWhatTheLoanHasBeenPaid)
{
    LedgerBook book;
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT) VALUES (5, 1, 9000)"));
    const auto repay = [&](qint64 loan, const char* amount) {
        db.execute(QStringLiteral("EXECUTE PROCEDURE DECREASE_EMP_ADVANCE(:LOAN, :AMOUNT)"),
                   {{QStringLiteral("LOAN"), loan}, {QStringLiteral("AMOUNT"), QString::fromLatin1(amount)}});
    };
    repay(5, "375");
    EXPECT_EQ(moneyOf(readValue(db, QStringLiteral("SELECT TOTAL_PAID FROM PA_EMP_LOANS WHERE LOAN_ID = 5"))), money("375"));
    repay(5, "100");
    repay(6, "100");
    EXPECT_EQ(moneyOf(readValue(db, QStringLiteral("SELECT TOTAL_PAID FROM PA_EMP_LOANS WHERE LOAN_ID = 5"))), money("475"));
    EXPECT_EQ(readValue(db, QStringLiteral("SELECT COUNT(*) FROM PA_EMP_LOANS")).toInt(), 1);
}
