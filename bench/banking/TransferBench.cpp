// Electronic payments posted against the raw Firebird client API: a
// transfer from one bank paying three vendors, ten invoices each.
//
// Ours: the transfer entered in the transfer datasets and saved as the
// frame does it (untimed), made the list's current row as the frame shows
// it (untimed), then timed: its posting (PostBankTransfer: the
// payment, the bank, the lines with their vendors and invoices read, the
// discounted invoices' items read by their keys; in one transaction the
// guarded take, per vendor a voucher 2 / 207 / 27 checked to balance,
// its link in the payment's one group, the history lines and balance and
// each invoice's PAYMENT and DISCOUNT moved by a guarded update; the
// guarded posted mark, the list's row read again). Raw: the same rows read and written with
// statements prepared once at the client API, one transaction, on a
// second book made alike and holding the same saved transfers.
//
// Every second line pays 95 with a discount of 5 that closes its invoice
// of 100; the others pay 100. The figures are the medians of the
// transfers' times. Both books' invoices, vouchers, history, balances and
// marks are printed and must agree.
//
//   bench_transfers    embedded databases copied from the empty company
//                      image, written without forced writes.

#include "banking/TransferPosting.h"
#include "banking/TransferSave.h"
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
#include <QFile>
#include <QMap>
#include <vector>

using namespace BenchRaw;

namespace {
// Thirty lines per transfer and thirty transfers give 900 invoices. Two key schemes set limits
// here: invoiceOf needs fewer than 100 lines per transfer, and the raw voucher keys in main leave
// ten numbers per transfer, so more than ten vendors would make them collide.
constexpr int Vendors = 3;
constexpr int LinesEach = 10;
constexpr int Transfers = 30;
// The numbers are category keys (FINANCIAL_ID), not account keys; accountOf turns one into the
// other. makeBook repeats 1300, 2100, 4500 and 4800 as literals in its UPDATE statements, so a
// change here must be made there too.
enum Category { Bank = 1020, Inventory = 1300, Payable = 2100, Discount = 4500, GainLoss = 4800 };

// Gives a category's single account a fixed key, for instance 101020 for Bank. makeBook inserts
// the accounts under these keys and the raw posting computes them again instead of looking them
// up, so both must go through this function.
qint64 accountOf(int category)
{
    return 100000 + qint64(category);
}
int vendorOf(int line)
{
    return (line - 1) / LinesEach + 1;
}
qint64 invoiceOf(int transfer, int line)
{
    return qint64(transfer) * 100 + line;
}
// Must add up with discountOf to the 100 that makeBook puts on the invoice: 95 and 5 on even
// lines, 100 and 0 on odd ones.
Money paymentOf(int line)
{
    return Money::fromInt(line % 2 == 0 ? 95 : 100);
}
Money discountOf(int line)
{
    return Money::fromInt(line % 2 == 0 ? 5 : 0);
}
// Used both for the VENDORS row and for the raw voucher's description, which lets the raw path
// write the name without reading it.
QString vendorName(int vendor)
{
    return QStringLiteral("Vendor %1").arg(vendor);
}

// The company, this year, the accounts, three vendors with their balance
// rows, bank 1, and every transfer's invoices posted (100 each, one item
// on the inventory account).
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    c.startTransaction(1);
    // Binds the statements below to transaction 1, so the single commit at the end of makeBook
    // stores the whole set together.
    const auto exec = [&c](const QString& sql, const QVariantMap& params = {}) { c.execute(sql, params, 1); };
    const struct {
        int id;
        int cls;
    } categories[] = {{Bank, 1}, {Inventory, 1}, {Payable, 2}, {Discount, 4}, {GainLoss, 4}};
    for (const auto& category : categories) {
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
             {{QStringLiteral("ID"), category.id},
              {QStringLiteral("D"), QString::number(category.id)},
              {QStringLiteral("C"), category.cls},
              {QStringLiteral("N"), category.cls == 1 || category.cls == 4 ? 2 : 1}});
        exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                            " VALUES (:ID, :NAME, :FIN, 1, '12000', 0)"),
             {{QStringLiteral("ID"), accountOf(category.id)},
              {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category.id)},
              {QStringLiteral("FIN"), category.id}});
    }
    // These columns receive category numbers, 2100, 4500 and 4800, although the account rows made
    // above have keys such as 102100.
    exec(QStringLiteral("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100, ACC_PAY_DIS_ACC_ID = 4500, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
                        " WHERE CURRENCY_ID = 1"));
    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
    exec(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1, VEND_PART_INVENTORY_ACC = 1300"));
    for (int vendor = 1; vendor <= Vendors; ++vendor) {
        exec(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:V, :N, 1, 1)"),
             {{QStringLiteral("V"), vendor}, {QStringLiteral("N"), vendorName(vendor)}});
        // The raw balance statement is a plain UPDATE with no insert to fall back on, so the
        // vendor's row for the year has to exist beforehand. PERIOD1_BALANCE is not set here,
        // which is why that statement wraps it in COALESCE.
        exec(QStringLiteral("INSERT INTO VEND_ACC_TOTALS (VENDOR_ID, FISCAL_YEAR_START) VALUES (:V, :Y)"),
             {{QStringLiteral("V"), vendor}, {QStringLiteral("Y"), BenchYearStart()}});
    }
    exec(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (1, 'Local bank', '1', 1, :A)"),
         {{QStringLiteral("A"), accountOf(Bank)}});
    // The raw path adds to PERIOD1_BALANCE whatever the period is, so the transfers must stay in
    // January; main works out their period with this same expression.
    const QDate january = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    for (int transfer = 1; transfer <= Transfers; ++transfer)
        for (int line = 1; line <= Vendors * LinesEach; ++line) {
            const QVariantMap row{{QStringLiteral("ID"), invoiceOf(transfer, line)}, {QStringLiteral("V"), vendorOf(line)},
                                  {QStringLiteral("P"), january}, {QStringLiteral("Y"), BenchYearStart()}};
            // PAYMENT and DISCOUNT start at 0 and not at null: the raw invoice update compares
            // them with "=", which a null would never satisfy, and the posting would stop.
            exec(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, ENTRY_DATE,"
                                " CURRENCY_ID, ORIGINATOR, CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT)"
                                " VALUES (:ID, :V, :P, :Y, 1, 1, :P, 1, 1, 0, 100, 0, 0, 0, 0)"),
                 row);
            // The item lies on the inventory account because the raw posting credits a line's
            // discount only after finding such an item on its invoice.
            exec(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, 1, :ACC, 100)"),
                 {{QStringLiteral("ID"), row.value(QStringLiteral("ID"))}, {QStringLiteral("ACC"), accountOf(Inventory)}});
        }
    c.commit(1);
}

// The raw posting of one transfer, statement by statement.
class RawTransfer {
public:
    // Prepares the statements in the transaction passed in, which post does not use: it starts one
    // of its own per transfer. Prepared statements outlive the transaction they were prepared in,
    // so the caller may commit it before the first posting.
    RawTransfer(RawFirebird& fb, ITransaction* in)
        : m_fb(fb),
          take(fb, in, QStringLiteral("UPDATE BANK_TRANSFERS SET POSTED = 0 WHERE TRANSFER_ID = :ID AND POSTED = 0")),
          head(fb, in, QStringLiteral("SELECT T.PERIOD, T.FISCAL_YEAR, B.GLACCOUNT_ID FROM BANK_TRANSFERS T"
                                      " JOIN BANKS B ON B.BANK_ID = T.BANK_ID WHERE T.TRANSFER_ID = :ID")),
          lines(fb, in, QStringLiteral("SELECT L.VENDOR_ID, L.INVOICE_ID, L.PAYMENT_AMOUNT, L.CASH_DISCOUNT, I.BRANCH_ID"
                                       " FROM BANK_TRANS_ITEMS L JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID"
                                       " WHERE L.TRANSFER_ID = :ID ORDER BY L.ITEM_NO")),
          items(fb, in, QStringLiteral("SELECT I.ACCOUNT_ID, I.AMOUNT, A.FINANCIAL_ID FROM VENDOR_INVOICE_ITEMS I"
                                       " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.INVOICE_ID = :ID ORDER BY I.ITEM_NO")),
          voucherHeader(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                               " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID,"
                                               " AUTO_REVERSE, POSTED) VALUES (:V, :P, :Y, :TODAY, :DESCRIPTION, :ID, 2, 207, 27, 1, 1,"
                                               " 1, 0, 0)")),
          voucherItem(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                             " VALUES (:V, :NO, :ACC, :A)")),
          voucherTotals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :A, CREDIT_AMOUNT = :MINUS WHERE VOUCHER_ID = :V")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                      " VALUES (:E, 27, :ID, 25, :V)")),
          history(fb, in, QStringLiteral("INSERT INTO VEND_TRANS_HISTORY (ENTRY_DATE, VENDOR_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                         " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:AT, :VEND, :Y, :P, :A, 27, :ID, :V)")),
          balance(fb, in, QStringLiteral("UPDATE VEND_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :A"
                                         " WHERE VENDOR_ID = :VEND AND FISCAL_YEAR_START = :Y")),
          readInvoice(fb, in, QStringLiteral("SELECT PAYMENT, DISCOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = :ID")),
          payInvoice(fb, in, QStringLiteral("UPDATE VENDOR_INVOICES SET PAYMENT = :P, DISCOUNT = :D WHERE INVOICE_ID = :ID"
                                            " AND PAYMENT = :OLD_P AND DISCOUNT = :OLD_D")),
          mark(fb, in, QStringLiteral("UPDATE BANK_TRANSFERS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1"
                                      " WHERE TRANSFER_ID = :ID AND POSTED = 0"))
    {
    }

    // Posts the transfer in one transaction, with a voucher per vendor numbered upwards from
    // firstVoucher. That first number also serves as the ENTRY_ID shared by the links and as the
    // reference stored on the transfer. A failed guard ends the process before the commit, so a
    // half-made posting is not kept.
    void post(qint64 id, qint64 firstVoucher, const QDateTime& at)
    {
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        // The update writes the value the row already has. Its purpose is the row lock it holds
        // until the commit, and the count: a transfer already posted, or one that does not exist,
        // changes no row and stops the run.
        take.bind(key);
        take.execute(t);
        if (take.changed() != 1)
            qFatal("Transfer %lld was posted already", id);
        head.bind(key);
        RawStatement::Columns transfer;
        head.fetch(t, transfer);
        // Firebird counts days from 17 November 1858, and that day is Julian day 2400001 in Qt; a
        // stored 0 therefore becomes 1858-11-17.
        const QDate period = QDate::fromJulianDay(transfer.numbers[0][0] + 2400001);
        const qint64 year = transfer.numbers[1][0];
        const qint64 bank = transfer.numbers[2][0];
        // The results are held by column and then by row: numbers[0] is the vendor, 1 the invoice,
        // 2 the payment and 3 the discount, in the order of the SELECT.
        lines.bind(key);
        RawStatement::Columns paid;
        lines.fetch(t, paid);
        // By vendor, in the order of their lines: the rows of each.
        QMap<qint64, std::vector<size_t>> byVendor;
        // The map orders the vendors by key and so settles which one gets which voucher number.
        // Within a vendor the row indexes keep the ITEM_NO order of the query.
        for (size_t r = 0; r < paid.numbers[0].size(); ++r)
            byVendor[paid.numbers[0][r]].push_back(r);
        qint64 voucher = firstVoucher;
        for (auto vendor = byVendor.begin(); vendor != byVendor.end(); ++vendor, ++voucher) {
            // Signed sums by account in raw money units, credits negative and debits positive. Ten
            // lines of one vendor give the bank -975, the discount account -25 and payables +1000,
            // which add up to zero.
            QMap<qint64, qint64> amounts;
            qint64 total = 0;
            for (const size_t r : vendor.value()) {
                total += paid.numbers[2][r] + paid.numbers[3][r];
                amounts[bank] -= paid.numbers[2][r];
                // Without a discount there is nothing to credit besides the bank, so the invoice's
                // items are not read. This spares half of the item queries.
                if (paid.numbers[3][r] == 0)
                    continue;
                items.bind({{QStringLiteral("ID"), paid.numbers[1][r]}});
                RawStatement::Columns invoice;
                items.fetch(t, invoice);
                // One inventory item is enough to credit the line's whole discount, and the break
                // keeps a second one from crediting it again. The voucher balances only if a
                // discounted invoice has such an item, since payables are debited with payment
                // plus discount either way.
                for (size_t s = 0; s < invoice.numbers[0].size(); ++s)
                    if (invoice.numbers[2][s] == Inventory) {
                        amounts[accountOf(Discount)] -= paid.numbers[3][r];
                        break;
                    }
            }
            amounts[accountOf(Payable)] += total;
            voucherHeader.bind({{QStringLiteral("V"), voucher},
                                {QStringLiteral("P"), period},
                                {QStringLiteral("Y"), year},
                                {QStringLiteral("TODAY"), QDate::currentDate()},
                                {QStringLiteral("DESCRIPTION"), QStringLiteral("AP Electronic transfer (%1) for %2 Vendor(%3)")
                                                                    .arg(id)
                                                                    .arg(vendorName(int(vendor.key())))
                                                                    .arg(vendor.key())},
                                {QStringLiteral("ID"), id}});
            voucherHeader.execute(t);
            int no = 0;
            qint64 debit = 0;
            // The map runs by account key, so the items are numbered bank (101020), payables
            // (102100), discount (104500).
            for (auto it = amounts.begin(); it != amounts.end(); ++it) {
                voucherItem.bind({{QStringLiteral("V"), voucher},
                                  {QStringLiteral("NO"), ++no},
                                  {QStringLiteral("ACC"), it.key()},
                                  {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(it.value()))}});
                voucherItem.execute(t);
                // Adds up the positive amounts alone, 1000 in the example above. Because the
                // amounts sum to zero, the same figure negated can be stored as the credit total.
                debit += std::max<qint64>(it.value(), 0);
            }
            voucherTotals.bind({{QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(debit))},
                                {QStringLiteral("MINUS"), QVariant::fromValue(Money::fromRaw(-debit))},
                                {QStringLiteral("V"), voucher}});
            voucherTotals.execute(t);
            // All vendors' links carry firstVoucher as ENTRY_ID, which makes them one group, while
            // the last column names the vendor's own voucher.
            link.bind({{QStringLiteral("E"), firstVoucher}, {QStringLiteral("ID"), id}, {QStringLiteral("V"), voucher}});
            link.execute(t);
            for (const size_t r : vendor.value()) {
                // Payment and discount become separate history rows and a zero is left out: a line
                // of 95 and 5 writes two rows, a line of 100 writes one. That is 15 rows per
                // vendor and 45 per transfer.
                for (const size_t column : {size_t(2), size_t(3)}) {
                    if (paid.numbers[column][r] == 0)
                        continue;
                    history.bind({{QStringLiteral("AT"), at},
                                  {QStringLiteral("VEND"), vendor.key()},
                                  {QStringLiteral("Y"), year},
                                  {QStringLiteral("P"), period},
                                  {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(paid.numbers[column][r]))},
                                  {QStringLiteral("ID"), id},
                                  {QStringLiteral("V"), voucher}});
                    history.execute(t);
                }
                // Read inside the posting's transaction, so amounts already added by an earlier
                // line are included. The values read come back as OLD_P and OLD_D in the update's
                // condition; if they no longer match, no row changes and the run stops.
                readInvoice.bind({{QStringLiteral("ID"), paid.numbers[1][r]}});
                RawStatement::Columns owed;
                readInvoice.fetch(t, owed);
                payInvoice.bind({{QStringLiteral("ID"), paid.numbers[1][r]},
                                 {QStringLiteral("P"), QVariant::fromValue(Money::fromRaw(owed.numbers[0][0] + paid.numbers[2][r]))},
                                 {QStringLiteral("D"), QVariant::fromValue(Money::fromRaw(owed.numbers[1][0] + paid.numbers[3][r]))},
                                 {QStringLiteral("OLD_P"), QVariant::fromValue(Money::fromRaw(owed.numbers[0][0]))},
                                 {QStringLiteral("OLD_D"), QVariant::fromValue(Money::fromRaw(owed.numbers[1][0]))}});
                payInvoice.execute(t);
                if (payInvoice.changed() != 1)
                    qFatal("Invoice %lld moved", paid.numbers[1][r]);
            }
            // The balance moves once per vendor by payments and discounts together, 1000 here, the
            // same sum as the vendor's history rows.
            balance.bind({{QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(total))},
                          {QStringLiteral("VEND"), vendor.key()},
                          {QStringLiteral("Y"), year}});
            balance.execute(t);
        }
        // The first update left POSTED at 0, so this condition still finds the row. The mark comes
        // last and becomes visible with the vouchers in the one commit.
        mark.bind({{QStringLiteral("E"), firstVoucher}, {QStringLiteral("ID"), id}});
        mark.execute(t);
        // A successful commit also releases the transaction object, so t must not be used
        // afterwards.
        t->commit(m_fb.status());
        m_fb.check();
    }

private:
    // Held by reference: the connection has to outlive this object. In main it is declared first
    // and therefore destroyed last.
    RawFirebird& m_fb;
    RawStatement take, head, lines, items, voucherHeader, voucherItem, voucherTotals, link, history, balance, readInvoice,
        payInvoice, mark;
};

// What both books must agree on.
QString outcome(DbConnection& c)
{
    // Reads the first column of a one-row query as text. Money is written with two decimals, so
    // equal amounts give equal strings, which main relies on when it compares the two outcomes.
    const auto value = [&c](const char* sql) {
        DbQuery query(c, QString::fromLatin1(sql));
        query.open();
        const QVariant v = query.value(0);
        return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(2) : v.toString();
    };
    // Thirty raw postings bring payments of 87,750 and discounts of 2,250, 90 vouchers with 270
    // items and none unbalanced, 1,350 history rows worth 90,000, balances of 90,000 and 30 posted
    // transfers.
    return QStringLiteral("invoices paid %1 discounted %2, vouchers %3 items %4 unbalanced %5, history %6 lines %7,"
                          " balances %8, posted transfers %9")
        .arg(value("SELECT SUM(PAYMENT) FROM VENDOR_INVOICES"), value("SELECT SUM(DISCOUNT) FROM VENDOR_INVOICES"),
             value("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 27"), value("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"),
             value("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID HAVING SUM(AMOUNT) <> 0)"),
             value("SELECT SUM(AMOUNT) FROM VEND_TRANS_HISTORY"), value("SELECT COUNT(*) FROM VEND_TRANS_HISTORY"),
             value("SELECT SUM(PERIOD1_BALANCE) FROM VEND_ACC_TOTALS"),
             value("SELECT COUNT(*) FROM BANK_TRANSFERS WHERE POSTED = 1"));
}

// A transfer from bank 1 entered in the datasets and saved: thirty lines,
// ten for each vendor.
qint64 savedTransfer(int transfer, const QDate& period)
{
    // Needs the modules opened by main's openModules, as it works on the shared datasets of
    // dmSales.
    ClientDataSet& header = *dmSales->cdsBankTrans;
    ClientDataSet& items = *dmSales->cdsBankTransItems;
    header.append();
    items.refresh();
    header.fieldByName(QStringLiteral("BANK_ID")).setAsInteger(1);
    header.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
    header.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
    for (int n = 1; n <= Vendors * LinesEach; ++n) {
        items.append();
        items.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(vendorOf(n));
        items.fieldByName(QStringLiteral("INVOICE_ID")).setAsLargeInt(invoiceOf(transfer, n));
        items.fieldByName(QStringLiteral("PAYMENT_AMOUNT")).setAsMoney(paymentOf(n));
        items.fieldByName(QStringLiteral("CASH_DISCOUNT")).setAsMoney(discountOf(n));
        items.post();
    }
    SaveTransfer();
    // The key is read after the save, since nothing here assigns it. main uses it to find the
    // transfer again in both books.
    return header.fieldByName(QStringLiteral("TRANSFER_ID")).asLargeInt();
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    const QDate period = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));

    // Called twice, because the modules are closed in between for the file copy: once to enter the
    // transfers and once more to post them.
    const auto openModules = [&oursFile] {
        OpenBenchModules(oursFile);
        dmMain->cdsXchngRates->refresh();
        dmMain->cdsCurrency->refresh();
        dmMain->cdsAccounts->refresh();
        dmMis->cdsCompany->refresh();
        // These lists may or may not be open at this point, so an active one is refreshed and a
        // closed one opened.
        dmMain->cdsBanks->active() ? dmMain->cdsBanks->refresh() : dmMain->cdsBanks->open();
        for (ClientDataSet* list : {dmSales->cdsVendors, dmSales->cdsBankTrans})
            list->active() ? list->refresh() : list->open();
        StopAtAnyQuestion();
    };
    openModules();
    std::vector<qint64> transfers;
    for (int transfer = 1; transfer <= Transfers; ++transfer)
        transfers.push_back(savedTransfer(transfer, period));
    // The raw book holds the same saved transfers: a copy of the closed book.
    CloseBenchModules();
    // The copy has to be taken before the first posting, while the transfers are still unposted in
    // the file. QFile::copy does not overwrite, so an existing target also ends the run.
    if (!QFile::copy(oursFile, rawFile))
        qFatal("The book was not copied");
    openModules();
    std::vector<qint64> ours;
    QElapsedTimer timer;

    for (const qint64 transfer : transfers) {
        // The transfer open on the screen, as the user posts it.
        if (!dmSales->cdsBankTrans->locate(QStringLiteral("TRANSFER_ID"), transfer))
            qFatal("Transfer %lld is not listed", transfer);
        timer.start();
        // Any other outcome ends the run, so the median holds completed postings alone.
        if (PostBankTransfer(transfer) != TInvoicePostOutcome::Posted)
            qFatal("Transfer %lld was not posted", transfer);
        ours.push_back(timer.nsecsElapsed());
    }
    // Must be read before the modules are closed, as it uses their connection.
    const QString oursOutcome = outcome(dmMis->sqlConn);
    CloseBenchModules();

    std::vector<qint64> raw;
    {
        // The block destroys the statements and then the raw connection before rawCheck opens the
        // same file.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        // Preparing happens here, outside the timer, and its transaction is closed before the
        // first timed posting.
        ITransaction* prepareIn = fb.startTransaction();
        RawTransfer transfer(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        QDateTime at = QDateTime::currentDateTime();
        for (const qint64 id : transfers) {
            timer.start();
            // Transfer 7 gets vouchers 9000070 to 9000072 out of the ten numbers reserved for it.
            // The assignment in the argument moves the time stamp on by a second, so one
            // transfer's history rows share a stamp and the next transfer's differ.
            transfer.post(id, 9000000 + id * 10, at = at.addSecs(1));
            raw.push_back(timer.nsecsElapsed());
        }
    }
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    const QString rawOutcome = outcome(rawCheck);

    // The times are nanoseconds, so a median of 4,000,000 becomes 4.0 ms and is printed as 250
    // postings a second.
    const double oursMs = double(median(ours)) / 1e6;
    const double rawMs = double(median(raw)) / 1e6;
    out << QStringLiteral("transfer of %1 vendors with %2 lines each (half discounted) posted, embedded, median of %3: ours %4 ms"
                          " (%5/s), raw %6 ms (%7/s), ratio %8x (goal 3x)\n")
               .arg(Vendors)
               .arg(LinesEach)
               .arg(Transfers)
               .arg(oursMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / oursMs, 'f', 1))
               .arg(rawMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / rawMs, 'f', 1))
               .arg(QString::number(oursMs / rawMs, 'f', 2));
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(oursOutcome, rawOutcome);
    out.flush();
    // The exit code reports whether the books agree. The speed goal is printed but does not affect
    // it.
    return oursOutcome == rawOutcome ? 0 : 1;
}
