/*
 * Builds the payment and note rows behind the invoice analysis lists. The two public functions
 * differ in the detail datasets and column names they hand over; one shared loop walks the
 * invoices and, for each, appends its payments and then its notes to dmSales->cdsInvAmountItems.
 * That dataset is neither opened nor emptied here, so the caller prepares it, and the walk leaves
 * Invoices at its end.
 */
#include "reports/PartyAnalysis.h"

#include "platform/dataset/ClientDataSet.h"
#include "reports/RptShared.h"
#include "sales/SalesDm.h"

namespace PartyAnalysis {

namespace {
// Describes a detail dataset by its column names, so that one routine can copy payments and notes
// alike.
struct TItemSource {
    ClientDataSet* items;
    const char* itemId;
    const char* amount;
    const char* entryDate; // null: the invoice's
    const char* itemType;
};

void addItems(ClientDataSet& Invoices, const TItemSource& Source)
{
    ClientDataSet& items = *Source.items;
    ClientDataSet& rows = *dmSales->cdsInvAmountItems;
    const QVariant invoice = Invoices.fieldByName(QStringLiteral("INVOICE_ID")).value();
    // The detail query depends on INVOICE_ID, so it is closed and opened again for each invoice to
    // fetch that invoice's items.
    items.close();
    items.setParam(QStringLiteral("INVOICE_ID"), invoice);
    items.open();
    for (items.first(); !items.eof(); items.next()) {
        rows.append();
        rows.fieldByName(QStringLiteral("InvoiceId")).setValue(invoice);
        rows.fieldByName(QStringLiteral("ItemId")).setValue(items.fieldByName(QString::fromLatin1(Source.itemId)).value());
        // Payments pass null for entryDate and take the invoice's date; notes carry a date of
        // their own.
        rows.fieldByName(QStringLiteral("EntryDate"))
            .setValue(Source.entryDate ? items.fieldByName(QString::fromLatin1(Source.entryDate)).value()
                                       : Invoices.fieldByName(QStringLiteral("ENTRY_DATE")).value());
        rows.fieldByName(QStringLiteral("ItemType")).setAsString(ReportFamilyText(QString::fromLatin1(Source.itemType)));
        rows.fieldByName(QStringLiteral("Amount")).setAsMoney(items.fieldByName(QString::fromLatin1(Source.amount)).asMoney());
        rows.post();
    }
    items.close();
}

void addEach(ClientDataSet& Invoices, const TItemSource& Payments, const TItemSource& Notes,
             const std::function<void()>& Step)
{
    for (Invoices.first(); !Invoices.eof(); Invoices.next()) {
        addItems(Invoices, Payments);
        addItems(Invoices, Notes);
        // An empty Step is allowed and skipped; otherwise it runs once both kinds of rows are in.
        if (Step)
            Step();
    }
}
}

void AddVendInvAmountItems(ClientDataSet& Invoices, const std::function<void()>& Step)
{
    addEach(Invoices, {dmSales->cdsPayItemsByVendInv, "CHECK_ID", "PAYMENT_AMOUNT", nullptr, "Invoice Payment"},
            {dmSales->cdsDrMemoItemsByInv, "MEMO_ID", "AMOUNT", "ENTRY_DATE", "Invoice Credit Note"}, Step);
}

void AddCustInvAmountItems(ClientDataSet& Invoices, const std::function<void()>& Step)
{
    addEach(Invoices, {dmSales->cdsPayItemsByInvoice, "PAYMENT_ID", "PAYMENT", nullptr, "Rec. Invoice Payment"},
            {dmSales->cdsCrNoteItemsByInvoice, "CREDIT_NOTE_ID", "AMOUNT", "ENTRY_DATE", "Rec. Credit Note"}, Step);
}

}
