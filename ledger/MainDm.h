#pragma once

#include "platform/dataset/DataModule.h"

// The ledger's data module: general-ledger, currency, banking, inventory and
// fixed-asset datasets and the ledger services, opened for the logged-in
// employee.
// One instance, dmMain, created after the modules before it (app/DataModules.h).
class TdmMain : public DataModule {
    Q_OBJECT
public:
    explicit TdmMain(QObject* parent = nullptr);

    // The creation work: puts the logged-in employee's branch current.
    void DataModuleCreate() override;
};

extern TdmMain* dmMain;
