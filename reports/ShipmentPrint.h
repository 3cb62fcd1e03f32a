#pragma once

#include <QString>
#include <QtGlobal>

// The prints of a sale shipment, from the sales family: "Sale Shipment
// Detail" (the shipment and its lines) and "Bill of Lading" (the shipment
// for its carrier: shipper, consignee, carrier, lines and weights). Each
// prints the current shipment of dmSales->cdsShipments with its lines read
// again, and sets the company, customer (the order's), delivery site,
// creator and signee parameters, "FormNo" (the delivery note form number),
// "ShipDate", "StoreName", "StoreAddress", "CarrierName", "CarrierAddress"
// and "CarrierPhone".
void PrintSaleShipment(const QString& FileName = {});
void PrintBillOfLading(const QString& FileName = {});

// Runs print for each shipment of the sale order (the shipment current
// while it runs); the shipments' filter is put back afterwards, also when a
// print fails. "No shipments were issued for this order" when it has none.
void PrintShipmentsOfOrder(qint64 OrderId, void (*print)(const QString&));
