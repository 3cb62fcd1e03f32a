// The pay details of a period: paid leave, the salary list laid out by a
// report design, and the department cost totals.

#include "payroll/PayDetails.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

namespace {

// Checks paid leave, the salary list, department cost totals and year-to-date leave against rows
// written straight into a payroll test book. Each test makes its own book, inserts rows for its
// employees through details() or amount(), then hands the book's connection to the function under
// test and compares the result. The rows have to be in place before that call, because the
// connection is the function's only way to them. Period, taken from PayRunBook, is the period each
// test asks about.
class DetailsBook : public PayRunBook {
public:
    // Inserts one salary details row holding just the given columns, so a test names only the
    // figures it cares about. A column left out is not mentioned in the INSERT at all.
    void details(int employee, const QVariantMap& columns, qint64 period = Period)
    {
        QString names = QStringLiteral("PERIOD_ID, EMPLOYEE_ID");
        QString values = QStringLiteral(":P, :E");
        QVariantMap params = columns;
        // Each key serves twice, as column name and as bind name: COURSE adds ", COURSE" to the
        // names and ", :COURSE" to the values. A key must therefore be spelled exactly like its
        // column.
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names += QStringLiteral(", ") + it.key();
            values += QStringLiteral(", :") + it.key();
        }
        // The keys P and E are set after the copy and would replace entries of the same name in
        // columns.
        params[QStringLiteral("P")] = period;
        params[QStringLiteral("E")] = employee;
        execute(QStringLiteral("INSERT INTO PA_SALARY_DETAILS (%1) VALUES (%2)").arg(names, values), params);
    }

    // The row goes into the fixture's Period, with no choice of another. A default QVariant binds
    // NULL, so a head can have an amount, a contribution or both.
    void amount(int employee, int head, QVariant value, QVariant contribution = {})
    {
        execute(QStringLiteral("INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT,"
                               " COMP_CONTRIBUTION) VALUES (:P, :E, :H, :A, :C)"),
                {{QStringLiteral("P"), Period},
                 {QStringLiteral("E"), employee},
                 {QStringLiteral("H"), head},
                 {QStringLiteral("A"), value},
                 {QStringLiteral("C"), contribution}});
    }
};

Money m(const char* text)
{
    // Text that is not a number converts to 0 without an error, so a mistyped figure would compare
    // as zero money.
    return Money::fromDouble(QString::fromLatin1(text).toDouble());
}

} // namespace

TEST(PayDetails, PaidLeaveIsFamilyCourseAndOtherPaidLeaveTogether)
{
    DetailsBook book;
    book.details(1, {{QStringLiteral("FAMILY_PAID"), 2}, {QStringLiteral("COURSE"), 3}, {QStringLiteral("RELATIVE_PAID"), 1},
                     {QStringLiteral("ABSENCE"), 9}});
    book.details(2, {{QStringLiteral("ABSENCE"), 4}});
    // 2 family + 3 course + 1 relative = 6; the 9 days of absence stay out.
    EXPECT_EQ(PaidLeaveOf(book.conn(), PayRunBook::Period, 1), Money::fromInt(6));
    // Employee 2 has a row, but with absence alone, so his paid leave is zero.
    EXPECT_EQ(PaidLeaveOf(book.conn(), PayRunBook::Period, 2), Money());
}

TEST(PayDetails, AHeadTheDesignDoesNotPlaceStillCountsInGrossDeductionsAndNet)
{
    DetailsBook book;
    book.addFlatHead(11, 2, "3000");        // earning, placed in column 2
    book.addFlatHead(12, 2, "500");         // earning, not placed
    book.addFlatHead(13, 1, "100");         // deduction, not placed
    book.addFlatHead(14, 3, "250");         // statutory deduction, placed in column 1
    book.addFlatHead(15, 4, "300");         // employer share: its contribution shows in column 3
    book.execute(QStringLiteral("INSERT INTO PA_REPORT_NAMES (REPORT_ID, REPORT_NAME) VALUES (1, 'Monthly')"));
    // Columns deliberately differ from the order of insertion: head 11 goes to column 2 and head
    // 14 to column 1, so the titles prove that LOCATION decides the place.
    for (const auto& [head, location, name] : {std::tuple(11, 2, "Basic"), std::tuple(14, 1, "Insurance"), std::tuple(15, 3, "Employer")})
        book.execute(QStringLiteral("INSERT INTO PA_REPORT_HEADS (REPORT_ID, HEAD_ID, NAME, LOCATION) VALUES (1, :H, :N, :L)"),
                     {{QStringLiteral("H"), head}, {QStringLiteral("N"), QString::fromLatin1(name)}, {QStringLiteral("L"), location}});
    book.amount(1, 11, QStringLiteral("3000"));
    book.amount(1, 12, QStringLiteral("500"));
    book.amount(1, 13, QStringLiteral("100"));
    book.amount(1, 14, QStringLiteral("250"));
    // The employer share has a NULL amount and only a contribution, so the 300 expected in column
    // 3 can come from nowhere else.
    book.amount(1, 15, QVariant(), QStringLiteral("300"));

    const SalaryList list = BuildSalaryList(book.conn(), PayRunBook::Period, 1, 1);
    EXPECT_EQ(list.Titles[1], QStringLiteral("Insurance"));
    EXPECT_EQ(list.Titles[2], QStringLiteral("Basic"));
    EXPECT_EQ(list.Titles[3], QStringLiteral("Employer"));
    // Asserted rather than expected, since front() and back() below need a filled list.
    ASSERT_EQ(list.Lines.size(), 2u); // Sara and Omar, who has no amounts
    const SalaryListLine& sara = list.Lines.front();
    EXPECT_EQ(sara.EmployeeId, 1);
    EXPECT_EQ(sara.Val[1], m("250"));
    EXPECT_EQ(sara.Val[2], m("3000"));
    EXPECT_EQ(sara.Val[3], m("300"));
    // Gross is 3000 + 500 = 3500, including unplaced head 12. Deductions are 100 + 250 = 350,
    // including unplaced head 13, and net is 3500 - 350 = 3150. The employer's 300 enters none of
    // the three.
    EXPECT_EQ(sara.Val[6], m("3500"));
    EXPECT_EQ(sara.Val[7], m("350"));
    EXPECT_EQ(sara.Val[8], m("3150"));
    EXPECT_EQ(list.Lines.back().Val[8], Money());
}

TEST(PayDetails, EmployeesWithoutSalaryExpenseTypeAreLeftOutOfTheDepartmentTotals)
{
    DetailsBook book;
    // Only employee 2 is given an expense type here, so the 700 and 70 of employee 1 must not
    // reach either total.
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET SALARY_EXPENSE_TYPE = 1, DEPARTMENT_ID = 2 WHERE EMPLOYEE_ID = 2"));
    book.details(1, {{QStringLiteral("FOH_AMOUNT"), 700}, {QStringLiteral("WIP_AMOUNT"), 70}});
    book.details(2, {{QStringLiteral("FOH_AMOUNT"), 400}, {QStringLiteral("WIP_AMOUNT"), 40}});
    const std::map<int, Money> overhead = DepartmentCostTotals(book.conn(), PayRunBook::Period, CostTotal::Overhead);
    const std::map<int, Money> work = DepartmentCostTotals(book.conn(), PayRunBook::Period, CostTotal::WorkInProcess);
    // The whole map is compared, so an extra department would fail the test even with a zero
    // total.
    EXPECT_EQ(overhead, (std::map<int, Money>{{2, Money::fromInt(400)}}));
    EXPECT_EQ(work, (std::map<int, Money>{{2, Money::fromInt(40)}}));
}

// The year to date from the January period of the branch and type: paid
// leave is family, work related and other paid leave; each sum in whole
// days; the balance is earned leave less extra time. An employee without
// details, or a year whose first days no period holds, shows 0 throughout.
// The periods count by their days, also a January period entered after the
// period asked about (a higher number).
TEST(PayDetails, YearToDateLeaveRunsFromTheJanuaryPeriodInWholeDays)
{
    struct Case {
        bool januaryPeriod;
        int employee;
        YearToDateLeave expected;
        qint64 January = 70;
    };
    // The cases are: January present; an employee without details; no January period for the
    // branch; and January numbered 90 instead of 70. In the third, employee 1 still has details in
    // Period itself, yet zeros are expected.
    for (const Case& c : {Case{true, 1, {4, 3, 7, 4}}, Case{true, 2, {}}, Case{false, 1, {}}, Case{true, 1, {4, 3, 7, 4}, 90}}) {
        const qint64 January = c.January;
        // A fresh book for each case keeps the rows of one case out of the sums of the next.
        DetailsBook book;
        if (c.januaryPeriod)
            book.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                        " POSTED) VALUES (:ID, 1, 1, '2019-01-01', :LAST, '2019-01-31', 3)"),
                         {{QStringLiteral("ID"), January}, {QStringLiteral("LAST"), PayRunBook::March1 - 29}});
        // Another branch's January period is not his.
        book.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                    " POSTED) VALUES (60, 2, 1, '2019-01-01', :LAST, '2019-01-31', 3)"),
                     {{QStringLiteral("LAST"), PayRunBook::March1 - 29}});
        book.details(1, {{QStringLiteral("FAMILY_PAID"), QStringLiteral("1.5")}, {QStringLiteral("EXTRA_HOURS"), QStringLiteral("2.25")},
                         {QStringLiteral("EARNED_LEAVE"), 4}, {QStringLiteral("ABSENCE"), 9}},
                     January);
        // Fractions are cut after adding, not row by row. Paid leave is 1.5 + 2 + 0.75 = 4.25,
        // giving 4, where cutting each row first would give 3. Extra time is 2.25 + 1 = 3.25,
        // giving 3. Earned leave is 4 + 3.5 = 7.5, giving 7 and not 8, and the balance is 7 - 3 =
        // 4.
        book.details(1, {{QStringLiteral("COURSE"), 2}, {QStringLiteral("RELATIVE_PAID"), QStringLiteral("0.75")}, {QStringLiteral("EXTRA_HOURS"), 1},
                         {QStringLiteral("EARNED_LEAVE"), QStringLiteral("3.5")}});
        const YearToDateLeave leave = YearToDateLeaveOf(book.conn(), PayRunBook::Period, c.employee);
        EXPECT_EQ(leave.PaidLeave, c.expected.PaidLeave) << c.januaryPeriod << c.employee << " " << January;
        EXPECT_EQ(leave.ExtraTime, c.expected.ExtraTime) << c.januaryPeriod << c.employee << " " << January;
        EXPECT_EQ(leave.EarnedLeave, c.expected.EarnedLeave) << c.januaryPeriod << c.employee << " " << January;
        EXPECT_EQ(leave.Balance, c.expected.Balance) << c.januaryPeriod << c.employee << " " << January;
    }
}
