/*
 * Works out the totals of the employee salary list and prints it. EmployeeSalaryRows copies
 * country and salary from the dataset, EmployeeSalaryListTotals picks the national country, and
 * ComputeSalaryListTotals splits the amounts by it. PrintEmployeeSalaryList then binds the dataset
 * for the report and passes the totals as texts.
 */
#include "reports/EmpSalaryListPrint.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// Multiplies before dividing, as Money keeps four decimals: 18 % of 1000.1250 is 18002.2500 / 100
// = 180.0225, while dividing first would cut 10.00125 to four decimals and carry the error into
// the product.
Money percentOf(Money amount, int percent)
{
    return amount.multipliedBy(Money::fromInt(percent)).dividedBy(Money::fromInt(100));
}

QString moneyParam(Money value)
{
    return FieldValue::format(QVariant::fromValue(value), FieldType::Money, QStringLiteral("#,##0.00"));
}

// 0 stands for no country, which SalaryListNationalCountry passes over.
int currentCountry(ClientDataSet& dataSet)
{
    return dataSet.active() && !dataSet.isEmpty() ? F(dataSet, "COUNTRY_CODE").asInteger() : 0;
}
}

SalaryListTotals ComputeSalaryListTotals(const std::vector<EmployeeSalaryRow>& Rows, int NationalCountry)
{
    SalaryListTotals totals;
    for (const EmployeeSalaryRow& row : Rows)
        (row.countryCode == NationalCountry ? totals.NationalSalaryTotal : totals.OtherSalaryTotal) += row.salaryAmount;
    // With nationals at 10,000 and others at 5,000 these are 1,800, 200 and 300: the first two
    // take the nationals' total, the last the sum of both.
    totals.SocialInsTotal = percentOf(totals.NationalSalaryTotal, 18);
    totals.UnImployment = percentOf(totals.NationalSalaryTotal, 2);
    totals.DangerCont = percentOf(totals.NationalSalaryTotal + totals.OtherSalaryTotal, 2);
    return totals;
}

int SalaryListNationalCountry(int BranchCountry, int CompanyCountry, int FirstEmployeeCountry)
{
    // Codes 0, 5 and 7 give 5; 0, 0 and 7 give 7.
    if (BranchCountry > 0)
        return BranchCountry;
    return CompanyCountry > 0 ? CompanyCountry : FirstEmployeeCountry;
}

std::vector<EmployeeSalaryRow> EmployeeSalaryRows(ClientDataSet& Employees)
{
    std::vector<EmployeeSalaryRow> rows;
    if (!Employees.active())
        return rows;
    const Field& country = Employees.fieldByName(QStringLiteral("COUNTRY_CODE"));
    const Field& salary = Employees.fieldByName(QStringLiteral("SalaryAmount"));
    const int count = Employees.recordCount();
    rows.reserve(size_t(count));
    // Record numbers run from 1 to the count inclusive, so the loop does not start at 0.
    for (int recNo = 1; recNo <= count; ++recNo)
        rows.push_back({Employees.valueAt(recNo, country).toInt(),
                        FieldValue::toMoney(Employees.valueAt(recNo, salary), salary.fieldName())});
    return rows;
}

SalaryListTotals EmployeeSalaryListTotals()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    std::vector<EmployeeSalaryRow> rows = EmployeeSalaryRows(employees);
    // Has to come before currentCountry reads cdsBranches, which takes the country of whichever
    // branch is current.
    dmMis->LocateCurUserBranch();
    // An empty list has no first row, so 0 is passed instead of calling front().
    const int national = SalaryListNationalCountry(currentCountry(*dmMis->cdsBranches), currentCountry(*dmMis->cdsCompany),
                                                   rows.empty() ? 0 : rows.front().countryCode);
    return ComputeSalaryListTotals(rows, national);
}

void PrintEmployeeSalaryList(const QString& FileName)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (!employees.active() || employees.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    const SalaryListTotals totals = EmployeeSalaryListTotals();
    ReportDataConnection* connection = ReportDataConnection::find(QStringLiteral("rdcEmployees"));
    if (!connection)
        connection = new ReportDataConnection(QStringLiteral("rdcEmployees"), nullptr, false, dmReport);
    // Bound on every print, as the connection may have been found rather than made here.
    connection->setDataSet(&employees);
    OpenSalesReportFamily(PayrollFamily);
    FillReportHeaderFooter();
    SetReportParam("NationalSalaryTotal", moneyParam(totals.NationalSalaryTotal));
    SetReportParam("OtherSalaryTotal", moneyParam(totals.OtherSalaryTotal));
    SetReportParam("SocialInsTotal", moneyParam(totals.SocialInsTotal));
    SetReportParam("UnImployment", moneyParam(totals.UnImployment));
    SetReportParam("DangerCont", moneyParam(totals.DangerCont));
    RunReportWithEnglishResources(QStringLiteral("rptEmpListx"), FileName);
}
