#include "startup/ui/GridRowColors.h"

#include "startup/RowColours.h"

#include <QStyleOptionViewItem>

#include <unordered_map>

namespace {
// Colour 1 cream, colour 0 money green.
const QColor Cream(0xFF, 0xFB, 0xF0);
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);

// Each grid's own colours, dropped with the grid: a grid never takes the
// colours another grid gave its record numbers.
RowColours& coloursOf(DBGrid& grid)
{
    static std::unordered_map<const DBGrid*, RowColours> colours;
    const auto [place, added] = colours.try_emplace(&grid);
    if (added) {
        const DBGrid* key = &grid;
        QObject::connect(&grid, &QObject::destroyed, [key] { colours.erase(key); });
    }
    return place->second;
}
}

void AlternatingDrawColumnCell(DBGrid& grid, DBGrid::DrawCell& cell)
{
    const int color = AlternatingRowLook(grid, cell.recNo);
    if (!cell.state.testFlag(DBGrid::DrawState::Selected))
        cell.option.backgroundBrush = color == 1 ? Cream : MoneyGreen;
    grid.defaultDrawColumnCell(cell);
}

int AlternatingRowLook(DBGrid& grid, int recNo)
{
    grid.setTag(recNo);
    return coloursOf(grid).colour(recNo);
}

void KeepGridColoursAroundCurRow(DBGrid& grid)
{
    coloursOf(grid).keepAround(grid.tag());
}
