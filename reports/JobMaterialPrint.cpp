/*
 * Prints stock and vendor material requests, singly or as a list, and mails them as PDF files. The
 * stock prints share openRequestPrint, which checks the current request, reads its project, store
 * and customer with one query, opens the report family and sets the common parameters; the print
 * then adds its own and runs the report. The vendor print does the same steps itself, since it
 * needs other columns and insists on a customer. Mailing reuses the print functions with a file
 * path, and everything works on the row on which the module's dataset stands.
 */
#include "reports/JobMaterialPrint.h"

#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MaterialRequest.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/ReceivableLists.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>

#include <functional>

namespace {
// The family opened with what both prints of the current request show: the
// company's header, its number, date, project, job, store, description and
// reference, and the project's customer ("Local Production" for a project
// that is no service work order). The request's currency: its customer's
// for a service work order, else 0 (the branch's). Site: the project's
// delivery site for a service work order, else 0.
struct TRequestPrint {
    int currency = 0;
    int site = 0;
};

// The request and its job are checked before the family is opened, so a refusal leaves the report
// parameters as they were. The items are read again first, so that the print shows their stored
// state.
TRequestPrint openRequestPrint(ClientDataSet& request)
{
    if (!request.active() || request.isEmpty())
        fail("The material request was not found");
    dmExtraSale->cdsMatReqItems->refresh();
    // The project is joined strictly, so a job without one gives no row and the print stops. Store
    // and customer are left joins: when either is missing its columns are null and the request
    // still prints. The code below reads the columns by position, so a change to the select list
    // must be carried through to the indexes.
    DbQuery about(dmMis->sqlConn,
                  QStringLiteral("SELECT P.DESCRIPTION, J.DESCRIPTION, S.NAME, COALESCE(P.SERVICE_WO, 0), C.NAME, C.CURRENCY_ID,"
                                 " P.SITE_ID FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID"
                                 " LEFT JOIN STORES S ON S.STORE_ID = :STORE LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID"
                                 " WHERE J.JOB_ID = :JOB"));
    about.setParams({{QStringLiteral("JOB"), F(request, "JOB_ID").asLargeInt()}, {QStringLiteral("STORE"), F(request, "STORE_ID").value()}});
    about.open();
    if (about.eof())
        fail("The material request was not found");
    // The query turns a null SERVICE_WO into 0, so only a stored 1 makes a service work order.
    const bool service = about.value(3).toInt() == 1;
    OpenSalesReportFamily(JobCostingFamily);
    FillReportHeaderFooter();
    SetReportParam("RequestNo", F(request, "REQUEST_ID").asString());
    const QDate day = F(request, "REQUEST_DATE").asDate();
    SetReportParam("RequestDate", day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    SetReportParam("Project", about.value(0).toString());
    SetReportParam("Job", about.value(1).toString());
    SetReportParam("Store", about.value(2).toString());
    SetReportParam("Description", F(request, "DESCRIPTION").asString());
    SetReportParam("Reference", F(request, "INTERNAL_REF").asString());
    SetReportParam("CustomerName", service ? about.value(4).toString() : ReportFamilyText(QStringLiteral("Local Production")));
    // A service order whose customer has currency 3 and whose project has site 12 gives {3, 12}.
    // Any other project gives {0, 0}, even if it names a customer. A null currency or site also
    // turns into 0.
    return {service ? about.value(5).toInt() : 0, service ? about.value(6).toInt() : 0};
}
}

void PrintMaterialRequest(const QString& FileName)
{
    ClientDataSet& request = *dmExtraSale->cdsMatReqByJob;
    const TRequestPrint print = openRequestPrint(request);
    SetReportParam("Total", F(request, "Total").asMoney().toString(2));
    // With false the request's cost total is put in words; PrintMaterialInvoice passes true for
    // the customer total.
    SetMaterialAmountInWords(request, false, print.currency);
    RunReportWithEnglishResources(QStringLiteral("Stock Material Request"), FileName);
}

void PrintMaterialInvoice(const QString& FileName)
{
    ClientDataSet& request = *dmExtraSale->cdsMatReqByJob;
    const TRequestPrint print = openRequestPrint(request);
    SetDocumentSiteParams(print.site);
    SetReportCreatorParams(F(request, "ORIGINATOR").asInteger());
    SetReportSigneeParams(2, 0, F(request, "CustTotal").asMoney());
    ClientDataSet& company = *dmMis->cdsCompany;
    // With the company dataset closed or empty the number is blank, and the form title is then
    // just its prefix.
    const QString form = company.active() && !company.isEmpty() ? F(company, "MAT_REQ_FORM_NO").asString().trimmed() : QString();
    SetReportParam("FormTitle", ReportFamilyText(QStringLiteral("Form # ")) + form);
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("Material Invoice")));
    // The three totals share one format, so 1500 prints as 1,500.00.
    for (const auto& [param, field] : {std::pair("ItemsTotal", "ITEMS_TOTAL"), std::pair("TaxTotal", "TAX1"), std::pair("CustTotal", "CustTotal")})
        SetReportParam(param, FieldValue::format(F(request, field).value(), FieldType::Money, QStringLiteral("#,##0.00")));
    SetMaterialAmountInWords(request, true, print.currency);
    RunReportWithEnglishResources(QStringLiteral("Stock Material Request Invoice"), FileName);
}

void PrintMaterialRequestList(bool Invoices, const QString& FileName)
{
    ClientDataSet& requests = *dmExtraSale->cdsMatReqByJob;
    // Tested ahead of openRequestPrint, which would refuse the same state with the message for a
    // single request.
    if (!requests.active() || requests.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    // The job's requests as the list shows them, read through a connection
    // of their own while they print.
    ReportDataConnection rows(QStringLiteral("rdcMatReqByJob"), &requests, false);
    // Called for the parameters it sets; the currency and site it returns are not needed, as the
    // list sets no amount in words and no site. The local connection above stays alive until the
    // run below has ended.
    openRequestPrint(requests);
    RunReportWithEnglishResources(Invoices ? QStringLiteral("Stock Material Invoice List") : QStringLiteral("Stock Material Request List"),
                                  FileName);
}

namespace {
// The request of Header mailed as the PDF that print makes of it: the checks
// first, so that a refusal leaves no file; the file private to the user and
// gone in every outcome.
void mailRequest(const ClientDataSet& Header, const std::function<void(const QString&)>& print)
{
    // The mail is planned from Header, but print is given only a path and finds its request
    // itself. A caller must therefore pass a print that reads the same dataset, or the message and
    // the attachment would be about different requests.
    const ReceivableLists::TDocumentMail mail = PlanMatRequestMail(Header);
    // The object lives to the end of the function, so the file is still there while the mail is
    // sent, and it is also destroyed when print or the sending throws.
    const ReceivableLists::TPrivatePdf pdf(QStringLiteral("MaterialRequest"));
    // The path is not empty, which sends the print to the PDF and not to the engine's current
    // settings.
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
        fail("The material request was not found");
    dmExtraSale->cdsOsMatReqItems->refresh();
    // The vendor is a left join, so an unknown one only leaves VendorName empty. The company's
    // form number comes along as a subquery, which adds no rows to the result.
    DbQuery about(dmMis->sqlConn,
                  QStringLiteral("SELECT P.DESCRIPTION, J.DESCRIPTION, P.CUSTOMER_ID, C.NAME, C.CURRENCY_ID, P.SITE_ID,"
                                 " (SELECT FIRST 1 TRIM(OS_MAT_REQ_FORM_NO) FROM COMPANY), V.NAME"
                                 " FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID"
                                 " LEFT JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID LEFT JOIN VENDORS V ON V.VENDOR_ID = :VENDOR"
                                 " WHERE J.JOB_ID = :JOB"));
    about.setParams({{QStringLiteral("JOB"), F(request, "JOB_ID").asLargeInt()}, {QStringLiteral("VENDOR"), F(request, "VENDOR_ID").value()}});
    about.open();
    if (about.eof())
        fail("The material request was not found");
    // Column 2 is null when the project names no customer, column 3 when the customer it names has
    // no record or no name. Both stop the print before a parameter is set.
    if (about.value(2).isNull() || about.value(3).isNull())
        fail("Error getting the customer id from job/project record");
    OpenSalesReportFamily(JobCostingFamily);
    FillReportHeaderFooter();
    SetReportCreatorParams(F(request, "ORIGINATOR").asInteger());
    SetReportSigneeParams(2, 0, F(request, "CustTotal").asMoney());
    // The site is taken for any project here, without the service order test of openRequestPrint;
    // a null site becomes 0.
    SetDocumentSiteParams(about.value(5).toInt());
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
    // A customer without a currency gives 0, which stands for the branch's currency.
    SetMaterialAmountInWords(request, false, about.value(4).toInt());
    RunReportWithEnglishResources(QStringLiteral("Vendor Material Request"), FileName);
}

void MailVendorMaterialRequest()
{
    mailRequest(*dmExtraSale->cdsOsMatReqByJob, [](const QString& file) { PrintVendorMaterialRequest(file); });
}
