/*
 * Checks the small helper windows: remembered values, list arrangement, password confirmation,
 * related records, year, period and date choice, and progress. Some tests open a window modally
 * and answer it through whenModal, while others call the form's methods or send its signals
 * directly and then read its public members. The fixture starts the program before a test and ends
 * a translation after it. Expected messages are scripted before the action that raises them and
 * verified straight after it.
 */
#include "foundation/ApplicData.h"
#include "foundation/PrevUsedValues.h"
#include "foundation/Translate.h"
#include "foundation/ui/ConfirmPasWrd.h"
#include "foundation/ui/ListArrangeForm.h"
#include "foundation/ui/ListLookupCombo.h"
#include "foundation/ui/PrevUsedVals.h"
#include "foundation/ui/ProgressForm.h"
#include "foundation/ui/ReleatedRecordsForm.h"
#include "foundation/ui/SelectDateForm.h"
#include "foundation/ui/SelectYearPeriodForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString Section = u"PREV_USED_VALUES"_s;

class SmallDialogTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endTranslation(); }

    FoundationTestHome home;
};

QString stored(const QString& screen)
{
    // Reads the settings directly, so the tests see what was really written and not what the
    // object under test still holds in memory.
    return ApplicData::SettingsStore().readString(Section, screen);
}
}

TEST_F(SmallDialogTest, ValuesUsedBeforeAreKeptPerControlInTheOrderFirstAdded)
{
    // The text holds one block per control, "@control:", followed by entries of the form key=text,
    // each closed by "[|]". The extra "]" at the end is dropped on loading, as the next check
    // shows.
    ApplicData::SettingsStore().writeString(Section, u"frExpenses"_s,
                                            u"@dbluApprovedBy:12=Branch manager[|]7=Accountant[|]]"_s);
    PrevUsedValues values;
    values.Initilize(u"frExpenses"_s);
    EXPECT_EQ(values.FormContValues, u"@dbluApprovedBy:12=Branch manager[|]7=Accountant[|]"_s);

    // Entering a control makes its block the current one; the adding and picking that follow apply
    // to that block.
    values.ContEnter(u"dbluApprovedBy"_s);
    values.AddControlValue(u"7"_s, u"Accountant"_s); // there already
    values.AddControlValue(u"7"_s, u"Chief accountant"_s); // same key, other text: a second entry
    EXPECT_EQ(values.ControlEntries().size(), 3);
    // A key can have several entries, and picking goes by key alone: the first one, Accountant,
    // wins over Chief accountant.
    values.PickEntry(u"7"_s);
    EXPECT_EQ(values.SelectedVal, u"Accountant"_s);

    values.ContEnter(u"dbluExpenseAccCat"_s);
    // The choice made for the previous control must not be taken for this one's, so changing
    // control clears it.
    EXPECT_TRUE(values.SelectedKey.isEmpty());
    values.AddControlValue(u"3"_s, u"Travel"_s);
    EXPECT_TRUE(values.FormContValues.startsWith(u"@dbluApprovedBy:"_s));
    // Finalize writes the blocks back to the settings; the entries just added are not looked for
    // there before this call.
    values.Finalize();
    EXPECT_EQ(stored(u"frExpenses"_s), u"@dbluApprovedBy:12=Branch manager[|]7=Accountant[|]7=Chief accountant[|]"
                                       "@dbluExpenseAccCat:3=Travel[|]"_s);

    values.Initilize(u"frExpenses"_s);
    values.ContEnter(u"dbluExpenseAccCat"_s);
    values.ContEnter(u"dbluApprovedBy"_s); // the block left goes to the end, before the current one
    EXPECT_TRUE(values.FormContValues.endsWith(u"@dbluExpenseAccCat:3=Travel[|]"_s));
    values.Finalize();
    // Finalize puts the current control's block last. The approver block, which stood first when
    // loaded, therefore now follows the expense block: the order of blocks follows the visits, and
    // no entry is lost.
    EXPECT_TRUE(stored(u"frExpenses"_s).startsWith(u"@dbluExpenseAccCat:3=Travel[|]@dbluApprovedBy:12="_s));
}

TEST_F(SmallDialogTest, TheValueListPicksOnADoubleClickAndLeavesTheKeyOtherwise)
{
    ApplicData::SettingsStore().writeString(Section, u"frOrders"_s, u"@dbluVendor:5=Acme[|]9=Bolt Co[|]5=Acme Ltd[|]"_s);
    TfmPrevUsedVals form;
    form.Initilize(u"frOrders"_s);
    whenModal<TfmPrevUsedVals>([](TfmPrevUsedVals& shown) {
        EXPECT_EQ(shown.lvValues->rowCount(), 3);
        // The row clicked reads "Acme Ltd", but the form takes just its key, 5, and looks the text
        // up again. That finds the first entry with the key, so "Acme" is expected.
        emit shown.lvValues->cellDoubleClicked(2, 1); // the second entry of key 5
    });
    form.ShowValues(u"dbluVendor"_s);
    EXPECT_EQ(form.SelectedKey, u"5"_s);
    EXPECT_EQ(form.SelectedVal, u"Acme"_s);

    // Closing the list without a choice keeps the key from the earlier one.
    whenModal<TfmPrevUsedVals>([](TfmPrevUsedVals& shown) { shown.reject(); });
    form.ShowValues(u"dbluVendor"_s);
    EXPECT_EQ(form.SelectedKey, u"5"_s);
    // No answer is registered for this call, so it has to return by itself without opening the
    // window.
    form.ShowValues(u"dbluNothingYet"_s); // no entries: nothing shows
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SmallDialogTest, TheArrangementWindowMovesAndRemovesItemsAndRestoresTheGivenList)
{
    TfmListArrange form;
    form.setItems({{u"Basic"_s, 1}, {u"Housing"_s, 2}, {u"Transport"_s, 3}});
    form.lbItems->setCurrentRow(2);
    // Transport climbs from row 2 to 1 and then to 0, and the third call leaves it there. The
    // selection moves along with the item, which is why repeated calls act on the same one.
    form.MoveUp();
    EXPECT_EQ(form.lbItems->currentRow(), 1);
    form.MoveUp();
    form.MoveUp(); // the first stays first
    EXPECT_EQ(form.items().first().tag, 3);
    form.lbItems->setCurrentRow(2);
    // The order is now Transport, Basic, Housing. Removing Housing at row 2 leaves two items, and
    // the selection falls back to row 1.
    form.RemoveItem(); // the last of three: the new last is selected
    EXPECT_EQ(form.lbItems->count(), 2);
    EXPECT_EQ(form.lbItems->currentRow(), 1);
    // Brings back the list last given to setItems, undoing both the moves and the removal: Basic,
    // Housing, Transport, with Housing at index 1 again.
    form.NoTranslation();
    EXPECT_EQ(form.items().size(), 3);
    EXPECT_EQ(form.items()[1].text, u"Housing"_s);

    form.setItems({{u"Only"_s, 9}});
    form.lbItems->setCurrentRow(0);
    form.RemoveItem();
    EXPECT_EQ(form.lbItems->count(), 0);
    // Qt's value for no current row, expected once the last item is gone.
    EXPECT_EQ(form.lbItems->currentRow(), -1);
}

TEST_F(SmallDialogTest, APasswordIsConfirmedOnlyWhenTypedTwiceTheSameAndNotEmpty)
{
    const struct {
        QString first, second;
        // The message expected on refusal; an empty one marks the case that must be accepted.
        QString refusal;
    } cases[] = {
        {u"s3cret"_s, u"secret"_s, u"password and the confirmed password are not the same"_s},
        {{}, {}, u"An empty password is not accepted"_s},
        {u"s3cret"_s, u"s3cret"_s, {}},
    };
    for (const auto& c : cases) {
        TfmConfirmPasWrd form;
        form.show();
        form.Edit1->setText(c.first);
        form.Edit2->setText(c.second);
        ScopedDialogScript script;
        if (!c.refusal.isEmpty())
            script->expect({DialogKind::Message, c.refusal});
        form.btnSetClick();
        script->verifyFinished();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.refusal.isEmpty()) << c.first.toStdString();
        // PassWord is filled on acceptance alone. After a refusal it stays empty, so a caller
        // cannot pick up a text that was not confirmed.
        EXPECT_EQ(form.PassWord, c.refusal.isEmpty() ? c.first : QString());
    }
}

TEST_F(SmallDialogTest, RelatedRecordsNarrowTheKindsAndOpenTheLinksOfTheKindChosen)
{
    ClientDataSet links, kinds;
    links.fieldDefs().add(u"ENTRY_ID"_s, FieldType::LargeInt);
    links.createDataSet();
    // The dataset gets its structure and is closed again, so that finding it active later shows
    // that the form opened it.
    links.close();
    kinds.fieldDefs().add(u"CODE"_s, FieldType::Integer);
    kinds.fieldDefs().add(u"DESCRIPTION"_s, FieldType::String, 30);
    kinds.createDataSet();
    for (int code : {20, 23, 25, 31})
        kinds.appendRecord({code, u"Kind %1"_s.arg(code)});
    QList<qint64> opened;
    // The form is handed both datasets and a function to call with the chosen code. They are
    // declared before it and so outlive it.
    TfmReleatedRecords form(links, kinds, [&](qint64 code) { opened << code; });
    form.show();
    EXPECT_TRUE(links.active());
    // From 21 to 25 keeps kinds 23 and 25 and leaves out 20 and 31.
    form.edFrom->setValue(21);
    form.edTo->setValue(25);
    EXPECT_EQ(kinds.recordCount(), 2);
    form.edFrom->setValue(25); // from 25 to 25: no filter
    EXPECT_EQ(kinds.recordCount(), 4);
    // Index 3 is kind 31, which is in the list because equal bounds have just switched the filter
    // off.
    form.dbluTables->setCurrentIndex(3);
    emit form.dbluTables->activated(3);
    EXPECT_EQ(opened, QList<qint64>{31});
    form.accept();
    // Closing the window closes the links dataset it opened.
    EXPECT_FALSE(links.active());
}

TEST_F(SmallDialogTest, YearPeriodAndDatePickersHandBackWhatWasChosen)
{
    ClientDataSet years, periods;
    years.fieldDefs().add(u"FISCAL_YEAR_START"_s, FieldType::Date);
    years.fieldDefs().add(u"YearDate"_s, FieldType::String, 10);
    years.createDataSet();
    years.appendRecord({QDate(2025, 1, 1), u"2025"_s});
    years.appendRecord({QDate(2024, 1, 1), u"2024"_s});
    periods.fieldDefs().add(u"END_DATE"_s, FieldType::Date);
    periods.fieldDefs().add(u"DESCRIPTION"_s, FieldType::String, 20);
    periods.createDataSet();
    periods.appendRecord({QDate(2024, 1, 31), u"January"_s});
    periods.appendRecord({QDate(2024, 2, 29), u"February"_s});
    TfmSelectYearPeriod form(years, periods);
    // The combos are keyed by date while they show a text: 1 January 2024 selects "2024" and moves
    // the years dataset to record 2.
    form.dbluYear->setKeyValue(QDate(2024, 1, 1));
    form.dbluPeriod->setKeyValue(QDate(2024, 2, 29));
    EXPECT_EQ(form.dbluYear->currentText(), u"2024"_s);
    EXPECT_EQ(years.recNo(), 2);
    EXPECT_EQ(form.dbluPeriod->keyValue().toDate(), QDate(2024, 2, 29));
    // The other direction: the index sent with the signal, 0, sets the key to the end of January.
    emit form.dbluPeriod->activated(0);
    EXPECT_EQ(form.dbluPeriod->keyValue().toDate(), QDate(2024, 1, 31));

    TfmSelectDate date;
    date.MonthCalendar1->setSelectedDate(QDate(2024, 3, 15));
    whenModal<TfmSelectDate>([](TfmSelectDate& shown) {
        shown.MonthCalendar1->setSelectedDate(QDate(2024, 3, 20));
        // Selecting a date does not by itself close the window; the calendar's activated signal,
        // sent by a double click or Enter, is what accepts it.
        emit shown.MonthCalendar1->activated(QDate(2024, 3, 20));
    });
    EXPECT_EQ(date.exec(), QDialog::Accepted);
    EXPECT_EQ(date.MonthCalendar1->selectedDate(), QDate(2024, 3, 20));
}

TEST_F(SmallDialogTest, TheProgressWindowStepsAndKeepsTheProgramAnswering)
{
    TfmProgress progress;
    progress.ProgressBar1->setMaximum(10);
    progress.Step = 4;
    progress.show();
    EXPECT_TRUE(progress.Timer1->isActive());
    EXPECT_EQ(progress.Timer1->interval(), 1000);
    // Each call adds Step to the bar, so two calls give 4 + 4 = 8, still below the maximum of 10.
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.ProgressBar1->value(), 8);
    progress.Timer1->stop();
    progress.close();
}

// The date window speaks the interface language: its title through the
// caption dictionary, its month and day names (and the week's first day)
// in the language's own words, the selected day's cell marked.
TEST_F(SmallDialogTest, TheDateWindowSpeaksTheInterfaceLanguage)
{
    struct Case {
        bool arabic;
        QLocale::Language language;
    };
    // English has to come first, since a translation once started lasts until TearDown.
    for (const Case& each : {Case{false, QLocale::English}, Case{true, QLocale::Arabic}}) {
        SCOPED_TRACE(each.arabic ? "Arabic" : "English");
        if (each.arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
        TfmSelectDate date;
        date.MonthCalendar1->setSelectedDate(QDate(2024, 3, 20));
        date.show();
        const QLocale shown = date.MonthCalendar1->locale();
        // The marked cell is the selected day's.
        auto* days = date.MonthCalendar1->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        const QModelIndexList marked = days->selectionModel()->selectedIndexes();
        ASSERT_EQ(marked.size(), 1);
        // Read through the calendar's own locale, because the cell may show the day in Arabic
        // digits.
        EXPECT_EQ(shown.toInt(marked.first().data().toString()), 20);
        EXPECT_EQ(shown.language(), each.language);
        EXPECT_EQ(date.windowTitle(), TranslateCaption(u"Select a date"_s));
        if (each.arabic) {
            EXPECT_NE(date.windowTitle(), u"Select a date"_s);
            EXPECT_EQ(date.layoutDirection(), Qt::RightToLeft);
            EXPECT_NE(shown.dayName(1, QLocale::ShortFormat), QLocale(QLocale::English).dayName(1, QLocale::ShortFormat));
        }
        date.close();
    }
}

TEST_F(SmallDialogTest, InArabicThePasswordWindowAndItsRefusalAreArabic)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    TfmConfirmPasWrd form;
    form.show();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.windowTitle(), TranslateCaption(u"Password Confirmation"_s));
    EXPECT_NE(form.windowTitle(), u"Password Confirmation"_s);
    // Message texts have a translating function of their own, apart from the one for captions.
    // Both boxes are left empty, so this is the refusal to expect.
    const QString refusal = TranslateMessageText(u"An empty password is not accepted"_s);
    EXPECT_NE(refusal, u"An empty password is not accepted"_s);
    ScopedDialogScript script({{DialogKind::Message, refusal}});
    form.btnSetClick();
    script->verifyFinished();
}
