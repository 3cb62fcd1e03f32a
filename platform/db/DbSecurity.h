#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DbConnection;

// Users of the database server and their rights, through SQL on a
// connection of a user allowed to manage them. Every statement is sent on
// its own outside any transaction and takes effect at once. Names are sent
// as delimited identifiers exactly as given: a name the server should find
// whatever the letter case of a login must be passed upper-cased. Such
// statements take no parameters, so passwords are sent as string literals
// with their quotes doubled; they are never logged.
namespace DbSecurity {
void createUser(DbConnection& connection, const QString& user, const QString& password);
void changePassword(DbConnection& connection, const QString& user, const QString& password);
// The connected user's own password (ALTER CURRENT USER): no administrator
// needed.
void changeOwnPassword(DbConnection& connection, const QString& password);
void dropUser(DbConnection& connection, const QString& user);
// ALTER USER ... ACTIVE / INACTIVE: an inactive user keeps his password
// and his rights but cannot connect.
void setUserActive(DbConnection& connection, const QString& user, bool active);
// Whether the server knows the user (exactly that name). Every user is seen
// only by the server's administrators; others see themselves only.
bool userExists(DbConnection& connection, const QString& user);

enum TablePrivilege : unsigned {
    Select = 1,
    Insert = 2,
    Update = 4,
    Delete = 8,
    References = 16,
    AllPrivileges = Select | Insert | Update | Delete | References,   // sent as ALL
};
// 'privileges' is a combination of TablePrivilege. Each statement commits
// at once, or runs in the open transaction given (many rights statements
// then cost one commit).
void grantOnTable(DbConnection& connection, unsigned privileges, const QString& table, const QString& user,
                  bool withGrantOption = false, std::optional<int> transaction = std::nullopt);
// With grantedBy, the privileges another user granted (GRANTED BY: only
// the server's administrator or the database's owner may).
void revokeOnTable(DbConnection& connection, unsigned privileges, const QString& table, const QString& user,
                   std::optional<int> transaction = std::nullopt, const QString& grantedBy = {});
// UPDATE of the columns named only.
void grantUpdateOnColumns(DbConnection& connection, const QString& table, const QStringList& columns, const QString& user,
                          bool withGrantOption = false, std::optional<int> transaction = std::nullopt);
void grantExecute(DbConnection& connection, const QString& procedure, const QString& user,
                  bool withGrantOption = false, std::optional<int> transaction = std::nullopt);
void revokeExecute(DbConnection& connection, const QString& procedure, const QString& user,
                   std::optional<int> transaction = std::nullopt);
}
