#pragma once

#include <QString>

class TdmMis;

// Steps of start-up that later work fills in. Each does the least that
// lets start-up run today; its comment says what it will do.

// The company book list "COMPANIES.XML": will load it (rebuilt from the
// company folders when missing, except on a first run). Today: no list.
void LoadCompanyBookList(TdmMis& dm);
// A book reached through new connection data: will add it to the company
// list (asking its name) unless it is the default. Today: nothing.
void RegisterCompanyBook(TdmMis& dm);
// The bilingual files of the first data module: error-code tables, payroll
// types, supported languages, help index, applications and access levels,
// country names and family members. Today: the error-code tables only.
void LoadMisBilingualFiles(TdmMis& dm);
// The first-run set-up: will choose the language, show the welcome screen
// and make or pick the demo company. Today: keeps a configured company
// book whose file exists, else asks for the connection data of an existing
// book; giving up stops start-up. On success the first run is over
// ("INITIALIZE"/"FirstTimeToRun" false).
void RunFirstRunSetUp(TdmMis& dm);
// The database update script "FireBirdChngs.Sql": will run the pending
// statements; false when the user chose not to run them. Today: nothing to
// run, true.
bool RunDbUpdateScript(TdmMis& dm);
// The organisation chart of the accounts: will derive DepDivOrgChart and
// the account components. Today: only MoreThanOneBranch, from the branches.
void AdjustActualOrgStructureToDepDiv(TdmMis& dm, bool NewComp);
// The online update check (CheckForUpdates) with the application's
// identifier: the folder of an update to install, or empty.
QString CheckOnlineUpdate();
// The configuration kept in the database: will read the company-wide
// settings from it (a server book) or write them to it (a local book).
// Today: nothing.
void SyncConfiguration(TdmMis& dm);
