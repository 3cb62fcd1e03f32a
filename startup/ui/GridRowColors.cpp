#include "startup/ui/GridRowColors.h"

#include "startup/MisDm.h"

#include <QStyleOptionViewItem>

namespace {
// Colour 1 cream, colour 0 money green.
const QColor Cream(0xFF, 0xFB, 0xF0);
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
}

void AlternatingDrawColumnCell(DBGrid& grid, DBGrid::DrawCell& cell)
{
    int tag = grid.tag();
    const int color = dmMis->GridRowColor(tag, cell.recNo);
    grid.setTag(tag);
    if (!cell.state.testFlag(DBGrid::DrawState::Selected))
        cell.option.backgroundBrush = color == 1 ? Cream : MoneyGreen;
    grid.defaultDrawColumnCell(cell);
}

int AlternatingRowLook(DBGrid& grid, int recNo)
{
    int tag = grid.tag();
    const int color = dmMis->GridRowColor(tag, recNo);
    grid.setTag(tag);
    return color;
}

bool SaveGridCurRowColor(DBGrid& grid)
{
    return dmMis->SaveGridCurRowColor(grid.objectName(), grid.tag());
}

bool GetGridCurRowColor(DBGrid& grid)
{
    int tag = grid.tag();
    const bool result = dmMis->GetGridCurRowColor(grid.objectName(), tag);
    grid.setTag(tag);
    return result;
}
