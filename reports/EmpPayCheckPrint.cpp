/*
 * Builds one employee's pay check from the database and prints it. ReadEmpPayCheck gathers the
 * name, address, period, head amounts, net pay and its wording; PrintEmpPayCheck turns the amounts
 * into a temporary dataset for the detail rows and passes the rest as parameters. The report
 * connection is shared by name and outlives the print while the rows do not, so it is bound for
 * the run and released afterwards.
 */
#include "reports/EmpPayCheckPrint.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/EmpSalaryListPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QScopeGuard>

namespace {
// START_DATE is a date, LAST_DATE a day number.
QString periodDayText(const QVariant& day)
{
    // The type the value arrives with decides; a day number such as 45292 stands for 1 January
    // 2024.
    return DateText::formatDate(day.metaType().id() == QMetaType::QDate ? day.toDate() : fromDayNumber(day.toInt()));
}

QString periodText(DbConnection& connection, qint64 period)
{
    DbQuery query(connection, QStringLiteral("SELECT START_DATE, LAST_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = :PERIOD"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.open();
    if (query.eof())
        throw AppError(tr("Pay period was not found"));
    return periodDayText(query.value(0)) + QStringLiteral(" - ") + periodDayText(query.value(1));
}

// The check's items as the report's detail rows.
ClientDataSet* itemRows(QObject& owner, const std::vector<PayStatementAmount>& items)
{
    // The rows belong to owner and go with it, so the caller keeps owner until the report has run.
    ClientDataSet* rows = NewMemoryDataSet(owner, QStringLiteral("cdsPayCheckItems"));
    rows->addField(rows->fieldDefs().add(QStringLiteral("ItemNo"), FieldType::Integer));
    rows->addField(rows->fieldDefs().add(QStringLiteral("Description"), FieldType::String, 200));
    rows->addField(rows->fieldDefs().add(QStringLiteral("Amount"), FieldType::Money));
    rows->createDataSet();
    rows->setLogChanges(false);
    for (const PayStatementAmount& item : items) {
        // Roles 1 and 3 are printed with the sign turned: 150.00 becomes -150.00. The net pay is
        // worked out from the unturned items, not from these rows.
        const bool deduction = item.Role == 1 || item.Role == 3;
        rows->appendRecord({item.HeadId, item.Head, QVariant::fromValue(deduction ? Money() - item.Amount : item.Amount)});
    }
    rows->first();
    return rows;
}
}

QString EmpAddress12(const QString& address1, const QString& address2)
{
    QString address = address1.trimmed();
    if (!address2.trimmed().isEmpty())
        address += QStringLiteral(", ") + address2.trimmed();
    // With no first line the text is ", Flat 3" here and becomes "Flat 3"; "12 Main St, Flat 3"
    // passes unchanged.
    if (address.startsWith(u','))
        address = address.mid(1).trimmed();
    return address;
}

QString EmpCityCont(const QString& city, const QString& zip)
{
    // The blank between them stays even when one side is empty.
    return city.trimmed() + u' ' + zip.trimmed();
}

EmpPayCheck ReadEmpPayCheck(DbConnection& connection, qint64 period, int employee, bool arabic)
{
    // COALESCE keeps a missing first or last name from making the whole joined name NULL.
    DbQuery query(connection, QStringLiteral("SELECT TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, '')), ADDRESS1, ADDRESS2, CITY, ZIP_CODE FROM EMPLOYEES"
                                             " WHERE EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.open();
    if (query.eof())
        throw AppError(tr("PAY CHECKS: employee was not found"));
    EmpPayCheck check;
    check.EmployeeId = employee;
    check.Name = query.value(0).toString().trimmed();
    check.Address12 = EmpAddress12(query.value(1).toString(), query.value(2).toString());
    check.CityCont = EmpCityCont(query.value(3).toString(), query.value(4).toString());
    check.Period = periodText(connection, period);
    // The order matters from here: the net pay comes from the items, and the words from the net
    // pay.
    check.Items = ReadEmployeeAmounts(connection, period, employee);
    check.NetPay = StatementNetPay(check.Items);
    check.AmountInWords = PayCheckAmountInWords(connection, check.NetPay, PayingBankCurrency(connection, period), arabic);
    return check;
}

void PrintEmpPayCheck(DbConnection& connection, qint64 period, int employee, const QString& FileName)
{
    OpenSalesReportFamily(PayrollFamily);
    // ArabicReportFamily() is asked after the family is opened, so the amount in words follows the
    // language of the family that prints.
    const EmpPayCheck check = ReadEmpPayCheck(connection, period, employee, ArabicReportFamily());
    // Declared before the guard below and so destroyed after it: the connection lets go of the
    // rows before they are freed, also when the report throws.
    QObject owner;
    ClientDataSet* items = itemRows(owner, check.Items);
    ReportDataConnection* rows = ReportDataConnection::find(QStringLiteral("rdcPayCheckItems"));
    if (!rows)
        rows = new ReportDataConnection(QStringLiteral("rdcPayCheckItems"), nullptr, false, dmReport);
    rows->setDataSet(items);
    const auto unbound = qScopeGuard([rows] { rows->setDataSet(nullptr); });
    FillReportHeaderFooter();
    SetReportParam("EmployeeName", check.Name);
    SetReportParam("EmployeeId", QString::number(check.EmployeeId));
    SetReportParam("EmpAddress12", check.Address12);
    SetReportParam("EmpCityCont", check.CityCont);
    SetReportParam("PayPeriod", check.Period);
    // An amount of 1234.5 becomes the text 1,234.50.
    SetReportParam("NetPay", FieldValue::format(QVariant::fromValue(check.NetPay), FieldType::Money, QStringLiteral("#,##0.00")));
    SetReportParam("AmountInWords", check.AmountInWords);
    RunReportWithEnglishResources(QString::fromLatin1(EmployeePayCheckReport), FileName);
}
