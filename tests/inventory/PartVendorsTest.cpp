// Parts paired with vendors in bulk: what the association dialog lists,
// the rows each choice of its boxes makes, and the question of the choice
// that pairs every listed part with every listed vendor.

#include "inventory/ui/AssociatePartToVendForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/sales/SalesBook.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {
class PartVendorPairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three vendor parts (the first two of type 1, the first and the
        // third of field 1) and a product.
        const struct {
            qint64 id;
            const char* description;
            int group;
            int type;
            int field;
        } parts[] = {{1, "Hex bolt", 1, 1, 1}, {2, "Washer", 1, 1, 2}, {3, "Nut", 1, 2, 1}, {4, "Gear box", 2, 1, 1}};
        for (const auto& part : parts) {
            book.addPart(part.id, QString::fromLatin1(part.description), {}, part.group);
            book.conn().execute(QStringLiteral("UPDATE PARTS SET PART_TYPE = %1, PART_FIELD = %2, PART_MAKER_ID = 'MK-%3'"
                                               " WHERE PART_ID = %3")
                                    .arg(part.type)
                                    .arg(part.field)
                                    .arg(part.id));
        }
        book.conn().execute(QStringLiteral("INSERT INTO PART_TYPES (CODE, DESCRIPTION) VALUES (1, 'Fasteners')"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_TYPES (CODE, DESCRIPTION) VALUES (2, 'Nuts')"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_FIELDS (CODE, DESCRIPTION) VALUES (1, 'Building')"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_FIELDS (CODE, DESCRIPTION) VALUES (2, 'Plumbing')"));
        book.addVendor(1, QStringLiteral("Steelworks"));
        book.addVendor(2, QStringLiteral("Fasteners Ltd"));
        book.createSales();
    }
    int rows() { return book.value(QStringLiteral("SELECT COUNT(*) FROM PART_VENDORS")).toInt(); }
    QStringList pairs()
    {
        QStringList found;
        DbQuery query(book.conn(), QStringLiteral("SELECT PART_ID, VENDOR_ID, VENDOR_PART_ID FROM PART_VENDORS"
                                                  " ORDER BY PART_ID, VENDOR_ID"));
        for (query.open(); !query.eof(); query.next())
            found << QStringLiteral("%1/%2/%3").arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
        return found;
    }
    static void pick(DBLookupComboBox* box, const char* text) { box->setCurrentIndex(box->findText(QString::fromLatin1(text))); }

    SalesBook book;
};
}

// Only vendor parts are listed; a part field and a part type together keep
// the parts of both, a box emptied lets its condition go.
TEST_F(PartVendorPairs, TheDialogListsVendorPartsByTheirFieldAndType)
{
    TfmAssociatePartToVend dialog;
    EXPECT_EQ(dialog.Parts().recordCount(), 3);
    EXPECT_FALSE(dialog.Parts().locate(QStringLiteral("PART_ID"), 4));
    pick(dialog.dbluPartField, "Building");
    EXPECT_EQ(dialog.Parts().recordCount(), 2);
    pick(dialog.dbluPartType, "Fasteners");
    EXPECT_EQ(dialog.Parts().recordCount(), 1);
    EXPECT_EQ(dialog.PartFieldFilter + QStringLiteral("|") + dialog.PartTypeFilter, QStringLiteral("[PART_FIELD] = 1|[PART_TYPE] = 1"));
    dialog.dbluPartField->setCurrentIndex(-1);
    EXPECT_EQ(dialog.Parts().recordCount(), 2);
    EXPECT_EQ(dialog.Vendors().recordCount(), 2);
}

// Neither box ticked, one part and one vendor selected: the question names
// every listed part with every listed vendor; No makes nothing, Yes makes
// them, and Yes again makes none twice.
TEST_F(PartVendorPairs, EveryPartWithEveryVendorIsAskedFirst)
{
    TfmAssociatePartToVend dialog;
    dialog.cbCurPartOnly->setChecked(false);
    dialog.cbCurVendOnly->setChecked(false);
    const QString question = QStringLiteral("3 parts will be set for 2 vendors. Total records to be created = 6 Continue?");
    {
        ScopedDialogScript no({{DialogKind::YesNo, question, DialogAnswer::No}});
        EXPECT_EQ(CreateChosenPairs(dialog), 0);
        no->verifyFinished();
    }
    EXPECT_EQ(rows(), 0);
    for (int made : {6, 0}) {
        ScopedDialogScript yes({{DialogKind::YesNo, question, DialogAnswer::Yes}});
        EXPECT_EQ(CreateChosenPairs(dialog), made);
        yes->verifyFinished();
    }
    EXPECT_EQ(rows(), 6);
    EXPECT_TRUE(pairs().contains(QStringLiteral("3/2/MK-3")));
}

// The boxes with one part and one vendor selected, and with several parts
// selected: the rows each makes, without a question.
TEST_F(PartVendorPairs, TheBoxesChooseThePairs)
{
    const struct {
        const char* choice;
        bool partOnly;
        bool vendorOnly;
        qint64 currentPart;
        int currentVendor;
        QList<qint64> selectedParts;
        QStringList made;
    } cases[] = {
        {"both boxes", true, true, 2, 2, {}, {"2/2/MK-2"}},
        {"current vendor only", false, true, 2, 2, {}, {"1/2/MK-1", "2/2/MK-2", "3/2/MK-3"}},
        {"current part only, on the first vendor", true, false, 3, 2, {}, {"3/1/MK-3", "3/2/MK-3"}},
        {"current part only, on the second vendor", true, false, 3, 1, {}, {"3/1/MK-3"}},
        {"two parts selected, current vendor only", false, true, 1, 1, {1, 3}, {"1/1/MK-1", "3/1/MK-3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        book.conn().execute(QStringLiteral("DELETE FROM PART_VENDORS"));
        TfmAssociatePartToVend dialog;
        dialog.cbCurPartOnly->setChecked(c.partOnly);
        dialog.cbCurVendOnly->setChecked(c.vendorOnly);
        for (qint64 part : c.selectedParts) {
            ASSERT_TRUE(dialog.Parts().locate(QStringLiteral("PART_ID"), part));
            dialog.grdParts->setCurrentRowSelected(true);
        }
        ASSERT_TRUE(dialog.Parts().locate(QStringLiteral("PART_ID"), c.currentPart));
        ASSERT_TRUE(dialog.Vendors().locate(QStringLiteral("VENDOR_ID"), c.currentVendor));
        ScopedDialogScript none;
        CreateChosenPairs(dialog);
        none->verifyFinished();
        EXPECT_EQ(pairs(), c.made);
    }
}
