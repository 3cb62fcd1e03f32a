#pragma once

#include <QObject>

// The job-costing data module: projects, jobs, tasks, costs and material
// requests.
// One instance, dmExtraSale, created after the modules before it (app/DataModules.h).
class TdmExtraSale : public QObject {
    Q_OBJECT
public:
    explicit TdmExtraSale(QObject* parent = nullptr);
    ~TdmExtraSale() override;

    // The creation work: nothing while start-up is being stopped
    // (dmMis->terminating).
    void DataModuleCreate();
};

extern TdmExtraSale* dmExtraSale;
