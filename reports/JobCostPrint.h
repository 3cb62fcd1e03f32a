#pragma once

#include <QString>

class TdmExtraSale;

// The prints of the job-costing frames, over the report family "JOBCOSTING"
// (an "ENG_" and an "ARB_" definition in the reports folder, picked by the
// printing language as RptShared.h says), each under the run protocol of
// RptShared.h: with an empty FileName through the engine's current
// settings, else to that PDF file. A missing file stops with "Report file
// was not found". Every print sets the company header and footer and the
// parameter "Job", the current job's description.

inline constexpr char JobCostingFamily[] = "JOBCOSTING";

// "Project List": the projects as the module's cdsProjects shows them.
void PrintProjectList(TdmExtraSale& Module, const QString& FileName = {});
// "Project Details": the current project of cdsProjects with its team.
void PrintProjectDetails(TdmExtraSale& Module, const QString& FileName = {});
// "Project Jobs": the projects of the branch, each with its jobs.
void PrintProjectJobs(TdmExtraSale& Module, int Branch, const QString& FileName = {});
// "Job Details": the current job of cdsJobsByProject with its job costs.
void PrintJobDetails(TdmExtraSale& Module, const QString& FileName = {});
