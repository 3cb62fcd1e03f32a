// Nested details: an invoice's items as a master/detail pair applied in
// the order their foreign key needs.

#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/platform/dataset/ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Opens the base fixture's invoices and items as a linked pair and registers items as nested in
// invoices, so that the tests call applyUpdates on the header alone and the items go with it. The
// seed data is invoice 1 with items of 60 and 40, and invoice 2 with one item of 50.
class ProviderNested : public ProviderTest {
protected:
    void SetUp() override
    {
        ProviderTest::SetUp();
        // A skip in the base SetUp only returns from that function, and the dataset pointers would
        // still be null here.
        if (IsSkipped())
            return;
        invoices.dataSet->open();
        items.dataSet->setMasterSource(invoices.dataSet);
        items.dataSet->setMasterFields(QStringLiteral("INVOICE_ID"));
        items.dataSet->open();
        // Needs the master link set above: a dataset that is not the detail's master is refused
        // with AppError, as the first test checks.
        invoices.dataSet->addNestedDetail(*items.dataSet);
    }

    // "invoice: item amount ..." per invoice, as the database holds them.
    QStringList invoicesInDb()
    {
        QStringList rows;
        // The LEFT JOIN gives an invoice without items one row too, with item number 0, so the
        // seed data makes three rows.
        DbQuery query(conn(), QStringLiteral("SELECT i.INVOICE_ID, i.CUSTOMER, t.ITEM_NO, t.AMOUNT FROM INVOICES i"
                                             " LEFT JOIN INVOICE_ITEMS t ON t.INVOICE_ID = i.INVOICE_ID"
                                             " ORDER BY i.INVOICE_ID, t.ITEM_NO"));
        for (query.open(); !query.eof(); query.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(query.value(0).toInt()).arg(query.value(1).toString())
                        .arg(query.value(2).toInt()).arg(query.value(3).value<Money>().toString(0));
        return rows;
    }
};

} // namespace

TEST_P(ProviderNested, ANewMasterGoesBeforeItsDetailsAndADeletedOneAfterThem)
{
    ClientDataSet& header = *invoices.dataSet;
    ClientDataSet& lines = *items.dataSet;
    EXPECT_THROW(parts.dataSet->addNestedDetail(lines), AppError); // not its master

    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 2));
    header.deleteRecord(); // its one item goes with it
    EXPECT_EQ(lines.changeCount(), 1);
    header.appendRecord({3, QStringLiteral("Third customer")});
    lines.appendRecord({QVariant(), 1, QStringLiteral("7")}); // the master's key comes from the link
    lines.appendRecord({QVariant(), 2, QStringLiteral("8")});
    // Moves off invoice 3 only after its items are appended, since they take their key from the
    // header's current row.
    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 1));
    header.edit();
    f(header, "CUSTOMER").setAsString(QStringLiteral("First, renamed"));
    header.post();

    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(header.changeCount(), 0);
    EXPECT_EQ(lines.changeCount(), 0);
    // INVOICE_ITEMS references INVOICES without a cascade, so this result needs item 2/1 deleted
    // before invoice 2, and invoice 3 inserted before its items.
    EXPECT_EQ(invoicesInDb(), (QStringList{QStringLiteral("1 First, renamed 1 60"), QStringLiteral("1 First, renamed 2 40"),
                                           QStringLiteral("3 Third customer 1 7"), QStringLiteral("3 Third customer 2 8")}));
}

TEST_P(ProviderNested, ARefusedPartStopsTheApplyAndKeepsTheRest)
{
    ClientDataSet& header = *invoices.dataSet;
    ClientDataSet& lines = *items.dataSet;
    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 1));
    lines.appendRecord({QVariant(), 1, QStringLiteral("5")}); // item 1 of invoice 1 exists already
    ASSERT_TRUE(header.locate(QStringLiteral("INVOICE_ID"), 2));
    header.deleteRecord();
    EXPECT_EQ(header.applyUpdates(0), 1); // the items part is refused
    EXPECT_EQ(header.changeCount(), 1);   // so the invoice is not deleted
    // The refused insert and the deletion of invoice 2's item both stay in the log.
    EXPECT_EQ(lines.changeCount(), 2);
    EXPECT_EQ(invoicesInDb().size(), 3);
}

TEST_P(ProviderNested, InOneScopeARefusedDetailLeavesNothingWrittenAndTheLogsAsTheyWere)
{
    ClientDataSet& header = *invoices.dataSet;
    ClientDataSet& lines = *items.dataSet;
    header.appendRecord({3, QStringLiteral("Third customer")});
    lines.appendRecord({QVariant(), 1, QStringLiteral("7")});
    lines.appendRecord({QVariant(), 1, QStringLiteral("8")}); // the same key again
    {
        DbTransactionScope scope(conn());
        EXPECT_EQ(header.applyUpdates(0), 1); // the new invoice was written, then its items refused
        scope.rollback();
    }
    EXPECT_EQ(invoicesInDb().size(), 3);
    EXPECT_EQ(header.changeCount(), 1);
    EXPECT_EQ(lines.changeCount(), 2);

    // The header still stands on invoice 3, so the last line is one of the two sharing item number
    // 1; renumbering it to 2 clears the clash.
    lines.last();
    lines.edit();
    f(lines, "ITEM_NO").setAsInteger(2);
    lines.post();
    DbTransactionScope scope(conn());
    // The rollback took invoice 3 back, so it has to be inserted again along with its items.
    EXPECT_EQ(header.applyUpdates(0), 0);
    scope.commit();
    EXPECT_EQ(header.changeCount(), 0);
    EXPECT_EQ(lines.changeCount(), 0);
    // Three seed rows plus the two items of invoice 3.
    EXPECT_EQ(invoicesInDb().size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Db, ProviderNested,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
