#pragma once

#include <QString>

// What the payable list frames decide without a window: the vendor invoice
// views and who may use the outstanding one, the duplicate of a vendor
// invoice, the e-mail of a purchase order or request for quotation, and
// whether a material receipt can be started.
namespace PayableLists {

// The outstanding view (OwedAmount::OutstandingVendorFilter) needs the payables or purchasing application, a
// manager or the database administrator.
bool MayViewOutstandingVendInvoices();

// Duplicates the current vendor invoice of dmSales->cdsVendInvoice with
// its items: a new, unposted, unpaid invoice of today's period under a new
// key and reference, without tax total, purchase-return amount, debit memo
// or voucher reference (its discount as copied); header and items are
// written in one transaction, and the copy becomes the current invoice.
// An invoice of a purchase order is refused ("Only locally generated
// invoices can be duplicated"); a failed write leaves the copy unapplied
// in the datasets and raises AppError.
void DuplicateVendInvoice();

// The e-mail of the current purchase document of dmSales->cdsPurOrders.
struct PurOrderMail {
    QString recipient;
    QString subject;
    QString body;
};
// Only a request for quotation (STATUS 0) or an order on order (2): else
// "Vendor offer Emails can not be sent". The recipient is the e-mail of
// the order's contact when it names one with an address, else the
// vendor's, else "the vendor contact email is not set"; one address only
// (no list, no line break), else "the vendor contact email is not valid".
// Subject "RFQ No: " or "PURCHASE ORDER No: " with ORDER_ID, on one line;
// body the payables preference RfqMailBody or POMailBody. Raises AppError
// with the (translated) message.
PurOrderMail PlanPurOrderMail();

// A material receipt can be started: at least one purchase order of the
// list is on order (STATUS 2). The list's filter is restored afterwards.
bool AnyOrderOnOrder();

}
