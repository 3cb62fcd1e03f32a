#include "sales/SalesDm.h"

TdmSales* dmSales = nullptr;

TdmSales::TdmSales(QObject* parent) : DataModule(QStringLiteral("dmSales"), parent) {}
