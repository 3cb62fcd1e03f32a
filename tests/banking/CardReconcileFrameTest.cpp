// The card statement frame in Arabic, as the user drives it: the card's
// transactions on no statement selected in the adding view and added (the
// card's first statement made for them), their local totals typed in the
// statement's grid and saved, the statement posted; laid out right to left.

#include "banking/ui/CardReconcileFrame.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/banking/CardBook.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Types into a grid cell through real mouse and key events, so the grid's own editor and its
// checks take part. The window must be active, because the editor is found by keyboard focus. A
// failed assertion in here ends only this helper, not the test that called it.
void typeCell(DBGrid* grid, int row, const char* field, const char* text)
{
    GridColumns& columns = grid->columns();
    const int column = columns.indexOf(columns.find(QString::fromLatin1(field)));
    // visualRect gives viewport coordinates, which is why the clicks below go to the viewport and
    // not to the grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QWidget* editor = QApplication::focusWidget();
    // If the double click opened no editor, focus is still on the grid or nowhere, and the keys
    // would go to the wrong widget.
    ASSERT_TRUE(editor && editor != grid);
    // With the old text selected, typing replaces it; otherwise the new digits would be mixed into
    // the old value.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(text));
    QTest::keyClick(editor, Qt::Key_Return);
}
}

// Follows one statement from loose transactions to a posted voucher, checking at each step both
// what the frame shows and what the database holds. Each step needs the one before it: rows are
// added, then given local totals, then saved, and only then can the statement be posted.
TEST(CardReconcileFrameTest, TransactionsAddedToANewStatementGetTheirLocalTotalsAndArePostedInArabic)
{
    CardBook book(1);
    // Both items start without a statement and without a local total, which is what makes the
    // frame create a statement and later ask for the totals.
    book.addItem("100", nullptr);
    book.addItem("50", nullptr);
    book.j.book.dm().cdsCreditCards->refresh();
    FoundationTestHome& home = book.j.book.fixture.home().home;
    // The translation is started before the frame is built, so that its captions and right-to-left
    // layout are in Arabic from the beginning.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    {
        TfrCardReconcile frame(nullptr);
        frame.resize(1100, 600);
        frame.show();
        frame.activateWindow();
        // The key presses and the focus lookup in typeCell work only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(frame.dbluCard->currentText(), QStringLiteral("Company Visa"));
        EXPECT_EQ(frame.dbluStatement->count(), 0);
        EXPECT_FALSE(frame.btnPost->isEnabled());

        {
            // The script has to be in place before the click, because the message appears while
            // the click is being handled. The inner block ends it before the next script begins.
            ScopedDialogScript script({{DialogKind::Message, QStringLiteral("اختر الحركات التي تخص كشف البطاقة")}});
            QTest::mouseClick(frame.btnNotAdded, Qt::LeftButton);
            script->verifyFinished();
        }
        // The same button now leaves the adding view, and its caption says so.
        EXPECT_EQ(frame.btnNotAdded->text(), QStringLiteral("إلغاء إضافة الحركات"));
        ASSERT_TRUE(frame.btnAdd->isEnabled());
        frame.ItemsGrid->setFocus();
        QTest::keyClick(frame.ItemsGrid, Qt::Key_A, Qt::ControlModifier);
        // Adding works on the selected rows, so both must be selected before btnAdd is clicked.
        ASSERT_EQ(frame.ItemsGrid->selectedRows().size(), 2);
        {
            ScopedDialogScript script({{DialogKind::Message, QStringLiteral("يجب إدخال المبلغ الفعلي في \"المجموع المحلي\"")}});
            QTest::mouseClick(frame.btnAdd, Qt::LeftButton);
            script->verifyFinished();
        }
        EXPECT_EQ(frame.dbluStatement->count(), 1);
        // The statement's date as the program writes dates.
        EXPECT_EQ(frame.dbluStatement->currentText(), book.j.book.dm().cdsCardStatements->fieldByName(QStringLiteral("ST_DATE")).displayText());
        // Counted in the database, not in the datasets: the one click on btnAdd has already stored
        // the new statement and put both rows on it.
        EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_STATEMENTS WHERE CARD_ID = 1 AND POSTED = 0")), 1);
        EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_BOOK WHERE STATEMENT_ID IS NOT NULL")), 2);
        ASSERT_EQ(frame.ItemsGrid->model()->rowCount(), 2);

        // Which of the two transactions gets which total doesn't matter, since only sums are
        // checked: 105 + 52 = 157 here and in the voucher.
        typeCell(frame.ItemsGrid, 0, "TOTAL_AMOUNT", "105");
        typeCell(frame.ItemsGrid, 1, "TOTAL_AMOUNT", "52");
        ASSERT_TRUE(frame.btnUpdate->isEnabled());
        // Typed totals that are not yet saved keep posting disabled; btnUpdate stores them,
        // enables btnPost and hides the status label.
        EXPECT_FALSE(frame.btnPost->isEnabled());
        EXPECT_TRUE(frame.lblStatus->isVisible());
        QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
        EXPECT_EQ(book.j.value(QStringLiteral("SELECT SUM(TOTAL_AMOUNT) FROM CARD_BOOK")).value<Money>(), money("157"));
        ASSERT_TRUE(frame.btnPost->isEnabled());
        EXPECT_FALSE(frame.lblStatus->isVisible());

        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("لن تتمكن من التعديل بعد الترحيل"), DialogAnswer::Yes}});
        QTest::mouseClick(frame.btnPost, Qt::LeftButton);
        script->verifyFinished();
        // Only a posted statement matches, so had the posting not happened there would be no
        // voucher key and the assertion below would stop the test.
        const qint64 voucher = book.j.value(QStringLiteral("SELECT RELEATED_REC_REF FROM CARD_STATEMENTS WHERE POSTED = 1")).toLongLong();
        ASSERT_GT(voucher, 0);
        // For a card of kind 1 the local account is credited too: -150 leaves the foreign account,
        // -157 goes to the local one, and gain/loss takes 150 + 157 = 307, which brings the
        // voucher to zero.
        EXPECT_EQ(book.lines(voucher), (QMap<qint64, Money>{{book.foreign, money("-150")},
                                                          {book.gainLoss, money("307")},
                                                          {book.local, money("-157")}}));
        EXPECT_FALSE(frame.btnPost->isEnabled());
        EXPECT_TRUE(frame.lblStatus->isVisible());
        EXPECT_EQ(frame.lblStatus->text(), QStringLiteral("مرحل"));
    }
    // The frame is already destroyed at this point, as its block has ended, so the language
    // doesn't change under a live window.
    home.endTranslation();
}

// A transaction entered on the screen is booked on the card's own account,
// which the statement's posting takes it out of (without one the posting
// would find no local-currency account for it).
TEST(CardReconcileFrameTest, ATransactionEnteredOnTheScreenIsOnTheCardsAccount)
{
    CardBook book(1);
    book.j.book.dm().cdsCreditCards->refresh();
    TfrCardReconcile frame(nullptr);
    frame.show();
    ASSERT_TRUE(frame.btnNewItem->isEnabled());
    QTest::mouseClick(frame.btnNewItem, Qt::LeftButton);
    // The frame edits the data module's shared dataset, so the new row can be read there before it
    // is saved.
    ClientDataSet& items = *book.j.book.dm().cdsStatementItems;
    EXPECT_EQ(items.fieldByName(QStringLiteral("CARD_ID")).asInteger(), 1);
    EXPECT_EQ(items.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt(), book.foreign);
    ASSERT_TRUE(frame.btnCancel->isEnabled());
    QTest::mouseClick(frame.btnCancel, Qt::LeftButton);
    // Cancelling must drop the inserted row altogether; a pending change left in the shared
    // dataset could be stored by a later save.
    EXPECT_EQ(items.changeCount(), 0);
}

// A new statement typed in the panel and the grid clicked: the question
// to save it comes first, and Yes stores it.
TEST(CardReconcileFrameTest, GoingIntoTheGridWithANewStatementAsksToSaveItFirst)
{
    CardBook book(1);
    book.j.book.dm().cdsCreditCards->refresh();
    TfrCardReconcile frame(nullptr);
    frame.resize(1000, 500);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    {
        // No translation is started in this test, so the messages and captions are expected in
        // English.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Select rows that belong to this card statement")}});
        QTest::mouseClick(frame.btnNotAdded, Qt::LeftButton);
    }
    EXPECT_EQ(frame.btnNotAdded->text(), QStringLiteral("Cancel adding items"));
    ASSERT_TRUE(frame.btnNew->isEnabled());
    QTest::mouseClick(frame.btnNew, Qt::LeftButton);
    // The new statement exists only as an unsaved edit here, and that is what makes the click into
    // the grid raise the question.
    ASSERT_TRUE(book.j.book.dm().cdsCardStatements->editing());
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Statement was modified. Do you want to save"), DialogAnswer::Yes}});
    // The book has no transactions, so the point hits no row; entering the grid is enough to bring
    // up the question.
    QTest::mouseClick(frame.ItemsGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    script->verifyFinished();
    EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_STATEMENTS WHERE CARD_ID = 1 AND POSTED = 0")), 1);
}
