#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

class DbConnection;
class DbQuery;
class TCounterUpdate;

// The period balances of the parties of one table (CUST_ACC_TOTALS or
// VEND_ACC_TOTALS: the party's key, FISCAL_YEAR_START, OPEN_BALANCE, then
// each period's budget and balance), in the transaction given (none: a
// transaction of their own for each statement).
// A period is its number in the fiscal year, 1 to 13; an empty cell counts
// as 0. Must not outlive the connection.
class TPartyBalances {
public:
    TPartyBalances(DbConnection& connection, const QString& table, const QString& keyColumn);
    ~TPartyBalances();
    TPartyBalances(const TPartyBalances&) = delete;
    TPartyBalances& operator=(const TPartyBalances&) = delete;

    // Adds amount to the balance of the period, making the year's row when
    // missing, by one update adding to the value the row holds
    // (TCounterUpdate::addInPlace: no change of another workstation lost).
    void add(int party, int year, int period, Money amount, std::optional<int> transaction);
    // The opening balance and the balances of periods 1 to lastPeriod, or
    // with budgets the budgets of periods 1 to lastPeriod; periodValue: the
    // column of lastPeriod. Both 0 without a row.
    Money sum(int party, int year, int lastPeriod, bool budgets, Money& periodValue, std::optional<int> transaction);

private:
    static constexpr int PeriodCount = 13;
    std::unique_ptr<DbQuery> m_read;
    std::array<std::unique_ptr<TCounterUpdate>, PeriodCount> m_cells;
};
