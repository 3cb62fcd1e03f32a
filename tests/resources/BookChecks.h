#pragma once

#include <QStringList>

class DbConnection;

// An accountant's checks of a whole company book. Each answers one line per
// fault found (none: the book holds).
namespace BookChecks {

// Vouchers whose items do not sum to 0, or whose header totals are not the
// sums of their debit and credit items.
QStringList unbalancedVouchers(DbConnection& book);

// Every period balance cell of the accounts (GL_ACC_BALANCES), customers
// (CUST_ACC_TOTALS) and vendors (VEND_ACC_TOTALS) against what counts for
// it, in the cell of its period (its number in its fiscal year, the year's
// closing date 13, a voucher of the year's closing, PERIOD_NO 13, in 13
// whatever its date; an empty cell is 0): the items of an account's
// vouchers that count (those of the entry screen from their save, a
// document's voucher once posted; a voucher without a period has no cell
// yet), the history lines of a customer or vendor.
QStringList balanceDifferences(DbConnection& book);

// What each branch's warehouses hold of a part (ON_HAND) against what its
// cost layers on the branch's inventory accounts still hold (first in
// first out and last in first out layers, or the average row). A stock
// document saved and not yet posted (a sale whose posting lost to another
// workstation, or was stopped) has moved the one with its save and not
// the other: they agree once it is posted.
QStringList stockDifferences(DbConnection& book);

// Documents posted halfway: a posted document without its voucher (those
// whose posting always writes one), and a document's voucher whose
// document is not posted.
QStringList halfPostedDocuments(DbConnection& book);

// Jobs closed halfway: a cost centre's labour cost (LABOR_COST) against the
// labour of its hour items marked costed; a job with costed hours without
// a labour voucher linked to it (or whose link group is not the job's); a
// labour voucher (ledger 8, class 10, and not a pay period's) linked to no
// job.
QStringList halfClosedJobs(DbConnection& book);

// Pay periods posted halfway: a posted period (state 3) without a voucher
// in its link group, a voucher linked to a period that is not posted, and
// a period whose salaries were run (state 2) without the pay's journal
// lines.
QStringList halfPostedPayPeriods(DbConnection& book);

// Exchange rates apart from their audit: a rate row whose last audit line
// gives another rate than the one stored.
QStringList ratesApartFromTheirAudit(DbConnection& book);

// Every check above, the faults of all.
QStringList allFaults(DbConnection& book);

// Every check but the stock's: the faults of a book that may hold
// documents saved and not yet posted.
QStringList allFaultsButStock(DbConnection& book);

}
