#pragma once

#include <QObject>

// The ledger's data module: general-ledger, currency, banking, inventory and
// fixed-asset datasets and the ledger services, opened for the logged-in
// employee.
// One instance, dmMain, created after the modules before it (app/DataModules.h).
class TdmMain : public QObject {
    Q_OBJECT
public:
    explicit TdmMain(QObject* parent = nullptr);
    ~TdmMain() override;

    // The creation work: nothing while start-up is being stopped
    // (dmMis->terminating).
    void DataModuleCreate();
};

extern TdmMain* dmMain;
