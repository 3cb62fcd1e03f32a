// Stock documents saved and posted against the raw Firebird client API.
//
// (1) A stock movement of 20 lines from the head office's store to a
//     branch's store posted (PostStockMovement: the checks, each line drawn
//     from the head office's first-in, first-out layers with its drawing,
//     the receiving branch's layer added or raised, the line's costs, one
//     voucher of four lines through the head office with its totals, the
//     link and the guarded posted mark, in one transaction).
// (2) The same movement saved (TStockDocumentSave: header and lines written
//     by the master/detail save, each line's quantity taken out of the
//     sending store's ON_HAND and put into the receiving store's by a
//     guarded update, in the save's transaction).
// (3) An inventory adjustment of 20 lines posted (PostInvAdjustment: gains
//     valued at the layers' cost and added to them, losses drawn, each
//     line's value and drawing written by a guarded update, one voucher of
//     two lines, link and mark, in one transaction).
// Raw: the same rows written with statements prepared once at the client
// API, each document in one transaction; keys from KEYS and the cost
// generators as ours takes them.
//
// Layers of first in, first out hold 8 units, so that a line's 5 units are
// drawn from one or two of them. The paths take turns document by document
// on books of their own made alike; the figures are the medians. Both books'
// stock, layers, drawings, vouchers and documents are printed and must
// agree.
//
//   bench_stock_documents  embedded databases copied from the empty company
//                          image, written without forced writes.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchQuery.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawLayers.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "inventory/StockDocumentSave.h"
#include "inventory/StockPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Firebird;

namespace {
// Also the number of parts in the book: makeBook creates parts 1 to Lines, and in both kinds of
// document line n is for part n.
constexpr int Lines = 20;
constexpr int Documents = 100;
// Moved, Gained and Lost are whole units per line. makeBook sizes the layers from Moved, Lost and
// Documents, so raising one of them also raises the seeded stock.
constexpr int Moved = 5;
constexpr int Gained = 2;
constexpr int Lost = 3;
constexpr int LayerUnits = 8;
// The values are the STORE_ID keys that makeBook inserts as literals, so the two must change
// together.
enum Store { HeadOfficeStore = 1, BranchStore = 2 };
// These are category keys (FINANCIAL_ID), not accounts; accountOf turns one into the account of a
// branch. makeBook repeats 1300, 9000 and 9001 as literals in its COMPANY and BRANCHES updates.
enum Category { Inventory = 1300, CounterCategory = 5000, HeadOfficeMovement = 9000, BranchMovement = 9001 };

// Gives each pair of branch and category an account number of its own as long as categories stay
// below 10000. Inventory of branch 0 is 100000 + 0 + 1300 = 101300, that of branch 1 is 111300.
qint64 accountOf(int category, int branch)
{
    return 100000 + branch * 10000 + category;
}

// Money's raw value counts ten-thousandths, so 5 units become raw 50000. The same scale serves
// quantities and costs here.
QVariant units(qint64 n)
{
    return QVariant::fromValue(Money::fromRaw(n * 10000));
}

// The adjustment's quantity of a line: odd lines gain, even ones lose.
qint64 adjusted(int line)
{
    return line % 2 ? Gained : -Lost;
}

// A copy of the empty company image: branches 0 (head office) and 1 with
// their manager and stock-movement categories, the head office's store and
// branch 1's, the inventory accounts of both branches, the stock-movement
// and counter accounts, first in first out, 20 parts on hand in both stores
// with their head-office layers (8 units at 6, 7 and 8 in turn), and
// Documents adjustments of branch 1 of 20 lines on the head office's
// inventory account.
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    // The writes below run in transaction 1 and become visible to other connections with the one
    // commit at the end.
    c.startTransaction(1);
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Head office store', 0)"), {}, 1);
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (2, 'Branch store', 1)"), {}, 1);
    const struct {
        int id;
        const char* name;
        int cls;
        QList<int> branches;
    } categories[] = {{Inventory, "Inventory", 1, {0, 1}},
                      {CounterCategory, "Inventory counter", 4, {0}},
                      {HeadOfficeMovement, "Head office stock movement", 1, {1}},
                      {BranchMovement, "Branch stock movement", 1, {1}}};
    // The branches listed with a category decide which accounts exist. Both movement categories
    // need an account in branch 1 because postMovement looks both up in the receiving branch; the
    // counter needs one in branch 0, where the adjustments point.
    for (const auto& category : categories) {
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 2)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("D"), QString::fromLatin1(category.name)},
                   {QStringLiteral("C"), category.cls}},
                  1);
        for (int branch : category.branches)
            c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE,"
                                     " SUSPENDED) VALUES (:ID, :NAME, :FIN, :BRANCH, '12000', 0)"),
                      {{QStringLiteral("ID"), accountOf(category.id, branch)},
                       {QStringLiteral("NAME"), QStringLiteral("%1-%2").arg(category.id).arg(branch, 2, 10, QLatin1Char('0'))},
                       {QStringLiteral("FIN"), category.id},
                       {QStringLiteral("BRANCH"), branch}},
                      1);
    }
    c.execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300"), {}, 1);
    // BRANCH_MANAGER must not be zero, or store() refuses the branch. The two movement categories
    // are those of HeadOfficeMovement and BranchMovement.
    c.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1, STOCK_MOVEMENT_ACC = IIF(BRANCH_ID = 0, 9000, 9001)"), {}, 1);
    // Layers per part: an even-numbered part loses 100 * (5 + 3) = 800 units over the run, which
    // fills 800 / 8 = 100 layers, and two more are added to spare. That makes 102 layers or 816
    // units, so the last document still finds stock to draw.
    const qint64 layers = (qint64(Documents) * (Moved + Lost)) / LayerUnits + 2;
    DbQuery layer(c, QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                    " VALUES (:E, :ACC, :P, :COST, :Q)"));
    layer.setTransaction(1);
    // Runs on across the parts, so part 1 has entries 1 to 102 and part 2 has 103 to 204. Within a
    // part a higher entry is a newer layer, which is the order newestLayer and oldestCost go by.
    qint64 entry = 0;
    for (int part = 1; part <= Lines; ++part) {
        c.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, PURCHASED, SOLD) VALUES (:ID, :D, 1, 1, 1)"),
                  {{QStringLiteral("ID"), part}, {QStringLiteral("D"), QStringLiteral("Part %1").arg(part)}}, 1);
        // Both stores start with 816 units on hand, though the cost layers are written for the
        // head office's inventory account alone. The branch's first layers come from the posted
        // movements.
        for (int store : {HeadOfficeStore, BranchStore})
            c.execute(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER)"
                                     " VALUES (:S, :ID, :Q, 0, 0, 0)"),
                      {{QStringLiteral("S"), store}, {QStringLiteral("ID"), part}, {QStringLiteral("Q"), units(layers * LayerUnits)}},
                      1);
        // The cost follows n % 3: layers 0, 1 and 2 cost 6, 7 and 8, and the last, n = 101, costs
        // 8 again. Neighbouring layers therefore differ in cost, and a line drawn from two of them
        // gets a mixed unit cost.
        for (qint64 n = 0; n < layers; ++n) {
            layer.setParams({{QStringLiteral("E"), ++entry}, {QStringLiteral("ACC"), accountOf(Inventory, 0)},
                             {QStringLiteral("P"), part}, {QStringLiteral("COST"), units(6 + n % 3)},
                             {QStringLiteral("Q"), units(LayerUnits)}});
            layer.execute();
        }
    }
    // The generators start above the rows written here, as after a first
    // drawing.
    DbQuery generator(c, QStringLiteral("SELECT GEN_ID(INVENTORY_PART_COST_ENTRY, %1) FROM RDB$DATABASE").arg(entry));
    // The SELECT is run for its side effect: GEN_ID moves the generator on by the 2040 entries
    // written above. Without it the first new layer would be given an entry number that a seeded
    // layer may already have.
    generator.setTransaction(1);
    generator.open();
    generator.close();
    // A stored NEW_KEY of 1 makes 1 the first number handed out, because taken() returns the value
    // from before its increment. Both books start alike, so their voucher and link numbers can be
    // compared.
    for (const char* table : {"JOURNAL_VOUCHERS", "RELATED_KIND_25"})
        c.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES (:T, 1) MATCHING (TABLE_NAME)"),
                  {{QStringLiteral("T"), QString::fromLatin1(table)}}, 1);
    DbQuery adjustment(c, QStringLiteral("INSERT INTO PART_ADJUSMENTS (ADJUSMENT_ID, STORE_ID, FISCAL_YEAR, PERIOD, ENTRY_DATE,"
                                         " DESCRIPTION, POSTED, GENERATED_BY, EMPLOYEE_ID, ORIGINATOR, INVENTORY_ACC,"
                                         " INVENT_COUNTER_ACC, BRANCH_ID, INITIAL_SETUP)"
                                         " VALUES (:ID, 1, :YEAR, :PERIOD, CURRENT_DATE, 'Counted', 0, 1, 1, 1, :ACC, :COUNTER, 1, 0)"));
    adjustment.setTransaction(1);
    // The parameter NO fills both the item number and the part. COST and COST_ID are not set, and
    // the guard of adjustmentCost relies on finding them null.
    DbQuery line(c, QStringLiteral("INSERT INTO PART_ADJUSMENT_ITEMS (ADJUSMENT_ID, ITEM_NO, PART_ID, QUANTITY)"
                                   " VALUES (:ID, :NO, :NO, :Q)"));
    line.setTransaction(1);
    // Each adjustment has ten lines gaining 2 units and ten losing 3. They are stored unposted, so
    // that only the posting is left to be timed.
    for (int id = 1; id <= Documents; ++id) {
        adjustment.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("YEAR"), BenchYearStart()},
                              {QStringLiteral("PERIOD"), BenchMonthEnd(QDate::currentDate())},
                              {QStringLiteral("ACC"), accountOf(Inventory, 0)},
                              {QStringLiteral("COUNTER"), accountOf(CounterCategory, 0)}});
        adjustment.execute();
        for (int no = 1; no <= Lines; ++no) {
            line.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("Q"), units(adjusted(no))}});
            line.execute();
        }
    }
    c.commit(1);
}

// What both books must agree on after the run.
QString outcome(DbConnection& c)
{
    // The rows of a statement, hashed.
    const auto hashed = [&c](const char* sql) {
        // The hash depends on the order of the rows, so each statement passed in needs an ORDER BY
        // that fixes it. Nulls are written as a word, so that a null and an empty text give
        // different hashes.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        DbQuery rows(c, QString::fromLatin1(sql));
        for (rows.open(); !rows.eof(); rows.next())
            for (int column = 0; column < rows.columns().size(); ++column)
                hash.addData((u'|' + (rows.value(column).isNull() ? QStringLiteral("null") : rows.value(column).toString())).toUtf8());
        // Twelve hex digits keep the printed line short; a difference shows that the books
        // disagree in that table, not in which row.
        return QString::fromLatin1(hash.result().toHex().left(12));
    };
    // Voucher, layer and drawing numbers are compared as well as amounts, so both paths must take
    // their keys in the same order. ENTERED_ON is left out because the two paths write at
    // different moments. The tenth value is filled by a second arg call once the first nine are in
    // place.
    return QStringLiteral("on hand %1, layers %2, drawings %3, vouchers %4 (%5), movements %6 (%7), adjustments %8 (%9),"
                          " links %10")
        .arg(hashed("SELECT STORE_ID, PART_ID, ON_HAND FROM STORE_PARTS ORDER BY STORE_ID, PART_ID"),
             hashed("SELECT INVENTORY_ID, PART_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS ORDER BY ENTRY_ID"),
             hashed("SELECT ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY FROM INVENTORY_PART_COST_DRAWINGS"
                    " ORDER BY ENTRY_ID, COST_ENTRY_ID"),
             QueryText(c, "SELECT COUNT(*) FROM JOURNAL_VOUCHERS"),
             hashed("SELECT V.VOUCHER_ID, V.PERIOD, V.FISCAL_YEAR, V.DESCRIPTION, V.LEDGER_ID, V.SUB_LEDGER, V.CLASS_ID, V.BRANCH_ID,"
                    " V.EMPLOYEE_ID, V.DEBIT_AMOUNT, V.CREDIT_AMOUNT, V.POSTED, I.ITEM_NO, I.ACCOUNT_ID, I.AMOUNT"
                    " FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
                    " ORDER BY V.VOUCHER_ID, I.ITEM_NO"),
             QueryText(c, "SELECT COUNT(*) FROM STOCK_MOVEMENTS WHERE POSTED = 1"),
             hashed("SELECT M.FROM_STORE, M.TO_STORE, M.PERIOD, M.FISCAL_YEAR, M.AMOUNT, M.EMPLOYEE_ID, M.BRANCH_ID, I.ITEM_NO,"
                    " I.PART_ID, I.QUANTITY, I.COST, I.COST_ID, I.TO_COST, I.TO_COST_ID FROM STOCK_MOVEMENTS M"
                    " JOIN STOCK_MOVEMENT_ITEMS I ON I.MOVEMENT_ID = M.MOVEMENT_ID ORDER BY M.MOVEMENT_ID, I.ITEM_NO"),
             QueryText(c, "SELECT COUNT(*) FROM PART_ADJUSMENTS WHERE POSTED = 1"),
             hashed("SELECT A.ADJUSMENT_ID, A.COST_ID, A.INITIAL_SETUP, I.ITEM_NO, I.COST, I.COST_ID FROM PART_ADJUSMENTS A"
                    " JOIN PART_ADJUSMENT_ITEMS I ON I.ADJUSMENT_ID = A.ADJUSMENT_ID ORDER BY A.ADJUSMENT_ID, I.ITEM_NO"))
        .arg(hashed("SELECT ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID FROM RECORDS_RELEATED_TO_ME"
                    " ORDER BY ENTRY_ID"));
}

// The raw paths: every statement prepared once.
class RawStockDocuments {
public:
    // The transaction passed in serves the preparing alone; the caller commits it before the first
    // document, and each later execution names its own. The parameter names in the statements are
    // the keys that the bind calls below must use.
    RawStockDocuments(RawFirebird& fb, ITransaction* in)
        : m_fb(fb),
          movementHeader(fb, in, QStringLiteral("INSERT INTO STOCK_MOVEMENTS (MOVEMENT_ID, FROM_STORE, TO_STORE, ENTRY_DATE, PERIOD,"
                                                " FISCAL_YEAR, COST_FACTOR, POSTED, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID)"
                                                " VALUES (:ID, :FROM, :TO, :TODAY, :PERIOD, :YEAR, 0, 0, 1, 1, 1)")),
          movementItem(fb, in, QStringLiteral("INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY)"
                                              " VALUES (:ID, :NO, :PART, :Q)")),
          onHandRead(fb, in, QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = :PART AND STORE_ID = :STORE")),
          onHandWrite(fb, in, QStringLiteral("UPDATE STORE_PARTS SET ON_HAND = :Q WHERE PART_ID = :PART AND STORE_ID = :STORE"
                                             " AND ON_HAND = :OLD")),
          movementRead(fb, in, QStringLiteral("SELECT FROM_STORE, TO_STORE, PERIOD, FISCAL_YEAR, RELEATED_REC_REF, POSTED"
                                              " FROM STOCK_MOVEMENTS WHERE MOVEMENT_ID = :ID")),
          movementLines(fb, in, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY FROM STOCK_MOVEMENT_ITEMS WHERE MOVEMENT_ID = :ID"
                                               " ORDER BY ITEM_NO")),
          storeRead(fb, in, QStringLiteral("SELECT S.BRANCH_ID, B.BRANCH_MANAGER, B.STOCK_MOVEMENT_ACC, S.NAME, B.NAME FROM STORES S"
                                           " JOIN BRANCHES B ON B.BRANCH_ID = S.BRANCH_ID WHERE S.STORE_ID = :STORE")),
          accountRead(fb, in, QStringLiteral("SELECT FIRST 1 ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = :CATEGORY"
                                             " AND BRANCH_ID = :BRANCH ORDER BY ACCOUNT_ID")),
          drawingId(fb, in, QStringLiteral("SELECT GEN_ID(INVENTORY_COST_DRAWING_ENTRY, 1) FROM RDB$DATABASE")),
          layerId(fb, in, QStringLiteral("SELECT GEN_ID(INVENTORY_PART_COST_ENTRY, 1) FROM RDB$DATABASE")),
          fifo(fb, in),
          newestLayer(fb, in, QStringLiteral("SELECT FIRST 1 ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART"
                                             " AND INVENTORY_ID = :ACC AND QUANTITY > 0 ORDER BY ENTRY_ID DESC")),
          layerInsert(fb, in, QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                             " VALUES (:E, :ACC, :PART, :COST, :Q)")),
          movementCosts(fb, in, QStringLiteral("UPDATE STOCK_MOVEMENT_ITEMS SET COST = :COST, COST_ID = :D, TO_COST = :COST,"
                                               " TO_COST_ID = :LAYER WHERE MOVEMENT_ID = :ID AND ITEM_NO = :NO")),
          nextKey(fb, in, QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = :T RETURNING NEW_KEY - 1")),
          voucher(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                         " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, BRANCH_ID, EMPLOYEE_ID, ORIGINATOR,"
                                         " AUTO_REVERSE, POSTED) VALUES (:V, :PERIOD, :YEAR, :NOW, :TEXT, :SOURCE, 4, :SUB, :CLASS,"
                                         " 1, 1, 1, 0, 0)")),
          voucherItem(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                             " VALUES (:V, :NO, :ACC, :AMOUNT)")),
          voucherTotals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DEBIT, CREDIT_AMOUNT = :CREDIT"
                                               " WHERE VOUCHER_ID = :V")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                                      " VALUES (:E, 25, :V, :KIND, :ID)")),
          movementMark(fb, in, QStringLiteral("UPDATE STOCK_MOVEMENTS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1,"
                                              " AMOUNT = :AMOUNT WHERE MOVEMENT_ID = :ID AND POSTED = 0")),
          adjustmentRead(fb, in, QStringLiteral("SELECT STORE_ID, PERIOD, FISCAL_YEAR, INVENTORY_ACC, INVENT_COUNTER_ACC,"
                                                " RELEATED_REC_REF, POSTED, INITIAL_SETUP FROM PART_ADJUSMENTS WHERE ADJUSMENT_ID = :ID")),
          adjustmentLines(fb, in, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY FROM PART_ADJUSMENT_ITEMS WHERE ADJUSMENT_ID = :ID"
                                                 " ORDER BY ITEM_NO")),
          oldestCost(fb, in, QStringLiteral("SELECT FIRST 1 COST FROM INVENTORY_PART_COSTS WHERE PART_ID = :PART"
                                            " AND INVENTORY_ID = :ACC AND QUANTITY > 0 ORDER BY ENTRY_ID")),
          adjustmentCost(fb, in, QStringLiteral("UPDATE PART_ADJUSMENT_ITEMS SET COST = :COST, COST_ID = :D WHERE ADJUSMENT_ID = :ID"
                                                " AND ITEM_NO = :NO AND COST IS NULL AND COST_ID IS NULL")),
          adjustmentMark(fb, in, QStringLiteral("UPDATE PART_ADJUSMENTS SET POSTED = 1, RELEATED_REC_REF = :E, EMPLOYEE_ID = 1,"
                                                " INITIAL_SETUP = 0, COST_ID = :D WHERE ADJUSMENT_ID = :ID AND POSTED = 0"))
    {
    }

    // A movement of Lines lines of Moved units from the head office's store
    // to the branch's, saved.
    qint64 saveMovement(qint64 id, const QDate& period)
    {
        // The time runs from before the transaction starts until its commit has been checked, and
        // the result is in nanoseconds. The posting methods measure the same span.
        QElapsedTimer timer;
        timer.start();
        ITransaction* t = m_fb.startTransaction();
        movementHeader.bind({{QStringLiteral("ID"), id}, {QStringLiteral("FROM"), int(HeadOfficeStore)},
                             {QStringLiteral("TO"), int(BranchStore)}, {QStringLiteral("TODAY"), QDate::currentDate()},
                             {QStringLiteral("PERIOD"), period}, {QStringLiteral("YEAR"), BenchYearStart()}});
        movementHeader.execute(t);
        // The line number serves as the part number too. In the first movement each line takes the
        // head office's store from 816 to 811 units and the branch's from 816 to 821.
        for (int no = 1; no <= Lines; ++no) {
            movementItem.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("PART"), no},
                               {QStringLiteral("Q"), units(Moved)}});
            movementItem.execute(t);
            moveOnHand(t, no, HeadOfficeStore, -Moved);
            moveOnHand(t, no, BranchStore, Moved);
        }
        commit(t);
        return timer.nsecsElapsed();
    }

    // Posts a saved movement in one transaction and returns the nanoseconds taken. Each line is
    // drawn at the sending side and layered at the receiving side before the voucher is written,
    // because the voucher's amount is the sum of the drawn costs. The guarded mark comes last,
    // just before the commit.
    qint64 postMovement(qint64 id)
    {
        QElapsedTimer timer;
        timer.start();
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        movementRead.bind(key);
        // Fetched values are reached by their position in the SELECT list: 0 and 1 are the stores,
        // 2 the period, 3 the year, 5 the posted mark. A change to the column list of movementRead
        // must be carried through to here and to writeVoucher.
        RawStatement::Columns head;
        if (movementRead.fetch(t, head) != 1 || head.numbers[5][0] != 0)
            qFatal("Movement %lld is not there to post", id);
        movementLines.bind(key);
        RawStatement::Columns lines;
        movementLines.fetch(t, lines);
        // Both stores are read because each side supplies something: its branch for the inventory
        // account, its movement category for the voucher and its names for the voucher's text.
        const TStore from = store(t, head.numbers[0][0]);
        const TStore to = store(t, head.numbers[1][0]);
        const qint64 fromInventory = account(t, Inventory, from.branch);
        const qint64 toInventory = account(t, Inventory, to.branch);
        // One drawing number is taken for the whole document, and its lines share it as their
        // COST_ID.
        const qint64 draw = generated(t, drawingId);
        Money total;
        for (size_t n = 0; n < lines.numbers[0].size(); ++n) {
            const qint64 part = lines.numbers[1][n];
            const Money quantity = Money::fromRaw(lines.numbers[2][n]);
            // The draw returns the cost of the whole quantity, which the division turns into a
            // unit cost. In the first movement 5 units at 6 cost 30, so 6 each; in the second, 3
            // units left at 6 and 2 at 7 cost 32, so 6.4 each.
            const Money cost = fifo.draw(t, draw, part, fromInventory, quantity);
            const Money unitCost = cost.dividedBy(quantity);
            const qint64 layer = addToLayers(t, part, toInventory, unitCost, quantity);
            movementCosts.bind({{QStringLiteral("COST"), QVariant::fromValue(unitCost)}, {QStringLiteral("D"), draw},
                                {QStringLiteral("LAYER"), layer}, {QStringLiteral("ID"), id},
                                {QStringLiteral("NO"), lines.numbers[0][n]}});
            movementCosts.execute(t);
            changedOne(movementCosts);
            // The sum takes the drawn cost rather than unit cost times quantity, so rounding in
            // the division does not reach the voucher. The first movement comes to 20 * 30 = 600.
            total += cost;
        }
        // The number comes from a KEYS row updated in this same transaction, so a document that
        // does not commit uses up no number.
        const qint64 v = taken(t, QStringLiteral("JOURNAL_VOUCHERS"));
        // The period is left at its default column, 2, as movementRead has it. The four names go
        // into one arg call, so a percent sign inside a name is not taken for a placeholder. The
        // text is part of the compared outcome and must match ours letter for letter.
        writeVoucher(t, v, head, id, 403, 35,
                     QStringLiteral("S. M.: From Branch: %1; Store: %2; To Branch: %3; Store: %4").arg(from.branchName, from.name,
                                                                                                        to.branchName, to.name));
        // The head office sends to the branch, the branch receives.
        voucherLine(t, v, 1, account(t, to.movementCategory, to.branch), total);
        voucherLine(t, v, 2, fromInventory, -total);
        voucherLine(t, v, 3, toInventory, total);
        voucherLine(t, v, 4, account(t, from.movementCategory, to.branch), -total);
        // Two lines are positive and two negative, so each side is twice the total: a movement of
        // 600 is stored with a debit of 1200 and a credit of -1200. Credits keep their minus sign.
        totals(t, v, total + total, -total - total);
        const qint64 entry = taken(t, QStringLiteral("RELATED_KIND_25"));
        // The same entry number goes into the link row and into the document's RELEATED_REC_REF,
        // which ties the movement to its voucher.
        link.bind({{QStringLiteral("E"), entry}, {QStringLiteral("V"), v}, {QStringLiteral("KIND"), 35}, {QStringLiteral("ID"), id}});
        link.execute(t);
        movementMark.bind({{QStringLiteral("E"), entry}, {QStringLiteral("AMOUNT"), QVariant::fromValue(total)}, {QStringLiteral("ID"), id}});
        movementMark.execute(t);
        changedOne(movementMark);
        commit(t);
        return timer.nsecsElapsed();
    }

    // Posts an adjustment in one transaction and returns the nanoseconds taken. Gains go into the
    // layers and losses are drawn from them, and the signed values add up to a single amount for a
    // voucher of two lines. The store's ON_HAND is not touched here.
    qint64 postAdjustment(qint64 id)
    {
        QElapsedTimer timer;
        timer.start();
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        adjustmentRead.bind(key);
        RawStatement::Columns head;
        // The column positions differ from those of a movement: 1 is the period, 2 the year, 3 and
        // 4 the two accounts, 6 the posted mark and 7 the initial setup. An adjustment already
        // posted or marked as initial setup stops the run.
        if (adjustmentRead.fetch(t, head) != 1 || head.numbers[6][0] != 0 || head.numbers[7][0] != 0)
            qFatal("Adjustment %lld is not there to post", id);
        const qint64 inventory = head.numbers[3][0];
        adjustmentLines.bind(key);
        RawStatement::Columns lines;
        adjustmentLines.fetch(t, lines);
        // Taken once for the document even if no line draws: gaining lines store it as their
        // COST_ID too, and the header gets it with the mark.
        const qint64 draw = generated(t, drawingId);
        Money total;
        for (size_t n = 0; n < lines.numbers[0].size(); ++n) {
            const qint64 part = lines.numbers[1][n];
            const Money quantity = Money::fromRaw(lines.numbers[2][n]);
            Money value;
            // A gain is valued at the oldest layer still holding stock but is added at the newest
            // end. In the first adjustment, after 500 units per part have been moved out, the
            // oldest layer left costs 8, so 2 units are worth 16. The newest layer also costs 8
            // and is raised from 8 to 10 units.
            if (quantity > Money()) {
                oldestCost.bind({{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), inventory}});
                RawStatement::Columns cost;
                if (oldestCost.fetch(t, cost) != 1)
                    qFatal("Part %lld has no cost", part);
                const Money unitCost = Money::fromRaw(cost.numbers[0][0]);
                addToLayers(t, part, inventory, unitCost, quantity);
                value = quantity.multipliedBy(unitCost);
            } else {
                // The quantity is negative here, so it is turned positive for the draw and the
                // cost is turned negative for the voucher. In the first adjustment 3 units from a
                // layer with 4 left at 8 give -24.
                value = -fifo.draw(t, draw, part, inventory, -quantity);
            }
            // Unlike a movement's line, which stores a unit cost, this COST is the signed value of
            // the whole line. The statement matches only while COST and COST_ID are null, so a
            // line cannot be valued twice.
            adjustmentCost.bind({{QStringLiteral("COST"), QVariant::fromValue(value)}, {QStringLiteral("D"), draw},
                                 {QStringLiteral("ID"), id}, {QStringLiteral("NO"), lines.numbers[0][n]}});
            adjustmentCost.execute(t);
            changedOne(adjustmentCost);
            total += value;
        }
        const qint64 v = taken(t, QStringLiteral("JOURNAL_VOUCHERS"));
        // Column 1 is named explicitly because adjustmentRead has its period there; the default
        // would take the year for a date.
        writeVoucher(t, v, head, id, 402, 34, QStringLiteral("INVENTORY PART ADJUSTMENT FOR STORE: %1").arg(head.numbers[0][0]), 1);
        voucherLine(t, v, 1, inventory, total);
        voucherLine(t, v, 2, head.numbers[4][0], -total);
        const Money debit = total > Money() ? total : -total;
        totals(t, v, debit, -debit);
        const qint64 entry = taken(t, QStringLiteral("RELATED_KIND_25"));
        link.bind({{QStringLiteral("E"), entry}, {QStringLiteral("V"), v}, {QStringLiteral("KIND"), 34}, {QStringLiteral("ID"), id}});
        link.execute(t);
        adjustmentMark.bind({{QStringLiteral("E"), entry}, {QStringLiteral("D"), draw}, {QStringLiteral("ID"), id}});
        adjustmentMark.execute(t);
        changedOne(adjustmentMark);
        commit(t);
        return timer.nsecsElapsed();
    }

private:
    // What a posting needs to know of a store and its branch. movementCategory is a category,
    // which account() must still resolve to an account.
    struct TStore {
        qint64 branch = 0;
        int movementCategory = 0;
        QString name;
        QString branchName;
    };

    // The status is checked right after the commit and before the callers read their timers, so
    // the checked commit is part of the measured time.
    void commit(ITransaction* t)
    {
        t->commit(m_fb.status());
        m_fb.check();
    }
    // The guarded updates carry the expected old state in their WHERE clause, so a row that is
    // gone or has changed in between gives a count of 0. qFatal then ends the run, as its figures
    // would mean nothing. It must be called before the same statement is executed again.
    static void changedOne(RawStatement& statement)
    {
        if (statement.changed() != 1)
            qFatal("A guarded write changed no row");
    }
    // Reads the quantity and writes it back changed, on condition that it is still what was read.
    // The quantity comes in whole units and is scaled to raw: 8160000 with -5 becomes 8110000. The
    // part needs a row in the store, which makeBook gives to both stores.
    void moveOnHand(ITransaction* t, qint64 part, int store, qint64 quantity)
    {
        const QVariantMap where{{QStringLiteral("PART"), part}, {QStringLiteral("STORE"), store}};
        onHandRead.bind(where);
        RawStatement::Columns held;
        onHandRead.fetch(t, held);
        QVariantMap values = where;
        values.insert(QStringLiteral("OLD"), QVariant::fromValue(Money::fromRaw(held.numbers[0][0])));
        values.insert(QStringLiteral("Q"), QVariant::fromValue(Money::fromRaw(held.numbers[0][0] + quantity * 10000)));
        onHandWrite.bind(values);
        onHandWrite.execute(t);
        changedOne(onHandWrite);
    }
    // Reads a store with its branch. A store without a branch gives no row through the join, and a
    // branch whose manager is 0 is refused as well.
    TStore store(ITransaction* t, qint64 id)
    {
        storeRead.bind({{QStringLiteral("STORE"), id}});
        RawStatement::Columns row;
        if (storeRead.fetch(t, row) != 1 || row.numbers[1][0] == 0)
            qFatal("Store %lld has no branch with a manager", id);
        // Text columns are counted apart from the numeric ones: the two names are columns 3 and 4
        // of the SELECT but texts 0 and 1.
        return {row.numbers[0][0], int(row.numbers[2][0]), QString::fromStdString(row.texts[0][0]), QString::fromStdString(row.texts[1][0])};
    }
    // If a branch has several accounts in a category, the lowest ACCOUNT_ID is taken, which keeps
    // the choice the same from run to run.
    qint64 account(ITransaction* t, int category, qint64 branch)
    {
        accountRead.bind({{QStringLiteral("CATEGORY"), category}, {QStringLiteral("BRANCH"), branch}});
        RawStatement::Columns row;
        if (accountRead.fetch(t, row) != 1)
            qFatal("No account of category %d in branch %lld", category, branch);
        return row.numbers[0][0];
    }
    // Steps a generator by one and returns the new value. Firebird keeps generators outside
    // transaction control, so a number taken here is not given back by a rollback, unlike one from
    // taken().
    static qint64 generated(ITransaction* t, RawStatement& generator)
    {
        generator.bind({});
        RawStatement::Columns row;
        generator.fetch(t, row);
        return row.numbers[0][0];
    }
    // Takes the next number of a KEYS counter in a single statement. RETURNING sees the row after
    // the update, so a stored 1 becomes 2 and the caller gets 2 - 1 = 1. The changed row stays
    // locked for other writers until this transaction ends.
    qint64 taken(ITransaction* t, const QString& counter)
    {
        nextKey.bind({{QStringLiteral("T"), counter}});
        nextKey.execute(t);
        return *nextKey.out(0);
    }

    // The quantity added to the newest layer when it holds the unit cost,
    // else as a new layer; the layer's entry.
    qint64 addToLayers(ITransaction* t, qint64 part, qint64 inventory, Money unitCost, Money quantity)
    {
        const QVariantMap where{{QStringLiteral("PART"), part}, {QStringLiteral("ACC"), inventory}};
        newestLayer.bind(where);
        RawStatement::Columns newest;
        // No row comes back while the account has no layer of the part with stock, as with the
        // branch's first movement. The costs must match exactly: after a layer at 6, a line at 6.4
        // opens a new one. Older layers of the same cost are not searched, which keeps the
        // first-in, first-out order.
        if (newestLayer.fetch(t, newest) == 1 && Money::fromRaw(newest.numbers[1][0]) == unitCost) {
            const Money held = Money::fromRaw(newest.numbers[2][0]);
            fifo.setQuantity(t, newest.numbers[0][0], held, held + quantity);
            return newest.numbers[0][0];
        }
        const qint64 entry = generated(t, layerId);
        // The insert uses the same PART and ACC parameters as the lookup, so its values start from
        // a copy of that map.
        QVariantMap values = where;
        values.insert(QStringLiteral("E"), entry);
        values.insert(QStringLiteral("COST"), QVariant::fromValue(unitCost));
        values.insert(QStringLiteral("Q"), QVariant::fromValue(quantity));
        layerInsert.bind(values);
        layerInsert.execute(t);
        return entry;
    }
    // Writes the voucher's header without its amounts, which totals() fills in later. periodColumn
    // is the position of the period in head, and the fiscal year must stand in the column right
    // after it.
    void writeVoucher(ITransaction* t, qint64 v, const RawStatement::Columns& head, qint64 source, int subLedger, int kind,
                      const QString& text, size_t periodColumn = 2)
    {
        // The period and year columns: a date as its day count, the year.
        const qint64 day = head.numbers[periodColumn][0];
        // Firebird counts days from 17 November 1858, which is Julian day 2400001 for QDate. Day
        // 40587, for example, gives 2440588, the first of January 1970.
        voucher.bind({{QStringLiteral("V"), v},
                      {QStringLiteral("PERIOD"), QDate::fromJulianDay(day + 2400001)},
                      {QStringLiteral("YEAR"), head.numbers[periodColumn + 1][0]},
                      {QStringLiteral("NOW"), QDateTime::currentDateTime()},
                      {QStringLiteral("TEXT"), text},
                      {QStringLiteral("SOURCE"), source},
                      {QStringLiteral("SUB"), subLedger},
                      {QStringLiteral("CLASS"), kind}});
        voucher.execute(t);
    }
    // A line has one signed amount: positive for a debit, negative for a credit.
    void voucherLine(ITransaction* t, qint64 v, int no, qint64 account, Money amount)
    {
        voucherItem.bind({{QStringLiteral("V"), v}, {QStringLiteral("NO"), no}, {QStringLiteral("ACC"), account},
                          {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}});
        voucherItem.execute(t);
    }
    // Sets the header's totals once the lines are written. The credit is passed as a negative
    // number, so the two add up to zero.
    void totals(ITransaction* t, qint64 v, Money debit, Money credit)
    {
        voucherTotals.bind({{QStringLiteral("V"), v}, {QStringLiteral("DEBIT"), QVariant::fromValue(debit)},
                            {QStringLiteral("CREDIT"), QVariant::fromValue(credit)}});
        voucherTotals.execute(t);
    }

    // Held by reference, so the connection must outlive this object.
    RawFirebird& m_fb;
    RawStatement movementHeader, movementItem, onHandRead, onHandWrite, movementRead, movementLines, storeRead, accountRead, drawingId,
        layerId;
    // Members are constructed in the order of their declaration, so this one stands between
    // layerId and newestLayer just as in the initializer list. It does the drawing, and
    // addToLayers also uses it to raise a layer.
    RawLayerDraw fifo;
    RawStatement newestLayer, layerInsert, movementCosts, nextKey, voucher, voucherItem, voucherTotals, link, movementMark, adjustmentRead,
        adjustmentLines, oldestCost, adjustmentCost, adjustmentMark;
};

// The arrays are indexed by Measure and hold one time in nanoseconds per document. The outcomes
// are the texts compared at the end.
struct Figures {
    std::vector<qint64> ours[3];
    std::vector<qint64> raw[3];
    QString oursOutcome;
    QString rawOutcome;
    DbConnection::Activity activity[3];
};

// The connection's counters keep running, so the work of one step is the difference from a reading
// taken before it. The braces fill Activity by position, so their order must be that of its
// fields.
DbConnection::Activity since(const DbConnection::Activity& before)
{
    const DbConnection::Activity now = dmMis->sqlConn.activity();
    return {now.prepares - before.prepares, now.statements - before.statements, now.transactions - before.transactions};
}

// Sums the work of single documents into a total, which main divides by Documents to print an
// average.
void add(DbConnection::Activity& into, const DbConnection::Activity& more)
{
    into.prepares += more.prepares;
    into.statements += more.statements;
    into.transactions += more.transactions;
}

// Indexes the arrays of Figures and the names in main, so all three must keep the same order. It
// is the order of printing, not of running: a movement is saved before it is posted.
enum Measure { MovementPosted, MovementSaved, AdjustmentPosted };

// Makes the two books, runs each document first through ours and then through the raw path, and
// reads both outcomes when all are done. Movements come before adjustments on both sides, because
// the layers left by the one decide the costs of the other.
Figures run(const QTemporaryDir& folder)
{
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    const QDate period = BenchMonthEnd(QDate::currentDate());
    Figures figures;

    // Must come before the datasets are taken from dmMain, and the book must be finished by then.
    OpenBenchModules(oursFile);
    ClientDataSet& movements = *dmMain->cdsStockMovements;
    ClientDataSet& movementItems = *dmMain->cdsStockMovItems;
    ClientDataSet& adjustments = *dmMain->cdsInvAdjustments;
    ClientDataSet& adjustmentItems = *dmMain->cdsInvAdjusItems;
    for (ClientDataSet* set : {&movements, &movementItems, &adjustments, &adjustmentItems})
        set->active() ? set->refresh() : set->open();
    RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    // The raw statements are prepared here, outside every timer, so the raw figures hold no
    // preparing. What ours prepares while a timer runs is counted and printed.
    ITransaction* prepareIn = fb.startTransaction();
    RawStockDocuments raw(fb, prepareIn);
    prepareIn->commit(fb.status());
    fb.check();
    QElapsedTimer timer;
    // The paths take turns, document by document, so that both meet the
    // same load of the machine.
    for (int id = 1; id <= Documents; ++id) {
        // Filling in the movement and its lines is not timed. The raw path writes id as its key
        // and the links' MY_REC_ID is compared, so the outcomes agree only if the movements made
        // here are numbered from 1 in step with the loop.
        movements.append();
        movements.fieldByName(QStringLiteral("FROM_STORE")).setAsInteger(HeadOfficeStore);
        movements.fieldByName(QStringLiteral("TO_STORE")).setAsInteger(BranchStore);
        movements.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
        movements.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(BenchYearStart());
        movements.post();
        // The new movement's lines, none yet, as the frame shows them.
        movementItems.refresh();
        for (int no = 1; no <= Lines; ++no) {
            movementItems.append();
            movementItems.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(no);
            movementItems.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(Money::fromRaw(Moved * 10000));
            movementItems.post();
        }
        DbConnection::Activity before = dmMis->sqlConn.activity();
        timer.start();
        {
            // The inner block ends the save object's life before the timer is read, so its
            // destruction is part of the measured time.
            TStockDocumentSave save(movements, movementItems, TStockDocumentSave::MovementStores());
            if (!save.Save())
                qFatal("Movement %d was not saved", id);
        }
        figures.ours[MovementSaved].push_back(timer.nsecsElapsed());
        add(figures.activity[MovementSaved], since(before));
        figures.raw[MovementSaved].push_back(raw.saveMovement(id, period));

        // A new reading is needed, as the earlier one would count the save's statements again.
        before = dmMis->sqlConn.activity();
        timer.start();
        // No id is passed: the posting works on the movement the datasets stand on, which must
        // still be the one just saved.
        if (PostStockMovement(movements, movementItems) != TStockPostOutcome::Posted)
            qFatal("Movement %d was not posted", id);
        figures.ours[MovementPosted].push_back(timer.nsecsElapsed());
        add(figures.activity[MovementPosted], since(before));
        figures.raw[MovementPosted].push_back(raw.postMovement(id));
    }
    for (int id = 1; id <= Documents; ++id) {
        // Makes the adjustment the current record before the clock starts, so the search is not
        // part of the figure.
        if (!adjustments.locate(QStringLiteral("ADJUSMENT_ID"), id))
            qFatal("No adjustment %d", id);
        const DbConnection::Activity before = dmMis->sqlConn.activity();
        timer.start();
        if (PostInvAdjustment(adjustments, adjustmentItems) != TStockPostOutcome::Posted)
            qFatal("Adjustment %d was not posted", id);
        figures.ours[AdjustmentPosted].push_back(timer.nsecsElapsed());
        add(figures.activity[AdjustmentPosted], since(before));
        figures.raw[AdjustmentPosted].push_back(raw.postAdjustment(id));
    }
    // Read through the module's own connection, so it has to come before CloseBenchModules.
    figures.oursOutcome = outcome(dmMis->sqlConn);
    CloseBenchModules();
    // The raw book is read back through a DbConnection as well, so that both outcomes are formed
    // by the same code and a difference can only come from the rows.
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    figures.rawOutcome = outcome(rawCheck);
    return figures;
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
    StopAtAnyQuestion();
    const Figures f = run(folder);
    const char* names[] = {"stock movement of %1 lines between branches posted", "stock movement of %1 lines saved",
                           "inventory adjustment of %1 lines posted"};
    for (int measure : {MovementPosted, MovementSaved, AdjustmentPosted}) {
        const qint64 ours = median(f.ours[measure]);
        const qint64 raw = median(f.raw[measure]);
        // Times are medians in nanoseconds, divided by 1e6 for milliseconds, while the statement
        // counts are averages over the documents. An average can have a fraction when some
        // documents need more statements than others.
        out << QString::fromLatin1(names[measure]).arg(Lines)
            << QStringLiteral(", embedded, median of %1: ours %2 ms, raw %3 ms, ratio %4x (goal 3x); ours %5 statements, %6 prepared,"
                              " %7 transactions a document\n")
                   .arg(Documents)
                   .arg(double(ours) / 1e6, 0, 'f', 2)
                   .arg(double(raw) / 1e6, 0, 'f', 2)
                   .arg(ratio(ours, raw))
                   .arg(double(f.activity[measure].statements) / Documents, 0, 'f', 1)
                   .arg(double(f.activity[measure].prepares) / Documents, 0, 'f', 1)
                   .arg(double(f.activity[measure].transactions) / Documents, 0, 'f', 1);
    }
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(f.oursOutcome, f.rawOutcome);
    out.flush();
    // The figures are printed in either case, but the exit code is 0 only if both books ended up
    // alike, so a script can tell a run whose paths did different work.
    return f.oursOutcome == f.rawOutcome ? 0 : 1;
}
