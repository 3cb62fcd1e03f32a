/*
 * Prints the projects and jobs of job costing as reports of one family. A print hands its rows to
 * the report engine through connections found by name, opens the family, sets parameters and runs
 * the report. The project list and the project details use the module's own datasets, while
 * project jobs and job details build theirs from bound statements. Such a dataset has to live
 * until the run ends, because the connection is given a bare pointer.
 */
#include "reports/JobCostPrint.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportDataConnection.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/ReportDm.h"

#include <memory>

namespace {
// The connection of that name reads dataSet for the next print.
void connect(const char* name, ClientDataSet* dataSet)
{
    ReportDataConnection* connection = ReportDataConnection::find(QString::fromLatin1(name));
    // A connection is made once for a name and found again later. The project list and project
    // jobs share "rdcProjects" with different datasets, so the dataset is set on every call.
    if (!connection)
        connection = new ReportDataConnection(QString::fromLatin1(name), nullptr, false, dmReport);
    connection->setDataSet(dataSet);
}

// A dataset of a print made like Source (its data fields, the lookups
// named) from a bound statement; "Report was not found" stands for a
// statement the book refuses, as the report could not be made.
std::unique_ptr<ClientDataSet> reportRows(ClientDataSet& Source, const TBoundSql& statement, const QString& lookups = {})
{
    // Source lends the layout and the statement supplies the rows. The caller owns the result and
    // need not test it for null.
    std::unique_ptr<ClientDataSet> rows(dmReport->CreateReportCds(Source, statement.sql, lookups, statement.params));
    if (!rows)
        throw AppError(TranslateMessageText(QStringLiteral("Report was not found")));
    return rows;
}

void requireRow(const ClientDataSet& dataSet)
{
    // A closed dataset counts as having no row, and is refused before isEmpty is asked.
    if (!dataSet.active() || dataSet.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("There is no document to print")));
}

// The family opened, the header and footer and "Job" set.
void openFamily(TdmExtraSale& Module)
{
    OpenSalesReportFamily(JobCostingFamily);
    FillReportHeaderFooter();
    const ClientDataSet& jobs = *Module.cdsJobsByProject;
    // The job comes from the module's dataset whichever rows are printed. With no job open the
    // text is empty, so a project without jobs still prints.
    SetReportParam("Job", jobs.active() && !jobs.isEmpty() ? F(jobs, "DESCRIPTION").asString() : QString());
}

QString text(const ClientDataSet& dataSet, const char* field)
{
    return F(dataSet, field).asString();
}

QString date(const ClientDataSet& dataSet, const char* field)
{
    return ReportDateText(F(dataSet, field));
}
}

void PrintProjectList(TdmExtraSale& Module, const QString& FileName)
{
    requireRow(*Module.cdsProjects);
    connect("rdcProjects", Module.cdsProjects);
    openFamily(Module);
    RunReportWithEnglishResources(QStringLiteral("Project List"), FileName);
}

void PrintProjectDetails(TdmExtraSale& Module, const QString& FileName)
{
    const ClientDataSet& project = *Module.cdsProjects;
    requireRow(project);
    connect("rdcProjEmployees", Module.cdsProjEmployees);
    openFamily(Module);
    SetReportParam("ProjectNo", text(project, "PROJECT_ID"));
    SetReportParam("Reference", text(project, "REFERENCE"));
    SetReportParam("Description", text(project, "DESCRIPTION"));
    SetReportParam("LogNo", text(project, "INTERNAL_REF"));
    SetReportParam("EntryDate", date(project, "ENTRY_DATE"));
    SetReportParam("ClosingDate", date(project, "CLOSING_DATE"));
    SetReportParam("ProjectType", ReportFamilyText(F(project, "SERVICE_WO").asInteger() == 1 ? QStringLiteral("Services")
                                                                                               : QStringLiteral("Products")));
    SetReportParam("Manager", text(project, "Manager"));
    SetReportParam("Customer", text(project, "Customer"));
    SetReportParam("Site", text(project, "Site"));
    // Money needs grouped thousands and two decimals, so 1234.5 becomes 1,234.50.
    SetReportParam("EstimatedCost", FieldValue::format(F(project, "ESTIMATED_COST").value(), FieldType::Money, QStringLiteral("#,##0.00")));
    SetReportParam("Completed", text(project, "Completed"));
    RunReportWithEnglishResources(QStringLiteral("Project Details"), FileName);
}

void PrintProjectJobs(TdmExtraSale& Module, int Branch, const QString& FileName)
{
    const std::unique_ptr<ClientDataSet> projects = reportRows(*Module.cdsProjects, ProjectsOfBranchSql(Branch));
    const std::unique_ptr<ClientDataSet> jobs = reportRows(*Module.cdsJobsByProject, AllJobsSql(), QStringLiteral("Completed"));
    // The link on PROJECT_ID narrows the jobs to the project being printed; AllJobsSql itself is
    // given no project. Because jobs is declared after projects, it is destroyed first and never
    // outlives the master it points to.
    jobs->setMasterSource(projects.get());
    jobs->setMasterFields(QStringLiteral("PROJECT_ID"));
    connect("rdcProjects", projects.get());
    connect("rdcJobs", jobs.get());
    openFamily(Module);
    RunReportWithEnglishResources(QStringLiteral("Project Jobs"), FileName);
}

void PrintJobDetails(TdmExtraSale& Module, const QString& FileName)
{
    const ClientDataSet& current = *Module.cdsJobsByProject;
    requireRow(current);
    const qint64 job = F(current, "JOB_ID").asLargeInt();
    // Both statements are bound to the same job id, so the costs already belong to the one job and
    // need no master link as in PrintProjectJobs.
    const std::unique_ptr<ClientDataSet> jobs = reportRows(*Module.cdsJobsByProject, JobSql(job), QStringLiteral("Project;Completed"));
    const std::unique_ptr<ClientDataSet> costs = reportRows(*Module.cdsJobCosts, JobCostsSql(job), QStringLiteral("Cost"));
    connect("rdcJobs", jobs.get());
    connect("rdcJobCosts", costs.get());
    openFamily(Module);
    RunReportWithEnglishResources(QStringLiteral("Job Details"), FileName);
}
