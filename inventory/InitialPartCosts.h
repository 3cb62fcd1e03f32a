#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QtGlobal>

// The opening quantities and unit costs of a new company's parts, entered
// in the initial part-cost wizard for one inventory account and one store,
// turned into one inventory adjustment of the initial set-up kind
// (INITIAL_SETUP 1) that the user then corrects and posts. Without a
// window; questions and messages go through the dialog seam.
struct TInitialPartCostRow {
    qint64 PartId = 0;
    Money Quantity;
    Money Cost; // the unit cost
};

// Saves the adjustment (header and one item per row of a quantity other
// than 0, the item's COST the unit cost negated), sets each of those
// parts' AVRG_COST and LAST_COST to its unit cost and adds its quantity to
// the store's ON_HAND, all in one transaction. Each attempt drops what an
// earlier one left pending in the adjustment datasets (dmMain's
// cdsInvAdjustments and cdsInvAdjusItems) and builds it again from the
// rows; a failure is shown and the user asked whether to try again. The
// new adjustment's key, or 0 when there was no store or the user gave up
// (nothing saved, nothing left pending).
qint64 SaveInitialPartCosts(qint64 InventoryAcc, int Store, const QList<TInitialPartCostRow>& Rows);

// The parts the wizard lists: vendor parts and products (PART_GROUP below
// 3) of dmMain->cdsInvParts.
QList<qint64> InitialCostParts();

// The parts of dmMain->cdsInvParts of the chosen group, type or field (0:
// not chosen): those the wizard's "Remove from list" takes off its list.
QList<qint64> PartsOfKinds(int Group, int Type, int Field);

// The company's inventory categories (of vendor parts and of products), the
// only ones the wizard's account search offers.
QList<int> InventoryCategories();

// Sets the company's inventory cost method (1 average, 2 first in first
// out, 3 last in first out) and saves the company row.
void SetCostMethod(int Method);

// What an inventory account already holds: its ledger balance up to the
// period of today ("Inventory amount"), the value of its cost layers
// ("Entered inventory cost", the average-cost table under the average
// method, else the layers of first in first out and last in first out) and
// the parts those layers cost, which leave the wizard's list.
struct TInventoryAccountCosts {
    Money InventoryAmount;
    Money EnteredCost;
    QList<qint64> CostedParts;
    // The balance left for the wizard's rows.
    Money Balance(const QList<TInitialPartCostRow>& Rows) const;
};
TInventoryAccountCosts InventoryAccountCosts(qint64 InventoryAcc);
