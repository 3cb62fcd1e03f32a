// A material receipt of 20 lines saved and posted against the raw Firebird
// client API.
//
// Ours: a receipt filled from its placed order (20 lines of 20 parts, as the
// receipt frame fills it), then timed: the save (TReceiptSave: the receipt
// and its items written, each line's ON_HAND and ON_ORDER of the store and
// RECIEVED of the order line moved in the save's transaction) and the
// posting (PostMaterialReceipt: the checks, each item's average cost row of
// the inventory account, the store's stock layers through
// INCREASE_PART_STOCK, the vendor's cost, the link and the posted mark in
// one transaction; then the order's link and new status). Raw: the same
// rows written with statements prepared once at the client API, the save
// in one transaction, the posting in one and the order's status in one,
// on a second book made alike.
//
// Each of the Receipts receipts is of its own order; the figures are the
// medians of the receipts' times. Both books' stock, cost rows and orders
// are printed and must agree.
//
//   bench_receipts         embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchQuery.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "purchasing/ReceiptPosting.h"
#include "purchasing/ReceiptStock.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

using namespace Firebird;

namespace {
// Doubles as the number of parts: makeBook puts part N on line N of an order, so a part occurs
// once per order and the raw path can find an order line by order and part alone.
constexpr int Lines = 20;
// Also the number of orders, since order N is received by one receipt. It sets the opening
// ON_ORDER as well: 60 orders of 10 make 600 of each part.
constexpr int Receipts = 60;
constexpr int Vendor = 1;
constexpr int Store = 1;
// makeBook creates this account under financial 1300, the one it names in COMPANY. The raw path
// keys its average cost rows by it directly.
constexpr qint64 InventoryAccount = 13001;

// Raw amounts count ten-thousandths, so 100000 is a quantity of 10. Wrapping them as Money keeps a
// parameter from carrying the bare scaled integer.
QVariant money(qint64 raw)
{
    return QVariant::fromValue(Money::fromRaw(raw));
}

// A copy of the empty company image: branch 1 and its level-2 employee, the
// company currency, this calendar year, the store, the vendor, the
// inventory category and its account, 20 parts the vendor sells with their
// store rows, and Receipts placed orders of 20 lines (10 of each part at a
// cost of its own), their quantities on order.
void makeBook(const QString& file)
{
    // Called once for each path. Every value written here must come out the same in both calls, or
    // the outcomes compared at the end of main would differ for reasons unrelated to posting.
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    c.execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300"));
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    c.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (1, 'Gulf Supplies', 1)"));
    c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1300, 'Inventory', 1, 2)"));
    c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                             " VALUES (:ID, '1300-01', 1300, 1, '12000', 0)"),
              {{QStringLiteral("ID"), InventoryAccount}});
    // Parts, orders and lines all go into transaction 1: the direct statements name it as their
    // last argument, the two prepared queries through setTransaction. The commit at the end writes
    // them together.
    c.startTransaction(1);
    for (int part = 1; part <= Lines; ++part) {
        const QVariantMap key{{QStringLiteral("P"), part}};
        c.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, PRICING_METHOD, SOLD) VALUES (:P, 'Part', 1, 0, 0)"),
                  key, 1);
        // On order is the sum over all orders: 60 x 10 = 600, raw 6000000. Each receipt moves 10
        // of it to ON_HAND, so after the whole run the part stands at 0 on order and 600 on hand.
        c.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ON_ORDER) VALUES (:P, 1, 0, :Q)"),
                  {{QStringLiteral("P"), part}, {QStringLiteral("Q"), money(qint64(Receipts) * 10 * 10000)}}, 1);
        c.execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED, COST) VALUES (:P, 1, 0, 0)"), key, 1);
    }
    // The fixed seed gives both books the same cost on the same order line. With a varying seed
    // the average costs and vendor costs could not agree.
    QRandomGenerator random(2024);
    // Status 2 is also what saveAndPost writes back while an order still has a line open; 3
    // replaces it once nothing is left to receive.
    DbQuery order(c, QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                                    " CURRENCY_ID, INTERNAL_REF, TITLE, ORIGINATOR) VALUES (:ID, 1, 2, 1, 1, CURRENT_DATE, 1, :REF,"
                                    " 'Bench order', 1)"));
    order.setTransaction(1);
    DbQuery line(c, QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED, COMPLETED)"
                                   " VALUES (:ID, :NO, :NO, 10, :COST, 0, 0)"));
    line.setTransaction(1);
    for (int id = 1; id <= Receipts; ++id) {
        order.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("REF"), QStringLiteral("PUR%1").arg(id)}});
        order.execute();
        for (int no = 1; no <= Lines; ++no) {
            // NO serves as both ITEM_NO and PART_ID. The upper bound is exclusive, so costs run
            // from 1.0000 to 499.9999.
            line.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no},
                            {QStringLiteral("COST"), money(qint64(random.bounded(10000, 5000000)))}});
            line.execute();
        }
    }
    c.commit(1);
}

// The raw save and posting of one receipt, statement by statement.
class RawReceipt {
public:
    // Prepares every statement in the caller's transaction, which the caller commits before the
    // first saveAndPost. The statements outlive that transaction and are then executed in
    // whichever one is passed to execute or fetch, so no preparation falls into the timed part.
    RawReceipt(RawFirebird& fb, ITransaction* prepareIn)
        : m_fb(fb),
          orderLines(fb, prepareIn, QStringLiteral("SELECT PART_ID, QUANTITY - RECIEVED, COST FROM PURCHASE_ORDER_ITEMS"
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
          lineRead(fb, prepareIn, QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER AND PART_ID = :PART")),
          lineWrite(fb, prepareIn, QStringLiteral("UPDATE PURCHASE_ORDER_ITEMS SET RECIEVED = :R WHERE ORDER_ID = :ORDER"
                                                  " AND PART_ID = :PART AND RECIEVED = :OLD")),
          posted(fb, prepareIn, QStringLiteral("SELECT POSTED FROM RECEIPTS WHERE RECEIPT_ID = :ID")),
          items(fb, prepareIn, QStringLiteral("SELECT PART_ID, QUANTITY, COST FROM RECEIPT_ITEMS WHERE RECEIPT_ID = :ID ORDER BY ITEM_NO")),
          averageRead(fb, prepareIn, QStringLiteral("SELECT COST, QUANTITY FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = :PART"
                                                    " AND INVENTORY_ID = :ACC")),
          averageInsert(fb, prepareIn, QStringLiteral("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY)"
                                                      " VALUES (:PART, :ACC, :COST, :Q)")),
          averageWrite(fb, prepareIn, QStringLiteral("UPDATE INVENTORY_PART_AVRG_COSTS SET QUANTITY = :Q, COST = :COST WHERE PART_ID = :PART"
                                                     " AND INVENTORY_ID = :ACC AND QUANTITY = :OLD")),
          stock(fb, prepareIn, QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(:PART, 1, :Q, :COST, 1)")),
          vendorCost(fb, prepareIn, QStringLiteral("UPDATE PART_VENDORS SET COST = :COST WHERE PART_ID = :PART AND VENDOR_ID = 1")),
          link(fb, prepareIn, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                                             " VALUES (:E, 31, :ID, 21, :ORDER)")),
          mark(fb, prepareIn, QStringLiteral("UPDATE RECEIPTS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1 WHERE RECEIPT_ID = :ID")),
          orderState(fb, prepareIn, QStringLiteral("SELECT QUANTITY, RECIEVED, COMPLETED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = :ORDER"
                                                   " ORDER BY ITEM_NO")),
          orderWrite(fb, prepareIn, QStringLiteral("UPDATE PURCHASE_ORDERS SET RELEATED_REC_REF = :E, STATUS = :S WHERE ORDER_ID = :ORDER"))
    {
    }

    // Receives all that is still open on one order as receipt id. One transaction reads the lines,
    // then three timed ones follow: the save, the posting, and the order's link and status. The id
    // must be new to the book, and the order must have its lines and store rows, since the first
    // row of those reads is used without a test for an empty result.
    void saveAndPost(qint64 id, qint64 order, const QDate& period)
    {
        // The items as the frame fills them from the order (not timed in
        // ours either).
        ITransaction* t = m_fb.startTransaction();
        orderLines.bind({{QStringLiteral("ID"), order}});
        // Results are held by column, then by row: numbers[0] has the parts, numbers[1] the open
        // quantities and numbers[2] the costs, the last two as raw amounts.
        RawStatement::Columns lines;
        orderLines.fetch(t, lines);
        commit(t);

        // The clock starts once the lines are in memory and stops after the last commit, so the
        // three commits are part of the figure.
        QElapsedTimer timer;
        timer.start();
        t = m_fb.startTransaction();
        // The reference joins the order's own reference and the receipt id modulo 1000, padded to
        // three digits: order 7 with id 7 gives PUR7-007.
        header.bind({{QStringLiteral("ID"), id}, {QStringLiteral("ORDER"), order}, {QStringLiteral("PERIOD"), period},
                     {QStringLiteral("TODAY"), QDate::currentDate()}, {QStringLiteral("YEAR"), BenchYearStart()},
                     {QStringLiteral("REF"), QStringLiteral("PUR%1-%2").arg(order).arg(id % 1000, 3, 10, QLatin1Char('0'))}});
        header.execute(t);
        for (size_t n = 0; n < lines.numbers[0].size(); ++n) {
            const qint64 part = lines.numbers[0][n];
            const qint64 quantity = lines.numbers[1][n];
            item.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), int(n + 1)}, {QStringLiteral("PART"), part},
                       {QStringLiteral("Q"), money(quantity)}, {QStringLiteral("COST"), money(lines.numbers[2][n])}});
            item.execute(t);
            // The new figures are computed here from the row just read, and the update names the
            // old ones in its WHERE, so it matches only while the row still holds them. For the
            // first receipt, 600 on order and 0 on hand become 590 and 10.
            storeRead.bind({{QStringLiteral("PART"), part}});
            RawStatement::Columns store;
            storeRead.fetch(t, store);
            storeWrite.bind({{QStringLiteral("ON_ORDER"), money(store.numbers[0][0] - quantity)},
                             {QStringLiteral("ON_HAND"), money(store.numbers[1][0] + quantity)}, {QStringLiteral("PART"), part},
                             {QStringLiteral("OLD_ORDER"), money(store.numbers[0][0])}, {QStringLiteral("OLD_HAND"), money(store.numbers[1][0])}});
            storeWrite.execute(t);
            // The order line follows the same read and guarded write as the store row: RECIEVED
            // goes from 0 to 10 on condition that it is still 0.
            lineRead.bind({{QStringLiteral("ORDER"), order}, {QStringLiteral("PART"), part}});
            RawStatement::Columns received;
            lineRead.fetch(t, received);
            lineWrite.bind({{QStringLiteral("R"), money(received.numbers[0][0] + quantity)}, {QStringLiteral("ORDER"), order},
                            {QStringLiteral("PART"), part}, {QStringLiteral("OLD"), money(received.numbers[0][0])}});
            lineWrite.execute(t);
        }
        commit(t);

        // Posting runs in a transaction of its own, so it works from the committed receipt: the
        // posted mark and the items are read back from the tables, not taken from the lines in
        // memory.
        t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        posted.bind(key);
        RawStatement::Columns mark0;
        posted.fetch(t, mark0);
        if (mark0.numbers[0][0] == 1)
            qFatal("Receipt %lld is posted already", id);
        items.bind(key);
        RawStatement::Columns rows;
        items.fetch(t, rows);
        for (size_t n = 0; n < rows.numbers[0].size(); ++n) {
            const qint64 part = rows.numbers[0][n];
            const Money quantity = Money::fromRaw(rows.numbers[1][n]);
            const Money cost = Money::fromRaw(rows.numbers[2][n]);
            const QVariantMap layer{{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), InventoryAccount}};
            // A part has no average row for the account until its first receipt. In this run
            // receipt 1 inserts the 20 rows and the later ones update them.
            averageRead.bind(layer);
            RawStatement::Columns average;
            averageRead.fetch(t, average);
            if (average.numbers[0].empty()) {
                averageInsert.bind({{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), InventoryAccount},
                                    {QStringLiteral("COST"), QVariant::fromValue(cost)}, {QStringLiteral("Q"), QVariant::fromValue(quantity)}});
                averageInsert.execute(t);
            } else {
                // The new cost is the average weighted by quantity. With 10 at 4.00 held and 10 at
                // 6.00 received, the total is 20 and the cost (60 + 40) / 20 = 5.00. The division
                // relies on a total other than zero, which holds here because each line receives
                // 10.
                const Money oldCost = Money::fromRaw(average.numbers[0][0]);
                const Money oldQuantity = Money::fromRaw(average.numbers[1][0]);
                const Money total = quantity + oldQuantity;
                const Money newCost = (quantity.multipliedBy(cost) + oldQuantity.multipliedBy(oldCost)).dividedBy(total);
                averageWrite.bind({{QStringLiteral("Q"), QVariant::fromValue(total)}, {QStringLiteral("COST"), QVariant::fromValue(newCost)},
                                   {QStringLiteral("PART"), part}, {QStringLiteral("ACC"), InventoryAccount},
                                   {QStringLiteral("OLD"), QVariant::fromValue(oldQuantity)}});
                averageWrite.execute(t);
            }
            // The stock layer takes the receipt's own cost, not the new average. The vendor's cost
            // below is overwritten with the same figure, so it ends as that of the last receipt
            // posted.
            stock.bind({{QStringLiteral("PART"), part}, {QStringLiteral("Q"), QVariant::fromValue(quantity)},
                        {QStringLiteral("COST"), QVariant::fromValue(cost)}});
            stock.execute(t);
            vendorCost.bind({{QStringLiteral("COST"), QVariant::fromValue(cost)}, {QStringLiteral("PART"), part}});
            vendorCost.execute(t);
        }
        // One entry number ties the three records together: the link row, the posted receipt and,
        // after the commit, the order.
        const qint64 entry = ++m_entry;
        link.bind({{QStringLiteral("E"), entry}, {QStringLiteral("ID"), id}, {QStringLiteral("ORDER"), order}});
        link.execute(t);
        mark.bind({{QStringLiteral("E"), entry}, {QStringLiteral("ID"), id}});
        mark.execute(t);
        commit(t);

        // After the commit: the order's link and status.
        t = m_fb.startTransaction();
        // This new transaction sees the RECIEVED quantities the save committed, and the status is
        // decided from them.
        orderState.bind({{QStringLiteral("ORDER"), order}});
        RawStatement::Columns state;
        orderState.fetch(t, state);
        // A line keeps the order open if at least one whole unit (raw 10000) is missing and it is
        // not marked completed. With 10 of 10 received the rest is 0, so the order gets status 3;
        // with 9 of 10 the rest is exactly 10000 and it stays at 2.
        bool complete = true;
        for (size_t n = 0; n < state.numbers[0].size(); ++n)
            if (state.numbers[0][n] - state.numbers[1][n] >= 10000 && state.numbers[2][n] != 1)
                complete = false;
        orderWrite.bind({{QStringLiteral("E"), entry}, {QStringLiteral("S"), complete ? 3 : 2}, {QStringLiteral("ORDER"), order}});
        orderWrite.execute(t);
        commit(t);
        m_elapsed.push_back(timer.nsecsElapsed());
    }
    const std::vector<qint64>& elapsed() const { return m_elapsed; }

private:
    // The client API reports a failed commit through the status object, so the status is checked
    // straight after. A committed transaction is finished with; callers start a new one before
    // reusing the pointer.
    void commit(ITransaction* t)
    {
        t->commit(m_fb.status());
        m_fb.check();
    }

    RawFirebird& m_fb;
    // Prepared once in the constructor and bound anew for each execution. The orders of the lists
    // in the SELECT texts matter, as results are picked by column position.
    RawStatement orderLines, header, item, storeRead, storeWrite, lineRead, lineWrite, posted, items, averageRead, averageInsert,
        averageWrite, stock, vendorCost, link, mark, orderState, orderWrite;
    // Counted in memory from 0, so the first entry is 1. A second RawReceipt on the same book
    // would hand out the same numbers again.
    qint64 m_entry = 0;
    // Nanoseconds, one figure per saveAndPost call.
    std::vector<qint64> m_elapsed;
};
}

// Makes the two books, runs all receipts through the application's modules, then all of them
// through the raw client, and compares the resulting stock figures.
int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    // Taken once and used for both paths, so the receipts carry the same period even if the date
    // changes during the run.
    const QDate period = BenchMonthEnd(QDate::currentDate());

    OpenBenchModules(oursFile);
    dmSales->OpenCurUserTbls();
    // These refer to datasets owned by the sales module, so they are of use only until
    // CloseBenchModules.
    ClientDataSet& header = *dmSales->cdsReceipts;
    ClientDataSet& items = *dmSales->cdsReceiptItems;
    if (!header.active())
        header.open();
    if (!items.active())
        items.open();
    // Orders and vendors are brought up to date whether or not they were already open.
    for (ClientDataSet* list : {dmSales->cdsPurOrders, dmSales->cdsVendors})
        list->active() ? list->refresh() : list->open();
    std::vector<qint64> ours;
    QElapsedTimer timer;
    for (int order = 1; order <= Receipts; ++order) {
        // The new header row has to exist before it is filled. Filling the items and setting the
        // period and year come before the timer starts, matching the untimed read of the lines in
        // the raw path.
        header.append();
        if (!FillReceiptFromOrder(header, items, order))
            qFatal("Order %d has nothing to receive", order);
        header.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
        header.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
        timer.start();
        {
            // The inner scope ends the save object before posting begins; its clean-up still
            // counts as save time.
            TReceiptSave save(header, items);
            if (!save.Save())
                qFatal("Receipt of order %d was not saved", order);
        }
        if (PostMaterialReceipt(header, items) != TReceiptPostOutcome::Posted)
            qFatal("Receipt of order %d was not posted", order);
        ours.push_back(timer.nsecsElapsed());
    }
    // Read while the modules, and with them this connection, are still open. They are closed
    // before the raw path starts, so the two paths never run side by side.
    const QString oursOutcome = ReceivedStockFigures(dmMis->sqlConn);
    CloseBenchModules();

    std::vector<qint64> raw;
    {
        // The scope closes the raw statements and their connection before rawCheck opens the same
        // file. That is also why the times are copied out to raw.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawReceipt receipt(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        // The order number serves as the receipt id too, which is unique because each order is
        // received once.
        for (int order = 1; order <= Receipts; ++order)
            receipt.saveAndPost(order, order, period);
        raw = receipt.elapsed();
    }
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    const QString rawOutcome = ReceivedStockFigures(rawCheck);

    // Nanoseconds to milliseconds. The rate printed beside it is 1000 / ms, so 4 ms reads as 250 a
    // second; a ratio above 1 means the raw path was faster.
    const double oursMs = double(median(ours)) / 1e6;
    const double rawMs = double(median(raw)) / 1e6;
    out << QStringLiteral("material receipt of %1 lines saved and posted, embedded, median of %2: ours %3 ms (%4/s), raw %5 ms"
                          " (%6/s), ratio %7x (goal 3x)\n")
               .arg(Lines).arg(Receipts)
               .arg(oursMs, 0, 'f', 1).arg(QString::number(1000.0 / oursMs, 'f', 1))
               .arg(rawMs, 0, 'f', 1).arg(QString::number(1000.0 / rawMs, 'f', 1))
               .arg(QString::number(oursMs / rawMs, 'f', 2));
    // Passing both texts in one arg call fills the two places at once, so a percent sign in the
    // first could not be taken for a place marker.
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(oursOutcome, rawOutcome);
    out.flush();
    // The exit code reflects only whether the two books agree. The ratio and its goal are printed
    // but do not affect it.
    return oursOutcome == rawOutcome ? 0 : 1;
}
