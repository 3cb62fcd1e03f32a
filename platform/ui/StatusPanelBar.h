#pragma once

#include <QList>
#include <QRect>
#include <QStatusBar>

// A status bar whose panels (StatusPanels.h) change their texts without the
// bar being painted again whole. A panel's label repaints itself when its
// text changes, and asks its bar to lay it out again; the bar then repaints
// itself, its frames and every panel, although nothing in it moved and its
// height stays. Here the bar is repainted only when what it lays out has
// changed: a panel's place or size, its heights, the panels themselves or
// the bar's font.
class StatusPanelBar : public QStatusBar {
public:
    explicit StatusPanelBar(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    // What the bar's layout and height are made from, per panel.
    struct Item {
        const QWidget* widget = nullptr;
        QRect geometry;
        bool visible = false;
        int hintHeight = 0;
        int minimumHintHeight = 0;
        int minimumHeight = 0;
        int maximumHeight = 0;
        int policy = 0;
        bool operator==(const Item&) const = default;
    };
    struct Look {
        int fontHeight = 0;
        QRect rect;
        QList<Item> items;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    Look m_look;
    bool m_laidOut = false;
};
