#pragma once

#include "configuration/PrefSection.h"

#include <QList>
#include <QString>
#include <QVariant>

class DbConnection;

// The business-area preference pages' parts of PrefRec and their rules,
// without a window.
namespace BusinessPrefs {

inline constexpr PrefSection<Globals::TInventoryPref> Inventory{&Globals::TPrefRec::Inventory, Globals::WriteInventoryPrefs};
inline constexpr PrefSection<Globals::TSalesPref> Sales{&Globals::TPrefRec::Sales, Globals::WriteSalesPrefs};
inline constexpr PrefSection<Globals::TAccRecPref> AccRec{&Globals::TPrefRec::AccRec, Globals::WriteReceivablePrefs};
inline constexpr PrefSection<Globals::TPurchasePref> Purchase{&Globals::TPrefRec::Purchase, Globals::WritePurchasingPrefs};
inline constexpr PrefSection<Globals::TAccPayPref> AccPay{&Globals::TPrefRec::AccPay, Globals::WritePayablePrefs};
inline constexpr PrefSection<Globals::TCashPref> CashInv{&Globals::TPrefRec::CashInv, Globals::WriteCashInvoicePrefs};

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
// Adds a cash customer "CASH CUSTOMER" (company 0, not female) through
// the ledger's contacts, which write it at once; returns its key.
qint64 CreateCashCustomer();

}
