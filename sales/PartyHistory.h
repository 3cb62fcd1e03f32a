#pragma once

#include "platform/core/Money.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <optional>

// What the transaction history window reads and opens, without a window:
// the party's balance and the document behind a history line.

// The sum of AMOUNT over the party's history lines (customers or vendors)
// as the screens show figures ("12,340.85"); empty when the party has no
// line.
QString PartyHistoryBalance(bool Customers, int PartyId);
// Every party's sum of AMOUNT over its history lines, by its key (a party
// without a line is not there); nullopt when the server refuses the user
// the history.
std::optional<QHash<int, Money>> PartyBalances(bool Customers);

// The document of kind SourceType with key SourceId made current in its
// dataset of the data modules (among the rows they have loaded): answers the
// class of its detail frame; an empty class for a kind without a table.
// A document that is not there raises its message ("Invoice was not
// found", "journal voucher was not found", ...).
QString LocateHistorySource(int SourceType, qint64 SourceId);
