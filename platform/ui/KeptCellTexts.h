#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;
class QStyle;
class QStyleOptionViewItem;

// Whether pixels drawn once and put back by the painter show as they would
// drawn in place: whole pixels moved, nothing scaled, blended or faded.
bool PutsPixelsBackAsDrawn(const QPainter& painter);

// Draws a grid cell as the style draws an item view's cell, keeping the
// shaped text of each cell: the style lays out and elides every cell's text
// again at every paint, where a list repainted after a change shows the
// same texts at the same widths; the background of a cell not selected is
// filled without the style's layout of the cell, and such a cell on a
// background of one colour (its own, or without one its view's, which the
// view fills first) is kept drawn, its pixels put back at the next paint.
// Cells with a check box, an icon, several
// lines or a text to wrap, under an editor or with the focus frame are
// left to the style as they are.
class KeptCellTexts {
public:
    void draw(QPainter& painter, const QStyleOptionViewItem& option, const QStyle& style);
    void clear()
    {
        m_texts.clear();
        m_pixels.clear();
        m_pixelBytes = 0;
    }

private:
    struct Key {
        QString text;
        QFont font;
        int width;
        int alignment;
        int direction;
        int elide;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.alignment, key.direction, key.elide);
        }
    };

    // A cell's text as shown (elided to its room), laid out, its width, and
    // whether the whole text was wider than the room.
    struct Shaped {
        QStaticText text;
        qreal width = 0;
        bool elided = false;
    };

    // A drawn cell: its text as kept, its size, background and text colour
    // and the device's pixel ratio.
    struct PixelKey {
        Key text;
        QSize size;
        QRgb background;
        QRgb pen;
        qreal ratio;
        bool operator==(const PixelKey&) const = default;
        friend size_t qHash(const PixelKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.background, key.pen);
        }
    };

    // A drawn cell's pixels, opaque throughout, and whether its whole text
    // was wider than its room.
    struct Pixels {
        QImage picture;
        bool elided = false;
    };

    static Key textKey(const QStyleOptionViewItem& option, int width);
    const Shaped& shaped(const QStyleOptionViewItem& option, int width);
    static void drawText(QPainter& painter, const QStyleOptionViewItem& option, const Shaped& text, const QRect& room);
    // The cell's pixels as drawn before, drawn now when missing; none for a
    // cell whose pixels depend on what is under it or on where it is.
    const Pixels* keptPixels(QPainter& painter, const QStyleOptionViewItem& option, int margin);

    QHash<Key, Shaped> m_texts;
    QHash<PixelKey, Pixels> m_pixels;
    qsizetype m_pixelBytes = 0;
};
