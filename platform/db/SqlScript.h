#pragma once

#include <QList>
#include <QString>

class DbConnection;

// One statement of an SQL script, without its terminator.
struct SqlStatement {
    QString text;
    int line = 0;   // the script line (from 1) on which the statement begins

    bool operator==(const SqlStatement&) const = default;
};

// SQL scripts as the schema scripts and the update scripts are written:
// statements ending with ";" (or the terminator chosen with SET TERM, for
// PSQL bodies that hold ";" themselves), with -- and /* */ comments.
// Terminators inside 'string literals', "delimited identifiers" and
// comments are text. SET TERM is the only client command: every other
// statement goes to the database as it stands.
//
//   SET TERM ^ ;
//   CREATE PROCEDURE P AS BEGIN INSERT INTO T VALUES (1); END^
//   SET TERM ; ^
namespace SqlScript {
// Splits a script into its statements; empty statements are dropped.
// Throws DbError for an unfinished string, identifier or comment, for text
// after the last terminator, and for a malformed SET TERM.
QList<SqlStatement> split(const QString& script);
// Runs the statements in order with DbConnection::executeDirect, each
// committed on its own, and stops at the first failure: the statements
// before it stay applied. The DbError raised keeps the engine's codes and
// names the source (a file name, for instance) and line in its message.
void run(DbConnection& connection, const QString& script, const QString& source = {});
// Reads a UTF-8 file and runs it; its file name serves as source. Throws
// AppError when the file cannot be read.
void runFile(DbConnection& connection, const QString& path);
}
