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
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/ListsBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Fills a fresh book with a few coded rows, then works the page through its list, navigator and
// buttons. The page's grid shows datasets owned by the book's report module, so set-up opens those
// before a page is made. Typically shownOn builds the page on one entry and insertRow leaves a new
// row in edit; the test then posts or leaves, and reads the table by SQL to see what was written.
// Where a question is expected, its ScopedDialogScript must exist before the action that raises
// it.
class DatBasConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows go in before the look-up tables are opened below, so the opened datasets hold
        // them. The KEYS row makes 7 the next part unit code, after the 6 used here.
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

    // The entry is the row in the list, the same number as the LookupTables constants.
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
        // Insert has made the new row the current one, so its cell is found through currentIndex.
        const QRect cell = grid.visualRect(grid.model()->index(grid.currentIndex().row(), 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        // The first key goes to the grid and opens the cell's editor, which takes the rest:
        // "Carton" is typed as "C" and then "arton".
        QTest::keyClicks(&grid, text.left(1));
        // Only the visible line edit is the open editor; others under the viewport are passed
        // over.
        for (QLineEdit* editor : grid.viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                QTest::keyClicks(editor, text.mid(1));
    }
    // The page shown, on the entry given.
    TfrDatBasConfig& shownOn(int entry)
    {
        // Replaces and destroys any earlier page, so a reference from a previous call must not be
        // used afterwards.
        page = std::make_unique<TfrDatBasConfig>(nullptr);
        page->show();
        // Called by hand, as no host form holds the page here.
        page->FrameShown();
        chooseEntry(*page, entry);
        return *page;
    }
    ListsBook book;
    // Declared after the book and therefore destroyed before it, while the datasets shown in the
    // grid still exist.
    std::unique_ptr<TfrDatBasConfig> page;
};

struct Shown {
    int entry;
    // A pointer to member, so a case can name its dataset without a report module; the test
    // applies it to the book's own.
    ClientDataSet* TdmReport::*dataSet;
    const char* field;
    const char* title;
};

TEST_F(DatBasConfig, EachEntryShowsItsTableUnderItsTitle)
{
    TfrDatBasConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    // The cases below reach up to entry 11, so a shorter list must stop the test here.
    ASSERT_EQ(frame.ListBox1->count(), 14);
    // The price multipliers show their factor; the next entry its names again.
    const Shown cases[] = {
        {0, &TdmReport::cdsCustFields, "DESCRIPTION", "DESCRIPTION"},
        {9, &TdmReport::cdsPricingPct, "PERCENTAGE", "Multiplying Factor"},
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
    // The one column spans the grid, but for the room of a scroll bar.
    DBGrid& grid = *frame.dbgDbTbls;
    // Lets pending layout and resize events run before the widths are measured.
    QApplication::processEvents();
    // With a viewport of 300 pixels and a scroll bar of 16, a column of 284 or more passes.
    EXPECT_GE(grid.columnWidth(0) + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid), grid.viewport()->width());
    EXPECT_FALSE(frame.btnPost->isEnabled());
    // With no row in edit the answer is -1 and no question comes; the leaving test below shows 0,
    // 1 and 2.
    EXPECT_EQ(frame.OkToClose(false), -1);
}

TEST_F(DatBasConfig, TheHostShowsTheWorkShiftsWithTheListLocked)
{
    // The host can find the frame only while its class is registered; the test takes it out again
    // at the end.
    FrameRegistry::Register<TfrDatBasConfig>();
    // Shows that the checks in the timer were reached, since an ASSERT that fails there leaves
    // only the lambda.
    bool seen = false;
    // Queued before the host opens, because ConfigDataBase does not return while the modal window
    // is up. The lambda runs inside that window's event loop.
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
        // Ends the modal loop, so that ConfigDataBase returns.
        host->done(0);
    });
    TfmHost host;
    host.ConfigDataBase(12);
    FrameRegistry::Unregister(QStringLiteral("TfrDatBasConfig"));
    EXPECT_TRUE(seen);
}

// A new row takes the next code of its table and is written on Post: a
// part unit after the sample's 6; a term and a part field from their first
// code (the terms once had no key sequence, the part fields waited for the
// part screens).
TEST_F(DatBasConfig, ANewRowTakesTheNextCodeAndIsWrittenOnPost)
{
    const struct {
        int entry;
        const char* table;
        int code;
    } cases[] = {{LookupTables::PartUnits, "PART_UNITS", 7}, {7, "TERMS", 1}, {13, "PART_FIELDS", 1}};
    // Each case gets a page of its own, so the buttons start from a page without a row in edit.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.table);
        TfrDatBasConfig& frame = shownOn(each.entry);
        insertRow(frame, QStringLiteral("Carton"));
        ASSERT_TRUE(frame.btnPost->isEnabled());
        EXPECT_TRUE(frame.btnCancel->isEnabled());
        const QString written = QStringLiteral("SELECT DESCRIPTION FROM %1 WHERE CODE = %2").arg(QString::fromLatin1(each.table)).arg(each.code);
        // Until Post the row exists only in the dataset; the query finds none and gives a null
        // value.
        EXPECT_TRUE(value(written).isNull());
        QTest::mouseClick(frame.btnPost, Qt::LeftButton);
        EXPECT_EQ(value(written).toString(), QStringLiteral("Carton"));
        EXPECT_FALSE(frame.btnPost->isEnabled());
        EXPECT_FALSE(frame.btnCancel->isEnabled());
    }
}

// Leaving with a row in edit asks; No drops it, Cancel keeps it, Yes writes it.
TEST_F(DatBasConfig, LeavingWithARowInEditAsksTheSaveQuestion)
{
    struct Case {
        DialogAnswer answer;
        int result;
        bool stillEdited;
        // The number of "Weekend" rows in the table after this case, not the number added by it.
        int written;
    };
    // The order matters. Cancel leaves its row in edit for the No case, which drops it, and the
    // Yes case then types a new one, so the table holds 0, 0 and finally 1.
    const Case cases[] = {{DialogAnswer::Cancel, 2, true, 0}, {DialogAnswer::No, 0, false, 0}, {DialogAnswer::Yes, 1, false, 1}};
    TfrDatBasConfig& frame = shownOn(LookupTables::WorkShifts);
    for (const Case& each : cases) {
        // An enabled Post button means a row is still in edit, and then no second one is inserted.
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
    TfrDatBasConfig& frame = shownOn(LookupTables::PartUnits);
    insertRow(frame, QStringLiteral("Crate"));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::Cancel}});
        chooseEntry(frame, LookupTables::WorkShifts);
        script->verifyFinished();
    }
    // The click had already moved the list's selection, so Cancel has to put back the list as well
    // as keep the dataset.
    EXPECT_EQ(frame.ListBox1->currentRow(), LookupTables::PartUnits);
    EXPECT_EQ(frame.dbgDbTbls->dataSource()->dataSet(), book.report().cdsPartUnits);
    EXPECT_TRUE(frame.btnPost->isEnabled());
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::Yes}});
    chooseEntry(frame, LookupTables::WorkShifts);
    script->verifyFinished();
    EXPECT_EQ(frame.dbgDbTbls->dataSource()->dataSet(), book.report().cdsShifts);
    // The row kept through Cancel is the one written, with the 7 that the KEYS row held ready.
    EXPECT_EQ(value(QStringLiteral("SELECT CODE FROM PART_UNITS WHERE DESCRIPTION = 'Crate'")).toInt(), 7);
}

// The set-up list of shipping methods shows the book's methods while the
// table holds any, else its built-in values.
TEST_F(DatBasConfig, ShippingMethodsOfTheBookReplaceTheBuiltInList)
{
    // The same dataset is read throughout; its rows are replaced while the reference stays valid.
    ClientDataSet& list = *book.report().cdsShipingMethods;
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Prepaid", "Prepaid & Charged", "Collect", "PickUp"}));
    TfrDatBasConfig& frame = shownOn(LookupTables::ShippingMethods);
    insertRow(frame, QStringLiteral("Air freight"));
    QTest::mouseClick(frame.btnPost, Qt::LeftButton);
    // The table was empty and has no KEYS row, so its codes start at 1.
    EXPECT_EQ(value(QStringLiteral("SELECT CODE FROM SHIPING_METHODS WHERE DESCRIPTION = 'Air freight'")).toInt(), 1);
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Air freight"}));
    // A later load of the set-up lists keeps the book's methods.
    book.report().LoadEngSetUpData();
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Air freight"}));

    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Delete record?"), DialogAnswer::Yes}});
    // The row just posted is still the current one, so Delete removes it. That empties the table
    // and brings the built-in values back.
    QTest::mouseClick(frame.DBNavigator1->button(DBNavigator::Button::Delete), Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SHIPING_METHODS")).toInt(), 0);
    EXPECT_EQ(column(&list, "DESCRIPTION"), QStringList({"Prepaid", "Prepaid & Charged", "Collect", "PickUp"}));
}
}

namespace {
// In Arabic the list, the column title and the buttons read Arabic, right
// to left.
TEST_F(DatBasConfig, ThePageShowsArabicRightToLeft)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // The guard ends the translation however the test is left, so later tests run in English.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // Built after the translation has started, so its texts are made in Arabic.
    TfrDatBasConfig& frame = shownOn(LookupTables::PriceMultipliers);
    QApplication::processEvents();
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    for (int entry = 0; entry < frame.ListBox1->count(); ++entry)
        EXPECT_TRUE(writesArabic(frame.ListBox1->item(entry)->text())) << frame.ListBox1->item(entry)->text().toStdString();
    // Stricter than looking for Arabic letters: a single Latin letter left in a text fails, even
    // within an Arabic sentence.
    for (const FormText& shown : formTexts(&frame))
        EXPECT_FALSE(shown.text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown.text.toStdString();
    EXPECT_TRUE(writesArabic(frame.dbgDbTbls->columns().at(0).title()));
}
}
