/*
 * Fills a test database with one small company book and opens the data module's datasets on it, so
 * that each test starts from the same rows. The constructor does the work in a fixed order: mail
 * sender cleared, rows inserted, mail password stored, datasets opened. Rows go in through the
 * data module's own connection. RightsOf stands apart from the book: it reads the database
 * catalogue on whatever connection it is given.
 */
#include "tests/startup/OrganisationBook.h"

#include "foundation/InetUtl.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"

#include <QMap>
#include <algorithm>

OrganisationBook::OrganisationBook(TestDatabase::Where where) : fixture(where)
{
    // CurMailServer is global and outlives the book, so a sender left by an earlier test is
    // cleared here. This must come before the datasets open, because opening the company fills it
    // again.
    CurMailServer = {};
    DbConnection& db = conn();
    // The logo is bound as a parameter because its bytes are not all plain text. The header and
    // footer pictures are not set.
    db.execute(QStringLiteral(
                   "INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR, MAIN_ACTIVITY,"
                   " CURRENCY_ID, POS_CASH_TRANSFER_ACC, CASH_SERVICES_ACC, LOGO, LOGO_FILE_EXT, COUNTRY_CODE,"
                   " HOURLY_LEAVE_ALLOWED_TO_CARRY, SALARIED_LEAVE_ALLOWED_TO_CARRY, MNGMNT_LEAVE_ALLOWED_TO_CARRY,"
                   " EMAIL_USER, OUT_SMTP_SERVER, SMTP_EMAIL_PORT)"
                   " VALUES ('ACME', 'Acme Trading', 0, '00000', '00000', 0, 3, 1010, 1020, :LOGO, '.png', 1, 10, 20, 30,"
                   " 'office@acme.test', 'smtp.acme.test', 587)"),
               {{QStringLiteral("LOGO"), Logo}});
    // 40 hours over 5 days make a working day of 8 hours; the 45 over 6 of the next branch make
    // 7.5.
    db.execute(QStringLiteral(
        "INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_MANAGER, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT, MONTH_OF_30_DAYS)"
        " VALUES (0, 'Main Branch', 1, 40, 5, 0)"));
    db.execute(QStringLiteral(
        "INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_MANAGER, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT, MONTH_OF_30_DAYS)"
        " VALUES (2, 'Khobar', 2, 45, 6, 1)"));
    db.execute(QStringLiteral(
        "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
        " SECURITY_PROFILE, PAYROLL_WAGE_TYPE, SALARY, HOURLY_RATE, COUNTRY_CODE, BALANCE_EOY) VALUES"
        " (1, 'Sara', 'Haddad', '1', 4, 0, 1, 0, 0, 1, 10000, 0, 1, 0)"));
    db.execute(QStringLiteral(
        "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
        " SECURITY_PROFILE, PAYROLL_WAGE_TYPE, SALARY, HOURLY_RATE, COUNTRY_CODE, BALANCE_EOY) VALUES"
        " (2, 'Omar', 'Saleh', '2', 2, 2, 1, 0, 0, 2, 0, 20, 1, 0)"));
    db.execute(QStringLiteral(
        "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED)"
        " VALUES (3, 'Laila', 'Nasser', '3', 0, 2, 0, 1)"));
    // The procedure is given the enciphered form, while tests compare with the clear
    // CompanyMailPasWrd. It runs before the company is opened, so the sender can take the password
    // then.
    db.execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD('C', 0, :PASWRD)"),
               {{QStringLiteral("PASWRD"), EncipherMailPasWrd(CompanyMailPasWrd)}});
    // Opened last, since the datasets show the rows that exist when they are read.
    dm().OpenAdminTbls();
    dm().OpenBasicTbls();
}

DbConnection& OrganisationBook::conn()
{
    return dm().sqlConn;
}

void OrganisationBook::logIn(int employeeId)
{
    logInEmployee(dm(), employeeId);
}

QSet<QString> RightsOf(DbConnection& connection, const QString& user)
{
    // User type 8 is a user in Firebird's catalogue, so grants to roles, views or procedures stay
    // out. TRIM removes the blanks that pad the catalogue's names.
    DbQuery query(connection, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$PRIVILEGE), RDB$GRANT_OPTION"
                                             " FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :U AND RDB$USER_TYPE = 8"));
    query.setParam(QStringLiteral("U"), user);
    QMap<QString, QString> byObject;
    // The catalogue has a row for each privilege, so the letters of one object are gathered from
    // several rows.
    for (query.open(); !query.eof(); query.next())
        byObject[query.value(0).toString()] += query.value(1).toString() + (query.value(2).toInt() == 1 ? QStringLiteral("+") : QString());
    QSet<QString> rights;
    for (auto it = byObject.begin(); it != byObject.end(); ++it) {
        QString privileges = it.value();
        std::sort(privileges.begin(), privileges.end());
        rights.insert(it.key() + u':' + privileges);
    }
    return rights;
}
