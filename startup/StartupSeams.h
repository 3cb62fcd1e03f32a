#pragma once

#include <QString>

class TdmMis;

// Steps of start-up that later work fills in. Each does the least that
// lets start-up run today; its comment says what it will do.

// The bilingual files of the first data module: error-code tables, payroll
// types, supported languages, help index, applications and access levels,
// country names and family members. Today: the error-code tables only.
void LoadMisBilingualFiles(TdmMis& dm);
// The organisation chart of the accounts: will derive DepDivOrgChart and
// the account components. Today: only MoreThanOneBranch, from the branches.
void AdjustActualOrgStructureToDepDiv(TdmMis& dm, bool NewComp);
// The online update check (CheckForUpdates) with the application's
// identifier: the folder of an update to install, or empty.
QString CheckOnlineUpdate();
