#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QStyle;
class QStyleOptionViewItem;

// Draws a grid cell as the style draws an item view's cell, keeping the
// shaped text of each cell: the style lays out and elides every cell's text
// again at every paint, where a list repainted after a change shows the
// same texts at the same widths; the background of a cell not selected is
// filled without the style's layout of the cell. Cells with a check box, an icon, several
// lines or a text to wrap, under an editor or with the focus frame are
// left to the style as they are.
class KeptCellTexts {
public:
    void draw(QPainter& painter, const QStyleOptionViewItem& option, const QStyle& style);
    void clear() { m_texts.clear(); }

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

    const Shaped& shaped(const QStyleOptionViewItem& option, int width);

    QHash<Key, Shaped> m_texts;
};
