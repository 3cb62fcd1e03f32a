#include "ledger/JournalWriter.h"

#include "ledger/Shared.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"

#include <QHash>
#include <QStringList>
#include <map>

struct TJournalWriter::Private {
    explicit Private(DbConnection& c)
        : connection(c),
          item(c, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                 " VALUES (:VOUCHER_ID, :ITEM_NO, :ACCOUNT_ID, :AMOUNT)")),
          sums(c, QStringLiteral("SELECT SUM(IIF(AMOUNT > 0, AMOUNT, 0)), SUM(IIF(AMOUNT < 0, AMOUNT, 0))"
                                 " FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :VOUCHER_ID")),
          totals(c, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT, CREDIT_AMOUNT = :CREDIT"
                                   " WHERE VOUCHER_ID = :VOUCHER_ID"))
    {
    }

    DbQuery& header(const QStringList& columns)
    {
        const QString key = columns.join(u',');
        auto found = headers.find(key);
        if (found == headers.end()) {
            QStringList names, params;
            for (const QString& column : columns) {
                names << quoteColumnName(connection, QStringLiteral("JOURNAL_VOUCHERS"), column);
                params << u':' + column;
            }
            const QString sql = QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (%1) VALUES (%2)")
                                    .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
            found = headers.emplace(key, std::make_unique<DbQuery>(connection, sql)).first;
        }
        return *found->second;
    }

    // The items written since the last header, while they all went to it.
    struct Written {
        qint64 voucher = 0;
        std::optional<int> transaction;
        ItemSums sums;
        bool known = false;
    };

    void itemWritten(std::optional<int> transaction, qint64 voucher, Money amount)
    {
        if (!written.known || voucher != written.voucher)
            return;
        if (transaction != written.transaction) {
            written.known = false;
            return;
        }
        (amount > Money() ? written.sums.debit : written.sums.credit) += amount;
        if (amount.abs() < Money::fromRaw(Money::Scale / 100))
            written.sums.underACent = true;
    }

    DbConnection& connection;
    DbQuery item;
    DbQuery sums;
    DbQuery totals;
    std::map<QString, std::unique_ptr<DbQuery>> headers;
    Written written;
};

TJournalWriter::TJournalWriter(DbConnection& connection) : d(std::make_unique<Private>(connection)) {}

TJournalWriter::~TJournalWriter() = default;

void TJournalWriter::insertHeader(std::optional<int> transaction, const QVariantMap& columns)
{
    DbQuery& query = d->header(columns.keys());
    query.setTransaction(transaction);
    query.setParams(columns);
    d->written.known = false;
    ExecuteChangingARow(query);
    const QVariant voucher = columns.value(QStringLiteral("VOUCHER_ID"));
    if (!voucher.isNull())
        d->written = {voucher.toLongLong(), transaction, {}, true};
}

void TJournalWriter::insertItem(std::optional<int> transaction, qint64 voucher, int itemNo, qint64 account, Money amount)
{
    DbQuery& query = d->item;
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("VOUCHER_ID"), voucher);
    query.setParam(QStringLiteral("ITEM_NO"), itemNo);
    query.setParam(QStringLiteral("ACCOUNT_ID"), account);
    query.setParam(QStringLiteral("AMOUNT"), QVariant::fromValue(amount));
    ExecuteChangingARow(query);
    d->itemWritten(transaction, voucher, amount);
}

void TJournalWriter::writeTotals(std::optional<int> transaction, qint64 voucher)
{
    DbQuery& sums = d->sums;
    sums.setTransaction(transaction);
    sums.setParam(QStringLiteral("VOUCHER_ID"), voucher);
    sums.open();
    const auto amount = [&sums](int column) {
        const QVariant value = sums.value(column);
        return value.isNull() ? Money() : value.value<Money>();
    };
    const Money debit = amount(0);
    const Money credit = amount(1);
    sums.close();
    writeTotals(transaction, voucher, debit, credit);
}

void TJournalWriter::writeTotals(std::optional<int> transaction, qint64 voucher, Money debit, Money credit)
{
    DbQuery& totals = d->totals;
    totals.setTransaction(transaction);
    totals.setParam(QStringLiteral("VOUCHER_ID"), voucher);
    totals.setParam(QStringLiteral("DEBIT"), QVariant::fromValue(debit));
    totals.setParam(QStringLiteral("CREDIT"), QVariant::fromValue(credit));
    ExecuteChangingARow(totals);
}

std::optional<TJournalWriter::ItemSums> TJournalWriter::writtenSums(std::optional<int> transaction, qint64 voucher) const
{
    const Private::Written& written = d->written;
    if (!written.known || written.voucher != voucher || written.transaction != transaction)
        return std::nullopt;
    return written.sums;
}
