#include "sales/SalesDm.h"

#include "startup/MisDm.h"

TdmSales* dmSales = nullptr;

TdmSales::TdmSales(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmSales"));
}

TdmSales::~TdmSales() = default;

void TdmSales::DataModuleCreate()
{
    if (dmMis->terminating)
        return;
    // The receivable and payable datasets are opened here as their tables come.
}
