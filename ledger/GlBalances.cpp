/*
 * Changes period balances without overwriting a concurrent change. add and reset differ only in
 * the function that turns the old cell into the new one; both go through Private::write, which
 * reads the cell, makes the row if it is missing, and updates only while the cell still holds what
 * was read. createRow shares the insert with it, and balanceSum asks a stored procedure for its
 * totals. The queries are members used again from call to call, so each use sets its transaction
 * and parameters anew before running.
 */
#include "ledger/GlBalances.h"

#include "foundation/Translate.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"

#include <QString>
#include <array>
#include <cstdint>

namespace {
constexpr int PeriodCount = 13;

// A column name cannot be a bound parameter, so the number becomes part of the SQL text: 13 gives
// "PERIOD13_BALANCE". The range check keeps a name of no existing period out of the statement.
QString cellName(int period)
{
    if (period < 1 || period > PeriodCount)
        throw AppError(QStringLiteral("There is no balance of period %1").arg(period));
    return QStringLiteral("\"PERIOD%1_BALANCE\"").arg(period);
}

Money moneyOf(const QVariant& value)
{
    // A NULL cell or total counts as zero, so the arithmetic needs no case of its own for it.
    return value.isNull() ? Money() : value.value<Money>();
}

// The largest amount the books hold: the 18 digits of NUMERIC(18,4),
// 99,999,999,999,999.9999.
constexpr std::int64_t BooksLimit = 999'999'999'999'999'999;

[[noreturn]] void beyondTheBooks(Money amount)
{
    throw AppError(TranslateMessageText(QStringLiteral("The amount is beyond what the books can hold: ")) + amount.toString());
}

// An amount within the books' limit, refused otherwise.
Money withinTheBooks(Money amount)
{
    // raw() counts ten-thousandths. The limit itself passes on both sides of zero; one
    // ten-thousandth more is refused.
    if (amount.raw() > BooksLimit || amount.raw() < -BooksLimit)
        beyondTheBooks(amount);
    return amount;
}

// old + amount, refused (never wrapped) when either or the sum lies beyond
// the books' limit.
Money checkedSum(Money old, Money amount)
{
    std::int64_t sum = 0;
    // Both operands are checked first, so their sum stays below 2 * 10^18 and fits 64 bits; the
    // overflow branch is a backstop. The check on the result does the refusing:
    // 99,999,999,999,999.9999 + 0.0001 is raw 10^18, one above the limit.
    if (__builtin_add_overflow(withinTheBooks(old).raw(), withinTheBooks(amount).raw(), &sum))
        beyondTheBooks(amount);
    return withinTheBooks(Money::fromRaw(sum));
}

// The statements of one period's cell.
struct CellStatements {
    // arg() replaces both %1 of an update, so the column that is set and the column that is
    // compared are the same cell.
    CellStatements(DbConnection& c, int period)
        : read(c, QStringLiteral("SELECT %1 FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = :ACCOUNT_ID"
                                 " AND FISCAL_YEAR_START = :FISCAL_YEAR_START").arg(cellName(period))),
          updateFrom(c, QStringLiteral("UPDATE GL_ACC_BALANCES SET %1 = :NEW_VALUE WHERE ACCOUNT_ID = :ACCOUNT_ID"
                                       " AND FISCAL_YEAR_START = :FISCAL_YEAR_START AND %1 = :OLD_VALUE")
                                .arg(cellName(period))),
          updateFromNull(c, QStringLiteral("UPDATE GL_ACC_BALANCES SET %1 = :NEW_VALUE WHERE ACCOUNT_ID = :ACCOUNT_ID"
                                           " AND FISCAL_YEAR_START = :FISCAL_YEAR_START AND %1 IS NULL")
                                    .arg(cellName(period)))
    {
    }
    DbQuery read;
    DbQuery updateFrom;
    // Comparing with = NULL matches no row in SQL, so a cell that was read empty needs IS NULL in
    // place of a bound old value.
    DbQuery updateFromNull;
};
}

struct TGlBalanceWriter::Private {
    explicit Private(DbConnection& c)
        : connection(c),
          insertRow(c, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START)"
                                      " VALUES (:ACCOUNT_ID, :FISCAL_YEAR_START)")),
          countRows(c, QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = :ACCOUNT_ID"
                                      " AND FISCAL_YEAR_START = :FISCAL_YEAR_START")),
          totalSum(c, QStringLiteral("SELECT TOTAL, TOTAL_SUM FROM GET_ACC_TOTAL_SUM(:ACC_ID, :LAST_PERIOD, :FISCAL_YEAR_S)"))
    {
    }

    CellStatements& cell(int period)
    {
        // Slot period - 1 holds a period's three statements, period 13 in slot 12. They are built
        // at the period's first use and kept, so a writer that touches one period makes only that
        // set.
        auto& statements = cells[size_t(period - 1)];
        if (!statements)
            statements = std::make_unique<CellStatements>(connection, period);
        return *statements;
    }

    // The insert, the count, the read and both updates name their key parameters alike, which lets
    // one method bind them all.
    void bindRow(DbQuery& query, std::optional<int> transaction, qint64 account, int fiscalYear)
    {
        query.setTransaction(transaction);
        query.setParam(QStringLiteral("ACCOUNT_ID"), account);
        query.setParam(QStringLiteral("FISCAL_YEAR_START"), fiscalYear);
    }

    void insert(std::optional<int> transaction, qint64 account, int fiscalYear)
    {
        bindRow(insertRow, transaction, account, fiscalYear);
        insertRow.execute();
        // An insert that reports no row fails here, before the caller goes on to update or report
        // a row that is not there.
        if (insertRow.rowsAffected() == 0)
            throw AppError(TranslateMessageText(QStringLiteral("Could not create a balance account")));
    }

    // Reads the cell: nullopt when the row is missing, else the cell (null
    // when empty).
    std::optional<QVariant> read(CellStatements& s, std::optional<int> transaction, qint64 account, int fiscalYear)
    {
        bindRow(s.read, transaction, account, fiscalYear);
        s.read.open();
        std::optional<QVariant> value;
        if (!s.read.eof())
            value = s.read.value(0);
        s.read.close();
        return value;
    }

    // The guarded write of one cell: newValue from the value read.
    template <class NewValue>
    void write(std::optional<int> transaction, qint64 account, int period, int fiscalYear, NewValue newValue)
    {
        if (account == 0)
            return;
        CellStatements& s = cell(period);
        DbQuery* last = nullptr;
        // With a cell of 100 and 25 to add, the update sets 125 where the cell is 100. If it
        // became 110 in between, no row matches, and the next try reads 110 and sets 135.
        for (int tries = 0; tries < 3; ++tries) {
            std::optional<QVariant> old = read(s, transaction, account, fiscalYear);
            if (!old) {
                // Another workstation may make the row first: its key then
                // refuses this one, and the next try reads the row it made.
                try {
                    insert(transaction, account, fiscalYear);
                } catch (const DbError& error) {
                    // Only a key conflict is worth another try, and on the third try it too goes
                    // to the caller, as there is no further read to pick up the other row.
                    if (error.kind() != DbError::Kind::ConstraintViolation || tries == 2)
                        throw;
                    continue;
                }
                // The new row is read back instead of being assumed empty, so the update compares
                // with what the table really holds.
                old = read(s, transaction, account, fiscalYear);
            }
            const QVariant oldValue = old.value_or(QVariant());
            DbQuery& update = oldValue.isNull() ? s.updateFromNull : s.updateFrom;
            bindRow(update, transaction, account, fiscalYear);
            // The new value is computed again on each try from the value just read. Carrying it
            // over from an earlier try would lose the other writer's change.
            update.setParam(QStringLiteral("NEW_VALUE"), QVariant::fromValue(newValue(moneyOf(oldValue))));
            if (!oldValue.isNull())
                update.setParam(QStringLiteral("OLD_VALUE"), oldValue);
            update.execute();
            if (update.rowsAffected() > 0)
                return;
            last = &update;
        }
        RaiseThreeTriesFailed(last ? last->sql() : insertRow.sql());
    }

    // Kept because the statements of a period are built later, at first use.
    DbConnection& connection;
    DbQuery insertRow;
    DbQuery countRows;
    DbQuery totalSum;
    std::array<std::unique_ptr<CellStatements>, PeriodCount> cells;
};

TGlBalanceWriter::TGlBalanceWriter(DbConnection& connection) : d(std::make_unique<Private>(connection)) {}

// Defined here because the unique_ptr needs the complete type of Private to destroy it.
TGlBalanceWriter::~TGlBalanceWriter() = default;

void TGlBalanceWriter::add(std::optional<int> transaction, qint64 account, Money amount, int period, int fiscalYear)
{
    d->write(transaction, account, period, fiscalYear, [amount](Money old) { return checkedSum(old, amount); });
}

void TGlBalanceWriter::reset(std::optional<int> transaction, qint64 account, Money amount, int period, int fiscalYear)
{
    // The old value is ignored for the result, but the update still depends on it, so a reset also
    // notices a concurrent change and tries again.
    d->write(transaction, account, period, fiscalYear, [amount](Money) { return withinTheBooks(amount); });
}

bool TGlBalanceWriter::createRow(std::optional<int> transaction, qint64 account, int fiscalYear)
{
    if (account == 0)
        return false;
    d->bindRow(d->countRows, transaction, account, fiscalYear);
    d->countRows.open();
    const bool exists = d->countRows.value(0).toLongLong() > 0;
    d->countRows.close();
    // Unlike write, this makes a single attempt: a key conflict from a row added after the count
    // goes to the caller.
    if (exists)
        return false;
    d->insert(transaction, account, fiscalYear);
    return true;
}

Money TGlBalanceWriter::balanceSum(std::optional<int> transaction, Money& periodTotal, qint64 account, int lastPeriod,
                                   int fiscalYear)
{
    DbQuery& query = d->totalSum;
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ACC_ID"), account);
    query.setParam(QStringLiteral("LAST_PERIOD"), lastPeriod);
    query.setParam(QStringLiteral("FISCAL_YEAR_S"), fiscalYear);
    query.open();
    // The procedure's first column is the period's own balance, its second the running sum that is
    // returned; NULL in either reads as zero.
    periodTotal = moneyOf(query.value(0));
    const Money sum = moneyOf(query.value(1));
    query.close();
    return sum;
}
