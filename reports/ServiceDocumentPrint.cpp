/*
 * Prints one service period as a document: a single query fetches the period with the names of its
 * employee and approver, and each column is turned into a report parameter as text. The lengths of
 * service go through ServicePeriods first, so that the stretch, the service before it and their
 * sum are shown in normalised form. The not-found check comes before the report family is opened,
 * and the report runs last, once the parameters are filled and the query is closed.
 */
#include "reports/ServiceDocumentPrint.h"

#include "foundation/Translate.h"
#include "payroll/ServicePeriods.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"

#include <QDate>

namespace {
// A null date gives an empty text, so the layout prints a blank; 5 March 2024 gives "05/03/2024".
QString dayText(const QVariant& day)
{
    return day.isNull() ? QString() : day.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Goes through Money before formatting, so that amounts share two decimals and grouped thousands:
// 1234.5 gives "1,234.50".
QString moneyText(const QVariant& amount)
{
    return FieldValue::format(QVariant::fromValue(moneyOf(amount)), FieldType::Money, QStringLiteral("#,##0.00"));
}

void setNumber(const char* name, int value)
{
    SetReportParam(name, QString::number(value));
}

// Splits a date over three parameters, without leading zeros: 5 March 2024 gives "2024", "3" and
// "5". A null date converts to an invalid QDate and sets all three to empty texts.
void setDateParts(const char* year, const char* month, const char* day, const QVariant& date)
{
    const QDate value = date.toDate();
    SetReportParam(year, value.isValid() ? QString::number(value.year()) : QString());
    SetReportParam(month, value.isValid() ? QString::number(value.month()) : QString());
    SetReportParam(day, value.isValid() ? QString::number(value.day()) : QString());
}
}

void PrintServiceDocument(DbConnection& connection, qint64 PeriodId, const QString& FileName)
{
    // Both joins to EMPLOYEES are left joins, so a period without an approver still yields its
    // row. The COALESCE calls keep a missing name part from making the whole name null, and TRIM
    // drops the blank left over. The lengths default to 0 because they are calculated with; the
    // leave days stay null and print empty.
    DbQuery document(connection, QStringLiteral(
        "SELECT P.PERIOD_ID, P.EMPLOYEE_ID, TRIM(COALESCE(E.NAME, '') || ' ' || COALESCE(E.LAST_NAME, '')) AS EMPLOYEE_NAME,"
        " P.ENTRY_DATE, P.BEGIN_DATE, P.END_DATE, COALESCE(P.PERIOD_YEARS, 0) AS PERIOD_YEARS,"
        " COALESCE(P.PERIOD_MONTHS, 0) AS PERIOD_MONTHS, COALESCE(P.PERIOD_DAYS, 0) AS PERIOD_DAYS,"
        " COALESCE(P.TOTAL_YEARS, 0) AS TOTAL_YEARS, COALESCE(P.TOTAL_MONTHS, 0) AS TOTAL_MONTHS,"
        " COALESCE(P.TOTAL_DAYS, 0) AS TOTAL_DAYS, P.REASON, P.LEAVE_DAYS, P.LEAVE_ACTUAL_DAYS, P.REPORT_DATE,"
        " P.REPORT_ACTUAL_DATE, P.TECKET_AMOUNT, P.OTHHER_AMOUNT, P.HOUSING_ALLOWANCE, P.TRANSPORT_ALLOWANCE,"
        " P.PHONE_ALLOWANCE, P.MEAL_ALLOWANCE, P.OTHER_ALLOWANCE, P.APPROVAL_DATE,"
        " TRIM(COALESCE(A.NAME, '') || ' ' || COALESCE(A.LAST_NAME, '')) AS APPROVER_NAME"
        " FROM PA_SERVICE_PERIODS P LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = P.EMPLOYEE_ID"
        " LEFT JOIN EMPLOYEES A ON A.EMPLOYEE_ID = P.APPROVED_BY WHERE P.PERIOD_ID = :ID"));
    document.setParam(QStringLiteral("ID"), PeriodId);
    document.open();
    // Thrown before any report parameter is touched.
    if (document.eof())
        throw AppError(tr("Record was not found"));
    // Reads from the open query's current row, so every use has to come before document.close()
    // below.
    const auto value = [&](const char* column) { return document.value(QString::fromLatin1(column)); };
    const auto number = [&](const char* column) { return int(value(column).toLongLong()); };
    const ServicePeriods::ServiceLength stretch{number("PERIOD_YEARS"), number("PERIOD_MONTHS"), number("PERIOD_DAYS")};
    // Normalised at 30 days a month and 12 months a year: 0 years, 13 months and 35 days become 1
    // year, 2 months and 5 days.
    const ServicePeriods::ServiceLength before =
        ServicePeriods::Normalised({number("TOTAL_YEARS"), number("TOTAL_MONTHS"), number("TOTAL_DAYS")});
    const ServicePeriods::ServiceLength grand = ServicePeriods::ServicePeriodGrandTotals(before, stretch);

    // Clears every parameter, so it has to precede the first SetReportParam; called later, it
    // would wipe the values already set.
    OpenSalesReportFamily(ServiceDocumentFamily);
    FillReportHeaderFooter();
    SetReportParam("DocumentNo", QString::number(PeriodId));
    SetReportParam("EmployeeId", QString::number(value("EMPLOYEE_ID").toLongLong()));
    SetReportParam("EmployeeName", value("EMPLOYEE_NAME").toString());
    SetReportParam("EntryDate", dayText(value("ENTRY_DATE")));
    SetReportParam("BeginDate", dayText(value("BEGIN_DATE")));
    SetReportParam("EndDate", dayText(value("END_DATE")));
    setDateParts("PerBegYear", "PerBegMonth", "PerBegDay", value("BEGIN_DATE"));
    setDateParts("PerEndYear", "PerEndMonth", "PerEndDay", value("END_DATE"));
    // The stored stretch may hold 45 days; shown normalised, that is 1 month and 15 days, in line
    // with the two totals.
    const ServicePeriods::ServiceLength stretchShown = ServicePeriods::Normalised(stretch);
    setNumber("PeriodYears", stretchShown.Years);
    setNumber("PeriodMonths", stretchShown.Months);
    setNumber("PeriodDays", stretchShown.Days);
    setNumber("TotYears", before.Years);
    setNumber("TotMonths", before.Months);
    setNumber("TotDays", before.Days);
    setNumber("GrandTotYears", grand.Years);
    setNumber("GrandTotMonths", grand.Months);
    setNumber("GrandTotDays", grand.Days);
    SetReportParam("Reason", value("REASON").toString());
    SetReportParam("LeaveDays", value("LEAVE_DAYS").toString());
    SetReportParam("LeaveActualDays", value("LEAVE_ACTUAL_DAYS").toString());
    SetReportParam("ReportDate", dayText(value("REPORT_DATE")));
    SetReportParam("ReportActualDate", dayText(value("REPORT_ACTUAL_DATE")));
    SetReportParam("TicketAmount", moneyText(value("TECKET_AMOUNT")));
    SetReportParam("OtherAmount", moneyText(value("OTHHER_AMOUNT")));
    SetReportParam("HousingAllowance", moneyText(value("HOUSING_ALLOWANCE")));
    SetReportParam("TransportAllowance", moneyText(value("TRANSPORT_ALLOWANCE")));
    SetReportParam("PhoneAllowance", moneyText(value("PHONE_ALLOWANCE")));
    SetReportParam("MealAllowance", moneyText(value("MEAL_ALLOWANCE")));
    SetReportParam("OtherAllowance", moneyText(value("OTHER_ALLOWANCE")));
    SetReportParam("ApprovalDate", dayText(value("APPROVAL_DATE")));
    SetReportParam("ApprovedBy", value("APPROVER_NAME").toString());
    document.close();
    RunReportWithEnglishResources(QStringLiteral("PAD"), FileName);
}
