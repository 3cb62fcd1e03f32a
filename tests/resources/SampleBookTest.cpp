// The sample company of the first run, on a fresh copy of each language's
// image, as the program finds it after a login: the workbook opens without
// asking for or listing anything.

#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "reports/EmpSalaryListPrint.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/JcMainServices.h"
#include "shell/WorkBookChecks.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/resources/BookChecks.h"
#include "tests/resources/SampleBook.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
class SampleBookTest : public ::testing::TestWithParam<const char*> {
protected:
    QString image() const { return QString::fromLatin1(GetParam()); }
};

std::string imageName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromLatin1(info.param).section(u'_', 0, 0).toStdString();
}
}

// The manager of the head office and the manager of the Jeddah branch open
// the workbook: every account, currency account, branch account, bank and
// lookup list the checks ask for is there, so no question is asked, no
// frame is shown and nothing is listed as missing.
TEST_P(SampleBookTest, TheWorkBookOpensWithNothingMissing)
{
    ScopedDialogScript quiet;
    SampleBook book(image());
    quiet->verifyFinished();
    for (int employee : {1, 7}) {
        book.modules.logIn(employee);
        QStringList shown;
        TWorkBookCheckScreens screens;
        screens.HostFrame = [&](const QString& frame, const QString& missing) { shown << frame + u':' + missing; };
        screens.BranchAccounts = [&](const QString& missing) { shown << QStringLiteral("Branch accounts:") + missing; };
        screens.SelectUnit = [&](ClientDataSet&, const QString& title) {
            shown << title;
            return false;
        };
        TWorkBookChecks checks(screens);
        ScopedDialogScript none;
        EXPECT_TRUE(WorkBookOpening::AdministrationMessage().isEmpty()) << employee;
        EXPECT_TRUE(checks.CheckBranchAdministration()) << employee;
        EXPECT_TRUE(checks.CheckWorkBookConfiguration()) << employee;
        EXPECT_TRUE(checks.CheckBranchAccounts()) << employee;
        none->verifyFinished();
        EXPECT_EQ(shown, QStringList()) << employee;
        EXPECT_TRUE(checks.LastMissing.isEmpty()) << employee << ": " << checks.LastMissing.toStdString();
    }
    // The branch records name their accounts even where the checks do not
    // look (a company with the inventory application).
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_TRANSACTIION_ACC IS NULL"
                                        " OR STOCK_MOVEMENT_ACC IS NULL OR INT_DEP_TRANS_COMM_RATE IS NULL")).toInt(),
              0);
    // Both branches hold their accounting settings, in the company's currency.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES B JOIN COMPANY C ON C.CURRENCY_ID = B.CURRENCY_ID"
                                        " WHERE B.INCOME_TAX_METHOD = 1 AND B.EMP_COMMISION_PERCENT > 0"
                                        " AND B.MINMUM_HOURLY_WAGE > 0 AND B.WEEKLY_HOURS > 0 AND B.EMAIL_PORT IS NOT NULL")).toInt(),
              2);
}

// The payables' analysis has something of each kind to show: a posted
// vendor invoice that a posted debit memo reduced after it was posted and a
// posted cheque paid off.
TEST_P(SampleBookTest, AVendorInvoiceHoldsADebitMemoAndACheque)
{
    SampleBook book(image());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICES V JOIN DEBIT_MEMOS M ON M.MEMO_ID = V.DEBIT_MEMO_ID"
                                        " JOIN CHECK_ITEMS I ON I.INVOICE_ID = V.INVOICE_ID JOIN CHECKS C ON C.CHECK_ID = I.CHECK_ID"
                                        " WHERE V.POSTED = 1 AND M.POSTED = 1 AND C.POSTED = 1 AND V.PUR_RET_AMOUNT = M.AMOUNT"
                                        " AND V.AMOUNT - V.PUR_RET_AMOUNT = I.PAYMENT_AMOUNT"))
                  .toInt(),
              1);
}

// The year the program saved and posted: every voucher balanced, every
// balance cell of an account, customer or vendor the sum of what counts for
// it, every warehouse's stock what its branch's cost layers hold.
TEST_P(SampleBookTest, TheYearsBooksHold)
{
    SampleBook book(image());
    EXPECT_EQ(BookChecks::unbalancedVouchers(book.conn()), QStringList());
    EXPECT_EQ(BookChecks::balanceDifferences(book.conn()), QStringList());
    EXPECT_EQ(BookChecks::stockDifferences(book.conn()), QStringList());
    EXPECT_EQ(BookChecks::halfPostedDocuments(book.conn()), QStringList());
    // Each branch's trial balance balances, and holds the year's business.
    QString sum = QStringLiteral("0");
    for (int n = 1; n <= 13; ++n)
        sum += QStringLiteral(" + COALESCE(B.PERIOD%1_BALANCE, 0)").arg(n);
    for (int branch : {0, 1}) {
        const QVariantMap params{{QStringLiteral("BRANCH"), branch}};
        EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(%1) FROM GL_ACC_BALANCES B JOIN ACCOUNTS A ON A.ACCOUNT_ID = B.ACCOUNT_ID"
                                            " WHERE A.BRANCH_ID = :BRANCH").arg(sum), params).value<Money>(),
                  Money())
            << branch;
        EXPECT_GT(book.value(QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES B JOIN ACCOUNTS A ON A.ACCOUNT_ID = B.ACCOUNT_ID"
                                            " WHERE A.BRANCH_ID = :BRANCH"), params).toInt(),
                  5)
            << branch;
    }
}

// The checks are not blind: each fault written into the book behind the
// program's back is found, and only it, until it is mended. A fault the
// book's own rules refuse is written with that rule switched off, as a
// repair tool that bypasses them would leave it.
TEST_P(SampleBookTest, TheChecksFindAFaultWrittenBehindTheProgramsBack)
{
    SampleBook book(image());
    using Check = QStringList (*)(DbConnection&);
    const QString firstVoucher = QStringLiteral("VOUCHER_ID = (SELECT MIN(VOUCHER_ID) FROM JOURNAL_VOUCHERS WHERE POSTED = 1)");
    const QString firstAccount = QStringLiteral("ACCOUNT_ID = (SELECT MIN(ACCOUNT_ID) FROM GL_ACC_BALANCES)");
    const QString firstCustomer = QStringLiteral("CUSTOMER_ID = (SELECT MIN(CUSTOMER_ID) FROM CUST_ACC_TOTALS)");
    const struct {
        QString fault;
        QString mend;
        Check check;
        const char* found;
        const char* rule = nullptr; // the book's trigger that refuses the fault
    } faults[] = {
        {QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = DEBIT_AMOUNT + 1 WHERE ") + firstVoucher,
         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = DEBIT_AMOUNT - 1 WHERE ") + firstVoucher,
         BookChecks::unbalancedVouchers, "voucher ", "JOURNAL_VOUCHER_RULES"},
        {QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = COALESCE(PERIOD1_BALANCE, 0) + 1 WHERE ") + firstAccount,
         QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = PERIOD1_BALANCE - 1 WHERE ") + firstAccount,
         BookChecks::balanceDifferences, "account "},
        {QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD2_BALANCE = COALESCE(PERIOD2_BALANCE, 0) - 1 WHERE ") + firstCustomer,
         QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD2_BALANCE = PERIOD2_BALANCE + 1 WHERE ") + firstCustomer,
         BookChecks::balanceDifferences, "customer "},
        {QStringLiteral("UPDATE STORE_PARTS SET ON_HAND = ON_HAND + 1 WHERE PART_ID = 1 AND STORE_ID = 2"),
         QStringLiteral("UPDATE STORE_PARTS SET ON_HAND = ON_HAND - 1 WHERE PART_ID = 1 AND STORE_ID = 2"),
         BookChecks::stockDifferences, "part 1, branch 1"},
        {QStringLiteral("UPDATE CREDIT_NOTES SET POSTED = 0"), QStringLiteral("UPDATE CREDIT_NOTES SET POSTED = 1"),
         BookChecks::halfPostedDocuments, "voucher ", "HISTORY_DOCUMENTS_CHECKED"},
        {QStringLiteral("UPDATE JOURNAL_VOUCHERS SET CLASS_ID = 25 WHERE CLASS_ID = 29"),
         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET CLASS_ID = 29 WHERE CLASS_ID = 25"),
         BookChecks::halfPostedDocuments, "CREDIT_NOTES "},
    };
    const auto rule = [&](const char* trigger, const char* state) {
        if (trigger)
            book.conn().executeDirect(QStringLiteral("ALTER TRIGGER %1 %2").arg(QLatin1String(trigger), QLatin1String(state)));
    };
    for (const auto& f : faults) {
        rule(f.rule, "INACTIVE");
        ASSERT_EQ(book.conn().execute(f.fault), 1) << f.fault.toStdString();
        rule(f.rule, "ACTIVE");
        const QStringList found = f.check(book.conn());
        ASSERT_EQ(found.size(), 1) << f.fault.toStdString();
        EXPECT_TRUE(found.first().startsWith(QString::fromLatin1(f.found))) << found.first().toStdString();
        book.conn().execute(f.mend);
        EXPECT_EQ(f.check(book.conn()), QStringList()) << f.mend.toStdString();
    }
    // A posted voucher's items are not changed even behind the program's
    // back: the book refuses it.
    EXPECT_TRUE(thrownMessage([&] {
                    book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = AMOUNT + 1 WHERE ") + firstVoucher
                                        + QStringLiteral(" AND ITEM_NO = 1"));
                }).contains(QStringLiteral("The voucher is posted: it can not be changed or deleted")));
    for (const auto& f : faults) {
        if (f.rule) {
            EXPECT_FALSE(thrownMessage([&] { book.conn().execute(f.fault); }).isEmpty()) << f.fault.toStdString();
        }
    }
}

// What an accountant finds to try the program's roads on: customer and
// vendor invoices open and paid, an open sale order and purchase order, a
// credit note and a debit memo posted, every good in stock with its cost
// layers in both warehouses, the months before this one closed.
TEST_P(SampleBookTest, TheYearLeavesDocumentsOfEveryKind)
{
    SampleBook book(image());
    const struct {
        const char* what;
        const char* sql;
        int atLeast;
    } counts[] = {
        {"open customer invoices", "SELECT COUNT(*) FROM CUST_INVOICES WHERE POSTED = 1 AND CASH = 0 AND VOID = 0", 20},
        {"paid customer invoices", "SELECT COUNT(*) FROM CUST_INVOICES WHERE POSTED = 1 AND CASH = 1 AND VOID = 0", 20},
        {"customer invoices of the branch", "SELECT COUNT(*) FROM CUST_INVOICES WHERE POSTED = 1 AND BRANCH_ID = 1", 10},
        {"open vendor invoices", "SELECT COUNT(*) FROM VENDOR_INVOICES WHERE POSTED = 1 AND CASH = 0", 5},
        {"paid vendor invoices", "SELECT COUNT(*) FROM VENDOR_INVOICES WHERE POSTED = 1 AND CASH = 1", 5},
        {"the project's invoice, open for billing", "SELECT COUNT(*) FROM CUST_INVOICES WHERE POSTED = 0 AND PROJECT_ID = 1", 1},
        {"unposted documents", "SELECT (SELECT COUNT(*) FROM CUST_INVOICES WHERE POSTED = 0 AND PROJECT_ID IS NULL)"
                               " + (SELECT COUNT(*) FROM VENDOR_INVOICES WHERE POSTED = 0)"
                               " + (SELECT COUNT(*) FROM RECEIPTS WHERE POSTED = 0) FROM RDB$DATABASE", 0},
        {"open sale orders", "SELECT COUNT(*) FROM SALE_ORDERS WHERE STATUS = 2", 1},
        {"open purchase orders", "SELECT COUNT(*) FROM PURCHASE_ORDERS O WHERE STATUS = 2 AND NOT EXISTS"
                                 " (SELECT 1 FROM PURCHASE_ORDER_ITEMS I WHERE I.ORDER_ID = O.ORDER_ID AND I.RECIEVED <> 0)", 1},
        {"posted credit notes", "SELECT COUNT(*) FROM CREDIT_NOTES WHERE POSTED = 1", 1},
        {"posted cash payments", "SELECT COUNT(*) FROM PAYMENTS P JOIN JOURNAL_VOUCHERS V ON V.SOURCE_KEY = P.PAYMENT_ID"
                                 " AND V.CLASS_ID = 30 WHERE P.POSTED = 1 AND P.PAYMENT_METHOD = 1", 1},
        {"posted card payments with their fee", "SELECT COUNT(*) FROM PAYMENTS P JOIN CREDIT_CARDS C ON C.CARD_ID = P.CARD_ID"
                                                " JOIN JOURNAL_VOUCHERS V ON V.SOURCE_KEY = P.PAYMENT_ID AND V.CLASS_ID = 30"
                                                " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
                                                " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID AND A.FINANCIAL_ID = 4550"
                                                " WHERE P.POSTED = 1 AND P.PAYMENT_METHOD = 4 AND I.AMOUNT > 0", 1},
        {"unposted payments", "SELECT COUNT(*) FROM PAYMENTS WHERE POSTED <> 1", 0},
        {"posted debit memos", "SELECT COUNT(*) FROM DEBIT_MEMOS WHERE POSTED = 1", 1},
        {"posted cheques with a balanced voucher", "SELECT COUNT(*) FROM CHECKS C JOIN JOURNAL_VOUCHERS V ON V.SOURCE_KEY ="
                                                   " C.CHECK_ID AND V.CLASS_ID = 26 WHERE C.POSTED = 1 AND (SELECT SUM(I.AMOUNT)"
                                                   " FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = V.VOUCHER_ID) = 0", 1},
        {"vendor invoices settled by a posted cheque", "SELECT COUNT(*) FROM CHECK_ITEMS L JOIN CHECKS C ON C.CHECK_ID = L.CHECK_ID"
                                                       " JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID WHERE C.POSTED = 1"
                                                       " AND I.AMOUNT + I.TOTAL_TAX - I.PAYMENT - I.DISCOUNT"
                                                       " - COALESCE(I.PUR_RET_AMOUNT, 0) < 0.01", 1},
        {"open invoices of the roads' vendor", "SELECT COUNT(*) FROM VENDOR_INVOICES WHERE VENDOR_ID = 1 AND POSTED = 1"
                                               " AND CASH = 0 AND AMOUNT + TOTAL_TAX - PAYMENT - DISCOUNT"
                                               " - COALESCE(PUR_RET_AMOUNT, 0) > 0.09", 1},
        {"stock moved between branches", "SELECT COUNT(*) FROM STOCK_MOVEMENTS M JOIN JOURNAL_VOUCHERS V"
                                         " ON V.SOURCE_KEY = M.MOVEMENT_ID AND V.CLASS_ID = 35 WHERE M.POSTED = 1", 1},
        {"posted stock counts", "SELECT COUNT(*) FROM PART_ADJUSMENTS A JOIN JOURNAL_VOUCHERS V"
                                " ON V.SOURCE_KEY = A.ADJUSMENT_ID AND V.CLASS_ID = 34 WHERE A.POSTED = 1", 1},
        {"company card purchases in dollars in the card's book", "SELECT COUNT(*) FROM CARD_BOOK B JOIN CREDIT_CARDS C"
                                                                  " ON C.CARD_ID = B.CARD_ID AND C.CARD_TYPE = 1"
                                                                  " JOIN ACCOUNTS A ON A.ACCOUNT_ID = B.ACCOUNT_ID"
                                                                  " AND A.COST_ID = 840 WHERE B.AMOUNT < 0", 2},
        {"company card purchases on no statement", "SELECT COUNT(*) FROM CARD_BOOK WHERE CARD_ID = 2 AND STATEMENT_ID IS NULL", 1},
        {"posted card statements with a balanced voucher", "SELECT COUNT(*) FROM CARD_STATEMENTS S JOIN JOURNAL_VOUCHERS V"
                                                           " ON V.VOUCHER_ID = S.RELEATED_REC_REF AND V.SOURCE_KEY = S.STATEMENT_ID"
                                                           " AND V.LEDGER_ID = 1 AND V.SUB_LEDGER = 113 AND V.CLASS_ID = 234"
                                                           " WHERE S.POSTED = 1 AND (SELECT SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I"
                                                           " WHERE I.VOUCHER_ID = V.VOUCHER_ID) = 0", 1},
        {"card statement items without local total", "SELECT COUNT(*) FROM CARD_BOOK WHERE STATEMENT_ID IS NOT NULL"
                                                     " AND TOTAL_AMOUNT IS NULL", 0},
        {"vouchers", "SELECT COUNT(*) FROM JOURNAL_VOUCHERS", 300},
        {"posted vouchers of the entry screen", "SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE COALESCE(SOURCE_KEY, 0) = 0"
                                                " AND POSTED = 1", 60},
        {"months paid through the payroll, their checks posted", "SELECT COUNT(*) FROM PA_PAY_PERIODS P WHERE P.POSTED = 5"
                                                                 " AND P.AMOUNT > 0 AND NOT EXISTS (SELECT 1 FROM PA_PAYMENT_CHECKS C"
                                                                 " WHERE C.PERIOD_ID = P.PERIOD_ID AND C.CHECK_STATUS <> 1)", 1},
        {"pay checks in another currency than their branch's", "SELECT COUNT(*) FROM PA_PAYMENT_CHECKS C JOIN PA_PAY_PERIODS P"
                                                                " ON P.PERIOD_ID = C.PERIOD_ID JOIN BRANCHES B ON B.BRANCH_ID = P.BRANCH_ID"
                                                                " WHERE C.CURRENCY_ID <> B.CURRENCY_ID", 0},
        {"unposted vouchers of the entry screen", "SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE COALESCE(SOURCE_KEY, 0) = 0"
                                                  " AND POSTED <> 1", 0},
    };
    for (const auto& c : counts) {
        const int found = book.value(QString::fromLatin1(c.sql)).toInt();
        if (c.atLeast == 0)
            EXPECT_EQ(found, 0) << c.what;
        else
            EXPECT_GE(found, c.atLeast) << c.what;
    }
    // Every good on hand, with layers, in each branch.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PARTS P CROSS JOIN STORES S WHERE P.PART_GROUP = 1 AND NOT EXISTS"
                                        " (SELECT 1 FROM STORE_PARTS SP WHERE SP.PART_ID = P.PART_ID AND SP.STORE_ID = S.STORE_ID"
                                        " AND SP.ON_HAND > 0) OR P.PART_GROUP = 1 AND NOT EXISTS (SELECT 1 FROM"
                                        " INVENTORY_PART_COSTS C JOIN ACCOUNTS A ON A.ACCOUNT_ID = C.INVENTORY_ID"
                                        " WHERE C.PART_ID = P.PART_ID AND A.BRANCH_ID = S.BRANCH_ID AND C.QUANTITY > 0)"))
                  .toInt(),
              0);
    // Only the last month of the year's business is open, in both branches.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 0 AND END_DATE <"
                                        " (SELECT MAX(PERIOD) FROM JOURNAL_VOUCHERS)"))
                  .toInt(),
              0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 0 AND END_DATE ="
                                        " (SELECT MAX(PERIOD) FROM JOURNAL_VOUCHERS)"))
                  .toInt(),
              2);
}

// What the road tests work with, in each language: the head office's
// customer 1, goods 1 and 7 in stock in its warehouse at list prices, and
// vendor 1; the Jeddah branch's customer 15 and its warehouse's stock of the
// same goods.
TEST_P(SampleBookTest, TheRoadsFindTheirCustomerGoodsAndVendor)
{
    SampleBook book(image());
    const bool arabic = image().startsWith(QStringLiteral("ARABIC"));
    const struct {
        const char* sql;
        const char* english;
        const char* arabic;
    } names[] = {
        {"SELECT NAME FROM CUSTOMERS WHERE CUSTOMER_ID = 1 AND BRANCH_ID = 0", "Al Noor Trading", "النور للتجارة"},
        {"SELECT NAME FROM CUSTOMERS WHERE CUSTOMER_ID = 15 AND BRANCH_ID = 1", "Red Sea Trading", "البحر الأحمر للتجارة"},
        {"SELECT DESCRIPTION FROM PARTS WHERE PART_ID = 1", "Laptop 14 inch", "حاسوب محمول 14 بوصة"},
        {"SELECT DESCRIPTION FROM PARTS WHERE PART_ID = 7", "Wireless mouse", "فأرة لاسلكية"},
        {"SELECT NAME FROM VENDORS WHERE VENDOR_ID = 1", "Gulf Computer Distribution", "الخليج لتوزيع الحواسيب"},
        {"SELECT NAME FROM STORES WHERE STORE_ID = 1 AND BRANCH_ID = 0", "Riyadh main warehouse", "مستودع الرياض الرئيسي"},
        {"SELECT D.DESCRIPTION FROM EMPLOYEES E JOIN PA_EMP_DESIGNATIONS D ON D.JOB_ID = E.DESIGNATION WHERE E.EMPLOYEE_ID = 3",
         "Sales Supervisor", "مشرف مبيعات"},
    };
    for (const auto& n : names)
        EXPECT_EQ(book.value(QString::fromLatin1(n.sql)).toString(), QString::fromUtf8(arabic ? n.arabic : n.english)) << n.sql;
    for (int store : {1, 2})
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS SP JOIN PARTS P ON P.PART_ID = SP.PART_ID"
                                            " WHERE SP.STORE_ID = :STORE AND SP.PART_ID IN (1, 7) AND SP.ON_HAND >= 2"
                                            " AND P.LIST_PRICE > 0"),
                             {{QStringLiteral("STORE"), store}})
                      .toInt(),
                  2)
            << store;
}

// The customer card is in the company currency and the first start fetches
// no exchange rates: the card alone makes the start look, and the sample's
// interval is the longest.
TEST_P(SampleBookTest, TheCustomerCardStartsNoExchangeRateRefresh)
{
    SampleBook book(image());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CREDIT_CARDS C JOIN COMPANY Y ON Y.CURRENCY_ID = C.CURRENCY_ID"
                                        " WHERE C.CARD_TYPE = 0 AND C.BANK_ID IS NOT NULL AND C.ACCOUNT_ID IS NOT NULL"))
                  .toInt(),
              1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CREDIT_CARDS WHERE CURRENCY_ID <> 1")).toInt(), 0);
    // The start sees the card.
    ASSERT_TRUE(dmMain->cdsCreditCards->hasRows());
    for (const QDate& day : {QDate::currentDate(), QDate::currentDate().addYears(10)})
        EXPECT_FALSE(JcMain::ExchangeRateUpdateDue(day)) << qPrintable(day.toString());
}

// The US dollar beside the company currency, each linked to its rate row
// and with its categories.
TEST_P(SampleBookTest, TheDollarIsASecondCurrencyWithItsRateAndCategories)
{
    SampleBook book(image());
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(C.CURRENCY_ID || ':' || R.XCHNG_RATE, ' ') FROM CURRENCY C"
                                        " JOIN CURRENCY_RATES R ON R.ISO_CURR_ID = C.CONT_CODE AND R.CURRENCY_ID = C.CURRENCY_ID"))
                  .toString()
                  .split(u' ', Qt::SkipEmptyParts)
                  .size(),
              2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT CAST(XCHNG_RATE AS VARCHAR(20)) FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840 AND CURRENCY_ID = 16")).toString(),
              QStringLiteral("3.7500"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT EXCHANGE_GAIN_LOSE_ACC_ID FROM CURRENCY WHERE CURRENCY_ID = 16")).toInt(), 4700);
    // What is owed in dollars is kept apart from the riyals, each side with
    // its revaluation category, and every branch has an account of each: a
    // period's currency conversion revalues dollars only and asks for none.
    EXPECT_EQ(book.value(QStringLiteral("SELECT ACC_REC_ACCOUNT_ID || ' ' || RECEIVABLE_EXCHANGE_ADJUSTMENT || ' ' || ACC_PAY_ACCOUNT_ID"
                                        " || ' ' || PAYABLE_EXCHANGE_ADJUSTMENT FROM CURRENCY WHERE CURRENCY_ID = 16"))
                  .toString(),
              QStringLiteral("1120 1130 2010 2020"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CURRENCY C JOIN FINANCIAL F ON F.FINANCIAL_ID IN (C.ACC_REC_ACCOUNT_ID,"
                                        " C.RECEIVABLE_EXCHANGE_ADJUSTMENT, C.ACC_PAY_ACCOUNT_ID, C.PAYABLE_EXCHANGE_ADJUSTMENT)"
                                        " CROSS JOIN BRANCHES B WHERE C.CURRENCY_ID = 16 AND NOT EXISTS (SELECT 1 FROM ACCOUNTS A"
                                        " WHERE A.FINANCIAL_ID = F.FINANCIAL_ID AND A.BRANCH_ID = B.BRANCH_ID)"))
                  .toInt(),
              0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID IN (1120, 1130, 2010, 2020)")).toInt(),
              4 * book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES")).toInt());
}

// The sample company's payroll is set up: a new workstation starting on it
// takes the mark, and the main window's job time recording is offered.
TEST_P(SampleBookTest, ItsPayrollIsSetUpSoJobTimeRecordingIsOffered)
{
    SampleBook book(image());
    Globals::ConfigRec.Initialize.InitialPayroll = 0;
    dmMis->AddDbServerConfigString();
    EXPECT_EQ(Globals::ConfigRec.Initialize.InitialPayroll, 1);
    if (!dmMis->cdsApplic->active())
        dmMis->cdsApplic->open();
    EXPECT_TRUE(JcMain::AdjustMenusToApplications().jobTimeSheet);
    Globals::ConfigRec.Initialize.InitialPayroll = 0;
}

// The year reads as a trading company's: what it sells pays for its goods,
// its staff, its rent and its bills with a modest profit left; its staff
// cost is that of its payroll, each month before the build's paid through
// it, with nothing left owing on salaries payable but what its job costing
// booked there.
TEST_P(SampleBookTest, TheYearsIncomeCoversItsExpenses)
{
    SampleBook book(image());
    const auto total = [&](const char* where) {
        return book.value(QStringLiteral("SELECT COALESCE(SUM(I.AMOUNT), 0) FROM JOURNAL_VOUCHER_ITEMS I JOIN ACCOUNTS A"
                                         " ON A.ACCOUNT_ID = I.ACCOUNT_ID JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID"
                                         " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID WHERE ")
                          + QString::fromLatin1(where))
            .value<Money>();
    };
    const Money income = -total("F.CLASS = 3");
    const Money expenses = total("F.CLASS = 4");
    const Money sales = -total("F.FINANCIAL_ID = 3100");
    EXPECT_GT(income, expenses) << income.toString(2).toStdString() << " against " << expenses.toString(2).toStdString();
    EXPECT_LT(income - expenses, sales.multipliedBy(Money::fromRaw(2000))) << (income - expenses).toString(2).toStdString();
    EXPECT_EQ(total("F.FINANCIAL_ID = 4200 AND V.LEDGER_ID <> 8"), Money());
    const int paidMonths = book.value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS WHERE POSTED = 5")).toInt();
    const int months = book.value(QStringLiteral("SELECT EXTRACT(MONTH FROM MAX(PERIOD)) FROM JOURNAL_VOUCHERS")).toInt();
    EXPECT_EQ(paidMonths, 2 * (months - 1));
    EXPECT_EQ(total("F.FINANCIAL_ID = 2200 AND V.LEDGER_ID = 8"), Money());
}

// Every country the sample company stores, in whatever table, is a code of
// the country list, so that each editor names it: the company and its
// branches are in Saudi Arabia and each employee keeps his own nationality.
// The social insurance of the nationals is taken; the others pay the hazard
// contribution only, and the salary list counts them apart.
TEST_P(SampleBookTest, ItsCountriesAreCodesOfTheCountryList)
{
    SampleBook book(image());
    dmMis->SetCountryNames(false);
    ClientDataSet& countries = *dmMis->cdsCountryNames;
    QSet<int> listed;
    for (int recNo = 1; recNo <= countries.recordCount(); ++recNo)
        listed.insert(countries.valueAt(recNo, countries.fieldByName(QStringLiteral("CONT_ID"))).toInt());
    ASSERT_TRUE(listed.contains(682));
    DbQuery columns(book.conn(), QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME)"
                                                " FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R"
                                                " ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                                                " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"
                                                " AND TRIM(RF.RDB$FIELD_NAME) LIKE '%COUNTRY_CODE'"));
    int stored = 0;
    for (columns.open(); !columns.eof(); columns.next()) {
        const QString table = columns.value(0).toString();
        const QString column = columns.value(1).toString();
        DbQuery codes(book.conn(), QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE %2 IS NOT NULL")
                                       .arg(quoteIdentifier(table), quoteIdentifier(column)));
        for (codes.open(); !codes.eof(); codes.next(), ++stored)
            EXPECT_TRUE(listed.contains(codes.value(0).toInt()))
                << table.toStdString() << '.' << column.toStdString() << ' ' << codes.value(0).toInt();
    }
    EXPECT_GT(stored, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(COUNTRY_CODE) FROM (SELECT COUNTRY_CODE FROM COMPANY UNION ALL"
                                        " SELECT COUNTRY_CODE FROM BRANCHES)")).toString(),
              QStringLiteral("682,682,682"));

    const struct {
        int employee;
        int country;
    } nationality[] = {{1, 682}, {2, 682}, {3, 400}, {4, 682}, {5, 826}, {6, 818}, {7, 682}};
    for (const auto& [employee, country] : nationality)
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNTRY_CODE || ' ' || ORIGIN_COUNTRY_CODE FROM EMPLOYEES"
                                            " WHERE EMPLOYEE_ID = :E"), {{QStringLiteral("E"), employee}})
                      .toString(),
                  QStringLiteral("%1 %1").arg(country))
            << employee;

    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (!employees.active())
        employees.open();
    Money others;
    for (const auto& [employee, country] : nationality) {
        if (!employees.locate(QStringLiteral("EMPLOYEE_ID"), employee))
            continue;   // Nora, terminated, is not listed
        const bool national = country == 682;
        EXPECT_EQ(!employees.fieldByName(QStringLiteral("EmpGosi")).isNull(), national) << employee;
        EXPECT_FALSE(employees.fieldByName(QStringLiteral("IncedentContrib")).isNull()) << employee;
        if (!national)
            others += employees.fieldByName(QStringLiteral("SalaryAmount")).asMoney();
    }
    const SalaryListTotals totals = EmployeeSalaryListTotals();
    EXPECT_EQ(totals.OtherSalaryTotal, others);
    EXPECT_GT(totals.NationalSalaryTotal, Money());
}

// The asset register is living: the workbook's Assets list (dmMain's
// assets, as its frame opens them) shows the sample's tools and its
// consumable in the image's language, each of a type of its class; the
// consumable's movement issued part of what was bought and the laptop's
// handed it to the employee who holds it.
TEST_P(SampleBookTest, ItsAssetRegisterHoldsToolsAndAnIssuedConsumable)
{
    SampleBook book(image());
    const bool arabic = image().startsWith(QStringLiteral("ARABIC"));
    ClientDataSet& assets = *dmMain->cdsAssets;
    assets.open();
    QStringList names;
    for (assets.first(); !assets.eof(); assets.next())
        names << assets.fieldByName(QStringLiteral("NAME")).asString();
    QStringList expected = arabic ? QStringList{QStringLiteral("حاسوب الحسابات"), QStringLiteral("طاولة اجتماعات"),
                                                      QStringLiteral("لفائف الإيصالات")}
                                        : QStringList{QStringLiteral("Accounts laptop"), QStringLiteral("Meeting table"),
                                                      QStringLiteral("Receipt rolls")};
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    assets.close();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM ASSETS A LEFT JOIN ASSET_TYPES T ON T.TYPE_ID = A.CATAGORY"
                                        " AND T.CATAGORY_ID = A.CLASS WHERE T.TYPE_ID IS NULL"))
                  .toInt(),
              0);
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT CAST(A.QUANTITY_LEFT AS INTEGER) || ' ' || CAST(SUM(M.QUANTITY) AS INTEGER) || ' ' || M.DEP_ID FROM ASSETS A"
         " JOIN ASSET_MOVEMENTS M ON M.ASSET_ID = A.ASSET_ID WHERE A.CLASS = 1 GROUP BY A.QUANTITY_LEFT, M.DEP_ID",
         "36 12 3"},
        {"SELECT A.EMPLOYEE_ID || ' ' || M.EMPLOYEE_ID FROM ASSETS A JOIN ASSET_MOVEMENTS M ON M.ASSET_ID = A.ASSET_ID"
         " WHERE A.CLASS = 2",
         "2 2"},
        {"SELECT COUNT(*) FROM ASSETS WHERE PURCHASE_COST - COALESCE(ACCUM_DEPRECIATION, 0) <> COALESCE(BOOK_VALUE,"
         " PURCHASE_COST)",
         "0"},
        {"SELECT (SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ASSETS') - MAX(ASSET_ID) FROM ASSETS", "1"},
        {"SELECT (SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ASSET_MOVEMENTS') - MAX(MOVEMENT_ID) FROM ASSET_MOVEMENTS", "1"},
        {"SELECT (SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ASSET_TYPES') - MAX(TYPE_ID) FROM ASSET_TYPES", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.value(QString::fromLatin1(c.sql)).toString(), QString::fromLatin1(c.expected)) << c.sql;
}

// The names the lists show (employees, customers and their contacts,
// vendors, parts, stores, banks, the company, its branches and their
// departments) and the invoices' descriptions (a replacement invoice's
// names the invoice it replaces) are in the image's language: in the Arabic image each holds
// an Arabic letter, and in either image none keeps the other language's
// half. Logins, codes and mail addresses are typed and stay Latin.
TEST_P(SampleBookTest, ItsNamesAreInTheImagesLanguage)
{
    SampleBook book(image());
    const bool arabic = image().startsWith(QStringLiteral("ARABIC"));
    const struct {
        const char* table;
        const char* columns;
    } names[] = {
        {"EMPLOYEES", "NAME LAST_NAME JOB_TITLE"},
        {"CUSTOMERS", "NAME MAIN_CONTACT CONTACT_JOB_TITLE ADDRESS1 CITY"},
        {"CONTACTS", "NAME LAST_NAME JOB_TITLE CITY"},
        {"VENDORS", "NAME MAIN_CONTACT CONTACT_JOB_TITLE ADDRESS1 CITY"},
        {"PARTS", "DESCRIPTION"},
        {"STORES", "NAME ADDRESS1 CITY COUNTRY"},
        {"BANKS", "NAME CITY"},
        {"COMPANY", "NAME ADDRESS1 CITY COUNTRY"},
        {"BRANCHES", "NAME ADDRESS1 CITY COUNTRY"},
        {"BRANCH_DEPARTMENTS", "NAME BULDING"},
        {"CUST_INVOICES", "DESCRIPTION"},
    };
    const auto hasArabicLetter = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); });
    };
    int read = 0;
    for (const auto& n : names) {
        for (const QString& column : QString::fromLatin1(n.columns).split(u' ')) {
            DbQuery values(book.conn(), QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL AND TRIM(%1) <> ''")
                                            .arg(quoteIdentifier(column), quoteIdentifier(QString::fromLatin1(n.table))));
            for (values.open(); !values.eof(); values.next(), ++read) {
                const QString value = values.value(0).toString();
                const std::string where = std::string(n.table) + '.' + column.toStdString() + ' ' + value.toStdString();
                EXPECT_FALSE(value.contains(u'|')) << where;
                if (arabic) {
                    EXPECT_TRUE(hasArabicLetter(value)) << where;
                }
            }
        }
    }
    EXPECT_GT(read, 0);
    // The manager's name, as the first run and the login list show it.
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME || ' ' || LAST_NAME || ' ' || USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 1"))
                  .toString(),
              arabic ? QStringLiteral("خالد الحربي KHALID") : QStringLiteral("Khalid Al-Harbi KHALID"));
}

INSTANTIATE_TEST_SUITE_P(Images, SampleBookTest, ::testing::Values("ENGLISH_DB.FDB", "ARABIC_DB.FDB"), imageName);
