// Payment processing of a posted pay period over N employees (N = 500 and
// 5,000), each step against the raw Firebird client API writing the same
// rows in one transaction; and the time per employee at 5,000 against that
// at 500.
//
// The book: branch 1, pay period 77 of March in state 3, the paying bank 3
// on its ledger account, payee bank 5 and beneficiary 1 (at bank 5); N
// salaried employees banked at bank 5, each with an earning, a deduction,
// a statutory deduction and an employer's share to the beneficiary, their
// head amounts as the salary run stores them.
//
// Generate: ours GeneratePayments on the program's data modules (the median
// of five; a run made again replaces the one before); raw: in one
// transaction the period marked, the old lists and checks deleted, the
// inputs read as ours reads them, the N + 1 checks, the two lists with the
// bytes ours stored, and the period's journal buffer. Post: ours
// PostPayments once; raw: the voucher with the items ours wrote, its link,
// the checks posted and the period's state.
//
//   bench_pay_payments

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "payroll/PayPayments.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <map>
#include <memory>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {

// Only the calls to GeneratePayments and PostPayments take this constant. The SQL texts below
// spell out 77, so the two have to change together.
constexpr qint64 Period = 77;
constexpr int Turns = 5;

// Follows the current year, so the book's dates depend on the day of the run. The period's last
// day is derived from it: a month on is 1 April, a day back is 31 March.
QDate march1()
{
    return QDate(QDate::currentDate().year(), 3, 1);
}

// Heads: 1 earning 5000.5, 2 deduction 200, 3 statutory deduction 450, 4
// the employer's 550, the last two to beneficiary 1.
void makeBook(const QString& file, int employees)
{
    // The setup rows go in through a DbConnection, one statement at a time; the rows that grow
    // with the number of employees follow through the raw client in a single transaction.
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto exec = [&](const QString& sql, const QVariantMap& params = {}) { connection.execute(sql, params); };
    // Raised before each use, so the accounts are 1001 for category 1005, 1002 for 2100, 1003 for
    // 2150 and 1004 for 2160. Bank 3 below names account 1001 outright and so depends on the order
    // of this list.
    qint64 account = 1000;
    for (const int category : {1005, 2100, 2150, 2160}) {
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, :C, 1)"),
             {{QStringLiteral("ID"), category}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(category)},
              {QStringLiteral("C"), category == 1005 ? 1 : 2}});
        exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                            " VALUES (:ID, :NAME, :F, 1, '12000', 0)"),
             {{QStringLiteral("ID"), ++account}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)},
              {QStringLiteral("F"), category}});
    }
    // The value is the category 2100, not the account 1002 made under it.
    exec(QStringLiteral("UPDATE COMPANY SET SALARIES_PAYABLE_ACC = 2100"));
    exec(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID, LAST_CHECK_DIGIT) VALUES (3, 'Paying', '1', 1001, 0)"));
    exec(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (5, 'Payee bank')"));
    exec(QStringLiteral("INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME, BANK_ID, IBAN_NO) VALUES (1, 'Fund', 5, 'IBAN-F')"));
    // Each row holds the head's id, its PAY_HD_TYPE, its liability category and its beneficiary. A
    // 0 in the last two is stored as NULL, so head 1 has neither and head 2 has a category but no
    // beneficiary.
    const int heads[][4] = {{1, 2, 0, 0}, {2, 1, 2150, 0}, {3, 3, 2150, 1}, {4, 4, 2160, 1}};
    for (const auto& h : heads)
        exec(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD,"
                            " AMOUNT, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, LIABILITY_FINAN_CATID, BENEFICIARY_ID)"
                            " VALUES (:ID, 'Head', :T, 2, 1, 0, 1, 0, 0, :L, :B)"),
             {{QStringLiteral("ID"), h[0]}, {QStringLiteral("T"), h[1]}, {QStringLiteral("L"), h[2] ? QVariant(h[2]) : QVariant()},
              {QStringLiteral("B"), h[3] ? QVariant(h[3]) : QVariant()}});
    // POSTED = 3 with no CUTOFF_DATE is the state that the raw statements in runRaw test for, and
    // to which unpost returns the period.
    exec(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, FISCAL_YEAR,"
                        " AMOUNT, POSTED, PERIOD_CYCLE, BANK_ID) VALUES (77, 1, 1, :S, :L, :P, :Y, 0, 3, 1, 3)"),
         {{QStringLiteral("S"), march1()}, {QStringLiteral("L"), toDayNumber(march1().addMonths(1).addDays(-1))},
          {QStringLiteral("P"), march1().addMonths(1).addDays(-1)}, {QStringLiteral("Y"), BenchYearStart()}});
    // Employee 1 is already in the new book, so he is updated here and passed over by the insert
    // below. The ids thus run from 1 to N, and N employees are paid in all.
    exec(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 1, BANK_ID = 5, BANK_ACCOUNT = 'ACC-1' WHERE EMPLOYEE_ID = 1"));
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED, PAY_PERIOD, BANK_ID, BANK_ACCOUNT) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0, 1, 5, ?)");
    // The start date is the same for every head, and the registration number is made from the
    // employee's id.
    RawInsert head(fb, "INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT_SOURCE,"
                       " BENEFICIARY_REGISTRATION_NO) VALUES (?, ?, '2020-01-01', 0, ?)");
    RawInsert amount(fb, "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT, COMP_CONTRIBUTION)"
                         " VALUES (77, ?, ?, ?, ?)");
    ITransaction* transaction = fb.startTransaction();
    // Amounts in ten-thousandths, as the columns hold them.
    const qint64 amounts[][2] = {{50005000, 0}, {2000000, 0}, {4500000, 0}, {0, 5500000}};
    for (int id = 1; id <= employees; ++id) {
        const QByteArray text = QByteArray::number(id);
        // Employee 1 gets no row of his own here, but he does get his heads and amounts below.
        if (id > 1)
            employee.set(0, id).setText(1, "No " + text).setText(2, "W" + text).setText(3, "ACC-" + text).execute(transaction);
        for (int h = 1; h <= 4; ++h) {
            head.set(0, id).set(1, h).setText(2, "R-" + text).execute(transaction);
            // Parameter 2 is the employee's amount and 3 the employer's share. Head 1 stores
            // 50005000, which is 5000.5; head 4 stores 0 and 5500000, which is 550. With four
            // heads each, 5,000 employees make 20,000 rows in this table.
            amount.set(0, id).set(1, h).set(2, amounts[h - 1][0]).set(3, amounts[h - 1][1]).execute(transaction);
        }
    }
    transaction->commit(fb.status());
    fb.check();
}

// What ours wrote, for the raw path to write again.
struct Written {
    // A beneficiary, employee or bank of 0 stands for NULL; runRaw turns it back when it binds the
    // row.
    std::vector<std::tuple<qint64, int, int, int, Money, int, QString>> checks;  // id, payment, benef, employee, amount, bank, iban
    // The bytes are the list's blob as ours stored it, so that the raw path writes the same volume
    // without building it.
    std::vector<std::tuple<qint64, int, Money, QByteArray, int>> lists;          // id, bank, amount, bytes, benef
    QByteArray buffer;
    std::vector<std::tuple<qint64, QString>> vouchers;
    // Voucher id, item number, account and amount. The items of all vouchers are in this one list.
    std::vector<std::tuple<qint64, int, qint64, Money>> items;
};

// Has to run after runOurs has posted and before unpost, which deletes the vouchers and items read
// here. Each query has a fixed order, so the raw path inserts the rows by ascending id.
Written readWritten(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    Written w;
    // COALESCE turns the missing ids into 0, the mark for NULL that Written uses.
    DbQuery q(connection, QStringLiteral("SELECT CHECK_ID, EMPLOYEE_PAYMENT, COALESCE(BENEFICIARY_ID, 0), COALESCE(EMPLOYEE_ID, 0),"
                                         " AMOUNT, COALESCE(BANK_ID, 0), IBAN FROM PA_PAYMENT_CHECKS ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        w.checks.emplace_back(q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                              moneyOf(q.value(4)), q.value(5).toInt(), q.value(6).toString());
    q.setSql(QStringLiteral("SELECT TRANS_ID, COALESCE(BANK_ID, 0), AMOUNT, EMP_LIST, COALESCE(BENEFICIARY_ID, 0)"
                            " FROM PA_BANK_WAGES_LISTS ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        w.lists.emplace_back(q.value(0).toLongLong(), q.value(1).toInt(), moneyOf(q.value(2)), q.value(3).toByteArray(),
                             q.value(4).toInt());
    q.setSql(QStringLiteral("SELECT CHECK_JOUR_VOUCH_FILE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77"));
    // Period 77 is a single row that makeBook has put in, so there is no loop here.
    q.open();
    w.buffer = q.value(0).toByteArray();
    // SUB_LEDGER 802 picks out the vouchers of the posting. The raw header writes the same number,
    // and unpost deletes by it.
    q.setSql(QStringLiteral("SELECT VOUCHER_ID, DESCRIPTION FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 802 ORDER BY 1"));
    for (q.open(); !q.eof(); q.next())
        w.vouchers.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    q.setSql(QStringLiteral("SELECT I.VOUCHER_ID, I.ITEM_NO, I.ACCOUNT_ID, I.AMOUNT FROM JOURNAL_VOUCHER_ITEMS I"
                            " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.SUB_LEDGER = 802 ORDER BY 1, 2"));
    for (q.open(); !q.eof(); q.next())
        w.items.emplace_back(q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong(), moneyOf(q.value(3)));
    return w;
}

// Nanoseconds: generate is the median of the turns, post a single run.
struct Figures {
    qint64 generate = 0, post = 0;
};

// Generates Turns times on the same period and then posts what the last turn left. The modules are
// opened before the first timing and closed after the last, so neither is counted, and they are
// closed before the caller reads the book over a connection of its own.
Figures runOurs(const QString& file, int employees)
{
    OpenBenchLedgerModules(file);
    StopAtAnyQuestion();
    Figures ours;
    std::vector<qint64> runs;
    QElapsedTimer timer;
    for (int turn = 0; turn < Turns; ++turn) {
        timer.restart();
        // The callback takes no part in the measurement: it returns true at once.
        const auto result = GeneratePayments(Period, [] { return true; });
        runs.push_back(timer.nsecsElapsed());
        // One check for each employee and one for the beneficiary, so 501 for 500 employees. The
        // time has already been taken, and a run without a result counts as 0 checks and ends the
        // program.
        if (!result || result->Checks != employees + 1)
            qFatal("The generation made %d checks for %d employees", result ? result->Checks : 0, employees);
    }
    ours.generate = median(runs);
    // Posting moves the period out of the state it starts from, and unpost would be needed before
    // a second run; so it is timed once.
    timer.restart();
    PostPayments(Period);
    ours.post = timer.nsecsElapsed();
    CloseBenchModules();
    return ours;
}

// Back to generated and unposted, untimed, for the raw path's turns.
void unpost(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    // The links and the items are found through the vouchers, so the vouchers must be deleted
    // last; with them gone the subqueries would find nothing and leave both behind.
    connection.execute(QStringLiteral("DELETE FROM RECORDS_RELEATED_TO_ME WHERE RELEATED_TBL = 25 AND RELEATED_REC IN"
                                      " (SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 802)"));
    connection.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID IN"
                                      " (SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 802)"));
    connection.execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 802"));
    // Both values are needed again: the raw updates match the period only while POSTED is 3 and
    // CUTOFF_DATE is NULL. The lists and checks stay, for the first raw turn to delete as ours
    // deletes those of an earlier run.
    connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 3, CUTOFF_DATE = NULL WHERE PERIOD_ID = 77"));
}

// Writes the rows in w again, in the two steps that runOurs times. Every statement is prepared
// once beforehand, outside the timings, and then run with new values. The book must have been
// through unpost first, and employees must be the number it was made with.
Figures runRaw(const QString& file, const Written& w, int employees)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // Used for preparing only and committed before the first turn. The statements live on, and
    // each execute or fetch is given the transaction it belongs to.
    ITransaction* prepareIn = fb.startTransaction();
    const auto statement = [&](const char* sql) { return std::make_unique<RawStatement>(fb, prepareIn, QString::fromLatin1(sql)); };
    // Changes neither POSTED nor CUTOFF_DATE, so it matches the period again in every turn.
    auto mark = statement("UPDATE PA_PAY_PERIODS SET CHECK_DATE = CURRENT_DATE WHERE PERIOD_ID = 77 AND POSTED = 3"
                          " AND CUTOFF_DATE IS NULL");
    auto clearLists = statement("DELETE FROM PA_BANK_WAGES_LISTS WHERE PERIOD_ID = 77");
    auto clearChecks = statement("DELETE FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 77");
    // TERMINATED may be NULL, which counts as still employed.
    auto payees = statement("SELECT EMPLOYEE_ID, NAME, LAST_NAME, BANK_ID, BANK_ACCOUNT, SOCIAL_SECURITY_NO FROM EMPLOYEES"
                            " WHERE BRANCH_ID = 1 AND PAY_PERIOD = 1 AND COALESCE(TERMINATED, 0) <> 1 ORDER BY EMPLOYEE_ID");
    // Takes the whole table without a condition: four rows an employee, 2,000 for 500.
    auto heads = statement("SELECT EMPLOYEE_ID, HEAD_ID, BENEFICIARY_ID, BENEFICIARY_REGISTRATION_NO FROM PA_EMP_SALARY_HEADS");
    auto amounts = statement("SELECT EMPLOYEE_ID, HEAD_ID, AMOUNT, COMP_CONTRIBUTION FROM PA_EARN_DEDUT_AMOUNTS"
                             " WHERE PAY_PERIOD_ID = 77 ORDER BY EMPLOYEE_ID, HEAD_ID");
    auto check = statement("INSERT INTO PA_PAYMENT_CHECKS (CHECK_ID, PERIOD_ID, EMPLOYEE_PAYMENT, BENEFICIARY_ID, EMPLOYEE_ID,"
                           " ISSUED_ON, AMOUNT, CURRENCY_ID, CHECK_STATUS, BANK_ID, IBAN, CHECK_BANK_ID)"
                           " VALUES (:ID, 77, :P, :B, :E, CURRENT_DATE, :A, 1, 0, :BANK, :IBAN, 3)");
    auto list = statement("INSERT INTO PA_BANK_WAGES_LISTS (TRANS_ID, PERIOD_ID, BANK_ID, AMOUNT, EMP_LIST, BENEFICIARY_ID)"
                          " VALUES (:ID, 77, :BANK, :A, :LIST, :B)");
    auto buffer = statement("UPDATE PA_PAY_PERIODS SET CHECK_JOUR_VOUCH_FILE = :F WHERE PERIOD_ID = 77");
    // The numbers that do not vary are literals, among them 77 as the source key and the
    // sub-ledger 802. Only the id, dates and description are bound.
    auto header = statement("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                            " LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE)"
                            " VALUES (:ID, :P, :Y, :AT, :D, 77, 8, 802, 10, 1, 1, 1, 0)");
    auto item = statement("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, :NO, :A, :AMOUNT)");
    // The fixed entry id 999999 is the one that the period's update below stores in
    // RELEATED_REC_REF.
    auto link = statement("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                          " VALUES (999999, 25, :V, 10, 77)");
    auto posted = statement("UPDATE PA_PAYMENT_CHECKS SET CHECK_STATUS = 1 WHERE PERIOD_ID = 77");
    // Needs the CHECK_DATE set by the generation, so the posting can only follow a generation that
    // was committed.
    auto state = statement("UPDATE PA_PAY_PERIODS SET POSTED = 5, CUTOFF_DATE = CURRENT_DATE, RELEATED_REC_REF = 999999"
                           " WHERE PERIOD_ID = 77 AND POSTED = 3 AND CHECK_DATE IS NOT NULL AND CUTOFF_DATE IS NULL");
    prepareIn->commit(fb.status());
    fb.check();

    Figures raw;
    std::vector<qint64> runs;
    QElapsedTimer timer;
    // Each turn is one whole transaction, its commit included in the time. The first deletes the
    // lists and checks that ours left, the later ones those of the turn before.
    for (int turn = 0; turn < Turns; ++turn) {
        timer.restart();
        ITransaction* in = fb.startTransaction();
        mark->execute(in);
        // The deletes come before the inserts because the rows written below carry the same ids as
        // those they replace.
        clearLists->execute(in);
        clearChecks->execute(in);
        // Filled by all three reads in turn. Apart from the number of payees the contents are not
        // used: the reads are there for their cost, since ours has to read the same inputs.
        RawStatement::Columns rows;
        if (payees->fetch(in, rows) != employees)
            qFatal("The raw path read too few employees");
        heads->fetch(in, rows);
        amounts->fetch(in, rows);
        // The three ids that may be missing go back from 0 to NULL here; for the beneficiary's
        // check that is the employee.
        for (const auto& [id, payment, benef, employee, value, bank, iban] : w.checks) {
            check->bind({{QStringLiteral("ID"), id}, {QStringLiteral("P"), payment},
                         {QStringLiteral("B"), benef ? QVariant(benef) : QVariant()},
                         {QStringLiteral("E"), employee ? QVariant(employee) : QVariant()},
                         {QStringLiteral("A"), QVariant::fromValue(value)}, {QStringLiteral("BANK"), bank ? QVariant(bank) : QVariant()},
                         {QStringLiteral("IBAN"), iban}});
            check->execute(in);
        }
        for (const auto& [id, bank, value, bytes, benef] : w.lists) {
            list->bind({{QStringLiteral("ID"), id}, {QStringLiteral("BANK"), bank ? QVariant(bank) : QVariant()},
                        {QStringLiteral("A"), QVariant::fromValue(value)}, {QStringLiteral("B"), benef ? QVariant(benef) : QVariant()}});
            // The blob is created in the same transaction as the row that refers to it, because
            // Firebird lets a new blob be stored only from the transaction that made it. It is
            // therefore bound apart from the plain values, and anew for each list.
            list->bindBlob(QStringLiteral("LIST"), in, bytes);
            list->execute(in);
        }
        buffer->bindBlob(QStringLiteral("F"), in, w.buffer);
        buffer->execute(in);
        in->commit(fb.status());
        fb.check();
        runs.push_back(timer.nsecsElapsed());
    }
    raw.generate = median(runs);

    // Posts the checks of the last turn, in a transaction of its own, and once only, as ours does.
    timer.restart();
    ITransaction* in = fb.startTransaction();
    const QDate period = march1().addMonths(1).addDays(-1);
    for (const auto& [id, description] : w.vouchers) {
        header->bind({{QStringLiteral("ID"), id}, {QStringLiteral("P"), period}, {QStringLiteral("Y"), BenchYearStart()},
                      {QStringLiteral("AT"), QDate::currentDate()}, {QStringLiteral("D"), description}});
        header->execute(in);
        // Goes through all the items and takes those of the current voucher, so a voucher's items
        // come right after its header and in the order of their numbers.
        for (const auto& [voucher, no, account, value] : w.items)
            if (voucher == id) {
                item->bind({{QStringLiteral("ID"), id}, {QStringLiteral("NO"), no}, {QStringLiteral("A"), account},
                            {QStringLiteral("AMOUNT"), QVariant::fromValue(value)}});
                item->execute(in);
            }
        link->bind({{QStringLiteral("V"), id}});
        link->execute(in);
    }
    // The checks and the period change in the transaction that writes the voucher, so the posting
    // is stored as a whole or not at all.
    posted->execute(in);
    state->execute(in);
    in->commit(fb.status());
    fb.check();
    raw.post = timer.nsecsElapsed();
    return raw;
}

// Takes nanoseconds. Dividing by 1e6 and by the employees gives milliseconds each: 2,000,000,000
// ns for 500 employees prints as 4.000 ms.
void report(QTextStream& out, const char* step, int employees, qint64 ours, qint64 raw)
{
    out << QStringLiteral("%1, %2 employees, embedded: %3 s (%4 ms an employee), raw client API writing the same rows %5 s,"
                          " ratio %6x (goal 3x)\n")
               .arg(QString::fromLatin1(step))
               .arg(employees)
               .arg(seconds(ours), 0, 'f', 3)
               .arg(double(ours) / 1e6 / employees, 0, 'f', 3)
               .arg(seconds(raw), 0, 'f', 3)
               .arg(ratio(ours, raw));
}

} // namespace

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    // Kept beyond the loop because the closing line compares the two sizes.
    std::map<int, Figures> ours;
    for (const int employees : {500, 5000}) {
        const QString file = folder.filePath(QStringLiteral("PAY%1.FDB").arg(employees));
        makeBook(file, employees);
        // The order of these four steps matters: ours generates and posts, its rows are read while
        // the voucher still exists, the posting is taken back, and only then can the raw path
        // write the same rows into the same book.
        ours[employees] = runOurs(file, employees);
        const Written written = readWritten(file);
        unpost(file);
        const Figures raw = runRaw(file, written, employees);
        report(out, "generate payments", employees, ours[employees].generate, raw.generate);
        report(out, "post payments", employees, ours[employees].post, raw.post);
        // Shows the figures for 500 employees before the much longer run for 5,000 begins.
        out.flush();
    }
    // Compares the generation of ours only. If 500 employees take 1 s and 5,000 take 11 s, that is
    // 2 ms against 2.2 ms each, and the line prints 1.10.
    out << QStringLiteral("generate payments, time an employee at 5000 against at 500: ratio %1x (goal within 1.2x)\n")
               .arg((double(ours[5000].generate) / 5000) / (double(ours[500].generate) / 500), 0, 'f', 2);
    return 0;
}
