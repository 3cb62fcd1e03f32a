#pragma once

#include <QPixmap>
#include <QRect>
#include <QScrollBar>
#include <QStyle>

// A scroll bar that keeps the picture the style painted and copies it
// while the picture would not change: the same size, places of its parts,
// state, palette and direction. A list of many rows repaints its bars with
// every repaint of the window (a return to the list, a change of a row);
// the style fills them with gradients, which the raster engine hands to
// worker threads and waits for, where a copy is one pass over the pixels.
// Under the pointer, or with a part held down, the bar is painted as ever.
class KeptScrollBar : public QScrollBar {
public:
    explicit KeptScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style draws from, besides the widget's palette and style.
    struct Look {
        QRect rect;
        QRect slider;
        QStyle::State state;
        bool atMinimum = false;
        bool atMaximum = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        qreal pixelRatio = 1;
        bool operator==(const Look&) const = default;
    };

    Look m_look;
    QPixmap m_picture;
};
