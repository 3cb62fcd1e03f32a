// Vendor checks of 20 lines saved and posted against the raw Firebird
// client API.
//
// Ours: a check entered in the check datasets as the check frame fills
// them (vendor, bank, an empty cheque number, 20 lines each paying one
// posted invoice of 100, every second line 95 with a discount of 5 that
// closes it, the others 100), then timed: the save (SaveCheck: the
// cheque number taken from the bank's counter by a guarded update, each
// invoice's PAYMENT and DISCOUNT moved by a guarded update, the check and
// its lines written, one transaction) and the posting (PostVendorCheck:
// the checks, the lines with their invoices, the discounted invoices'
// items read by their keys, voucher 2 / 206 / 26 checked to balance, link,
// guarded posted mark, 30 history lines and the balance, one transaction).
// Raw: the same rows written with statements prepared once at the client
// API, the save in one transaction and the posting in one, on a second
// book made alike.
//
// Each check pays invoices of its own; the figures are the medians of the
// checks' times. Both books' invoices, vouchers, history, balance and
// counter are printed and must agree.
//
//   bench_checks       embedded databases copied from the empty company
//                      image, written without forced writes.

#include "banking/CheckPosting.h"
#include "banking/CheckSave.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/DocumentVoucher.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QMap>
#include <vector>

using namespace BenchRaw;

namespace {
// With 20 lines, ten pay 100 and ten pay 95 with 5 discounted, so one check pays 1950, discounts
// 50 and closes 2000 of invoices. Invoice numbers leave room for at most 100 lines a check; see
// invoiceOf.
constexpr int Lines = 20;
constexpr int Checks = 40;
// These values are FINANCIAL_ID keys. The setup's SQL repeats 1300, 2100, 4500 and 4800 as
// literals for the currency and the company, so a change here has to be made there too.
enum Category { Bank = 1020, Inventory = 1300, Payable = 2100, Discount = 4500, GainLoss = 4800 };

// Each category gets exactly one account, whose number follows from the category: Bank 1020 gives
// 101020, Payable 2100 gives 102100. The raw posting relies on this to reach an account without
// looking it up.
qint64 accountOf(int category)
{
    return 100000 + qint64(category);
}

// The invoice a line of a check pays, and what it pays and discounts.
qint64 invoiceOf(int check, int line)
{
    return qint64(check) * 100 + line;
}
bool discounted(int line)
{
    // Lines count from 1, so the even ones 2, 4 up to 20 carry the discount.
    return line % 2 == 0;
}
Money paymentOf(int line)
{
    // Payment and discount of a line always add up to the invoice's full 100, either 95 + 5 or 100
    // + 0, so both kinds of line close their invoice.
    return Money::fromInt(discounted(line) ? 95 : 100);
}
Money discountOf(int line)
{
    return Money::fromInt(discounted(line) ? 5 : 0);
}

// The company, this year, the accounts, vendor 1 with his balance row,
// bank 1 numbering from 1000, and the invoices of every check posted (100
// each, one item on the inventory account).
void makeBook(const QString& file)
{
    // The same routine fills both books, so they start with equal rows and any difference in the
    // outcome comes from the saving and posting.
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    c.startTransaction(1);
    // Each statement takes the values it names.
    const auto exec = [&c](const QString& sql, const QVariantMap& params = {}) {
        // Values the SQL doesn't name are dropped, which lets one row map serve both the invoice
        // and its item: the item's INSERT names only :ID and :ACC, so P and Y are left out. The
        // test is a plain substring search, so no key may be the beginning of another parameter's
        // name in a statement that doesn't want it.
        QVariantMap named;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (sql.contains(u':' + it.key()))
                named.insert(it.key(), it.value());
        c.execute(sql, named, 1);
    };
    // The id is the enum value, and cls decides NORMAL below: classes 1 and 4 get 2, the payable's
    // class 2 gets 1.
    const struct {
        int id;
        const char* name;
        int cls;
    } categories[] = {{Bank, "Bank", 1}, {Inventory, "Inventory", 1}, {Payable, "Payable", 2}, {Discount, "Discounts", 4},
                      {GainLoss, "Gain/loss", 4}};
    for (const auto& category : categories) {
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
             {{QStringLiteral("ID"), category.id},
              {QStringLiteral("D"), QString::fromLatin1(category.name)},
              {QStringLiteral("C"), category.cls},
              {QStringLiteral("N"), category.cls == 1 || category.cls == 4 ? 2 : 1}});
        // The account needs its category's FINANCIAL row, inserted just before. The raw posting
        // later joins ACCOUNTS to learn an item's category from FINANCIAL_ID.
        exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                            " VALUES (:ID, :NAME, :FIN, 1, '12000', 0)"),
             {{QStringLiteral("ID"), accountOf(category.id)},
              {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category.id)},
              {QStringLiteral("FIN"), category.id}});
    }
    // This only changes a row that must already be in the empty image; without a currency 1 it
    // would update nothing and raise no error.
    exec(QStringLiteral("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100, ACC_PAY_DIS_ACC_ID = 4500, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
                        " WHERE CURRENCY_ID = 1"));
    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
    exec(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1, VEND_PART_INVENTORY_ACC = 1300"));
    exec(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (1, 'Gulf Supplies', 1, 1)"));
    // The raw posting adds to this row with an UPDATE, so it has to exist beforehand for the year.
    // PERIOD1_BALANCE isn't given a value here, which is why that UPDATE wraps it in COALESCE.
    exec(QStringLiteral("INSERT INTO VEND_ACC_TOTALS (VENDOR_ID, FISCAL_YEAR_START) VALUES (1, :Y)"),
         {{QStringLiteral("Y"), BenchYearStart()}});
    // The counter holds the last number used, not the next one: the first check becomes CH-1001,
    // and after 40 checks the counter stands at 1040.
    exec(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID, CHECK_NMBR_PREFIX, LAST_CHECK_DIGIT,"
                        " CHECK_NMBR_POSTFIX) VALUES (1, 'Local bank', '1', 1, :A, 'CH-', 1000, '')"),
         {{QStringLiteral("A"), accountOf(Bank)}});
    // main works out the same date for the checks, so invoices and checks fall in one period.
    const QDate january = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    for (int check = 1; check <= Checks; ++check) {
        for (int line = 1; line <= Lines; ++line) {
            // One map for both INSERTs below; exec picks out what each of them names.
            const QVariantMap row{{QStringLiteral("ID"), invoiceOf(check, line)},
                                  {QStringLiteral("P"), january},
                                  {QStringLiteral("Y"), BenchYearStart()},
                                  {QStringLiteral("ACC"), accountOf(Inventory)}};
            // PAYMENT and DISCOUNT start at 0 and not at null, because the guarded update compares
            // them with the values read before, and in SQL a comparison with null never matches.
            exec(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, ENTRY_DATE,"
                                " CURRENCY_ID, ORIGINATOR, CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT)"
                                " VALUES (:ID, 1, :P, :Y, 1, 1, :P, 1, 1, 0, 100, 0, 0, 0, 0)"),
                 row);
            // The single item carries the whole 100 on the inventory account, so the search for an
            // inventory item during the raw posting succeeds on the first row.
            exec(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, 1, :ACC, 100)"),
                 row);
        }
    }
    // All the rows are written in one transaction and become visible to the other connections only
    // here.
    c.commit(1);
}

// The raw save and posting of one check, statement by statement.
class RawCheck {
public:
    // Prepares every statement once inside the caller's transaction. The caller commits that one
    // afterwards, and save and post run the prepared statements in transactions of their own, so
    // preparing stays out of the timed part.
    RawCheck(RawFirebird& fb, ITransaction* in)
        : m_fb(fb),
          counter(fb, in, QStringLiteral("SELECT CHECK_NMBR_PREFIX, LAST_CHECK_DIGIT FROM BANKS WHERE BANK_ID = 1")),
          takeNumber(fb, in, QStringLiteral("UPDATE BANKS SET LAST_CHECK_DIGIT = :N WHERE BANK_ID = 1 AND LAST_CHECK_DIGIT = :OLD")),
          header(fb, in, QStringLiteral("INSERT INTO CHECKS (CHECK_ID, BANK_ID, CHECK_NO, VENDOR_ID, CHECK_DATE, TERMS, PERIOD,"
                                        " FISCAL_YEAR, DISCOUNT_AMOUNT, NET_PAY_AMOUNT, PRINTED, POSTED, RECONCILED, VOID,"
                                        " ORIGINATOR, BRANCH_ID) VALUES (:ID, 1, :NO, 1, :P, '0.00% , NET:  DELAY: ', :P, :Y, :D,"
                                        " :A, 0, 0, 0, 0, 1, 1)")),
          readInvoice(fb, in, QStringLiteral("SELECT PAYMENT, DISCOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID")),
          payInvoice(fb, in, QStringLiteral("UPDATE VENDOR_INVOICES SET PAYMENT = :P, DISCOUNT = :D WHERE INVOICE_ID = :ID"
                                            " AND PAYMENT = :OLD_P AND DISCOUNT = :OLD_D")),
          line(fb, in, QStringLiteral("INSERT INTO CHECK_ITEMS (CHECK_ID, ITEM_NO, INVOICE_ID, CASH_DISCOUNT, PAYMENT_AMOUNT)"
                                      " VALUES (:ID, :NO, :INV, :D, :P)")),
          take(fb, in, QStringLiteral("UPDATE CHECKS SET POSTED = 0 WHERE CHECK_ID = :ID AND POSTED = 0")),
          head(fb, in, QStringLiteral("SELECT C.PERIOD, C.FISCAL_YEAR, B.GLACCOUNT_ID FROM CHECKS C JOIN BANKS B ON B.BANK_ID = C.BANK_ID"
                                      " WHERE C.CHECK_ID = :ID")),
          lines(fb, in, QStringLiteral("SELECT L.INVOICE_ID, L.PAYMENT_AMOUNT, L.CASH_DISCOUNT, I.BRANCH_ID FROM CHECK_ITEMS L"
                                       " JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID WHERE L.CHECK_ID = :ID ORDER BY L.ITEM_NO")),
          items(fb, in, QStringLiteral("SELECT I.ACCOUNT_ID, I.AMOUNT, A.FINANCIAL_ID FROM VENDOR_INVOICE_ITEMS I"
                                       " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.INVOICE_ID = :ID ORDER BY I.ITEM_NO")),
          voucherHeader(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                               " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                               " AUTO_REVERSE, POSTED) VALUES (:V, :P, :Y, :TODAY, :DESCRIPTION, :ID, 2, 206, 26, 1, 1,"
                                               " 1, 0, 0)")),
          voucherItem(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                             " VALUES (:V, :NO, :ACC, :A)")),
          voucherTotals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :A, CREDIT_AMOUNT = :MINUS WHERE VOUCHER_ID = :V")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                      " VALUES (:E, 26, :ID, 25, :V)")),
          mark(fb, in, QStringLiteral("UPDATE CHECKS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1 WHERE CHECK_ID = :ID"
                                      " AND POSTED = 0")),
          history(fb, in, QStringLiteral("INSERT INTO VEND_TRANS_HISTORY (ENTRY_DATE, VENDOR_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                         " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:AT, 1, :Y, :P, :A, 26, :ID, :V)")),
          balance(fb, in, QStringLiteral("UPDATE VEND_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                         " WHERE VENDOR_ID = 1 AND FISCAL_YEAR_START = :Y"))
    {
    }

    // Takes the cheque number, writes the header, then moves each invoice and writes its line, all
    // in one transaction. The caller supplies the CHECK_ID, so no key is drawn here. A guard that
    // doesn't change exactly one row ends the program through qFatal.
    void save(int check, qint64 id, const QDate& period)
    {
        ITransaction* t = m_fb.startTransaction();
        RawStatement::Columns bank;
        counter.fetch(t, bank);
        // Columns keeps numbers and texts apart and counts each kind on its own, by column and
        // then by row. The counter is therefore numbers[0] although it comes second in the SELECT,
        // and the prefix is texts[0].
        const qint64 next = bank.numbers[0][0] + 1;
        takeNumber.bind({{QStringLiteral("N"), next}, {QStringLiteral("OLD"), bank.numbers[0][0]}});
        takeNumber.execute(t);
        // The UPDATE matches only while the counter still holds the value just read, so a count
        // other than 1 means that somebody else took the number in between.
        if (takeNumber.changed() != 1)
            qFatal("The bank's counter moved");
        // The header is written before the lines but carries their totals, so these are summed in
        // a pass of their own: 1950 paid and 50 discounted.
        Money payments, discounts;
        for (int n = 1; n <= Lines; ++n) {
            payments += paymentOf(n);
            discounts += discountOf(n);
        }
        header.bind({{QStringLiteral("ID"), id},
                     {QStringLiteral("NO"), QString::fromStdString(bank.texts[0][0]) + QString::number(next)},
                     {QStringLiteral("P"), period},
                     {QStringLiteral("Y"), BenchYearStart()},
                     {QStringLiteral("D"), QVariant::fromValue(discounts)},
                     {QStringLiteral("A"), QVariant::fromValue(payments)}});
        header.execute(t);
        for (int n = 1; n <= Lines; ++n) {
            const qint64 invoice = invoiceOf(check, n);
            // The invoice's present amounts are read first because they serve twice: as the base
            // of the new amounts and as the guard in the WHERE clause.
            readInvoice.bind({{QStringLiteral("ID"), invoice}});
            RawStatement::Columns paid;
            readInvoice.fetch(t, paid);
            // Money columns arrive as raw integers and go through Money::fromRaw. For a discounted
            // line of a fresh invoice this moves PAYMENT from 0 to 95 and DISCOUNT from 0 to 5,
            // provided both are still 0 in the row.
            payInvoice.bind({{QStringLiteral("ID"), invoice},
                             {QStringLiteral("P"), QVariant::fromValue(Money::fromRaw(paid.numbers[0][0]) + paymentOf(n))},
                             {QStringLiteral("D"), QVariant::fromValue(Money::fromRaw(paid.numbers[1][0]) + discountOf(n))},
                             {QStringLiteral("OLD_P"), QVariant::fromValue(Money::fromRaw(paid.numbers[0][0]))},
                             {QStringLiteral("OLD_D"), QVariant::fromValue(Money::fromRaw(paid.numbers[1][0]))}});
            payInvoice.execute(t);
            if (payInvoice.changed() != 1)
                qFatal("Invoice %lld moved", invoice);
            line.bind({{QStringLiteral("ID"), id},
                       {QStringLiteral("NO"), n},
                       {QStringLiteral("INV"), invoice},
                       {QStringLiteral("P"), QVariant::fromValue(paymentOf(n))},
                       {QStringLiteral("D"), QVariant::fromValue(discountOf(n))}});
            line.execute(t);
        }
        // The commit reports into the status that m_fb.check() examines next, so the two calls
        // belong together. The transaction must not be used after this.
        t->commit(m_fb.status());
        m_fb.check();
    }

    // Posts a saved check in one transaction: claim it, read it and its lines back, build the
    // voucher in memory by account, write it, then link, mark, history and balance. The voucher
    // number is given by the caller and also serves as the link's ENTRY_ID.
    void post(qint64 id, qint64 voucher, const QDateTime& at)
    {
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        // This UPDATE sets POSTED from 0 to 0. It changes no value, but it locks the row for this
        // transaction, and its row count tells whether the check exists and is still unposted.
        take.bind(key);
        take.execute(t);
        if (take.changed() != 1)
            qFatal("Check %lld was posted already", id);
        head.bind(key);
        RawStatement::Columns check;
        head.fetch(t, check);
        // Firebird counts dates in days from 17 November 1858, which is Julian day 2400001 for
        // QDate. 1 January 2000 is stored as 51544 and becomes 2451545.
        const QDate period = QDate::fromJulianDay(check.numbers[0][0] + 2400001);
        const qint64 year = check.numbers[1][0];
        const qint64 bank = check.numbers[2][0];
        // The result's columns are the invoice in numbers[0], the payment in numbers[1], the
        // discount in numbers[2] and the branch in numbers[3]; the loops below address them by
        // these positions.
        lines.bind(key);
        RawStatement::Columns paid;
        lines.fetch(t, paid);
        // The voucher by account: the bank, each discount alongside its
        // invoice's inventory account, the payable.
        QMap<qint64, qint64> amounts;
        qint64 total = 0;
        for (size_t r = 0; r < paid.numbers[0].size(); ++r) {
            // Payment and discount together are what the vendor's debt falls by, 100 a line here.
            // The sum is used twice, for the payable and for the vendor's balance.
            total += paid.numbers[1][r] + paid.numbers[2][r];
            amounts[bank] -= paid.numbers[1][r];
            // Only a discounted line needs its invoice's items, so 10 of the 20 invoices are read.
            if (paid.numbers[2][r] == 0)
                continue;
            items.bind({{QStringLiteral("ID"), paid.numbers[0][r]}});
            RawStatement::Columns invoice;
            items.fetch(t, invoice);
            // The third column is the item account's category. The break books the discount once,
            // however many inventory items the invoice has. The invoice must have at least one, or
            // the discount would be missing and the voucher would not balance.
            for (size_t s = 0; s < invoice.numbers[0].size(); ++s)
                if (invoice.numbers[2][s] == Inventory) {
                    amounts[accountOf(Discount)] -= paid.numbers[2][r];
                    break;
                }
        }
        // With the bank at -1950 and the discount at -50, the payable's +2000 brings the voucher
        // to zero.
        amounts[accountOf(Payable)] += total;
        // The header goes in without its debit and credit amounts; voucherTotals fills them once
        // the items are written.
        voucherHeader.bind({{QStringLiteral("V"), voucher},
                            {QStringLiteral("P"), period},
                            {QStringLiteral("Y"), year},
                            {QStringLiteral("TODAY"), QDate::currentDate()},
                            {QStringLiteral("DESCRIPTION"), QStringLiteral("AP CHECK (%1) for Gulf Supplies Vendor(1)").arg(id)},
                            {QStringLiteral("ID"), id}});
        voucherHeader.execute(t);
        int no = 0;
        qint64 debit = 0;
        // Writes one item per account, three for a check of this bench. Only positive amounts go
        // into debit, giving 2000.
        for (auto it = amounts.begin(); it != amounts.end(); ++it) {
            voucherItem.bind({{QStringLiteral("V"), voucher},
                              {QStringLiteral("NO"), ++no},
                              {QStringLiteral("ACC"), it.key()},
                              {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(it.value()))}});
            voucherItem.execute(t);
            if (it.value() > 0)
                debit += it.value();
        }
        // The credit is written as the negated debit, not summed on its own, which holds because
        // the amounts add up to zero.
        voucherTotals.bind({{QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(debit))},
                            {QStringLiteral("MINUS"), QVariant::fromValue(Money::fromRaw(-debit))},
                            {QStringLiteral("V"), voucher}});
        voucherTotals.execute(t);
        link.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}, {QStringLiteral("V"), voucher}});
        link.execute(t);
        // The link's ENTRY_ID goes into the check as its reference. The guard on POSTED repeats
        // the one passed at the start; the row has been held by this transaction since then.
        mark.bind({{QStringLiteral("E"), voucher}, {QStringLiteral("ID"), id}});
        mark.execute(t);
        // Column 1 is the payment and column 2 the discount. Each gets its own history line unless
        // it is zero, so 20 payments and 10 discounts make 30 lines, which add up to the same 2000
        // that goes to the balance.
        for (size_t r = 0; r < paid.numbers[0].size(); ++r)
            for (int column : {1, 2}) {
                if (paid.numbers[size_t(column)][r] == 0)
                    continue;
                history.bind({{QStringLiteral("AT"), at},
                              {QStringLiteral("Y"), year},
                              {QStringLiteral("P"), period},
                              {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(paid.numbers[size_t(column)][r]))},
                              {QStringLiteral("ID"), id},
                              {QStringLiteral("V"), voucher}});
                history.execute(t);
            }
        // Adds to the value in the database within the statement itself, so nothing has to be read
        // first. After 40 checks the balance is 80000.
        balance.bind({{QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(total))}, {QStringLiteral("Y"), year}});
        balance.execute(t);
        t->commit(m_fb.status());
        m_fb.check();
    }

private:
    // Held by reference: the connection must outlive this object, as it does in main, where it is
    // declared first.
    RawFirebird& m_fb;
    // Members are initialised in the order declared here, whatever the order in the constructor,
    // so this is also the order in which the statements are prepared.
    RawStatement counter, takeNumber, header, readInvoice, payInvoice, line, take, head, lines, items, voucherHeader, voucherItem,
        voucherTotals, link, mark, history, balance;
};

// What both books must agree on: the invoices' payments and discounts,
// the vouchers' items and their balance, the history, the vendor's
// balance and the bank's counter.
QString outcome(DbConnection& c)
{
    // Returns the first column of the first row as text. Money is written with two decimals, so
    // that equal amounts give equal strings when main compares the two outcomes.
    const auto value = [&c](const char* sql) {
        DbQuery query(c, QString::fromLatin1(sql));
        query.open();
        const QVariant v = query.value(0);
        return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(2) : v.toString();
    };
    // After 40 checks the raw book should show 78000 paid, 2000 discounted, 120 voucher items, no
    // unbalanced voucher, a history of 80000 in 1200 lines, a balance of 80000, the counter at
    // 1040 and 40 posted checks. The totals and the counter are read without a WHERE clause, since
    // the setup adds only one vendor and one bank.
    return QStringLiteral("invoices paid %1 discounted %2, voucher items %3 unbalanced vouchers %4, history %5 lines %6,"
                          " balance %7, counter %8, posted checks %9")
        .arg(value("SELECT SUM(PAYMENT) FROM VENDOR_INVOICES"), value("SELECT SUM(DISCOUNT) FROM VENDOR_INVOICES"),
             value("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"),
             value("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID HAVING SUM(AMOUNT) <> 0)"),
             value("SELECT SUM(AMOUNT) FROM VEND_TRANS_HISTORY"), value("SELECT COUNT(*) FROM VEND_TRANS_HISTORY"),
             value("SELECT PERIOD1_BALANCE FROM VEND_ACC_TOTALS"), value("SELECT LAST_CHECK_DIGIT FROM BANKS"),
             value("SELECT COUNT(*) FROM CHECKS WHERE POSTED = 1"));
}

// A check of vendor 1 on bank 1 entered in the datasets, its number left
// for the save.
void enterCheck(int check, const QDate& period)
{
    ClientDataSet& header = *dmSales->cdsChecks;
    ClientDataSet& items = *dmSales->cdsCheckItems;
    // The header is appended before the lines dataset is refreshed, so that the lines are entered
    // with the new check as the current one. This function posts each line but not the header.
    header.append();
    items.refresh();
    header.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(1);
    header.fieldByName(QStringLiteral("BANK_ID")).setAsInteger(1);
    header.fieldByName(QStringLiteral("CHECK_NO")).setAsString(QString());
    // The same text as the literal in the raw header's INSERT, so both books store equal terms.
    header.fieldByName(QStringLiteral("TERMS")).setAsString(QStringLiteral("0.00% , NET:  DELAY: "));
    header.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
    header.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
    for (int n = 1; n <= Lines; ++n) {
        items.append();
        items.fieldByName(QStringLiteral("INVOICE_ID")).setAsLargeInt(invoiceOf(check, n));
        items.fieldByName(QStringLiteral("PAYMENT_AMOUNT")).setAsMoney(paymentOf(n));
        items.fieldByName(QStringLiteral("CASH_DISCOUNT")).setAsMoney(discountOf(n));
        items.post();
    }
    // Called after the last line is posted, because the totals depend on the lines.
    CalcCheckTotals();
}
}

int main(int argc, char** argv)
{
    // The auto&& keeps the returned object alive to the end of main, and with it the folder that
    // holds both databases.
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    // Must be the date makeBook gives the invoices.
    const QDate period = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));

    OpenBenchModules(oursFile);
    dmMain->cdsXchngRates->refresh();
    dmMain->cdsCurrency->refresh();
    dmMain->cdsAccounts->refresh();
    dmMis->cdsCompany->refresh();
    // These datasets may or may not be open after the modules are opened, so each is refreshed or
    // opened as its state asks.
    dmMain->cdsBanks->active() ? dmMain->cdsBanks->refresh() : dmMain->cdsBanks->open();
    for (ClientDataSet* list : {dmSales->cdsVendors, dmSales->cdsChecks})
        list->active() ? list->refresh() : list->open();
    StopAtAnyQuestion();
    std::vector<qint64> ours;
    QElapsedTimer timer;
    for (int check = 1; check <= Checks; ++check) {
        // Entering the check is done before the timer starts; only the save and the posting count.
        enterCheck(check, period);
        timer.start();
        SaveCheck();
        // The check's key is read from the dataset after the save, so the saved check must still
        // be the current row. Any outcome but Posted stops the bench, as the medians would then
        // cover unequal work.
        if (PostVendorCheck(dmSales->cdsChecks->fieldByName(QStringLiteral("CHECK_ID")).asLargeInt()) != TInvoicePostOutcome::Posted)
            qFatal("Check %d was not posted", check);
        ours.push_back(timer.nsecsElapsed());
    }
    // Read through the modules' own connection, so it has to come before they are closed.
    const QString oursOutcome = outcome(dmMis->sqlConn);
    CloseBenchModules();

    std::vector<qint64> raw;
    {
        // The enclosing block destroys the statements and then this connection before the raw book
        // is opened again for its outcome.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawCheck check(fb, prepareIn);
        // The prepared statements belong to the connection and remain usable after this commit;
        // save and post start their own transactions.
        prepareIn->commit(fb.status());
        fb.check();
        QDateTime at = QDateTime::currentDateTime();
        for (int n = 1; n <= Checks; ++n) {
            timer.start();
            check.save(n, n, period);
            // The check's number is also its CHECK_ID, and vouchers count from 9000001. The time
            // moves on by a second for each check, while the 30 history lines of one check share
            // it.
            check.post(n, 9000000 + n, at = at.addSecs(1));
            raw.push_back(timer.nsecsElapsed());
        }
    }
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    const QString rawOutcome = outcome(rawCheck);

    // Nanoseconds become milliseconds. At 4 ms a check the rate printed below is 1000 / 4 = 250 a
    // second, and 6 ms against 2 ms gives a ratio of 3.00.
    const double oursMs = double(median(ours)) / 1e6;
    const double rawMs = double(median(raw)) / 1e6;
    out << QStringLiteral("vendor check of %1 lines (half discounted) saved and posted, embedded, median of %2: ours %3 ms (%4/s),"
                          " raw %5 ms (%6/s), ratio %7x (goal 3x)\n")
               .arg(Lines)
               .arg(Checks)
               .arg(oursMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / oursMs, 'f', 1))
               .arg(rawMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / rawMs, 'f', 1))
               .arg(QString::number(oursMs / rawMs, 'f', 2));
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(oursOutcome, rawOutcome);
    out.flush();
    // The exit code tells only whether both books ended alike; missing the goal for the ratio
    // doesn't change it.
    return oursOutcome == rawOutcome ? 0 : 1;
}
