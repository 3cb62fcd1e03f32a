#include "platform/ui/StatusPanelBar.h"

#include <QEvent>

StatusPanelBar::StatusPanelBar(QWidget* parent) : QStatusBar(parent) {}

StatusPanelBar::Look StatusPanelBar::look() const
{
    Look now{fontMetrics().height(), rect(), {}};
    for (const QObject* child : children()) {
        if (!child->isWidgetType())
            continue;
        const auto* widget = static_cast<const QWidget*>(child);
        now.items.append({widget, widget->geometry(), widget->isVisibleTo(this), widget->sizeHint().height(),
                          widget->minimumSizeHint().height(), widget->minimumHeight(), widget->maximumHeight(),
                          int(widget->sizePolicy().verticalPolicy())});
    }
    return now;
}

bool StatusPanelBar::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The bar's layout has already placed the panels (a layout sees the
        // request before its widget); what is left to the bar is to repaint
        // itself, needed only when something in it changed.
        Look now = look();
        if (m_laidOut && now == m_look)
            return QWidget::event(event);
        m_look = std::move(now);
        m_laidOut = true;
    }
    return QStatusBar::event(event);
}
