#pragma once

#include "platform/core/Money.h"

#include <QVariant>
#include <QtGlobal>

class ClientDataSet;

// The stock a customer invoice that stands alone (neither sale order nor
// project) takes from its warehouse: taken when it is saved, moved when its
// items or its warehouse change, given back when it is deleted. An
// invoice of an order or a project never moves stock (its stock left with
// the order's shipments). Statements run in the save's transaction
// (dmMain->CallerTransaction()).

// Subtracts Quantity from ON_HAND of the part in the store (a negative
// quantity gives stock back) by the guarded update of the document
// screens; nothing for part 0, quantity 0 or a part of PART_GROUP above 2.
void UpdateStorePartOnHand(qint64 PartId, const QVariant& StoreId, Money Quantity);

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
