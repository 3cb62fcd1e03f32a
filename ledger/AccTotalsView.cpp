/*
 * Shows one owner's yearly totals as a list of periods. ShowOwner filters the totals list to the
 * owner and turns its numbered period columns into rows of the shared cdsAccTotalByPeriod; the
 * opening and closing balances are then read from the same current row. ChangeYear repeats this
 * after moving the fiscal year, and Release takes the filter off again.
 */
#include "ledger/AccTotalsView.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

TAccTotalsView::TAccTotalsView(ClientDataSet& totals, const QString& ownerKey) : m_totals(totals), m_ownerKey(ownerKey) {}

bool TAccTotalsView::ShowOwner(const QVariant& owner)
{
    ClientDataSet& table = *dmMain->cdsAccTotalByPeriod;
    if (!table.active())
        table.createDataSet();
    // The rows are a display copy, so they are kept out of the change log and never count as edits
    // to be saved.
    table.setLogChanges(false);
    table.emptyDataSet();
    if (!m_totals.active())
        m_totals.open();
    m_totals.setFiltered(false);
    // A null owner becomes -1, a key meant to match no row.
    m_totals.setFilter(m_ownerKey + QStringLiteral(" = ") + QString::number(owner.isNull() ? -1 : owner.toLongLong()));
    m_totals.setFiltered(true);
    // Remembered for both balance methods, which return an empty value when the owner has no
    // totals.
    m_hasRow = !m_totals.isEmpty();
    if (!m_hasRow)
        return false;
    m_totals.first();
    ClientDataSet& periods = *dmMain->cdsPeriods;
    if (!periods.active())
        return true;
    int k = 1;
    // The position in the period list picks the columns: the third period reads PERIOD3_BUDGET and
    // PERIOD3_BALANCE. It stops after 13 or at the last period, so the list must be in period
    // order.
    for (periods.first(); !periods.eof() && k <= 13; periods.next(), ++k) {
        table.append();
        table.fieldByName(QStringLiteral("PeriodEnd")).setValue(periods.fieldByName(QStringLiteral("END_DATE")).value());
        table.fieldByName(QStringLiteral("Description")).setValue(periods.fieldByName(QStringLiteral("DESCRIPTION")).value());
        table.fieldByName(QStringLiteral("Budjet")).setValue(m_totals.fieldByName(QStringLiteral("PERIOD%1_BUDGET").arg(k)).value());
        table.fieldByName(QStringLiteral("Balance")).setValue(m_totals.fieldByName(QStringLiteral("PERIOD%1_BALANCE").arg(k)).value());
        table.post();
    }
    table.first();
    return true;
}

bool TAccTotalsView::ChangeYear(int fiscalYearStart, const QVariant& owner)
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (!years.active())
        years.open();
    m_totals.setFiltered(false);
    // Moving the years list reloads the period list and every totals list
    // of the year (the ledger's after-scroll handling).
    const bool found = years.locate(QStringLiteral("FISCAL_YEAR_START"), fiscalYearStart);
    // Reapplies the owner's filter and rebuilds the rows even when the year wasn't found.
    ShowOwner(owner);
    return found;
}

QVariant TAccTotalsView::OpeningBalance() const
{
    return m_hasRow ? m_totals.fieldByName(QStringLiteral("OPEN_BALANCE")).value() : QVariant();
}

QVariant TAccTotalsView::ClosingBalance() const
{
    // The totals list's own calculated closing balance: the ledger's leaves
    // out the closing period 13, the customers' and vendors' count it.
    return m_hasRow ? m_totals.fieldByName(QStringLiteral("ClosingBalance")).value() : QVariant();
}

bool TAccTotalsView::EditingIsAllowed()
{
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    // Other users need a security level of 2 or more.
    return dmMis->cdsCurEmp->active() && dmMis->cdsCurEmp->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() > 1;
}

// The opening balance and the 13 period balances must each be zero, so +50 and -50 still block
// deletion. Budgets are not looked at.
bool TAccTotalsView::RowMayBeDeleted(const ClientDataSet& totals)
{
    if (!totals.active() || totals.isEmpty())
        return false;
    if (!totals.fieldByName(QStringLiteral("OPEN_BALANCE")).asMoney().isZero())
        return false;
    for (int n = 1; n <= 13; ++n)
        if (!totals.fieldByName(QStringLiteral("PERIOD%1_BALANCE").arg(n)).asMoney().isZero())
            return false;
    return true;
}

void TAccTotalsView::Release()
{
    m_totals.setFiltered(false);
    m_totals.setFilter(QString());
}
