/*
 * Paints a menu bar from a small store of finished pictures. A paint first asks whether the bar is
 * in a plain state, then gathers the titles with their style options, makes a key of them and
 * looks for a picture under an equal key. On a miss the bar is drawn into an image off the screen
 * and stored. The same title list feeds the key and the drawing, so a picture shows what its key
 * says.
 */
#include "platform/ui/KeptMenuBar.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace {
// Looks kept at most: a list's bar and its entry frame's, with a spare.
constexpr qsizetype KeptLooks = 4;
}

KeptMenuBar::KeptMenuBar(QWidget* parent) : QMenuBar(parent) {}

bool KeptMenuBar::keepable() const
{
    // A style sheet anywhere above the bar may restyle it without its
    // palette or font changing: such a bar is painted as ever.
    if (activeAction() || hasFocus() || isNativeMenuBar() || style() != QApplication::style())
        return false;
    // Titles that do not fit go to the extension button, which then shows.
    for (const QToolButton* button : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->isVisible())
            return false;
    }
    return true;
}

QList<std::pair<QAction*, QStyleOptionMenuItem>> KeptMenuBar::shownTitles() const
{
    QList<std::pair<QAction*, QStyleOptionMenuItem>> titles;
    for (QAction* action : actions()) {
        const QRect rect = actionGeometry(action);
        if (rect.isEmpty() || !action->isVisible())
            continue;
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        option.rect = rect;
        titles.append({action, option});
    }
    return titles;
}

KeptMenuBar::Look KeptMenuBar::look(const QList<std::pair<QAction*, QStyleOptionMenuItem>>& titles) const
{
    // Palette and icons go in by cacheKey, a number that changes when they are altered, so
    // comparing looks stays cheap. The empty last member is the title list, filled below.
    Look now{size(), palette().cacheKey(), font().toString(), style(), int(layoutDirection()),
             isActiveWindow(), devicePixelRatio(), {}};
    for (const auto& [action, option] : titles)
        now.titles.append({option.text, option.rect, int(option.state), option.icon.cacheKey()});
    return now;
}

QPixmap KeptMenuBar::drawn(const QList<std::pair<QAction*, QStyleOptionMenuItem>>& titles) const
{
    const qreal ratio = devicePixelRatio();
    // The image is sized in device pixels: a bar of 300 by 20 at ratio 1.5 gets 450 by 30. With
    // the ratio set on it, the painter still works in the bar's own coordinates.
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A pixel nothing paints keeps alpha 0 and is found by the scan at the end.
    image.fill(Qt::transparent);
    {
        // As the bar paints itself: each title in its place, the frame where
        // the style gives the bar one, then the rest of the bar.
        QPainter painter(&image);
        // Starts as the whole bar and loses each title and the frame, so the last fill does not
        // paint over them.
        QRegion emptyArea(rect());
        for (const auto& [action, option] : titles) {
            emptyArea -= option.rect;
            painter.setClipRect(option.rect);
            style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
        }
        if (const int frameWidth = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this)) {
            QRegion border;
            border += QRect(0, 0, frameWidth, height());
            border += QRect(width() - frameWidth, 0, frameWidth, height());
            border += QRect(0, 0, width(), frameWidth);
            border += QRect(0, height() - frameWidth, width(), frameWidth);
            painter.setClipRegion(border);
            emptyArea -= border;
            QStyleOptionFrame frame;
            frame.rect = rect();
            frame.palette = palette();
            frame.state = QStyle::State_None;
            frame.lineWidth = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, &frame);
            frame.midLineWidth = 0;
            style()->drawPrimitive(QStyle::PE_PanelMenuBar, &frame, &painter, this);
        }
        painter.setClipRegion(emptyArea);
        QStyleOptionMenuItem empty;
        empty.palette = palette();
        empty.state = QStyle::State_None;
        empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
        empty.checkType = QStyleOptionMenuItem::NotCheckable;
        empty.rect = rect();
        empty.menuRect = rect();
        style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
    }
    // A pixel with alpha below 255 would need what lies behind the bar, which the picture does not
    // hold; the null pixmap sends the paint to QMenuBar.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return {};
        }
    }
    return QPixmap::fromImage(std::move(image));
}

void KeptMenuBar::paintEvent(QPaintEvent* event)
{
    if (!keepable()) {
        QMenuBar::paintEvent(event);
        return;
    }
    const auto titles = shownTitles();
    const Look now = look(titles);
    auto kept = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const auto& picture) { return picture.first == now; });
    if (kept == m_pictures.end()) {
        QPixmap picture = drawn(titles);
        if (picture.isNull()) {
            QMenuBar::paintEvent(event);
            return;
        }
        // Pictures stand in the order they were added and a hit does not move them: a fifth look
        // drops the first added, even if it was shown last.
        if (m_pictures.size() >= KeptLooks)
            m_pictures.removeFirst();
        m_pictures.append({now, std::move(picture)});
        // Removing and appending invalidate the iterator, so it is set anew to the entry just
        // added.
        kept = m_pictures.end() - 1;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, kept->second);
}
