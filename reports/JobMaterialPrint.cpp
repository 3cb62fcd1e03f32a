#include "reports/JobMaterialPrint.h"

#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MaterialRequest.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/ReceivableLists.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

void PrintMaterialRequest(const QString& FileName)
{
    ClientDataSet& request = *dmExtraSale->cdsMatReqByJob;
    if (!request.active() || request.isEmpty())
        fail("The materail request was not found");
    dmExtraSale->cdsMatReqItems->refresh();
    DbQuery about(dmMis->sqlConn,
                  QStringLiteral("SELECT P.DESCRIPTION, J.DESCRIPTION, S.NAME, COALESCE(P.SERVICE_WO, 0), C.NAME, C.CURRENCY_ID"
                                 " FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID"
                                 " LEFT JOIN STORES S ON S.STORE_ID = :STORE LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID"
                                 " WHERE J.JOB_ID = :JOB"));
    about.setParams({{QStringLiteral("JOB"), F(request, "JOB_ID").asLargeInt()}, {QStringLiteral("STORE"), F(request, "STORE_ID").value()}});
    about.open();
    if (about.eof())
        fail("The materail request was not found");
    const bool service = about.value(3).toInt() == 1;
    OpenSalesReportFamily(JobCostingFamily);
    FillReportHeaderFooter();
    ReportProject& project = *dmReport->RvProject;
    project.setParam(QStringLiteral("RequestNo"), F(request, "REQUEST_ID").asString());
    project.setParam(QStringLiteral("RequestDate"), F(request, "REQUEST_DATE").asDate().toString(QStringLiteral("dd/MM/yyyy")));
    project.setParam(QStringLiteral("Project"), about.value(0).toString());
    project.setParam(QStringLiteral("Job"), about.value(1).toString());
    project.setParam(QStringLiteral("Store"), about.value(2).toString());
    project.setParam(QStringLiteral("Description"), F(request, "DESCRIPTION").asString());
    project.setParam(QStringLiteral("CustomerName"),
                     service ? about.value(4).toString() : TranslateMessageText(QStringLiteral("Local Production")));
    project.setParam(QStringLiteral("Total"), F(request, "Total").asMoney().toString(2));
    SetMaterialAmountInWords(request, false, service ? about.value(5).toInt() : 0);
    RunReportWithEnglishResources(QStringLiteral("Stock Material Request"), FileName);
}

void MailMaterialRequest()
{
    const ReceivableLists::TDocumentMail mail = PlanMatRequestMail(*dmExtraSale->cdsMatReqByJob);
    const ReceivableLists::TPrivatePdf pdf(QStringLiteral("MaterialRequest"));
    PrintMaterialRequest(pdf.Path());
    if (!SendDocumentMail(mail.Body, mail.Subject, mail.Recipient, QString(), QString(), true, {pdf.Path()}))
        throw AppError(TranslateMessageText(QStringLiteral("Failed to send, error: ")) + LastMailError);
}
