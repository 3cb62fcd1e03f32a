// The per-period balances of general-ledger accounts: each posted voucher
// line moves the cell of its account, fiscal year and period.

#include "ledger/MainDm.h"

#include "ledger/GlBalances.h"

// The cell of a period is its number in the fiscal year (GetPeriodNumber):
// 1 to PERIOD_COUNT for a period's end date, 13 for the year's closing date.

void TdmMain::UpdateGlAccountBalance(qint64 AccountNo, Money Amount, const QDate& Period, int FiscalYear)
{
    if (AccountNo == 0)
        return;
    m_balances->add(CallerTransaction(), AccountNo, Amount, GetPeriodNumber(Period, FiscalYear), FiscalYear);
}

void TdmMain::ResetGlAccountBalance(qint64 AccountNo, const QDate& Period, int FiscalYear, Money Amount)
{
    if (AccountNo == 0)
        return;
    m_balances->reset(CallerTransaction(), AccountNo, Amount, GetPeriodNumber(Period, FiscalYear), FiscalYear);
}

bool TdmMain::CreateNoneExistingAccountTotals(qint64 AccountNo, int FiscalYearStart)
{
    return m_balances->createRow(CallerTransaction(), AccountNo, FiscalYearStart);
}

Money TdmMain::GetGlAccountBalanceSum(Money& PeriodTotal, qint64 AccountNo, const QDate& Period, int FiscalYearStart)
{
    return m_balances->balanceSum(CallerTransaction(), PeriodTotal, AccountNo, GetPeriodNumber(Period, FiscalYearStart),
                                  FiscalYearStart);
}
