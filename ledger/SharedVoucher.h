#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// Vouchers written from a voucher description (routines of the ledger's
// Shared unit): postings without a document frame of the ledger (job
// labour, the payroll's payments, advances and requests) describe their
// voucher in a TJorVochInfo, stage its amounts in dmMain->cdsJournalRows as
// account against counter account, and call CreateJournalVoucher.

struct TJorVochInfo {
    QString Description;
    // A period end date; null: the current period.
    QDate VochPeriod;
    // The origin currency: a CURRENCY_ID from 1 to 27, an ISO number from
    // 28 up, 0 for none.
    int OrgCurrency = 0;
    qint64 SOURCE_KEY = 0;
    qint16 LEDGER_ID = 0;
    qint16 SUB_LEDGER = 0;
    qint16 CLASS_ID = 0;
    int EMPLOYEE_ID = 0;
    int ORIGINATOR = 0;
    int BRANCH_ID = 0;
    // Carried only: vouchers written here never reverse themselves.
    qint16 AutoReverse = 0;
    // The voucher's number taken in the caller's transaction
    // (TdmMis::GetNextTableKeyIn): for a posting of one voucher that ends
    // at once; otherwise in a transaction of its own.
    bool NumberInTransaction = false;
};

// Writes the voucher in the caller's transaction on dmMis->sqlConn and
// returns its key: the header (a new key, the period and its fiscal year,
// today, the description's values, BR_DEP_ID from AccDep, the account-level
// department, when it has a branch department), then per counter-account
// group (index order of cdsJournalRows) one item per account with its total
// and the counter account's item with the negated group total, before the
// group's lines when it is a debit (the number reserved before the group)
// and after them otherwise. A line on an account of a foreign currency is
// followed by its adjustment (rate - 1) x amount on the currency's gain/loss
// account and the opposite amount on the group's counter account, so that
// the voucher still sums to zero. Last the header totals. cdsJournalRows is
// read, not changed.
qint64 CreateJournalVoucher(const TJorVochInfo& info, int AccDep);
