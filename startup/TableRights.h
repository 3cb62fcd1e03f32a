#pragma once

#include <QString>

class ClientDataSet;
class DbConnection;

// What the database server lets the connected user do on the book's
// tables, read from its grants when asked, so that a window offers only
// what the server takes; and the names the program gives its tables when
// it tells a user of a refused right.
namespace TableRights {

// The privileges (DbSecurity's Select, Insert, Update, Delete) the server
// gives the connection's user on the whole table: every one to the
// server's administrator, the book's owner and the table's owner; else
// those granted to him, to his role and to everybody (PUBLIC). Grants on
// single columns do not count.
unsigned Granted(DbConnection& connection, const QString& table);

// Why the current user (dmMis->sqlConn) may not add records to the table,
// each with a key from the next-key service: the refusal of INSERT on the
// table, or of INSERT or UPDATE on KEYS, in his words
// (RightsRefusal::userText). Empty when he may.
QString RefusalToAdd(const QString& table);
// The same for the table a client dataset's applies write to (its
// provider's update table, else the one table its query reads); empty for
// a dataset without one.
QString RefusalToAdd(ClientDataSet& dataSet);

// The program's name of a table in the interface language; the table's own
// name for a table the program names nowhere.
QString TableCaption(const QString& table);

// Makes TableCaption the name of a table in a refused right's message
// (RightsRefusal::setObjectNamer).
void NameRefusedTables();

}
