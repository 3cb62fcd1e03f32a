#pragma once

#include "platform/core/AppError.h"
#include "platform/core/Money.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class DbConnection;

// An item refused because the branch of its account has shut the period of
// its voucher: "Can not save to a closed period", translated. Whoever holds
// the transaction rolls it back, so that nothing of the posting stays.
class TClosedPeriodRefusal : public AppError {
public:
    TClosedPeriodRefusal();
};

// The statements that write journal vouchers on one connection, each
// prepared once and run with bound values in the transaction given (none:
// a transaction of its own): a header, an item, and the header's debit and
// credit totals from its items. The header and the totals follow the
// three-try rule (ExecuteChangingARow). Every posting writes its items here,
// and none goes into a shut period: an item is inserted only while the
// branch of its account has not shut the period of its voucher
// (BRANCH_PERIODS, read by the item's own statement, so in the posting's
// transaction). Must not outlive the connection.
class TJournalWriter {
public:
    explicit TJournalWriter(DbConnection& connection);
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    // Inserts a JOURNAL_VOUCHERS row with the given columns (names checked
    // against the catalogue).
    void insertHeader(std::optional<int> transaction, const QVariantMap& columns);
    // Refused (TClosedPeriodRefusal, nothing inserted) when the account's
    // branch has shut the voucher's period.
    void insertItem(std::optional<int> transaction, qint64 voucher, int itemNo, qint64 account, Money amount);
    // DEBIT_AMOUNT := the sum of the voucher's positive item amounts,
    // CREDIT_AMOUNT := the sum of its negative ones (both 0 without items).
    void writeTotals(std::optional<int> transaction, qint64 voucher);
    // The same with the sums the caller knows.
    void writeTotals(std::optional<int> transaction, qint64 voucher, Money debit, Money credit);

    // The items this writer wrote to the voucher whose header it wrote last,
    // in the same transaction: the sums of their positive and negative
    // amounts, and whether one is under a cent either way.
    struct ItemSums {
        Money debit;
        Money credit;
        bool underACent = false;
    };
    // None unless the voucher's header was the last this writer wrote, in
    // that transaction, and every item since went to it in the same one.
    std::optional<ItemSums> writtenSums(std::optional<int> transaction, qint64 voucher) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
