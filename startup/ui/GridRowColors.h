#pragma once

#include "platform/ui/DBGrid.h"

// Grid rows drawn in two alternating colours that stay with their rows while
// the user scrolls (the colours kept by the first data module). A screen
// sets AlternatingDrawColumnCell as its grid's cell-drawing handler and
// calls SaveGridCurRowColor when the grid loses the focus and
// GetGridCurRowColor when it receives it. Selected cells are drawn the
// grid's way. A list keeping its rows drawn sets AlternatingRowLook too.
void AlternatingDrawColumnCell(DBGrid& grid, DBGrid::DrawCell& cell);
// The colour AlternatingDrawColumnCell gives the record number's row (the
// grid's onRowLook).
int AlternatingRowLook(DBGrid& grid, int recNo);
bool SaveGridCurRowColor(DBGrid& grid);
bool GetGridCurRowColor(DBGrid& grid);
