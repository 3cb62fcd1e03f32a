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

// The work book of the new company opened as its first user meets it. The
// company carries the currency the wizard made: the Missing page does not
// ask for it. The work book asks about the settings a new company lacks:
// the price factor is listed, each product part account is asked once and
// left to each part, and the company-wide accounts open on what is missing
// without asking again; the inventory cost method is set to average cost
// and updated, the warning about the accounts still missing is seen. The
// company's currency is examined next: its write-off account, which no
// category of a new company serves, is asked once and left, as the work
// involves no write-off; the work book opens.
void openTheNewWorkBook(Road& road)
{
    road.answerAlways(QStringLiteral("Edit company info because PRICE_FACTOR is missing"), QStringLiteral("Yes"));
    road.click(QStringLiteral("Work book"));
    for (const char* account : {"The company Product Part Inventory Account is missing",
                                "The company Product Part Cost of Sale Account is missing",
                                "The company Product Part Sale Account is missing"}) {
        road.expect(QString::fromLatin1(account));
        road.click(QStringLiteral("Yes"));
    }
    road.waitWindow(QStringLiteral("fmHost"));
    road.expectNo(QStringLiteral("If not set, you have to enter this account for each vendor part manually, Continue?"));
    road.click(QStringLiteral("Missing"));
    road.read(QStringLiteral("memoMissing"));
    road.shot(QStringLiteral("empty-company-missing-settings"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Average cost"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Some of the required accounts are missing."));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Currency Write Off Account is missing"));
    road.expect(QStringLiteral("As long as your work will not involve any activities on the account, no errors will be generated. Continue?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
}

// The Missing page read on the way lists what the new company lacks, and
// not its currency; the book holds the wizard's currency as the company's
// and its head office's.
void expectTheCompanysCurrency(const Road& road)
{
    const QString missing = road.value(QStringLiteral("memoMissing"));
    EXPECT_TRUE(missing.contains(road.shown(QStringLiteral("Edit company info because INVENTORY COST METHOD is missing"))))
        << missing.toStdString();
    EXPECT_FALSE(missing.contains(road.shown(QStringLiteral("Edit company info because CURRENCY ID is missing"))))
        << missing.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT C.CURRENCY_ID, B.CURRENCY_ID, Y.DESCRIPTION FROM COMPANY C JOIN BRANCHES B ON B.BRANCH_ID = 0"
                  " JOIN CURRENCY Y ON Y.CURRENCY_ID = C.CURRENCY_ID"))),
              (QStringLiteral("682 682 ") + road.shown(QStringLiteral("Company Main Currency"))).toStdString());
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
// (Account Receivable, Ccustomers, New) and a service part (Inventory,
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
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Ccustomers"));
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
