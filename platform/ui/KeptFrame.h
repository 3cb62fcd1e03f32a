#pragma once

#include <QImage>
#include <QRect>
#include <QStyle>

#include <array>
#include <functional>
#include <optional>

class QPainter;
class QStyleOptionFrame;
class QWidget;

// The frame of a widget as the style drew it, kept for the last two looks
// (size, shape, state, palette, direction: a grid's frame changes with the
// focus coming and going) and put back band by band: the
// style strokes the frame's lines a pixel at a time, which for a list's
// frame costs more than a screen of its cells put back. A style drawing
// into the contents as well is left to draw the frame as ever.
class KeptFrame {
public:
    // Draws the frame of option.rect around contents onto the painter of
    // the widget, over what under paints first; false, with nothing
    // painted, where the frame is left to the style.
    bool draw(QPainter& painter, const QStyleOptionFrame& option, const QRect& contents, const QWidget& widget,
              const std::function<void()>& under);

private:
    struct Look {
        QRect rect;
        QRect contents;
        int shape = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        qreal pixelRatio = 1;
        bool operator==(const Look&) const = default;
    };
    struct Band {
        QRect place;
        QImage picture;
    };

    struct Kept {
        Look look;
        bool keeps = false; // the style draws nothing into the contents
        std::array<Band, 4> bands;
    };

    static Kept keep(const QStyleOptionFrame& option, const QWidget& widget, const Look& look);

    std::array<std::optional<Kept>, 2> m_kept;
    size_t m_older = 0;
};
