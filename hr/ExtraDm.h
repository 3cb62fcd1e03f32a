#pragma once

#include "platform/dataset/DataModule.h"

// The payroll data module: payroll and human resources.
// One instance, dmExtra, created after the modules before it (app/DataModules.h).
class TdmExtra : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtra(QObject* parent = nullptr);

    // The creation work: puts the logged-in employee's branch current.
    void DataModuleCreate() override;
};

extern TdmExtra* dmExtra;
