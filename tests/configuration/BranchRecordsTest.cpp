// The branch records: the rules of the branch editor without a window, and
// the branch editor with its department and division forms driven as a user
// does, offscreen, in English and in Arabic.

#include "configuration/BranchRecords.h"
#include "configuration/ui/BranchEdForm.h"
#include "configuration/ui/BranchUnitForm.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QScopeGuard>
#include <gtest/gtest.h>

using BranchRecords::AdminUnitRight;
using Admin = BranchRecords::TOrgChartLayout::Admin;

// A chart is a string of digits, 1 for departments and 2 for divisions. The first digit names the
// units that can administer the branch, and the order of the digits is the order of the levels. In
// the chart "21", divisions administer and come first, and departments are organised under them,
// so departmentUnder is true and divisionUnder is false.
TEST(BranchRecords, TheOrganisationChartLaysOutTheUnits)
{
    const struct {
        const char* chart;
        Admin admin;
        bool departments, divisions, divisionsFirst;
        // The accounting class belongs to the form of a unit kind as soon as the chart holds that
        // kind. The "organised under" box belongs only to the second level: divisions in "12",
        // departments in "21", and neither in a chart of one digit.
        bool departmentClass, departmentUnder, divisionClass, divisionUnder;
    } cases[] = {
        {"", Admin::None, false, false, false, false, false, false, false},
        {"1", Admin::Departments, true, false, false, true, false, false, false},
        {"2", Admin::Divisions, false, true, false, false, false, true, false},
        {"12", Admin::Departments, true, true, false, true, false, true, true},
        {"21", Admin::Divisions, true, true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        const QString chart = QString::fromLatin1(c.chart);
        const BranchRecords::TOrgChartLayout layout = BranchRecords::OrgChartLayout(chart);
        EXPECT_EQ(layout.admin, c.admin) << c.chart;
        EXPECT_EQ(layout.departments, c.departments) << c.chart;
        EXPECT_EQ(layout.divisions, c.divisions) << c.chart;
        EXPECT_EQ(layout.divisionsFirst, c.divisionsFirst) << c.chart;
        // The second argument chooses the form, true for the department form and false for the
        // division form. Both are asked for with each chart, also for a kind the chart leaves out;
        // such a form is expected to show neither field.
        const BranchRecords::TUnitFormLayout department = BranchRecords::UnitFormLayout(chart, true);
        const BranchRecords::TUnitFormLayout division = BranchRecords::UnitFormLayout(chart, false);
        EXPECT_EQ(department.accountingClass, c.departmentClass) << c.chart;
        EXPECT_EQ(department.organisedUnder, c.departmentUnder) << c.chart;
        EXPECT_EQ(division.accountingClass, c.divisionClass) << c.chart;
        EXPECT_EQ(division.organisedUnder, c.divisionUnder) << c.chart;
    }
}

// The right follows from the user level, the database administrator flag and whether a unit is
// already set. Below level 2 a user may fill an empty unit, but finds it locked once it is set.
// Level 2 and above, or the administrator flag at level 1, gives the change after a question. The
// level 4 row shows that this holds for a manager even while the unit is still empty, so the level
// is decided before the empty unit is.
TEST(BranchRecords, OnlyAManagerChangesTheAdministeringUnitOnceItIsSet)
{
    const struct {
        int level;
        bool dbAdmin, set;
        AdminUnitRight right;
    } cases[] = {
        {1, false, false, AdminUnitRight::SetOnce},
        {1, false, true, AdminUnitRight::Locked},
        {0, false, true, AdminUnitRight::Locked},
        {1, true, true, AdminUnitRight::ChangeAfterQuestion},
        {2, false, true, AdminUnitRight::ChangeAfterQuestion},
        {4, false, false, AdminUnitRight::ChangeAfterQuestion},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchRecords::AdminUnitRightOf(c.level, c.dbAdmin, c.set), c.right) << c.level << c.dbAdmin << c.set;
}

namespace {
// Runs `work` on the modal dialog of class T once it is shown.
template <class T>
void whenShown(std::function<void(T&)> work)
{
    // A modal dialog holds up the code that opens it until it closes, so the work has to be
    // arranged before the click that opens it. The timer then fires inside the dialog's own event
    // loop. Calling this after the click would be too late.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, work] {
        // There may be no modal window yet, or one of another class in front, such as a message.
        // Both give null here, and the timer tries again at its next tick.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer stops before the work runs, because the work may handle events itself and a
        // further tick would then start it a second time. deleteLater frees the timer only once
        // control is back in the event loop, so the captured function stays alive while it is
        // running.
        poll->stop();
        poll->deleteLater();
        work(*dialog);
    });
    poll->start(10);
}

// Picks the entry shown as `text` as the user does: list open, row reached,
// Enter pressed.
void pick(DBLookupComboBox* box, const QString& text)
{
    // findText gives -1 for a text that is not in the list. The assertion then leaves this helper
    // only; the calling test carries on and fails at its own checks.
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    box->showPopup();
    QAbstractItemView* list = box->view();
    // Moving the current row of the open list does not yet change the box. The Enter key sent to
    // the list is what makes the choice, and it raises the same signals as a user's choice, which
    // setting the box's index directly would not do in full.
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Events posted by the choice are delivered here, so the caller sees their effect when it
    // reads the box or clicks a button.
    QApplication::processEvents();
}

// Ctrl+A selects the old text, so the first key typed replaces it. An empty text sends no keys and
// would leave the old one standing. The focus stays in the box afterwards, so the typed text has
// not been committed by leaving it; the tests of closing a form with text still in a box depend on
// that.
void typeInto(QWidget* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// The titles come in the order of the tabs. A page that is merely hidden still counts in a
// QTabWidget, so a test that expects a title to be absent requires the page to be taken out of the
// widget.
QStringList tabTexts(const QTabWidget& tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

// The captions of the window (labels, buttons, group titles, tabs; not the
// data) that show no Arabic letter.
QStringList untranslatedCaptions(QWidget& window)
{
    // Blank text passes, and one Arabic letter is enough: a caption that mixes a Latin
    // abbreviation with Arabic words counts as translated.
    const auto arabic = [](const QString& text) {
        return text.trimmed().isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
    };
    QStringList left;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // DBText and DBImage are labels too, but they show values from the row, which may rightly
        // be in any language. They are left out so that only captions are judged.
        if (!qobject_cast<DBText*>(label) && !qobject_cast<DBImage*>(label) && !arabic(label->text()))
            left << label->text();
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Buttons that show only signs, such as "..." or ">>", have nothing to translate and are
        // passed over. A single Latin letter or digit in the text is enough to have it judged.
        if (!button->text().isEmpty() && !arabic(button->text()) && !button->text().contains(QRegularExpression(QStringLiteral("^\\W+$"))))
            left << button->text();
    }
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
        if (!arabic(group->title()))
            left << group->title();
    }
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (const QString& text : tabTexts(*tabs))
            if (!arabic(text))
                left << text;
    }
    // The result is the list of offending texts, not a yes or no, so that comparing it with an
    // empty list prints the captions at fault when a test fails. The search covers nested pages as
    // well, also those behind another tab.
    return left;
}

// The entries keep their order in the list, so a comparison with the result checks the sorting as
// well as the content.
QStringList items(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Each test gets a fresh fixture and so its own book, with the ledger created before the test body
// runs. The datasets from mis() are shared by the forms and the test: the tests move their cursor
// to choose a row, let the form work on it, and read the result both from the dataset and by SQL
// through value().
class BranchEditorTest : public ::testing::Test {
protected:
    BranchEditorTest()
    {
        book.createLedger();
        // ArabicMode is a global that outlives a test, so each test starts from English whatever
        // ran before it.
        ArabicMode = false;
    }
    ~BranchEditorTest() override
    {
        // The flag tells whether translation is still running, so it is read before it is cleared.
        // This is in the destructor so that it also happens when an assertion ends a test early,
        // and the body runs while the book, which holds the home and the data module, still
        // exists.
        if (ArabicMode)
            book.fixture.home().home.endTranslation();
        ArabicMode = false;
        mis().DepDivOrgChart.clear();
    }

    TdmMis& mis() { return book.mis(); }
    // Reads the database itself. A dataset can hold changes that have not been written yet, so
    // only this shows what a save really stored.
    QVariant value(const QString& sql) { return book.value(sql); }
    // The editor on branch `id`, put into edit as the branch list does.
    std::unique_ptr<TfmBranchEd> editBranch(int id)
    {
        // edit() works on the current row, so the cursor has to be moved first. The check is not a
        // fatal one because gtest allows ASSERT only in functions that return nothing.
        EXPECT_TRUE(mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), id));
        mis().cdsBranches->edit();
        auto editor = std::make_unique<TfmBranchEd>();
        editor->show();
        // The tests ask whether controls are visible and send them keys, which needs a window that
        // is really shown. The caller owns the editor, and it goes when the pointer does.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    ShellBook book;
};
}

TEST_F(BranchEditorTest, ChartTwentyOneListsDivisionsUnderAdministrationAndShowsThemFirst)
{
    // The chart is set before the editor opens, because the editor's tabs and its administration
    // box are laid out by it.
    mis().DepDivOrgChart = QStringLiteral("21");
    auto editor = editBranch(1);
    const QStringList tabs = tabTexts(*editor->PageControl1);
    // Both titles are looked up by indexOf, which gives -1 for a missing one. Without this
    // assertion an absent "Divisions" would compare as -1 < 0 and pass for standing first.
    ASSERT_TRUE(tabs.contains(QStringLiteral("Divisions")));
    EXPECT_LT(tabs.indexOf(QStringLiteral("Divisions")), tabs.indexOf(QStringLiteral("Departments")));
    EXPECT_TRUE(editor->dbluAdministeredBy->isVisible());
    // The list holds exactly the two divisions of branch 1, since in chart "21" the divisions are
    // the administering units. Departments here would mean that the second digit had been used.
    EXPECT_EQ(items(*editor->dbluAdministeredBy), (QStringList{QStringLiteral("Riyadh north"), QStringLiteral("Riyadh south")}));

    // The department form of this chart shows the division it is organised under.
    editor->PageControl1->setCurrentWidget(editor->tsDepartments);
    // It starts as false, so the test also fails if the department form never appears. The click
    // on btnNewDep returns only after the form has closed, which is why the lambda may hold
    // references to locals.
    bool underShown = false;
    whenShown<TfmBrDepDetail>([&](TfmBrDepDetail& form) {
        underShown = form.dbluOrganisedUnder->isVisible();
        form.btnCancel->click();
    });
    editor->btnNewDep->click();
    EXPECT_TRUE(underShown);
    // Opening the form for a new department and cancelling it must leave no half-made row behind
    // to be written with the next save of the branch.
    EXPECT_EQ(mis().cdsBrDepartments->changeCount(), 0);
}

TEST_F(BranchEditorTest, AnEmptyChartHidesAdministrationAndBothUnitTabs)
{
    // No chart is set here; the test relies on DepDivOrgChart being empty at the start, which the
    // fixture's destructor provides for after each test that sets one.
    auto editor = editBranch(1);
    const QStringList tabs = tabTexts(*editor->PageControl1);
    EXPECT_FALSE(tabs.contains(QStringLiteral("Departments")));
    EXPECT_FALSE(tabs.contains(QStringLiteral("Divisions")));
    EXPECT_FALSE(editor->dbluAdministeredBy->isVisible());
    EXPECT_FALSE(editor->btnChangeAdmin->isVisible());
}

TEST_F(BranchEditorTest, ALevelOneUserSetsTheAdministeringUnitOnce)
{
    mis().DepDivOrgChart = QStringLiteral("1");
    // The user is logged in before the editor opens, since the user's level decides whether the
    // administration box is enabled.
    book.logInWith(2, {}, 1);
    {
        // The first editor lives only in this block, so it is gone before the branch is opened
        // again. The unit is still empty here, which gives the right to set it once, without the
        // change button.
        auto editor = editBranch(1);
        EXPECT_TRUE(editor->dbluAdministeredBy->isEnabled());
        EXPECT_FALSE(editor->btnChangeAdmin->isVisible());
        pick(editor->dbluAdministeredBy, QStringLiteral("Riyadh service"));
        editor->btnUpdate->click();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT ADMINISTERED_BY FROM BRANCHES WHERE BRANCH_ID = 1")).toInt(), 2);

    // The unit is now 2, so the same user finds the box locked, and the button that would unlock
    // it is not offered.
    auto editor = editBranch(1);
    EXPECT_FALSE(editor->dbluAdministeredBy->isEnabled());
    EXPECT_FALSE(editor->btnChangeAdmin->isVisible());
    // The rule holds in the service too, whatever the screen lets through.
    mis().cdsBranches->fieldByName(QStringLiteral("ADMINISTERED_BY")).setAsInteger(1);
    // The field is written directly, past the disabled box, which works because editBranch put the
    // row into edit. The save compares it with the stored unit: the change from 2 to 1 is refused
    // with a cause, and the database still holds 2.
    const BranchRecords::TSaveResult refused = BranchRecords::SaveBranch(mis());
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.cause, QStringLiteral("A manager is needed to modify this info"));
    EXPECT_EQ(value(QStringLiteral("SELECT ADMINISTERED_BY FROM BRANCHES WHERE BRANCH_ID = 1")).toInt(), 2);
    // The refused value is still pending in the shared dataset. Cancelling drops it before the
    // editor goes out of scope.
    mis().cdsBranches->cancel();
}

TEST_F(BranchEditorTest, AManagerChangesTheAdministeringUnitAfterTheQuestion)
{
    mis().DepDivOrgChart = QStringLiteral("1");
    // The unit is set by SQL, behind the dataset's back, so the branch rows have to be refreshed
    // before the editor opens. Otherwise the editor would still see an empty unit.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET ADMINISTERED_BY = 1 WHERE BRANCH_ID = 1"));
    mis().cdsBranches->refresh();
    auto editor = editBranch(1);
    // Even a manager starts with a locked box; the button beside it is the way in. This is how the
    // form shows the right to change after a question.
    EXPECT_FALSE(editor->dbluAdministeredBy->isEnabled());
    ASSERT_TRUE(editor->btnChangeAdmin->isVisible());
    {
        // The script answers the dialogs in the order given, and verifyFinished fails if one of
        // them was never shown. Without the question, the box could have been unlocked with no
        // warning.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Already set..."), DialogAnswer::Yes}});
        editor->btnChangeAdmin->click();
        script->verifyFinished();
    }
    ASSERT_TRUE(editor->dbluAdministeredBy->isEnabled());
    pick(editor->dbluAdministeredBy, QStringLiteral("Riyadh service"));
    editor->btnUpdate->click();
    EXPECT_EQ(value(QStringLiteral("SELECT ADMINISTERED_BY FROM BRANCHES WHERE BRANCH_ID = 1")).toInt(), 2);
}

TEST_F(BranchEditorTest, TheBranchCurrencyStoresTheChosenCurrencysKey)
{
    // The keys 5 and 9 leave gaps on purpose of the check: a box that stored the row of the chosen
    // entry, counted from 0, would write a much smaller number than 5.
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (5, 'Kuwaiti dinar')"));
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (9, 'Euro')"));
    // The currency list is filled from the table at this call, so it comes after the inserts and
    // before the editor that offers the list.
    book.report().UpdateCurrencyLookup();
    auto editor = editBranch(2);
    // The currency box is on the second page, which has to be in front before its list can be
    // opened.
    editor->PageControl1->setCurrentIndex(1);
    pick(editor->dbluCurrency, QStringLiteral("Kuwaiti dinar"));
    editor->btnUpdate->click();
    EXPECT_EQ(value(QStringLiteral("SELECT CURRENCY_ID FROM BRANCHES WHERE BRANCH_ID = 2")).toInt(), 5);
}

TEST_F(BranchEditorTest, TheInterBranchCategoriesAreShownByName)
{
    // Three places have to agree before the editor opens: the category itself, the branch row that
    // holds its key 9000, and the lists in memory. Both the ledger and the branch rows are
    // therefore reloaded after the SQL.
    book.addCategory(9000, QStringLiteral("Head office current"), 2);
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = 9000 WHERE BRANCH_ID = 2"));
    book.reloadLedger();
    mis().cdsBranches->refresh();
    auto editor = editBranch(2);
    // The control is found by its object name, which carries the column's spelling. findChild
    // gives null for a name that does not match, hence the assertion before it is used.
    auto* category = editor->findChild<DBLookupComboBox*>(QStringLiteral("dbluBRANCH_TRANSACTIION_ACC"));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->currentText(), QStringLiteral("Head office current"));
}

TEST_F(BranchEditorTest, TheSigneesStartRightBelowTheirTitles)
{
    auto editor = editBranch(1);
    editor->PageControl1->setCurrentIndex(2);
    // The page gets its final geometry only when the pending layout events are handled, so the
    // positions are read after that. y() counts from the top of the parent widget, so the
    // comparison needs both labels on the same parent.
    QApplication::processEvents();
    auto* title = editor->findChild<QWidget*>(QStringLiteral("lblLimit"));
    auto* first = editor->findChild<QWidget*>(QStringLiteral("lblACC_REC_SIGNEE"));
    ASSERT_TRUE(title && first);
    // The gap is measured in label heights so that it holds for any font: with labels 20 pixels
    // high, the first signee has to begin less than 60 pixels below the title's top.
    EXPECT_LT(first->y() - title->y(), 3 * first->height()) << title->y() << " " << first->y();
}

TEST_F(BranchEditorTest, TheBranchListsColumnsFillItsGrid)
{
    TfmBranches list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
    QHeaderView* header = list.grdBranches->horizontalHeader();
    // Room for a vertical scroll bar is kept.
    const int scrollBar = list.grdBranches->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // length() is the sum of the column widths and width() is the room the header has. With a
    // header of 600 and a scroll bar of 16, the columns must add up to at least 582; less would
    // leave an empty strip at the side of the grid.
    EXPECT_GE(header->length(), header->width() - scrollBar - 2) << header->length() << " " << header->width();
}

// The branch list reads by branch number, the head office first, also
// right after a branch was added; the shared branch rows keep their own
// order (by name) for everyone else once the list is closed.
TEST_F(BranchEditorTest, TheBranchListShowsANewBranchAfterTheOthersByNumber)
{
    // The numbers are read from the grid's first column as displayed, through its model, so the
    // result is the order the user sees and not that of the table.
    const auto listed = [](const DBGrid& grid) {
        QStringList ids;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            ids << grid.model()->index(row, 0).data().toString();
        return ids;
    };
    // The list is held by a pointer so that it can be closed in the middle of the test, to see
    // what it leaves behind in the shared rows.
    auto list = std::make_unique<TfmBranches>();
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    QApplication::processEvents();
    EXPECT_EQ(listed(*list->grdBranches), QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));

    // Saving a new branch brings up this message. The script is in place before the click because
    // the message comes while btnNew's click is still running.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("was set as the branch manger")}});
    bool saved = false;
    whenShown<TfmBranchEd>([&saved](TfmBranchEd& editor) {
        typeInto(editor.findChild<QWidget*>(QStringLiteral("edNAME")), QStringLiteral("Dammam"));
        editor.btnUpdate->click();
        // Update closes the editor only when the save succeeded, so a window that is no longer
        // visible stands for a saved branch.
        saved = !editor.isVisible();
    });
    list->btnNew->click();
    QApplication::processEvents();
    EXPECT_TRUE(saved);
    // The book starts with the branches 0, 1 and 2, so the new one gets 3. By name, "Dammam" need
    // not come last, which is why its place at the end shows the order by number.
    EXPECT_EQ(value(QStringLiteral("SELECT BRANCH_ID FROM BRANCHES WHERE NAME = 'Dammam'")).toInt(), 3);
    EXPECT_EQ(listed(*list->grdBranches),
              QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(mis().cdsBranches->fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), 3);

    // The list reorders the dataset that other forms share. Closing it has to put the name index
    // back, or they would suddenly read by number.
    list.reset();
    EXPECT_EQ(mis().cdsBranches->indexName(), QStringLiteral("BranchNameIdx"));
}

TEST_F(BranchEditorTest, ClosingWithoutAChangeAsksNothing)
{
    mis().DepDivOrgChart = QStringLiteral("1");
    auto editor = editBranch(1);
    // With an empty script no dialog is expected at all, so a save question for an untouched row
    // would make the test fail.
    ScopedDialogScript script;
    editor->PageControl1->setCurrentWidget(editor->tsDepartments);
    bool formClosed = false;
    whenShown<TfmBrDepDetail>([&formClosed](TfmBrDepDetail& form) {
        // The form is closed as by its window button, not by Cancel, because closing is the path
        // that asks about changes. The result is taken inside the lambda, while the form still
        // exists.
        form.close();
        formClosed = !form.isVisible();
    });
    editor->btnEditDep->click();
    EXPECT_TRUE(formClosed);
    EXPECT_EQ(mis().cdsBrDepartments->changeCount(), 0);
    editor->PageControl1->setCurrentIndex(0);
    editor->btnBack->click();
    script->verifyFinished();
    EXPECT_FALSE(editor->isVisible());
    // The branch was put into edit when it was opened. That alone must not count as a change, and
    // going back leaves nothing to write.
    EXPECT_EQ(mis().cdsBranches->changeCount(), 0);
}

// The branch's mail password is written, never shown: typed twice, kept
// enciphered apart from the branch row.
TEST_F(BranchEditorTest, ChangePasswordSetsTheBranchsMailPassword)
{
    auto editor = editBranch(1);
    // The password is asked for twice and accepted because both entries agree; the confirmation
    // comes third. The order of the steps is part of what is tested.
    ScopedDialogScript script({{DialogKind::MaskedInput, QStringLiteral("Enter the new mail password"), DialogAnswer::Ok,
                                QStringLiteral("Riyadh-mail-1")},
                               {DialogKind::MaskedInput, QStringLiteral("Enter the password again"), DialogAnswer::Ok,
                                QStringLiteral("Riyadh-mail-1")},
                               {DialogKind::Information, QStringLiteral("The mail password was changed")}});
    editor->btnChangePassword->click();
    script->verifyFinished();
    // 'B' and 1 are the owner's kind and key, the same pair that selects the row in
    // MAIL_PASSWORDS. Reading the password back first shows that it was stored, so the difference
    // found in the next check means enciphered text and not an absent row.
    EXPECT_EQ(mis().MailSenderPasWrd(u'B', 1), QStringLiteral("Riyadh-mail-1"));
    EXPECT_NE(value(QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_PASSWORDS WHERE OWNER_KIND = 'B' AND OWNER_ID = 1")).toString(),
              QStringLiteral("Riyadh-mail-1"));
}

// "Load from file" on the tab "Logo": a picture goes into the chosen blob
// with its file's extension; a file that is no picture is refused and the
// row keeps what it had.
TEST_F(BranchEditorTest, APictureIsLoadedIntoTheChosenBlobWithItsExtension)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("header.png"));
    // Width and height differ, so a stored picture with its sides swapped would be noticed by the
    // size check at the end.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(picture));
    // This file has the name of a picture but the content of a text. It has to be refused by what
    // it contains, as the extension alone would let it through.
    const QString notPicture = folder.filePath(QStringLiteral("notes.png"));
    {
        // The file is closed at the end of this block, which writes its buffered text to disk
        // before the form reads it.
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    auto editor = editBranch(1);
    // The page "Logo" is the last tab, reached by counting from the end, since the chart decides
    // how many pages come before it. Button 1 of the group makes HEADER_IMAGE the target.
    editor->PageControl1->setCurrentIndex(editor->PageControl1->count() - 1);
    editor->rgImageTarget->button(1)->click();
    auto* load = editor->findChild<QPushButton*>(QStringLiteral("btnLoadPicture"));
    ASSERT_NE(load, nullptr);
    {
        ScopedDialogScript script({{DialogKind::OpenFile, {}, DialogAnswer::Ok, notPicture},
                                   {DialogKind::Error, QStringLiteral("The file is not a picture: notes.png")}});
        load->click();
        script->verifyFinished();
    }
    // The refusal comes before the field is touched. Had the bytes gone in first, the next save
    // would have stored a text as a picture.
    EXPECT_TRUE(mis().cdsBranches->fieldByName(QStringLiteral("HEADER_IMAGE")).isNull());
    {
        ScopedDialogScript script({{DialogKind::OpenFile, {}, DialogAnswer::Ok, picture}});
        load->click();
        script->verifyFinished();
    }
    editor->btnUpdate->click();
    EXPECT_EQ(value(QStringLiteral("SELECT HEADER_FILE_EXT FROM BRANCHES WHERE BRANCH_ID = 1")).toString(), QStringLiteral(".png"));
    QImage stored;
    // The stored bytes are decoded and judged by their size, so the test holds whether the form
    // keeps the file as it is or encodes the picture again.
    EXPECT_TRUE(stored.loadFromData(value(QStringLiteral("SELECT HEADER_IMAGE FROM BRANCHES WHERE BRANCH_ID = 1")).toByteArray()));
    EXPECT_EQ(stored.size(), QSize(8, 4));
    // The other blob stays empty, which shows that the picture went to the chosen target alone.
    EXPECT_TRUE(value(QStringLiteral("SELECT LOGO FROM BRANCHES WHERE BRANCH_ID = 1")).isNull());
}

TEST_F(BranchEditorTest, RefreshWhileEditingIsRefusedWithItsReason)
{
    auto editor = editBranch(1);
    // Typing leaves a change that a refresh would overwrite with the stored row. The refusal
    // protects it: the row stays in edit and the number stays in its box.
    typeInto(editor->findChild<QWidget*>(QStringLiteral("edPHONE")), QStringLiteral("0115550123"));
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Can not refresh record when it is not in browsing state")}});
    editor->Navigator->btnClick(DBNavigator::Button::Refresh);
    script->verifyFinished();
    EXPECT_EQ(mis().cdsBranches->state(), DataSetState::Edit);
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("edPHONE"))->text(), QStringLiteral("0115550123"));
}

TEST_F(BranchEditorTest, DeletingTheMainBranchLeavesIt)
{
    {
        // This round only checks that the delete button is offered for the main branch too, then
        // cancels so that the row is no longer in edit.
        auto editor = editBranch(0);
        ASSERT_TRUE(editor->btnDelete->isVisible());
        editor->btnCancel->click();
    }
    // Browsing, as the close button leaves it, then the delete.
    ASSERT_TRUE(mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 0));
    // The editor is created directly and not by editBranch, which would put the row into edit
    // again. Branch 0 is the current row and is only being browsed.
    TfmBranchEd editor;
    editor.show();
    editor.btnDelete->click();
    EXPECT_TRUE(editor.isVisible());
    // The rule is in the service as well as in the form: called directly on branch 0, the delete
    // reports false and leaves neither a pending change nor a deleted row.
    EXPECT_FALSE(BranchRecords::DeleteBranch(mis()));
    EXPECT_EQ(mis().cdsBranches->changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = 0")).toInt(), 1);

    // Another branch goes when the close question is answered Yes.
    ASSERT_TRUE(mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 2));
    // The open editor works on the dataset's current row, so moving the cursor to branch 2 is
    // enough to aim the delete at it. Here the deletion is pending until the close question is
    // answered, and Yes writes it.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Yes}});
    editor.btnDelete->click();
    script->verifyFinished();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = 2")).toInt(), 0);
}

TEST_F(BranchEditorTest, NoToTheSaveQuestionOfTheDepartmentFormLeavesTheBookUnchanged)
{
    mis().DepDivOrgChart = QStringLiteral("1");
    auto editor = editBranch(1);
    editor->PageControl1->setCurrentWidget(editor->tsDepartments);
    // The edit button opens the form on the current department, so the cursor chooses which one is
    // edited.
    ASSERT_TRUE(mis().cdsBrDepartments->locate(QStringLiteral("DEP_ID"), 1));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::No}});
    whenShown<TfmBrDepDetail>([](TfmBrDepDetail& form) {
        // Two boxes are filled so that both stages are covered: the name has been left and handed
        // to the row, while the room is still only in its box when the form closes. No has to drop
        // both.
        typeInto(form.findChild<QWidget*>(QStringLiteral("edNAME")), QStringLiteral("Riyadh outlet"));
        typeInto(form.findChild<QWidget*>(QStringLiteral("edROOM")), QStringLiteral("7"));
        EXPECT_TRUE(form.btnUpdate->isEnabled());
        form.close();
    });
    editor->btnEditDep->click();
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM BRANCH_DEPARTMENTS WHERE DEP_ID = 1")).toString(), QStringLiteral("Riyadh sales"));
    EXPECT_TRUE(value(QStringLiteral("SELECT ROOM FROM BRANCH_DEPARTMENTS WHERE DEP_ID = 1")).isNull());
    // The old values have to be back in the dataset too, not just in the table. A change left
    // pending there would be written with the next save of the branch.
    EXPECT_EQ(mis().cdsBrDepartments->changeCount(), 0);
    EXPECT_EQ(mis().cdsBrDepartments->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Riyadh sales"));
}

// The room typed last is still in its box when the department form is
// closed: it counts as a change, and Yes to the save question keeps it.
TEST_F(BranchEditorTest, TheTextStillInItsBoxIsAskedAboutAndSavedWhenTheDepartmentFormCloses)
{
    mis().DepDivOrgChart = QStringLiteral("1");
    auto editor = editBranch(1);
    editor->PageControl1->setCurrentWidget(editor->tsDepartments);
    ASSERT_TRUE(mis().cdsBrDepartments->locate(QStringLiteral("DEP_ID"), 1));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::Yes}});
    // Nothing leaves the room box before close(), so the form has to collect its text first.
    // Otherwise it would see an unchanged row and close without asking.
    whenShown<TfmBrDepDetail>([](TfmBrDepDetail& form) {
        typeInto(form.findChild<QWidget*>(QStringLiteral("edROOM")), QStringLiteral("7"));
        form.close();
    });
    editor->btnEditDep->click();
    script->verifyFinished();
    // The room is in the table although the branch editor's own Update was not clicked: the
    // department form saves by itself.
    EXPECT_EQ(value(QStringLiteral("SELECT ROOM FROM BRANCH_DEPARTMENTS WHERE DEP_ID = 1")).toString(), QStringLiteral("7"));
}

TEST_F(BranchEditorTest, UpdateWritesTheBranchWithItsUnitDeletionsAllOrNothing)
{
    // The chart "12" gives the editor both unit pages, which the two deletions need.
    mis().DepDivOrgChart = QStringLiteral("12");
    // The trigger makes the database refuse one statement of the save, the deletion of division 2,
    // while the change of the phone number and the deletion of department 1 would succeed alone.
    // That is what tells one transaction from three separate writes.
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION DIVISION_KEPT 'The division is kept'"));
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER KEEP_DIVISION_TWO FOR BRANCH_DIVISIONS BEFORE DELETE AS BEGIN"
                                             " IF (OLD.DIV_ID = 2) THEN EXCEPTION DIVISION_KEPT; END"));
    auto editor = editBranch(1);
    typeInto(editor->findChild<QWidget*>(QStringLiteral("edPHONE")), QStringLiteral("0115550999"));
    {
        // Each deletion asks its own question. Both rows leave only the datasets for now: of the
        // two departments and two divisions, one each is still listed, and the table is not
        // touched until Update.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes},
                                   {DialogKind::YesNo, QStringLiteral("Sure you want to delete?"), DialogAnswer::Yes}});
        editor->PageControl1->setCurrentWidget(editor->tsDepartments);
        ASSERT_TRUE(mis().cdsBrDepartments->locate(QStringLiteral("DEP_ID"), 1));
        editor->btnDeleteDep->click();
        editor->PageControl1->setCurrentWidget(editor->tsDivisions);
        ASSERT_TRUE(mis().cdsBrDivisions->locate(QStringLiteral("DIV_ID"), 2));
        editor->btnDeleteDiv->click();
        script->verifyFinished();
    }
    EXPECT_EQ(mis().cdsBrDepartments->recordCount(), 1);
    EXPECT_EQ(mis().cdsBrDivisions->recordCount(), 1);
    editor->PageControl1->setCurrentIndex(0);
    {
        // The database's own text comes first, then the form's message that nothing was saved.
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The division is kept")},
                                   {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
        editor->btnUpdate->click();
        script->verifyFinished();
    }
    EXPECT_TRUE(editor->isVisible());
    // All three writes are undone: the phone is still empty and both tables still hold their two
    // rows, also the department whose deletion was not refused.
    EXPECT_TRUE(value(QStringLiteral("SELECT PHONE FROM BRANCHES WHERE BRANCH_ID = 1")).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_DEPARTMENTS WHERE BRANCH_ID = 1")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_DIVISIONS WHERE BRANCH_ID = 1")).toInt(), 2);
    // The user's changes are kept for another attempt.
    EXPECT_EQ(mis().cdsBranches->fieldByName(QStringLiteral("PHONE")).asString(), QStringLiteral("0115550999"));
    EXPECT_EQ(mis().cdsBrDivisions->recordCount(), 1);

    // With the obstacle gone, the same Update succeeds without any retyping. This works only
    // because the failed attempt left the phone and both deletions pending in the datasets.
    book.conn().executeDirect(QStringLiteral("DROP TRIGGER KEEP_DIVISION_TWO"));
    editor->btnUpdate->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT PHONE FROM BRANCHES WHERE BRANCH_ID = 1")).toString(), QStringLiteral("0115550999"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_DEPARTMENTS WHERE DEP_ID = 1")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_DIVISIONS WHERE DIV_ID = 2")).toInt(), 0);
}

TEST_F(BranchEditorTest, TheDivisionFormEndsAnotherAdministeringDivisionWithItsSave)
{
    mis().DepDivOrgChart = QStringLiteral("12");
    // The TRANSFER_FINAN_ID of division 1 is what marks it as the administering one here. It is
    // set by SQL, so the rows are refreshed before the editor reads them.
    book.conn().execute(QStringLiteral("UPDATE BRANCH_DIVISIONS SET TRANSFER_FINAN_ID = 9000 WHERE DIV_ID = 1"));
    mis().cdsBrDivisions->refresh();
    auto editor = editBranch(1);
    editor->PageControl1->setCurrentWidget(editor->tsDivisions);
    // No comes first because it leaves the 9000 in place, so the second round starts from the same
    // state. In the other order, the Yes would already have emptied the field.
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        ASSERT_TRUE(mis().cdsBrDivisions->locate(QStringLiteral("DIV_ID"), 2));
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Another division is set as the admin division")},
                                   {DialogKind::YesNo, QStringLiteral("Do you want to continue this critical change?"), answer}});
        whenShown<TfmBrDivDetail>([](TfmBrDivDetail& form) {
            ASSERT_TRUE(form.dbluOrganisedUnder->isVisible());
            // The box is entered as by the Tab key, and the pending events are handled, before the
            // state of the Update button is read.
            form.dbluOrganisedUnder->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            // A click on a disabled button does nothing, and the modal form would then stay open
            // and hold up the test. Close is the way out when there is nothing to save.
            if (form.btnUpdate->isEnabled())
                form.btnUpdate->click();
            else
                form.btnClose->click();
        });
        editor->btnEditDiv->click();
        script->verifyFinished();
        // Read from the table after each round: No leaves 9000 with division 1, and Yes empties it
        // together with the save of division 2.
        const QVariant kept = value(QStringLiteral("SELECT TRANSFER_FINAN_ID FROM BRANCH_DIVISIONS WHERE DIV_ID = 1"));
        if (answer == DialogAnswer::No)
            EXPECT_EQ(kept.toInt(), 9000);
        else
            EXPECT_TRUE(kept.isNull());
    }
}

// A unit added in another branch's editor belongs to that branch, not to the
// branch of the employee who adds it (Sara works in branch 1).
TEST_F(BranchEditorTest, ANewDepartmentBelongsToTheBranchEdited)
{
    mis().DepDivOrgChart = QStringLiteral("1");
    auto editor = editBranch(2);
    editor->PageControl1->setCurrentWidget(editor->tsDepartments);
    whenShown<TfmBrDepDetail>([](TfmBrDepDetail& form) {
        typeInto(form.findChild<QWidget*>(QStringLiteral("edNAME")), QStringLiteral("Jeddah sales"));
        form.btnUpdate->click();
    });
    editor->btnNewDep->click();
    // The key is 2, from the branch being edited. The record count of 1 agrees with it: the
    // dataset holds only the departments of the edited branch, not the two of branch 1.
    EXPECT_EQ(value(QStringLiteral("SELECT BRANCH_ID FROM BRANCH_DEPARTMENTS WHERE NAME = 'Jeddah sales'")).toInt(), 2);
    EXPECT_EQ(mis().cdsBrDepartments->recordCount(), 1);
}

// In English, with the dictionaries loaded as the program keeps them, the
// unit pages the chart places keep their English titles.
TEST_F(BranchEditorTest, EnglishEditorKeepsItsUnitPagesInEnglish)
{
    FoundationTestHome& home = book.fixture.home().home;
    // Starting the translation loads the dictionaries and also switches to Arabic, so the mode is
    // set back to English afterwards, before the editor opens.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // The fixture ends the translation only while ArabicMode is on, and this test turns it off.
    // The guard does it here instead, also when the test ends early.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ArabicMode = false;
    mis().DepDivOrgChart = QStringLiteral("21");
    auto editor = editBranch(1);
    const QStringList tabs = tabTexts(*editor->PageControl1);
    // A title translated in spite of the English mode would not be found under its English text;
    // the titles that were there are printed with the failure.
    EXPECT_TRUE(tabs.contains(QStringLiteral("Divisions"))) << tabs.join(u',').toStdString();
    EXPECT_TRUE(tabs.contains(QStringLiteral("Departments"))) << tabs.join(u',').toStdString();
}

TEST_F(BranchEditorTest, ArabicEditorWithChartTwentyOneAddsADivision)
{
    book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    ASSERT_TRUE(ArabicMode);
    book.report().UpdateBrDivLuLookUp();
    mis().DepDivOrgChart = QStringLiteral("21");
    auto editor = editBranch(1);
    EXPECT_EQ(editor->layoutDirection(), Qt::RightToLeft);
    // The expected titles are taken from the dictionary. The assertion that follows makes sure
    // that it really translates; with an empty dictionary, the test would compare English with
    // English and pass.
    const QString divisions = TranslateCaption(QStringLiteral("Divisions"));
    const QString departments = TranslateCaption(QStringLiteral("Departments"));
    ASSERT_NE(divisions, QStringLiteral("Divisions"));
    const QStringList tabs = tabTexts(*editor->PageControl1);
    ASSERT_TRUE(tabs.contains(divisions));
    EXPECT_LT(tabs.indexOf(divisions), tabs.indexOf(departments));
    EXPECT_NE(editor->btnUpdate->text(), QStringLiteral("&Update"));
    EXPECT_EQ(untranslatedCaptions(*editor), QStringList());

    editor->PageControl1->setCurrentWidget(editor->tsDivisions);
    // The form's checks run while it is open, since it is a window of its own that the captions
    // check on the editor does not reach.
    whenShown<TfmBrDivDetail>([](TfmBrDivDetail& form) {
        EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(untranslatedCaptions(form), QStringList());
        typeInto(form.findChild<QWidget*>(QStringLiteral("edNAME")), QStringLiteral("Riyadh east"));
        form.btnUpdate->click();
    });
    editor->btnNewDiv->click();
    EXPECT_EQ(value(QStringLiteral("SELECT BRANCH_ID FROM BRANCH_DIVISIONS WHERE NAME = 'Riyadh east'")).toInt(), 1);
    // New divisions join the division lookup list.
    EXPECT_TRUE(book.report().cdsBrDivLu->locate(QStringLiteral("NAME"), QStringLiteral("Riyadh east")));
    // Branch 1 had two divisions, so the new one makes three. It is already in the table as well,
    // before the branch itself is saved.
    EXPECT_EQ(mis().cdsBrDivisions->recordCount(), 3);

    editor->PageControl1->setCurrentIndex(0);
    // After the division was saved by its own form, the branch still has to accept a change and
    // save it; the first page is brought forward because its box is to receive the typing.
    typeInto(editor->findChild<QWidget*>(QStringLiteral("edCITY")), QStringLiteral("Riyadh"));
    editor->btnUpdate->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM BRANCHES WHERE BRANCH_ID = 1")).toString(), QStringLiteral("Riyadh"));
}
