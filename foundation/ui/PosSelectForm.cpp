/*
 * Turns the inherited pick list into a small borderless popup. With the button boxes hidden, the
 * event filter on the grid takes over accepting and rejecting by key. The placing methods work
 * with the window's current size, so a resize belongs before them.
 */
#include "foundation/ui/PosSelectForm.h"

#include "platform/ui/DBGrid.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TfmPosSelect::TfmPosSelect(QWidget* parent) : TfmSelectRecord(parent)
{
    setObjectName(QStringLiteral("fmPosSelect"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    for (QDialogButtonBox* buttons : findChildren<QDialogButtonBox*>())
        buttons->hide();
    resize(220, 240);
    DBGrid1->installEventFilter(this);
}

TfmPosSelect::~TfmPosSelect() = default;

void TfmPosSelect::placeAt(const QPoint& global)
{
    QPoint corner = global;
    // A point on no screen gives null, and the window then goes to that point unadjusted.
    if (const QScreen* screen = QGuiApplication::screenAt(global)) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a width of 220, x = 1800 becomes 1699. The outer qMax
        // lets the left edge win when the window is wider than the screen.
        corner.setX(qMax(area.left(), qMin(corner.x(), area.right() - width())));
        corner.setY(qMax(area.top(), qMin(corner.y(), area.bottom() - height())));
    }
    move(corner);
}

void TfmPosSelect::placeAtPointer()
{
    placeAt(QCursor::pos());
}

bool TfmPosSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return TfmSelectRecord::eventFilter(watched, event);
}
