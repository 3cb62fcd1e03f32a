#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QVariantMap>
#include <optional>

// A voucher the closing steps write line by line on dmMis->sqlConn in the
// transaction given: the header as given (its VOUCHER_ID from KEYS when it
// has none), then each line numbered from 1, moving the account's balance
// in the voucher's period unless told not to; the header's debit and
// credit totals from its lines at the end. Inserts follow the three-try
// rule.
class TClosingVoucher {
public:
    TClosingVoucher(QVariantMap Header, std::optional<int> Transaction);

    qint64 key() const { return m_key; }
    int lineCount() const { return m_items; }
    // Writes a line; MoveBalance false leaves the balance to the caller.
    void line(qint64 Account, Money Amount, bool MoveBalance = true);
    void writeTotals();

private:
    QVariantMap m_header;
    std::optional<int> m_transaction;
    qint64 m_key = 0;
    int m_items = 0;
    QDate m_period;
    int m_fiscalYear = 0;
};

// The first column of the first row of a query with bound values, in the
// transaction given (none: a read of its own); null without a row.
QVariant SelectClosingValue(const QString& Sql, const QVariantMap& Params, std::optional<int> Transaction = std::nullopt);

// The header values every closing voucher shares: ledger 1, class 25, the
// current employee as writer, no source document, no auto-reverse.
QVariantMap ClosingVoucherHeader(const QDate& Period, int FiscalYear, int Branch, int SubLedger, const QString& Description);
