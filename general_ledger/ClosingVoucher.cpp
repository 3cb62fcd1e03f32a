/*
 * Writes a journal voucher in three stages: the constructor inserts the header, line() inserts the
 * items and sums them, and finish() stores the totals and the posted mark. The caller has to call
 * finish() after the last line, since the destructor writes nothing and the voucher would stay
 * unposted without these totals. All statements run in the transaction given to the constructor.
 * The two free functions build the common header and read a single value.
 */
#include "general_ledger/ClosingVoucher.h"

#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QStringList>

TClosingVoucher::TClosingVoucher(QVariantMap Header, std::optional<int> Transaction)
    : m_header(std::move(Header)), m_transaction(Transaction)
{
    m_key = m_header.value(QStringLiteral("VOUCHER_ID")).toLongLong();
    if (m_key == 0) {
        // A missing VOUCHER_ID reads as 0 and draws a new key. It goes back into the map because
        // the insert takes its columns from there.
        m_key = dmMis->GetNextTableKey(QStringLiteral("JOURNAL_VOUCHERS"));
        m_header.insert(QStringLiteral("VOUCHER_ID"), m_key);
    }
    // The wish to post is read before the next line overwrites it with 0.
    m_post = m_header.value(QStringLiteral("POSTED")).toInt() == 1;
    m_header.insert(QStringLiteral("POSTED"), 0);
    // The columns are the program's own names, never outside input.
    const QStringList columns = m_header.keys();
    // The map's keys serve as both columns and parameters: PERIOD and POSTED give "(PERIOD,
    // POSTED) VALUES (:PERIOD, :POSTED)".
    DbQuery insert(dmMis->sqlConn, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (%1) VALUES (:%2)")
                                       .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
    insert.setTransaction(m_transaction);
    insert.setParams(m_header);
    ExecuteChangingARow(insert);
}

// Defined here because the header only declares DbQuery, and unique_ptr needs the complete type to
// delete it.
TClosingVoucher::~TClosingVoucher() = default;

void TClosingVoucher::line(qint64 Account, Money Amount)
{
    // The values bound by their places, without finding their names.
    if (!m_line) {
        m_line = std::make_unique<DbQuery>(dmMis->sqlConn, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO,"
                                                                          " ACCOUNT_ID, AMOUNT) VALUES (:VOUCHER_ID, :ITEM_NO,"
                                                                          " :ACCOUNT_ID, :AMOUNT)"));
        m_line->setTransaction(m_transaction);
        // Place 0 is bound once and kept for all lines; the places follow the order of the markers
        // in the statement.
        m_line->setParamAt(0, m_key);
    }
    m_line->setParamAt(1, ++m_items);
    m_line->setParamAt(2, Account);
    m_line->setParamAt(3, QVariant::fromValue(Amount));
    // Totals grow only after the insert succeeded. Amounts keep their sign: lines of 100 and -100
    // give a debit of 100 and a credit of -100.
    ExecuteChangingARow(*m_line);
    (Amount > Money() ? m_debit : m_credit) += Amount;
}

void TClosingVoucher::finish()
{
    // Every line of the voucher went through line(): its totals are known
    // without reading the lines back, and go with the posted mark (the
    // database checks the lines' balance as the voucher is posted).
    DbQuery totals(dmMis->sqlConn, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT, CREDIT_AMOUNT = :CREDIT,"
                                                  " POSTED = :POSTED WHERE VOUCHER_ID = :VOUCHER_ID"));
    totals.setTransaction(m_transaction);
    totals.setParams({{QStringLiteral("VOUCHER_ID"), m_key}, {QStringLiteral("DEBIT"), QVariant::fromValue(m_debit)},
                      {QStringLiteral("CREDIT"), QVariant::fromValue(m_credit)}, {QStringLiteral("POSTED"), m_post ? 1 : 0}});
    ExecuteChangingARow(totals);
}

QVariantMap ClosingVoucherHeader(const QDate& Period, int FiscalYear, int Branch, int SubLedger, const QString& Description)
{
    const QVariant employee = dmMis->cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).value();
    // POSTED is not among these values, so the voucher stays unposted unless the caller adds it.
    return {{QStringLiteral("PERIOD"), Period},
            {QStringLiteral("FISCAL_YEAR"), FiscalYear},
            {QStringLiteral("DESCRIPTION"), Description},
            {QStringLiteral("LEDGER_ID"), 1},
            {QStringLiteral("SUB_LEDGER"), SubLedger},
            {QStringLiteral("CLASS_ID"), 25},
            {QStringLiteral("EMPLOYEE_ID"), employee},
            {QStringLiteral("ORIGINATOR"), employee},
            {QStringLiteral("BRANCH_ID"), Branch},
            {QStringLiteral("AUTO_REVERSE"), 0}};
}

QVariant SelectClosingValue(const QString& Sql, const QVariantMap& Params, std::optional<int> Transaction)
{
    DbQuery query(dmMis->sqlConn, Sql);
    query.setTransaction(Transaction);
    query.setParams(Params);
    query.open();
    // A null result can mean no row or a null column; the caller cannot tell them apart.
    const QVariant value = query.eof() ? QVariant() : query.value(0);
    query.close();
    return value;
}
