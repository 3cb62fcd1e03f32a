#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "startup/RowColours.h"
#include "startup/ui/GridRowColors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QScrollBar>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
struct Draw {
    int recNo;
    int colour;
};

struct RuleCase {
    const char* name;
    std::vector<Draw> draws;
    int keptAround; // 0: none kept
    std::vector<Draw> afterwards;
};
}

// A record drawn for the first time takes the other colour than the record
// before it in record order, the one after it when it comes first; a
// record keeps its colour; a grid left keeps 51 records back and 51 ahead.
TEST(RowColoursTest, ARecordTakesTheOtherColourThanItsNeighbourAndKeepsIt)
{
    std::vector<Draw> hundredTwenty;
    for (int recNo = 1; recNo <= 120; ++recNo)
        hundredTwenty.push_back({recNo, (recNo - 1) % 2});
    const std::vector<RuleCase> cases{
        {"in order", {{1, 0}, {1, 0}, {2, 1}, {3, 0}}, 0, {{2, 1}, {1, 0}}},
        {"between and before", {{1, 0}, {2, 1}, {3, 0}, {10, 1}, {5, 1}, {2, 1}}, 0, {{4, 1}, {11, 0}}},
        {"first drawn in the middle", {{20, 0}, {21, 1}, {19, 1}, {1, 0}}, 0, {{18, 1}, {2, 1}}},
        {"kept around the last drawn", hundredTwenty, 60, {{60, 1}, {10, 1}, {9, 0}, {110, 1}, {111, 0}, {115, 1}}},
        {"nothing kept around an unknown record", {{1, 0}, {2, 1}}, 5, {{2, 0}, {1, 1}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowColours colours;
        for (const Draw& d : c.draws)
            EXPECT_EQ(colours.colour(d.recNo), d.colour) << d.recNo;
        if (c.keptAround > 0)
            colours.keepAround(c.keptAround);
        for (const Draw& d : c.afterwards)
            EXPECT_EQ(colours.colour(d.recNo), d.colour) << d.recNo;
    }
}

namespace {
const QRgb Cream = qRgb(0xFF, 0xFB, 0xF0);
const QRgb MoneyGreen = qRgb(0xC0, 0xDC, 0xC0);

// A list of 40 records in a grid drawn in alternating colours that keeps
// its colours around its current row when it loses the focus, as the
// screens' grids do.
class ColouredList : public QObject {
public:
    explicit ColouredList(QWidget& parent)
    {
        records.fieldDefs().add(u"ID"_s, FieldType::Integer);
        records.fieldDefs().add(u"NAME"_s, FieldType::String, 20);
        records.createDataSet();
        for (int id = 1; id <= 40; ++id)
            records.appendRecord({id, u"Row %1"_s.arg(id)});
        records.first();
        grid = new DBGrid(&parent);
        grid->setDataSource(&source);
        grid->onDrawColumnCell = AlternatingDrawColumnCell;
        grid->installEventFilter(this);
    }

    // The background of the record's row beside its name.
    QRgb background(int recNo) const
    {
        const QRect cell = grid->visualRect(grid->model()->index(recNo - 1, 1));
        const QImage picture = grid->viewport()->grab().toImage();
        const int x = grid->isRightToLeft() ? cell.left() + 2 : cell.right() - 2;
        return picture.pixel(x * picture.width() / grid->viewport()->width(),
                             cell.center().y() * picture.height() / grid->viewport()->height());
    }

    ClientDataSet records;
    DataSource source{&records};
    DBGrid* grid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            KeepGridColoursAroundCurRow(*grid);
        return QObject::eventFilter(watched, event);
    }
};

QRgb look(int colour)
{
    return colour == 1 ? Cream : MoneyGreen;
}
}

// Two lists (a document list and an entry frame's line grid) each keep the
// colours the rule gives their own rows, whichever drew first and wherever
// the focus goes: neither takes the other's colours for its record numbers
// nor gives its rows other colours after the focus came and went.
TEST(GridRowColoursTest, EachGridKeepsTheColoursTheRuleGivesItsOwnRows)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "English" : "Arabic");
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(800, 300);
        auto* row = new QHBoxLayout(&window);
        ColouredList list(window), lines(window);
        row->addWidget(list.grid);
        row->addWidget(lines.grid);
        window.show();
        window.activateWindow();
        list.grid->verticalScrollBar()->setValue(1);
        // The list draws first from its second record, the lines from their first.
        const std::vector<Draw> listRows{{2, 0}, {3, 1}, {4, 0}, {5, 1}};
        const std::vector<Draw> lineRows{{1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}};
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (const Draw& d : listRows)
                EXPECT_EQ(list.background(d.recNo), look(d.colour)) << "list " << d.recNo;
            for (const Draw& d : lineRows)
                EXPECT_EQ(lines.background(d.recNo), look(d.colour)) << "lines " << d.recNo;
        };
        check("drawn");
        lines.grid->setFocus();
        QApplication::processEvents();
        list.grid->setFocus();
        QApplication::processEvents();
        lines.grid->setFocus();
        QApplication::processEvents();
        check("after the focus came and went");
        list.grid->verticalScrollBar()->setValue(0);
        EXPECT_EQ(list.background(1), look(1)) << "the other colour than the list's second record";
        check("scrolled back");
    }
}
