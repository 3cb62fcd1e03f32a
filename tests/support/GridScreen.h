#pragma once

#include "platform/ui/DBGrid.h"

#include <QBackingStore>
#include <QImage>
#include <QList>

#include <algorithm>
#include <cstring>

// The rows a grid's window shows on its screen otherwise than the grid
// paints them anew: a list that puts back rows it kept drawn must show
// what a fresh paint shows. -2 alone when the window has no screen pixels
// to read.
inline QList<int> RowsShownStale(DBGrid* grid)
{
    QWidget* window = grid->window();
    const QPoint corner = grid->viewport()->mapTo(window, QPoint(0, 0));
    const QImage* screen = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
    if (!screen)
        return QList<int>{-2};
    const QImage shown = screen->copy(QRect(corner, grid->viewport()->size())).convertToFormat(QImage::Format_RGB32);
    const QImage anew = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<int> rows;
    for (int y = 0; y < std::min(shown.height(), anew.height()); ++y) {
        const int row = grid->rowAt(y);
        if ((rows.isEmpty() || rows.back() != row)
            && std::memcmp(shown.constScanLine(y), anew.constScanLine(y), size_t(shown.bytesPerLine())) != 0)
            rows.append(row);
    }
    return rows;
}
