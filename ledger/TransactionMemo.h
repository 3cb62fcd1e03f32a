#pragma once

#include "platform/db/DbTransactionScope.h"

#include <QHash>
#include <memory>
#include <optional>

// What a transaction has read or worked out, kept until it ends or goes back
// to a savepoint, so that a posting asking the same question again and
// again reads the answer once a transaction.
template <typename Key, typename Value>
class TransactionMemo : public DbTransactionWork {
public:
    QHash<Key, Value> values;

    void committed() override {}
    void rolledBackTo(int) override { values.clear(); }
};

// The memo of the transaction under tag (one per kind of answer), made at
// its first use; none outside a transaction.
template <typename Key, typename Value>
TransactionMemo<Key, Value>* transactionMemo(DbConnection& connection, std::optional<int> transaction, const void* tag)
{
    if (!transaction)
        return nullptr;
    if (DbTransactionWork* joined = connection.joinedWork(*transaction, tag))
        return static_cast<TransactionMemo<Key, Value>*>(joined);
    auto memo = std::make_shared<TransactionMemo<Key, Value>>();
    connection.joinWork(*transaction, tag, memo);
    return memo.get();
}
