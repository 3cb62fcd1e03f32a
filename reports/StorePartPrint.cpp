#include "reports/StorePartPrint.h"

#include "reports/RptShared.h"
#include "reports/SalesPrint.h"

void PrintStorePartList(const QString& StoreName, const QString& FileName)
{
    OpenSalesReportFamily(InvPartsFamily);
    FillReportHeaderFooter();
    SetReportParam("Filter1", ReportFamilyText(QStringLiteral("Store name: ")) + StoreName);
    RunReportWithEnglishResources(QStringLiteral("Store Inventory Part List"), FileName);
}
