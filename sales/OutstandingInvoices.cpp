/*
 * Rebuilds the given dataset's columns and fills it from one query over the invoices of the
 * current employee's branch. The party chosen at the top selects the key column, the titles, the
 * owed formula and the joined tables together. The column table and the SELECT list run in the
 * same order, because the rows are copied by position.
 */
#include "sales/OutstandingInvoices.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

void FillOutstandingInvoices(ClientDataSet& Rows, TOutstandingParty Party)
{
    const bool customers = Party == TOutstandingParty::Customers;
    const char* const key = customers ? "CUSTOMER_ID" : "VENDOR_ID";
    Rows.close();
    Rows.fieldDefs().clear();
    // Drives both the field definitions and the titles; a column added here needs its place in the
    // SELECT and in appendRecord too.
    const struct {
        const char* name;
        FieldType type;
        int size;
        const char* title;
    } columns[] = {{"INVOICE_ID", FieldType::LargeInt, 0, "Invoice"},
                   {key, FieldType::Integer, 0, customers ? "Customer" : "Vendor"},
                   {"NAME", FieldType::String, 200, "Name"},
                   {"ENTRY_DATE", FieldType::Date, 0, "Date"},
                   {"OWED", FieldType::Money, 0, "Owing"}};
    for (const auto& column : columns)
        Rows.fieldDefs().add(QString::fromLatin1(column.name), column.type, column.size);
    Rows.createDataSet();
    // The loaded rows are a listing, so they are not logged as changes.
    Rows.setLogChanges(false);
    for (const auto& column : columns) {
        const QString title = QString::fromLatin1(column.title);
        Rows.fieldByName(QString::fromLatin1(column.name)).setDisplayLabel(ArabicMode ? TranslateCaption(title) : title);
    }
    Rows.fieldByName(QStringLiteral("OWED")).setDisplayFormat(QStringLiteral("#,##0.00"));
    const QString owed = customers ? OwedAmount::CustomerInvoiceSql(QStringLiteral("I"))
                                   : OwedAmount::VendorInvoiceSql(QStringLiteral("I"));
    const QString from = customers ? QStringLiteral("CUST_INVOICES I LEFT JOIN CUSTOMERS P ON P.CUSTOMER_ID = I.CUSTOMER_ID")
                                   : QStringLiteral("VENDOR_INVOICES I LEFT JOIN VENDORS P ON P.VENDOR_ID = I.VENDOR_ID");
    // Both %2 places take the same owed expression, so the amount shown is the one tested. The
    // LEFT JOIN keeps an invoice whose party row is gone, with a null NAME.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT I.INVOICE_ID, I.%1, P.NAME, I.ENTRY_DATE, %2 FROM %3"
                                                 " WHERE I.BRANCH_ID = :BRANCH AND %2 > 0.09 ORDER BY P.NAME, I.INVOICE_ID")
                                      .arg(QLatin1StringView(key), owed, from));
    query.setParam(QStringLiteral("BRANCH"), CurEmpValue("BRANCH_ID"));
    for (query.open(); !query.eof(); query.next())
        Rows.appendRecord({query.value(0), query.value(1), query.value(2), query.value(3), query.value(4)});
    Rows.first();
}
