// A salary head whose formula would divide by zero: the run is refused,
// naming the head and the employee in the user's language, and leaves the
// pay period as it was.

#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/support/TestEnvironment.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// An earning by the day types of the time sheet (source 3, method 1)
// with one equation of the text and value given.
void addDayTypeHead(PayRunBook& book, int head, const char* text, const char* value, int flat)
{
    book.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                                " CALCULATION_METHOD, COMPUTE_ON, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT)"
                                " VALUES (:HEAD, 'Attendance bonus', 2, 3, 1, 1, 1, 0, 1)"),
                 {{QStringLiteral("HEAD"), head}});
    book.execute(QStringLiteral("INSERT INTO PA_EARNNING_CALCULATIONS (EARNING_CALC_ID, HEAD_ID, FROM_AMOUNT, UPTO_AMOUNT,"
                                " AMOUNT_VALUE, FLAT_AMOUNT, SOURCES_OPERATIONS) VALUES (1, :HEAD, 0, 0, :VALUE, :FLAT, :TEXT)"),
                 {{QStringLiteral("HEAD"), head},
                  {QStringLiteral("VALUE"), QString::fromLatin1(value)},
                  {QStringLiteral("FLAT"), flat},
                  {QStringLiteral("TEXT"), QString::fromLatin1(text)}});
}

// A day of the employee's time sheet, both halves of the type.
void addDay(PayRunBook& book, int employee, int day, int type, int hours)
{
    book.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS)"
                                " VALUES (:E, :D, :T, :T, :H)"),
                 {{QStringLiteral("E"), employee}, {QStringLiteral("D"), day}, {QStringLiteral("T"), type},
                  {QStringLiteral("H"), hours}});
}

} // namespace

// Sara worked a day and had a holiday. Her head "1:Regular time/10:Holiday+"
// divides by the holiday's value: 0 when the flat value is 0, or when the
// value is taken from her hours and the holiday has none. Either refuses
// the run in the user's language; nothing of it is kept.
TEST(HeadFormulaRefusal, ARunWhoseHeadDividesByZeroIsRefusedAndKeepsNothing)
{
    const struct {
        const char* what;
        const char* value;
        int flat;
        int holidayHours;
        bool arabic;
    } cases[] = {
        {"a flat value of 0", "0", 1, 8, false},
        {"a holiday without hours", "40", 0, 0, false},
        {"a flat value of 0, in Arabic", "0", 1, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PayRunBook book;
        FoundationTestHome& home = book.fixture.home().home;
        if (c.arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        const auto english = qScopeGuard([&] {
            if (c.arabic)
                home.endTranslation();
        });
        book.addFlatHead(1, 2, "3000");
        addDayTypeHead(book, 3, "1:Regular time/10:Holiday+", c.value, c.flat);
        book.holdHead(1, 1);
        book.holdHead(1, 3);
        addDay(book, 1, PayRunBook::March1 + 3, 1, 8);
        addDay(book, 1, PayRunBook::March1 + 4, 10, c.holidayHours);
        RecordingSink sink;
        QString refusal;
        {
            ScopedDialogScript none;
            try {
                ProcessSalaries(PayRunBook::Period, sink);
            } catch (const AppError& error) {
                refusal = error.message();
            }
        }
        const QString expected = c.arabic ? QString::fromUtf8("يقسم على صفر للموظف") : QStringLiteral("divides by zero for employee");
        EXPECT_TRUE(refusal.contains(expected) && refusal.contains(QStringLiteral("Attendance bonus"))
                    && refusal.contains(QStringLiteral("Sara")))
            << refusal.toStdString();
        EXPECT_EQ(book.periodState(), 1);
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EARN_DEDUT_AMOUNTS")).toInt(), 0);
        EXPECT_TRUE(book.value(QStringLiteral("SELECT LAST_PAY_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).isNull());
    }
}
