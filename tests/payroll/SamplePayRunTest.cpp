// The sample company's open pay period paid by the salary run: the manager
// gets his basic salary beside his allowances.

#include "payroll/SalaryRun.h"
#include "platform/core/Money.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/resources/SampleBook.h"

#include <gtest/gtest.h>

TEST(SamplePayRun, TheManagerIsPaidHisBasicSalaryBesideHisAllowances)
{
    SampleBook book(QStringLiteral("ENGLISH_DB.FDB"));
    RecordingSink sink;
    ScopedDialogScript none;
    ASSERT_NO_THROW(ProcessSalaries(1, sink));
    const auto amount = [&](int head) {
        return moneyOf(book.value(QStringLiteral("SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 1"
                                                 " AND EMPLOYEE_ID = 1 AND HEAD_ID = :HEAD"),
                                  {{QStringLiteral("HEAD"), head}}));
    };
    // Khalid: his basic salary (by the days of his time sheet), the housing
    // allowance of a quarter of his salary of 25,000 and his transport of
    // 1,000.
    EXPECT_GT(amount(1), Money());
    EXPECT_EQ(amount(2), Money::fromInt(6250));
    EXPECT_EQ(amount(7), Money::fromInt(1000));
}
