/*
 * Builds the payroll module's datasets, then opens and closes them to suit the logged-in user. The
 * constructor makes the datasets and wires their error handling and report names; DataModuleCreate
 * later loads the code lists, seeds the evaluation codes and hands over to OpenCurUserTbls. That
 * opens a common set first and then the tables of each application through openApplicationTables.
 * Datasets over pay pass through closedToUser on the way, so a login that may not read pay finds
 * them closed. dmMis must exist before this module is constructed, since its connection, current
 * employee and application list are used throughout.
 */
#include "hr/ExtraDm.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "hr/ExtraDmFollowers.h"
#include "hr/PayrollLists.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataProvider.h"
#include "platform/db/DbQuery.h"
#include "ledger/MainDm.h"
#include "platform/report/ReportDataConnection.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <algorithm>

// openTable reaches the module through this pointer and tests it for null first.
TdmExtra* dmExtra = nullptr;

// The order counts: findChildren reaches only datasets that exist by then, so a dataset created
// after the loop below would go without the reconcile handler.
TdmExtra::TdmExtra(QObject* parent) : DataModule(QStringLiteral("dmExtra"), parent), m_followers(new Followers)
{
    DbConnection& connection = dmMis->sqlConn;
    makeTables(connection);
    makeEmployeeTables(connection);
    makePeriodTables(connection);
    makeCallerTables(connection);
    makeLists();
    makeWorkingTables();
    makeLookups();
    makeCalculations();
    makeDefaults();
    for (ClientDataSet* dataSet : findChildren<ClientDataSet*>()) {
        // A dataset without a provider has no table to write back to and needs no handler. The
        // handler looks dmMis up when the error occurs rather than holding a copy of the pointer.
        if (dataSet->provider())
            dataSet->onReconcileError = [](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                           ReconcileAction& action) { dmMis->GeneralReconcileError(ds, e, kind, action); };
    }
    makePayPeriods();
    // Lets the followers ask the same question as openTable before they read pay. The callback
    // holds this, which is sound because the destructor releases the followers while the module
    // still stands.
    m_followers->closedToUser = [this](const ClientDataSet& dataSet) { return closedToUser(dataSet); };
    // The report projects read the module's datasets under these names;
    // the salary cheque and fund connections have no dataset of their own.
    ReportDataConnection::bindAll({{"rdcEmpEarnAmountByPeriod", cdsEmpEarnAmountByPeriod, false},
                                   {"RvDataSetConnection1", cdsEmpEarnAmountByPeriod, false},
                                   {"RvDataSetConnection2", cdsEmpEarnAmountByPeriod, true},
                                   {"rdcTimeSheets", cdsEmpEarnAmountByPeriod, false},
                                   {"rdcPayChecks", cdsPayChecks, false},
                                   {"rdcEmpServicePeriods", cdsEmpServicePeriods, true},
                                   {"rdcEmpLeaves", cdsEmpLeaves, false},
                                   {"rdcEmpLeaveRequests", cdsEmpLeaveRequests, false},
                                   {"rdcReportValues", cdsReportValues, true},
                                   {"rdcSalaryCheckItems", nullptr, true},
                                   {"rdcSalaryChecks", nullptr, true},
                                   {"rdcFunds", nullptr, true}},
                                  this);
}

TdmExtra::~TdmExtra()
{
    // The followers stop observing the first data module's datasets before
    // the datasets of this module go.
    m_followers.reset();
}

// The flag limits the work to one pass over the datasets existing at the first call; one created
// later would keep its raw field names.
void TdmExtra::MakeTblFieldNameReadable()
{
    if (m_labelsMade)
        return;
    m_labelsMade = true;
    for (ClientDataSet* dataSet : findChildren<ClientDataSet*>())
        MakeFieldLabelsReadable(*dataSet);
}

// The branch is put current before any table opens because the holidays and pay periods are those
// of the current branch. Labels are made before the set-up test, so they are there even when the
// lists and tables have to wait.
void TdmExtra::DataModuleCreate()
{
    if (dmMis->terminating)
        return;
    dmMis->LocateCurUserBranch();
    MakeTblFieldNameReadable();
    if (CompanySetupPending || Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    LoadPayrollLists(*this, ApplicData::DataFolder(), LanguageName == QLatin1String("ARABIC"), NewProgramVersion);
    seedEvaluations();
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening user tables")));
    OpenCurUserTbls();
}

// Runs on every normal start but writes only when the table is empty, so edited descriptions are
// kept.
void TdmExtra::seedEvaluations()
{
    if (!cdsEvaluations->active())
        cdsEvaluations->open();
    if (!cdsEvaluations->isEmpty())
        return;
    // The text is translated with its %1 still in place and the number is put in afterwards, so
    // one translation serves all five codes; code 3 gives "Evaluation description 3" in English.
    for (int code = 1; code <= 5; ++code)
        cdsEvaluations->appendRecord(
            {code, TranslateMessageText(QStringLiteral("Evaluation description %1")).arg(code)});
    // When the rows cannot be stored they are dropped from the dataset too, so the screen shows no
    // codes that the table lacks. The table is then still empty, and the next start tries again.
    if (cdsEvaluations->applyUpdates(0) != 0)
        cdsEvaluations->cancelUpdates();
}

// The one list that closedToUser and the closing loop of OpenCurUserTbls go by. A new dataset over
// pay has to be added here, or it would open for every login.
QList<ClientDataSet*> TdmExtra::payDataSets() const
{
    return {cdsEmpSalaryHeads, cdsEmpLoans,  cdsBeneficiaries, cdsEmpIncrease,         cdsWageLists,
            cdsPayChecks,      cdsEmpEarnAmountByPeriod, cdsEmpEarnAmountDetails, cdsPeriodGradeJournals};
}

bool TdmExtra::closedToUser(const ClientDataSet& dataSet) const
{
    if (dmMis->ReadsPay())
        return false;
    const QList<ClientDataSet*> pay = payDataSets();
    // Compares addresses, so the argument has to be the module's own dataset object.
    return std::any_of(pay.begin(), pay.end(), [&dataSet](const ClientDataSet* each) { return each == &dataSet; });
}

namespace {
// Opens the dataset unless it is open, or over a table of pay the user may
// not read (dmExtra->closedToUser).
void openTable(ClientDataSet* dataSet, const char* label)
{
    // A dataset already open is left as it is and not read again, which lets OpenCurUserTbls run
    // repeatedly.
    if (!dataSet->active() && !(dmExtra && dmExtra->closedToUser(*dataSet)))
        dmMis->OpenTableAvoidingNoPermissionErr(*dataSet, QString::fromLatin1(label));
}

// For tables outside the pay check. Nothing is caught here: if open throws, the rest of
// OpenCurUserTbls does not run.
void openDirect(ClientDataSet* dataSet)
{
    if (!dataSet->active())
        dataSet->open();
}

// The applications of the logged-in employee's grants, in key order.
QList<int> grantedApplications()
{
    QList<int> codes;
    // An employee without grants yields an empty list and is left with the common tables alone.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT APPLICATION_ID FROM EMPLOYEE_AUTHORITY"
                                                 " WHERE EMPLOYEE_ID = :EMPLOYEE_ID ORDER BY APPLICATION_ID"));
    query.setParam(QStringLiteral("EMPLOYEE_ID"), currentValue(dmMis->cdsCurEmp, "EMPLOYEE_ID"));
    for (query.open(); !query.eof(); query.next())
        codes.append(query.value(0).toInt());
    return codes;
}
}

// Can be called again after a change of login: pay is closed first for a user who may not read it,
// then whatever is closed and allowed is opened. The first-run test is repeated here because
// callers can reach this without DataModuleCreate.
void TdmExtra::OpenCurUserTbls()
{
    if (Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    // Read under an earlier login, pay stays in no dataset of a user who
    // may not read it.
    for (ClientDataSet* dataSet : payDataSets())
        if (closedToUser(*dataSet))
            dataSet->close();
    openDirect(cdsBranchHolidays);
    fillCalendar();
    openDirect(cdsEmpDesignations);
    openDirect(cdsJobCatagories);
    openTable(cdsPayGrades, "PA_EMP_GRADES");
    openTable(cdsPayrollLeaves, "PAYROLL_LEAVES");
    openTable(cdsEmpLeaves, "PA_EMP_LEAVES");
    openTable(cdsSalaryHeads, "PA_SALARY_HEADS");
    openTable(cdsEmpSalaryHeads, "PA_EMP_SALARY_HEADS");
    openDirect(cdsDeductions);
    openDirect(cdsPayrolMaster);
    openDirect(cdsReportNames);
    // Administrators and level 2 upward go through every code from 0 to 11, others only through
    // their grants. A level 1 employee granted 6 and 9 gets the common tables, the work orders and
    // the pay periods.
    if (CurUserIsDbAdmin || currentValue(dmMis->cdsCurEmp, "SECURITY_LEVEL").toInt() >= 2) {
        for (int code = 0; code <= 11; ++code)
            openApplicationTables(code);
    } else {
        for (int code : grantedApplications())
            openApplicationTables(code);
    }
}

// Does nothing when the main module is missing, no fiscal year is current or the program has not
// wired FillYearDays. The year is passed as a day number, such as 45292 for 1 January 2024.
void TdmExtra::fillCalendar()
{
    const QVariant year = dmMain ? currentValue(dmMain->cdsFiscalYears, "FISCAL_YEAR_START") : QVariant();
    if (FillYearDays && !year.isNull())
        FillYearDays(year.toInt());
}

// Needs dmMis->cdsApplic open and moves its current row to the code, from which the status text is
// then read. A code without a row opens nothing; 0 is let through, but the switch has no case for
// it, so it only posts the status.
void TdmExtra::openApplicationTables(int code)
{
    ClientDataSet* applications = dmMis->cdsApplic;
    if (!applications || !applications->active())
        return;
    const bool found = applications->locate(QStringLiteral("CODE"), code);
    if (!found && code != 0)
        return;
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening extra tables for: ")) +
                      currentValue(applications, "DESCRIPTION").toString());
    switch (code) {
    case 6:
        openTable(cdsWorkOrders, "work_orders");
        break;
    case 8:
        // The pay periods come before the checks and salary details, which belong to the current
        // period. Loans, beneficiaries, increases and checks are pay, so openTable passes them
        // over for a login that may not read it. std::pair turns each label into a plain const
        // char*, which gives the entries one common type.
        for (const auto& [dataSet, label] : {std::pair(cdsEmpFamily, "PA_EMP_FAMILIES"), std::pair(cdsEmpLoans, "PA_EMP_LOANS"),
                                             std::pair(cdsBeneficiaries, "BENEFICIAIES"),
                                             std::pair(cdsBeneficerBanks, "BENEFICIARY_BANKS"),
                                             std::pair(cdsEvaluations, "PA_EVALUATIONS"), std::pair(cdsMerits, "PA_MERITES"),
                                             std::pair(cdsWorkExpReqByEmp, "PA_WORK_EXP_REQUESTS"),
                                             std::pair(cdsEmpIncrease, "PA_EMP_INCREASES"),
                                             std::pair(cdsEmpServicePeriods, "PA_SERVICE_PERIODS"),
                                             std::pair(cdsEmpAssignments, "PA_ASSIGNMENTS"),
                                             std::pair(cdsPayPeriods, "PA_PAY_PERIODS"),
                                             std::pair(cdsPayChecks, "PA_PAYMENT_CHECKS"),
                                             std::pair(cdsPayrollTax1, "PAYROL_TAX1"),
                                             std::pair(cdsPayTax1Detail, "PAYROL_TAX1_DETAIL"),
                                             std::pair(cdsPayrollTax2, "PAYROL_TAX2"),
                                             std::pair(cdsSalarySummaryByPeriod, "PA_SALARY_DETAILS"),
                                             std::pair(cdsEmpLeaveRequests, "PA_LEAVE_REQUESTS"),
                                             std::pair(cdsEmpJobs, "PA_EMPLOYMENT_JOBS"),
                                             std::pair(cdsJobHistory, "PA_EMP_JOB_HISTORY")})
            openTable(dataSet, label);
        break;
    case 9:
        // Gives a user with only this application his periods; after code 8 they are open already
        // and this does nothing.
        openTable(cdsPayPeriods, "PA_PAY_PERIODS");
        break;
    default:
        break;
    }
}

// Because openTable and openDirect skip only open datasets, those closed here are read afresh by
// the next OpenCurUserTbls that reaches them.
void TdmExtra::CloseAllTbls()
{
    for (ClientDataSet* dataSet :
         {cdsEmpJobs, cdsJobHistory, cdsEmpAssignments, cdsBranchHolidays, cdsEmpFamily, cdsEmpLoans, cdsWorkExpReqByEmp,
          cdsPayGrades, cdsBeneficiaries, cdsBeneficerBanks, cdsEvaluations, cdsMerits, cdsEmpServicePeriods, cdsEmpIncrease,
          cdsEmpLeaves, cdsEmpLeaveRequests, cdsEmpSalaryHeads, cdsSalaryHeads, cdsPayrollTax1, cdsPayTax1Detail,
          cdsPayrollTax2, cdsPayPeriods, cdsPayChecks, cdsSalarySummaryByPeriod})
        dataSet->close();
}
