#pragma once

#include "platform/dataset/DataProvider.h"
#include "platform/dataset/DataSetTypes.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClientDataSet;
class SqlDataSet;

// A row the database (or a hook) refused, as an update-error handler sees it.
struct UpdateError {
    QString message; // the database's message, or the hook's
    int sqlCode = 0;
    int engineCode = 0;
};

// The answer of a provider's update-error handler.
enum class UpdateErrorResponse {
    Skip,   // the row stays in the change log and counts as refused
    Abort,  // the whole apply is refused: nothing of it stays written
    Ignore, // the row counts as applied without being written: its change leaves the log
};

// What became of one apply of a change log.
struct UpdateResult {
    struct Refused {
        int deltaRow = -1;   // the row of `delta` (for a modified row, its original values)
        RowId row = -1;      // the row of the client dataset
        UpdateKind kind = UpdateKind::Modify;
        UpdateError error;
    };
    DataPacket delta;            // the change log as sent (rows written before in the
                                 // same transaction send what changed since)
    std::vector<RowId> applied;  // rows whose change reached the database (or needed none)
    std::vector<Refused> refused;
    int changes = 0;             // the rows of the change log
    bool rolledBack = false;     // refused as a whole: nothing of it stays written

    int errorCount() const { return int(refused.size()); }
};

// A provider (the data modules' dspXxx): feeds a client dataset with the
// rows of an SQL dataset and applies the client dataset's change log to the
// query's base table. It is a child of the data module that owns it, found
// by its object name (findProvider); a client dataset uses it through
// setProvider(), after which open(), refresh() and applyUpdates() go through it.
//
// Fetching: every row of the query, or packets of them (see fetchPacket),
// read straight into the dataset's typed columns; the field definitions
// come from the query's columns, with, for the columns of the base table,
// required from NOT NULL and the provider flags InUpdate, InWhere and InKey
// for primary-key columns. Columns of other tables, expressions and the
// base table's computed columns (read only) get no InUpdate or InWhere:
// they are never written. What the catalogue says of the base table, the
// plan of an apply and its prepared statements are kept from one apply to
// the next (read again after a connect, or once a statement failed).
//
// Applying: each row of the change log (ClientDataSet::delta()) becomes an
// INSERT, UPDATE or DELETE on the base table with bound parameters and
// quoted column names checked against the catalogue. INSERT writes the
// InUpdate fields that are not null (the others take the column's default);
// UPDATE writes the changed InUpdate fields. Both return the row's columns
// of the base table (INSERT ... RETURNING), so that a key, a default or any
// value a trigger set is in the row once it leaves the change log. UPDATE
// and DELETE find the row by the InKey fields (the table's primary key when
// no field is flagged) and, by the update mode, by more InWhere fields (memo
// and blob fields too) as they were read, so that a row changed by another
// user since it was read is refused ("Record changed by another user")
// instead of overwritten. Hidden fields take part as their other flags say
// (they are hidden from screens only). A row edited back to its original
// values is not sent. A refused row does not stop the others unless the
// error limit is passed; a lost connection stops the apply, and so does a
// race lost to another connection (DbError of kind LockConflict): no row is
// at fault, the whole transaction must run again. An apply in a transaction
// of its own is run again so (LockConflictRetry::run) before the conflict
// reaches the caller; inside a caller's transaction the caller runs it.
//
// Transactions: an apply runs in the SQL dataset's transaction() when it has
// one, else in the connection's open DbTransactionScope, else in a scope of
// its own, committed at the end. Inside a transaction it joins, the written
// rows leave the change log when that transaction commits, and stay in it
// when it rolls back; an apply of the same dataset again in that transaction
// sends only what changed since. The whole apply runs under one savepoint:
// an apply refused as a whole (past the error limit) leaves the transaction
// as it found it, so that a corrected apply can follow in it.
class DataSetProvider : public QObject, public DataProvider {
    Q_OBJECT
public:
    enum class UpdateMode {
        WhereAll,     // key and every InWhere field: any change by another user is refused
        WhereChanged, // key and the changed InWhere fields (DELETE: the key)
        WhereKeyOnly, // key only: the last writer wins
    };

    explicit DataSetProvider(QObject* parent = nullptr);
    ~DataSetProvider() override;

    SqlDataSet* dataSet() const;
    void setDataSet(SqlDataSet* dataSet);
    UpdateMode updateMode() const;
    void setUpdateMode(UpdateMode mode);
    // The table that applies write to; when empty, the one table the query's
    // columns come from (a join must name it).
    QString updateTableName() const;
    void setUpdateTableName(const QString& table);

    // DataProvider: every row of the query, with the client dataset's
    // params as parameter values (before the SQL dataset's own values).
    DataPacket fetch(ClientDataSet& target) override;
    // DataProvider: rows in packets, read from the database as they are
    // asked for: the query stays open (in its read-only transaction)
    // between packets, until its last row has been read or endFetch(). A
    // target whose query another target's reading closed gets its next
    // rows from the query run again.
    DataPacket fetchPacket(ClientDataSet& target, int count, bool restart) override;
    void endFetch(ClientDataSet& target) override;
    // Reads the target's current record again from the query (found by its
    // key fields) and puts it in place of the row, whose changes are undone.
    // Only in browse state; raises "Record not found" when the record is
    // gone from the database.
    void refreshRecord(ClientDataSet& target);

    // DataProvider: applies in the transaction said above; when the refused
    // rows pass maxErrors (0: none, -1: any number) nothing of the log stays
    // written. Then gives the refused rows to reconcile(), after the end of
    // a transaction of its own.
    int applyUpdates(ClientDataSet& source, int maxErrors) override;
    // The same, leaving what became of the apply in `outcome` (the change
    // log as sent, the rows applied and refused), for a caller that wants
    // to know the rows it wrote without reading the log once more.
    int applyUpdates(ClientDataSet& source, int maxErrors, UpdateResult& outcome);
    // Applies inside the open transaction `transactionId`, joining it (the
    // written rows leave the change log when it commits), and leaves the
    // refused rows to the caller (reconcile() when wanted). A caller that
    // rolls the whole transaction back once a row is refused says so
    // (callerRollsBack): the rows written before the refused one are then
    // left to that rollback, with no savepoint set to undo them alone.
    UpdateResult applyInTransaction(ClientDataSet& source, int maxErrors, int transactionId, bool callerRollsBack = false);
    // Gives each refused row of an apply to the client dataset's
    // reconcile-error handler (action proposed: Skip) and carries out its
    // answer. For Correct, the handler writes the corrected values into the
    // delta's current record (edit, set, post); they replace the row's
    // values, which stay in the log (a deleted row just stays). Refresh reads
    // the row again by its key as it was read. Returns the refused rows.
    int reconcile(ClientDataSet& source, const UpdateResult& result);

    // The transaction of the apply in progress, for hooks that write.
    std::optional<int> updateTransaction() const;

    // Hooks. `delta` is the change log as a dataset (ClientDataSet::setData
    // of the delta) standing on the row: its original values for a modified
    // row (oldValue(), newValue() and changed() tell the change). A
    // before-update hook may write the row itself in updateTransaction() and
    // set `applied`: the provider then writes nothing for it. A hook that
    // throws refuses the row with its message (AbortError stops the whole
    // apply). While refused rows are tolerated (maxErrors other than 0), a
    // row with hooks runs under a savepoint, so that a refused row leaves
    // nothing of the hooks' work behind.
    std::function<void(DataSetProvider&, ClientDataSet& delta, UpdateKind kind, bool& applied)> beforeUpdateRecord;
    std::function<void(DataSetProvider&, ClientDataSet& delta, UpdateKind kind)> afterUpdateRecord;
    std::function<void(DataSetProvider&, ClientDataSet& source)> beforeApplyUpdates;
    std::function<void(DataSetProvider&, ClientDataSet& source)> afterApplyUpdates;
    // Told of each refused row before it counts as refused, with `delta` on
    // the row as for the hooks above; the response (Skip unless set) decides.
    std::function<void(DataSetProvider&, ClientDataSet& delta, const UpdateError& error, UpdateKind kind,
                       UpdateErrorResponse& response)>
        onUpdateError;

    class Private;

private:
    std::unique_ptr<Private> d;
};

// The provider of that object name (any letter case) among the data
// module's children, or nullptr.
DataSetProvider* findProvider(const QObject& dataModule, const QString& name);
// DataSetProvider::refreshRecord through the dataset's own provider.
void refreshRecord(ClientDataSet& dataSet);
// The row of that key read again through the dataset's own provider, where
// it stands when it is the current one (a search of a long list builds its
// search index anew); false when the dataset does not hold the row. A
// dataset closed or holding changes not applied is left as it is (false).
bool refreshRecordOf(ClientDataSet& dataSet, const QString& keyField, qint64 key);
// The rows an apply of `source` added (`outcome`: all of its change log,
// inserted rows only, none refused), as `source` holds them once the apply
// committed, put by their key into `list`, a list of the same table read in
// the order of `keyField`: after its last row, where they all belong, as
// read rows. False, the list left as it was, when it cannot take them so
// (changes of its own, an order, a filter or a master set, rows still to fetch,
// keys before its last one, another kind of change): the caller reads it
// again.
bool appendAddedRows(ClientDataSet& list, const QString& keyField, ClientDataSet& source, const UpdateResult& outcome);
