#include "foundation/ui/ProgramIcon.h"

#include <QCoreApplication>
#include <QIcon>

namespace {
QIcon* programIcon = nullptr;

void forgetProgramIcon()
{
    delete programIcon;
    programIcon = nullptr;
}
}

QIcon ProgramIcon()
{
    // One icon for the run: the pictures an icon draws are kept in the
    // shared picture cache under that icon's own key, so that a new icon
    // at each paint of a background drew the picture anew and kept one
    // more copy of it. Gone with the application.
    if (!programIcon) {
        programIcon = new QIcon(QStringLiteral(":/icons/orblek.svg"));
        qAddPostRoutine(forgetProgramIcon);
    }
    return *programIcon;
}
