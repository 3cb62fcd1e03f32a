#pragma once

#include "tests/startup/MisDmOnDatabase.h"

#include <QSet>

class TdmMis;

// The first data module over a company book with its organisation: the
// company "Acme Trading" (currency 3, a logo, mail settings and the company's
// mail password), the main branch 0 (40 hours over 5 days) and branch 2
// "Khobar" (45 hours over 6 days, months of 30 days), and three employees:
// 1 Sara Haddad (branch 0, salaried 10000), 2 Omar Saleh (branch 2, hourly
// 20) and 3 Laila Nasser (branch 2, terminated). The datasets are open as
// after the administrator's start-up; nobody is logged in yet.
class OrganisationBook {
public:
    explicit OrganisationBook(TestDatabase::Where where = TestDatabase::Where::Embedded);

    TdmMis& dm() { return fixture.dm(); }
    DbConnection& conn();
    // Makes employeeId the logged-in employee (cdsCurEmp), as the login does.
    void logIn(int employeeId);

    static inline const QByteArray Logo = QByteArrayLiteral("\x89PNG logo bytes");
    static inline const QString CompanyMailPasWrd = QStringLiteral("company-mail-secret");

    MisDmOnDatabase fixture;
};

// "TABLE:PRIVILEGES" for each table or procedure the user holds rights on,
// privileges as the catalogue letters them (S, I, U, D, R; X for execute)
// and sorted, with "+" for each one held with grant option.
QSet<QString> RightsOf(DbConnection& connection, const QString& user);
