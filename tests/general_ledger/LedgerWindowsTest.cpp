// The owners' drawings window and the asset register's screens offscreen:
// a drawing entered, saved and turned into its voucher; the register's
// list and record in the workbook, the editing right, the class rule and
// the depreciation panel; a tool's movement giving the tool its holder.

#include "general_ledger/AssetRegister.h"
#include "general_ledger/ui/AssetDetailFrame.h"
#include "general_ledger/ui/AssetMvmntForm.h"
#include "general_ledger/ui/AssetsFrame.h"
#include "general_ledger/ui/MoneyDrawForm.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/shell/ShellBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {
Field& F(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

void click(QPushButton* button)
{
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

class MoneyDrawWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1150, QStringLiteral("Banks"), 1);
        book.addCategory(3500, QStringLiteral("Dividends"), 5);
        bank = book.addAccount(1150, 1);
        dividend = book.addAccount(3500, 1);
        book.addCalendarYear(2019);
        book.createLedger();
        book.setCompany(QStringLiteral("DIVIDEND"), 3500);
        savedPeriod = Globals::PrefRec.Acc.ActivePostingPeriod;
        Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(QDate(2019, 3, 31));
    }
    void TearDown() override { Globals::PrefRec.Acc.ActivePostingPeriod = savedPeriod; }
    ClientDataSet& draws() { return *book.dm().cdsMoneyDraws; }
    // A drawing typed into the window and saved with "&Update".
    void enter(TfmMoneyDraw& window, const char* amount)
    {
        click(window.btnNew);
        F(draws(), "AMOUNT").setAsMoney(money(amount));
        F(draws(), "BANK_ACC_ID").setAsLargeInt(bank);
        EXPECT_FALSE(window.btnPost->isEnabled()) << "nothing is posted while the entry is not saved";
        click(window.btnUpdate);
        EXPECT_EQ(draws().changeCount(), 0);
    }
    int vouchers() { return book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(); }

    ShellBook book;
    qint64 bank = 0, dividend = 0;
    int savedPeriod = 0;
};
}

// A drawing of 500: saved, posted into an unposted voucher with the review
// notice, and "&Post" offered no more; a drawing of 0 writes nothing and
// shows no review notice.
TEST_F(MoneyDrawWindow, ADrawingIsSavedAndBecomesItsVoucher)
{
    TfmMoneyDraw window;
    window.show();
    ASSERT_TRUE(draws().active());
    enter(window, "500");
    ASSERT_TRUE(window.btnPost->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Review and post the created journal voucher"), DialogAnswer::No}});
        click(window.btnPost);
        script->verifyFinished();
    }
    const qint64 voucher = F(draws(), "VOUCHER_ID").asLargeInt();
    ASSERT_GT(voucher, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher))
                  .value<Money>(),
              Money());
    EXPECT_FALSE(window.btnPost->isEnabled());

    enter(window, "0");
    const int before = vouchers();
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("No amount was set")}});
        click(window.btnPost);
        script->verifyFinished();
    }
    EXPECT_EQ(vouchers(), before);
    EXPECT_TRUE(window.btnPost->isEnabled()) << "the entry stays open";
    window.close();
    EXPECT_FALSE(draws().active());
}

// Closing with a saved-but-unapplied edit asks; Cancel keeps the window,
// No drops the edit.
TEST_F(MoneyDrawWindow, ClosingWithChangesAsks)
{
    TfmMoneyDraw window;
    window.show();
    click(window.btnNew);
    F(draws(), "AMOUNT").setAsMoney(money("20"));
    F(draws(), "BANK_ACC_ID").setAsLargeInt(bank);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
        window.reject();
        script->verifyFinished();
    }
    EXPECT_TRUE(window.isVisible());
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
        window.reject();
        script->verifyFinished();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM MONEY_DRAWS")).toInt(), 0);
}

// A new drawing's date shows blank, not the lowest date (30-12-1899),
// while it is empty and the picker has no focus; a day picked stays shown.
TEST_F(MoneyDrawWindow, ANewDrawingShowsItsDateBlankUntilOneIsPicked)
{
    TfmMoneyDraw window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TDBDateTimePicker* picker = window.DBDateTimePicker1;
    click(window.btnNew);
    window.DBEdit5->setFocus();
    ASSERT_TRUE(F(draws(), "DRAW_DATE").isNull());
    EXPECT_EQ(picker->text().trimmed(), QString());

    picker->setFocus();
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Up);
    window.DBEdit5->setFocus();
    EXPECT_EQ(F(draws(), "DRAW_DATE").asDate(), QDate(1899, 12, 31));
    EXPECT_EQ(picker->text(), QLocale().toString(QDate(1899, 12, 31), picker->displayFormat()));
}

// The list's "Posted" column says in words (the yes/no list's text)
// whether the drawing's voucher was written, not the flag's number.
TEST_F(MoneyDrawWindow, TheListSaysInWordsWhetherADrawingIsPosted)
{
    book.report().LoadEngSetUpData();
    const QString yes = dmReport->cdsYesNo->lookup(QStringLiteral("CODE"), 1, QStringLiteral("DESCRIPTION")).toString();
    ASSERT_FALSE(yes.isEmpty());
    TfmMoneyDraw window;
    window.show();
    enter(window, "500");
    const QAbstractItemModel* list = window.DBGrid1->model();
    int posted = -1;
    for (int column = 0; column < list->columnCount(); ++column) {
        if (list->headerData(column, Qt::Horizontal).toString() == QLatin1String("Posted"))
            posted = column;
    }
    ASSERT_GE(posted, 0);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_NE(list->index(0, posted).data().toString(), yes);
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Review and post the created journal voucher"), DialogAnswer::No}});
        click(window.btnPost);
        script->verifyFinished();
    }
    EXPECT_EQ(list->index(0, posted).data().toString(), yes);
    window.close();
}

namespace {
class AssetScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (1, 2, 'Drills')"));
        book.conn().execute(QStringLiteral("INSERT INTO ASSETS (ASSET_ID, NAME, DESCRIPTION, CLASS, QUANTITY_LEFT, DISPOSED)"
                                           " VALUES (1, 'Paper', 'A4 paper', 1, 10, 0)"));
        book.createLedger();
        FrameRegistry::Register<TfrAssets>();
        FrameRegistry::Register<TfrAssetDetail>();
    }
    void TearDown() override
    {
        closeWorkbook();
        FrameRegistry::Unregister(QStringLiteral("TfrAssets"));
        FrameRegistry::Unregister(QStringLiteral("TfrAssetDetail"));
    }
    void closeWorkbook()
    {
        if (workbook) {
            ScopedDialogScript refuse;
            workbook->CloseFrames();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        workbook.reset();
        fmMainAcc = nullptr;
    }
    void openWorkbook()
    {
        workbook = std::make_unique<TfmMainAcc>();
        fmMainAcc = workbook.get();
        workbook->show();
        workbook->moduleAction(QStringLiteral("actAssets"))->trigger();
        QCoreApplication::processEvents();
    }
    // The interface in Arabic until the returned guard goes.
    auto arabic()
    {
        FoundationTestHome& home = book.fixture.home().home;
        home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        return qScopeGuard([&home] { home.endTranslation(); });
    }
    TfrAssets* list() { return qobject_cast<TfrAssets*>(workbook->MainFrame); }
    TfrAssetDetail* detail() { return qobject_cast<TfrAssetDetail*>(workbook->DetailFrame); }
    ClientDataSet& assets() { return *book.dm().cdsAssets; }

    ShellBook book;
    std::unique_ptr<TfmMainAcc> workbook;
};
}

TEST_F(AssetScreens, TheEditingRightFollowsLevelBranchAndRole)
{
    EXPECT_TRUE(AssetRegister::EditingIsAllowed()) << "Sara, level 4";
    book.logIn(2);
    EXPECT_FALSE(AssetRegister::EditingIsAllowed()) << "Omar, level 1 of branch 1";
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = 0 WHERE EMPLOYEE_ID = 2"));
    book.mis().cdsEmployees->refresh();
    book.logIn(2);
    EXPECT_FALSE(AssetRegister::EditingIsAllowed()) << "level 1 of branch 0, neither head nor manager";
}

// New from the list opens the record; a tool saved without a class is
// refused, then saved with one and the list shown again; a consumable
// hides the depreciation panel; Delete asks nothing and goes back.
TEST_F(AssetScreens, AnAssetEnteredSavedAndDeletedFromTheWorkbook)
{
    openWorkbook();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(assets().recordCount(), 1);
    {
        ScopedDialogScript none;
        click(list()->btnNew);
        none->verifyFinished();
    }
    QCoreApplication::processEvents();
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(assets().state(), DataSetState::Insert);
    F(assets(), "NAME").setAsString(QStringLiteral("Drill"));
    F(assets(), "DESCRIPTION").setAsString(QStringLiteral("Hammer drill"));
    F(assets(), "PURCHASE_COST").setAsMoney(money("350"));
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Choose the asset class")}});
        click(detail()->btnUpdate);
        script->verifyFinished();
    }
    EXPECT_EQ(assets().state(), DataSetState::Insert) << "the entry is kept for the class";
    F(assets(), "CLASS").setAsInteger(AssetRegister::Tools);
    // The type box offers the types of the asset's class only.
    book.dm().cdsAssetTypes->append();
    F(*book.dm().cdsAssetTypes, "TYPE_ID").setAsInteger(2);
    F(*book.dm().cdsAssetTypes, "CATAGORY_ID").setAsInteger(AssetRegister::Consumable);
    F(*book.dm().cdsAssetTypes, "DESCRIPTION").setAsString(QStringLiteral("Paper"));
    book.dm().cdsAssetTypes->post();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(detail()->DBLookupComboBox2, &in);
    EXPECT_EQ(book.dm().cdsAssetTypes->recordCount(), 1);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(detail()->DBLookupComboBox2, &out);
    EXPECT_EQ(book.dm().cdsAssetTypes->recordCount(), 2);
    const qint64 id = F(assets(), "ASSET_ID").asLargeInt();
    click(detail()->btnUpdate);
    QCoreApplication::processEvents();
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM ASSETS WHERE ASSET_ID = %1").arg(id)).toString(), QStringLiteral("Drill"));

    ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 1));
    click(list()->btnEdit);
    QCoreApplication::processEvents();
    ASSERT_NE(detail(), nullptr);
    EXPECT_TRUE(detail()->pnlDep->isHidden()) << "a consumable does not depreciate";
    EXPECT_FALSE(detail()->pnlDisposed->isEnabled());
    EXPECT_TRUE(detail()->btnCreate->isEnabled());
    EXPECT_TRUE(detail()->edQuantity->isEnabled()) << "no movements yet";

    ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), id));
    {
        ScopedDialogScript none;
        click(detail()->btnDelete);
        none->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM ASSETS WHERE ASSET_ID = %1").arg(id)).toInt(), 0);
}

// The record with its depreciation and disposal panels keeps the
// workbook, placed below the desktop's top bar, and its buttons on a
// screen 900 high, also in Arabic, whose letters make every box taller.
TEST_F(AssetScreens, TheRecordFitsAScreen900High)
{
    const auto back = arabic();
    book.report().LoadArbSetUpData();
    openWorkbook();
    {
        ScopedDialogScript none;
        click(list()->btnNew);
    }
    QCoreApplication::processEvents();
    ASSERT_NE(detail(), nullptr);
    EXPECT_LE(workbook->minimumSizeHint().height(), 850) << detail()->minimumSizeHint().height();
    click(detail()->btnCancel);
}

// A read-only user sees the record read-only; Update drops a change with
// "This record can not be modified".
TEST_F(AssetScreens, AUserWithoutTheRightOnlyReads)
{
    book.logIn(2);
    if (!assets().active())
        assets().open();
    ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 1));
    TfrAssetDetail frame(nullptr);
    EXPECT_FALSE(frame.EditingIsAllowed);
    EXPECT_TRUE(assets().readOnly());
    EXPECT_FALSE(frame.btnDelete->isEnabled());
}

// A movement of a tool to an employee makes him the tool's holder; its
// quantity stays.
TEST_F(AssetScreens, AToolsMovementGivesItsHolder)
{
    book.conn().execute(QStringLiteral("INSERT INTO ASSETS (ASSET_ID, NAME, DESCRIPTION, CLASS, QUANTITY_LEFT, DISPOSED)"
                                       " VALUES (2, 'Drill', 'Hammer drill', 2, 1, 0)"));
    assets().open();
    assets().refresh();
    ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 2));
    ClientDataSet& movements = *book.dm().cdsAssMovements;
    if (movements.active())
        movements.refresh();
    else
        movements.open();
    TfmAssetMvmnt window;
    window.show();
    click(window.btnNew);
    EXPECT_EQ(window.PageControl1->currentIndex(), 1);
    F(movements, "EMPLOYEE_ID").setAsInteger(2);
    F(movements, "MOVEMENT_DATE").setAsDate(QDate(2019, 4, 2));
    {
        ScopedDialogScript none;
        click(window.btnUpdate);
        none->verifyFinished();
    }
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT EMPLOYEE_ID FROM ASSETS WHERE ASSET_ID = 2")).toInt(), 2);
    EXPECT_EQ(book.value(QStringLiteral("SELECT QUANTITY_LEFT FROM ASSETS WHERE ASSET_ID = 2")).value<Money>(), money("1"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM ASSET_MOVEMENTS WHERE ASSET_ID = 2")).toInt(), 1);
}

// The texts of a grid's first row as it shows them.
QStringList firstRow(const DBGrid& grid)
{
    QStringList texts;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        texts << grid.model()->index(0, column).data().toString();
    return texts;
}

// The lists name what an asset and its movements keep as numbers: the
// asset list the class and the owning department, the movement list the
// department, the project and the employee, in either language.
TEST_F(AssetScreens, TheListsNameWhatTheRowsKeepAsNumbers)
{
    book.conn().execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION) VALUES (7, 'Warehouse fit-out')"));
    book.conn().execute(QStringLiteral("UPDATE ASSETS SET OWNER_DEP = 2 WHERE ASSET_ID = 1"));
    book.conn().execute(QStringLiteral("INSERT INTO ASSET_MOVEMENTS (MOVEMENT_ID, ASSET_ID, DEP_ID, PROJECT_ID, EMPLOYEE_ID,"
                                       " MOVEMENT_DATE, QUANTITY) VALUES (1, 1, 1, 7, 2, '2026-03-02', 4)"));
    // The lookup lists as a login loads them.
    book.report().UpdateProjectLookup();
    book.report().UpdateBrDepLuLookUp();
    book.mis().UpdateEmployeeLookUp();
    const struct {
        const char* language;
        bool arabic;
        const char* consumable;
    } cases[] = {{"English", false, "Consumable"}, {"Arabic", true, "مستهلكات"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::optional<decltype(arabic())> back;
        if (c.arabic)
            back.emplace(arabic());
        openWorkbook();
        ASSERT_NE(list(), nullptr);
        ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 1));
        const QStringList asset = firstRow(*list()->DBGrid1);
        EXPECT_TRUE(asset.contains(QString::fromUtf8(c.consumable))) << asset.join(u'|').toStdString();
        EXPECT_TRUE(asset.contains(QStringLiteral("Riyadh service"))) << asset.join(u'|').toStdString();

        ClientDataSet& movements = *book.dm().cdsAssMovements;
        movements.active() ? movements.refresh() : movements.open();
        TfmAssetMvmnt window;
        window.show();
        QCoreApplication::processEvents();
        const QStringList movement = firstRow(*window.DBGrid1);
        for (const char* name : {"Riyadh sales", "Warehouse fit-out", "Omar"})
            EXPECT_TRUE(movement.contains(QString::fromLatin1(name))) << movement.join(u'|').toStdString();
        window.close();
        closeWorkbook();
    }
}

// In Arabic the list, the record and the drawing window read right to left
// with their own captions translated.
TEST_F(AssetScreens, InArabicTheScreensReadRightToLeft)
{
    const auto back = arabic();
    book.report().LoadArbSetUpData();
    openWorkbook();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(list()->Button1->text(), QStringLiteral("إضافة نوع جديد"));
    EXPECT_EQ(list()->Button2->text(), QStringLiteral("تفاصيل الحركة"));
    ASSERT_TRUE(assets().locate(QStringLiteral("ASSET_ID"), 1));
    click(list()->btnEdit);
    QCoreApplication::processEvents();
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(detail()->btnCreate->text(), QStringLiteral("إنشاء فاتورة"));
    EXPECT_EQ(detail()->cbDelivered->text(), QStringLiteral("تم تسليم الكمية كاملة"));

    TfmMoneyDraw window;
    window.show();
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window.btnNew->text(), QStringLiteral("قيد جديد"));
    window.close();
}
