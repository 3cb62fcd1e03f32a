// Documents and the balance sheet as a new user meets them: a customer
// invoice's totals follow its line while it is typed, a vendor invoice's
// expense account is typed by its number, and the balance sheet says which
// vouchers its figures do not count yet; each walked from the program's
// first run in English and in Arabic.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// A figure as a window shows it, its thousands grouped, as a number.
double figure(const QString& shown)
{
    QString digits = shown.trimmed();
    digits.remove(u',');
    return digits.toDouble();
}
}

// ---- A customer invoice whose totals follow its line, then the balance
// sheet that does not count its voucher yet.

class TypedInvoiceRoad : public ::testing::TestWithParam<Language> {};

// Account Receivable, Invoices, New: the customer, a description, a line
// with its part picked and 3 typed as its quantity: the invoice's items
// total shows the line at once, and follows when 5 is typed instead, before
// Update. Update saves the same figures; Edit, Post posts the invoice, its
// voucher waiting in the ledger. Statements, the balance sheet through the
// year's last period printed: it says that a voucher of those periods is
// not posted yet and not counted.
TEST_P(TypedInvoiceRoad, TheTotalsFollowTheLineAndTheBalanceSheetNamesTheVoucherNotPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road typed totals"));
    road.newItemLine(true);
    road.pickPart(named("Wireless mouse", "فأرة لاسلكية"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("3"));
    road.read(QStringLiteral("txtAmount"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("5"));
    road.read(QStringLiteral("txtAmount"));
    road.shot(QStringLiteral("typed-invoice-totals"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("POSTED"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.clickInto(QStringLiteral("dbluToPeriod"));
    road.press(QStringLiteral("End"));
    road.press(QStringLiteral("Return"));
    road.read(QStringLiteral("dbluToPeriod"));
    road.click(QStringLiteral("Print"));
    const QString balance = road.printIntoFile(QStringLiteral("balance.pdf"), QStringLiteral("fmFinanReports"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, V.POSTED, CAST(V.AMOUNT AS NUMERIC(18,2)), CAST(I.QUANTITY AS INTEGER), CAST(I.PRICE AS NUMERIC(18,2))"
        " FROM CUST_INVOICES V JOIN CUST_INV_ITEMS I ON I.INVOICE_ID = V.INVOICE_ID WHERE V.DESCRIPTION = 'Road typed totals'"));
    ASSERT_EQ(invoice.size(), 1) << Road::joined(invoice);
    EXPECT_EQ(invoice[0][1], QStringLiteral("1"));
    EXPECT_EQ(invoice[0][3], QStringLiteral("5"));
    const double price = invoice[0][4].toDouble();
    ASSERT_GT(price, 0);
    // On the screen before Update: the line of 3, then of 5; saved the same.
    const QStringList totals = road.values(QStringLiteral("txtAmount"));
    ASSERT_EQ(totals.size(), 2) << totals.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(figure(totals[0]), 3 * price) << totals[0].toStdString();
    EXPECT_DOUBLE_EQ(figure(totals[1]), 5 * price) << totals[1].toStdString();
    EXPECT_DOUBLE_EQ(invoice[0][2].toDouble(), 5 * price);
    // The invoice's voucher waits in the ledger; the balance sheet says the
    // vouchers of its periods that it does not count.
    const QList<QStringList> waiting = road.bookRows(QStringLiteral(
        "SELECT COUNT(*) FROM JOURNAL_VOUCHERS V JOIN FISCAL_YEAR_PERIODS Y ON Y.FISCAL_YEAR_START = V.FISCAL_YEAR"
        " WHERE V.POSTED = 0 AND EXTRACT(YEAR FROM V.PERIOD) = EXTRACT(YEAR FROM CURRENT_DATE)"));
    ASSERT_GE(waiting.value(0).value(0).toInt(), 1) << Road::joined(waiting);
    const QString printed = Road::pdfText(balance);
    const QString count = waiting[0][0];
    const QString notice = count == QStringLiteral("1")
                               ? named("One voucher of these periods is not posted yet", "قيد واحد من قيود هذه الفترات لم يرحل بعد")
                               : named("vouchers of these periods are not posted yet", "من قيود هذه الفترات لم ترحل بعد");
    const auto noticed = [&] {
        for (const QString& line : printed.split(u'\n'))
            if (line.contains(notice) && (count == QStringLiteral("1") || line.contains(count)))
                return true;
        return false;
    };
    EXPECT_TRUE(noticed()) << count.toStdString() << " " << notice.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedInvoiceRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A vendor invoice's expense account typed by its number.

class TypedAccountRoad : public ::testing::TestWithParam<Language> {};

// Account Payable, Invoices, New: the vendor, a description, a line whose
// account number is typed into its Account cell and whose amount is typed:
// the line shows the account and its name, the invoice's amount follows
// before Update; Update saves the line on that account.
TEST_P(TypedAccountRoad, AnExpenseAccountIsTypedByItsNumber)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Vendor"), named("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road typed account"));
    road.newItemLine(true);
    road.typeAccount(QStringLiteral("4300-00"));
    road.typeAmount(QStringLiteral("Amount"), QStringLiteral("1250"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("lines"));
    road.read(QStringLiteral("DBEdit4"));
    road.shot(QStringLiteral("typed-account"));
    road.click(QStringLiteral("Update"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> lines = road.rows(QStringLiteral("lines"));
    ASSERT_EQ(lines.size(), 1) << Road::joined(lines);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("4300-00"))) << Road::joined(lines);
    EXPECT_DOUBLE_EQ(figure(road.value(QStringLiteral("DBEdit4"))), 1250) << road.value(QStringLiteral("DBEdit4")).toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), CAST(V.AMOUNT AS INTEGER) FROM VENDOR_INVOICES V"
                  " JOIN VENDOR_INVOICE_ITEMS I ON I.INVOICE_ID = V.INVOICE_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'Road typed account'"))),
              "4300-00 1250 1250");
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedAccountRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
