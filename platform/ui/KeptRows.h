#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <limits>
#include <utility>

class QPainter;
class QRect;
class QRegion;
class QStyle;
class QWidget;

// What a list's whole picture follows, but for its rows' own contents.
struct KeptRowsLook {
    QList<qint64> numbers;
    QFont font;
    const QStyle* style = nullptr;
    int scrolled = 0; // the rows' offset down the list, in pixels
    bool operator==(const KeptRowsLook&) const = default;
};

// A list's rows kept drawn: its viewport's picture as last painted, what
// it was painted for (its look) and the rows told changed since. A list
// shown again (behind a document's entry frame until the document is saved
// or posted) is repainted whole, where all but a row or two are as they
// were: the rows not told changed are put back from the picture, the
// others drawn. The picture is taken from the pixels the view painted, so
// that it is what the view draws; rows scrolled up or down are moved
// with it. A look that changes otherwise (size, sideways scrolling, columns, palette, font, direction, style, the window's activity) or a
// change not to named rows (a reset, a sort, a filter) drops it.
class KeptRows {
public:
    using Look = KeptRowsLook;
    // Rows told changed to the end of the list: those after an insert or
    // a removal moved.
    static constexpr int ToTheEnd = std::numeric_limits<int>::max();

    // The model's rows first to last are to be drawn again.
    void rowsChanged(int first, int last);
    void forget();
    // Whether the picture shows the view as it looks now but for the rows
    // told changed.
    bool holds(const Look& look) const { return !m_picture.isNull() && look == m_look; }
    // Whether the picture shows the view as it looks now but for the rows
    // told changed and for the rows scrolled up or down since, which it
    // then follows: exposed is the part it does not show.
    bool follows(const Look& look, QRegion& exposed);
    // Whether the painter lays whole pixels of the view on its window's
    // screen image (not on a picture of the view taken).
    static bool onScreen(QPainter& painter, const QWidget& view);
    const QList<std::pair<int, int>>& changedRows() const { return m_changed; }
    // The rows told changed are drawn and taken: the picture is the view's.
    void allShown() { m_changed.clear(); }
    // Puts back the picture over what is to be painted but the part
    // left, which the view then paints.
    void putBack(QPainter& painter, const QRegion& painted, const QRegion& left) const;
    // Takes the part of the view just painted (all of it, whole) from the
    // pixels the painter drew on. Pixels scaled or blended, or laid on
    // another device than the window's screen image (a picture of the view
    // taken, a print), are not the screen's: the picture stays as it was.
    void take(QPainter& painter, const QWidget& view, const Look& look, const QRegion& painted);

private:
    QImage m_picture;
    Look m_look;
    QList<std::pair<int, int>> m_changed;
};
