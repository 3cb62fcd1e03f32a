// The per-period balances of general-ledger accounts (GL_ACC_BALANCES), as
// read. The database moves them with the voucher items that count for
// them.

#include "ledger/MainDm.h"

#include "platform/core/Money.h"
#include "platform/db/DbQuery.h"

// The cell of a period is its number in the fiscal year (GetPeriodNumber):
// 1 to PERIOD_COUNT for a period's end date, 13 for the year's closing date.

Money TdmMain::GetGlAccountBalanceSum(Money& PeriodTotal, qint64 AccountNo, const QDate& Period, int FiscalYearStart)
{
    DbQuery& query = *m_balanceSum;
    query.setTransaction(CallerTransaction());
    query.setParams({{QStringLiteral("ACC_ID"), AccountNo},
                     {QStringLiteral("LAST_PERIOD"), GetPeriodNumber(Period, FiscalYearStart)},
                     {QStringLiteral("FISCAL_YEAR_S"), FiscalYearStart}});
    query.open();
    PeriodTotal = moneyOf(query.value(0));
    const Money sum = moneyOf(query.value(1));
    query.close();
    return sum;
}
