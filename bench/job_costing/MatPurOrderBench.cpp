// A material purchase order of 20 lines posted (everything outstanding
// received in one step) against the raw Firebird client API.
//
// Ours: MatPurOrder::Post over a saved order of 20 lines of 20 parts: the
// checks, then in one transaction the receipt and its 20 rows (each with
// its order line's number), each line's ON_ORDER and ON_HAND of the store
// and RECIEVED of the order line by guarded updates, the average cost row
// of the inventory account, the store's stock layers through
// INCREASE_PART_STOCK, the receipt's posted mark and the order's status 3.
// Raw: the same rows written with statements prepared once at the client
// API, in one transaction, on a second book made alike.
//
// Each of the Orders orders is posted once; the figures are the medians of
// the orders' times. Both books' stock, cost rows, receipts and orders are
// printed and must agree.
//
//   bench_mat_pur_orders   embedded databases copied from the empty company
//                          image, for both paths alike.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchQuery.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "job_costing/MatPurOrder.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <vector>

using namespace Firebird;

namespace {
// Also the number of parts: line n of every order is for part n, which is why makeBook can bind
// :NO to both ITEM_NO and PART_ID.
constexpr int Lines = 20;
constexpr int Orders = 60;
// The account makeBook puts under category 1300, the one COMPANY names for vendor parts. The raw
// path binds it by hand to the average cost rows.
constexpr qint64 InventoryAccount = 13001;
// Seeds the RECEIPTS row of KEYS in both books. The raw path takes no keys from there: it numbers
// its receipts FirstReceipt + order, so 1001 to 1060.
constexpr qint64 FirstReceipt = 1000;

// Takes the fixed-point number, not units: four decimals are implied, so 100000 stands for a
// quantity of 10.
QVariant money(qint64 raw)
{
    return QVariant::fromValue(Money::fromRaw(raw));
}

// The posting's notice answered; any other question stops the benchmark.
class PostedNotice : public DialogSeam {
public:
    DialogReply ask(const DialogRequest& request) override
    {
        // Only the opening words are compared, so the rest of the notice may vary. qFatal ends the
        // process, so an unforeseen question can't be answered by default and still be timed.
        if (!request.text.startsWith(QStringLiteral("Part receipts were created")))
            qFatal("Unexpected question: %s", qPrintable(request.text));
        return {};
    }
};

// A copy of the empty company image: branch 1 and its employee, this
// calendar year, the store, the vendor, the inventory category and its
// account, 20 parts the vendor sells with their store rows, and Orders
// saved material orders (status 0) of 20 lines, their quantities on order.
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    c.execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300"));
    // Set before any posting, so that receipt numbering starts from a known key in a fresh book.
    c.execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = :K WHERE TABLE_NAME = 'RECEIPTS'"), {{QStringLiteral("K"), FirstReceipt}});
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    c.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (1, 'Gulf Supplies', 1)"));
    c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1300, 'Inventory', 1, 2)"));
    c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                             " VALUES (:ID, '1300-01', 1300, 1, '12000', 0)"),
              {{QStringLiteral("ID"), InventoryAccount}});
    // Everything from here to the commit belongs to transaction 1. Each execute passes that number
    // and the two prepared queries are set to it; a statement left without it would not be part of
    // this transaction.
    c.startTransaction(1);
    for (int part = 1; part <= Lines; ++part) {
        const QVariantMap key{{QStringLiteral("P"), part}};
        c.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, PRICING_METHOD, SOLD, PURCHASED)"
                                 " VALUES (:P, 'Part', 1, 0, 0, 1)"),
                  key, 1);
        // ON_ORDER starts at what all the orders together still expect of the part: 60 orders of
        // 10 units, 600. Each posting moves 10 units to ON_HAND, so after the last order the row
        // should stand at 0 on order and 600 on hand.
        c.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ON_ORDER) VALUES (:P, 1, 0, :Q)"),
                  {{QStringLiteral("P"), part}, {QStringLiteral("Q"), money(qint64(Orders) * 10 * 10000)}}, 1);
        c.execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED, COST) VALUES (:P, 1, 0, 0)"), key, 1);
    }
    // The fixed seed gives both books the same costs, as makeBook runs once for each. With a seed
    // that differed between runs, the average costs and stock layers could never agree.
    QRandomGenerator random(2024);
    DbQuery order(c, QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                                    " CURRENCY_ID, INTERNAL_REF, TITLE, ORIGINATOR) VALUES (:ID, 1, 0, 1, 1, CURRENT_DATE, 1, :REF,"
                                    " 'Bench order', 1)"));
    order.setTransaction(1);
    // One prepared statement serves all 1,200 lines. RECIEVED and COMPLETED start at 0, which is
    // what makes a line outstanding for the raw path's first SELECT.
    DbQuery line(c, QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED, COMPLETED)"
                                   " VALUES (:ID, :NO, :NO, 10, :COST, 0, 0)"));
    line.setTransaction(1);
    for (int id = 1; id <= Orders; ++id) {
        order.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("REF"), QStringLiteral("PUR/%1").arg(id)}});
        order.execute();
        for (int no = 1; no <= Lines; ++no) {
            // The upper bound is exclusive, so costs run from 1.0000 to 499.9999. One number is
            // drawn per line in a fixed order; an extra draw in between would shift all later
            // costs, though alike in both books.
            line.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no},
                            {QStringLiteral("COST"), money(qint64(random.bounded(10000, 5000000)))}});
            line.execute();
        }
    }
    // Other connections see none of these rows before the commit, and both paths read the book
    // through connections of their own.
    c.commit(1);
}

// What both books must agree on after the run.
QString outcome(DbConnection& c)
{
    // Item numbers are summed rather than counted, so that a wrong number shows as well as a
    // missing row. A full receipt adds 1 + 2 + ... + 20 = 210, and 60 receipts give 12600.
    return ReceivedStockFigures(c) + QStringLiteral(", receipt rows ")
           + QueryText(c, "SELECT CAST(SUM(ITEM_NO) AS VARCHAR(30)) FROM RECEIPT_ITEMS");
}

// The raw posting of one order, statement by statement, in one transaction.
class RawOrder {
public:
    // Prepares every statement in the transaction passed in, which the caller commits before the
    // first post. The statements outlive it and are then run in each order's own transaction, so
    // the preparing is not part of any measured time.
    RawOrder(RawFirebird& fb, ITransaction* prepareIn)
        : m_fb(fb),
          orderLines(fb, prepareIn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY - RECIEVED, COST FROM PURCHASE_ORDER_ITEMS"
                                                   " WHERE ORDER_ID = :ID AND QUANTITY - RECIEVED > 0 AND COALESCE(COMPLETED, 0) <> 1"
                                                   " ORDER BY ITEM_NO")),
          header(fb, prepareIn, QStringLiteral("INSERT INTO RECEIPTS (RECEIPT_ID, ORDER_ID, STORE_ID, PERIOD, RECEIVED_ON, FISCAL_YEAR,"
                                               " POSTED, INTERNAL_REF, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID) VALUES (:ID, :ORDER, 1,"
                                               " :PERIOD, :TODAY, :YEAR, 0, :REF, 1, 1, 1)")),
          item(fb, prepareIn, QStringLiteral("INSERT INTO RECEIPT_ITEMS (RECEIPT_ID, ITEM_NO, PART_ID, QUANTITY, COST)"
                                             " VALUES (:ID, :NO, :PART, :Q, :COST)")),
          storeRead(fb, prepareIn, QStringLiteral("SELECT ON_ORDER, ON_HAND FROM STORE_PARTS WHERE PART_ID = :PART AND STORE_ID = 1")),
          storeWrite(fb, prepareIn, QStringLiteral("UPDATE STORE_PARTS SET ON_ORDER = :ON_ORDER, ON_HAND = :ON_HAND WHERE PART_ID = :PART"
                                                   " AND STORE_ID = 1 AND ON_ORDER = :OLD_ORDER AND ON_HAND = :OLD_HAND")),
          lineRead(fb, prepareIn, QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER AND ITEM_NO = :NO")),
          lineWrite(fb, prepareIn, QStringLiteral("UPDATE PURCHASE_ORDER_ITEMS SET RECIEVED = :R WHERE ORDER_ID = :ORDER"
                                                  " AND ITEM_NO = :NO AND RECIEVED = :OLD")),
          averageRead(fb, prepareIn, QStringLiteral("SELECT COST, QUANTITY FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = :PART"
                                                    " AND INVENTORY_ID = :ACC")),
          averageInsert(fb, prepareIn, QStringLiteral("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY)"
                                                      " VALUES (:PART, :ACC, :COST, :Q)")),
          averageWrite(fb, prepareIn, QStringLiteral("UPDATE INVENTORY_PART_AVRG_COSTS SET QUANTITY = :Q, COST = :COST WHERE PART_ID = :PART"
                                                     " AND INVENTORY_ID = :ACC AND QUANTITY = :OLD")),
          stock(fb, prepareIn, QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(:PART, 1, :Q, :COST, 1)")),
          mark(fb, prepareIn, QStringLiteral("UPDATE RECEIPTS SET POSTED = 1, RELEATED_REC_REF = 0, EMPLOYEE_ID = 1 WHERE RECEIPT_ID = :ID"
                                             " AND POSTED = 0")),
          orderWrite(fb, prepareIn, QStringLiteral("UPDATE PURCHASE_ORDERS SET STATUS = 3 WHERE ORDER_ID = :ORDER AND STATUS = 0"))
    {
    }

    // Reads the order's outstanding lines, writes an unposted receipt, carries each line through
    // stock, order and average cost, and marks receipt and order last. The id must be new in
    // RECEIPTS. The time includes starting and committing the transaction.
    void post(qint64 id, qint64 order, const QDate& period)
    {
        QElapsedTimer timer;
        timer.start();
        ITransaction* t = m_fb.startTransaction();
        orderLines.bind({{QStringLiteral("ID"), order}});
        RawStatement::Columns lines;
        // All lines are read before any is changed, since the loop raises RECIEVED, which this
        // SELECT filters on. The columns follow the select list: item number, part, outstanding
        // quantity and cost, all as raw integers.
        orderLines.fetch(t, lines);
        // The receipt's reference is padded to three digits: order 7 gives PUR/007, while makeBook
        // gave the order itself PUR/7. The modulo keeps it at three digits from order 1000 on.
        header.bind({{QStringLiteral("ID"), id}, {QStringLiteral("ORDER"), order}, {QStringLiteral("PERIOD"), period},
                     {QStringLiteral("TODAY"), QDate::currentDate()}, {QStringLiteral("YEAR"), BenchYearStart()},
                     {QStringLiteral("REF"), QStringLiteral("PUR/%1").arg(order % 1000, 3, 10, QLatin1Char('0'))}});
        header.execute(t);
        for (size_t n = 0; n < lines.numbers[0].size(); ++n) {
            const qint64 no = lines.numbers[0][n];
            const qint64 part = lines.numbers[1][n];
            const qint64 quantity = lines.numbers[2][n];
            const Money cost = Money::fromRaw(lines.numbers[3][n]);
            // The receipt row keeps the order line's number instead of counting anew, so a receipt
            // of a partly received order would have gaps in its numbering.
            item.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("PART"), part},
                       {QStringLiteral("Q"), money(quantity)}, {QStringLiteral("COST"), QVariant::fromValue(cost)}});
            item.execute(t);
            storeRead.bind({{QStringLiteral("PART"), part}});
            RawStatement::Columns store;
            storeRead.fetch(t, store);
            // The values just read are repeated in the WHERE clause, so the row is changed only if
            // it still holds them. For the first order, 600 on order and 0 on hand become 590 and
            // 10.
            storeWrite.bind({{QStringLiteral("ON_ORDER"), money(store.numbers[0][0] - quantity)},
                             {QStringLiteral("ON_HAND"), money(store.numbers[1][0] + quantity)}, {QStringLiteral("PART"), part},
                             {QStringLiteral("OLD_ORDER"), money(store.numbers[0][0])}, {QStringLiteral("OLD_HAND"), money(store.numbers[1][0])}});
            storeWrite.execute(t);
            lineRead.bind({{QStringLiteral("ORDER"), order}, {QStringLiteral("NO"), no}});
            RawStatement::Columns received;
            lineRead.fetch(t, received);
            // What was received before is added to, not overwritten: a line of 10 with 4 already
            // received has 6 outstanding and ends at 4 + 6 = 10. The old figure again guards the
            // update.
            lineWrite.bind({{QStringLiteral("R"), money(received.numbers[0][0] + quantity)}, {QStringLiteral("ORDER"), order},
                            {QStringLiteral("NO"), no}, {QStringLiteral("OLD"), money(received.numbers[0][0])}});
            lineWrite.execute(t);
            const QVariantMap layer{{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), InventoryAccount}};
            averageRead.bind(layer);
            RawStatement::Columns average;
            averageRead.fetch(t, average);
            const Money q = Money::fromRaw(quantity);
            // No row yet means the part's first receipt into this account, and its cost is the
            // average as it stands. In this benchmark that is the first order; all later ones take
            // the other branch.
            if (average.numbers[0].empty()) {
                averageInsert.bind({{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), InventoryAccount},
                                    {QStringLiteral("COST"), QVariant::fromValue(cost)}, {QStringLiteral("Q"), QVariant::fromValue(q)}});
                averageInsert.execute(t);
            } else {
                const Money oldCost = Money::fromRaw(average.numbers[0][0]);
                const Money oldQuantity = Money::fromRaw(average.numbers[1][0]);
                const Money total = q + oldQuantity;
                // The average is weighted by quantity: 10 units at 20 received on top of 10 at 10
                // give (200 + 100) / 20 = 15. The divisor can't be 0, because the SELECT lets
                // through only outstanding quantities above 0 and the stored quantity is a sum of
                // such receipts.
                const Money newCost = (q.multipliedBy(cost) + oldQuantity.multipliedBy(oldCost)).dividedBy(total);
                // Only the old quantity guards this row. Quantity and cost are written together,
                // as the next average is worked out from both.
                averageWrite.bind({{QStringLiteral("Q"), QVariant::fromValue(total)}, {QStringLiteral("COST"), QVariant::fromValue(newCost)},
                                   {QStringLiteral("PART"), part}, {QStringLiteral("ACC"), InventoryAccount},
                                   {QStringLiteral("OLD"), QVariant::fromValue(oldQuantity)}});
                averageWrite.execute(t);
            }
            // The procedure gets the receipt row's own quantity and cost, not the new average, so
            // that the layer keeps what was really paid.
            stock.bind({{QStringLiteral("PART"), part}, {QStringLiteral("Q"), QVariant::fromValue(q)},
                        {QStringLiteral("COST"), QVariant::fromValue(cost)}});
            stock.execute(t);
        }
        // The receipt is marked only once all its lines are through, and only if still unposted;
        // the order likewise moves to 3 only from 0. Being in the same transaction, neither mark
        // can be seen without the stock changes.
        mark.bind({{QStringLiteral("ID"), id}});
        mark.execute(t);
        orderWrite.bind({{QStringLiteral("ORDER"), order}});
        orderWrite.execute(t);
        // The client API reports a failed commit through the status object, so it is checked
        // before the time is recorded.
        t->commit(m_fb.status());
        m_fb.check();
        m_elapsed.push_back(timer.nsecsElapsed());
    }
    const std::vector<qint64>& elapsed() const { return m_elapsed; }

private:
    RawFirebird& m_fb;
    // Members are built in the order declared here, not in that of the constructor's list. Keep
    // the two alike when adding a statement.
    RawStatement orderLines, header, item, storeRead, storeWrite, lineRead, lineWrite, averageRead, averageInsert, averageWrite,
        stock, mark, orderWrite;
    std::vector<qint64> m_elapsed;
};
}

// Posts all orders through MatPurOrder first and closes that book, then posts the same orders raw
// in the second book, and compares the two outcomes as text.
int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    // Worked out once and handed to both paths, so that a run across the end of a month still
    // posts both books to one period.
    const QDate period = BenchMonthEnd(QDate::currentDate());

    OpenBenchModules(oursFile);
    // Installed only for the postings. The seam that was there before is kept and put back after
    // the loop.
    std::unique_ptr<DialogSeam> previous = Dialogs::install(std::make_unique<PostedNotice>());
    std::vector<qint64> ours;
    QElapsedTimer timer;
    for (int order = 1; order <= Orders; ++order) {
        timer.start();
        if (MatPurOrder::Post(order, BenchYearStart(), period) != MatPurOrder::TPostOutcome::Posted)
            qFatal("Order %d was not posted", order);
        ours.push_back(timer.nsecsElapsed());
    }
    Dialogs::install(std::move(previous));
    // Read while the modules are still open, because the query runs on their connection.
    const QString oursOutcome = outcome(dmMis->sqlConn);
    CloseBenchModules();

    std::vector<qint64> raw;
    {
        // The block ends the raw connection and its statements before the book is opened again
        // below to read its figures.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawOrder posting(fb, prepareIn);
        // Ends the preparing transaction, so that no posting runs beside it.
        prepareIn->commit(fb.status());
        fb.check();
        for (int order = 1; order <= Orders; ++order)
            posting.post(FirstReceipt + order, order, period);
        raw = posting.elapsed();
    }
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    // Read through the same kind of connection and the same queries as our book, so that equal
    // figures also give equal text.
    const QString rawOutcome = outcome(rawCheck);

    // Nanoseconds to milliseconds. The rate printed beside it is 1000 over this: 4 ms an order is
    // 250 orders a second.
    const double oursMs = double(median(ours)) / 1e6;
    const double rawMs = double(median(raw)) / 1e6;
    out << QStringLiteral("material purchase order of %1 lines posted (receipt saved and posted, order completed), embedded,"
                          " median of %2: ours %3 ms (%4/s), raw %5 ms (%6/s), ratio %7x (goal 3x)\n")
               .arg(Lines).arg(Orders)
               .arg(oursMs, 0, 'f', 1).arg(QString::number(1000.0 / oursMs, 'f', 1))
               .arg(rawMs, 0, 'f', 1).arg(QString::number(1000.0 / rawMs, 'f', 1))
               .arg(QString::number(oursMs / rawMs, 'f', 2));
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(oursOutcome, rawOutcome);
    out.flush();
    // The exit code tells only whether the books agree. The ratio is printed beside its goal but
    // does not make the run fail.
    return oursOutcome == rawOutcome ? 0 : 1;
}
