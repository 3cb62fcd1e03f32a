// The voucher screens offscreen in the accounting workbook: the road of one
// voucher from the list through entry, save and posting back to the list,
// in Arabic; the amount editor; the filter frames over the list.

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "general_ledger/JournalEntry.h"
#include "general_ledger/ui/JorVouchFilterFrames.h"
#include "general_ledger/ui/JornaleDetailFrame.h"
#include "general_ledger/ui/JornalesFrame.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/StatusPanels.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/GridScreen.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QHash>
#include <QBackingStore>
#include <algorithm>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

namespace {
// A book with the accounts of branch 1 (cash, bank 7's account, revenue),
// calendar 2019 with January and February shut for branch 1, the workbook
// shown with the voucher screens registered; new vouchers go to March.
class JournalFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1150, QStringLiteral("Banks"), 1);
        book.addCategory(4100, QStringLiteral("Revenue"), 3);
        cash = book.addAccount(1100, 1);
        bank = book.addAccount(1150, 1);
        revenue = book.addAccount(4100, 1);
        book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (7, 'City Bank',"
                                           " '7-7', :ACC)"),
                            {{QStringLiteral("ACC"), bank}});
        book.addCalendarYear(2019);
        book.shutPeriods(1, QDate(2019, 2, 28));
        book.createLedger();
        savedPeriod = Globals::PrefRec.Acc.ActivePostingPeriod;
        savedYear = Globals::PrefRec.Acc.ActivePostingyear;
        Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2019, 3, 31));
        Globals::PrefRec.Acc.ActivePostingyear = Year2019;
        FrameRegistry::Register<TfrJornales>();
        FrameRegistry::Register<TfrJornaleDetail>();
    }
    void TearDown() override
    {
        if (workbook) {
            // Anything left unsaved by a failed case is refused, not asked.
            ScopedDialogScript refuse;
            workbook->CloseFrames();
        }
        workbook.reset();
        fmMainAcc = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrJornales"));
        FrameRegistry::Unregister(QStringLiteral("TfrJornaleDetail"));
        Globals::PrefRec.Acc.ActivePostingPeriod = savedPeriod;
        Globals::PrefRec.Acc.ActivePostingyear = savedYear;
    }
    void openWorkbook()
    {
        workbook = std::make_unique<TfmMainAcc>();
        fmMainAcc = workbook.get();
        workbook->show();
        workbook->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(workbook.get()));
        workbook->moduleAction(QStringLiteral("actGenVouch"))->trigger();
    }
    // A saved voucher of March: cash debited, revenue credited.
    void enter(const QString& description, int amount)
    {
        TJournalEntry entry;
        ASSERT_TRUE(StartNewJournalVoucher());
        journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(Year2019);
        journals().fieldByName(QStringLiteral("DESCRIPTION")).setAsString(description);
        journals().post();
        for (const auto& [account, value] : {std::pair(cash, amount), std::pair(revenue, -amount)}) {
            items().append();
            items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
            items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(Money::fromInt(value));
            items().post();
        }
        ASSERT_TRUE(entry.Save());
    }
    // The interface in Arabic until the returned guard goes.
    auto arabic()
    {
        FoundationTestHome& home = book.fixture.home().home;
        home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        return qScopeGuard([&home] { home.endTranslation(); });
    }
    // The screens change at once, with no picture moving over them, until
    // the returned guard goes.
    static auto withoutAnimation()
    {
        const bool animated = std::exchange(Globals::PrefRec.App.Animate, false);
        return qScopeGuard([animated] { Globals::PrefRec.App.Animate = animated; });
    }
    // The body run in English, then in Arabic with the Arabic set-up data.
    void inBothLanguages(const std::function<void(bool)>& body)
    {
        for (const bool inArabic : {false, true}) {
            SCOPED_TRACE(inArabic ? "Arabic" : "English");
            std::optional<decltype(arabic())> back;
            if (inArabic) {
                back.emplace(arabic());
                book.report().LoadArbSetUpData();
            }
            body(inArabic);
        }
    }
    // New in the list, then Insert in the new voucher's item grid.
    TfrJornaleDetail& newVoucherLine()
    {
        click(list()->btnNew);
        TfrJornaleDetail& frame = *detail();
        QCoreApplication::processEvents();
        frame.itemsGrid->setFocus();
        QTest::keyClick(frame.itemsGrid, Qt::Key_Insert);
        return frame;
    }
    TfrJornales* list() { return qobject_cast<TfrJornales*>(workbook->MainFrame); }
    TfrJornaleDetail* detail() { return qobject_cast<TfrJornaleDetail*>(workbook->DetailFrame); }
    ClientDataSet& journals() { return *book.dm().cdsJournals; }
    ClientDataSet& items() { return *book.dm().cdsJournalItems; }

    // A click on a button once the window has laid itself out.
    static void click(QPushButton* button)
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types text as a user does: the first key into the widget, the rest
    // into whatever took the focus from it.
    static void type(QWidget* start, const QString& text)
    {
        for (qsizetype n = 0; n < text.size(); ++n) {
            QWidget* target = n == 0 ? start : QApplication::focusWidget();
            QTest::keyClick(target, text.at(n).toLatin1());
        }
    }
    // Types an item's account number and, into the amount column, its amount.
    void typeItem(DBGrid* grid, qint64 account, int amountColumn, const QString& amount)
    {
        grid->setSelectedIndex(0);
        type(grid, book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(account)).toString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        grid->setSelectedIndex(amountColumn);
        type(grid, amount);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Every question asked is a failure unless a case expects it.
    std::string asked() const
    {
        QStringList texts;
        for (const DialogQuestion& question : static_cast<ScriptedDialogs&>(Dialogs::instance()).asked())
            texts << question.text;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    ShellBook book;
    std::unique_ptr<ScopedDialogScript> dialogs = std::make_unique<ScopedDialogScript>();
    std::unique_ptr<TfmMainAcc> workbook;
    qint64 cash = 0, bank = 0, revenue = 0;
    int savedPeriod = 0, savedYear = 0;
};

QString cellText(DBGrid* grid, int row, const QString& field)
{
    GridColumn* column = grid->columns().find(field);
    return column ? grid->model()->index(row, column->index()).data().toString() : QString();
}
}

// New, two items typed (50 under Credit is stored as -50), Update, then
// Post from the voucher opened again: the list shows it posted, and the
// balances moved with the save.
TEST_F(JournalFrames, AVoucherTypedSavedAndPostedInArabic)
{
    const auto back = arabic();
    book.report().LoadArbSetUpData();
    openWorkbook();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->layoutDirection(), Qt::RightToLeft);
    EXPECT_NE(list()->btnNew->text(), QStringLiteral("&New"));

    click(list()->btnNew);
    ASSERT_NE(detail(), nullptr);
    TfrJornaleDetail& frame = *detail();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(journals().state(), DataSetState::Insert);
    const qint64 voucher = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    DBGrid* grid = frame.itemsGrid;
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->layoutDirection(), Qt::RightToLeft);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    typeItem(grid, bank, 2, QStringLiteral("50"));
    EXPECT_EQ(items().fieldByName(QStringLiteral("AMOUNT")).asMoney(), Money::fromInt(50));
    QTest::keyClick(grid, Qt::Key_Down);
    typeItem(grid, revenue, 3, QStringLiteral("50"));
    EXPECT_EQ(items().fieldByName(QStringLiteral("AMOUNT")).asMoney(), Money::fromInt(-50)) << "a credit is stored negative";
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnPost->isEnabled()) << "an unsaved voucher is not posted";

    click(frame.btnUpdate);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 2);
    EXPECT_EQ(book.cell(bank, Year2019, 3), Money::fromInt(50));
    EXPECT_EQ(book.cell(revenue, Year2019, 3), Money::fromInt(-50));
    EXPECT_TRUE(list()->isVisible()) << "Update goes back to the list; asked: " << asked();

    ASSERT_TRUE(journals().locate(QStringLiteral("VOUCHER_ID"), voucher));
    click(list()->btnEdit);
    ASSERT_EQ(detail(), &frame);
    EXPECT_TRUE(frame.btnPost->isEnabled());
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
    click(frame.btnPost);

    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 1);
    EXPECT_EQ(book.cell(bank, Year2019, 3), Money::fromInt(50)) << "the post moves no balance of a voucher of this screen";
    ASSERT_TRUE(list()->isVisible()) << "Post goes back to the list";
    EXPECT_FALSE(frame.isVisible());
    ASSERT_TRUE(journals().locate(QStringLiteral("VOUCHER_ID"), voucher));
    const int row = journals().recNo() - 1;
    EXPECT_EQ(cellText(list()->DBGrid1, row, QStringLiteral("VOUCHER_ID")), QString::number(voucher));
    EXPECT_EQ(journals().fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
    EXPECT_EQ(cellText(list()->DBGrid1, row, QStringLiteral("Status")), journals().fieldByName(QStringLiteral("Status")).asString());
    EXPECT_FALSE(cellText(list()->DBGrid1, row, QStringLiteral("Status")).isEmpty());
    EXPECT_TRUE(workbook->dbcb1->isChecked()) << "the workbook's Posted box follows the list";
}

// A long list shows its newest vouchers at once and reads the rest a packet
// at a time as the grid scrolls down; a sort by a column or a filter of the
// list sees every voucher of the branch, read or not.
TEST_F(JournalFrames, ALongListIsReadAsItScrollsAndSortsAndFiltersWhole)
{
    // 250 vouchers of branch 1: every fifth posted (no items, nothing to
    // balance), their days in another order than their keys.
    book.conn().execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE V BIGINT = 1; BEGIN WHILE (V <= 250) DO BEGIN"
        " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, ENTERED_ON, DESCRIPTION, POSTED, SOURCE_KEY,"
        " LEDGER_ID) VALUES (:V, 1, 43466, '2019-03-31', DATEADD(MOD(:V * 7, 250) DAY TO TIMESTAMP '2019-01-01 10:00:00'),"
        " 'Voucher ' || :V, IIF(MOD(:V, 5) = 0, 1, 0), 0, 1); V = V + 1; END END"));
    const qint64 latest =
        book.value(QStringLiteral("SELECT FIRST 1 VOUCHER_ID FROM JOURNAL_VOUCHERS ORDER BY ENTERED_ON DESC")).toLongLong();
    openWorkbook();
    DBGrid* grid = list()->DBGrid1;
    QCoreApplication::processEvents();
    const int packet = journals().recordCount();
    EXPECT_GT(packet, 20) << "a screen of rows at least";
    EXPECT_LT(packet, 250) << "not the whole list";
    EXPECT_EQ(grid->model()->rowCount(), packet);
    EXPECT_EQ(cellText(grid, 0, QStringLiteral("VOUCHER_ID")), QStringLiteral("250")) << "the newest voucher first";

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(journals().recordCount(), std::min(250, 2 * packet)) << "scrolled to the end: the next packet";
    EXPECT_EQ(grid->model()->rowCount(), journals().recordCount());

    // A click on the title "Entered on" sorts every voucher by its day.
    GridColumn* entered = grid->columns().find(QStringLiteral("ENTERED_ON"));
    ASSERT_NE(entered, nullptr);
    QHeaderView* titles = grid->horizontalHeader();
    const int section = entered->index();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(section) + titles->sectionSize(section) / 2, titles->height() / 2));
    EXPECT_EQ(journals().indexName(), QStringLiteral("ndxDate"));
    EXPECT_EQ(journals().recordCount(), 250);
    EXPECT_EQ(cellText(grid, 0, QStringLiteral("VOUCHER_ID")), QString::number(latest));

    // View > Not Posted: the 200 unposted vouchers of the branch.
    workbook->actView1->trigger();
    EXPECT_EQ(journals().recordCount(), 200);
    workbook->actView1->trigger();
    EXPECT_EQ(journals().recordCount(), 250);
}

// A level-2 user posts a voucher (which he may no longer change) and closes
// the workbook: the entry frame goes with it, and the voucher stays posted.
TEST_F(JournalFrames, ALevelTwoUserClosesTheWorkbookAfterAPosting)
{
    book.logInWith(1, {1}, 2);
    enter(QStringLiteral("Deposit"), 80);
    const qint64 voucher = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    openWorkbook();
    ASSERT_TRUE(journals().locate(QStringLiteral("VOUCHER_ID"), voucher));
    click(list()->btnEdit);
    ASSERT_NE(detail(), nullptr);
    click(detail()->btnPost);
    ASSERT_TRUE(list()->isVisible()) << asked();
    EXPECT_TRUE(journals().readOnly()) << "a posted voucher is not his to change";
    EXPECT_TRUE(workbook->CloseFrames());
    workbook.reset();
    fmMainAcc = nullptr;
    EXPECT_FALSE(journals().readOnly());
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 1);
}

// The amount editor lies over the cell it edits, mirrored with the grid in
// Arabic; keys other than digits and editing keys go back to the grid;
// typing the stored value again changes nothing.
TEST_F(JournalFrames, TheAmountEditorLiesOverItsCell)
{
    const auto back = arabic();
    openWorkbook();
    TfrJornaleDetail& frame = newVoucherLine();
    DBGrid* grid = frame.itemsGrid;
    grid->setSelectedIndex(0);
    type(grid, book.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(cash)).toString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    grid->setSelectedIndex(3);
    QTest::keyClick(grid, '7');
    ASSERT_TRUE(frame.Edit1->isVisible());
    EXPECT_EQ(frame.Edit1->geometry(), grid->visualRect(grid->currentIndex()));
    const QRect credit = frame.Edit1->geometry();
    EXPECT_EQ(frame.Edit1->text(), QStringLiteral("7"));
    QTest::keyClick(frame.Edit1, 'x');
    EXPECT_FALSE(frame.Edit1->isVisible()) << "a letter ends the typing";
    EXPECT_EQ(items().fieldByName(QStringLiteral("AMOUNT")).asMoney(), Money::fromInt(-7));

    grid->setSelectedIndex(2);
    QTest::keyClick(grid, '1');
    const QRect debit = frame.Edit1->geometry();
    EXPECT_LT(credit.x(), debit.x()) << "right to left, Credit lies left of Debit";
    QTest::keyClick(frame.Edit1, Qt::Key_Escape);
    EXPECT_EQ(items().fieldByName(QStringLiteral("AMOUNT")).asMoney(), Money::fromInt(-7)) << "Escape keeps the amount";

    grid->setSelectedIndex(3);
    type(grid, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(items().fieldByName(QStringLiteral("AMOUNT")).asMoney(), Money::fromInt(-7));

    ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")),
                                DialogAnswer::No}});
    // A new voucher whose header is still as it came, with one item typed:
    // leaving asks about the item.
    EXPECT_TRUE(workbook->CloseFrames());
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
}

// The voucher's totals follow the lines as they are typed: a credit shows
// as the amount credited, in its column and in the header, and the balance
// is what the lines leave.
TEST_F(JournalFrames, TheTotalsFollowTheTypedLines)
{
    book.report().LoadEngSetUpData();
    openWorkbook();
    TfrJornaleDetail& frame = newVoucherLine();
    DBGrid* grid = frame.itemsGrid;
    const struct {
        qint64 account;
        int column;
        const char* debit;
        const char* credit;
        const char* balance;
    } lines[] = {{cash, 2, "750.00", "0.00", "750.00"}, {revenue, 3, "750.00", "750.00", "0.00"}};
    int row = 0;
    for (const auto& line : lines) {
        SCOPED_TRACE(row);
        if (row > 0)
            QTest::keyClick(grid, Qt::Key_Down);
        typeItem(grid, line.account, line.column, QStringLiteral("750"));
        QCoreApplication::processEvents();
        EXPECT_EQ(cellText(grid, row, line.column == 2 ? QStringLiteral("Debit") : QStringLiteral("Credit")),
                  QStringLiteral("750.00"));
        EXPECT_EQ(frame.DBEdit3->text(), QString::fromLatin1(line.debit));
        EXPECT_EQ(frame.DBEdit2->text(), QString::fromLatin1(line.credit));
        EXPECT_EQ(frame.DBEdit5->text(), QString::fromLatin1(line.balance));
        ++row;
    }
    // Not posted and not reversed, spelt alike.
    EXPECT_EQ(journals().fieldByName(QStringLiteral("Reversed")).asString(), QStringLiteral("NO"));
    EXPECT_EQ(journals().fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("NO"));

    ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")),
                                DialogAnswer::No}});
    EXPECT_TRUE(workbook->CloseFrames());
}

// The filter frames: one shown at a time in the workbook's panel; Apply
// filters the list, Clear gives back its own filter, and the list's own
// filter is back when the list closes.
TEST_F(JournalFrames, FilterFramesFilterTheListAndGiveItsFilterBack)
{
    enter(QStringLiteral("Rent 'March'"), 100);
    enter(QStringLiteral("Sales"), 30);
    journals().setFilter(QStringLiteral("SOURCE_KEY = 0"));
    journals().setFiltered(true);
    openWorkbook();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(journals().recordCount(), 2);

    workbook->actFilter1->trigger();
    EXPECT_EQ(workbook->CurFilterFrame, list()->PersonFilter);
    EXPECT_TRUE(workbook->pnlSearchFilter->isVisible());
    TfrJorVouchPersonFilter& persons = *list()->PersonFilter;
    persons.cbDescrip->setChecked(true);
    persons.edDescrip->setText(QStringLiteral("'march'"));
    click(persons.btnGo);
    EXPECT_TRUE(persons.btnGoDown);
    EXPECT_EQ(journals().recordCount(), 1) << "a quote in the text is only text";
    EXPECT_EQ(journals().fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Rent 'March'"));
    click(persons.btnGo);
    EXPECT_FALSE(persons.btnGoDown);
    EXPECT_EQ(journals().recordCount(), 2);
    EXPECT_EQ(journals().filter(), QStringLiteral("SOURCE_KEY = 0"));

    workbook->actFilter3->trigger();
    EXPECT_EQ(workbook->CurFilterFrame, list()->MisFilter);
    EXPECT_FALSE(persons.isVisible());
    TfrJorVouchMisFilter& misc = *list()->MisFilter;
    misc.cbAmount->setChecked(true);
    misc.edFrom->setText(QStringLiteral("50"));
    misc.cbKeepExisting->setChecked(true);
    click(misc.btnGo);
    EXPECT_EQ(journals().recordCount(), 1);
    EXPECT_TRUE(journals().filter().contains(QStringLiteral("SOURCE_KEY = 0")));
    misc.cbAmount->setChecked(false);
    EXPECT_EQ(journals().recordCount(), 2) << "unticked while applied: nothing left to filter on";

    workbook->actFilter3->trigger();
    EXPECT_FALSE(workbook->pnlSearchFilter->isVisible()) << "a second click hides the panel";

    // View > Not Posted and Auto reverse add their terms to the list's filter.
    workbook->actView1->trigger();
    EXPECT_EQ(journals().filter(), QStringLiteral("(POSTED = 0) AND SOURCE_KEY = 0"));
    EXPECT_EQ(journals().recordCount(), 2);
    workbook->actShowPostedRecords->trigger();
    EXPECT_EQ(journals().recordCount(), 0) << "no voucher reverses itself";
    workbook->actShowPostedRecords->trigger();
    workbook->actView1->trigger();
    EXPECT_EQ(journals().filter(), QStringLiteral("SOURCE_KEY = 0"));

    ASSERT_TRUE(workbook->CloseFrames());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(journals().filter(), QStringLiteral("SOURCE_KEY = 0"));
    EXPECT_TRUE(journals().filtered());
    EXPECT_FALSE(workbook->actFilter1->isVisible());
}

// In the modal host the entry frame takes no workbook action; Post posts
// the voucher and closes the host.
TEST_F(JournalFrames, InTheModalHostPostClosesTheHost)
{
    enter(QStringLiteral("Deposit"), 80);
    const qint64 voucher = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    fmHost = new TfmHost;
    struct Free {
        ~Free()
        {
            delete fmHost;
            fmHost = nullptr;
        }
    } free;
    bool postable = false;
    QTimer::singleShot(0, [&] {
        auto* frame = qobject_cast<TfrJornaleDetail*>(fmHost->Frame());
        ASSERT_NE(frame, nullptr);
        postable = frame->btnPost->isEnabled();
        click(frame->btnPost);
    });
    // Should the frame not close its host, the test does, and fails.
    bool closedByTest = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (fmHost->isVisible()) {
            closedByTest = true;
            fmHost->close();
        }
    });
    guard.start(5000);
    fmHost->Enter(QStringLiteral("TfrJornaleDetail"), -1, QStringLiteral("Voucher"));
    EXPECT_TRUE(postable);
    EXPECT_FALSE(closedByTest);
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 1);
}

// View > Not Posted over a list filtered by dates: "(POSTED = 0)" joins the
// date filter with " AND "; unchecking it gives back the date filter alone.
TEST_F(JournalFrames, TheNotPostedViewJoinsTheDateFilter)
{
    enter(QStringLiteral("Rent"), 100);
    openWorkbook();
    ASSERT_NE(list(), nullptr);
    workbook->actFilter2->trigger();
    TfrJorVouchDateFilter& dates = *list()->DateFilter;
    ASSERT_EQ(workbook->CurFilterFrame, &dates);
    dates.rbPeriod->setChecked(true);
    dates.tdpFromDate->setDate(QDate(2019, 3, 1));
    dates.tdpToDate->setDate(QDate(2019, 3, 31));
    click(dates.btnGo);
    const QString dateFilter = journals().filter();
    ASSERT_FALSE(dateFilter.isEmpty());
    EXPECT_EQ(journals().recordCount(), 1);

    workbook->actView1->trigger();
    EXPECT_EQ(journals().filter(), QStringLiteral("(POSTED = 0) AND ") + dateFilter);
    EXPECT_TRUE(journals().filtered());
    EXPECT_EQ(journals().recordCount(), 1);
    workbook->actView1->trigger();
    EXPECT_EQ(journals().filter(), dateFilter);
    EXPECT_TRUE(journals().filtered());
}


namespace {
// What the widgets of the program go through while it lives: paints, moves
// and resizes, counted per widget.
class WidgetEvents : public QObject {
public:
    WidgetEvents() { qApp->installEventFilter(this); }
    ~WidgetEvents() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            ++layouts[watched];
        return false;
    }
    QHash<QObject*, int> paints, layouts;
};
}

// The list and the entry frame share one place: after the first voucher
// (whose frame may widen the window once), Update and Post go back to the
// list without laying out the window, the list or anything in the rows
// above and beside it; the navigator, whose look stays, is not painted
// again; and the list's columns fill its grid to the far edge, in Arabic
// its left one.
TEST_F(JournalFrames, TheListAndTheEntryFrameChangePlacesWithoutALayout)
{
    const auto back = arabic();
    book.report().LoadArbSetUpData();
    openWorkbook();
    const auto enterAndSave = [this](int amount) {
        TfrJornaleDetail& frame = newVoucherLine();
        typeItem(frame.itemsGrid, cash, 2, QString::number(amount));
        QTest::keyClick(frame.itemsGrid, Qt::Key_Down);
        typeItem(frame.itemsGrid, revenue, 3, QString::number(amount));
        QCoreApplication::processEvents();
        return &frame;
    };
    click(enterAndSave(10)->btnUpdate);
    const QSize window = workbook->size();
    TfrJornaleDetail* frame = enterAndSave(20);
    DBGrid* grid = list()->DBGrid1;
    const QList<QWidget*> unmoved = {workbook->pnlMain, list(), grid, grid->viewport(), workbook->pnlMenu,
                                     workbook->ActionMainMenuBar1, workbook->pnlTitle, workbook->StatusBar1,
                                     workbook->databaseActionToolBar, workbook->dbcb1};
    for (const char* step : {"Update", "Post"}) {
        SCOPED_TRACE(step);
        WidgetEvents events;
        click(qstrcmp(step, "Update") == 0 ? frame->btnUpdate : frame->btnPost);
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->isVisible()) << asked();
        EXPECT_EQ(workbook->size(), window);
        for (QWidget* widget : unmoved)
            EXPECT_EQ(events.layouts.value(widget), 0) << widget->objectName().toStdString();
        EXPECT_EQ(events.paints.value(workbook->databaseActionToolBar), 0) << "the navigator keeps its look";
        // The room a vertical scroll bar would take is kept; the rest is
        // the columns'.
        const int bar = grid->verticalScrollBar()->isVisible() ? 0 : grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width() - bar);
        ASSERT_TRUE(journals().locate(QStringLiteral("DESCRIPTION"), journals().fieldByName(QStringLiteral("DESCRIPTION")).value()));
        click(list()->btnEdit);
        ASSERT_EQ(detail(), frame);
    }
}

// The voucher list keeps its rows drawn behind the entry frame: after each
// Update (the new voucher at the top moving every row to a place of the
// other colour) and each Post, with the line grid's colours put back as
// the user types each voucher's lines, the screen shows what the list
// paints anew (a picture taken of it is painted whole).
TEST_F(JournalFrames, TheVoucherListShowsWhatItPaintsAnewAfterEachUpdateAndPost)
{
    for (int n = 1; n <= 30; ++n)
        enter(QStringLiteral("Voucher %1").arg(n), 10 * n);
    const auto still = withoutAnimation();
    openWorkbook();
    DBGrid* grid = list()->DBGrid1;
    // The rows the window's screen pixels show otherwise than the list
    // paints them anew (-2: no screen pixels to read).
    const auto stale = [&] {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return RowsShownStale(grid);
    };
    ASSERT_EQ(stale(), QList<int>());
    for (int amount : {11, 12, 13, 14}) {
        SCOPED_TRACE(amount);
        TfrJornaleDetail& frame = newVoucherLine();
        typeItem(frame.itemsGrid, cash, 2, QString::number(amount));
        QTest::keyClick(frame.itemsGrid, Qt::Key_Down);
        typeItem(frame.itemsGrid, revenue, 3, QString::number(amount));
        QCoreApplication::processEvents();
        click(frame.btnUpdate);
        ASSERT_TRUE(grid->isVisible()) << asked();
        EXPECT_EQ(stale(), QList<int>()) << "after Update";
        click(list()->btnEdit);
        ASSERT_EQ(detail(), &frame);
        click(frame.btnPost);
        ASSERT_TRUE(grid->isVisible()) << asked();
        EXPECT_EQ(stale(), QList<int>()) << "after Post";
    }
}

// Update and Post give the list back in English and Arabic laid out at
// once as the window lays it out when left to itself (every part shown
// where it then is: the list's menus, the locate box and the Posted box
// back), with the title, status, menu titles and record actions it showed
// before, the voucher action still taken, and the keyboard's focus on the
// workbook's title, as after Edit; the window still lays itself out after.
TEST_F(JournalFrames, UpdateAndPostGiveTheListBackLaidOutWithTheFocusOnTheTitle)
{
    struct Shown {
        QString title;
        QStringList status;
        QList<QRect> menuTitles;
        QList<bool> recordActions;
        QHash<QWidget*, QRect> places;
    };
    const auto shown = [this] {
        Shown now{workbook->pnlTitle->text(),
                  {statusPanelText(workbook->StatusBar1, 0), statusPanelText(workbook->StatusBar1, 1)},
                  {},
                  {workbook->actImportXmlData->isEnabled(), workbook->actImportClipData->isEnabled(),
                   workbook->moduleAction(QStringLiteral("actGenVouch"))->isEnabled()},
                  {}};
        for (QAction* title : workbook->ActionMainMenuBar1->actions())
            now.menuTitles << workbook->ActionMainMenuBar1->actionGeometry(title);
        for (QWidget* widget : workbook->findChildren<QWidget*>()) {
            if (widget->isVisible())
                now.places.insert(widget, QRect(widget->mapTo(workbook.get(), QPoint(0, 0)), widget->size()));
        }
        return now;
    };
    const auto settled = [&] {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return shown();
    };
    const auto still = withoutAnimation();
    inBothLanguages([&](bool) {
        openWorkbook();
        // A first voucher's entry frame widens the window; the list's grid
        // takes its new width when the events after the click run.
        TfrJornaleDetail& widening = newVoucherLine();
        typeItem(widening.itemsGrid, cash, 2, QStringLiteral("20"));
        QTest::keyClick(widening.itemsGrid, Qt::Key_Down);
        typeItem(widening.itemsGrid, revenue, 3, QStringLiteral("20"));
        click(widening.btnUpdate);
        const Shown first = settled();
        EXPECT_FALSE(first.recordActions.back()) << "the voucher action is taken by its list";
        for (const char* step : {"Update", "Post"}) {
            SCOPED_TRACE(step);
            TfrJornaleDetail* frame = nullptr;
            if (qstrcmp(step, "Update") == 0) {
                frame = &newVoucherLine();
                typeItem(frame->itemsGrid, cash, 2, QStringLiteral("30"));
                QTest::keyClick(frame->itemsGrid, Qt::Key_Down);
                typeItem(frame->itemsGrid, revenue, 3, QStringLiteral("30"));
            } else {
                click(list()->btnEdit);
                frame = detail();
                ASSERT_NE(frame, nullptr);
                EXPECT_EQ(QApplication::focusWidget(), workbook->pnlTitle) << "Edit gives the title the focus";
                EXPECT_TRUE(workbook->ActionMainMenuBar1->actionGeometry(workbook->menuItem(2)).isEmpty());
                EXPECT_FALSE(workbook->edDescrip->isVisible());
            }
            click(qstrcmp(step, "Update") == 0 ? frame->btnUpdate : frame->btnPost);
            ASSERT_TRUE(list()->isVisible()) << asked();
            EXPECT_EQ(QApplication::focusWidget(), workbook->pnlTitle);
            const Shown now = shown();
            EXPECT_EQ(now.title, first.title);
            EXPECT_EQ(now.status, first.status);
            EXPECT_EQ(now.recordActions, first.recordActions);
            const Shown later = settled();
            EXPECT_EQ(now.menuTitles, later.menuTitles);
            EXPECT_EQ(now.menuTitles, first.menuTitles);
            EXPECT_EQ(now.places.size(), later.places.size());
            for (auto place = later.places.cbegin(); place != later.places.cend(); ++place) {
                EXPECT_EQ(now.places.value(place.key()), place.value()) << place.key()->metaObject()->className() << ' '
                                                                       << place.key()->objectName().toStdString();
                EXPECT_TRUE(first.places.contains(place.key())) << "shown also before: " << place.key()->objectName().toStdString();
            }
        }
        // The window still lays itself out as the user widens it.
        workbook->resize(workbook->width() + 40, workbook->height());
        EXPECT_EQ(settled().places.value(workbook->pnlMain).width(), first.places.value(workbook->pnlMain).width() + 40);
        ASSERT_TRUE(workbook->CloseFrames());
        workbook.reset();
        fmMainAcc = nullptr;
    });
}

// Vouchers deleted at the top, in the middle and at the end of the list,
// three in a row at each place: after every delete the list holds the
// book's vouchers in the book's order, Edit opens the voucher the list then
// stands on with its own lines, and the list draws only the rows a delete
// changes (the row current now and a row moved up into whole view), also
// after an Edit that followed a delete.
TEST_F(JournalFrames, AfterADeleteEditOpensTheVoucherTheListStandsOnWithItsOwnLines)
{
    for (int n = 1; n <= 12; ++n)
        enter(QStringLiteral("Voucher %1").arg(n), 10 * n);
    const auto still = withoutAnimation();
    openWorkbook();
    DBGrid* grid = list()->DBGrid1;
    // A voucher typed at the top moves every row to a place of the other
    // colour: the list has drawn each row in both colours, as after any
    // day's work, and puts moved rows back from those pictures.
    TfrJornaleDetail& typed = newVoucherLine();
    typeItem(typed.itemsGrid, cash, 2, QStringLiteral("5"));
    QTest::keyClick(typed.itemsGrid, Qt::Key_Down);
    typeItem(typed.itemsGrid, revenue, 3, QStringLiteral("5"));
    click(typed.btnUpdate);
    ASSERT_TRUE(grid->isVisible()) << asked();
    int cells = 0;
    const auto draw = std::exchange(grid->onDrawColumnCell, {});
    grid->onDrawColumnCell = [&cells, &draw](DBGrid& on, DBGrid::DrawCell& cell) {
        ++cells;
        if (draw)
            draw(on, cell);
        else
            on.defaultDrawColumnCell(cell);
    };
    const auto undraw = qScopeGuard([grid, &draw] { grid->onDrawColumnCell = draw; });
    const auto settle = [] {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    const auto bookRows = [this](const QString& sql) {
        DbQuery query(book.conn(), sql);
        QStringList rows;
        for (query.open(); !query.eof(); query.next())
            rows << query.value(0).toString();
        return rows;
    };
    const QString key = QStringLiteral("VOUCHER_ID");
    // What the list shows, row by row: the key and the description.
    const auto shown = [&] {
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows << cellText(grid, row, key) + u' ' + cellText(grid, row, QStringLiteral("DESCRIPTION"));
        return rows;
    };
    const auto inBook = [&] {
        return bookRows(QStringLiteral("SELECT VOUCHER_ID || ' ' || DESCRIPTION FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = 1"
                                       " ORDER BY VOUCHER_ID DESC"));
    };
    // The voucher the entry frame holds and its lines, against the book's.
    const auto expectOpened = [&](const QString& voucher) {
        ASSERT_NE(detail(), nullptr);
        EXPECT_EQ(journals().fieldByName(key).asString(), voucher);
        QStringList lines;
        for (int recNo = 1; recNo <= items().recordCount(); ++recNo)
            lines << items().valueAt(recNo, items().fieldByName(key)).toString() + u' '
                         + items().valueAt(recNo, items().fieldByName(QStringLiteral("ACCOUNT_ID"))).toString() + u' '
                         + items().valueAt(recNo, items().fieldByName(QStringLiteral("AMOUNT"))).value<Money>().toString();
        EXPECT_EQ(lines, bookRows(QStringLiteral("SELECT VOUCHER_ID || ' ' || ACCOUNT_ID || ' ' || AMOUNT FROM"
                                                 " JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 ORDER BY ITEM_NO")
                                      .arg(voucher)));
        EXPECT_EQ(detail()->itemsGrid->model()->rowCount(), 2);
    };
    const int columns = grid->model()->columnCount();
    // checkedFrom: the first delete whose cells are counted. The first Edit
    // widens the window, and a click on a row gives the grid the focus, a
    // look of its own: the rows a delete then moves up are drawn once more
    // in the colour of their new place.
    struct Place {
        const char* where;
        int row;  // -1: the last
        int checkedFrom;
    };
    for (const Place& place : {Place{"top", 0, 2}, Place{"middle", 4, 3}, Place{"end", -1, 1}}) {
        SCOPED_TRACE(place.where);
        settle();
        const int row = place.row < 0 ? grid->model()->rowCount() - 1 : place.row;
        if (grid->currentIndex().row() != row)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
        click(list()->btnEdit);
        expectOpened(cellText(grid, row, key));
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            (*dialogs)->expect({DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes});
            settle();
            cells = 0;
            click(detail()->btnDelete);
            settle();
            ASSERT_TRUE(grid->isVisible()) << asked();
            if (round >= place.checkedFrom) {
                EXPECT_LE(cells, 2 * columns) << "the rows a delete changes, not every row";
            }
            const QStringList now = inBook();
            EXPECT_EQ(shown(), now);
            const int current = grid->currentIndex().row();
            EXPECT_EQ(current, std::min(row, int(now.size()) - 1)) << "the row below moved up, or the new last";
            click(list()->btnEdit);
            expectOpened(cellText(grid, current, key));
        }
        click(detail()->btnBack);
        ASSERT_TRUE(grid->isVisible());
    }
    EXPECT_EQ(inBook().size(), 4);
}

// After Update and Post the list is the screen the keyboard works in, in
// English and Arabic: Tab and Shift+Tab from the title go round the list's
// controls and the window's alone, never into the entry frame behind it;
// after New, the entry frame's round never reaches the list. Each control
// the focus passes is shown.
TEST_F(JournalFrames, AfterUpdateAndPostTabGoesRoundTheListAloneAndAfterNewRoundTheEntryFrameAlone)
{
    // The widgets the focus passes through on Tab and on Shift+Tab from
    // where it is, each way until it comes back there or stays in a widget
    // that takes the key itself (a grid moving between its columns).
    const auto tabRound = [this] {
        QList<QWidget*> passed;
        QWidget* start = QApplication::focusWidget();
        const qsizetype most = workbook->findChildren<QWidget*>().size();
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (qsizetype step = 0; step < most; ++step) {
                QWidget* from = QApplication::focusWidget();
                QTest::keyClick(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                if (QApplication::focusWidget() == start || QApplication::focusWidget() == from)
                    break;
                passed << QApplication::focusWidget();
            }
            start->setFocus();
        }
        return passed;
    };
    const auto expectOnlyIn = [](const QList<QWidget*>& passed, QWidget* shown, QWidget* hidden, QWidget* reached) {
        EXPECT_TRUE(passed.contains(reached)) << "the focus reaches " << reached->objectName().toStdString();
        for (QWidget* widget : passed) {
            EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
            EXPECT_FALSE(hidden->isAncestorOf(widget)) << widget->objectName().toStdString();
        }
        EXPECT_TRUE(std::any_of(passed.cbegin(), passed.cend(), [shown](QWidget* widget) { return shown->isAncestorOf(widget); }));
    };
    const auto still = withoutAnimation();
    inBothLanguages([&](bool) {
        openWorkbook();
        TfrJornaleDetail* frame = &newVoucherLine();
        typeItem(frame->itemsGrid, cash, 2, QStringLiteral("40"));
        QTest::keyClick(frame->itemsGrid, Qt::Key_Down);
        typeItem(frame->itemsGrid, revenue, 3, QStringLiteral("40"));
        for (const char* step : {"Update", "Post"}) {
            SCOPED_TRACE(step);
            if (qstrcmp(step, "Post") == 0) {
                click(list()->btnEdit);
                ASSERT_EQ(detail(), frame);
            }
            click(qstrcmp(step, "Update") == 0 ? frame->btnUpdate : frame->btnPost);
            QCoreApplication::processEvents();
            ASSERT_TRUE(list()->isVisible()) << asked();
            ASSERT_FALSE(frame->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), workbook->pnlTitle);
            expectOnlyIn(tabRound(), list(), frame, list()->DBGrid1);
        }
        click(list()->btnNew);
        ASSERT_TRUE(frame->isVisible()) << asked();
        EXPECT_FALSE(list()->isVisible());
        EXPECT_EQ(journals().state(), DataSetState::Insert);
        workbook->pnlTitle->setFocus();
        expectOnlyIn(tabRound(), frame, list(), frame->itemsGrid);
        EXPECT_EQ(asked(), "");
        click(frame->btnCancel);
        ASSERT_TRUE(list()->isVisible()) << asked();
        ASSERT_TRUE(workbook->CloseFrames());
        workbook.reset();
        fmMainAcc = nullptr;
    });
}
