// The part search as a user works it: the words typed are matched in the
// descriptions as they stand (a percent sign, an underscore, a quote and a
// backslash are no wildcards and no SQL), a vendor without parts lists
// nothing, the part type narrows the list of a word search, and the
// vendor panel follows the current part.

#include "inventory/PartSearch.h"
#include "inventory/ui/PartSearchForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LayoutDirection.h"
#include "startup/MisDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/sales/SalesBook.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class PartSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        const struct {
            qint64 id;
            const char* description;
            int type;
        } parts[] = {
            {1, "Valve 50% open", 1},     {2, "Valve 500 bar", 1},   {3, "Bracket O'Brien", 2}, {4, "Bracket OBrien", 2},
            {5, "Pipe A_B", 1},           {6, "Pipe AXB", 1},        {7, "Cable C\\D", 2},     {8, "Cable CD", 2},
            {9, "صمام 50% مفتوح", 1},
        };
        for (const auto& part : parts) {
            book.addPart(part.id, QString::fromUtf8(part.description));
            book.conn().execute(QStringLiteral("UPDATE PARTS SET PART_TYPE = %1 WHERE PART_ID = %2").arg(part.type).arg(part.id));
        }
        book.conn().execute(QStringLiteral("INSERT INTO PART_TYPES (CODE, DESCRIPTION) VALUES (1, 'Valves and pipes')"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_TYPES (CODE, DESCRIPTION) VALUES (2, 'Fittings')"));
        book.addVendor(1, QStringLiteral("Steelworks"));
        book.addVendor(2, QStringLiteral("Fasteners Ltd"));
        book.addVendor(3, QStringLiteral("Idle Trading"));
        for (const char* pair : {"(3, 1, 0)", "(3, 2, 0)", "(4, 2, 0)"})
            book.conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES %1")
                                    .arg(QString::fromLatin1(pair)));
        book.createSales();
    }
    static QList<qint64> shown(ClientDataSet& parts)
    {
        QList<qint64> keys;
        for (int recNo = 1; recNo <= parts.recordCount(); ++recNo)
            keys.append(parts.valueAt(recNo, parts.fieldByName(QStringLiteral("PART_ID"))).toLongLong());
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    SalesBook book;
};
}

TEST_F(PartSearch, WordsAreFoundAsTheyStandInTheDescriptions)
{
    TPartSearchList list(book.mis().sqlConn);
    list.Select(0);
    EXPECT_EQ(list.Parts().recordCount(), 9);
    const struct {
        const char* words;
        QList<qint64> found;
    } cases[] = {
        {"50%", {1, 9}},       {"O'Brien", {3}},        {"a_b", {5}},          {"C\\D", {7}},
        {"valve", {1, 2}},     {"%", {1, 9}},           {"_", {5}},            {"' OR '1'='1", {}},
        {"مفتوح", {9}},        {"Bracket", {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        list.FindWords(QString::fromUtf8(c.words));
        EXPECT_EQ(shown(list.Parts()), c.found);
    }
    list.Reset();
    EXPECT_EQ(list.Parts().recordCount(), 9);
    EXPECT_EQ(TPartSearchList::LikePattern(QStringLiteral("5_0%\\")), QStringLiteral("%5\\_0\\%\\\\%"));
}

// The dialog: a vendor's parts and their vendor list, the part type over a
// word search, and what closing leaves.
TEST_F(PartSearch, TheDialogNarrowsAndTellsThePartAndVendorChosen)
{
    TfmPartSearch search;
    ClientDataSet& parts = *search.DBGrid1->dataSource()->dataSet();
    // A vendor without parts: nothing listed, OK leaves no part.
    whenModal<TfmPartSearch>([](TfmPartSearch& shown) { shown.btnOk->click(); });
    EXPECT_EQ(search.Select(3), 1);
    EXPECT_EQ(parts.recordCount(), 0);
    EXPECT_EQ(search.PartId, 0);
    EXPECT_EQ(search.PartVendId, 3);
    // A vendor's parts, the panel titled with his name.
    search.Prepare(2);
    EXPECT_EQ(shown(parts), (QList<qint64>{3, 4}));
    EXPECT_EQ(search.pnlVendors->title(), QStringLiteral("Fasteners Ltd"));
    // Every part; the words, then the part type over them.
    search.Prepare(0);
    search.edWords->setText(QStringLiteral("Bracket"));
    ASSERT_TRUE(search.btnSearch->isEnabled());
    search.btnSearch->click();
    EXPECT_EQ(shown(parts), (QList<qint64>{3, 4}));
    search.dbluPartType->setCurrentIndex(search.dbluPartType->findText(QStringLiteral("Valves and pipes")));
    EXPECT_EQ(parts.recordCount(), 0);
    search.dbluPartType->setCurrentIndex(-1);
    search.btnReset->click();
    EXPECT_EQ(parts.recordCount(), 9);
    search.dbluPartType->setCurrentIndex(search.dbluPartType->findText(QStringLiteral("Fittings")));
    EXPECT_EQ(shown(parts), (QList<qint64>{3, 4, 7, 8}));
    // The vendors of the current part, the one picked is the vendor chosen;
    // Cancel answers 2 and still names the current part.
    ASSERT_TRUE(parts.locate(QStringLiteral("PART_ID"), 3));
    ASSERT_EQ(search.lstVendors->count(), 2);
    EXPECT_EQ(search.lstVendors->item(0)->text(), QStringLiteral("Fasteners Ltd"));
    whenModal<TfmPartSearch>([](TfmPartSearch& shown) {
        shown.DBGrid1->dataSource()->dataSet()->locate(QStringLiteral("PART_ID"), 3);
        shown.lstVendors->setCurrentRow(1);
        shown.btnCancel->click();
    });
    EXPECT_EQ(search.Select(0), 2);
    EXPECT_EQ(search.PartId, 3);
    EXPECT_EQ(search.PartVendId, 1);
}

// The list fills the grid in either direction: the description takes the
// room the other columns leave, so no empty band stands beside it (on the
// left of a right-to-left window), the part's number on the leading side.
TEST_F(PartSearch, TheListFillsTheGridInBothDirections)
{
    TfmPartSearch search;
    search.Prepare(0);
    search.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&search));
    const QHeaderView& titles = *search.DBGrid1->horizontalHeader();
    for (const bool rightToLeft : {true, false}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        switchLayoutDirection(&search, rightToLeft);
        const int width = search.DBGrid1->viewport()->width();
        // The header lays its sections out after the events of the switch.
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles.length() == width; }, 1000)) << titles.length() << " of " << width;
        const int partId = titles.sectionViewportPosition(0);
        EXPECT_EQ(rightToLeft ? partId + titles.sectionSize(0) : partId, rightToLeft ? width : 0);
    }
}
