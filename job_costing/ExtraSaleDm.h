#pragma once

#include "platform/dataset/DataModule.h"

#include <QDate>
#include <QtGlobal>

class ClientDataSet;

// The job-costing data module: projects with their team, jobs and their
// costs per cost centre, cost centres and cost groups, tasks, stock and
// vendor material requests, productions, project invoice items and the
// worked hours against jobs; and the point of sale's cash invoices, teller
// shifts and shift floats. Screens work on these datasets; the module fills
// the defaults of new rows, computes the calculated fields, opens and
// closes detail datasets with their masters and answers a few look-ups.
// It writes to the database only through the key service and the cost
// group items (applied as soon as they change).
// One instance, dmExtraSale, created after the modules before it (app/DataModules.h).
class TdmExtraSale : public DataModule {
    Q_OBJECT
public:
    explicit TdmExtraSale(QObject* parent = nullptr);
    ~TdmExtraSale() override;

    // The creation work: the logged-in employee's branch made current, the
    // job-cost item types loaded and the user's tables opened (none while a
    // company is being set up or on the first run).
    void DataModuleCreate() override;
    // Opens the datasets of the applications the logged-in user may use:
    // every one for the database administrator and a manager (level 2 and
    // up), else those of his granted applications: payroll (8) the worked
    // hours, job costing (9) the job-costing datasets, point of sale (10)
    // the cash invoices and teller shifts. An application missing from the
    // applications list opens nothing.
    void OpenCurUserTbls();
    // Loads cdsExpTypes from "ENG_JOB_COST_ITEM_TYPES.XML" (or "ARB_..."
    // while the interface is Arabic) of the data folder; a missing or
    // unreadable file is rebuilt from the four built-in types.
    void LoadExpTypes();

    // "Today" of project numbers, periods and new rows: the date given, or
    // the calendar's day while none is.
    QDate Today() const;
    void SetToday(const QDate& day) { m_today = day; }

    // The work-in-process account of a job and cost centre (the company's
    // WORK_IN_PROCESS_ACC category); asks for a category when the company
    // has none; raises "Job cost account was not found".
    qint64 GetAccIdFromJobAndCostxxx(qint64 Job, qint64 Cost);
    // The cost centre of an account, its job in JobId; 0 and 0 when the
    // account is not in the list.
    qint64 GetCostAndJobFromAccId(qint64 WipJobCostAcc, qint64& JobId);
    // The description of an account's job or cost centre component; empty
    // when it has none or it is not found.
    QString GetAccJobCompDescrip(qint64 AccId);
    QString GetAccCostCompDescrip(qint64 AccId);
    // JOB_ID of a stock or vendor material request, PROJECT_ID of a job;
    // 0 when there is no such row.
    qint64 GetMatJobId(qint64 ReqId);
    qint64 GetOsMatJobId(qint64 ReqId);
    qint64 GetJobProjectId(qint64 JobId);

    // The payroll module's time sheets of the current pay period, whose
    // current row the worked hours follow (wired by the program).
    ClientDataSet* TimeSheets = nullptr;

    // Job costing.
    ClientDataSet* cdsProjects;
    ClientDataSet* cdsProjEmployees;
    ClientDataSet* cdsEmpProjects;
    ClientDataSet* cdsProjectByCustx;
    ClientDataSet* cdsJobsByProject;
    ClientDataSet* cdsJobs;
    ClientDataSet* cdsAllJobs;
    ClientDataSet* cdsJobCosts;
    ClientDataSet* cdsCosts;
    ClientDataSet* cdsCostGroups;
    ClientDataSet* cdsCostGroupItems;
    ClientDataSet* cdsTaskByEmp;
    ClientDataSet* cdsTaskByJob;
    // The tasks of the jobs of the current project (cdsProjects), read only.
    ClientDataSet* cdsTaskByProject;
    ClientDataSet* cdsMatReqByJob;
    ClientDataSet* cdsMatReqItems;
    ClientDataSet* cdsOsMatReqByJob;
    ClientDataSet* cdsOsMatReqItems;
    ClientDataSet* cdsProducts;
    ClientDataSet* cdsProductItems;
    ClientDataSet* cdsCustInvByProject;
    ClientDataSet* cdsProjectInvItems;
    ClientDataSet* cdsDetailedWorkHours;
    // The point of sale.
    ClientDataSet* cdsCashCustInv;
    ClientDataSet* cdsCashCustInvItems;
    ClientDataSet* cdsCashInvPayItems;
    ClientDataSet* cdsTellerShifts;
    ClientDataSet* cdsShiftFloats;
    ClientDataSet* cdsCashShiftInv;
    // In memory: the job-cost item types (CODE, DESCRIPTION), the ticked
    // jobs and cost centres (Selected, JobId / CostId, Description,
    // SelectedAsInt), and the direct labour and overhead staged per job and
    // cost centre.
    ClientDataSet* cdsExpTypes;
    ClientDataSet* cdsJobSelect;
    ClientDataSet* cdsCostSelect;
    ClientDataSet* cdsJobCostJorVochInfo;

private:
    void makeJobCosting();
    void makePointOfSale();
    void makeLists();
    void makeLookups();
    void setDefaults();
    void setCalculations();
    void openApplication(int code);

    QDate m_today;
};

extern TdmExtraSale* dmExtraSale;
