#pragma once

#include "platform/dataset/DataModule.h"

class ClientDataSet;
class DbConnection;

// The payroll data module: payroll and human resources. So far it holds
// what the ledger and the job costing read of it: the pay periods of the
// current branch, the salary details and time sheets of the current pay
// period, the branch's holidays, its special days of the year and the day
// types.
// One instance, dmExtra, created after the modules before it (app/DataModules.h).
class TdmExtra : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtra(QObject* parent = nullptr);

    // The creation work: puts the logged-in employee's branch current.
    void DataModuleCreate() override;
    // Opens the tables of the logged-in user: the pay periods, their time
    // sheets and the branch holidays for the payroll (8) and job-costing (9)
    // applications, with the salary details for payroll; each skipped when
    // the user may not read it.
    void OpenCurUserTbls();
    void CloseAllTbls();
    // Fills cdsTimeTypes with the day types in the interface language.
    void FillTimeTypes();

    // PA_PAY_PERIODS of the branch current in dmMis->cdsBranches, newest
    // start first; its current row is the current pay period.
    ClientDataSet* cdsPayPeriods;
    // PA_SALARY_DETAILS of the current pay period (PERIOD_ID, EMPLOYEE_ID,
    // WIP_AMOUNT, ...), read again when another pay period becomes current.
    ClientDataSet* cdsSalarySummaryByPeriod;
    // PA_TIME_SHEETS of the current pay period (WORKED_DATE from its
    // START_DATE to its LAST_DATE), ordered by EMPLOYEE_ID;WORKED_DATE. A new
    // row names the logged-in employee as LAST_EDITOR; a posted row of day
    // type 0 keeps no hours. Calculated RecDate and DayName; FirstPeriod and
    // SecondPeriod name the two day types.
    ClientDataSet* cdsTimeSheetsByPeriod;
    // In memory, indexed on DayNo: the branch's holidays and weekend days of
    // one year (DayNo, Holiday, Weekend), filled by the payroll calendar.
    ClientDataSet* cdsYearDays;
    // In memory: the day types (CODE, DESCRIPTION, SHORT_KEY).
    ClientDataSet* cdsTimeTypes;
    // BRANCH_HOLIDAYS of the current branch, by THE_DATE.
    ClientDataSet* cdsBranchHolidays;
    // PAYROL_GRADES, every grade; a new grade takes its GRADE_ID from the
    // KEYS row 'PA_EMP_GRADES'. Opening it opens cdsPayrollLeaves.
    ClientDataSet* cdsPayGrades;
    // PAYROLL_LEAVES of the current grade of cdsPayGrades; a new row takes
    // its LEAVE_ID from the KEYS row 'PAYROLL_LEAVES'.
    ClientDataSet* cdsPayrollLeaves;

private:
    void makeTimeSheets(DbConnection& connection);
    void makeCalendar(DbConnection& connection);
    void makeGrades(DbConnection& connection);
};

extern TdmExtra* dmExtra;
