#pragma once

#include <QString>

class DbConnection;

// SQL names written into statement text, never pasted as they come: each
// is a delimited identifier (in double quotes, inner double quotes doubled)
// and so names exactly the object of that name, letter case included.
// All throw DbError for an empty name, a name longer than the database's
// 31 bytes or one holding control characters.
QString quoteIdentifier(const QString& name);
// The same, after checking in the catalogue that the database holds that
// table or view, that column of it, or that stored procedure.
QString quoteTableName(DbConnection& connection, const QString& table);
QString quoteColumnName(DbConnection& connection, const QString& table, const QString& column);
QString quoteProcedureName(DbConnection& connection, const QString& procedure);
