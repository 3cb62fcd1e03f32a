/*
 * Prints the part list of one store. The label goes through ReportLanguageText, while StoreName is
 * joined to it unchanged, and the run follows the parameters.
 */
#include "reports/StorePartPrint.h"

#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "platform/report/ReportProject.h"
#include "startup/ReportDm.h"

void PrintStorePartList(const QString& StoreName, const QString& FileName)
{
    OpenSalesReportFamily(InvPartsFamily);
    FillReportHeaderFooter();
    dmReport->RvProject->setParam(QStringLiteral("Filter1"), ReportLanguageText(QStringLiteral("Store name: ")) + StoreName);
    RunReportWithEnglishResources(QStringLiteral("Store Inventory Part List"), FileName);
}
