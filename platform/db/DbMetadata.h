#pragma once

#include "platform/db/DbColumn.h"

#include <QList>
#include <QStringList>

class DbConnection;

// What the database's catalogue says about its user objects (system
// objects left out). Names come as the catalogue holds them, sorted.
namespace DbMetadata {
QStringList tables(DbConnection& connection);
QStringList views(DbConnection& connection);
QStringList procedures(DbConnection& connection);
// The columns of a table or view in their declared order (the first is
// taken as the key column), with primary-key membership; empty when there
// is no such table.
QList<DbColumn> tableColumns(DbConnection& connection, const QString& table);
// The statement that calls a stored procedure with its input parameters as
// named parameters :"NAME": EXECUTE PROCEDURE for an executable procedure
// (its outputs are the row after DbQuery::execute()), SELECT * FROM for a
// selectable one (opened as rows). Throws DbError when there is none.
QString procedureCallSql(DbConnection& connection, const QString& procedure);
}
