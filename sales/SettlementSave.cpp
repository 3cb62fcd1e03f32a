/*
 * Carries the amounts of a document's lines into the invoices they settle, and checks, totals and
 * deletes such documents. SettleLineChanges turns the rows of a change log into signed amounts,
 * and TGuardedAddition::add applies them by reading the invoice's row and updating it on condition
 * that it still holds what was read. The addition takes its transaction when it is built, so it
 * has to be built inside the save that uses it. RefuseRepeatedInvoices and SetSettlementTotals
 * walk a copy of the lines, which leaves the document's current row alone.
 */
#include "sales/SettlementSave.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QHash>
#include <algorithm>
#include <QScopeGuard>

namespace SettlementSave {
// The message brings the opening bracket and this adds the closing one, so a text passed here,
// Missing included, has to end with "(".
[[noreturn]] void raiseWith(const char* message, const QString& statement)
{
    LastFailedSql = statement;
    throw AppError(tr(message) + statement + u')');
}

QString readSql(const QString& table, const QString& keyColumn, const QStringList& columns)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID").arg(columns.join(QStringLiteral(", ")), table, keyColumn);
}

// For a column PAID of table T with key K: UPDATE T SET PAID = :PAID WHERE K = :ID AND PAID IS NOT
// DISTINCT FROM :OLD_PAID. That comparison also matches null with null; with a plain = a row with
// an empty column would never be updated.
QString updateSql(const QString& table, const QString& keyColumn, const QStringList& columns)
{
    QStringList sets, guards;
    for (const QString& column : columns) {
        sets << column + QStringLiteral(" = :") + column;
        guards << QStringLiteral(" AND ") + column + QStringLiteral(" IS NOT DISTINCT FROM :OLD_") + column;
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID%4").arg(table, sets.join(QStringLiteral(", ")), keyColumn, guards.join(QString()));
}
}

TGuardedAddition::TGuardedAddition(const QString& Table, const QString& KeyColumn, const QStringList& Columns, const char* Missing)
    : m_columns(Columns), m_missing(Missing), m_read(dmMis->sqlConn, SettlementSave::readSql(Table, KeyColumn, Columns)),
      m_update(dmMis->sqlConn, SettlementSave::updateSql(Table, KeyColumn, Columns)), m_transaction(dmMain->CallerTransaction())
{
}

// With 100 in the column and an amount of 30, the update sets 130 where the column is still 100.
// If another save has changed it, no row matches and the next round adds 30 to what it reads then.
// One changed column is enough to make the whole update miss.
void TGuardedAddition::add(qint64 Key, const QList<Money>& Amounts)
{
    if (Key == 0 || std::all_of(Amounts.begin(), Amounts.end(), [](Money m) { return m.isZero(); }))
        return;
    constexpr int Tries = 3;
    for (int tries = 0; tries < Tries; ++tries) {
        m_read.setTransaction(m_transaction);
        m_read.setParam(QStringLiteral("ID"), Key);
        m_read.open();
        if (m_read.eof()) {
            m_read.close();
            SettlementSave::raiseWith(m_missing, m_read.sql());
        }
        m_update.setTransaction(m_transaction);
        m_update.setParam(QStringLiteral("ID"), Key);
        for (int c = 0; c < m_columns.size(); ++c) {
            const QVariant old = m_read.value(c);
            // The old value is bound exactly as read, null included, because the guard compares it
            // with the stored one.
            m_update.setParam(QStringLiteral("OLD_") + m_columns[c], old);
            m_update.setParam(m_columns[c], QVariant::fromValue(moneyOf(old) + Amounts.value(c)));
        }
        m_read.close();
        m_update.execute();
        if (m_update.rowsAffected() > 0)
            return;
    }
    SettlementSave::raiseWith("Tried 3 times to apply this SQL Statement with no success, (", m_update.sql());
}

namespace SettlementSave {
// A line's invoice and amounts, as the change log holds them.
struct LineAmounts {
    qint64 invoice = 0;
    QList<Money> amounts;
    LineAmounts negated() const
    {
        LineAmounts back{invoice, {}};
        for (const Money amount : amounts)
            back.amounts.append(-amount);
        return back;
    }
    bool operator==(const LineAmounts&) const = default;
};

// Without before, the row is read whole. With it, a field not marked as changed keeps its value
// from before: a line of invoice 7 for 50 with only the amount set to 80 comes out as invoice 7
// and 80.
LineAmounts lineAmounts(const ClientDataSet& row, const QStringList& columns, const LineAmounts* before = nullptr)
{
    LineAmounts line = before ? *before : LineAmounts{};
    const Field& invoice = row.fieldByName(QStringLiteral("INVOICE_ID"));
    if (!before || invoice.changed())
        line.invoice = invoice.asLargeInt();
    line.amounts.resize(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        const Field& amount = row.fieldByName(columns[c]);
        if (!before || amount.changed())
            line.amounts[c] = amount.asMoney();
    }
    return line;
}
}

void SettleLineChanges(ClientDataSet& Delta, const QStringList& AmountColumns, TGuardedAddition& Addition)
{
    using namespace SettlementSave;
    // A changed line comes as two rows, the unmodified one with its former values and then the
    // modified one, so before has to outlive the round that fills it.
    LineAmounts before;
    for (Delta.first(); !Delta.eof(); Delta.next()) {
        switch (Delta.updateStatus()) {
        case UpdateStatus::Unmodified:
            before = lineAmounts(Delta, AmountColumns);
            break;
        case UpdateStatus::Modified:
            if (const LineAmounts after = lineAmounts(Delta, AmountColumns, &before); !(after == before)) {
                // These are two updates because the invoices may differ: moving 50 from invoice 7
                // to 9 adds -50 to 7 and 50 to 9.
                const LineAmounts back = before.negated();
                Addition.add(back.invoice, back.amounts);
                Addition.add(after.invoice, after.amounts);
            }
            break;
        case UpdateStatus::Inserted: {
            const LineAmounts line = lineAmounts(Delta, AmountColumns);
            Addition.add(line.invoice, line.amounts);
            break;
        }
        case UpdateStatus::Deleted: {
            const LineAmounts back = lineAmounts(Delta, AmountColumns).negated();
            Addition.add(back.invoice, back.amounts);
            break;
        }
        }
    }
}

void RefuseRepeatedInvoices(const ClientDataSet& Lines)
{
    ClientDataSet all;
    all.setData(Lines.data());
    QHash<qint64, int> lineOf;
    for (all.first(); !all.eof(); all.next()) {
        const qint64 invoice = all.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt();
        if (invoice == 0)
            continue;
        const int itemNo = all.fieldByName(QStringLiteral("ITEM_NO")).asInteger();
        if (const auto found = lineOf.constFind(invoice); found != lineOf.cend())
            throw AppError(tr("The invoice is already on line ") + QString::number(qMin(*found, itemNo)));
        lineOf.insert(invoice, itemNo);
    }
}

bool PostedInBook(const QString& Table, const QString& KeyColumn, qint64 Key)
{
    DbQuery posted(dmMis->sqlConn, QStringLiteral("SELECT POSTED FROM %1 WHERE %2 = :ID").arg(Table, KeyColumn));
    posted.setTransaction(dmMain->CallerTransaction());
    posted.setParam(QStringLiteral("ID"), Key);
    posted.open();
    return !posted.eof() && posted.value(0).toInt() == 1;
}

void RefusePostedMeanwhile(const QString& Table, const QString& KeyColumn, qint64 Key)
{
    if (PostedInBook(Table, KeyColumn, Key))
        fail("Already posted");
}

void DeleteUnpostedDocument(ClientDataSet& Header, ClientDataSet& Items, const std::function<void()>& HeaderCallback,
                            const std::function<void()>& ItemsCallback)
{
    if (Header.fieldByName(QStringLiteral("POSTED")).asInteger() == 1)
        fail("Already posted");
    const bool wasDeleting = dmMis->Deleting;
    dmMis->Deleting = true;
    // The former value comes back on every way out, also when the save throws, so that a later
    // save does not run as a deletion.
    const auto restore = qScopeGuard([wasDeleting] { dmMis->Deleting = wasDeleting; });
    Items.first();
    while (!Items.isEmpty())
        Items.deleteRecord();
    Header.deleteRecord();
    SaveMasterDetailOrRaise(Header, Items, HeaderCallback, ItemsCallback);
}

void SetSettlementTotals(ClientDataSet& Header, const ClientDataSet& Lines)
{
    Money payments, discounts;
    ClientDataSet all;
    all.setData(Lines.data());
    for (all.first(); !all.eof(); all.next()) {
        payments += all.fieldByName(QStringLiteral("PAYMENT_AMOUNT")).asMoney();
        discounts += all.fieldByName(QStringLiteral("CASH_DISCOUNT")).asMoney();
    }
    Field& net = Header.fieldByName(QStringLiteral("NET_PAY_AMOUNT"));
    Field& discount = Header.fieldByName(QStringLiteral("DISCOUNT_AMOUNT"));
    // A null total is written even when the sum is 0, so a document without lines gets 0 and not
    // an empty total.
    if (net.asMoney() == payments && discount.asMoney() == discounts && !net.isNull() && !discount.isNull())
        return;
    if (Header.state() == DataSetState::Browse)
        Header.edit();
    net.setAsMoney(payments);
    discount.setAsMoney(discounts);
}
