/*
 * Prints the time sheets of a pay period, one record for each sheet row. timeSheetRows reads the
 * days from the database into a memory dataset holding the texts to show, and
 * PrintEmployeeTimeSheet binds that dataset and runs the report. The dataset is a single one kept
 * between calls, so a new print replaces the rows of the last.
 */
#include "reports/EmpTimeSheetPrint.h"

#include "foundation/Translate.h"
#include "hr/DayTypes.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/EmpSalaryListPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QLocale>

namespace {

// Code 0 gives no name even if the table has a row for it, and neither does an unknown code.
QString dayTypeName(int code)
{
    for (const DayTypeRow& row : DayTypeRows())
        if (row.code == code && code != 0)
            return TranslateMessageText(QString::fromLatin1(row.name));
    return {};
}

// The period's days, one record each, kept for the report's connection.
ClientDataSet& timeSheetRows(qint64 periodId)
{
    static ClientDataSet* rows = nullptr;
    // Built on the first call with dmReport as its owner, so the pointer holds as long as dmReport
    // does.
    if (!rows) {
        rows = new ClientDataSet(dmReport);
        rows->addField(QStringLiteral("EMPLOYEE_ID"), FieldType::Integer);
        rows->addField(QStringLiteral("Name"), FieldType::String, 80);
        rows->addField(QStringLiteral("DayDate"), FieldType::String, 20);
        rows->addField(QStringLiteral("FirstHalf"), FieldType::String, 40);
        rows->addField(QStringLiteral("SecondHalf"), FieldType::String, 40);
        rows->addField(QStringLiteral("Hours"), FieldType::String, 12);
        rows->createDataSet();
    }
    rows->emptyDataSet();
    // WORKED_DATE and LAST_DATE are day numbers but START_DATE is a date, hence the DATEDIFF:
    // 2024-01-01 becomes 45292, and with LAST_DATE 45322 the sheets of 1 to 31 January are taken,
    // both ends included. The branch condition leaves out employees of other branches whose days
    // fall in the same range.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT T.EMPLOYEE_ID, TRIM(COALESCE(E.NAME, '') || ' ' || COALESCE(E.LAST_NAME, '')),"
                                 " T.WORKED_DATE, T.PERIOD1_TYPE, T.PERIOD2_TYPE, T.TOTAL_HOURS FROM PA_PAY_PERIODS P"
                                 " JOIN PA_TIME_SHEETS T ON T.WORKED_DATE BETWEEN DATEDIFF(DAY FROM DATE '1899-12-30' TO"
                                 " P.START_DATE) AND P.LAST_DATE JOIN %1 E ON E.EMPLOYEE_ID = T.EMPLOYEE_ID"
                                 " AND E.BRANCH_ID = P.BRANCH_ID WHERE P.PERIOD_ID = :PERIOD ORDER BY T.EMPLOYEE_ID, T.WORKED_DATE")
                      .arg(EmployeesReadFrom()));
    query.setParam(QStringLiteral("PERIOD"), periodId);
    const QLocale locale = ArabicMode ? QLocale(QLocale::Arabic) : QLocale::c();
    for (query.open(); !query.eof(); query.next()) {
        rows->append();
        rows->fieldByName(QStringLiteral("EMPLOYEE_ID")).setAsInteger(query.value(0).toInt());
        rows->fieldByName(QStringLiteral("Name")).setAsString(query.value(1).toString());
        rows->fieldByName(QStringLiteral("DayDate")).setAsString(fromDayNumber(query.value(2).toInt()).toString(QStringLiteral("yyyy-MM-dd")));
        rows->fieldByName(QStringLiteral("FirstHalf")).setAsString(dayTypeName(query.value(3).toInt()));
        rows->fieldByName(QStringLiteral("SecondHalf")).setAsString(dayTypeName(query.value(4).toInt()));
        // NULL hours leave the field unset, which keeps them apart from a zero, written as 0.00;
        // 7.5 is written as 7.50.
        if (!query.value(5).isNull())
            rows->fieldByName(QStringLiteral("Hours")).setAsString(QString::number(query.value(5).toDouble(), 'f', 2));
        rows->post();
    }
    rows->first();
    return *rows;
}

} // namespace

void PrintEmployeeTimeSheet(qint64 PeriodId, const QString& FileName)
{
    ClientDataSet& rows = timeSheetRows(PeriodId);
    // Tested before the report family is opened, so a period without sheets leaves the report
    // project as it was.
    if (rows.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    ReportDataConnection* connection = ReportDataConnection::find(QStringLiteral("rdcTimeSheets"));
    if (!connection)
        connection = new ReportDataConnection(QStringLiteral("rdcTimeSheets"), nullptr, false, dmReport);
    // The binding remains after the run, so the dataset must outlive this function, as the one
    // from timeSheetRows does.
    connection->setDataSet(&rows);
    OpenSalesReportFamily(PayrollFamily);
    FillReportHeaderFooter();
    RunReportWithEnglishResources(QStringLiteral("Employee TimeSheet"), FileName);
}
