#pragma once

#include "payroll/PayChecks.h"

#include <QString>
#include <vector>

class DbConnection;

// "Employee pay check" of the payroll family (EmpSalaryListPrint.h): one
// employee's check of a pay period, printed from his head amounts of the
// period, whether or not a check row was generated for him.

inline constexpr char EmployeePayCheckReport[] = "Employee pay check";

struct EmpPayCheck {
    int EmployeeId = 0;
    QString Name; // first and last name
    QString Address12; // "EmpAddress12"
    QString CityCont;  // "EmpCityCont"
    QString Period;    // first and last day of the pay period
    Money NetPay;
    QString AmountInWords; // "AmountInWords"
    std::vector<PayStatementAmount> Items;
};

// ADDRESS1, then ", " and ADDRESS2 when there is one; a leading comma
// (no first line) taken off.
QString EmpAddress12(const QString& address1, const QString& address2);
// CITY, a blank, ZIP_CODE.
QString EmpCityCont(const QString& city, const QString& zip);

// The check as printed: the employee's name and address, his head amounts,
// his net pay and the net pay in words in the printing language with the
// names of the paying bank's currency. An employee missing from the book
// raises "PAY CHECKS: employee was not found".
EmpPayCheck ReadEmpPayCheck(DbConnection& connection, qint64 period, int employee, bool arabic);

// Opens the payroll family in the printing language and prints the
// employee's check of the period under the run protocol: with an empty
// FileName through the engine's settings, else to that PDF file.
void PrintEmpPayCheck(DbConnection& connection, qint64 period, int employee, const QString& FileName = {});
