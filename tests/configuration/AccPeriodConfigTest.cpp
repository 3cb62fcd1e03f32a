// The fiscal-year and period set-up: years added and divided, renamed and
// deleted, the active period, and the start-up periods shut.

#include "configuration/AccPeriodConfig.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
QList<QDate> storedEnds(LedgerBook& book, const QDate& start)
{
    QList<QDate> ends;
    const int count = book.value(QStringLiteral("SELECT PERIOD_COUNT FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1")
                                     .arg(toDayNumber(start)))
                          .toInt();
    for (int n = 1; n <= count; ++n)
        ends << book.value(QStringLiteral("SELECT PERIOD%1_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %2")
                               .arg(n)
                               .arg(toDayNumber(start)))
                    .toDate();
    return ends;
}

int branchPeriods(LedgerBook& book, const QDate& start)
{
    return book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1").arg(toDayNumber(start)))
        .toInt();
}

void select(LedgerBook& book, const QDate& start)
{
    ASSERT_TRUE(book.dm().cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(start)));
}
}

TEST(AccPeriodConfig, ANewYearIsDividedIntoItsPeriods)
{
    LedgerBook book;
    book.createLedger();
    const QDate july(2026, 7, 1);
    AccPeriodConfig::AddFiscalYear(july);
    EXPECT_EQ(storedEnds(book, july).first(), QDate(2026, 7, 31));
    EXPECT_EQ(storedEnds(book, july).last(), QDate(2027, 6, 30));
    EXPECT_EQ(branchPeriods(book, july), 0);

    select(book, july);
    QStringList asked;
    AccPeriodConfig::DivideYear(4, [&asked](int period) {
        asked << QString::number(period);
        return QStringLiteral("Quarter %1").arg(period);
    });
    EXPECT_EQ(storedEnds(book, july),
              (QList<QDate>{QDate(2026, 9, 30), QDate(2026, 12, 31), QDate(2027, 3, 31), QDate(2027, 6, 30)}));
    EXPECT_EQ(asked, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("Quarter 2"));
    EXPECT_EQ(branchPeriods(book, july), 12);

    select(book, july);
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::DivideYear(5); }),
              QStringLiteral("The period count must be one of 12, 6, 4, 3 or 2"));
}

TEST(AccPeriodConfig, MonthlyPeriodsFollowTheCalendar)
{
    LedgerBook book;
    book.createLedger();
    AccPeriodConfig::AddFiscalYear(QDate(2024, 1, 1));
    select(book, QDate(2024, 1, 1));
    AccPeriodConfig::DivideYear(12);
    EXPECT_EQ(storedEnds(book, QDate(2024, 1, 1)).at(1), QDate(2024, 2, 29));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("February"));

    // A year starting mid-month is moved to its first day.
    AccPeriodConfig::AddFiscalYear(QDate(2025, 3, 15));
    select(book, QDate(2025, 3, 15));
    AccPeriodConfig::ResetYearToMonths();
    EXPECT_EQ(storedEnds(book, QDate(2025, 3, 1)).first(), QDate(2025, 3, 31));
    EXPECT_EQ(branchPeriods(book, QDate(2025, 3, 1)), 36);
}

TEST(AccPeriodConfig, AUsedOrClosedYearIsKept)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2018, 1);
    book.conn().execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD2_CONTAINS_TRANSACTIONS = 1 WHERE FISCAL_YEAR_START = 43466"));
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, FISCAL_YEAR) VALUES (1, 43466)"));
    book.createLedger();
    select(book, QDate(2019, 1, 1));
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::DivideYear(6); }), QStringLiteral("Year is laready used"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Fiscal Year can not be deleted")}});
    EXPECT_FALSE(AccPeriodConfig::DeleteFiscalYear());
    script->verifyFinished();
    select(book, QDate(2018, 1, 1));
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::SetActivePeriod(QDate(2018, 3, 31)); }), QStringLiteral("Year is closed"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toInt(), 2);
}

TEST(AccPeriodConfig, AnUnusedYearIsDeletedWithItsBranchPeriods)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.addCalendarYear(2020);
    book.createLedger();
    select(book, QDate(2020, 1, 1));
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Are you sure you want to delete"), DialogAnswer::Yes}});
    EXPECT_TRUE(AccPeriodConfig::DeleteFiscalYear());
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toInt(), 1);
    EXPECT_EQ(branchPeriods(book, QDate(2020, 1, 1)), 0);
    EXPECT_EQ(branchPeriods(book, QDate(2019, 1, 1)), 36);
}

TEST(AccPeriodConfig, PeriodNamesTheActivePeriodAndTheStartUpPeriods)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    select(book, QDate(2019, 1, 1));
    AccPeriodConfig::RenamePeriod(QDate(2019, 2, 28), QStringLiteral("Feb."));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD2_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("Feb."));
    ASSERT_TRUE(book.dm().cdsPeriodLu->locate(QStringLiteral("END_DATE"), QDate(2019, 2, 28)));
    EXPECT_EQ(book.dm().cdsPeriodLu->fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Feb."));
    EXPECT_EQ(thrownMessage([] { AccPeriodConfig::RenamePeriod(QDate(2019, 2, 27), QStringLiteral("x")); }),
              QStringLiteral("Period was not found"));

    AccPeriodConfig::CloseStartupPeriods(QDate(2019, 4, 30));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1")).toInt(), 9);
    EXPECT_EQ(book.value(QStringLiteral("SELECT MAX(END_DATE) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1")).toDate(), QDate(2019, 3, 31));
    EXPECT_EQ(book.value(QStringLiteral("SELECT ACTIVE_PERIOD FROM FISCAL_YEAR_PERIODS")).toDate(), QDate(2019, 4, 30));
    EXPECT_TRUE(book.dm().PeriodIsNotClosed(QDate(2019, 4, 30)));
}
