/*
 * Turns a database image into a usable company book. CreateDemoBook copies the image into the book
 * folder, connects as the administrator and hands the connection to SeedDemoBook, which inserts
 * one company, its branch 0, one administrator employee and the key counters, then grants that
 * employee's user his rights on the tables. An AppError on the way removes the copy, so that a
 * later attempt does not stop at a half-made book.
 */
#include "startup/DemoBook.h"

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbSecurity.h"
#include "startup/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void SeedDemoBook(DbConnection& connection, const QString& bookLocation, const QString& userId, const QString& password)
{
    connection.execute(QStringLiteral(
                           "INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR,"
                           " MAIN_ACTIVITY, LOG_ERRORS, AUTO_BACKUP, COST_CALC_METHOD, HEADER_FILE_EXT, HOURLY_GRADE_LIMITS)"
                           " VALUES (:LOCATION, :NAME, 0, '00000', '00000', 0, 1, 1, 1, 'bmp', 0)"),
                       {{QStringLiteral("LOCATION"), bookLocation}, {QStringLiteral("NAME"), QStringLiteral("Demo Company")}});
    connection.execute(QStringLiteral(
        "INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_MANAGER, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT, FIRST_DAY_OF_THE_WEEK,"
        " OVERHEAD_TYPE, OVERHEAD_RATE, HEADER_FILE_EXT, FOOTER_FILE_EXT) VALUES (0, 'Main Branch', 1, 40, 5, 5, 1, 1, 'bmp', 'bmp')"));
    connection.execute(
        QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, PASWRD, SECURITY_LEVEL, BRANCH_ID,"
                       " STATUS, TERMINATED, SECURITY_PROFILE, ACCESS_PROFILES, APPLIC_ACCESS)"
                       " VALUES (1, 'System', 'Administrator', :USER_ID, :PASWRD, 4, 0, 1, 0, 4, 0, 1)"),
        {{QStringLiteral("USER_ID"), userId}, {QStringLiteral("PASWRD"), HashUserPasWrd(password)}});
    // Each counter stands one past the number inserted above: employee 1 gives 2, branch 0 gives
    // 1.
    connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('EMPLOYEES', 2)"));
    connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BRANCHES', 1)"));
    // The grants name the user in upper case, while USER_ID keeps the letters as given.
    for (const QString& table : DbMetadata::tables(connection))
        DbSecurity::grantOnTable(connection, DbSecurity::AllPrivileges, table, userId.toUpper());
}

QString CreateDemoBook(const QString& image, const QString& bookFolder, const QString& userId, const QString& password)
{
    const QString database = QDir(bookFolder).absoluteFilePath(QStringLiteral("PRUX.FDB"));
    // Tested before anything is written, so the removal further down can only hit the file copied
    // here.
    if (QFileInfo::exists(database))
        throw AppError(QStringLiteral("The company book %1 exists already").arg(database));
    if (!QDir().mkpath(bookFolder) || !QFile::copy(image, database))
        throw AppError(QStringLiteral("%1 could not be copied to %2").arg(image, database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    try {
        DbConnection connection;
        connection.setLogin(DbLogin{database, QStringLiteral("SYSDBA"), {}, {}});
        connection.connect();
        // The book is named after the last part of the path: /home/me/Books/DEMO gives DEMO. A
        // path ending in a separator would give an empty name.
        SeedDemoBook(connection, QFileInfo(bookFolder).fileName(), userId, password);
        connection.disconnect();
    } catch (const AppError&) {
        // The connection is local to the try block, so it is destroyed before its file is removed.
        QFile::remove(database);
        throw;
    }
    return database;
}
