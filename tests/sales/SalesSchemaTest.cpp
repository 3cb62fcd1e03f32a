// The sales, receivable, purchasing and payable tables of the empty company
// database: keys, required columns, the period totals' column order, the
// money columns kept exact (never floating point), and the history
// procedures.

#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

namespace {
using T = DbFieldType;

// Splitting drops empty parts, so "" gives an empty set and not a set holding one empty name; the
// rows without a key or without further required columns rely on this. Being sets, the names
// compare without regard to order: "ORDER_ID ITEM_NO" matches whichever of the two columns comes
// first in the table.
QSet<QString> names(const char* list)
{
    const QStringList parts = QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(parts.begin(), parts.end());
}

// What each table must look like. A new column changes the row's count, and a new NOT NULL column
// outside the key must also be named under required, or the set comparison fails. The two history
// tables have an empty key because they are expected to have no primary key.
const struct {
    const char* table;
    // All columns, the key's included. The period totals' 29, for example, are two key columns,
    // the opening balance and a budget and a balance for each of 13 periods: 2 + 1 + 26.
    int columns;
    const char* key;
    const char* required; // besides the key
} Tables[] = {
    {"CUSTOMERS", 40, "CUSTOMER_ID", "NAME COD FEMALE CURRENCY_ID PRINT_STAT BACK_ORDER"},
    {"CONTACTS", 21, "CONTACT_ID", ""},
    {"SHIPPING_SITES", 14, "SITE_ID", ""},
    {"CUST_TRANS_HISTORY", 8, "", "ENTRY_DATE CUSTOMER_ID FISCAL_YEAR_START PERIOD"},
    {"CUST_ACC_TOTALS", 29, "CUSTOMER_ID FISCAL_YEAR_START", ""},
    {"VENDORS", 32, "VENDOR_ID", "CURRENCY_ID SUSPENDED FEMALE"},
    {"PART_VENDORS", 10, "PART_ID VENDOR_ID", "SUSPENDED"},
    {"VEND_TRANS_HISTORY", 8, "", "ENTRY_DATE VENDOR_ID FISCAL_YEAR_START PERIOD"},
    {"VEND_ACC_TOTALS", 29, "VENDOR_ID FISCAL_YEAR_START", ""},
    {"SHIPERS", 17, "SHIPER_ID", "COMPANY FEMALE"},
    {"SALE_ORDERS", 36, "ORDER_ID", "CURRENCY_ID"},
    {"SALE_ORDER_ITEMS", 9, "ORDER_ID ITEM_NO", "PART_ID COMPLETED"},
    {"SHIPMENTS", 20, "SHIPMENT_ID", "ORDER_ID PERIOD FISCAL_YEAR POSTED"},
    {"SHIPMENT_ITEMS", 6, "SHIPMENT_ID ITEM_NO", "PART_ID"},
    {"CUST_INVOICES", 43, "INVOICE_ID", "CUSTOMER_ID PERIOD FISCAL_YEAR"},
    {"CUST_INV_ITEMS", 8, "INVOICE_ID ITEM_NO", "PART_ID"},
    {"PAYMENTS", 25, "PAYMENT_ID",
     "CUSTOMER_ID PERIOD FISCAL_YEAR AMOUNT DISCOUNT_AMOUNT WRITE_OFF_AMOUNT PAYMENT_METHOD"},
    {"PAYMENT_ITEMS", 7, "PAYMENT_ID ITEM_NO", ""},
    {"CASH_PAYMENTS", 17, "PAYMENT_ID", "CUSTOMER_ID PERIOD FISCAL_YEAR AMOUNT DISCOUNT_AMOUNT WRITE_OFF_AMOUNT"},
    {"CASH_PAYMENT_ITEMS", 8, "PAYMENT_ID ITEM_NO", "INVOICE_ID"},
    {"CREDIT_NOTES", 23, "CREDIT_NOTE_ID", "PERIOD FISCAL_YEAR"},
    {"CREDIT_NOTE_ITEMS", 7, "CREDIT_NOTE_ID ITEM_NO", "PART_ID"},
    {"PURCHASE_ORDERS", 36, "ORDER_ID", "VENDOR_ID"},
    {"PURCHASE_ORDER_ITEMS", 8, "ORDER_ID ITEM_NO", "PART_ID COMPLETED"},
    {"RECEIPTS", 16, "RECEIPT_ID", "ORDER_ID PERIOD FISCAL_YEAR POSTED"},
    {"RECEIPT_ITEMS", 5, "RECEIPT_ID ITEM_NO", "PART_ID"},
    {"VENDOR_INVOICES", 33, "INVOICE_ID", "VENDOR_ID PERIOD FISCAL_YEAR CURRENCY_ID"},
    {"VENDOR_INVOICE_ITEMS", 4, "INVOICE_ID ITEM_NO", "ACCOUNT_ID"},
    {"CASH_VENDOR_INVOICES", 19, "INVOICE_ID", "PERIOD FISCAL_YEAR CURRENCY_ID"},
    {"CASH_VEND_INV_ITEMS", 7, "INVOICE_ID ITEM_NO", "PART_ID"},
    {"CHECKS", 21, "CHECK_ID",
     "BANK_ID CHECK_NO VENDOR_ID TERMS PERIOD FISCAL_YEAR DISCOUNT_AMOUNT NET_PAY_AMOUNT"},
    {"CHECK_ITEMS", 6, "CHECK_ID ITEM_NO", "INVOICE_ID"},
    {"BANK_TRANSFERS", 21, "TRANSFER_ID", "PERIOD FISCAL_YEAR DISCOUNT_AMOUNT NET_PAY_AMOUNT"},
    {"BANK_TRANS_ITEMS", 7, "TRANSFER_ID ITEM_NO", "VENDOR_ID INVOICE_ID"},
    {"DEBIT_MEMOS", 17, "MEMO_ID", "PERIOD FISCAL_YEAR"},
    {"DEBIT_MEMO_ITEMS", 6, "DEBIT_MEMO_ID ITEM_NO", "PART_ID"},
    {"PICKUP_REQUESTS", 14, "PICK_UP_ID", "SHIPER_ID"},
};

// Columns by position: the tables' first columns as the datasets show
// them, the period totals' budget and balance side by side, and the
// amounts, costs and rates that are exact numbers.
const struct {
    const char* table;
    // Counted from zero. In the period totals PERIODn_BUDGET stands at 2n + 1 and PERIODn_BALANCE
    // at 2n + 2, so period 1 takes 3 and 4 and period 13 takes 27 and 28; a column put in before
    // them shifts them all.
    int position;
    const char* column;
    T type;
    // The precision for a Numeric and the length for a VarChar; the other types in the list expect
    // 0 here and in the scale.
    int size;
    int scale;
} Columns[] = {
    {"CUST_ACC_TOTALS", 0, "CUSTOMER_ID", T::Integer, 0, 0},
    {"CUST_ACC_TOTALS", 2, "OPEN_BALANCE", T::Numeric, 18, 4},
    {"CUST_ACC_TOTALS", 3, "PERIOD1_BUDGET", T::Numeric, 18, 4},
    {"CUST_ACC_TOTALS", 4, "PERIOD1_BALANCE", T::Numeric, 18, 4},
    {"CUST_ACC_TOTALS", 5, "PERIOD2_BUDGET", T::Numeric, 18, 4},
    {"CUST_ACC_TOTALS", 28, "PERIOD13_BALANCE", T::Numeric, 18, 4},
    {"VEND_ACC_TOTALS", 0, "VENDOR_ID", T::Integer, 0, 0},
    {"VEND_ACC_TOTALS", 27, "PERIOD13_BUDGET", T::Numeric, 18, 4},
    {"SALE_ORDERS", 1, "CUSTOMER_ID", T::Integer, 0, 0},
    {"SALE_ORDERS", 5, "ORDER_DATE", T::Date, 0, 0},
    {"PURCHASE_ORDERS", 1, "VENDOR_ID", T::Integer, 0, 0},
    {"PURCHASE_ORDERS", 5, "ORDER_DATE", T::Date, 0, 0},
    {"VENDOR_INVOICES", 2, "ORDER_ID", T::BigInt, 0, 0},
    {"VENDOR_INVOICES", 25, "POSTED", T::SmallInt, 0, 0},
    {"VENDOR_INVOICES", 31, "XCHNG_RATE", T::Numeric, 18, 4},
    {"CONTACTS", 2, "COMPANY_ID", T::BigInt, 0, 0},
    {"CONTACTS", 17, "TITLE", T::SmallInt, 0, 0},
    {"SHIPPING_SITES", 1, "CUSTOMER_ID", T::Integer, 0, 0},
    {"PICKUP_REQUESTS", 6, "REMARKS", T::VarChar, 300, 0},
    {"VENDORS", 18, "DISCOUNT", T::Numeric, 18, 4},
    {"PART_VENDORS", 5, "COST", T::Numeric, 18, 4},
    {"SHIPERS", 12, "CREDIT_LIMIT", T::Numeric, 18, 4},
    {"CUST_INVOICES", 40, "XCHNG_RATE", T::Numeric, 18, 4},
    {"SHIPMENTS", 19, "SALE_COST_INVOICE_DATA", T::Blob, 0, 0},
};

// Adds nothing to its base; it gives the suite its own name, to which the tests and the
// instantiation at the end are tied.
class SalesSchemaTest : public SchemaDatabaseTest {};
}

TEST_P(SalesSchemaTest, EveryPartyAndDocumentTableHasItsKeysAndRequiredColumns)
{
    const QStringList tables = DbMetadata::tables(conn());
    for (const auto& t : Tables) {
        const QString table = QString::fromLatin1(t.table);
        // A missing table ends the test, as its columns could not be judged. The checks below only
        // record a failure, so one run reports the differences of all the tables.
        ASSERT_TRUE(tables.contains(table)) << t.table;
        const QList<DbColumn> columns = DbMetadata::tableColumns(conn(), table);
        EXPECT_EQ(columns.size(), t.columns) << t.table;
        QSet<QString> key, required;
        for (const DbColumn& c : columns) {
            // A key column counts for the key alone, though it cannot be null either; that is why
            // the required lists leave the key out. SALE_ORDER_ITEMS must give the key ORDER_ID,
            // ITEM_NO and the required PART_ID, COMPLETED.
            if (c.inPrimaryKey)
                key.insert(c.name);
            else if (!c.nullable)
                required.insert(c.name);
        }
        EXPECT_EQ(key, names(t.key)) << t.table;
        EXPECT_EQ(required, names(t.required)) << t.table;
    }
}

TEST_P(SalesSchemaTest, ColumnsComeInTheirOrderWithExactAmounts)
{
    for (const auto& c : Columns) {
        const QList<DbColumn> columns = DbMetadata::tableColumns(conn(), QString::fromLatin1(c.table));
        // Has to stop the test and not just record a failure, since the next line indexes the list
        // with this position.
        ASSERT_LT(c.position, columns.size()) << c.table;
        const DbColumn& column = columns[c.position];
        EXPECT_EQ(column.name, QString::fromLatin1(c.column)) << c.table << " column " << c.position;
        // Type, size and scale together pin the amounts down: Numeric 18, 4 keeps four decimals
        // exactly, and a column turned into floating point fails here.
        EXPECT_EQ(column.type, c.type) << c.table << "." << c.column;
        EXPECT_EQ(column.size, c.size) << c.table << "." << c.column;
        EXPECT_EQ(column.scale, c.scale) << c.table << "." << c.column;
    }
}

TEST_P(SalesSchemaTest, DeletingADocumentTakesItsItemsAlong)
{
    conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR)"
                                  " VALUES (1, 1, '2024-01-31', 45292)"));
    conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID) VALUES (1, 1, 7)"));
    // Only the invoice is deleted; nothing in the test touches the item, so a count of zero means
    // the database removed it with its document.
    conn().execute(QStringLiteral("DELETE FROM CUST_INVOICES WHERE INVOICE_ID = 1"));
    DbQuery items(conn(), QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS"));
    items.open();
    EXPECT_EQ(items.value(0).toInt(), 0);
}

// Ten lines written at once, in one transaction, take strictly increasing
// whole seconds, none earlier than the second they were written in; the
// vendor table keeps its own sequence.
TEST_P(SalesSchemaTest, HistoryLinesTakeStrictlyIncreasingSeconds)
{
    // Taken before the first line is written, as the lower bound for the stamps.
    const QDateTime before = QDateTime::currentDateTime();
    {
        DbTransactionGuard transaction(conn(), 7);
        DbQuery line(conn(), QStringLiteral("EXECUTE PROCEDURE INSERT_CUST_HISTORY(:C, 10, 23, :S, 45292, '2024-01-31', 7)"));
        // The customer lines and the vendor line below share the guard's transaction, so they are
        // committed together.
        line.setTransaction(transaction.id());
        for (int i = 1; i <= 10; ++i) {
            // The customer goes 1, 2, 0, 1 and so on while S counts from 1 to 10. The stamps must
            // therefore climb across customers, not just within one.
            line.setParams({{QStringLiteral("C"), i % 3}, {QStringLiteral("S"), i}});
            line.execute();
        }
        conn().execute(QStringLiteral("EXECUTE PROCEDURE INSERT_VEND_HISTORY(4, -5, 20, 1, 45292, '2024-01-31', 8)"), {},
                       transaction.id());
        // Must come before the queries below, which run outside this transaction and read what it
        // committed.
        transaction.commit();
    }
    DbQuery lines(conn(), QStringLiteral("SELECT ENTRY_DATE FROM CUST_TRANS_HISTORY ORDER BY SOURCE_ID"));
    QList<QDateTime> stamps;
    for (lines.open(); !lines.eof(); lines.next())
        stamps << lines.value(0).toDateTime();
    ASSERT_EQ(stamps.size(), 10);
    // The milliseconds are taken off the start time because stamps are whole seconds: a start at
    // 12:00:05.730 must accept a first stamp of 12:00:05.
    EXPECT_GE(stamps.first(), before.addMSecs(-before.time().msec()));
    for (int i = 0; i < stamps.size(); ++i) {
        EXPECT_EQ(stamps[i].time().msec(), 0);
        if (i > 0) {
            // Stricter than increasing: neighbours lie exactly one second apart. Ten lines written
            // within second 5 take seconds 5 to 14, so the last stamps run ahead of the clock.
            EXPECT_EQ(stamps[i - 1].secsTo(stamps[i]), 1) << i;
        }
    }
    DbQuery vendor(conn(), QStringLiteral("SELECT ENTRY_DATE, AMOUNT FROM VEND_TRANS_HISTORY"));
    vendor.open();
    ASSERT_FALSE(vendor.eof());
    // The vendor line was written last. Had it continued the customers' sequence it would stand
    // one second after their last stamp, at 15 where they end at 14.
    EXPECT_LE(vendor.value(0).toDateTime(), stamps.last());
}

INSTANTIATE_TEST_SUITE_P(Db, SalesSchemaTest,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
