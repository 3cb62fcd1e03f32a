/*
 * Looks up one direct child of an object by its name, without descending to grandchildren, and
 * asks Qt for the host name.
 */
#include "foundation/WinGenUtil.h"

#include <QObject>
#include <QSysInfo>

QObject* FindComponentByName(const QString& name, const QObject& module)
{
    for (QObject* child : module.children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

QString GetThisComputerName()
{
    return QSysInfo::machineHostName();
}
