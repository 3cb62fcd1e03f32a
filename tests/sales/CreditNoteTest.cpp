// Customer returns: the credit note's stock on save, and its posting on the
// ledger's own services: the reversing voucher, the cost given back to the
// layers the sale drew, the customer's history and balance, the returned
// invoice voided and replaced in the same transaction; refusals and
// failures that leave nothing behind.

#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CreditNotePosting.h"
#include "sales/CustInvoicePosting.h"
#include "sales/DocumentVoucher.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "foundation/InetUtl.h"
#include "foundation/ui/SelectRecordForm.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/settings/SettingsStore.h"
#include "sales/ReceivableLists.h"
#include "sales/ui/CustReturnDetailFrame.h"
#include "sales/ui/CustReturnsFrame.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

namespace {
// The numbers serve twice: as category ids, and in SetUp as the account columns of CURRENCY and
// COMPANY. Voucher lines carry the key of the account opened under a category instead, so checks
// on JOURNAL_VOUCHER_ITEMS must go through account() and not compare with these values.
enum Category {
    Cash = 1010,
    Bank = 1020,
    Receivable = 1100,
    Inventory = 1300,
    Payable = 2100,
    Sales = 4000,
    SaleReturns = 4200,
    Discounts = 4300,
    CostOfSale = 5000,
    GainLoss = 4800,
};

// Every test gets its own book with ten accounts, one customer and two parts. The usual path is
// addInvoice, then addNote, which saves and so moves stock, then postNote, which moves the ledger;
// the readers below then query the database directly, so the checks do not depend on what the
// datasets hold in memory.
class CreditNotes : public ::testing::Test {
protected:
    // The database is chosen here because book is built with the fixture, before SetUp or a test
    // body runs; a derived fixture passes another place.
    explicit CreditNotes(TestDatabase::Where where = TestDatabase::Where::Embedded) : book(where) {}

    // Accounts come first, then the currency, rate and company rows that name them, then customer
    // and parts, then the sales module. The refreshes stand last because they load what the plain
    // SQL above has written.
    void SetUp() override
    {
        year = QDate::currentDate().year();
        // A period is stored as its end date, so 31 January stands for the first period of the
        // year. The balance checks read PERIOD1_BALANCE for the same reason.
        january = QDate(year, 1, 31);
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Cash, "Cash", 1}, {Bank, "Bank", 1}, {Receivable, "Receivable", 1}, {Inventory, "Inventory", 1},
                          {Payable, "Refunds", 2},     {Sales, "Sales", 3},           {SaleReturns, "Returns", 3},
                          {Discounts, "Discounts", 3}, {CostOfSale, "COS", 4},        {GainLoss, "Gain/loss", 4}};
        for (const auto& c : categories) {
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
            // addAccount gives back the key of the new account, which voucher lines will carry.
            // The map keeps it under the category so that a test can ask for it by a readable
            // name.
            accounts.insert(c.id, book.addAccount(c.id, 1));
        }
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, ACC_PAY_ACCOUNT_ID = 2100, ACC_REC_DIS_ACC_ID = 4300,"
             " CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800 WHERE CURRENCY_ID = 1");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        // Cost method 2 keeps costs in layers that sales draw from; the test of the average cost
        // switches to 1 for its second half. The four accounts supply inventory, sales, cost of
        // sale and returns for the vouchers.
        exec("UPDATE COMPANY SET COST_CALC_METHOD = 2, VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4000,"
             " VEND_PART_SALE_COST_ACC = 5000, VEND_PART_SALE_RETURN = 4200");
        book.addCustomer(1, QStringLiteral("Local customer"));
        book.addPart(1, QStringLiteral("P1"));
        book.addPart(2, QStringLiteral("P2"));
        book.createSales();
        // Rows changed by SQL do not reach a dataset that has already read its records. Without
        // these refreshes the posting could work with a currency, rate or company row lacking the
        // accounts set above.
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        book.mis().cdsCompany->refresh();
        // The services sit behind a reference shared by the whole test program. Setting the
        // defaults both here and in TearDown keeps a service replaced in one test from reaching
        // the next, even if that test stops halfway.
        PostingLedgerServices() = LedgerPostingServices();
    }
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    qint64 account(int category) const { return accounts.value(category); }
    // Also used to read a single integer column such as POSTED or VOID. A null converts to 0, so
    // an expected 0 does not tell an unset column from a stored zero.
    int count(const QString& sql) { return book.value(sql).toInt(); }
    // SUM over no rows gives null in SQL, which becomes a zero amount here. A voucher without a
    // line on some account therefore reads as zero, and where the absence of a row matters the
    // tests add a COUNT(*).
    Money money(const QString& sql)
    {
        const QVariant v = book.value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }

    // A posted invoice of branch 1 in January, in store 1, with its items
    // (part, quantity, price); as written by the invoice posting when post
    // is set, else its rows alone (posted, unless said otherwise).
    void addInvoice(qint64 id, const QVariantMap& columns, const QList<std::tuple<qint64, const char*, const char*>>& items,
                    bool post)
    {
        // The values an invoice needs whatever the test is about, keyed by parameter name. With
        // post set the row starts unposted, because the posting itself has to turn POSTED to 1.
        QVariantMap values{{QStringLiteral("ID"), id},         {QStringLiteral("PERIOD"), january},
                           {QStringLiteral("YEAR"), book.yearStart()}, {QStringLiteral("CASH"), 0},
                           {QStringLiteral("POSTED"), post ? 0 : 1},   {QStringLiteral("DESCRIPTION"), QStringLiteral("Tower parts")}};
        // The amount is the plain sum of quantity x price, for example 2 x 10 + 3 x 20 + 3 x 5 =
        // 95. The leading :: is needed: inside the fixture the member money(), which takes a
        // query, hides the free function that makes an amount from text.
        Money amount;
        for (const auto& [part, quantity, price] : items)
            amount += ::money(price).multipliedBy(::money(quantity));
        values.insert(QStringLiteral("AMOUNT"), QVariant::fromValue(amount));
        QString names = QStringLiteral("INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, STORE_ID, CURRENCY_ID, ORIGINATOR,"
                                       " VOID, CC_CURRENCY, ENTRY_DATE, CASH, POSTED, DESCRIPTION, AMOUNT");
        QString params = QStringLiteral(":ID, 1, :PERIOD, :YEAR, 1, 1, 1, 1, 0, 682, :PERIOD, :CASH, :POSTED, :DESCRIPTION, :AMOUNT");
        // A key that is already among the fixed values only replaces the value: CASH = 1 overrides
        // the 0 above. A new key such as COST_ID is also added to the column list and the
        // parameter list, so it must be spelled exactly like the column.
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            if (!values.contains(it.key())) {
                names += QStringLiteral(", ") + it.key();
                params += QStringLiteral(", :") + it.key();
            }
            values.insert(it.key(), it.value());
        }
        book.conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (%1) VALUES (%2)").arg(names, params), values);
        // Items are numbered from 1 in the order given. ChosenInvoiceFillsTheNote relies on this:
        // its stocked part is listed second and is expected to keep number 2.
        int itemNo = 0;
        for (const auto& [part, quantity, price] : items)
            book.conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                               " VALUES (:ID, :NO, :PART, :Q, :P, 0)"),
                                {{QStringLiteral("ID"), id},
                                 {QStringLiteral("NO"), ++itemNo},
                                 {QStringLiteral("PART"), part},
                                 {QStringLiteral("Q"), QVariant::fromValue(::money(quantity))},
                                 {QStringLiteral("P"), QVariant::fromValue(::money(price))}});
        // PostCustomerInvoice takes no key and works on the dataset's current row, so the new
        // invoice has to be loaded and located first. A failed ASSERT here leaves this helper but
        // not the calling test, which goes on with its next line.
        if (post) {
            open(book.sales().cdsCustomers);
            open(book.sales().cdsCustInvoices);
            ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), id));
            ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted);
        }
    }
    // A dataset that is already open is read again, since the tests write many of their rows by
    // SQL behind its back.
    static void open(ClientDataSet* set) { set->active() ? set->refresh() : set->open(); }

    // A new note for the invoice with its lines (part, quantity, price),
    // saved as the frame saves it; its key.
    qint64 addNote(qint64 invoice, const QList<std::tuple<qint64, const char*, const char*>>& items, int refundMethod = 4,
                   const char* discount = "0")
    {
        // The note is built through the same two datasets the frame uses and not by SQL, so that
        // SaveCreditNote finds it as pending changes and moves the stock. Header and lines stay
        // positioned on it afterwards, which SaveMovesTheReturnedQuantitiesOnHand uses to edit a
        // line.
        open(book.sales().cdsCreditNotes);
        ClientDataSet& header = *book.sales().cdsCreditNotes;
        ClientDataSet& lines = *book.sales().cdsCreditNoteItems;
        if (!lines.active())
            lines.open();
        header.append();
        header.fieldByName(QStringLiteral("INVOICE_ID")).setAsLargeInt(invoice);
        header.fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        header.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
        header.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(1);
        header.fieldByName(QStringLiteral("ORIGINATOR")).setAsInteger(1);
        // The values met in these tests: 2 is what the list calls coupons, 3 is a refund still
        // owed, 4 is refunded. The default of 4 therefore leaves nothing for PayCreditNoteRefund
        // to pay.
        header.fieldByName(QStringLiteral("REFUND_METHOD")).setAsInteger(refundMethod);
        header.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(::money(discount));
        // AMOUNT is the sum of the lines before the discount. With lines of 2 x 10 and a discount
        // of 3, it holds 20, and the 3 is taken off when the note is posted.
        Money amount;
        for (const auto& [part, quantity, price] : items)
            amount += ::money(price).multipliedBy(::money(quantity));
        header.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(amount);
        // The header row goes in before its lines, so that the lines are added to a note that
        // exists in the dataset.
        header.post();
        for (const auto& [part, quantity, price] : items) {
            lines.append();
            lines.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
            lines.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money(quantity));
            lines.fieldByName(QStringLiteral("PRICE")).setAsMoney(::money(price));
            lines.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(Money());
            lines.post();
        }
        // Read while the header still stands on the new note. SaveCreditNote takes no key either
        // and saves the note that is current.
        const qint64 id = header.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt();
        SaveCreditNote();
        return id;
    }
    // Datasets are read again and the note located, because PostCreditNote works on the current
    // row. The check on locate is an EXPECT since an ASSERT cannot be used in a function that
    // returns a value.
    TInvoicePostOutcome postNote(qint64 id)
    {
        open(book.sales().cdsCustomers);
        open(book.sales().cdsCreditNotes);
        EXPECT_TRUE(book.sales().cdsCreditNotes->locate(QStringLiteral("CREDIT_NOTE_ID"), id));
        return PostCreditNote();
    }
    // Class 29 is used both by the voucher that posts a note and by the one that pays its refund.
    // The query expects one row, so it suits a note with one of the two, as in the tests here.
    // Without a voucher it gives 0, hence the ASSERT_GT where it matters.
    qint64 noteVoucher(qint64 note)
    {
        return book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE CLASS_ID = 29 AND SOURCE_KEY = %1").arg(note))
            .toLongLong();
    }
    // Debits are positive and credits negative, so a balanced voucher sums to zero. Several lines
    // on one account are added together, and no line at all reads as zero.
    Money onAccount(qint64 voucher, int category)
    {
        return money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                         .arg(voucher)
                         .arg(account(category)));
    }
    Money onHand(int part)
    {
        return money(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 1 AND PART_ID = %1").arg(part));
    }
    // What is still left in a cost layer. A sale lowers it and writes a drawing; a return raises
    // it again and lowers or deletes that drawing.
    Money layerQuantity(qint64 layer)
    {
        return money(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COSTS WHERE ENTRY_ID = %1").arg(layer));
    }
    // How much the given entry took from the given layer. A deleted drawing reads as zero, the
    // same as one reduced to zero, so a test that needs the row gone counts rows as well.
    Money drawing(qint64 entry, qint64 layer)
    {
        return money(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = %1 AND COST_ENTRY_ID = %2")
                         .arg(entry)
                         .arg(layer));
    }
    // Layers 1 (cost 10) and 2 (cost 12) of part 1, emptied by drawings
    // of entry 900: 4 from layer 1 and 3 from layer 2.
    void addDrawnLayers(qint64 entry = 900)
    {
        // Both layers stand at 0 because the 7 units sold came from them: 4 x 10 + 3 x 12 = 76 of
        // cost. An invoice is tied to these drawings by carrying the entry number in its COST_ID.
        exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (1, :A, 1, 10, 0)",
             {{QStringLiteral("A"), account(Inventory)}});
        exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (2, :A, 1, 12, 0)",
             {{QStringLiteral("A"), account(Inventory)}});
        exec("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY) VALUES (:E, 1, 1, 4)",
             {{QStringLiteral("E"), entry}});
        exec("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY) VALUES (:E, 1, 2, 3)",
             {{QStringLiteral("E"), entry}});
    }

    // Declared before book, so it is built first and destroyed last and a dialog script is in
    // force for the book's whole life. Tests that expect a dialog put their own script in an inner
    // block.
    ScopedDialogScript dialogs;
    SalesBook book;
    int year = 0;
    // The period end used for invoices and notes alike, set in SetUp from the current year.
    QDate january;
    // Category number to account key, filled in SetUp and read through account().
    QHash<int, qint64> accounts;
};

// The same book on the test server, when the test script started one.
class ClerkCreditNotes : public CreditNotes {
protected:
    // The choice falls in the constructor because the book is opened there, before the test body
    // can skip. Without a server the fixture still opens on the embedded database, and the test
    // then skips itself.
    ClerkCreditNotes()
        : CreditNotes(qEnvironmentVariableIsEmpty("ORBLEK_TEST_FB_SERVER") ? TestDatabase::Where::Embedded
                                                                           : TestDatabase::Where::Server)
    {
    }
};
}

// Invoice 5 x 10.0000 of one stocked part drawn at 6.0000 (FIFO), on
// credit, unpaid; a note for 2 units saved and posted.
TEST_F(CreditNotes, NoteReversesTheSaleAndReplacesTheInvoice)
{
    // Ten units at cost 6 go into the layers and the invoice draws 5 of them, leaving 5. After the
    // return of 2 the layers must hold 7, and the cost taken back is 2 x 6 = 12.
    book.dm().AddPartToCostLayers(::money("6"), ::money("10"), 1, account(Inventory));
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 5)");
    addInvoice(501, {}, {{1, "5", "10"}}, true);
    // Taken after the invoice was posted, so the difference checked later is the note's effect
    // alone.
    const Money balanceBefore = money(QStringLiteral("SELECT PERIOD1_BALANCE FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = 1"));

    const qint64 note = addNote(501, {{1, "2", "10"}});
    // Stock moves when the note is saved, before it is posted: 5 on hand plus the 2 returned.
    // Posting must not add them a second time.
    EXPECT_EQ(onHand(1), ::money("7"));
    ASSERT_EQ(postNote(note), TInvoicePostOutcome::Posted);

    const qint64 voucher = noteVoucher(note);
    ASSERT_GT(voucher, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID FROM JOURNAL_VOUCHERS"
                                        " WHERE VOUCHER_ID = %1")
                             .arg(voucher))
                  .toString(),
              QStringLiteral("3/303/29"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toString(),
              QStringLiteral("AR CREDIT NOTE ( %1); For Invoice: 501").arg(note));
    // The sale is undone in four lines: returns +20 against receivable -20 at the selling price,
    // inventory +12 against cost of sale -12 at the cost drawn. Receivable is the counter account
    // because the invoice was on credit and unpaid.
    EXPECT_EQ(onAccount(voucher, SaleReturns), ::money("20"));
    EXPECT_EQ(onAccount(voucher, Receivable), ::money("-20"));
    EXPECT_EQ(onAccount(voucher, CostOfSale), ::money("-12"));
    EXPECT_EQ(onAccount(voucher, Inventory), ::money("12"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), 4);
    EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), Money());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE SOURCE_TYPE = 29 AND SOURCE_ID = %1"
                                   " AND AMOUNT = -20 AND JOR_VOUCH_ID = %2")
                        .arg(note)
                        .arg(voucher)),
              1);
    // The customer owes 20 less in the first period, matching the history line of -20 above.
    EXPECT_EQ(money(QStringLiteral("SELECT PERIOD1_BALANCE FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = 1")) - balanceBefore,
              ::money("-20"));
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT REFUND_METHOD FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT VOID FROM CUST_INVOICES WHERE INVOICE_ID = 501")), 1);
    // The two units are in their layer again.
    EXPECT_EQ(money(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS WHERE PART_ID = 1")), ::money("7"));

    // The returned invoice is not changed beyond being voided. A new invoice carries what the
    // customer keeps, and the two point at each other through NEW_INVOICE_ID on the note and
    // CREDIT_NOTE_ID on the invoice.
    const qint64 replacement =
        book.value(QStringLiteral("SELECT NEW_INVOICE_ID FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)).toLongLong();
    ASSERT_GT(replacement, 0);
    EXPECT_NE(replacement, 501);
    EXPECT_EQ(count(QStringLiteral("SELECT CREDIT_NOTE_ID FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), note);
    EXPECT_EQ(count(QStringLiteral("SELECT VOID FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), 1);
    // The invoice's 50 less the 20 returned. The single item row below agrees with it: 5 - 2 = 3
    // units at the old price of 10.
    EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), ::money("30"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)).toString(),
              QStringLiteral("Tower parts (Replacement of: 501)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1").arg(replacement)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 AND PART_ID = 1 AND QUANTITY = 3"
                                   " AND PRICE = 10")
                        .arg(replacement)),
              1);
    // The note's related records hang on one entry number. Two rows are expected under it, one
    // with the voucher's key (table 25) and one with the replacement's (table 23), so the count
    // fails if either is absent or doubled.
    const qint64 entry =
        book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)).toLongLong();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND I_AM_TBL = 29"
                                   " AND ((RELEATED_TBL = 25 AND RELEATED_REC = %2) OR (RELEATED_TBL = 23 AND RELEATED_REC = %3))")
                        .arg(entry)
                        .arg(voucher)
                        .arg(replacement)),
              2);
    // The invoice list shows both as the database holds them, with nothing
    // left to apply; the note's list shows it posted.
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    // The posting writes through its own transaction, so the list has to show the new state
    // without holding it as pending edits. A change left here would be sent to the database again
    // by the next apply.
    EXPECT_EQ(invoices.changeCount(), 0);
    EXPECT_EQ(invoices.lookup(QStringLiteral("INVOICE_ID"), 501, QStringLiteral("VOID")).toInt(), 1);
    // Several field names joined by semicolons give a list of values in the same order, which the
    // indexes below rely on.
    const QVariantList listed = invoices.lookup(QStringLiteral("INVOICE_ID"), replacement,
                                                QStringLiteral("VOID;CREDIT_NOTE_ID;AMOUNT;DESCRIPTION")).toList();
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0].toInt(), 0);
    EXPECT_EQ(listed[1].toLongLong(), note);
    EXPECT_EQ(listed[2].value<Money>(), ::money("30"));
    EXPECT_EQ(listed[3].toString(), QStringLiteral("Tower parts (Replacement of: 501)"));
    EXPECT_EQ(book.sales().cdsCreditNotes->lookup(QStringLiteral("CREDIT_NOTE_ID"), note, QStringLiteral("POSTED")).toInt(), 1);
    // Posted once: a second posting is refused, and the saved note is read-only.
    {
        // The posting answers a second attempt with a message and a Refused outcome, not with an
        // exception. The inner block ends this script before the check that follows it.
        ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("Already posted")}});
        EXPECT_EQ(postNote(note), TInvoicePostOutcome::Refused);
    }
    // postNote left the dataset on the posted note, so this tries to save exactly that one. A save
    // that went through would move stock again.
    EXPECT_THROW(SaveCreditNote(), AppError);
}

// Drawings of 3 from the newer layer (cost 12) and 4 from the older (cost
// 10); 5 returned: the newer drawing goes and its layer gets 3 back, the
// older keeps 2 and its layer gets 2: a cost of 56 back into inventory.
TEST_F(CreditNotes, GiveBackWalksTheDrawingsNewestLayerFirst)
{
    addDrawnLayers();
    // COST_ID 900 leads the posting from the invoice to its drawings. The invoice is written as
    // already posted, so no layers are drawn for it a second time.
    addInvoice(502, {{QStringLiteral("COST_ID"), 900}}, {{1, "7", "20"}}, false);
    const qint64 note = addNote(502, {{1, "5", "20"}});
    ASSERT_EQ(postNote(note), TInvoicePostOutcome::Posted);
    // The drawing of 3 is used up entirely and its row is deleted; the one on layer 1 is only
    // lowered from 4 to 2. In all 3 + 2 = 5 units return to their layers.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = 900 AND COST_ENTRY_ID = 2")), 0);
    EXPECT_EQ(layerQuantity(2), ::money("3"));
    EXPECT_EQ(drawing(900, 1), ::money("2"));
    EXPECT_EQ(layerQuantity(1), ::money("2"));
    const qint64 voucher = noteVoucher(note);
    // 3 x 12 + 2 x 10 = 56. Walking from the oldest layer would give 4 x 10 + 1 x 12 = 52, so the
    // amount also proves the direction of the walk.
    EXPECT_EQ(onAccount(voucher, Inventory), ::money("56"));
    EXPECT_EQ(onAccount(voucher, CostOfSale), ::money("-56"));
    // The posting must leave this set empty, since rows remaining in it would still be there when
    // the next document is posted.
    EXPECT_TRUE(book.dm().cdsSoldPartCostInfo->isEmpty());
}

// An order's invoice: its three shipments drew 2 each from one layer; 3
// returned are given back exactly once: the first shipment's drawing goes,
// the second keeps 1, the third is untouched.
TEST_F(CreditNotes, OrderShipmentsGiveBackExactlyTheReturnedQuantity)
{
    exec("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY) VALUES (5, :A, 1, 7, 0)",
         {{QStringLiteral("A"), account(Inventory)}});
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED) VALUES (70, 1, 1, 1, 1)");
    // Each shipment uses its own number as COST_ID and draws 2 units under it. The invoice below
    // has an ORDER_ID and no COST_ID, so the drawings can be reached only through the order's
    // shipments.
    for (int shipment : {81, 82, 83}) {
        exec("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, POSTED, COST_ID) VALUES (:S, 70, :P, :Y, 1, :S)",
             {{QStringLiteral("S"), shipment}, {QStringLiteral("P"), january}, {QStringLiteral("Y"), book.yearStart()}});
        exec("INSERT INTO INVENTORY_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, COST_ENTRY_ID, QUANTITY) VALUES (:S, 1, 5, 2)",
             {{QStringLiteral("S"), shipment}});
    }
    addInvoice(503, {{QStringLiteral("ORDER_ID"), 70}}, {{1, "6", "20"}}, false);
    const qint64 note = addNote(503, {{1, "3", "20"}});
    ASSERT_EQ(postNote(note), TInvoicePostOutcome::Posted);
    // The 3 returned are shared out over the entries: 2 from shipment 81, 1 from 82, none from 83.
    // If the full 3 were asked of each shipment, every drawing would be emptied and the layer
    // would get 6.
    EXPECT_EQ(layerQuantity(5), ::money("3"));
    EXPECT_EQ(drawing(81, 5), Money());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = 81")), 0);
    EXPECT_EQ(drawing(82, 5), ::money("1"));
    EXPECT_EQ(drawing(83, 5), ::money("2"));
    // 3 units at the layer's cost of 7.
    EXPECT_EQ(onAccount(noteVoucher(note), Inventory), ::money("21"));
}

// A walk that ends with quantity left names the part and gives nothing
// back; an average-cost part takes its quantity back at the cost drawn
// and keeps the last cost when the row comes back to nothing.
TEST_F(CreditNotes, GiveBackFailsWithQuantityLeftAndKeepsTheAverageCost)
{
    addDrawnLayers();
    {
        // The block ends without a commit, so what the walk has already given back is undone with
        // the transaction. The checks after the block see the layers as before.
        TPostingTransaction transaction;
        // Receives the inventory account of the returned cost. Inside this block the name hides
        // the fixture's account() method.
        qint64 account = 0;
        try {
            // The drawings of entry 900 hold 4 + 3 = 7 units, so asking for 8 leaves 1 over once
            // the walk is through.
            RestorePartCostLayers({900}, 1, ::money("8"), account);
            ADD_FAILURE() << "no failure";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().endsWith(QStringLiteral("part no: 1"))) << error.message().toStdString();
        }
    }
    EXPECT_EQ(layerQuantity(2), Money());
    EXPECT_EQ(drawing(900, 2), ::money("3"));

    // The method is read from the company dataset, so the changed row takes effect only after the
    // refresh.
    exec("UPDATE COMPANY SET COST_CALC_METHOD = 1");
    book.mis().cdsCompany->refresh();
    // The average row starts below zero, at -4, and the 4 units returned bring it to exactly 0. At
    // quantity 0 there is nothing to average over, so the row has to keep its cost of 9.
    exec("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY) VALUES (2, :A, 9, -4)",
         {{QStringLiteral("A"), account(Inventory)}});
    exec("INSERT INTO INVENT_AVRG_PART_COST_DRAWINGS (ENTRY_ID, PART_ID, INVENTORY_ID, UNIT_COST) VALUES (910, 2, :A, 8)",
         {{QStringLiteral("A"), account(Inventory)}});
    TPostingTransaction transaction;
    qint64 inventory = 0;
    // The cost comes from the drawing and not from the average row: 4 x 8 = 32, where the row's
    // own cost would give 36.
    EXPECT_EQ(RestorePartCostLayers({910}, 2, ::money("4"), inventory), ::money("32"));
    // Without the commit the give-back would be undone at the end of the transaction, as in the
    // first half of this test.
    transaction.commit();
    EXPECT_EQ(inventory, account(Inventory));
    EXPECT_EQ(money(QStringLiteral("SELECT QUANTITY FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = 2")), Money());
    EXPECT_EQ(money(QStringLiteral("SELECT COST FROM INVENTORY_PART_AVRG_COSTS WHERE PART_ID = 2")), ::money("9"));
}

// A failure at the replacement step leaves the note unposted, the invoice
// not void, no voucher and the layers as they were; a closed period is
// refused before anything is written.
TEST_F(CreditNotes, FailureOrClosedPeriodLeavesNothing)
{
    // The exception has to exist before the trigger that names it can be created.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REPLACEMENT 'refused replacement'"));
    book.conn().executeDirect(QStringLiteral(
        "CREATE TRIGGER TEST_REPLACEMENT FOR CUST_INVOICES BEFORE UPDATE AS BEGIN"
        " IF (NEW.CREDIT_NOTE_ID IS NOT NULL AND NEW.REMARKS = 'fail') THEN EXCEPTION TEST_REPLACEMENT; END"));
    addDrawnLayers();
    // The remark is what arms the trigger. It fires on updating an invoice that has both this
    // remark and a credit note key, so the failure comes when the replacement, carrying the
    // returned invoice's remark, is being completed and other writes of the posting have been
    // made.
    addInvoice(504, {{QStringLiteral("COST_ID"), 900}, {QStringLiteral("REMARKS"), QStringLiteral("fail")}}, {{1, "7", "20"}}, false);
    const qint64 note = addNote(504, {{1, "5", "20"}});
    // Run after the failure and again after the refusal. One invoice in the table means no
    // replacement stayed behind, and layers at 0 with the drawing still at 3 mean the cost given
    // back was undone too.
    const auto nothingWritten = [&] {
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT VOID FROM CUST_INVOICES WHERE INVOICE_ID = 504")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES")), 1);
        EXPECT_EQ(layerQuantity(1), Money());
        EXPECT_EQ(layerQuantity(2), Money());
        EXPECT_EQ(drawing(900, 2), ::money("3"));
    };
    // The error reaches the caller here, while a refusal shows a message and returns an outcome.
    // The note stays unposted, so the same note can be used for the second half.
    EXPECT_THROW(postNote(note), AppError);
    nothingWritten();
    // The trigger is still in place. Getting the message about the period instead of an exception
    // shows that the period is checked before the replacement is attempted.
    book.shutPeriods(1, january);
    {
        ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("The period is closed")}});
        EXPECT_EQ(postNote(note), TInvoicePostOutcome::Refused);
    }
    nothingWritten();
}

// Cash invoice: the pay account is the counter, the money paid back is a
// second history line, the balance stays. A credit invoice the customer
// paid: the refund owed. The discount is taken back once.
TEST_F(CreditNotes, CounterFollowsHowTheInvoiceWasPaid)
{
    exec("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('CustOnTimePayDiscount', 0, 0)");
    // In each case 2 of 5 units at 10 come back, and what varies is who is credited. The invoice
    // keys are spaced because a replacement takes the next free key, so 5110 followed directly by
    // 5111 would collide.
    const struct {
        qint64 invoice;
        QVariantMap columns;
        const char* discount;
        Category counter;
        const char* counterAmount;
        int historyLines;
        const char* balance;
    } cases[] = {
        {5110, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}, {QStringLiteral("PAY_ACC_ID"), account(Cash)},
               {QStringLiteral("PAYMENT"), QVariant::fromValue(::money("50"))}},
         "0", Cash, "-20", 2, "0"},
        {5120, {{QStringLiteral("PAYMENT"), QVariant::fromValue(::money("50"))}}, "0", Payable, "-20", 1, "-20"},
        {5130, {{QStringLiteral("ONTIME_PAY_DISCOUNT"), QVariant::fromValue(::money("3"))}}, "3", Receivable, "-17", 1, "-17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        // The three cases share one customer. Clearing the totals lets each balance be checked as
        // an absolute figure.
        exec("DELETE FROM CUST_ACC_TOTALS");
        addInvoice(c.invoice, c.columns, {{1, "5", "10"}}, false);
        const qint64 note = addNote(c.invoice, {{1, "2", "10"}}, 4, c.discount);
        ASSERT_EQ(postNote(note), TInvoicePostOutcome::Posted);
        const qint64 voucher = noteVoucher(note);
        // Paid in cash, the 20 leaves the invoice's pay account; paid on credit terms, it becomes
        // a refund owed; unpaid with a discount of 3, the customer's debt falls by 20 - 3 = 17.
        EXPECT_EQ(onAccount(voucher, c.counter), ::money(c.counterAmount));
        // The discount given on the sale is credited back, so the third voucher balances as 20 -
        // 17 - 3 = 0. For the other two cases the expected amount is zero, meaning no effect on
        // that account.
        EXPECT_EQ(onAccount(voucher, Discounts), -::money(c.discount));
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), Money());
        // The cash case has two lines, the return and the money paid out, which cancel and leave
        // the balance at 0. The credit cases have the return alone, so their balance moves by its
        // amount.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_TRANS_HISTORY WHERE SOURCE_ID = %1").arg(note)), c.historyLines);
        EXPECT_EQ(money(QStringLiteral("SELECT SUM(PERIOD1_BALANCE) FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = 1")), ::money(c.balance));
        EXPECT_EQ(money(QStringLiteral("SELECT DISCOUNT FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)), ::money(c.discount));
    }
}

// Save stock: lines of 3 and 2 go back on hand; 3 changed to 1 takes 3
// out and puts 1 in; deleting the note takes the rest out.
TEST_F(CreditNotes, SaveMovesTheReturnedQuantitiesOnHand)
{
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 10)");
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 2, 10)");
    addInvoice(520, {}, {{1, "5", "10"}, {2, "5", "10"}}, false);
    // The invoice was written by SQL and moves no stock here, so the changes come from the note
    // alone: 10 + 3 = 13 and 10 + 2 = 12.
    addNote(520, {{1, "3", "10"}, {2, "2", "10"}});
    EXPECT_EQ(onHand(1), ::money("13"));
    EXPECT_EQ(onHand(2), ::money("12"));
    ClientDataSet& lines = *book.sales().cdsCreditNoteItems;
    ASSERT_TRUE(lines.locate(QStringLiteral("PART_ID"), 1));
    // The save has to work from the difference between stored and edited line: 13 - 3 + 1 = 11.
    // Adding the new quantity without taking out the old one would give 14. Part 2 is not edited
    // and must stay at 12.
    lines.edit();
    lines.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money("1"));
    lines.post();
    SaveCreditNote();
    EXPECT_EQ(onHand(1), ::money("11"));
    EXPECT_EQ(onHand(2), ::money("12"));
    // Deletes the current note and takes out what its lines last put in: 1 of part 1 and 2 of part
    // 2, back to 10 each.
    DeleteCreditNote();
    EXPECT_EQ(onHand(1), ::money("10"));
    EXPECT_EQ(onHand(2), ::money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CREDIT_NOTES")), 0);
}

// A refund still owed (balance 120) paid from bank 3: the currency's
// payable account debited and the bank's credited by 120, the method
// "Refunded"; no bank chosen writes nothing and keeps "For refund".
TEST_F(CreditNotes, RefundVoucherPaysTheOwedRefundFromTheBank)
{
    const qint64 bankAccount = account(Bank);
    exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (3, 'B', '100-1', :A)", {{QStringLiteral("A"), bankAccount}});
    // The invoice of 20 x 10 is fully paid, so the 12 x 10 returned is money owed to the customer.
    // The refund is paid by PayCreditNoteRefund directly, without posting the note, and the only
    // voucher found is the refund's.
    addInvoice(530, {{QStringLiteral("PAYMENT"), QVariant::fromValue(::money("200"))}}, {{1, "20", "10"}}, false);
    const qint64 note = addNote(530, {{1, "12", "10"}}, 3);
    const auto method = [&] {
        return count(QStringLiteral("SELECT REFUND_METHOD FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note));
    };
    {
        ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("No selection, cash account will be used")}});
        // Bank 0 stands for no choice. Despite the wording of the message nothing is paid, as the
        // unchanged method and the empty voucher table show.
        EXPECT_EQ(PayCreditNoteRefund(note, 0), TInvoicePostOutcome::Refused);
    }
    EXPECT_EQ(method(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);

    ASSERT_EQ(PayCreditNoteRefund(note, 3), TInvoicePostOutcome::Posted);
    EXPECT_EQ(method(), 4);
    const qint64 voucher = noteVoucher(note);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher))
                    .toString()
                    .startsWith(QStringLiteral("AR CREDIT NOTE PAYMENT ADJUSTMENT ( ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), 2);
    EXPECT_EQ(onAccount(voucher, Payable), ::money("120"));
    EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                        .arg(voucher)
                        .arg(bankAccount)),
              ::money("-120"));
    {
        // The first payment set the method to 4, which is what stops a second refund on the same
        // note.
        ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("Refund was given")}});
        EXPECT_EQ(PayCreditNoteRefund(note, 3), TInvoicePostOutcome::Refused);
    }
}

// Part 1 sold as 2 x 10 and 3 x 20, part 2 as 3 x 5; 1 of part 1 and all
// of part 2 returned: the replacement keeps 4 of part 1 at the
// quantity-weighted 16.0000 and nothing of part 2. Returning more than
// was sold is refused before anything is written.
TEST_F(CreditNotes, ReplacementKeepsTheRestAtTheWeightedPrice)
{
    addInvoice(540, {}, {{1, "2", "10"}, {1, "3", "20"}, {2, "3", "5"}}, false);
    // Four of part 2 against three sold. The note can still be saved; the quantities are compared
    // when it is posted.
    const qint64 over = addNote(540, {{2, "4", "5"}});
    {
        ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("Invoice quantity is less than the returned quantity!!")}});
        EXPECT_EQ(postNote(over), TInvoicePostOutcome::Refused);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT VOID FROM CUST_INVOICES WHERE INVOICE_ID = 540")), 0);
    // postNote left the refused note current, so this deletes that one. It also takes its quantity
    // out of stock before the second note is entered for the same invoice.
    DeleteCreditNote();

    const qint64 note = addNote(540, {{1, "1", "20"}, {2, "3", "5"}});
    ASSERT_EQ(postNote(note), TInvoicePostOutcome::Posted);
    const qint64 replacement =
        book.value(QStringLiteral("SELECT NEW_INVOICE_ID FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)).toLongLong();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1").arg(replacement)), 1);
    // Part 1 was sold in two rows but is kept as one: (2 x 10 + 3 x 20) / 5 = 16 for the 5 - 1 = 4
    // units left. The return was entered at 20, which does not change the weighted price.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 AND PART_ID = 1 AND QUANTITY = 4"
                                   " AND PRICE = 16")
                        .arg(replacement)),
              1);
    // The invoice's 95 less the note's 35.
    EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), ::money("60"));
}

// Choosing the invoice: its stocked items as sold (a service part left
// out), its organisation and on-time discount, and the refund method by
// how it was paid; an invoice of services only offers nothing.
TEST_F(CreditNotes, ChosenInvoiceFillsTheNote)
{
    // The last argument makes part 3 a service. The parts dataset is refreshed so that the choice
    // of items can see the new part.
    book.addPart(3, QStringLiteral("Fitting"), {}, 3);
    book.dm().cdsInvParts->refresh();
    // The expected refund method follows payment: an unpaid credit invoice gives 4, one with a
    // payment gives 3, and a cash invoice gives 2 or 4 depending on its payment method.
    const struct {
        qint64 invoice;
        QVariantMap columns;
        int method;
    } cases[] = {
        {550, {{QStringLiteral("ONTIME_PAY_DISCOUNT"), QVariant::fromValue(::money("2"))}, {QStringLiteral("EMPLOYEE_ID"), 2}}, 4},
        {551, {{QStringLiteral("PAYMENT"), QVariant::fromValue(::money("10"))}}, 3},
        {552, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 1}}, 2},
        {553, {{QStringLiteral("CASH"), 1}, {QStringLiteral("PAYMENT_METHOD"), 4}}, 4},
    };
    open(book.sales().cdsCreditNotes);
    ClientDataSet& header = *book.sales().cdsCreditNotes;
    ClientDataSet& items = *book.sales().cdsCreditNoteItems;
    if (!items.active())
        items.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        addInvoice(c.invoice, c.columns, {{3, "1", "40"}, {1, "5", "10"}}, false);
        header.append();
        // Works on the note being inserted: it fills the header and adds the lines, and answers
        // false when the invoice offers nothing to return.
        ASSERT_TRUE(CreditNoteInvoiceChosen(c.invoice));
        EXPECT_EQ(header.fieldByName(QStringLiteral("REFUND_METHOD")).asInteger(), c.method);
        EXPECT_EQ(header.fieldByName(QStringLiteral("DESCRIPTION")).asString(),
                  QStringLiteral("Return items from Invoice: %1").arg(c.invoice));
        ASSERT_EQ(items.recordCount(), 1);
        EXPECT_EQ(items.fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 1);
        // The service is item 1 of the invoice and the stocked part item 2. The line keeps the
        // invoice's number and is not numbered anew from 1.
        EXPECT_EQ(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger(), 2);
        EXPECT_EQ(items.fieldByName(QStringLiteral("QUANTITY")).asMoney(), ::money("5"));
        if (c.invoice == 550) {
            // The invoice row has ORIGINATOR 1 and EMPLOYEE_ID 2, so a 2 here shows that the value
            // comes from the invoice's employee.
            EXPECT_EQ(header.fieldByName(QStringLiteral("ORIGINATOR")).asInteger(), 2);
            EXPECT_EQ(header.fieldByName(QStringLiteral("DISCOUNT")).asMoney(), ::money("2"));
        }
        // Nothing was saved, so cancelling drops the lines and then the header, and the next case
        // starts from an empty insert.
        items.cancelUpdates();
        header.cancelUpdates();
    }
    addInvoice(554, {}, {{3, "1", "40"}}, false);
    header.append();
    ScopedDialogScript covered({{DialogKind::Message, QStringLiteral("This invoice items is fully covered, Select another invoice")}});
    EXPECT_FALSE(CreditNoteInvoiceChosen(554));
    header.cancelUpdates();
}

namespace {
// The frame as a user works it, English then Arabic.
struct FrameLanguage {
    bool arabic;
    qint64 invoice;
    // Arabic text kept as UTF-8, so it must be read with fromUtf8; the Latin-1 conversion used
    // elsewhere in these tests would garble it.
    const char* paymentCaption;
};
}

// The road of a return in the windows: New in the list, the invoice typed
// into the frame brings its stocked line, the quantity lowered to 2, Update
// puts 2 back on hand, Post posts the note; posted, the note is read-only
// even for the level-4 user who posted it (a save would move stock again).
TEST_F(CreditNotes, ANewNoteIsEnteredSavedAndPostedInTheFrame)
{
    // Twenty units cover both sales of 5, since the two languages share one book.
    book.dm().AddPartToCostLayers(::money("6"), ::money("20"), 1, account(Inventory));
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 10)");
    const FrameLanguage languages[] = {{false, 601, "Create payment voucher"}, {true, 602, "إنشاء سند صرف"}};
    // Both sold first: a replacement invoice takes the next key.
    for (const FrameLanguage& language : languages)
        addInvoice(language.invoice, {}, {{1, "5", "10"}}, true);
    for (const FrameLanguage& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        // Measured in each pass because the first one has already put 2 units back: stock goes
        // from 10 to 12, then from 12 to 14.
        const Money before = onHand(1);
        // Set before the frames are built, so that they come up with the captions of that
        // language.
        const ArabicInterface arabic(book, language.arabic);
        open(book.sales().cdsCustInvoices);
        open(book.sales().cdsCreditNotes);
        ClientDataSet& header = *book.sales().cdsCreditNotes;
        ClientDataSet& items = *book.sales().cdsCreditNoteItems;
        if (!items.active())
            items.open();
        TfrCustReturns list(nullptr);
        // The list and the detail frame work on the same dataset: New puts it into insert state,
        // and the frame built next shows that unsaved note.
        list.btnNewClick();
        ASSERT_EQ(header.state(), DataSetState::Insert);
        TfrCustReturnDetail frame(nullptr);
        EXPECT_EQ(frame.FormLanguageIsArabic, language.arabic);
        EXPECT_EQ(frame.btnPayment->text(), QString::fromUtf8(language.paymentCaption));
        EXPECT_TRUE(frame.dbluInvoiceNo->isEnabled());
        // Until posted, the discount's characters show as dashes.
        EXPECT_EQ(frame.edDiscount->echoMode(), QLineEdit::Password);
        EXPECT_EQ(frame.edDiscount->displayText(), QString(frame.edDiscount->text().size(), u'-'));
        EXPECT_FALSE(frame.edDiscount->text().isEmpty());
        ASSERT_TRUE(frame.Edit1->isEnabled());
        // The handlers are called in the order typing causes them: the change, then leaving the
        // field, after which the invoice's lines are there. The field is then locked, so the lines
        // cannot end up belonging to another invoice.
        frame.Edit1->setText(QString::number(language.invoice));
        frame.Edit1Change();
        frame.Edit1Exit();
        ASSERT_EQ(items.recordCount(), 1);
        EXPECT_FALSE(frame.Edit1->isEnabled());
        EXPECT_EQ(header.fieldByName(QStringLiteral("AMOUNT")).asMoney(), ::money("50"));
        items.edit();
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(::money("2"));
        items.post();
        // Changing a line carries through to the header: 5 x 10 = 50 becomes 2 x 10 = 20 without
        // the amount being set by hand.
        EXPECT_EQ(header.fieldByName(QStringLiteral("AMOUNT")).asMoney(), ::money("20"));
        // The period of the return, as the user picks it.
        header.fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        ASSERT_TRUE(frame.btnUpdate->isEnabled());
        // Posting opens up only after a save, so the ledger never works from a note that exists
        // just in the frame.
        EXPECT_FALSE(frame.btnPost->isEnabled());
        ASSERT_TRUE(frame.btnUpdateClick(false));
        const qint64 note = header.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt();
        EXPECT_EQ(onHand(1), before + ::money("2"));
        EXPECT_EQ(count(QStringLiteral("SELECT REFUND_METHOD FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)), 4);
        ASSERT_TRUE(frame.btnPost->isEnabled());
        frame.btnPostClick();
        EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)), 1);
        EXPECT_EQ(onAccount(noteVoucher(note), SaleReturns), ::money("20"));
        EXPECT_EQ(count(QStringLiteral("SELECT VOID FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(language.invoice)), 1);
        // The note is made current again and the scroll handler called, because that handler
        // decides from the current row whether editing is allowed.
        ASSERT_TRUE(header.locate(QStringLiteral("CREDIT_NOTE_ID"), note));
        frame.MasterAfterScroll();
        EXPECT_FALSE(frame.EditingIsAllowed);
        EXPECT_TRUE(header.readOnly());
        EXPECT_TRUE(items.readOnly());
        EXPECT_FALSE(frame.btnPost->isEnabled());
        EXPECT_FALSE(frame.btnDelete->isEnabled());
        EXPECT_EQ(frame.edDiscount->echoMode(), QLineEdit::Normal);
    }
}

// Entering the items' Discount column says what the amount is for, in the
// interface's language, every time until the user ticks the box; other
// columns say nothing.
TEST_F(CreditNotes, TheDiscountColumnExplainsItsAmountUntilSilenced)
{
    addInvoice(640, {}, {{1, "5", "10"}}, false);
    const qint64 note = addNote(640, {{1, "2", "10"}});
    const struct {
        bool arabic;
        const char* shown;
    } languages[] = {{false, "Enter the amount given to the customer"}, {true, "أدخل المبلغ الممنوح للعميل"}};
    // The user setting behind the tick box: false means the explanation is still shown, true means
    // it has been silenced.
    const QString key = QStringLiteral("ReConfirmCustReturnDiscountPurp");
    for (const auto& language : languages) {
        SCOPED_TRACE(language.arabic ? "Arabic" : "English");
        const ArabicInterface arabic(book, language.arabic);
        // The first pass ends with the setting at true, so it is put back for each language.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), key, false);
        open(book.sales().cdsCreditNotes);
        ASSERT_TRUE(book.sales().cdsCreditNotes->locate(QStringLiteral("CREDIT_NOTE_ID"), note));
        TfrCustReturnDetail frame(nullptr);
        ASSERT_EQ(book.sales().cdsCreditNoteItems->recordCount(), 1);
        GridColumns& columns = frame.itemsGrid->columns();
        const auto enter = [&](const char* field) { frame.itemsGrid->setSelectedIndex(columns.indexOf(columns.find(QString::fromLatin1(field)))); };
        // Starts away from Discount, so that selecting that column next counts as entering it.
        enter("QUANTITY");
        {
            // Two visits to the column, two dialogs. The last value of the second entry ticks the
            // box, so the explanation comes once more after being left unticked and is then
            // silenced.
            ScopedDialogScript shown({{DialogKind::Information, QString::fromUtf8(language.shown)},
                                      {DialogKind::Information, QString::fromUtf8(language.shown), DialogAnswer::Ok, {}, true}});
            enter("DISCOUNT");
            enter("QUANTITY");
            enter("DISCOUNT");
            shown->verifyFinished();
        }
        // The tick must be stored in the settings and not just remembered by the frame.
        EXPECT_TRUE(ApplicData::SettingsStore().readBool(QStringLiteral("USER_CONFIG"), key, false));
        // An empty script: entering Discount again must raise no dialog at all.
        ScopedDialogScript silent;
        enter("PRICE");
        enter("DISCOUNT");
        silent->verifyFinished();
    }
}

// "Create payment voucher" on a posted note that still owes 120: Cancel in
// the bank list writes nothing and keeps "For refund"; the bank chosen pays
// it (payable +120, the bank's account -120) and the note is "Refunded".
TEST_F(CreditNotes, TheRefundIsPaidFromTheBankChosenInTheFrame)
{
    const qint64 bankAccount = account(Bank);
    exec("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (3, 'Gulf Bank', '100-1', :A)",
         {{QStringLiteral("A"), bankAccount}});
    // The bank list reads this dataset, so the bank added by SQL has to be loaded before the frame
    // offers it.
    book.dm().cdsBanks->active() ? book.dm().cdsBanks->refresh() : book.dm().cdsBanks->open();
    addInvoice(630, {{QStringLiteral("PAYMENT"), QVariant::fromValue(::money("200"))}}, {{1, "20", "10"}}, false);
    const qint64 note = addNote(630, {{1, "12", "10"}}, 3);
    // Marked as posted by SQL so that no posting voucher is written. The counts of vouchers and
    // noteVoucher then concern the refund alone.
    exec("UPDATE CREDIT_NOTES SET POSTED = 1 WHERE CREDIT_NOTE_ID = :N", {{QStringLiteral("N"), note}});
    open(book.sales().cdsCustInvoices);
    open(book.sales().cdsCreditNotes);
    ASSERT_TRUE(book.sales().cdsCreditNotes->locate(QStringLiteral("CREDIT_NOTE_ID"), note));
    TfrCustReturnDetail frame(nullptr);
    // The frame itself is never shown, so isVisible() would be false in any case; isVisibleTo asks
    // whether the button would show together with the frame.
    ASSERT_TRUE(frame.btnPayment->isVisibleTo(&frame));
    const auto method = [&] {
        return count(QStringLiteral("SELECT REFUND_METHOD FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note));
    };
    {
        ScopedDialogScript cancelled({{DialogKind::Message, QStringLiteral("No selection, cash account will be used")}});
        // The answer is arranged before the click because the bank list is modal: btnPaymentClick
        // does not return until the form is closed.
        whenModal<TfmSelectRecord>([](TfmSelectRecord& shown) { childOf<QPushButton>(shown, QStringLiteral("btnCancel"))->click(); });
        frame.btnPaymentClick();
        cancelled->verifyFinished();
    }
    EXPECT_EQ(method(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_TRUE(frame.btnPayment->isEnabled());

    whenModal<TfmSelectRecord>([](TfmSelectRecord& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Select bank"));
        // The form takes the dataset's current row as the choice, so bank 3 is located before
        // Select is clicked. A failed ASSERT here leaves only this answer function.
        ASSERT_TRUE(shown.DataSource1->dataSet()->locate(QStringLiteral("BANK_ID"), 3));
        childOf<QPushButton>(shown, QStringLiteral("btnSelect"))->click();
    });
    frame.btnPaymentClick();
    EXPECT_EQ(method(), 4);
    const qint64 voucher = noteVoucher(note);
    EXPECT_EQ(onAccount(voucher, Payable), ::money("120"));
    EXPECT_EQ(money(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                        .arg(voucher)
                        .arg(bankAccount)),
              ::money("-120"));
    EXPECT_FALSE(frame.btnPayment->isEnabled());
    // The dataset on screen must have followed the database, or the frame would still offer a
    // refund that has been paid.
    EXPECT_EQ(book.sales().cdsCreditNotes->fieldByName(QStringLiteral("REFUND_METHOD")).asInteger(), 4);
}

// The list's views on one set of notes: each condition joins the filter in
// the order chosen and leaves it with the " AND " that joined it, also from
// the middle of three; "Outstanding" with "Coupons" shows nothing.
TEST_F(CreditNotes, TheListViewsCombineAndSplit)
{
    // Invoice keys run against note keys: the lowest invoice, 901, belongs to the highest note,
    // 75. This lets the sort checks below tell the two columns apart.
    const struct {
        qint64 note;
        qint64 invoice;
        int posted;
        int refund;
    } notes[] = {{71, 905, 0, 2}, {72, 904, 1, 2}, {73, 903, 0, 3}, {74, 902, 1, 3}, {75, 901, 0, 4}};
    for (const auto& n : notes)
        exec("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, REFUND_METHOD, AMOUNT,"
             " TAX1, TAX2, DISCOUNT) VALUES (:N, :I, :P, :Y, 1, :PO, :R, 0, 0, 0, 0)",
             {{QStringLiteral("N"), n.note}, {QStringLiteral("I"), n.invoice}, {QStringLiteral("P"), january},
              {QStringLiteral("Y"), book.yearStart()}, {QStringLiteral("PO"), n.posted}, {QStringLiteral("R"), n.refund}});
    open(book.sales().cdsCreditNotes);
    ClientDataSet& list = *book.sales().cdsCreditNotes;
    // Walks the filtered list and sorts the keys, so the comparison is about which rows show and
    // not about their order.
    const auto shown = [&] {
        QList<qint64> keys;
        for (list.first(); !list.eof(); list.next())
            keys.append(list.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    // The view numbers that SetView and ViewChecked take.
    enum { NotPosted = 1, Coupons = 2, Outstanding = 3 };
    // The steps build on each other, so their order matters. In the second group Outstanding is
    // taken out from between NotPosted and Coupons, and then NotPosted from the front; in both
    // cases one joining AND must go with it.
    const struct {
        int view;
        bool checked;
        const char* filter;
        QList<qint64> rows;
    } steps[] = {
        {Outstanding, true, "REFUND_METHOD = 3", {73, 74}},
        {Coupons, true, "REFUND_METHOD = 3 AND REFUND_METHOD = 2", {}},
        {Outstanding, false, "REFUND_METHOD = 2", {71, 72}},
        {Coupons, false, "", {71, 72, 73, 74, 75}},
        {NotPosted, true, "POSTED = 0", {71, 73, 75}},
        {Outstanding, true, "POSTED = 0 AND REFUND_METHOD = 3", {73}},
        {Coupons, true, "POSTED = 0 AND REFUND_METHOD = 3 AND REFUND_METHOD = 2", {}},
        {Outstanding, false, "POSTED = 0 AND REFUND_METHOD = 2", {71}},
        {NotPosted, false, "REFUND_METHOD = 2", {71, 72}},
        {Coupons, false, "", {71, 72, 73, 74, 75}},
    };
    {
        TfrCustReturns frame(nullptr);
        for (const auto& s : steps) {
            SCOPED_TRACE(s.filter);
            frame.SetView(s.view, s.checked);
            EXPECT_EQ(frame.ViewChecked(s.view), s.checked);
            EXPECT_EQ(list.filter(), QString::fromLatin1(s.filter));
            // When the last condition goes, filtering must be switched off as well, and all five
            // notes show again.
            EXPECT_EQ(list.filtered(), *s.filter != 0);
            EXPECT_EQ(shown(), s.rows);
        }
        // Each key column orders by its own key.
        frame.DBGrid1TitleClick(QStringLiteral("INVOICE_ID"));
        // Ordered by invoice, 901 comes first and that is note 75; ordered by note, the first is
        // 71.
        list.first();
        EXPECT_EQ(list.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt(), 75);
        frame.DBGrid1TitleClick(QStringLiteral("CREDIT_NOTE_ID"));
        list.first();
        EXPECT_EQ(list.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt(), 71);
        // Leaves a view switched on when the frame is destroyed at the end of the block. The two
        // checks that follow show that the shared dataset is not left filtered for its next user.
        frame.SetView(NotPosted, true);
    }
    // The list takes its views with it.
    EXPECT_FALSE(list.filtered());
    EXPECT_EQ(shown().size(), 5);
}

// E-mail: the note goes to the customer of its invoice; a customer
// without an address stops it before anything is printed or sent.
// The list shows a note's fiscal year as its year, not as the day number
// the book keeps, and whether it was printed and posted in words.
TEST_F(CreditNotes, TheListShowsTheYearAndTheStatesInWords)
{
    exec("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, PRINTED, REFUND_METHOD,"
         " AMOUNT, TAX1, TAX2, DISCOUNT) VALUES (81, 905, :P, :Y, 1, 1, 0, 4, 0, 0, 0, 0)",
         {{QStringLiteral("P"), january}, {QStringLiteral("Y"), book.yearStart()}});
    open(book.sales().cdsCreditNotes);
    TfrCustReturns frame(nullptr);
    const QAbstractItemModel& model = *frame.DBGrid1->model();
    QMap<QString, QString> shown;
    // Reads the first row through the grid's model and stores the text under its column title, so
    // the checks see what a user sees and not the stored values.
    for (int column = 0; column < model.columnCount(); ++column)
        shown[model.headerData(column, Qt::Horizontal).toString()] = model.data(model.index(0, column)).toString();
    // yearStart() is a day number; the expected text is the calendar year of that day.
    const QString year = QString::number(fromDayNumber(book.yearStart()).year());
    EXPECT_EQ(shown.value(QStringLiteral("Fiscal year")), year) << QStringList(shown.keys()).join(u'|').toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("Posted")), QStringLiteral("YES"));
    EXPECT_EQ(shown.value(QStringLiteral("Printed")), QStringLiteral("NO"));
}

// The list shows a note's period by its name and its employee by name (the
// "Edited By" column), never as the book keeps them.
TEST_F(CreditNotes, TheListShowsThePeriodAndTheEmployeeByName)
{
    addInvoice(650, {}, {{1, "5", "10"}}, false);
    const qint64 note = addNote(650, {{1, "2", "10"}});
    open(book.sales().cdsCreditNotes);
    ASSERT_TRUE(book.sales().cdsCreditNotes->locate(QStringLiteral("CREDIT_NOTE_ID"), note));
    TfrCustReturns list(nullptr);
    const GridColumns& columns = list.DBGrid1->columns();
    // The columns with the stored values must be gone from the grid, not merely have the named
    // ones added beside them.
    for (const char* stored : {"PERIOD", "EMPLOYEE_ID"})
        EXPECT_EQ(columns.find(QString::fromLatin1(stored)), nullptr) << stored;
    const struct {
        const char* field;
        const char* title;
    } named[] = {{"PeriodName", "Period"}, {"Editor", "Edited By"}};
    for (const auto& n : named) {
        SCOPED_TRACE(n.field);
        const GridColumn* column = columns.find(QString::fromLatin1(n.field));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->title(), QString::fromLatin1(n.title));
    }
    // The expected name is looked up by the period's end date, which is what PERIOD holds.
    const QString periodName =
        book.dm()
            .cdsPeriodLu->lookup(QStringLiteral("END_DATE"), book.value(QStringLiteral("SELECT PERIOD FROM CREDIT_NOTES WHERE"
                                                                                         " CREDIT_NOTE_ID = %1").arg(note)),
                                 QStringLiteral("DESCRIPTION"))
            .toString();
    // Without this check an unsuccessful lookup and an empty column would compare as equal.
    EXPECT_FALSE(periodName.isEmpty());
    EXPECT_EQ(columns.find(QStringLiteral("PeriodName"))->field()->asString(), periodName);
}

// The first half checks the stop when there is no address. The second half looks at the planned
// mail alone, its recipient and subject, so nothing is sent.
TEST_F(CreditNotes, TheNoteIsMailedToTheCustomerOfItsInvoice)
{
    addInvoice(640, {}, {{1, "5", "10"}}, false);
    const qint64 note = addNote(640, {{1, "2", "10"}});
    open(book.sales().cdsCustInvoices);
    open(book.sales().cdsCustomers);
    ASSERT_TRUE(book.sales().cdsCreditNotes->locate(QStringLiteral("CREDIT_NOTE_ID"), note));
    TfrCustReturns list(nullptr);
    // The button works on the current note, so the note is located again now that the list has
    // been built on the dataset.
    ASSERT_TRUE(book.sales().cdsCreditNotes->locate(QStringLiteral("CREDIT_NOTE_ID"), note));
    try {
        list.btnEmailClick();
        ADD_FAILURE() << "a note was mailed without an address";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("the customer contact email is not set"));
    }
    // The address is read from the customers dataset, hence the refresh after the SQL.
    exec("UPDATE CUSTOMERS SET EMAIL = 'buyer@gulf.example' WHERE CUSTOMER_ID = 1");
    book.sales().cdsCustomers->refresh();
    // The mail account is shared by the whole program. It is filled just for the planning call and
    // emptied before the checks.
    CurMailServer.SenderMail = QStringLiteral("sales@orbit.example");
    CurMailServer.SenderPasWrd = QStringLiteral("secret");
    const ReceivableLists::TDocumentMail mail = ReceivableLists::PlanCreditNoteMail();
    CurMailServer.SenderMail.clear();
    CurMailServer.SenderPasWrd.clear();
    EXPECT_EQ(mail.Recipient, QStringLiteral("buyer@gulf.example"));
    EXPECT_EQ(mail.Subject, QStringLiteral("CREDIT NOTE: %1, For Invoice: 640").arg(note));
}

// A clerk of level 2 with his own login posts a note: the returned invoice
// is voided and its replacement written posted and then completed in his
// posting's transaction; once it has ended, his own SQL changes neither.
TEST_F(ClerkCreditNotes, AClerksNoteReplacesThePostedInvoiceThatHisOwnSqlThenKeeps)
{
    // Skips here, before any rows are written, when no test server was started.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    book.dm().AddPartToCostLayers(::money("6"), ::money("10"), 1, account(Inventory));
    exec("INSERT INTO STORE_PARTS (STORE_ID, PART_ID, ON_HAND) VALUES (1, 1, 5)");
    addInvoice(501, {}, {{1, "5", "10"}}, true);
    const qint64 note = addNote(501, {{1, "2", "10"}});

    // The stock, the invoice and the saved note are prepared first; from here on the posting runs
    // under the clerk's login.
    ClerkLogin clerk(book, 2, {});
    ASSERT_EQ(postNote(note), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
    const qint64 replacement =
        book.value(QStringLiteral("SELECT NEW_INVOICE_ID FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = %1").arg(note)).toLongLong();
    ASSERT_GT(replacement, 0);
    EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), ::money("30"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 AND QUANTITY = 3").arg(replacement)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT VOID FROM CUST_INVOICES WHERE INVOICE_ID = 501")), 1);
    // Both statements go through the clerk's own connection, outside a posting. The database
    // itself must refuse them, for the invoice row and for its items, since no program check
    // stands in between.
    for (const QString& sql : {QStringLiteral("UPDATE CUST_INVOICES SET AMOUNT = 1 WHERE INVOICE_ID = %1").arg(replacement),
                               QStringLiteral("UPDATE CUST_INV_ITEMS SET QUANTITY = 1 WHERE INVOICE_ID = %1").arg(replacement)})
        EXPECT_THROW(book.mis().sqlConn.execute(sql), DbError) << sql.toStdString();
    // The amount is still 50 - 20 = 30, so the refused update left no trace.
    EXPECT_EQ(money(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(replacement)), ::money("30"));
}
