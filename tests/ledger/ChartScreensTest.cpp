// The chart of accounts' screens offscreen on a company book: the design
// window's pages, the workbook's account and category records (their
// numbers, duplicates, reserved numbers and read-only users) and the
// structure dialog's lists.

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "foundation/ui/FinancSelectForm.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccDesignForm.h"
#include "ledger/ui/AccTotalsFrames.h"
#include "ledger/ui/AccNameFormatForm.h"
#include "ledger/ui/AccountDetailForm.h"
#include "ledger/ui/ChartFrames.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "ledger/ui/GenerateAccForm.h"
#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
// Gives every test its own company book with two categories, Cash 1100 of class 1 and Travel 4210
// of class 4, and one account, 1100 at branch 1. Tests build a frame or window on that book, call
// its handlers or send it key and mouse events, then check the widgets, the shared datasets of
// book.dm(), or the database through book.value.
class ChartScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4210, QStringLiteral("Travel"), 4);
        book.addAccount(1100, 1);
        // Loads the English code lists, which supply words such as EXPENSE and DEBIT that the
        // frames show for a category's codes.
        book.report().LoadEngSetUpData();
        // Comes after the rows above. A test that changes the tables later refreshes the dataset
        // concerned or calls reloadLedger before it builds the windows or lists that should show
        // the change.
        book.createLedger();
    }
    // Focus moves between boxes only in an active window, so tests that use typeCategory call this
    // first. The result is false when the window does not become active within Qt's timeout, and
    // the callers assert on it.
    static bool showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // Types the category into the account frame's "Financial id" and
    // leaves the box for the branch box.
    static void typeCategory(QWidget& frame, const QString& category)
    {
        auto* number = frame.findChild<QLineEdit*>(QStringLiteral("edFINANCIAL_ID"));
        // A fatal assertion leaves only this helper, not the test that called it, so the test goes
        // on with its own expectations afterwards.
        ASSERT_NE(number, nullptr);
        number->setFocus();
        // The typed digits replace what the box holds; without the selection they would be added
        // to a number already there, such as 1100.
        number->selectAll();
        QTest::keyClicks(number, category);
        // Losing the focus makes a line edit emit editingFinished, so the typed category is
        // handled as it is when a user tabs out of the box.
        frame.findChild<QWidget*>(QStringLiteral("dbluBRANCH_ID"))->setFocus();
    }
    // Counts rows in the database, not in the dataset, so it sees only what was really saved. The
    // condition is pasted into the SQL as it stands and must be a complete WHERE expression.
    int accounts(const QString& where)
    {
        return book.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ") + where).toInt();
    }
    ShellBook book;
};
}

TEST_F(ChartScreens, TheDesignWindowShowsThePagesOfTheStructure)
{
    TfmAccDesign design;
    design.show();
    EXPECT_TRUE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsAccount)));
    EXPECT_TRUE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsFinancial)));
    // Structure 00000: no component pages.
    EXPECT_FALSE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsDepartment)));
    EXPECT_FALSE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsFund)));
    // The one row is the account that SetUp adds.
    EXPECT_EQ(design.dbgAccount->model()->rowCount(), 1);
    // No accounts family in the reports folder: nothing to print.
    EXPECT_FALSE(design.actPrintAccounts->isEnabled());
    EXPECT_FALSE(design.BtnPrint->isEnabled());
    // isVisible is true only when all parents are visible too, so the window has to be shown and
    // the category page in front before the button is checked.
    design.PageControl1->setCurrentWidget(design.tsFinancial);
    EXPECT_TRUE(design.btnAllAcc->isVisible());
    // With category 1100 current, the click does three things checked below: it turns to the
    // accounts page, filters the accounts to that category and shows the category in the filter
    // box.
    design.btnAllAccClick();
    EXPECT_EQ(design.PageControl1->currentWidget(), design.tsAccount);
    EXPECT_EQ(book.dm().cdsAccounts->filter(), QStringLiteral("[FINANCIAL_ID] = 1100"));
    EXPECT_EQ(design.dbluFinancial->currentData().toInt(), 1100);
    // The filtered dataset belongs to the data module and outlives the window, so closing must
    // take the filter off or the next user of the accounts would see only those of 1100.
    design.reject();
    EXPECT_FALSE(book.dm().cdsAccounts->filtered());
}

// Generating accounts first warns that children need their parents, until
// the user ticks the warning away; then the selection is checked.
TEST_F(ChartScreens, GeneratingWarnsOfTheComponentOrderUntilTicked)
{
    TfmAccDesign design;
    {
        // The closing true ticks the warning away, which is what the second half of the test
        // depends on.
        ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("with out its parent"), DialogAnswer::Ok, {}, true}});
        // The warning comes before the check of the selection: the dialog is answered first, and
        // only then does the missing category raise the message.
        EXPECT_EQ(thrownMessage([&] { design.Generate1Click(); }), QStringLiteral("Select the financial component"));
        script->verifyFinished();
    }
    // An empty script expects no dialog at all. The same call now goes straight to the selection
    // check and raises the same message.
    ScopedDialogScript silent;
    EXPECT_EQ(thrownMessage([&] { design.Generate1Click(); }), QStringLiteral("Select the financial component"));
    silent->verifyFinished();
}

TEST_F(ChartScreens, ANewAccountTakesItsNumberAndADuplicateIsRefused)
{
    TfrGlAccountDetail frame(nullptr);
    ClientDataSet& rows = *book.dm().cdsAccounts;
    // Branch 2 is new for category 1100 and is saved; branch 1 repeats the account made in SetUp
    // and is refused.
    for (int branch : {2, 1}) {
        rows.append();
        rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1100);
        rows.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(branch);
        frame.Panel->Refresh(true);
        if (branch == 2) {
            // The empty script also proves that a normal save asks and reports nothing.
            ScopedDialogScript script;
            EXPECT_TRUE(frame.Panel->btnUpdateClick());
            script->verifyFinished();
        } else {
            ScopedDialogScript script({{DialogKind::Error, QStringLiteral("this record is duplicate")}});
            EXPECT_FALSE(frame.Panel->btnUpdateClick());
            script->verifyFinished();
            // Drops the refused row, so the shared dataset is not left with an unsaved duplicate.
            frame.Panel->btnCancelClick();
        }
    }
    // The test sets only category and branch; saving makes the number from them, 1100 and 2 giving
    // 1100-02, and stores the account as not suspended.
    EXPECT_EQ(accounts(QStringLiteral("ACCOUNT_NAME = '1100-02' AND SUSPENDED = 0")), 1);
    // Two rows are the account from SetUp and the one at branch 2; the refused duplicate never
    // reached the table.
    EXPECT_EQ(accounts(QStringLiteral("FINANCIAL_ID = 1100")), 2);
}

TEST_F(ChartScreens, ANewCategoryInTheReservedNumbersIsRefused)
{
    TfrFinanCatDetail frame(nullptr);
    ClientDataSet& rows = *book.dm().cdsFinancial;
    rows.append();
    rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1995);
    rows.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Reserved"));
    rows.fieldByName(QStringLiteral("CLASS")).setAsInteger(1);
    rows.fieldByName(QStringLiteral("NORMAL")).setAsInteger(2);
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("from 1900 to 1999 are reserved")}});
        EXPECT_FALSE(frame.Panel->btnUpdateClick());
        script->verifyFinished();
    }
    // A refused save keeps the new row in Insert state with its values, so the user can correct
    // the number and save again without starting over.
    EXPECT_EQ(rows.state(), DataSetState::Insert);
    rows.fieldByName(QStringLiteral("FINANCIAL_ID")).setAsInteger(1950);
    EXPECT_TRUE(frame.Panel->btnUpdateClick());
    // The description was entered before the refusal, so finding it in the table shows that the
    // refused attempt lost none of the row.
    EXPECT_EQ(book.value(QStringLiteral("SELECT DESCRIPTION FROM FINANCIAL WHERE FINANCIAL_ID = 1950")).toString(),
              QStringLiteral("Reserved"));
}

TEST_F(ChartScreens, AUserWithoutRightsSeesTheRecordReadOnlyAndCannotDelete)
{
    // The login comes before the frame is built and refreshed, as the record's rights depend on
    // the user logged in at that time.
    book.logInWith(2, {}, 1);
    TfrFinanCatDetail frame(nullptr);
    ASSERT_TRUE(book.dm().cdsFinancial->locate(QStringLiteral("FINANCIAL_ID"), 4210));
    frame.Panel->Refresh(false);
    EXPECT_FALSE(frame.Panel->EditingIsAllowed);
    // The dataset itself is read only, not just the boxes on the frame, so a change by any other
    // route is stopped as well.
    EXPECT_TRUE(book.dm().cdsFinancial->readOnly());
    EXPECT_FALSE(frame.Panel->btnDelete->isEnabled());
    // Calling the handler directly bypasses the disabled button and shows that the handler too
    // leaves the record alone.
    frame.Panel->btnDeleteClick();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID = 4210")).toInt(), 1);
}

// The workbook's account frame shows the account's key, its number, its
// category by number and name with the category's class and normal side,
// and the account's signature; the key, number and texts are read only, and
// each caption has its Arabic entry. The dialog keeps the number under its
// two captions and has no key box.
TEST_F(ChartScreens, TheAccountFrameShowsKeyNumberCategoryClassAndSignature)
{
    TfrGlAccountDetail frame(nullptr);
    ClientDataSet& rows = *book.dm().cdsAccounts;
    ASSERT_TRUE(rows.locate(QStringLiteral("FINANCIAL_ID"), 1100));
    frame.Panel->Refresh(true);
    const QString key = book.value(QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = 1100")).toString();
    // Expected words are looked up by code in the same lists the application loads, so a changed
    // wording does not break the test.
    const auto text = [](ClientDataSet& list, int code) {
        return list.lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION")).toString();
    };
    const QString accountClass = text(*book.report().cdsAccClasses, 1);
    const QString normal = text(*book.report().cdsFinanCatTypes, 2);
    // An empty word would match an empty label and hide a frame that shows nothing, so both words
    // must exist before the comparison.
    ASSERT_FALSE(accountClass.isEmpty());
    ASSERT_FALSE(normal.isEmpty());
    const FoundationTestHome& home = book.fixture.home().home;
    // The frame is already built and filled here, so its captions are compared in English while
    // their Arabic entries are looked up.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // The guard ends the translation on every way out, including an assertion that returns early;
    // otherwise later tests in the process would run translated.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    const struct {
        const char* box;
        const char* caption;
        QString shown;
        bool readOnly;
    } boxes[] = {
        {"edACCOUNT_ID", "Account no", key, true},
        {"dbtACCOUNT_NAME", "Short name", QStringLiteral("1100-01"), true},
        {"edFINANCIAL_ID", "Financial id", QStringLiteral("1100"), false},
        {"dbtstrClass", "Account class", accountClass, true},
        {"dbtstrNormal", "Account is normally", normal, true},
        {"dbtACCOUNT_SIGNATURE", "Account signature", QStringLiteral("12000"), true},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        // Some of these boxes are line edits and others labels, so they are searched for as plain
        // widgets and told apart further down.
        auto* box = frame.findChild<QWidget*>(QString::fromLatin1(b.box));
        ASSERT_NE(box, nullptr);
        // The form layout knows which label belongs to which field, so this checks the caption
        // next to the box and not merely that the text occurs somewhere.
        auto* caption = qobject_cast<QLabel*>(frame.Panel->form->labelForField(box));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromLatin1(b.caption));
        EXPECT_TRUE(FindCaptionText(caption->text(), true).has_value());
        // Only line edits can be read only or not; a label cannot be typed into, so for it just
        // the text is compared.
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            EXPECT_EQ(edit->text(), b.shown);
            EXPECT_EQ(edit->isReadOnly(), b.readOnly);
        } else {
            EXPECT_EQ(qobject_cast<QLabel*>(box)->text(), b.shown);
        }
    }
    EXPECT_EQ(frame.findChild<QWidget*>(QStringLiteral("edACCOUNT_NAME")), nullptr);

    TfmAccountDetail dialog;
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("edACCOUNT_ID")), nullptr);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("dbtACCOUNT_SIGNATURE")), nullptr);
    for (const char* box : {"edACCOUNT_NAME", "dbtACCOUNT_NAME"})
        EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(box)), nullptr) << box;
}

// On a new account the category typed into "Financial id" brings its
// class and normal side onto the frame at once, before the account is saved.
TEST_F(ChartScreens, ANewAccountShowsTheClassOfTheCategoryTyped)
{
    TfrGlAccountDetail frame(nullptr);
    ASSERT_TRUE(showActive(frame));
    book.dm().cdsAccounts->append();
    frame.Panel->Refresh(true);
    typeCategory(frame, QStringLiteral("4210"));
    // Leaving the box has already put the category into the row, though nothing has been saved
    // yet.
    EXPECT_EQ(book.dm().cdsAccounts->fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 4210);
    const auto shown = [&frame](const char* name) { return frame.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    // SetUp made 4210 with class 4, which the English list words as EXPENSE.
    EXPECT_EQ(shown("dbtstrClass"), QStringLiteral("EXPENSE"));
    EXPECT_EQ(shown("dbtstrNormal"), QStringLiteral("DEBIT"));
    // Gives up the appended row, so the test ends without an unsaved account in the shared
    // dataset.
    frame.Panel->btnCancelClick();
}

// An employee of security level 1 who heads no department and manages no
// branch sees the account read only: a category typed into "Financial id"
// does not reach the account, and Delete is off.
TEST_F(ChartScreens, AUserWithoutRightsCannotChangeTheAccountsCategory)
{
    book.logInWith(2, {}, 1);
    TfrGlAccountDetail frame(nullptr);
    ASSERT_TRUE(showActive(frame));
    ClientDataSet& rows = *book.dm().cdsAccounts;
    ASSERT_TRUE(rows.locate(QStringLiteral("FINANCIAL_ID"), 1100));
    // Here the rights take effect through FrameShown, where the category test calls the panel's
    // Refresh itself.
    frame.FrameShown();
    EXPECT_FALSE(frame.Panel->EditingIsAllowed);
    EXPECT_TRUE(rows.readOnly());
    typeCategory(frame, QStringLiteral("4210"));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 1100);
    // The field keeping 1100 is not enough: the typing must also leave no change behind that a
    // later save would write.
    EXPECT_FALSE(rows.hasPendingChanges());
    EXPECT_FALSE(frame.Panel->btnDelete->isEnabled());
}

// The account list's first column holds the account's number, and says so.
TEST_F(ChartScreens, TheAccountListTitlesTheNumberColumnAsTheNumber)
{
    TfrGlAccount list(nullptr);
    // The column is found by its field name, so the test checks its title and not its position.
    const GridColumn* number = list.Grid->columns().find(QStringLiteral("ACCOUNT_NAME"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->title(), QStringLiteral("Account number"));
}

// In Arabic, the account lists (the workbook's list, the design window's
// accounts page and the account totals) say under "Suspended" whether the
// account is suspended in the yes/no words of the interface, never 0 or 1.
TEST_F(ChartScreens, TheAccountListsSaySuspendedInWordsInArabic)
{
    const FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Two things need undoing: the translation, and the code lists, which hold Arabic words after
    // the load below.
    const auto english = qScopeGuard([&] {
        home.endTranslation();
        book.report().LoadEngSetUpData();
    });
    book.report().LoadArbSetUpData();
    // Suspends every account, so the first row of each grid is enough to check. The update goes
    // past the datasets, hence the reload after it.
    book.conn().execute(QStringLiteral("UPDATE ACCOUNTS SET SUSPENDED = 1"));
    book.reloadLedger();
    const QString yes = book.report().cdsYesNo->lookup(QStringLiteral("CODE"), 1, QStringLiteral("DESCRIPTION")).toString();
    // Makes sure the expected word really is Arabic; with an English word in the list the grids
    // could match it and the test would prove nothing.
    ASSERT_TRUE(writesArabic(yes)) << yes.toStdString();
    // The title as the frame gives it, or already in Arabic.
    const QStringList titles{QStringLiteral("Suspended"), uiCaption(QStringLiteral("Suspended"))};
    ASSERT_TRUE(writesArabic(titles.last()));

    // The three lists are built only after the Arabic lists are loaded and the ledger reloaded, so
    // they start from the translated words and the suspended accounts.
    TfrGlAccount list(nullptr);
    TfmAccDesign design;
    TfrGlAccTotals totals(nullptr);
    const struct {
        const char* name;
        DBGrid* grid;
    } grids[] = {{"account list", list.Grid}, {"design accounts", design.dbgAccount}, {"account totals", totals.grdOwners}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.name);
        const QAbstractItemModel& model = *g.grid->model();
        ASSERT_GE(model.rowCount(), 1);
        // Stays -1 when no title matches, which the assertion after the loop catches. The search
        // goes by title because the three grids need not have the column in the same place.
        int suspended = -1;
        for (int column = 0; column < model.columnCount(); ++column)
            if (titles.contains(model.headerData(column, Qt::Horizontal).toString()))
                suspended = column;
        ASSERT_GE(suspended, 0);
        EXPECT_EQ(model.index(0, suspended).data().toString(), yes);
    }
}

TEST_F(ChartScreens, TheStructureListsStayConsistent)
{
    TfmAccNameFormat dialog;
    // One pick by the user: which of the five lists, the index chosen in it, and the indexes all
    // five must show afterwards.
    struct Step {
        int list;
        int choice;
        std::array<int, 5> expected;
    };
    // The steps build on each other. After the first, list 0 holds 2, so picking 2 in list 2 is a
    // repeat and falls back to 0, while picking 3 there is kept. Setting list 1 back to 0 then
    // clears that 3 as well.
    const Step steps[] = {
        {0, 2, {2, 0, 0, 0, 0}},
        {1, 1, {2, 1, 0, 0, 0}},
        {2, 2, {2, 1, 0, 0, 0}}, // Division again: back to "Not defined"
        {2, 3, {2, 1, 3, 0, 0}},
        {1, 0, {2, 0, 0, 0, 0}}, // "Not defined" clears the lists after it
    };
    for (const Step& step : steps) {
        dialog.cComp[size_t(step.list)]->setCurrentIndex(step.choice);
        // Setting the index in code does not send Qt's activated signal, which only a user's pick
        // does, so the handler is called explicitly.
        dialog.cCompChange(step.list);
        std::array<int, 5> shown{};
        for (int i = 0; i < 5; ++i)
            shown[size_t(i)] = dialog.cComp[size_t(i)]->currentIndex();
        EXPECT_EQ(shown, step.expected);
    }
    dialog.cComp[1]->setCurrentIndex(1);
    dialog.edDepSep->setText(QStringLiteral("/"));
    // The steps left 2 in list 0 and zeros elsewhere; with list 1 set to 1 the indexes read 21000.
    // The slash typed into edDepSep becomes the second of the five separators, and the others stay
    // dashes.
    EXPECT_EQ(dialog.NewStructure(), std::pair(QStringLiteral("21000"), QStringLiteral("-/---")));
}

TEST_F(ChartScreens, TheAccountPagesFilterBoxes)
{
    // Leaves one account for each branch: 1100 at branch 1 and 4210 at branch 2, so each filter
    // below has a known row count.
    book.addAccount(4210, 2);
    book.dm().cdsAccounts->refresh();
    TfmAccDesign design;
    design.show();
    design.btnShowFilterClick();
    EXPECT_TRUE(design.pnlAccFilter->isVisible());
    ClientDataSet& rows = *book.dm().cdsAccounts;
    // Selects an entry by its key and adds it first if the box lacks it, so the filter can be
    // tested whatever the box was filled with.
    const auto pick = [](QComboBox* box, const QVariant& key) {
        int index = box->findData(key);
        if (index < 0) {
            box->addItem(key.toString(), key);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
    };
    pick(design.dbluBranch, 2);
    design.dbluBranchClick();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 4210);
    pick(design.dbluFinancial, 1100);
    // The same handler serves the category box and combines both: branch 2 and category 1100 have
    // no account in common, so no row is left.
    design.dbluBranchClick();
    EXPECT_EQ(rows.recordCount(), 0);
    // Delete empties the box, and the filter follows.
    design.dbluBranch->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key at once, so the box and the filter can be checked on the next
    // lines.
    QCoreApplication::sendEvent(design.dbluBranch, &del);
    EXPECT_TRUE(design.dbluBranch->currentData().isNull());
    // Only category 1100 still filters, and that leaves its single account.
    EXPECT_EQ(rows.recordCount(), 1);
    design.btnClearFilterClick();
    EXPECT_FALSE(design.pnlAccFilter->isVisible());
    EXPECT_FALSE(rows.filtered());
    // Structure 00000: no department, division or fund box.
    EXPECT_FALSE(design.dbluDepartment->isVisibleTo(design.pnlAccFilter));
    // The panel is hidden by now, so isVisible would be false for every box. isVisibleTo asks
    // whether the box would show if the panel did.
    EXPECT_TRUE(design.dbluBranch->isVisibleTo(design.pnlAccFilter));
    design.reject();
}

TEST_F(ChartScreens, TheHelpPageOfTheNewCompanyWizard)
{
    TfmAccDesign design;
    // No help files: the page says so.
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Account building help file was not found")}});
        design.AddHelpTabSheet();
        script->verifyFinished();
    }
    // QFile::copy does not create folders, so the target must exist before the help files are
    // copied.
    QDir().mkpath(ApplicData::DocFolder());
    for (const char* file : {"ENG_ACC_HELP.RTF", "ARB_ACC_HELP.TXT"})
        ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_DOC_DIR) + u'/' + QString::fromLatin1(file),
                                ApplicData::DocFolder() + QString::fromLatin1(file)));
    design.AddHelpTabSheet();
    EXPECT_EQ(design.PageControl1->currentWidget(), design.tsHelp);
    // The count includes hidden tabs, so it does not depend on which pages have data; a second
    // help page would make it seven.
    EXPECT_EQ(design.PageControl1->count(), 6);
    QString text = design.memHelp->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Building the chart of accounts"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1100-01-02-05")));
    // Backslashes and braces are RTF markup; finding none shows that the file was converted and
    // not displayed as raw text.
    EXPECT_FALSE(text.contains(u'\\') || text.contains(u'{'));
    EXPECT_TRUE(design.memHelp->isReadOnly());
    // Pages whose lists are empty are hidden.
    EXPECT_EQ(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsDepartment)),
              !book.mis().cdsDepartments->isEmpty());
    EXPECT_FALSE(design.PageControl1->isTabVisible(design.PageControl1->indexOf(design.tsFund)));
    // The mode is global, so it is switched on only around the call that reads it and is off again
    // before any check can fail.
    ArabicMode = true;
    design.AddHelpTabSheet();
    ArabicMode = false;
    text = design.memHelp->toPlainText();
    // The Arabic text stands at the start, so the repeated call replaced the English page instead
    // of adding to it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("بناء دليل الحسابات"))) << text.toStdString();
}

// After a generation the selection windows of the design window start
// afresh: nothing ticked, "Total Selected" 0, and the categories made
// meanwhile listed and counted in "Total Set".
TEST_F(ChartScreens, AfterAGenerationTheSelectionCountsWhatIsTicked)
{
    TfmAccDesign design;
    design.show();
    QAction* select = nullptr;
    QAction* generate = nullptr;
    // The actions are picked by their text and triggered below, which runs what the user's own
    // menu choice would run.
    for (QAction* action : design.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Select financial category"))
            select = action;
        else if (action->text() == QStringLiteral("Generate"))
            generate = action;
    }
    ASSERT_NE(select, nullptr);
    ASSERT_NE(generate, nullptr);
    // A copy of what the window showed, since the window is closed before the test compares
    // anything. A ticked count still at -1 means the window never opened.
    struct Shown {
        QString selected, set;
        int ticked = -1;
        QStringList keys;
    };
    // Opens the selection, ticks the first row when asked, closes it with
    // Escape; what it showed.
    const auto openSelection = [&](bool tick) {
        Shown shown;
        // The answer has to be arranged before the action is triggered, because trigger returns
        // only when the modal window has closed.
        whenModal<TfmFinancSelect>([&shown, tick](TfmFinancSelect& form) {
            if (tick) {
                // Clicks the middle of the first cell with real mouse input, so the running total
                // is updated as it is for a user.
                const QModelIndex box = form.DBGrid1->model()->index(0, 0);
                QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, form.DBGrid1->visualRect(box).center());
            }
            shown.selected = form.edTotalSelected->text();
            shown.set = form.edTotalSet->text();
            ClientDataSet& list = form.list();
            shown.ticked = 0;
            // Counts the ticks in the list itself, so the total shown in the window can be
            // compared with what is really ticked.
            for (list.first(); !list.eof(); list.next()) {
                shown.ticked += list.fieldByName(QStringLiteral("Selected")).asBoolean() ? 1 : 0;
                shown.keys << list.fieldByName(QStringLiteral("FinancialId")).asString();
            }
            // Ends the modal loop; without it the trigger below would wait forever.
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        select->trigger();
        return shown;
    };
    const Shown first = openSelection(true);
    EXPECT_EQ(first.selected, QStringLiteral("1"));
    EXPECT_EQ(first.ticked, 1);

    // Added after the first opening, so the category can appear in the second one only if the
    // selection list is built again.
    book.addCategory(5100, QStringLiteral("Wages"), 4);
    book.dm().cdsFinancial->refresh();
    {
        // The dialogs must come in this order: first the warning about parents, then the question
        // about the structure, answered Yes.
        ScopedDialogScript script({{DialogKind::Warning, QStringLiteral("with out its parent")},
                                   {DialogKind::YesNo, QStringLiteral("The account structure has to be set first"), DialogAnswer::Yes}});
        // Escape closes the generation window without generating anything, and even so the
        // selection must start afresh.
        whenModal<TfmGenerateAcc>([](TfmGenerateAcc& window) { QTest::keyClick(&window, Qt::Key_Escape); });
        generate->trigger();
        script->verifyFinished();
    }

    const Shown after = openSelection(false);
    EXPECT_EQ(after.selected, QStringLiteral("0"));
    EXPECT_EQ(after.ticked, 0);
    EXPECT_TRUE(after.keys.contains(QStringLiteral("5100"))) << after.keys.join(u' ').toStdString();
    // The total is compared with the rows actually listed, not with a fixed number, so it holds
    // whatever categories the book starts with.
    EXPECT_EQ(after.set, QString::number(after.keys.size()));
    design.reject();
}
