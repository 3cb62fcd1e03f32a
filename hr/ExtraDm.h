#pragma once

#include <QObject>

// The payroll data module: payroll and human resources.
// One instance, dmExtra, created after the modules before it (app/DataModules.h).
class TdmExtra : public QObject {
    Q_OBJECT
public:
    explicit TdmExtra(QObject* parent = nullptr);
    ~TdmExtra() override;

    // The creation work: nothing while start-up is being stopped
    // (dmMis->terminating).
    void DataModuleCreate();
};

extern TdmExtra* dmExtra;
