// Supplies and tools bought: the rows' vendor invoice written in one
// transaction (one line per row, the sum as its amount), rewritten and not
// duplicated, the rows delivered by Post; rows without cost, account or
// category, delivered rows and a posted invoice refused with nothing
// written; who may change supplies; the frame's Update and Post.

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/SupplyInvoice.h"
#include "purchasing/ui/SupplyDetailFrame.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/sales/SalesBook.h"
#include "inventory/ui/PartSearchForm.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"

#include <QComboBox>
#include <algorithm>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
Field& field(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

struct Row {
    const char* description;
    QVariant cls;
    bool withAccount;
    const char* cost;
};

class SupplyInvoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Office Supplies"));
        book.conn().execute(QStringLiteral("UPDATE VENDORS SET DUE_DAYS = 30 WHERE VENDOR_ID = 1"));
        book.addCategory(5300, QStringLiteral("Office expenses"), 5);
        account = book.addAccount(5300, 1);
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1"));
        book.conn().execute(QStringLiteral("INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (3, 1, 'Stationery')"));
        book.createSales();
        book.mis().cdsCompany->refresh();
        for (ClientDataSet* set : {book.sales().cdsVendors, book.sales().cdsVendInvoice})
            set->active() ? set->refresh() : set->open();
    }

    ClientDataSet& supplies() { return *book.dm().cdsSupplies; }
    // New supply rows, as after the list's New.
    void newRows(const QList<Row>& rows)
    {
        book.dm().cdsSupplyInvoices->close();
        supplies().active() ? supplies().refresh() : supplies().open();
        for (const Row& row : rows) {
            supplies().append();
            field(supplies(), "DESCRIPTION").setAsString(QString::fromLatin1(row.description));
            field(supplies(), "NAME").setAsString(QString::fromLatin1(row.description));
            field(supplies(), "CLASS").setValue(row.cls);
            if (row.withAccount)
                field(supplies(), "EXPENSE_ACC_ID").setAsLargeInt(account);
            field(supplies(), "PURCHASE_COST").setAsMoney(money(row.cost));
            field(supplies(), "QUANTITY_LEFT").setAsMoney(money("1"));
            supplies().post();
        }
    }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    Money amount(const QString& sql)
    {
        const QVariant v = book.value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    int invoices() { return count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICES")); }

    ScopedDialogScript dialogs;
    SalesBook book;
    qint64 account = 0;
};
}

// Update makes one invoice with a line per row and their sum; Post
// rewrites its lines, not adds to them, and delivers the rows, which may
// then not be written again.
TEST_F(SupplyInvoiceTest, UpdateMakesTheInvoiceAndPostRewritesItAndDelivers)
{
    newRows({{"Paper", 1, true, "40"}, {"Toner", 1, true, "60.5"}, {"Stapler", 2, true, "9.5"}});
    const qint64 invoice = SupplyInvoice::UpdateSupplies(1, false, 3);
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(invoices(), 1);
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(invoice);
    EXPECT_EQ(count(lines), 3);
    EXPECT_EQ(amount(QStringLiteral("SELECT SUM(AMOUNT) FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(invoice)), money("110"));
    EXPECT_EQ(amount(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice)), money("110"));
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DESCRIPTION FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice))
                    .toString()
                    .startsWith(QStringLiteral("CONSUMABLE PURCHASE: ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(CASH, 0) + COALESCE(POSTED, 0) FROM VENDOR_INVOICES")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT VENDOR_ID FROM VENDOR_INVOICES")), 1);
    const QString billed = QStringLiteral("SELECT COUNT(*) FROM ASSETS WHERE INVOICE_ID = %1 AND COALESCE(DELIVERED, 0) = %2"
                                          " AND EMPLOYEE_ID = 1 AND CATAGORY = 3");
    EXPECT_EQ(count(billed.arg(invoice).arg(0)), 3);

    // A row changed, then Post: the lines rewritten and the rows delivered.
    supplies().first();
    supplies().edit();
    field(supplies(), "PURCHASE_COST").setAsMoney(money("50"));
    supplies().post();
    EXPECT_EQ(SupplyInvoice::UpdateSupplies(1, true), invoice);
    EXPECT_EQ(invoices(), 1);
    EXPECT_EQ(count(lines), 3);
    EXPECT_EQ(amount(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICES WHERE INVOICE_ID = %1").arg(invoice)), money("120"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ASSETS WHERE INVOICE_ID = %1 AND DELIVERED = 1").arg(invoice)), 3);
    try {
        SupplyInvoice::UpdateSupplies(1, false);
        ADD_FAILURE() << "delivered supplies written again";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Record already been posted"));
    }
}

// Refused with nothing written: a row without cost or account, a row
// without a category, no vendor for a new invoice, a posted invoice.
TEST_F(SupplyInvoiceTest, RefusalsWriteNothing)
{
    const struct {
        const char* name;
        QList<Row> rows;
        int vendor;
        const char* message;
    } cases[] = {
        {"no cost", {{"Paper", 1, true, "10"}, {"Pens", 1, true, "0"}}, 1, "The cost or account is missing"},
        {"no account", {{"Paper", 1, false, "10"}}, 1, "The cost or account is missing"},
        {"no category", {{"Paper", QVariant(), true, "10"}}, 1, "You must enter the currency and the General Ledger Bank Account"},
        {"no vendor", {{"Paper", 1, true, "10"}}, 0, "vendor has to be selected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newRows(c.rows);
        try {
            SupplyInvoice::UpdateSupplies(c.vendor, false);
            ADD_FAILURE() << "written";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(invoices(), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ASSETS")), 0);
        EXPECT_EQ(supplies().changeCount(), int(c.rows.size()));
        supplies().cancelUpdates();
    }

    // A posted invoice's supplies stay as they are.
    newRows({{"Paper", 1, true, "10"}});
    const qint64 invoice = SupplyInvoice::UpdateSupplies(1, false);
    book.conn().execute(QStringLiteral("UPDATE VENDOR_INVOICES SET POSTED = 1 WHERE INVOICE_ID = %1").arg(invoice));
    supplies().edit();
    field(supplies(), "PURCHASE_COST").setAsMoney(money("99"));
    supplies().post();
    EXPECT_THROW(SupplyInvoice::UpdateSupplies(1, true), AppError);
    EXPECT_EQ(amount(QStringLiteral("SELECT AMOUNT FROM VENDOR_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(invoice)), money("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ASSETS WHERE DELIVERED = 1")), 0);
}

// Above level 1 anyone; at level 1 only a head of department or branch
// manager of branch 0.
TEST_F(SupplyInvoiceTest, WhoMayChangeSupplies)
{
    EXPECT_TRUE(SupplyInvoice::EditingIsAllowed());
    book.logIn(2);
    EXPECT_FALSE(SupplyInvoice::EditingIsAllowed());
    newRows({{"Paper", 1, true, "10"}});
    EXPECT_THROW(SupplyInvoice::UpdateSupplies(1, false), AppError);
    EXPECT_EQ(invoices(), 0);
    supplies().cancelUpdates();
}

// The frame: a new row takes over the row before it; Update writes the
// invoice and goes back to the list; Post delivers and makes the rows
// read-only.
TEST_F(SupplyInvoiceTest, TheFrameUpdatesAndPosts)
{
    book.dm().cdsSupplyInvoices->close();
    supplies().active() ? supplies().refresh() : supplies().open();
    supplies().append();
    TfrSupplyDetail frame(nullptr);
    EXPECT_TRUE(frame.EditingIsAllowed);
    EXPECT_TRUE(frame.dbluVendor->isEnabled());
    frame.SetVendorId(1);
    field(supplies(), "DESCRIPTION").setAsString(QStringLiteral("Paper"));
    field(supplies(), "CLASS").setAsInteger(1);
    field(supplies(), "EXPENSE_ACC_ID").setAsLargeInt(account);
    field(supplies(), "PURCHASE_COST").setAsMoney(money("25"));
    supplies().post();
    frame.Button1Click();
    EXPECT_EQ(field(supplies(), "DESCRIPTION").asString(), QStringLiteral("Paper"));
    EXPECT_EQ(field(supplies(), "EXPENSE_ACC_ID").asLargeInt(), account);
    field(supplies(), "PURCHASE_COST").setAsMoney(money("15"));
    supplies().post();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(invoices(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ASSETS WHERE DELIVERED = 1")), 2);
    EXPECT_TRUE(supplies().readOnly());
    EXPECT_FALSE(frame.btnPost->isEnabled());
}

// A part chosen in the search for a row shows its description in the
// row's name at once, before the row is posted; the search offers the part
// record for a new part.
TEST_F(SupplyInvoiceTest, APartChosenForARowNamesItAtOnce)
{
    book.addPart(10, QStringLiteral("Toner cartridge"));
    ClientDataSet& parts = *book.dm().cdsInvParts;
    parts.active() ? parts.refresh() : parts.open();
    book.dm().cdsSupplyInvoices->close();
    supplies().active() ? supplies().refresh() : supplies().open();
    supplies().append();
    TfrSupplyDetail frame(nullptr);
    field(supplies(), "DESCRIPTION").setAsString(QStringLiteral("Printer supplies"));
    DBGrid& grid = *frame.itemsGrid;
    grid.setCurrentIndex(grid.model()->index(0, grid.columns().indexOf(grid.columns().find(QStringLiteral("PART_ID")))));
    bool searched = false;
    whenModal<TfmPartSearch>([&searched](TfmPartSearch& search) {
        searched = true;
        // Its "New part" opens the part record, not another supply.
        EXPECT_EQ(search.Tag, QStringLiteral("TfrInvPartDetail"));
        search.SelectCurrent();
    });
    grid.onDblClick(grid);
    ASSERT_TRUE(searched);
    const qint64 part = field(supplies(), "PART_ID").asLargeInt();
    ASSERT_NE(part, 0);
    EXPECT_TRUE(supplies().editing());
    EXPECT_EQ(field(supplies(), "NAME").asString(),
              book.value(QStringLiteral("SELECT DESCRIPTION FROM PARTS WHERE PART_ID = %1").arg(part)).toString());
    supplies().cancel();
}

// The type box lists the types of the row's category while it has the
// focus and every type outside, keeping the type chosen; the frame takes
// its help context from the help index.
TEST_F(SupplyInvoiceTest, TheTypeBoxFollowsTheCategoryAndTheHelpContext)
{
    book.conn().execute(QStringLiteral("INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (4, 2, 'Drills')"));
    book.conn().execute(QStringLiteral("INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (5, 1, 'Toner')"));
    book.dm().cdsAssetTypes->active() ? book.dm().cdsAssetTypes->refresh() : book.dm().cdsAssetTypes->open();
    ClientDataSet& index = *book.mis().cdsHelpContext;
    if (!index.active())
        index.createDataSet();
    index.appendRecord({77, QStringLiteral("supplies.htm"), 12, QStringLiteral("frSupplyDetail")});
    newRows({{"Paper", 2, true, "10"}});
    TfrSupplyDetail frame(nullptr);
    const auto listed = [&] {
        QList<int> types;
        for (int i = 1; i < frame.DBLookupComboBox2->count(); ++i)
            types << frame.DBLookupComboBox2->itemData(i).toInt();
        std::sort(types.begin(), types.end());
        return types;
    };
    EXPECT_EQ(listed(), (QList<int>{3, 4, 5}));
    frame.DBLookupComboBox2Enter();
    EXPECT_EQ(listed(), (QList<int>{4}));
    frame.DBLookupComboBox2->setCurrentIndex(1);
    frame.DBLookupComboBox2Exit();
    EXPECT_EQ(listed(), (QList<int>{3, 4, 5}));
    EXPECT_EQ(frame.DBLookupComboBox2->currentData().toInt(), 4);
    supplies().edit();
    field(supplies(), "CLASS").setAsInteger(1);
    frame.DBLookupComboBox2Enter();
    EXPECT_EQ(listed(), (QList<int>{3, 5}));
    EXPECT_EQ(frame.DBLookupComboBox2->currentData().toInt(), 0);

    frame.SetHelpContext();
    EXPECT_EQ(frame.property("HelpContext").toInt(), 77);
}
