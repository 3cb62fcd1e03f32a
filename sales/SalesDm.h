#pragma once

#include "platform/dataset/DataModule.h"

// The sales data module: receivable and payable documents. Its creation
// work opens their datasets as their tables come.
// One instance, dmSales, created after the modules before it (app/DataModules.h).
class TdmSales : public DataModule {
    Q_OBJECT
public:
    explicit TdmSales(QObject* parent = nullptr);
};

extern TdmSales* dmSales;
