// Every employee's pay check of a pay period printed to PDF files, one file
// an employee, over 100 and 1,000 employees: ours reads the check (the
// employee, his ten head amounts, the net pay in words with the paying
// bank's currency) and runs the report "Employee pay check" of the payroll
// family to the file; raw draws the same texts at fixed places with
// QPdfWriter and QPainter, one file an employee, from the checks read
// beforehand (not timed). The time an employee should stay flat from 100
// to 1,000 (linear). Embedded books, best of three.
//
//   bench_emp_pay_checks

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "reports/EmpPayCheckPrint.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

using namespace Firebird;

namespace {
// Fills a new book with employees, one pay period and an amount for each of these ten heads, then
// times printing the checks to PDF in two ways. run does this for one size: makeBook writes the
// data, the modules are opened on the book, the checks are read into memory, and the two paths
// then print them in turn for three rounds. drawRaw works from those checks alone and needs no
// database. main compares the two sizes, so the seconds an employee that run returns are what it
// needs.
constexpr int Heads = 10;

void makeBook(const QString& file, int employees)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const QDate start(QDate::currentDate().year(), 1, 1);
    // The unit names reach the check through a chain of keys: the pay period names bank 1, and the
    // bank names currency 1. A break in it would take the currency out of the net pay in words.
    connection.execute(QStringLiteral("UPDATE CURRENCY SET UNIT_IDENT = 'Riyals', FRAC_IDENT = 'Halalas' WHERE CURRENCY_ID = 1"));
    connection.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID) VALUES (1, 'Gulf Bank', '100', 1)"));
    // The period covers January of the current year. LAST_DATE is bound as a day number, while
    // START_DATE and PERIOD are bound as dates. Its id 1 is repeated as a literal in the amounts
    // insert and in the calls that read and print the checks.
    connection.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                      " FISCAL_YEAR, AMOUNT, POSTED, PERIOD_CYCLE, BANK_ID) VALUES (1, 1, 1, :S, :L, :P, :Y, 0, 3, 1, 1)"),
                       {{QStringLiteral("S"), start},
                        {QStringLiteral("L"), toDayNumber(BenchMonthEnd(start))},
                        {QStringLiteral("P"), BenchMonthEnd(start)},
                        {QStringLiteral("Y"), BenchYearStart()}});
    // Heads 4 and 8 get PAY_HD_TYPE 1 and the other eight get 2, so each check mixes both types.
    for (int head = 1; head <= Heads; ++head)
        connection.execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (:H, :D, :T)"),
                           {{QStringLiteral("H"), head},
                            {QStringLiteral("D"), QStringLiteral("Head %1").arg(head)},
                            {QStringLiteral("T"), head % 4 == 0 ? 1 : 2}});
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAY_PERIOD, PAYROLL_WAGE_TYPE, SALARY, ADDRESS1, ADDRESS2, CITY, ZIP_CODE) VALUES (?,"
                           " 'Worker', ?, ?, 1, 1, 1, 0, 1, 1, 3000, 'Olaya Street', 'Building 7', 'Riyadh', '11564')");
    RawInsert amount(fb, "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (1, ?, ?, ? * 100)");
    ITransaction* transaction = fb.startTransaction();
    for (int id = 1; id <= employees; ++id) {
        // Employee 1 gets amounts but no insert here, so the new book must already hold that
        // employee; the salary and address set above apply from id 2 on.
        if (id > 1) {
            const QByteArray text = QByteArray::number(id);
            employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).execute(transaction);
        }
        // The amount is (head + id % 7) * 100, multiplied in the statement. Employee 9 has 9 % 7 =
        // 2, so head 1 gets 300 and head 10 gets 1,200; over all employees the amounts lie between
        // 100 and 1,600.
        for (int head = 1; head <= Heads; ++head)
            amount.set(0, id).set(1, head).set(2, head + id % 7).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

// The check's texts at the places of the report's layout (inches).
void drawRaw(const EmpPayCheck& check, const QString& fileName)
{
    QPdfWriter writer(fileName);
    // At 1,200 dots an inch the helper below turns inches into device units by the same factor:
    // 0.5 inch is 600. Changing the resolution means changing that factor and the one in drawLine
    // too.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer, so it is destroyed first and ends the document while the writer
    // still exists. The file is therefore finished inside the timed call.
    QPainter painter(&writer);
    const auto at = [&painter](double x, double y, const QString& text) { painter.drawText(QPointF(x * 1200, y * 1200), text); };
    QFont plain(QStringLiteral("DejaVu Sans"), 9);
    QFont bold = plain;
    bold.setBold(true);
    painter.setFont(bold);
    at(0.5, 0.8, QStringLiteral("Ledger Test Co"));
    at(3.2, 1.1, QStringLiteral("Employee pay check"));
    at(0.5, 1.5, QStringLiteral("Pay period"));
    at(0.5, 1.75, QStringLiteral("Employee"));
    painter.setFont(plain);
    at(1.9, 1.5, check.Period);
    at(1.9, 1.75, QString::number(check.EmployeeId));
    at(2.7, 1.75, check.Name);
    at(1.9, 1.95, check.Address12);
    at(1.9, 2.15, check.CityCont);
    painter.setFont(bold);
    at(0.5, 2.6, QStringLiteral("Item No"));
    at(1.5, 2.6, QStringLiteral("Salary Head Name"));
    at(6.5, 2.6, QStringLiteral("Amount"));
    painter.drawLine(QPointF(0.5 * 1200, 2.67 * 1200), QPointF(7.57 * 1200, 2.67 * 1200));
    painter.setFont(plain);
    // Ten items take the rows from 2.9 to 4.7 inches and leave y at 4.9, which puts the net pay at
    // 5.0 and the words at 5.3. No new page is ever started, so the items must fit on one sheet.
    double y = 2.9;
    for (const PayStatementAmount& item : check.Items) {
        at(0.5, y, QString::number(item.HeadId));
        at(1.5, y, item.Head);
        at(6.5, y, QString::number(item.Amount.toDouble(), 'f', 2));
        y += 0.2;
    }
    painter.setFont(bold);
    at(1.5, y + 0.1, QStringLiteral("Net pay"));
    at(6.5, y + 0.1, QString::number(check.NetPay.toDouble(), 'f', 2));
    at(0.5, y + 0.4, QStringLiteral("The sum of"));
    painter.setFont(plain);
    at(1.9, y + 0.4, check.AmountInWords);
}

struct Figures {
    double ours = 0, raw = 0; // seconds an employee
};

Figures run(const QString& folder, int employees)
{
    const QString book = folder + QStringLiteral("/PAY%1.FDB").arg(employees);
    makeBook(book, employees);
    OpenBenchLedgerModules(book);
    std::vector<EmpPayCheck> checks;
    for (int id = 1; id <= employees; ++id)
        checks.push_back(ReadEmpPayCheck(dmMis->sqlConn, 1, id, false));
    std::vector<qint64> ours, raw;
    QElapsedTimer timer;
    // Each round writes to the same file names again, and the prefixes keep the two paths from
    // overwriting each other's files.
    for (int round = 0; round < 3; ++round) {
        timer.start();
        for (int id = 1; id <= employees; ++id)
            PrintEmpPayCheck(dmMis->sqlConn, 1, id, folder + QStringLiteral("/ours-%1.pdf").arg(id));
        ours.push_back(timer.nsecsElapsed());
        timer.start();
        for (const EmpPayCheck& check : checks)
            drawRaw(check, folder + QStringLiteral("/raw-%1.pdf").arg(check.EmployeeId));
        raw.push_back(timer.nsecsElapsed());
    }
    CloseBenchModules();
    // The shortest round is the one least disturbed by other load on the machine. A best round of
    // 2 s for 100 employees returns 0.02, printed as 20.00 ms.
    return {seconds(*std::min_element(ours.begin(), ours.end())) / employees,
            seconds(*std::min_element(raw.begin(), raw.end())) / employees};
}
} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // before BenchStart; offscreen lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto&& [folder, app, out] = BenchStart<QGuiApplication>(argc, argv);
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    StopAtAnyQuestion();
    Figures figures[2];
    const int sizes[2] = {100, 1000};
    for (int n = 0; n < 2; ++n) {
        figures[n] = run(folder.path(), sizes[n]);
        out << QStringLiteral("%1 employees' pay checks, one PDF file each: ours %2 ms, raw QPdfWriter %3 ms an employee,"
                              " ratio %4x (goal 1.5x)\n")
                   .arg(sizes[n])
                   .arg(figures[n].ours * 1e3, 0, 'f', 2)
                   .arg(figures[n].raw * 1e3, 0, 'f', 2)
                   .arg(figures[n].ours / figures[n].raw, 0, 'f', 2);
        // Shows the figures for 100 employees before the much longer run over 1,000 begins.
        out.flush();
    }
    // Times of 20 ms at 100 and 22 ms at 1,000 would print 1.10x.
    out << QStringLiteral("time an employee at 1,000 against 100: ours %1x, raw %2x (goal within 1.2x: linear)\n")
               .arg(figures[1].ours / figures[0].ours, 0, 'f', 2)
               .arg(figures[1].raw / figures[0].raw, 0, 'f', 2);
    ApplicData::FinalizeApplicData();
    return 0;
}
