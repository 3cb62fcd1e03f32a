// The text import form on a fresh company book, driven offscreen as a user
// would: choosing the table and the separator, typing the lines, saving,
// the refused lines on "Not saved", the key box, and the Arabic screen.

#include "configuration/ui/ImportTxtDataForm.h"
#include "foundation/Translate.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QInputMethodEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Drives the import form with simulated clicks and key strokes, then checks both its widgets and
// the tables of the book behind it. The helpers turn text into keys or input method commits, click
// list rows where they are drawn, and compare pictures of cells. A test opens the form first, lets
// fillIn set table, separator, names and lines, and then clicks a button. The ScopedDialogScript
// has to exist before that click, because the dialog it answers comes up during the click.
void typeText(QPlainTextEdit* box, const QString& text)
{
    box->setFocus();
    // Clears what an earlier call typed; the Arabic test fills the same form twice.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Return is pressed between lines and not after the last, so "1;Box\n2;Bag" gives two
        // lines without an empty third.
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        const QString& line = lines.at(i);
        // An empty line passes this test and types nothing. A single character from 0x80 up sends
        // the whole line, its Latin part included, as one commit.
        if (std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            QTest::keyClicks(box, line);
            continue;
        }
        // Arabic letters come as the input method's commits.
        QInputMethodEvent commit;
        commit.setCommitString(line);
        // sendEvent delivers at once and takes no ownership, so the event may live on the stack.
        QApplication::sendEvent(box, &commit);
    }
}

void clickItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // Exactly one match is required before first() is used on the list. A failed ASSERT leaves
    // only this helper, and the calling test runs on.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The row must be in view before its rectangle is taken, since a click outside the viewport
    // would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The cell as its view draws it, cut to its ink.
QImage drawnCell(QAbstractItemView& view, const QModelIndex& index, QAbstractItemDelegate& delegate, Qt::LayoutDirection direction)
{
    QStyleOptionViewItem option;
    // initFrom also sets direction, state and rectangle from the viewport, so the lines that fix
    // these must come after it.
    option.initFrom(view.viewport());
    option.direction = direction;
    option.state = QStyle::State_Enabled;
    // Both drawings get the same 600 pixels of width, whatever the column's own width is.
    option.rect = QRect(QPoint(0, 0), QSize(600, view.visualRect(index).height()));
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill gives the exact white that the ink search below
    // compares with.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
    }
    // Grows to enclose each pixel that is not white, so text drawn at the right edge and text
    // drawn at the left edge can be compared. If nothing was drawn it stays null, and copy() then
    // returns the whole image.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return image.copy(ink);
}

// The same glyphs in the same places; the edges' smoothing may differ
// where a text starts at a fraction of a pixel.
bool alike(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return false;
    // Grey runs from 0 to 255. Edge pixels of 100 and 180 differ by 80 and pass, while black
    // against white differs by 255 and fails.
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (std::abs(qGray(one.pixel(x, y)) - qGray(other.pixel(x, y))) > 96)
                return false;
    return true;
}

// Blank text counts as Arabic, so widgets without a caption are not reported. One Arabic letter is
// enough, so a caption may also hold Latin words, but digits alone fail.
bool isArabic(const QString& text)
{
    return text.trimmed().isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

class ImportTxtDataFormTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the book is still there to end
    // the translation.
    ~ImportTxtDataFormTest() override
    {
        if (arabic)
            book.fixture.home().home.endTranslation();
        // The flag is global, and a value changed by one test would reach the next.
        CurUserIsDbAdmin = savedAdmin;
    }

    std::unique_ptr<TfmImportTxtData> openForm()
    {
        auto form = std::make_unique<TfmImportTxtData>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Table, separator item, names and lines typed; then the save button.
    void fillIn(TfmImportTxtData& form, const QString& table, int separator, const QString& names, const QString& data)
    {
        clickItem(form.lbTblNames, table);
        QTest::mouseClick(form.RadioGroup1->button(separator), Qt::LeftButton);
        // Confirms that the click reached the button. The tests pass id 1 together with lines
        // parted by semicolons.
        ASSERT_EQ(form.RadioGroup1->checkedId(), separator);
        typeText(form.memFldNames, names);
        typeText(form.memTblData, data);
    }

    int count(const QString& table) { return book.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    LedgerBook book;
    bool arabic = false;
    // Initialised after the book, so it holds the flag as it stands once the book has been built.
    bool savedAdmin = CurUserIsDbAdmin;
};

TEST_F(ImportTxtDataFormTest, TypedLinesAreCopiedIntoTheChosenTable)
{
    auto form = openForm();
    fillIn(*form, QStringLiteral("PART_UNITS"), 1, QStringLiteral("CODE;FOO;DESCRIPTION"), QStringLiteral("7;x;\"kg;gram\"\n8;y;Box"));
    // FOO is no column of PART_UNITS, so only CODE and DESCRIPTION are listed, and the values x
    // and y are not stored.
    EXPECT_EQ(form->lbFieldNames->count(), 2);
    EXPECT_EQ(form->lbFieldNames->item(0)->checkState(), Qt::Checked);  // CODE is NOT NULL
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Table was copied")}});
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    script->verifyFinished();
    // The quotes keep the semicolon inside the value, so "kg;gram" is one field and not two.
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM PART_UNITS WHERE CODE = 7")).toString(), QStringLiteral("kg;gram"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM PART_UNITS WHERE CODE = 8")).toString(), QStringLiteral("Box"));
}

TEST_F(ImportTxtDataFormTest, RefusedLinesAreListedAndNothingIsStored)
{
    auto form = openForm();
    fillIn(*form, QStringLiteral("PART_UNITS"), 1, QStringLiteral("CODE;DESCRIPTION"), QStringLiteral("1;Box\n2;Bag\n1;Crate"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No line was saved")}});
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("PART_UNITS")), 0);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    // Must hold before the cells are read, as item() returns null for a row that does not exist.
    ASSERT_EQ(form->DBGrid2->rowCount(), 1);
    // Column 0 holds the line's number counted from 1, column 2 the line as typed.
    EXPECT_EQ(form->DBGrid2->item(0, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(form->DBGrid2->item(0, 2)->text(), QStringLiteral("1;Crate"));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(form->DBGrid2->rowCount(), 0);
}

TEST_F(ImportTxtDataFormTest, TheKeyComesFromTheCatalogueAndACompositeKeyTakesNoOffset)
{
    auto form = openForm();
    EXPECT_TRUE(form->edPrimKey->isReadOnly());
    clickItem(form->lbTblNames, QStringLiteral("PART_VENDORS"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->edPrimKey->text(), QStringLiteral("PART_ID;VENDOR_ID"));
    EXPECT_FALSE(form->edNumOffset->isEnabled());
    clickItem(form->lbTblNames, QStringLiteral("PART_UNITS"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->edPrimKey->text(), QStringLiteral("CODE"));
    EXPECT_TRUE(form->edNumOffset->isEnabled());
    for (const char* closed : {"JOURNAL_VOUCHERS", "KEYS", "EMPLOYEES"})
        EXPECT_TRUE(form->lbTblNames->findItems(QString::fromLatin1(closed), Qt::MatchExactly).isEmpty()) << closed;
}

TEST_F(ImportTxtDataFormTest, ALevelTwoUserCannotSave)
{
    CurUserIsDbAdmin = false;
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 2 WHERE EMPLOYEE_ID = 1"));
    // Brings the changed level into the open employee dataset before employee 1 logs in.
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
    auto form = openForm();
    EXPECT_FALSE(form->Button1->isEnabled());
}

TEST_F(ImportTxtDataFormTest, ChangeFieldValueReplacesThatPositionInEveryLine)
{
    auto form = openForm();
    fillIn(*form, QStringLiteral("PART_UNITS"), 1, QStringLiteral("CODE;DESCRIPTION"), QStringLiteral("1;Box\n2;Bag"));
    // Row 1 is DESCRIPTION, the second position of each line, so "1;Box" becomes "1;Unit" and the
    // code stays.
    form->lbFieldNames->setCurrentRow(1);
    QTest::keyClicks(form->Edit1, QStringLiteral("Unit"));
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("\"DESCRIPTION\""), DialogAnswer::Yes}});
    QTest::mouseClick(form->Button8, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(form->memTblData->toPlainText(), QStringLiteral("1;Unit\n2;Unit"));
}

TEST_F(ImportTxtDataFormTest, ArabicFormIsRightToLeftAndTranslated)
{
    // The translation starts before the form is built, and the flag set next makes the destructor
    // end it.
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    arabic = true;
    auto form = openForm();
    EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
    // Collects every caption without Arabic, so that one failure names them all.
    QStringList left;
    for (QLabel* label : form->findChildren<QLabel*>())
        if (!isArabic(label->text()))
            left << label->text();
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (!isArabic(button->text()))
            left << button->text();
    for (QGroupBox* group : form->findChildren<QGroupBox*>())
        if (!isArabic(group->title()))
            left << group->title();
    for (int i = 0; i < form->PageControl1->count(); ++i)
        if (!isArabic(form->PageControl1->tabText(i)))
            left << form->PageControl1->tabText(i);
    EXPECT_EQ(left, QStringList());
    // The sample date of the help page keeps its order inside the Arabic note.
    bool sampleDate = false;
    // U+2066 and U+2069 are the Unicode marks that isolate a left-to-right run, which keeps the
    // date's parts in order within right-to-left text.
    for (QLabel* label : form->findChildren<QLabel*>())
        sampleDate = sampleDate || label->text().contains(QStringLiteral("\u206612-JAN-20\u2069"));
    EXPECT_TRUE(sampleDate);
    // Field names and data lines read left to right.
    for (QPlainTextEdit* box : {form->memFldNames, form->memTblData}) {
        EXPECT_EQ(box->layoutDirection(), Qt::LeftToRight) << box->objectName().toStdString();
        // The first line starts at the left edge.
        EXPECT_LT(box->cursorRect(QTextCursor(box->document())).left(), box->viewport()->width() / 4)
            << box->objectName().toStdString();
    }
    // A refused line's reason in Arabic.
    fillIn(*form, QStringLiteral("PART_UNITS"), 1, QStringLiteral("CODE;DESCRIPTION"), QStringLiteral("5;Box\n5;Bag"));
    {
        ScopedDialogScript script({{DialogKind::Message, {}}});
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        script->verifyFinished();
    }
    ASSERT_EQ(form->DBGrid2->rowCount(), 1);
    EXPECT_TRUE(isArabic(form->DBGrid2->item(0, 1)->text())) << form->DBGrid2->item(0, 1)->text().toStdString();
    // The refused save switched to the second page; the boxes to be typed into are on the first.
    form->PageControl1->setCurrentIndex(0);
    fillIn(*form, QStringLiteral("PART_UNITS"), 1, QStringLiteral("CODE;DESCRIPTION"), QStringLiteral("5;Box"));
    ScopedDialogScript script({{DialogKind::Message, TranslateMessageText(QStringLiteral("Table was copied"))}});
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    script->verifyFinished();
    // Code 5 can be saved now because the refused attempt with the same code stored nothing.
    EXPECT_EQ(count(QStringLiteral("PART_UNITS")), 1);
}

}

namespace {
// A refused line that mixes Arabic and Latin words reads on the Arabic
// "Not saved" page in the order it was typed, as in the data box: its code
// first, then its Arabic name, then its Latin one.
TEST_F(ImportTxtDataFormTest, ARefusedMixedLineKeepsItsOrderOnTheArabicScreen)
{
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    arabic = true;
    auto form = openForm();
    fillIn(*form, QStringLiteral("PART_UNITS"), 1, QStringLiteral("CODE;DESCRIPTION"),
           QStringLiteral("5;\u0635\u0646\u062f\u0648\u0642 Box\n5;\u0643\u064a\u0633 Bag"));
    {
        ScopedDialogScript script({{DialogKind::Message, {}}});
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        script->verifyFinished();
    }
    ASSERT_EQ(form->DBGrid2->rowCount(), 1);
    EXPECT_EQ(form->DBGrid2->layoutDirection(), Qt::RightToLeft);
    const QModelIndex cell = form->DBGrid2->model()->index(0, 2);
    // The cell holds the plain line without added direction marks, so its order on screen depends
    // on how it is drawn.
    EXPECT_EQ(cell.data().toString(), QStringLiteral("5;\u0643\u064a\u0633 Bag"));
    // A plain delegate drawing left to right gives the reference picture. The grid's own delegate
    // must match it although it is asked to draw right to left.
    QStyledItemDelegate written;
    EXPECT_TRUE(alike(drawnCell(*form->DBGrid2, cell, *form->DBGrid2->itemDelegateForIndex(cell), Qt::RightToLeft),
                      drawnCell(*form->DBGrid2, cell, written, Qt::LeftToRight)))
        << "the line is not drawn in the order it was typed";
}
}
