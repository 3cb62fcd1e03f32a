// The DataBase page over the company's code tables on a fresh book,
// offscreen, driven by mouse and keyboard.
#include "configuration/LookupTables.h"
#include "configuration/ui/DatBasConfigFrame.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/GenDBUtil.h"
#include "startup/ReportDm.h"
#include "tests/startup/ListsBook.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class DatBasConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.execute({QStringLiteral("INSERT INTO PART_UNITS (CODE, DESCRIPTION) VALUES (1, 'Piece')"),
                      QStringLiteral("INSERT INTO PART_UNITS (CODE, DESCRIPTION) VALUES (6, 'Visit')"),
                      QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('PART_UNITS', 7)"),
                      QStringLiteral("INSERT INTO SHIFTS (CODE, DESCRIPTION) VALUES (1, 'Morning')"),
                      QStringLiteral("INSERT INTO SHIFTS (CODE, DESCRIPTION) VALUES (2, 'Night')"),
                      QStringLiteral("INSERT INTO PRICING_PERCENTAGES (CODE, PERCENTAGE) VALUES (0, 0)")});
        book.report().LoadEngSetUpData();
        book.report().OpenGenLookUpTbls();
    }
    QVariant value(const QString& sql) { return readValue(book.conn(), sql); }

    static void chooseEntry(TfrDatBasConfig& frame, int entry)
    {
        QListWidget* list = frame.ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(entry)).center());
    }
    // A new row of the grid with its name typed into the cell, left in edit.
    static void insertRow(TfrDatBasConfig& frame, const QString& text)
    {
        QTest::mouseClick(frame.DBNavigator1->button(DBNavigator::Button::Insert), Qt::LeftButton);
        DBGrid& grid = *frame.dbgDbTbls;
        const QRect cell = grid.visualRect(grid.model()->index(grid.currentIndex().row(), 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(&grid, text.left(1));
        for (QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                QTest::keyClicks(editor, text.mid(1));
    }
    ListsBook book;
};

struct Shown {
    int entry;
    ClientDataSet* TdmReport::*dataSet;
    const char* field;
    const char* title;
};

TEST_F(DatBasConfig, EachEntryShowsItsTableUnderItsTitle)
{
    TfrDatBasConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    ASSERT_EQ(frame.ListBox1->count(), 14);
    // The price multipliers show their factor; the next entry its names again.
    const Shown cases[] = {
        {0, &TdmReport::cdsCustFields, "DESCRIPTION", "DESCRIPTION"},
        {9, &TdmReport::cdsPricingPct, "PERCENTAGE", "Multipling Factor"},
        {5, &TdmReport::cdsPartUnits, "DESCRIPTION", "DESCRIPTION"},
        {11, &TdmReport::cdsShipMethods, "DESCRIPTION", "DESCRIPTION"},
    };
    for (const Shown& shown : cases) {
        chooseEntry(frame, shown.entry);
        SCOPED_TRACE(frame.ListBox1->item(shown.entry)->text().toStdString());
        EXPECT_EQ(frame.dbgDbTbls->dataSource()->dataSet(), book.report().*shown.dataSet);
        ASSERT_EQ(frame.dbgDbTbls->columns().count(), 1);
        EXPECT_EQ(frame.dbgDbTbls->columns().at(0).fieldName(), QString::fromLatin1(shown.field));
        EXPECT_EQ(frame.dbgDbTbls->columns().at(0).title(), QString::fromLatin1(shown.title));
    }
    EXPECT_EQ(frame.ListBox1->item(9)->text(), QStringLiteral("Price Multipliers"));
    EXPECT_FALSE(frame.btnPost->isEnabled());
    EXPECT_EQ(frame.OkToClose(false), -1);
}

TEST_F(DatBasConfig, TheHostShowsTheWorkShiftsWithTheListLocked)
{
    FrameRegistry::Register<TfrDatBasConfig>();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* host = qobject_cast<TfmHost*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        auto* frame = qobject_cast<TfrDatBasConfig*>(host->Frame());
        ASSERT_NE(frame, nullptr);
        seen = true;
        EXPECT_FALSE(frame->ListBox1->isEnabled());
        EXPECT_EQ(frame->ListBox1->currentRow(), LookupTables::WorkShifts);
        EXPECT_EQ(frame->dbgDbTbls->dataSource()->dataSet(), book.report().cdsShifts);
        EXPECT_EQ(frame->dbgDbTbls->model()->rowCount(), 2);
        host->done(0);
    });
    TfmHost host;
    host.ConfigDataBase(12);
    FrameRegistry::Unregister(QStringLiteral("TfrDatBasConfig"));
    EXPECT_TRUE(seen);
}

TEST_F(DatBasConfig, ANewPartUnitTakesTheNextCodeAndIsWrittenOnPost)
{
    TfrDatBasConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    chooseEntry(frame, LookupTables::PartUnits);
    insertRow(frame, QStringLiteral("Carton"));
    ASSERT_TRUE(frame.btnPost->isEnabled());
    EXPECT_TRUE(frame.btnCancel->isEnabled());
    EXPECT_TRUE(value(QStringLiteral("SELECT COUNT(*) FROM PART_UNITS WHERE CODE = 7")).toInt() == 0);
    QTest::mouseClick(frame.btnPost, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM PART_UNITS WHERE CODE = 7")).toString(), QStringLiteral("Carton"));
    EXPECT_FALSE(frame.btnPost->isEnabled());
    EXPECT_FALSE(frame.btnCancel->isEnabled());
}

// Leaving with a row in edit asks; No drops it, Cancel keeps it, Yes writes it.
TEST_F(DatBasConfig, LeavingWithARowInEditAsksTheSaveQuestion)
{
    struct Case {
        DialogAnswer answer;
        int result;
        bool stillEdited;
        int written;
    };
    const Case cases[] = {{DialogAnswer::Cancel, 2, true, 0}, {DialogAnswer::No, 0, false, 0}, {DialogAnswer::Yes, 1, false, 1}};
    TfrDatBasConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    chooseEntry(frame, LookupTables::WorkShifts);
    for (const Case& each : cases) {
        if (!frame.btnPost->isEnabled())
            insertRow(frame, QStringLiteral("Weekend"));
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved, Save changes?"), each.answer}});
        EXPECT_EQ(frame.OkToClose(false), each.result);
        script->verifyFinished();
        EXPECT_EQ(frame.btnPost->isEnabled(), each.stillEdited);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SHIFTS WHERE DESCRIPTION = 'Weekend'")).toInt(), each.written);
    }
    // With Save the row is written unasked.
    insertRow(frame, QStringLiteral("Split"));
    EXPECT_EQ(frame.OkToClose(true), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SHIFTS WHERE DESCRIPTION = 'Split'")).toInt(), 1);
}

// Another table chosen while a row is in edit: the question first, and
// Cancel stays on the table with its row.
TEST_F(DatBasConfig, ChoosingAnotherTableSettlesTheRowInEdit)
{
    TfrDatBasConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    chooseEntry(frame, LookupTables::PartUnits);
    insertRow(frame, QStringLiteral("Crate"));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::Cancel}});
        chooseEntry(frame, LookupTables::WorkShifts);
        script->verifyFinished();
    }
    EXPECT_EQ(frame.ListBox1->currentRow(), LookupTables::PartUnits);
    EXPECT_EQ(frame.dbgDbTbls->dataSource()->dataSet(), book.report().cdsPartUnits);
    EXPECT_TRUE(frame.btnPost->isEnabled());
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::Yes}});
    chooseEntry(frame, LookupTables::WorkShifts);
    script->verifyFinished();
    EXPECT_EQ(frame.dbgDbTbls->dataSource()->dataSet(), book.report().cdsShifts);
    EXPECT_EQ(value(QStringLiteral("SELECT CODE FROM PART_UNITS WHERE DESCRIPTION = 'Crate'")).toInt(), 7);
}

// The set-up list of shipping methods shows the book's methods while the
// table holds any, else its built-in values.
TEST_F(DatBasConfig, ShippingMethodsOfTheBookReplaceTheBuiltInList)
{
    ClientDataSet& list = *book.report().cdsShipingMethods;
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Prepaid", "Prepaid & Charged", "Collect", "PickUp"}));
    TfrDatBasConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    chooseEntry(frame, LookupTables::ShippingMethods);
    insertRow(frame, QStringLiteral("Air freight"));
    QTest::mouseClick(frame.btnPost, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT CODE FROM SHIPING_METHODS WHERE DESCRIPTION = 'Air freight'")).toInt(), 1);
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Air freight"}));
    // A later load of the set-up lists keeps the book's methods.
    book.report().LoadEngSetUpData();
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Air freight"}));

    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Delete record?"), DialogAnswer::Yes}});
    QTest::mouseClick(frame.DBNavigator1->button(DBNavigator::Button::Delete), Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SHIPING_METHODS")).toInt(), 0);
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Prepaid", "Prepaid & Charged", "Collect", "PickUp"}));
}
}
