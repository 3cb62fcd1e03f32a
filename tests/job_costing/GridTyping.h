#pragma once

#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

// Types into the items grid's cell of a column of the current line, as the
// user does: a click into the cell, the keys, Return.
inline void typeIntoCell(DBGrid& grid, const char* column, const QString& keys)
{
    GridColumns& columns = grid.columns();
    const int index = columns.indexOf(columns.find(QString::fromLatin1(column)));
    ASSERT_GE(index, 0) << column;
    const QRect cell = grid.visualRect(grid.model()->index(grid.currentIndex().row(), index));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClicks(&grid, keys.left(1));
    QWidget* editor = nullptr;
    for (QLineEdit* each : grid.viewport()->findChildren<QLineEdit*>())
        if (each->isVisible())
            editor = each;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, keys.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}
