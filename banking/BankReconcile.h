#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QtGlobal>

class ClientDataSet;

// Reconciling a bank's entries with its statement: the entries ticked on
// the screen are marked reconciled with the date they were ticked on, all
// in one transaction; "UnReconcile all records" returns one bank's entries
// to unreconciled and leaves a row in AUDIT_LOG. Both are for a user with
// the general-ledger bit or a security level above 1; anybody else is
// refused before anything is written.
namespace BankReconcile {

// The figures of the reconciliation screen: Balance, the sum of the bank's
// entries; Adjusted, the sum of the ticked ones; Outstanding, the rest.
struct TTotals {
    Money Balance;
    Money Adjusted;
    Money Outstanding;
};

// An entry ticked on the screen and the date it was ticked on (none: today).
struct TTicked {
    qint64 EntryId = 0;
    QDate ReconcileDate;
};

// The totals of the rows of the reconciliation dataset (its AMOUNT and
// SELECTED), whatever row it is on; the current row stays current.
TTotals Totals(ClientDataSet& rows);
// The rows of the dataset whose SELECTED is 1, in the dataset's order,
// with their R_DATE.
QList<TTicked> TickedRows(ClientDataSet& rows);

// Whether the logged-in user may reconcile or unreconcile.
bool MayReconcile();

// Marks the entries of the bank reconciled (RECONCILED 1, R_DATE the date
// ticked) in one transaction: an entry that is not the bank's, or any
// failure, leaves every entry as it was. Returns the number marked.
int ReconcileSelected(int bankId, const QList<TTicked>& ticked);
// Returns every entry of the bank to unreconciled (RECONCILED 0, no R_DATE)
// and writes the audit row, in one transaction; other banks' entries stay
// as they are. Returns the number of entries that were reconciled.
int UnReconcileAll(int bankId);

}
