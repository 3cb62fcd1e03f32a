#pragma once

#include <QDate>
#include <QString>
#include <optional>

class ClientDataSet;

// What the receivable list frames decide without a window: the customer
// invoice views, the expressions of the invoice list's two filter panels and
// how a panel's filter meets the filter the list was opened with, the
// duplicate of a customer invoice, the e-mail of an invoice or a quotation,
// and the private PDF file a mail carries.
namespace ReceivableLists {

// The invoice views besides Outstanding (OwedAmount::OutstandingCustomerFilter)
// and Not Posted (ListViews::NotPostedView): Cash and Void.
QString CashFilter();
QString VoidFilter();

// The date panel's "Use" items.
enum class DateUse { PeriodDate = 0, EntryDate = 1, DueDate = 2, DiscountDate = 3 };
// "PERIOD >= from AND PERIOD <= to", "ENTRY_DATE >= from AND ENTRY_DATE <=
// to", "DUE_DATE >= from", "ONTIME_PAY_DIS_DATE >= from": the dates as
// literals of the filter grammar (ISO form, never the user's locale).
QString DateFilterExpression(DateUse Use, const QDate& From, const QDate& To);
// The person panel: "CUSTOMER_ID = ", "ORIGINATOR = ", "EMPLOYEE_ID = " with
// each chosen key, in that order, joined with " AND "; empty when none.
QString PersonFilterExpression(std::optional<int> Customer, std::optional<int> Originator, std::optional<int> Editor);

// A panel's filter on the invoices (dmSales->cdsCustInvoices). Apply: a
// non-empty Expression becomes the filter (followed by " AND " and the
// saved filter when KeepExisting and the list had one), the dataset
// filtered, and LocalFilter := Expression; an empty one after an applied
// one clears the filter and LocalFilter; an empty one before any changes
// nothing. Restore: the saved filter and switch back (KeepExisting), or no
// filter at all.
struct TSavedFilter {
    QString Filter;
    bool Filtered = false;
};
void ApplyPanelFilter(ClientDataSet& Invoices, const QString& Expression, bool KeepExisting, const TSavedFilter& Saved,
                      QString& LocalFilter);
void RestorePanelFilter(ClientDataSet& Invoices, bool KeepExisting, const TSavedFilter& Saved);

// Duplicates the current invoice of dmSales->cdsCustInvoices with its
// items: a new invoice of today's period and fiscal year under a new key
// and reference, entered now by the current employee, unposted, unpaid,
// not void, not printed or e-mailed, without discount, on-time discount,
// write-off, voucher reference, credit note or cost; the items' cost
// cleared. Header and items are written in one transaction with the stock
// the new stand-alone invoice takes; the copy becomes the current invoice.
// An invoice of a sale order or a project is refused ("Only locally
// generated invoices can be duplicated"); a failed write leaves the copy
// unapplied in the datasets and raises AppError.
void DuplicateCustInvoice();

// One document mail: one checked address, a one-line subject, the body.
struct TDocumentMail {
    QString Recipient;
    QString Subject;
    QString Body;
};
// A mail to a customer: the address checked ("the customer contact email is
// not set", "the customer contact email is not valid"), the subject on one
// line, the body the receivables preference InvMailBody; then the sender:
// "the user password is not set", "the user email is not set". Raises
// AppError with the translated message.
TDocumentMail PlanCustomerMail(const QString& Address, const QString& Subject);
// The current invoice's mail: "The invoice is void"; the customer's EMAIL
// ("the customer contact email is not set", or "the customer contact email
// is not valid" for anything but one plain address); the subject "INVOICE
// FOR ORDER NO: " with the order, "INVOICE FOR PROJECT NO: " with the
// project, else "INVOICE FOR: " with the DESCRIPTION, line breaks turned
// into blanks; the body the receivables preference InvMailBody. Then the
// sender: "the user password is not set", "the user email is not set".
// Raises AppError with the translated message.
TDocumentMail PlanCustInvoiceMail();
// The current sale order's mail, a quotation (STATUS 1) only ("Only Emails
// for OFFERS can be sent"): to the order's contact with an address, else
// the customer; subject "OFFER FOR RFQ: " with the ORDER_ID; body
// OffMailBody. Otherwise as above.
TDocumentMail PlanQuotationMail();
// Sets EMAILED of the dataset's current row to 1 and applies it at once
// (no refused row); the read-only state is given back, also on failure.
void MarkEmailed(ClientDataSet& Documents);

// The credit note list's views: "Not posted", "Coupons" (refund by coupon)
// and "Outstanding" (refund still owed).
QString CreditNoteViewFilter(int View);
// A view's condition toggled on the list's filter: an unchecked one is
// appended after " AND " (alone on an empty filter), so views combine in the
// order chosen; a checked one is taken out with the " AND " that joined it
// (the one after it, or before it when it is the last).
// A filter left empty switches filtering off.
void ToggleListFilter(ClientDataSet& List, const QString& Condition, bool Checked);
// The current credit note's mail (dmSales->cdsCreditNotes): to the
// customer of its invoice ("Invoice was not found"; the address checked as
// for an invoice); the subject "CREDIT NOTE: " with the note's key and
// ", For Invoice: " with the invoice's; the body the receivables preference
// InvMailBody; then the sender checked. Raises AppError.
TDocumentMail PlanCreditNoteMail();

// A PDF file for a mail: a new file with a unique name in the user's
// private temporary folder (ApplicData::TempFolder), made only for the
// owner; removed when the object goes, the name itself unlinked (a link
// put there is removed, never followed).
class TPrivatePdf {
public:
    explicit TPrivatePdf(const QString& Stem);
    ~TPrivatePdf();
    TPrivatePdf(const TPrivatePdf&) = delete;
    TPrivatePdf& operator=(const TPrivatePdf&) = delete;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

}
