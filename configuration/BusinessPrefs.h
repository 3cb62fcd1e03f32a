#pragma once

#include "foundation/Globals.h"

#include <QList>
#include <QString>
#include <QVariant>

class DbConnection;

// The rules of the business-area preference pages, without a window.
namespace BusinessPrefs {

// The Inventory page's choices: the part group item (0 "Vendor Item" to
// 5 "Sundry Item") and the keys of the chosen store, unit and type (null
// when none is chosen).
struct TInventoryChoice {
    int PartGroupItem = 0;
    QVariant WareHouse;
    QVariant PartUnit;
    QVariant PartType;
};
// Takes the choices into part: the part group always (item + 1), unit and
// type when chosen, the store when chosen. False when no store is chosen:
// the previous store stays.
bool TakeInventoryChoice(Globals::TInventoryPref& part, const TInventoryChoice& choice);

// The contacts kept as cash customers (CONTACT_TYPE 5).
inline constexpr int CashCustomerContactType = 5;
struct TCashCustomer {
    qint64 Id = 0;
    QString Name;
};
// The cash customers by their key, named by last and first name.
QList<TCashCustomer> CashCustomers(DbConnection& conn);
// Adds a cash customer "CASH CUSTOMER" (in the interface language; company
// 0, not female) through the ledger's contacts, which write it at once;
// returns its key.
qint64 CreateCashCustomer();

}
