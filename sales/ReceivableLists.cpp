/*
 * Does the work behind the receivable lists: builds and applies their filters, duplicates an
 * invoice, and plans the mails for invoices, offers and credit notes. The mail planners read the
 * current row of their list, find the customer and return recipient, subject and body; they send
 * nothing, and MarkEmailed is a separate call. A refusal is raised as an error, so a plan that is
 * returned has passed its checks. The datasets belong to dmSales and are shared, so finding a
 * customer or contact moves the current row there.
 */
#include "sales/ReceivableLists.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/MailMessage.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterBuilder.h"
#include "sales/CustInvoiceStock.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/RecordUtils.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <unistd.h>

namespace ReceivableLists {

namespace {
// One plain address, checked as the mail layer checks it.
QString checkedRecipient(const QString& address)
{
    // Trimmed before the test, so an address of blanks counts as not set; the trimmed form is what
    // gets checked and returned.
    const QString recipient = address.trimmed();
    if (recipient.isEmpty())
        fail("the customer contact email is not set");
    try {
        CheckMailAddress(recipient);
    } catch (const AppError&) {
        fail("the customer contact email is not valid");
    }
    return recipient;
}

// A subject on one line.
QString oneLine(const QString& text)
{
    // A run of breaks and tabs becomes one blank, because a mail subject is a single header line:
    // a description typed as "Pump" and "repair" on two lines gives "Pump repair".
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t]+"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

// The planners call this last, so a problem with the recipient is reported before a missing
// password or sender address.
void checkSender()
{
    if (CurMailServer.SenderPasWrd.isEmpty())
        fail("the user password is not set");
    if (CurMailServer.SenderMail.trimmed().isEmpty())
        fail("the user email is not set");
}

bool locateCustomer(const QVariant& customer)
{
    // On success the customer is left current, and the callers read EMAIL from that row. A closed
    // list answers false, just as an unknown customer does.
    ClientDataSet& customers = *dmSales->cdsCustomers;
    return customers.active() && customers.locate(QStringLiteral("CUSTOMER_ID"), customer);
}
}

QString CashFilter()
{
    return QStringLiteral("(CASH = 1)");
}

QString VoidFilter()
{
    return QStringLiteral("(VOID = 1)");
}

// Period and entry date are bounded at both ends; due date and discount date are open upwards, and
// To plays no part in them.
QString DateFilterExpression(DateUse Use, const QDate& From, const QDate& To)
{
    const QString from = filterLiteral(From);
    const QString to = filterLiteral(To);
    switch (Use) {
    case DateUse::PeriodDate:
        return QStringLiteral("PERIOD >= ") + from + QStringLiteral(" AND PERIOD <= ") + to;
    case DateUse::EntryDate:
        return QStringLiteral("ENTRY_DATE >= ") + from + QStringLiteral(" AND ENTRY_DATE <= ") + to;
    case DateUse::DueDate:
        return QStringLiteral("DUE_DATE >= ") + from;
    case DateUse::DiscountDate:
        return QStringLiteral("ONTIME_PAY_DIS_DATE >= ") + from;
    }
    return {};
}

QString PersonFilterExpression(std::optional<int> Customer, std::optional<int> Originator, std::optional<int> Editor)
{
    QStringList terms;
    const std::pair<const char*, std::optional<int>> boxes[] = {
        {"CUSTOMER_ID = ", Customer}, {"ORIGINATOR = ", Originator}, {"EMPLOYEE_ID = ", Editor}};
    // Only keys that are given add a term: Customer 12 and Editor 5 yield "CUSTOMER_ID = 12 AND
    // EMPLOYEE_ID = 5". With none the result is empty, which ApplyPanelFilter takes as an empty
    // panel.
    for (const auto& [term, key] : boxes)
        if (key)
            terms.append(QString::fromLatin1(term) + QString::number(*key));
    return terms.join(QStringLiteral(" AND "));
}

void ApplyPanelFilter(ClientDataSet& Invoices, const QString& Expression, bool KeepExisting, const TSavedFilter& Saved,
                      QString& LocalFilter)
{
    if (Expression.isEmpty()) {
        // LocalFilter remembers the panel's last expression for the caller. When it is empty the
        // panel has set nothing, so a filter that came from elsewhere is left in place.
        if (LocalFilter.isEmpty())
            return;
        LocalFilter.clear();
        Invoices.setFilter(QString());
        Invoices.setFiltered(true);
        return;
    }
    LocalFilter = Expression;
    // The expression is joined to the saved filter and not to the list's present one, so applying
    // the panel repeatedly does not pile up conditions. A blank saved filter is left out, as it
    // would end the expression in a bare AND.
    const bool keep = KeepExisting && !Saved.Filter.trimmed().isEmpty();
    Invoices.setFilter(keep ? Expression + QStringLiteral(" AND ") + Saved.Filter : Expression);
    Invoices.setFiltered(true);
}

void RestorePanelFilter(ClientDataSet& Invoices, bool KeepExisting, const TSavedFilter& Saved)
{
    // Filtering comes back only if it was on when the filter was saved; without KeepExisting the
    // list ends unfiltered.
    Invoices.setFilter(KeepExisting ? Saved.Filter : QString());
    Invoices.setFiltered(KeepExisting && Saved.Filtered);
}

void DuplicateCustInvoice()
{
    ClientDataSet& header = *dmSales->cdsCustInvoices;
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    if (header.isEmpty())
        return;
    if (F(header, "ORDER_ID").asLargeInt() > 0 || F(header, "PROJECT_ID").asLargeInt() > 0)
        fail("Only locally generated invoices can be duplicated");
    header.setReadOnly(false);
    items.setReadOnly(false);
    header.checkBrowseMode();
    // The lines are copied to dmMain->cdsImported before the header is duplicated, because the new
    // header then becomes the current one. Whatever cdsImported held before is replaced.
    items.refresh();
    ClientDataSet& buffer = *dmMain->cdsImported;
    buffer.setData(items.data());

    DuplicateCurrentRecord(header, false, true);
    const QVariant employee = CurEmpValue("EMPLOYEE_ID");
    F(header, "PERIOD").setValue(dmMain->GetPeriodOfAdate(QDate::currentDate()));
    F(header, "FISCAL_YEAR").setValue(dmMain->GetCurFiscalYear());
    F(header, "ENTRY_DATE").setValue(QDateTime::currentDateTime());
    F(header, "EMPLOYEE_ID").setValue(employee);
    F(header, "ORIGINATOR").setValue(employee);
    // With these at zero the copy owes its full amount: an untaxed source of 500 with 200 paid
    // owes 300, its copy 500.
    for (const char* zero : {"PAYMENT", "DISCOUNT", "ONTIME_PAY_DISCOUNT", "WRITE_OFF"})
        F(header, zero).setAsMoney(Money());
    for (const char* flag : {"POSTED", "VOID", "PRINTED", "EMAILED"})
        F(header, flag).setAsInteger(0);
    // These values belong to the source alone; COST_ID, for one, is the number of its own drawing
    // from the cost layers.
    for (const char* cleared : {"RELEATED_REC_REF", "CREDIT_NOTE_ID", "COST_ID", "XCHNG_RATE"})
        F(header, cleared).clear();
    header.post();

    items.refresh();
    // The buffer is walked and not the items, since the items receive the copies and their cursor
    // moves with each one.
    for (buffer.first(); !buffer.eof(); buffer.next()) {
        InsertRecordCopy(buffer, items, 2);
        F(items, "COST").clear();
        items.post();
    }
    items.first();
    // The copy stands alone: its items take their stock as a saved invoice's do.
    PrepareInvoiceStockSave(header);
    SaveMasterDetailOrRaise(header, items, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
}

TDocumentMail PlanCustomerMail(const QString& Address, const QString& Subject)
{
    // The common end of the invoice and credit note plans; callers may pass a subject with line
    // breaks.
    TDocumentMail mail;
    mail.Recipient = checkedRecipient(Address);
    mail.Subject = oneLine(Subject);
    mail.Body = Globals::PrefRec.AccRec.InvMailBody;
    checkSender();
    return mail;
}

TDocumentMail PlanCustInvoiceMail()
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    if (invoices.isEmpty())
        fail("Invoice was not found");
    if (F(invoices, "VOID").asInteger() == 1)
        fail("The invoice is void");
    if (!locateCustomer(F(invoices, "CUSTOMER_ID").value()))
        fail("the customer contact email is not set");
    // An order number wins over a project number, and the description serves only when neither is
    // above 0. Order 57 gives "INVOICE FOR ORDER NO: 57" before translation.
    QString subject;
    if (F(invoices, "ORDER_ID").asLargeInt() > 0)
        subject = TranslateMessageText(QStringLiteral("INVOICE FOR ORDER NO: ")) + F(invoices, "ORDER_ID").asString();
    else if (F(invoices, "PROJECT_ID").asLargeInt() > 0)
        subject = TranslateMessageText(QStringLiteral("INVOICE FOR PROJECT NO: ")) + F(invoices, "PROJECT_ID").asString();
    else
        subject = TranslateMessageText(QStringLiteral("INVOICE FOR: ")) + F(invoices, "DESCRIPTION").asString();
    return PlanCustomerMail(F(*dmSales->cdsCustomers, "EMAIL").asString(), subject);
}

TDocumentMail PlanQuotationMail()
{
    ClientDataSet& orders = *dmSales->cdsSaleOrders;
    if (orders.isEmpty() || F(orders, "STATUS").asInteger() != 1)
        fail("Only Emails for OFFERS can be sent");
    if (!locateCustomer(F(orders, "CUSTOMER_ID").value()))
        fail("the customer contact email is not set");
    // The order's contact comes first and the customer's own EMAIL is the fallback: for no
    // contact, a key of 0, a contact that is not in the list, or one with a blank address.
    QString recipient;
    const QVariant contact = F(orders, "CONTACT").value();
    if (!contact.isNull() && contact.toLongLong() > 0) {
        ClientDataSet& contacts = *dmSales->cdsContByCust;
        // An open list is refreshed so that the search runs over present rows and not over those
        // read earlier.
        if (contacts.active())
            contacts.refresh();
        else
            contacts.open();
        if (contacts.locate(QStringLiteral("CONTACT_ID"), contact))
            recipient = F(contacts, "E_MAIL").asString().trimmed();
    }
    if (recipient.isEmpty())
        recipient = F(*dmSales->cdsCustomers, "EMAIL").asString();
    TDocumentMail mail;
    mail.Recipient = checkedRecipient(recipient);
    mail.Subject = oneLine(TranslateMessageText(QStringLiteral("OFFER FOR RFQ: ")) + F(orders, "ORDER_ID").asString());
    mail.Body = Globals::PrefRec.AccRec.OffMailBody;
    checkSender();
    return mail;
}

void MarkEmailed(ClientDataSet& Documents)
{
    // Puts the read-only state back on every way out, also when the update throws; it is recorded
    // before being lifted below.
    struct Back {
        ClientDataSet& ds;
        bool readOnly;
        ~Back() { ds.setReadOnly(readOnly); }
    } back{Documents, Documents.readOnly()};
    Documents.setReadOnly(false);
    Documents.edit();
    F(Documents, "EMAILED").setAsInteger(1);
    Documents.post();
    try {
        dmSales->UpdateServer(Documents);
    } catch (const AppError&) {
        // Takes the mark back after a failed update, so the row does not pass for emailed. It
        // cancels the pending changes of the whole set, so call this with no other edits waiting.
        Documents.cancelUpdates();
        throw;
    }
}

QString CreditNoteViewFilter(int View)
{
    switch (View) {
    case 1:
        return QStringLiteral("POSTED = 0");
    case 2:
        return QStringLiteral("REFUND_METHOD = 2");
    // Any number other than 1 and 2 lands here, so the result is never empty.
    default:
        return QStringLiteral("REFUND_METHOD = 3");
    }
}

// Checked tells the state before the toggle: false adds the condition, true takes it out. The
// condition is found as plain text, so it must be spelled exactly as when it was added; if it is
// not found, the filter text stays. In "POSTED = 0 AND VOID = 1", removing the first condition
// cuts 15 characters from position 0, and removing the second, found at 15, cuts 13 from position
// 10.
void ToggleListFilter(ClientDataSet& List, const QString& Condition, bool Checked)
{
    const QString old = List.filter().trimmed();
    const QString join = QStringLiteral(" AND ");
    QString changed = old;
    if (!Checked) {
        changed = old.isEmpty() ? Condition : old + join + Condition;
    } else if (const qsizetype at = old.indexOf(Condition); at >= 0) {
        // The join after a leading or middle condition, before the last one:
        // the views left stay joined however many there were.
        if (QStringView(old).mid(at + Condition.size()).startsWith(join))
            changed.remove(at, Condition.size() + join.size());
        else if (at >= join.size() && QStringView(old).mid(at - join.size(), join.size()) == join)
            changed.remove(at - join.size(), join.size() + Condition.size());
        else
            changed.remove(at, Condition.size());
        changed = changed.trimmed();
    }
    // Filtering is off while the text changes and returns only if a condition is left.
    List.setFiltered(false);
    List.setFilter(changed);
    List.setFiltered(!changed.isEmpty());
}

TDocumentMail PlanCreditNoteMail()
{
    ClientDataSet& notes = *dmSales->cdsCreditNotes;
    if (notes.isEmpty())
        fail("Credit note was not found");
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    // The customer is reached through the note's invoice, so the invoice list has to be open and
    // hold that invoice.
    const QVariant customer = invoices.active() ? invoices.lookup(QStringLiteral("INVOICE_ID"), F(notes, "INVOICE_ID").value(),
                                                                  QStringLiteral("CUSTOMER_ID"))
                                                : QVariant();
    if (customer.isNull())
        fail("Invoice was not found");
    if (!locateCustomer(customer))
        fail("the customer contact email is not set");
    return PlanCustomerMail(F(*dmSales->cdsCustomers, "EMAIL").asString(),
                            TranslateMessageText(QStringLiteral("CREDIT NOTE: ")) + F(notes, "CREDIT_NOTE_ID").asString()
                                + TranslateMessageText(QStringLiteral(", For Invoice: ")) + F(notes, "INVOICE_ID").asString());
}

TPrivatePdf::TPrivatePdf(const QString& Stem)
{
    // Opening creates the file under a unique name in place of the X's. Automatic removal is off
    // because the local file object ends with this constructor while the path is still needed; the
    // destructor deletes the file instead.
    QTemporaryFile file(ApplicData::TempFolder() + Stem + QStringLiteral("-XXXXXX.pdf"));
    file.setAutoRemove(false);
    if (!file.open())
        throw AppError(TranslateMessageText(QStringLiteral("Pdf document was not generated, No email will be sent")) + u' '
                       + file.errorString());
    m_path = file.fileName();
}

TPrivatePdf::~TPrivatePdf()
{
    // The file lives only as long as this object, so whatever reads it must finish first. The
    // result is not examined, so a file already gone raises nothing.
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}
}
