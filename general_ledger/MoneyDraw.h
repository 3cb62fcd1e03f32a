#pragma once

#include <QtGlobal>

class ClientDataSet;

// Owners' drawings (MONEY_DRAWS through dmMain->cdsMoneyDraws): money the
// owners draw out of the business, one entry per drawing, each turned into
// a journal voucher left unposted for review: the company's dividend
// category's account is debited with the amount, the entry's bank, cash or
// dividend-payable account credited.
namespace MoneyDraw {

// Whether the current user may change entries: the head of his
// department, the manager of his branch, or a security level above 1.
bool EditingIsAllowed();

// "&Post" is offered: no pending edit or change, and the current entry is
// not posted (POSTED 0 or empty).
bool PostAllowed(const ClientDataSet& draws);

// Writes the voucher of the current entry of dmMain->cdsMoneyDraws in one
// transaction of its own and marks the entry (POSTED 1, VOUCHER_ID). The
// voucher: the working period of the accounting preferences (when one is
// set) or today's period, its fiscal year, "Money drawing by owners ",
// source the entry, ledger 1, sub-ledger 103, class 235, the current
// employee and his branch, BR_DEP_ID the branch's administering unit;
// items (1, dividend account, +amount) and (2, entry's account, -amount),
// with its totals; unposted. Without a dividend category the user may pick
// one for this voucher ("The financial catagory for the Dividend account
// was not found" otherwise). An entry without an amount writes nothing and
// shows "No amount was set": the result is 0. A failure rolls everything
// back (the entry stays unposted) and is raised.
qint64 PostMoneyDraw();

}
