#pragma once

#include <QString>
#include <QtGlobal>

// The project invoice with that key made the current customer invoice of
// receivables (dmSales->cdsCustInvoices), where the invoice prints and
// mails read it; "Invoice was not found" when the book has none.
void MakeCurrentCustInvoice(qint64 InvoiceId);

// Mails that invoice as a PDF to its customer (the address and the sender
// checked first, so that a refusal leaves no file): the project form of the
// invoice report printed to a private file of the user's temporary folder,
// the subject "INVOICE FOR PROJECT NO: " with the project, the receivables
// mail body, the file removed in every outcome. A failed send raises
// "Failed to send, error: " and the mail service's reason.
void MailProjectInvoice(qint64 InvoiceId);

// Prints that invoice in the project form, with its items, through the
// engine's settings (FileName empty) or to that PDF file.
void PrintProjectInvoice(qint64 InvoiceId, const QString& FileName = {});
