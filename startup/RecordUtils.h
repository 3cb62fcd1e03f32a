#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <utility>

class ClientDataSet;
class QObject;
class DbConnection;
class Field;

// Copies of records and field definitions on client datasets, copies of
// table rows under new keys, and small catalogue reads, for the screens of
// every subsystem. Only the data fields of a record are copied (calculated
// and lookup fields follow from them).

// New values of a copied record: each a text and the index of its field.
using FieldValues = QList<std::pair<QString, int>>;
// The shared list of new values that screens fill for
// InsertRecordCopyWithNewValues and clear afterwards.
extern FieldValues FieldValueList;

// A field of Source's class and properties (display, lookup, provider and
// constraint settings) added to the closed Target; the new field.
Field& CloneField(const Field& Source, ClientDataSet& Target);
// Unless KeepExisting, Target's fields are removed first; then every field
// of Source that Target lacks by name is cloned into it.
void CopyDataSetFields(const ClientDataSet& Source, ClientDataSet& Target, bool KeepExisting);
// Inserts a record in Target (its new-record handler runs) and assigns, for
// each field of Source from position FromIndex on, the value to Target's
// field of the same name when Source's is a data field and Target's is not
// read-only. Target stays in insert state.
void InsertRecordCopy(ClientDataSet& Source, ClientDataSet& Target, int FromIndex);
// Inserts a copy of CDS's current record (its new-record handler runs and
// may give a key and defaults). KeepDefaults: only the fields still null
// are filled from the copy; otherwise every one. Posted when PostIt.
bool DuplicateCurrentRecord(ClientDataSet& CDS, bool PostIt, bool KeepDefaults);
// Inserts a copy of the current record with the listed fields set to the
// listed texts, and posts it.
bool DuplicateRecordWithNewValues(ClientDataSet& CDS, const FieldValues& NewValues);
// The same, left in insert state.
bool InsertRecordCopyWithNewValues(ClientDataSet& DataSet, const FieldValues& NewValues);

// Copies the rows of TableName whose key columns (KeyColumns, separated by
// ";") hold OldKeyValues (separated by ";", in the same order) as new rows
// whose key columns hold NewKeyValues (separated by ", "), the other columns
// being DataSet's data fields; one INSERT ... SELECT on Connection. Keys
// are whole numbers (anything else raises AppError); table and column
// names are checked against the catalogue and quoted; the old keys are
// bound. Returns the number of rows inserted.
qint64 CopyRowsWithNewKeys(const ClientDataSet& DataSet, const QString& TableName, DbConnection& Connection,
                           const QString& KeyColumns, const QString& OldKeyValues, const QString& NewKeyValues);

// The columns of the table's primary key, each followed by ";".
QString GetPrimaryKeyColumns(DbConnection& Connection, const QString& TableName);

// The first column of the statement's first row; null without a row. Read
// in the numbered transaction when one is given, else in one of its own.
QVariant SelectSingleValue(DbConnection& Connection, const QString& Sql, const QVariantMap& Params = {},
                           std::optional<int> Transaction = std::nullopt);

// The field presentation of a data module: every field of each client
// dataset the module owns is labelled with FieldDisplayLabel of its name,
// floating-point fields (with a precision of 15) and money fields show
// "#,##0.00", the thousands grouped. Applied to the open datasets now and to every dataset after each
// open.
void PresentModuleFields(QObject& module);

// A client dataset without provider, owned by owner and named name: an
// in-memory list whose fields the caller defines.
ClientDataSet* NewMemoryDataSet(QObject& owner, const QString& name);

// A list's Edit after a delete: the delete left the list on a record whose
// scroll handler stood aside (TdmMis::PrevRecordHasBeenDeleted); the handler
// runs now for that record, once, as the scroll would have run it (the
// record's row and its details read again by its key). The list itself lost
// only the deleted row and is not read again.
void RunScrollSkippedAtDelete(ClientDataSet& list);
