#pragma once

#include <QObject>

// The sales data module: receivable and payable documents.
// One instance, dmSales, created after the modules before it (app/DataModules.h).
class TdmSales : public QObject {
    Q_OBJECT
public:
    explicit TdmSales(QObject* parent = nullptr);
    ~TdmSales() override;

    // The creation work: nothing while start-up is being stopped
    // (dmMis->terminating).
    void DataModuleCreate();
};

extern TdmSales* dmSales;
