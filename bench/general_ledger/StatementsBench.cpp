// The financial statements over a large book: 200 categories under a
// layout of four majors and 40 minors, 5,000 accounts over 10 branches
// with their balance cells of the year.
//
// Consolidated: the balance sheet and the income statement worked out and
// drawn (PrintSelectedStatements, the pages kept in memory), against the
// raw client API reading the layout and summing the same balance cells per
// heading in one query each. The two paths take turns; the figures are the
// medians of five.
//
// Series: the income statement of every branch, on books of 10 and 100
// branches (the same 5,000 accounts); the time per statement should stay
// the same (medians of three).
//
//   bench_statements

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportSystem.h"
#include "reports/FinanStatements.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>

using namespace Firebird;

namespace {
constexpr int Accounts = 5000;
constexpr int CategoriesPerClass = 50;
constexpr int MinorsPerMajor = 10;
// The last period the statements cover. It sets the end date in choices and, in raw, both the
// period cell that is read and how many cells the year-to-date sum adds.
constexpr int ToPeriod = 6;

// Class and position make the id: class 2, n 49 gives 2050. Ids of different classes can't collide
// while n stays below 999.
int category(int cls, int n)
{
    return cls * 1000 + n + 1;
}

// Setup rows go in through the ordinary connection, the bulk rows through the raw API. The figures
// depend on the account id alone, so books with different branch counts hold the same balances,
// spread over other branches.
void makeBook(const QString& file, int branches)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    // Starts at 2, so branch 1 must already be in the book: accounts are assigned to it below as
    // well.
    for (int branch = 2; branch <= branches; ++branch)
        connection.execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT)"
                                          " VALUES (%1, 'Branch %1', 40, 5)").arg(branch));
    const char* titles[] = {"Assets", "Liabilities", "Revenue", "Expenses"};
    for (int cls = 1; cls <= 4; ++cls) {
        // The repeated %1 puts the class number into both MAJOR_ID and ACCOUNT_T, so major 3 is
        // the heading of class 3.
        connection.execute(QStringLiteral("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (%1, '%2', %1)")
                               .arg(cls)
                               .arg(QLatin1String(titles[cls - 1])));
        for (int m = 0; m < MinorsPerMajor; ++m) {
            // Minors run from 100 to 109 for class 1, 200 to 209 for class 2 and so on, which
            // leaves 299 free for the net income line.
            const int minor = cls * 100 + m;
            connection.execute(QStringLiteral("INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (%1, %2, 'Group %1')")
                                   .arg(minor)
                                   .arg(cls));
        }
        for (int n = 0; n < CategoriesPerClass; ++n) {
            connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (%1, 'Category %1', %2, 1)")
                                   .arg(category(cls, n))
                                   .arg(cls));
            // The remainder deals the categories out over the ten minors, five to each: minor 100
            // gets 1001, 1011, 1021, 1031 and 1041.
            connection.execute(QStringLiteral("INSERT INTO FINANCIAL_BAL_SHEET_ITEMS (FINANCIAL_ID, PARENT_ID, SELECTED, NODE_LEVEL)"
                                              " VALUES (%1, %2, 1, 2)")
                                   .arg(category(cls, n))
                                   .arg(cls * 100 + n % MinorsPerMajor));
        }
    }
    // The liability major's last minor prints the net income.
    connection.execute(QStringLiteral("INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (299, 2, 'Net income')"));
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* transaction = fb.startTransaction();
    RawInsert account(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                          " VALUES (?, ?, ?, ?, '00000')");
    // The column list and its markers grow together: three fixed columns and twelve periods make
    // 15 parameters, numbered 0 to 14 when they are set below.
    QByteArray sql = "INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE";
    QByteArray marks = "?, ?, ?";
    for (int k = 1; k <= 12; ++k) {
        sql += ", PERIOD" + QByteArray::number(k) + "_BALANCE";
        marks += ", ?";
    }
    RawInsert cells(fb, sql + ") VALUES (" + marks + ")");
    for (int id = 1; id <= Accounts; ++id) {
        // Class comes from the remainder and category from the quotient, so each category gets 25
        // accounts. Id 7 has remainder 3 and quotient 1: class 4, category 4002.
        const int cls = 1 + id % 4;
        account.set(0, id)
            .setText(1, QByteArray::number(id))
            .set(2, category(cls, (id / 4) % CategoriesPerClass))
            .set(3, 1 + id % branches)
            .execute(transaction);
        // Amounts are integers scaled by 10,000, so id 100 opens with 11 units, stored as 110000.
        cells.set(0, id).set(1, BenchYearStart()).set(2, qint64(id % 89) * 10000);
        // Parameters 3 to 14 are periods 1 to 12. The remainder less 50 keeps each cell between
        // -50 and 50 units; id 1 in period 1 gives 10 - 50 = -40.
        for (unsigned k = 3; k < 15; ++k)
            cells.set(k, qint64((id * 7 + int(k)) % 101 - 50) * 10000);
        cells.execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

// The statements drawn and kept, nothing shown.
struct KeptPages : ReportInteraction {
    bool showStatus(const QString&, const ReportSystem&) override { return true; }
};

// Consolidated asks for one statement over the branches together; otherwise allBranches asks for
// one per branch. The period range runs from the first month's end to the sixth's, five months
// after the start month.
TStatementChoices choices(TStatementKind kind, bool consolidated)
{
    TStatementChoices choices;
    choices.fiscalYear = BenchYearStart();
    const QDate start = fromDayNumber(choices.fiscalYear);
    choices.fromPeriod = BenchMonthEnd(start);
    choices.toPeriod = BenchMonthEnd(start.addMonths(ToPeriod - 1));
    choices.kind = kind;
    choices.consolidated = consolidated;
    choices.allBranches = !consolidated;
    return choices;
}

// Needs the ledger modules open on the book. The clock starts after the report system is set up
// and is read before its kept pages are released, so neither is timed.
qint64 ours(int& statements)
{
    ReportSystem system;
    system.setShowSetup(false);
    QElapsedTimer timer;
    timer.start();
    statements = PrintSelectedStatements(choices(TStatementKind::BalanceSheet, true), system)
                 + PrintSelectedStatements(choices(TStatementKind::IncomeStatement, true), system);
    return timer.nsecsElapsed();
}

// The layout's headings read, then per heading one query summing the
// period's cell and the year through it over the heading's categories;
// the net income (classes 3 and 4) for the balance sheet.
qint64 raw(const QString& file, qint64& sum)
{
    // Started before the attachment, so connecting, preparing the statements and committing all
    // count in the raw time.
    QElapsedTimer timer;
    timer.start();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* transaction = fb.startTransaction();
    BenchRaw::RawStatement layout(fb, transaction,
                                  QStringLiteral("SELECT I.PARENT_ID, I.FINANCIAL_ID, M.ACCOUNT_T FROM FINANCIAL_BAL_SHEET_ITEMS I"
                                                 " JOIN MINOR_BAL_SHEET_ITEMS N ON N.MINOR_ID = I.PARENT_ID"
                                                 " JOIN MAJOR_BAL_SHEET_ITEMS M ON M.MAJOR_ID = N.PARENT_ID"
                                                 " WHERE I.SELECTED = 1 AND I.NODE_LEVEL = 2 ORDER BY I.PARENT_ID"));
    BenchRaw::RawStatement::Columns headings;
    const qint64 rows = layout.fetch(transaction, headings);
    // Gathers category ids under their minor heading. Minor 299 has no categories and the layout
    // query joins from the category items, so it never becomes a key here.
    QMap<qint64, QStringList> categories;
    for (qint64 row = 0; row < rows; ++row)
        categories[headings.numbers[0][row]] << QString::number(headings.numbers[1][row]);
    // Opening balance plus periods 1 to 6. Each term has its own COALESCE because a single null
    // cell would otherwise make the whole row's sum null.
    QString toDate = QStringLiteral("COALESCE(B.OPEN_BALANCE, 0)");
    for (int k = 1; k <= ToPeriod; ++k)
        toDate += QStringLiteral(" + COALESCE(B.PERIOD%1_BALANCE, 0)").arg(k);
    const QString cells = QStringLiteral("SELECT SUM(COALESCE(B.PERIOD%1_BALANCE, 0)), SUM(%2) FROM ACCOUNTS A JOIN GL_ACC_BALANCES B"
                                         " ON B.ACCOUNT_ID = A.ACCOUNT_ID AND B.FISCAL_YEAR_START = :YEAR ")
                              .arg(ToPeriod)
                              .arg(toDate);
    // Prepares and runs a new statement per call, since the category list is part of the SQL text.
    // It is called once for the net income and once for each of the 40 minors, 41 queries in all.
    const auto total = [&](const QString& where) {
        BenchRaw::RawStatement statement(fb, transaction, cells + where);
        statement.bind({{QStringLiteral("YEAR"), BenchYearStart()}});
        BenchRaw::RawStatement::Columns figures;
        statement.fetch(transaction, figures);
        sum += figures.numbers[0][0] + figures.numbers[1][0];
    };
    // The balance sheet's net income, then every heading once (each
    // statement takes its own half).
    total(QStringLiteral("JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID WHERE F.CLASS IN (3, 4)"));
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        total(QStringLiteral("WHERE A.FINANCIAL_ID IN (%1)").arg(it.value().join(u',')));
    transaction->commit(fb.status());
    fb.check();
    return timer.nsecsElapsed();
}

// Opens and closes the modules itself, so the caller must have closed those of an earlier book. A
// run's time is divided by the number of statements it produced, which makes books with 10 and 100
// branches comparable.
qint64 seriesPerStatement(const QString& file, int& statements)
{
    OpenBenchLedgerModules(file);
    std::vector<qint64> runs;
    for (int run = 0; run < 3; ++run) {
        ReportSystem system;
        system.setShowSetup(false);
        QElapsedTimer timer;
        timer.start();
        statements = PrintSelectedStatements(choices(TStatementKind::IncomeStatement, false), system);
        runs.push_back(timer.nsecsElapsed() / statements);
    }
    CloseBenchModules();
    return median(runs);
}
} // namespace

int main(int argc, char** argv)
{
    // Must be set before BenchStart creates the QApplication, because Qt picks its platform plugin
    // then; offscreen lets the pages be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto&& [folder, app, out] = BenchStart<QApplication>(argc, argv);
    // Installed before the first statement is printed, so that no run stops to show its pages.
    ReportSystem::setInteraction(std::make_unique<KeptPages>());

    const QString book = folder.filePath(QStringLiteral("STATEMENTS.FDB"));
    makeBook(book, 10);
    OpenBenchLedgerModules(book);
    std::vector<qint64> oursRuns, rawRuns;
    int statements = 0;
    qint64 sum = 0;
    // Alternating the paths lets a slow spell of the machine fall on both, and the median drops
    // the odd run out.
    for (int run = 0; run < 5; ++run) {
        oursRuns.push_back(ours(statements));
        rawRuns.push_back(raw(book, sum));
    }
    CloseBenchModules();
    out << QStringLiteral("consolidated balance sheet and income statement, 200 categories, 5,000 accounts, 10 branches,"
                          " embedded: %1 ms for %2 statements, raw client API one query per heading %3 ms, ratio %4x (goal 1.5x)\n")
               .arg(double(median(oursRuns)) / 1e6, 0, 'f', 1)
               .arg(statements)
               .arg(double(median(rawRuns)) / 1e6, 0, 'f', 1)
               .arg(ratio(median(oursRuns), median(rawRuns)));
    // Shows the first result before the two further books are built.
    out.flush();

    const QString ten = folder.filePath(QStringLiteral("TEN.FDB"));
    const QString hundred = folder.filePath(QStringLiteral("HUNDRED.FDB"));
    makeBook(ten, 10);
    makeBook(hundred, 100);
    int tenCount = 0, hundredCount = 0;
    const qint64 tenTime = seriesPerStatement(ten, tenCount);
    const qint64 hundredTime = seriesPerStatement(hundred, hundredCount);
    // Nanoseconds become milliseconds by 1e6. The ratio is the 100-branch time over the 10-branch
    // time, so 1.0 means a statement costs the same however many branches there are.
    out << QStringLiteral("income statement per branch: %1 statements %2 ms each, %3 statements %4 ms each;"
                          " time per statement ratio %5x (goal within 1.2x)\n")
               .arg(tenCount)
               .arg(double(tenTime) / 1e6, 0, 'f', 2)
               .arg(hundredCount)
               .arg(double(hundredTime) / 1e6, 0, 'f', 2)
               .arg(ratio(hundredTime, tenTime));
    return 0;
}
