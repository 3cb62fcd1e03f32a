// What a user does with a large list once it opens, through the real
// frames of the workbook (offscreen), against the raw client API doing the
// same, at two sizes.
//
// The lists: the journal voucher list (the branch's vouchers, newest
// first), the customer invoice list and the part list. Each action starts
// from the list as its frame opens it (the list's dataset closed and its
// frame opened anew before each):
//
//   open          the workbook's entry clicked until the list's first
//                 screen of rows is painted;
//   last row      Ctrl+End in the grid until the last row is current and
//                 painted;
//   sort          a click on the date title of the voucher list, the
//                 number title of the invoice list (whose rows come in
//                 date order), the description title of the part list;
//   filter        the View entry "Not Posted" ("On discount parts");
//   locate        a click on the number title, then the number of the
//                 middle row typed into the workbook's locate box.
//
// The raw path: the list's statement at the client API, its rows fetched
// into plain column vectors (for the open, the rows the list reads at
// open), then the action's own work in memory: nothing, a stable sort of
// the rows by the column, a pass keeping the rows that pass, a sort by
// the number and a binary search. Each figure is the median of the runs
// (three unless given), the two paths taking turns; each action's growth
// from the small book to the large one is printed beside the raw path's.
//
// The books (N vouchers and N invoices entered day after day over a year,
// the invoices for 1,000 customers, and N parts whose descriptions come in
// no order of their numbers) are written once by the bench into its cache
// folder beside the program and copied for each run.
//
// Under callgrind (--collect-atstart=no) only the actions are counted,
// ours and the raw path's, each dumped apart.
//
//   bench_lists [small] [large] [runs] [list] [action]
//       defaults: 20000 200000 3, every list and action; list: a word of
//       the list's name ("voucher"), action: a word of the action's
//       ("last"), for a profile of one of them.

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "general_ledger/ui/JornaleDetailFrame.h"
#include "general_ledger/ui/JornalesFrame.h"
#include "inventory/ui/InvPartsFrame.h"
#include "inventory/ui/InvParttDetailFrame.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "shell/ShellModules.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

using BenchRaw::RawStatement;

namespace {
constexpr int Customers = 1000;
constexpr int Vendors = 200;

void makeBook(const QString& file, int rows)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    const QDate start(QDate::currentDate().year(), 1, 1);
    // Vouchers of two lines, every other one posted, entered day after day
    // over the year as they are numbered.
    c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1100, 'Cash', 1, 1)"));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE A BIGINT = 1001; BEGIN WHILE (A <= 1002) DO BEGIN"
                             " INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                             " VALUES (:A, :A || '-01', 1100, 1, '00000'); A = A + 1; END END"));
    constexpr int Block = 20000;
    for (int from = 1; from <= rows; from += Block)
        c.execute(QStringLiteral(
                      "EXECUTE BLOCK AS DECLARE V BIGINT; DECLARE M INTEGER; DECLARE S DATE; DECLARE X NUMERIC(18,4);"
                      " BEGIN S = CAST('%3' AS DATE); V = %1;"
                      " WHILE (V <= %2) DO BEGIN M = MOD(V, 12); X = MOD(V * 37, 100000) / 100.0 + 1;"
                      "  INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, PERIOD_NO, ENTERED_ON, DESCRIPTION,"
                      "   DEBIT_AMOUNT, CREDIT_AMOUNT, LEDGER_ID, SUB_LEDGER, ORIGINATOR, EMPLOYEE_ID, POSTED, AUTO_REVERSE, SOURCE_KEY,"
                      "   REVERSAL_GL_TRANS_ID, IMPORTED, CLASS_ID)"
                      "   VALUES (:V, 1, %4, DATEADD(-1 DAY TO DATEADD(:M + 1 MONTH TO :S)), :M + 1,"
                      "   DATEADD(:V * 364 / %5 DAY TO :S), 'Voucher ' || :V || ' of the bench book', :X, -:X, 1, 1, 1, 1, 0,"
                      "   0, 0, 0, 0, 0);"
                      "  INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 1, 1001, :X);"
                      "  INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 2, 1002, -:X);"
                      "  IF (MOD(V, 2) = 1) THEN UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = :V;"
                      "  V = V + 1; END END")
                      .arg(from)
                      .arg(std::min(rows, from + Block - 1))
                      .arg(start.toString(Qt::ISODate))
                      .arg(BenchYearStart())
                      .arg(rows));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER = 1; BEGIN WHILE (N <= %1) DO BEGIN"
                             " INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:N, 'Customer ' || :N, 1, 1);"
                             " N = N + 1; END END")
                  .arg(Customers));
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE S DATE; BEGIN S = CAST('%3' AS DATE);"
                             " WHILE (I <= %1) DO BEGIN"
                             " INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID,"
                             "  CURRENCY_ID, POSTED, VOID, CASH, AMOUNT, TAX1, TAX2, PAYMENT, DISCOUNT, ORIGINATOR)"
                             "  VALUES (:I, MOD(:I, %2) + 1, DATEADD(:I * 364 / %1 DAY TO :S), '%4', %5, 1, 1, 1, MOD(:I, 2),"
                             "  0, 0, 100 + MOD(:I, 900), 0, 0, 0, 0, 1);"
                             " I = I + 1; END END")
                  .arg(rows)
                  .arg(Customers)
                  .arg(start.toString(Qt::ISODate), BenchMonthEnd(start).toString(Qt::ISODate))
                  .arg(BenchYearStart()));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE U INTEGER = 1; BEGIN WHILE (U <= 4) DO BEGIN"
                             " INSERT INTO PART_UNITS (CODE, DESCRIPTION) VALUES (:U, 'Unit ' || :U); U = U + 1; END END"));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER = 1; BEGIN WHILE (N <= %1) DO BEGIN"
                             " INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:N, 'Vendor ' || :N, 1, 1);"
                             " N = N + 1; END END")
                  .arg(Vendors));
    // Descriptions in no order of their numbers, so that the sort moves rows.
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE P INTEGER = 1; BEGIN WHILE (P <= %1) DO BEGIN"
                             " INSERT INTO PARTS (PART_ID, PART_BAR_CODE, PART_MAKER_ID, DESCRIPTION, PART_GROUP, PART_UNIT, BEST_VENDOR,"
                             "  LIST_PRICE, DISCOUNT, LOW_LIMIT, PURCHASED, SOLD, BACK_ORDERABLE, DISCONTINUED)"
                             "  VALUES (:P, '628' || LPAD(:P, 10, '0'), 'MK-' || :P, 'Part ' || MOD(:P * 7919, %1) || ' of the bench book',"
                             "  1 + MOD(:P, 4), 1 + MOD(:P, 4), IIF(MOD(:P, 10) = 0, NULL, 1 + MOD(:P, %2)), 10 + MOD(:P, 500),"
                             "  MOD(:P, 7) / 10.0, 5, 1, 1, 1, 0);"
                             " P = P + 1; END END")
                  .arg(rows)
                  .arg(Vendors));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', %1) MATCHING (TABLE_NAME)")
                  .arg(rows + 1));
}

QString bookCopy(int rows, const QString& folder)
{
    const QString copy = folder + QStringLiteral("/LISTS-%1.FDB").arg(rows);
    CopyCachedBook(QStringLiteral("LISTS-%1.FDB").arg(rows), qPrintable(QStringLiteral("a book of %1 rows a list").arg(rows)),
                   [rows](const QString& file) { makeBook(file, rows); }, copy);
    return copy;
}

void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 20 && dispatcher->processEvents(QEventLoop::AllEvents); ++pass) {
    }
}

// The nanoseconds an action takes with the events it posts and those they
// lead to (the repaints); under callgrind only these are counted.
template <typename Action>
qint64 timed(const QString& what, Action action)
{
    settle();
    CALLGRIND_TOGGLE_COLLECT;
    QElapsedTimer timer;
    timer.start();
    action();
    settle();
    const qint64 took = timer.nsecsElapsed();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(qPrintable(what));
    return took;
}

enum Action { Open, LastRow, Sort, Filter, Locate, ActionCount };
const std::array<const char*, ActionCount> ActionNames = {"open to the first screen", "to the last row", "sort",
                                                          "filter", "locate"};

// A list as the bench drives it.
struct List {
    const char* name;
    const char* entry;       // the workbook's action that opens the list
    const char* provider;    // its provider, for the raw path's statement
    std::function<ClientDataSet&()> dataSet;
    std::function<DBGrid*(QWidget*)> grid; // the grid of the list's frame
    std::function<QAction*()> view;        // the View entry that filters
    const char* sortField;   // the title clicked to sort
    const char* keyField;    // the title clicked before a locate
    const char* filterField; // the raw path's filter column and test
    std::function<bool(qint64 number, double real)> passes;
    bool filterReal;         // the filter column is a floating point one
    bool sortText;           // the sort column is a text
};

DBGrid* gridOf(QWidget* frame)
{
    return frame ? frame->findChild<DBGrid*>(QStringLiteral("DBGrid1")) : nullptr;
}

std::vector<List> lists()
{
    return {
        {"journal voucher list", "actGenVouch", "dspJournals", []() -> ClientDataSet& { return *dmMain->cdsJournals; }, gridOf,
         [] { return fmMainAcc->actView1; }, "ENTERED_ON", "VOUCHER_ID", "POSTED",
         [](qint64 n, double) { return n == 0; }, false, false},
        {"customer invoice list", "actAccRecInvoice", "dspCustInvoices", []() -> ClientDataSet& { return *dmSales->cdsCustInvoices; },
         gridOf, [] { return fmMainAcc->actShowPostedRecords; }, "INVOICE_ID", "INVOICE_ID", "POSTED",
         [](qint64 n, double) { return n == 0; }, false, false},
        {"part list", "actInvItems", "dspInvParts", []() -> ClientDataSet& { return *dmMain->cdsInvParts; }, gridOf,
         [] { return fmMainAcc->actView1; }, "DESCRIPTION", "PART_ID", "DISCOUNT",
         [](qint64, double d) { return d > 0.09; }, true, true},
    };
}

QObject* moduleOf(const List& list)
{
    return QByteArray(list.provider) == "dspCustInvoices" ? static_cast<QObject*>(dmSales) : static_cast<QObject*>(dmMain);
}

void openBook(const QString& file)
{
    OpenBenchLedgerModules(file);
    dmSales = new TdmSales;
    dmSales->DataModuleCreate();
    ShellModules::Register(dmMis);
    ShellModules::Register(dmReport);
    ShellModules::Register(dmMain);
    ShellModules::Register(dmSales);
    dmSales->OpenCurUserTbls();
    Globals::PrefRec.Acc.ActivePostingyear = BenchYearStart();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1)));
    Globals::PrefRec.Acc.JorVochLedger = 1;
}

// Our path: the list's frame opened anew over its closed dataset, then
// the action. Returns the action's nanoseconds (the open's for Open).
qint64 ours(TfmMainAcc& book, const List& list, Action action, int rows)
{
    book.ShowBackgroundFrame(); // as the list's Close does
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the list's frame goes
    // The list as after the login: its dataset and its details waiting for
    // their first use.
    ClientDataSet& data = list.dataSet();
    QList<ClientDataSet*> details;
    for (ClientDataSet* other : moduleOf(list)->findChildren<ClientDataSet*>())
        if (other->masterSource() == &data)
            details << other;
    for (ClientDataSet* detail : details)
        detail->close();
    data.close();
    data.setFilter(QString());
    data.setFiltered(false);
    data.setIndexName(QString());
    // The frame's opening reads the list (checked).
    bool opened = false;
    ScopedHandler watch(data.afterOpen, [&opened, before = data.afterOpen](ClientDataSet& ds) {
        opened = true;
        if (before)
            before(ds);
    });
    data.openOnFirstUse();
    for (ClientDataSet* detail : details)
        detail->openOnFirstUse();
    const QString what = QStringLiteral("%1 %2 %3").arg(QLatin1String(list.name), QLatin1String(ActionNames[action])).arg(rows);
    const auto open = [&] {
        QAction* entry = book.moduleAction(QLatin1String(list.entry));
        if (!entry || !entry->isEnabled())
            qFatal("No entry %s to open the %s", list.entry, list.name);
        entry->trigger();
    };
    if (opened)
        qFatal("The %s opened before its frame", list.name);
    qint64 took = 0;
    if (action == Open)
        took = timed(what, open);
    else {
        open();
        settle();
    }
    if (!opened)
        qFatal("The frame of the %s did not read it", list.name);
    DBGrid* grid = list.grid(book.MainFrame);
    if (!grid || grid->model()->rowCount() == 0)
        qFatal("The %s shows no rows (frame %s, %d records)", list.name,
               book.MainFrame ? book.MainFrame->metaObject()->className() : "none", data.active() ? data.recordCount() : -1);
    const auto clickTitle = [grid](const char* field) {
        QHeaderView* header = grid->horizontalHeader();
        for (int section = 0; section < grid->model()->columnCount(); ++section) {
            const GridColumn& column = grid->columns()[section];
            if (column.fieldName() != QLatin1String(field))
                continue;
            const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        qFatal("No title %s", field);
    };
    switch (action) {
    case Open:
        break;
    case LastRow:
        grid->setFocus();
        took = timed(what, [&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); });
        if (data.hasMoreRows() || data.recNo() != data.recordCount() || data.recordCount() != rows)
            qFatal("Ctrl+End left the %s on row %d of %d", list.name, data.recNo(), data.recordCount());
        break;
    case Sort:
        took = timed(what, [&] { clickTitle(list.sortField); });
        if (data.recordCount() != rows || (data.indexName().isEmpty() && data.indexFieldNames().isEmpty()))
            qFatal("The %s was not sorted", list.name);
        break;
    case Filter:
        took = timed(what, [&] { list.view()->trigger(); });
        if (!data.filtered() || data.recordCount() == 0 || data.recordCount() >= rows)
            qFatal("The %s was not filtered", list.name);
        break;
    case Locate: {
        const qint64 key = rows / 2 + 1;
        took = timed(what, [&] {
            clickTitle(list.keyField);
            book.edDescrip->clear();
            QTest::keyClicks(book.edDescrip, QString::number(key));
        });
        if (data.fieldByName(QLatin1String(list.keyField)).asLargeInt() != key)
            qFatal("The %s did not find %lld", list.name, key);
        break;
    }
    case ActionCount:
        break;
    }
    return took;
}

// The raw path: the list's statement at the client API, then the action.
qint64 raw(const QString& file, const List& list, Action action, int firstRows, qint64& checked)
{
    SqlDataSet& query = *findProvider(*moduleOf(list), QLatin1String(list.provider))->dataSet();
    const QString sql = query.sql();
    const QVariantMap params = query.paramValues(list.dataSet().params());
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    CALLGRIND_TOGGLE_COLLECT;
    QElapsedTimer timer;
    timer.start();
    Firebird::ITransaction* transaction = fb.startTransaction();
    QString statement = sql;
    if (action == Open && firstRows > 0)
        statement = QStringLiteral("SELECT FIRST %1 * FROM (%2)").arg(firstRows).arg(sql);
    RawStatement select(fb, transaction, statement);
    select.bind(params);
    RawStatement::Columns columns;
    const qint64 count = select.fetch(transaction, columns);
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    switch (action) {
    case Open:
    case LastRow:
        checked = count;
        break;
    case Sort:
        if (list.sortText) {
            const std::vector<std::string>& texts = columns.texts[size_t(select.slotOf(list.sortField))];
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return texts[size_t(a)] < texts[size_t(b)]; });
        } else {
            const std::vector<qint64>& numbers = columns.numbers[size_t(select.slotOf(list.sortField))];
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
        }
        checked = order.front();
        break;
    case Filter: {
        const int slot = select.slotOf(list.filterField);
        std::vector<int> kept;
        for (int row : order)
            if (list.filterReal ? list.passes(0, columns.reals[size_t(slot)][size_t(row)])
                                : list.passes(columns.numbers[size_t(slot)][size_t(row)], 0))
                kept.push_back(row);
        checked = qint64(kept.size());
        break;
    }
    case Locate: {
        const std::vector<qint64>& keys = columns.numbers[size_t(select.slotOf(list.keyField))];
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
        const qint64 key = count / 2 + 1;
        const auto at = std::partition_point(order.begin(), order.end(), [&](int row) { return keys[size_t(row)] < key; });
        checked = at == order.end() ? -1 : keys[size_t(*at)];
        break;
    }
    case ActionCount:
        break;
    }
    const qint64 took = timer.nsecsElapsed();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(qPrintable(QStringLiteral("raw %1 %2 %3").arg(QLatin1String(list.name),
                                                                          QLatin1String(ActionNames[action])).arg(checked)));
    transaction->commit(fb.status());
    fb.check();
    return took;
}

using Figures = std::array<std::vector<qint64>, ActionCount>;

struct Size {
    int rows = 0;
    std::vector<Figures> ours, raw; // by list
};

// The list and action asked for (every one when empty).
QString onlyList, onlyAction;

bool wanted(const char* name, const QString& only)
{
    return only.isEmpty() || QLatin1String(name).contains(only);
}

Size measure(int rows, int runs, const QString& folder)
{
    const QString file = bookCopy(rows, folder);
    openBook(file);
    StopAtAnyQuestion();
    Size size;
    size.rows = rows;
    const std::vector<List> all = lists();
    size.ours.resize(all.size());
    size.raw.resize(all.size());
    {
        auto book = std::make_unique<TfmMainAcc>();
        fmMainAcc = book.get();
        book->resize(1280, 800);
        book->show();
        settle();
        for (size_t l = 0; l < all.size(); ++l) {
            if (!wanted(all[l].name, onlyList))
                continue;
            // The rows the list reads at open: a packet, or all of them.
            ours(*book, all[l], Open, rows); // warms the statements and the frame up
            const int firstRows = all[l].dataSet().hasMoreRows() ? all[l].dataSet().recordCount() : 0;
            for (int run = 0; run < runs; ++run) {
                for (int a = 0; a < ActionCount; ++a) {
                    const Action action = Action(a);
                    if (!wanted(ActionNames[size_t(a)], onlyAction))
                        continue;
                    size.ours[l][a].push_back(ours(*book, all[l], action, rows));
                    qint64 checked = 0;
                    size.raw[l][a].push_back(raw(file, all[l], action, firstRows, checked));
                    if ((action == LastRow && checked != rows) || (action == Locate && checked != rows / 2 + 1))
                        qFatal("The raw %s went wrong", all[l].name);
                }
            }
        }
        book->CloseFrames();
        book.reset();
        fmMainAcc = nullptr;
    }
    CloseBenchModules();
    return size;
}

QString ms(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e6, 'f', nanoseconds < 10000000 ? 2 : 1);
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto&& [folder, app, out] = BenchStart<QApplication>(argc, argv);
    Globals::PrefRec.App.Animate = false;
    Globals::WriteAppPrefs();
    Globals::ReadAppPrefs();
    const QStringList args = app.arguments().mid(1);
    const int small = args.size() > 0 && args[0].toInt() > 0 ? args[0].toInt() : 20000;
    const int large = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 200000;
    const int runs = args.size() > 2 && args[2].toInt() > 0 ? args[2].toInt() : 3;
    onlyList = args.value(3);
    onlyAction = args.value(4);
    FrameRegistry::Register<TfrBackGround>();
    FrameRegistry::Register<TfrJornales>();
    FrameRegistry::Register<TfrJornaleDetail>();
    FrameRegistry::Register<TfrCustInvoices>();
    FrameRegistry::Register<TfrCustInvoiceDetail>();
    FrameRegistry::Register<TfrInvParts>();
    FrameRegistry::Register<TfrInvPartDetail>();
    const Size sizes[] = {measure(small, runs, folder.path()), measure(large, runs, folder.path())};
    const std::vector<List> all = lists();
    for (size_t l = 0; l < all.size(); ++l) {
        for (int a = 0; a < ActionCount; ++a) {
            if (sizes[0].ours[l][size_t(a)].empty())
                continue;
            QStringList figures;
            for (const Size& size : sizes) {
                const qint64 o = median(size.ours[l][size_t(a)]), r = median(size.raw[l][size_t(a)]);
                figures << QStringLiteral("%1 rows: ours %2 ms, raw %3 ms, ratio %4x").arg(size.rows).arg(ms(o), ms(r), ratio(o, r));
            }
            const qint64 o0 = median(sizes[0].ours[l][size_t(a)]), o1 = median(sizes[1].ours[l][size_t(a)]);
            const qint64 r0 = median(sizes[0].raw[l][size_t(a)]), r1 = median(sizes[1].raw[l][size_t(a)]);
            const QString goal = a == Open ? QStringLiteral("goal 1.5x, under 100 ms, growth 11x") : QStringLiteral("goal 1.5x, growth 11x");
            out << QStringLiteral("%1, %2: %3; growth ours %4x, raw %5x (%6)\n")
                       .arg(QLatin1String(all[l].name), QLatin1String(ActionNames[size_t(a)]), figures.join(QStringLiteral("; ")),
                            ratio(o1, o0), ratio(r1, r0), goal);
            out.flush();
        }
    }
    return 0;
}
