/*
 * Builds a filled company database for tests. CreateDemoBook() copies an empty image, connects to
 * the copy and has SeedDemoBook() insert the rows and grant the rights; an AppError on the way
 * removes the copy. The rows refer to one another by fixed numbers: branch 0, its manager employee
 * 1, and twelve periods for that branch.
 */
#include "tests/support/DemoBook.h"

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbSecurity.h"
#include "startup/PasswordHash.h"

#include "platform/core/DayNumber.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {
// The calendar year as the book's fiscal year: twelve monthly periods, all
// open for the main branch, the first one active.
void seedCalendarYear(DbConnection& connection, int year)
{
    const QDate start(year, 1, 1);
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral(":START, :ACTIVE, 12, 0");
    // The year's start is passed as a day number but the period ends as dates. The active period
    // is named by its end, 31 January, the same date as E1 below.
    QVariantMap params{{QStringLiteral("START"), toDayNumber(start)}, {QStringLiteral("ACTIVE"), QDate(year, 1, 31)}};
    for (int month = 1; month <= 12; ++month) {
        // Taking the month's length from the calendar gives February 29 days in a leap year.
        const QDate end(year, month, QDate(year, month, 1).daysInMonth());
        // Month 2 adds PERIOD2_END_DATE and its two fellows here, and :E2, :D2 and 0 to the
        // values; both lists must grow in the same order.
        columns += QStringLiteral(", PERIOD%1_END_DATE, PERIOD%1_DESCRIPTION, PERIOD%1_CONTAINS_TRANSACTIONS").arg(month);
        values += QStringLiteral(", :E%1, :D%1, 0").arg(month);
        params.insert(QStringLiteral("E%1").arg(month), end);
        // The C locale gives English month names whatever the machine's language.
        params.insert(QStringLiteral("D%1").arg(month), QLocale::c().monthName(month));
    }
    connection.execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), params);
    // Reuses E1 to E12, so the branch's end dates match those of the fiscal year row.
    for (int month = 1; month <= 12; ++month)
        connection.execute(QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, SHUT_DOWN)"
                                          " VALUES (:END, 0, :START, 0)"),
                           {{QStringLiteral("END"), params.value(QStringLiteral("E%1").arg(month))},
                            {QStringLiteral("START"), toDayNumber(start)}});
}
}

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
    // The current year, so that today falls within one of the open periods.
    seedCalendarYear(connection, QDate::currentDate().year());
    // One past the numbers used above: employee 1 gives 2, and branch 0 gives 1 below.
    connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('EMPLOYEES', 2)"));
    connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BRANCHES', 1)"));
    // The grants name the user in capitals, as Firebird stores an unquoted name, while EMPLOYEES
    // keeps the login as given.
    for (const QString& table : DbMetadata::tables(connection))
        DbSecurity::grantOnTable(connection, DbSecurity::AllPrivileges, table, userId.toUpper());
}

QString CreateDemoBook(const QString& image, const QString& bookFolder, const QString& userId, const QString& password)
{
    const QString database = QDir(bookFolder).absoluteFilePath(QStringLiteral("PRUX.FDB"));
    // Must come before the try block, whose handler deletes the file: an existing book is refused
    // here and left untouched.
    if (QFileInfo::exists(database))
        throw AppError(QStringLiteral("The company book %1 exists already").arg(database));
    if (!QDir().mkpath(bookFolder) || !QFile::copy(image, database))
        throw AppError(QStringLiteral("%1 could not be copied to %2").arg(image, database));
    // QFile::copy() carries over the image's permissions, so the copy of a read-only image could
    // not be written to.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    try {
        // Declared inside the try block, so it is destroyed before the handler removes the file.
        DbConnection connection;
        connection.setLogin(DbLogin{database, QStringLiteral("SYSDBA"), {}, {}});
        connection.connect();
        // The last folder name becomes the book location: .../Data/ACME gives ACME. A bookFolder
        // ending in a slash would give an empty one.
        SeedDemoBook(connection, QFileInfo(bookFolder).fileName(), userId, password);
        connection.disconnect();
    } catch (const AppError&) {
        QFile::remove(database);
        throw;
    }
    return database;
}
