/*
 * Counts live scopes and, under a GUI application, stacks one override cursor for each.
 */
#include "platform/ui/BusyScope.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int depth = 0;

bool hasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
}

// Remembered so that the destructor pops only a cursor pushed here.
BusyScope::BusyScope() : m_cursor(hasGui())
{
    ++depth;
    if (m_cursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyScope::~BusyScope()
{
    --depth;
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
}

bool BusyScope::isBusy()
{
    return depth > 0;
}
