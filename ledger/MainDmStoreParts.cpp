// The quantities of a part in a store (STORE_PARTS): on hand, allocated to
// sale orders, on order from vendors and back-ordered by customers. Each
// change is one guarded update (the value read in its condition, three
// tries) in the caller's transaction; the first movement of a part in a
// store makes its row.

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "ledger/CounterUpdate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QScopeGuard>
#include <map>

namespace {
// Turns stock movements into changes of one column of a part's store row, and reads those columns
// back to work out what is available. The four named add and deduct methods only choose a column
// and a direction; ChangeStorePartQuantity decides whether the part is counted and does the
// change. Reading goes by store, and the branch figures are summed from the store figures. Changes
// and reads both run in CallerTransaction() and share the statements kept in m_storeCounters,
// which is created on first use by either side.
const QString OnHand = QStringLiteral("ON_HAND");
const QString Allocated = QStringLiteral("ALLOCATED");
const QString OnOrder = QStringLiteral("ON_ORDER");
const QString BackOrdered = QStringLiteral("BACK_ORDERED");

TCounterUpdate::Messages storeMessages()
{
    return {QStringLiteral("Could not find the record in STORE PARTS TABLE, ("),
            QStringLiteral("Tried 3 times to apply this SQL Statement with no success, (")};
}
}

struct TdmMain::TStoreCounters {
    // Keyed by column name, since each counter is built for one column.
    std::map<QString, std::unique_ptr<TCounterUpdate>> columns;
    std::unique_ptr<DbQuery> quantities;
};

// Returns the new quantity, or nullopt when nothing was changed: an exempt part, part 0 or a zero
// quantity. A part that LocateInvPart does not find skips the exemption tests and is still
// counted.
std::optional<Money> TdmMain::ChangeStorePartQuantity(const QString& Column, int Store, qint64 Part, Money Quantity, bool Deduct)
{
    if (LocateInvPart(Part)) {
        const int group = cdsInvParts->fieldByName(QStringLiteral("PART_GROUP")).asInteger();
        if (group == 3)
            return std::nullopt;
        // Parts neither sold nor purchased keep no stock figures, but their back orders are still
        // counted.
        if (Column != BackOrdered && cdsInvParts->fieldByName(QStringLiteral("SOLD")).asInteger() == 0 &&
            cdsInvParts->fieldByName(QStringLiteral("PURCHASED")).asInteger() == 0)
            return std::nullopt;
    }
    if (Part == 0 || Quantity.isZero())
        return std::nullopt;
    if (!m_storeCounters)
        m_storeCounters = std::make_shared<TStoreCounters>();
    // A new column gets an empty entry here, which the next test fills; later calls reuse the
    // counter.
    std::unique_ptr<TCounterUpdate>& counter = m_storeCounters->columns[Column];
    if (!counter)
        counter = std::make_unique<TCounterUpdate>(dmMis->sqlConn, QStringLiteral("STORE_PARTS"),
                                                   QStringList{QStringLiteral("PART_ID"), QStringLiteral("STORE_ID")}, Column,
                                                   storeMessages());
    // Only a reduction of back orders stops at zero: 3 changed by -5 gives 0, while deducting 5
    // from 3 on hand gives -2.
    const bool clampAtZero = Column == BackOrdered && Quantity < Money();
    const auto newValue = [=](Money old) {
        const Money changed = Deduct ? old - Quantity : old + Quantity;
        return clampAtZero && changed < Money() ? Money() : changed;
    };
    // change() hands back the value before the update, so newValue is applied once more to get the
    // result. It must therefore depend on nothing but its argument and the captured values. The
    // key values follow the order PART_ID, STORE_ID given to the counter.
    return newValue(counter->change(CallerTransaction(), {Part, Store}, newValue));
}

void TdmMain::DeductStorePartOnHand(int Store, Money Quantity, qint64 Part)
{
    ChangeStorePartQuantity(OnHand, Store, Part, Quantity, true);
}

// The argument order differs from the other wrappers, which take store, quantity, part.
std::optional<Money> TdmMain::AddStorePartOnHand(qint64 Part, int Store, Money Quantity)
{
    return ChangeStorePartQuantity(OnHand, Store, Part, Quantity, false);
}

void TdmMain::AddStorePartAllocated(int Store, Money Quantity, qint64 Part)
{
    ChangeStorePartQuantity(Allocated, Store, Part, Quantity, false);
}

void TdmMain::AddStorePartOnOrder(int Store, Money Quantity, qint64 Part)
{
    ChangeStorePartQuantity(OnOrder, Store, Part, Quantity, false);
}

// A negative quantity lowers the back orders, down to zero at most.
void TdmMain::AddStorePartBackOrdered(int Store, Money Quantity, qint64 Part)
{
    ChangeStorePartQuantity(BackOrdered, Store, Part, Quantity, false);
}

// Returns on hand less allocated and back-ordered, never below zero: 10 - 4 - 8 gives 0. Stock on
// order is reported but not counted as available. Without a row all quantities are zero.
Money TdmMain::GetStorePartQuantities(int Store, qint64 Part, Money& OnHandQty, Money& OnOrderQty, Money& AllocatedQty,
                                      Money& BackOrderedQty)
{
    if (!m_storeCounters)
        m_storeCounters = std::make_shared<TStoreCounters>();
    std::unique_ptr<DbQuery>& query = m_storeCounters->quantities;
    if (!query)
        query = std::make_unique<DbQuery>(dmMis->sqlConn,
                                          QStringLiteral("SELECT ON_HAND, ON_ORDER, ALLOCATED, BACK_ORDERED FROM STORE_PARTS"
                                                         " WHERE PART_ID = :PART_ID AND STORE_ID = :STORE_ID"));
    query->setTransaction(CallerTransaction());
    query->setParam(QStringLiteral("PART_ID"), Part);
    query->setParam(QStringLiteral("STORE_ID"), Store);
    query->open();
    // The query is kept for the next call, so it is closed on every way out, exceptions included.
    const auto close = qScopeGuard([&] { query->close(); });
    const bool found = !query->eof();
    OnHandQty = found ? moneyOf(query->value(0)) : Money();
    OnOrderQty = found ? moneyOf(query->value(1)) : Money();
    AllocatedQty = found ? moneyOf(query->value(2)) : Money();
    BackOrderedQty = found ? moneyOf(query->value(3)) : Money();
    const Money available = OnHandQty - AllocatedQty - BackOrderedQty;
    return available < Money() ? Money() : available;
}

// The result adds up each store's available quantity after its floor at zero, so a shortage in one
// store does not reduce another's stock. With 10 on hand and 4 allocated in one store, 2 and 5 in
// another, it returns 6 + 0 = 6, though the totals differ by only 3.
Money TdmMain::GetBranchPartQuantities(int Branch, qint64 Part, Money& OnHandQty, Money& OnOrderQty, Money& AllocatedQty,
                                       Money& BackOrderedQty)
{
    OnHandQty = OnOrderQty = AllocatedQty = BackOrderedQty = Money();
    // The branch's stores, read in the caller's transaction (cdsStores
    // holds only the logged-in user's branch).
    DbQuery stores(dmMis->sqlConn, QStringLiteral("SELECT STORE_ID FROM STORES WHERE BRANCH_ID = :BRANCH_ID ORDER BY STORE_ID"));
    stores.setTransaction(CallerTransaction());
    stores.setParam(QStringLiteral("BRANCH_ID"), Branch);
    QList<int> storeIds;
    for (stores.open(); !stores.eof(); stores.next())
        storeIds << stores.value(0).toInt();
    stores.close();
    Money available;
    for (int store : storeIds) {
        Money onHand, onOrder, allocated, backOrdered;
        available += GetStorePartQuantities(store, Part, onHand, onOrder, allocated, backOrdered);
        OnHandQty += onHand;
        OnOrderQty += onOrder;
        AllocatedQty += allocated;
        BackOrderedQty += backOrdered;
    }
    return available;
}

// Without a positive part number, the group comes from the current row of cdsInvParts, so the
// answer depends on where that dataset stands; it is 0 if the dataset is closed or empty.
int TdmMain::GetPartGroup(qint64 Part)
{
    if (Part > 0)
        return PostingPartOrFail(Part).Group;
    if (!cdsInvParts->active() || cdsInvParts->isEmpty())
        return 0;
    return cdsInvParts->fieldByName(QStringLiteral("PART_GROUP")).asInteger();
}
