#include "foundation/ui/ProgramIcon.h"

#include <QIcon>

QIcon ProgramIcon()
{
    return QIcon(QStringLiteral(":/icons/orblek.svg"));
}
