/*
 * Adds, changes and removes users of the database server, and records such a user with an
 * employee. The three requests each hand a lambda to onServer, which builds the address, connects
 * as the administrator and turns database and application errors into a result code.
 * UpdateEmpDatabaseCredintials works on the employee data set instead and lets its errors reach
 * the caller.
 */
#include "startup/ServerUsers.h"

#include "foundation/GenUtil.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbSecurity.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <functional>

namespace {
// Runs request on a connection of the administrator; its failure becomes
// the result.
ServerUserResult onServer(const QString& adminName, int protocol, const QString& server, const QString& adminPassword,
                          const QString& databaseName, const std::function<int(DbConnection&)>& request)
{
    const QString database = ServerUserDatabase(server, protocol, databaseName);
    // An empty address comes from a protocol that is not served or from a missing host, so both
    // give BadProtocol, before any connection is tried.
    if (database.isEmpty())
        return {ServerUserCode::BadProtocol, {}};
    try {
        // Local to the request, so each request has its own connection, which ends with it on
        // failure too.
        DbConnection admin;
        admin.setLogin({database, adminName, adminPassword, {}});
        admin.connect();
        return {request(admin), {}};
    } catch (const DbError& error) {
        // An engine code of 0 would read as Success, so it is replaced by -1.
        return {error.engineCode() != 0 ? error.engineCode() : -1, error.message()};
    } catch (const AppError& error) {
        return {-1, error.message()};
    }
}
}

QString ServerUserDatabase(const QString& server, int protocol, const QString& databaseName)
{
    // Leaves 0, 1 and 4.
    if (protocol == 2 || protocol == 3 || protocol < 0 || protocol > 4)
        return {};
    QString address = server.trimmed();
    // For example, "srv/3051:" loses its colon and splits into srv and 3051; with the database
    // "book" the result is "srv/3051:book".
    if (address.endsWith(u':'))
        address.chop(1);
    const qsizetype slash = address.indexOf(u'/');
    const QString port = slash < 0 ? QString() : address.mid(slash + 1);
    QString host = slash < 0 ? address : address.left(slash);
    // Replaces the host only; a port given in server is kept.
    if (protocol == 4)
        host = QStringLiteral("127.0.0.1");
    if (host.isEmpty())
        return {};
    return host + (port.isEmpty() ? QString() : u'/' + port) + u':' + databaseName;
}

ServerUserResult AddServerUser(const QString& user, const QString& password, const QString& adminName, int protocol,
                               const QString& server, const QString& adminPassword, const QString& databaseName)
{
    return onServer(adminName, protocol, server, adminPassword, databaseName, [&](DbConnection& admin) {
        const QString name = GenUtil::upperAsciiLetters(user);
        // Tested with the upper-cased name, the same one that is created. An existing user keeps
        // his password.
        if (DbSecurity::userExists(admin, name))
            return ServerUserCode::UserExists;
        DbSecurity::createUser(admin, name, password);
        return ServerUserCode::Success;
    });
}

ServerUserResult ModifyServerUser(const QString& user, const QString& password, const QString& adminName,
                                  int protocol, const QString& server, const QString& adminPassword,
                                  const QString& databaseName)
{
    return onServer(adminName, protocol, server, adminPassword, databaseName, [&](DbConnection& admin) {
        const QString name = GenUtil::upperAsciiLetters(user);
        // Tested first, so a missing user is reported by this code and not by an error from the
        // server.
        if (!DbSecurity::userExists(admin, name))
            return ServerUserCode::UserNotFound;
        DbSecurity::changePassword(admin, name, password);
        return ServerUserCode::Success;
    });
}

ServerUserResult DeleteServerUser(const QString& user, const QString& adminName, int protocol, const QString& server,
                                  const QString& adminPassword, const QString& databaseName)
{
    return onServer(adminName, protocol, server, adminPassword, databaseName, [&](DbConnection& admin) {
        const QString name = GenUtil::upperAsciiLetters(user);
        if (!DbSecurity::userExists(admin, name))
            return ServerUserCode::UserNotFound;
        DbSecurity::dropUser(admin, name);
        return ServerUserCode::Success;
    });
}

DbUserChoice DbUserChoiceFor(const QString& userId, qint64 employeeId)
{
    const QString login = userId.trimmed();
    if (login.isEmpty())
        return DbUserChoice::AskToAdd;
    // For employee 12, "12" gives NewUser, "CLERK" gives ChangeUser, and blanks alone have already
    // given AskToAdd.
    return login == QString::number(employeeId) ? DbUserChoice::NewUser : DbUserChoice::ChangeUser;
}

void UpdateEmpDatabaseCredintials(TdmMis& dm, const QString& userName, const QString& password)
{
    ClientDataSet& employees = *dm.cdsEmployees;
    if (employees.isEmpty())
        throw AppError(QStringLiteral("Employee was not found"));
    employees.edit();
    Field& userId = employees.fieldByName(QStringLiteral("USER_ID"));
    if (userName.trimmed().isEmpty()) {
        // The employee's number as text is what DbUserChoiceFor recognises as having no login.
        userId.setAsString(employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asString());
        employees.fieldByName(QStringLiteral("PASWRD")).clear();
    } else {
        userId.setAsString(userName.trimmed());
        // Called while the row is still being edited, so that the user name and password are
        // posted together.
        dm.SetEmployeePasWrd(password, password);
    }
    employees.post();
    // The post changes only the local data set; this sends the row and raises when it is refused.
    ApplyUpdatesOrRaise(employees, ReconcileAction::Cancel);
}
