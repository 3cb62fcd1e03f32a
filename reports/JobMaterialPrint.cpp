#include "reports/JobMaterialPrint.h"

#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MaterialRequest.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/ReceivableLists.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <functional>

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

namespace {
// The request of Header mailed as the PDF that print makes of it: the checks
// first, so that a refusal leaves no file; the file private to the user and
// gone in every outcome.
void mailRequest(const ClientDataSet& Header, const std::function<void(const QString&)>& print)
{
    const ReceivableLists::TDocumentMail mail = PlanMatRequestMail(Header);
    const ReceivableLists::TPrivatePdf pdf(QStringLiteral("MaterialRequest"));
    print(pdf.Path());
    if (!SendDocumentMail(mail.Body, mail.Subject, mail.Recipient, QString(), QString(), true, {pdf.Path()}))
        throw AppError(TranslateMessageText(QStringLiteral("Failed to send, error: ")) + LastMailError);
}
}

void MailMaterialRequest()
{
    mailRequest(*dmExtraSale->cdsMatReqByJob, [](const QString& file) { PrintMaterialRequest(file); });
}

void PrintVendorMaterialRequest(const QString& FileName)
{
    ClientDataSet& request = *dmExtraSale->cdsOsMatReqByJob;
    if (!request.active() || request.isEmpty())
        fail("The materail request was not found");
    dmExtraSale->cdsOsMatReqItems->refresh();
    DbQuery about(dmMis->sqlConn,
                  QStringLiteral("SELECT P.DESCRIPTION, J.DESCRIPTION, P.CUSTOMER_ID, C.NAME, C.CURRENCY_ID, P.SITE_ID,"
                                 " (SELECT FIRST 1 TRIM(OS_MAT_REQ_FORM_NO) FROM COMPANY), V.NAME"
                                 " FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID"
                                 " LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID LEFT JOIN VENDORS V ON V.VENDOR_ID = :VENDOR"
                                 " WHERE J.JOB_ID = :JOB"));
    about.setParams({{QStringLiteral("JOB"), F(request, "JOB_ID").asLargeInt()}, {QStringLiteral("VENDOR"), F(request, "VENDOR_ID").value()}});
    about.open();
    if (about.eof())
        fail("The materail request was not found");
    if (about.value(2).isNull() || about.value(3).isNull())
        fail("Error getting the customer id from job/project record");
    OpenSalesReportFamily(JobCostingFamily);
    FillReportHeaderFooter();
    SetReportCreatorParams(F(request, "ORIGINATOR").asInteger());
    SetReportSigneeParams();
    SetShipToSiteParams(about.value(5).toInt());
    SetReportParam("RequestNo", F(request, "REQUEST_ID").asString());
    SetReportParam("RequestDate", ReportDateText(F(request, "REQUEST_DATE")));
    SetReportParam("DeliveryDate", ReportDateText(F(request, "DELIVERY_DATE")));
    SetReportParam("Project", about.value(0).toString());
    SetReportParam("Job", about.value(1).toString());
    SetReportParam("CustomerName", about.value(3).toString());
    SetReportParam("VendorName", about.value(7).toString());
    SetReportParam("Description", F(request, "DESCRIPTION").asString());
    SetReportParam("Total", FieldValue::format(F(request, "Total").value(), FieldType::Money, QStringLiteral("#,##0.00")));
    SetReportParam("FormNo", about.value(6).toString());
    SetMaterialAmountInWords(request, false, about.value(4).toInt());
    RunReportWithEnglishResources(QStringLiteral("Vendor Material Request"), FileName);
}

void MailVendorMaterialRequest()
{
    mailRequest(*dmExtraSale->cdsOsMatReqByJob, [](const QString& file) { PrintVendorMaterialRequest(file); });
}
