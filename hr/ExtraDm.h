#pragma once

#include "platform/dataset/DataModule.h"

#include <QDate>
#include <functional>
#include <memory>

class ClientDataSet;
class DbConnection;
class Money;

// The payroll and human-resources data module: the client datasets over
// the payroll tables, the payroll code lists, the working tables of the
// payroll runs, the new-record defaults and the opening and closing of the
// tables for the logged-in user. Screens hold no data of their own: every
// payroll frame works on these datasets.
// One instance, dmExtra, created after the modules before it (app/DataModules.h).
class TdmExtra : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtra(QObject* parent = nullptr);
    ~TdmExtra() override;

    // The creation work: puts the logged-in employee's branch current, and
    // unless the company set-up or the first run is pending loads the code
    // lists, gives PA_EVALUATIONS its five codes when it has none and opens
    // the user's tables. The first call also makes the field labels readable.
    void DataModuleCreate() override;
    // Opens the tables of the logged-in user: the tables every user reads,
    // then those of each application he may use (all for the database
    // administrator and for security level 2 and above): 6 the work orders,
    // 8 the payroll tables, 9 the pay periods. A table the user may not read
    // stays closed.
    void OpenCurUserTbls();
    void CloseAllTbls();
    // Nothing to do after a language switch: the lists keep the texts of
    // their files until the next creation.
    void RefreshLookupFieldValList() {}
    // Display labels of every field ("LEAVE_ID" reads "Leave Id") with
    // "#,##0.00" for amounts and floating-point numbers.
    void MakeTblFieldNameReadable();
    // Appends a payment row of check generation (Total = Amount).
    void InsertPaymentRow(int EmpId, int BenefId, const Money& Amount);
    // Gives an account a balance row of the fiscal year (days since 30
    // December 1899) when it has none; true when it made one, false for the
    // account 0 or a row already there.
    bool CreateNoneExistingAccountTotals(qint64 AccountNo, int FiscalYearStart);
    void AddEmpPayCheckItems(int, qint64) {}
    QString GetVoucherSource(int, int) { return {}; }
    // The payroll calendar's fill of cdsYearDays for the year of a day
    // (the program wires it): run when the user's tables open, for the
    // current fiscal year, and after a holiday is posted.
    std::function<void(int DayNo)> FillYearDays;
    // FillYearDays for the current fiscal year's start.
    void fillCalendar();

    // Table-backed datasets, each on the first data module's connection.
    ClientDataSet* cdsPayrolMaster;
    ClientDataSet* cdsPayrollTax1;
    ClientDataSet* cdsPayrollTax2;
    ClientDataSet* cdsPayTax1Detail;
    ClientDataSet* cdsPayrollTrans;
    // PA_EVALUATIONS: the evaluation codes 1 to 5.
    ClientDataSet* cdsEvaluations;
    // PAYROL_GRADES, every grade; a new grade takes its GRADE_ID from the
    // KEYS row 'PA_EMP_GRADES'. Opening it opens cdsPayrollLeaves.
    ClientDataSet* cdsPayGrades;
    ClientDataSet* cdsLeaveTypes;
    ClientDataSet* cdsWorkOrders;
    // PA_SALARY_HEADS; opening it opens cdsEarnCalcByHead.
    ClientDataSet* cdsSalaryHeads;
    ClientDataSet* cdsDeductions;
    ClientDataSet* cdsMerits;
    ClientDataSet* cdsBeneficerBanks;
    ClientDataSet* cdsBeneficiaries;
    ClientDataSet* cdsJobCatagories;
    ClientDataSet* cdsEmpIncrease;
    ClientDataSet* cdsReportNames;
    ClientDataSet* cdsEmpDesignations;
    ClientDataSet* cdsEmpJobs;

    // The rows of the current employee of dmMis->cdsEmployees, read again
    // when another employee becomes current.
    ClientDataSet* cdsEmpLeaves;
    ClientDataSet* cdsEmpSalaryHeads;
    ClientDataSet* cdsEmpLoans;
    ClientDataSet* cdsEmpLeaveRequests;
    ClientDataSet* cdsEmpTimeSheets;
    ClientDataSet* cdsEmpFamily;
    ClientDataSet* cdsEmpServicePeriods;
    ClientDataSet* cdsServicePeriodsX;
    ClientDataSet* cdsWorkExpReqByEmp;
    ClientDataSet* cdsEmpDocuments;
    ClientDataSet* cdsEmpAssignments;

    // PA_PAY_PERIODS of the branch current in dmMis->cdsBranches, newest
    // start first; its current row is the current pay period. A new period
    // takes PERIOD's month for its days; a second period of the same branch
    // and days is refused with "Pay period already exists".
    ClientDataSet* cdsPayPeriods;
    // BRANCH_HOLIDAYS of the current branch, by THE_DATE.
    ClientDataSet* cdsBranchHolidays;
    // What belongs to the current pay period: the wage lists, head amounts,
    // salary details and checks, and the time sheets of its days ordered by
    // EMPLOYEE_ID;WORKED_DATE (a row of day type 0 keeps no hours).
    ClientDataSet* cdsWageLists;
    ClientDataSet* cdsEmpEarnAmountByPeriod;
    ClientDataSet* cdsEmpEarnAmountDetails;
    ClientDataSet* cdsTimeSheetsByPeriod;
    ClientDataSet* cdsSalarySummaryByPeriod;
    ClientDataSet* cdsPayChecks;
    // PAYROLL_LEAVES of the current grade of cdsPayGrades; a new row takes
    // its LEAVE_ID from the KEYS row 'PAYROLL_LEAVES'.
    ClientDataSet* cdsPayrollLeaves;
    // The equations of the current head and, nested, the operands of each.
    ClientDataSet* cdsEarnCalcByHead;
    ClientDataSet* cdsEarnCalcSrc;
    ClientDataSet* cdsReportFields;
    ClientDataSet* cdsJobHistory;
    // Opened by their callers with their parameters set (PERIOD_ID and
    // GRADE_ID; BD and ED, the first and last day; ENTRY_ID; WO_ID).
    ClientDataSet* cdsPeriodGradeJournals;
    ClientDataSet* cdsLeaveRequests;
    ClientDataSet* cdsLoans;
    ClientDataSet* cdsWorkExpRequests;
    ClientDataSet* cdsServicePeriods;
    ClientDataSet* cdsAllAssignments;
    ClientDataSet* cdsExpDocuments;
    ClientDataSet* cdsWoItems;

    // The payroll code lists (CODE, DESCRIPTION), loaded at creation.
    ClientDataSet* cdsEmpPayMethods;
    // The day types, with their one-letter SHORT_KEY.
    ClientDataSet* cdsTimeTypes;
    ClientDataSet* cdsTimeExtendedTypes;
    ClientDataSet* cdsEmpActivities;
    ClientDataSet* cdsHeadElementSources;
    ClientDataSet* cdsDirectAmountType;
    ClientDataSet* cdsCommissionMethods;
    ClientDataSet* cdsPayPeriodTypes;
    ClientDataSet* cdsEarnDedPayOperation;
    ClientDataSet* cdsSalaryHeadTypes;
    ClientDataSet* cdsEarnDedPayCalcUsing;
    ClientDataSet* cdsHeadObtainingMethods;
    ClientDataSet* cdsLeavePeriods;
    ClientDataSet* cdsLeaveTreatment;
    ClientDataSet* cdsAbsenceEffect;
    ClientDataSet* cdsEmployMentTypes;
    ClientDataSet* cdsBasicHeads;

    // Working tables of the payroll runs, in memory.
    // Payment rows ordered BenefId;EmpId: ContAccAmount sums a payee's
    // rows, AccAmount an employee's rows of a payee, GrandTotal all Totals.
    ClientDataSet* cdsPaymentRows;
    ClientDataSet* cdsEmpStDeducts;
    ClientDataSet* cdsEmployerDeducts;
    ClientDataSet* cdsTotalEarnDeduct;
    ClientDataSet* cdsTmpHeadAmount;
    ClientDataSet* cdsDailyHours;
    // The branch's holidays and weekend days of one year (DayNo, Holiday,
    // Weekend), indexed on DayNo, filled by the payroll calendar.
    ClientDataSet* cdsYearDays;
    ClientDataSet* cdsWorkDays;
    ClientDataSet* cdsDates;
    ClientDataSet* cdsPeriodSummary;
    ClientDataSet* cdsReportValues;
    ClientDataSet* cdsTimeSheetByEmpClone;
    ClientDataSet* cdsCalcSrcClone;

    // The datasets over the tables of pay, opened and followed only for a
    // login that reads pay (dmMis->ReadsPay()); closedToUser: one of them,
    // the user not reading pay.
    QList<ClientDataSet*> payDataSets() const;
    bool closedToUser(const ClientDataSet& dataSet) const;

private:
    void makeTables(DbConnection& connection);
    void makeEmployeeTables(DbConnection& connection);
    void makePeriodTables(DbConnection& connection);
    void makeCallerTables(DbConnection& connection);
    void makeLists();
    void makeWorkingTables();
    void makeLookups();
    void makeCalculations();
    void makeDefaults();
    void makePayPeriods();
    void openApplicationTables(int code);

    void seedEvaluations();
    struct Followers;
    std::unique_ptr<Followers> m_followers;
    bool m_labelsMade = false;
};

extern TdmExtra* dmExtra;
