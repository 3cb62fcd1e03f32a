// The second-language names of lookup rows on a fresh book: the rules and
// the form, offscreen.
#include "configuration/SecondLangNames.h"
#include "configuration/ui/SecondLangDataForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/ListsBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
// The number serves twice: as the table argument of the SecondLangNames calls and as the row
// clicked in the form's table list. If the order of that list changes, both constants have to
// follow, or the form tests load another table.
constexpr int Banks = 2;
constexpr int Departments = 3;

// GoogleTest builds a new fixture for each test, so book and folder start fresh and a row saved by
// one test is not seen by the next. The tests work on two datasets of book.mis(), cdsMainLang for
// the lookup rows and cdsSecondLangTbl for the editable names, and compare the result with what
// the database holds through stored().
class SecondLangNamesTest : public ::testing::Test {
protected:
    // The flag is a global outside the book. The body runs after the members are built, so the
    // book is constructed first and the flag goes up before SetUp and the test.
    SecondLangNamesTest() { CurUserIsDbAdmin = true; }
    // Sets plain false, so the next fixture finds the same state even when a failed ASSERT left
    // the test early.
    ~SecondLangNamesTest() override { CurUserIsDbAdmin = false; }
    void SetUp() override
    {
        // Bank 2 goes in before bank 1 on purpose of the first test: its expected list starts with
        // 1, so rows shown in insertion order would fail. The one second-language row, BANKS 1
        // 'Old name', is the stored state the other tests compare against.
        book.execute({QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (2, 'Jeddah branch bank', '2')"),
                      QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (1, 'Head office bank', '1')"),
                      QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (4, 'Warehouse')"),
                      QStringLiteral("INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE, DESCRIPTION) VALUES ('BANKS', 1, 'Old name')")});
    }
    // Reads through the book's connection, past the datasets, so edits still pending in a dataset
    // do not show in the result.
    QVariant value(const QString& sql) { return readValue(book.conn(), sql); }
    // A data-packet file of codes and names, as another book saved them.
    QString packet(const QList<std::pair<int, QString>>& rows)
    {
        // The dataset here has no connection; its columns come from the two field definitions,
        // which must be in place before createDataSet. There is no table name column, so the table
        // has to come from the caller of LoadFromPath.
        ClientDataSet file;
        file.fieldDefs().add(QStringLiteral("CODE"), FieldType::SmallInt);
        file.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 200);
        file.createDataSet();
        for (const auto& [code, name] : rows)
            file.appendRecord({code, name});
        // The file name is fixed, so a second call within one test writes to the same path as the
        // first.
        const QString path = folder.filePath(QStringLiteral("banks.xml"));
        file.saveToFile(path, DataFormat::Xml);
        return path;
    }
    // Gives the stored names as one text for each row, ordered by table and code, such as "BANKS 1
    // Old name". A name with a semicolon would be split in two, so test data must not contain one.
    QStringList stored()
    {
        const QString rows = value(QStringLiteral("SELECT LIST(ROW_TEXT, ';') FROM (SELECT TABLE_NAME || ' ' || CODE || ' ' || DESCRIPTION"
                                                  " AS ROW_TEXT FROM SECOND_LANG_TBLS ORDER BY TABLE_NAME, CODE)"))
                                 .toString();
        // LIST over no rows gives NULL, which reads as an empty string. Splitting that would give
        // a list with one empty entry, so the empty table is answered separately.
        return rows.isEmpty() ? QStringList() : rows.split(u';');
    }
    ListsBook book;
    QTemporaryDir folder;
};

TEST_F(SecondLangNamesTest, TheMainLanguageListsKeysAndNames)
{
    // The name column differs by table, NAME for banks and DESCRIPTION for departments, while the
    // key is read as ID for both.
    struct Case {
        int table;
        const char* name;
        QStringList rows;
    };
    const Case cases[] = {{Banks, "NAME", {"1 Head office bank", "2 Jeddah branch bank"}},
                          {Departments, "DESCRIPTION", {"4 Warehouse"}}};
    for (const Case& each : cases) {
        // The second pass loads departments into the dataset that still holds the banks. The exact
        // comparison below therefore also shows that no bank rows are left over.
        SecondLangNames::LoadMainLanguage(book.mis(), each.table);
        ClientDataSet& rows = *book.mis().cdsMainLang;
        QStringList shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown << rows.fieldByName(QStringLiteral("ID")).asString() + u' ' + rows.fieldByName(QString::fromLatin1(each.name)).asString();
        EXPECT_EQ(shown, each.rows);
    }
}

// The stored rows go only after the second Yes; the new rows wait for Save
// and carry the chosen table's name.
TEST_F(SecondLangNamesTest, AFileLoadOverStoredRowsErasesThemOnlyAfterTheSecondYes)
{
    // Code 1 is stored already and code 2 is not, so the final save has to show both a replaced
    // name and an added one.
    const QString path = packet({{1, QStringLiteral("بنك المركز الرئيسي")}, {2, QStringLiteral("بنك فرع جدة")}});
    const QStringList before = stored();
    struct Case {
        DialogAnswer first;
        DialogAnswer second;
    };
    // The three ways to stop: No to the first question, where the second answer is a filler that
    // is not used, then Yes followed by No, and Yes followed by Cancel.
    for (const Case& stop : {Case{DialogAnswer::No, DialogAnswer::Ok}, Case{DialogAnswer::Yes, DialogAnswer::No},
                             Case{DialogAnswer::Yes, DialogAnswer::Cancel}}) {
        QList<DialogStep> steps{{DialogKind::YesNoCancel, QStringLiteral("The data will be used for table: BANKS. Continue?"), stop.first}};
        // The erase question is expected just when the first was answered Yes, so the script lists
        // exactly the dialogs of this path and verifyFinished can check that they were shown.
        if (stop.first == DialogAnswer::Yes)
            steps.append({DialogKind::YesNoCancel, QStringLiteral("Existing data will be erased completely, Continue"), stop.second});
        ScopedDialogScript script(steps);
        EXPECT_FALSE(SecondLangNames::LoadFromPath(book.mis(), Banks, path));
        script->verifyFinished();
        // A stopped load must leave no half-loaded rows waiting, or a later Save would write them.
        EXPECT_FALSE(SecondLangNames::Pending(book.mis()));
    }
    {
        // Part of the question is enough for a step to match: "BANKS" stands here for the full
        // sentence used above.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("BANKS"), DialogAnswer::Yes},
                                   {DialogKind::YesNoCancel, QStringLiteral("erased completely"), DialogAnswer::Yes}});
        EXPECT_TRUE(SecondLangNames::LoadFromPath(book.mis(), Banks, path));
        script->verifyFinished();
    }
    EXPECT_TRUE(SecondLangNames::Pending(book.mis()));
    // The erasing waits as well. After the load succeeds the database still holds 'Old name', and
    // the old row goes together with the new rows coming in on Save.
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(SecondLangNames::Save(book.mis()));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("BANKS 1 بنك المركز الرئيسي"), QStringLiteral("BANKS 2 بنك فرع جدة")}));
}

TEST_F(SecondLangNamesTest, SavingUnchangedSaysSoAndClosingWithNoDropsTheEdits)
{
    SecondLangNames::LoadSecondLanguage(book.mis(), Banks);
    {
        // With nothing pending, Save returns false after its message, which lets a caller tell it
        // from a save that wrote rows.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No changes found")}});
        EXPECT_FALSE(SecondLangNames::Save(book.mis()));
        script->verifyFinished();
    }
    ClientDataSet& rows = *book.mis().cdsSecondLangTbl;
    // The edit counts as a change to save once post has put it in the dataset; it does not reach
    // the database by itself.
    rows.edit();
    rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Changed"));
    rows.post();
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes were made, Save Changes?"), DialogAnswer::No}});
    // Close asks because of the posted edit. No must both clear the pending state and leave the
    // stored row as it was, which the two checks below cover.
    SecondLangNames::Close(book.mis());
    script->verifyFinished();
    EXPECT_FALSE(SecondLangNames::Pending(book.mis()));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("BANKS 1 Old name")}));
}

// In the form: a name typed over in the grid is written by "Save seconday
// language" also while its cell is still being edited (the click left the
// keyboard in the grid).
TEST_F(SecondLangNamesTest, ANameTypedInTheFormIsSaved)
{
    TfmSecondLangLuData form;
    form.show();
    QListWidget* list = form.lbTblNames;
    // Mouse events go to the viewport, the child widget that draws the items, in whose coordinates
    // visualItemRect answers.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Banks)).center());
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    DBGrid& grid = *form.dbgSecondary;
    GridColumns& columns = grid.columns();
    // The column is looked up by field name, so the test does not depend on the order of the
    // grid's columns.
    const QRect cell = grid.visualRect(grid.model()->index(0, columns.indexOf(columns.find(QStringLiteral("DESCRIPTION")))));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // The first key goes to the grid itself and opens the cell editor with that letter in place of
    // the old text. The rest has to be sent to the editor, which gives "Q" + "itaa" = "Qitaa".
    QTest::keyClicks(&grid, QStringLiteral("Q"));
    QLineEdit* editor = nullptr;
    // Line edits that are not shown may be among the viewport's children, so the visible one is
    // taken as the open editor.
    for (QLineEdit* each : grid.viewport()->findChildren<QLineEdit*>())
        if (each->isVisible())
            editor = each;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("itaa"));
    // An empty script: this save is expected to go through without a dialog. Since the editor is
    // still open at the click, the save has to take over its text first; otherwise it would find
    // no change.
    ScopedDialogScript script;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(stored(), QStringList({QStringLiteral("BANKS 1 Qitaa")}));
    form.close();
}

// Loading a table again while its edits wait asks first: Yes writes them,
// No drops them.
TEST_F(SecondLangNamesTest, LoadingAgainSettlesTheWaitingEdits)
{
    // The order matters because both passes share one book. No comes first and leaves 'Old name'
    // stored; after Yes the table holds 'Renamed', which a later No could not bring back.
    const struct {
        DialogAnswer answer;
        const char* stored;
    } cases[] = {{DialogAnswer::No, "BANKS 1 Old name"}, {DialogAnswer::Yes, "BANKS 1 Renamed"}};
    for (const auto& each : cases) {
        SecondLangNames::LoadSecondLanguage(book.mis(), Banks);
        ClientDataSet& rows = *book.mis().cdsSecondLangTbl;
        rows.edit();
        rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Renamed"));
        rows.post();
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes were made, Save Changes?"), each.answer}});
        // The question comes up although another table is asked for, since both tables' names are
        // loaded into the same dataset and the waiting bank edit would be lost.
        SecondLangNames::LoadSecondLanguage(book.mis(), Departments);
        script->verifyFinished();
        EXPECT_FALSE(SecondLangNames::Pending(book.mis()));
        EXPECT_EQ(stored(), QStringList({QString::fromLatin1(each.stored)}));
    }
}

// Only a readable data-packet file is loaded, read as every import reads
// its file; anything else is refused with its reason after the first
// question, and nothing changes.
TEST_F(SecondLangNamesTest, OnlyAReadableDataPacketIsLoaded)
{
    // Writes the bytes as given and returns the full path. The QFile closes when the lambda
    // returns, so the content is on disk before the file is loaded; empty bytes leave a file of
    // length zero.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString notPacket = write("notes.txt", "not a packet");
    const QString empty = write("empty.xml", {});
    // A real packet cut to half its size begins correctly and ends too early, which a look at the
    // first bytes alone would not notice.
    QFile::copy(packet({{1, QStringLiteral("بنك")}}), folder.filePath(QStringLiteral("cut.xml")));
    QFile cut(folder.filePath(QStringLiteral("cut.xml")));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    QDir(folder.path()).mkdir(QStringLiteral("banks folder"));
    // A well-formed packet that has codes but no DESCRIPTION column, so it can be parsed and still
    // cannot supply names.
    const QString codesOnly = folder.filePath(QStringLiteral("codes.xml"));
    {
        ClientDataSet file;
        file.fieldDefs().add(QStringLiteral("CODE"), FieldType::SmallInt);
        file.createDataSet();
        file.appendRecord({1});
        file.saveToFile(codesOnly, DataFormat::Xml);
    }
    struct Case {
        QString path;
        QString reason;
    };
    // A path of blanks counts as no path, and a folder is reported like a missing file. The last
    // case differs in its text: it gives the full path, where the others name the file alone.
    const Case cases[] = {{folder.filePath(QStringLiteral("missing.xml")), "The file missing.xml cannot be read"},
                          {QString(), "A file has to be selected"},
                          {QStringLiteral("  "), "A file has to be selected"},
                          {folder.filePath(QStringLiteral("banks folder")), "The file banks folder cannot be read"},
                          {empty, "The file empty.xml is empty"},
                          {notPacket, "The file notes.txt is damaged or is not a data packet"},
                          {cut.fileName(), "The file cut.xml is damaged or is not a data packet"},
                          {codesOnly, "The file could not be read: " + codesOnly}};
    for (const Case& each : cases) {
        // The script holds the first question alone. A refusal has to come before the erase
        // question, even though BANKS has a stored row that would call for it.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("BANKS"), DialogAnswer::Yes}});
        try {
            SecondLangNames::LoadFromPath(book.mis(), Banks, each.path);
            ADD_FAILURE() << "loaded " << each.path.toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), each.reason);
        }
        script->verifyFinished();
        EXPECT_FALSE(SecondLangNames::Pending(book.mis()));
    }
    EXPECT_EQ(stored(), QStringList({QStringLiteral("BANKS 1 Old name")}));
}

// Names as long as the lookup names they stand for are kept; a row without
// a name is refused, and so is a save by a user below the manager level.
TEST_F(SecondLangNamesTest, LongNamesAreKeptAndARowNeedsItsName)
{
    const QString table = QString(200, u'T');
    // This Arabic letter takes two bytes in UTF-8, so the name is 200 characters but 400 bytes.
    // Reading it back whole shows that the column's length is enough in characters, not just in
    // bytes.
    const QString name = QString(200, u'ن');
    book.execute({QStringLiteral("INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE, DESCRIPTION) VALUES ('%1', 1, '%2')").arg(table, name)});
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM SECOND_LANG_TBLS WHERE TABLE_NAME = '%1'").arg(table)).toString(), name);
    EXPECT_ANY_THROW(book.execute({QStringLiteral("INSERT INTO SECOND_LANG_TBLS (TABLE_NAME, CODE) VALUES ('BANKS', 2)")}));

    SecondLangNames::LoadSecondLanguage(book.mis(), Banks);
    ClientDataSet& rows = *book.mis().cdsSecondLangTbl;
    rows.append();
    // The new row sets a code and a name but no table name; the last check of the test expects the
    // save to have supplied BANKS.
    rows.fieldByName(QStringLiteral("CODE")).setAsInteger(2);
    rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Jeddah"));
    rows.post();
    // Dropping the flag makes the same user too low for saving. The refused row must stay pending,
    // so that the save after the flag is back succeeds without typing it again.
    CurUserIsDbAdmin = false;
    EXPECT_THROW(SecondLangNames::Save(book.mis()), AppError);
    EXPECT_TRUE(SecondLangNames::Pending(book.mis()));
    CurUserIsDbAdmin = true;
    EXPECT_TRUE(SecondLangNames::Save(book.mis()));
    EXPECT_EQ(value(QStringLiteral("SELECT TABLE_NAME FROM SECOND_LANG_TBLS WHERE CODE = 2")).toString(), QStringLiteral("BANKS"));
}

TEST_F(SecondLangNamesTest, TheFormLoadsTheChosenTable)
{
    // The form is given no book, yet the checks below read book.mis(): its buttons fill the
    // datasets of the book opened by the fixture.
    TfmSecondLangLuData form;
    form.show();
    QListWidget* list = form.lbTblNames;
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->currentRow(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Banks)).center());
    // Button2 fills the main-language list, here the two banks, and Button5 further down the
    // second-language list with its one stored row.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(book.mis().cdsMainLang->recordCount(), 2);
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    EXPECT_EQ(book.mis().cdsSecondLangTbl->recordCount(), 1);
    EXPECT_EQ(book.mis().SecondLangTableName, QStringLiteral("BANKS"));
    // Loading by itself is not a change, so the form's save button answers with the message.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No changes found")}});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    script->verifyFinished();
    form.close();
}
}

namespace {
// In Arabic the form reads right to left and shows no English word; its
// notes wrap whole.
TEST_F(SecondLangNamesTest, TheFormShowsArabicRightToLeft)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Ends the translation on every way out, a failed ASSERT included. Declared before the form,
    // it runs after the form is destroyed.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfmSecondLangLuData form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(form.windowTitle())) << form.windowTitle().toStdString();
    // Latin letters alone fail the check; digits and punctuation are allowed in the Arabic texts.
    for (const FormText& shown : formTexts(&form))
        EXPECT_FALSE(shown.text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown.text.toStdString();
    // The tables are listed by their Arabic captions, not their catalogue names.
    for (int i = 0; i < form.lbTblNames->count(); ++i)
        EXPECT_TRUE(writesArabic(form.lbTblNames->item(i)->text())) << form.lbTblNames->item(i)->text().toStdString();
    // Both lists of a table loaded are titled in Arabic.
    QTest::mouseClick(form.lbTblNames->viewport(), Qt::LeftButton, {}, form.lbTblNames->visualItemRect(form.lbTblNames->item(Banks)).center());
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    for (DBGrid* grid : {form.dbgMain, form.dbgSecondary}) {
        // Without this check a grid that loaded no columns would pass, since the loop over the
        // titles would not run.
        ASSERT_GT(grid->model()->columnCount(), 1) << grid->objectName().toStdString();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_TRUE(writesArabic(title)) << grid->objectName().toStdString() << ": " << title.toStdString();
        }
    }
    // With ORBLEK_SHOT set to a file path, a picture of the form is saved there for looking at;
    // the checks do not depend on it.
    if (qEnvironmentVariableIsSet("ORBLEK_SHOT"))
        form.grab().save(qEnvironmentVariable("ORBLEK_SHOT"));
    form.close();
}
}

namespace {
// A code given twice for a table is refused on Save with the reason in
// Arabic on the Arabic screen, and the stored names stay.
TEST_F(SecondLangNamesTest, ACodeGivenTwiceIsRefusedWithItsReasonInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    SecondLangNames::LoadSecondLanguage(book.mis(), Banks);
    ClientDataSet& rows = *book.mis().cdsSecondLangTbl;
    rows.append();
    // BANKS already has a stored row with code 1, so this row clashes with it on table and code.
    rows.fieldByName(QStringLiteral("CODE")).setAsInteger(1);
    rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Again"));
    rows.post();
    QString reason;
    try {
        SecondLangNames::Save(book.mis());
    } catch (const AppError& refused) {
        reason = refused.message();
    }
    EXPECT_TRUE(writesArabic(reason)) << reason.toStdString();
    EXPECT_EQ(stored(), QStringList({QStringLiteral("BANKS 1 Old name")}));
    // The refused row is still pending after the failed save, so it is dropped before the book is
    // taken down.
    rows.cancelUpdates();
}
}
