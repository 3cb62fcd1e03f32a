// The screens as a user meets them, offscreen, against the service calls
// they make, on a book of many vouchers.
//
// Journal voucher: in the workbook's voucher list, New (the entry frame
// with a new voucher), two lines typed into the item grid (not timed: the
// user's typing), Update (the save, back to the list), Edit and Post (the
// posting, back to the list). Each click is timed with the repaints it
// asks for and those they lead to, from an event loop with nothing left
// waiting (the Edit's repaint is not the Post's). The service: the same voucher through the calls the frames
// make (StartNewJournalVoucher, TJournalEntry::SaveOrRaise and Post) on
// the same book, without a window. Printed per action and in all, with
// the ratio of screen to service.
//
// Then, in the same list, a new voucher typed and cancelled, and one saved,
// opened and deleted: the Cancel and Delete clicks timed, with the cells
// the list draws as it shows again (the rows below the voucher gone move
// up; an Edit after a delete reads the row and lines of the voucher the
// list then stands on, not the list, so every Delete meets the list as it
// last drew it). The service: the same through TJournalEntry::Cancel and
// Delete.
//
// Customer invoice: in the workbook's invoice list, New (the entry frame
// with a new invoice), the customer chosen and twenty lines typed (not
// timed), Update (the save with the stock it takes, back to the list),
// Edit and Post (the posting, back to the list). The service: the same
// invoice through the calls the frames make (the header appended, the
// stock's save preparation and the master/detail save with its callbacks,
// PostCustomerInvoice). Customer payment (a cash payment settling one of
// the book's invoices, entered as its boxes and invoice picker enter it:
// SaveCustomerPayment, PostCustomerPayment) and stock movement (ten parts
// from the head office's store to branch 1's: TStockDocumentSave,
// PostStockMovement) alike. Then, for each of the three, a new document
// filled and cancelled, and one saved, opened again and deleted (the
// deletion saved through the document's own save), against the same
// through the calls the frames make.
//
// Each action's own work on screen beyond its service (the medians'
// difference) is printed with the goal of one display frame (16.7 ms).
//
// Large book, from a cold start of the program (a fresh process of this
// bench, timed from its launch, its loading included, and from its first
// line): the login of a level-2 user and the workbook, then (1) the account
// totals list until its figures show, on the large book and on one of a
// hundredth of its vouchers (the time from the launch must not grow with
// the book; the login's password check, which the bench's login does not
// make, is timed apart), and (2) the journal voucher list until its first
// screen of rows shows, timed also from the frame's opening, with the
// memory the process holds. Against the same figures read by bare queries:
// the sum of every line by account (a natural scan, the fastest road) and
// the first 50 vouchers of the branch. Three starts each; medians.
//
// The books: N posted 4-line vouchers over 1,000 accounts of branch 1 in
// this year's twelve periods, with a receivables corner (100 customers, 10
// stocked parts with their cost layers, 10 services, the sale accounts,
// 10,000 posted invoices) and a stock corner (the head office's store with
// the stocked parts in layers of its own inventory account, the branches'
// stock movement accounts), written once by the bench and kept in its
// cache folder (beside the program) for the next runs; each run works on a
// copy.
//
// Under callgrind (--collect-atstart=no) the Update and Post clicks after
// the first entry of each screen are counted, the voucher's and the
// invoice's in two parts.
//
//   bench_screens [vouchers] [entries] [large]   defaults: a book of 100000
//                                                vouchers, 20 vouchers
//                                                entered, a large book of
//                                                250000 vouchers (0: none)

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "general_ledger/JournalEntry.h"
#include "general_ledger/ui/JornaleDetailFrame.h"
#include "general_ledger/ui/JornalesFrame.h"
#include "ledger/ui/AccTotalsFrames.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoicePosting.h"
#include "sales/CustInvoiceStock.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/PaymentDetailFrame.h"
#include "sales/ui/PaymentFrame.h"
#include "sales/CustomerPaymentPosting.h"
#include "sales/CustomerPaymentSave.h"
#include "inventory/StockDocumentSave.h"
#include "inventory/StockPosting.h"
#include "inventory/ui/StockDocumentLists.h"
#include "inventory/ui/StockMovementDetailFrame.h"
#include "sales/ui/DocumentFrame.h"
#include "sales/ui/DocListFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "shell/ShellModules.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

#include <array>
#include <memory>
#include <utility>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace {
constexpr int Accounts = 1000;
constexpr qint64 FirstAccount = 1001;

QString accountName(qint64 account)
{
    return QStringLiteral("%1-01").arg(account);
}

// N posted vouchers of four lines over the accounts, written by the
// server in blocks: the items move the balances as the program's would.
void writeVouchers(DbConnection& connection, int vouchers)
{
    constexpr int Block = 5000;
    for (int from = 1; from <= vouchers; from += Block) {
        const int to = std::min(vouchers, from + Block - 1);
        connection.execute(QStringLiteral(
            "EXECUTE BLOCK AS"
            " DECLARE V BIGINT; DECLARE M INTEGER; DECLARE A1 BIGINT; DECLARE A2 BIGINT; DECLARE A3 BIGINT; DECLARE A4 BIGINT;"
            " DECLARE X NUMERIC(18,4); DECLARE Y NUMERIC(18,4); DECLARE D NUMERIC(18,4);"
            " DECLARE S DATE; DECLARE P DATE; DECLARE E TIMESTAMP;"
            " BEGIN"
            "  S = CAST('%3-01-01' AS DATE);"
            "  V = %1;"
            "  WHILE (V <= %2) DO BEGIN"
            "   M = MOD(V, 12);"
            "   P = DATEADD(-1 DAY TO DATEADD(M + 1 MONTH TO S));"
            "   E = DATEADD(M MONTH TO S);"
            "   A1 = MOD(V * 7, %4) + %5; A2 = MOD(V * 7 + 1, %4) + %5; A3 = MOD(V * 7 + 2, %4) + %5;"
            "   A4 = MOD(V * 7 + 3, %4) + %5;"
            "   X = MOD(V * 37, 100000) / 100.0 + 1; Y = MOD(V * 53, 100000) / 100.0 + 1; D = X + Y;"
            "   INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, PERIOD_NO, ENTERED_ON, DESCRIPTION,"
            "    DEBIT_AMOUNT, CREDIT_AMOUNT, LEDGER_ID, SUB_LEDGER, ORIGINATOR, EMPLOYEE_ID, POSTED, AUTO_REVERSE, SOURCE_KEY,"
            "    REVERSAL_GL_TRANS_ID, IMPORTED, CLASS_ID)"
            "    VALUES (:V, 1, %6, :P, :M + 1, :E, 'Voucher ' || :V, :D, -:D, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);"
            "   INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 1, :A1, :X);"
            "   INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 2, :A2, :Y);"
            "   INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 3, :A3, -:X);"
            "   INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 4, :A4, -:Y);"
            "   UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = :V;"
            "   V = V + 1;"
            "  END"
            " END")
                               .arg(from)
                               .arg(to)
                               .arg(QDate::currentDate().year())
                               .arg(Accounts)
                               .arg(FirstAccount)
                               .arg(BenchYearStart()));
    }
    connection.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', %1)"
                                      " MATCHING (TABLE_NAME)")
                           .arg(vouchers + 1));
}

// The receivables corner: the sale categories with one account each of
// branch 1 (the account's key is the category's number, above the voucher
// accounts), the company's part and currency accounts, a warehouse, the
// customers, ten stocked parts (first in first out, three cost layers each)
// and ten services, and posted invoices without lines for the list to hold.
constexpr int Customers = 100;
constexpr int Parts = 20;
constexpr int ListedInvoices = 10000;
constexpr int InvoiceLines = 20;

void addReceivables(DbConnection& c)
{
    SetBenchSaleAccounts(c, 3300, 3310, 3100, 3010);
    const struct {
        int id;
        const char* name;
        int cls;
    } categories[] = {{3010, "Cash in hand", 1},  {3100, "Receivable", 1},    {3300, "Bought stock", 1}, {3310, "Made stock", 1},
                      {4800, "Gain/loss", 4},     {4000, "Bought sales", 3},  {4100, "Made sales", 3},   {4200, "Services", 3},
                      {4300, "Other sales", 3},   {5000, "Bought cost", 4},   {5010, "Made cost", 4}};
    for (const auto& category : categories) {
        const QVariantMap id{{QStringLiteral("ID"), category.id}};
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
                  {{QStringLiteral("ID"), category.id}, {QStringLiteral("D"), QString::fromLatin1(category.name)},
                   {QStringLiteral("C"), category.cls}});
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                                 " VALUES (:ID, :ID || '-01', :ID, 1, '12000', 0)"),
                  id);
        c.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (:ID, %1)").arg(BenchYearStart()),
                  id);
    }
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER = 1; BEGIN WHILE (N <= %1) DO BEGIN"
                             " INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:N, 'Customer ' || :N, 1, 1);"
                             " INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (:N, %2); N = N + 1; END END")
                  .arg(Customers)
                  .arg(BenchYearStart()));
    // Parts 1 to 10 bought and stocked, 11 to 20 services.
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE P INTEGER = 1; BEGIN WHILE (P <= %1) DO BEGIN"
                             " INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, LIST_PRICE, LAST_COST)"
                             "  VALUES (:P, 'Part ' || :P, IIF(:P <= %1 / 2, 1, 3), 25, 10);"
                             " IF (P <= %1 / 2) THEN BEGIN"
                             "  INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, :P, 1000000);"
                             "  INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (3 * :P, 3300, :P, 10, 100000);"
                             "  INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (3 * :P + 1, 3300, :P, 11, 100000);"
                             "  INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (3 * :P + 2, 3300, :P, 12, 100000);"
                             " END P = P + 1; END END")
                  .arg(Parts));
    const QDate start(QDate::currentDate().year(), 1, 1);
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                             " INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID,"
                             "  CURRENCY_ID, POSTED, VOID, CASH, AMOUNT, TAX1, TAX2, PAYMENT, DISCOUNT, ORIGINATOR)"
                             "  VALUES (:I, MOD(:I, %2) + 1, '%3', '%4', %5, 1, 1, 1, 1, 0, 0, 100, 0, 0, 0, 0, 1);"
                             " I = I + 1; END END")
                  .arg(ListedInvoices)
                  .arg(Customers)
                  .arg(start.addDays(5).toString(Qt::ISODate), BenchMonthEnd(start).toString(Qt::ISODate))
                  .arg(BenchYearStart()));
    c.execute(QStringLiteral("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CUST_INVOICES', %1) MATCHING (TABLE_NAME)")
                  .arg(ListedInvoices + 1));
}

// The stock movement corner: the head office's store (store 2, branch 0)
// holding the ten stocked parts in first in first out layers of its own
// inventory account, which a movement sends to branch 1's store; the
// branches' stock movement accounts.
constexpr int HeadOfficeStore = 2;
constexpr qint64 HeadOfficeInventory = 103300;

void addStockMovements(DbConnection& c)
{
    c.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (%1, 'Head office store', 0)").arg(HeadOfficeStore));
    c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                             " VALUES (%1, '3300-00', 3300, 0, '12000', 0)")
                  .arg(HeadOfficeInventory));
    for (const auto& [id, name] : {std::pair(9000, "Head office stock movement"), std::pair(9001, "Branch stock movement")}) {
        c.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (%1, '%2', 1, 2)")
                      .arg(id)
                      .arg(QLatin1String(name)));
        c.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                                 " VALUES (%1, '%1-01', %1, 1, '12000', 0)")
                      .arg(id));
    }
    for (const qint64 account : {HeadOfficeInventory, qint64(9000), qint64(9001)})
        c.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START) VALUES (%1, %2)").arg(account).arg(BenchYearStart()));
    c.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1, STOCK_MOVEMENT_ACC = IIF(BRANCH_ID = 0, 9000, 9001)"));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE P INTEGER = 1; BEGIN WHILE (P <= %1) DO BEGIN"
                             " INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (%2, :P, 1000000);"
                             " INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                             "  VALUES (1000 + :P, %3, :P, 10, 1000000);"
                             " P = P + 1; END END")
                  .arg(Parts / 2)
                  .arg(HeadOfficeStore)
                  .arg(HeadOfficeInventory));
    DbQuery generator(c, QStringLiteral("SELECT GEN_ID(INVENTORY_PART_COST_ENTRY, 2000) FROM RDB$DATABASE"));
    generator.open();
    generator.close();
}

void makeBook(const QString& file, int vouchers)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1100, 'Cash', 1, 1)"));
    connection.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE A BIGINT; BEGIN A = %1; WHILE (A < %2) DO BEGIN"
                                      " INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                      " VALUES (:A, :A || '-01', 1100, 1, '00000'); A = A + 1; END END")
                           .arg(FirstAccount)
                           .arg(FirstAccount + Accounts));
    writeVouchers(connection, vouchers);
    addReceivables(connection);
    addStockMovements(connection);
}

// The book of N vouchers from the cache folder, written first when missing;
// the run works on a copy.
QString bookCopy(int vouchers, const QString& folder)
{
    const QString copy = folder + QStringLiteral("/BOOK.FDB");
    CopyCachedBook(QStringLiteral("SCREENS-DOCUMENTS-%1.FDB").arg(vouchers),
                   qPrintable(QStringLiteral("a book of %1 vouchers").arg(vouchers)),
                   [vouchers](const QString& file) { makeBook(file, vouchers); }, copy);
    // On the disk before any timing: a copy still being written out would
    // slow the starts that read it the more the larger the book.
    QFile written(copy);
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        qFatal("Cannot write %s out", qPrintable(copy));
    return copy;
}

// The part of the last timed call spent in the events it posted (the
// repaints), for the breakdown printed per action.
qint64 lastEventsPart = 0;

// Whether the next timed call is counted under callgrind
// (--collect-atstart=no): the Update and Post clicks after the first entry
// of each screen.
bool countNextCall = false;

// Runs the events waiting until none is left: a paint or a layout posts
// the paints it leads to, which one pass of the event loop leaves for the
// next (bounded, should a timer post without end).
void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 20 && dispatcher->processEvents(QEventLoop::AllEvents); ++pass) {
    }
}

// The nanoseconds a call takes with the events it posts and those they
// lead to (repaints); what was waiting before it (the repaint of the
// user's last key or click) is not its.
template <typename Action>
qint64 timed(Action action)
{
    settle();
    const bool counted = std::exchange(countNextCall, false);
    if (counted)
        CALLGRIND_TOGGLE_COLLECT;
    QElapsedTimer timer;
    timer.start();
    action();
    const qint64 called = timer.nsecsElapsed();
    settle();
    const qint64 all = timer.nsecsElapsed();
    if (counted)
        CALLGRIND_TOGGLE_COLLECT;
    lastEventsPart = all - called;
    return all;
}

void click(QPushButton* button)
{
    QCoreApplication::processEvents();
    if (!button->isVisible() || !button->isEnabled())
        qFatal("%s is not there to click", qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton);
}

void type(QWidget* start, const QString& text)
{
    for (qsizetype n = 0; n < text.size(); ++n)
        QTest::keyClick(n == 0 ? start : QApplication::focusWidget(), text.at(n).toLatin1());
}

void typeItem(DBGrid* grid, qint64 account, int amountColumn, const QString& amount)
{
    grid->setSelectedIndex(0);
    type(grid, accountName(account));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    grid->setSelectedIndex(amountColumn);
    type(grid, amount);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

enum Action { New, Update, Post, Cancel, Delete, ActionCount };
const std::array<const char*, ActionCount> ActionNames = {"New", "Update", "Post", "Cancel", "Delete"};
// The actions of a document's road (New, Update, Post), whose sum the
// summary line gives.
constexpr int RoadActions = 3;
using Times = std::array<std::vector<qint64>, ActionCount>;

// A screen's times per action, and of them the events the click posted
// (the repaints and what the frames leave to the event loop).
struct ScreenTimes {
    Times all;
    Times events;
};

// Whether the clicks now timed are counted under callgrind (the first
// entry of each screen warms it up and is not).
bool countedClicks = false;

// Times a click on the screen into its action's figures.
template <typename Click>
void timedClick(ScreenTimes& times, Action action, Click user)
{
    countNextCall = countedClicks && action != New;
    times.all[action].push_back(timed(user));
    times.events[action].push_back(lastEventsPart);
}

TfrJornaleDetail* entryFrame(TfmMainAcc& workbook)
{
    auto* frame = qobject_cast<TfrJornaleDetail*>(workbook.DetailFrame);
    if (!frame)
        qFatal("No entry frame");
    return frame;
}

// The voucher's two lines typed into its item grid, one account debited
// and the next credited with the same amount.
void typeTwoLines(TfrJornaleDetail& frame, int n)
{
    DBGrid* grid = frame.itemsGrid;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    const QString amount = QString::number(100 + n);
    typeItem(grid, FirstAccount + n % Accounts, 2, amount);
    QTest::keyClick(grid, Qt::Key_Down);
    typeItem(grid, FirstAccount + (n + 1) % Accounts, 3, amount);
}

// One voucher through the screens: New, two lines, Update, Edit, Post.
void enterOnScreen(TfmMainAcc& workbook, int n, ScreenTimes& times)
{
    auto* list = qobject_cast<TfrJornales*>(workbook.MainFrame);
    timedClick(times, New, [&] { click(list->btnNew); });
    TfrJornaleDetail* frame = entryFrame(workbook);
    typeTwoLines(*frame, n);
    timedClick(times, Update, [&] { click(frame->btnUpdate); });
    if (!list->isVisible())
        qFatal("Update did not go back to the list");
    click(list->btnEdit);
    timedClick(times, Post, [&] { click(frame->btnPost); });
    if (!list->isVisible() || dmMain->cdsJournals->fieldByName(QStringLiteral("POSTED")).asInteger() != 1)
        qFatal("The voucher was not posted");
}

// A new voucher typed and cancelled, and a saved one deleted, from the
// entry frame back to the list: the new voucher at the top goes, the rows
// below it move up. Each click timed as above, with the cells the voucher
// list draws on its return.
struct GoneTimes {
    std::vector<qint64> cancel, deleted;
    std::vector<qint64> cancelCells, deletedCells;
};

// The user's one answer on the way: yes to the question holding its text,
// told once and for all ("don't ask again") when so asked. Any other
// question stops the bench.
class Consent : public DialogSeam {
public:
    Consent(const char* question, bool onceAndForAll) : m_question(question), m_onceAndForAll(onceAndForAll) {}

    DialogReply ask(const DialogRequest& request) override
    {
        if (!request.text.contains(QLatin1String(m_question)))
            qFatal("Unexpected question: %s", qPrintable(request.text));
        return {DialogAnswer::Yes, {}, m_onceAndForAll};
    }

private:
    const char* m_question;
    bool m_onceAndForAll;
};

// The keys of the vouchers at the top of the list.
QVariantList topVouchers()
{
    ClientDataSet& list = *dmMain->cdsJournals;
    const Field& key = list.fieldByName(QStringLiteral("VOUCHER_ID"));
    QVariantList keys;
    for (int recNo = 1; recNo <= std::min(list.recordCount(), 3); ++recNo)
        keys << list.valueAt(recNo, key);
    return keys;
}

void newVoucherWithTwoLines(TfrJornales& list, TfrJornaleDetail*& frame, int n)
{
    click(list.btnNew);
    frame = entryFrame(*qobject_cast<TfmMainAcc*>(list.window()));
    typeTwoLines(*frame, n);
}

void goneOnScreen(TfmMainAcc& workbook, int n, GoneTimes& times, ScreenTimes& screen)
{
    auto* list = qobject_cast<TfrJornales*>(workbook.MainFrame);
    qint64 cells = 0;
    const auto draw = std::exchange(list->DBGrid1->onDrawColumnCell, {});
    list->DBGrid1->onDrawColumnCell = [&cells, &draw](DBGrid& grid, DBGrid::DrawCell& cell) {
        ++cells;
        draw(grid, cell);
    };
    const QVariantList shown = topVouchers();
    // The click's time and the cells the list draws for it, once the events
    // before it have settled.
    const auto measure = [&](QPushButton* button, std::vector<qint64>& time, std::vector<qint64>& drawn, Action action) {
        settle();
        cells = 0;
        time.push_back(timed([&] { click(button); }));
        drawn.push_back(cells);
        screen.all[action].push_back(time.back());
        screen.events[action].push_back(lastEventsPart);
    };
    TfrJornaleDetail* frame = nullptr;
    newVoucherWithTwoLines(*list, frame, n);
    measure(frame->btnCancel, times.cancel, times.cancelCells, Cancel);
    if (!list->isVisible() || topVouchers() != shown)
        qFatal("Cancel did not go back to the list without the new voucher");
    newVoucherWithTwoLines(*list, frame, n);
    click(frame->btnUpdate);
    click(list->btnEdit);
    measure(frame->btnDelete, times.deleted, times.deletedCells, Delete);
    if (!list->isVisible() || topVouchers() != shown)
        qFatal("Delete did not go back to the list without the voucher");
    list->DBGrid1->onDrawColumnCell = draw;
}

// A new voucher started through the call the frame makes.
void startVoucherByService()
{
    if (!StartNewJournalVoucher())
        qFatal("The voucher was not started");
}

// The started voucher's header posted and its two lines of 100 + n entered,
// as the frame enters them.
void twoLinesByService(int n)
{
    dmMain->cdsJournals->post();
    ClientDataSet& items = *dmMain->cdsJournalItems;
    const Money amount = Money::fromInt(100 + n);
    for (const auto& [account, value] : {std::pair(FirstAccount + n % Accounts, amount),
                                         std::pair(FirstAccount + (n + 1) % Accounts, -amount)}) {
        items.append();
        items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(value);
        items.post();
    }
}

// The same voucher through the calls the frames make.
void enterByService(TJournalEntry& entry, int n, Times& times)
{
    times[New].push_back(timed(startVoucherByService));
    twoLinesByService(n);
    times[Update].push_back(timed([&] { entry.SaveOrRaise(); }));
    times[Post].push_back(timed([&] {
        if (entry.Post() != TPostOutcome::Posted)
            qFatal("Voucher %d was not posted", n);
    }));
}

// A new voucher of two lines given up, and one saved and deleted, through
// the calls the frames make.
void goneByService(TJournalEntry& entry, int n, Times& times)
{
    const auto twoLines = [n] {
        startVoucherByService();
        twoLinesByService(n);
    };
    twoLines();
    times[Cancel].push_back(timed([&] { entry.Cancel(); }));
    twoLines();
    entry.SaveOrRaise();
    times[Delete].push_back(timed([&] {
        if (!entry.Delete(false))
            qFatal("Voucher %d was not deleted", n);
    }));
}

// The part, quantity and price of line k of invoice n: stocked parts and
// services by turns.
struct SaleLine {
    int part;
    int quantity;
};

SaleLine saleLine(int n, int k)
{
    return {1 + (n + k) % Parts, 1 + k % 3};
}


// A business document on its screens (the invoice, the payment, the stock
// movement): its list and entry frame, what the user enters into a new
// one (not timed), and the same document through the calls the frames make.
struct DocumentRoad {
    const char* name;
    const char* entry;                                   // the workbook's list
    std::function<void(TDocumentFrame&, int n)> fill;    // header and lines
    std::function<bool()> posted;                        // the list's current document
    std::function<void(int n, Times&)> byService;        // New, Update, Post
    std::function<void(int n, Times&)> goneByService;    // Cancel, Delete
};

TDocumentFrame& documentFrame(TfmMainAcc& workbook)
{
    auto* frame = qobject_cast<TDocumentFrame*>(workbook.DetailFrame);
    if (!frame)
        qFatal("No document frame");
    return *frame;
}

// One document through the screens: New, filled, Update, Edit, Post.
void documentOnScreen(TfmMainAcc& workbook, const DocumentRoad& road, int n, ScreenTimes& times)
{
    auto* list = qobject_cast<TDocListFrame*>(workbook.MainFrame);
    timedClick(times, New, [&] { click(list->btnNew); });
    TDocumentFrame& frame = documentFrame(workbook);
    road.fill(frame, n);
    timedClick(times, Update, [&] { click(frame.btnUpdate); });
    if (!list->isVisible())
        qFatal("Update did not go back to the %s list", road.name);
    click(list->btnEdit);
    timedClick(times, Post, [&] { click(documentFrame(workbook).btnPost); });
    if (!list->isVisible() || !road.posted())
        qFatal("The %s was not posted", road.name);
}

// A new document filled and given up (Cancel), and one saved, opened again
// and deleted (Delete), each back to the list.
void documentGoneOnScreen(TfmMainAcc& workbook, const DocumentRoad& road, int n, ScreenTimes& times)
{
    auto* list = qobject_cast<TDocListFrame*>(workbook.MainFrame);
    click(list->btnNew);
    road.fill(documentFrame(workbook), n);
    timedClick(times, Cancel, [&] { click(documentFrame(workbook).btnCancel); });
    if (!list->isVisible())
        qFatal("Cancel did not go back to the %s list", road.name);
    click(list->btnNew);
    road.fill(documentFrame(workbook), n);
    click(documentFrame(workbook).btnUpdate);
    click(list->btnEdit);
    TDocumentFrame& frame = documentFrame(workbook);
    frame.btnDelete->setFocus(); // the document, not its current line
    Dialogs::install(std::make_unique<Consent>("Ok to delete", false));
    timedClick(times, Delete, [&] { click(frame.btnDelete); });
    StopAtAnyQuestion();
    if (!list->isVisible())
        qFatal("Delete did not go back to the %s list", road.name);
}

// Drops what a new or opened document holds, as the frames' Cancel does.
void dropDocument(ClientDataSet& header, ClientDataSet& items)
{
    for (ClientDataSet* set : {&items, &header}) {
        if (set->editing())
            set->cancel();
        if (set->changeCount() > 0)
            set->cancelUpdates();
    }
}

// Deletes a saved document's lines and header and saves the deletion, as
// the frames' Delete does.
void deleteDocument(ClientDataSet& header, ClientDataSet& items, const std::function<void()>& save)
{
    items.first();
    while (!items.isEmpty())
        items.deleteRecord();
    header.deleteRecord();
    save();
}

// Cancel timed on a document entered (enter appends and fills it), then
// Delete on one entered and saved; saveDeletion stores the deletion.
void documentGone(ClientDataSet& header, ClientDataSet& items, const std::function<void()>& enter,
                  const std::function<void()>& save, const std::function<void()>& saveDeletion, Times& times)
{
    enter();
    times[Cancel].push_back(timed([&] { dropDocument(header, items); }));
    enter();
    save();
    times[Delete].push_back(timed([&] { deleteDocument(header, items, saveDeletion); }));
}

// The invoice: the customer chosen in its box and twenty lines typed.
void typeInvoice(TDocumentFrame& document, int n)
{
    auto& frame = static_cast<TfrCustInvoiceDetail&>(document);
    frame.dbluCustomer->setFocus();
    for (int k = 0; k <= n % Customers; ++k)
        QTest::keyClick(frame.dbluCustomer, Qt::Key_Down);
    DBGrid* grid = frame.itemsGrid;
    grid->setFocus();
    for (int k = 0; k < InvoiceLines; ++k) {
        if (k > 0)
            QTest::keyClick(grid, Qt::Key_Down);
        const SaleLine line = saleLine(n, k);
        for (const auto& [column, value] : {std::pair(0, line.part), std::pair(3, line.quantity)}) {
            grid->setSelectedIndex(column);
            type(grid, QString::number(value));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents(); // the cell's editor commits after the key
        }
    }
}

void invoiceLinesByService(int n)
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    invoices.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1 + n % Customers);
    invoices.post();
    for (int k = 0; k < InvoiceLines; ++k) {
        const SaleLine line = saleLine(n, k);
        items.append();
        items.fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(k + 1);
        items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(line.part);
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(Money::fromInt(line.quantity));
        items.fieldByName(QStringLiteral("PRICE")).setAsMoney(Money::fromInt(25));
        items.post();
    }
}

void saveInvoice()
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    PrepareInvoiceStockSave(invoices);
    SaveMasterDetailOrRaise(invoices, *dmSales->cdsCustInvItems, InvoiceStockHeaderCallback, InvoiceStockItemCallback);
}

// The same invoice through the calls the frames make.
void invoiceByService(int n, Times& times)
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    times[New].push_back(timed([&] { invoices.append(); }));
    invoiceLinesByService(n);
    times[Update].push_back(timed(saveInvoice));
    times[Post].push_back(timed([&] {
        if (PostCustomerInvoice() != TInvoicePostOutcome::Posted)
            qFatal("Invoice %d was not posted", n);
    }));
}

void invoiceGoneByService(int n, Times& times)
{
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    const auto enter = [&] {
        invoices.append();
        invoiceLinesByService(n);
    };
    documentGone(invoices, *dmSales->cdsCustInvItems, enter, saveInvoice, saveInvoice, times);
}

// The payment: a cash payment settling in full a listed invoice of the
// book (of 100 each) of its own, by the invoice's customer, as the frame's
// boxes and the invoice picker enter it.
qint64 paidInvoice(int n)
{
    return n + 1;
}

void enterPayment(int n)
{
    ClientDataSet& payments = *dmSales->cdsPayments;
    ClientDataSet& lines = *dmSales->cdsPayItems;
    payments.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1 + paidInvoice(n) % Customers);
    payments.fieldByName(QStringLiteral("PAYMENT_METHOD")).setAsInteger(1);
    if (!CustPaymentMethodChosen())
        qFatal("The payment took no cash account");
    lines.append();
    PaymentLineInvoiceChosen(paidInvoice(n), Money::fromInt(100));
    lines.fieldByName(QStringLiteral("PAYMENT")).setAsMoney(Money::fromInt(100));
    if (!PaymentLineAmountsAccepted())
        qFatal("The payment line was cut");
    lines.post();
    CalcCustPaymentTotals();
}

void paymentByService(int n, Times& times)
{
    ClientDataSet& payments = *dmSales->cdsPayments;
    times[New].push_back(timed([&] {
        payments.append();
        dmSales->cdsPayItems->refresh(); // the new payment's lines, none yet
    }));
    enterPayment(n);
    times[Update].push_back(timed(SaveCustomerPayment));
    const qint64 payment = payments.fieldByName(QStringLiteral("PAYMENT_ID")).asLargeInt();
    times[Post].push_back(timed([&] {
        if (PostCustomerPayment(payment) != TInvoicePostOutcome::Posted)
            qFatal("Payment %lld was not posted", payment);
    }));
}

void paymentGoneByService(int n, Times& times)
{
    ClientDataSet& payments = *dmSales->cdsPayments;
    ClientDataSet& lines = *dmSales->cdsPayItems;
    const auto enter = [&] {
        payments.append();
        lines.refresh();
        enterPayment(n);
    };
    documentGone(payments, lines, enter, SaveCustomerPayment,
                 [&] { SaveMasterDetailOrRaise(payments, lines, {}, CustPaymentItemsCallback); }, times);
}

// The stock movement: from the head office's store to branch 1's, one
// unit of each stocked part.
void enterMovement(int)
{
    ClientDataSet& movements = *dmMain->cdsStockMovements;
    ClientDataSet& lines = *dmMain->cdsStockMovItems;
    movements.fieldByName(QStringLiteral("FROM_STORE")).setAsInteger(HeadOfficeStore);
    movements.fieldByName(QStringLiteral("TO_STORE")).setAsInteger(1);
    movements.post();
    lines.refresh(); // the new movement's lines, none yet
    for (int part = 1; part <= Parts / 2; ++part) {
        lines.append();
        lines.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
        lines.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(Money::fromInt(1));
        lines.post();
    }
}

void saveMovement()
{
    TStockDocumentSave save(*dmMain->cdsStockMovements, *dmMain->cdsStockMovItems, TStockDocumentSave::MovementStores());
    if (!save.Save())
        qFatal("The movement was not saved");
}

void movementByService(int n, Times& times)
{
    ClientDataSet& movements = *dmMain->cdsStockMovements;
    times[New].push_back(timed([&] { movements.append(); }));
    enterMovement(n);
    times[Update].push_back(timed(saveMovement));
    times[Post].push_back(timed([&] {
        if (PostStockMovement(movements, *dmMain->cdsStockMovItems) != TStockPostOutcome::Posted)
            qFatal("Movement %d was not posted", n);
    }));
}

void movementGoneByService(int n, Times& times)
{
    ClientDataSet& movements = *dmMain->cdsStockMovements;
    const auto enter = [&] {
        movements.append();
        enterMovement(n);
    };
    documentGone(movements, *dmMain->cdsStockMovItems, enter, saveMovement, saveMovement, times);
}

const DocumentRoad Invoice{"customer invoice", "actAccRecInvoice", typeInvoice,
                           [] { return dmSales->cdsCustInvoices->fieldByName(QStringLiteral("POSTED")).asInteger() == 1; },
                           invoiceByService, invoiceGoneByService};
const DocumentRoad Payment{"customer payment", "actCustPayments", [](TDocumentFrame&, int n) { enterPayment(n); },
                           [] { return dmSales->cdsPayments->fieldByName(QStringLiteral("POSTED")).asInteger() == 1; },
                           paymentByService, paymentGoneByService};
const DocumentRoad Movement{"stock movement", "actGoodsMovements", [](TDocumentFrame&, int n) { enterMovement(n); },
                            [] { return dmMain->cdsStockMovements->fieldByName(QStringLiteral("POSTED")).asInteger() == 1; },
                            movementByService, movementGoneByService};

// The road's actions (New, Update, Post) together.
qint64 total(const Times& times)
{
    qint64 sum = 0;
    for (int a = 0; a < RoadActions; ++a)
        sum += median(times[size_t(a)]);
    return sum;
}

QString ms(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e6, 'f', 1);
}

void printActions(QTextStream& out, const QString& what, int vouchers, const ScreenTimes& screen, const Times& service)
{
    QStringList actions;
    for (size_t a = 0; a < RoadActions; ++a)
        actions << QStringLiteral("%1 %2 ms (events after the click %3 ms; service %4 ms)")
                       .arg(QString::fromLatin1(ActionNames[a]), ms(median(screen.all[a])), ms(median(screen.events[a])),
                            ms(median(service[a])));
    out << QStringLiteral("%1, book of %2 vouchers: %3; screen %4 ms, service %5 ms, ratio %6x (goal 1.5x, each action under"
                          " 100 ms)\n")
               .arg(what)
               .arg(vouchers)
               .arg(actions.join(QStringLiteral(", ")))
               .arg(ms(total(screen.all)), ms(total(service)), ratio(total(screen.all), total(service)));
    out.flush();
}

// Each action's own work on screen beyond the service it calls (the
// medians' difference): what the user waits for that the service does not
// make him wait.
void printOwnWork(QTextStream& out, const QString& what, int vouchers, const ScreenTimes& screen, const Times& service)
{
    QStringList actions;
    qint64 most = 0;
    for (size_t a = 0; a < ActionCount; ++a) {
        const qint64 own = median(screen.all[a]) - median(service[a]);
        most = std::max(most, own);
        actions << QStringLiteral("%1 %2 ms (screen %3 ms, service %4 ms)")
                       .arg(QString::fromLatin1(ActionNames[a]), ms(own), ms(median(screen.all[a])), ms(median(service[a])));
    }
    out << QStringLiteral("%1, book of %2 vouchers, the screen's own work beyond the service: %3; at most %4 ms (goal within"
                          " one display frame, 16.7 ms, each)\n")
               .arg(what)
               .arg(vouchers)
               .arg(actions.join(QStringLiteral(", ")), ms(most));
    out.flush();
}

void printGone(QTextStream& out, const GoneTimes& times)
{
    // The first delete meets the list after the voucher's own clicks; each
    // later one after an Edit that followed a delete.
    const std::vector<qint64> laterCells(times.deletedCells.begin() + 1, times.deletedCells.end());
    out << QStringLiteral("journal voucher gone from the list's top on screen: Cancel of a new voucher %1 ms (cells the list"
                          " draws %2), Delete of a saved one %3 ms (cells the list draws %4 at the first, %5 at each later"
                          " one, its Edit following a delete)\n")
               .arg(ms(median(times.cancel)))
               .arg(median(times.cancelCells))
               .arg(ms(median(times.deleted)))
               .arg(times.deletedCells.front())
               .arg(laterCells.empty() ? 0 : median(laterCells));
    out.flush();
}

void openBook(const QString& file)
{
    OpenBenchLedgerModules(file);
    ShellModules::Register(dmMis);
    ShellModules::Register(dmReport);
    ShellModules::Register(dmMain);
    Globals::PrefRec.Acc.ActivePostingyear = BenchYearStart();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(BenchMonthEnd(QDate(QDate::currentDate().year(), 1, 1)));
    Globals::PrefRec.Acc.JorVochLedger = 1;
}

// The resident memory of this process, in megabytes.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// One cold start (the child's side): the login, the workbook, then the
// screen asked for; prints "<ms from start> <ms from the frame's opening>
// <resident MB> <MB the frame added>".
int coldStart(const QElapsedTimer& sinceStart, const QString& screen, const QString& file)
{
    openBook(file);
    StopAtAnyQuestion();
    FrameRegistry::Register<TfrGlAccTotals>();
    FrameRegistry::Register<TfrJornales>();
    FrameRegistry::Register<TfrJornaleDetail>();
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    workbook.show();
    QCoreApplication::processEvents();
    const double before = residentMb();
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const bool totals = screen == QLatin1String("totals");
    workbook.moduleAction(QLatin1String(totals ? "actAccountTotals" : "actGenVouch"))->trigger();
    QCoreApplication::processEvents();
    if (totals) {
        auto* frame = qobject_cast<TfrGlAccTotals*>(workbook.MainFrame);
        if (!frame || frame->grdPeriods->model()->rowCount() == 0 || frame->edClosingBalance->text().isEmpty())
            qFatal("The account totals show no figures");
    } else {
        auto* frame = qobject_cast<TfrJornales*>(workbook.MainFrame);
        if (!frame || frame->DBGrid1->model()->rowCount() == 0)
            qFatal("The voucher list shows no rows");
    }
    const qint64 fromFrame = sinceFrame.nsecsElapsed(), fromStart = sinceStart.nsecsElapsed();
    const double after = residentMb();
    std::printf("%lld %lld %.1f %.1f\n", fromStart, fromFrame, after, after - before);
    std::fflush(stdout);
    std::_Exit(0); // the figures are out: no tidy close to wait for
}

struct ColdStart {
    qint64 fromLaunch; // from the process's start by this bench, its loading included
    qint64 fromStart;  // from its first line
    qint64 fromFrame;
    double residentMb;
    double frameMb;
};

ColdStart runColdStart(const QString& screen, const QString& file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer launch;
    launch.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold"), screen, file});
    if (!child.waitForReadyRead(300000))
        qFatal("The cold start of %s printed nothing", qPrintable(screen));
    const qint64 fromLaunch = launch.nsecsElapsed(); // the figures print the moment they show
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        qFatal("The cold start of %s failed", qPrintable(screen));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4)
        qFatal("The cold start of %s printed no figures", qPrintable(screen));
    return {fromLaunch, figures[0].toLongLong(), figures[1].toLongLong(), figures[2].toDouble(), figures[3].toDouble()};
}

ColdStart medianStart(const QString& screen, const QString& file)
{
    std::vector<qint64> fromLaunch, fromStart, fromFrame;
    std::vector<qint64> resident, frame;
    for (int run = 0; run < 3; ++run) {
        const ColdStart one = runColdStart(screen, file);
        fromLaunch.push_back(one.fromLaunch);
        fromStart.push_back(one.fromStart);
        fromFrame.push_back(one.fromFrame);
        resident.push_back(qint64(one.residentMb * 10));
        frame.push_back(qint64(one.frameMb * 10));
    }
    return {median(fromLaunch), median(fromStart), median(fromFrame), double(median(resident)) / 10, double(median(frame)) / 10};
}

// The deliberate cost of a login's password check (the hash of the
// employee's password worked out again), which the cold starts above do
// not pay: the bench logs in as the program does after the check.
qint64 passwordCheck()
{
    std::vector<qint64> runs;
    for (int run = 0; run < 3; ++run) {
        const QString stored = HashUserPasWrd(QStringLiteral("Bench-pass-3391")); // a salt of its own: not the last match
        QElapsedTimer timer;
        timer.start();
        if (!VerifyUserPasWrd(QStringLiteral("Bench-pass-3391"), stored))
            qFatal("The password check failed");
        runs.push_back(timer.nsecsElapsed());
    }
    return median(runs);
}

// The bare queries the large-book screens are held against: every line
// summed by account over a natural scan, and the first 50 vouchers of the
// branch; the median of three runs each, in nanoseconds.
std::pair<qint64, qint64> bareQueries(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    const auto timedQuery = [&connection](const QString& sql) {
        std::vector<qint64> runs;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            DbQuery query(connection, sql);
            int rows = 0;
            for (query.open(); !query.eof(); query.next())
                ++rows;
            runs.push_back(timer.nsecsElapsed());
            if (rows == 0)
                qFatal("No rows from %s", qPrintable(sql));
        }
        return median(runs);
    };
    return {timedQuery(QStringLiteral("SELECT ACCOUNT_ID, SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS GROUP BY ACCOUNT_ID"
                                      " PLAN SORT (JOURNAL_VOUCHER_ITEMS NATURAL)")),
            timedQuery(QStringLiteral("SELECT FIRST 50 * FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = 1 ORDER BY VOUCHER_ID DESC"))};
}

// Launch to the account totals on books of `small` and `large` vouchers of
// four lines: the time from the launch must not grow with the book.
void accountTotalsFromLaunch(QTextStream& out, int small, int large, const QString& folder)
{
    std::vector<ColdStart> starts;
    std::vector<qint64> groupBys;
    for (const int vouchers : {small, large}) {
        const QString file = bookCopy(vouchers, folder);
        groupBys.push_back(bareQueries(file).first);
        starts.push_back(medianStart(QStringLiteral("totals"), file));
    }
    for (size_t size = 0; size < starts.size(); ++size) {
        const int vouchers = size == 0 ? small : large;
        out << QStringLiteral("account totals of a level-2 user from the launch, %1 vouchers (%2 lines): %3 ms (%4 ms from the"
                              " program's first line), %5 MB; sum of the lines by account (natural scan) %6 ms, ratio %7x"
                              " (goal under 300 ms from the launch)\n")
                   .arg(vouchers)
                   .arg(vouchers * 4)
                   .arg(ms(starts[size].fromLaunch), ms(starts[size].fromStart))
                   .arg(starts[size].residentMb, 0, 'f', 0)
                   .arg(ms(groupBys[size]), ratio(starts[size].fromLaunch, groupBys[size]));
    }
    out << QStringLiteral("account totals from the launch, %1 lines against %2: growth %3x (goal within 1.2x); the login's"
                          " password check apart, not in the figures above: %4 ms\n")
               .arg(large * 4)
               .arg(small * 4)
               .arg(ratio(starts[1].fromLaunch, starts[0].fromLaunch), ms(passwordCheck()));
    out.flush();
}

void largeBook(QTextStream& out, int vouchers, const QString& folder)
{
    const QString file = bookCopy(vouchers, folder);
    const auto [groupBy, firstRows] = bareQueries(file);
    const ColdStart list = medianStart(QStringLiteral("list"), file);
    out << QStringLiteral("journal voucher list from a cold start, %1 vouchers: first rows %2 ms after its frame opened"
                          " (%3 ms from the start), %4 MB, %7 MB of it the list's; first 50 vouchers by a bare query %5 ms,"
                          " ratio %6x"
                          " (goal: under 100 ms from the frame)\n")
               .arg(vouchers)
               .arg(ms(list.fromFrame), ms(list.fromStart))
               .arg(list.residentMb, 0, 'f', 0)
               .arg(ms(firstRows), ratio(list.fromFrame, firstRows))
               .arg(list.frameMb, 0, 'f', 1);
    out.flush();
}
}

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto&& [folder, app, out] = BenchStart<QApplication>(argc, argv);
    // The screens are measured as a user sees them with the window
    // animation turned off in the workstation's settings.
    Globals::PrefRec.App.Animate = false;
    Globals::WriteAppPrefs();
    Globals::ReadAppPrefs();
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--cold"))
        return coldStart(sinceStart, args[1], args[2]);
    const int vouchers = args.size() > 0 && args[0].toInt() > 0 ? args[0].toInt() : 100000;
    const int entries = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 20;
    const int large = args.size() > 2 ? args[2].toInt() : 250000;

    const QString file = bookCopy(vouchers, folder.path());
    openBook(file);
    dmSales = new TdmSales;
    dmSales->DataModuleCreate();
    ShellModules::Register(dmSales);
    dmSales->OpenCurUserTbls();
    StopAtAnyQuestion();
    FrameRegistry::Register<TfrJornales>();
    FrameRegistry::Register<TfrJornaleDetail>();
    FrameRegistry::Register<TfrCustInvoices>();
    FrameRegistry::Register<TfrCustInvoiceDetail>();
    FrameRegistry::Register<TfrPayments>();
    FrameRegistry::Register<TfrPaymentDetail>();
    FrameRegistry::Register<TfrStockMovements>();
    FrameRegistry::Register<TfrStockMovementDetail>();
    if (5 * entries >= ListedInvoices)
        qFatal("At most %d entries: each payment settles a listed invoice of its own", ListedInvoices / 5 - 1);
    const DocumentRoad* documents[] = {&Invoice, &Payment, &Movement};
    constexpr size_t Documents = std::size(documents);
    ScreenTimes screen;
    std::array<ScreenTimes, Documents> documentScreen;
    GoneTimes gone;
    Times service;
    std::array<Times, Documents> documentService;
    {
        auto workbook = std::make_unique<TfmMainAcc>();
        fmMainAcc = workbook.get();
        workbook->show();
        workbook->moduleAction(QStringLiteral("actGenVouch"))->trigger();
        QCoreApplication::processEvents();
        ScreenTimes warmUp;
        enterOnScreen(*workbook, 0, warmUp);
        countedClicks = true;
        for (int n = 1; n <= entries; ++n)
            enterOnScreen(*workbook, n, screen);
        countedClicks = false;
        CALLGRIND_DUMP_STATS_AT("the journal voucher's clicks");
        // Yes, the voucher and its items go.
        Dialogs::install(std::make_unique<Consent>("Ok to delete", false));
        for (int n = 1; n <= entries; ++n)
            goneOnScreen(*workbook, n, gone, screen);
        StopAtAnyQuestion();
        for (size_t d = 0; d < Documents; ++d) {
            const DocumentRoad& road = *documents[d];
            workbook->CloseFrames();
            // The invoice without a sale order, once and for all.
            Dialogs::install(std::make_unique<Consent>("not related to an existing sale order", true));
            workbook->moduleAction(QLatin1String(road.entry))->trigger();
            QCoreApplication::processEvents();
            ScreenTimes documentWarmUp;
            documentOnScreen(*workbook, road, 0, documentWarmUp);
            StopAtAnyQuestion();
            countedClicks = true;
            for (int n = 1; n <= entries; ++n)
                documentOnScreen(*workbook, road, n, documentScreen[d]);
            countedClicks = false;
            CALLGRIND_DUMP_STATS_AT(qPrintable(QStringLiteral("the %1's clicks").arg(QLatin1String(road.name))));
            for (int n = 1; n <= entries; ++n)
                documentGoneOnScreen(*workbook, road, 3 * entries + n, documentScreen[d]);
        }
        workbook->CloseFrames();
        workbook.reset();
        fmMainAcc = nullptr;
    }
    {
        TJournalEntry entry;
        entry.MasterAfterScroll();
        Dialogs::install(std::make_unique<Consent>("Ok to delete", false));
        for (int n = 1; n <= entries; ++n) {
            enterByService(entry, entries + n, service);
            goneByService(entry, entries + n, service);
        }
        StopAtAnyQuestion();
        for (size_t d = 0; d < Documents; ++d) {
            Times warmUp; // the statements of the calls prepared, as the screens' first document did
            documents[d]->byService(2 * entries + 1, warmUp);
            documents[d]->goneByService(2 * entries + 2, warmUp);
            for (int n = 1; n <= entries; ++n) {
                documents[d]->byService(entries + n, documentService[d]);
                documents[d]->goneByService(4 * entries + n, documentService[d]);
            }
        }
    }
    CloseBenchModules();

    printActions(out, QStringLiteral("journal voucher on screen, 2 lines"), vouchers, screen, service);
    printActions(out, QStringLiteral("customer invoice on screen, %1 lines").arg(InvoiceLines), vouchers, documentScreen[0],
                 documentService[0]);
    printActions(out, QStringLiteral("customer payment on screen, 1 line"), vouchers, documentScreen[1], documentService[1]);
    printActions(out, QStringLiteral("stock movement on screen, %1 lines").arg(Parts / 2), vouchers, documentScreen[2],
                 documentService[2]);
    printGone(out, gone);
    printOwnWork(out, QStringLiteral("journal voucher"), vouchers, screen, service);
    for (size_t d = 0; d < Documents; ++d)
        printOwnWork(out, QLatin1String(documents[d]->name), vouchers, documentScreen[d], documentService[d]);
    if (large > 0) {
        accountTotalsFromLaunch(out, std::max(large / 100, 1), large, folder.path());
        largeBook(out, large, folder.path());
    }
    return 0;
}
