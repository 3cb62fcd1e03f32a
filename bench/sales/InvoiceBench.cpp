// Customer invoices on a company book against the raw Firebird client API.
//
// (1) Stand-alone credit invoices of 20 lines over four sale accounts (parts
//     of the four part groups: bought, made, services and other), their
//     stocked parts costed first in first out from the cost layers, posted
//     one by one (PostCustomerInvoice: the checks, the layers drawn, one
//     voucher, the link, the customer's history line and period balance,
//     the invoice marked), each in its own transaction; raw: the rows the
//     posting wrote (voucher and items, the link, the history line, the
//     customer's balance, the invoice's flags and its items' costs, the
//     drawings and the layers' quantities) written again with statements
//     prepared at the client API on a second book, the invoice row taken
//     and its items read first, one transaction per invoice, the two
//     paths taking turns run by run. The voucher is the
//     document's, not yet posted in the ledger: it moves no account
//     balance on either book.
// (2) A new 20-line stand-alone invoice saved (its key and reference
//     number taken, the header and items appended to the sales module's
//     datasets and applied by the master/detail save, which takes the
//     stock of each item from the warehouse); raw: the two keys taken from
//     KEYS, each in a transaction of its own, then the header and item
//     inserts and the ON_HAND updates prepared at the client API, one
//     transaction per invoice.
//
// Each figure is the median per invoice over three runs of each kind.
//
//   bench_sales_invoices   embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/CustInvoicePosting.h"
#include "sales/CustInvoiceStock.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <vector>

using namespace Firebird;

namespace {
constexpr int Customers = 100;
constexpr int PartsPerGroup = 10;
constexpr int Postings = 200;
constexpr int Saves = 200;
constexpr int Lines = 20;
constexpr int Runs = 3;
// The invoices posted: keys from 1,000,001 up, Postings a run.
constexpr qint64 FirstPosted = 1000001;
// The items' costs of up to this many parts in one statement, as the
// posting writes them.
constexpr int PartsAnItemCostUpdate = 16;

// Categories of branch 1, one account each (the account's key is the
// category's number).
enum Category {
    Cash = 1010,
    Receivable = 1100,
    BoughtStock = 1300,
    MadeStock = 1310,
    GainLoss = 4800,
    BoughtSales = 4000,
    MadeSales = 4100,
    ServiceSales = 4200,
    OtherSales = 4300,
    BoughtCost = 5000,
    MadeCost = 5010,
};

// Part n (1 to 40) is of group 1 + (n - 1) / 10.
int groupOf(qint64 part)
{
    return 1 + int((part - 1) / PartsPerGroup);
}

// A copy of the empty company image: branch 1 and its level-2 employee, the
// company currency with its receivable, cash and gain/loss categories, this
// calendar year with its branch periods, the categories and accounts of the
// four part groups with their balance rows, the customers with their
// balance rows, the parts with their stock in store 1 and three cost layers
// each for the stocked ones, and the invoices to post (unposted, 20 lines).
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    SetBenchSaleAccounts(c, BoughtStock, MadeStock, Receivable, Cash);
    AddBenchYear(c);
    c.startTransaction(1);
    const struct {
        int id;
        const char* name;
        int cls;
    } categories[] = {{Cash, "Cash", 1},           {Receivable, "Receivable", 1},  {BoughtStock, "Bought stock", 1},
                      {MadeStock, "Made stock", 1}, {GainLoss, "Gain/loss", 4},      {BoughtSales, "Bought sales", 3},
                      {MadeSales, "Made sales", 3}, {ServiceSales, "Services", 3},   {OtherSales, "Other sales", 3},
                      {BoughtCost, "Bought cost", 4}, {MadeCost, "Made cost", 4}};
    for (const auto& category : categories) {
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("D"), QString::fromLatin1(category.name)},
                   {QStringLiteral("C"), category.cls}}, 1);
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                                 " VALUES (:ID, :NAME, :ID, 1, '12000', 0)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category.id)}}, 1);
        c.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("Y"), BenchYearStart()}}, 1);
    }
    for (int customer = 1; customer <= Customers; ++customer) {
        c.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:ID, :NAME, 1, 1)"),
                  {{QStringLiteral("ID"), customer}, {QStringLiteral("NAME"), QStringLiteral("Customer %1").arg(customer)}}, 1);
        c.execute(QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (:ID, :Y)"),
                  {{QStringLiteral("ID"), customer}, {QStringLiteral("Y"), BenchYearStart()}}, 1);
    }
    qint64 layer = 0;
    for (qint64 part = 1; part <= 4 * PartsPerGroup; ++part) {
        const int group = groupOf(part);
        c.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, MONEY_TRANS_FINANCIAL) VALUES (:ID, :D, :G, :F)"),
                  {{QStringLiteral("ID"), part}, {QStringLiteral("D"), QStringLiteral("Part %1").arg(part)},
                   {QStringLiteral("G"), group}, {QStringLiteral("F"), group == 4 ? QVariant(int(OtherSales)) : QVariant()}}, 1);
        if (group > 2)
            continue;
        c.execute(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, :P, 1000000)"),
                  {{QStringLiteral("P"), part}}, 1);
        for (int n = 0; n < 3; ++n)
            c.execute(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                     " VALUES (:E, :ACC, :P, :COST, 3000)"),
                      {{QStringLiteral("E"), ++layer}, {QStringLiteral("ACC"), group == 1 ? BoughtStock : MadeStock},
                       {QStringLiteral("P"), part}, {QStringLiteral("COST"), 10 + n + int(part)}}, 1);
    }
    const QDate start(QDate::currentDate().year(), 1, 1);
    DbQuery invoice(c, QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                      " BRANCH_ID, STORE_ID, CURRENCY_ID, POSTED, VOID, CASH, AMOUNT, TAX1, TAX2, PAYMENT, DISCOUNT,"
                                      " ORIGINATOR) VALUES (:ID, :C, :D, :P, :Y, 1, 1, 1, 0, 0, 0, :A, 0, 0, 0, 0, 1)"));
    invoice.setTransaction(1);
    DbQuery line(c, QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                   " VALUES (:ID, :NO, :PART, :Q, :PRICE, 0)"));
    line.setTransaction(1);
    QRandomGenerator random(2222);
    for (qint64 i = FirstPosted; i < FirstPosted + Runs * Postings; ++i) {
        Money total;
        std::vector<std::pair<int, Money>> lines;
        for (int n = 1; n <= Lines; ++n) {
            const int quantity = 1 + int(random.bounded(5));
            const Money price = Money::fromRaw(qint64(random.bounded(100000, 2000000)));
            lines.push_back({quantity, price});
            total += price.multipliedBy(Money::fromInt(quantity));
        }
        invoice.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("C"), 1 + int(i % Customers)},
                           {QStringLiteral("D"), start.addDays(5)}, {QStringLiteral("P"), BenchMonthEnd(start)},
                           {QStringLiteral("Y"), BenchYearStart()}, {QStringLiteral("A"), QVariant::fromValue(total)}});
        invoice.execute();
        for (int n = 1; n <= Lines; ++n) {
            // Two lines of each part of its invoice's twenty: every group
            // on every invoice.
            const qint64 part = 1 + (i + (n - 1) / 2 * 4 + (n - 1) % 4) % (4 * PartsPerGroup);
            line.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("NO"), n}, {QStringLiteral("PART"), part},
                            {QStringLiteral("Q"), lines[size_t(n - 1)].first},
                            {QStringLiteral("PRICE"), QVariant::fromValue(lines[size_t(n - 1)].second)}});
            line.execute();
        }
    }
    c.commit(1);
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

QDateTime dateTimeOf(const QVariant& value)
{
    return value.isNull() ? QDateTime() : value.toDateTime();
}

// The rows one posting wrote, read back from the book it posted in.
struct PostedRows {
    QVariantMap voucher;
    QList<QVariantMap> items;
    QList<QVariantMap> links;
    QList<QVariantMap> history;
    QList<QVariantMap> drawings;
    // The items' costs by parts, up to PartsAnItemCostUpdate a statement:
    // the count of parts and the values.
    QList<std::pair<int, QVariantMap>> itemCosts;
    QVariantMap invoice;
};

QList<QVariantMap> rowsOf(DbConnection& c, const QString& sql, const QVariantMap& params)
{
    DbQuery query(c, sql);
    query.setParams(params);
    QList<QVariantMap> rows;
    for (query.open(); !query.eof(); query.next()) {
        QVariantMap row;
        for (int i = 0; i < query.columns().size(); ++i) {
            QVariant value = query.value(i);
            if (value.metaType() == QMetaType::fromType<Timestamp>())
                value = dateTimeOf(value);
            row.insert(query.columns()[i].name, value);
        }
        rows.append(row);
    }
    return rows;
}

PostedRows postedRows(DbConnection& c, qint64 id)
{
    const QVariantMap key{{QStringLiteral("ID"), id}};
    PostedRows rows;
    rows.invoice = rowsOf(c, QStringLiteral("SELECT INVOICE_ID AS ID, POSTED, RELEATED_REC_REF AS REF, EMPLOYEE_ID, XCHNG_RATE,"
                                            " COST_ID FROM CUST_INVOICES WHERE INVOICE_ID = :ID"), key)
                       .value(0);
    rows.voucher = rowsOf(c, QStringLiteral("SELECT * FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = :ID AND CLASS_ID = 23"), key).value(0);
    rows.items = rowsOf(c, QStringLiteral("SELECT I.*, V.FISCAL_YEAR FROM JOURNAL_VOUCHER_ITEMS I"
                                          " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                                          " WHERE V.SOURCE_KEY = :ID AND V.CLASS_ID = 23"), key);
    rows.links = rowsOf(c, QStringLiteral("SELECT * FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = :REF"),
                        {{QStringLiteral("REF"), rows.invoice.value(QStringLiteral("REF"))}});
    rows.history = rowsOf(c, QStringLiteral("SELECT * FROM CUST_TRANS_HISTORY WHERE SOURCE_ID = :ID AND SOURCE_TYPE = 23"), key);
    rows.drawings = rowsOf(c, QStringLiteral("SELECT * FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = :COST"),
                           {{QStringLiteral("COST"), rows.invoice.value(QStringLiteral("COST_ID"))}});
    const QList<QVariantMap> costs = rowsOf(c, QStringLiteral("SELECT DISTINCT PART_ID, COST FROM CUST_INV_ITEMS"
                                                              " WHERE INVOICE_ID = :ID AND COST IS NOT NULL"), key);
    for (qsizetype from = 0; from < costs.size(); from += PartsAnItemCostUpdate) {
        const int count = int(std::min<qsizetype>(PartsAnItemCostUpdate, costs.size() - from));
        QVariantMap values{{QStringLiteral("KEY"), id}};
        for (int n = 0; n < count; ++n) {
            values.insert(QStringLiteral("P%1").arg(n), costs[from + n].value(QStringLiteral("PART_ID")));
            values.insert(QStringLiteral("C%1").arg(n), costs[from + n].value(QStringLiteral("COST")));
        }
        rows.itemCosts.append({count, values});
    }
    return rows;
}

// The raw posting of one invoice: its rows as the posting wrote them.
class RawPosting {
public:
    RawPosting(RawFirebird& fb, ITransaction* in)
        : take(fb, in, QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = :ID AND COALESCE(POSTED, 0) = 0")),
          lines(fb, in, QStringLiteral("SELECT PART_ID, QUANTITY, PRICE, DISCOUNT FROM CUST_INV_ITEMS WHERE INVOICE_ID = :ID"
                                       " ORDER BY ITEM_NO")),
          layer(fb, in, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = QUANTITY - :QUANTITY WHERE ENTRY_ID = :COST_ENTRY_ID")),
          drawing(fb, in, QStringLiteral("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY)"
                                         " VALUES (:ENTRY_ID, :PART_ID, :COST_ENTRY_ID, :QUANTITY)")),
          header(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, PERIOD_NO, FISCAL_YEAR, ENTERED_ON,"
                                        " DESCRIPTION, SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR,"
                                        " BRANCH_ID, BR_DEP_ID, BR_DIV_ID, AUTO_REVERSE, POSTED, DEBIT_AMOUNT, CREDIT_AMOUNT)"
                                        " VALUES (:VOUCHER_ID, :PERIOD, :PERIOD_NO, :FISCAL_YEAR, :ENTERED_ON, :DESCRIPTION,"
                                        " :SOURCE_KEY, :LEDGER_ID, :SUB_LEDGER, :CLASS_ID, :EMPLOYEE_ID, :ORIGINATOR, :BRANCH_ID,"
                                        " :BR_DEP_ID, :BR_DIV_ID, :AUTO_REVERSE, :POSTED, :DEBIT_AMOUNT, :CREDIT_AMOUNT)")),
          item(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                      " VALUES (:VOUCHER_ID, :ITEM_NO, :ACCOUNT_ID, :AMOUNT)")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                      " VALUES (:ENTRY_ID, :I_AM_TBL, :MY_REC_ID, :RELEATED_TBL, :RELEATED_REC)")),
          history(fb, in, QStringLiteral("INSERT INTO CUST_TRANS_HISTORY (ENTRY_DATE, CUSTOMER_ID, FISCAL_YEAR_START, PERIOD, AMOUNT,"
                                         " SOURCE_TYPE, SOURCE_ID, JOR_VOUCH_ID) VALUES (:ENTRY_DATE, :CUSTOMER_ID,"
                                         " :FISCAL_YEAR_START, :PERIOD, :AMOUNT, :SOURCE_TYPE, :SOURCE_ID, :JOR_VOUCH_ID)")),
          customerBalance(fb, in, QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + :AMOUNT"
                                                 " WHERE CUSTOMER_ID = :CUSTOMER_ID AND FISCAL_YEAR_START = :FISCAL_YEAR_START")),
          posted(fb, in, QStringLiteral("UPDATE CUST_INVOICES SET POSTED = :POSTED, RELEATED_REC_REF = :REF, EMPLOYEE_ID = :EMPLOYEE_ID,"
                                        " XCHNG_RATE = :XCHNG_RATE, COST_ID = :COST_ID WHERE INVOICE_ID = :ID"))
    {
        for (int count = 1; count <= PartsAnItemCostUpdate; ++count)
            itemCosts.push_back(std::make_unique<RawStatement>(fb, in, itemCostSql(count)));
    }

    void post(ITransaction* t, const PostedRows& rows)
    {
        take.bind(rows.invoice);
        take.execute(t);
        lines.bind(rows.invoice);
        RawStatement::Columns read;
        lines.fetch(t, read);
        for (const QVariantMap& row : rows.drawings) {
            layer.bind(row);
            layer.execute(t);
            drawing.bind(row);
            drawing.execute(t);
        }
        for (const auto& [count, values] : rows.itemCosts) {
            RawStatement& itemCost = *itemCosts[size_t(count - 1)];
            itemCost.bind(values);
            itemCost.execute(t);
        }
        header.bind(rows.voucher);
        header.execute(t);
        for (const QVariantMap& row : rows.items) {
            item.bind(row);
            item.execute(t);
        }
        for (const QVariantMap& row : rows.links) {
            link.bind(row);
            link.execute(t);
        }
        for (const QVariantMap& row : rows.history) {
            history.bind(row);
            history.execute(t);
            customerBalance.bind(row);
            customerBalance.execute(t);
        }
        posted.bind(rows.invoice);
        posted.execute(t);
    }

private:
    static QString itemCostSql(int count)
    {
        QStringList cases, parts;
        for (int n = 0; n < count; ++n) {
            cases << QStringLiteral("CAST(:P%1 AS BIGINT), CAST(:C%1 AS NUMERIC(18,4))").arg(n);
            parts << QStringLiteral(":P%1").arg(n);
        }
        return QStringLiteral("UPDATE CUST_INV_ITEMS SET COST = DECODE(PART_ID, %1) WHERE INVOICE_ID = :KEY AND PART_ID IN (%2)")
            .arg(cases.join(QStringLiteral(", ")), parts.join(QStringLiteral(", ")));
    }

    RawStatement take, lines, layer, drawing, header, item, link, history, customerBalance, posted;
    std::vector<std::unique_ptr<RawStatement>> itemCosts;
};

// What both books hold after the postings: voucher items, their turnover,
// the stock left in the layers, the accounts' balances (a document's
// voucher moves them only once it is posted in the ledger) and the
// customers' balances.
QString postingTotals(DbConnection& c)
{
    DbQuery items(c, QStringLiteral("SELECT COUNT(*), SUM(ABS(AMOUNT)) FROM JOURNAL_VOUCHER_ITEMS"));
    items.open();
    DbQuery stock(c, QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS"));
    stock.open();
    DbQuery balances(c, QStringLiteral("SELECT (SELECT SUM(ABS(PERIOD1_BALANCE)) FROM GL_ACC_BALANCES),"
                                       " (SELECT SUM(PERIOD1_BALANCE) FROM CUST_ACC_TOTALS) FROM RDB$DATABASE"));
    balances.open();
    return QStringLiteral("%1 items, turnover %2, layers %3, account balances %4, customer balances %5")
        .arg(items.value(0).toLongLong())
        .arg(items.value(1).value<Money>().toString(2), stock.value(0).value<Money>().toString(0),
             balances.value(0).value<Money>().toString(2), balances.value(1).value<Money>().toString(2));
}

// The lines of a saved invoice: part and quantity.
std::vector<std::pair<qint64, int>> saleLines(int invoice)
{
    std::vector<std::pair<qint64, int>> lines;
    for (int n = 0; n < Lines; ++n)
        lines.push_back({1 + (invoice + n) % (2 * PartsPerGroup), 1 + (invoice + n) % 3});
    return lines;
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    StopAtAnyQuestion();
    OpenBenchModules(oursFile);
    dmSales->OpenCurUserTbls();
    QElapsedTimer timer;

    // (1) Postings, the paths taking turns run by run: the raw path writes
    // again the rows our posting of the run's invoices wrote (read back
    // between the two, untimed), so that both meet the load of the same
    // minutes while each keeps its caches warm through a run.
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    std::vector<qint64> ours;
    std::vector<qint64> raw;
    // What our postings asked of the engine, beside their time.
    quint64 statements = 0;
    quint64 transactions = 0;
    {
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting posting(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        for (int run = 0; run < Runs; ++run) {
            const qint64 first = FirstPosted + run * Postings;
            for (qint64 id = first; id < first + Postings; ++id) {
                if (!invoices.locate(QStringLiteral("INVOICE_ID"), id))
                    qFatal("Invoice %lld is not listed", id);
                const DbConnection::Activity before = dmMis->sqlConn.activity();
                timer.start();
                if (PostCustomerInvoice() != TInvoicePostOutcome::Posted)
                    qFatal("Invoice %lld was not posted: %s", id, qPrintable(LastErrorText));
                ours.push_back(timer.nsecsElapsed());
                const DbConnection::Activity after = dmMis->sqlConn.activity();
                statements += after.statements - before.statements;
                transactions += after.transactions - before.transactions;
            }
            std::vector<PostedRows> written;
            for (qint64 id = first; id < first + Postings; ++id)
                written.push_back(postedRows(dmMis->sqlConn, id));
            for (const PostedRows& rows : written) {
                timer.start();
                ITransaction* t = fb.startTransaction();
                posting.post(t, rows);
                t->commit(fb.status());
                fb.check();
                raw.push_back(timer.nsecsElapsed());
            }
        }
    }
    const QString oursTotals = postingTotals(dmMis->sqlConn);
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    const QString rawTotals = postingTotals(rawCheck);
    out << QStringLiteral("customer invoices of %1 lines over 4 sale accounts, stock costed first in first out, posted one by one,"
                          " %2 a run, embedded: ours %3 ms, raw %4 ms a posting, ratio %5x (goal 3x); ours %8 statements and %9"
                          " transactions a posting; %6%7\n")
               .arg(Lines).arg(Postings)
               .arg(milliseconds(median(ours)), 0, 'f', 2).arg(milliseconds(median(raw)), 0, 'f', 2)
               .arg(ratio(median(ours), median(raw)), oursTotals,
                    oursTotals == rawTotals ? QStringLiteral(" on both books") : QStringLiteral(", raw book: ") + rawTotals)
               .arg(double(statements) / double(ours.size()), 0, 'f', 1)
               .arg(double(transactions) / double(ours.size()), 0, 'f', 1);
    out.flush();

    // (2) Saves of new invoices.
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    if (!items.active())
        items.open();
    const QDate period = BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1));
    std::vector<qint64> oursSaves;
    for (int n = 0; n < Runs * Saves; ++n) {
        timer.start();
        invoices.append();
        invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1 + n % Customers);
        invoices.fieldByName(QStringLiteral("STORE_ID")).setAsInteger(1);
        invoices.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
        invoices.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
        invoices.post();
        PrepareInvoiceStockSave(invoices);
        int no = 0;
        for (const auto& [part, quantity] : saleLines(n)) {
            items.append();
            items.fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(++no);
            items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
            items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(Money::fromInt(quantity));
            items.fieldByName(QStringLiteral("PRICE")).setAsMoney(Money::fromInt(25));
            items.post();
        }
        SaveMasterDetailOrRaise(invoices, items, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
        oursSaves.push_back(timer.nsecsElapsed());
    }
    std::vector<qint64> rawSaves;
    {
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        for (const char* counter : {"UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CUST_INVOICES',"
                                    " (SELECT COALESCE(MAX(INVOICE_ID), 0) + 1 FROM CUST_INVOICES)) MATCHING (TABLE_NAME)",
                                    "UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('RAW_REF', 1) MATCHING (TABLE_NAME)"}) {
            RawStatement made(fb, prepareIn, QString::fromLatin1(counter));
            made.execute(prepareIn);
        }
        RawStatement key(fb, prepareIn,
                         QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = :T RETURNING NEW_KEY - 1"));
        RawStatement header(fb, prepareIn,
                            QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                           " BRANCH_ID, STORE_ID, CURRENCY_ID, POSTED, VOID, CASH, ORIGINATOR, INTERNAL_REF)"
                                           " VALUES (:ID, :C, :D, :P, :Y, 1, 1, 1, 0, 0, 0, 1, :REF)"));
        RawStatement line(fb, prepareIn,
                          QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE)"
                                         " VALUES (:ID, :NO, :PART, :Q, 25)"));
        RawStatement onHand(fb, prepareIn,
                            QStringLiteral("UPDATE STORE_PARTS SET ON_HAND = ON_HAND - :Q WHERE STORE_ID = 1 AND PART_ID = :PART"));
        prepareIn->commit(fb.status());
        fb.check();
        for (int n = 0; n < Runs * Saves; ++n) {
            timer.start();
            // The invoice's key and its reference number, each in a
            // transaction of its own.
            const auto take = [&](const char* counter) {
                ITransaction* keyIn = fb.startTransaction();
                key.bind({{QStringLiteral("T"), QString::fromLatin1(counter)}});
                key.execute(keyIn);
                keyIn->commit(fb.status());
                fb.check();
                return *key.out(0);
            };
            const qint64 id = take("CUST_INVOICES");
            const QString reference = QStringLiteral("SALE-%1").arg(take("RAW_REF"), 3, 10, QLatin1Char('0'));
            ITransaction* t = fb.startTransaction();
            header.bind({{QStringLiteral("ID"), id}, {QStringLiteral("C"), 1 + n % Customers},
                         {QStringLiteral("D"), QDate::currentDate()}, {QStringLiteral("P"), period},
                         {QStringLiteral("Y"), BenchYearStart()}, {QStringLiteral("REF"), reference}});
            header.execute(t);
            int no = 0;
            for (const auto& [part, quantity] : saleLines(n)) {
                const QVariantMap values{{QStringLiteral("ID"), id}, {QStringLiteral("NO"), ++no},
                                         {QStringLiteral("PART"), part}, {QStringLiteral("Q"), quantity}};
                line.bind(values);
                line.execute(t);
                onHand.bind(values);
                onHand.execute(t);
            }
            t->commit(fb.status());
            fb.check();
            rawSaves.push_back(timer.nsecsElapsed());
        }
    }
    const auto onHandSum = [](DbConnection& c) {
        DbQuery sum(c, QStringLiteral("SELECT SUM(ON_HAND) FROM STORE_PARTS"));
        sum.open();
        return sum.value(0).value<Money>().toString(0);
    };
    const QString oursOnHand = onHandSum(dmMis->sqlConn);
    const QString rawOnHand = onHandSum(rawCheck);
    out << QStringLiteral("a new customer invoice of %1 lines saved (header, items, stock taken from the warehouse), one"
                          " transaction each, embedded: ours %2 ms, raw %3 ms a save, ratio %4x (goal 3x); stock on hand %5%6\n")
               .arg(Lines)
               .arg(milliseconds(median(oursSaves)), 0, 'f', 2).arg(milliseconds(median(rawSaves)), 0, 'f', 2)
               .arg(ratio(median(oursSaves), median(rawSaves)), oursOnHand,
                    oursOnHand == rawOnHand ? QStringLiteral(" on both books") : QStringLiteral(", raw book: ") + rawOnHand);
    out.flush();
    return 0;
}
