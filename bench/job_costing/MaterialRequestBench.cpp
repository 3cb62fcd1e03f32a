// A stock material request of 20 items posted against the raw Firebird
// client API writing the same rows in one transaction.
//
// Ours: PostMatRequest on a saved request of 20 items (20 stocked parts,
// 10 units handed out each, on the job's 10 cost centres in turn): the
// checks, then in one transaction the parts drawn from their first in,
// first out layers with their drawings and the items' unit costs, the
// items read again, each cost centre's material cost raised, the voucher
// (a work-in-process line per cost centre and the inventory's credit,
// checked to sum to 0) with its totals, the two links and the request's
// mark through its procedure.
// Raw: in a second book made alike, one transaction at the client API with
// statements prepared once: the same draws, item costs, job costs, voucher,
// links and mark.
//
// Layers are of 8 units at 6, 7 and 8 in turn, so that an item's 10 units
// are drawn from two of them. The paths take turns, request by request, and
// the figures are the medians of the requests' times. Both books' layers,
// drawings, job costs, vouchers and requests are printed and must agree.
//
//   bench_material_requests   embedded databases copied from the empty
//                             company image.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchQuery.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawLayers.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/MaterialRequestPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Firebird;
using namespace BenchRaw;

namespace {
// Also the number of parts: item n of every request is for part n, so each part is drawn once per
// request.
constexpr int Items = 20;
constexpr int Requests = 50;
// With 20 items, each centre gets two per request, and a voucher has 11 lines: ten debits and the
// inventory's credit.
constexpr int CostCentres = 10;
// The INSERT of the request items has this 10 written out for QUANTITY and DELIVERED; change both
// together, or the layers and ON_HAND worked out from this constant no longer fit.
constexpr int Delivered = 10;
// Fewer than an item's 10 units, so no draw fits in one layer. The first request takes 8 at 6 and
// 2 at 7, which is 62; the second takes 6 at 7 and 4 at 8, which is 74.
constexpr int LayerUnits = 8;
constexpr int Job = 1;
// The values are the FINANCIAL_ID keys themselves. The UPDATE of COMPANY in makeBook repeats them
// as literals and must follow any change here.
enum Category { Inventory = 1300, WorkInProcess = 1400, Overhead = 2410, Sales = 4000, CostOfSale = 5000 };

// One account per category, 1300 giving 101300. Both paths' books rely on this numbering, as the
// raw path computes its accounts instead of looking them up.
qint64 accountOf(int category)
{
    return 100000 + category;
}

// One account per cost centre, 1001 giving 201001. The base of 200000 keeps these clear of the
// category accounts, which end at 105000.
qint64 wipAccount(int cost)
{
    return 200000 + cost;
}

// Takes whole units, unlike Money::fromRaw, which takes the fixed-point number.
QVariant units(qint64 n)
{
    return QVariant::fromValue(Money::fromInt(n));
}

// The posting's notice answered; any other question stops the benchmark.
class PostedNotice : public DialogSeam {
public:
    DialogReply ask(const DialogRequest& request) override
    {
        // Any text but the voucher notice ends the process, so a question that would change the
        // course of the posting can't pass unnoticed.
        if (!request.text.startsWith(QStringLiteral("A journal voucher was created")))
            qFatal("Unexpected question: %s", qPrintable(request.text));
        return {};
    }
};

// A copy of the empty company image: branch 1, this calendar year, the
// store, the inventory, sale, cost-of-sale, work-in-process and overhead
// accounts, project 1 with job 1 on 10 cost centres and their
// work-in-process accounts, 20 parts with their layers, and Requests saved
// requests of 20 items.
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    c.startTransaction(1);
    // Passes transaction 1 with every statement, so that the whole book goes in with the one
    // commit at the end.
    const auto run = [&c](const QString& sql, const QVariantMap& params = {}) { c.execute(sql, params, 1); };
    run(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    // Each pair is a category and its CLASS. The loop makes the category before the account that
    // refers to it.
    const std::pair<int, int> categories[] = {{Inventory, 1}, {WorkInProcess, 1}, {Overhead, 4}, {Sales, 3}, {CostOfSale, 4}};
    for (const auto& [id, cls] : categories) {
        run(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, 'Category', :C, 1)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("C"), cls}});
        run(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                           " VALUES (:ID, :NAME, :FIN, 1, '00000', 0)"),
            {{QStringLiteral("ID"), accountOf(id)}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(id)},
             {QStringLiteral("FIN"), id}});
    }
    run(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
                       " VEND_PART_SALE_COST_ACC = 5000, WORK_IN_PROCESS_ACC = 1400, FACTORY_OVERHEAD_ACC = 2410,"
                       " COMPONENT_SEPERATOR = '-----'"));
    run(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED)"
                       " VALUES (1, 'Tower', 'P1', 1, 1, 0)"));
    run(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (1, 1, 'Wiring', 0)"));
    for (int n = 1; n <= CostCentres; ++n) {
        const int cost = 1000 + n;
        run(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (:C, 'Centre')"), {{QStringLiteral("C"), cost}});
        // The raw path raises MATERIAL_COST by an UPDATE, which would change nothing without this
        // row. Each centre therefore starts with one at 0.
        run(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, MATERIAL_COST) VALUES (1, :C, 0)"), {{QStringLiteral("C"), cost}});
        run(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                           " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, 1400, 1, 1, :C, '45000', 0)"),
            {{QStringLiteral("ID"), wipAccount(cost)}, {QStringLiteral("NAME"), QStringLiteral("1400-01-01-%1").arg(cost)},
             {QStringLiteral("C"), cost}});
    }
    // The division rounds down: 50 requests of 10 units need 500, and 500 / 8 gives 62 layers,
    // only 496 units. The extra layer makes it 63 with 504 units, so the last request can still be
    // filled.
    const qint64 layers = qint64(Requests) * Delivered / LayerUnits + 1;
    DbQuery layer(c, QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                    " VALUES (:E, :ACC, :P, :COST, :Q)"));
    layer.setTransaction(1);
    // Runs on over all parts, so that ids are unique in the table and rise within a part from its
    // oldest layer to its newest.
    qint64 entry = 0;
    for (int part = 1; part <= Items; ++part) {
        run(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, AVRG_COST) VALUES (:ID, :D, 1, 7)"),
            {{QStringLiteral("ID"), part}, {QStringLiteral("D"), QStringLiteral("Part %1").arg(part)}});
        // The stock on hand is already less all deliveries: 504 units in layers minus 500 to be
        // handed out leaves 4. The raw path accordingly leaves STORE_PARTS alone.
        run(QStringLiteral("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND, ALLOCATED) VALUES (1, :ID, :Q, 0)"),
            {{QStringLiteral("ID"), part}, {QStringLiteral("Q"), units(layers * LayerUnits - qint64(Requests) * Delivered)}});
        for (qint64 n = 0; n < layers; ++n) {
            // The cost follows the layer's place: 6, 7, 8, then 6 again. Neighbouring layers
            // always differ in cost, so drawing from the wrong one changes the totals.
            layer.setParams({{QStringLiteral("E"), ++entry}, {QStringLiteral("ACC"), accountOf(Inventory)}, {QStringLiteral("P"), part},
                             {QStringLiteral("COST"), units(6 + n % 3)}, {QStringLiteral("Q"), units(LayerUnits)}});
            layer.execute();
        }
    }
    const QDate period = BenchMonthEnd(QDate::currentDate());
    // The saved total of 1400 is 20 items of 10 units at the provisional cost of 7. Posting
    // replaces it with the drawn cost, which for the first request is 20 times 62, or 1240.
    DbQuery request(c, QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, STORE_ID,"
                                      " REQUEST_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, ORIGINATOR, EMPLOYEE_ID, ITEMS_TOTAL, TAX1,"
                                      " CUST_TOTAL, POSTED) VALUES (:ID, 'Bench request', 1, 1, 1, CURRENT_DATE, :PERIOD, :YEAR, 1,"
                                      " 1, 1, 1400, 0, 1400, 0)"));
    request.setTransaction(1);
    DbQuery item(c, QStringLiteral("INSERT INTO MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, DELIVERED, COST,"
                                   " TAX_TOTAL) VALUES (:ID, :NO, :NO, :C, 10, 10, 7, 0)"));
    item.setTransaction(1);
    for (int id = 1; id <= Requests; ++id) {
        request.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("PERIOD"), period}, {QStringLiteral("YEAR"), BenchYearStart()}});
        request.execute();
        for (int no = 1; no <= Items; ++no) {
            // Centres are dealt out in turn: items 1 and 11 go to 1001, items 10 and 20 to 1010.
            // Every centre thus has two items whose amounts must be added up.
            item.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("C"), 1001 + (no - 1) % CostCentres}});
            item.execute();
        }
    }
    c.commit(1);
}

// What both books must agree on after the run.
QString outcome(DbConnection& c)
{
    // The text has 13 places, filled in two steps: the first call takes %1 to %9 and the second
    // the four left. After 50 requests each part should have 4 units left in its last layer at 8,
    // so the layers read 80 units worth 640.00, and the voucher lines sum to 0.
    return QStringLiteral("layers %1 at %2, drawings %3 (%4 units), material cost %5, vouchers %6 of %7 lines (debits %8, sum %9),"
                          " requests posted %10 at %11, item costs %12, links %13")
        .arg(QueryText(c, "SELECT CAST(SUM(QUANTITY) AS VARCHAR(30)) FROM INVENTORY_PART_COSTS"),
             QueryText(c, "SELECT CAST(CAST(SUM(QUANTITY * COST) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM INVENTORY_PART_COSTS"),
             QueryText(c, "SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS"),
             QueryText(c, "SELECT CAST(COALESCE(SUM(QUANTITY), 0) AS VARCHAR(30)) FROM INVENTORY_PART_COST_DRAWINGS"),
             QueryText(c, "SELECT CAST(SUM(MATERIAL_COST) AS VARCHAR(30)) FROM JOB_COSTS"),
             QueryText(c, "SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE LEDGER_ID = 9 AND SUB_LEDGER = 902 AND CLASS_ID = 11"),
             QueryText(c, "SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"),
             QueryText(c, "SELECT CAST(SUM(DEBIT_AMOUNT) AS VARCHAR(30)) FROM JOURNAL_VOUCHERS"),
             QueryText(c, "SELECT CAST(SUM(AMOUNT) AS VARCHAR(30)) FROM JOURNAL_VOUCHER_ITEMS"))
        .arg(QueryText(c, "SELECT COUNT(*) FROM MATERIAL_REQUSITIONS WHERE POSTED = 1 AND RELEATED_REC_REF IS NOT NULL"),
             QueryText(c, "SELECT CAST(SUM(ITEMS_TOTAL) AS VARCHAR(30)) FROM MATERIAL_REQUSITIONS"),
             QueryText(c, "SELECT CAST(SUM(COST * DELIVERED) AS VARCHAR(30)) FROM MATERIAL_REQ_ITEMS"),
             QueryText(c, "SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME"));
}

// The raw posting of one request, statement by statement.
class RawPosting {
public:
    // Prepares all statements, those of the layer draw included, in a transaction the caller
    // commits before the first post. Preparing is therefore outside the measured times.
    RawPosting(RawFirebird& fb, ITransaction* in)
        : m_fb(fb),
          delivered(fb, in, QStringLiteral("SELECT PART_ID, SUM(DELIVERED) FROM MATERIAL_REQ_ITEMS WHERE REQUEST_ID = :ID"
                                           " GROUP BY PART_ID ORDER BY PART_ID")),
          drawingId(fb, in, QStringLiteral("SELECT GEN_ID(INVENTORY_COST_DRAWING_ENTRY, 1) FROM RDB$DATABASE")),
          fifo(fb, in),
          itemCost(fb, in, QStringLiteral("UPDATE MATERIAL_REQ_ITEMS SET COST = :COST WHERE REQUEST_ID = :ID AND PART_ID = :PART")),
          items(fb, in, QStringLiteral("SELECT COALESCE(COST_ID, 0), COALESCE(COST, 0), COALESCE(DELIVERED, 0) FROM MATERIAL_REQ_ITEMS"
                                       " WHERE REQUEST_ID = :ID ORDER BY ITEM_NO")),
          jobCost(fb, in, QStringLiteral("UPDATE JOB_COSTS SET MATERIAL_COST = COALESCE(MATERIAL_COST, 0) + :A WHERE JOB_ID = 1"
                                         " AND COST_ID = :C")),
          voucher(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                         " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE,"
                                         " POSTED) VALUES (:V, :PERIOD, :YEAR, CURRENT_DATE, :D, 1, 9, 902, 11, 1, 1, 1, 0, 0)")),
          line(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :N, :A, :M)")),
          totals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DR, CREDIT_AMOUNT = :CR WHERE VOUCHER_ID = :V")),
          link(fb, in, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                                      " VALUES (:E, :RT, :RR, :IT, :MY)")),
          mark(fb, in, QStringLiteral("UPDATE MATERIAL_REQUSITIONS SET POSTED = 1, ITEMS_TOTAL = :T, RELEATED_REC_REF = :E,"
                                      " EMPLOYEE_ID = 1, COST_ID = :D WHERE REQUEST_ID = :ID AND POSTED = 0")),
          project(fb, in, QStringLiteral("UPDATE PROJECTS SET RELEATED_REC_REF = :E WHERE PROJECT_ID = 1"
                                         " AND COALESCE(RELEATED_REC_REF, 0) = 0"))
    {
    }

    // Draws the parts and stores their unit costs, reads the items back to group them by cost
    // centre, writes the voucher from those groups, then links and marks the request. Requests
    // must be posted through one object, as the voucher and link numbers are counted in its
    // members.
    void post(qint64 id, const QDate& period)
    {
        QElapsedTimer timer;
        timer.start();
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        delivered.bind(key);
        RawStatement::Columns parts;
        // Deliveries are summed by part, so a part on several items would be drawn once for all of
        // them.
        delivered.fetch(t, parts);
        drawingId.bind({});
        RawStatement::Columns next;
        drawingId.fetch(t, next);
        // One number is taken for the whole request. All its draws carry it, and the mark below
        // stores it in the request's COST_ID, which ties the request to its drawings.
        const qint64 draw = next.numbers[0][0];
        Money drawn;
        for (size_t n = 0; n < parts.numbers[0].size(); ++n) {
            const qint64 part = parts.numbers[0][n];
            const Money quantity = Money::fromRaw(parts.numbers[1][n]);
            // Gives the cost of the whole quantity, not of a unit. A draw of 62 for 10 units is
            // stored on the item as 6.2, while the full 62 goes into the sum for the inventory's
            // credit.
            const Money cost = fifo.draw(t, draw, part, accountOf(Inventory), quantity);
            itemCost.bind({{QStringLiteral("COST"), QVariant::fromValue(cost.dividedBy(quantity))}, {QStringLiteral("ID"), id},
                           {QStringLiteral("PART"), part}});
            itemCost.execute(t);
            drawn += cost;
        }
        items.bind(key);
        RawStatement::Columns read;
        // Read only after the loop above has written the costs, since the debits are built from
        // what the items now hold. Reading earlier would give the provisional 7.
        items.fetch(t, read);
        // Kept in order of first appearance, which sets the order of the voucher's lines. A search
        // through at most ten groups needs no map. Items without a cost centre would share group
        // 0.
        std::vector<std::pair<qint64, Money>> groups;
        for (size_t n = 0; n < read.numbers[0].size(); ++n) {
            // Unit cost times units delivered: items 1 and 11 of the first request give 62 each,
            // so centre 1001 is debited 124.
            const Money amount = Money::fromRaw(read.numbers[1][n]).multipliedBy(Money::fromRaw(read.numbers[2][n]));
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == read.numbers[0][n]; });
            if (it == groups.end())
                groups.push_back({read.numbers[0][n], amount});
            else
                it->second += amount;
        }
        // Counted here from 1, as a new book has no vouchers yet. The number is not among the
        // compared figures, so it need not match the one our path takes.
        const qint64 voucherId = ++m_voucher;
        voucher.bind({{QStringLiteral("V"), voucherId}, {QStringLiteral("PERIOD"), period}, {QStringLiteral("YEAR"), BenchYearStart()},
                      {QStringLiteral("D"), QStringLiteral("JC STOCK MATERIAL MOVEMENT REQUEST: ( %1) and JOB No(1)").arg(id)}});
        voucher.execute(t);
        int no = 0;
        Money total;
        // Each group raises the job's material cost and debits its work-in-process account by the
        // same amount, so the two can't drift apart.
        for (const auto& [cost, amount] : groups) {
            jobCost.bind({{QStringLiteral("A"), QVariant::fromValue(amount)}, {QStringLiteral("C"), cost}});
            jobCost.execute(t);
            writeLine(t, voucherId, ++no, wipAccount(int(cost)), amount);
            total += amount;
        }
        // The credit is the drawn cost with its sign turned, written as the last line so that the
        // voucher's amounts sum to 0.
        writeLine(t, voucherId, ++no, accountOf(Inventory), -drawn);
        // The two sides come by different ways: the debits from the stored unit costs, the credit
        // from the layers. A unit cost that had lost decimals in the division would show here,
        // before anything is committed.
        if (total != drawn)
            qFatal("Request %lld does not balance", id);
        // The credit total is stored negative, like the line it sums up.
        totals.bind({{QStringLiteral("DR"), QVariant::fromValue(total)}, {QStringLiteral("CR"), QVariant::fromValue(-drawn)},
                     {QStringLiteral("V"), voucherId}});
        totals.execute(t);
        const qint64 entry = ++m_requestEntry;
        // The first pair names the voucher, the second the request. In the project's link below
        // the request is the related record, again with 11, and project 1 stands second with 17.
        writeLink(t, entry, 25, voucherId, 11, id);
        mark.bind({{QStringLiteral("T"), QVariant::fromValue(total)}, {QStringLiteral("E"), entry}, {QStringLiteral("D"), draw},
                   {QStringLiteral("ID"), id}});
        mark.execute(t);
        // The UPDATE matches only an unposted request, so any count but 1 means it was posted
        // before or does not exist. The run ends with the transaction uncommitted.
        if (mark.changed() != 1)
            qFatal("Request %lld was posted already", id);
        // The project gets one link entry for all its requests. The first request makes it and
        // stores it in the project; later ones only add their link under the same number. Entry 1
        // also serves the first request's own link, told apart by I_AM_TBL.
        if (m_projectEntry == 0) {
            m_projectEntry = 1;
            writeLink(t, m_projectEntry, 11, id, 17, 1);
            project.bind({{QStringLiteral("E"), m_projectEntry}});
            project.execute(t);
        } else {
            writeLink(t, m_projectEntry, 11, id, 17, 1);
        }
        // A failed commit is reported in the status object, and the time is recorded only after
        // that has been checked.
        t->commit(m_fb.status());
        m_fb.check();
        m_elapsed.push_back(timer.nsecsElapsed());
    }
    const std::vector<qint64>& elapsed() const { return m_elapsed; }

private:
    // The caller numbers the lines and chooses the sign: debits are positive, the credit negative.
    void writeLine(ITransaction* t, qint64 voucherId, int no, qint64 account, Money amount)
    {
        line.bind({{QStringLiteral("V"), voucherId}, {QStringLiteral("N"), no}, {QStringLiteral("A"), account},
                   {QStringLiteral("M"), QVariant::fromValue(amount)}});
        line.execute(t);
    }
    void writeLink(ITransaction* t, qint64 entry, int relatedKind, qint64 related, int kind, qint64 mine)
    {
        link.bind({{QStringLiteral("E"), entry}, {QStringLiteral("RT"), relatedKind}, {QStringLiteral("RR"), related},
                   {QStringLiteral("IT"), kind}, {QStringLiteral("MY"), mine}});
        link.execute(t);
    }

    RawFirebird& m_fb;
    RawStatement delivered, drawingId;
    // Stands between the statements because members are built in the order declared, and the
    // constructor's list follows the same order.
    RawLayerDraw fifo;
    RawStatement itemCost, items, jobCost, voucher, line, totals, link, mark, project;
    // The three counters start at 0 because they belong to a new book; a second object on the same
    // book would hand out the same numbers again.
    qint64 m_voucher = 0;
    qint64 m_requestEntry = 0;
    qint64 m_projectEntry = 0;
    std::vector<qint64> m_elapsed;
};

// Both times are medians in nanoseconds; the outcomes are the texts that main compares.
struct Figures {
    qint64 ours = 0;
    qint64 raw = 0;
    QString oursOutcome;
    QString rawOutcome;
};

// Makes two like books, opens ours through the modules, posts every request in both, and reads the
// figures of each book once its postings are done.
Figures run(const QTemporaryDir& folder)
{
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    const QDate period = BenchMonthEnd(QDate::currentDate());
    Figures figures;

    OpenBenchLedgerModules(oursFile);
    Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
    auto* module = new TdmExtraSale;
    // The global is set before the tables are opened, and cleared again before the module is
    // deleted, so that it never points to a deleted object.
    dmExtraSale = module;
    module->OpenCurUserTbls();
    // These two may be open already from the modules' start, and an open one is read again
    // instead.
    for (ClientDataSet* set : {dmMain->cdsStores, dmMain->cdsInvParts})
        set->active() ? set->refresh() : set->open();
    ClientDataSet& requests = *module->cdsMatReqByJob;
    ClientDataSet& items = *module->cdsMatReqItems;
    // The steps go from project to job to requests, and each refresh follows the locate above it,
    // so that the lists are read for the current record. Another order could leave the requests of
    // some other job in the list.
    if (!module->cdsProjects->locate(QStringLiteral("PROJECT_ID"), 1))
        qFatal("The project is not listed");
    module->cdsJobsByProject->refresh();
    if (!module->cdsJobsByProject->locate(QStringLiteral("JOB_ID"), Job))
        qFatal("The job is not listed");
    requests.refresh();
    std::unique_ptr<DialogSeam> previous = Dialogs::install(std::make_unique<PostedNotice>());
    // The paths take turns, request by request, so that both meet the same
    // load of the machine.
    std::vector<qint64> ours;
    QElapsedTimer timer;
    {
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        // Serves the preparing only and is committed before the first request, so that each raw
        // posting runs in a transaction of its own.
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting raw(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        for (int id = 1; id <= Requests; ++id) {
            if (!requests.locate(QStringLiteral("REQUEST_ID"), id))
                qFatal("Request %d is not listed", id);
            // Brings in the items of the request just located. Locating and refreshing stay
            // outside the timer, which covers PostMatRequest alone.
            items.refresh();
            timer.start();
            if (PostMatRequest(requests, items) != TMatReqPostOutcome::Posted)
                qFatal("Request %d was not posted", id);
            ours.push_back(timer.nsecsElapsed());
            raw.post(id, period);
        }
        // Taken inside the block, as the raw object and its times are gone at its end. The
        // connection closes there too, before the book is opened again for its figures.
        figures.raw = median(raw.elapsed());
    }
    Dialogs::install(std::move(previous));
    // Needs the modules' connection, so it comes before they are closed.
    figures.oursOutcome = outcome(dmMis->sqlConn);
    dmExtraSale = nullptr;
    delete module;
    CloseBenchModules();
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
    // The folder is bound for the whole of main, so the two database files in it outlast run.
    auto&& [folder, app, out] = BenchStart(argc, argv);
    StopAtAnyQuestion();
    const Figures f = run(folder);
    const double oursMs = double(f.ours) / 1e6;
    const double rawMs = double(f.raw) / 1e6;
    out << QStringLiteral("material request of %1 items posted, first in first out, embedded, median of %2: ours %3 ms (%4/s),"
                          " raw %5 ms (%6/s), ratio %7x (goal 3x)\n")
               .arg(Items)
               .arg(Requests)
               .arg(oursMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / oursMs, 'f', 1))
               .arg(rawMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / rawMs, 'f', 1))
               .arg(ratio(f.ours, f.raw));
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(f.oursOutcome, f.rawOutcome);
    // Only a difference between the books makes the exit code 1; a ratio above the goal is merely
    // printed. Both outcomes are written first, so that a difference can be found in the output.
    return f.oursOutcome == f.rawOutcome ? 0 : 1;
}
