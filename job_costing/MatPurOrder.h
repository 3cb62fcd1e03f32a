#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class ClientDataSet;

// Material purchase orders of the job costing, without a window: an order
// (PURCHASE_ORDERS with its PURCHASE_ORDER_ITEMS, through dmSales'
// cdsPurOrders and cdsPurOrdItems) buys parts from a vendor into one store
// and is received in one step.
//   - Every save keeps ON_ORDER of the order's store in line with what its
//     lines still expect (QUANTITY - RECIEVED), inside the save's
//     transaction: a new line adds, a changed one moves the difference, a
//     deleted one or a deleted order gives back, a new store takes it all.
//   - Post receives everything outstanding in one transaction: the receipt
//     (RECEIPTS and its RECEIPT_ITEMS, each row carrying the order line's
//     ITEM_NO), the stock moved from on order to on hand, RECIEVED of each
//     line, the cost layers at the company-currency cost, the receipt's
//     posted mark and the order's STATUS 3 (completed). A failure anywhere
//     leaves all of it as it was.
// Refusals and questions go through the dialog seam.
namespace MatPurOrder {

// Saves header and items with the on-order moves. A posted (or closed,
// cancelled) order is refused ("This order can not be modified, Changes
// will be reverted") and its changes dropped. Keeps ITEMS_TOTAL at the sum of
// COST x QUANTITY first. True when committed.
bool Save(ClientDataSet& Header, ClientDataSet& Items);

// Deletes the whole order (header and items) with its questions; refused
// for a posted order or one with anything received. True when deleted.
bool DeleteOrder(ClientDataSet& Header, ClientDataSet& Items);
// Deletes the items' current line (saved with the next Save); refused when
// something of it was received. True when deleted.
bool DeleteLine(ClientDataSet& Header, ClientDataSet& Items);

enum class TPostOutcome { Posted, Refused, Failed };
// Receives everything outstanding of the saved order OrderId, the receipt
// taking FiscalYear (its first day's number) and Period (its end date).
// Refused before anything is written: order missing or already completed,
// vendor missing, a foreign currency without rate ("No exchange rate for
// currency " and its code), nothing outstanding. A failure of the
// transaction is shown and the user may try again.
TPostOutcome Post(qint64 OrderId, int FiscalYear, const QDate& Period);

// The vendor's currency (a new order takes it); null when he is not found.
QVariant VendorCurrency(int Vendor);
// The vendor's cost of the part (PART_VENDORS), 0 when he has none.
Money VendorCost(int Vendor, qint64 Part);

// The receipt made by the order's Post, or 0.
qint64 ReceiptOfOrder(qint64 OrderId);
// The fiscal year (its first day) and period of that receipt; invalid
// dates without one.
struct TReceiptPeriod {
    QDate year;
    QDate period;
};
TReceiptPeriod ReceiptPeriodOfOrder(qint64 OrderId);

// The printed payment terms of a vendor: discount ("2.00% "), discount days
// and net days joined by Word (" Net " or the Arabic " المدة ").
QString PaymentTerms(Money Discount, int DiscountDays, int NetDays, const QString& Word);
// The terms word of the print: Arabic reporting with database texts gives
// " الشروط: ", English reporting with other texts the Unicode " المدة ",
// else " Net ".
QString TermsWord(bool DatabaseText, bool ArabicReporting);

}
