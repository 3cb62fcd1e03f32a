// Record and dataset utilities: copies of records and rows, the dependents
// of a record about to be deleted, rows pasted from the clipboard, tables
// the user may not read, and grid row colours.
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/ListsBook.h"

#include <gtest/gtest.h>

namespace {
QVariant value(ClientDataSet& dataSet, const char* field)
{
    return dataSet.fieldByName(QString::fromLatin1(field)).value();
}

class RecordUtilsTest : public ::testing::Test {
protected:
    TdmMis& mis() { return book.mis(); }
    // Asks the database directly, so it sees rows deleted or copied by the code under test
    // whatever the datasets show.
    qint64 count(const QString& sql) { return readValue(book.conn(), sql).toLongLong(); }
    ListsBook book;
};

// Parents referenced by their ID from CHILDREN and by their CODE from TAGS.
void addFamilies(ListsBook& book)
{
    // The tables are made in a call of their own, ahead of the one that fills them: Firebird lets
    // rows be inserted into a new table only once its creation is committed.
    book.execute({
        QStringLiteral("CREATE TABLE PARENTS (ID INTEGER NOT NULL PRIMARY KEY, CODE INTEGER NOT NULL UNIQUE, NAME VARCHAR(20))"),
        QStringLiteral("CREATE TABLE CHILDREN (ID INTEGER NOT NULL PRIMARY KEY, PARENT_ID INTEGER REFERENCES PARENTS (ID),"
                       " NOTE VARCHAR(20))"),
        QStringLiteral("CREATE TABLE TAGS (ID INTEGER NOT NULL PRIMARY KEY, PARENT_CODE INTEGER REFERENCES PARENTS (CODE))"),
    });
    // The number 1 is the ID of First and also the CODE of Second. A check by ID 1 must therefore
    // find children 10 and 11, and a check by CODE 1 must find tag 20.
    book.execute({
        QStringLiteral("INSERT INTO PARENTS (ID, CODE, NAME) VALUES (1, 100, 'First')"),
        QStringLiteral("INSERT INTO PARENTS (ID, CODE, NAME) VALUES (2, 1, 'Second')"),
        QStringLiteral("INSERT INTO CHILDREN (ID, PARENT_ID, NOTE) VALUES (10, 1, 'older')"),
        QStringLiteral("INSERT INTO CHILDREN (ID, PARENT_ID, NOTE) VALUES (11, 1, 'younger')"),
        // Refers to the parent whose CODE is 1, which is not parent 1.
        QStringLiteral("INSERT INTO TAGS (ID, PARENT_CODE) VALUES (20, 1)"),
    });
}

// Answering No to the first question ends the check: nothing is deleted, and a message lists what
// stands in the way.
TEST_F(RecordUtilsTest, ADeleteIsRefusedWithTheNamesOfTheDependentRecords)
{
    addFamilies(book);
    // Dialogs are expected in this order. There is one question although two children depend on
    // the parent.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Do you want to delete this dependent record?"), DialogAnswer::No},
                               {DialogKind::Message, QStringLiteral("Before deleting you have to visit the following records")}});
    EXPECT_FALSE(mis().DependentRecordsAllowDelete(QStringLiteral("PARENTS"), QStringLiteral("ID"), 1));
    script->verifyFinished();
    const QString shown = script->asked().last().text;
    // Each dependent record is listed as its own key and the value it refers to: "10 ; 1" is child
    // 10 of parent 1, and "11 ; 1" is child 11.
    EXPECT_TRUE(shown.contains(QStringLiteral("Table name: CHILDREN; and Field Name: PARENT_ID = 10 ; 1 = 11 ; 1"))) << shown.toStdString();
    // Only the key that references the checked column counts.
    EXPECT_FALSE(shown.contains(QStringLiteral("TAGS"))) << shown.toStdString();
    // One grid for the one table with dependents, holding both children.
    ASSERT_EQ(book.screens->grids.size(), 1);
    EXPECT_EQ(book.screens->grids[0].rows, 2);
    EXPECT_EQ(book.screens->grids[0].height, 250);
    EXPECT_EQ(book.screens->grids[0].panelText, QStringLiteral("Details of found dependent record: [Table name: CHILDREN]; [Field: PARENT_ID]"));
    // One foreign key refers to PARENTS.ID, so there is one step to go through. The progress
    // display must be closed again even though the deletion was refused.
    EXPECT_EQ(book.screens->progressSteps, 1);
    EXPECT_FALSE(book.screens->progressOpen);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHILDREN")), 2);
}

TEST_F(RecordUtilsTest, ADeleteIsAllowedOnceTheUserDeletedTheDependents)
{
    addFamilies(book);
    // The first Yes deletes the record being shown; the second lets the rest go without a question
    // for each. With two children that makes two dialogs in all.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("delete this dependent record"), DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("continue deleting the rest"), DialogAnswer::Yes}});
    EXPECT_TRUE(mis().DependentRecordsAllowDelete(QStringLiteral("PARENTS"), QStringLiteral("ID"), 1));
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHILDREN")), 0);
    // The tag refers to CODE 1, which is another parent, so it has to survive the clearing of ID
    // 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TAGS")), 1);
    // The foreign key of CHILDREN would make this statement fail if a child were left, so it
    // proves that the permission was justified.
    book.conn().execute(QStringLiteral("DELETE FROM PARENTS WHERE ID = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARENTS")), 1);

    // Stopping after a delete does not pass for "nothing left": the other
    // keys were not checked.
    ScopedDialogScript stop({{DialogKind::YesNoCancel, {}, DialogAnswer::Yes}, {DialogKind::YesNo, {}, DialogAnswer::No}});
    // An empty result means that nothing refers to the record, so a check broken off by the user
    // has to return a text. Tag 20 is deleted here, yet the answer is still not empty.
    EXPECT_EQ(mis().GetForignKeyConstraintOf(QStringLiteral("PARENTS"), QStringLiteral("CODE"), 1),
              QStringLiteral("The other dependent records were not checked"));
    stop->verifyFinished();
}

TEST_F(RecordUtilsTest, ATableNobodyReferencesIsCheckedWithoutShowingAnything)
{
    ScopedDialogScript silent;
    EXPECT_TRUE(mis().GetForignKeyConstraintOf(QStringLiteral("VENDORS"), QStringLiteral("VENDOR_ID"), 1).isEmpty());
    EXPECT_TRUE(book.screens->grids.isEmpty());
    // Still -1 and not a number of steps: with no key to check, the progress display is not
    // started.
    EXPECT_EQ(book.screens->progressSteps, -1);
    silent->verifyFinished();
}

TEST_F(RecordUtilsTest, RowsAreCopiedUnderNewKeysWithTheirOtherColumns)
{
    book.execute({QStringLiteral("CREATE TABLE HEAD_ITEMS (HEAD_ID INTEGER NOT NULL, ITEM SMALLINT NOT NULL, A VARCHAR(10), B INTEGER,"
                                 " PRIMARY KEY (HEAD_ID, ITEM))")});
    book.execute({QStringLiteral("INSERT INTO HEAD_ITEMS VALUES (1, 1, 'x', 10)"), QStringLiteral("INSERT INTO HEAD_ITEMS VALUES (1, 2, 'y', 20)"),
                  QStringLiteral("INSERT INTO HEAD_ITEMS VALUES (2, 1, 'z', 30)")});
    ClientDataSet* items = mis().cdsTemp;
    // cdsTemp gets its rows through qTemp, so the statement has to be set before the dataset is
    // opened.
    mis().qTemp->setSql(QStringLiteral("SELECT * FROM HEAD_ITEMS"));
    items->open();
    // Copies head 1 to head 5. Items (1, 1) and (1, 2) become (5, 1) and (5, 2), hence the result
    // 2, and their B values add up to 10 + 20 = 30. The row of head 2 is not touched.
    EXPECT_EQ(CopyRowsWithNewKeys(*items, QStringLiteral("HEAD_ITEMS"), book.conn(), QStringLiteral("HEAD_ID"), QStringLiteral("1"),
                                  QStringLiteral("5")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(B) FROM HEAD_ITEMS WHERE HEAD_ID = 5")), 30);
    // Keys are numbers, never statement text.
    EXPECT_FALSE(thrownMessage([&] {
        CopyRowsWithNewKeys(*items, QStringLiteral("HEAD_ITEMS"), book.conn(), QStringLiteral("HEAD_ID"), QStringLiteral("1 OR 1=1"),
                            QStringLiteral("6"));
    }).isEmpty());
    // Three rows at the start and two copies make five, so the refused call added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HEAD_ITEMS")), 5);
    items->close();
}

TEST_F(RecordUtilsTest, ADuplicateKeepsTheNewKeyAndTheDefaultsItWasGiven)
{
    // A dataset held in memory is enough here: both functions work on the record and need no
    // table.
    ClientDataSet parts;
    parts.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    parts.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    parts.fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
    parts.createDataSet();
    parts.appendRecord({1, QStringLiteral("Bolt"), 5});
    int nextKey = 2;
    // Plays the part of a table's own defaults: a fresh key and a quantity of 0 for each new
    // record.
    parts.onNewRecord = [&nextKey](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(nextKey++);
        ds.fieldByName(QStringLiteral("QTY")).setAsInteger(0);
    };
    parts.first();
    // The new record first gets its defaults, ID 2 and QTY 0, and these are kept. NAME, which the
    // handler leaves unset, is taken from the Bolt.
    DuplicateCurrentRecord(parts, false, true);
    // The duplicate is not posted; the caller may still change it or, as below, cancel it.
    EXPECT_EQ(parts.state(), DataSetState::Insert);
    EXPECT_EQ(value(parts, "ID"), QVariant(2));
    EXPECT_EQ(value(parts, "NAME"), QVariant(QStringLiteral("Bolt")));
    EXPECT_EQ(value(parts, "QTY"), QVariant(0));
    parts.cancel();

    parts.first();
    // Each pair is a new value and the index of its field, so the 9 goes into field 0, the ID.
    // Unlike the call above, this one posts the record itself, and QTY is the Bolt's 5 instead of
    // the default 0.
    DuplicateRecordWithNewValues(parts, {{QStringLiteral("9"), 0}});
    EXPECT_EQ(parts.state(), DataSetState::Browse);
    ASSERT_TRUE(parts.locate(QStringLiteral("ID"), 9));
    EXPECT_EQ(value(parts, "QTY"), QVariant(5));
}

TEST_F(RecordUtilsTest, PastedRowsFillTheArrangedFieldsAndLeaveMissingValuesUnset)
{
    // The import is also given this table's name. QTY is NOT NULL here, while the field
    // definitions below do not say so: what is required comes from the table.
    book.execute({QStringLiteral("CREATE TABLE PASTED (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER NOT NULL,"
                                 " NOTE VARCHAR(20), DUE DATE, POSTED SMALLINT, IMPORTED SMALLINT)")});
    ClientDataSet rows;
    for (const char* name : {"ID", "QTY", "POSTED", "IMPORTED"})
        rows.fieldDefs().add(QString::fromLatin1(name), FieldType::Integer);
    rows.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    rows.fieldDefs().add(QStringLiteral("NOTE"), FieldType::String, 20);
    rows.fieldDefs().add(QStringLiteral("DUE"), FieldType::Date);
    rows.createDataSet();
    int nextKey = 100;
    rows.onNewRecord = [&nextKey](ClientDataSet& ds) { ds.fieldByName(QStringLiteral("ID")).setAsInteger(nextKey++); };

    // This flag is global and may be set by an earlier import. It is reset so that the questions
    // in the script are really asked.
    Globals::ImportFormatConfirmed = false;
    Globals::ConfigRec.App.ImpDataDateFormat = QStringLiteral("DD/MM/YYYY");
    // Says which field each pasted column belongs to. The order differs from that of the dataset,
    // and POSTED and IMPORTED are left out.
    book.screens->arrangement = QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("QTY"),
                                            QStringLiteral("NOTE"), QStringLiteral("DUE")};
    // Line one has a separator inside quotes, a [skip] mark and a sixth value without a field.
    // Line two has empty values, line three ends after the name. Both kinds of line ending occur.
    book.screens->clipboard = QStringLiteral("7;\"Smith;Jones\";5;[skip];15/01/2024;1\r\n"
                                             "8;Brown;;\n"
                                             "9;Short\n");
    // The five dialogs must come in this order; the last supplies the separator that splits the
    // lines above.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("adding imported data"), DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("If data contains date field"), DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("Current date format"), DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("Default data separator"), DialogAnswer::Yes},
                               {DialogKind::Input, QStringLiteral("Enter one letter only"), DialogAnswer::Ok, QStringLiteral(";")}});
    mis().ImportFromClip(rows, QStringLiteral("PASTED"), true);
    script->verifyFinished();
    EXPECT_TRUE(book.screens->arranged.startsWith(QStringLiteral("ID")));

    ASSERT_EQ(rows.recordCount(), 3);
    rows.first();
    EXPECT_EQ(value(rows, "ID"), QVariant(100));   // the key from the new record, not the pasted one
    // The quotes keep the semicolon inside the name; split there, every later value would move one
    // field along.
    EXPECT_EQ(value(rows, "NAME"), QVariant(QStringLiteral("Smith;Jones")));
    EXPECT_EQ(value(rows, "QTY"), QVariant(5));
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("NOTE")).isNull());
    // Day first, as set in the configuration: 15 could not be a month.
    EXPECT_EQ(rows.fieldByName(QStringLiteral("DUE")).asDate(), QDate(2024, 1, 15));
    // The sixth pasted value, 1, has no arranged field and must not end up here. POSTED is 0 and
    // IMPORTED 1 for a row that came in by pasting.
    EXPECT_EQ(value(rows, "POSTED"), QVariant(0));
    EXPECT_EQ(value(rows, "IMPORTED"), QVariant(1));
    rows.next();
    // "8;Brown;;" does have a third value, but an empty one. For the required QTY it becomes 0,
    // for NOTE it stays null.
    EXPECT_EQ(value(rows, "QTY"), QVariant(0));   // empty, and the column is required
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("NOTE")).isNull());
    rows.next();
    // A short line gives its last value to nothing else.
    EXPECT_EQ(value(rows, "NAME"), QVariant(QStringLiteral("Short")));
    // Here the line has no third value at all, so QTY stays null although the column is required;
    // compare the 0 of the row before.
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("QTY")).isNull());
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("NOTE")).isNull());
}

TEST_F(RecordUtilsTest, ATableTheUserMayNotOpenIsToldOnceAndLoggedOnce)
{
    // No such table exists, so opening it fails whatever rights the user has, and the failure is
    // reported as a missing permission.
    mis().qGen->setSql(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("User has not access permission on table: NO_SUCH_TABLE")}});
    EXPECT_FALSE(mis().OpenTableAvoidingNoPermissionErr(*mis().cdsGen, QStringLiteral("NO_SUCH_TABLE")));
    // The second call fails like the first, but the script holds a single message: it must return
    // false without showing another.
    EXPECT_FALSE(mis().OpenTableAvoidingNoPermissionErr(*mis().cdsGen, QStringLiteral("NO_SUCH_TABLE")));
    script->verifyFinished();
    // One row for two failed calls, so the log too is written the first time and not again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ERROR_LOG WHERE TABLES = 'NO_SUCH_TABLE'")), 1);
}
}
