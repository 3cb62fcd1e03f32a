/*
 * Drives a table model over an in-memory accounts dataset through a real table view or grid and
 * checks the traffic both ways. Selecting a row, typing in a cell or clicking a title goes from
 * the view through the model to the dataset; edits, inserts, deletes and moves made on the dataset
 * come back as model signals and new cell texts. AccountsView wires dataset, model and view
 * together, and several tests build a new one per case so that no cursor or pending edit carries
 * over. Error dialogs are scripted before the action that raises them.
 */
#include "tests/platform/ui/AccountsFixture.h"

#include "platform/core/UiText.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {
// A table view of the accounts as a screen sets one up: the model's
// selection model, shown on the offscreen screen; Fatal model checks.
struct AccountsView : AccountsFixture {
    // Declared before the tester and the view, so it is destroyed after both; the dataset and its
    // source sit in the base class and outlive all three.
    DataSetTableModel model;
    // Fatal mode aborts the run at the first inconsistent model signal or index, even in a test
    // that checks something else.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTableView view;

    AccountsView()
    {
        // Two fields are hidden and one relabelled before the model sees the source, so ten
        // columns remain and NAME is titled "Account".
        field("NOTE").setVisible(false);
        field("PHOTO").setVisible(false);
        field("NAME").setDisplayLabel(QStringLiteral("Account"));
        model.setDataSource(&source);
        view.setModel(&model);
        // Must follow setModel, which gives the view a selection model of its own; the model's one
        // replaces it, so that selection and dataset cursor stay tied.
        view.setSelectionModel(model.selectionModel());
        view.resize(900, 300);
        view.show();
        settleEvents();
    }

    // Looked up afresh on each call, since hiding a field changes the column numbers; a hidden
    // field gives -1.
    int column(const char* name) { return model.columnOf(&field(name)); }
    QModelIndex cell(int row, const char* name) { return model.index(row, column(name)); }
    QString shown(int row, const char* name) { return cell(row, name).data().toString(); }
    // Reads the texts through the model in row order, so a record still being inserted is counted
    // in too.
    QStringList columnTexts(const char* name)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << shown(row, name);
        return texts;
    }
    // Opens the view's editor on a cell, types the text and presses Enter.
    void typeIntoCell(const QModelIndex& index, const QString& text)
    {
        // Making the cell current first moves the dataset cursor to its row, so the edit lands on
        // the right record.
        view.setCurrentIndex(index);
        settleEvents();
        view.edit(index);
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(index));
        // A failed assertion here returns from this helper only; the calling test goes on to its
        // own checks.
        ASSERT_NE(editor, nullptr);
        // Replaces the whole content of the editor, so an empty text clears the cell.
        editor->setText(text);
        // The delegate commits on Enter through a queued call, so the value reaches the model only
        // once events have run.
        QTest::keyClick(editor, Qt::Key_Return);
        settleEvents();
    }
};
}

TEST(DataSetTableModel, ShowsVisibleFieldsUnderTheirLabelsThroughDisplayFormats)
{
    AccountsView v;
    ASSERT_EQ(v.model.rowCount(), 3);
    QStringList titles;
    for (int c = 0; c < v.model.columnCount(); ++c)
        titles << v.model.headerData(c, Qt::Horizontal).toString();
    // A field without a display label is titled by its name, and the hidden NOTE and PHOTO leave
    // no gap in the order.
    EXPECT_EQ(titles, QStringList({"ID", "Account", "BALANCE", "RATE", "CLASS", "ACTIVE", "CLOSED", "OPENED",
                                   "CALL_TIME", "Label"}));
    EXPECT_EQ(v.column("NOTE"), -1);

    // The display role gives the formatted text and the edit role the full value: RATE 12.3456
    // shows as 12.35 but is edited as 12.3456. An empty BALANCE is empty in both, not 0.00.
    const struct {
        int row;
        const char* field;
        QString display;
        QString edit;
    } cases[] = {
        {0, "BALANCE", "1234.50", "1234.5"},
        {1, "BALANCE", "-20.00", "-20"},
        {2, "BALANCE", "", ""},
        {0, "RATE", "12.35", "12.3456"},
        {1, "RATE", "2.50", "2.5"},
        {2, "NAME", "نقدية", "نقدية"},
        {1, "Label", "2 Bank", "2 Bank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(v.shown(c.row, c.field), c.display);
        EXPECT_EQ(v.cell(c.row, c.field).data(Qt::EditRole).toString(), c.edit);
    }
    // Numbers align to the trailing edge and texts to the leading one, which lets Qt mirror both
    // in a right-to-left layout.
    EXPECT_EQ(v.cell(0, "BALANCE").data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignTrailing | Qt::AlignVCenter));
    EXPECT_EQ(v.cell(0, "NAME").data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeading | Qt::AlignVCenter));
    // Relabelling a field retitles its column.
    v.field("CLASS").setDisplayLabel(QStringLiteral("الفئة"));
    EXPECT_EQ(v.model.headerData(v.column("CLASS"), Qt::Horizontal).toString(), QStringLiteral("الفئة"));
}

TEST(DataSetTableModel, ReadOnlyFieldsDatasetsAndCalculatedColumnsAreNotEditable)
{
    const struct {
        const char* name;
        // Takes the base fixture, so a case can change the dataset and its fields but not the
        // model or the view.
        std::function<void(AccountsFixture&)> setUp;
        const char* field;
        bool editable;
    } cases[] = {
        {"writable field", [](AccountsFixture&) {}, "NAME", true},
        {"read-only field", [](AccountsFixture& f) { f.field("NAME").setReadOnly(true); }, "NAME", false},
        {"other field of it", [](AccountsFixture& f) { f.field("NAME").setReadOnly(true); }, "BALANCE", true},
        {"read-only dataset", [](AccountsFixture& f) { f.accounts.setReadOnly(true); }, "BALANCE", false},
        {"calculated field", [](AccountsFixture&) {}, "Label", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsView v;
        // Runs after the view is bound, so the flags have to follow a read-only switch thrown
        // later.
        c.setUp(v);
        EXPECT_EQ(bool(v.model.flags(v.cell(0, c.field)) & Qt::ItemIsEditable), c.editable);
        // A write straight to the model must be refused as well, and without leaving the dataset
        // in an edit that nobody would finish.
        if (!c.editable) {
            EXPECT_FALSE(v.model.setData(v.cell(0, c.field), QStringLiteral("7")));
            EXPECT_EQ(v.accounts.state(), DataSetState::Browse);
        }
    }
}

// Rows count from 0 and record numbers from 1, so row 2 stands for record 3.
TEST(DataSetTableModel, SelectedRowAndDatasetCursorFollowEachOther)
{
    AccountsView v;
    EXPECT_EQ(v.view.currentIndex().row(), 0);

    v.view.setCurrentIndex(v.cell(2, "NAME"));
    settleEvents();
    EXPECT_EQ(v.accounts.recNo(), 3);

    // No events are run after this move or the next: the view's current row follows the cursor
    // within the call itself.
    v.accounts.first();
    EXPECT_EQ(v.view.currentIndex().row(), 0);
    EXPECT_TRUE(v.view.selectionModel()->isRowSelected(0, {}));
    v.accounts.next();
    EXPECT_EQ(v.view.currentIndex().row(), 1);

    // A pending edit that cannot be posted keeps the cursor, and the row.
    v.accounts.edit();
    // With ID empty the record cannot be posted, so the row change below, which has to post first,
    // fails.
    v.field("ID").clear();
    // Set up before the row change, because the error is shown while that change is being handled.
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("must have a value")}});
    v.view.setCurrentIndex(v.cell(0, "NAME"));
    settleEvents();
    EXPECT_NO_THROW(script->verifyFinished());
    EXPECT_EQ(v.accounts.recNo(), 2);
    EXPECT_EQ(v.accounts.state(), DataSetState::Edit);
    // The view had already been asked for row 0; it has to be put back on row 1 or it would show
    // another row than the one being edited.
    EXPECT_EQ(v.view.currentIndex().row(), 1);
}

TEST(DataSetTableModel, EditInTheViewGoesThroughTheFieldAndPosts)
{
    // A taken value keeps its full precision, so 99.995 is stored although BALANCE displays two
    // decimals. 29-02-2024 is a real leap day and is taken, 31-02-2024 is no date and is refused;
    // a refused cell falls back to its old text.
    const struct {
        const char* field;
        QString typed;
        QString stored;   // the field's text afterwards
        QString refusal;  // the error shown; empty when the value is taken
    } cases[] = {
        {"NAME", "Petty cash", "Petty cash", {}},
        {"NAME", "صندوق النثرية", "صندوق النثرية", {}},
        {"BALANCE", "99.995", "99.995", {}},
        {"OPENED", "29-02-2024", "29-02-2024", {}},
        {"BALANCE", "abc", "1234.5", "BALANCE"},
        {"OPENED", "31-02-2024", "15-01-2024", "OPENED"},
        {"ID", "", "1", "must have a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        AccountsView v;
        // Left empty for a value that is taken, since no dialog is expected then.
        ScopedDialogScript script;
        if (!c.refusal.isEmpty())
            script->expect({DialogKind::Error, c.refusal});
        v.typeIntoCell(v.cell(0, c.field), c.typed);
        EXPECT_NO_THROW(script->verifyFinished());
        // Enter in the view finishes the record too: a taken value is already posted, and a
        // refused one leaves no edit open.
        EXPECT_EQ(v.accounts.state(), DataSetState::Browse);
        EXPECT_EQ(v.accounts.recNo(), 1);
        EXPECT_EQ(v.field(c.field).asString(), c.stored);
        // One posted change for a taken value and none for a refused one, which shows the refusal
        // did not post the old value again.
        EXPECT_EQ(v.accounts.changeCount(), c.refusal.isEmpty() ? 1 : 0);
    }
}

// A refused cell names its column by the title the grid shows when the
// interface language has no caption for the field's own label (a label made
// from a column name); by the field's label otherwise.
TEST(DataSetTableModel, ARefusedCellNamesItsColumnByItsTitleWhenTheFieldsLabelHasNoCaption)
{
    const QString title = QStringLiteral("الرصيد المستحق");
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no caption" : "a caption");
        // Answers true for the label BALANCE alone, so other labels count as having a caption.
        const UiCaptionMissing balanceMissing = [](const QString& label) { return label == QLatin1String("BALANCE"); };
        setUiCaptionMissing(missing ? balanceMissing : nullptr);
        AccountsView v;
        // Changes the column's title only; the field's own label stays BALANCE, which is what
        // tells the two cases apart.
        v.model.columns().find(QStringLiteral("BALANCE"))->setTitle(title);
        // The name is expected in single quotes: the Arabic title when the caption is missing,
        // 'BALANCE' when it is not.
        ScopedDialogScript script({{DialogKind::Error, u'\'' + (missing ? title : QStringLiteral("BALANCE")) + u'\''}});
        v.typeIntoCell(v.cell(0, "BALANCE"), QStringLiteral("abc"));
        EXPECT_NO_THROW(script->verifyFinished());
        EXPECT_EQ(v.field("BALANCE").asString(), QStringLiteral("1234.5"));
    }
    // The hook is set through a free function and outlives the test's objects, so it is cleared
    // whichever case ran last.
    setUiCaptionMissing(nullptr);
}

TEST(DataSetTableModel, ClickingAColumnTitleOrdersTheRowsOnItsField)
{
    AccountsFixture f;
    DBGrid grid;
    QAbstractItemModelTester tester(grid.tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setDataSource(&f.source);
    grid.resize(900, 300);
    grid.show();
    settleEvents();
    // The cursor is put on Cash so that the checks below can tell whether it stays on the record
    // or on the row number.
    f.accounts.setRecNo(1); // Cash
    QHeaderView* header = grid.horizontalHeader();
    const int nameColumn = grid.tableModel()->columnOf(&f.field("NAME"));
    auto clickTitle = [&] {
        // The click goes to the header's viewport, which is what receives the mouse, and a few
        // pixels inside the section, since a press on its very edge can be taken for a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(nameColumn) + 5, header->height() / 2));
        settleEvents();
    };
    auto names = [&] {
        QStringList texts;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            texts << grid.model()->index(row, nameColumn).data().toString();
        return texts;
    };
    EXPECT_EQ(names(), QStringList({"Cash", "Bank", "نقدية"})); // nothing ordered before a click

    clickTitle();
    EXPECT_EQ(names(), QStringList({"Bank", "Cash", "نقدية"}));
    EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("Cash"));
    // Cash went from row 0 to row 1 and the cursor went with it.
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // A second click on the same title reverses the order; Cash is the middle one of three names
    // and so stays in row 1.
    clickTitle();
    EXPECT_EQ(names(), QStringList({"نقدية", "Cash", "Bank"}));
    EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("Cash"));
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST(DataSetTableModel, RecordsInsertedAndDeletedOnTheDatasetAppearInTheView)
{
    // An insert puts the new row before the current record: from record 2 it shows in row 1. An
    // append ignores the starting record and shows last, in row 3.
    const struct {
        const char* name;
        int startRecNo;
        bool append;
        int newRow;        // where the new record shows while it is inserted
        QStringList after; // the names once it is posted
    } cases[] = {
        {"append", 1, true, 3, {"Cash", "Bank", "نقدية", "New"}},
        {"insert", 2, false, 1, {"Cash", "New", "Bank", "نقدية"}},
        {"insert into the first", 1, false, 0, {"New", "Cash", "Bank", "نقدية"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsView v;
        v.accounts.setRecNo(c.startRecNo);
        c.append ? v.accounts.append() : v.accounts.insert();
        // The record being inserted already counts as a row before it is posted.
        ASSERT_EQ(v.model.rowCount(), 4);
        EXPECT_EQ(v.view.currentIndex().row(), c.newRow);
        // A record not yet posted has no record number, so its row answers 0.
        EXPECT_EQ(v.model.recNoOfRow(c.newRow), 0);
        v.field("ID").setAsInteger(4);
        v.field("NAME").setAsString(QStringLiteral("New"));
        // Values set on the dataset show in the row at once, without waiting for the post.
        EXPECT_EQ(v.shown(c.newRow, "NAME"), QStringLiteral("New"));
        v.accounts.post();
        EXPECT_EQ(v.columnTexts("NAME"), c.after);
        EXPECT_EQ(v.view.currentIndex().row(), c.newRow);

        // Cancelled, the inserted row goes again.
        v.accounts.insert();
        EXPECT_EQ(v.model.rowCount(), 5);
        v.accounts.cancel();
        EXPECT_EQ(v.columnTexts("NAME"), c.after);
    }

    AccountsView v;
    v.accounts.setRecNo(2);
    v.accounts.deleteRecord();
    EXPECT_EQ(v.columnTexts("NAME"), QStringList({"Cash", "نقدية"}));
    // Whichever neighbour becomes current after the delete, view and cursor must agree on it.
    EXPECT_EQ(v.view.currentIndex().row(), v.accounts.recNo() - 1);
    v.accounts.appendRecord({5, QStringLiteral("Loans")});
    EXPECT_EQ(v.columnTexts("NAME"), QStringList({"Cash", "نقدية", "Loans"}));
    // Emptying, closing and opening again each have to leave the model at no rows, with no rows
    // kept from before.
    v.accounts.emptyDataSet();
    EXPECT_EQ(v.model.rowCount(), 0);
    v.accounts.close();
    EXPECT_EQ(v.model.rowCount(), 0);
    v.accounts.open();
    EXPECT_EQ(v.model.rowCount(), 0);
}

// A change tells the views which rows it changed: a post or a refresh of the
// current record the rows from its place before to its place now (the one
// row where it stays), anything else every row. Every row whose texts
// changed is among those told.
TEST(DataSetTableModel, AChangeTellsTheViewsTheRowsItChanged)
{
    // Leaves the record in edit, so that the case's change step can be the post alone.
    const auto renaming = [](AccountsView& v, int recNo, const char* name) {
        v.accounts.setRecNo(recNo);
        v.accounts.edit();
        v.field("NAME").setAsString(QString::fromUtf8(name));
    };
    const auto inserting = [](AccountsView& v, int recNo, const char* name) {
        v.accounts.setRecNo(recNo);
        v.accounts.insert();
        v.field("ID").setAsInteger(4);
        v.field("NAME").setAsString(QString::fromUtf8(name));
    };
    const auto post = [](AccountsView& v) { v.accounts.post(); };
    // Traced for the rename to "Dam": Bank, Cash, نقدية becomes Cash, Dam, نقدية, so rows 0 to 1
    // are told and Cash, now in row 0, is the one moved. The insert of "Dam" starts in row 0 and
    // goes to row 2, which shifts Bank and Cash up: rows 0 to 2 told, two of them moved.
    const struct {
        const char* name;
        bool byName; // the rows ordered by name: Bank, Cash, نقدية
        std::function<void(AccountsView&)> before;
        std::function<void(AccountsView&)> change;
        int first; // the rows the change tells
        int last;
        int moved = 0; // of them, the rows told as moved by a place alone
    } cases[] = {
        {"an edit posted", false, [&](AccountsView& v) { renaming(v, 2, "Bank 2"); }, post, 1, 1},
        {"an edit posted that moves the record in the order", true, [&](AccountsView& v) { renaming(v, 1, "Dam"); }, post, 0,
         1, 1},
        {"an insert posted", false, [&](AccountsView& v) { inserting(v, 2, "New"); }, post, 1, 1},
        {"an insert posted that goes to its place in the order", true, [&](AccountsView& v) { inserting(v, 1, "Dam"); }, post,
         0, 2, 2},
        {"a record's changes undone", false,
         [&](AccountsView& v) {
             renaming(v, 3, "Safe");
             v.accounts.post();
         },
         [](AccountsView& v) { v.accounts.revertRowChanges(v.accounts.bookmark().row); }, 2, 2},
        {"an edit posted whose handler changes another record", false,
         [&](AccountsView& v) {
             // The handler unhooks itself first, as its own post would otherwise call it again. It
             // then changes record 1 and restores the cursor, so rows 0 and 2 both change within
             // one post and all rows are told.
             v.accounts.afterPost = [](ClientDataSet& set) {
                 set.afterPost = {};
                 const int recNo = set.recNo();
                 set.setRecNo(1);
                 set.edit();
                 set.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Till"));
                 set.post();
                 set.setRecNo(recNo);
             };
             renaming(v, 3, "Safe");
         },
         post, 0, 2},
        {"an edit posted with the controls off", false, [](AccountsView&) {},
         [&](AccountsView& v) {
             // Notices are held back while the controls are off, so the model cannot know what
             // changed and tells all rows when they come on again.
             v.accounts.disableControls();
             renaming(v, 2, "Bank 2");
             v.accounts.post();
             v.accounts.enableControls();
         },
         0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountsView v;
        if (c.byName)
            v.accounts.setIndexFieldNames(QStringLiteral("NAME"));
        c.before(v);
        // Taken after the case's preparation and before the signal is connected, so only the
        // change step is compared and recorded.
        const QStringList before = v.columnTexts("NAME");
        // IDs tell records apart where names alone could not, which the check of moved rows relies
        // on.
        const QStringList keysBefore = v.columnTexts("ID");
        std::set<int> told, moved;
        QObject::connect(&v.model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             // A row that only changed place is announced with this single role;
                             // an announcement with other roles, or none, counts as a real change.
                             const bool onlyMoved = roles == QList<int>{DataSetTableModel::MovedRowRole};
                             for (int row = from.row(); row <= to.row(); ++row)
                                 (onlyMoved ? moved : told).insert(row);
                         });
        c.change(v);
        const QStringList after = v.columnTexts("NAME");
        const QStringList keysAfter = v.columnTexts("ID");
        ASSERT_EQ(after.size(), before.size());
        for (int row = 0; row < after.size(); ++row) {
            // A changed text that no signal covered would leave a view painting the old one.
            if (after[row] != before[row]) {
                EXPECT_TRUE(told.count(row) || moved.count(row)) << "row " << row << " changed untold";
            }
        }
        // A row told as moved shows, with the same texts, the record a row
        // beside it showed; the record the change was made to is told as changed.
        for (int row : moved) {
            // For the rename to "Dam", row 0 now shows the ID and name that row 1 showed before,
            // so it matches the record from below.
            const bool fromAbove = row > 0 && keysAfter[row] == keysBefore[row - 1] && after[row] == before[row - 1];
            const bool fromBelow = row + 1 < after.size() && keysAfter[row] == keysBefore[row + 1] && after[row] == before[row + 1];
            EXPECT_TRUE(fromAbove || fromBelow) << "row " << row << " told as moved shows " << after[row].toStdString();
            EXPECT_FALSE(told.count(row)) << "row " << row;
        }
        EXPECT_TRUE(told.count(v.view.currentIndex().row())) << "the changed record's row";
        // The expected range covers both kinds of row, so they are merged before its ends are
        // compared.
        told.insert(moved.begin(), moved.end());
        // Stops here on an empty set, whose first and last element must not be read.
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(*told.begin(), c.first);
        EXPECT_EQ(*told.rbegin(), c.last);
        EXPECT_EQ(int(moved.size()), c.moved);
    }
}

TEST(DataSetTableModel, GridWritesTheCellBeingEditedWhenAPostBegins)
{
    AccountsFixture f;
    DBGrid grid;
    grid.setDataSource(&f.source);
    grid.show();
    settleEvents();
    // The new record follows the three existing ones, so its cells are in row 3.
    f.accounts.append();
    const QModelIndex idCell = grid.model()->index(3, grid.tableModel()->columnOf(&f.field("ID")));
    grid.edit(idCell);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(idCell));
    ASSERT_NE(editor, nullptr);
    // The typed 7 is only in the open editor here; no Enter and no loss of focus hands it to the
    // field.
    QTest::keyClicks(editor, QStringLiteral("7"));
    // Changes the same record while the editor is open, which must not throw away the typed key.
    f.field("NAME").setAsString(QStringLiteral("Safe"));
    f.accounts.post();
    EXPECT_EQ(f.accounts.state(), DataSetState::Browse);
    // Finding the record by ID 7 proves the post collected the editor's text before storing the
    // record.
    EXPECT_TRUE(f.accounts.locate(QStringLiteral("ID"), 7));
    EXPECT_EQ(f.field("NAME").asString(), QStringLiteral("Safe"));
}

// An editor opened and closed again without a key typed (a double click
// that opens a picker over the grid) leaves its field as it was.
TEST(DataSetTableModel, AnEditorLeftUntouchedWritesNothing)
{
    AccountsFixture f;
    DBGrid grid;
    grid.setDataSource(&f.source);
    grid.show();
    grid.activateWindow();
    // Focus moves only in an active window, and the test depends on the editor losing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    f.accounts.append();
    int changes = 0;
    // Set after the append, so its own notice is not counted. The field is null when a whole
    // record changed, which simply does not match ID.
    f.source.onDataChange = [&](DataSource&, const Field* field) { changes += field == &f.field("ID"); };
    const QModelIndex idCell = grid.model()->index(3, grid.tableModel()->columnOf(&f.field("ID")));
    grid.setCurrentIndex(idCell);
    grid.edit(idCell);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(idCell));
    ASSERT_NE(editor, nullptr);
    // The editor needs the focus first, or the picker could not take it away.
    editor->setFocus();
    settleEvents();
    // A window opened over the grid takes the focus: the editor closes.
    QLineEdit picker;
    picker.show();
    picker.activateWindow();
    picker.setFocus();
    settleEvents();
    EXPECT_EQ(grid.indexWidget(idCell), nullptr);
    EXPECT_EQ(changes, 0);
    // An editor that wrote back its empty text would show up as a change notice or as a value in
    // ID.
    EXPECT_TRUE(f.field("ID").isNull());
    EXPECT_EQ(f.accounts.state(), DataSetState::Insert);
}

TEST(DataSetTableModel, AHundredThousandRowsShowWithoutReadingThemAll)
{
    ClientDataSet big;
    big.addField(QStringLiteral("ID"), FieldType::Integer);
    big.addField(QStringLiteral("Shown"), FieldType::Integer, 0, FieldKind::Calculated);
    int reads = 0;
    big.onCalcFields = [&](ClientDataSet& ds) {
        // Counts each time a record's calculated field is worked out, which stands for the model
        // reading that record.
        ++reads;
        ds.fieldByName(QStringLiteral("Shown")).setAsInteger(ds.fieldByName(QStringLiteral("ID")).asInteger());
    };
    big.createDataSet();
    big.setLogChanges(false);
    for (int id = 1; id <= 100000; ++id)
        big.appendRecord({id});
    big.first();
    DataSource source(&big);
    DBGrid grid;
    grid.resize(400, 400);
    // Reset after loading, so only the work done for binding, showing and scrolling is counted.
    reads = 0;
    grid.setDataSource(&source);
    grid.show();
    settleEvents();
    EXPECT_EQ(grid.model()->rowCount(), 100000);
    grid.scrollToBottom();
    settleEvents();
    // Column 1 is the calculated field, and the last row must be right as well as cheap to reach:
    // row 99999 holds ID 100000.
    EXPECT_EQ(grid.model()->index(99999, 1).data().toInt(), 100000);
    // A loose upper limit: a screenful at the top and one at the bottom stay far below it, a pass
    // over the 100000 rows does not.
    EXPECT_LT(reads, 1000);
}

// A field the row keeps but works out itself (an internal calculation, as a
// document line's amount still owed) shows what it became when the field it
// follows changes (its column stayed as it was, and a grid as narrow).
TEST(DataSetTableModel, AKeptCalculationShowsWhatItBecameWhenTheFieldItFollowsChanges)
{
    ClientDataSet lines;
    lines.addField(QStringLiteral("QTY"), FieldType::Integer);
    lines.addField(QStringLiteral("Kept"), FieldType::Integer, 0, FieldKind::InternalCalc);
    lines.onCalcFields = [](ClientDataSet& ds) {
        // The handler also runs for ordinary calculations, and the kept field is to be written
        // only in this state.
        if (ds.state() == DataSetState::InternalCalc)
            ds.fieldByName(QStringLiteral("Kept")).setAsInteger(ds.fieldByName(QStringLiteral("QTY")).asInteger() * 1000);
    };
    lines.createDataSet();
    lines.appendRecord({1});
    DataSource source(&lines);
    DataSetTableModel model;
    model.setDataSource(&source);
    const int kept = model.columnOf(&lines.fieldByName(QStringLiteral("Kept")));
    QList<int> changed;
    // Collects each column a signal spans, so one signal over the whole row counts as well as one
    // for the single cell.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int column = from.column(); column <= to.column(); ++column)
            changed.append(column);
    });
    lines.edit();
    lines.fieldByName(QStringLiteral("QTY")).setAsInteger(37);
    EXPECT_TRUE(changed.contains(kept));
    // 37 times 1000, seen while the record is still in edit and nothing has been posted.
    EXPECT_EQ(model.index(0, kept).data().toString(), QStringLiteral("37000"));
}
