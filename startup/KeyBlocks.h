#pragma once

#include <QString>

class DbConnection;

// A block of count consecutive keys of tableName from the next-key service
// (GenDBUtil.h's GetNextTableKey, with its rules: the KEYS row taken and
// moved past the block in one transaction, never below the table's highest
// key, a lock conflict tried again). Returns the first key of the block;
// the keys first .. first + count - 1 are the caller's. For writers that
// make many rows of one table at once.
qint64 GetNextTableKeyBlock(DbConnection& connection, const QString& tableName, qint64 count, int& transCounter);
