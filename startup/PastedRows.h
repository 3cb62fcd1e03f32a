#pragma once

#include <QStringList>

class ClientDataSet;
class DbConnection;

// Appends to aCds the rows pasted from the clipboard into the table
// TblName of the connection's book, its columns arranged by the user in the
// arrangement window (TdmMis::ImportFromClip, with every column). SkipKey
// leaves the primary-key columns to the new-record handler, and a non-empty
// Only names the only columns that take pasted values: the others keep
// what the new record gave them, whatever the rows map to them. Every value
// is checked against its field's type and length first: one that does not
// fit ends the import, naming its column, before any row is added.
void ImportPastedRows(DbConnection& Connection, ClientDataSet& aCds, const QString& TblName, bool SkipKey,
                      const QStringList& Only);
