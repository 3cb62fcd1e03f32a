// The branch-wide settings form over a company book, offscreen: shown on
// the branch row its caller chose, questions answered through the dialog
// seam, choices made with the keyboard as a user makes them.

#include "configuration/BranchAccSettings.h"
#include "configuration/ui/BranchAccSettingsForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"

#include <QApplication>
#include <QTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Checks the branch settings form and the service under it against a test book. Apart from this
// first test, which only splits text, each test prepares BRANCHES by SQL, refreshes the branch
// dataset, puts its cursor on a branch and opens the form, which works on that shared row. Changes
// made in the form wait in the dataset until they are applied, so tests compare the dataset with
// stored(), which reads the table. A dialog script has to be in place before the action that
// raises its dialog.
TEST(BranchAccSettings, HelpLinesSplitAtCommasSemicolonsAndLineBreaksButNotWithinQuotes)
{
    // Quotes keep a separator inside one line and are themselves removed, pieces are trimmed, and
    // empty pieces are dropped, so a text of separators and blanks alone gives no lines.
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"a; b", {"a", "b"}},
        {"Riyadh account is missing\nJeddah, Dammam", {"Riyadh account is missing", "Jeddah", "Dammam"}},
        {"\"one, two\"; three", {"one, two", "three"}},
        {" ,; \n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchAccSettings::HelpLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

namespace {
// Holds a book, the report module and the form for each test. Members are destroyed in reverse
// order of declaration, so the form goes before the report module and the book it reads from.
class BranchSettingsForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys that are not the places of the currencies in the list (it is
        // ordered by name: Dirham, Euro, Riyal).
        for (const auto& [id, name] : {std::pair(1, "Riyal"), std::pair(7, "Dirham"), std::pair(3, "Euro")})
            book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (:ID, :NAME)"),
                                {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromLatin1(name)}});
        // The global is set before the look-up data is loaded, and the currencies are inserted
        // before that, so the lists contain them. The fixture keeps ownership; dmReport only
        // points to the module.
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        report->AdminLoadFilterLookUpData();
        applicationsList(book.mis(), {8, 9});
    }
    // The form goes first, while the module behind dmReport still exists. The global is then
    // cleared so that it does not point to a module freed with the fixture.
    void TearDown() override
    {
        form.reset();
        dmReport = nullptr;
    }
    ClientDataSet& branches() { return *book.mis().cdsBranches; }
    // Reads the table itself, so edits still pending in the dataset do not show. The column is
    // pasted into the SQL as text, which lets a caller pass an expression such as a CAST.
    QVariant stored(const char* column, int branch)
    {
        return book.value(QStringLiteral("SELECT %1 FROM BRANCHES WHERE BRANCH_ID = %2").arg(QString::fromLatin1(column)).arg(branch));
    }
    // Moves the cursor before building the form, which opens on the branch under it. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value. The reference holds
    // until the next show() or the end of the test, as either destroys the form.
    TfmBranchAccSettings& show(int branch)
    {
        EXPECT_TRUE(branches().locate(QStringLiteral("BRANCH_ID"), branch));
        form = std::make_unique<TfmBranchAccSettings>();
        form->show();
        return *form;
    }
    // Ctrl+A selects the old contents so that the first key typed replaces them; without it the
    // text would be added to what is there.
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TfmBranchAccSettings> form;
};
}

TEST_F(BranchSettingsForm, TheMainBranchWithAnotherCurrencyTakesTheCompanysAndLeavesUpdateEnabled)
{
    // Branch 0 is the main branch. Dirham, key 7, differs from the company's Riyal, key 1.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 7 WHERE BRANCH_ID = 0"));
    branches().refresh();
    // Set up before show(), because the message comes while the form opens.
    ScopedDialogScript script(
        {{DialogKind::Message, QStringLiteral("The main branch currency should be the same as the company's. Currency has been changed")}});
    TfmBranchAccSettings& window = show(0);
    script->verifyFinished();
    EXPECT_EQ(branches().fieldByName(QStringLiteral("CURRENCY_ID")).asInteger(), 1);
    EXPECT_EQ(stored("CURRENCY_ID", 0).toInt(), 7); // pending, not applied
    EXPECT_TRUE(window.btnUpdate->isEnabled());
    EXPECT_FALSE(window.dbluCurrency->isEnabled());
    EXPECT_EQ(window.dbluCurrency->currentText(), QStringLiteral("Riyal"));
    // Update writes the pending correction and closes the form.
    QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(stored("CURRENCY_ID", 0).toInt(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BranchSettingsForm, TheBranchCurrencyIsStoredAsTheChosenCurrencysKey)
{
    TfmBranchAccSettings& window = show(1);
    EXPECT_TRUE(window.dbluCurrency->isEnabled());
    window.dbluCurrency->setFocus();
    // Typing a letter in the list jumps to the entry beginning with it, as a user would choose.
    QTest::keyClicks(window.dbluCurrency, QStringLiteral("E"));
    EXPECT_EQ(window.dbluCurrency->currentText(), QStringLiteral("Euro"));
    type(window.edWeeklyHours, QStringLiteral("36"));
    type(window.edCommission, QStringLiteral("4"));
    QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
    // Euro is second in the list; its key is 3.
    EXPECT_EQ(stored("CURRENCY_ID", 1).toInt(), 3);
    EXPECT_EQ(stored("WEEKLY_HOURS", 1).toInt(), 36);
    // Compared as text, so the four stored decimals are checked too.
    EXPECT_EQ(stored("CAST(EMP_COMMISION_PERCENT AS VARCHAR(20))", 1).toString(), QStringLiteral("4.0000"));
}

TEST_F(BranchSettingsForm, TheCloseBoxWithAPendingEditAsksNoDropsCancelStays)
{
    TfmBranchAccSettings& window = show(1);
    type(window.edWeeklyHours, QStringLiteral("30"));
    {
        // Each script has its own block, so the first is gone before the second is set up for the
        // next closing.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::Cancel}});
        window.close();
        script->verifyFinished();
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_GT(branches().changeCount(), 0); // posted, still pending
    EXPECT_TRUE(window.btnUpdate->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::No}});
        window.close();
        script->verifyFinished();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(branches().changeCount(), 0);
    // After No both the table and the dataset are at the old 40, so the typed 30 is left nowhere.
    EXPECT_EQ(stored("WEEKLY_HOURS", 1).toInt(), 40);
    EXPECT_EQ(branches().fieldByName(QStringLiteral("WEEKLY_HOURS")).asInteger(), 40);
}

TEST_F(BranchSettingsForm, AHelpPageOfTwoLinesIsGoneAtTheNextShowing)
{
    ASSERT_TRUE(branches().locate(QStringLiteral("BRANCH_ID"), 1));
    TfmBranchAccSettings window;
    QStringList lines;
    QString tab;
    // The call below does not return until the form is closed, so the checks inside it have to run
    // from a timer. It fires once the form's event loop runs, copies what is shown and closes the
    // form; without that close the test would hang.
    QTimer::singleShot(0, &window, [&] {
        // If the memo is missing, lines stays empty and the comparison below fails instead of the
        // test crashing.
        auto* memo = window.findChild<QTextEdit*>(QStringLiteral("memHelp"));
        if (memo)
            lines = memo->toPlainText().split(u'\n');
        tab = window.PageControl1->tabText(window.PageControl1->currentIndex());
        window.close();
    });
    window.AddHelpTabSheetAndShowForm(QStringLiteral("a; b"));
    EXPECT_EQ(lines, (QStringList{"a", "b"}));
    EXPECT_EQ(tab, QStringLiteral("Help"));
    // The help page is removed by the time the call returns, leaving the two ordinary tabs.
    EXPECT_EQ(window.findChild<QTextEdit*>(QStringLiteral("memHelp")), nullptr);
    EXPECT_EQ(window.PageControl1->count(), 2);
}

TEST_F(BranchSettingsForm, ALevelOneUserSeesTheBranchReadOnlyAndTheServiceRefusesHim)
{
    book.logIn(2);
    TfmBranchAccSettings& window = show(1);
    EXPECT_TRUE(branches().readOnly());
    EXPECT_FALSE(window.btnDelete->isEnabled());
    window.close();
    // The dataset is shared, so the read-only state must end with the form.
    EXPECT_FALSE(branches().readOnly());

    // The dataset now accepts an edit, so the refusal has to come from ApplyBranches itself. The
    // edit is then dropped.
    branches().edit();
    branches().fieldByName(QStringLiteral("WEEKLY_HOURS")).setAsInteger(20);
    EXPECT_EQ(thrownMessage([this] { BranchAccSettings::ApplyBranches(branches()); }),
              QStringLiteral("A manager is needed to modify this info"));
    branches().cancelUpdates();
    EXPECT_EQ(stored("WEEKLY_HOURS", 1).toInt(), 40);
}

TEST_F(BranchSettingsForm, TheAdministeringUnitFollowsTheOrganisationChart)
{
    // The chart value decides whether the administering unit is shown and what its list offers
    // first; an empty value hides both the list and its label.
    const struct {
        const char* chart;
        bool shown;
        QString first;
    } cases[] = {{"21", true, QStringLiteral("Riyadh north")}, {"12", true, QStringLiteral("Riyadh sales")}, {"", false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        // Set before the form is built, and a new form is built for every case.
        book.mis().DepDivOrgChart = QString::fromLatin1(c.chart);
        TfmBranchAccSettings& window = show(1);
        EXPECT_EQ(window.dbluBranchDep->isVisible(), c.shown);
        EXPECT_EQ(window.lblAdministeredBy->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(window.dbluBranchDep->itemText(0), c.first);
        }
        window.close();
    }
}

TEST_F(BranchSettingsForm, DeleteOnTheMainBranchLeavesTheFormOpenAndTheBranchInPlace)
{
    // Gives every branch the company's currency, so opening the main branch raises no currency
    // message that this test has no script for.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 1"));
    branches().refresh();
    TfmBranchAccSettings& window = show(0);
    // The button must be enabled, or the click would do nothing and the test would prove nothing.
    ASSERT_TRUE(window.btnDelete->isEnabled());
    QTest::mouseClick(window.btnDelete, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(branches().fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), 0);
    EXPECT_EQ(branches().changeCount(), 0);
    window.close();
}

TEST_F(BranchSettingsForm, MovedOntoTheMainBranchWithAnotherCurrencyTheFormSavesTheCompanysAtOnce)
{
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 7 WHERE BRANCH_ID = 0"));
    branches().refresh();
    // Opened on branch 1, where another currency is allowed, so nothing is corrected yet.
    TfmBranchAccSettings& window = show(1);
    EXPECT_TRUE(window.dbluCurrency->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The main branch currency should be the same as the"
                                                                         " company's. Branch currency has been changed")}});
        // Moving the cursor under the open form is enough to set off the correction. Unlike on
        // opening, it is stored straight away: the table has 1 and no change is pending.
        ASSERT_TRUE(branches().locate(QStringLiteral("BRANCH_ID"), 0));
        script->verifyFinished();
    }
    EXPECT_EQ(stored("CURRENCY_ID", 0).toInt(), 1);
    EXPECT_EQ(branches().changeCount(), 0);
    EXPECT_FALSE(window.dbluCurrency->isEnabled());
    window.close();
}

TEST_F(BranchSettingsForm, ChoosingTheTaxMethodSaysItIsReadAtTheNextStartAndKeepsTheChoice)
{
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET INCOME_TAX_METHOD = 1 WHERE BRANCH_ID = 1"));
    branches().refresh();
    TfmBranchAccSettings& window = show(1);
    EXPECT_EQ(window.dbluTaxMethod->currentText(), QStringLiteral("Percentage of income"));
    window.dbluTaxMethod->setFocus();
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Modifying this field, requires restart of the application")}});
        // The message appears during this key press, so the script is already waiting. Down goes
        // from method 1 to the next entry, stored as 2 after Update.
        QTest::keyClick(window.dbluTaxMethod, Qt::Key_Down);
        script->verifyFinished();
    }
    EXPECT_EQ(window.dbluTaxMethod->currentText(), QStringLiteral("Percentage of assets"));
    QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(stored("INCOME_TAX_METHOD", 1).toInt(), 2);
}

// The branch's inter-branch columns name categories, as postings read them:
// each list shows the category's name, and a category chosen in it is
// stored by its number.
TEST_F(BranchSettingsForm, TheBranchAccountListsShowAndStoreCategories)
{
    book.addCategory(9000, QStringLiteral("Inter-branch current"), 2);
    book.addCategory(9100, QStringLiteral("Stock moved between branches"), 2);
    book.addCategory(9150, QStringLiteral("Stock sent out"), 2);
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = 9000, STOCK_MOVEMENT_ACC = 9100 WHERE BRANCH_ID = 1"));
    // Loads the new categories into the look-ups before the form is built; otherwise its lists
    // would have no names for 9000 and 9100.
    report->UpdateFinancialLookup();
    branches().refresh();
    TfmBranchAccSettings& window = show(1);
    EXPECT_EQ(window.dbluTransactionAcc->currentText(), QStringLiteral("Inter-branch current"));
    EXPECT_EQ(window.dbluStockMovementAcc->currentText(), QStringLiteral("Stock moved between branches"));
    window.dbluStockMovementAcc->setFocus();
    // One step down from category 9100 reaches 9150.
    QTest::keyClick(window.dbluStockMovementAcc, Qt::Key_Down);
    EXPECT_EQ(window.dbluStockMovementAcc->currentText(), QStringLiteral("Stock sent out"));
    QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(stored("STOCK_MOVEMENT_ACC", 1).toInt(), 9150);
    // The list that was not touched keeps its category when the row is saved.
    EXPECT_EQ(stored("BRANCH_TRANSACTIION_ACC", 1).toInt(), 9000);
}

// The main window shows the form on the branch put in edit state. Left
// without a change, it closes without asking whether to save and the
// branch is as it was.
TEST_F(BranchSettingsForm, OpenedForEditingAndLeftUnchangedItClosesWithoutAQuestion)
{
    book.addCategory(9000, QStringLiteral("Inter-branch current"), 2);
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = 9000 WHERE BRANCH_ID = 1"));
    report->UpdateFinancialLookup();
    branches().refresh();
    ASSERT_TRUE(branches().locate(QStringLiteral("BRANCH_ID"), 1));
    branches().edit();
    // Built here and not through show(), which would locate the row again after edit().
    TfmBranchAccSettings window;
    window.show();
    // An empty script: no dialog is expected while the form closes.
    ScopedDialogScript script(QList<DialogStep>{});
    window.close();
    script->verifyFinished();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(branches().changeCount(), 0);
    EXPECT_EQ(stored("BRANCH_TRANSACTIION_ACC", 1).toInt(), 9000);
}
