// Assignments and work-expense reimbursements on fresh books: what the
// salary run pays of them once, and their approval's head and voucher.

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
