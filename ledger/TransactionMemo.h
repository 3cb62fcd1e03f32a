#pragma once

#include "platform/db/DbTransactionScope.h"

#include <QHash>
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
    return transaction ? &joinedWorkOf<TransactionMemo<Key, Value>>(connection, *transaction, tag) : nullptr;
}
