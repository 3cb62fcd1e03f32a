#include "startup/StartupSeams.h"

#include "foundation/OnlineUpdate.h"
#include "foundation/VersionInfo.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

void LoadMisBilingualFiles(TdmMis& dm)
{
    dm.LoadErrorCodeTables();
}

void AdjustActualOrgStructureToDepDiv(TdmMis& dm, bool)
{
    dm.MoreThanOneBranch = dm.cdsBranches->active() && dm.cdsBranches->recordCount() > 1;
}

QString CheckOnlineUpdate()
{
    QString updateFolder;
    CheckForUpdates(ApplicationGuid, updateFolder);
    return updateFolder;
}
