#pragma once

#include "platform/dataset/DataModule.h"

class ClientDataSet;

// The sales data module: receivable and payable documents. So far it holds
// what the ledger's fiscal-year list needs of it: the period totals of
// customers and vendors for the fiscal year the list stands on, which the
// list closes with itself.
// One instance, dmSales, created after the modules before it (app/DataModules.h).
class TdmSales : public DataModule {
    Q_OBJECT
public:
    explicit TdmSales(QObject* parent = nullptr);

    // CUST_ACC_TOTALS and VEND_ACC_TOTALS rows of the fiscal year of
    // dmMain->cdsFiscalYears' current row when they are opened: calculated
    // Closingbalance (the opening balance and the thirteen periods),
    // internal YearStart and EndDate; a new row takes the working year.
    ClientDataSet* cdsCustAccTotals;
    ClientDataSet* cdsVendAccTotals;
};

extern TdmSales* dmSales;
