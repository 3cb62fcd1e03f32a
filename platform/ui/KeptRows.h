#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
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
//
// Each record's row in view is also kept as it was last drawn, once for
// each of two row looks (the colours of alternating rows): a record moved
// to another place (a record inserted or deleted above it) is put back
// from its row's picture for the look of its new place. A record's
// pictures go when it is told changed, and all of them with the picture.
class KeptRows {
public:
    using Look = KeptRowsLook;
    // Rows told changed to the end of the list: those after an insert or
    // a removal moved.
    static constexpr int ToTheEnd = std::numeric_limits<int>::max();
    // A record's row in view: its rectangle on the view and, where it was
    // drawn whole just now, the look of its place (else NoLook).
    static constexpr int NoLook = std::numeric_limits<int>::min();
    struct RecordRow {
        int record;
        int look;
        QRect rect;
    };

    // The model's rows first to last are to be drawn again.
    void rowsChanged(int first, int last);
    void forget();
    bool keepsRecords() const { return !m_records.isEmpty(); }
    // The record's row is drawn again wherever it shows.
    void recordChanged(int record) { m_records.remove(record); }
    void recordsChanged() { m_records.clear(); }
    bool keepsRecord(int record) const { return m_records.contains(record); }
    // The record's row as drawn under the look, when kept at that height.
    const QImage* recordRow(int record, int look, int height) const;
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
    // Takes the rows drawn whole just now of the records in view, under
    // the picture's look; the records out of view are dropped.
    void takeRecordRows(QPainter& painter, const QWidget& view, const QList<RecordRow>& inView);

private:
    // A record's row under up to two looks, the one taken last second.
    struct RecordPictures {
        int looks[2] = {NoLook, NoLook};
        QImage pictures[2];
    };
    QImage m_picture;
    Look m_look;
    QList<std::pair<int, int>> m_changed;
    QHash<int, RecordPictures> m_records;
};
