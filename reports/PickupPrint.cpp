/*
 * Prints a pickup request and looks up the two addresses it needs. The request comes from the
 * current row of cdsPickupReq, which may first be moved to the one issued for the current purchase
 * order. All refusals come before the report family is opened, and the parameters are set after
 * that. The addresses are read straight from the database by order key, so they do not depend on
 * where the order dataset stands.
 */
#include "reports/PickupPrint.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

namespace {
// Joins two trimmed values with "; " and leaves the separator out when the second is blank: "A"
// and "B" give "A; B", "A" and a blank give "A".
QString joined(const QVariant& first, const QVariant& second)
{
    const QString a = first.toString().trimmed();
    const QString b = second.toString().trimmed();
    return b.isEmpty() ? a : a + QStringLiteral("; ") + b;
}
}

TPickupAddresses PickupAddresses(const QVariant& OrderId)
{
    TPickupAddresses addresses;
    // The outer joins keep the order's row even when its store or vendor is gone; the related
    // columns are then null and print as empty text.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT S.NAME, S.ADDRESS1, S.ADDRESS2, S.CITY, S.STATE, S.COUNTRY, S.ZIP,"
                                 " V.NAME, V.MAIN_CONTACT, V.ADDRESS1, V.CITY, V.PHONE, O.INTERNAL_REF"
                                 " FROM PURCHASE_ORDERS O LEFT JOIN STORES S ON S.STORE_ID = O.STORE_ID"
                                 " LEFT JOIN VENDORS V ON V.VENDOR_ID = O.VENDOR_ID WHERE O.ORDER_ID = :ORDER_ID"));
    query.setParam(QStringLiteral("ORDER_ID"), OrderId);
    query.open();
    if (query.eof())
        return addresses;
    QVariantList row;
    // The 13 selected columns are copied by position before the query closes: 0 to 6 are the
    // store, 7 to 11 the vendor, 12 the reference. A change to the SELECT list must be matched in
    // these indexes.
    for (int i = 0; i < 13; ++i)
        row << query.value(i);
    query.close();
    addresses.found = true;
    addresses.shipTo = QStringList{row[0].toString(), joined(row[1], row[2]), joined(row[3], row[4]), joined(row[5], row[6])};
    addresses.shipFrom = QStringList{row[7].toString(), row[8].toString(), row[9].toString(), row[10].toString(), row[11].toString()};
    addresses.orderRef = row[12].toString();
    return addresses;
}

void PrintPickUpRequest(bool ForCurrentOrder, const QString& FileName)
{
    ClientDataSet& request = *dmSales->cdsPickupReq;
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    if (ForCurrentOrder) {
        if (!orders.active() || orders.isEmpty())
            throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
        if (!request.active())
            request.open();
        // Moves the shared request dataset, so the code after this block prints the located
        // request as the current one.
        if (!request.locate(QStringLiteral("ORDER_ID"), F(orders, "ORDER_ID").value())) {
            ShowTranslatedMessage(QStringLiteral("No Pickup Request was issued for this order"));
            return;
        }
    }
    if (!request.active() || request.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    OpenSalesReportFamily(PurchasingFamily);
    FillReportHeaderFooter();
    SetReportCreatorParams(F(request, "EMPLOYEE_ID").asInteger());
    const QVariant order = F(request, "ORDER_ID").value();
    // The department is known only through the order dataset; if that is closed, or the order is
    // not among its rows, the value is null and becomes department 0, which means no department
    // head.
    const QVariant department = orders.active() ? orders.lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("BR_DEP_ID"))
                                                : QVariant();
    // Kind 4 selects the purchasing signee. A request has no amount, so zero is passed for the
    // limit check. The call sets the signee parameters and returns the form number.
    SetReportParam("FormNo", SetReportSigneeParams(4, department.toInt(), Money()).trimmed());
    SetReportParam("ReportTitle", ReportFamilyText(QStringLiteral("Pick Up Request")));
    const TPickupAddresses addresses = PickupAddresses(order);
    SetReportParam("RequestDate", ReportDateText(F(request, "ENTRY_DATE")));
    // value(0) gives an empty name when the order was not found and the list is empty, where plain
    // indexing would fail.
    SetReportParam("ShipToName", addresses.shipTo.value(0));
    SetReportParam("ShipToAddress", addresses.shipTo.mid(1).join(QStringLiteral(", ")));
    SetReportParam("ShipFromName", addresses.shipFrom.value(0));
    SetReportParam("ShipFromAddress", addresses.shipFrom.mid(1).join(QStringLiteral(", ")));
    RunReportWithEnglishResources(QStringLiteral("PICKUP REQUEST"), FileName);
}
