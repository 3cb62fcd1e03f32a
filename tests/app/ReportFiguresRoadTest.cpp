// The figures of the ledger's reports as the sample company's manager
// prints them, checked against the book, and the roads a new user walks to
// the cheques, the customer payments, the stock movements and the account
// totals.
#include "tests/app/RoadLanguages.h"
#include "tests/support/WorkbookCells.h"

#include <QLocale>
#include <cmath>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// An amount as the reports print it: grouped thousands, two decimals.
QString printedAmount(const QString& amount)
{
    return QLocale(QLocale::English).toString(amount.toDouble(), 'f', 2);
}

// Whether a line of the printed text holds all the texts.
bool onOneLine(const QString& printed, const QStringList& texts)
{
    for (const QString& line : printed.split(u'\n'))
        if (std::all_of(texts.begin(), texts.end(), [&](const QString& text) { return line.contains(text); }))
            return true;
    return false;
}

// The end date of the period of the year the window showed (its
// description as read), as the book keeps it, and the year's start.
struct ChosenPeriod {
    QString start; // FISCAL_YEAR_START
    QString end;   // 'yyyy-mm-dd'
};
ChosenPeriod chosenPeriod(const Road& road, const QString& description)
{
    QString columns = QStringLiteral("FISCAL_YEAR_START");
    for (int n = 1; n <= 12; ++n)
        columns += QStringLiteral(", PERIOD%1_DESCRIPTION, PERIOD%1_END_DATE").arg(n);
    for (const QStringList& year : road.bookRows(QStringLiteral("SELECT %1 FROM FISCAL_YEAR_PERIODS").arg(columns)))
        for (int n = 0; n < 12; ++n)
            if (year.value(1 + 2 * n) == description)
                return {year[0], year.value(2 + 2 * n)};
    return {};
}

// ---- The trial balance.

class TrialBalanceRoad : public ::testing::TestWithParam<Language> {};

// Work book, General Ledger, Reports, "General Trial Balance": the frame's
// own up-to period printed into a PDF file. Every account with posted items
// up to that period stands on a line with its number and its balance (the
// sum of its items) as a debit or a credit; the totals line carries the
// debits' and the credits' sums, equal on the sample's balanced book.
TEST_P(TrialBalanceRoad, EveryAccountsBalanceAndTotalsThatAgree)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("&Reports"));
    road.click(QStringLiteral("General Trial Balance"));
    road.expect(QStringLiteral("Up to period"));
    road.read(QStringLiteral("dbluToPeriod"));
    road.shot(QStringLiteral("trial-balance-frame"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("trial.pdf"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const ChosenPeriod period = chosenPeriod(road, road.value(QStringLiteral("dbluToPeriod")));
    ASSERT_FALSE(period.end.isEmpty()) << road.value(QStringLiteral("dbluToPeriod")).toStdString();
    const QList<QStringList> balances = road.bookRows(
        QStringLiteral("SELECT A.ACCOUNT_NAME, SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON"
                       " V.VOUCHER_ID = I.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE V.POSTED = 1"
                       " AND V.FISCAL_YEAR = %1 AND V.PERIOD <= '%2' GROUP BY A.ACCOUNT_NAME HAVING SUM(I.AMOUNT) <> 0")
            .arg(period.start, period.end));
    ASSERT_GT(balances.size(), 5) << Road::joined(balances);
    const QString printed = Road::pdfText(pdf);
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("ميزان المراجعة") : QStringLiteral("Trial Balance")));
    double debits = 0;
    for (const QStringList& account : balances) {
        const double balance = account[1].toDouble();
        if (balance > 0)
            debits += balance;
        const QString amount = printedAmount(QString::number(std::abs(balance), 'f', 2));
        EXPECT_TRUE(onOneLine(printed, {account[0], amount})) << account.join(u' ').toStdString() << "\n" << printed.toStdString();
    }
    // The totals line: the debits' sum twice, as the debit and as the credit total.
    const QString total = printedAmount(QString::number(debits, 'f', 2));
    const QString totals = road.arabic() ? QStringLiteral("المجاميع") : QStringLiteral("Totals");
    const QStringList lines = printed.split(u'\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.contains(totals) && line.count(total) == 2;
    })) << total.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, TrialBalanceRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The income statement's net income.

class NetIncomeRoad : public ::testing::TestWithParam<Language> {};

// Statements, "Income statement", Print into a PDF file: the statement ends
// with "NET INCOME", the to-period's and the year's revenue less expenses
// (the sums of the posted items of classes 3 and 4, whole units), as the
// book holds them.
TEST_P(NetIncomeRoad, TheIncomeStatementEndsWithRevenueLessExpenses)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.click(QStringLiteral("Income statement"));
    road.read(QStringLiteral("dbluToPeriod"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("income.pdf"), QStringLiteral("fmFinanReports"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const ChosenPeriod period = chosenPeriod(road, road.value(QStringLiteral("dbluToPeriod")));
    ASSERT_FALSE(period.end.isEmpty()) << road.value(QStringLiteral("dbluToPeriod")).toStdString();
    // Revenue less expenses: the items of classes 3 and 4 negated, rounded
    // half to even as the statement rounds.
    const auto netIncome = [&](const QString& periods) {
        const QList<QStringList> sum = road.bookRows(
            QStringLiteral("SELECT -SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                           " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID"
                           " WHERE V.POSTED = 1 AND V.FISCAL_YEAR = %1 AND F.CLASS IN (3, 4) AND %2")
                .arg(period.start, periods));
        // A figure reads left to right in either language, its minus in
        // front and its thousands grouped.
        return QLocale(QLocale::English).toString(qlonglong(std::nearbyint(sum.value(0).value(0).toDouble())));
    };
    const QString thisPeriod = netIncome(QStringLiteral("V.PERIOD = '%1'").arg(period.end));
    const QString toDate = netIncome(QStringLiteral("V.PERIOD <= '%1'").arg(period.end));
    const QString printed = Road::pdfText(pdf);
    const QString title = road.arabic() ? QStringLiteral("صافي الدخل") : QStringLiteral("NET INCOME");
    EXPECT_TRUE(onOneLine(printed, {title, thisPeriod, toDate}))
        << thisPeriod.toStdString() << " " << toDate.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetIncomeRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A report's figures saved as a workbook.

class ReportExportRoad : public ::testing::TestWithParam<Language> {};

// Report book, "ACCOUNTS", "Trial Balance", "Export to spreadsheet" into a
// workbook: each account with a balance stands on a row of its own, its
// number first and its balance to date (the sum of its items) as a number
// in the debit or the credit column; the totals row's debit and credit
// agree.
TEST_P(ReportExportRoad, TheTrialBalancesFiguresAreSavedAsAWorkbook)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("ACCOUNTS"), QStringLiteral("Trial Balance"));
    road.expect(QStringLiteral("Up to period"));
    road.read(QStringLiteral("dbluToPeriod"));
    road.click(QStringLiteral("Export to spreadsheet"));
    road.waitWindow(QStringLiteral("QFileDialog"));
    const QString file = road.homeFile(QStringLiteral("trial.xlsx"));
    road.fill(QStringLiteral("fileNameEdit"), file);
    road.press(QStringLiteral("Return"));
    road.expect(QStringLiteral("The report was saved as"));
    road.shot(QStringLiteral("trial-balance-exported"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const ChosenPeriod period = chosenPeriod(road, road.value(QStringLiteral("dbluToPeriod")));
    ASSERT_FALSE(period.end.isEmpty()) << road.value(QStringLiteral("dbluToPeriod")).toStdString();
    const QList<QStringList> balances = road.bookRows(
        QStringLiteral("SELECT A.ACCOUNT_NAME, SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V ON"
                       " V.VOUCHER_ID = I.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE V.POSTED = 1"
                       " AND V.FISCAL_YEAR = %1 AND V.PERIOD <= '%2' GROUP BY A.ACCOUNT_NAME HAVING SUM(I.AMOUNT) <> 0")
            .arg(period.start, period.end));
    ASSERT_GT(balances.size(), 5) << Road::joined(balances);
    // The sheet's rows by their first cell; the year to date in columns E
    // (debit) and F (credit).
    const QHash<QString, QString> cells = WorkbookCells(file);
    QHash<QString, int> rowOf;
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell)
        if (cell.key().startsWith(u'A'))
            rowOf.insert(cell.value(), cell.key().mid(1).toInt());
    const auto figure = [&](int row, char column) { return cells.value(QLatin1Char(column) + QString::number(row)).toDouble(); };
    double debits = 0;
    for (const QStringList& account : balances) {
        const double balance = account[1].toDouble();
        ASSERT_TRUE(rowOf.contains(account[0])) << account[0].toStdString();
        const int row = rowOf.value(account[0]);
        if (balance > 0)
            debits += balance;
        EXPECT_NEAR(balance > 0 ? figure(row, 'E') : figure(row, 'F'), std::abs(balance), 0.005) << account[0].toStdString();
    }
    const int totals = rowOf.value(road.arabic() ? QStringLiteral("المجاميع") : QStringLiteral("Totals"));
    ASSERT_GT(totals, 0);
    EXPECT_NEAR(figure(totals, 'E'), debits, 0.005);
    EXPECT_NEAR(figure(totals, 'F'), debits, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Roads, ReportExportRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The head office's bank for a cheque and a transfer.

class HeadOfficeBankRoad : public ::testing::TestWithParam<Language> {};

// The head office's manager writes a cheque (Account Payable, Cheques,
// New) and a transfer (Electronic Payment, New): the bank box of each
// offers the head office's own bank, which a card service also pays into;
// picked, the cheque proposes that bank's next number. Cancel leaves the
// book without a new cheque or transfer.
TEST_P(HeadOfficeBankRoad, TheHeadOfficesBankIsOfferedForAChequeAndATransfer)
{
    Road road(GetParam());
    const auto first = [&](const char* sql) { return Road::sampleRows(GetParam(), QString::fromLatin1(sql)).value(0).value(0); };
    // As the bank box lists a bank: its name and its account number.
    const QString bank = first("SELECT NAME || '/' || ACCOUNT_NO FROM BANKS WHERE BANK_ID ="
                               " (SELECT BANK_ID FROM CREDIT_CARDS WHERE CARD_TYPE = 0)");
    const QString vendor = first("SELECT NAME FROM VENDORS WHERE VENDOR_ID = 1");
    ASSERT_FALSE(bank.isEmpty());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Cheques"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("dbluVendor"), vendor);
    road.pickFromList(QStringLiteral("dblubank"), bank);
    road.read(QStringLiteral("dblubank"));
    road.read(QStringLiteral("dbeCheckNo"));
    road.shot(QStringLiteral("cheque-head-office-bank"));
    road.click(QStringLiteral("Cancel"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Electronic Payment"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("dbluBanks"), bank);
    road.read(QStringLiteral("dbluBanks"));
    road.shot(QStringLiteral("transfer-head-office-bank"));
    road.click(QStringLiteral("Cancel"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("dblubank")), bank);
    EXPECT_EQ(road.value(QStringLiteral("dbluBanks")), bank);
    const QList<QStringList> next = road.bookRows(
        QStringLiteral("SELECT LAST_CHECK_DIGIT + 1 FROM BANKS WHERE BANK_ID = (SELECT BANK_ID FROM CREDIT_CARDS WHERE CARD_TYPE = 0)"));
    EXPECT_TRUE(road.value(QStringLiteral("dbeCheckNo")).contains(next.value(0).value(0))) << road.value(QStringLiteral("dbeCheckNo")).toStdString();
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT (SELECT COUNT(*) FROM CHECKS), (SELECT COUNT(*) FROM BANK_TRANSFERS)"
                                                        " FROM RDB$DATABASE"))),
              Road::joined(Road::sampleRows(GetParam(), QStringLiteral("SELECT (SELECT COUNT(*) FROM CHECKS),"
                                                                       " (SELECT COUNT(*) FROM BANK_TRANSFERS) FROM RDB$DATABASE"))));
}

INSTANTIATE_TEST_SUITE_P(Roads, HeadOfficeBankRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A customer payment's outstanding invoices.

class OutstandingInvoicesRoad : public ::testing::TestWithParam<Language> {};

// Account Receivable, Payments, New, "Outstanding": the branch's invoices
// that still owe stand in a list window, each with its customer and what
// it owes, and its Close button takes the user back to the payment.
TEST_P(OutstandingInvoicesRoad, TheOpenInvoicesAreListedInAWindowThatCloses)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Payments"));
    road.click(QStringLiteral("New"));
    road.click(QStringLiteral("Outstanding"));
    road.waitWindow(QStringLiteral("fmOutstandingInvoices"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("outstanding"));
    road.readPlace(QStringLiteral("fmOutstandingInvoices"));
    road.expectWholeButtons(QStringLiteral("fmOutstandingInvoices"));
    road.shot(QStringLiteral("outstanding-invoices"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Cancel"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> open = road.bookRows(QStringLiteral(
        "SELECT I.INVOICE_ID, CAST(I.AMOUNT + I.TAX1 + I.TAX2 - I.PAYMENT - I.ONTIME_PAY_DISCOUNT - I.WRITE_OFF AS NUMERIC(18,2))"
        " FROM CUST_INVOICES I JOIN EMPLOYEES E ON E.USER_ID = 'KHALID' WHERE I.BRANCH_ID = E.BRANCH_ID"
        " AND I.AMOUNT + I.TAX1 + I.TAX2 - I.PAYMENT - I.ONTIME_PAY_DISCOUNT - I.WRITE_OFF > 0.09"));
    ASSERT_FALSE(open.isEmpty());
    const QList<QStringList> shown = road.rows(QStringLiteral("outstanding"));
    ASSERT_EQ(shown.size(), open.size()) << Road::joined(shown) << "\n" << Road::joined(open);
    for (const QStringList& invoice : open) {
        const bool listed = std::any_of(shown.begin(), shown.end(), [&](const QStringList& row) {
            return row.value(0) == invoice[0] && row.join(u' ').contains(printedAmount(invoice[1]));
        });
        EXPECT_TRUE(listed) << invoice.join(u' ').toStdString() << "\n" << Road::joined(shown);
    }
    const QStringList place = road.places(QStringLiteral("fmOutstandingInvoices")).value(0).split(u' ');
    EXPECT_GE(place.value(1).toInt(), 0) << "the window's top on the screen";
}

INSTANTIATE_TEST_SUITE_P(Roads, OutstandingInvoicesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A stock movement of more than the store holds.

class StockHeldRoad : public ::testing::TestWithParam<Language> {};

// Inventory, Stock Movements, New: from the Riyadh warehouse to Jeddah, two
// laptops more than the warehouse holds. Update says how many it holds
// and saves nothing; the quantity it holds is then saved and posted, and
// the warehouse is left with none.
TEST_P(StockHeldRoad, UpdateSaysHowManyTheStoreHolds)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    const QString laptop = named("Laptop 14 inch", "حاسوب محمول 14 بوصة");
    const QString held = Road::sampleRows(GetParam(), QStringLiteral("SELECT CAST(SP.ON_HAND AS INTEGER) FROM STORE_PARTS SP"
                                                                     " JOIN PARTS P ON P.PART_ID = SP.PART_ID WHERE SP.STORE_ID = 1"
                                                                     " AND P.DESCRIPTION = '%1'").arg(laptop))
                             .value(0)
                             .value(0);
    ASSERT_GT(held.toInt(), 0);
    const QString tooMany = QString::number(held.toInt() + 2);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Movements"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("From Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.pickFromList(QStringLiteral("To Store"), named("Jeddah warehouse", "مستودع جدة"));
    road.fill(QStringLiteral("Remarks"), QStringLiteral("Road all laptops"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Description"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(laptop);
    road.typeAmount(QStringLiteral("Quantity"), tooMany);
    road.click(QStringLiteral("Update"));
    road.expectExactly(road.arabic() ? QStringLiteral("لا يحوي من \"%1\" إلا %2").arg(laptop, held)
                                     : QStringLiteral("holds %1 of \"%2\"").arg(held, laptop));
    road.shot(QStringLiteral("stock-movement-refused"));
    road.click(QStringLiteral("OK"));
    road.typeAmount(QStringLiteral("Quantity"), held);
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("movements"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT M.POSTED, CAST(I.QUANTITY AS INTEGER) FROM STOCK_MOVEMENTS M JOIN STOCK_MOVEMENT_ITEMS I"
                  " ON I.MOVEMENT_ID = M.MOVEMENT_ID WHERE M.DESCRIPTION = 'Road all laptops'"))),
              "1 " + held.toStdString());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(SP.ON_HAND AS INTEGER) FROM STORE_PARTS SP JOIN PARTS P"
                                                        " ON P.PART_ID = SP.PART_ID WHERE SP.STORE_ID = 1 AND P.DESCRIPTION = '%1'")
                                             .arg(laptop))),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Roads, StockHeldRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The account totals' number box.

class AccountTotalsNumberRoad : public ::testing::TestWithParam<Language> {};

// General Ledger, Account totals: the number box takes "4300-00" with its
// dash and the list stands on the rent account of the head office, its
// number and name under "Number" and "Name"; its periods show the debit
// before the credit, the rent of each month a debit.
TEST_P(AccountTotalsNumberRoad, TheNumberWithItsDashFindsTheAccount)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General Ledger"));
    road.click(QStringLiteral("Account totals"));
    road.fill(QStringLiteral("edAccNumber"), QStringLiteral("4300-00"));
    road.read(QStringLiteral("edAccNumber"));
    road.readCurrent(QStringLiteral("grdOwners"));
    road.see(QStringLiteral("grdOwners"), QStringLiteral("accounts"));
    road.see(QStringLiteral("grdPeriods"), QStringLiteral("periods"));
    road.shot(QStringLiteral("account-totals-number"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.value(QStringLiteral("edAccNumber")), QStringLiteral("4300-00"));
    const Road::CurrentRow current = road.current(QStringLiteral("grdOwners"));
    EXPECT_EQ(current.cells.value(0), QStringLiteral("4300-00")) << current.cells.join(u'|').toStdString();
    EXPECT_EQ(current.cells.value(1), named("Rent", "الإيجار")) << current.cells.join(u'|').toStdString();
    EXPECT_EQ(road.titles(QStringLiteral("accounts")).mid(0, 2), (QStringList{named("Number", "الرقم"), named("Name", "الاسم")}));
    const QStringList periods = road.titles(QStringLiteral("periods"));
    const auto debit = periods.indexOf(named("Debit", "مدين"));
    const auto credit = periods.indexOf(named("Credit", "دائن"));
    ASSERT_GE(debit, 0) << periods.join(u'|').toStdString();
    EXPECT_LT(debit, credit) << periods.join(u'|').toStdString();
    const QList<QStringList> rows = road.rows(QStringLiteral("periods"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_FALSE(rows[0].value(debit).isEmpty()) << rows[0].join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, AccountTotalsNumberRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
