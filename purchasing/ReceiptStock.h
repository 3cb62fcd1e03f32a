#pragma once

#include "platform/core/Money.h"

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <memory>

class ClientDataSet;
class QVariant;

// What saving a material receipt moves, without a window: each received
// quantity goes onto ON_HAND and off ON_ORDER of the order's store and onto
// RECIEVED of the order line; a line's first receipt may set the part's
// list price and last cost. The moves run inside the save's transaction
// (the master/detail save's callbacks), so a save that fails moves nothing.
// An edited receipt moves exactly the difference, a receipt moved to
// another order takes its quantities back from the old one, and a deleted
// one gives them all back.

// A part of a group above 2 (services and the like) keeps no stock; false
// for a part that is not found.
bool PartKeepsNoStock(qint64 part);

// The save of one receipt (header and items of dmSales: cdsReceipts,
// cdsReceiptItems): the save context is taken when it is made (the order,
// a copy of the items as they stand) and its statements are prepared once
// for the save. Lives for one save.
class TReceiptSave {
public:
    TReceiptSave(ClientDataSet& Header, ClientDataSet& Items);
    ~TReceiptSave();
    TReceiptSave(const TReceiptSave&) = delete;
    TReceiptSave& operator=(const TReceiptSave&) = delete;

    // The master/detail save's callbacks (dmMis->cdsParentDelta and
    // cdsChildDelta hold the change logs).
    void ParentDeltaCallback();
    void ChildDeltaCallback();
    // Checks and saves: a receipt without an order is refused ("Can not save
    // since no order no was entered") and its changes dropped; true when
    // committed.
    bool Save();

    // Signed quantity q of the part on order OrderId: ON_ORDER - q and
    // ON_HAND + q of the order's store (nothing for a part of a group above
    // 2, part 0 or q 0).
    void UpdateStorePartStock(Money q, qint64 OrderId, qint64 PartId);
    // RECIEVED + q of the order's line (by part, or by item number under
    // AllowRowEntryWithTheSamePartNo), then the first-receipt price.
    void UpdatePurOrderItemReceived(Money q, qint64 OrderId, qint64 Key);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The header callback's order change, as the saves of receipts and debit
// memos take it from dmMis->cdsParentDelta: Old and New keep what they hold
// unless the change log holds an inserted or deleted row (both its
// ORDER_ID) or a changed ORDER_ID. When the order changed, answers the
// item numbers the item change log (dmMis->cdsChildDelta) names.
QSet<int> HeaderDeltaOrders(qint64& Old, qint64& New);

// The quantity cap before a receipt item is posted: above what the order
// line still owes (Owing: its open quantity plus what this receipt had
// saved of it), the quantity becomes the owed one with "This line should be
// removed completely" (nothing owed) or "The quantity is more than the
// order quantity, it will be changed". True when the quantity was cut.
bool CapReceiptQuantity(ClientDataSet& Items, qint64 OrderId);
// What the order line of the items' current row still owes this receipt.
Money ReceiptLineOwing(ClientDataSet& Items, qint64 OrderId);

// Fills a receipt from its order: the order's STORE_ID, BR_DEP_ID,
// BR_DIV_ID and ORIGINATOR, one item per open line not completed (its part,
// open quantity and cost) and the reference order's INTERNAL_REF + "-" +
// the last three digits of the receipt's key. False, with "This Order items
// is fully covered, Select another order", when nothing is open.
bool FillReceiptFromOrder(ClientDataSet& Header, ClientDataSet& Items, qint64 OrderId);
// The receipt's reference: the order's, "-", the last three digits of the
// receipt's key ("PUR2403001-017").
QString ReceiptReference(const QString& OrderRef, qint64 ReceiptId);
// The receipt's year chosen: when it is not the current row of
// dmMain->cdsFiscalYears, that list moves to it and the receipt's PERIOD is
// cleared (a period of another year).
void ReceiptFiscalYearChosen(ClientDataSet& Receipt);

// The list price and last cost of a sold part on its order line's first
// receipt: price = the pricing method's factor x the unit cost, both in the
// company currency (UnitCost in the order's currency, Rate its exchange
// rate; 1 for the company's). Method 0 sets nothing; a method without a
// factor says so and sets nothing. A price of 0 sets nothing.
void SetPartPriceOnFirstReceipt(qint64 PartId, Money UnitCost, Money Rate);
// The list price of a pricing factor and a unit cost in the company
// currency: their product rounded to a price's two decimals.
Money ListPriceByFactor(Money CompanyCost, const QVariant& Factor);
