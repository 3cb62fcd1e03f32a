#pragma once

class TdmExtraSale;

// The rules of projects and jobs that the projects and project jobs screens
// follow, on the datasets of the job-costing module.

// Whether the logged-in user may change projects, jobs, sites, cost centres
// and job accounts: never with SECURITY_LEVEL 1 or less and no application
// bit; else when he heads his department, manages his branch, has
// SECURITY_LEVEL above 1 or the job-costing bit (9) of APPLIC_ACCESS.
bool JobCostEditingAllowed();
// Raises "You are not allowed" unless JobCostEditingAllowed: the services
// that change cost centres and job accounts check it themselves.
void RequireJobCostEditing();

// Whether the current project may be changed and closed: the user may edit
// and the project is not closed (CLOSED below 1). Makes cdsProjects read
// only otherwise, writable when it may.
bool ApplyProjectAccess(TdmExtraSale& module);

// The current project's manager joins its team (a posted row of
// cdsProjEmployees) unless a team row has him already; true when added.
bool AddManagerToTeam(TdmExtraSale& module);

// The team follows the current project: cdsProjEmployees is read again for
// it when it holds another project's rows, unless the team has changes not
// saved yet (they stay, with the project they were made for).
void FollowProjectTeam(TdmExtraSale& module);

// The chooser of open projects: cdsProjects shows only the projects whose
// CLOSED is 0 while `only` is true, every project again after.
void ShowOpenProjectsOnly(TdmExtraSale& module, bool only);

// A new job of the current project (cdsJobsByProject in insert) whose start
// and close dates are the project's ENTRY_DATE and CLOSING_DATE.
void NewProjectJob(TdmExtraSale& module);

// Deletes the current job with its job costs, in one transaction: both go
// or neither does (a refusal is raised, the rows stay).
void DeleteProjectJob(TdmExtraSale& module);
