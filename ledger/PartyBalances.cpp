/*
 * Keeps the yearly balance rows of parties: one prepared query reads a row, and a counter update
 * for each period column adds to it. sum closes its query before it returns, so the same query
 * serves the next party and year.
 */
#include "ledger/PartyBalances.h"

#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/db/DbQuery.h"
#include "ledger/CounterUpdate.h"

#include <QScopeGuard>

TPartyBalances::TPartyBalances(DbConnection& connection, const QString& table, const QString& keyColumn)
    : m_read(std::make_unique<DbQuery>(connection, QStringLiteral("SELECT * FROM %1 WHERE %2 = :PARTY"
                                                                  " AND FISCAL_YEAR_START = :YEAR")
                                                       .arg(table, keyColumn)))
{
    // Period n sits at index n - 1: m_cells[0] updates period 1 and m_cells[12] period 13.
    for (int n = 1; n <= PeriodCount; ++n)
        m_cells[size_t(n - 1)] = std::make_unique<TCounterUpdate>(
            connection, table, QStringList{keyColumn, QStringLiteral("FISCAL_YEAR_START")},
            TdmMain::GetPeriodBalanceFieldName(n), BalanceCounterMessages());
}

TPartyBalances::~TPartyBalances() = default;

void TPartyBalances::add(int party, int year, int period, Money amount, std::optional<int> transaction)
{
    // period becomes the array index, so it must be 1 to 13; the key values keep the constructor's
    // column order, party then year.
    m_cells[size_t(period - 1)]->addInPlace(transaction, {party, year}, amount);
}

Money TPartyBalances::sum(int party, int year, int lastPeriod, bool budgets, Money& periodValue,
                          std::optional<int> transaction)
{
    DbQuery& read = *m_read;
    read.setTransaction(transaction);
    read.setParam(QStringLiteral("PARTY"), party);
    read.setParam(QStringLiteral("YEAR"), year);
    read.open();
    const auto close = qScopeGuard([&read] { read.close(); });
    periodValue = Money();
    if (read.eof())
        return Money();
    const QString kind = budgets ? QStringLiteral("_BUDGET") : QStringLiteral("_BALANCE");
    Money total = budgets ? Money() : moneyOf(read.value(QStringLiteral("OPEN_BALANCE")));
    // An opening balance of 100 with periods 20 and -5 gives 115 for lastPeriod 2, and periodValue
    // ends at -5.
    for (int n = 1; n <= lastPeriod; ++n) {
        periodValue = moneyOf(read.value(QStringLiteral("PERIOD%1%2").arg(n).arg(kind)));
        total += periodValue;
    }
    return total;
}
