#pragma once

#include "platform/dataset/DataModule.h"

class ClientDataSet;

// The payroll data module: payroll and human resources. So far it holds
// what the ledger and the job costing read of it: the pay periods of the
// current branch and the salary details of the current pay period.
// One instance, dmExtra, created after the modules before it (app/DataModules.h).
class TdmExtra : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtra(QObject* parent = nullptr);

    // The creation work: puts the logged-in employee's branch current.
    void DataModuleCreate() override;
    // Opens the tables of the logged-in user: the pay periods for the
    // payroll (8) and job-costing (9) applications, with the salary details
    // for payroll; each skipped when the user may not read it.
    void OpenCurUserTbls();
    void CloseAllTbls();

    // PA_PAY_PERIODS of the branch current in dmMis->cdsBranches, newest
    // start first; its current row is the current pay period.
    ClientDataSet* cdsPayPeriods;
    // PA_SALARY_DETAILS of the current pay period (PERIOD_ID, EMPLOYEE_ID,
    // WIP_AMOUNT, ...), read again when another pay period becomes current.
    ClientDataSet* cdsSalarySummaryByPeriod;
};

extern TdmExtra* dmExtra;
