// The year working calendar window, offscreen, in Arabic and in English.

#include "foundation/Translate.h"
#include "payroll/ui/YearCalandForm.h"
#include "platform/core/DayNumber.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

// A branch weekend of Friday and Saturday and a holiday on Thursday 19
// March 2026: the window lies right to left with Arabic headings, the
// weekend columns yellow on red, the holiday white on blue.
TEST(YearCaland, TheYearRightToLeftInArabic)
{
    LedgerBook book;
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });

    TfmYearCaland form;
    BranchWorkTime branch;
    branch.WeeklyWorkDaysCount = 5;
    branch.FirstDayOfTheWeek = 7;
    form.ShowYear(2026, branch, {{toDayNumber(QDate(2026, 3, 19)), 0}});
    form.show();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.StringGrid1->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.PC->tabText(0), QStringLiteral("2026"));
    EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), QStringLiteral("إ"));
    EXPECT_EQ(form.StringGrid1->item(3, 0)->text(), QStringLiteral("مارس"));
    EXPECT_EQ(form.StringGrid1->item(11, 0)->text(), QStringLiteral("نوفمبر"));
    const QTableWidgetItem* friday = form.StringGrid1->item(3, 5);
    EXPECT_EQ(friday->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(friday->foreground().color(), QColor(255, 255, 0));
    const QTableWidgetItem* holiday = form.StringGrid1->item(3, 25);
    EXPECT_EQ(holiday->text(), QStringLiteral("H"));
    EXPECT_EQ(holiday->background().color(), QColor(0, 0, 255));
    EXPECT_EQ(form.StringGrid1->item(3, 7)->text(), QStringLiteral("1"));
    EXPECT_EQ(form.StringGrid1->item(3, 7)->background().color(), QColor(Qt::white));
    // The whole year shows at once: no column or month off the window.
    QApplication::processEvents();
    EXPECT_EQ(form.StringGrid1->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(form.StringGrid1->verticalScrollBar()->maximum(), 0);
    const QFontMetrics metrics(form.StringGrid1->font());
    EXPECT_GE(form.StringGrid1->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("28")));
}

// In English, with the dictionaries loaded as the program keeps them, the
// months and days keep their English names.
TEST(YearCaland, TheMonthsInEnglishWithTheDictionariesLoaded)
{
    LedgerBook book;
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    ArabicMode = false;

    TfmYearCaland form;
    form.ShowYear(2026, BranchWorkTime{}, {});
    EXPECT_EQ(form.StringGrid1->item(1, 0)->text(), QStringLiteral("January"));
    EXPECT_EQ(form.StringGrid1->item(12, 0)->text(), QStringLiteral("December"));
    EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), QStringLiteral("M"));
}
