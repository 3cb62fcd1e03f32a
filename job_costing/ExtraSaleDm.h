#pragma once

#include "platform/dataset/DataModule.h"

class ClientDataSet;

// The job-costing data module: projects, jobs, tasks, costs and material
// requests. The datasets the ledger reads are here so far: the projects,
// the jobs and the cost centres (whose current rows give the job and cost
// components of job-costing accounts, and whose descriptions name them),
// and the jobs and cost centres a user ticks.
// One instance, dmExtraSale, created after the modules before it (app/DataModules.h).
class TdmExtraSale : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtraSale(QObject* parent = nullptr);
    ~TdmExtraSale() override;

    // The creation work: puts the logged-in employee's branch current and
    // opens the user's tables.
    void DataModuleCreate() override;
    // Opens the job-costing tables of the logged-in user.
    void OpenCurUserTbls();

    ClientDataSet* cdsProjects;
    ClientDataSet* cdsJobs;
    ClientDataSet* cdsCosts;
    // The jobs of the current project.
    ClientDataSet* cdsJobsByProject;
    // Selection lists (Selected, JobId / CostId, Description, SelectedAsInt).
    ClientDataSet* cdsJobSelect;
    ClientDataSet* cdsCostSelect;
    // The point of sale's teller shifts (TELLER_SHIFTS).
    ClientDataSet* cdsTellerShifts;
};

extern TdmExtraSale* dmExtraSale;
