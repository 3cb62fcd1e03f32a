// The main roads, walked in the real program from its first run with mouse
// clicks and keys, in English and in Arabic.
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "tests/app/EmployeeSteps.h"
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;

using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// ---- First run and login, for each sample employee as the manager.

struct SampleManager {
    const char* name;       // as the employee list shows him in English
    const char* arabicName; // and in Arabic
    const char* login;      // as he types it
};

// Every sample employee the first run offers (Nora was terminated) who has
// a login of his own (James has none), the login typed in any letter case.
const SampleManager SampleManagers[] = {{"Khalid Al-Harbi", "خالد الحربي", "KHALID"},
                                        {"سارة القحطاني", "سارة القحطاني", "sara"},
                                        {"Omar Haddad", "عمر حداد", "Omar"},
                                        {"ليلى الدوسري", "ليلى الدوسري", "LAYLA"}};

class FirstRunRoad : public ::testing::TestWithParam<std::tuple<Language, SampleManager>> {};

// The manager picked in the first run is reminded of his login, and logs in
// with it and the password he was given there.
TEST_P(FirstRunRoad, TheSampleEmployeePickedAsManagerLogsIn)
{
    const auto& [language, manager] = GetParam();
    Road road(language);
    road.firstRun(Road::Company::Sample, QString::fromUtf8(road.arabic() ? manager.arabicName : manager.name));
    road.expect(QChar(0x2068) + QString::fromLatin1(manager.login).toUpper() + QChar(0x2069));
    // Message boxes are captioned in the language chosen at the start.
    road.expectTitle(QStringLiteral("QMessageBox"), road.arabic() ? QStringLiteral("نظام QUILLMERE المحاسبي")
                                                                  : QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.login(QString::fromLatin1(manager.login));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, FirstRunRoad, ::testing::Combine(BothLanguages, ::testing::ValuesIn(SampleManagers)),
                         [](const auto& info) {
                             return languageName(std::get<0>(info.param)) + "_"
                                    + QString::fromLatin1(std::get<1>(info.param).login).toUpper().toStdString();
                         });

// ---- First run and login with a new manager.

class NewManagerRoad : public ::testing::TestWithParam<Language> {};

// Answering No to using one of the sample employees leads to the short
// employee form: the new manager's name, login and password typed, Close
// (clicked straight from the confirmation box) saves him, and he logs in.
TEST_P(NewManagerRoad, ANewManagerEnteredInTheFirstRunLogsIn)
{
    Road road(GetParam());
    road.firstRunWithNewManager(Road::Company::Sample, QStringLiteral("hana"));
    road.expect(QChar(0x2068) + QStringLiteral("HANA") + QChar(0x2069));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.login(QStringLiteral("hana"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT UPPER(TRIM(USER_ID)), SECURITY_LEVEL FROM EMPLOYEES WHERE NAME = 'Hana' AND LAST_NAME = 'Saleh'"))),
              "HANA 4");
}

INSTANTIATE_TEST_SUITE_P(Roads, NewManagerRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A journal voucher of three lines, picked with the mouse.

class JournalVoucherRoad : public ::testing::TestWithParam<Language> {};

// Accounts picked in the account picker (the second one's number typed
// into its line), amounts typed into their column, the period picked from
// its list with the mouse and again with keys, the transaction type with
// keys: saved, posted and printed to PDF, the book holding the voucher as
// entered and the print its numbers and names.
TEST_P(JournalVoucherRoad, ThreeLinesPickedWithTheMouseAreSavedPostedAndPrinted)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    // A voucher begun and cancelled; Return in the list's Locate box then
    // starts no new one and leaves the module panel the user opened.
    road.click(QStringLiteral("New"));
    road.click(QStringLiteral("Cancel"));
    road.click(QStringLiteral("Account Payable"));
    road.clickInto(QStringLiteral("edDescrip"));
    road.type(QStringLiteral("1"));
    road.press(QStringLiteral("Return"));
    road.expect(QStringLiteral("&Vendors"));
    road.expectNo(QStringLiteral("&Financial categories"));
    road.expect(QStringLiteral("&Import"));
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Office rent"));
    // The sample company's months before this one are closed.
    const int month = QDate::currentDate().month();
    road.pickFromList(QStringLiteral("Period"), QLocale(QLocale::English).standaloneMonthName(month));
    road.read(QStringLiteral("Period"));
    // The same lists with keys: opened, an arrow, Return; an arrow on the
    // closed box. The period goes to a neighbouring month and back.
    const bool last = month == 12;
    road.clickInto(QStringLiteral("Period"));
    road.press(last ? QStringLiteral("Up") : QStringLiteral("Down"));
    road.press(QStringLiteral("Return"));
    road.read(QStringLiteral("Period"));
    road.press(last ? QStringLiteral("Down") : QStringLiteral("Up"));
    road.read(QStringLiteral("Period"));
    road.clickInto(QStringLiteral("Transaction type"));
    road.press(QStringLiteral("Down"));
    road.press(QStringLiteral("Down"));
    road.press(QStringLiteral("Return"));
    road.read(QStringLiteral("Transaction type"));
    road.press(QStringLiteral("Up"));
    road.read(QStringLiteral("Transaction type"));
    const struct {
        const char* category; // none: the account's number typed
        const char* account;
        const char* column;
        const char* amount;
    } lines[] = {{"4300", "4300-00", "Debit", "1500"}, {nullptr, "1010-00", "Credit", "1000"},
                 {"1005", "1005-00", "Credit", "500"}};
    for (const auto& line : lines) {
        road.newItemLine(&line == lines);
        if (line.category)
            road.pickAccount(QString::fromLatin1(line.category), QString::fromLatin1(line.account));
        else
            road.typeAccount(QString::fromLatin1(line.account));
        road.typeAmount(QString::fromLatin1(line.column), QString::fromLatin1(line.amount));
    }
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("voucher.pdf"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // Each key moved the pick by one entry of the list.
    const QStringList periods = road.values(QStringLiteral("Period"));
    ASSERT_EQ(periods.size(), 3);
    EXPECT_NE(periods[1], periods[0]);
    EXPECT_EQ(periods[2], periods[0]);
    if (!road.arabic()) {
        EXPECT_EQ(periods[1], QLocale(QLocale::English).standaloneMonthName(last ? month - 1 : month + 1));
    }
    EXPECT_EQ(road.values(QStringLiteral("Transaction type")),
              road.arabic() ? QStringList({QStringLiteral("تحويل نقدي"), QStringLiteral("تحويل بالشيكات")})
                            : QStringList({QStringLiteral("Cash transfer"), QStringLiteral("Check transfer")}));
    // Each account on the line it was picked for.
    const QList<QStringList> shown = road.rows(QStringLiteral("itemsGrid"));
    ASSERT_EQ(shown.size(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(shown[n].contains(QString::fromLatin1(lines[n].account))) << shown[n].join(u'|').toStdString();
    const QList<QStringList> book = road.bookRows(QStringLiteral(
        "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), V.POSTED, EXTRACT(MONTH FROM V.PERIOD), V.SUB_LEDGER FROM JOURNAL_VOUCHERS V"
        " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
        " WHERE V.DESCRIPTION = 'Office rent' ORDER BY I.ITEM_NO"));
    const QString inMonth = QStringLiteral(" 1 %1 102").arg(month);
    EXPECT_EQ(Road::joined(book), ("4300-00 1500" + inMonth + "\n1010-00 -1000" + inMonth + "\n1005-00 -500" + inMonth).toStdString());
    const QString printed = Road::pdfText(pdf);
    for (const char* text : {"4300-00", "1010-00", "1005-00", "1,500.00", "1,000.00", "500.00"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("الإيجار") : QStringLiteral("Rent"))) << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, JournalVoucherRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- The interface switched to Arabic in the middle of a road.

// A manager who started in English switches to Arabic from the Options
// menu: the main window keeps its place, the main window and the work book
// speak Arabic, and a voucher entered afterwards, one account picked and
// one typed, is saved as entered.
TEST(ArabicSwitchRoad, AVoucherEnteredAfterTheSwitchIsSaved)
{
    Road road(Language::English);
    road.startAsSampleManager();
    road.readPlace(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Options"));
    road.click(QStringLiteral("Arabic"));
    // A note on starting in Arabic next time, from the preferences.
    road.expect(QStringLiteral("To start application using Arabic language"));
    road.click(QStringLiteral("Yes"));
    road.switchTo(Language::Arabic);
    road.expectExactly(road.shown(QStringLiteral("Work book")));
    road.readPlace(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.expectExactly(road.shown(QStringLiteral("Journal vouchers")));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("إيجار المكتب"));
    road.newItemLine(true);
    road.pickAccount(QStringLiteral("4300"), QStringLiteral("4300-00"));
    road.typeAmount(QStringLiteral("Debit"), QStringLiteral("750"));
    road.newItemLine(false);
    road.typeAccount(QStringLiteral("1010-00"));
    road.typeAmount(QStringLiteral("Credit"), QStringLiteral("750"));
    road.click(QStringLiteral("Update"));
    road.expectExactly(QStringLiteral("إيجار المكتب"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The main window kept its place.
    const QStringList places = road.places(QStringLiteral("fmJcMain"));
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT V.DESCRIPTION, A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
                  " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'إيجار المكتب' ORDER BY I.ITEM_NO"))),
              "إيجار المكتب 4300-00 750\nإيجار المكتب 1010-00 -750");
}

// ---- A customer invoice of two part lines.

class CustomerInvoiceRoad : public ::testing::TestWithParam<Language> {};

// A new invoice for customer 1: two parts picked in the part search, their
// quantities and prices typed, saved, opened again and posted. The posted
// invoice shows its badge and refuses Delete; the customer's history shows
// its line and his balance; the book holds the invoice as entered and a
// balanced voucher for it.
TEST_P(CustomerInvoiceRoad, TwoPartLinesAreSavedPostedAndShownInTheCustomersHistory)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    // An invoice saved without lines cannot be posted yet: it shows no
    // POSTED badge, and Delete deletes it.
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road empty invoice"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.expectExactly(QStringLiteral("Road empty invoice"));
    road.expectNo(QStringLiteral("POSTED"));
    road.click(QStringLiteral("Delete"));
    road.expect(QStringLiteral("Record will be deleted, Ok to delete them?"));
    road.click(QStringLiteral("Yes"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road invoice"));
    // No sale order behind it: entering its items, the user says so.
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    const struct {
        const char* english;
        const char* arabic;
        const char* quantity;
        const char* price;
    } lines[] = {{"Laptop 14 inch", "حاسوب محمول 14 بوصة", "2", "3000"}, {"Wireless mouse", "فأرة لاسلكية", "3", "50"}};
    for (const auto& line : lines) {
        road.newItemLine(&line == lines);
        road.pickPart(named(line.english, line.arabic));
        road.typeAmount(QStringLiteral("Quantity"), QString::fromLatin1(line.quantity));
        road.typeAmount(QStringLiteral("Price"), QString::fromLatin1(line.price));
    }
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("POSTED"));
    road.expectDisabled(QStringLiteral("Delete"));
    road.click(QStringLiteral("Customers"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    road.clickItem(named("Al Noor Trading", "النور للتجارة"));
    road.click(QStringLiteral("History"));
    road.waitWindow(QStringLiteral("fmTransHistory"));
    road.see(QStringLiteral("DBGrid"));
    road.read(QStringLiteral("Edit1"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The lists and the item grid under their column titles.
    // The customers with their balances.
    EXPECT_EQ(road.titles(QStringLiteral("customers")).size(), 7);
    EXPECT_EQ(road.titles(QStringLiteral("invoices")).size(), 10);
    const QStringList titles = road.titles(QStringLiteral("itemsGrid"));
    for (const char* title : {"PART ID", "Quantity", "Price", "Item Total"})
        EXPECT_TRUE(titles.contains(road.shown(QLatin1String(title)))) << title << " " << titles.join(u'|').toStdString();
    // Each part on the line it was picked for, with what was typed.
    const QList<QStringList> shown = road.rows(QStringLiteral("itemsGrid"));
    ASSERT_EQ(shown.size(), 2);
    for (int n = 0; n < 2; ++n)
        EXPECT_TRUE(shown[n].contains(named(lines[n].english, lines[n].arabic))) << shown[n].join(u'|').toStdString();
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, V.POSTED, CAST(V.AMOUNT AS INTEGER), CAST(V.AMOUNT + COALESCE(V.TAX1, 0) + COALESCE(V.TAX2, 0)"
        " - COALESCE(V.DISCOUNT, 0) AS NUMERIC(18,2)) FROM CUST_INVOICES V WHERE V.DESCRIPTION = 'Road invoice'"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_TRUE(road.bookRows(QStringLiteral("SELECT 1 FROM CUST_INVOICES WHERE DESCRIPTION = 'Road empty invoice'")).isEmpty());
    const QString id = invoice[0][0];
    EXPECT_EQ(invoice[0][1], QStringLiteral("1"));
    EXPECT_EQ(invoice[0][2], QStringLiteral("6150"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PART_ID, CAST(QUANTITY AS INTEGER), CAST(PRICE AS INTEGER)"
                                                         " FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 ORDER BY ITEM_NO")
                                             .arg(id))),
              "1 2 3000\n7 3 50");
    // One history line of the invoice's total, its voucher balanced.
    const QList<QStringList> history = road.bookRows(QStringLiteral(
        "SELECT CAST(H.AMOUNT AS NUMERIC(18,2)), (SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID),"
        " (SELECT SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID)"
        " FROM CUST_TRANS_HISTORY H WHERE H.SOURCE_TYPE = 23 AND H.SOURCE_ID = %1").arg(id));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0][0], invoice[0][3]);
    EXPECT_GE(history[0][1].toInt(), 2);
    EXPECT_EQ(history[0][2].toDouble(), 0.0);
    // The history on screen: the invoice's line, the customer's balance.
    // The line shows the invoice, its amount and its fiscal year.
    bool lineShown = false;
    const QString year = QString::number(QDate::currentDate().year());
    for (const QStringList& row : road.rows(QStringLiteral("DBGrid")))
        lineShown = lineShown
                    || (row.contains(id) && row.contains(Road::figure(invoice[0][3])) && row.contains(year));
    EXPECT_TRUE(lineShown) << invoice[0][3].toStdString() << "\n" << Road::joined(road.rows(QStringLiteral("DBGrid")));
    const QList<QStringList> balance = road.bookRows(QStringLiteral(
        "SELECT CAST(SUM(AMOUNT) AS NUMERIC(18,2)) FROM CUST_TRANS_HISTORY WHERE CUSTOMER_ID = 1"));
    EXPECT_EQ(road.value(QStringLiteral("Edit1")), Road::figure(balance[0][0]));
}

// A posted invoice looked at, then back to the list and New: the new
// invoice starts empty (none of the posted one's customer or address),
// takes a part line and is saved by Update.
TEST_P(CustomerInvoiceRoad, ANewInvoiceAfterAPostedOneStartsEmptyAndIsSaved)
{
    Road road(GetParam());
    const bool arabic = road.arabic();
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    // The first posted invoice of the list (the latest ones may be open).
    road.open(arabic ? QStringLiteral("نعم") : QStringLiteral("YES"));
    road.expect(QStringLiteral("POSTED"));
    const QStringList fields{QStringLiteral("Customer"), QStringLiteral("CustInfoMemo"), QStringLiteral("Date")};
    for (const QString& field : fields)
        road.read(field);
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("New"));
    road.expectNo(QStringLiteral("POSTED"));
    for (const QString& field : fields)
        road.read(field);
    road.pickFromList(QStringLiteral("Customer"), arabic ? QStringLiteral("النور للتجارة") : QStringLiteral("Al Noor Trading"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road invoice after a posted one"));
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.newItemLine(true);
    road.pickPart(arabic ? QStringLiteral("فأرة لاسلكية") : QStringLiteral("Wireless mouse"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("4"));
    road.typeAmount(QStringLiteral("Price"), QStringLiteral("50"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The posted invoice showed its customer and address; the new one neither.
    const QStringList customer = road.values(QStringLiteral("Customer"));
    const QStringList address = road.values(QStringLiteral("CustInfoMemo"));
    ASSERT_EQ(customer.size(), 2);
    ASSERT_EQ(address.size(), 2);
    EXPECT_FALSE(customer[0].isEmpty());
    EXPECT_EQ(customer[1], QString());
    EXPECT_EQ(address[1], QString());
    // Its own default date, today.
    EXPECT_EQ(road.values(QStringLiteral("Date")).value(1), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, V.CUSTOMER_ID, V.POSTED, CAST(V.AMOUNT AS INTEGER), (SELECT COUNT(*) FROM CUST_INV_ITEMS I"
        " WHERE I.INVOICE_ID = V.INVOICE_ID AND I.PART_ID = 7 AND I.QUANTITY = 4) FROM CUST_INVOICES V"
        " WHERE V.DESCRIPTION = 'Road invoice after a posted one'"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("200"), QStringLiteral("1")}));
    // The list shows it.
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("invoices")))
        listed = listed || row.contains(invoice[0][0]);
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("invoices")));
}

INSTANTIATE_TEST_SUITE_P(Roads, CustomerInvoiceRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A new part from the inventory items.

class NewPartRoad : public ::testing::TestWithParam<Language> {};

// Inventory items, New: a description, the vendor part group picked on the
// financial page and the branch's tax ticked, Update: the workbook is back
// on the part list, which shows the part; the book holds it with its tax's
// code and its row in the head office's warehouse.
TEST_P(NewPartRoad, APartEnteredIsListedWithItsStoreRow)
{
    Road road(GetParam());
    const bool arabic = road.arabic();
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road gate valve"));
    road.click(QStringLiteral("Financial"));
    road.pickFromList(QStringLiteral("Financial group"), QStringLiteral("VENDOR PART"));
    road.click(arabic ? QStringLiteral("ضريبة القيمة المضافة 15%") : QStringLiteral("VAT 15%"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("parts"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> part = road.bookRows(QStringLiteral(
        "SELECT P.PART_ID, P.PART_GROUP, P.TAX_CODE, P.SOLD, S.STORE_ID FROM PARTS P"
        " LEFT JOIN STORE_PARTS S ON S.PART_ID = P.PART_ID WHERE P.DESCRIPTION = 'Road gate valve'"));
    ASSERT_EQ(part.size(), 1);
    EXPECT_EQ(part[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("V"), QStringLiteral("1"), QStringLiteral("1")}));
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("parts")))
        listed = listed || (row.contains(part[0][0]) && row.contains(QStringLiteral("Road gate valve")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("parts")));
}

INSTANTIATE_TEST_SUITE_P(Roads, NewPartRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A stock movement between branches.

class StockMovementRoad : public ::testing::TestWithParam<Language> {};

// Stock Movements, New: from the head office's warehouse to the Jeddah
// warehouse, one laptop picked in the part search, Update, opened again
// and posted: the list shows it; the book holds it posted with the
// voucher through the head office, balanced.
TEST_P(StockMovementRoad, APartMovedToTheOtherBranchIsSavedAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Movements"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("first list"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("From Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.pickFromList(QStringLiteral("To Store"), named("Jeddah warehouse", "مستودع جدة"));
    road.fill(QStringLiteral("Remarks"), QStringLiteral("Road movement"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Description"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("1"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("movements"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // As first shown, the sample movement names its receiving store of the
    // other branch and its year.
    const QList<QStringList> shown = road.rows(QStringLiteral("first list"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown[0].contains(named("Jeddah warehouse", "مستودع جدة"))) << Road::joined(shown);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("2026"))) << Road::joined(shown);

    const QList<QStringList> movement = road.bookRows(QStringLiteral(
        "SELECT M.MOVEMENT_ID, M.POSTED, I.PART_ID, CAST(I.QUANTITY AS INTEGER) FROM STOCK_MOVEMENTS M"
        " JOIN STOCK_MOVEMENT_ITEMS I ON I.MOVEMENT_ID = M.MOVEMENT_ID WHERE M.DESCRIPTION = 'Road movement'"));
    ASSERT_EQ(movement.size(), 1);
    EXPECT_EQ(movement[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT V.SUB_LEDGER, COUNT(*), SUM(I.AMOUNT) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I"
        " ON I.VOUCHER_ID = V.VOUCHER_ID WHERE V.CLASS_ID = 35 AND V.SOURCE_KEY = %1 GROUP BY V.SUB_LEDGER")
                                                          .arg(movement[0][0]));
    ASSERT_EQ(voucher.size(), 1);
    EXPECT_EQ(voucher[0][0], QStringLiteral("403"));
    EXPECT_EQ(voucher[0][1], QStringLiteral("4"));
    EXPECT_EQ(voucher[0][2].toDouble(), 0.0);
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("movements")))
        listed = listed || row.contains(movement[0][0]);
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("movements")));
}

INSTANTIATE_TEST_SUITE_P(Roads, StockMovementRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- An inventory adjustment of a counted gain.

class StockAdjustmentRoad : public ::testing::TestWithParam<Language> {};

// Stock Adjustments, New: the head office's warehouse, its inventory and
// cost-of-sales accounts, two laptops more than the book held (picked in
// the part search), Update, opened again and posted as a normal adjustment
// (the initial set-up is still going on in a new book, so the set-up
// dialog asks first): the list shows it posted; the book holds it posted,
// its voucher between the inventory and counter accounts at the layer's
// cost, and the laptop's layer grown by the two.
TEST_P(StockAdjustmentRoad, ACountedGainIsSavedAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Adjustments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.fill(QStringLiteral("Remarks"), QStringLiteral("Road adjustment"));
    road.pickFromList(QStringLiteral("Inventory financial"), named("Inventory:Main Branch", "المخزون:الفرع الرئيسي"));
    road.pickFromList(QStringLiteral("Part cost of sale financial or (a gain/loss expense)"),
                      named("Cost of sales:Main Branch", "تكلفة المبيعات:الفرع الرئيسي"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Description"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("2"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.waitWindow(QStringLiteral("fmInitialInvSetup"));
    road.click(QStringLiteral("This is normal inventory adjustment. Do normal updates only"));
    road.expect(QStringLiteral("This form will not be shown again, Are you sure"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("adjustments"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> adjustment = road.bookRows(QStringLiteral(
        "SELECT A.ADJUSMENT_ID, A.POSTED, A.INITIAL_SETUP, A.INVENTORY_ACC, A.INVENT_COUNTER_ACC, I.ITEM_NO, I.PART_ID,"
        " CAST(I.QUANTITY AS INTEGER), CAST(I.COST AS INTEGER) FROM PART_ADJUSMENTS A"
        " JOIN PART_ADJUSMENT_ITEMS I ON I.ADJUSMENT_ID = A.ADJUSMENT_ID WHERE A.DESCRIPTION = 'Road adjustment'"));
    ASSERT_EQ(adjustment.size(), 1);
    // Accounts 17 and 41: the head office's inventory and cost of sales.
    EXPECT_EQ(adjustment[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("17"), QStringLiteral("41"),
                                                 QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4800")}));
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT V.SUB_LEDGER, I.ACCOUNT_ID, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I"
        " ON I.VOUCHER_ID = V.VOUCHER_ID WHERE V.CLASS_ID = 34 AND V.SOURCE_KEY = %1 ORDER BY I.ITEM_NO")
                                                         .arg(adjustment[0][0]));
    EXPECT_EQ(voucher, QList<QStringList>({{QStringLiteral("402"), QStringLiteral("17"), QStringLiteral("4800")},
                                           {QStringLiteral("402"), QStringLiteral("41"), QStringLiteral("-4800")}}))
        << Road::joined(voucher);
    // The sample book holds the laptop's 148 (cartons of 30 bought, some
    // sold) at 2,400 in one layer: with the two, 150.
    EXPECT_EQ(road.bookRows(QStringLiteral("SELECT LIST(CAST(QUANTITY AS INTEGER) || '@' || CAST(COST AS INTEGER), ' ')"
                                           " FROM INVENTORY_PART_COSTS WHERE PART_ID = 1 AND INVENTORY_ID = 17")),
              QList<QStringList>({{QStringLiteral("150@2400")}}));
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("adjustments")))
        listed = listed || (row.contains(adjustment[0][0]) && row.contains(named("YES", "نعم")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("adjustments")));
}

INSTANTIATE_TEST_SUITE_P(Roads, StockAdjustmentRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A customer payment.

class PaymentRoad : public ::testing::TestWithParam<Language> {};

// Payments, New: Al Noor Trading pays cash; a line whose invoice is picked
// in the picker at the pointer, Update, opened again and posted: the list
// shows it posted; the book holds the invoice paid and the payment posted
// with its receipt voucher, balanced.
TEST_P(PaymentRoad, AnOpenInvoiceIsPaidInCashAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Payments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.pickFromList(QStringLiteral("Payment method"), named("CASH", "نقدا"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Invoice"));
    road.waitWindow(QStringLiteral("fmPosSelect"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("invoice picker"));
    road.clickItem(QStringLiteral("34"));
    road.press(QStringLiteral("Return"));
    road.see(QStringLiteral("itemsGrid"));
    road.read(QStringLiteral("DBEdit4"));
    road.shot(QStringLiteral("payment"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("payments"));
    road.shot(QStringLiteral("payment-list"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    // The posted payment printed from the list's File menu, into a file.
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Print Customer Payment"));
    const QString pdf = road.printIntoFile(QStringLiteral("payment.pdf"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> invoice =
        road.bookRows(QStringLiteral("SELECT CAST(AMOUNT - PAYMENT AS INTEGER) FROM CUST_INVOICES WHERE INVOICE_ID = 34"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0][0], QStringLiteral("0"));
    // The picker showed the open invoices' numbers whole, within the list.
    EXPECT_NE(road.gridView(QStringLiteral("invoice picker")).first, -1);
    EXPECT_TRUE(road.cutColumns(QStringLiteral("invoice picker")).isEmpty())
        << road.cutColumns(QStringLiteral("invoice picker")).join(u'|').toStdString();
    const QList<QStringList> payment = road.bookRows(QStringLiteral(
        "SELECT P.PAYMENT_ID, P.POSTED, CAST(P.AMOUNT * 100 AS INTEGER) FROM PAYMENTS P JOIN PAYMENT_ITEMS I"
        " ON I.PAYMENT_ID = P.PAYMENT_ID WHERE I.INVOICE_ID = 34"));
    ASSERT_EQ(payment.size(), 1);
    // Invoice 34 of the sample, its goods sold by the carton: 23,925.00.
    EXPECT_EQ(payment[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("2392500")}));
    // The payment's amount counted the line as soon as its invoice was picked.
    EXPECT_EQ(road.value(QStringLiteral("DBEdit4")), QStringLiteral("23,925.00"));
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT COUNT(*), SUM(I.AMOUNT) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
        " WHERE V.CLASS_ID = 30 AND V.SOURCE_KEY = %1").arg(payment[0][0]));
    ASSERT_EQ(voucher.size(), 1);
    EXPECT_EQ(voucher[0][0], QStringLiteral("2"));
    EXPECT_EQ(voucher[0][1].toDouble(), 0.0);
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("payments")))
        listed = listed || (row.contains(payment[0][0]) && row.contains(named("CASH", "نقدا")) && row.contains(named("YES", "نعم")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("payments")));
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road), QStringList());
    EXPECT_EQ(road.narrowBoxes(), QStringList());
    const QString printed = Road::pdfText(pdf);
    for (const QString& text : {payment[0][0], QStringLiteral("34"), QStringLiteral("23,925.00"), named("Al Noor Trading", "النور للتجارة")})
        EXPECT_TRUE(printed.contains(text) || QString(printed).remove(u' ').contains(QString(text).remove(u' ')))
            << text.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, PaymentRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A vendor invoice.

class VendorInvoiceRoad : public ::testing::TestWithParam<Language> {};

// A new invoice of vendor 1 for an expense: the account picked in the
// account picker, the amount typed, saved, opened again and posted; the
// book holds it posted with the vendor's history line and a balanced
// voucher.
TEST_P(VendorInvoiceRoad, AnExpenseLineIsSavedAndPosted)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.postVendorExpenseInvoice(road.arabic() ? QStringLiteral("الخليج لتوزيع الحواسيب") : QStringLiteral("Gulf Computer Distribution"),
                                  QStringLiteral("Road vendor invoice"), QStringLiteral("4300"), QStringLiteral("4300-00"),
                                  QStringLiteral("1200"));
    road.expectDisabled(QStringLiteral("Delete"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> shown = road.rows(QStringLiteral("itemsGrid"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("4300-00"))) << shown[0].join(u'|').toStdString();
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT INVOICE_ID, POSTED, CAST(AMOUNT AS INTEGER) FROM VENDOR_INVOICES WHERE DESCRIPTION = 'Road vendor invoice'"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0][1], QStringLiteral("1"));
    EXPECT_EQ(invoice[0][2], QStringLiteral("1200"));
    const QList<QStringList> history = road.bookRows(QStringLiteral(
        "SELECT H.VENDOR_ID, (SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID),"
        " (SELECT SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID),"
        " (SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
        "  WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID AND A.ACCOUNT_NAME = '4300-00' AND I.AMOUNT = 1200),"
        " (SELECT V.DESCRIPTION FROM JOURNAL_VOUCHERS V WHERE V.VOUCHER_ID = H.JOR_VOUCH_ID)"
        " FROM VEND_TRANS_HISTORY H WHERE H.SOURCE_TYPE = 20 AND H.SOURCE_ID = %1").arg(invoice[0][0]));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0][0], QStringLiteral("1"));
    EXPECT_GE(history[0][1].toInt(), 2);
    EXPECT_EQ(history[0][2].toDouble(), 0.0);
    EXPECT_EQ(history[0][3], QStringLiteral("1"));
    // The voucher's text names the vendor and the invoice, its words apart.
    EXPECT_EQ(history[0][4], (road.arabic() ? QStringLiteral("فاتورة دائنين لـ: الخليج لتوزيع الحواسيب للمورد (1) الفاتورة (%1)")
                                            : QStringLiteral("AP INVOICE FOR: Gulf Computer Distribution for vendor (1) Invoice (%1)"))
                                 .arg(invoice[0][0]));
}

INSTANTIATE_TEST_SUITE_P(Roads, VendorInvoiceRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- A bank.

class BankRoad : public ::testing::TestWithParam<Language> {};

// Banks, New: a bank with its name and account number is refused until it
// has its currency and its ledger account (picked in the account picker);
// then it is saved and listed, and the book holds it on that account.
TEST_P(BankRoad, ABankIsSavedOnlyWithItsCurrencyAndLedgerAccount)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Banks"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Bank name"), QStringLiteral("Road bank"));
    road.fill(QStringLiteral("Account number"), QStringLiteral("55667788"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("You must enter the currency and the General Ledger Bank Account"));
    road.click(QStringLiteral("OK"));
    road.pickFromList(QStringLiteral("Currency"), named("Saudi Riyal", "ريال سعودي"));
    road.click(QStringLiteral("..."));
    road.waitWindow(QStringLiteral("fmAccSearch"));
    road.clickItem(QStringLiteral("1005"));
    road.open(QStringLiteral("1005-00"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("banks"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> bank = road.bookRows(QStringLiteral(
        "SELECT B.NAME, B.CURRENCY_ID, A.ACCOUNT_NAME FROM BANKS B JOIN ACCOUNTS A ON A.ACCOUNT_ID = B.GLACCOUNT_ID"
        " WHERE B.ACCOUNT_NO = '55667788'"));
    ASSERT_EQ(bank.size(), 1);
    EXPECT_EQ(bank[0], QStringList({QStringLiteral("Road bank"), QStringLiteral("1"), QStringLiteral("1005-00")}));
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("banks")))
        listed = listed || (row.contains(QStringLiteral("Road bank")) && row.contains(named("Saudi Riyal", "ريال سعودي")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("banks")));
}

INSTANTIATE_TEST_SUITE_P(Roads, BankRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A vendor cheque.

class CheckRoad : public ::testing::TestWithParam<Language> {};

// Cheques, New: Gulf Computer Distribution paid from the Jeddah branch bank
// (its next cheque number proposed), one line whose invoice is picked in
// the picker with what it owes, Update, opened again and posted, then
// issued from the list's File menu into a file and the print-out accepted:
// the list shows the cheque posted; the book holds it posted and printed,
// its invoice paid and its payables voucher balanced, the bank credited.
TEST_P(CheckRoad, AnOpenInvoiceIsPaidByAChequePostedAndIssued)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Cheques"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Vendor"), named("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب"));
    road.pickFromList(QStringLiteral("Bank"), named("Jeddah branch bank/20000000002", "بنك فرع جدة/20000000002"));
    road.read(QStringLiteral("dbeCheckNo"));
    road.clickInto(QStringLiteral("itemsGrid"));
    // A note on paying invoices, once.
    road.expect(QStringLiteral("(only posted invoices will be listed for payment)"));
    road.click(QStringLiteral("OK"));
    road.press(QStringLiteral("Insert"));
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Invoice"));
    road.waitWindow(QStringLiteral("fmPosSelect"));
    road.press(QStringLiteral("Return"));
    road.see(QStringLiteral("itemsGrid"));
    road.read(QStringLiteral("DBEdit4"));
    road.shot(QStringLiteral("cheque"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("cheques"));
    road.shot(QStringLiteral("cheque-list"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Issue check"));
    const QString pdf = road.printIntoFile(QStringLiteral("cheque.pdf"));
    road.expect(QStringLiteral("Print out was accepted. If you choose ok, you will not be able to print it again"));
    road.click(QStringLiteral("Yes"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> check = road.bookRows(QStringLiteral(
        "SELECT C.CHECK_ID, C.POSTED, C.PRINTED, C.CHECK_NO, CAST(C.NET_PAY_AMOUNT * 100 AS BIGINT), I.INVOICE_ID,"
        " CAST((I.AMOUNT + I.TOTAL_TAX - I.PAYMENT - I.DISCOUNT - COALESCE(I.PUR_RET_AMOUNT, 0)) * 100 AS BIGINT) FROM CHECKS C"
        " JOIN CHECK_ITEMS L ON L.CHECK_ID = C.CHECK_ID JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID"
        " WHERE C.VENDOR_ID = 1"));
    ASSERT_EQ(check.size(), 1) << Road::joined(check);
    EXPECT_EQ(check[0].mid(1, 3), QStringList({QStringLiteral("1"), QStringLiteral("1"), road.value(QStringLiteral("dbeCheckNo"))}));
    EXPECT_GT(check[0][4].toLongLong(), 0) << Road::joined(check);
    EXPECT_EQ(check[0][6], QStringLiteral("0")) << Road::joined(check);
    // The cheque's amount counted the line as soon as its invoice was picked.
    EXPECT_EQ(road.value(QStringLiteral("DBEdit4")), Road::figure(QString::number(check[0][4].toLongLong() / 100.0, 'f', 2)));
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT COUNT(*), CAST(SUM(I.AMOUNT) * 100 AS BIGINT), CAST(SUM(IIF(I.ACCOUNT_ID = B.GLACCOUNT_ID, I.AMOUNT, 0)) * 100"
        " AS BIGINT) FROM JOURNAL_VOUCHERS V"
        " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN CHECKS C ON C.CHECK_ID = V.SOURCE_KEY"
        " JOIN BANKS B ON B.BANK_ID = C.BANK_ID WHERE V.CLASS_ID = 26 AND V.SOURCE_KEY = %1").arg(check[0][0]));
    ASSERT_EQ(voucher.size(), 1);
    EXPECT_GE(voucher[0][0].toInt(), 2);
    EXPECT_EQ(voucher[0][1], QStringLiteral("0")) << Road::joined(voucher);
    EXPECT_EQ(voucher[0][2].toLongLong(), -check[0][4].toLongLong()) << Road::joined(voucher);
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("cheques")))
        listed = listed || (row.contains(check[0][0]) && row.contains(named("YES", "نعم")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("cheques")));
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road), QStringList());
    EXPECT_EQ(road.narrowBoxes(), QStringList());
    const QString printed = Road::pdfText(pdf);
    for (const QString& text : {road.value(QStringLiteral("dbeCheckNo")), named("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب")})
        EXPECT_TRUE(printed.contains(text) || QString(printed).remove(u' ').contains(QString(text).remove(u' ')))
            << text.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, CheckRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Document prints.

class DocumentPrintRoad : public ::testing::TestWithParam<Language> {};

namespace {
// The printed text holds the text, blanks and the direction marks around
// numbers within Arabic text aside.
bool printedHolds(const QString& printed, const QString& text)
{
    static const QRegularExpression aside(QStringLiteral("[ \\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return printed.contains(text) || QString(printed).remove(aside).contains(QString(text).remove(aside));
}
}

// The sample book's documents printed from their lists' File menus into
// files: the first customer invoice, the first purchase order, and the
// sample cheque issued with its print-out accepted. Each file holds its
// document's number, its party, its reference and its title, the order its
// first line's part; the book holds the cheque printed.
TEST_P(DocumentPrintRoad, AnInvoiceAPurchaseOrderAndAChequeArePrintedFromTheirLists)
{
    const struct {
        const char* module;
        const char* entry;
        const char* column; // clicked on the list's first row
        const char* list;
        const char* print;  // the File menu's entry
        const char* question; // asked after the print, answered Yes
        const char* sql;
        const char* title;
        const char* arabicTitle;
    } documents[] = {
        {"Account Receivable", "Invoices", "Customer", "invoices", "Print sale invoice", nullptr,
         "SELECT C.NAME, V.INTERNAL_REF FROM CUST_INVOICES V JOIN CUSTOMERS C ON C.CUSTOMER_ID = V.CUSTOMER_ID"
         " WHERE V.INVOICE_ID = %1", "Invoice", "فاتورة"},
        {"Purchasing", "Purchase orders", "Vendor", "purchase orders", "Print purchase order", nullptr,
         "SELECT V.NAME, O.INTERNAL_REF, (SELECT FIRST 1 P.DESCRIPTION FROM PURCHASE_ORDER_ITEMS I"
         " JOIN PARTS P ON P.PART_ID = I.PART_ID WHERE I.ORDER_ID = O.ORDER_ID ORDER BY I.ITEM_NO) FROM PURCHASE_ORDERS O"
         " JOIN VENDORS V ON V.VENDOR_ID = O.VENDOR_ID WHERE O.ORDER_ID = %1", "PURCHASE ORDER", "أمر شراء"},
        {"Account Payable", "Cheques", "Vendor", "cheques", "Issue check",
         "Print out was accepted. If you choose ok, you will not be able to print it again",
         "SELECT V.NAME, C.CHECK_NO FROM CHECKS C JOIN VENDORS V ON V.VENDOR_ID = C.VENDOR_ID"
         " WHERE C.CHECK_ID = %1 AND C.PRINTED = 1", "", ""},
    };
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    QStringList pdfs;
    for (const auto& document : documents) {
        road.click(QString::fromLatin1(document.module));
        road.click(QString::fromLatin1(document.entry));
        road.clickCell(QStringLiteral("DBGrid1"), 1, QString::fromLatin1(document.column));
        road.see(QStringLiteral("DBGrid1"), QString::fromLatin1(document.list));
        road.click(QStringLiteral("File"));
        road.click(QString::fromLatin1(document.print));
        pdfs << road.printIntoFile(QString::fromLatin1(document.list).replace(u' ', u'-') + QStringLiteral(".pdf"));
        if (document.question) {
            road.expect(QString::fromLatin1(document.question));
            road.click(QStringLiteral("Yes"));
        }
    }
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    for (qsizetype n = 0; n < pdfs.size(); ++n) {
        const auto& document = documents[n];
        SCOPED_TRACE(document.list);
        const QList<QStringList> shown = road.rows(QString::fromLatin1(document.list));
        ASSERT_FALSE(shown.isEmpty());
        const QString id = shown[0][0];
        const QList<QStringList> row = road.bookRows(QString::fromLatin1(document.sql).arg(id));
        ASSERT_EQ(row.size(), 1) << id.toStdString();
        const QString printed = Road::pdfText(pdfs[n]);
        const QString title = QString::fromUtf8(road.arabic() ? document.arabicTitle : document.title);
        for (const QString& text : QStringList{id, title} + row[0])
            EXPECT_TRUE(printedHolds(printed, text)) << text.toStdString() << "\n" << printed.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DocumentPrintRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

class TransferRoad : public ::testing::TestWithParam<Language> {};

// Electronic Payment, New: paid by transfer from the Jeddah branch bank, a
// line for Gulf Computer Distribution and one for Print Pro Supplies, each
// vendor picked in the picker and his open invoice in the next, Update,
// opened again and posted: the list shows the payment posted; the book
// holds one balanced payables voucher per vendor (2 / 207 / 27) crediting
// the bank, and both invoices paid.
TEST_P(TransferRoad, InvoicesOfTwoVendorsArePaidByOneTransfer)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Electronic Payment"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("dbluBanks"), named("Jeddah branch bank/20000000002", "بنك فرع جدة/20000000002"));
    road.read(QStringLiteral("Memo1"));
    bool first = true;
    for (const QString& vendor : {named("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب"),
                                  named("Print Pro Supplies", "برنت برو للمستلزمات")}) {
        road.newItemLine(first);
        first = false;
        road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Vendor"));
        road.waitWindow(QStringLiteral("fmPosSelect"));
        road.open(vendor);
        road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("INVOICE"));
        road.waitWindow(QStringLiteral("fmPosSelect"));
        road.press(QStringLiteral("Return"));
    }
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("payment lines"));
    road.read(QStringLiteral("dbeTotalAmount"));
    road.shot(QStringLiteral("transfer"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("transfers"));
    road.shot(QStringLiteral("transfer-list"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> lines = road.bookRows(QStringLiteral(
        "SELECT T.TRANSFER_ID, T.POSTED, L.VENDOR_ID, CAST(L.PAYMENT_AMOUNT * 100 AS BIGINT),"
        " CAST((I.AMOUNT + I.TOTAL_TAX - I.PAYMENT - I.DISCOUNT - COALESCE(I.PUR_RET_AMOUNT, 0)) * 100 AS BIGINT)"
        " FROM BANK_TRANSFERS T JOIN BANK_TRANS_ITEMS L ON L.TRANSFER_ID = T.TRANSFER_ID"
        " JOIN VENDOR_INVOICES I ON I.INVOICE_ID = L.INVOICE_ID"
        " WHERE T.TRANSFER_ID = (SELECT MAX(TRANSFER_ID) FROM BANK_TRANSFERS) ORDER BY L.ITEM_NO"));
    ASSERT_EQ(lines.size(), 2) << Road::joined(lines);
    for (const QStringList& line : lines) {
        EXPECT_EQ(line[1], QStringLiteral("1")) << Road::joined(lines);
        EXPECT_GT(line[3].toLongLong(), 0) << Road::joined(lines);
        EXPECT_EQ(line[4], QStringLiteral("0")) << "the invoice is paid: " << Road::joined(lines);
    }
    EXPECT_EQ(QStringList({lines[0][2], lines[1][2]}), QStringList({QStringLiteral("1"), QStringLiteral("6")}));
    // The total counted both lines as soon as their invoices were picked.
    EXPECT_EQ(road.value(QStringLiteral("dbeTotalAmount")),
              Road::figure(QString::number((lines[0][3].toLongLong() + lines[1][3].toLongLong()) / 100.0, 'f', 2)));
    const QList<QStringList> vouchers = road.bookRows(QStringLiteral(
        "SELECT V.SUB_LEDGER, CAST(SUM(I.AMOUNT) * 100 AS BIGINT), CAST(SUM(IIF(I.ACCOUNT_ID = B.GLACCOUNT_ID, I.AMOUNT, 0)) * 100"
        " AS BIGINT) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
        " JOIN BANK_TRANSFERS T ON T.TRANSFER_ID = V.SOURCE_KEY JOIN BANKS B ON B.BANK_ID = T.BANK_ID"
        " WHERE V.CLASS_ID = 27 AND V.SOURCE_KEY = %1 GROUP BY V.VOUCHER_ID, V.SUB_LEDGER ORDER BY V.VOUCHER_ID").arg(lines[0][0]));
    ASSERT_EQ(vouchers.size(), 2) << Road::joined(vouchers);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(vouchers[i], QStringList({QStringLiteral("207"), QStringLiteral("0"), QString::number(-lines[i][3].toLongLong())}))
            << Road::joined(vouchers);
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("transfers")))
        listed = listed || (row.contains(lines[0][0]) && row.contains(named("YES", "نعم")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("transfers")));
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road), QStringList());
    EXPECT_EQ(road.narrowBoxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, TransferRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class CreditCardRoad : public ::testing::TestWithParam<Language> {};

// Credit cards, New: a company purchase card named, its number typed whole,
// its payable account picked in the account search, Update: the list shows
// it with its number masked and its account's number; the book keeps the
// last four digits only. The list and the record have their titles in the
// user's language. The card opened again imports a card file picked in the
// file dialog.
TEST_P(CreditCardRoad, ACompanyCardIsKeptWithItsLastFourDigits)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Credit cards"));
    road.expectExactly(named("CREDIT CARDS / LIST", "بطاقات الائتمان / القائمة"));
    road.click(QStringLiteral("New"));
    road.expectExactly(named("GENERAL / CREDIT CARD DETAILS", "عام / تفاصيل البطاقة الائتمانية"));
    road.fill(QStringLiteral("edDescription"), QStringLiteral("Road Visa"));
    road.fill(QStringLiteral("edCardNo"), QStringLiteral("4111111111111111"));
    road.press(QStringLiteral("Tab"));
    road.read(QStringLiteral("edCardNo"));
    road.click(QStringLiteral("BitBtn2"));
    road.waitWindow(QStringLiteral("fmAccSearch"));
    road.clickItem(QStringLiteral("2150"));
    road.open(QStringLiteral("2150-00"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("credit cards"));
    // The card opened again, Import: a card file picked in the file dialog.
    const QString file = road.homeFile(QStringLiteral("cards.xml"));
    {
        ClientDataSet cards;
        cards.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
        cards.fieldDefs().add(QStringLiteral("CARD_NO"), FieldType::String, 30);
        cards.createDataSet();
        cards.append();
        cards.field(0).setAsString(QStringLiteral("Road Fleet"));
        cards.field(1).setAsString(QStringLiteral("5500000000004444"));
        cards.post();
        cards.saveToFile(file, DataFormat::Xml);
    }
    road.open(QStringLiteral("Road Visa"));
    road.click(QStringLiteral("Import"));
    road.waitWindow(QStringLiteral("QFileDialog"));
    road.fill(QStringLiteral("fileNameEdit"), file);
    road.press(QStringLiteral("Return"));
    road.expect(QStringLiteral("Cards imported: "));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CARD_TYPE, CARD_NO FROM CREDIT_CARDS WHERE DESCRIPTION = 'Road Fleet'"))),
              "1 4444");
    EXPECT_EQ(road.value(QStringLiteral("edCardNo")), QStringLiteral("**** 1111"));
    const QList<QStringList> card = road.bookRows(QStringLiteral(
        "SELECT C.CARD_TYPE, C.CARD_NO, A.ACCOUNT_NAME FROM CREDIT_CARDS C JOIN ACCOUNTS A ON A.ACCOUNT_ID = C.ACCOUNT_ID"
        " WHERE C.DESCRIPTION = 'Road Visa'"));
    ASSERT_EQ(card.size(), 1) << Road::joined(card);
    EXPECT_EQ(card[0], QStringList({QStringLiteral("1"), QStringLiteral("1111"), QStringLiteral("2150-00")}));
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("credit cards")))
        listed = listed || (row.contains(QStringLiteral("Road Visa")) && row.contains(QStringLiteral("**** 1111"))
                            && row.contains(QStringLiteral("2150-00")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("credit cards")));
}

INSTANTIATE_TEST_SUITE_P(Roads, CreditCardRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class CardStatementRoad : public ::testing::TestWithParam<Language> {};

// Credit cards, the company's Visa card, Reconcile: the card picked on the
// card statement screen shows its posted statement of the first month;
// "Show none statement items", the first purchase on no statement ticked,
// "Add selected items to statement" (a new statement made for it), its local
// total typed, "Update statement items", Post, Yes: the statement shows
// POSTED. The book holds the new statement posted with its adjustment
// voucher (1 / 113 / 234, source the statement): the purchase's riyals
// leave the card's dollar account, the local total goes onto the card's
// riyal account and the difference to exchange gain and loss; the card's
// book rows as they were but the purchase's statement and local total.
TEST_P(CardStatementRoad, APurchaseOfTheCompanyCardIsPutOnANewStatementAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const QString card = named("Company Visa card", "بطاقة فيزا الشركة");
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Credit cards"));
    road.clickItem(card);
    road.click(QStringLiteral("Reconcile"));
    road.pickFromList(QStringLiteral("dbluCard"), card);
    road.expect(QStringLiteral("POSTED"));
    road.see(QStringLiteral("ItemsGrid"), QStringLiteral("posted statement"));
    road.click(QStringLiteral("Show none statement items"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("ItemsGrid"), QStringLiteral("card purchases"));
    road.clickCell(QStringLiteral("ItemsGrid"), 1, QStringLiteral("Description"));
    road.click(QStringLiteral("Add selected items to statement"));
    road.click(QStringLiteral("OK"));
    road.doubleClickCell(QStringLiteral("ItemsGrid"), 1, QStringLiteral("Local total"));
    road.type(QStringLiteral("154.20"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Update statement items"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("POSTED"));
    road.see(QStringLiteral("ItemsGrid"), QStringLiteral("new statement"));
    road.click(QStringLiteral("btnBack"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> statement = road.bookRows(QStringLiteral(
        "SELECT S.STATEMENT_ID, S.POSTED, S.CARD_ID, V.VOUCHER_ID, V.LEDGER_ID || '/' || V.SUB_LEDGER || '/' || V.CLASS_ID,"
        " V.SOURCE_KEY FROM CARD_STATEMENTS S LEFT JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = S.RELEATED_REC_REF"
        " WHERE S.STATEMENT_ID = (SELECT MAX(STATEMENT_ID) FROM CARD_STATEMENTS)"));
    ASSERT_EQ(statement.size(), 1) << Road::joined(statement);
    EXPECT_EQ(statement[0][1], QStringLiteral("1")) << Road::joined(statement);
    EXPECT_EQ(statement[0][2], QStringLiteral("2")) << Road::joined(statement);
    EXPECT_EQ(statement[0][4], QStringLiteral("1/113/234")) << Road::joined(statement);
    EXPECT_EQ(statement[0][5], statement[0][0]) << Road::joined(statement);
    const QList<QStringList> item = road.bookRows(QStringLiteral(
        "SELECT CAST(AMOUNT * 100 AS BIGINT), CAST(TOTAL_AMOUNT * 100 AS BIGINT) FROM CARD_BOOK WHERE STATEMENT_ID = %1")
                                                      .arg(statement[0][0]));
    ASSERT_EQ(item.size(), 1) << Road::joined(item);
    EXPECT_EQ(item[0][1], QStringLiteral("15420")) << Road::joined(item);
    const qint64 amount = item[0][0].toLongLong(); // a purchase: negative
    ASSERT_LT(amount, 0) << Road::joined(item);
    // The voucher's lines by the account's category and cost component.
    const QList<QStringList> lines = road.bookRows(QStringLiteral(
        "SELECT A.FINANCIAL_ID, COALESCE(A.COST_ID, 0), CAST(SUM(I.AMOUNT) * 100 AS BIGINT) FROM JOURNAL_VOUCHER_ITEMS I"
        " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE I.VOUCHER_ID = %1"
        " GROUP BY A.FINANCIAL_ID, COALESCE(A.COST_ID, 0) ORDER BY 1, 2").arg(statement[0][3]));
    EXPECT_EQ(lines, (QList<QStringList>{{QStringLiteral("2150"), QStringLiteral("0"), QStringLiteral("-15420")},
                                         {QStringLiteral("2150"), QStringLiteral("840"), QString::number(-amount)},
                                         {QStringLiteral("4700"), QStringLiteral("0"), QString::number(15420 + amount)}}))
        << Road::joined(lines);
    EXPECT_FALSE(road.rows(QStringLiteral("posted statement")).isEmpty());
    EXPECT_FALSE(road.rows(QStringLiteral("card purchases")).isEmpty());
    EXPECT_EQ(road.rows(QStringLiteral("new statement")).size(), 1) << Road::joined(road.rows(QStringLiteral("new statement")));
}

INSTANTIATE_TEST_SUITE_P(Roads, CardStatementRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The bank book and the reconciliation.

class BankReconcileRoad : public ::testing::TestWithParam<Language> {};

// General, Banks: the head office bank's reconciliation opened from the
// bank list, the last entry ticked by a double-click on its Select cell,
// Adjusted showing its amount, "Reconcile Selected", back at the list;
// then the workbook's "Bank Book", titled in the road's language, lists
// that bank's entries. The book
// holds the entry reconciled with today's date, beside the sample's
// reconciled first month, and no other bank's entry reconciled.
TEST_P(BankReconcileRoad, TheLastEntryOfTheHeadOfficeBankIsTickedAndReconciled)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Banks"));
    road.clickItem(named("Head office bank", "بنك المركز الرئيسي"));
    road.click(QStringLiteral("Reconcile"));
    road.doubleClickCell(QStringLiteral("ItemsGrid"), 0, QStringLiteral("Select"));
    road.read(QStringLiteral("edAdjusted"));
    road.click(QStringLiteral("Reconcile Selected"));
    road.see(QStringLiteral("ItemsGrid"), QStringLiteral("reconciliation"));
    road.click(QStringLiteral("btnBack"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("banks"));
    // The workbook's own "Bank Book" shows the bank the list is on.
    road.click(QStringLiteral("Bank Book"));
    road.expectExactly(road.shown(QStringLiteral("BANK BOOKS")));
    road.see(QStringLiteral("ItemsGrid"), QStringLiteral("bank book"));
    road.click(QStringLiteral("Close"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> last = road.bookRows(QStringLiteral(
        "SELECT FIRST 1 ENTRY_ID, RECONCILED, IIF(R_DATE = CURRENT_DATE, 'today', R_DATE), CAST(AMOUNT * 100 AS BIGINT)"
        " FROM BANK_RECONCILE WHERE BANK_ID = 1 ORDER BY ENTRY_ID DESC"));
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0].mid(1, 2), QStringList({QStringLiteral("1"), QStringLiteral("today")})) << Road::joined(last);
    const QList<QStringList> reconciled = road.bookRows(QStringLiteral(
        "SELECT BANK_ID, COUNT(*), SUM(IIF(R_DATE = CURRENT_DATE, 1, 0)) FROM BANK_RECONCILE WHERE RECONCILED = 1 GROUP BY BANK_ID"));
    ASSERT_EQ(reconciled.size(), 1) << Road::joined(reconciled);
    EXPECT_EQ(reconciled[0][0], QStringLiteral("1"));
    EXPECT_GE(reconciled[0][1].toInt(), 2) << Road::joined(reconciled);
    EXPECT_EQ(reconciled[0][2], QStringLiteral("1"));
    // Adjusted showed the ticked entry's amount.
    EXPECT_EQ(road.value(QStringLiteral("edAdjusted")), Road::figure(Money::fromRaw(last[0][3].toLongLong() * 100).toString(2)));
    EXPECT_FALSE(road.rows(QStringLiteral("reconciliation")).isEmpty());
    // Each entry says in words whether it is reconciled.
    for (const QStringList& row : road.rows(QStringLiteral("reconciliation")))
        EXPECT_TRUE(row.contains(named("YES", "نعم")) || row.contains(named("NO", "لا"))) << row.join(u'|').toStdString();
    EXPECT_FALSE(road.rows(QStringLiteral("bank book")).isEmpty());
    EXPECT_FALSE(road.rows(QStringLiteral("banks")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, BankReconcileRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The grids of the roads.

class GridsRoad : public ::testing::TestWithParam<Language> {};

// Every grid the roads show, at the size the work book takes for it on a
// screen 1600 wide (on a laptop's the vendors' sixteen columns take the
// list's scroll bar): the lists of vouchers, customers, invoices, credit
// notes, vendors and vendor invoices, the item grids of a
// voucher and of customer and vendor invoices (new and with items), the
// customer's history and the account picker, and a new voucher line of an
// account with a long name. None cuts a column: each shows in the view,
// under its whole title, with its figures whole and its texts whole where
// the view has the room; the item grids keep eight lines in view.
TEST_P(GridsRoad, EveryColumnOfTheRoadsGridsShowsWhole)
{
    Road road(GetParam());
    road.onScreen(1600, 1000);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("vouchers"));
    road.click(QStringLiteral("Edit"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("voucher items"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("voucher items"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("New"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("voucher without lines"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Account"));
    road.waitWindow(QStringLiteral("fmAccSearch"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("account categories"));
    road.measure(QStringLiteral("DBGrid2"), QStringLiteral("accounts"));
    // The cash account's name: the column as wide as the name's advance in
    // whole pixels showed it cut in Arabic.
    road.clickItem(QStringLiteral("1010"));
    road.open(QStringLiteral("1010-00"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("new voucher line"));
    road.newItemLine(false);
    road.pickAccount(QStringLiteral("4950"), QStringLiteral("4950-00"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("new voucher lines"));
    road.click(QStringLiteral("Cancel"));
    // The voucher the list is back on opens with its lines.
    road.click(QStringLiteral("Edit"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("voucher items again"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    road.click(QStringLiteral("History"));
    road.waitWindow(QStringLiteral("fmTransHistory"));
    road.measure(QStringLiteral("DBGrid"), QStringLiteral("history"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("Invoices"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    road.click(QStringLiteral("Edit"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("invoice items"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("New"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("new invoice items"));
    road.click(QStringLiteral("Cancel"));
    road.click(QStringLiteral("Credit note"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("credit notes"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Vendors"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("vendors"));
    road.click(QStringLiteral("Invoices"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("vendor invoices"));
    road.click(QStringLiteral("Edit"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("vendor invoice items"));
    road.click(QStringLiteral("btnBack"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    for (const char* grid : {"vouchers", "voucher items", "account categories", "accounts", "new voucher line",
                             "new voucher lines", "customers",
                             "history", "invoices",
                             "invoice items", "new invoice items", "credit notes", "vendors", "vendor invoices",
                             "vendor invoice items"}) {
        const QString name = QString::fromLatin1(grid);
        EXPECT_NE(road.gridView(name).first, -1) << grid << " was not measured";
        EXPECT_TRUE(road.cutColumns(name).isEmpty()) << grid << " cuts: " << road.cutColumns(name).join(u'|').toStdString();
    }
    EXPECT_FALSE(road.rows(QStringLiteral("voucher items")).isEmpty());
    EXPECT_EQ(road.rows(QStringLiteral("voucher items again")), road.rows(QStringLiteral("voucher items")));
    // The voucher's columns keep their widths, or widen, as its lines come.
    const QList<int> empty = road.columnWidths(QStringLiteral("voucher without lines"));
    ASSERT_FALSE(empty.isEmpty());
    for (const char* lines : {"new voucher line", "new voucher lines"}) {
        const QList<int> now = road.columnWidths(QString::fromLatin1(lines));
        ASSERT_EQ(now.size(), empty.size()) << lines;
        for (qsizetype column = 0; column < empty.size(); ++column)
            EXPECT_GE(now[column], empty[column]) << lines << ": column " << column;
    }
    // A document's item grid keeps eight lines in view at the work book's
    // first size, as the voucher's does.
    for (const char* grid : {"new invoice items", "invoice items", "vendor invoice items"})
        EXPECT_GE(road.gridView(QString::fromLatin1(grid)).first, 8) << grid;
}

INSTANTIATE_TEST_SUITE_P(Roads, GridsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The lists of the work book under their column titles.

class ListTitlesRoad : public ::testing::TestWithParam<Language> {};

// A title that shows a field's name rather than words: capitals, digits
// and underscores only ("ID" aside), or with an underscore anywhere.
bool fieldNameLike(const QString& title)
{
    static const QRegularExpression capitals(QStringLiteral("^[A-Z0-9_ .%#/]+$"));
    return title != QLatin1String("ID") && (title.contains(u'_') || capitals.match(title).hasMatch());
}

// The lists the work book opens, each under column titles that read as
// words in English and stand in Arabic in an Arabic interface.
TEST_P(ListTitlesRoad, EveryListShowsItsColumnsUnderWords)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    const struct {
        const char* module;
        const char* entry;
        const char* list;
    } lists[] = {{"General Ledger", "Journal vouchers", "vouchers"},
                 {"General", "Stores", "stores"},
                 {"Account Receivable", "Customers", "customers"},
                 {"Account Receivable", "Invoices", "customer invoices"},
                 {"Account Receivable", "Credit note", "credit notes"},
                 {"Account Receivable", "Payments", "payments"},
                 {"Sales", "Sale Orders", "sale orders"},
                 {"Sales", "Order shipments", "order shipments"},
                 {"Account Payable", "Vendors", "vendors"},
                 {"Account Payable", "Invoices", "vendor invoices"},
                 {"Purchasing", "Purchase orders", "purchase orders"},
                 {"Purchasing", "Receipts", "receipts"},
                 {"Purchasing", "Vend Purchase Return", "debit memos"},
                 {"Purchasing", "Supply purchasing", "supply purchases"},
                 {"Inventory", "Inventory items", "parts"},
                 {"Inventory", "Stock Movements", "stock movements"},
                 {"Inventory", "Stock Adjustments", "stock adjustments"},
                 {"Inventory", "Warehouse items", "warehouse items"},
                 {"Inventory", "Stock Receipts", "stock receipts"},
                 {"Inventory", "Stock Shipments", "stock shipments"},
                 {"Purchasing", "Vendor parts", "vendor parts"},
                 {"Purchasing", "Pick up request", "pickup requests"},
                 {"General", "Shippers", "shippers"},
                 {"General", "Banks", "banks"},
                 {"Account Payable", "Cheques", "cheques"},
                 {"Account Payable", "Electronic Payment", "transfers"},
                 {"General", "Credit cards", "credit cards"},
                 {"General", "Assets", "assets"}};
    for (const auto& list : lists) {
        road.click(QString::fromLatin1(list.module));
        road.click(QString::fromLatin1(list.entry));
        road.see(QStringLiteral("DBGrid1"), QString::fromLatin1(list.list));
    }
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const auto& list : lists) {
        const QStringList titles = road.titles(QString::fromLatin1(list.list));
        EXPECT_FALSE(titles.isEmpty()) << list.list;
        for (const QString& title : titles) {
            EXPECT_FALSE(road.arabic() ? title.contains(latin) : fieldNameLike(title))
                << list.list << ": " << title.toStdString() << " in " << titles.join(u'|').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ListTitlesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Material handed out for a job.

namespace {
// The sample manager's job-cost portal, from the main window's menu.
void openJobCostPortal(Road& road)
{
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Cost Portal"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
}
}

class JobMaterialRoad : public ::testing::TestWithParam<Language> {};

// Job Cost Portal, Job Material Request: the warehouse extension's
// foundations, New Request from the Riyadh main warehouse, a laptop found
// by the part search on building materials, two requested and one handed
// out, Update, Post: the request shows posted and is listed; the book holds
// it posted with its job-costing voucher (work in process against
// inventory, summing to 0) and the laptop's store row moved; "Print
// invoice" prints it as the invoice of the laptop handed out.
TEST_P(JobMaterialRoad, ARequestWithAPartFoundBySearchIsSavedAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    openJobCostPortal(road);
    road.click(QStringLiteral("Job Material Request"));
    road.pickFromList(QStringLiteral("Project"), named("Riyadh warehouse extension", "توسعة مستودع الرياض"));
    road.clickItem(named("Foundations", "الأساسات"));
    road.click(QStringLiteral("New Request"));
    road.pickFromList(QStringLiteral("Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road request"));
    road.newItemLine(true);
    road.pickPart(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.typeAmount(QStringLiteral("Cost center no"), QStringLiteral("1002"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("2"));
    road.typeAmount(QStringLiteral("Delivered"), QStringLiteral("1"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("A journal voucher was created to accommodate material drawing"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("POSTED"));
    road.click(QStringLiteral("Print invoice"));
    const QString pdf = road.printIntoFile(QStringLiteral("material-invoice.pdf"), {});
    road.click(QStringLiteral("Jobs / Material Requests"));
    road.see(QStringLiteral("grdRequests"), QStringLiteral("requests"));
    road.measure(QStringLiteral("grdJobs"), QStringLiteral("jobs"));
    road.measure(QStringLiteral("grdRequests"), QStringLiteral("requests"));
    road.click(QStringLiteral("exit"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> request = road.bookRows(QStringLiteral(
        "SELECT R.REQUEST_ID, R.POSTED, R.JOB_ID, I.PART_ID, I.COST_ID, CAST(I.QUANTITY AS INTEGER), CAST(I.DELIVERED AS INTEGER),"
        " CAST(R.ITEMS_TOTAL * 100 AS BIGINT) FROM MATERIAL_REQUSITIONS R JOIN MATERIAL_REQ_ITEMS I ON I.REQUEST_ID = R.REQUEST_ID"
        " WHERE R.DESCRIPTION = 'Road request'"));
    ASSERT_EQ(request.size(), 1) << Road::joined(request);
    EXPECT_EQ(request[0].mid(1, 6), QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1002"),
                                                 QStringLiteral("2"), QStringLiteral("1")}))
        << Road::joined(request);
    EXPECT_GT(request[0][7].toLongLong(), 0);
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT COUNT(*), CAST(SUM(I.AMOUNT) * 100 AS BIGINT), CAST(SUM(IIF(A.JOB_ID = 1 AND A.COST_ID = 1002, I.AMOUNT, 0)) * 100"
        " AS BIGINT) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
        " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID JOIN MATERIAL_REQUSITIONS R ON R.RELEATED_REC_REF IS NOT NULL"
        " JOIN RECORDS_RELEATED_TO_ME L ON L.ENTRY_ID = R.RELEATED_REC_REF AND L.RELEATED_TBL = 25 AND L.RELEATED_REC = V.VOUCHER_ID"
        " WHERE V.CLASS_ID = 11 AND R.REQUEST_ID = %1").arg(request[0][0]));
    ASSERT_EQ(voucher.size(), 1);
    EXPECT_EQ(voucher[0][0], QStringLiteral("2")) << Road::joined(voucher);
    EXPECT_EQ(voucher[0][1], QStringLiteral("0")) << Road::joined(voucher);
    EXPECT_EQ(voucher[0][2], request[0][7]) << Road::joined(voucher);
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("requests")))
        listed = listed || row.contains(request[0][0]);
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("requests")));
    // The request printed as the invoice of the laptop handed out.
    const QString printed = Road::pdfText(pdf);
    for (const QString& text : {named("Material Invoice", "فاتورة مواد"), named("Laptop 14 inch", "حاسوب محمول"), request[0][0]})
        EXPECT_TRUE(printed.contains(text) || QString(printed).remove(u' ').contains(QString(text).remove(u' ')))
            << text.toStdString() << "\n" << printed.toStdString();
    // The total in words names its currency once.
    if (!road.arabic()) {
        EXPECT_EQ(printed.count(QStringLiteral("Riyal")), 1) << printed.toStdString();
    }
    // The jobs with their dates and the requests show every column whole.
    for (const char* grid : {"jobs", "requests"})
        EXPECT_TRUE(road.cutColumns(QString::fromLatin1(grid)).isEmpty())
            << grid << " cuts: " << road.cutColumns(QString::fromLatin1(grid)).join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, JobMaterialRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Parts bought for the jobs.

class MatPurOrderRoad : public ::testing::TestWithParam<Language> {};

// Job Cost Portal, Purchase Order: New, the computer distributor, the main
// warehouse, three laptops found by the part search, Update, Post with the
// order's own year and period: the parts are received in one step. The
// book holds the order completed, its receipt posted with the order line's
// number, the line received in full and the laptops on hand.
TEST_P(MatPurOrderRoad, AnOrderIsSavedAndReceivedInOneStep)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Cost Portal"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    road.click(QStringLiteral("Purchase Order"));
    road.click(QStringLiteral("New"));
    road.read(QStringLiteral("edOrderId"));
    road.pickFromList(QStringLiteral("Vendor Name"), named("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب"));
    road.pickFromList(QStringLiteral("Store Name"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.newItemLine(true);
    road.pickPart(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("3"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("items"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral(
        "The record date will be used to get the fiscal year and period. Do you want to enter other values?"));
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("Part receipts were created successfully"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("grdOrders"), QStringLiteral("orders"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString order = road.value(QStringLiteral("edOrderId")).remove(u',');
    ASSERT_FALSE(order.isEmpty());
    const QList<QStringList> received = road.bookRows(QStringLiteral(
        "SELECT O.STATUS, R.POSTED, RI.ITEM_NO, RI.PART_ID, CAST(RI.QUANTITY AS INTEGER), CAST(OI.RECIEVED AS INTEGER)"
        " FROM PURCHASE_ORDERS O JOIN RECEIPTS R ON R.ORDER_ID = O.ORDER_ID JOIN RECEIPT_ITEMS RI ON RI.RECEIPT_ID = R.RECEIPT_ID"
        " JOIN PURCHASE_ORDER_ITEMS OI ON OI.ORDER_ID = O.ORDER_ID AND OI.ITEM_NO = RI.ITEM_NO WHERE O.ORDER_ID = %1").arg(order));
    ASSERT_EQ(received.size(), 1) << Road::joined(received);
    EXPECT_EQ(received[0], QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                        QStringLiteral("3"), QStringLiteral("3")}))
        << Road::joined(received);
    // The line shows the vendor's part number and the part's description.
    const QList<QStringList> items = road.rows(QStringLiteral("items"));
    ASSERT_EQ(items.size(), 1) << Road::joined(items);
    EXPECT_TRUE(items[0].contains(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"))) << Road::joined(items);
    const QList<QStringList> vendorPart = road.bookRows(QStringLiteral(
        "SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = 1 AND VENDOR_ID = 1"));
    ASSERT_EQ(vendorPart.size(), 1);
    EXPECT_TRUE(items[0].contains(vendorPart[0][0])) << Road::joined(items);
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("orders")))
        listed = listed || row.join(u' ').remove(u',').contains(order);
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("orders")));
}

INSTANTIATE_TEST_SUITE_P(Roads, MatPurOrderRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Productions and vendor material requests.

class ProductionRoad : public ::testing::TestWithParam<Language> {};

// Production, New: the workshop counters project (its work in process the
// total cost), letters in the units refused, 10 units, the main warehouse,
// one item of 10 desks of one unit, Update, opened again and posted: the
// list shows it posted, and opened once more it prints as the "Work Order";
// the book holds the desks on hand and in their layer, the voucher moving the
// work in process to the product inventory, and the project's cost.
TEST_P(ProductionRoad, AWorkOrderOfTheWorkshopIsSavedAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Production"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Project"), named("Workshop counters", "طاولات الورشة"));
    // Letters in the units are refused in the screen's language, naming the box.
    road.fill(QStringLiteral("Total units"), QStringLiteral("abc"));
    road.press(QStringLiteral("Tab"));
    road.expectExactly(named("is not a valid number for field 'Units'", "ليس رقمًا صالحًا للحقل 'الوحدات'"));
    road.click(QStringLiteral("OK"));
    road.fill(QStringLiteral("Total units"), QStringLiteral("10"));
    road.pickFromList(QStringLiteral("Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.fill(QStringLiteral("Remarks"), QStringLiteral("Road production"));
    road.newItemLine(true);
    road.typeAmount(QStringLiteral("Part No"), QStringLiteral("51"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("10"));
    road.typeAmount(QStringLiteral("Item units"), QStringLiteral("1"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("productions"));
    // The posted work order opened again and printed.
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("work-order.pdf"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    const QString printed = Road::pdfText(pdf);
    for (const QString& expected : {QStringLiteral("Road production"), QStringLiteral("3,000.00")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();

    const QList<QStringList> production = road.bookRows(QStringLiteral(
        "SELECT P.PRODUCTION_ID, P.POSTED, P.PROJECT_ID, P.STORE_ID, CAST(P.TOTAL_COST AS INTEGER), I.PART_ID,"
        " CAST(I.QUANTITY AS INTEGER), CAST(I.UNIT_COST AS INTEGER) FROM PRODUCTIONS P"
        " JOIN PRODUCTION_ITEMS I ON I.PRODUCTION_ID = P.PRODUCTION_ID WHERE P.REMARKS = 'Road production'"));
    ASSERT_EQ(production.size(), 1) << Road::joined(production);
    EXPECT_EQ(production[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3000"),
                                                 QStringLiteral("51"), QStringLiteral("10"), QStringLiteral("300")}))
        << Road::joined(production);
    // The sample's 20 desks and these 10, in the warehouse and in layers.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(ON_HAND AS INTEGER) FROM STORE_PARTS WHERE PART_ID = 51"
                                                        " AND STORE_ID = 1"))),
              "30");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(SUM(QUANTITY) AS INTEGER) FROM INVENTORY_PART_COSTS"
                                                        " WHERE PART_ID = 51"))),
              "30");
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I"
        " ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
        " WHERE V.LEDGER_ID = 9 AND V.SUB_LEDGER = 904 AND V.CLASS_ID = 32 AND V.SOURCE_KEY = %1 ORDER BY I.ITEM_NO")
                                                         .arg(production[0][0]));
    EXPECT_EQ(Road::joined(voucher), "1300-00 3000\n1350-00-04-1002 -3000") << Road::joined(voucher);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(ACTUALL_COST AS INTEGER) FROM PROJECTS WHERE PROJECT_ID = 3"))),
              "3000");
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("productions")))
        listed = listed || (row.contains(production[0][0]) && row.contains(named("YES", "نعم")));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("productions")));
}

INSTANTIATE_TEST_SUITE_P(Roads, ProductionRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class VendorRequestRoad : public ::testing::TestWithParam<Language> {};

// None Stock Request in the portal: the steel frame, New Request, the
// foundations chosen in the header, a vendor, one laptop requested and
// received on building materials, Update, Post: the request shows posted;
// the book holds it on the foundations and the vendor invoice on the
// foundations' work-in-process account of building materials.
TEST_P(VendorRequestRoad, MaterialAVendorBringsBecomesHisInvoiceOnTheJob)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Cost Portal"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    road.click(QStringLiteral("None Stock Request"));
    road.pickFromList(QStringLiteral("Project"), named("Riyadh warehouse extension", "توسعة مستودع الرياض"));
    road.clickItem(named("Steel frame", "الهيكل المعدني"));
    road.click(QStringLiteral("New Request"));
    road.pickFromList(QStringLiteral("Job"), named("Foundations", "الأساسات"));
    road.pickFromList(QStringLiteral("Vendor"), named("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road vendor request"));
    road.newItemLine(true);
    road.typeAmount(QStringLiteral("Part no"), QStringLiteral("1"));
    road.typeAmount(QStringLiteral("Cost center no"), QStringLiteral("1002"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("2"));
    road.typeAmount(QStringLiteral("Q. Received"), QStringLiteral("2"));
    road.typeAmount(QStringLiteral("Cost"), QStringLiteral("2500"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("A vendor invoice was created and added to the system"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("POSTED"));
    road.click(QStringLiteral("exit"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> request = road.bookRows(QStringLiteral(
        "SELECT R.POSTED, R.INVOICE_ID, CAST(R.ITEMS_TOTAL AS INTEGER), R.JOB_ID FROM OS_MATERIAL_REQUSITIONS R"
        " WHERE R.DESCRIPTION = 'Road vendor request'"));
    ASSERT_EQ(request.size(), 1) << Road::joined(request);
    EXPECT_EQ(request[0][0], QStringLiteral("1"));
    EXPECT_EQ(request[0][2], QStringLiteral("5000"));
    EXPECT_EQ(request[0][3], QStringLiteral("1"));
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT CAST(V.AMOUNT AS INTEGER), A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM VENDOR_INVOICES V"
        " JOIN VENDOR_INVOICE_ITEMS I ON I.INVOICE_ID = V.INVOICE_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
        " WHERE V.INVOICE_ID = %1 ORDER BY I.ITEM_NO").arg(request[0][1]));
    ASSERT_FALSE(invoice.isEmpty());
    EXPECT_EQ(invoice[0], QStringList({QStringLiteral("5000"), QStringLiteral("1350-00-01-1002"), QStringLiteral("5000")}))
        << Road::joined(invoice);
}

INSTANTIATE_TEST_SUITE_P(Roads, VendorRequestRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Stores and their parts.

class StoresRoad : public ::testing::TestWithParam<Language> {};

// The stores of the manager's branch listed, the main warehouse opened (its
// record shows its name and number) and left with Back; its parts in
// "Warehouse items" show the sample company's stock: every part the book
// holds in the store, with its description and the quantity on hand.
TEST_P(StoresRoad, AStoreOpenedShowsItsStockInWarehouseItems)
{
    Road road(GetParam());
    const QString store = road.arabic() ? QStringLiteral("مستودع الرياض الرئيسي") : QStringLiteral("Riyadh main warehouse");
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Stores"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("stores"));
    road.open(store);
    road.read(QStringLiteral("edName"));
    road.read(QStringLiteral("edStoreId"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Warehouse items"));
    road.read(QStringLiteral("dbluStore"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("items"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(Road::joined(road.rows(QStringLiteral("stores"))).find(store.toStdString()) != std::string::npos)
        << Road::joined(road.rows(QStringLiteral("stores")));
    EXPECT_EQ(road.value(QStringLiteral("edName")), store);
    EXPECT_EQ(road.value(QStringLiteral("edStoreId")), QStringLiteral("1"));
    EXPECT_EQ(road.value(QStringLiteral("dbluStore")), store);
    const QList<QStringList> stock = road.bookRows(QStringLiteral(
        "SELECT SP.PART_ID, P.DESCRIPTION, CAST(SP.ON_HAND AS INTEGER) FROM STORE_PARTS SP JOIN PARTS P ON P.PART_ID = SP.PART_ID"
        " WHERE SP.STORE_ID = 1 ORDER BY SP.PART_ID"));
    const QList<QStringList> shown = road.rows(QStringLiteral("items"));
    ASSERT_FALSE(stock.isEmpty());
    ASSERT_EQ(shown.size(), stock.size()) << Road::joined(shown);
    for (const QStringList& part : stock) {
        const bool listed = std::any_of(shown.begin(), shown.end(), [&part](const QStringList& row) {
            return row.value(0) == part[0] && row.contains(part[1])
                   && std::any_of(row.begin(), row.end(), [&part](const QString& cell) {
                          return !cell.isEmpty()
                                 && (QLocale(QLocale::English).toDouble(cell) == part[2].toDouble()
                                     || QLocale(QLocale::Arabic).toDouble(cell) == part[2].toDouble());
                      });
        });
        EXPECT_TRUE(listed) << part.join(u' ').toStdString() << "\n" << Road::joined(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, StoresRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The windows and screens as a user sees them.

class ScreensRoad : public ::testing::TestWithParam<Language> {};

// Latin words a screen may show in Arabic: the program's and the file
// formats' names.
bool onlyNames(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList names{QStringLiteral("QUILLMERE"), QStringLiteral("PDF"), QStringLiteral("HTML")};
    for (auto it = word.globalMatch(text); it.hasNext();) {
        if (!names.contains(it.next().captured()))
            return false;
    }
    return true;
}

// The statements and work book windows are windows of their own, each
// under its own title; the host of a frame opened afterwards shows its own
// title. In the work book: the menus, the account picker and the report
// setup speak the interface language, the voucher date reads as every date
// does, the voucher's item grid shows eight lines and every column, and a
// second new voucher's as wide as the first's, and a question shows its
// buttons' whole texts.
TEST_P(ScreensRoad, WindowsKeepTheirTitlesAndScreensSpeakTheirLanguage)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Statements"));
    road.expectTitle(QStringLiteral("fmFinanReports"), QStringLiteral("Financial Statements Form"));
    road.expectOwnWindow(QStringLiteral("fmFinanReports"));
    road.press(QStringLiteral("Escape"));
    road.openWorkBook();
    road.expectOwnWindow(QStringLiteral("fmMainAcc"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Tools"));
    road.click(QStringLiteral("Preferences"));
    road.expectTitle(QStringLiteral("fmHost"), QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.measure(QStringLiteral("itemsGrid"));
    road.read(QStringLiteral("Entered on"));
    road.click(QStringLiteral("Delete"));
    road.expectWholeButtons(QStringLiteral("QMessageBox"));
    road.click(QStringLiteral("No"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Account"));
    road.waitWindow(QStringLiteral("fmAccSearch"));
    road.readLatin(QStringLiteral("fmAccSearch"));
    road.click(QStringLiteral("Cancel"));
    road.click(QStringLiteral("Cancel"));
    // A second new voucher's line grid opens as the first one's did.
    road.click(QStringLiteral("New"));
    road.measure(QStringLiteral("itemsGrid"), QStringLiteral("second new voucher"));
    road.click(QStringLiteral("Cancel"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Print"));
    road.waitWindow(QStringLiteral("ReportSetupDialog"));
    road.readLatin(QStringLiteral("ReportSetupDialog"));
    road.click(QStringLiteral("Cancel"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const auto [rows, cut] = road.gridView(QStringLiteral("itemsGrid"));
    EXPECT_GE(rows, 8);
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(road.value(QStringLiteral("Entered on")), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    EXPECT_EQ(road.columnWidths(QStringLiteral("second new voucher")), road.columnWidths(QStringLiteral("itemsGrid")));
    if (road.arabic()) {
        for (const QString& text : road.latinTexts())
            EXPECT_TRUE(onlyNames(text)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ScreensRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}

class JobCostingRoad : public ::testing::TestWithParam<Language> {};

// The job-cost portal from the main window's menu: Projects, New, a
// description, Update; Project jobs, the new project picked, New Job, a
// description, a cost-centre estimate picked and typed in the job costs
// grid, Update, the job's details printed; the sample project's first job
// edited and closed; exit twice. The book holds the project numbered from
// the branch, its job with the estimate, and the first job closed with its
// labour.
TEST_P(JobCostingRoad, AProjectAndItsJobAreEnteredInThePortal)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    openJobCostPortal(road);
    road.click(QStringLiteral("Projects"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road project"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Project jobs"));
    road.clickItem(QStringLiteral("Road project"));
    road.click(QStringLiteral("New Job"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road job"));
    road.clickInto(QStringLiteral("grdJobCosts"));
    road.press(QStringLiteral("Insert"));
    road.press(QStringLiteral("F2"));
    road.press(QStringLiteral("Alt+Down"));
    road.pickFromOpenList(named("Building materials", "مواد البناء"));
    road.press(QStringLiteral("Return"));
    road.clickCell(QStringLiteral("grdJobCosts"), 0, QStringLiteral("Cost estimate"));
    road.type(QStringLiteral("15000"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("job.pdf"), {});
    road.click(QStringLiteral("Project/Job List"));
    road.see(QStringLiteral("grdJobs"), QStringLiteral("jobs"));
    road.clickItem(named("Riyadh warehouse extension", "توسعة مستودع الرياض"));
    road.see(QStringLiteral("grdJobs"), QStringLiteral("sample jobs"));
    road.clickItem(named("Foundations", "الأساسات"));
    road.click(QStringLiteral("Edit Job"));
    road.click(QStringLiteral("Close job"));
    road.expect(QStringLiteral("Before closing the job, you must make sure that all worked hours has been entered, and all material "
                               "requests should've been  posted, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.click(QStringLiteral("exit"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> project =
        road.bookRows(QStringLiteral("SELECT PROJECT_ID, REFERENCE, CLOSED FROM PROJECTS WHERE DESCRIPTION = 'Road project'"));
    ASSERT_EQ(project.size(), 1);
    EXPECT_FALSE(project[0][1].isEmpty());
    EXPECT_EQ(project[0][2], QStringLiteral("0"));
    const QList<QStringList> job = road.bookRows(
        QStringLiteral("SELECT CLOSED FROM JOBS WHERE DESCRIPTION = 'Road job' AND PROJECT_ID = %1").arg(project[0][0]));
    ASSERT_EQ(job.size(), 1);
    EXPECT_EQ(job[0][0], QStringLiteral("0"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT C.COST_ID, CAST(C.COST_ESTIMATE AS INTEGER) FROM JOB_COSTS C JOIN JOBS J ON J.JOB_ID = C.JOB_ID"
                  " WHERE J.DESCRIPTION = 'Road job'"))),
              "1002 15000");
    // The job's details printed with its estimate; the first job closed
    // with its 850 of labour.
    const QString printed = Road::pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Road job")) && printed.contains(QStringLiteral("15,000.00"))) << printed.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT J.CLOSED, CAST(C.LABOR_COST AS INTEGER) FROM JOBS J JOIN JOB_COSTS C ON C.JOB_ID = J.JOB_ID"
                  " WHERE J.JOB_ID = 1 AND C.COST_ID = 1001"))),
              "1 850");
    // The new job in the project's job list on screen; the sample's first
    // job, still open when the list was seen, shows "No" under "Closed" and
    // not its sell estimate (30,000) under "End On".
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("jobs")))
        listed = listed || row.contains(QStringLiteral("Road job"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("jobs")));
    bool foundations = false;
    for (const QStringList& row : road.rows(QStringLiteral("sample jobs"))) {
        if (!row.contains(named("Foundations", "الأساسات")))
            continue;
        foundations = true;
        EXPECT_TRUE(row.contains(named("NO", "لا"))) << row.join(u'|').toStdString();
        EXPECT_FALSE(row.contains(QStringLiteral("30,000.00"))) << row.join(u'|').toStdString();
    }
    EXPECT_TRUE(foundations) << Road::joined(road.rows(QStringLiteral("sample jobs")));
}

INSTANTIATE_TEST_SUITE_P(Roads, JobCostingRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PayrollSetupRoad : public ::testing::TestWithParam<Language> {};

namespace {
// The sample manager logged in, Payroll Master Setup opened from the main
// window's menu.
void startInPayrollMasterSetup(Road& road)
{
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Payroll Master Setup"));
    road.waitWindow(QStringLiteral("fmPayrollMasters"));
}
}

// Payroll Master Setup from the main window's menu: Grades, New, a
// grade's name and salary limits, Update; Leaves, the new grade
// picked: its eight leave types in the grid. The book holds the grade with
// its limits and its ten leave types, copied from the first grade.
TEST_P(PayrollSetupRoad, AGradeWithLimitsIsAddedAndItsLeaveTypesShown)
{
    Road road(GetParam());
    startInPayrollMasterSetup(road);
    road.click(QStringLiteral("Grades"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road grade"));
    road.fill(QStringLiteral("Minimum salary"), QStringLiteral("5000"));
    road.fill(QStringLiteral("Maximum salary"), QStringLiteral("9000"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Leaves"));
    road.pickFromList(QStringLiteral("Grade"), QStringLiteral("Road grade"));
    road.see(QStringLiteral("grdLeaves"), QStringLiteral("leaves"));
    road.shot(QStringLiteral("payroll-leaves"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> grade = road.bookRows(
        QStringLiteral("SELECT GRADE_ID, CAST(SALARY_MIN AS INTEGER), CAST(SALARY_MAX AS INTEGER) FROM PAYROL_GRADES"
                       " WHERE DESCRIPTION = 'Road grade'"));
    ASSERT_EQ(grade.size(), 1);
    EXPECT_EQ(grade[0].mid(1), QStringList({QStringLiteral("5000"), QStringLiteral("9000")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT LIST(TRIM(SHORT_KEY), ' ') FROM (SELECT SHORT_KEY FROM"
                                                        " PAYROLL_LEAVES WHERE GRADE_ID = %1 ORDER BY LEAVE_ID)")
                                             .arg(grade[0][0]))),
              "VL SK PL MT UL HJ SR IA ZF ZS");
    // The grid shows the eight leave types of the grade, first the vacation.
    const QList<QStringList> shown = road.rows(QStringLiteral("leaves"));
    ASSERT_EQ(shown.size(), 8) << Road::joined(shown);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("VL"))) << Road::joined(shown);
    EXPECT_TRUE(shown[7].contains(QStringLiteral("IA"))) << Road::joined(shown);
}

// Payroll Master Setup: in the payroll configuration the weekly hours
// changed, Update; in the payroll preferences a holiday of 10 April of this
// year with two more days typed into the holidays, Update: the summary
// lists 10, 11 and 12 April as holidays. The book holds both.
TEST_P(PayrollSetupRoad, TheWeeklyHoursAndABranchHolidayAreKept)
{
    Road road(GetParam());
    startInPayrollMasterSetup(road);
    road.click(QStringLiteral("General Config"));
    road.fill(QStringLiteral("Weekly hours"), QStringLiteral("42"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Database Config"));
    road.clickInto(QStringLiteral("DBGrid1"));
    road.press(QStringLiteral("Insert"));
    road.fill(QStringLiteral("Holiday Description"), QStringLiteral("Road holiday"));
    const int year = QDate::currentDate().year();
    road.clickInto(QStringLiteral("dtpTHE_DATE"));
    road.press(QStringLiteral("Home"));
    road.press(QStringLiteral("Shift+Right"));
    road.press(QStringLiteral("Shift+Right"));
    road.type(QStringLiteral("1004%1").arg(year));
    road.fill(QStringLiteral("Additional days"), QStringLiteral("2"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid2"), QStringLiteral("summary"));
    road.shot(QStringLiteral("payroll-holidays"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE WEEKLY_HOURS = 42"))), "1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT ADDITIONAL FROM BRANCH_HOLIDAYS WHERE THE_DATE = '%1-04-10'"
                                                        " AND DESCRIPTION = 'Road holiday'")
                                             .arg(year))),
              "2");
    int holidays = 0;
    for (const QStringList& row : road.rows(QStringLiteral("summary"))) {
        for (int day = 10; day <= 12; ++day)
            for (const char* format : {"dd-MM-yyyy", "dd/MM/yyyy"})
                if (row.join(u' ').contains(QDate(year, 4, day).toString(QString::fromLatin1(format))))
                    ++holidays;
    }
    EXPECT_EQ(holidays, 3) << Road::joined(road.rows(QStringLiteral("summary")));
}

INSTANTIATE_TEST_SUITE_P(Roads, PayrollSetupRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class SalaryHeadsRoad : public ::testing::TestWithParam<Language> {};

// Payroll Master Setup, Salary heads: the sample heads listed; New, a head
// of worked days by daily attendance, outside the gross pay and charged
// to salaries and wages, an equation of 20 whose operation text is picked
// in the day type chooser (regular time and holiday), Update. The screen shows the text with the captions of the language; the
// book holds the head with its equation.
TEST_P(SalaryHeadsRoad, AHeadIsAddedWithAnEquationPickedInTheDayTypeChooser)
{
    Road road(GetParam());
    startInPayrollMasterSetup(road);
    road.click(QStringLiteral("Salary Heads"));
    // What basic and gross heads are for, shown until its box is ticked.
    road.expect(QStringLiteral("The earning of employees can be part of the following:"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("heads"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Pay check name"), QStringLiteral("Road attendance"));
    road.pickFromList(QStringLiteral("Head source element"), QStringLiteral("Product of worked days|الحاصل من أيام العمل"));
    road.pickFromList(QStringLiteral("Method to obtain the element value"),
                      QStringLiteral("According to daily attendance|علاقة حسب أيام الحضور"));
    road.expect(QStringLiteral("For daily worked hours earning head: Set flat amount to true to give the full amount to employee"
                               " otherwise the amount will be reduced by the ratio of actual worked hours to daily work hour"
                               " count"));
    road.click(QStringLiteral("GROSSPAY"));
    road.pickFromList(QStringLiteral("Expense financial category"), QStringLiteral("Salaries and wages|الرواتب والأجور"));
    road.clickInto(QStringLiteral("dbgEarnCalc"));
    road.press(QStringLiteral("Insert"));
    road.clickCell(QStringLiteral("dbgEarnCalc"), 1, QStringLiteral("Value"));
    road.type(QStringLiteral("20"));
    road.doubleClickCell(QStringLiteral("dbgEarnCalc"), 1, QStringLiteral("Sources and operations"));
    road.click(QStringLiteral("Regular time"));
    road.click(QStringLiteral("Holiday"));
    road.click(QStringLiteral("&Accept"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("dbgEarnCalc"), QStringLiteral("equations"));
    road.measure(QStringLiteral("dbgEarnCalc"));
    road.shot(QStringLiteral("salary-heads"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString regular = road.arabic() ? QStringLiteral("وقت عادي") : QStringLiteral("Regular time");
    const QString holiday = road.arabic() ? QStringLiteral("عطلة رسمية") : QStringLiteral("Holiday");
    const QString text = QStringLiteral("1:%1+10:%2+").arg(regular, holiday);
    EXPECT_EQ(road.bookRows(QStringLiteral("SELECT H.HEAD_ELEMENT_SOURCE, H.CALCULATION_METHOD, CAST(C.AMOUNT_VALUE AS INTEGER),"
                                           " C.SOURCES_OPERATIONS, H.GROSSPAY_COMPONENT, H.EXPENSE_FINAN_CATID"
                                           " FROM PA_SALARY_HEADS H JOIN PA_EARNNING_CALCULATIONS C"
                                           " ON C.HEAD_ID = H.HEAD_ID WHERE H.DESCRIPTION = 'Road attendance'")),
              QList<QStringList>({{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("20"), text, QStringLiteral("0"),
                                   QStringLiteral("4200")}}));
    // The eight sample heads listed, the equation on screen with its text.
    EXPECT_EQ(road.rows(QStringLiteral("heads")).size(), 8) << Road::joined(road.rows(QStringLiteral("heads")));
    const QList<QStringList> equations = road.rows(QStringLiteral("equations"));
    ASSERT_EQ(equations.size(), 1) << Road::joined(equations);
    EXPECT_TRUE(equations[0].contains(text)) << Road::joined(equations);
    // Room for a few value bands.
    EXPECT_GE(road.gridView(QStringLiteral("dbgEarnCalc")).first, 3);
}

INSTANTIATE_TEST_SUITE_P(Roads, SalaryHeadsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class EmployeeHeadsRoad : public ::testing::TestWithParam<Language> {};

// Payroll Master Setup, Employee salary heads: Omar of the staff grade picked,
// New, the social insurance head, the empty END BY picker clicked, his own
// amount overriding the calculated one, Update. The book holds the head
// from his hiring date to fifty years later with the amount; the list shows
// it. His heads copied to the store keeper add those he lacked.
TEST_P(EmployeeHeadsRoad, AnEmployeeGetsAHeadWithDatesAndAnOverridingAmount)
{
    Road road(GetParam());
    startInPayrollMasterSetup(road);
    road.click(QStringLiteral("Employee salary heads"));
    road.clickItem(sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Salary head"),
                      road.arabic() ? QStringLiteral("التأمينات الاجتماعية، حصة الموظف")
                                     : QStringLiteral("Social insurance, employee share"));
    road.clickInto(QStringLiteral("END BY"));
    road.click(QStringLiteral("Override no matter"));
    road.fill(QStringLiteral("edAmount"), QStringLiteral("450"));
    road.shot(QStringLiteral("employee-heads"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Browse"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("heads"));
    // His heads copied to the store keeper, who has the basic salary and the
    // transport only.
    road.click(QStringLiteral("Copy all heads to selected employees"));
    road.clickItem(sampleNames(road)("Carter James", "كارتر جيمس"));
    road.shot(QStringLiteral("employee-heads-copy"));
    road.click(QStringLiteral("Select"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT STARTED_ON, END_BY, CAST(AMOUNT AS INTEGER), AMOUNT_SOURCE"
                                                        " FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 3 AND HEAD_ID = 3"))),
              "2019-01-15 2069-01-15 450 1");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT LIST(HEAD_ID || ':' || COALESCE(CAST(AMOUNT AS INTEGER), '-'), ' ')"
                                                        " FROM (SELECT * FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 5"
                                                        " ORDER BY HEAD_ID)"))),
              "1:- 2:- 3:450 7:-");
    const std::string shown = Road::joined(road.rows(QStringLiteral("heads")));
    EXPECT_NE(shown.find("450"), std::string::npos) << shown;
    EXPECT_NE(shown.find("15-01-2069"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Roads, EmployeeHeadsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class LeaveBalancesRoad : public ::testing::TestWithParam<Language> {};

// Payroll Master Setup, "Employee leaves": Layla's vacation still
// waits for the days she brought forward; they are typed once and her
// balance follows (what the year's pay periods earned her, less the 2 days
// she used, and the 6 forward).
TEST_P(LeaveBalancesRoad, TheDaysBroughtForwardAreEnteredAndTheBalanceFollows)
{
    Road road(GetParam());
    startInPayrollMasterSetup(road);
    road.click(QStringLiteral("Employee leaves"));
    road.clickItem(QStringLiteral("ليلى الدوسري"));
    road.click(QStringLiteral("Edit"));
    road.fill(QStringLiteral("edForward"), QStringLiteral("6"));
    road.shot(QStringLiteral("leave-balances"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Browse"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("leaves"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(FORWARDED AS INTEGER) FROM PA_EMP_LEAVES"
                                                        " WHERE EMPLOYEE_ID = 4 AND LEAVE_ID = 1"))),
              "6");
    const std::string shown = Road::joined(road.rows(QStringLiteral("leaves")));
    const QString balance = road.bookRows(QStringLiteral("SELECT CAST(YEARLY_EARNED - YEARLY_USED + FORWARDED AS NUMERIC(18, 2))"
                                                         " FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 4 AND LEAVE_ID = 1"))[0][0];
    EXPECT_NE(shown.find(balance.toStdString()), std::string::npos) << balance.toStdString() << " in " << shown;
}

INSTANTIATE_TEST_SUITE_P(Roads, LeaveBalancesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class FamilyMembersRoad : public ::testing::TestWithParam<Language> {};

// Payroll Master Setup, Employee payroll: Omar of the sample picked, his
// mother listed; New, a son's name, medical treatment and living allowance
// ticked, Update; the job history page. The book holds the son with the
// benefit bits 1 + 4.
TEST_P(FamilyMembersRoad, AMemberIsAddedWithTheBenefitsTicked)
{
    Road road(GetParam());
    startInPayrollMasterSetup(road);
    road.click(QStringLiteral("Employee payroll"));
    road.clickItem(sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.see(QStringLiteral("DBGrid4"), QStringLiteral("family before"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("edName"), QStringLiteral("Road son"));
    road.pickFromList(QStringLiteral("dbluRelation"), QStringLiteral("son|إبن"));
    road.click(QStringLiteral("Medical treatment"));
    road.click(QStringLiteral("Living allowance"));
    road.shot(QStringLiteral("family-member"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid4"), QStringLiteral("family"));
    road.click(QStringLiteral("Employee job history"));
    road.shot(QStringLiteral("family-job-history"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT EMPLOYEE_ID, RELEATION, ELIGIBLE_FOR FROM PA_EMP_FAMILIES"
                                                        " WHERE NAME = 'Road son'"))),
              "3 3 5");
    const std::string before = Road::joined(road.rows(QStringLiteral("family before")));
    EXPECT_NE(before.find(road.arabic() ? "هدى" : "Huda"), std::string::npos) << before;
    const std::string after = Road::joined(road.rows(QStringLiteral("family")));
    EXPECT_NE(after.find("Road son"), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(Roads, FamilyMembersRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class TimeRecordingRoad : public ::testing::TestWithParam<Language> {};

// Time recording in the job-cost portal: the manager's own hours of this
// month's pay period, the sample project's first job opened, the third day
// of his time sheet (after the two on the foundations) chosen, a double
// click on its site labour books 8 hours, Update. The book holds the third
// day of the month with its hour item.
TEST_P(TimeRecordingRoad, ADayWithOneHourItemIsRecorded)
{
    Road road(GetParam());
    openJobCostPortal(road);
    road.click(QStringLiteral("Time recording"));
    road.doubleClickCell(QStringLiteral("grdJobs"), 1, QStringLiteral("Job"));
    road.clickCell(QStringLiteral("grdTimeSheets"), 3, QStringLiteral("Date"));
    road.doubleClickCell(QStringLiteral("grdJobCosts"), 1, QStringLiteral("cost"));
    road.see(QStringLiteral("grdHours"), QStringLiteral("items"));
    road.click(QStringLiteral("&Update"));
    road.click(QStringLiteral("exit"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT T.WORKED_DATE - P.START_DAY, CAST(H.WORKED_HOURS AS INTEGER), H.JOB_ID, H.COST_ID"
                  " FROM PA_TIME_SHEETS T JOIN PA_WORKED_DAY_HOURS H ON H.EMPLOYEE_ID = T.EMPLOYEE_ID AND H.WORKED_DATE = T.WORKED_DATE"
                  " JOIN (SELECT DATEDIFF(DAY FROM DATE '1899-12-30' TO START_DATE) AS START_DAY FROM PA_PAY_PERIODS"
                  " WHERE PERIOD_ID = 1) P ON 1 = 1 WHERE T.EMPLOYEE_ID = 1 AND T.WORKED_DATE = P.START_DAY + 2"))),
              "2 8 1 1001");
    EXPECT_EQ(road.rows(QStringLiteral("items")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, TimeRecordingRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class JobTasksRoad : public ::testing::TestWithParam<Language> {};

// The main window's Job tasks: the steel frame's job, "&Add to time
// recording" turns the sample task's 12 hours into hour items; "New Daily
// Time Sheet" opens the detailed entry, where the day after the task's last
// one is chosen and an hour item of 4 hours is typed on the foundations'
// site labour, Update (the day's own items are these four hours: no warning
// on extra hours). The book holds the task converted with
// its hours, and that day with its item.
TEST_P(JobTasksRoad, ATasksHoursAndADayEnteredInDetailAreRecorded)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job tasks"));
    road.waitWindow(QStringLiteral("fmTaskByEmp"));
    road.clickItem(named("Steel frame", "الهيكل المعدني"));
    road.see(QStringLiteral("grdTasks"), QStringLiteral("tasks"));
    road.click(QStringLiteral("&Add to time recording"));
    road.expect(QStringLiteral("Tasks added to time recording: "));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("New Daily Time Sheet"));
    road.waitWindow(QStringLiteral("fmTimeSheetHours"));
    road.clickCell(QStringLiteral("grdDays"), 4, QStringLiteral("Date"));
    road.click(QStringLiteral("&New hour detail"));
    for (const auto& [column, text] : {std::pair("Job", "1"), std::pair("Cost", "1001"), std::pair("Hours", "4")}) {
        road.clickCell(QStringLiteral("grdHours"), 0, QString::fromLatin1(column));
        road.type(QString::fromLatin1(text));
        road.press(QStringLiteral("Tab"));
    }
    road.see(QStringLiteral("grdHours"), QStringLiteral("items"));
    road.click(QStringLiteral("&Update"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmTaskByEmp"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT T.POSTED, CAST(SUM(H.WORKED_HOURS) AS INTEGER) FROM TASKS T JOIN PA_WORKED_DAY_HOURS H ON H.JOB_ID = T.JOB_ID"
                  " WHERE T.TASK_ID = 1 GROUP BY T.POSTED"))),
              "1 12");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT H.WORKED_DATE - (SELECT MAX(WORKED_DATE) FROM PA_WORKED_DAY_HOURS WHERE JOB_ID = 2),"
                  " CAST(H.WORKED_HOURS AS INTEGER), H.COST_ID FROM PA_WORKED_DAY_HOURS H WHERE H.JOB_ID = 1 AND H.EMPLOYEE_ID = 1"
                  " AND H.WORKED_HOURS = 4"))),
              "1 4 1001");
    EXPECT_FALSE(road.rows(QStringLiteral("tasks")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, JobTasksRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class JobTimeRoad : public ::testing::TestWithParam<Language> {};

// The main window's Job Time Recording (the sample's payroll is set up):
// James, paid by the hour, chosen; his pay period's first day (the sample
// period's time sheets are complete) stays current; "&New hour detail" shows the item at his rate on Day details,
// where 6 hours on the foundations' site labour are typed; Update. The book
// holds his day with the item; the day list showed its columns whole.
TEST_P(JobTimeRoad, AnEmployeesHoursOnAJobAreEnteredInDetail)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Time Recording"));
    road.waitWindow(QStringLiteral("fmTimeSheetHours"));
    road.measure(QStringLiteral("grdDays"));
    road.pickFromList(QStringLiteral("dbluEmployee"), sampleNames(road)("James Carter", "جيمس كارتر"));
    road.click(QStringLiteral("&New hour detail"));
    for (const auto& [field, text] : {std::pair("JOB_ID", "1"), std::pair("COST_ID", "1001"), std::pair("WORKED_HOURS", "6")})
        road.fill(QString::fromLatin1(field), QString::fromLatin1(text));
    road.press(QStringLiteral("Tab"));
    road.see(QStringLiteral("grdHours"), QStringLiteral("items"));
    road.shot(QStringLiteral("job-time"));
    road.click(QStringLiteral("&Update"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT T.WORKED_DATE - DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE), H.JOB_ID, H.COST_ID,"
                  " CAST(H.WORKED_HOURS AS INTEGER), CAST(H.RATE * 10 AS INTEGER) FROM PA_TIME_SHEETS T JOIN PA_WORKED_DAY_HOURS H"
                  " ON H.EMPLOYEE_ID = T.EMPLOYEE_ID AND H.WORKED_DATE = T.WORKED_DATE JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = 1"
                  " WHERE T.EMPLOYEE_ID = 5"))),
              "0 1 1001 6 455");
    EXPECT_EQ(road.rows(QStringLiteral("items")).size(), 1) << Road::joined(road.rows(QStringLiteral("items")));
    // The days show every column whole.
    EXPECT_EQ(road.cutColumns(QStringLiteral("grdDays")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, JobTimeRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Billing a project.

class ProjectInvoiceRoad : public ::testing::TestWithParam<Language> {};

// The job-cost portal: Projects, the sample project, its edit page, "Close
// project"; in the project invoices, New Invoice, the project chosen as the
// work order
// (the invoice and one item per job and cost centre stored at once), 1000
// typed as the first item's billed labour, Update, the invoice printed to a
// file. The book holds the invoice of the project's customer with its four
// items, the first billing 1000 of labour, and its amount the sum of what
// the items bill.
TEST_P(ProjectInvoiceRoad, AProjectIsBilledFromCloseProject)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Cost Portal"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    road.click(QStringLiteral("Projects"));
    road.clickItem(named("Riyadh warehouse extension", "توسعة مستودع الرياض"));
    road.click(QStringLiteral("Edit/Add Projects"));
    road.click(QStringLiteral("Close project"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("New Invoice"));
    road.pickFromList(QStringLiteral("dbluWorkOrder"), named("Riyadh warehouse extension", "توسعة مستودع الرياض"));
    road.see(QStringLiteral("grdItems"), QStringLiteral("items"));
    road.clickCell(QStringLiteral("grdItems"), 1, QStringLiteral("Billing Labor"));
    road.type(QStringLiteral("1000"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Print sale invoice"));
    const QString pdf = road.printIntoFile(QStringLiteral("project-invoice.pdf"), {});
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT FIRST 1 INVOICE_ID, CUSTOMER_ID, CAST(AMOUNT AS NUMERIC(18,2)) FROM CUST_INVOICES WHERE PROJECT_ID = 1"
        " ORDER BY INVOICE_ID DESC"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0][1], QStringLiteral("1"));
    EXPECT_EQ(Road::joined(road.bookRows(
                  QStringLiteral("SELECT JOB_ID, COST_ID, CAST(CUST_LABOR_COST AS INTEGER) FROM PROJECT_INVOICE_ITEMS"
                                 " WHERE INVOICE_ID = %1 ORDER BY JOB_ID, COST_ID")
                      .arg(invoice[0][0]))),
              "1 1001 1000\n1 1002 0\n2 1001 0\n2 1003 0");
    EXPECT_EQ(Road::joined(road.bookRows(
                  QStringLiteral("SELECT CAST(SUM(CUST_LABOR_COST + CUST_STOCK_MAT_COST + CUST_OS_MAT_COST) AS NUMERIC(18,2))"
                                 " FROM PROJECT_INVOICE_ITEMS WHERE INVOICE_ID = %1")
                      .arg(invoice[0][0]))),
              invoice[0][2].toStdString());
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("items")))
        listed = listed || row.contains(named("Foundations", "الأساسات"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("items")));
    EXPECT_TRUE(Road::pdfText(pdf).contains(QStringLiteral("1,000.00"))) << Road::pdfText(pdf).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, ProjectInvoiceRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Cost centres and the job accounts of a project.

class JobAccountsRoad : public ::testing::TestWithParam<Language> {};

// The job-cost portal: Cost centers, New, a name typed in the cost grid,
// Update (the sample's next cost centre, 1004); Projects, a new project;
// Project jobs, its job with the new cost centre's number on a new
// job-cost line, Update; Projects, the project, "Create
// general job accounts", Generate, Yes to "Save the changes?". The book
// holds the cost centre from 1001 up, and the job's work-in-process, sale
// and cost-of-sale accounts (a product project's categories) numbered from
// the job, and its work-in-process account of the cost centre.
TEST_P(JobAccountsRoad, ACostCentreAndTheAccountsOfANewJobAreMadeInThePortal)
{
    Road road(GetParam());
    openJobCostPortal(road);
    road.click(QStringLiteral("Cost centers"));
    road.click(QStringLiteral("New"));
    road.clickCell(QStringLiteral("grdCenters"), 0, QStringLiteral("Description"));
    road.type(QStringLiteral("Road cost"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("grdCenters"), QStringLiteral("costs"));
    road.click(QStringLiteral("Projects"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road project"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Project jobs"));
    road.clickItem(QStringLiteral("Road project"));
    road.click(QStringLiteral("New Job"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road job"));
    road.clickInto(QStringLiteral("grdJobCosts"));
    road.press(QStringLiteral("Ins"));
    road.clickCell(QStringLiteral("grdJobCosts"), 0, QStringLiteral("Cost Id"));
    road.type(QStringLiteral("1004"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Projects"));
    road.clickItem(QStringLiteral("Road project"));
    road.click(QStringLiteral("Create general job accounts"));
    road.waitWindow(QStringLiteral("fmGenJobCostAcc"));
    road.click(QStringLiteral("Generate"));
    road.expect(QStringLiteral("Save the changes?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    road.click(QStringLiteral("exit"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> cost = road.bookRows(QStringLiteral("SELECT COST_ID FROM COSTS WHERE DESCRIPTION = 'Road cost'"));
    ASSERT_EQ(cost.size(), 1);
    EXPECT_EQ(cost[0][0], QStringLiteral("1004"));
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("costs")))
        listed = listed || row.contains(QStringLiteral("Road cost"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("costs")));
    const QList<QStringList> job = road.bookRows(QStringLiteral(
        "SELECT J.JOB_ID, P.BRANCH_ID FROM JOBS J JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID WHERE J.DESCRIPTION = 'Road job'"));
    ASSERT_EQ(job.size(), 1);
    const QString prefix = QStringLiteral("-%1-%2").arg(job[0][1].toInt(), 2, 10, QLatin1Char('0')).arg(job[0][0].toInt(), 2, 10, QLatin1Char('0'));
    const QList<QStringList> accounts = road.bookRows(
        QStringLiteral("SELECT ACCOUNT_NAME, ACCOUNT_SIGNATURE FROM ACCOUNTS WHERE JOB_ID = %1 ORDER BY ACCOUNT_ID").arg(job[0][0]));
    EXPECT_EQ(Road::joined(accounts), QStringLiteral("1350%1 40000\n3100%1 40000\n4100%1 40000\n1350%1-%2 45000")
                                          .arg(prefix, cost[0][0])
                                          .toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, JobAccountsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
// ---- Buying a currency from the currency's record.

class CurrencyPurchaseRoad : public ::testing::TestWithParam<Language> {};

// General, Currencies: the dollar's record opened from the list, its ISO
// currency named in the interface language; the purchase panel ticked
// open, 1000 riyals paid from the head-office bank for 975 riyals' worth of
// dollars in the Jeddah branch's bank, Convert, then Back to the list: the
// book holds the unposted voucher 1 / 105 / 25, its own source document,
// the bank's lines and the gain/loss account's difference.
TEST_P(CurrencyPurchaseRoad, TheDollarsBoughtFromTheRecordAreBookedWithTheirDifference)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Currencies"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("currencies"));
    road.clickItem(named("US Dollar", "دولار أمريكي"));
    road.click(QStringLiteral("Edit"));
    road.read(QStringLiteral("dbluCONT_CODE"));
    road.click(QStringLiteral("Exchange"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Trading"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Convert and move currency between account"));
    road.fill(QStringLiteral("edLocAmount"), QStringLiteral("1000"));
    road.pickFromList(QStringLiteral("dbluSrcBank"), named("Head office bank", "بنك المركز الرئيسي"));
    road.pickFromList(QStringLiteral("dbluDstBank"), named("Jeddah branch bank", "بنك فرع جدة"));
    road.fill(QStringLiteral("edNewAmuont"), QStringLiteral("975"));
    road.click(QStringLiteral("Convert"));
    road.expect(QStringLiteral("Review and post the created journal voucher"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Back"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("currencies again"));
    // The rate table from the list: with no rates document set, its update
    // says so.
    road.click(QStringLiteral("Update rates"));
    road.waitWindow(QStringLiteral("fmShortCurrency"));
    road.shot(QStringLiteral("exchange-rates"));
    road.readLatin(QStringLiteral("fmShortCurrency"));
    road.click(QStringLiteral("Update rates"));
    road.expect(QStringLiteral("The address of the exchange rates document is not set"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Cancel"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("dbluCONT_CODE")), named("US Dollar", "الدولار الأمريكي"));
    if (road.arabic()) {
        for (const QString& text : road.latinTexts())
            EXPECT_TRUE(onlyNames(text)) << text.toStdString();
    }
    EXPECT_EQ(road.rows(QStringLiteral("currencies again")).size(), road.rows(QStringLiteral("currencies")).size());

    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("currencies")))
        listed = listed || row.contains(named("US Dollar", "دولار أمريكي"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("currencies")));
    const QList<QStringList> book = road.bookRows(QStringLiteral(
        "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), V.POSTED, IIF(V.SOURCE_KEY = V.VOUCHER_ID, 1, 0), V.LEDGER_ID, V.CLASS_ID"
        " FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
        " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE V.SUB_LEDGER = 105 ORDER BY I.ITEM_NO"));
    EXPECT_EQ(Road::joined(book), "1005-01 975 0 1 1 25\n4700-00 25 0 1 1 25\n1005-00 -1000 0 1 1 25");
}

INSTANTIATE_TEST_SUITE_P(Roads, CurrencyPurchaseRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

class EmployeeRoad : public ::testing::TestWithParam<Language> {};

// Payroll > Employees from the main window's menu: Omar found by his first
// name, New, a name, his birth date read from the Hijri 1-9-1445, the wage
// type and the staff grade picked on the pay page, a salary of 2000 under
// the grade's 4000 (the minimum message), Update, no database user, Close:
// the list shows him; the book holds him born 11 March 2024 in the staff
// grade at its minimum with the grade's leave types.
TEST_P(EmployeeRoad, ANewEmployeeIsHeldAtHisGradesMinimum)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    for (const char* unit : {"department", "division"})
        road.answerAlways(QStringLiteral("Departments are used, for correct operations you must assign a %1 to the employee")
                              .arg(QString::fromLatin1(unit)),
                          QStringLiteral("OK"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Employees"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.fill(QStringLiteral("edTitle"), QStringLiteral("om"));
    road.read(QStringLiteral("edTitle"));
    road.click(QStringLiteral("New"));
    road.waitWindow(QStringLiteral("fmEmpEd"));
    road.fill(QStringLiteral("NAME"), QStringLiteral("Road"));
    road.fill(QStringLiteral("LAST_NAME"), QStringLiteral("Worker"));
    road.click(QStringLiteral("Button5"));
    road.expect(QStringLiteral("Enter the hijri date: "));
    road.press(QStringLiteral("Ctrl+A"));
    road.type(QStringLiteral("1-9-1445"));
    road.press(QStringLiteral("Return"));
    road.click(QStringLiteral("Payroll"));
    road.pickFromList(QStringLiteral("DBLookupComboBox9"), named("Salaried", "راتب شهري"));
    road.pickFromList(QStringLiteral("DBLookupComboBox6"), named("Staff", "الموظفون"));
    road.fill(QStringLiteral("edYearlySalary"), QStringLiteral("2000"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Salary is less than the employee grade minimum, salary will be set to the grade minimum."));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Is the new employee a database user?"));
    road.click(QStringLiteral("No"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("employees"));
    road.shot(QStringLiteral("employee-list"));
    road.click(QStringLiteral("Exit"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT E.GRADE_ID, CAST(E.SALARY AS INTEGER), (SELECT COUNT(*) FROM PA_EMP_LEAVES L"
                  " WHERE L.EMPLOYEE_ID = E.EMPLOYEE_ID), E.BIRTH_DATE FROM EMPLOYEES E WHERE E.NAME = 'Road' AND E.LAST_NAME = 'Worker'"))),
              "1 4000 10 2024-03-11");
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("employees")))
        listed = listed || row.join(u' ').contains(QStringLiteral("Road Worker"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("employees")));
}

INSTANTIATE_TEST_SUITE_P(Roads, EmployeeRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class EmployeeLoginRoad : public ::testing::TestWithParam<Language> {};

// The manager finds Omar in the employee list, edits him (Jordanian: his
// nationality and origin country named in the road's language) and gives
// him a random password on the Admin page ("Reset to random password"), shown
// once. "Change user": Omar logs in with it and is asked twice for a new
// password before the main window opens; the book no longer flags his
// password as temporary.
TEST_P(EmployeeLoginRoad, AResetPasswordIsReplacedAtTheNextLogin)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    EmployeeSteps::editSampleEmployeeAsManager(road, sampleNames(road)("Omar", "عمر"));
    road.read(QStringLiteral("DBLookupComboBox3"));
    road.read(QStringLiteral("dbluCountry"));
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.expect(QStringLiteral("Changing the password will save any already made modifications, Sure to continue?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Password was modified successfully. The new password is:"));
    road.shot(QStringLiteral("reset-password"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("omar"), QStringLiteral("Omar-own-51"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Previous user"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT TRIM(USER_ID), STATUS, PASWRD_CHANGE_DUE FROM EMPLOYEES WHERE EMPLOYEE_ID = 3"))),
              "OMAR 1 0");
    for (const char* country : {"DBLookupComboBox3", "dbluCountry"})
        EXPECT_EQ(road.value(QString::fromLatin1(country)), named("Jordan", "الأردن")) << country;
}

INSTANTIATE_TEST_SUITE_P(Roads, EmployeeLoginRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// The sample manager's first run and login, then Applications > Payroll >
// Payroll Portal.
void openSamplePayrollPortal(Road& road)
{
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
}
class PayrollPortalRoad : public ::testing::TestWithParam<Language> {};

// Payroll > Payroll Portal: Banks & Beneficiaries hosted, its button
// waiting pressed; the employee's time sheet hosted; Payroll
// configuration opens the configuration window over the portal, where the
// grades, the salary heads (with their explanation) and the employee pay
// data are hosted in turn and Exit twice closes the frame, then the window;
// back in the portal one Exit closes it. The sample's grades and heads are as they were.
TEST_P(PayrollPortalRoad, EveryActionHostsItsFrameAndExitClosesFrameThenWindow)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Banks && Beneficiaries"));
    road.expectDisabled(QStringLiteral("Banks && Beneficiaries"));
    road.click(QStringLiteral("Employee Timesheet"));
    road.expect(QStringLiteral("Set timesheet to defaults"));
    road.click(QStringLiteral("Payroll configuration"));
    road.waitWindow(QStringLiteral("fmPayrollMasters"));
    road.click(QStringLiteral("Grades"));
    road.expectDisabled(QStringLiteral("Grades"));
    road.click(QStringLiteral("Salary Heads"));
    road.expect(QStringLiteral("The earning of employees can be part of the following:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Employee Related"));
    road.shot(QStringLiteral("payroll-configuration"));
    road.click(QStringLiteral("Exit"));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.shot(QStringLiteral("payroll-portal"));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT (SELECT COUNT(*) FROM PAYROL_GRADES), (SELECT COUNT(*) FROM"
                                                        " PA_SALARY_HEADS) FROM RDB$DATABASE"))),
              "2 8");
}

// Payroll Portal, "Daily schedule": the day's grid of hours and quarters
// opens beside its calendar, in the road's language.
TEST_P(PayrollPortalRoad, TheDailyScheduleShowsTheDaysHours)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Daily schedule"));
    road.waitWindow(QStringLiteral("fmHourlyPlan"));
    road.see(QStringLiteral("StringGrid1"), QStringLiteral("day"));
    road.shot(QStringLiteral("daily-schedule"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> rows = road.rows(QStringLiteral("day"));
    ASSERT_GT(rows.size(), 4) << Road::joined(rows);
    EXPECT_TRUE(rows[1].value(0).contains(u':')) << Road::joined(rows);
    const std::string shown = Road::joined(rows);
    // The placeholder texts of its cells, in the road's language.
    EXPECT_EQ(shown.find("this is") != std::string::npos, !road.arabic()) << shown;
}

INSTANTIATE_TEST_SUITE_P(Roads, PayrollPortalRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class EvaluationRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, "Merits/Evaluations": Omar (9,000 a month, in the staff band of
// 8,000 to 12,000) rated "Good" is given that band's 3%: 9,270.
TEST_P(EvaluationRoad, AGoodEvaluationGivesTheBandsIncrease)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Merits/Evaluations"));
    road.expectDisabled(QStringLiteral("Merits/Evaluations"));
    road.click(QStringLiteral("Evaluations"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("EMPLOYEE"), sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.pickFromList(QStringLiteral("Evaluation category"), road.arabic() ? QStringLiteral("جيد") : QStringLiteral("Good"));
    road.read(QStringLiteral("edtNewSalary"));
    road.shot(QStringLiteral("evaluation"));
    road.click(QStringLiteral("Update"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT EVALUATION_1TO5, CAST(SALARY AS INTEGER), CAST(NEW_SALARY AS INTEGER)"
                                                        " FROM PA_EMP_INCREASES WHERE EMPLOYEE_ID = 3"))),
              "3 9000 9270");
    EXPECT_NE(road.value(QStringLiteral("edtNewSalary")).indexOf(QStringLiteral("9")), -1)
        << road.value(QStringLiteral("edtNewSalary")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, EvaluationRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class EmployeeTimesheetRoad : public ::testing::TestWithParam<Language> {};

// Payroll > Payroll Portal, Employee Timesheet: Khalid's month of the
// sample's open period shown by Refresh, its last Wednesday made sick in
// both halves from the day cell's lists, Update. The book holds the day
// sick with its eight hours; Update waits disabled again.
TEST_P(EmployeeTimesheetRoad, ADayChangedOnTheCalendarIsSaved)
{
    const QDate today = QDate::currentDate();
    QDate wednesday(today.year(), today.month(), today.daysInMonth());
    while (wednesday.dayOfWeek() != Qt::Wednesday)
        wednesday = wednesday.addDays(-1);
    const QString day = QString::number(wednesday.day());
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Employee Timesheet"));
    road.click(QStringLiteral("Refresh"));
    road.pickFromList(QStringLiteral("Type1Day") + day, QStringLiteral("S"));
    road.pickFromList(QStringLiteral("Type2Day") + day, QStringLiteral("S"));
    road.click(QStringLiteral("Update"));
    road.expectDisabled(QStringLiteral("Update"));
    road.shot(QStringLiteral("employee-timesheet"));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const int dayNumber = int(QDate(1899, 12, 30).daysTo(wednesday));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PERIOD1_TYPE, PERIOD2_TYPE, CAST(TOTAL_HOURS AS INTEGER)"
                                                        " FROM PA_TIME_SHEETS WHERE WORKED_DATE = %1 AND EMPLOYEE_ID ="
                                                        " (SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE USER_ID = 'KHALID')")
                                             .arg(dayNumber))),
              "6 6 8");
}

// Payroll Portal, All employee timesheet: the first employee's row
// inspected; his month hours built by "Get data and set new days to" show
// his regular hours of the sample's first day (eight on a working day,
// none on a weekend) and six rows; Escape closes them.
TEST_P(EmployeeTimesheetRoad, AnEmployeesMonthHoursAreInspectedFromTheGrid)
{
    const QDate today = QDate::currentDate();
    const bool weekendFirst = QDate(today.year(), today.month(), 1).dayOfWeek() >= Qt::Saturday;
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("All employee timesheet"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Emp Id"));
    road.click(QStringLiteral("Inspect"));
    road.waitWindow(QStringLiteral("fmEmpMonthHours"));
    road.click(QStringLiteral("Get data and set new days to"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("month hours"));
    road.shot(QStringLiteral("month-hours"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> rows = road.rows(QStringLiteral("month hours"));
    ASSERT_EQ(rows.size(), 6);
    ASSERT_GT(rows.front().size(), 2);
    EXPECT_EQ(rows.front()[0], QStringLiteral("1"));
    EXPECT_EQ(rows.front()[2], weekendFirst ? QStringLiteral("0.0") : QStringLiteral("8.0"));
}

INSTANTIATE_TEST_SUITE_P(Roads, EmployeeTimesheetRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PayPeriodRoad : public ::testing::TestWithParam<Language> {};

// On Pay Processing: the sample's open period's leaves, salaries and its
// posting and closing, each confirmed where asked, to "Salary processing
// posted".
void processSamplePayPeriod(Road& road)
{
    road.click(QStringLiteral("Process leave and salary data"));
    road.click(QStringLiteral("Process leaves"));
    road.expect(QStringLiteral("Leave processing completed"));
    for (const char* run : {"Process Salary", "Post and Close period"}) {
        road.click(QString::fromLatin1(run));
        road.expect(QStringLiteral("You will not be able to change time entry for the period employees. So you better make sure"
                                   " that time entry was correctly done for all period employees"));
        road.click(QStringLiteral("OK"));
        road.expect(QStringLiteral("All selected pay period employees will be processed, Continue?"));
        road.click(QStringLiteral("Yes"));
    }
    road.expect(QStringLiteral("Salary processing posted"));
}

// Payroll > Payroll Portal, Pay Processing: the sample's open monthly period,
// its leaves processed, its salaries processed and it posted and closed,
// each confirmed where asked; the status line says so after each run, and
// "Related records" lists the period's vouchers; the period list shows its
// columns whole. The book holds the period
// posted, its vouchers balanced and its employees' time sheets frozen.
TEST_P(PayPeriodRoad, TheSamplePeriodIsProcessedPostedAndClosed)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Pay Processing"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("periods"));
    road.measure(QStringLiteral("DBGrid2"), QStringLiteral("employees"));
    processSamplePayPeriod(road);
    road.expectDisabled(QStringLiteral("Process leaves"));
    road.shot(QStringLiteral("pay-period-posted"));
    road.click(QStringLiteral("Period List"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("posted period"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("posted periods"));
    road.click(QStringLiteral("Process leave and salary data"));
    road.click(QStringLiteral("Related records"));
    road.waitWindow(QStringLiteral("fmShowRefrencedInfo"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("related"));
    road.click(QStringLiteral("Close"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The period list names the posted period's state, and shows every
    // column whole beside the employees before and after.
    const auto named = sampleNames(road);
    bool stateNamed = false;
    for (const QStringList& row : road.rows(QStringLiteral("posted period")))
        stateNamed = stateNamed || row.contains(named("Posted", "مرحلة"));
    EXPECT_TRUE(stateNamed) << Road::joined(road.rows(QStringLiteral("posted period")));
    for (const char* grid : {"periods", "employees", "posted periods"}) {
        const QString name = QString::fromLatin1(grid);
        EXPECT_NE(road.gridView(name).first, -1) << grid;
        EXPECT_TRUE(road.cutColumns(name).isEmpty()) << grid << " cuts: " << road.cutColumns(name).join(u'|').toStdString();
    }
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT POSTED, COALESCE(CLOSING_PENDING, 0) FROM PA_PAY_PERIODS"
                                                        " WHERE PERIOD_ID = 1"))),
              "3 0");
    const QList<QStringList> vouchers = road.bookRows(QStringLiteral(
        "SELECT I.VOUCHER_ID, COUNT(*), CAST(SUM(I.AMOUNT) * 100 AS BIGINT) FROM JOURNAL_VOUCHER_ITEMS I"
        " JOIN RECORDS_RELEATED_TO_ME R ON R.RELEATED_REC = I.VOUCHER_ID AND R.RELEATED_TBL = 25"
        " JOIN PA_PAY_PERIODS P ON P.RELEATED_REC_REF = R.ENTRY_ID WHERE P.PERIOD_ID = 1 GROUP BY I.VOUCHER_ID"));
    ASSERT_FALSE(vouchers.isEmpty());
    for (const QStringList& voucher : vouchers) {
        EXPECT_EQ(voucher[2], QStringLiteral("0")) << Road::joined(vouchers);
        bool listed = false;
        for (const QStringList& row : road.rows(QStringLiteral("related")))
            listed = listed || row.contains(voucher[0]);
        EXPECT_TRUE(listed) << voucher[0].toStdString() << "\n" << Road::joined(road.rows(QStringLiteral("related")));
    }
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT COUNT(*) FROM PA_TIME_SHEETS T JOIN EMPLOYEES E ON E.EMPLOYEE_ID = T.EMPLOYEE_ID"
                  " JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = 1 AND P.BRANCH_ID = E.BRANCH_ID AND P.PERIOD_TYPE = E.PAY_PERIOD"
                  " WHERE COALESCE(T.POSTED, 0) <> 1 AND T.WORKED_DATE BETWEEN"
                  " DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE) AND P.LAST_DATE"))),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Roads, PayPeriodRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PayPaymentsRoad : public ::testing::TestWithParam<Language> {};

// On Payments, after the sample period was posted: the head office bank
// picked as the paying bank and saved, then Generate Checks.
void generateSamplePayments(Road& road)
{
    road.click(QStringLiteral("Check Processing"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("dbluBank"),
                      road.arabic() ? QStringLiteral("بنك المركز الرئيسي/10000000001") : QStringLiteral("Head office bank/10000000001"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Generate Checks"));
}

// Payroll > Payroll Portal: the sample's open period run and posted from
// Pay Processing, then Check Processing: the head office bank picked as the paying
// bank and saved, Generate Checks, the period's wage lists and
// its employee checks seen, Post confirmed. The book holds the period's
// payments posted (state 5), its checks posted, the fund's check and the
// three lists (the fund, the employees' bank, cash), and one balanced
// payment voucher in the period's link group.
TEST_P(PayPaymentsRoad, TheSamplePeriodsChecksAreGeneratedAndPosted)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Pay Processing"));
    processSamplePayPeriod(road);
    generateSamplePayments(road);
    road.see(QStringLiteral("DBGrid4"), QStringLiteral("lists"));
    road.click(QStringLiteral("Employee checks"));
    road.see(QStringLiteral("DBGrid3"), QStringLiteral("checks"));
    road.shot(QStringLiteral("pay-payments-checks"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("You will not be able to change time entry for the period employees. So you better make sure"
                               " that time entry was correctly done for all period employees"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("All selected pay period employees will be processed, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.expectDisabled(QStringLiteral("Post"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("lists")).size(), 3) << Road::joined(road.rows(QStringLiteral("lists")));
    EXPECT_FALSE(road.rows(QStringLiteral("checks")).isEmpty());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT P.POSTED, (SELECT LIST(DISTINCT CHECK_STATUS) FROM PA_PAYMENT_CHECKS C WHERE C.PERIOD_ID = 1),"
                  " (SELECT COUNT(*) FROM PA_PAYMENT_CHECKS C WHERE C.PERIOD_ID = 1 AND C.BENEFICIARY_ID = 1),"
                  " (SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS L WHERE L.PERIOD_ID = 1) FROM PA_PAY_PERIODS P"
                  " WHERE P.PERIOD_ID = 1 AND P.CUTOFF_DATE IS NOT NULL"))),
              "5 1 1 3");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT COUNT(DISTINCT I.VOUCHER_ID), CAST(SUM(I.AMOUNT) * 100 AS BIGINT) FROM JOURNAL_VOUCHER_ITEMS I"
                  " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID AND V.SUB_LEDGER = 802 AND V.SOURCE_KEY = 1"
                  " JOIN RECORDS_RELEATED_TO_ME R ON R.RELEATED_REC = I.VOUCHER_ID AND R.RELEATED_TBL = 25"
                  " JOIN PA_PAY_PERIODS P ON P.RELEATED_REC_REF = R.ENTRY_ID WHERE P.PERIOD_ID = 1"))),
              "1 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, PayPaymentsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class NewPayPeriodRoad : public ::testing::TestWithParam<Language> {};

// The Payroll Portal from the main window's menu, "New Pay Period": the
// dialog shows the month after the sample's open period (in a December, the
// next year's January, which no fiscal year of the book holds yet: the user
// is told so and its year and period stay empty); Update stores it as a
// monthly period starting the day after the sample's last day.
TEST_P(NewPayPeriodRoad, ANewMonthlyPeriodFollowsTheLastOne)
{
    const bool nextYear = QDate::currentDate().month() == 12;
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("New Pay Period"));
    if (nextYear) {
        road.expect(QStringLiteral("No fiscal year holds the days of this pay period yet: add its fiscal year, then choose the pay"
                                   " period's year and period"));
        road.click(QStringLiteral("OK"));
    }
    road.waitWindow(QStringLiteral("fmPayPeriod"));
    road.expectWholeButtons(QStringLiteral("fmPayPeriod"));
    road.shot(QStringLiteral("pay-period"));
    road.click(QStringLiteral("&Update"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT P.PERIOD_TYPE, DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE) - Q.LAST_DATE,"
                  " EXTRACT(DAY FROM P.START_DATE), IIF(P.LAST_DATE = DATEDIFF(DAY FROM DATE '1899-12-30' TO"
                  " DATEADD(-1 DAY TO DATEADD(1 MONTH TO P.START_DATE))), 'month', 'other'), P.POSTED,"
                  " IIF(P.FISCAL_YEAR IS NULL AND P.PERIOD IS NULL, 'no year', IIF(P.PERIOD = DATEADD(-1 DAY TO DATEADD(1 MONTH"
                  " TO P.START_DATE)), 'its period', 'another period'))"
                  " FROM PA_PAY_PERIODS P JOIN PA_PAY_PERIODS Q ON Q.PERIOD_ID = 1"
                  " WHERE P.PERIOD_ID = (SELECT MAX(PERIOD_ID) FROM PA_PAY_PERIODS)"))),
              std::string("1 1 1 month 0 ") + (nextYear ? "no year" : "its period"));
}

INSTANTIATE_TEST_SUITE_P(Roads, NewPayPeriodRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class TimeImportRoad : public ::testing::TestWithParam<Language> {};

// The payroll portal from the main window's menu: Monthly time import, the
// sample time file typed in, Import data, Update. The book holds the days of
// the four employees of the file in this month's pay period (beside
// Khalid's two job-cost days of the sample): Sara's present days and a
// half, half a day on duty and half a sick day make her whole present days,
// the first with its second half on duty, and a day half present, half
// sick.
TEST_P(TimeImportRoad, TheSampleTimeFileIsSpreadOverThePayPeriod)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Imported Time sheet"));
    road.fill(QStringLiteral("File path"), TestEnvironment::buildPath(ORBLEK_SAMPLE_TIME_FILE));
    road.click(QStringLiteral("Import data"));
    road.click(QStringLiteral("Update"));
    road.shot(QStringLiteral("time-import"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT LIST(EMPLOYEE_ID, ' ') FROM (SELECT DISTINCT T.EMPLOYEE_ID FROM PA_TIME_SHEETS T JOIN PA_PAY_PERIODS P"
                  " ON P.PERIOD_ID = 1 WHERE T.WORKED_DATE BETWEEN DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE)"
                  " AND P.LAST_DATE AND T.PERIOD1_TYPE = 1 ORDER BY 1)"))),
              "1 2 3 4 5");
    // Sara's line: her present days come second.
    QFile file(TestEnvironment::buildPath(ORBLEK_SAMPLE_TIME_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sara = QString::fromUtf8(file.readAll()).split(u'\n').filter(QRegularExpression(QStringLiteral("^2\t"))).value(0);
    const int wholeDays = int(sara.section(u'\t', 1, 1).toDouble());
    ASSERT_GT(wholeDays, 10) << sara.toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT SUM(IIF(T.PERIOD2_TYPE = 1, 1, 0)), SUM(IIF(T.PERIOD2_TYPE = 2, 1, 0)), SUM(IIF(T.PERIOD2_TYPE = 6, 1, 0))"
                  " FROM PA_TIME_SHEETS T JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = 1 WHERE T.EMPLOYEE_ID = 2 AND T.PERIOD1_TYPE = 1"
                  " AND T.WORKED_DATE BETWEEN DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE) AND P.LAST_DATE"))),
              QStringLiteral("%1 1 1").arg(wholeDays - 1).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, TimeImportRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// The time grid's questions on hours: the offered hours taken, the save
// going on without them.
void answerTimeGridQuestions(Road& road)
{
    road.answerAlways(QStringLiteral("Enter hours duration"), QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("(Total hours) has to be entered"), QStringLiteral("Yes"));
}

// The first row's first day: its second half typed "s" and left, Update.
void typeFirstDaySickAfternoon(Road& road)
{
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Emp Id"));
    for (int column = 0; column < 3; ++column)
        road.press(QStringLiteral("Tab"));
    road.type(QStringLiteral("s"));
    road.press(QStringLiteral("Tab"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("&Update"));
}

class AllTimeSheetRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, All employee timesheet: the sample's open period loaded
// with "Get / fill all employee timesheets"; the first employee's second
// half of the period's first day typed "s" (the hours asked for are taken
// as offered), Update. The grid shows "S" there again, and the book holds
// the day with a sick second half.
TEST_P(AllTimeSheetRoad, ADayTypedInTheGridIsSaved)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    answerTimeGridQuestions(road);
    road.click(QStringLiteral("All employee timesheet"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    typeFirstDaySickAfternoon(road);
    road.expectDisabled(QStringLiteral("&Update"));
    road.see(QStringLiteral("DBGrid1"));
    road.shot(QStringLiteral("all-time-sheet"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> rows = road.rows(QStringLiteral("DBGrid1"));
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_GT(rows.front().size(), 3);
    EXPECT_EQ(rows.front()[3], QStringLiteral("S"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT T.PERIOD2_TYPE FROM PA_TIME_SHEETS T JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = 1"
                  " WHERE T.WORKED_DATE = DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE)"
                  " AND T.EMPLOYEE_ID = (SELECT MIN(E.EMPLOYEE_ID) FROM EMPLOYEES E WHERE E.BRANCH_ID = P.BRANCH_ID"
                  " AND E.PAY_PERIOD = P.PERIOD_TYPE AND COALESCE(E.STATUS, 0) < 4)"))),
              "6");
}

INSTANTIATE_TEST_SUITE_P(Roads, AllTimeSheetRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class OwnTimeRecordingRoad : public ::testing::TestWithParam<Language> {};

// The manager gives Omar a password ("Reset to random password"); Omar logs
// in, sets his own, and Applications > Payroll > Regular Time Recording
// opens the time grid on his row alone. The second half of the period's
// first day typed "s" and updated closes the grid; the book holds his day
// sick in its second half and no other employee's day of the period.
TEST_P(OwnTimeRecordingRoad, AnEmployeeRecordsHisOwnDay)
{
    Road road(GetParam());
    EmployeeSteps::editSampleEmployeeAsManager(road, sampleNames(road)("Omar", "عمر"));
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("omar"), QStringLiteral("Omar-own-64"));
    answerTimeGridQuestions(road);
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Regular Time Recording"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Get / fill all employee timesheets"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("own row"));
    road.shot(QStringLiteral("own-time-recording"));
    typeFirstDaySickAfternoon(road);
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> rows = road.rows(QStringLiteral("own row"));
    ASSERT_EQ(rows.size(), 1) << Road::joined(rows);
    EXPECT_EQ(rows.front().front(), QStringLiteral("3"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT T.EMPLOYEE_ID, T.PERIOD2_TYPE FROM PA_TIME_SHEETS T JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = 1"
                  " WHERE T.WORKED_DATE = DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE) AND T.PERIOD2_TYPE = 6"))),
              "3 6");
}

INSTANTIATE_TEST_SUITE_P(Roads, OwnTimeRecordingRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PayDetailsRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, Salary Details: the employees of the manager's branch listed
// with the chosen period; Payroll Checks: its title, the options and the print
// buttons, the period's checks listed (none before payments are generated).
TEST_P(PayDetailsRoad, PayDetailsListTheBranchEmployeesAndPayChecksOpen)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Salary Details"));
    road.see(QStringLiteral("DBGrid2"), QStringLiteral("employees"));
    road.expect(QStringLiteral("Print salary list"));
    road.shot(QStringLiteral("pay-details"));
    road.click(QStringLiteral("Payroll Checks"));
    road.expect(QStringLiteral("EMPLOYEE PAY CHECKS"));
    road.expect(QStringLiteral("Add check sequence digit"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("checks"));
    road.expectWholeButtons(QStringLiteral("fmMainPayroll"));
    road.shot(QStringLiteral("pay-checks"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> branch = road.bookRows(QStringLiteral(
        "SELECT COUNT(*) FROM EMPLOYEES WHERE COALESCE(TERMINATED, 0) = 0 AND BRANCH_ID ="
        " (SELECT BRANCH_ID FROM EMPLOYEES WHERE USER_ID = 'KHALID')"));
    ASSERT_EQ(branch.size(), 1);
    EXPECT_EQ(QString::number(road.rows(QStringLiteral("employees")).size()), branch[0][0]) << Road::joined(road.rows(QStringLiteral("employees")));
    EXPECT_TRUE(road.rows(QStringLiteral("checks")).isEmpty());
}

// The sample period processed and its payments generated: Payroll Checks prints
// Khalid's check to a PDF file, which names him and writes its amount in
// words in the report language; Salary Details shows Khalid's head amounts and
// paid leave as the book holds them.
TEST_P(PayDetailsRoad, TheSampleCheckIsPrintedAndAnEmployeesAmountsShown)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Pay Processing"));
    processSamplePayPeriod(road);
    generateSamplePayments(road);
    road.click(QStringLiteral("Payroll Checks"));
    road.clickItem(sampleNames(road)("Khalid Al-Harbi", "خالد الحربي"));
    road.click(QStringLiteral("Print one check"));
    const QString pdf = road.printIntoFile(QStringLiteral("pay-check.pdf"), QStringLiteral("fmMainPayroll"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("checks"));
    road.click(QStringLiteral("Salary Details"));
    road.clickItem(sampleNames(road)("Khalid Al-Harbi", "خالد الحربي"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("amounts"));
    road.read(QStringLiteral("edPaidLeave"));
    road.shot(QStringLiteral("pay-details-khalid"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> check = road.bookRows(QStringLiteral(
        "SELECT CHECK_STATUS, CAST(AMOUNT * 100 AS BIGINT), (SELECT COUNT(*) FROM PA_PAYMENT_CHECKS O"
        " WHERE O.PERIOD_ID = 1 AND O.CHECK_STATUS = 2) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1 AND EMPLOYEE_ID = 1"));
    ASSERT_EQ(check.size(), 1) << Road::joined(check);
    EXPECT_EQ(check[0][0], QStringLiteral("2"));
    EXPECT_EQ(check[0][2], QStringLiteral("1"));
    const QString printed = Road::pdfText(pdf);
    EXPECT_TRUE(printed.contains(sampleNames(road)("Khalid Al-Harbi", "خالد الحربي"))) << printed.toStdString();
    // The amount in words opens with the thousands of the amount.
    const qint64 thousands = check[0][1].toLongLong() / 100000;
    ASSERT_GT(thousands, 0);
    const QString words = road.arabic() ? QStringLiteral("ألف") : QStringLiteral("Thousand");
    EXPECT_TRUE(printed.contains(words, Qt::CaseInsensitive)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("المبلغ") : QStringLiteral("The amount of:")))
        << printed.toStdString();

    const QList<QStringList> amounts = road.bookRows(QStringLiteral(
        "SELECT H.DESCRIPTION, CAST(COALESCE(A.AMOUNT, 0) * 100 AS BIGINT) FROM PA_EARN_DEDUT_AMOUNTS A"
        " JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID WHERE A.PAY_PERIOD_ID = 1 AND A.EMPLOYEE_ID = 1 ORDER BY A.HEAD_ID"));
    const QList<QStringList> shown = road.rows(QStringLiteral("amounts"));
    ASSERT_FALSE(amounts.isEmpty());
    ASSERT_EQ(shown.size(), amounts.size()) << Road::joined(shown);
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        EXPECT_EQ(shown[i].value(0), amounts[i][0]) << Road::joined(shown);
        EXPECT_EQ(QString::number(RoadLanguages::centsShown(shown[i].value(1))), amounts[i][1]) << Road::joined(shown);
    }
    const QList<QStringList> paidLeave = road.bookRows(QStringLiteral(
        "SELECT CAST((COALESCE(FAMILY_PAID, 0) + COALESCE(COURSE, 0) + COALESCE(RELATIVE_PAID, 0)) * 100 AS BIGINT)"
        " FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 1 AND EMPLOYEE_ID = 1"));
    ASSERT_EQ(paidLeave.size(), 1);
    EXPECT_EQ(QString::number(RoadLanguages::centsShown(road.value(QStringLiteral("edPaidLeave")))), paidLeave[0][0]);
}

INSTANTIATE_TEST_SUITE_P(Roads, PayDetailsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class AssignmentRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, Temporary assignments: Omar picked, his trip of last week
// listed; Edit, the manager named as its approver ticks "Approved" and
// saves, answering the question: the trip is paid in cash by a voucher of
// the payroll's assignments. Then Reimbursement requests: Sara's claim
// listed with its receipt, whose picture the picture window shows.
TEST_P(AssignmentRoad, TheManagerApprovesATripPaidInCashAndSeesAClaimsReceipt)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Temporary assignments"));
    road.expect(QStringLiteral("Starting day"));
    road.clickItem(sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("trips"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("cbApproved"));
    road.shot(QStringLiteral("assignment"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Approved is set; Approved should only be set after assignment completion. Continue saving?"));
    road.click(QStringLiteral("Yes"));
    road.expectWholeButtons(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Reimbursement requests"));
    road.expect(QStringLiteral("AMOUNT"));
    road.clickItem(QStringLiteral("سارة القحطاني"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("claims"));
    road.click(QStringLiteral("Edit"));
    road.see(QStringLiteral("grdDocuments"), QStringLiteral("documents"));
    road.click(QStringLiteral("Show"));
    road.waitWindow(QStringLiteral("fmDocuments"));
    road.shot(QStringLiteral("receipt"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_NE(Road::joined(road.rows(QStringLiteral("trips"))).find(named("Customer visit in Jeddah", "زيارة عميل في جدة").toStdString()),
              std::string::npos)
        << Road::joined(road.rows(QStringLiteral("trips")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.APPROVED, A.ENTERED_BY, IIF(A.RELEATED_REC_REF > 0, 'linked', '-'), V.LEDGER_ID, V.SUB_LEDGER,"
                  " V.CLASS_ID, (SELECT CAST(SUM(IIF(I.AMOUNT > 0, I.AMOUNT, 0)) AS INTEGER) FROM JOURNAL_VOUCHER_ITEMS I"
                  " WHERE I.VOUCHER_ID = V.VOUCHER_ID) FROM PA_ASSIGNMENTS A JOIN JOURNAL_VOUCHERS V ON V.SOURCE_KEY = A.ASSIGNMENT_ID"
                  " AND V.CLASS_ID = 222 WHERE A.ASSIGNMENT_ID = 1"))),
              "1 1 linked 8 808 222 750");
    EXPECT_NE(Road::joined(road.rows(QStringLiteral("claims"))).find(named("Printer toner", "حبر الطابعة").toStdString()),
              std::string::npos)
        << Road::joined(road.rows(QStringLiteral("claims")));
    EXPECT_NE(Road::joined(road.rows(QStringLiteral("documents"))).find(named("Toner receipt", "إيصال الحبر").toStdString()),
              std::string::npos)
        << Road::joined(road.rows(QStringLiteral("documents")));
}

INSTANTIATE_TEST_SUITE_P(Roads, AssignmentRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PayrollChecksRoad : public ::testing::TestWithParam<Language> {};

// Applications > Payroll > Pay Periods: the payroll checks window lists the
// manager's branch's periods and its serving employees of the period's type;
// Khalid picked in the employee grid, "Print checks" prints his pay check
// alone, without a question, into a PDF file that names him and writes his
// net pay in words in the report language. No check row is made.
TEST_P(PayrollChecksRoad, OneEmployeesPayCheckIsPrintedFromPayPeriods)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Pay Periods"));
    road.waitWindow(QStringLiteral("fmPayrollChecks"));
    road.see(QStringLiteral("dbgPayPeriods"), QStringLiteral("periods"));
    road.clickItem(sampleNames(road)("Khalid Al-Harbi", "خالد الحربي"));
    road.click(QStringLiteral("Print checks"));
    const QString pdf = road.printIntoFile(QStringLiteral("employee-pay-check.pdf"), QStringLiteral("fmPayrollChecks"));
    road.see(QStringLiteral("DBGrid4"), QStringLiteral("employees"));
    road.shot(QStringLiteral("payroll-checks"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> periods = road.bookRows(QStringLiteral(
        "SELECT COUNT(*) FROM PA_PAY_PERIODS WHERE BRANCH_ID = (SELECT BRANCH_ID FROM EMPLOYEES WHERE USER_ID = 'KHALID')"));
    EXPECT_EQ(QString::number(road.rows(QStringLiteral("periods")).size()), periods[0][0]);
    const QList<QStringList> employees = road.bookRows(QStringLiteral(
        "SELECT COUNT(*) FROM EMPLOYEES E JOIN PA_PAY_PERIODS P ON P.BRANCH_ID = E.BRANCH_ID AND P.PERIOD_TYPE = E.PAY_PERIOD"
        " WHERE COALESCE(E.TERMINATED, 0) <> 1 AND P.PERIOD_ID = 1"));
    EXPECT_EQ(QString::number(road.rows(QStringLiteral("employees")).size()), employees[0][0])
        << Road::joined(road.rows(QStringLiteral("employees")));
    const QString printed = Road::pdfText(pdf);
    EXPECT_TRUE(printed.contains(sampleNames(road)("Khalid", "خالد"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("شيك راتب الموظف") : QStringLiteral("Employee pay check")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("مبلغ وقدره") : QStringLiteral("The sum of"))) << printed.toStdString();
    EXPECT_EQ(road.bookRows(QStringLiteral("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1"))[0][0], QStringLiteral("0"));
}

// Pay Periods, "Vacation leave": Omar chosen, his leave requests are listed
// and the first opens on its details.
TEST_P(PayrollChecksRoad, TheVacationFormListsAnEmployeesOpenRequests)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Pay Periods"));
    road.waitWindow(QStringLiteral("fmPayrollChecks"));
    road.click(QStringLiteral("Vacation leave"));
    road.waitWindow(QStringLiteral("fmVacation"));
    road.pickFromList(QStringLiteral("DBLookupComboBox2"), sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("requests"));
    road.doubleClickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Requested on"));
    road.read(QStringLiteral("dbedEntryId"));
    road.shot(QStringLiteral("vacation-form"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> open = road.bookRows(QStringLiteral(
        "SELECT ENTRY_ID FROM PA_LEAVE_REQUESTS WHERE EMPLOYEE_ID = 3 ORDER BY ENTRY_ID"));
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(road.rows(QStringLiteral("requests")).size(), open.size()) << Road::joined(road.rows(QStringLiteral("requests")));
    QStringList ids;
    for (const QStringList& row : open)
        ids << row[0];
    EXPECT_TRUE(ids.contains(road.value(QStringLiteral("dbedEntryId")))) << road.value(QStringLiteral("dbedEntryId")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, PayrollChecksRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class LeaveRequestRoad : public ::testing::TestWithParam<Language> {};

// Payroll > Payroll Portal, Leave Requests: Omar picked; his vacation early
// next month, entered by Sara and naming Khalid, opened and approved by
// Khalid, who confirms and goes on without a service document; then a new
// one-day request of a full day of vacation saved. The book holds the
// approval by Khalid, Omar's vacation balance charged the three days, and
// the new request of one day, not approved by its entry.
TEST_P(LeaveRequestRoad, AVacationIsApprovedAndAOneDayRequestEntered)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Leave Requests"));
    road.clickItem(sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("requests"));
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("REQUEST NO"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("cbApproved"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Approved by is set; if saved you will not be able to change the record again. Continue saving?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("If you want to create new service document, abort saving and set the check box before saving."
                               " Continue saving?"));
    road.click(QStringLiteral("Yes"));
    road.read(QStringLiteral("edUsed"));
    road.shot(QStringLiteral("leave-approved"));
    road.click(QStringLiteral("Browse"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("LEAVE"), road.arabic() ? QStringLiteral("إجازة سنوية") : QStringLiteral("Vacation"));
    road.click(QStringLiteral("Full day"));
    road.fill(QStringLiteral("REASON"), QStringLiteral("Road"));
    road.shot(QStringLiteral("leave-one-day"));
    road.click(QStringLiteral("Update"));
    road.press(QStringLiteral("Escape"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    ASSERT_FALSE(road.rows(QStringLiteral("requests")).isEmpty());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT APPROVED, ENTERED_BY, CAST(ACTUAL_DAYS AS INTEGER) FROM"
                                                        " PA_LEAVE_REQUESTS WHERE ENTRY_ID = 2"))),
              "1 1 3");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(YEARLY_USED AS INTEGER) FROM PA_EMP_LEAVES"
                                                        " WHERE EMPLOYEE_ID = 3 AND LEAVE_ID = 1"))),
              "8");
    EXPECT_EQ(road.value(QStringLiteral("edUsed")).toDouble(), 8.0) << road.value(QStringLiteral("edUsed")).toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT EMPLOYEE_ID, LEAVE_ID, LEAVE_CODE, '' || ACTUAL_DAYS, COALESCE(APPROVED, 0),"
                                                        " IIF(END_DATE = BEGIN_DATE, 'one', 'more'), REASON FROM PA_LEAVE_REQUESTS"
                                                        " WHERE ENTRY_ID > 2"))),
              "3 1 1 1.00 0 one Road");
}

// Khalid's approved vacation opened: its leave type (his grade's vacation)
// in its box, and the holiday calendar of its year with twelve months by
// their names in the road's language.
TEST_P(LeaveRequestRoad, TheHolidayCalendarOfTheRequestsYearIsShown)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Leave Requests"));
    road.clickItem(sampleNames(road)("Khalid Al-Harbi", "خالد الحربي"));
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("REQUEST NO"));
    road.click(QStringLiteral("Edit"));
    road.read(QStringLiteral("dbluLeaves"));
    road.click(QStringLiteral("Show Holiday calendar"));
    road.waitWindow(QStringLiteral("fmYearCaland"));
    road.see(QStringLiteral("StringGrid1"), QStringLiteral("calendar"));
    road.shot(QStringLiteral("holiday-calendar"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The request's leave type shows in its box.
    EXPECT_FALSE(road.value(QStringLiteral("dbluLeaves")).isEmpty());
    const QList<QStringList> rows = road.rows(QStringLiteral("calendar"));
    ASSERT_EQ(rows.size(), 13) << Road::joined(rows);
    EXPECT_EQ(rows[1].value(0), road.arabic() ? QStringLiteral("يناير") : QStringLiteral("January")) << Road::joined(rows);
    EXPECT_EQ(rows[12].value(0), road.arabic() ? QStringLiteral("ديسمبر") : QStringLiteral("December")) << Road::joined(rows);
}

INSTANTIATE_TEST_SUITE_P(Roads, LeaveRequestRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

namespace {

// The vouchers of a request's link group: their number, the sum of their
// items in cents (0: balanced) and their debits in whole money.
std::string requestVouchers(const Road& road, const QString& table, const QString& key, int recordKind, int subLedger)
{
    return Road::joined(road.bookRows(
        QStringLiteral("SELECT COUNT(DISTINCT I.VOUCHER_ID), CAST(SUM(I.AMOUNT) * 100 AS BIGINT),"
                       " CAST(SUM(IIF(I.AMOUNT > 0, I.AMOUNT, 0)) AS BIGINT) FROM JOURNAL_VOUCHER_ITEMS I"
                       " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID AND V.SUB_LEDGER = %4 AND V.SOURCE_KEY = 1"
                       " JOIN RECORDS_RELEATED_TO_ME R ON R.RELEATED_REC = I.VOUCHER_ID AND R.RELEATED_TBL = 25 AND R.I_AM_TBL = %3"
                       " JOIN %1 Q ON Q.RELEATED_REC_REF = R.ENTRY_ID WHERE Q.%2 = 1")
            .arg(table, key)
            .arg(recordKind)
            .arg(subLedger)));
}

} // namespace

class LoanRequestRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, Loans/ Advances: Omar's housing advance, entered by
// the chief accountant and named to Khalid, opened, "Approved" ticked and
// saved, the question answered Yes. The book holds the loan approved by
// Khalid with its link group, Omar's advance deduction head for the loan
// (a fixed 562.5 from next month for 12 months) and one balanced payment
// voucher of 6,750 in the loan's link group.
TEST_P(LoanRequestRoad, TheSampleHousingAdvanceIsApprovedWithItsHeadAndVoucher)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Loans/ Advances"));
    road.expect(QStringLiteral("EMPLOYEE ADVANCE REQUEST"));
    road.clickItem(sampleNames(road)("Omar Haddad", "عمر حداد"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("loans"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("Money advance type"));
    road.click(QStringLiteral("Approved"));
    road.shot(QStringLiteral("loan-request-approving"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Approved is set; if saved you will not be able to change it again. Continue saving?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Employee deduction salary head was created"));
    road.click(QStringLiteral("OK"));
    road.expectWholeButtons(QStringLiteral("fmMainPayroll"));
    road.shot(QStringLiteral("loan-request-approved"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("loans")).size(), 1) << Road::joined(road.rows(QStringLiteral("loans")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT L.APPROVED, L.ENTERED_BY, IIF(COALESCE(L.RELEATED_REC_REF, 0) > 0, 'linked', 'unlinked'),"
                  " H.AMOUNT_SOURCE, CAST(H.AMOUNT * 10 AS BIGINT), DATEDIFF(MONTH FROM H.STARTED_ON TO H.END_BY),"
                  " IIF(H.STARTED_ON = L.DEDUCTION_START_DATE, 'from start', 'elsewhere')"
                  " FROM PA_EMP_LOANS L JOIN PA_EMP_SALARY_HEADS H ON H.LOAN_ID = L.LOAN_ID AND H.EMPLOYEE_ID = 3"
                  " AND H.HEAD_ID = 5 WHERE L.LOAN_ID = 1"))),
              "1 1 linked 1 5625 12 from start");
    EXPECT_EQ(requestVouchers(road, QStringLiteral("PA_EMP_LOANS"), QStringLiteral("LOAN_ID"), 212, 806), "1 0 6750");
}

INSTANTIATE_TEST_SUITE_P(Roads, LoanRequestRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class ServicePeriodRoad : public ::testing::TestWithParam<Language> {};

// Payroll Portal, Personal Action Document: Layla's approved service document
// opened and posted with "Cash" while her ticket is unpaid, then "Set as
// paid". The book holds the document posted and paid by Khalid and its two
// balanced vouchers of 2,000 (the ticket and the other amount) in its link
// group: the expense against the payable, the payable against cash.
TEST_P(ServicePeriodRoad, TheSampleServiceDocumentIsPostedAndSetAsPaid)
{
    Road road(GetParam());
    openSamplePayrollPortal(road);
    road.click(QStringLiteral("Personal Action Document"));
    road.expect(QStringLiteral("EMPLOYEE SERVICE PERIODS"));
    road.clickItem(QStringLiteral("ليلى الدوسري"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("documents"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("Other amount"));
    road.shot(QStringLiteral("service-period-approved"));
    road.click(QStringLiteral("&Post"));
    road.expect(QStringLiteral("Set as paid"));
    road.click(QStringLiteral("Set as paid"));
    road.expectNo(QStringLiteral("Set as paid"));
    road.expectWholeButtons(QStringLiteral("fmMainPayroll"));
    road.shot(QStringLiteral("service-period-paid"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("documents")).size(), 1) << Road::joined(road.rows(QStringLiteral("documents")));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT POSTED, PAID, ENTERED_BY, IIF(PAID_ON IS NULL, 'undated', 'dated') FROM PA_SERVICE_PERIODS"
                  " WHERE PERIOD_ID = 1"))),
              "1 1 1 dated");
    EXPECT_EQ(requestVouchers(road, QStringLiteral("PA_SERVICE_PERIODS"), QStringLiteral("PERIOD_ID"), 219, 809), "2 0 4000");
}

INSTANTIATE_TEST_SUITE_P(Roads, ServicePeriodRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The report book.

class ReportBookRoad : public ::testing::TestWithParam<Language> {};

// The payables' invoice/payment analysis picked in the report book's list
// and printed into a PDF file: the sample vendors' invoices with the cheque
// payment the book holds.
TEST_P(ReportBookRoad, ThePayablesAnalysisPrintsTheSampleInvoicesAndTheirCheque)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItem(QStringLiteral("Invoice/Payment analysis"));
    road.expect(QStringLiteral("One Vendor"));
    road.shot(QStringLiteral("report-book"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("analysis.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> paid = road.bookRows(QStringLiteral(
        "SELECT FIRST 1 CAST(C.PAYMENT_AMOUNT AS NUMERIC(18,2)) FROM CHECK_ITEMS C JOIN VENDOR_INVOICES I"
        " ON I.INVOICE_ID = C.INVOICE_ID WHERE EXTRACT(YEAR FROM I.PERIOD) = EXTRACT(YEAR FROM CURRENT_DATE)"
        " ORDER BY C.CHECK_ID"));
    ASSERT_EQ(paid.size(), 1);
    const QString amount = QLocale(QLocale::English).toString(paid[0][0].toDouble(), 'f', 2);
    const QString printed = Road::pdfText(pdf);
    const QStringList texts =
        road.arabic() ? QStringList{QStringLiteral("تحليل الرسوم والدفعات"), QStringLiteral("دفعة فاتورة"), amount}
                      : QStringList{QStringLiteral("Charges and Payment Analysis"), QStringLiteral("Invoice Payment"), amount};
    for (const QString& text : texts)
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, ReportBookRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class ReceivableReportsRoad : public ::testing::TestWithParam<Language> {};

// The receivables of the report book: the aged accounts of the sample's
// customers and one customer's statement of the periods since January,
// each printed into a PDF file. The aged report carries each customer's
// open amount as the book owes it; the statement its own customer and
// contact, and the invoices due on the customer's terms.
TEST_P(ReceivableReportsRoad, TheAgedAccountsAndAStatementPrintTheSampleCustomers)
{
    Road road(GetParam());
    const bool arabic = road.arabic();
    const QString customer = arabic ? QStringLiteral("النور للتجارة") : QStringLiteral("Al Noor Trading");
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("ACCOUNT RECEIVABLE"), QStringLiteral("Aged accounts"));
    road.expect(QStringLiteral("List customers with open invoices only"));
    road.read(QStringLiteral("dtpFiscalYear"));
    road.shot(QStringLiteral("aged-receivables"));
    road.click(QStringLiteral("Print"));
    const QString aged = road.printIntoFile(QStringLiteral("aged.pdf"), QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("ACCOUNT RECEIVABLE"), QStringLiteral("Customer Statement"));
    road.expect(QStringLiteral("Print statement for"));
    road.pickFromList(QStringLiteral("dbluCustomer"), customer);
    // The invoices of the periods since the year's start.
    road.pickFromList(QStringLiteral("cbFromPeriod"), arabic ? QStringLiteral("يناير") : QStringLiteral("January"));
    road.shot(QStringLiteral("customer-statement"));
    road.click(QStringLiteral("Print"));
    const QString statement = road.printIntoFile(QStringLiteral("statement.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The open amount of the first customer by name, as the book owes it.
    const QList<QStringList> owed = road.bookRows(QStringLiteral(
        "SELECT FIRST 1 C.NAME, CAST(SUM(I.AMOUNT + COALESCE(I.TAX1, 0) + COALESCE(I.TAX2, 0) - COALESCE(I.PAYMENT, 0)"
        " - COALESCE(I.DISCOUNT, 0) - COALESCE(I.ONTIME_PAY_DISCOUNT, 0) - COALESCE(I.WRITE_OFF, 0)) AS NUMERIC(18,2))"
        " FROM CUST_INVOICES I JOIN CUSTOMERS C ON C.CUSTOMER_ID = I.CUSTOMER_ID"
        " WHERE I.AMOUNT + COALESCE(I.TAX1, 0) + COALESCE(I.TAX2, 0) - COALESCE(I.PAYMENT, 0) - COALESCE(I.DISCOUNT, 0)"
        " - COALESCE(I.ONTIME_PAY_DISCOUNT, 0) - COALESCE(I.WRITE_OFF, 0) > 0.10 GROUP BY C.NAME ORDER BY C.NAME"));
    ASSERT_EQ(owed.size(), 1) << "the sample holds open customer invoices";
    // The year's start written as every English screen writes a date, not
    // in the locale's own "1 Jan 2026" (right to left, the picker lays its
    // sections out from the right).
    const QString yearStart = road.value(QStringLiteral("dtpFiscalYear"));
    if (!arabic) {
        EXPECT_TRUE(QDate::fromString(yearStart, QStringLiteral("dd-MM-yyyy")).isValid()) << yearStart.toStdString();
    }
    const QString amount = QLocale(QLocale::English).toString(owed[0][1].toDouble(), 'f', 2);
    const QString agedText = Road::pdfText(aged);
    for (const QString& text : {arabic ? QStringLiteral("أعمار ذمم العملاء") : QStringLiteral("Aged Account Receivable"), amount})
        EXPECT_TRUE(agedText.contains(text)) << text.toStdString() << "\n" << agedText.toStdString();
    const QString statementText = Road::pdfText(statement);
    for (const QString& text : {arabic ? QStringLiteral("كشف حساب عميل") : QStringLiteral("Customer Statement"), customer,
                                arabic ? QStringLiteral("أحمد السالم") : QStringLiteral("Ahmed Al-Salem")})
        EXPECT_TRUE(statementText.contains(text)) << text.toStdString() << "\n" << statementText.toStdString();
    // The sample's invoices fall due on their customer's terms: the
    // statement of the first sample customer lists its oldest, already due.
    const QList<QStringList> due = road.bookRows(QStringLiteral(
        "SELECT FIRST 1 INVOICE_ID, ENTRY_DATE, DUE_DATE FROM CUST_INVOICES WHERE CUSTOMER_ID = 1 AND POSTED = 1"
        " AND CASH = 0 AND DUE_DATE <= CURRENT_DATE ORDER BY ENTRY_DATE"));
    ASSERT_EQ(due.size(), 1) << "the sample customer has invoices due";
    const auto day = [](const QString& date) { return QDate::fromString(date, Qt::ISODate).toString(QStringLiteral("dd-MM-yyyy")); };
    const QRegularExpression number(QStringLiteral("\\b%1\\b").arg(due[0][0]));
    const QStringList lines = statementText.split(u'\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.contains(number) && line.contains(day(due[0][1])) && line.contains(day(due[0][2]));
    })) << Road::joined(due) << "\n" << statementText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, ReceivableReportsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class AccountDetailsRoad : public ::testing::TestWithParam<Language> {};

// The journal vouchers' "Account details" picked in the report book and
// printed into a PDF file for the current period: the accounts with their
// opening balances and the month's vouchers, the sample's office rent among
// them.
TEST_P(AccountDetailsRoad, TheAccountBalancesPrintTheSampleRent)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItem(QStringLiteral("Account details"));
    road.expect(QStringLiteral("Selected Accounts"));
    road.shot(QStringLiteral("account-details"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("account-details.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT IIF(COUNT(DISTINCT PERIOD) >= 3, 'three periods or more', 'fewer') FROM JOURNAL_VOUCHERS"
                  " WHERE POSTED = 1"))),
              "three periods or more");
    const QString printed = Road::pdfText(pdf);
    const QStringList texts = road.arabic() ? QStringList{QStringLiteral("كشف أرصدة الحسابات"), QStringLiteral("25,000.00")}
                                            : QStringList{QStringLiteral("Account Balance"), QStringLiteral("Opening balance"),
                                                          QStringLiteral("25,000.00")};
    for (const QString& text : texts)
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, AccountDetailsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The layout of the financial statements.

class StatementLayoutRoad : public ::testing::TestWithParam<Language> {};

// From the main window's Statements, "Show report designer": a minor added
// to the sample's assets through the node's pop-up menu and titled in
// place, then the sample's "Cash on hand" dragged off its heading onto the
// grid of unattached categories and from there onto the new minor. The book
// holds the minor under the assets and the category under it.
TEST_P(StatementLayoutRoad, AMinorIsAddedAndACategoryDraggedOntoIt)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const QString cash = named("Cash on hand", "النقد في الصندوق");
    road.startAsSampleManager();
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.click(QStringLiteral("Show report designer"));
    road.waitWindow(QStringLiteral("fmFinanRepDesign"));
    road.menuOn(named("Assets", "الأصول"));
    road.click(QStringLiteral("Add Minor"));
    road.press(QStringLiteral("Ctrl+A"));
    road.type(QStringLiteral("Petty cash"));
    road.press(QStringLiteral("Return"));
    road.expect(QStringLiteral("Do you want to save changes?"));
    road.click(QStringLiteral("Yes"));
    road.drag(cash, QStringLiteral("DBGrid1"));
    road.drag(cash, QStringLiteral("Petty cash"));
    // The new minor shows in the tree, the category below it (not in the
    // grid any more: a click on it selects its node).
    road.clickItem(QStringLiteral("Petty cash"));
    road.clickItem(cash);
    road.shot(QStringLiteral("statement-layout"));
    road.measure(QStringLiteral("DBGrid1"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> minor = road.bookRows(QStringLiteral(
        "SELECT N.MINOR_ID, N.PARENT_ID FROM MINOR_BAL_SHEET_ITEMS N WHERE N.TITLE = 'Petty cash'"));
    ASSERT_EQ(minor.size(), 1) << Road::joined(minor);
    EXPECT_EQ(minor[0][1], QStringLiteral("1"));
    EXPECT_EQ(Road::joined(road.bookRows(
                  QStringLiteral("SELECT NODE_LEVEL, PARENT_ID, SELECTED FROM FINANCIAL_BAL_SHEET_ITEMS WHERE FINANCIAL_ID = 1010"))),
              "2 " + minor[0][0].toStdString() + " 1");
    // The grid's titles whole.
    EXPECT_EQ(road.cutColumns(QStringLiteral("DBGrid1")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, StatementLayoutRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The financial statements of the sample company.

class StatementsRoad : public ::testing::TestWithParam<Language> {};

// "Statements" on the main window: the balance sheet printed into a PDF
// file, then the income statement of the same periods; each shows the
// sample layout's headings with the book's amounts through the to-period.
// Then a balance sheet per branch: each branch's own file.
TEST_P(StatementsRoad, TheBalanceSheetAndTheIncomeStatementOfTheSampleCompany)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.read(QStringLiteral("dbluFiscalYear"));
    road.read(QStringLiteral("dbluToPeriod"));
    road.click(QStringLiteral("Print"));
    const QString balance = road.printIntoFile(QStringLiteral("balance.pdf"), QStringLiteral("fmFinanReports"));
    road.click(QStringLiteral("Income statement"));
    road.click(QStringLiteral("Print"));
    const QString income = road.printIntoFile(QStringLiteral("income.pdf"), QStringLiteral("fmFinanReports"));
    // Then a statement per branch: one print, a file for each of the two branches.
    road.click(QStringLiteral("Company consolidated report"));
    road.click(QStringLiteral("cbAllBranches"));
    road.click(QStringLiteral("Print"));
    const QString mainBranch = road.printIntoFile(QStringLiteral("main.pdf"), QString());
    const QString jeddah = road.printIntoFile(QStringLiteral("jeddah.pdf"), QStringLiteral("fmFinanReports"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The year and the number of the to-period the window chose.
    QString periods = QStringLiteral("SELECT FISCAL_YEAR_START");
    for (int n = 1; n <= 12; ++n)
        periods += QStringLiteral(", PERIOD%1_DESCRIPTION").arg(n);
    const QList<QStringList> year = road.bookRows(
        periods + QStringLiteral(" FROM FISCAL_YEAR_PERIODS WHERE EXTRACT(YEAR FROM DATEADD(FISCAL_YEAR_START DAY TO DATE '1899-12-30'))"
                                 " = %1").arg(road.value(QStringLiteral("dbluFiscalYear")).toInt()));
    ASSERT_EQ(year.size(), 1) << road.value(QStringLiteral("dbluFiscalYear")).toStdString();
    const int to = int(year[0].indexOf(road.value(QStringLiteral("dbluToPeriod"))));
    ASSERT_GT(to, 0) << Road::joined(year);
    // A heading's amount through the to-period, as the statement writes it
    // for its side (debit side: assets and expenses), grouped by thousands:
    // the amount rounded, or one unit off it where the lines of a total
    // share out the units their rounding left over.
    const auto shown = [&](int level, int heading, bool debitSide) {
        QString toDate = QStringLiteral("COALESCE(B.OPEN_BALANCE, 0)");
        for (int n = 1; n <= to; ++n)
            toDate += QStringLiteral(" + COALESCE(B.PERIOD%1_BALANCE, 0)").arg(n);
        const QList<QStringList> sum = road.bookRows(
            QStringLiteral("SELECT CAST(ROUND(COALESCE(SUM(%1), 0), 0) AS BIGINT) FROM ACCOUNTS A JOIN GL_ACC_BALANCES B ON"
                           " B.ACCOUNT_ID = A.ACCOUNT_ID AND B.FISCAL_YEAR_START = %2 JOIN FINANCIAL_BAL_SHEET_ITEMS I ON"
                           " I.FINANCIAL_ID = A.FINANCIAL_ID AND I.SELECTED = 1 AND I.NODE_LEVEL = %3 AND I.PARENT_ID = %4")
                .arg(toDate, year[0][0])
                .arg(level)
                .arg(heading));
        const qint64 rounded = sum.value(0).value(0).toLongLong();
        QStringList texts;
        for (const qint64 amount : {rounded, rounded - 1, rounded + 1}) {
            if (amount == 0) {
                texts << named("(zero)", "(صفر)");
                continue;
            }
            const QString digits = QLocale(QLocale::English).toString(std::abs(amount));
            texts << ((amount > 0) == debitSide ? digits : QLatin1Char('(') + digits + QLatin1Char(')'));
        }
        return texts;
    };
    const QString balanceText = Road::pdfText(balance);
    for (const QString& text : {named("Balance sheet for ", "الميزانية العمومية ل ").trimmed(),
                                named("Current liabilities", "الخصوم المتداولة"), named("Cash", "النقدية")})
        EXPECT_TRUE(balanceText.contains(text)) << text.toStdString() << "\n" << balanceText.toStdString();
    const auto onLineOf = [](const QString& printed, const QString& title, const QStringList& amounts) {
        for (const QString& line : printed.split(u'\n'))
            for (const QString& amount : amounts)
                if (line.contains(title) && line.contains(amount))
                    return true;
        return false;
    };
    EXPECT_TRUE(onLineOf(balanceText, named("Current liabilities", "الخصوم المتداولة"), shown(2, 3, false)))
        << shown(2, 3, false).join(QStringLiteral(" or ")).toStdString() << "\n" << balanceText.toStdString();
    EXPECT_TRUE(onLineOf(balanceText, named("Cash", "النقدية"), shown(3, 1, true)))
        << shown(3, 1, true).join(QStringLiteral(" or ")).toStdString() << "\n" << balanceText.toStdString();
    const QString incomeText = Road::pdfText(income);
    EXPECT_TRUE(incomeText.contains(named("STATEMENT OF INCOME AND EXPENSE FOR", "بيان الإيرادات و المصروفات ل")))
        << incomeText.toStdString();
    EXPECT_TRUE(onLineOf(incomeText, named("Sales revenue", "إيرادات المبيعات"), shown(2, 7, false)))
        << shown(2, 7, false).join(QStringLiteral(" or ")).toStdString() << "\n" << incomeText.toStdString();
    for (const auto& [file, branch] : {std::pair(mainBranch, named("Main Branch", "الفرع الرئيسي")),
                                       std::pair(jeddah, named("Jeddah Branch", "فرع جدة"))}) {
        const QString printed = Road::pdfText(file);
        EXPECT_TRUE(printed.contains(branch)) << branch.toStdString() << "\n" << printed.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, StatementsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Fiscal years and periods.

class FiscalPeriodsRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Periods: the sample year's second period picked and
// renamed through the new description and "Set", then a double click on the
// third period makes it the year's active period. The book holds both.
TEST_P(FiscalPeriodsRoad, APeriodIsRenamedAndAnotherMadeActive)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("Periods"));
    road.see(QStringLiteral("grdPeriods"), QStringLiteral("periods"));
    road.clickCell(QStringLiteral("grdPeriods"), 2, QStringLiteral("Description"));
    road.fill(QStringLiteral("edPeriodDescription"), QStringLiteral("Road period"));
    road.click(QStringLiteral("Set"));
    road.doubleClickCell(QStringLiteral("grdPeriods"), 3, QStringLiteral("Description"));
    road.see(QStringLiteral("grdPeriods"), QStringLiteral("renamed"));
    road.shot(QStringLiteral("fiscal-periods"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString year = QStringLiteral(" FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START ="
                                        " (SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS WHERE YEAR_IS_CLOSED = 0)");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PERIOD2_DESCRIPTION") + year)), "Road period");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT IIF(ACTIVE_PERIOD = PERIOD3_END_DATE, 'third', 'other')") + year)),
              "third");
    const QList<QStringList> shown = road.rows(QStringLiteral("renamed"));
    ASSERT_GE(shown.size(), 3) << Road::joined(shown);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Road period"))) << Road::joined(shown);
}

INSTANTIATE_TEST_SUITE_P(Roads, FiscalPeriodsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PeriodCheckListRoad : public ::testing::TestWithParam<Language> {};

// Accounting utilities, Close period (the earlier periods left as they are
// when it offers to shut them): a period of the Jeddah branch, "Close
// period"; on the check list "Check for unposted vouchers" and "&Next" lead to the
// currency page, which lists the exchange rates;
// "Press to auto update all currency" says why the rates were not updated
// (no rates document is set); "Print Check for" ticked says it is not yet
// implemented. Closing the list leaves the period open and unstarted.
TEST_P(PeriodCheckListRoad, TheCurrencyPageListsTheRatesAndOffersTheirUpdate)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openPeriodCheckList(named("Jeddah Branch", "فرع جدة"));
    road.click(QStringLiteral("Print Check for"));
    road.expect(QStringLiteral("not yet implemented"));
    road.click(QStringLiteral("OK"));
    road.read(QStringLiteral("edBeneficiary"));
    road.click(QStringLiteral("Check for unposted vouchers"));
    road.expect(QStringLiteral("All JV are posted"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("&Next"));
    road.see(QStringLiteral("dbgXchngRates"), QStringLiteral("rates"));
    road.readLatin(QStringLiteral("fmPerCloseCheckList"));
    road.shot(QStringLiteral("period-check-list-currency"));
    road.click(QStringLiteral("Press to auto update all currency"));
    road.expect(QStringLiteral("The address of the exchange rates document is not set"));
    road.click(QStringLiteral("OK"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("rates")).size(),
              road.bookRows(QStringLiteral("SELECT ISO_CURR_ID FROM CURRENCY_RATES")).size());
    bool riyal = false;
    for (const QStringList& row : road.rows(QStringLiteral("rates")))
        riyal = riyal || (row.contains(QStringLiteral("682")) && row.contains(named("Saudi Arabia", "السّعوديّة")));
    EXPECT_TRUE(riyal) << Road::joined(road.rows(QStringLiteral("rates")));
    if (road.arabic()) {
        for (const QString& text : road.latinTexts())
            EXPECT_TRUE(onlyNames(text)) << text.toStdString();
    }
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT MAX(CLOSING_FLAG), IIF(MIN(SHUT_DOWN) = 0, 'open', 'all shut') FROM BRANCH_PERIODS WHERE BRANCH_ID = 1"))),
              "0 open");
}

INSTANTIATE_TEST_SUITE_P(Roads, PeriodCheckListRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The company record.

class CompanyRecordRoad : public ::testing::TestWithParam<Language> {};

// Administration, Company: the company's city typed on the first page and
// its outgoing mail server on "miscellaneous", then Update; the record
// closes and the book holds both, the company's name untouched. The
// workbook's company information shows the new city; Cancel goes back to
// the workbook's background.
TEST_P(CompanyRecordRoad, TheCityAndMailServerAreChangedAndUpdated)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Company"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.expect(QStringLiteral("Company Name"));
    road.fill(QStringLiteral("edCITY"), QStringLiteral("Road City"));
    road.click(QStringLiteral("miscellaneous"));
    road.fill(QStringLiteral("edOUT_SMTP_SERVER"), QStringLiteral("smtp.road.example"));
    road.shot(QStringLiteral("company-record"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.click(QStringLiteral("Company Info"));
    road.expect(QStringLiteral("Company Name"));
    road.read(QStringLiteral("edCITY"));
    road.click(QStringLiteral("Cancel"));
    road.expectNo(QStringLiteral("Company Name"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("edCITY")), QStringLiteral("Road City"));
    const auto named = sampleNames(road);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CITY, OUT_SMTP_SERVER, NAME FROM COMPANY"))),
              (QStringLiteral("Road City smtp.road.example ")
               + named("Sample Trading Company", "الشركة النموذجية للتجارة"))
                  .toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, CompanyRecordRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
class CompanyWideAccountsRoad : public ::testing::TestWithParam<Language> {};

// Setup, Configuration, Company wide accounts: on "Job Costing" the labour
// overhead factor of the manager's branch typed, on "miscellaneous" the
// account name format read, Update (the sample's income-tax categories pass
// the check of every branch), back at the main window. The book holds the
// factor on the manager's branch, the company's categories as they were.
TEST_P(CompanyWideAccountsRoad, TheBranchOverheadIsSavedWithTheCompany)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Company wide accounts"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Job Costing"));
    road.fill(QStringLiteral("edLABOR_OVERHEAD_FACTOR"), QStringLiteral("1.5"));
    road.click(QStringLiteral("miscellaneous"));
    road.read(QStringLiteral("edAccNameFormat"));
    road.shot(QStringLiteral("company-wide-accounts"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT BRANCH_ID, LABOR_OVERHEAD_FACTOR FROM BRANCHES WHERE LABOR_OVERHEAD_FACTOR IS NOT NULL"))),
              "0 1.5");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT ACCRUED_INCOME_TAX_ACC, INCOME_TAX_ACC FROM COMPANY"))),
              "2300 4900");
    EXPECT_FALSE(road.value(QStringLiteral("edAccNameFormat")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, CompanyWideAccountsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The business-area preference pages.

class SalesPreferencesRoad : public ::testing::TestWithParam<Language> {};

// The work book's Setup, Preferences, the Sales sheet: a sample shipper and
// a shipping method picked, a project title typed, Save. The settings file
// holds the shipper and the method each in its own key, and the title.
TEST_P(SalesPreferencesRoad, TheSavedSalesDefaultsAreInTheSettingsFile)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    // "Sales" also names a panel of the work book: the Sales sheet is the
    // one before "Acc. Receivable".
    road.click(QStringLiteral("Acc. Receivable"));
    road.press(QStringLiteral("Ctrl+Shift+Tab"));
    road.pickFromList(QStringLiteral("dblShiper"), named("Desert Couriers", "بريد الصحراء"));
    road.pickFromList(QStringLiteral("dbluSaleOrdShpMethod"), named("Collect", "محصّل"));
    road.fill(QStringLiteral("edProjectTitle"), QStringLiteral("Road Tower"));
    road.read(QStringLiteral("dblShiper"));
    road.shot(QStringLiteral("sales-preferences"));
    road.click(QStringLiteral("btnSave"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("dblShiper")), named("Desert Couriers", "بريد الصحراء"));
    SettingsStore settings(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    const auto key = [&settings](const char* name) {
        return settings.readString(QStringLiteral("SALES"), QString::fromLatin1(name), QStringLiteral("(none)"));
    };
    EXPECT_EQ(key("Shiper"), QStringLiteral("2"));
    EXPECT_EQ(key("SaleOrdShpMethod"), QStringLiteral("3"));
    EXPECT_EQ(key("ProjectTitle"), QStringLiteral("Road Tower"));
}

INSTANTIATE_TEST_SUITE_P(Roads, SalesPreferencesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Branch accounting settings.

class BranchSettingsRoad : public ::testing::TestWithParam<Language> {};

// Setup, Configuration, Branch wide accounts: Jeddah picked in the list
// titled "BRANCH"; on "Accounting" the employee commission typed, on "Payroll" the
// weekly hours, Update. The book holds both, the currency kept as the
// company's key.
TEST_P(BranchSettingsRoad, TheJeddahBranchsCommissionAndWeeklyHoursAreKept)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Branch wide accounts"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("branches"));
    road.open(road.arabic() ? QStringLiteral("فرع جدة") : QStringLiteral("Jeddah Branch"));
    road.waitWindow(QStringLiteral("fmBranchAccSettings"));
    road.fill(QStringLiteral("Employee commission %"), QStringLiteral("4"));
    road.click(QStringLiteral("Payroll"));
    road.fill(QStringLiteral("Weekly hours"), QStringLiteral("38"));
    road.shot(QStringLiteral("branch-settings"));
    road.click(QStringLiteral("Update"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(B.EMP_COMMISION_PERCENT AS VARCHAR(20)), B.WEEKLY_HOURS, IIF(B.CURRENCY_ID = C.CURRENCY_ID,"
                                                        " 'company', 'other') FROM BRANCHES B, COMPANY C WHERE B.BRANCH_ID = 1"))),
              "4.0000 38 company");
    // The branch list is titled as a list of branches.
    EXPECT_EQ(road.titles(QStringLiteral("branches")), QStringList{road.shown(QStringLiteral("BRANCH"))});
}

INSTANTIATE_TEST_SUITE_P(Roads, BranchSettingsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Branches.

class BranchRoad : public ::testing::TestWithParam<Language> {};

// Administration, Branches: the sample branches listed; the Jeddah branch
// opened with Edit, its phone and federal tax number typed, Update. The list
// shows the phone and the book holds both.
TEST_P(BranchRoad, TheJeddahBranchsPhoneAndTaxNumberAreKept)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("Branches"));
    road.waitWindow(QStringLiteral("fmBranches"));
    road.clickItem(named("Jeddah Branch", "فرع جدة"));
    road.click(QStringLiteral("Edit"));
    road.waitWindow(QStringLiteral("fmBranchEd"));
    road.fill(QStringLiteral("edPHONE"), QStringLiteral("0125550777"));
    road.click(QStringLiteral("Accounting"));
    road.fill(QStringLiteral("edFEDERAL_ID"), QStringLiteral("3001234"));
    road.shot(QStringLiteral("branch-editor"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmBranches"));
    road.see(QStringLiteral("grdBranches"), QStringLiteral("branches"));
    road.click(QStringLiteral("Close"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PHONE, FEDERAL_ID FROM BRANCHES WHERE BRANCH_ID = 1"))),
              "0125550777 3001234");
    bool shown = false;
    for (const QStringList& row : road.rows(QStringLiteral("branches")))
        shown = shown || row.contains(QStringLiteral("0125550777"));
    EXPECT_TRUE(shown) << Road::joined(road.rows(QStringLiteral("branches")));
}

INSTANTIATE_TEST_SUITE_P(Roads, BranchRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The company's code tables.

class DataTablesRoad : public ::testing::TestWithParam<Language> {};

// Setup, Configuration, Data tables: "Part Units" chosen, a new unit typed
// on a row below the last and posted; the price multipliers then show their
// factor. The book holds the unit under the next code of its table.
TEST_P(DataTablesRoad, ANewPartUnitIsPostedUnderTheNextCode)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Data tables"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.clickItem(QStringLiteral("Part Units"));
    road.clickCell(QStringLiteral("dbgDbTbls"), 0, QStringLiteral("DESCRIPTION"));
    road.press(QStringLiteral("Down"));
    road.type(QStringLiteral("Carton"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("dbgDbTbls"), QStringLiteral("units"));
    road.clickItem(QStringLiteral("Price Multipliers"));
    road.expect(QStringLiteral("Multiplying Factor"));
    road.shot(QStringLiteral("data-tables"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CODE, DESCRIPTION FROM PART_UNITS WHERE DESCRIPTION = 'Carton'"))),
              "7 Carton");
    EXPECT_NE(Road::joined(road.rows(QStringLiteral("units"))).find("Carton"), std::string::npos)
        << Road::joined(road.rows(QStringLiteral("units")));
}

INSTANTIATE_TEST_SUITE_P(Roads, DataTablesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The configuration host.

class ConfigurationRoad : public ::testing::TestWithParam<Language> {};

// Workbook, Setup, Configuration: on "Operating" the branch accounts box
// cleared and the VAT interval typed, Save. The book holds both option rows.
TEST_P(ConfigurationRoad, TheOperatingOptionsAreSavedIntoTheBook)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Operating"));
    road.click(QStringLiteral("Display User Branch Accounts Only"));
    road.fill(QStringLiteral("edVatDur"), QStringLiteral("45"));
    road.shot(QStringLiteral("configuration-operating"));
    road.click(QStringLiteral("Save"));
    road.read(QStringLiteral("edVatDur"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("edVatDur")), QStringLiteral("45"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT DESCRIPTION, IIF(DESCRIPTION = 'LastVATsubmission', ST_GROUP, STATUS) FROM GLOBAL_CONFIG_DATA"
                  " WHERE DESCRIPTION IN ('LastVATsubmission', 'UserBranchAccountsOnly') ORDER BY DESCRIPTION"))),
              "LastVATsubmission 45\nUserBranchAccountsOnly 0");
}

INSTANTIATE_TEST_SUITE_P(Roads, ConfigurationRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The preference host.

class PreferencesRoad : public ::testing::TestWithParam<Language> {};

// Work book, Setup, Preferences: the host opens on its Application page;
// on "Printing" the report language is changed (English road: Arabic
// reports always; Arabic road: English reports always) and saved, which
// brings the workbook back to its background. The settings file holds the
// printing language and the reporting language it gives.
TEST_P(PreferencesRoad, ThePrintingLanguageIsSavedToTheSettings)
{
    Road road(GetParam());
    const bool arabic = road.arabic();
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    road.expect(QStringLiteral("Startup default application language"));
    road.click(QStringLiteral("Printing"));
    road.click(arabic ? QStringLiteral("Print English  Reports Always") : QStringLiteral("Print Arabic Reports Always"));
    road.shot(QStringLiteral("preferences-printing"));
    road.click(QStringLiteral("Save"));
    road.expectNo(QStringLiteral("Report Printing  language"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.setting(QStringLiteral("PRINT_JOB"), QStringLiteral("PrintingLanguage")),
              arabic ? QStringLiteral("2") : QStringLiteral("1"));
    const QString reportsInArabic = road.setting(QStringLiteral("APPLICATION"), QStringLiteral("ReportingLangIsArabic"));
    EXPECT_TRUE(arabic ? (reportsInArabic == u"0" || reportsInArabic == u"false")
                       : (reportsInArabic == u"1" || reportsInArabic == u"true"))
        << reportsInArabic.toStdString();
}

// Account Receivable, Invoices, the menu's Preferences: the receivables
// page opens in the host with the invoice form the settings hold.
TEST_P(PreferencesRoad, TheInvoiceListsPreferencesOpenTheReceivablesPage)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    road.click(QStringLiteral("&Preferences"));
    road.expect(QStringLiteral("Account receivable"));
    road.shot(QStringLiteral("preferences-receivables"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
}

// Purchasing, Vendor parts, the menu's Preferences: the inventory page
// opens in the host.
TEST_P(PreferencesRoad, TheVendorPartListsPreferencesOpenTheInventoryPage)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Vendor parts"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendor parts"));
    road.click(QStringLiteral("&Preferences"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.expect(QStringLiteral("Part Group"));
    road.shot(QStringLiteral("preferences-inventory"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_FALSE(road.rows(QStringLiteral("vendor parts")).isEmpty());
}

// Administration, General, Vendor materials on the main window: the vendor
// parts listed in the host with their own filter panel.
TEST_P(PreferencesRoad, TheMainWindowListsTheVendorParts)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Vendor materials"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendor parts"));
    road.expect(QStringLiteral("Keep existing filter"));
    road.shot(QStringLiteral("vendor-parts-host"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_FALSE(road.rows(QStringLiteral("vendor parts")).isEmpty());
}

// Work book, Setup, Preferences: on the Application page the window
// animation set to "Slide" with the arrow pointing right, over eight
// seconds, Save. Journal
// vouchers, New: the entry frame comes at once while its picture slides in,
// and a voucher is typed meanwhile; Update: the list comes back sliding and
// is read while it moves. The book holds the voucher, the settings file the
// animation.
TEST_P(PreferencesRoad, TheListAndTheEntryFrameAreUsedWhileTheySlide)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    road.click(QStringLiteral("Slide"));
    road.fill(QStringLiteral("edAnimateTime"), QStringLiteral("8000"));
    road.click(QStringLiteral("Right"));
    road.click(QStringLiteral("Save"));
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.expectMoving();
    road.fill(QStringLiteral("Description"), QStringLiteral("Sliding rent"));
    road.expectMoving();
    road.shot(QStringLiteral("voucher-sliding-in"));
    road.newItemLine(true);
    road.typeAccount(QStringLiteral("4300-00"));
    road.typeAmount(QStringLiteral("Debit"), QStringLiteral("640"));
    road.newItemLine(false);
    road.typeAccount(QStringLiteral("1010-00"));
    road.typeAmount(QStringLiteral("Credit"), QStringLiteral("640"));
    road.click(QStringLiteral("Update"));
    road.expectMoving();
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vouchers"));
    road.expectMoving();
    road.shot(QStringLiteral("vouchers-sliding-in"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
                  " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'Sliding rent' ORDER BY I.ITEM_NO"))),
              "4300-00 640\n1010-00 -640");
    EXPECT_NE(Road::joined(road.rows(QStringLiteral("vouchers"))).find("Sliding rent"), std::string::npos)
        << Road::joined(road.rows(QStringLiteral("vouchers")));
    // The arrow pointing right stores the mirrored direction in Arabic,
    // where the slide is mirrored: on the screen it goes right in both.
    for (const auto& [key, value] : {std::pair("AnimateStyle", "262144"),
                                     std::pair("AnimateDireection", road.arabic() ? "2" : "1"), std::pair("AnimateTime", "8000")})
        EXPECT_EQ(road.setting(QStringLiteral("APPLICATION"), QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
}

INSTANTIATE_TEST_SUITE_P(Roads, PreferencesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The workbook's general-ledger accounts.

class GlAccountRoad : public ::testing::TestWithParam<Language> {};

// General Ledger, Accounts: the rent account of the head office picked in
// the list, Edit: the account's frame shows its key ("Account no"), its
// number ("Short name"), its category by number ("Financial id") and the
// category's class and normal side, and the account's signature, captioned
// in the road's language; Back, Close. The boxes hold the book's key and
// category.
TEST_P(GlAccountRoad, TheAccountFrameShowsTheKeyCategoryClassAndSignature)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("Accounts"));
    road.clickItem(QStringLiteral("4300-00"));
    road.click(QStringLiteral("Edit"));
    road.read(QStringLiteral("Account no"));
    road.read(QStringLiteral("Financial id"));
    for (const char* caption : {"Short name", "Account class", "Account is normally", "Account signature"})
        road.expect(QString::fromLatin1(caption));
    road.expectExactly(named("EXPENSE", "مصروفات"));
    road.expectExactly(named("DEBIT", "مدين"));
    road.expectExactly(QStringLiteral("00000"));
    road.shot(QStringLiteral("account-frame"));
    road.click(QStringLiteral("btnBack"));
    road.click(QStringLiteral("Close"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT ACCOUNT_ID, FINANCIAL_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = '4300-00'"))),
              (road.value(QStringLiteral("Account no")) + u' ' + road.value(QStringLiteral("Financial id"))).toStdString());
    EXPECT_EQ(road.value(QStringLiteral("Financial id")), QStringLiteral("4300"));
}

INSTANTIATE_TEST_SUITE_P(Roads, GlAccountRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Tax codes and the text import.

class TaxImportRoad : public ::testing::TestWithParam<Language> {};

// Administration, General, Taxes: New, a description and "Code 2", Update,
// the list closed; then Setup, Import data: the sample units typed with
// ";" into PART_UNITS and saved. The book holds the new tax code of the
// manager's branch and the four units, the quoted one with its ";".
TEST_P(TaxImportRoad, ATaxCodeIsAddedAndUnitsAreImported)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Administration"));
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Taxes"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("DBEdit6"), QStringLiteral("VAT 5"));
    road.click(QStringLiteral("Code 2"));
    road.shot(QStringLiteral("tax-record"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Close"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Import data"));
    road.waitWindow(QStringLiteral("fmImportTxtData"));
    road.clickItem(QStringLiteral("PART_UNITS"));
    road.click(QStringLiteral("Semicolon"));
    road.fill(QStringLiteral("memFldNames"), QStringLiteral("CODE;DESCRIPTION"));
    road.fill(QStringLiteral("memTblData"), QStringLiteral("10;\"Carton\""));
    for (const char* line : {"11;Pallet", "12;\"Kilogram;kg\"", "13;Litre"}) {
        road.press(QStringLiteral("Return"));
        road.type(QString::fromLatin1(line));
    }
    road.shot(QStringLiteral("import-form"));
    road.click(QStringLiteral("Save list text data to DB"));
    road.expect(QStringLiteral("Table was copied"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT TRIM(T.CODE), T.DESCRIPTION FROM TAXES T JOIN EMPLOYEES E ON E.BRANCH_ID = T.BRANCH_ID"
                  " WHERE E.USER_ID = 'KHALID' AND T.DESCRIPTION = 'VAT 5'"))),
              "H VAT 5");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CODE, DESCRIPTION FROM PART_UNITS WHERE CODE >= 10 ORDER BY CODE"))),
              Road::joined({{"10", "Carton"}, {"11", "Pallet"}, {"12", "Kilogram;kg"}, {"13", "Litre"}}));
}

INSTANTIATE_TEST_SUITE_P(Roads, TaxImportRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A new company through the first steps of its wizard.

class NewCompanyRoad : public ::testing::TestWithParam<Language> {};

// File, "Create new company database": the identifier typed, "No" for a
// basic company, the branch number as offered; the wizard's template
// language picked, Start: the company record's city typed and updated, one
// branch with simple accounts picked, the head office's phone typed in the
// branch editor and updated; the employees of the company left declined, a
// new one entered in the employee editor with his login and initial
// password, made administrator; basic accounts, the categories seen and
// closed; a fiscal year from the first of this month added on the periods
// page and divided into the twelve periods offered; the company currency of the country picked; the head office bank
// seen; no more banks, no further configuration. The wizard ends at level
// 5; the new employee, chosen as system manager, logs in with his initial
// password and replaces it. The new book holds the company, its head
// office, the basic chart, the year, the currency (the company's and the
// head office's) and the bank.
TEST_P(NewCompanyRoad, TheWizardLeadsANewCompanyToItsEndAndItsFirstUserLogsIn)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.shot(QStringLiteral("new-company-logged-in"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(road.bookPath().contains(QStringLiteral("NEWCO"))) << road.bookPath().toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT C.CITY, B.PHONE, B.NAME FROM COMPANY C, BRANCHES B WHERE B.BRANCH_ID = 0"))),
              (QStringLiteral("Road City 0115550123 ") + road.shown(QStringLiteral("Head Office"))).toStdString());
    EXPECT_EQ(road.setting(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel")), QStringLiteral("5"));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT TRIM(USER_ID), SECURITY_LEVEL, PASWRD_CHANGE_DUE FROM EMPLOYEES WHERE NAME = 'Lina' AND LAST_NAME = 'Road'"))),
              "lina 4 0");
    // The basic chart: the head office's account of each category below
    // 8000, the bank on its cash-at-bank account; the year from the first
    // of this month, with the head office's twelve open periods; the
    // currency of Saudi Arabia, the company's and its head office's.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID < 8000) - (SELECT COUNT(*) FROM ACCOUNTS"
                  " WHERE BRANCH_ID = 0 AND FINANCIAL_ID < 8000), (SELECT A.ACCOUNT_NAME FROM BANKS K JOIN ACCOUNTS A"
                  " ON A.ACCOUNT_ID = K.GLACCOUNT_ID), (SELECT LIST(IIF(DATEADD(FISCAL_YEAR_START DAY TO DATE '1899-12-30')"
                  " = DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO CURRENT_DATE), 'first', 'other'))"
                  " FROM FISCAL_YEAR_PERIODS), (SELECT COUNT(*) FROM BRANCH_PERIODS WHERE BRANCH_ID = 0 AND SHUT_DOWN = 0),"
                  " (SELECT LIST(CURRENCY_ID) FROM CURRENCY), (SELECT CURRENCY_ID FROM COMPANY),"
                  " (SELECT CURRENCY_ID FROM BRANCHES WHERE BRANCH_ID = 0) FROM RDB$DATABASE"))),
              "0 1005-00 first 12 682 682 682");
}

INSTANTIATE_TEST_SUITE_P(Roads, NewCompanyRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// The employees of the company left kept, all of them, with their rights:
// the wizard's status line names each while he is added and nobody once
// the step has moved on to the accounts.
TEST_P(NewCompanyRoad, TheEmployeesKeptLeaveNoNameInTheStatusLine)
{
    Road road(GetParam());
    road.startAsSampleManager();
    NewCompanySteps::openWizard(road, QStringLiteral("KEPTCO"));
    road.click(QStringLiteral("Start"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("To aid with configuring the application, select a template for company structure"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmSelectRecord"));
    road.clickItem(QStringLiteral("One branch, simple accounts"));
    road.click(QStringLiteral("Select"));
    road.expect(QStringLiteral("Edit Head Office branch data"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmBranchEd"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("You can login to the application as a database administrator or as a user. As an administrator,"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Do you want to allow the existing employees to access this company tables"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Do you want to add all employees?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("The copied employees have no database login yet: give each of them a login to let him work"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("At least one employee/user has to be added"));
    road.click(QStringLiteral("OK"));
    NewCompanySteps::enterFirstUser(road);
    road.expect(QStringLiteral("Are you sure to give administration authority to: "));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Administration account was created on the database"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("The basic account categories will be listed for editing. You may add more or delete"));
    road.expectNo(QStringLiteral("Adding: "));
    road.shot(QStringLiteral("new-company-employees-kept"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_GT(road.bookRows(QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEE_AUTHORITY")).size(), 0);
}

// ---- Opening balances of a company taken over.

class OpeningBalanceRoad : public ::testing::TestWithParam<Language> {};

// Setup, Initilize records: Al Waha Cleaning, who has no totals yet, picked
// in the vendor list, New, his opening balance typed, Update; the window
// closed and asked not to be shown again. The book holds his totals row of
// the year with that balance.
TEST_P(OpeningBalanceRoad, ASampleVendorsOpeningBalanceIsEnteredAndSaved)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Initialize records"));
    road.waitWindow(QStringLiteral("fmIniImpData"));
    road.clickItem(named("Al Waha Cleaning", "الواحة للتنظيف"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("edVendOpenBalance"), QStringLiteral("1250"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("grdVendTotals"), QStringLiteral("totals"));
    road.expectWholeButtons(QStringLiteral("fmIniImpData"));
    road.shot(QStringLiteral("opening-balances"));
    road.press(QStringLiteral("Escape"));
    road.expect(QStringLiteral("This form will not be shown again unless you need to do more initialization. Show again?"));
    road.click(QStringLiteral("No"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT CAST(T.OPEN_BALANCE AS VARCHAR(24)) FROM VEND_ACC_TOTALS T JOIN VENDORS V ON V.VENDOR_ID = T.VENDOR_ID"
                  " WHERE V.VENDOR_ID = 14 AND T.FISCAL_YEAR_START = (SELECT MIN(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS"
                  " WHERE COALESCE(YEAR_IS_CLOSED, 0) = 0)"))),
              "1250.0000");
    const QList<QStringList> shown = road.rows(QStringLiteral("totals"));
    ASSERT_EQ(shown.size(), 1) << Road::joined(shown);
    EXPECT_TRUE(shown[0].join(u' ').contains(QStringLiteral("1,250.00"))) << Road::joined(shown);
}

INSTANTIATE_TEST_SUITE_P(Roads, OpeningBalanceRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
