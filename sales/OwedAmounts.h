#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>

class ClientDataSet;

// What an invoice still owes, one formula per side, for every list, set,
// line and service of the program:
//   customer invoice  AMOUNT + TAX1 + TAX2 - PAYMENT - DISCOUNT
//                     - ONTIME_PAY_DISCOUNT - WRITE_OFF
//   vendor invoice    AMOUNT + TOTAL_TAX - PAYMENT - DISCOUNT - PUR_RET_AMOUNT
// Empty columns count as 0. Each list keeps its own threshold.
namespace OwedAmount {
// The formula as an SQL expression over the columns (of the table alias,
// when one is given), empty columns taken as 0.
QString CustomerInvoiceSql(const QString& alias = {});
QString VendorInvoiceSql(const QString& alias = {});
// The formula in the grammar of dataset filters (an empty column leaves
// the row out of a filter that compares it).
QString CustomerInvoiceFilter();
QString VendorInvoiceFilter();
// The lists' view of the invoices that still owe more than 0.09: "(" and
// the filter formula, then " > 0.09)".
QString OutstandingCustomerFilter();
QString OutstandingVendorFilter();
// The formula over the fields of a dataset's active record.
Money CustomerInvoice(const ClientDataSet& invoice);
Money VendorInvoice(const ClientDataSet& invoice);
// The invoice's total (the terms that add: the amount and its taxes) and
// what it still owes, each field read once: the report sets' work a row.
struct InvoiceAmounts {
    Money Total;
    Money Owed;
};
InvoiceAmounts CustomerInvoiceAmounts(const ClientDataSet& invoice);
InvoiceAmounts VendorInvoiceAmounts(const ClientDataSet& invoice);
}

// The ageing of an amount owed by the whole days since the invoice's date:
// above 90 days Over90, above 60 Over60, up to 30 Current, else Over30;
// the other buckets stay empty.
struct AgeBuckets {
    Money Current;
    Money Over30;
    Money Over60;
    Money Over90;
};
AgeBuckets AgeAmount(Money amount, int ageInDays);
// Whole days from date to today (negative for a later date).
int AgeInDays(const QDate& date, const QDate& today = QDate::currentDate());
