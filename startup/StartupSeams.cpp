/*
 * Carries out the start-up steps in their present, smallest form, some of them doing nothing. They
 * work on the data module they are given and on the global configuration, and RunFirstRunSetUp can
 * stop the start-up.
 */
#include "startup/StartupSeams.h"

#include "foundation/Globals.h"
#include "foundation/OnlineUpdate.h"
#include "foundation/VersionInfo.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/StartupMessages.h"

#include <QFileInfo>

using Globals::ConfigRec;

void LoadCompanyBookList(TdmMis&) {}

void RegisterCompanyBook(TdmMis&) {}

void LoadMisBilingualFiles(TdmMis& dm)
{
    dm.LoadErrorCodeTables();
}

void RunFirstRunSetUp(TdmMis& dm)
{
    const bool bookConfigured = QFileInfo::exists(ConfigRec.App.DatabaseName);
    // An existing book file skips the question, since the second test runs only without one.
    if (!bookConfigured && !dm.GetAndSaveConnectionData(false)) {
        StartupMessages::showMessage(StartupMessages::translated("No company book was opened: the program ends"));
        dm.StopStartup();
        // Leaves before the flag is cleared, so the next start runs the set-up again.
        return;
    }
    ConfigRec.Initialize.FirstTimeToRun = false;
    WriteSetting(QStringLiteral("INITIALIZE"), QStringLiteral("FirstTimeToRun"), QStringLiteral("0"));
}

bool RunDbUpdateScript(TdmMis&)
{
    return true;
}

void AdjustActualOrgStructureToDepDiv(TdmMis& dm, bool)
{
    // Closed branches count as no more than one, and recordCount is not asked of them.
    dm.MoreThanOneBranch = dm.cdsBranches->active() && dm.cdsBranches->recordCount() > 1;
}

QString CheckOnlineUpdate()
{
    QString updateFolder;
    CheckForUpdates(ApplicationGuid, updateFolder);
    return updateFolder;
}

void SyncConfiguration(TdmMis&) {}
