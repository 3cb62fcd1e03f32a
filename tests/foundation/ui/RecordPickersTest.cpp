/*
 * Drives the record-choosing windows as a user would and checks which key or row comes back and
 * what is left behind in the dataset. A test first registers its answer with whenModal and then
 * makes the call that opens the window, because that call does not return until the window closes.
 * The answer works on the shown form, and the checks after the call read the result members and
 * the dataset. The small fixture supplies a three-row parts dataset. The larger one adds a
 * database table with the same parts and a list of kinds, for the windows that search by SQL.
 */
#include "foundation/RecordSearch.h"
#include "foundation/Translate.h"
#include "foundation/ui/GenSearchForm.h"
#include "foundation/ui/ListLookupCombo.h"
#include "foundation/ui/LocateRecordForm.h"
#include "foundation/ui/PosSelectForm.h"
#include "foundation/ui/SearchForm.h"
#include "foundation/ui/SelectRecordForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The value is 2147483655, eight more than the largest qint32. Cut to 32 bits it turns into
// -2147483641, so a picker that narrows the key on its way cannot return the expected number. The
// cast comes before the shift because a plain int 1 has no room for 2^31.
constexpr qint64 BigKey = (qint64(1) << 31) + 7; // above what 32 bits hold

// Parts keyed by 64-bit numbers, in an order that is not the names' order.
void fillParts(ClientDataSet& parts)
{
    parts.fieldDefs().add(u"PART_ID"_s, FieldType::LargeInt);
    parts.fieldDefs().add(u"DESCRIPTION"_s, FieldType::String, 40);
    parts.fieldDefs().add(u"KIND"_s, FieldType::Integer);
    parts.createDataSet();
    // The rows are entered as Washer, Bolt, Nut; by name they run Bolt, Nut, Washer, and by key
    // Nut, Washer, Bolt. Since the orders differ, a test can tell from a row's position which
    // order a picker used.
    parts.appendRecord({40000, u"Washer"_s, 1});
    parts.appendRecord({BigKey, u"Bolt"_s, 2});
    parts.appendRecord({3, u"Nut"_s, 1});
    // The cursor rests on Washer, record 1, and later checks of recNo count on that.
    parts.first();
}

void pickRow(ClientDataSet& rows, const QString& description)
{
    // A failed ASSERT leaves just this helper, not the test that called it, so the caller's next
    // lines still run, and a window waiting for a click still gets it.
    ASSERT_TRUE(rows.locate(u"DESCRIPTION"_s, description));
}

class RecordPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        fillParts(parts);
    }
    // Runs after tests that stayed in English as well, so that a translation started in one test
    // is ended before the next begins.
    void TearDown() override { home.endTranslation(); }

    FoundationTestHome home;
    ClientDataSet parts;
};
}

// DoSelect lets the user choose in a sorted copy and stores the key in the result member of the
// width asked for. The last argument is the index of the field to show; 1 is DESCRIPTION, which
// also becomes the copy's order and the column's title.
TEST_F(RecordPickerTest, DoSelectReturnsTheChosenKeyAtTheAskedWidthAndLeavesTheDatasetAlone)
{
    const struct {
        int resType;
        QString pick;
        qint64 expected;
    } cases[] = {
        {64, u"Bolt"_s, BigKey},
        {32, u"Bolt"_s, qint32(BigKey)}, // cut to 32 bits, as asked
        {16, u"Washer"_s, qint16(40000)}, // -25536
        {8, u"Nut"_s, 3},
    };
    for (const auto& c : cases) {
        TfmSelectRecord form;
        whenModal<TfmSelectRecord>([&](TfmSelectRecord& shown) {
            ClientDataSet* copy = shown.DataSource1->dataSet();
            // The choice must move the copy's cursor and not that of parts. Otherwise the recNo
            // check after the call would find Bolt's or Nut's position instead of 1.
            EXPECT_NE(copy, &parts);
            EXPECT_EQ(copy->indexFieldNames(), u"DESCRIPTION"_s);
            EXPECT_EQ(shown.DBGrid1->columns()[0].title(), u"DESCRIPTION"_s);
            pickRow(*copy, c.pick);
            childOf<QPushButton>(shown, u"btnSelect"_s)->click();
        });
        ASSERT_TRUE(form.DoSelect(parts, c.resType, 1));
        // DoSelect fills a member per width, so the test reads the one that belongs to resType;
        // the others say nothing about this call.
        const qint64 got = c.resType == 64 ? form.Resint64
                           : c.resType == 32 ? form.ResInt32
                           : c.resType == 16 ? form.ResInt16
                                             : form.ResInt8;
        EXPECT_EQ(got, c.expected) << c.resType;
        EXPECT_EQ(parts.recNo(), 1);
        EXPECT_EQ(parts.indexFieldNames(), QString());
    }
}

// Unlike DoSelect, Selected works on the caller's dataset itself: it sorts it by name while the
// window is open and puts the earlier order back afterwards.
TEST_F(RecordPickerTest, SelectedLeavesTheDatasetOnTheChosenRowAndRestoresItsOrderEvenOnCancel)
{
    // An order set beforehand makes the restoring visible; with none set, a picker that merely
    // cleared the order would pass too.
    parts.setIndexFieldNames(u"KIND"_s);
    TfmSelectRecord form;
    for (const bool ok : {true, false}) {
        whenModal<TfmSelectRecord>([&](TfmSelectRecord& shown) {
            EXPECT_EQ(parts.indexFieldNames(), u"DESCRIPTION"_s);
            parts.first(); // Bolt, first by name
            // The two ways out: a double click on the top row accepts, the cancel button refuses.
            // Both leave through the same form object, so the second round also shows that it can
            // be used again.
            if (ok)
                QTest::mouseDClick(shown.DBGrid1->viewport(), Qt::LeftButton, {},
                                   shown.DBGrid1->visualRect(shown.DBGrid1->model()->index(0, 0)).center());
            else
                childOf<QPushButton>(shown, u"btnCancel"_s)->click();
        });
        EXPECT_EQ(form.Selected(parts, 1), ok);
        EXPECT_EQ(parts.indexFieldNames(), u"KIND"_s);
        // The cursor stays where the list left it even after a cancel. By KIND Bolt comes last, so
        // finding it here cannot come from a jump to the first row when the order was restored.
        EXPECT_EQ(parts.fieldByName(u"PART_ID"_s).asLargeInt(), BigKey);
    }
}

// The picker's one column spans the whole list, so that a row shows as much
// of its text as the list has room for (an Arabic company name showed cut
// beside empty room).
TEST_F(RecordPickerTest, TheOneColumnSpansTheList)
{
    ClientDataSet rows;
    rows.fieldDefs().add(u"NDX"_s, FieldType::SmallInt);
    rows.fieldDefs().add(u"DEMO"_s, FieldType::String, 100);
    rows.createDataSet();
    rows.appendRecord({1, u"شركة نموذجية مع بياناتها"_s});
    rows.appendRecord({2, u"شركة فارغة"_s});
    rows.first();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        TfmSelectRecord form;
        form.setLayoutDirection(direction);
        // The form is wired by hand and run with exec, without Selected, so dataset, column and
        // title have to be set before it opens.
        form.DataSource1->setDataSet(&rows);
        form.showColumn(u"DEMO"_s, u"Company"_s);
        whenModal<TfmSelectRecord>([&](TfmSelectRecord& shown) {
            const DBGrid& grid = *shown.DBGrid1;
            // The width is measured while the window is shown, when the viewport has its real
            // size. One pixel of difference is allowed.
            EXPECT_GE(grid.columnWidth(0), grid.viewport()->width() - 1) << direction;
            shown.reject();
        });
        form.exec();
    }
}

// The picker at the pointer: a borderless window on top without buttons,
// its corner at the point asked and kept on the screen; Enter chooses the
// row under the cursor, Esc closes without a choice and the dataset keeps
// its order; the column carries the title given.
TEST_F(RecordPickerTest, ThePickerOpensAtThePointAndAnswersEnterAndEsc)
{
    TfmPosSelect form;
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (const QDialogButtonBox* buttons : form.findChildren<QDialogButtonBox*>())
        EXPECT_TRUE(buttons->isHidden());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // This point leaves room for the window, so it must be taken exactly as given.
    form.placeAt(area.topLeft() + QPoint(30, 40));
    EXPECT_EQ(form.pos(), area.topLeft() + QPoint(30, 40));
    // With its corner at the last point of the screen area the window would lie almost wholly
    // outside, so placeAt has to move it back until its whole frame-less rectangle fits.
    form.placeAt(area.bottomRight());
    EXPECT_TRUE(area.contains(form.geometry())) << form.geometry().x() << "," << form.geometry().y();

    parts.setIndexFieldNames(u"KIND"_s);
    const struct {
        // Qt reports the main Return key and the keypad's Enter as different keys, so both are
        // tried; Esc between them shows that a refusal does not spoil the next choice.
        Qt::Key key;
        bool chosen;
    } keys[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}, {Qt::Key_Enter, true}};
    for (const auto& k : keys) {
        whenModal<TfmPosSelect>([&](TfmPosSelect& shown) {
            EXPECT_EQ(shown.DBGrid1->columns()[0].title(), u"Part"_s);
            // The picker shows parts itself, so moving that dataset's cursor moves the row the key
            // press will act on.
            pickRow(parts, u"Nut"_s);
            QTest::keyClick(shown.DBGrid1, k.key);
        });
        EXPECT_EQ(form.Selected(parts, 1, u"Part"_s), k.chosen) << k.key;
        EXPECT_EQ(parts.indexFieldNames(), u"KIND"_s);
        // Nut is expected after Esc too: a refusal changes the returned answer and not the cursor,
        // just as in the larger picker.
        EXPECT_EQ(parts.fieldByName(u"DESCRIPTION"_s).asString(), u"Nut"_s);
    }
}

// LocateSelected offers the rows in a combo keyed by PART_ID and moves the caller's dataset to the
// chosen key when the button is pressed.
TEST_F(RecordPickerTest, LocateSelectedMovesTheDatasetToTheRowChosenInTheCombo)
{
    TfmLocateRecord form;
    whenModal<TfmLocateRecord>([&](TfmLocateRecord& shown) {
        ListLookupCombo* combo = shown.DBLookupComboBox1;
        EXPECT_EQ(combo->keyField(), u"PART_ID"_s);
        EXPECT_EQ(combo->count(), 3);
        // Index 2 is Nut in the order of entry; sorted by name it would be Washer. The final check
        // therefore also fixes the order in which the combo lists its rows.
        combo->setCurrentIndex(2);
        // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the test
        // sends it itself.
        emit combo->activated(2);
        childOf<QPushButton>(shown, u"btnSelect"_s)->click();
    });
    ASSERT_TRUE(form.LocateSelected(parts, u"DESCRIPTION"_s));
    EXPECT_EQ(parts.fieldByName(u"DESCRIPTION"_s).asString(), u"Nut"_s);
    // The form lets go of the dataset when it is done, so it keeps no pointer to one that its
    // caller may destroy first.
    EXPECT_EQ(form.DataSource1->dataSet(), nullptr);
}

TEST(RecordSearchTest, TableInformationSplitsIntoItsParts)
{
    // The text is cut at semicolons and missing pieces come back empty. The third piece is kept as
    // written, spaces included, because it may be a field name such as VENDOR_KIND or a whole
    // condition such as CLOSED = 1.
    const struct {
        QString info, table, text, third;
    } cases[] = {
        {u"PARTS;PART_ID"_s, u"PARTS"_s, u"PART_ID"_s, {}},
        {u"PARTS"_s, u"PARTS"_s, {}, {}},
        {u"VENDORS;NAME;VENDOR_KIND"_s, u"VENDORS"_s, u"NAME"_s, u"VENDOR_KIND"_s},
        {u"JOBS;DESCRIPTION;CLOSED = 1"_s, u"JOBS"_s, u"DESCRIPTION"_s, u"CLOSED = 1"_s},
    };
    for (const auto& c : cases) {
        const RecordSearch::TTblInfo info = RecordSearch::ParseTblInfo(c.info);
        EXPECT_EQ(info.TableName, c.table);
        EXPECT_EQ(info.TxtSrchFieldName, c.text);
        EXPECT_EQ(info.Third, c.third);
    }
}

namespace {
// A book table of parts, one of them keyed above 2^31, and the part kinds.
class SearchWindowTest : public RecordPickerTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the program is started and parts is filled before the
        // database is made.
        RecordPickerTest::SetUp();
        db = std::make_unique<TestDatabase>();
        DbConnection& conn = db->connection();
        // The table has a CLOSED column that the parts dataset lacks. That difference lets the
        // tests tell the table's columns from the list's.
        conn.executeDirect(u"CREATE TABLE PARTS (PART_ID BIGINT NOT NULL PRIMARY KEY, "
                           "DESCRIPTION VARCHAR(40), KIND INTEGER, CLOSED SMALLINT)"_s);
        // The first element fixes the tuple type and the two braced ones are converted to it.
        // Washer is open (0), Bolt and Nut are closed (1); the kinds are the same as in parts.
        for (const auto& [id, description, kind, closed] :
             {std::tuple{40000LL, "Washer", 1, 0}, {BigKey, "Bolt", 2, 1}, {3LL, "Nut", 1, 1}})
            conn.execute(u"INSERT INTO PARTS VALUES (:ID, :D, :K, :C)"_s,
                         {{u"ID"_s, id}, {u"D"_s, QString::fromLatin1(description)}, {u"K"_s, kind}, {u"C"_s, closed}});
        kinds.fieldDefs().add(u"CODE"_s, FieldType::Integer);
        kinds.fieldDefs().add(u"DESCRIPTION"_s, FieldType::String, 20);
        kinds.createDataSet();
        // The codes match the KIND values: kind 1 covers Washer and Nut, kind 2 covers Bolt.
        kinds.appendRecord({1, u"Small parts"_s});
        kinds.appendRecord({2, u"Fasteners"_s});
        kindSource.setDataSet(&kinds);
    }

    std::unique_ptr<TestDatabase> db;
    // Declared before kindSource, so the source that points to this dataset is destroyed first.
    ClientDataSet kinds;
    DataSource kindSource;
};
}

TEST_F(SearchWindowTest, AWordSearchReturnsTheKeyOfTheRowChosenInItsResult)
{
    TfmSearch form(db->connection());
    whenModal<TfmSearch>([&](TfmSearch& shown) {
        EXPECT_TRUE(childOf<QLabel>(shown, u"lblDescrip"_s)->text().endsWith(u"DESCRIPTION"_s));
        // The field box offers the four columns of the table, not the three fields of the list.
        EXPECT_EQ(shown.comSearchField->count(), 4);
        EXPECT_FALSE(shown.btnSqlSearch->isEnabled());
        shown.comSearchField->setCurrentText(u"DESCRIPTION"_s);
        // The word is looked for anywhere in the text: "ol" stands inside Bolt and in neither
        // Washer nor Nut, which gives the single row expected below.
        shown.edSqlSearch->setText(u"ol"_s);
        EXPECT_TRUE(shown.btnSqlSearch->isEnabled());
        shown.btnSqlSearch->click();
        EXPECT_TRUE(shown.showsSearchResult());
        EXPECT_EQ(shown.shownRows()->recordCount(), 1);
        // The result shows the list's columns under their titles, not
        // every column of the table under its name.
        QStringList titles;
        QAbstractItemModel* model = shown.DBGrid1->model();
        for (int column = 0; column < model->columnCount(); ++column)
            if (!shown.DBGrid1->isColumnHidden(column))
                titles << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(titles, QStringList({u"Part"_s, u"DESCRIPTION"_s, u"KIND"_s}));
        childOf<QPushButton>(shown, u"btnOk"_s)->click();
    });
    // Set before Select opens the window, although it stands below the answer that reads it; the
    // title "Part" expected there comes from this label.
    parts.fieldByName(u"PART_ID"_s).setDisplayLabel(u"Part"_s);
    // Select answers 1 when a row was chosen and 2 when the window was left without a choice. The
    // number itself is handed over in KeyNo.
    EXPECT_EQ(form.Select(parts, u"PARTS;DESCRIPTION;KIND"_s, nullptr), 1);
    EXPECT_EQ(form.KeyNo, BigKey);
    // The window is closed by now, so isVisible would be false for any child. isVisibleTo asks
    // whether the box itself is hidden, which it is when no criteria source is given.
    EXPECT_FALSE(form.comboCriteria->isVisibleTo(&form));
}

TEST_F(SearchWindowTest, TheCodeAndDescriptionBoxesLocateAndACriterionListsTheTableRowsOfThatKey)
{
    TfmSearch form(db->connection());
    whenModal<TfmSearch>([&](TfmSearch& shown) {
        EXPECT_TRUE(shown.comboCriteria->isVisible());
        QTest::keyClicks(shown.edKey, u"3x"_s); // the letter is refused: PART_ID is a number
        EXPECT_EQ(shown.edKey->text(), u"3"_s);
        // The code box moves the caller's dataset while the user types: "3" has already brought it
        // to Nut, before any button is pressed.
        EXPECT_EQ(parts.fieldByName(u"DESCRIPTION"_s).asString(), u"Nut"_s);
        // The description box matches the start of the text without regard to case, so "bo" finds
        // Bolt.
        shown.edTitle->setText(u"bo"_s);
        EXPECT_EQ(parts.fieldByName(u"PART_ID"_s).asLargeInt(), BigKey);

        shown.comboCriteria->setCurrentIndex(0); // Small parts: kind 1
        emit shown.comboCriteria->activated(0);
        ASSERT_TRUE(shown.showsSearchResult());
        // The chosen kind is compared with KIND, the third part of the table information: code 1
        // gives Washer and Nut.
        EXPECT_EQ(shown.shownRows()->recordCount(), 2);
        EXPECT_TRUE(shown.edTitle->text().isEmpty());
        shown.edKey->setText(u"40000"_s); // typing returns to the list
        EXPECT_FALSE(shown.showsSearchResult());
        EXPECT_EQ(parts.fieldByName(u"PART_ID"_s).asLargeInt(), 40000);
        childOf<QPushButton>(shown, u"btnOk"_s)->click();
    });
    EXPECT_EQ(form.Select(parts, u"PARTS;DESCRIPTION;KIND"_s, &kindSource), 1);
    EXPECT_EQ(form.KeyNo, 40000);
}

// This window is given no dataset. It loads its own list from the table, narrowed by the third
// part used as a condition, and besides the key returns the value of a second field named by the
// caller.
TEST_F(SearchWindowTest, TheGeneralSearchListsTheConditionsRowsAndReturnsTheKeyAndTheLookupField)
{
    TfmGenSearch form(db->connection());
    whenModal<TfmGenSearch>([&](TfmGenSearch& shown) {
        EXPECT_EQ(shown.cdsSearch()->recordCount(), 2); // CLOSED = 1
        shown.edTitle->setText(u"Bo"_s);
        // The word search covers the whole table.
        shown.comSearchField->setCurrentText(u"DESCRIPTION"_s);
        // Of the three names "a" occurs in Washer alone, and its CLOSED is 0. Finding it proves
        // that the word search is not held to the condition that limits the list.
        shown.edSqlSearch->setText(u"a"_s);
        shown.btnSqlSearch->click();
        EXPECT_EQ(shown.shownRows()->recordCount(), 1); // Washer, not closed
        // A second search replaces the first result; "o" occurs in Bolt alone, so the button then
        // returns that row.
        shown.edSqlSearch->setText(u"o"_s);
        shown.btnSqlSearch->click();
        ASSERT_EQ(shown.shownRows()->recordCount(), 1); // Bolt
        childOf<QPushButton>(shown, u"btnOk"_s)->click();
    });
    EXPECT_EQ(form.Select(u"PARTS;DESCRIPTION;CLOSED = 1"_s, u"KIND"_s, nullptr), 1);
    EXPECT_EQ(form.KeyNo, BigKey);
    // Bolt's KIND, read from the chosen row because Select was asked for that field.
    EXPECT_EQ(form.LookupKey, 2);
    EXPECT_FALSE(form.cdsSearch()->active());
}

TEST_F(SearchWindowTest, AMissingTextFieldIsShownWhenTheDescriptionBoxLocates)
{
    TfmSearch form(db->connection());
    whenModal<TfmSearch>([&](TfmSearch& shown) {
        // The script has to be in place before the text is set, since the locating starts with the
        // change of text and the error box appears at once. NAME is not a field of parts.
        ScopedDialogScript script({{DialogKind::Error, u"NAME"_s}});
        shown.edTitle->setText(u"x"_s);
        script->verifyFinished();
        shown.reject();
    });
    EXPECT_EQ(form.Select(parts, u"PARTS;NAME"_s, nullptr), 2);
}

TEST_F(SearchWindowTest, InArabicTheSearchWindowIsArabicRightToLeft)
{
    // Started before the form is built, so that the form is made with the translation in force.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    TfmSearch form(db->connection());
    whenModal<TfmSearch>([&](TfmSearch& shown) {
        EXPECT_EQ(shown.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(shown.windowTitle(), TranslateCaption(u"Select record"_s));
        EXPECT_EQ(childOf<QPushButton>(shown, u"btnOk"_s)->text(), TranslateCaption(u"&OK"_s));
        shown.reject();
    });
    form.Select(parts, u"PARTS;DESCRIPTION"_s, nullptr);
    // Guards the comparisons above: had the dictionary no entry, the caption would equal its own
    // translation and they would pass in English.
    EXPECT_NE(TranslateCaption(u"Select record"_s), u"Select record"_s);
}

// In Arabic the field box shows the fields under their Arabic names; the
// word search still searches the field chosen (it looked for a column
// named by the Arabic text).
TEST_F(SearchWindowTest, InArabicTheWordSearchSearchesTheFieldChosenUnderItsArabicName)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    TfmSearch form(db->connection());
    whenModal<TfmSearch>([&](TfmSearch& shown) {
        const QString shownName = TranslateCaption(u"DESCRIPTION"_s);
        EXPECT_NE(shownName, u"DESCRIPTION"_s);
        const int at = shown.comSearchField->findText(shownName);
        // findText gives -1 for a missing text, and choosing that index would just empty the box,
        // so the answer stops here.
        ASSERT_GE(at, 0);
        shown.comSearchField->setCurrentIndex(at);
        shown.edSqlSearch->setText(u"ol"_s);
        // With nothing scripted, the search is expected to finish without a message.
        ScopedDialogScript script;
        shown.btnSqlSearch->click();
        script->verifyFinished();
        EXPECT_TRUE(shown.showsSearchResult());
        EXPECT_EQ(shown.shownRows()->recordCount(), 1);
        childOf<QPushButton>(shown, u"btnOk"_s)->click();
    });
    EXPECT_EQ(form.Select(parts, u"PARTS;DESCRIPTION"_s, nullptr), 1);
    EXPECT_EQ(form.KeyNo, BigKey);
    // Opened again (the program keeps its pickers), the box still names
    // the fields in Arabic (it showed their column names).
    whenModal<TfmSearch>([&](TfmSearch& shown) {
        EXPECT_GE(shown.comSearchField->findText(TranslateCaption(u"DESCRIPTION"_s)), 0);
        // The exact column name must be gone from the box, so the names were replaced and not
        // listed a second time beside the Arabic ones.
        EXPECT_LT(shown.comSearchField->findText(u"DESCRIPTION"_s), 0);
        childOf<QPushButton>(shown, u"btnCancel"_s)->click();
    });
    form.Select(parts, u"PARTS;DESCRIPTION"_s, nullptr);
}

// The picker's one column lies within the list and fills it, a column of
// figures too: a key right-aligned past the list's edge would leave blank
// rows to choose from.
TEST_F(RecordPickerTest, ThePickersColumnFillsTheListAndStaysWithinIt)
{
    // Field 0 is PART_ID, a column of figures, and field 1 is DESCRIPTION, a column of text.
    for (const int field : {0, 1}) {
        SCOPED_TRACE(field);
        TfmPosSelect form;
        whenModal<TfmPosSelect>([&](TfmPosSelect& shown) {
            // Lets pending layout and resize events run, so that the widths measured next are the
            // final ones.
            QApplication::processEvents();
            const QHeaderView* header = shown.DBGrid1->horizontalHeader();
            const int view = shown.DBGrid1->viewport()->width();
            // The column's right edge in the viewport: where its section starts plus its width. It
            // may fall up to two pixels short of the edge but not pass it.
            const int right = header->sectionViewportPosition(0) + header->sectionSize(0);
            EXPECT_LE(right, view);
            EXPECT_GE(right, view - 2);
            QTest::keyClick(shown.DBGrid1, Qt::Key_Escape);
        });
        form.Selected(parts, field, u"Part"_s);
    }
}
