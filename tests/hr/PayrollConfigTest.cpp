// The payroll configuration and preferences frames in the payroll master
// set-up window, offscreen, on fresh company books; questions answered
// through the dialog seam.

#include "foundation/ApplicData.h"
#include "platform/settings/SettingsStore.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/DayCounts.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollGen.h"
#include "payroll/ui/PayDbConfigFrame.h"
#include "payroll/ui/PayPrefrenceFrame.h"
#include "payroll/ui/PayrollMastersForm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/job_costing/GridTyping.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/PayrollMastersFrames.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class PayrollConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        // The program's own short date, which the sample book keeps.
        Globals::ShortDateFormat = QStringLiteral("dd-MM-yyyy");
        book.addCalendarYear(Year);
        book.createLedger();
        book.mis().OpenApplicationLists();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->FillYearDays = FillYearDays;
        extra->DataModuleCreate();
        extra->fillCalendar();
        FrameRegistry::Register<TfrPayDbConfig>(
            [](QWidget* frame) { return static_cast<TfrPayDbConfig*>(frame)->OkToClose(false) != 2; });
        FrameRegistry::Register<TfrPayPrefrence>();
        // The warning of the branch's missing holidays silenced as a user
        // does; its own test shows it.
        ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wBranchHolidaysNotAdded"), true);
    }
    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrPayDbConfig"));
        FrameRegistry::Unregister(QStringLiteral("TfrPayPrefrence"));
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
        Globals::ShortDateFormat = m_shortDate;
    }
    const QString m_shortDate = Globals::ShortDateFormat;

    // The configuration window shown with the frame of the action.
    template <class Frame>
    Frame& open(int action)
    {
        return OpenPayrollMastersFrame<Frame>(window, action);
    }
    TfrPayDbConfig& config() { return open<TfrPayDbConfig>(TfmPayrollMasters::PayDbConfig); }
    TfrPayPrefrence& preferences() { return open<TfrPayPrefrence>(TfmPayrollMasters::PayPreference); }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A check box is ticked where its box is drawn, as the user clicks it.
    void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Types text into a frame's editor as the user does, leaving it with Tab.
    void type(QWidget& frame, const QString& editor, const QString& text)
    {
        auto* edit = frame.findChild<DBEdit*>(editor);
        ASSERT_NE(edit, nullptr) << editor.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Types a date into the holiday's date picker: the day's digits
    // selected, then day, month and year.
    void typeDate(QWidget& frame, const QDate& date)
    {
        auto* picker = frame.findChild<TDBDateTimePicker*>(QStringLiteral("dtpTHE_DATE"));
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() / 2, picker->height() / 2));
        QTest::keyClick(picker, Qt::Key_Home);
        QTest::keyClick(picker, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(picker, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(picker, date.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(picker, Qt::Key_Tab);
    }
    QString shown(QWidget& frame, const QString& editor) { return frame.findChild<DBEdit*>(editor)->text(); }
    QVariant value(const QString& sql) { return book.value(sql); }
    int option(const char* key)
    {
        return value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = '%1'").arg(QLatin1String(key)))
            .toInt();
    }
    QVariant branchValue(const char* column)
    {
        return value(QStringLiteral("SELECT CAST(%1 AS DOUBLE PRECISION) FROM BRANCHES WHERE BRANCH_ID = 1").arg(QLatin1String(column)));
    }

    static inline const int Year = QDate::currentDate().year();
    std::unique_ptr<TdmReport> report;
    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmPayrollMasters> window;
};

// An option row stored as 5 shows ticked; unticking stores 0 and ticking
// again 1. Ticking and unticking leaves 0 and still offers Update and Cancel.
TEST_F(PayrollConfig, OptionsShowAnyStatusTickedAndStoreOneOrZero)
{
    book.conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, ST_GROUP, STATUS) VALUES ('PersonalTimeSheet', 0, 5)"));
    TfrPayDbConfig& frame = config();
    frame.PageControl1->setCurrentWidget(frame.tsEmpConfig);
    EXPECT_TRUE(frame.cbEmptimeEdit->isChecked());
    EXPECT_FALSE(frame.btnConfigUpdate->isEnabled());
    // The rows the book lacked were made.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION IN"
                                   " ('PersonalTimeSheet', 'DoubleTimeForHolidaysWork', 'PersonalLeavRequest')"))
                  .toInt(),
              3);
    tick(frame.cbEmptimeEdit);
    click(frame.btnConfigUpdate);
    EXPECT_EQ(option("PersonalTimeSheet"), 0);
    tick(frame.cbEmptimeEdit);
    click(frame.btnConfigUpdate);
    EXPECT_EQ(option("PersonalTimeSheet"), 1);

    tick(frame.cbDoubleTime);
    tick(frame.cbDoubleTime);
    EXPECT_TRUE(frame.btnConfigUpdate->isEnabled());
    EXPECT_TRUE(frame.btnConfigCancel->isEnabled());
    click(frame.btnConfigUpdate);
    EXPECT_EQ(option("DoubleTimeForHolidaysWork"), 0);
    EXPECT_FALSE(frame.btnConfigUpdate->isEnabled());
}

// An option ticked and left for the preferences is saved by Yes to the close
// question: hiding the frame does not drop it first.
TEST_F(PayrollConfig, AnOptionLeftUnsavedIsSavedByTheCloseQuestion)
{
    TfrPayDbConfig& frame = config();
    frame.PageControl1->setCurrentWidget(frame.tsEmpConfig);
    ASSERT_FALSE(frame.cbEmpLeaveReqEdit->isChecked());
    tick(frame.cbEmpLeaveReqEdit);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::Yes}});
        preferences();
        script->verifyFinished();
    }
    EXPECT_EQ(option("PersonalLeavRequest"), 1);
}

// "Over time factor" and "Over time rate" are one value; "Double time
// limit" sets the double-time allowance, and a branch with one counts only
// weekend and holiday double time as DBL_TIME.
TEST_F(PayrollConfig, BranchValuesAndTheDoubleTimeLimit)
{
    TfrPayDbConfig& frame = config();
    type(frame, QStringLiteral("edOVER_TIME_RATE"), QStringLiteral("1.75"));
    EXPECT_EQ(shown(frame, QStringLiteral("edOVER_TIME_RATE3")).toDouble(), 1.75);
    frame.PageControl1->setCurrentWidget(frame.tsMasterConfig);
    type(frame, QStringLiteral("edALLOWED_OVERTIME_HOURS"), QStringLiteral("10"));
    type(frame, QStringLiteral("edALLOWED_DOUBLTIME_HOURS2"), QStringLiteral("6"));
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    click(frame.btnUpdate);
    EXPECT_DOUBLE_EQ(branchValue("OVER_TIME_RATE").toDouble(), 1.75);
    EXPECT_DOUBLE_EQ(branchValue("ALLOWED_OVERTIME_HOURS").toDouble(), 10);
    EXPECT_DOUBLE_EQ(branchValue("ALLOWED_DOUBLTIME_HOURS").toDouble(), 6);
    EXPECT_FALSE(frame.btnUpdate->isEnabled());

    // A working day with 2 double-time hours and a weekend day with 8.
    BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    branch.DailyWorkHourCount = Money::fromInt(8);
    const int monday = toDayNumber(QDate(Year, 4, 6));
    std::vector<TimeSheetDay> days(2);
    for (auto [day, first, hours] : {std::tuple(0, 1, 2), std::tuple(5, 3, 8)}) {
        TimeSheetDay& row = days[size_t(day ? 1 : 0)];
        row.WorkedDate = monday + day;
        row.Period1Type = first;
        row.Period2Type = 9;
        row.TotalHours = Money::fromInt(hours);
    }
    const SalaryDayCounts counts = DayCounter(EmployeePayData{}, branch, days).CountPeriodDays();
    EXPECT_EQ(counts.DblTime, Money::fromInt(1));
    EXPECT_EQ(counts.Overtime, Money());
}

// A category's number emptied by "." is saved by Post.
TEST_F(PayrollConfig, APeriodEmptiesACategory)
{
    TfrPayDbConfig& frame = config();
    frame.PageControl1->setCurrentWidget(frame.TabSheet1);
    type(frame, QStringLiteral("edVACATION_EXPENSE_CAT"), QStringLiteral("4200"));
    click(frame.btnPost2);
    EXPECT_EQ(value(QStringLiteral("SELECT VACATION_EXPENSE_CAT FROM COMPANY")).toInt(), 4200);
    auto* edit = frame.findChild<DBEdit*>(QStringLiteral("edVACATION_EXPENSE_CAT"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Period);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(frame.btnPost2->isEnabled());
    click(frame.btnPost2);
    EXPECT_TRUE(value(QStringLiteral("SELECT VACATION_EXPENSE_CAT FROM COMPANY")).isNull());
}

// OkToClose: nothing pending answers -1 without a question; Save true saves
// the branch and company settings and answers 1.
TEST_F(PayrollConfig, OkToCloseSavesPendingSettings)
{
    TfrPayDbConfig& frame = config();
    {
        ScopedDialogScript none;
        EXPECT_EQ(frame.OkToClose(false), -1);
        none->verifyFinished();
    }
    type(frame, QStringLiteral("edWEEKLY_HOURS"), QStringLiteral("44"));
    type(frame, QStringLiteral("edMNGMNT_LEAVE_ALLOWED_TO_CARRY"), QStringLiteral("12"));
    EXPECT_EQ(frame.OkToClose(true), 1);
    EXPECT_EQ(branchValue("WEEKLY_HOURS").toInt(), 44);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT CAST(MNGMNT_LEAVE_ALLOWED_TO_CARRY AS DOUBLE PRECISION) FROM COMPANY")).toDouble(), 12);
    EXPECT_EQ(frame.OkToClose(false), -1);
}

// The branch and company rows are saved together: a company row the book
// refuses leaves the branch row as it was, and both changes pending.
TEST_F(PayrollConfig, ARefusedCompanyRowLeavesTheBranchRowAsItWas)
{
    const int before = branchValue("WEEKLY_HOURS").toInt();
    book.conn().execute(QStringLiteral("CREATE EXCEPTION E_NO_COMPANY 'The company row is locked'"));
    book.conn().execute(QStringLiteral("CREATE TRIGGER T_NO_COMPANY FOR COMPANY BEFORE UPDATE AS BEGIN EXCEPTION E_NO_COMPANY; END"));
    TfrPayDbConfig& frame = config();
    type(frame, QStringLiteral("edWEEKLY_HOURS"), QStringLiteral("36"));
    type(frame, QStringLiteral("edMNGMNT_LEAVE_ALLOWED_TO_CARRY"), QStringLiteral("9"));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The company row is locked")}});
    click(frame.btnUpdate);
    script->verifyFinished();
    EXPECT_EQ(branchValue("WEEKLY_HOURS").toInt(), before);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_GT(dmMis->cdsBranches->changeCount(), 0);
    EXPECT_EQ(shown(frame, QStringLiteral("edWEEKLY_HOURS")), QStringLiteral("36"));
}

// A holiday on 10 April with two more days shows 10, 11 and 12 April as
// holidays in the summary as soon as it is posted, before Update; one of
// another year is not listed.
TEST_F(PayrollConfig, APostedHolidayShowsInTheSummaryAtOnce)
{
    TfrPayPrefrence& frame = preferences();
    // A new holiday starts on today, not on the picker's earliest day.
    click(frame.DBNavigator1->button(DBNavigator::Button::Insert));
    EXPECT_EQ(frame.findChild<TDBDateTimePicker*>(QStringLiteral("dtpTHE_DATE"))->date(), QDate::currentDate());
    click(frame.DBNavigator1->button(DBNavigator::Button::Cancel));
    const auto addHoliday = [&](const QDate& date, const char* days) {
        click(frame.DBNavigator1->button(DBNavigator::Button::Insert));
        type(frame, QStringLiteral("edDESCRIPTION"), QStringLiteral("Feast"));
        typeDate(frame, date);
        type(frame, QStringLiteral("edADDITIONAL"), QString::fromLatin1(days));
        click(frame.DBNavigator1->button(DBNavigator::Button::Post));
    };
    addHoliday(QDate(Year, 4, 10), "2");
    addHoliday(QDate(Year + 1, 5, 3), "0");
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_HOLIDAYS")).toInt(), 0);
    ClientDataSet& days = *dmExtra->cdsYearDays;
    for (int d = 9; d <= 13; ++d) {
        const QDate date(Year, 4, d);
        const bool listed = days.locate(QStringLiteral("DayNo"), toDayNumber(date));
        EXPECT_EQ(listed && F(days, "Holiday").asBoolean(), d >= 10 && d <= 12) << d;
    }
    EXPECT_FALSE(days.locate(QStringLiteral("DayNo"), toDayNumber(QDate(Year + 1, 5, 3))));
    EXPECT_EQ(frame.DBGrid2->model()->rowCount(), days.recordCount());
    click(frame.btnUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_HOLIDAYS")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT ADDITIONAL FROM BRANCH_HOLIDAYS WHERE THE_DATE = '%1'")
                        .arg(QDate(Year, 4, 10).toString(Qt::ISODate)))
                  .toInt(),
              2);
}

// Closing with an unsaved holiday: Cancel keeps the frame, No drops the
// holiday and lets the frame go.
TEST_F(PayrollConfig, ClosingWithAnUnsavedHoliday)
{
    TfrPayPrefrence& frame = preferences();
    click(frame.DBNavigator1->button(DBNavigator::Button::Insert));
    type(frame, QStringLiteral("edDESCRIPTION"), QStringLiteral("Feast"));
    typeDate(frame, QDate(Year, 6, 1));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
        EXPECT_FALSE(frame.OkToClose());
        script->verifyFinished();
    }
    EXPECT_GT(dmExtra->cdsBranchHolidays->changeCount(), 0);
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
    EXPECT_TRUE(frame.OkToClose());
    script->verifyFinished();
    EXPECT_EQ(dmExtra->cdsBranchHolidays->changeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_HOLIDAYS")).toInt(), 0);
}

// The host's payroll table choice shows the job designations with the list
// locked.
TEST_F(PayrollConfig, TheHostShowsTheJobDesignationsWithTheListLocked)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* host = qobject_cast<TfmHost*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        auto* frame = qobject_cast<TfrPayPrefrence*>(host->Frame());
        ASSERT_NE(frame, nullptr);
        seen = true;
        EXPECT_FALSE(frame->ListBox1->isEnabled());
        EXPECT_EQ(frame->ListBox1->currentRow(), 1);
        EXPECT_EQ(frame->PageControl1->currentWidget(), frame->tsConfigData);
        EXPECT_EQ(frame->dbgDbTbls->dataSource()->dataSet(), dmExtra->cdsEmpDesignations);
        EXPECT_EQ(frame->dbgDbTbls->model()->rowCount(), dmExtra->cdsEmpDesignations->recordCount());
        host->done(0);
    });
    TfmHost host;
    host.ConfigPayrollDataBase(1);
    EXPECT_TRUE(seen);
}

// A job designation added on the code-table page reaches the book with the
// page's Update; an evaluation code dropped with its Cancel does not.
TEST_F(PayrollConfig, CodeTablesAreSavedByTheirUpdate)
{
    TfrPayPrefrence& frame = preferences();
    frame.PageControl1->setCurrentWidget(frame.tsConfigData);
    const auto add = [&](int item, const char* text) {
        QListWidget* list = frame.ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(item)).center());
        click(frame.DBNavigator2->button(DBNavigator::Button::Insert));
        typeIntoCell(*frame.dbgDbTbls, "DESCRIPTION", QString::fromLatin1(text));
    };
    const int codes = value(QStringLiteral("SELECT COUNT(*) FROM PA_EVALUATIONS")).toInt();
    add(0, "Outstanding");
    EXPECT_TRUE(frame.btnTblCancel->isEnabled());
    click(frame.btnTblCancel);
    add(1, "Accountant");
    EXPECT_EQ(frame.dbgDbTbls->dataSource()->dataSet(), dmExtra->cdsEmpDesignations);
    click(frame.btnTblUpdate);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM PA_EMP_DESIGNATIONS")).toString(), QStringLiteral("Accountant"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_EVALUATIONS")).toInt(), codes);
    EXPECT_FALSE(frame.btnTblUpdate->isEnabled());
}

// In Arabic the general configuration reads right to left; the weekly
// hours changed and saved, then the preferences open on the holidays.
TEST_F(PayrollConfig, ArabicGeneralConfigurationAndHolidays)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrPayDbConfig& frame = config();
    EXPECT_EQ(frame.PageControl1->layoutDirection(), Qt::RightToLeft);
    for (int page = 0; page < frame.PageControl1->count(); ++page)
        EXPECT_TRUE(writesArabic(frame.PageControl1->tabText(page))) << frame.PageControl1->tabText(page).toStdString();
    EXPECT_TRUE(writesArabic(frame.btnUpdate->text()));
    // Every caption of the general page reads Arabic.
    for (QLabel* label : frame.tsMasterConfig->findChildren<QLabel*>())
        if (!label->text().trimmed().isEmpty()) {
            EXPECT_TRUE(writesArabic(label->text())) << label->text().toStdString();
        }
    type(frame, QStringLiteral("edWEEKLY_HOURS"), QStringLiteral("45"));
    click(frame.btnUpdate);
    EXPECT_EQ(branchValue("WEEKLY_HOURS").toInt(), 45);
    TfrPayPrefrence& holidays = preferences();
    EXPECT_EQ(holidays.PageControl1->currentWidget(), holidays.tsHolidays);
    EXPECT_EQ(holidays.PageControl1->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(holidays.PageControl1->tabText(0)));
    EXPECT_TRUE(writesArabic(holidays.btnUpdate->text()));
    // The holidays and the summary are headed in Arabic.
    for (DBGrid* grid : {holidays.DBGrid1, holidays.DBGrid2})
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_TRUE(writesArabic(title)) << title.toStdString();
        }
}
}
