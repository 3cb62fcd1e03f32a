#pragma once

#include <QString>

class DbConnection;
class NextKeyStatements;

// A block of count consecutive keys of tableName from the next-key service
// (GenDBUtil.h's GetNextTableKey, with its rules: the KEYS row taken and
// moved past the block in one transaction, never below the table's highest
// key, a lock conflict tried again). Returns the first key of the block;
// the keys first .. first + count - 1 are the caller's. For writers that
// make many rows of one table at once.
qint64 GetNextTableKeyBlock(DbConnection& connection, const QString& tableName, qint64 count, int& transCounter);
// The same through statements kept for the connection.
qint64 GetNextTableKeyBlock(NextKeyStatements& statements, const QString& tableName, qint64 count, int& transCounter);
// The block taken in the caller's open transaction (GetNextTableKeyIn's
// rules: the KEYS row stays locked until it ends, a rollback gives the
// block back): for one step that writes all its rows at once and ends.
qint64 GetNextTableKeyBlockIn(NextKeyStatements& statements, const QString& tableName, int transaction, qint64 count);
