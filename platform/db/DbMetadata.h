#pragma once

#include "platform/db/DbColumn.h"

#include <QList>
#include <QStringList>

class DbConnection;

// A foreign key: the columns of `table` that refer to the key columns of
// `referencedTable`, pair by pair, with what a change or a deletion of the
// referenced row does ("RESTRICT", "NO ACTION", "CASCADE", "SET NULL",
// "SET DEFAULT").
struct DbForeignKey {
    QString name;
    QString table;
    QStringList columns;
    QString referencedTable;
    QStringList referencedColumns;
    QString updateRule;
    QString deleteRule;
};

// What the database's catalogue says about its user objects (system
// objects left out). Names come as the catalogue holds them, sorted.
namespace DbMetadata {
QStringList tables(DbConnection& connection);
QStringList views(DbConnection& connection);
QStringList procedures(DbConnection& connection);
// The columns of a table or view in their declared order (the first is
// taken as the key column), with primary-key membership and whether they
// are computed; empty when there is no such table.
QList<DbColumn> tableColumns(DbConnection& connection, const QString& table);
// Whether an active trigger of the table runs before an insert or an
// update, where it may change the values the row is written with.
bool hasRowChangingTriggers(DbConnection& connection, const QString& table);
// The table's own foreign keys, and the foreign keys of any table that
// refer to it; by constraint name, columns in key order.
QList<DbForeignKey> foreignKeys(DbConnection& connection, const QString& table);
QList<DbForeignKey> referencingKeys(DbConnection& connection, const QString& table);
// The statement that calls a stored procedure with its input parameters as
// named parameters :"NAME": EXECUTE PROCEDURE for an executable procedure
// (its outputs are the row after DbQuery::execute()), SELECT * FROM for a
// selectable one (opened as rows). Throws DbError when there is none.
QString procedureCallSql(DbConnection& connection, const QString& procedure);
}
