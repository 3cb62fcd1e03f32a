// The designer of the statement layout offscreen, in Arabic, on a company
// book, driven with the mouse and keys: the pop-up menu of a node, the
// account-type dialog, renaming a new heading, and categories dragged from
// the grid onto a heading and back, headings dragged onto a sibling.

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/ui/AccTypeForm.h"
#include "reports/ui/FinanRepDesignForm.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
class Designer : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Stock"), 1);
        book.addCategory(2100, QStringLiteral("Suppliers"), 2);
        book.addCategory(4100, QStringLiteral("Costs"), 4);
        book.mis().cdsCompany->refresh();
        home().startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    }
    void TearDown() override { home().endTranslation(); }
    FoundationTestHome& home() { return book.fixture.home().home; }

    QTreeWidgetItem* node(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = form->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    QPoint placeOf(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        EXPECT_TRUE(item) << text.toStdString();
        return item ? form->TreeView1->visualItemRect(item).center() : QPoint();
    }
    QPoint gridPlaceOf(const QString& text)
    {
        const QList<QTableWidgetItem*> found = form->DBGrid1->findItems(text, Qt::MatchExactly);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        return found.isEmpty() ? QPoint() : form->DBGrid1->visualItemRect(found.first()).center();
    }
    // A right click on the node, as the window system sends it.
    void rightClick(const QString& text)
    {
        QWidget* viewport = form->TreeView1->viewport();
        const QPoint at = placeOf(text);
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
    }
    // The entry of the pop-up menu that shows the text, clicked.
    void choose(const QString& entry)
    {
        ASSERT_TRUE(form->PopupMenu1->isVisible());
        for (QAction* action : form->PopupMenu1->actions()) {
            if (action->isVisible() && action->text() == entry) {
                QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {}, form->PopupMenu1->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }
    // The mouse pressed at `from` in the view, moved and let go over `to`
    // in the other (or the same) view: as with a real mouse, every event
    // goes to the view it was pressed in.
    void drag(QAbstractItemView* fromView, QPoint from, QAbstractItemView* toView, QPoint to)
    {
        QWidget* source = fromView->viewport();
        const QPoint end = source->mapFromGlobal(toView->viewport()->mapToGlobal(to));
        QTest::mousePress(source, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(source, from + (end - from) * step / 4);
        QTest::mouseRelease(source, Qt::LeftButton, {}, end);
    }
    QStringList gridTexts()
    {
        QStringList texts;
        for (int row = 0; row < form->DBGrid1->rowCount(); ++row)
            texts << form->DBGrid1->item(row, 1)->text();
        return texts;
    }
    QString rows()
    {
        QStringList list;
        for (const auto& row : {1100, 1200, 2100, 4100})
            list << book.value(QStringLiteral("SELECT NODE_LEVEL || ':' || PARENT_ID FROM FINANCIAL_BAL_SHEET_ITEMS WHERE FINANCIAL_ID = %1")
                                   .arg(row))
                        .toString();
        return list.join(u' ');
    }

    LedgerBook book;
    std::unique_ptr<TfmFinanRepDesign> form;
};
}

// An empty layout: the company's node offers the first major; the
// account-type dialog closed without a choice adds none, a choice adds one
// whose title is typed in place.
TEST_F(Designer, AnEmptyLayoutStartsOnTheCompanyNodeAndACancelledTypeAddsNothing)
{
    form = std::make_unique<TfmFinanRepDesign>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("تصميم القوائم المالية"));
    EXPECT_EQ(form->DBGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("رقم الفئة المالية"));
    // Its title whole.
    EXPECT_GE(form->DBGrid1->columnWidth(0), form->DBGrid1->horizontalHeader()->sectionSizeHint(0));
    EXPECT_EQ(form->cbShowNegativeAcc->text(), QStringLiteral("إظهار الحسابات المقابلة"));
    const QString company = book.mis().cdsCompany->fieldByName(QStringLiteral("NAME")).asString();
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->childCount(), 0);
    // Every category unattached in the grid.
    EXPECT_EQ(gridTexts().size(), 4);

    // Closed with Escape: nothing.
    QString dialogDirection;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmAccType*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialogDirection = dialog->RadioGroup1->title();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    rightClick(company);
    choose(QStringLiteral("&عنوان رئيسي جديد"));
    EXPECT_EQ(dialogDirection, QStringLiteral("نوع الحساب"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM MAJOR_BAL_SHEET_ITEMS")).toInt(), 0);
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->childCount(), 0);

    // "ASSETS" clicked: a major of type 1 titled in place.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmAccType*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        const QList<QRadioButton*> items = dialog->RadioGroup1->findChildren<QRadioButton*>();
        ASSERT_EQ(items.size(), 5);
        EXPECT_EQ(items[0]->text(), QStringLiteral("الأصول"));
        QTest::mouseClick(items[0], Qt::LeftButton);
    });
    rightClick(company);
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("هل تريد حفظ التغييرات؟"), DialogAnswer::Yes}});
    choose(QStringLiteral("&عنوان رئيسي جديد"));
    // The label's editor open on the new major, its text typed over.
    auto* editor = form->TreeView1->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("أدخل العنوان"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Assets"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The question comes once the text is in the node; Yes writes it.
    QTRY_COMPARE(book.value(QStringLiteral("SELECT TITLE || ':' || ACCOUNT_T FROM MAJOR_BAL_SHEET_ITEMS")).toString(), QStringLiteral("Assets:1"));
    script->verifyFinished();
    ASSERT_TRUE(node(QStringLiteral("Assets")));
    // Selecting the asset major shows the asset categories only.
    QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, {}, placeOf(QStringLiteral("Assets")));
    EXPECT_EQ(gridTexts(), QStringList({"Cash", "Stock"}));
    QTest::mouseClick(form->cbShowNegativeAcc, Qt::LeftButton);
    EXPECT_EQ(gridTexts(), QStringList({"Cash", "Stock", "Suppliers"}));
}

// Categories dragged from the grid onto a minor and one back; a drop on a
// major that holds minors is refused; a major dragged onto another takes
// its place.
TEST_F(Designer, CategoriesAndHeadingsAreDraggedWithTheMouse)
{
    book.conn().execute(QStringLiteral("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (1, 'Assets', 1)"));
    book.conn().execute(QStringLiteral("INSERT INTO MAJOR_BAL_SHEET_ITEMS (MAJOR_ID, TITLE, ACCOUNT_T) VALUES (2, 'Liabilities', 2)"));
    book.conn().execute(QStringLiteral("INSERT INTO MINOR_BAL_SHEET_ITEMS (MINOR_ID, PARENT_ID, TITLE) VALUES (1, 1, 'Current')"));
    form = std::make_unique<TfmFinanRepDesign>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTreeWidget* tree = form->TreeView1;
    QTableWidget* grid = form->DBGrid1;

    // Two rows selected (the second with Ctrl) and dragged onto the minor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridPlaceOf(QStringLiteral("Cash")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, gridPlaceOf(QStringLiteral("Stock")));
    drag(grid, gridPlaceOf(QStringLiteral("Stock")), tree, placeOf(QStringLiteral("Current")));
    EXPECT_EQ(rows(), QStringLiteral("2:1 2:1 0:0 0:0"));
    ASSERT_TRUE(node(QStringLiteral("Cash")));
    EXPECT_EQ(node(QStringLiteral("Cash"))->parent()->text(0), QStringLiteral("Current"));
    EXPECT_FALSE(gridTexts().contains(QStringLiteral("Cash")));

    // Onto a major that has minors: refused in Arabic, nothing attached.
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("لا يمكن إضافة عنوان"), DialogAnswer::Ok}});
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, placeOf(QStringLiteral("Liabilities")));
        drag(grid, gridPlaceOf(QStringLiteral("Suppliers")), tree, placeOf(QStringLiteral("Assets")));
        script->verifyFinished();
    }
    EXPECT_EQ(rows(), QStringLiteral("2:1 2:1 0:0 0:0"));

    // A category of the tree back onto the grid.
    drag(tree, placeOf(QStringLiteral("Stock")), grid, grid->viewport()->rect().center());
    EXPECT_EQ(rows(), QStringLiteral("2:1 0:0 0:0 0:0"));
    EXPECT_FALSE(node(QStringLiteral("Stock")));

    // The liabilities onto the assets: ids swap, the minor follows.
    drag(tree, placeOf(QStringLiteral("Liabilities")), tree, placeOf(QStringLiteral("Assets")));
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(MAJOR_ID || ':' || TITLE) FROM (SELECT * FROM MAJOR_BAL_SHEET_ITEMS ORDER BY MAJOR_ID)"))
                  .toString(),
              QStringLiteral("1:Liabilities,2:Assets"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PARENT_ID FROM MINOR_BAL_SHEET_ITEMS")).toInt(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Liabilities"));

    // A minor onto a major: another level.
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("يجب نقل العناصر داخل المستوى نفسه"), DialogAnswer::Ok}});
        drag(tree, placeOf(QStringLiteral("Current")), tree, placeOf(QStringLiteral("Liabilities")));
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT PARENT_ID FROM MINOR_BAL_SHEET_ITEMS")).toInt(), 2);
}
