/*
 * Prints or mails an invoice in its project form. Both routes first make the invoice current in
 * receivables and then in the project's list, because the report reads the current rows; the
 * second step relies on the first for the project key.
 */
#include "reports/ProjInvoicePrint.h"

#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "reports/SalesPrint.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"

void MakeCurrentCustInvoice(qint64 InvoiceId)
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    const QString key = QStringLiteral("INVOICE_ID");
    if (!invoices.active())
        invoices.open();
    // The loaded rows are tried first; a refresh follows only if the invoice is absent, for
    // instance because it was added after loading.
    if (invoices.locate(key, InvoiceId))
        return;
    invoices.refresh();
    if (!invoices.locate(key, InvoiceId))
        fail("Invoice was not found");
}

namespace {
// The project's invoice list on that invoice, so that its items print.
void showItemsOf(qint64 InvoiceId)
{
    ClientDataSet& list = *dmExtraSale->cdsCustInvByProject;
    const QString key = QStringLiteral("INVOICE_ID");
    if (!list.locate(key, InvoiceId)) {
        ClientDataSet& projects = *dmExtraSale->cdsProjects;
        // The list holds one project's invoices, so the project is made current before the list is
        // reloaded.
        projects.locate(QStringLiteral("PROJECT_ID"), F(*dmSales->cdsCustInvoices, "PROJECT_ID").value());
        list.refresh();
        if (!list.locate(key, InvoiceId))
            fail("Invoice was not found");
    }
    dmExtraSale->cdsProjectInvItems->refresh();
}
}

void MailProjectInvoice(qint64 InvoiceId)
{
    MakeCurrentCustInvoice(InvoiceId);
    showItemsOf(InvoiceId);
    const ReceivableLists::TDocumentMail mail = ReceivableLists::PlanCustInvoiceMail();
    // The object must outlive the send, since the mail attaches the file at its path. It is
    // created after the mail has been planned, so a refusal there comes before any file.
    const ReceivableLists::TPrivatePdf pdf(QStringLiteral("ProjectInvoice"));
    RunInvoiceReportToFile(true, pdf.Path());
    if (!SendDocumentMail(mail.Body, mail.Subject, mail.Recipient, QString(), QString(), true, {pdf.Path()}))
        throw AppError(TranslateMessageText(QStringLiteral("Failed to send, error: ")) + LastMailError);
}

void PrintProjectInvoice(qint64 InvoiceId, const QString& FileName)
{
    MakeCurrentCustInvoice(InvoiceId);
    showItemsOf(InvoiceId);
    RunInvoiceReportToFile(true, FileName);
}
