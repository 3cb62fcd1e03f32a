/*
 * Drives the calculator frame and the yearly planner through their widgets, found by object name,
 * with typed keys and button clicks as a user would give them. Expected error boxes are scripted
 * before the action that raises them and checked off afterwards. Locales are set explicitly
 * wherever numbers are typed, so results do not depend on the machine. The fixture starts the
 * program for each test and ends any translation after it.
 */
#include "foundation/Translate.h"
#include "foundation/ui/CalculatorFrame.h"
#include "foundation/ui/YearlyPlanForm.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Finds a widget by type and object name. A function that returns a value cannot use ASSERT_NE, so
// a wrong name is reported here and null still goes back to the caller, which dereferences it.
template <class Widget>
Widget* child(const QWidget& parent, const QString& name)
{
    auto* widget = parent.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// Empties the edit and sends the keys one by one, so the edit's key handling and validation see
// each of them; setText() would go past a validator.
void typeInto(QLineEdit* edit, const QString& keys)
{
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, keys);
}

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endTranslation(); }

    FoundationTestHome home;
};
}

TEST_F(CalculatorTest, TheAnswerOfTypedOperandsFollowsTheOperationThatIsDown)
{
    // Answers are rounded to four decimals and lose trailing zeros: 10 / 3 gives 3.3333, 2 / 3
    // gives 0.6667, and 1.5 * 1.5 gives 2.25. The minus and plus rows cover negative answers and a
    // negative operand.
    const struct {
        const char* button;
        QString first;
        QString second;
        QString answer;
    } cases[] = {
        {"sbDivide", u"10"_s, u"3"_s, u"3.3333"_s},
        {"sbDivide", u"2"_s, u"3"_s, u"0.6667"_s},
        {"sbMultip", u"1.5"_s, u"1.5"_s, u"2.25"_s},
        {"sbMinus", u"1"_s, u"3"_s, u"-2"_s},
        {"sbPlus", u"-0.5"_s, u"0.25"_s, u"-0.25"_s},
    };
    TfrCalcuator frame;
    frame.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    frame.show();
    // A fresh frame has addition pressed and "0.0" as its result; the test of dividing by zero
    // relies on that start value.
    EXPECT_TRUE(child<QToolButton>(frame, u"sbPlus"_s)->isChecked());
    EXPECT_EQ(child<QLineEdit>(frame, u"Edit3"_s)->text(), u"0.0"_s);
    for (const auto& c : cases) {
        typeInto(child<QLineEdit>(frame, u"Edit1"_s), c.first);
        child<QToolButton>(frame, QString::fromLatin1(c.button))->click();
        typeInto(child<QLineEdit>(frame, u"Edit2"_s), c.second);
        child<QPushButton>(frame, u"BitBtn1"_s)->click();
        EXPECT_EQ(child<QLineEdit>(frame, u"Edit3"_s)->text(), c.answer) << c.button;
        // The operation buttons exclude each other, so after each click exactly one tool button
        // may be down.
        int down = 0;
        for (const QToolButton* button : frame.findChildren<QToolButton*>())
            down += button->isChecked() ? 1 : 0;
        EXPECT_EQ(down, 1);
    }
}

TEST_F(CalculatorTest, OperandsTakeDigitsOneLocaleSeparatorAndALeadingMinusOnly)
{
    TfrCalcuator frame;
    frame.setLocale(QLocale(QLocale::German, QLocale::Germany));
    frame.show();
    QLineEdit* edit = child<QLineEdit>(frame, u"Edit1"_s);
    // Traced key by key: "a" is dropped, the first "." becomes the German comma, and the second
    // ".", the blank and the trailing "-" are dropped. That leaves 12,345.
    typeInto(edit, u"1a2.3.4 5-"_s);
    EXPECT_EQ(edit->text(), u"12,345"_s);
    // The minus is accepted only in front of the first digit. After typing it the cursor stands
    // just behind it, so Backspace removes the minus and nothing else.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, u"-"_s);
    EXPECT_EQ(edit->text(), u"-12,345"_s);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), u"12,345"_s);
}

TEST_F(CalculatorTest, DividingByZeroIsRefusedAndTheResultStays)
{
    TfrCalcuator frame;
    frame.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    typeInto(child<QLineEdit>(frame, u"Edit1"_s), u"5"_s);
    typeInto(child<QLineEdit>(frame, u"Edit2"_s), u"0"_s);
    child<QToolButton>(frame, u"sbDivide"_s)->click();
    // The script must exist before the click that opens the error box; verifyFinished() then fails
    // if the box did not come.
    ScopedDialogScript script({{DialogKind::Error, u"Can not divide by zero"_s}});
    child<QPushButton>(frame, u"BitBtn1"_s)->click();
    script->verifyFinished();
    EXPECT_EQ(child<QLineEdit>(frame, u"Edit3"_s)->text(), u"0.0"_s);
}

TEST_F(CalculatorTest, InArabicTheStripAndThePlannerAreArabicRightToLeft)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    ASSERT_TRUE(ArabicMode);
    TfrCalcuator frame;
    // The frame has not been shown at this point, so its captions are already translated by
    // construction.
    EXPECT_EQ(child<QPushButton>(frame, u"BitBtn1"_s)->text(), u"النتيجة"_s);
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);

    TfmYearlyPlan plan;
    plan.show();
    EXPECT_EQ(plan.windowTitle(), u"الخطة السنوية"_s);
    EXPECT_EQ(child<QRadioButton>(plan, u"rbWeekDay3"_s)->text(), u"الثلاثاء"_s);
    EXPECT_EQ(plan.layoutDirection(), Qt::RightToLeft);
    // The bar would start on 6 May and end on 5 May. DrawBar() reports the wrong order in Arabic
    // and returns false.
    ScopedDialogScript script({{DialogKind::Error, u"تاريخ \"من\" أكبر من تاريخ \"إلى\""_s}});
    EXPECT_FALSE(plan.DrawBar(QDate(2024, 5, 6), QDate(2024, 5, 5), Qt::red));
    script->verifyFinished();
    // Grabbing makes the grid paint itself, so the drawing code runs in the right-to-left layout
    // too.
    EXPECT_FALSE(child<QWidget>(plan, u"YP"_s)->grab().isNull());
}

TEST_F(CalculatorTest, ThePlannerAverageCostPageWorksBothWays)
{
    TfmYearlyPlan plan;
    plan.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    plan.show();
    // 10 pieces at 5 and 30 pieces at 1 cost 50 + 30 = 80 for 40 pieces, an average of 2.
    const QList<std::pair<QString, QString>> inputs = {{u"q1"_s, u"10"_s}, {u"c1"_s, u"5"_s},
                                                       {u"q2"_s, u"30"_s}, {u"c2"_s, u"1"_s}};
    for (const auto& [name, value] : inputs)
        typeInto(child<QLineEdit>(plan, name), value);
    child<QPushButton>(plan, u"btnCalculateAv"_s)->click();
    EXPECT_EQ(child<QLineEdit>(plan, u"tc1"_s)->text(), u"80"_s);
    EXPECT_EQ(child<QLineEdit>(plan, u"tq"_s)->text(), u"40"_s);
    EXPECT_EQ(child<QLineEdit>(plan, u"ac"_s)->text(), u"2"_s);

    // Works backwards from a wanted average of 4 over the same 40 pieces. The share at cost 5 is
    // (4 - 1) / (5 - 1) = 3/4, so 30 pieces, leaving 10 at cost 1. The total is 150 + 10 = 160.
    typeInto(child<QLineEdit>(plan, u"ac"_s), u"4"_s);
    child<QPushButton>(plan, u"btnGoBack"_s)->click();
    EXPECT_EQ(child<QLineEdit>(plan, u"Oq1"_s)->text(), u"30"_s);
    EXPECT_EQ(child<QLineEdit>(plan, u"Oq2"_s)->text(), u"10"_s);
    EXPECT_EQ(child<QLineEdit>(plan, u"tc2"_s)->text(), u"160"_s);

    // No mix of the costs 5 and 1 can average 9, so the request is refused and the quantities of
    // the previous calculation remain.
    typeInto(child<QLineEdit>(plan, u"ac"_s), u"9"_s);
    ScopedDialogScript script({{DialogKind::Error, u"must lie between the two unit costs"_s}});
    child<QPushButton>(plan, u"btnGoBack"_s)->click();
    script->verifyFinished();
    EXPECT_EQ(child<QLineEdit>(plan, u"Oq1"_s)->text(), u"30"_s);
}

TEST_F(CalculatorTest, ThePlannerMovesByYearAndStartsItsWeekOnTheChosenDay)
{
    TfmYearlyPlan plan;
    plan.show();
    const int thisYear = QDate::currentDate().year();
    EXPECT_EQ(plan.Year(), thisYear);
    EXPECT_EQ(plan.WeekStart(), 1);
    QWidget* grid = child<QWidget>(plan, u"YP"_s);

    child<QPushButton>(plan, u"btnLeft"_s)->click();
    EXPECT_EQ(plan.Year(), thisYear - 1);
    // A left click on the grid goes back a year like btnLeft, and a right click goes forward like
    // btnRight. Counted from this year the steps are -1, -2, -1 and 0.
    QTest::mouseClick(grid, Qt::LeftButton);
    EXPECT_EQ(plan.Year(), thisYear - 2);
    QTest::mouseClick(grid, Qt::RightButton);
    child<QPushButton>(plan, u"btnRight"_s)->click();
    EXPECT_EQ(plan.Year(), thisYear);
    EXPECT_EQ(child<QLabel>(plan, u"lblYear"_s)->text(), QString::number(thisYear));

    child<QRadioButton>(plan, u"rbWeekDay2"_s)->click();
    EXPECT_EQ(plan.WeekStart(), 2);

    // From 30 December to 2 January the bar would cross into the next year, which the planner
    // refuses.
    ScopedDialogScript script({{DialogKind::Error, u"do not fall in the same year"_s}});
    EXPECT_FALSE(plan.DrawBar(QDate(thisYear, 12, 30), QDate(thisYear + 1, 1, 2), Qt::red));
    script->verifyFinished();
    // A bar may cross months: 30 January to 2 March touches three of them and still counts as one
    // entry. The size of 1 also shows that the refused bar was not kept.
    EXPECT_TRUE(plan.DrawBar(QDate(thisYear, 1, 30), QDate(thisYear, 3, 2), Qt::blue));
    EXPECT_EQ(plan.Bars().size(), 1);
    EXPECT_FALSE(grid->grab().isNull());
}
