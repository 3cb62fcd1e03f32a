/*
 * Binds data-aware controls to the accounts dataset through a DataSource and drives them with
 * keys, clicks and focus changes. A control shows its field as the cursor moves, puts the dataset
 * into edit when the user changes something, and hands its value over at once, on leaving, or when
 * a post asks for it, depending on the control. The tests follow that path in both directions,
 * along with refusals, read-only datasets, focus rules, list boxes that draw on a second dataset,
 * and objects freed in an unusual order. Tests that depend on focus wait for an active window
 * first.
 */
#include "tests/platform/ui/AccountsFixture.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/dataset/DataProvider.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// A template because it needs nothing but the two setters. The control only refers to the source,
// which stays with the caller.
template <typename Control>
void bind(Control& control, DataSource& source, const char* field)
{
    control.setDataSource(&source);
    control.setDataField(QString::fromLatin1(field));
}

// The account classes a lookup box picks from (CODE, DESCRIPTION).
struct AccountClasses {
    // Declared before the source, which takes its address and so must be built after it and
    // destroyed before it.
    ClientDataSet classes;
    DataSource source{&classes};

    AccountClasses()
    {
        // Three classes with the keys 1 to 3; an account whose class is another number finds no
        // row here.
        classes.addField(QStringLiteral("CODE"), FieldType::SmallInt);
        classes.addField(QStringLiteral("DESCRIPTION"), FieldType::String, 200);
        classes.createDataSet();
        classes.appendRecord({1, QStringLiteral("ASSETS")});
        classes.appendRecord({2, QStringLiteral("خصوم")});
        classes.appendRecord({3, QStringLiteral("REVENUE")});
    }
};
}

TEST(DbControls, DataSourceTellsTheScreenWhatChangedInOrder)
{
    AccountsFixture f;
    QStringList log;
    auto stateName = [](DataSetState state) {
        switch (state) {
        case DataSetState::Inactive: return QStringLiteral("inactive");
        case DataSetState::Browse: return QStringLiteral("browse");
        case DataSetState::Edit: return QStringLiteral("edit");
        case DataSetState::Insert: return QStringLiteral("insert");
        default: return QStringLiteral("other");
        }
    };
    // A null field means the record as a whole changed, and is logged as plain "data".
    f.source.onDataChange = [&](DataSource&, const Field* field) {
        log << (field ? QStringLiteral("data ") + field->fieldName() : QStringLiteral("data"));
    };
    f.source.onStateChange = [&](DataSource& s) { log << QStringLiteral("state ") + stateName(s.state()); };
    f.source.onUpdateData = [&](DataSource&) { log << QStringLiteral("update"); };
    // The cases run in this order on one fixture, and each starts from the state the one before
    // left: "field" needs the edit, "post" needs the changed field. During a post "update" comes
    // first, while the controls can still write into the record; only then does the state change.
    const struct {
        const char* name;
        std::function<void()> action;
        QStringList expected;
    } cases[] = {
        {"move", [&] { f.accounts.next(); }, {"data"}},
        {"edit", [&] { f.accounts.edit(); }, {"state edit"}},
        {"field", [&] { f.field("NAME").setAsString(QStringLiteral("x")); }, {"data NAME"}},
        {"post", [&] { f.accounts.post(); }, {"update", "state browse", "data"}},
        {"append", [&] { f.accounts.append(); }, {"state insert", "data"}},
        {"cancel", [&] { f.accounts.cancel(); }, {"state browse", "data"}},
        {"read-only", [&] { f.accounts.setReadOnly(true); }, {"state browse"}},
        {"close", [&] { f.accounts.close(); }, {"state inactive", "data"}},
        {"another dataset", [&] { f.source.setDataSet(nullptr); }, {"data", "state inactive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each action, so a list holds that action's notices alone.
        log.clear();
        c.action();
        EXPECT_EQ(log, c.expected);
    }
}

TEST(DbControls, EditFollowsTheCursorAndWritesBackWhenThePostBegins)
{
    // The typed text goes at the end of what the box shows, so " till" makes "Cash till". A
    // read-only dataset and a source without auto edit both have to swallow the typing.
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        bool readOnlyDataSet;
        bool autoEdit;
        QString typed;
        QString stored; // NAME of the first record afterwards
    } cases[] = {
        {"typed", Qt::LeftToRight, false, true, " till", "Cash till"},
        {"Arabic, right to left", Qt::RightToLeft, false, true, " نقدية", "Cash نقدية"},
        {"read-only dataset", Qt::LeftToRight, true, true, "x", "Cash"},
        {"no auto edit", Qt::LeftToRight, false, false, "x", "Cash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsFixture f;
        // Both switches are set before the box is bound, so it meets them from its first key
        // press.
        f.accounts.setReadOnly(c.readOnlyDataSet);
        f.source.setAutoEdit(c.autoEdit);
        DBEdit edit;
        edit.setLayoutDirection(c.direction);
        bind(edit, f.source, "NAME");
        EXPECT_EQ(edit.text(), QStringLiteral("Cash"));
        f.accounts.next();
        EXPECT_EQ(edit.text(), QStringLiteral("Bank"));
        f.accounts.first();

        typeText(&edit, c.typed);
        // A field relabelled or hidden meanwhile leaves the typing alone.
        f.field("NAME").setDisplayLabel(QStringLiteral("Account"));
        f.field("NOTE").setVisible(false);
        // The case expects the typing to be taken exactly when the stored name differs from the
        // original "Cash".
        const bool taken = c.stored != QStringLiteral("Cash");
        EXPECT_EQ(f.accounts.state(), taken ? DataSetState::Edit : DataSetState::Browse);
        EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("Cash")); // not written while typing
        // Post is called only where the typing opened an edit; in the refused cases the dataset is
        // still browsing.
        if (taken)
            f.accounts.post();
        EXPECT_EQ(f.field("NAME").asString(), c.stored);
        // The box must end on the stored text, so a refused "x" may not stay visible either.
        EXPECT_EQ(edit.text(), c.stored);
    }
}

TEST(DbControls, EditLeftWithARefusedValueShowsWhyAndKeepsTheFocus)
{
    AccountsFixture f;
    QWidget window;
    auto* balance = new DBEdit;
    auto* name = new DBEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(balance);
    layout->addWidget(name);
    bind(*balance, f.source, "BALANCE");
    bind(*name, f.source, "NAME");
    window.show();
    window.activateWindow();
    // Without an active window the focus changes below would not be delivered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    balance->setFocus();
    EXPECT_EQ(balance->text(), QStringLiteral("1234.5")); // the field's text while in it
    // Selecting all makes the typed text replace 1234.5 instead of being added to it.
    balance->selectAll();
    typeText(balance, QStringLiteral("12a"));

    // Prepared before the focus moves, since leaving the box is what raises the error.
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("BALANCE")}});
    name->setFocus();
    settleEvents();
    EXPECT_NO_THROW(script->verifyFinished());
    // The focus had already been asked for by the other box; it returns so the user can correct
    // the value.
    EXPECT_EQ(QApplication::focusWidget(), balance);
    EXPECT_EQ(f.field("BALANCE").asString(), QStringLiteral("1234.5"));

    // Escape drops the change; leaving then writes nothing.
    QTest::keyClick(balance, Qt::Key_Escape);
    EXPECT_EQ(balance->text(), QStringLiteral("1234.5"));
    name->setFocus();
    settleEvents();
    EXPECT_EQ(balance->text(), QStringLiteral("1234.50")); // the display text outside
    // The typing opened an edit that Escape in the box does not close, so it is cancelled here and
    // must leave no change behind.
    f.accounts.cancel();
    EXPECT_EQ(f.accounts.changeCount(), 0);
}

// A refusal names the box by the label beside it (whatever lays the label
// out) when the interface language has no caption for the field's own label,
// as a label made from a column name; by the field's label otherwise.
TEST(DbControls, ARefusalNamesTheBoxByItsLabelWhenTheFieldsLabelHasNoCaption)
{
    const QString beside = QStringLiteral("الرصيد المستحق");
    // With no caption the name comes from the label next to the box, or its buddy; with no label
    // to be found, or with a caption, it is the field's own label.
    const struct {
        const char* layout;
        bool captionMissing;
        QString named;
    } cases[] = {
        {"form", true, beside},     {"grid", true, beside},       {"row", true, beside},
        {"buddy", true, beside},    {"none", true, "BALANCE"},    {"grid", false, "BALANCE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + (c.captionMissing ? ", no caption" : ", a caption"));
        const UiCaptionMissing balanceMissing = [](const QString& label) { return label == QLatin1String("BALANCE"); };
        // Set for each case, so a case without a missing caption clears the hook of the one
        // before.
        setUiCaptionMissing(c.captionMissing ? balanceMissing : nullptr);
        AccountsFixture f;
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        auto* balance = new DBEdit;
        // The label ends in a colon that the expected name lacks: the message has to drop it.
        auto* label = new QLabel(beside + u':');
        const QString layout = QString::fromLatin1(c.layout);
        if (layout == QLatin1String("form")) {
            auto* form = new QFormLayout;
            form->addRow(label, balance);
            outer->addLayout(form);
        } else if (layout == QLatin1String("grid")) {
            auto* grid = new QGridLayout;
            grid->addWidget(label, 0, 0);
            grid->addWidget(balance, 0, 1);
            outer->addLayout(grid);
        } else if (layout == QLatin1String("row")) {
            auto* row = new QHBoxLayout;
            row->addWidget(label);
            row->addWidget(balance);
            outer->addLayout(row);
        } else {
            // The label goes below the box here, so its position does not name the box; only the
            // buddy link, where it is set, does.
            outer->addWidget(balance);
            outer->addWidget(label);
            if (layout == QLatin1String("buddy"))
                label->setBuddy(balance);
        }
        // A second box is needed only as somewhere for the focus to go.
        auto* name = new DBEdit;
        outer->addWidget(name);
        bind(*balance, f.source, "BALANCE");
        bind(*name, f.source, "NAME");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        balance->setFocus();
        balance->selectAll();
        typeText(balance, QStringLiteral("abc"));
        ScopedDialogScript script({{DialogKind::Error, u'\'' + c.named + u'\''}});
        name->setFocus();
        settleEvents();
        EXPECT_NO_THROW(script->verifyFinished());
        // Drops the refused text and the open edit before the window and the dataset are destroyed
        // at the end of the pass.
        QTest::keyClick(balance, Qt::Key_Escape);
        f.accounts.cancel();
    }
    // The hook belongs to no object of this test, so it would otherwise still apply to the tests
    // that follow.
    setUiCaptionMissing(nullptr);
}

TEST(DbControls, LookupComboShowsTheListFieldAndWritesTheKey)
{
    AccountsFixture f;
    AccountClasses lists;
    DBLookupComboBox box;
    // The list, its key and its shown field are set before the box is bound, so the first value
    // already finds its row.
    box.setListSource(&lists.source);
    box.setKeyField(QStringLiteral("CODE"));
    box.setListField(QStringLiteral("DESCRIPTION"));
    bind(box, f.source, "CLASS");
    EXPECT_EQ(box.currentText(), QStringLiteral("ASSETS"));
    f.accounts.next();
    EXPECT_EQ(box.currentText(), QStringLiteral("خصوم"));
    f.accounts.next(); // class 9 is not in the list
    // A key without a row shows as no selection, not as the last row shown.
    EXPECT_EQ(box.currentIndex(), -1);
    f.accounts.first();

    // A pick by key opens the edit and writes the key at once: CLASS goes from 1 to 2 without
    // waiting for a post.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentText(), QStringLiteral("خصوم"));
    EXPECT_EQ(f.accounts.state(), DataSetState::Edit);
    EXPECT_EQ(f.field("CLASS").asInteger(), 2);

    // Delete makes the field null, which the post below must not turn back into a value.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(f.field("CLASS").isNull());
    f.accounts.post();
    EXPECT_TRUE(f.field("CLASS").isNull());

    // A list row renamed shows at once; a read-only dataset refuses a pick.
    lists.classes.setRecNo(3);
    lists.classes.edit();
    lists.classes.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("INCOME"));
    lists.classes.post();
    f.accounts.next();
    f.accounts.setReadOnly(true);
    // A combo box would move its selection by itself on this key; the box has to stay on the
    // field's row when the dataset cannot be edited.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.currentText(), QStringLiteral("خصوم"));
    EXPECT_EQ(f.field("CLASS").asInteger(), 2);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(f.field("CLASS").asInteger(), 2);
    EXPECT_EQ(box.itemText(2), QStringLiteral("INCOME"));
}

// A list read in packets (a long list of parts): the box shows and offers
// a row far beyond the rows read first, as does a grid's picking column of
// a lookup field over it.
TEST(DbControls, LookupsOverAListReadInPacketsSeeEveryRowOfIt)
{
    struct Numbered : DataProvider {
        int next = 0;
        // A full fetch is a packet without a limit, started from the first row.
        DataPacket fetch(ClientDataSet& target) override { return fetchPacket(target, -1, true); }
        DataPacket fetchPacket(ClientDataSet&, int count, bool restart) override
        {
            // Restarting rewinds the position; otherwise the next packet goes on where the last
            // one stopped.
            if (restart)
                next = 0;
            DataPacket packet;
            for (const auto& [name, type] : {std::pair("CODE", FieldType::Integer), std::pair("DESCRIPTION", FieldType::String)}) {
                FieldDef def;
                def.name = QString::fromLatin1(name);
                def.type = type;
                // Only the text field has a length; the integer field is given 0.
                def.size = type == FieldType::String ? 40 : 0;
                packet.fields.append(def);
            }
            // A negative count means no limit. With packets of 100 the 250 rows arrive as 100, 100
            // and 50.
            for (int read = 0; (count < 0 || read < count) && next < 250; ++read) {
                DataPacket::Row row;
                // Counted up before it is used, so the codes run from 1 to 250.
                ++next;
                row.values = {QVariant(next), QVariant(QStringLiteral("Part %1").arg(next))};
                packet.rows.push_back(std::move(row));
            }
            return packet;
        }
        int applyUpdates(ClientDataSet&, int) override { return 0; }
    };
    // Declared before the dataset that keeps a pointer to it, so it is destroyed later.
    Numbered provider;
    ClientDataSet parts;
    parts.setProvider(&provider);
    parts.setPacketRecords(100);
    parts.open();
    DataSource partsSource(&parts);

    ClientDataSet lines;
    lines.addField(QStringLiteral("PART_ID"), FieldType::Integer);
    Field& name = lines.addField(QStringLiteral("PartName"), FieldType::String, 40, FieldKind::Lookup);
    name.setLookup(QStringLiteral("PART_ID"), &parts, QStringLiteral("CODE"), QStringLiteral("DESCRIPTION"));
    lines.createDataSet();
    // Part 240 lies in the third packet, beyond the 100 rows that opening reads.
    lines.appendRecord({240});
    DataSource linesSource(&lines);
    // Asking for the choices has to read the remaining packets first, or it would offer 100.
    EXPECT_EQ(DataSetTableModel::lookupChoices(name).size(), 250);

    for (const bool bound : {false, true}) {
        // Starts the list over before each pass, because the pass before has read it to its end.
        parts.refresh();
        // Guards the test itself: with all rows already read, a box that never asks for more would
        // pass too.
        ASSERT_TRUE(parts.hasMoreRows());
        DBLookupComboBox box;
        box.setListSource(&partsSource);
        box.setKeyField(QStringLiteral("CODE"));
        box.setListField(QStringLiteral("DESCRIPTION"));
        if (bound)
            bind(box, linesSource, "PART_ID");
        // The box has to offer the full list whether or not a field value makes it search.
        EXPECT_EQ(box.count(), 250) << (bound ? "bound" : "a choice of the screen's own");
        // Without a field there is no key to look up, so nothing is selected although the list is
        // full.
        EXPECT_EQ(box.currentText(), bound ? QStringLiteral("Part 240") : QString());
    }
}

// A box bound to no field (a choice of the screen's own, as a store to
// list): the row the user picks stays and names its key; Delete clears it.
TEST(DbControls, LookupComboWithoutAFieldKeepsTheUsersPick)
{
    AccountClasses lists;
    DBLookupComboBox box;
    box.setListSource(&lists.source);
    box.setKeyField(QStringLiteral("CODE"));
    box.setListField(QStringLiteral("DESCRIPTION"));
    // Set by code and before the spy exists; activated reports only what the user does.
    box.setCurrentIndex(0);
    QSignalSpy picked(&box, &QComboBox::activated);
    QTest::keyClick(&box, Qt::Key_Down);
    // One key press must count as exactly one pick by the user.
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(box.currentText(), QStringLiteral("خصوم"));
    // The key comes from the row's CODE and not from its position, which is 1.
    EXPECT_EQ(box.keyValue().toInt(), 2);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(box.keyValue().isNull());
}

// The drop-down opens on the box's own value, or on the first row when the
// box is empty, wherever the list dataset's cursor was left (a list walked
// to its end when it was opened).
TEST(DbControls, TheDropDownOpensOnTheBoxsValueOrTheFirstRow)
{
    // Says whether the list rows exist when the box is bound or arrive only afterwards.
    enum Filled { Before, After };
    // The list holds codes 1 to 3 in rows 0 to 2 and codes 10 to 59 in rows 3 to 52, so 59 is
    // expected in row 52. Code 9 falls in the gap and, like an empty value, opens on row 0.
    const struct {
        const char* name;
        QVariant value;
        Filled filled;
        int highlighted;
    } cases[] = {{"a value", 2, Before, 1},
                 {"a value far down", 59, Before, 52},
                 {"no value", QVariant(), Before, 0},
                 {"a value not listed", 9, Before, 0},
                 {"a value, list filled after the box was bound", 2, After, 1},
                 {"no value, list filled after the box was bound", QVariant(), After, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsFixture f;
        AccountClasses lists;
        // Emptied before the box is bound, so the box first meets a list without rows and has to
        // find its value when they come.
        if (c.filled == After)
            lists.classes.emptyDataSet();
        QWidget page;
        auto* box = new DBLookupComboBox(&page);
        box->setListSource(&lists.source);
        box->setKeyField(QStringLiteral("CODE"));
        box->setListField(QStringLiteral("DESCRIPTION"));
        bind(*box, f.source, "CLASS");
        f.accounts.edit();
        f.field("CLASS").setValue(c.value);
        f.accounts.post();
        // The same keys are added again once the account has its value, so the expected row does
        // not depend on when the list was filled.
        if (c.filled == After) {
            lists.classes.appendRecord({1, QStringLiteral("ASSETS")});
            lists.classes.appendRecord({2, QStringLiteral("LIABILITIES")});
            lists.classes.appendRecord({3, QStringLiteral("REVENUE")});
        }
        // More rows than the drop-down shows at once.
        for (int code = 10; code < 60; ++code)
            lists.classes.appendRecord({code, QStringLiteral("CLASS %1").arg(code)});
        // Leaves the list's cursor on its last row, so a highlight taken from the cursor would be
        // wrong in each case.
        lists.classes.last();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        box->setFocus();
        box->showPopup();
        QApplication::processEvents();
        EXPECT_EQ(box->view()->currentIndex().row(), c.highlighted);
        QAbstractItemView* shown = box->view();
        // The highlighted row must also be scrolled into sight, which matters for row 52.
        EXPECT_TRUE(shown->viewport()->rect().intersects(shown->visualRect(shown->currentIndex())));
        box->hidePopup();
    }
}

namespace {
void turnWheel(QWidget& over)
{
    // The middle of the widget, so the event lies inside it at whatever size the layout gave it.
    const QPointF at(over.width() / 2.0, over.height() / 2.0);
    // A vertical turn of -120 is one notch of an ordinary wheel towards the user, which moves a
    // combo box one item on.
    QWheelEvent wheel(at, over.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent directly to the widget, so no window system has to deliver it; sendEvent leaves the
    // event with its owner, here the stack.
    QApplication::sendEvent(&over, &wheel);
}
}

// The wheel over a list box the user is not in scrolls the page around it
// and leaves the box's choice alone; in the box, it turns the list.
TEST(DbControls, TheWheelTurnsOnlyTheListBoxWithTheFocus)
{
    AccountClasses lists;
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* box = new DBLookupComboBox;
    box->setListSource(&lists.source);
    box->setKeyField(QStringLiteral("CODE"));
    box->setListField(QStringLiteral("DESCRIPTION"));
    auto* texts = new DBComboBox;
    texts->addItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
    auto* other = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(texts);
    layout->addWidget(other);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    box->setCurrentIndex(0);
    texts->setCurrentIndex(0);
    // The focus is parked on a plain edit, so neither list box has it for the first two turns.
    other->setFocus();
    turnWheel(*box);
    turnWheel(*texts);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(texts->currentIndex(), 0);
    box->setFocus();
    // The same turn that did nothing before now moves the choice by one row, from 0 to 1.
    turnWheel(*box);
    EXPECT_EQ(box->currentIndex(), 1);
}

// A new record shows empty in every control, not as the record the cursor
// was on; cancelled, the controls show that record again.
TEST(DbControls, ControlsShowANewRecordEmpty)
{
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append ? "append" : "insert");
        AccountsFixture f;
        AccountClasses lists;
        DBEdit edit;
        bind(edit, f.source, "NAME");
        DBLookupComboBox box;
        box.setListSource(&lists.source);
        box.setKeyField(QStringLiteral("CODE"));
        box.setListField(QStringLiteral("DESCRIPTION"));
        bind(box, f.source, "CLASS");
        // Moves to Bank first, so an old text left showing would be noticed.
        f.accounts.next();
        ASSERT_EQ(edit.text(), QStringLiteral("Bank"));
        ASSERT_EQ(box.currentText(), QStringLiteral("خصوم"));
        // Both ways of starting a record must blank the controls: append adds at the end, insert
        // before the current record.
        append ? f.accounts.append() : f.accounts.insert();
        EXPECT_EQ(edit.text(), QString());
        EXPECT_EQ(box.currentIndex(), -1);
        // Nothing was typed, so cancelling only has to bring the controls back to Bank and its
        // class.
        f.accounts.cancel();
        EXPECT_EQ(edit.text(), QStringLiteral("Bank"));
        EXPECT_EQ(box.currentText(), QStringLiteral("خصوم"));
    }
}

TEST(DbControls, CheckBoxReadsAndWritesOneAndZero)
{
    // Only the value 1 counts as checked in ACTIVE: an empty field and the value 2 both show
    // unchecked, and a click on them writes 1. CLOSED holds true or false and is written as such.
    const struct {
        const char* field;
        QVariant stored;
        bool checked;
        QString written; // after a click
    } cases[] = {
        {"ACTIVE", 1, true, "0"},
        {"ACTIVE", 0, false, "1"},
        {"ACTIVE", QVariant(), false, "1"},
        {"ACTIVE", 2, false, "1"},
        {"CLOSED", true, true, "False"},
        {"CLOSED", QVariant(), false, "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        AccountsFixture f;
        f.accounts.edit();
        f.field(c.field).setValue(c.stored);
        // Posted, so the cancel further down returns to this value and not to the fixture's own.
        f.accounts.post();
        DBCheckBox box;
        bind(box, f.source, c.field);
        EXPECT_EQ(box.isChecked(), c.checked);
        box.click();
        // The click writes to the field at once; the edit it opened is still pending.
        EXPECT_EQ(f.field(c.field).asString(), c.written);
        f.accounts.cancel();
        // After the cancel the box must read the field again and drop the tick the click gave it.
        EXPECT_EQ(box.isChecked(), c.checked);

        f.accounts.setReadOnly(true);
        // A check box toggles itself when clicked, so on a read-only dataset the old state has to
        // be put back.
        box.click();
        EXPECT_EQ(box.isChecked(), c.checked);
    }
}

TEST(DbControls, RadioGroupReadsAndWritesItemValues)
{
    // Item n stands for values[n]: class 2 with the values 1, 2, 3 is item 1. A class outside the
    // values, or an empty one, selects no item, yet a click still writes.
    const struct {
        QStringList values;
        QVariant stored;   // CLASS
        int itemIndex;
        int clicked;
        QString written;
    } cases[] = {
        {{"1", "2", "3"}, 2, 1, 2, "3"},
        {{"1", "2", "3"}, 9, -1, 0, "1"},
        {{"1", "2", "3"}, QVariant(), -1, 1, "2"},
        {{}, 2, -1, 0, ""}, // without values the captions are written: not a number
    };
    for (const auto& c : cases) {
        AccountsFixture f;
        f.accounts.edit();
        f.field("CLASS").setValue(c.stored);
        // Bound while the value is only set and not posted, so the group has to read the record as
        // it is being edited.
        DBRadioGroup group;
        group.setItems({QStringLiteral("Assets"), QStringLiteral("Liabilities"), QStringLiteral("Revenue")});
        group.setValues(c.values);
        bind(group, f.source, "CLASS");
        EXPECT_EQ(group.itemIndex(), c.itemIndex);
        ScopedDialogScript script;
        // The caption "Assets" cannot become a number for CLASS, so the click ends in an error
        // that names the field.
        if (c.values.isEmpty())
            script->expect({DialogKind::Error, QStringLiteral("CLASS")});
        // The buttons are taken in the order they were made, which is the order of the items.
        group.findChildren<QRadioButton*>()[c.clicked]->click();
        EXPECT_NO_THROW(script->verifyFinished());
        EXPECT_EQ(f.field("CLASS").asString(), c.values.isEmpty() ? QStringLiteral("2") : c.written);
        // A refused click must not leave its button on: the group goes back to what the field
        // holds, here no item.
        EXPECT_EQ(group.itemIndex(), c.values.isEmpty() ? -1 : c.clicked);
    }

    AccountsFixture f;
    DBRadioGroup byCaption;
    // No values are set here either, but NAME is a text field, so the caption itself can be
    // stored.
    byCaption.setItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
    bind(byCaption, f.source, "NAME");
    EXPECT_EQ(byCaption.value(), QStringLiteral("Cash"));
    byCaption.findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("Bank"));
}

TEST(DbControls, NavigatorEnablesItsButtonsByState)
{
    using B = DBNavigator::Button;
    const DBNavigator::Buttons moves = B::First | B::Prior | B::Next | B::Last;
    // Opening an edit swaps Edit for Post and Cancel but leaves the moves and Delete on. An empty
    // dataset offers Insert alone, and a read-only one nothing but moves.
    const struct {
        const char* name;
        std::function<void(ClientDataSet&)> setUp;
        DBNavigator::Buttons enabled;
    } cases[] = {
        {"first", [](ClientDataSet& ds) { ds.first(); }, B::Next | B::Last | B::Insert | B::Delete | B::Edit},
        {"middle", [](ClientDataSet& ds) { ds.setRecNo(2); }, moves | B::Insert | B::Delete | B::Edit},
        {"last", [](ClientDataSet& ds) { ds.last(); }, B::First | B::Prior | B::Insert | B::Delete | B::Edit},
        {"editing", [](ClientDataSet& ds) { ds.edit(); }, B::Next | B::Last | B::Insert | B::Delete | B::Post | B::Cancel},
        {"inserting", [](ClientDataSet& ds) { ds.setRecNo(2); ds.insert(); }, moves | B::Insert | B::Delete | B::Post | B::Cancel},
        {"read-only", [](ClientDataSet& ds) { ds.setReadOnly(true); }, B::Next | B::Last},
        {"empty", [](ClientDataSet& ds) { ds.emptyDataSet(); }, B::Insert},
        {"closed", [](ClientDataSet& ds) { ds.close(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsFixture f;
        DBNavigator navigator;
        navigator.setDataSource(&f.source);
        // Applied after the navigator is bound, so its buttons have to follow the change and not
        // just the state at binding.
        c.setUp(f.accounts);
        // Refresh is in no expected set, so it must be off in each case; this dataset has no
        // provider.
        for (B which : {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh})
            EXPECT_EQ(navigator.button(which)->isEnabled(), c.enabled.testFlag(which)) << int(which);
    }
}

// Refresh reads the rows again from the dataset's provider: a dataset
// made in memory has none, and does not offer it.
TEST(DbControls, NavigatorOffersRefreshOnlyWithAProvider)
{
    struct Rows : DataProvider {
        int fetches = 0;
        DataPacket packet;
        DataPacket fetch(ClientDataSet&) override
        {
            // Counts the calls, which is how the test sees that Refresh really went back to the
            // provider.
            ++fetches;
            return packet;
        }
        int applyUpdates(ClientDataSet&, int) override { return 0; }
    };
    AccountsFixture f;
    Rows rows;
    // The provider hands out the accounts' own rows, so the second dataset must end with as many
    // records.
    rows.packet = f.accounts.data();
    DBNavigator navigator;
    navigator.setDataSource(&f.source);
    EXPECT_FALSE(navigator.button(DBNavigator::Button::Refresh)->isEnabled());

    ClientDataSet read;
    DataSource source{&read};
    read.setProvider(&rows);
    read.open();
    // Moving the navigator to another source has to work out its buttons again for the new
    // dataset.
    navigator.setDataSource(&source);
    ASSERT_TRUE(navigator.button(DBNavigator::Button::Refresh)->isEnabled());
    navigator.button(DBNavigator::Button::Refresh)->click();
    // One fetch for opening and one for the click.
    EXPECT_EQ(rows.fetches, 2);
    EXPECT_EQ(read.recordCount(), f.accounts.recordCount());
}

TEST(DbControls, NavigatorButtonsActOnTheDataSetAndDeleteAsksFirst)
{
    AccountsFixture f;
    DBNavigator navigator;
    navigator.setDataSource(&f.source);
    DBEdit name;
    bind(name, f.source, "NAME");

    navigator.button(DBNavigator::Button::Last)->click();
    EXPECT_EQ(f.accounts.recNo(), 3);
    navigator.button(DBNavigator::Button::Edit)->click();
    typeText(&name, QStringLiteral("!"));
    // The text was still only in the box; the post asks the bound controls for their values first.
    navigator.button(DBNavigator::Button::Post)->click(); // the typed text goes with the post
    EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("نقدية!"));

    // The answers are used in order: the first Delete is declined and keeps three records, the
    // second is confirmed and leaves two.
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Delete record?"), DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("Delete record?"), DialogAnswer::Yes}});
    navigator.button(DBNavigator::Button::Delete)->click();
    EXPECT_EQ(f.accounts.recordCount(), 3);
    navigator.button(DBNavigator::Button::Delete)->click();
    EXPECT_EQ(f.accounts.recordCount(), 2);
    EXPECT_NO_THROW(script->verifyFinished());

    // A handler may stop an action.
    navigator.beforeAction = [](DBNavigator&, DBNavigator::Button which) {
        // An AbortError stops the action quietly: it does not reach the test, and no record is
        // inserted.
        if (which == DBNavigator::Button::Insert)
            throw AbortError();
    };
    navigator.button(DBNavigator::Button::Insert)->click();
    EXPECT_EQ(f.accounts.state(), DataSetState::Browse);
}

TEST(DbControls, TimePickerShowsTheTimeOfDayAndWritesItBack)
{
    AccountsFixture f;
    TDBDateTimePicker picker;
    picker.setKind(TDBDateTimePicker::Kind::Time);
    picker.setFormat(QStringLiteral("HH:MM"));
    // Watches from before the binding, so a signal sent for merely showing a record would be
    // counted.
    QSignalSpy changes(&picker, &TDBDateTimePicker::changed);
    bind(picker, f.source, "CALL_TIME");
    // After HH the picker takes MM as minutes, so the field's 09:30 reads as such.
    EXPECT_EQ(picker.text(), QStringLiteral("09:30"));
    f.accounts.next();
    EXPECT_EQ(picker.text(), QStringLiteral("14:05"));
    f.accounts.next(); // null: day 0, midnight
    // An empty time shows as day 0, 30-12-1899, at midnight, yet showing it may neither start an
    // edit nor count as a change.
    EXPECT_EQ(picker.dateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(f.accounts.state(), DataSetState::Browse);
    EXPECT_EQ(changes.count(), 0);
    f.accounts.first();

    // Up acts on the first section, so 09:30 becomes 10:30 and the minutes stay.
    QTest::keyClick(&picker, Qt::Key_Up); // the hour
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(f.accounts.state(), DataSetState::Edit);
    f.accounts.post();
    EXPECT_EQ(f.field("CALL_TIME").asTime(), QTime(10, 30));

    f.accounts.setReadOnly(true);
    // On a read-only dataset the step must be undone in the picker too, and without a signal.
    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(picker.text(), QStringLiteral("10:30"));
    EXPECT_EQ(f.field("CALL_TIME").asTime(), QTime(10, 30));
}

// A date picker over a date and time (a voucher's entry time) keeps the
// time of day when its format changes after the field is shown (as the
// Arabic switch of a frame does) and the user then picks another day.
TEST(DbControls, ADatePickerKeepsTheTimeOfDayThroughAFormatChange)
{
    ClientDataSet vouchers;
    vouchers.addField(QStringLiteral("ENTERED_ON"), FieldType::DateTime);
    vouchers.createDataSet();
    // The seconds are set so that a time cut down to minutes would be noticed as well.
    vouchers.appendRecord({QDateTime(QDate(2026, 12, 16), QTime(8, 29, 23))});
    DataSource source(&vouchers);
    TDBDateTimePicker entered;
    bind(entered, source, "ENTERED_ON");
    // Set only after the field is shown: the new format has no time in it, and the picker must
    // still hold the full value.
    entered.setFormat(QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(entered.dateTime(), QDateTime(QDate(2026, 12, 16), QTime(8, 29, 23)));
    entered.setFocus();
    QTest::keyClick(&entered, Qt::Key_Up); // the day
    vouchers.post();
    // The day went from 16 to 17 while 08:29:23, which the picker never showed in this format,
    // came through the post.
    EXPECT_EQ(vouchers.fieldByName(QStringLiteral("ENTERED_ON")).asDateTime(), QDateTime(QDate(2026, 12, 17), QTime(8, 29, 23)));
}

// A picker that blanks an empty date: blank on an empty row while another
// control has the focus, the usual day 0 while it has it (so the user
// picks from there), blank again when left untouched, which leaves the
// field empty; a dated row shows its date either way, and a date typed
// into an empty row stays shown. A picker that does not blank keeps the
// text its form gave it.
TEST(DbControls, APickerBlanksAnEmptyDateWhileItHasNoFocus)
{
    AccountsFixture f;
    QWidget form;
    auto* opened = new TDBDateTimePicker(&form);
    auto* other = new DBEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(opened);
    layout->addWidget(other);
    opened->setFormat(QStringLiteral("dd-MM-yyyy"));
    bind(*opened, f.source, "OPENED");
    bind(*other, f.source, "NAME");
    // Turned on after the binding, while a dated row is showing, and must not disturb that date.
    opened->setBlankWhenEmpty(true);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    EXPECT_EQ(opened->text(), QStringLiteral("15-01-2024"));
    f.accounts.next(); // OPENED empty
    // Compared trimmed, so blank means nothing visible rather than an exactly empty text.
    EXPECT_EQ(opened->text().trimmed(), QString());
    opened->setFocus();
    EXPECT_EQ(opened->text(), QStringLiteral("30-12-1899"));
    other->setFocus();
    EXPECT_EQ(opened->text().trimmed(), QString());
    // Passing through the picker showed day 0 for a while; that must not have been written as a
    // date.
    EXPECT_TRUE(f.field("OPENED").isNull());
    EXPECT_EQ(f.accounts.state(), DataSetState::Browse);

    opened->setFocus();
    QTest::keyClick(opened, Qt::Key_Up); // the day
    other->setFocus();
    // One step up from 30-12-1899. The row is no longer empty, so the date stays visible after the
    // focus has gone.
    EXPECT_EQ(opened->text(), QStringLiteral("31-12-1899"));
    EXPECT_EQ(f.field("OPENED").asDate(), QDate(1899, 12, 31));

    // A picker that does not blank keeps the text its form gave its lowest
    // value through the rows and the focus.
    auto* given = new TDBDateTimePicker(&form);
    layout->addWidget(given);
    // Qt shows the special text when the value equals the minimum, so day 0 is made the minimum
    // for empty rows to show "--".
    given->setMinimumDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    given->setSpecialValueText(QStringLiteral("--"));
    bind(*given, f.source, "OPENED");
    // Stores the date stepped to above before the cursor moves on.
    f.accounts.post();
    f.accounts.next(); // the third row: OPENED empty
    given->setFocus();
    other->setFocus();
    EXPECT_EQ(given->text(), QStringLiteral("--"));

    // An empty date clicked into takes a whole date typed from its day.
    ASSERT_TRUE(f.field("OPENED").isNull());
    QTest::mouseClick(opened, Qt::LeftButton, {}, QPoint(opened->width() / 2, opened->height() / 2));
    // Typed without separators: each full section passes the typing on to the next, giving 15, 03
    // and 2031. The click must therefore leave the typing at the day.
    QTest::keyClicks(opened, QStringLiteral("15032031"));
    other->setFocus();
    EXPECT_EQ(f.field("OPENED").asDate(), QDate(2031, 3, 15));
}

// A picker with a calendar: a press on its text keeps the day (Qt alone
// would step it down), a press on its arrow opens the calendar.
TEST(DbControls, APickerWithACalendarKeepsItsDayWhenItsTextIsPressed)
{
    ClientDataSet heads;
    heads.addField(QStringLiteral("END_BY"), FieldType::Date);
    heads.createDataSet();
    heads.appendRecord({QDate(2069, 1, 15)});
    DataSource source(&heads);
    QWidget form;
    auto* end = new TDBDateTimePicker(&form);
    bind(*end, source, "END_BY");
    end->setFormat(QStringLiteral("dd-MM-yyyy"));
    end->setCalendarPopup(true);
    // The form has no layout, so the size is fixed by hand; the clicks below depend on where text
    // and arrow lie.
    end->resize(300, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The middle of the picker is on its text, well away from the arrow.
    QTest::mouseClick(end, Qt::LeftButton, {}, end->rect().center());
    EXPECT_EQ(end->date(), QDate(2069, 1, 15));
    EXPECT_TRUE(end->hasFocus());
    // Six pixels from the right edge is on the arrow, which opens the calendar and must not change
    // the day either.
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(end->width() - 6, end->height() / 2));
    EXPECT_TRUE(end->calendarWidget()->isVisible());
    EXPECT_EQ(end->date(), QDate(2069, 1, 15));
}

// On a form laid out right to left, whether made so before the picker or
// switched after it, the date reads day first as on any other form.
TEST(DbControls, ADatePickerReadsLeftToRightOnARightToLeftForm)
{
    AccountsFixture f;
    // A child normally takes its direction from its parent, so both orders are tried: a form
    // already right to left, and one switched once the picker exists.
    for (const bool switchedAfter : {false, true}) {
        QWidget form;
        if (!switchedAfter)
            form.setLayoutDirection(Qt::RightToLeft);
        auto* opened = new TDBDateTimePicker(&form);
        opened->setFormat(QStringLiteral("dd-MM-yyyy"));
        bind(*opened, f.source, "OPENED");
        if (switchedAfter)
            switchLayoutDirection(&form, true);
        // The direction and the text are checked separately, since the text alone could read right
        // while the sections were laid out reversed.
        EXPECT_EQ(opened->layoutDirection(), Qt::LeftToRight) << switchedAfter;
        EXPECT_EQ(opened->text(), QStringLiteral("15-01-2024")) << switchedAfter;
    }
}

TEST(DbControls, DatePickerAndOtherControlsShowAndWriteTheirFields)
{
    // The controls share one record and one post, so a change in one may not make another drop
    // what the user has entered.
    AccountsFixture f;
    TDBDateTimePicker opened;
    opened.setFormat(QStringLiteral("dd/MM/yyyy"));
    DBText label;
    DBMemo note;
    DBComboBox name;
    name.addItems({QStringLiteral("Cash"), QStringLiteral("Bank"), QStringLiteral("Loans")});
    DBImage photo;
    bind(opened, f.source, "OPENED");
    bind(label, f.source, "BALANCE");
    bind(note, f.source, "NOTE");
    bind(name, f.source, "NAME");
    bind(photo, f.source, "PHOTO");
    EXPECT_EQ(opened.text(), QStringLiteral("15/01/2024"));
    // The label shows the display text with two decimals, not the plain 1234.5.
    EXPECT_EQ(label.text(), QStringLiteral("1234.50"));
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Main till"));
    EXPECT_EQ(name.currentText(), QStringLiteral("Cash"));
    EXPECT_TRUE(photo.picture().isNull());

    QTest::keyClick(&opened, Qt::Key_Up); // the day
    // The cursor goes to the end so that the typed text is added after "Main till".
    note.moveCursor(QTextCursor::End);
    typeText(&note, QStringLiteral(" ٢"));
    QTest::keyClick(&name, Qt::Key_Down);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The image goes through the clipboard, so pasting with Ctrl+V is the path being tested.
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(&photo, Qt::Key_V, Qt::ControlModifier);
    f.accounts.post();
    EXPECT_EQ(f.field("OPENED").asDate(), QDate(2024, 1, 16));
    EXPECT_EQ(f.field("NOTE").asString(), QStringLiteral("Main till ٢"));
    EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("Bank"));
    // Decoding the stored bytes shows that the field holds a complete image file, not raw pixels.
    EXPECT_EQ(QImage::fromData(f.field("PHOTO").asBytes()).size(), QSize(4, 3));
    f.accounts.next();
    EXPECT_EQ(name.currentText(), QStringLiteral("Bank"));
    // The next record has no photo, so the picture of the one before must be gone.
    EXPECT_TRUE(photo.picture().isNull());
    f.accounts.prior();
    // Coming back, the picture is loaded from the field again, and its red must have survived the
    // storing exactly.
    EXPECT_EQ(photo.picture().pixelColor(0, 0), QColor(Qt::red));
}

TEST(DbControls, ControlsOutliveTheirDataSetAndDataSource)
{
    // Held by pointers so that the test can free the dataset and the source while the controls
    // still exist, the reverse of the usual order.
    auto accounts = std::make_unique<ClientDataSet>();
    accounts->addField(QStringLiteral("OPENED"), FieldType::Date);
    accounts->addField(QStringLiteral("NAME"), FieldType::String, 20);
    accounts->createDataSet();
    accounts->appendRecord({QDate(2024, 1, 15), QStringLiteral("Cash")});
    auto source = std::make_unique<DataSource>(accounts.get());
    TDBDateTimePicker picker;
    DBEdit edit;
    DBLookupComboBox box;
    bind(picker, *source, "OPENED");
    bind(edit, *source, "NAME");
    box.setListSource(source.get());
    box.setListField(QStringLiteral("NAME"));
    EXPECT_EQ(edit.text(), QStringLiteral("Cash"));
    EXPECT_EQ(box.count(), 1);

    accounts.reset(); // a data module freed before the screen
    // The source must notice that its dataset is gone; a pointer left behind would be followed by
    // the controls.
    EXPECT_EQ(source->dataSet(), nullptr);
    EXPECT_EQ(picker.field(), nullptr);
    EXPECT_EQ(edit.text(), QString());
    // The list side is cut off as well: a box keeps no rows of a list dataset that no longer
    // exists.
    EXPECT_EQ(box.count(), 0);

    source.reset();
    EXPECT_EQ(picker.dataSource(), nullptr);
    EXPECT_EQ(box.listSource(), nullptr);
    // With nothing left to show, the picker falls back to day 0 at midnight, as it does for an
    // empty field.
    EXPECT_EQ(picker.dateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}
