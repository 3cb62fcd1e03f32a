/*
 * Exercises the platform's window helpers on live Qt widgets: mirroring a window for right-to-left
 * use, building action bars from a layout, saving and restoring that layout, status panels, the
 * wait cursor, and text preparation for Arabic. The layout tests compare by value:
 * designedLayout() is both the input to build and the expected result of capture, so a round trip
 * through widgets or through a file shows up as equality. Such a layout refers to actions by name,
 * so addActions has to run on an ActionList before anything is built or restored with it. Widgets
 * are created throughout, so a QApplication must exist before the tests run.
 */
#include "platform/core/AppError.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BusyScope.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include <map>

namespace {
// Brings child geometry up to date before it is measured. Laying out a parent resizes its
// children, which can post new layout requests for nested layouts, so one pass over the event
// queue may not reach the innermost widgets. The closing activate() applies whatever the top-level
// layout still has pending; the window must therefore have a layout.
void settle(QWidget* window)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    window->layout()->activate();
}

// Takes a snapshot of all descendants, each rectangle relative to its own parent. The window
// itself is not in the map, so every key has a parent widget. Keys are pointers, so two snapshots
// are equal only while the same widgets exist.
std::map<QWidget*, QRect> geometries(QWidget* window)
{
    std::map<QWidget*, QRect> result;
    for (QWidget* w : window->findChildren<QWidget*>())
        result[w] = w->geometry();
    return result;
}
}

TEST(LayoutDirection, SwitchMirrorsNestedChildrenAndSwitchingBackRestoresThem)
{
    QWidget window;
    auto* outer = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Name"));
    // The fixed widths make siblings unequal, so a true mirror image can be told from widgets
    // merely changing places.
    label->setFixedWidth(60);
    outer->addWidget(label);
    auto* box = new QGroupBox;
    outer->addWidget(box, 1);
    auto* boxLayout = new QHBoxLayout(box);
    auto* first = new QPushButton(QStringLiteral("First"));
    first->setFixedWidth(50);
    boxLayout->addWidget(first);
    auto* inner = new QWidget;                     // one that chose its own direction
    // An explicit direction stops Qt from passing the parent's direction down to this widget. The
    // test expects it to turn right to left all the same, so setting the direction on the window
    // alone would not be enough.
    inner->setLayoutDirection(Qt::LeftToRight);
    boxLayout->addWidget(inner, 1);
    auto* innerLayout = new QHBoxLayout(inner);
    auto* left = new QPushButton(QStringLiteral("A"));
    auto* right = new QPushButton(QStringLiteral("B"));
    left->setFixedWidth(40);
    innerLayout->addWidget(left);
    innerLayout->addWidget(right);
    window.resize(420, 120);
    window.show();
    settle(&window);
    const auto before = geometries(&window);
    // Confirms the starting order, without which the reversed comparison after the switch would
    // prove nothing.
    ASSERT_LT(left->x(), right->x());

    switchLayoutDirection(&window, true);
    settle(&window);
    for (const auto& [widget, old] : before) {
        const int parentWidth = widget->parentWidget()->width();
        // The gap on the left must become the gap on the right, within the direct parent. For
        // example, a child at x 10 and 60 wide in a parent 420 wide must move to 420 - 10 - 60 =
        // 350, with its y and size unchanged.
        EXPECT_EQ(widget->geometry(), QRect(parentWidth - old.x() - old.width(), old.y(), old.width(), old.height()))
            << widget->metaObject()->className();
        EXPECT_EQ(widget->layoutDirection(), Qt::RightToLeft);
    }
    EXPECT_GT(left->x(), right->x());

    switchLayoutDirection(&window, false);
    settle(&window);
    EXPECT_EQ(geometries(&window), before);
}

namespace {
// The actions of a small main window, in the categories of its menus.
void addActions(ActionList& list)
{
    // The order of these calls matters: the category test expects File, View, Tools, Dataset, the
    // order in which each first appears here.
    for (const char* name : {"FileSaveAs1", "FilePrintSetup1", "Print1", "actCloseMainAcc"})
        list.addAction(QString::fromLatin1(name), QStringLiteral("File"), QString::fromLatin1(name));
    for (const char* name : {"actView1", "actShowPostedRecords"})
        list.addAction(QString::fromLatin1(name), QStringLiteral("View"), QString::fromLatin1(name));
    list.addAction(QStringLiteral("actFormPref"), QStringLiteral("Tools"), QStringLiteral("&Preferences"));
    list.addAction(QStringLiteral("DataSetFirst1"), QStringLiteral("Dataset"), QStringLiteral("First"));
    list.addAction(QStringLiteral("DataSetNext1"), QStringLiteral("Dataset"), QStringLiteral("Next"));
}

// Leaves the kind at its default and sets no caption, since the caption belongs to the action
// registered under this name.
ActionItem act(const char* name, bool visible = true)
{
    ActionItem item;
    item.name = QString::fromLatin1(name);
    item.visible = visible;
    return item;
}

ActionItem separator()
{
    ActionItem item;
    item.kind = ActionItem::Kind::Separator;
    return item;
}

ActionItem menu(const char* name, const char* caption, std::vector<ActionItem> items, bool visible = true)
{
    ActionItem item;
    item.kind = ActionItem::Kind::Menu;
    item.name = QString::fromLatin1(name);
    item.caption = QString::fromLatin1(caption);
    item.visible = visible;
    item.items = std::move(items);
    return item;
}

// Mixes the cases a round trip could lose: a hidden action, a separator, a submenu, an action
// placed in two menus, an empty hidden menu, an action directly on the menu bar and a hidden
// toolbar. Tests below address entries by position, such as index 2 of the File menu for Print1,
// so reordering items here means changing them too.
ActionLayout designedLayout()
{
    ActionBar menuBar;
    menuBar.kind = ActionBar::Kind::MenuBar;
    menuBar.name = QStringLiteral("ActionMainMenuBar1");
    menuBar.items = {
        menu("mnuFile", "&File", {act("FileSaveAs1"), act("FilePrintSetup1"), act("Print1", false), separator(),
                                  menu("mnuRecent", "&Recent", {act("actCloseMainAcc")}), act("actCloseMainAcc")}),
        menu("mnuView", "&View", {act("actView1"), act("actShowPostedRecords", false)}),
        menu("mnuAction", "&Action", {}, false),
        act("actFormPref"),
    };
    ActionBar navigation;
    navigation.name = QStringLiteral("databaseActionToolBar");
    navigation.caption = QStringLiteral("Navigation");
    navigation.items = {act("DataSetFirst1"), separator(), act("DataSetNext1")};
    ActionBar hidden;
    hidden.name = QStringLiteral("atbGeneralLedger");
    hidden.caption = QStringLiteral("General Ledger");
    hidden.visible = false;
    hidden.items = {act("actView1")};
    return {menuBar, navigation, hidden};
}

// Turns a bar or menu into a list that can be compared. An entry that opens a menu is listed under
// the object name of its QMenu, as with mnuRecent, and a separator becomes "-".
QStringList names(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* a : actions)
        result.append(a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    return result;
}
}

// A label kept left to right (a card's "**** 1234") reads in its own order
// in a right-to-left window and stands on the window's leading side, beside
// its caption; back in English it stands on the left again.
TEST(LayoutDirection, ALabelKeptLeftToRightStandsOnTheWindowsLeadingSide)
{
    QWidget window;
    auto* form = new QFormLayout(&window);
    auto* value = new QLabel(QStringLiteral("**** 1234"));
    form->addRow(QStringLiteral("Reference"), value);
    keepLeftToRight(value);
    window.resize(400, 60);
    window.show();
    settle(&window);
    // Drops the vertical flags but keeps AlignAbsolute, so the comparisons below also fail if that
    // flag is set.
    const auto side = [value] { return value->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute); };
    EXPECT_EQ(side(), Qt::AlignLeft);
    // The second switch to right to left shows that the label can still change sides after having
    // been put back.
    for (bool rightToLeft : {true, false, true}) {
        SCOPED_TRACE(rightToLeft);
        switchLayoutDirection(&window, rightToLeft);
        settle(&window);
        EXPECT_EQ(value->layoutDirection(), Qt::LeftToRight);
        // The label's own direction stays left to right, so Qt does not swap its alignment; the
        // side has to be changed explicitly.
        EXPECT_EQ(side(), rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
}

TEST(ActionList, LayoutSavedAndRestoredIntoANewWindowGivesTheSameBars)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MainFormActMngrSettings.Eng"));

    QMainWindow first;
    ActionList firstActions(&first);
    addActions(firstActions);
    firstActions.build(&first, designedLayout());
    EXPECT_EQ(firstActions.capture(&first), designedLayout());
    // What a list frame does once the window runs: shows a hidden slot.
    firstActions.action("Print1")->setVisible(true);
    // Saved after Print1 was shown, so the file differs from designedLayout(). That is why the
    // second window is compared with what the first one captures now.
    firstActions.saveLayout(&first, path);

    QMainWindow second;
    ActionList secondActions(&second);
    addActions(secondActions);
    secondActions.restoreLayout(&second, path);
    EXPECT_EQ(secondActions.capture(&second), firstActions.capture(&first));

    // The widgets themselves, by position, as screens reach them.
    QMenuBar* menuBar = second.menuBar();
    EXPECT_EQ(menuBar->objectName(), QStringLiteral("ActionMainMenuBar1"));
    EXPECT_EQ(names(menuBar->actions()),
              (QStringList{QStringLiteral("mnuFile"), QStringLiteral("mnuView"), QStringLiteral("mnuAction"),
                           QStringLiteral("actFormPref")}));
    QMenu* file = menuBar->actions()[0]->menu();
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(names(file->actions()),
              (QStringList{QStringLiteral("FileSaveAs1"), QStringLiteral("FilePrintSetup1"), QStringLiteral("Print1"),
                           QStringLiteral("-"), QStringLiteral("mnuRecent"), QStringLiteral("actCloseMainAcc")}));
    // Print1 is hidden in the design, so finding it visible proves that the change made at run
    // time travelled through the file.
    EXPECT_TRUE(file->actions()[2]->isVisible());
    EXPECT_FALSE(menuBar->actions()[2]->isVisible());
    const auto toolBars = second.findChildren<QToolBar*>();
    ASSERT_EQ(toolBars.size(), 2);
    EXPECT_EQ(toolBars[0]->objectName(), QStringLiteral("databaseActionToolBar"));
    EXPECT_EQ(names(toolBars[0]->actions()),
              (QStringList{QStringLiteral("DataSetFirst1"), QStringLiteral("-"), QStringLiteral("DataSetNext1")}));
    // Neither window is ever shown, so isVisible() would be false for every toolbar; isHidden()
    // tells the one hidden on purpose from the rest.
    EXPECT_TRUE(toolBars[1]->isHidden());

    // Building again replaces the bars instead of adding to them.
    secondActions.restoreLayout(&second, path);
    // findChildren still finds widgets that merely await deleteLater, so the old toolbars must be
    // gone from the window by the time restoreLayout returns.
    EXPECT_EQ(second.findChildren<QToolBar*>().size(), 2);
    EXPECT_EQ(secondActions.capture(&second), firstActions.capture(&first));
}

TEST(ActionList, UnusableLayoutFileLeavesTheWindowAsItWas)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.Eng"));
    QMainWindow window;
    ActionList actions(&window);
    addActions(actions);
    actions.build(&window, designedLayout());
    actions.saveLayout(&window, good);
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll();

    // The cases fail at different depths: content cut in half, a complete layout naming an action
    // that was never added, and well-formed JSON that holds no layout.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"truncated", text.left(text.size() / 2)},
        {"unknown action", QByteArray(text).replace("DataSetNext1", "DataSetGone1")},
        {"not a layout", "{\"other\": 1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        // Caught by hand rather than with EXPECT_THROW because the message is checked as well: it
        // must name the file that could not be used.
        try {
            actions.restoreLayout(&window, path);
            ADD_FAILURE() << "restored from a bad file";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        // The whole layout has to be checked before any bar is replaced. The unknown action sits
        // in the second bar, so a restore that built while reading would leave the window half
        // changed.
        EXPECT_EQ(actions.capture(&window), designedLayout());
    }
    EXPECT_THROW(actions.restoreLayout(&window, dir.filePath(QStringLiteral("missing"))), AppError);
}

TEST(ActionList, ActionsKeepTheirCategoriesAndNames)
{
    ActionList actions;
    addActions(actions);
    EXPECT_EQ(actions.categories(),
              (QStringList{QStringLiteral("File"), QStringLiteral("View"), QStringLiteral("Tools"),
                           QStringLiteral("Dataset")}));
    EXPECT_EQ(names(actions.actionsOf(QStringLiteral("View"))),
              (QStringList{QStringLiteral("actView1"), QStringLiteral("actShowPostedRecords")}));
    // Names are unique keys: adding one twice is an error, while looking up an unknown one below
    // just gives null.
    EXPECT_THROW(actions.addAction(QStringLiteral("actView1"), QStringLiteral("View"), {}), AppError);
    EXPECT_EQ(actions.action(QStringLiteral("nothing")), nullptr);
}

TEST(StatusPanels, InterfaceTextsGoToPanelZeroInArabicAndOneInEnglish)
{
    QStatusBar bar;
    // Two panels give the valid indexes 0 and 1, which makes 2 the first index that must be
    // refused.
    setupStatusPanels(&bar, {200, 50});
    showStatusText(&bar, QStringLiteral("الحالة"), true);
    showStatusText(&bar, QStringLiteral("Status: Browse"), false);
    // Both texts are read after both were written, so showing the English one must not clear the
    // Arabic one.
    EXPECT_EQ(statusPanelText(&bar, 0), QStringLiteral("الحالة"));
    EXPECT_EQ(statusPanelText(&bar, 1), QStringLiteral("Status: Browse"));
    EXPECT_THROW(setStatusPanelText(&bar, 2, QStringLiteral("x")), AppError);

    setupStatusPanels(&bar, {100});   // replaces the panels
    EXPECT_EQ(statusPanelText(&bar, 0), QString());
    EXPECT_THROW(statusPanel(&bar, 1), AppError);
}

TEST(BusyScope, NestedScopesRestoreTheCursorAlsoAfterAnError)
{
    // The override cursor belongs to the whole application, so a scope left open by an earlier
    // test would show up here.
    EXPECT_FALSE(BusyScope::isBusy());
    // The inner scope ends first and the state must still be busy, so ending a scope cannot simply
    // clear a flag. The exception then leaves the outer scope through its destructor.
    EXPECT_THROW(
        {
            BusyScope outer;
            {
                BusyScope inner;
                EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            }
            EXPECT_TRUE(BusyScope::isBusy());
            throw AppError(QStringLiteral("posting failed"));
        },
        AppError);
    EXPECT_FALSE(BusyScope::isBusy());
    // Null means that Qt's stack of override cursors is empty, so every cursor pushed by the two
    // scopes was also popped.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A single ampersand marks a shortcut letter and is removed, even at the end where no letter
// follows. A doubled one is how Qt writes a visible ampersand, so it stays doubled: "&&&Save"
// loses one mark and keeps the pair, giving "&&Save".
TEST(RightToLeftTexts, MnemonicsAreDroppedAndShownAmpersandsKept)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"&موافق", "موافق"},
        {"إ&لغاء", "إلغاء"},
        {"ن&عم للكلّ", "نعم للكلّ"},
        {"R&&D", "R&&D"},
        {"&&&Save", "&&Save"},
        {"trailing &", "trailing "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutMnemonics(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// Each line is judged by itself. In "Invoice: 160\nفاتورة 12 من ACME" the first line has no Arabic
// and is wrapped whole, figure included, while in the second ACME is wrapped and 12 stays bare.
// Spaces at the ends of a run stay outside the marks, and text without letters, such as
// "17-12-2026", gets none.
TEST(RightToLeftTexts, LeftToRightRunsAreIsolated)
{
    // "<" and ">" stand for the isolate marks.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"(مثال لمسار قاعدة البيانات على حاسب محلي بنظام لينكس: "/DB/FIREBIRD/EMPLOYEE.FDB")",
         R"(مثال لمسار قاعدة البيانات على حاسب محلي بنظام لينكس: <"/DB/FIREBIRD/EMPLOYEE.FDB">)"},
        {R"(مثال: "C:\DB\FIREBIRD\EMPLOYEE.FDB")", R"(مثال: <"C:\DB\FIREBIRD\EMPLOYEE.FDB">)"},
        {"نظام QUILLMERE المحاسبي", "نظام <QUILLMERE> المحاسبي"},
        {"الشركة: Demo Company", "الشركة: <Demo Company>"},
        {"تعذر فتح ( /srv/books/ACME/PRUX.FDB ) مسار خاطئ", "تعذر فتح ( </srv/books/ACME/PRUX.FDB> ) مسار خاطئ"},
        {"عنوان IP = 127.0.0.1 للخادم", "عنوان <IP> = 127.0.0.1 للخادم"},   // numbers read as they are
        {"يسمح بالأرقام 0 إلى 99 فقط", "يسمح بالأرقام 0 إلى 99 فقط"},
        // A bracket whose partner stands outside the run stays outside with it.
        {"استخدم (localhost = 127.0.0.1)", "استخدم (<localhost> = 127.0.0.1)"},
        {"الملف [ACME/PRUX.FDB] مفقود", "الملف <[ACME/PRUX.FDB]> مفقود"},   // a pair within stays
        {"الدالة f(x) هنا", "الدالة <f(x)> هنا"},
        {"الشركة DEMO (مثلا /home/me/Books/DEMO). سينشأ", "الشركة <DEMO> (مثلا </home/me/Books/DEMO>). سينشأ"},
        {"(مثلا a/b), ثم", "(مثلا <a/b>), ثم"},
        {"Database file path", "<Database file path>"},
        {"  /DB/x  ", "  </DB/x>  "},
        {"ACME\nمسار /srv", "<ACME>\nمسار </srv>"},
        // A line without Arabic words reads left to right whole, figures too.
        {"AR CREDIT NOTE ( 1); For Invoice: 160", "<AR CREDIT NOTE ( 1); For Invoice: 160>"},
        {"  160 items ", "  <160 items> "},
        {"Invoice: 160\nفاتورة 12 من ACME", "<Invoice: 160>\nفاتورة 12 من <ACME>"},
        {"17-12-2026", "17-12-2026"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString expected = QString::fromUtf8(c.expected);
        // Replaces every angle bracket with U+2066 or U+2069, so an expected text cannot contain a
        // literal "<" or ">".
        expected.replace(u'<', QChar(0x2066)).replace(u'>', QChar(0x2069));
        const QString isolated = isolateLeftToRightRuns(QString::fromUtf8(c.text));
        EXPECT_EQ(isolated, expected) << c.text;
        // A second pass must change nothing, so text that is already isolated can go through the
        // function again without gaining nested marks.
        EXPECT_EQ(isolateLeftToRightRuns(isolated), isolated) << c.text;
    }
}
