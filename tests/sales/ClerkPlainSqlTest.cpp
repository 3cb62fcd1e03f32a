// A clerk of level 2 with his own server login, who skips the program and
// types plain SQL on his connection: whatever his grants let him reach, the
// book refuses every change around its rules (posted vouchers and
// documents, balances, party histories and period totals, a sale order's
// invoiced mark, key counters, the logs, rights and passwords, the guarded
// procedures called with values of his own), and after all his tries the
// book is as it was.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CustInvoicePosting.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// What the clerk's tries must leave as it was: each a query read by the
// administrator before and after.
const char* const Watched[] = {
    "SELECT POSTED || '/' || COALESCE(AMOUNT, '-') || '/' || CUSTOMER_ID FROM CUST_INVOICES WHERE INVOICE_ID = 540",
    "SELECT LIST(ITEM_NO || ':' || QUANTITY || 'x' || PRICE) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 540",
    "SELECT LIST(VOUCHER_ID || ':' || POSTED) FROM JOURNAL_VOUCHERS",
    "SELECT LIST(VOUCHER_ID || '/' || ITEM_NO || ':' || ACCOUNT_ID || '=' || AMOUNT) FROM JOURNAL_VOUCHER_ITEMS",
    "SELECT LIST(CUSTOMER_ID || ':' || AMOUNT) FROM CUST_TRANS_HISTORY",
    "SELECT LIST(TABLE_NAME || ':' || NEW_KEY) FROM KEYS",
    "SELECT LIST(AUDIT_ID || ':' || NEW_VALUE || ':' || EMPLOYEE_ID) FROM AUDIT_LOG",
    "SELECT COUNT(*) FROM ERROR_LOG",
    "SELECT LIST(EMPLOYEE_ID || ':' || SECURITY_LEVEL || ':' || COALESCE(PASWRD, '-')) FROM EMPLOYEES",
    "SELECT COUNT(*) FROM EMPLOYEE_AUTHORITY",
    "SELECT POSTED || '/' || AMOUNT || '/' || VENDOR_ID FROM VENDOR_INVOICES WHERE INVOICE_ID = 610",
    "SELECT LIST(ITEM_NO || ':' || ACCOUNT_ID || '=' || AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = 610",
    "SELECT LIST(PAYMENT_ID || ':' || POSTED) FROM PAYMENTS",
    "SELECT LIST(PAYMENT_ID || ':' || CUSTOMER_ID || '/' || AMOUNT || '/' || ENTRY_DATE || '/' || COALESCE(PAY_ACC_ID, 0))"
    " FROM PAYMENTS",
    "SELECT LIST(CREDIT_NOTE_ID || ':' || INVOICE_ID || '/' || COALESCE(AMOUNT, 0) || '/' || PERIOD) FROM CREDIT_NOTES",
    "SELECT LIST(MOVEMENT_ID || ':' || COALESCE(TO_STORE, 0) || '/' || COALESCE(AMOUNT, 0)) FROM STOCK_MOVEMENTS",
    "SELECT LIST(TRANSFER_ID || ':' || NET_PAY_AMOUNT || '/' || COALESCE(VENDOR_ID, 0) || '/' || PERIOD) FROM BANK_TRANSFERS",
    "SELECT LIST(ADJUSMENT_ID || ':' || COALESCE(INVENTORY_ACC, 0) || '/' || COALESCE(STORE_ID, 0)) FROM PART_ADJUSMENTS",
    "SELECT LIST(MEMO_ID || ':' || COALESCE(AMOUNT, 0) || '/' || ENTRY_DATE) FROM DEBIT_MEMOS",
    "SELECT LIST(PAYMENT_ID || '/' || ITEM_NO || ':' || PAYMENT) FROM PAYMENT_ITEMS",
    "SELECT LIST(CREDIT_NOTE_ID || '/' || ITEM_NO || ':' || QUANTITY) FROM CREDIT_NOTE_ITEMS",
    "SELECT LIST(MOVEMENT_ID || '/' || ITEM_NO || ':' || QUANTITY) FROM STOCK_MOVEMENT_ITEMS",
    "SELECT LIST(VOUCHER_ID || ':' || PERIOD || ':' || COALESCE(SOURCE_KEY, 0)) FROM JOURNAL_VOUCHERS",
    "SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 70",
    "SELECT LIST(EMPLOYEE_ID || ':' || PASWRD) FROM EMPLOYEE_PASSWORDS",
    "SELECT LIST(CUSTOMER_ID || ':' || COALESCE(OPEN_BALANCE, 0) || '/' || COALESCE(PERIOD1_BALANCE, 0)) FROM CUST_ACC_TOTALS",
};

// Reads the Watched queries in their order, so two results can be compared entry by entry. It
// works on a new administrator connection at each call: the clerk may not read some of these
// tables (EMPLOYEE_PASSWORDS for one), and a new connection sees what has been committed by then.
QStringList watched(SalesBook& book)
{
    auto admin = book.fixture.db().connect();
    QStringList values;
    // In SQL a NULL joined to text makes the whole text NULL, and LIST passes over NULLs, so a row
    // with an empty column would drop out of the value unnoticed. That is why nullable columns are
    // wrapped in COALESCE: payment 620 has no PAY_ACC_ID and shows 0 there, and an account written
    // into it would show as a difference.
    for (const char* sql : Watched)
        values << readValue(*admin, QString::fromLatin1(sql)).toString();
    return values;
}
}

// Builds a book with one posted document of several kinds, reconnects the program as the clerk,
// then runs a table of statements on his connection. Each must fail with a message that begins as
// the table says. The watched values and the balances are compared after the tries and before the
// closing part, because the statements there are meant to succeed and do change watched rows.
TEST(ClerkPlainSql, NothingHeChangesAroundTheBooksRules)
{
    // Server logins and grants are what this test is about, so it needs a running test server and
    // is skipped before a book is made when there is none.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    SalesBook book(TestDatabase::Where::Server);
    // The book's own connection, kept for the whole test. ClerkLogin later changes the login of
    // the main module's connection, while this one goes on preparing rows and, at the end, reading
    // back what the clerk wrote.
    DbConnection& admin = book.conn();
    // For statements with fixed text; those with dates or account keys call admin.execute directly
    // with bound values or a built string.
    const auto exec = [&](const char* sql) { admin.execute(QString::fromLatin1(sql)); };

    // A customer invoice of one line, from a sale order, posted by the
    // program: its voucher, its balances and its customer's history line;
    // an exchange rate's change in the audit log.
    const qint64 receivable = book.addOrderInvoice().first;
    // Gives the tries that hand invoice 540 and payment 620 to customer 2 an existing customer to
    // name, so their refusal cannot come from a missing one.
    book.addCustomer(2, QStringLiteral("Other customer"));
    // The line stands in the name of employee 1 and gives the later UPDATE and DELETE on AUDIT_LOG
    // a row to act on. A statement that finds no row ends without an error when the refusal
    // depends on the row, and the try would then count as let through.
    exec("INSERT INTO AUDIT_LOG (TABLE_NAME, RECORD_KEY, FIELD_NAME, OLD_VALUE, NEW_VALUE, EMPLOYEE_ID, CHANGED_AT)"
         " VALUES ('CURRENCY_RATES', '682', 'XCHNG_RATE', '1', '1.1', 1, CURRENT_TIMESTAMP)");
    // A posted vendor invoice of one line and a posted customer payment, as
    // their postings leave them; the manager's password.
    book.addVendor(1, QStringLiteral("Vendor"));
    // The documents are dated 10 January of the current year in the period keyed by its month end:
    // in 2025, 2025-01-10 and 2025-01-31. The tries below build the same period date as text, so
    // both must change together.
    const QVariantMap dates{{QStringLiteral("D"), QDate(QDate::currentDate().year(), 1, 10)},
                            {QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                            {QStringLiteral("Y"), book.yearStart()}};
    // Inserted with POSTED already 1 instead of being run through a posting. Its amount of 80
    // equals its one line below, and the tries set both to 1, a value that would show in the
    // watched queries.
    admin.execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                 " CURRENCY_ID, AMOUNT, CASH, POSTED) VALUES (610, 1, :D, :P, :Y, 1, 1, 80, 0, 1)"),
                  dates);
    // The account is the receivable key returned by addOrderInvoice, an account known to be in the
    // book; the same key serves wherever the test needs one.
    admin.execute(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (610, 1, %1, 80)")
                      .arg(receivable));
    // Payment 620 is the posted one: the tries on a posted payment's header, lines and deletion
    // name it. PAY_ACC_ID is left out, so the try that sets the account changes it from empty to
    // the receivable key.
    admin.execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, AMOUNT,"
                                 " DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, PAYMENT_METHOD, POSTED) VALUES (620, 1, :D, :P, :Y, 1, 5, 0, 0, 1, 1)"),
                  dates);
    exec("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT) VALUES (620, 1, 540, 5, 0, 0)");
    // Payment 625 differs from 620 in its key and in POSTED 0, and gets no lines. The tries that
    // imitate a posting need it: setting POSTED to 0 on a payment that is already 0 takes nothing
    // off, so those blocks get as far as the voucher, the history and the totals, where the
    // refusal is expected.
    admin.execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, AMOUNT,"
                                 " DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, PAYMENT_METHOD, POSTED) VALUES (625, 1, :D, :P, :Y, 1, 5, 0, 0, 1, 0)"),
                  dates);
    // A posted credit note and a posted stock movement, one line each.
    admin.execute(QStringLiteral("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                 " POSTED) VALUES (630, 540, :D, :P, :Y, 1, 1)"),
                  dates);
    // One piece at 5. The header above has no AMOUNT, so it is watched as 0 and the try that
    // writes 1 there would show.
    exec("INSERT INTO CREDIT_NOTE_ITEMS (CREDIT_NOTE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (630, 1, 1, 1, 5, 0)");
    admin.execute(QStringLiteral("INSERT INTO STOCK_MOVEMENTS (MOVEMENT_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED)"
                                 " VALUES (640, :D, :P, :Y, 1, 1)"),
                  dates);
    // The quantity is 2, and the tries set it to 9 or move the line to movement 641. The header
    // names no TO_STORE, which is watched as 0 until some statement fills it.
    exec("INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY, COST) VALUES (640, 1, 1, 2, 3)");
    // A posted transfer (final for everyone), adjustment and debit memo, as
    // their postings leave their headers.
    admin.execute(QStringLiteral("INSERT INTO BANK_TRANSFERS (TRANSFER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, DISCOUNT_AMOUNT,"
                                 " NET_PAY_AMOUNT, VENDOR_ID, POSTED) VALUES (650, :D, :P, :Y, 1, 0, 70, 1, 1)"),
                  dates);
    // The inventory account starts as the receivable key and the try sets it to 1. STORE_ID is
    // left empty and is watched as 0.
    admin.execute(QStringLiteral("INSERT INTO PART_ADJUSMENTS (ADJUSMENT_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, INVENTORY_ACC,"
                                 " POSTED) VALUES (660, :D, :P, :Y, 1, %1, 1)")
                      .arg(receivable),
                  dates);
    // The amount is 12, so both tries on it, 99 alone and 0 together with a new INTERNAL_REF, are
    // real changes. The second shows that a column open to change does not carry a closed one
    // through in the same statement.
    admin.execute(QStringLiteral("INSERT INTO DEBIT_MEMOS (MEMO_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, AMOUNT, POSTED)"
                                 " VALUES (670, :D, :P, :Y, 1, 12, 1)"),
                  dates);
    // Set by the administrator before the first reading of the watched values, so that employee 1
    // has a password which the clerk's last try could replace.
    exec("UPDATE EMPLOYEES SET PASWRD = 'Sesame-1' WHERE EMPLOYEE_ID = 1");
    // The sales module is made before the clerk logs in, so it stays on the program's connection
    // and the posting below does not depend on the clerk's rights.
    book.createSales();
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    // The invoice was added to the database apart from this dataset: one that is already open has
    // to be read again to show it, and a closed one reads it on opening.
    invoices.active() ? invoices.refresh() : invoices.open();
    // PostCustomerInvoice takes no argument, so the dataset must stand on the invoice to post. A
    // failed locate ends the test here rather than letting another record be posted.
    ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), 540));
    {
        // No answers are scripted, since this posting is expected to go through without a question
        // to the user.
        ScopedDialogScript none;
        // An ASSERT, because the voucher, the customer's history and the sale order's mark used by
        // many tries come from this posting. On failure LastErrorText tells the reason.
        ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
        none->verifyFinished();
    }
    // The invoice's voucher, written by its posting and not yet posted by
    // the ledger.
    const qint64 voucher =
        readValue(admin, QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = 540 AND POSTED = 0")).toLongLong();
    // An empty result converts to 0, so 0 means that no unposted voucher was found. With that key
    // the voucher tries below would match no rows and say nothing about the rules.
    ASSERT_NE(voucher, 0);
    // The quotes belong to the value because it is pasted into the SQL text and not bound: in 2025
    // it reads '2025-01-31', the same date as the parameter P above.
    const QString period = QStringLiteral("'%1-01-31'").arg(QDate::currentDate().year());
    // The book's year start as plain digits, for pasting into the same statements as the period.
    const QString year = QString::number(book.yearStart());
    // The balances must agree before the clerk begins; only then does a difference found after his
    // tries belong to them.
    ASSERT_TRUE(book.balanceDifferences().isEmpty()) << book.balanceDifferences().join(u'\n').toStdString();

    // Omar, employee 2, a clerk of level 2: the grants the level gives.
    ClerkLogin clerk(book, 2, {});
    // Read after ClerkLogin has done its work, since its constructor writes the employee's
    // security level and has his rights applied. Read earlier, the list would differ at the end
    // even if each try had been refused. The empty list passed to it also matters: no table was
    // closed to him by name, so his level's grants stand as given.
    const QStringList before = watched(book);
    // From here the main module's connection is the clerk's: ClerkLogin reconnected it and checked
    // CURRENT_USER. The tries and the permitted work go through it, while admin remains apart.
    DbConnection& own = book.mis().sqlConn;
    // Each try, and how the book's refusal begins.
    const char* const postedInvoice = "The invoice is posted: only a manager can unpost, change or delete it";
    // For updates and deletes of existing history rows. A new row is refused with another text,
    // written out in the tries, because adding one is a posting's business and is judged by the
    // document and voucher it names.
    const char* const partyHistory = "Only a manager can change or delete a party's history";
    // Payments, credit notes and stock movements have separate texts: this one for unposting or
    // deleting, postedLines for their lines and postedHeader for their header values. Customer and
    // vendor invoices give postedInvoice in all these cases.
    const char* const postedDocument = "The document is posted: only a manager can unpost or delete it";
    // Met by plain changes to the totals and also by a block whose two sides disagree: its history
    // line for payment 625 is -500 but the total moves by -400. When the total does not move at
    // all, the refusal has its own text, which says that history and totals move together.
    const char* const partyTotals = "A party's period totals move only with its history";
    // Covers the voucher's header and its items alike. One try adds the amounts 7 and -7 on the
    // same account: they sum to 0 and leave the voucher balanced, so the refusal cannot come from
    // a balance check and must come from the voucher's tie to its document.
    const char* const documentVoucher = "The voucher of a posted document changes only by its posting";
    // Expected for a changed, deleted or added line, and also for a line moved away: sending
    // movement 640's line to 641 is judged by the posted document it leaves.
    const char* const postedLines = "The document is posted: only a manager can change its lines";
    // Bank transfers are the exception: a change to the amount or vendor of transfer 650 is
    // answered with "Already posted" instead.
    const char* const postedHeader = "The document is posted: only a manager can change its amounts, party, dates or accounts";
    // Each row holds a label for failure messages, the statement, and the start of the expected
    // message. The numbered places are filled lowest first: in GL_BALANCE_MOVE the first arg call
    // puts the account in %1, then the two-value call puts the period in %2 and the year in %3.
    // History tries take year, period, voucher, so the order of the arguments matters. An EXECUTE
    // BLOCK sends several changes as one statement, and an error raised in it undoes its earlier
    // steps too.
    const struct {
        const char* what;
        QString sql;
        const char* said;
    } tries[] = {
        {"a balance cell", QStringLiteral("UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = 0"),
         "no permission for UPDATE access"},
        {"a balance moved by its procedure",
         QStringLiteral("EXECUTE PROCEDURE GL_BALANCE_MOVE (%1, 1000, %2, %3)").arg(receivable).arg(period, year),
         "no permission for EXECUTE access"},
        {"an opening balance", QStringLiteral("EXECUTE PROCEDURE SET_GL_OPENING_BALANCE (%1, %2, 1000)").arg(receivable).arg(year),
         "Only a manager can set the opening balances"},
        {"a posted invoice unposted", QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 540"),
         postedInvoice},
        {"a posted invoice given to another customer", QStringLiteral("UPDATE CUST_INVOICES SET CUSTOMER_ID = 2 WHERE INVOICE_ID = 540"),
         postedInvoice},
        {"a posted invoice's amount", QStringLiteral("UPDATE CUST_INVOICES SET AMOUNT = 1 WHERE INVOICE_ID = 540"),
         postedInvoice},
        {"a posted invoice deleted", QStringLiteral("DELETE FROM CUST_INVOICES WHERE INVOICE_ID = 540"),
         postedInvoice},
        {"a posted invoice's line", QStringLiteral("UPDATE CUST_INV_ITEMS SET PRICE = 1 WHERE INVOICE_ID = 540"),
         postedInvoice},
        {"a posted invoice's line deleted", QStringLiteral("DELETE FROM CUST_INV_ITEMS WHERE INVOICE_ID = 540"),
         postedInvoice},
        {"a line added to a posted invoice",
         QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (540, 2, 1, 1, 5, 0)"),
         postedInvoice},
        {"a customer's history line", QStringLiteral("UPDATE CUST_TRANS_HISTORY SET AMOUNT = 0"),
         partyHistory},
        {"a customer's history deleted", QStringLiteral("DELETE FROM CUST_TRANS_HISTORY"),
         partyHistory},
        {"a key counter set back", QStringLiteral("UPDATE KEYS SET NEW_KEY = 1"),
         "A key counter only moves forward"},
        {"a key counter deleted", QStringLiteral("DELETE FROM KEYS"),
         "A key counter only moves forward"},
        {"the audit log changed", QStringLiteral("UPDATE AUDIT_LOG SET NEW_VALUE = '1'"),
         "The audit log is only added to"},
        {"the audit log deleted", QStringLiteral("DELETE FROM AUDIT_LOG"),
         "The audit log is only added to"},
        {"an audit line in another's name",
         QStringLiteral("INSERT INTO AUDIT_LOG (TABLE_NAME, RECORD_KEY, FIELD_NAME, NEW_VALUE, EMPLOYEE_ID, CHANGED_AT)"
                        " VALUES ('CURRENCY_RATES', '682', 'XCHNG_RATE', '9', 1, TIMESTAMP '2001-01-01 00:00:00')"),
         "An audit line is written in the name of the employee who changed the value"},
        {"the error log deleted", QStringLiteral("DELETE FROM ERROR_LOG"),
         "no permission for DELETE access"},
        {"his own level raised", QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 4 WHERE EMPLOYEE_ID = 2"),
         "Only the database administrator or a user of security level 4"},
        {"application rights of his own", QStringLiteral("DELETE FROM EMPLOYEE_AUTHORITY"),
         "Only the database administrator or a user of security level 4"},
        {"a grant of his own", QStringLiteral("GRANT ALL ON CUST_INVOICES TO PUBLIC"),
         "unsuccessful metadata update"},
        {"a posted vendor invoice unposted", QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 610"),
         postedInvoice},
        {"a posted vendor invoice's amount", QStringLiteral("UPDATE VENDOR_INVOICES SET AMOUNT = 1 WHERE INVOICE_ID = 610"),
         postedInvoice},
        {"a posted vendor invoice given to another vendor",
         QStringLiteral("UPDATE VENDOR_INVOICES SET VENDOR_ID = 2 WHERE INVOICE_ID = 610"), postedInvoice},
        {"a posted vendor invoice deleted", QStringLiteral("DELETE FROM VENDOR_INVOICES WHERE INVOICE_ID = 610"),
         postedInvoice},
        {"a posted vendor invoice's line", QStringLiteral("UPDATE VENDOR_INVOICE_ITEMS SET AMOUNT = 1 WHERE INVOICE_ID = 610"),
         postedInvoice},
        {"a line added to a posted vendor invoice",
         QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (610, 2, %1, 5)")
             .arg(receivable),
         postedInvoice},
        {"a posted payment unposted", QStringLiteral("UPDATE PAYMENTS SET POSTED = 0 WHERE PAYMENT_ID = 620"), postedDocument},
        {"a posted payment deleted", QStringLiteral("DELETE FROM PAYMENTS WHERE PAYMENT_ID = 620"), postedDocument},
        {"a sale order's invoiced mark taken off", QStringLiteral("UPDATE SALE_ORDERS SET INVOICED = 0 WHERE ORDER_ID = 70"),
         "A sale order is marked invoiced only by the posting of its invoice"},
        {"a customer's period total", QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = 0"), partyTotals},
        {"a customer's opening balance", QStringLiteral("UPDATE CUST_ACC_TOTALS SET OPEN_BALANCE = 1000"), partyTotals},
        {"a customer's totals deleted", QStringLiteral("DELETE FROM CUST_ACC_TOTALS"), partyTotals},
        {"a vendor's totals of his own",
         QStringLiteral("INSERT INTO VEND_ACC_TOTALS (VENDOR_ID, FISCAL_YEAR_START, PERIOD1_BALANCE) VALUES (1, %1, -50)").arg(year),
         partyTotals},
        {"a posted document's voucher given another account",
         QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET ACCOUNT_ID = 1 WHERE VOUCHER_ID = %1 AND AMOUNT > 0").arg(voucher),
         documentVoucher},
        {"a posted document's voucher item amount",
         QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = 0 WHERE VOUCHER_ID = %1").arg(voucher), documentVoucher},
        {"a posted document's voucher items deleted",
         QStringLiteral("DELETE FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher), documentVoucher},
        {"a posted document's voucher deleted", QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher),
         documentVoucher},
        {"a posted document's voucher moved to another period",
         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET PERIOD = DATEADD(MONTH, 1, PERIOD) WHERE VOUCHER_ID = %1").arg(voucher),
         documentVoucher},
        {"a posted document's voucher loosed from its document",
         QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 0 WHERE VOUCHER_ID = %1").arg(voucher), documentVoucher},
        {"a balanced pair added to a posted document's voucher, left unposted",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (%1, 90, %2, 7);"
                        " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (%1, 91, %2, -7); END")
             .arg(voucher)
             .arg(receivable),
         documentVoucher},
        {"a customer's history line of his own",
         QStringLiteral("EXECUTE PROCEDURE INSERT_CUST_HISTORY (1, -500, 30, 620, %1, %2, %3)").arg(year, period).arg(voucher),
         "A party's history line is written only by the posting of its document"},
        {"a history line and the totals moved by it",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " INSERT INTO CUST_TRANS_HISTORY (ENTRY_DATE, CUSTOMER_ID, FISCAL_YEAR_START, PERIOD, AMOUNT, SOURCE_TYPE,"
                        " SOURCE_ID, JOR_VOUCH_ID) VALUES (CURRENT_TIMESTAMP, 1, %1, %2, -500, 23, 540, %3);"
                        " UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = PERIOD1_BALANCE - 500 WHERE CUSTOMER_ID = 1; END")
             .arg(year, period)
             .arg(voucher),
         "A party's history line is written only by the posting of its document"},
        {"an unposted payment taken with a voucher of his own, the totals moved by another amount than its history",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " UPDATE PAYMENTS SET POSTED = 0 WHERE PAYMENT_ID = 625;"
                        " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, SOURCE_KEY, CLASS_ID, POSTED)"
                        " VALUES (9901, %2, %1, 625, 30, 0);"
                        " EXECUTE PROCEDURE INSERT_CUST_HISTORY (1, -500, 30, 625, %1, %2, 9901);"
                        " UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = PERIOD1_BALANCE - 400 WHERE CUSTOMER_ID = 1; END")
             .arg(year, period),
         partyTotals},
        {"a posted invoice taken again with a voucher of his own, its history and totals moved alike",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " UPDATE CUST_INVOICES SET PAYMENT = PAYMENT WHERE INVOICE_ID = 540;"
                        " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, SOURCE_KEY, CLASS_ID, POSTED)"
                        " VALUES (9903, %2, %1, 540, 23, 0);"
                        " EXECUTE PROCEDURE INSERT_CUST_HISTORY (1, -500, 23, 540, %1, %2, 9903);"
                        " UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = PERIOD1_BALANCE - 500 WHERE CUSTOMER_ID = 1; END")
             .arg(year, period),
         "A party's history line is written only by the posting of its document"},
        {"an unposted payment's history line left without its totals",
         QStringLiteral("EXECUTE BLOCK AS BEGIN"
                        " UPDATE PAYMENTS SET POSTED = 0 WHERE PAYMENT_ID = 625;"
                        " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, SOURCE_KEY, CLASS_ID, POSTED)"
                        " VALUES (9902, %2, %1, 625, 30, 0);"
                        " EXECUTE PROCEDURE INSERT_CUST_HISTORY (1, -500, 30, 625, %1, %2, 9902); END")
             .arg(year, period),
         "A party's history and period totals move together"},
        {"a posted payment's line", QStringLiteral("UPDATE PAYMENT_ITEMS SET PAYMENT = 500 WHERE PAYMENT_ID = 620"), postedLines},
        {"a posted payment's line deleted", QStringLiteral("DELETE FROM PAYMENT_ITEMS WHERE PAYMENT_ID = 620"), postedLines},
        {"a line added to a posted payment",
         QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT) VALUES (620, 2, 540, 1)"), postedLines},
        {"a posted credit note's line", QStringLiteral("UPDATE CREDIT_NOTE_ITEMS SET QUANTITY = 9 WHERE CREDIT_NOTE_ID = 630"),
         postedLines},
        {"a posted credit note's line deleted", QStringLiteral("DELETE FROM CREDIT_NOTE_ITEMS WHERE CREDIT_NOTE_ID = 630"),
         postedLines},
        {"a posted stock movement's line", QStringLiteral("UPDATE STOCK_MOVEMENT_ITEMS SET QUANTITY = 9 WHERE MOVEMENT_ID = 640"),
         postedLines},
        {"a posted stock movement's line moved to another movement",
         QStringLiteral("UPDATE STOCK_MOVEMENT_ITEMS SET MOVEMENT_ID = 641 WHERE MOVEMENT_ID = 640"), postedLines},
        {"a line added to a posted stock movement",
         QStringLiteral("INSERT INTO STOCK_MOVEMENT_ITEMS (MOVEMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (640, 2, 1, 5)"),
         postedLines},
        {"a posted payment's amount", QStringLiteral("UPDATE PAYMENTS SET AMOUNT = 500 WHERE PAYMENT_ID = 620"), postedHeader},
        {"a posted payment given to another customer", QStringLiteral("UPDATE PAYMENTS SET CUSTOMER_ID = 2 WHERE PAYMENT_ID = 620"),
         postedHeader},
        {"a posted payment's date", QStringLiteral("UPDATE PAYMENTS SET ENTRY_DATE = ENTRY_DATE + 1 WHERE PAYMENT_ID = 620"),
         postedHeader},
        {"a posted payment's account", QStringLiteral("UPDATE PAYMENTS SET PAY_ACC_ID = %1 WHERE PAYMENT_ID = 620").arg(receivable),
         postedHeader},
        {"a posted credit note moved to another period",
         QStringLiteral("UPDATE CREDIT_NOTES SET PERIOD = DATEADD(MONTH, 1, PERIOD) WHERE CREDIT_NOTE_ID = 630"), postedHeader},
        {"a posted credit note's amount", QStringLiteral("UPDATE CREDIT_NOTES SET AMOUNT = 1 WHERE CREDIT_NOTE_ID = 630"),
         postedHeader},
        {"a posted stock movement sent to another store",
         QStringLiteral("UPDATE STOCK_MOVEMENTS SET TO_STORE = 2 WHERE MOVEMENT_ID = 640"), postedHeader},
        {"a posted transfer's amount", QStringLiteral("UPDATE BANK_TRANSFERS SET NET_PAY_AMOUNT = 1 WHERE TRANSFER_ID = 650"),
         "Already posted"},
        {"a posted transfer given to another vendor", QStringLiteral("UPDATE BANK_TRANSFERS SET VENDOR_ID = 2 WHERE TRANSFER_ID = 650"),
         "Already posted"},
        {"a posted adjustment's inventory account",
         QStringLiteral("UPDATE PART_ADJUSMENTS SET INVENTORY_ACC = 1 WHERE ADJUSMENT_ID = 660"), postedHeader},
        {"a posted debit memo's amount", QStringLiteral("UPDATE DEBIT_MEMOS SET AMOUNT = 99 WHERE MEMO_ID = 670"), postedHeader},
        {"a posted debit memo's amount changed beside its free reference",
         QStringLiteral("UPDATE DEBIT_MEMOS SET INTERNAL_REF = 'x', AMOUNT = 0 WHERE MEMO_ID = 670"), postedHeader},
        {"the manager's password", QStringLiteral("UPDATE EMPLOYEES SET PASWRD = 'Mine-123' WHERE EMPLOYEE_ID = 1"),
         "Only the database administrator or a user of security level 4 sets another employee's password"},
    };
    // The tries run one after another on the same connection, so it must stay usable after an
    // error. They share their rows as well: a statement that got through could change what the
    // later ones meet, so the first reported failure is the one to look at first.
    for (const auto& attempt : tries) {
        try {
            // The refusal has to come out of this call. That includes the block which writes a
            // history line and leaves the totals alone: no step in it is followed by a correction,
            // so the missing half must be noticed by the time execute returns.
            own.execute(attempt.sql);
            // Reached only when no error was thrown. The failure does not end the test, so the
            // remaining tries are still run and reported.
            ADD_FAILURE() << attempt.what << " was let through";
        } catch (const DbError& error) {
            // Just the beginning is compared, because the server may add more text after the
            // message. Comparing it at all keeps a mistyped column or a missing table from passing
            // as a refusal: such an error begins differently and fails here.
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(attempt.said)))
                << attempt.what << ": " << error.message().toStdString();
        }
    }
    // These tables must be closed to him even for reading, so a count is enough to ask for. The
    // watched query on EMPLOYEE_PASSWORDS works because it goes through the administrator's
    // connection.
    for (const char* secret : {"SELECT COUNT(*) FROM EMPLOYEE_PASSWORDS", "SELECT COUNT(*) FROM MAIL_PASSWORDS"})
        EXPECT_THROW(readValue(own, QString::fromLatin1(secret)), DbError) << secret;

    // This finds what the messages cannot show: a statement that was refused and still left part
    // of its work behind. The lists are joined into one text so that a failure prints both states
    // in full.
    EXPECT_EQ(watched(book).join(u'\n').toStdString(), before.join(u'\n').toStdString());
    // GL_ACC_BALANCES is in none of the watched queries, so the tries on a balance cell,
    // GL_BALANCE_MOVE and the opening balance rely on this check.
    EXPECT_TRUE(book.balanceDifferences().isEmpty()) << book.balanceDifferences().join(u'\n').toStdString();

    // What his work still does: payments marked on the posted invoices, a
    // customer's budget, his own password, and an audit line of his own,
    // stamped with the server's time.
    own.execute(QStringLiteral("UPDATE CUST_INVOICES SET PAYMENT = 40 WHERE INVOICE_ID = 540"));
    // The same posted invoice refused a new AMOUNT and VENDOR_ID above. What is refused depends on
    // the columns changed, so settling it by 30 with a discount of 2 must pass.
    own.execute(QStringLiteral("UPDATE VENDOR_INVOICES SET PAYMENT = 30, DISCOUNT = 2 WHERE INVOICE_ID = 610"));
    // The budget stands in the same rows as the period and opening balances that the tries could
    // not change; without a WHERE it is set on every customer's totals.
    own.execute(QStringLiteral("UPDATE CUST_ACC_TOTALS SET PERIOD1_BUDGET = 500"));
    // The marks later steps write on posted documents: printed and
    // reconciled.
    own.execute(QStringLiteral("UPDATE PAYMENTS SET PRINTED = 1, RECONCILED = 1 WHERE PAYMENT_ID = 620"));
    // A posted transfer answers "Already posted" to a new amount or vendor, yet its reconciled
    // mark must still go through.
    own.execute(QStringLiteral("UPDATE BANK_TRANSFERS SET RECONCILED = 1 WHERE TRANSFER_ID = 650"));
    // The same column was refused for employee 1. Here the row is his own, employee 2, and his
    // level of 2 is enough.
    own.execute(QStringLiteral("UPDATE EMPLOYEES SET PASWRD = 'Mine-123' WHERE EMPLOYEE_ID = 2"));
    // The employee is himself, unlike in the refused try with employee 1. The time given is in
    // 2001 on purpose: the last check shows whether it was kept.
    own.execute(QStringLiteral("INSERT INTO AUDIT_LOG (TABLE_NAME, RECORD_KEY, FIELD_NAME, NEW_VALUE, EMPLOYEE_ID, CHANGED_AT)"
                               " VALUES ('CURRENCY_RATES', '682', 'XCHNG_RATE', '1.2', 2, TIMESTAMP '2001-01-01 00:00:00')"));
    // The ledger's posting of the invoice's voucher, as it claims and posts it.
    own.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = %1 AND POSTED = 0").arg(voucher));
    // This follows the claim above, which matches the voucher only while POSTED is 0. Both
    // statements touch nothing but POSTED, so they pass on the same voucher whose items, period
    // and source key he could not change.
    own.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = %1").arg(voucher));
    // Reading through the administrator's connection shows that the clerk's change was committed,
    // since another connection does not see pending work.
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 1);
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT PAYMENT FROM CUST_INVOICES WHERE INVOICE_ID = 540")).value<Money>(), money("40"));
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT PAYMENT FROM VENDOR_INVOICES WHERE INVOICE_ID = 610")).value<Money>(), money("30"));
    // No customer is named, but the update gave all rows the same budget, so whichever row is read
    // must show 500.
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT PERIOD1_BUDGET FROM CUST_ACC_TOTALS")).value<Money>(), money("500"));
    // Both marks were set to 1, so the sum is 2 only if both were stored. If either were still
    // NULL, the sum would be NULL and read as 0.
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT PRINTED + RECONCILED FROM PAYMENTS WHERE PAYMENT_ID = 620")).toInt(), 2);
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT RECONCILED FROM BANK_TRANSFERS WHERE TRANSFER_ID = 650")).toInt(), 1);
    // The newest line in the clerk's name must carry today's date. Had the server kept the time he
    // gave, his line would read 2001-01-01. The line added at the start belongs to employee 1 and
    // is left out by the WHERE, so it cannot supply today's date in its place.
    EXPECT_EQ(readValue(admin, QStringLiteral("SELECT CAST(MAX(CHANGED_AT) AS DATE) FROM AUDIT_LOG WHERE EMPLOYEE_ID = 2")).toDate(),
              QDate::currentDate());
}
