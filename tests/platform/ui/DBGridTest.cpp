#include "tests/platform/ui/AccountsFixture.h"

#include "platform/dataset/DataProvider.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {
// The accounts in a grid on an active window, beside a line edit that can
// take the focus; five rows: Cash, Bank, نقدية, Loans, Safe.
struct GridScreen : AccountsFixture {
    QWidget window;
    DBGrid* grid = new DBGrid;
    QLineEdit* other = new QLineEdit;
    QAbstractItemModelTester tester{grid->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};

    GridScreen()
    {
        accounts.setLogChanges(false);
        accounts.appendRecord({4, QStringLiteral("Loans")});
        accounts.appendRecord({5, QStringLiteral("Safe")});
        accounts.setLogChanges(true);
        accounts.first();
        field("NOTE").setVisible(false);
        field("PHOTO").setVisible(false);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setDataSource(&source);
        window.resize(900, 400);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        settleEvents();
    }

    // No rows, and columns made by code for the number, the name, the
    // balance and the date (titled title where one is given).
    void emptyWithFourColumns(const QString& title = QString())
    {
        accounts.emptyDataSet();
        for (const char* name : {"ID", "NAME", "BALANCE", "OPENED"}) {
            GridColumn& column = grid->columns().add(QString::fromLatin1(name));
            if (!title.isEmpty())
                column.setTitle(title);
        }
        settleEvents();
    }
    QList<int> columnWidths() const
    {
        QList<int> all;
        for (int column = 0; column < grid->columns().count(); ++column)
            all << grid->columnWidth(column);
        return all;
    }

    // Columns made by code for the number, the name and the balance.
    GridColumns& titledColumns()
    {
        GridColumns& columns = grid->columns();
        columns.add(QStringLiteral("ID")).setTitle(QStringLiteral("No"));
        columns.add(QStringLiteral("NAME")).setTitle(QStringLiteral("Name"));
        columns.add(QStringLiteral("BALANCE")).setTitle(QStringLiteral("Balance"));
        settleEvents();
        return columns;
    }

    int column(const char* name) const { return grid->tableModel()->columnOf(&accounts.fieldByName(QString::fromLatin1(name))); }
    QModelIndex cell(int row, const char* name) const { return grid->model()->index(row, column(name)); }
    QString title(int section) const { return grid->model()->headerData(section, Qt::Horizontal).toString(); }

    void click(int row, const char* name, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(cell(row, name)).center());
        settleEvents();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(grid, key, modifiers);
        settleEvents();
    }
    QString nameOf(const Bookmark& bookmark)
    {
        return accounts.displayTextAt(accounts.recNoOf(bookmark), field("NAME"));
    }
    QStringList selectedNames()
    {
        QStringList names;
        for (const Bookmark& bookmark : grid->selectedRows())
            names << nameOf(bookmark);
        return names;
    }
};
}

TEST(DBGrid, ColumnsMadeByCodeShowTheirOwnTitlesWidthsAndLooksAndStayWhenTheDatasetReopens)
{
    GridScreen s;
    GridColumns& columns = s.grid->columns();
    EXPECT_EQ(columns.state(), GridColumns::State::Default);

    GridColumn& name = columns.add(QStringLiteral("NAME"));
    name.setTitle(QStringLiteral("Account name"));
    name.setWidth(150);
    name.setTitleBold(true);
    name.setTitleAlignment(Qt::AlignCenter);
    GridColumn& balance = columns.add(QStringLiteral("BALANCE"));
    balance.setReadOnly(true);
    balance.setColor(QColor(Qt::yellow));
    balance.setAlignment(Qt::AlignCenter);
    columns.add(QStringLiteral("REFERENCE")); // no such field: an empty column
    columns.add(QStringLiteral("ID")).setVisible(false);
    settleEvents();

    const QAbstractItemModel& model = *s.grid->model();
    const auto check = [&] {
        ASSERT_EQ(model.columnCount(), 4);
        EXPECT_EQ(columns.state(), GridColumns::State::Customized);
        EXPECT_EQ(QStringList({s.title(0), s.title(1), s.title(2), s.title(3)}),
                  QStringList({"Account name", "BALANCE", "REFERENCE", "ID"}));
        EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        EXPECT_EQ(s.grid->columnWidth(0), 150);
        EXPECT_TRUE(s.grid->isColumnHidden(3));
        EXPECT_FALSE(s.grid->isColumnHidden(2));
        EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("Bank"));
        EXPECT_TRUE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
        EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("-20.00"));
        EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
        EXPECT_EQ(model.index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        EXPECT_EQ(model.index(1, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        EXPECT_FALSE(model.index(1, 2).data().isValid());
        EXPECT_FALSE(model.flags(model.index(1, 2)) & Qt::ItemIsEditable);
        EXPECT_EQ(s.grid->tableModel()->fieldAt(2), nullptr);
    };
    check();
    s.accounts.close();
    EXPECT_EQ(model.columnCount(), 4); // the titles stay over a closed dataset
    s.accounts.open();
    settleEvents();
    check();

    // A width the user drags is the column's; a title set by the language
    // switch is the column's own, and the field keeps its label.
    s.grid->horizontalHeader()->resizeSection(0, 210);
    EXPECT_EQ(name.width(), 210);
    s.grid->model()->setHeaderData(0, Qt::Horizontal, QStringLiteral("اسم الحساب"));
    EXPECT_EQ(s.title(0), QStringLiteral("اسم الحساب"));
    EXPECT_EQ(s.field("NAME").displayLabel(), QStringLiteral("NAME"));

    columns.clear();
    settleEvents();
    EXPECT_EQ(columns.state(), GridColumns::State::Default);
    EXPECT_EQ(model.columnCount(), 10);
    EXPECT_EQ(s.title(s.column("NAME")), QStringLiteral("NAME"));
}

// Each column is as wide as its whole title and what it shows; where the
// view lacks the room, the columns of text without a width of their own
// give it up down to the start of their texts, while titles, figures and
// widths set in code stay whole. Only then does a column reach past the
// view, and the grid tells how much room it lacks.
TEST(DBGrid, ColumnsShowTheirTitlesAndFiguresWholeAndTextsGiveWayWhereTheViewLacksRoom)
{
    GridScreen s;
    const QString longName = QStringLiteral("Accounts receivable");
    const QString longNote = QStringLiteral("Opened for the wholesale customers of the northern region");
    s.accounts.setLogChanges(false);
    s.accounts.appendRecord({6, longName, AccountsFixture::money("98765432.10"), 1.5, 1, 1, false, QDate(2025, 12, 31),
                             QTime(8, 0), longNote});
    s.accounts.setLogChanges(true);
    GridColumns& columns = s.grid->columns();
    columns.add(QStringLiteral("NAME")).setTitle(QStringLiteral("Account name"));
    columns.add(QStringLiteral("BALANCE")).setTitle(QStringLiteral("Balance"));
    columns.add(QStringLiteral("OPENED")).setTitle(QStringLiteral("Opened on"));
    columns.add(QStringLiteral("NOTE")).setTitle(QStringLiteral("Note"));
    columns.add(QStringLiteral("Label")).setWidth(120);
    const QFontMetrics metrics = s.grid->fontMetrics();
    const auto width = [&](int column) { return s.grid->columnWidth(column); };
    const auto textWidth = [&](const QString& text) { return metrics.horizontalAdvance(text); };

    const struct {
        const char* view;
        int windowWidth;
        bool fits;     // every column at its natural width: the longest name whole
        bool inView;   // every column in the view
        bool noteWhole; // room to spare for the whole of a long note
    } cases[] = {{"wide", 900, true, true, true}, {"narrow", 540, false, true, false}, {"too narrow", 300, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        s.window.resize(c.windowWidth, 400);
        settleEvents();
        int total = 0;
        for (int column = 0; column < 5; ++column) {
            EXPECT_GE(width(column), s.grid->horizontalHeader()->sectionSizeHint(column)) << column;
            total += width(column);
        }
        EXPECT_GT(width(1), textWidth(QStringLiteral("98765432.10")));
        EXPECT_GT(width(2), textWidth(s.grid->model()->index(3, 2).data().toString()));
        EXPECT_EQ(width(4), 120);
        EXPECT_EQ(width(0) > textWidth(longName), c.fits);
        // A long note shows whole where the view has room to spare, else
        // at most its first thirty or so characters.
        EXPECT_EQ(width(3) > textWidth(longNote), c.noteWhole);
        EXPECT_EQ(total <= s.grid->viewport()->width(), c.inView);
        EXPECT_EQ(s.grid->missingWidth() == 0, c.fits);
    }

    // A window asked to make room for its grids widens to their whole
    // columns, up to its screen's width.
    s.window.resize(520, 400);
    settleEvents();
    widenWindowForGrids(s.window);
    settleEvents();
    EXPECT_GT(s.window.width(), 520);
    EXPECT_LE(s.window.width(), std::max(520, s.window.screen()->availableGeometry().width()));
    EXPECT_EQ(s.grid->missingWidth() > 0, s.window.width() == s.window.screen()->availableGeometry().width());
    EXPECT_GT(width(0), textWidth(longName));
}

// A grid laid out with no rows (a new document's lines) keeps its columns'
// widths as the first rows come with short texts and figures, and widens a
// column whose text needs more.
// The row numbers' column is as wide as the numbers of its rows need, at
// least nine rows' width: it widens as the rows pass a hundred and a
// thousand and narrows as they go, and follows the grid's font.
TEST(DBGrid, RowNumbersColumnFollowsTheRowCountAndTheFont)
{
    GridScreen s;
    const auto widthWithRows = [&](int count) {
        s.accounts.disableControls();
        s.accounts.setLogChanges(false);
        s.accounts.emptyDataSet();
        for (int id = 1; id <= count; ++id)
            s.accounts.appendRecord({id, QStringLiteral("Account %1").arg(id)});
        s.accounts.setLogChanges(true);
        s.accounts.first();
        s.accounts.enableControls();
        settleEvents();
        return s.grid->verticalHeader()->width();
    };
    const int few = widthWithRows(5);
    EXPECT_EQ(widthWithRows(9), few);
    const int hundreds = widthWithRows(150);
    EXPECT_GT(hundreds, few);
    const int thousands = widthWithRows(1200);
    EXPECT_GT(thousands, hundreds);
    EXPECT_EQ(widthWithRows(150), hundreds);
    EXPECT_EQ(widthWithRows(5), few);

    const QFont shown = s.grid->font();
    QFont larger = shown;
    larger.setPointSizeF(shown.pointSizeF() * 2);
    s.grid->setFont(larger);
    settleEvents();
    EXPECT_GT(s.grid->verticalHeader()->width(), few);
    s.grid->setFont(shown);
    settleEvents();
    EXPECT_EQ(s.grid->verticalHeader()->width(), few);
}

TEST(DBGrid, ColumnsLaidOutWithoutRowsKeepTheirWidthsAsRowsCome)
{
    GridScreen s;
    s.emptyWithFourColumns();
    ASSERT_EQ(s.grid->model()->rowCount(), 0);
    const QList<int> empty = s.columnWidths();
    const int room = s.grid->viewport()->width(); // the row numbers' column takes none of it as rows come
    const auto add = [&](int id, const QString& name, const char* balance) {
        s.accounts.append();
        s.field("ID").setAsInteger(id);
        s.field("NAME").setAsString(name);
        s.field("BALANCE").setValue(AccountsFixture::money(balance));
        s.field("OPENED").setAsDate(QDate(2025, 3, 1));
        s.accounts.post();
        settleEvents();
    };
    add(1, QStringLiteral("Rent"), "5");
    EXPECT_EQ(s.grid->viewport()->width(), room);
    QList<int> now = s.columnWidths();
    for (int column = 0; column < 4; ++column)
        EXPECT_GE(now[column], empty[column]) << "column " << column << " narrowed by the first row";
    const QString wide = QString(20, u'W'); // wider than twenty average letters
    add(2, wide, "1500");
    const QList<int> later = s.columnWidths();
    for (int column = 0; column < 4; ++column)
        EXPECT_GE(later[column], now[column]) << "column " << column << " narrowed by the second row";
    EXPECT_GT(later[1], s.grid->fontMetrics().horizontalAdvance(wide));
}

// A grid without rows whose columns nearly fill it leaves the place of the
// scroll bar that rows bring at once: the first row narrows no column.
TEST(DBGrid, ColumnsWithoutRowsLeaveTheScrollBarsPlaceSoTheFirstRowNarrowsNone)
{
    GridScreen s;
    s.emptyWithFourColumns();
    int total = 0;
    for (int width : s.columnWidths())
        total += width;
    // The view a few pixels wider than the columns, narrower than they and
    // a scroll bar.
    const int scrollBar = s.grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, s.grid);
    ASSERT_GT(scrollBar, 4);
    s.window.resize(s.window.width() + total + scrollBar / 2 - s.grid->viewport()->width(), s.window.height());
    settleEvents();
    const QList<int> empty = s.columnWidths();
    s.accounts.appendRecord({1, QStringLiteral("Rent"), AccountsFixture::money("5"), 0, 1, 1, true, QDate(2025, 3, 1)});
    settleEvents();
    const QList<int> now = s.columnWidths();
    for (int column = 0; column < 4; ++column)
        EXPECT_GE(now[column], empty[column]) << "column " << column << " narrowed by the first row";
}

// A grid whose rows all go (a document cancelled, a new one begun) lays its
// columns out again as it did without rows, however the rows went: the
// rows it showed meanwhile leave no narrower column behind.
TEST(DBGrid, ColumnsWithoutRowsAgainHaveTheWidthsTheyHadWithoutRowsFirst)
{
    const struct {
        const char* how;
        std::function<void(ClientDataSet&)> empty;
    } ways[] = {
        {"emptied", [](ClientDataSet& rows) { rows.emptyDataSet(); }},
        {"each row deleted", [](ClientDataSet& rows) {
             while (!rows.isEmpty())
                 rows.deleteRecord();
         }},
        // The rows come back with the dataset, then go.
        {"closed, opened and emptied", [](ClientDataSet& rows) {
             rows.close();
             rows.open();
             rows.emptyDataSet();
         }},
    };
    for (const auto& way : ways) {
        GridScreen s;
        s.emptyWithFourColumns(QStringLiteral("T"));
            const QList<int> first = s.columnWidths();
        s.accounts.appendRecord({1, QStringLiteral("Rent"), AccountsFixture::money("5"), 0, 1, 1, true, QDate(2025, 3, 1)});
        settleEvents();
        way.empty(s.accounts);
        settleEvents();
        ASSERT_EQ(s.grid->model()->rowCount(), 0) << way.how;
        EXPECT_EQ(s.columnWidths(), first) << way.how;
    }
}

// A grid hidden behind another frame (a list behind its document) shows
// what changed meanwhile: the column widens to a longer name when the grid
// shows again, and to a longer one further down when that row is scrolled
// into view; a name changed while the grid shows widens it at once.
TEST(DBGrid, ColumnsOfAHiddenGridFollowTheTextsChangedMeanwhileAsTheyShow)
{
    GridScreen s;
    s.accounts.setLogChanges(false);
    for (int id = 6; id <= 80; ++id)
        s.accounts.appendRecord({id, QStringLiteral("Petty cash %1").arg(id)});
    s.accounts.setLogChanges(true);
    s.grid->columns().add(QStringLiteral("ID"));
    s.grid->columns().add(QStringLiteral("NAME"));
    settleEvents();
    const auto nameWidth = [&] { return s.grid->columnWidth(1); };
    const auto textWidth = [&](const QString& text) { return s.grid->fontMetrics().horizontalAdvance(text); };
    const auto rename = [&](int id, const QString& name) {
        ASSERT_TRUE(s.accounts.locate(QStringLiteral("ID"), id));
        s.accounts.edit();
        s.field("NAME").setAsString(name);
        s.accounts.post();
    };
    const QString inView = QStringLiteral("Head office cash");
    const QString further = QStringLiteral("Head office safe box");
    ASSERT_LT(nameWidth(), textWidth(inView));

    s.grid->hide();
    rename(2, inView);
    rename(80, further);
    s.accounts.first();
    s.grid->show();
    settleEvents();
    EXPECT_GT(nameWidth(), textWidth(inView));
    s.grid->scrollToBottom();
    settleEvents();
    EXPECT_GT(nameWidth(), textWidth(further));

    // Hidden again at the top with rows between the two screens seen still
    // waiting to be scrolled into view: a name changed at the top (apart
    // from them) widens the column as the grid shows, one changed among
    // them as its row is scrolled into view.
    s.accounts.first();
    s.grid->scrollToTop();
    settleEvents();
    s.grid->hide();
    const QString atTheTop = QStringLiteral("MMMMMMMMMMMMM");
    const QString waiting = QStringLiteral("MMMMMMMMMMMMMM");
    ASSERT_LT(nameWidth(), textWidth(atTheTop));
    rename(1, atTheTop);
    rename(40, waiting);
    s.accounts.first();
    s.grid->show();
    settleEvents();
    EXPECT_GT(nameWidth(), textWidth(atTheTop));
    ASSERT_TRUE(s.accounts.locate(QStringLiteral("ID"), 40));
    s.grid->scrollTo(s.grid->model()->index(s.accounts.recNo() - 1, 1));
    settleEvents();
    EXPECT_GT(nameWidth(), textWidth(waiting));

    // A name changed as the grid is hidden at once (a save going back to
    // its list), before the change was measured, widens it when it shows.
    const QString wider = QStringLiteral("MMMMMMMMMMMMMMMM");
    ASSERT_LT(nameWidth(), textWidth(wider));
    rename(4, wider);
    s.grid->hide();
    settleEvents();
    s.grid->show();
    settleEvents();
    EXPECT_GT(nameWidth(), textWidth(wider));

    // A window asking for the room its grids miss counts a name changed
    // just before; the grid shows it whole once it has the room.
    const QSize size = s.window.size();
    s.window.resize(200, 400);
    settleEvents();
    const int missing = s.grid->missingWidth();
    const QString longest = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    rename(3, longest);
    EXPECT_GT(s.grid->missingWidth(), missing);
    s.window.resize(size);
    settleEvents();
    EXPECT_GT(nameWidth(), textWidth(longest));
}

// A title keeps its whole width as it changes: retitled, made bold, in a
// larger font.
TEST(DBGrid, ATitleShowsWholeAsItChanges)
{
    GridScreen s;
    GridColumns& columns = s.titledColumns();
    QHeaderView* titles = s.grid->horizontalHeader();
    const auto whole = [&](int section) { return s.grid->columnWidth(section) >= titles->sectionSizeHint(section); };
    // The sizes the title row keeps are those a title row measuring afresh
    // finds, in the same font and with the same sort mark.
    const auto measuredAfresh = [&](int section) {
        QHeaderView fresh(Qt::Horizontal);
        fresh.setModel(s.grid->model());
        fresh.setFont(titles->font());
        fresh.setSortIndicatorShown(titles->isSortIndicatorShown());
        return fresh.sectionSizeHint(section);
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"retitled", [&] { columns[0].setTitle(QStringLiteral("Account number of the ledger")); }},
        {"bold", [&] { columns[0].setTitleBold(true); }},
        {"sorted by a title's click", [&] {
             QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                               QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
         }},
        {"larger font", [&] {
             QFont font = s.grid->font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             s.grid->setFont(font);
         }},
        {"retitled again", [&] { columns[1].setTitle(QStringLiteral("Name of the account in the chart")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        settleEvents();
        for (int section = 0; section < 3; ++section) {
            EXPECT_TRUE(whole(section)) << section;
            EXPECT_EQ(titles->sectionSizeHint(section), measuredAfresh(section)) << section;
        }
    }
}

// The titles and the row numbers show what a plain header of the same
// sections, font, sort mark and selection shows, drawn anew or put back as
// kept, also as the titles change, the current row moves and the window
// grows wider.
TEST(DBGrid, TitlesAndRowNumbersShowAsAPlainHeaderShowsThem)
{
    GridScreen s;
    GridColumns& columns = s.titledColumns();
    const auto plainOf = [&](QHeaderView* kept) {
        auto* plain = new QHeaderView(kept->orientation(), &s.window);
        plain->setModel(s.grid->model());
        plain->setSelectionModel(s.grid->selectionModel());
        plain->setSectionsClickable(true);
        plain->setHighlightSections(true);
        plain->setFont(kept->font());
        plain->setSortIndicatorShown(kept->isSortIndicatorShown());
        plain->setSortIndicator(kept->sortIndicatorSection(), kept->sortIndicatorOrder());
        plain->setDefaultAlignment(kept->defaultAlignment());
        plain->setMinimumSectionSize(kept->minimumSectionSize());
        for (int section = 0; section < kept->count(); ++section)
            plain->resizeSection(section, kept->sectionSize(section));
        plain->setGeometry(QRect(QPoint(0, 0), kept->size()));
        plain->show();
        settleEvents();
        return std::unique_ptr<QHeaderView>(plain);
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"as opened", [] {}},
        {"retitled", [&] { columns[0].setTitle(QStringLiteral("Account number")); }},
        {"bold", [&] { columns[1].setTitleBold(true); }},
        {"another current row", [&] { s.accounts.last(); }},
        {"sorted by a title's click", [&] {
             QHeaderView* titles = s.grid->horizontalHeader();
             QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                               QPoint(titles->sectionViewportPosition(2) + 5, titles->height() / 2));
         }},
        {"wider", [&] { s.window.resize(1000, 400); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        settleEvents();
        for (QHeaderView* kept : {s.grid->horizontalHeader(), s.grid->verticalHeader()}) {
            SCOPED_TRACE(kept->orientation() == Qt::Horizontal ? "titles" : "row numbers");
            const auto plain = plainOf(kept);
            const QImage shown = plain->grab().toImage();
            for (int time = 0; time < 2; ++time)
                EXPECT_EQ(kept->grab().toImage(), shown);
        }
    }
}

namespace {
// Fills each cell with a colour of its own, so that a picture shows where
// every cell and every line between them lies.
class CellColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, QColor::fromHsv((index.row() * 47 + index.column() * 101) % 360, 90, 230));
    }
};

// A plain table view over the grid's rows, laid out as the grid is.
std::unique_ptr<QTableView> plainTableLike(DBGrid& grid, QWidget& window, QAbstractItemDelegate& cells)
{
    auto plain = std::make_unique<QTableView>(&window);
    plain->setModel(grid.model());
    plain->setItemDelegate(&cells);
    plain->setLayoutDirection(grid.layoutDirection());
    plain->setAlternatingRowColors(grid.alternatingRowColors());
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QHeaderView* header : {grid.horizontalHeader(), grid.verticalHeader()}) {
        QHeaderView* same = header->orientation() == Qt::Horizontal ? plain->horizontalHeader() : plain->verticalHeader();
        same->setVisible(header->isVisible());
        same->setFont(header->font());
        same->setMinimumSectionSize(0);
        if (header->orientation() == Qt::Vertical)
            same->setFixedWidth(header->width()); // the row numbers as wide as the grid keeps them
        for (int section = 0; section < header->count(); ++section) {
            same->resizeSection(section, header->sectionSize(section));
            same->setSectionHidden(section, header->isSectionHidden(section));
        }
    }
    plain->setGeometry(grid.geometry());
    plain->show();
    settleEvents();
    // The same rows and columns in the same place: the bars scrolled alike,
    // the viewports alike (the grid's bars are left out of both pictures).
    plain->viewport()->setGeometry(grid.viewport()->geometry());
    plain->horizontalScrollBar()->setRange(grid.horizontalScrollBar()->minimum(), grid.horizontalScrollBar()->maximum());
    plain->horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value());
    plain->verticalScrollBar()->setRange(grid.verticalScrollBar()->minimum(), grid.verticalScrollBar()->maximum());
    plain->verticalScrollBar()->setValue(grid.verticalScrollBar()->value());
    settleEvents();
    return plain;
}
}

// The grid draws its lines itself (filled, not stroked); they lie where a
// plain table view's lie, pixel for pixel: left to right and right to left,
// scrolled sideways, with a column or a row hidden, without titles or row
// numbers, with fewer rows than the view has room for, and when only a
// part of the grid is painted again.
TEST(DBGrid, GridLinesLieWhereAPlainTableDrawsThem)
{
    GridScreen s;
    s.titledColumns();
    CellColours cells;
    s.grid->setItemDelegate(&cells);
    const struct {
        const char* look;
        std::function<void()> make;
    } cases[] = {
        {"as opened", [] {}},
        {"right to left", [&] { s.window.setLayoutDirection(Qt::RightToLeft); }},
        {"narrow, scrolled sideways", [&] {
             s.window.resize(260, 400);
             settleEvents();
             s.grid->horizontalScrollBar()->setValue(s.grid->horizontalScrollBar()->maximum() / 2 + 3);
         }},
        {"left to right, narrow, scrolled sideways", [&] { s.window.setLayoutDirection(Qt::LeftToRight); }},
        {"a column hidden", [&] {
             s.window.resize(900, 400);
             s.grid->setColumnHidden(1, true);
         }},
        {"a row hidden, rows alternating", [&] {
             s.grid->setAlternatingRowColors(true);
             s.grid->setRowHidden(1, true);
         }},
        {"no titles", [&] { s.grid->setOptions(DBGrid::Option::RowSelect); }},
        {"no titles nor row numbers, right to left", [&] {
             s.grid->verticalHeader()->hide();
             s.window.setLayoutDirection(Qt::RightToLeft);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        c.make();
        settleEvents();
        const auto plain = plainTableLike(*s.grid, s.window, cells);
        const QRect cell = s.grid->visualRect(s.cell(2, "NAME"));
        const QRect parts[] = {
            s.grid->viewport()->rect(),
            cell,                                   // one cell, its own lines
            cell.adjusted(-7, -5, 9, 6),            // across the lines of its neighbours
            QRect(0, 0, s.grid->viewport()->width(), 3), // the top strip
        };
        for (const QRect& part : parts) {
            SCOPED_TRACE(QStringLiteral("painted part %1,%2 %3x%4")
                             .arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height()).toStdString());
            EXPECT_EQ(s.grid->viewport()->grab(part).toImage(), plain->viewport()->grab(part).toImage());
        }
    }
}

TEST(DBGrid, DefaultColumnsFollowTheFieldsAndKeepWhatWasSetOnThem)
{
    GridScreen s;
    GridColumns& columns = s.grid->columns();
    ASSERT_NE(columns.find(QStringLiteral("name")), nullptr);
    columns.find(QStringLiteral("NAME"))->setTitle(QStringLiteral("Name"));
    columns.find(QStringLiteral("NAME"))->setWidth(120);
    EXPECT_EQ(columns.state(), GridColumns::State::Default);

    const auto titles = [&] {
        QStringList all;
        for (int c = 0; c < s.grid->model()->columnCount(); ++c)
            all << s.title(c);
        return all;
    };
    s.field("CALL_TIME").setVisible(false);
    s.field("RATE").setVisible(false);
    s.accounts.close();
    EXPECT_EQ(s.grid->model()->columnCount(), 0);
    s.accounts.open();
    settleEvents();
    EXPECT_EQ(titles(), QStringList({"ID", "Name", "BALANCE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "Label"}));
    EXPECT_EQ(s.grid->columnWidth(s.column("NAME")), 120);
    EXPECT_EQ(columns.state(), GridColumns::State::Default);

    // Retitled by the language switch, a default column's field takes the label.
    s.grid->model()->setHeaderData(s.column("CLASS"), Qt::Horizontal, QStringLiteral("الفئة"));
    EXPECT_EQ(s.field("CLASS").displayLabel(), QStringLiteral("الفئة"));
    EXPECT_EQ(s.title(s.column("CLASS")), QStringLiteral("الفئة"));

    // A wider field gets a wider column; the user's width stays the user's.
    const int before = s.grid->columnWidth(s.column("ACTIVE"));
    s.field("ACTIVE").setProperty(QStringLiteral("DisplayWidth"), 40);
    s.accounts.close();
    s.accounts.open();
    EXPECT_GT(s.grid->columnWidth(s.column("ACTIVE")), before);
    EXPECT_EQ(s.grid->columnWidth(s.column("NAME")), 120);
}

// A field hidden, shown or relabelled while the grid is in use changes its
// own column alone: the current cell, an open editor and the rows selected
// stay. Changed while the dataset's controls are disabled, the columns
// follow when they are enabled again.
TEST(DBGrid, AFieldHiddenShownOrRelabelledChangesItsColumnAlone)
{
    GridScreen s;
    s.grid->setOptions(DBGrid::Option::Editing | DBGrid::Option::MultiSelect | DBGrid::Option::Titles);
    s.click(1, "NAME");
    s.click(3, "NAME", Qt::ControlModifier);
    s.grid->edit(s.cell(3, "NAME"));
    int resets = 0;
    QObject::connect(s.grid->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    const auto titles = [&] {
        QStringList all;
        for (int c = 0; c < s.grid->model()->columnCount(); ++c)
            all << s.title(c);
        return all;
    };

    const struct {
        const char* step;
        std::function<void(GridScreen&)> act;
        QStringList titles;
    } steps[] = {
        {"BALANCE hidden", [](GridScreen& g) { g.field("BALANCE").setVisible(false); },
         {"ID", "NAME", "RATE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "CALL_TIME", "Label"}},
        {"NAME relabelled", [](GridScreen& g) { g.field("NAME").setDisplayLabel(QStringLiteral("الاسم")); },
         {"ID", "الاسم", "RATE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "CALL_TIME", "Label"}},
        {"NOTE shown", [](GridScreen& g) { g.field("NOTE").setVisible(true); },
         {"ID", "الاسم", "RATE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "CALL_TIME", "NOTE", "Label"}},
        {"BALANCE shown again", [](GridScreen& g) { g.field("BALANCE").setVisible(true); },
         {"ID", "الاسم", "BALANCE", "RATE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "CALL_TIME", "NOTE", "Label"}},
        {"the first field hidden", [](GridScreen& g) { g.field("ID").setVisible(false); },
         {"الاسم", "BALANCE", "RATE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "CALL_TIME", "NOTE", "Label"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act(s);
        settleEvents();
        EXPECT_EQ(titles(), step.titles);
        EXPECT_EQ(s.selectedNames(), QStringList({"Bank", "Loans"}));
        EXPECT_EQ(s.field("NAME").asString(), QStringLiteral("Loans"));
        ASSERT_NE(s.grid->selectedField(), nullptr);
        EXPECT_EQ(s.grid->selectedField()->fieldName(), QStringLiteral("NAME"));
        EXPECT_NE(qobject_cast<QLineEdit*>(s.grid->indexWidget(s.cell(3, "NAME"))), nullptr);
    }
    EXPECT_EQ(resets, 0);
    // Columns that came are laid out for what they show: the memo's title
    // and its longest note whole.
    EXPECT_GE(s.grid->columnWidth(s.column("NOTE")), s.grid->horizontalHeader()->sectionSizeHint(s.column("NOTE")));
    EXPECT_GT(s.grid->columnWidth(s.column("NOTE")), s.grid->fontMetrics().horizontalAdvance(QStringLiteral("Main till")));

    s.accounts.disableControls();
    s.field("RATE").setVisible(false);
    s.field("NAME").setDisplayLabel(QStringLiteral("Name"));
    EXPECT_EQ(titles()[2], QStringLiteral("RATE"));
    s.accounts.enableControls();
    EXPECT_EQ(titles(), QStringList({"Name", "BALANCE", "CLASS", "ACTIVE", "CLOSED", "OPENED", "CALL_TIME", "NOTE", "Label"}));
}

TEST(DBGrid, MultipleSelectionGivesBookmarksInTheOrderTheRowsWereSelected)
{
    GridScreen s;
    s.grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::MultiSelect | DBGrid::Option::Titles);
    EXPECT_TRUE(s.grid->selectedRows().isEmpty());

    const struct {
        const char* step;
        std::function<void(GridScreen&)> act;
        QStringList selected;
    } steps[] = {
        {"click", [](GridScreen& g) { g.click(1, "NAME"); }, {"Bank"}},
        {"ctrl+click adds", [](GridScreen& g) { g.click(3, "ID", Qt::ControlModifier); }, {"Bank", "Loans"}},
        {"ctrl+click adds after", [](GridScreen& g) { g.click(0, "ID", Qt::ControlModifier); }, {"Bank", "Loans", "Cash"}},
        {"ctrl+click removes", [](GridScreen& g) { g.click(3, "ID", Qt::ControlModifier); }, {"Bank", "Cash"}},
        {"click selects one", [](GridScreen& g) { g.click(4, "NAME"); }, {"Safe"}},
        {"shift+click from the last click", [](GridScreen& g) { g.click(2, "NAME", Qt::ShiftModifier); },
         {"Safe", "Loans", "نقدية"}},
        {"shift+up goes on", [](GridScreen& g) { g.key(Qt::Key_Up, Qt::ShiftModifier); }, {"Safe", "Loans", "نقدية", "Bank"}},
        {"ctrl+up moves only", [](GridScreen& g) { g.key(Qt::Key_Up, Qt::ControlModifier); }, {"Safe", "Loans", "نقدية", "Bank"}},
        {"ctrl+space adds the current", [](GridScreen& g) { g.key(Qt::Key_Space, Qt::ControlModifier); },
         {"Safe", "Loans", "نقدية", "Bank", "Cash"}},
        {"down selects one", [](GridScreen& g) { g.key(Qt::Key_Down); }, {"Bank"}},
        {"ctrl+a", [](GridScreen& g) { g.key(Qt::Key_A, Qt::ControlModifier); }, {"Cash", "Bank", "نقدية", "Loans", "Safe"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act(s);
        EXPECT_EQ(s.selectedNames(), step.selected);
    }

    // The dataset follows the clicks; the rows stay selected whatever the order.
    s.click(1, "NAME", Qt::ControlModifier);
    EXPECT_EQ(s.field("NAME").asString(), QStringLiteral("Bank"));
    EXPECT_FALSE(s.grid->currentRowSelected());
    s.grid->setCurrentRowSelected(true);
    EXPECT_EQ(s.selectedNames(), QStringList({"Cash", "نقدية", "Loans", "Safe", "Bank"}));
    s.accounts.setIndexFieldNames(QStringLiteral("NAME"));
    settleEvents();
    EXPECT_EQ(s.selectedNames(), QStringList({"Cash", "نقدية", "Loans", "Safe", "Bank"}));
    // What shows selected is what is selected.
    QList<int> drawnSelected;
    s.grid->onDrawColumnCell = [&](DBGrid& grid, DBGrid::DrawCell& cell) {
        if (cell.dataCol == 0 && cell.state.testFlag(DBGrid::DrawState::Selected))
            drawnSelected << cell.recNo;
        grid.defaultDrawColumnCell(cell);
    };
    s.click(0, "NAME", Qt::ControlModifier); // Bank, first by name, off again
    s.grid->viewport()->repaint();
    std::sort(drawnSelected.begin(), drawnSelected.end());
    drawnSelected.erase(std::unique(drawnSelected.begin(), drawnSelected.end()), drawnSelected.end());
    EXPECT_EQ(drawnSelected, QList<int>({2, 3, 4, 5}));

    // A deleted row leaves the selection; a closed dataset ends it.
    ASSERT_TRUE(s.accounts.locate(QStringLiteral("NAME"), QStringLiteral("Loans")));
    s.accounts.deleteRecord();
    EXPECT_EQ(s.selectedNames(), QStringList({"Cash", "نقدية", "Safe"}));
    s.grid->clearSelectedRows();
    EXPECT_TRUE(s.grid->selectedRows().isEmpty());
    s.grid->selectAllRows();
    EXPECT_EQ(s.grid->selectedRows().count(), 4);
    s.accounts.close();
    s.accounts.open();
    EXPECT_TRUE(s.grid->selectedRows().isEmpty());
}

TEST(DBGrid, OwnerDrawPaintsAlternatingRowsAndSeesEachRowsRecord)
{
    GridScreen s;
    s.grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    const QColor cream(0xFF, 0xFB, 0xF0);
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    QMap<int, QString> drawnNames; // recNo -> the NAME cell's text as drawn
    s.grid->onDrawColumnCell = [&](DBGrid& grid, DBGrid::DrawCell& cell) {
        if (cell.column.fieldName() == QStringLiteral("NAME"))
            drawnNames[cell.recNo] = cell.option.text;
        if (!cell.state.testFlag(DBGrid::DrawState::Selected))
            cell.option.backgroundBrush = cell.recNo % 2 ? cream : moneyGreen;
        grid.defaultDrawColumnCell(cell);
    };
    s.grid->viewport()->repaint();
    EXPECT_EQ(drawnNames.value(2), QStringLiteral("Bank"));
    EXPECT_EQ(drawnNames.value(5), QStringLiteral("Safe"));

    const QImage image = s.grid->viewport()->grab().toImage();
    const auto background = [&](int row) {
        const QRect rect = s.grid->visualRect(s.cell(row, "CLASS"));
        return QColor(image.pixel(rect.left() + 2, rect.top() + 2));
    };
    EXPECT_EQ(background(1), moneyGreen);
    EXPECT_EQ(background(2), cream);
    EXPECT_EQ(background(3), moneyGreen);
    EXPECT_NE(background(0), cream); // the current row is drawn selected, the default way
    EXPECT_EQ(background(0), s.grid->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST(DBGrid, ColumnExitThenEnterSeeTheColumnLeftAndTheColumnEntered)
{
    GridScreen s;
    QStringList events;
    s.grid->onColExit = [&](DBGrid& grid) { events << "exit " + grid.selectedField()->fieldName(); };
    s.grid->onColEnter = [&](DBGrid& grid) { events << "enter " + grid.selectedField()->fieldName(); };
    s.grid->setCurrentIndex(s.cell(0, "NAME"));
    events.clear();

    s.key(Qt::Key_Right);
    s.key(Qt::Key_Down); // another row, the same column: nothing
    s.grid->setSelectedIndex(s.column("ID"));
    EXPECT_EQ(events, QStringList({"exit NAME", "enter BALANCE", "exit BALANCE", "enter ID"}));
    EXPECT_EQ(s.grid->selectedIndex(), s.column("ID"));
    EXPECT_EQ(s.accounts.recNo(), 2);
}

TEST(DBGrid, ClicksReachTheirHandlersWithTheClickedRowCurrent)
{
    GridScreen s;
    s.grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    QStringList events;
    s.grid->onDblClick = [&](DBGrid& grid) {
        events << "double " + s.field("NAME").asString() + ' ' + grid.selectedField()->fieldName();
    };
    s.grid->onCellClick = [&](DBGrid&, GridColumn& column) {
        events << "cell " + s.field("NAME").asString() + ' ' + column.fieldName();
    };
    s.grid->onTitleClick = [&](DBGrid&, GridColumn& column) { events << "title " + column.fieldName(); };

    QTest::mouseDClick(s.grid->viewport(), Qt::LeftButton, {}, s.grid->visualRect(s.cell(2, "BALANCE")).center());
    settleEvents();
    s.click(3, "ID");
    QHeaderView* header = s.grid->horizontalHeader();
    const int nameColumn = s.column("NAME");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(nameColumn) + 5, header->height() / 2));
    settleEvents();
    EXPECT_EQ(events, QStringList({"double نقدية BALANCE", "cell Loans ID", "title NAME"}));
    // The handler took the title click: the order stays the dataset's.
    EXPECT_EQ(s.grid->model()->index(0, nameColumn).data().toString(), QStringLiteral("Cash"));
    EXPECT_FALSE(header->isSortIndicatorShown());
}

// A list made hidden over an open dataset, its columns made by code after
// the grid was bound (as the workbook's lists are), shows the dataset's
// current row as its current row, in view, when it shows: the first, one
// far down, the last. A row made current while the grid was hidden again
// (a detail frame in front) is in view when it shows again.
TEST(DBGrid, AListMadeHiddenShowsItsCurrentRowInViewWhenItShows)
{
    for (const int recNo : {1, 45, 80}) {
        AccountsFixture data;
        ClientDataSet& accounts = data.accounts;
        accounts.setLogChanges(false);
        for (int id = 4; id <= 80; ++id)
            accounts.appendRecord({id, QStringLiteral("Petty cash %1").arg(id)});
        accounts.setLogChanges(true);
        accounts.setRecNo(recNo);
        QWidget window;
        auto* grid = new DBGrid;
        (new QVBoxLayout(&window))->addWidget(grid);
        grid->setDataSource(&data.source);
        grid->setReadOnly(true);
        grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
        grid->columns().add(QStringLiteral("ID"));
        grid->columns().add(QStringLiteral("NAME"));
        window.resize(600, 300);
        const auto shownWhole = [&](int row) {
            const int top = grid->rowViewportPosition(row);
            return top >= 0 && top + grid->rowHeight(row) <= grid->viewport()->height();
        };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settleEvents();
        ASSERT_LT(grid->viewport()->height() / grid->rowHeight(0), 40) << "the view shows every row";
        EXPECT_EQ(grid->currentIndex().row(), recNo - 1) << "row " << recNo;
        EXPECT_TRUE(shownWhole(recNo - 1)) << "row " << recNo;

        grid->hide();
        accounts.setRecNo(81 - recNo);
        grid->show();
        settleEvents();
        EXPECT_EQ(grid->currentIndex().row(), 80 - recNo) << "row " << 81 - recNo;
        EXPECT_TRUE(shownWhole(80 - recNo)) << "row " << 81 - recNo;
    }
}

TEST(DBGrid, RightToLeftRunsTheColumnsFromTheRightAndClicksStillHitTheirCells)
{
    GridScreen s;
    s.grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::MultiSelect | DBGrid::Option::Titles);
    switchLayoutDirection(&s.window, true);
    settleEvents();
    const QRect id = s.grid->visualRect(s.cell(0, "ID"));
    const QRect name = s.grid->visualRect(s.cell(0, "NAME"));
    EXPECT_GT(id.left(), name.left());
    EXPECT_GT(id.right(), s.grid->viewport()->width() - 10);

    s.click(2, "NAME");
    s.click(4, "ID", Qt::ControlModifier);
    EXPECT_EQ(s.field("NAME").asString(), QStringLiteral("Safe"));
    EXPECT_EQ(s.selectedNames(), QStringList({"نقدية", "Safe"}));

    // Numbers and dates read left to right ("-20.00", not "20.00-") at the
    // cell's right edge, under their titles; text keeps the grid's direction.
    QMap<QString, QStyleOptionViewItem> drawn;
    s.grid->onDrawColumnCell = [&](DBGrid& grid, DBGrid::DrawCell& cell) {
        drawn[cell.column.fieldName()] = cell.option;
        grid.defaultDrawColumnCell(cell);
    };
    s.grid->viewport()->repaint();
    EXPECT_EQ(drawn[QStringLiteral("BALANCE")].direction, Qt::LeftToRight);
    for (const char* figures : {"BALANCE", "ID", "OPENED"})
        EXPECT_EQ(drawn[QString::fromLatin1(figures)].displayAlignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
                  Qt::AlignRight | Qt::AlignAbsolute)
            << figures;
    EXPECT_EQ(drawn[QStringLiteral("NAME")].direction, Qt::RightToLeft);

    // Titles stand on the leading side, the right, of a column wider than
    // its title.
    s.grid->columns().find(QStringLiteral("NAME"))->setWidth(200);
    settleEvents();
    QHeaderView* header = s.grid->horizontalHeader();
    const QImage titles = header->grab().toImage();
    const int nameLeft = header->sectionViewportPosition(s.column("NAME"));
    const int nameWidth = header->sectionSize(s.column("NAME"));
    int inked = 0;
    int inkedRight = 0;
    for (int x = nameLeft + 3; x < nameLeft + nameWidth - 3; ++x) {
        for (int y = 2; y < titles.height() - 2; ++y) {
            if (qGray(titles.pixel(x, y)) < 100) {
                ++inked;
                inkedRight += x > nameLeft + nameWidth / 2;
            }
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(inkedRight, inked);

    // The title under the pointer is the one that orders the rows.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(s.column("NAME")) + header->sectionSize(s.column("NAME")) / 2,
                             header->height() / 2));
    settleEvents();
    EXPECT_EQ(s.accounts.indexFieldNames(), QStringLiteral("NAME"));
}

// The ink of a cell as drawn: the picture cut to its dark pixels.
QImage cellInk(DBGrid& grid, const QModelIndex& index)
{
    const QImage cell = grid.viewport()->grab(grid.visualRect(index).adjusted(1, 1, -1, -1)).toImage();
    QRect ink;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (qGray(cell.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return cell.copy(ink);
}

// A text in figures (a phone number) reads left to right in a right-to-left
// grid, drawn as in a left-to-right one: "+966 11 550 1001", not with its
// plus at the far end; a text with letters keeps the grid's direction.
TEST(DBGrid, TextsInFiguresReadLeftToRightInARightToLeftGrid)
{
    const struct {
        const char* text;
        Qt::LayoutDirection drawn;
    } cases[] = {
        {"+966 11 550 1001", Qt::LeftToRight},
        {"+966115501001", Qt::LeftToRight},
        {"(011) 550-1001", Qt::LeftToRight},
        {"+٩٦٦ ١١ ٥٥٠ ١٠٠١", Qt::LeftToRight},
        {"هاتف 0115501001", Qt::RightToLeft},
        {"نقدية", Qt::RightToLeft},
        {"Ext. 12", Qt::RightToLeft},
        {"-", Qt::RightToLeft},
    };
    GridScreen s;
    s.accounts.setLogChanges(false);
    s.accounts.emptyDataSet();
    int id = 0;
    for (const auto& c : cases)
        s.accounts.appendRecord({++id, QString::fromUtf8(c.text)});
    s.accounts.first();
    s.grid->columns().add(QStringLiteral("ID"));
    // At the cell's right edge in either direction, so that the two
    // drawings stand on the same fractions of a pixel.
    GridColumn& name = s.grid->columns().add(QStringLiteral("NAME"));
    name.setWidth(220);
    name.setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    settleEvents();
    const QModelIndex phone = s.grid->model()->index(1, 1);
    const QImage leftToRight = cellInk(*s.grid, phone);

    switchLayoutDirection(&s.window, true);
    settleEvents();
    QMap<int, Qt::LayoutDirection> drawn;
    s.grid->onDrawColumnCell = [&](DBGrid& grid, DBGrid::DrawCell& cell) {
        if (cell.column.fieldName() == QLatin1String("NAME"))
            drawn[cell.row] = cell.option.direction;
        grid.defaultDrawColumnCell(cell);
    };
    s.grid->viewport()->repaint();
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(drawn.value(row, Qt::LayoutDirectionAuto), cases[row].drawn) << cases[row].text;
    EXPECT_EQ(cellInk(*s.grid, phone), leftToRight);
}

TEST(DBGrid, PickListColumnsEditInADropDownThatTakesOtherTextToo)
{
    const struct {
        const char* how;
        int item;          // the item chosen, or -1
        QString typed;     // else the text typed
        QString stored;
    } cases[] = {
        {"chosen", 2, {}, "Petty cash"},
        {"typed", -1, "Vault", "Vault"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        GridScreen s;
        s.grid->columns().add(QStringLiteral("ID"));
        s.grid->columns().add(QStringLiteral("NAME")).setPickList({"Cash", "Bank", "Petty cash"});
        const QModelIndex index = s.grid->model()->index(1, 1);
        s.grid->setCurrentIndex(index);
        settleEvents();
        s.grid->edit(index);
        auto* box = qobject_cast<QComboBox*>(s.grid->indexWidget(index));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->currentText(), QStringLiteral("Bank"));
        if (c.item >= 0)
            box->setCurrentIndex(c.item);
        else
            box->setCurrentText(c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        settleEvents();
        EXPECT_EQ(s.accounts.state(), DataSetState::Browse);
        EXPECT_EQ(s.field("NAME").asString(), c.stored);
        EXPECT_EQ(s.accounts.changeCount(), 1);
    }
}

TEST(DBGrid, KeysInsertAppendCancelAndDeleteRecords)
{
    const struct {
        const char* name;
        DBGrid::Options options;
        bool readOnly;
        std::function<void(GridScreen&)> act;
        QList<DialogStep> questions;
        int rows;           // the grid's rows afterwards
        DataSetState state; // the dataset's
    } cases[] = {
        {"ctrl+del, answered no", DBGrid::Option::Editing | DBGrid::Option::ConfirmDelete, false,
         [](GridScreen& g) { g.key(Qt::Key_Delete, Qt::ControlModifier); },
         {{DialogKind::YesNo, "Delete record?", DialogAnswer::No}}, 5, DataSetState::Browse},
        {"ctrl+del, answered yes", DBGrid::Option::Editing | DBGrid::Option::ConfirmDelete, false,
         [](GridScreen& g) { g.key(Qt::Key_Delete, Qt::ControlModifier); },
         {{DialogKind::YesNo, "Delete record?", DialogAnswer::Yes}}, 4, DataSetState::Browse},
        {"ctrl+del without confirmation", DBGrid::Option::Editing, false,
         [](GridScreen& g) { g.key(Qt::Key_Delete, Qt::ControlModifier); }, {}, 4, DataSetState::Browse},
        {"ctrl+del on a read-only grid", DBGrid::Option::Editing | DBGrid::Option::ConfirmDelete, true,
         [](GridScreen& g) { g.key(Qt::Key_Delete, Qt::ControlModifier); }, {}, 5, DataSetState::Browse},
        {"insert", DBGrid::Option::Editing, false, [](GridScreen& g) { g.key(Qt::Key_Insert); }, {}, 6,
         DataSetState::Insert},
        {"insert, escape", DBGrid::Option::Editing, false,
         [](GridScreen& g) {
             g.key(Qt::Key_Insert);
             g.key(Qt::Key_Escape);
         },
         {}, 5, DataSetState::Browse},
        {"down on the last row appends once", DBGrid::Option::Editing, false,
         [](GridScreen& g) {
             g.accounts.last();
             g.key(Qt::Key_Down);
             g.key(Qt::Key_Down);
         },
         {}, 6, DataSetState::Insert},
        {"down elsewhere moves", DBGrid::Option::Editing, false, [](GridScreen& g) { g.key(Qt::Key_Down); }, {}, 5,
         DataSetState::Browse},
        {"no keys with row selection", DBGrid::Option::Editing | DBGrid::Option::RowSelect, false,
         [](GridScreen& g) {
             g.key(Qt::Key_Insert);
             g.key(Qt::Key_Delete, Qt::ControlModifier);
         },
         {}, 5, DataSetState::Browse},
        {"leaving drops an untouched new record", DBGrid::Option::Editing | DBGrid::Option::CancelOnExit, false,
         [](GridScreen& g) {
             g.key(Qt::Key_Insert);
             g.other->setFocus();
             settleEvents();
         },
         {}, 5, DataSetState::Browse},
        {"leaving keeps a new record with a value", DBGrid::Option::Editing | DBGrid::Option::CancelOnExit, false,
         [](GridScreen& g) {
             g.key(Qt::Key_Insert);
             g.field("NAME").setAsString(QStringLiteral("Till"));
             g.other->setFocus();
             settleEvents();
         },
         {}, 6, DataSetState::Insert},
        {"a window opened over the grid keeps the new record", DBGrid::Option::Editing | DBGrid::Option::CancelOnExit,
         false,
         [](GridScreen& g) {
             g.key(Qt::Key_Insert);
             QLineEdit picker;
             picker.show();
             picker.activateWindow();
             picker.setFocus();
             settleEvents();
             picker.close();
             g.grid->activateWindow();
             g.grid->setFocus();
             settleEvents();
         },
         {}, 6, DataSetState::Insert},
        {"leaving without the option", DBGrid::Option::Editing, false,
         [](GridScreen& g) {
             g.key(Qt::Key_Insert);
             g.other->setFocus();
             settleEvents();
         },
         {}, 6, DataSetState::Insert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridScreen s;
        s.grid->setOptions(c.options | DBGrid::Option::Titles);
        s.grid->setReadOnly(c.readOnly);
        ScopedDialogScript script(c.questions);
        c.act(s);
        EXPECT_NO_THROW(script->verifyFinished());
        EXPECT_EQ(s.grid->model()->rowCount(), c.rows);
        EXPECT_EQ(s.accounts.state(), c.state);
    }
}

TEST(DBGrid, EnterAndExitFollowTheFocusIntoAndOutOfTheGridAndItsEditor)
{
    GridScreen s;
    s.other->setFocus();
    settleEvents();
    QStringList events;
    s.grid->onEnter = [&](DBGrid&) { events << "enter"; };
    s.grid->onExit = [&](DBGrid&) { events << "exit"; };
    s.grid->setFocus();
    settleEvents();
    const QModelIndex name = s.cell(0, "NAME");
    s.grid->setCurrentIndex(name);
    s.grid->edit(name);
    settleEvents();
    ASSERT_NE(s.grid->indexWidget(name), nullptr);
    s.grid->indexWidget(name)->setFocus();
    settleEvents();
    s.other->setFocus();
    settleEvents();
    EXPECT_EQ(events, QStringList({"enter", "exit"}));
}

// A question asked over the grid takes the focus and gives it back: the
// user never left the grid, so its entry rules do not ask again.
TEST(DBGrid, AWindowOpenedOverTheGridAndClosedNeitherLeavesNorEntersIt)
{
    GridScreen s;
    s.other->setFocus();
    settleEvents();
    QStringList events;
    s.grid->onEnter = [&](DBGrid&) { events << "enter"; };
    s.grid->onExit = [&](DBGrid&) { events << "exit"; };
    s.grid->setFocus();
    settleEvents();
    for (int question = 0; question < 2; ++question) {
        QLineEdit answer;
        answer.show();
        answer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&answer));
        answer.close();
        settleEvents();
        s.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));
        settleEvents();
    }
    EXPECT_TRUE(s.grid->hasFocus());
    s.other->setFocus();
    settleEvents();
    EXPECT_EQ(events, QStringList({"enter", "exit"}));
}

// A timestamp column reads one way in every row: the date and the time to
// the second, a value at midnight and one with a fraction of a second alike.
TEST(DBGrid, ATimestampColumnShowsTheDateAndTheTimeToTheSecondInEveryRow)
{
    ClientDataSet entries;
    entries.addField(QStringLiteral("ENTERED_ON"), FieldType::DateTime);
    entries.createDataSet();
    entries.setLogChanges(false);
    const QDate day(2026, 12, 15);
    for (const QTime& time : {QTime(0, 0), QTime(9, 0), QTime(18, 52, 41, 863)})
        entries.appendRecord({QDateTime(day, time)});
    entries.appendRecord({QVariant()});
    DataSource source(&entries);
    DBGrid grid;
    grid.setDataSource(&source);
    QStringList shown;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        shown << grid.model()->index(row, 0).data().toString();
    EXPECT_EQ(shown, QStringList({"15-12-2026 00:00:00", "15-12-2026 09:00:00", "15-12-2026 18:52:41", ""}));
}

// A lookup column that picks offers the lookup's results through the
// lookup dataset's filter and writes the key of the one chosen; a lookup
// column that does not pick takes no editing.
TEST(DBGrid, ALookupColumnThatPicksWritesTheChosenKey)
{
    ClientDataSet costs;
    costs.addField(QStringLiteral("COST_ID"), FieldType::Integer);
    costs.addField(QStringLiteral("DESCRIPTION"), FieldType::String, 40);
    costs.createDataSet();
    costs.setLogChanges(false);
    for (const auto& [id, name] : {std::pair(1, "Labour"), std::pair(2, "Steel"), std::pair(3, "Cement")})
        costs.appendRecord({id, QString::fromLatin1(name)});
    costs.setFilter(QStringLiteral("COST_ID <> 3"));
    costs.setFiltered(true);
    for (const bool picks : {true, false}) {
        SCOPED_TRACE(picks);
        ClientDataSet jobCosts;
        jobCosts.addField(QStringLiteral("COST_ID"), FieldType::Integer);
        jobCosts.addField(QStringLiteral("HOURS"), FieldType::Integer);
        jobCosts.addField(QStringLiteral("Cost"), FieldType::String, 40, FieldKind::Lookup)
            .setLookup(QStringLiteral("COST_ID"), &costs, QStringLiteral("COST_ID"), QStringLiteral("DESCRIPTION"));
        jobCosts.createDataSet();
        jobCosts.setLogChanges(false);
        jobCosts.appendRecord({1, 8});
        jobCosts.setLogChanges(true);
        DataSource source(&jobCosts);
        QWidget window;
        auto* grid = new DBGrid(&window);
        grid->setDataSource(&source);
        grid->columns().add(QStringLiteral("Cost")).setPicksLookup(picks);
        grid->columns().add(QStringLiteral("HOURS"));
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QModelIndex index = grid->model()->index(0, 0);
        EXPECT_EQ(bool(grid->model()->flags(index) & Qt::ItemIsEditable), picks);
        if (!picks)
            continue;
        grid->setCurrentIndex(index);
        settleEvents();
        grid->edit(index);
        auto* box = qobject_cast<QComboBox*>(grid->indexWidget(index));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isEditable());
        EXPECT_EQ(box->count(), 2);
        EXPECT_EQ(box->currentText(), QStringLiteral("Labour"));
        box->setCurrentIndex(1);
        QTest::keyClick(box, Qt::Key_Return);
        settleEvents();
        EXPECT_EQ(jobCosts.fieldByName(QStringLiteral("COST_ID")).asInteger(), 2);
        EXPECT_EQ(jobCosts.fieldByName(QStringLiteral("Cost")).asString(), QStringLiteral("Steel"));
        EXPECT_EQ(jobCosts.changeCount(), 1);
        // A value that is not one of the list writes nothing.
        EXPECT_FALSE(grid->model()->setData(index, QStringLiteral("Cement")));
        EXPECT_EQ(jobCosts.fieldByName(QStringLiteral("COST_ID")).asInteger(), 2);
    }
}

// A Latin name in a right-to-left grid keeps its own order: "Future Tech
// Est." is drawn as in a left-to-right grid, not as ".Future Tech Est".
TEST(DBGrid, ALatinNameKeepsItsFullStopAtItsEndInARightToLeftGrid)
{
    GridScreen s;
    s.accounts.setLogChanges(false);
    s.accounts.emptyDataSet();
    s.accounts.appendRecord({1, QStringLiteral("Future Tech Est.")});
    s.accounts.appendRecord({2, QStringLiteral("Riyadh Schools Co.")});
    s.accounts.first();
    s.grid->columns().add(QStringLiteral("ID"));
    GridColumn& name = s.grid->columns().add(QStringLiteral("NAME"));
    name.setWidth(220);
    name.setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    settleEvents();
    QList<QImage> leftToRight;
    for (int row = 0; row < 2; ++row)
        leftToRight << cellInk(*s.grid, s.grid->model()->index(row, 1));
    switchLayoutDirection(&s.window, true);
    settleEvents();
    s.grid->viewport()->repaint();
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(cellInk(*s.grid, s.grid->model()->index(row, 1)), leftToRight[row]) << row;
}

namespace {
// Sixty accounts in a list that keeps its rows drawn, drawn in alternating
// colours as the document lists are, an account in debt (a negative
// balance) in red as an unposted document, with its class's title looked
// up in another dataset; in a window beside a line edit.
struct KeptRowsScreen {
    static constexpr int Columns = 5;
    ClientDataSet classes;
    AccountsFixture data{[this](ClientDataSet& accounts) {
        accounts.addField(QStringLiteral("ClassTitle"), FieldType::String, 20, FieldKind::Lookup)
            .setLookup(QStringLiteral("CLASS"), &classes, QStringLiteral("CLASS"), QStringLiteral("TITLE"));
    }};
    AccountsFixture others;
    QWidget window;
    DBGrid* grid = new DBGrid;
    QLineEdit* other = new QLineEdit;
    std::unique_ptr<QWidget> otherWindow;
    int cellsDrawn = 0;

    KeptRowsScreen()
    {
        classes.addField(QStringLiteral("CLASS"), FieldType::SmallInt);
        classes.addField(QStringLiteral("TITLE"), FieldType::String, 20);
        classes.createDataSet();
        for (int id = 1; id <= 3; ++id)
            classes.appendRecord({id, QStringLiteral("Class %1").arg(id)});
        ClientDataSet& accounts = data.accounts;
        accounts.setLogChanges(false);
        for (int id = 4; id <= 60; ++id)
            accounts.appendRecord({id, QStringLiteral("Petty cash %1").arg(id), AccountsFixture::money("12.5"), QVariant(), 1 + id % 3});
        accounts.setLogChanges(true);
        accounts.first();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setDataSource(&data.source);
        grid->setReadOnly(true);
        grid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
        for (const char* name : {"ID", "NAME", "BALANCE", "Label", "ClassTitle"})
            grid->columns().add(QString::fromLatin1(name));
        grid->onDrawColumnCell = [this](DBGrid& list, DBGrid::DrawCell& cell) {
            ++cellsDrawn;
            if (!cell.state.testFlag(DBGrid::DrawState::Selected))
                cell.option.backgroundBrush = cell.recNo % 2 ? QColor(0xFF, 0xFB, 0xF0) : QColor(0xC0, 0xDC, 0xC0);
            ClientDataSet& shown = *list.dataSource()->dataSet();
            if (cell.recNo > 0 && shown.displayTextAt(cell.recNo, shown.fieldByName(QStringLiteral("BALANCE"))).startsWith(u'-'))
                cell.option.palette.setColor(QPalette::Text, QColor(200, 0, 0));
            list.defaultDrawColumnCell(cell);
        };
        grid->onRowLook = [](DBGrid&, int recNo) { return recNo % 2; };
        grid->setKeepsRowsDrawn(true);
        other->setFocus();
        window.resize(600, 320);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settleEvents();
    }

    // The rows as the screen shows them, and as the grid paints them anew:
    // a picture taken of the grid is painted whole, never from the rows it
    // keeps drawn for the screen.
    QImage onScreen() const
    {
        const QPoint corner = grid->viewport()->mapTo(&window, QPoint(0, 0));
        const QSize size = grid->viewport()->size();
        return window.screen()
            ->grabWindow(window.winId(), corner.x(), corner.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage paintedAnew() const { return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The rows the screen shows otherwise than painted anew (-1: below the
    // last row).
    std::vector<int> staleRows() const
    {
        const QImage shown = onScreen();
        const QImage anew = paintedAnew();
        std::vector<int> rows;
        if (shown.size() != anew.size())
            return {-2};
        for (int y = 0; y < shown.height(); ++y) {
            const int row = grid->rowAt(y);
            if ((rows.empty() || rows.back() != row)
                && std::memcmp(shown.constScanLine(y), anew.constScanLine(y), size_t(shown.bytesPerLine())) != 0)
                rows.push_back(row);
        }
        return rows;
    }

    // A record inserted at the top, made current: every row below moves
    // to a place of the other colour.
    void insertAtTheTop(int id)
    {
        data.accounts.first();
        data.accounts.insertRecord({id, QStringLiteral("At the top %1").arg(id)});
    }
    // A record appended in the order of the accounts' numbers, as a new
    // document is, and posted: it goes from the end to its place at the
    // top, every row it passed moving down a place to the other colour.
    void appendToTheTop(int id)
    {
        if (data.accounts.indexFieldNames() != QLatin1String("ID"))
            data.accounts.setIndexFieldNames(QStringLiteral("ID"));
        data.accounts.appendRecord({id, QStringLiteral("Posted %1").arg(id)});
    }
    // The record at the top deleted: every row below moves up to a place
    // of the other colour.
    void deleteAtTheTop()
    {
        data.accounts.first();
        data.accounts.deleteRecord();
    }
    // The list hidden and shown again, or shown and hidden again: drawn
    // once more between two changes.
    void shownBetween()
    {
        const bool hidden = grid->isHidden();
        grid->setHidden(!hidden);
        settleEvents();
        grid->setHidden(hidden);
        settleEvents();
    }

    // The list hidden (as behind a document's entry frame), the change
    // made, the list shown again: the cells drawn on showing.
    int drawnOnShowing(const std::function<void()>& change)
    {
        grid->hide();
        settleEvents();
        change();
        cellsDrawn = 0;
        grid->show();
        settleEvents();
        return cellsDrawn;
    }
};

struct KeptRowsCase {
    const char* name;
    std::function<void(KeptRowsScreen&)> change;
};
}

// A list keeping its rows drawn, hidden, changed and shown again, shows
// what the grid paints anew after every change a user can make: a record
// edited, posted, inserted, deleted or moved to, a row taking another
// colour from its values, a looked-up title changed or gone, the rows
// sorted, filtered, read again, scrolled, the window resized or no longer
// active, another dataset, palette, font or direction, a column hidden,
// the focus moved into the list, records inserted or deleted at the top
// (the rows below moving to places of the other colour), in the middle
// or at the bottom, an insert at the top undone or cancelled, a record
// moved that was edited or takes another colour from its values; each
// change made while the list was hidden or while it showed. Shown again
// unchanged it draws no cell, after the current record moved the two
// rows, after a record edited its row alone, after the rows scrolled
// those scrolled into view, after a record inserted at the top the
// inserted row and the two rows current before it, once every moved row
// was drawn in the colour of its new place; after the record at the top
// deleted or an insert there undone, the row current now and the rows at
// the bottom not drawn yet in the colours they take now.
TEST(DBGrid, AListKeepingItsRowsDrawnShowsWhatItPaintsAnewAfterEveryChange)
{
    const std::vector<int> NoRows;
    const auto setName = [](KeptRowsScreen& s, int recNo, const char* name) {
        s.data.accounts.setRecNo(recNo);
        s.data.accounts.edit();
        s.data.field("NAME").setAsString(QString::fromUtf8(name));
        s.data.accounts.post();
    };
    const KeptRowsCase cases[] = {
        {"nothing", [](KeptRowsScreen&) {}},
        {"the current record edited",
         [](KeptRowsScreen& s) {
             s.data.accounts.edit();
             s.data.field("BALANCE").setAsString(QStringLiteral("-75.25"));
             s.data.accounts.post();
         }},
        {"a record edited", [&](KeptRowsScreen& s) { setName(s, 3, "Cash box"); }},
        {"an Arabic name", [&](KeptRowsScreen& s) { setName(s, 5, "صندوق النثرية"); }},
        {"the current record moved", [](KeptRowsScreen& s) { s.data.accounts.setRecNo(7); }},
        {"a record inserted",
         [](KeptRowsScreen& s) {
             s.data.accounts.setRecNo(4);
             s.data.accounts.insertRecord({61, QStringLiteral("Inserted")});
         }},
        {"a record appended", [](KeptRowsScreen& s) { s.data.accounts.appendRecord({62, QStringLiteral("Appended")}); }},
        {"a record deleted",
         [](KeptRowsScreen& s) {
             s.data.accounts.setRecNo(2);
             s.data.accounts.deleteRecord();
         }},
        {"the last records deleted",
         [](KeptRowsScreen& s) {
             for (int n = 0; n < 55; ++n) {
                 s.data.accounts.last();
                 s.data.accounts.deleteRecord();
             }
         }},
        {"a record inserted at the top, shown, and another",
         [](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.insertAtTheTop(62);
         }},
        {"records inserted at the top, shown between",
         [](KeptRowsScreen& s) {
             for (int id = 61; id <= 64; ++id) {
                 s.insertAtTheTop(id);
                 s.shownBetween();
             }
             s.insertAtTheTop(65);
             s.insertAtTheTop(66);
         }},
        {"the top record deleted, shown, and the next",
         [](KeptRowsScreen& s) {
             s.data.accounts.first();
             s.data.accounts.deleteRecord();
             s.shownBetween();
             s.data.accounts.first();
             s.data.accounts.deleteRecord();
         }},
        {"records deleted at the top, shown between",
         [](KeptRowsScreen& s) {
             for (int n = 0; n < 4; ++n) {
                 s.deleteAtTheTop();
                 s.shownBetween();
             }
             s.deleteAtTheTop();
             s.deleteAtTheTop();
         }},
        {"a record in the middle deleted, shown, and another",
         [](KeptRowsScreen& s) {
             s.data.accounts.setRecNo(5);
             s.data.accounts.deleteRecord();
             s.shownBetween();
             s.data.accounts.setRecNo(3);
             s.data.accounts.deleteRecord();
         }},
        {"the last record in view deleted, shown, and the last record",
         [](KeptRowsScreen& s) {
             s.data.accounts.setRecNo(s.grid->rowAt(s.grid->viewport()->height() - 1) + 1);
             s.data.accounts.deleteRecord();
             s.shownBetween();
             s.data.accounts.last();
             s.data.accounts.deleteRecord();
         }},
        {"a record inserted at the top, shown, and undone",
         [](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.data.accounts.undoLastChange(true);
         }},
        {"a record inserted at the top, shown, and undone on another record",
         [](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.data.accounts.setRecNo(5);
             s.shownBetween();
             s.data.accounts.undoLastChange(false);
         }},
        {"a record inserted at the top, shown, and its insert cancelled",
         [](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.data.accounts.cancelUpdates();
         }},
        {"a record being inserted at the top cancelled",
         [](KeptRowsScreen& s) {
             s.data.accounts.first();
             s.data.accounts.insert();
             s.data.field("ID").setAsInteger(61);
             s.shownBetween();
             s.data.accounts.cancel();
         }},
        {"records appended and posted to their places at the top, shown between",
         [](KeptRowsScreen& s) {
             s.appendToTheTop(-1);
             s.shownBetween();
             s.appendToTheTop(-2);
             s.shownBetween();
             s.appendToTheTop(-3);
         }},
        {"a record posted to its place at the top, a passed record edited",
         [&](KeptRowsScreen& s) {
             s.appendToTheTop(-1);
             s.shownBetween();
             setName(s, 4, "Cash box");
             s.appendToTheTop(-2);
         }},
        {"records inserted and deleted at the top, a moved record edited between",
         [&](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.deleteAtTheTop();
             s.shownBetween();
             setName(s, 4, "Cash box");
             s.deleteAtTheTop();
             s.shownBetween();
             s.insertAtTheTop(62);
         }},
        {"a record deleted and the next taking the colour of debt",
         [](KeptRowsScreen& s) {
             s.data.accounts.setRecNo(3);
             s.data.accounts.edit();
             s.data.field("BALANCE").setAsString(QStringLiteral("-3"));
             s.data.accounts.post();
             s.shownBetween();
             s.deleteAtTheTop();
         }},
        {"a moved record edited",
         [&](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.insertAtTheTop(62);
             setName(s, 5, "Cash box");
         }},
        {"a record edited, then moved",
         [&](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             setName(s, 4, "Cash box");
             s.insertAtTheTop(62);
         }},
        {"a record taking the colour of debt as it moves",
         [](KeptRowsScreen& s) {
             s.insertAtTheTop(61);
             s.shownBetween();
             s.data.accounts.setRecNo(6);
             s.data.accounts.edit();
             s.data.field("BALANCE").setAsString(QStringLiteral("-3"));
             s.data.accounts.post();
             s.insertAtTheTop(62);
         }},
        {"sorted", [](KeptRowsScreen& s) { s.grid->tableModel()->sort(1, Qt::DescendingOrder); }},
        {"filtered",
         [](KeptRowsScreen& s) {
             s.data.accounts.setFilter(QStringLiteral("ID > 30"));
             s.data.accounts.setFiltered(true);
         }},
        {"scrolled", [](KeptRowsScreen& s) { s.grid->verticalScrollBar()->setValue(9); }},
        {"resized", [](KeptRowsScreen& s) { s.window.resize(520, 360); }},
        {"a column widened", [](KeptRowsScreen& s) { s.grid->setColumnWidth(1, 190); }},
        {"another palette",
         [](KeptRowsScreen& s) {
             QPalette palette = s.grid->palette();
             palette.setColor(QPalette::Highlight, QColor(200, 60, 60));
             palette.setColor(QPalette::Text, QColor(20, 20, 140));
             s.grid->setPalette(palette);
         }},
        {"another font", [](KeptRowsScreen& s) { s.grid->setFont(QFont(s.grid->font().family(), 13)); }},
        {"right to left", [](KeptRowsScreen& s) { s.grid->setLayoutDirection(Qt::RightToLeft); }},
        {"the focus in the list", [](KeptRowsScreen& s) { s.grid->setFocus(); }},
        {"a record in debt",
         [](KeptRowsScreen& s) {
             s.data.accounts.setRecNo(4);
             s.data.accounts.edit();
             s.data.field("BALANCE").setAsString(QStringLiteral("-3"));
             s.data.accounts.post();
             s.data.accounts.first();
         }},
        {"an edit cancelled",
         [](KeptRowsScreen& s) {
             s.data.accounts.edit();
             s.data.field("NAME").setAsString(QStringLiteral("Not kept"));
             s.data.accounts.cancel();
         }},
        {"a looked-up title changed",
         [](KeptRowsScreen& s) {
             s.classes.first();
             s.classes.edit();
             s.classes.fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("Retitled"));
             s.classes.post();
         }},
        {"a looked-up title removed",
         [](KeptRowsScreen& s) {
             s.classes.last();
             s.classes.deleteRecord();
         }},
        {"the filter switched off",
         [](KeptRowsScreen& s) {
             s.data.accounts.setFilter(QStringLiteral("ID > 30"));
             s.data.accounts.setFiltered(true);
             settleEvents();
             s.data.accounts.setFiltered(false);
         }},
        {"closed and opened",
         [](KeptRowsScreen& s) {
             s.data.accounts.close();
             s.data.accounts.open();
         }},
        {"another dataset", [](KeptRowsScreen& s) { s.grid->setDataSource(&s.others.source); }},
        {"a column hidden", [](KeptRowsScreen& s) { s.grid->columns()[1].setVisible(false); }},
        {"another window active",
         [](KeptRowsScreen& s) {
             s.otherWindow = std::make_unique<QWidget>();
             s.otherWindow->resize(200, 100);
             s.otherWindow->show();
             s.otherWindow->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(s.otherWindow.get()));
         }},
    };
    for (const bool whileShown : {false, true}) {
        for (const KeptRowsCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (whileShown ? ", made while shown" : ", made while hidden"));
            KeptRowsScreen s;
            s.other->setFocus();
            s.grid->hide();
            s.grid->show();
            settleEvents();
            ASSERT_EQ(s.staleRows(), NoRows);
            if (whileShown) {
                c.change(s);
                settleEvents();
                EXPECT_EQ(s.staleRows(), NoRows);
                s.drawnOnShowing([] {});
            } else {
                s.drawnOnShowing([&] { c.change(s); });
            }
            EXPECT_EQ(s.staleRows(), NoRows);
        }
    }
    KeptRowsScreen s;
    s.other->setFocus();
    s.drawnOnShowing([] {});
    EXPECT_EQ(s.drawnOnShowing([] {}), 0);
    EXPECT_EQ(s.drawnOnShowing([&] { s.data.accounts.setRecNo(6); }), 2 * KeptRowsScreen::Columns) << "the rows current before and now";
    EXPECT_EQ(s.staleRows(), NoRows);
    EXPECT_EQ(s.drawnOnShowing([&] { setName(s, 6, "Cash box"); }), KeptRowsScreen::Columns) << "the row edited";
    EXPECT_EQ(s.staleRows(), NoRows);
    const int rowsInView = s.grid->viewport()->height() / s.grid->rowHeight(0);
    EXPECT_LE(s.drawnOnShowing([&] { s.grid->verticalScrollBar()->setValue(2); }), 3 * KeptRowsScreen::Columns)
        << "the rows scrolled into view and the last row cut before, of " << rowsInView;
    EXPECT_EQ(s.staleRows(), NoRows);
    EXPECT_LE(s.drawnOnShowing([&] { s.grid->verticalScrollBar()->setValue(1); }), 2 * KeptRowsScreen::Columns);
    EXPECT_EQ(s.staleRows(), NoRows);
    s.grid->verticalScrollBar()->setValue(0);
    s.data.accounts.first();
    s.drawnOnShowing([] {});
    EXPECT_GE(s.drawnOnShowing([&] { s.insertAtTheTop(61); }), (rowsInView - 1) * KeptRowsScreen::Columns)
        << "every row moved to a place of the other colour, not drawn there yet";
    EXPECT_EQ(s.staleRows(), NoRows);
    for (const int id : {62, 63}) {
        EXPECT_EQ(s.drawnOnShowing([&] { s.insertAtTheTop(id); }), 3 * KeptRowsScreen::Columns)
            << "the row inserted, the row current before and the one current before that, not drawn yet in the"
               " colour it takes now; the others as drawn before in their colours";
        EXPECT_EQ(s.staleRows(), NoRows);
    }
    // Each record in view was drawn in both colours but at the bottom: the
    // row current now is drawn, and the rows at the bottom not drawn yet
    // in the colours they take now (those cut by the bottom edge, and then
    // also the row drawn whole there last time, in one colour).
    for (const int rowsDrawn : {2, 3, 4, 4}) {
        EXPECT_EQ(s.drawnOnShowing([&] { s.deleteAtTheTop(); }), rowsDrawn * KeptRowsScreen::Columns)
            << "the row current now and the rows not drawn yet in the colours they take now; the others as drawn"
               " before in their colours";
        EXPECT_EQ(s.staleRows(), NoRows);
    }
    s.drawnOnShowing([&] { s.insertAtTheTop(64); });
    EXPECT_EQ(s.drawnOnShowing([&] { s.data.accounts.undoLastChange(true); }), 2 * KeptRowsScreen::Columns)
        << "an insert at the top undone: the row current now and the row moved up into whole view";
    EXPECT_EQ(s.staleRows(), NoRows);
}

// A new record appended and posted goes from the end of the list to its
// place in the order (a new invoice to the top of the invoice list): the
// rows it passed moved down a place, their records as they were, and
// are put back as drawn in the colours of their new places.
TEST(DBGrid, AListKeepingItsRowsDrawnDrawsARecordPostedToItsPlaceAndTheRowsCurrentBefore)
{
    KeptRowsScreen s;
    s.other->setFocus();
    s.data.accounts.setIndexFieldNames(QStringLiteral("ID"));
    s.data.accounts.first();
    s.drawnOnShowing([] {});
    const int rowsInView = s.grid->viewport()->height() / s.grid->rowHeight(0);
    EXPECT_GE(s.drawnOnShowing([&] { s.appendToTheTop(-1); }), (rowsInView - 1) * KeptRowsScreen::Columns)
        << "every row moved to a place of the other colour, not drawn there yet";
    EXPECT_EQ(s.staleRows(), std::vector<int>());
    for (const int id : {-2, -3, -4}) {
        EXPECT_EQ(s.drawnOnShowing([&] { s.appendToTheTop(id); }), 3 * KeptRowsScreen::Columns)
            << "the row posted, the row current before and the one current before that, not drawn yet in the"
               " colour it takes now; the others as drawn before in their colours";
        EXPECT_EQ(s.staleRows(), std::vector<int>());
    }
}

namespace {
// A list of numbered rows handed out in packets, as a provider that keeps
// its query open does.
class NumberedRows : public DataProvider {
public:
    explicit NumberedRows(int rows) : m_rows(rows) {}
    DataPacket fetch(ClientDataSet& target) override { return fetchPacket(target, -1, true); }
    DataPacket fetchPacket(ClientDataSet&, int count, bool restart) override
    {
        if (restart)
            m_next = 0;
        DataPacket packet;
        FieldDef id;
        id.name = QStringLiteral("ID");
        id.type = FieldType::Integer;
        packet.fields.append(id);
        for (int read = 0; (count < 0 || read < count) && m_next < m_rows; ++read) {
            DataPacket::Row row;
            row.values = {QVariant(++m_next)};
            packet.rows.push_back(std::move(row));
        }
        return packet;
    }
    int applyUpdates(ClientDataSet&, int) override { return 0; }

private:
    int m_rows;
    int m_next = 0;
};
}

// Ctrl+End goes to the list's last record, the rows not read yet read
// first (the view alone would stop at the last row read), and Ctrl+Home
// back to the first; the row shown current is the record's.
TEST(DBGrid, CtrlEndAndCtrlHomeGoToTheLastAndFirstRecordOfAListReadInPackets)
{
    NumberedRows provider(250);
    ClientDataSet list;
    list.setProvider(&provider);
    list.setPacketRecords(100);
    list.open();
    DataSource source(&list);
    DBGrid grid;
    grid.setDataSource(&source);
    grid.resize(300, 200);
    grid.show();
    settleEvents();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    settleEvents();
    EXPECT_FALSE(list.hasMoreRows());
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 250);
    EXPECT_EQ(grid.currentIndex().row(), 249);
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 1), 249) << "the last row in view";
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    settleEvents();
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

// A record appended to a list read in packets shows after the last row
// read, where the grid makes it current: no more rows are read while it is
// being inserted (each packet would lay the grid out anew and move the new
// record on); once posted, the list reads on as it scrolls again.
TEST(DBGrid, AListReadInPacketsReadsNoMoreRowsWhileARecordIsAppended)
{
    NumberedRows provider(250);
    ClientDataSet list;
    list.setProvider(&provider);
    list.setPacketRecords(100);
    list.open();
    DataSource source(&list);
    DBGrid grid;
    grid.setDataSource(&source);
    grid.resize(300, 200);
    grid.show();
    settleEvents();
    list.append();
    settleEvents();
    EXPECT_EQ(grid.model()->rowCount(), 101);
    EXPECT_EQ(grid.currentIndex().row(), 100);
    EXPECT_FALSE(grid.model()->canFetchMore({}));
    list.fieldByName(QStringLiteral("ID")).setAsInteger(1000);
    list.post();
    settleEvents();
    EXPECT_TRUE(list.hasMoreRows());
    EXPECT_TRUE(grid.model()->canFetchMore({}));
}

// Rows past the first screens of a long list are measured as they come
// into view: a longer figure there widens its column, not cut short.
TEST(DBGrid, AFigurePastTheFirstScreensWidensItsColumnAsItComesIntoView)
{
    ClientDataSet list;
    list.addField(QStringLiteral("ID"), FieldType::Integer);
    list.addField(QStringLiteral("AMOUNT"), FieldType::Money);
    list.createDataSet();
    list.setLogChanges(false);
    for (int id = 1; id <= 400; ++id)
        list.appendRecord({id, QVariant::fromValue(Money::fromInt(id == 398 ? 123456789 : 5))});
    list.first();
    DataSource source(&list);
    DBGrid grid;
    grid.setDataSource(&source);
    grid.resize(300, 200);
    grid.show();
    settleEvents();
    const int before = grid.columnWidth(1);
    const QString longest = list.displayTextAt(398, list.fieldByName(QStringLiteral("AMOUNT")));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    settleEvents();
    EXPECT_GT(grid.columnWidth(1), before);
    EXPECT_GE(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance(longest)) << "the amount shown whole";
}

// A filter that keeps far fewer rows shows the list from its first row,
// current and in view; the rows went from the end, not from the row that
// was current, which would have carried the view to the list's end.
TEST(DBGrid, AFilterThatLeavesFewerRowsShowsTheFirstRowInView)
{
    ClientDataSet list;
    list.addField(QStringLiteral("ID"), FieldType::Integer);
    list.addField(QStringLiteral("POSTED"), FieldType::Integer);
    list.createDataSet();
    list.setLogChanges(false);
    for (int id = 1; id <= 3000; ++id)
        list.appendRecord({id, id <= 20 ? 1 : id % 2});
    list.first();
    DataSource source(&list);
    DBGrid grid;
    grid.setDataSource(&source);
    grid.setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    grid.resize(300, 200);
    grid.show();
    settleEvents();
    list.setRecNo(15);
    settleEvents();
    // As the voucher list's View entry puts its filter in force.
    list.setFiltered(false);
    list.setFilter(QStringLiteral("(POSTED = 0)"));
    list.setFiltered(true);
    settleEvents();
    ASSERT_EQ(list.recNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.rowAt(0), 0) << "the first row in view";
}
