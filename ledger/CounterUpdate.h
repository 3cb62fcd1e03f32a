#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;

// The guarded update of one counter of one row: a balance of a party's
// period, a store's quantity on hand, an order line's delivered quantity.
// The documents' savings and postings change these counters themselves,
// inside their own transaction, while other workstations may change the
// same rows:
//   1. read the counter of the row (by its key columns);
//   2. a missing row is made with its keys only ("missing row" message
//      when that changes no row, followed by the statement and ")" when the
//      message ends with "(");
//   3. write the new value with an UPDATE whose condition holds the keys
//      and the value just read (IS NOT DISTINCT FROM, so that an empty
//      counter is matched too), every value bound;
//   4. an update that changed no row (another workstation changed the
//      counter meanwhile) is tried again from a fresh read; after the
//      third the statement is kept in LastFailedSql and the "three tries"
//      message is raised, followed by the statement and ")".
// An empty counter counts as 0. Statements run in the transaction given
// (none: one of their own each) and are prepared once. A lock or update
// conflict with another transaction is the database's error and reaches
// the caller, whose transaction then rolls back as a whole. Must not
// outlive the connection.
class TCounterUpdate {
public:
    struct Messages {
        QString missingRow;
        QString threeTries;
    };
    // Table and column names are the program's own, checked against the
    // catalogue when the statements are first prepared.
    TCounterUpdate(DbConnection& connection, const QString& table, const QStringList& keyColumns,
                   const QString& column, Messages messages);
    ~TCounterUpdate();
    TCounterUpdate(const TCounterUpdate&) = delete;
    TCounterUpdate& operator=(const TCounterUpdate&) = delete;

    // Adds amount to the counter of the row whose key columns hold keys;
    // returns the value read before the addition.
    Money add(std::optional<int> transaction, const QVariantList& keys, Money amount);
    // Writes newValue(value read) into the counter by the same rule;
    // returns the value read before the change.
    Money change(std::optional<int> transaction, const QVariantList& keys, const std::function<Money(Money)>& newValue);
    // The counter of the row; nullopt when the row is missing.
    std::optional<Money> read(std::optional<int> transaction, const QVariantList& keys);
    // Adds amount to a counter the caller read in this transaction as
    // `read`, by one guarded update without reading again; false when that
    // changed no row (the counter moved, is empty or the row is missing):
    // the caller then goes the whole way with add().
    bool addToRead(std::optional<int> transaction, const QVariantList& keys, Money read, Money amount);
    // Adds amount to the counter by one UPDATE that adds it to the value
    // the row holds (an empty counter counts as 0), where nothing read
    // before is wanted: the engine adds it to the row's last committed
    // value and makes a workstation changing the row at the same time wait
    // or conflict, so no change is lost without the read of the guard. A
    // missing row is made first, as by add().
    void addInPlace(std::optional<int> transaction, const QVariantList& keys, Money amount);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Runs `use` with the counter of that table, key columns and column kept
// with the transaction until it ends, made at its first use in it (with the
// messages given then), so that a save or a posting moving the counters of
// many rows prepares its statements once; with no transaction, with a
// counter of its own.
void UseKeptCounter(DbConnection& connection, std::optional<int> transaction, const QString& table,
                    const QStringList& keyColumns, const QString& column, TCounterUpdate::Messages messages,
                    const std::function<void(TCounterUpdate&)>& use);

// "Tried 3 times to apply this SQL Statement with no success, (" and the
// messages of the party balances.
TCounterUpdate::Messages BalanceCounterMessages();
// "Tried three times to apply this SQL Statement with no success, (" and
// "Could not find the record in STORE PARTS TABLE, (": the messages of the
// document screens' stock updates.
TCounterUpdate::Messages StockCounterMessages();
