// A shipment of 20 lines saved and posted against the raw Firebird client
// API, once with the parts costed first in, first out and once at their
// average cost.
//
// Ours: a shipment filled from its sale order (state 2, 20 lines of 10
// units of 20 stocked parts, as the shipment frame fills it), then timed:
// the save (ShipmentRules::Save: the shipment and its items written, each
// line's ALLOCATED and ON_HAND of the order's store lowered and DELIVERED
// of the order line raised in the save's transaction) and the posting
// (ShipmentRules::Post: the checks, the parts drawn from the cost layers
// with their drawings, the items' unit costs and the draw's entry, the
// cost-of-sale hand-over stored in the shipment, the order closed, the
// order and shipment linked and the shipment marked posted in one
// transaction). Raw: the same rows written with statements prepared once
// at the client API, the save in one transaction and the posting in one,
// on a second book made alike.
//
// Layers of first in, first out are of 8 units, so that a line's 10 units
// are drawn from two or three of them. Each of the Shipments shipments is
// of its own order; the paths take turns, shipment by shipment, and the
// figures are the medians of the shipments' times.
// Both books' stock, layers, drawings, orders and hand-overs are printed
// and must agree.
//
//   bench_shipments        embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchQuery.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawLayers.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/SalesDm.h"
#include "sales/ShipmentRules.h"
#include "startup/MisDm.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Firebird;

namespace {
// Each part gets one line per order, so this is both the number of parts in the book and the
// number of lines per shipment. The run stops if an order owes a different number.
constexpr int Lines = 20;
constexpr int Shipments = 100;
constexpr int Ordered = 10;
// With 8 units to a layer and 10 to a line, the first shipment takes 8 at 6 and 2 at 7, which
// costs 62. The second starts inside the layer at 7.
constexpr int LayerUnits = 8;
// These numbers are stored as FINANCIAL_ID, and makeBook repeats 1300, 4000 and 5000 as literals
// in its COMPANY update. Change both places together.
enum Category { Inventory = 1300, Sales = 4000, CostOfSale = 5000 };
// The values go into COST_CALC_METHOD as they are, so they are stored codes and must not be
// renumbered.
enum Method { Average = 1, FirstInFirstOut = 2 };

// Derives the one account of a category, so 1300 gives 101300. makeBook inserts accounts under
// these ids and the raw path uses the same function for its cost rows and hand-over.
qint64 accountOf(int category)
{
    return 100000 + category;
}

// Turns whole units or whole currency amounts into a Money parameter, whose raw value counts
// ten-thousandths: 10 becomes raw 100000. Values that are already raw go through
// RawShipment::money instead.
QVariant units(qint64 n)
{
    return QVariant::fromValue(Money::fromRaw(n * 10000));
}

// A copy of the empty company image: branch 1 and its level-2 employee, the
// company currency costing by method, this calendar year, the store, the
// inventory, sale and cost-of-sale accounts, customer 1, 20 parts on hand
// in the store with their cost layers (first in, first out: layers of 8
// units at 6, 7 and 8 in turn; average: one row at 7.25), and Shipments
// orders in state 2 of 20 lines of 10 units, their quantities allocated.
void makeBook(const QString& file, Method method)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    // The rows below are written under transaction number 1, which each execute and prepared query
    // has to name, and become permanent together at the commit at the end.
    c.startTransaction(1);
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"), {}, 1);
    const struct {
        int id;
        const char* name;
        int cls;
    } categories[] = {{Inventory, "Inventory", 1}, {Sales, "Sales", 3}, {CostOfSale, "Cost of sale", 4}};
    for (const auto& category : categories) {
        // NORMAL is 1 for the sales category (class 3) and 2 for the inventory and cost-of-sale
        // categories.
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, :N)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("D"), QString::fromLatin1(category.name)},
                   {QStringLiteral("C"), category.cls}, {QStringLiteral("N"), category.cls == 3 ? 1 : 2}},
                  1);
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE,"
                                 " SUSPENDED) VALUES (:ID, :NAME, :FIN, 1, '12000', 0)"),
                  {{QStringLiteral("ID"), accountOf(category.id)}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category.id)},
                   {QStringLiteral("FIN"), category.id}},
                  1);
    }
    // There is no WHERE, so the costing method and the three default categories are set on
    // whatever COMPANY rows the image holds.
    c.execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = :M, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
                             " VEND_PART_SALE_COST_ACC = 5000"),
              {{QStringLiteral("M"), int(method)}}, 1);
    c.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (1, 'Gulf Trading', 1, 1)"),
              {}, 1);
    // Units of one part that the whole run ships: 100 shipments of 10 make 1000.
    const qint64 shipped = qint64(Shipments) * Ordered;
    // The added layer keeps the stock above what is shipped. 1000 / 8 + 1 gives 126 layers, or
    // 1008 units, so 8 units of each part are left at the end and no draw runs short.
    const qint64 layers = shipped / LayerUnits + 1;
    DbQuery layer(c, QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                    " VALUES (:E, :ACC, :P, :COST, :Q)"));
    layer.setTransaction(1);
    // The entry number runs on across the parts, which keeps it unique: part 1 takes 1 to 126 and
    // part 2 begins at 127.
    qint64 entry = 0;
    for (int part = 1; part <= Lines; ++part) {
        c.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (:ID, :D, 1)"),
                  {{QStringLiteral("ID"), part}, {QStringLiteral("D"), QStringLiteral("Part %1").arg(part)}}, 1);
        // ON_HAND equals the sum of the part's cost layers (1008) and ALLOCATED the quantity on
        // the orders (1000). Both counters fall by 10 with each shipment, so ALLOCATED ends at
        // zero.
        c.execute(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER)"
                                 " VALUES (1, :ID, :Q, :A, 0, 0)"),
                  {{QStringLiteral("ID"), part}, {QStringLiteral("Q"), units(layers * LayerUnits)}, {QStringLiteral("A"), units(shipped)}},
                  1);
        // Under average cost a part has a single row with its whole quantity and gets no layers,
        // so the layer sums in outcome come out as zero for these books.
        if (method == Average) {
            c.execute(QStringLiteral("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY)"
                                     " VALUES (:P, :ACC, 7.25, :Q)"),
                      {{QStringLiteral("P"), part}, {QStringLiteral("ACC"), accountOf(Inventory)},
                       {QStringLiteral("Q"), units(layers * LayerUnits)}},
                      1);
            continue;
        }
        for (qint64 n = 0; n < layers; ++n) {
            // Costs repeat 6, 7, 8 by layer number, so a draw that took layers in the wrong order
            // would give other item costs and other totals.
            layer.setParams({{QStringLiteral("E"), ++entry}, {QStringLiteral("ACC"), accountOf(Inventory)}, {QStringLiteral("P"), part},
                             {QStringLiteral("COST"), units(6 + n % 3)}, {QStringLiteral("Q"), units(LayerUnits)}});
            layer.execute();
        }
    }
    // The reference carries a slash, as in SO8/1 for order 8. The raw save keeps the part up to
    // the slash and puts its own number after it.
    DbQuery order(c, QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS,"
                                    " CURRENCY_ID, PRINTED, TITLE, INTERNAL_REF, ITEMS_TOTAL, TAX1, TAX2, PAYMENT_METHOD, ORIGINATOR)"
                                    " VALUES (:ID, 1, CURRENT_DATE, 1, 1, 2, 1, 1, 'Bench order', :REF, 0, 0, 0, 1, 1)"));
    order.setTransaction(1);
    // The parameter NO serves as item number and part number alike. A part therefore occurs once
    // per order, which lets the raw updates find an order line by ORDER_ID and PART_ID and expect
    // exactly one changed row.
    DbQuery line(c, QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED, COMPLETED,"
                                   " BACK_ORDERED) VALUES (:ID, :NO, :NO, :Q, :PRICE, 0, 0, 0)"));
    line.setTransaction(1);
    for (int id = 1; id <= Shipments; ++id) {
        order.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("REF"), QStringLiteral("SO%1/%2").arg(id).arg(id % 7)}});
        order.execute();
        for (int no = 1; no <= Lines; ++no) {
            line.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("Q"), units(Ordered)},
                            {QStringLiteral("PRICE"), units(10 + no)}});
            line.execute();
        }
    }
    c.commit(1);
}

// What both books must agree on after the run.
QString outcome(DbConnection& c)
{
    // The shipments' rows but for their keys and link entries.
    QCryptographicHash shipments(QCryptographicHash::Sha1);
    // Sorting by ORDER_ID puts the rows of both books in the same sequence without using their
    // shipment keys. The hash depends on that sequence.
    DbQuery rows(c, QStringLiteral("SELECT SALE_COST_INVOICE_DATA, ORDER_ID, PERIOD, SHIPED_ON, FISCAL_YEAR, STORE_ID, POSTED, SHIP_TO,"
                                   " CARIER, SHIP_VIA, REMARKS, INTERNAL_REF, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, BR_DEP_ID, BR_DIV_ID"
                                   " FROM SHIPMENTS ORDER BY ORDER_ID"));
    // Column 0, the stored hand-over, is hashed as raw bytes, so a single differing space in the
    // XML changes the result.
    for (rows.open(); !rows.eof(); rows.next()) {
        shipments.addData(rows.value(0).toByteArray());
        // The bar before each value keeps neighbouring columns apart, so 1 and 23 do not hash like
        // 12 and 3, and a null is written as a word to differ from an empty text. The bound 17
        // must follow the column list of the SELECT.
        for (int column = 1; column < 17; ++column)
            shipments.addData((u'|' + (rows.value(column).isNull() ? QStringLiteral("null") : rows.value(column).toString())).toUtf8());
    }
    // The first arg call fills markers 1 to 9 and the second 10 to 14, so the queries must stay in
    // marker order. When the whole run posts, 160 units remain on hand (20 parts of 8) and 20000
    // are delivered. The item costs are then 145000 at average cost and 139840 first in, first
    // out.
    return QStringLiteral("on hand %1, allocated %2, layers %3 at %4 (average rows %5 at %6), drawings %7 (%8 units),"
                          " delivered %9, orders closed %10, shipments posted %11, item costs %12, links %13, shipments %14")
        .arg(QueryText(c, "SELECT CAST(SUM(ON_HAND) AS VARCHAR(30)) FROM STORE_PARTS"),
             QueryText(c, "SELECT CAST(SUM(ALLOCATED) AS VARCHAR(30)) FROM STORE_PARTS"),
             QueryText(c, "SELECT CAST(COALESCE(SUM(QUANTITY), 0) AS VARCHAR(30)) FROM INVENTORY_PART_COSTS"),
             QueryText(c, "SELECT CAST(CAST(COALESCE(SUM(QUANTITY * COST), 0) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM INVENTORY_PART_COSTS"),
             QueryText(c, "SELECT CAST(COALESCE(SUM(QUANTITY), 0) AS VARCHAR(30)) FROM INVENTORY_PART_AVRG_COSTS"),
             QueryText(c, "SELECT CAST(CAST(COALESCE(SUM(QUANTITY * COST), 0) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM INVENTORY_PART_AVRG_COSTS"),
             QueryText(c, "SELECT (SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS) + (SELECT COUNT(*) FROM INVENT_AVRG_PART_COST_DRAWINGS)"
                   " FROM RDB$DATABASE"),
             QueryText(c, "SELECT CAST(COALESCE(SUM(QUANTITY), 0) AS VARCHAR(30)) FROM INVENTORY_PART_COST_DRAWINGS"),
             QueryText(c, "SELECT CAST(SUM(DELIVERED) AS VARCHAR(30)) FROM SALE_ORDER_ITEMS"))
        .arg(QueryText(c, "SELECT COUNT(*) FROM SALE_ORDERS WHERE STATUS = 3"), QueryText(c, "SELECT COUNT(*) FROM SHIPMENTS WHERE POSTED = 1"),
             QueryText(c, "SELECT CAST(CAST(SUM(QUANTITY * COST) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM SHIPMENT_ITEMS"),
             QueryText(c, "SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 22 AND RELEATED_TBL = 24"),
             QString::fromLatin1(shipments.result().toHex().left(12)));
}

// The hand-over of one inventory account as the posting stores it: the
// XML data packet of the in-memory Cost, InventAcc, InventCostAcc and
// SaleAcc with its row as appended (the cost without trailing zeros).
QByteArray handOver(Money cost, qint64 inventory, qint64 costOfSale, qint64 sale)
{
    // The loop stops at the decimal point, so zeros of the whole number survive: 1240.0000 becomes
    // 1240. and then, with the point dropped below, 1240.
    QByteArray text = cost.toString(4).toLatin1();
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // This text is compared byte for byte through the hash in outcome. Spacing, attribute order
    // and line ends must follow what the dataset layer writes, and a change in that format has to
    // be repeated here.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<DATAPACKET Version=\"2.0\">\n"
                             " <METADATA>\n"
                             "  <FIELDS>\n"
                             "   <FIELD attrname=\"Cost\" fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"18\" SUBTYPE=\"Money\" PROVFLAGS=\"3\"/>\n"
                             "   <FIELD attrname=\"InventAcc\" fieldtype=\"i8\" PROVFLAGS=\"3\"/>\n"
                             "   <FIELD attrname=\"InventCostAcc\" fieldtype=\"i8\" PROVFLAGS=\"3\"/>\n"
                             "   <FIELD attrname=\"SaleAcc\" fieldtype=\"i8\" PROVFLAGS=\"3\"/>\n"
                             "  </FIELDS>\n"
                             "  <PARAMS/>\n"
                             " </METADATA>\n"
                             " <ROWDATA>\n"
                             "  <ROW RowState=\"4\" ChangeIndex=\"0\" Cost=\"")
        + text + "\" InventAcc=\"" + QByteArray::number(inventory) + "\" InventCostAcc=\"" + QByteArray::number(costOfSale)
        + "\" SaleAcc=\"" + QByteArray::number(sale)
        + "\"/>\n"
          " </ROWDATA>\n"
          "</DATAPACKET>\n";
}

// The raw save and posting of one shipment, statement by statement.
class RawShipment {
public:
    // Prepares the statements in the transaction the caller passes in. The caller commits it
    // afterwards, and the prepared statements are then run in the transactions that saveAndPost
    // starts.
    RawShipment(RawFirebird& fb, ITransaction* in, Method method)
        : m_fb(fb),
          m_method(method),
          orderLines(fb, in, QStringLiteral("SELECT PART_ID, QUANTITY - DELIVERED FROM SALE_ORDER_ITEMS WHERE ORDER_ID = :ID"
                                            " AND QUANTITY - DELIVERED > 0 AND COALESCE(COMPLETED, 0) <> 1 ORDER BY ITEM_NO")),
          orderHead(fb, in, QStringLiteral("SELECT STORE_ID, BR_DEP_ID, BR_DIV_ID, ORIGINATOR, INTERNAL_REF FROM SALE_ORDERS"
                                           " WHERE ORDER_ID = :ID")),
          header(fb, in, QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, SHIPED_ON, FISCAL_YEAR, STORE_ID, POSTED,"
                                        " INTERNAL_REF, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, BR_DEP_ID, BR_DIV_ID) VALUES (:ID, :ORDER,"
                                        " :PERIOD, :TODAY, :YEAR, :STORE, 0, :REF, 1, :ORIGINATOR, 1, :DEP, :DIV)")),
          item(fb, in, QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (:ID, :NO, :PART, :Q)")),
          storeRead(fb, in, QStringLiteral("SELECT ALLOCATED, ON_HAND FROM STORE_PARTS WHERE STORE_ID = :STORE AND PART_ID = :PART")),
          storeWrite(fb, in, QStringLiteral("UPDATE STORE_PARTS SET ALLOCATED = :ALLOCATED, ON_HAND = :ON_HAND WHERE STORE_ID = :STORE"
                                            " AND PART_ID = :PART AND ALLOCATED = :OLD_ALLOCATED AND ON_HAND = :OLD_HAND")),
          deliveredRead(fb, in, QStringLiteral("SELECT DELIVERED FROM SALE_ORDER_ITEMS WHERE ORDER_ID = :ORDER AND PART_ID = :PART")),
          deliveredWrite(fb, in, QStringLiteral("UPDATE SALE_ORDER_ITEMS SET DELIVERED = :D WHERE ORDER_ID = :ORDER AND PART_ID = :PART"
                                                " AND DELIVERED = :OLD")),
          shipped(fb, in, QStringLiteral("SELECT PART_ID, SUM(QUANTITY) FROM SHIPMENT_ITEMS WHERE SHIPMENT_ID = :ID GROUP BY PART_ID"
                                         " ORDER BY PART_ID")),
          drawingId(fb, in, QStringLiteral("SELECT GEN_ID(INVENTORY_COST_DRAWING_ENTRY, 1) FROM RDB$DATABASE")),
          fifo(fb, in),
          averageRead(fb, in, QStringLiteral("SELECT COST, QUANTITY FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = :PART"
                                             " AND INVENTORY_ID = :ACC")),
          averageWrite(fb, in, QStringLiteral("UPDATE INVENTORY_PART_AVRG_COSTS SET QUANTITY = :Q WHERE PART_ID = :PART"
                                              " AND INVENTORY_ID = :ACC AND QUANTITY = :OLD")),
          averageDrawing(fb, in, QStringLiteral("INSERT INTO INVENT_AVRG_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, INVENTORY_ID, UNIT_COST)"
                                                " VALUES (:D, :PART, :ACC, :COST)")),
          itemCost(fb, in, QStringLiteral("UPDATE SHIPMENT_ITEMS SET COST = :COST WHERE SHIPMENT_ID = :ID AND PART_ID = :PART")),
          costId(fb, in, QStringLiteral("UPDATE SHIPMENTS SET COST_ID = :D WHERE SHIPMENT_ID = :ID")),
          saleCost(fb, in, QStringLiteral("UPDATE SHIPMENTS SET SALE_COST_INVOICE_DATA = :DATA WHERE SHIPMENT_ID = :ID")),
          orderState(fb, in, QStringLiteral("SELECT QUANTITY, DELIVERED, COMPLETED, BACK_ORDERED FROM SALE_ORDER_ITEMS"
                                            " WHERE ORDER_ID = :ORDER")),
          orderWrite(fb, in, QStringLiteral("UPDATE SALE_ORDERS SET STATUS = :S, RELEATED_REC_REF = :E WHERE ORDER_ID = :ORDER")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                                      " VALUES (:E, 24, :ID, 22, :ORDER)")),
          mark(fb, in, QStringLiteral("UPDATE SHIPMENTS SET POSTED = 1, EMPLOYEE_ID = 1 WHERE SHIPMENT_ID = :ID"))
    {
    }

    // Runs three transactions: an untimed read of the open order lines, the save, and the posting.
    // One elapsed time covering the last two is added for the median. A failed guard ends the
    // program, so no partial time is recorded.
    void saveAndPost(qint64 id, qint64 order, const QDate& period)
    {
        // The items as the frame fills them from the order (not timed in
        // ours either).
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap orderKey{{QStringLiteral("ID"), order}};
        orderLines.bind(orderKey);
        RawStatement::Columns lines;
        orderLines.fetch(t, lines);
        // This read is closed before the clock starts, just as run calls FillFromOrder before
        // starting its own timer.
        commit(t);

        QElapsedTimer timer;
        timer.start();
        t = m_fb.startTransaction();
        orderHead.bind(orderKey);
        RawStatement::Columns head;
        orderHead.fetch(t, head);
        // Number columns and text columns are indexed separately. Among the numbers, the store is
        // 0, BR_DEP_ID 1, BR_DIV_ID 2 and ORIGINATOR 3, while INTERNAL_REF is text 0. Reordering
        // the SELECT shifts these indexes.
        const qint64 store = head.numbers[0][0];
        const QString ref = QString::fromStdString(head.texts[0][0]);
        // The reference keeps the order's text up to and including the slash and adds the order
        // number modulo 1000 in three digits: SO8/1 of order 8 becomes SO8/008. It is part of the
        // hashed shipment row, so it has to match ours.
        header.bind({{QStringLiteral("ID"), id}, {QStringLiteral("ORDER"), order}, {QStringLiteral("PERIOD"), period},
                     {QStringLiteral("TODAY"), QDate::currentDate()}, {QStringLiteral("YEAR"), BenchYearStart()},
                     {QStringLiteral("STORE"), store},
                     {QStringLiteral("REF"), ref.left(ref.indexOf(u'/') + 1) + QStringLiteral("%1").arg(order % 1000, 3, 10, QLatin1Char('0'))},
                     {QStringLiteral("ORIGINATOR"), orNull(head, 3)}, {QStringLiteral("DEP"), orNull(head, 1)},
                     {QStringLiteral("DIV"), orNull(head, 2)}});
        header.execute(t);
        // Items are numbered from 1 in the sequence the order lines were read, which is by
        // ITEM_NO.
        for (size_t n = 0; n < lines.numbers[0].size(); ++n) {
            const qint64 part = lines.numbers[0][n];
            // This is a raw amount still owed, QUANTITY less DELIVERED, so 10 units arrive here as
            // 100000.
            const qint64 quantity = lines.numbers[1][n];
            item.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), int(n + 1)}, {QStringLiteral("PART"), part},
                       {QStringLiteral("Q"), money(quantity)}});
            item.execute(t);
            const QVariantMap where{{QStringLiteral("STORE"), store}, {QStringLiteral("PART"), part}};
            storeRead.bind(where);
            RawStatement::Columns counters;
            storeRead.fetch(t, counters);
            QVariantMap values = where;
            // Both counters fall by the shipped quantity. For the first shipment ALLOCATED goes
            // from 1000 to 990 and ON_HAND from 1008 to 998.
            values.insert(QStringLiteral("ALLOCATED"), money(counters.numbers[0][0] - quantity));
            values.insert(QStringLiteral("ON_HAND"), money(counters.numbers[1][0] - quantity));
            // The values just read go into the WHERE of the update, so it only hits the row if
            // neither counter has changed since. Otherwise no row matches and changedOne stops the
            // run.
            values.insert(QStringLiteral("OLD_ALLOCATED"), money(counters.numbers[0][0]));
            values.insert(QStringLiteral("OLD_HAND"), money(counters.numbers[1][0]));
            storeWrite.bind(values);
            storeWrite.execute(t);
            changedOne(storeWrite);
            const QVariantMap line{{QStringLiteral("ORDER"), order}, {QStringLiteral("PART"), part}};
            deliveredRead.bind(line);
            RawStatement::Columns delivered;
            deliveredRead.fetch(t, delivered);
            QVariantMap raised = line;
            // DELIVERED is raised with the same guard on its old value, here from 0 to 10. The
            // posting reads it again to decide whether the order is closed.
            raised.insert(QStringLiteral("D"), money(delivered.numbers[0][0] + quantity));
            raised.insert(QStringLiteral("OLD"), money(delivered.numbers[0][0]));
            deliveredWrite.bind(raised);
            deliveredWrite.execute(t);
            changedOne(deliveredWrite);
        }
        commit(t);

        t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        // The posting works from the stored items, summed by part, and not from the lines still in
        // memory.
        shipped.bind(key);
        RawStatement::Columns parts;
        shipped.fetch(t, parts);
        // One number is taken from the generator for the whole shipment. The drawings of its 20
        // parts share it, and COST_ID of the shipment points to it.
        drawingId.bind({});
        RawStatement::Columns next;
        drawingId.fetch(t, next);
        const qint64 draw = next.numbers[0][0];
        const qint64 inventory = accountOf(Inventory);
        Money total;
        for (size_t n = 0; n < parts.numbers[0].size(); ++n) {
            const qint64 part = parts.numbers[0][n];
            const Money quantity = Money::fromRaw(parts.numbers[1][n]);
            // Either draw returns the cost of the full quantity, not of one unit, and lowers the
            // stock it draws from on the way.
            const Money cost = m_method == Average
                                   ? drawAverage(t, draw, part, quantity)
                                   : fifo.draw(t, draw, part, accountOf(Inventory), quantity);
            // The unit cost is the drawn cost spread over the quantity: 62 for 10 units gives 6.2,
            // even though no layer had that cost.
            itemCost.bind({{QStringLiteral("COST"), QVariant::fromValue(cost.dividedBy(quantity))}, {QStringLiteral("ID"), id},
                           {QStringLiteral("PART"), part}});
            itemCost.execute(t);
            total += cost;
        }
        costId.bind({{QStringLiteral("D"), draw}, {QStringLiteral("ID"), id}});
        costId.execute(t);
        saleCost.bind(key);
        // The blob is created in the transaction that also stores it, as Firebird requires. It
        // holds the total over the parts, for example 20 lines of 72.50, or 1450, at average cost.
        saleCost.bindBlob(QStringLiteral("DATA"), t, handOver(total, inventory, accountOf(CostOfSale), accountOf(Sales)));
        saleCost.execute(t);
        const QVariantMap orderWhere{{QStringLiteral("ORDER"), order}};
        orderState.bind(orderWhere);
        RawStatement::Columns state;
        orderState.fetch(t, state);
        // The order counts as closed until a line speaks against it.
        bool closed = true;
        // Integer division drops fractions of a unit, so a line with 0.5 left (raw 5000) counts as
        // delivered, while one whole unit left keeps the order open. A line marked COMPLETED does
        // not hold the order open whatever is left.
        for (size_t n = 0; n < state.numbers[0].size(); ++n)
            if ((state.numbers[0][n] - state.numbers[1][n]) / 10000 != 0 && state.numbers[2][n] != 1)
                closed = false;
        // The raw path has no steps for back-ordered quantities, so it stops rather than post
        // something ours would treat differently. makeBook writes zero for these.
        for (size_t n = 0; n < state.numbers[3].size(); ++n)
            if (state.numbers[3][n] > 0)
                qFatal("Order %lld holds a shortfall", order);
        // Entry numbers come from a counter in this object and start at 1, which relies on a
        // freshly made book and one RawShipment per book. The same number goes into the link row
        // and into the order.
        const qint64 entry = ++m_entry;
        link.bind({{QStringLiteral("E"), entry}, {QStringLiteral("ID"), id}, {QStringLiteral("ORDER"), order}});
        link.execute(t);
        QVariantMap written = orderWhere;
        // Status 3 is what outcome counts as a closed order. An order with something left keeps
        // the status 2 it was made with.
        written.insert(QStringLiteral("S"), closed ? 3 : 2);
        written.insert(QStringLiteral("E"), entry);
        orderWrite.bind(written);
        orderWrite.execute(t);
        // The mark shares the transaction with the draws, the costs and the order's status, so a
        // shipment is never stored as posted without them.
        mark.bind(key);
        mark.execute(t);
        commit(t);
        m_elapsed.push_back(timer.nsecsElapsed());
    }
    const std::vector<qint64>& elapsed() const { return m_elapsed; }

private:
    // Wraps a value that is already raw, as fetched from the database, without scaling it again as
    // units would.
    static QVariant money(qint64 raw) { return QVariant::fromValue(Money::fromRaw(raw)); }
    // The first row's number column, null when it is.
    static QVariant orNull(const RawStatement::Columns& row, size_t column)
    {
        // Needs at least one fetched row, since it looks at row 0 without checking.
        return row.numberNulls[column][0] ? QVariant() : QVariant(row.numbers[column][0]);
    }
    // The transaction is finished after this call, so saveAndPost assigns a new one before its
    // next statement.
    void commit(ITransaction* t)
    {
        t->commit(m_fb.status());
        m_fb.check();
    }
    static void changedOne(RawStatement& statement)
    {
        // Anything but exactly one row ends the program: none means the old values in the WHERE no
        // longer match, several that the key is not unique.
        if (statement.changed() != 1)
            qFatal("A guarded update changed no row");
    }

    // Takes the quantity from the part's single average row and returns average cost times
    // quantity. The stored cost stays as it is and only QUANTITY falls: 10 units at 7.25 return
    // 72.50 and leave 998 of 1008. The row must exist.
    Money drawAverage(ITransaction* t, qint64 draw, qint64 part, Money quantity)
    {
        const QVariantMap where{{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), accountOf(Inventory)}};
        averageRead.bind(where);
        RawStatement::Columns row;
        averageRead.fetch(t, row);
        const Money cost = Money::fromRaw(row.numbers[0][0]);
        const Money held = Money::fromRaw(row.numbers[1][0]);
        // Checked before the write, so the row's quantity cannot go below zero.
        if (held < quantity)
            qFatal("Part %lld has too little stock", part);
        QVariantMap values = where;
        values.insert(QStringLiteral("Q"), QVariant::fromValue(held - quantity));
        values.insert(QStringLiteral("OLD"), QVariant::fromValue(held));
        averageWrite.bind(values);
        averageWrite.execute(t);
        changedOne(averageWrite);
        // The drawing stores the unit cost but no quantity, which is why outcome counts these rows
        // and sums units for the layer drawings only.
        averageDrawing.bind({{QStringLiteral("D"), draw}, {QStringLiteral("PART"), part}, {QStringLiteral("ACC"), accountOf(Inventory)},
                             {QStringLiteral("COST"), QVariant::fromValue(cost)}});
        averageDrawing.execute(t);
        return cost.multipliedBy(quantity);
    }

    // Held by reference, so the connection must outlive this object. In run it is declared first
    // and therefore destroyed last.
    RawFirebird& m_fb;
    Method m_method;
    RawStatement orderLines, orderHead, header, item, storeRead, storeWrite, deliveredRead, deliveredWrite, shipped, drawingId;
    RawLayerDraw fifo;
    RawStatement averageRead, averageWrite, averageDrawing, itemCost, costId, saleCost, orderState, orderWrite, link, mark;
    qint64 m_entry = 0;
    std::vector<qint64> m_elapsed;
};

// The times are medians in nanoseconds, which main turns into milliseconds. The outcomes are the
// texts that have to be equal.
struct Figures {
    qint64 ours = 0;
    qint64 raw = 0;
    QString oursOutcome;
    QString rawOutcome;
};

Figures run(const QTemporaryDir& folder, Method method)
{
    // Both methods run in the same folder, so the method is part of the file names and the second
    // run does not meet the first one's books.
    const QString name = method == Average ? QStringLiteral("AVERAGE") : QStringLiteral("FIFO");
    const QString oursFile = folder.filePath(QStringLiteral("OURS_%1.FDB").arg(name));
    const QString rawFile = folder.filePath(QStringLiteral("RAW_%1.FDB").arg(name));
    makeBook(oursFile, method);
    makeBook(rawFile, method);
    const QDate period = BenchMonthEnd(QDate::currentDate());
    Figures figures;

    OpenBenchModules(oursFile);
    dmSales->OpenCurUserTbls();
    ClientDataSet& header = *dmSales->cdsShipments;
    ClientDataSet& items = *dmSales->cdsShipmentItems;
    // Sets that are already open are read afresh and the others opened, so the customers, orders,
    // shipments and items are at hand before any timing begins.
    for (ClientDataSet* set : {&header, &items, dmSales->cdsCustomers, dmSales->cdsSaleOrders})
        set->active() ? set->refresh() : set->open();
    // The paths take turns, shipment by shipment, so that both meet the
    // same load of the machine.
    std::vector<qint64> ours;
    QElapsedTimer timer;
    {
        // The block ends the raw connection before the book is opened again for the comparison.
        // The statements in shipment go first, being declared after the connection.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawShipment shipment(fb, prepareIn, method);
        // Committed once the constructor has prepared the statements, so preparing them is not
        // part of any measured time.
        prepareIn->commit(fb.status());
        fb.check();
        for (int order = 1; order <= Shipments; ++order) {
            // The header gets the same period and fiscal year that the raw path writes, since both
            // columns are in the compared hash. This step and the fill stay outside the timing.
            header.append();
            header.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
            header.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
            header.post();
            // A shipment with fewer lines would be quicker and spoil the comparison, so the run
            // stops unless the order still owes its full 20.
            if (ShipmentRules::FillFromOrder(order) != Lines)
                qFatal("Order %d does not owe %d lines", order, Lines);
            timer.start();
            ShipmentRules::Save();
            // A refused posting returns instead of doing the work, so any other outcome ends the
            // run rather than entering a short time.
            if (ShipmentRules::Post() != ShipmentRules::TPostOutcome::Posted)
                qFatal("The shipment of order %d was not posted", order);
            ours.push_back(timer.nsecsElapsed());
            // The order number doubles as the raw shipment id, which is free because each order is
            // shipped once in a new book.
            shipment.saveAndPost(order, order, period);
        }
        // Read inside the block, because the times live in shipment and go away with it.
        figures.raw = median(shipment.elapsed());
    }
    // Taken before the modules are closed, as it reads through their connection.
    figures.oursOutcome = outcome(dmMis->sqlConn);
    CloseBenchModules();
    // A connection of its own reads the raw book, so outcome runs the same queries through the
    // same class for both.
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    figures.rawOutcome = outcome(rawCheck);
    figures.ours = median(ours);
    return figures;
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    StopAtAnyQuestion();
    bool agree = true;
    for (const Method method : {FirstInFirstOut, Average}) {
        const Figures f = run(folder, method);
        // Nanoseconds to milliseconds. The rate printed beside it is 1000 divided by this, so 20
        // ms is shown as 50.0 per second.
        const double oursMs = double(f.ours) / 1e6;
        const double rawMs = double(f.raw) / 1e6;
        out << QStringLiteral("shipment of %1 lines saved and posted, %2, embedded, median of %3: ours %4 ms (%5/s), raw %6 ms"
                              " (%7/s), ratio %8x (goal 3x)\n")
                   .arg(Lines)
                   .arg(method == Average ? QStringLiteral("average cost") : QStringLiteral("first in first out"))
                   .arg(Shipments)
                   .arg(oursMs, 0, 'f', 1)
                   .arg(QString::number(1000.0 / oursMs, 'f', 1))
                   .arg(rawMs, 0, 'f', 1)
                   .arg(QString::number(1000.0 / rawMs, 'f', 1))
                   .arg(ratio(f.ours, f.raw));
        out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(f.oursOutcome, f.rawOutcome);
        out.flush();
        // A difference is remembered but does not stop the loop, so the other method is still
        // measured and printed.
        agree = agree && f.oursOutcome == f.rawOutcome;
    }
    // The exit code reports only whether the books agree. Missing the goal for the ratio does not
    // fail the program.
    return agree ? 0 : 1;
}
