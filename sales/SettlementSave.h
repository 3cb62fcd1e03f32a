#pragma once

#include "platform/core/Money.h"
#include "platform/db/DbQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

class ClientDataSet;

// What the saves of the documents that settle invoices share (customer
// payments, vendor checks, transfers): the guarded change of an invoice's
// settled columns, the refusals before anything is written, the document's
// totals from its lines, and the deletion of a whole unposted document.

// Amounts added to columns of one row, in the save's transaction
// (dmMain->CallerTransaction()): the values read are bound into the
// update's condition, so that a change by another workstation in between
// changes no row and the read is made again; three tries, then "Tried 3
// times to apply this SQL Statement with no success, (" and the statement.
// A missing row fails with Missing (translated) and the read statement.
// The table, key and column names are the caller's constants.
class TGuardedAddition {
public:
    TGuardedAddition(const QString& Table, const QString& KeyColumn, const QStringList& Columns, const char* Missing);
    // Nothing for key 0 or amounts that are all 0.
    void add(qint64 Key, const QList<Money>& Amounts);

private:
    QStringList m_columns;
    const char* m_missing;
    DbQuery m_read;
    DbQuery m_update;
    std::optional<int> m_transaction;
};

// The lines' change log (dmMis->cdsChildDelta, INVOICE_ID and the amount
// columns, in the order of the addition's columns) settled into the
// invoices: an inserted line's amounts added to its invoice, a deleted
// one's taken back, a changed line's former amounts taken back and its new
// ones added when its invoice or an amount changed (a column left
// unchanged keeps its former value).
void SettleLineChanges(ClientDataSet& Delta, const QStringList& AmountColumns, TGuardedAddition& Addition);
// Two lines of the document on one invoice (INVOICE_ID, ITEM_NO): "The
// invoice is already on line " and the earlier line's number.
void RefuseRepeatedInvoices(const ClientDataSet& Lines);
// POSTED of the document's row in the book, read in the caller's
// transaction when there is one (Table and KeyColumn the program's own
// names); false when there is no such row.
bool PostedInBook(const QString& Table, const QString& KeyColumn, qint64 Key);
// A document posted meanwhile (by another workstation), read in the save's
// transaction: "Already posted".
void RefusePostedMeanwhile(const QString& Table, const QString& KeyColumn, qint64 Key);
// The whole unposted document deleted, its lines and header in one save
// with the save's callbacks (dmMis->Deleting set while it runs); "Already
// posted" for a posted one.
void DeleteUnpostedDocument(ClientDataSet& Header, ClientDataSet& Items, const std::function<void()>& HeaderCallback,
                            const std::function<void()>& ItemsCallback);
// The document's NET_PAY_AMOUNT and DISCOUNT_AMOUNT made the sums of its
// lines' PAYMENT_AMOUNT and CASH_DISCOUNT (the header put in edit only when
// a total is missing or differs).
void SetSettlementTotals(ClientDataSet& Header, const ClientDataSet& Lines);
