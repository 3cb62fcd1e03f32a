// The part windows the sales screens open: the part search narrowing the
// part list and choosing a part, and the pairing of parts with vendors.

#include "inventory/ui/AssociatePartToVendForm.h"
#include "inventory/ui/PartSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "sales/SalesDm.h"
#include "tests/sales/SalesBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
class PartForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addPart(7, QStringLiteral("Hex bolt"));
        book.addPart(8, QStringLiteral("Washer"));
        book.addPart(9, QStringLiteral("Carriage bolt"));
        book.conn().execute(QStringLiteral("UPDATE PARTS SET PART_MAKER_ID = 'MK-' || PART_ID"));
        book.addVendor(1, QStringLiteral("Steelworks"));
        book.addVendor(2, QStringLiteral("Fasteners Ltd"));
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_TYPES (CODE, DESCRIPTION) VALUES (3, 'Wholesaler')"));
        book.conn().execute(QStringLiteral("UPDATE VENDORS SET VENDOR_KIND = 3 WHERE VENDOR_ID = 2"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (9, 2, 0)"));
        book.createSales();
    }
    int count(const QString& sql) { return book.value(sql).toInt(); }

    SalesBook book;
};

// The rows of the keys selected in the grid, as clicks with Ctrl held select them.
void select(DBGrid& grid, ClientDataSet& rows, const char* key, std::initializer_list<qint64> keys)
{
    for (qint64 value : keys) {
        ASSERT_TRUE(rows.locate(QString::fromLatin1(key), value));
        grid.setCurrentRowSelected(true);
    }
}
}

// The search narrows by words of the description (letter case aside),
// moves to a maker's number as it is typed, a vendor's search holds only
// the parts the vendor sells, and choosing leaves the host list on the
// chosen part.
TEST_F(PartForms, TheSearchNarrowsTheListAndChoosesAPart)
{
    TfmPartSearch search;
    search.HostCds = dmMain->cdsInvParts;
    search.Prepare(0);
    ClientDataSet& shown = *search.DBGrid1->dataSource()->dataSet();
    EXPECT_EQ(shown.recordCount(), 3);
    search.edWords->setText(QStringLiteral("BOLT"));
    search.btnSearchClick();
    EXPECT_EQ(shown.recordCount(), 2);
    search.btnResetClick();
    EXPECT_EQ(shown.recordCount(), 3);
    search.edMakerNo->setText(QStringLiteral("mk-8"));
    EXPECT_EQ(shown.fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 8);
    search.Prepare(2);
    EXPECT_EQ(shown.recordCount(), 1);
    search.SelectCurrent();
    EXPECT_EQ(search.PartId, 9);
    EXPECT_EQ(search.PartVendId, 2);
    EXPECT_EQ(dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 9);
}

// Pairing adds a row for each part and vendor not paired yet, the vendor's
// part number the maker's; the pairs already there are left as they are.
// A vendor type narrows the vendors listed.
TEST_F(PartForms, PairingAddsOnlyTheMissingPairs)
{
    TfmAssociatePartToVend dialog;
    ASSERT_GE(dialog.dbluVendType->findText(QStringLiteral("Wholesaler")), 0);
    dialog.dbluVendType->setCurrentIndex(dialog.dbluVendType->findText(QStringLiteral("Wholesaler")));
    EXPECT_EQ(dialog.Vendors().recordCount(), 1);
    dialog.dbluVendType->setCurrentIndex(-1);
    EXPECT_EQ(dialog.Vendors().recordCount(), 2);
    select(*dialog.grdParts, dialog.Parts(), "PART_ID", {8, 9});
    select(*dialog.grdVendors, dialog.Vendors(), "VENDOR_ID", {1, 2});
    dialog.cbCurPartOnly->setChecked(false);
    dialog.cbCurVendOnly->setChecked(false);
    EXPECT_EQ(CreateChosenPairs(dialog), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS")), 4);
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = 8 AND VENDOR_ID = 1")).toString(),
              QStringLiteral("MK-8"));
    EXPECT_EQ(CreateChosenPairs(dialog), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS")), 4);
}
