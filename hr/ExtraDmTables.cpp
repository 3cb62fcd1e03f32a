/*
 * Creates the module's datasets with their queries and ties them together. Details take their
 * parameters from a master's current row through m_followers, and openWith() makes opening or
 * closing a master do the same to its details; the tables of makeCallerTables() have their
 * parameters set from outside. m_followers and dmMis with its employees and branches must exist
 * first. Events such as afterOpen and beforeClose hold a single handler that a later assignment
 * replaces, so the order of steps within a method matters.
 */
#include "hr/ExtraDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "hr/ExtraDmFollowers.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "startup/MisDm.h"

namespace {
// Replaces the dataset's afterOpen, so call it before openWith(), which keeps the earlier handler
// and runs it first; the other way round the details would no longer open with their master. Only
// the pointer `fields` is captured, so it must be a string literal or live as long as the dataset.
void orderOnOpen(ClientDataSet* dataSet, const char* fields)
{
    dataSet->afterOpen = [fields](ClientDataSet& ds) { ds.setIndexFieldNames(QString::fromLatin1(fields)); };
}

// Opening `master` opens each detail (through the permission check when a
// label is given) but those over pay the user may not read; closing it
// closes them first.
void openWith(ClientDataSet* master, std::initializer_list<std::pair<ClientDataSet*, const char*>> details)
{
    // The storage behind the braces ends with the call, so the details are copied into a vector
    // that the handlers can keep.
    const std::vector<std::pair<ClientDataSet*, const char*>> list(details);
    const ClientDataSet::Notify previous = master->afterOpen;
    master->afterOpen = [list, previous](ClientDataSet& ds) {
        if (previous)
            previous(ds);
        for (const auto& [detail, label] : list) {
            if (detail->active() || (dmExtra && dmExtra->closedToUser(*detail)))
                continue;
            if (label)
                dmMis->OpenTableAvoidingNoPermissionErr(*detail, QString::fromLatin1(label));
            else
                detail->open();
        }
    };
    master->beforeClose = [list](ClientDataSet&) {
        for (const auto& [detail, label] : list)
            detail->close();
    };
}
}

void TdmExtra::makeTables(DbConnection& connection)
{
    const auto whole = [&](const char* name, const char* table) {
        // The table name is pasted into the statement, as a name cannot be a query parameter, so
        // pass only literals.
        return makeTable(connection, QString::fromLatin1(name), QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)));
    };
    cdsPayrolMaster = whole("PayrolMaster", "PAYROLL_MASTER");
    cdsPayrollTax1 = whole("PayrollTax1", "PAYROL_TAX1");
    cdsPayrollTax2 = whole("PayrollTax2", "PAYROL_TAX2");
    cdsPayTax1Detail = whole("PayTax1Detail", "PAYROL_TAX1_DETAIL");
    cdsPayrollTrans = whole("PayrollTrans", "PAYROL_TRANSACTIONS");
    cdsEvaluations = whole("Evaluations", "PA_EVALUATIONS");
    cdsPayGrades = whole("PayGrades", "PAYROL_GRADES");
    cdsLeaveTypes = whole("LeaveTypes", "PA_LEAVES");
    cdsWorkOrders = whole("WorkOrders", "WORK_ORDERS");
    cdsSalaryHeads = whole("SalaryHeads", "PA_SALARY_HEADS");
    cdsDeductions = whole("Deductions", "PA_DEDCUTION_METHODS");
    orderOnOpen(cdsDeductions, "DESCRIPTION");
    cdsMerits = whole("Merits", "PA_MERITES");
    cdsBeneficerBanks = whole("BeneficerBanks", "BENEFICIARY_BANKS");
    cdsBeneficiaries = whole("Beneficiaries", "BENEFICIAIES");
    cdsJobCatagories = whole("JobCatagories", "PA_JOB_CATEGORIES");
    orderOnOpen(cdsJobCatagories, "DESCRIPTION");
    cdsEmpIncrease = whole("EmpIncrease", "PA_EMP_INCREASES");
    cdsReportNames = whole("ReportNames", "PA_REPORT_NAMES");
    orderOnOpen(cdsReportNames, "REPORT_NAME");
    cdsEmpDesignations = whole("EmpDesignations", "PA_EMP_DESIGNATIONS");
    orderOnOpen(cdsEmpDesignations, "DESCRIPTION");
    cdsEmpJobs = whole("EmpJobs", "PA_EMPLOYMENT_JOBS");

    cdsPayrollLeaves = makeTable(connection, QStringLiteral("PayrollLeaves"),
                                 QStringLiteral("SELECT * FROM PAYROLL_LEAVES WHERE GRADE_ID = :GRADE_ID"));
    // GRADE_ID is both the parameter and the master's field. While no grade is current the
    // parameter is null and the query finds no rows.
    m_followers->follow(cdsPayGrades, cdsPayrollLeaves, QStringList{QStringLiteral("GRADE_ID")});
    openWith(cdsPayGrades, {{cdsPayrollLeaves, "PAYROLL_LEAVES"}});

    cdsEarnCalcByHead = makeTable(connection, QStringLiteral("EarnCalcByHead"),
                                  QStringLiteral("SELECT * FROM PA_EARNNING_CALCULATIONS WHERE HEAD_ID = :HEAD_ID"
                                                 " ORDER BY EARNING_CALC_ID"));
    m_followers->follow(cdsSalaryHeads, cdsEarnCalcByHead, QStringList{QStringLiteral("HEAD_ID")});
    // The operands of every equation of the head, each equation's own shown
    // through the link; deleting an equation deletes its operands.
    cdsEarnCalcSrc = makeTable(connection, QStringLiteral("EarnCalcSrc"),
                               QStringLiteral("SELECT S.* FROM PA_EARNNING_CALC_SOURCES S JOIN PA_EARNNING_CALCULATIONS C"
                                              " ON C.EARNING_CALC_ID = S.EARNING_CALC_ID WHERE C.HEAD_ID = :HEAD_ID"
                                              " ORDER BY S.EARNING_CALC_ID, S.ITEM_NO"));
    // Follows the head, not the equation: moving between equations of one head only changes which
    // of the loaded operands the link shows, without another query.
    m_followers->follow(cdsSalaryHeads, cdsEarnCalcSrc, QStringList{QStringLiteral("HEAD_ID")});
    cdsEarnCalcSrc->setMasterSource(cdsEarnCalcByHead);
    cdsEarnCalcSrc->setMasterFields(QStringLiteral("EARNING_CALC_ID"));
    cdsEarnCalcByHead->addNestedDetail(*cdsEarnCalcSrc);
    // Read by nextItem() to number a new operand, which finds the aggregate by this name.
    cdsEarnCalcSrc->addAggregate(QStringLiteral("LastItem"), QStringLiteral("MAX(ITEM_NO)"));
    // Together with the next line this makes a chain: opening the heads opens the equations, and
    // opening those opens the operands. Each takes its parameters after its master has opened, so
    // the head's key is there to be read.
    openWith(cdsEarnCalcByHead, {{cdsEarnCalcSrc, nullptr}});
    openWith(cdsSalaryHeads, {{cdsEarnCalcByHead, nullptr}});

    cdsReportFields = makeTable(connection, QStringLiteral("ReportFields"),
                                QStringLiteral("SELECT * FROM PA_REPORT_HEADS WHERE REPORT_ID = :REPORT_ID"));
    m_followers->follow(cdsReportNames, cdsReportFields, QStringList{QStringLiteral("REPORT_ID")});
    openWith(cdsReportNames, {{cdsReportFields, nullptr}});

    // The history's JOB_ID is matched to the job's EMP_JOB_ID; the parameter bears the master's
    // field name so that a plain key is enough for follow(). There is no openWith() here, so
    // opening the jobs does not open their history.
    cdsJobHistory = makeTable(connection, QStringLiteral("JobHistory"),
                              QStringLiteral("SELECT * FROM PA_EMP_JOB_HISTORY WHERE JOB_ID = :EMP_JOB_ID"));
    m_followers->follow(cdsEmpJobs, cdsJobHistory, QStringList{QStringLiteral("EMP_JOB_ID")});

    cdsPayrolMaster->afterScroll = [](ClientDataSet& ds) {
        if (ds.changeCount() == 0)
            return;
        if (GenUtil::ConfirmYesNoCancel(TranslateMessageText(QStringLiteral("Do you want to apply Changes to the server?"))))
            throw AbortError();
        ds.cancelUpdates();
    };
}

void TdmExtra::makeEmployeeTables(DbConnection& connection)
{
    // Each query must name its parameter EMPLOYEE_ID, as that is the one follow() sets from the
    // current employee. Following does not open a dataset; it only reads again one that is already
    // open.
    const auto ofEmployee = [&](const char* name, const char* sql) {
        ClientDataSet* dataSet = makeTable(connection, QString::fromLatin1(name), QString::fromLatin1(sql));
        m_followers->follow(dmMis->cdsEmployees, dataSet, QStringList{QStringLiteral("EMPLOYEE_ID")});
        return dataSet;
    };
    cdsEmpLeaves = ofEmployee("EmpLeaves", "SELECT * FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpSalaryHeads = ofEmployee("EmpSalaryHeads", "SELECT * FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpLoans = ofEmployee("EmpLoans", "SELECT * FROM PA_EMP_LOANS WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpLeaveRequests = ofEmployee("EmpLeaveRequests", "SELECT * FROM PA_LEAVE_REQUESTS WHERE EMPLOYEE_ID = :EMPLOYEE_ID"
                                                         " ORDER BY BEGIN_DATE DESC");
    cdsEmpTimeSheets = ofEmployee("EmpTimeSheets", "SELECT * FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpFamily = ofEmployee("EmpFamily", "SELECT * FROM PA_EMP_FAMILIES WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpServicePeriods = ofEmployee("EmpServicePeriods", "SELECT * FROM PA_SERVICE_PERIODS WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    // Reads the same rows as cdsEmpServicePeriods, oldest first. The two hold separate copies, so
    // an edit in one shows in the other only after it is applied and the other is read again.
    cdsServicePeriodsX = ofEmployee("ServicePeriodsX", "SELECT * FROM PA_SERVICE_PERIODS WHERE EMPLOYEE_ID = :EMPLOYEE_ID"
                                                       " ORDER BY BEGIN_DATE");
    cdsWorkExpReqByEmp = ofEmployee("WorkExpReqByEmp", "SELECT * FROM PA_WORK_EXP_REQUESTS WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpDocuments = ofEmployee("EmpDocuments", "SELECT * FROM EMPLOYEE_DOCUMENTS WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
    cdsEmpAssignments = ofEmployee("EmpAssignments", "SELECT * FROM PA_ASSIGNMENTS WHERE EMPLOYEE_ID = :EMPLOYEE_ID"
                                                     " ORDER BY START_DATE");
}

void TdmExtra::makePeriodTables(DbConnection& connection)
{
    cdsPayPeriods = makeTable(connection, QStringLiteral("PayPeriods"),
                              QStringLiteral("SELECT * FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH_ID ORDER BY START_DATE DESC"));
    m_followers->follow(dmMis->cdsBranches, cdsPayPeriods, QStringList{QStringLiteral("BRANCH_ID")});
    cdsBranchHolidays = makeTable(connection, QStringLiteral("BranchHolidays"),
                                  QStringLiteral("SELECT * FROM BRANCH_HOLIDAYS WHERE BRANCH_ID = :BRANCH_ID ORDER BY THE_DATE"));
    m_followers->follow(dmMis->cdsBranches, cdsBranchHolidays, QStringList{QStringLiteral("BRANCH_ID")});
    orderOnOpen(cdsBranchHolidays, "THE_DATE");

    const auto ofPeriod = [&](const char* name, const char* sql, const QStringList& keys) {
        ClientDataSet* dataSet = makeTable(connection, QString::fromLatin1(name), QString::fromLatin1(sql));
        m_followers->follow(cdsPayPeriods, dataSet, keys);
        return dataSet;
    };
    const QStringList period{QStringLiteral("PERIOD_ID")};
    cdsWageLists = ofPeriod("WageLists", "SELECT * FROM PA_BANK_WAGES_LISTS WHERE PERIOD_ID = :PERIOD_ID", period);
    // The column is PAY_PERIOD_ID here, but the parameter keeps the name PERIOD_ID, the key field
    // of cdsPayPeriods.
    cdsEmpEarnAmountByPeriod =
        ofPeriod("EmpEarnAmountByPeriod", "SELECT * FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = :PERIOD_ID", period);
    orderOnOpen(cdsEmpEarnAmountByPeriod, "EMPLOYEE_ID;HEAD_ID");
    // Left out of openWith() below, so opening the periods does not load it, but once open it
    // follows them and closes with them.
    cdsSalarySummaryByPeriod = ofPeriod("SalarySummaryByPeriod", "SELECT * FROM PA_SALARY_DETAILS WHERE PERIOD_ID = :PERIOD_ID",
                                        period);
    cdsPayChecks = ofPeriod("PayChecks", "SELECT * FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = :PERIOD_ID", period);
    cdsEmpEarnAmountDetails = makeTable(connection, QStringLiteral("EmpEarnAmountDetails"),
                                        QStringLiteral("SELECT * FROM PA_EARN_DEDUT_AMOUNT_DETAILS WHERE HEAD_ID = :HEAD_ID"
                                                       " AND EMPLOYEE_ID = :EMPLOYEE_ID AND PAY_PERIOD_ID = :PAY_PERIOD_ID"));
    // The second step of a chain: the details follow the current row of cdsEmpEarnAmountByPeriod,
    // itself a follower of the periods. The three keys narrow them to one head of one employee in
    // one period, and a move that changes any of these reads them again.
    m_followers->follow(cdsEmpEarnAmountByPeriod, cdsEmpEarnAmountDetails,
                        QStringList{QStringLiteral("HEAD_ID"), QStringLiteral("EMPLOYEE_ID"), QStringLiteral("PAY_PERIOD_ID")});

    // The period's days: START_DATE is a date, WORKED_DATE and LAST_DATE day numbers.
    cdsTimeSheetsByPeriod =
        makeTable(connection, QStringLiteral("TimeSheetsByPeriod"),
                  QStringLiteral("SELECT * FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :START_DAY AND :LAST_DAY ORDER BY WORKED_DATE"));
    // A function is used instead of key names because START_DATE has to be converted: a period
    // starting on 1 March 2024 passes that day's number, while LAST_DATE goes through as it is. A
    // null start passes null, and BETWEEN then selects nothing.
    m_followers->follow(cdsPayPeriods, cdsTimeSheetsByPeriod, [](ClientDataSet& periods) {
        const QVariant start = currentValue(&periods, "START_DATE");
        return QVariantMap{{QStringLiteral("START_DAY"), start.isNull() ? QVariant() : QVariant(toDayNumber(start.toDate()))},
                           {QStringLiteral("LAST_DAY"), currentValue(&periods, "LAST_DATE")}};
    });
    orderOnOpen(cdsTimeSheetsByPeriod, "EMPLOYEE_ID;WORKED_DATE");
    cdsTimeSheetsByPeriod->beforePost = [](ClientDataSet& ds) {
        // A first period type of 0 sets the hours to zero at each post, overwriting what was
        // entered.
        if (F(ds, "PERIOD1_TYPE").asInteger() == 0)
            F(ds, "TOTAL_HOURS").setAsFloat(0);
    };
    // Details open in the order listed. cdsEmpEarnAmountByPeriod comes before
    // cdsEmpEarnAmountDetails because the second takes its parameters from the current row of the
    // first; reversed, it would open with nulls and have to be read a second time.
    openWith(cdsPayPeriods, {{cdsEmpEarnAmountByPeriod, "PA_EARN_DEDUT_AMOUNTS"},
                             {cdsEmpEarnAmountDetails, "PA_EARN_DEDUT_AMOUNT_DETAILS"},
                             {cdsPayChecks, "PA_PAYMENT_CHECKS"},
                             {cdsTimeSheetsByPeriod, "PA_TIME_SHEETS"},
                             {cdsWageLists, "PA_BANK_WAGES_LISTS"}});
    // Closing the periods closes these (and the salary details, which the
    // ledger reads with them).
    cdsPayPeriods->beforeClose = [this](ClientDataSet&) {
        // This handler replaces the beforeClose set by openWith() just above, so it must come
        // after that call and name those five details again. The earned amount details close
        // before the rows they depend on.
        for (ClientDataSet* detail : {cdsPayChecks, cdsEmpEarnAmountDetails, cdsEmpEarnAmountByPeriod, cdsTimeSheetsByPeriod,
                                      cdsWageLists, cdsSalarySummaryByPeriod})
            detail->close();
    };
}

// None of these follows a master: the caller sets the parameters before opening, and again before
// refreshing for another selection. Both :BD and :ED are included, so equal days select a single
// day.
void TdmExtra::makeCallerTables(DbConnection& connection)
{
    const auto table = [&](const char* name, const char* sql) {
        return makeTable(connection, QString::fromLatin1(name), QString::fromLatin1(sql));
    };
    cdsPeriodGradeJournals = table("PeriodGradeJournals", "SELECT * FROM PA_PAY_PERIOD_JOURNAL_DATA WHERE PERIOD_ID = :PERIOD_ID"
                                                          " AND GRADE_ID = :GRADE_ID");
    cdsLeaveRequests = table("LeaveRequests", "SELECT * FROM PA_LEAVE_REQUESTS WHERE BEGIN_DATE >= :BD AND BEGIN_DATE <= :ED"
                                              " ORDER BY BEGIN_DATE");
    cdsLoans = table("Loans", "SELECT * FROM PA_EMP_LOANS WHERE DEDUCTION_START_DATE >= :BD AND DEDUCTION_START_DATE <= :ED"
                              " ORDER BY DEDUCTION_START_DATE");
    cdsWorkExpRequests = table("WorkExpRequests", "SELECT * FROM PA_WORK_EXP_REQUESTS WHERE REQUEST_DATE >= :BD"
                                                  " AND REQUEST_DATE <= :ED ORDER BY REQUEST_DATE");
    cdsServicePeriods = table("ServicePeriods", "SELECT * FROM PA_SERVICE_PERIODS WHERE BEGIN_DATE >= :BD AND BEGIN_DATE <= :ED"
                                                " ORDER BY BEGIN_DATE");
    cdsAllAssignments = table("AllAssignments", "SELECT * FROM PA_ASSIGNMENTS WHERE ENTRY_DATE >= :BD AND ENTRY_DATE <= :ED"
                                                " ORDER BY ENTRY_DATE");
    // Rows are chosen by ENTRY_DATE but shown by START_DATE, as this index takes over from the
    // query's own order.
    orderOnOpen(cdsAllAssignments, "START_DATE");
    // The documents of one request: its kind (222 assignment, 217
    // reimbursement) and key.
    cdsExpDocuments = table("ExpDocuments", "SELECT * FROM EMP_EXP_DOCUMENTS WHERE REQUEST_KIND = :REQUEST_KIND"
                                            " AND ENTRY_ID = :ENTRY_ID ORDER BY DOCUMENT_ID");
    // The new-record handler in makeDefaults reads WO_ID back from the parameters, so the
    // parameter must keep this name.
    cdsWoItems = table("WoItems", "SELECT * FROM WO_SUMMARY_ITEMS WHERE WO_ID = :WO_ID");
    orderOnOpen(cdsWoItems, "WO_ID");
    cdsWoItems->addAggregate(QStringLiteral("LastItem"), QStringLiteral("Max(ITEM_NO)"));
}
