#pragma once

#include <QString>

// Requests of the user control dialog to the database server: add a user,
// give a user a new password, or remove one, with an administrator's login
// to the company book on that server. Names are sent with their ASCII
// letters upper-cased, as the server knows undelimited logins.

// Server-user error codes of the database server.
namespace ServerUserCode {
constexpr int Success = 0;
constexpr int CommunicationProtocol = 335544421;
constexpr int BadProtocol = 335544751;
constexpr int UserNotFound = 335544753;
constexpr int UserExists = 335544754;
}

// Protocols of a request: 1 TCP/IP, 2 NetBEUI, 3 SPX (neither exists
// here: BadProtocol), 4 the server on this computer (127.0.0.1); 0, none
// chosen, is taken for TCP/IP.
struct ServerUserResult {
    int code = ServerUserCode::Success;
    QString message; // the server's own words, empty on success
};

// The address of the book databaseName on server ("address", "address/port"
// or "address/port:") by protocol; empty for a protocol that does not exist.
QString ServerUserDatabase(const QString& server, int protocol, const QString& databaseName);

// Each connects as adminName with adminPassword to databaseName on the
// server and runs one request; the result's code is Success, UserExists
// (add), UserNotFound (modify, delete), BadProtocol, or the server's code
// of the failure (a refused login, an unreachable server).
ServerUserResult AddServerUser(const QString& user, const QString& password, const QString& adminName, int protocol,
                               const QString& server, const QString& adminPassword, const QString& databaseName);
ServerUserResult ModifyServerUser(const QString& user, const QString& password, const QString& adminName,
                                  int protocol, const QString& server, const QString& adminPassword,
                                  const QString& databaseName);
ServerUserResult DeleteServerUser(const QString& user, const QString& adminName, int protocol, const QString& server,
                                  const QString& adminPassword, const QString& databaseName);

class TdmMis;

// What the database user management window offers for an employee, by his
// USER_ID: no login of his own (the text of his EMPLOYEE_ID) offers a new
// user; an empty USER_ID is asked about; any other login offers to change
// or remove its user.
enum class DbUserChoice { NewUser, AskToAdd, ChangeUser };
DbUserChoice DbUserChoiceFor(const QString& userId, qint64 employeeId);

// Stores a database user with the current employee of dm.cdsEmployees (the
// employee edit window's way): USER_ID the user name, PASWRD the hash of the
// password (which his server user takes when the row is applied); an empty
// user name takes him back to no login of his own (USER_ID the text of his
// number, no password). Applies cdsEmployees; a refused row raises.
void UpdateEmpDatabaseCredintials(TdmMis& dm, const QString& userName, const QString& password);
