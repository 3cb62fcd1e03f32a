#pragma once

#include "platform/dataset/DataModule.h"

// The job-costing data module: projects, jobs, tasks, costs and material
// requests.
// One instance, dmExtraSale, created after the modules before it (app/DataModules.h).
class TdmExtraSale : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtraSale(QObject* parent = nullptr);

    // The creation work: puts the logged-in employee's branch current.
    void DataModuleCreate() override;
};

extern TdmExtraSale* dmExtraSale;
