#pragma once

#include "reports/JobCostPrint.h"

#include <QString>

// The stock material request on which dmExtraSale->cdsMatReqByJob stands
// as "Stock Material Request": its number, date, project, job, store,
// description, the project's customer ("Local Production" for a project
// that is no service work order), its items (the report connection
// "rdcMatReqItems") and its total in words, with the company's header.
// With an empty FileName through the engine's current settings, else to
// that PDF file.
void PrintMaterialRequest(const QString& FileName = {});
// The same request as "Stock Material Request Invoice": the delivered
// units at their cost with the items' tax, the job, tax and customer
// totals, the customer total in words, the project's delivery site, the
// request's creator and the branch manager as signee, titled "Material
// Invoice" under the company's material request form number.
void PrintMaterialInvoice(const QString& FileName = {});
// The requests of dmExtraSale->cdsMatReqByJob's job as the list shows them:
// "Stock Material Request List" (number, description, dates, posted,
// reference and cost total) or, with Invoices, "Stock Material Invoice
// List" (the cost, tax and customer totals), under the current request's
// project, job and customer. "There is no document to print" without one.
void PrintMaterialRequestList(bool Invoices, const QString& FileName = {});

// Mails that request as a PDF to its project's customer (PlanMatRequestMail
// checks first, so that a refusal leaves no file): the report printed to a
// private file of the user's temporary folder, one message with it as the
// only attachment, the file removed in every outcome. A failed send raises
// "Failed to send, error: " and the mail service's reason.
void MailMaterialRequest();
// The vendor material request on which dmExtraSale->cdsOsMatReqByJob stands
// as "Vendor Material Request", titled "Material Request" under "Form #"
// and the company's vendor request form number ("FormNo"): its number,
// dates, vendor, project, job, description, the project's customer and
// delivery site, its items (the report connection "rdcOsMatReqItems") and
// its total in words in the customer's currency (the branch's when he has
// none), with the creator and the branch's manager. A project without a
// customer raises "Error getting the customer id from job/project record".
void PrintVendorMaterialRequest(const QString& FileName = {});

// Mails that request as a PDF to its project's customer, as
// MailMaterialRequest mails a stock request.
void MailVendorMaterialRequest();
