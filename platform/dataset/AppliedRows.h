#pragma once

// Internal to platform/dataset: what the applies of one client dataset wrote
// in one transaction, kept until the transaction ends.

#include "platform/dataset/DataSetTypes.h"
#include "platform/db/DbTransactionScope.h"

#include <QPointer>
#include <QVariant>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ClientDataSet;

// Joined to the transaction (DbConnection::joinWork) as the work of one
// client dataset: when the transaction commits, each row written leaves the
// change log with the values the database holds for it (a key or a default
// set by the database included); when it rolls back, the change log stays as
// it was; when it goes back to a savepoint, what was recorded since is
// forgotten. A later apply of the same dataset in the same transaction sends
// only what changed since (see find()).
class AppliedRows final : public DbTransactionWork {
public:
    struct Row {
        std::vector<QVariant> written;  // the row's values as applied (the delta's fields); empty: deleted
        std::vector<QVariant> database; // the values the database holds since, kept where they differ from those written
        bool databaseSetValues = false; // the database holds other values than those written (`database`)

        // The values the database holds for the row since; empty: deleted.
        const std::vector<QVariant>& held() const { return databaseSetValues ? database : written; }
    };

    // The work of `source` in transaction `id`, joined when there is none yet.
    static AppliedRows& of(DbConnection& connection, int id, ClientDataSet& source);

    // Whether an apply in the transaction wrote any row.
    bool empty() const { return m_rows.empty(); }
    // The row as the transaction holds it, when an apply in it wrote the row.
    const Row* find(RowId row) const;
    // Records the rows one apply wrote, under its savepoint of that mark.
    // `wholeLog`: they were every row of the source's change log.
    void record(std::vector<std::pair<RowId, Row>> rows, int mark, bool wholeLog);

    void committed() override;
    void rolledBackTo(int mark) override;

private:
    explicit AppliedRows(ClientDataSet& source);
    void reconcile(ClientDataSet& source);

    struct Recorded {
        int mark;
        Row row;
    };
    // The last apply that covered the whole change log, while the log is
    // as it left it: merging the log then does most of the work at once.
    struct WholeLog {
        int mark;
        int savePoint;
        int changeCount;
        std::unordered_set<RowId> rows;
    };

    QPointer<ClientDataSet> m_source;
    std::unordered_map<RowId, std::vector<Recorded>> m_rows; // each row's records, latest last
    std::optional<WholeLog> m_wholeLog;
};
