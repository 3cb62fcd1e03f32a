#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QtGlobal>

// A credit card's statements: card-book transactions put on a statement,
// and the statement's adjustment voucher (ledger 1, sub-ledger 113, class
// 234, source the statement). Each transaction's amount leaves the account
// it was booked on, its local total (the amount the statement charged in
// the company currency) goes to the card's local-currency account (the
// account of the same category without a cost component) and the rest to
// the company currency's exchange gain/loss account. Everything is read by
// bound keys and written in one transaction; the card-book rows are left as
// they are.
namespace CardStatementPosting {

// One staged line of the voucher: an account and its signed amount (debit
// positive).
struct TLine {
    qint64 AccountId = 0;
    Money Amount;
    bool operator==(const TLine&) const = default;
};

// A transaction of the statement: the account it was booked on, its amount
// and its local total.
struct TItem {
    qint64 AccountId = 0;
    qint64 LocalAccountId = 0;
    Money Amount;
    Money LocalTotal;
};

// The three lines of one transaction for a card of that kind (0 customer
// payment processing, 1 company purchase payment), against the gain/loss
// account: they add up to zero.
QList<TLine> ItemLines(int cardType, const TItem& item, qint64 gainLossAccount);
// The lines of the whole statement summed per account, in the order the
// accounts first come: the items' accounts and the gain/loss account
// (withoutLocal), or the local-currency accounts, which close the voucher's
// control group.
QList<TLine> StatementLines(int cardType, const QList<TItem>& items, qint64 gainLossAccount, bool withoutLocal);

// Writes the statement's adjustment voucher and marks the statement posted
// (POSTED 1, RELEATED_REC_REF the voucher, EMPLOYEE_ID the poster); returns
// the voucher. Refused before anything is written: no such statement or
// card ("Was not able to get card id"), a posted statement ("The statement
// is already been posted"), a statement without transactions, a
// transaction without local total, no gain/loss category of the company
// currency or no local-currency account of a transaction's category. Any
// failure while writing leaves no voucher and the statement unposted.
qint64 PostCardStatement(qint64 statementId);

// Puts the card's transactions that are on no statement onto the
// statement, in one transaction; a posted statement refuses. Returns how
// many of them have no local total yet.
int AddItemsToStatement(qint64 statementId, const QList<qint64>& entryIds);

// Whether the logged-in user may change a statement (posted or not): a
// posted one only above security level 3; an open one a department head,
// a branch manager or a user above level 1.
bool StatementMayBeEdited(bool posted);

// Deletes an unposted statement; its transactions go back to no statement.
void DeleteStatement(qint64 statementId);

}
