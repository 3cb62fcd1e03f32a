// The pay period dialog offscreen on fresh books: a new period from the
// plain entry, its end by type, the save, a duplicate offered for dropping,
// a period a level-1 user may only look at, and the dialog in Arabic.

#include "foundation/Globals.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/ui/PayPeriodForm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class PayPeriodDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
                " VALUES (3, 1, 1, '2019-03-01', 43555, '2019-03-31', 0)");
        book.addCalendarYear(2019);
        book.createLedger();
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        book.logIn(1);
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        // Dates typed by their digits.
        Globals::ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    }
    void TearDown() override
    {
        CurUserIsDbAdmin = CurUserIsBranchManager = CurUserIsDepHead = false;
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
        Globals::ShortDateFormat = savedDateFormat;
    }
    const QString savedDateFormat = Globals::ShortDateFormat;
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    QString periodsStored()
    {
        QStringList rows;
        DbQuery query(book.conn(), QStringLiteral("SELECT START_DATE, LAST_DATE, PERIOD_TYPE FROM PA_PAY_PERIODS ORDER BY START_DATE"));
        for (query.open(); !query.eof(); query.next())
            rows << query.value(0).toDate().toString(Qt::ISODate) + QLatin1Char('/')
                        + fromDayNumber(query.value(1).toInt()).toString(Qt::ISODate) + QLatin1Char('/') + query.value(2).toString();
        return rows.join(QLatin1Char(' '));
    }

    // Runs the plain entry; `drive` works the dialog once it is shown.
    qint64 newPeriod(const std::function<void(TfmPayPeriod&)>& drive)
    {
        QTimer::singleShot(0, [drive] {
            auto* dialog = qobject_cast<TfmPayPeriod*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            drive(*dialog);
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
        });
        return NewPayPeriod(nullptr);
    }

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
};

// A date typed into a picker section by section and the picker left for
// the period number, as a user does.
void typeDate(QDateEdit* picker, const QDate& day)
{
    picker->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(picker->window()));
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, picker->height() / 2));
    const std::pair<QDateTimeEdit::Section, QString> sections[] = {{QDateTimeEdit::DaySection, day.toString(QStringLiteral("dd"))},
                                                                   {QDateTimeEdit::MonthSection, day.toString(QStringLiteral("MM"))},
                                                                   {QDateTimeEdit::YearSection, day.toString(QStringLiteral("yyyy"))}};
    for (const auto& [section, digits] : sections) {
        picker->setSelectedSection(section);
        QTest::keyClicks(picker, digits);
    }
    QWidget* elsewhere = picker->window()->findChild<QWidget*>(QStringLiteral("dbedPeriodId"));
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    QApplication::processEvents();
}

// The type `code` picked as the user does: the list opened, its row
// (found by the description the list shows) reached and Enter pressed.
void pickCode(DBLookupComboBox* box, int code)
{
    ClientDataSet& rows = *box->listSource()->dataSet();
    QString description;
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        if (rows.valueAt(recNo, rows.fieldByName(QStringLiteral("CODE"))).toInt() == code)
            description = rows.valueAt(recNo, rows.fieldByName(QStringLiteral("DESCRIPTION"))).toString();
    const int row = box->findText(description);
    ASSERT_GE(row, 0) << code;
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}
}

// The new period starts the day after the last one and shows its own days;
// a monthly period from 15 March ends 14 April, a weekly one from a Monday
// the Sunday after; Update stores it and hands back its key.
TEST_F(PayPeriodDialog, ANewPeriodEndsByItsTypeAndIsSaved)
{
    struct Case {
        int type;
        QDate start, last;
    };
    const Case cases[] = {{1, QDate(2019, 4, 15), QDate(2019, 5, 14)}, {4, QDate(2019, 4, 1), QDate(2019, 4, 7)},
                          {2, QDate(2019, 4, 16), QDate(2019, 4, 30)}, {3, QDate(2019, 4, 1), QDate(2019, 4, 14)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ScopedDialogScript none;
        execute("DELETE FROM PA_PAY_PERIODS WHERE PERIOD_ID <> 3");
        extra->cdsPayPeriods->refresh();
        QDate shownStart, shownLast;
        const qint64 id = newPeriod([&](TfmPayPeriod& dialog) {
            shownStart = dialog.dtpStarting->date();
            shownLast = dialog.dtpEnding->date();
            typeDate(dialog.dtpStarting, c.start);
            pickCode(dialog.dbluPeriodType, c.type);
            EXPECT_EQ(dialog.dtpStarting->date(), c.start);
            EXPECT_EQ(dialog.dtpEnding->date(), c.last);
            QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
        });
        EXPECT_EQ(shownStart, QDate(2019, 4, 1));
        EXPECT_EQ(shownLast, QDate(2019, 4, 30));
        EXPECT_GT(id, 0);
        EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LAST_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1").arg(id)).toInt(),
                  toDayNumber(c.last));
        none->verifyFinished();
    }
    EXPECT_TRUE(report->cdsPayPeriodLu->locate(QStringLiteral("PERIOD_ID"), extra->cdsPayPeriods->fieldByName(QStringLiteral("PERIOD_ID")).value()));
}

// A new period takes the fiscal year and ledger period that hold its days,
// also when its start is typed into another month; a period outside every
// fiscal year says so and keeps neither, rather than another year's.
TEST_F(PayPeriodDialog, ANewPeriodTakesTheYearAndPeriodOfItsDays)
{
    const auto stored = [&](qint64 id) {
        return readValue(book.conn(), QStringLiteral("SELECT COALESCE(CAST(FISCAL_YEAR AS VARCHAR(10)), '-') || ' '"
                                                     " || COALESCE(CAST(PERIOD AS VARCHAR(10)), '-') FROM PA_PAY_PERIODS"
                                                     " WHERE PERIOD_ID = %1")
                                          .arg(id))
            .toString();
    };
    const QString year2019 = QString::number(toDayNumber(QDate(2019, 1, 1)));
    {
        ScopedDialogScript none;
        const qint64 id = newPeriod([](TfmPayPeriod& dialog) {
            typeDate(dialog.dtpStarting, QDate(2019, 6, 1));
            QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
        });
        EXPECT_EQ(stored(id), year2019 + QStringLiteral(" 2019-06-30"));
        none->verifyFinished();
    }
    execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
            " VALUES (9, 1, 1, '2019-12-01', 43830, '2019-12-31', 0)");
    extra->cdsPayPeriods->refresh();
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("No fiscal year holds the days of this pay period yet")}});
    const qint64 id = newPeriod([](TfmPayPeriod& dialog) {
        EXPECT_EQ(dialog.dtpStarting->date(), QDate(2020, 1, 1));
        EXPECT_EQ(dialog.dbluYear->currentText(), QString());
        EXPECT_EQ(dialog.dbluPeriod->currentText(), QString());
        QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    });
    EXPECT_EQ(stored(id), QStringLiteral("- -"));
    script->verifyFinished();
}

// A new period with the days of a stored one: the refusal is shown and the
// period may be dropped; nothing more is stored.
TEST_F(PayPeriodDialog, ADuplicateNewPeriodIsShownAndMayBeDropped)
{
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Pay period already exists")},
                               {DialogKind::YesNoCancel, QStringLiteral("it has to be deleted"), DialogAnswer::Yes}});
    const QString before = periodsStored();
    const qint64 id = newPeriod([&](TfmPayPeriod& dialog) {
        typeDate(dialog.dtpStarting, QDate(2019, 3, 1));
        EXPECT_EQ(dialog.dtpEnding->date(), QDate(2019, 3, 31));
        QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(id, 0);
    EXPECT_EQ(periodsStored(), before);
    EXPECT_EQ(extra->cdsPayPeriods->changeCount(), 0);
    script->verifyFinished();
}

// A stored period whose change the book refuses: the refusal is shown, no
// deletion is offered and the dialog stays for correcting.
TEST_F(PayPeriodDialog, AnEditedPeriodsRefusalIsShownWithoutDeletion)
{
    execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, POSTED)"
            " VALUES (4, 1, 1, '2019-04-01', 43585, '2019-04-30', 0)");
    extra->cdsPayPeriods->refresh();
    ASSERT_TRUE(extra->cdsPayPeriods->locate(QStringLiteral("PERIOD_ID"), 4));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Pay period already exists")}});
    TfmPayPeriod dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeDate(dialog.dtpStarting, QDate(2019, 3, 1));
    typeDate(dialog.dtpEnding, QDate(2019, 3, 31));
    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    script->verifyFinished();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT START_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 4")).toDate(),
              QDate(2019, 4, 1));
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(extra->cdsPayPeriods->changeCount(), 0);
}

// A level-1 user who heads nothing looks at a period but cannot change it;
// a branch manager of no branch may change a period of no branch.
TEST_F(PayPeriodDialog, ALevelOneUserSeesThePeriodReadOnly)
{
    execute("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 1");
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
    CurUserIsBranchManager = CurUserIsDepHead = false;
    ScopedDialogScript none;
    ASSERT_TRUE(extra->cdsPayPeriods->locate(QStringLiteral("PERIOD_ID"), 3));
    TfmPayPeriod dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.dtpStarting->date(), QDate(2019, 3, 1));
    EXPECT_FALSE(dialog.dtpStarting->isEnabled());
    EXPECT_FALSE(dialog.dbluPeriodType->isEnabled());
    typeDate(dialog.dtpEnding, QDate(2019, 3, 20));
    EXPECT_EQ(extra->cdsPayPeriods->state(), DataSetState::Browse);
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    EXPECT_TRUE(dialog.btnClose->isEnabled());
    QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LAST_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 3")).toInt(), 43555);
}

// In Arabic, from the plain entry: the caption and buttons in Arabic, right
// to left, the dates still read left to right; a new monthly period saved.
TEST_F(PayPeriodDialog, ANewPeriodInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ScopedDialogScript none;
    const qint64 id = newPeriod([](TfmPayPeriod& dialog) {
        EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(writesArabic(dialog.windowTitle())) << dialog.windowTitle().toStdString();
        EXPECT_TRUE(writesArabic(dialog.btnUpdate->text()));
        EXPECT_EQ(dialog.dtpStarting->layoutDirection(), Qt::LeftToRight);
        // Every caption of the form reads Arabic.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_TRUE(writesArabic(label->text())) << label->text().toStdString();
            }
        QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    });
    EXPECT_GT(id, 0);
    EXPECT_EQ(periodsStored(), QStringLiteral("2019-03-01/2019-03-31/1 2019-04-01/2019-04-30/1"));
    // Its ledger period is the one of its own days.
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT PERIOD FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1").arg(id)).toDate(),
              QDate(2019, 4, 30));
    none->verifyFinished();
}
