/*
 * Turns the amounts staged in dmMain->cdsJournalRows into one journal voucher: a header row,
 * numbered items and the header totals. CreateJournalVoucher inserts the header, reads the staged
 * rows into Line values and walks them once, while an ItemWriter holds the voucher key and the
 * running item number. The walk finds its groups by comparing neighbouring rows, so it depends on
 * the rows being sorted by counter account and then by account. The totals are set by voucher key
 * once the items exist.
 */
#include "ledger/SharedVoucher.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <vector>

namespace {
struct Line {
    qint64 account;
    qint64 counter;
    Money amount;
};

// The staged rows in index order (counter account, then account).
std::vector<Line> stagedLines(ClientDataSet& rows)
{
    std::vector<Line> lines;
    // A closed dataset gives no lines; the voucher is then written with its header and totals but
    // without items.
    if (!rows.active())
        return lines;
    const Field& account = rows.fieldByName(QStringLiteral("AccId"));
    const Field& counter = rows.fieldByName(QStringLiteral("ContAccId"));
    const Field& amount = rows.fieldByName(QStringLiteral("Amount"));
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo) {
        const QVariant value = rows.valueAt(recNo, amount);
        lines.push_back({rows.valueAt(recNo, account).toLongLong(), rows.valueAt(recNo, counter).toLongLong(),
                         value.isNull() ? Money() : value.value<Money>()});
    }
    return lines;
}

// The period and fiscal year of the header.
std::pair<QDate, int> voucherPeriod(TdmMain& dm, const QDate& given)
{
    if (given.isValid()) {
        // When no fiscal year is found for the given period (0), the year is derived from the
        // period's calendar conversion instead.
        int year = dm.GetFiscalYearFromPeriod(given);
        if (year == 0)
            year = dm.ConvertFromCalanderFiscalYear(TdmMain::ConvertToCalanderFiscalYear(given));
        return {given, year};
    }
    const QDate period = dm.GetCurFiscalPeriod();
    int year = dm.GetCurFiscalYear();
    const int ofPeriod = dm.GetFiscalYearFromPeriod(period);
    // The period's own fiscal year wins over the current one, so that both header columns agree;
    // only when none is found (0) does the current year stay. The message is a notice and the
    // voucher is still written.
    if (ofPeriod != year) {
        ShowTranslatedMessage(QStringLiteral("Trying to set period and fiscal year of the record. Due to conflicts other values"
                                             " were selected. Make sure the generated journal voucher has correct info"));
        if (ofPeriod != 0)
            year = ofPeriod;
    }
    return {period, year};
}

// Writes the items of one voucher and hands out their numbers. The counter is raised before it is
// returned, so next() gives 1 first and never 0.
class ItemWriter {
public:
    explicit ItemWriter(qint64 voucher) : m_voucher(voucher) {}

    int next() { return ++m_counter; }
    void write(int itemNo, qint64 account, Money amount)
    {
        InsertJournalVoucherItem({{QStringLiteral("VOUCHER_ID"), m_voucher},
                                  {QStringLiteral("ITEM_NO"), itemNo},
                                  {QStringLiteral("ACCOUNT_ID"), account},
                                  {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}});
    }
    // A written line on account, then its currency adjustment, balanced on
    // the group's counter account.
    void writeLine(int itemNo, qint64 account, Money amount, qint64 counter)
    {
        write(itemNo, account, amount);
        qint64 adjustmentAccount = account;
        // The call may replace adjustmentAccount, so it gets a copy and account keeps its value. A
        // rate of 0 means no adjustment. With amount 100 and rate 1.25, 25 goes to
        // adjustmentAccount and -25 to counter, so the pair adds nothing to the voucher's sum.
        const Money rate = dmMain->GetXchangeRateIfCurrencyAdjusmentIsRequired(adjustmentAccount);
        if (rate.isZero())
            return;
        const Money adjustment = amount.multipliedBy(rate - Money::fromInt(1));
        write(next(), adjustmentAccount, adjustment);
        write(next(), counter, -adjustment);
    }

private:
    qint64 m_voucher;
    int m_counter = 0;
};
}

qint64 CreateJournalVoucher(const TJorVochInfo& info, int AccDep)
{
    TdmMain& dm = *dmMain;
    if (info.OrgCurrency > 0) {
        int gainLoss = 0;
        GetRateAndGainLossAccount(info.OrgCurrency, gainLoss);
    }
    const std::optional<int> caller = dm.CallerTransaction();
    const QString numbers = QStringLiteral("JOURNAL_VOUCHERS");
    // The flag counts only while a transaction is open; without one the number comes from
    // GetNextTableKey even when the flag is set.
    const qint64 voucher = info.NumberInTransaction && caller ? dmMis->GetNextTableKeyIn(numbers, *caller)
                                                              : dmMis->GetNextTableKey(numbers);
    const auto [period, fiscalYear] = voucherPeriod(dm, info.VochPeriod);
    const qint16 branchDep = AccDep != 0 ? dm.ConvertAccountDepToBranchDep(AccDep, info.BRANCH_ID) : 0;
    DbQuery header(dmMis->sqlConn,
                   QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                  " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, BR_DEP_ID,"
                                  " AUTO_REVERSE) VALUES (:VOUCHER_ID, :PERIOD, :FISCAL_YEAR, :ENTERED_ON, :DESCRIPTION,"
                                  " :SOURCE_KEY, :LEDGER_ID, :SUB_LEDGER, :CLASS_ID, :EMPLOYEE_ID, :ORIGINATOR, :BRANCH_ID,"
                                  " :BR_DEP_ID, 0)"));
    header.setTransaction(caller);
    header.setParams({{QStringLiteral("VOUCHER_ID"), voucher},
                      {QStringLiteral("PERIOD"), period},
                      {QStringLiteral("FISCAL_YEAR"), fiscalYear},
                      {QStringLiteral("ENTERED_ON"), QDate::currentDate()},
                      {QStringLiteral("DESCRIPTION"), info.Description},
                      {QStringLiteral("SOURCE_KEY"), info.SOURCE_KEY},
                      {QStringLiteral("LEDGER_ID"), int(info.LEDGER_ID)},
                      {QStringLiteral("SUB_LEDGER"), int(info.SUB_LEDGER)},
                      {QStringLiteral("CLASS_ID"), int(info.CLASS_ID)},
                      {QStringLiteral("EMPLOYEE_ID"), info.EMPLOYEE_ID},
                      {QStringLiteral("ORIGINATOR"), info.ORIGINATOR},
                      {QStringLiteral("BRANCH_ID"), info.BRANCH_ID},
                      {QStringLiteral("BR_DEP_ID"), branchDep != 0 ? QVariant(int(branchDep)) : QVariant()}});
    ExecuteChangingARow(header);

    // Per counter-account group: the lines of each account, then the
    // counter account's line, a debit one on the number reserved before the
    // group.
    const std::vector<Line> lines = stagedLines(*dm.cdsJournalRows);
    ItemWriter items(voucher);
    int reserved = 0;
    // Only the innermost loop advances i, so each outer pass starts on an unread row and every
    // group has at least one line.
    for (size_t i = 0; i < lines.size();) {
        const qint64 counter = lines[i].counter;
        Money groupTotal;
        while (i < lines.size() && lines[i].counter == counter) {
            const qint64 account = lines[i].account;
            Money accountTotal;
            for (; i < lines.size() && lines[i].counter == counter && lines[i].account == account; ++i)
                accountTotal += lines[i].amount;
            items.writeLine(items.next(), account, accountTotal, counter);
            groupTotal += accountTotal;
        }
        const Money control = -groupTotal;
        // Leaving currency adjustments aside: a first group with 30 and 20 on one account gives
        // item 1 with 50 and item 2 with -50, and 3 is reserved. A second group with -40 gives
        // item 4, and its control amount of 40 takes number 3. In the first group the reserved
        // number is 0. A reserved number that is not taken stays a gap.
        items.writeLine(control > Money() ? reserved : items.next(), counter, control, counter);
        reserved = items.next();
    }
    dm.SetJornaleCreditAndDebitTotalFields(voucher);
    return voucher;
}
