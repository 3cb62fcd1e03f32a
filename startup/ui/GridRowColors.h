#pragma once

#include "platform/ui/DBGrid.h"

// Grid rows drawn in two alternating colours that stay with their rows while
// the user scrolls, each grid keeping its own (startup/RowColours.h). A
// screen sets AlternatingDrawColumnCell as its grid's cell-drawing handler
// and may call KeepGridColoursAroundCurRow when the grid loses the focus.
// Selected cells are drawn the grid's way. A list keeping its rows drawn
// sets AlternatingRowLook too.
void AlternatingDrawColumnCell(DBGrid& grid, DBGrid::DrawCell& cell);
// The colour AlternatingDrawColumnCell gives the record number's row (the
// grid's onRowLook); the grid's tag becomes the record drawn last.
int AlternatingRowLook(DBGrid& grid, int recNo);
// Forgets the grid's colours beyond the 51 records before its last drawn
// one and the 51 after it.
void KeepGridColoursAroundCurRow(DBGrid& grid);
