#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>

class DbConnection;

// The journal voucher of an employee request (a loan's payment, a service
// document's ticket): one line, debit against credit, written in the
// caller's transaction on dmMis->sqlConn and linked with the request.
struct RequestVoucher {
    qint64 Debit = 0;
    qint64 Credit = 0;
    Money Amount;
    // The description's text; the employee's number follows it.
    QString Description;
    // The voucher's period is the period of this date in the current year.
    QDate Date;
    qint64 RequestKey = 0;
    int EmployeeId = 0;
    int UserId = 0;
    qint16 SubLedger = 0;
    // The request's record kind: the voucher's CLASS_ID and the link's kind.
    qint16 RecordKind = 0;
    // The request's link group; 0 starts a new one.
    qint64 LinkGroup = 0;
};

// Stages the line in dmMain->cdsJournalRows (emptied first), writes the
// voucher (payroll ledger 8, the origin currency of the employee's branch,
// "Branch was not found" without one) and links it with the request as a
// journal voucher (kind 25). Returns the link group.
qint64 WriteRequestVoucher(DbConnection& connection, int transaction, const RequestVoucher& voucher);

// The account of the financial category for the employee: a category not
// set asks for one as AskMissingAccount does; raises when none results.
qint64 EmployeeCategoryAccount(int category, int employeeId, const QString& caption);
