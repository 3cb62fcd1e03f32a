// The sample company's month paid once: its open period run and posted by
// the program's runs, a monthly period starting on its second day is
// refused, naming it, and the book keeps the month's one salaries voucher.
// (Such a period was saved before, and its runs paid every employee again
// for the shared days: a second salaries voucher beside the first.)

#include "hr/ExtraDm.h"
#include "payroll/LeaveRun.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/resources/SampleBook.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

TEST(SamplePeriodDays, APeriodStartingADayAfterThePostedMonthIsRefused)
{
    SampleBook book(QStringLiteral("ENGLISH_DB.FDB"));
    TdmExtra extra;
    dmExtra = &extra;
    const auto unset = qScopeGuard([] { dmExtra = nullptr; });
    extra.DataModuleCreate();
    {
        ScopedDialogScript none;
        RecordingSink sink;
        ASSERT_NO_THROW(RunLeaveProcessing(dmMis->sqlConn, 1, sink, {}));
        ASSERT_NO_THROW(ProcessSalaries(1, sink));
        ASSERT_NO_THROW(PostAndClosePeriod(1, sink));
    }
    const QString salaries = QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = 1 AND SUB_LEDGER = 801"
                                            " AND DESCRIPTION STARTING WITH 'Branch employee salaries'");
    ASSERT_EQ(book.value(salaries).toInt(), 1);
    const QDate first = book.value(QStringLiteral("SELECT START_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1")).toDate();

    const QString count = QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS");
    const int held = book.value(count).toInt();
    ClientDataSet& periods = *extra.cdsPayPeriods;
    periods.refresh();
    periods.append();
    periods.fieldByName(QStringLiteral("PERIOD_TYPE")).setAsInteger(1);
    periods.fieldByName(QStringLiteral("START_DATE")).setAsDate(first.addDays(1));
    periods.fieldByName(QStringLiteral("LAST_DATE")).setAsInteger(toDayNumber(first.addMonths(1)));
    periods.post();
    QString refusal;
    try {
        periods.applyUpdates(0);
    } catch (const AppError& error) {
        refusal = error.message();
    }
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The pay period shares days with pay period 1 ("))) << refusal.toStdString();
    periods.cancelUpdates();
    EXPECT_EQ(book.value(count).toInt(), held);
    EXPECT_EQ(book.value(salaries).toInt(), 1);
}
