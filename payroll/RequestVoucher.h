#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>

class DbConnection;

// The journal voucher of an approved employee request and its link to the
// request, written in the transaction of the approval.
namespace RequestVoucher {

struct Voucher {
    // Debit and credit ledger accounts.
    qint64 DebitAccount = 0;
    qint64 CreditAccount = 0;
    Money Amount;
    // The translated text; the employee's number is added.
    QString Description;
    // The voucher's period is the one holding this day.
    QDate RequestDate;
    qint64 RequestKey = 0;
    int EmployeeId = 0;
    qint16 SubLedger = 0;
    // The request's record kind: the voucher's CLASS_ID and the link's.
    qint16 RecordKind = 0;
    // The request's link group (0: a new one).
    qint64 RelatedRef = 0;
};

// Stages the one line (debit against credit), writes the voucher in the
// connection's scope transaction (payroll ledger 8, the origin currency and
// branch of the employee's branch, "Branch was not found" without one) and
// links it to the request. Returns the link group.
qint64 Post(DbConnection& connection, int transaction, const Voucher& voucher);

// The ledger account of a company financial category (COMPANY column
// `category`) for the current employee, asked for with the caption when the
// category is missing.
qint64 CompanyCategoryAccount(const char* category, const QString& caption);

}
