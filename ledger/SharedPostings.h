#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QtGlobal>
#include <optional>
#include <utility>

// Postings that several modules share and that belong to no one document
// frame (routines of the ledger's Shared unit): the voucher of a teller
// shift's float and the check of the invoices of a customer payment.

// The teller shift being closed, as the job-costing module holds it.
struct TTellerShift {
    qint64 SHIFT_ID = 0;
    int BRANCH_ID = 0;
    int BR_DEP_ID = 0; // branch department, 0 none
    int BR_DIV_ID = 0; // branch division, 0 none
    // The period of the shift's current cash invoice, used when the
    // operating option UseCreaterRecordPeriod is set (null: the current
    // period).
    QDate invoicePeriod;
    int invoiceFiscalYear = 0;
};

// Writes the voucher of a teller shift's float in the caller's transaction
// (the connection's scope) when one is open, else in one of its own: "POS FLOAT RECEIVED, Shift No: " (amount above 0) or "POS FLOAT
// RETURNED, Shift No: " with the shift and the current employee; source the
// shift, ledger 10, sub-ledger 1003, class 16; item 1 the cash transfer
// account (POS_CASH_TRANSFER_ACC) with the amount, item 2 the till account
// (POS_CASH_TILL_ACC) with its negation, each resolved for the shift's
// branch, department and division; then the totals. A missing category may
// be picked for this voucher. A failure rolls back, is kept in
// LastErrorText and raised. Returns the voucher's key.
qint64 CreatePosShiftJournalVoucher(Money amount, const TTellerShift& shift);

// Whether the invoices of a customer payment may go together: all of one
// branch ("Some of the invoices belongs to another branch. Make sure all
// invoices belongs to one branch before posting"), and, with postedCheck,
// all posted ("All invoices should be posted before posting the check").
// The first failure is shown and gives false.
bool CheckPaymentInvoices(const QList<qint64>& invoices, bool postedCheck);
// The same check on the invoices' BRANCH_ID and POSTED as read already (0
// for null; no value for an invoice that is not in the book).
bool CheckPaymentInvoiceRows(const QList<std::optional<std::pair<int, int>>>& rows, bool postedCheck);
