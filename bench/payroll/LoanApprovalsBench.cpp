// The approval of loans, one transaction each, against the raw Firebird
// client API writing the same rows in one transaction each: 1,000 incidental advances of 500, each of another employee of
// branch 1, named to employee 1 (the logged-in user, payroll approval bit);
// the company's advances category with its head and the cash category.
// Ours: EmpLoans::Approve of every loan (the approval checks, the deduction
// head, the payment voucher with its two lines, the link and the loan
// marked). Raw: per loan the loan read, the head written, the keys of the
// voucher and the link counted on, the voucher's header and lines as ours
// wrote them, the link and the loan marked. Run by bench_employee_requests.

#include "bench/payroll/LoanApprovalsBench.h"
#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "payroll/EmpLoans.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QTextStream>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {

// Loan n belongs to employee n + 1 throughout, as employee 1 is the approver. readWritten and
// approveRaw keep loan n at index n - 1.
constexpr int Loans = 1000;
// approveRaw writes the head as a literal 40 in its SQL, so both have to change together.
constexpr int AdvanceHead = 40;

QDate requestDay()
{
    return QDate(QDate::currentDate().year(), 3, 10);
}

// Called once for each path, giving two files with the same contents. The raw path depends on
// this: it writes the keys, accounts and periods read from ours' file into its own without
// changing them.
void makeLoanBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto exec = [&](const QString& sql, const QVariantMap& params = {}) { connection.execute(sql, params); };
    // Raised before each use: category 1400 gets account 1001 and 1010 gets 1002. Both files
    // number them alike, so the account ids of ours' voucher lines also hold in the raw file.
    qint64 account = 1000;
    for (const int category : {1400, 1010}) {
        exec(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, :D, 1, 2)"),
             {{QStringLiteral("ID"), category}, {QStringLiteral("D"), QStringLiteral("Category %1").arg(category)}});
        exec(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                            " VALUES (:ID, :NAME, :F, 1, '12000', 0)"),
             {{QStringLiteral("ID"), ++account}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)},
              {QStringLiteral("F"), category}});
    }
    exec(QStringLiteral("UPDATE COMPANY SET EMPLOYEE_ADVANCES_ACC = 1400, CASHIER_ACC_CAT = 1010"));
    // Replaces the whole profile, leaving the single bit 256 (1 << 8) that the approval needs.
    exec(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 1"));
    // The head's liability category is the same 1400 that COMPANY names for employee advances.
    exec(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD,"
                        " RECURRING, LIABILITY_FINAN_CATID) VALUES (:H, 'Advances', 1, 1, 1, 0, 1400)"),
         {{QStringLiteral("H"), AdvanceHead}});
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert employee(fb, "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                           " TERMINATED) VALUES (?, 'Worker', ?, ?, 1, 1, 1, 0)");
    // Amounts are in raw units with four decimals, so 5000000 is 500. The deduction equals the
    // total, which makes it a loan of one instalment, to be taken from 1 March. The dates are the
    // same for all loans and so stand in the text as ISO literals.
    const QByteArray loanSql = QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, DEDUCTION, REQUEST_DATE,"
                                              " DEDUCTION_START_DATE, APPROVED_BY, ENTERED_BY, BRANCH_ID, APPROVED, LOAN_TYPE)"
                                              " VALUES (?, ?, 5000000, 5000000, '%1', '%2', 1, ?, 1, 0, 0)")
                                   .arg(requestDay().toString(Qt::ISODate), QDate(requestDay().year(), 3, 1).toString(Qt::ISODate))
                                   .toLatin1();
    // constData points into loanSql, which is therefore a named variable and not a temporary.
    RawInsert loan(fb, loanSql.constData());
    ITransaction* transaction = fb.startTransaction();
    // Employee and loan go in together, the employee first: n = 1 makes employee 2 and loan 1.
    // Each loan is entered by its own employee, so the one who enters is never the approver.
    for (int n = 1; n <= Loans; ++n) {
        const int id = n + 1;
        const QByteArray text = QByteArray::number(id);
        employee.set(0, id).setText(1, "No " + text).setText(2, text).execute(transaction);
        loan.set(0, n).set(1, id).set(2, id).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

// The modules are opened before the timer starts and closed after the time is taken, so neither
// counts. Closing them also ends this path's use of the file before readWritten connects to it.
qint64 approveOurs(const QString& file)
{
    OpenBenchLedgerModules(file);
    StopAtAnyQuestion();
    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= Loans; ++n) {
        // A new approval for each loan, so nothing carries over from the one before.
        EmpLoans::LoanApproval approval;
        approval.LoanId = n;
        approval.UserId = 1;
        // One instalment matches the deduction of the full 500 and the single month that
        // approveRaw gives the head.
        approval.Instalments = 1;
        EmpLoans::Approve(dmMis->sqlConn, approval);
    }
    const qint64 elapsed = timer.nsecsElapsed();
    CloseBenchModules();
    return elapsed;
}

// What ours wrote of each loan, which the raw path writes again.
struct WrittenLoan {
    // voucher is the VOUCHER_ID; group is the ENTRY_ID of the link, which the loan keeps in
    // RELEATED_REC_REF.
    qint64 voucher = 0, group = 0;
    QDate period;
    int fiscalYear = 0;
    QString description;
    std::vector<std::tuple<int, qint64, Money>> items;   // no, account, amount
};

// Collects in two queries what approveRaw needs, outside both timers: first one row a loan for the
// voucher's header, then one row a voucher line.
std::vector<WrittenLoan> readWritten(const QString& file)
{
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    // Sized in advance, so that a row finds its place by loan id and not by its order: loan 1 at
    // index 0, loan 1000 at 999.
    std::vector<WrittenLoan> loans(Loans);
    // The loan does not hold the voucher's key, so the way goes from its reference to the link and
    // from there to the voucher. These are inner joins: a loan without such a link gives no row,
    // and its entry keeps the zeros it started with.
    DbQuery q(connection, QStringLiteral("SELECT L.LOAN_ID, L.RELEATED_REC_REF, V.VOUCHER_ID, V.PERIOD, V.FISCAL_YEAR, V.DESCRIPTION"
                                         " FROM PA_EMP_LOANS L JOIN RECORDS_RELEATED_TO_ME R ON R.ENTRY_ID = L.RELEATED_REC_REF"
                                         " AND R.RELEATED_TBL = 25 JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = R.RELEATED_REC"
                                         " ORDER BY 1"));
    for (q.open(); !q.eof(); q.next()) {
        WrittenLoan& w = loans[size_t(q.value(0).toLongLong() - 1)];
        w.group = q.value(1).toLongLong();
        w.voucher = q.value(2).toLongLong();
        w.period = q.value(3).toDate();
        w.fiscalYear = q.value(4).toInt();
        w.description = q.value(5).toString();
    }
    // The same path through the link, now to the lines. Sorting by loan and then line number makes
    // items hold each voucher's lines in their order.
    q.setSql(QStringLiteral("SELECT L.LOAN_ID, I.ITEM_NO, I.ACCOUNT_ID, I.AMOUNT FROM PA_EMP_LOANS L"
                            " JOIN RECORDS_RELEATED_TO_ME R ON R.ENTRY_ID = L.RELEATED_REC_REF AND R.RELEATED_TBL = 25"
                            " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = R.RELEATED_REC ORDER BY 1, 2"));
    for (q.open(); !q.eof(); q.next())
        loans[size_t(q.value(0).toLongLong() - 1)].items.emplace_back(q.value(1).toInt(), q.value(2).toLongLong(),
                                                                         moneyOf(q.value(3)));
    return loans;
}

// written must come from a book made by the same makeLoanBook, with one entry for each loan. The
// keys are used as they are, which is possible because ours wrote them in another file.
qint64 approveRaw(const QString& file, const std::vector<WrittenLoan>& written)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    // Used for preparing alone and committed before the timer starts; the prepared statements
    // outlive it and run in each loan's own transaction.
    ITransaction* prepareIn = fb.startTransaction();
    const auto statement = [&](const char* sql) { return std::make_unique<RawStatement>(fb, prepareIn, QString::fromLatin1(sql)); };
    auto read = statement("SELECT EMPLOYEE_ID, TOTAL_AMOUNT, DEDUCTION, DEDUCTION_START_DATE FROM PA_EMP_LOANS WHERE LOAN_ID = :ID");
    auto head = statement("UPDATE OR INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY, AMOUNT_SOURCE,"
                          " AMOUNT, LOAN_ID) VALUES (:E, 40, :S, :END, 1, :A, :L) MATCHING (HEAD_ID, EMPLOYEE_ID)");
    // Only raises the counter. The new value is not read back, as the keys to be written are
    // already known from written.
    auto key = statement("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = :NAME");
    auto header = statement("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION, SOURCE_KEY,"
                            " LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE)"
                            " VALUES (:ID, :P, :Y, :AT, :D, :L, 8, 806, 212, 1, 1, 1, 0)");
    auto item = statement("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, :NO, :A, :AMOUNT)");
    auto link = statement("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, RELEATED_TBL, RELEATED_REC, I_AM_TBL, MY_REC_ID)"
                          " VALUES (:G, 25, :V, 212, :L)");
    auto mark = statement("UPDATE PA_EMP_LOANS SET APPROVED = 1, ENTERED_BY = 1, RELEATED_REC_REF = :G WHERE LOAN_ID = :L");
    prepareIn->commit(fb.status());
    fb.check();

    QElapsedTimer timer;
    timer.start();
    for (int n = 1; n <= Loans; ++n) {
        const WrittenLoan& w = written[size_t(n - 1)];
        ITransaction* in = fb.startTransaction();
        // The result is not used: the employee is n + 1 and the amount 500, as makeLoanBook set
        // them. The statement runs for the cost of reading the loan.
        read->bind({{QStringLiteral("ID"), n}});
        read->execute(in);
        // The loan's deduction start, 1 March; the head ends a month later, on 1 April.
        const QDate start(requestDay().year(), 3, 1);
        head->bind({{QStringLiteral("E"), n + 1}, {QStringLiteral("S"), start}, {QStringLiteral("END"), start.addMonths(1)},
                    {QStringLiteral("A"), QVariant::fromValue(Money::fromInt(500))}, {QStringLiteral("L"), n}});
        head->execute(in);
        // Two counters for the two keys a loan uses, its voucher's and its link's, raised in the
        // same transaction as the rows.
        for (const char* counter : {"JOURNAL_VOUCHERS", "RELATED_KIND_25"}) {
            key->bind({{QStringLiteral("NAME"), QString::fromLatin1(counter)}});
            key->execute(in);
        }
        // SOURCE_KEY takes the loan's id. Period, fiscal year and description are ours' values,
        // while the entry date is today's.
        header->bind({{QStringLiteral("ID"), w.voucher}, {QStringLiteral("P"), w.period}, {QStringLiteral("Y"), w.fiscalYear},
                      {QStringLiteral("AT"), QDate::currentDate()}, {QStringLiteral("D"), w.description},
                      {QStringLiteral("L"), n}});
        header->execute(in);
        // Account and amount are written as read, so the voucher balances exactly as ours' did.
        for (const auto& [no, account, amount] : w.items) {
            item->bind({{QStringLiteral("ID"), w.voucher}, {QStringLiteral("NO"), no}, {QStringLiteral("A"), account},
                        {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}});
            item->execute(in);
        }
        // The link's key goes into the loan as its reference just below, so both must be given the
        // same group.
        link->bind({{QStringLiteral("G"), w.group}, {QStringLiteral("V"), w.voucher}, {QStringLiteral("L"), n}});
        link->execute(in);
        mark->bind({{QStringLiteral("G"), w.group}, {QStringLiteral("L"), n}});
        mark->execute(in);
        // The commit reports into fb.status(), which check then examines, so a failed commit is
        // noticed at its own loan.
        in->commit(fb.status());
        fb.check();
    }
    return timer.nsecsElapsed();
}

} // namespace

// The order matters: ours has to finish before its vouchers can be read, and the raw path needs
// those. Both books are made first, untimed.
void BenchLoanApprovals(QTextStream& out, const QString& folder)
{
    const QString oursFile = folder + QStringLiteral("/LOANS_OURS.FDB");
    const QString rawFile = folder + QStringLiteral("/LOANS_RAW.FDB");
    makeLoanBook(oursFile);
    makeLoanBook(rawFile);
    const qint64 ours = approveOurs(oursFile);
    const std::vector<WrittenLoan> written = readWritten(oursFile);
    const qint64 raw = approveRaw(rawFile, written);
    out << QStringLiteral("loan approvals, %1 (head, voucher, link), one transaction each, embedded: %2 s, raw %3 s, ratio %4x"
                          " (goal 3x)\n")
               .arg(Loans)
               .arg(seconds(ours), 0, 'f', 3)
               .arg(seconds(raw), 0, 'f', 3)
               .arg(ratio(ours, raw));
    // Puts the line out before the leave requests run, as that half can end the program through
    // qFatal.
    out.flush();
}

