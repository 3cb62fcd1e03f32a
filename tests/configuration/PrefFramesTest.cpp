// The preference host and its Application, Accounts and Printing pages over
// a company book, offscreen, driven by mouse and keyboard; the settings go
// to the test home's settings file.

#include "configuration/ui/AccPrefFrame.h"
#include "configuration/ui/AppPrefFrame.h"
#include "configuration/ui/PrefFrame.h"
#include "configuration/ui/PrintingPrefFrame.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/ListLookupCombo.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/PrintUtil.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/TestEnvironment.h"
#include "shell/ui/HostForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Globals;

namespace {
// Both names go into the fixture's scoped printer list, so the tests can expect two entries in the
// printer boxes whatever printers the machine has.
const QString OfficeLaser = QStringLiteral("Office laser");
const QString StoreLabel = QStringLiteral("Store label");

SettingsStore& settings()
{
    return ApplicData::SettingsStore();
}

QString stored(const char* section, const char* key)
{
    return settings().readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}

// The pages work on the globals PrefRec and SavedPrefRec, which outlive a host. Tests that open
// several hosts in a loop therefore set the starting values again where they matter and reset the
// host at the end of each round.
class PrefFrames : public ::testing::Test {
protected:
    PrefFrames()
    {
        // GoogleTest builds the fixture anew for each test, so this registration is repeated
        // within one test process.
        RegisterPrefFrames();
        // The year goes in before the fiscal year lookup is refreshed two lines down; the posting
        // period test relies on 2019 being the first year its list offers.
        book.addCalendarYear(2019);
        book.createLedger();
        book.report().UpdateFiscalYearLookUp();
    }

    // Shows the host, as the workbook does, with its first sheet.
    TfrPref& openHost()
    {
        // The new host is built before the assignment destroys an old one. Loops call host.reset()
        // first so that two hosts never exist side by side.
        host = std::make_unique<TfrPref>(nullptr);
        host->show();
        // Qt gives keyboard focus only within the active window; without this the setFocus() calls
        // and hasFocus() checks of the tests would not hold.
        QApplication::setActiveWindow(host.get());
        return *host;
    }

    void chooseTab(int sheet)
    {
        QTabBar* tabs = host->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet).center());
        // A fatal assertion leaves only this helper, not the test that called it, so a tab that
        // did not change is reported here and the test runs on.
        ASSERT_EQ(host->PageControl1->currentIndex(), sheet);
    }

    // Callers bring the sheet up with chooseTab first; sheet 0 needs no click, since openHost
    // already shows it. The template argument has to be the class of the page on that sheet.
    template <class Page>
    Page& page(int sheet)
    {
        auto* made = dynamic_cast<Page*>(host->PageOf(sheet));
        // The ASSERT macros need a function returning void, so a page of the wrong class is
        // reported with EXPECT.
        EXPECT_NE(made, nullptr) << "sheet " << sheet;
        return *made;
    }

    // Finds the button by its object name at any depth below the widget, so a radio button inside
    // a group box is reached from the page itself.
    void click(QWidget* widget, const char* name)
    {
        auto* child = widget->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(child, nullptr) << name;
        // Check boxes and radio buttons take a click on their mark or text.
        const bool marked = qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child);
        // A check box or radio button can be stretched far wider than its text, and a click in its
        // middle would then miss. The click goes 8 pixels in from the edge where the mark stands:
        // x = 8 in English, x = 192 for a 200 pixel wide button in Arabic.
        const int x = child->isRightToLeft() ? child->width() - 8 : 8;
        QTest::mouseClick(child, Qt::LeftButton, {}, marked ? QPoint(x, child->height() / 2) : child->rect().center());
    }

    // Replaces the whole text by keyboard and leaves the focus in the edit. No Tab follows, so
    // whatever a page does when the field is left waits for the caller's next step.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Members are destroyed in reverse order: the host goes first, while the printer list and the
    // book its pages read still exist.
    ShellBook book;
    PrintUtil::ScopedPrinterList printers{{OfficeLaser, StoreLabel}};
    std::unique_ptr<TfrPref> host;
};

// The close question over the pages made so far.
struct CloseCase {
    const char* name;
    bool editApp;       // "Use local" chosen on the Application page
    bool editPrinting;  // English terms typed on the Printing page
    bool showPrinting;  // the Printing sheet shown (after the Application sheet)
    // One answer for each question expected, in the order asked; an empty list means the close
    // must ask nothing.
    QList<DialogAnswer> answers;
    // The expected result of OkToClose().
    bool closes;
    bool appWritten;
    bool printingWritten;
};

// The number of answers is part of each case. The second and third rows edit two pages but script
// a single question, so one Yes or No has to settle both pages; the fifth row edits only Printing,
// so its one question concerns the later page.
const CloseCase CloseCases[] = {
    {"only an unchanged page shown", false, false, false, {}, true, false, false},
    {"Yes on the first saves the later unasked", true, true, true, {DialogAnswer::Yes}, true, true, true},
    {"No closes and drops the later pages", true, true, true, {DialogAnswer::No}, true, false, false},
    {"Cancel on the first stays", true, true, true, {DialogAnswer::Cancel}, false, false, false},
    {"Cancel on the last stays", false, true, true, {DialogAnswer::Cancel}, false, false, false},
    {"a page edited and left is asked", true, false, true, {DialogAnswer::Yes}, true, true, false},
};

TEST_F(PrefFrames, TheCloseQuestionWalksThePagesInOrder)
{
    for (const CloseCase& c : CloseCases) {
        SCOPED_TRACE(c.name);
        // Erasing the sections is not enough, as PrefRec still holds the values of the round
        // before. It is read again from the emptied file and then copied to SavedPrefRec, so each
        // round starts with nothing unsaved.
        settings().eraseSection(QStringLiteral("APPLICATION"));
        settings().eraseSection(QStringLiteral("PRINT_JOB"));
        ReadAllPrefs();
        SavedPrefRec = PrefRec;
        openHost();
        if (c.editApp)
            click(&page<TfrAppPref>(0), "rgApplicLang_0");
        if (c.showPrinting)
            chooseTab(8);
        // Rows that set editPrinting also set showPrinting, because page(8) needs the sheet to
        // have been shown.
        if (c.editPrinting)
            retype(page<TfrPrintingPref>(8).edEnglishTerms, QStringLiteral("Net 30"));
        QList<DialogStep> steps;
        for (DialogAnswer answer : c.answers)
            steps.append({DialogKind::YesNoCancel, QStringLiteral("Changes are not saved, Save changes?"), answer});
        ScopedDialogScript script(steps);
        EXPECT_EQ(host->OkToClose(), c.closes);
        script->verifyFinished();
        EXPECT_EQ(stored("APPLICATION", "ApplicLang"), c.appWritten ? QStringLiteral("0") : QStringLiteral("<none>"));
        EXPECT_EQ(stored("PRINT_JOB", "EnglishTerms"), c.printingWritten ? QStringLiteral("Net 30") : QStringLiteral("<none>"));
        // After Cancel the host stays open with its edits, so the two records need not agree and
        // are not compared.
        if (c.closes) {
            // Nothing unsaved stays in effect once the host has closed.
            EXPECT_TRUE(PrefRec.App == SavedPrefRec.App);
            EXPECT_TRUE(PrefRec.PrintJob == SavedPrefRec.PrintJob);
        }
        host.reset();
    }
}

// The close question stands over the page it asks about: an Application
// page edited and left for the Printing page is brought back before asking.
TEST_F(PrefFrames, TheCloseQuestionShowsThePageItAsksAbout)
{
    // Notes the current tab at the moment a question arrives, then lets the scripted dialogs
    // answer it. Looking at the tab after OkToClose() returns would not show what the user saw
    // while being asked.
    struct ShownAtAsking : ScriptedDialogs {
        using ScriptedDialogs::ScriptedDialogs;
        DialogReply ask(const DialogRequest& request) override
        {
            shown.append(tabs->tabText(tabs->currentIndex()));
            return ScriptedDialogs::ask(request);
        }
        QTabWidget* tabs = nullptr;
        QStringList shown;
    };
    openHost();
    click(&page<TfrAppPref>(0), "rgApplicLang_0");
    chooseTab(8);
    auto seam = std::make_unique<ShownAtAsking>(QList<DialogStep>{{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::Cancel}});
    // The raw pointer is taken before the seam is moved into Dialogs::install, and it is used only
    // while the seam stays installed.
    ShownAtAsking* script = seam.get();
    script->tabs = host->PageControl1;
    std::unique_ptr<DialogSeam> previous = Dialogs::install(std::move(seam));
    // Declared after previous, so it runs before previous is destroyed and puts the earlier
    // dialogs back even if an assertion ends the test early.
    const auto restore = qScopeGuard([&previous] { Dialogs::install(std::move(previous)); });
    EXPECT_FALSE(host->OkToClose());
    script->verifyFinished();
    // Comparing the whole list checks two things: exactly one question was asked, and it was asked
    // over sheet 0 although sheet 8 was current when the close began.
    EXPECT_EQ(script->shown, QStringList{host->PageControl1->tabText(0)});
    // Kept open, the page still holds the edit.
    EXPECT_TRUE(page<TfrAppPref>(0).findChild<QRadioButton*>(QStringLiteral("rgApplicLang_0"))->isChecked());
}

// A close question answered leaves the workbook to show what the user chose
// next: the pages saved or dropped in it do not ask the host to close its
// frames, as their Save and Cancel buttons do.
TEST_F(PrefFrames, AnsweringTheCloseQuestionSendsTheHostNoCloseCommand)
{
    struct FrameCommands : QObject {
        int count = 0;
        // Returning false lets every event go on to the host, so counting does not change how the
        // host behaves.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (FrameMessageEvent* message = asFrameMessage(event); message && message->message() == HANDLE_FRAME_COMMAND)
                ++count;
            return false;
        }
    };
    for (DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
        openHost();
        FrameCommands commands;
        host->installEventFilter(&commands);
        chooseTab(8);
        retype(page<TfrPrintingPref>(8).edEnglishTerms, QStringLiteral("Net 60"));
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), answer}});
        EXPECT_TRUE(host->OkToClose());
        // A frame command may still wait in the event queue; without delivering it first, the
        // count of 0 would prove nothing.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(commands.count, 0);
        // The counter-check: the same filter must see one command when Save is pressed, which
        // shows that the 0 above is not due to a filter that sees nothing.
        click(&page<TfrPrintingPref>(8), "btnSave");
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(commands.count, 1);
        host.reset();
    }
}

TEST_F(PrefFrames, TheStartUpLanguageIsStoredByItsItem)
{
    const struct {
        const char* item;
        const char* stored;
    } cases[] = {{"rgApplicLang_0", "0"}, {"rgApplicLang_1", "1033"}, {"rgApplicLang_2", "1025"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Each round opens with the same language instead of the choice of the round before. The
        // second round picks the item for 1033 while the file still holds "0" from the first, so
        // the expected "1033" can only come from this Save.
        PrefRec.App.ApplicLang = 1033;
        openHost();
        TfrAppPref& app = page<TfrAppPref>(0);
        click(&app, c.item);
        click(&app, "btnSave");
        EXPECT_EQ(stored("APPLICATION", "ApplicLang"), QString::fromLatin1(c.stored));
        // No dialog is scripted here: after Save the page counts as unchanged and the host closes
        // without a question.
        EXPECT_EQ(host->OkToClose(), true);
        host.reset();
    }
}

TEST_F(PrefFrames, WithBothPrintersChosenTheStorePrinterIsTheProgramsDefault)
{
    openHost();
    TfrAppPref& app = page<TfrAppPref>(0);
    EXPECT_EQ(app.cbxPrinterNames->count(), 2);
    // The names are typed into the line edits of the boxes, not picked from their lists.
    retype(app.cbxPrinterNames->lineEdit(), OfficeLaser);
    retype(app.cbxStorePrinterNames->lineEdit(), StoreLabel);
    click(&app, "btnSave");
    // Both names are stored under their own keys, but only one can be the program's default, and
    // the store printer takes precedence.
    EXPECT_EQ(PrintUtil::DefaultPrinterName(), StoreLabel);
    EXPECT_EQ(stored("APPLICATION", "PrinterName"), OfficeLaser);
    EXPECT_EQ(stored("APPLICATION", "StorePrinterName"), StoreLabel);
}

TEST_F(PrefFrames, AnUnknownPrinterPutsTheSavedOneBack)
{
    // The known printer is set as the default and in both preference records, so the page opens
    // with it as the saved choice.
    PrintUtil::SetDefaultPrinter(OfficeLaser);
    SavedPrefRec.App.PrinterName = PrefRec.App.PrinterName = OfficeLaser;
    openHost();
    TfrAppPref& app = page<TfrAppPref>(0);
    retype(app.cbxPrinterNames->lineEdit(), QStringLiteral("Gone printer"));
    // Save is never pressed; going to another sheet is what makes the page deal with the unknown
    // name.
    chooseTab(1);
    EXPECT_EQ(PrintUtil::DefaultPrinterName(), OfficeLaser);
}

TEST_F(PrefFrames, ANonNumericAnimationTimeWritesNothing)
{
    openHost();
    TfrAppPref& app = page<TfrAppPref>(0);
    // A valid change is made beside the bad number, so the test would notice a Save that writes
    // some fields before it fails on the animation time.
    click(&app, "rgApplicLang_2");
    retype(app.edAnimateTime, QStringLiteral("fast"));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("'fast' is not a valid integer value")}});
    click(&app, "btnSave");
    script->verifyFinished();
    EXPECT_EQ(stored("APPLICATION", "ApplicLang"), QStringLiteral("<none>"));
}

// The direction arrows point on the screen in both languages; a right to
// left window slides mirrored, so there an arrow stores the mirrored
// direction and a stored one presses the mirrored arrow. Saved in Arabic,
// "Right" (the arrow pointing right) stores 2.
TEST_F(PrefFrames, TheDirectionArrowsPointWhereTheSlideGoesInBothLanguages)
{
    FoundationTestHome& home = book.fixture.home().home;
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        // Ends the translation even when an assertion leaves the test early; in the English round
        // it does nothing. The host is reset inside the loop body, so it is gone before the
        // language changes back.
        const auto back = qScopeGuard([&home, arabic] {
            if (arabic)
                home.endTranslation();
        });
        // Traced for 9: in English it presses UpRight, in Arabic the mirrored UpLeft. Clicking the
        // arrow named Right then stores 1 in English and 2 in Arabic.
        SavedPrefRec.App.AnimateDireection = PrefRec.App.AnimateDireection = 9;
        openHost();
        TfrAppPref& app = page<TfrAppPref>(0);
        EXPECT_TRUE(app.findChild<QToolButton*>(QString::fromLatin1(arabic ? "UpLeft" : "UpRight"))->isChecked());
        click(&app, "Right");
        click(&app, "btnSave");
        EXPECT_EQ(stored("APPLICATION", "AnimateDireection"), QString::fromLatin1(arabic ? "2" : "1"));
        host.reset();
    }
}

TEST_F(PrefFrames, WithNoAccountsSectionThePageOpensUnticked)
{
    // The rest of the test rests on this: a posting period of 0 means none is chosen.
    ASSERT_EQ(PrefRec.Acc.ActivePostingPeriod, 0);
    openHost();
    chooseTab(1);
    TfrAccPref& acc = page<TfrAccPref>(1);
    EXPECT_FALSE(acc.cbPeriodActivate->isChecked());
    EXPECT_FALSE(acc.dbluFiscalYear->isEnabled());
    EXPECT_FALSE(acc.dbluPeriodSelect->isEnabled());
    EXPECT_EQ(acc.dbluFiscalYear->currentIndex(), -1);
    EXPECT_EQ(acc.dbluPeriodSelect->currentIndex(), -1);
    // Filling the page on opening must not count as an edit, so the close asks nothing.
    EXPECT_EQ(host->OkToClose(), true);
}

TEST_F(PrefFrames, ThePostingPeriodIsChosenWithinItsYearAndClearedToNone)
{
    openHost();
    chooseTab(1);
    TfrAccPref& acc = page<TfrAccPref>(1);
    click(&acc, "cbPeriodActivate");
    ASSERT_TRUE(acc.dbluFiscalYear->isEnabled());
    {
        // No year yet: the period list sends the user back.
        acc.dbluFiscalYear->setFocus();
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Select a year first")}});
        // Tab would move on to the period list; with no year chosen the page shows the message and
        // returns the focus to the year.
        QTest::keyClick(acc.dbluFiscalYear, Qt::Key_Tab);
        script->verifyFinished();
        EXPECT_TRUE(acc.dbluFiscalYear->hasFocus());
    }
    // The list starts with nothing selected (index -1), so one Down reaches its first year.
    QTest::keyClick(acc.dbluFiscalYear, Qt::Key_Down);
    ASSERT_EQ(acc.dbluFiscalYear->currentText(), QStringLiteral("2019"));
    QTest::keyClick(acc.dbluFiscalYear, Qt::Key_Tab);
    ASSERT_TRUE(acc.dbluPeriodSelect->hasFocus());
    EXPECT_EQ(acc.dbluPeriodSelect->count(), 12);
    // Starting from index -1, three Downs go to 0, 1 and 2, the third period of 2019. That is
    // March, which is why 31 March 2019 is expected below.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(acc.dbluPeriodSelect, Qt::Key_Down);
    click(&acc, "btnSave");
    // The year is stored as the day number of its first day, the period as the day number of its
    // last day.
    EXPECT_EQ(stored("ACCOUNTS", "ActivePostingYear"), QString::number(toDayNumber(QDate(2019, 1, 1))));
    EXPECT_EQ(stored("ACCOUNTS", "ActivePostingPeriod"), QString::number(toDayNumber(QDate(2019, 3, 31))));

    // The second click removes the tick. Saving then writes "0" to both keys; it does not leave
    // the old dates or remove the keys.
    click(&acc, "cbPeriodActivate");
    EXPECT_TRUE(acc.Changed());
    click(&acc, "btnSave");
    EXPECT_EQ(stored("ACCOUNTS", "ActivePostingYear"), QStringLiteral("0"));
    EXPECT_EQ(stored("ACCOUNTS", "ActivePostingPeriod"), QStringLiteral("0"));
}

// In Arabic the host reads right to left; the Printing page's language is
// written to the settings file by Save.
TEST_F(PrefFrames, InArabicThePrintingLanguageIsSaved)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto back = qScopeGuard([&home] { home.endTranslation(); });
    // Stops here if the translation did not start, since every Arabic text expected below would
    // otherwise fail for that one reason.
    ASSERT_TRUE(ArabicMode);
    openHost();
    EXPECT_EQ(host->layoutDirection(), Qt::RightToLeft);
    // Leaves the Application page and returns, so its texts are checked on a page shown for the
    // second time.
    chooseTab(1);
    chooseTab(0);
    TfrAppPref& app = page<TfrAppPref>(0);
    EXPECT_EQ(app.rgPrintingDestination->findChild<QRadioButton*>(QStringLiteral("rgPrintingDestination_0"))->text(),
              QStringLiteral("الطابعة"));
    // The animation directions are the screen's: not mirrored.
    EXPECT_EQ(app.findChild<QWidget*>(QStringLiteral("gbDirection"))->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(host->PageControl1->tabText(8), QStringLiteral("الطباعة"));
    chooseTab(8);
    TfrPrintingPref& printing = page<TfrPrintingPref>(8);
    EXPECT_EQ(printing.btnSave->text(), QStringLiteral("حفظ"));
    QStringList labels;
    for (const QLabel* label : printing.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("اسم الملف"))) << labels.join(u'|').toStdString();
    click(&printing, "rgPrintingLanguage_1");
    click(&printing, "btnSave");
    EXPECT_EQ(stored("PRINT_JOB", "PrintingLanguage"), QStringLiteral("1"));
    // Save on the Printing page also writes this key in the APPLICATION section; with false as the
    // default, true shows that it was written.
    EXPECT_EQ(settings().readBool(QStringLiteral("APPLICATION"), QStringLiteral("ReportingLangIsArabic"), false), true);
    EXPECT_EQ(host->OkToClose(), true);
}
}

// Each page shown gives the window that shows the host the FILE_ID of its
// help index row, also a page shown again.
TEST_F(PrefFrames, ThePageShownGivesTheWindowItsHelpTopic)
{
    // In sheet order: entry i is the page on sheet i and gets topic 90 + i. The loop below reads
    // SheetCount entries, so a new sheet needs its name here at the right place.
    const char* const pages[] = {"frAppPref", "frAccPref", "frInvPref", "frSalePref", "frAccRecPref", "frPurPref",
                                 "frAccPayPref", "FRCASHPREF", "frPrintingPref"};
    ClientDataSet& index = *book.mis().cdsHelpContext;
    if (!index.active())
        index.createDataSet();
    for (int i = 0; i < TfrPref::SheetCount; ++i)
        index.appendRecord({90 + i, QStringLiteral("preferences.html"), 0, QString::fromLatin1(pages[i])});
    QWidget window;
    window.setObjectName(QStringLiteral("fmHost"));
    host = std::make_unique<TfrPref>(&window);
    window.show();
    // Showing the window is enough to set the topic of the first page; no tab has been clicked
    // yet.
    EXPECT_EQ(window.property("HelpContext").toInt(), 90);
    // Sheet 8 comes first and last and sheet 0 was already shown on opening, so returning to an
    // existing page is covered too: going back to 0 must give 90 again, and the final 8 must give
    // 98.
    for (int sheet : {8, 3, 7, 1, 0, 8}) {
        chooseTab(sheet);
        EXPECT_EQ(window.property("HelpContext").toInt(), 90 + sheet) << pages[sheet];
    }
    // The host is owned by the unique_ptr and is also a child of window. It must go first, or
    // window would delete it at the end of the test and the fixture would delete it again.
    host.reset();
    index.close();
}

namespace {
// The Application page shown alone, as the main window's preference action
// shows it: an animation time typed, then its window closed. Cancel keeps
// the window and the edit, No closes and drops it, Yes writes it.
TEST_F(PrefFrames, APageShownAloneAsksAboutItsEditsWhenClosed)
{
    const struct {
        DialogAnswer answer;
        bool closes;
        const char* written;
    } cases[] = {{DialogAnswer::Cancel, false, "<none>"}, {DialogAnswer::No, true, "<none>"}, {DialogAnswer::Yes, true, "900"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        settings().eraseSection(QStringLiteral("APPLICATION"));
        ReadAllPrefs();
        bool seen = false;
        // Enter() below does not return until its window closes, so the user's steps are queued
        // beforehand and run inside the modal window's event loop.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<TfmHost*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            auto* page = qobject_cast<TfrAppPref*>(shown->Frame());
            ASSERT_NE(page, nullptr);
            // The assertions above leave only the lambda; this flag lets the test itself tell
            // whether the steps were reached.
            seen = true;
            retype(page->edAnimateTime, QStringLiteral("900"));
            {
                ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), c.answer}});
                // Closes the window as the user would, which brings up the question about the
                // typed time.
                shown->done(0);
                script->verifyFinished();
            }
            EXPECT_EQ(shown->isVisible(), !c.closes);
            if (!c.closes) {
                EXPECT_EQ(page->edAnimateTime->text(), QStringLiteral("900"));
                ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::No}});
                shown->done(0);
            }
        });
        // This local host hides the fixture's member of the same name; the page is shown here
        // without a TfrPref around it.
        TfmHost host;
        host.Enter(QStringLiteral("TfrAppPref"), 1, QStringLiteral("Application"));
        EXPECT_TRUE(seen);
        EXPECT_EQ(stored("APPLICATION", "AnimateTime"), QString::fromLatin1(c.written));
        EXPECT_TRUE(PrefRec.App == SavedPrefRec.App);
    }
}
}
