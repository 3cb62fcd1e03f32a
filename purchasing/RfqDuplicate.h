#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class ClientDataSet;

// Copies of a purchase document (a request for quotation or a quotation)
// for other vendors, without a window: each copy keeps the document's
// status, store, dates, terms, title and organisation, takes the vendor's
// currency when it has one, a reference of the source's leading part, the
// branch's RFQ prefix and its own key, and the source's lines with a
// quantity at cost 0. A vendor that does not sell a part gets a vendor-part
// row for it first (its maker number and vendor, one unit, the part's last
// cost). Each copy's header and lines are written together in one
// transaction: a copy that fails leaves nothing of itself.
namespace RfqDuplicate {

// The copy of document SourceId for Vendor through header and items
// (dmSales->cdsPurOrders, cdsPurOrdItems); its key, or 0 when the source has
// no line with a quantity (nothing kept). Raises AppError ("Vendor was not
// found", the database's refusal) with nothing of the copy left behind.
qint64 DuplicateForVendor(ClientDataSet& Header, ClientDataSet& Items, qint64 SourceId, int Vendor);
// A request for quotation to Vendor for the open quantities (QUANTITY -
// DELIVERED) of sale order SaleOrderId's back-orderable parts: REQUEST_ID
// the sale order, its store, the reference from the sale order's. Parts the
// vendor does not sell are left out, or with AllParts given a vendor-part
// row and taken. Its key, or 0 when no line was taken (nothing kept).
qint64 RfqForSaleOrder(ClientDataSet& Header, ClientDataSet& Items, qint64 SaleOrderId, int Vendor, bool AllParts);
// The copies for each vendor; the count made. Stops at the first failure
// (copies made before it stay).
int DuplicateForVendors(ClientDataSet& Header, ClientDataSet& Items, qint64 SourceId, const QList<int>& Vendors);
// "n Purchase orders were created", or the message for none.
QString CreatedMessage(int Count);

}
