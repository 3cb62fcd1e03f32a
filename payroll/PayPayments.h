#pragma once

#include "platform/core/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

// Payment processing of a posted pay period, without a window: the checks
// of the employees and the beneficiaries (PA_PAYMENT_CHECKS), the bank wage
// lists, one per beneficiary, per employee bank and for cash
// (PA_BANK_WAGES_LISTS), the payment journal lines kept in the period's
// CHECK_JOUR_VOUCH_FILE, and their posting.

// CHECK_STATUS of a check.
enum class PayCheckStatus {
    Generated = 0,
    Posted = 1,
    Printed = 2,
};

// What a generation tells beside its rows: the employees that got no check
// or no reference ("LAST_NAME; NAME: " and the reason), in list order.
struct PaymentGeneration {
    QStringList Failed;
    int Checks = 0;
    int Lists = 0;
};

// The bank list text as EMP_LIST holds it: UTF-8 with a byte-order mark,
// each line ended by CR LF.
QByteArray BankListBytes(const QStringList& lines);
// The text of stored list bytes (the byte-order mark decides the encoding).
QString BankListText(const QByteArray& bytes);
// An amount of a bank list: "." as decimal separator, no thousands
// separator, no trailing zeros, whatever the user's language.
QString BankListAmount(const Money& amount);

// Whether the period holds bank wage lists of an earlier generation.
bool PaymentsGenerated(qint64 PeriodId);

// Generates the payments of the period (state 3, payments not posted) in
// one transaction on dmMis->sqlConn: the lists and checks of an earlier
// generation deleted, then per employee of the period's branch and pay
// period type his net pay (earnings and items not of the salary less
// deductions and statutory deductions) into his bank's list (BANK_ID 0:
// the cash list, his line crediting the cash account), his statutory
// deductions and the employer's contributions into the lists of their
// beneficiaries, a check per employee and per beneficiary, the journal
// lines and CHECK_DATE. An employee whose net pay is 0 or less gets no
// check, line or list line and is listed. When the period holds lists
// already, ConfirmReplace is asked first; false leaves everything as it
// was and gives nullopt. Refused once a check of the period is posted or
// printed, and for a period not in state 3.
std::optional<PaymentGeneration> GeneratePayments(qint64 PeriodId, const std::function<bool()>& ConfirmReplace);

// Posts the generated payments of the period in one transaction: the
// journal lines of CHECK_JOUR_VOUCH_FILE as payment vouchers (ledger 8,
// 802, class 10; one per department of the credit accounts when the
// company keeps a department chart) linked with the period in its link
// group, the checks marked posted, and last the period moved from state 3
// to 5 with CUTOFF_DATE. Refuses "checks have been issued" once posted and
// "The pay period has not been processed" before a generation.
void PostPayments(qint64 PeriodId);

// The periods a Post posts: the current one; for a user above level 3 in a
// company of several branches every generated and unposted period.
std::vector<qint64> PaymentPeriodsToPost(qint64 CurrentPeriodId);
