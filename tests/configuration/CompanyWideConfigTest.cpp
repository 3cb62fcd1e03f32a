// The company-wide accounting configuration over a company book with three
// branches (Head Office, Riyadh, Jeddah): its rules without a window, the
// frame driven as a user would, offscreen, and the frame as the work book's
// check opens it.

#include "configuration/CompanyWideConfig.h"
#include "configuration/ui/CompanyWideConfigFrame.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/WorkBookChecks.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/shell/ShellBook.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Category numbers the tests type into company columns. SetUp gives the two tax categories one
// account in each of branches 0, 1 and 2, so a test breaks the one-account-per-branch rule by
// adding or deleting a single account. Inventory gets no account there and serves where only a
// stored category number matters.
constexpr int AccruedTax = 2300;
constexpr int IncomeTax = 4900;
constexpr int Inventory = 1300;

// While one of these columns is null the frame asks about it in its constructor, so the fixture
// fills all six and a test that wants the question empties one again.
const char* const PartAccounts[] = {"VEND_PART_INVENTORY_ACC", "PROD_PART_INVENTORY_ACC", "VEND_PART_SALE_COST_ACC",
                                    "PROD_PART_SALE_COST_ACC", "VEND_PART_SALE_ACC", "PROD_PART_SALE_ACC"};

// The book with its tax categories, one accrued-tax and one income-tax
// account in every branch, and the part accounts set.
class CompanyWideBook : public ::testing::Test {
protected:
    // The questions about missing accounts come up while the frame is being constructed, so the
    // company columns must be filled before a test builds one. A test that needs another state
    // changes it first and constructs the frame afterwards.
    void SetUp() override
    {
        book.addCategory(AccruedTax, QStringLiteral("Income tax payable"), 2);
        book.addCategory(IncomeTax, QStringLiteral("Income tax expense"), 4);
        book.addCategory(Inventory, QStringLiteral("Inventory"), 1);
        for (int branch : {0, 1, 2}) {
            book.addAccount(AccruedTax, branch);
            book.addAccount(IncomeTax, branch);
        }
        for (const char* column : PartAccounts)
            setCompany(column, Inventory);
        // An empty one of these two is put into MissingColumns without any question. Filling them
        // lets a test expect that list to be empty or to hold just the column it emptied.
        for (const char* column : {"POS_CASH_TRANSFER_ACC", "POS_CHEQUE_TILL_ACC"})
            setCompany(column, Inventory);
        book.logIn(1);
        book.createLedger();
    }

    // The column name is pasted into the statement because a bound parameter cannot stand for an
    // identifier, so pass fixed column names here. The value is bound, and a default QVariant
    // empties the column.
    void setCompany(const char* column, const QVariant& value)
    {
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET %1 = :V").arg(QString::fromLatin1(column)),
                            {{QStringLiteral("V"), value}});
        // The UPDATE goes straight to the table, past the data set the frame works on. Without the
        // refresh a frame would still show the old row.
        book.mis().cdsCompany->refresh();
    }
    // Reads the table and not cdsCompany, so a value that was typed but not saved does not show
    // up. That difference is how the tests tell a pending edit from a saved one.
    QVariant company(const char* column)
    {
        return book.value(QStringLiteral("SELECT %1 FROM COMPANY").arg(QString::fromLatin1(column)));
    }

    LedgerBook book;
};

// Uses EXPECT_NE because a fatal gtest assertion can only be used in a function returning void.
// The message carries the object name, and a null pointer still goes back to the caller.
template <typename T>
T* child(QWidget& frame, const QString& name)
{
    T* found = frame.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Types text into a box as the user does; the change reaches the row when
// the update begins.
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    // The old text is selected and deleted before typing, so the new text replaces it and is not
    // appended. With an empty text keyClicks sends nothing and the box is simply left empty.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The update-error window: the user skips the refused row; its message is
// kept.
class SkipRefusedRow : public ReconcileErrorDialog {
public:
    explicit SkipRefusedRow(QStringList& messages) : m_messages(messages) {}
    // Answers in place of the window: the refusal text is kept for the test to compare, and Skip
    // is returned whatever action was proposed.
    ReconcileAction ask(ClientDataSet&, const ReconcileError& E, UpdateKind, ReconcileAction) override
    {
        m_messages << E.message;
        return ReconcileAction::Skip;
    }

private:
    // Held by reference, so the list must outlive the installed dialog. The test that uses it
    // declares the list first and puts the previous dialog back through a scope guard, which runs
    // before the list is destroyed.
    QStringList& m_messages;
};

void click(QPushButton* button)
{
    // Sends a mouse press and release to the widget, so a disabled button does not react, just as
    // for a user.
    QTest::mouseClick(button, Qt::LeftButton);
}
}

TEST(CompanyWideSeparators, TheBoxesShownFollowTheComponentsInUse)
{
    struct Case {
        const char* stored;
        int shown;
        const char* boxes[5];
    };
    // The first 0 ends the components in use. In "-.-0." the 0 stands in position four, so three
    // boxes are shown and the dot in position five reaches no box. An empty string still shows one
    // box, holding 0, and a string shorter than five simply leaves the remaining boxes empty.
    const Case cases[] = {
        {"-0000", 1, {"-", "", "", "", ""}},
        {"", 1, {"0", "", "", "", ""}},
        {"-/000", 2, {"-", "/", "", "", ""}},
        {"-.-0.", 3, {"-", ".", "-", "", ""}},
        {"-----", 5, {"-", "-", "-", "-", "-"}},
        {"-", 1, {"-", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const CompanyWideConfig::Separators read = CompanyWideConfig::ReadSeparators(QString::fromLatin1(c.stored));
        EXPECT_EQ(read.shown, c.shown) << c.stored;
        // All five boxes are compared, not just the ones shown, so that a separator behind the
        // first 0 cannot slip into a hidden box.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(read.boxes[size_t(i)], QString::fromLatin1(c.boxes[i])) << c.stored << " box " << i;
    }
}

TEST(CompanyWideSeparators, AnEmptyBoxStoresZeroInItsPosition)
{
    using Boxes = CompanyWideConfig::SeparatorBoxes;
    // The result is five characters long whatever is empty, because an empty box is written as 0
    // and not left out. With "-", "", "/" the slash stays in position three and gives "-0/00";
    // dropping the gap would move it to the second component.
    EXPECT_EQ(CompanyWideConfig::BuildSeparators(Boxes{"-", "-", "-", "-", ""}), QStringLiteral("----0"));
    EXPECT_EQ(CompanyWideConfig::BuildSeparators(Boxes{"", "", "", "", ""}), QStringLiteral("00000"));
    EXPECT_EQ(CompanyWideConfig::BuildSeparators(Boxes{"-", "", "/", "", ""}), QStringLiteral("-0/00"));
}

TEST(CompanyWideRights, TheCompanyRowIsEditedFromLevelTwoOrByTheAdministrator)
{
    struct Case {
        int level;
        bool dbAdmin;
        bool edits;
    };
    // The limit lies between levels 1 and 2. The last case repeats level 1 with the administrator
    // flag set, which shows that the flag alone is enough.
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, false, true}, Case{4, false, true},
                          Case{1, true, true}})
        EXPECT_EQ(CompanyWideConfig::EditingIsAllowed(c.level, c.dbAdmin), c.edits) << c.level << c.dbAdmin;
}

TEST_F(CompanyWideBook, AHyphenAndFourZerosShowOnlyTheFinancialBox)
{
    setCompany("COMPONENT_SEPERATOR", QStringLiteral("-0000"));
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    // The separators are on a page that is not in front yet. isVisible would be false there for
    // each box, so the test asks isHidden, which tells whether the box itself was hidden.
    EXPECT_EQ(frame.edSeparators[0]->text(), QStringLiteral("-"));
    EXPECT_FALSE(frame.edSeparators[0]->isHidden());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(frame.edSeparators[size_t(i)]->isHidden()) << i;
    // The account name format shows whatever components are in use.
    frame.PageControl1->setCurrentIndex(6);
    EXPECT_FALSE(frame.edAccNameFormat->text().isEmpty());
    EXPECT_TRUE(frame.edAccNameFormat->isVisible());
}

TEST_F(CompanyWideBook, EmptyingTheJobBoxStoresZeroInPositionFive)
{
    // The book's five components are all in use.
    ASSERT_EQ(company("COMPONENT_SEPERATOR").toString(), QStringLiteral("-----"));
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    // The page has to be in front before the box counts as visible and can take the keyboard
    // focus.
    frame.PageControl1->setCurrentIndex(6);
    ASSERT_TRUE(frame.edSeparators[4]->isVisible());
    typeInto(frame.edSeparators[4], {});
    // The separators have a save button of their own: the table changes without btnSave. Emptying
    // box five turns "-----" into "----0", which leaves four components in use, so the box that
    // was just edited disappears.
    click(frame.btnSaveSeparators);
    EXPECT_EQ(company("COMPONENT_SEPERATOR").toString(), QStringLiteral("----0"));
    EXPECT_TRUE(frame.edSeparators[4]->isHidden());
}

TEST_F(CompanyWideBook, TwoAccruedTaxAccountsInABranchEmptyTheCategoryAndAsk)
{
    // SetUp already gave Riyadh one accrued-tax account, so this second one breaks the rule for
    // branch 1 while branches 0 and 2 still keep it.
    book.addAccount(AccruedTax, 1);
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    frame.PageControl1->setCurrentIndex(1);
    typeInto(child<QLineEdit>(frame, QStringLiteral("edACCRUED_INCOME_TAX_ACC")), QString::number(AccruedTax));
    {
        // The steps are answered in the order listed, and verifyFinished checks that none is left
        // over. The block ends this script before the next one is installed for the second
        // attempt.
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("\"Income Accrued Tax Account Error\".\nThere should be only one "
                                                                      "account per branch. If not created, add it. If more than "
                                                                      "one, keep one and delete the rest")},
                                   {DialogKind::YesNo, QStringLiteral("Do you want to continue with data saving?"), DialogAnswer::No}});
        click(frame.btnSave);
        script->verifyFinished();
    }
    // No: nothing saved, the emptied column left in the edit.
    ClientDataSet& row = *book.mis().cdsCompany;
    // The check empties the refused category in the row before it asks whether to go on. After No
    // the row is therefore still in edit with a null column, and the table has not been touched.
    EXPECT_EQ(row.state(), DataSetState::Edit);
    EXPECT_TRUE(row.fieldByName(QStringLiteral("ACCRUED_INCOME_TAX_ACC")).isNull());
    EXPECT_TRUE(company("ACCRUED_INCOME_TAX_ACC").isNull());
    EXPECT_TRUE(frame.btnSave->isEnabled());

    // Yes: the row is saved with the category emptied.
    typeInto(child<QLineEdit>(frame, QStringLiteral("edACCRUED_INCOME_TAX_ACC")), QString::number(AccruedTax));
    // The category is typed again because the first attempt emptied it. The second column is a
    // sound value, there to show that Yes saves the rest of the row and drops just the refused
    // category.
    typeInto(child<QLineEdit>(frame, QStringLiteral("edDOUBTFUL_ACC_ALLOWANCE")), QString::number(Inventory));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Income Accrued Tax Account Error")},
                               {DialogKind::YesNo, QStringLiteral("Do you want to continue with data saving?"), DialogAnswer::Yes}});
    click(frame.btnSave);
    script->verifyFinished();
    EXPECT_TRUE(company("ACCRUED_INCOME_TAX_ACC").isNull());
    EXPECT_EQ(company("DOUBTFUL_ACC_ALLOWANCE").toInt(), Inventory);
}

TEST_F(CompanyWideBook, ABranchWithoutAnIncomeTaxAccountIsNamed)
{
    // Jeddah is branch 2. Taking away its single income-tax account leaves zero accounts there,
    // the other way of breaking the rule besides having two.
    book.conn().execute(QStringLiteral("DELETE FROM ACCOUNTS WHERE FINANCIAL_ID = :F AND BRANCH_ID = 2"),
                        {{QStringLiteral("F"), IncomeTax}});
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    frame.PageControl1->setCurrentIndex(1);
    typeInto(child<QLineEdit>(frame, QStringLiteral("edINCOME_TAX_ACC")), QString::number(IncomeTax));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edACCRUED_INCOME_TAX_ACC")), QString::number(AccruedTax));
    // Both tax categories are typed, but only one error is scripted. The two are judged
    // separately: the income-tax column is emptied and the accrued-tax column is kept.
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("No income tax account where found for branch: Jeddah")},
                               {DialogKind::YesNo, QStringLiteral("Do you want to continue with data saving?"), DialogAnswer::Yes}});
    click(frame.btnSave);
    script->verifyFinished();
    EXPECT_TRUE(company("INCOME_TAX_ACC").isNull());
    // The accrued-tax category, one account in every branch, stays.
    EXPECT_EQ(company("ACCRUED_INCOME_TAX_ACC").toInt(), AccruedTax);
}

TEST_F(CompanyWideBook, SoundTaxCategoriesAreSavedWithoutAQuestion)
{
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    frame.PageControl1->setCurrentIndex(1);
    typeInto(child<QLineEdit>(frame, QStringLiteral("edINCOME_TAX_ACC")), QString::number(IncomeTax));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edACCRUED_INCOME_TAX_ACC")), QString::number(AccruedTax));
    // An empty script: the save is expected to pass both tax checks without any dialog.
    ScopedDialogScript script;
    click(frame.btnSave);
    script->verifyFinished();
    EXPECT_EQ(company("INCOME_TAX_ACC").toInt(), IncomeTax);
    EXPECT_EQ(company("ACCRUED_INCOME_TAX_ACC").toInt(), AccruedTax);
}

TEST_F(CompanyWideBook, OverheadValuesAreSavedWithTheCompanyRow)
{
    // The logged-in user's branch, Riyadh, is the branch row edited.
    ASSERT_EQ(book.mis().cdsBranches->fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), 1);
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    frame.PageControl1->setCurrentIndex(3);
    typeInto(child<QLineEdit>(frame, QStringLiteral("edWORK_IN_PROCESS_ACC")), QString::number(Inventory));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edLABOR_OVERHEAD_FACTOR")), QStringLiteral("1.25"));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edMATERIAL_OVERHEAD_FACTOR")), QStringLiteral("0.5"));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edOVERHEAD_BASED_ON")), QStringLiteral("2"));
    // One click saves two rows: the work-in-process category goes to COMPANY, and the three
    // overhead values go to the BRANCHES row of branch 1.
    click(frame.btnSave);
    EXPECT_EQ(company("WORK_IN_PROCESS_ACC").toInt(), Inventory);
    EXPECT_DOUBLE_EQ(book.value(QStringLiteral("SELECT LABOR_OVERHEAD_FACTOR FROM BRANCHES WHERE BRANCH_ID = 1")).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(book.value(QStringLiteral("SELECT MATERIAL_OVERHEAD_FACTOR FROM BRANCHES WHERE BRANCH_ID = 1")).toDouble(), 0.5);
    EXPECT_EQ(book.value(QStringLiteral("SELECT OVERHEAD_BASED_ON FROM BRANCHES WHERE BRANCH_ID = 1")).toInt(), 2);
    // -1 means that nothing was pending, so there was nothing to ask or save. It shows that both
    // data sets were left without changes after the save.
    EXPECT_EQ(frame.OkToClose(false), -1);
}

TEST_F(CompanyWideBook, ARefusedBranchRowLeavesTheCompanyRowUnsavedToo)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION E_BRANCH_REFUSED 'The branch row is refused'"));
    // The trigger refuses just the factor 9, so other updates of BRANCHES still go through.
    // Raising the error in the database makes the save fail midway and not in a check made before
    // it.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER T_BRANCH_REFUSED FOR BRANCHES BEFORE UPDATE AS BEGIN"
                                             " IF (NEW.LABOR_OVERHEAD_FACTOR = 9) THEN EXCEPTION E_BRANCH_REFUSED; END"));
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    frame.PageControl1->setCurrentIndex(3);
    // This value would be accepted on its own. If it is still missing from the table after the
    // save, the two rows are saved together or not at all.
    typeInto(child<QLineEdit>(frame, QStringLiteral("edWORK_IN_PROCESS_ACC")), QString::number(Inventory));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edLABOR_OVERHEAD_FACTOR")), QStringLiteral("9"));
    QStringList refusals;
    auto previous = ReconcileErrorDialog::install(std::make_unique<SkipRefusedRow>(refusals));
    // install hands back the dialog that was in use, and the guard reinstalls it even when an
    // ASSERT leaves the test early. Otherwise later tests would keep a dialog that writes to a
    // list that no longer exists.
    const auto restore = qScopeGuard([&previous] { ReconcileErrorDialog::install(std::move(previous)); });
    ScopedDialogScript script;
    click(frame.btnSave);
    script->verifyFinished();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("The branch row is refused"))) << refusals.first().toStdString();
    EXPECT_TRUE(company("WORK_IN_PROCESS_ACC").isNull());
    EXPECT_TRUE(book.value(QStringLiteral("SELECT LABOR_OVERHEAD_FACTOR FROM BRANCHES WHERE BRANCH_ID = 1")).isNull());
    // Both changes are kept for another try.
    EXPECT_TRUE(frame.btnSave->isEnabled());
    // The value is read from the data set here, while the table still holds null. The user can
    // correct the factor and save again without retyping the category.
    EXPECT_EQ(book.mis().cdsCompany->fieldByName(QStringLiteral("WORK_IN_PROCESS_ACC")).asInteger(), Inventory);
}

TEST_F(CompanyWideBook, AMissingPartAccountIsAskedUntilSilenced)
{
    setCompany("VEND_PART_INVENTORY_ACC", QVariant());
    const QString box = QStringLiteral("dbluVEND_PART_INVENTORY_ACC");
    {
        // Yes: left empty without a mark.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Vendor Part Inventory"), DialogAnswer::Yes}});
        // The script is installed before the frame because the question comes from the
        // constructor. A script created after it would be too late to answer.
        TfrCompanyWideConfig frame(nullptr);
        script->verifyFinished();
        EXPECT_TRUE(frame.MissingColumns.isEmpty());
    }
    {
        // No with the box ticked: marked, and the answer remembered.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Vendor Part Inventory"), DialogAnswer::No, {}, true}});
        // The last value of the step ticks the box that stops the question from coming back. No
        // keeps the column in MissingColumns, and the mark on the screen is a style sheet set on
        // its lookup box.
        TfrCompanyWideConfig frame(nullptr);
        script->verifyFinished();
        EXPECT_EQ(frame.MissingColumns, QStringList{QStringLiteral("VEND_PART_INVENTORY_ACC")});
        EXPECT_FALSE(child<QWidget>(frame, box)->styleSheet().isEmpty());
    }
    // The third frame gets an empty script: the ticked answer outlived the previous frame, so
    // nothing is asked, yet the column is marked again because the remembered answer was No.
    ScopedDialogScript script;
    TfrCompanyWideConfig frame(nullptr);
    script->verifyFinished();
    EXPECT_EQ(frame.MissingColumns, QStringList{QStringLiteral("VEND_PART_INVENTORY_ACC")});
    EXPECT_FALSE(child<QWidget>(frame, box)->styleSheet().isEmpty());
}

// The question of a missing part account reads as two sentences, as the
// work book's own check asks it.
TEST_F(CompanyWideBook, AMissingPartAccountsQuestionKeepsItsSentencesApart)
{
    setCompany("PROD_PART_SALE_ACC", QVariant());
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Product Part Sale"), DialogAnswer::Yes}});
    TfrCompanyWideConfig frame(nullptr);
    script->verifyFinished();
    ASSERT_EQ(script->asked().size(), 1);
    // simplified turns line breaks and runs of blanks into one blank, so the layout of the message
    // does not matter. Sentences run together as "missingIf" would still fail.
    EXPECT_TRUE(script->asked()[0].text.simplified().contains(
        QStringLiteral("The company Product Part Sale Account is missing If not set, you have to enter this account")))
        << script->asked()[0].text.toStdString();
}

TEST_F(CompanyWideBook, AnEmptyCostMethodAndPointOfSaleAccountsAreMarked)
{
    setCompany("COST_CALC_METHOD", QVariant());
    setCompany("POS_CASH_TRANSFER_ACC", QVariant());
    setCompany("POS_CHEQUE_TILL_ACC", QVariant());
    // No script is needed: these three columns are marked without a question, unlike the part
    // accounts. The list is compared as a whole, so the order of the columns counts too.
    TfrCompanyWideConfig frame(nullptr);
    EXPECT_EQ(frame.MissingColumns, (QStringList{QStringLiteral("COST_CALC_METHOD"), QStringLiteral("POS_CASH_TRANSFER_ACC"),
                                                 QStringLiteral("POS_CHEQUE_TILL_ACC")}));
    EXPECT_FALSE(child<QWidget>(frame, QStringLiteral("rgCOST_CALC_METHOD"))->styleSheet().isEmpty());
    EXPECT_TRUE(child<QWidget>(frame, QStringLiteral("dbluPOS_CASH_TILL_ACC"))->styleSheet().isEmpty());
}

TEST_F(CompanyWideBook, AUserBelowLevelTwoSeesTheCompanyReadOnly)
{
    book.logIn(2);
    {
        TfrCompanyWideConfig frame(nullptr);
        frame.show();
        EXPECT_FALSE(frame.EditingIsAllowed);
        // The read-only flag is set on the data set shared through MisDm and not just on the
        // frame's controls. The frame therefore has to lift it when it is destroyed, which is
        // checked after the block.
        EXPECT_TRUE(book.mis().cdsCompany->readOnly());
        EXPECT_FALSE(frame.btnSaveSeparators->isEnabled());
        frame.PageControl1->setCurrentIndex(1);
        // Typing is tried on a company column and then on a branch column. Save staying disabled
        // shows that neither attempt left a change to save.
        typeInto(child<QLineEdit>(frame, QStringLiteral("edDOUBTFUL_ACC_ALLOWANCE")), QString::number(Inventory));
        frame.PageControl1->setCurrentIndex(3);
        typeInto(child<QLineEdit>(frame, QStringLiteral("edLABOR_OVERHEAD_FACTOR")), QStringLiteral("2"));
        EXPECT_FALSE(frame.btnSave->isEnabled());
    }
    // The save itself refuses him, whatever a screen let through.
    ClientDataSet& branches = *book.mis().cdsBranches;
    // The branch row is edited directly, with no frame in between, so that SaveCompanyAndBranch
    // must do the refusing itself.
    branches.edit();
    branches.fieldByName(QStringLiteral("LABOR_OVERHEAD_FACTOR")).setAsFloat(2);
    EXPECT_THROW(CompanyWideConfig::SaveCompanyAndBranch(book.conn(), *book.mis().cdsCompany, branches), AppError);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT LABOR_OVERHEAD_FACTOR FROM BRANCHES WHERE BRANCH_ID = 1")).isNull());
    // The refused save leaves the edit standing in the data set, so the test drops it by hand.
    branches.cancel();
    // Writable again once the frame is gone.
    EXPECT_FALSE(book.mis().cdsCompany->readOnly());
    EXPECT_TRUE(company("DOUBTFUL_ACC_ALLOWANCE").isNull());
}

TEST_F(CompanyWideBook, TheUnitsPanelNeedsCompanyWideDepartmentsOrDivisions)
{
    {
        TfrCompanyWideConfig frame(nullptr);
        EXPECT_TRUE(child<QGroupBox>(frame, QStringLiteral("pnlCompanyWideUnits"))->isEnabled());
    }
    book.conn().execute(QStringLiteral("DELETE FROM BRANCH_DIVISIONS"));
    book.conn().execute(QStringLiteral("DELETE FROM BRANCH_DEPARTMENTS"));
    book.conn().execute(QStringLiteral("DELETE FROM DEPARTMENTS"));
    book.conn().execute(QStringLiteral("DELETE FROM DIVISIONS"));
    // The rows were deleted by SQL, so both data sets still hold the old ones. They are refreshed
    // before the second frame is built and decides whether to enable the panel.
    book.mis().cdsDepartments->refresh();
    book.mis().cdsDivisions->refresh();
    TfrCompanyWideConfig frame(nullptr);
    EXPECT_FALSE(child<QGroupBox>(frame, QStringLiteral("pnlCompanyWideUnits"))->isEnabled());
}

TEST_F(CompanyWideBook, CancelDropsTheCompanyAndBranchEdits)
{
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    frame.PageControl1->setCurrentIndex(3);
    typeInto(child<QLineEdit>(frame, QStringLiteral("edWORK_IN_PROCESS_ACC")), QString::number(Inventory));
    typeInto(child<QLineEdit>(frame, QStringLiteral("edLABOR_OVERHEAD_FACTOR")), QStringLiteral("3"));
    click(frame.btnCancel);
    // Pending looks at the company and the branch row together, so one Cancel must clear both. The
    // fields are then read from the data sets, since the table would show null even if the edits
    // were still there.
    EXPECT_FALSE(CompanyWideConfig::Pending(*book.mis().cdsCompany, *book.mis().cdsBranches));
    EXPECT_TRUE(book.mis().cdsCompany->fieldByName(QStringLiteral("WORK_IN_PROCESS_ACC")).isNull());
    EXPECT_TRUE(book.mis().cdsBranches->fieldByName(QStringLiteral("LABOR_OVERHEAD_FACTOR")).isNull());
    EXPECT_TRUE(frame.btnBack->isEnabled());
}

TEST_F(CompanyWideBook, DeleteEmptiesACategoryAndEnterGoesNoFurther)
{
    setCompany("DOUBTFUL_ACC_ALLOWANCE", Inventory);
    QDialog host;
    auto* frame = new TfrCompanyWideConfig(&host);
    auto* ok = new QPushButton(QStringLiteral("OK"), &host);
    // OK is the default button, so an Enter that travelled on from the lookup box to the dialog
    // would accept and close it. The visible host and the result 0 show that the key stopped at
    // the box.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &host, &QDialog::accept);
    host.show();
    frame->PageControl1->setCurrentIndex(1);
    auto* box = child<QComboBox>(*frame, QStringLiteral("dbluDOUBTFUL_ACC_ALLOWANCE"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(host.result(), 0);
    // Delete clears the lookup and puts the company row into edit, which enables Save. The saved
    // column is then null, not 0.
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_TRUE(frame->btnSave->isEnabled());
    click(frame->btnSave);
    EXPECT_TRUE(company("DOUBTFUL_ACC_ALLOWANCE").isNull());
}

TEST_F(CompanyWideBook, ARowTheHostPutIntoEditOpensReadyToUpdate)
{
    ClientDataSet& row = *book.mis().cdsCompany;
    // The row is already in edit when the frame is built, so no change of state follows that could
    // set the buttons. The constructor has to take them from the state it finds.
    row.edit();
    TfrCompanyWideConfig frame(nullptr);
    EXPECT_EQ(row.state(), DataSetState::Edit);
    EXPECT_TRUE(frame.btnSave->isEnabled());
    EXPECT_TRUE(frame.btnCancel->isEnabled());
    EXPECT_FALSE(frame.btnBack->isEnabled());
    click(frame.btnCancel);
    EXPECT_EQ(row.state(), DataSetState::Browse);
    EXPECT_TRUE(frame.btnBack->isEnabled());
}

namespace {
const char* const ProductPartAccounts[] = {"PROD_PART_INVENTORY_ACC", "PROD_PART_SALE_COST_ACC", "PROD_PART_SALE_ACC"};

// A new company as the wizard leaves it: the vendor part accounts set, the
// product part accounts empty, a bank; the questions about the other
// settings and the closing warnings silenced.
void prepareNewCompany(ShellBook& book)
{
    book.addCategory(Inventory, QStringLiteral("Inventory"), 1);
    book.createLedger();
    book.addBank(QStringLiteral("Riyad Bank"));
    for (const char* column : {"VEND_PART_INVENTORY_ACC", "VEND_PART_SALE_COST_ACC", "VEND_PART_SALE_ACC"})
        book.setCompany(QString::fromLatin1(column), Inventory);
    for (const char* column : ProductPartAccounts)
        book.setCompany(QString::fromLatin1(column), QVariant());
    // Left empty too, though no scripted question concerns it. In the case where each part account
    // is answered Yes, the check is still expected to open the frame.
    book.setCompany(QStringLiteral("RETAINED_EARNINGS"), QVariant());
    SettingsStore& store = ApplicData::SettingsStore();
    const QString section = QStringLiteral("USER_CONFIG");
    for (const char* key : {"ReConfirmCompanyIncomeTaxesAcc", "ReConfirmCompanyPricingFactor", "ReConfirmCurrencyAcRecDis",
                            "ReConfirmCurrencyWriteOff", "ReConfirmCurrencyAcPayDis", "ReConfirmWorkBookRequiredConf",
                            "ReConfirmWorkBookCurrencyConf", "ReConfirmWorkBookBranchConf", "ReConfirmWorkBookBankConf"}) {
        // Each question takes two settings, the key itself and the same name with _Value, such as
        // ReConfirmWorkBookBankConf and ReConfirmWorkBookBankConf_Value. The part accounts are not
        // in this list, so their questions are still asked.
        store.writeBool(section, QString::fromLatin1(key), true);
        store.writeBool(section, QString::fromLatin1(key) + QStringLiteral("_Value"), true);
    }
}

// MissingColumns can also hold columns of other kinds, such as the point-of-sale accounts.
// Filtering by prefix keeps those out of the comparison and leaves the order unchanged.
QStringList productPartColumns(const QStringList& columns)
{
    QStringList kept;
    for (const QString& column : columns) {
        if (column.startsWith(QLatin1String("PROD_PART_")))
            kept << column;
    }
    return kept;
}
}

// The work book's check asks about each empty product part account and
// opens the company-wide accounts on what is missing: the window asks
// nothing again in that opening, and marks the accounts the user did not
// leave to each part (No), as the check listed them. Opened on its own
// afterwards, the window asks again.
TEST(CompanyWideOpenedByTheCheck, EachPartAccountIsAskedOnceAnOpening)
{
    ShellBook book;
    prepareNewCompany(book);
    const DialogAnswer Yes = DialogAnswer::Yes;
    const DialogAnswer No = DialogAnswer::No;
    const struct {
        DialogAnswer inventory, cost, sale;
        QStringList marked;
    } cases[] = {
        {Yes, Yes, Yes, {}},
        {No, Yes, No, {QStringLiteral("PROD_PART_INVENTORY_ACC"), QStringLiteral("PROD_PART_SALE_ACC")}},
        {No, No, No, {QStringLiteral("PROD_PART_INVENTORY_ACC"), QStringLiteral("PROD_PART_SALE_COST_ACC"), QStringLiteral("PROD_PART_SALE_ACC")}},
    };
    // All cases share one book. None of the answers ticks the box that would remember it, so each
    // pass is asked the three questions afresh.
    for (const auto& c : cases) {
        QStringList opened;
        QStringList marked;
        TWorkBookCheckScreens screens;
        // Stands in for the main window and builds the frame while the check is still running,
        // under the same script. The marked columns are copied out because the frame is gone when
        // the lambda returns.
        screens.HostFrame = [&](const QString& frameClass, const QString&) {
            opened << frameClass;
            TfrCompanyWideConfig frame(nullptr);
            marked = productPartColumns(frame.MissingColumns);
        };
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Product Part Inventory Account"), c.inventory},
                                   {DialogKind::YesNo, QStringLiteral("Product Part Cost of Sale Account"), c.cost},
                                   {DialogKind::YesNo, QStringLiteral("Product Part Sale Account"), c.sale}});
        TWorkBookChecks checks(screens);
        EXPECT_TRUE(checks.CheckWorkBookConfiguration());
        script->verifyFinished();
        // Three questions in total cover the check and the frame it opened. Had the frame asked
        // again, there would have been up to six.
        EXPECT_EQ(script->asked().size(), 3) << c.marked.join(u',').toStdString();
        EXPECT_EQ(opened, QStringList{QStringLiteral("TfrCompanyWideConfig")});
        EXPECT_EQ(marked, c.marked);
    }
    // The same book, now with no check running: the answers given during the check no longer hold,
    // and the constructor asks all three questions itself.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Product Part Inventory Account"), DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("Product Part Cost of Sale Account"), DialogAnswer::Yes},
                               {DialogKind::YesNo, QStringLiteral("Product Part Sale Account"), DialogAnswer::No}});
    TfrCompanyWideConfig frame(nullptr);
    script->verifyFinished();
    EXPECT_EQ(productPartColumns(frame.MissingColumns), QStringList{QStringLiteral("PROD_PART_SALE_ACC")});
}

// The frame opened on the company row put into edit, as the main window
// opens it, and left untouched asks nothing as it closes, in English and in
// Arabic; a changed value is asked about.
TEST_F(CompanyWideBook, AnUntouchedFrameClosesWithoutAQuestionInBothLanguages)
{
    ClientDataSet& row = *book.mis().cdsCompany;
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        FoundationTestHome& home = book.fixture.home().home;
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        // Ends the Arabic translation whichever way the pass is left, so it does not reach later
        // tests. In the English pass it does nothing.
        const auto english = qScopeGuard([&] {
            if (arabic)
                home.endTranslation();
        });
        row.edit();
        ScopedDialogScript nothingAsked;
        TfrCompanyWideConfig frame(nullptr);
        frame.show();
        // Handles queued events first, so that a control writing its value back late would already
        // have changed the row when closing is tested.
        QApplication::processEvents();
        // The row is in edit here, yet the answer is -1. Closing depends on whether a value
        // changed and not on the state of the data set.
        EXPECT_EQ(frame.OkToClose(false), -1);
        nothingAsked->verifyFinished();
        const QString question = arabic ? QStringLiteral("التغييرات غير محفوظة") : QStringLiteral("Changes are not saved");
        ScopedDialogScript asked({{DialogKind::YesNoCancel, question, DialogAnswer::No}});
        row.fieldByName(QStringLiteral("FACTORY_OVERHEAD_ACC")).setAsInteger(1300);
        EXPECT_EQ(frame.OkToClose(false), 0);
        asked->verifyFinished();
        // The next pass starts with row.edit() on the same shared row, so the row has to be back
        // in Browse first.
        if (row.state() != DataSetState::Browse)
            row.cancel();
    }
}
