/*
 * Tests the selection windows in which a user ticks rows of a list filled from a master dataset.
 * Each test builds its masters in memory, creates the selection list, hands both to a window and
 * then shows, clicks and closes it. The ticks live in the list, which outlasts a showing, while
 * the window keeps its own count of them, so the tests compare that count with the ticks really in
 * the list. They also cover when a list is refilled, which rows are left out, how filters affect
 * the count, and the Arabic display.
 */
#include "foundation/SelectionList.h"
#include "foundation/Translate.h"
#include "foundation/ui/CheckListSelectForm.h"
#include "foundation/ui/FinancSelectForm.h"
#include "foundation/ui/ItemSelectForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace Qt::StringLiterals;
using namespace SelectionList;

namespace {
// A master dataset of (key, DESCRIPTION) rows and more columns.
void makeMaster(ClientDataSet& master, const QString& key, const QList<QVariantList>& rows,
                const QList<FieldDef>& more = {})
{
    // Field definitions must be complete before createDataSet(). Each row then gives its values in
    // this order: key, description, then the fields in "more".
    master.fieldDefs().add(key, FieldType::LargeInt);
    master.fieldDefs().add(u"DESCRIPTION"_s, FieldType::String, 40);
    for (const FieldDef& def : more)
        master.fieldDefs().append(def);
    master.createDataSet();
    for (const QVariantList& row : rows)
        master.appendRecord(row);
}

int ticked(ClientDataSet& list)
{
    // Recounts from the data, independently of the window's counter. It sees only rows that pass
    // the active filter and leaves the cursor at the end, so callers locate a row again before
    // reading its fields.
    int count = 0;
    for (list.first(); !list.eof(); list.next())
        count += list.fieldByName(SelectedField).asBoolean() ? 1 : 0;
    return count;
}

// Ticks the list's row with that key as a click on its check box does.
void click(TfmCheckListSelect& form, const QString& keyField, const QVariant& key)
{
    // The click handler receives only a column and works on the current row, so the row is located
    // first. A second click on the same row clears the tick. If the key is missing, ASSERT_TRUE
    // leaves this helper only and the test itself goes on.
    ASSERT_TRUE(form.list().locate(keyField, key));
    form.DBGrid1CellClick(form.DBGrid1->columns()[0]);
}

class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endTranslation(); }

    FoundationTestHome home;
};

// The masters and the list for the financial window. Tests declare this before the window, so the
// datasets are destroyed after the window that uses them.
struct FinancialLists {
    FinancialLists()
    {
        makeMaster(classes, u"CODE"_s, {{1, u"Assets"_s}, {2, u"Liabilities"_s}});
        makeMaster(types, u"CODE"_s, {{1, u"Debit"_s}, {2, u"Credit"_s}});
        // The last two columns are codes into classes and types: 2000 is Liabilities and Credit,
        // 2100 is Liabilities and Debit. The keys 8999 and 9000 lie on either side of the limit
        // between shared and branch categories.
        makeMaster(financial, u"FINANCIAL_ID"_s,
                   {{1000, u"Cash"_s, 1, 1}, {1100, u"Bank"_s, 1, 1}, {2000, u"Loans"_s, 2, 2},
                    {2100, u"O'Brien payable"_s, 2, 1}, {8999, u"Last shared"_s, 1, 1}, {9000, u"Branch cash"_s, 1, 1}},
                   {{u"CLASS"_s, FieldType::Integer}, {u"NORMAL"_s, FieldType::Integer}});
        // The list holds its key as a four-character string although the master's key is a number,
        // so tests look rows up by text such as "2000".
        CreateSelectionList(list, {u"FinancialId"_s, FieldType::String, 4},
                            {{u"Class"_s, FieldType::String, 30}, {u"Normal"_s, FieldType::String, 30}});
        // Keeps an integer copy of each tick, 1 or 0, beside the boolean field.
        LinkSelectedAsInt(list);
    }
    ClientDataSet classes, types, financial, list;
};
}

TEST_F(CheckListTest, ATickedRowKeepsItsTickAndItsIntegerAcrossShowings)
{
    ClientDataSet departments, list;
    makeMaster(departments, u"DEPARTMENT_ID"_s, {{1, u"Sales"_s}, {2, u"Stores"_s}, {3, u"Finance"_s}});
    CreateSelectionList(list, {u"DepartmentId"_s, FieldType::SmallInt});
    LinkSelectedAsInt(list);
    TfmDepSelect form(list, departments);
    form.show();
    EXPECT_EQ(form.TotalSet(), 3);
    click(form, u"DepartmentId"_s, 2);
    EXPECT_EQ(form.TotalSelected(), 1);
    form.accept();
    // Read after the window is closed: the tick and its integer belong to the list and not to the
    // window.
    ASSERT_TRUE(list.locate(u"DepartmentId"_s, 2));
    EXPECT_TRUE(list.fieldByName(SelectedField).asBoolean());
    EXPECT_EQ(list.fieldByName(SelectedAsIntField).asInteger(), 1);

    departments.appendRecord({4, u"Added later"_s}); // listed only once a caller empties the list
    form.show();
    // The source has four rows by now, but a list that still holds rows is not filled again, which
    // is also what preserves its ticks.
    EXPECT_EQ(list.recordCount(), 3);
    ASSERT_TRUE(list.locate(u"DepartmentId"_s, 2));
    EXPECT_TRUE(list.fieldByName(SelectedField).asBoolean());
    click(form, u"DepartmentId"_s, 2);
    EXPECT_EQ(list.fieldByName(SelectedAsIntField).asInteger(), 0);
    EXPECT_EQ(form.TotalSelected(), 0);
    form.reject();
}

// A list a caller empties is made anew at the next showing with nothing
// ticked: "Total Selected" reads 0 again and "Total Set" counts the rows
// the source holds now, in the financial window (which writes "Total Set"
// once) as in the others.
TEST_F(CheckListTest, AListMadeAnewCountsNothingSelectedAndEveryRowSet)
{
    FinancialLists lists;
    ClientDataSet departments, depList;
    makeMaster(departments, u"DEPARTMENT_ID"_s, {{1, u"Sales"_s}, {2, u"Stores"_s}});
    CreateSelectionList(depList, {u"DepartmentId"_s, FieldType::SmallInt});
    LinkSelectedAsInt(depList);
    TfmFinancSelect financial(lists.list, lists.financial, lists.classes, lists.types);
    TfmDepSelect depSelect(depList, departments);
    // The added financial row has class code 3, which is missing from classes, and must be listed
    // all the same. That makes five shared rows plus one, six, with 9000 still left out; the
    // departments go from two to three.
    const struct {
        const char* name;
        TfmCheckListSelect& form;
        ClientDataSet& source;
        QVariantList added;
        int rowsAfter;
    } cases[] = {
        {"financial", financial, lists.financial, {3000, u"Sales income"_s, 3, 2}, 6},
        {"departments", depSelect, departments, {3, u"Finance"_s}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.form.show();
        // Ticks everything first, so that a counter carried over to the next showing would be
        // noticed.
        c.form.btnSelAllClick();
        EXPECT_GT(c.form.TotalSelected(), 0);
        c.form.accept();
        c.source.appendRecord(c.added);
        c.form.list().emptyDataSet(); // as a caller does after using the ticks
        c.form.show();
        EXPECT_EQ(c.form.edTotalSelected->text(), u"0"_s);
        EXPECT_EQ(ticked(c.form.list()), 0);
        EXPECT_EQ(c.form.TotalSet(), c.rowsAfter);
        c.form.reject();
    }
}

TEST_F(CheckListTest, TheFinancialListLeavesOutBranchCategoriesAndClearsThemOnClosing)
{
    FinancialLists lists;
    TfmFinancSelect form(lists.list, lists.financial, lists.classes, lists.types);
    form.show();
    // Five of the six categories are listed; 9000 is left out.
    EXPECT_EQ(lists.list.recordCount(), 5);
    EXPECT_FALSE(lists.list.locate(u"FinancialId"_s, u"9000"_s));
    ASSERT_TRUE(lists.list.locate(u"FinancialId"_s, u"2000"_s));
    EXPECT_EQ(lists.list.fieldByName(u"Class"_s).asString(), u"Liabilities"_s);
    EXPECT_EQ(lists.list.fieldByName(u"Normal"_s).asString(), u"Credit"_s);

    // A caller can put a branch category into the list directly, past the filling step that would
    // leave it out. The tick and its integer start clear.
    lists.list.appendRecord({false, u"9001"_s, u"Put by a caller"_s, 0, QVariant(), QVariant()});
    click(form, u"FinancialId"_s, u"9001"_s);
    click(form, u"FinancialId"_s, u"8999"_s);
    EXPECT_EQ(form.TotalSelected(), 2);
    // Closing unticks 9001 and takes it off the count, 2 down to 1, while the shared 8999 keeps
    // its tick.
    form.accept();
    EXPECT_EQ(form.TotalSelected(), 1);
    EXPECT_EQ(ticked(lists.list), 1);
    ASSERT_TRUE(lists.list.locate(u"FinancialId"_s, u"8999"_s));
    EXPECT_TRUE(lists.list.fieldByName(SelectedField).asBoolean());
}

TEST_F(CheckListTest, FinancialTickAllCountsTheShownRowsThatWereClearUnderBothFilters)
{
    FinancialLists lists;
    TfmFinancSelect form(lists.list, lists.financial, lists.classes, lists.types);
    form.show();
    click(form, u"FinancialId"_s, u"1000"_s); // hidden by the filter below, keeps its tick
    click(form, u"FinancialId"_s, u"2000"_s);
    EXPECT_EQ(form.TotalSelected(), 2);

    // Setting the combo box text does not stand for the user's choice, so the click handler is
    // called by hand after each change.
    form.comType->setCurrentText(u"Debit"_s);
    form.comTypeClick();
    form.comClass->setCurrentText(u"Liabilities"_s);
    form.comClassClick();
    // Class comes first in the filter although the type was chosen first, so the text does not
    // depend on the order of choosing.
    EXPECT_EQ(lists.list.filter(), u"Class = 'Liabilities' and Normal = 'Debit'"_s);
    EXPECT_EQ(lists.list.recordCount(), 1); // O'Brien payable
    form.comClass->setCurrentText(u"Liabilities"_s); // the other order gives the same rows
    form.comClassClick();
    form.comType->setCurrentText(u"Credit"_s);
    form.comTypeClick();
    EXPECT_EQ(lists.list.recordCount(), 1); // Loans
    // The first entry of the combo box lifts the condition on type. Loans and O'Brien payable are
    // both shown again.
    form.comType->setCurrentIndex(0);
    form.comTypeClick();
    EXPECT_EQ(lists.list.filter(), u"Class = 'Liabilities'"_s);

    form.btnSelAllClick(); // Loans was ticked already: one more
    EXPECT_EQ(form.TotalSelected(), 3);
    form.btnUnSelAllClick(); // both shown rows go, the hidden tick stays counted
    EXPECT_EQ(form.TotalSelected(), 1);
    // ticked() walks only the rows shown, so the filter must be off for it to find Cash, the tick
    // that stayed hidden.
    lists.list.setFiltered(false);
    EXPECT_EQ(ticked(lists.list), 1);
    form.reject();
}

TEST_F(CheckListTest, ClearAllSetsTheCounterToZeroAndTheJobWindowStartsAfreshAtEveryShowing)
{
    ClientDataSet jobRows, list, anyRows;
    // The key 2^40 does not fit in 32 bits, so a key narrowed to int on its way into the list
    // would no longer be found.
    makeMaster(jobRows, u"JOB_ID"_s, {{(qint64(1) << 40), u"One"_s}, {2, u"Two"_s}, {3, u"Three"_s}});
    makeMaster(anyRows, u"ACC"_s, {{7, u"Seven"_s}, {8, u"Eight"_s}});
    // One entry for each kind of window. The make function builds the window around the list it is
    // given and captures the masters by reference, so they must outlive the loop.
    struct Member {
        const char* name;
        std::function<std::unique_ptr<TfmCheckListSelect>(ClientDataSet&)> make;
        QString keyField;
        int rows;
    };
    ClientDataSet funds, costs;
    makeMaster(funds, u"FUND_ID"_s, {{(qint64(1) << 40), u"Big fund"_s}, {2, u"Two"_s}});
    makeMaster(costs, u"COST_ID"_s, {{5, u"Five"_s}, {6, u"Six"_s}, {9, u"Nine"_s}});
    const Member members[] = {
        {"fund", [&](ClientDataSet& l) { return std::make_unique<TfmFundSelect>(l, funds); }, u"FundId"_s, 2},
        {"cost", [&](ClientDataSet& l) { return std::make_unique<TfmCostSelect>(l, costs); }, u"CostId"_s, 3},
        {"group", [&](ClientDataSet& l) {
             auto form = std::make_unique<TfmAccSelect>(l);
             // This window's constructor takes no source, so the table is assigned before the
             // first showing, when the list is filled.
             form->cdsAnyTbl = &anyRows;
             return std::unique_ptr<TfmCheckListSelect>(std::move(form));
         }, u"Id"_s, 2},
        {"customers and vendors", [&](ClientDataSet& l) { return std::make_unique<TfmCustVendSelect>(l, funds); },
         u"FundId"_s, 2},
    };
    for (const Member& member : members) {
        // Declared before the window in each round, so the window goes first and does not outlive
        // its list. LinkSelectedAsInt() is not called here, so ticking must work without it.
        ClientDataSet selection;
        CreateSelectionList(selection, {member.keyField, FieldType::LargeInt});
        const std::unique_ptr<TfmCheckListSelect> form = member.make(selection);
        form->show();
        EXPECT_EQ(form->TotalSet(), member.rows) << member.name;
        form->btnSelAllClick();
        EXPECT_EQ(form->TotalSelected(), member.rows) << member.name;
        EXPECT_EQ(ticked(selection), member.rows) << member.name;
        form->btnUnSelAllClick();
        EXPECT_EQ(form->edTotalSelected->text(), u"0"_s) << member.name;
        EXPECT_EQ(ticked(selection), 0) << member.name;
        form->accept();
    }

    CreateSelectionList(list, {u"JobId"_s, FieldType::LargeInt});
    TfmJobSelect jobs(list, jobRows);
    jobs.show();
    click(jobs, u"JobId"_s, qint64(1) << 40);
    EXPECT_EQ(jobs.TotalSelected(), 1);
    jobs.accept();
    // Unlike the department window, this one drops the accepted tick without the caller emptying
    // the list. The row count of 3 shows that the rows were not added a second time.
    jobs.show();
    EXPECT_EQ(jobs.TotalSelected(), 0);
    EXPECT_EQ(ticked(list), 0);
    EXPECT_EQ(list.recordCount(), 3);
    jobs.reject();
}

TEST_F(CheckListTest, TheItemWindowFillsItsListFromTheRowsGivenAndTicksWithoutCounting)
{
    ClientDataSet items, list;
    makeMaster(items, u"ITEM_ID"_s, {{11, u"Pens"_s}, {12, u"Paper"_s}}, {{u"NOTE"_s, FieldType::String, 20}});
    // The list calls its key FundId while the rows arrive with ITEM_ID, so the window must not
    // depend on equal names.
    CreateSelectionList(list, {u"FundId"_s, FieldType::LargeInt});
    TfmItemSelect form(list);
    // Enter() blocks until the window closes, so the answer is arranged beforehand. It has to end
    // with the click on btnClose, or Enter() would not return.
    whenModal<TfmItemSelect>([&](TfmItemSelect& shown) {
        EXPECT_FALSE(shown.edTotalSelected->isVisible());
        click(shown, u"FundId"_s, 12);
        childOf<QPushButton>(shown, u"btnClose"_s)->click();
    });
    form.Enter(items, {});
    ASSERT_TRUE(list.locate(u"FundId"_s, 12));
    EXPECT_EQ(list.fieldByName(DescriptionField).asString(), u"Paper"_s);
    EXPECT_TRUE(list.fieldByName(SelectedField).asBoolean());
}

TEST_F(CheckListTest, InArabicTheFinancialWindowIsArabicRightToLeft)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    FinancialLists lists;
    TfmFinancSelect form(lists.list, lists.financial, lists.classes, lists.types);
    form.show();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.windowTitle(), TranslateCaption(u"Financial Selection Form"_s));
    // Without this, the comparison above would also pass if the translation simply returned the
    // English text.
    EXPECT_NE(form.windowTitle(), u"Financial Selection Form"_s);
    // The label is recognised by its translated text, so one match among all labels is enough.
    bool labelTranslated = false;
    for (const QLabel* label : form.findChildren<QLabel*>())
        labelTranslated |= label->text() == TranslateCaption(u"Total Selected"_s);
    EXPECT_TRUE(labelTranslated);
    EXPECT_EQ(lists.list.recordCount(), 5); // data stays as it is
    form.reject();
}
