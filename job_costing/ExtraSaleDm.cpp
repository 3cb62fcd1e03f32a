/*
 * Builds the datasets of job costing and point of sale and ties them into master and detail trees.
 * A detail takes its parameters from the master's current row just before it opens, and most trees
 * open their details from the master's afterOpen, so opening cdsProjects brings in its jobs, their
 * requests and the items of those. The constructor only defines all this; DataModuleCreate later
 * finds the user's branch, loads the expense types and opens the tables of the applications the
 * user holds. dmMis must exist first, whereas dmReport and dmSales may be absent.
 */
#include "job_costing/ExtraSaleDm.h"

#include "foundation/ApplicData.h"
#include "foundation/BilingualFiles.h"
#include "foundation/Globals.h"
#include "foundation/SelectionList.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportDataConnection.h"
#include "sales/SalesDm.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <initializer_list>

// Starts null; code that can run without the module, such as ShowingCostsInNoGroup, tests it
// first.
TdmExtraSale* dmExtraSale = nullptr;

namespace {
ClientDataSet* selectionList(QObject* module, const char* name, const char* key)
{
    auto* list = new ClientDataSet(module);
    list->setObjectName(QString::fromLatin1(name));
    FieldDef def;
    def.name = QString::fromLatin1(key);
    def.type = FieldType::LargeInt;
    // The key field is a large integer, as the job and cost numbers are, and the list has to be
    // created before the selected mark is linked to it.
    SelectionList::CreateSelectionList(*list, def);
    SelectionList::LinkSelectedAsInt(*list);
    return list;
}

// The planned days of projects, jobs and the project team, the days a
// production was received and a request made or delivered, and the days a
// task started and ended, are stored with
// a time of day that means nothing: shown, at each open, in the program's
// date format alone.
void showDaysOnly(ClientDataSet& dataSet)
{
    // The handler already set is captured and run first, since replacing it would drop the opening
    // of the details. For the same reason this must be called after the trees are chained. Names
    // the dataset does not have are skipped, and so are fields of another type than DateTime,
    // which lets one list of names serve all the datasets.
    dataSet.afterOpen = [previous = dataSet.afterOpen](ClientDataSet& ds) {
        if (previous)
            previous(ds);
        for (const char* name : {"ENTRY_DATE", "CLOSING_DATE", "START_DATE", "CLOSE_DATE", "LAST_DATE", "RECEIVED_ON",
                                 "REQUEST_DATE", "DELIVERY_DATE", "STARTED_AT", "CLOSED_AT"})
            if (Field* field = ds.findField(QString::fromLatin1(name)); field && field->dataType() == FieldType::DateTime)
                field->setDisplayFormat(Globals::ShortDateFormat);
    };
}

// An invalid value stands for no current row. As a parameter it becomes null, and since a
// comparison with null matches nothing in SQL, a detail without a master row opens empty instead
// of failing.
QVariant currentValue(const ClientDataSet* dataSet, const QString& field)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return {};
    return dataSet->fieldByName(field).value();
}

// The parameters of detail taken, at each open and refresh, from the
// current row of the dataset `master` returns (null while it has none):
// pairs of parameter and master field.
void takeParams(ClientDataSet* detail, std::function<ClientDataSet*()> master,
                std::initializer_list<std::pair<const char*, const char*>> params)
{
    // The pairs are copied into a list because the array behind an initializer_list ends with the
    // call, while the handler runs at every later open.
    QList<std::pair<QString, QString>> names;
    for (const auto& [param, field] : params)
        names.append({QString::fromLatin1(param), QString::fromLatin1(field)});
    // The master is asked for at each open and not fixed here, so a module or dataset that appears
    // later, such as dmSales or TimeSheets, is picked up, and a null one gives null parameters.
    detail->beforeOpen = [master = std::move(master), names](ClientDataSet& ds) {
        ClientDataSet* source = master();
        for (const auto& [param, field] : names)
            ds.setParam(param, currentValue(source, field));
    };
    // A refresh runs the statement again, so it must take the master's present row too; otherwise
    // it would show the rows of the master at the last open.
    detail->beforeRefresh = detail->beforeOpen;
}

// For the common case where the parameter and the master's field share one name: the jobs take
// :PROJECT_ID from PROJECT_ID of the current project.
void takeParam(ClientDataSet* detail, ClientDataSet* master, const char* param)
{
    takeParams(detail, [master] { return master; }, {{param, param}});
}

// The branch is the current row of dmMis->cdsBranches, so that dataset has to stand on the user's
// branch before such a table is opened.
void takeBranch(ClientDataSet* detail)
{
    takeParams(detail, [] { return dmMis->cdsBranches; }, {{"BRANCH_ID", "BRANCH_ID"}});
}

// The details open after master opens and close before it closes.
void openWith(ClientDataSet* master, std::initializer_list<ClientDataSet*> details)
{
    const QList<ClientDataSet*> list(details);
    // Both handlers are assigned, not added, so one set on the master earlier is lost here;
    // makeJobCosting uses chain where one has to survive. Each detail may be a master itself,
    // which is how one open runs down several levels.
    master->afterOpen = [list](ClientDataSet&) {
        for (ClientDataSet* detail : list)
            detail->open();
    };
    master->beforeClose = [list](ClientDataSet&) {
        for (ClientDataSet* detail : list)
            detail->close();
    };
}

// Only the fields are defined here. The list holds no data until it is created, as makeLists does
// for cdsJobCostJorVochInfo, or loaded, as LoadExpTypes does for cdsExpTypes.
ClientDataSet* memoryList(QObject* module, const char* name,
                          std::initializer_list<std::tuple<const char*, FieldType, int>> fields)
{
    auto* list = new ClientDataSet(module);
    list->setObjectName(QString::fromLatin1(name));
    for (const auto& [field, type, size] : fields)
        list->fieldDefs().add(QString::fromLatin1(field), type, size);
    return list;
}

// The codes are what POSITION_TYPE of a project's team rows is looked up by, so a code has to keep
// its meaning once rows use it; the texts are chosen by language when the list is built.
const BilingualRow ExpTypes[] = {
    {1, "Service total amount", "مجموع قيمة الخدمةات"},
    {2, "Job total amount", "مجموع تكلفة المهمة"},
    {3, "Labour direct expense", "تكلفة العمالة المباشرة"},
    {4, "Material direct expense", "تكلفة المواد المباشرة"},
};
}

// The order matters: makeLookups needs cdsCosts from makeJobCosting and cdsExpTypes from
// makeLists, and the days-only handlers wrap the afterOpen handlers that the tables have received
// by then. The registrations come once the datasets they pass on exist.
TdmExtraSale::TdmExtraSale(QObject* parent) : DataModule(QStringLiteral("dmExtraSale"), parent)
{
    makeJobCosting();
    makePointOfSale();
    makeLists();
    makeLookups();
    setDefaults();
    setCalculations();
    // The lists kept in memory have no provider and are passed over; readable labels are made for
    // the tables that come from the database.
    for (ClientDataSet* table : findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly))
        if (table->provider())
            MakeFieldLabelsReadable(*table);
    for (ClientDataSet* planned : {cdsProjects, cdsEmpProjects, cdsProjectByCustx, cdsProjEmployees, cdsJobsByProject, cdsJobs, cdsAllJobs,
                                   cdsProducts, cdsMatReqByJob, cdsOsMatReqByJob, cdsTaskByJob, cdsTaskByEmp,
                                   cdsTaskByProject})
        showDaysOnly(*planned);
    RegisterJobCostingDataSets(cdsProjects, cdsJobs, cdsCosts);
    new ReportDataConnection(QStringLiteral("rdcMatReqItems"), cdsMatReqItems, false, this);
    new ReportDataConnection(QStringLiteral("rdcOsMatReqItems"), cdsOsMatReqItems, false, this);
    new ReportDataConnection(QStringLiteral("rdcProductItems"), cdsProductItems, false, this);
    new ReportDataConnection(QStringLiteral("rdcProjectInvItems"), cdsProjectInvItems, false, this);
    // rdcJobCosts is given its rows by the print that runs it; the cash
    // sale and teller connections have no dataset of their own here. The
    // project and job lists print and then give the screen its row back.
    ReportDataConnection::bindAll({{"rdcOsMatReq", cdsOsMatReqByJob, true},
                                   {"rdcJobs", cdsJobsByProject, false},
                                   {"rdcJobCosts", nullptr, true},
                                   {"rdcMatRequests", cdsMatReqByJob, true},
                                   {"rdcProjects", cdsProjects, false},
                                   {"rdcWoInvItems", cdsProjectInvItems, true},
                                   {"rcCashCustInvItems", nullptr, true},
                                   {"rdcCashCustInvoices", nullptr, true},
                                   {"rdcCust", nullptr, false},
                                   {"rdcTellerShifts", nullptr, false},
                                   {"rdcTellerShiftBy", nullptr, false}},
                                  this);
    AccountChart::RegisterJobCostingSelections(cdsJobSelect, cdsCostSelect, cdsJobsByProject);
}

TdmExtraSale::~TdmExtraSale()
{
    // The datasets are owned by this module and go with it, so the pointers registered in the
    // constructor are withdrawn before they would dangle.
    RegisterJobCostingDataSets(nullptr, nullptr, nullptr);
    AccountChart::RegisterJobCostingSelections(nullptr, nullptr, nullptr);
}

void TdmExtraSale::makeJobCosting()
{
    DbConnection& connection = dmMis->sqlConn;
    const auto table = [&](const char* name, const char* sql) {
        return makeTable(connection, QString::fromLatin1(name), QString::fromLatin1(sql));
    };
    cdsProjects = table("Projects", "SELECT * FROM PROJECTS WHERE BRANCH_ID = :BRANCH_ID ORDER BY PROJECT_ID");
    takeBranch(cdsProjects);
    cdsProjEmployees = table("ProjEmployees", "SELECT * FROM PROJECT_EMPLOYEES WHERE PROJECT_ID = :PROJECT_ID ORDER BY EMPLOYEE_ID");
    takeParam(cdsProjEmployees, cdsProjects, "PROJECT_ID");
    cdsEmpProjects = table("EmpProjects", "SELECT * FROM PROJECTS WHERE PROJECT_ID IN (SELECT PROJECT_ID FROM PROJECT_EMPLOYEES"
                                          " WHERE EMPLOYEE_ID = :EMPLOYEE_ID) ORDER BY PROJECT_ID");
    takeParams(cdsEmpProjects, [] { return dmMis->cdsEmployees; }, {{"EMPLOYEE_ID", "EMPLOYEE_ID"}});
    cdsProjectByCustx = table("ProjectByCustx", "SELECT * FROM PROJECTS WHERE CUSTOMER_ID = :CUSTOMER_ID ORDER BY PROJECT_ID");
    // dmSales may not exist; the parameter is then null and the list of the customer's projects is
    // empty.
    takeParams(cdsProjectByCustx, [] { return dmSales ? dmSales->cdsCustomers : nullptr; }, {{"CUSTOMER_ID", "CUSTOMER_ID"}});
    cdsJobsByProject = table("JobsByProject", "SELECT * FROM JOBS WHERE PROJECT_ID = :PROJECT_ID ORDER BY JOB_ID");
    takeParam(cdsJobsByProject, cdsProjects, "PROJECT_ID");
    cdsJobs = table("Jobs", "SELECT JOB_ID, DESCRIPTION, PROJECT_ID FROM JOBS ORDER BY JOB_ID");
    cdsAllJobs = table("AllJobs", "SELECT JOB_ID, DESCRIPTION, PROJECT_ID, CLOSED FROM JOBS ORDER BY JOB_ID");
    cdsJobCosts = table("JobCosts", "SELECT * FROM JOB_COSTS WHERE JOB_ID = :JOB_ID ORDER BY COST_ID");
    takeParam(cdsJobCosts, cdsJobsByProject, "JOB_ID");
    // The bound agrees with CostCenters::FirstNumber, 1001, and the two have to change together: a
    // cost centre numbered at or below the bound would be saved but not listed.
    cdsCosts = table("Costs", "SELECT * FROM COSTS WHERE COST_ID > 1000 ORDER BY COST_ID");
    cdsCostGroups = table("CostGroups", "SELECT * FROM COST_GROUPS ORDER BY COST_GROUP_ID");
    // The parameter is named after the master's key, COST_GROUP_ID, although the column here is
    // GROUP_ID, because takeParam uses one name for the parameter and the master's field.
    cdsCostGroupItems = table("CostGroupItems", "SELECT * FROM COST_GROUP_ITEMS WHERE GROUP_ID = :COST_GROUP_ID");
    takeParam(cdsCostGroupItems, cdsCostGroups, "COST_GROUP_ID");
    cdsTaskByEmp = table("TaskByEmp", "SELECT * FROM TASKS WHERE EMPLOYEE_ID = :EMPLOYEE_ID ORDER BY TASK_ID");
    takeParams(cdsTaskByEmp, [] { return dmMis->cdsEmployees; }, {{"EMPLOYEE_ID", "EMPLOYEE_ID"}});
    cdsTaskByJob = table("TaskByJob", "SELECT * FROM TASKS WHERE JOB_ID = :JOB_ID ORDER BY TASK_ID");
    // Null until a job is given, so that the open that follows cdsJobs finds the parameter set and
    // returns no tasks.
    cdsTaskByJob->setParam(QStringLiteral("JOB_ID"), QVariant()); // set by the screen
    cdsTaskByProject = table("TaskByProject", "SELECT T.* FROM TASKS T JOIN JOBS J ON J.JOB_ID = T.JOB_ID"
                                              " WHERE J.PROJECT_ID = :PROJECT_ID ORDER BY T.TASK_ID");
    takeParam(cdsTaskByProject, cdsProjects, "PROJECT_ID");
    cdsMatReqByJob = table("MatReqByJob", "SELECT * FROM MATERIAL_REQUSITIONS WHERE JOB_ID = :JOB_ID ORDER BY REQUEST_ID");
    takeParam(cdsMatReqByJob, cdsJobsByProject, "JOB_ID");
    cdsMatReqItems = table("MatReqItems", "SELECT * FROM MATERIAL_REQ_ITEMS WHERE REQUEST_ID = :REQUEST_ID ORDER BY ITEM_NO");
    takeParam(cdsMatReqItems, cdsMatReqByJob, "REQUEST_ID");
    cdsOsMatReqByJob = table("OsMatReqByJob", "SELECT * FROM OS_MATERIAL_REQUSITIONS WHERE JOB_ID = :JOB_ID ORDER BY REQUEST_ID");
    takeParam(cdsOsMatReqByJob, cdsJobsByProject, "JOB_ID");
    cdsOsMatReqItems = table("OsMatReqItems", "SELECT * FROM OS_MATERIAL_REQ_ITEMS WHERE REQUEST_ID = :REQUEST_ID ORDER BY ITEM_NO");
    takeParam(cdsOsMatReqItems, cdsOsMatReqByJob, "REQUEST_ID");
    cdsProducts = table("Products", "SELECT * FROM PRODUCTIONS WHERE BRANCH_ID = :BRANCH_ID ORDER BY PRODUCTION_ID");
    takeBranch(cdsProducts);
    cdsProductItems = table("ProductItems", "SELECT * FROM PRODUCTION_ITEMS WHERE PRODUCTION_ID = :PRODUCTION_ID ORDER BY ITEM_NO");
    takeParam(cdsProductItems, cdsProducts, "PRODUCTION_ID");
    cdsCustInvByProject = table("CustInvByProject", "SELECT * FROM CUST_INVOICES WHERE PROJECT_ID = :PROJECT_ID");
    takeParam(cdsCustInvByProject, cdsProjects, "PROJECT_ID");
    // The indexes are added at the first open and found by name at later ones. Selecting ndxDate
    // puts the latest invoice first.
    cdsCustInvByProject->afterOpen = [](ClientDataSet& ds) {
        if (!ds.indexNames().contains(QStringLiteral("ndxDate"))) {
            ds.addIndex(QStringLiteral("ndxDate"), QStringLiteral("ENTRY_DATE"), IndexOption::Descending);
            ds.addIndex(QStringLiteral("ndxId"), QStringLiteral("INVOICE_ID"));
        }
        ds.setIndexName(QStringLiteral("ndxDate"));
    };
    cdsProjectInvItems = table("ProjectInvItems", "SELECT * FROM PROJECT_INVOICE_ITEMS WHERE INVOICE_ID = :INVOICE_ID");
    takeParam(cdsProjectInvItems, cdsCustInvByProject, "INVOICE_ID");
    cdsDetailedWorkHours = table("DetailedWorkHours", "SELECT * FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = :EMPLOYEE_ID"
                                                      " AND WORKED_DATE = :WORKED_DATE ORDER BY ITEM_NO");
    // Captures the module and not the pointer, since TimeSheets is read when the hours open. Both
    // values come from the same sheet row: one employee on one day.
    takeParams(cdsDetailedWorkHours, [this] { return TimeSheets; }, {{"EMPLOYEE_ID", "EMPLOYEE_ID"}, {"WORKED_DATE", "WORKED_DATE"}});

    const auto chain = [](ClientDataSet* master, std::initializer_list<ClientDataSet*> details) {
        // The earlier handler is saved before openWith overwrites it, then put in front of the new
        // one. For cdsCustInvByProject this means the date index is chosen first and the items
        // then open for the invoice that is current in that order.
        const ClientDataSet::Notify after = master->afterOpen;
        openWith(master, details);
        if (after)
            master->afterOpen = [after, opened = master->afterOpen](ClientDataSet& ds) {
                after(ds);
                opened(ds);
            };
    };
    // Together these calls make a project open its jobs and team, each job its requests and costs,
    // and each request its items. Closing runs through the same trees, details before their
    // master.
    chain(cdsProjects, {cdsJobsByProject, cdsProjEmployees});
    chain(cdsJobsByProject, {cdsMatReqByJob, cdsOsMatReqByJob, cdsJobCosts});
    chain(cdsMatReqByJob, {cdsMatReqItems});
    chain(cdsOsMatReqByJob, {cdsOsMatReqItems});
    chain(cdsJobs, {cdsTaskByJob});
    chain(cdsCustInvByProject, {cdsProjectInvItems});
    chain(cdsProducts, {cdsProductItems});
    // Cost group items are written as soon as they change.
    const auto applyNow = [](ClientDataSet& ds) {
        if (ds.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("The changes you made was not saved")));
    };
    cdsCostGroupItems->afterPost = applyNow;
    cdsCostGroupItems->afterDelete = applyNow;
}

void TdmExtraSale::makePointOfSale()
{
    DbConnection& connection = dmMis->sqlConn;
    const auto table = [&](const char* name, const char* sql) {
        return makeTable(connection, QString::fromLatin1(name), QString::fromLatin1(sql));
    };
    // Only invoices not yet posted are listed, for the current branch; cdsCashShiftInv below reads
    // the same table by shift, posted or not.
    cdsCashCustInv = table("CashCustInv", "SELECT * FROM CASH_CUST_INVOICES WHERE POSTED = 0 AND BRANCH_ID = :BRANCH_ID"
                                          " ORDER BY INVOICE_ID");
    takeBranch(cdsCashCustInv);
    cdsCashCustInvItems = table("CashCustInvItems", "SELECT * FROM CASH_CUST_INV_ITEMS WHERE INVOICE_ID = :INVOICE_ID ORDER BY ITEM_NO");
    takeParam(cdsCashCustInvItems, cdsCashCustInv, "INVOICE_ID");
    cdsCashInvPayItems = table("CashInvPayItems", "SELECT * FROM CASH_CUST_INV_PAY_ITEMS WHERE INVOICE_ID = :INVOICE_ID ORDER BY ITEM_NO");
    takeParam(cdsCashInvPayItems, cdsCashCustInv, "INVOICE_ID");
    // Plain openWith is enough here because cdsCashCustInv has no afterOpen handler at this point
    // that could be lost.
    openWith(cdsCashCustInv, {cdsCashCustInvItems, cdsCashInvPayItems});
    cdsTellerShifts = table("TellerShifts", "SELECT * FROM TELLER_SHIFTS WHERE BRANCH_ID = :BRANCH_ID");
    takeBranch(cdsTellerShifts);
    cdsShiftFloats = table("ShiftFloats", "SELECT SHIFT_ID, ITEM_NO, AMOUNT FROM SHIFT_FLOATS WHERE SHIFT_ID = :SHIFT_ID ORDER BY ITEM_NO");
    cdsCashShiftInv = table("CashShiftInv", "SELECT * FROM CASH_CUST_INVOICES WHERE SHIFT_ID = :SHIFT_ID ORDER BY INVOICE_ID");
    // The shift of both is set by the screen.
    for (ClientDataSet* ofShift : {cdsShiftFloats, cdsCashShiftInv})
        ofShift->setParam(QStringLiteral("SHIFT_ID"), QVariant());
    // Same pattern as for the project invoices: indexes made once, latest shift first. Here the
    // order by number is descending as well.
    cdsTellerShifts->afterOpen = [](ClientDataSet& ds) {
        if (!ds.indexNames().contains(QStringLiteral("ndxDate"))) {
            ds.addIndex(QStringLiteral("ndxDate"), QStringLiteral("ENTRY_DATE"), IndexOption::Descending);
            ds.addIndex(QStringLiteral("ndxId"), QStringLiteral("SHIFT_ID"), IndexOption::Descending);
        }
        ds.setIndexName(QStringLiteral("ndxDate"));
    };
}

void TdmExtraSale::makeLists()
{
    cdsExpTypes = memoryList(this, "cdsExpTypes", {{"CODE", FieldType::SmallInt, 0}, {"DESCRIPTION", FieldType::String, 50}});
    cdsJobSelect = selectionList(this, "cdsJobSelect", "JobId");
    cdsCostSelect = selectionList(this, "cdsCostSelect", "CostId");
    cdsJobCostJorVochInfo = memoryList(this, "cdsJobCostJorVochInfo",
                                       {{"JobId", FieldType::LargeInt, 0},
                                        {"CostId", FieldType::LargeInt, 0},
                                        {"DirectLabour", FieldType::Money, 0},
                                        {"OverHead", FieldType::Money, 0}});
    // Created at once, so it is open and empty for whoever fills it.
    cdsJobCostJorVochInfo->createDataSet();
}

// The names of keys: the module's own lists, the employees of the first
// module and the lookup lists of the second (none while it is absent).
void TdmExtraSale::makeLookups()
{
    // Takes a pointer to a member so that dmReport is looked at only when it exists. Without it
    // the result is null, and lookup then adds no field at all.
    const auto list = [](ClientDataSet* TdmReport::*member) { return dmReport ? dmReport->*member : nullptr; };
    const auto lookup = [](ClientDataSet* dataSet, const char* name, const char* key, ClientDataSet* source, const char* sourceKey,
                           const char* result) {
        if (!source)
            return;
        // The field is calculated from the other list and not stored: for Manager, PROJECT_MANAGER
        // is searched in EMPLOYEE_ID of cdsEmpLu and FirstLast is shown. The source has to be open
        // for a name to be found.
        dataSet->addField(QString::fromLatin1(name), FieldType::String, 200, FieldKind::Lookup)
            .setLookup(QString::fromLatin1(key), source, QString::fromLatin1(sourceKey), QString::fromLatin1(result));
    };
    for (ClientDataSet* projects : {cdsProjects, cdsEmpProjects, cdsProjectByCustx}) {
        lookup(projects, "Creator", "ORIGINATOR", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
        // In these tables ORIGINATOR is who made the record and EMPLOYEE_ID who last changed it,
        // whereas in the project team, shifts and tasks EMPLOYEE_ID is the employee the row is
        // about.
        lookup(projects, "LastEditor", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
        lookup(projects, "Manager", "PROJECT_MANAGER", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
        lookup(projects, "Branch", "BRANCH_ID", list(&TdmReport::cdsBranchLu), "BRANCH_ID", "NAME");
        lookup(projects, "Customer", "CUSTOMER_ID", list(&TdmReport::cdsCustLu), "CUSTOMER_ID", "NAME");
        lookup(projects, "Site", "SITE_ID", list(&TdmReport::cdsSiteLu), "SITE_ID", "DESCRIPTION");
        lookup(projects, "Completed", "CLOSED", list(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    }
    lookup(cdsProjEmployees, "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    lookup(cdsProjEmployees, "Project", "PROJECT_ID", list(&TdmReport::cdsProjectLu), "PROJECT_ID", "DESCRIPTION");
    lookup(cdsProjEmployees, "Continouse", "CLOSED", list(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    lookup(cdsProjEmployees, "AssignmentType", "POSITION_TYPE", cdsExpTypes, "CODE", "DESCRIPTION");
    lookup(cdsJobsByProject, "Project", "PROJECT_ID", list(&TdmReport::cdsProjectLu), "PROJECT_ID", "DESCRIPTION");
    lookup(cdsJobsByProject, "Completed", "CLOSED", list(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    lookup(cdsJobCosts, "Cost", "COST_ID", cdsCosts, "COST_ID", "DESCRIPTION");
    lookup(cdsCostGroupItems, "Cost", "COST_ID", cdsCosts, "COST_ID", "DESCRIPTION");
    for (ClientDataSet* documents : {cdsMatReqByJob, cdsOsMatReqByJob, cdsProducts, cdsCashCustInv}) {
        lookup(documents, "Creator", "ORIGINATOR", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
        lookup(documents, "LastEditor", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
        lookup(documents, "Branch", "BRANCH_ID", list(&TdmReport::cdsBranchLu), "BRANCH_ID", "NAME");
        // The posted mark is shown as the yes or no text of cdsYesNo, as CLOSED is for the
        // projects.
        lookup(documents, "Status", "POSTED", list(&TdmReport::cdsYesNo), "CODE", "DESCRIPTION");
    }
    lookup(cdsMatReqByJob, "store", "STORE_ID", list(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    lookup(cdsMatReqItems, "Description", "PART_ID", list(&TdmReport::cdsPartLu), "PART_ID", "DESCRIPTION");
    lookup(cdsMatReqItems, "CostCenter", "COST_ID", cdsCosts, "COST_ID", "DESCRIPTION");
    lookup(cdsOsMatReqByJob, "Vendor", "VENDOR_ID", list(&TdmReport::cdsVendLu), "VENDOR_ID", "NAME");
    lookup(cdsOsMatReqItems, "Description", "PART_ID", list(&TdmReport::cdsPartLu), "PART_ID", "DESCRIPTION");
    lookup(cdsOsMatReqItems, "CostCenter", "COST_ID", cdsCosts, "COST_ID", "DESCRIPTION");
    lookup(cdsProducts, "Project", "PROJECT_ID", list(&TdmReport::cdsProjectLu), "PROJECT_ID", "DESCRIPTION");
    lookup(cdsProductItems, "Description", "PART_ID", list(&TdmReport::cdsPartLu), "PART_ID", "DESCRIPTION");
    lookup(cdsCashCustInv, "Warehouse", "STORE_ID", list(&TdmReport::cdsStoreLu), "STORE_ID", "NAME");
    lookup(cdsCashCustInv, "Customer", "CUSTOMER_ID", list(&TdmReport::cdsCustLu), "CUSTOMER_ID", "NAME");
    lookup(cdsTellerShifts, "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    lookup(cdsTaskByEmp, "Job", "JOB_ID", cdsJobs, "JOB_ID", "DESCRIPTION");
    lookup(cdsTaskByProject, "Job", "JOB_ID", cdsJobs, "JOB_ID", "DESCRIPTION");
    lookup(cdsTaskByEmp, "Employee", "EMPLOYEE_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    lookup(cdsProjectInvItems, "Job", "JOB_ID", cdsJobs, "JOB_ID", "DESCRIPTION");
    lookup(cdsProjectInvItems, "Cost", "COST_ID", cdsCosts, "COST_ID", "DESCRIPTION");
}

QDate TdmExtraSale::Today() const
{
    // A date set in m_today takes the place of the system's date; an unset QDate is invalid and
    // falls through to the clock.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void TdmExtraSale::DataModuleCreate()
{
    if (dmMis->terminating)
        return;
    // Must come before the tables are opened, because the branch tables take BRANCH_ID from the
    // row this finds. It also runs when the company is still to be set up, in which case nothing
    // further is loaded.
    dmMis->LocateCurUserBranch();
    if (CompanySetupPending || Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    LoadExpTypes();
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening user tables")));
    OpenCurUserTbls();
}

void TdmExtraSale::LoadExpTypes()
{
    PostStartupStatus(TranslateMessageText(QStringLiteral("Lookup: ")));
    dmMis->ShowStartupDetailStatus(TranslateMessageText(QStringLiteral("Loading: ")) + TranslateMessageText(QStringLiteral("Job cost item types")), 2);
    // The file name carries the language prefix, so the two languages keep separate files and a
    // change of language does not show texts of the other one.
    const QString file = ApplicData::DataFolder() + LanguagePrefix(ArabicMode) + QStringLiteral("JOB_COST_ITEM_TYPES.XML");
    // The rows of ExpTypes are the source when the list has to be built and not loaded.
    LoadOrBuildList(*cdsExpTypes, file, [](ClientDataSet& list) { AppendBilingualRows(list, ExpTypes, ArabicMode); });
    cdsExpTypes->setIndexFieldNames(QStringLiteral("CODE"));
}

void TdmExtraSale::OpenCurUserTbls()
{
    if (Globals::ConfigRec.Initialize.FirstTimeToRun)
        return;
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    const bool manager = !employee.active() || employee.isEmpty()
                         || employee.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 2;
    if (CurUserIsDbAdmin || manager) {
        // Codes 0 to 11 are tried in turn; openApplication drops those that are not in the
        // application list, so the range may be wider than what is installed.
        for (int code = 0; code <= 11; ++code)
            openApplication(code);
        return;
    }
    DbQuery granted(dmMis->sqlConn,
                    QStringLiteral("SELECT APPLICATION_ID FROM EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID = :EMPLOYEE ORDER BY APPLICATION_ID"));
    granted.setParam(QStringLiteral("EMPLOYEE"), employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).value());
    QList<int> codes;
    // The granted codes are read to the end before the first table opens, which keeps this query
    // apart from those that openApplication starts on the same connection.
    for (granted.open(); !granted.eof(); granted.next())
        codes.append(granted.value(0).toInt());
    for (const int code : codes)
        openApplication(code);
}

void TdmExtraSale::openApplication(int code)
{
    ClientDataSet* applications = dmMis->cdsApplic;
    // Code 0 passes without being in the list. A code other than 8, 9 and 10 still posts its
    // status line but opens no table here.
    if (code != 0 && !ApplicationInList(code))
        return;
    // When the application list is closed the name is invalid, its text is empty, and the status
    // line ends after the colon.
    const QVariant name = applications && applications->active()
                              ? applications->lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION"))
                              : QVariant();
    PostStartupStatus(TranslateMessageText(QStringLiteral("Opening point of sale tables for: ")) + name.toString());
    // Tables already open are left alone, since a detail may have been opened by its master a
    // moment before or by an earlier application.
    const auto open = [](std::initializer_list<ClientDataSet*> tables) {
        for (ClientDataSet* table : tables)
            if (!table->active())
                table->open();
    };
    switch (code) {
    case 8:
        // The hours take the employee and day from the current time sheet, so without open sheets
        // there is nothing to show.
        if (TimeSheets && TimeSheets->active())
            open({cdsDetailedWorkHours});
        break;
    case 9:
        // Masters and lookup sources stand before what depends on them: cdsCosts before
        // cdsProjects, whose tree opens the job costs that look up their names there;
        // cdsCostGroups before its items; cdsProjects before cdsCustInvByProject, which takes its
        // PROJECT_ID.
        open({cdsJobs, cdsAllJobs, cdsCosts, cdsProjects, cdsEmpProjects, cdsCostGroups, cdsCostGroupItems, cdsTaskByEmp,
              cdsProducts, cdsCustInvByProject});
        // Depends on the current customer, so it opens only when the sales module is there and its
        // customers are open.
        if (dmSales && dmSales->cdsCustomers && dmSales->cdsCustomers->active())
            open({cdsProjectByCustx});
        break;
    case 10:
        // cdsCashCustInv opens its items and payments itself. cdsShiftFloats opens with a null
        // shift, thus empty, until a screen sets one.
        open({cdsCashCustInv, cdsTellerShifts, cdsShiftFloats});
        break;
    default:
        break;
    }
}
