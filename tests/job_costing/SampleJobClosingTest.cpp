// The sample company of the first run closes its first job this month: the
// seeded hours become labour on the job's work in process.

#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "payroll/PayrollGen.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/resources/SampleBook.h"

#include <gtest/gtest.h>

namespace {
class SampleJobClosing : public ::testing::TestWithParam<const char*> {};

std::string imageName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromLatin1(info.param).section(u'_', 0, 0).toStdString();
}

Money amountOf(SampleBook& book, const QString& sql)
{
    const QVariant v = book.value(sql);
    return v.isNull() ? Money() : v.value<Money>();
}
}

TEST_P(SampleJobClosing, TheFirstJobClosesWithItsLabourBooked)
{
    SampleBook book(QString::fromLatin1(GetParam()));
    TdmExtra extra;
    dmExtra = &extra;
    extra.OpenCurUserTbls();
    TdmExtraSale module;
    dmExtraSale = &module;
    module.TimeSheets = extra.cdsTimeSheetsByPeriod;
    module.OpenCurUserTbls();
    module.LoadExpTypes();
    // The keys are named in the book's language.
    ClientDataSet& projects = *module.cdsProjects;
    EXPECT_FALSE(F(projects, "Manager").asString().isEmpty());
    EXPECT_EQ(F(projects, "Manager").asString(), F(projects, "Creator").asString());
    EXPECT_EQ(F(*module.cdsJobCosts, "Cost").asString(),
              book.value(QStringLiteral("SELECT DESCRIPTION FROM COSTS WHERE COST_ID = 1001")).toString());
    // Khalid's assignment: type 3 of the English item types.
    EXPECT_EQ(F(*module.cdsProjEmployees, "AssignmentType").asString(), QStringLiteral("Labour direct expense"));
    ClientDataSet& jobs = *module.cdsJobsByProject;
    ASSERT_TRUE(jobs.locate(QStringLiteral("JOB_ID"), 1));
    // The period's time sheets hold Khalid's two days on the foundations,
    // the second of six hours.
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    const int firstDay = toDayNumber(F(*extra.cdsPayPeriods, "START_DATE").asDate());
    ASSERT_TRUE(sheets.locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{1, firstDay + 1}));
    EXPECT_EQ(F(sheets, "TOTAL_HOURS").asFloat(), 6.0);

    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Before closing the job"), DialogAnswer::Yes}});
    CloseJob(module);
    script->verifyFinished();

    // 8 h at 50 and 6 h at 50 x 1.5: 850 of labour, and as much overhead
    // (the branch's rate 1 of the labour).
    EXPECT_EQ(amountOf(book, QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 1 AND COST_ID = 1001")),
              Money::fromRaw(8500000));
    EXPECT_EQ(amountOf(book, QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON"
                                            " V.VOUCHER_ID = I.VOUCHER_ID WHERE V.LEDGER_ID = 8 AND V.SOURCE_KEY = 1 AND I.AMOUNT > 0")),
              Money::fromRaw(17000000));
    EXPECT_EQ(book.value(QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = 1")).toInt(), 1);
    EXPECT_EQ(F(jobs, "CLOSED").asInteger(), 1);
    dmExtraSale = nullptr;
    dmExtra = nullptr;
}

// The sample's material request for the foundations is posted: its voucher
// debits the job's work in process on building materials with what the
// store's layers gave and sums to 0, and the cost centre's material cost
// is that amount.
TEST_P(SampleJobClosing, TheFoundationsMaterialRequestIsPosted)
{
    SampleBook book(QString::fromLatin1(GetParam()));
    const QString request = QStringLiteral(" FROM MATERIAL_REQUSITIONS WHERE JOB_ID = 1 AND POSTED = 1");
    ASSERT_EQ(book.value(QStringLiteral("SELECT COUNT(*)") + request).toInt(), 1);
    const Money total = amountOf(book, QStringLiteral("SELECT ITEMS_TOTAL") + request);
    EXPECT_GT(total, Money());
    const QString voucher = QStringLiteral(" FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                                           " WHERE V.LEDGER_ID = 9 AND V.SUB_LEDGER = 902 AND V.CLASS_ID = 11 AND V.SOURCE_KEY = 1");
    EXPECT_EQ(amountOf(book, QStringLiteral("SELECT SUM(I.AMOUNT)") + voucher), Money());
    EXPECT_EQ(amountOf(book, QStringLiteral("SELECT SUM(I.AMOUNT)") + voucher
                                 + QStringLiteral(" AND I.ACCOUNT_ID = (SELECT ACCOUNT_ID FROM ACCOUNTS WHERE JOB_ID = 1"
                                                  " AND COST_ID = 1002 AND FINANCIAL_ID = 1350)")),
              total);
    EXPECT_EQ(amountOf(book, QStringLiteral("SELECT MATERIAL_COST FROM JOB_COSTS WHERE JOB_ID = 1 AND COST_ID = 1002")), total);
}

// Khalid's approved vacation of the 10th and 11th of the month goes into
// his time sheet when it is prepared: both halves of both days vacation.
TEST_P(SampleJobClosing, KhalidsVacationGoesIntoHisTimeSheet)
{
    SampleBook book(QString::fromLatin1(GetParam()));
    TdmExtra extra;
    dmExtra = &extra;
    extra.OpenCurUserTbls();
    ASSERT_TRUE(dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 1));
    const QDate today = QDate::currentDate();
    const int tenth = toDayNumber(QDate(today.year(), today.month(), 10));
    EXPECT_TRUE(PrepareEmployeeTimeSheet(tenth, tenth + 1));
    ClientDataSet& sheets = *extra.cdsTimeSheetsByPeriod;
    for (const int day : {tenth, tenth + 1}) {
        ASSERT_TRUE(sheets.locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{1, day})) << day;
        EXPECT_EQ(F(sheets, "PERIOD1_TYPE").asInteger(), int(PayDayType::Vacation));
        EXPECT_EQ(F(sheets, "PERIOD2_TYPE").asInteger(), int(PayDayType::Vacation));
    }
    sheets.cancelUpdates();
    dmExtra = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Images, SampleJobClosing, ::testing::Values("ENGLISH_DB.FDB", "ARABIC_DB.FDB"), imageName);
