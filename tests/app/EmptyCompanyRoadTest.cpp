// The roads of a new company: the new company wizard walked to its end,
// then what its first user does first, in English and in Arabic.
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

bool shownIn(const QList<QStringList>& rows, const QString& text)
{
    for (const QStringList& row : rows) {
        if (row.contains(text))
            return true;
    }
    return false;
}

// The work book of the new company opened as its first user meets it: the
// wizard set every account the work book looks for (the company's, its
// currency's) and the inventory's cost method, so it opens at once, with no
// question, warning or Missing page on the way.
void openTheNewWorkBook(Road& road)
{
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.expectNo(QStringLiteral("Missing"));
}

// The first customer (Account Receivable, Customers, New) and a service
// part (Inventory, Inventory items, New, its financial group picked), then
// the customer invoiced for two of it at 150 (Account Receivable, Invoices,
// New; the branch's reference prefix asked first), saved and posted. A new
// company holds no stock and no cost of its parts yet: a stocked part can
// be sold once it has been bought.
void invoiceAFirstCustomer(Road& road)
{
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("First Customer"));
    road.fill(QStringLiteral("City"), QStringLiteral("Dammam"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    road.shot(QStringLiteral("empty-company-customer"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("First part"));
    road.click(QStringLiteral("Financial"));
    road.pickFromList(QStringLiteral("Financial group"), QStringLiteral("SERVICE"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("parts"));
    road.shot(QStringLiteral("empty-company-part"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    // The branch's first invoice asks for the prefix of its references:
    // the one offered.
    road.expect(QStringLiteral("Enter reference prefix for invoices (not more than 4 characters)"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Enter invoice prefix:"));
    road.click(QStringLiteral("OK"));
    road.pickFromList(QStringLiteral("Customer"), QStringLiteral("First Customer"));
    road.fill(QStringLiteral("Description"), QStringLiteral("First invoice"));
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.newItemLine(true);
    road.pickPart(QStringLiteral("First part"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("2"));
    road.typeAmount(QStringLiteral("Price"), QStringLiteral("150"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
}

// The book holds the wizard's currency as the company's and its head
// office's, with its write-off account.
void expectTheCompanysCurrency(const Road& road)
{
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT C.CURRENCY_ID, B.CURRENCY_ID, Y.DEF_ACC_REC_WRITE_OFFS, Y.DESCRIPTION FROM COMPANY C"
                  " JOIN BRANCHES B ON B.BRANCH_ID = 0 JOIN CURRENCY Y ON Y.CURRENCY_ID = C.CURRENCY_ID"))),
              (QStringLiteral("682 682 4600 ") + road.shown(QStringLiteral("Company Main Currency"))).toStdString());
}
}

// ---- A journal voucher on the new company.

class EmptyCompanyVoucherRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user opens its work book, Journal vouchers, New:
// a description, the rent account picked in the account picker with its
// debit typed, the bank's account typed into the second line with its
// credit, Update, Edit, Post. The voucher shows no balance left and offers
// Unpost, not Post; the book holds it posted and balanced on the two
// accounts.
TEST_P(EmptyCompanyVoucherRoad, ATwoLineVoucherIsSavedAndPosted)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    openTheNewWorkBook(road);
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("First rent"));
    road.newItemLine(true);
    road.pickAccount(QStringLiteral("4200"), QStringLiteral("4200-00"));
    road.typeAmount(QStringLiteral("Debit"), QStringLiteral("800"));
    road.newItemLine(false);
    road.typeAccount(QStringLiteral("1005-00"));
    road.typeAmount(QStringLiteral("Credit"), QStringLiteral("800"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.expectDisabled(QStringLiteral("Post"));
    road.expect(QStringLiteral("Unpost"));
    road.read(QStringLiteral("Balance"));
    road.shot(QStringLiteral("empty-company-voucher"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> shown = road.rows(QStringLiteral("itemsGrid"));
    ASSERT_EQ(shown.size(), 2) << Road::joined(shown);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("4200-00"))) << shown[0].join(u'|').toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("1005-00"))) << shown[1].join(u'|').toStdString();
    EXPECT_EQ(road.value(QStringLiteral("Balance")), QStringLiteral("0.00"));
    EXPECT_TRUE(road.bookPath().contains(QStringLiteral("NEWCO"))) << road.bookPath().toStdString();
    expectTheCompanysCurrency(road);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), V.POSTED FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'First rent' ORDER BY I.ITEM_NO"))),
              "4200-00 800 1\n1005-00 -800 1");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyVoucherRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A customer, a part and their invoice on the new company.

class EmptyCompanyInvoiceRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user opens its work book and adds a customer
// (Account Receivable, Customers, New) and a service part (Inventory,
// Inventory items, New, its financial group picked), then invoices the
// customer for two of it at a typed price (Account Receivable, Invoices,
// New; the branch's reference prefix asked first), saves and posts the
// invoice. A new company holds no stock and no cost of its parts yet: a
// stocked part can be sold once it has been bought. The invoice shows its
// badge; the book holds the customer, the part and the invoice posted with
// a balanced voucher between the receivables and the service revenue.
TEST_P(EmptyCompanyInvoiceRoad, ACustomerAndAPartAreAddedAndInvoiced)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    openTheNewWorkBook(road);
    invoiceAFirstCustomer(road);
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("POSTED"));
    road.shot(QStringLiteral("empty-company-invoice"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    expectTheCompanysCurrency(road);
    EXPECT_TRUE(shownIn(road.rows(QStringLiteral("customers")), QStringLiteral("First Customer")))
        << Road::joined(road.rows(QStringLiteral("customers")));
    EXPECT_TRUE(shownIn(road.rows(QStringLiteral("parts")), QStringLiteral("First part")))
        << Road::joined(road.rows(QStringLiteral("parts")));
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, C.NAME, V.POSTED, CAST(V.AMOUNT AS INTEGER) FROM CUST_INVOICES V"
        " JOIN CUSTOMERS C ON C.CUSTOMER_ID = V.CUSTOMER_ID WHERE V.DESCRIPTION = 'First invoice'"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0].mid(1), QStringList({QStringLiteral("First Customer"), QStringLiteral("1"), QStringLiteral("300")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT P.DESCRIPTION, P.PART_GROUP, CAST(I.QUANTITY AS INTEGER),"
                                                         " CAST(I.PRICE AS INTEGER) FROM CUST_INV_ITEMS I JOIN PARTS P ON P.PART_ID = I.PART_ID"
                                                         " WHERE I.INVOICE_ID = %1").arg(invoice[0][0]))),
              "First part 3 2 150");
    // Its voucher: the receivables debited, the service revenue credited.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM CUST_TRANS_HISTORY H"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = H.JOR_VOUCH_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE H.SOURCE_TYPE = 23 AND H.SOURCE_ID = %1 ORDER BY I.ITEM_NO")
                                             .arg(invoice[0][0]))),
              "1110-00 300\n3020-00 -300");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyInvoiceRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A vendor and his invoice on the new company.

class EmptyCompanyVendorRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user opens its work book and adds a vendor
// (Account Payable, Vendors, New: the empty list first; his currency, the
// company's own, picked on the Accounting page), then enters his first
// invoice for an expense (Account Payable, Invoices, New: the rent account
// picked in the account picker, 500), saves and posts it, and opens the
// payables' account totals. The invoice shows its badge; the book holds it
// posted with the vendor's history line and a balanced voucher between the
// rent and the payables.
TEST_P(EmptyCompanyVendorRoad, AVendorIsAddedAndHisInvoicePosted)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    openTheNewWorkBook(road);
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Vendors"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("no vendors"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("First Vendor"));
    road.fill(QStringLiteral("City"), QStringLiteral("Jeddah"));
    road.click(QStringLiteral("Accounting"));
    road.pickFromList(QStringLiteral("Vendor Currency"), road.shown(QStringLiteral("Company Main Currency")));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendors"));
    road.postVendorExpenseInvoice(QStringLiteral("First Vendor"), QStringLiteral("First bill"), QStringLiteral("4200"),
                                  QStringLiteral("4200-00"), QStringLiteral("500"));
    road.shot(QStringLiteral("empty-company-vendor-invoice"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Account Totals"));
    road.shot(QStringLiteral("empty-company-payable-totals"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(road.rows(QStringLiteral("no vendors")).isEmpty()) << Road::joined(road.rows(QStringLiteral("no vendors")));
    EXPECT_TRUE(shownIn(road.rows(QStringLiteral("vendors")), QStringLiteral("First Vendor")))
        << Road::joined(road.rows(QStringLiteral("vendors")));
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, N.NAME, V.POSTED, CAST(V.AMOUNT AS INTEGER) FROM VENDOR_INVOICES V"
        " JOIN VENDORS N ON N.VENDOR_ID = V.VENDOR_ID WHERE V.DESCRIPTION = 'First bill'"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0].mid(1), QStringList({QStringLiteral("First Vendor"), QStringLiteral("1"), QStringLiteral("500")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM VEND_TRANS_HISTORY H"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = H.JOR_VOUCH_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE H.SOURCE_TYPE = 20 AND H.SOURCE_ID = %1 ORDER BY I.ITEM_NO")
                                             .arg(invoice[0][0]))),
              "4200-00 500\n2000-00 -500");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyVendorRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- An employee and a pay period on the new company.

class EmptyCompanyPayrollRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user adds an employee (Applications, Payroll,
// Employees, New: a name, the salaried wage type and a salary of 3000, no
// database user), then opens the payroll portal, where the warnings about
// what a new company's payroll lacks are acknowledged, and a new pay
// period: every type of period shows its whole name in its box; Update.
// The list showed the employee; the book holds him salaried at 3000 and a
// monthly period for this month.
TEST_P(EmptyCompanyPayrollRoad, AnEmployeeIsAddedAndAPayPeriodOpened)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    NewCompanySteps::addASalariedEmployee(road);
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    for (const char* warning : {"Grades were not set, Try to set them for correct operation",
                                "Leaves were not defined, It has to be defined for correct operation",
                                "Salary heads were not defined, they have to be defined for correct operation"})
        road.answerAlways(QString::fromLatin1(warning), QStringLiteral("OK"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("New Pay Period"));
    road.waitWindow(QStringLiteral("fmPayPeriod"));
    road.expectWholeRows(QStringLiteral("Pay period type"));
    road.shot(QStringLiteral("empty-company-pay-period"));
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(shownIn(road.rows(QStringLiteral("employees")), QStringLiteral("Sami")))
        << Road::joined(road.rows(QStringLiteral("employees")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CAST(SALARY AS INTEGER) FROM EMPLOYEES WHERE NAME = 'Sami' AND LAST_NAME = 'Worker'"))),
              "3000");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT PERIOD_TYPE, IIF(EXTRACT(MONTH FROM START_DATE) = EXTRACT(MONTH FROM CURRENT_DATE), 'this month', 'other'),"
                  " POSTED FROM PA_PAY_PERIODS"))),
              "1 this month 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyPayrollRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A new company of two branches.

class EmptyCompanyBranchesRoad : public ::testing::TestWithParam<Language> {};

// The wizard walked with many branches: the head office edited and a
// second branch, Jeddah, added in the branch list, then the work book of
// the new company opened. The list showed both branches; the book holds
// both in the company's currency, each with its own chart made from the
// same categories, and the inter-branch accounts: each branch's current
// and stock accounts and the head office's pair standing for Jeddah.
TEST_P(EmptyCompanyBranchesRoad, TwoBranchesAreMadeEachWithItsChart)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road, NewCompanySteps::Branches::Two);
    openTheNewWorkBook(road);
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> listed = road.rows(QStringLiteral("branches"));
    EXPECT_TRUE(shownIn(listed, road.shown(QStringLiteral("Head Office"))) && shownIn(listed, QStringLiteral("Jeddah")))
        << Road::joined(listed);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT BRANCH_ID, CURRENCY_ID FROM BRANCHES ORDER BY BRANCH_ID"))),
              "0 682\n1 682");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT BRANCH_ID, COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID < 9000 GROUP BY BRANCH_ID ORDER BY BRANCH_ID"))),
              "0 37\n1 37");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, A.BRANCH_ID FROM ACCOUNTS A WHERE A.FINANCIAL_ID >= 9000 ORDER BY A.ACCOUNT_NAME"))),
              "9000-01 1\n9100-01 1\n9200-01 1\n9901-00 0\n9911-00 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyBranchesRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A customer's payment on the new company.

class EmptyCompanyPaymentRoad : public ::testing::TestWithParam<Language> {};

// The new company's first customer, invoiced as above, pays in cash
// (Account Receivable, Payments, New: the customer and the cash method
// picked, a line whose invoice is the one the picker offers, Update,
// Post). The book holds the invoice paid and the payment posted with a
// balanced voucher between the cash and the receivables.
TEST_P(EmptyCompanyPaymentRoad, TheFirstInvoiceIsPaidInCash)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    openTheNewWorkBook(road);
    invoiceAFirstCustomer(road);
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Payments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), QStringLiteral("First Customer"));
    road.pickFromList(QStringLiteral("Payment method"), road.arabic() ? QStringLiteral("نقدا") : QStringLiteral("CASH"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Invoice"));
    road.waitWindow(QStringLiteral("fmPosSelect"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("open invoices"));
    road.press(QStringLiteral("Return"));
    road.see(QStringLiteral("itemsGrid"));
    road.shot(QStringLiteral("empty-company-payment"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("open invoices")).size(), 1) << Road::joined(road.rows(QStringLiteral("open invoices")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CAST(AMOUNT - PAYMENT AS INTEGER) FROM CUST_INVOICES WHERE DESCRIPTION = 'First invoice'"))),
              "0");
    const QList<QStringList> payment =
        road.bookRows(QStringLiteral("SELECT PAYMENT_ID, POSTED, CAST(AMOUNT AS INTEGER) FROM PAYMENTS"));
    ASSERT_EQ(payment.size(), 1);
    EXPECT_EQ(payment[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("300")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.CLASS_ID = 30 AND V.SOURCE_KEY = %1 ORDER BY I.ITEM_NO")
                                             .arg(payment[0][0]))),
              "1010-00 300\n1110-00 -300");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyPaymentRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A store, an order and its receipt on the new company.

class EmptyCompanyReceiptRoad : public ::testing::TestWithParam<Language> {};

// The new company has no store yet: its first user opens one (General,
// Stores, New), adds a vendor and a part bought from vendors (its
// financial group VENDOR PART), orders four of it from the vendor into the
// store (the branch's reference prefix asked first, as offered), turns the
// request into an order at a cost of 25, places it, and receives it in
// full (Receipts, New, the order picked), Update, Post. The book holds the
// receipt posted and the four on hand in the new store.
TEST_P(EmptyCompanyReceiptRoad, APartOrderedIsReceivedIntoTheFirstStore)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    openTheNewWorkBook(road);
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Stores"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("edName"), QStringLiteral("Main store"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Vendors"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("First Vendor"));
    road.click(QStringLiteral("Accounting"));
    road.pickFromList(QStringLiteral("Vendor Currency"), road.shown(QStringLiteral("Company Main Currency")));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Stock part"));
    road.click(QStringLiteral("Financial"));
    road.pickFromList(QStringLiteral("Financial group"), QStringLiteral("VENDOR PART"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Purchase orders"));
    road.answerAlways(QStringLiteral("Enter reference prefix for invoices (not more than 4 characters)"), QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("Enter invoice prefix:"), QStringLiteral("OK"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Vendor"), QStringLiteral("First Vendor"));
    road.pickFromList(QStringLiteral("Store Name"), QStringLiteral("Main store"));
    road.fill(QStringLiteral("Project Title"), QStringLiteral("First order"));
    road.newItemLine(true);
    road.pickPart(QStringLiteral("Stock part"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("4"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("Status"), road.arabic() ? QStringLiteral("عرض") : QStringLiteral("Quote"));
    road.expect(QStringLiteral("Do you want to have a hard copy before proceeding from \"request for quotation\" to quotation?"));
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("The Form will be changed from \"Request for Quotation\" to \"ORDER\",  Are you sure?"));
    road.click(QStringLiteral("Yes"));
    road.clickCell(QStringLiteral("itemsGrid"), 1, QStringLiteral("Cost"));
    road.type(QStringLiteral("25"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("Status"), road.arabic() ? QStringLiteral("تحت الطلب") : QStringLiteral("On Order"));
    road.click(QStringLiteral("Receipts"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Order No"), QStringLiteral("First order"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("receipt lines"));
    road.shot(QStringLiteral("empty-company-receipt"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("receipt lines")).size(), 1) << Road::joined(road.rows(QStringLiteral("receipt lines")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT POSTED FROM RECEIPTS"))), "1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT S.NAME, P.DESCRIPTION, CAST(SP.ON_HAND AS INTEGER) FROM STORE_PARTS SP"
                  " JOIN STORES S ON S.STORE_ID = SP.STORE_ID JOIN PARTS P ON P.PART_ID = SP.PART_ID"))),
              "Main store Stock part 4");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyReceiptRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A report of the new company.

class EmptyCompanyReportRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user picks "Account details" in the report book
// and looks at its print preview, then prints it into a file: the new
// company's accounts with their opening balances, none yet.
TEST_P(EmptyCompanyReportRoad, TheAccountDetailsArePreviewedAndPrinted)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItem(QStringLiteral("Account details"));
    road.click(QStringLiteral("Print"));
    road.waitWindow(QStringLiteral("ReportSetupDialog"));
    road.click(QStringLiteral("Preview"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("ReportPreviewWindow"));
    road.shot(QStringLiteral("empty-company-account-details"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("account-details.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString printed = Road::pdfText(pdf);
    for (const QString& text : {QStringLiteral("NEWCO"), QStringLiteral("1005-00"), QStringLiteral("4200-00"),
                                road.shown(QStringLiteral("Opening balance"))})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyReportRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// On the two-branch company the first user (of the head office) enters a
// voucher of both branches: Jeddah's rent paid from the head office's bank
// (4200-01 debited 700, 1005-00 credited 700), Update, Post. The voucher
// is posted with its inter-branch lines through the current accounts the
// wizard made, every branch's lines balanced.
TEST_P(EmptyCompanyBranchesRoad, AVoucherOfBothBranchesIsPostedThroughTheirCurrentAccounts)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road, NewCompanySteps::Branches::Two);
    openTheNewWorkBook(road);
    road.postTypedVoucher(QStringLiteral("Jeddah rent"), QStringLiteral("4200-01"), QStringLiteral("1005-00"),
                          QStringLiteral("700"));
    road.shot(QStringLiteral("empty-company-branches-voucher"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), V.POSTED FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'Jeddah rent' ORDER BY I.ITEM_NO"))),
              "4200-01 700 1\n1005-00 -700 1\n9901-00 700 1\n9000-01 -700 1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.BRANCH_ID, CAST(SUM(I.AMOUNT) AS INTEGER) FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'Jeddah rent' GROUP BY A.BRANCH_ID ORDER BY A.BRANCH_ID"))),
              "0 0\n1 0");
}
