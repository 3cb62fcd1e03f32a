/*
 * Puts journal vouchers into the database: a header row, then its items, then the debit and credit
 * totals back on the header. The statements live as long as the writer, and each call binds them
 * to the transaction it is given before running them. Beside the rows, a tally of the items
 * written since the last header is kept in memory. A posting can ask for it with writtenSums and
 * pass it to the four-argument writeTotals, which saves reading the items back.
 */
#include "ledger/JournalWriter.h"

#include "foundation/Translate.h"
#include "ledger/Shared.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"

#include <QHash>
#include <QStringList>
#include <map>

// The item statement selects from RDB$DATABASE, a table of one row, so it inserts one row or none,
// and insertItem reads a refusal from that count.
struct TJournalWriter::Private {
    explicit Private(DbConnection& c)
        : connection(c),
          // No row when the account's branch has shut the voucher's
          // period; a voucher or account that is missing fails as the
          // plain insert would. The branch and the period are found each by
          // its key, and their period row by its own.
          item(c, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                 " SELECT CAST(:VOUCHER_ID AS BIGINT), CAST(:ITEM_NO AS INTEGER), CAST(:ACCOUNT_ID AS BIGINT),"
                                 " CAST(:AMOUNT AS NUMERIC(18, 4)) FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1"
                                 " FROM BRANCH_PERIODS P WHERE P.SHUT_DOWN = 1"
                                 " AND P.BRANCH_ID = (SELECT A.BRANCH_ID FROM ACCOUNTS A WHERE A.ACCOUNT_ID = :ACCOUNT_ID)"
                                 " AND P.END_DATE = (SELECT V.PERIOD FROM JOURNAL_VOUCHERS V WHERE V.VOUCHER_ID = :VOUCHER_ID))")),
          sums(c, QStringLiteral("SELECT SUM(IIF(AMOUNT > 0, AMOUNT, 0)), SUM(IIF(AMOUNT < 0, AMOUNT, 0))"
                                 " FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :VOUCHER_ID")),
          totals(c, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT, CREDIT_AMOUNT = :CREDIT"
                                   " WHERE VOUCHER_ID = :VOUCHER_ID"))
    {
    }

    // Keeps one insert per set of columns. The names come from the keys of a QVariantMap, which
    // are sorted, so the same set gives the same key: PERIOD and VOUCHER_ID give
    // "PERIOD,VOUCHER_ID" and the values ":PERIOD, :VOUCHER_ID".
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

    // Adds an item to the tally of the voucher whose header was written last; an item of another
    // voucher is not added.
    void itemWritten(std::optional<int> transaction, qint64 voucher, Money amount)
    {
        if (!written.known || voucher != written.voucher)
            return;
        // Items in different transactions can be committed or rolled back apart, so one sum could
        // no longer stand for what is stored. The tally stays off until the next header.
        if (transaction != written.transaction) {
            written.known = false;
            return;
        }
        (amount > Money() ? written.sums.debit : written.sums.credit) += amount;
        // Scale / 100 raw units make 0.01: an amount of 0.0099, -0.0099 or 0 sets the flag, 0.01
        // does not.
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

TClosedPeriodRefusal::TClosedPeriodRefusal()
    : AppError(TranslateMessageText(QStringLiteral("Can not save to a closed period")))
{
}

TJournalWriter::TJournalWriter(DbConnection& connection) : d(std::make_unique<Private>(connection)) {}

// Defined here because Private is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
TJournalWriter::~TJournalWriter() = default;

void TJournalWriter::insertHeader(std::optional<int> transaction, const QVariantMap& columns)
{
    DbQuery& query = d->header(columns.keys());
    query.setTransaction(transaction);
    query.setParams(columns);
    // Switched off before the insert, so a header that fails does not leave the tally of the
    // voucher before it in force.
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
    query.execute();
    // Thrown before the tally is touched, so a refused item is not counted.
    if (query.rowsAffected() == 0)
        throw TClosedPeriodRefusal();
    d->itemWritten(transaction, voucher, amount);
}

void TJournalWriter::writeTotals(std::optional<int> transaction, qint64 voucher)
{
    DbQuery& sums = d->sums;
    sums.setTransaction(transaction);
    sums.setParam(QStringLiteral("VOUCHER_ID"), voucher);
    sums.open();
    // SUM over no rows is null, which is taken as zero. Items of 100, -60 and -40 give a debit of
    // 100 and a credit of -100: the credit keeps its sign.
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
    // Two calls without a transaction compare equal here, as both hold no value.
    if (!written.known || written.voucher != voucher || written.transaction != transaction)
        return std::nullopt;
    return written.sums;
}
