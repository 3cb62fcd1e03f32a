#pragma once

#include <QDate>

class DbConnection;

// Service documents (PA_SERVICE_PERIODS): their lengths, their approval,
// and the posting of their ticket, paid at once or payable and paid later.
namespace ServicePeriods {

inline constexpr qint16 ServicePeriodRecords = 219;

// A length of service in years, months and days.
struct ServiceLength {
    int Years = 0, Months = 0, Days = 0;
    bool operator==(const ServiceLength&) const = default;
};

// Every 30 days carried into a month and every 12 months into a year.
ServiceLength Normalised(ServiceLength length);
// The service before the stretch and the stretch's own, added and
// normalised.
ServiceLength ServicePeriodGrandTotals(const ServiceLength& before, const ServiceLength& stretch);

// Approves the document in one transaction after the checks of
// RequestApproval: APPROVED 1, the approval date, the approving user.
void Approve(DbConnection& connection, qint64 periodId, qint64 userId, const QDate& approvalDate);

struct ServicePosting {
    qint64 PeriodId = 0;
    qint64 UserId = 0;
    // The bank's ledger account paying the ticket; 0: cash.
    qint64 PayingAccount = 0;
    // The payment date of "Set as paid".
    QDate Today;
};

// Posts the approved document in one transaction, reading it from the
// book. Not posted yet: its voucher of TECKET_AMOUNT + OTHHER_AMOUNT debits
// the travel expenses and credits the paying account when PAID is set,
// else the reimbursement payable; the document is marked POSTED by the
// user with its link group. Posted and unpaid ("Set as paid"): PAID 1 on
// the day given and a voucher from the payable to the paying account in
// the same link group. Any failure leaves none of it. Returns the link
// group.
qint64 Post(DbConnection& connection, const ServicePosting& posting);

}
