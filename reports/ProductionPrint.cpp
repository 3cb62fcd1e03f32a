/*
 * Prints the current production of cdsProducts as a work order. The items are refreshed and the
 * project, customer and store names fetched before the report family is opened; then the header,
 * creator and the other parameters are set, and the run comes last. The cursor of cdsProducts must
 * stay on the production throughout, since each value is read from its current row.
 */
#include "reports/ProductionPrint.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "reports/JobCostPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/MisDm.h"

void PrintWorkOrder(const QString& FileName)
{
    ClientDataSet& production = *dmExtraSale->cdsProducts;
    if (!production.active() || production.isEmpty())
        fail("Work Order was not found");
    // Reloads the items so that the printed lines and ItemsTotal below reflect the stored data.
    dmExtraSale->cdsProductItems->refresh();
    // RDB$DATABASE is Firebird's one-row system table. Starting from it with outer joins yields a
    // row even when the project or the store is null, which is why the values are read without an
    // end-of-data check. COALESCE puts the project's description in place of a missing customer
    // name.
    DbQuery about(dmMis->sqlConn, QStringLiteral("SELECT P.DESCRIPTION, COALESCE(C.NAME, P.DESCRIPTION), S.NAME FROM RDB$DATABASE"
                                                 " LEFT JOIN PROJECTS P ON P.PROJECT_ID = :PROJECT"
                                                 " LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID"
                                                 " LEFT JOIN STORES S ON S.STORE_ID = :STORE"));
    about.setParams({{QStringLiteral("PROJECT"), F(production, "PROJECT_ID").value()},
                     {QStringLiteral("STORE"), F(production, "STORE_ID").value()}});
    about.open();
    // Amounts default to two fixed decimals, as in 1,234.50; the units pass a mask with optional
    // decimals, so 12.5 prints as 12.5 and 12 without zeros.
    const auto amount = [](const QVariant& value, const char* format = "#,##0.00") {
        return FieldValue::format(value, FieldType::Money, QString::fromLatin1(format));
    };
    const ClientDataSet& items = *dmExtraSale->cdsProductItems;
    OpenSalesReportFamily(JobCostingFamily);
    FillReportHeaderFooter();
    SetReportCreatorParams(F(production, "ORIGINATOR").asInteger());
    SetReportParam("ProductionNo", F(production, "PRODUCTION_ID").asString());
    SetReportParam("ReceivedOn", ReportDateText(F(production, "RECEIVED_ON")));
    SetReportParam("Period", ReportDateText(F(production, "PERIOD")));
    SetReportParam("Project", about.value(0).toString());
    SetReportParam("CustomerName", about.value(1).toString());
    SetReportParam("Store", about.value(2).toString());
    SetReportParam("Units", amount(F(production, "UNITS").value(), "#,##0.##"));
    SetReportParam("TotalCost", amount(F(production, "TOTAL_COST").value()));
    SetReportParam("CostPerUnit", amount(F(production, "CostPerUnit").value()));
    SetReportParam("Reference", F(production, "INTERNAL_REF").asString());
    SetReportParam("Remarks", F(production, "REMARKS").asString());
    SetReportParam("ItemsTotal", amount(items.fieldByName(QStringLiteral("ItemsTotal")).value()));
    RunReportWithEnglishResources(QStringLiteral("Work Order"), FileName);
}
