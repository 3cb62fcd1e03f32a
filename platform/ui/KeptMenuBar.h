#pragma once

#include <QList>
#include <QMenuBar>
#include <QPixmap>
#include <QRect>
#include <QString>

class QStyleOptionMenuItem;

// A menu bar that keeps the pictures of the few looks it goes between (a
// list's menus and its entry frame's) and puts the kept one back while its
// look stays: the same titles in the same places and states, size,
// palette, font and style. The style shapes and draws every title again at
// each paint, where the workbook repaints its bar at every switch between a
// list and its entry frame. A title under the pointer or open, a bar with
// the focus, one whose titles overflow, one under a style sheet, and a
// picture that is not opaque throughout are painted as ever.
class KeptMenuBar : public QMenuBar {
public:
    explicit KeptMenuBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Title {
        QString text;
        QRect rect;
        int state = 0;
        qint64 icon = 0;
        bool operator==(const Title&) const = default;
    };
    struct Look {
        QSize size;
        qint64 palette = 0;
        QString font;
        const QStyle* style = nullptr;
        int direction = 0;
        bool activeWindow = false;
        qreal pixelRatio = 1;
        QList<Title> titles;
        bool operator==(const Look&) const = default;
    };

    bool keepable() const;
    QList<std::pair<QAction*, QStyleOptionMenuItem>> shownTitles() const;
    Look look(const QList<std::pair<QAction*, QStyleOptionMenuItem>>& titles) const;
    // The bar drawn into a picture as it is drawn on the screen; a null
    // picture when what was drawn is not opaque throughout.
    QPixmap drawn(const QList<std::pair<QAction*, QStyleOptionMenuItem>>& titles) const;

    QList<std::pair<Look, QPixmap>> m_pictures;
};
