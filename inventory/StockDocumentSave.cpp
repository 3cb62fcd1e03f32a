#include "inventory/StockDocumentSave.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QMap>
#include <QSet>
#include <QVariant>
#include <algorithm>

namespace {
Money quantityOf(const Field& field)
{
    return field.isNull() ? Money() : field.asMoney();
}

// A part of a group above 2 (services and customer-paid costs) keeps no
// stock.
bool keepsNoStock(qint64 part)
{
    return !dmMain->LocateInvPart(part) || dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_GROUP")).asInteger() > 2;
}

// A quantity as a user writes it: no trailing zeros after the point.
QString quantityText(Money quantity)
{
    QString text = quantity.toString(Money::Decimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

struct TLine {
    int itemNo = 0;
    qint64 part = 0;
    Money quantity;
    Money delivered;
};
}

struct TStockDocumentSave::Private {
    Private(ClientDataSet& header, ClientDataSet& items, QList<TStoreColumn> stores)
        : header(header), items(items), stores(std::move(stores))
    {
    }

    // A line of the part into the store, sign -1 taking it back: its
    // quantity on hand, or for a reserving store its undelivered units
    // allocated and its delivered ones off hand.
    void move(int store, const TStoreColumn& column, const TLine& line, int sign)
    {
        if (store == 0 || line.part == 0 || keepsNoStock(line.part))
            return;
        const std::int64_t s = column.sign * sign;
        if (!column.reserves) {
            if (line.quantity.isZero())
                return;
            const std::optional<Money> onHand = dmMain->AddStorePartOnHand(line.part, store, line.quantity.multipliedBy(s));
            if (column.holds && onHand) {
                THeld& held = holding[{store, line.part}];
                held.onHand = *onHand;
                held.lowered = held.lowered || s < 0;
            }
            return;
        }
        const Money reserved = line.quantity - line.delivered;
        if (!reserved.isZero())
            dmMain->AddStorePartAllocated(store, reserved.multipliedBy(s), line.part);
        if (!line.delivered.isZero())
            dmMain->AddStorePartOnHand(line.part, store, -line.delivered.multipliedBy(s));
    }
    // A line into the stores of the header, oldStores or new ones; sign -1
    // takes it back.
    void moveLine(const TLine& line, bool oldStores, int sign)
    {
        for (int i = 0; i < stores.size(); ++i)
            move(oldStores ? oldStore[i] : newStore[i], stores[i], line, sign);
    }
    bool reserves() const
    {
        return std::any_of(stores.cbegin(), stores.cend(), [](const TStoreColumn& store) { return store.reserves; });
    }
    bool isSigned() const
    {
        return std::any_of(stores.cbegin(), stores.cend(), [](const TStoreColumn& store) { return store.isSigned; });
    }

    // Refuses the save when a store that must hold what leaves it was left
    // with less than nothing of a part the save took out of it.
    void checkHeld() const
    {
        for (auto it = holding.cbegin(); it != holding.cend(); ++it) {
            const auto [store, part] = it.key();
            const Money onHand = it.value().onHand;
            if (!it.value().lowered || onHand >= Money())
                continue;
            Money taken;
            for (const TLine& line : asTheyStand)
                if (line.part == part)
                    taken += line.quantity;
            DbQuery names(dmMis->sqlConn, QStringLiteral("SELECT S.NAME, P.DESCRIPTION FROM STORES S, PARTS P"
                                                         " WHERE S.STORE_ID = :STORE AND P.PART_ID = :PART"));
            names.setTransaction(dmMain->CallerTransaction());
            names.setParams({{QStringLiteral("STORE"), store}, {QStringLiteral("PART"), part}});
            names.open();
            throw AppError(tr("The store \"%1\" holds %2 of \"%3\": the movement cannot take %4 out of it")
                               .arg(names.value(0).toString(), quantityText(onHand + taken), names.value(1).toString(),
                                    quantityText(taken)));
        }
    }

    ClientDataSet& header;
    ClientDataSet& items;
    QList<TStoreColumn> stores;
    QList<int> oldStore;
    QList<int> newStore;
    QList<TLine> asTheyStand;
    // Of a store that must hold what leaves it and a part the save moved
    // there: the quantity on hand the last move wrote, and whether the save
    // took any out.
    struct THeld {
        Money onHand;
        bool lowered = false;
    };
    QMap<std::pair<int, qint64>, THeld> holding;
};

TStockDocumentSave::TStockDocumentSave(ClientDataSet& Header, ClientDataSet& Items, QList<TStoreColumn> Stores)
    : d(std::make_unique<Private>(Header, Items, std::move(Stores)))
{
    for (const TStoreColumn& store : d->stores)
        d->oldStore << Header.fieldByName(store.column).asInteger();
    d->newStore = d->oldStore;
    if (!Items.active())
        return;
    if (Items.state() == DataSetState::Edit || Items.state() == DataSetState::Insert)
        Items.post();
    const int at = Items.recNo();
    const bool delivers = d->reserves();
    for (Items.first(); !Items.eof(); Items.next())
        d->asTheyStand.append({Items.fieldByName(QStringLiteral("ITEM_NO")).asInteger(),
                               Items.fieldByName(QStringLiteral("PART_ID")).asLargeInt(),
                               quantityOf(Items.fieldByName(QStringLiteral("QUANTITY"))),
                               delivers ? quantityOf(Items.fieldByName(QStringLiteral("DELIVERED"))) : Money()});
    if (at > 0)
        Items.setRecNo(at);
}

TStockDocumentSave::~TStockDocumentSave() = default;

QList<TStockDocumentSave::TStoreColumn> TStockDocumentSave::MovementStores()
{
    return {{QStringLiteral("FROM_STORE"), -1, false, false, true}, {QStringLiteral("TO_STORE"), 1}};
}

QList<TStockDocumentSave::TStoreColumn> TStockDocumentSave::AdjustmentStores()
{
    return {{QStringLiteral("STORE_ID"), 1, false, true}};
}

QList<TStockDocumentSave::TStoreColumn> TStockDocumentSave::ProductionStores()
{
    return {{QStringLiteral("STORE_ID"), 1}};
}

QList<TStockDocumentSave::TStoreColumn> TStockDocumentSave::RequestStores()
{
    return {{QStringLiteral("STORE_ID"), 1, true}};
}

bool TStockDocumentSave::QuantitiesAreValid() const
{
    if (dmMis->Deleting)
        return true;
    const bool delivers = d->reserves();
    for (const TLine& line : d->asTheyStand) {
        if (line.quantity.isZero()) {
            ShowTranslatedMessage(QStringLiteral("Quantity can not be 0"));
            return false;
        }
        if (!d->isSigned() && (line.quantity < Money() || line.delivered < Money())) {
            ShowTranslatedMessage(QStringLiteral("A quantity can not be negative"));
            return false;
        }
        if (delivers && line.delivered > line.quantity) {
            ShowTranslatedMessage(QStringLiteral("Delivered can not be more than requested"));
            return false;
        }
    }
    return true;
}

bool TStockDocumentSave::Save()
{
    if (!QuantitiesAreValid())
        return false;
    return SaveMasterDetail(d->header, d->items, [this] { ParentDeltaCallback(); }, [this] { ChildDeltaCallback(); });
}

void TStockDocumentSave::ParentDeltaCallback()
{
    ClientDataSet& delta = *dmMis->cdsParentDelta;
    for (delta.first(); !delta.eof(); delta.next()) {
        const UpdateStatus status = delta.updateStatus();
        for (int i = 0; i < d->stores.size(); ++i) {
            const Field& store = delta.fieldByName(d->stores[i].column);
            if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted)
                d->oldStore[i] = d->newStore[i] = store.asInteger();
            else if (status == UpdateStatus::Unmodified)
                d->oldStore[i] = store.asInteger();
            else if (store.changed() && !store.isNull())
                d->newStore[i] = store.asInteger();
        }
        if (status == UpdateStatus::Inserted || status == UpdateStatus::Deleted)
            return;
    }
    if (d->oldStore == d->newStore)
        return;
    // The lines the item change log names move by the items' callback.
    QSet<int> changed;
    ClientDataSet& items = *dmMis->cdsChildDelta;
    if (items.active())
        for (items.first(); !items.eof(); items.next())
            changed.insert(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger());
    for (int i = 0; i < d->stores.size(); ++i) {
        if (d->oldStore[i] == d->newStore[i])
            continue;
        for (const TLine& line : d->asTheyStand) {
            if (changed.contains(line.itemNo))
                continue;
            d->move(d->oldStore[i], d->stores[i], line, -1);
            d->move(d->newStore[i], d->stores[i], line, 1);
        }
    }
    // Without item changes no callback follows this one.
    if (changed.isEmpty())
        d->checkHeld();
}

void TStockDocumentSave::ChildDeltaCallback()
{
    ClientDataSet& delta = *dmMis->cdsChildDelta;
    if (!delta.active())
        return;
    const Field& partField = delta.fieldByName(QStringLiteral("PART_ID"));
    const Field& quantityField = delta.fieldByName(QStringLiteral("QUANTITY"));
    const Field* deliveredField = d->reserves() ? &delta.fieldByName(QStringLiteral("DELIVERED")) : nullptr;
    // A changed row takes the values it does not change from the row
    // before it.
    const auto take = [](const Field* field, Money& value, bool changedOnly) {
        if (field && (!changedOnly || (field->changed() && !field->isNull())))
            value = quantityOf(*field);
    };
    TLine line;
    for (delta.first(); !delta.eof(); delta.next()) {
        const UpdateStatus status = delta.updateStatus();
        const bool changedOnly = status == UpdateStatus::Modified;
        if (!changedOnly || (partField.changed() && !partField.isNull()))
            line.part = partField.asLargeInt();
        take(&quantityField, line.quantity, changedOnly);
        take(deliveredField, line.delivered, changedOnly);
        // The values before a change and a deleted line go back out of the
        // old stores; a line as it is now goes into the new ones.
        const bool before = status == UpdateStatus::Unmodified || status == UpdateStatus::Deleted;
        d->moveLine(line, before, before ? -1 : 1);
    }
    d->checkHeld();
}
