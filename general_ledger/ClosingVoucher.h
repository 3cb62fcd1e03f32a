#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QVariantMap>
#include <memory>
#include <optional>

class DbQuery;

// A voucher the closing steps write line by line on dmMis->sqlConn in the
// transaction given: the header as given (its VOUCHER_ID from KEYS when it
// has none), unposted while its lines are written; then each line numbered
// from 1 (the database moves the balances with them; one statement prepared
// for all the lines); at the end the
// header's debit and credit totals of the lines written and, when the
// header said POSTED 1, its posted mark, in one update. Inserts follow the
// three-try rule.
class TClosingVoucher {
public:
    TClosingVoucher(QVariantMap Header, std::optional<int> Transaction);
    ~TClosingVoucher();

    qint64 key() const { return m_key; }
    int lineCount() const { return m_items; }
    void line(qint64 Account, Money Amount);
    // The totals, and the posting when the header asked for it.
    void finish();

private:
    QVariantMap m_header;
    std::optional<int> m_transaction;
    qint64 m_key = 0;
    int m_items = 0;
    Money m_debit, m_credit; // of the lines written
    bool m_post = false;
    std::unique_ptr<DbQuery> m_line;
};

// The first column of the first row of a query with bound values, in the
// transaction given (none: a read of its own); null without a row.
QVariant SelectClosingValue(const QString& Sql, const QVariantMap& Params, std::optional<int> Transaction = std::nullopt);

// The header values every closing voucher shares: ledger 1, class 25, the
// current employee as writer, no source document, no auto-reverse.
QVariantMap ClosingVoucherHeader(const QDate& Period, int FiscalYear, int Branch, int SubLedger, const QString& Description);
