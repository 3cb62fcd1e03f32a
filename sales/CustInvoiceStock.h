#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QVariant>
#include <QtGlobal>

class ClientDataSet;

// The stock a customer invoice that stands alone (neither sale order nor
// project) takes from its warehouse: taken when it is saved, moved when its
// items or its warehouse change, given back when it is deleted. An
// invoice of an order or a project never moves stock (its stock left with
// the order's shipments). Statements run in the save's transaction
// (dmMain->CallerTransaction()).

// A move of a save: quantity subtracted from ON_HAND of the part in the
// store (a negative quantity gives stock back).
struct TStockMove {
    qint64 part = 0;
    QVariant store;
    Money quantity;
};
// The moves of a save in their order, by the guarded updates of the
// document screens: the counters of each store's parts read by one
// statement, each then moved by one guarded update of the value read (the
// whole way, read again, when another workstation moved it meanwhile, or
// it is empty or missing). Nothing for part 0, quantity 0 or a part of
// PART_GROUP above 2.
void UpdateStorePartsOnHand(const QList<TStockMove>& Moves);

// The save's side effects, for the master/detail save's callbacks. Before
// the save the frame calls PrepareInvoiceStockSave on the invoice's header
// row: the old and new store (DocumentSaveContext) become its STORE_ID,
// and the items as stored are remembered.
void PrepareInvoiceStockSave(ClientDataSet& Header);
// Header callback (dmMis->cdsParentDelta): a change of warehouse moves the
// stored items that the item changes do not touch from the old warehouse
// to the new one.
void InvoiceStockHeaderCallback();
// Item callback (dmMis->cdsChildDelta): an item's old quantity goes back to
// the old warehouse, its new quantity is taken from the new one.
void InvoiceStockItemCallback();
// The stock moves of the item changes (dmMis->cdsChildDelta): a sale takes
// an item's new quantity from DocumentSaveContext.NewStore and gives its
// old one back to OldStore; a return (Returning) the other way round.
void MoveItemDeltaStock(bool Returning);
