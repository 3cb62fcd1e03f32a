#include "startup/StartupSeams.h"

#include "foundation/OnlineUpdate.h"
#include "foundation/VersionInfo.h"

QString CheckOnlineUpdate()
{
    QString updateFolder;
    CheckForUpdates(ApplicationGuid, updateFolder);
    return updateFolder;
}
