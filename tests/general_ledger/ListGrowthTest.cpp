// What a user does with the voucher list once it opens, through its frame
// in the workbook, on books of 2,000 and 20,000 vouchers: each action's
// work measured by the bytes it asks of the allocator, ours and the
// engine's alike. For ten times the vouchers an action asks about ten
// times the bytes (an order n log n); work done again for every packet of
// rows over all the rows read before it asks a hundred times as many.
//
// This program counts every allocation through operator new; it holds no
// other tests.

#include "foundation/Globals.h"
#include "general_ledger/ui/JornaleDetailFrame.h"
#include "general_ledger/ui/JornalesFrame.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"
#include "tests/shell/ShellBook.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<quint64> allocatedBytes{0};
}

void* operator new(std::size_t size)
{
    allocatedBytes += size;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int Year2019 = 43466; // 1 January 2019 as a day number

void settle()
{
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A book of `count` posted vouchers of branch 1 entered day after day over
// 2019, the workbook showing the voucher list.
class VoucherList {
public:
    explicit VoucherList(int count)
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(4100, QStringLiteral("Revenue"), 3);
        const qint64 cash = book.addAccount(1100, 1);
        const qint64 revenue = book.addAccount(4100, 1);
        book.addCalendarYear(2019);
        book.conn().execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE V BIGINT = 1; BEGIN WHILE (V <= %1) DO BEGIN"
            " INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, FISCAL_YEAR, PERIOD, PERIOD_NO, ENTERED_ON, DESCRIPTION,"
            "  DEBIT_AMOUNT, CREDIT_AMOUNT, LEDGER_ID, SUB_LEDGER, ORIGINATOR, EMPLOYEE_ID, POSTED, AUTO_REVERSE, SOURCE_KEY,"
            "  REVERSAL_GL_TRANS_ID, IMPORTED, CLASS_ID)"
            "  VALUES (:V, 1, %2, '2019-03-31', 3, DATEADD(:V * 364 / %1 DAY TO DATE '2019-01-01'),"
            "  'Voucher ' || :V || ' of the list', 10, -10, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);"
            " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 1, %3, 10);"
            " INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, 2, %4, -10);"
            " IF (MOD(V, 2) = 1) THEN UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = :V;"
            " V = V + 1; END END")
                                .arg(count)
                                .arg(Year2019)
                                .arg(cash)
                                .arg(revenue));
        book.createLedger();
        Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2019, 3, 31));
        Globals::PrefRec.Acc.ActivePostingyear = Year2019;
        Globals::PrefRec.App.Animate = false;
        FrameRegistry::Register<TfrBackGround>();
        FrameRegistry::Register<TfrJornales>();
        FrameRegistry::Register<TfrJornaleDetail>();
        workbook = std::make_unique<TfmMainAcc>();
        fmMainAcc = workbook.get();
        workbook->show();
        settle();
    }
    ~VoucherList()
    {
        ScopedDialogScript refuse;
        workbook->CloseFrames();
        workbook.reset();
        fmMainAcc = nullptr;
    }

    // The list's frame opened anew over the list as the login leaves it.
    DBGrid& open()
    {
        workbook->ShowBackgroundFrame();
        settle();
        ClientDataSet& list = *book.dm().cdsJournals;
        list.close();
        list.setFilter(QString());
        list.setFiltered(false);
        list.setIndexName(QString());
        list.openOnFirstUse();
        workbook->moduleAction(QStringLiteral("actGenVouch"))->trigger();
        settle();
        return *workbook->MainFrame->findChild<DBGrid*>(QStringLiteral("DBGrid1"));
    }
    void clickTitle(DBGrid& grid, const char* field)
    {
        QHeaderView* header = grid.horizontalHeader();
        for (int section = 0; section < grid.columns().count(); ++section)
            if (grid.columns()[section].fieldName() == QLatin1String(field))
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                         header->height() / 2));
    }

    ShellBook book;
    std::unique_ptr<TfmMainAcc> workbook;
};

struct Action {
    const char* name;
    std::function<void(VoucherList&, DBGrid&, int count)> run;
};

const Action Actions[] = {
    {"to the last row", [](VoucherList&, DBGrid& grid, int count) {
         QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
         settle();
         EXPECT_EQ(grid.currentIndex().row(), count - 1);
     }},
    {"sort by date", [](VoucherList& list, DBGrid& grid, int count) {
         list.clickTitle(grid, "ENTERED_ON");
         settle();
         EXPECT_EQ(grid.model()->rowCount(), count);
     }},
    {"not posted", [](VoucherList& list, DBGrid& grid, int count) {
         list.workbook->actView1->trigger();
         settle();
         EXPECT_EQ(grid.model()->rowCount(), count / 2);
     }},
    {"locate", [](VoucherList& list, DBGrid& grid, int count) {
         list.clickTitle(grid, "VOUCHER_ID");
         QTest::keyClicks(list.workbook->edDescrip, QString::number(count / 3));
         settle();
         EXPECT_EQ(list.book.dm().cdsJournals->fieldByName(QStringLiteral("VOUCHER_ID")).asInteger(), count / 3);
     }},
};

TEST(VoucherListGrowth, EachActionGrowsWithTheVouchersNotWithTheirSquare)
{
    std::vector<quint64> bytes[2];
    const int counts[2] = {2000, 20000};
    for (int size = 0; size < 2; ++size) {
        VoucherList list(counts[size]);
        list.open(); // the statements prepared and the frame's first opening done
        for (const Action& action : Actions) {
            DBGrid& grid = list.open();
            grid.setFocus();
            const quint64 before = allocatedBytes;
            action.run(list, grid, counts[size]);
            bytes[size].push_back(allocatedBytes - before);
        }
    }
    for (size_t a = 0; a < std::size(Actions); ++a)
        EXPECT_LE(double(bytes[1][a]) / double(std::max<quint64>(bytes[0][a], 1)), 15.0)
            << Actions[a].name << ": " << bytes[0][a] << " bytes at 2,000 vouchers, " << bytes[1][a] << " at 20,000";
}

} // namespace
