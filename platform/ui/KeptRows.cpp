#include "platform/ui/KeptRows.h"

#include "platform/ui/KeptCellTexts.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {
// Rows told changed one by one beyond this many ranges: the picture is
// dropped rather than a long list walked at each paint.
constexpr qsizetype KeptRanges = 32;

// The image of the window's screen pixels the painter lays the view's
// pixels on, when they are whole pixels laid as drawn, and where the view's
// corner is on it. A picture of the view taken (a grab, a print) is painted
// on another image: none.
const QImage* pixelsDrawnOn(QPainter& painter, const QWidget& view, QPoint& corner)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    QBackingStore* screen = view.backingStore();
    if (!device || !screen || device != screen->paintDevice() || device->devType() != QInternal::Image
        || device->devicePixelRatio() != 1.0 || !PutsPixelsBackAsDrawn(painter))
        return nullptr;
    corner = QPoint(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()));
    return static_cast<const QImage*>(device);
}
}

void KeptRows::rowsChanged(int first, int last)
{
    if (m_picture.isNull() || first > last)
        return;
    for (auto& [from, to] : m_changed) {
        if (first <= to && last >= from) {
            from = std::min(from, first);
            to = std::max(to, last);
            return;
        }
    }
    if (m_changed.size() >= KeptRanges) {
        forget();
        return;
    }
    m_changed.append({first, last});
}

void KeptRows::forget()
{
    m_picture = {};
    m_look = {};
    m_changed.clear();
    m_records.clear();
}

bool KeptRows::onScreen(QPainter& painter, const QWidget& view)
{
    QPoint corner;
    return pixelsDrawnOn(painter, view, corner);
}

bool KeptRows::follows(const Look& look, QRegion& exposed)
{
    if (m_picture.isNull() || look.numbers != m_look.numbers || look.font != m_look.font || look.style != m_look.style)
        return false;
    // The rows moved down by this many pixels (up when negative).
    const int down = m_look.scrolled - look.scrolled;
    if (down == 0)
        return true;
    if (std::abs(down) >= m_picture.height())
        return false;
    QImage moved(m_picture.size(), m_picture.format());
    {
        QPainter painter(&moved);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, down, m_picture);
    }
    m_picture = std::move(moved);
    m_look.scrolled = look.scrolled;
    exposed = down > 0 ? QRect(0, 0, m_picture.width(), down)
                       : QRect(0, m_picture.height() + down, m_picture.width(), -down);
    return true;
}

void KeptRows::putBack(QPainter& painter, const QRegion& painted, const QRegion& left) const
{
    painter.save();
    painter.setClipRegion(painted - left);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_picture);
    painter.restore();
}

void KeptRows::take(QPainter& painter, const QWidget& view, const Look& look, const QRegion& painted)
{
    const QRect whole = view.rect();
    QPoint corner;
    const QImage* shown = pixelsDrawnOn(painter, view, corner);
    // Painted elsewhere than on the screen's pixels (a picture of the
    // widget taken, a print): the screen still shows the picture.
    if (!shown)
        return;
    const QRect onShown = whole.translated(corner);
    if (!shown->rect().contains(onShown)) {
        forget();
        return;
    }
    if ((painted & whole) == QRegion(whole)) {
        // The records' rows drawn under another look are not the view's.
        if (look.numbers != m_look.numbers || look.font != m_look.font || look.style != m_look.style)
            m_records.clear();
        m_picture = shown->copy(onShown);
        m_look = look;
        m_changed.clear();
        return;
    }
    if (!holds(look)) {
        forget();
        return;
    }
    QPainter into(&m_picture);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : painted & whole)
        into.drawImage(part.topLeft() - whole.topLeft(), *shown, part.translated(corner));
}

const QImage* KeptRows::recordRow(int record, int look, int height) const
{
    const auto kept = m_records.constFind(record);
    if (kept == m_records.cend())
        return nullptr;
    for (int slot = 0; slot < 2; ++slot) {
        if (kept->looks[slot] == look && kept->pictures[slot].height() == height)
            return &kept->pictures[slot];
    }
    return nullptr;
}

void KeptRows::takeRecordRows(QPainter& painter, const QWidget& view, const QList<RecordRow>& inView)
{
    QPoint corner;
    const QImage* shown = pixelsDrawnOn(painter, view, corner);
    if (!shown || m_picture.isNull())
        return;
    QHash<int, RecordPictures> kept;
    kept.reserve(inView.size());
    for (const RecordRow& row : inView) {
        RecordPictures pictures = m_records.take(row.record);
        if (row.look != NoLook && shown->rect().contains(row.rect.translated(corner))) {
            const int slot = pictures.looks[0] == row.look ? 0 : pictures.looks[1] == row.look ? 1 : -1;
            // A look not kept yet takes the place of the older one.
            if (slot < 0) {
                pictures.looks[0] = pictures.looks[1];
                pictures.pictures[0] = std::move(pictures.pictures[1]);
            }
            const int into = slot < 0 ? 1 : slot;
            pictures.looks[into] = row.look;
            pictures.pictures[into] = shown->copy(row.rect.translated(corner));
        }
        if (pictures.looks[0] != NoLook || pictures.looks[1] != NoLook)
            kept.insert(row.record, std::move(pictures));
    }
    m_records = std::move(kept);
}
