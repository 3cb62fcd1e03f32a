// Closing a job against the raw Firebird client API writing the same rows.
//
// Ours: CloseJob on a job whose cost centre holds N hour items of this
// month's open pay period (1,000, 10,000 and 100,000): the checks, then in
// one transaction every item priced and marked costed, the labour added to
// the job cost, the voucher with its items and link, the job closed and the
// salary summary raised.
// Raw: in a second book made alike, one transaction at the client API with
// statements prepared once: the items read, each marked costed, the job
// cost raised, the voucher header, items and link inserted as ours wrote
// them, the job closed and the summary row written.
//
// The time per item at 100,000 items against that at 1,000 shows whether
// the closing stays linear.
//
//   bench_job_closing [largest]   default 100000 (sizes 1,000 up by ten)

#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {
// The SQL texts below also write job 1 and cost centre 1001 as plain numbers, so a change to these
// constants has to be made there too.
constexpr int Job = 1;
constexpr int Cost = 1001;
constexpr int PayPeriod = 1;

// The date is read afresh on each call. The book, its pay period and the raw path's date range
// agree as long as the run stays within one month.
QDate monthStart()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// The closing's confirmation answered Yes; any other question stops.
class YesToTheClosing : public DialogSeam {
public:
    // Only the start of the question is compared, so the rest of its wording may vary. Any other
    // text ends the run, which keeps an unexpected path out of the timings.
    DialogReply ask(const DialogRequest& request) override
    {
        if (!request.text.startsWith(QStringLiteral("Before closing the job")))
            qFatal("Unexpected question: %s", qPrintable(request.text));
        DialogReply reply;
        reply.answer = DialogAnswer::Yes;
        return reply;
    }
};

// The few master rows go in through DbConnection and the many hour items through the client API in
// one transaction. Two calls with the same count in the same month give books with matching keys,
// which the raw path relies on when it repeats our rows.
void makeBook(const QString& file, int items)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto execute = [&](const char* sql, const QVariantMap& params = {}) {
        connection.execute(QString::fromLatin1(sql), params);
    };
    // Each category gets an account with the same number, for example account 2410 named 2410-01,
    // and the company's three columns below point to these categories.
    for (const auto& [category, cls] : {std::pair(1400, 1), std::pair(2400, 2), std::pair(2410, 2)}) {
        execute("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, 'Category', :C, 1)",
                {{QStringLiteral("ID"), category}, {QStringLiteral("C"), cls}});
        execute("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                " VALUES (:ID, :NAME, :ID, 1, '00000', 0)",
                {{QStringLiteral("ID"), category}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)}});
    }
    execute("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1400, JOBCOST_PAYROLL_ACC = 2400, FACTORY_OVERHEAD_ACC = 2410");
    // The overhead rate is 0, in line with closeRaw, which adds nothing but labour to the job
    // cost.
    execute("UPDATE BRANCHES SET OVERHEAD_TYPE = 1, OVERHEAD_RATE = 0");
    execute("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED) VALUES (1, 'Tower', 'P1', 1, 1, 0)");
    // The close date is the first of the month; the null QTime makes it midnight.
    execute("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSE_DATE, CLOSED) VALUES (1, 1, 'Wiring', :DAY, 0)",
            {{QStringLiteral("DAY"), QDateTime(monthStart(), QTime())}});
    execute("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1001, 'Labour')");
    // LABOR_COST starts at 0 and not at NULL, because the raw path adds to it in SQL and NULL plus
    // an amount stays NULL.
    execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, LABOR_COST) VALUES (1, 1001, 0)");
    // The period runs from the first to the last day of the month, so every hour item made below
    // falls inside it. LAST_DATE is given as a day number, while PERIOD gets the same day as a
    // date.
    execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
            " VALUES (1, 1, 1, :START, :LAST, :PERIOD, 0)",
            {{QStringLiteral("START"), monthStart()},
             {QStringLiteral("LAST"), toDayNumber(BenchMonthEnd(monthStart()))},
             {QStringLiteral("PERIOD"), BenchMonthEnd(monthStart())}});
    // The connection is closed before the client API opens the same file.
    connection.disconnect();

    // The hour items: 8 hours at 15 on the days of the month, numbered per day.
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // Hours, rate and factor are stored in ten-thousandths: 80000 is 8 hours, 150000 is 15 and
    // 10000 is a factor of 1.
    RawInsert insert(fb, "INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID, WORKED_HOURS, RATE,"
                         " RATE_FACTOR, LABOR_COSTED) VALUES (?, 1, ?, 1, 1001, 80000, 150000, 10000, 0)");
    ITransaction* transaction = fb.startTransaction();
    const int days = BenchMonthEnd(monthStart()).day();
    // The remainder picks the day and the quotient the item number, so no two items share both. In
    // a month of 30 days, item 0 is number 1 on the first, item 29 number 1 on the 30th and item
    // 30 number 2 on the first. The raw path finds its rows by these keys.
    for (int i = 0; i < items; ++i)
        insert.set(0, toDayNumber(monthStart()) + i % days).set(1, i / days + 1).execute(transaction);
    transaction->commit(fb.status());
    fb.check();
}

// A table's rows as ours wrote them, by column name.
QList<QVariantMap> rowsOf(const QString& sql)
{
    // The query runs on the modules' connection, so rows must be read before CloseBenchModules.
    DbQuery query(dmMis->sqlConn, sql);
    QList<QVariantMap> rows;
    for (query.open(); !query.eof(); query.next()) {
        QVariantMap row;
        const QList<DbColumn>& columns = query.columns();
        for (int c = 0; c < columns.size(); ++c)
            row.insert(columns[c].name, query.value(c));
        rows.append(row);
    }
    return rows;
}

// Each parameter is named after its column, so the row that shaped the statement can also be bound
// to it. A row with columns A and B for table T gives INSERT INTO T (A,B) VALUES (:A,:B). The map
// keeps its keys sorted, so rows with the same columns give the same text.
QString insertOf(const QString& table, const QVariantMap& row)
{
    QStringList columns = row.keys();
    QStringList params;
    for (const QString& column : columns)
        params.append(u':' + column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), params.join(u','));
}

// What our closing wrote, kept so that closeRaw can insert the same rows. The voucher is a single
// row and stays an empty map if none was found.
struct Written {
    QVariantMap voucher;
    QList<QVariantMap> items;
    QList<QVariantMap> links;
};

// Only CloseJob is timed. Setting up the modules, checking the result and reading the written rows
// happen outside the clock.
qint64 closeOurs(const QString& file, int items, Written& written)
{
    OpenBenchLedgerModules(file);
    auto* extra = new TdmExtra;
    dmExtra = extra;
    extra->OpenCurUserTbls();
    auto* module = new TdmExtraSale;
    dmExtraSale = module;
    // The sale module works on a dataset that belongs to extra, so extra has to be made first and
    // must outlive the module.
    module->TimeSheets = extra->cdsTimeSheetsByPeriod;
    module->OpenCurUserTbls();
    // The previous dialogs are kept and put back right after the closing, so the automatic Yes
    // holds for that one call.
    std::unique_ptr<DialogSeam> previous = Dialogs::install(std::make_unique<YesToTheClosing>());
    QElapsedTimer timer;
    timer.start();
    CloseJob(*module);
    const qint64 elapsed = timer.nsecsElapsed();
    Dialogs::install(std::move(previous));
    // The book was made with every item uncosted, so this counts exactly what the closing marked.
    // A count other than items ends the run, since the time would then be for different work.
    DbQuery costed(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS WHERE LABOR_COSTED = 1"));
    costed.open();
    if (costed.value(0).toInt() != items)
        qFatal("%d of %d hour items costed", costed.value(0).toInt(), items);
    // These tables are read whole, without a condition, which relies on the closing being the only
    // writer of vouchers and links in this book.
    written.voucher = rowsOf(QStringLiteral("SELECT * FROM JOURNAL_VOUCHERS")).value(0);
    written.items = rowsOf(QStringLiteral("SELECT * FROM JOURNAL_VOUCHER_ITEMS"));
    written.links = rowsOf(QStringLiteral("SELECT * FROM RECORDS_RELEATED_TO_ME"));
    // Each global pointer is cleared before its module is deleted, so none is left pointing at a
    // deleted object. The order is the reverse of the creation.
    dmExtraSale = nullptr;
    delete module;
    dmExtra = nullptr;
    delete extra;
    CloseBenchModules();
    return elapsed;
}

// The connection is opened before the clock starts; preparing the statements and committing are
// part of the time. The hour items are read and priced here, while the voucher, its items and its
// links are copied from what ours wrote.
qint64 closeRaw(const QString& file, int items, const Written& ours)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;
    timer.start();
    ITransaction* transaction = fb.startTransaction();
    BenchRaw::RawStatement select(fb, transaction,
                                  QStringLiteral("SELECT WORKED_DATE, EMPLOYEE_ID, ITEM_NO, WORKED_HOURS, RATE, RATE_FACTOR FROM"
                                                 " PA_WORKED_DAY_HOURS WHERE JOB_ID = :JOB AND COST_ID = :COST AND WORKED_DATE"
                                                 " BETWEEN :FIRST_DAY AND :LAST_DAY AND LABOR_COSTED = 0"));
    select.bind({{QStringLiteral("JOB"), Job},
                 {QStringLiteral("COST"), Cost},
                 {QStringLiteral("FIRST_DAY"), toDayNumber(monthStart())},
                 {QStringLiteral("LAST_DAY"), toDayNumber(BenchMonthEnd(monthStart()))}});
    // The rows arrive by column: the first index is the place in the SELECT list, the second the
    // row. So numbers[3] holds the hours, numbers[4] the rates and numbers[5] the factors.
    BenchRaw::RawStatement::Columns rows;
    // The loop below runs to items, so the fetch must have returned exactly that many rows.
    if (select.fetch(transaction, rows) != items)
        qFatal("The raw path read other hour items");
    // Prepared once and run for each item. Day, employee and item number pick the row, and the
    // test on LABOR_COSTED leaves an item that is already costed alone.
    BenchRaw::RawStatement mark(fb, transaction,
                                QStringLiteral("UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 1 WHERE WORKED_DATE = :DAY AND"
                                               " EMPLOYEE_ID = :EMPLOYEE AND ITEM_NO = :ITEM AND LABOR_COSTED = 0"));
    qint64 labour = 0;
    for (int i = 0; i < items; ++i) {
        // Each division by 10000 takes out the extra scale left by a multiplication and cuts off
        // any remainder. Here 80000 * 150000 / 10000 is 1200000, and the factor 10000 leaves it
        // so: 120 per item, or 120,000 for 1,000 items.
        labour += rows.numbers[3][size_t(i)] * rows.numbers[4][size_t(i)] / 10000 * rows.numbers[5][size_t(i)] / 10000;
        mark.set(0, rows.numbers[0][size_t(i)]);
        mark.set(1, rows.numbers[1][size_t(i)]);
        mark.set(2, rows.numbers[2][size_t(i)]);
        mark.execute(transaction);
    }
    // The sum is already in scaled units and is taken over as it is. The same amount goes to the
    // job cost and to the salary summary.
    const QVariant amount = QVariant::fromValue(Money::fromRaw(labour));
    BenchRaw::RawStatement jobCost(fb, transaction,
                                   QStringLiteral("UPDATE JOB_COSTS SET LABOR_COST = LABOR_COST + :LABOUR WHERE JOB_ID = 1 AND COST_ID = 1001"));
    jobCost.bind({{QStringLiteral("LABOUR"), amount}});
    jobCost.execute(transaction);
    // The header is copied so that POSTED can be set to 0. The voucher goes in unposted, its items
    // follow, and only then does the update below give POSTED the value ours ended with.
    QVariantMap header = ours.voucher;
    const QVariant posted = header.value(QStringLiteral("POSTED"));
    header.insert(QStringLiteral("POSTED"), 0);
    BenchRaw::RawStatement voucher(fb, transaction, insertOf(QStringLiteral("JOURNAL_VOUCHERS"), header));
    voucher.bind(header);
    voucher.execute(transaction);
    // The statement is shaped by the first item, so the list must not be empty. All items come
    // from one SELECT and have the same columns, so one statement serves them all.
    if (!ours.items.isEmpty()) {
        BenchRaw::RawStatement item(fb, transaction, insertOf(QStringLiteral("JOURNAL_VOUCHER_ITEMS"), ours.items.first()));
        for (const QVariantMap& row : ours.items) {
            item.bind(row);
            item.execute(transaction);
        }
    }
    BenchRaw::RawStatement post(fb, transaction, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = :POSTED WHERE VOUCHER_ID = :ID"));
    post.bind({{QStringLiteral("POSTED"), posted}, {QStringLiteral("ID"), header.value(QStringLiteral("VOUCHER_ID"))}});
    post.execute(transaction);
    for (const QVariantMap& row : ours.links) {
        BenchRaw::RawStatement link(fb, transaction, insertOf(QStringLiteral("RECORDS_RELEATED_TO_ME"), row));
        link.bind(row);
        link.execute(transaction);
    }
    BenchRaw::RawStatement job(fb, transaction, QStringLiteral("UPDATE JOBS SET CLOSED = 1, RELEATED_REC_REF = :ENTRY WHERE JOB_ID = 1"));
    // The job refers to the entry of the first link. With no links, value(0) gives an empty map
    // and the value bound is an invalid QVariant.
    job.bind({{QStringLiteral("ENTRY"), ours.links.value(0).value(QStringLiteral("ENTRY_ID"))}});
    job.execute(transaction);
    // The row for this period and employee is updated if it exists and inserted if not. The amount
    // replaces what was there; it is not added to it.
    BenchRaw::RawStatement summary(fb, transaction,
                                   QStringLiteral("UPDATE OR INSERT INTO PA_SALARY_DETAILS (PERIOD_ID, EMPLOYEE_ID, WIP_AMOUNT)"
                                                  " VALUES (1, 1, :AMOUNT) MATCHING (PERIOD_ID, EMPLOYEE_ID)"));
    summary.bind({{QStringLiteral("AMOUNT"), amount}});
    summary.execute(transaction);
    // Everything above becomes permanent in this one step, which is still inside the measured
    // time.
    transaction->commit(fb.status());
    fb.check();
    return timer.nsecsElapsed();
}

QString microseconds(double nanoseconds)
{
    return QString::number(nanoseconds / 1e3, 'f', 1);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    int largest = 100000;
    // Text that is not a number converts to 0 and is passed over like any value below 1,000. If
    // several sizes are given, the last one counts.
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() >= 1000)
            largest = arg.toInt();
    double firstPerItem = 0;
    // Sizes grow tenfold from 1,000 and stop at the last one not above largest: 50000 runs 1,000
    // and 10,000 only.
    for (int items = 1000; items <= largest; items *= 10) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(items));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(items));
        makeBook(oursFile, items);
        makeBook(rawFile, items);
        Written written;
        // Ours has to run first, since the raw path repeats the rows it leaves in written.
        const qint64 ours = closeOurs(oursFile, items, written);
        const qint64 raw = closeRaw(rawFile, items, written);
        const double perItem = double(ours) / items;
        // The 1,000-item run sets the base and prints 1.00x. If it took 20 us an item and a later
        // size 23 us, that size would print 1.15x.
        if (firstPerItem == 0)
            firstPerItem = perItem;
        out << QStringLiteral("job closing, %1 hour items, embedded: %2 us/item, raw %3 us/item, ratio %4x (goal 3x);"
                              " per item against 1,000 items %5x (goal within 1.2x)\n")
                   .arg(items)
                   .arg(microseconds(perItem), microseconds(double(raw) / items))
                   .arg(double(ours) / double(raw), 0, 'f', 2)
                   .arg(perItem / firstPerItem, 0, 'f', 2);
        out.flush();
        QFile::remove(oursFile);
        QFile::remove(rawFile);
    }
    return 0;
}
