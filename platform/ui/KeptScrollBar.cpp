/*
 * Paints a scroll bar from a stored pixmap. An idle paint gathers what the style would draw from
 * into a Look, has the style redraw the pixmap only when that differs from m_look, and copies the
 * pixmap to the widget.
 */
#include "platform/ui/KeptScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

KeptScrollBar::KeptScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void KeptScrollBar::paintEvent(QPaintEvent* event)
{
    if (underMouse() || isSliderDown()) {
        m_picture = {};
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // The slider's rectangle stands for value and range, so a scroll too small to move it reuses
    // the picture, unless it reaches or leaves an end.
    const Look look{option.rect,
                    style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                    option.state,
                    option.sliderValue == option.minimum,
                    option.sliderValue == option.maximum,
                    option.direction,
                    option.palette.cacheKey(),
                    style(),
                    devicePixelRatioF()};
    if (m_picture.isNull() || !(look == m_look)) {
        // Sized in device pixels: a 12 by 200 bar at ratio 1.5 gets 18 by 300.
        m_picture = QPixmap(size() * look.pixelRatio);
        m_picture.setDevicePixelRatio(look.pixelRatio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        m_look = look;
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}
