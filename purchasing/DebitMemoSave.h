#pragma once

#include "platform/core/Money.h"

#include <QHash>
#include <QtGlobal>
#include <memory>

class ClientDataSet;

// What saving a debit memo (goods sent back to the vendor of a purchase
// order) moves, without a window: each returned quantity leaves ON_HAND of
// the order's store, inside the save's transaction (the master/detail
// save's callbacks), so a save that fails moves nothing. An edited memo
// moves exactly the difference, a memo moved to another order gives its
// quantities back to the old order's store, and a deleted one gives them
// all back.
//
// What a memo may return of a part: what the order received of it less
// what the order's other memos return without having taken it off the
// order's received quantity (saved memos, and memos posted against the
// order's vendor invoice; a memo posted against an order not yet
// invoiced lowered the received quantity itself).

// The save of one memo (header and items of dmSales: cdsDebitMemos,
// cdsDebitMemoItems): the save context is taken when it is made (the
// order, a copy of the items as they stand). Lives for one save.
class TDebitMemoSave {
public:
    TDebitMemoSave(ClientDataSet& Header, ClientDataSet& Items);
    ~TDebitMemoSave();
    TDebitMemoSave(const TDebitMemoSave&) = delete;
    TDebitMemoSave& operator=(const TDebitMemoSave&) = delete;

    // The master/detail save's callbacks (dmMis->cdsParentDelta and
    // cdsChildDelta hold the change logs).
    void ParentDeltaCallback();
    void ChildDeltaCallback();
    // The refusals before a save, raised (AppError): a posted memo ("This
    // debit memo can not be modifed, Changes will be revert"), a memo
    // without an order ("Can not save since no purchase order no was
    // entered") and a part returned above what is left to return of it.
    // A deletion is checked for the posted mark only.
    void Check();
    // Checks and saves; true when committed. A refused save keeps the
    // edits and raises its refusal.
    bool Save();

    // Signed quantity q of the part on order OrderId: ON_HAND + q of the
    // order's store (nothing for a part of a group above 2, part 0 or
    // q 0); "Material receipt was not found" for an order that is not.
    void UpdateStorePartStock(Money q, qint64 OrderId, qint64 PartId);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What memo MemoId may still return of the part on the order (see above;
// 0 for a part the order has no line of).
Money DebitMemoLeftToReturn(qint64 OrderId, qint64 PartId, qint64 MemoId);
// The same for every part on the order's lines, read at once.
QHash<qint64, Money> DebitMemoLeftToReturnByPart(qint64 OrderId, qint64 MemoId);

// The check before a memo item is posted: the part must be on the order
// ("The Part number is not included in the order; Re-edit this item",
// raised); a quantity above what is left to return becomes that quantity
// with "The quantity is more than the order quantity, it will be changed".
// True when the quantity was cut.
bool CapDebitMemoQuantity(ClientDataSet& Items, qint64 OrderId, qint64 MemoId);

// Fills a memo from its order (completed or closed): ORDER_ID, and one item
// per line of the order with what is left to return of its part (its part,
// that quantity and the line's cost); lines already present stay. False,
// with "This Order items is fully covered, Select another order", when
// nothing is left to return.
bool FillDebitMemoFromOrder(ClientDataSet& Header, ClientDataSet& Items, qint64 OrderId);

// The memo's totals on the header (put in edit): AMOUNT the sum of COST x
// QUANTITY of the items (each to four decimals), DISCOUNT the sum of their
// DISCOUNT.
void SetDebitMemoTotals(ClientDataSet& Header, ClientDataSet& Items);

// Deletes the memo on the current row with its items and saves: their
// quantities go back to the order's store. Refused for a posted memo.
void DeleteDebitMemo(ClientDataSet& Header, ClientDataSet& Items);
