// The vendor invoice of an asset's purchase: one unposted invoice of the
// chosen vendor with one line of the purchase cost, linked to the asset
// once; a failure leaves neither invoice nor link.

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "purchasing/AssetPurchase.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {
class AssetPurchaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addCategory(5100, QStringLiteral("Supplies"), 5);
        expense = book.addAccount(5100, 1);
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1"));
        book.mis().cdsCompany->refresh();
        book.createSales();
        book.conn().execute(QStringLiteral("INSERT INTO ASSETS (ASSET_ID, NAME, DESCRIPTION, CLASS, BRANCH_ID, PURCHASE_COST,"
                                           " EXPENSE_ACC_ID, DISPOSED) VALUES (7, 'Drill', 'Hammer drill', 2, 1, 350, :ACC, 0)"),
                            {{QStringLiteral("ACC"), expense}});
        assets().open();
        ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 7));
    }
    ClientDataSet& assets() { return *book.dm().cdsAssets; }
    int invoices() { return book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICES")).toInt(); }

    SalesBook book;
    qint64 expense = 0;
};
}

TEST_F(AssetPurchaseTest, TheInvoiceOfThePurchaseIsMadeOnce)
{
    ASSERT_TRUE(AssetPurchase::InvoiceMayBeCreated());
    const qint64 invoice = AssetPurchase::CreateAssetInvoice(1);
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT INVOICE_ID FROM ASSETS WHERE ASSET_ID = 7")).toLongLong(), invoice);
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_ID || '/' || POSTED || '/' || DESCRIPTION FROM VENDOR_INVOICES"
                                        " WHERE INVOICE_ID = %1").arg(invoice)).toString(),
              QStringLiteral("1/0/SUPPLY PURCHASE: Hammer drill"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(invoice)).toInt(), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1 AND ACCOUNT_ID = %2")
                             .arg(invoice)
                             .arg(expense))
                  .value<Money>(),
              money("350"));
    EXPECT_FALSE(AssetPurchase::InvoiceMayBeCreated());
    EXPECT_THROW(AssetPurchase::CreateAssetInvoice(1), AppError);
    EXPECT_EQ(invoices(), 1);
}

// The asset's row went away behind the register's back: its link cannot
// be written, and the invoice and its line go with it.
TEST_F(AssetPurchaseTest, AFailedLinkLeavesNoInvoice)
{
    book.conn().execute(QStringLiteral("DELETE FROM ASSETS WHERE ASSET_ID = 7"));
    EXPECT_THROW(AssetPurchase::CreateAssetInvoice(1), AppError);
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS")).toInt(), 0);
    EXPECT_EQ(book.sales().cdsVendInvoice->changeCount(), 0);
    EXPECT_EQ(assets().changeCount(), 0);
}

// Another workstation holds the asset's row while its invoice is made: the
// making loses its race and runs again once the other has committed; one
// invoice of one line results, the asset linked to it.
TEST_F(AssetPurchaseTest, AnInvoiceThatLostTheAssetToAnotherWorkstationIsMadeAgain)
{
    qint64 invoice = 0;
    {
        HeldByAnother other(book.fixture.db(), QStringLiteral("UPDATE ASSETS SET NAME = NAME WHERE ASSET_ID = 7"));
        ASSERT_EQ(other.changed(), 1);
        invoice = AssetPurchase::CreateAssetInvoice(1);
    }
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(invoices(), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS")).toInt(), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT INVOICE_ID FROM ASSETS WHERE ASSET_ID = 7")).toLongLong(), invoice);
    EXPECT_EQ(book.sales().cdsVendInvoice->changeCount(), 0);
    EXPECT_EQ(assets().changeCount(), 0);
}
