/*
 * Fills the report parameters for the current sale shipment and runs one of two layouts of the
 * sales family over them. Both prints go through shipmentParams, which takes the shipment from the
 * shared dataset and reads its order's customer and its carrier from the database.
 * PrintShipmentsOfOrder drives either print over a whole order by narrowing that same dataset and
 * stepping through it, so the row it stands on decides what is printed.
 */
#include "reports/ShipmentPrint.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDate>
#include <QScopeGuard>
#include <QStringList>

namespace {
// Blank parts are left out, so no stray comma appears: "Main St", "" and " Jeddah " give "Main St,
// Jeddah".
QString joined(const QVariantList& parts)
{
    QStringList kept;
    for (const QVariant& part : parts)
        if (!part.toString().trimmed().isEmpty())
            kept << part.toString().trimmed();
    return kept.join(QStringLiteral(", "));
}

// The parameters both prints share, for the current shipment.
void shipmentParams()
{
    ClientDataSet& shipment = *dmSales->cdsShipments;
    if (!shipment.active() || shipment.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
    // Reads the lines again so that the print shows them as they are stored now.
    dmSales->cdsShipmentItems->refresh();
    // Opening the family clears every parameter, so the header, customer and other values are set
    // only after it.
    OpenSalesReportFamily(SalesFamily);
    FillReportHeaderFooter();
    DbQuery order(dmMis->sqlConn, QStringLiteral("SELECT CUSTOMER_ID FROM SALE_ORDERS WHERE ORDER_ID = :ID"));
    order.setParam(QStringLiteral("ID"), F(shipment, "ORDER_ID").asLargeInt());
    order.open();
    // An order that is not found passes customer 0, and an unknown customer leaves the customer
    // texts empty instead of stopping the print.
    SetDocumentCustomerParams(order.eof() ? 0 : order.value(0).toInt(), F(shipment, "SHIP_TO").asInteger());
    SetReportCreatorParams(F(shipment, "ORIGINATOR").asInteger());
    SetReportSigneeParams(2, 0, Money());
    ClientDataSet& company = *dmMis->cdsCompany;
    SetReportParam("FormNo",
                   company.active() && !company.isEmpty() ? F(company, "DEL_NOTE_FORM_NO").asString().trimmed() : QString());
    const QDate shipped = F(shipment, "SHIPED_ON").asDate();
    SetReportParam("ShipDate", shipped.isValid() ? shipped.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    ClientDataSet* stores = dmMain->cdsStores;
    // A closed store list gives an empty list here. value(0) and mid(1) accept that and yield
    // empty texts, so the print goes on without a store.
    const QVariantList store =
        stores->active() ? stores->lookup(QStringLiteral("STORE_ID"), F(shipment, "STORE_ID").value(), QStringLiteral("NAME;ADDRESS1;CITY"))
                               .toList()
                         : QVariantList();
    SetReportParam("StoreName", store.value(0).toString());
    SetReportParam("StoreAddress", joined(store.mid(1)));
    DbQuery agent(dmMis->sqlConn, QStringLiteral("SELECT COMPANY, ADDRESS1, ADDRESS2, CITY, PHONE FROM SHIPERS WHERE SHIPER_ID = :ID"));
    agent.setParam(QStringLiteral("ID"), F(shipment, "CARIER").value());
    agent.open();
    // Without a matching carrier row the three carrier parameters are still set, to empty texts.
    const bool found = !agent.eof();
    SetReportParam("CarrierName", found ? agent.value(0).toString() : QString());
    SetReportParam("CarrierAddress", found ? joined({agent.value(1), agent.value(2), agent.value(3)}) : QString());
    SetReportParam("CarrierPhone", found ? agent.value(4).toString() : QString());
}
}

void PrintSaleShipment(const QString& FileName)
{
    shipmentParams();
    RunReportWithEnglishResources(QStringLiteral("Sale Shipment Detail"), FileName);
}

void PrintBillOfLading(const QString& FileName)
{
    shipmentParams();
    RunReportWithEnglishResources(QStringLiteral("Bill of Lading"), FileName);
}

// print receives an empty file name, so each shipment goes through the engine's current settings.
// It must leave the dataset's filter and position alone, as the loop depends on both.
void PrintShipmentsOfOrder(qint64 OrderId, void (*print)(const QString&))
{
    ClientDataSet& shipments = *dmSales->cdsShipments;
    if (!shipments.active())
        shipments.open();
    const QString filter = shipments.filter();
    const bool filtered = shipments.filtered();
    // Set up after the old filter is saved and before it is changed, so the filter comes back on
    // every way out, including the exception for an order without shipments.
    const auto restore = qScopeGuard([&] {
        shipments.setFilter(filter);
        shipments.setFiltered(filtered);
    });
    shipments.setFilter(QStringLiteral("ORDER_ID = ") + QString::number(OrderId));
    shipments.setFiltered(true);
    if (shipments.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("No shipments were issued for this order")));
    for (shipments.first(); !shipments.eof(); shipments.next())
        print({});
}
