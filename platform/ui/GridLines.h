#pragma once

class QColor;
class QPainter;
class QRegion;
class QTableView;

// The grid lines a table view draws over the part of its viewport being
// painted, each line filled as one rectangle: the view strokes them as
// one-pixel lines, which the raster engine lays down a pixel at a time.
// The same lines as the view's own: below each row shown and beside each
// column shown, over the painted part down to the last row and across to
// the last column, and, where the style asks for them, the top and leading
// lines when the titles or row numbers are hidden. At a device pixel ratio
// other than 1 the lines are stroked as the view strokes them.
// The view itself must draw none (its grid style Qt::NoPen).
void drawGridLines(const QTableView& view, QPainter& painter, const QRegion& region, const QColor& color,
                   bool leadingLinesWhenHidden);
