#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

class ClientDataSet;

// Shipments of sale orders without a window, on the current row of
// dmSales->cdsShipments and its items in cdsShipmentItems.
//
// Saving a shipment moves its stock in the save's transaction: a shipped
// quantity leaves the order store's ALLOCATED and ON_HAND and is added to
// the order line's DELIVERED (a line matched by item number when the
// receivable preference AllowRowEntryWithTheSamePartNo is set, else by
// part); a changed or deleted line gives its old quantity back first, and a
// shipment moved to another order moves its unchanged lines with it.
//
// Posting draws the shipped parts from the cost layers, stores the cost of
// sale as the hand-over the order's invoice reads (an XML data packet of
// Cost, InventAcc, InventCostAcc, SaleAcc built in memory), closes the
// order when every line is shipped or completed, links order and shipment
// and marks the shipment posted, all in one transaction.
namespace ShipmentRules {

// The reference of a document made from another: the source's reference
// up to and including its first "/", the trimmed prefix and the last
// three digits of the key.
QString GeneratedReference(const QString& SourceRef, const QString& Prefix, qint64 Key);

// The chosen order fills the shipment being edited: its carrier, method,
// store, site, department, division and originator, one item per line it
// still owes (stock parts, not completed), the reference from the branch's
// DEL_NOTE_PREFIX. "Could not find the sale order"; "Creating part
// shipment record: Part was not found". Answers the items added (0: "This
// Order items is fully covered, Select another order" was shown).
int FillFromOrder(qint64 OrderId);

// What the current item may ship: the order line's rest plus the quantity
// the item held when it was saved.
Money ItemOwing(ClientDataSet& Items);
// Before an item is posted: a quantity above what it may ship is cut to it
// ("This line should be removed completely" when nothing is owed, else
// "The quantity is more than the order quantity, it will be changed").
void CheckItemQuantity(ClientDataSet& Items);

// The save's side effects. PrepareSave on the shipment's row before the
// save (the lines as stored and the order); then the callbacks inside the
// save's transaction (dmMis->cdsParentDelta, cdsChildDelta).
void PrepareSave(ClientDataSet& Header);
void HeaderCallback();
void ItemsCallback();
// The whole save without a window: "Can not save since no order no was
// entered" raised for a shipment without order; a failure raises its
// reason and keeps the changes.
void Save();

enum class TPostOutcome { Posted, Refused, Failed };
// Posts the current shipment (see above). Refusals before the transaction
// ("Already posted", "Press update button first", the order's customer
// missing, the fiscal year question declined) write nothing; a failure in
// the transaction rolls everything back, is shown and the user may try
// again ("Try again to apply the updates, if not order has to be
// re-entered").
TPostOutcome Post();

// The order's state from its lines after a shipment's posting, in the
// caller's transaction: 3 when every line is shipped (its rest below one
// unit), 4 when each line short of it is completed; the order's STATUS
// written when it changes (CLOSED_ON untouched) and its lines' shortfall
// released. Orders in state 3 or later are left alone.
void UpdateOrderState(qint64 OrderId, int Transaction);

}
