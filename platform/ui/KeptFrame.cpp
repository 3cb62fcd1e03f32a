#include "platform/ui/KeptFrame.h"

#include "platform/ui/KeptCellTexts.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// Whether every pixel of the picture inside the contents is left clear.
bool clearInside(const QImage& picture, const QRect& contents)
{
    const QRect inside = contents.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (line[x] != 0)
                return false;
    }
    return true;
}

// The part of the picture's rectangle with pixels not clear, and whether
// every pixel of that part is opaque.
std::pair<QRect, bool> drawnPart(const QImage& picture, const QRect& rect)
{
    QRect drawn;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (line[x] != 0)
                drawn |= QRect(x, y, 1, 1);
    }
    bool opaque = !drawn.isEmpty();
    for (int y = drawn.top(); opaque && y <= drawn.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = drawn.left(); opaque && x <= drawn.right(); ++x)
            opaque = qAlpha(line[x]) == 255;
    }
    return {drawn, opaque};
}
}

bool KeptFrame::draw(QPainter& painter, const QStyleOptionFrame& option, const QRect& contents, const QWidget& widget,
                     const std::function<void()>& under)
{
    if (!PutsPixelsBackAsDrawn(painter))
        return false;
    const Look look{option.rect,
                    contents,
                    int(option.frameShape),
                    option.lineWidth,
                    option.midLineWidth,
                    option.state,
                    option.direction,
                    option.palette.cacheKey(),
                    widget.style(),
                    painter.device()->devicePixelRatio()};
    auto found = std::find_if(m_kept.begin(), m_kept.end(), [&look](const auto& kept) { return kept && kept->look == look; });
    if (found == m_kept.end()) {
        found = m_kept.begin() + m_older;
        *found = keep(option, widget, look);
    }
    m_older = found == m_kept.begin() ? 1 : 0;
    if (!(*found)->keeps)
        return false;
    under();
    // Each band clipped to itself: the paint's region, the frame around
    // the children, would have the picture clipped a line at a time.
    painter.save();
    for (const Band& band : (*found)->bands) {
        if (band.picture.isNull())
            continue;
        painter.setClipRect(band.place);
        painter.drawImage(band.place.topLeft(), band.picture);
    }
    painter.restore();
    return true;
}

// The frame drawn once on a clear picture of the widget's size, and the
// bands around the contents cut out of it.
KeptFrame::Kept KeptFrame::keep(const QStyleOptionFrame& option, const QWidget& widget, const Look& look)
{
    Kept kept{look, false, {}};
    const qreal ratio = look.pixelRatio;
    QImage picture((QSizeF(option.rect.bottomRight().x() + 1, option.rect.bottomRight().y() + 1) * ratio).toSize(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter frame(&picture);
        widget.style()->drawControl(QStyle::CE_ShapedFrame, &option, &frame, &widget);
    }
    const auto inPixels = [ratio](const QRect& r) {
        return QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
    };
    const QRect all = option.rect;
    const QRect in = look.contents.intersected(all);
    // Kept at whole device pixels only, where the bands fall on them.
    kept.keeps = !in.isEmpty() && ratio == std::round(ratio) && clearInside(picture, inPixels(in));
    if (!kept.keeps)
        return kept;
    const QRect places[] = {
        QRect(QPoint(all.left(), all.top()), QPoint(all.right(), in.top() - 1)),
        QRect(QPoint(all.left(), in.bottom() + 1), QPoint(all.right(), all.bottom())),
        QRect(QPoint(all.left(), in.top()), QPoint(in.left() - 1, in.bottom())),
        QRect(QPoint(in.right() + 1, in.top()), QPoint(all.right(), in.bottom())),
    };
    for (size_t n = 0; n < kept.bands.size(); ++n) {
        if (places[n].isEmpty())
            continue;
        // Clear pixels are not put back; a band opaque throughout is copied.
        const auto [drawn, opaque] = drawnPart(picture, inPixels(places[n]));
        if (drawn.isEmpty())
            continue;
        QImage band = picture.copy(drawn);
        if (opaque)
            band = std::move(band).convertToFormat(QImage::Format_RGB32);
        band.setDevicePixelRatio(ratio);
        kept.bands[n] = {QRectF(QPointF(drawn.topLeft()) / ratio, QSizeF(drawn.size()) / ratio).toAlignedRect(), std::move(band)};
    }
    return kept;
}
