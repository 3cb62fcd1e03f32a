#pragma once

#include "platform/core/Money.h"

#include <QtGlobal>
#include <memory>
#include <optional>

class DbConnection;

// The per-period balances of accounts (GL_ACC_BALANCES) on one connection,
// in the transaction given (none: a transaction of its own). A period is
// its number in the fiscal year, 1 to 13; a fiscal year the day number of
// its first day. A row is made the first time its account and year are
// written; an empty cell counts as 0.
//
// Amounts and cells are kept within what NUMERIC(18,4) holds (18 digits,
// 99,999,999,999,999.9999): an amount or a sum beyond it is refused ("The
// amount is beyond what the books can hold: "), never wrapped.
//
// Writes read the cell and update it only while it still holds what was
// read (its old value, or IS NULL, in the condition), all values bound: an
// update that a concurrent change made miss is tried again from a fresh
// read, three tries in all, then "Tried 3 times to apply this SQL Statement
// with no success, (...)". A lock or update conflict with another
// connection's transaction is the database's error and reaches the caller,
// whose transaction then rolls back as a whole: nothing is half written.
// Must not outlive the connection.
class TGlBalanceWriter {
public:
    explicit TGlBalanceWriter(DbConnection& connection);
    ~TGlBalanceWriter();
    TGlBalanceWriter(const TGlBalanceWriter&) = delete;
    TGlBalanceWriter& operator=(const TGlBalanceWriter&) = delete;

    // Adds amount to the cell; account 0 does nothing.
    void add(std::optional<int> transaction, qint64 account, Money amount, int period, int fiscalYear);
    // Sets the cell to amount; account 0 does nothing.
    void reset(std::optional<int> transaction, qint64 account, Money amount, int period, int fiscalYear);
    // Makes the row when missing: true when it made one, false when it
    // existed or account is 0.
    bool createRow(std::optional<int> transaction, qint64 account, int fiscalYear);
    // The balance at the end of period lastPeriod (the opening balance and
    // the periods 1 to lastPeriod) through GET_ACC_TOTAL_SUM; periodTotal:
    // the period's own balance.
    Money balanceSum(std::optional<int> transaction, Money& periodTotal, qint64 account, int lastPeriod,
                     int fiscalYear);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
