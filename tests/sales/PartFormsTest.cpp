// The part windows the sales screens open: the part search narrowing the
// part list and choosing a part, and the pairing of parts with vendors.

#include "inventory/PartVendors.h"
#include "inventory/ui/AssociatePartToVendForm.h"
#include "inventory/ui/PartSearchForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "sales/SalesDm.h"
#include "tests/sales/SalesBook.h"

#include <QComboBox>
#include <QListWidget>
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

void tick(QListWidget* list, const QVariant& key)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole) == key)
            list->item(i)->setCheckState(Qt::Checked);
}
}

// The search narrows by words of the description or the maker's number,
// a vendor's search holds only the parts the vendor sells, and choosing
// leaves the host list on the chosen part.
TEST_F(PartForms, TheSearchNarrowsTheListAndChoosesAPart)
{
    TfmPartSearch search;
    search.HostCds = dmMain->cdsInvParts;
    search.Prepare(0);
    ClientDataSet& shown = *search.DBGrid1->dataSource()->dataSet();
    EXPECT_EQ(shown.recordCount(), 3);
    search.SearchChanged(QStringLiteral("BOLT"));
    EXPECT_EQ(shown.recordCount(), 2);
    search.SearchChanged(QStringLiteral("mk-8"));
    EXPECT_EQ(shown.recordCount(), 1);
    search.SearchChanged(QString());
    search.Prepare(2);
    EXPECT_EQ(shown.recordCount(), 1);
    search.SelectCurrent();
    EXPECT_EQ(search.PartId, 9);
    EXPECT_EQ(dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 9);
}

// Pairing adds a row for each part and vendor not paired yet, the vendor's
// part number the maker's; the pairs already there are left as they are.
TEST_F(PartForms, PairingAddsOnlyTheMissingPairs)
{
    TfmAssociatePartToVend dialog;
    tick(dialog.lstParts, 8);
    tick(dialog.lstParts, 9);
    // The wholesalers ticked by their kind, then the other vendor by hand.
    ASSERT_GE(dialog.cbVendKind->findData(3), 1);
    dialog.cbVendKind->setCurrentIndex(dialog.cbVendKind->findData(3));
    dialog.TickVendorsOfKindAndField();
    EXPECT_EQ(dialog.ChosenVendors(), (QList<int>{2}));
    tick(dialog.lstVendors, 1);
    EXPECT_EQ(dialog.ChosenParts(), (QList<qint64>{8, 9}));
    EXPECT_EQ(dialog.ChosenVendors().size(), 2);
    EXPECT_EQ(PartVendors::MissingPairs(dialog.ChosenParts(), dialog.ChosenVendors()).size(), 3);
    EXPECT_EQ(PartVendors::AssociateParts(dialog.ChosenParts(), dialog.ChosenVendors()), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS")), 4);
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = 8 AND VENDOR_ID = 1")).toString(),
              QStringLiteral("MK-8"));
    EXPECT_EQ(PartVendors::AssociateParts({8, 9}, {1, 2}), 0);
}
