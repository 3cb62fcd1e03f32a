#include "platform/ui/LayoutDirection.h"

#include <QWidget>

namespace {
void setTreeDirection(QWidget* widget, Qt::LayoutDirection direction)
{
    widget->setLayoutDirection(direction);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            setTreeDirection(child, direction);
    }
}
}

void switchLayoutDirection(QWidget* window, bool rightToLeft)
{
    setTreeDirection(window, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}
