// Electronic payments: a transfer from a bank of invoices of several
// vendors, and a company card's payment of one vendor's invoices, entered
// and saved as the frame does it (the invoices untouched) and posted (one
// voucher per vendor, the invoices paid, history, balances, one link
// group, the posted mark), all vendors or none; the card's account of a
// foreign currency made once. The credit cards' own rules.

#include "banking/CreditCardImport.h"
#include "banking/CreditCards.h"
#include "banking/TransferPosting.h"
#include "banking/TransferSave.h"
#include "banking/ui/BankTransDetailFrame.h"
#include "banking/ui/BankTransFrame.h"
#include "banking/ui/CreditCardDetailFrame.h"
#include "banking/ui/CreditCardsFrame.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/settings/SettingsStore.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/VendInvoicePosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace TransferTests {
// The values double as category numbers in the book and as keys of the accounts map. They are
// repeated as literals in SQL: SetUp writes 2100, 2101, 4500 and 4800 into CURRENCY, and the euro
// card test looks for 2300. A number changed here has to be changed there too.
enum Category {
    Bank = 1020,
    Payable = 2100,
    PayableEur = 2101,
    CardPayable = 2300,
    Discount = 4500,
    GainLoss = 4800,
    Supplies = 5100,
};

// One line to be typed into a payment. The amounts are text that savedPayment turns into Money, so
// that a figure such as "100" never passes through a double. The vendor is applied only when the
// new line has not been given one already.
struct Line {
    int vendor;
    qint64 invoice;
    const char* payment;
    const char* discount;
};

// Google Test builds a new fixture object for each test, so the book, the accounts and the dialog
// script below are set up again each time. The tests work through the datasets' current records,
// so a helper that moves a dataset changes what the following lines read.
class Transfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Invoices and payments all carry this date as their period, and balance() reads the first
        // period's column, so the three have to stay in step.
        january = QDate(QDate::currentDate().year(), 1, 31);
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Bank, "Bank", 1},          {Payable, "Payable", 2},   {PayableEur, "Payable EUR", 2},
                          {CardPayable, "Card", 2},   {Discount, "Discounts", 4}, {GainLoss, "Gain/loss", 4},
                          {Supplies, "Supplies", 5}};
        for (const auto& c : categories)
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
        // CardPayable is left out because its account is kept in cardAccount. Asking
        // account(CardPayable) would give 0, the map's default for a missing key.
        for (int category : {Bank, Payable, PayableEur, Supplies, Discount, GainLoss})
            accounts.insert(category, book.addAccount(category, 1, 3));
        // A second account under the Bank category. It has a field of its own because the map
        // holds one account per category, and inserting it there would replace the account of the
        // local bank.
        bankEur = book.addAccount(Bank, 1, 3, 9);
        cardAccount = book.addAccount(CardPayable, 1, 3);
        // Currency 1 is the company's own, at rate 1; currency 2 is the euro, at rate 4. Each has
        // its own payable account, 2100 and 2101, which is how the voucher checks can tell a euro
        // payment from a local one.
        exec("UPDATE COMPANY SET CURRENCY_ID = 1");
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2100, ACC_PAY_DIS_ACC_ID = 4500, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 1");
        exec("UPDATE CURRENCY SET ACC_PAY_ACCOUNT_ID = 2101, ACC_PAY_DIS_ACC_ID = 4500, EXCHANGE_GAIN_LOSE_ACC_ID = 4800,"
             " UNIT_IDENT = 'EUR' WHERE CURRENCY_ID = 2");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (978, 2, 4)");
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID, ADRESS1, PHONE, FAX)"
             " VALUES (1, 'Local bank', '1', 1, :A, 'King Road 1', '011 1', '011 2')",
             {{QStringLiteral("A"), account(Bank)}});
        // Bank 2 keeps its money in currency 2 and points to the second bank account. The bank box
        // test counts on there being exactly these two banks.
        exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (2, 'Euro bank', '2', 2, :A)",
             {{QStringLiteral("A"), bankEur}});
        // Card 5 is a purchase card in the company's currency, with an account but no bank. The
        // tests refer to it by the literal 5, and it is the one card that cardCount() finds before
        // a test adds others.
        exec("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID, CARD_NO, CURRENCY_ID)"
             " VALUES (5, 'Company card', 1, :A, '4242', 1)",
             {{QStringLiteral("A"), cardAccount}});
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Desert Traders"));
        book.addVendor(3, QStringLiteral("Red Sea Works"));
        // Vendor 4 is the only one in currency 2. postedInvoice tests for this number to choose an
        // invoice's currency, so another euro vendor would need a change there.
        book.addVendor(4, QStringLiteral("Euro Traders"), 2);
        book.createSales();
        // The rows above were written with SQL, past the datasets. Those that are already open are
        // read again here; otherwise lookups of currencies, rates, banks and cards would work from
        // what was loaded earlier.
        book.mis().cdsCompany->refresh();
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        for (ClientDataSet* set : {book.dm().cdsBanks, book.dm().cdsCreditCards, book.dm().cdsAccounts})
            set->active() ? set->refresh() : set->open();
        // The ledger services are assignable state that lives outside the fixture. A default set
        // is put there both before and after each test, so that a replacement made elsewhere
        // neither reaches these tests nor outlives them.
        PostingLedgerServices() = LedgerPostingServices();
        // The warning is recorded as already shown. The dialog scripts in this class do not list
        // it, and a message that is not in the script would disturb the tests that check their
        // dialogs one by one.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wPostedInvWarningWasShown"), true);
        // These two belong to the sales module, so they can be reached only after createSales has
        // run.
        for (ClientDataSet* set : {sales().cdsVendors, sales().cdsBankTrans})
            set->active() ? set->refresh() : set->open();
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    TdmSales& sales() { return book.sales(); }
    ClientDataSet& transfers() { return *sales().cdsBankTrans; }
    ClientDataSet& lines() { return *sales().cdsBankTransItems; }
    static Field& F(ClientDataSet& set, const char* name) { return set.fieldByName(QString::fromLatin1(name)); }
    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }
    // A null result also turns into 0 here, so an expected 0 does not by itself show that a row
    // was found.
    int count(const QString& sql) { return book.value(sql).toInt(); }
    Money sum(const QString& sql) { return moneyOf(book.value(sql)); }

    // A posted invoice of branch 1 on supplies, in its vendor's currency.
    void postedInvoice(qint64 id, int vendor, const char* amount)
    {
        // The invoice goes in unposted and with nothing paid, so that the real posting below makes
        // its ledger and balance entries. Entry and due date share one parameter: 31 January less
        // 20 days is 11 January.
        exec("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, ENTRY_DATE,"
             " DUE_DATE, CURRENCY_ID, ORIGINATOR, CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT)"
             " VALUES (:ID, :V, :P, :Y, 1, 0, :D, :D, :C, 1, 0, :A, 0, 0, 0, 0)",
             {{QStringLiteral("ID"), id},
              {QStringLiteral("V"), vendor},
              {QStringLiteral("P"), january},
              {QStringLiteral("Y"), book.yearStart()},
              {QStringLiteral("D"), january.addDays(-20)},
              {QStringLiteral("C"), vendor == 4 ? 2 : 1},
              {QStringLiteral("A"), QVariant::fromValue(money(amount))}});
        // A single item carries the whole amount, and the tax is 0, so the items add up to the
        // invoice's head.
        exec("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:ID, 1, :ACC, :A)",
             {{QStringLiteral("ID"), id}, {QStringLiteral("ACC"), account(Supplies)}, {QStringLiteral("A"), QVariant::fromValue(money(amount))}});
        // PostVendorInvoice takes no argument and works on the dataset's current record. The new
        // row therefore has to be loaded and located before the call.
        ClientDataSet& invoices = *sales().cdsVendInvoice;
        invoices.active() ? invoices.refresh() : invoices.open();
        // A failed ASSERT in a helper leaves the helper, not the test that called it. The test
        // then runs on without a posted invoice and reports further failures of its own.
        ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), id));
        ASSERT_EQ(PostVendorInvoice(), TInvoicePostOutcome::Posted);
    }

    // New in the list, paid from the bank or with the card, January; each
    // line's vendor, its invoice picked from the vendor's open ones, the
    // amounts typed, the column and line checks run as the user leaves
    // them; saved.
    qint64 savedPayment(const QVariant& bank, const QList<Line>& payLines, int card = 0)
    {
        // The steps follow the order of the screen: method, then card or bank, then the period,
        // then the lines. Each Chosen call takes no argument, so the field it concerns has to be
        // set before it.
        transfers().insert();
        // Reads the lines again for the transfer just inserted, so that those of the payment
        // handled before do not stay in the set.
        lines().refresh();
        F(transfers(), "CARD_PAID").setAsInteger(card != 0 ? 1 : 0);
        TransferMethodChosen();
        if (card != 0) {
            F(transfers(), "CARD_ID").setAsInteger(card);
            TransferCardChosen();
        } else {
            F(transfers(), "BANK_ID").setValue(bank);
            TransferBankChosen();
        }
        F(transfers(), "PERIOD").setAsDate(january);
        F(transfers(), "FISCAL_YEAR").setAsInteger(book.yearStart());
        for (const Line& line : payLines) {
            lines().append();
            TransferLineInserted();
            // On a card payment the second line already has the first line's vendor after
            // TransferLineInserted. Setting it again would hide a failure of that rule, so the
            // vendor is filled in only where it is still 0.
            if (F(lines(), "VENDOR_ID").asInteger() == 0)
                F(lines(), "VENDOR_ID").setAsInteger(line.vendor);
            // The open invoices are those of the line's vendor, so the vendor has to be known by
            // now. EXPECT is used in this helper because ASSERT needs a function that returns
            // void.
            EXPECT_TRUE(LoadTransferLineInvoices());
            ClientDataSet& open = *sales().cdsOutStandingInvoices;
            EXPECT_TRUE(open.locate(QStringLiteral("INVOICE_ID"), line.invoice)) << line.invoice;
            // The amount owed is handed over before any amount is typed, because the amount check
            // measures the payment against it. With 100 owed, a typed 120 would be cut back, as
            // LineRules shows.
            TransferLineInvoiceChosen(line.invoice, F(open, "OWED").asMoney());
            F(lines(), "PAYMENT_AMOUNT").setAsMoney(money(line.payment));
            F(lines(), "CASH_DISCOUNT").setAsMoney(money(line.discount));
            TransferLineAmountsAccepted();
            EXPECT_TRUE(TransferLineAccepted());
            // The line is posted into the dataset before the totals are worked out, so that the
            // sums include it.
            lines().post();
            CalcTransferTotals();
        }
        SaveTransfer();
        // The saved transfer stays the current record. Several tests read its fields straight
        // after this call without locating it first, and a second call moves the record on to the
        // new payment.
        return F(transfers(), "TRANSFER_ID").asLargeInt();
    }

    // Gives the payment first and the discount second, as stored in the book and not as held by a
    // dataset. An invoice that nothing has been paid on gives two zero amounts.
    QList<Money> paid(qint64 invoice)
    {
        return {sum(QStringLiteral("SELECT PAYMENT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice)),
                sum(QStringLiteral("SELECT DISCOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice))};
    }
    Money balance(int vendor)
    {
        return sum(QStringLiteral("SELECT PERIOD1_BALANCE FROM VEND_ACC_TOTALS WHERE VENDOR_ID = %1").arg(vendor));
    }
    // The payment's vouchers: their codes and descriptions, by vendor.
    QHash<QString, QString> vouchersOf(qint64 transfer)
    {
        // The query returns the code first and the description second, and the two are swapped on
        // insertion: the description is the key. Vouchers of different vendors can share the code
        // 2/207/27 but not the description, so each keeps its own entry.
        QHash<QString, QString> found;
        DbQuery vouchers(book.conn(), QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID, DESCRIPTION"
                                                     " FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 27 AND SOURCE_KEY = :T"));
        vouchers.setParam(QStringLiteral("T"), transfer);
        for (vouchers.open(); !vouchers.eof(); vouchers.next())
            found.insert(vouchers.value(1).toString(), vouchers.value(0).toString());
        return found;
    }
    // Sums the voucher items per account for the vouchers that the condition selects. Credits are
    // negative and debits positive, so the amounts of a balanced voucher add up to zero. The
    // condition is pasted into the SQL as it is and has to use the alias V for the voucher.
    QHash<qint64, Money> voucherLines(const QString& where)
    {
        QHash<qint64, Money> amounts;
        DbQuery items(book.conn(), QStringLiteral("SELECT I.ACCOUNT_ID, SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I"
                                                  " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID WHERE %1"
                                                  " GROUP BY I.ACCOUNT_ID")
                                       .arg(where));
        for (items.open(); !items.eof(); items.next())
            amounts.insert(items.value(0).toLongLong(), moneyOf(items.value(1)));
        return amounts;
    }

    // Declared before the book, so it is built first and destroyed last: the script is in place
    // during the whole life of the book. Tests that expect a message lay a script of their own
    // over it.
    ScopedDialogScript dialogs;
    SalesBook book;
    QDate january;
    QHash<int, qint64> accounts;
    qint64 bankEur = 0;
    qint64 cardAccount = 0;
};

// Lines of three vendors: three vouchers 2 / 207 / 27, each described with
// its vendor, three links in one group; the invoices paid only by the
// posting; 100 paid with a discount of 5 shows 95 in the list.
TEST_F(Transfers, OneVoucherPerVendorAndTheInvoicesPaidAtPosting)
{
    postedInvoice(701, 1, "105");
    postedInvoice(702, 2, "300");
    postedInvoice(703, 3, "50");
    postedInvoice(704, 1, "40");
    // Vendor 1 has the first and the fourth line, with other vendors between them. Three vouchers
    // from these four lines show that lines are gathered by vendor and not merely by
    // neighbourhood. Invoice 703 gets 20 of its 50, which leaves 30 open for the second payment
    // below.
    const qint64 transfer = savedPayment(1, {{1, 701, "100", "5"}, {2, 702, "300", "0"}, {3, 703, "20", "0"}, {1, 704, "40", "0"}});
    for (qint64 invoice : {701, 702, 703, 704})
        EXPECT_EQ(paid(invoice), (QList<Money>{Money(), Money()})) << "saving pays nothing";
    // The payments are 100 + 300 + 20 + 40 = 460. The discount of 5 is kept in a total of its own
    // and is not taken off here.
    EXPECT_EQ(F(transfers(), "NET_PAY_AMOUNT").asMoney(), money("460"));
    EXPECT_EQ(F(transfers(), "DISCOUNT_AMOUNT").asMoney(), money("5"));

    ASSERT_EQ(PostBankTransfer(transfer), TInvoicePostOutcome::Posted);
    // The description runs the vendor's name and "Vendor(1)" together without a space, and the
    // expected texts have to match that exactly.
    const QString prefix = QStringLiteral("AP Electronic transfer (%1) for ").arg(transfer);
    const QHash<QString, QString> expected{{prefix + QStringLiteral("Gulf SuppliesVendor(1)"), QStringLiteral("2/207/27")},
                                           {prefix + QStringLiteral("Desert TradersVendor(2)"), QStringLiteral("2/207/27")},
                                           {prefix + QStringLiteral("Red Sea WorksVendor(3)"), QStringLiteral("2/207/27")}};
    EXPECT_EQ(vouchersOf(transfer), expected);
    EXPECT_EQ(paid(701), (QList<Money>{money("100"), money("5")}));
    EXPECT_EQ(paid(702), (QList<Money>{money("300"), Money()}));
    EXPECT_EQ(paid(703), (QList<Money>{money("20"), Money()}));
    EXPECT_EQ(paid(704), (QList<Money>{money("40"), Money()}));
    // Vendor 1's voucher: the bank credited with 140, the discount 5, the
    // payable debited with 145.
    const QHash<qint64, Money> first{{account(Bank), money("-140")}, {account(Discount), money("-5")}, {account(Payable), money("145")}};
    // The text holds two percent signs, but arg() replaces only the one followed by a digit. The
    // one before "Vendor" stays as the wildcard of LIKE.
    EXPECT_EQ(voucherLines(QStringLiteral("V.SOURCE_KEY = %1 AND V.DESCRIPTION LIKE '%Vendor(1)'").arg(transfer)), first);
    // The join ties both ends of a link: its group number has to be the one kept on the transfer,
    // and its own record has to be that transfer. Three rows come from the three vouchers, and the
    // next check shows that they share one group number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME R JOIN BANK_TRANSFERS T"
                                   " ON T.RELEATED_REC_REF = R.ENTRY_ID AND T.TRANSFER_ID = R.MY_REC_ID"
                                   " WHERE R.I_AM_TBL = 27 AND R.RELEATED_TBL = 25")),
              3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT ENTRY_ID) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 27")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM BANK_TRANSFERS WHERE TRANSFER_ID = %1").arg(transfer)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 27 AND SOURCE_ID = %1").arg(transfer)), 5);
    // Vendor 1's invoices are 105 + 40 = 145, and the payment settles them with 140 paid and 5
    // discount, so the balance returns to zero.
    EXPECT_EQ(balance(1), money("-145") + money("145"));
    EXPECT_EQ(F(transfers(), "POSTED").asInteger(), 1);

    // The list's Amount: net pay less the discount.
    const qint64 small = savedPayment(1, {{3, 703, "25", "5"}});
    ASSERT_TRUE(transfers().locate(QStringLiteral("TRANSFER_ID"), small));
    EXPECT_EQ(F(transfers(), "Amount").asMoney(), money("20"));
    // savedPayment has moved the dataset to the small payment, so the first one has to be located
    // again. Its amount in the list is 460 - 5 = 455.
    ASSERT_TRUE(transfers().locate(QStringLiteral("TRANSFER_ID"), transfer));
    EXPECT_EQ(F(transfers(), "Amount").asMoney(), money("455"));

    // Posting a second time is answered with a message and the result Refused, not with an
    // exception. verifyFinished then checks that the scripted message did appear.
    ScopedDialogScript again({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(PostBankTransfer(transfer), TInvoicePostOutcome::Refused);
    again->verifyFinished();
}

// A failure at the third vendor's history: no voucher of any vendor, the
// invoices as saved, the payment unposted; posted once the failure is
// gone.
TEST_F(Transfers, AllVendorsOrNone)
{
    postedInvoice(701, 1, "100");
    postedInvoice(702, 2, "200");
    postedInvoice(703, 3, "300");
    const qint64 transfer = savedPayment(1, {{1, 701, "100", "0"}, {2, 702, "200", "0"}, {3, 703, "300", "0"}});
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_FORCED 'forced failure'"));
    // The trigger looks at the source type as well as the vendor, so it stops the history of a
    // transfer and leaves other history rows of vendor 3 alone. Vendor 3 is on the last line, so
    // that the other two vendors' work may already be under way when the failure comes.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_THIRD FOR VEND_TRANS_HISTORY BEFORE INSERT AS BEGIN"
                                             " IF (NEW.VENDOR_ID = 3 AND NEW.SOURCE_TYPE = 27) THEN EXCEPTION TEST_FORCED; END"));
    // Taken after the invoices were posted and before the attempt, so the later comparison shows
    // whether the failed posting left any trace in the vendors' balances.
    const QList<Money> balances{balance(1), balance(2), balance(3)};
    // A failure in the database comes out as an exception, unlike a refusal by the rules, which
    // returns Refused after a message.
    EXPECT_THROW(PostBankTransfer(transfer), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 27")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VEND_TRANS_HISTORY WHERE SOURCE_TYPE = 27")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 27")), 0);
    for (qint64 invoice : {701, 702, 703})
        EXPECT_EQ(paid(invoice), (QList<Money>{Money(), Money()})) << invoice;
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM BANK_TRANSFERS WHERE TRANSFER_ID = %1").arg(transfer)), 0);
    EXPECT_EQ((QList<Money>{balance(1), balance(2), balance(3)}), balances);

    book.conn().executeDirect(QStringLiteral("DROP TRIGGER TEST_THIRD"));
    // The same transfer is posted again without being saved anew, which shows that the failed
    // attempt left it in a state that can still be posted.
    ASSERT_EQ(PostBankTransfer(transfer), TInvoicePostOutcome::Posted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 27")), 3);
}

// Card payments in EUR: the first makes the card's EUR account (the card
// account's number followed by 978, its cost component 978) and writes a
// 2 / 208 / 27 voucher; the second reuses the account. A transfer from a
// bank of another currency than its invoices is refused before anything
// is written.
TEST_F(Transfers, CardPaymentInEuroMakesTheCardsEuroAccountOnce)
{
    postedInvoice(801, 4, "100");
    postedInvoice(802, 4, "50");
    const QString cardName = book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(cardAccount)).toString();
    // The bank is left empty because savedPayment does not read it when a card is given. The
    // payment's number then becomes the card's masked number.
    const qint64 first = savedPayment({}, {{4, 801, "100", "0"}}, 5);
    EXPECT_EQ(F(transfers(), "TRANSFER_NO").asString(), QStringLiteral("**** 4242"));
    ASSERT_EQ(PostBankTransfer(first), TInvoicePostOutcome::Posted);
    // The placeholder stands for the column, so one text serves the count, the key and the name.
    // The count is asserted first, because the other two make sense only when there is exactly one
    // such account.
    const QString euroAccounts = QStringLiteral("SELECT %1 FROM ACCOUNTS WHERE FINANCIAL_ID = 2300 AND COST_ID = 978");
    ASSERT_EQ(count(euroAccounts.arg(QStringLiteral("COUNT(*)"))), 1);
    const qint64 euro = book.value(euroAccounts.arg(QStringLiteral("ACCOUNT_ID"))).toLongLong();
    const QString euroName = book.value(euroAccounts.arg(QStringLiteral("ACCOUNT_NAME"))).toString();
    // Seven characters cover a four-digit category, a dash and a two-digit branch, the form
    // "2160-01" that the category test below expects. The euro account has to keep this beginning
    // and end in 978.
    EXPECT_TRUE(euroName.startsWith(cardName.left(7)) && euroName.endsWith(QStringLiteral("978"))) << euroName.toStdString();
    EXPECT_EQ(vouchersOf(first).values(), QList<QString>{QStringLiteral("2/208/27")});
    // The amounts are in the invoice's currency: 100 and not 400, although the euro has the rate
    // 4. The credit goes to the card's new euro account and the debit to the euro payable account.
    EXPECT_EQ(voucherLines(QStringLiteral("V.SOURCE_KEY = %1 AND V.CLASS_ID = 27").arg(first)),
              (QHash<qint64, Money>{{euro, money("-100")}, {account(PayableEur), money("100")}}));

    const qint64 second = savedPayment({}, {{4, 802, "50", "0"}}, 5);
    ASSERT_EQ(PostBankTransfer(second), TInvoicePostOutcome::Posted);
    EXPECT_EQ(count(euroAccounts.arg(QStringLiteral("COUNT(*)"))), 1);
    EXPECT_EQ(voucherLines(QStringLiteral("V.SOURCE_KEY = %1 AND V.CLASS_ID = 27").arg(second)).value(euro), money("-50"));

    // A riyal bank paying the euro vendor.
    postedInvoice(803, 4, "70");
    // Saving accepts the mismatch of bank 1 and vendor 4; it is the posting that compares the
    // currencies and refuses.
    const qint64 wrongBank = savedPayment(1, {{4, 803, "70", "0"}});
    ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("Vendor currency is not the same as bank currency")}});
    EXPECT_EQ(PostBankTransfer(wrongBank), TInvoicePostOutcome::Refused);
    refused->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = %1 AND CLASS_ID = 27").arg(wrongBank)), 0);
    EXPECT_EQ(paid(803), (QList<Money>{Money(), Money()}));
}

// The line rules: a card payment's second line takes the first line's
// vendor; the picker leaves out every invoice already on the payment; a
// discount on a partial payment becomes a full payment without discount;
// an overpayment is cut back to what is owed.
TEST_F(Transfers, LineRules)
{
    postedInvoice(701, 1, "100");
    postedInvoice(702, 1, "200");
    // Written straight to the table as posted, because postedInvoice makes invoices of branch 1.
    // With 50 still open and the same vendor, the branch is what keeps 709 out of the picker
    // below.
    exec("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, CURRENCY_ID, ORIGINATOR,"
         " CASH, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT) VALUES (709, 1, :P, :Y, 2, 1, 1, 1, 0, 50, 0, 0, 0, 0)",
         {{QStringLiteral("P"), january}, {QStringLiteral("Y"), book.yearStart()}});
    transfers().insert();
    lines().refresh();
    F(transfers(), "CARD_PAID").setAsInteger(1);
    TransferMethodChosen();
    F(transfers(), "CARD_ID").setAsInteger(5);
    TransferCardChosen();
    lines().append();
    F(lines(), "VENDOR_ID").setAsInteger(1);
    ASSERT_TRUE(LoadTransferLineInvoices());
    TransferLineInvoiceChosen(701, money("100"));
    {
        // 120 is more than the 100 owed, so the check puts the field back to 100 and returns
        // false. The inner block ends this script before the next one is set up.
        ScopedDialogScript cut({{DialogKind::Message, QStringLiteral("Amount was not accepted. It was changed.")}});
        F(lines(), "PAYMENT_AMOUNT").setAsMoney(money("120"));
        EXPECT_FALSE(TransferLineAmountsAccepted());
        cut->verifyFinished();
    }
    EXPECT_EQ(F(lines(), "PAYMENT_AMOUNT").asMoney(), money("100"));
    // The first line is posted into the dataset but not saved to the book. The picker still has to
    // leave out 701, so it must take the unsaved lines of the payment into account.
    lines().post();
    lines().append();
    TransferLineInserted();
    EXPECT_EQ(F(lines(), "VENDOR_ID").asInteger(), 1);
    ASSERT_TRUE(LoadTransferLineInvoices());
    ClientDataSet& open = *sales().cdsOutStandingInvoices;
    EXPECT_FALSE(open.locate(QStringLiteral("INVOICE_ID"), 701));
    EXPECT_FALSE(open.locate(QStringLiteral("INVOICE_ID"), 709)) << "an invoice of another branch";
    EXPECT_TRUE(open.locate(QStringLiteral("INVOICE_ID"), 702));
    TransferLineInvoiceChosen(702, money("200"));
    // 150 + 10 = 160 is less than the 200 owed, so this is not a final payment and cannot carry a
    // discount. The check corrects the line to 200 with no discount and returns false.
    F(lines(), "PAYMENT_AMOUNT").setAsMoney(money("150"));
    F(lines(), "CASH_DISCOUNT").setAsMoney(money("10"));
    ScopedDialogScript corrected({{DialogKind::Message, QStringLiteral("Amount was not accepted. If payment is correct, make sure "
                                                                       "discount is entered only in the final payment.")}});
    EXPECT_FALSE(TransferLineAccepted());
    corrected->verifyFinished();
    EXPECT_EQ(F(lines(), "PAYMENT_AMOUNT").asMoney(), money("200"));
    EXPECT_EQ(F(lines(), "CASH_DISCOUNT").asMoney(), Money());
    lines().cancel();
    // Cancel drops the line being edited, and cancelUpdates drops the first line, which was
    // already posted into the dataset. Nothing of this payment reaches the book.
    lines().cancelUpdates();
    transfers().cancel();
}

// Cards: a card service without bank or fee rate is refused; a card
// service turned into a purchase card forgets its fee and bank; a number
// typed whole is kept as its last four digits.
TEST_F(Transfers, CreditCardRules)
{
    ClientDataSet& cards = *book.dm().cdsCreditCards;
    cards.append();
    EXPECT_EQ(F(cards, "CARD_TYPE").asInteger(), 1) << "a new card is a purchase card";
    F(cards, "DESCRIPTION").setAsString(QStringLiteral("Processing"));
    F(cards, "CARD_TYPE").setAsInteger(0);
    // Reads the kind from the current card, so the field has to be set before the call. Kind 0 is
    // the card service and kind 1 the purchase card.
    CardKindChosen();
    const struct {
        QVariant bank;
        double fee;
    } incomplete[] = {{{}, 2.5}, {1, 0.0}, {{}, 0.0}};
    // Each case has a bank, a fee or neither, but not both. A fee of 0 counts as missing. The bank
    // is cleared explicitly for the null cases, because the value of an earlier round would
    // otherwise remain on the card.
    for (const auto& c : incomplete) {
        c.bank.isNull() ? F(cards, "BANK_ID").clear() : F(cards, "BANK_ID").setValue(c.bank);
        F(cards, "FEE_RATE").setAsFloat(c.fee);
        ScopedDialogScript told({{DialogKind::Message, QStringLiteral("The Bank and the card fee rate are required")}});
        EXPECT_FALSE(CreditCardComplete());
        told->verifyFinished();
    }
    F(cards, "BANK_ID").setAsInteger(1);
    F(cards, "FEE_RATE").setAsFloat(2.5);
    EXPECT_TRUE(CreditCardComplete());
    F(cards, "CARD_TYPE").setAsInteger(1);
    CardKindChosen();
    EXPECT_TRUE(F(cards, "BANK_ID").isNull());
    EXPECT_TRUE(F(cards, "FEE_RATE").isNull());
    CardNumberTyped(QStringLiteral("4111111111111111"));
    // The card has neither bank nor fee now and is complete all the same: the two are required of
    // a card service only.
    EXPECT_TRUE(CreditCardComplete());
    // The key is read while the new card is still being edited, so it is already assigned before
    // the card is saved.
    const qint64 id = F(cards, "CARD_ID").asLargeInt();
    cards.post();
    ASSERT_EQ(cards.applyUpdates(0), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT CARD_NO FROM CREDIT_CARDS WHERE CARD_ID = %1").arg(id)).toString(), QStringLiteral("1111"));
    EXPECT_EQ(MaskedCardNumber(QStringLiteral("1111")), QStringLiteral("**** 1111"));
}

// A posted transfer in its frame: read-only, nothing to post or delete, no
// Owing column, its one posted mark the label.
TEST_F(Transfers, APostedTransferIsReadOnlyInItsFrame)
{
    postedInvoice(701, 1, "100");
    const qint64 transfer = savedPayment(1, {{1, 701, "100", "0"}});
    ASSERT_EQ(PostBankTransfer(transfer), TInvoicePostOutcome::Posted);
    // The frame takes its state from the current transfer when it is built, so the record has to
    // be located first.
    ASSERT_TRUE(transfers().locate(QStringLiteral("TRANSFER_ID"), transfer));
    TfrBankTransDetail frame(nullptr);
    EXPECT_FALSE(frame.EditingIsAllowed);
    EXPECT_TRUE(transfers().readOnly());
    EXPECT_FALSE(frame.btnPost->isEnabled());
    EXPECT_FALSE(frame.btnDelete->isEnabled());
    EXPECT_FALSE(frame.itemsGrid->columns().find(QStringLiteral("Owing"))->visible());
    // The frame is never shown, so isVisible() would be false for everything in it. isVisibleTo()
    // tells whether the label would appear if the frame were shown.
    EXPECT_TRUE(frame.lblStatus->isVisibleTo(&frame));
    EXPECT_FALSE(frame.imgStatus->isVisibleTo(&frame));
    EXPECT_TRUE(frame.OkToClose());
}

// A posted transfer is final in the book for every connection, as a posted
// check is: its lines, amounts, bank and number stay, it is not deleted;
// only its printed and reconciled marks still change. An unposted one
// changes freely.
TEST_F(Transfers, APostedTransferIsFinalInTheBook)
{
    postedInvoice(701, 1, "100");
    postedInvoice(702, 1, "60");
    const qint64 open = savedPayment(1, {{1, 702, "60", "0"}});
    const qint64 transfer = savedPayment(1, {{1, 701, "100", "0"}});
    ASSERT_EQ(PostBankTransfer(transfer), TInvoicePostOutcome::Posted);
    const QVariantMap key{{QStringLiteral("T"), transfer}};
    // The statements go straight to the book, past the frames and datasets, so it is the database
    // itself that has to refuse them. They cover changing, moving, deleting and adding a line, and
    // changing, unposting and deleting the transfer.
    for (const char* change : {"UPDATE BANK_TRANS_ITEMS SET PAYMENT_AMOUNT = 50 WHERE TRANSFER_ID = :T",
                               "UPDATE BANK_TRANS_ITEMS SET TRANSFER_ID = 1 WHERE TRANSFER_ID = :T",
                               "DELETE FROM BANK_TRANS_ITEMS WHERE TRANSFER_ID = :T",
                               "INSERT INTO BANK_TRANS_ITEMS (TRANSFER_ID, ITEM_NO, VENDOR_ID, INVOICE_ID, PAYMENT_AMOUNT)"
                               " VALUES (:T, 9, 1, 702, 10)",
                               "UPDATE BANK_TRANSFERS SET NET_PAY_AMOUNT = 50 WHERE TRANSFER_ID = :T",
                               "UPDATE BANK_TRANSFERS SET BANK_ID = 2 WHERE TRANSFER_ID = :T",
                               "UPDATE BANK_TRANSFERS SET TRANSFER_NO = 'X' WHERE TRANSFER_ID = :T",
                               "UPDATE BANK_TRANSFERS SET POSTED = 0 WHERE TRANSFER_ID = :T",
                               "DELETE FROM BANK_TRANSFERS WHERE TRANSFER_ID = :T"}) {
        try {
            exec(change, key);
            // The failure is recorded without leaving the loop, so the remaining statements are
            // still tried and each gap is reported by its own text.
            ADD_FAILURE() << "went through: " << change;
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("Already posted"))) << change << error.message().toStdString();
        }
    }
    exec("UPDATE BANK_TRANSFERS SET PRINTED = 1, RECONCILED = 1 WHERE TRANSFER_ID = :T", key);
    // The three marks are 1 each, so the sum is 3 only if the two changes were taken and the
    // posted mark was left alone.
    EXPECT_EQ(count(QStringLiteral("SELECT PRINTED + RECONCILED + POSTED FROM BANK_TRANSFERS WHERE TRANSFER_ID = %1").arg(transfer)), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT CAST(SUM(PAYMENT_AMOUNT) AS INTEGER) FROM BANK_TRANS_ITEMS WHERE TRANSFER_ID = %1").arg(transfer)), 100);
    EXPECT_EQ(paid(701), (QList<Money>{money("100"), Money()}));
    // The unposted one still takes a change and goes.
    const QVariantMap openKey{{QStringLiteral("T"), open}};
    exec("UPDATE BANK_TRANS_ITEMS SET PAYMENT_AMOUNT = 50 WHERE TRANSFER_ID = :T", openKey);
    exec("DELETE FROM BANK_TRANSFERS WHERE TRANSFER_ID = :T", openKey);
    // Deleting the transfer takes its lines with it: the line was changed from 60 to 50 a moment
    // ago and is gone without a DELETE of its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BANK_TRANS_ITEMS WHERE TRANSFER_ID = %1").arg(open)), 0);
}

// On a right-to-left screen a card's masked number reads as in English,
// "**** 4242" and not "4242 ****": the card list's column and the payment
// list's number column are drawn left to right at the cell's leading
// (right) edge; the card's number box and the payment's reference are
// left to right.
TEST_F(Transfers, TheMaskedCardNumberReadsLeftToRightInArabic)
{
    postedInvoice(701, 1, "100");
    const qint64 payment = savedPayment(QVariant(), {{1, 701, "100", "0"}}, 5);
    const ArabicInterface arabic(book, true);
    // Paints the grid once and notes the options each column's cell is drawn with, by field name.
    // Only the first cell of a column is kept; the lists here hold one card and one payment, so
    // one row is enough. The normal drawing still takes place.
    const auto drawnCells = [](DBGrid* grid) {
        QMap<QString, QStyleOptionViewItem> drawn;
        grid->onDrawColumnCell = [&drawn](DBGrid& g, DBGrid::DrawCell& cell) {
            if (!drawn.contains(cell.column.fieldName()))
                drawn[cell.column.fieldName()] = cell.option;
            g.defaultDrawColumnCell(cell);
        };
        // repaint() paints at once, whereas update() would wait for the event loop, so the map is
        // filled when the next line runs.
        grid->viewport()->repaint();
        // The handler refers to the local map. It has to be removed before the function returns,
        // or a later paint would write to a map that no longer exists.
        grid->onDrawColumnCell = nullptr;
        return drawn;
    };
    const auto expectLeftToRight = [](const QStyleOptionViewItem& cell) {
        EXPECT_EQ(cell.text, QStringLiteral("**** 4242"));
        EXPECT_EQ(cell.direction, Qt::LeftToRight);
        // AlignAbsolute keeps Qt from mirroring the alignment on a right-to-left screen, so
        // AlignRight really means the right edge. The mask leaves the vertical alignment out of
        // the comparison.
        EXPECT_EQ(cell.displayAlignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute);
    };
    {
        TfrCreditCards list(nullptr);
        list.resize(900, 400);
        list.show();
        // A window that is not yet exposed does not paint, and the drawing handler would then note
        // nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        ASSERT_EQ(list.layoutDirection(), Qt::RightToLeft);
        const auto drawn = drawnCells(list.DBGrid1);
        ASSERT_TRUE(drawn.contains(QStringLiteral("CardNumber")));
        expectLeftToRight(drawn[QStringLiteral("CardNumber")]);
        // An ordinary column still follows the screen's direction, which shows that the exception
        // is limited to the number and not applied to the whole grid.
        EXPECT_EQ(drawn[QStringLiteral("DESCRIPTION")].direction, Qt::RightToLeft);
    }
    {
        // The detail frame shows the current card, so card 5 is located before the frame is built.
        ASSERT_TRUE(book.dm().cdsCreditCards->locate(QStringLiteral("CARD_ID"), 5));
        TfrCreditCardDetail card(nullptr);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        ASSERT_EQ(card.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(card.edCardNo->text(), QStringLiteral("**** 4242"));
        EXPECT_EQ(card.edCardNo->layoutDirection(), Qt::LeftToRight);
    }
    {
        TfrBankTrans list(nullptr);
        list.resize(1100, 400);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        const auto drawn = drawnCells(list.DBGrid1);
        ASSERT_TRUE(drawn.contains(QStringLiteral("TRANSFER_NO")));
        expectLeftToRight(drawn[QStringLiteral("TRANSFER_NO")]);
    }
    ASSERT_TRUE(transfers().locate(QStringLiteral("TRANSFER_ID"), payment));
    TfrBankTransDetail frame(nullptr);
    EXPECT_EQ(frame.dbeReference->text(), QStringLiteral("**** 4242"));
    EXPECT_EQ(frame.dbeReference->layoutDirection(), Qt::LeftToRight);
    ASSERT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    // Beside its caption, on the right.
    EXPECT_EQ(frame.dbeReference->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight);
}

// The bank box of a transfer entered keeps every bank, the one a card
// service pays into (the Euro bank) too: a transfer may go out of it.
TEST_F(Transfers, EnteringTheBankBoxKeepsTheBanksOfCards)
{
    // A card service that pays into bank 2. The bank list is refreshed after the insert, so that
    // it has had the chance to take this card into account.
    exec("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, BANK_ID, FEE_RATE) VALUES (7, 'Visa', 0, 2, 2.5)");
    book.report().UpdateBankLookup();
    ScopedDialogScript silent;
    transfers().insert();
    TfrBankTransDetail frame(nullptr);
    // The focus starts on the period, so that moving it to the bank box below is a real entry and
    // runs whatever is tied to it.
    frame.dbluPeriod->setFocus();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QComboBox& bank = *frame.dbluBanks;
    const int all = bank.count();
    ASSERT_EQ(all, 2);
    // The list is counted before, during and after the focus is in the box. Events are processed
    // after each move, so that work queued by the change of focus is done before the count is
    // taken.
    bank.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(bank.hasFocus());
    EXPECT_EQ(bank.count(), all);
    frame.dbluPeriod->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(bank.count(), all);
    transfers().cancel();
}

// A new card payment's first line in the frame: every cell of the line
// shows its value (none shows a failure of the line's calculation).
TEST_F(Transfers, ANewLineShowsItsCellsInTheFrame)
{
    postedInvoice(701, 1, "100");
    transfers().insert();
    TfrBankTransDetail frame(nullptr);
    F(transfers(), "CARD_PAID").setAsInteger(1);
    // Setting the field from code is not a click, so the handler is called directly, as it is for
    // the card below. The frame's own handlers are tested here, where savedPayment goes round
    // them.
    frame.rgPaymentMethodClick();
    F(transfers(), "CARD_ID").setAsInteger(5);
    frame.dbluCardsClick();
    lines().append();
    F(lines(), "VENDOR_ID").setAsInteger(1);
    TransferLineInvoiceChosen(701, money("100"));
    QAbstractItemModel& cells = *frame.itemsGrid->model();
    QStringList shown;
    // The texts come from the grid's model, as the user would see them. A calculated cell that
    // failed would differ from the expected name, invoice number or amount of 100.00.
    for (int column = 0; column < cells.columnCount(); ++column)
        shown << cells.index(0, column).data().toString();
    EXPECT_EQ(shown.mid(0, 4), (QStringList{QStringLiteral("Gulf Supplies"), QStringLiteral("701"), QStringLiteral("100.00"),
                                           QStringLiteral("100.00")}))
        << shown.join(u'|').toStdString();
    lines().cancel();
    transfers().cancel();
}

// The card record's Accounts page: a new category saved with its account
// of the user's branch; without a number nothing is written.
TEST_F(Transfers, ANewCardCategoryIsSavedWithItsBranchAccount)
{
    NewCardCategory();
    ClientDataSet& categories = *book.dm().cdsFinancial;
    F(categories, "DESCRIPTION").setAsString(QStringLiteral("Second card payable"));
    // The number is checked before anything is written, and the category being edited survives the
    // refusal: the number is filled in below and the same record is saved.
    EXPECT_EQ(thrownMessage([] { SaveCardCategoryAccount(); }), QStringLiteral("The financial category number is required"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE DESCRIPTION = 'Second card payable'")), 0);
    // A number that SetUp does not use for a category, so the new one cannot collide with those
    // already in the book.
    F(categories, "FINANCIAL_ID").setAsInteger(2160);
    const qint64 account = SaveCardCategoryAccount();
    const int branch = CurEmpInt("BRANCH_ID");
    EXPECT_EQ(book.value(QStringLiteral("SELECT FINANCIAL_ID || '|' || BRANCH_ID || '|' || CLASS FROM ACCOUNTS A"
                                        " JOIN FINANCIAL F USING (FINANCIAL_ID) WHERE ACCOUNT_ID = %1").arg(account))
                  .toString(),
              QStringLiteral("2160|%1|1").arg(branch));
    // The branch is padded to two digits, so branch 1 gives a name that begins with "2160-01".
    EXPECT_TRUE(book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(account))
                    .toString()
                    .startsWith(QStringLiteral("2160-%1").arg(branch, 2, 10, QLatin1Char('0'))));
}

// A card file's row: name, kind, bank, fee rate, card number, account,
// and the file's own key.
struct CardRow {
    // A QVariant without a value means that the field is left empty in the file. The order here
    // suits the test tables and is not the order of the file's fields.
    QVariant name, kind, bank, fee, number, account, id;
};

QString writeCardFile(const QString& path, const QList<CardRow>& rows)
{
    ClientDataSet file;
    file.fieldDefs().add(QStringLiteral("CARD_ID"), FieldType::SmallInt, 0);
    // The field takes 400 characters, more than the 200 the import allows. A name of 201 can thus
    // be written to the file, and it is the import that has to refuse it.
    file.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 400);
    file.fieldDefs().add(QStringLiteral("CARD_TYPE"), FieldType::SmallInt, 0);
    file.fieldDefs().add(QStringLiteral("BANK_ID"), FieldType::Integer, 0);
    file.fieldDefs().add(QStringLiteral("FEE_RATE"), FieldType::Float, 0);
    file.fieldDefs().add(QStringLiteral("CARD_NO"), FieldType::String, 40);
    file.fieldDefs().add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt, 0);
    file.createDataSet();
    for (const CardRow& row : rows) {
        file.append();
        // Brings the row into the order in which the fields were defined above. The two lists have
        // to be changed together, as the loop below pairs them by position.
        const QVariant values[] = {row.id, row.name, row.kind, row.bank, row.fee, row.number, row.account};
        for (int i = 0; i < 7; ++i)
            if (!values[i].isNull())
                file.field(i).setValue(values[i]);
        file.post();
    }
    // The content is XML whatever the path's extension, so a test may also name its file
    // "cards.cds".
    file.saveToFile(path, DataFormat::Xml);
    return path;
}

// Reads the book and not the dataset, so cards that are only pending are not counted. The company
// card from SetUp makes the starting count 1.
int cardCount(SalesBook& book)
{
    return book.value(QStringLiteral("SELECT COUNT(*) FROM CREDIT_CARDS")).toInt();
}

// A file of a card service and a purchase card: both saved with keys of
// their own (the file's key ignored), the purchase card keeping the last
// four digits of its number and no bank.
TEST_F(Transfers, TheCardsOfAFileAreImported)
{
    QTemporaryDir folder;
    // Both rows carry the key 5, which the company card already has. If the import used the file's
    // keys, they would clash with each other and with that card. The second row names bank 2,
    // which a purchase card must lose.
    const QString path = writeCardFile(folder.filePath(QStringLiteral("cards.xml")),
                                       {{QStringLiteral("Visa service"), 0, 1, 2.5, {}, account(Bank), 5},
                                        {QStringLiteral("Fleet card"), 1, 2, {}, QStringLiteral("4111 1111 1111 9876"), cardAccount, 5}});
    const CreditCardImport::Result result = CreditCardImport::ImportCards(path);
    EXPECT_EQ(result.taken, 2);
    EXPECT_EQ(result.rejected, 0);
    EXPECT_TRUE(result.rejectedFile.isEmpty());
    // The company card and the two imported ones; the next check shows that card 5 is still the
    // company's.
    EXPECT_EQ(cardCount(book), 3);
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM CREDIT_CARDS WHERE CARD_ID = 5")).toString(),
              QStringLiteral("Company card"));
    // The cast gives the rate two fixed decimals, so that 2.5 compares as the text "2.50".
    EXPECT_EQ(book.value(QStringLiteral("SELECT BANK_ID || '/' || CAST(FEE_RATE AS NUMERIC(5,2)) || '/' || CARD_TYPE"
                                        " FROM CREDIT_CARDS WHERE DESCRIPTION = 'Visa service'")).toString(),
              QStringLiteral("1/2.50/0"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT CARD_NO || '/' || COALESCE(BANK_ID, 'none') || '/' || ACCOUNT_ID"
                                        " FROM CREDIT_CARDS WHERE DESCRIPTION = 'Fleet card'")).toString(),
              QStringLiteral("9876/none/%1").arg(cardAccount));
}

// One refused row and nothing is saved: the refused row is written beside
// the file with its reason, the good row is not.
TEST_F(Transfers, AFileWithARefusedRowImportsNoCard)
{
    // Valid by itself and written ahead of the refused row, so a count that stays at 1 shows that
    // a good row is held back because of a bad one.
    const CardRow good{QStringLiteral("Good card"), 1, {}, {}, QStringLiteral("1234"), cardAccount, {}};
    // The bank and account cases point to numbers the book does not have. The fee cases show that
    // 0.0 is treated like a missing bank. The last name has 201 characters, one more than allowed.
    // The reasons are compared as the beginning of the text.
    const struct {
        CardRow row;
        const char* reason;
    } refusals[] = {
        {{{}, 1, {}, {}, {}, cardAccount, {}}, "The card name is missing"},
        {{QStringLiteral("  "), 1, {}, {}, {}, cardAccount, {}}, "The card name is missing"},
        {{QStringLiteral("Odd kind"), 7, {}, {}, {}, cardAccount, {}}, "The card kind 7 is not known"},
        {{QStringLiteral("No fee"), 0, 1, 0.0, {}, account(Bank), {}}, "The Bank and the card fee rate are required"},
        {{QStringLiteral("No bank"), 0, {}, 2.0, {}, account(Bank), {}}, "The Bank and the card fee rate are required"},
        {{QStringLiteral("Lost bank"), 0, 99, 2.0, {}, account(Bank), {}}, "The bank 99 is not known"},
        {{QStringLiteral("Lost account"), 1, {}, {}, {}, 999999, {}}, "The account 999999 is not known"},
        {{QString(201, u'x'), 1, {}, {}, {}, cardAccount, {}}, "The field DESCRIPTION is longer than 200"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.reason);
        QTemporaryDir folder;
        const QString path = writeCardFile(folder.filePath(QStringLiteral("cards.cds")), {good, refusal.row});
        const CreditCardImport::Result result = CreditCardImport::ImportCards(path);
        // The result counts what was saved, not what was found valid: the file has two rows, yet
        // taken is 0 and rejected is 1.
        EXPECT_EQ(result.taken, 0);
        EXPECT_EQ(result.rejected, 1);
        EXPECT_EQ(cardCount(book), 1);
        // A good row left pending in the dataset would be saved with the next change the user
        // makes to a card, so the dataset has to come out without changes.
        EXPECT_FALSE(book.dm().cdsCreditCards->hasPendingChanges());
        // The name is formed from the file's own name without its extension: "cards.cds" gives
        // "cards.rejected.xml" in the same folder.
        ASSERT_EQ(result.rejectedFile, folder.filePath(QStringLiteral("cards.rejected.xml")));
        ClientDataSet rejected;
        rejected.loadFromFile(result.rejectedFile);
        ASSERT_EQ(rejected.recordCount(), 1);
        rejected.first();
        EXPECT_TRUE(rejected.fieldByName(QStringLiteral("REJECT_REASON")).asString().startsWith(QString::fromLatin1(refusal.reason)))
            << rejected.fieldByName(QStringLiteral("REJECT_REASON")).asString().toStdString();
        EXPECT_EQ(rejected.fieldByName(QStringLiteral("DESCRIPTION")).value(), refusal.row.name);
    }
}

// A name that is not a readable file, a file that is no data packet, and
// a user without the card right: refused before anything is saved.
TEST_F(Transfers, ACardImportRefusedBeforeAnythingIsSaved)
{
    QTemporaryDir folder;
    // A file with nothing wrong in it, kept for the last case, so that the missing right is the
    // only reason left for a refusal.
    const QString good = writeCardFile(folder.filePath(QStringLiteral("cards.xml")),
                                       {{QStringLiteral("Fleet card"), 1, {}, {}, {}, cardAccount, {}}});
    QFile garbage(folder.filePath(QStringLiteral("garbage.cds")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a data packet");
    garbage.close();
    // A folder, a file that does not exist, a file with other content and an empty path. Each has
    // to end in an AppError and leave the number of cards as it was.
    for (const QString& path : {folder.path(), folder.filePath(QStringLiteral("missing.xml")), garbage.fileName(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(CreditCardImport::ImportCards(path), AppError);
        EXPECT_EQ(cardCount(book), 1);
    }
    // The book refuses the second card: the first is not kept either, and
    // the refusal names the book's cause.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'card refused by the book'"));
    // Refuses one card by its name. The import's own checks find nothing wrong with either row, so
    // the failure comes during saving, after the row ahead of it.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_CARD FOR CREDIT_CARDS BEFORE INSERT AS BEGIN"
                                             " IF (NEW.DESCRIPTION = 'Refused') THEN EXCEPTION TEST_REFUSED; END"));
    const QString second = writeCardFile(folder.filePath(QStringLiteral("two.xml")),
                                         {{QStringLiteral("Kept card"), 1, {}, {}, {}, cardAccount, {}},
                                          {QStringLiteral("Refused"), 1, {}, {}, {}, cardAccount, {}}});
    try {
        CreditCardImport::ImportCards(second);
        ADD_FAILURE() << "the refused card was imported";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("card refused by the book"))) << error.message().toStdString();
    }
    EXPECT_EQ(cardCount(book), 1);
    EXPECT_FALSE(book.dm().cdsCreditCards->hasPendingChanges());
    // Changes the user for the rest of the test, so it stands after the cases that need the right
    // to add cards.
    book.logIn(2);
    try {
        CreditCardImport::ImportCards(good);
        ADD_FAILURE() << "a level-1 clerk imported cards";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("You are not allowed to add cards"));
    }
    EXPECT_EQ(cardCount(book), 1);
}

// The card record's Import, English then Arabic: the file picked in the
// dialog, the cards saved and counted in the user's language; a file with
// a refused row names the file of the refused rows.
TEST_F(Transfers, TheCardRecordImportsTheFileTheUserPicks)
{
    const struct {
        bool arabic;
        const char* picker;
        const char* taken;
        const char* refused;
    } languages[] = {{false, "Import cards", "Cards imported: 1", "No card was imported"},
                     {true, "استيراد البطاقات", "البطاقات المستوردة: 1", "لم تستورد أي بطاقة"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        const ArabicInterface arabic(book, language.arabic);
        QTemporaryDir folder;
        // Both rounds write to the same book, so the card's name differs by language and the
        // second import does not repeat the first.
        const QString path = writeCardFile(folder.filePath(QStringLiteral("cards.xml")),
                                           {{language.arabic ? QStringLiteral("Arabic card") : QStringLiteral("English card"), 1,
                                             {}, {}, {}, cardAccount, {}}});
        // The row has no name, so the import refuses it and ends in a warning instead of the
        // count.
        const QString refused = writeCardFile(folder.filePath(QStringLiteral("bad.xml")), {{{}, 1, {}, {}, {}, cardAccount, {}}});
        ASSERT_TRUE(book.dm().cdsCreditCards->locate(QStringLiteral("CARD_ID"), 5));
        TfrCreditCardDetail card(nullptr);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        const int before = cardCount(book);
        {
            // The script answers the file dialog with the path and then expects the message. The
            // Arabic texts are UTF-8 in the source, so they need fromUtf8; fromLatin1 would garble
            // them.
            ScopedDialogScript steps({{DialogKind::OpenFile, QString::fromUtf8(language.picker), DialogAnswer::Ok, path},
                                      {DialogKind::Information, QString::fromUtf8(language.taken)}});
            QTest::mouseClick(card.btnImport, Qt::LeftButton);
            steps->verifyFinished();
        }
        EXPECT_EQ(cardCount(book), before + 1);
        {
            ScopedDialogScript steps({{DialogKind::OpenFile, QString::fromUtf8(language.picker), DialogAnswer::Ok, refused},
                                      {DialogKind::Warning, QString::fromUtf8(language.refused)}});
            QTest::mouseClick(card.btnImport, Qt::LeftButton);
            steps->verifyFinished();
        }
        // The refused file has added nothing: the count is still that of the first import.
        EXPECT_EQ(cardCount(book), before + 1);
    }
}
}
