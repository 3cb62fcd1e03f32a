/*
 * Builds the text of user and rights statements (CREATE USER, GRANT, REVOKE and the like) and
 * sends it to the server through the connection's executeDirect. Since these statements take no
 * parameters, names pass through quoteIdentifier and passwords through stringLiteral before they
 * enter the text. The rights functions assemble their clauses with small helpers and accept a
 * transaction number, while the user functions have none to pass on. Only userExists reads
 * something back, with an ordinary parameterised query.
 */
#include "platform/db/DbSecurity.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"

#include <QStringList>

namespace {
// Doubles each quote and puts one at either end, so that a quote inside the text does not end the
// literal early: O'Neil becomes 'O''Neil'.
QString stringLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// Turns the flag bits into the word list of a GRANT or REVOKE, in the order of the table below: 5
// (Select | Update) gives "SELECT, UPDATE". Bits outside AllPrivileges add nothing.
QString privilegeList(unsigned privileges)
{
    // Needs all five bits, so 31 gives ALL, while 15 falls through and is spelled out as four
    // words.
    if ((privileges & DbSecurity::AllPrivileges) == DbSecurity::AllPrivileges)
        return QStringLiteral("ALL");
    static const struct { DbSecurity::TablePrivilege flag; const char* word; } words[] = {
        {DbSecurity::Select, "SELECT"}, {DbSecurity::Insert, "INSERT"}, {DbSecurity::Update, "UPDATE"},
        {DbSecurity::Delete, "DELETE"}, {DbSecurity::References, "REFERENCES"},
    };
    QStringList list;
    for (const auto& w : words) {
        if (privileges & w.flag)
            list.append(QString::fromLatin1(w.word));
    }
    // Zero, or only unknown bits, would leave a gap in the statement, so it is refused before
    // anything is sent.
    if (list.isEmpty())
        throw DbError(QStringLiteral("No privilege given"));
    return list.join(QStringLiteral(", "));
}

// The leading space belongs to the clause: callers put it directly behind the user name (%3%4),
// and without the option nothing is added.
QString grantOption(bool withGrantOption)
{
    return withGrantOption ? QStringLiteral(" WITH GRANT OPTION") : QString();
}

// Picks the executeDirect overload: with a number the statement joins that open transaction and
// takes effect with its commit, without one it stands alone.
void execute(DbConnection& connection, const QString& sql, std::optional<int> transaction)
{
    if (transaction)
        connection.executeDirect(sql, *transaction);
    else
        connection.executeDirect(sql);
}
}

void DbSecurity::createUser(DbConnection& connection, const QString& user, const QString& password)
{
    // Both values go into one arg() call, which replaces the marks in a single pass. With chained
    // calls a "%2" inside the user name would be taken for the password's place.
    connection.executeDirect(QStringLiteral("CREATE USER %1 PASSWORD %2").arg(quoteIdentifier(user), stringLiteral(password)));
}

void DbSecurity::changePassword(DbConnection& connection, const QString& user, const QString& password)
{
    connection.executeDirect(QStringLiteral("ALTER USER %1 PASSWORD %2").arg(quoteIdentifier(user), stringLiteral(password)));
}

void DbSecurity::changeOwnPassword(DbConnection& connection, const QString& password)
{
    connection.executeDirect(QStringLiteral("ALTER CURRENT USER SET PASSWORD %1").arg(stringLiteral(password)));
}

void DbSecurity::dropUser(DbConnection& connection, const QString& user)
{
    connection.executeDirect(QStringLiteral("DROP USER %1").arg(quoteIdentifier(user)));
}

void DbSecurity::setUserActive(DbConnection& connection, const QString& user, bool active)
{
    connection.executeDirect(QStringLiteral("ALTER USER %1 %2")
                                 .arg(quoteIdentifier(user), active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

bool DbSecurity::userExists(DbConnection& connection, const QString& user)
{
    // The name is compared as a value here, not used as an identifier, so it is bound as a
    // parameter and needs no quoting.
    DbQuery query(connection, QStringLiteral("SELECT 1 FROM SEC$USERS WHERE SEC$USER_NAME = :NAME"));
    query.setParam(QStringLiteral("NAME"), user);
    query.open();
    // One row is enough: after open() the query stands on the first row, or at eof when no user of
    // that name is visible.
    return !query.eof();
}

void DbSecurity::grantOnTable(DbConnection& connection, unsigned privileges, const QString& table, const QString& user,
                              bool withGrantOption, std::optional<int> transaction)
{
    execute(connection,
            QStringLiteral("GRANT %1 ON %2 TO %3%4")
                .arg(privilegeList(privileges), quoteIdentifier(table), quoteIdentifier(user), grantOption(withGrantOption)),
            transaction);
}

void DbSecurity::revokeOnTable(DbConnection& connection, unsigned privileges, const QString& table, const QString& user,
                               std::optional<int> transaction, const QString& grantedBy)
{
    // An empty name leaves the clause out, and the REVOKE then concerns the grants made by the
    // connected user.
    const QString grantor = grantedBy.isEmpty() ? QString() : QStringLiteral(" GRANTED BY ") + quoteIdentifier(grantedBy);
    execute(connection,
            QStringLiteral("REVOKE %1 ON %2 FROM %3%4")
                .arg(privilegeList(privileges), quoteIdentifier(table), quoteIdentifier(user), grantor),
            transaction);
}

void DbSecurity::grantUpdateOnColumns(DbConnection& connection, const QString& table, const QStringList& columns,
                                      const QString& user, bool withGrantOption, std::optional<int> transaction)
{
    // Each column is quoted by itself before joining, so the commas between names stay outside the
    // quotes: A and B give UPDATE ("A", "B").
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(quoteIdentifier(column));
    // An empty list would produce "UPDATE ()", which is not valid SQL, so it is stopped here with
    // a clearer error.
    if (quoted.isEmpty())
        throw DbError(QStringLiteral("No column given"));
    execute(connection,
            QStringLiteral("GRANT UPDATE (%1) ON %2 TO %3%4")
                .arg(quoted.join(QStringLiteral(", ")), quoteIdentifier(table), quoteIdentifier(user), grantOption(withGrantOption)),
            transaction);
}

void DbSecurity::grantExecute(DbConnection& connection, const QString& procedure, const QString& user,
                              bool withGrantOption, std::optional<int> transaction)
{
    // The word PROCEDURE is fixed in the text, so the name given is looked up among procedures,
    // not functions or packages.
    execute(connection,
            QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2%3")
                .arg(quoteIdentifier(procedure), quoteIdentifier(user), grantOption(withGrantOption)),
            transaction);
}

void DbSecurity::revokeExecute(DbConnection& connection, const QString& procedure, const QString& user,
                               std::optional<int> transaction)
{
    execute(connection,
            QStringLiteral("REVOKE EXECUTE ON PROCEDURE %1 FROM %2").arg(quoteIdentifier(procedure), quoteIdentifier(user)),
            transaction);
}
