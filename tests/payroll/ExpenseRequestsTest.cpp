// Assignments and work-expense reimbursements on fresh books: what the
// salary run pays of them once, and their approval's head and voucher.

#include "payroll/ExpenseRequests.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

namespace {
void runSalaries(qint64 period)
{
    ScopedDialogScript none;
    RecordingSink sink;
    ProcessSalaries(period, sink);
}

constexpr qint64 April = 78;
}

// Head 5 sums the approved reimbursements not yet paid, head 6 the approved
// assignments: March's run pays Sara's claim of 250 and her trip of 120 +
// 30 and marks them paid by March; April's run sums them no more; March run
// again sums them again. The trip ends in April, within both periods.
TEST(PaidWithTheSalary, WhatMarchsRunPaidIsNotSummedAgainInApril)
{
    PayRunBook book;
    book.addFlatHead(1, 2, "3000");
    book.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                                " CALCULATION_METHOD, COMPUTE_ON, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT)"
                                " VALUES (5, 'Reimbursements', 2, 2, 6, 1, 1, 0, 1)"));
    book.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                                " CALCULATION_METHOD, COMPUTE_ON, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT)"
                                " VALUES (6, 'Assignments', 2, 4, 3, 4, 1, 0, 1)"));
    for (const int head : {1, 5, 6})
        book.holdHead(1, head);
    book.execute(QStringLiteral("INSERT INTO PA_WORK_EXP_REQUESTS (ENTRY_ID, EMPLOYEE_ID, REMBURSEMENT, APPROVED, PAID)"
                                " VALUES (40, 1, 250, 1, 0)"));
    book.execute(QStringLiteral("INSERT INTO PA_ASSIGNMENTS (ASSIGNMENT_ID, EMPLOYEE_ID, DESCRIPTION, LAST_DATE, TRAVEL_COST,"
                                " OTHER_COSTS, APPROVED, PAID) VALUES (41, 1, 'Trip', '2019-04-10', 120, 30, 1, 0)"));
    book.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                " FISCAL_YEAR, AMOUNT, POSTED, PERIOD_CYCLE) VALUES (:ID, 1, 1, '2019-04-01', 43585, '2019-04-30',"
                                " :YEAR, 0, 1, 1)"),
                 {{QStringLiteral("ID"), April}, {QStringLiteral("YEAR"), Year2019}});
    const auto stored = [&](qint64 period, int head) {
        return book.amount(QStringLiteral("SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = %1 AND HEAD_ID = %2")
                               .arg(period)
                               .arg(head));
    };
    const auto paidBy = [&](const char* table, const char* key, int id) {
        return book.value(QStringLiteral("SELECT PAID_PERIOD_ID FROM %1 WHERE %2 = %3")
                              .arg(QLatin1String(table), QLatin1String(key))
                              .arg(id));
    };

    runSalaries(PayRunBook::Period);
    EXPECT_EQ(stored(PayRunBook::Period, 5), money("250"));
    EXPECT_EQ(stored(PayRunBook::Period, 6), money("150"));
    EXPECT_EQ(paidBy("PA_WORK_EXP_REQUESTS", "ENTRY_ID", 40).toLongLong(), PayRunBook::Period);
    EXPECT_EQ(paidBy("PA_ASSIGNMENTS", "ASSIGNMENT_ID", 41).toLongLong(), PayRunBook::Period);

    runSalaries(April);
    EXPECT_EQ(stored(April, 1), money("3000"));
    EXPECT_EQ(stored(April, 5), Money());
    EXPECT_EQ(stored(April, 6), Money());
    EXPECT_EQ(paidBy("PA_WORK_EXP_REQUESTS", "ENTRY_ID", 40).toLongLong(), PayRunBook::Period);

    book.setPeriodState(1);
    runSalaries(PayRunBook::Period);
    EXPECT_EQ(stored(PayRunBook::Period, 5), money("250"));
    EXPECT_EQ(paidBy("PA_WORK_EXP_REQUESTS", "ENTRY_ID", 40).toLongLong(), PayRunBook::Period);
}

// The trip's band by its whole days.
TEST(AssignmentPolicy, TheBandFollowsTheTripsDays)
{
    const struct {
        int lastDay;
        int band;
    } cases[] = {{1, 0}, {2, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {15, 3}, {16, 0}, {31, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ExpenseRequests::PolicyBand(QDate(2019, 3, 1), QDate(2019, 3, c.lastDay)), c.band) << c.lastDay;
    EXPECT_EQ(ExpenseRequests::PolicyBand(QDate(), QDate(2019, 3, 5)), 0);
}

// Band 1 pays 100 a day for hourly rates of 0 to 50, band 2 80: a trip of
// the 1st to the 5th pays the 3 days between, only those from the pay
// period's first day on; a rate in no range pays nothing; a band without
// an equation is refused.
TEST(AssignmentPolicy, ThePolicyAmountCountsTheDaysBetweenFromThePeriodsStart)
{
    std::vector<SalaryHeadEquation> equations(2);
    equations[0].SourcesOperations = QStringLiteral("Duration ID=01");
    equations[0].UptoAmount = money("50");
    equations[0].AmountValue = money("100");
    equations[1].SourcesOperations = QStringLiteral("Duration ID=02");
    equations[1].UptoAmount = money("50");
    equations[1].AmountValue = money("80");
    const QDate first(2019, 3, 1), fifth(2019, 3, 5);
    using ExpenseRequests::PolicyAmount;
    EXPECT_EQ(PolicyAmount(equations, 1, money("45"), first, fifth, QDate(2019, 3, 1)), money("300"));
    EXPECT_EQ(PolicyAmount(equations, 1, money("45"), first, fifth, QDate(2019, 3, 3)), money("200"));
    EXPECT_EQ(PolicyAmount(equations, 1, money("45"), first, fifth, QDate(2019, 2, 1)), money("300"));
    EXPECT_EQ(PolicyAmount(equations, 2, money("45"), first, QDate(2019, 3, 7), QDate(2019, 3, 1)), money("400"));
    EXPECT_EQ(PolicyAmount(equations, 1, money("60"), first, fifth, QDate(2019, 3, 1)), Money());
    EXPECT_THROW(PolicyAmount(equations, 3, money("45"), first, fifth, QDate(2019, 3, 1)), AppError);
}

namespace {
// March 2019's book with the request categories: travel expenses 4400,
// the reimbursement payable 2200 (also head 9's expense category, the
// reimbursement head), cash 1100 and bank K (1200), each with an account
// of branch 1. Adel (4) manages branch 1 and approves; Sara (1) asks.
class ExpenseApproval : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::tuple<int, const char*, int, qint64*> categories[] = {{4400, "Travel expenses", 4, &travel},
                                                                         {2200, "Reimbursements payable", 2, &payable},
                                                                         {1100, "Cash", 1, &cash},
                                                                         {1200, "Bank K", 1, &bankK}};
        for (const auto& [id, name, cls, account] : categories) {
            book.addCategory(id, QString::fromLatin1(name), cls);
            *account = book.addAccount(id, 1);
        }
        book.execute(QStringLiteral("UPDATE COMPANY SET EMPLOYEE_TRAVEL_EXPENSES = 4400, EMPLOYEE_REIMBURSEMENT = 2200,"
                                    " CASHIER_ACC_CAT = 1100"));
        book.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                    " STATUS, TERMINATED) VALUES (4, 'Adel', 'X', '4', 1, 1, 1, 0)"));
        book.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 4 WHERE BRANCH_ID = 1"));
        book.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                                    " CALCULATION_METHOD, COMPUTE_ON, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT,"
                                    " EXPENSE_FINAN_CATID) VALUES (9, 'Reimbursement', 2, 2, 6, 1, 1, 0, 0, 2200)"));
        book.reloadLedger();
    }

    void assignment(qint64 id, int paid, const char* paidOn = nullptr)
    {
        book.execute(QStringLiteral("INSERT INTO PA_ASSIGNMENTS (ASSIGNMENT_ID, EMPLOYEE_ID, DESCRIPTION, ENTRY_DATE, START_DATE,"
                                    " LAST_DATE, TRAVEL_COST, OTHER_COSTS, APPROVED_BY, APPROVED, PAID, PAID_ON, BRANCH_ID)"
                                    " VALUES (:ID, 1, 'Trip', '2019-03-02', '2019-03-10', '2019-03-14', 120, 30, 4, 0, :PAID,"
                                    " :PAID_ON, 1)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("PAID"), paid},
                      {QStringLiteral("PAID_ON"), paidOn ? QVariant(QString::fromLatin1(paidOn)) : QVariant()}});
    }
    void claim(qint64 id, int paid, const char* granted)
    {
        book.execute(QStringLiteral("INSERT INTO PA_WORK_EXP_REQUESTS (ENTRY_ID, EMPLOYEE_ID, AMOUNT_CLAIMED, REMBURSEMENT,"
                                    " REQUEST_DATE, APPROVED_BY, APPROVED, PAID, EXPENSE_FINAN_CAT, BRANCH_ID)"
                                    " VALUES (:ID, 1, 90, :GRANTED, '2019-03-12', 4, 0, :PAID, 4400, 1)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("PAID"), paid},
                      {QStringLiteral("GRANTED"), granted ? QVariant(QString::fromLatin1(granted)) : QVariant()}});
    }
    // The request's voucher: ledger / sub-ledger / class and its items.
    QString voucherOf(qint64 key)
    {
        return book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS"
                                         " WHERE SOURCE_KEY = %1")
                              .arg(key))
            .toString();
    }
    QList<std::pair<qint64, Money>> itemsOf(qint64 key)
    {
        return book.items(book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = %1").arg(key))
                              .toLongLong());
    }
    QString head()
    {
        return book.value(QStringLiteral("SELECT STARTED_ON || '/' || END_BY || '/' || AMOUNT_SOURCE || '/' || AMOUNT"
                                         " FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 1 AND HEAD_ID = 9"))
            .toString();
    }
    int count(const char* sql) { return book.value(QString::fromLatin1(sql)).toInt(); }

    PayRunBook book;
    qint64 travel = 0, payable = 0, cash = 0, bankK = 0;
};

QList<std::pair<qint64, Money>> debitCredit(qint64 debit, qint64 credit, const char* amount)
{
    QList<std::pair<qint64, Money>> items{{debit, money(amount)}, {credit, -money(amount)}};
    std::sort(items.begin(), items.end());
    return items;
}
}

// Paid directly by bank K: one voucher 8 / 808 / 222 debiting the travel
// expenses, crediting K with 120 + 30; the assignment approved and linked.
TEST_F(ExpenseApproval, AnAssignmentPaidDirectlyByABank)
{
    assignment(50, 1);
    ScopedDialogScript none;
    ExpenseRequests::ApproveAssignment(book.conn(), 50, 4, bankK, {});
    EXPECT_EQ(voucherOf(50), QStringLiteral("8/808/222"));
    EXPECT_EQ(itemsOf(50), debitCredit(travel, bankK, "150"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT APPROVED || '/' || ENTERED_BY || '/' || PAID_ON || '/' ||"
                                        " IIF(RELEATED_REC_REF > 0, 'linked', '-') FROM PA_ASSIGNMENTS WHERE ASSIGNMENT_ID = 50"))
                  .toString(),
              QStringLiteral("1/4/2019-03-14/linked"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS WHERE HEAD_ID = 9"), 0);
}

// With the salary: the reimbursement head from the first of the start
// month for one month, amount source 0, and the voucher to the payable.
TEST_F(ExpenseApproval, AnAssignmentPaidWithTheSalary)
{
    assignment(51, 0);
    ScopedDialogScript none;
    ExpenseRequests::ApproveAssignment(book.conn(), 51, 4, 0, {});
    EXPECT_EQ(head(), QStringLiteral("2019-03-01/2019-04-01/0/0.0000"));
    EXPECT_EQ(voucherOf(51), QStringLiteral("8/808/222"));
    EXPECT_EQ(itemsOf(51), debitCredit(travel, payable, "150"));
}

// Paid on a day after the latest pay period's end asks: No aborts and
// leaves the assignment unapproved with nothing written; Yes pays on the
// period's end.
TEST_F(ExpenseApproval, APaymentDayAfterTheLastPeriodAsks)
{
    assignment(52, 1, "2019-04-05");
    {
        ScopedDialogScript script({DialogStep(DialogKind::YesNo, QStringLiteral("Last period end date"), DialogAnswer::No)});
        try {
            ExpenseRequests::ApproveAssignment(book.conn(), 52, 4, 0, {});
            ADD_FAILURE() << "approved";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Updating was aborted"));
        }
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT APPROVED || '/' || PAID_ON FROM PA_ASSIGNMENTS WHERE ASSIGNMENT_ID = 52")).toString(),
              QStringLiteral("0/2019-04-05"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"), 0);
    {
        ScopedDialogScript script({DialogStep(DialogKind::YesNo, QStringLiteral("Last period end date"), DialogAnswer::Yes)});
        ExpenseRequests::ApproveAssignment(book.conn(), 52, 4, 0, {});
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT APPROVED || '/' || PAID_ON FROM PA_ASSIGNMENTS WHERE ASSIGNMENT_ID = 52")).toString(),
              QStringLiteral("1/2019-03-31"));
    EXPECT_EQ(itemsOf(52), debitCredit(travel, cash, "150"));
}

// A posting failing at its last statement (the approval) leaves no head,
// no voucher and the assignment unapproved.
TEST_F(ExpenseApproval, AFailedPostingWritesNothing)
{
    assignment(53, 0);
    book.execute(QStringLiteral("CREATE EXCEPTION APPROVAL_LOCKED 'approval is locked'"));
    book.execute(QStringLiteral("CREATE TRIGGER PA_ASSIGNMENTS_LOCKED FOR PA_ASSIGNMENTS BEFORE UPDATE AS BEGIN"
                                " IF (NEW.APPROVED = 1) THEN EXCEPTION APPROVAL_LOCKED; END"));
    ScopedDialogScript none;
    EXPECT_THROW(ExpenseRequests::ApproveAssignment(book.conn(), 53, 4, 0, {}), std::exception);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS WHERE HEAD_ID = 9"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME"), 0);
    EXPECT_EQ(count("SELECT COALESCE(APPROVED, 0) FROM PA_ASSIGNMENTS WHERE ASSIGNMENT_ID = 53"), 0);
}

// A claim of 90 with no granted amount, paid with the salary in March: the
// head from 1 March to 1 April with the granted 90 as a fixed amount,
// PAID_ON 1 April, the voucher 8 / 807 / 217 to the payable.
TEST_F(ExpenseApproval, AReimbursementPaidWithTheSalary)
{
    claim(60, 0, nullptr);
    ScopedDialogScript none;
    ExpenseRequests::ApproveReimbursement(book.conn(), 60, 4, 0, {});
    EXPECT_EQ(head(), QStringLiteral("2019-03-01/2019-04-01/1/90.0000"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT APPROVED || '/' || REMBURSEMENT || '/' || PAID_ON FROM PA_WORK_EXP_REQUESTS"
                                        " WHERE ENTRY_ID = 60"))
                  .toString(),
              QStringLiteral("1/90.0000/2019-04-01"));
    EXPECT_EQ(voucherOf(60), QStringLiteral("8/807/217"));
    EXPECT_EQ(itemsOf(60), debitCredit(travel, payable, "90"));
}

// Without the company's reimbursement category, paying with the salary is
// refused and nothing is posted; paying directly still works.
TEST_F(ExpenseApproval, NoReimbursementCategoryRefusesPayingWithTheSalary)
{
    book.execute(QStringLiteral("UPDATE COMPANY SET EMPLOYEE_REIMBURSEMENT = NULL"));
    claim(61, 0, "75");
    ScopedDialogScript none;
    try {
        ExpenseRequests::ApproveReimbursement(book.conn(), 61, 4, 0, {});
        ADD_FAILURE() << "approved";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Employee reimbursement financial was not set. Create the salary head first"));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS WHERE HEAD_ID = 9"), 0);
    EXPECT_EQ(count("SELECT COALESCE(APPROVED, 0) FROM PA_WORK_EXP_REQUESTS WHERE ENTRY_ID = 61"), 0);

    claim(62, 1, "75");
    ExpenseRequests::ApproveReimbursement(book.conn(), 62, 4, bankK, {});
    EXPECT_EQ(itemsOf(62), debitCredit(travel, bankK, "75"));
}

// The requests window of a fiscal year ends with its last period: 31
// December of a leap year included, a longer last period followed.
TEST(RequestWindow, TheFiscalYearsWindowEndsWithItsLastPeriod)
{
    LedgerBook book;
    book.addCalendarYear(2024);
    EXPECT_EQ(ExpenseRequests::FiscalYearWindowEnd(book.conn(), QDate(2024, 1, 1)), QDate(2024, 12, 31));
    book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET END_DATE = '2025-01-15' WHERE END_DATE = '2024-12-31'"
                                       " AND BRANCH_ID = 1"));
    EXPECT_EQ(ExpenseRequests::FiscalYearWindowEnd(book.conn(), QDate(2024, 1, 1)), QDate(2025, 1, 15));
    EXPECT_EQ(ExpenseRequests::FiscalYearWindowEnd(book.conn(), QDate(2030, 1, 1)), QDate(2030, 12, 31));
}

// The policy amount read from the book: head 9's equation of band 1 pays
// 100 a day for hourly rates up to 50; Sara's trip of the 1st to the 5th
// of March counts the 3 days between, March being the branch's latest pay
// period; without the head's band the trip is refused.
TEST_F(ExpenseApproval, ThePolicyAmountOfATripFromTheBook)
{
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 45 WHERE EMPLOYEE_ID = 1"));
    book.execute(QStringLiteral("INSERT INTO PA_EARNNING_CALCULATIONS (EARNING_CALC_ID, HEAD_ID, FROM_AMOUNT, UPTO_AMOUNT,"
                                " AMOUNT_VALUE, FLAT_AMOUNT, SOURCES_OPERATIONS) VALUES (31, 9, 0, 50, 100, 1, 'Duration ID=01')"));
    EXPECT_EQ(ExpenseRequests::AssignmentPolicyAmount(book.conn(), 1, QDate(2019, 3, 1), QDate(2019, 3, 5), {}), money("300"));
    EXPECT_THROW(ExpenseRequests::AssignmentPolicyAmount(book.conn(), 1, QDate(2019, 3, 1), QDate(2019, 3, 8), {}), AppError);
    book.execute(QStringLiteral("UPDATE COMPANY SET EMPLOYEE_REIMBURSEMENT = NULL"));
    EXPECT_THROW(ExpenseRequests::AssignmentPolicyAmount(book.conn(), 1, QDate(2019, 3, 1), QDate(2019, 3, 5), {}), AppError);
}
