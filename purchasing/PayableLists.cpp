/*
 * Copies a vendor invoice together with its items, prepares the mail for a purchase order, and
 * answers two small questions for the lists. These functions work on the current rows of the
 * shared sales datasets, so the caller positions them first. Refusals are raised before the copy
 * is begun or a mail is returned.
 */
#include "purchasing/PayableLists.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/ListViews.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/GenDBUtil.h"
#include "startup/RecordUtils.h"

#include <QDateTime>
#include <QRegularExpression>

namespace PayableLists {

namespace {
// One plain address: no list separators, blanks or line breaks.
bool singleAddress(const QString& address)
{
    static const QRegularExpression plain(QStringLiteral("^[^\\s,;<>\"]+@[^\\s,;<>\"]+$"));
    return plain.match(address).hasMatch();
}
}

bool MayViewOutstandingVendInvoices()
{
    return Bits(App(2) | App(5)).passes(CurrentUserRights());
}

void DuplicateVendInvoice()
{
    ClientDataSet& header = *dmSales->cdsVendInvoice;
    ClientDataSet& items = *dmSales->cdsVendInvItems;
    if (header.isEmpty())
        return;
    if (F(header, "ORDER_ID").asLargeInt() > 0)
        fail("Only locally generated invoices can be duplicated");
    header.setReadOnly(false);
    items.setReadOnly(false);
    header.checkBrowseMode();
    items.refresh();
    ClientDataSet& buffer = *dmMain->cdsImported;
    // The items are set aside before the header is duplicated, because the later refresh loads
    // those of the new invoice.
    buffer.setData(items.data());

    // Read from the source row and put back after duplicating, when the current row is the copy.
    const Money discount = F(header, "DISCOUNT").asMoney();
    DuplicateCurrentRecord(header, false, true);
    F(header, "DISCOUNT").setAsMoney(discount);
    F(header, "PERIOD").setValue(dmMain->GetPeriodOfAdate(QDate::currentDate()));
    F(header, "FISCAL_YEAR").setValue(dmMain->GetCurFiscalYear());
    F(header, "ENTRY_DATE").setValue(QDateTime::currentDateTime());
    F(header, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
    F(header, "ORIGINATOR").setValue(CurEmpValue("EMPLOYEE_ID"));
    // The copy starts unposted and unpaid, without the source's tax, return amount or memo link.
    F(header, "TOTAL_TAX").setAsMoney(Money());
    F(header, "PAYMENT").setAsMoney(Money());
    F(header, "POSTED").setAsInteger(0);
    for (const char* cleared : {"PUR_RET_AMOUNT", "DEBIT_MEMO_ID", "RELEATED_REC_REF"})
        F(header, cleared).clear();
    header.post();

    items.refresh();
    for (buffer.first(); !buffer.eof(); buffer.next()) {
        InsertRecordCopy(buffer, items, 2);
        items.post();
    }
    items.first();
    // Header and items are applied together once all rows are posted; a failure is raised with the
    // stored error text.
    if (!ApplyMasterAndDetail(header, items))
        throw AppError(LastErrorText);
}

PurOrderMail PlanPurOrderMail()
{
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    const int status = F(orders, "STATUS").asInteger();
    // Status 0 yields a request for quotation and 2 a purchase order; other statuses are refused.
    if (orders.isEmpty() || (status != 0 && status != 2))
        fail("Vendor offer Emails can not be sent");
    ClientDataSet& vendors = *dmSales->cdsVendors;
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), F(orders, "VENDOR_ID").value()))
        fail("the vendor contact email is not set");
    PurOrderMail mail;
    const QVariant contact = F(orders, "CONTACT").value();
    if (!contact.isNull() && contact.toLongLong() > 0) {
        ClientDataSet& contacts = *dmSales->cdsContByVend;
        if (contacts.active())
            contacts.refresh();
        else
            contacts.open();
        // A contact that is not found, or has a blank address, leaves the recipient empty, and the
        // vendor's own address is used.
        if (contacts.locate(QStringLiteral("CONTACT_ID"), contact))
            mail.recipient = F(contacts, "E_MAIL").asString().trimmed();
    }
    if (mail.recipient.isEmpty())
        mail.recipient = F(vendors, "EMAIL").asString().trimmed();
    if (mail.recipient.isEmpty())
        fail("the vendor contact email is not set");
    if (!singleAddress(mail.recipient))
        fail("the vendor contact email is not valid");
    const QString number = F(orders, "ORDER_ID").asString();
    if (status == 0) {
        mail.subject = TranslateMessageText(QStringLiteral("RFQ No: ")) + number;
        mail.body = Globals::PrefRec.AccPay.RfqMailBody;
    } else {
        mail.subject = TranslateMessageText(QStringLiteral("PURCHASE ORDER No: ")) + number;
        mail.body = Globals::PrefRec.AccPay.POMailBody;
    }
    // A mail subject is a single header line, so each run of line breaks becomes one space.
    mail.subject.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return mail;
}

// True when at least one row of the order list has status 2.
bool AnyOrderOnOrder()
{
    return ListViews::AnyRowMeets(*dmSales->cdsPurOrders, QStringLiteral("STATUS = 2"));
}
}
