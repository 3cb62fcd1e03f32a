// A payroll clerk of level 2 with his own server login: through the
// program he runs, posts and pays a pay period; with plain SQL on his
// connection, as an attacker would, he can not make the program pay it
// twice (its state set back or forward, its pay or its days changed, its
// heads' beneficiaries moved while its payments wait), and after his tries
// the book is as it was. A clerk the program shows no pay reads none.

#include "payroll/PayPayments.h"
#include "payroll/PayrollGen.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

template <typename Run>
QString outcome(Run run)
{
    ScopedDialogScript none;
    try {
        run();
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}

// The pay book on the test server, with what the payments need: the paying
// bank 3 and Sara's and Omar's bank; Sara (1) earns 5,000 and gives 450
// to beneficiary 1 (her registration "R-7"), Omar (2) earns 3,000. April's
// period 78 waits open beside March's 77.
class PayrollClerkBook : public PayRunBook {
public:
    PayrollClerkBook() : PayRunBook(TestDatabase::Where::Server)
    {
        addCategory(1005, QStringLiteral("Banks"), 1);
        const qint64 bank = addAccount(1005, 1);
        execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID, LAST_CHECK_DIGIT)"
                               " VALUES (3, 'Paying bank', '100', :ACCOUNT, 0)"),
                {{QStringLiteral("ACCOUNT"), bank}});
        execute(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (5, 'K')"));
        execute(QStringLiteral("INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME, BANK_ID, IBAN_NO, CURRENCY_ID)"
                               " VALUES (1, 'B', 5, 'IBAN-B', 1)"));
        execute(QStringLiteral("UPDATE EMPLOYEES SET BANK_ID = 5, BANK_ACCOUNT = 'SA-K-' || EMPLOYEE_ID"));
        execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET BANK_ID = 3"));
        addFlatHead(1, 2, "5000");
        addFlatHead(3, 3, "450");
        execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET BENEFICIARY_ID = 1 WHERE HEAD_ID = 3"));
        for (const int head : {1, 3})
            holdHead(1, head);
        execute(QStringLiteral("UPDATE PA_EMP_SALARY_HEADS SET BENEFICIARY_ID = 1, BENEFICIARY_REGISTRATION_NO = 'R-7'"
                               " WHERE HEAD_ID = 3"));
        execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                               " FISCAL_YEAR, AMOUNT, POSTED, PERIOD_CYCLE, BANK_ID) VALUES (78, 1, 1, '2019-04-01', :LAST,"
                               " '2019-04-30', :YEAR, 0, 0, 1, 3)"),
                {{QStringLiteral("LAST"), March31 + 30}, {QStringLiteral("YEAR"), Year2019}});
    }
};

// What the clerk's tries must leave as it was, read by the administrator.
const char* const Watched[] = {
    "SELECT LIST(PERIOD_ID || ':' || COALESCE(POSTED, 0) || ':' || START_DATE || ':' || LAST_DATE || ':'"
    " || COALESCE(CLOSING_PENDING, 0)) FROM (SELECT * FROM PA_PAY_PERIODS ORDER BY PERIOD_ID)",
    "SELECT LIST(PAY_PERIOD_ID || '/' || EMPLOYEE_ID || '/' || HEAD_ID || ':' || COALESCE(AMOUNT, 0) || '+'"
    " || COALESCE(COMP_CONTRIBUTION, 0)) FROM (SELECT * FROM PA_EARN_DEDUT_AMOUNTS ORDER BY 1, 2, 3)",
    "SELECT COUNT(*) FROM PA_PAY_PERIOD_JOURNAL_DATA",
    "SELECT LIST(EMPLOYEE_ID || '/' || HEAD_ID || ':' || COALESCE(BENEFICIARY_ID, 0) || ':'"
    " || COALESCE(BENEFICIARY_REGISTRATION_NO, '-')) FROM (SELECT * FROM PA_EMP_SALARY_HEADS ORDER BY 1, 2)",
    "SELECT LIST(VOUCHER_ID || ':' || SUB_LEDGER) FROM (SELECT * FROM JOURNAL_VOUCHERS ORDER BY 1)",
};

QStringList watched(PayRunBook& book)
{
    auto admin = book.fixture.db().connect();
    QStringList values;
    for (const char* sql : Watched)
        values << readValue(*admin, QString::fromLatin1(sql)).toString();
    return values;
}

struct Try {
    const char* what;
    const char* sql;
    const char* said;  // how the book's refusal begins
};

// Each try as the clerk, on his own connection: refused as said.
void expectRefused(DbConnection& own, std::initializer_list<Try> tries)
{
    for (const Try& attempt : tries) {
        try {
            own.execute(QString::fromLatin1(attempt.sql));
            ADD_FAILURE() << attempt.what << " was let through";
        } catch (const DbError& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromLatin1(attempt.said)))
                << attempt.what << ": " << error.message().toStdString();
        }
    }
}

} // namespace

TEST(PayrollClerk, PaysAPeriodOnceAndCanNotMakeTheProgramPayItAgain)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    PayrollClerkBook book;
    // Omar, a payroll clerk of level 2.
    ClerkLogin clerk(book, 2, {});
    DbConnection& own = book.mis().sqlConn;
    RecordingSink sink;

    // His roads through the program: March run and posted; April run.
    ASSERT_EQ(outcome([&] { ProcessSalaries(PayRunBook::Period, sink); }), QString());
    ASSERT_EQ(outcome([&] { PostAndClosePeriod(PayRunBook::Period, sink, false); }), QString());
    ASSERT_EQ(book.periodState(), 3);
    ASSERT_EQ(outcome([&] { ProcessSalaries(78, sink); }), QString());
    ASSERT_EQ(book.value(QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 78")).toInt(), 2);

    const QStringList before = watched(book);
    const char* const runsOnly = "The state of a pay period moves only through its runs";
    const char* const postedPay = "The pay of a posted pay period is not changed";
    expectRefused(own, {
        {"March set back to be posted again", "UPDATE PA_PAY_PERIODS SET POSTED = 2 WHERE PERIOD_ID = 77", runsOnly},
        {"March set back to open", "UPDATE PA_PAY_PERIODS SET POSTED = 0 WHERE PERIOD_ID = 77", runsOnly},
        {"March's payments processed without a run", "UPDATE PA_PAY_PERIODS SET POSTED = 4 WHERE PERIOD_ID = 77", runsOnly},
        {"March marked for closing again", "UPDATE PA_PAY_PERIODS SET CLOSING_PENDING = 1 WHERE PERIOD_ID = 77",
         "A pay period is marked for closing only by its posting"},
        {"March's days moved", "UPDATE PA_PAY_PERIODS SET START_DATE = '2019-03-10' WHERE PERIOD_ID = 77",
         "A posted pay period keeps its days, branch, kind, ledger period and year"},
        {"March given to another branch", "UPDATE PA_PAY_PERIODS SET BRANCH_ID = 2 WHERE PERIOD_ID = 77",
         "A posted pay period keeps its days, branch, kind, ledger period and year"},
        {"March deleted", "DELETE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77", "Only a manager can delete a posted pay period"},
        {"April posted without its vouchers", "UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 78",
         "A pay period is posted only with its vouchers"},
        {"April posted with a voucher of his own, not linked to it",
         "EXECUTE BLOCK AS BEGIN UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 78;"
         " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, SOURCE_KEY, LEDGER_ID, SUB_LEDGER, POSTED) VALUES (9901, 78, 8, 801, 0); END",
         "A pay period is posted only with its vouchers"},
        {"a period made posted", "INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, POSTED)"
                                 " VALUES (79, 1, 1, '2019-05-01', 43616, 3)",
         "A new pay period is open"},
        {"March's pay raised", "UPDATE PA_EARN_DEDUT_AMOUNTS SET AMOUNT = AMOUNT * 2 WHERE PAY_PERIOD_ID = 77", postedPay},
        {"March's pay deleted", "DELETE FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = 77", postedPay},
        {"a head added to March's pay",
         "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (77, 2, 1, 9000)", postedPay},
        {"March's staged journal lines deleted", "DELETE FROM PA_PAY_PERIOD_JOURNAL_DATA WHERE PERIOD_ID = 77", postedPay},
        {"April's processed pay raised", "UPDATE PA_EARN_DEDUT_AMOUNTS SET AMOUNT = AMOUNT * 2 WHERE PAY_PERIOD_ID = 78",
         "The pay of a processed pay period changes only through its runs"},
        {"the beneficiary of a head March paid, its payments waiting",
         "UPDATE PA_EMP_SALARY_HEADS SET BENEFICIARY_REGISTRATION_NO = 'R-8' WHERE EMPLOYEE_ID = 1 AND HEAD_ID = 3",
         "The head keeps its beneficiary until the payments of the posted period that paid it are posted"},
        {"a head March paid deleted, its payments waiting",
         "DELETE FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 1 AND HEAD_ID = 3",
         "The head keeps its beneficiary until the payments of the posted period that paid it are posted"},
    });
    EXPECT_EQ(watched(book).join(u'\n').toStdString(), before.join(u'\n').toStdString());

    // The program's next steps: March is not posted again; April runs again
    // and is posted; March's payments are generated and posted, and from
    // then on its state stays.
    EXPECT_EQ(outcome([&] { PostAndClosePeriod(PayRunBook::Period, sink, false); }), QStringLiteral("Already processed"));
    EXPECT_EQ(outcome([&] { ProcessSalaries(78, sink); }), QString());
    EXPECT_EQ(outcome([&] { PostAndClosePeriod(78, sink, false); }), QString());
    ASSERT_EQ(outcome([&] { GeneratePayments(PayRunBook::Period, [] { return true; }); }), QString());
    ASSERT_EQ(outcome([&] { PostPayments(PayRunBook::Period); }), QString());
    EXPECT_EQ(book.periodState(), 5);
    expectRefused(own, {{"March's payments set back", "UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 77", runsOnly}});
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = 77 AND SUB_LEDGER = 801"
                                        " AND DESCRIPTION STARTING WITH 'Branch employee salaries'"))
                  .toInt(),
              1);
    // Once April is paid too, the head may take another beneficiary.
    ASSERT_EQ(outcome([&] { GeneratePayments(78, [] { return true; }); }), QString());
    ASSERT_EQ(outcome([&] { PostPayments(78); }), QString());
    own.execute(QStringLiteral("UPDATE PA_EMP_SALARY_HEADS SET BENEFICIARY_REGISTRATION_NO = 'R-8' WHERE EMPLOYEE_ID = 1"
                               " AND HEAD_ID = 3"));
}

namespace {
// The tables of pay, and a query of each as a clerk would type it.
const char* const PayQueries[] = {
    "SELECT SALARY, HOURLY_RATE, BANK_ACCOUNT FROM EMPLOYEES",
    "SELECT NAME FROM EMPLOYEES",
    "SELECT AMOUNT FROM PA_EMP_SALARY_HEADS",
    "SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNTS",
    "SELECT AMOUNT FROM PA_EARN_DEDUT_AMOUNT_DETAILS",
    "SELECT EMP_VOUCH_FILE FROM PA_PAY_PERIOD_JOURNAL_DATA",
    "SELECT TOTAL_AMOUNT FROM PA_EMP_LOANS",
    "SELECT NEW_SALARY FROM PA_EMP_INCREASES",
    "SELECT AMOUNT FROM PA_PAYMENT_CHECKS",
    "SELECT AMOUNT FROM PA_BANK_WAGES_LISTS",
    "SELECT NAME, IBAN_NO FROM BENEFICIAIES",
};

// The queries the user's own connection is refused.
QStringList refusedQueries(PayRunBook& book, const QString& user)
{
    auto own = book.fixture.db().connect(user, QStringLiteral("Clerk-pw-1"));
    QStringList refused;
    for (const char* sql : PayQueries) {
        try {
            readValue(*own, QString::fromLatin1(sql));
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::NoPermission) << sql << ": " << error.message().toStdString();
            refused << QString::fromLatin1(sql);
        }
    }
    return refused;
}

QStringList allPayQueries()
{
    QStringList all;
    for (const char* sql : PayQueries)
        all << QString::fromLatin1(sql);
    return all;
}
}

// Omar, a view-only clerk (level 1) without the payroll application, on
// his own login: the program shows him no pay, and the book lets him read
// none; he reads the employees without their pay and bank accounts, as the
// program does for him. (He read every salary, bank account, head and
// beneficiary with a plain SELECT before.)
TEST(PayReading, AViewOnlyClerkWithoutThePayrollApplicationReadsNoPay)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    PayrollClerkBook book;
    ClerkLogin clerk(book, 2, {}, 1);
    EXPECT_EQ(refusedQueries(book, clerk.user()), allPayQueries());

    auto own = book.fixture.db().connect(clerk.user(), QStringLiteral("Clerk-pw-1"));
    EXPECT_EQ(readValue(*own, QStringLiteral("SELECT LIST(EMPLOYEE_ID || ':' || NAME || ':' || COALESCE(SALARY, HOURLY_RATE,"
                                             " BANK_ID, BANK_ACCOUNT, ACCOUNT_NO, BRANCH, COMMISSION, ONDUTY_RATE, '-'))"
                                             " FROM (SELECT * FROM EMPLOYEES_SEEN ORDER BY EMPLOYEE_ID)"))
                  .toString(),
              QStringLiteral("1:Sara:-,2:Omar:-"));
    // The program's employees, read again on his login as after every
    // login: listed, without pay.
    ClientDataSet& employees = *book.mis().cdsEmployees;
    employees.refresh();
    ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), 1));
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Sara"));
    EXPECT_TRUE(employees.fieldByName(QStringLiteral("SALARY")).isNull());
    EXPECT_EQ(book.mis().cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 2);
    // A rate reckoned from pay is refused him, not reckoned from the empty
    // pay he reads.
    Money daily;
    EXPECT_EQ(outcome([&] { GetSalariedHourlyRate(daily, 1); }), QStringLiteral("Your login may not read the employees' pay"));
}

// The manager gives the clerk the payroll application and saves him: the
// clerk reads pay at once; taken away again, he reads none. A clerk of
// level 2 reads pay whatever his applications.
TEST(PayReading, ThePayrollApplicationOrLevelTwoGivesAndTakesTheReadingOfPay)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    PayrollClerkBook book;
    const QString user = QStringLiteral("PR%1").arg(QCoreApplication::applicationPid() % 1000000);
    book.fixture.db().addUser(user, QStringLiteral("Clerk-pw-1"));
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U, SECURITY_LEVEL = 1, APPLIC_ACCESS = 2 WHERE EMPLOYEE_ID = 2"),
                 {{QStringLiteral("U"), user}});
    TdmMis& manager = book.mis();
    ClientDataSet& employees = *manager.cdsEmployees;
    employees.refresh();
    ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), 2));
    {
        ScopedDialogScript none;
        CurUserIsDbAdmin = true;
        EXPECT_EQ(manager.ApplyEmpSecurityLevel(2), QString());
        none->verifyFinished();
    }
    EXPECT_EQ(refusedQueries(book, user), allPayQueries());
    const auto save = [&](const char* column, int value) {
        ScopedDialogScript none;
        ASSERT_TRUE(employees.locate(QStringLiteral("EMPLOYEE_ID"), 2));
        employees.edit();
        employees.fieldByName(QString::fromLatin1(column)).setAsInteger(value);
        employees.post();
        EXPECT_EQ(employees.applyUpdates(0), 0);
        none->verifyFinished();
    };
    save("APPLIC_ACCESS", 2 | 256);
    EXPECT_EQ(refusedQueries(book, user), QStringList());
    save("APPLIC_ACCESS", 2);
    EXPECT_EQ(refusedQueries(book, user), allPayQueries());
    save("SECURITY_LEVEL", 2);
    EXPECT_EQ(refusedQueries(book, user), QStringList());
    CurUserIsDbAdmin = false;
}
